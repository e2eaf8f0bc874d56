// The framework's single-document frame.
#include "framework/frames/TWKFrameWnd.h"
#include "afx/afxres.h"
#include "framework/controls/menus/TWKBmpMenuPlugIn.h"
#include "framework/controls/menus/TWKMenuBar.h"
#include "framework/frames/TWKControlBar.h"
#include "framework/frames/TWKFrameShared.h"
#include "framework/frames/TWKMDIFrameWnd.h"
#include "framework/frames/TWKMiniDockFrameWnd.h"
#include "framework/frames/TWKWndPlugIn.h"

namespace {

// Docks through dock(), between the bar's before- and after-dock hooks.
template <class F>
void WithDockHooks(CControlBar* pBar, F dock)
{
    // The bar is looked up once, so one framework bar gets both hooks around the same dock. A
    // plain CControlBar is docked with no hook at all.
    TWKControlBar* pTWKBar = TWKAsControlBar(pBar);
    if (pTWKBar)
        pTWKBar->NotifyBeforeDock();
    // The docking itself runs here, after NotifyBeforeDock and before OnAfterDock, whichever dock
    // bar method the caller's lambda chooses.
    dock();
    if (pTWKBar)
        pTWKBar->OnAfterDock();
}
} // namespace

UINT TWKGetMenuMessage()
{
    // The function-local static registers the message on the first call only. Because the same
    // string always yields the same id in a session, every frame and any window that sends the
    // request agree on the number.
    static const UINT s_nMessage = ::RegisterWindowMessageA("WM_TWKGETMENU");
    return s_nMessage;
}

// Registered at program start, before any frame asks.
static const UINT s_nGetMenuMessage = TWKGetMenuMessage();

// The runtime class lets OnCmdMsg recognise a top-level frame of this type with IsKindOf, and lets
// document templates create the frame dynamically.
IMPLEMENT_DYNCREATE(TWKFrameWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(TWKFrameWnd, CFrameWnd)
    ON_WM_CREATE()
    ON_WM_WINDOWPOSCHANGED()
    ON_WM_CLOSE()
    ON_WM_ACTIVATE()
    ON_WM_NCACTIVATE()
    ON_MESSAGE(WM_NCPAINT, OnCaptionNcPaint)
    ON_WM_NCHITTEST()
    ON_WM_ENABLE()
    ON_MESSAGE(WM_SETTEXT, OnCaptionSetText)
    ON_WM_SYSCOLORCHANGE()
    ON_WM_ERASEBKGND()
    ON_WM_ENTERIDLE()
    ON_REGISTERED_MESSAGE(s_nGetMenuMessage, OnGetMenu)
    TWK_WORKSPACE_COMMANDS()
END_MESSAGE_MAP()

TWKFrameWnd::TWKFrameWnd()
{
    // The rectangle starts empty. RecalcLayout passes it to TWKRedrawAfterLayout on every full
    // layout.
    m_rectLastInside.SetRectEmpty();
    // The flag is read once at construction. Per its field comment, it decides whether the custom
    // caption may be used.
    m_bWin4 = TWKIsWindows4();
}

TWKFrameWnd::~TWKFrameWnd()
{
    // The frame owns the menu bar's menu handle, the bar-info objects a loaded layout made, and
    // both plug-ins. SwapMenu destroys each menu it replaces, so only the current one is left
    // here.
    if (m_hMenuBarMenu)
        ::DestroyMenu(m_hMenuBarMenu);
    TWKDeleteObjects(m_listBarInfo);
    delete m_pMenuPlugIn;
    delete m_pFramePlugIn;
}

BOOL TWKFrameWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                         CWnd* pParentWnd, LPCSTR lpszMenuName, DWORD dwExStyle, CCreateContext* pContext)
{
    // With a menu bar the window is created without a native menu, because the menu bar shows the
    // menus instead. Without one, the caller's menu name passes through unchanged.
    return CFrameWnd::Create(lpszClassName, lpszWindowName, dwStyle, rect, pParentWnd,
                             HasMenuBar() ? nullptr : lpszMenuName, dwExStyle, pContext);
}

BOOL TWKFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext)
{
    // The id is stored before the window exists. GetMenuByID and SwapMenu compare later ids
    // against it.
    m_nMenuBarMenuID = nIDResource;
    if (!CFrameWnd::LoadFrame(nIDResource, dwDefaultStyle, pParentWnd, pContext))
        return FALSE;
    if (HasMenuBar())
        TWKLoadMenuBarMenu(this, nIDResource, m_hMenuBarMenu);
    return TRUE;
}

int TWKFrameWnd::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CFrameWnd::OnCreate(lpcs) == -1)
        return -1;
    // The plug-in is installed after the base OnCreate, once the window exists. For that reason
    // the bitmap-menu flag must already be set when the frame is created.
    TWKInstallMenuPlugIn(this, m_pMenuBar, m_bBmpMenus, m_pControlBarManager, m_pMenuPlugIn);
    return 0;
}

void TWKFrameWnd::OnClose()
{
    // The flag is set before the base handler, which may destroy the window, so code running
    // during the close can see it.
    m_bClosing = TRUE;
    CFrameWnd::OnClose();
}

void TWKFrameWnd::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized)
{
    CFrameWnd::OnActivate(nState, pWndOther, bMinimized);
    // The view is told after the base activation has run. This class's NotifyViewOfActivation does
    // nothing; it is a hook for derived frames.
    NotifyViewOfActivation(nState, pWndOther, bMinimized);
}

// ---- docking

CDockBar* TWKFrameWnd::CreateDockBar()
{
    // EnableDocking creates its edge dock bars through this virtual, so an override changes the
    // dock bar class of every side.
    return new TWKDockBar;
}

void TWKFrameWnd::EnableDocking(DWORD dwDockStyle, DWORD dwExtra)
{
    // Bars floated from this frame get TWKMiniDockFrameWnd as their floating frame.
    m_pFloatingFrameClass = RUNTIME_CLASS(TWKMiniDockFrameWnd);
    // The lambda has no capture and receives this frame back as a CFrameWnd, so the downcast
    // reaches this object's CreateDockBar.
    TWKCreateEdgeDockBars(this, dwDockStyle, dwExtra,
                          [](CFrameWnd* p) { return static_cast<TWKFrameWnd*>(p)->CreateDockBar(); });
}

void TWKFrameWnd::DockControlBar(CControlBar* pBar, UINT nDockBarID, LPCRECT lpRect)
{
    CDockBar* pDockBar = TWKGetDockBar(this, nDockBarID);
    // An id of 0 means "choose by the bar's alignment". For example, id 0 gives a null pDockBar,
    // and the other overload then searches by style. A nonzero id with no such dock bar docks
    // nothing.
    if (nDockBarID && !pDockBar)
        return;
    DockControlBar(pBar, pDockBar, lpRect);
}

void TWKFrameWnd::DockControlBar(CControlBar* pBar, CDockBar* pDockBar, LPCRECT lpRect)
{
    if (!pBar)
        return;
    // With no dock bar given, one is chosen from the alignment bits of the bar's style.
    if (!pDockBar)
        pDockBar = TWKFindDockBarForAlign(this, pBar->GetBarStyle());
    // No dock bar takes it: the bar stays where it is, no hook runs.
    if (!pDockBar)
        return;
    WithDockHooks(pBar, [&] {
        // Framework dock bars use their own DockControlBar. Any other CDockBar gets the standard
        // one.
        if (TWKDockBar* pTWK = TWKAsDockBar(pDockBar))
            pTWK->DockControlBar(pBar, lpRect);
        else
            pDockBar->DockControlBar(pBar, lpRect);
    });
}

void TWKFrameWnd::ReDockControlBar(CControlBar* pBar, CDockBar* pDockBar, LPCRECT lpRect)
{
    if (!pBar)
        return;
    // The bar's earlier place comes first. Only when there is none does its alignment pick a dock
    // bar.
    if (!pDockBar)
        pDockBar = TWKFindPlaceHolder(this, pBar);
    if (!pDockBar)
        pDockBar = TWKFindDockBarForAlign(this, pBar->GetBarStyle());
    if (!pDockBar)
        return;
    WithDockHooks(pBar, [&] { pDockBar->ReDockControlBar(pBar, lpRect); });
}

void TWKFrameWnd::DockControlBarAt(CControlBar* pBar, UINT nDockBarID, int nCol, int nRow, float fPctWidth,
                                   int nLength)
{
    if (!pBar)
        return;
    CDockBar* pDockBar = TWKGetDockBar(this, nDockBarID);
    if (!pDockBar)
        pDockBar = TWKFindDockBarForAlign(this, pBar->GetBarStyle());
    if (!pDockBar)
        return;
    // The hooks are called inline here instead of through WithDockHooks, because the width share
    // must be stored between NotifyBeforeDock and the layout.
    TWKControlBar* pTWKBar = TWKAsControlBar(pBar);
    if (pTWKBar) {
        pTWKBar->NotifyBeforeDock();
        pTWKBar->m_fPctWidth = fPctWidth;
    }
    // The mode follows the bar's own style, whatever side it goes to.
    DWORD dwStyle = pBar->GetBarStyle();
    DWORD dwMode;
    // Example: a floating bar with dynamic size gets LM_MRUWIDTH | LM_HORZ. A horizontal bar gets
    // LM_HORZDOCK. Anything else is laid out vertically docked.
    if ((dwStyle & CBRS_SIZE_DYNAMIC) && (dwStyle & CBRS_FLOATING))
        dwMode = LM_LENGTHY | LM_MRUWIDTH | LM_HORZ;
    else if (dwStyle & CBRS_ORIENT_HORZ)
        dwMode = LM_LENGTHY | LM_HORZDOCK | LM_HORZ;
    else
        dwMode = LM_VERTDOCK;
    // LM_COMMIT makes the bar keep the size computed from nLength, before it is placed.
    pBar->CalcDynamicLayout(nLength, dwMode | LM_COMMIT);
    // Row and column go to the framework dock bar. A standard dock bar ignores them and appends
    // the bar.
    TWKDockPos pos = { nRow, nCol, 0 };
    if (TWKDockBar* pTWK = TWKAsDockBar(pDockBar))
        pTWK->DockControlBarAt(pBar, &pos);
    else
        pDockBar->DockControlBar(pBar);
    if (pTWKBar)
        pTWKBar->OnAfterDock();
}

void TWKFrameWnd::FloatControlBar(CControlBar* pBar, CPoint point, DWORD dwStyle)
{
    TWKFloatControlBar(this, pBar, point, dwStyle, nullptr);
}

void TWKFrameWnd::ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay)
{
    TWKShowControlBar(this, pBar, bShow, bDelay);
}

TWKControlBar* TWKFrameWnd::GetControlBarByID(UINT nID)
{
    // The walk covers the frame's control bar list in order and returns the first match. Bars that
    // are not framework bars, or have no window yet, are skipped.
    for (POSITION pos = m_listControlBars.GetHeadPosition(); pos;) {
        auto* pBar = static_cast<CControlBar*>(m_listControlBars.GetNext(pos));
        TWKControlBar* pTWK = TWKAsControlBar(pBar);
        if (pTWK && pTWK->m_hWnd && (UINT)::GetDlgCtrlID(pTWK->m_hWnd) == nID)
            return pTWK;
    }
    return nullptr;
}

// ---- layout

void TWKFrameWnd::RecalcLayout(BOOL bNotify)
{
    // Nested layouts, a frame with no window, or a minimised frame get only the base layout, with
    // no redraw bookkeeping.
    if (m_bInRecalcLayout || !m_hWnd || IsIconic()) {
        CFrameWnd::RecalcLayout(bNotify);
        return;
    }
    // Child placements are captured before the base layout, so TWKRedrawAfterLayout can compare
    // them with the placements after it.
    TWKChildPlaces before(this);
    CFrameWnd::RecalcLayout(bNotify);
    TWKRedrawAfterLayout(this, m_rectLastInside, before);
}

void TWKFrameWnd::OnSetPreviewMode(BOOL bPreview, CPrintPreviewState* pState)
{
    CFrameWnd::OnSetPreviewMode(bPreview, pState);
    TWKRedrawAfterPreview(this, bPreview);
}

// ---- layout persistence

void TWKFrameWnd::LoadBarState(LPCSTR lpszProfileName)
{
    // Only loading is given m_listBarInfo. The bars a loaded layout creates are kept there and
    // deleted with the frame.
    TWKLoadBarState(this, m_pControlBarManager, &m_listBarInfo, lpszProfileName);
}

void TWKFrameWnd::SaveBarState(LPCSTR lpszProfileName)
{
    TWKSaveBarState(this, m_pControlBarManager, lpszProfileName);
}

void TWKFrameWnd::SetDockState(CDockState& state)
{
    TWKSetDockState(this, state);
}

void TWKFrameWnd::GetDockState(CDockState& state)
{
    TWKGetDockState(this, state);
}

// ---- caption painting

BOOL TWKFrameWnd::CreateItalicCaptionFont(CFont* pFont)
{
    // The two font creators differ only in the italic flag passed.
    return TWKCaption::CreateFont(pFont, TRUE);
}

BOOL TWKFrameWnd::CreateCaptionFont(CFont* pFont)
{
    return TWKCaption::CreateFont(pFont, FALSE);
}

void TWKFrameWnd::DrawCaption()
{
    TWKDrawCaption(this);
}

BOOL TWKFrameWnd::EnableCustomCaption(BOOL bOn, BOOL bRedraw)
{
    return TWKEnableCustomCaption(this, bOn, bRedraw);
}

void TWKFrameWnd::SetCaptionTextAlign(int nAlign, BOOL bRedraw)
{
    TWKSetCaptionTextAlign(this, nAlign, bRedraw);
}

BOOL TWKFrameWnd::OnNcActivate(BOOL bActive)
{
    // Only the toolbar customisation decides whether the frame stays active.
    if (TWKConfigModeManager(m_pControlBarManager))
        m_nFrameFlags &= ~WF_STAYACTIVE;
    if (m_bCustomCaption)
        return TWKCaptionNcActivate(this, bActive);
    return CFrameWnd::OnNcActivate(bActive);
}

LRESULT TWKFrameWnd::OnCaptionNcPaint(WPARAM wParam, LPARAM)
{
    // With the custom caption off, WM_NCPAINT gets default window processing.
    if (!m_bCustomCaption)
        return Default();
    TWKCaptionNcPaint(this, wParam);
    return 0;
}

LRESULT TWKFrameWnd::OnCaptionSetText(WPARAM wParam, LPARAM lParam)
{
    if (!m_bCustomCaption)
        return Default();
    TWKCaptionSetText(this, wParam, lParam);
    // TRUE reports to the sender that the text was set, as WM_SETTEXT expects.
    return TRUE;
}

// ---- toolbar customisation and colours

LRESULT TWKFrameWnd::OnNcHitTest(CPoint point)
{
    // During customisation, every non-client hit returns HTERROR, so the frame border and caption
    // take no mouse action.
    if (TWKConfigModeManager(m_pControlBarManager))
        return HTERROR;
    return CFrameWnd::OnNcHitTest(point);
}

void TWKFrameWnd::OnEnable(BOOL bEnable)
{
    if (TWKConfigModeManager(m_pControlBarManager))
        m_nFrameFlags &= ~WF_STAYACTIVE;
    CFrameWnd::OnEnable(bEnable);
    // The bars' disabled state is updated after the base handler has enabled or disabled the
    // frame.
    TWKUpdateBarsDisabled(this, bEnable);
}

void TWKFrameWnd::OnEnterIdle(UINT nWhy, CWnd* pWho)
{
    // Customisation layout and the bars' modal state are handled before the base idle handling.
    TWKIdleLayoutWhileCustomising(this, m_pControlBarManager, nWhy);
    TWKUpdateBarsUnderModal(this, nWhy);
    CFrameWnd::OnEnterIdle(nWhy, pWho);
}

BOOL TWKFrameWnd::OnEraseBkgnd(CDC* pDC)
{
    // Erasing goes only through the helper; the base class does not erase the background.
    return TWKEraseAroundChildren(this, pDC);
}

void TWKFrameWnd::OnSysColorChange()
{
    TWKFrameSysColorChange(this);
}

// ---- plug-ins and routing

TWKWndPlugIn* TWKFrameWnd::CreateFramePlugIn(DWORD dwValue1, DWORD dwValue2, CRuntimeClass* pClass, DWORD dwValue3)
{
    return TWKCreateFramePlugIn(this, m_pFramePlugIn, dwValue1, dwValue2, pClass, dwValue3);
}

BOOL TWKFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // Without a plug-in of its own the frame offers the command to its main frame's.
    TWKWndPlugIn* pPlugIn = m_pFramePlugIn;
    // GetTopLevelFrame needs a window. The MDI frame type is tested first; if the top frame is
    // neither type, pPlugIn stays null.
    if (!pPlugIn && m_hWnd) {
        CFrameWnd* pTop = GetTopLevelFrame();
        if (pTop && pTop->IsKindOf(RUNTIME_CLASS(TWKMDIFrameWnd)))
            pPlugIn = static_cast<TWKMDIFrameWnd*>(pTop)->m_pFramePlugIn;
        else if (pTop && pTop->IsKindOf(RUNTIME_CLASS(TWKFrameWnd)))
            pPlugIn = static_cast<TWKFrameWnd*>(pTop)->m_pFramePlugIn;
    }
    BOOL bResult = FALSE;
    // The helper reports whether the plug-in handled the command and puts the answer in bResult.
    // Unhandled commands go to normal MFC routing.
    if (TWKFramePlugInCmdMsg(pPlugIn, nID, nCode, pExtra, pHandlerInfo, &bResult))
        return bResult;
    return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL TWKFrameWnd::PreTranslateMessage(MSG* pMsg)
{
    // A message the menu plug-in consumes is not translated further.
    if (TWKMenuPlugInPreTranslate(m_pMenuPlugIn, m_pControlBarManager, pMsg))
        return TRUE;
    return CFrameWnd::PreTranslateMessage(pMsg);
}

LRESULT TWKFrameWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The plug-in gets every message first. The lambda lets it fall through to the base window
    // procedure.
    return TWKMenuPlugInWindowProc(m_pMenuPlugIn, m_bBmpMenus, message, wParam, lParam,
                                   [&] { return CFrameWnd::WindowProc(message, wParam, lParam); });
}

// ---- menus

HMENU TWKFrameWnd::GetMenuByID(UINT nID)
{
    // Only one menu is held. Any other id, or no loaded menu, gives nullptr.
    return (m_hMenuBarMenu && m_nMenuBarMenuID == nID) ? m_hMenuBarMenu : nullptr;
}

LRESULT TWKFrameWnd::OnGetMenu(WPARAM wParam, LPARAM lParam)
{
    HMENU hMenu = GetMenuByID((UINT)wParam);
    // wParam selects the menu and lParam the popup's index. Example: wParam equal to the current
    // menu id and lParam 0 return the first popup's handle; an unknown id returns 0.
    return hMenu ? (LRESULT)::GetSubMenu(hMenu, (int)lParam) : 0;
}

void TWKFrameWnd::SwapMenu(UINT nID)
{
    if (!HasMenuBar() || nID == m_nMenuBarMenuID)
        return;
    // An id without a menu resource leaves the bar on the menu it shows.
    HMENU hMenu = ::LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(nID));
    if (!hMenu)
        return;
    // The old menu is destroyed only after the new one has loaded and the bar has switched, so a
    // failed load keeps the old menu intact.
    m_pMenuBar->ActivateMenu(nID);
    m_nMenuBarMenuID = nID;
    if (m_hMenuBarMenu)
        ::DestroyMenu(m_hMenuBarMenu);
    m_hMenuBarMenu = hMenu;
    // Layout runs again for the new menu. The bar is repainted only if it has a window.
    RecalcLayout(TRUE);
    if (m_pMenuBar->m_hWnd)
        m_pMenuBar->Invalidate(TRUE);
}

HMENU TWKFrameWnd::GetCurrentMenu()
{
    return TWKGetCurrentMenu(this);
}

// ---- the bitmap-menu plug-in

TWKBmpMenuPlugIn* TWKFrameWnd::GetBmpMenuPlugIn() const
{
    // Null when there is no menu plug-in or it is not the bitmap kind. Every bitmap-menu operation
    // below then does nothing or returns null.
    return TWKAsBmpMenuPlugIn(m_pMenuPlugIn);
}

void TWKFrameWnd::SetMenuBmpMgr(TWKBmpMgr* pMgr)
{
    if (TWKBmpMenuPlugIn* p = GetBmpMenuPlugIn())
        p->SetBmpMgr(pMgr);
}

TWKBmpMgr* TWKFrameWnd::GetMenuBmpMgr() const
{
    TWKBmpMenuPlugIn* p = GetBmpMenuPlugIn();
    return p ? p->GetBmpMgr() : nullptr;
}

void TWKFrameWnd::HandleInitMenuPopup(HMENU hPopup, LPARAM lParam)
{
    if (TWKBmpMenuPlugIn* p = GetBmpMenuPlugIn())
        p->HandleInitMenuPopup(hPopup, lParam);
}

CFont* TWKFrameWnd::GetMenuFont()
{
    TWKBmpMenuPlugIn* p = GetBmpMenuPlugIn();
    return p ? p->GetMenuFont() : nullptr;
}

TWKBmpMenuInfo* TWKFrameWnd::GetMenuInfo(HMENU hMenu) const
{
    TWKBmpMenuPlugIn* p = GetBmpMenuPlugIn();
    return p ? p->GetMenuInfo(hMenu) : nullptr;
}

void TWKFrameWnd::OnWindowPosChanged(WINDOWPOS* lpwndpos)
{
    CFrameWnd::OnWindowPosChanged(lpwndpos);
    // Only a move that shows the frame brings its floating bars up with it.
    if (lpwndpos->flags & SWP_SHOWWINDOW)
        TWKShowFloatsWithFrame(this);
}
