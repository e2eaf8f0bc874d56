// The application's templates and its file commands: New, Open, recent
// files, Print Setup and Exit.
#include "afx/docmanager.h"
#include "afx/app.h"
#include "afx/docview.h"
#include "afx/frame.h"
#include "afx/cmdline.h"
#include "files/Box.h"
#include "afx/afxres.h"
#include "afx/commdlg.h"
#include <vector>

// Deletes only the templates flagged for auto-delete, then empties the list, so templates the
// application still owns stay alive but are no longer reachable from here.
CDocManager::~CDocManager()
{
    POSITION pos = m_templateList.GetHeadPosition();
    while (pos) {
        auto* pTemplate = static_cast<CDocTemplate*>(m_templateList.GetNext(pos));
        if (pTemplate->m_bAutoDelete)
            delete pTemplate;
    }
    m_templateList.RemoveAll();
}

void CDocManager::AddDocTemplate(CDocTemplate* pTemplate)
{
    // A null pointer or a template already in the list is ignored, so LoadTemplate runs at most
    // once per template before it joins the list.
    if (!pTemplate || m_templateList.Find(pTemplate))
        return;
    pTemplate->LoadTemplate();
    m_templateList.AddTail(pTemplate);
}

CDocTemplate* CDocManager::GetNextDocTemplate(POSITION& pos) const
{
    return static_cast<CDocTemplate*>(m_templateList.GetNext(pos));
}

CDocument* CDocManager::OpenDocumentFile(LPCSTR lpszFileName)
{
    if (!lpszFileName || !*lpszFileName || m_templateList.IsEmpty())
        return nullptr;
    char full[MAX_PATH * 2];
    // GetFullPathNameA returns 0 on failure and the needed size when the buffer is too small; in
    // either case the name is used exactly as given.
    DWORD n = ::GetFullPathNameA(lpszFileName, sizeof full, full, nullptr);
    CString path = (n > 0 && n < sizeof full) ? CString(full) : CString(lpszFileName);

    CDocTemplate* pBest = nullptr;
    CDocTemplate::Confidence best = CDocTemplate::noAttempt;
    CDocument* pOpen = nullptr;
    POSITION pos = GetFirstDocTemplatePosition();
    while (pos) {
        CDocTemplate* pTemplate = GetNextDocTemplate(pos);
        CDocument* pMatch = nullptr;
        CDocTemplate::Confidence c = pTemplate->MatchDocType(path, pMatch);
        // Only a strictly higher confidence replaces the best, so on a tie the template added
        // first wins.
        if (c > best) {
            best = c;
            pBest = pTemplate;
            pOpen = pMatch;
        }
        // An already-open match cannot be beaten, so the search stops there.
        if (c == CDocTemplate::yesAlreadyOpen)
            break;
    }
    // The document found open is returned without reopening it. Only the frame of its first view
    // is activated, and only when it has a view with a parent frame.
    if (best == CDocTemplate::yesAlreadyOpen && pOpen) {
        // Already open: bring its first view's frame forward.
        POSITION vpos = pOpen->GetFirstViewPosition();
        if (vpos) {
            CView* pView = pOpen->GetNextView(vpos);
            if (CFrameWnd* pFrame = pView->GetParentFrame())
                pFrame->ActivateFrame();
        }
        return pOpen;
    }
    // When every template answered noAttempt, the first template in the list is still asked to
    // open the file.
    if (!pBest)
        pBest = static_cast<CDocTemplate*>(m_templateList.GetHead());
    return pBest->OpenDocumentFile(path);
}

// Stops at the first template whose documents refuse to close, for example when the user cancels a
// save prompt. Later templates are not asked.
BOOL CDocManager::SaveAllModified()
{
    POSITION pos = GetFirstDocTemplatePosition();
    while (pos)
        if (!GetNextDocTemplate(pos)->SaveAllModified())
            return FALSE;
    return TRUE;
}

void CDocManager::CloseAllDocuments(BOOL bEndSession)
{
    POSITION pos = GetFirstDocTemplatePosition();
    while (pos)
        GetNextDocTemplate(pos)->CloseAllDocuments(bEndSession);
}

// Counts by walking each template's document list; nothing is cached.
int CDocManager::GetOpenDocumentCount()
{
    int n = 0;
    POSITION pos = GetFirstDocTemplatePosition();
    while (pos) {
        CDocTemplate* pTemplate = GetNextDocTemplate(pos);
        POSITION dpos = pTemplate->GetFirstDocPosition();
        while (dpos) {
            pTemplate->GetNextDoc(dpos);
            ++n;
        }
    }
    return n;
}

// ---------------------------------------------------------------------------
// CWinApp: templates and documents.

BEGIN_MESSAGE_MAP(CWinApp, CWinThread)
    ON_COMMAND(ID_FILE_NEW, OnFileNew)
    ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
    ON_COMMAND(ID_FILE_PRINT_SETUP, OnFilePrintSetup)
    ON_COMMAND(ID_APP_EXIT, OnAppExit)
    ON_UPDATE_COMMAND_UI(ID_FILE_MRU_FILE1, OnUpdateRecentFileMenu)
    ON_COMMAND_EX_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE16, OnOpenRecentFile)
END_MESSAGE_MAP()

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate)
{
    // The document manager is created on the first template added, so every wrapper below must
    // handle a null manager.
    if (!m_pDocManager)
        m_pDocManager = new CDocManager;
    m_pDocManager->AddDocTemplate(pTemplate);
}

POSITION CWinApp::GetFirstDocTemplatePosition() const
{
    return m_pDocManager ? m_pDocManager->GetFirstDocTemplatePosition() : nullptr;
}

CDocTemplate* CWinApp::GetNextDocTemplate(POSITION& pos) const
{
    return m_pDocManager ? m_pDocManager->GetNextDocTemplate(pos) : nullptr;
}

int CWinApp::GetOpenDocumentCount()
{
    return m_pDocManager ? m_pDocManager->GetOpenDocumentCount() : 0;
}

CDocument* CWinApp::OpenDocumentFile(LPCSTR lpszFileName)
{
    return m_pDocManager ? m_pDocManager->OpenDocumentFile(lpszFileName) : nullptr;
}

BOOL CWinApp::SaveAllModified()
{
    // With no manager there is nothing to save, so closing may proceed.
    return m_pDocManager ? m_pDocManager->SaveAllModified() : TRUE;
}

void CWinApp::CloseAllDocuments(BOOL bEndSession)
{
    if (m_pDocManager)
        m_pDocManager->CloseAllDocuments(bEndSession);
}

void CWinApp::AddToRecentFileList(LPCSTR lpszPathName)
{
    if (m_pRecentFileList)
        m_pRecentFileList->Add(lpszPathName);
}

void CWinApp::LoadStdProfileSettings(UINT nMaxMRU)
{
    delete m_pRecentFileList;
    m_pRecentFileList = nullptr;
    // Capped at 16 to match the ID_FILE_MRU_FILE1 to ID_FILE_MRU_FILE16 command range. For
    // example, 20 becomes 16, and 0 leaves no list, so the recent-file items are disabled.
    if (nMaxMRU > 16)
        nMaxMRU = 16;
    if (nMaxMRU > 0) {
        m_pRecentFileList = new CRecentFileList(ID_FILE_MRU_FILE1, "Recent File List", "File%d", (int)nMaxMRU);
        m_pRecentFileList->ReadList();
    }
    // PreviewPages is read from the Settings section and defaults to 0 when it is absent.
    m_nNumPreviewPages = GetProfileInt("Settings", "PreviewPages", 0);
}

void CWinApp::SaveStdProfileSettings()
{
    if (m_pRecentFileList)
        m_pRecentFileList->WriteList();
}

void CWinApp::DestroyDocState()
{
    // Each pointer and handle is reset to null after it is freed, so a second call does nothing.
    delete m_pDocManager;
    m_pDocManager = nullptr;
    delete m_pRecentFileList;
    m_pRecentFileList = nullptr;
    if (m_hDevMode)
        ::GlobalFree(m_hDevMode);
    if (m_hDevNames)
        ::GlobalFree(m_hDevNames);
    m_hDevMode = m_hDevNames = nullptr;
}

namespace {

// "Name (*.ext)\0*.ext\0" for every template with a filter, then all files.
std::string BuildFilter(CWinApp* pApp, CDocTemplate* pOnly)
{
    // std::string keeps the embedded NULs. A template named "Text Files" with extension ".txt"
    // adds "Text Files\0*.txt\0". The all-files pair follows, and one more NUL ends the list.
    std::string filter;
    POSITION pos = pApp->GetFirstDocTemplatePosition();
    while (pos) {
        CDocTemplate* pTemplate = pApp->GetNextDocTemplate(pos);
        if (pOnly && pTemplate != pOnly)
            continue;
        CString name, ext;
        if (pTemplate->GetDocString(name, CDocTemplate::filterName) && !name.IsEmpty() &&
            pTemplate->GetDocString(ext, CDocTemplate::filterExt) && !ext.IsEmpty()) {
            // An extension starting with '.' gets a leading '*'; any other value, such as "*.txt",
            // is used as is.
            CString pattern = ext[0] == '.' ? "*" + ext : ext;
            filter += (LPCSTR)name;
            filter += '\0';
            filter += (LPCSTR)pattern;
            filter += '\0';
        }
    }
    CString all;
    // Falls back to the built-in all-files text when the resource string is missing.
    if (!all.LoadString(AfxGetResourceHandle(), AFX_IDS_ALLFILTER))
        all = "All Files (*.*)";
    filter += (LPCSTR)all;
    filter += '\0';
    filter += "*.*";
    filter += '\0';
    filter += '\0';
    return filter;
}

} // namespace

BOOL CWinApp::DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                               CDocTemplate* pTemplate)
{
    // The open dialog offers every template's filter; the save dialog offers only the given
    // template's.
    std::string filter = BuildFilter(this, bOpenFileDialog ? nullptr : pTemplate);
    CString title;
    title.LoadString(AfxGetResourceHandle(), nIDSTitle);
    CString defExt;
    // The default extension is the part before the first ';' with its leading '*' and '.' removed.
    // For example, "*.txt;*.text" becomes "txt".
    if (pTemplate && pTemplate->GetDocString(defExt, CDocTemplate::filterExt)) {
        int semi = defExt.Find(';');
        if (semi >= 0)
            defExt = defExt.Left(semi);
        while (!defExt.IsEmpty() && (defExt[0] == '*' || defExt[0] == '.'))
            defExt = defExt.Mid(1);
    }

    // The file dialog of the layer: a name longer than the system's dialog takes comes back
    // whole, for the document's check to refuse with why. It keeps the process's current
    // folder: left in the last folder the box showed, the process would hold that folder open,
    // and the user could not delete or rename it while the IDE runs.
    CFileDialog dlg(bOpenFileDialog, defExt.IsEmpty() ? nullptr : (LPCSTR)defExt, fileName,
                    lFlags | OFN_ENABLESIZING | OFN_NOCHANGEDIR, nullptr, m_pMainWnd);
    // The filter and title buffers are locals that outlive DoModal, which the dialog's pointers
    // into them require.
    dlg.m_ofn.lpstrFilter = filter.c_str();
    dlg.m_ofn.lpstrTitle = title.IsEmpty() ? nullptr : (LPCSTR)title;
    if (dlg.DoModal() != IDOK)
        return FALSE;
    fileName = dlg.GetPathName();
    return TRUE;
}

void CWinApp::OnFileNew()
{
    // With no templates, File New does nothing.
    if (!m_pDocManager || m_pDocManager->m_templateList.IsEmpty())
        return;
    // The first template makes the new document.
    auto* pTemplate = static_cast<CDocTemplate*>(m_pDocManager->m_templateList.GetHead());
    pTemplate->OpenDocumentFile(nullptr);
}

void CWinApp::OnFileOpen()
{
    CString name;
    // The open dialog accepts only existing files and hides the read-only box.
    if (!DoPromptFileName(name, AFX_IDS_OPENFILE, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, TRUE, nullptr))
        return;
    OpenDocumentFile(name);
}

void CWinApp::OnAppExit()
{
    // Exit closes the main window through WM_CLOSE, so that window's own close handling decides
    // whether the application ends.
    if (m_pMainWnd && m_pMainWnd->GetSafeHwnd())
        m_pMainWnd->SendMessage(WM_CLOSE);
}

BOOL CWinApp::OnOpenRecentFile(UINT nID)
{
    if (!m_pRecentFileList)
        return FALSE;
    // For example, ID_FILE_MRU_FILE1 + 2 gives index 2. Indices outside the list report the
    // command as unhandled.
    int nIndex = (int)nID - ID_FILE_MRU_FILE1;
    if (nIndex < 0 || nIndex >= m_pRecentFileList->GetSize())
        return FALSE;
    CString path = (*m_pRecentFileList)[nIndex];
    // An empty slot still counts as handled.
    if (path.IsEmpty())
        return TRUE;
    // A file that cannot be opened leaves the list.
    if (!OpenDocumentFile(path))
        m_pRecentFileList->Remove(nIndex);
    return TRUE;
}

void CWinApp::OnUpdateRecentFileMenu(CCmdUI* pCmdUI)
{
    // Without a recent-file list, the MRU item is shown disabled.
    if (!m_pRecentFileList) {
        pCmdUI->Enable(FALSE);
        return;
    }
    m_pRecentFileList->UpdateMenu(pCmdUI);
}

BOOL CWinApp::GetPrinterDeviceDefaults(PRINTDLGA* pPrintDlg)
{
    // The default printer is fetched once without showing a dialog and cached. Later calls return
    // the cached handles.
    if (!m_hDevNames) {
        PRINTDLGA pd = {};
        pd.lStructSize = sizeof pd;
        pd.Flags = PD_RETURNDEFAULT;
        if (!::PrintDlgA(&pd))
            return FALSE;
        m_hDevMode = pd.hDevMode;
        m_hDevNames = pd.hDevNames;
    }
    // The caller receives the application's own handles, not copies.
    pPrintDlg->hDevMode = m_hDevMode;
    pPrintDlg->hDevNames = m_hDevNames;
    return TRUE;
}

BOOL CWinApp::CreatePrinterDC(CDC& dc)
{
    PRINTDLGA pd = {};
    pd.lStructSize = sizeof pd;
    if (!GetPrinterDeviceDefaults(&pd) || !pd.hDevNames)
        return FALSE;
    // DEVNAMES stores its strings as offsets from the start of the locked block.
    auto* pNames = static_cast<DEVNAMES*>(::GlobalLock(pd.hDevNames));
    if (!pNames)
        return FALSE;
    auto* pMode = pd.hDevMode ? static_cast<DEVMODEA*>(::GlobalLock(pd.hDevMode)) : nullptr;
    LPCSTR base = reinterpret_cast<LPCSTR>(pNames);
    HDC hdc = ::CreateDCA(base + pNames->wDriverOffset, base + pNames->wDeviceOffset,
                          nullptr, pMode);
    // Both blocks are unlocked before returning, whether or not CreateDCA succeeded.
    if (pMode)
        ::GlobalUnlock(pd.hDevMode);
    ::GlobalUnlock(pd.hDevNames);
    return hdc && dc.Attach(hdc);
}

void CWinApp::OnFilePrintSetup()
{
    PRINTDLGA pd = {};
    pd.lStructSize = sizeof pd;
    pd.hwndOwner = m_pMainWnd ? m_pMainWnd->GetSafeHwnd() : nullptr;
    pd.Flags = PD_PRINTSETUP;
    // Prefilling the current handles opens the dialog on the current printer. If no default
    // printer is found, it opens empty.
    GetPrinterDeviceDefaults(&pd);
    BOOL bChosen;
    {
        vt::OwnerHandover handover;   // the system's dialog hides itself as it closes
        bChosen = ::PrintDlgA(&pd);
    }
    // On cancel, the cached printer settings stay unchanged.
    if (bChosen) {
        // The dialog may hand back new blocks for the chosen printer.
        if (m_hDevMode && m_hDevMode != pd.hDevMode)
            ::GlobalFree(m_hDevMode);
        if (m_hDevNames && m_hDevNames != pd.hDevNames)
            ::GlobalFree(m_hDevNames);
        m_hDevMode = pd.hDevMode;
        m_hDevNames = pd.hDevNames;
    }
}
