/*
 * Draws and drives a window's caption buttons (close, minimize, maximize, restore, context help)
 * as non-client message filters. A list filter sets up one button filter per control type, lays
 * the buttons out right to left inside the caption rectangle on every message it gets, then passes
 * the message to its children. Each button filter paints itself with DrawFrameControl, tracks a
 * left press with mouse capture, and on a release over its rectangle posts WM_SYSCOMMAND with the
 * command kCommands holds for its type. A hidden child timer window ends a press that is held for
 * m_nHoldDelay. The MDI-maximized variant uses menu-sized buttons one caption height lower.
 */
#include "framework/frames/TWKCaptionMsgFilter.h"

IMPLEMENT_DYNCREATE(TWKCaptionMsgFilter, TWKNcMsgFilter)
IMPLEMENT_DYNCREATE(TWKCaptionControlListMsgFilter, TWKCaptionMsgFilter)
IMPLEMENT_DYNCREATE(TWKCapConLstMDIMaxChildMsgFilter, TWKCaptionControlListMsgFilter)
IMPLEMENT_DYNCREATE(TWKCaptionControlMsgFilter, TWKCaptionMsgFilter)

namespace {

// Indexed by control type 0 to 4, which are also the DFCS_CAPTIONCLOSE, MIN, MAX, RESTORE and HELP
// values that Draw passes to DrawFrameControl.
const UINT kCommands[] = { SC_CLOSE, SC_MINIMIZE, SC_MAXIMIZE, SC_RESTORE, SC_CONTEXTHELP };

} // namespace

// ---------------------------------------------------------------------------
// Caption geometry

void TWKCaptionMsgFilter::GetCaptionRect(RECT* pRect)
{
    // The rectangle is in window coordinates and starts at the frame thickness; with no live
    // window it stays empty at 0,0.
    HWND hwnd = GetLiveHwnd();
    int cx = 0, cy = 0, width = 0, height = 0;
    if (hwnd) {
        DWORD dwStyle = (DWORD)::GetWindowLongPtrA(hwnd, GWL_STYLE);
        DWORD dwExStyle = (DWORD)::GetWindowLongPtrA(hwnd, GWL_EXSTYLE);
        // A thick frame that is not minimized uses the sizing-frame metric. WS_CAPTION contains
        // WS_DLGFRAME, so any captioned window without a thick frame takes the dialog-frame
        // metric.
        if (dwStyle & (WS_CAPTION | WS_THICKFRAME)) {
            if ((dwStyle & WS_THICKFRAME) && !::IsIconic(hwnd)) {
                cx = ::GetSystemMetrics(SM_CXFRAME);
                cy = ::GetSystemMetrics(SM_CYFRAME);
            } else if (dwStyle & WS_DLGFRAME) {
                cx = ::GetSystemMetrics(SM_CXDLGFRAME);
                cy = ::GetSystemMetrics(SM_CYDLGFRAME);
            } else {
                cx = ::GetSystemMetrics(SM_CXBORDER);
                cy = ::GetSystemMetrics(SM_CYBORDER);
            }
        }
        RECT rcWindow;
        ::GetWindowRect(hwnd, &rcWindow);
        // Example: an 800-pixel-wide window with SM_CXFRAME 4 gives width 792, so the caption runs
        // from x 4 to 796.
        width = rcWindow.right - rcWindow.left - 2 * cx;
        height = ::GetSystemMetrics((dwExStyle & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION)
                 - ::GetSystemMetrics(SM_CYBORDER);
        // Only a full caption, WS_BORDER and WS_DLGFRAME together, gets a height; otherwise the
        // rectangle has no height and no button fits.
        if ((dwStyle & WS_CAPTION) != WS_CAPTION)
            height = 0;
    }
    ::SetRect(pRect, cx, cy, cx + width, cy + height);
}

void TWKCaptionMsgFilter::CalcButtonSize(SIZE* pSize, int nWidthMetric, int nHeightMetric)
{
    // Example: with SM_CXSIZE and SM_CYSIZE both 18, the button is 16 by 14.
    pSize->cx = ::GetSystemMetrics(nWidthMetric) - 2;
    pSize->cy = ::GetSystemMetrics(nHeightMetric) - 4;
}

void TWKCaptionMsgFilter::GetButtonSize(SIZE* pSize)
{
    HWND hwnd = GetLiveHwnd();
    if (hwnd && (::GetWindowLongPtrA(hwnd, GWL_EXSTYLE) & WS_EX_TOOLWINDOW))
        CalcButtonSize(pSize, SM_CXSMSIZE, SM_CYSMSIZE);
    else
        CalcButtonSize(pSize, SM_CXSIZE, SM_CYSIZE);
}

void TWKCaptionMsgFilter::GetFirstButtonPos(POINT* pPos, const RECT& rcCaption, const SIZE& size)
{
    // Example: with the caption's right edge at 796 and a 16-wide button, the first button starts
    // at x 778, 2 pixels below the caption top.
    pPos->x = rcCaption.right - size.cx - 2;
    pPos->y = rcCaption.top + 2;
}

// ---------------------------------------------------------------------------
// The list

TWKCaptionControlListMsgFilter::TWKCaptionControlListMsgFilter()
{
    // The descriptor IDs are the control types close 0, maximize 2, restore 3, minimize 1 and help
    // 4; each descriptor names TWKCaptionControlMsgFilter as the class to create.
    for (int nID : { 0, 2, 3, 1, 4 })
        m_tableControls.Add(new Descriptor(nID, -1, RUNTIME_CLASS(TWKCaptionControlMsgFilter), 0));
    EnableDescriptorTable(&m_tableControls, TRUE);
}

TWKCaptionControlListMsgFilter::TWKCaptionControlListMsgFilter(const TWKCaptionControlListMsgFilter& src)
    : TWKCaptionMsgFilter(src)
{
    // The buttons came with the filter copy; the records are copied beside them.
    for (INT_PTR i = 0; i < src.m_tableControls.GetSize(); i++)
        m_tableControls.Add(src.m_tableControls[i] ? src.m_tableControls[i]->Clone() : nullptr);
}

DWORD TWKCaptionControlListMsgFilter::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // The layout is redone before the children see any message, so the button rectangles follow
    // the window's current size, style and minimized or maximized state.
    LayoutControls();
    return PassToChildren(message, wParam, lParam, pResult);
}

void TWKCaptionControlListMsgFilter::LayoutControls()
{
    HWND hwnd = GetLiveHwnd();
    // While disabled or without a window, the buttons keep the rectangles from the last layout.
    if (!m_bEnabled || !hwnd)
        return;
    SIZE size;
    GetButtonSize(&size);
    RECT rcCaption;
    GetCaptionRect(&rcCaption);
    POINT pos;
    GetFirstButtonPos(&pos, rcCaption, size);
    for (INT_PTR i = 0; i < m_arrChildren.GetSize(); i++) {
        auto* pButton = dynamic_cast<TWKCaptionControlMsgFilter*>(m_arrChildren[i]);
        if (!pButton)
            continue;
        BOOL bInactive = FALSE;
        if (!pButton->IsVisible(&bInactive)) {
            // A hidden button gets an empty rectangle so HitTest cannot match it, and it takes no
            // room in the row.
            pButton->m_rect.SetRectEmpty();
            continue;
        }
        pButton->m_rect.SetRect(pos.x, pos.y, pos.x + size.cx, pos.y + size.cy);
        // DFCS_INACTIVE is set again on each layout from IsVisible, so a greyed SC_CLOSE or a
        // missing box style is picked up at the next message.
        pButton->m_nState &= ~DFCS_INACTIVE;
        if (bInactive)
            pButton->m_nState |= DFCS_INACTIVE;
        // Example: 16-wide buttons starting at 778 on a normal window: close at 778, a 2-pixel
        // gap, maximize at 760, minimize at 744; restore is hidden because the window is neither
        // zoomed nor minimized.
        pos.x -= size.cx;
        int nType = pButton->GetControlType();
        if (nType == 0 || nType == 1 || (nType == 3 && ::IsIconic(hwnd)))
            pos.x -= 2;
    }
}

void TWKCapConLstMDIMaxChildMsgFilter::GetButtonSize(SIZE* pSize)
{
    // The buttons of a maximized MDI child are sized from the menu-bar button metrics.
    CalcButtonSize(pSize, SM_CXMENUSIZE, SM_CYMENUSIZE);
}

void TWKCapConLstMDIMaxChildMsgFilter::GetFirstButtonPos(POINT* pPos, const RECT& rcCaption, const SIZE& size)
{
    TWKCaptionControlListMsgFilter::GetFirstButtonPos(pPos, rcCaption, size);
    // The buttons sit one full caption height below the frame caption's top.
    pPos->y += ::GetSystemMetrics(SM_CYCAPTION);
}

// ---------------------------------------------------------------------------
// One button

TWKCaptionControlMsgFilter::TWKCaptionControlMsgFilter(CWnd* pOwner, int nID, UINT nState, UINT nType)
    : m_nType(nType), m_nState(nState)
{
    m_pWnd = pOwner;
    m_nID = nID;
    // With a valid control type, the ID goes into the low bits of the state; Draw later replaces
    // the low 8 bits with the control type anyway.
    if (GetControlType() >= 0)
        m_nState = (UINT)nID | nState;
    m_rect.SetRectEmpty();
}

// Tracking and the hold timer are not copied from the source, so two filters never own the same
// timer window.
TWKCaptionControlMsgFilter::TWKCaptionControlMsgFilter(const TWKCaptionControlMsgFilter& src)
    : TWKCaptionMsgFilter(src), m_rect(src.m_rect), m_nType(src.m_nType), m_nState(src.m_nState),
      m_nHoldDelay(src.m_nHoldDelay)
{
}

TWKCaptionControlMsgFilter::~TWKCaptionControlMsgFilter()
{
    // Called by its qualified name so this class's version runs; the timer window must not outlive
    // the filter it calls back into.
    TWKCaptionControlMsgFilter::StopHoldTimer();
}

DWORD TWKCaptionControlMsgFilter::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // The coordinates are read as signed shorts so that negative positions on a multi-monitor
    // desktop stay negative. Non-client messages carry screen points; WM_MOUSEMOVE and
    // WM_LBUTTONUP carry client points.
    int x = (short)LOWORD(lParam), y = (short)HIWORD(lParam);
    switch (message) {
    case WM_SETTEXT:
    case WM_SETCURSOR:
    case WM_NCPAINT:
    case WM_NCACTIVATE:
        // Any message that can repaint the caption redraws the button and returns without reaching
        // the children.
        Draw();
        return 1;
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
        // Only a press the window hit-tests as caption, inside this button's rectangle, is taken.
        if (wParam == HTCAPTION && HitTest(x, y)) {
            // A press on an inactive button returns the same as a handled press but starts
            // nothing.
            if (m_nState & DFCS_INACTIVE)
                return 7;
            if (message == WM_NCLBUTTONDOWN)
                OnLButtonDown(x, y);
            else
                FireCommand(fireRightPress, x, y);
            return 7;
        }
        break;
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
        // These messages only come while the press holds mouse capture; they are turned into
        // screen points because HitTest expects screen coordinates.
        if (m_bTracking) {
            POINT pt = { x, y };
            if (HWND hwnd = GetLiveHwnd())
                ::ClientToScreen(hwnd, &pt);
            if (message == WM_LBUTTONUP)
                OnLButtonUp(pt.x, pt.y);
            else
                OnTrackMove(pt.x, pt.y);
            return 7;
        }
        break;
    }
    return PassToChildren(message, wParam, lParam, pResult);
}

void TWKCaptionControlMsgFilter::Draw()
{
    HWND hwnd = GetLiveHwnd();
    if (GetControlType() < 0 || !hwnd)
        return;
    // The window DC is used because m_rect is in window coordinates inside the non-client caption.
    HDC hdc = ::GetWindowDC(hwnd);
    if (!hdc)
        return;
    RECT rc = m_rect;
    // The upper bits keep DFCS_PUSHED and DFCS_INACTIVE, and the low byte becomes the control
    // type; m_nType is passed as the frame-control kind.
    UINT nState = (m_nState & ~0xFFu) | (UINT)GetControlType();
    ::DrawFrameControl(hdc, &rc, m_nType, nState);
    ::ReleaseDC(hwnd, hdc);
}

BOOL TWKCaptionControlMsgFilter::HitTest(int x, int y)
{
    HWND hwnd = GetLiveHwnd();
    if (!hwnd)
        return FALSE;
    // Converts the screen point to window-relative coordinates. Example: window at (100,50),
    // client origin at (104,80): screen (880,60) becomes client (776,-20), then window (780,10).
    POINT pt = { x, y };
    ::ScreenToClient(hwnd, &pt);
    POINT origin = { 0, 0 };
    ::ClientToScreen(hwnd, &origin);
    RECT rcWindow;
    ::GetWindowRect(hwnd, &rcWindow);
    pt.x += origin.x - rcWindow.left;
    pt.y += origin.y - rcWindow.top;
    return m_rect.PtInRect(pt);
}

void TWKCaptionControlMsgFilter::OnLButtonDown(int x, int y)
{
    // The button is drawn pushed and the mouse is captured before the hold timer starts.
    BeginTracking(TRUE, TRUE);
    // With a zero delay OnHold runs at once instead of a timer.
    if (m_nHoldDelay != 0)
        StartHoldTimer(x, y);
    else
        OnHold(x, y);
}

void TWKCaptionControlMsgFilter::OnLButtonUp(int x, int y)
{
    EndTracking(TRUE, TRUE);
    // A click fires only if the release is still over the button, so moving off before releasing
    // cancels it.
    if (HitTest(x, y))
        FireCommand(fireClick, x, y);
}

void TWKCaptionControlMsgFilter::OnHold(int x, int y)
{
    // The press ends without a redraw; the hold timer is destroyed within EndTracking.
    EndTracking(TRUE, FALSE);
    FireCommand(fireHold, x, y);
}

void TWKCaptionControlMsgFilter::OnTrackMove(int x, int y)
{
    if (!m_bTracking)
        return;
    BOOL bInside = HitTest(x, y);
    BOOL bWasInside = (m_nState & DFCS_PUSHED) != 0;
    // Crossing the button's edge starts a fresh hold timer on re-entry and stops it on leaving.
    if (bInside != bWasInside) {
        if (bInside)
            StartHoldTimer(x, y);
        else
            StopHoldTimer();
    }
    // DFCS_PUSHED follows the pointer, so the button pops up when dragged off and goes back down
    // when it returns.
    if (bInside)
        m_nState |= DFCS_PUSHED;
    else
        m_nState &= ~DFCS_PUSHED;
    Draw();
}

void TWKCaptionControlMsgFilter::FireCommand(int nKind, int x, int y)
{
    HWND hwnd = NULL;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    // The command is posted rather than sent, so it runs after the current mouse handling has
    // returned.
    if (GetCommandMessage(nKind, x, y, &hwnd, &message, &wParam, &lParam))
        ::PostMessageA(hwnd, message, wParam, lParam);
}

BOOL TWKCaptionControlMsgFilter::GetCommandMessage(int nKind, int x, int y, HWND* pWnd, UINT* pMessage,
                                                   WPARAM* pWParam, LPARAM* pLParam)
{
    int nType = GetControlType();
    // Only a click makes a message; a right press, a hold or a type outside 0 to 4 returns FALSE,
    // which also keeps the kCommands index in range.
    if (nKind == fireRightPress || nKind == fireHold || nType < 0 || nType > 4)
        return FALSE;
    *pWnd = GetLiveHwnd();
    *pMessage = WM_SYSCOMMAND;
    *pWParam = kCommands[nType];
    *pLParam = MAKELONG(x, y);
    return TRUE;
}

void TWKCaptionControlMsgFilter::BeginTracking(BOOL bPress, BOOL bRedraw)
{
    m_bTracking = TRUE;
    if (bPress)
        m_nState |= DFCS_PUSHED;
    if (HWND hwnd = GetLiveHwnd())
        ::SetCapture(hwnd);
    if (bRedraw)
        Draw();
}

void TWKCaptionControlMsgFilter::EndTracking(BOOL bRelease, BOOL bRedraw)
{
    m_bTracking = FALSE;
    // The timer is stopped first, so no hold can fire after the tracking has ended.
    StopHoldTimer();
    if (bRelease)
        m_nState &= ~DFCS_PUSHED;
    ::ReleaseCapture();
    if (bRedraw)
        Draw();
}

void TWKCaptionControlMsgFilter::StopHoldTimer()
{
    // The timer may be stopping itself from its own tick: it touches nothing after.
    if (TWKCaptionControlMsgFilterTimer* pTimer = m_pHoldTimer) {
        // The pointer is cleared before the window is destroyed, so a re-entrant call during
        // destruction finds no timer.
        m_pHoldTimer = nullptr;
        if (pTimer->m_hWnd)
            pTimer->DestroyWindow();
        delete pTimer;
    }
}

void TWKCaptionControlMsgFilter::StartHoldTimer(int x, int y)
{
    // At most one timer exists: any earlier one is destroyed first, even when no new one starts.
    StopHoldTimer();
    HWND hwnd = GetLiveHwnd();
    if (m_nHoldDelay < 1 || !hwnd)
        return;
    auto* pTimer = new TWKCaptionControlMsgFilterTimer(this, m_nHoldDelay, x, y);
    // A zero-sized hidden child of the owner; its OnCreate starts the Windows timer, and if that
    // fails the creation fails, the object is deleted and no hold happens.
    if (!pTimer->CreateEx(0, NULL, "", WS_CHILD, 0, 0, 0, 0, hwnd, NULL)) {
        delete pTimer;
        return;
    }
    m_pHoldTimer = pTimer;
}

BOOL TWKCaptionControlMsgFilter::IsVisible(BOOL* pInactive)
{
    if (pInactive)
        *pInactive = FALSE;
    HWND hwnd = GetLiveHwnd();
    int nType = GetControlType();
    if (!hwnd || nType < 0 || nType > 4)
        return FALSE;
    DWORD dwStyle = (DWORD)::GetWindowLongPtrA(hwnd, GWL_STYLE);
    DWORD dwExStyle = (DWORD)::GetWindowLongPtrA(hwnd, GWL_EXSTYLE);
    // Without WS_SYSMENU no caption button is shown at all.
    if (!(dwStyle & WS_SYSMENU))
        return FALSE;
    BOOL bInactive = FALSE;
    BOOL bVisible = FALSE;
    const BOOL bTool = (dwExStyle & WS_EX_TOOLWINDOW) != 0;
    const BOOL bBoxes = (dwStyle & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) != 0;
    const BOOL bZoomed = ::IsZoomed(hwnd), bIconic = ::IsIconic(hwnd);
    switch (nType) {
    case 0: {
        bVisible = TRUE;
        HMENU hSysMenu = ::GetSystemMenu(hwnd, FALSE);
        UINT state = hSysMenu ? ::GetMenuState(hSysMenu, SC_CLOSE, MF_BYCOMMAND) : (UINT)-1;
        // A missing system menu or a missing SC_CLOSE item leaves close active; only a greyed or
        // disabled item makes it inactive.
        bInactive = state != (UINT)-1 && (state & (MF_GRAYED | MF_DISABLED)) != 0;
        break;
    }
    case 1:
        // Minimize and maximize appear when either box style is set, and a missing box of their
        // own only makes them inactive.
        bVisible = !bTool && bBoxes && !bIconic;
        bInactive = !(dwStyle & WS_MINIMIZEBOX);
        break;
    case 2:
        bVisible = !bTool && bBoxes && !bZoomed;
        bInactive = !(dwStyle & WS_MAXIMIZEBOX);
        break;
    case 3:
        // Restore stands in for maximize when zoomed and for minimize when minimized, and is
        // inactive per the box it replaces.
        bVisible = !bTool && bBoxes && (bZoomed || bIconic);
        bInactive = bZoomed ? !(dwStyle & WS_MAXIMIZEBOX) : !(dwStyle & WS_MINIMIZEBOX);
        break;
    case 4:
        // Help is shown only on a window with neither box and with WS_EX_CONTEXTHELP.
        bVisible = !bTool && !bBoxes && (dwExStyle & WS_EX_CONTEXTHELP);
        break;
    }
    // Inactive is reported only for a visible button; hidden ones leave it FALSE.
    if (pInactive && bVisible)
        *pInactive = bInactive;
    return bVisible;
}

// ---------------------------------------------------------------------------
// The hold timer

BEGIN_MESSAGE_MAP(TWKCaptionControlMsgFilterTimer, CWnd)
    ON_WM_CREATE()
    ON_WM_TIMER()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

int TWKCaptionControlMsgFilterTimer::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CWnd::OnCreate(lpcs) == -1)
        return -1;
    // Timer id 1 fires after m_nDelay; returning -1 fails CreateEx in StartHoldTimer.
    if (!SetTimer(1, (UINT)m_nDelay, NULL))
        return -1;
    m_bTimerStarted = TRUE;
    return 0;
}

void TWKCaptionControlMsgFilterTimer::OnTimer(UINT_PTR)
{
    // A tick already queued after the first one does nothing, so a hold fires at most once.
    if (m_bFired)
        return;
    m_bFired = TRUE;
    // The owner and point are copied to locals because OnHold deletes this window.
    TWKCaptionControlMsgFilter* pOwner = m_pOwner;
    int x = m_x, y = m_y;
    // The hold ends the tracking, which destroys and deletes this window: nothing after.
    if (pOwner && pOwner->m_bTracking)
        pOwner->OnHold(x, y);
}

void TWKCaptionControlMsgFilterTimer::OnDestroy()
{
    // Only a timer that OnCreate really started is killed.
    if (m_bTimerStarted)
        KillTimer(1);
    CWnd::OnDestroy();
}
