// Test harness: answering modal boxes, temporary folders and unique names.
#pragma once
#include <windows.h>
#include "tests/harness/printers.h"
#include <cstdio>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace vt {

// What a modal box or dialog showed when the harness answered it.
struct ModalSeen {
    std::string className;   // "#32770" for message boxes and dialogs
    std::string caption;
    std::string text;        // the static (and rich-edit) texts of the box, joined by '\n', the
                             // breaks after a path's backslashes taken out (vt::UnwrapPaths)
    std::vector<std::string> buttons;   // the push buttons' texts as shown ("&" marks removed)
    int answer = 0;          // the button id the harness pressed
    std::string error;       // a fill or button the answer named that the box did not have
    RECT rect = {};          // the box's window on the screen, as it came up
    // A static text the box shows cut: wider or taller, drawn as the static draws it (words
    // broken at its width), than the static. Read for boxes of this process only.
    bool textCut = false;
};

// The id that names the system file dialog's file-name box in ModalAnswer::Type.
const int kFileNameBox = -2;

// How to answer one box: the button to press (by id, or by its text: "No To All"), and what to
// fill in before pressing it, in order. A step waits for its control (a property sheet makes a
// page's controls when the page is first shown) or for the popup menu to open.
struct ModalAnswer {
    ModalAnswer(int button = IDOK) : button(button) {}
    // By text; a box without that button gets the answerer's default (and records the error).
    ModalAnswer(const char* text) : button(0), buttonText(text) {}
    ModalAnswer(const std::string& text) : button(0), buttonText(text) {}

    // Types the text into the edit (or a combo box's edit) with that id, anywhere in the box.
    ModalAnswer& Type(int id, const std::string& text) { return Add(kType, id, text); }
    // The same with a text in UTF-8, set through the wide interface: a name the program's code
    // page cannot hold, as a user types it into the system's file dialog.
    ModalAnswer& TypeUtf8(int id, const std::string& text) { return Add(kTypeUtf8, id, text); }
    // Sets a check box (or radio button) with that id, as a click does.
    ModalAnswer& Check(int id, bool checked = true) { return Add(kCheck, id, "", checked); }
    // Chooses the item with that text in the combo box or list box with that id.
    ModalAnswer& Choose(int id, const std::string& item) { return Add(kChoose, id, item); }
    // Chooses the tab with that title (of the box's first tab control), as a click does.
    ModalAnswer& Tab(const std::string& title) { return Add(kTab, 0, title); }
    // Presses a button that leaves the box open (for example one that opens a popup menu).
    ModalAnswer& Click(int id) { return Add(kClick, id, ""); }
    // Chooses the item with that text of the popup menu the program opens.
    ModalAnswer& Menu(const std::string& item) { return Add(kMenu, 0, item); }
    // Presses a control with the mouse's right button: a press, which a button that reports
    // presses itself sees, where Click gives only the click notification a keyboard gives.
    ModalAnswer& MousePress(int id) { return Add(kMousePress, id, ""); }
    // Sets a check box whose click opens a box of its own (answered from the queue like any
    // other), and goes on once that box has closed.
    ModalAnswer& CheckOpening(int id) { return Add(kCheckOpening, id, ""); }
    // Opens the item with that text (in UTF-8) of the box's list view, as a double-click does:
    // a file dialog goes into that folder. Waits for the list to show it.
    ModalAnswer& Open(const std::string& item) { return Add(kOpen, 0, item); }

    enum Kind { kType, kTypeUtf8, kCheck, kChoose, kTab, kClick, kMenu, kMousePress, kCheckOpening, kOpen };
    struct Fill {
        Kind kind;
        int id;
        std::string text;
        bool checked;
    };
    int button = IDOK;        // 0: the answerer's default
    std::string buttonText;   // when set, the button pressed is the one showing this text
    std::vector<Fill> fills;

private:
    ModalAnswer& Add(Kind kind, int id, const std::string& text, bool checked = true)
    {
        fills.push_back({kind, id, text, checked});
        return *this;
    }
};

namespace detail {
class BoxWork;
}

// Answers every message box or dialog opened on this thread while it lives:
// records what it showed and presses a chosen button (queued answers first,
// then the default). Without one, a box in a test would hang the run.
// A box is read and answered from its own modal loop, once its texts are set;
// a window carrying the property "vt.answered" is left alone. A box answered that stays up
// and comes back (a file dialog refusing a name) takes the next queued answer, whether or not
// it is activated again.
class ModalAnswerer {
public:
    explicit ModalAnswerer(int defaultButton = IDOK);
    ~ModalAnswerer();
    ModalAnswerer(const ModalAnswerer&) = delete;
    ModalAnswerer& operator=(const ModalAnswerer&) = delete;

    void Queue(const ModalAnswer& answer) { m_queue.push_back(answer); }
    void SetDefault(int button) { m_default = button; }
    const std::vector<ModalSeen>& Seen() const { return m_seen; }
    size_t Count() const { return m_seen.size(); }
    const ModalSeen& Last() const { return m_seen.back(); }
    void Clear() { m_seen.clear(); }

private:
    static LRESULT CALLBACK CbtProc(int code, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK RelayProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    void OnActivate(HWND hwnd);
    void Start(HWND hwnd);
    void Work();
    void AnswerAgain(HWND hwnd);

    HHOOK m_hook = nullptr;
    HWND m_relay = nullptr;
    ModalAnswerer* m_previous = nullptr;
    int m_default;
    std::deque<ModalAnswer> m_queue;
    std::vector<ModalSeen> m_seen;
    std::vector<detail::BoxWork*> m_work;
    std::set<HWND> m_pressed;   // answered boxes still up when their answer was pressed
    std::map<HWND, HWND> m_refused;   // of those, the ones a box answered since came over: that box
};

// The same for the boxes of another process (an IDE started by an end-to-end test): a thread
// watches that process's top-level windows and answers each message box or modal dialog
// (one whose owner is disabled, or that has none). Seen, Count and Last give copies, since
// the boxes are answered while the test waits.
class RemoteAnswerer {
public:
    explicit RemoteAnswerer(DWORD processId, int defaultButton = IDOK);
    ~RemoteAnswerer();
    RemoteAnswerer(const RemoteAnswerer&) = delete;
    RemoteAnswerer& operator=(const RemoteAnswerer&) = delete;

    void Queue(const ModalAnswer& answer);
    void SetDefault(int button);
    std::vector<ModalSeen> Seen() const;
    size_t Count() const;
    ModalSeen Last() const;
    void Clear();
    // Waits until `count` boxes have been answered; false when that did not happen within `ms`
    // (the limit only guards against a hang).
    bool WaitForCount(size_t count, DWORD ms = 20000) const;

private:
    struct State;
    static DWORD WINAPI ThreadProc(LPVOID self);
    void Watch();

    State* m_state;
    HANDLE m_thread = nullptr;
};

// An item of a popup menu another process shows.
struct MenuItemSeen {
    std::string text;   // as shown: without "&" marks and the accelerator column
    UINT id;
    bool grayed;
    bool checked;
    bool submenu;
};

// The items of the popup menu that process shows on top now (menus of another process are
// read from inside it, by the answerer's agent); empty when none shows.
std::vector<MenuItemSeen> OpenPopupMenu(DWORD processId);
// Chooses the item with that text of the popup menu that process shows, as the keyboard does
// (an item with a submenu opens it); false when no such item showed (within `ms`, which only
// guards against a hang).
bool ChoosePopupMenuItem(DWORD processId, const std::string& text, DWORD ms = 20000);

// A fresh folder under the temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& Path() const { return m_path; }   // without a trailing backslash
    std::string File(const std::string& name) const { return m_path + "\\" + name; }
    // Writes bytes to a file in the folder and returns its full path.
    std::string Write(const std::string& name, const std::string& bytes) const;
private:
    std::string m_path;
};

// A path of exactly `length` characters: folder, sub-folders made for it, and a file name
// ending in `tail` (the file is not made).
std::string PathOfLength(const std::string& folder, size_t length, const std::string& tail);
// Makes a folder, or a file with those bytes, whose path is given in UTF-8 (a name in another
// alphabet), through the wide interface; false when it could not.
bool MakeFolderUtf8(const std::string& path);
bool WriteFileUtf8(const std::string& path, const std::string& bytes);
// Whether a file or folder of that path, given in UTF-8, is there (whatever its length).
bool ExistsUtf8(const std::string& path);
// How the program's ANSI interface names that path: '?' for each character its code page
// lacks, as the system's file dialog and the command line give it to the program.
std::string AnsiFormOfUtf8(const std::string& path);

// A box's text with the line breaks put after a backslash to show a long path taken out:
// the paths whole again.
std::string UnwrapPaths(const std::string& text);

std::string ReadFileBytes(const std::string& path);
// How often `what` stands in `text` (overlapping times counted).
size_t CountOf(const std::string& text, const std::string& what);
bool WriteFileBytes(const std::string& path, const std::string& bytes);
// Removes the folder and everything in it, names outside the code page and paths over
// MAX_PATH included.
void RemoveTree(const std::string& path);
// Starts a program of the machine Wine runs on (its Windows path: "Z:\\bin\\sh"), in that folder
// (null: the test's), its standard output to `output` when one is given (inherited then, with the
// test's standard input and error). Wine gives no handle of such a process: the caller waits
// for what it writes. False when it could not be started.
bool StartUnixProgram(const char* program, const std::string& commandLine, const char* folder = nullptr,
                      HANDLE output = nullptr);
// Keeps of what CreateProcess filled in only the handles the start gave: under this Wine the
// start of a Unix program succeeds without filling the record, which then holds what Wine's own
// stack held (a live handle of this process among it). Without a process and thread that are
// the record's own, it is zeroed: nothing in it is this caller's to wait on or close.
void KeepGivenHandles(PROCESS_INFORMATION* pi);
// Ends the programs this process started, and theirs, and waits for their end: a test ended for
// a hang leaves none running beside the next.
void EndStartedPrograms();

// Runs a program of the machine Wine runs on ("ln -s a b", from its /bin) in a folder of the
// platform's, and waits until the path it makes or removes is there or gone (the path itself:
// a link, not what it leads to); false when it could not be started or that did not come.
bool RunUnixProgram(const std::string& folder, const std::string& commandLine, const std::string& path, bool made);

// A share of the machine's own that leads to a folder: "\\localhost\<name>", which Wine finds as
// a link in its prefix's dosdevices\unc\localhost; removed at the end. Path() is empty where
// none could be made.
class LocalShare {
public:
    explicit LocalShare(const std::string& folder);
    ~LocalShare();
    LocalShare(const LocalShare&) = delete;
    LocalShare& operator=(const LocalShare&) = delete;
    const std::string& Path() const { return m_path; }

private:
    std::string m_path, m_link, m_unixLink;
};

// The folder of the running executable (the program folder), with a trailing backslash.
std::string ProgramFolder();

// A name unique to this process and test, for registry keys and shared objects.
std::string UniqueName(const char* prefix);

// Sets a file's last write time to now plus the given seconds (an edit told
// apart by its time alone); false when the file cannot be changed.
bool SetWriteTimeFromNow(const std::string& path, int nSeconds);

// Closes the top-level window of another process (WM_CLOSE) and waits for that process to
// end, ending it after `ms` when it does not.
void CloseProcessWindow(HWND hwnd, DWORD ms = 5000);
// Closes the shown top-level windows of that class that programs this process started show
// (an editor a test had the IDE start), waiting for each program to end: a program left
// running keeps the test's run waiting for it. The number closed.
int CloseStartedPrograms(const char* windowClass);

// A process a test starts (a copy of the test program, a helper): it is handed no handle of the
// test's, its standard input, output and error the NUL device (the test's own output is read
// by the run). Whatever becomes of the test (a failed assertion returns at once), it is ended
// unless it has ended, and waited for, when the object goes.
class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess() { End(); }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    // As CreateProcess: the program (null: the command line's first word), the command line,
    // the creation flags (CREATE_SUSPENDED, say) and the current folder (null: the test's); its
    // output and error output go to the file named (made anew), or nowhere.
    bool Start(const char* program, const std::string& commandLine, DWORD flags = 0, const char* folder = nullptr,
               const char* outputFile = nullptr);
    bool Started() const { return m_pi.hProcess != nullptr; }
    HANDLE Process() const { return m_pi.hProcess; }
    DWORD Id() const { return m_pi.dwProcessId; }
    void Resume() { ResumeThread(m_pi.hThread); }
    // Waits up to ms for its end; its exit code, or -1 when it has not ended.
    long Wait(DWORD ms);
    // Ends it (that exit code) unless it has ended, and waits for its end.
    void End(UINT exitCode = 1);

private:
    PROCESS_INFORMATION m_pi = {};
};

// What the test application's WinHelp was asked, oldest first.
struct HelpRequest {
    DWORD_PTR data;
    UINT command;
};
std::vector<HelpRequest>& HelpRequests();

// Runs the thread's message queue until it is empty (or `ms` passed when ms > 0).
void PumpMessages(DWORD ms = 0);

// Ends the process as a failed test when the scope has not ended within ms
// (a watchdog thread waits for it): an operation that never ends fails its
// test instead of stopping the run. Not a measurement: the bound is generous.
class HangGuard {
public:
    HangGuard(const char* what, DWORD ms = 120000) : m_what(what), m_ms(ms)
    {
        m_hDone = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
        m_hThread = ::CreateThread(nullptr, 0, Watch, this, 0, nullptr);
    }
    ~HangGuard()
    {
        ::SetEvent(m_hDone);
        ::WaitForSingleObject(m_hThread, INFINITE);
        ::CloseHandle(m_hThread);
        ::CloseHandle(m_hDone);
    }
    HangGuard(const HangGuard&) = delete;
    HangGuard& operator=(const HangGuard&) = delete;
    // What the scope does now, for the message (a loop of cases names each).
    void Now(const std::string& what) { m_what = what; }

private:
    static DWORD WINAPI Watch(LPVOID p)
    {
        HangGuard* self = static_cast<HangGuard*>(p);
        if (::WaitForSingleObject(self->m_hDone, self->m_ms) == WAIT_TIMEOUT) {
            fprintf(stderr, "FAILED: %s did not end within %lu ms\n", self->m_what.c_str(), (unsigned long)self->m_ms);
            fflush(stderr);
            fflush(stdout);
            // No destructor runs past this: what the test started is ended here.
            EndStartedPrograms();
            ::TerminateProcess(::GetCurrentProcess(), 3);
        }
        return 0;
    }
    std::string m_what;
    DWORD m_ms;
    HANDLE m_hDone;
    HANDLE m_hThread;
};

} // namespace vt
