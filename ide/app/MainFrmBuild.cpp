// The frame's side of compiling and building: the build commands and their
// update rules, the progress pane, the step after a build, the tie of output
// records to source lines, and the gate that offers a build before an action.
#include "ide/app/MainFrm.h"
#include "ide/debugger/IDEIceMgr.h"
#include "ide/app/AsmIDE.h"
#include "ide/sources/AsmIDEDoc.h"
#include "ide/sources/IDEEditorView.h"
#include "support/config/CUPath.h"
#include "files/FileIdentity.h"
#include "support/ui/MsgBoxEx.h"
#include "resources/ideres.h"
#include <algorithm>

namespace {

I_PMProject* OpenProjectOf(I_ProjectMgr* pMgr)
{
    return pMgr ? pMgr->GetProject() : nullptr;
}

// The open project's kind; 0 without a project manager.
DWORD ProjectKind(I_ProjectMgr* pMgr)
{
    I_PMProject* pProject = OpenProjectOf(pMgr);
    return pProject ? pProject->GetProjectKind() : 0;
}

BOOL SavesWithoutAsking(I_ProjectMgr* pMgr)
{
    I_PMProject* pProject = OpenProjectOf(pMgr);
    return pProject && pProject->GetSaveWithoutAsking();
}

// The documents of the "Text" template, in template order.
std::vector<CDocument*> SourceDocuments()
{
    std::vector<CDocument*> docs;
    auto* pApp = dynamic_cast<CAsmIDEApp*>(AfxGetApp());
    CDocTemplate* pTemplate = pApp ? pApp->FindDocTemplate("Text") : nullptr;
    if (!pTemplate)
        return docs;
    POSITION pos = pTemplate->GetFirstDocPosition();
    while (pos)
        docs.push_back(pTemplate->GetNextDoc(pos));
    return docs;
}

CView* FirstView(CDocument* pDoc)
{
    POSITION pos = pDoc->GetFirstViewPosition();
    return pos ? pDoc->GetNextView(pos) : nullptr;
}

}  // namespace

// ---- commands

namespace {

void StartBuildCommand(CMainFrame& frame, BOOL bRebuild)
{
    // A project made around an object file has nothing to build.
    if (ProjectKind(frame.GetProjectMgr()) == PM_KIND_OBJ)
        return;
    frame.m_bBuildError = FALSE;
    if (frame.GetProjectWnd()->StartBuild(bRebuild))
        frame.m_bBuilding = TRUE;
}

}  // namespace

void CMainFrame::OnBuild()
{
    StartBuildCommand(*this, FALSE);
}

void CMainFrame::OnRebuildAll()
{
    StartBuildCommand(*this, TRUE);
}

void CMainFrame::OnCompile()
{
    m_bBuildError = FALSE;
    const BOOL bTree = m_wndProjectWnd.IsFocusOnTree();
    CMDIChildWnd* pActive = bTree ? nullptr : MDIGetActive();
    const HWND hActive = pActive ? pActive->GetSafeHwnd() : nullptr;
    // The compiled text is the one on screen: a change outside is asked about first (its
    // window may close when its file is gone).
    RefreshDocuments();
    BOOL bStarted = FALSE;
    if (bTree) {
        bStarted = m_wndProjectWnd.StartCompile(nullptr);
    } else if (CMDIChildWnd* pChild = MDIGetActive()) {
        // The window to compile closed on the question: the one now in front is not compiled.
        if (pChild->GetSafeHwnd() != hActive)
            return;
        if (CView* pView = pChild->GetActiveView())
            bStarted = m_wndProjectWnd.StartCompile(pView);
    }
    if (bStarted)
        m_bBuilding = TRUE;
}

void CMainFrame::OnClean()
{
    ClearOutputPage(OUTPUT_PAGE_RESULT);
    if (m_pProjectMgr)
        m_pProjectMgr->Clean(3);
}

void CMainFrame::OnStopBuild()
{
    // The build thread returns early and the finished step runs as usual.
    if (m_pProjectMgr)
        m_pProjectMgr->StopBuild();
}

void CMainFrame::OnUpdateBuild(CCmdUI* pCmdUI)
{
    if (m_bClosing)
        return;
    pCmdUI->Enable(!m_wndProjectWnd.IsWorkspaceEmpty() && ProjectKind(m_pProjectMgr) != PM_KIND_OBJ && !m_bBuilding
                   && !m_bModalBuild);
}

void CMainFrame::OnUpdateStopBuild(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_bBuilding);
}

void CMainFrame::OnUpdateCompile(CCmdUI* pCmdUI)
{
    if (m_bClosing)
        return;
    if (m_bBuilding || ProjectKind(m_pProjectMgr) == PM_KIND_OBJ || !m_pProjectMgr) {
        pCmdUI->Enable(FALSE);
        return;
    }
    CMDIChildWnd* pChild = MDIGetActive();
    auto* pEditor = pChild ? dynamic_cast<C_IDEEditorView*>(pChild->GetActiveView()) : nullptr;
    if (!pEditor) {
        pCmdUI->Enable(!m_wndProjectWnd.m_strProjectName.IsEmpty() && !m_strSelectedFile.IsEmpty()
                       && m_pProjectMgr->CanCompile(m_strSelectedFile));
        return;
    }
    if (m_wndProjectWnd.IsFocusOnTree()) {
        pCmdUI->Enable(m_wndProjectWnd.GetFileView().IsSelectedFileCompilable());
        return;
    }
    CDocument* pDoc = pEditor->GetDocument();
    pCmdUI->Enable(pDoc && m_pProjectMgr->CanCompile(pDoc->GetPathName()));
}

// ---- progress pane

void CMainFrame::StartProgress(LPCSTR lpszText, COLORREF crBar, COLORREF crText)
{
    if (!::IsWindow(m_wndProgress.m_hWnd) || !SetTimer(TIMER_MAIN_PROGRESS, 100, nullptr))
        return;
    m_wndProgress.SetColors(crBar, crText);
    // A text given is what the bar says ("Running..." while the target runs); a build's bar
    // without one counts its percent. The control's default shows the percent over any text.
    DWORD dwStyle = m_wndProgress.GetProgressStyle() & ~(TWKPS_PERCENT | TWKPS_TEXT);
    m_wndProgress.SetStyle(dwStyle | (lpszText && *lpszText ? TWKPS_TEXT : TWKPS_PERCENT));
    m_wndProgress.ShowWindow(SW_SHOW);
    m_wndProgress.SetText(lpszText ? lpszText : "");
    m_wndProgress.SetRange(0, 100);
    m_wndProgress.SetStep(1);
    m_bProgressPaused = FALSE;
}

void CMainFrame::StopProgress()
{
    if (!::IsWindow(m_wndProgress.m_hWnd))
        return;
    m_wndProgress.SetPos(m_wndProgress.m_nLower);
    KillTimer(TIMER_MAIN_PROGRESS);
    m_wndProgress.ShowWindow(SW_HIDE);
}

LRESULT CMainFrame::OnProgressRequest(WPARAM wParam, LPARAM lParam)
{
    switch (wParam) {
    case 0:
        m_bProgressPaused = FALSE;
        break;
    case 1:
        m_bProgressPaused = TRUE;
        break;
    case 2:
        StopProgress();
        break;
    case 3:
        StartProgress(reinterpret_cast<LPCSTR>(lParam), RGB(0, 0, 0x80), RGB(0xFF, 0xFF, 0xFF));
        break;
    case 4:
        m_wndProgress.SetText(lParam ? reinterpret_cast<LPCSTR>(lParam) : "");
        if (::IsWindow(m_wndProgress.m_hWnd))
            m_wndProgress.Invalidate();
        break;
    default:
        break;
    }
    return 1;
}

// ---- records and lines

LRESULT CMainFrame::OnOutputNavigate(WPARAM wParam, LPARAM lParam)
{
    auto* pRec = reinterpret_cast<C_OutputRecord*>(lParam);
    if (wParam == 1 && pRec)
        m_wndProjectWnd.OpenFileAtRecord(pRec->File(), pRec->line > 0 ? pRec : nullptr, FALSE);
    return 1;
}

void CMainFrame::MarkErrorsInDocuments(CDocument* pDoc)
{
    if (pDoc && m_pMarkLater) {
        m_pMarkLater->push_back(pDoc);
        return;
    }
    MarkErrorsIn(pDoc ? std::vector<CDocument*>{pDoc} : m_wndProjectWnd.GetTextDocuments());
}

namespace {

std::string NameKey(const std::string& path)
{
    char full[MAX_PATH * 2];
    const DWORD n = path.empty() ? 0 : ::GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
    std::string key = n > 0 && n < sizeof full ? std::string(full, n) : path;
    std::replace(key.begin(), key.end(), '/', '\\');
    for (char& c : key)
        c = static_cast<char>(::tolower(static_cast<unsigned char>(c)));
    return key;
}

}  // namespace

// Each error and warning tied to its line in the documents: the records grouped by their file
// once, each file found among the documents by its name, else by its index on the disk (read
// once a file and once a document), where every record was compared with every document.
void CMainFrame::MarkErrorsIn(const std::vector<CDocument*>& docs)
{
    if (!m_pBuildRecords || m_pBuildRecords->IsEmpty() || docs.empty())
        return;
    std::map<std::string, std::vector<C_OutputRecord*>> files;
    for (POSITION pos = m_pBuildRecords->GetHeadPosition(); pos;) {
        C_OutputRecord* pRec = m_pBuildRecords->GetNext(pos);
        if (pRec && (pRec->kind == CU_REC_ERROR || pRec->kind == CU_REC_WARNING) && pRec->fileName[0])
            files[NameKey(pRec->File())].push_back(pRec);
    }
    std::map<std::string, CAsmIDEDoc*> byName;
    std::vector<CAsmIDEDoc*> sources;
    for (CDocument* pDoc : docs)
        if (auto* pSource = dynamic_cast<CAsmIDEDoc*>(pDoc)) {
            sources.push_back(pSource);
            byName.emplace(NameKey((LPCSTR)pSource->GetPathName()), pSource);
        }
    std::multimap<ULONGLONG, CAsmIDEDoc*> byIndex;
    bool bIndexed = false;
    for (const auto& file : files) {
        CAsmIDEDoc* pSource = nullptr;
        auto named = byName.find(file.first);
        if (named != byName.end())
            pSource = named->second;
        else {
            // Another name of a document's file (a link, a short name), or a file of none.
            ULONGLONG index = 0;
            if (vt::GetFileIndex(file.first, index)) {
                if (!bIndexed) {
                    for (CAsmIDEDoc* pDoc : sources) {
                        ULONGLONG docIndex = 0;
                        if (vt::GetFileIndex((LPCSTR)pDoc->GetPathName(), docIndex))
                            byIndex.emplace(docIndex, pDoc);
                    }
                    bIndexed = true;
                }
                auto at = byIndex.equal_range(index);
                for (auto it = at.first; it != at.second && !pSource; ++it)
                    if (vt::SameFile((LPCSTR)it->second->GetPathName(), file.first))
                        pSource = it->second;
            } else {
                for (CAsmIDEDoc* pDoc : sources)
                    if (vt::SameFile((LPCSTR)pDoc->GetPathName(), file.first)) {
                        pSource = pDoc;
                        break;
                    }
            }
        }
        if (!pSource)
            continue;
        TWKEdit& edit = pSource->m_Edit;
        for (C_OutputRecord* pRec : file.second) {
            int nLine = std::max(1, std::min(pRec->line, edit.GetLineCount()));
            if (TWKEditLine* pLine = edit.GetLine(nLine))
                m_wndProjectWnd.GetLineTies().Tie(pRec, &edit, pLine);
        }
    }
}

// ---- after a build

void CMainFrame::OnBuildFinished(int nKind, LRESULT lResult)
{
    RefreshDocuments();
    if (!m_bModalBuild)
        StopProgress();
    if (m_bBuilding) {
        m_bBuilding = FALSE;
        MarkErrorsInDocuments(nullptr);
        // The summary counts every error and warning: the page says how many it did not take.
        static const UINT nLeftOut[2] = {IDS_ERRORS_LEFT_OUT, IDS_WARNINGS_LEFT_OUT};
        for (int i = 0; i < 2; i++)
            if (m_nRecordsLeftOut[i] > 0) {
                CString strText;
                strText.Format(AfxLoadText(nLeftOut[i]), m_nRecordsLeftOut[i], m_nRecordsShown[i]);
                AddBuildPageRecord(CU_REC_MESSAGE, "", strText);
                m_nRecordsLeftOut[i] = 0;
            }
    }
    if (nKind == 2) {
        DWORD dwBuilt = m_pProjectMgr ? m_pProjectMgr->GetBuiltObjectCount() : 0;
        if (!m_bBuildError && m_pIceMgr)
            m_pIceMgr->ClearDownloadFlags(dwBuilt);
        if (!m_nPendingAction) {
            if (lResult && IsDebugging() && !m_bBuildError && dwBuilt > 0) {
                CString strText, strCaption;
                strText.LoadString(IDS_RELOAD_OBJ_INTO_ICE);
                strCaption.LoadString(IDS_CAPTION_MESSAGE);
                if (MessageBox(strText, strCaption, MB_OKCANCEL) == IDOK)
                    ReloadIceBoard();
            }
        } else {
            // The action is taken off first: it may itself ask for another build.
            PFN_FRAMEACTION pfnAction = m_pfnPendingAction;
            DWORD dwArg = m_dwPendingArg;
            m_nPendingAction = 0;
            m_pfnPendingAction = nullptr;
            m_dwPendingArg = 0;
            EndWaitCursor();
            if (!m_bBuildError && pfnAction)
                pfnAction(this, dwArg);
        }
    }
    // The build's bar stopped above: what the action started ("Running...") stays.
    if (m_bModalBuild)
        m_bModalBuildDone = TRUE;
    if (m_bExitAfterBuild) {
        m_bExitAfterBuild = FALSE;
        PostMessage(WM_CLOSE);
    }
    if (m_bCloseProjectAfterBuild) {
        m_bCloseProjectAfterBuild = FALSE;
        PostMessage(WM_COMMAND, ID_FILE_CLOSE_PROJECT);
    }
}

void CMainFrame::ReloadIceBoard()
{
    // Debug/Reload without its build gate: the parts were just built.
    StartDebug(nullptr);
}

// ---- before a build

BOOL CMainFrame::SaveModifiedDocuments()
{
    // Whatever is built next is the text on screen: a file changed or gone outside is asked
    // about now, before the build, as on an activation.
    RefreshDocuments();
    BOOL bWithoutAsking = SavesWithoutAsking(m_pProjectMgr);
    for (CDocument* pDoc : SourceDocuments()) {
        auto* pSource = dynamic_cast<CAsmIDEDoc*>(pDoc);
        if (pSource) {
            if (pSource->m_Edit.IsReadOnly())
                continue;
            pDoc->SetModifiedFlag(pSource->m_Edit.IsModified());
        }
        // An unmodified text has nothing to save and nothing to say, unless an edit of it was
        // saved elsewhere: the project is asked only about the others (each step while
        // debugging comes here, with every open document).
        const CString strFull = GetFullPath(pDoc->GetPathName()).c_str();
        if (!pDoc->IsModified()
            && std::none_of(m_editsSavedElsewhere.begin(), m_editsSavedElsewhere.end(),
                            [&](const std::pair<CString, CString>& note) { return note.first.CompareNoCase(strFull) == 0; }))
            continue;
        if (!m_pProjectMgr || !m_pProjectMgr->IsProjectFile(pDoc->GetPathName()))
            continue;
        if (!SaveSourceBeforeBuild(pDoc, nullptr, bWithoutAsking))
            return FALSE;
    }
    // An edit saved elsewhere since the last build (Ctrl+S on a read-only file among them).
    return !ReportEditSavedElsewhere(nullptr);
}

namespace {

// A line in the Build page, on the file it names, saying why nothing was built.
void ReportBuildStopped(CMainFrame& frame, LPCSTR lpszPath, const CString& strWhy)
{
    frame.ClearOutputPage(OUTPUT_PAGE_BUILD);
    frame.AddBuildPageRecord(CU_REC_ERROR, lpszPath, strWhy);
}

}  // namespace

BOOL CMainFrame::SaveSourceBeforeBuild(CDocument* pDoc, CView* pView, BOOL bWithoutAsking)
{
    const CString strPath = pDoc->GetPathName();
    auto* pSource = dynamic_cast<CAsmIDEDoc*>(pDoc);
    // A read-only text holds no typing to save, as the build takes it: nothing is asked (its
    // file gone, the close's question about its only copy is no question for a compile).
    if (pSource && pSource->m_Edit.IsReadOnly())
        return !ReportEditSavedElsewhere(strPath);
    // A file the user was told is gone is not written again under its name without a word, on
    // this save as on one before any look (the build's own save may ask nothing else).
    const BOOL bAskGone = pSource && pSource->m_bGoneTold && pSource->IsFileGone();
    if (bAskGone)
        pSource->m_bGoneTold = FALSE;
    BOOL bSaved = TRUE;
    if (!bWithoutAsking) {
        bSaved = pDoc->SaveModified();
    } else if (pDoc->IsModified()) {
        if (!pView)
            pView = FirstView(pDoc);
        if (pView)
            pView->SendMessage(WM_COMMAND, ID_FILE_SAVE);
        bSaved = !pDoc->IsModified();
    }
    if (bAskGone && pSource->IsFileGone())
        pSource->m_bGoneTold = TRUE;
    if (!bWithoutAsking && !bSaved)
        return FALSE;
    // The save failed (and said why) or the user would not write over a change made outside:
    // a build now would take the file on disk, not the text on screen. Saved under another
    // name (Save As, as for a read-only file), the project's file still holds the old text.
    // The Build page says what stopped it.
    if (bSaved)
        return !ReportEditSavedElsewhere(strPath);
    // No to the question about the file on disk is the user's choice, not a failure.
    CString strWhy;
    strWhy.LoadString(pSource && pSource->m_bWriteDeclined ? IDS_SOURCE_WRITE_DECLINED : IDS_SOURCE_NOT_SAVED);
    ReportBuildStopped(*this, strPath, strWhy);
    return FALSE;
}

void CMainFrame::NoteEditSavedElsewhere(LPCSTR lpszFrom, LPCSTR lpszTo)
{
    CString strFrom = lpszFrom && *lpszFrom ? CString(GetFullPath(lpszFrom).c_str()) : CString();
    CString strTo = GetFullPath(lpszTo).c_str();
    // The latest word on each file: an edit saved back onto its own file is no longer elsewhere.
    auto& notes = m_editsSavedElsewhere;
    notes.erase(std::remove_if(notes.begin(), notes.end(),
                               [&](const std::pair<CString, CString>& note) {
                                   return (!strFrom.IsEmpty() && note.first.CompareNoCase(strFrom) == 0)
                                          || note.first.CompareNoCase(strTo) == 0;
                               }),
                notes.end());
    if (!strFrom.IsEmpty() && strFrom.CompareNoCase(strTo) != 0)
        notes.emplace_back(strFrom, strTo);
}

BOOL CMainFrame::ReportEditSavedElsewhere(LPCSTR lpszFrom)
{
    CString strOnly = lpszFrom ? CString(GetFullPath(lpszFrom).c_str()) : CString();
    auto& notes = m_editsSavedElsewhere;
    for (auto it = notes.begin(); it != notes.end(); ++it) {
        if (lpszFrom ? it->first.CompareNoCase(strOnly) != 0
                     : !m_pProjectMgr || !m_pProjectMgr->IsProjectFile(it->first))
            continue;
        // Said once: the next build takes the file as it is.
        std::pair<CString, CString> note = *it;
        notes.erase(it);
        CString strFormat, strWhy;
        strFormat.LoadString(IDS_SOURCE_SAVED_ELSEWHERE);
        strWhy.Format(strFormat, (LPCSTR)note.second);
        ReportBuildStopped(*this, note.first, strWhy);
        return TRUE;
    }
    return FALSE;
}

namespace {

struct BuildQuestion {
    I_ProjectMgr* pMgr = nullptr;
    BOOL bNeeded = FALSE;
};

DWORD WINAPI AskBuildNeededProc(void* p)
{
    auto* pAsk = static_cast<BuildQuestion*>(p);
    pAsk->bNeeded = pAsk->pMgr->IsBuildNeeded();
    return 0;
}

} // namespace

BOOL CMainFrame::AskBuildNeeded()
{
    // Right after a project's open the project manager still scans its sources, and its answer
    // waits for that scan: it is asked on a thread while the window answers, the commands waiting
    // or refused meanwhile as during a start. While debugging the scan is long done.
    if (IsDebugging() || !m_pIceMgr)
        return m_pProjectMgr->IsBuildNeeded();
    BuildQuestion ask;
    ask.pMgr = m_pProjectMgr;
    m_pIceMgr->BeginStart();
    if (HANDLE hThread = ::CreateThread(nullptr, 0, &AskBuildNeededProc, &ask, 0, nullptr)) {
        IceWaitAnswering(hThread);
        ::CloseHandle(hThread);
    } else {
        AskBuildNeededProc(&ask);
    }
    m_pIceMgr->EndStart();
    // Another program's requests that came meanwhile are taken now (held again by a start); a
    // close waits for the command that asked (a start follows, or a question).
    TakeHeldAfterLoad(FALSE);
    return ask.bNeeded;
}

BOOL CMainFrame::ConfirmBuildBeforeAction(PFN_FRAMEACTION pfnAction, DWORD dwArg)
{
    if (!SaveModifiedDocuments())
        return FALSE;
    BOOL bDebugging = IsDebugging();
    if (bDebugging && !m_bAskBuild)
        return TRUE;
    I_PMProject* pProject = OpenProjectOf(m_pProjectMgr);
    if (pProject && pProject->GetAskBuildFirst() && AskBuildNeeded()) {
        UINT nFlags = CU_MBX_YES | CU_MBX_NO | CU_MBX_CANCEL | (bDebugging ? CU_MBX_NOTOALL : 0);
        int nAnswer = AppMessageBoxCaptioned(m_hWnd, IDS_CAPTION_MESSAGE, IDS_CAPTION_MESSAGE, IDS_BUILD_BEFORE_ACTION,
                                             nFlags);
        if (nAnswer == IDCANCEL) {
            // The steps pressed while it was asked went with the action.
            if (!bDebugging)
                m_queuedDebugCommands.clear();
            return FALSE;
        }
        if (nAnswer == IDYES) {
            BOOL bWasBuilding = m_bBuilding;
            m_nPendingAction = 1;
            m_pfnPendingAction = pfnAction;
            m_dwPendingArg = dwArg;
            BeginWaitCursor();
            SendMessage(WM_COMMAND, ID_PROJECT_BUILD);
            // A build that did not start must not leave the action armed for a
            // later, unrelated build.
            if (bWasBuilding || !m_bBuilding) {
                m_nPendingAction = 0;
                m_pfnPendingAction = nullptr;
                m_dwPendingArg = 0;
                EndWaitCursor();
                return FALSE;
            }
        } else if (nAnswer == CU_IDNOTOALL) {
            m_bAskBuild = FALSE;
        }
    }
    return m_nPendingAction == 0;
}
