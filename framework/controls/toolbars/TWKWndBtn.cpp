// Window buttons and the combo-box button.
#include "framework/controls/toolbars/TWKWndBtn.h"
#include "framework/controls/toolbars/TWKCustomToolBar.h"
#include "framework/controls/toolbars/TWKToolBarCmdPage.h"
#include "framework/controls/toolbars/TWKToolBarRectTracker.h"
#include "framework/frameworkres.h"

// Registered by name, so every module that registers the same string gets the same message id;
// NotifyOwner sends it to the toolbar's owner.
const UINT WM_TWKTOOLBARWNDNOTIFY = ::RegisterWindowMessageA("WM_TWKTOOLBARWNDNOTIFY");

namespace {
BOOL IsAltDown()
{
    // GetKeyState sets the high bit while the key is down, which makes the SHORT negative; Alt
    // lets a click on the hosted window start a drag outside customisation too.
    return ::GetKeyState(VK_MENU) < 0;
}
} // namespace

TWKWndBtn::TWKWndBtn()
{
    m_nType = TWK_BTN_WND;
}

HWND TWKWndBtn::WndHandle()
{
    CWnd* pWnd = GetWnd();
    // Null covers both no window object and a destroyed handle, so callers test one value before
    // each Win32 call.
    return (pWnd && ::IsWindow(pWnd->m_hWnd)) ? pWnd->m_hWnd : nullptr;
}

BOOL TWKWndBtn::IsCustomizeToolBar() const
{
    return m_pToolBar && m_pToolBar->IsKindOf(RUNTIME_CLASS(TWKCustomizeToolBar));
}

BOOL TWKWndBtn::InConfigMode() const
{
    return m_pToolBar && m_pToolBar->GetConfigMode();
}

void TWKWndBtn::Init(TWKCustomToolBar* pToolBar, const UINT_PTR* pParams)
{
    TWKStdBtn::Init(pToolBar, pParams);
    if (!pParams)
        return;
    // The low word is the width and the high word the smallest width: for example 0x00500078 gives
    // a width of 120 and a minimum of 80.
    m_nWidth = LOWORD(pParams[2]);
    m_nMinWidth = HIWORD(pParams[2]);
    m_nHeight = (int)pParams[3];
    CRect rect(0, 0, 0, 0);
    // Created hidden: the toolbar's SetMode that follows shows it.
    CreateWnd(pToolBar, (DWORD)pParams[1] | WS_CHILD, &rect, (UINT)pParams[0]);
    // If creation failed, WndHandle is null and NotifyOwner sends nothing, so the owner hears only
    // of a real window.
    NotifyOwner(TWK_WNDNOTIFY_CREATED);
}

void TWKWndBtn::SetMode(BOOL bVertical)
{
    HWND hWnd = WndHandle();
    // Each branch returns early when m_bShown already matches the mode, so repeated calls with the
    // same mode change nothing.
    if (bVertical) {
        if (!m_bShown)
            return;
        if (hWnd)
            ::ShowWindow(hWnd, SW_HIDE);
        // While the window is shown, m_cx holds its width, which is saved here; the image button
        // then takes the bar's plain button width.
        m_nWidth = m_cx;
        m_cx = m_pToolBar ? m_pToolBar->GetButtonWidth() : m_cx;
        m_bShown = FALSE;
        return;
    }
    if (m_bShown)
        return;
    m_cx = m_nWidth;
    m_bShown = TRUE;
    if (!hWnd)
        return;
    ::SetWindowPos(hWnd, nullptr, m_x, m_y, m_nWidth, m_nHeight, SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
    RECT rect;
    ::GetWindowRect(hWnd, &rect);
    m_nWndHeight = rect.bottom - rect.top;
    // Moved only, not resized, and shown only if the button is not hidden; centred in the cell:
    // m_cy 22 and a window 18 high put its top at m_y + 2.
    UINT nFlags = SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE;
    if (!(m_dwStyle & TBBS_HIDDEN))
        nFlags |= SWP_SHOWWINDOW;
    ::SetWindowPos(hWnd, nullptr, m_x, m_y + (m_cy - m_nWndHeight) / 2, 0, 0, nFlags);
}

void TWKWndBtn::AdjustSize()
{
    if (!m_pToolBar)
        return;
    // A hosted window does not widen the compose bitmap.
    m_cx = m_bShown ? m_nWidth : m_pToolBar->GetButtonWidth();
    m_cy = m_pToolBar->GetButtonHeight();
}

void TWKWndBtn::SetPos(int x, int y)
{
    TWKStdBtn::SetPos(x, y);
    // A hidden window is not moved; SetMode places it when it is shown again.
    HWND hWnd = m_bShown ? WndHandle() : nullptr;
    if (!hWnd)
        return;
    // The bar places its buttons at every layout: a window already in place is left alone.
    RECT rect;
    ::GetWindowRect(hWnd, &rect);
    ::MapWindowPoints(nullptr, ::GetParent(hWnd), reinterpret_cast<POINT*>(&rect), 2);
    // The window rectangle is mapped from screen coordinates into the parent's client coordinates
    // so that it compares with m_x and WndTop(); an unchanged window gets no SetWindowPos and so
    // no move messages.
    if (rect.left != m_x || rect.top != WndTop())
        ::SetWindowPos(hWnd, nullptr, m_x, WndTop(), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TWKWndBtn::SetStyle(DWORD dwStyle)
{
    TWKStdBtn::SetStyle(dwStyle);
    if (HWND hWnd = WndHandle()) {
        BOOL bEnable = !(dwStyle & TBBS_DISABLED);
        // Both sides are negated so any non-zero enabled value counts as TRUE; EnableWindow runs
        // only when the state really differs.
        if (!::IsWindowEnabled(hWnd) != !bEnable)
            ::EnableWindow(hWnd, bEnable);
    }
}

void TWKWndBtn::OnHiddenChanged()
{
    // SW_SHOWNA shows the window without activating it, so toggling the hidden style does not take
    // the focus from the frame.
    if (HWND hWnd = m_bShown ? WndHandle() : nullptr)
        ::ShowWindow(hWnd, (m_dwStyle & TBBS_HIDDEN) ? SW_HIDE : SW_SHOWNA);
}

void TWKWndBtn::Invalidate(BOOL bErase)
{
    // A shown window covers the button's cell, so the image underneath is not repainted.
    if (!m_bShown)
        TWKStdBtn::Invalidate(bErase);
}

void TWKWndBtn::Paint(CDC* pDC, TWKBtnDrawData& data)
{
    if (!m_bShown) {
        TWKStdBtn::Paint(pDC, data);
        return;
    }
    // The window paints itself.
    if (HWND hWnd = WndHandle())
        ::UpdateWindow(hWnd);
}

INT_PTR TWKWndBtn::OnToolHitTest(CPoint point, TOOLINFOA* pTI) const
{
    // -1 means no tool, so the bar gives no tooltip over a shown window.
    return m_bShown ? -1 : TWKStdBtn::OnToolHitTest(point, pTI);
}

void TWKWndBtn::OnBtnNotify(UINT nCode, void* pData)
{
    if (nCode != TWK_BTNNOTIFY_WNDMSG) {
        TWKStdBtn::OnBtnNotify(nCode, pData);
        return;
    }
    auto* pMsg = static_cast<const TWKWndBtnMsg*>(pData);
    // A null message record or a missing window drops the message; nReserved is never read.
    if (HWND hWnd = pMsg ? WndHandle() : nullptr)
        ::SendMessageA(hWnd, (UINT)pMsg->message, pMsg->wParam, pMsg->lParam);
}

void TWKWndBtn::GetBtnInfo(BYTE* pnSize, BYTE** ppData)
{
    *pnSize = 2;
    *ppData = new BYTE[2];
    (*ppData)[0] = LOBYTE(m_nWidth);
    (*ppData)[1] = HIBYTE(m_nWidth);
}

void TWKWndBtn::SetBtnInfo(BYTE nSize, const BYTE* pData)
{
    if (nSize != 2 || !pData)
        return;
    // The bytes 0x2C, 0x01 give back 300.
    int nWidth = pData[0] | (pData[1] << 8);
    // A stored width may have been edited: one the user could not have made
    // leaves the map's width.
    if (nWidth < 1 || nWidth > ::GetSystemMetrics(SM_CXSCREEN) || nWidth < m_nMinWidth)
        return;
    m_nWidth = nWidth;
    // On a vertical bar only the stored width changes; SetMode applies it when the bar turns
    // horizontal.
    if (!m_bShown)
        return;
    m_cx = m_nWidth;
    if (HWND hWnd = WndHandle())
        ::SetWindowPos(hWnd, nullptr, 0, 0, m_nWidth, m_nHeight, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
}

BOOL TWKWndBtn::OnWndLButtonDown(UINT nFlags, int x, int y)
{
    // Read once, so the same state decides every test below.
    BOOL bAlt = IsAltDown();
    if (!InConfigMode() && !bAlt)
        return FALSE;
    HWND hWnd = WndHandle();
    // TRUE here still keeps the click from the window, since customising or Alt means the click is
    // not for it.
    if (!hWnd || !m_pToolBar)
        return TRUE;
    // Sizing needs a non-zero minimum width, a selected button, a bar other than the customisation
    // dialog's, no Alt, and a click on the grip: with m_cx 120 that is x from 117 to 120.
    if (m_bShown && m_nMinWidth && IsSelected() && !IsCustomizeToolBar() && !bAlt && OnRightEdge(x)) {
        RECT rectWnd;
        ::GetWindowRect(hWnd, &rectWnd);
        // The tracker works in the window's client coordinates, the same as x and y, with the
        // current width and closed height.
        CRect rect(0, 0, m_cx, rectWnd.bottom - rectWnd.top);
        TWKToolBarRectTracker tracker(&rect);
        tracker.m_sizeMin.cx = m_nMinWidth;
        if (tracker.TrackRightEdge(GetWnd(), x, y)) {
            // m_cx is the layout width and m_nWidth the width GetBtnInfo saves; RecalcLayout lays
            // the bars out again for the new width before the window itself is resized.
            m_cx = m_nWidth = tracker.m_rect.Width();
            if (CFrameWnd* pFrame = m_pToolBar->GetParentFrame())
                pFrame->RecalcLayout();
            ::SetWindowPos(hWnd, nullptr, 0, 0, m_nWidth, m_nHeight, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
        }
        return TRUE;
    }
    // The toolbar starts a customisation drag of this button.
    POINT pt = { x, y };
    ::MapWindowPoints(hWnd, m_pToolBar->m_hWnd, &pt, 1);
    m_pToolBar->SendMessage(WM_LBUTTONDOWN, nFlags, MAKELPARAM(pt.x, pt.y));
    return TRUE;
}

BOOL TWKWndBtn::OnWndMouseMsg()
{
    return InConfigMode();
}

BOOL TWKWndBtn::OnWndSetCursor()
{
    HWND hWnd = WndHandle();
    if (!m_bShown || !hWnd)
        return FALSE;
    POINT pt;
    ::GetCursorPos(&pt);
    ::ScreenToClient(hWnd, &pt);
    // The size cursor shows over the grip of a selected button; in config mode the arrow replaces
    // the window's own cursor elsewhere.
    if (IsSelected() && !IsCustomizeToolBar() && OnRightEdge(pt.x)) {
        // Kept for the life of the process.
        static HCURSOR s_hSizeCursor = ::LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDC_TWK_TBSIZE));
        ::SetCursor(s_hSizeCursor);
        return TRUE;
    }
    if (InConfigMode()) {
        ::SetCursor(AfxArrowCursor());
        return TRUE;
    }
    return FALSE;
}

void TWKWndBtn::InvalidateIfSelected()
{
    // No erase, so the next paint redraws over the old frame without a background flash.
    if (HWND hWnd = IsSelected() ? WndHandle() : nullptr)
        ::InvalidateRect(hWnd, nullptr, FALSE);
}

void TWKWndBtn::DrawWndSelection()
{
    HWND hWnd = IsSelected() ? WndHandle() : nullptr;
    if (!hWnd)
        return;
    RECT rectWnd;
    ::GetWindowRect(hWnd, &rectWnd);
    CClientDC dc(CWnd::FromHandle(hWnd));
    // Fixed white and black make the pattern that DrawDragRect draws the same whatever colours the
    // DC held.
    dc.SetBkColor(RGB(255, 255, 255));
    dc.SetTextColor(RGB(0, 0, 0));
    CRect rect(0, 0, m_cx, rectWnd.bottom - rectWnd.top);
    // With no previous rectangle, nothing is erased: OnPaint repaints the client first and then
    // draws the frame fresh.
    dc.DrawDragRect(&rect, CSize(3, 3), nullptr, CSize(0, 0));
}

LRESULT TWKWndBtn::SendToOwner(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Without a toolbar window there is no owner to ask, and the result is 0.
    CWnd* pOwner = (m_pToolBar && m_pToolBar->m_hWnd) ? m_pToolBar->GetOwner() : nullptr;
    return pOwner ? ::SendMessageA(pOwner->m_hWnd, message, wParam, lParam) : 0;
}

void TWKWndBtn::NotifyOwner(UINT nCode)
{
    if (HWND hWnd = WndHandle())
        SendToOwner(WM_TWKTOOLBARWNDNOTIFY, MAKEWPARAM(::GetDlgCtrlID(hWnd), nCode), (LPARAM)hWnd);
}

// ---------------------------------------------------------------------------
// The combo box's edit

BEGIN_MESSAGE_MAP(TWKComboBtnEdit, CEdit)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONDOWN()
    ON_WM_RBUTTONUP()
    ON_WM_RBUTTONDBLCLK()
    ON_WM_SETCURSOR()
    ON_WM_SETFOCUS()
END_MESSAGE_MAP()

CPoint TWKComboBtnEdit::ToCombo(CPoint point) const
{
    ::MapWindowPoints(m_hWnd, ::GetParent(m_hWnd), &point, 1);
    return point;
}

void TWKComboBtnEdit::OnLButtonDown(UINT nFlags, CPoint point)
{
    CPoint pt = ToCombo(point);
    // Clicks on the edit reach the shared button logic in the combo box's coordinates, so the grip
    // test and the drag use the same origin as clicks on the box itself; Default runs when the
    // button declines.
    if (!m_pBtn || !m_pBtn->OnWndLButtonDown(nFlags, pt.x, pt.y))
        Default();
}

void TWKComboBtnEdit::OnMouseMsg()
{
    // Until CreateWnd subclasses the edit, m_pBtn is null and the edit behaves as a plain edit.
    if (!m_pBtn || !m_pBtn->OnWndMouseMsg())
        Default();
}

BOOL TWKComboBtnEdit::OnSetCursor(CWnd*, UINT, UINT)
{
    if (m_pBtn && m_pBtn->OnWndSetCursor())
        return TRUE;
    return (BOOL)Default();
}

void TWKComboBtnEdit::OnSetFocus(CWnd* pOldWnd)
{
    // m_pBtn is typed as the base, so only a combo button records where the focus came from.
    if (auto* pBox = dynamic_cast<TWKComboBtn*>(m_pBtn))
        pBox->NoteFocusFrom(pOldWnd ? pOldWnd->m_hWnd : nullptr);
    Default();
}

// ---------------------------------------------------------------------------
// The combo button

IMPLEMENT_BUTTON_CLASS(TWKComboBtn)

BEGIN_MESSAGE_MAP(TWKComboBtn, CComboBox)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONDOWN()
    ON_WM_RBUTTONUP()
    ON_WM_RBUTTONDBLCLK()
    ON_WM_PAINT()
    ON_WM_SETCURSOR()
    ON_WM_SETFOCUS()
END_MESSAGE_MAP()

TWKComboBtn::TWKComboBtn()
{
    m_nType = TWK_BTN_COMBO;
}

TWKComboBtn::~TWKComboBtn()
{
    // The edit goes with the combo box.
    if (::IsWindow(m_hWnd))
        DestroyWindow();
}

BOOL TWKComboBtn::CreateWnd(CWnd* pParent, DWORD dwStyle, LPCRECT lpRect, UINT nID)
{
    // The low two style bits hold the combo box type; with neither set, the box becomes a
    // drop-down list.
    if (!(dwStyle & 0x3))
        dwStyle |= CBS_DROPDOWNLIST;
    if (!Create(dwStyle, *lpRect, pParent, nID))
        return FALSE;
    // The class name is checked before subclassing, so no other child is taken over; a name longer
    // than the buffer is cut off and does not match.
    HWND hEdit = ::GetWindow(m_hWnd, GW_CHILD);
    char szClass[16] = "";
    if (hEdit)
        ::GetClassNameA(hEdit, szClass, sizeof(szClass));
    // A drop-down list has no edit child, so the font and size setup runs only when an edit was
    // found and subclassed.
    if ((dwStyle & 0x3) != CBS_SIMPLE && hEdit && lstrcmpiA(szClass, "Edit") == 0 && m_edit.SubclassWindow(hEdit)) {
        m_edit.m_pBtn = this;
        SetupFont();
        AdjustSize();
    }
    // TRUE even without an edit: the box itself exists.
    return TRUE;
}

HWND TWKComboBtn::GetFocusFrom() const
{
    // The noted window may have been destroyed since, and IsWindow turns that into null.
    return (m_hWndFocusFrom && ::IsWindow(m_hWndFocusFrom)) ? m_hWndFocusFrom : nullptr;
}

void TWKComboBtn::NoteFocusFrom(HWND hOld)
{
    // The box hands the focus on to its edit: that is no news of where the user was.
    if (hOld != m_hWnd && !::IsChild(m_hWnd, hOld))
        m_hWndFocusFrom = hOld;
}

void TWKComboBtn::OnSetFocus(CWnd* pOldWnd)
{
    NoteFocusFrom(pOldWnd ? pOldWnd->m_hWnd : nullptr);
    Default();
}

void TWKComboBtn::SetupFont()
{
    // The font is created once per button and kept in m_font, so later calls only send it again.
    if (!m_font.m_hObject)
        m_font.CreateFont(8, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_STRING_PRECIS, CLIP_CHARACTER_PRECIS,
                          DEFAULT_QUALITY, DEFAULT_PITCH, "MS Sans Serif");
    SendMessage(WM_SETFONT, (WPARAM)m_font.m_hObject, TRUE);
}

void TWKComboBtn::SetMode(BOOL bVertical)
{
    TWKWndBtn::SetMode(bVertical);
    // The base SetMode leaves m_cy alone; the bar's height here keeps WndTop centring the box in
    // the current cell.
    if (m_pToolBar)
        m_cy = m_pToolBar->GetButtonHeight();
}

void TWKComboBtn::AdjustSize()
{
    TWKWndBtn::AdjustSize();
}

BOOL TWKComboBtn::PreTranslateMessage(MSG* pMsg)
{
    // Only the key-down is taken; TRUE stops MFC from dispatching it to the box or its edit.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN) {
        NotifyOwner(TWK_WNDNOTIFY_RETURN);
        return TRUE;
    }
    return CComboBox::PreTranslateMessage(pMsg);
}

BOOL TWKComboBtn::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // The bar's update of its child windows asks here first: the answer is the button's
    // (SetStyle), which the bar updates by the button's command.
    if (nCode == (int)CN_UPDATE_COMMAND_UI && m_hWnd && nID == (UINT)::GetDlgCtrlID(m_hWnd))
        return TRUE;
    return CComboBox::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void TWKComboBtn::OnLButtonDown(UINT nFlags, CPoint point)
{
    // Clicks on the box outside its edit arrive already in the box's client coordinates.
    if (!OnWndLButtonDown(nFlags, point.x, point.y))
        Default();
}

void TWKComboBtn::OnMouseMsg()
{
    if (!OnWndMouseMsg())
        Default();
}

void TWKComboBtn::OnPaint()
{
    // DrawDragRect inverts pixels, so the whole client is repainted first; a frame drawn over a
    // partial repaint would leave older frame pixels inverted back.
    InvalidateIfSelected();
    Default();
    DrawWndSelection();
}

BOOL TWKComboBtn::OnSetCursor(CWnd*, UINT, UINT)
{
    if (OnWndSetCursor())
        return TRUE;
    return (BOOL)Default();
}
