/*
 * Copies the program folder into a private folder and runs the IDE from there as its own process,
 * with a registry profile named by a unique SDS name. ProgramCopy fills the folder, sets that name
 * in the copy's config, offers reads and writes of profile values, and deletes the registry tree
 * of that name when it ends. IdeProcess starts the copied program, finds its main window through
 * the shared instance table, and on destruction closes the window, or ends the program by force.
 * The free functions list a process's windows, read and close its menus, and open a source with
 * Ctrl+O, with a box answerer supplying the path. DesktopTextSize sets the desktop's LogPixels
 * value and puts the previous one back.
 */
#include "tests/harness/ide/ide_process.h"
#include <vector>
#include <gtest/gtest.h>
#include "support/system/InstanceRegistry.h"
#include "tests/harness/box_work.h"
#include "tests/harness/harness.h"
#include "tests/harness/ide/build_page.h"
#include "tests/harness/sample_copy.h"
#include "tests/harness/user_input.h"
#include <algorithm>
#include <cstdio>
#include <functional>

namespace vt {
namespace {

// Executables of the program folder have plain names; the build's test and helper programs
// carry an '_' (prefix_name.exe, vt_...). What earlier runs left there (./run's build lines, logs)
// stays behind.
bool IsProgramFile(const std::string& name)
{
    // Compared without regard to case, so this file stays behind in any casing.
    if (lstrcmpiA(name.c_str(), "ZideMsg.txt") == 0)
        return false;
    // A name without a dot has an empty extension and is copied: "README" is copied,
    // "VeltaneTool.exe" is copied, "vt_tests.exe" and "run.log" are not.
    size_t dot = name.rfind('.');
    std::string ext = dot == std::string::npos ? "" : name.substr(dot);
    if (lstrcmpiA(ext.c_str(), ".exe") == 0)
        return name.find('_') == std::string::npos;
    return lstrcmpiA(ext.c_str(), ".log") != 0;
}

// Opens under HKEY_CURRENT_USER. With create, missing keys are made with full access; otherwise
// the key is opened read-only. Any failure gives nullptr, which callers turn into false. The
// caller closes the key.
HKEY OpenKey(const std::string& path, bool create)
{
    HKEY key = nullptr;
    LONG r = create ? RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                                      nullptr)
                    : RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key);
    return r == ERROR_SUCCESS ? key : nullptr;
}

} // namespace

// An empty section names the profile key itself; "Settings" gives the profile key plus
// "\Settings".
std::string ProgramCopy::SectionKey(const std::string& section) const
{
    return section.empty() ? ProfileKey() : ProfileKey() + "\\" + section;
}

// Only files at the top of the program folder are copied, overwriting any already there;
// subfolders are skipped and a failed copy is ignored. The sample tree follows, and the unique SDS
// name is written last into the copy's config.
ProgramCopy::ProgramCopy() : m_sdsName(UniqueName("VtIde"))
{
    std::string from = ProgramFolder();
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((from + "*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            std::string name = data.cFileName;
            if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && IsProgramFile(name))
                CopyFileA((from + name).c_str(), (Folder() + name).c_str(), FALSE);
        } while (FindNextFileA(find, &data));
        FindClose(find);
    }
    CopyTree(ShippedSample(), Folder() + "sample");
    SetConfig("IDESystem", "SDSName", m_sdsName.c_str());
}

namespace {
const char kDesktopKey[] = "Control Panel\\Desktop";
}

// If the desktop key can't be opened, nothing is read or changed.
DesktopTextSize::DesktopTextSize(DWORD dpi)
{
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, kDesktopKey, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return;
    DWORD type = 0, size = sizeof m_old;
    // A LogPixels value that isn't a DWORD counts as absent, so Restore deletes it rather than
    // writing it back.
    m_had = RegQueryValueExA(key, "LogPixels", nullptr, &type, reinterpret_cast<BYTE*>(&m_old), &size) ==
                ERROR_SUCCESS && type == REG_DWORD;
    m_set = RegSetValueExA(key, "LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dpi), sizeof dpi) ==
            ERROR_SUCCESS;
    RegCloseKey(key);
}

void DesktopTextSize::Restore()
{
    if (!m_set)
        return;
    // Cleared before the key is reopened, so a second Restore does nothing, even when this one
    // can't open the key.
    m_set = false;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kDesktopKey, 0, KEY_WRITE, &key) != ERROR_SUCCESS)
        return;
    if (m_had)
        RegSetValueExA(key, "LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&m_old), sizeof m_old);
    else
        RegDeleteValueA(key, "LogPixels");
    RegCloseKey(key);
}

ProgramCopy::~ProgramCopy()
{
    // Removes the registry tree named after this copy's SDS name under Software.
    RegDeleteTreeA(HKEY_CURRENT_USER, ("Software\\" + m_sdsName).c_str());
    RegDeleteKeyA(HKEY_CURRENT_USER, ("Software\\" + m_sdsName).c_str());
}

void ProgramCopy::SetConfig(const char* section, const char* key, const char* value) const
{
    WritePrivateProfileStringA(section, key, value, Config().c_str());
    // A write with every argument null makes the profile functions flush their cached copy of the
    // file, so the new value is on disk before a program is started.
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, Config().c_str());   // flush
}

bool ProgramCopy::WriteProfileInt(const std::string& section, const char* name, DWORD value) const
{
    HKEY key = OpenKey(SectionKey(section), true);
    if (!key)
        return false;
    bool ok = RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value) ==
              ERROR_SUCCESS;
    RegCloseKey(key);
    return ok;
}

bool ProgramCopy::ReadProfileInt(const std::string& section, const char* name, DWORD* value) const
{
    HKEY key = OpenKey(SectionKey(section), false);
    if (!key)
        return false;
    DWORD type = 0, size = sizeof *value;
    bool ok = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(value), &size) == ERROR_SUCCESS &&
              type == REG_DWORD;
    RegCloseKey(key);
    return ok;
}

bool ProgramCopy::ReadProfileString(const std::string& section, const char* name, std::string* value) const
{
    HKEY key = OpenKey(SectionKey(section), false);
    if (!key)
        return false;
    char buf[4096] = "";
    // The size is one byte short of the buffer, so the zero-filled buffer stays terminated even if
    // the stored string has no terminator; a longer value fails the query, and the function
    // returns false.
    DWORD type = 0, size = sizeof buf - 1;
    bool ok = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buf), &size) == ERROR_SUCCESS &&
              (type == REG_SZ || type == REG_EXPAND_SZ);
    RegCloseKey(key);
    if (ok)
        *value = buf;
    return ok;
}

bool ProgramCopy::HasProfileKey(const std::string& section) const
{
    HKEY key = OpenKey(SectionKey(section), false);
    if (key)
        RegCloseKey(key);
    return key != nullptr;
}

// Looks up the process in the shared instance table. It returns false when the mapping doesn't
// exist yet or the process has no entry. mainWindow may be null.
bool FindInstance(DWORD processId, DWORD* mainWindow)
{
    HANDLE mapping = OpenFileMappingA(FILE_MAP_READ, FALSE, INSTINFO_MAPPING_NAME);
    if (!mapping)
        return false;
    auto* table = static_cast<tagInstInfoTable*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, sizeof(tagInstInfoTable)));
    bool found = false;
    if (table) {
        if (tagInstInfoEntry* entry = C_InstanceRegistry::FindEntry(table, processId)) {
            found = true;
            if (mainWindow)
                *mainWindow = entry->mainWindow;
        }
        UnmapViewOfFile(table);
    }
    CloseHandle(mapping);
    return found;
}

IdeProcess::IdeProcess(const ProgramCopy& copy, const std::string& arguments, const std::string& folder,
                       const char* program, int showCommand, const std::string& errorFile)
{
    // The program path is quoted so that a folder with spaces works; arguments are passed on as
    // given.
    std::string command = "\"" + copy.Program(program) + "\" " + arguments;
    std::string current = folder.empty() ? copy.Folder() : folder;
    STARTUPINFOEXA six = {};
    STARTUPINFOA& si = six.StartupInfo;
    si.cb = sizeof si;
    // A negative showCommand leaves the window's show state to the program.
    if (showCommand >= 0) {
        si.dwFlags = STARTF_USESHOWWINDOW;
        si.wShowWindow = static_cast<WORD>(showCommand);
    }
    // The output file alone is handed over: not the test's output, nor any other handle it holds.
    HANDLE output = INVALID_HANDLE_VALUE;
    std::vector<char> list;
    DWORD flags = 0;
    if (!errorFile.empty()) {
        SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
        output = CreateFileA(errorFile.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                             CREATE_ALWAYS, 0, nullptr);
        SIZE_T size = 0;
        // This first call only reports the size needed for a list of one attribute.
        InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
        list.resize(size);
        auto* attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(list.data());
        // If any step fails, flags stays 0: the program starts without inheriting handles and
        // without redirected output, and the failure is printed.
        if (output != INVALID_HANDLE_VALUE && InitializeProcThreadAttributeList(attributes, 1, 0, &size) &&
            UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, &output, sizeof output, nullptr,
                                      nullptr)) {
            six.lpAttributeList = attributes;
            // cb is raised to the extended size so that CreateProcess reads the attribute list.
            si.cb = sizeof six;
            si.dwFlags |= STARTF_USESTDHANDLES;
            si.hStdInput = nullptr;
            si.hStdOutput = si.hStdError = output;
            flags = EXTENDED_STARTUPINFO_PRESENT;
        } else {
            fprintf(stderr, "the output file %s could not be handed over\n", errorFile.c_str());
        }
    }
    // Handles are inherited only when the list is in place, and the list limits inheritance to the
    // output file.
    const BOOL started = CreateProcessA(nullptr, &command[0], nullptr, nullptr, flags != 0, flags, nullptr,
                                        current.c_str(), &si, &m_pi);
    if (six.lpAttributeList)
        DeleteProcThreadAttributeList(six.lpAttributeList);
    // The started program holds its own handle; this process's copy is closed either way.
    if (output != INVALID_HANDLE_VALUE)
        CloseHandle(output);
    if (!started) {
        // The test only sees that it did not start: say why here.
        DWORD error = GetLastError();
        fprintf(stderr, "CreateProcess failed, error %lu: %s (in %s, %s)\n", (unsigned long)error, command.c_str(),
                current.c_str(), GetFileAttributesA(copy.Program(program).c_str()) == INVALID_FILE_ATTRIBUTES
                                     ? "the program is missing" : "the program is there");
        // Zeroed, so no handle from the failed start is kept.
        m_pi = {};
    }
    KeepGivenHandles(&m_pi);
}

IdeProcess::~IdeProcess()
{
    if (!Started())
        return;
    // The program is asked to close through its main window first; if it still runs, it is
    // terminated, and the wait is at most 5 s.
    if (Running()) {
        if (m_main && IsWindow(m_main))
            CloseProcessWindow(m_main);
        if (Running())
            TerminateProcess(m_pi.hProcess, 1);
        WaitForSingleObject(m_pi.hProcess, 5000);
    }
    CloseHandle(m_pi.hThread);
    CloseHandle(m_pi.hProcess);
}

HWND IdeProcess::MainWindow(DWORD ms)
{
    // A window already found is reused for as long as it exists.
    if (m_main && IsWindow(m_main))
        return m_main;
    DWORD start = GetTickCount();
    // Polls every 20 ms until the registered window is visible, the program ends or ms pass. With
    // ms 0 the loop never runs, so only a cached window is returned.
    while (Running() && GetTickCount() - start < ms) {
        DWORD window = 0;
        // The table holds the window as a DWORD; it is widened back to a handle.
        HWND hwnd = FindInstance(Id(), &window) ? reinterpret_cast<HWND>(static_cast<uintptr_t>(window)) : nullptr;
        if (hwnd && IsWindowVisible(hwnd)) {
            m_main = hwnd;
            return hwnd;
        }
        Sleep(20);
    }
    return nullptr;
}

int IdeProcess::Wait(DWORD ms)
{
    // -1 both when the program never started and when it is still running after ms.
    if (!Started() || WaitForSingleObject(m_pi.hProcess, ms) != WAIT_OBJECT_0)
        return -1;
    DWORD code = 0;
    GetExitCodeProcess(m_pi.hProcess, &code);
    return static_cast<int>(code);
}

void IdeProcess::Close()
{
    // MainWindow(0) spends no time searching: if no window was found before, Close does nothing.
    if (HWND hwnd = MainWindow(0)) {
        DWORD start = GetTickCount();
        CloseProcessWindow(hwnd, 30000);
        // Said, so that a close that waits out its limit (a question nobody answers) is seen.
        if (GetTickCount() - start >= 30000)
            fprintf(stderr, "the program did not end within 30 s of its close: ended by force\n");
    }
}

void IdeProcess::CloseWithoutSaving()
{
    // Made before Close and kept alive through it, so boxes shown during the close are answered
    // with IDNO.
    RemoteAnswerer no(Id(), IDNO);
    Close();
}

void StartIde(const ProgramCopy& copy, std::unique_ptr<IdeProcess>* process, HWND* frame,
              const std::string& arguments, int showCommand)
{
    *frame = nullptr;
    // An empty folder means the copy's folder. On a failed ASSERT the function returns early, and
    // *frame stays null from its first line.
    process->reset(new IdeProcess(copy, arguments, "", "VeltaneTool.exe", showCommand));
    ASSERT_TRUE((*process)->Started());
    *frame = (*process)->MainWindow();
    ASSERT_NE(nullptr, *frame) << "the main window did not show";
    // Where the window manager gives a new window no focus, the start goes on without it.
    WaitForServerFocus(*frame, 20000);
}

std::vector<HWND> ProcessWindows(DWORD processId, bool shownOnly)
{
    std::vector<HWND> all, windows;
    EnumWindows(detail::CollectWindow, reinterpret_cast<LPARAM>(&all));
    for (HWND hwnd : all) {
        DWORD pid = 0;
        GetWindowThreadProcessId(hwnd, &pid);
        if (pid == processId && (!shownOnly || IsWindowVisible(hwnd)))
            windows.push_back(hwnd);
    }
    return windows;
}

HWND ShownPopupMenu(DWORD processId)
{
    for (HWND hwnd : ProcessWindows(processId)) {
        char cls[16] = "";
        GetClassNameA(hwnd, cls, sizeof cls);
        // "#32768" is the system class of popup menus.
        if (lstrcmpA(cls, "#32768") == 0)
            return hwnd;
    }
    return nullptr;
}

namespace {

bool WaitFor(const std::function<bool()>& condition, DWORD ms = 30000)
{
    // Polls every 20 ms. After ms has passed it returns false without checking the condition
    // again.
    for (DWORD start = GetTickCount(); !condition(); Sleep(20))
        if (GetTickCount() - start > ms)
            return false;
    return true;
}


} // namespace

void CloseMenus(HWND frame, DWORD processId)
{
    // One level per Escape: a submenu first, then its parent.
    for (;;) {
        HWND top = ShownPopupMenu(processId);
        if (!top)
            break;
        // Posted rather than sent, so a menu loop that doesn't answer can't block the test. If a
        // menu stays visible for 30 s, the loop stops.
        PostMessageA(top, WM_KEYDOWN, VK_ESCAPE, 1);
        if (!WaitFor([&] { return !IsWindowVisible(top); }))
            break;
    }
    // Ends whatever menu mode is left once no popup menu shows.
    PostMessageA(frame, WM_CANCELMODE, 0, 0);
}

std::vector<MenuItemSeen> ReadMenuBarPopup(HWND frame, DWORD processId, char mnemonic)
{
    // The popup's loop runs inside whatever the program was doing when it came (a debug start or
    // a step taking its messages waits for the popup's close): a read follows the one before only
    // after as long as that one held the program, so that a poll of reads leaves the program half
    // its time (a start under emulation never ended under reads 20 ms apart).
    static DWORD s_lastProcess = 0, s_lastEnd = 0, s_lastHeld = 0;
    // Only reads of the same process are spaced out. For example, a last read that held the
    // program 100 ms gives a 250 ms gap, and one that held it 3000 ms gives 2000 ms; with a 1000
    // ms gap and 400 ms already passed, the sleep is 600 ms.
    if (s_lastProcess == processId) {
        const DWORD gap = std::min<DWORD>(std::max<DWORD>(250, s_lastHeld), 2000);
        const DWORD since = GetTickCount() - s_lastEnd;
        if (since < gap)
            Sleep(gap - since);
    }
    const DWORD begin = GetTickCount();
    // SC_KEYMENU with the mnemonic opens that menu-bar popup, as Alt and the letter would.
    PostMessageA(frame, WM_SYSCOMMAND, SC_KEYMENU, mnemonic);
    std::vector<MenuItemSeen> items;
    // Read once it shows: each read runs a thread in the program, and under emulation the
    // creation of such a thread was seen to hang for good now and then.
    WaitFor([&] {
        if (!ShownPopupMenu(processId))
            return false;
        items = OpenPopupMenu(processId);
        // An empty read is tried again until the 30 s limit of WaitFor.
        return !items.empty();
    });
    // Menus are closed even when the read failed; the time held includes the close.
    CloseMenus(frame, processId);
    s_lastProcess = processId;
    s_lastEnd = GetTickCount();
    s_lastHeld = s_lastEnd - begin;
    return items;
}

HWND OpenSourceByKeys(IdeProcess& process, HWND frame, const std::string& path, const std::string& fileName)
{
    // The next Open box gets the path typed into its file-name field and is then closed with IDOK.
    RemoteAnswerer answerer(process.Id());
    answerer.Queue(ModalAnswer(IDOK).Type(kFileNameBox, path));
    PressKeys(frame, "Ctrl+O");
    // If the box isn't answered within 60 s, no document is looked for.
    if (!answerer.WaitForCount(1, 60000))
        return nullptr;
    HWND child = nullptr;
    // FindDocumentFrame lowercases the titles but not fileName, so fileName must be lower case.
    // The wait's result is ignored: after 30 s child may still be null, and it is returned as such
    // after the focus wait and Settle.
    WaitUntil([&] { return (child = FindDocumentFrame(frame, fileName)) != nullptr; }, 30000);
    // The Open box has gone: the window manager hands its focus back to the frame when it
    // gets to it, and a key meant for another window could come here after.
    WaitForServerFocus(frame, 10000);
    Settle(frame);
    return child;
}

} // namespace vt

// Returns true as soon as done holds; the unsigned tick difference stays right when the tick count
// wraps.
bool vt::PollUntil(const std::function<bool()>& done, DWORD ms)
{
    for (DWORD start = GetTickCount(); !done(); Sleep(20))
        if (GetTickCount() - start > ms)
            return false;
    return true;
}
