// The source document: open, new, save with CR LF line ends, the file time
// and reload, and the breakpoint marks of its lines.
#include "ide/sources/AsmIDEDoc.h"
#include "afx/afxres.h"
#include "ide/debugger/IDEIceMgr.h"
#include "ide/sources/IDEEditView.h"
#include "ide/projects/IDEProjectWnd.h"
#include "ide/app/MainFrm.h"
#include "support/config/CStringHelpers.h"
#include "support/config/CUPath.h"
#include "files/ChosenPath.h"
#include "files/FileIdentity.h"
#include "files/SafeFile.h"
#include "files/UserFile.h"
#include "support/supportres.h"
#include "support/ui/CUMsgHandler.h"
#include "editor/editorres.h"
#include "resources/ideres.h"
#include <string>

IMPLEMENT_DYNCREATE(CAsmIDEDoc, CDocument)

namespace {

// A question about the file at the path, over the main window: its path shows whole, however long.
// An error's box says so in its caption as in its icon.
int AskAboutFile(UINT nFormat, LPCSTR lpszPath, UINT nType)
{
    CWnd* pMain = AfxGetMainWnd();
    const UINT nCaption = (nType & MB_ICONMASK) == MB_ICONERROR ? IDS_CU_ERROR : IDS_CAPTION_WARNING;
    return PathBoxById(pMain ? pMain->GetSafeHwnd() : nullptr, nCaption, nFormat, nType, lpszPath);
}

// A folder now has the file's name: the file was replaced outside.
BOOL IsFolder(LPCSTR lpszPath)
{
    DWORD dwAttr = ::GetFileAttributesA(lpszPath);
    return dwAttr != INVALID_FILE_ATTRIBUTES && (dwAttr & FILE_ATTRIBUTE_DIRECTORY);
}

// What a close under way keeps open when its save is declined; 0 outside a close.
UINT s_nKeptOpen = 0;

// The editor answers its own message ids or the system's error code.
CString ResultText(int nResult)
{
    CString strReason;
    if (nResult >= IDS_TWK_READONLY && nResult <= IDS_TWK_UNTITLED)
        strReason.LoadString((UINT)nResult);
    if (strReason.IsEmpty())
        strReason = vt::SystemErrorText((DWORD)nResult).c_str();
    return strReason;
}

void ReportReadFailure(LPCSTR lpszPath, int nResult)
{
    CWnd* pMain = AfxGetMainWnd();
    PathBoxById(pMain ? pMain->GetSafeHwnd() : nullptr, IDS_CAPTION_ERROR, IDS_FILE_RELOAD_FAILED,
                MB_OK | MB_ICONEXCLAMATION, lpszPath, (LPCSTR)ResultText(nResult));
}

}  // namespace

int CAsmIDEDoc::s_nLastOpenResult = 0;

CString CAsmIDEDoc::LastOpenReason()
{
    return s_nLastOpenResult ? ResultText(s_nLastOpenResult) : CString();
}

CAsmIDEDoc::CAsmIDEDoc() = default;

CAsmIDEDoc::~CAsmIDEDoc()
{
    // The marks are cleared while the store's lines still exist.
    delete m_pBreakLineMapList;
    m_pBreakLineMapList = nullptr;
}

BOOL LoadDocumentText(CDocument* pDoc, TWKEdit& edit, LPCSTR lpszPathName)
{
    if (edit.LoadFile(lpszPathName) != 0) {
        pDoc->ReportSaveLoadException(lpszPathName, nullptr, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
        return FALSE;
    }
    edit.SetModified(FALSE);
    pDoc->SetModifiedFlag(FALSE);
    return TRUE;
}

namespace {

// A line's text without its line end; empty past the text.
std::string LineText(TWKEdit& edit, int nLine)
{
    TWKEditLine* pLine = nLine > 0 && nLine <= edit.GetLineCount() ? edit.GetLine(nLine) : nullptr;
    if (!pLine || !pLine->pText)
        return std::string();
    std::string text(pLine->pText, (size_t)pLine->nLength);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

// Where a marker's line went in a new text: the nearest line with its text, -1 when none has it.
int FollowMarkerLine(TWKEdit& edit, const std::string& text, int nOld)
{
    if (nOld <= 0 || text.empty())
        return -1;
    for (int d = 0, nCount = edit.GetLineCount(); nOld - d >= 1 || nOld + d <= nCount; d++)
        for (int nLine : { nOld - d, nOld + d })
            if (LineText(edit, nLine) == text)
                return nLine;
    return -1;
}

} // namespace

CMainFrame* CAsmIDEDoc::MainFrame()
{
    return dynamic_cast<CMainFrame*>(AfxGetMainWnd());
}

BOOL CAsmIDEDoc::ApplyEditorSyntax(LPCSTR lpszPath)
{
    CMainFrame* pFrame = MainFrame();
    return pFrame ? pFrame->GetProjectWnd()->SetEditorSyntax(&m_Edit, lpszPath) : FALSE;
}

void ApplyDocumentIcon(CDocument* pDoc, LPCSTR lpszPath)
{
    CMainFrame* pFrame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    POSITION pos = pDoc->GetFirstViewPosition();
    CView* pView = pos ? pDoc->GetNextView(pos) : nullptr;
    if (!pFrame || !pView)
        return;
    CString strIcon;
    pFrame->GetIconNameForFile(strIcon, lpszPath);
    if (strIcon.IsEmpty())
        return;
    // Shared: one icon per file type for the whole run, not one more per opened file.
    HICON hIcon = (HICON)::LoadImageA(AfxGetResourceHandle(), strIcon, IMAGE_ICON, ::GetSystemMetrics(SM_CXSMICON),
                                      ::GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR | LR_SHARED);
    CFrameWnd* pChild = pView->GetParentFrame();
    if (hIcon && pChild)
        pChild->SendMessage(WM_SETICON, ICON_SMALL, (LPARAM)hIcon);
}

BOOL CAsmIDEDoc::OnOpenDocument(LPCSTR lpszPathName)
{
    // One name for one file, however the caller wrote it ("lib/defs.inc", "..\", another case).
    const CString strPath = (LPCSTR)GetPathOnDisk(lpszPathName);
    m_bSyntaxApplied = ApplyEditorSyntax(strPath);
    int nTab = 0;
    if (IsTextFileExtension(strPath, &nTab) && nTab > 0)
        m_Edit.SetTabSize(nTab);
    ApplyDocumentIcon(this, strPath);
    // The caller reports a file that cannot be read.
    s_nLastOpenResult = m_Edit.LoadFile(strPath);
    if (s_nLastOpenResult != 0)
        return FALSE;
    SetFilePath(strPath, TRUE);
    return TRUE;
}

BOOL CAsmIDEDoc::OnNewDocument()
{
    if (m_Edit.IsModified() && !SaveModified())
        return FALSE;
    if (!CDocument::OnNewDocument())
        return FALSE;
    m_Edit.SetProfileSection("Editor\\Default Files");
    m_Edit.LoadSettings();
    m_strFileName = GetTitle();
    return TRUE;
}

BOOL CAsmIDEDoc::OnSaveDocument(LPCSTR lpszPathName)
{
    // Save As's name is checked before anything is written.
    CWnd* pMain = AfxGetMainWnd();
    if (!vt::CheckChosenPath(pMain ? pMain->m_hWnd : nullptr, lpszPathName))
        return FALSE;
    // A folder has the name (made where the file was, or after Save As chose it): no file can
    // be written there, and a question about writing over it would only lead to a failure.
    const CString strPath = (LPCSTR)GetPathOnDisk(lpszPathName);
    if (IsFolder(lpszPathName)) {
        // Its own name now a folder: told here, the activation after the box does not ask
        // about the same change again (its No would close the window the user saves from).
        if (!m_strPath.IsEmpty() && vt::SameFile((LPCSTR)m_strPath, (LPCSTR)strPath)) {
            m_bGoneTold = TRUE;
            m_stampSeen = C_FileStamp();   // a file there again counts as a change
        }
        AskAboutFile(IDS_SAVE_ONTO_FOLDER, lpszPathName, MB_OK | MB_ICONERROR);
        return FALSE;
    }
    // A change made outside is not written over without the user's word; No writes nothing.
    // The file is replaced only while it is what the user was asked about or this IDE last
    // read or wrote: a change made while the save runs is asked about as any other.
    m_bWriteDeclined = FALSE;
    C_FileStamp expect;
    if (!ConfirmWrite(strPath, expect)) {
        m_bWriteDeclined = TRUE;
        return FALSE;
    }
    const BOOL bEdited = m_Edit.IsModified();
    const CString strOldPath = m_strPath;
    int nResult;
    while ((nResult = m_Edit.SaveNormalized(strPath, expect.bValid ? &expect : nullptr)) ==
           (int)vt::kErrorChangedOutside)
        if (!ConfirmWrite(strPath, expect)) {
            m_bWriteDeclined = TRUE;
            return FALSE;
        }
    if (nResult != 0) {
        // Path, file time and marks stay as they were. The editor answers its own message ids
        // or the system's error code: either way the user is told why.
        CString strReason = ResultText(nResult);
        CString strFailed;
        if (!strFailed.LoadString(AFX_IDP_FAILED_TO_SAVE_DOC))
            strFailed = "Failed to save document.";
        CString strText = strPath + "\n" + strFailed + "\n" + strReason;
        AfxMessageBox((LPCSTR)strText, MB_ICONEXCLAMATION);
        return FALSE;
    }
    // A file saved under a new name gets its colouring once it is saved: a failed Save As
    // leaves the document shown as it was.
    if (!m_bSyntaxApplied) {
        m_bSyntaxApplied = ApplyEditorSyntax(strPath);
        int nTab = 0;
        if (!m_bSyntaxApplied && IsTextFileExtension(strPath, &nTab) && nTab > 0)
            m_Edit.SetTabSize(nTab);
        UpdateAllViews(nullptr, 0, nullptr);
    }
    // The file now has the edited lines: the debugger's breakpoints follow them before the
    // marks are rebuilt from it, even when no repaint came since the edit.
    if (vt::SameFile((LPCSTR)m_strPath, (LPCSTR)strPath))
        ResyncBreakpoints(nullptr);
    if (m_Edit.m_bLineEndsChanged)
        ReloadFromDisk(strPath);   // the views show the text as written
    if (CMainFrame* pFrame = MainFrame())
        pFrame->NoteEditSavedElsewhere(bEdited ? (LPCSTR)strOldPath : "", strPath);
    // Written under a new name, or under its own after the file was deleted outside: the text
    // is that file's, which the save made and which can be written.
    if (m_Edit.IsReadOnly() && !m_bReportDoc) {
        DWORD dwAttr = ::GetFileAttributesA(strPath);
        if (dwAttr != INVALID_FILE_ATTRIBUTES && !(dwAttr & FILE_ATTRIBUTE_READONLY))
            m_Edit.SetReadOnly(FALSE);
    }
    SetFilePath(strPath, TRUE);
    // The file saved may be one the debugged image was built from: its lines are not the board's now.
    if (CMainFrame* pFrame = MainFrame())
        pFrame->SayDebuggedSources(strPath);
    return TRUE;
}

BOOL CAsmIDEDoc::DoFileSave()
{
    CString strPath = GetPathName();
    DWORD dwAttr = strPath.IsEmpty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesA(strPath);
    if (dwAttr != INVALID_FILE_ATTRIBUTES && (dwAttr & FILE_ATTRIBUTE_READONLY) &&
        AskAboutFile(IDS_FILE_READONLY_SAVE_AS, strPath, MB_OKCANCEL | MB_ICONINFORMATION) != IDOK)
        return FALSE;
    return CDocument::DoFileSave();
}

BOOL CAsmIDEDoc::ConfirmWrite(LPCSTR lpszPathName, C_FileStamp& expect)
{
    expect = C_FileStamp();
    // Another file (Save As) has the file dialog's question; a file never read or written here
    // has nothing to compare with.
    if (!m_stampOwn.bValid || m_strPath.IsEmpty() || !vt::SameFile((LPCSTR)m_strPath, lpszPathName))
        return TRUE;
    C_FileStamp now = C_FileStamp::Of(m_strPath);
    expect = now;
    if (now.bValid) {
        if (now.Same(m_stampOwn))
            return TRUE;
        // Told now: the activation after the box does not ask about the same change again.
        RecordFileTime();
        if (AskAboutFile(IDS_PROJECT_CHANGED_OUTSIDE, m_strPath, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES)
            return TRUE;
        MarkDifferentFromFile();   // the text on screen is not the file's
        return FALSE;
    }
    // Kept by the user after being told, or out of reach: the write itself says why it fails.
    if (m_bGoneTold || !C_FileStamp::IsMissing(m_strPath))
        return TRUE;
    m_bGoneTold = TRUE;   // not asked again on the activation after the box
    if (AskAboutFile(IDS_FILE_GONE_SAVE_AGAIN, m_strPath, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES)
        return TRUE;
    MarkDifferentFromFile();   // its window holds the only copy: closing asks
    return FALSE;
}

void CAsmIDEDoc::MarkDifferentFromFile()
{
    if (m_Edit.IsReadOnly())
        return;
    m_Edit.m_nSavedUndoPos = -1;   // no state of the undo log is the file's
    m_Edit.SetModified(TRUE);
    SetModifiedFlag(TRUE);
    UpdateTitles();
}

BOOL CAsmIDEDoc::CheckFileOnDisk()
{
    const BOOL bFolder = m_stampOwn.bValid && !m_strPath.IsEmpty() && IsFolder(m_strPath);
    // A pipe or a link to a device in the file's place: the reader's question, asked only when
    // the name no longer shows what was last seen there.
    BOOL bNotAFile = FALSE;
    if (!bFolder && m_stampOwn.bValid && !m_strPath.IsEmpty()) {
        const C_FileStamp now = C_FileStamp::Of(m_strPath);
        if (!now.bValid || !now.Same(m_stampSeen)) {
            HANDLE hFile = INVALID_HANDLE_VALUE;
            const DWORD dwError = vt::OpenUserFile(m_strPath, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &hFile);
            if (hFile != INVALID_HANDLE_VALUE)
                ::CloseHandle(hFile);
            bNotAFile = !vt::NotAFileReason(dwError).empty();
        }
    }
    if (bFolder || bNotAFile || IsFileGone()) {
        if (m_bGoneTold || m_bReportDoc)
            return TRUE;
        m_bGoneTold = TRUE;
        m_stampSeen = C_FileStamp();   // a file there again counts as a change
        UINT nText = bFolder ? IDS_FILE_NOW_FOLDER : bNotAFile ? IDS_FILE_NOW_NOT_A_FILE : IDS_FILE_GONE_OUTSIDE;
        if (AskAboutFile(nText, m_strPath, MB_YESNO | MB_ICONWARNING) == IDNO) {
            OnCloseDocument();
            return FALSE;
        }
        MarkDifferentFromFile();   // closing asks, saving writes it again
        return TRUE;
    }
    m_bGoneTold = FALSE;
    if (!HasFileChanged())
        return TRUE;
    // The new time first: No is not asked again until the file changes again.
    RecordFileTime();
    // Where Yes throws typing away, No is the default: Enter, or a key meant for the text,
    // keeps it.
    const BOOL bTyped = m_Edit.IsModified();
    UINT nText = bTyped ? IDS_FILE_MODIFIED_OUTSIDE_UNSAVED : IDS_FILE_MODIFIED_OUTSIDE;
    if (AskAboutFile(nText, m_strPath, MB_YESNO | (bTyped ? MB_DEFBUTTON2 : 0)) == IDYES)
        ReloadFromDisk(m_strPath, TRUE);
    else
        MarkDifferentFromFile();   // the text on screen is not the file's: a save asks first
    return TRUE;
}

void CAsmIDEDoc::OnCloseDocument()
{
    CMainFrame* pFrame = MainFrame();
    if (pFrame) {
        // Out of the report table, and no build record stays tied to its lines. The project's
        // list of open documents goes with the project's next save: a source opened or closed
        // is no change of the project to ask about at its close.
        pFrame->GetProjectWnd()->ForgetDocument(this);
    }
    CDocument::OnCloseDocument();
}

BOOL CAsmIDEDoc::SaveModified()
{
    // A read-only text never counts as modified, but when its file is gone the window holds
    // the only copy; its name may be read-only again, so Yes saves it under another.
    if (m_Edit.IsReadOnly() && !m_bReportDoc && IsFileGone()) {
        switch (AskAboutFile(IDS_FILE_GONE_CLOSE, m_strPath, MB_YESNOCANCEL | MB_ICONWARNING)) {
        case IDCANCEL:
            return FALSE;
        case IDYES:
            return DoSave(nullptr);
        default:
            return TRUE;
        }
    }
    SetModifiedFlag(m_Edit.IsModified());
    m_bWriteDeclined = FALSE;
    if (CDocument::SaveModified())
        return TRUE;
    // Yes to saving, then No to writing over the file: the close stops, and says why.
    if (m_bWriteDeclined && s_nKeptOpen)
        AskAboutFile(s_nKeptOpen, m_strPath, MB_OK | MB_ICONINFORMATION);
    return FALSE;
}

BOOL CAsmIDEDoc::CanCloseFrame(CFrameWnd* pFrame)
{
    CloseScope close(IDS_SOURCE_KEPT_OPEN_WINDOW);
    return CDocument::CanCloseFrame(pFrame);
}

CAsmIDEDoc::CloseScope::CloseScope(UINT nKeptOpen) : m_nOuter(s_nKeptOpen)
{
    if (!s_nKeptOpen)
        s_nKeptOpen = nKeptOpen;
}

CAsmIDEDoc::CloseScope::~CloseScope()
{
    s_nKeptOpen = m_nOuter;
}

CString CAsmIDEDoc::GetUntitledFolder() const
{
    CMainFrame* pFrame = MainFrame();
    return pFrame && pFrame->m_bProjectOpen ? pFrame->GetProjectWnd()->GetProjectFolder() : CString();
}

BOOL CAsmIDEDoc::IsModified()
{
    return m_Edit.IsModified();
}

void CAsmIDEDoc::SetPathName(LPCSTR lpszPathName, BOOL bAddToMRU)
{
    CDocument::SetPathName(GetPathOnDisk(lpszPathName), bAddToMRU);
    UpdateTitles();
}

void CAsmIDEDoc::UpdateTitles()
{
    for (POSITION pos = GetFirstViewPosition(); pos;)
        if (auto* pView = dynamic_cast<C_IDEEditView*>(GetNextView(pos)))
            pView->OnCaretMoved();
}

void CAsmIDEDoc::SetFilePath(LPCSTR lpszPath, BOOL bFromStore)
{
    m_strPath = (LPCSTR)GetPathOnDisk(lpszPath);
    m_strFileName = (LPCSTR)C_CUPath(m_strPath).GetFileName();
    RebuildBreakLineMap();
    const FILETIME& ft = m_Edit.m_ftLoadedWrite;
    if (bFromStore && (ft.dwLowDateTime || ft.dwHighDateTime)) {
        // As the store's own read or write left it, without looking at the file again: a change
        // made since by another program stays a change.
        m_stampOwn = C_FileStamp();
        m_stampOwn.bValid = TRUE;
        m_stampOwn.data.ftLastWriteTime = ft;
        m_stampOwn.data.nFileSizeHigh = (DWORD)(m_Edit.m_nLoadedSize >> 32);
        m_stampOwn.data.nFileSizeLow = (DWORD)m_Edit.m_nLoadedSize;
    } else
        m_stampOwn = C_FileStamp::Of(m_strPath);
    m_stampSeen = m_stampOwn;
    m_timeFile = m_stampSeen.bValid ? CTime(m_stampSeen.data.ftLastWriteTime) : CTime();
    m_bGoneTold = FALSE;
}

void CAsmIDEDoc::RecordFileTime()
{
    C_FileStamp now = C_FileStamp::Of(m_strPath);
    if (!now.bValid)
        return;
    m_stampSeen = now;
    m_timeFile = CTime(now.data.ftLastWriteTime);
}

BOOL CAsmIDEDoc::HasFileChanged()
{
    C_FileStamp now = C_FileStamp::Of(m_strPath);
    return now.bValid && !now.Same(m_stampSeen);
}

BOOL CAsmIDEDoc::IsFileGone() const
{
    return m_stampOwn.bValid && !m_strPath.IsEmpty() && C_FileStamp::IsMissing(m_strPath);
}

void CAsmIDEDoc::ReloadFromDisk(LPCSTR lpszPath, BOOL bUserReload)
{
    CString strPath = lpszPath;   // may be m_strPath itself
    delete m_pBreakLineMapList;
    m_pBreakLineMapList = nullptr;
    // The lines go: build records tied to them are cut first.
    if (CMainFrame* pFrame = MainFrame())
        pFrame->GetProjectWnd()->GetLineTies().CutStore(&m_Edit);
    // The debugger's arrows stand on lines of the text: they follow them into the new one.
    std::string strPCText = LineText(m_Edit, m_nPCLine), strCallerText = LineText(m_Edit, m_nCallerLine);
    // Typing not saved is one Undo away, and so is the text a user's Yes to the reload replaced
    // (a text that was: Undo gives it back, where it did nothing at all); a reload of the
    // program's own (a report the build wrote again) keeps no copy.
    int nResult = m_Edit.LoadFile(strPath, bUserReload || m_Edit.IsModified());
    if (nResult != 0) {
        // The store kept the text it held: the window keeps its only copy, which no longer
        // is the file's (a save asks first), and the user is told why.
        RebuildBreakLineMap();
        MarkDifferentFromFile();
        ReportReadFailure(strPath, nResult);
        return;
    }
    m_nPCLine = FollowMarkerLine(m_Edit, strPCText, m_nPCLine);
    m_nCallerLine = FollowMarkerLine(m_Edit, strCallerText, m_nCallerLine);
    // Unmodified before the titles are made again: no stale mark after the reload.
    m_Edit.SetModified(FALSE);
    SetModifiedFlag(FALSE);
    SetPathName(strPath, TRUE);
    SetFilePath(strPath, TRUE);
    for (POSITION pos = GetFirstViewPosition(); pos;)
        if (auto* pView = dynamic_cast<C_IDEEditView*>(GetNextView(pos)))
            pView->ResetAfterReload();
    UpdateAllViews(nullptr, 0, nullptr);
    m_Edit.SetModified(FALSE);
    UpdateTitles();
    // The text shown now may not be the one the debugged image was built from.
    if (CMainFrame* pFrame = MainFrame())
        pFrame->SayDebuggedSources(strPath);
}

// ---- breakpoint marks

void CAsmIDEDoc::RebuildBreakLineMap()
{
    delete m_pBreakLineMapList;
    CMainFrame* pFrame = MainFrame();
    m_pBreakLineMapList = new C_IDEBreakLineMapList(&m_Edit, pFrame ? pFrame->GetIceMgr() : nullptr, m_strPath);
    m_pBreakLineMapList->Load();
}

void CAsmIDEDoc::RefreshMarkers()
{
    for (POSITION pos = GetFirstViewPosition(); pos;)
        if (auto* pView = dynamic_cast<C_IDEEditView*>(GetNextView(pos)))
            pView->InvalidateGutter();
}

void CAsmIDEDoc::RebuildAllBreakLineMaps()
{
    for (CDocument* pOpen : C_IDEProjectWnd::GetTextDocuments())
        if (auto* pSource = dynamic_cast<CAsmIDEDoc*>(pOpen)) {
            pSource->RebuildBreakLineMap();
            pSource->RefreshMarkers();
        }
}

void CAsmIDEDoc::MoveHistoryMarker(CAsmIDEDoc* pDoc, int nLine)
{
    for (CDocument* pOpen : C_IDEProjectWnd::GetTextDocuments()) {
        auto* pSource = dynamic_cast<CAsmIDEDoc*>(pOpen);
        int nWant = pSource == pDoc ? nLine : 0;
        if (!pSource || pSource->m_nHistoryLine == nWant)
            continue;
        pSource->m_nHistoryLine = nWant;
        pSource->RefreshMarkers();
    }
}

void CAsmIDEDoc::InsertBreakpoint(int nLine)
{
    ChangeBreakpoint(&C_IDEBreakLineMapList::InsertBreakpoint, nLine);
}

void CAsmIDEDoc::RemoveBreakpoint(int nLine)
{
    ChangeBreakpoint(&C_IDEBreakLineMapList::RemoveBreakpoint, nLine);
}

void CAsmIDEDoc::ToggleBreakpointEnable(int nLine)
{
    ChangeBreakpoint(&C_IDEBreakLineMapList::ToggleBreakpointEnable, nLine);
}

void CAsmIDEDoc::ChangeBreakpoint(BOOL (C_IDEBreakLineMapList::*pfnChange)(int), int nLine)
{
    if (!m_pBreakLineMapList)
        return;
    if ((m_pBreakLineMapList->*pfnChange)(nLine)) {
        RefreshMarkers();
        SyncDisAsmBreakpoints();
        return;
    }
    // Refused: a mark the store no longer holds goes, so that the dots show what it holds.
    RebuildBreakLineMap();
    RefreshMarkers();
}

void CAsmIDEDoc::ResyncBreakpoints(TWKEditLine* pHint)
{
    if (m_pBreakLineMapList)
        m_pBreakLineMapList->ResyncBreakpoints(pHint);
}

void CAsmIDEDoc::SyncDisAsmBreakpoints()
{
    // The listing's marks follow once the debugger's windows show one; the
    // user-interface manager's refresh rebuilds them.
    CMainFrame* pFrame = MainFrame();
    if (pFrame && pFrame->IsDebugging() && pFrame->GetIceUIMgr())
        pFrame->GetIceUIMgr()->RefreshBreakpoints();
}
