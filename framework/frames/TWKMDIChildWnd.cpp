// The framework's MDI child frames.
#include "framework/frames/TWKMDIChildWnd.h"
#include <algorithm>
#include "afx/afxres.h"
#include "framework/frames/TWKAuxData.h"
#include "framework/frames/TWKMDIFrameWnd.h"

namespace {
BOOL IsFocusIn(CWnd* pWnd)
{
    // The window itself or any of its descendants counts. A null window or no focus gives FALSE.
    HWND hFocus = ::GetFocus();
    return pWnd && hFocus && (hFocus == pWnd->m_hWnd || ::IsChild(pWnd->m_hWnd, hFocus));
}

UINT SysCommandExMessage()
{
    // Zero means "not registered yet", so registration happens on the first call.
    static UINT s_nMessage = 0;
    if (!s_nMessage)
        s_nMessage = ::RegisterWindowMessageA("Tarnwick::WM_SYSCOMMANDEX");
    return s_nMessage;
}
} // namespace

// ---------------------------------------------------------------------------
// Global helpers of the frames' activation

BOOL IsAnotherMDIChildVisible(CWnd* pExcluded)
{
    CWnd* pMain = AfxGetMainWnd();
    // Only an MDI main frame has document windows to look at. Any other main window gives FALSE.
    if (!pMain || !pMain->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd)))
        return FALSE;
    HWND hClient = static_cast<CMDIFrameWnd*>(pMain)->m_hWndMDIClient;
    if (!hClient || !::IsWindow(hClient))
        return FALSE;
    // Only MDI children that have an MFC object and the WS_VISIBLE style count. Iconic children do
    // too, since only the style is tested.
    for (HWND h = ::GetWindow(hClient, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT)) {
        if (pExcluded && h == pExcluded->m_hWnd)
            continue;
        CWnd* p = CWnd::FromHandlePermanent(h);
        if (p && p->IsKindOf(RUNTIME_CLASS(CMDIChildWnd)) && (::GetWindowLongA(h, GWL_STYLE) & WS_VISIBLE))
            return TRUE;
    }
    return FALSE;
}

BOOL IsWindowShown(CWnd* pWnd)
{
    for (HWND h = pWnd ? pWnd->m_hWnd : nullptr; h; h = ::GetParent(h)) {
        CWnd* p = CWnd::FromHandlePermanent(h);
        // Control bars answer through IsVisible. Every other window answers through its own
        // WS_VISIBLE bit, not whether its parents show it.
        BOOL bShown = (p && p->IsKindOf(RUNTIME_CLASS(CControlBar))) ? static_cast<CControlBar*>(p)->IsVisible()
                                                                      : (::GetWindowLongA(h, GWL_STYLE) & WS_VISIBLE) != 0;
        if (!bShown)
            return FALSE;
        // A top-level window's parent is its owner: the walk ends with it.
        if (!(::GetWindowLongA(h, GWL_STYLE) & WS_CHILD))
            break;
    }
    // Reached only if no window on the way is hidden. A null window gives FALSE.
    return pWnd != nullptr;
}

void TWKAddCaptionDescriptors(TWKMsgFilter::DescriptorTable& table, CRuntimeClass* pButtonClass)
{
    using namespace nsSysCommandEx;
    // The filters are added in this order, and the five entries of the enable array below follow
    // the same order. The button filter is placed under the caption list.
    enum { sysCommand = 257, captionList = 256, button = 258, captionDblClk = 259, contextMenu = 262 };
    table.Add(new TWKMsgFilter::Descriptor(sysCommand, -1, RUNTIME_CLASS(ScxMsgFilter)));
    table.Add(new TWKMsgFilter::Descriptor(captionList, -1, RUNTIME_CLASS(TWKCaptionControlListMsgFilter),
                                           TWKMsgFilter::Descriptor::flagNeverDisable));
    table.Add(new TWKMsgFilter::Descriptor(button, captionList, pButtonClass));
    table.Add(new TWKMsgFilter::Descriptor(captionDblClk, -1, RUNTIME_CLASS(ScxCaptionNCRDBLClkFilter)));
    table.Add(new TWKMsgFilter::Descriptor(contextMenu, -1, RUNTIME_CLASS(ScxContextMenuFilter)));
}

void TWKApplyCaptionControls(TWKMsgFilter* pRoot, const TWKMsgFilter::DescriptorTable* pTable, DWORD dwFlags)
{
    BOOL bOn = (dwFlags & 1) != 0;
    // Bit 0 switches everything. Bit 1 removes the caption list and its button, bit 2 the
    // double-click filter, bit 3 the context menu. Example: dwFlags 3 gives {on, off, off, on,
    // on}.
    const BOOL enable[] = { bOn, bOn && !(dwFlags & 2), bOn && !(dwFlags & 2), bOn && !(dwFlags & 4),
                            bOn && !(dwFlags & 8) };
    pRoot->ApplyDescriptorTable(pTable, enable);
    // The list's own standard buttons only keep the places of the system's.
    TWKMsgFilter* pList = pRoot->FindFilter(256, nullptr, -1);
    if (pList && pList->IsKindOf(RUNTIME_CLASS(TWKCaptionControlListMsgFilter)))
        pList->EnableDescriptorTable(&static_cast<TWKCaptionControlListMsgFilter*>(pList)->m_tableControls, FALSE);
}

// ---------------------------------------------------------------------------
// TWKMDIChildWnd

IMPLEMENT_DYNCREATE(TWKMDIChildWnd, CMDIChildWnd)

BEGIN_MESSAGE_MAP(TWKMDIChildWnd, CMDIChildWnd)
    ON_WM_CREATE()
    ON_WM_GETMINMAXINFO()
    ON_MESSAGE(WM_NCLBUTTONDOWN, OnFilteredMouse)
    ON_MESSAGE(WM_NCRBUTTONDOWN, OnFilteredMouse)
    ON_MESSAGE(WM_NCRBUTTONUP, OnFilteredMouse)
    ON_MESSAGE(WM_NCRBUTTONDBLCLK, OnFilteredMouse)
    ON_MESSAGE(WM_LBUTTONUP, OnFilteredMouse)
    ON_MESSAGE(WM_MOUSEMOVE, OnFilteredMouse)
    ON_MESSAGE(WM_SETTEXT, OnFilteredAfterDefault)
    ON_MESSAGE(WM_NCPAINT, OnFilteredAfterDefault)
    ON_MESSAGE(WM_SETCURSOR, OnSetCursorMsg)
    ON_WM_NCACTIVATE()
    ON_WM_DESTROY()
    ON_WM_PARENTNOTIFY()
    ON_WM_MOUSEACTIVATE()
    ON_MESSAGE(WM_CHILDACTIVATE, OnChildActivate)
    ON_WM_MDIACTIVATE()
    ON_WM_SIZE()
END_MESSAGE_MAP()

TWKMDIChildWnd::TWKMDIChildWnd()
{
    using namespace nsSysCommandEx;
    // The root filter is owned and deleted in the destructor. The descriptor table is only filled
    // here; EnableCaptionControls applies it.
    m_pFilterRoot = new TWKMsgFilter(this, -1);
    TWKAddCaptionDescriptors(m_filterTable, RUNTIME_CLASS(ScxButtonMDIChildMsgFilter));
}

TWKMDIChildWnd::~TWKMDIChildWnd()
{
    delete m_pFilterRoot;
}

TWKMDIFrameWnd* TWKMDIChildWnd::GetTWKMDIFrame() const
{
    // If there is no window yet, or the MDI frame is not a framework frame, the main window is
    // tried instead.
    if (m_hWnd)
        if (TWKMDIFrameWnd* pFrame = TWKAsMDIFrame(GetMDIFrame()))
            return pFrame;
    return TWKAsMDIFrame(AfxGetMainWnd());
}

void TWKMDIChildWnd::EnableCaptionControls(DWORD dwFlags)
{
    TWKApplyCaptionControls(m_pFilterRoot, &m_filterTable, dwFlags);
}

BOOL TWKMDIChildWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext)
{
    // WS_CHILD is forced on whatever style the caller passes.
    dwDefaultStyle |= WS_CHILD;
    m_nIDHelp = nIDResource;
    TWKMDIFrameWnd* pMain = TWKAsMDIFrame(pParentWnd);
    if (!pMain)
        pMain = TWKAsMDIFrame(AfxGetMainWnd());
    BOOL bMenuBar = pMain && pMain->HasMenuBar();
    CMultiDocTemplate* pTemplate = nullptr;
    if (pContext && pContext->m_pNewDocTemplate && pContext->m_pNewDocTemplate->IsKindOf(RUNTIME_CLASS(CMultiDocTemplate)))
        pTemplate = static_cast<CMultiDocTemplate*>(pContext->m_pNewDocTemplate);
    // With a menu bar, only the template's menu id is kept, for the frame's SwapMenu. Without one,
    // the template's shared HMENU serves as the native menu.
    if (pTemplate) {
        m_hAccelTable = pTemplate->m_hAccelTable;
        m_bMenuBarMenu = bMenuBar;
        if (bMenuBar)
            m_nMenuID = pTemplate->m_nIDResource;
        else
            m_hMenuShared = pTemplate->m_hMenuShared;
    } else if (nIDResource && bMenuBar) {
        m_nMenuID = nIDResource;
        m_bMenuBarMenu = TRUE;
    }
    HICON hIcon = ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(nIDResource));
    // The class is registered with double clicks, the arrow cursor and the window colour. The icon
    // comes from the same resource id.
    LPCSTR lpszClass = AfxRegisterWndClass(CS_DBLCLKS, AfxArrowCursor(), (HBRUSH)(COLOR_WINDOW + 1), hIcon);
    CMDIFrameWnd* pFrame = (pParentWnd && pParentWnd->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd)))
                               ? static_cast<CMDIFrameWnd*>(pParentWnd) : nullptr;
    return Create(lpszClass, AfxLoadFirstLine(nIDResource), dwDefaultStyle, rectDefault, pFrame, pContext);
}

void TWKMDIChildWnd::OnUpdateFrameMenu(BOOL bActivate, CWnd* pActivateWnd, HMENU hMenuAlt)
{
    // The alternative menu is stored so ActivateFrameMenu can repeat this call later with the same
    // menu.
    m_hMenuAlternative = hMenuAlt;
    CMDIChildWnd::OnUpdateFrameMenu(bActivate, pActivateWnd, hMenuAlt);
    TWKMDIFrameWnd* pFrame = GetTWKMDIFrame();
    if (!pFrame || !pFrame->HasMenuBar())
        return;
    // With a menu bar, a native menu that the base class put on the main frame is removed again.
    if (bActivate && !hMenuAlt && ::GetMenu(pFrame->m_hWnd)) {
        // The menu bar shows the menus; the window keeps none of its own.
        // (Without one already, both calls would only redo the frame's border.)
        pFrame->SetMenu(nullptr);
        pFrame->DrawMenuBar();
    }
    // The MDI window menu is updated on every call once the frame has a menu bar.
    pFrame->UpdateMDIWindowMenu();
}

void TWKMDIChildWnd::ActivateFrameMenu(CWnd* pWnd)
{
    OnUpdateFrameMenu(TRUE, pWnd, m_hMenuAlternative);
}

LRESULT TWKMDIChildWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The registered extended system command goes only through the filter chain. Its result is
    // what the filters set in lResult.
    if (message == SysCommandExMessage()) {
        LRESULT lResult = 0;
        m_pFilterRoot->FilterMessage(message, wParam, lParam, &lResult);
        return lResult;
    }
    return CMDIChildWnd::DefWindowProc(message, wParam, lParam);
}

LRESULT TWKMDIChildWnd::OnFilteredMouse(WPARAM, LPARAM)
{
    // If a filter reports the message handled, its whole result word is returned and default
    // processing is skipped.
    DWORD dwResult = m_pFilterRoot->ProcessMessage(nullptr, nullptr);
    if (dwResult & TWKMsgFilter::resultHandled)
        return dwResult;
    return Default();
}

LRESULT TWKMDIChildWnd::OnFilteredAfterDefault(WPARAM, LPARAM)
{
    // The filters draw over the fresh caption.
    LRESULT lResult = Default();
    m_pFilterRoot->ProcessMessage(nullptr, nullptr);
    return lResult;
}

LRESULT TWKMDIChildWnd::OnSetCursorMsg(WPARAM, LPARAM lParam)
{
    // The default cursor is set first. Filters see the message only over the sizing borders,
    // HTLEFT through HTBOTTOMRIGHT.
    LRESULT lResult = Default();
    UINT nHit = LOWORD(lParam);
    if (nHit >= HTLEFT && nHit <= HTBOTTOMRIGHT)
        m_pFilterRoot->ProcessMessage(nullptr, nullptr);
    return lResult;
}

BOOL TWKMDIChildWnd::OnNcActivate(BOOL bActive)
{
    // Active only while a child frame is the active frame: a dockable frame being
    // active, or none but the main frame (no child is the MDI client's active one),
    // draws this child inactive.
    BOOL bDraw = bActive;
    // Example: the child is asked to look active while a dockable frame is the active frame; bDraw
    // becomes FALSE and it paints inactive.
    if (bActive)
        if (TWKMDIFrameWnd* pFrame = GetTWKMDIFrame()) {
            CFrameWnd* pActive = pFrame->GetActiveFrame();
            if (pActive && !pActive->IsKindOf(RUNTIME_CLASS(TWKMDIChildWnd)))
                bDraw = FALSE;
        }
    // The default procedure is called directly with the adjusted flag, and the filters repaint
    // afterwards.
    LRESULT lResult = DefWindowProc(WM_NCACTIVATE, bDraw, 0);
    m_pFilterRoot->ProcessMessage(nullptr, nullptr);
    return (BOOL)lResult;
}

void TWKMDIChildWnd::ActivateFrame(int nCmdShow)
{
    const BOOL bFirst = !m_bShownOnce;
    m_bShownOnce = TRUE;
    // Only a document window's first activation asks the frame for a remembered place. Bar hosts
    // never do.
    TWKMDIFrameWnd* pFrame = bFirst && !IsKindOf(RUNTIME_CLASS(TWKControlBarMDIChildWnd)) ? GetTWKMDIFrame() : nullptr;
    // The default show command of -1 becomes maximised when the frame put the window in a document
    // place.
    if (pFrame && pFrame->PutInDocumentPlace(this) && nCmdShow == -1)
        nCmdShow = SW_SHOWMAXIMIZED;
    CMDIChildWnd::ActivateFrame(nCmdShow);
}

void TWKMDIChildWnd::OnDestroy()
{
    // The place its document comes back in when opened again.
    if (!IsKindOf(RUNTIME_CLASS(TWKControlBarMDIChildWnd)))
        if (TWKMDIFrameWnd* pFrame = GetTWKMDIFrame())
            pFrame->KeepDocumentPlace(this);
    // A maximised child leaves its buttons in the main frame's menu row.
    if (IsZoomed())
        if (CWnd* pMain = AfxGetMainWnd())
            pMain->SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE
                                                         | SWP_FRAMECHANGED | SWP_NOOWNERZORDER);
    CMDIChildWnd::OnDestroy();
}

void TWKMDIChildWnd::ActivateFromClick(BOOL bFromParentNotify)
{
    // Only clicks reported through WM_PARENTNOTIFY deactivate a dockable frame here.
    // OnMouseActivate has already done so itself.
    TWKMDIFrameWnd* pFrame = GetTWKMDIFrame();
    if (bFromParentNotify && pFrame)
        pFrame->DeactivateDockableFrame(FALSE);
    HWND hClient = ::GetParent(m_hWnd);
    // WM_MDIACTIVATE is sent only if the MDI client does not already have this child active.
    if (hClient && (HWND)::SendMessageA(hClient, WM_MDIGETACTIVE, 0, 0) != m_hWnd)
        ::SendMessageA(hClient, WM_MDIACTIVATE, (WPARAM)m_hWnd, 0);
    CView* pView = GetActiveView();
    if (pView && !IsFocusIn(pView))
        pView->OnActivateView(TRUE, pView, pView);
    // The caption, title, menu and menu bar are refreshed even when the child was already active.
    SendMessage(WM_NCACTIVATE, TRUE);
    OnUpdateFrameTitle(TRUE);
    ActivateFrameMenu(this);
    if (pFrame)
        pFrame->DrawMenuBar();
}

void TWKMDIChildWnd::OnParentNotify(UINT message, LPARAM)
{
    // Default runs first. Only left and right button presses inside a view without the focus
    // activate the child.
    Default();
    UINT nEvent = LOWORD(message);
    if (nEvent != WM_LBUTTONDOWN && nEvent != WM_RBUTTONDOWN)
        return;
    CView* pView = GetActiveView();
    if (pView && !IsFocusIn(pView))
        ActivateFromClick(TRUE);
}

int TWKMDIChildWnd::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message)
{
    TWKMDIFrameWnd* pFrame = GetTWKMDIFrame();
    if (pFrame)
        pFrame->DeactivateDockableFrame(FALSE);
    // The dockable frame is deactivated before MFC's activation. The menu is swapped after the
    // click activation is done.
    int nResult = CMDIChildWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
    ActivateFromClick(FALSE);
    if (pFrame)
        pFrame->SwapMenu(m_nMenuID);
    return nResult;
}

LRESULT TWKMDIChildWnd::OnChildActivate(WPARAM, LPARAM)
{
    if (TWKMDIFrameWnd* pFrame = GetTWKMDIFrame())
        pFrame->DeactivateDockableFrame(FALSE);
    // The caption is forced active after the default activation, since OnNcActivate may have drawn
    // it inactive.
    LRESULT lResult = Default();
    SendMessage(WM_NCACTIVATE, TRUE);
    return lResult;
}

void TWKMDIChildWnd::OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd)
{
    CMDIChildWnd::OnMDIActivate(bActivate, pActivateWnd, pDeactivateWnd);
    TWKMDIFrameWnd* pFrame = GetTWKMDIFrame();
    if (!pFrame)
        return;
    // Only with a menu bar and a menu id: activation shows this child's menu, and deactivation to
    // no window shows menu (UINT)-1.
    if (pFrame->HasMenuBar() && m_nMenuID) {
        if (bActivate)
            pFrame->SwapMenu(m_nMenuID);
        else if (!pActivateWnd)
            pFrame->SwapMenu((UINT)-1);
    }
    // Nothing more happens if this child was activated or another window takes over.
    if (bActivate || pActivateWnd)
        return;
    // The last document window went away: the menu of no document, unless
    // another window takes over.
    if (IsAnotherMDIChildVisible(this) || ActivateNextDockableFrame(nullptr))
        return;
    pFrame->SwapMenu((UINT)-1);
}

BOOL TWKMDIChildWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    // Only a window whose position and size are both left to the system counts as system-placed.
    m_bSystemPlaced = cs.x == CW_USEDEFAULT && cs.cx == CW_USEDEFAULT;
    return CMDIChildWnd::PreCreateWindow(cs);
}

int TWKMDIChildWnd::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CMDIChildWnd::OnCreate(lpcs) == -1)
        return -1;
    // A bar's host takes the bar's size, never a document window's.
    if (m_bSystemPlaced && !IsKindOf(RUNTIME_CLASS(TWKControlBarMDIChildWnd)))
        if (TWKMDIFrameWnd* pFrame = GetTWKMDIFrame())
            pFrame->HoldUsualPlace(m_hWnd);
    return 0;
}

void TWKMDIChildWnd::OnGetMinMaxInfo(MINMAXINFO* lpMMI)
{
    CMDIChildWnd::OnGetMinMaxInfo(lpMMI);
    // An MDI area smaller than a window's least size holds the window at the area's size: the
    // main frame fits it in there, where it can be scrolled, not cut.
    CRect area;
    HWND hClient = ::GetParent(m_hWnd);
    // An empty or unreadable client area leaves the minimum track size as the base class set it.
    if (hClient && ::GetClientRect(hClient, &area) && !area.IsRectEmpty()) {
        lpMMI->ptMinTrackSize.x = std::min<LONG>(lpMMI->ptMinTrackSize.x, area.Width());
        lpMMI->ptMinTrackSize.y = std::min<LONG>(lpMMI->ptMinTrackSize.y, area.Height());
    }
}

void TWKMDIChildWnd::OnSize(UINT nType, int cx, int cy)
{
    // Only restore, minimise and maximise refresh the menu bar's MDI buttons. SIZE_MAXSHOW and
    // SIZE_MAXHIDE do not.
    if (nType == SIZE_RESTORED || nType == SIZE_MINIMIZED || nType == SIZE_MAXIMIZED)
        if (TWKMDIFrameWnd* pFrame = GetTWKMDIFrame())
            if (pFrame->HasMenuBar())
                pFrame->RefreshMenuBarMDIButtons();
    CMDIChildWnd::OnSize(nType, cx, cy);
}

// ---------------------------------------------------------------------------
// TWKControlBarMDIChildWnd

IMPLEMENT_DYNCREATE(TWKControlBarMDIChildWnd, TWKMDIChildWnd)

BEGIN_MESSAGE_MAP(TWKControlBarMDIChildWnd, TWKMDIChildWnd)
    ON_WM_SIZE()
    ON_WM_CLOSE()
    ON_WM_WINDOWPOSCHANGED()
    ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

TWKControlBarMDIChildWnd::TWKControlBarMDIChildWnd() : m_wndDockBar(TRUE, TRUE)
{
    // The dock bar is a member of this object, so it must not delete itself when its window is
    // destroyed.
    m_wndDockBar.m_bAutoDelete = FALSE;
}

BOOL TWKControlBarMDIChildWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!TWKMDIChildWnd::PreCreateWindow(cs))
        return FALSE;
    // The host drops the client edge that the base style would add.
    cs.dwExStyle &= ~WS_EX_CLIENTEDGE;
    return TRUE;
}

BOOL TWKControlBarMDIChildWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext*)
{
    // Created in the main frame, its dock site, then moved into the host.
    CWnd* pDockSite = GetMDIFrame();
    if (!pDockSite)
        pDockSite = AfxGetMainWnd();
    // The floating dock bar id is used. A failure to create returns FALSE and the host gets no
    // client.
    if (!pDockSite || !m_wndDockBar.Create(pDockSite, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_LEFT, 0, AFX_IDW_DOCKBAR_FLOAT))
        return FALSE;
    m_wndDockBar.SetParent(this);
    return TRUE;
}

void TWKControlBarMDIChildWnd::RecalcLayout(BOOL bNotify)
{
    // A nested layout does nothing, not even the base layout.
    if (m_bInRecalcLayout)
        return;
    TWKMDIChildWnd::RecalcLayout(bNotify);
    if (!m_wndDockBar.m_hWnd)
        return;
    // The host's title is copied from the dock bar's, and only when they differ. Titles longer
    // than 260 characters are cut off.
    char szTitle[261];
    ::GetWindowTextA(m_wndDockBar.m_hWnd, szTitle, sizeof(szTitle));
    char szOld[261];
    ::GetWindowTextA(m_hWnd, szOld, sizeof(szOld));
    if (strcmp(szOld, szTitle) != 0)
        ::SetWindowTextA(m_hWnd, szTitle);
}

void TWKControlBarMDIChildWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    // The host always shows the bar's title.
    char szTitle[261];
    ::GetWindowTextA(m_hWnd, szTitle, sizeof(szTitle));
    TWKMDIChildWnd::OnUpdateFrameTitle(bAddToTitle);
    ::SetWindowTextA(m_hWnd, szTitle);
}

void TWKControlBarMDIChildWnd::OnSize(UINT nType, int cx, int cy)
{
    // A size the host's own layout gave it to fit the bar is no request of
    // the user: committing it would grow the bar by the borders at every layout.
    if (!IsMultiBar() && !m_bInRecalcLayout && !m_bSizeHeld) {
        CControlBar* pBar = m_wndDockBar.GetFirstBar();
        if (pBar && pBar->IsVisible()) {
            pBar->CalcDynamicLayout(cx + 2 * twkAuxData.cxBorder, LM_COMMIT | LM_MRUWIDTH);
            pBar->CalcDynamicLayout(cy + 2 * twkAuxData.cyBorder, LM_COMMIT | LM_LENGTHY | LM_MRUWIDTH);
        }
    }
    TWKMDIChildWnd::OnSize(nType, cx, cy);
}

void TWKControlBarMDIChildWnd::OnClose()
{
    // A host of several bars, or of none, closes as a normal child.
    CControlBar* pBar = IsMultiBar() ? nullptr : m_wndDockBar.GetFirstBar();
    if (!pBar) {
        TWKMDIChildWnd::OnClose();
        return;
    }
    // Closing hides the bar; the host stays for it (hidden with it).
    MDIRestore();
    if (CFrameWnd* pFrame = pBar->GetParentFrame())
        pFrame->ShowControlBar(pBar, FALSE, FALSE);
}

void TWKControlBarMDIChildWnd::RememberFloatPlace()
{
    if (IsMultiBar() || !m_hWnd)
        return;
    CControlBar* pBar = m_wndDockBar.GetFirstBar();
    if (pBar && pBar->m_pDockContext) {
        CRect rect;
        GetWindowRect(&rect);
        // The host's top-left corner on screen becomes the bar's most recent floating position.
        pBar->m_pDockContext->m_ptMRUFloatPos = rect.TopLeft();
    }
}

void TWKControlBarMDIChildWnd::HoldBarSize(BOOL bHold)
{
    m_bSizeHeld = bHold;
    // Releasing the hold lays out once, so the host fits the bar again.
    if (!bHold && m_hWnd && !IsMultiBar())
        RecalcLayout(TRUE);
}

void TWKControlBarMDIChildWnd::OnWindowPosChanged(WINDOWPOS*)
{
    // The place is stored before default processing, on every position change.
    RememberFloatPlace();
    Default();
}

void TWKControlBarMDIChildWnd::OnShowWindow(BOOL, UINT)
{
    Default();
    // The Window menu lists the host, or no longer does.
    if (HWND hClient = ::GetParent(m_hWnd))
        ::PostMessageA(hClient, WM_MDIREFRESHMENU, 0, 0);
}
