/*
 * Fills and runs the drop-down history of undo or redo actions. BuildUndoRedoNames reads the edit
 * store's log outward from its current position, newest first, and gives one name per command.
 * Init puts those names into the dialog's list box and selects the first. Pressing or dragging in
 * the list selects items 0..n and shows the count. Releasing on an item sends the parent
 * WM_MAIN_UNDOREDO with the kind and that count; every close ends in DestroyWindow, after which
 * the object deletes itself.
 */
#include "ide/sources/IDEUndoRedoDlg.h"
#include "editor/store/TWKEdit.h"
#include "ide/app/MainFrm.h"
#include "afx/tooltips.h"

namespace {

// The action a record starts: the command's where its kind does not tell (a replacement's
// deletion and insertion, a selection deleted without the clipboard), else by its kind; no name for kinds outside the table.
LPCSTR ActionName(const TWKEditUndoRecord& rec)
{
    // A replace command's records read as Replace unless they are Replace All's own; a delete
    // command's read as Delete whatever their kind.
    if (rec.nAction == UNDO_ACTION_REPLACE && rec.nType != UNDO_TEXT_REPLACED)
        return "Replace";
    if (rec.nAction == UNDO_ACTION_DELETE)
        return "Delete";
    switch (rec.nType) {
    case UNDO_CHAR_INSERTED: return "Insert";
    case UNDO_CHAR_DELETED: return "Delete";
    case UNDO_TEXT_DELETED: return "Cut";
    case UNDO_TEXT_INSERTED: return "Paste";
    case UNDO_LINE_SPLIT: return "New Line";
    case UNDO_LINES_JOINED: return "Join Line";
    case UNDO_CHAR_OVERWRITTEN: return "Overwrite";
    case UNDO_COLUMN_DELETED: return "Column Cut";
    case UNDO_COLUMN_INSERTED: return "Column Paste";
    case UNDO_FILE_INSERTED: return "Paste";
    case UNDO_TEXT_REPLACED: return "Replace All";
    case UNDO_TEXT_RELOADED: return "Reload";
    default: return nullptr;
    }
}

} // namespace

void BuildUndoRedoNames(const TWKEdit* pEdit, BOOL bUndo, CStringList& list)
{
    if (!pEdit)
        return;
    const int nPos = pEdit->GetUndoPos();
    const int nCount = pEdit->GetUndoCount();
    const int nStep = bUndo ? -1 : 1;
    // With the position at 3 in a log of 5, undo walks records 2, 1, 0 and redo walks records 3,
    // 4.
    int i = bUndo ? nPos - 1 : nPos;
    auto inLog = [&](int n) { return bUndo ? n >= 0 : n < nCount; };
    while (inLog(i)) {
        const TWKEditUndoRecord* pRec = pEdit->GetUndoRecord(i);
        if (!pRec)
            break;
        // A record whose kind has no name still starts a command, so its chained records are
        // passed over all the same.
        if (LPCSTR pszName = ActionName(*pRec))
            list.AddTail(pszName);
        // The records the same command takes pass without a name.
        for (const TWKEditUndoRecord* pNext; inLog(i + nStep) && (pNext = pEdit->GetUndoRecord(i + nStep))
                                             && (bUndo ? TWKEdit::IsUndoChained(*pNext, *pRec)
                                                       : TWKEdit::IsUndoChained(*pRec, *pNext));
             pRec = pNext)
            i += nStep;
        i += nStep;
    }
}

// ---------------------------------------------------------------------------
// C_IDEUndoRedoListBox

BEGIN_MESSAGE_MAP(C_IDEUndoRedoListBox, CListBox)
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_KILLFOCUS()
    ON_CONTROL_REFLECT(LBN_SELCHANGE, OnSelChange)
END_MESSAGE_MAP()

C_IDEUndoRedoDlg* C_IDEUndoRedoListBox::Dialog() const
{
    return static_cast<C_IDEUndoRedoDlg*>(GetParent());
}

int C_IDEUndoRedoListBox::ItemAt(CPoint point) const
{
    CRect rcClient;
    GetClientRect(&rcClient);
    // ItemFromPoint gives the nearest item even for points beyond the items, so this test,
    // bOutside and the count check turn those into -1.
    if (!rcClient.PtInRect(point))
        return -1;
    BOOL bOutside = TRUE;
    UINT nItem = ItemFromPoint(point, bOutside);
    return bOutside || (int)nItem >= GetCount() ? -1 : (int)nItem;
}

void C_IDEUndoRedoListBox::SelectUpTo(int nItem)
{
    // Only items whose state differs are set; nItem 2 selects items 0 to 2 and shows "Undo 3
    // Actions", and nItem 0 shows "Undo 1 Action".
    const int nCount = GetCount();
    for (int i = 0; i < nCount; i++)
        if ((GetSel(i) > 0) != (i <= nItem))
            SetSel(i, i <= nItem);
    CString strStatus;
    strStatus.Format("%s %d Action%s", (LPCSTR)Dialog()->m_strKind, nItem + 1, nItem > 0 ? "s" : "");
    Dialog()->SetStatusText(strStatus);
}

void C_IDEUndoRedoListBox::OnLButtonDown(UINT, CPoint point)
{
    // Capture keeps move and release messages coming while the pointer is outside the list, so a
    // release off the items can cancel.
    SetCapture();
    int nItem = ItemAt(point);
    if (nItem >= 0)
        SelectUpTo(nItem);
}

void C_IDEUndoRedoListBox::OnMouseMove(UINT nFlags, CPoint point)
{
    if (!(nFlags & MK_LBUTTON))
        return;
    // Off the items the last selection stays drawn, but Cancel tells that a release there does
    // nothing.
    int nItem = ItemAt(point);
    if (nItem >= 0)
        SelectUpTo(nItem);
    else
        Dialog()->SetStatusText("Cancel");
}

void C_IDEUndoRedoListBox::OnLButtonUp(UINT, CPoint point)
{
    if (GetCapture() == this)
        ReleaseCapture();
    C_IDEUndoRedoDlg* pDlg = Dialog();
    int nItem = ItemAt(point);
    // Sent, not posted, so the parent undoes or redoes the nItem + 1 actions before the list goes;
    // a release off the items sends nothing.
    if (nItem >= 0 && pDlg->GetParent())
        pDlg->GetParent()->SendMessage(WM_MAIN_UNDOREDO, (WPARAM)pDlg->m_nKind, (LPARAM)(nItem + 1));
    // Posted: the list box is the dialog's member and goes with it.
    pDlg->PostMessage(WM_COMMAND, IDOK);
}

void C_IDEUndoRedoListBox::OnSelChange()
{
    // Keyboard moves change the caret item, and the selection follows it, so it stays a run from
    // the newest item.
    SelectUpTo(GetCaretIndex());
}

void C_IDEUndoRedoListBox::OnKillFocus(CWnd* pNewWnd)
{
    CListBox::OnKillFocus(pNewWnd);
    // Losing focus closes the list without undoing anything.
    Dialog()->PostMessage(WM_COMMAND, IDOK);
}

// ---------------------------------------------------------------------------
// C_IDEUndoRedoDlg

BEGIN_MESSAGE_MAP(C_IDEUndoRedoDlg, CDialog)
    ON_WM_LBUTTONDOWN()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

C_IDEUndoRedoDlg::C_IDEUndoRedoDlg(CWnd* pParent)
{
    // Create runs DoDataExchange, which attaches m_wndList, so Init needs a dialog that this
    // constructor has made.
    Create(IDD, pParent);
}

void C_IDEUndoRedoDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_UNDO_REDO_LIST, m_wndList);
    DDX_Text(pDX, IDC_UNDO_REDO_STATUS, m_strStatus);
}

void C_IDEUndoRedoDlg::Init(int nKind, BOOL bUndo, const CStringList& names)
{
    m_nKind = nKind;
    m_bUndo = bUndo;
    for (POSITION pos = names.GetHeadPosition(); pos;)
        m_wndList.AddString(names.GetNext(pos));
    // The newest action starts selected, matching the one-action status set below.
    m_wndList.SetSel(0, TRUE);
    m_strKind = bUndo ? "Undo" : "Redo";
    m_strStatus = bUndo ? "Undo 1 action" : "Redo 1 action";
    UpdateData(FALSE);
}

void C_IDEUndoRedoDlg::SetStatusText(LPCSTR lpszText)
{
    m_strStatus = lpszText;
    // UpdateWindow paints the new status at once rather than at the next paint.
    SetDlgItemText(IDC_UNDO_REDO_STATUS, lpszText);
    if (CWnd* pStatus = GetDlgItem(IDC_UNDO_REDO_STATUS))
        pStatus->UpdateWindow();
}

void C_IDEUndoRedoDlg::OnOK()
{
    // OK and Cancel only destroy the window; the list has already sent any undo, and PostNcDestroy
    // then frees the object.
    DestroyWindow();
}

void C_IDEUndoRedoDlg::OnCancel()
{
    DestroyWindow();
}

void C_IDEUndoRedoDlg::OnLButtonDown(UINT, CPoint)
{
    // A click on the dialog beside the list closes it as Escape does.
    OnCancel();
}

void C_IDEUndoRedoDlg::OnDestroy()
{
    // The frame's pointer is cleared only while it still names this list, so a newer list it
    // points to stays.
    if (auto* pFrame = dynamic_cast<CMainFrame*>(GetParent()); pFrame && pFrame->m_pUndoRedoDlg == this)
        pFrame->m_pUndoRedoDlg = nullptr;
    if (HWND hTip = AfxGetToolTipWindow())
        ::SendMessageA(hTip, TTM_ACTIVATE, TRUE, 0);
    CDialog::OnDestroy();
}

void C_IDEUndoRedoDlg::PostNcDestroy()
{
    // The object must come from new, since the end of its window deletes it.
    delete this;
}
