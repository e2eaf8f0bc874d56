/*
 * Runs the project options dialog: a tab window holding the "General" page defined here and any
 * extra pages the project manager creates as windows. Enter and Escape in the tab window or a page
 * are passed up to the dialog. On OK the dialog asks each page to apply through PM_WM_OPTION_PAGE
 * and closes only when every page accepts, then hands the options to the manager. Ctrl+Tab,
 * Ctrl+PageUp/PageDown and the arrows on the tab strip switch pages. The two functions at the end
 * run the dialog and tell the manager how the settings edit ended.
 */
#include "ide/projects/IDEOptionDlg.h"
#include "ide/app/MainFrm.h"
#include "ide/projects/IDEProjectWnd.h"
#include "ide/projects/ProjectMgrPtr.h"
#include "resources/ideres.h"
#include "files/ChosenPath.h"
#include "support/text/TextHelpers.h"
#include "support/ui/CUMsgHandler.h"
#include <vector>

// ---- tab window

BEGIN_MESSAGE_MAP(C_IDEOptionTabWnd, TWK3DTabWnd)
    ON_COMMAND(IDOK, OnOK)
    ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

void C_IDEOptionTabWnd::OnOK()
{
    // Enter and Escape in the tab window are sent on to the options dialog, which owns OK and
    // Cancel.
    if (CWnd* pParent = GetParent())
        pParent->SendMessage(WM_COMMAND, IDOK, 0);
}

void C_IDEOptionTabWnd::OnCancel()
{
    if (CWnd* pParent = GetParent())
        pParent->SendMessage(WM_COMMAND, IDCANCEL, 0);
}

// ---- pages

BEGIN_MESSAGE_MAP(C_IDEBaseTabDlg, CDialog)
    ON_MESSAGE(PM_WM_OPTION_PAGE, OnPageMessage)
END_MESSAGE_MAP()

C_IDEBaseTabDlg::C_IDEBaseTabDlg(UINT nIDTemplate, CWnd* pSheet) : CDialog(nIDTemplate, pSheet), m_pSheet(pSheet) {}

BOOL C_IDEBaseTabDlg::PreTranslateMessage(MSG* pMsg)
{
    // Returning FALSE for keys lets MFC's pre-translate walk go on to the parent windows, where
    // the options dialog handles page switching and dialog navigation across pages.
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST)
        return FALSE;
    return CDialog::PreTranslateMessage(pMsg);
}

LRESULT C_IDEBaseTabDlg::OnPageMessage(WPARAM wParam, LPARAM lParam)
{
    // wParam 0 asks the page to apply and returns its answer, where 0 means refused. wParam 1
    // passes lParam to OnPageNotify, and other values return 0.
    if (wParam == 0)
        return OnApplyPage();
    if (wParam == 1)
        return OnPageNotify(lParam);
    return 0;
}

C_IDEOptionTabDlg::C_IDEOptionTabDlg(UINT nIDTemplate, C_IDEOptionDlg* pSheet, I_PMProjectOptions* pOptions)
    : C_IDEBaseTabDlg(nIDTemplate, pSheet), m_pOptionDlg(pSheet), m_pOptions(pOptions),
      m_pProjectWnd(pSheet->m_pProjectWnd), m_pProjectMgr(pSheet->m_pProjectMgr)
{
}

void C_IDEOptionTabDlg::OnOK()
{
    // Enter or Escape inside a page goes to the options dialog rather than closing the page alone.
    m_pSheet->SendMessage(WM_COMMAND, IDOK, 0);
}

void C_IDEOptionTabDlg::OnCancel()
{
    m_pSheet->SendMessage(WM_COMMAND, IDCANCEL, 0);
}

BEGIN_MESSAGE_MAP(C_IDEOptionProjectDlg, C_IDEOptionTabDlg)
    ON_EN_CHANGE(IDC_OPTIONS_OUTPUT_NAME, OnChangeOutputName)
END_MESSAGE_MAP()

C_IDEOptionProjectDlg::C_IDEOptionProjectDlg(C_IDEOptionDlg* pSheet, I_PMProjectOptions* pOptions)
    : C_IDEOptionTabDlg(IDD_OPTIONS_GENERAL, pSheet, pOptions)
{
    // Without options, every field starts empty, unchecked or 0, and OnApplyPage refuses a 0 limit
    // until it is changed.
    const char* pszName = pOptions ? pOptions->GetOutputName() : nullptr;
    m_strOutputName = pszName ? pszName : "";
    m_bAutoSave = pOptions && pOptions->GetAutoSave() ? 1 : 0;
    m_bAutoOpenReport = pOptions && pOptions->GetAutoOpenReport() ? 1 : 0;
    m_bManualModules = pOptions && pOptions->GetManualModuleSelect() ? 1 : 0;
    m_bAutoCheck = pOptions && pOptions->GetAutoCheckModification() ? 1 : 0;
    m_strMaxWarnings.Format("%d", pOptions ? pOptions->GetMaxWarnings() : 0);
    m_strMaxErrors.Format("%d", pOptions ? pOptions->GetMaxErrors() : 0);
}

void C_IDEOptionProjectDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, IDC_OPTIONS_BUILD_TARGET, m_comboTarget);
    DDX_Control(pDX, IDC_OPTIONS_MAX_WARNINGS_SPIN, m_spinWarnings);
    DDX_Control(pDX, IDC_OPTIONS_MAX_ERRORS_SPIN, m_spinErrors);
    DDX_Text(pDX, IDC_OPTIONS_OUTPUT_NAME, m_strOutputName);
    DDX_Text(pDX, IDC_OPTIONS_MAX_WARNINGS, m_strMaxWarnings);
    DDX_Text(pDX, IDC_OPTIONS_MAX_ERRORS, m_strMaxErrors);
    DDX_Check(pDX, IDC_OPTIONS_AUTO_SAVE, m_bAutoSave);
    DDX_Check(pDX, IDC_OPTIONS_AUTO_OPEN_REPORT, m_bAutoOpenReport);
    DDX_Check(pDX, IDC_OPTIONS_MANUAL_MODULES, m_bManualModules);
    DDX_Check(pDX, IDC_OPTIONS_AUTO_CHECK, m_bAutoCheck);
}


BOOL C_IDEOptionProjectDlg::OnInitDialog()
{
    C_IDEOptionTabDlg::OnInitDialog();
    // Typed text is not bound by the spin range; OnApplyPage refuses values below 1, and the
    // three-digit limit keeps them under 1000.
    m_spinWarnings.SetRange(1, 999);
    m_spinErrors.SetRange(1, 999);
    ((CEdit*)GetDlgItem(IDC_OPTIONS_MAX_WARNINGS))->LimitText(3);
    ((CEdit*)GetDlgItem(IDC_OPTIONS_MAX_ERRORS))->LimitText(3);
    ((CEdit*)GetDlgItem(IDC_OPTIONS_OUTPUT_NAME))->LimitText(256);
    C_CUStringList targets;
    GetProjectBuildTargets(m_pProjectMgr, &targets);
    int n = targets.GetCount();
    for (int i = 0; i < n; ++i)
        m_comboTarget.AddString(targets.GetAt(i));
    // A single target cannot be changed, so the list is greyed. A stored index out of range picks
    // the second entry when there are several, else the first: with 3 targets and a stored 5,
    // entry 1 is chosen.
    if (n < 2)
        m_comboTarget.EnableWindow(FALSE);
    if (n >= 1) {
        int nIndex = m_pOptions ? m_pOptions->GetBuildTargetIndex() : 0;
        if (nIndex < 0 || nIndex >= n)
            nIndex = n > 1 ? 1 : 0;
        m_comboTarget.SetCurSel(nIndex);
    }
    return TRUE;
}

// A "." can never enter the output name: the previous name comes back and
// the caret stays where it was before the key.
void C_IDEOptionProjectDlg::OnChangeOutputName()
{
    CEdit* pEdit = (CEdit*)GetDlgItem(IDC_OPTIONS_OUTPUT_NAME);
    if (!pEdit)
        return;
    CString strText;
    pEdit->GetWindowText(strText);
    if (strText.Find('.') < 0) {
        m_strOutputName = strText;
        return;
    }
    // Example: typing "." at the end of "ab" gives "ab." with the caret at 3. The last dot-free
    // text "ab" comes back, and the caret goes to 2.
    int nStart = 0, nEnd = 0;
    pEdit->GetSel(nStart, nEnd);
    pEdit->SetWindowText(m_strOutputName);
    pEdit->SetSel(nStart - 1, nEnd - 1, TRUE);
}

// Returning FALSE keeps the dialog open on this page, and the options are written only after all
// checks pass.
BOOL C_IDEOptionProjectDlg::OnApplyPage()
{
    if (!UpdateData(TRUE))
        return FALSE;
    if (m_strOutputName.IsEmpty()) {
        MessageBoxById(m_hWnd, IDS_CAPTION_ERROR, IDS_OUTPUT_NAME_EMPTY, MB_OK);
        return FALSE;
    }
    // atoi gives 0 for text that is not a number, so such text is refused as below 1.
    int nMaxErrors = atoi(m_strMaxErrors);
    if (nMaxErrors < 1) {
        MessageBoxById(m_hWnd, IDS_CAPTION_ERROR, IDS_MAX_ERROR_ZERO, MB_OK);
        return FALSE;
    }
    int nMaxWarnings = atoi(m_strMaxWarnings);
    if (nMaxWarnings < 1) {
        MessageBoxById(m_hWnd, IDS_CAPTION_ERROR, IDS_MAX_WARNING_ZERO, MB_OK);
        return FALSE;
    }
    CString strTarget;
    int nSel = m_comboTarget.GetCurSel();
    if (nSel >= 0)
        m_comboTarget.GetLBText(nSel, strTarget);
    // The output goes in a folder named after the selected target under the project folder; with
    // no selection, the target part is empty.
    CString strPath = (m_pProjectWnd ? m_pProjectWnd->m_strProjectFolder : CString()) + strTarget + "\\" +
                      m_strOutputName;
    // Every file made of the name must be one the program can take: the build's (".obj") and
    // the writer's images, the longest of them "_user_upload.bin".
    for (LPCSTR lpszMade : {".obj", "_user_upload.bin"})
        if (!vt::CheckChosenPath(m_hWnd, strPath + lpszMade))
            return FALSE;
    // Without options the checks above still run, but nothing is stored.
    if (!m_pOptions)
        return TRUE;
    m_pOptions->SetOutputName(m_strOutputName);
    m_pOptions->SetMaxErrors(nMaxErrors);
    m_pOptions->SetMaxWarnings(nMaxWarnings);
    m_pOptions->SetAutoSave(m_bAutoSave);
    m_pOptions->SetAutoOpenReport(m_bAutoOpenReport);
    m_pOptions->SetManualModuleSelect(m_bManualModules);
    m_pOptions->SetAutoCheckModification(m_bAutoCheck);
    // With no selection, the stored target index is left as it was.
    if (nSel >= 0)
        m_pOptions->SetBuildTargetIndex(nSel);
    return TRUE;
}

// ---- dialog

C_IDEOptionDlg::C_IDEOptionDlg(CMainFrame* pFrame, int nPage)
    : CDialog(IDD_PROJECT_OPTIONS, pFrame), m_pFrame(pFrame), m_pProjectWnd(pFrame ? pFrame->GetProjectWnd() : nullptr),
      m_pProjectMgr(pFrame ? pFrame->GetProjectMgr() : nullptr), m_nPage(nPage)
{
    // The options come from the current project and are released in the destructor.
    if (m_pProjectMgr)
        if (I_PMProject* pProject = m_pProjectMgr->GetProject())
            m_pOptions = pProject->GetOptions();
}

C_IDEOptionDlg::~C_IDEOptionDlg()
{
    if (m_pOptions) {
        m_pOptions->Release();
        m_pOptions = nullptr;
    }
    delete m_pGeneralPage;
    if (m_pExtraPages) {
        if (m_pProjectMgr)
            m_pProjectMgr->GetExtraOptionPageCount();
        // Detaching before delete[] keeps the wrapper objects from acting on the page windows the
        // project manager created.
        for (int k = 0; k < m_nExtraPages; ++k)
            m_pExtraPages[k].Detach();
        delete[] m_pExtraPages;
    }
}

BOOL C_IDEOptionDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CRect rcOK;
    GetDlgItem(IDOK)->GetWindowRect(&rcOK);
    ScreenToClient(&rcOK);
    CRect rc;
    GetClientRect(&rc);
    // The tab window fills the client area above the OK button, 10 pixels in from each side.
    rc.bottom = rcOK.top;
    rc.DeflateRect(10, 10);
    m_wndTab.Create(this, WS_CHILD | WS_VISIBLE | 0x20, IDC_OPTIONS_TABWND);
    m_wndTab.ModifyStyleEx(0, WS_EX_CONTROLPARENT);
    // First in the Tab order: the page tabs, the page's fields, then OK and Cancel.
    m_wndTab.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (CWnd* pStrip = m_wndTab.GetTabControl())
        pStrip->ModifyStyle(0, WS_TABSTOP);
    m_wndTab.MoveWindow(&rc);
    m_wndTab.ShowWindow(SW_SHOW);

    m_pGeneralPage = new C_IDEOptionProjectDlg(this, m_pOptions);
    m_pGeneralPage->Create(IDD_OPTIONS_GENERAL, &m_wndTab);
    m_wndTab.AddTab(m_pGeneralPage, "General");
    AddExtraPages();

    m_font.CreateFont(-15, 0, 0, 0, 400, 0, 0, 0, 0, 5, 0, 0, 0, "System");
    m_wndTab.SetActiveTabFont(&m_font, TRUE);
    m_wndTab.SetTabFont(&m_font, TRUE);

    // A page index without a page of its own opens "General".
    int nTab = m_nPage >= 2 && m_nPage - 2 < m_nExtraPages ? m_nPage - 1 : 0;
    // Example: page 2 opens the first extra page (tab 1). Pages 0 and 1, or a page beyond the
    // extra pages, open tab 0.
    CWnd* pPage = nTab == 0 ? static_cast<CWnd*>(m_pGeneralPage) : &m_pExtraPages[nTab - 1];
    pPage->SetFocus();
    m_wndTab.ActivateTab(nTab);
    // Returns FALSE because focus was set on the chosen page above.
    return FALSE;
}

BOOL C_IDEOptionDlg::PreTranslateMessage(MSG* pMsg)
{
    CWnd* pStrip = m_wndTab.m_hWnd ? m_wndTab.GetTabControl() : nullptr;
    // Only keys aimed at this dialog or one of its children are handled here; the rest go to
    // normal processing.
    if (pMsg->message == WM_KEYDOWN && pStrip && (pMsg->hwnd == m_hWnd || ::IsChild(m_hWnd, pMsg->hwnd))) {
        UINT nKey = (UINT)pMsg->wParam;
        BOOL bCtrl = ::GetKeyState(VK_CONTROL) < 0, bShift = ::GetKeyState(VK_SHIFT) < 0;
        BOOL bOnStrip = ::GetFocus() == pStrip->m_hWnd;
        int nStep = 0;
        if (bCtrl && nKey == VK_TAB)
            nStep = bShift ? -1 : 1;
        else if (bCtrl && (nKey == VK_NEXT || nKey == VK_PRIOR))
            nStep = nKey == VK_NEXT ? 1 : -1;
        else if (bOnStrip && (nKey == VK_LEFT || nKey == VK_UP || nKey == VK_RIGHT || nKey == VK_DOWN))
            nStep = nKey == VK_LEFT || nKey == VK_UP ? -1 : 1;
        int nCount = m_wndTab.GetTabCount(), nActive = 0;
        if (nStep && nCount > 0 && m_wndTab.GetActiveTabIndex(nActive)) {
            // Adding nCount before the modulo lets the step wrap backwards: with 3 tabs, stepping
            // -1 from tab 0 activates tab 2.
            m_wndTab.ActivateTab((nActive + nStep + nCount) % nCount);
            CWnd* pPage = nullptr;
            // Focus stays on the strip when it was already there, or when the new page cannot be
            // found.
            if (bOnStrip || !m_wndTab.GetActiveTabWnd(pPage) || !pPage) {
                pStrip->SetFocus();
            } else {
                // The new page's first field (the tabs when it has none); the old page is hidden now.
                HWND hFirst = ::GetNextDlgTabItem(pPage->m_hWnd, nullptr, FALSE);
                ::SetFocus(hFirst && ::IsChild(pPage->m_hWnd, hFirst) ? hFirst : pStrip->m_hWnd);
            }
            return TRUE;
        }
    }
    return CDialog::PreTranslateMessage(pMsg);
}

void C_IDEOptionDlg::AddExtraPages()
{
    if (!m_pProjectMgr)
        return;
    int n = m_pProjectMgr->GetExtraOptionPageCount();
    if (n < 1)
        return;
    std::vector<HWND> handles(static_cast<size_t>(n), nullptr);
    // The manager writes each label in a slot of PM_PAGE_LABEL_SIZE characters, and the extra
    // zeroed byte ends the whole text before it is split into the list.
    std::vector<char> labels(static_cast<size_t>(PM_PAGE_LABEL_SIZE) * n + 1, '\0');
    // When the manager fails, no extra pages are added and their count stays 0.
    if (!m_pProjectMgr->CreateExtraOptionPage(m_wndTab.m_hWnd, handles.data(), labels.data()))
        return;
    C_CUStringList list;
    SplitToStringList(labels.data(), &list);
    m_pExtraPages = new CWnd[static_cast<size_t>(n)];
    m_nExtraPages = n;
    for (int k = 0; k < n; ++k) {
        m_pExtraPages[k].Attach(handles[static_cast<size_t>(k)]);
        const char* pszLabel = list.GetAt(k);
        // A missing label gives an empty tab name.
        m_wndTab.AddTab(&m_pExtraPages[k], pszLabel ? pszLabel : "");
    }
}

void C_IDEOptionDlg::OnOK()
{
    int nCount = m_wndTab.GetTabCount();
    for (int i = 0; i < nCount; ++i) {
        LPCTSTR pszLabel = nullptr;
        BOOL bSelected = FALSE;
        CWnd* pWnd = nullptr;
        void* pExtra = nullptr;
        if (!m_wndTab.GetTabInfo(i, pszLabel, bSelected, pWnd, pExtra) || !pWnd)
            continue;
        // Pages are asked in tab order. The first that refuses becomes active and gets focus, and
        // the dialog stays open without calling ApplyOptions.
        if (pWnd->SendMessage(PM_WM_OPTION_PAGE, 0, 0) == 0) {
            m_wndTab.ActivateTab(i);
            pWnd->SetFocus();
            return;
        }
    }
    if (m_pProjectMgr && m_pOptions)
        m_pProjectMgr->ApplyOptions(m_pOptions);
    // Tab 0 is made active before the dialog closes.
    m_wndTab.ActivateTab(0);
    EndDialog(IDOK);
}

// ---- the two callers

INT_PTR RunProjectOptionsCommand(CMainFrame* pFrame)
{
    I_ProjectMgr* pMgr = pFrame ? pFrame->GetProjectMgr() : nullptr;
    if (!pMgr)
        return IDCANCEL;
    // The dialog opens on "General". OK marks the project modified, and either way the manager is
    // told whether the settings edit ended with OK.
    INT_PTR nAnswer = pFrame->RunProjectOptionsDialog(0);
    if (nAnswer == IDOK) {
        pFrame->GetProjectWnd()->SetProjectModified(TRUE);
        pMgr->EndSettingsEdit(TRUE);
    } else {
        pMgr->EndSettingsEdit(FALSE);
    }
    return nAnswer;
}

BOOL CheckProjectSettings(CMainFrame* pFrame)
{
    I_ProjectMgr* pMgr = pFrame ? pFrame->GetProjectMgr() : nullptr;
    if (!pMgr)
        return FALSE;
    int nPage = -1;
    // nPage receives the page whose settings are incomplete; -1 means no page was named.
    if (pMgr->AreSettingsComplete(&nPage))
        return TRUE;
    // A page from the manager opens as nPage + 2, so page 0 is the first extra tab; without one,
    // the dialog opens on "General". The function returns FALSE whenever the settings were
    // incomplete, even after OK.
    if (pFrame->RunProjectOptionsDialog(nPage >= 0 ? nPage + 2 : 1) == IDOK)
        pFrame->GetProjectWnd()->SetProjectModified(TRUE);
    return FALSE;
}
