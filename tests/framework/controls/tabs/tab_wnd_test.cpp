/*
 * Tests a window that holds tabbed pages: pages made from runtime classes or handed in as windows,
 * activation notices sent to the parent, which page is shown and focused, tab deletion, shared
 * scroll bars, the splitter between the tab strip and the horizontal bar, and creation from a
 * frame. The TabWnd fixture owns a recording parent and the tab window. Make must run first, since
 * every helper reads the tab window's live state. CTestPage pages log the scroll messages they
 * receive, and CColourPage pages paint one solid colour so PixelsOtherThan can count any pixel
 * that belongs to something else.
 */
#include <algorithm>
#include <gtest/gtest.h>
#include "framework/controls/tabs/TWKTabWnd.h"
#include "tests/framework/controls/tabs/tab_test_support.h"
#include "tests/harness/harness.h"

using tabtest::CRecorder;

// A page that records the scroll messages it gets.
class CTestPage : public CWnd
{
    // DECLARE_DYNCREATE gives RUNTIME_CLASS(CTestPage) a creation function, so the tab window can
    // build these pages itself.
    DECLARE_DYNCREATE(CTestPage)
public:
    // Every WM_HSCROLL and WM_VSCROLL in arrival order. SharedScrollBarsFollowTheActivePage
    // compares them with what was sent to the tab window.
    std::vector<MSG> scrolls;
protected:
    afx_msg LRESULT OnScrollMsg(WPARAM wParam, LPARAM lParam)
    {
        MSG m = {};
        // Both scroll messages share this handler, so the message number is read from the message
        // being dispatched.
        m.message = GetCurrentMessage()->message;
        m.wParam = wParam;
        m.lParam = lParam;
        scrolls.push_back(m);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CTestPage, CWnd)
BEGIN_MESSAGE_MAP(CTestPage, CWnd)
    ON_MESSAGE(WM_HSCROLL, OnScrollMsg)
    ON_MESSAGE(WM_VSCROLL, OnScrollMsg)
END_MESSAGE_MAP()

// A window class whose objects cannot be made from the runtime class.
class CUnmadePage : public CWnd
{
    // Only DECLARE_DYNAMIC, so the runtime class has no creation function, CreateObject yields
    // nothing, and AddTab must add no tab.
    DECLARE_DYNAMIC(CUnmadePage)
};
IMPLEMENT_DYNAMIC(CUnmadePage, CWnd)

// Made from its runtime class, but no window.
class CNotAWindow : public CObject
{
    // Can be created from its runtime class but is no CWnd, so it cannot become a page.
    DECLARE_DYNCREATE(CNotAWindow)
};
IMPLEMENT_DYNCREATE(CNotAWindow, CObject)

namespace {

// The tab window's control id. Activation records sent to the parent are expected to carry it.
const UINT kTabWndId = 77;

class TabWnd : public ::testing::Test
{
protected:
    CRecorder parent;
    // Declared after parent, so it is destroyed first, while its parent window still exists.
    TWKTabWnd tabs;

    // dwExStyle goes to the parent, not to the tab window. The parent is 20 pixels larger each way
    // so the tab window is never clipped.
    void Make(DWORD dwExStyle = 0, int cx = 400, int cy = 200)
    {
        ASSERT_TRUE(parent.CreateTop(cx + 20, cy + 20, dwExStyle));
        // The 0x2 bit rides in with the window styles. ClientEdgeMovesFromTheParentToTheTabWindow
        // checks that such bits do not stay in the window's style.
        ASSERT_TRUE(tabs.Create(&parent, WS_CHILD | WS_VISIBLE | 0x2, kTabWndId));
        tabs.MoveWindow(0, 0, cx, cy);
    }
    // Returns nullptr when GetTabInfo fails, for example for an index past the tabs. The cast is
    // only right in tests whose pages are all CTestPage.
    CTestPage* Page(int nIndex)
    {
        LPCTSTR label;
        BOOL sel;
        CWnd* pWnd = nullptr;
        void* extra;
        return tabs.GetTabInfo(nIndex, label, sel, pWnd, extra) ? static_cast<CTestPage*>(pWnd) : nullptr;
    }
    // The tab window creates the page from the runtime class. The page is read back from the tab's
    // client, or nullptr if AddTab failed.
    CTestPage* AddPage(LPCTSTR label)
    {
        TWKTab* pTab = tabs.AddTab(RUNTIME_CLASS(CTestPage), label, nullptr);
        return pTab ? static_cast<CTestPage*>(pTab->m_pClient) : nullptr;
    }
    CRect ChildRect(CWnd* pWnd) { return tabtest::ChildRect(tabs, pWnd); }
    // The page area: the rectangle an active page is expected to fill exactly.
    CRect Inside()
    {
        CRect rc;
        tabs.GetInsideRect(&rc);
        return rc;
    }
    CRect Splitter()
    {
        CRect rc;
        tabs.GetSplitterRect(&rc);
        return rc;
    }
    CWnd* Bar(UINT nID) { return tabs.GetDlgItem(nID); }
    // The three messages are posted, not sent, so they are all queued and then handled in order by
    // the pump. y is two pixels below the splitter's top, so the press lands on it whenever xFrom
    // is within its width.
    void Drag(int xFrom, int xTo)
    {
        int y = Splitter().top + 2;
        tabs.PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(xFrom, y));
        tabs.PostMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(xTo, y));
        tabs.PostMessage(WM_LBUTTONUP, 0, MAKELPARAM(xTo, y));
        vt::PumpMessages();
    }
};

TEST_F(TabWnd, PagesMadeFromRuntimeClassesGetTheirIds)
{
    Make();
    ASSERT_NE(AddPage("One"), nullptr);
    ASSERT_NE(AddPage("Two"), nullptr);
    ASSERT_NE(tabs.InsertTab(RUNTIME_CLASS(CTestPage), 0, "Front", nullptr), nullptr);
    ASSERT_NE(tabs.AddTab(RUNTIME_CLASS(CTestPage), "Own id", nullptr, 500), nullptr);
    ASSERT_EQ(tabs.GetTabCount(), 4);
    // Pages without an id are numbered in order of creation, not position. "Front" was made third
    // but inserted at 0, so it holds the third id while "One" and "Two" hold the first two. An id
    // passed in (500) is used as given.
    EXPECT_EQ(Page(0)->GetDlgCtrlID(), 60162);
    EXPECT_EQ(Page(1)->GetDlgCtrlID(), 60160);
    EXPECT_EQ(Page(2)->GetDlgCtrlID(), 60161);
    EXPECT_EQ(Page(3)->GetDlgCtrlID(), 500);
    EXPECT_EQ(Page(0)->GetParent(), &tabs);
    EXPECT_EQ(tabs.GetTabControl()->GetDlgCtrlID(), 59952);

    // Classes whose page cannot be made add no tab.
    EXPECT_EQ(tabs.AddTab(RUNTIME_CLASS(CUnmadePage), "No", nullptr), nullptr);
    EXPECT_EQ(tabs.AddTab(RUNTIME_CLASS(CNotAWindow), "No", nullptr), nullptr);
    // Index 9 is past the four tabs, so no tab is inserted and no page counted.
    EXPECT_EQ(tabs.InsertTab(RUNTIME_CLASS(CTestPage), 9, "Past the end", nullptr), nullptr);
    EXPECT_EQ(tabs.GetTabCount(), 4);
}

TEST_F(TabWnd, ActivationReachesTheNotifyWindowWithTheTabWindowsId)
{
    Make();
    CTestPage* a = AddPage("Alpha");
    CTestPage* b = AddPage("Beta");
    // The first page added came up by itself.
    ASSERT_EQ(parent.notices.size(), 1u);
    // Index 0, no previous tab (-1) and no previous page.
    tabtest::ExpectActivation(parent.notices[0], kTabWndId, 0, -1, a, nullptr);
    tabs.ActivateTab(1);
    ASSERT_EQ(parent.notices.size(), 2u);
    tabtest::ExpectActivation(parent.notices[1], kTabWndId, 1, 0, b, a);
    EXPECT_TRUE(b->IsWindowVisible());
    EXPECT_FALSE(a->IsWindowVisible());
    CWnd* pActive = nullptr;
    ASSERT_TRUE(tabs.GetActiveTabWnd(pActive));
    EXPECT_EQ(pActive, b);
    // The shown page is laid out exactly over the page area.
    EXPECT_EQ(ChildRect(b), Inside());

    // By page, and by a click in the strip.
    tabs.ActivateTab(a);
    EXPECT_TRUE(a->IsWindowVisible());
    EXPECT_FALSE(b->IsWindowVisible());
    TWKTabControl* pCtrl = static_cast<TWKTabControl*>(tabs.GetTabControl());
    CRgn rgn;
    ASSERT_TRUE(pCtrl->GetTabRgn(1, rgn));
    CRect box;
    rgn.GetRgnBox(&box);
    // The centre of the region's bounding box lies inside the tab's trapezoid. Sending to the
    // control directly makes the click's activation finish before the next line.
    pCtrl->SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(box.CenterPoint().x, box.CenterPoint().y));
    EXPECT_TRUE(b->IsWindowVisible());
    EXPECT_FALSE(a->IsWindowVisible());
    // One notice from the first page, one from ActivateTab(1), one from ActivateTab(a) and one
    // from the click.
    ASSERT_EQ(parent.notices.size(), 4u);
    tabtest::ExpectActivation(parent.notices[3], kTabWndId, 1, 0, b, a);
}

// Pages of one colour each, made visible over a part of the tab window as a
// caller makes them.
class CColourPage : public CWnd
{
public:
    // The class background brush is this page's colour, so erasing paints nothing else. The page
    // starts visible at 10,10, sized 60 by 40; if the tab window failed to place or hide it, the
    // pixel counts would show it.
    BOOL Make(CWnd* pParent, COLORREF clr, UINT nID)
    {
        m_brush.CreateSolidBrush(clr);
        return CreateEx(0, AfxRegisterWndClass(0, nullptr, (HBRUSH)m_brush.m_hObject), "", WS_CHILD | WS_VISIBLE,
                        10, 10, 60, 40, pParent->m_hWnd, (HMENU)(UINT_PTR)nID);
    }
private:
    CBrush m_brush;
};

// The pixels of a window's client rectangle that are not clr, after it and its children painted.
int PixelsOtherThan(CWnd& wnd, const CRect& rc, COLORREF clr)
{
    // Repaints the window and all its children synchronously, then pumps anything posted
    // meanwhile. The copy is taken from the screen, so the window must be visible and uncovered.
    wnd.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    vt::PumpMessages();
    CClientDC screen(&wnd);
    CDC mem;
    mem.CreateCompatibleDC(&screen);
    CBitmap bmp;
    bmp.CreateCompatibleBitmap(&screen, rc.Width(), rc.Height());
    CBitmap* pOld = mem.SelectObject(&bmp);
    // Pixels are read from a memory copy of the rectangle rather than one by one from the window's
    // DC.
    mem.BitBlt(0, 0, rc.Width(), rc.Height(), &screen, rc.left, rc.top, SRCCOPY);
    int n = 0;
    for (int y = 0; y < rc.Height(); y++)
        for (int x = 0; x < rc.Width(); x++)
            if (mem.GetPixel(x, y) != clr)
                n++;
    mem.SelectObject(pOld);
    return n;
}

TEST_F(TabWnd, FirstPageFillsThePageAreaAndLaterPagesWaitHidden)
{
    const COLORREF kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255), kGreen = RGB(0, 255, 0);
    Make(0, 300, 160);
    CColourPage red, blue, green;
    ASSERT_TRUE(red.Make(&tabs, kRed, 301));
    ASSERT_TRUE(blue.Make(&tabs, kBlue, 302));
    ASSERT_TRUE(green.Make(&tabs, kGreen, 303));
    // Taken before any tab is added, to show that adding tabs leaves the focus where it was.
    HWND hFocus = ::GetFocus();
    tabs.AddTab(&red, "Red");
    tabs.AddTab(&blue, "Blue");
    // Inserting "Green" at 0 moves "Red" to index 1, so the expected active index is 1 and "Red"
    // stays the active page.
    tabs.InsertTab(&green, 0, "Green");
    EXPECT_EQ(hFocus, ::GetFocus());   // adding tabs moves no focus
    int nActive = -1;
    ASSERT_TRUE(tabs.GetActiveTabIndex(nActive));
    EXPECT_EQ(1, nActive);
    CWnd* pActive = nullptr;
    ASSERT_TRUE(tabs.GetActiveTabWnd(pActive));
    EXPECT_EQ(&red, pActive);
    EXPECT_TRUE(red.IsWindowVisible());
    EXPECT_FALSE(blue.IsWindowVisible());
    EXPECT_FALSE(green.IsWindowVisible());
    EXPECT_EQ(Inside(), ChildRect(&red));
    // Zero means the page covers the whole page area and nothing else shows in it.
    EXPECT_EQ(0, PixelsOtherThan(tabs, Inside(), kRed));

    // Resized, the page area still shows the first page and nothing else.
    parent.MoveWindow(20, 20, 520, 320);
    tabs.MoveWindow(0, 0, 500, 300);
    EXPECT_EQ(Inside(), ChildRect(&red));
    EXPECT_EQ(0, PixelsOtherThan(tabs, Inside(), kRed));

    // Another page brought up the same way.
    tabs.ActivateTab(&blue);
    // Resized after the switch, so the new page's layout is checked, not just its visibility.
    tabs.MoveWindow(0, 0, 400, 250);
    EXPECT_FALSE(red.IsWindowVisible());
    EXPECT_EQ(0, PixelsOtherThan(tabs, Inside(), kBlue));
}

// Activation gives the page the focus, but not while a quiet scope lives (a window being made).
TEST_F(TabWnd, ActivationFocusesThePageUnlessQuiet)
{
    Make();
    CColourPage red, blue;
    ASSERT_TRUE(red.Make(&tabs, RGB(255, 0, 0), 301));
    ASSERT_TRUE(blue.Make(&tabs, RGB(0, 0, 255), 302));
    tabs.AddTab(&red, "Red");
    tabs.AddTab(&blue, "Blue");
    parent.SetFocus();
    {
        // While any such object lives, activation shows the page but leaves the focus on the
        // parent.
        TWKQuietTabActivations quiet;
        tabs.ActivateTab(1);
        EXPECT_TRUE(blue.IsWindowVisible());
        EXPECT_EQ(parent.m_hWnd, ::GetFocus());
        {
            TWKQuietTabActivations nested;
            tabs.ActivateTab(0);
        }
        tabs.ActivateTab(1);   // still quiet after the inner scope ends
        EXPECT_EQ(parent.m_hWnd, ::GetFocus());
    }
    tabs.ActivateTab(0);
    EXPECT_TRUE(red.IsWindowVisible());
    EXPECT_EQ(red.m_hWnd, ::GetFocus());
}

TEST_F(TabWnd, WindowsThatAreNoPagesAndIndexesPastTheTabsAreIgnored)
{
    Make();
    CTestPage* a = AddPage("Alpha");
    AddPage("Beta");
    tabs.ActivateTab(a);
    parent.notices.clear();
    CWnd stranger;
    // A child of the parent, not of the tab window and not a page.
    ASSERT_TRUE(stranger.Create(nullptr, "Stranger", WS_CHILD, CRect(0, 0, 10, 10), &parent, 5));

    tabs.DeleteTab(&stranger);
    tabs.RenameTab(&stranger, "Renamed");
    tabs.ActivateTab(&stranger);
    tabs.ScrollToTab(&stranger);
    for (int n : { -1, 2, 50 })
    {
        tabs.DeleteTab(n);
        tabs.RenameTab(n, "Renamed");
        tabs.ActivateTab(n);
        tabs.ScrollToTab(n);
        // For -1 an invalid tab index is passed. For 2 and 50, tab 0 gets a horizontal bar that
        // the next line clears again, so tab 0 ends with no bars.
        tabs.SetScrollStyle(n < 0 ? n : 0, WS_HSCROLL);
        tabs.SetScrollStyle(0, 0);
    }
    EXPECT_EQ(tabs.GetTabCount(), 2);
    EXPECT_STREQ(tabs.GetTabControl()->GetTab(0)->m_csLabel, "Alpha");
    EXPECT_STREQ(tabs.GetTabControl()->GetTab(1)->m_csLabel, "Beta");
    EXPECT_TRUE(parent.notices.empty());
    CWnd* pActive = nullptr;
    ASSERT_TRUE(tabs.GetActiveTabWnd(pActive));
    EXPECT_EQ(pActive, a);
    // A window that is no page, and bar index 2 beyond the two bars, both give nullptr.
    EXPECT_EQ(tabs.GetScrollBar(0, &stranger), nullptr);
    EXPECT_EQ(tabs.GetScrollBar(2, a), nullptr);
}

TEST_F(TabWnd, DeletingTabsKeepsTheActivePageRight)
{
    Make();
    CTestPage* a = AddPage("Alpha");
    CTestPage* b = AddPage("Beta");
    CTestPage* c = AddPage("Gamma");
    tabs.ActivateTab(c);

    // A tab in front of the active one: the active page and its index stay right.
    parent.notices.clear();
    tabs.DeleteTab(a);
    EXPECT_TRUE(parent.notices.empty());
    int nIndex = -1;
    ASSERT_TRUE(tabs.GetActiveTabIndex(nIndex));
    EXPECT_EQ(nIndex, 1);
    CWnd* pActive = nullptr;
    ASSERT_TRUE(tabs.GetActiveTabWnd(pActive));
    EXPECT_EQ(pActive, c);
    tabs.ActivateTab(1);
    EXPECT_TRUE(parent.notices.empty());

    // The active tab: its neighbour comes up, the removed page is left as it is.
    tabs.DeleteTab(c);
    ASSERT_TRUE(tabs.GetActiveTabWnd(pActive));
    EXPECT_EQ(pActive, b);
    EXPECT_TRUE(b->IsWindowVisible());
    // Deleting the active tab does not hide its page.
    EXPECT_TRUE(c->IsWindowVisible());

    // The last one: no active page, the page stays visible.
    tabs.DeleteTab(0);
    EXPECT_EQ(tabs.GetTabCount(), 0);
    EXPECT_FALSE(tabs.GetActiveTabWnd(pActive));
    EXPECT_TRUE(b->IsWindowVisible());
}

TEST_F(TabWnd, SharedScrollBarsFollowTheActivePage)
{
    Make();
    CTestPage* both = AddPage("Both");
    CTestPage* none = AddPage("None");
    // The style is set on tab 0 before it is activated, so activation shows both bars with it.
    tabs.SetScrollStyle(0, WS_HSCROLL | WS_VSCROLL);
    tabs.ActivateTab(both);
    CWnd* pH = Bar(TWK_IDW_HSCROLL);
    CWnd* pV = Bar(TWK_IDW_VSCROLL);
    ASSERT_NE(pH, nullptr);
    ASSERT_NE(pV, nullptr);
    EXPECT_EQ(tabs.GetScrollBar(0), pH);
    EXPECT_EQ(tabs.GetScrollBar(1), pV);
    EXPECT_TRUE(pH->IsWindowVisible());
    EXPECT_TRUE(pV->IsWindowVisible());
    CRect client;
    tabs.GetClientRect(&client);
    int cyStrip = ::GetSystemMetrics(SM_CYHSCROLL), cxV = ::GetSystemMetrics(SM_CXVSCROLL);
    // The page keeps the room left of the vertical bar and above a strip SM_CYHSCROLL high.
    EXPECT_EQ(ChildRect(both), CRect(0, 0, client.right - cxV, client.bottom - cyStrip));
    EXPECT_EQ(ChildRect(pV), CRect(client.right - cxV, 0, client.right, client.bottom - cyStrip));

    // Range 0 to 100, page 10, position 40. The vertical bar gets the same with position 7.
    SCROLLINFO si = { sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 100, 10, 40, 0 };
    ::SetScrollInfo(pH->m_hWnd, SB_CTL, &si, TRUE);
    si.nPos = 7;
    ::SetScrollInfo(pV->m_hWnd, SB_CTL, &si, TRUE);

    tabs.ActivateTab(none);
    EXPECT_FALSE(pH->IsWindowVisible());
    EXPECT_FALSE(pV->IsWindowVisible());
    EXPECT_EQ(tabs.GetScrollBar(0), nullptr);
    EXPECT_EQ(ChildRect(none), CRect(0, 0, client.right, client.bottom - cyStrip));
    ::SetScrollPos(pH->m_hWnd, SB_CTL, 0, TRUE);

    tabs.ActivateTab(both);
    EXPECT_TRUE(pH->IsWindowVisible());
    // The position set to 0 while the other page was active is replaced by the 40 held for this
    // page, so positions are kept per page and put back on activation.
    EXPECT_EQ(::GetScrollPos(pH->m_hWnd, SB_CTL), 40);
    EXPECT_EQ(::GetScrollPos(pV->m_hWnd, SB_CTL), 7);

    // The bars' messages reach the active page as they were.
    WPARAM w = MAKEWPARAM(SB_THUMBPOSITION, 33);
    // Sent to the tab window, they reach the active page unchanged, and the inactive page gets
    // nothing.
    tabs.SendMessage(WM_HSCROLL, w, (LPARAM)pH->m_hWnd);
    tabs.SendMessage(WM_VSCROLL, SB_LINEDOWN, (LPARAM)pV->m_hWnd);
    ASSERT_EQ(both->scrolls.size(), 2u);
    EXPECT_EQ(both->scrolls[0].message, (UINT)WM_HSCROLL);
    EXPECT_EQ(both->scrolls[0].wParam, w);
    EXPECT_EQ(both->scrolls[0].lParam, (LPARAM)pH->m_hWnd);
    EXPECT_EQ(both->scrolls[1].message, (UINT)WM_VSCROLL);
    EXPECT_EQ(both->scrolls[1].wParam, (WPARAM)SB_LINEDOWN);
    EXPECT_TRUE(none->scrolls.empty());
}

TEST_F(TabWnd, SplitterDragStopsShortOfTheRightAndAtZero)
{
    Make();
    CTestPage* a = AddPage("Alpha");
    tabs.SetScrollStyle(0, WS_HSCROLL);
    tabs.ActivateTab(a);
    // Laid out again with the bar shown, so the splitter gets its first place.
    tabs.SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(400, 200));
    CRect inside = Inside();
    // The first place is 60 pixels left of the page area's right edge.
    EXPECT_EQ(Splitter().left, inside.right - 60);

    // A drop far to the right clamps to that same place.
    Drag(Splitter().left + 2, 10000);
    EXPECT_EQ(Splitter().left, inside.right - 60);
    Drag(Splitter().left + 2, 150);
    // Dropping at 150 from a press 2 pixels into the splitter gives 150 - 2 - 1 = 147. The tab
    // control's width equals that left edge.
    EXPECT_EQ(Splitter().left, 150 - 2 - 1);
    EXPECT_EQ(ChildRect(tabs.GetTabControl()).Width(), 147);
    EXPECT_EQ(ChildRect(Bar(TWK_IDW_HSCROLL)).left, Splitter().right);
    // A drop left of the window clamps to the page area's left edge.
    Drag(Splitter().left + 2, -40);
    EXPECT_EQ(Splitter().left, inside.left);
    EXPECT_EQ(::GetCapture(), nullptr);

    // Over the splitter the window shows the splitter cursor.
    CRect split = Splitter();
    tabs.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(split.left + 2, split.top + 2));
    ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
    tabs.SendMessage(WM_SETCURSOR, (WPARAM)tabs.m_hWnd, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    // The expected cursor is the one loaded from the resource handle, or the system west-east
    // sizing cursor when none is found there.
    HCURSOR hSplit = ::LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(30980));
    EXPECT_EQ(::GetCursor(), hSplit ? hSplit : ::LoadCursor(nullptr, IDC_SIZEWE));

    // A press away from the splitter starts nothing.
    Drag(Splitter().right + 30, 200);
    EXPECT_EQ(Splitter().left, inside.left);
}

TEST_F(TabWnd, NarrowWindowKeepsTheSplitterAtZero)
{
    // At 50 pixels wide, right minus 60 is negative, so the splitter is clamped to 0, and a drag
    // cannot move it.
    Make(0, 50, 100);
    CTestPage* a = AddPage("Alpha");
    tabs.SetScrollStyle(0, WS_HSCROLL);
    tabs.ActivateTab(a);
    tabs.SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(50, 100));
    EXPECT_EQ(Splitter().left, 0);
    Drag(Splitter().left + 2, 40);
    EXPECT_EQ(Splitter().left, 0);
}

// A window narrowed for a moment (a frame being laid out, a bar docked beside it) gives the
// tabs their room back when it grows again, up to where the first size or the last drag put them.
TEST_F(TabWnd, TheSplitterComesBackWhenANarrowedWindowGrows)
{
    Make();
    CTestPage* a = AddPage("Alpha");
    tabs.SetScrollStyle(0, WS_HSCROLL);
    tabs.ActivateTab(a);
    tabs.MoveWindow(0, 0, 400, 200);
    const int xFirst = Splitter().left;
    for (int cx : { 4, 30, 200 })
    {
        tabs.MoveWindow(0, 0, cx, 200);
        // While narrow, the splitter sits at max(right - 60, 0).
        EXPECT_EQ(Splitter().left, std::max<LONG>(Inside().right - 60, 0)) << cx;
        tabs.MoveWindow(0, 0, 400, 200);
        // Growing back restores the place remembered from the first size, not one derived from the
        // narrowed width.
        EXPECT_EQ(Splitter().left, xFirst) << cx;
        EXPECT_EQ(ChildRect(tabs.GetTabControl()).Width(), xFirst) << cx;
    }
    Drag(Splitter().left + 2, 150);
    tabs.MoveWindow(0, 0, 100, 200);
    tabs.MoveWindow(0, 0, 400, 200);
    // A drag replaces the remembered place, so after narrowing and growing the splitter returns to
    // the dropped 147.
    EXPECT_EQ(Splitter().left, 147);
}

TEST_F(TabWnd, ClientEdgeMovesFromTheParentToTheTabWindow)
{
    // The parent is created with a client edge. After the tab window is made, the edge is on the
    // tab window and gone from the parent.
    Make(WS_EX_CLIENTEDGE);
    EXPECT_FALSE(parent.GetExStyle() & WS_EX_CLIENTEDGE);
    EXPECT_TRUE(tabs.GetExStyle() & WS_EX_CLIENTEDGE);
    // The 0x2 tab style passed by Make is absent from the tab window's style.
    EXPECT_FALSE(tabs.GetStyle() & 0x3);   // the tab-style bits are not window styles
}

TEST_F(TabWnd, FailedTabControlFailsCreateAndTakesTheWindowAway)
{
    ASSERT_TRUE(parent.CreateTop(200, 100));
    TWKTabWndBase bare;   // makes no control
    EXPECT_FALSE(bare.Create(&parent, WS_CHILD | WS_VISIBLE, 3));
    // A failed creation leaves no handle and no child with id 3 under the parent.
    EXPECT_EQ(bare.m_hWnd, nullptr);
    EXPECT_EQ(parent.GetDlgItem(3), nullptr);

    // The seven-argument form is the same creation.
    TWK2DTabWnd two;
    ASSERT_TRUE(two.Create("ignored", "ignored", WS_CHILD | WS_VISIBLE, CRect(1, 2, 3, 4), &parent, 4));
    // The notify window is the parent passed in, and a tab control exists.
    EXPECT_EQ(two.GetNotifyWnd(), &parent);
    EXPECT_NE(two.GetTabControl(), nullptr);
    EXPECT_TRUE(two.IsKindOf(RUNTIME_CLASS(TWKTabWnd)));
}

} // namespace

// A view page: activating its tab makes it the frame's active view.
class CTestView : public CView
{
    DECLARE_DYNCREATE(CTestView)
public:
    // CView::OnDraw is pure virtual, so a creatable view must define it.
    void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(CTestView, CView)

namespace {

TEST(TabWndViews, ActivatingAViewPageMakesItTheFramesActiveView)
{
    CFrameWnd* pFrame = new CFrameWnd;   // deletes itself with its window
    ASSERT_TRUE(pFrame->Create(nullptr, "Views", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(10, 10, 410, 310)));
    TWKTabWnd* pTabs = new TWKTabWnd;
    // The frame is the tab window's parent, so the frame is the one whose active view is checked.
    ASSERT_TRUE(pTabs->Create(pFrame, WS_CHILD | WS_VISIBLE, 60));
    pTabs->MoveWindow(0, 0, 380, 250);
    TWKTab* pFirst = pTabs->AddTab(RUNTIME_CLASS(CTestView), "First", nullptr);
    TWKTab* pSecond = pTabs->AddTab(RUNTIME_CLASS(CTestView), "Second", nullptr);
    ASSERT_NE(pFirst, nullptr);
    ASSERT_NE(pSecond, nullptr);
    CView* pView1 = static_cast<CView*>(pFirst->m_pClient);
    CView* pView2 = static_cast<CView*>(pSecond->m_pClient);

    pTabs->ActivateTab(1);
    EXPECT_EQ(pFrame->GetActiveView(), pView2);
    pTabs->ActivateTab(pView1);
    EXPECT_EQ(pFrame->GetActiveView(), pView1);
    // Making the first view active also hides the second.
    EXPECT_FALSE(pView2->IsWindowVisible());

    pFrame->DestroyWindow();   // the views go with it
    // The tab window's object is deleted separately, after its window went away with the frame.
    delete pTabs;
}

} // namespace
