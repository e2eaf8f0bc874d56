// Two IDEs of one program folder side by side, as a user runs them under a window manager: a
// source saved in one is changed on disk for the other, which asks once whether to reload it
// when it is activated; the question is answered by a click (Undo then gives back the text it
// replaced), and both keep taking input and painting. Each changes something of its own and
// they end in turn: neither loses the other's.
#include <gtest/gtest.h>
#include <windows.h>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>
#include "tests/harness/harness.h"
#include "tests/harness/ide/build_page.h"
#include "tests/harness/ide/ide_process.h"
#include "tests/harness/user_input.h"
#include "resources/ideres.h"

namespace {

// Saves in the second each followed by a click on the first's title bar.
const int kTitleClicks = 2;

using vt::detail::ClassOf;
using vt::detail::Descendants;
using vt::detail::WindowText;

// One IDE: its process, started from the program-folder copy, its frame placed at `place`.
struct Ide {
    std::unique_ptr<vt::IdeProcess> process;
    HWND frame = nullptr;
    HWND status = nullptr;

    void Start(const vt::ProgramCopy& copy, const RECT& place, const std::string& project)
    {
        copy.WriteFramePlace(place);
        ASSERT_NO_FATAL_FAILURE(vt::StartIde(copy, &process, &frame, project));
        status = GetDlgItem(frame, 0xE801);
        ASSERT_NE(nullptr, status);
        vt::Settle(frame);
    }
    // The source opened by Ctrl+O, its name typed into the Open dialog; its view.
    HWND Open(const std::string& path, const std::string& name)
    {
        HWND child = vt::OpenSourceByKeys(*process, frame, path, name);
        return child ? GetWindow(child, GW_CHILD) : nullptr;
    }
    std::string CaretPane() const { return vt::StatusPaneText(process->Handle(), status, 3); }
    // A breakpoint set by F9 on that line of the view, as a user sets it: whether its dot shows.
    bool BreakpointOn(HWND view, int line)
    {
        vt::PressKeys(view, "Ctrl+Home");
        for (int i = 1; i < line; i++)
            vt::PressKeys(view, "Down");
        if (!vt::WaitUntil([&] { return CaretPane().rfind("Ln " + std::to_string(line) + ",", 0) == 0; }))
            return false;
        vt::PressKeys(view, "F9");
        POINT at = {};
        return vt::WaitUntil([&] {
            RedrawWindow(view, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
            return vt::FindColoredLine(view, RGB(255, 0, 0), &at);
        }, 20000);
    }
    // The shown message boxes and dialogs of the program.
    std::vector<HWND> Boxes() const
    {
        std::vector<HWND> boxes;
        for (HWND hwnd : vt::ProcessWindows(process->Id()))
            if (ClassOf(hwnd) == "#32770")
                boxes.push_back(hwnd);
        return boxes;
    }
    // The question shown with that button, waited for; null when none comes.
    HWND Question(const char* button) const
    {
        HWND box = nullptr;
        vt::WaitUntil([&] {
            std::vector<HWND> boxes = Boxes();
            box = boxes.empty() ? nullptr : boxes[0];
            return box && IsWindowVisible(box) && vt::FindControlByText(box, button);
        }, 20000);
        return box && vt::FindControlByText(box, button) ? box : nullptr;
    }
};

// A point of the frame's title bar (the window manager's), in its client's coordinates.
POINT TitleBar(HWND frame)
{
    RECT rc = {};
    GetWindowRect(frame, &rc);
    POINT top = {0, 0};
    ClientToScreen(frame, &top);
    return POINT{200, (rc.top - top.y) / 2};
}

// A click on the box's button, as a user's: whether the box then went.
bool ClickedAway(HWND box, const char* button)
{
    HWND hwnd = vt::FindControlByText(box, button);
    RECT rc = {};
    GetClientRect(hwnd, &rc);
    vt::ClickOnServer(hwnd, {rc.right / 2, rc.bottom / 2});
    return vt::WaitUntil([&] { return !IsWindow(box); }, 20000);
}

// The static texts of a box, one per line.
std::string BoxText(HWND box)
{
    std::string text;
    for (HWND hwnd : Descendants(box))
        if (ClassOf(hwnd) == "Static" && !WindowText(hwnd).empty())
            text += (text.empty() ? "" : "\n") + WindowText(hwnd);
    return text;
}

// The window takes a key and shows it: the view's pixels change once "x" is typed into it.
bool TypingShows(HWND view)
{
    vt::Capture before = vt::CaptureWindow(view);
    vt::ClickAt(view, {40, 8});
    vt::PressKeys(view, "Ctrl+End");
    vt::TypeText("x");
    return vt::WaitUntil([&] { return vt::CaptureWindow(view).bits != before.bits; }, 20000);
}

// A line typed at the top of the view and saved: whether the file changed.
bool SavedALine(HWND view, const std::string& path, const char* line)
{
    auto size = [&] {
        WIN32_FILE_ATTRIBUTE_DATA now = {};
        GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &now);
        return now.nFileSizeLow;
    };
    const DWORD before = size();
    vt::PressKeys(view, "Ctrl+Home");
    vt::TypeText(line);
    vt::PressKeys(view, "Ctrl+S");
    return vt::WaitUntil([&] { return size() != before; }, 30000);
}

// Whether the layout stored holds the bar hidden.
bool StoredHidden(const vt::ProgramCopy& copy, DWORD barId)
{
    DWORD count = 0;
    copy.ReadProfileInt("BarState\\BarState-Summary", "Bars", &count);
    for (DWORD i = 0; i < count; i++) {
        const std::string section = "BarState\\BarState-Bar" + std::to_string(i);
        DWORD id = 0, visible = 1;
        if (copy.ReadProfileInt(section, "BarID", &id) && id == barId)
            return copy.ReadProfileInt(section, "Visible", &visible) && visible == 0;
    }
    return false;
}

} // namespace

TEST(TwoIdes, TheReloadQuestionIsAskedOnceAndAnsweredByAClick)
{
    SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
    vt::ProgramCopy copy;
    Ide a, b;
    ASSERT_NO_FATAL_FAILURE(a.Start(copy, {0, 0, 640, 960}, vt::ProgramCopy::SampleProject()));
    // The second on a project of its own, beside the first's.
    const std::string project = copy.Folder() + "sample\\Second.wbi";
    ASSERT_TRUE(CopyFileA((copy.Folder() + vt::ProgramCopy::SampleProject()).c_str(), project.c_str(), FALSE));
    const std::string source = copy.Folder() + "sample\\main.asm";
    ASSERT_NO_FATAL_FAILURE(b.Start(copy, {640, 0, 1280, 960}, project));
    HWND viewA = a.Open(source, "main.asm");
    ASSERT_NE(nullptr, viewA) << "main.asm did not open in the first; boxes in the first " << a.Boxes().size()
                              << ", in the second " << b.Boxes().size() << "; foreground: "
                              << (GetForegroundWindow() == a.frame ? "first" : GetForegroundWindow() == b.frame ? "second" : "other");
    HWND viewB = b.Open(source, "main.asm");
    ASSERT_NE(nullptr, viewB) << "main.asm did not open in the second";
    vt::PressKeys(viewA, "Ctrl+End");
    auto lineA = [&] { return a.CaretPane().rfind("Ln ", 0) == 0 ? atoi(a.CaretPane().c_str() + 3) : 0; };
    ASSERT_TRUE(vt::WaitUntil([&] { return lineA() > 1; })) << a.CaretPane();
    const std::string endBefore = a.CaretPane();

    // In the second: a line typed at the top, saved.
    vt::ClickAt(viewB, {40, 8});
    ASSERT_TRUE(SavedALine(viewB, source, "; typed in the second\n")) << "the second did not save";

    // A click into the first: it asks, once, and a click on Yes reloads the text.
    vt::ClickOnServer(viewA, {40, 8});
    HWND box = a.Question("Yes");
    ASSERT_TRUE(box) << "no question";
    EXPECT_EQ("File " + source + " has been modified outside IDE, reload it ?", vt::UnwrapPaths(BoxText(box)));
    // Activating the first again asks nothing more while the question stands.
    vt::ClickOnServer(viewA, {40, 8});
    vt::Settle(box);
    EXPECT_EQ(1u, a.Boxes().size()) << "asked twice";
    EXPECT_TRUE(ClickedAway(box, "Yes")) << "the click on Yes did nothing";
    EXPECT_TRUE(a.Boxes().empty());
    // The reloaded text is a line longer.
    vt::PressKeys(viewA, "Ctrl+End");
    int before = atoi(endBefore.c_str() + 3);
    EXPECT_TRUE(vt::WaitUntil([&] { return lineA() == before + 1; }, 20000))
        << a.CaretPane() << " (was " << endBefore << ")";
    // Ctrl+Z gives back the text shown before the reload, a line shorter; Ctrl+Y the file's.
    vt::PressKeys(viewA, "Ctrl+Z");
    vt::PressKeys(viewA, "Ctrl+End");
    EXPECT_TRUE(vt::WaitUntil([&] { return lineA() == before; }, 20000)) << "Undo after the reload: " << a.CaretPane();
    vt::PressKeys(viewA, "Ctrl+Y");
    vt::PressKeys(viewA, "Ctrl+End");
    EXPECT_TRUE(vt::WaitUntil([&] { return lineA() == before + 1; }, 20000)) << "Redo: " << a.CaretPane();

    // Again, a few times, as a user does it with the window manager: a click on the second's
    // title bar, a line typed and saved there, a click on the first's title bar: each click
    // on the first asks. Answered No: the first keeps its text, and the next save changes the
    // file again.
    const POINT titleA = TitleBar(a.frame), titleB = TitleBar(b.frame);
    for (int round = 1; round <= kTitleClicks; round++) {
        SCOPED_TRACE("round " + std::to_string(round));
        // On the 32-bit program under load a click on the title bar now and then left the
        // second not active for good (cause not found yet); a user clicks again.
        bool active = false;
        for (int click = 0; click < 4 && !active; click++) {
            vt::ClickOnServer(b.frame, titleB);
            active = vt::WaitUntil([&] { return GetForegroundWindow() == b.frame; }, 5000);
        }
        ASSERT_TRUE(active) << "the second not active";
        ASSERT_TRUE(SavedALine(viewB, source, "; again\n")) << "the second did not save";
        vt::ClickOnServer(a.frame, titleA);
        box = a.Question("No");
        ASSERT_TRUE(box) << "no question after a click on the title bar";
        ASSERT_TRUE(ClickedAway(box, "No")) << "the click on No did nothing";
    }

    // The server's focus taken off the first right after the question (as a program that is not
    // the platform's takes it) and given back by the window manager: the first checks its files
    // as it comes back, before the file changes. Appended to then, as from a shell: the click on
    // the first's title bar asks at once (the platform still counted the first active, and the
    // check waited for the return after).
    ASSERT_TRUE(vt::FocusOffEveryWindowOnServer());
    const uintptr_t serverA = vt::ServerWindowOf(a.frame);
    ASSERT_TRUE(vt::WaitUntil([&] { return vt::ServerFocusWindow() == serverA; }, 20000))
        << "the window manager did not give the first the focus back";
    vt::Settle(a.frame);
    {
        HANDLE h = CreateFileA(source.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, h);
        DWORD written = 0;
        EXPECT_TRUE(WriteFile(h, "; appended\r\n", 12, &written, nullptr));
        CloseHandle(h);
    }
    vt::ClickOnServer(a.frame, titleA);
    box = a.Question("No");
    ASSERT_TRUE(box) << "no question at the first return after a question";
    ASSERT_TRUE(ClickedAway(box, "No")) << "the click on No did nothing";

    // Both take keys and paint them.
    EXPECT_TRUE(TypingShows(viewA)) << "the first does not paint";
    EXPECT_TRUE(TypingShows(viewB)) << "the second does not paint";
    EXPECT_TRUE(a.Boxes().empty()) << BoxText(a.Boxes()[0]);

    // The first hides its Build toolbar and has a source more open; the second has its project
    // on its recent list. Closed in turn without saving what was typed: the layout is the
    // first's, the recent list holds both projects, the second's last opened, and the document
    // windows' places are both IDEs'.
    const std::string sound = copy.Folder() + "sample\\sound.asm";
    ASSERT_NE(nullptr, a.Open(sound, "sound.asm")) << "sound.asm did not open in the first";
    SendMessageA(a.frame, WM_COMMAND, ID_VIEW_BUILD_TOOLBAR, 0);
    for (Ide* ide : {&a, &b}) {
        ide->process->CloseWithoutSaving();
        EXPECT_NE(-1, ide->process->Wait());
    }
    EXPECT_TRUE(StoredHidden(copy, IDW_BUILD_TOOLBAR)) << "the second wrote its layout over the first's";
    std::string first, second;
    copy.ReadProfileString("Recent Project List", "Project1", &first);
    copy.ReadProfileString("Recent Project List", "Project2", &second);
    EXPECT_EQ(0, lstrcmpiA(project.c_str(), first.c_str())) << first;
    EXPECT_EQ(0, lstrcmpiA((copy.Folder() + vt::ProgramCopy::SampleProject()).c_str(), second.c_str())) << second;
    DWORD normalExit = 0;
    EXPECT_TRUE(copy.ReadProfileInt("", "NormalExitApp", &normalExit) && normalExit == 1);
    std::vector<std::string> placed;
    DWORD places = 0;
    copy.ReadProfileInt("Document Windows", "Count", &places);
    for (DWORD i = 0; i < places; i++) {
        std::string path;
        copy.ReadProfileString("Document Windows", ("Path" + std::to_string(i)).c_str(), &path);
        placed.push_back(path);
    }
    for (const std::string& path : {source, sound})
        EXPECT_EQ(1, std::count_if(placed.begin(), placed.end(), [&](const std::string& p) {
                      return lstrcmpiA(p.c_str(), path.c_str()) == 0;
                  })) << path << " among the " << places << " places kept";
}

// Keys typed at once after a click on the title bar of the IDE whose source changed outside
// are typed before its reload question is seen: they answer nothing, and the question stays up.
// The two are on one project: the breakpoints each sets outlive both exits.
TEST(TwoIdes, KeysTypedAtOnceAfterAClickOnTheTitleBarAnswerNoQuestion)
{
    SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
    vt::ProgramCopy copy;
    Ide a, b;
    ASSERT_NO_FATAL_FAILURE(a.Start(copy, {0, 0, 640, 960}, vt::ProgramCopy::SampleProject()));
    const std::string source = copy.Folder() + "sample\\main.asm";
    ASSERT_NO_FATAL_FAILURE(b.Start(copy, {640, 0, 1280, 960}, copy.Folder() + vt::ProgramCopy::SampleProject()));
    HWND viewA = a.Open(source, "main.asm");
    ASSERT_NE(nullptr, viewA);
    HWND viewB = b.Open(source, "main.asm");
    ASSERT_NE(nullptr, viewB);
    auto lastLineA = [&] {
        vt::PressKeys(viewA, "Ctrl+End");
        vt::Settle(viewA);
        return a.CaretPane();
    };
    const std::string endBefore = lastLineA();
    vt::ClickAt(viewB, {40, 8});
    ASSERT_TRUE(SavedALine(viewB, source, "; typed in the second\n")) << "the second did not save";
    ASSERT_TRUE(vt::ClickAndTypeOnServer(a.frame, TitleBar(a.frame), "yyy"));
    HWND box = a.Question("No");
    EXPECT_TRUE(box) << "no question seen; the first's last line " << endBefore << ", now " << lastLineA();
    if (box) {
        EXPECT_TRUE(ClickedAway(box, "No"));
        EXPECT_EQ(endBefore, lastLineA()) << "the text was reloaded";
    }
    // Each sets a breakpoint of its own, and they end in turn: the project's image keeps both
    // (the first's line 9, LDI B; the second's line 12, OUT, a line lower for the line it added).
    EXPECT_TRUE(a.BreakpointOn(viewA, 9)) << "no breakpoint in the first";
    EXPECT_TRUE(b.BreakpointOn(viewB, 12)) << "no breakpoint in the second";
    for (Ide* ide : {&a, &b}) {
        ide->process->CloseWithoutSaving();
        EXPECT_NE(-1, ide->process->Wait());
    }
    const std::string wim = copy.Folder() + "sample\\Sample.wim";
    std::vector<int> lines;
    char record[MAX_PATH * 2];
    for (int i = 1; GetPrivateProfileStringA("Breakpoints", ("Breakpoint" + std::to_string(i)).c_str(), "", record,
                                             sizeof record, wim.c_str()); i++)
        lines.push_back(atoi(record));
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ((std::vector<int>{9, 12}), lines) << vt::ReadFileBytes(wim);
}
