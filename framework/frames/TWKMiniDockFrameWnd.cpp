// The floating frame of the framework's bars.
#include "framework/frames/TWKMiniDockFrameWnd.h"
#include <algorithm>

IMPLEMENT_DYNCREATE(TWKMiniDockFrameWnd, CMiniDockFrameWnd)

namespace {
const UINT WM_TWK_KEEPABOVEOWNER = WM_USER + 1103;
} // namespace

BEGIN_MESSAGE_MAP(TWKMiniDockFrameWnd, CMiniDockFrameWnd)
    ON_WM_WINDOWPOSCHANGING()
    ON_WM_WINDOWPOSCHANGED()
    ON_WM_MOUSEACTIVATE()
    ON_MESSAGE(WM_ENTERSIZEMOVE, OnEnterSizeMove)
    ON_MESSAGE(WM_TWK_KEEPABOVEOWNER, OnKeepAboveOwner)
    ON_WM_NCLBUTTONDOWN()
    ON_WM_NCLBUTTONDBLCLK()
    ON_WM_PARENTNOTIFY()
END_MESSAGE_MAP()

TWKMiniDockFrameWnd::TWKMiniDockFrameWnd() : m_wndFloatingDockBar(TRUE, FALSE)
{
    m_wndFloatingDockBar.m_bAutoDelete = FALSE;
}

CControlBar* TWKMiniDockFrameWnd::GetFirstDockedBar()
{
    for (INT_PTR i = 1; i < m_wndFloatingDockBar.m_arrBars.GetSize(); i++)
        if (CControlBar* pBar = m_wndFloatingDockBar.GetDockedControlBar((int)i))
            return pBar;
    return nullptr;
}

void TWKMiniDockFrameWnd::RecalcLayoutAt(int x, int y, BOOL)
{
    if (m_bInRecalcLayout || !m_hWnd)
        return;
    m_nIdleFlags &= ~(idleLayout | idleNotify);
    m_bInRecalcLayout = TRUE;
    if (GetStyle() & FWS_SNAPTOBARS) {
        CRect rect(0, 0, 32767, 32767);
        RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, reposQuery, &rect, &rect, FALSE);
        RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, reposExtra, &m_rectBorder, &rect, TRUE);
        CalcWindowRect(&rect);
        PlaceOnWorkArea(x, y, rect.Size());
        Place(x, y, rect.Width(), rect.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
        RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, reposExtra, &m_rectBorder);
    }
    TitleFromDockBar();
    m_bInRecalcLayout = FALSE;
}

void TWKMiniDockFrameWnd::RecalcLayout(BOOL bNotify)
{
    // Bars that grow after their place was chosen (buttons a project brings to a toolbar
    // restored at the screen's edge) widen the frame to the right and down: one that lay whole
    // on the screen is kept whole, one the user left partly off it stays where it is.
    CRect rect;
    bool bWhole = false;
    if (m_hWnd && !m_bInRecalcLayout && ::GetWindowRect(m_hWnd, &rect)) {
        int x = rect.left, y = rect.top;
        PlaceOnWorkArea(x, y, rect.Size());
        bWhole = x == rect.left && y == rect.top;
    }
    CMiniDockFrameWnd::RecalcLayout(bNotify);
    if (bWhole)
        KeepOnWorkArea();
}

void TWKMiniDockFrameWnd::PlaceOnWorkArea(int& x, int& y, CSize size)
{
    // The work area of the screen the frame would mostly be on.
    RECT rect = { x, y, x + size.cx, y + size.cy };
    MONITORINFO mi = { sizeof(mi) };
    if (!::GetMonitorInfoA(::MonitorFromRect(&rect, MONITOR_DEFAULTTONEAREST), &mi))
        return;
    const RECT& work = mi.rcWork;
    x = std::max((int)work.left, std::min(x, (int)work.right - (int)size.cx));
    y = std::max((int)work.top, std::min(y, (int)work.bottom - (int)size.cy));
}

void TWKMiniDockFrameWnd::KeepOnWorkArea()
{
    CRect rect;
    if (!m_hWnd || !::GetWindowRect(m_hWnd, &rect))
        return;
    int x = rect.left, y = rect.top;
    PlaceOnWorkArea(x, y, rect.Size());
    if (x != rect.left || y != rect.top)
        Place(x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TWKMiniDockFrameWnd::Place(int x, int y, int cx, int cy, UINT nFlags)
{
    m_nPlacing++;
    SetWindowPos(nullptr, x, y, cx, cy, nFlags);
    m_nPlacing--;
}

void TWKMiniDockFrameWnd::BringToTop()
{
    SetWindowPos(&wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// A window manager takes a newly shown frame into a window of its own that it makes at the
// screen's origin and moves to the frame's place a moment later. The platform may read where
// the frame is on the screen in between, as it hears of the frame's last move from before, and
// report a move to the origin: taken, the program held, drew, hit and saved the frame there
// while the screen showed it where it was put, and the next raise sent it to the corner. Until
// the manager has the frame (it offers it the keyboard) or the user touches it, such a report is
// not taken; the program's own placing there is.
void TWKMiniDockFrameWnd::OnWindowPosChanging(WINDOWPOS* lpwndpos)
{
    CMiniDockFrameWnd::OnWindowPosChanging(lpwndpos);
    if (!m_bTakingOn || m_nPlacing || (lpwndpos->flags & SWP_NOMOVE))
        return;
    const CPoint origin(::GetSystemMetrics(SM_XVIRTUALSCREEN), ::GetSystemMetrics(SM_YVIRTUALSCREEN));
    CRect rect;
    if (CPoint(lpwndpos->x, lpwndpos->y) == origin && ::GetWindowRect(m_hWnd, &rect) && rect.TopLeft() != origin)
        lpwndpos->flags |= SWP_NOMOVE;
}

// Without a window manager the platform raises a top-level window whenever the focus moves to one
// of its windows, above its own floating frames too, and the exposure that follows puts it above
// them in the window order as well. A frame shown while its owner was still laying itself out (the editing
// layout restored on leaving debug mode, whose workspace tab takes the focus) stayed hidden
// behind the owner, painted, until some input let the thread's idle time put it back. Once the
// work in hand is done the frame puts itself back above its owner; its message also counts as
// new work, so that the idle time comes again after the paints.
void TWKMiniDockFrameWnd::OnWindowPosChanged(WINDOWPOS* lpwndpos)
{
    CMiniDockFrameWnd::OnWindowPosChanged(lpwndpos);
    if (lpwndpos->flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW))
        m_bTakingOn = (lpwndpos->flags & SWP_SHOWWINDOW) != 0;
    if (lpwndpos->flags & SWP_SHOWWINDOW)
        PostMessage(WM_TWK_KEEPABOVEOWNER);
}

int TWKMiniDockFrameWnd::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message)
{
    // The manager's offer of the keyboard comes once it has the frame; a click is the user's.
    m_bTakingOn = false;
    return CMiniDockFrameWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
}

LRESULT TWKMiniDockFrameWnd::OnEnterSizeMove(WPARAM, LPARAM)
{
    m_bTakingOn = false;
    return Default();
}

LRESULT TWKMiniDockFrameWnd::OnKeepAboveOwner(WPARAM, LPARAM)
{
    HWND hOwner = ::GetWindow(m_hWnd, GW_OWNER);
    if (hOwner && IsWindowVisible() && ::IsWindowVisible(hOwner))
        RaiseOwnedFrames(hOwner);
    return 0;
}

void TWKMiniDockFrameWnd::ActivateTopParent()
{
    // The frame the bars belong to, not this tool window, is the active one.
    CWnd* pTop = GetTopLevelOwner();
    if (pTop && pTop->m_hWnd != m_hWnd && ::GetActiveWindow() != pTop->m_hWnd)
        pTop->SetActiveWindow();
}

void TWKMiniDockFrameWnd::OnNcLButtonDown(UINT nHitTest, CPoint point)
{
    BringToTop();
    BOOL bMulti = (m_wndFloatingDockBar.m_dwStyle & CBRS_FLOAT_MULTI) != 0;
    if (nHitTest == HTCAPTION) {
        ActivateTopParent();
        // Several bars in one frame: the frame moves as a whole.
        CControlBar* pBar = bMulti ? nullptr : GetFirstDockedBar();
        if (pBar && pBar->m_pDockContext) {
            // The drag may dock the bar and end this frame: nothing of it is touched after.
            pBar->m_pDockContext->StartDrag(point);
            return;
        }
    } else if (nHitTest >= HTSIZEFIRST && nHitTest <= HTSIZELAST) {
        ActivateTopParent();
        CControlBar* pBar = GetFirstDockedBar();
        if (pBar && pBar->m_pDockContext) {
            pBar->m_pDockContext->StartResize((int)nHitTest, point);
            return;
        }
    }
    CMiniFrameWnd::OnNcLButtonDown(nHitTest, point);
}

void TWKMiniDockFrameWnd::OnNcLButtonDblClk(UINT nHitTest, CPoint point)
{
    if (nHitTest == HTCAPTION) {
        ActivateTopParent();
        CControlBar* pBar = (m_wndFloatingDockBar.m_dwStyle & CBRS_FLOAT_MULTI) ? nullptr : GetFirstDockedBar();
        if (pBar && pBar->m_pDockContext) {
            HWND hWnd = m_hWnd;
            pBar->m_pDockContext->ToggleDocking();
            // Docking the last bar destroys this frame.
            if (!::IsWindow(hWnd) || CWnd::FromHandlePermanent(hWnd) != this)
                return;
        }
    }
    Default();
}

void TWKMiniDockFrameWnd::OnParentNotify(UINT message, LPARAM)
{
    UINT nEvent = LOWORD(message);
    if (nEvent == WM_LBUTTONDOWN || nEvent == WM_RBUTTONDOWN)
        BringToTop();
    Default();
}

BOOL TWKDestroyFloatingFrame(CFrameWnd* pFrame)
{
    HWND hWnd = pFrame->GetSafeHwnd();
    if (hWnd && (::GetWindowLongA(hWnd, GWL_STYLE) & WS_VISIBLE)) {
        ::SetWindowRgn(hWnd, ::CreateRectRgn(0, 0, 0, 0), TRUE);
        ::SetWindowLongA(hWnd, GWL_STYLE, ::GetWindowLongA(hWnd, GWL_STYLE) & ~WS_VISIBLE);
    }
    return pFrame->DestroyWindow();
}
