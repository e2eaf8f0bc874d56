// The user's side of the list: selection by clicks and keys, keyboard
// navigation, type-ahead, the delayed click that starts a label edit, item
// and header drags, header buttons, focus and timers.
#include "framework/controls/list/TWKListCtrl.h"
#include "framework/controls/list/TWKListEdit.h"
#include "framework/controls/list/TWKListPrivate.h"

namespace {

// Timer ids, each also the nIDEvent that OnTimer dispatches on; m_nTimer1, m_nTimer2 and m_nTimer3
// hold whether the edit, auto-scroll and type-ahead timer is running.
const UINT_PTR TIMER_EDIT = 1;
const UINT_PTR TIMER_AUTOSCROLL = 2;
const UINT_PTR TIMER_TYPEAHEAD = 3;
// Milliseconds between the release on an already armed label and the label edit that OnTimer then
// starts; a double-click inside this time cancels the edit.
const UINT EDIT_DELAY = 500;

// Bits of m_nTypeAheadFlags: SEARCHING while a typed prefix is being collected, KEYCAME when a
// character came since the last type-ahead tick, FAILED after a search found no row, which drops
// further characters until the timer ends the search.
const UINT TYPEAHEAD_SEARCHING = 1;
const UINT TYPEAHEAD_KEYCAME = 2;
const UINT TYPEAHEAD_FAILED = 4;

// A key scrolls as the list's own vertical bar does, the bar given with the message: a
// window that takes vertical scrolls only from a bar control (the IDE's trees drop the
// others) scrolls by the keys too.
void ScrollByKey(TWKListBaseC* pList, UINT nCode)
{
    // GetScrollBarCtrl gives NULL when the list has no bar child with the vertical id; the message
    // then carries NULL as for a window's own bar.
    CScrollBar* pBar = pList->GetScrollBarCtrl(SB_VERT);
    pList->SendMessage(WM_VSCROLL, nCode, (LPARAM)(pBar ? pBar->m_hWnd : NULL));
}

} // namespace

// Routes window messages to the TWKListBaseC handlers here and in the other list files; EN_UPDATE
// and EN_KILLFOCUS come from the label edit child with id TWKLIST_ID_EDIT.
BEGIN_MESSAGE_MAP(TWKListCtrl, TWKListBaseC)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_VSCROLL()
    ON_WM_HSCROLL()
    ON_WM_MOUSEWHEEL()
    ON_WM_SYSCOLORCHANGE()
    ON_WM_KEYDOWN()
    ON_WM_SYSKEYDOWN()
    ON_WM_CHAR()
    ON_WM_GETDLGCODE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONDOWN()
    ON_WM_RBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_SETCURSOR()
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_WM_ENABLE()
    ON_WM_CANCELMODE()
    ON_WM_TIMER()
    ON_EN_UPDATE(TWKLIST_ID_EDIT, OnLabelEditUpdate)
    ON_EN_KILLFOCUS(TWKLIST_ID_EDIT, OnLabelEditKillFocus)
END_MESSAGE_MAP()

// ---- Timers

void TWKListBaseC::SetAutoScrollTimer(UINT nElapse)
{
    // Killing first makes a second call restart the timer with the new period; an elapse of 0 only
    // stops it.
    KillAutoScrollTimer();
    // No timer without a window, since SetTimer needs m_hWnd; m_nTimer2 then stays 0.
    if (nElapse > 0 && m_hWnd)
        m_nTimer2 = SetTimer(TIMER_AUTOSCROLL, nElapse);
}

void TWKListBaseC::KillAutoScrollTimer()
{
    // A nonzero m_nTimer2 marks a running timer; the field is reset even without a window so that
    // a later SetAutoScrollTimer starts from a clean state.
    if (m_nTimer2 && m_hWnd)
        KillTimer(TIMER_AUTOSCROLL);
    m_nTimer2 = 0;
}

void TWKListBaseC::CancelEditTimer()
{
    // Same pattern as KillAutoScrollTimer, for the delayed label edit armed in OnLButtonUp.
    if (m_nTimer1 && m_hWnd)
        KillTimer(TIMER_EDIT);
    m_nTimer1 = 0;
}

// Handles the delayed label edit, the type-ahead idle check and drag auto-scroll, told apart by
// nIDEvent; every id still reaches CWnd::OnTimer at the end.
void TWKListBaseC::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == TIMER_EDIT)
    {
        // The edit timer fires once: it is killed before anything else so EditLabel runs once per
        // arming.
        CancelEditTimer();
        // Edits only if the armed row still has focus; a key or click that moved the focus during
        // the delay leaves m_nPendingEditRow on another row and nothing happens.
        if (m_nPendingEditRow >= 0 && m_nPendingEditRow == m_nFocusRow)
            EditLabel(m_nPendingEditRow, m_nCurColumn);
    }
    else if (nIDEvent == TIMER_TYPEAHEAD)
    {
        // The type-ahead timer ticks every m_nTypeAheadTimeout ms; a tick with no key since the
        // one before ends the search, clearing the prefix, any held lead byte and all flags,
        // FAILED included.
        if (!(m_nTypeAheadFlags & TYPEAHEAD_KEYCAME))
        {
            KillTimer(TIMER_TYPEAHEAD);
            m_nTimer3 = 0;
            m_nTypeAheadFlags = 0;
            m_strTypeAhead.Empty();
            m_typeAheadLead.RemoveAll();
        }
        // Clearing KEYCAME makes the next tick end the search unless OnChar sets it again, so a
        // prefix lives between one and two periods after the last key.
        m_nTypeAheadFlags &= ~TYPEAHEAD_KEYCAME;
    }
    else if (nIDEvent == TIMER_AUTOSCROLL && m_bItemDrag && GetItemCount() >= 3)
    {
        // Auto-scroll runs only during an item drag and with at least three rows; the cursor is
        // read afresh because a timer message carries no point.
        CPoint pt;
        ::GetCursorPos(&pt);
        ScreenToClient(&pt);
        UINT nHit;
        int nRow = HitTest(pt.x, pt.y, &nHit, NULL);
        // Only a hit with the 0x2000 bit on a row scrolls; elsewhere nothing moves.
        if (nRow >= 0 && (nHit & 0x2000))
        {
            int nLast = GetLastVisibleIndex(NULL);
            // At or above the top visible row, with rows hidden above, the list scrolls up one row
            // per tick; e.g. top index 5 and the cursor over row 5 scrolls to top 4.
            if (m_nTopIndex > 0 && nRow <= m_nTopIndex)
            {
                // The drop highlight is cleared before each scroll, so no highlight stays on a row
                // that moves under the cursor.
                SetDropHighlight(-1);
                ScrollVertical(-1, FALSE);
            }
            else if (nRow >= nLast - 1 && nLast < GetItemCount() - 1)
            {
                // Within the last two visible rows while rows remain below, it scrolls down one;
                // e.g. 30 rows, last visible 20, the cursor on row 19 or 20 scrolls.
                SetDropHighlight(-1);
                ScrollVertical(1, FALSE);
            }
        }
    }
    CWnd::OnTimer(nIDEvent);
}

// ---- Selection

BOOL TWKListBaseC::SelectWithKeys(int nRow, UINT, UINT nKeyFlags, BOOL bMouse)
{
    // Applies a click or key to the selection: Shift extends from the anchor, Ctrl toggles by
    // mouse or only moves the focus by key, and a plain press selects one row. Returns FALSE only
    // when the owner vetoes through NotifySelChanging; the veto sticks in m_bSelVeto, so later
    // Shift or Ctrl presses are ignored until a plain selection asks the owner again.
    // NotifySelChanged goes out only on the paths that changed the selection.
    int nOld = m_nFocusRow;
    if (IsMultiSelect() && (nKeyFlags & (MK_SHIFT | MK_CONTROL)))
    {
        // A vetoed earlier change blocks modifier selection until a plain click or key clears
        // m_bSelVeto.
        if (m_bSelVeto)
            return TRUE;
        if (nKeyFlags & MK_SHIFT)
        {
            // Without an anchor, or with Shift on the focused row itself, nothing changes.
            if (m_nAnchorRow < 0 || nRow == m_nFocusRow)
                return TRUE;
            // Stores the owner's answer; nonzero is a veto and the selection stays as it was.
            if ((m_bSelVeto = NotifySelChanging(nRow, nOld, bMouse) != 0) != FALSE)
                return FALSE;
            m_pTip->Hide();
            // The anchor is saved because SetFocusItem overwrites m_nAnchorRow with the new focus;
            // restoring it lets the next Shift press extend from the same start. E.g. anchor 3,
            // Shift+Down to 5 selects 3..5, another Shift+Down selects 3..6.
            int nAnchor = m_nAnchorRow;
            // Clears every row, also those outside the new range, then selects anchor through row
            // in either order.
            DeselectAllExcept(-1);
            SelectRange(nAnchor, nRow, TRUE);
            SetFocusItem(nRow, TRUE);
            m_nAnchorRow = nAnchor;
            InvalidateItemRange(nAnchor, nRow);
        }
        else if (!bMouse)
        {
            // Ctrl with a key moves only the focus, keeps the selection and notifies nothing;
            // Space then toggles the focused row.
            m_pTip->Hide();
            SetFocusItemOnly(nRow);
            return TRUE;
        }
        else
        {
            // Ctrl+click toggles the clicked row and focuses it; the second argument of
            // SetFocusItem sets or clears its selection.
            if ((m_bSelVeto = NotifySelChanging(nRow, nOld, bMouse) != 0) != FALSE)
                return FALSE;
            m_pTip->Hide();
            SetFocusItem(nRow, !IsSelected(nRow));
        }
    }
    else
    {
        // A plain press on the focused selected row changes nothing and sends no notification.
        BOOL bSelected = IsSelected(nRow);
        if (nRow == m_nFocusRow && bSelected)
            return TRUE;
        // A row already in a selection of several rows keeps that selection here; for a mouse
        // press OnLButtonUp narrows it to this row on release, so a drag can start with all of
        // them.
        if (bSelected && m_selection.GetSize() > 1)
            return TRUE;
        // A right press on a selected row moves only the focus and keeps the anchor; the tip hides
        // only when it belongs to another row.
        if ((nKeyFlags & MK_RBUTTON) && bSelected)
        {
            if (m_pTip->GetRow() != nRow)
                m_pTip->Hide();
            int nAnchor = m_nAnchorRow;
            SetFocusItemOnly(nRow);
            m_nAnchorRow = nAnchor;
            return TRUE;
        }
        // A plain selection asks the owner; nonzero keeps everything as it was.
        if ((m_bSelVeto = NotifySelChanging(nRow, nOld, bMouse) != 0) != FALSE)
            return FALSE;
        // The tip of the row clicked stays (repainted as selected): the second click of a
        // double-click on it comes to it.
        if (!bMouse || m_pTip->GetRow() != nRow)
            m_pTip->Hide();
        // Clears all other rows, then selects and focuses this one; SetFocusItem also makes it the
        // anchor for a later Shift press.
        DeselectAllExcept(nRow);
        SetFocusItem(nRow, TRUE);
    }
    // Reports the finished change with the row focused before it.
    NotifySelChanged(nRow, nOld, bMouse);
    return TRUE;
}

// Hooks with empty bodies for a derived list to report selection, changes and drag starts to its
// owner; NotifySelChanging returning 0 allows every change.
void TWKListBaseC::OnUserSelect(int, BOOL) {}
void TWKListBaseC::NotifySelChanged(int, int, BOOL) {}
LRESULT TWKListBaseC::NotifySelChanging(int, int, BOOL) { return 0; }
void TWKListBaseC::NotifyBeginDrag(int, int, int) {}
void TWKListBaseC::NotifyBeginRDrag(int, int, int) {}

// Decides from a hit-test result whether a press selects the row and whether it arms a drag, which
// OnMouseMove starts after movement. Icon or label hits do both; with header drag-drop on, a
// 0x1000 hit whose returned index is 1 or more only arms; a 0x2000 hit off the state icon selects
// with full-row select, or when the 0x4000 bit is set and the point lies right of the icon, and
// arms only if it selects.
void TWKListBaseC::ClassifyClick(CPoint point, int nRow, UINT nHit, BOOL* pbArmed, BOOL* pbSelect)
{
    *pbArmed = FALSE;
    *pbSelect = FALSE;
    if (nHit & (LVHT_ONITEMICON | LVHT_ONITEMLABEL))
    {
        *pbSelect = TRUE;
        *pbArmed = TRUE;
    }
    else if ((m_dwListStyleEx & TWKLVS_EX_HEADERDRAGDROP) && (nHit & 0x1000) && nRow >= 1)
        *pbArmed = TRUE;
    else if ((nHit & 0x2000) && !(nHit & LVHT_ONITEMSTATEICON))
    {
        *pbSelect = (m_dwListStyleEx & TWKLVS_EX_FULLROWSELECT) != 0;
        // Without full-row select, a 0x4000 hit right of the icon rectangle still selects; if
        // GetItemRect fails the press does not select.
        if (!*pbSelect && (nHit & 0x4000))
        {
            CRect rcIcon;
            if (GetItemRect(nRow, &rcIcon, LVIR_ICON) && point.x >= rcIcon.right)
                *pbSelect = TRUE;
        }
        *pbArmed = *pbSelect;
    }
}

// ---- Keyboard

void TWKListBaseC::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // NotifyKeyDown runs before any navigation, so the owner sees every key, also those handled
    // below; Shift and Ctrl are read with GetKeyState, their state when this message was queued.
    NotifyKeyDown(nChar);
    BOOL bShift = ::GetKeyState(VK_SHIFT) < 0;
    BOOL bCtrl = ::GetKeyState(VK_CONTROL) < 0;
    int nRow = m_nFocusRow;
    // Handlers get the focused row and the current column's sub-item, either of which may be -1
    // when nothing has focus or the column is gone.
    int nSubItem = GetColumnSubItem(m_nCurColumn);
    switch (nChar)
    {
    case VK_UP: OnUpKey(nRow, nSubItem, bShift, bCtrl, nRepCnt, nFlags); break;
    case VK_DOWN: OnDownKey(nRow, nSubItem, bShift, bCtrl, nRepCnt, nFlags); break;
    case VK_HOME: OnHomeKey(nRow, nSubItem, bShift, bCtrl, nRepCnt, nFlags); break;
    case VK_END: OnEndKey(nRow, nSubItem, bShift, bCtrl, nRepCnt, nFlags); break;
    case VK_PRIOR: OnPageUpKey(nRow, nSubItem, bShift, bCtrl, nRepCnt, nFlags); break;
    case VK_NEXT: OnPageDownKey(nRow, nSubItem, bShift, bCtrl, nRepCnt, nFlags); break;
    // Space toggles the focused row's selection and keeps it focused, sending no selection
    // notifications; with single selection SetFocusItem also drops the other rows.
    case VK_SPACE:
        if (m_nFocusRow >= 0)
            SetFocusItem(m_nFocusRow, !IsSelected(m_nFocusRow));
        break;
    case VK_F2: OnEditKey(nRow, nSubItem, bShift, bCtrl, nRepCnt, nFlags); break;
    case VK_RETURN: OnReturnKey(nRow, nSubItem, bShift, bCtrl, nRepCnt, nFlags); break;
    // OnGetDlgCode takes Tab, so the list moves the dialog focus itself: WM_NEXTDLGCTL with a
    // nonzero wParam goes to the previous control on Shift+Tab.
    case VK_TAB:
        if (CWnd* pParent = GetParent())
            pParent->PostMessage(WM_NEXTDLGCTL, bShift, 0);
        break;
    // DLGC_WANTALLKEYS keeps Escape from the dialog, so the list posts IDCANCEL to the parent
    // itself.
    case VK_ESCAPE:
        if (CWnd* pParent = GetParent())
            pParent->PostMessage(WM_COMMAND, IDCANCEL, 0);
        break;
    // The minus keys share the left handler and the plus keys the right one; both are empty hooks
    // here.
    case VK_LEFT:
    case VK_SUBTRACT:
    case VK_OEM_MINUS: OnLeftKey(nRow, nSubItem, bShift, bCtrl, nRepCnt, nFlags); break;
    case VK_RIGHT:
    case VK_ADD:
    case VK_OEM_PLUS: OnRightKey(nRow, nSubItem, bShift, bCtrl, nRepCnt, nFlags); break;
    case VK_MULTIPLY: OnMultiplyKey(nRow, nSubItem, bShift, bCtrl, nRepCnt, nFlags); break;
    case VK_BACK: OnBackKey(nRow, nSubItem, bShift, bCtrl, nRepCnt, nFlags); break;
    default: break;
    }
    // Every key still reaches the default handler after the list's own handling.
    CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
}

// System keys reach only the owner's hook and default processing.
void TWKListBaseC::OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    NotifyKeyDown(nChar);
    CWnd::OnSysKeyDown(nChar, nRepCnt, nFlags);
}

// Asks the dialog manager for every key, so arrows, Tab, Enter and Escape come to OnKeyDown
// instead of moving focus or pressing buttons.
UINT TWKListBaseC::OnGetDlgCode()
{
    return DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTALLKEYS | DLGC_WANTCHARS;
}

// Turns modifier state into the MK_ flags that SelectWithKeys tests, as a mouse message would
// carry them.
static UINT SelectionFlags(BOOL bShift, BOOL bCtrl)
{
    return (bShift ? MK_SHIFT : 0) | (bCtrl ? MK_CONTROL : 0);
}

// Moves focus and selection one row up; nothing happens on row 0 or with no focused row (-1). The
// row is scrolled into view only when the owner allowed the change.
void TWKListBaseC::OnUpKey(int nRow, int, BOOL bShift, BOOL bCtrl, UINT, UINT)
{
    if (nRow > 0 && SelectWithKeys(nRow - 1, 0, SelectionFlags(bShift, bCtrl), FALSE))
    {
        OnUserSelect(nRow - 1, FALSE);
        EnsureVisible(nRow - 1);
    }
}

// With no focused row Down takes row 0; on the last row nothing happens, and an empty list stops
// here too, as -1 reaches a count minus one of -1.
void TWKListBaseC::OnDownKey(int nRow, int, BOOL bShift, BOOL bCtrl, UINT, UINT)
{
    if (nRow >= GetItemCount() - 1)
        return;
    int nNew = nRow < 0 ? 0 : nRow + 1;
    if (SelectWithKeys(nNew, 0, SelectionFlags(bShift, bCtrl), FALSE))
    {
        OnUserSelect(nNew, FALSE);
        EnsureVisible(nNew);
    }
}

// Home scrolls to the top through the vertical bar when the list has one, then selects row 0 with
// the held modifiers, so Shift+Home extends from the anchor to the first row.
void TWKListBaseC::OnHomeKey(int, int, BOOL bShift, BOOL bCtrl, UINT, UINT)
{
    if (GetItemCount() == 0)
        return;
    if (m_dwScrollBars & WS_VSCROLL)
    {
        ScrollByKey(this, SB_TOP);
        Invalidate(FALSE);
    }
    if (SelectWithKeys(0, 0, SelectionFlags(bShift, bCtrl), FALSE))
        OnUserSelect(0, FALSE);
    Invalidate(FALSE);
}

// End works as Home toward the last row; an empty list gives nLast -1 and returns.
void TWKListBaseC::OnEndKey(int, int, BOOL bShift, BOOL bCtrl, UINT, UINT)
{
    int nLast = GetItemCount() - 1;
    if (nLast < 0)
        return;
    if (m_dwScrollBars & WS_VSCROLL)
    {
        ScrollByKey(this, SB_BOTTOM);
        Invalidate(FALSE);
    }
    if (SelectWithKeys(nLast, 0, SelectionFlags(bShift, bCtrl), FALSE))
        OnUserSelect(nLast, FALSE);
    Invalidate(FALSE);
}

// Without WS_VSCROLL Page Up acts as Home. Otherwise the first press selects the top visible row,
// and only when the focus already is on it does the list scroll a page first; e.g. top 10, focus
// 14 selects 10, a second press scrolls a page up and selects the new top row.
void TWKListBaseC::OnPageUpKey(int nRow, int nSubItem, BOOL bShift, BOOL bCtrl, UINT nRepCnt, UINT nFlags)
{
    if (!(m_dwScrollBars & WS_VSCROLL))
    {
        OnHomeKey(nRow, nSubItem, bShift, bCtrl, nRepCnt, nFlags);
        return;
    }
    if (nRow == m_nTopIndex)
        ScrollByKey(this, SB_PAGEUP);
    if (SelectWithKeys(m_nTopIndex, 0, SelectionFlags(bShift, bCtrl), FALSE))
        OnUserSelect(m_nTopIndex, FALSE);
    Invalidate(FALSE);
}

// Without WS_VSCROLL Page Down acts as End; otherwise it selects the last visible row, scrolling a
// page first only when the focus is already there.
void TWKListBaseC::OnPageDownKey(int nRow, int nSubItem, BOOL bShift, BOOL bCtrl, UINT nRepCnt, UINT nFlags)
{
    if (!(m_dwScrollBars & WS_VSCROLL))
    {
        OnEndKey(nRow, nSubItem, bShift, bCtrl, nRepCnt, nFlags);
        return;
    }
    if (nRow == GetLastVisibleIndex(NULL))
        ScrollByKey(this, SB_PAGEDOWN);
    // Read again after a possible scroll, since the scroll moved the last visible row.
    int nLast = GetLastVisibleIndex(NULL);
    if (SelectWithKeys(nLast, 0, SelectionFlags(bShift, bCtrl), FALSE))
        OnUserSelect(nLast, FALSE);
    Invalidate(FALSE);
}

// F2 edits the focused row in the current column, and only with LVS_EDITLABELS.
void TWKListBaseC::OnEditKey(int nRow, int, BOOL, BOOL, UINT, UINT)
{
    if (m_dwListStyle & LVS_EDITLABELS)
        EditLabel(nRow, m_nCurColumn);
}

// Enter sends NM_RETURN to the owner; the four handlers below are empty hooks.
void TWKListBaseC::OnReturnKey(int, int, BOOL, BOOL, UINT, UINT) { NotifyParent(NM_RETURN); }
void TWKListBaseC::OnLeftKey(int, int, BOOL, BOOL, UINT, UINT) {}
void TWKListBaseC::OnBackKey(int, int, BOOL, BOOL, UINT, UINT) {}
void TWKListBaseC::OnRightKey(int, int, BOOL, BOOL, UINT, UINT) {}
void TWKListBaseC::OnMultiplyKey(int, int, BOOL, BOOL, UINT, UINT) {}

// ---- Type-ahead

// Whether a label begins with the typed text: whole characters of the
// code page compared without regard to case.
BOOL TWKListBaseC::TypeAheadMatches(const CString& strLabel) const
{
    // Compares the first nTyped bytes of both texts; a label shorter than the typed text fails at
    // once. E.g. typed "ab" matches "ABC".
    int nTyped = m_strTypeAhead.GetLength();
    if (strLabel.GetLength() < nTyped)
        return FALSE;
    return ::CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, strLabel, nTyped, m_strTypeAhead, nTyped) ==
           CSTR_EQUAL;
}

// Collects typed characters into a prefix and selects the first row whose column 0 text starts
// with it, searching from the focused row and wrapping. The type-ahead timer ends the prefix after
// a pause; a miss beeps and drops keys until then.
void TWKListBaseC::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // Escape, Enter and Space, and any key in an empty list, go only to default handling; Space
    // selection is done in OnKeyDown.
    if (nChar == 27 || nChar == 13 || nChar == 32 || GetItemCount() == 0)
    {
        CWnd::OnChar(nChar, nRepCnt, nFlags);
        return;
    }
    // After a miss, keys only keep the search from ending, so the user must pause before a new
    // prefix can start.
    if (m_nTypeAheadFlags & TYPEAHEAD_FAILED)
    {
        m_nTypeAheadFlags |= TYPEAHEAD_KEYCAME;
        return;
    }
    // The first key of a search clears leftovers and starts the periodic timer that OnTimer uses
    // to end it.
    if (!(m_nTypeAheadFlags & TYPEAHEAD_SEARCHING))
    {
        m_nTypeAheadFlags |= TYPEAHEAD_SEARCHING;
        m_strTypeAhead.Empty();
        m_typeAheadLead.RemoveAll();
        m_nTimer3 = SetTimer(TIMER_TYPEAHEAD, m_nTypeAheadTimeout);
    }
    m_nTypeAheadFlags |= TYPEAHEAD_KEYCAME;
    // Characters come as single bytes of the code page; a lead byte waits in m_typeAheadLead until
    // its trail byte arrives.
    BYTE b = (BYTE)nChar;
    if (m_typeAheadLead.GetSize() == 0 && ::IsDBCSLeadByte(b))
    {
        // Wait for the trail byte before the character counts.
        m_typeAheadLead.Add(b);
        return;
    }
    if (m_typeAheadLead.GetSize() > 0)
    {
        // Lead and trail bytes join the prefix as one character.
        char sz[3] = { (char)m_typeAheadLead[0], (char)b, 0 };
        m_typeAheadLead.RemoveAll();
        m_strTypeAhead += sz;
    }
    else
        m_strTypeAhead += (char)b;
    int nCount = GetItemCount();
    // With no focus the search starts at row 0.
    int nStart = m_nFocusRow < 0 ? 0 : m_nFocusRow;
    // One character typed: the search starts at the next row. Counted in
    // characters, so a double-byte first letter counts as one.
    int nChars = 0;
    for (LPCSTR p = m_strTypeAhead; *p; p = ::CharNextA(p))
        ++nChars;
    // A one-character prefix starts below the focused row, so a new search moves on even when the
    // focused row already matches; a longer prefix tries the focused row first so it stays while
    // it matches. E.g. rows Apple, Avocado, focus on Apple: A goes to Avocado, then p makes Ap,
    // which fails on Avocado and wraps to Apple.
    if (nChars < 2)
    {
        // Past the last row GetNextItem gives -1 and the search starts over at row 0.
        nStart = GetNextItem(nStart, LVNI_BELOW);
        if (nStart < 0)
            nStart = 0;
    }
    int nFound = -1;
    // Each row is tried at most once, the modulo wrapping past the end.
    for (int i = 0; i < nCount; ++i)
    {
        int nRow = (nStart + i) % nCount;
        if (TypeAheadMatches(GetItemString(nRow, 0)))
        {
            nFound = nRow;
            break;
        }
    }
    if (nFound >= 0)
    {
        // No modifier flags: type-ahead replaces the selection with the found row.
        if (SelectWithKeys(nFound, 0, 0, FALSE))
        {
            OnUserSelect(nFound, FALSE);
            EnsureVisible(nFound);
        }
    }
    else
    {
        ::MessageBeep((UINT)-1);
        // The prefix is kept; later keys are dropped until the timer clears everything.
        m_nTypeAheadFlags |= TYPEAHEAD_FAILED;
    }
}

// ---- Mouse

// The system makes a double-click of two presses on one window: the first press can come to
// the tip and the second to the list (the tip gone, or under the list, in between), or the other
// way round. Such a pair within the double-click's time and distance is a double-click here.
UINT TWKListBaseC::TakeDoubleClickAcrossTip(UINT message, LPARAM lParam)
{
    // Only left presses take part; other messages pass unchanged and leave the stored press as it
    // was.
    if (message != WM_LBUTTONDOWN && message != WM_LBUTTONDBLCLK)
        return message;
    // The window that got the press: the tip while it hands the message on, otherwise the list.
    HWND hFrom = (m_pTip && m_pTip->IsHandingOn()) ? m_pTip->m_hWnd : m_hWnd;
    // Client coordinates are signed 16-bit values, turned into screen coordinates so that presses
    // on two windows compare.
    CPoint pt((short)LOWORD(lParam), (short)HIWORD(lParam));
    ::ClientToScreen(m_hWnd, &pt);
    // Unsigned subtraction of message times stays right across the tick count wrapping.
    DWORD dwTime = (DWORD)::GetMessageTime();
    // A press becomes a double-click when the previous press came from the other window, was not
    // itself a double-click, and lies within the double-click time and half the double-click
    // rectangle each way; e.g. an SM_CXDOUBLECLK of 4 allows 2 pixels either side.
    if (message == WM_LBUTTONDOWN && m_hLastPressFrom && m_hLastPressFrom != hFrom && !m_bLastPressDouble &&
        dwTime - m_dwLastPressTime <= ::GetDoubleClickTime() &&
        abs(pt.x - m_ptLastPress.x) <= ::GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
        abs(pt.y - m_ptLastPress.y) <= ::GetSystemMetrics(SM_CYDOUBLECLK) / 2)
        message = WM_LBUTTONDBLCLK;
    m_hLastPressFrom = hFrom;
    m_dwLastPressTime = dwTime;
    m_ptLastPress = pt;
    // Remembering that this press was a double-click keeps a third quick press from counting as
    // another one.
    m_bLastPressDouble = message == WM_LBUTTONDBLCLK;
    return message;
}

// Every message passes the tip double-click check and the tip's mapping before MFC dispatches it.
LRESULT TWKListBaseC::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    message = TakeDoubleClickAcrossTip(message, lParam);
    // What comes in under the tip, handed on by it or under the capture, is the row's: the tip
    // reaches past the row's cell and past the list.
    if (message >= WM_MOUSEFIRST && message <= WM_MBUTTONDBLCLK && m_pTip && m_pTip->MapToRow(m_hWnd, lParam))
    {
        // Default() hands on the message as it came in: the row's point goes with it (the
        // context menu comes at the point of the button's release).
        const MSG* pMsg = GetCurrentMessage();
        // Writes this lParam into the current MSG only when it is this very message for this
        // window; Default() resends the current message, so it then sees the same point as the
        // handler.
        if (pMsg && pMsg->hwnd == m_hWnd && pMsg->message == message)
            const_cast<MSG*>(pMsg)->lParam = lParam;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

// Takes the focus, then tracks a column divider, presses a header button, or classifies the press
// for selection and drag arming; the press point is kept for the drag thresholds in OnMouseMove.
void TWKListBaseC::OnLButtonDown(UINT nFlags, CPoint point)
{
    // The focus is set only when the list lacks it, so no redundant WM_SETFOCUS reaches
    // OnSetFocus.
    if (::GetFocus() != m_hWnd)
        SetFocus();
    UINT nHit = 0;
    int nColumn = -1;
    int nRow = HitTest(point.x, point.y, &nHit, &nColumn);
    BOOL bArmed = FALSE, bSelect = FALSE;
    // The clicked column becomes current even for a miss (-1); F2 and the delayed edit use it.
    m_nCurColumn = nColumn;
    // A 0x800 hit short of the last column has its divider tracked and the column resized by the
    // returned amount; the last column's divider does nothing, and no 0x800 press selects.
    if ((nHit & 0x800) && nColumn < GetColumnCount() - 1)
    {
        ResizeColumnBy(nColumn, TrackColumnDivider(point.x, point.y, nColumn));
    }
    else if (!(nHit & 0x800))
        ClassifyClick(point, nRow, nHit, &bArmed, &bSelect);
    m_bArmed = bArmed;
    // A header press with header buttons allowed captures the mouse and draws the button down;
    // OnMouseMove or OnLButtonUp lets it go.
    if ((nHit & 0x1000) && !(m_dwListStyle & LVS_NOSORTHEADER) && nColumn < GetColumnCount())
    {
        m_nPressedColumn = nColumn;
        DrawHeaderItem(nColumn, TRUE);
        SetCapture();
    }
    // The owner hears of the user's choice only after SelectWithKeys ran, whether or not it was
    // vetoed.
    if (bSelect)
    {
        SelectWithKeys(nRow, nHit, nFlags, TRUE);
        OnUserSelect(nRow, TRUE);
    }
    // Reference point for the drag thresholds: more than 3 pixels for rows, more than 1 for header
    // columns.
    m_ptMouseDown = point;
    if (m_pTip->IsShowing())
        m_pTip->Refresh();
    // Drag flags start cleared on every press; OnMouseMove sets them once a drag begins.
    m_bItemDrag = FALSE;
    m_bHeaderDrag = FALSE;
    Default();
}

void TWKListBaseC::OnMouseMove(UINT nFlags, CPoint point)
{
    // During an item drag, moves are left to the drag's owner and nothing here runs, Default()
    // included.
    if (m_bItemDrag && !m_bHeaderDrag)
        return;
    UINT nHit = 0;
    int nColumn = -1;
    int nRow = HitTest(point.x, point.y, &nHit, &nColumn);
    // Kept so that a move over a divider never starts an item drag.
    m_bOverDivider = (nHit & 0x800) != 0;
    // A header press whose pointer left the header (no 0x1000 bit) is cancelled without a column
    // click: capture released, button drawn up, drag disarmed.
    if (m_nPressedColumn >= 0 && !(m_dwListStyle & LVS_NOSORTHEADER) && !m_bHeaderDrag && !(nHit & 0x1000))
    {
        if (::GetCapture() == m_hWnd)
            ::ReleaseCapture();
        DrawHeaderItem(m_nPressedColumn, FALSE);
        m_bArmed = FALSE;
        m_nPressedColumn = -1;
    }
    BOOL bStartedDrag = FALSE;
    // An item drag needs a focused row, an armed press, a held button and more than 3 pixels of
    // movement on either axis, away from header and dividers.
    if (m_nFocusRow >= 0 && m_bArmed && !(nHit & 0x1000) && !m_bOverDivider && (nFlags & (MK_LBUTTON | MK_RBUTTON)) &&
        (abs(point.x - m_ptMouseDown.x) > 3 || abs(point.y - m_ptMouseDown.y) > 3))
    {
        m_bItemDrag = TRUE;
        m_bArmed = FALSE;
        bStartedDrag = TRUE;
    }
    // A header drag needs a pressed column past the first, since column 0 never moves, and more
    // than 1 pixel of movement with the left button; the drag image is built once, held at the
    // cursor's offset into the column and at y 0 so it slides along the header only.
    if (m_nPressedColumn > 0 && m_bArmed && (nFlags & MK_LBUTTON) &&
        (abs(point.x - m_ptMouseDown.x) > 1 || abs(point.y - m_ptMouseDown.y) > 1))
    {
        m_bArmed = FALSE;
        m_bHeaderDrag = TRUE;
        if (m_pHeaderDragImage == NULL)
        {
            m_pHeaderDragImage = CreateHeaderDragImage(m_nPressedColumn);
            if (m_pHeaderDragImage)
            {
                m_pHeaderDragImage->BeginDrag(0, CPoint(point.x - GetColumnLeft(m_nPressedColumn), 0));
                CImageList::DragEnter(this, CPoint(point.x, 0));
            }
        }
    }
    // The drop zone is the header plus 30 pixels below it, across the inside width; outside it the
    // image hides and the target is cleared, so a release there moves nothing.
    if (m_bHeaderDrag && (nFlags & MK_LBUTTON))
    {
        CRect rcList;
        GetInsideRect(&rcList);
        CRect rcZone(0, 0, rcList.right, m_nHeaderHeight + 30);
        if (rcZone.PtInRect(point))
        {
            if (m_pHeaderDragImage)
                CImageList::DragShowNolock(TRUE);
            CImageList::DragMove(CPoint(point.x, 0));
            UpdateHeaderDropMarker(point.x, point.y, nColumn);
        }
        else
        {
            CImageList::DragShowNolock(FALSE);
            int nOld = m_nHeaderDropTarget;
            m_nHeaderDropTarget = -1;
            // The old target's button is redrawn to wipe its marker.
            if (nOld > 0)
                DrawHeaderItem(nOld, nOld == m_nPressedColumn);
        }
    }
    // Label tips need both TWKLVS_EX_LABELTIPS and LVS_NOLABELWRAP; they hide during drags and
    // over the row being edited.
    if ((m_dwListStyleEx & TWKLVS_EX_LABELTIPS) && (m_dwListStyle & LVS_NOLABELWRAP))
    {
        if (!m_bItemDrag && !m_bHeaderDrag && nRow != m_nEditRow)
            m_pTip->Show(nHit, nRow, nColumn, point.x, point.y);
        else
            m_pTip->Hide();
    }
    // The drag start goes out after the tip handling and uses the press point, not the current
    // one; a right button gives the right-drag notification.
    if (bStartedDrag)
    {
        if (nFlags & MK_LBUTTON)
            NotifyBeginDrag(m_nFocusRow, m_ptMouseDown.x, m_ptMouseDown.y);
        else
            NotifyBeginRDrag(m_nFocusRow, m_ptMouseDown.x, m_ptMouseDown.y);
    }
    Default();
}

// Picks the insertion point between header columns from x and draws a 1-pixel blue line there,
// erasing the previous marker when the target changes; the target is the index the column would go
// before.
void TWKListBaseC::UpdateHeaderDropMarker(int x, int, int nColumn)
{
    int nCount = GetColumnCount();
    // -1, past the last column, counts as the last column, and column 0 as column 1, since
    // MoveColumn accepts no target 0.
    if (nColumn == -1)
        nColumn = nCount - 1;
    if (nColumn == 0)
        nColumn = 1;
    if (nColumn >= nCount)
        return;
    int left = GetColumnLeft(nColumn), right = GetColumnRight(nColumn);
    int nTarget, xLine;
    // The right half of a column targets the next index at its right edge; the left half targets
    // the column itself at its left edge, but only when x is past half the first column's width,
    // otherwise nothing changes. E.g. column 2 spanning 100..180: x 150 gives target 3 at 180, x
    // 120 target 2 at 100.
    if (x >= (left + right) / 2)
    {
        nTarget = nColumn + 1;
        xLine = right;
    }
    else if (x >= GetColumnWidth(0) / 2)
    {
        nTarget = nColumn;
        xLine = left;
    }
    else
        return;
    if (nTarget != m_nHeaderDropTarget)
    {
        // Erase the old marker with the drag image hidden meanwhile.
        CImageList::DragShowNolock(FALSE);
        int nOld = m_nHeaderDropTarget;
        // Wipes the old line: the old target's button, or the empty header area past the last
        // column when the target was past the end, then the button to its left, whose right edge
        // may carry the line.
        if (nOld > 0 && nOld < nCount)
            DrawHeaderItem(nOld, nOld == m_nPressedColumn);
        else if (nOld >= nCount)
        {
            CRect rcList;
            GetInsideRect(&rcList);
            CClientDC dc(this);
            int nLeft = GetColumnRight(nCount - 1);
            CRect rc(nLeft, 0, rcList.right + 2, m_nHeaderHeight);
            dc.FillSolidRect(&rc, ::GetSysColor(COLOR_BTNFACE));
            dc.DrawFrameControl(&rc, DFC_BUTTON, DFCS_BUTTONPUSH);
        }
        if (nOld > 1 && nOld - 1 < nCount)
            DrawHeaderItem(nOld - 1, nOld - 1 == m_nPressedColumn);
        m_nHeaderDropTarget = nTarget;
        CImageList::DragShowNolock(TRUE);
    }
    // The line is redrawn on each call between hiding and showing the drag image, as with the
    // erase above.
    CImageList::DragShowNolock(FALSE);
    CClientDC dc(this);
    dc.FillSolidRect(xLine, 0, 1, m_nHeaderHeight, RGB(0, 0, 0xFF));
    CImageList::DragShowNolock(TRUE);
}

// A release ends, in this order of precedence, an item drag, a header drag with the column move,
// or a header press with a column click. Then, on a row, it narrows a multiple selection, arms or
// restarts the delayed label edit, and finally sends NM_CLICK.
void TWKListBaseC::OnLButtonUp(UINT nFlags, CPoint point)
{
    m_bArmed = FALSE;
    if (m_bItemDrag)
    {
        // The release of an item drag belongs to the drag's owner; no click goes out.
        m_bItemDrag = FALSE;
        return;
    }
    if (m_bHeaderDrag)
    {
        // Tears down the drag image before moving, then releases capture and repaints the list.
        m_bHeaderDrag = FALSE;
        CImageList::DragLeave(this);
        CImageList::EndDrag();
        delete m_pHeaderDragImage;
        m_pHeaderDragImage = NULL;
        int nTarget = m_nHeaderDropTarget;
        m_nHeaderDropTarget = -1;
        if (::GetCapture() == m_hWnd)
            ::ReleaseCapture();
        int nPressed = m_nPressedColumn;
        m_nPressedColumn = -1;
        Invalidate(FALSE);
        // A target equal to the column or the next one leaves it in place; e.g. column 2 dropped
        // at 4 lands after column 3, at 2 or 3 nothing moves.
        if (nPressed > 0 && nTarget > 0 && nTarget != nPressed && nTarget != nPressed + 1)
            MoveColumn(nPressed, nTarget, TRUE);
        return;
    }
    // A header press ends with a column click for the owner and still falls through to the row
    // handling below.
    if (m_nPressedColumn >= 0 && !(m_dwListStyle & LVS_NOSORTHEADER))
    {
        if (::GetCapture() == m_hWnd)
            ::ReleaseCapture();
        int nColumn = m_nPressedColumn;
        m_nPressedColumn = -1;
        DrawHeaderItem(nColumn, FALSE);
        NotifyColumnClick(nColumn);
    }
    UINT nHit = 0;
    int nColumn = -1;
    int nRow = HitTest(point.x, point.y, &nHit, &nColumn);
    // Only a release on a row touches selection and edit arming; elsewhere any armed edit is
    // dropped.
    if (nRow >= 0 && (nHit & 0x2000))
    {
        // A plain click inside a multiple selection, left alone at the press, now selects just
        // this row.
        if (IsSelected(nRow) && m_selection.GetSize() > 1 && !(nFlags & (MK_SHIFT | MK_CONTROL)))
        {
            DeselectAllExcept(-1);
            SelectWithKeys(nRow, nHit, nFlags, TRUE);
        }
        BOOL bFullRow = (m_dwListStyleEx & TWKLVS_EX_FULLROWSELECT) != 0;
        BOOL bOnCell = (nHit & (LVHT_ONITEMICON | LVHT_ONITEMLABEL)) || bFullRow;
        // The same right-of-icon rule as ClassifyClick decides whether the release is on the row's
        // cell.
        if (!bOnCell && (nHit & 0x4000))
        {
            CRect rcIcon;
            bOnCell = GetItemRect(nRow, &rcIcon, LVIR_ICON) && point.x >= rcIcon.right;
        }
        // The release on the row armed by the previous click starts the edit timer; a double-click
        // cancels it before EDIT_DELAY runs out.
        if (bOnCell && m_nPendingEditRow == nRow)
        {
            CancelEditTimer();
            m_nTimer1 = SetTimer(1, EDIT_DELAY);
        }
        // A release on a selected row's label, or with full-row select on a column past the first
        // while the current column is too, arms the row for the next click; any other release
        // disarms. So the first click selects and arms, the second starts the timer.
        if ((m_dwListStyle & LVS_EDITLABELS) && IsSelected(nRow) &&
            ((nHit & LVHT_ONITEMLABEL) || (bFullRow && m_nCurColumn >= 1 && nColumn >= 1)))
            m_nPendingEditRow = nRow;
        else
            m_nPendingEditRow = -1;
    }
    else
        m_nPendingEditRow = -1;
    // NM_CLICK goes after default processing, also for releases off the rows.
    Default();
    NotifyParent(NM_CLICK);
}

// A double-click drops any armed edit and its timer, fits a divider's column to its texts, and
// sends NM_DBLCLK after default processing.
void TWKListBaseC::OnLButtonDblClk(UINT, CPoint point)
{
    m_nPendingEditRow = -1;
    CancelEditTimer();
    // A double click on a divider fits the column to its texts, as a header does.
    UINT nHit = 0;
    int nColumn = -1;
    HitTest(point.x, point.y, &nHit, &nColumn);
    if ((nHit & 0x800) && nColumn < GetColumnCount() - 1)
    {
        // A fit width of 0 or less leaves the column as it is; the last column's divider is
        // skipped as in OnLButtonDown.
        int cx = GetColumnFitWidth(nColumn);
        if (cx > 0)
            ResizeColumnBy(nColumn, cx - GetColumnWidth(nColumn));
    }
    Default();
    NotifyParent(NM_DBLCLK);
}

void TWKListBaseC::OnRButtonDown(UINT nFlags, CPoint point)
{
    // With the tip showing, the list sends itself WM_MOUSEACTIVATE as for a right press in its
    // client area, with the main window as the top-level window.
    if (m_pTip->IsShowing())
        SendMessage(WM_MOUSEACTIVATE, (WPARAM)AfxGetMainWnd()->GetSafeHwnd(), MAKELPARAM(HTCLIENT, WM_RBUTTONDOWN));
    if (::GetFocus() != m_hWnd)
        SetFocus();
    UINT nHit = 0;
    int nColumn = -1;
    int nRow = HitTest(point.x, point.y, &nHit, &nColumn);
    BOOL bArmed = FALSE, bSelect = FALSE;
    // A right press selects like a left one but never tracks dividers or presses header buttons;
    // MK_RBUTTON in nFlags makes a press on a selected row keep the selection.
    if (!(nHit & 0x800))
    {
        ClassifyClick(point, nRow, nHit, &bArmed, &bSelect);
        if (bSelect)
        {
            SelectWithKeys(nRow, nHit, nFlags, TRUE);
            OnUserSelect(nRow, TRUE);
        }
    }
    m_bArmed = bArmed;
    m_ptMouseDown = point;
    if (m_pTip->IsShowing())
        m_pTip->Refresh();
    // Only the item drag flag is reset here; the header drag state is left as it was.
    m_bItemDrag = FALSE;
    Default();
}

// A right drag's release ends it silently; otherwise the tip is refreshed and NM_RCLICK goes to
// the owner after default processing.
void TWKListBaseC::OnRButtonUp(UINT, CPoint)
{
    m_bArmed = FALSE;
    if (m_bItemDrag)
    {
        m_bItemDrag = FALSE;
        return;
    }
    if (m_pTip->IsShowing())
        m_pTip->Refresh();
    Default();
    NotifyParent(NM_RCLICK);
}

// Over a 0x800 hit in the client area the column-sizing cursor is set; elsewhere, or when that
// cursor failed to load, default processing sets the cursor.
BOOL TWKListBaseC::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (nHitTest == HTCLIENT && m_hColumnCursor)
    {
        CPoint pt;
        ::GetCursorPos(&pt);
        ScreenToClient(&pt);
        UINT nHit = 0;
        HitTest(pt.x, pt.y, &nHit, NULL);
        if (nHit & 0x800)
        {
            ::SetCursor(m_hColumnCursor);
            return FALSE;
        }
    }
    return CWnd::OnSetCursor(pWnd, nHitTest, message);
}

// ---- Focus, enabling

void TWKListBaseC::OnSetFocus(CWnd* pOldWnd)
{
    CWnd::OnSetFocus(pOldWnd);
    // With single selection only the focused row is repainted; otherwise the whole list is.
    if ((m_dwListStyle & LVS_SINGLESEL) && m_nFocusRow >= 0)
        InvalidateItem(m_nFocusRow, TRUE, FALSE, FALSE, FALSE);
    else
        Invalidate(FALSE);
    NotifyParent(NM_SETFOCUS);
}

void TWKListBaseC::OnKillFocus(CWnd* pNewWnd)
{
    CWnd::OnKillFocus(pNewWnd);
    // Focus moving into the list's own label edit keeps the edit and the tip as they are and sends
    // no NM_KILLFOCUS.
    if (pNewWnd && m_pEdit->GetSafeHwnd() && pNewWnd->GetSafeHwnd() == m_pEdit->GetSafeHwnd())
        return;
    // The tip holds the mouse capture: kept after the focus went (a double-click that opened a
    // document), the next click anywhere would come here and take the focus back; and it would
    // stay over the window that took the focus while the pointer rests.
    m_pTip->HideUntilMoved();
    // Any other focus loss ends a label edit before repainting.
    EndLabelEdit(TRUE);
    if ((m_dwListStyle & LVS_SINGLESEL) && m_nFocusRow >= 0)
        InvalidateItem(m_nFocusRow, TRUE, FALSE, FALSE, FALSE);
    else
        Invalidate(FALSE);
    NotifyParent(NM_KILLFOCUS);
}

// Disabling hides the tip; either way the list repaints, since GetBkColor gives another colour for
// a disabled window.
void TWKListBaseC::OnEnable(BOOL bEnable)
{
    if (!bEnable)
        m_pTip->Hide();
    Invalidate(FALSE);
}

// Hides the tip before default cancel-mode processing runs.
void TWKListBaseC::OnCancelMode()
{
    m_pTip->Hide();
    CWnd::OnCancelMode();
}
