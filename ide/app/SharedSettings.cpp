#include "ide/app/SharedSettings.h"
#include "afx/afx.h"
#include "framework/persist/TWKStateStore.h"
#include <algorithm>
#include <map>
#include <vector>

namespace vt {

namespace {

const char kRunningSection[] = "Running";

// A process's start time, which tells it from a later one given the same id.
std::string StartTimeOf(HANDLE hProcess)
{
    FILETIME created = {}, exited = {}, kernel = {}, user = {};
    if (!::GetProcessTimes(hProcess, &created, &exited, &kernel, &user))
        return std::string();
    char sz[24];
    wsprintfA(sz, "%08lX%08lX", created.dwHighDateTime, created.dwLowDateTime);
    return sz;
}

bool Alive(DWORD processId, const std::string& strStarted)
{
    HANDLE hProcess = ::OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, processId);
    if (!hProcess)
        return false;
    DWORD dwCode = 0;
    bool bAlive = ::GetExitCodeProcess(hProcess, &dwCode) && dwCode == STILL_ACTIVE &&
                  StartTimeOf(hProcess) == strStarted;
    ::CloseHandle(hProcess);
    return bAlive;
}

// The values of a key, in name order.
std::map<std::string, std::string> KeyValues(HKEY hKey)
{
    std::map<std::string, std::string> values;
    for (DWORD i = 0;; i++) {
        char szName[256];
        DWORD cchName = sizeof szName, dwType = 0, cbData = 0;
        if (::RegEnumValueA(hKey, i, szName, &cchName, nullptr, &dwType, nullptr, &cbData) != ERROR_SUCCESS)
            break;
        std::vector<BYTE> data(cbData + 1);
        cchName = sizeof szName;
        cbData = (DWORD)data.size();
        if (::RegEnumValueA(hKey, i, szName, &cchName, nullptr, &dwType, data.data(), &cbData) != ERROR_SUCCESS)
            break;
        std::string& text = values[szName];
        text = std::to_string(dwType) + ":";
        text.append(reinterpret_cast<const char*>(data.data()), cbData);
    }
    return values;
}

} // namespace

bool OtherIdeRunning()
{
    CWinApp* pApp = AfxGetApp();
    HKEY hKey = pApp ? pApp->GetSectionKey(kRunningSection) : nullptr;
    if (!hKey)
        return false;
    bool bOther = false;
    std::vector<std::string> gone;
    for (const auto& value : KeyValues(hKey)) {
        const DWORD processId = (DWORD)strtoul(value.first.c_str(), nullptr, 10);
        if (processId == ::GetCurrentProcessId())
            continue;
        // The type before the colon; the start time after it, with its terminating zero.
        std::string strStarted = value.second.substr(value.second.find(':') + 1);
        strStarted = strStarted.c_str();
        if (Alive(processId, strStarted))
            bOther = true;
        else
            gone.push_back(value.first);
    }
    // Entries of IDEs that ended without their close (a crash) go.
    for (const std::string& strName : gone)
        ::RegDeleteValueA(hKey, strName.c_str());
    ::RegCloseKey(hKey);
    return bOther;
}

void MarkIdeRunning(bool bRunning, HANDLE hProcess)
{
    CWinApp* pApp = AfxGetApp();
    if (!pApp)
        return;
    const std::string strId = std::to_string(::GetProcessId(hProcess));
    pApp->WriteProfileString(kRunningSection, strId.c_str(), bRunning ? StartTimeOf(hProcess).c_str() : nullptr);
}

bool MarkedRunningHere()
{
    CWinApp* pApp = AfxGetApp();
    return pApp && !pApp->GetProfileString(kRunningSection, std::to_string(::GetCurrentProcessId()).c_str(), "").IsEmpty();
}

std::string ProfileTreeText(LPCSTR lpszSection, LPCSTR lpszPrefix)
{
    TWKProfileTree tree;
    return tree.Read(AfxGetApp(), lpszSection, lpszPrefix) ? tree.Text() : std::string();
}

} // namespace vt
