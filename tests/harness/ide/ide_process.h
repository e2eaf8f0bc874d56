// End-to-end runs of the real program: a private copy of the program folder whose own
// "ZIDE.cfg" names a registry key of its own, and the program started from it.
#pragma once
#include <windows.h>
#include <functional>
#include <memory>
#include <string>
#include "tests/harness/harness.h"

namespace vt {

// The build's program folder (bin\ with sample\) copied into a fresh temporary folder, the
// test executables left out and the sample as shipped. Its "ZIDE.cfg" gets an "SDSName" made
// by UniqueName, so the program's settings live in a registry key of this copy alone; the
// folder and the key are removed with the object.
class ProgramCopy {
public:
    ProgramCopy();
    ~ProgramCopy();
    ProgramCopy(const ProgramCopy&) = delete;
    ProgramCopy& operator=(const ProgramCopy&) = delete;

    std::string Folder() const { return m_dir.Path() + "\\"; }   // with a trailing backslash
    std::string Program(const char* name = "VeltaneTool.exe") const { return Folder() + name; }
    std::string Config() const { return Folder() + "ZIDE.cfg"; }
    // The project as ./run names it, relative to the program folder.
    static const char* SampleProject() { return "sample\\Sample.wbi"; }
    const std::string& SdsName() const { return m_sdsName; }
    // The program's profile key under HKEY_CURRENT_USER: Software\<SDSName>\<title>.
    std::string ProfileKey() const { return "Software\\" + m_sdsName + "\\Veltane Tool"; }
    // Writes (or with a null value removes) a value of "ZIDE.cfg".
    void SetConfig(const char* section, const char* key, const char* value) const;

    // The program's profile values (the section is a key below ProfileKey(); "" is that key).
    bool WriteProfileInt(const std::string& section, const char* name, DWORD value) const;
    // The frame's stored place ("WindowPos"), not maximised.
    void WriteFramePlace(const RECT& r) const
    {
        WriteProfileInt("WindowPos", "Left", static_cast<DWORD>(r.left));
        WriteProfileInt("WindowPos", "Top", static_cast<DWORD>(r.top));
        WriteProfileInt("WindowPos", "Right", static_cast<DWORD>(r.right));
        WriteProfileInt("WindowPos", "Bottom", static_cast<DWORD>(r.bottom));
        WriteProfileInt("WindowPos", "IsMaximized", 0);
    }
    // false when the value is missing.
    bool ReadProfileInt(const std::string& section, const char* name, DWORD* value) const;
    bool ReadProfileString(const std::string& section, const char* name, std::string* value) const;
    bool HasProfileKey(const std::string& section) const;

private:
    std::string SectionKey(const std::string& section) const;

    TempDir m_dir;
    std::string m_sdsName;
};

// The instance registry's entry of a process: its main window (0 before the window exists).
// false when the registry holds no entry for it.
bool FindInstance(DWORD processId, DWORD* mainWindow = nullptr);

// The program started from a program-folder copy, with the arguments given after its name;
// the current folder is `folder`, the copy's folder when empty. Ended (its main window closed,
// else the process) with the object. `program` names another executable of the copy.
// `showCommand` (SW_...) is the show command the process is started with, as a shortcut's
// "Run: Maximized" gives it; -1 starts it without one. `errorFile` non-empty: the process's
// standard output and error go to that file (made anew), as a script's redirection sends them.
class IdeProcess {
public:
    IdeProcess(const ProgramCopy& copy, const std::string& arguments, const std::string& folder = "",
               const char* program = "VeltaneTool.exe", int showCommand = -1, const std::string& errorFile = "");
    ~IdeProcess();
    IdeProcess(const IdeProcess&) = delete;
    IdeProcess& operator=(const IdeProcess&) = delete;

    bool Started() const { return m_pi.hProcess != nullptr; }
    DWORD Id() const { return m_pi.dwProcessId; }
    HANDLE Handle() const { return m_pi.hProcess; }
    bool Running() const { return Started() && WaitForSingleObject(m_pi.hProcess, 0) == WAIT_TIMEOUT; }
    // The main window the instance registry records for the process, once it shows; null
    // when the process ends first (the limit only guards against a hang).
    HWND MainWindow(DWORD ms = 60000);
    // Waits for the process's end: its exit code, or -1 past the limit.
    int Wait(DWORD ms = 60000);
    // Closes the main window as a user does and waits for the end (CloseProcessWindow).
    void Close();
    // Closes it as a user leaving without saving: the questions the close asks (whether to
    // save the project or a source) are answered No. Left standing, they hold the close to
    // its limit.
    void CloseWithoutSaving();

private:
    PROCESS_INFORMATION m_pi = {};
    HWND m_main = nullptr;
};

// The desktop's text size (dots per inch) that processes started from now on take, as a user
// sets it: the prefix's "LogPixels". A process reads it once, at its start: set it around a
// start only (tests started meanwhile would take it too) and put the value back at once.
class DesktopTextSize {
public:
    explicit DesktopTextSize(DWORD dpi);
    ~DesktopTextSize() { Restore(); }
    DesktopTextSize(const DesktopTextSize&) = delete;
    DesktopTextSize& operator=(const DesktopTextSize&) = delete;
    void Restore();

private:
    bool m_set = false;
    bool m_had = false;
    DWORD m_old = 0;
};

// A fixture's start: the program started from the copy with those arguments (and show
// command) into `process`, the one before ended, and its main window, once shown, in `frame`.
// A start or a window that fails is the test's fatal failure (`frame` null).
void StartIde(const ProgramCopy& copy, std::unique_ptr<IdeProcess>* process, HWND* frame,
              const std::string& arguments = ProgramCopy::SampleProject(), int showCommand = -1);

// A source opened by Ctrl+O, its path typed into the Open dialog: the MDI child whose title
// names `fileName`, once the frame has the focus back; null when none came.
HWND OpenSourceByKeys(IdeProcess& process, HWND frame, const std::string& path, const std::string& fileName);

// The top-level windows of a process: the shown ones, or all.
std::vector<HWND> ProcessWindows(DWORD processId, bool shownOnly = true);
// The topmost popup menu the process shows, or null.
HWND ShownPopupMenu(DWORD processId);

// Closes every popup menu the process shows (Escape in each), and the frame's menu mode.
void CloseMenus(HWND frame, DWORD processId);
// Opens the frame's menu-bar popup of that mnemonic as Alt+key does, reads it and closes it again.
std::vector<MenuItemSeen> ReadMenuBarPopup(HWND frame, DWORD processId, char mnemonic);

// Polls until the condition holds, without pumping this process's messages (what it waits on
// is another process); false past the limit, which only guards against a hang.
bool PollUntil(const std::function<bool()>& done, DWORD ms = 60000);

} // namespace vt
