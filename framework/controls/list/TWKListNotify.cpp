// The list's client interface for its edit and tip, in-place label editing
// and the notifications to the owner.
#include "framework/controls/list/TWKListCtrl.h"
#include "framework/controls/list/TWKListEdit.h"

// ---- Client interface

BOOL TWKListBaseC::IsLabelWrapEnabled() { return !(m_dwListStyle & LVS_NOLABELWRAP); }

// Reads through the shared m_pszTextBuffer, which painting also fills, and copies the text into
// the returned CString; a length of zero or less from GetItemText gives an empty string.
CString TWKListBaseC::GetItemString(int nRow, int nSubItem)
{
    if (GetItemText(nRow, nSubItem, m_pszTextBuffer, TWKLIST_TEXTBUFFER) <= 0)
        return CString();
    return CString(m_pszTextBuffer);
}

// Only takes the capture: FALSE, or a list without a window, returns NULL and leaves any capture
// as it is. Otherwise the result is the window that held the capture before, as a temporary CWnd.
CWnd* TWKListBaseC::CaptureMouse(BOOL bCapture)
{
    if (!bCapture || m_hWnd == NULL)
        return NULL;
    return CWnd::FromHandle(::SetCapture(m_hWnd));
}

// The base list keeps no client state, so every state query gets 0.
UINT TWKListBaseC::GetClientItemState(int, UINT) { return 0; }

CEdit* TWKListBaseC::GetEditControl() { return m_pEdit; }

// ---- Label editing

CEdit* TWKListBaseC::EditLabel(int nRow, int nColumn)
{
    // An edit window that is already open blocks a second edit, and the call returns NULL.
    if (m_pEdit->GetSafeHwnd())
        return NULL;
    m_pTip->Hide();
    if (m_nEditRow >= 0)
        EndLabelEdit(TRUE);
    TWKListColumn* pColumn = GetColumnPtr(nColumn);
    // A column index with no column falls back to the label, subitem 0.
    int nSubItem = pColumn ? pColumn->iSubItem : 0;
    m_nPendingEditRow = -1;
    m_nEditRow = nRow;
    CRect rcList;
    GetInsideRect(&rcList);
    CRect rc(0, 0, 0, 0);
    // The label rectangle is grown 1 pixel up and down and 4 pixels to the left. A left edge
    // pushed below 0 is moved to 0 while the width is kept: a left of 2 becomes -2, so right gains
    // 2 and left becomes 0.
    GetSubItemRect(nRow, nColumn, &rc, LVIR_LABEL);
    rc.top -= 1;
    rc.left -= 4;
    rc.bottom += 1;
    if (rc.left < 0)
    {
        rc.right -= rc.left;
        rc.left = 0;
    }
    // Leaves 10 pixels of room after the text, but never past the list's inside right edge.
    rc.right = std::min((int)rc.right + 10, (int)rcList.right);
    // Without label wrap the edit stays one line and scrolls sideways. With wrap it breaks lines
    // and grows downward, and OnLabelEditUpdate resizes it as the text grows.
    DWORD dwStyle = (m_dwListStyle & LVS_NOLABELWRAP)
                        ? (WS_CHILD | WS_BORDER | ES_MULTILINE | ES_AUTOHSCROLL | ES_WANTRETURN)
                        : (WS_CHILD | WS_BORDER | ES_MULTILINE | ES_AUTOVSCROLL);
    // On failure the edit row is cleared, so no row is drawn as being edited.
    if (!m_pEdit->Create(dwStyle, rc, this, TWKLIST_ID_EDIT))
    {
        m_nEditRow = -1;
        return NULL;
    }
    // Zero tab stops puts the edit back on its default tab spacing.
    m_pEdit->SendMessage(EM_SETTABSTOPS, 0, 0);
    CString strText;
    {
        CClientDC dc(this);
        TWKListPaintContext* pCtx = CreatePaintContext(&dc);
        // The text is copied before PreparePaintContext, because PrepareCellText writes over
        // m_pszTextBuffer.
        strText = GetItemString(nRow, nSubItem);
        m_pEdit->SetWindowText(strText);
        pCtx->m_item.state = 0;
        pCtx->m_item.iItem = nRow;
        pCtx->m_item.iSubItem = nSubItem;
        pCtx->m_pItem = GetItemPtr(nRow);
        pCtx->m_pSubItem = pCtx->m_pItem ? pCtx->m_pItem->GetSubItem(nSubItem) : NULL;
        pCtx->m_pColumn = pColumn;
        pCtx->m_nColumn = nColumn;
        PreparePaintContext(pCtx);
        if (pCtx->m_pFont)
            m_pEdit->SendMessage(WM_SETFONT, (WPARAM)pCtx->m_pFont->GetSafeHandle(), TRUE);
        delete pCtx;
    }
    m_pEdit->SetSel(0, -1);
    m_pEdit->SendMessage(EM_SCROLLCARET);
    // An owner answering 1 to LVN_BEGINLABELEDIT cancels: the edit is destroyed before it is ever
    // shown.
    if (NotifyBeginLabelEdit(nRow, nSubItem) == 1)
    {
        m_pEdit->DestroyWindow();
        m_nEditRow = -1;
        m_nPendingEditRow = -1;
    }
    else
    {
        m_pEdit->ShowWindow(SW_SHOW);
        m_pEdit->SetFocus();
        // Kept so that EndLabelEdit can put this text back if the owner rejects the edit.
        m_strSavedLabel = strText;
        // Repainting the row makes DrawItemText skip the edited cell's text under the edit.
        InvalidateItem(nRow, FALSE, TRUE, FALSE, FALSE);
    }
    // EndLabelEdit sets this guard and never clears it, so an edit that ended stays blocked until
    // the next EditLabel clears it here, on both the shown and the cancelled path.
    m_bEndEditGuard = FALSE;
    return m_pEdit;
}

void TWKListBaseC::OnLabelEditUpdate()
{
    if (m_nEditRow < 0 || m_pEdit->GetSafeHwnd() == NULL)
        return;
    // A column whose subitem is negative is treated as the label.
    int nSubItem = GetColumnSubItem(m_nCurColumn);
    if (nSubItem < 0)
        nSubItem = 0;
    CRect r1(0, 0, 0, 0), r2(0, 0, 0, 0);
    GetSubItemRect(m_nEditRow, m_nCurColumn, &r1, LVIR_LABEL);
    CString strText;
    m_pEdit->GetWindowText(strText);
    // As a caller's plain write: a cell whose text the owner supplies hands it to the
    // owner and stays supplied (SetItemText would store a fixed copy there for good).
    SetItem(m_nEditRow, nSubItem, LVIF_TEXT, strText, 0, 0, 0, 0);
    UpdateItemMetrics(m_nEditRow);
    GetSubItemRect(m_nEditRow, m_nCurColumn, &r2, LVIR_LABEL);
    // When the label's height changes, the rows below move. All rows are measured again, and this
    // row is repainted with everything down to the list's bottom.
    if (r1.Height() != r2.Height())
    {
        int nRow = m_nEditRow;
        RemeasureItems();
        InvalidateItem(nRow, FALSE, TRUE, TRUE, FALSE);
        GetSubItemRect(m_nEditRow, m_nCurColumn, &r2, LVIR_LABEL);
    }
    CRect rcList;
    GetInsideRect(&rcList);
    CRect rc(r2.left - 4, r2.top - 1, r2.right + 4, r2.bottom + 1);
    if (rc.left < 0)
    {
        rc.right -= rc.left;
        rc.left = 0;
    }
    // With more than one column the edit stops at the current column's right edge; with one column
    // it stops at the list's right edge. For example, a label right of 90 gives 94, plus 10 is
    // 104, which a column right of 100 cuts to 100.
    int nLimit = GetColumnCount() > 1 ? GetColumnRight(m_nCurColumn) : (int)rcList.right;
    rc.right = std::min((int)rc.right + 10, nLimit);
    // Only the size changes; the top-left corner set at creation stays where it was.
    m_pEdit->SetWindowPos(NULL, 0, 0, rc.Width(), rc.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TWKListBaseC::OnLabelEditKillFocus() { EndLabelEdit(TRUE); }

BOOL TWKListBaseC::EndLabelEdit(BOOL bSave)
{
    // Returns FALSE with no open edit, or while an end is already running. For example, the
    // kill-focus caused by DestroyWindow below comes back here and stops at once.
    if (m_pEdit->GetSafeHwnd() == NULL || m_bEndEditGuard)
        return FALSE;
    m_bEndEditGuard = TRUE;
    CString strText;
    // The text has to be read before DestroyWindow, while the window still holds it.
    m_pEdit->GetWindowText(strText);
    m_pEdit->DestroyWindow();
    int nSubItem = GetColumnSubItem(m_nCurColumn);
    if (nSubItem < 0)
        nSubItem = 0;
    int nRow = m_nEditRow;
    // Clearing the edit row before notifying lets the cell's text be drawn again.
    m_nEditRow = -1;
    if (NotifyEndLabelEdit(nRow, nSubItem, &strText, bSave))
    {
        // The owner may have rewritten the text, and that version is what gets stored.
        SetItem(nRow, nSubItem, LVIF_TEXT, strText, 0, 0, 0, 0);   // as while typing
        OnLabelChanged(nRow, nSubItem);
    }
    else
        SetItem(nRow, nSubItem, LVIF_TEXT, m_strSavedLabel, 0, 0, 0, 0);
    RemeasureItems();
    Invalidate(TRUE);
    return TRUE;
}

// An empty hook; derived classes react to an accepted label change here.
void TWKListBaseC::OnLabelChanged(int, int) {}

// ---- Notifications

LRESULT TWKListBaseC::NotifyParent(int nCode)
{
    // Without a target or a window nothing is sent and 0 is returned. Otherwise the owner's answer
    // is also kept in m_lLastResult.
    CWnd* pTarget = GetNotifyTarget();
    if (pTarget == NULL || m_hWnd == NULL)
        return 0;
    NMHDR hdr;
    hdr.hwndFrom = m_hWnd;
    hdr.idFrom = GetDlgCtrlID();
    hdr.code = (UINT)nCode;
    m_lLastResult = pTarget->SendMessage(WM_NOTIFY, hdr.idFrom, (LPARAM)&hdr);
    return m_lLastResult;
}

// Fills only the header at the front of the caller's larger record. The target gets a pointer to
// the caller's stack record, which stays valid only for this synchronous SendMessage.
static LRESULT SendRecord(TWKListBaseC* pList, CWnd* pTarget, NMHDR* pHdr, UINT nCode)
{
    if (pTarget == NULL || pList->m_hWnd == NULL)
        return 0;
    pHdr->hwndFrom = pList->m_hWnd;
    pHdr->idFrom = pList->GetDlgCtrlID();
    pHdr->code = nCode;
    return pTarget->SendMessage(WM_NOTIFY, pHdr->idFrom, (LPARAM)pHdr);
}

LRESULT TWKListBaseC::NotifyBeginLabelEdit(int nRow, int nSubItem)
{
    NMLVDISPINFOA info;
    // Zeroing leaves pszText NULL, so the begin notice carries the row, subitem and item parameter
    // but no text.
    memset(&info, 0, sizeof(info));
    info.item.mask = LVIF_TEXT;
    info.item.iItem = nRow;
    info.item.iSubItem = nSubItem;
    info.item.lParam = GetItemParam(GetItemPtr(nRow));
    return SendRecord(this, GetNotifyTarget(), &info.hdr, LVN_BEGINLABELEDITA);
}

BOOL TWKListBaseC::NotifyEndLabelEdit(int nRow, int nSubItem, CString* pText, BOOL bSave)
{
    NMLVDISPINFOA info;
    memset(&info, 0, sizeof(info));
    info.item.mask = LVIF_TEXT;
    info.item.iItem = nRow;
    info.item.iSubItem = nSubItem;
    info.item.lParam = GetItemParam(GetItemPtr(nRow));
    // The buffer is filled only when saving. The not-saving path returns before reading it.
    char szText[TWKLIST_TEXTBUFFER];
    if (bSave)
    {
        // A pasted text may be longer than the record's buffer: cut it there.
        TWKCopyTextCut(szText, sizeof(szText), *pText);
        info.item.pszText = szText;
        info.item.cchTextMax = sizeof(szText);
    }
    LRESULT lResult = SendRecord(this, GetNotifyTarget(), &info.hdr, LVN_ENDLABELEDITA);
    // A cancelled edit, or an owner answering 0, rejects the text.
    if (!bSave || lResult == 0)
        return FALSE;
    // The owner may have rewritten the buffer in place. Forcing the last byte to 0 keeps the copy
    // back inside the buffer.
    szText[sizeof(szText) - 1] = 0;
    *pText = szText;
    return TRUE;
}

void TWKListBaseC::NotifyDeleteItem(int nRow)
{
    NMLISTVIEW nm;
    memset(&nm, 0, sizeof(nm));
    nm.iItem = nRow;
    SendRecord(this, GetNotifyTarget(), &nm.hdr, LVN_DELETEITEM);
}

void TWKListBaseC::NotifyInsertItem(int nRow)
{
    NMLISTVIEW nm;
    memset(&nm, 0, sizeof(nm));
    nm.iItem = nRow;
    SendRecord(this, GetNotifyTarget(), &nm.hdr, LVN_INSERTITEM);
}

void TWKListBaseC::NotifyColumnClick(int nColumn)
{
    NMLISTVIEW nm;
    memset(&nm, 0, sizeof(nm));
    // A column click carries no row, -1, and puts the column index in iSubItem.
    nm.iItem = -1;
    nm.iSubItem = nColumn;
    SendRecord(this, GetNotifyTarget(), &nm.hdr, LVN_COLUMNCLICK);
}

void TWKListBaseC::NotifyKeyDown(UINT nKey)
{
    NMLVKEYDOWN nm;
    memset(&nm, 0, sizeof(nm));
    nm.wVKey = (WORD)nKey;
    SendRecord(this, GetNotifyTarget(), &nm.hdr, LVN_KEYDOWN);
}

LRESULT TWKListBaseC::NotifyGetDispInfo(LVITEMA* pItem)
{
    NMLVDISPINFOA info;
    memset(&info, 0, sizeof(info));
    // The caller's item goes out to the owner and comes back with whatever the owner filled in;
    // the owner's answer is returned.
    info.item = *pItem;
    LRESULT lResult = SendRecord(this, GetNotifyTarget(), &info.hdr, LVN_GETDISPINFOA);
    *pItem = info.item;
    return lResult;
}

// Empty hooks in the base list.
void TWKListBaseC::NotifySetDispInfo(LVITEMA*) {}
void TWKListBaseC::NotifyGetExDispInfo(TWKListExState*) {}
void TWKListBaseC::NotifyReserved(int) {}
