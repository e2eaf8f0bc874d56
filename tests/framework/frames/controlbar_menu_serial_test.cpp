#include "tests/framework/frames/frames_fixture.h"
#include <vector>
#include "tests/harness/menu_step.h"
#include "tests/harness/user_input.h"
#include "framework/controls/toolbars/TWKCustomToolBar.h"
#include "framework/frameworkres.h"

// A popup menu takes the display's input: this file runs alone.
namespace {

// What the context menu showed, read from a timer while it is open.
struct MenuSeen {
    bool bOpen = false;
    CRect rect;
    std::vector<std::string> items;
    static MenuSeen* s_pSeen;
    static HMENU s_hMenu;
};
MenuSeen* MenuSeen::s_pSeen = nullptr;
HMENU MenuSeen::s_hMenu = nullptr;

class CMenuWatchFrame : public vt::CTestMainFrame
{
public:
    CControlBar* m_pBarSeen = nullptr;
protected:
    LRESULT OnBarMenu(WPARAM wParam, LPARAM lParam)
    {
        LRESULT l = TWKMDIFrameWnd::OnBarContextMenu(wParam, lParam);
        m_pBarSeen = reinterpret_cast<CControlBar*>(wParam);
        MenuSeen::s_hMenu = reinterpret_cast<CMenu*>(lParam)->m_hMenu;
        return l;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CMenuWatchFrame, vt::CTestMainFrame)
    ON_MESSAGE(WM_TWK_BARCONTEXTMENU, OnBarMenu)
END_MESSAGE_MAP()

void CALLBACK ReadMenu(HWND, UINT, UINT_PTR idEvent, DWORD)
{
    ::KillTimer(nullptr, idEvent);
    MenuSeen* p = MenuSeen::s_pSeen;
    if (HWND hMenuWnd = vt::ShownMenuWindow()) {
        p->bOpen = true;
        ::GetWindowRect(hMenuWnd, &p->rect);
    }
    HMENU h = MenuSeen::s_hMenu;
    for (int i = 0; h && i < ::GetMenuItemCount(h); i++) {
        char sz[64] = "";
        ::GetMenuStringA(h, i, sz, sizeof sz, MF_BYPOSITION);
        UINT state = ::GetMenuState(h, i, MF_BYPOSITION);
        p->items.push_back(std::string(sz) + ((state & MF_CHECKED) ? " [x]" : "") + ((state & MF_SEPARATOR) ? "-" : ""));
    }
    ::EndMenu();
}

TEST(ControlBarMenu, KeyboardMenuOpensAtAQuarterAndTheFrameAddsFloatInMainWindow)
{
    auto* pFrame = new CMenuWatchFrame;
    ASSERT_TRUE(pFrame->LoadFrame(vt::kTestFrameID));
    pFrame->EnableDocking(CBRS_ALIGN_ANY);
    pFrame->SetWindowPos(nullptr, 0, 0, 800, 600, SWP_NOZORDER | SWP_SHOWWINDOW);
    auto* pBar = new TWKControlBar;
    pBar->m_bAutoDelete = TRUE;
    ASSERT_TRUE(pBar->Create(pFrame, "Output", WS_CHILD | WS_VISIBLE | CBRS_TOP, vt::kIdeExStyle, 0xE704));
    pBar->EnableDocking(CBRS_ALIGN_ANY);
    pFrame->DockControlBarAt(pBar, AFX_IDW_DOCKBAR_BOTTOM, 0, 0, 0.75f, 130);
    pFrame->RecalcLayout();
    pFrame->SetForegroundWindow();

    MenuSeen seen;
    // cppcheck-suppress danglingLifetime ; read by the timer, which ends before the test returns
    MenuSeen::s_pSeen = &seen;
    ::SetTimer(nullptr, 0, 50, &ReadMenu);
    pBar->SendMessage(WM_CONTEXTMENU, (WPARAM)pBar->m_hWnd, MAKELPARAM(-1, -1));
    vt::PumpMessages();
    EXPECT_EQ(pBar, pFrame->m_pBarSeen);
    ASSERT_TRUE(seen.bOpen);
    CRect rectClient;
    pBar->GetClientRect(&rectClient);
    CPoint pt(rectClient.Width() / 4, 10);
    pBar->ClientToScreen(&pt);
    EXPECT_EQ(pt, seen.rect.TopLeft());
    EXPECT_EQ((std::vector<std::string>{ "Allow Docking [x]", "Hide", "-", "Float In Main Window" }), seen.items);

    // Without CBX_CONTEXTMENU no menu, without CBX_MDIFLOAT no extra item.
    pFrame->m_pBarSeen = nullptr;
    pBar->ModifyExBarStyle(CBX_CONTEXTMENU, 0, FALSE);
    pBar->SendMessage(WM_CONTEXTMENU, (WPARAM)pBar->m_hWnd, MAKELPARAM(-1, -1));
    EXPECT_EQ(nullptr, pFrame->m_pBarSeen);
    pFrame->DestroyWindow();
}

} // namespace

namespace {

// A's command shows a bar docked at the right, beside the MDI area (as starting the debugger
// shows its bars).
class CShowBarFrame : public vt::CTestMainFrame
{
public:
    CControlBar* m_pBar = nullptr;
    afx_msg void OnShowBar() { ShowControlBar(m_pBar, TRUE, FALSE); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CShowBarFrame, vt::CTestMainFrame)
    ON_COMMAND(ID_TWK_TEST_A, OnShowBar)
END_MESSAGE_MAP()

} // namespace

// A window near the MDI area's right edge stays within the area when a bar docked beside it
// takes room: the area has no scroll bars to reach a window past its edge.
TEST(MDIArea, WindowsStayWithinTheAreaWhenItNarrows)
{
    auto* pFrame = new CShowBarFrame;
    ASSERT_TRUE(pFrame->LoadFrame(vt::kTestFrameID));
    pFrame->EnableDocking(CBRS_ALIGN_ANY);
    pFrame->SetWindowPos(nullptr, 0, 0, 800, 600, SWP_NOZORDER | SWP_SHOWWINDOW);
    auto* pTools = new TWKCustomToolBar;
    pTools->m_bAutoDelete = TRUE;
    ASSERT_TRUE(pTools->Create(0, pFrame, WS_CHILD | WS_VISIBLE | CBRS_TOP, 0xE800, "Tools"));
    const UINT ids[] = { ID_TWK_TEST_A };
    pTools->SetButtons(ids, 1);
    pFrame->DockControlBar(pTools, AFX_IDW_DOCKBAR_TOP, nullptr);
    auto* pBar = new TWKControlBar;
    pBar->m_bAutoDelete = TRUE;
    ASSERT_TRUE(pBar->Create(pFrame, "Registers", WS_CHILD | CBRS_RIGHT, vt::kIdeExStyle, 0xE710));
    pBar->EnableDocking(CBRS_ALIGN_ANY);
    pFrame->DockControlBarAt(pBar, AFX_IDW_DOCKBAR_RIGHT, 0, 0, 1.0f, 250);
    pFrame->ShowControlBar(pBar, FALSE, FALSE);
    pFrame->m_pBar = pBar;
    pFrame->RecalcLayout();
    HWND hClient = pFrame->m_hWndMDIClient;
    CRect area;
    ::GetClientRect(hClient, &area);
    auto* pChild = new CMDIChildWnd;
    ASSERT_TRUE(pChild->Create(nullptr, "Source", WS_CHILD | WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                               CRect(area.right - 320, 40, area.right - 20, 240), pFrame));
    // One as wide as the whole area, above the small one: it has to be made narrower.
    const CRect bigOwn(0, 0, area.Width(), 30);
    auto* pBig = new CMDIChildWnd;
    ASSERT_TRUE(pBig->Create(nullptr, "Listing", WS_CHILD | WS_OVERLAPPEDWINDOW | WS_VISIBLE, bigOwn, pFrame));
    ::SetWindowPos(pChild->m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ASSERT_TRUE(vt::BringToFront(pFrame->m_hWnd));
    const int cxBefore = area.Width();
    CRect button;
    pTools->GetItemRect(0, &button);
    vt::ClickOnServer(pTools->m_hWnd, button.CenterPoint());
    EXPECT_TRUE(vt::WaitUntil([&] { return pBar->IsWindowVisible() != FALSE; }));
    vt::Settle(pFrame->m_hWnd);
    ::RedrawWindow(pFrame->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    ::GetClientRect(hClient, &area);
    ASSERT_LE(area.Width(), cxBefore - 200) << "the bar took its room";
    CRect child;
    pChild->GetWindowRect(&child);
    ::MapWindowPoints(nullptr, hClient, reinterpret_cast<LPPOINT>(&child), 2);
    EXPECT_LE(child.right, area.right);
    EXPECT_GE(child.left, 0);
    EXPECT_EQ(300, child.Width()) << "it fits: only moved";
    // On screen the window's right edge is inside the area, and the area's background left of it.
    vt::Capture shot = vt::CaptureWindow(hClient);
    ASSERT_FALSE(shot.Empty());
    ASSERT_LE(child.right, shot.cx);
    int y = child.CenterPoint().y;
    EXPECT_FALSE(shot.Is(child.right - 1, y, ::GetSysColor(COLOR_APPWORKSPACE)));
    EXPECT_TRUE(shot.Is(child.left - 1, y, ::GetSysColor(COLOR_APPWORKSPACE)));
    auto place = [&](CWnd* p) {
        CRect rc;
        p->GetWindowRect(&rc);
        ::MapWindowPoints(nullptr, hClient, reinterpret_cast<LPPOINT>(&rc), 2);
        return rc;
    };
    EXPECT_EQ(area.Width(), place(pBig).Width());

    // The user moves the small one meanwhile; when the bar goes, the large one gets its own
    // place back and the small one stays where the user put it.
    const CRect moved = child + CPoint(-30, 15);
    pChild->SetWindowPos(nullptr, moved.left, moved.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    pFrame->ShowControlBar(pBar, FALSE, FALSE);
    vt::Settle(pFrame->m_hWnd);
    ::GetClientRect(hClient, &area);
    ASSERT_GE(area.Width(), cxBefore);
    EXPECT_EQ(bigOwn, place(pBig));
    EXPECT_EQ(moved, place(pChild));
    pFrame->DestroyWindow();
}
