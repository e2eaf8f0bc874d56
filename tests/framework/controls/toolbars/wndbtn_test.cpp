// Window and combo buttons on a toolbar whose map holds the IDE's Find
// entry: creation notice, placing and centring, vertical docking, hiding,
// disabling, Return, right-edge sizing, drop-down lists and customisation.
#include "tests/framework/controls/toolbars/toolbar_fixture.h"
#include "framework/controls/toolbars/TWKWndBtn.h"

using namespace vt;

namespace {

// Each command id pairs with a control id: the bar finds the button by the command, and the
// control id becomes the created window's dialog id and the low word of every notice.
const UINT kFindCmd = 57636;
const UINT kFindCtrl = 61847;
const UINT kListCmd = 57637;
const UINT kListCtrl = 61848;

// The all-null row ends the map. The Find entry's size field packs 150 in its low word and 70 in
// its high word; the tests expect 150 as the starting width and 70 as the narrowest width the user
// can drag to or load.
const TWKBtnMapEntry kMap[] = {
    { BUTTON_CLASS(TWKComboBtn), kFindCmd, TWK_TBBS_NOAUTODISABLE | TWK_TBBS_VCENTER,
      { kFindCtrl, CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL, 150 + 70 * 65536, 150 } },
    { BUTTON_CLASS(TWKComboBtn), kListCmd, 0, { kListCtrl, CBS_DROPDOWNLIST | WS_VSCROLL, 100, 120 } },
    { nullptr, 0, 0, {} },
};

// Dispatches the queue the way the application's loop does: the windows'
// pre-translation first.
void PumpTranslated()
{
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // A message handled in pre-translation is dropped here and never reaches TranslateMessage
        // or a window procedure; the Return test depends on this.
        if (CWnd::WalkPreTranslateTree(nullptr, &msg))
            continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

// The bar holds three buttons with the Find combo at index 1, which is what Combo() returns by
// default.
struct WndBtnTest : ::testing::Test {
    ToolBarFrame frame{ TRUE };
    TWKCustomToolBar* pBar = nullptr;
    // The sink records each WM_TWKTOOLBARWNDNOTIFY as a (wParam, lParam) pair in seen.
    CMessageSink sink{ WM_TWKTOOLBARWNDNOTIFY };

    void SetUp() override
    {
        ASSERT_TRUE(frame.p);
        ASSERT_TRUE(sink.CreateTop());
        // The map is set before the bar is made and before SetButtons places the Find id, so that
        // id is found in the map.
        frame.pMgr->SetButtonMap(kMap);
        pBar = frame.NewBar(0xE800);
        ASSERT_TRUE(pBar);
        // The owner is set before the buttons, so the combo's creation notice reaches the sink;
        // the first test expects exactly one.
        pBar->SetOwner(&sink);
        const UINT ids[] = { ID_TWK_TEST_A, kFindCmd, ID_TWK_TEST_B };
        pBar->SetButtons(ids, 3);
        frame.p->RecalcLayout();
    }
    void TearDown() override
    {
        if (sink.m_hWnd)
            sink.DestroyWindow();
    }
    // dynamic_cast returns null when the button at i is not a combo.
    TWKComboBtn* Combo(int i = 1) { return dynamic_cast<TWKComboBtn*>(static_cast<TWKWndBtn*>(pBar->GetButton(i))); }
    // Converts to the bar's client coordinates so the result compares directly with the button's
    // m_x and m_y.
    CRect WndRectInBar(CWnd* pWnd)
    {
        CRect rect;
        pWnd->GetWindowRect(&rect);
        pBar->ScreenToClient(&rect);
        return rect;
    }
    // The layout is recalculated after docking so that the button sizes and the window's
    // visibility match the new orientation before the checks.
    void DockAt(UINT nDockBar)
    {
        frame.p->DockControlBar(pBar, nDockBar, nullptr);
        frame.p->RecalcLayout();
    }
};

TEST_F(WndBtnTest, CreatedNoticeAndTheComboInTheButtonsPlace)
{
    TWKComboBtn* pCombo = Combo();
    ASSERT_TRUE(pCombo);
    EXPECT_EQ(TWK_BTN_COMBO, pCombo->m_nType);
    ASSERT_EQ(1u, sink.seen.size());
    // The low word is the control id and the high word is the kind of notice; lParam carries the
    // combo's handle.
    EXPECT_EQ(MAKEWPARAM(kFindCtrl, TWK_WNDNOTIFY_CREATED), sink.seen[0].first);
    EXPECT_EQ((LPARAM)pCombo->m_hWnd, sink.seen[0].second);
    // The handle map gives the combo object for its window.
    EXPECT_EQ(static_cast<CWnd*>(pCombo), CWnd::FromHandle(pCombo->m_hWnd));

    EXPECT_TRUE(pCombo->IsWindowVisible());
    EXPECT_EQ(pBar->m_hWnd, ::GetParent(pCombo->m_hWnd));
    EXPECT_EQ((int)kFindCtrl, pCombo->GetDlgCtrlID());
    EXPECT_EQ(150, pCombo->m_cx);
    EXPECT_EQ(pBar->GetButtonHeight(), pCombo->m_cy);
    CRect rect = WndRectInBar(pCombo);
    // Centred by its closed height, whatever the platform makes that.
    EXPECT_EQ(rect.Height(), pCombo->m_nWndHeight);
    EXPECT_LT(rect.Height(), 150);
    // The window is centred in the button's height. For example, a 22-pixel button with a 19-pixel
    // closed combo gives an offset of (22 - 19) / 2 = 1, so an odd difference puts the extra pixel
    // below the window.
    EXPECT_EQ(CRect(pCombo->m_x, pCombo->m_y + (pCombo->m_cy - rect.Height()) / 2, pCombo->m_x + 150,
                    pCombo->m_y + (pCombo->m_cy - rect.Height()) / 2 + rect.Height()),
              rect);
    // The buttons after it follow its width.
    EXPECT_EQ(pCombo->m_x + 150, pBar->GetButton(2)->m_x);
    // The edit is the button's, with the small font.
    ASSERT_TRUE(pCombo->m_edit.m_hWnd);
    EXPECT_EQ(static_cast<TWKWndBtn*>(pCombo), pCombo->m_edit.m_pBtn);
    EXPECT_EQ((LRESULT)pCombo->m_font.m_hObject, pCombo->SendMessage(WM_GETFONT));
    // No tool tip: the window has its own.
    EXPECT_EQ(-1, pCombo->TWKWndBtn::OnToolHitTest(CPoint(0, 0), nullptr));
}

TEST_F(WndBtnTest, VerticalShowsTheImageButtonAndHorizontalTheLastWidth)
{
    TWKComboBtn* pCombo = Combo();
    // The width is two bytes, low byte first, the same form that GetBtnInfo returns.
    const BYTE width120[2] = { 120, 0 };
    pCombo->SetBtnInfo(2, width120);
    EXPECT_EQ(120, pCombo->m_cx);

    // Once vertical, the window is hidden and the button shrinks to the bar's plain width, so the
    // hit test now returns the command id and the button gets a tool tip.
    DockAt(AFX_IDW_DOCKBAR_LEFT);
    EXPECT_FALSE(pCombo->IsWindowVisible());
    EXPECT_FALSE(pCombo->m_bShown);
    EXPECT_EQ(pBar->GetButtonWidth(), pCombo->m_cx);
    EXPECT_EQ((INT_PTR)kFindCmd, pCombo->TWKWndBtn::OnToolHitTest(CPoint(0, 0), nullptr));

    // Turning back horizontal restores 120, the width set before, not the map's 150.
    DockAt(AFX_IDW_DOCKBAR_TOP);
    EXPECT_TRUE(pCombo->IsWindowVisible());
    EXPECT_EQ(120, pCombo->m_cx);
    EXPECT_EQ(120, WndRectInBar(pCombo).Width());

    // Hidden while vertical, it stays hidden when the bar turns.
    DockAt(AFX_IDW_DOCKBAR_LEFT);
    pBar->HideButton(1, TRUE);
    DockAt(AFX_IDW_DOCKBAR_TOP);
    EXPECT_TRUE(pCombo->m_bShown);
    EXPECT_FALSE(pCombo->IsWindowVisible());
    // Unhiding while horizontal shows the window again.
    pBar->HideButton(1, FALSE);
    EXPECT_TRUE(pCombo->IsWindowVisible());
}

TEST_F(WndBtnTest, DisabledButtonDisablesTheCombo)
{
    TWKComboBtn* pCombo = Combo();
    pBar->SetButtonStyle(1, pBar->GetButtonStyle(1) | TBBS_DISABLED);
    EXPECT_FALSE(pCombo->IsWindowEnabled());
    pBar->SetButtonStyle(1, pBar->GetButtonStyle(1) & ~TBBS_DISABLED);
    EXPECT_TRUE(pCombo->IsWindowEnabled());
}

// The bar's idle update (the frame has no handler for the boxes' ids nor their commands):
// each box follows its button, so the one that is never disabled for want of a handler
// stays usable and the other goes grey with its button.
TEST_F(WndBtnTest, IdleUpdateLeavesEachComboWithItsButton)
{
    const UINT ids[] = { kFindCmd, kListCmd };
    pBar->SetButtons(ids, 2);
    // TRUE asks for buttons without a handler to be disabled, which is what greys the list box.
    pBar->OnUpdateCmdUI(frame.p, TRUE);
    EXPECT_TRUE(Combo(0)->IsWindowEnabled());
    EXPECT_FALSE(pBar->GetButtonStyle(0) & TBBS_DISABLED);
    EXPECT_FALSE(Combo(1)->IsWindowEnabled());
    EXPECT_TRUE(pBar->GetButtonStyle(1) & TBBS_DISABLED);
}

// g_pfnEdit holds the edit's own procedure, which is restored after the test; g_nEditKeys counts
// the Return messages that reach the edit.
WNDPROC g_pfnEdit = nullptr;
int g_nEditKeys = 0;
LRESULT CALLBACK CountingEditProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Both the key-down and the character count, so a Return that TranslateMessage turned into
    // WM_CHAR would be caught too.
    if ((msg == WM_KEYDOWN || msg == WM_CHAR) && wParam == VK_RETURN)
        g_nEditKeys++;
    return ::CallWindowProcA(g_pfnEdit, hWnd, msg, wParam, lParam);
}

TEST_F(WndBtnTest, ReturnReachesTheOwnerAndNeverTheEdit)
{
    TWKComboBtn* pCombo = Combo();
    HWND hEdit = pCombo->m_edit.m_hWnd;
    ASSERT_TRUE(hEdit);
    g_nEditKeys = 0;
    g_pfnEdit = (WNDPROC)::SetWindowLongPtrA(hEdit, GWLP_WNDPROC, (LONG_PTR)CountingEditProc);
    sink.seen.clear();
    ::PostMessageA(hEdit, WM_KEYDOWN, VK_RETURN, 1);
    ::PostMessageA(hEdit, WM_KEYDOWN, 'X', 1);
    // The Return is taken in pre-translation and becomes one TWK_WNDNOTIFY_RETURN notice. The X
    // passes through to the edit and sends nothing, so exactly one notice arrives.
    PumpTranslated();
    ::SetWindowLongPtrA(hEdit, GWLP_WNDPROC, (LONG_PTR)g_pfnEdit);
    ASSERT_EQ(1u, sink.seen.size());
    EXPECT_EQ(MAKEWPARAM(kFindCtrl, TWK_WNDNOTIFY_RETURN), sink.seen[0].first);
    EXPECT_EQ((LPARAM)pCombo->m_hWnd, sink.seen[0].second);
    EXPECT_EQ(0, g_nEditKeys);
}

TEST_F(WndBtnTest, DropDownListGetsNeitherEditNorSmallFont)
{
    const UINT ids[] = { kListCmd };
    pBar->SetButtons(ids, 1);
    TWKComboBtn* pList = Combo(0);
    ASSERT_TRUE(pList && pList->m_hWnd);
    // The low two style bits give the combo's kind, and CBS_DROPDOWNLIST uses both of them.
    EXPECT_EQ((DWORD)CBS_DROPDOWNLIST, pList->CComboBox::GetStyle() & 3);
    EXPECT_FALSE(pList->m_edit.m_hWnd);
    EXPECT_FALSE(pList->m_font.m_hObject);
    EXPECT_NE((LRESULT)0, (LRESULT)pList->m_hWnd);
    EXPECT_EQ(100, pList->m_cx);
}

TEST_F(WndBtnTest, RightEdgeSizingStopsAtTheSmallestWidthAndIsSaved)
{
    TWKComboBtn* pCombo = Combo();
    pBar->SetConfigMode(TRUE);
    // Right-edge sizing needs configuration mode and a selected button.
    pBar->SelectButton(1, FALSE);
    ASSERT_TRUE(pCombo->TWKWndBtn::GetStyle() & TWK_TBBS_SELECTED);
    int y = 5;
    // The messages are posted first and the button-down is sent at column m_cx - 1; the sizing
    // loop started by that click reads the posted messages, so the whole drag ends before Send
    // returns.
    auto size = [&](std::vector<std::pair<UINT, int>> msgs) {
        for (auto& m : msgs)
            pCombo->PostMessage(m.first, m.first == WM_KEYDOWN ? VK_ESCAPE : 0, MAKELPARAM(m.second, y));
        Send(pCombo, WM_LBUTTONDOWN, CPoint(pCombo->m_cx - 1, y), MK_LBUTTON);
    };
    size({ { WM_MOUSEMOVE, 100 }, { WM_MOUSEMOVE, 30 }, { WM_LBUTTONUP, 30 } });
    // The drag to 30 asks for less than 70, so the width stops at 70.
    EXPECT_EQ(70, pCombo->m_cx);
    EXPECT_EQ(70, WndRectInBar(pCombo).Width());
    BYTE nSize = 0;
    BYTE* pData = nullptr;
    pCombo->GetBtnInfo(&nSize, &pData);
    ASSERT_EQ(2, nSize);
    EXPECT_EQ(70, pData[0] | (pData[1] << 8));
    delete[] pData;
    EXPECT_EQ(pCombo->m_x + 70, pBar->GetButton(2)->m_x);

    size({ { WM_MOUSEMOVE, 250 }, { WM_LBUTTONUP, 301 } });
    // Grabbing at column m_cx - 1 keeps the width at m_cx, so the new width is the release x plus
    // one: a release at 301 gives 302.
    EXPECT_EQ(302, pCombo->m_cx);
    // m_nWidth keeps the horizontal width, which is restored after a vertical dock.
    EXPECT_EQ(302, pCombo->m_nWidth);

    // Escape, the right button and a quit message cancel.
    size({ { WM_MOUSEMOVE, 200 }, { WM_KEYDOWN, 0 } });
    size({ { WM_MOUSEMOVE, 200 }, { WM_RBUTTONDOWN, 200 } });
    pCombo->PostMessage(WM_MOUSEMOVE, 0, MAKELPARAM(200, y));
    ::PostQuitMessage(3);
    Send(pCombo, WM_LBUTTONDOWN, CPoint(pCombo->m_cx - 1, y), MK_LBUTTON);
    MSG msg;
    ASSERT_TRUE(::PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    // The quit message is still queued with its exit code of 3, while the width stays at 302 and
    // the capture is released.
    EXPECT_EQ(3u, msg.wParam);
    EXPECT_EQ(302, pCombo->m_cx);
    EXPECT_EQ(nullptr, ::GetCapture());
}

TEST_F(WndBtnTest, StoredWidthsTheUserCouldNotMakeAreIgnored)
{
    TWKComboBtn* pCombo = Combo();
    int cxScreen = ::GetSystemMetrics(SM_CXSCREEN);
    struct Case {
        int nWidth;
        BYTE nSize;
        int nWant;
    } cases[] = { { 0, 2, 150 }, { 69, 2, 150 }, { cxScreen + 1, 2, 150 }, { 120, 3, 150 }, { 120, 2, 120 },
                  { 70, 2, 70 } };
    for (const Case& c : cases) {
        // Both widths are reset on each pass, so a rejected case shows 150 and not the previous
        // case's result.
        pCombo->m_nWidth = pCombo->m_cx = 150;
        BYTE data[3] = { LOBYTE(c.nWidth), HIBYTE(c.nWidth), 0 };
        pCombo->SetBtnInfo(c.nSize, data);
        EXPECT_EQ(c.nWant, pCombo->m_nWidth) << c.nWidth << " size " << (int)c.nSize;
        EXPECT_EQ(c.nWant, pCombo->m_cx) << c.nWidth;
    }
}

TEST_F(WndBtnTest, MessagesThroughTheButtonsOfACommand)
{
    TWKWndBtnMsg msg = { 0, CB_ADDSTRING, 0, (LPARAM) "needle" };
    pBar->SetButtonStyleById(kFindCmd, TWK_BTNNOTIFY_WNDMSG, &msg, TRUE);
    // The combo holds one string, so the CB_ADDSTRING reached it once.
    EXPECT_EQ(1, Combo()->GetCount());
}

TEST_F(WndBtnTest, ConfigurationModeClickOnTheComboDragsItsButton)
{
    TWKComboBtn* pCombo = Combo();
    pBar->SetConfigMode(TRUE);
    // Other mouse messages do not reach the combo box while customising.
    EXPECT_TRUE(pCombo->OnWndMouseMsg());
    CPoint pt(10, 5);
    CPoint ptBar = pt;
    pCombo->MapWindowPoints(pBar, &ptBar, 1);
    // The button-up is posted to the bar, in the bar's coordinates, before the click, so the drag
    // that the click starts ends on the button itself.
    pBar->PostMessage(WM_LBUTTONUP, 0, MAKELPARAM(ptBar.x, ptBar.y));
    Send(pCombo, WM_LBUTTONDOWN, pt, MK_LBUTTON);
    EXPECT_EQ(1, pBar->GetCurrentIndex());
    EXPECT_TRUE(pCombo->TWKWndBtn::GetStyle() & TWK_TBBS_SELECTED);
    EXPECT_EQ(frame.pMgr->m_pSelectedBar, pBar);
    pBar->SetConfigMode(FALSE);
    // Out of configuration mode, the mouse messages reach the combo again.
    EXPECT_FALSE(pCombo->OnWndMouseMsg());
}

} // namespace
