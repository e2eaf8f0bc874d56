// The main window as a user meets it: the real program started on the sample from a private
// program-folder copy, used by key strokes and clicks through the input queue, and looked at
// on the screen (where its dialogs open, what its bars and menus show).
#include <gtest/gtest.h>
#include <windows.h>
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include "afx/afxres.h"
#include "resources/ideres.h"
#include "tests/harness/box_work.h"
#include "tests/harness/harness.h"
#include "tests/harness/ide/ide_process.h"
#include "tests/harness/repaint_check.h"
#include "tests/harness/user_input.h"

namespace {

using vt::detail::ClassOf;
using vt::detail::Descendants;
using vt::detail::WindowText;

// The frame placed well inside the screen, so that "centred on the frame" differs from
// "centred on the screen" and from the screen's corner.
const RECT kFramePlace = {160, 120, 1000, 760};

class MainWindow : public ::testing::Test {
protected:
    void Start()
    {
        m_copy.WriteFramePlace(kFramePlace);
        ASSERT_NO_FATAL_FAILURE(vt::StartIde(m_copy, &m_process, &m_frame));
        vt::Settle(m_frame);
    }
    void Stop()
    {
        m_process->CloseWithoutSaving();
        m_process.reset();
        m_frame = nullptr;
    }
    DWORD Id() const { return m_process->Id(); }
    // Built by the windowless road, so that debugging starts without a build.
    void BuildSample()
    {
        vt::IdeProcess build(m_copy, std::string(vt::ProgramCopy::SampleProject()) + " /hide /build");
        ASSERT_TRUE(build.Started());
        ASSERT_NE(-1, build.Wait());
    }
    // Ctrl+D on the frame in front; the Register Window's bar once debug mode shows it.
    void EnterDebugModeByKeys(HWND* registers);

    // A shown top-level window of the program of that class; null when none.
    HWND ShownOfClass(const char* cls) const
    {
        for (HWND hwnd : vt::ProcessWindows(Id()))
            if (ClassOf(hwnd) == cls && IsWindowVisible(hwnd))
                return hwnd;
        return nullptr;
    }
    // A shown dialog of the program, null when none shows within the limit.
    HWND WaitForDialog(DWORD ms = 20000) const
    {
        HWND found = nullptr;
        vt::WaitUntil([&] { return (found = ShownOfClass("#32770")) != nullptr; }, ms);
        return found;
    }

    vt::ProgramCopy m_copy;
    std::unique_ptr<vt::IdeProcess> m_process;
    HWND m_frame = nullptr;
};

} // namespace

TEST_F(MainWindow, DialogsOpenCentredOnTheFrame)
{
    Start();
    struct Way {
        const char* name;
        std::vector<const char*> keys;   // chords pressed in turn, the frame in front
    };
    const Way ways[] = {
        {"About", {"Alt+H", "A"}},
        // (Its item shows no mnemonic: the last but one of the Edit popup.)
        {"Find in Files", {"Alt+E", "End", "Up", "Enter"}},
        {"Project Options", {"Alt+P", "O"}},
        {"Open", {"Ctrl+O"}},
        {"Write File", {"Alt+F", "I"}},
        {"Upload Size Setting", {"Alt+P", "U"}},
    };
    RECT frame = {};
    GetWindowRect(m_frame, &frame);
    RECT work = {};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        // The last dialog gone, the frame active again.
        ASSERT_TRUE(vt::WaitUntil([&] { return ShownOfClass("#32770") == nullptr; }));
        ASSERT_TRUE(vt::BringToFront(m_frame));
        vt::Settle(m_frame);
        for (size_t i = 0; i < way.keys.size(); i++) {
            ASSERT_TRUE(vt::PressKeys(way.keys[i]));
            // A menu's letter once its popup shows.
            if (i + 1 < way.keys.size()) {
                ASSERT_TRUE(vt::WaitUntil([&] { return ShownOfClass("#32768") != nullptr; })) << way.keys[i];
            }
        }
        HWND dialog = WaitForDialog();
        ASSERT_NE(nullptr, dialog) << "no dialog opened";
        // Wait for its place to settle: a dialog is placed before it shows.
        vt::Settle(dialog);
        RECT rc = {};
        GetWindowRect(dialog, &rc);
        int w = rc.right - rc.left, h = rc.bottom - rc.top;
        // Centred on the frame, within the work area.
        int x = (frame.left + frame.right) / 2 - w / 2, y = (frame.top + frame.bottom) / 2 - h / 2;
        x = std::max((int)work.left, std::min(x, (int)work.right - w));
        y = std::max((int)work.top, std::min(y, (int)work.bottom - h));
        EXPECT_NEAR(x, rc.left, 1) << WindowText(dialog);
        EXPECT_NEAR(y, rc.top, 1) << WindowText(dialog);
        ASSERT_TRUE(vt::PressKeys(dialog, "Esc"));
        EXPECT_TRUE(vt::WaitUntil([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); }));
    }
    Stop();
}

namespace {

// The window of the process with that control id and text (a bar; its floating frame
// carries its title too).
HWND FindBar(DWORD processId, UINT id, const std::string& title)
{
    for (HWND top : vt::ProcessWindows(processId, false))
        for (HWND hwnd : Descendants(top))
            if (static_cast<UINT>(GetDlgCtrlID(hwnd)) == id && WindowText(hwnd) == title)
                return hwnd;
    return nullptr;
}

void MainWindow::EnterDebugModeByKeys(HWND* registers)
{
    ASSERT_TRUE(vt::BringToFront(m_frame));
    ASSERT_TRUE(vt::PressKeys("Ctrl+D"));
    ASSERT_TRUE(vt::WaitUntil([&] {
        *registers = FindBar(Id(), 0xE710, "Register Window");
        return *registers && IsWindowVisible(*registers);
    }, 30000)) << "no debug mode";
    // The window answers while the start goes on, and a first start shows the bars it makes
    // before the debug layout places them: the start has ended once Run is offered.
    auto runOffered = [&] {
        for (const vt::MenuItemSeen& item : vt::ReadMenuBarPopup(m_frame, Id(), 'd'))
            if (item.text == "Run" || item.text == "Run\tF5")
                return !item.grayed;
        return false;
    };
    ASSERT_TRUE(vt::PollUntil(runOffered)) << "the start did not end";
    ASSERT_TRUE(IsWindowVisible(*registers));
    vt::Settle(m_frame);
}

// The point in the middle of a window's caption, on the screen.
POINT CaptionPoint(HWND hwnd)
{
    RECT rc = {};
    GetWindowRect(hwnd, &rc);
    POINT origin = {0, 0};
    ClientToScreen(hwnd, &origin);
    return {(rc.left + rc.right) / 2, (rc.top + origin.y) / 2};
}

// A window's caption as the screen shows it: the row through its middle.
vt::Capture CaptionRow(HWND hwnd)
{
    RECT rc = {};
    GetWindowRect(hwnd, &rc);
    POINT middle = CaptionPoint(hwnd);
    return vt::CaptureScreen({rc.left, middle.y, rc.right, middle.y + 1});
}

// A toolbar docked in the frame dragged by its gripper into the middle of the frame; false
// when it did not float.
bool FloatByItsGripper(HWND frame, HWND bar)
{
    RECT rcBar = {};
    GetClientRect(bar, &rcBar);
    RECT client = {};
    GetClientRect(frame, &client);
    POINT to = {client.right / 2, client.bottom / 2};
    MapWindowPoints(frame, bar, &to, 1);
    vt::Drag(bar, {3, rcBar.bottom / 2}, to, 12);
    return vt::WaitUntil([&] { return GetAncestor(bar, GA_ROOT) != frame; });
}

} // namespace

TEST_F(MainWindow, AFloatedToolbarComesBackAsItWasFloated)
{
    Start();
    HWND bar = FindBar(Id(), IDW_BUILD_TOOLBAR, "Build");
    ASSERT_NE(nullptr, bar);
    ASSERT_EQ(m_frame, GetAncestor(bar, GA_ROOT));
    ASSERT_TRUE(FloatByItsGripper(m_frame, bar)) << "the bar did not float";
    HWND host = GetAncestor(bar, GA_ROOT);
    // Floated in this run: what it must be after the restart too.
    EXPECT_EQ("Build", WindowText(host));
    EXPECT_EQ(m_frame, GetWindow(host, GW_OWNER));
    RECT floated = {};
    GetWindowRect(host, &floated);
    // The frame is active (the drag went through it): the bar's caption says so too.
    vt::Settle(m_frame);
    vt::Capture captionFloated = CaptionRow(host);
    Stop();

    // The Project Workspace's width as a damaged registry leaves it: the bar comes back one
    // that can be seen and taken hold of, not a line.
    bool damaged = false;
    for (int i = 0; i < 64 && !damaged; i++) {
        const std::string section = "BarState\\BarState-Bar" + std::to_string(i);
        DWORD id = 0;
        if (m_copy.ReadProfileInt(section, "BarID", &id) && id == IDW_PROJECT_BAR)
            damaged = m_copy.WriteProfileInt(section, "MRUVertDockCX", static_cast<DWORD>(-5));
    }
    ASSERT_TRUE(damaged) << "no record of the Project Workspace";

    Start();
    HWND workspace = FindBar(Id(), IDW_PROJECT_BAR, "Project Workspace");
    ASSERT_NE(nullptr, workspace);
    RECT rcWorkspace = {};
    GetWindowRect(workspace, &rcWorkspace);
    EXPECT_GE(rcWorkspace.right - rcWorkspace.left, 30) << "the Project Workspace's width";
    bar = FindBar(Id(), IDW_BUILD_TOOLBAR, "Build");
    ASSERT_NE(nullptr, bar);
    host = GetAncestor(bar, GA_ROOT);
    ASSERT_NE(m_frame, host) << "the bar came back docked";
    EXPECT_TRUE(IsWindowVisible(host));
    EXPECT_EQ("Build", WindowText(host));
    EXPECT_EQ(m_frame, GetWindow(host, GW_OWNER));
    RECT restored = {};
    GetWindowRect(host, &restored);
    EXPECT_EQ(floated.left, restored.left);
    EXPECT_EQ(floated.top, restored.top);
    EXPECT_EQ(floated.right - floated.left, restored.right - restored.left);
    EXPECT_EQ(floated.bottom - floated.top, restored.bottom - restored.top);
    // In sight above the frame, also after a click into the frame beside it. The frame's
    // activation brings the bar along and the program's idle step keeps it there; a start as
    // slow as the 32-bit program's under emulation can be looked at between the two.
    // What stands at the bar's caption, when it is not the bar.
    auto atCaption = [&] {
        HWND root = GetAncestor(WindowFromPoint(CaptionPoint(host)), GA_ROOT);
        return root == host ? std::string("the bar")
                            : ClassOf(root) + " \"" + WindowText(root) + "\"" + (root == m_frame ? " (the frame)" : "");
    };
    WaitForInputIdle(m_process->Handle(), 30000);
    vt::WaitUntil([&] { return atCaption() == "the bar"; });
    EXPECT_EQ("the bar", atCaption()) << "behind the frame";
    RECT client = {};
    GetClientRect(m_frame, &client);
    POINT away = {client.right - 40, client.bottom / 2};
    POINT screenAway = away;
    ClientToScreen(m_frame, &screenAway);
    ASSERT_FALSE(PtInRect(&restored, screenAway));
    vt::ClickAt(m_frame, away);
    vt::Settle(m_frame);
    EXPECT_EQ("the bar", atCaption()) << "behind the frame after a click";
    // Drawn as the bar floated in the last run, the frame being active in both.
    vt::Capture captionRestored = CaptionRow(host);
    EXPECT_TRUE(captionFloated.bits == captionRestored.bits) << "the caption looks otherwise";
    Stop();
}

// The Tools toolbar shows only the tools there are (its other buttons hidden): floated, it
// comes back at the size it had, by both roads that make its floating frame again (a new
// start, and debug mode's layout and back), and looks as it did.
TEST_F(MainWindow, AFloatedToolbarOfHiddenButtonsComesBackAtItsSize)
{
    ASSERT_NO_FATAL_FAILURE(BuildSample());
    Start();
    HWND bar = FindBar(Id(), IDW_TOOLS_TOOLBAR, "Tools");
    ASSERT_NE(nullptr, bar);
    ASSERT_TRUE(FloatByItsGripper(m_frame, bar)) << "the bar did not float";
    RECT client = {};
    GetClientRect(m_frame, &client);
    // The pointer away from the bar's buttons while it is looked at.
    const POINT away = {client.right - 40, client.bottom - 40};
    auto look = [&](RECT* place) {
        HWND found = FindBar(Id(), IDW_TOOLS_TOOLBAR, "Tools");
        HWND host = found ? GetAncestor(found, GA_ROOT) : nullptr;
        if (!host || host == m_frame)
            return vt::Capture();
        vt::MoveMouse(m_frame, away);
        vt::Settle(m_frame);
        GetWindowRect(host, place);
        // The bar itself: its floating frame's caption is drawn active or not as the window
        // manager (or its absence) leaves the activation after debug mode.
        return vt::detail::SettledCapture(found);
    };
    RECT floated = {};
    vt::Capture shotFloated = look(&floated);
    ASSERT_FALSE(shotFloated.Empty());
    auto sameAsFloated = [&](const char* road, bool looks) {
        SCOPED_TRACE(road);
        RECT now = {};
        vt::Capture shot = look(&now);
        ASSERT_FALSE(shot.Empty()) << "the bar came back docked";
        // Where it was dropped, too: not at the screen's corner, where the window manager makes
        // the window it takes a new floating frame into.
        EXPECT_EQ(floated.left, now.left);
        EXPECT_EQ(floated.top, now.top);
        EXPECT_EQ(floated.right - floated.left, now.right - now.left);
        EXPECT_EQ(floated.bottom - floated.top, now.bottom - now.top);
        if (looks) {
            EXPECT_EQ(0, vt::detail::PixelsDiffering(shotFloated, shot)) << "the bar looks otherwise: "
                << shotFloated.cx << "x" << shotFloated.cy << " then, " << shot.cx << "x" << shot.cy << " now";
        }
    };

    // A new start.
    Stop();
    Start();
    WaitForInputIdle(m_process->Handle(), 30000);
    sameAsFloated("after a new start", true);

    // Debug mode and back, by the keys.
    HWND registers = nullptr;
    ASSERT_NO_FATAL_FAILURE(EnterDebugModeByKeys(&registers));
    ASSERT_TRUE(vt::BringToFront(m_frame));
    ASSERT_TRUE(vt::PressKeys("Ctrl+Q"));
    ASSERT_TRUE(vt::WaitUntil([&] { return !IsWindowVisible(registers); }, 30000)) << "debug mode stayed";
    // Without a window manager the floating frame shown by the editing layout could end up
    // below the main window and stay out of sight until the next input.
    sameAsFloated("after debug mode", true);

    Stop();
}

namespace {

// A line of text in a capture: the rows it spans and the leftmost and rightmost pixels of its ink.
struct InkLine {
    int top, bottom, left, right;
};

// The lines of ink (pixels of neither background colour) right of `left`, top to bottom.
std::vector<InkLine> InkLines(const vt::Capture& shot, int left, COLORREF background, COLORREF highlight)
{
    std::vector<InkLine> lines;
    bool inLine = false;
    for (int y = 0; y < shot.cy; y++) {
        int first = -1, right = -1, count = 0;
        for (int x = left; x < shot.cx - 2; x++)
            if (!shot.Is(x, y, background) && !shot.Is(x, y, highlight)) {
                if (first < 0)
                    first = x;
                right = x;
                count++;
            }
        // A separator's line runs across the whole popup: no text.
        bool ink = right >= 0 && count < (shot.cx - left) * 3 / 4;
        if (ink && !inLine)
            lines.push_back({y, y, first, right});
        if (ink) {
            lines.back().bottom = y;
            lines.back().left = std::min(lines.back().left, first);
            lines.back().right = std::max(lines.back().right, right);
        }
        inLine = ink;
    }
    return lines;
}

} // namespace

// The sample's board offers "Reset Board" (Ctrl+Shift+R) and "Toggle LED" (none) at the Debug
// popup's end, outside debug mode and in it. They are drawn as the popup's other items: every
// item's text starts at one x, right of the image column, and the board's shortcut ends where
// the popup's first item's does.
TEST_F(MainWindow, TheEmulatorsActionsLineUpWithTheDebugPopupsItems)
{
    ASSERT_NO_FATAL_FAILURE(BuildSample());
    Start();
    auto look = [&](const char* when) {
        SCOPED_TRACE(when);
        // The menu is opened once the program has come to rest and the frame is in front:
        // under load, Wine without a window manager could map the popup before the frame's own
        // raise reached the X server, and the frame covered it though the window order had the
        // popup on top.
        WaitForInputIdle(m_process->Handle(), 30000);
        ASSERT_TRUE(vt::BringToFront(m_frame));
        vt::Settle(m_frame);
        ASSERT_TRUE(vt::PressKeys("Alt+D"));
        HWND popup = nullptr;
        ASSERT_TRUE(vt::WaitUntil([&] { return (popup = ShownOfClass("#32768")) != nullptr; }));
        vt::Capture shot;
        bool rested = vt::WaitUntil([&] {
            vt::Settle(popup);
            vt::Capture again = vt::CaptureWindow(popup);
            // Drawn: mostly the menu's colour (the window shows before its paint reaches the screen).
            bool drawn = !again.Empty() &&
                         again.Count({0, 0, again.cx, again.cy}, GetSysColor(COLOR_MENU)) > again.cx * again.cy / 2;
            bool rest = drawn && again.cx == shot.cx && again.cy == shot.cy && again.bits == shot.bits;
            shot = again;
            return rest;
        });
        if (!rested) {
            // Where the popup stands among the screen's windows.
            std::string order;
            for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT)) {
                if (!IsWindowVisible(h))
                    continue;
                DWORD pid = 0;
                GetWindowThreadProcessId(h, &pid);
                order += ClassOf(h) + (h == popup ? "(popup)" : h == m_frame ? "(frame)" : pid == Id() ? "(program)" : "") +
                         ((GetWindowLongA(h, GWL_EXSTYLE) & WS_EX_TOPMOST) ? "[top] " : " ");
            }
            ADD_FAILURE() << "z-order from the top: " << order << "; foreground " << ClassOf(GetForegroundWindow());
            shot.Save("debug_popup_unsettled.bmp");
            vt::CaptureScreen({0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}).Save("debug_popup_screen.bmp");
        }
        ASSERT_TRUE(rested) << "the Debug popup's paint came to rest";
        // Right of the image column (16 pixels and its margins, x 2 to 21, its box's edge on the
        // selected item) and a gap: text only.
        std::vector<InkLine> lines = InkLines(shot, 22, GetSysColor(COLOR_MENU), GetSysColor(COLOR_HIGHLIGHT));
        // A letter's underline can be a line of its own.
        lines.erase(std::remove_if(lines.begin(), lines.end(), [](const InkLine& l) { return l.bottom - l.top < 3; }),
                    lines.end());
        bool saved = false;
        auto save = [&] {
            if (!saved)
                shot.Save(std::string("debug_popup_") + (when[0] == 'i' ? "debug" : "edit") + ".bmp");
            saved = true;
        };
        if (lines.size() < 3)
            save();
        ASSERT_GE(lines.size(), 3u);
        // Glyphs differ in their left bearing by a pixel or so; an item drawn apart stood some
        // 15 pixels off. The labels' usual start is the one most of them have. The first item is
        // the selected one: its highlight's edge stands left of its text.
        std::map<int, int> starts;
        for (size_t i = 1; i < lines.size(); i++)
            starts[lines[i].left]++;
        const int textX = std::max_element(starts.begin(), starts.end(), [](const auto& a, const auto& b) {
                              return a.second < b.second;
                          })->first;
        for (size_t i = 1; i < lines.size(); i++) {
            EXPECT_NEAR(textX, lines[i].left, 2) << "line " << i << " of " << lines.size() << " (rows " << lines[i].top
                                                 << "-" << lines[i].bottom << ")";
            if (std::abs(textX - lines[i].left) > 2)
                save();
        }
        // The first item's shortcut sets the column's right edge. The board's actions are the
        // last two lines: "Reset Board" with its shortcut is the wider.
        const int column = lines.front().right;
        const InkLine& action = std::max(lines[lines.size() - 2], lines.back(),
                                         [](const InkLine& a, const InkLine& b) { return a.right < b.right; });
        EXPECT_NEAR(column, action.right, 1) << "the action's line ends at " << action.right << ", the column at " << column;
        if (std::abs(column - action.right) > 1)
            save();
        ASSERT_TRUE(vt::PressKeys("Esc"));
        ASSERT_TRUE(vt::PressKeys("Esc"));
    };
    look("outside debug mode");

    HWND registers = nullptr;
    ASSERT_NO_FATAL_FAILURE(EnterDebugModeByKeys(&registers));
    look("in debug mode");
    Stop();
}
