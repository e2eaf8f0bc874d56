// The drag controller of a framework bar.
#include "framework/frames/TWKDockContext.h"
#include "afx/afxres.h"
#include "framework/frames/TWKAuxData.h"
#include "framework/frames/TWKControlBar.h"
#include "framework/frames/TWKDockBar.h"
#include "framework/frames/TWKFrameDispatch.h"
#include "framework/frames/TWKFrameWnd.h"
#include "framework/frames/TWKMDIFrameWnd.h"
#include "framework/frameworkres.h"

namespace {
BOOL IsHorz(DWORD dwStyle) { return (dwStyle & CBRS_ORIENT_HORZ) != 0; }
BOOL IsVert(DWORD dwStyle) { return (dwStyle & CBRS_ORIENT_VERT) != 0; }

// Moves the rectangle so that it holds the point.
void AdjustRectangle(CRect& rect, CPoint pt)
{
    // Shifts by the least that brings the point inside: with left 100, right 200 and pt.x 250, dx
    // is 50 plus one border width, so the right edge lands a border past the point; pt.x 50 gives
    // dx -50 so the left edge meets it; a point already between the edges gives 0.
    int dx = pt.x < rect.left ? pt.x - rect.left : pt.x > rect.right ? pt.x - rect.right + twkAuxData.cxBorder : 0;
    int dy = pt.y < rect.top ? pt.y - rect.top : pt.y > rect.bottom ? pt.y - rect.bottom + twkAuxData.cyBorder : 0;
    rect.OffsetRect(dx, dy);
}

// City-block distance, e.g. (0,0) to (3,4) is 7; the drag code compares it with small thresholds
// to tell a click from a move.
int Distance(CPoint a, CPoint b) { return std::abs(a.x - b.x) + std::abs(a.y - b.y); }

TWKMDIFrameWnd* AsMDIFrame(CFrameWnd* pFrame)
{
    // Gives null both for a null frame and for a frame of any other class, so callers need test
    // only the result.
    return (pFrame && pFrame->IsKindOf(RUNTIME_CLASS(TWKMDIFrameWnd))) ? static_cast<TWKMDIFrameWnd*>(pFrame) : nullptr;
}
} // namespace

TWKDockContext::TWKDockContext(CControlBar* pBar) : CDockContext(pBar)
{
    // Starts empty; its address is later handed to TWKDockBar::CalcDockingRect along with the
    // cached row and point.
    m_rectLastDocking.SetRectEmpty();
}

TWKDockContext::~TWKDockContext()
{
    // A bar that already left its dock bar (its window was destroyed) has
    // nothing to remove; RemoveControlBar ignores a bar it does not hold.
    if (m_pBar && m_pBar->m_pDockBar) {
        CDockBar* pDockBar = m_pBar->m_pDockBar;
        // The TWKDockBar override is chosen by runtime class; any other dock bar gets the CDockBar
        // version called explicitly.
        if (pDockBar->IsKindOf(RUNTIME_CLASS(TWKDockBar)))
            static_cast<TWKDockBar*>(pDockBar)->RemoveControlBar(m_pBar, -1, 0);
        else
            pDockBar->CDockBar::RemoveControlBar(m_pBar, -1, 0);
        // Cleared so the bar keeps no pointer to a dock bar that no longer lists it.
        m_pBar->m_pDockBar = nullptr;
    }
}

// ---- the dock site

void TWKDockContext::SiteDock(CDockBar* pDockBar, LPCRECT lpRect)
{
    // Each Site method hands the bar and its arguments to the dock site through TWKWithFrame,
    // which picks the frame class that does the work.
    TWKWithFrame(m_pDockSite, [&](auto* pFrame) { pFrame->DockControlBar(m_pBar, pDockBar, lpRect); });
}

void TWKDockContext::SiteReDock(CDockBar* pDockBar, LPCRECT lpRect)
{
    TWKWithFrame(m_pDockSite, [&](auto* pFrame) { pFrame->ReDockControlBar(m_pBar, pDockBar, lpRect); });
}

void TWKDockContext::SiteFloat(CPoint pt, DWORD dwStyle)
{
    TWKWithFrame(m_pDockSite, [&](auto* pFrame) { pFrame->FloatControlBar(m_pBar, pt, dwStyle); });
}

void TWKDockContext::SiteRecalcLayout()
{
    // Layout is only recalculated while the dock site still has a window.
    if (m_pDockSite && m_pDockSite->m_hWnd)
        m_pDockSite->RecalcLayout(TRUE);
}

CDockBar* TWKDockContext::DockBarFor(DWORD dwAlign) const
{
    // The first matching bit wins in the order top, bottom, left, right, so a value with both top
    // and left yields the top dock bar; zero gives ID 0 and so null.
    UINT nID = (dwAlign & CBRS_ALIGN_TOP) ? AFX_IDW_DOCKBAR_TOP
               : (dwAlign & CBRS_ALIGN_BOTTOM) ? AFX_IDW_DOCKBAR_BOTTOM
               : (dwAlign & CBRS_ALIGN_LEFT) ? AFX_IDW_DOCKBAR_LEFT
               : (dwAlign & CBRS_ALIGN_RIGHT) ? AFX_IDW_DOCKBAR_RIGHT : 0;
    CControlBar* p = (nID && m_pDockSite) ? m_pDockSite->GetControlBar(nID) : nullptr;
    return (p && p->IsDockBar()) ? static_cast<CDockBar*>(p) : nullptr;
}

CDockBar* TWKDockContext::MRUDockRect(CRect& rect) const
{
    // An ID of 0 means no dock bar was remembered; on failure rect is left untouched, otherwise
    // the stored client-coordinate rectangle is converted to screen coordinates.
    CControlBar* p = (m_uMRUDockID && m_pDockSite) ? m_pDockSite->GetControlBar(m_uMRUDockID) : nullptr;
    if (!p || !p->IsDockBar())
        return nullptr;
    rect = m_rectMRUDockPos;
    p->ClientToScreen(&rect);
    return static_cast<CDockBar*>(p);
}

void TWKDockContext::SetStatusText(UINT nID)
{
    // Sends the string ID to the main window as WM_SETMESSAGESTRING, and only when that window
    // exists and has a handle.
    if (CWnd* pMain = AfxGetMainWnd())
        if (pMain->m_hWnd)
            pMain->SendMessage(WM_SETMESSAGESTRING, nID);
}

BOOL TWKDockContext::IsProportional() const
{
    // A plain CControlBar is never proportional; a TWK bar is, unless its extended style has
    // CBX_FIXEDSIZE.
    return TWKAsControlBar(m_pBar) && !(TWKGetExBarStyle(m_pBar) & CBX_FIXEDSIZE);
}

BOOL TWKDockContext::HasFloatFrameBorders() const
{
    // A captionless floating frame has no borders to add.
    CFrameWnd* pFrame = m_pBar->GetParentFrame();
    // FALSE only for a bar inside a mini frame whose style lacks part of WS_CAPTION; a docked bar,
    // whose parent frame is no mini frame, gets TRUE.
    return !(pFrame && pFrame->IsKindOf(RUNTIME_CLASS(CMiniFrameWnd))
             && (pFrame->GetStyle() & WS_CAPTION) != WS_CAPTION);
}

void TWKDockContext::AddFrameBorders(CRect& rect) const
{
    // A bar that floats already takes the borders its frame really has, so
    // that a frame dropped where it was stays there.
    CFrameWnd* pFrame = m_pBar->GetParentFrame();
    if (m_pBar->IsFloating() && pFrame && pFrame->IsKindOf(RUNTIME_CLASS(CMiniFrameWnd))) {
        CRect rectFrame, rectBar;
        pFrame->GetWindowRect(&rectFrame);
        m_pBar->GetWindowRect(&rectBar);
        // Grows the rectangle by the real gap on each side, e.g. frame left 100 and bar left 104
        // add 4 to the left.
        rect.InflateRect(rectBar.left - rectFrame.left, rectBar.top - rectFrame.top, rectFrame.right - rectBar.right,
                         rectFrame.bottom - rectBar.bottom);
        return;
    }
    // Otherwise the standard mini-frame borders are added.
    CMiniFrameWnd::CalcBorders(&rect);
}

// ---- dragging

void TWKDockContext::StartDrag(CPoint pt)
{
    // Refuses to start while any window holds the capture, which covers a drag or resize already
    // running.
    if (!m_pBar || !m_pBar->m_hWnd || ::GetCapture())
        return;
    if (!m_pDockSite)
        m_pDockSite = m_pBar->m_pDockSite;
    m_dwDockStyle = m_pBar->m_dwDockStyle;
    m_dwStyle = m_pBar->GetBarStyle() & CBRS_ALIGN_ANY;
    // Clears the cached row and dock bar so the first outline does not reuse a previous drag's
    // row.
    m_nLastDockingRow = -1;
    m_pLastDockingBar = nullptr;
    // Kept to measure how far the pointer went, which decides whether the drag was only a click.
    m_ptDragStart = pt;
    m_bDragging = TRUE;
    // IDS_TWK_PREVENTDOCKING stays on the status line until CancelLoop puts the idle message back.
    SetStatusText(IDS_TWK_PREVENTDOCKING);
    // In MFC's CDockContext, InitLoop gets the drawing DC m_pDC; DrawFocusRect draws nothing
    // without it, so this precedes Move and Track.
    InitLoop();

    CRect rect;
    m_pBar->GetWindowRect(&rect);
    CPoint ptTopLeft = rect.TopLeft();
    // Equal to pt, so the first Move offsets the rectangles by zero.
    m_ptLast = pt;
    DWORD dwBarStyle = m_pBar->GetBarStyle();
    if (dwBarStyle & CBRS_SIZE_DYNAMIC) {
        // Every rectangle starts at the bar's top-left: the docked horizontal and vertical sizes,
        // and the most-recent floating width for both frame outlines.
        m_rectDragHorz = CRect(ptTopLeft, m_pBar->CalcDynamicLayout(0, LM_HORZ | LM_HORZDOCK));
        m_rectDragVert = CRect(ptTopLeft, m_pBar->CalcDynamicLayout(0, LM_VERTDOCK));
        m_rectFrameDragHorz = m_rectFrameDragVert = CRect(ptTopLeft, m_pBar->CalcDynamicLayout(0, LM_HORZ | LM_MRUWIDTH));
        if (HasFloatFrameBorders()) {
            AddFrameBorders(m_rectFrameDragHorz);
            AddFrameBorders(m_rectFrameDragVert);
        }
    } else {
        if (dwBarStyle & CBRS_SIZE_FIXED) {
            m_rectDragHorz = CRect(ptTopLeft, m_pBar->CalcDynamicLayout(-1, LM_HORZ | LM_HORZDOCK));
            m_rectDragVert = CRect(ptTopLeft, m_pBar->CalcDynamicLayout(-1, LM_VERTDOCK));
        } else if (IsHorz(m_dwStyle)) {
            m_rectDragHorz = rect;
            // The vertical outline is centred on the pointer by half the bar's height, e.g. height
            // 30 and pt.x 200 put its left at 185.
            m_rectDragVert = CRect(CPoint(pt.x - rect.Height() / 2, rect.top), m_pBar->CalcDynamicLayout(-1, LM_VERTDOCK));
        } else {
            m_rectDragVert = rect;
            m_rectDragHorz = CRect(CPoint(rect.left, pt.y - rect.Width() / 2),
                                   m_pBar->CalcDynamicLayout(-1, LM_HORZ | LM_HORZDOCK));
        }
        // Fixed bars always get frame borders, without the HasFloatFrameBorders test the dynamic
        // branch makes.
        m_rectFrameDragHorz = m_rectDragHorz;
        m_rectFrameDragVert = m_rectDragVert;
        AddFrameBorders(m_rectFrameDragHorz);
        AddFrameBorders(m_rectFrameDragVert);
    }
    // Takes one border width off each side of both frame outlines.
    m_rectFrameDragHorz.DeflateRect(twkAuxData.cxBorder, twkAuxData.cyBorder);
    m_rectFrameDragVert.DeflateRect(twkAuxData.cxBorder, twkAuxData.cyBorder);
    // Every outline is moved to contain the pointer, so whichever one is chosen later sits under
    // the cursor.
    for (CRect* p : { &m_rectDragHorz, &m_rectDragVert, &m_rectFrameDragHorz, &m_rectFrameDragVert })
        AdjustRectangle(*p, pt);

    m_dwOverDockStyle = CanDock();
    Move(pt);
    // Move with a zero offset draws the first outline; Track then runs the modal loop, so
    // StartDrag returns only after the drag ends or is cancelled.
    Track();
}

void TWKDockContext::Move(CPoint pt)
{
    CSize ptOffset(pt.x - m_ptLast.x, pt.y - m_ptLast.y);
    m_rectDragHorz.OffsetRect(ptOffset);
    m_rectDragVert.OffsetRect(ptOffset);
    m_rectFrameDragHorz.OffsetRect(ptOffset);
    m_rectFrameDragVert.OffsetRect(ptOffset);
    m_ptLast = pt;
    // While m_bForceFrame is set the bar is treated as over no dock bar, so it can only float.
    m_dwOverDockStyle = m_bForceFrame ? 0 : CanDock();
    DrawFocusRect();
}

DWORD TWKDockContext::CanDock()
{
    if (!m_pDockSite || !m_pDockSite->m_hWnd)
        return 0;
    BOOL bHorz = IsHorz(m_dwStyle);
    // m_bFlip tests the other orientation than the bar's current one.
    if (m_bFlip)
        bHorz = !bHorz;
    // Because CBRS_ORIENT_VERT is the left and right bits, dwNoVert keeps only top and bottom
    // docking allowed, and dwNoHorz only left and right.
    const DWORD dwNoVert = m_dwDockStyle & ~CBRS_ORIENT_VERT, dwNoHorz = m_dwDockStyle & ~CBRS_ORIENT_HORZ;
    DWORD dwResult = 0;
    if (bHorz && IsHorz(m_dwDockStyle)) {
        dwResult = m_pDockSite->CanDock(m_rectDragHorz, dwNoVert);
    } else if (IsVert(m_dwDockStyle)) {
        CDockBar* pDockBar = nullptr;
        dwResult = m_pDockSite->CanDock(m_rectDragVert, dwNoHorz, &pDockBar);
        CRect rectBar;
        if (dwResult && pDockBar)
            pDockBar->GetWindowRect(&rectBar);
        // A vertical match counts only when the pointer itself lies inside the dock bar found, not
        // merely the dragged rectangle.
        if (dwResult && !(pDockBar && rectBar.PtInRect(m_ptLast)))
            dwResult = 0;
    }
    // With flipping on, no fallback is tried.
    if (m_bFlip || dwResult)
        return dwResult;
    // Both rectangles over the same dock bar dock there whatever the orientation.
    if (IsHorz(m_dwDockStyle)) {
        DWORD dwVertRect = m_pDockSite->CanDock(m_rectDragVert, dwNoVert);
        // If the vertical outline reaches the same top or bottom dock bar as the horizontal one,
        // that result is accepted.
        if (dwVertRect && dwVertRect == m_pDockSite->CanDock(m_rectDragHorz, dwNoVert))
            return dwVertRect;
    }
    if (IsVert(m_dwDockStyle)) {
        DWORD dwHorzRect = m_pDockSite->CanDock(m_rectDragHorz, dwNoHorz);
        // Unlike the test above, two zero results compare equal here, which returns 0 just as
        // falling through would.
        if (dwHorzRect == m_pDockSite->CanDock(m_rectDragVert, dwNoHorz))
            return dwHorzRect;
    }
    return 0;
}

void TWKDockContext::DrawFocusRect(BOOL bRemoveRect)
{
    if (!m_pDC)
        return;
    CSize size(1, 1);
    CBrush* pWhiteBrush = CBrush::FromHandle(static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    CBrush* pDitherBrush = AfxGetHalftoneBrush();
    CBrush* pBrush = pWhiteBrush;
    CRect rect;
    // A floating bar barely moved still shows where it floats.
    BOOL bNear = m_pBar->IsFloating() && Distance(m_ptLast, m_ptDragStart) < 5;
    BOOL bOverDockBar = !bNear && (IsHorz(m_dwOverDockStyle) || IsVert(m_dwOverDockStyle));
    if (bOverDockBar) {
        const CRect& rectDrag = IsHorz(m_dwOverDockStyle) ? m_rectDragHorz : m_rectDragVert;
        CDockBar* pDockBar = DockBarFor(m_dwOverDockStyle);
        // The last row counts only in the dock bar it was found in.
        if (pDockBar != m_pLastDockingBar)
            m_nLastDockingRow = -1;
        m_pLastDockingBar = pDockBar;
        if (pDockBar && pDockBar->IsKindOf(RUNTIME_CLASS(TWKDockBar)))
            rect = static_cast<TWKDockBar*>(pDockBar)->CalcDockingRect(m_pBar, rectDrag, m_ptLast, &m_nLastDockingRow,
                                                                      &m_rectLastDocking, &m_ptLastDocking);
        else
            rect = rectDrag;
    } else {
        // Over a dock bar the outline is one pixel of white; floating it is a frame-thickness band
        // of halftone.
        size = CSize(::GetSystemMetrics(SM_CXFRAME) - 1, ::GetSystemMetrics(SM_CYFRAME) - 1);
        // The frame outline follows the bar's orientation, inverted when flipped, e.g. a
        // horizontal bar flipped uses the vertical outline.
        rect = (IsHorz(m_dwStyle) != m_bFlip) ? m_rectFrameDragHorz : m_rectFrameDragVert;
        // Leaving the dock bars drops the cached row.
        m_nLastDockingRow = -1;
        pBrush = pDitherBrush;
    }
    if (bRemoveRect)
        size = CSize(0, 0);
    if (twkAuxData.bWin4 && bOverDockBar)
        rect.DeflateRect(1, 1);
    // MFC's CDC::DrawDragRect erases the last outline with the brush it was drawn with, hence the
    // record of whether that was the dither brush.
    m_pDC->DrawDragRect(&rect, size, &m_rectLast, m_sizeLast, pBrush, m_bDitherLast ? pDitherBrush : pWhiteBrush);
    m_rectLast = rect;
    m_sizeLast = size;
    m_bDitherLast = pBrush == pDitherBrush;
}

BOOL TWKDockContext::Track()
{
    // Capture held elsewhere or a destroyed bar window means no loop can run.
    if (::GetCapture() || !m_pBar->m_hWnd)
        return FALSE;
    m_pBar->SetCapture();
    while (::GetCapture() == m_pBar->m_hWnd) {
        MSG msg;
        // GetMessageA returns 0 for WM_QUIT and -1 on error; both leave the loop.
        BOOL r = ::GetMessageA(&msg, nullptr, 0, 0);
        if (r <= 0) {
            // The program is ending: a cancel, and the quit goes on to the loop above.
            CancelLoop();
            if (r == 0)
                ::PostQuitMessage((int)msg.wParam);
            return FALSE;
        }
        switch (msg.message) {
        // Button release finishes whichever mode StartDrag or StartResize set up, and reports
        // TRUE.
        case WM_LBUTTONUP:
            if (m_bDragging)
                EndDrag();
            else
                EndResize();
            return TRUE;
        case WM_MOUSEMOVE: {
            // The pointer the message carries (a posted message's own cursor
            // position is wherever the real cursor was).
            CPoint pt((short)LOWORD(msg.lParam), (short)HIWORD(msg.lParam));
            ::ClientToScreen(msg.hwnd, &pt);
            if (m_bDragging)
                Move(pt);
            else
                Stretch(pt);
            break;
        }
        case WM_KEYDOWN:
        case WM_KEYUP:
            // Keys go to OnKey only while dragging; Escape then cancels in either mode, after
            // OnKey has seen the key-down.
            if (m_bDragging)
                OnKey((int)msg.wParam, msg.message == WM_KEYDOWN);
            if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
                CancelLoop();
                return FALSE;
            }
            break;
        // A right click cancels like Escape.
        case WM_RBUTTONDOWN:
            CancelLoop();
            return FALSE;
        default:
            ::DispatchMessageA(&msg);
            break;
        }
    }
    // Reached when another window took the capture; the drag is cancelled.
    CancelLoop();
    return FALSE;
}

void TWKDockContext::CancelLoop()
{
    // The outline is erased first, because DrawFocusRect needs the DC that the base CancelLoop
    // releases in MFC.
    DrawFocusRect(TRUE);
    CDockContext::CancelLoop();
    SetStatusText(AFX_IDS_IDLEMESSAGE);
}

void TWKDockContext::EndDrag()
{
    // Ends the loop and erases the outline before any docking or floating changes the windows.
    CancelLoop();
    // 4 or less is the same test as DrawFocusRect's less than 5, so a move that showed the
    // floating frame ends as a click.
    BOOL bClick = m_pBar->IsFloating() && Distance(m_ptLast, m_ptDragStart) <= 4;
    CDockBar* pDockBar = m_dwOverDockStyle ? DockBarFor(m_dwOverDockStyle) : nullptr;
    if (pDockBar && !bClick) {
        CRect rect = IsVert(m_dwOverDockStyle) ? m_rectDragVert : m_rectDragHorz;
        UINT nID = (UINT)pDockBar->GetDlgCtrlID();
        // Only the four standard dock bar IDs, from the top ID to the bottom ID, are remembered;
        // the rectangle is stored in that dock bar's client coordinates, which MRUDockRect
        // converts back.
        if (nID >= AFX_IDW_DOCKBAR_TOP && nID <= AFX_IDW_DOCKBAR_BOTTOM) {
            m_uMRUDockID = nID;
            m_rectMRUDockPos = rect;
            pDockBar->ScreenToClient(&m_rectMRUDockPos);
        }
        // A floating bar keeps its width fraction in the row it joins.
        if (m_pBar->IsFloating() && pDockBar->IsKindOf(RUNTIME_CLASS(TWKDockBar)))
            static_cast<TWKDockBar*>(pDockBar)->SetAnchorBar(m_pBar);
        SiteDock(pDockBar, &rect);
        SiteRecalcLayout();
    } else {
        // A click on a floating bar's caption leaves its frame where it was.
        if (bClick) {
            // Moving back by the whole pointer offset returns both frame outlines to their
            // starting place.
            CSize back(m_ptDragStart.x - m_ptLast.x, m_ptDragStart.y - m_ptLast.y);
            m_rectFrameDragHorz.OffsetRect(back);
            m_rectFrameDragVert.OffsetRect(back);
        }
        DWORD dwBarStyle = m_pBar->GetBarStyle();
        // A non-dynamic bar floats vertically when its vertical style, inverted by a flip, says
        // so; a dynamic bar always floats with the top style.
        BOOL bVertFloat = !(dwBarStyle & CBRS_SIZE_DYNAMIC) && (IsVert(m_dwStyle) != m_bFlip);
        if (bVertFloat) {
            // Only CBRS_FLOAT_MULTI is carried over from the docking style.
            m_dwMRUFloatStyle = CBRS_ALIGN_LEFT | (m_dwDockStyle & CBRS_FLOAT_MULTI);
            m_ptMRUFloatPos = m_rectFrameDragVert.TopLeft();
        } else {
            m_dwMRUFloatStyle = CBRS_ALIGN_TOP | (m_dwDockStyle & CBRS_FLOAT_MULTI);
            m_ptMRUFloatPos = m_rectFrameDragHorz.TopLeft();
            if (!TWKIsCustomToolBar(m_pBar))
                m_ptMRUFloatPos.Offset(-twkAuxData.cxBorder, -twkAuxData.cyBorder);
        }
        SiteFloat(m_ptMRUFloatPos, m_dwMRUFloatStyle);
    }
    m_bDragging = FALSE;
}

// ---- resizing a floating bar

void TWKDockContext::StartResize(int nHitTest, CPoint pt)
{
    if (!m_pBar || !m_pBar->m_hWnd || ::GetCapture())
        return;
    if (!m_pDockSite)
        m_pDockSite = m_pBar->m_pDockSite;
    m_dwDockStyle = m_pBar->m_dwDockStyle;
    m_dwStyle = m_pBar->GetBarStyle() & CBRS_ALIGN_ANY;
    // Cleared so Track sends moves to Stretch and the release to EndResize.
    m_bDragging = FALSE;
    InitLoop();
    m_nHitTest = nHitTest;
    m_ptLast = pt;
    // The floating limits of the screen as it is now (every bar has a dock context; asking the
    // screen's size for each as it is made costs the start a round trip to the window server).
    m_sizeMinFloat = CSize(::GetSystemMetrics(SM_CXMENUSIZE) + 2 * (::GetSystemMetrics(SM_CXFRAME) + ::GetSystemMetrics(SM_CXBORDER)),
                           ::GetSystemMetrics(SM_CYSMCAPTION) + 2 * (::GetSystemMetrics(SM_CYFRAME) + ::GetSystemMetrics(SM_CYBORDER)));
    // The largest floating size is the full-screen client area.
    m_sizeMaxFloat = CSize(::GetSystemMetrics(SM_CXFULLSCREEN), ::GetSystemMetrics(SM_CYFULLSCREEN));
    CRect rect;
    m_pBar->GetWindowRect(&rect);
    CSize size = m_pBar->CalcDynamicLayout(0, LM_HORZ | LM_MRUWIDTH);
    // All three rectangles start at the bar's top-left with its most-recent floating size.
    RequestedSize() = ActualSize() = ActualFrameSize() = CRect(rect.TopLeft(), size);
    if (HasFloatFrameBorders())
        AddFrameBorders(ActualFrameSize());
    ActualFrameSize().DeflateRect(twkAuxData.cxBorder, twkAuxData.cyBorder);
    // Only the extra width and height are kept, e.g. a 200x100 bar in a 208x120 frame gives
    // (0,0,8,20).
    FrameBorders() = CRect(0, 0, ActualFrameSize().Width() - ActualSize().Width(),
                           ActualFrameSize().Height() - ActualSize().Height());
    // With no dock style DrawFocusRect takes its floating branch.
    m_dwOverDockStyle = 0;
    // pt equals m_ptLast, so this lays out and draws the first outline without moving an edge.
    Stretch(pt);
    Track();
}

void TWKDockContext::Stretch(CPoint pt)
{
    CPoint d(pt.x - m_ptLast.x, pt.y - m_ptLast.y);
    CRect& rectReq = RequestedSize();
    const int nHit = m_nHitTest;
    BOOL bAnchorRight, bAnchorBottom;
    CSize size;
    if (!IsProportional()) {
        // One edge: the width by the side edges, the height by any other.
        BOOL bWidth = nHit == HTLEFT || nHit == HTRIGHT;
        // Only one edge moves; a corner hit falls to the bottom edge.
        if (nHit == HTLEFT)
            rectReq.left += d.x;
        else if (nHit == HTRIGHT)
            rectReq.right += d.x;
        else if (nHit == HTTOP)
            rectReq.top += d.y;
        else
            rectReq.bottom += d.y;
        // Negative sizes are clamped to 0 before the bar lays itself out and keeps the result.
        size = bWidth ? m_pBar->CalcDynamicLayout(std::max(0, (int)rectReq.Width()), LM_HORZ | LM_COMMIT)
                      : m_pBar->CalcDynamicLayout(std::max(0, (int)rectReq.Height()), LM_HORZ | LM_LENGTHY | LM_COMMIT);
        // The edge opposite the one dragged stays put: a left drag keeps the right edge fixed.
        bAnchorRight = nHit == HTLEFT;
        bAnchorBottom = nHit == HTTOP;
    } else {
        bAnchorRight = nHit == HTLEFT || nHit == HTTOPLEFT || nHit == HTBOTTOMLEFT;
        bAnchorBottom = nHit == HTTOP || nHit == HTTOPLEFT || nHit == HTTOPRIGHT;
        BOOL bRightEdge = nHit == HTRIGHT || nHit == HTTOPRIGHT || nHit == HTBOTTOMRIGHT;
        BOOL bBottomEdge = nHit == HTBOTTOM || nHit == HTBOTTOMLEFT || nHit == HTBOTTOMRIGHT;
        // Outside the floating limits an edge and the pointer stay where they were.
        if (bAnchorRight || bRightEdge) {
            CRect r = rectReq;
            (bAnchorRight ? r.left : r.right) += d.x;
            // A width outside the limits is refused and pt.x is held back, so the next delta is
            // still measured from the last accepted place, e.g. with a minimum of 100, width 105
            // and d.x -10 giving 95 is refused.
            if (r.Width() < m_sizeMinFloat.cx || r.Width() > m_sizeMaxFloat.cx)
                pt.x = m_ptLast.x;
            else
                rectReq = r;
            // The width is committed even when unchanged, before the height, so the height layout
            // sees the current width.
            m_pBar->CalcDynamicLayout(rectReq.Width(), LM_HORZ | LM_COMMIT);
        }
        if (bAnchorBottom || bBottomEdge) {
            CRect r = rectReq;
            (bAnchorBottom ? r.top : r.bottom) += d.y;
            if (r.Height() < m_sizeMinFloat.cy || r.Height() > m_sizeMaxFloat.cy)
                pt.y = m_ptLast.y;
            else
                rectReq = r;
            m_pBar->CalcDynamicLayout(rectReq.Height(), LM_HORZ | LM_LENGTHY | LM_COMMIT);
        }
        // The final size is read with -1 after both commits.
        size = m_pBar->CalcDynamicLayout(-1, LM_HORZ);
    }
    CRect& rectActual = ActualSize();
    CRect& rectFrame = ActualFrameSize();
    const CRect& rectBorders = FrameBorders();
    if (bAnchorRight) {
        // With the right edge anchored at 500 and size.cx 180, the bar's left becomes 320 and the
        // frame's left is further out by the border width.
        rectActual.left = rectActual.right - size.cx;
        rectFrame.left = rectFrame.right - (size.cx + rectBorders.Width());
    } else {
        rectActual.right = rectActual.left + size.cx;
        rectFrame.right = rectFrame.left + size.cx + rectBorders.Width();
    }
    if (bAnchorBottom) {
        rectActual.top = rectActual.bottom - size.cy;
        rectFrame.top = rectFrame.bottom - (size.cy + rectBorders.Height());
    } else {
        rectActual.bottom = rectActual.top + size.cy;
        rectFrame.bottom = rectFrame.top + size.cy + rectBorders.Height();
    }
    m_ptLast = pt;
    DrawFocusRect();
}

void TWKDockContext::EndResize()
{
    // The outline is erased and capture released before the bar is re-laid out and refloated.
    CancelLoop();
    m_pBar->CalcDynamicLayout(ActualSize().Width(), LM_HORZ | LM_COMMIT);
    if (IsProportional())
        m_pBar->CalcDynamicLayout(ActualSize().Height(), LM_HORZ | LM_LENGTHY | LM_COMMIT);
    CPoint pt = ActualFrameSize().TopLeft();
    if (!TWKIsCustomToolBar(m_pBar))
        pt.Offset(-twkAuxData.cxBorder, -twkAuxData.cyBorder);
    SiteFloat(pt, CBRS_ALIGN_TOP | CBRS_SIZE_DYNAMIC | (m_dwDockStyle & CBRS_FLOAT_MULTI));
}

// ---- toggles

void TWKDockContext::ToggleDocking()
{
    if (!m_pBar || !m_pBar->m_hWnd)
        return;
    if (!m_pDockSite)
        m_pDockSite = m_pBar->m_pDockSite;
    m_dwDockStyle = m_pBar->m_dwDockStyle;
    TWKControlBar* pTWK = TWKAsControlBar(m_pBar);
    if (m_pBar->IsFloating()) {
        // A floating bar redocks only if some alignment is allowed; otherwise the toggle does
        // nothing.
        if (m_dwDockStyle & CBRS_ALIGN_ANY)
            ReDockAtMRU();
        return;
    }
    if (pTWK)
        pTWK->m_fSavedPctWidth = pTWK->m_fPctWidth;
    CPoint pt = m_ptMRUFloatPos;
    if (pt.x < 0 || pt.y < 0) {
        // Never floated: over its docked place.
        pt = m_rectMRUDockPos.TopLeft();
        // The remembered docking rectangle is in client coordinates, converted through the bar's
        // parent.
        if (CWnd* pParent = m_pBar->GetParent())
            pParent->ClientToScreen(&pt);
    }
    SiteFloat(pt, m_dwMRUFloatStyle);
}

void TWKDockContext::ReDockAtMRU()
{
    if (TWKControlBar* pTWK = TWKAsControlBar(m_pBar))
        pTWK->m_fPctWidth = pTWK->m_fSavedPctWidth;
    CRect rect;
    CDockBar* pDockBar = MRUDockRect(rect);
    // A bar with a top border gets a rectangle one pixel wider.
    if (pDockBar && (m_pBar->GetBarStyle() & CBRS_BORDER_TOP))
        rect.right++;
    // Without a remembered dock bar a null rectangle is passed.
    SiteReDock(pDockBar, pDockBar ? &rect : nullptr);
    SiteRecalcLayout();
}

void TWKDockContext::ToggleMDIFloating()
{
    // The dock site falls back to the bar's own, and anything not a TWKMDIFrameWnd stops the
    // toggle.
    TWKMDIFrameWnd* pFrame = AsMDIFrame(m_pDockSite ? m_pDockSite : (m_pBar ? m_pBar->m_pDockSite : nullptr));
    if (!pFrame || !m_pBar || !m_pBar->m_hWnd)
        return;
    m_pDockSite = pFrame;
    m_dwDockStyle = m_pBar->m_dwDockStyle;
    TWKControlBar* pTWK = TWKAsControlBar(m_pBar);
    CDockBar* pDockBar = m_pBar->m_pDockBar;
    // A TWKDockBar flagged m_bMDIChild means the bar is currently floating as an MDI child.
    BOOL bInMDIChild = pDockBar && pDockBar->IsKindOf(RUNTIME_CLASS(TWKDockBar))
                       && static_cast<TWKDockBar*>(pDockBar)->m_bMDIChild;
    BOOL bOldToggle = pFrame->m_bMDIFloatToggle;
    // The flag is set only for the calls below and then put back to its previous value, so a
    // toggle inside another keeps the outer state.
    pFrame->m_bMDIFloatToggle = TRUE;
    if (!bInMDIChild) {
        // Only a docked bar's share is worth keeping: a floating bar has its row to itself.
        if (pTWK && !m_pBar->IsFloating())
            pTWK->m_fSavedPctWidth = pTWK->m_fPctWidth;
        // Remembered so toggling back returns the bar to floating or to its dock, whichever it
        // came from.
        m_bWasFloating = m_pBar->IsFloating();
        pFrame->FloatControlBarAsMDIChild(m_pBar, m_ptMRUFloatPos, m_dwMRUFloatStyle);
    } else if (!m_bWasFloating) {
        if (m_dwDockStyle & CBRS_ALIGN_ANY)
            ReDockAtMRU();
    } else {
        if (pTWK)
            pTWK->m_fPctWidth = pTWK->m_fSavedPctWidth;
        // A bar that was floating gets its saved fraction back and returns to its last floating
        // position and style.
        pFrame->ReFloatControlBar(m_pBar, m_ptMRUFloatPos, m_dwMRUFloatStyle);
    }
    pFrame->m_bMDIFloatToggle = bOldToggle;
}
