#include "tests/harness/harness.h"
#include "tests/harness/user_input.h"
#include <gtest/gtest.h>

TEST(Harness, AnswersMessageBoxAndRecordsItsText) {
    vt::ModalAnswerer answerer(IDOK);
    answerer.Queue(IDNO);
    int r = MessageBoxA(nullptr, "File [a.asm] does not exist.", "Error: ", MB_YESNO);
    EXPECT_EQ(IDNO, r);
    ASSERT_EQ(1u, answerer.Count());
    EXPECT_EQ("Error: ", answerer.Last().caption);
    EXPECT_NE(std::string::npos, answerer.Last().text.find("File [a.asm] does not exist."));
    EXPECT_EQ(IDOK, MessageBoxA(nullptr, "second", "Message:", MB_OK));
    EXPECT_EQ(2u, answerer.Count());
}

namespace {
UINT g_seen = 0;
LRESULT CALLBACK ProbeProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_USER + 1) { g_seen = static_cast<UINT>(w); return 42; }
    return DefWindowProcA(h, m, w, l);
}
} // namespace

TEST(Harness, RealWindowReceivesMessages) {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = ProbeProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "VtHarnessProbe";
    RegisterClassA(&wc);
    HWND hwnd = CreateWindowA("VtHarnessProbe", "probe", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                              10, 10, 200, 100, nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(nullptr, hwnd);
    EXPECT_EQ(42, SendMessageA(hwnd, WM_USER + 1, 7, 0));
    EXPECT_EQ(7u, g_seen);
    RECT rc;
    GetClientRect(hwnd, &rc);
    EXPECT_GT(rc.right, 0);
    DestroyWindow(hwnd);
}

TEST(Harness, TempDirIsRemoved) {
    std::string path;
    {
        vt::TempDir dir;
        path = dir.Path();
        vt::TempDir().Path();
        EXPECT_EQ("abc", vt::ReadFileBytes(dir.Write("x.txt", "abc")));
    }
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(path.c_str()));
}

TEST(Harness, PrintsTheLayersValueTypes) {
    EXPECT_EQ("CRect(1, 2, 3, 4)", testing::PrintToString(CRect(1, 2, 3, 4)));
    EXPECT_EQ("CPoint(-5, 6)", testing::PrintToString(CPoint(-5, 6)));
    EXPECT_EQ("CSize(7, 8)", testing::PrintToString(CSize(7, 8)));
    EXPECT_EQ("\"text\"", testing::PrintToString(CString("text")));
}

// A program of several files' tests runs one file's by --vt_tests_of=<file name> (the name whole,
// as the build gives it): that file's tests and no other's; a name no test is of is refused (a
// run of nothing would pass).
TEST(Harness, RunsTheTestsOfTheFileNamed) {
    char self[MAX_PATH] = {};
    ASSERT_NE(0u, GetModuleFileNameA(nullptr, self, MAX_PATH));
    vt::TempDir dir;
    struct Case {
        const char* args;
        long exitCode;
        std::vector<std::string> listed, notListed;   // suites with tests selected, and without
    };
    const Case cases[] = {
        {"--vt_tests_of=harness_test.cpp", 0, {"Harness"}, {"RemoteAnswerer", "ModalAnswerer"}},
        {"--vt_tests_of=remote_answerer_test.cpp", 0, {"RemoteAnswerer", "ModalAnswerer"}, {"Harness"}},
        {"--vt_tests_of=answerer_test.cpp", 2, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const std::string list = dir.File("list.xml");
        DeleteFileA(list.c_str());
        vt::ChildProcess child;
        ASSERT_TRUE(child.Start(self, std::string("\"") + self + "\" --gtest_list_tests --gtest_output=xml:" + list + " " +
                                          c.args));
        ASSERT_EQ(c.exitCode, child.Wait(60000));
        if (c.exitCode)
            continue;
        // The listing names every suite, with the count of its tests selected.
        const std::string listed = vt::ReadFileBytes(list);
        auto selected = [&](const std::string& suite) {
            const std::string head = "<testsuite name=\"" + suite + "\" tests=\"";
            const size_t at = listed.find(head);
            return at == std::string::npos ? 0 : atoi(listed.c_str() + at + head.size());
        };
        for (const std::string& suite : c.listed)
            EXPECT_LT(0, selected(suite)) << suite << "\n" << listed;
        for (const std::string& suite : c.notListed)
            EXPECT_EQ(0, selected(suite)) << suite << "\n" << listed;
    }
}

// This Wine's start of a program of the machine it runs on (xdotool, ln, sh) succeeds without
// filling PROCESS_INFORMATION, which then holds what was on Wine's stack: the harness's starts
// close none of the test's handles, whatever the stack held (one closed the test's standard
// error, and next a hang guard's event, and the guard waited for good).
namespace {
__attribute__((noinline)) void LeaveOnStack(HANDLE value)
{
    volatile HANDLE below[4096];
    for (volatile HANDLE& slot : below)
        slot = value;
}
} // namespace

TEST(Harness, AStartOfAUnixProgramClosesNoHandleOfTheTest) {
    HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(nullptr, event);
    vt::TempDir dir;
    dir.Write("real.txt", "x");
    DWORD flags = 0;
    for (int i = 0; i < 3; ++i) {
        const std::string link = "link" + std::to_string(i);
        LeaveOnStack(event);
        ASSERT_TRUE(vt::RunUnixProgram(dir.Path(), "ln -s real.txt " + link, dir.File(link), true));
        ASSERT_TRUE(GetHandleInformation(event, &flags)) << "closed by a start of ln";
        // The server tool, as the input functions run it (without a display it is not started).
        LeaveOnStack(event);
        vt::WaitForServerFocus(GetDesktopWindow(), 0);
        ASSERT_TRUE(GetHandleInformation(event, &flags)) << "closed by a start of xdotool";
    }
    CloseHandle(event);
}

// A test ended for a hang (no destructor runs) still ends what it started: run in a process of
// its own by the next test, it starts a program and hangs past its guard.
TEST(Harness, DISABLED_HangsWithAProgramStarted) {
    char file[MAX_PATH] = "";
    ASSERT_NE(0u, GetEnvironmentVariableA("VT_STARTED_PID_FILE", file, MAX_PATH));
    vt::ChildProcess program;
    ASSERT_TRUE(program.Start(nullptr, "\"" + vt::ProgramFolder() + "vt_box_helper.exe\" msgbox", CREATE_SUSPENDED));
    ASSERT_TRUE(vt::WriteFileBytes(file, std::to_string(program.Id()) + "\n"));
    vt::HangGuard guard("the scope that hangs", 3000);
    Sleep(60000);
}

TEST(Harness, AProcessEndedForAHangEndsTheProgramsItStarted) {
    char self[MAX_PATH] = {};
    ASSERT_NE(0u, GetModuleFileNameA(nullptr, self, MAX_PATH));
    vt::TempDir dir;
    const std::string file = dir.File("pid.txt");
    SetEnvironmentVariableA("VT_STARTED_PID_FILE", file.c_str());
    vt::ChildProcess child;
    const bool started = child.Start(self, std::string("\"") + self +
                                               "\" --gtest_filter=Harness.DISABLED_HangsWithAProgramStarted "
                                               "--gtest_also_run_disabled_tests");
    SetEnvironmentVariableA("VT_STARTED_PID_FILE", nullptr);
    ASSERT_TRUE(started);
    // The program is held from its start, before its number could be another's.
    HANDLE program = nullptr;
    vt::WaitUntil([&] {
        const std::string text = vt::ReadFileBytes(file);
        const DWORD pid = !text.empty() && text.back() == '\n' ? static_cast<DWORD>(atol(text.c_str())) : 0;
        program = pid ? OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid) : nullptr;
        return program != nullptr;
    }, 30000);
    ASSERT_NE(nullptr, program);
    EXPECT_EQ(3, child.Wait(60000));
    const bool ended = WaitForSingleObject(program, 0) == WAIT_OBJECT_0;
    EXPECT_TRUE(ended) << "the program the hung test started runs on";
    if (!ended)
        TerminateProcess(program, 1);
    CloseHandle(program);
}

// A dialog that refuses a name with a box over it and stays open, as a file dialog does, takes
// the next queued answer when it comes back: activated again, or not (another program's window
// took the foreground while the refusal showed, and the dialog came back inactive; it stood
// unanswered until some other window's end happened to activate it, minutes later or never).
namespace {
const int kNameEdit = 100;
const char kRefusal[] = "Refused here";
bool g_refusalShown = false;
bool g_keepInactive = false;

std::vector<WORD> RefusingDialogTemplate()
{
    std::vector<WORD> t;
    auto add = [&t](const void* p, size_t bytes) {
        const size_t at = t.size();
        t.resize(at + bytes / sizeof(WORD));
        memcpy(&t[at], p, bytes);
    };
    auto text = [&t](const char* s) {
        do
            t.push_back(static_cast<WORD>(*s));
        while (*s++);
    };
    const DLGTEMPLATE head = {WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT, 0, 3, 10, 10, 160, 60};
    add(&head, sizeof head);
    t.push_back(0);   // no menu
    t.push_back(0);   // the dialog class
    text("Refusing");
    t.push_back(8);
    text("MS Shell Dlg");
    struct Item {
        DWORD style;
        short x, y, cx, cy;
        WORD id, cls;   // 0x80 a button, 0x81 an edit
        const char* title;
    };
    const Item items[] = {{WS_BORDER | ES_AUTOHSCROLL, 5, 5, 150, 12, kNameEdit, 0x81, ""},
                          {BS_DEFPUSHBUTTON, 5, 30, 50, 14, IDOK, 0x80, "OK"},
                          {BS_PUSHBUTTON, 60, 30, 50, 14, IDCANCEL, 0x80, "Cancel"}};
    for (const Item& item : items) {
        if (t.size() % 2)
            t.push_back(0);   // each item on a DWORD
        const DLGITEMTEMPLATE it = {WS_CHILD | WS_VISIBLE | WS_TABSTOP | item.style, 0, item.x, item.y,
                                    item.cx, item.cy, item.id};
        add(&it, sizeof it);
        t.push_back(0xFFFF);
        t.push_back(item.cls);
        text(item.title);
        t.push_back(0);   // no creation data
    }
    return t;
}

// Before the answerer's hook: once the refusal has shown, the dialog's activation is refused,
// and the answerer never hears of it.
LRESULT CALLBACK HoldActivation(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_ACTIVATE) {
        char caption[64] = "";
        GetWindowTextA(reinterpret_cast<HWND>(wParam), caption, sizeof caption);
        if (!strcmp(caption, kRefusal))
            g_refusalShown = true;
        else if (g_keepInactive && g_refusalShown && !strcmp(caption, "Refusing"))
            return 1;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

INT_PTR CALLBACK RefusingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM)
{
    if (msg == WM_INITDIALOG) {
        // Left unanswered, it ends itself: the test fails instead of hanging.
        SetTimer(hwnd, 1, 20000, nullptr);
        return TRUE;
    }
    if (msg == WM_TIMER) {
        EndDialog(hwnd, -1);
        return TRUE;
    }
    if (msg == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        char name[64] = "";
        GetDlgItemTextA(hwnd, kNameEdit, name, sizeof name);
        if (LOWORD(wParam) == IDOK && !strcmp(name, "refused"))
            MessageBoxA(hwnd, "Not that name.", kRefusal, MB_OK | MB_ICONERROR);
        else
            EndDialog(hwnd, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}
} // namespace

TEST(Harness, ARefusingDialogTakesTheNextAnswerWhenItComesBackActivatedOrNot)
{
    const std::vector<WORD> t = RefusingDialogTemplate();
    for (bool inactive : {false, true}) {
        SCOPED_TRACE(inactive ? "back inactive" : "back activated");
        vt::ModalAnswerer answerer(IDOK);
        g_refusalShown = false;
        g_keepInactive = inactive;
        HHOOK hook = SetWindowsHookExA(WH_CBT, HoldActivation, nullptr, GetCurrentThreadId());
        answerer.Queue(vt::ModalAnswer(IDOK).Type(kNameEdit, "refused"));
        answerer.Queue(IDOK);
        answerer.Queue(IDCANCEL);
        const INT_PTR r = DialogBoxIndirectParamA(GetModuleHandleA(nullptr),
                                                  reinterpret_cast<LPCDLGTEMPLATEA>(t.data()), nullptr, RefusingProc, 0);
        UnhookWindowsHookEx(hook);
        EXPECT_EQ(IDCANCEL, r) << "the dialog stood unanswered";
        ASSERT_EQ(3u, answerer.Count());
        EXPECT_EQ(kRefusal, answerer.Seen()[1].caption);
        EXPECT_EQ("Refusing", answerer.Seen()[2].caption);
        EXPECT_EQ(IDCANCEL, answerer.Seen()[2].answer);
    }
}
