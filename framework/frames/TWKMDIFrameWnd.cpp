// The framework's MDI main frame.
#include "framework/frames/TWKMDIFrameWnd.h"
#include "files/FileIdentity.h"
#include <algorithm>
#include <map>
#include "framework/frames/TWKCaptionPainter.h"
#include "afx/afxres.h"
#include "framework/frames/TWKAuxData.h"
#include "framework/frames/TWKControlBar.h"
#include "framework/frames/TWKCreateObject.h"
#include "framework/frames/TWKDocTemplateUtils.h"
#include "framework/frames/TWKDockState.h"
#include "framework/frames/TWKDockableFrame.h"
#include "framework/frames/TWKFrameShared.h"
#include "framework/frames/TWKFrameWnd.h"
#include "framework/frames/TWKMDIChildWnd.h"
#include "framework/frames/TWKMiniDockFrameWnd.h"
#include "framework/frames/TWKMultiDocTemplate.h"
#include "framework/frames/TWKWndPlugIn.h"
#include "framework/frameworkres.h"
#include "framework/controls/toolbars/TWKBmpMgr.h"
#include "framework/controls/toolbars/TWKCustomToolBar.h"
#include "framework/controls/toolbars/TWKToolBarManager.h"
#include "framework/controls/menus/TWKBmpMenuPlugIn.h"

namespace {
// Returns true only when the keyboard focus is the view's own window or a window nested anywhere
// inside it. A null view, or a thread where no window has the focus, gives false.
BOOL IsFocusIn(CView* pView)
{
    CWnd* pWnd = pView;
    HWND hFocus = ::GetFocus();
    return pWnd && hFocus && (hFocus == pWnd->m_hWnd || ::IsChild(pWnd->m_hWnd, hFocus));
}

// Passes the view as both the activated and the deactivated view, so its active state changes
// without any MDI child being activated. A null view does nothing, which lets callers pass
// GetActiveView() unchecked.
void ActivateView(CView* pView, BOOL bActivate)
{
    if (pView)
        pView->OnActivateView(bActivate, pView, pView);
}

// The MDI frame's dockable frames held by bars, for the shared float.
class MDIEmbeddedFrames : public TWKEmbeddedFrames
{
public:
    // Hands the shared float helpers' callbacks back to this frame. The frame pointer is not
    // owned, and an instance lives only on the stack for the length of one float call.
    explicit MDIEmbeddedFrames(TWKMDIFrameWnd* pFrame) : m_pFrame(pFrame) {}
    CFrameWnd* GetEmbeddedFrame(CControlBar* pBar) override { return m_pFrame->GetEmbeddedFrame(pBar); }
    void SetEmbeddedFrameStyle(CFrameWnd* pFrame, BOOL bFloating) override
    {
        m_pFrame->SetEmbeddedFrameStyle(pFrame, bFloating);
    }
    void FitEmbeddedFrame(CFrameWnd* pFrame) override { m_pFrame->FitEmbeddedFrame(pFrame); }

private:
    TWKMDIFrameWnd* m_pFrame;
};

// Whether the application registered a template with dockable views.
BOOL HasDockableViewTemplate()
{
    // Walks the registered templates in order and stops at the first TWKMultiDocTemplate. With no
    // application object or no document manager the answer is FALSE.
    CWinApp* pApp = AfxGetApp();
    CDocManager* pManager = pApp ? pApp->m_pDocManager : nullptr;
    if (!pManager)
        return FALSE;
    for (POSITION pos = pManager->GetFirstDocTemplatePosition(); pos;)
        if (pManager->GetNextDocTemplate(pos)->IsKindOf(RUNTIME_CLASS(TWKMultiDocTemplate)))
            return TRUE;
    return FALSE;
}

// Window properties in which SetEmbeddedFrameStyle keeps a dockable frame's docked style and
// extended style while it floats. They are set together and removed together when the frame docks
// again.
const char kPreFloatStyle[] = "TWKDockableFrame PreFloat Docked Style";
const char kPreFloatExStyle[] = "TWKDockableFrame PreFloat Docked ExStyle";
} // namespace

// In the map below, the caption's WM_SETTEXT and WM_NCPAINT go to handlers that let the filters
// paint after the default work. The listed mouse messages go to OnFilteredMouse first, so a filter
// can claim them before default handling.
IMPLEMENT_DYNCREATE(TWKMDIFrameWnd, CMDIFrameWnd)

BEGIN_MESSAGE_MAP(TWKMDIFrameWnd, CMDIFrameWnd)
    ON_WM_SYSCOLORCHANGE()
    ON_WM_ERASEBKGND()
    ON_MESSAGE(WM_TWK_BARCONTEXTMENU, OnBarContextMenu)
    ON_MESSAGE(WM_COMMANDHELP, OnCommandHelp)
    ON_MESSAGE(WM_SETTEXT, OnCaptionSetText)
    ON_MESSAGE(WM_NCPAINT, OnCaptionNcPaint)
    ON_WM_NCACTIVATE()
    ON_MESSAGE(WM_NCLBUTTONDOWN, OnFilteredMouse)
    ON_MESSAGE(WM_NCRBUTTONDOWN, OnFilteredMouse)
    ON_MESSAGE(WM_NCRBUTTONDBLCLK, OnFilteredMouse)
    ON_MESSAGE(WM_LBUTTONUP, OnFilteredMouse)
    ON_MESSAGE(WM_MOUSEMOVE, OnFilteredMouse)
    ON_WM_ACTIVATEAPP()
    ON_WM_ACTIVATE()
    ON_WM_ENTERIDLE()
    ON_WM_CREATE()
    ON_WM_WINDOWPOSCHANGED()
    ON_WM_CLOSE()
    ON_REGISTERED_MESSAGE(WM_TWKGETMENU, OnGetMenu)
    TWK_WORKSPACE_COMMANDS()
    ON_WM_NCHITTEST()
    ON_WM_ENABLE()
END_MESSAGE_MAP()

TWKMDIFrameWnd::TWKMDIFrameWnd() : m_ptCascade(30, 30)
{
    using namespace nsSysCommandEx;
    // Empty until the first full layout; TWKRedrawAfterLayout compares against it in RecalcLayout.
    m_rectLastInside.SetRectEmpty();
    // The frame owns the root filter and deletes it last in the destructor. Every filtered handler
    // below forwards through it.
    m_pFilterRoot = new TWKMsgFilter(this, -1);
    m_filterTable.Add(new TWKMsgFilter::Descriptor(filterSysCommand, -1, RUNTIME_CLASS(ScxMsgFilter)));
    // The descriptor is kept so that OnCreate can switch the caption list off when a menu bar is
    // present. Because the button descriptor names filterCaptionList as its parent, it is created
    // beneath it.
    m_pCaptionListDescriptor =
        new TWKMsgFilter::Descriptor(filterCaptionList, -1, RUNTIME_CLASS(TWKCapConLstMDIMaxChildMsgFilter));
    m_filterTable.Add(m_pCaptionListDescriptor);
    m_filterTable.Add(new TWKMsgFilter::Descriptor(filterMaxChildButton, filterCaptionList,
                                                   RUNTIME_CLASS(ScxButtonMDIMaxChildMsgFilter)));
    m_filterTable.Add(new TWKMsgFilter::Descriptor(filterMaxChildDblClk, -1,
                                                   RUNTIME_CLASS(ScxNCRDBLClkMDIMaxChildMsgFilter)));
    // The system-command filter exists only beside dockable-view templates.
    TWKMDIFrameWnd::EnableCaptionControls(HasDockableViewTemplate());
    // SetDockOrder fills the round-robin table that GetNextDefaultDockPos reads. It appends to the
    // table, so it must run only once per frame.
    m_bWin4 = TWKIsWindows4();
    SetDockOrder();
}

TWKMDIFrameWnd::~TWKMDIFrameWnd()
{
    // The frame owns the menu bar's menu, the two plug-ins, the bar info records and every menu
    // cached in m_mapMenus, and frees each of them here.
    if (m_hMenuBarMenu)
        ::DestroyMenu(m_hMenuBarMenu);
    delete m_pMenuPlugIn;
    delete m_pFramePlugIn;
    TWKDeleteObjects(m_listBarInfo);
    // Each cached menu handle is destroyed; the map itself is cleaned up by its own destructor.
    for (POSITION pos = m_mapMenus.GetStartPosition(); pos;) {
        UINT nID;
        HMENU hMenu;
        m_mapMenus.GetNextAssoc(pos, nID, hMenu);
        ::DestroyMenu(hMenu);
    }
    // Deleted last, after the plug-ins that might still reach filters during their own teardown.
    delete m_pFilterRoot;
}

// Six rounds each append BOTTOM, LEFT and RIGHT. A 0 goes before BOTTOM when i is 0 or 3, and
// before LEFT and before RIGHT when i is 0, 2 or 4. A 0 marks the next id as the start of a new
// row. For example, round 0 gives 0,B,0,L,0,R, round 1 gives B,L,R, and round 3 gives 0,B,L,R.
void TWKMDIFrameWnd::SetDockOrder()
{
    for (int i = 0; i < 6; i++) {
        if (i % 3 == 0)
            m_arrDockOrder.Add(0);
        m_arrDockOrder.Add(AFX_IDW_DOCKBAR_BOTTOM);
        if (i % 2 == 0)
            m_arrDockOrder.Add(0);
        m_arrDockOrder.Add(AFX_IDW_DOCKBAR_LEFT);
        if (i % 2 == 0)
            m_arrDockOrder.Add(0);
        m_arrDockOrder.Add(AFX_IDW_DOCKBAR_RIGHT);
    }
}

// Searches the order cyclically from m_nDockOrderIndex, skips the 0 separators and takes the first
// side id it meets. Each bar gets full percentage width and a length of 150. The result is 0 on
// both paths.
int TWKMDIFrameWnd::GetNextDefaultDockPos(UINT* pnDockBarID, TWKDockPos* pPos, TWKDockSize* pSize)
{
    pSize->fPctWidth = 1.0f;
    pSize->nLength = 150;
    int n = (int)m_arrDockOrder.GetSize();
    for (int k = 0; k < n; k++) {
        int i = (m_nDockOrderIndex + k) % n;
        UINT nID = m_arrDockOrder[i];
        if (!nID)
            continue;
        *pnDockBarID = nID;
        pPos->nRow = 0;
        pPos->nCol = 1;
        pPos->dwFlags = (nID == AFX_IDW_DOCKBAR_TOP || nID == AFX_IDW_DOCKBAR_LEFT) ? 3 : 2;
        // An id whose cyclic predecessor is a 0 starts a new row. For example, index 1 (BOTTOM
        // after the leading 0) gets TWKDP_NEWROW. The BOTTOM that opens round 1, which follows a
        // RIGHT, does not.
        if (m_arrDockOrder[(i + n - 1) % n] == 0) {
            pPos->dwFlags |= TWKDP_NEWROW;
            if (pPos->dwFlags & TWKDP_FROMLAST)
                pPos->nRow = 1;
        }
        // The next call resumes just past the id handed out, wrapping at the end, so consecutive
        // new bars rotate over the sides.
        m_nDockOrderIndex = (i + 1) % n;
        return 0;
    }
    *pnDockBarID = AFX_IDW_DOCKBAR_BOTTOM;
    pPos->nRow = 0;
    pPos->nCol = 0;
    pPos->dwFlags = TWKDP_NEWROW;
    return 0;
}

// ---- creation

BOOL TWKMDIFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext)
{
    // Both menu ids take the frame's resource before the window exists. The menu-bar menu is
    // attached only after base LoadFrame succeeds, because it needs the window.
    m_nDefaultMenuID = m_nFrameMenuID = nIDResource;
    if (!CMDIFrameWnd::LoadFrame(nIDResource, dwDefaultStyle, pParentWnd, pContext))
        return FALSE;
    if (HasMenuBar())
        AttachMenuBarMenu(nIDResource);
    return TRUE;
}

BOOL TWKMDIFrameWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                            CWnd* pParentWnd, LPCSTR lpszMenuName, DWORD dwExStyle, CCreateContext* pContext)
{
    // With a menu bar the frame never shows its menu resource as a window menu: made without
    // it, the frame has its final client area from the start (taking the menu away later lays
    // the whole frame out again). LoadFrame gives the menu bar its menu.
    return CMDIFrameWnd::Create(lpszClassName, lpszWindowName, dwStyle, rect, pParentWnd,
                                HasMenuBar() ? nullptr : lpszMenuName, dwExStyle, pContext);
}

// The menu plug-in is installed after the base frame has created its MDI client and bars.
int TWKMDIFrameWnd::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CMDIFrameWnd::OnCreate(lpcs) == -1)
        return -1;
    InstallMenuPlugIn();
    // The menu bar shows the maximised child's buttons itself.
    if (HasMenuBar())
        m_pFilterRoot->ApplyDescriptor(m_pCaptionListDescriptor, FALSE);
    return 0;
}

void TWKMDIFrameWnd::OnClose()
{
    CMDIFrameWnd::OnClose();
}

// Only bit 0 of bEnable decides the table's first entry, the system-command filter; the other
// three entries are always applied. The constructor passes TRUE only when a dockable-view template
// is registered.
void TWKMDIFrameWnd::EnableCaptionControls(BOOL bEnable)
{
    const BOOL enable[] = { (bEnable & 1) != 0, TRUE, TRUE, TRUE };
    m_pFilterRoot->ApplyDescriptorTable(&m_filterTable, enable);
}

// ---- docking

CDockBar* TWKMDIFrameWnd::CreateDockBar()
{
    // Builds an instance of m_pDockBarClass, falling back to CDockBar when that class is unset.
    return TWKCreateObject<CDockBar>(m_pDockBarClass, RUNTIME_CLASS(CDockBar));
}

// Each class is filled in only where it is still unset, so classes chosen before EnableDocking
// survive. The edge dock bars are then built through CreateDockBar, which means they use
// m_pDockBarClass.
void TWKMDIFrameWnd::EnableDocking(DWORD dwDockStyle, DWORD dwExtra)
{
    // The layer's frame starts with its own floating frame class: that one counts as unset.
    if (!m_pFloatingFrameClass || m_pFloatingFrameClass == RUNTIME_CLASS(CMiniDockFrameWnd))
        m_pFloatingFrameClass = RUNTIME_CLASS(TWKMiniDockFrameWnd);
    if (!m_pMDIHostClass)
        m_pMDIHostClass = RUNTIME_CLASS(TWKControlBarMDIChildWnd);
    if (!m_pDockBarClass)
        m_pDockBarClass = RUNTIME_CLASS(TWKDockBar);
    TWKCreateEdgeDockBars(this, dwDockStyle, dwExtra,
                          [](CFrameWnd* p) { return static_cast<TWKMDIFrameWnd*>(p)->CreateDockBar(); });
}

CDockBar* TWKMDIFrameWnd::FindDockBarForAlign(DWORD dwAlign)
{
    return TWKFindDockBarForAlign(this, dwAlign);
}

// Only framework bars are told; a plain CControlBar passes through silently. NotifyAfterDock below
// follows the same rule.
void TWKMDIFrameWnd::NotifyBeforeDock(CControlBar* pBar)
{
    if (TWKControlBar* p = TWKAsControlBar(pBar))
        p->NotifyBeforeDock();
}

void TWKMDIFrameWnd::NotifyAfterDock(CControlBar* pBar)
{
    if (TWKControlBar* p = TWKAsControlBar(pBar))
        p->OnAfterDock();
}

// When a floating bar that holds a dockable frame is about to dock, the frame gets its docked
// styles back before the dock bar lays it out.
void TWKMDIFrameWnd::EmbeddedFrameDocks(CControlBar* pBar)
{
    if (pBar->IsFloating())
        if (CFrameWnd* pFrame = GetEmbeddedFrame(pBar))
            SetEmbeddedFrameStyle(pFrame, FALSE);
}

// Repackages loose arguments for the struct overload, with no position flags and no extra size
// field.
void TWKMDIFrameWnd::DockControlBarAt(CControlBar* pBar, UINT nDockBarID, int nCol, int nRow, float fPctWidth,
                                      int nLength)
{
    TWKDockPos pos = { nRow, nCol, 0 };
    TWKDockSize size = { fPctWidth, nLength, 0 };
    DockControlBarAt(pBar, &pos, nDockBarID, &size);
}

void TWKMDIFrameWnd::DockControlBarAt(CControlBar* pBar, const TWKDockPos* pPos, UINT nDockBarID,
                                      const TWKDockSize* pSize)
{
    // Null input is ignored, and so is a case where no dock bar can be found. In either case
    // neither notification is sent after the first check.
    if (!pBar || !pPos || !pSize)
        return;
    NotifyBeforeDock(pBar);
    CDockBar* pDockBar = nullptr;
    // A nonzero id must name an existing dock bar. Otherwise, and for id 0, the dock bar is the
    // one matching the alignment bits of the bar's style.
    if (nDockBarID) {
        CControlBar* p = GetControlBar(nDockBarID);
        if (p && p->IsDockBar())
            pDockBar = static_cast<CDockBar*>(p);
    }
    if (!pDockBar)
        pDockBar = FindDockBarForAlign(pBar->GetBarStyle());
    if (!pDockBar)
        return;
    if (TWKControlBar* p = TWKAsControlBar(pBar))
        p->m_fPctWidth = pSize->fPctWidth;
    DWORD dwMode;
    // The layout mode follows the side. Top and bottom lay out horizontally and docked; left and
    // right lay out vertically and docked. Any other id, such as the float bar, lays out
    // horizontally at its most recently used width.
    if (nDockBarID == AFX_IDW_DOCKBAR_TOP || nDockBarID == AFX_IDW_DOCKBAR_BOTTOM)
        dwMode = LM_HORZ | LM_HORZDOCK | LM_LENGTHY;
    else if (nDockBarID == AFX_IDW_DOCKBAR_LEFT || nDockBarID == AFX_IDW_DOCKBAR_RIGHT)
        dwMode = LM_VERTDOCK;
    else
        dwMode = LM_HORZ | LM_MRUWIDTH | LM_LENGTHY;
    EmbeddedFrameDocks(pBar);
    // The bar commits to a layout of length nLength before it docks, so the dock bar places it at
    // that size.
    pBar->CalcDynamicLayout(pSize->nLength, dwMode | LM_COMMIT);
    // Only a framework dock bar honours the row and column in pPos. A plain CDockBar just appends
    // the bar.
    if (TWKDockBar* pTWK = TWKAsDockBar(pDockBar))
        pTWK->DockControlBarAt(pBar, pPos);
    else
        pDockBar->DockControlBar(pBar);
    NotifyAfterDock(pBar);
}

void TWKMDIFrameWnd::DockControlBar(CControlBar* pBar, UINT nDockBarID, LPCRECT lpRect)
{
    // A nonzero id that is not a dock bar cancels the call. Id 0 passes null, so the overload
    // picks a dock bar by alignment.
    CControlBar* p = nDockBarID ? GetControlBar(nDockBarID) : nullptr;
    if (nDockBarID && !(p && p->IsDockBar()))
        return;
    DockControlBar(pBar, static_cast<CDockBar*>(p), lpRect);
}

void TWKMDIFrameWnd::DockControlBar(CControlBar* pBar, CDockBar* pDockBar, LPCRECT lpRect)
{
    if (!pBar)
        return;
    NotifyBeforeDock(pBar);
    if (!pDockBar)
        pDockBar = FindDockBarForAlign(pBar->GetBarStyle());
    if (!pDockBar)
        return;
    EmbeddedFrameDocks(pBar);
    if (TWKDockBar* pTWK = TWKAsDockBar(pDockBar))
        pTWK->DockControlBar(pBar, lpRect);
    else
        pDockBar->DockControlBar(pBar, lpRect);
    NotifyAfterDock(pBar);
}

// Without an explicit dock bar, the bar first goes back to the placeholder it left when it
// floated, and only then to one matching its alignment.
void TWKMDIFrameWnd::ReDockControlBar(CControlBar* pBar, CDockBar* pDockBar, LPCRECT lpRect)
{
    if (!pBar)
        return;
    NotifyBeforeDock(pBar);
    if (!pDockBar)
        pDockBar = TWKFindPlaceHolder(this, pBar);
    if (!pDockBar)
        pDockBar = FindDockBarForAlign(pBar->GetBarStyle());
    if (!pDockBar)
        return;
    EmbeddedFrameDocks(pBar);
    pDockBar->ReDockControlBar(pBar, lpRect);
    NotifyAfterDock(pBar);
}

void TWKMDIFrameWnd::FloatControlBar(CControlBar* pBar, CPoint point, DWORD dwStyle)
{
    MDIEmbeddedFrames embedded(this);
    TWKFloatControlBar(this, pBar, point, dwStyle, &embedded);
}

// Always floats in a newly made frame, flagged as a re-float; a null bar is ignored.
void TWKMDIFrameWnd::ReFloatControlBar(CControlBar* pBar, CPoint point, DWORD dwStyle)
{
    if (pBar)
        FloatInNewFrame(pBar, point, dwStyle, TRUE);
}

void TWKMDIFrameWnd::FloatInNewFrame(CControlBar* pBar, CPoint point, DWORD dwStyle, BOOL bReFloat)
{
    MDIEmbeddedFrames embedded(this);
    TWKFloatInNewFrame(this, pBar, point, dwStyle, bReFloat, &embedded);
}

// Floats the bar inside its own MDI child host in the client area. Without an MDI client window,
// or without a bar, nothing happens.
void TWKMDIFrameWnd::FloatControlBarAsMDIChild(CControlBar* pBar, CPoint point, DWORD dwStyle)
{
    if (!pBar || !m_hWndMDIClient)
        return;
    TWKControlBar* pTWK = TWKAsControlBar(pBar);
    if (pTWK)
        pTWK->NotifyBeforeMDIFloat();
    CRect rectClient;
    ::GetWindowRect(m_hWndMDIClient, &rectClient);
    // The size comes from the client's window rectangle, so it includes the client's borders.
    int cx = rectClient.Width(), cy = rectClient.Height();
    // A negative coordinate means no place was given, so the cascade point is used. It steps by
    // (20, 23) and wraps to 30 once it passes 30 short of the far edge. For example, with cx =
    // 400, x runs 30, 50, …, 370, and the next step (390) resets it to 30.
    if (point.x < 0 || point.y < 0) {
        // Successive hosts without a place cascade over the client area.
        point = m_ptCascade;
        m_ptCascade.Offset(20, 23);
        if (m_ptCascade.x > cx - 30)
            m_ptCascade.x = 30;
        if (m_ptCascade.y > cy - 30)
            m_ptCascade.y = 30;
    } else {
        ::ScreenToClient(m_hWndMDIClient, &point);
    }
    // The host's caption stays reachable inside the client area.
    point.x = std::max(0, std::min((int)point.x, cx));
    point.y = std::max(0, std::min((int)point.y, cy - 30));

    TWKDockBar* pDockBar = TWKAsDockBar(pBar->m_pDockBar);
    // The host is reused only when the bar is already the single bar in a floating MDI-child dock
    // bar that shares an alignment bit with the requested style.
    if (pDockBar && pDockBar->m_bFloating && pDockBar->m_bMDIChild && pDockBar->GetDockedCount() == 1
        && (pDockBar->m_dwStyle & dwStyle & CBRS_ALIGN_ANY)) {
        // Already alone in a host of that kind: only the host moves.
        if (CFrameWnd* pHost = pDockBar->GetParentFrame()) {
            // Only the position changes: the size, z-order and activation are left as they are,
            // and the layout is redone in place.
            pHost->SetWindowPos(nullptr, point.x, point.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            pHost->RecalcLayout(TRUE);
            pHost->UpdateWindow();
        }
        return;
    }
    dwStyle = TWKFloatingStyle(pBar, dwStyle);
    CFrameWnd* pHost = CreateMDIFloatingFrame(dwStyle, pBar);
    if (!pHost)
        return;
    // A host without an owner is owned by the bar it carries.
    if (!pHost->GetOwner())
        pHost->SetOwner(pBar);
    // The host's float dock bar is found by its control id. The bar is docked into it only if it
    // is a TWKDockBar.
    CWnd* pHostDock = CWnd::FromHandlePermanent(::GetDlgItem(pHost->m_hWnd, AFX_IDW_DOCKBAR_FLOAT));
    if (TWKDockBar* pHostDockBar = (pHostDock && pHostDock->IsKindOf(RUNTIME_CLASS(TWKDockBar)))
                                       ? static_cast<TWKDockBar*>(pHostDock) : nullptr)
        pHostDockBar->DockControlBar(pBar, nullptr);
    // The layout runs before positioning and showing, so the host first appears at the size of its
    // bar.
    pHost->RecalcLayout(TRUE);
    pHost->SetWindowPos(nullptr, point.x, point.y, 0, 0, SWP_NOSIZE);
    pHost->ShowWindow(SW_SHOWNA);
    pHost->UpdateWindow();
    // The bar's large icon, when it answers with one, becomes the host's icon.
    if (HICON hIcon = (HICON)pBar->SendMessage(WM_GETICON, ICON_BIG))
        pHost->SendMessage(WM_SETICON, ICON_BIG, (LPARAM)hIcon);
    if (pTWK)
        pTWK->OnAfterMDIFloat();
}

// The host class is m_pMDIHostClass, or the default host. An object that is not a frame is deleted
// and yields null, and a failed object creation throws a memory exception.
CFrameWnd* TWKMDIFrameWnd::CreateMDIFloatingFrame(DWORD, CControlBar*)
{
    CRuntimeClass* pClass = m_pMDIHostClass ? m_pMDIHostClass : RUNTIME_CLASS(TWKControlBarMDIChildWnd);
    CObject* pObject = pClass->CreateObject();
    if (!pObject)
        AfxThrowMemoryException();
    if (!pObject->IsKindOf(RUNTIME_CLASS(CFrameWnd))) {
        delete pObject;
        return nullptr;
    }
    auto* pFrame = static_cast<CFrameWnd*>(pObject);
    // A frame that fails to become a window has freed itself (PostNcDestroy).
    if (!pFrame->LoadFrame(IDR_TWK_BARHOST, 0x42CFA000, this, nullptr))
        return nullptr;
    return pFrame;
}

void TWKMDIFrameWnd::ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay)
{
    TWKShowControlBar(this, pBar, bShow, bDelay);
}

// Null comes back for a null bar, for a bar without a window, or when the first child is not a
// TWKFrameWnd.
CFrameWnd* TWKMDIFrameWnd::GetEmbeddedFrame(CControlBar* pBar)
{
    // A frame bar holds its dockable frame as its first child.
    HWND hChild = (pBar && pBar->m_hWnd) ? ::GetWindow(pBar->m_hWnd, GW_CHILD) : nullptr;
    CWnd* pChild = hChild ? CWnd::FromHandlePermanent(hChild) : nullptr;
    return (pChild && pChild->IsKindOf(RUNTIME_CLASS(TWKFrameWnd))) ? static_cast<CFrameWnd*>(pChild) : nullptr;
}

// Floating keeps the frame's current styles in window properties. The parent frame loses the main
// frame's style bits and becomes visible with clipping, and the frame takes a masked copy of the
// main frame's styles plus a caption. A frame without a window is ignored.
void TWKMDIFrameWnd::SetEmbeddedFrameStyle(CFrameWnd* pFrame, BOOL bFloating)
{
    if (!pFrame || !pFrame->m_hWnd)
        return;
    HWND hWnd = pFrame->m_hWnd;
    if (bFloating) {
        ::SetPropA(hWnd, kPreFloatStyle, reinterpret_cast<HANDLE>((UINT_PTR)pFrame->GetStyle()));
        ::SetPropA(hWnd, kPreFloatExStyle, reinterpret_cast<HANDLE>((UINT_PTR)pFrame->GetExStyle()));
        if (CFrameWnd* pParentFrame = pFrame->GetParentFrame()) {
            pParentFrame->ModifyStyle(GetStyle(), WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
            pParentFrame->ModifyStyleEx(GetExStyle(), 0);
        }
        pFrame->ModifyStyle(0, (GetStyle() & 0x10CFFFFF) | WS_CAPTION);
        pFrame->ModifyStyleEx(0, GetExStyle() & 0x203A9, SWP_FRAMECHANGED);
    } else {
        // Only what this float stored comes back, and once: a frame that was not floated
        // this way since its last dock (floated in the main window, say) keeps its styles.
        // The two are stored together, and a stored style is never 0 (a docked frame is a
        // child window).
        DWORD dwStyle = (DWORD)(UINT_PTR)::RemovePropA(hWnd, kPreFloatStyle);
        DWORD dwExStyle = (DWORD)(UINT_PTR)::RemovePropA(hWnd, kPreFloatExStyle);
        if (dwStyle == 0)
            return;
        ::SetWindowLongA(hWnd, GWL_STYLE, (LONG)dwStyle);
        ::SetWindowLongA(hWnd, GWL_EXSTYLE, (LONG)dwExStyle);
    }
}

// Sizes the dockable frame to cover the whole window rectangle of the frame that holds it. The
// rectangle is first mapped from screen coordinates into the coordinates of the dockable frame's
// parent window.
void TWKMDIFrameWnd::FitEmbeddedFrame(CFrameWnd* pFrame)
{
    if (!pFrame || !pFrame->m_hWnd)
        return;
    CFrameWnd* pParentFrame = pFrame->GetParentFrame();
    if (!pParentFrame)
        return;
    CRect rect;
    pParentFrame->GetWindowRect(&rect);
    ::MapWindowPoints(nullptr, ::GetParent(pFrame->m_hWnd), reinterpret_cast<LPPOINT>(&rect), 2);
    pFrame->SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(), SWP_NOZORDER);
}

// ---- layout

namespace {

// Where a window was before the layout moved it in (its own place), and where the layout put
// it; while it stays there, a wider area gives it back as much of its own place as it holds.
// A window the system placed where the area was too small for a window's usual size
// (`usual`) takes that size wherever the area holds it, until it is moved or sized.
struct HeldPlace {
    // own is where the window belongs, and placed is where the layout put it. usual marks a window
    // the system placed in a cramped area.
    CRect own, placed;
    BOOL usual = FALSE;
};
// One map for the process, keyed by child window handle. KeepChildrenInside prunes the entries of
// destroyed windows.
std::map<HWND, HeldPlace>& HeldPlaces()
{
    static std::map<HWND, HeldPlace> places;
    return places;
}

// Where the area is smaller than a window can be sized by hand, the window takes the area's
// size all the same (the child frame lets it): cut at the area's edge, it could not be reached.
CRect FitInside(CRect want, const CRect& area)
{
    // The rectangle is first shrunk to the area's size, then shifted left or up to the far edges,
    // then right or down to 0. For example, in area (0,0,300,200), (250,50,450,150) becomes
    // (100,50,300,150). The checks compare against 0 because a client rectangle starts there.
    if (want.Width() > area.Width())
        want.right = want.left + area.Width();
    if (want.Height() > area.Height())
        want.bottom = want.top + area.Height();
    if (want.right > area.right)
        want.OffsetRect(area.right - want.right, 0);
    if (want.bottom > area.bottom)
        want.OffsetRect(0, area.bottom - want.bottom);
    if (want.left < 0)
        want.OffsetRect(-want.left, 0);
    if (want.top < 0)
        want.OffsetRect(0, -want.top);
    return want;
}

// The size a new window takes in the area when the system chooses it: the area's less one
// cascade step (a caption and a frame) for each third of the area's height such steps fill.
CSize UsualSize(const CRect& area)
{
    // The margin is a whole number of cascade steps, one for each third of the height that steps
    // fill. For example, with a step of 26 and a height of 600, 600/78 = 7, so the margin is 182
    // and the height becomes 418. The width loses the same margin.
    const int step = ::GetSystemMetrics(SM_CYCAPTION) + ::GetSystemMetrics(SM_CYFRAME) - 1;
    const int margin = step > 0 ? area.Height() / (3 * step) * step : 0;
    return CSize(area.Width() - margin, area.Height() - margin);
}

// An area that gives a new window less than a window can be sized to by hand.
BOOL IsCramped(const CRect& area)
{
    // Cramped when the usual size falls below the system's minimum tracking size in either
    // direction.
    const CSize size = UsualSize(area);
    return size.cx < ::GetSystemMetrics(SM_CXMINTRACK) || size.cy < ::GetSystemMetrics(SM_CYMINTRACK);
}

// The MDI area shows no scroll bars to reach a window past its edges, so a window the area no
// longer holds (bars docked beside it, the frame made smaller) is moved back in, and made
// smaller where it is larger than the area. When the area grows again (the debug layout ends)
// the window gets its own place back, unless it has been moved or sized since.
void KeepChildrenInside(HWND hClient)
{
    // A hidden client, or one with an empty client area, is left alone, because there is no size
    // to fit windows into.
    CRect area;
    if (!hClient || !::IsWindowVisible(hClient) || !::GetClientRect(hClient, &area) || area.IsRectEmpty())
        return;
    // A scroll bar the system showed for a window past the edge goes once the window is in:
    // its room is the area's.
    const LONG lStyle = ::GetWindowLongA(hClient, GWL_STYLE);
    if (lStyle & WS_VSCROLL)
        area.right += ::GetSystemMetrics(SM_CXVSCROLL);
    if (lStyle & WS_HSCROLL)
        area.bottom += ::GetSystemMetrics(SM_CYHSCROLL);
    auto& held = HeldPlaces();
    // Entries whose windows no longer exist are dropped before the children are walked.
    for (auto it = held.begin(); it != held.end();)
        it = ::IsWindow(it->first) ? std::next(it) : held.erase(it);
    for (HWND h = ::GetWindow(hClient, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT)) {
        // Hidden, minimised and maximised children are not fitted; their held entries stay as they
        // were.
        if (!::IsWindowVisible(h) || ::IsIconic(h) || ::IsZoomed(h))
            continue;
        CRect rect;
        ::GetWindowRect(h, &rect);
        ::MapWindowPoints(nullptr, hClient, reinterpret_cast<LPPOINT>(&rect), 2);
        CRect own = rect;
        BOOL usual = FALSE;
        auto it = held.find(h);
        if (it != held.end()) {
            // A held place counts only while the window is exactly where the layout last put it.
            // If it was moved or sized since, its current rectangle becomes its own place. The
            // entry is erased either way and re-added below when still needed.
            if (it->second.placed == rect) {
                own = it->second.own;
                usual = it->second.usual;
            }
            held.erase(it);
        }
        // A usual window keeps its own top-left corner but takes the usual size for the current
        // area, never less than the minimum tracking size.
        if (usual) {
            const CSize size = UsualSize(area);
            own = CRect(own.TopLeft(), CSize(std::max<int>(size.cx, ::GetSystemMetrics(SM_CXMINTRACK)),
                                             std::max<int>(size.cy, ::GetSystemMetrics(SM_CYMINTRACK))));
        }
        const CRect want = FitInside(own, area);
        if (want != rect) {
            ::SetWindowPos(h, nullptr, want.left, want.top, want.Width(), want.Height(),
                           SWP_NOZORDER | SWP_NOACTIVATE);
            // As the window took it (its least size may differ).
            ::GetWindowRect(h, &rect);
            ::MapWindowPoints(nullptr, hClient, reinterpret_cast<LPPOINT>(&rect), 2);
        }
        // An entry is kept only while the window is away from its own place or is still marked
        // usual. A window back in its own place drops out of the map.
        if (rect != own || usual)
            held[h] = HeldPlace{ own, rect, usual };
    }
}

} // namespace

// Records a freshly created child as usual, but only when the visible client area is cramped.
// Otherwise the child keeps whatever place it has.
void TWKMDIFrameWnd::HoldUsualPlace(HWND hChild)
{
    // An area not on the screen has no size to judge by.
    CRect area, rect;
    if (!m_hWndMDIClient || !::IsWindowVisible(m_hWndMDIClient) || !::GetClientRect(m_hWndMDIClient, &area)
        || area.IsRectEmpty() || !IsCramped(area) || !::GetWindowRect(hChild, &rect))
        return;
    ::MapWindowPoints(nullptr, m_hWndMDIClient, reinterpret_cast<LPPOINT>(&rect), 2);
    HeldPlaces()[hChild] = HeldPlace{ rect, rect, TRUE };
    // Not shown yet: fitted into the area by the next layout.
    DelayRecalcLayout(FALSE);
}

namespace {
const size_t kKeptDocumentPlaces = 32;

// An exact path comparison that ignores case, with no file-identity check. SamePlaces, by
// contrast, compares paths with case and compares placements byte for byte.
bool HoldsPath(const std::vector<CString>& paths, const CString& strPath)
{
    return std::any_of(paths.begin(), paths.end(), [&](const CString& p) { return p.CompareNoCase(strPath) == 0; });
}

bool SamePlaces(const std::vector<std::pair<CString, WINDOWPLACEMENT>>& a,
                const std::vector<std::pair<CString, WINDOWPLACEMENT>>& b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](const auto& x, const auto& y) {
               return x.first == y.first && memcmp(&x.second, &y.second, sizeof x.second) == 0;
           });
}

// A place read back from the profile: a normal rectangle a window can have on this screen.
BOOL IsUsableDocumentPlace(const WINDOWPLACEMENT& wp)
{
    // For example, on a virtual screen 1920 wide, a width up to 7680 and a left edge strictly
    // between −7680 and 7680 are accepted.
    const CRect rect(wp.rcNormalPosition);
    const int cxMax = ::GetSystemMetrics(SM_CXVIRTUALSCREEN), cyMax = ::GetSystemMetrics(SM_CYVIRTUALSCREEN);
    return rect.Width() > 0 && rect.Height() > 0 && rect.Width() <= 4 * cxMax && rect.Height() <= 4 * cyMax
           && rect.left > -4 * cxMax && rect.left < 4 * cxMax && rect.top > -4 * cyMax && rect.top < 4 * cyMax;
}
} // namespace

// Windows whose document has no path are not kept, and neither are windows whose placement cannot
// be read.
void TWKMDIFrameWnd::KeepDocumentPlace(CMDIChildWnd* pChild)
{
    CDocument* pDoc = pChild ? pChild->GetActiveDocument() : nullptr;
    WINDOWPLACEMENT wp = { sizeof wp };
    if (!pDoc || pDoc->GetPathName().IsEmpty() || !pChild->GetWindowPlacement(&wp))
        return;
    // A window the area holds smaller than its own place (the frame made narrow) was left in
    // its own place.
    auto held = HeldPlaces().find(pChild->m_hWnd);
    // When the layout has shrunk the window, the place it was pulled in from is stored rather than
    // the shrunk one.
    if (held != HeldPlaces().end() && held->second.placed == CRect(wp.rcNormalPosition))
        wp.rcNormalPosition = held->second.own;
    // One place per file, whatever spelling of its path it was kept under.
    const CString strPath = pDoc->GetPathName();
    auto& places = m_documentPlaces;
    // Any entry for the same file is removed and the new one goes first, so the list runs from the
    // most recent to the oldest and is cut to 32 entries.
    places.erase(std::remove_if(places.begin(), places.end(),
                                [&](const std::pair<CString, WINDOWPLACEMENT>& p) {
                                    return vt::SameFile((LPCSTR)p.first, (LPCSTR)strPath);
                                }),
                 places.end());
    places.insert(places.begin(), { strPath, wp });
    if (places.size() > kKeptDocumentPlaces)
        places.resize(kKeptDocumentPlaces);
    // m_keptPlaces lists the paths kept since the last load or save; the merge in
    // SaveDocumentPlaces prefers them.
    if (!HoldsPath(m_keptPlaces, strPath))
        m_keptPlaces.push_back(strPath);
    // Keeping a file's place cancels an earlier ForgetDocumentPlace for it.
    m_forgottenPlaces.erase(std::remove_if(m_forgottenPlaces.begin(), m_forgottenPlaces.end(),
                                           [&](const CString& p) { return vt::SameFile((LPCSTR)p, (LPCSTR)strPath); }),
                            m_forgottenPlaces.end());
}

// A null or empty path is ignored. Otherwise the file's place is removed, and the path is recorded
// as forgotten, once, so that a merge with the profile does not bring it back.
void TWKMDIFrameWnd::ForgetDocumentPlace(LPCSTR lpszPath)
{
    if (!lpszPath || !*lpszPath)
        return;
    const auto same = [&](const CString& p) { return vt::SameFile((LPCSTR)p, lpszPath); };
    m_documentPlaces.erase(std::remove_if(m_documentPlaces.begin(), m_documentPlaces.end(),
                                          [&](const std::pair<CString, WINDOWPLACEMENT>& p) { return same(p.first); }),
                           m_documentPlaces.end());
    m_keptPlaces.erase(std::remove_if(m_keptPlaces.begin(), m_keptPlaces.end(), same), m_keptPlaces.end());
    if (std::none_of(m_forgottenPlaces.begin(), m_forgottenPlaces.end(), same))
        m_forgottenPlaces.push_back(lpszPath);
}

// The stored place is used up: it is erased once applied. TRUE comes back only when it was saved
// maximised. FALSE also covers a document without a path and a file with no stored place.
BOOL TWKMDIFrameWnd::PutInDocumentPlace(CMDIChildWnd* pChild)
{
    CDocument* pDoc = pChild ? pChild->GetActiveDocument() : nullptr;
    if (!pDoc || pDoc->GetPathName().IsEmpty())
        return FALSE;
    const CString strPath = pDoc->GetPathName();
    auto it = std::find_if(m_documentPlaces.begin(), m_documentPlaces.end(),
                           [&](const std::pair<CString, WINDOWPLACEMENT>& p) {
                               return vt::SameFile((LPCSTR)p.first, (LPCSTR)strPath);
                           });
    if (it == m_documentPlaces.end())
        return FALSE;
    const WINDOWPLACEMENT wp = it->second;
    m_documentPlaces.erase(it);
    const CRect own(wp.rcNormalPosition);
    CRect rect = own, area;
    // The place is fitted into the client area only when that area is non-empty; otherwise it is
    // applied unchanged.
    if (m_hWndMDIClient && ::GetClientRect(m_hWndMDIClient, &area) && !area.IsRectEmpty())
        rect = FitInside(own, area);
    pChild->SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    // Its own place, not one the system chose: an area too small for it now gives it back
    // when it grows.
    HeldPlaces().erase(pChild->m_hWnd);
    CRect placed;
    pChild->GetWindowRect(&placed);
    ::MapWindowPoints(nullptr, m_hWndMDIClient, reinterpret_cast<LPPOINT>(&placed), 2);
    // A window that could not take its own place whole is held, so a larger area restores it.
    if (placed != own)
        HeldPlaces()[pChild->m_hWnd] = HeldPlace{ own, placed, FALSE };
    return wp.showCmd == SW_SHOWMAXIMIZED;
}

void TWKMDIFrameWnd::SaveDocumentPlaces(LPCSTR lpszSection)
{
    CWinApp* pApp = AfxGetApp();
    if (!pApp || !lpszSection)
        return;
    // The windows open now, the one in front first.
    std::vector<CMDIChildWnd*> open;
    // Children are collected front to back and kept back to front, so the front window is kept
    // last and ends first in the list.
    for (HWND h = m_hWndMDIClient ? ::GetWindow(m_hWndMDIClient, GW_CHILD) : nullptr; h;
         h = ::GetWindow(h, GW_HWNDNEXT)) {
        CWnd* pWnd = CWnd::FromHandlePermanent(h);
        // Bar hosts are MDI children too, but they carry no document and are skipped.
        if (pWnd && pWnd->IsKindOf(RUNTIME_CLASS(CMDIChildWnd)) && !pWnd->IsKindOf(RUNTIME_CLASS(TWKControlBarMDIChildWnd)))
            open.push_back(static_cast<CMDIChildWnd*>(pWnd));
    }
    for (auto it = open.rbegin(); it != open.rend(); ++it)
        KeepDocumentPlace(*it);
    // Written by another frame since: its places stay, but where this frame kept one since.
    const DocumentPlaces stored = ReadDocumentPlaces(lpszSection);
    // If the profile still matches what this frame last read or wrote, the in-memory list is
    // written as it stands. Otherwise this frame's kept entries come first, followed by stored
    // entries that are new by path, case ignored, and not forgotten, up to 32 in all.
    if (!SamePlaces(stored, m_documentPlacesRead)) {
        DocumentPlaces merged;
        for (const auto& place : m_documentPlaces)
            if (HoldsPath(m_keptPlaces, place.first))
                merged.push_back(place);
        for (const auto& place : stored)
            if (merged.size() < kKeptDocumentPlaces &&
                std::none_of(merged.begin(), merged.end(),
                             [&](const auto& p) { return p.first.CompareNoCase(place.first) == 0; }) &&
                std::none_of(m_forgottenPlaces.begin(), m_forgottenPlaces.end(),
                             [&](const CString& p) { return vt::SameFile((LPCSTR)p, (LPCSTR)place.first); }))
                merged.push_back(place);
        m_documentPlaces = merged;
    }
    // The whole section is deleted first, so Path and Place keys beyond the new count do not
    // linger.
    pApp->WriteProfileString(lpszSection, nullptr, nullptr);
    int n = 0;
    for (const auto& place : m_documentPlaces) {
        CString strKey;
        // Entries are written as PathN and PlaceN pairs numbered from 0, followed by Count.
        strKey.Format("Path%d", n);
        pApp->WriteProfileString(lpszSection, strKey, place.first);
        strKey.Format("Place%d", n);
        WINDOWPLACEMENT wp = place.second;
        wp.length = sizeof wp;
        pApp->WriteProfileBinary(lpszSection, strKey, reinterpret_cast<BYTE*>(&wp), sizeof wp);
        n++;
    }
    pApp->WriteProfileInt(lpszSection, "Count", n);
    // The section is read back, filtered as on load, so the next save compares against exactly
    // what was written.
    m_documentPlacesRead = ReadDocumentPlaces(lpszSection);
    m_keptPlaces.clear();
    m_forgottenPlaces.clear();
}

TWKMDIFrameWnd::DocumentPlaces TWKMDIFrameWnd::ReadDocumentPlaces(LPCSTR lpszSection)
{
    DocumentPlaces places;
    CWinApp* pApp = AfxGetApp();
    if (!pApp || !lpszSection)
        return places;
    // The count is capped at 32; a negative count runs no iterations.
    const int nCount = std::min((int)pApp->GetProfileInt(lpszSection, "Count", 0), (int)kKeptDocumentPlaces);
    for (int i = 0; i < nCount; i++) {
        CString strKey;
        strKey.Format("Path%d", i);
        const CString strPath = pApp->GetProfileString(lpszSection, strKey, "");
        strKey.Format("Place%d", i);
        BYTE* pData = nullptr;
        UINT nBytes = 0;
        // A damaged entry is passed over: its document opens where the system puts it.
        if (pApp->GetProfileBinary(lpszSection, strKey, &pData, &nBytes) && nBytes == sizeof(WINDOWPLACEMENT)
            && !strPath.IsEmpty()) {
            WINDOWPLACEMENT wp;
            memcpy(&wp, pData, sizeof wp);
            wp.length = sizeof wp;
            if (IsUsableDocumentPlace(wp))
                places.push_back({ strPath, wp });
        }
        // The buffer is freed on every pass, including when the read failed and left it null.
        delete[] pData;
    }
    return places;
}

// Replaces the in-memory places with the section's contents and makes that the baseline for the
// next save's comparison.
void TWKMDIFrameWnd::LoadDocumentPlaces(LPCSTR lpszSection)
{
    if (!AfxGetApp() || !lpszSection)
        return;
    m_documentPlaces = ReadDocumentPlaces(lpszSection);
    m_documentPlacesRead = m_documentPlaces;
    m_keptPlaces.clear();
    m_forgottenPlaces.clear();
}

// Re-entrant calls, calls before the window exists and calls while minimised get the plain base
// layout. Otherwise the children's places are recorded before the layout, MDI children are pulled
// back inside the area, and the areas that changed are redrawn.
void TWKMDIFrameWnd::RecalcLayout(BOOL bNotify)
{
    if (m_bInRecalcLayout || !m_hWnd || IsIconic()) {
        CMDIFrameWnd::RecalcLayout(bNotify);
        return;
    }
    TWKChildPlaces before(this);
    CMDIFrameWnd::RecalcLayout(bNotify);
    KeepChildrenInside(m_hWndMDIClient);
    TWKRedrawAfterLayout(this, m_rectLastInside, before, m_hWndMDIClient);
}

void TWKMDIFrameWnd::OnSetPreviewMode(BOOL bPreview, CPrintPreviewState* pState)
{
    CMDIFrameWnd::OnSetPreviewMode(bPreview, pState);
    TWKRedrawAfterPreview(this, bPreview);
}

// ---- layout persistence

void TWKMDIFrameWnd::LoadBarState(LPCSTR lpszProfileName)
{
    TWKLoadBarState(this, m_pControlBarManager, &m_listBarInfo, lpszProfileName);
}

void TWKMDIFrameWnd::SaveBarState(LPCSTR lpszProfileName)
{
    TWKSaveBarState(this, m_pControlBarManager, lpszProfileName);
}

void TWKMDIFrameWnd::SetDockState(CDockState& state)
{
    TWKSetDockState(this, state);
}

void TWKMDIFrameWnd::GetDockState(CDockState& state)
{
    TWKGetDockState(this, state);
}

// ---- caption painting

BOOL TWKMDIFrameWnd::CreateItalicCaptionFont(CFont* pFont)
{
    return TWKCaption::CreateFont(pFont, TRUE);
}

BOOL TWKMDIFrameWnd::CreateCaptionFont(CFont* pFont)
{
    return TWKCaption::CreateFont(pFont, FALSE);
}

void TWKMDIFrameWnd::DrawCaption()
{
    TWKDrawCaption(this);
}

BOOL TWKMDIFrameWnd::EnableCustomCaption(BOOL bOn, BOOL bRedraw)
{
    return TWKEnableCustomCaption(this, bOn, bRedraw);
}

void TWKMDIFrameWnd::SetCaptionTextAlign(int nAlign, BOOL bRedraw)
{
    TWKSetCaptionTextAlign(this, nAlign, bRedraw);
}

// Without the custom caption, the default handling sets and paints the text. Either way, the
// filters then paint over the caption.
LRESULT TWKMDIFrameWnd::OnCaptionSetText(WPARAM wParam, LPARAM lParam)
{
    if (!m_bCustomCaption)
        return OnFilteredAfterDefault(wParam, lParam);
    TWKCaptionSetText(this, wParam, lParam);
    m_pFilterRoot->ProcessMessage(nullptr, nullptr);
    return TRUE;
}

LRESULT TWKMDIFrameWnd::OnCaptionNcPaint(WPARAM wParam, LPARAM lParam)
{
    if (!m_bCustomCaption)
        return OnFilteredAfterDefault(wParam, lParam);
    TWKCaptionNcPaint(this, wParam);
    m_pFilterRoot->ProcessMessage(nullptr, nullptr);
    return 0;
}

// ---- plug-ins

TWKWndPlugIn* TWKMDIFrameWnd::CreateFramePlugIn(DWORD dwValue1, DWORD dwValue2, CRuntimeClass* pClass, DWORD dwValue3)
{
    return TWKCreateFramePlugIn(this, m_pFramePlugIn, dwValue1, dwValue2, pClass, dwValue3);
}

// ---- activation and routing

CFrameWnd* TWKMDIFrameWnd::GetActiveFrame()
{
    // An active dockable frame takes precedence over the active MDI child.
    return m_pActiveDockableFrame ? m_pActiveDockableFrame : CMDIFrameWnd::GetActiveFrame();
}

// The active dockable frame loses its view activation, its caption's active state and the focus,
// and the pointer is cleared. Only when asked is the MDI client then sent activation and
// active-caption messages.
void TWKMDIFrameWnd::DeactivateDockableFrame(BOOL bReactivateMDI)
{
    if (CFrameWnd* pFrame = m_pActiveDockableFrame) {
        ActivateView(pFrame->GetActiveView(), FALSE);
        pFrame->SendMessage(WM_NCACTIVATE, FALSE);
        m_pActiveDockableFrame = nullptr;
        ::SetFocus(nullptr);
    }
    if (bReactivateMDI && m_hWndMDIClient) {
        ::SendMessageA(m_hWndMDIClient, WM_MDIACTIVATE, 0, 0);
        ::SendMessageA(m_hWndMDIClient, WM_NCACTIVATE, TRUE, 0);
    }
}

void TWKMDIFrameWnd::ActivateDockableFrame(CFrameWnd* pFrame)
{
    // Asking for the frame that is already active changes nothing.
    if (pFrame == m_pActiveDockableFrame)
        return;
    // The MDI side is reactivated only when no dockable frame takes over. Otherwise the new frame
    // deactivates the client itself below.
    DeactivateDockableFrame(pFrame == nullptr);
    // The dockable pointer is now clear, so this is the MDI child, or null when only the main
    // frame remains.
    CFrameWnd* pActive = GetActiveFrame();
    if (pActive == this)
        pActive = nullptr;
    CView* pOldView = pActive ? pActive->GetActiveView() : nullptr;
    if (pOldView && IsFocusIn(pOldView))
        ActivateView(pOldView, FALSE);
    if (pFrame) {
        pFrame->SendMessage(WM_NCACTIVATE, TRUE);
        m_pActiveDockableFrame = pFrame;
        if (m_hWndMDIClient) {
            ::SendMessageA(m_hWndMDIClient, WM_MDIACTIVATE, 0, 0);
            ::SendMessageA(m_hWndMDIClient, WM_NCACTIVATE, FALSE, 0);
        }
    }
    // Whichever frame is active now gets its view activated, unless that view already holds the
    // focus.
    if (pFrame || pActive) {
        CFrameWnd* pNow = GetActiveFrame();
        CView* pView = pNow ? pNow->GetActiveView() : nullptr;
        if (pView && !IsFocusIn(pView))
            ActivateView(pView, TRUE);
    }
    // With a menu bar, the active frame's resource id picks the menu, and (UINT)-1 is passed when
    // it has none.
    OnUpdateFrameTitle(TRUE);
    if (!HasMenuBar()) {
        OnUpdateFrameMenu(nullptr);
        DrawMenuBar();
    } else {
        TWKDocTemplateUtils utils;
        UINT nID = utils.GetFrameResourceID(GetActiveFrame());
        SwapMenu(nID ? nID : (UINT)-1);
    }
}

void TWKMDIFrameWnd::NotifyViewOfActivation(UINT nState, CWnd*, BOOL)
{
    // Set while the foreground is being restored, because SetActiveWindow leads back here through
    // OnActivate.
    if (m_bInViewActivation)
        return;
    CView* pView = GetActiveView();
    if (!pView)
        if (CFrameWnd* pFrame = GetActiveFrame())
            pView = pFrame->GetActiveView();
    if (!pView)
        return;
    HWND hForeground = ::GetForegroundWindow();
    pView->OnActivateFrame(nState, this);
    // The view's answer may have moved the foreground; it goes back.
    if (::GetForegroundWindow() != hForeground) {
        m_bInViewActivation = TRUE;
        // Restores the former foreground window, or this frame when there was none and it still
        // exists.
        HWND hBack = hForeground ? hForeground : (::IsWindow(m_hWnd) ? m_hWnd : nullptr);
        if (hBack) {
            ::SetActiveWindow(hBack);
            ::SetForegroundWindow(hBack);
        }
        m_bInViewActivation = FALSE;
    }
}

void TWKMDIFrameWnd::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized)
{
    CMDIFrameWnd::OnActivate(nState, pWndOther, bMinimized);
    NotifyViewOfActivation(nState, pWndOther, bMinimized);
}

void TWKMDIFrameWnd::OnActivateApp(BOOL bActive, DWORD)
{
    // Posted rather than sent, so the default activation runs first. The dockable frame's caption
    // then follows the application's activation while the MDI client stays inactive.
    if (m_pActiveDockableFrame) {
        if (m_hWndMDIClient) {
            ::PostMessageA(m_hWndMDIClient, WM_MDIACTIVATE, 0, 0);
            ::PostMessageA(m_hWndMDIClient, WM_NCACTIVATE, FALSE, 0);
        }
        m_pActiveDockableFrame->PostMessage(WM_NCACTIVATE, bActive);
    }
    Default();
}

BOOL TWKMDIFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // Commands go first to the active dockable frame or MDI child, then to the frame plug-in, and
    // last to CFrameWnd's routing.
    CFrameWnd* pActive = m_pActiveDockableFrame ? m_pActiveDockableFrame : MDIGetActive();
    if (pActive && pActive->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    BOOL bResult = FALSE;
    if (TWKFramePlugInCmdMsg(m_pFramePlugIn, nID, nCode, pExtra, pHandlerInfo, &bResult))
        return bResult;
    return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL TWKMDIFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Through the active frame's window procedure, so that what hooks it (its menu
    // plug-in, a subclass) sees the command as well; a handled command answers non-zero.
    CFrameWnd* pActive = m_pActiveDockableFrame ? m_pActiveDockableFrame : MDIGetActive();
    if (pActive && ::IsWindow(pActive->m_hWnd) && pActive->SendMessage(WM_COMMAND, wParam, lParam))
        return TRUE;
    return CMDIFrameWnd::OnCommand(wParam, lParam);
}

BOOL TWKMDIFrameWnd::PreTranslateMessage(MSG* pMsg)
{
    // The menu plug-in sees each message first and may consume it.
    if (TWKMenuPlugInPreTranslate(m_pMenuPlugIn, m_pControlBarManager, pMsg))
        return TRUE;
    return CMDIFrameWnd::PreTranslateMessage(pMsg);
}

LRESULT TWKMDIFrameWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The plug-in may answer the message itself; otherwise it calls the base procedure through the
    // lambda.
    return TWKMenuPlugInWindowProc(m_pMenuPlugIn, m_bBmpMenus, message, wParam, lParam,
                                   [&] { return CMDIFrameWnd::WindowProc(message, wParam, lParam); });
}

LRESULT TWKMDIFrameWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Registered on the first call and shared by all frames in the process.
    static UINT s_nSysCommandEx = 0;
    if (!s_nSysCommandEx)
        s_nSysCommandEx = ::RegisterWindowMessageA("Tarnwick::WM_SYSCOMMANDEX");
    // This message is answered by the filters alone and never reaches the base procedure.
    if (message == s_nSysCommandEx) {
        LRESULT lResult = 0;
        m_pFilterRoot->FilterMessage(message, wParam, lParam, &lResult);
        return lResult;
    }
    return CMDIFrameWnd::DefWindowProc(message, wParam, lParam);
}

void TWKMDIFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    // Frames without FWS_ADDTOTITLE keep their title untouched.
    if (!(GetStyle() & FWS_ADDTOTITLE))
        return;
    CFrameWnd* pActive = GetActiveFrame();
    if (pActive == this)
        pActive = nullptr;
    BOOL bMaximized = pActive && ::IsZoomed(pActive->m_hWnd);
    CDocument* pDoc = pActive ? pActive->GetActiveDocument() : nullptr;
    // For example, a restored child showing a document titled a.txt gives
    // UpdateFrameTitleForDocument("a.txt"). A maximised child, or no child, passes null instead.
    if (bAddToTitle && pActive && !bMaximized && pDoc) {
        CString strDoc = pDoc->GetTitle();
        UpdateFrameTitleForDocument(strDoc);
        return;
    }
    CString strTitle;
    if (pActive && !bMaximized)
        strTitle = pActive->GetTitle();
    UpdateFrameTitleForDocument(strTitle.IsEmpty() ? nullptr : (LPCSTR)strTitle);
}

// ---- messages

void TWKMDIFrameWnd::OnEnterIdle(UINT nWhy, CWnd* pWho)
{
    TWKIdleLayoutWhileCustomising(this, m_pControlBarManager, nWhy);
    TWKUpdateBarsUnderModal(this, nWhy);
    CMDIFrameWnd::OnEnterIdle(nWhy, pWho);
}

BOOL TWKMDIFrameWnd::OnEraseBkgnd(CDC* pDC)
{
    return TWKEraseAroundChildren(this, pDC);
}

void TWKMDIFrameWnd::OnSysColorChange()
{
    TWKFrameSysColorChange(this);
}

LRESULT TWKMDIFrameWnd::OnNcHitTest(CPoint point)
{
    // While bars are being configured, hits on the frame are refused.
    if (TWKConfigModeManager(m_pControlBarManager))
        return HTERROR;
    return CMDIFrameWnd::OnNcHitTest(point);
}

void TWKMDIFrameWnd::OnEnable(BOOL bEnable)
{
    // The configuration mode keeps the frame from holding its active caption when it is disabled.
    if (TWKConfigModeManager(m_pControlBarManager))
        m_nFrameFlags &= ~WF_STAYACTIVE;
    CMDIFrameWnd::OnEnable(bEnable);
    TWKUpdateBarsDisabled(this, bEnable);
}

LRESULT TWKMDIFrameWnd::OnBarContextMenu(WPARAM wParam, LPARAM lParam)
{
    // wParam carries the bar and lParam the menu. A non-framework bar or a null menu leaves the
    // menu unchanged.
    TWKControlBar* pBar = TWKAsControlBar(reinterpret_cast<CControlBar*>(wParam));
    auto* pMenu = reinterpret_cast<CMenu*>(lParam);
    if (!pBar || !pMenu)
        return 0;
    BOOL bMDIChild = pBar->IsInMDIChildFrame();
    if (bMDIChild)
        pMenu->EnableMenuItem(ID_TWK_ALLOWDOCKING, MF_BYCOMMAND | MF_GRAYED);
    // Only bars that allow floating in the MDI area get the float item, checked when the bar
    // already floats there.
    if (pBar->GetExBarStyle() & CBX_MDIFLOAT) {
        CString str;
        str.LoadString(AfxGetResourceHandle(), ID_TWK_FLOATINMDI);
        pMenu->AppendMenu(MF_SEPARATOR);
        pMenu->AppendMenu(MF_STRING | (bMDIChild ? MF_CHECKED : 0), ID_TWK_FLOATINMDI, str);
    }
    return 0;
}

LRESULT TWKMDIFrameWnd::OnFilteredAfterDefault(WPARAM, LPARAM)
{
    // The filters paint over the fresh caption.
    LRESULT lResult = Default();
    m_pFilterRoot->ProcessMessage(nullptr, nullptr);
    return lResult;
}

LRESULT TWKMDIFrameWnd::OnFilteredMouse(WPARAM, LPARAM)
{
    // The filters see the message first; a result marked handled is returned as is, and anything
    // else goes to default handling.
    DWORD dwResult = m_pFilterRoot->ProcessMessage(nullptr, nullptr);
    if (dwResult & TWKMsgFilter::resultHandled)
        return dwResult;
    return Default();
}

BOOL TWKMDIFrameWnd::OnNcActivate(BOOL bActive)
{
    if (TWKConfigModeManager(m_pControlBarManager))
        m_nFrameFlags &= ~WF_STAYACTIVE;
    // While a dockable frame is active and the foreground window is this frame or lies inside it,
    // the main caption is kept active.
    if (m_pActiveDockableFrame) {
        HWND hForeground = ::GetForegroundWindow();
        CWnd* pForeground = hForeground ? CWnd::FromHandle(hForeground) : nullptr;
        if (hForeground == m_hWnd || (pForeground && pForeground->GetTopLevelFrame() == this))
            m_nFrameFlags |= WF_STAYACTIVE;
    }
    if (m_bCustomCaption)
        return TWKCaptionNcActivate(this, bActive);
    BOOL bResult = CMDIFrameWnd::OnNcActivate(bActive);
    m_pFilterRoot->ProcessMessage(nullptr, nullptr);
    return bResult;
}

// The workspace command handlers do nothing here: opening a workspace reports success, and the
// update handler leaves the item as it is.
void TWKMDIFrameWnd::OnWorkspaceCommand() {}

BOOL TWKMDIFrameWnd::OnWorkspaceOpen(UINT)
{
    return TRUE;
}

void TWKMDIFrameWnd::OnUpdateWorkspaceCommand(CCmdUI*) {}

// Help: a tracked menu item names the context; the active frame (a dockable
// frame or the MDI child) answers first, then the frame's own handling.
LRESULT TWKMDIFrameWnd::OnCommandHelp(WPARAM wParam, LPARAM lParam)
{
    // With no context given while a menu is tracked, the tracked item's help id is used.
    if (lParam == 0 && IsTracking())
        lParam = HID_BASE_COMMAND + m_nIDTracking;
    CFrameWnd* pActive = GetActiveFrame();
    if (pActive && pActive != this && ::IsWindow(pActive->m_hWnd) &&
        pActive->SendMessage(WM_COMMANDHELP, wParam, lParam))
        return TRUE;
    if (CMDIFrameWnd::OnCommandHelp(wParam, lParam))
        return TRUE;
    // Without a context id there is nothing to look up, so FALSE is returned.
    if (lParam == 0)
        return FALSE;
    if (CWinApp* pApp = AfxGetApp())
        pApp->WinHelp((DWORD_PTR)lParam, HELP_CONTEXT);
    return TRUE;
}

// Null for a null window or for one that is not a TWKMDIFrameWnd.
TWKMDIFrameWnd* TWKAsMDIFrame(CWnd* pWnd)
{
    return (pWnd && pWnd->IsKindOf(RUNTIME_CLASS(TWKMDIFrameWnd))) ? static_cast<TWKMDIFrameWnd*>(pWnd) : nullptr;
}

void TWKMDIFrameWnd::OnWindowPosChanged(WINDOWPOS* lpwndpos)
{
    CMDIFrameWnd::OnWindowPosChanged(lpwndpos);
    // When the frame itself is shown, its floating bars are shown with it.
    if (lpwndpos->flags & SWP_SHOWWINDOW)
        TWKShowFloatsWithFrame(this);
}
