/*
 * Tests of frame windows built from one resource id: an MDI frame's title, menu, accelerators,
 * icon and client, a bar docked and laid out, MDI children switching the menu and title and going
 * before their client, the close query, status bar texts and frame titles. CThickBar gives a bar a
 * fixed 100 x 30 size and counts its command UI updates, CCloseFrame answers the close query as
 * told, and CInsetPane keeps margins inside the rest of the frame. ChildRect and Text read a
 * child's place and a window's caption for the checks. g_destroyed is filled by the RecordDestroy
 * hook only while MdiChildrenGoBeforeTheirClient installs it.
 */
#include <gtest/gtest.h>
#include "afx/afx.h"
#include "afx/afxres.h"
#include "tests/harness/harness.h"
#include <algorithm>
#include <string>
#include <vector>

namespace {

const UINT kFrameRes = 0x7E20;   // title, menu, accelerators and icon of the test frame
const UINT kChildRes = 0x7E22;
const UINT kThingCmd = 0x7E21;

// A bar 100 x 30 when docked along an edge.
class CThickBar : public CControlBar
{
public:
    // Counts OnUpdateCmdUI calls; it reaches 1 once the bar itself is sent WM_IDLEUPDATECMDUI.
    int updates = 0;
    BOOL Create(CWnd* pParent, UINT nID)
    {
        // Set before the window exists, so the bar starts with a top alignment, which
        // DockControlBar later keeps.
        m_dwStyle = CBRS_TOP;
        RegisterBarClass();
        // The zero size is left for the layout to set; nID, passed as the menu handle, becomes the
        // child id that GetControlBar finds the bar by.
        return CWnd::CreateEx(0, AFX_WNDCONTROLBAR, "Bar", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0,
                              pParent->m_hWnd, (HMENU)(UINT_PTR)nID);
    }
    // Stretched, the bar asks for 32767 along its length so that it fills its dock; unstretched,
    // 100. Laid along an edge it is 100 x 30, and 30 x 100 standing on one.
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override
    {
        if (bHorz)
            return CSize(bStretch ? 32767 : 100, 30);
        return CSize(30, bStretch ? 32767 : 100);
    }
    void OnUpdateCmdUI(CFrameWnd*, BOOL) override { updates++; }
};

// Maps the child's screen rectangle into the parent's client coordinates; the RECT is passed as
// its two corner POINTs.
CRect ChildRect(HWND hParent, HWND hChild)
{
    CRect r;
    ::GetWindowRect(hChild, &r);
    ::MapWindowPoints(nullptr, hParent, reinterpret_cast<LPPOINT>(&r), 2);
    return r;
}


// Captions longer than 255 characters come back cut short.
std::string Text(HWND h)
{
    char buf[256] = "";
    ::GetWindowTextA(h, buf, sizeof(buf));
    return buf;
}

TEST(Frame, MdiFrameFromResourcesLaysOutDockedBarAndClient)
{
    // The bar lives on the stack and outlives the frame, so its dock pointers can be checked once
    // the frame is gone.
    CThickBar bar;
    auto* pFrame = new CMDIFrameWnd;
    ASSERT_TRUE(pFrame->LoadFrame(kFrameRes, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
    HWND hFrame = pFrame->m_hWnd;

    // Title, menu, accelerators and icon all come from the one id.
    EXPECT_EQ("Frame Test", Text(hFrame));
    EXPECT_EQ(kFrameRes, pFrame->m_nIDHelp);
    ASSERT_NE(nullptr, ::GetMenu(hFrame));
    EXPECT_EQ(::GetMenu(hFrame), pFrame->m_hMenuDefault);
    EXPECT_EQ(2, ::GetMenuItemCount(::GetMenu(hFrame)));
    ASSERT_NE(nullptr, pFrame->m_hAccelTable);
    ACCEL accel[4];
    ASSERT_EQ(1, ::CopyAcceleratorTableA(pFrame->m_hAccelTable, accel, 4));
    EXPECT_EQ(kThingCmd, accel[0].cmd);
    EXPECT_EQ('K', accel[0].key);
    EXPECT_TRUE(accel[0].fVirt & FCONTROL);
    EXPECT_NE(0u, (UINT_PTR)::GetClassLongPtrA(hFrame, GCLP_HICON));
    ASSERT_NE(nullptr, pFrame->m_hWndMDIClient);
    EXPECT_EQ(AFX_IDW_PANE_FIRST, ::GetDlgCtrlID(pFrame->m_hWndMDIClient));
    // The Window menu is the second of the menu's two popups.
    EXPECT_EQ(::GetSubMenu(::GetMenu(hFrame), 1), pFrame->GetWindowMenuPopup(::GetMenu(hFrame)));

    pFrame->EnableDocking(CBRS_ALIGN_ANY);
    // Docking enabled on every side makes four dock bars, each found by its id.
    for (UINT id : {AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_LEFT, AFX_IDW_DOCKBAR_RIGHT, AFX_IDW_DOCKBAR_BOTTOM}) {
        CControlBar* p = pFrame->GetControlBar(id);
        ASSERT_NE(nullptr, p) << id;
        EXPECT_TRUE(p->IsDockBar());
    }
    auto* pTop = static_cast<CDockBar*>(pFrame->GetControlBar(AFX_IDW_DOCKBAR_TOP));

    // The bar's id equals the scroll-lock indicator's: it is still a bar.
    ASSERT_TRUE(bar.Create(pFrame, ID_INDICATOR_SCRL));
    // Creating the bar inside the frame is enough to make the frame its dock site.
    EXPECT_EQ(pFrame, bar.m_pDockSite);
    EXPECT_EQ(&bar, pFrame->GetControlBar(ID_INDICATOR_SCRL));
    bar.EnableDocking(CBRS_ALIGN_BOTTOM | CBRS_ALIGN_TOP);
    // With no dock bar named, the bar goes to the top one, as its CBRS_TOP style says, and becomes
    // a child of that dock bar.
    pFrame->DockControlBar(&bar);
    EXPECT_EQ(pTop, bar.m_pDockBar);
    EXPECT_EQ(CBRS_ALIGN_TOP, bar.GetBarStyle() & CBRS_ALIGN_ANY);
    EXPECT_EQ(pTop->m_hWnd, ::GetParent(bar.m_hWnd));

    pFrame->SetWindowPos(nullptr, 10, 10, 600, 400, SWP_NOZORDER | SWP_SHOWWINDOW);
    pFrame->RecalcLayout();
    CRect rcClient;
    pFrame->GetClientRect(&rcClient);
    const int top = 30 + 2;   // the bar and the dock bar's bottom border line
    // The top dock bar spans the client's width and is 32 high, so the MDI client starts at y =
    // 32.
    EXPECT_EQ(CRect(0, 0, rcClient.right, top), ChildRect(hFrame, pTop->m_hWnd));
    EXPECT_EQ(CRect(0, 0, 100, 30), ChildRect(pTop->m_hWnd, bar.m_hWnd));
    EXPECT_EQ(CRect(0, top, rcClient.right, rcClient.bottom), ChildRect(hFrame, pFrame->m_hWndMDIClient));

    // Query mode: the remainder is returned and nothing moves.
    ::MoveWindow(pFrame->m_hWndMDIClient, 5, 5, 10, 10, FALSE);
    CRect rc;
    // Stretched query: the bar takes the full width and the rectangle left below it comes back in
    // rc.
    pFrame->RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, CFrameWnd::reposQuery, &rc, nullptr, TRUE);
    EXPECT_EQ(CRect(0, top, rcClient.right, rcClient.bottom), rc);
    // Unchanged from the MoveWindow to 5, 5 with size 10 x 10, since a query moves nothing.
    EXPECT_EQ(CRect(5, 5, 15, 15), ChildRect(hFrame, pFrame->m_hWndMDIClient));
    pFrame->RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, CFrameWnd::reposQuery, &rc, nullptr, FALSE);
    EXPECT_EQ(CRect(0, 0, 100, top), rc);   // unstretched: the space the bars want

    // Extra-border mode: the frame's border rectangle is kept free.
    pFrame->m_rectBorder = CRect(0, 0, 0, 10);
    // A bottom border of 10 shrinks the MDI client: its bottom is rcClient.bottom - 10.
    pFrame->RecalcLayout();
    EXPECT_EQ(CRect(0, top, rcClient.right, rcClient.bottom - 10), ChildRect(hFrame, pFrame->m_hWndMDIClient));
    // Cleared so that later layouts keep no margin.
    pFrame->m_rectBorder.SetRectEmpty();

    // Hidden bar: the empty dock bar takes no room.
    pFrame->ShowControlBar(&bar, FALSE, FALSE);
    // Hidden at once (no delay), the bar leaves its dock bar empty, and the client takes the whole
    // area.
    EXPECT_EQ(CRect(0, 0, rcClient.right, rcClient.bottom), ChildRect(hFrame, pFrame->m_hWndMDIClient));
    CDockBar* pFound = nullptr;
    CRect rcTopEdge;
    pTop->GetWindowRect(&rcTopEdge);
    // A rectangle straddling the top dock's upper edge, 3 pixels each way, with any side allowed,
    // docks at the top and reports that dock bar.
    EXPECT_EQ(DWORD(CBRS_ALIGN_TOP), pFrame->CanDock(CRect(rcTopEdge.left + 5, rcTopEdge.top - 3, rcTopEdge.left + 50, rcTopEdge.top + 3),
                                                    CBRS_ALIGN_ANY, &pFound));
    EXPECT_EQ(pTop, pFound);
    // The same rectangle, but only the left and right sides allowed, fits nowhere and gives 0.
    EXPECT_EQ(0u, pFrame->CanDock(CRect(rcTopEdge.left + 5, rcTopEdge.top - 3, rcTopEdge.left + 50, rcTopEdge.top + 3),
                                  CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT));

    // Delayed show: a query sees it, only the idle layout applies it.
    pFrame->ShowControlBar(&bar, TRUE, TRUE);
    // A delayed show only marks an idle layout as pending.
    EXPECT_TRUE(pFrame->m_nIdleFlags & CFrameWnd::idleLayout);
    pFrame->RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, CFrameWnd::reposQuery, &rc, nullptr, TRUE);
    // The query already counts the bar as shown: the rest starts at 32.
    EXPECT_EQ(top, rc.top);
    EXPECT_FALSE(::IsWindowVisible(bar.m_hWnd));
    // The idle update runs the pending layout: the bar shows and the flag clears.
    pFrame->SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    EXPECT_TRUE(::IsWindowVisible(bar.m_hWnd));
    EXPECT_EQ(0u, pFrame->m_nIdleFlags & CFrameWnd::idleLayout);
    EXPECT_EQ(CRect(0, top, rcClient.right, rcClient.bottom), ChildRect(hFrame, pFrame->m_hWndMDIClient));
    bar.SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    EXPECT_EQ(1, bar.updates);

    pFrame->DestroyWindow();
    // The frame and its dock bars are gone; the bar points at neither.
    EXPECT_EQ(nullptr, bar.m_pDockSite);
    EXPECT_EQ(nullptr, bar.m_pDockBar);
}

TEST(Frame, MdiChildSwitchesMenuAndTitle)
{
    auto* pFrame = new CMDIFrameWnd;
    ASSERT_TRUE(pFrame->LoadFrame(kFrameRes, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
    pFrame->ShowWindow(SW_SHOW);
    HMENU hShared = ::LoadMenuA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kChildRes));
    ASSERT_NE(nullptr, hShared);

    auto* pChild = new CMDIChildWnd;
    // The child gets its own menu before it is created; activating it puts that menu on the frame.
    pChild->SetHandles(hShared, nullptr);
    ASSERT_TRUE(pChild->LoadFrame(kChildRes, WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, pFrame));
    EXPECT_EQ(WS_EX_CLIENTEDGE, pChild->GetExStyle() & WS_EX_CLIENTEDGE);
    EXPECT_EQ(pFrame, pChild->GetMDIFrame());
    pChild->MDIActivate();
    EXPECT_EQ(pChild, pFrame->MDIGetActive());
    EXPECT_EQ(pChild, pFrame->GetActiveFrame());
    EXPECT_EQ(hShared, ::GetMenu(pFrame->m_hWnd));
    // FWS_ADDTOTITLE makes the frame's title the app's title, a dash, and the active child's.
    EXPECT_EQ("Frame Test - Child Frame", Text(pFrame->m_hWnd));

    // Window commands are enabled with a child and do their work.
    pFrame->SendMessage(WM_COMMAND, ID_WINDOW_CASCADE);
    // Cascading with one child puts it at the MDI client's origin.
    CRect rcChild = ChildRect(pFrame->m_hWndMDIClient, pChild->m_hWnd);
    EXPECT_EQ(0, rcChild.left);
    EXPECT_EQ(0, rcChild.top);

    pChild->MDIMaximize();
    // bMax receives whether the active child is maximized.
    BOOL bMax = FALSE;
    EXPECT_EQ(pChild, pFrame->MDIGetActive(&bMax));
    EXPECT_TRUE(bMax);
    pChild->MDIRestore();
    EXPECT_FALSE(pChild->IsZoomed());

    pChild->DestroyWindow();
    // With the last child gone, the frame is the active frame again and gets back its default menu
    // and plain title.
    EXPECT_EQ(nullptr, pFrame->MDIGetActive());
    EXPECT_EQ(pFrame, pFrame->GetActiveFrame());
    EXPECT_EQ(pFrame->m_hMenuDefault, ::GetMenu(pFrame->m_hWnd));
    EXPECT_EQ("Frame Test", Text(pFrame->m_hWnd));

    pFrame->DestroyWindow();
    ::DestroyMenu(hShared);
}

// The windows of this thread told WM_DESTROY, in order.
std::vector<HWND> g_destroyed;

// WH_CALLWNDPROC hook: lParam points to a CWPSTRUCT for each message sent; WM_DESTROY windows are
// recorded in order, and the chain goes on to the next hook.
LRESULT CALLBACK RecordDestroy(int nCode, WPARAM wParam, LPARAM lParam)
{
    const auto* pMsg = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (nCode == HC_ACTION && pMsg->message == WM_DESTROY)
        g_destroyed.push_back(pMsg->hwnd);
    return ::CallNextHookEx(nullptr, nCode, wParam, lParam);
}

TEST(Frame, MdiChildrenGoBeforeTheirClient)
{
    // A child destroyed after the MDI client refreshes the Window menu from
    // the client's freed list of children and renumbers whatever windows it
    // finds there.
    auto* pFrame = new CMDIFrameWnd;
    ASSERT_TRUE(pFrame->LoadFrame(kFrameRes, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
    pFrame->ShowWindow(SW_SHOW);
    HWND hClient = pFrame->m_hWndMDIClient;
    std::vector<HWND> children;
    for (int i = 0; i < 3; i++) {
        auto* pChild = new CMDIChildWnd;
        ASSERT_TRUE(pChild->LoadFrame(kChildRes, WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, pFrame));
        children.push_back(pChild->m_hWnd);
    }
    ::SendMessageA(hClient, WM_MDIACTIVATE, (WPARAM)children[1], 0);

    g_destroyed.clear();
    // Hooked to this thread only, so only its windows are recorded.
    HHOOK hHook = ::SetWindowsHookExA(WH_CALLWNDPROC, RecordDestroy, nullptr, ::GetCurrentThreadId());
    ASSERT_NE(nullptr, hHook);
    pFrame->DestroyWindow();
    ::UnhookWindowsHookEx(hHook);

    // A window's index in g_destroyed, or the list's size if it was never destroyed.
    auto at = [](HWND h) { return std::find(g_destroyed.begin(), g_destroyed.end(), h) - g_destroyed.begin(); };
    ASSERT_LT(at(hClient), (ptrdiff_t)g_destroyed.size());
    for (HWND h : children) {
        EXPECT_FALSE(::IsWindow(h));
        // Each child must be told WM_DESTROY before the MDI client.
        EXPECT_LT(at(h), at(hClient));
    }
}

// A frame that answers the close query as told.
class CCloseFrame : public CFrameWnd
{
public:
    // allow is the answer to the close query; asked counts the times the frame was asked.
    BOOL allow = FALSE;
    int asked = 0;
    BOOL CanCloseFrameDocs() override { asked++; return allow; }
};

TEST(Frame, CloseAsksTheDocumentsFirst)
{
    auto* pFrame = new CCloseFrame;
    ASSERT_TRUE(pFrame->Create(nullptr, "Closing"));
    HWND h = pFrame->m_hWnd;
    // Refused: the frame was asked once and its window still exists.
    pFrame->SendMessage(WM_CLOSE);
    EXPECT_EQ(1, pFrame->asked);
    EXPECT_TRUE(::IsWindow(h));
    pFrame->allow = TRUE;
    pFrame->SendMessage(WM_CLOSE);
    // Allowed: the same message now destroys the window.
    EXPECT_FALSE(::IsWindow(h));
}

// Reads pane 0 into a 256-byte buffer.
std::string PaneText(HWND hStatus)
{
    char buf[256] = "";
    ::SendMessageA(hStatus, SB_GETTEXTA, 0, reinterpret_cast<LPARAM>(buf));
    return buf;
}

TEST(Frame, StatusTextGoesToPaneZeroOfTheStatusBar)
{
    // Registers the common bar classes so that STATUSCLASSNAMEA can be created.
    INITCOMMONCONTROLSEX icc = { sizeof(icc), ICC_BAR_CLASSES };
    ::InitCommonControlsEx(&icc);
    auto* pFrame = new CFrameWnd;
    ASSERT_TRUE(pFrame->Create(nullptr, "Status"));
    // The frame finds its status bar by the id AFX_IDW_STATUS_BAR, not by class.
    HWND hStatus = ::CreateWindowExA(0, STATUSCLASSNAMEA, "", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, pFrame->m_hWnd,
                                     (HMENU)(UINT_PTR)AFX_IDW_STATUS_BAR, ::GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(nullptr, hStatus);
    // A window with an indicator's id is not the status bar.
    ::CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 0, 0, pFrame->m_hWnd, (HMENU)(UINT_PTR)ID_INDICATOR_CAPS,
                      ::GetModuleHandleA(nullptr), nullptr);

    pFrame->SendMessage(WM_SETMESSAGESTRING, kThingCmd);
    EXPECT_EQ("Does the thing", PaneText(hStatus));     // the prompt, not the tip
    // The frame remembers the id of the last message string it showed.
    EXPECT_EQ(kThingCmd, pFrame->m_nIDLastMessage);
    pFrame->SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
    EXPECT_EQ("Press F1 for Help", PaneText(hStatus));

    // A text said (a command's result) stays for the idle text, also after a prompt shown over
    // it, until the next command; and until the next menu, whose close gives the idle text.
    for (bool byMenu : {false, true}) {
        SCOPED_TRACE(byMenu ? "a menu" : "a command");
        // A zero id with a string pointer shows that string as it is.
        pFrame->SendMessage(WM_SETMESSAGESTRING, 0, reinterpret_cast<LPARAM>("Literal text"));
        EXPECT_EQ("Literal text", PaneText(hStatus));
        pFrame->SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
        EXPECT_EQ("Literal text", PaneText(hStatus));
        pFrame->SendMessage(WM_SETMESSAGESTRING, kThingCmd);
        EXPECT_EQ("Does the thing", PaneText(hStatus));
        pFrame->SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
        EXPECT_EQ("Literal text", PaneText(hStatus));
        if (byMenu) {
            // Selecting the command's menu item shows its prompt; the 0xFFFF flags with no menu at
            // 617 close the menu, which brings back the idle text.
            pFrame->SendMessage(WM_MENUSELECT, MAKEWPARAM(kThingCmd, MF_STRING), (LPARAM)::CreateMenu());
            EXPECT_EQ("Does the thing", PaneText(hStatus));
            pFrame->SendMessage(WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
        } else {
            // The command ends the literal text, so the next idle request shows the idle text.
            pFrame->SendMessage(WM_COMMAND, kThingCmd);
            pFrame->SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
        }
        EXPECT_EQ("Press F1 for Help", PaneText(hStatus));
    }

    CString str;
    // An id with no string gives an empty result.
    pFrame->GetMessageString(0x7E2F, str);   // no such string
    EXPECT_TRUE(str.IsEmpty());
    pFrame->DestroyWindow();
}

// A document frame's texts reach the main frame's bar through the main frame: the idle text a
// child asks for (as its creation does) keeps what a command said, and a command the child
// takes first ends it.
TEST(Frame, ADocumentFramesIdleTextKeepsWhatTheMainFrameSaid)
{
    INITCOMMONCONTROLSEX icc = { sizeof(icc), ICC_BAR_CLASSES };
    ::InitCommonControlsEx(&icc);
    auto* pFrame = new CMDIFrameWnd;
    ASSERT_TRUE(pFrame->LoadFrame(kFrameRes, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
    HWND hStatus = ::CreateWindowExA(0, STATUSCLASSNAMEA, "", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, pFrame->m_hWnd,
                                     (HMENU)(UINT_PTR)AFX_IDW_STATUS_BAR, ::GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(nullptr, hStatus);
    auto* pChild = new CMDIChildWnd;
    ASSERT_TRUE(pChild->LoadFrame(kChildRes, WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, pFrame));
    pChild->MDIActivate();
    // Lets the messages posted by the child's creation and activation run before the main frame's
    // text is set.
    vt::PumpMessages();

    pFrame->SetMessageText("Verified");
    // The child's idle request goes through the main frame and keeps "Verified".
    pChild->SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
    EXPECT_EQ("Verified", PaneText(hStatus));
    // A command taken by the child first ends the text the main frame said.
    pChild->SendMessage(WM_COMMAND, kThingCmd);
    pChild->SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
    EXPECT_EQ("Press F1 for Help", PaneText(hStatus));
    pFrame->DestroyWindow();
}

TEST(Frame, MiniFrameBordersAndTitleForDocument)
{
    CRect rc(100, 100, 200, 150);
    // Grows the rectangle outward by the borders and a small caption on top.
    CMiniFrameWnd::CalcBorders(&rc);
    EXPECT_LT(rc.left, 100);
    EXPECT_LT(rc.top + ::GetSystemMetrics(SM_CYSMCAPTION) - 1, 100);   // a small caption on top
    EXPECT_GT(rc.right, 200);
    EXPECT_GT(rc.bottom, 150);

    auto* pFrame = new CFrameWnd;
    ASSERT_TRUE(pFrame->Create(nullptr, "App", WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
    pFrame->SetTitle("App");
    pFrame->UpdateFrameTitleForDocument("Doc");
    // Without FWS_PREFIXTITLE the document's name follows the app's title.
    EXPECT_EQ("App - Doc", Text(pFrame->m_hWnd));
    pFrame->m_nWindow = 2;
    pFrame->ModifyStyle(0, FWS_PREFIXTITLE);
    pFrame->UpdateFrameTitleForDocument("Doc");
    // With FWS_PREFIXTITLE and m_nWindow 2, the name comes first with ":2" after it.
    EXPECT_EQ("Doc:2 - App", Text(pFrame->m_hWnd));
    pFrame->UpdateFrameTitleForDocument(nullptr);
    // With no document name, only the frame's title stays.
    EXPECT_EQ("App", Text(pFrame->m_hWnd));
    pFrame->DestroyWindow();
}

} // namespace

namespace {

// A left-over window that keeps margins around itself, as a workbook's client does.
class CInsetPane : public CWnd
{
public:
    // The layout asks the left-over window for its rectangle: margins of 13 on three sides and 33
    // at the bottom; a client of 0,0,480,360 gives 13,13,467,327.
    void CalcWindowRect(LPRECT lpClientRect, UINT nAdjustType) override
    {
        CWnd::CalcWindowRect(lpClientRect, nAdjustType);
        lpClientRect->left += 13;
        lpClientRect->top += 13;
        lpClientRect->right -= 13;
        lpClientRect->bottom -= 33;
    }
};

} // namespace

TEST(Frame, LeftOverWindowDecidesItsRectangle)
{
    auto* pFrame = new CFrameWnd;
    ASSERT_TRUE(pFrame->Create(NULL, "Inset", WS_OVERLAPPEDWINDOW, CRect(0, 0, 500, 400)));
    CRect rcClient;
    pFrame->GetClientRect(&rcClient);

    CInsetPane pane;
    // The id AFX_IDW_PANE_FIRST makes the pane the window that gets what is left.
    ASSERT_TRUE(pane.Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), pFrame, AFX_IDW_PANE_FIRST));
    pFrame->RecalcLayout();
    CRect rc;
    pane.GetWindowRect(&rc);
    pFrame->ScreenToClient(&rc);
    EXPECT_EQ(CRect(13, 13, rcClient.right - 13, rcClient.bottom - 33), rc);
    // Destroyed so that only one window has the pane id when the plain window is made.
    pane.DestroyWindow();

    // A window without an object of its own takes the whole rest, as before.
    HWND hPlain = ::CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, pFrame->m_hWnd,
                                    (HMENU)(UINT_PTR)AFX_IDW_PANE_FIRST, NULL, NULL);
    // A window with no CWnd object of its own gets no adjustment and fills the client area.
    pFrame->RecalcLayout();
    ::GetWindowRect(hPlain, &rc);
    pFrame->ScreenToClient(&rc);
    EXPECT_EQ(rcClient, rc);
    pFrame->DestroyWindow();
}
