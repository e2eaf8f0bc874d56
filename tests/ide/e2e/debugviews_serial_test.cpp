// The real program's debug bars, looked at from outside: made when debugging first wants
// them, hidden outside debugging, their layout saved and restored; on the simulated board, the call stack and the
// execution history of a stop in the sample's subroutine, with the source views' arrows and
// history marker read from the screen.
#include <gtest/gtest.h>
#include <windows.h>
#include "editor/editorres.h"
#include "resources/ideres.h"
#include "tests/harness/box_work.h"
#include "tests/harness/harness.h"
#include "tests/harness/ide/build_page.h"
#include "tests/harness/ide/ide_process.h"
#include "tests/harness/user_input.h"
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <vector>
#include <functional>

namespace {

using vt::detail::Descendants;
using vt::detail::WindowText;
using vt::PollUntil;

HWND FindChild(HWND root, UINT id, const char* title)
{
    for (HWND hwnd : Descendants(root))
        if (static_cast<UINT>(GetDlgCtrlID(hwnd)) == id && (!title || WindowText(hwnd) == title))
            return hwnd;
    return nullptr;
}

// The seven debug bars, and the bars that make room for them.
const UINT kDebugBars[] = { 0xE710, 0xE711, 0xE712, 0xE713, 0xE714, 0xE716, 0xE715 };
const UINT kLayoutBars[] = { 0xE710, 0xE711, 0xE712, 0xE713, 0xE714, 0xE716, 0xE715, IDW_PROJECT_BAR, IDW_OUTPUT_BAR };

// Where each bar stands in the frame (empty when hidden or not made), once the frame has
// laid itself out.
std::string BarPlaces(HWND frame)
{
    std::string places;
    for (UINT id : kLayoutBars) {
        HWND bar = FindChild(frame, id, nullptr);
        RECT r = {};
        if (bar && IsWindowVisible(bar)) {
            GetWindowRect(bar, &r);
            MapWindowPoints(nullptr, frame, reinterpret_cast<POINT*>(&r), 2);
        }
        char line[96];
        snprintf(line, sizeof line, "%X: %ld,%ld %ldx%ld\n", id, r.left, r.top, r.right - r.left, r.bottom - r.top);
        places += line;
    }
    return places;
}

// The frame's thread has taken a sent message: it is back in its message loop, whatever
// it was busy with.
bool Answers(HWND frame)
{
    DWORD_PTR result = 0;
    return SendMessageTimeoutA(frame, WM_NULL, 0, 0, SMTO_NORMAL, 30000, &result) != 0;
}

// Start Debugger; the debug layout once the Register, Watch and Memory bars show.
std::string EnterDebugMode(HWND frame)
{
    PostMessageA(frame, WM_COMMAND, ID_DEBUG_START, 0);
    for (UINT id : { 0xE710, 0xE711, 0xE712 })
        EXPECT_TRUE(vt::WaitUntil([&] { return IsWindowVisible(FindChild(frame, id, nullptr)) != FALSE; }, 30000))
            << std::hex << id;
    // The bars may show a moment before the frame has laid them out (seen under emulation
    // with a window manager: a shown bar still 0x0, or the bars of the layout before still in
    // place): the layout is read once it holds with the three bars shown and laid out, each
    // read after the frame has answered (a frame busy past a few seconds counts as hung to a
    // settle, which then returns at once: on loaded cores it read a layout half made).
    std::string places;
    vt::WaitUntil([&] {
        vt::Settle(frame);
        if (!Answers(frame))
            return false;
        std::string now = BarPlaces(frame);
        bool same = now == places;
        places = now;
        bool laidOut = true;
        for (UINT id : { 0xE710, 0xE711, 0xE712 }) {
            HWND bar = FindChild(frame, id, nullptr);
            RECT r;
            laidOut = laidOut && bar && IsWindowVisible(bar) && GetWindowRect(bar, &r) && r.right > r.left &&
                      r.bottom > r.top;
        }
        return same && laidOut;
    }, 30000);
    return places;
}

void LeaveDebugMode(HWND frame)
{
    PostMessageA(frame, WM_COMMAND, ID_DEBUG_CLOSE, 0);
    EXPECT_TRUE(vt::WaitUntil([&] { return !IsWindowVisible(FindChild(frame, 0xE710, nullptr)); }, 30000));
    vt::Settle(frame);
}

// The sample built windowless, so that debugging starts without a build.
void BuildSample(const vt::ProgramCopy& copy)
{
    vt::IdeProcess build(copy, std::string(vt::ProgramCopy::SampleProject()) + " /hide /build");
    ASSERT_TRUE(build.Started());
    ASSERT_NE(-1, build.Wait());
}

// The program started on the sample, its main window handed to `use`, then closed; its boxes
// answered by that button, their texts kept in `boxes` when given.
// The same, the answerer handed to `use` too (an answer queued for a box to come).
void WithProgramAnswering(const vt::ProgramCopy& copy, const std::function<void(HWND, vt::RemoteAnswerer&)>& use,
                          int answer = IDOK, std::vector<std::string>* boxes = nullptr)
{
    vt::IdeProcess process(copy, vt::ProgramCopy::SampleProject());
    ASSERT_TRUE(process.Started());
    vt::RemoteAnswerer answerer(process.Id(), answer);
    HWND frame = process.MainWindow();
    ASSERT_NE(nullptr, frame);
    use(frame, answerer);
    process.Close();
    EXPECT_NE(-1, process.Wait());
    if (boxes) {
        for (const vt::ModalSeen& seen : answerer.Seen())
            boxes->push_back(seen.text);
    }
}

void WithProgram(const vt::ProgramCopy& copy, const std::function<void(HWND frame)>& use, int answer = IDOK,
                 std::vector<std::string>* boxes = nullptr)
{
    WithProgramAnswering(copy, [&](HWND frame, vt::RemoteAnswerer&) { use(frame); }, answer, boxes);
}

TEST(DebugViewsE2E, TheDebugBarsAreMadeWhenWantedAndKeepTheirLayout)
{
    vt::ProgramCopy copy;
    BuildSample(copy);
    // A first start makes none of them; its default layout saves the debug layout.
    std::string firstEntry;
    WithProgram(copy, [&](HWND frame) {
        // Saved once the start has shown the frame: after the window shows.
        EXPECT_TRUE(vt::PollUntil([&] { return copy.HasProfileKey("BarState\\DebugBarState-Summary"); }))
            << "the debug layout";
        vt::Settle(frame);
        for (UINT id : kDebugBars)
            EXPECT_EQ(nullptr, FindChild(frame, id, nullptr)) << std::hex << id << ": not made before debugging";
        // The first entry after a reset: the default debug layout.
        firstEntry = EnterDebugMode(frame);
        LeaveDebugMode(frame);
        for (UINT id : kDebugBars) {
            HWND bar = FindChild(frame, id, nullptr);
            EXPECT_TRUE(bar && !IsWindowVisible(bar)) << std::hex << id << ": hidden outside debugging";
        }
    });
    // The next start restores the saved layouts: debug mode looks as it did.
    WithProgram(copy, [&](HWND frame) {
        EXPECT_EQ(firstEntry, EnterDebugMode(frame)) << "first entry:\n" << firstEntry;
        LeaveDebugMode(frame);
    });
}

// The board's action images (its module's icons at toolbar size), as the frame puts them on
// the button face: 16x16 pixels to find on the Debug toolbar.
std::vector<std::vector<DWORD>> ActionImages(const vt::ProgramCopy& copy)
{
    std::vector<std::vector<DWORD>> images;
    HMODULE broker = LoadLibraryExA(copy.Program("ZComBroker.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!broker)
        return images;
    HDC screen = GetDC(nullptr), dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 16, 16);
    HGDIOBJ old = SelectObject(dc, bitmap);
    for (int id : { 101, 102 }) {   // Reset Board, Toggle LED
        HICON icon = static_cast<HICON>(LoadImageA(broker, MAKEINTRESOURCEA(id), IMAGE_ICON, 16, 16, 0));
        RECT all = { 0, 0, 16, 16 };
        FillRect(dc, &all, GetSysColorBrush(COLOR_BTNFACE));
        if (icon)
            DrawIconEx(dc, 0, 0, icon, 16, 16, 0, nullptr, DI_NORMAL);
        std::vector<DWORD> pixels;
        for (int y = 0; y < 16; y++)
            for (int x = 0; x < 16; x++)
                pixels.push_back(vt::Capture::Of(GetPixel(dc, x, y)));
        images.push_back(icon ? pixels : std::vector<DWORD>());
        if (icon)
            DestroyIcon(icon);
    }
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    FreeLibrary(broker);
    return images;
}

// Whether the capture shows the 16x16 image anywhere.
bool ShowsImage(const vt::Capture& shot, const std::vector<DWORD>& image)
{
    for (int top = 0; top + 16 <= shot.cy; top++)
        for (int left = 0; left + 16 <= shot.cx; left++) {
            bool same = true;
            for (int i = 0; i < 256 && same; i++)
                same = (shot.At(left + i % 16, top + i / 16) & 0xFFFFFF) == image[i];
            if (same)
                return true;
        }
    return false;
}

// A run ended by force during debugging; the next start resets the layouts (its debug layout
// saved before any debug bar or board action is there) and closes normally; in the one after,
// Ctrl+D (No to a build question) gives a debug layout to work in: the Memory bar with a row of
// its own, the Register and Watch bars shown, each bar with room of its own, and the Debug
// toolbar with the board's action buttons, as the screen shows them. A step after a fault typed
// into a source asks for the build again: Yes builds, and the output bar that shows its error
// comes back at its width, in a row of its own, not beside the Memory bar.
TEST(DebugViewsE2E, DebuggingAfterARunEndedByForceGivesAUsableLayoutAndTheActions)
{
    vt::ProgramCopy copy;
    BuildSample(copy);
    const std::vector<std::vector<DWORD>> actions = ActionImages(copy);
    ASSERT_EQ(2u, actions.size());
    for (const std::vector<DWORD>& image : actions)
        ASSERT_EQ(256u, image.size()) << "the board's action icons";
    // A file of the project that is no source of the image written again after the build: the
    // build is due, and each Ctrl+D asks for it first (answered No); the sources shown are
    // still the image's, so nothing is said about them.
    const std::string notes = copy.Folder() + "sample\\notes.txt";
    Sleep(50);
    vt::WriteFileBytes(notes, vt::ReadFileBytes(notes));
    auto startDebugging = [](HWND frame) {
        vt::PressKeys(frame, "Ctrl+D");
        for (UINT id : { 0xE710, 0xE711, 0xE712 })
            EXPECT_TRUE(vt::WaitUntil([&] { return IsWindowVisible(FindChild(frame, id, nullptr)) != FALSE; }, 30000))
                << std::hex << id;
        vt::Settle(frame);
    };
    WithProgram(copy, [&](HWND frame) {
        startDebugging(frame);
        DWORD id = 0;
        GetWindowThreadProcessId(frame, &id);
        HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id);
        ASSERT_NE(nullptr, process);
        TerminateProcess(process, 1);
        WaitForSingleObject(process, 30000);
        CloseHandle(process);
    }, IDNO);
    // Its default layouts saved once the frame shows.
    WithProgram(copy, [](HWND frame) { vt::Settle(frame); });
    std::vector<std::string> boxes;
    WithProgramAnswering(copy, [&](HWND frame, vt::RemoteAnswerer& answerer) {
        SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
        startDebugging(frame);
        RECT client, memory;
        GetClientRect(frame, &client);
        // The frame lays the bars out at its idle time after they show: under emulation, beside
        // other work, that can come after the wait above.
        // The board's read at the start takes no idle time: the layout can come after it.
        HWND memoryBar = FindChild(frame, 0xE712, nullptr);
        auto overlap = [&] {
            std::vector<RECT> seen;
            for (UINT id : kLayoutBars) {
                HWND bar = FindChild(frame, id, nullptr);
                RECT r, both;
                if (!bar || !IsWindowVisible(bar) || !GetWindowRect(bar, &r))
                    continue;
                for (const RECT& other : seen)
                    if (IntersectRect(&both, &r, &other))
                        return true;
                seen.push_back(r);
            }
            return false;
        };
        vt::WaitUntil([&] {
            return GetWindowRect(memoryBar, &memory) && memory.right - memory.left > client.right / 2 && !overlap();
        }, 30000);
        ASSERT_TRUE(GetWindowRect(memoryBar, &memory));
        const std::string places = BarPlaces(frame);
        EXPECT_GT(memory.right - memory.left, client.right / 2) << "the Memory bar has a row of its own\n" << places;
        EXPECT_GT(memory.bottom - memory.top, 60) << places;
        std::vector<RECT> shown;
        for (UINT id : kLayoutBars) {
            HWND bar = FindChild(frame, id, nullptr);
            RECT r;
            if (!bar || !IsWindowVisible(bar) || !GetWindowRect(bar, &r))
                continue;
            for (const RECT& other : shown) {
                RECT both;
                EXPECT_FALSE(IntersectRect(&both, &r, &other)) << std::hex << id << "\n" << places;
            }
            shown.push_back(r);
        }
        HWND debugBar = FindChild(frame, IDW_DEBUG_TOOLBAR, nullptr);
        ASSERT_NE(nullptr, debugBar);
        for (size_t i = 0; i < actions.size(); i++)
            EXPECT_TRUE(vt::WaitUntil([&] { return ShowsImage(vt::CaptureWindow(debugBar), actions[i]); }, 5000))
                << (i ? "Toggle LED" : "Reset Board") << " on the Debug toolbar";

        // A fault typed into a source not open: the build the step asks for shows it.
        HWND output = FindChild(frame, IDW_OUTPUT_BAR, nullptr);
        ASSERT_NE(nullptr, output);
        ASSERT_FALSE(IsWindowVisible(output)) << places;
        const std::string sound = copy.Folder() + "sample\\sound.asm";
        std::string text = vt::ReadFileBytes(sound);
        vt::WriteFileBytes(sound, text + (text.find("\r\n") != std::string::npos ? "        FROB A\r\n" : "        FROB A\n"));
        answerer.Queue(IDYES);
        const size_t asked = answerer.Count();
        ASSERT_TRUE(vt::PressKeys(frame, "F10"));
        ASSERT_TRUE(answerer.WaitForCount(asked + 1, 60000));
        EXPECT_EQ("Source files or options of project changed! Build it now?", answerer.Last().text);
        ASSERT_TRUE(vt::WaitUntil([&] { return IsWindowVisible(output) != FALSE; }, 120000)) << BarPlaces(frame);
        RECT out = {};
        vt::WaitUntil([&] {
            vt::Settle(frame);
            return Answers(frame) && GetWindowRect(output, &out) && out.right - out.left > client.right * 3 / 4
                   && !overlap();
        }, 30000);
        const std::string built = BarPlaces(frame);
        ASSERT_TRUE(GetWindowRect(output, &out));
        EXPECT_GT(out.right - out.left, client.right * 3 / 4) << "the output bar at its width\n" << built;
        EXPECT_FALSE(overlap()) << built;
        LeaveDebugMode(frame);
    }, IDNO, &boxes);
    EXPECT_NE(boxes.end(), std::find(boxes.begin(), boxes.end(), "Source files or options of project changed! Build it now?"))
        << "the build question";
}

// The caller arrow and the history marker, as the source views and the call-stack window paint them.
const COLORREF kCallerArrow = RGB(200, 200, 255);
const COLORREF kHistoryMarker = RGB(0, 255, 0);

// The MDI child frame that holds the window.
HWND GetAncestorFrame(HWND hwnd, HWND client)
{
    while (hwnd && GetParent(hwnd) != client)
        hwnd = GetParent(hwnd);
    return hwnd;
}

bool Shows(HWND hwnd, COLORREF color, POINT* at = nullptr)
{
    POINT unused;
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    return vt::FindColoredLine(hwnd, color, at ? at : &unused);
}

TEST(DebugViewsE2E, CallStackAndHistoryOfAStopInTheSubroutine)
{
    SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
    vt::ProgramCopy copy;
    const std::string folder = copy.Folder(), source = folder + "sample\\main.asm";
    const std::string sim = folder + "ZComSim.ini";
    WritePrivateProfileStringA("Trace", "Enable", "1", sim.c_str());
    WritePrivateProfileStringA("Trace", "File", "trace.log", sim.c_str());
    {
        vt::IdeProcess build(copy, std::string(vt::ProgramCopy::SampleProject()) + " /hide /build");
        ASSERT_TRUE(build.Started());
        ASSERT_NE(-1, build.Wait());
    }
    auto trace = [&] { return vt::ReadFileBytes(folder + "trace.log"); };
    auto traceHas = [&](const std::string& line, size_t from) {
        return PollUntil([&] { return trace().find(line, from) != std::string::npos; });
    };
    vt::IdeProcess process(copy, vt::ProgramCopy::SampleProject());
    ASSERT_TRUE(process.Started());
    vt::RemoteAnswerer answerer(process.Id(), IDOK);
    HWND frame = process.MainWindow();
    ASSERT_NE(nullptr, frame);
    HWND status = GetDlgItem(frame, 0xE801);
    ASSERT_NE(nullptr, status);
    auto caretLine = [&] {
        std::string pane = vt::StatusPaneText(process.Handle(), status, 3);
        return pane.rfind("Ln ", 0) == 0 ? atoi(pane.c_str() + 3) : 0;
    };
    auto runEnabled = [&] {
        for (const vt::MenuItemSeen& item : vt::ReadMenuBarPopup(frame, process.Id(), 'd'))
            if (item.text.rfind("Run", 0) == 0 && item.text.find("Cursor") == std::string::npos)
                return !item.grayed;
        return false;
    };
    auto viewOf = [&](const char* file) {
        HWND child = vt::FindDocumentFrame(frame, file);
        return child ? GetWindow(child, GW_CHILD) : nullptr;
    };

    // Start Debugger: the debug layout with the bars that have pages; the PC's source comes up.
    PostMessageA(frame, WM_COMMAND, ID_DEBUG_START, 0);
    ASSERT_TRUE(traceHas("43 EnterDebugMode", 0)) << trace();
    for (UINT bar : { 0xE710, 0xE711, 0xE712 })   // Register, Watch, Memory
        EXPECT_TRUE(PollUntil([&] { return IsWindowVisible(FindChild(frame, bar, nullptr)) != FALSE; })) << bar;
    PostMessageA(frame, WM_COMMAND, ID_VIEW_DEBUG_CALLSTACK, 0);
    PostMessageA(frame, WM_COMMAND, ID_VIEW_DEBUG_HISTORY, 0);
    // A bar's title is asked of the frame, which may still be busy showing them (an answer
    // that does not come in time reads as no title): looked for until the frame answers.
    HWND stackBar = nullptr, historyBar = nullptr;
    ASSERT_TRUE(PollUntil([&] {
        stackBar = FindChild(frame, 0xE716, "Call Stack Window");
        historyBar = FindChild(frame, 0xE715, "History Window");
        return stackBar && historyBar && IsWindowVisible(stackBar) && IsWindowVisible(historyBar);
    }));
    ASSERT_TRUE(PollUntil([&] { return viewOf("main.asm") && caretLine() > 0; })) << "main.asm at the PC";
    HWND mainView = viewOf("main.asm");

    // Run to the breakpoint, then Step Into; the trace's length before the step.
    auto RunThenStepInto = [&] {
        size_t at = trace().size();
        PostMessageA(frame, WM_COMMAND, ID_DEBUG_RUN, 0);
        EXPECT_TRUE(traceHas("10 Run", at)) << trace();
        EXPECT_TRUE(PollUntil([&] { return runEnabled() && trace().find("13 GetPC", at) != std::string::npos; }));
        at = trace().size();
        PostMessageA(frame, WM_COMMAND, ID_DEBUG_STEP_INTO, 0);
        EXPECT_TRUE(traceHas("12 StepInto", at)) << trace();
        return at;
    };
    // The caret of the active source view to a line, by the arrow keys.
    auto caretTo = [&](HWND view, int target) {
        for (int i = 0; i < 60 && caretLine() != target; i++) {
            int line = caretLine();
            SendMessageA(view, WM_KEYDOWN, line < target ? VK_DOWN : VK_UP, 0);
            PollUntil([&] { return caretLine() != line; }, 2000);
        }
        return caretLine() == target;
    };

    // A breakpoint on line 14 (CALL PLAY), Run to it, Step Into: PLAY, sound.asm line 4.
    ASSERT_TRUE(caretTo(mainView, 14)) << caretLine();
    PostMessageA(frame, WM_COMMAND, ID_DEBUG_TOGGLE_BREAKPOINT, 0);
    ASSERT_TRUE(traceHas("bp 3 Add " + source + " 14", 0)) << trace();
    ASSERT_TRUE(PollUntil(runEnabled));
    size_t from = RunThenStepInto();
    ASSERT_TRUE(PollUntil([&] { return viewOf("sound.asm") && caretLine() == 4; })) << caretLine();
    ASSERT_TRUE(PollUntil(runEnabled));

    // The call stack: the arrow on the first of its two lines; the second is the caller, main.asm line 14.
    HWND stack = FindChild(frame, 0xE991, nullptr);
    ASSERT_NE(nullptr, stack);
    POINT first = {};
    ASSERT_TRUE(PollUntil([&] { return Shows(stack, kCallerArrow, &first); }));
    vt::DoubleClick(stack, POINT{ first.x + 40, first.y * 3 });
    POINT second = {};
    EXPECT_TRUE(PollUntil([&] { return Shows(stack, kCallerArrow, &second) && second.y > first.y; }))
        << "the arrow on the second line";
    EXPECT_TRUE(PollUntil([&] { return caretLine() == 14 && Shows(mainView, kCallerArrow); }))
        << "the caller arrow in main.asm: " << caretLine();

    // The history: reloaded, its lines start with the address "BB:AAAA"; a double-click opens
    // that address's source with the history marker.
    HWND history = FindChild(frame, 0xE990, nullptr);
    ASSERT_NE(nullptr, history);
    SendMessageA(historyBar, WM_COMMAND, ID_DEBUG_RELOAD_HISTORY, 0);
    char text[4096] = "";
    SendMessageA(history, WM_GETTEXT, sizeof text, (LPARAM)text);
    std::string head(text, strnlen(text, 7));
    ASSERT_EQ(7u, head.size()) << text;
    for (int i : { 0, 1, 3, 4, 5, 6 })
        EXPECT_TRUE(isxdigit((unsigned char)head[i])) << head;
    for (HWND view : { viewOf("main.asm"), viewOf("sound.asm") })
        EXPECT_FALSE(Shows(view, kHistoryMarker));
    vt::DoubleClick(history, POINT{ 2, 2 });
    HWND client = FindWindowExA(frame, nullptr, "MDIClient", nullptr);
    HWND marked = nullptr;
    ASSERT_TRUE(PollUntil([&] {
        HWND active = (HWND)SendMessageA(client, WM_MDIGETACTIVE, 0, 0);
        marked = active ? GetWindow(active, GW_CHILD) : nullptr;
        return marked && Shows(marked, kHistoryMarker);
    })) << "the history marker in the source of " << head;

    // Close Debugger: the bars go and the marker with them.
    PostMessageA(frame, WM_COMMAND, ID_DEBUG_CLOSE, 0);
    ASSERT_TRUE(traceHas("44 LeaveDebugMode", 0)) << trace();
    EXPECT_TRUE(PollUntil([&] { return !IsWindowVisible(historyBar) && !IsWindowVisible(stackBar); }));
    EXPECT_TRUE(PollUntil([&] { return !Shows(marked, kHistoryMarker); }));
    // Debugging again starts without a history position.
    from = trace().size();
    PostMessageA(frame, WM_COMMAND, ID_DEBUG_START, 0);
    ASSERT_TRUE(traceHas("43 EnterDebugMode", from)) << trace();
    ASSERT_TRUE(PollUntil(runEnabled));
    SendMessageA(client, WM_MDIACTIVATE, (WPARAM)GetParent(marked), 0);
    EXPECT_FALSE(Shows(marked, kHistoryMarker));

    // View Disassembly on main.asm line 14: the listing, by instruction; its gutter toggles the
    // breakpoint of its line (the listing's, by listing line: no file); Page Down pages it; the
    // go-to strip jumps.
    ASSERT_TRUE(PollUntil([&] { return viewOf("main.asm") != nullptr; }));
    mainView = viewOf("main.asm");
    SendMessageA(client, WM_MDIACTIVATE, (WPARAM)GetParent(mainView), 0);
    ASSERT_TRUE(caretTo(mainView, 14)) << caretLine();
    from = trace().size();
    PostMessageA(frame, WM_COMMAND, ID_DEBUG_VIEW_DISASSEMBLY, 0);
    HWND listing = nullptr;
    ASSERT_TRUE(PollUntil([&] {
        listing = FindChild(client, IDC_DISASM_LISTING, nullptr);
        return listing && IsWindowVisible(listing);
    }));
    EXPECT_TRUE(traceHas("50 SetSourceLevelStep 0", from)) << trace();
    GUITHREADINFO gui = { sizeof gui };
    ASSERT_TRUE(PollUntil([&] {
        return GetGUIThreadInfo(GetWindowThreadProcessId(frame, nullptr), &gui) && gui.hwndCaret == listing;
    })) << "the listing's caret";
    // The listing gets its caret on its first line when it opens and is moved to the line in the
    // same command: read the caret again once the frame has finished that command.
    ASSERT_TRUE(SendMessageTimeoutA(frame, WM_NULL, 0, 0, SMTO_NORMAL, 10000, nullptr));
    ASSERT_TRUE(GetGUIThreadInfo(GetWindowThreadProcessId(frame, nullptr), &gui) && gui.hwndCaret == listing);
    const POINT gutter = { 2, (gui.rcCaret.top + gui.rcCaret.bottom) / 2 };
    from = trace().size();
    vt::DoubleClick(listing, gutter);
    EXPECT_TRUE(traceHas("bp 5 Remove (null) ", from)) << trace();
    from = trace().size();
    vt::DoubleClick(listing, gutter);
    EXPECT_TRUE(traceHas("bp 3 Add (null) ", from)) << trace();
    from = trace().size();
    for (int i = 0; i < 40 && trace().find("33 GetPCListingLine 3", from) == std::string::npos; i++)
        SendMessageA(listing, WM_COMMAND, ID_TWK_PAGEDOWN, 0);
    EXPECT_NE(std::string::npos, trace().find("33 GetPCListingLine 3", from)) << "the next part";
    HWND space = FindChild(client, IDC_GOTO_SPACE, nullptr), address = FindChild(client, IDC_GOTO_ADDRESS, nullptr);
    ASSERT_TRUE(space && address);
    SendMessageA(space, WM_SETTEXT, 0, (LPARAM) "0");
    SendMessageA(address, WM_SETTEXT, 0, (LPARAM) "10");
    SendMessageA(GetParent(address), WM_COMMAND, MAKEWPARAM(IDC_GOTO_GO, BN_CLICKED),
                 (LPARAM)FindChild(client, IDC_GOTO_GO, nullptr));
    EXPECT_TRUE(traceHas("32 AddressToListing 0 16", from)) << trace();
    // Closing it goes back to source stepping.
    from = trace().size();
    PostMessageA(GetAncestorFrame(listing, client), WM_CLOSE, 0, 0);
    EXPECT_TRUE(traceHas("50 SetSourceLevelStep 1", from)) << trace();
    EXPECT_TRUE(PollUntil([&] { return !IsWindow(listing); }));

    // Without sound.asm: Restart, Run to the breakpoint, Step Into: the listing comes up at
    // the PC and stepping goes by instruction.
    if (HWND sound = vt::FindDocumentFrame(frame, "sound.asm"))
        SendMessageA(sound, WM_CLOSE, 0, 0);
    ASSERT_TRUE(DeleteFileA((folder + "sample\\sound.asm").c_str()));
    ASSERT_TRUE(PollUntil(runEnabled));
    from = trace().size();
    PostMessageA(frame, WM_COMMAND, ID_DEBUG_RESTART, 0);
    ASSERT_TRUE(traceHas("17 Restart", from)) << trace();
    ASSERT_TRUE(PollUntil(runEnabled));
    from = RunThenStepInto();
    EXPECT_TRUE(traceHas("50 SetSourceLevelStep 0", from)) << trace();
    EXPECT_TRUE(PollUntil([&] {
        listing = FindChild(client, IDC_DISASM_LISTING, nullptr);
        return listing && IsWindowVisible(listing);
    })) << "the listing at the PC";
    EXPECT_FALSE(vt::FindDocumentFrame(frame, "sound.asm"));

    // Close Debugger closes the listing.
    from = trace().size();
    PostMessageA(frame, WM_COMMAND, ID_DEBUG_CLOSE, 0);
    ASSERT_TRUE(traceHas("44 LeaveDebugMode", from)) << trace();
    EXPECT_TRUE(PollUntil([&] { return FindChild(client, IDC_DISASM_LISTING, nullptr) == nullptr; }));

    process.Close();
    EXPECT_NE(-1, process.Wait());
    // A source gone counts as a change: the actions after its delete ask for a build first.
    for (const vt::ModalSeen& seen : answerer.Seen())
        EXPECT_TRUE(seen.text == "Save Current Project ?" || seen.text.find("Save changes") == 0 ||
                    seen.text == "Source files or options of project changed! Build it now?")
            << seen.text;
}

} // namespace
