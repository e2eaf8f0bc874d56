// The docking base: control bars, dock bars, the drag context, the floating
// frame and the saved layout.
#include "afx/controlbar.h"
#include "afx/barspace.h"
#include "afx/afxres.h"
#include "afx/archive.h"
#include "afx/app.h"
#include "afx/module.h"
#include "files/StoredSize.h"

namespace {
// BorderWidths, and through it CalcInsideRect, DrawBorders, OnNcCalcSize and
// CDockBar::CalcFixedLayout, all take a side's width from this value, so the non-client area, the
// drawn lines and the layout stay the same size. DrawBorders draws one one-pixel line per unit, so
// the value is also the number of lines it draws per side.
const int kBorderLine = 2;      // width of a CBRS_BORDER_* side (shadow and highlight)

// The width of each side's border line the style asks for.
CRect BorderWidths(DWORD dwStyle)
{
    // The rectangle is used as four widths (left, top, right, bottom), not as a position, so
    // DeflateRect can take it directly; for example CBRS_BORDER_TOP | CBRS_BORDER_BOTTOM gives (0,
    // 2, 0, 2).
    return CRect((dwStyle & CBRS_BORDER_LEFT) ? kBorderLine : 0, (dwStyle & CBRS_BORDER_TOP) ? kBorderLine : 0,
                 (dwStyle & CBRS_BORDER_RIGHT) ? kBorderLine : 0, (dwStyle & CBRS_BORDER_BOTTOM) ? kBorderLine : 0);
}
// CalcInsideRect adds this only to the leading edge (left when horizontal, top when vertical), and
// only for a bar with CBRS_GRIPPER that is not floating.
const int kGripperAll = 7;      // space a gripper takes along the bar

// A dock bar's list holds three kinds of entry: nullptr for a row break, a bar's address, or a
// place holder, which is a bar's control id stored as a pointer value; any nonnull value below
// 0x10000 is read as such an id, never as an address.
bool IsPlaceHolder(void* p) { return p && reinterpret_cast<UINT_PTR>(p) < 0x10000; }

// Only a window with a permanent CWnd object that is a frame counts, so a window known only
// through a temporary wrapper gives nullptr.
CFrameWnd* PermanentFrame(HWND hWnd)
{
    CWnd* p = CWnd::FromHandlePermanent(hWnd);
    return (p && p->IsFrameWnd()) ? static_cast<CFrameWnd*>(p) : nullptr;
}

// Drops the entry at nPos and an empty row left behind.
void RemoveEntry(CPtrArray& arr, INT_PTR nPos)
{
    // After RemoveAt the entries shift down, so nPos now indexes the entry that followed; when it
    // and the one before are both breaks, the row between them is empty and one break goes.
    // Example: [null, A, null, B, null] without B (at 3) is [null, A, null, null], and the second
    // break at 3 goes, leaving [null, A, null]. The check nPos > 0 keeps the leading break at
    // index 0.
    arr.RemoveAt(nPos);
    if (nPos > 0 && nPos < arr.GetSize() && arr[nPos - 1] == nullptr && arr[nPos] == nullptr)
        arr.RemoveAt(nPos);
}
} // namespace

// ---------------------------------------------------------------------------
// CControlBar

IMPLEMENT_DYNAMIC(CControlBar, CWnd)

BEGIN_MESSAGE_MAP(CControlBar, CWnd)
    ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
    ON_WM_PAINT()
    ON_WM_NCPAINT()
    ON_WM_NCCALCSIZE()
    ON_WM_WINDOWPOSCHANGING()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_MOUSEACTIVATE()
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CControlBar::CControlBar() = default;

// A bar that is destroyed takes itself out of its dock site's list and out of its dock bar's list,
// so neither is left holding the address.
CControlBar::~CControlBar()
{
    // The dock site is set in OnCreate, so a bar that never got a window skips this.
    if (m_pDockSite)
        m_pDockSite->RemoveControlBar(this);
    if (m_pDockBar) {
        // Index 0 is always the dock bar's leading break, so only a position above it is a real
        // entry; no place holder is left behind.
        INT_PTR nPos = m_pDockBar->FindBar(this);
        if (nPos > 0)
            RemoveEntry(m_pDockBar->m_arrBars, nPos);
        m_pDockBar = nullptr;
    }
    // The bar owns the context that EnableDocking made.
    delete m_pDockContext;
    m_pDockContext = nullptr;
}

// Called before each creation. The class has no procedure of its own beyond DefWindowProcA
// (messages reach the bar through its subclassing), CS_DBLCLKS lets OnLButtonDblClk receive double
// clicks, and the background is the button face colour.
BOOL CControlBar::RegisterBarClass()
{
    WNDCLASSA wc = {};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = AfxGetInstanceHandle();
    wc.hCursor = AfxArrowCursor();
    wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
    wc.lpszClassName = AFX_WNDCONTROLBAR;
    return AfxRegisterClass(&wc);
}

// The bar class is registered and used only when the caller names no class; WS_CLIPSIBLINGS keeps
// overlapping bars from painting over each other.
BOOL CControlBar::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!cs.lpszClass) {
        if (!RegisterBarClass())
            return FALSE;
        cs.lpszClass = AFX_WNDCONTROLBAR;
    }
    cs.style |= WS_CLIPSIBLINGS;
    return TRUE;
}

int CControlBar::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CWnd::OnCreate(lpcs) == -1)
        return -1;
    // The frame the bar is created in is where it docks.
    if (CFrameWnd* pFrame = PermanentFrame(::GetParent(m_hWnd))) {
        m_pDockSite = pFrame;
        pFrame->AddControlBar(this);
        // Docked or floating, its notifications and fly-by text still go to the frame.
        if (GetOwner() == pFrame)
            SetOwner(pFrame);
    }
    // Tooltips are enabled for every bar, which OnToolHitTest in OnLButtonDown also relies on to
    // tell a tool from empty bar space.
    EnableToolTips(TRUE);
    return 0;
}

void CControlBar::OnDestroy()
{
    CWnd::OnDestroy();
}

// A bar embedded as a member of another object (as a mini frame's dock bar is) has m_bAutoDelete
// cleared so it is not deleted here.
void CControlBar::PostNcDestroy()
{
    if (m_bAutoDelete)
        delete this;
}

// A floating bar lives in a floating frame of its own, which differs from its dock site;
// destroying that frame destroys the bar's window with it, as a child. Dock bars and docked bars
// are destroyed directly.
BOOL CControlBar::DestroyWindow()
{
    if (m_hWnd && IsFloating() && !IsDockBar()) {
        CFrameWnd* pFrame = GetDockingFrame();
        if (pFrame && pFrame != m_pDockSite)
            return pFrame->DestroyWindow();
    }
    return CWnd::DestroyWindow();
}

// These are inner margins, inside the border lines; CalcInsideRect applies them after the border
// widths, rotated for a vertical bar.
void CControlBar::SetBorders(int cxLeft, int cyTop, int cxRight, int cyBottom)
{
    m_cxLeftBorder = cxLeft;
    m_cyTopBorder = cyTop;
    m_cxRightBorder = cxRight;
    m_cyBottomBorder = cyBottom;
}

// An unchanged style does nothing, not even the OnBarStyleChange call. A change to the border bits
// needs SWP_FRAMECHANGED because OnNcCalcSize derives the non-client area from those bits; without
// it the old border space would stay.
void CControlBar::SetBarStyle(DWORD dwStyle)
{
    if (m_dwStyle == dwStyle)
        return;
    DWORD dwOld = m_dwStyle;
    m_dwStyle = dwStyle;
    OnBarStyleChange(dwOld, dwStyle);
    if (m_hWnd && ((dwOld ^ dwStyle) & (CBRS_BORDER_ANY | CBRS_BORDER_3D)))
        SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void CControlBar::OnBarStyleChange(DWORD, DWORD) {}

// The context is made once; later calls only change the bar's dock style. The context copies the
// bar's dock style and dock site when it is made, so those copies come from the first call.
void CControlBar::EnableDocking(DWORD dwDockStyle)
{
    m_dwDockStyle = dwDockStyle;
    if (!m_pDockContext)
        m_pDockContext = new CDockContext(this);
}

// A dock bar answers from its own flag; any other bar answers from the dock bar that holds it, and
// a bar in no dock bar is not floating.
BOOL CControlBar::IsFloating() const
{
    if (IsDockBar())
        return static_cast<const CDockBar*>(this)->m_bFloating;
    return m_pDockBar && m_pDockBar->m_bFloating;
}

// A floating bar's parent frame is its floating frame, so that frame is returned; a bar with no
// dock site also tries its parent frame, and the dock site is the fallback either way.
CFrameWnd* CControlBar::GetDockingFrame() const
{
    if (IsFloating() || !m_pDockSite) {
        if (CFrameWnd* pFrame = GetParentFrame())
            return pFrame;
    }
    return m_pDockSite;
}

// A pending delayed change outweighs the window's style, and a pending hide is checked before a
// pending show.
BOOL CControlBar::IsVisible() const
{
    if (m_nStateFlags & delayHide)
        return FALSE;
    return (m_nStateFlags & delayShow) || (m_hWnd && (GetStyle() & WS_VISIBLE));
}

// Both pending flags are cleared first, and one is set only when the wish differs from the
// window's present visibility: DelayShow(TRUE) on a visible bar leaves nothing pending.
// RecalcDelayShow (during a layout) or OnIdleUpdateCmdUI applies the pending change later.
void CControlBar::DelayShow(BOOL bShow)
{
    m_nStateFlags &= ~(delayHide | delayShow);
    BOOL bVisible = m_hWnd && (GetStyle() & WS_VISIBLE);
    if (bShow && !bVisible)
        m_nStateFlags |= delayShow;
    else if (!bShow && bVisible)
        m_nStateFlags |= delayHide;
}

// The base bar has no content of its own: when stretched it asks for 32767 along its length and
// nothing across; AfxTakeBarSpace clamps the answer to the space left.
CSize CControlBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    return CSize((bStretch && bHorz) ? 32767 : 0, (bStretch && !bHorz) ? 32767 : 0);
}

// The length argument is ignored; only LM_STRETCH and LM_HORZ of the mode are passed on.
CSize CControlBar::CalcDynamicLayout(int, DWORD dwMode)
{
    return CalcFixedLayout((dwMode & LM_STRETCH) != 0, (dwMode & LM_HORZ) != 0);
}

// Border lines come off first, then the margins. A vertical bar uses the margins rotated: the top
// margin goes on the left, and the left margin plus the gripper on top. Example: horizontal, top
// and bottom borders, margins 6, 2, 6, 2 and a gripper: (0,0,100,30) becomes (0,2,100,28), then
// (13,4,94,26).
void CControlBar::CalcInsideRect(CRect& rect, BOOL bHorz) const
{
    CRect borders = BorderWidths(m_dwStyle);
    rect.DeflateRect(&borders);
    bool bGripper = (m_dwStyle & (CBRS_GRIPPER | CBRS_FLOATING)) == CBRS_GRIPPER;
    if (bHorz) {
        rect.left += m_cxLeftBorder + (bGripper ? kGripperAll : 0);
        rect.top += m_cyTopBorder;
        rect.right -= m_cxRightBorder;
        rect.bottom -= m_cyBottomBorder;
    } else {
        rect.left += m_cyTopBorder;
        rect.top += m_cxLeftBorder + (bGripper ? kGripperAll : 0);
        rect.right -= m_cyBottomBorder;
        rect.bottom -= m_cxRightBorder;
    }
}

// Draws the lines inside rect and leaves rect deflated to the area inside them, so the caller can
// go on from there.
void CControlBar::DrawBorders(CDC* pDC, CRect& rect)
{
    DWORD dwStyle = m_dwStyle;
    if (!(dwStyle & CBRS_BORDER_ANY))
        return;
    HDC hDC = pDC->m_hDC;
    COLORREF clrShadow = ::GetSysColor(COLOR_BTNSHADOW);
    COLORREF clrHilite = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    // ExtTextOutA with ETO_OPAQUE and no text fills the rectangle with the background colour,
    // which is set to the line's colour first.
    auto fill = [hDC](int x, int y, int cx, int cy, COLORREF clr) {
        RECT r = { x, y, x + cx, y + cy };
        ::SetBkColor(hDC, clr);
        ::ExtTextOutA(hDC, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
    };
    // Outer line in shadow, inner line in highlight.
    for (int i = 0; i < kBorderLine; i++) {
        COLORREF clr = i == 0 ? clrShadow : clrHilite;
        if (dwStyle & CBRS_BORDER_LEFT)
            fill(rect.left + i, rect.top, 1, rect.Height(), clr);
        if (dwStyle & CBRS_BORDER_TOP)
            fill(rect.left, rect.top + i, rect.Width(), 1, clr);
        // right and bottom are exclusive, so the outer line sits at right - 1 and the inner one a
        // pixel further in; the same holds for the bottom.
        if (dwStyle & CBRS_BORDER_RIGHT)
            fill(rect.right - 1 - i, rect.top, 1, rect.Height(), clr);
        if (dwStyle & CBRS_BORDER_BOTTOM)
            fill(rect.left, rect.bottom - 1 - i, rect.Width(), 1, clr);
    }
    CRect borders = BorderWidths(dwStyle);
    rect.DeflateRect(&borders);
}

// Paints the non-client area through a window DC, whose origin is the window's top-left corner.
void CControlBar::EraseNonClient()
{
    HDC hDC = ::GetWindowDC(m_hWnd);
    if (!hDC)
        return;
    CRect rectClient;
    GetClientRect(&rectClient);
    CRect rectWindow;
    GetWindowRect(&rectWindow);
    // The window rectangle in client coordinates starts at minus the client origin, so offsetting
    // the client rectangle by its negation gives the client area in window-DC coordinates.
    // Example: window (-2,-2,102,32) moves client (0,0,100,30) to (2,2,102,32).
    ScreenToClient(&rectWindow);
    rectClient.OffsetRect(-rectWindow.left, -rectWindow.top);
    ::ExcludeClipRect(hDC, rectClient.left, rectClient.top, rectClient.right, rectClient.bottom);
    // The window rectangle is moved to start at (0,0); DrawBorders then draws on it and leaves it
    // deflated to the inside of the lines.
    rectWindow.OffsetRect(-rectWindow.left, -rectWindow.top);
    DrawBorders(CDC::FromHandle(hDC), rectWindow);
    ::IntersectClipRect(hDC, rectWindow.left, rectWindow.top, rectWindow.right, rectWindow.bottom);
    // The erase is clipped to the inside of the lines, minus the excluded client area, and goes
    // through the bar's own WM_ERASEBKGND handling with the window DC.
    SendMessage(WM_ERASEBKGND, (WPARAM)hDC);
    ::ReleaseDC(m_hWnd, hDC);
}

// The base painting fills the whole client area with the button face colour; CDockBar::DoPaint
// calls it.
void CControlBar::DoPaint(CDC* pDC)
{
    CRect rect;
    GetClientRect(&rect);
    ::FillRect(pDC->m_hDC, &rect, ::GetSysColorBrush(COLOR_BTNFACE));
}

// BeginPaint and EndPaint validate the update region; DoPaint draws through a CDC wrapper of the
// paint DC.
void CControlBar::OnPaint()
{
    PAINTSTRUCT ps;
    HDC hDC = ::BeginPaint(m_hWnd, &ps);
    DoPaint(CDC::FromHandle(hDC));
    ::EndPaint(m_hWnd, &ps);
}

// The update region is not used: the whole non-client area is repainted each time.
void CControlBar::OnNcPaint()
{
    EraseNonClient();
}

BOOL CControlBar::OnEraseBkgnd(CDC* pDC)
{
    return CWnd::OnEraseBkgnd(pDC);
}

// The client area is the proposed window rectangle less the border widths the style asks for.
void CControlBar::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS* lpncsp)
{
    RECT& r = lpncsp->rgrc[0];
    CRect rc(r), borders = BorderWidths(m_dwStyle);
    rc.DeflateRect(&borders);
    r = rc;
    // A window narrower or shorter than its borders gets an empty client area rather than an
    // inverted one: width 3 with left and right lines deflates to right < left, and right is set
    // to left.
    if (r.right < r.left)
        r.right = r.left;
    if (r.bottom < r.top)
        r.bottom = r.top;
}

void CControlBar::OnWindowPosChanging(WINDOWPOS* lpWndPos)
{
    CWnd::OnWindowPosChanging(lpWndPos);
    // The right and bottom lines are drawn at positions that depend on the size, so a bar with
    // borders whose size really changes gets its frame invalidated and redrawn.
    if (!(lpWndPos->flags & SWP_NOSIZE) && (m_dwStyle & CBRS_BORDER_ANY)) {
        CRect rect;
        GetWindowRect(&rect);
        if (rect.Width() != lpWndPos->cx || rect.Height() != lpWndPos->cy)
            ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
    }
}

void CControlBar::OnLButtonDown(UINT nFlags, CPoint pt)
{
    CFrameWnd* pFrame = GetParentFrame();
    bool bInMDIHost = pFrame && pFrame->IsKindOf(RUNTIME_CLASS(CMDIChildWnd));
    // A drag starts only for a bar with docking enabled, outside an MDI child frame, and only
    // where the click hits no tool (OnToolHitTest gives -1); StartDrag takes the point in screen
    // coordinates.
    if (m_pDockContext && !bInMDIHost && OnToolHitTest(pt, nullptr) == -1) {
        ClientToScreen(&pt);
        m_pDockContext->StartDrag(pt);
        return;
    }
    CWnd::OnLButtonDown(nFlags, pt);
}

void CControlBar::OnLButtonDblClk(UINT nFlags, CPoint pt)
{
    // With docking enabled, any double click in the client area toggles docking instead of
    // reaching the window.
    if (m_pDockContext) {
        m_pDockContext->ToggleDocking();
        return;
    }
    CWnd::OnLButtonDblClk(nFlags, pt);
}

int CControlBar::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT nMsg)
{
    // A click on a floating bar does not activate the window.
    if (IsFloating())
        return MA_NOACTIVATE;
    return CWnd::OnMouseActivate(pDesktopWnd, nHitTest, nMsg);
}

BOOL CControlBar::PreTranslateMessage(MSG* pMsg)
{
    return CWnd::PreTranslateMessage(pMsg);
}

// The bar's controls are its children, so their notifications arrive here; the bar's own message
// map has the first chance, and anything it leaves goes to the owner (normally the frame) so
// command handling happens there.
LRESULT CControlBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_DELETEITEM:
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM: {
        // Notifications of the bar's controls go on to the owner.
        LRESULT lResult = 0;
        if (OnWndMsg(message, wParam, lParam, &lResult))
            return lResult;
        HWND hOwner = GetOwner()->GetSafeHwnd();
        // The owner can be the bar itself; sending to it would come back here, so that case falls
        // to default processing.
        if (hOwner && hOwner != m_hWnd)
            return ::SendMessageA(hOwner, message, wParam, lParam);
        return DefWindowProc(message, wParam, lParam);
    }
    default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
}

// Gives the style the bar will have once a pending show or hide is applied: alignment and border
// bits from the bar style plus WS_VISIBLE as predicted. Example: a pending show on a hidden bar
// gives a SWP_SHOWWINDOW flag and WS_VISIBLE in the answer.
DWORD CControlBar::RecalcDelayShow(AFX_SIZEPARENTPARAMS* lpLayout)
{
    DWORD dwStyle = (m_dwStyle & (CBRS_ALIGN_ANY | CBRS_BORDER_ANY)) | (GetStyle() & WS_VISIBLE);
    if (m_nStateFlags & (delayHide | delayShow)) {
        UINT swpFlags = 0;
        if (m_nStateFlags & delayHide) {
            if (dwStyle & WS_VISIBLE)
                swpFlags = SWP_HIDEWINDOW;
        } else if (!(dwStyle & WS_VISIBLE)) {
            swpFlags = SWP_SHOWWINDOW;
        }
        if (swpFlags)
            dwStyle ^= WS_VISIBLE;
        // A query only looks; the pending change stays for the real layout.
        if (lpLayout && lpLayout->hDWP) {
            m_nStateFlags &= ~(delayShow | delayHide);
            if (swpFlags)
                lpLayout->hDWP = ::DeferWindowPos(lpLayout->hDWP, m_hWnd, nullptr, 0, 0, 0, 0,
                                                  swpFlags | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    return dwStyle;
}

// Takes the bar's space off the edge the bar is aligned to, shrinks the layout's remaining
// rectangle and adds to its total. Example: remaining (0,0,800,600), a top bar 800 by 28: the bar
// gets (0,0,800,28), the remainder starts at 28 and the total height grows by 28; a bottom bar
// gets (0,572,800,600) and the remainder ends at 572.
BOOL AfxTakeBarSpace(CControlBar* pBar, AFX_SIZEPARENTPARAMS* lpLayout, CRect* pRect, DWORD* pdwStyle)
{
    DWORD dwStyle = pBar->RecalcDelayShow(lpLayout);
    *pdwStyle = dwStyle;
    // A hidden bar, or one without alignment bits (as a floating one is), takes no space and is
    // not moved.
    if (!(dwStyle & WS_VISIBLE) || !(dwStyle & CBRS_ALIGN_ANY))
        return FALSE;
    CRect rect(lpLayout->rect);
    CSize sizeAvail = rect.Size();
    DWORD dwMode = lpLayout->bStretch ? LM_STRETCH : 0;
    // A dynamic floating bar is asked for its most recently used width; any other bar is asked for
    // its docked size in the direction its orientation bit gives.
    if ((pBar->m_dwStyle & CBRS_SIZE_DYNAMIC) && (pBar->m_dwStyle & CBRS_FLOATING))
        dwMode |= LM_HORZ | LM_MRUWIDTH;
    else if (dwStyle & CBRS_ORIENT_HORZ)
        dwMode |= LM_HORZ | LM_HORZDOCK;
    else
        dwMode |= LM_VERTDOCK;
    CSize size = pBar->CalcDynamicLayout(-1, dwMode);
    // A size larger than the space left, such as 32767 from a stretched bar, is cut to that space;
    // a negative one becomes 0.
    size.cx = std::max(0L, std::min(size.cx, sizeAvail.cx));
    size.cy = std::max(0L, std::min(size.cy, sizeAvail.cy));
    if (dwStyle & CBRS_ORIENT_HORZ) {
        lpLayout->sizeTotal.cy += size.cy;
        lpLayout->sizeTotal.cx = std::max(lpLayout->sizeTotal.cx, size.cx);
        if (dwStyle & CBRS_ALIGN_TOP) {
            lpLayout->rect.top += size.cy;
        } else {
            rect.top = rect.bottom - size.cy;
            lpLayout->rect.bottom -= size.cy;
        }
    } else {
        lpLayout->sizeTotal.cx += size.cx;
        lpLayout->sizeTotal.cy = std::max(lpLayout->sizeTotal.cy, size.cy);
        if (dwStyle & CBRS_ALIGN_LEFT) {
            lpLayout->rect.left += size.cx;
        } else {
            rect.left = rect.right - size.cx;
            lpLayout->rect.right -= size.cx;
        }
    }
    // For top- or left-aligned bars the rectangle still starts at the remaining rectangle's
    // corner; only its far sides are set from the size.
    rect.right = rect.left + size.cx;
    rect.bottom = rect.top + size.cy;
    *pRect = rect;
    return TRUE;
}

LRESULT CControlBar::OnSizeParent(WPARAM, LPARAM lParam)
{
    auto* lpLayout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
    CRect rect;
    DWORD dwStyle = 0;
    // The rectangle is placed only when the bar took space; the layout rectangle and totals are
    // updated by AfxTakeBarSpace either way.
    if (AfxTakeBarSpace(this, lpLayout, &rect, &dwStyle))
        AfxRepositionWindow(lpLayout, m_hWnd, &rect);
    return 0;
}

// At idle any pending show or hide is applied at once, then both flags are cleared whatever
// happened.
LRESULT CControlBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM)
{
    BOOL bVis = (GetStyle() & WS_VISIBLE) != 0;
    UINT swpFlags = 0;
    if ((m_nStateFlags & delayHide) && bVis)
        swpFlags = SWP_HIDEWINDOW;
    else if ((m_nStateFlags & delayShow) && !bVis)
        swpFlags = SWP_SHOWWINDOW;
    m_nStateFlags &= ~(delayShow | delayHide);
    if (swpFlags)
        SetWindowPos(nullptr, 0, 0, 0, 0, swpFlags | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Command UI is updated only for a visible bar whose dock bar, if it has one, is visible too.
    // The target is the owner when that is a permanent frame, else the parent frame; wParam is
    // passed on as the second argument.
    if ((GetStyle() & WS_VISIBLE) && (!m_pDockBar || (m_pDockBar->GetStyle() & WS_VISIBLE))) {
        CFrameWnd* pTarget = PermanentFrame(GetOwner()->GetSafeHwnd());
        if (!pTarget)
            pTarget = GetParentFrame();
        if (pTarget)
            OnUpdateCmdUI(pTarget, (BOOL)wParam);
    }
    return 0;
}

// The position is stored only for a docked bar with a window, relative to its dock bar's client
// area; otherwise pInfo keeps the position it had. The most recently used docking state is stored
// only when docking is enabled.
void CControlBar::GetBarInfo(CControlBarInfo* pInfo)
{
    pInfo->m_pBar = this;
    pInfo->m_nBarID = m_hWnd ? (UINT)::GetDlgCtrlID(m_hWnd) : 0;
    pInfo->m_bVisible = IsVisible();
    pInfo->m_nMRUWidth = m_nMRUWidth;
    pInfo->m_bDockBar = FALSE;
    pInfo->m_bFloating = IsFloating();
    pInfo->m_bHorz = (m_dwStyle & CBRS_ORIENT_HORZ) != 0;
    if (m_pDockBar && m_hWnd) {
        CRect rect;
        GetWindowRect(&rect);
        m_pDockBar->ScreenToClient(&rect);
        pInfo->m_pointPos = rect.TopLeft();
    }
    if (m_pDockContext) {
        pInfo->m_bDocking = TRUE;
        pInfo->m_uMRUDockID = m_pDockContext->m_uMRUDockID;
        pInfo->m_rectMRUDockPos = m_pDockContext->m_rectMRUDockPos;
        pInfo->m_dwMRUFloatStyle = m_pDockContext->m_dwMRUFloatStyle;
        pInfo->m_ptMRUFloatPos = m_pDockContext->m_ptMRUFloatPos;
    }
}

void CControlBar::SetBarInfo(CControlBarInfo* pInfo, CFrameWnd*)
{
    // A stored width is taken as the screen can show it (a damaged negative one was read as a
    // huge one).
    if (!vt::IsUnsetWrapWidth(pInfo->m_nMRUWidth))
        m_nMRUWidth = (UINT)vt::UsableStoredLength((int)pInfo->m_nMRUWidth, (int)m_nMRUWidth, vt::ScreenExtent().cx);
    else if (pInfo->m_nMRUWidth != 32767)
        m_nMRUWidth = pInfo->m_nMRUWidth;
    // The saved docking state is restored only when it was saved with one and the bar has a
    // context now.
    if (pInfo->m_bDocking && m_pDockContext) {
        m_pDockContext->m_uMRUDockID = pInfo->m_uMRUDockID;
        m_pDockContext->m_rectMRUDockPos = pInfo->m_rectMRUDockPos;
        m_pDockContext->m_dwMRUFloatStyle = pInfo->m_dwMRUFloatStyle;
        m_pDockContext->m_ptMRUFloatPos = pInfo->m_ptMRUFloatPos;
    }
    // Visibility is restored as a pending change, so the next layout shows or hides the bar.
    DelayShow(pInfo->m_bVisible);
}

// ---------------------------------------------------------------------------
// CDockBar

IMPLEMENT_DYNAMIC(CDockBar, CControlBar)

BEGIN_MESSAGE_MAP(CDockBar, CControlBar)
    ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
END_MESSAGE_MAP()

CDockBar::CDockBar(BOOL bFloating) : m_bFloating(bFloating)
{
    // Index 0 always holds a leading break, so real entries start at 1; that is why positions are
    // tested for > 0 and loops over entries start at 1. A dock bar has no inner margins: its size
    // comes from its rows and its border lines.
    m_arrBars.Add(nullptr);
    m_rectLayout.SetRectEmpty();
    m_cxLeftBorder = m_cxRightBorder = m_cyTopBorder = m_cyBottomBorder = 0;
}

// The bars themselves are not destroyed; only their links back to this dock bar are cleared.
CDockBar::~CDockBar()
{
    // No bar keeps pointing at a dock bar that is gone.
    for (INT_PTR i = 0; i < m_arrBars.GetSize(); i++) {
        CControlBar* pBar = GetDockedControlBar((int)i);
        if (pBar && pBar->m_pDockBar == this)
            pBar->m_pDockBar = nullptr;
    }
    m_arrBars.RemoveAll();
}

// The style is kept in m_dwStyle before the window exists; only the bits outside CBRS_ALL reach
// the window.
BOOL CDockBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    m_dwStyle = dwStyle;
    if (!RegisterBarClass())
        return FALSE;
    // The CBRS_* bits are the bar's own; they are no window styles.
    DWORD dwWndStyle = dwStyle & ~CBRS_ALL;
    return CWnd::CreateEx(0, AFX_WNDCONTROLBAR, nullptr, dwWndStyle, 0, 0, 0, 0,
                          pParentWnd->GetSafeHwnd(), (HMENU)(UINT_PTR)nID);
}

// Out-of-range positions, breaks and place holders all give nullptr, so callers can skip them the
// same way.
CControlBar* CDockBar::GetDockedControlBar(int nPos) const
{
    if (nPos < 0 || nPos >= m_arrBars.GetSize())
        return nullptr;
    void* p = m_arrBars[nPos];
    if (!p || IsPlaceHolder(p))
        return nullptr;
    return static_cast<CControlBar*>(p);
}

// Compares raw entry values, so a place holder value finds a holder entry and nullptr finds a
// break (at least index 0). nPosExclude lets a caller ask whether a value appears a second time.
int CDockBar::FindBar(CControlBar* pBar, int nPosExclude)
{
    for (INT_PTR nPos = 0; nPos < m_arrBars.GetSize(); nPos++)
        if (nPos != nPosExclude && m_arrBars[nPos] == pBar)
            return (int)nPos;
    return -1;
}

int CDockBar::GetDockedCount() const
{
    int n = 0;
    for (INT_PTR i = 0; i < m_arrBars.GetSize(); i++)
        if (GetDockedControlBar((int)i))
            n++;
    return n;
}

int CDockBar::GetDockedVisibleCount() const
{
    int n = 0;
    for (INT_PTR i = 0; i < m_arrBars.GetSize(); i++)
        if (CControlBar* pBar = GetDockedControlBar((int)i))
            if (pBar->IsVisible())
                n++;
    return n;
}

// Takes either a bar or a place holder value; for a bar the holder is its control id, so a bar
// with no window or id 0 has none to remove. Only the first matching holder above index 0 is
// removed.
void CDockBar::RemovePlaceHolder(CControlBar* pBar)
{
    if (!pBar)
        return;
    if (!IsPlaceHolder(pBar)) {
        if (!pBar->m_hWnd)
            return;
        pBar = reinterpret_cast<CControlBar*>((UINT_PTR)(UINT)::GetDlgCtrlID(pBar->m_hWnd));
        if (!pBar)
            return;
    }
    int nPos = FindBar(pBar);
    if (nPos > 0)
        RemoveEntry(m_arrBars, nPos);
}

// Each bar is shown or hidden through its frame's ShowControlBar with FALSE as the third argument.
void CDockBar::ShowAll(BOOL bShow)
{
    for (INT_PTR i = 0; i < m_arrBars.GetSize(); i++) {
        CControlBar* pBar = GetDockedControlBar((int)i);
        if (!pBar)
            continue;
        CFrameWnd* pFrame = pBar->m_pDockSite ? pBar->m_pDockSite : pBar->GetDockingFrame();
        if (pFrame)
            pFrame->ShowControlBar(pBar, bShow, FALSE);
    }
}

// nAddPlaceHolder 1 leaves the bar's id in its slot so ReDockControlBar can put it back there; if
// that id already had a holder elsewhere, the new slot is dropped so one holder per id remains.
// Otherwise the entry goes, together with the bar's holder unless nAddPlaceHolder is -1. A bar
// with id 0 gets no holder.
BOOL CDockBar::RemoveControlBar(CControlBar* pBar, int nPosExclude, int nAddPlaceHolder)
{
    int nPos = FindBar(pBar, nPosExclude);
    if (nPos <= 0)
        return FALSE;
    UINT nID = pBar->m_hWnd ? (UINT)::GetDlgCtrlID(pBar->m_hWnd) : 0;
    if (nAddPlaceHolder == 1 && nID) {
        void* pHolder = reinterpret_cast<void*>((UINT_PTR)nID);
        m_arrBars[nPos] = pHolder;
        if (FindBar(static_cast<CControlBar*>(pHolder), nPos) > 0)
            RemoveEntry(m_arrBars, nPos);   // it had one already
    } else {
        RemoveEntry(m_arrBars, nPos);
        if (nAddPlaceHolder != -1)
            RemovePlaceHolder(pBar);
    }
    if (pBar->m_pDockBar == this)
        pBar->m_pDockBar = nullptr;
    if (!m_hWnd)
        return TRUE;
    CFrameWnd* pFrame = GetDockingFrame();
    // A floating frame with nothing visible left is hidden, or destroyed when no bar is left at
    // all; any other case only asks for a new layout.
    if (m_bFloating && GetDockedVisibleCount() == 0 && pFrame && pFrame != m_pDockSite) {
        if (GetDockedCount() == 0)
            pFrame->DestroyWindow();    // the floating frame has nothing left to show
        else
            pFrame->ShowWindow(SW_HIDE);
    } else if (pFrame) {
        pFrame->DelayRecalcLayout();
    }
    return TRUE;
}

// A bar already listed here is only adopted again. Otherwise it leaves its old dock bar (leaving a
// place holder there when it goes from docked to floating), any holder for it here is removed, and
// it is added in a row of its own. Example: [null, A, null] becomes [null, A, null, B, null]. The
// rectangle is not used.
void CDockBar::DockControlBar(CControlBar* pBar, LPCRECT)
{
    if (!pBar)
        return;
    int nPos = FindBar(pBar);
    if (pBar->m_pDockBar != this || nPos <= 0) {
        if (pBar->m_pDockBar && pBar->m_pDockBar != this)
            pBar->m_pDockBar->RemoveControlBar(pBar, -1, m_bFloating && !pBar->m_pDockBar->m_bFloating);
        RemovePlaceHolder(pBar);
        // A row of its own at the end.
        if (m_arrBars[m_arrBars.GetSize() - 1] != nullptr)
            m_arrBars.Add(nullptr);
        m_arrBars.Add(pBar);
        m_arrBars.Add(nullptr);
    }
    AdoptBar(pBar);
    if (CFrameWnd* pFrame = GetDockingFrame())
        pFrame->DelayRecalcLayout();
}

// The bar takes the dock bar's alignment and floating flag, keeping its other style bits;
// SetBarStyle then redoes its frame if the border bits changed.
void CDockBar::AdoptBar(CControlBar* pBar)
{
    DWORD dwStyle = pBar->GetBarStyle() & ~(CBRS_ALIGN_ANY | CBRS_FLOATING);
    dwStyle |= m_dwStyle & CBRS_ALIGN_ANY;
    if (m_bFloating)
        dwStyle |= CBRS_FLOATING;
    pBar->SetBarStyle(dwStyle);
    if (pBar->m_hWnd && ::GetParent(pBar->m_hWnd) != m_hWnd)
        pBar->SetParent(this);
    pBar->m_pDockBar = this;
    // A floating frame of one bar shows that bar's title, however the bar came into it
    // (floated now or restored from a saved layout).
    if (m_bFloating && !(m_dwStyle & CBRS_FLOAT_MULTI) && m_hWnd && pBar->m_hWnd) {
        // GetWindowTextA cuts a title to the buffer, so a title of more than 260 characters is
        // shortened.
        char szTitle[261];
        ::GetWindowTextA(pBar->m_hWnd, szTitle, sizeof szTitle);
        ::SetWindowTextA(m_hWnd, szTitle);
    }
}

// The bar's control id is the value of its place holder; a holder found above index 0 is replaced
// by the bar itself, keeping its row and place. With no holder, no window or id 0 it is docked at
// the end instead.
void CDockBar::ReDockControlBar(CControlBar* pBar, LPCRECT lpRect)
{
    if (!pBar || !pBar->m_hWnd) {
        DockControlBar(pBar, lpRect);
        return;
    }
    // Back into the place the bar left behind, when there is one.
    auto* pHolder = reinterpret_cast<CControlBar*>((UINT_PTR)(UINT)::GetDlgCtrlID(pBar->m_hWnd));
    int nPos = pHolder ? FindBar(pHolder) : -1;
    if (nPos <= 0) {
        DockControlBar(pBar, lpRect);
        return;
    }
    if (pBar->m_pDockBar && pBar->m_pDockBar != this)
        pBar->m_pDockBar->RemoveControlBar(pBar, -1, m_bFloating && !pBar->m_pDockBar->m_bFloating);
    m_arrBars[nPos] = pBar;
    AdoptBar(pBar);
    if (CFrameWnd* pFrame = GetDockingFrame())
        pFrame->DelayRecalcLayout();
}

// In a query (m_bLayoutQuery) there is no batch, so RecalcDelayShow keeps pending changes and
// positions are only worked out.
CSize CDockBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    // Rows across the edge, bars side by side in a row.
    CSize sizeFixed = CControlBar::CalcFixedLayout(bStretch, bHorz);
    AFX_SIZEPARENTPARAMS layout = {};
    layout.hDWP = m_bLayoutQuery ? nullptr : ::BeginDeferWindowPos((int)m_arrBars.GetSize());
    CPoint pt(0, 0);
    int nRowThickness = 0;
    int nMaxLength = 0;
    int nLength = 0;
    // The loop runs one past the end so the last row is closed as if a break followed it.
    for (INT_PTR i = 1; i <= m_arrBars.GetSize(); i++) {
        CControlBar* pBar = i < m_arrBars.GetSize() ? GetDockedControlBar((int)i) : nullptr;
        bool bEndRow = i == m_arrBars.GetSize() || m_arrBars[i] == nullptr;
        // Visible as this layout leaves it (a delayed show is applied in this batch).
        if (pBar && (pBar->RecalcDelayShow(&layout) & WS_VISIBLE)) {
            DWORD dwMode = bHorz ? (LM_HORZ | LM_HORZDOCK) : LM_VERTDOCK;
            CSize size = pBar->CalcDynamicLayout(-1, dwMode);
            // The bar goes at the running point with its own size.
            CRect rect = bHorz ? CRect(CPoint(pt.x, pt.y), size) : CRect(CPoint(pt.x, pt.y), size);
            AfxRepositionWindow(&layout, pBar->m_hWnd, &rect);
            if (bHorz) {
                pt.x += size.cx;
                nRowThickness = std::max(nRowThickness, (int)size.cy);
            } else {
                pt.y += size.cy;
                nRowThickness = std::max(nRowThickness, (int)size.cx);
            }
            nLength = bHorz ? pt.x : pt.y;
        }
        // A row with no visible bar has no thickness and does not move the point, so adjoining
        // breaks take no room. Example, horizontal: a row of bars 100 by 24 and 80 by 28, then a
        // row with one bar 50 by 24: the first row is 180 long and 28 thick, the second 50 and 24,
        // so pt.y ends at 52 and the longest row is 180.
        if (bEndRow && nRowThickness) {
            nMaxLength = std::max(nMaxLength, nLength);
            if (bHorz) {
                pt.y += nRowThickness;
                pt.x = 0;
            } else {
                pt.x += nRowThickness;
                pt.y = 0;
            }
            nRowThickness = 0;
            nLength = 0;
        }
    }
    if (layout.hDWP)
        ::EndDeferWindowPos(layout.hDWP);
    // Bars sit inside the dock bar's border lines; an empty dock bar takes no room.
    CRect rectInside(0, 0, 0, 0);
    // Border lines count only when some row took room. With top and bottom lines, the example
    // above asks for a height of 52 + 4 and a width of 180, or 32767 when stretched.
    if (bHorz ? pt.y : pt.x)
        rectInside = BorderWidths(m_dwStyle);
    if (bHorz)
        return CSize(std::max((int)sizeFixed.cx, nMaxLength + (int)(rectInside.left + rectInside.right)),
                     pt.y + rectInside.top + rectInside.bottom);
    return CSize(pt.x + rectInside.left + rectInside.right,
                 std::max((int)sizeFixed.cy, nMaxLength + (int)(rectInside.top + rectInside.bottom)));
}

// The query flag and remaining rectangle are set for the size calculation this call makes, then
// put back, so a nested layout does not leave them changed for an outer one.
LRESULT CDockBar::OnSizeParent(WPARAM wParam, LPARAM lParam)
{
    auto* lpLayout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
    BOOL bLayoutQuery = m_bLayoutQuery;
    CRect rectLayout = m_rectLayout;
    m_bLayoutQuery = lpLayout->hDWP == nullptr;
    m_rectLayout = lpLayout->rect;
    LRESULT lResult = CControlBar::OnSizeParent(wParam, lParam);
    m_bLayoutQuery = bLayoutQuery;
    m_rectLayout = rectLayout;
    return lResult;
}

// A dock bar has no command items of its own to update.
void CDockBar::OnUpdateCmdUI(CFrameWnd*, BOOL) {}

void CDockBar::DoPaint(CDC* pDC)
{
    CControlBar::DoPaint(pDC);
}

// The list has one DWORD per entry after index 0: 0 for a break, a place holder's id with bit
// 0x10000 set, or a bar's id; a holder for id 200 is stored as 65736. A floating dock bar stores
// its screen position.
void CDockBar::GetBarInfo(CControlBarInfo* pInfo)
{
    pInfo->m_pBar = this;
    pInfo->m_nBarID = m_hWnd ? (UINT)::GetDlgCtrlID(m_hWnd) : 0;
    pInfo->m_bVisible = IsVisible();
    pInfo->m_bFloating = m_bFloating;
    pInfo->m_bHorz = (m_dwStyle & CBRS_ORIENT_HORZ) != 0;
    pInfo->m_bDockBar = TRUE;
    pInfo->m_pointPos = CPoint(-1, -1);
    if (m_bFloating && m_hWnd) {
        // The dock bar's own corner, its frame's client origin: where a load puts it back.
        CRect rect;
        GetWindowRect(&rect);
        pInfo->m_pointPos = rect.TopLeft();
    }
    pInfo->m_arrBarID.RemoveAll();
    for (INT_PTR i = 1; i < m_arrBars.GetSize(); i++) {
        void* p = m_arrBars[i];
        if (!p) {
            pInfo->m_arrBarID.Add(0);
        } else if (IsPlaceHolder(p)) {
            pInfo->m_arrBarID.Add((DWORD)reinterpret_cast<UINT_PTR>(p) | 0x10000);
        } else {
            auto* pBar = static_cast<CControlBar*>(p);
            UINT nID = pBar->m_hWnd ? (UINT)::GetDlgCtrlID(pBar->m_hWnd) : 0;
            if (nID)   // a bar without a window has no id to save (0 would read as a break)
                pInfo->m_arrBarID.Add(nID);
        }
    }
}

// Rebuilds the list from saved ids: ids of 0x10000 and above become place holders with the low 16
// bits, others are looked up among the frame's bars. Example: [A, 0, X (gone), 0, B, 0] gives
// [null, A, null, B, null], since the break after a row that only lost X is dropped.
void CDockBar::SetBarInfo(CControlBarInfo* pInfo, CFrameWnd* pFrameWnd)
{
    m_arrBars.RemoveAll();
    m_arrBars.Add(nullptr);
    // Every break stays (empty rows included), except the one after a row
    // that held nothing but bars that are gone.
    BOOL bRowHasEntry = FALSE, bRowLostBar = FALSE;
    for (INT_PTR i = 0; i < pInfo->m_arrBarID.GetSize(); i++) {
        DWORD nID = pInfo->m_arrBarID[i];
        if (nID == 0) {
            if (bRowHasEntry || !bRowLostBar)
                m_arrBars.Add(nullptr);
            bRowHasEntry = bRowLostBar = FALSE;
        } else if (nID >= 0x10000) {
            m_arrBars.Add(reinterpret_cast<void*>((UINT_PTR)(nID & 0xFFFF)));
            bRowHasEntry = TRUE;
        } else {
            CControlBar* pBar = pFrameWnd ? pFrameWnd->GetControlBar(nID) : nullptr;
            // A dock bar is never docked in another one and a bar is listed
            // once, whatever the list says.
            if (!pBar || pBar->IsDockBar() || FindBar(pBar) > 0) {
                bRowLostBar = TRUE;
                continue;
            }
            bRowHasEntry = TRUE;
            // A bar found listed in another dock bar is taken out of it directly, leaving no place
            // holder, before it is adopted here.
            if (pBar->m_pDockBar && pBar->m_pDockBar != this) {
                int nPos = pBar->m_pDockBar->FindBar(pBar);
                if (nPos > 0)
                    RemoveEntry(pBar->m_pDockBar->m_arrBars, nPos);
            }
            AdoptBar(pBar);
            m_arrBars.Add(pBar);
        }
    }
    // The list always ends with a break, which DockControlBar relies on when it adds a new row.
    if (m_arrBars[m_arrBars.GetSize() - 1] != nullptr)
        m_arrBars.Add(nullptr);
}

// ---------------------------------------------------------------------------
// CDockContext

CDockContext::CDockContext(CControlBar* pBar)
    : m_pBar(pBar), m_pDockSite(pBar ? pBar->m_pDockSite : nullptr), m_ptMRUFloatPos(-1, -1)
{
    m_rectLast.SetRectEmpty();
    m_rectDragHorz.SetRectEmpty();
    m_rectDragVert.SetRectEmpty();
    m_rectFrameDragHorz.SetRectEmpty();
    m_rectFrameDragVert.SetRectEmpty();
    m_rectMRUDockPos.SetRectEmpty();
    if (pBar)
        m_dwDockStyle = pBar->m_dwDockStyle;
}

// A loop still holding the desktop DC is ended, so the DC and the window update lock are released.
CDockContext::~CDockContext()
{
    if (m_pDC)
        CancelLoop();
}

void CDockContext::StartDrag(CPoint) {}
void CDockContext::StartResize(int, CPoint) {}
void CDockContext::ToggleDocking() {}

// Resets the feedback state for a new loop; the desktop DC is taken only when none is held
// already.
void CDockContext::InitLoop()
{
    // Pending paints first, so the feedback is not drawn over stale pixels.
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) {
        // A quit comes through any filter: it stays for the loop that follows.
        if (msg.message == WM_QUIT) {
            ::PostQuitMessage((int)msg.wParam);
            break;
        }
        ::DispatchMessageA(&msg);
    }
    m_rectLast.SetRectEmpty();
    m_sizeLast = CSize(0, 0);
    m_bDitherLast = FALSE;
    m_dwOverDockStyle = 0;
    m_bFlip = FALSE;
    m_bForceFrame = FALSE;
    if (m_pDC)
        return;
    HWND hDesktop = ::GetDesktopWindow();
    HDC hDC;
    // Locking the desktop keeps other windows from painting over the feedback;
    // DCX_LOCKWINDOWUPDATE lets this DC draw despite the lock. When the lock cannot be had, a
    // plain DC is used.
    if (::LockWindowUpdate(hDesktop))
        hDC = ::GetDCEx(hDesktop, nullptr, DCX_WINDOW | DCX_CACHE | DCX_LOCKWINDOWUPDATE);
    else
        hDC = ::GetDCEx(hDesktop, nullptr, DCX_WINDOW | DCX_CACHE);
    if (hDC) {
        m_pDC = new CDC;
        m_pDC->Attach(hDC);
    }
}

// Capture is released only if the bar holds it. The window update lock is released and the desktop
// DC freed on every call, so it can be called with nothing held.
void CDockContext::CancelLoop()
{
    if (::GetCapture() && m_pBar && ::GetCapture() == m_pBar->m_hWnd)
        ::ReleaseCapture();
    ::LockWindowUpdate(nullptr);
    if (m_pDC) {
        HDC hDC = m_pDC->Detach();
        ::ReleaseDC(::GetDesktopWindow(), hDC);
        delete m_pDC;
        m_pDC = nullptr;
    }
    m_bDragging = FALSE;
}

// Ctrl sets the force-frame flag and Shift the flip flag, following the key's state; only a real
// change calls Move with the last mouse point.
void CDockContext::OnKey(int nChar, BOOL bDown)
{
    bool bChanged = false;
    if (nChar == VK_CONTROL && m_bForceFrame != bDown) {
        m_bForceFrame = bDown;
        bChanged = true;
    }
    if (nChar == VK_SHIFT && m_bFlip != bDown) {
        m_bFlip = bDown;
        bChanged = true;
    }
    if (bChanged)
        Move(m_ptLast);
}

// ---------------------------------------------------------------------------
// CControlBarInfo

CControlBarInfo::CControlBarInfo() : m_pointPos(-1, -1), m_ptMRUFloatPos(0, 0)
{
    m_rectMRUDockPos.SetRectEmpty();
}

// Storing and loading must keep the same order: six values, then (version above 1) the width and
// docking flag, then the docking block only when the flag is set.
void CControlBarInfo::SerializePlace(CArchive& ar, CDockState* pDockState)
{
    if (ar.IsStoring()) {
        ar << (DWORD)m_nBarID << (DWORD)m_bVisible << (DWORD)m_bFloating << (DWORD)m_bHorz
           << (LONG)m_pointPos.x << (LONG)m_pointPos.y;
        if (pDockState->m_dwVersion > 1) {
            ar << (DWORD)m_nMRUWidth << (DWORD)m_bDocking;
            if (m_bDocking) {
                ar << (DWORD)m_uMRUDockID << (LONG)m_rectMRUDockPos.left << (LONG)m_rectMRUDockPos.top
                   << (LONG)m_rectMRUDockPos.right << (LONG)m_rectMRUDockPos.bottom << m_dwMRUFloatStyle
                   << (LONG)m_ptMRUFloatPos.x << (LONG)m_ptMRUFloatPos.y;
            }
        }
        return;
    }
    DWORD dw;
    LONG x, y, r, b;
    ar >> dw; m_nBarID = dw;
    ar >> dw; m_bVisible = dw != 0;
    ar >> dw; m_bFloating = dw != 0;
    ar >> dw; m_bHorz = dw != 0;
    ar >> x >> y;
    m_pointPos = CPoint(x, y);
    if (pDockState->m_dwVersion > 1) {
        ar >> dw; m_nMRUWidth = dw;
        ar >> dw; m_bDocking = dw != 0;
        if (m_bDocking) {
            ar >> dw; m_uMRUDockID = dw;
            ar >> x >> y >> r >> b;
            m_rectMRUDockPos.SetRect(x, y, r, b);
            ar >> m_dwMRUFloatStyle;
            ar >> x >> y;
            m_ptMRUFloatPos = CPoint(x, y);
        }
    }
    // Whether an entry is a dock bar is not stored; it is derived from its id lying in the dock
    // bar id range.
    m_bDockBar = m_nBarID >= AFX_IDW_DOCKBAR_TOP && m_nBarID <= AFX_IDW_DOCKBAR_FLOAT;
}

// The count is written first as a WORD, then each id.
void CControlBarInfo::SerializeBarIDs(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << (WORD)m_arrBarID.GetSize();
        for (INT_PTR i = 0; i < m_arrBarID.GetSize(); i++)
            ar << m_arrBarID[i];
        return;
    }
    WORD n;
    ar >> n;
    m_arrBarID.SetSize(n);
    for (WORD i = 0; i < n; i++)
        ar >> m_arrBarID[i];
}

void CControlBarInfo::Serialize(CArchive& ar, CDockState* pDockState)
{
    SerializePlace(ar, pDockState);
    SerializeBarIDs(ar);
}

// ---------------------------------------------------------------------------
// CDockState

IMPLEMENT_SERIAL(CDockState, CObject, 1)

CDockState::CDockState()
{
    // The device rectangle is the primary screen; the clip rectangle is smaller by an icon's width
    // and height, so a restored point is kept at least that far from the right and bottom.
    // Example: 1920 by 1080 with 32-pixel icons gives a clip of 1888 by 1048.
    int cx = ::GetSystemMetrics(SM_CXSCREEN);
    int cy = ::GetSystemMetrics(SM_CYSCREEN);
    m_rectDevice.SetRect(0, 0, cx, cy);
    m_rectClip.SetRect(0, 0, cx - ::GetSystemMetrics(SM_CXICON), cy - ::GetSystemMetrics(SM_CYICON));
    m_sizeDevice = m_rectDevice.Size();
}

CDockState::~CDockState()
{
    Clear();
}

// The state owns each info it lists and deletes them here.
void CDockState::Clear()
{
    for (INT_PTR i = 0; i < m_arrBarInfo.GetSize(); i++)
        delete static_cast<CControlBarInfo*>(m_arrBarInfo[i]);
    m_arrBarInfo.RemoveAll();
}

CSize CDockState::GetScreenSize()
{
    return m_rectDevice.Size();
}

// Scaling is on only when the saved size is positive in both directions and differs from the
// present screen.
void CDockState::SetScreenSize(CSize& size)
{
    m_sizeDevice = size;
    // A saved size of nothing cannot be scaled from.
    m_bScaling = size.cx > 0 && size.cy > 0 && size != m_rectDevice.Size();
}

// Example: saved on 1280 by 1024, read on 1920 by 1080: (640, 512) becomes (960, 540). The clamp
// to the clip rectangle applies whether or not scaling is on.
void CDockState::ScalePoint(CPoint& pt)
{
    if (m_bScaling) {
        CSize sizeDevice = m_rectDevice.Size();
        pt.x = ::MulDiv(pt.x, sizeDevice.cx, m_sizeDevice.cx);
        pt.y = ::MulDiv(pt.y, sizeDevice.cy, m_sizeDevice.cy);
    }
    if (pt.x > m_rectClip.right)
        pt.x = m_rectClip.right;
    if (pt.y > m_rectClip.bottom)
        pt.y = m_rectClip.bottom;
}

// Only the top-left corner is scaled; the rectangle keeps its size. Example: (640,512,840,612)
// from 1280 by 1024 to 1920 by 1080 moves by (320, 28) to (960,540,1160,640).
void CDockState::ScaleRectPos(CRect& rect)
{
    if (m_bScaling) {
        CSize sizeDevice = m_rectDevice.Size();
        CPoint pt(::MulDiv(rect.left, sizeDevice.cx, m_sizeDevice.cx) - rect.left,
                  ::MulDiv(rect.top, sizeDevice.cy, m_sizeDevice.cy) - rect.top);
        rect.OffsetRect(pt);
    }
    CPoint pt(0, 0);
    if (rect.left > m_rectClip.right)
        pt.x = m_rectClip.right - rect.left;
    if (rect.top > m_rectClip.bottom)
        pt.y = m_rectClip.bottom - rect.top;
    if (pt.x || pt.y)
        rect.OffsetRect(pt);
}

void CDockState::Serialize(CArchive& ar)
{
    // The present screen size is stored, so a later load can scale positions saved on another
    // screen.
    if (ar.IsStoring()) {
        ar << m_dwVersion;
        if (m_dwVersion > 1) {
            CSize size = GetScreenSize();
            ar << (LONG)size.cx << (LONG)size.cy;
        }
        ar << (WORD)m_arrBarInfo.GetSize();
        for (INT_PTR i = 0; i < m_arrBarInfo.GetSize(); i++)
            static_cast<CControlBarInfo*>(m_arrBarInfo[i])->Serialize(ar, this);
    } else {
        // Loading drops any infos held, and reads the screen size before the infos so their points
        // can be scaled against it.
        Clear();
        ar >> m_dwVersion;
        if (m_dwVersion > 1) {
            LONG cx, cy;
            ar >> cx >> cy;
            CSize size(cx, cy);
            SetScreenSize(size);
        }
        WORD n;
        ar >> n;
        for (WORD i = 0; i < n; i++) {
            // The info is listed before it is read, so Clear deletes it even if reading stops part
            // way.
            auto* pInfo = new CControlBarInfo;
            m_arrBarInfo.Add(pInfo);
            pInfo->Serialize(ar, this);
        }
    }
}

// ---------------------------------------------------------------------------
// CMiniDockFrameWnd

IMPLEMENT_DYNCREATE(CMiniDockFrameWnd, CMiniFrameWnd)

BEGIN_MESSAGE_MAP(CMiniDockFrameWnd, CMiniFrameWnd)
    ON_WM_CLOSE()
    ON_WM_NCLBUTTONDOWN()
    ON_WM_NCLBUTTONDBLCLK()
    ON_WM_MOUSEACTIVATE()
END_MESSAGE_MAP()

CMiniDockFrameWnd::CMiniDockFrameWnd() : m_wndDockBar(TRUE)
{
    // The dock bar is a member of the frame, not made with new, so it must not delete itself after
    // its window goes.
    m_wndDockBar.m_bAutoDelete = FALSE;
}

BOOL CMiniDockFrameWnd::Create(CWnd* pParent, DWORD dwBarStyle)
{
    // RecalcLayout does nothing while this flag is set, so no layout runs on a half-made frame;
    // each way out resets it.
    m_bInRecalcLayout = TRUE;
    DWORD dwStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | MFS_MOVEFRAME | MFS_4THICKFRAME | MFS_SYNCACTIVE
                    | MFS_BLOCKSYSMENU | FWS_SNAPTOBARS;
    // A frame for a bar that sizes itself has no MFS_MOVEFRAME.
    if (dwBarStyle & CBRS_SIZE_DYNAMIC)
        dwStyle &= ~MFS_MOVEFRAME;
    if (!CMiniFrameWnd::CreateEx(0, nullptr, "", dwStyle, rectDefault, pParent, 0)) {
        m_bInRecalcLayout = FALSE;
        return FALSE;
    }
    if (HMENU hSys = ::GetSystemMenu(m_hWnd, FALSE)) {
        ::DeleteMenu(hSys, SC_SIZE, MF_BYCOMMAND);
        ::DeleteMenu(hSys, SC_MINIMIZE, MF_BYCOMMAND);
        ::DeleteMenu(hSys, SC_MAXIMIZE, MF_BYCOMMAND);
        ::DeleteMenu(hSys, SC_RESTORE, MF_BYCOMMAND);
        char szHide[80];
        // The Close item is replaced by one with the resource's text only when that string loads;
        // otherwise it stays as it was.
        if (::LoadStringA(AfxGetResourceHandle(), AFX_IDS_HIDE, szHide, sizeof(szHide)) > 0) {
            ::DeleteMenu(hSys, SC_CLOSE, MF_BYCOMMAND);
            ::AppendMenuA(hSys, MF_STRING, SC_CLOSE, szHide);
        }
    }
    // Bars aligned left or right make a vertical dock bar (CBRS_ALIGN_LEFT); any other makes a
    // horizontal one (CBRS_ALIGN_TOP).
    DWORD dwDockStyle = WS_CHILD | WS_VISIBLE
                        | ((dwBarStyle & (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT)) ? CBRS_ALIGN_LEFT : CBRS_ALIGN_TOP)
                        | (dwBarStyle & CBRS_FLOAT_MULTI);
    CDockBar* pDockBar = GetDockBar();
    if (!pDockBar->CDockBar::Create(pParent, dwDockStyle, AFX_IDW_DOCKBAR_FLOAT)) {
        m_bInRecalcLayout = FALSE;
        return FALSE;
    }
    // The dock bar is created under pParent and then moved into this frame.
    pDockBar->SetParent(this);
    m_bInRecalcLayout = FALSE;
    return TRUE;
}

void CMiniDockFrameWnd::RecalcLayout(BOOL bNotify)
{
    if (m_bInRecalcLayout)
        return;
    CMiniFrameWnd::RecalcLayout(bNotify);
    TitleFromDockBar();
}

// The frame's caption follows the dock bar's text, which AdoptBar sets to the bar's title; it is
// written only when it differs.
void CMiniDockFrameWnd::TitleFromDockBar()
{
    HWND hDockBar = GetDockBar()->m_hWnd;
    if (!hDockBar || !m_hWnd)
        return;
    char szTitle[261];
    ::GetWindowTextA(hDockBar, szTitle, sizeof(szTitle));
    char szOld[261];
    ::GetWindowTextA(m_hWnd, szOld, sizeof(szOld));
    if (strcmp(szOld, szTitle) != 0)
        ::SetWindowTextA(m_hWnd, szTitle);
}

// The owner of this popup is the frame it floats for; its prompts are used when it has a permanent
// frame object.
void CMiniDockFrameWnd::GetMessageString(UINT nID, CString& rMessage) const
{
    // Prompts are the owning frame's.
    HWND hOwner = ::GetWindow(m_hWnd, GW_OWNER);
    CWnd* p = CWnd::FromHandlePermanent(hOwner);
    if (p && p->IsFrameWnd()) {
        static_cast<CFrameWnd*>(p)->GetMessageString(nID, rMessage);
        return;
    }
    CMiniFrameWnd::GetMessageString(nID, rMessage);
}

// The base handling is not called, so closing never destroys the frame.
void CMiniDockFrameWnd::OnClose()
{
    // Closing hides the bars; the frame stays for them.
    GetDockBar()->ShowAll(FALSE);
}

// Only a frame holding a single bar (no CBRS_FLOAT_MULTI) acts for its first docked bar: the
// caption starts a drag of the bar and, for a bar that sizes itself, a sizing border starts a
// resize. Everything else goes to the mini frame's own handling.
void CMiniDockFrameWnd::OnNcLButtonDown(UINT nHitTest, CPoint point)
{
    CDockBar* pDockBar = GetDockBar();
    CControlBar* pBar = nullptr;
    if (!(pDockBar->m_dwStyle & CBRS_FLOAT_MULTI))
        for (INT_PTR i = 0; i < pDockBar->m_arrBars.GetSize() && !pBar; i++)
            pBar = pDockBar->GetDockedControlBar((int)i);
    if (pBar && pBar->m_pDockContext) {
        if (nHitTest == HTCAPTION) {
            ActivateFrame(-1);
            pBar->m_pDockContext->StartDrag(point);
            return;
        }
        if (nHitTest >= HTSIZEFIRST && nHitTest <= HTSIZELAST && (pBar->m_dwStyle & CBRS_SIZE_DYNAMIC)) {
            pBar->m_pDockContext->StartResize((int)nHitTest, point);
            return;
        }
    }
    CMiniFrameWnd::OnNcLButtonDown(nHitTest, point);
}

void CMiniDockFrameWnd::OnNcLButtonDblClk(UINT nHitTest, CPoint point)
{
    CDockBar* pDockBar = GetDockBar();
    // Double-clicking the caption of a single-bar frame toggles docking for the first bar with a
    // context; other frames get the mini frame's handling.
    if (nHitTest == HTCAPTION && !(pDockBar->m_dwStyle & CBRS_FLOAT_MULTI)) {
        for (INT_PTR i = 0; i < pDockBar->m_arrBars.GetSize(); i++) {
            CControlBar* pBar = pDockBar->GetDockedControlBar((int)i);
            if (pBar && pBar->m_pDockContext) {
                pBar->m_pDockContext->ToggleDocking();
                return;
            }
        }
    }
    CMiniFrameWnd::OnNcLButtonDblClk(nHitTest, point);
}

int CMiniDockFrameWnd::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message)
{
    // Under Wine a window manager's offer of the keyboard comes as a click on a menu bar, which
    // this frame has not: the manager offers it to each floating frame as it shows (a drag, a
    // layout loaded, the View menu) or is clicked. Declined, the keyboard stays with the window
    // that has the focus: the text, or a bar of this frame the user clicked into.
    // The frame still comes to the top, as an accepted offer brings it: that hands the manager,
    // which has only now taken the window on, the place and stacking the program holds for it.
    // Without it, on a loaded machine, the screen could keep the frame at one place while the
    // program held it at another, and drew, hit and saved it there.
    if (nHitTest == HTMENU && !::GetMenu(m_hWnd)) {
        SetWindowPos(&wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        return MA_NOACTIVATE;
    }
    int nResult = CMiniFrameWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
    // A click that activates also brings the frame to the top, as an accepted offer does above.
    if (nResult != MA_NOACTIVATE && nResult != MA_NOACTIVATEANDEAT)
        SetWindowPos(&wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return nResult;
}
