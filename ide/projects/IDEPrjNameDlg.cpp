/*
 * Runs the dialog that names a new project, or, in its second form, the folder and name for saving
 * as a template, together with the project's target and part number. Targets and part groups come
 * from the program's configuration file. A target's part numbers come from the project manager, or
 * in template mode from the chip information service for the chip a template file names. Editing
 * the name rewrites the location, a change of focus in the target list refills the part combo, and
 * the "..." button opens a menu of the parts grouped by prefix. OnOK checks the path, creates the
 * folders, tests that the file can be written and stores the parent folder for the next run.
 */
#include "ide/projects/IDEPrjNameDlg.h"
#include "files/Box.h"
#include "ide/app/AsmIDE.h"
#include "ide/app/MainFrm.h"
#include "resources/ideres.h"
#include "support/config/ProfileHelpers.h"
#include "files/ChosenPath.h"
#include "files/ProfileText.h"
#include "support/system/ChipInfo.h"
#include "support/text/TextHelpers.h"
#include "support/ui/CUMsgHandler.h"
#include "support/ui/DirDialog.h"

// ---- the "..." button

BEGIN_MESSAGE_MAP(C_PushButton, CButton)
    ON_WM_LBUTTONDOWN()
    ON_WM_RBUTTONDOWN()
END_MESSAGE_MAP()

void C_PushButton::ReportPress(UINT nCode)
{
    // Sent rather than posted, with the button's id and the given code, so the parent's ON_CONTROL
    // entry runs before the press handler returns; a button without a parent reports nothing.
    if (CWnd* pParent = GetParent())
        pParent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), nCode), (LPARAM)m_hWnd);
}

void C_PushButton::OnLButtonDown(UINT, CPoint)
{
    // Default handling comes first so the button draws itself pressed before the parent reacts;
    // the part menu therefore opens on the press, not on release.
    Default();
    ReportPress(PBN_LBUTTONDOWN);
}

void C_PushButton::OnRButtonDown(UINT, CPoint)
{
    // Both presses reach OnPartMenu through the two ON_CONTROL entries in the dialog's message
    // map.
    Default();
    ReportPress(PBN_RBUTTONDOWN);
}

// ---- targets

C_IDEPrjNameDlg::C_IDEProjectTargetInfo::C_IDEProjectTargetInfo(const char* pszText)
{
    // A target line carries its type, subtype and display name in fields 1 to 3 as GetField
    // numbers them; atoi turns a missing or non-numeric field into 0.
    m_nType = atoi(GetField(pszText, 1));
    m_nSubType = atoi(GetField(pszText, 2));
    m_strName = (const char*)GetField(pszText, 3);
}

// ---- dialog

BEGIN_MESSAGE_MAP(C_IDEPrjNameDlg, CDialog)
    ON_EN_CHANGE(IDC_NEWPRJ_NAME, OnChangeName)
    ON_BN_CLICKED(IDC_NEWPRJ_BROWSE, OnBrowse)
    ON_CONTROL(C_PushButton::PBN_LBUTTONDOWN, IDC_NEWPRJ_PART_MENU, OnPartMenu)
    ON_CONTROL(C_PushButton::PBN_RBUTTONDOWN, IDC_NEWPRJ_PART_MENU, OnPartMenu)
    ON_COMMAND_RANGE(ID_NEWPRJ_PART_FIRST, ID_NEWPRJ_PART_LAST, OnPartChosen)
    ON_BN_CLICKED(IDC_NEWPRJ_TEMPLATE_CHECK, OnTemplateCheck)
    ON_NOTIFY(LVN_ITEMCHANGED, IDC_NEWPRJ_TARGETS, OnTargetChanged)
END_MESSAGE_MAP()

namespace {

CString ProgramConfig()
{
    // The configuration file sits in the program's folder; g_szAppDir is used as given, with no
    // separator added here.
    return CString(g_szAppDir) + "ZIDE.cfg";
}

CString WithBackslash(CString s)
{
    // "C:\Work" becomes "C:\Work\", "C:\Work\" is left alone, and an empty string becomes "\".
    if (s.IsEmpty() || s[s.GetLength() - 1] != '\\')
        s += '\\';
    return s;
}

CString StoredParentFolder()
{
    // The folder stored by the last successful OnOK, or the program's folder when nothing is
    // stored yet.
    return AfxGetApp()->GetProfileString("Directory", "NewProject", WithBackslash(g_szAppDir));
}

}  // namespace

// Only a main-frame parent sets m_bTemplatesEnabled, from the frame's template setting.
C_IDEPrjNameDlg::C_IDEPrjNameDlg(I_ProjectMgr* pProjectMgr, CWnd* pParent)
    : CDialog(IDD_NEW_PROJECT, pParent), m_pProjectMgr(pProjectMgr), m_bNewProject(TRUE)
{
    m_strLocation = StoredParentFolder();
    m_strConfigPath = ProgramConfig();
    if (CMainFrame* pFrame = dynamic_cast<CMainFrame*>(pParent))
        m_bTemplatesEnabled = pFrame->m_bTemplateProject;
}

// The save-as-template form has no project manager and no parent, and it uses only the name and
// the location.
C_IDEPrjNameDlg::C_IDEPrjNameDlg() : CDialog(IDD_SAVE_AS_TEMPLATE, nullptr), m_bNewProject(FALSE)
{
    m_strLocation = StoredParentFolder();
    m_strConfigPath = ProgramConfig();
}

C_IDEPrjNameDlg::~C_IDEPrjNameDlg() {}

void C_IDEPrjNameDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_NEWPRJ_LOCATION, m_strLocation);
    // The save-as-template form exchanges the location alone; the part, target and template
    // controls are bound only in new-project mode.
    if (!m_bNewProject)
        return;
    DDX_Control(pDX, IDC_NEWPRJ_PART, m_comboPart);
    DDX_Control(pDX, IDC_NEWPRJ_TARGETS, m_listTargets);
    DDX_Text(pDX, IDC_NEWPRJ_TEMPLATE_PATH, m_strTemplatePath);
    DDX_Control(pDX, IDC_NEWPRJ_PART_MENU, m_btnPartMenu);
    // The part number is whatever text the combo shows when the data is saved.
    if (pDX->m_bSaveAndValidate)
        m_comboPart.GetWindowText(m_strPartNumber);
}

BOOL C_IDEPrjNameDlg::IsNameAccepted(const CString& strText, LPCSTR pszExt)
{
    // A name is accepted only when it ends in the extension exactly, with case as given, has no
    // backslash and does not start with a space; the length test keeps Right from reaching past
    // the text.
    int nExt = (int)strlen(pszExt);
    if (strText.Find('\\') >= 0 || strText.GetLength() < nExt || strText.Right(nExt) != pszExt)
        return FALSE;
    return strText[0] != ' ';
}

BOOL C_IDEPrjNameDlg::OnInitDialog()
{
    // Both forms return FALSE because ResetNames, called directly or through FillTargetList, sets
    // the focus itself.
    CDialog::OnInitDialog();
    if (!m_bNewProject) {
        ResetNames();
        return FALSE;
    }
    if (m_bTemplatesEnabled)
        ShowTemplateRow();
    // The small image list is built only when a bitmap and an image count are set; otherwise its
    // handle stays null and the list view shows no icons.
    if (m_nImageBitmap && m_nImageCount > 0)
        m_imageList.Create(m_nImageBitmap, 16, 0, RGB(255, 255, 255));
    if (m_imageList.m_hImageList)
        ImageList_SetBkColor(m_imageList.m_hImageList, ::GetSysColor(COLOR_WINDOW));
    // The configuration is read first because FillTargetList needs m_targets and m_listGroups.
    ReadConfiguration();
    FillTargetList(TRUE);
    return FALSE;
}

void C_IDEPrjNameDlg::ShowTemplateRow()
{
    for (int id : {IDC_NEWPRJ_TEMPLATE_LABEL, IDC_NEWPRJ_TEMPLATE_PATH, IDC_NEWPRJ_TEMPLATE_CHECK})
        GetDlgItem(id)->ShowWindow(SW_SHOW);
    // The path box only shows the chosen template; OnTemplateCheck fills it.
    GetDlgItem(IDC_NEWPRJ_TEMPLATE_PATH)->EnableWindow(FALSE);
    // Room for the row: the dialog font's text height and 18 pixels more.
    CClientDC dc(this);
    HGDIOBJ hOld = ::SelectObject(dc.m_hDC, (HFONT)SendMessage(WM_GETFONT));
    TEXTMETRIC tm;
    ::GetTextMetricsA(dc.m_hDC, &tm);
    ::SelectObject(dc.m_hDC, hOld);
    // For example, a font 16 pixels high gives dy = 34.
    int dy = tm.tmHeight + 18;
    CRect rc;
    GetWindowRect(&rc);
    rc.bottom += dy;
    // Grown where it stands: it opens centred over the main window like any dialog.
    SetWindowPos(nullptr, 0, 0, rc.Width(), rc.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Every control below the template row moves down by dy, the same amount the window grew, so
    // the bottom buttons keep their margin.
    for (int id : {IDC_NEWPRJ_NAME_LABEL, IDC_NEWPRJ_NAME, IDC_NEWPRJ_LOCATION_LABEL, IDC_NEWPRJ_LOCATION,
                   IDC_NEWPRJ_BROWSE, IDOK, IDCANCEL}) {
        CWnd* pWnd = GetDlgItem(id);
        CRect r;
        pWnd->GetWindowRect(&r);
        ScreenToClient(&r);
        pWnd->SetWindowPos(nullptr, r.left, r.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void C_IDEPrjNameDlg::ReadConfiguration()
{
    // Both lists are rebuilt from the file on each call, so unchecking template mode brings back
    // the targets that a template had narrowed to one.
    m_listGroups.RemoveAll();
    GetProfileList(m_strConfigPath, "Body Group", "Group", &m_listGroups, 0, 0);
    C_CUStringList targets;
    GetProfileList(m_strConfigPath, "Project Target", "Target", &targets, 0, 0);
    m_targets.clear();
    // Each entry is owned by m_targets and is freed by the clear above on the next read.
    for (int i = 0; i < targets.GetCount(); ++i)
        m_targets.emplace_back(new C_IDEProjectTargetInfo(targets.GetAt(i)));
}

void C_IDEPrjNameDlg::FillTargetList(BOOL bResetNames)
{
    m_listTargets.SetImageList(&m_imageList, LVSIL_SMALL);
    m_listTargets.DeleteAllItems();
    for (size_t i = 0; i < m_targets.size(); ++i)
        m_listTargets.InsertItem((int)i, m_targets[i]->m_strName, m_targets[i]->m_nType - 1);
    // With no targets nothing is selected, and FillPartNumbers(0) finds index 0 out of range,
    // which leaves the combo empty and OK disabled.
    m_listTargets.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_listTargets.SetFocus();
    m_nCurTarget = 0;
    FillPartNumbers(0);
    // FillTargetList is given FALSE when template mode is unchecked, so the typed name and
    // location survive.
    if (bResetNames)
        ResetNames();
}

void C_IDEPrjNameDlg::ResetNames()
{
    CEdit* pName = (CEdit*)GetDlgItem(IDC_NEWPRJ_NAME);
    CEdit* pLocation = (CEdit*)GetDlgItem(IDC_NEWPRJ_LOCATION);
    pName->LimitText(256);
    pLocation->LimitText(260);
    m_strLocation = WithBackslash(m_strLocation);
    m_strBaseFolder = m_strLocation;
    pLocation->SetWindowText(m_strLocation);
    // The bare extension counts as "no name yet": UpdateOK and FillPartNumbers keep OK off while
    // the name equals it, and the caret at 0 puts typing in front of the extension.
    m_strLastName = Ext();
    pName->SetWindowText(Ext());
    GetDlgItem(IDOK)->EnableWindow(FALSE);
    pName->SetFocus();
    pName->SetSel(0, 0);
}

void C_IDEPrjNameDlg::OnTargetChanged(NMHDR* pNMHDR, LRESULT* pResult)
{
    NMLISTVIEW* pNM = reinterpret_cast<NMLISTVIEW*>(pNMHDR);
    // Only an item gaining focus counts, so changes to selection alone and an item losing focus do
    // not refill the parts.
    if ((pNM->uChanged & LVIF_STATE) && (pNM->uNewState & LVIS_FOCUSED) && !(pNM->uOldState & LVIS_FOCUSED)) {
        ChooseTarget(pNM->iItem);
        UpdateOK();
    }
    *pResult = 0;
}

void C_IDEPrjNameDlg::ChooseTarget(int nIndex)
{
    // An index of -1 is ignored and the current index causes no refill, so the combo is rebuilt
    // only on a real change; the current item is then marked again so it stays selected.
    if (nIndex != -1 && nIndex != m_nCurTarget) {
        m_nCurTarget = nIndex;
        FillPartNumbers(nIndex);
    }
    if (m_nCurTarget >= 0)
        m_listTargets.SetItemState(m_nCurTarget, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

BOOL C_IDEPrjNameDlg::IsPartTemplateMode() const
{
    CWnd* pCheck = GetDlgItem(IDC_NEWPRJ_TEMPLATE_CHECK);
    // This is also false when the check box is absent from the resource.
    return pCheck && ((CButton*)pCheck)->GetCheck() == BST_CHECKED;
}

int C_IDEPrjNameDlg::FindGroup(const char* pszPart)
{
    for (int g = 0; g < m_listGroups.GetCount(); ++g) {
        const char* pszGroup = m_listGroups.GetAt(g);
        // Field 1 is the group's menu title, and fields 2 onward are prefixes read up to the first
        // empty one. The first group with a prefix matching the start of the part, ignoring case,
        // wins; for example, prefix "ab" claims "AB12". A result of -1 sends the part to the
        // ungrouped list.
        for (int f = 2;; ++f) {
            C_CUString prefix = GetField(pszGroup, f);
            if (prefix.IsEmpty())
                break;
            if (_strnicmp(pszPart, prefix, prefix.size()) == 0)
                return g;
        }
    }
    return -1;
}

void C_IDEPrjNameDlg::FillPartNumbers(int nTarget)
{
    // Template mode lists the template's chips instead of the project manager's parts.
    if (IsPartTemplateMode()) {
        FillTemplatePartNumbers();
        return;
    }
    // The shown part is kept so it stays chosen across targets whenever the new target also offers
    // it.
    m_comboPart.GetWindowText(m_strPreviousPart);
    int nGroups = m_listGroups.GetCount();
    m_groupParts.clear();
    // There is one list per group plus a last one for parts no group claims; BuildPartMenu checks
    // this size before indexing.
    for (int g = 0; g <= nGroups; ++g)
        m_groupParts.emplace_back(new C_CUStringList);
    C_CUStringList parts;
    // Without a project manager or a valid target index, the part list and the combo end up empty.
    if (m_pProjectMgr && nTarget >= 0 && nTarget < (int)m_targets.size())
        m_pProjectMgr->GetPartNumbersOfKind(m_targets[(size_t)nTarget]->GetKind(), &parts);
    m_comboPart.ResetContent();
    for (int i = 0; i < parts.GetCount(); ++i) {
        const char* p = parts.GetAt(i);
        int g = FindGroup(p);
        m_groupParts[(size_t)(g < 0 ? nGroups : g)]->Add(p);
        m_comboPart.AddString(p);
    }
    for (auto& list : m_groupParts)
        list->SortNoCase(TRUE);
    if (m_comboPart.GetCount() == 0) {
        GetDlgItem(IDOK)->EnableWindow(FALSE);
        return;
    }
    C_CUString strDefault;
    GetProfileValue(m_strConfigPath, "Body Group", "DefaultBody", strDefault, 0, 0);
    // The selection is the part shown before if present, else the configured DefaultBody, else the
    // first entry.
    int nSel = m_comboPart.FindStringExact(-1, m_strPreviousPart);
    if (nSel < 0 && !strDefault.IsEmpty())
        nSel = m_comboPart.FindStringExact(-1, strDefault);
    m_comboPart.SetCurSel(nSel < 0 ? 0 : nSel);
    CString strName;
    GetDlgItemText(IDC_NEWPRJ_NAME, strName);
    // OK needs a name that is not the bare extension and is longer than 4 characters.
    GetDlgItem(IDOK)->EnableWindow(strName.CompareNoCase(Ext()) != 0 && strName.GetLength() > 4);
}

void C_IDEPrjNameDlg::FillTemplatePartNumbers()
{
    m_comboPart.GetWindowText(m_strPreviousPart);
    m_listTemplateParts.RemoveAll();
    // The service loads on its first use in the process; a failed load just gives no list.
    C_ChipInfoPtr chipInfo;
    chipInfo.Load(nullptr);
    // If no chip list comes back, the combo and the check box stay as they were.
    if (!chipInfo.GetChipList(m_strTemplateChip, &m_listTemplateParts, (DWORD)m_nTemplateType,
                              (DWORD)m_nTemplateSubType))
        return;
    BOOL bMatched = IsInStringListNoCase(m_strPreviousPart, &m_listTemplateParts);
    if (!bMatched) {
        CString strText;
        strText.Format("The selected chip item %s does not match the template.\nDo you want to use this template?",
                       (LPCSTR)m_strPreviousPart);
        if (vt::ShowBox(m_hWnd, strText, "Warning", MB_YESNO | MB_ICONEXCLAMATION) == IDNO) {
            ((CButton*)GetDlgItem(IDC_NEWPRJ_TEMPLATE_CHECK))->SetCheck(BST_UNCHECKED);
            // Unchecking and calling OnTemplateCheck rereads the configuration and rebuilds the
            // targets and normal parts; the part shown before is then picked again.
            OnTemplateCheck();
            m_comboPart.SelectString(-1, m_strPreviousPart);
            return;
        }
    }
    m_comboPart.ResetContent();
    for (int i = 0; i < m_listTemplateParts.GetCount(); ++i)
        m_comboPart.AddString(m_listTemplateParts.GetAt(i));
    if (m_comboPart.GetCount() == 0) {
        GetDlgItem(IDOK)->EnableWindow(FALSE);
        return;
    }
    // The first entry is the fallback; then the part shown before is chosen if the template lists
    // it, else the template's own chip.
    m_comboPart.SetCurSel(0);
    CString strName;
    GetDlgItemText(IDC_NEWPRJ_NAME, strName);
    GetDlgItem(IDOK)->EnableWindow(strName.CompareNoCase(Ext()) != 0 && strName.GetLength() > 4);
    int nSel = m_comboPart.FindStringExact(-1, bMatched ? (LPCSTR)m_strPreviousPart : (LPCSTR)m_strTemplateChip);
    if (nSel >= 0)
        m_comboPart.SetCurSel(nSel);
}

void C_IDEPrjNameDlg::UpdateOK()
{
    // m_strLastName is the last accepted text of the name box; the bare extension means nothing
    // has been typed.
    BOOL bEnable = m_strLastName.CompareNoCase(Ext()) != 0;
    if (m_bNewProject)
        bEnable = bEnable && m_listTargets.GetNextItem(-1, LVNI_SELECTED) >= 0 && m_comboPart.GetCount() > 0;
    GetDlgItem(IDOK)->EnableWindow(bEnable);
}

void C_IDEPrjNameDlg::OnChangeName()
{
    CEdit* pName = (CEdit*)GetDlgItem(IDC_NEWPRJ_NAME);
    CString strText;
    pName->GetWindowText(strText);
    // A rejected edit is undone by restoring the last accepted text, and the caret steps back one
    // place; for example, typing "\" with the caret at 5 moves it to 6, and after the restore it
    // is back at 5.
    if (!IsNameAccepted(strText, Ext())) {
        int nStart = 0, nEnd = 0;
        pName->GetSel(nStart, nEnd);
        pName->SetWindowText(m_strLastName);
        pName->SetSel(nStart - 1, nEnd - 1, TRUE);
        return;
    }
    m_strLastName = strText;
    UpdateOK();
    CString strLower = strText;
    strLower.MakeLower();
    // The location follows the name: the base folder plus the text before the extension, found in
    // a lowercased copy. For example, base "C:\Work\" and "demo" before the extension give
    // "C:\Work\demo"; OnOK adds the backslash.
    SetDlgItemText(IDC_NEWPRJ_LOCATION, m_strBaseFolder + strText.Left(strLower.Find(Ext())));
}

void C_IDEPrjNameDlg::OnBrowse()
{
    // The typed location is read first so the chooser starts from what is shown.
    UpdateData(TRUE);
    CString strStart = m_strLocation;
    strStart.TrimRight('\\');
    // The chooser starts at the nearest folder of the typed path that is there and that the
    // program can use: a folder not made yet, or one named as a device ("com1", which the system
    // takes for the port), leaves it to its parent.
    while (!strStart.IsEmpty()) {
        // A bare drive such as "C:" gets a backslash so the drive's root is what gets tested.
        if (strStart.GetLength() == 2 && strStart[1] == ':')
            strStart += '\\';
        const DWORD dwAttr =
            vt::ChosenPathProblem(strStart).empty() ? ::GetFileAttributesA(strStart) : INVALID_FILE_ATTRIBUTES;
        if (dwAttr != INVALID_FILE_ATTRIBUTES && (dwAttr & FILE_ATTRIBUTE_DIRECTORY))
            break;
        strStart.TrimRight('\\');
        const int nSlash = strStart.ReverseFind('\\');
        // For example, if "C:\Work\new" is missing the loop tries "C:\Work"; from "C:\" the cut
        // finds no backslash and the loop ends with an empty start.
        strStart = nSlash > 0 ? strStart.Left(nSlash) : CString();
    }
    C_DirDialog dlg(strStart);
    if (dlg.DoModal() != IDOK)
        return;
    // The chosen folder becomes the new base, so the next name edit appends to it; the current
    // name is not appended now.
    m_strLocation = WithBackslash((LPCSTR)dlg.GetPath());
    m_strBaseFolder = m_strLocation;
    SetDlgItemText(IDC_NEWPRJ_LOCATION, m_strLocation);
}

BOOL C_IDEPrjNameDlg::BuildPartMenu(CMenu& menu)
{
    if (!menu.CreatePopupMenu())
        return FALSE;
    // Each item's id is its place in a table of the texts shown, so that every item selects the
    // part it shows whatever the sizes of the groups; what the id range cannot hold is said.
    m_menuParts.clear();
    int nLeft = 0;
    auto add = [&](CMenu& into, const char* pszPart) {
        // With N = LAST - FIRST + 1 ids, the first N parts get items and the rest are only counted
        // in nLeft.
        if ((int)m_menuParts.size() > ID_NEWPRJ_PART_LAST - ID_NEWPRJ_PART_FIRST) {
            ++nLeft;
            return;
        }
        into.AppendMenu(MF_STRING, ID_NEWPRJ_PART_FIRST + m_menuParts.size(), pszPart);
        m_menuParts.push_back(pszPart);
    };
    if (IsPartTemplateMode()) {
        for (int k = 0; k < m_listTemplateParts.GetCount(); ++k)
            add(menu, m_listTemplateParts.GetAt(k));
    } else {
        int nGroups = m_listGroups.GetCount();
        // If the group lists do not match the groups read last, no menu is built.
        if ((int)m_groupParts.size() != nGroups + 1)
            return FALSE;
        for (int g = 0; g < nGroups; ++g) {
            C_CUStringList& list = *m_groupParts[(size_t)g];
            if (list.GetCount() == 0)
                continue;
            CMenu sub;
            sub.CreatePopupMenu();
            for (int k = 0; k < list.GetCount(); ++k)
                add(sub, list.GetAt(k));
            // A submenu left empty by the id limit is not attached and is destroyed with sub;
            // Detach hands an attached one over to the parent menu.
            if (sub.GetMenuItemCount() > 0)
                menu.AppendMenu(MF_POPUP, (UINT_PTR)sub.Detach(), GetField(m_listGroups.GetAt(g), 1));
        }
        C_CUStringList& rest = *m_groupParts[(size_t)nGroups];
        if (rest.GetCount() > 0) {
            // The separator only divides ungrouped parts from grouped ones; with no groups the
            // ungrouped list stands alone.
            if (nGroups > 0)
                menu.AppendMenu(MF_SEPARATOR);
            for (int k = 0; k < rest.GetCount(); ++k)
                add(menu, rest.GetAt(k));
        }
    }
    if (nLeft > 0) {
        CString strMore;
        strMore.Format("(%d more part numbers: choose them in the list)", nLeft);
        menu.AppendMenu(MF_SEPARATOR);
        // The note has id 0 and is grayed, so it cannot be chosen.
        menu.AppendMenu(MF_STRING | MF_GRAYED, 0, strMore);
    }
    // FALSE for an empty menu, so nothing pops up.
    return menu.GetMenuItemCount() > 0;
}

void C_IDEPrjNameDlg::OnPartMenu()
{
    CMenu menu;
    if (!BuildPartMenu(menu))
        return;
    CPoint pt;
    ::GetCursorPos(&pt);
    // TPM_RIGHTBUTTON lets the right button choose items too, to match the right press that can
    // open the menu; the choice comes back as a command that OnPartChosen handles.
    menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, pt.x, pt.y, this);
}

void C_IDEPrjNameDlg::OnPartChosen(UINT nID)
{
    size_t nIndex = (size_t)(nID - ID_NEWPRJ_PART_FIRST);
    // Ids beyond the table built last are ignored; the combo entry is found by exact text.
    if (nIndex < m_menuParts.size())
        m_comboPart.SetCurSel(m_comboPart.FindStringExact(-1, m_menuParts[nIndex]));
}

void C_IDEPrjNameDlg::OnTemplateCheck()
{
    // The template button follows the check box.
    BOOL bOn = IsPartTemplateMode();
    GetDlgItem(IDC_NEWPRJ_TEMPLATE_BUTTON)->EnableWindow(bOn);
    if (!bOn) {
        // Unchecking restores the full target list from the configuration but keeps the typed name
        // and location.
        ReadConfiguration();
        FillTargetList(FALSE);
        return;
    }
    CFileDialog dlg(TRUE, "wbt", nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                    "Template Project Files (*.wbt)|*.wbt|", this);
    dlg.m_ofn.lpstrTitle = "Open template projects";
    // A template the program cannot use, or cannot read (through the one reader), is refused as
    // a Cancel is, with why: the one shown stays.
    vt::ProfileText tmpl;
    if (dlg.DoModal() != IDOK || !vt::CheckChosenPath(m_hWnd, dlg.GetPathName()) ||
        !vt::ReportNotRead(m_hWnd, dlg.GetPathName(), tmpl.Load(dlg.GetPathName()))) {
        CString strShown;
        GetDlgItemText(IDC_NEWPRJ_TEMPLATE_PATH, strShown);
        // A cancelled or refused choice unchecks the box only if no template was accepted before;
        // otherwise the earlier template stays in force.
        if (strShown.IsEmpty())
            ((CButton*)GetDlgItem(IDC_NEWPRJ_TEMPLATE_CHECK))->SetCheck(BST_UNCHECKED);
        return;
    }
    m_strTemplatePath = dlg.GetPathName();
    auto value = [&](const char* key) {
        const std::string* p = tmpl.Get("Project", key);
        return p ? *p : std::string();
    };
    // Missing keys read as empty, which gives no chip name and a type and subtype of 0.
    m_strTemplateChip = value("BodyName").c_str();
    // Read as the profile functions read a number: its leading digits, 0 without.
    m_nTemplateType = atoi(value("ProjectType").c_str());
    m_nTemplateSubType = atoi(value("ProjectSubType").c_str());
    // Only the template's own target stays.
    for (size_t i = 0; i < m_targets.size(); ++i) {
        if (m_targets[i]->m_nType == m_nTemplateType && m_targets[i]->m_nSubType == m_nTemplateSubType) {
            std::unique_ptr<C_IDEProjectTargetInfo> keep = std::move(m_targets[i]);
            m_targets.clear();
            m_targets.push_back(std::move(keep));
            m_listTargets.DeleteAllItems();
            m_listTargets.InsertItem(0, m_targets[0]->m_strName, m_targets[0]->m_nType - 1);
            // Setting -1 makes index 0 count as a change, so ChooseTarget refills the combo, here
            // through FillTemplatePartNumbers; the selection notice that follows finds 0 already
            // current. If no target matches, the list is left as it was.
            m_nCurTarget = -1;
            ChooseTarget(0);
            break;
        }
    }
    // The cancel branch above tests this box to tell whether a template was accepted, and it is
    // filled only here, on success.
    SetDlgItemText(IDC_NEWPRJ_TEMPLATE_PATH, m_strTemplatePath);
}

BOOL C_IDEPrjNameDlg::MakeFolders(const CString& strPath)
{
    CString strFolder = strPath;
    strFolder.TrimRight('\\');
    // The loop starts at 3 to skip a root such as "C:\". Each prefix ending before a backslash,
    // and then the whole path, is tested: "C:\A\B" tests "C:\A" and then "C:\A\B". A file in the
    // way or a failed create returns FALSE, and folders made so far stay.
    for (int i = 3; i <= strFolder.GetLength(); ++i) {
        if (i < strFolder.GetLength() && strFolder[i] != '\\')
            continue;
        CString strPart = strFolder.Left(i);
        DWORD dwAttr = ::GetFileAttributesA(strPart);
        if (dwAttr != INVALID_FILE_ATTRIBUTES) {
            if (!(dwAttr & FILE_ATTRIBUTE_DIRECTORY))
                return FALSE;
            continue;
        }
        if (!::CreateDirectoryA(strPart, nullptr))
            return FALSE;
    }
    return TRUE;
}

// Whether the file can be written, found without changing it: the project manager writes it
// whole afterwards, and a write that is cancelled or fails must find the old file, or none.
BOOL C_IDEPrjNameDlg::CanWriteFile(const CString& strPath)
{
    // Read-only files and directories are refused without opening them.
    DWORD dwAttr = ::GetFileAttributesA(strPath);
    if (dwAttr != INVALID_FILE_ATTRIBUTES && (dwAttr & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)))
        return FALSE;
    // Opening the existing file for writing with no sharing also fails while another program holds
    // it open.
    HANDLE hFile = ::CreateFileA(strPath, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    BOOL bMade = FALSE;
    // Only a missing file is tested by creating it; any other open error gives FALSE.
    if (hFile == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_FILE_NOT_FOUND) {
        hFile = ::CreateFileA(strPath, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_ARCHIVE, nullptr);
        bMade = hFile != INVALID_HANDLE_VALUE;
    }
    if (hFile == INVALID_HANDLE_VALUE)
        return FALSE;
    ::CloseHandle(hFile);
    // A file made just for the test is removed.
    if (bMade)
        ::DeleteFileA(strPath);
    return TRUE;
}

void C_IDEPrjNameDlg::OnOK()
{
    // UpdateData also reads the part number and the template path in new-project mode.
    if (!UpdateData(TRUE))
        return;
    m_strLocation = WithBackslash(m_strLocation);
    CString strName;
    GetDlgItemText(IDC_NEWPRJ_NAME, strName);
    // Everything from the last dot is dropped.
    int nDot = strName.ReverseFind('.');
    m_strProjectName = nDot >= 0 ? strName.Left(nDot) : strName;
    // Bit 1 of m_nNameRules forbids spaces in the project name.
    if ((m_nNameRules & 1) && m_strProjectName.Find(' ') >= 0) {
        MessageBoxById(m_hWnd, IDS_CAPTION_ERROR, IDS_SPACE_IN_FILENAME, MB_OK | MB_ICONSTOP);
        return;
    }
    // A template is named by its own extension: the live project file is never touched.
    m_strProjectPath = m_strLocation + m_strProjectName + Ext();
    if (!vt::CheckChosenPath(m_hWnd, m_strProjectPath))
        return;
    CString strFolder = m_strLocation;
    strFolder.TrimRight('\\');
    DWORD dwAttr = ::GetFileAttributesA(strFolder);
    // A missing location folder is made, after confirmation, together with all its missing
    // parents.
    if (dwAttr == INVALID_FILE_ATTRIBUTES || !(dwAttr & FILE_ATTRIBUTE_DIRECTORY)) {
        if (MessageBoxById(m_hWnd, IDS_CAPTION_WARNING, IDS_CREATE_FOLDER, MB_OKCANCEL, (LPCSTR)m_strLocation) != IDOK)
            return;
        if (!MakeFolders(m_strLocation)) {
            MessageBoxById(m_hWnd, IDS_CAPTION_ERROR, IDS_CANNOT_CREATE_FOLDER, MB_OK | MB_ICONSTOP,
                           (LPCSTR)m_strLocation);
            return;
        }
    } else if (::GetFileAttributesA(m_strProjectPath) != INVALID_FILE_ATTRIBUTES) {
        // Cancel is the default: Enter keeps the file there.
        if (MessageBoxById(m_hWnd, IDS_CAPTION_WARNING, IDS_OVERWRITE_FILE, MB_OKCANCEL | MB_DEFBUTTON2,
                           (LPCSTR)m_strProjectPath) != IDOK)
            return;
    }
    // For example, "my.test" plus the extension leaves "my.test", which is refused for its dot; a
    // bare extension leaves an empty name.
    if (m_strProjectName.IsEmpty() || m_strProjectName.Find('.') >= 0) {
        MessageBoxById(m_hWnd, IDS_CAPTION_ERROR, IDS_CANNOT_CREATE_PROJECT, MB_OK | MB_ICONSTOP);
        return;
    }
    if (!CanWriteFile(m_strProjectPath)) {
        MessageBoxById(m_hWnd, IDS_CAPTION_ERROR, IDS_CANNOT_CREATE_PROJECT, MB_OK | MB_ICONSTOP);
        return;
    }
    // The folder above the project's own folder, with its backslash.
    CString strParent = m_strLocation.Left(m_strLocation.GetLength() - 1);
    // For example, "C:\Work\demo\" becomes "C:\Work\demo" and then "C:\Work\"; the next run offers
    // this folder, so a new project's folder goes beside this one.
    strParent = strParent.Left(strParent.ReverseFind('\\') + 1);
    AfxGetApp()->WriteProfileString("Directory", "NewProject", strParent);
    if (m_bNewProject) {
        m_bTemplate = IsPartTemplateMode();
        if (m_bTemplate) {
            // The template kind puts the subtype above the type: type 2 and subtype 1 give 65538.
            m_nKind = m_nTemplateSubType * 65536 + m_nTemplateType;
        } else {
            int nSel = m_listTargets.GetNextItem(-1, LVNI_SELECTED);
            // If no valid target is selected, the dialog stays open and shows no message.
            if (nSel < 0 || nSel >= (int)m_targets.size())
                return;
            m_nKind = m_targets[(size_t)nSel]->GetKind();
        }
    }
    // In save-as-template mode, m_bTemplate and m_nKind are left unchanged.
    EndDialog(IDOK);
}
