#include "tests/harness/harness.h"
#include <gtest/gtest.h>
#include <tlhelp32.h>
#include <algorithm>
#include <vector>
#include <atomic>
#include <fstream>
#include <sstream>

namespace vt {

// The prefix comes first, then the running test's suite and name when a test runs, then the
// process id and a counter shared by every call in the process. For example, "vt" in
// Harness.TempDirIsRemoved gives vt_Harness_TempDirIsRemoved_<pid>_1 and then _2. Slashes from
// parameterized names are replaced so the name stays one path component.
std::string UniqueName(const char* prefix) {
    static std::atomic<int> counter{0};
    std::string name = prefix ? prefix : "vt";
    if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info()) {
        name += "_";
        name += info->test_suite_name();
        name += "_";
        name += info->name();
    }
    for (char& c : name)
        if (c == '/' || c == '\\') c = '_';
    name += "_" + std::to_string(GetCurrentProcessId()) + "_" + std::to_string(++counter);
    return name;
}

// Sets the last-write time to now plus nSeconds. FILETIME counts 100 ns units, hence the factor of
// ten million. A negative count converted to unsigned wraps, so adding it moves the time back.
// Returns false when the file cannot be opened or its time cannot be set.
bool SetWriteTimeFromNow(const std::string& path, int nSeconds) {
    HANDLE h = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    FILETIME ft;
    GetSystemTimeAsFileTime(&ft);
    ULARGE_INTEGER t;
    t.LowPart = ft.dwLowDateTime;
    t.HighPart = ft.dwHighDateTime;
    t.QuadPart += (ULONGLONG)(LONGLONG)nSeconds * 10000000;
    ft.dwLowDateTime = t.LowPart;
    ft.dwHighDateTime = t.HighPart;
    bool ok = SetFileTime(h, nullptr, nullptr, &ft) != FALSE;
    CloseHandle(h);
    return ok;
}

// Returns the executable's folder with its trailing backslash. With no backslash, rfind gives
// npos, and npos + 1 is 0, so the result is empty.
std::string ProgramFolder() {
    char path[MAX_PATH] = {0};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string s(path);
    return s.substr(0, s.rfind('\\') + 1);
}

TempDir::TempDir() {
    char base[MAX_PATH];
    GetTempPathA(MAX_PATH, base);
    // GetTempPathA's path ends in a backslash, so the unique name is appended directly.
    m_path = std::string(base) + UniqueName("vt");
    if (!m_path.empty() && m_path.size() > 200) m_path.resize(200);
    CreateDirectoryA(m_path.c_str(), nullptr);
}

// Deletes the folder and everything under it, read-only files included.
TempDir::~TempDir() { RemoveTree(m_path); }

std::string TempDir::Write(const std::string& name, const std::string& bytes) const {
    std::string path = File(name);
    WriteFileBytes(path, bytes);
    return path;
}

// Counts matches that may overlap, because each search restarts one character past the last match:
// "aa" in "aaaa" counts 3. An empty needle counts 0 rather than one match at every position.
size_t CountOf(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); !what.empty() && at != std::string::npos; at = text.find(what, at + 1))
        n++;
    return n;
}

std::string ReadFileBytes(const std::string& path) {
    // Shared for writing and deleting too: a test that reads a file while the program saves it
    // (a new file moved over the old one) must not make that save fail.
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return std::string();
    std::string bytes;
    char buffer[65536];
    DWORD got = 0;
    // Reads in 64 KB pieces until a read fails or returns zero bytes at the end of the file. A
    // file that cannot be opened reads as empty, like an empty file.
    while (ReadFile(h, buffer, sizeof buffer, &got, nullptr) && got > 0)
        bytes.append(buffer, got);
    CloseHandle(h);
    return bytes;
}

bool WriteFileBytes(const std::string& path, const std::string& bytes) {
    // Creates or truncates the file. The result is true only if the stream stayed good through
    // both the open and the write.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

namespace {

// The wide form of an ANSI or UTF-8 path, in the system's own form that no MAX_PATH limit
// applies to.
std::wstring LongWide(const std::string& path, UINT codePage) {
    // One wide character per byte, plus the terminator, is always enough room. The -1 length makes
    // the returned count include the terminator, which is popped afterwards. A failed conversion
    // returns 0 and leaves the string empty.
    std::wstring wide(path.size() + 1, L'\0');
    wide.resize(static_cast<size_t>(
        MultiByteToWideChar(codePage, 0, path.c_str(), -1, &wide[0], static_cast<int>(wide.size()))));
    if (!wide.empty())
        wide.pop_back();
    for (wchar_t& c : wide)
        if (c == L'/') c = L'\\';
    return L"\\\\?\\" + wide;
}

// Depth first: each entry loses its attributes so that read-only does not refuse the delete.
// Subfolders are emptied by recursion, and the folder itself is removed last, once it is empty.
void RemoveTreeW(const std::wstring& path) {
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((path + L"\\*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            std::wstring name = fd.cFileName;
            if (name == L"." || name == L"..") continue;
            std::wstring full = path + L"\\" + name;
            SetFileAttributesW(full.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) RemoveTreeW(full);
            else DeleteFileW(full.c_str());
        } while (FindNextFileW(h, &fd));
        FindClose(h);
    }
    RemoveDirectoryW(path.c_str());
}

} // namespace

void RemoveTree(const std::string& path) {
    char full[MAX_PATH];
    DWORD n = GetFullPathNameA(path.c_str(), MAX_PATH, full, nullptr);
    RemoveTreeW(LongWide(n && n < MAX_PATH ? std::string(full, n) : path, CP_ACP));
}

// Returns a path of exactly length characters under folder, ending in tail, and creates the
// folders on the way but not the file. For a 20-character folder and length 300: room is 269, and
// 100 'd's bring the path to 121; room is then 168, and another 100 bring it to 222. Since 300 is
// not above 333 the loop stops, leaving a 77-character name of 'f's ending in tail.
std::string PathOfLength(const std::string& folder, size_t length, const std::string& tail) {
    std::string path = folder;
    // Sub-folders of up to 100 characters until what is left is a file name of 10 to 110.
    while (length > path.size() + 1 + 110) {
        size_t room = length - path.size() - 1 - 10;
        path += "\\" + std::string(std::min<size_t>(room - 1, 100), 'd');
        CreateDirectoryW(LongWide(path, CP_ACP).c_str(), nullptr);
    }
    size_t name = length - path.size() - 1;
    return path + "\\" + std::string(name - tail.size(), 'f') + tail;
}

bool MakeFolderUtf8(const std::string& path) {
    // UTF-8 names go through the wide functions, since the ANSI ones would read the bytes in the
    // system code page.
    return CreateDirectoryW(LongWide(path, CP_UTF8).c_str(), nullptr) != FALSE;
}

bool WriteFileUtf8(const std::string& path, const std::string& bytes) {
    HANDLE h = CreateFileW(LongWide(path, CP_UTF8).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    // True only if the file was created or truncated and every byte was written.
    bool ok = WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) && written == bytes.size();
    CloseHandle(h);
    return ok;
}

bool ExistsUtf8(const std::string& path) {
    return GetFileAttributesW(LongWide(path, CP_UTF8).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Removes each newline that directly follows a backslash and keeps the backslash; every other
// newline stays.
std::string UnwrapPaths(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\n' && i > 0 && text[i - 1] == '\\'))
            out += text[i];
    return out;
}

std::string AnsiFormOfUtf8(const std::string& path) {
    std::wstring wide = LongWide(path, CP_UTF8).substr(4);
    std::string ansi(wide.size() * 2 + 1, '\0');
    ansi.resize(static_cast<size_t>(WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, &ansi[0],
                                                        static_cast<int>(ansi.size()), nullptr, nullptr)));
    if (!ansi.empty())
        ansi.pop_back();
    return ansi;
}

// WM_CLOSE is posted, not sent, so a window whose thread is stuck cannot block the caller. A
// process still running after ms is ended with exit code 1. If the process cannot be opened, only
// the close is posted.
void CloseProcessWindow(HWND hwnd, DWORD ms) {
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, pid);
    PostMessageA(hwnd, WM_CLOSE, 0, 0);
    if (process) {
        if (WaitForSingleObject(process, ms) != WAIT_OBJECT_0)
            TerminateProcess(process, 1);
        CloseHandle(process);
    }
}

namespace {

struct StartedWindows {
    std::vector<DWORD> pids;
    const char* cls;
    std::vector<HWND> found;
};

// Keeps visible top-level windows of the given class whose process is in pids. It always returns
// TRUE, so every window is visited.
BOOL CALLBACK CollectStarted(HWND hwnd, LPARAM lp)
{
    auto* s = reinterpret_cast<StartedWindows*>(lp);
    char cls[64] = "";
    GetClassNameA(hwnd, cls, sizeof cls);
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    if (IsWindowVisible(hwnd) && lstrcmpA(cls, s->cls) == 0
        && std::find(s->pids.begin(), s->pids.end(), pid) != s->pids.end())
        s->found.push_back(hwnd);
    return TRUE;
}

} // namespace

// Looks only at direct children of this process, from one snapshot. Each matching window's process
// is closed in turn. The count returned is of windows, so one process with two such windows counts
// twice.
int CloseStartedPrograms(const char* windowClass)
{
    StartedWindows s;
    s.cls = windowClass;
    HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snap == INVALID_HANDLE_VALUE)
        return 0;
    PROCESSENTRY32 pe = {};
    pe.dwSize = sizeof pe;
    for (BOOL more = Process32First(snap, &pe); more; more = Process32Next(snap, &pe))
        if (pe.th32ParentProcessID == GetCurrentProcessId())
            s.pids.push_back(pe.th32ProcessID);
    CloseHandle(snap);
    EnumWindows(CollectStarted, reinterpret_cast<LPARAM>(&s));
    for (HWND hwnd : s.found)
        CloseProcessWindow(hwnd);
    return static_cast<int>(s.found.size());
}

bool ChildProcess::Start(const char* program, const std::string& commandLine, DWORD flags, const char* folder,
                         const char* outputFile)
{
    // Any child held from an earlier start is ended first. Standard input reads from NUL, and
    // output and errors go to outputFile, or to NUL when none is given.
    End();
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE nul = CreateFileA("NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                             OPEN_EXISTING, 0, nullptr);
    if (nul == INVALID_HANDLE_VALUE)
        return false;
    HANDLE out = nul;
    if (outputFile) {
        out = CreateFileA(outputFile, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, CREATE_ALWAYS,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
        if (out == INVALID_HANDLE_VALUE) {
            CloseHandle(nul);
            return false;
        }
    }
    // The NUL device (and the output file) alone are inherited: not the test's output, nor any
    // other handle it holds.
    HANDLE handed[2] = {nul, out};
    // Without a file, out and nul are the same handle, so it is listed once.
    const DWORD nHanded = out == nul ? 1 : 2;
    SIZE_T size = 0;
    // This first call only asks for the size of a one-attribute list; its failure here is
    // expected.
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    std::vector<char> list(size);
    auto* attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(list.data());
    STARTUPINFOEXA si = {};
    si.StartupInfo.cb = sizeof si;
    si.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    si.StartupInfo.hStdInput = nul;
    si.StartupInfo.hStdOutput = si.StartupInfo.hStdError = out;
    bool ok = InitializeProcThreadAttributeList(attributes, 1, 0, &size) &&
              UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handed,
                                        nHanded * sizeof(HANDLE), nullptr, nullptr);
    if (ok) {
        si.lpAttributeList = attributes;
        std::string line = commandLine;
        ok = CreateProcessA(program, &line[0], nullptr, nullptr, TRUE, flags | EXTENDED_STARTUPINFO_PRESENT, nullptr,
                            folder, &si.StartupInfo, &m_pi) != FALSE;
        DeleteProcThreadAttributeList(attributes);
    }
    // The child holds its own inherited copies, so the parent's handles are closed whatever the
    // outcome.
    if (out != nul)
        CloseHandle(out);
    CloseHandle(nul);
    // On failure the fields are cleared, so End and Wait see no process.
    if (!ok)
        m_pi = {};
    else
        KeepGivenHandles(&m_pi);
    return ok;
}

// Returns -1 when no process is held, when it has not ended within ms, or when its exit code
// cannot be read; otherwise it returns the exit code.
long ChildProcess::Wait(DWORD ms)
{
    DWORD code = 0;
    if (!m_pi.hProcess || WaitForSingleObject(m_pi.hProcess, ms) != WAIT_OBJECT_0 || !GetExitCodeProcess(m_pi.hProcess, &code))
        return -1;
    return static_cast<long>(code);
}

// The process is terminated only if it is still running, so one that ended on its own keeps its
// exit code. Past 60 s the wait records a test failure instead of blocking, and the handles are
// closed and cleared either way.
void ChildProcess::End(UINT exitCode)
{
    if (!m_pi.hProcess)
        return;
    if (WaitForSingleObject(m_pi.hProcess, 0) != WAIT_OBJECT_0)
        TerminateProcess(m_pi.hProcess, exitCode);
    // The limit only guards against a hang: an ended process is gone at once.
    if (WaitForSingleObject(m_pi.hProcess, 60000) != WAIT_OBJECT_0)
        ADD_FAILURE() << "process " << m_pi.dwProcessId << " did not end";
    CloseHandle(m_pi.hThread);
    CloseHandle(m_pi.hProcess);
    m_pi = {};
}

// Keeps pi only if its process handle leads to dwProcessId and its thread handle to dwThreadId
// within that process. Otherwise the whole structure is cleared, so none of whatever the start
// left there is waited on or closed. Callers read a null hProcess as a start whose handles are
// unknown.
void KeepGivenHandles(PROCESS_INFORMATION* pi)
{
    const bool process = pi->hProcess && pi->dwProcessId && GetProcessId(pi->hProcess) == pi->dwProcessId;
    const bool thread = process && pi->hThread && pi->dwThreadId && GetThreadId(pi->hThread) == pi->dwThreadId &&
                        GetProcessIdOfThread(pi->hThread) == pi->dwProcessId;
    if (!thread)
        *pi = {};
}

// Handles are inherited only when output is given, and then the caller's standard input and error
// go alongside it. A true result means only that the start call succeeded: the program is not
// waited for, and its handles are closed only when KeepGivenHandles kept them.
bool StartUnixProgram(const char* program, const std::string& commandLine, const char* folder, HANDLE output)
{
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    if (output) {
        si.dwFlags = STARTF_USESTDHANDLES;
        si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        si.hStdOutput = output;
        si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    }
    std::string line = commandLine;
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessA(program, &line[0], nullptr, nullptr, output != nullptr, 0, nullptr, folder, &si, &pi))
        return false;
    KeepGivenHandles(&pi);
    if (pi.hProcess) {
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
    return true;
}

// Breadth first over one snapshot: tree grows by the children of each process already in it. The
// checks skip a process listed as its own parent and any process already listed. Index 0, this
// process, is spared; each of the others is ended with code 3 and waited for up to 5 s.
void EndStartedPrograms()
{
    HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snap == INVALID_HANDLE_VALUE)
        return;
    std::vector<PROCESSENTRY32> all;
    PROCESSENTRY32 pe = {};
    pe.dwSize = sizeof pe;
    for (BOOL more = Process32First(snap, &pe); more; more = Process32Next(snap, &pe))
        all.push_back(pe);
    CloseHandle(snap);
    // This process's children, then theirs.
    std::vector<DWORD> tree = {GetCurrentProcessId()};
    for (size_t i = 0; i < tree.size(); ++i)
        for (const PROCESSENTRY32& p : all)
            if (p.th32ParentProcessID == tree[i] && p.th32ProcessID != tree[i] &&
                std::find(tree.begin(), tree.end(), p.th32ProcessID) == tree.end())
                tree.push_back(p.th32ProcessID);
    for (size_t i = 1; i < tree.size(); ++i) {
        HANDLE h = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, tree[i]);
        if (!h)
            continue;
        TerminateProcess(h, 3);
        WaitForSingleObject(h, 5000);
        CloseHandle(h);
    }
}

// Wine starts such a program as it is, but gives no exit code of it.
bool RunUnixProgram(const std::string& strFolder, const std::string& strCommandLine, const std::string& strPath,
                    bool bMade)
{
    // The program is the command line's first word, looked up in /bin through drive Z:.
    const std::string program = "Z:\\bin\\" + strCommandLine.substr(0, strCommandLine.find(' '));
    if (!StartUnixProgram(program.c_str(), strCommandLine, strFolder.c_str()))
        return false;
    // Having no exit code to read, this polls up to 300 times at 20 ms, about 6 s, until strPath's
    // presence matches bMade. FindFirstFileA sees the link itself even when its target is missing.
    // It returns true at once if the path is already as wanted.
    for (int i = 0; i < 300; ++i) {
        // The link itself, not what it leads to.
        WIN32_FIND_DATAA fd;
        HANDLE h = FindFirstFileA(strPath.c_str(), &fd);
        const bool bThere = h != INVALID_HANDLE_VALUE;
        if (bThere)
            FindClose(h);
        if (bThere == bMade)
            return true;
        Sleep(20);
    }
    return false;
}

// Makes the folder reachable as \\localhost\<name> through a symbolic link in the prefix's
// dosdevices/unc/localhost. The folder's Unix path comes from wine_get_unix_file_name, looked up
// at run time. Without it, without WINEPREFIX, or on any failure, the members stay empty.
LocalShare::LocalShare(const std::string& folder)
{
    char prefix[MAX_PATH] = "";
    const DWORD n = GetEnvironmentVariableA("WINEPREFIX", prefix, sizeof prefix);
    using UnixName = char*(CDECL*)(LPCWSTR);
    const auto toUnix = reinterpret_cast<UnixName>(
        reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
    if (!n || n >= sizeof prefix || !toUnix)
        return;
    wchar_t wide[MAX_PATH * 2];
    if (!MultiByteToWideChar(CP_ACP, 0, folder.c_str(), -1, wide, MAX_PATH * 2))
        return;
    char* unix = toUnix(wide);
    if (!unix)
        return;
    const std::string target = unix;
    // The returned name lives on the process heap and is freed here once copied.
    HeapFree(GetProcessHeap(), 0, unix);
    const std::string name = UniqueName("share"), hosts = std::string(prefix) + "/dosdevices/unc/localhost";
    std::string link = "Z:" + hosts + "/" + name;
    std::replace(link.begin(), link.end(), '/', '\\');
    if (!RunUnixProgram(folder, "sh -c \"mkdir -p '" + hosts + "' && ln -s '" + target + "' '" + hosts + "/" + name + "'\"",
                        link, true))
        return;
    m_link = link;
    m_unixLink = hosts + "/" + name;
    m_path = "\\\\localhost\\" + name;
}

LocalShare::~LocalShare()
{
    // Removes only the link, not the folder it leads to, and waits until the link is gone.
    if (!m_link.empty())
        RunUnixProgram("C:\\", "sh -c \"rm -f '" + m_unixLink + "'\"", m_link, false);
}

} // namespace vt
