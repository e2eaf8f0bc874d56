/*
 * Loads DLLs and looks up their exported functions, optionally showing a box with the system's
 * error text when either step fails, and builds a one-line description of the running Windows
 * version. Both loaders read the failure code with GetLastError and turn it into text through
 * SystemErrorText. GetOSVersionString queries the version, reads the product type from the
 * registry on NT-family systems, and hands all of it to DescribeOSVersion, which only formats. A
 * null caption falls back to a fixed one for each kind of failure.
 */
#include "support/system/DllLoader.h"
#include "files/Box.h"
#include <string>
#include <cstdio>

namespace {

// The system's text for an error code; empty when it has none.
std::string SystemErrorText(DWORD code)
{
    char* text = nullptr;
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the buffer and stores its address
    // in text, so the address of the pointer is passed in place of a buffer, and the size argument
    // is 0.
    DWORD n = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                 FORMAT_MESSAGE_IGNORE_INSERTS,
                             nullptr, code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                             reinterpret_cast<char*>(&text), 0, nullptr);
    // n counts the characters written, without the terminator; a code with no system message gives
    // 0 and an empty result.
    std::string result = (n && text) ? std::string(text, n) : std::string();
    // The buffer from FORMAT_MESSAGE_ALLOCATE_BUFFER must be released with LocalFree, and only
    // after its text has been copied into result.
    if (text)
        LocalFree(text);
    return result;
}

} // namespace

HMODULE LoadDllWithMessage(const char* path, const char* caption, HWND owner, BOOL show)
{
    // With LOAD_WITH_ALTERED_SEARCH_PATH and a full path, the DLLs this one depends on are
    // searched for starting in its own folder rather than in the program's.
    HMODULE module = LoadLibraryExA(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!module && show) {
        // The code is read first, before the string building and the box make further API calls
        // that could overwrite the thread's last error.
        DWORD code = GetLastError();
        std::string sys = SystemErrorText(code);
        // For example, path "a.dll" and code 126 give "Load 'a.dll' failed !" and then "Error Code
        // 126: " followed by the system text on a new line.
        std::string text = std::string("Load '") + (path ? path : "") + "' failed !\r\nError Code " +
                           std::to_string(code) + ": " + sys;
        vt::ShowBox(owner, text, caption ? caption : "Load Dll Library", MB_OK);
    }
    return module;
}

FARPROC GetProcAddressWithMessage(HMODULE module, const char* entry, const char* caption, HWND owner,
                                  BOOL show)
{
    // A null module, typically from a failed LoadDllWithMessage, returns null without a box, so
    // the two calls can be chained.
    if (!module)
        return nullptr;
    FARPROC address = GetProcAddress(module, entry);
    if (!address && show) {
        // Taken before GetModuleFileNameA, which can change the last error, so the box reports why
        // the lookup failed.
        DWORD code = GetLastError();
        // One byte larger than the count passed below, and zero-filled, so the path stays
        // terminated even when it is cut.
        char modulePath[MAX_PATH + 1] = {0};
        GetModuleFileNameA(module, modulePath, MAX_PATH);
        std::string sys = SystemErrorText(code);
        std::string text = std::string("Get '") + (entry ? entry : "") + "()' address from '" + modulePath +
                           "' failed !\r\nError Code " + std::to_string(code) + ": " + sys;
        vt::ShowBox(owner, text, caption ? caption : "Get Procedure Address", MB_OK);
    }
    return address;
}

std::string DescribeOSVersion(int platformId, int major, int minor, const char* servicePack,
                              DWORD build, const char* productType)
{
    std::string text;
    // Only the name part depends on the platform; the version line after the switch is appended in
    // every case, so an unknown platform still gets it.
    switch (platformId) {
    case VER_PLATFORM_WIN32s:
        text = "Microsoft Win32s ";
        break;
    case VER_PLATFORM_WIN32_WINDOWS:
        // Windows-family 4.0 is named 95; 4.1 and above (or any major above 4) are named 98.
        if (major > 4 || (major == 4 && minor > 0))
            text = "Microsoft Windows 98 ";
        else
            text = "Microsoft Windows 95 ";
        break;
    case VER_PLATFORM_WIN32_NT:
        // NT-family majors above 5 get no name text, only the product suffix and the version line.
        if (major <= 4)
            text = "Microsoft Windows NT ";
        else if (major == 5)
            text = "Microsoft Windows 2000 ";
        // The registry's product type is compared without regard to case; values other than the
        // two known ones add nothing.
        if (productType) {
            if (lstrcmpiA(productType, "WINNT") == 0)
                text += "Workstation ";
            else if (lstrcmpiA(productType, "SERVERNT") == 0)
                text += "Server ";
        }
        break;
    default:
        break;
    }
    char line[256];
    // Only the low 16 bits of the build are printed. For example, NT 5.0 with type "WINNT",
    // service pack "Service Pack 4" and build 2195 yields "Microsoft Windows 2000 Workstation
    // version 5.0 Service Pack 4 (Build 2195)" followed by a newline.
    snprintf(line, sizeof(line), "version %d.%d %s (Build %d)\n", major, minor,
             servicePack ? servicePack : "", static_cast<int>(LOWORD(build)));
    return text + line;
}

int GetOSVersionString(int* platformId, char* text, int size, int* major, int* minor)
{
    OSVERSIONINFOEXA info = {};
    info.dwOSVersionInfoSize = sizeof(OSVERSIONINFOEXA);
    // The extended structure is asked for first; a system that rejects that size is retried with
    // the base size, so szCSDVersion and the base fields are still filled.
    if (!GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&info))) {
        info.dwOSVersionInfoSize = sizeof(OSVERSIONINFOA);
        if (!GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&info)))
            return 0;
    }
    // Zero-filled so the registry text is terminated even when the value does not include its
    // terminator.
    char productType[80] = {0};
    bool haveType = false;
    if (info.dwPlatformId == VER_PLATFORM_WIN32_NT) {
        HKEY key = nullptr;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SYSTEM\\CurrentControlSet\\Control\\ProductOptions", 0,
                          KEY_QUERY_VALUE, &key) == ERROR_SUCCESS) {
            DWORD len = sizeof(productType);
            DWORD type = 0;
            if (RegQueryValueExA(key, "ProductType", nullptr, &type, reinterpret_cast<BYTE*>(productType),
                                 &len) == ERROR_SUCCESS) {
                // A value that fills the whole buffer would have no terminator; the last byte is
                // forced to zero.
                productType[sizeof(productType) - 1] = '\0';
                haveType = true;
            }
            RegCloseKey(key);
        }
    }
    // platformId must point at writable storage, as it is written unconditionally, while major and
    // minor may be null.
    std::string line = DescribeOSVersion(static_cast<int>(info.dwPlatformId),
                                         static_cast<int>(info.dwMajorVersion),
                                         static_cast<int>(info.dwMinorVersion), info.szCSDVersion,
                                         info.dwBuildNumber, haveType ? productType : nullptr);
    *platformId = static_cast<int>(info.dwPlatformId);
    if (major)
        *major = static_cast<int>(info.dwMajorVersion);
    if (minor)
        *minor = static_cast<int>(info.dwMinorVersion);
    // Always terminated: at most size - 1 characters, the rest zero.
    if (text && size > 0) {
        // For example, size 8 and a 40-character line copy 7 characters and zero the remaining
        // byte; size 1 copies nothing and writes just the terminator.
        size_t n = line.size() < static_cast<size_t>(size - 1) ? line.size() : static_cast<size_t>(size - 1);
        memcpy(text, line.data(), n);
        memset(text + n, 0, static_cast<size_t>(size) - n);
    }
    // 0 is returned only when neither version query succeeds; a missing registry value or a null
    // text buffer still gives 1.
    return 1;
}
