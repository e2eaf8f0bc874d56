// The control flavour of the editing window.
#include "editor/window/TWKEditCtrl.h"
#include "editor/window/TWKEditCoreImpl.h"
#include <new>

// Explicit instantiation of the shared core for a plain CWnd base, so the control's template
// members are compiled once, in this file.
template class TWKEditCore<CWnd>;

// Runtime class information lets AsEditCtrl below check a window with IsKindOf before casting it.
IMPLEMENT_DYNAMIC(TWKEditCtrl, CWnd)

BEGIN_MESSAGE_MAP(TWKEditCtrl, CWnd)
    ON_WM_CREATE()
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_WM_GETDLGCODE()
    ON_WM_MOUSEACTIVATE()
    ON_WM_KEYDOWN()
    TWKEDIT_CORE_MESSAGES(g_nTWKFindReplaceMsg)
END_MESSAGE_MAP()

TWKEditCtrl::TWKEditCtrl() : m_pEdit(NULL)
{
}

// The control owns the edit store that GetEdit or CreateEdit made, and frees it here.
TWKEditCtrl::~TWKEditCtrl()
{
    delete m_pEdit;
    m_pEdit = NULL;
}

// The store is made on first use. Because CreateEdit uses nothrow new, this can return NULL, and a
// later call tries the allocation again.
TWKEdit* TWKEditCtrl::GetEdit()
{
    if (!m_pEdit)
        CreateEdit();
    return m_pEdit;
}

TWKEdit* TWKEditCtrl::CreateEdit()
{
    if (!m_pEdit)
        m_pEdit = new (std::nothrow) TWKEdit;
    return m_pEdit;
}

BOOL TWKEditCtrl::RegisterDropTarget()
{
    return m_dropTarget.Register(this);
}

// Takes the place of the parent's child with ID nID, keeping its rectangle and ID. It returns
// FALSE without a parent, without such a child, or when Create fails, and the placeholder stays in
// each of those cases.
BOOL TWKEditCtrl::ReplaceDlgItem(UINT nID, CWnd* pParent, DWORD dwExStyle)
{
    CWnd* pItem = pParent ? pParent->GetDlgItem((int)nID) : NULL;
    if (!pItem)
        return FALSE;
    CRect rc;
    pItem->GetWindowRect(&rc);
    // GetWindowRect gives screen coordinates, but a child is created in its parent's client
    // coordinates.
    pParent->ScreenToClient(&rc);
    BOOL bCreated = Create(NULL, "TWKEdit", WS_CHILD | WS_VISIBLE | WS_TABSTOP, rc, pParent, nID);
    if (!bCreated)
        return FALSE;
    // Puts the new window just after the placeholder in the z-order, which is the dialog's tab
    // order, before the placeholder is destroyed.
    SetWindowPos(pItem, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOREDRAW | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    pItem->DestroyWindow();
    // The extra extended styles are added after creation, and SWP_FRAMECHANGED makes the frame be
    // computed again.
    ModifyStyleEx(0, dwExStyle, SWP_FRAMECHANGED);
    return bCreated;
}

int TWKEditCtrl::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (TWKEditCore<CWnd>::OnCreate(lpCreateStruct) == -1)
        return -1;
    RegisterDropTarget();
    InitView();
    // The first range makes the system add the vertical bar; the second,
    // kept visible by its disabled-no-scroll flag, is the empty text's.
    SetScrollRange(SB_VERT, 0, 32000, TRUE);
    SetScrollRange(SB_VERT, 0, 0, TRUE);
    return 0;
}

void TWKEditCtrl::OnSetFocus(CWnd* pOldWnd)
{
    TWKEditCore<CWnd>::OnSetFocus(pOldWnd);
    // Reports focus to the parent the way an edit control does: control ID and EN_SETFOCUS in
    // wParam, the window handle in lParam.
    if (CWnd* pParent = GetParent())
        pParent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), EN_SETFOCUS), (LPARAM)m_hWnd);
}

void TWKEditCtrl::OnKillFocus(CWnd* pNewWnd)
{
    TWKEditCore<CWnd>::OnKillFocus(pNewWnd);
    if (CWnd* pParent = GetParent())
        pParent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), EN_KILLFOCUS), (LPARAM)m_hWnd);
}

// The dialog manager gives every key, including Tab, Enter and Escape, to the control instead of
// using it for navigation.
UINT TWKEditCtrl::OnGetDlgCode()
{
    return DLGC_WANTALLKEYS;
}

int TWKEditCtrl::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message)
{
    // The focus follows a click whenever the base activates the window, and also when the click is
    // eaten while the focus is elsewhere.
    int nResult = CWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
    if (nResult == MA_ACTIVATE || (nResult == MA_ACTIVATEANDEAT && ::GetFocus() != m_hWnd))
        SetFocus();
    return nResult;
}

void TWKEditCtrl::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // DLGC_WANTALLKEYS keeps Escape from the dialog, so the same key message is posted to the
    // parent, which handles it after this one returns.
    if (nChar == VK_ESCAPE)
        if (const MSG* pMsg = GetCurrentMessage())
            if (CWnd* pParent = GetParent())
                pParent->PostMessage(pMsg->message, pMsg->wParam, pMsg->lParam);
    CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
}

// ------------------------------------------------------------ drop target

namespace {
// Returns NULL for any window that is not a TWKEditCtrl, so each drop handler then gives
// DROPEFFECT_NONE or FALSE.
TWKEditCtrl* AsEditCtrl(CWnd* pWnd)
{
    return pWnd && pWnd->IsKindOf(RUNTIME_CLASS(TWKEditCtrl)) ? static_cast<TWKEditCtrl*>(pWnd) : NULL;
}
} // namespace

TWKEditDropTarget::~TWKEditDropTarget()
{
}

DROPEFFECT TWKEditDropTarget::OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point)
{
    TWKEditCtrl* pCtrl = AsEditCtrl(pWnd);
    return pCtrl ? pCtrl->OnDragEnter(pDataObject, dwKeyState, point) : DROPEFFECT_NONE;
}

DROPEFFECT TWKEditDropTarget::OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point)
{
    TWKEditCtrl* pCtrl = AsEditCtrl(pWnd);
    return pCtrl ? pCtrl->OnDragOver(pDataObject, dwKeyState, point) : DROPEFFECT_NONE;
}

BOOL TWKEditDropTarget::OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point)
{
    TWKEditCtrl* pCtrl = AsEditCtrl(pWnd);
    return pCtrl ? pCtrl->OnDrop(pDataObject, dropEffect, point) : FALSE;
}

DROPEFFECT TWKEditDropTarget::OnDropEx(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropDefault,
                                       DROPEFFECT dropList, CPoint point)
{
    // Passed to the base unchanged, so the drop is delivered through OnDrop above.
    return COleDropTarget::OnDropEx(pWnd, pDataObject, dropDefault, dropList, point);
}

void TWKEditDropTarget::OnDragLeave(CWnd* pWnd)
{
    if (TWKEditCtrl* pCtrl = AsEditCtrl(pWnd))
        pCtrl->OnDragLeave();
}

// A border zone GetScrollInset wide lies inside the client area. nCode packs the horizontal scroll
// code in its low byte and the vertical one in its high byte, with 0xFF for "none" on an axis. For
// example, a point left of the inner rectangle at mid height gives MAKEWORD(SB_LINEUP, 0xFF).
// Outside the client area or inside the inner rectangle, nCode stays 0xFFFF.
DROPEFFECT TWKEditDropTarget::OnDragScroll(CWnd* pWnd, DWORD dwKeyState, CPoint point)
{
    TWKEditCtrl* pCtrl = AsEditCtrl(pWnd);
    if (!pCtrl)
        return DROPEFFECT_NONE;
    CRect rc;
    pCtrl->GetClientRect(&rc);
    CRect inner = rc;
    int nInset = GetScrollInset();
    inner.DeflateRect(nInset, nInset);
    UINT nCode = 0xFFFF;
    if (rc.PtInRect(point) && !inner.PtInRect(point))
    {
        UINT h = point.x < inner.left ? SB_LINEUP : point.x >= inner.right ? SB_LINEDOWN : 0xFF;
        UINT v = point.y < inner.top ? SB_LINEUP : point.y >= inner.bottom ? SB_LINEDOWN : 0xFF;
        nCode = MAKEWORD(h, v);
    }
    // OnScroll with FALSE only asks whether the window can scroll that way; with TRUE it scrolls.
    if (nCode != 0xFFFF && pCtrl->OnScroll(nCode, 0, FALSE))
    {
        DWORD dwNow = ::GetTickCount();
        // m_nTimerID keeps the last code. A new direction restarts the wait: GetScrollDelay before
        // the first step, then GetScrollInterval between steps.
        if (nCode != m_nTimerID)
        {
            m_dwLastTick = dwNow;
            m_nScrollDelay = (UINT)GetScrollDelay();
        }
        // The unsigned DWORD subtraction stays right across a GetTickCount wrap.
        if (dwNow - m_dwLastTick > m_nScrollDelay)
        {
            pCtrl->OnScroll(nCode, 0, TRUE);
            m_dwLastTick = dwNow;
            m_nScrollDelay = (UINT)GetScrollInterval();
        }
        // The drop caret goes while the window scrolls.
        if (m_nTimerID == 0xFFFF)
            OnDragLeave(pWnd);
        m_nTimerID = nCode;
        // Ctrl with Shift links, Ctrl alone copies, and anything else moves.
        if ((dwKeyState & MK_CONTROL) && (dwKeyState & MK_SHIFT))
            return DROPEFFECT_SCROLL | DROPEFFECT_LINK;
        return DROPEFFECT_SCROLL | ((dwKeyState & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE);
    }
    // 0xFFFF in m_nTimerID means no scrolling was going on; otherwise the drop caret was destroyed
    // by OnDragLeave and is made again here.
    if (m_nTimerID != 0xFFFF)
    {
        // Out of the border zone again: the drop caret comes back.
        OnDragEnter(pWnd, GetDataObject(), dwKeyState, point);
        m_nTimerID = 0xFFFF;
    }
    return DROPEFFECT_NONE;
}
