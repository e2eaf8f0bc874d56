// The program on a desktop as a user has it (a window manager, other programs' windows): the
// print preview ended every way a user ends it gives the mouse and keys back to the source
// view, and the file tree's label tip goes when the program is left and passes a hand's click
// on to its row.
#include <gtest/gtest.h>
#include <windows.h>
#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include "afx/afxres.h"
#include "resources/ideres.h"
#include "tests/harness/harness.h"
#include "tests/harness/ide/build_page.h"
#include "tests/harness/ide/ide_process.h"
#include "tests/harness/user_input.h"

namespace {

using vt::WaitUntil;
using vt::detail::Descendants;

const RECT kFramePlace = {40, 40, 1000, 760};
// The preview's window, a child of the document's frame.
const int kPreviewId = AFX_IDW_PANE_FIRST + 0xFF;

class Desktop : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
        m_copy.WriteFramePlace(kFramePlace);
        ASSERT_NO_FATAL_FAILURE(vt::StartIde(m_copy, &m_process, &m_frame));
        vt::Settle(m_frame);
        m_status = GetDlgItem(m_frame, 0xE801);
        ASSERT_NE(nullptr, m_status);
        for (HWND hwnd : Descendants(m_frame))
            if (GetDlgCtrlID(hwnd) == 0xE802 && GetDlgCtrlID(GetParent(hwnd)) == 0xE900 && IsWindowVisible(hwnd))
                m_tree = hwnd;
        ASSERT_NE(nullptr, m_tree) << "the project's file tree";
    }
    void TearDown() override
    {
        if (m_process)
            m_process->CloseWithoutSaving();
    }
    std::string CaretPane() const { return vt::StatusPaneText(m_process->Handle(), m_status, 3); }
    int CaretLine() const
    {
        std::string s = CaretPane();
        return s.rfind("Ln ", 0) == 0 ? atoi(s.c_str() + 3) : 0;
    }
    HWND Focus() const
    {
        GUITHREADINFO info = {sizeof info};
        return GetGUIThreadInfo(GetWindowThreadProcessId(m_frame, nullptr), &info) ? info.hwndFocus : nullptr;
    }
    // main.asm opened from the file tree (its row found by typing its name, then a
    // double-click on it); its view has the focus. The pointer stays on the row.
    void OpenMain(POINT* rowOut = nullptr)
    {
        RECT rc;
        ASSERT_TRUE(GetClientRect(m_tree, &rc));
        const COLORREF selection = GetSysColor(COLOR_HIGHLIGHT);
        POINT row = {};
        ASSERT_TRUE(WaitUntil([&] {
            vt::ClickAt(m_tree, POINT{rc.right / 2, rc.bottom - 2});
            vt::TypeText("main.asm");
            return WaitUntil([&] { return vt::ShowsColor(m_tree, selection, &row); }, 3000);
        }, 30000)) << "main.asm's row selected";
        // (Once more when the first double-click came before the tree was ready for it.)
        ASSERT_TRUE(WaitUntil([&] {
            vt::DoubleClickAt(m_tree, POINT{row.x + 4, row.y});
            return WaitUntil([&] { return vt::FindDocumentFrame(m_frame, "main.asm") != nullptr; }, 10000);
        }, 30000)) << Shown();
        m_child = vt::FindDocumentFrame(m_frame, "main.asm");
        m_view = GetWindow(m_child, GW_CHILD);
        ASSERT_NE(nullptr, m_view);
        ASSERT_TRUE(WaitUntil([&] { return Focus() == m_view && CaretLine() == 1; })) << CaretPane();
        if (rowOut)
            *rowOut = row;
    }
    // The label tip over the tree's point `row`; null when none shows there.
    HWND ShownTip(POINT row) const
    {
        ClientToScreen(m_tree, &row);
        for (HWND hwnd : vt::ProcessWindows(m_process->Id())) {
            RECT rcTip;
            GetWindowRect(hwnd, &rcTip);
            LONG style = GetWindowLongA(hwnd, GWL_STYLE);
            if ((style & WS_POPUP) && (style & WS_CAPTION) == WS_BORDER && PtInRect(&rcTip, row))
                return hwnd;
        }
        return nullptr;
    }
    // How far right the label of the tree's row at `row` reaches: the path runs to the tree's
    // edge, the name not.
    int LabelReach(POINT row) const
    {
        vt::Capture c = vt::CaptureWindow(m_tree);
        const DWORD window = vt::Capture::Of(GetSysColor(COLOR_WINDOW));
        int reach = 0;
        for (int y = std::max(0, int(row.y) - 3); y <= std::min(c.cy - 1, int(row.y) + 3); y++)
            for (int x = row.x; x < c.cx; x++)
                if (c.At(x, y) != window)
                    reach = std::max(reach, x);
        return reach;
    }
    std::string Shown() const
    {
        std::string s;
        for (HWND hwnd : vt::ProcessWindows(m_process->Id())) {
            char cls[64] = "";
            GetClassNameA(hwnd, cls, sizeof cls);
            s += std::string(" [") + cls + " '" + vt::detail::WindowText(hwnd) + "'" + (IsWindowEnabled(hwnd) ? "" : " disabled") + "]";
        }
        return s;
    }
    HWND Preview() const
    {
        for (HWND hwnd : Descendants(m_child))
            if (GetDlgCtrlID(hwnd) == kPreviewId)
                return hwnd;
        return nullptr;
    }
    // A screen point of the child's caption button that answers `hit` (HTMAXBUTTON...).
    bool CaptionButton(HWND wnd, LRESULT hit, POINT* at) const
    {
        RECT rc, found = {};
        GetWindowRect(wnd, &rc);
        for (int y = rc.top; y < rc.top + 40 && y < rc.bottom; y += 2)
            for (int x = rc.right - 1; x > rc.right - 120 && x >= rc.left; x -= 2)
                if (SendMessageA(wnd, WM_NCHITTEST, 0, MAKELPARAM(x, y)) == hit) {
                    RECT one = {x, y, x + 1, y + 1};
                    UnionRect(&found, &found, &one);
                }
        *at = POINT{(found.left + found.right) / 2, (found.top + found.bottom) / 2};
        return !IsRectEmpty(&found);
    }
    // The view takes the mouse and the keys: Ctrl+Home, a click some rows down moves the
    // caret there, and Down one line further.
    void ExpectInputInTheView(const char* way)
    {
        SCOPED_TRACE(way);
        ASSERT_TRUE(vt::BringToFront(m_frame));
        RECT rc;
        ASSERT_TRUE(GetClientRect(m_view, &rc));
        vt::ClickAt(m_view, POINT{rc.right / 2, rc.bottom / 2});
        EXPECT_TRUE(WaitUntil([&] { return CaretLine() > 1; }, 20000)) << "a click in the view: " << CaretPane();
        vt::PressKeys(m_frame, "Ctrl+Home");
        EXPECT_TRUE(WaitUntil([&] { return CaretLine() == 1; }, 20000)) << "Ctrl+Home: " << CaretPane();
        vt::PressKeys(m_frame, "Down");
        EXPECT_TRUE(WaitUntil([&] { return CaretLine() == 2; }, 20000)) << "Down: " << CaretPane();
    }

    vt::ProgramCopy m_copy;
    std::unique_ptr<vt::IdeProcess> m_process;
    HWND m_frame = nullptr, m_status = nullptr, m_tree = nullptr, m_child = nullptr, m_view = nullptr;
};

} // namespace

TEST_F(Desktop, PrintPreviewEndedAnyWayGivesTheInputBack)
{
    OpenMain();
    enum Way { CloseButton, Escape, Maximize, Restore, CloseDocument };
    const struct {
        Way way;
        const char* name;
    } ways[] = {
        {CloseButton, "its Close button"},
        {Escape, "Escape"},
        {Maximize, "the child maximised, then Escape"},
        {Restore, "the child restored (Window > Cascade), then Escape"},
        {CloseDocument, "the document closed"},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.name);
        ASSERT_TRUE(vt::BringToFront(m_frame));
        // The preview from the toolbar's button (File toolbar), over the child's whole client.
        vt::ClickAt(m_view, POINT{5, 5});
        vt::Settle(m_frame);
        vt::PressKeys(m_frame, "Alt+F");
        ASSERT_TRUE(WaitUntil([&] {
            for (HWND hwnd : vt::ProcessWindows(m_process->Id())) {
                char cls[16] = "";
                GetClassNameA(hwnd, cls, sizeof cls);
                if (std::string(cls) == "#32768")
                    return true;
            }
            return false;
        }, 30000)) << "the File menu";
        vt::PressKeys(m_frame, "V");   // Print Pre&view
        ASSERT_TRUE(WaitUntil([&] { return Preview() != nullptr && IsWindowVisible(Preview()); }, 30000))
            << "no preview";
        HWND preview = Preview();
        vt::Settle(m_frame);
        POINT at = {};
        switch (w.way) {
        case CloseButton:
            ASSERT_TRUE(vt::ClickControl(preview, AFX_ID_PREVIEW_CLOSE));
            break;
        case Escape:
            vt::PressKeys(m_frame, "Escape");
            break;
        case Maximize:
            ASSERT_FALSE(IsZoomed(m_child));
            ASSERT_TRUE(CaptionButton(m_child, HTMAXBUTTON, &at)) << "the child's Maximize button";
            ScreenToClient(m_child, &at);
            vt::ClickAt(m_child, at);
            ASSERT_TRUE(WaitUntil([&] { return IsZoomed(m_child) != FALSE; }));
            break;
        case Restore:
            ASSERT_TRUE(IsZoomed(m_child));
            // Window > Cascade takes the child out of its maximised state.
            vt::PressKeys(m_frame, "Alt+W");
            vt::Settle(m_frame);
            vt::PressKeys(m_frame, "C");
            ASSERT_TRUE(WaitUntil([&] { return !IsZoomed(m_child); }));
            break;
        case CloseDocument:
            vt::PressKeys(m_frame, "Ctrl+F4");
            ASSERT_TRUE(WaitUntil([&] { return !IsWindow(m_child); }));
            // Open again by its path in the Open dialog.
            ASSERT_TRUE(vt::BringToFront(m_frame));
            vt::PressKeys(m_frame, "Ctrl+O");
            ASSERT_TRUE(WaitUntil([&] {
                for (HWND hwnd : vt::ProcessWindows(m_process->Id())) {
                    char cls[16] = "";
                    GetClassNameA(hwnd, cls, sizeof cls);
                    if (std::string(cls) == "#32770" && GetForegroundWindow() == hwnd)
                        return true;
                }
                return false;
            }, 20000)) << "the Open dialog" << Shown();
            vt::TypeText(m_copy.Folder() + "sample\\main.asm\n");
            ASSERT_TRUE(WaitUntil([&] { return vt::FindDocumentFrame(m_frame, "main.asm") != nullptr; }, 20000))
                << Shown();
            m_child = vt::FindDocumentFrame(m_frame, "main.asm");
            m_view = GetWindow(m_child, GW_CHILD);
            break;
        }
        if (w.way == Maximize || w.way == Restore) {
            // The preview keeps on in its window's new size, until it is ended.
            vt::Settle(m_frame);
            ASSERT_TRUE(Preview() != nullptr && IsWindowVisible(Preview())) << "the preview ended";
            ASSERT_TRUE(vt::BringToFront(m_frame));
            vt::PressKeys(m_frame, "Escape");
        }
        EXPECT_TRUE(WaitUntil([&] { return Preview() == nullptr; }, 20000)) << "a preview window left behind";
        ExpectInputInTheView(w.name);
    }
}

// The long label (the file's path, shown while the pointer rests on a file's row) and the tip
// that shows it in full where it is cut off go once the pointer leaves the tree: for another
// window of the program, or for another program's window that comes forward.
TEST_F(Desktop, FileTreeLongLabelAndTipGoWhenThePointerLeaves)
{
    POINT row = {};
    OpenMain(&row);
    RECT rc;
    ASSERT_TRUE(GetClientRect(m_tree, &rc));
    auto shownTip = [&] { return ShownTip(row); };
    auto labelReach = [&] { return LabelReach(row); };
    // The name's reach, the pointer on the row's indent, off its label (the tree itself gives the
    // name back). The long label the double-click's hover raised runs to the tree's edge: on a
    // loaded machine it could still be showing when the move was made, and the name's reach
    // then taken was the path's.
    ASSERT_TRUE(WaitUntil([&] {
        vt::MoveMouse(m_tree, POINT{2, row.y});
        return WaitUntil([&] { return labelReach() < rc.right - 30; }, 2000);
    }, 20000)) << "the row's name back: reach " << labelReach() << " in " << rc.right;
    const int nameReach = labelReach();
    auto longLabel = [&] { return labelReach() > nameReach + 20; };
    auto hoverRow = [&] {
        ASSERT_TRUE(vt::BringToFront(m_frame));
        ASSERT_TRUE(WaitUntil([&] {
            // Never ending where the double-click was: under emulation the two moves can reach
            // the tree as one, the last, and the label stays held back where the pointer rested.
            vt::MoveMouse(m_tree, POINT{row.x + 8, row.y});
            vt::MoveMouse(m_tree, POINT{row.x + 6, row.y});
            return WaitUntil([&] { return longLabel(); }, 2000);
        }, 20000)) << "the row's long label: reach " << labelReach() << ", the name's " << nameReach;
    };
    // Into the program's own editor.
    hoverRow();
    RECT view;
    GetClientRect(m_view, &view);
    vt::MoveMouse(m_view, POINT{view.right / 2, view.bottom / 2});
    EXPECT_TRUE(WaitUntil([&] { return !longLabel(); }, 10000)) << "the long label stayed";
    // Another program's window comes forward; the pointer stays. Twice: the deactivation
    // reaches the tree now and then by other roads.
    HWND other = CreateWindowExA(0, "STATIC", "another program", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 600, 500, 300,
                                 200, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(nullptr, other);
    for (int round = 0; round < 2; round++) {
        SCOPED_TRACE(round);
        hoverRow();
        EXPECT_TRUE(WaitUntil([&] { return shownTip() != nullptr; }, 5000)) << "the cut-off label's tip";
        EXPECT_TRUE(vt::BringToFront(other));
        EXPECT_TRUE(WaitUntil([&] { return shownTip() == nullptr && !longLabel(); }, 10000))
            << "the tip or the long label stayed over the tree";
    }
    DestroyWindow(other);
}

// A hand's double-click on a file's row while the tip with its cut-off path covers the row opens
// the file, as one on the row itself does: the X server gives the click to the tip's own window.
// The file was opened and closed before: the tree has not the focus, so the tip holds no capture
// that would take the click to the tree anyway. Once the file is open, the row's long label and
// its tip go, though the pointer rests there.
TEST_F(Desktop, ADoubleClickOnTheFileTreesTipOpensTheFile)
{
    POINT row = {};
    ASSERT_NO_FATAL_FAILURE(OpenMain(&row));
    vt::PressKeys(m_frame, "Ctrl+F4");
    ASSERT_TRUE(WaitUntil([&] { return vt::FindDocumentFrame(m_frame, "main.asm") == nullptr; }, 20000)) << Shown();
    ASSERT_NE(m_tree, Focus());
    const POINT onLabel = {row.x + 4, row.y};
    ASSERT_TRUE(WaitUntil([&] {
        vt::MoveMouse(m_tree, POINT{onLabel.x + 2, onLabel.y});
        vt::MoveMouse(m_tree, onLabel);
        return WaitUntil([&] { return ShownTip(onLabel) != nullptr; }, 2000);
    }, 20000)) << "the tip over main.asm's row";
    vt::DoubleClickOnServer(m_tree, onLabel);
    ASSERT_TRUE(WaitUntil([&] { return vt::FindDocumentFrame(m_frame, "main.asm") != nullptr; }, 20000)) << Shown();
    // The file is open, the pointer rests on the row: neither the tip nor the row's long label
    // (the path cut at the tree's edge) stays, nor comes back with the click's late moves.
    RECT rc;
    ASSERT_TRUE(GetClientRect(m_tree, &rc));
    auto gone = [&] { return ShownTip(onLabel) == nullptr && LabelReach(row) < rc.right - 30; };
    EXPECT_TRUE(WaitUntil(gone, 10000)) << "the label stayed after the file opened: reach " << LabelReach(row)
                                        << " in " << rc.right << (ShownTip(onLabel) ? ", its tip shown" : "");
    vt::Settle(m_frame);
    EXPECT_FALSE(WaitUntil([&] { return !gone(); }, 1500))
        << "the label came back: reach " << LabelReach(row) << (ShownTip(onLabel) ? ", its tip shown" : "");
}

// The Project Workspace bar dragged off its dock and dropped floating in the middle of the
// frame: once the program has taken the drop, the screen shows the new layout painted (the
// bar's frame with its caption, the place the bar left) as a fresh paint shows it. The time
// from the drop to the last change in those places is written out.
TEST_F(Desktop, ABarDroppedFloatingIsPaintedAtOnce)
{
    HWND bar = nullptr;
    for (HWND hwnd : Descendants(m_frame))
        if (static_cast<UINT>(GetDlgCtrlID(hwnd)) == IDW_PROJECT_BAR && vt::detail::WindowText(hwnd) == "Project Workspace")
            bar = hwnd;
    ASSERT_NE(nullptr, bar);
    // The bar's own strip above its pages: a press there drags the bar.
    RECT rcBar;
    GetClientRect(bar, &rcBar);
    POINT grip = {rcBar.right / 3, 3};
    ASSERT_EQ(bar, RealChildWindowFromPoint(bar, grip)) << "no strip of the bar's own at the top";
    ASSERT_TRUE(vt::BringToFront(m_frame));
    vt::Settle(m_frame);
    RECT client;
    GetClientRect(m_frame, &client);
    POINT to = {client.right / 2, client.bottom / 2};
    MapWindowPoints(m_frame, bar, &to, 1);
    // The places watched: the one the bar leaves and the one it is dropped at.
    RECT left, dropped;
    GetWindowRect(bar, &left);
    POINT dropAt = to;
    ClientToScreen(bar, &dropAt);
    dropped = {dropAt.x - 150, dropAt.y - 60, dropAt.x + 150, dropAt.y + 60};
    auto look = [&] { return std::make_pair(vt::CaptureScreen(left), vt::CaptureScreen(dropped)); };
    auto differ = [](const std::pair<vt::Capture, vt::Capture>& a, const std::pair<vt::Capture, vt::Capture>& b) {
        return a.first.bits != b.first.bits || a.second.bits != b.second.bits;
    };
    auto last = look();
    vt::Drag(bar, grip, to, 12);
    const DWORD drop = GetTickCount();
    DWORD lastChange = 0;
    std::string steps;   // ms after the drop and the places that changed
    for (DWORD still = drop; GetTickCount() - still < 2000 && GetTickCount() - drop < 20000;) {
        auto now = look();
        if (differ(last, now)) {
            lastChange = GetTickCount() - drop;
            steps += std::to_string(lastChange) + (last.first.bits != now.first.bits ? " left" : "")
                     + (last.second.bits != now.second.bits ? " dropped" : "") + "; ";
            still = GetTickCount();
            last = now;
        }
    }
    printf("the drop's last repaint: %lu ms after it (changes: %s)\n", lastChange, steps.c_str());
    ASSERT_TRUE(WaitUntil([&] { return GetAncestor(bar, GA_ROOT) != m_frame; })) << "the bar did not float";
    HWND host = GetAncestor(bar, GA_ROOT);
    vt::Settle(m_frame);
    EXPECT_FALSE(differ(last, look())) << "the screen changed once the program had taken the drop";
    // What shows is what a fresh paint shows.
    RECT watched;
    GetWindowRect(m_frame, &watched);
    vt::Capture seen = vt::CaptureScreen(watched);
    for (HWND hwnd : {m_frame, host})
        RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    vt::Settle(m_frame);
    vt::Capture fresh = vt::CaptureScreen(watched);
    // (A pixel or two of the toolbars' edges a fresh paint draws otherwise are no place left
    // unpainted.)
    int changed = 0;
    for (size_t i = 0; i < seen.bits.size() && i < fresh.bits.size(); i++)
        changed += seen.bits[i] != fresh.bits[i];
    EXPECT_LT(changed, 40) << "pixels a fresh paint changes";
    if (changed >= 40) {
        seen.Save("bar_dropped_seen.bmp");
        fresh.Save("bar_dropped_fresh.bmp");
    }
}

// The frame made narrow by a hand (330 px: the bars beside the MDI area leave it less than a
// window can be sized to): the source window that filled the area fits in it whole, its
// scroll bar on the screen. Started again in that frame and then widened, the window the
// program opened in the narrow area takes a window's usual share of the wide one.
TEST_F(Desktop, ASourceWindowFitsANarrowFrameAndGrowsWithItAfterARestart)
{
    ASSERT_NO_FATAL_FAILURE(OpenMain());
    const auto area = [this] {
        RECT rc = {};
        GetClientRect(FindWindowExA(m_frame, nullptr, "MDIClient", nullptr), &rc);
        return rc;
    };
    const auto child = [this] {
        RECT rc = {};
        HWND wnd = vt::FindDocumentFrame(m_frame, "main.asm");
        GetWindowRect(wnd, &rc);
        MapWindowPoints(nullptr, GetParent(wnd), reinterpret_cast<POINT*>(&rc), 2);
        return rc;
    };
    const auto frameWidth = [this] {
        RECT rc = {};
        GetWindowRect(m_frame, &rc);
        return rc.right - rc.left;
    };
    const auto within = [&] {
        RECT a = area(), c = child();
        return c.left >= 0 && c.top >= 0 && c.right <= a.right && c.bottom <= a.bottom;
    };
    // The right edge dragged in, as a hand does through the window manager.
    const auto resize = [&](int dx) {
        RECT rc;
        GetClientRect(m_frame, &rc);
        ASSERT_TRUE(vt::ResizeOnServer(m_frame, POINT{rc.right - 20, rc.bottom / 2}, dx, 0));
    };
    ASSERT_GT(child().right - child().left, 330) << "the window fills the wide area";
    ASSERT_NO_FATAL_FAILURE(resize(330 - frameWidth()));
    ASSERT_TRUE(WaitUntil([&] { return frameWidth() <= 340; })) << frameWidth();
    ASSERT_TRUE(WaitUntil([&] { return area().right < GetSystemMetrics(SM_CXMINTRACK); }))
        << "an area narrower than a window's least size: " << area().right;
    EXPECT_TRUE(WaitUntil(within)) << child().right << " past " << area().right;
    // The view's scroll bar shows in the area: its up arrow's ink (the theme smooths it in
    // greys) is drawn there.
    {
        HWND client = FindWindowExA(m_frame, nullptr, "MDIClient", nullptr);
        RECT view;
        GetClientRect(m_view, &view);
        MapWindowPoints(m_view, client, reinterpret_cast<POINT*>(&view), 2);
        const RECT arrow = {view.right, view.top, view.right + GetSystemMetrics(SM_CXVSCROLL),
                            view.top + GetSystemMetrics(SM_CYVSCROLL)};
        vt::Capture shot;
        EXPECT_TRUE(WaitUntil([&] {
            ::RedrawWindow(client, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
            shot = vt::CaptureWindow(client);
            if (shot.Empty() || arrow.right > shot.cx || arrow.bottom > shot.cy)
                return false;
            int ink = 0;
            for (int y = arrow.top; y < arrow.bottom; y++)
                for (int x = arrow.left; x < arrow.right; x++)
                    ink += (shot.At(x, y) & 0xFF) < 0x80;
            return ink > 0;
        })) << "the scroll bar's right edge at " << arrow.right << ", the area's at " << shot.cx;
    }

    // The project keeps main.asm open: the next start opens it in the narrow frame.
    {
        vt::RemoteAnswerer answer(m_process->Id(), IDYES);
        m_process->Close();
    }
    ASSERT_NO_FATAL_FAILURE(vt::StartIde(m_copy, &m_process, &m_frame));
    ASSERT_TRUE(WaitUntil([&] { return vt::FindDocumentFrame(m_frame, "main.asm") != nullptr; }, 30000));
    ASSERT_LE(frameWidth(), 340);
    EXPECT_TRUE(WaitUntil([&] { return within() && child().right == area().right; }))
        << "the window's right edge at " << child().right << ", the area's at " << area().right;
    ASSERT_NO_FATAL_FAILURE(resize(600));
    ASSERT_TRUE(WaitUntil([&] { return frameWidth() >= 900; })) << frameWidth();
    EXPECT_TRUE(WaitUntil([&] {
        RECT a = area(), c = child();
        return within() && c.right - c.left >= a.right / 2 && c.bottom - c.top >= a.bottom / 2;
    })) << "the window " << child().right - child().left << "x" << child().bottom - child().top << " in the area "
        << area().right << "x" << area().bottom;
}
