/*
 * Lets the user edit the tool list on copies and hands the copies back only when the dialog is
 * confirmed. DoDataExchange copies each tool from pTools into a list-box item's data, and on OK
 * moves the copies into pTools after deleting the old tools. pCurrentTool is the copy whose
 * command, arguments and folder fields are shown; SetCurrentTool writes those fields back into it
 * before another copy takes its place. The menu text is stored on each keystroke instead.
 * DeleteCopies frees whatever copies the list still owns when the dialog is cancelled or
 * destroyed.
 */
#include "framework/controls/dialogs/TWKUserToolsDlg.h"
#include "framework/frameworkres.h"
#include "files/ChosenPath.h"
#include <utility>


// The update-UI entries are run by UpdateControls, not by a command route; the range entry enables
// every control whose id lies between the command field and the folder label.
BEGIN_MESSAGE_MAP(TWKUserToolsDlg, CDialog)
    ON_BN_CLICKED(IDC_TWK_TOOLS_ADD, OnAdd)
    ON_BN_CLICKED(IDC_TWK_TOOLS_REMOVE, OnRemove)
    ON_BN_CLICKED(IDC_TWK_TOOLS_UP, OnMoveUp)
    ON_BN_CLICKED(IDC_TWK_TOOLS_DOWN, OnMoveDown)
    ON_LBN_SELCHANGE(IDC_TWK_TOOLS_LIST, OnSelChange)
    ON_EN_CHANGE(IDC_TWK_TOOLS_MENU_TEXT, OnMenuTextChange)
    ON_EN_KILLFOCUS(IDC_TWK_TOOLS_MENU_TEXT, OnMenuTextKillFocus)
    ON_WM_DESTROY()
    ON_UPDATE_COMMAND_UI(IDC_TWK_TOOLS_ADD, OnUpdateAdd)
    ON_UPDATE_COMMAND_UI(IDC_TWK_TOOLS_REMOVE, OnUpdateRemove)
    ON_UPDATE_COMMAND_UI(IDC_TWK_TOOLS_UP, OnUpdateMoveUp)
    ON_UPDATE_COMMAND_UI(IDC_TWK_TOOLS_DOWN, OnUpdateMoveDown)
    ON_UPDATE_COMMAND_UI_RANGE(IDC_TWK_TOOLS_COMMAND, IDC_TWK_TOOLS_DIR_LABEL, OnUpdateFields)
END_MESSAGE_MAP()

TWKUserToolsDlg::TWKUserToolsDlg(CWnd* pParent)
    : CDialog(IDD_TWK_USERTOOLS, pParent),
      pCommandEdit(new TWKBrowseFileEdit),
      pDirEdit(new TWKBrowseDirEdit)
{
}

TWKUserToolsDlg::~TWKUserToolsDlg()
{
    // Both edits are created in the constructor, so each dialog object owns exactly one of each.
    delete pCommandEdit;
    delete pDirEdit;
}

// Titles and filter are set and the browse edits attached before CDialog::OnInitDialog, because
// that call runs DoDataExchange, which fills the list and shows the first tool in those fields.
BOOL TWKUserToolsDlg::OnInitDialog()
{
    pCommandEdit->m_strTitle = AfxLoadText(IDS_TWK_TOOLS_PROGRAM_TITLE);
    pCommandEdit->m_strFilter = AfxLoadText(IDS_TWK_TOOLS_PROGRAM_FILTER);
    pDirEdit->m_strTitle = AfxLoadText(IDS_TWK_TOOLS_DIR_TITLE);
    pCommandEdit->Initialize(IDC_TWK_TOOLS_COMMAND, this);
    pDirEdit->Initialize(IDC_TWK_TOOLS_DIR, this);
    CDialog::OnInitDialog();
    CenterWindow();
    return TRUE;
}

void TWKUserToolsDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_TWK_TOOLS_LIST, m_list);
    if (!pDX->m_bSaveAndValidate)
    {
        // Null elements of pTools are skipped; a copy the list box refuses is deleted at once, so
        // every non-null item data is a copy owned by the dialog.
        for (INT_PTR i = 0; pTools && i < pTools->GetSize(); ++i)
        {
            auto* pTool = static_cast<TWKUserTool*>(pTools->GetAt(i));
            if (!pTool)
                continue;
            auto* pCopy = new TWKUserTool(*pTool);
            int index = m_list.AddString(pCopy->strMenuText);
            if (index < 0)
            {
                delete pCopy;
                continue;
            }
            m_list.SetItemDataPtr(index, pCopy);
        }
        if (m_list.GetCount() > 0)
        {
            m_list.SetCurSel(0);
            OnSelChange();
        }
        UpdateControls();
        return;
    }

    // Called with the current tool itself: it only flushes the three edit fields into that copy
    // before they are checked.
    SetCurrentTool(pCurrentTool);
    // A typed program or folder passes the one check of a chosen path before it is kept: the
    // refused tool is shown, its field taking the focus, and the dialog stays open.
    for (int i = 0; i < m_list.GetCount(); ++i)
    {
        auto* pTool = static_cast<TWKUserTool*>(m_list.GetItemDataPtr(i));
        if (!pTool)
            continue;
        const std::pair<int, const CString*> fields[] = {{IDC_TWK_TOOLS_COMMAND, &pTool->strCommand},
                                                         {IDC_TWK_TOOLS_DIR, &pTool->strInitialDir}};
        for (const auto& field : fields)
        {
            // Fail throws, so the first refused path ends the exchange; pTools is left as it was
            // and the copies stay in the list for the user to correct.
            if (field.second->IsEmpty() || vt::ChosenPathProblem(*field.second).empty())
                continue;
            m_list.SetCurSel(i);
            OnSelChange();
            vt::CheckChosenPath(m_hWnd, *field.second);
            pDX->PrepareEditCtrl(field.first);
            pDX->Fail();
        }
    }
    if (!pTools)
        return;
    // The old tools are freed first; each item data is then cleared so that DeleteCopies in
    // OnDestroy cannot free a copy pTools now owns.
    DeleteUserTools(pTools);
    // The array owns the copies from now on.
    for (int i = 0; i < m_list.GetCount(); ++i)
    {
        auto* pCopy = static_cast<TWKUserTool*>(m_list.GetItemDataPtr(i));
        m_list.SetItemDataPtr(i, nullptr);
        if (pCopy)
            pTools->Add(pCopy);
    }
    pCurrentTool = nullptr;
}

// Passing the current tool again stores the fields without switching; passing null stores them and
// leaves no tool current.
void TWKUserToolsDlg::SetCurrentTool(TWKUserTool* pTool)
{
    if (pCurrentTool)
    {
        // The menu text is stored while it is typed.
        GetDlgItemText(IDC_TWK_TOOLS_COMMAND, pCurrentTool->strCommand);
        GetDlgItemText(IDC_TWK_TOOLS_ARGUMENTS, pCurrentTool->strArguments);
        GetDlgItemText(IDC_TWK_TOOLS_DIR, pCurrentTool->strInitialDir);
    }
    pCurrentTool = pTool;
}

void TWKUserToolsDlg::OnSelChange()
{
    int sel = m_list.GetCurSel();
    SetCurrentTool(sel >= 0 ? static_cast<TWKUserTool*>(m_list.GetItemDataPtr(sel)) : nullptr);
    // m_bShowing stops OnMenuTextChange from treating the text set here as typing.
    m_bShowing = TRUE;
    SetDlgItemText(IDC_TWK_TOOLS_MENU_TEXT, pCurrentTool ? (LPCSTR)pCurrentTool->strMenuText : "");
    SetDlgItemText(IDC_TWK_TOOLS_COMMAND, pCurrentTool ? (LPCSTR)pCurrentTool->strCommand : "");
    SetDlgItemText(IDC_TWK_TOOLS_ARGUMENTS, pCurrentTool ? (LPCSTR)pCurrentTool->strArguments : "");
    SetDlgItemText(IDC_TWK_TOOLS_DIR, pCurrentTool ? (LPCSTR)pCurrentTool->strInitialDir : "");
    m_bShowing = FALSE;
    UpdateControls();
}

void TWKUserToolsDlg::OnMenuTextChange()
{
    int sel = m_list.GetCurSel();
    if (m_bShowing || sel < 0)
        return;
    auto* pTool = static_cast<TWKUserTool*>(m_list.GetItemDataPtr(sel));
    if (!pTool)
        return;
    // A list box has no call to change an item's text, so the new text is inserted at sel and the
    // old item, pushed down to sel + 1, is deleted; the item data is set again on the new item.
    GetDlgItemText(IDC_TWK_TOOLS_MENU_TEXT, pTool->strMenuText);
    m_list.SendMessage(WM_SETREDRAW, FALSE);
    m_list.InsertString(sel, pTool->strMenuText);
    m_list.SetItemDataPtr(sel, pTool);
    m_list.DeleteString((UINT)sel + 1);
    m_list.SetCurSel(sel);
    m_list.SendMessage(WM_SETREDRAW, TRUE);
    m_list.Invalidate();
}

void TWKUserToolsDlg::OnMenuTextKillFocus()
{
    CWnd* pEdit = GetDlgItem(IDC_TWK_TOOLS_MENU_TEXT);
    // Only an emptied menu text is refused: the message is shown and the focus is put back on the
    // field.
    if (!pEdit || pEdit->GetWindowTextLength() != 0)
        return;
    AfxMessageBox(IDS_TWK_TOOLS_BLANK_TEXT, MB_OK);
    pEdit->SetFocus();
}

void TWKUserToolsDlg::OnAdd()
{
    // The same limit disables the Add button in OnUpdateAdd.
    if (m_list.GetCount() >= nMaxTools)
        return;
    auto* pTool = new TWKUserTool;
    pTool->strMenuText = AfxLoadText(IDS_TWK_TOOLS_NEW_TOOL);
    int index = m_list.AddString(pTool->strMenuText);
    if (index < 0)
    {
        delete pTool;
        return;
    }
    m_list.SetItemDataPtr(index, pTool);
    m_list.SetCurSel(index);
    OnSelChange();
    if (auto* pEdit = static_cast<CEdit*>(GetDlgItem(IDC_TWK_TOOLS_MENU_TEXT)))
    {
        pEdit->SetFocus();
        pEdit->SetSel(0, -1);
    }
    UpdateControls();
}

void TWKUserToolsDlg::OnRemove()
{
    int sel = m_list.GetCurSel();
    if (sel < 0)
        return;
    auto* pTool = static_cast<TWKUserTool*>(m_list.GetItemDataPtr(sel));
    // The current tool is cleared before it is deleted, so OnSelChange does not write the fields
    // into freed memory.
    if (pTool == pCurrentTool)
        pCurrentTool = nullptr;   // forgotten, the edits are not stored
    delete pTool;
    m_list.DeleteString((UINT)sel);
    int count = m_list.GetCount();
    // The item at the same position is selected, or the new last one when the last was removed:
    // removing item 2 of 3 selects item 1.
    if (count > 0)
        m_list.SetCurSel(sel < count ? sel : count - 1);
    pCurrentTool = nullptr;
    OnSelChange();
    UpdateControls();
}

void TWKUserToolsDlg::MoveSelection(int nDelta)
{
    int sel = m_list.GetCurSel();
    if (sel < 0)
        return;
    int target = sel + nDelta;
    if (target < 0 || target >= m_list.GetCount())
        return;
    void* pTool = m_list.GetItemDataPtr(sel);
    CString text;
    m_list.GetText(sel, text);
    m_list.SendMessage(WM_SETREDRAW, FALSE);
    m_list.DeleteString((UINT)sel);
    // After the delete the list is one item shorter, so a target at its end appends: with 3 items,
    // moving item 1 down gives target 2, count 2, and the item is appended as index 2.
    int index = m_list.InsertString(target >= m_list.GetCount() ? -1 : target, text);
    m_list.SetItemDataPtr(index, pTool);
    m_list.SetCurSel(index);
    m_list.SendMessage(WM_SETREDRAW, TRUE);
    m_list.Invalidate();
    OnSelChange();
    UpdateControls();
}

void TWKUserToolsDlg::OnMoveUp()
{
    MoveSelection(-1);
}

void TWKUserToolsDlg::OnMoveDown()
{
    MoveSelection(+1);
}

void TWKUserToolsDlg::DeleteCopies()
{
    // Returns early when the list box was never attached to its window, since its items cannot be
    // read then.
    if (!m_list.m_hWnd)
        return;
    for (int i = 0; i < m_list.GetCount(); ++i)
    {
        delete static_cast<TWKUserTool*>(m_list.GetItemDataPtr(i));
        m_list.SetItemDataPtr(i, nullptr);
    }
    pCurrentTool = nullptr;
}

void TWKUserToolsDlg::OnCancel()
{
    DeleteCopies();
    CDialog::OnCancel();
}

void TWKUserToolsDlg::OnDestroy()
{
    DeleteCopies();
    CDialog::OnDestroy();
}

void TWKUserToolsDlg::UpdateControls()
{
    // FALSE leaves controls without an update handler enabled.
    UpdateDialogControls(this, FALSE);
}

void TWKUserToolsDlg::OnUpdateAdd(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_list.m_hWnd && m_list.GetCount() < nMaxTools);
}

void TWKUserToolsDlg::OnUpdateRemove(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_list.m_hWnd && m_list.GetCurSel() >= 0);
}

void TWKUserToolsDlg::OnUpdateMoveUp(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_list.m_hWnd && m_list.GetCurSel() >= 1);
}

void TWKUserToolsDlg::OnUpdateMoveDown(CCmdUI* pCmdUI)
{
    int sel = m_list.m_hWnd ? m_list.GetCurSel() : -1;
    // Down is possible only when a row lies below the selection: with 4 items, selections 0 to 2.
    pCmdUI->Enable(sel >= 0 && sel < m_list.GetCount() - 1);
}

void TWKUserToolsDlg::OnUpdateFields(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_list.m_hWnd && m_list.GetCurSel() >= 0);
}
