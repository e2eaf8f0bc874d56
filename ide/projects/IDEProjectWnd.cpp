/*
 * The project bar holds one tab, "Source Files", with the project tree, and runs new, load, save
 * and close through the project manager component. It also opens source and report documents,
 * applies editor syntax and passes the tree's popup commands on to the component. m_pProjectTree
 * is set by NewProject and LoadProject and cleared by CloseProject. m_stampProject records the
 * project file as this IDE last read or wrote it, and every write through WriteProjectFile
 * compares the file with it first, asking before writing over an outside change. Output records
 * are tied to editor line nodes in m_lineTies, so a jump still lands on the moved line after
 * edits; closing a document cuts its ties.
 */
#include "ide/projects/IDEProjectWnd.h"
#include "files/Box.h"
#include "files/ChosenPath.h"
#include "files/SafeFile.h"
#include "files/FileIdentity.h"
#include "ide/app/AsmIDE.h"
#include "ide/sources/AsmIDEDoc.h"
#include "ide/sources/IDEEditView.h"
#include "ide/app/MainFrm.h"
#include "ide/output/MessageBar.h"
#include "support/config/CUPath.h"
#include "support/config/CStringHelpers.h"
#include "support/system/LanguageInfo.h"
#include <vector>

IMPLEMENT_DYNAMIC(C_IDEProjectWnd, TWKControlBar)

BEGIN_MESSAGE_MAP(C_IDEProjectWnd, TWKControlBar)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_LBUTTONDOWN()
    ON_WM_CONTEXTMENU()
    ON_COMMAND(ID_OUTPUT_CLEAR, OnClearSwallowed)
    ON_MESSAGE(WM_PROJECTWND_DONE, OnThreadDone)
    ON_COMMAND_RANGE(ID_FILEVIEW_INCLUDED_FIRST, ID_FILEVIEW_EMBEDDED_FIRST - 1, OnIncludedFile)
    ON_COMMAND_RANGE(ID_FILEVIEW_EMBEDDED_FIRST, ID_FILEVIEW_EQUATION_FIRST - 1, OnEmbeddedFile)
    ON_COMMAND_RANGE(ID_FILEVIEW_EQUATION_FIRST, ID_FILEVIEW_EQUATION_LAST, OnEquationFile)
    ON_COMMAND_RANGE(ID_FILEVIEW_FILE_ACTION_FIRST, ID_FILEVIEW_SUBFOLDER_ACTION_FIRST - 1, OnFileAction)
    ON_COMMAND_RANGE(ID_FILEVIEW_SUBFOLDER_ACTION_FIRST, ID_FILEVIEW_FOLDER_ACTION_FIRST - 1, OnSubFolderAction)
    ON_COMMAND_RANGE(ID_FILEVIEW_FOLDER_ACTION_FIRST, ID_FILEVIEW_FOLDER_ACTION_LAST, OnFolderAction)
END_MESSAGE_MAP()

namespace {

// NULL when there is no main window, so the boxes below are shown without an owner then.
HWND MainHwnd()
{
    CWnd* pMain = AfxGetMainWnd();
    return pMain ? pMain->GetSafeHwnd() : nullptr;
}

// A Yes/No/Cancel question with the "Message:" caption.
int AskProjectQuestion(UINT nText)
{
    // Callers compare the result with IDYES and IDCANCEL and take anything else as No.
    return vt::ShowBox(MainHwnd(), AfxLoadText(nText), AfxLoadText(IDS_CAPTION_MESSAGE), MB_YESNOCANCEL);
}

// Does nothing when the application is not a CAsmIDEApp or has no recent-project list.
void AddRecentProject(const CString& strPath)
{
    auto* pApp = dynamic_cast<CAsmIDEApp*>(AfxGetApp());
    if (pApp && pApp->m_pRecentProjectList)
        pApp->m_pRecentProjectList->Add(strPath);
}

// With an argument the loaded text is the format and the argument fills it; without one the text
// shows as loaded.
void ShowError(UINT nText, LPCSTR lpszArg = nullptr)
{
    CString strText = AfxLoadText(nText);
    if (lpszArg) {
        // The format is copied first because Format rebuilds strText, which cannot be read as the
        // format at the same time.
        CString strFormat = strText;
        strText.Format(strFormat, lpszArg);
    }
    // It names a path: a long one shows whole.
    vt::ShowBox(MainHwnd(), (LPCSTR)strText, AfxLoadText(IDS_CAPTION_ERROR),
                  MB_OK | MB_ICONERROR);
}

// A write of the project file failed: says which file and why (the system's text for the error).
void ShowWriteFailed(UINT nText, const CString& strProject, DWORD dwError)
{
    CString strText;
    // An error code of 0 becomes ERROR_WRITE_FAULT, so the message gives a reason even when the
    // failed call set no last error.
    strText.Format(AfxLoadText(nText), (LPCSTR)strProject,
                   vt::SystemErrorText(dwError ? dwError : ERROR_WRITE_FAULT).c_str());
    vt::ShowBox(MainHwnd(), strText, AfxLoadText(IDS_CAPTION_ERROR), MB_OK | MB_ICONERROR);
}

// The save failed: says why (the last error) and that the changes are kept.
void ShowSaveFailed(const CString& strProject)
{
    // The last error is read here, so a caller must call this right after the failed write, before
    // any other call can change it.
    ShowWriteFailed(IDS_SAVE_PROJECT_FAILED, strProject, ::GetLastError());
}

// The paths as NUL-terminated strings with a final NUL; empty when there are none.
std::vector<char> MultiSz(CStringList& list)
{
    // An empty list gives an empty vector, which callers pass on as NULL; for "a.asm" and "b.inc"
    // the buffer is "a.asm\0b.inc\0" followed by the zero-filled extra bytes.
    std::vector<char> buf;
    if (list.IsEmpty())
        return buf;
    // The two extra bytes are zeroed by resize, so the final NUL is there whether or not the
    // counted size includes it.
    buf.resize(CStringListToMultiSz(&list, nullptr) + 2);
    CStringListToMultiSz(&list, buf.data());
    return buf;
}

// The store's line node at a 1-based number, NULL outside the text.
TWKEditLine* LineAt(TWKEdit& store, int nLine)
{
    // For a store of 10 lines, 0 and 11 give NULL and 1 to 10 give the node.
    return nLine >= 1 && nLine <= store.GetLineCount() ? store.GetLine(nLine) : nullptr;
}

}  // namespace

// The documents are gathered into a vector first, so callers can close them while walking it
// without breaking the template's POSITION walk. The result is empty when the application is not a
// CAsmIDEApp or has no "Text" template.
std::vector<CDocument*> C_IDEProjectWnd::GetTextDocuments()
{
    std::vector<CDocument*> docs;
    auto* pApp = dynamic_cast<CAsmIDEApp*>(AfxGetApp());
    CDocTemplate* pTemplate = pApp ? pApp->FindDocTemplate("Text") : nullptr;
    for (POSITION pos = pTemplate ? pTemplate->GetFirstDocPosition() : nullptr; pos;)
        docs.push_back(pTemplate->GetNextDoc(pos));
    return docs;
}

// ---------------------------------------------------------------- line ties

DWORD C_IDELineTies::Tie(tagMessageRecord* pRecord, TWKEdit* pStore, TWKEditLine* pLine)
{
    // A NULL record gets no key and changes nothing.
    if (!pRecord)
        return 0;
    // Any earlier tie of the record is dropped first, so a record holds at most one key.
    Release(pRecord);
    // Without a store or a line node, the record ends up with key 0 and no tie.
    if (!pStore || !pLine)
        return 0;
    DWORD dwKey = m_dwNextKey++;
    // Key 0 means "no tie" in receiverWord (Find skips it), so the counter wraps to 1: with
    // m_dwNextKey at 0xFFFFFFFF that key is handed out and the next one is 1.
    if (m_dwNextKey == 0)
        m_dwNextKey = 1;
    m_ties[dwKey] = { pStore, pLine };
    pRecord->receiverWord = dwKey;
    return dwKey;
}

BOOL C_IDELineTies::Find(const tagMessageRecord* pRecord, Entry* pTie) const
{
    // A NULL record or a key of 0 finds nothing, without a lookup.
    auto it = pRecord && pRecord->receiverWord ? m_ties.find(pRecord->receiverWord) : m_ties.end();
    if (it == m_ties.end())
        return FALSE;
    // pTie may be NULL to ask only whether a tie exists, as FollowRecordLine does.
    if (pTie)
        *pTie = it->second;
    return TRUE;
}

void C_IDELineTies::ReleaseKey(DWORD dwKey)
{
    // Erasing a key that is absent, 0 included, does nothing.
    m_ties.erase(dwKey);
}

void C_IDELineTies::Release(tagMessageRecord* pRecord)
{
    if (!pRecord)
        return;
    ReleaseKey(pRecord->receiverWord);
    pRecord->receiverWord = 0;
}

void C_IDELineTies::CutStore(TWKEdit* pStore)
{
    // Drops every tie into the store, so no entry keeps pointing into a document's text after it
    // goes; records still hold their keys, and Find on them now fails.
    for (auto it = m_ties.begin(); it != m_ties.end();)
        it = it->second.pStore == pStore ? m_ties.erase(it) : std::next(it);
}

void C_IDELineTies::CutLine(TWKEditLine* pLine)
{
    // The same for one line node: every tie that names it is dropped.
    for (auto it = m_ties.begin(); it != m_ties.end();)
        it = it->second.pLine == pLine ? m_ties.erase(it) : std::next(it);
}

void C_IDELineTies::Clear()
{
    m_ties.clear();
}

int C_IDELineTies::GetCount() const
{
    return (int)m_ties.size();
}

// ---------------------------------------------------------------- the bar

C_IDEProjectWnd* C_IDEProjectWnd::s_pTieOwner = nullptr;

C_IDEProjectWnd::C_IDEProjectWnd() = default;

C_IDEProjectWnd::~C_IDEProjectWnd()
{
    // The global hook is cleared only when this window owns it, so a window that took over later
    // keeps its hook.
    if (s_pTieOwner == this) {
        s_pTieOwner = nullptr;
        g_pfnOutputRecordDropped = nullptr;
    }
}

// Installed in g_pfnOutputRecordDropped by OnCreate; when the output window drops a record, its
// key is released in the owner's table. It does nothing when no window owns the ties.
void C_IDEProjectWnd::OnOutputRecordDropped(tagMessageRecord* pRecord)
{
    if (s_pTieOwner)
        s_pTieOwner->m_lineTies.Release(pRecord);
}

int C_IDEProjectWnd::OnCreate(LPCREATESTRUCT lpcs)
{
    if (TWKControlBar::OnCreate(lpcs) == -1)
        return -1;
    // NULL when the parent frame is not a CMainFrame; the methods check m_pFrame before each use.
    m_pFrame = dynamic_cast<CMainFrame*>(GetParentFrame());
    // The output window's records hold keys into this window's line ties.
    s_pTieOwner = this;
    g_pfnOutputRecordDropped = OnOutputRecordDropped;
    // The tree is created as a child of the tab control and added as its only tab, but only when
    // both windows were created.
    if (m_wndTabs.Create(this, WS_CHILD | WS_VISIBLE | 0x10, 0xE900)
        && m_wndFileView.Create(WS_CHILD | WS_VISIBLE | 7, TWKTVS_EX_MULTISELECT, CRect(0, 0, 0, 0), &m_wndTabs,
                                0xE802)) {
        m_wndFileView.SetIndent(24);
        m_wndTabs.AddTab(&m_wndFileView, "Source Files");
        m_wndTabs.SetTabIcon(0, IDI_PROJECT_TAB, 16, 16);
        // If the font cannot be made, the tabs keep their default font.
        if (m_fontTabs.CreateFont(-15, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, 0, OUT_DEVICE_PRECIS, 0, 0, 0,
                                  "System")) {
            m_wndTabs.SetActiveTabFont(&m_fontTabs, FALSE);
            m_wndTabs.SetTabFont(&m_fontTabs, FALSE);
        }
        m_wndTabs.ActivateTab(0);
    }
    // The keyword-file table is read even when the tabs could not be created.
    ReadKeywordFileTable();
    return 0;
}

void C_IDEProjectWnd::OnSize(UINT nType, int cx, int cy)
{
    if (m_wndTabs.m_hWnd) {
        // Each tab is activated in turn and then the tab active before is activated again; with no
        // tabs, nActive is never used.
        int nActive = 0;
        m_wndTabs.GetActiveTabIndex(nActive);
        for (int i = 0; i < m_wndTabs.GetTabCount(); i++)
            m_wndTabs.ActivateTab(i);
        if (m_wndTabs.GetTabCount() > 0)
            m_wndTabs.ActivateTab(nActive);
        CRect rc;
        GetInsideRect(rc);
        // The tabs fill the bar's inside rectangle, without changing z-order or activation.
        m_wndTabs.SetWindowPos(nullptr, rc.left, rc.top, rc.Width(), rc.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    }
    TWKControlBar::OnSize(nType, cx, cy);
}

void C_IDEProjectWnd::OnLButtonDown(UINT nFlags, CPoint point)
{
    // A click on the bar's own area moves focus into the active tab's window.
    CWnd* pActive = nullptr;
    if (m_wndTabs.m_hWnd && m_wndTabs.GetActiveTabWnd(pActive) && pActive)
        pActive->SetFocus();
    TWKControlBar::OnLButtonDown(nFlags, point);
}

void C_IDEProjectWnd::OnContextMenu(CWnd* pWnd, CPoint point)
{
    // A right click on the bar itself goes to the frame's context-menu handling with the bar's
    // handle; clicks in child windows go to the base class.
    if (pWnd == this && m_pFrame) {
        m_pFrame->SendMessage(WM_CONTEXTMENU, (WPARAM)pWnd->GetSafeHwnd(), MAKELPARAM(point.x, point.y));
        return;
    }
    TWKControlBar::OnContextMenu(pWnd, point);
}

// ID_OUTPUT_CLEAR is mapped here when it reaches the bar's own command map, and nothing happens.
void C_IDEProjectWnd::OnClearSwallowed() {}

BOOL C_IDEProjectWnd::IsOwnCommand(UINT nID)
{
    // Clear lies inside the popup range but is the output window's: the bar
    // would swallow it and the frame's Clear would never reach the page.
    if (nID == ID_OUTPUT_CLEAR)
        return FALSE;
    // The bar's commands: the two fixed ranges that OnCmdMsg hands to the tree, the file,
    // subfolder and folder action ranges, and the included, embedded and equation entries.
    return (nID >= 40011 && nID <= 40015) || (nID >= 40018 && nID <= 40022)
           || (nID >= ID_FILEVIEW_FILE_ACTION_FIRST && nID <= ID_FILEVIEW_FOLDER_ACTION_LAST)
           || (nID >= ID_FILEVIEW_INCLUDED_FIRST && nID <= ID_FILEVIEW_EQUATION_LAST);
}

BOOL C_IDEProjectWnd::IsPopupFileCommand(UINT nID)
{
    // Embedded and equation entries only; included-file entries need no position from
    // OnPopupFileSelect.
    return nID >= ID_FILEVIEW_EMBEDDED_FIRST && nID <= ID_FILEVIEW_EQUATION_LAST;
}

void C_IDEProjectWnd::OnPopupFileSelect(CMenu*, UINT nID, int nPos)
{
    // Embedded positions of 2 and up drop by one: nPos 3 gives 2, which OnEmbeddedFile opens as
    // reference 0, while nPos 0, 1 and 2 give resource modes 0, 1 and 1.
    if (nID >= ID_FILEVIEW_EMBEDDED_FIRST && nID <= ID_FILEVIEW_EMBEDDED_LAST)
        m_nEmbeddedPos = nPos >= 2 ? nPos - 1 : nPos;
    else if (nID >= ID_FILEVIEW_EQUATION_FIRST && nID <= ID_FILEVIEW_EQUATION_LAST)
        m_nEquationPos = nPos;
}

BOOL C_IDEProjectWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // The two fixed ranges go to the tree first; when the tree does not exist or does not handle
    // the command, the bar's own routing runs.
    BOOL bTree = (nID >= 40011 && nID <= 40015) || (nID >= 40018 && nID <= 40022);
    if (bTree && m_wndFileView.m_hWnd && m_wndFileView.OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return TWKControlBar::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL C_IDEProjectWnd::IsFocusOnTree()
{
    // TRUE only when the tree window itself has the focus, not a child window of it.
    return m_wndFileView.m_hWnd && ::GetFocus() == m_wndFileView.m_hWnd;
}

void C_IDEProjectWnd::SelectAllInTree()
{
    m_wndFileView.SelectAll();
}

void C_IDEProjectWnd::SetProjectModified(BOOL bModified)
{
    m_wndFileView.SetModified(bModified);
}

BOOL C_IDEProjectWnd::IsProjectModified() const
{
    return m_wndFileView.IsModified();
}

BOOL C_IDEProjectWnd::IsWorkspaceEmpty() const
{
    return m_wndFileView.IsEmpty();
}

void C_IDEProjectWnd::ReadKeywordFileTable()
{
    // Entries ExtName0, ExtName1, … of section Default_INI are read in order, and the first blank
    // or missing one ends the table, so a gap hides every entry after it.
    m_strConfigFile = CString(g_szAppDir) + "ZIDE.cfg";
    m_arrKeywordFiles.clear();
    for (int n = 0;; n++) {
        CString strKey;
        strKey.Format("ExtName%d", n);
        // Values longer than 99 characters are cut to fit the buffer.
        char szValue[100] = "";
        GetPrivateProfileStringA("Default_INI", strKey, "", szValue, sizeof szValue, m_strConfigFile);
        CString strValue(szValue);
        // Blanks are removed, so "asm, Asm.ini" gives the pair "asm" and "Asm.ini"; a value
        // without a comma gives an empty file name, which SetEditorSyntax skips.
        strValue.Remove(' ');
        if (strValue.IsEmpty())
            break;
        int nComma = strValue.Find(',');
        if (nComma < 0)
            m_arrKeywordFiles.emplace_back(strValue, CString());
        else
            m_arrKeywordFiles.emplace_back(strValue.Left(nComma), strValue.Mid(nComma + 1));
    }
}

I_ProjectMgr* C_IDEProjectWnd::GetProjectMgr() const
{
    return m_pFrame ? m_pFrame->GetProjectMgr() : nullptr;
}

// ---------------------------------------------------------------- new, load, reload, save, close

BOOL C_IDEProjectWnd::NewProject(LPCSTR lpszFolder, LPCSTR lpszName, LPCSTR lpszPart, int nKind, BOOL bTemplate,
                                 LPCSTR lpszTemplate)
{
    // Output page 2 is cleared before anything else, whether or not the creation succeeds.
    if (m_pFrame)
        m_pFrame->ClearOutputPage(2);
    // The old folder and name are kept so a failed creation can restore them.
    const CString strOldFolder = m_strProjectFolder, strOldName = m_strProjectName;
    m_strProjectFolder = lpszFolder;
    CString strName(lpszName);
    int nDot = strName.Find('.');
    // The name is cut at its first dot: "Demo.v2.wbi" gives "Demo", while LoadProject cuts at the
    // last dot and gives "Demo.v2".
    m_strProjectName = nDot >= 0 ? strName.Left(nDot) : strName;
    I_ProjectMgr* pMgr = GetProjectMgr();
    if (!pMgr)
        return FALSE;
    BOOL bOk;
    // An object project gets one joined path and the part number; the other kinds get folder,
    // name, part and kind, taken from a template when bTemplate is set.
    if (nKind == PM_KIND_OBJ)
        bOk = pMgr->CreateObjProject(CString(lpszFolder) + lpszName, lpszPart);
    else if (bTemplate)
        bOk = pMgr->CreateFromTemplate(lpszFolder, lpszName, lpszPart, (DWORD)nKind, lpszTemplate);
    else
        bOk = pMgr->CreateProject(lpszFolder, lpszName, lpszPart, (DWORD)nKind);
    if (!bOk) {
        // Nothing was made: the workspace stays as it was, and the user learns which file and why.
        DWORD dwError = ::GetLastError();
        // The message names the path built from the new folder and name, before those are
        // restored.
        CString strProject = m_strProjectFolder + m_strProjectName + ".wbi";
        m_strProjectFolder = strOldFolder;
        m_strProjectName = strOldName;
        ShowWriteFailed(IDS_CREATE_PROJECT_FAILED, strProject, dwError);
        return FALSE;
    }
    m_pProjectTree = pMgr->GetProjectTree();
    // When the project was made but its tree cannot be fetched, the load error is shown and the
    // new folder and name are kept.
    if (!m_pProjectTree) {
        ShowError(IDS_LOAD_FILEINFO_FAILED);
        return FALSE;
    }
    ReloadFileInfo();
    // A new project is marked modified, and its file stamp is taken, so the first save asks
    // nothing about an outside change.
    SetProjectModified(TRUE);
    NoteProjectFileWritten();
    if (m_pFrame)
        m_pFrame->m_bProjectOpen = TRUE;
    return TRUE;
}

BOOL C_IDEProjectWnd::LoadProject(LPCSTR lpszFolder, LPCSTR lpszFileName)
{
    // The folder and the name (cut at the last dot) are set before the component's tree is
    // fetched.
    m_strProjectFolder = lpszFolder;
    CString strName(lpszFileName);
    int nDot = strName.ReverseFind('.');
    m_strProjectName = nDot >= 0 ? strName.Left(nDot) : strName;
    I_ProjectMgr* pMgr = GetProjectMgr();
    m_pProjectTree = pMgr ? pMgr->GetProjectTree() : nullptr;
    if (!m_pProjectTree) {
        ShowError(IDS_LOAD_FILEINFO_FAILED);
        return FALSE;
    }
    // Open documents get their syntax again, since the language of a path is asked of the project
    // manager first.
    ApplySyntaxToDocuments();
    // The reload runs while messages are answered, through RunAnswering.
    ReadFileInfo(TRUE);
    // The tree shows the project now: its documents open after, with no message taken between.
    PaintTreeNow();
    // A loaded project starts unmodified, with its file stamp as read.
    SetProjectModified(FALSE);
    NoteProjectFileWritten();
    return TRUE;
}

void C_IDEProjectWnd::PaintTreeNow()
{
    if (m_wndFileView.m_hWnd)
        m_wndFileView.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void C_IDEProjectWnd::NoteProjectFileWritten()
{
    // Every later check of the project file compares against this stamp.
    m_stampProject = C_FileStamp::Of(m_strProjectFolder + m_strProjectName + ".wbi");
}

BOOL C_IDEProjectWnd::IsProjectFileAsKnown() const
{
    CString strProject = m_strProjectFolder + m_strProjectName + ".wbi";
    C_FileStamp now = C_FileStamp::Of(strProject);
    // With no valid stamp there is nothing to compare against, and any write goes ahead.
    if (!m_stampProject.bValid)
        return TRUE;
    if (!now.bValid)
        return !IsProjectFileGone();   // out of reach: the write itself says why it fails
    // Only equal stamps count as unchanged.
    return now.Same(m_stampProject);
}

BOOL C_IDEProjectWnd::IsProjectFileGone() const
{
    // Only a file that was stamped before can count as gone; a project never stamped never does.
    return m_stampProject.bValid && C_FileStamp::IsMissing(m_strProjectFolder + m_strProjectName + ".wbi");
}

// Another IDE (or any program) may have written the project file since this one read or wrote
// it, or deleted it: writing over it, or writing it again, without a word would drop what was
// saved there or bring back what was deleted. No is the default: Enter keeps the other
// program's change.
BOOL C_IDEProjectWnd::ConfirmProjectOverwrite()
{
    // One text for a deleted file and one for a changed file; only Yes returns TRUE.
    if (IsProjectFileAsKnown())
        return TRUE;
    CString strText;
    strText.Format(AfxLoadText(IsProjectFileGone() ? IDS_FILE_GONE_SAVE_AGAIN : IDS_PROJECT_CHANGED_OUTSIDE),
                   (LPCSTR)(m_strProjectFolder + m_strProjectName + ".wbi"));
    return vt::ShowBox(MainHwnd(), (LPCSTR)strText, AfxLoadText(IDS_CAPTION_WARNING),
                         MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
}

BOOL C_IDEProjectWnd::WriteProjectFile(BOOL bWhole, const std::function<BOOL()>& write, BOOL* pbDeclined)
{
    // The outer state is saved and restored, so a WriteProjectFile nested inside write() starts
    // fresh and leaves the outer one's state as it was.
    ProjectWrite saved = m_projectWrite;
    m_projectWrite = ProjectWrite();
    m_projectWrite.bActive = TRUE;
    m_projectWrite.bWhole = bWhole;
    // write() runs only when CheckProjectWrite allows it; a declined write leaves the file
    // untouched and returns FALSE.
    BOOL bWritten = CheckProjectWrite() && write();
    // The results are copied before the outer state comes back.
    ProjectWrite done = m_projectWrite;
    m_projectWrite = saved;
    if (pbDeclined)
        *pbDeclined = done.bDeclined;
    // Only a write that reached the file takes it over, and only when the file was as this IDE
    // knew it right before the write (or the user said to write over it).
    if (bWritten && done.bOwn)
        NoteProjectFileWritten();
    return bWritten;
}

BOOL C_IDEProjectWnd::CheckProjectWrite()
{
    ProjectWrite& w = m_projectWrite;
    // Outside WriteProjectFile, no write is checked.
    if (!w.bActive)
        return TRUE;
    // A change made outside while a dialog was open is seen here; one the user already said to
    // write over is not asked about twice.
    C_FileStamp now = C_FileStamp::Of(m_strProjectFolder + m_strProjectName + ".wbi");
    // accepted holds the stamp the user already agreed to write over: after a Yes, a second check
    // in the same write with the file unchanged since then asks nothing.
    BOOL bOwn = IsProjectFileAsKnown() || (w.accepted.bValid && now.bValid && now.Same(w.accepted));
    // Any write brings a deleted file back, a wizard's answer as much as a save.
    BOOL bGone = !bOwn && IsProjectFileGone();
    // A partial write (bWhole FALSE, as in NotifyMenuEntry) asks only about a deleted file; over a
    // changed file it goes ahead with bOwn FALSE, so the stamp is not taken afresh.
    if (!bOwn && (w.bWhole || bGone)) {
        if (!ConfirmProjectOverwrite()) {
            w.bDeclined = TRUE;
            w.bOwn = FALSE;
            return FALSE;
        }
        w.accepted = now;
        bOwn = TRUE;
    }
    w.bOwn = bOwn;
    return TRUE;
}

BOOL C_IDEProjectWnd::ReadFileInfo(BOOL bAnswering)
{
    // The tree is shown only when both the window and the project tree exist.
    if (m_wndFileView.m_hWnd && m_pProjectTree)
        m_wndFileView.ShowProject(m_pProjectTree);
    if (m_pFrame)
        m_wndFileView.SetOptions(m_pFrame->m_dwNameWithoutSpace);
    I_ProjectMgr* pMgr = GetProjectMgr();
    // The component reads every source of the project (480 take a second).
    BOOL bReloaded = FALSE;
    // The reload is a lambda so the same call runs inside RunAnswering or directly; without a
    // manager it counts as failed.
    const std::function<void()> reload = [&] { bReloaded = pMgr && pMgr->ReloadFileInfo(); };
    if (bAnswering && m_pFrame && pMgr)
        m_pFrame->RunAnswering(reload);
    else
        reload();
    if (!bReloaded) {
        ShowError(IDS_LOAD_FILEINFO_FAILED);
        return FALSE;
    }
    return TRUE;
}

void C_IDEProjectWnd::CollectOpenPaths(CStringList& list, BOOL bAskSave, BOOL* pbRefused)
{
    // Documents are walked in template order; the first refused save stops the walk, leaves the
    // list partial and sets *pbRefused, which is never reset to FALSE here.
    for (CDocument* pDoc : GetTextDocuments()) {
        // A read-only text is asked about too: its file may be gone, its window the only copy.
        if (bAskSave && !pDoc->SaveModified()) {
            if (pbRefused)
                *pbRefused = TRUE;
            return;
        }
        auto* pSource = dynamic_cast<CAsmIDEDoc*>(pDoc);
        // Read-only sources, reports among them, are asked about but not listed; untitled
        // documents are not listed either.
        if (pSource && pSource->m_Edit.IsReadOnly())
            continue;
        if (!pDoc->GetPathName().IsEmpty())
            list.AddTail(pDoc->GetPathName());
    }
}

BOOL C_IDEProjectWnd::SaveProject(const std::function<BOOL()>& then, UINT nFailText, BOOL* pbDeclined)
{
    CStringList list;
    CollectOpenPaths(list, FALSE, nullptr);
    // The paths of the open documents go with the save so the project keeps them; an empty list is
    // passed as NULL.
    std::vector<char> buf = MultiSz(list);
    I_ProjectMgr* pMgr = GetProjectMgr();
    CString strProject = m_strProjectFolder + m_strProjectName + ".wbi";
    // A save that did not reach the file keeps the project modified: its changes are still to be saved.
    // What then does with the file saved (the component saves it again) is part of the write.
    BOOL bDone = FALSE;
    // A whole write: a project file changed or deleted outside is asked about first.
    BOOL bSaved = WriteProjectFile(TRUE, [&]() -> BOOL {
        if (pMgr && !pMgr->SaveProject(buf.empty() ? nullptr : buf.data())) {
            // Without its own text the default save-failed text is used; the last error is read
            // right after the failed call.
            ShowWriteFailed(nFailText ? nFailText : IDS_SAVE_PROJECT_FAILED, strProject, ::GetLastError());
            return FALSE;
        }
        // then runs only after a save that succeeded, inside the write, so its own write of the
        // file is covered by the same check.
        bDone = !then || then();
        return TRUE;
    }, pbDeclined);
    // A declined or failed save keeps the project modified and adds no recent entry.
    if (!bSaved)
        return FALSE;
    SetProjectModified(FALSE);
    AddRecentProject(strProject);
    // The project counts as saved even when then fails; the result passes then's answer on.
    return bDone;
}

BOOL C_IDEProjectWnd::ListsFile(LPCSTR lpszPath)
{
    // FALSE without a project or for a NULL or empty path.
    if (!m_pProjectTree || !lpszPath || !*lpszPath)
        return FALSE;
    // Entries are compared with vt::SameFile, not by text.
    auto listed = [&](I_CUStringList* pFiles) {
        for (int i = 0; pFiles && i < pFiles->GetCount(); ++i)
            if (const char* psz = pFiles->GetAt(i))
                if (vt::SameFile(psz, lpszPath))
                    return TRUE;
        return FALSE;
    };
    // The folder walk is reset before GetNextFolder runs through it; root files are checked last.
    m_pProjectTree->ResetFolders();
    while (I_PMFolder* pFolder = m_pProjectTree->GetNextFolder())
        if (listed(pFolder->GetAllFiles()))
            return TRUE;
    return listed(m_pProjectTree->GetRootFiles());
}

BOOL C_IDEProjectWnd::CloseProject(BOOL bAsk, BOOL bNoKeepsProject)
{
    // Nothing open: TRUE, with nothing asked.
    if (IsWorkspaceEmpty() && !m_pProjectTree)
        return TRUE;
    // Asked before anything else: No leaves the project and its documents as they are.
    if (bAsk && bNoKeepsProject && !GetTextDocuments().empty()) {
        if (AskProjectQuestion(IDS_CLOSE_ALL_DOCUMENTS) != IDYES)
            return FALSE;
        bAsk = FALSE;
    }
    CString strProject = m_strProjectFolder + m_strProjectName + ".wbi";
    BOOL bSave = FALSE;
    // Taken before any document closes, and used again for the quiet save.
    const BOOL bModified = IsProjectModified();
    if (bModified) {
        int nAnswer = AskProjectQuestion(IDS_SAVE_CURRENT_PROJECT);
        if (nAnswer == IDCANCEL)
            return FALSE;
        // Asked before any document closes: No keeps the project and its documents as they are,
        // and says so (the user asked for a close).
        if (nAnswer == IDYES && !ConfirmProjectOverwrite()) {
            ShowError(IDS_PROJECT_KEPT_OPEN, strProject);
            return FALSE;
        }
        // Yes: the save is handed to the component at the close, and the project goes into the
        // recent list.
        if (nAnswer == IDYES) {
            bSave = TRUE;
            AddRecentProject(strProject);
        }
    }
    std::vector<CDocument*> docs = GetTextDocuments();
    CStringList list;
    if (!docs.empty()) {
        BOOL bKeep = FALSE;
        if (bAsk) {
            // No here keeps the documents open but closes the project all the same; Cancel keeps
            // everything.
            int nAnswer = AskProjectQuestion(IDS_CLOSE_ALL_DOCUMENTS);
            if (nAnswer == IDCANCEL)
                return FALSE;
            bKeep = nAnswer == IDNO;
        }
        BOOL bRefused = FALSE;
        CAsmIDEDoc::CloseScope close(IDS_SOURCE_KEPT_OPEN_PROJECT);
        // Kept documents are not asked about saving; only their paths are collected.
        CollectOpenPaths(list, !bKeep, &bRefused);
        if (bRefused)
            return FALSE;
        if (bKeep) {
            // With the documents kept, only the report windows close.
            CloseReportDocuments();
        } else {
            // The table is emptied first, since every document, reports included, closes in the
            // loop below.
            for (CDocument*& pReport : m_pReportDocs)
                pReport = nullptr;
            for (CDocument* pDoc : docs) {
                ForgetDocument(pDoc);
                pDoc->OnCloseDocument();
            }
        }
    }
    DWORD dwAttr = GetFileAttributesA(strProject);
    BOOL bReadOnly = dwAttr != INVALID_FILE_ATTRIBUTES && (dwAttr & FILE_ATTRIBUTE_READONLY);
    // A read-only project file is made writable only when the user agrees; its attributes come
    // back after the close whatever the answer.
    if (bReadOnly && bSave
        && vt::ShowBox(MainHwnd(), "The project is read-only, do you want to save it?", "Warning",
                         MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES)
        SetFileAttributesA(strProject, FILE_ATTRIBUTE_NORMAL);
    std::vector<char> buf = MultiSz(list);
    // Unchanged otherwise, the project keeps its list of open documents without a question
    // (the component writes the file only when that list changed), where its file is still as
    // this IDE knew it; a write that fails then loses nothing of the user's.
    const BOOL bQuiet = !bModified && !bReadOnly && IsProjectFileAsKnown();
    // Without a manager the close counts as done.
    BOOL bClosed = TRUE;
    if (I_ProjectMgr* pMgr = GetProjectMgr()) {
        bClosed = pMgr->CloseProject(bSave || bQuiet, buf.empty() ? nullptr : buf.data());
        // A quiet save that fails is retried as a close without any write, losing only the list of
        // open documents.
        if (!bClosed && bQuiet)
            bClosed = pMgr->CloseProject(FALSE, nullptr);
    }
    if (bReadOnly)
        SetFileAttributesA(strProject, dwAttr | FILE_ATTRIBUTE_READONLY);
    // The component keeps a project open whose save failed: so does the workspace, changes and all.
    if (!bClosed && bSave) {
        ShowSaveFailed(strProject);
        return FALSE;
    }
    // The workspace is emptied: no tree, and output pages 0 to 2 cleared.
    m_pProjectTree = nullptr;
    if (m_wndFileView.m_hWnd) {
        m_wndFileView.Reset();
        // Empty at once: the next project's open, which may follow, takes no message meanwhile.
        PaintTreeNow();
    } else
        m_wndFileView.SetModified(FALSE);
    if (m_pFrame) {
        for (int nPage = 0; nPage < 3; nPage++)
            m_pFrame->ClearOutputPage(nPage);
        m_pFrame->m_bProjectOpen = FALSE;
    }
    // Records of the old project no longer reach any text.
    m_lineTies.Clear();
    return TRUE;
}

void C_IDEProjectWnd::CloseReportDocuments()
{
    // Each entry is cleared before its document closes, so ForgetReportDocument reached during the
    // close finds it gone already.
    for (CDocument*& pReport : m_pReportDocs)
        if (pReport) {
            CDocument* pDoc = pReport;
            pReport = nullptr;
            ForgetDocument(pDoc);
            pDoc->OnCloseDocument();
        }
}

// ---------------------------------------------------------------- documents

CDocument* C_IDEProjectWnd::FindOrOpenDocument(LPCSTR lpszPath, BOOL bReportFailure)
{
    // A document already open is returned as it is; only a newly opened one gets its errors
    // marked.
    CDocument* pDoc = m_pFrame ? m_pFrame->FindOpenDocument(lpszPath) : nullptr;
    if (pDoc)
        return pDoc;
    auto* pApp = dynamic_cast<CAsmIDEApp*>(AfxGetApp());
    // The result is reset before the open so a value left by an earlier open is not taken for this
    // one's.
    CAsmIDEDoc::s_nLastOpenResult = 0;
    pDoc = pApp && lpszPath && *lpszPath ? pApp->OpenNewDocument("Text", lpszPath) : nullptr;
    if (!pDoc) {
        // What cannot be opened keeps no window's place, as it keeps no recent entry.
        if (m_pFrame)
            m_pFrame->ForgetDocumentPlace(lpszPath);
        // A file with a NUL byte is no text: the user is told that, not only that it failed.
        // Any other failure says why: the file is gone, is a device or a pipe, cannot be read.
        if (bReportFailure && CAsmIDEDoc::s_nLastOpenResult == IDS_TWK_NULLS)
            ShowError(IDS_FILE_HOLDS_NUL, lpszPath);
        else if (bReportFailure) {
            CString strText;
            strText.Format(AfxLoadText(IDS_OPEN_FILE_FAILED), lpszPath ? lpszPath : "");
            const CString strReason = CAsmIDEDoc::LastOpenReason();
            if (!strReason.IsEmpty())
                strText += "\n" + strReason;
            vt::ShowBox(MainHwnd(), (LPCSTR)strText, AfxLoadText(IDS_CAPTION_ERROR), MB_OK | MB_ICONERROR);
        }
        return nullptr;
    }
    if (m_pFrame)
        m_pFrame->MarkErrorsInDocuments(pDoc);
    return pDoc;
}

CDocument* C_IDEProjectWnd::OpenSourceFile(LPCSTR lpszPath, int nLine, BOOL bReport, const CWnd* pZOrder,
                                           BOOL bReportFailure)
{
    // &CWnd::wndTop activates the MDI child and restores it when minimized; any other window puts
    // the child behind that one without activating it; NULL leaves the order alone.
    CDocument* pDoc = FindOrOpenDocument(lpszPath, bReportFailure);
    if (!pDoc)
        return nullptr;
    CView* pView = ChooseView(pDoc);
    if (!pView)
        return nullptr;
    if (pZOrder) {
        CFrameWnd* pChild = pView->GetParentFrame();
        if (pZOrder == &CWnd::wndTop) {
            if (auto* pMDIChild = dynamic_cast<CMDIChildWnd*>(pChild)) {
                pMDIChild->MDIActivate();
                if (pMDIChild->IsIconic())
                    pMDIChild->MDIRestore();
            }
        } else if (pChild) {
            pChild->SetWindowPos(pZOrder, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        }
    }
    // A view that is not a C_IDEEditView gets no execution line.
    SetExecutionLine(pView, nLine);
    if (bReport)
        MarkReport(pDoc);
    return pDoc;
}

BOOL C_IDEProjectWnd::OpenSourceFile(LPCSTR pszPath)
{
    // Top of the order, no execution line, not a report, failures reported; TRUE when the document
    // is open.
    return OpenSourceFile(pszPath, 0, FALSE, &CWnd::wndTop, TRUE) != nullptr;
}

CDocument* C_IDEProjectWnd::OpenFileAtRecord(LPCSTR pszPath, tagMessageRecord* pRecord, BOOL bReport)
{
    // The document is opened first (failures reported) so the record's line can be followed in its
    // text; without a record -1 is passed as the line.
    auto* pSource = dynamic_cast<CAsmIDEDoc*>(FindOrOpenDocument(pszPath, TRUE));
    if (!pSource)
        return nullptr;
    int nLine = pRecord ? FollowRecordLine(pSource->m_Edit, pRecord) : -1;
    return OpenSourceFile(pszPath, nLine, bReport, &CWnd::wndTop, TRUE);
}

int C_IDEProjectWnd::FollowRecordLine(TWKEdit& store, tagMessageRecord* pRecord)
{
    int nCount = store.GetLineCount();
    int nLine = pRecord->line;
    // Numbers are read only when current; the store's own commands keep them so.
    TWKEdit::RenumberLines(store.GetFirstLine());
    C_IDELineTies::Entry tie;
    if (m_lineTies.Find(pRecord, &tie) && tie.pStore == &store) {
        // The tied node is compared with live lines only: a node that went away is never read.
        TWKEditLine* pDown = LineAt(store, nLine < 1 ? 1 : (nLine > nCount ? nCount : nLine));
        TWKEditLine* pUp = pDown;
        for (int nStep = 0; nStep <= 50 && (pDown || pUp); nStep++) {
            if (pDown == tie.pLine || pUp == tie.pLine) {
                nLine = TWKEdit::GetLineNo(pDown == tie.pLine ? pDown : pUp);
                break;
            }
            pDown = pDown ? pDown->pNext : nullptr;
            pUp = pUp ? pUp->pPrev : nullptr;
        }
    } else {
        // A tie into another store is released and a new one made here.
        if (m_lineTies.Find(pRecord, nullptr))
            m_lineTies.Release(pRecord);   // tied to another store: that document went
        if (TWKEditLine* pLine = LineAt(store, nLine))
            m_lineTies.Tie(pRecord, &store, pLine);
    }
    // A node not found leaves the record's own number, cut to the line count.
    if (nLine > nCount)
        nLine = nCount;
    return nLine;
}

void C_IDEProjectWnd::ForgetReportDocument(CDocument* pDoc)
{
    // Every entry that holds the document is cleared.
    for (CDocument*& pReport : m_pReportDocs)
        if (pReport == pDoc)
            pReport = nullptr;
}

void C_IDEProjectWnd::ForgetDocument(CDocument* pDoc)
{
    ForgetReportDocument(pDoc);
    // Ties into the text of a closing source document are cut.
    if (auto* pSource = dynamic_cast<CAsmIDEDoc*>(pDoc))
        m_lineTies.CutStore(&pSource->m_Edit);
}

CView* C_IDEProjectWnd::ChooseView(CDocument* pDoc)
{
    // The first active edit view wins; otherwise the last view; NULL for a document without views.
    CView* pLast = nullptr;
    POSITION pos = pDoc->GetFirstViewPosition();
    while (pos) {
        CView* pView = pDoc->GetNextView(pos);
        auto* pEdit = dynamic_cast<C_IDEEditView*>(pView);
        if (pEdit && pEdit->IsActive())
            return pView;
        pLast = pView;
    }
    return pLast;
}

void C_IDEProjectWnd::SetExecutionLine(CView* pView, int nLine)
{
    if (auto* pEdit = dynamic_cast<C_IDEEditView*>(pView))
        pEdit->SetPCLine(nLine);
}

void C_IDEProjectWnd::MarkReport(CDocument* pDoc)
{
    // A report becomes read-only, which CollectOpenPaths then skips.
    if (auto* pSource = dynamic_cast<CAsmIDEDoc*>(pDoc)) {
        pSource->m_bReportDoc = TRUE;
        pSource->m_Edit.SetReadOnly(TRUE);
    }
}

void C_IDEProjectWnd::NoteSyntaxApplied(CDocument* pDoc, BOOL bApplied)
{
    if (auto* pSource = dynamic_cast<CAsmIDEDoc*>(pDoc))
        pSource->m_bSyntaxApplied = bApplied;
}

// ---------------------------------------------------------------- editor syntax

BOOL C_IDEProjectWnd::SetEditorSyntax(TWKEdit* pStore, LPCSTR lpszPath)
{
    // The component's language for the path comes first. Otherwise the extension picks a keyword
    // file from the table, "Default.ini" by default: "main.asm" with the pair ("asm","Asm.ini")
    // loads g_szAppDir plus "Asm.ini".
    if (!pStore)
        return FALSE;
    I_ProjectMgr* pMgr = GetProjectMgr();
    I_PMLanguage* pLanguage = pMgr && lpszPath ? pMgr->GetLanguage(lpszPath) : nullptr;
    std::shared_ptr<C_LanguageInfo> pInfo;
    if (!pLanguage) {
        CString strPath(lpszPath ? lpszPath : "");
        int nDot = strPath.ReverseFind('.');
        // A path without a dot has no extension and keeps the default file.
        CString strExt = nDot >= 0 ? strPath.Mid(nDot + 1) : CString();
        CString strKeywordFile = "Default.ini";
        for (const auto& entry : m_arrKeywordFiles)
            if (!strExt.IsEmpty() && entry.first.CompareNoCase(strExt) == 0 && !entry.second.IsEmpty()) {
                strKeywordFile = entry.second;
                break;
            }
        CString strFile = CString(g_szAppDir) + strKeywordFile;
        C_FileStamp stamp = C_FileStamp::Of(strFile);
        // The cached language is reused only while the same file (case ignored) keeps the same
        // stamp.
        BOOL bKept = m_pFolderLanguage && stamp.Same(m_stampFolderLanguage) &&
                     m_strFolderLanguageFile.CompareNoCase(strFile) == 0;
        if (bKept) {
            pInfo = m_pFolderLanguage;
        } else {
            pInfo = std::make_shared<C_LanguageInfo>();
            // A failed load empties the cache so the next call tries again; name and stamp are
            // recorded either way.
            bKept = pInfo->Load(g_szAppDir, strKeywordFile + ",ChipBody");
            m_pFolderLanguage = bKept ? pInfo : nullptr;
            m_strFolderLanguageFile = strFile;
            m_stampFolderLanguage = stamp;
        }
        if (bKept)
            pLanguage = pInfo->HasExtension("ChipBody");
    }
    CWinApp* pApp = AfxGetApp();
    if (pLanguage && pApp) {
        CString strSection;
        // The settings are written into the profile section "Editor\<name> Files", which the store
        // then reads through SetProfileSection and LoadSettings.
        strSection.Format("Editor\\%s Files", pLanguage->GetName());
        pApp->WriteProfileInt(strSection, "Chroma", 1);
        pApp->WriteProfileString(strSection, "Keywords", pLanguage->GetKeywordFile());
        pApp->WriteProfileString(strSection, "Extra word chars", pLanguage->GetExtraChars());
        pApp->WriteProfileString(strSection, "Comment Start 1", pLanguage->GetCommentStart1());
        pApp->WriteProfileString(strSection, "Comment End 1", pLanguage->GetCommentEnd1());
        pApp->WriteProfileString(strSection, "Quote", pLanguage->GetQuoteColor());
        // The second comment pair is written only when it has a start text.
        if (*pLanguage->GetCommentStart2()) {
            pApp->WriteProfileString(strSection, "Comment Start 2", pLanguage->GetCommentStart2());
            pApp->WriteProfileString(strSection, "Comment End 2", pLanguage->GetCommentEnd2());
        }
        pApp->WriteProfileInt(strSection, "Case", (int)pLanguage->IsCaseSensitive());
        pApp->WriteProfileInt(strSection, "Tab size", (int)pLanguage->GetTabSize());
        pStore->SetProfileSection(strSection);
    }
    // Settings are reloaded even when no language was found.
    pStore->LoadSettings();
    return pLanguage != nullptr;
}

void C_IDEProjectWnd::ApplySyntaxToDocuments()
{
    // Each source document gets its syntax again, the result is noted and its views redraw.
    for (CDocument* pDoc : GetTextDocuments()) {
        auto* pSource = dynamic_cast<CAsmIDEDoc*>(pDoc);
        if (!pSource)
            continue;
        BOOL bApplied = SetEditorSyntax(&pSource->m_Edit, pDoc->GetPathName());
        NoteSyntaxApplied(pSource, bApplied);
        pDoc->UpdateAllViews(nullptr);
        POSITION pos = pDoc->GetFirstViewPosition();
        while (pos)
            if (CView* pView = pDoc->GetNextView(pos))
                pView->Invalidate();
    }
}

// ---------------------------------------------------------------- the tree's requests

BOOL C_IDEProjectWnd::RemoveFileFromProject(LPCSTR pszPath, int nFolder, int nSubFolder)
{
    I_ProjectMgr* pMgr = GetProjectMgr();
    if (!pMgr)
        return FALSE;
    C_CUStringList one;
    // One path goes to the component as a one-entry list.
    one.Add(pszPath);
    return pMgr->RemoveFiles(&one, nFolder, nSubFolder);
}

BOOL C_IDEProjectWnd::AddFilesToProject(I_CUStringList* pPaths, LPCSTR pszFolder, LPCSTR pszSubFolder)
{
    I_ProjectMgr* pMgr = GetProjectMgr();
    if (!pMgr || !pPaths)
        return FALSE;
    C_CUStringList copy;
    for (int i = 0; i < pPaths->GetCount(); i++)
        copy.Add(pPaths->GetAt(i));
    return pMgr->AddFiles(&copy, pszFolder, pszSubFolder);
}

void C_IDEProjectWnd::GetIncludedFiles(LPCSTR pszPath, C_CUStringList* pList)
{
    if (I_ProjectMgr* pMgr = GetProjectMgr())
        pMgr->GetIncludedFiles(pszPath, pList);
}

void C_IDEProjectWnd::GetEmbeddedFiles(LPCSTR pszPath, C_CUStringList* pList)
{
    if (I_ProjectMgr* pMgr = GetProjectMgr())
        pMgr->GetEmbeddedFiles(pszPath, pList);
}

I_PMSourceFile* C_IDEProjectWnd::GetSourceFileObject(LPCSTR pszPath)
{
    I_ProjectMgr* pMgr = GetProjectMgr();
    I_PMFileObjects* pObjects = pMgr ? pMgr->GetFileObjects() : nullptr;
    return pObjects ? pObjects->GetSourceFile(pszPath) : nullptr;
}

I_PMEquationSet* C_IDEProjectWnd::GetEquationObject(LPCSTR pszPath)
{
    I_ProjectMgr* pMgr = GetProjectMgr();
    I_PMFileObjects* pObjects = pMgr ? pMgr->GetFileObjects() : nullptr;
    return pObjects ? pObjects->GetEquations(pszPath) : nullptr;
}

void C_IDEProjectWnd::NotifyMenuEntry(CMenu* pMenu, UINT nID, LPCSTR pszFolder, LPCSTR pszPath, int nAction)
{
    I_ProjectMgr* pMgr = GetProjectMgr();
    if (!pMgr)
        return;
    // Menu, id, folder, path and action are passed to RunWizard as pointer-sized numbers in one
    // record.
    tagPMFileActionRecord record = { (UINT_PTR)pMenu, nID, (UINT_PTR)pszFolder, (UINT_PTR)pszPath, (UINT_PTR)nAction };
    // The component only records the entry; were it to write the file, an outside change made
    // before still counts.
    WriteProjectFile(FALSE, [&]() -> BOOL { return pMgr->RunWizard(3, &record, sizeof record); });
}

BOOL C_IDEProjectWnd::CanEditResource(LPCSTR pszExt)
{
    // The tree asks by extension; the preview bar's action table matches file names.
    if (!m_pFrame || !pszExt)
        return FALSE;
    // The extension becomes a file name: ".bmp" and "bmp" both give "a.bmp".
    CString strName = pszExt[0] == '.' ? CString("a") + pszExt : CString("a.") + pszExt;
    return m_pFrame->GetPreviewBar()->CanEdit(strName);
}

BOOL C_IDEProjectWnd::CanPreviewResource(LPCSTR pszPath)
{
    return m_pFrame && pszPath && m_pFrame->GetPreviewBar()->CanPreview(pszPath);
}

// ---------------------------------------------------------------- popup commands

void C_IDEProjectWnd::OnIncludedFile(UINT nID)
{
    m_wndFileView.OpenIncludedFile((int)(nID - ID_FILEVIEW_INCLUDED_FIRST));
}

void C_IDEProjectWnd::OpenReference(I_CUElementList<tagPMReference*>* pRefs, int nIndex)
{
    tagPMReference* pRef = nullptr;
    // Out-of-range indexes and references without a file open nothing.
    if (pRefs && nIndex >= 0 && nIndex < pRefs->GetCount() && pRefs->GetAt(nIndex, &pRef, nullptr) && pRef
        && pRef->file)
        OpenSourceFile(pRef->file, pRef->line, FALSE, &CWnd::wndTop, TRUE);
}

void C_IDEProjectWnd::OnEmbeddedFile(UINT nID)
{
    // The context item's embedded files are fetched again and the command's offset picks one;
    // m_nEmbeddedPos, set by OnPopupFileSelect, picks resource mode 0 or 1, or reference
    // m_nEmbeddedPos - 2.
    CString strFolder, strSub, strPath;
    m_wndFileView.GetContextItemLocation(strFolder, strSub, strPath);
    C_CUStringList embedded;
    GetEmbeddedFiles(strPath, &embedded);
    int n = (int)(nID - ID_FILEVIEW_EMBEDDED_FIRST);
    if (n >= embedded.GetCount())
        return;
    I_PMSourceFile* pSource = GetSourceFileObject(embedded.GetAt(n));
    if (!pSource)
        return;
    if (m_nEmbeddedPos < 2)
        OpenResource(pSource->GetPath(), m_nEmbeddedPos);
    else
        OpenReference(pSource->GetReferences(), m_nEmbeddedPos - 2);
}

void C_IDEProjectWnd::OnEquationFile(UINT nID)
{
    CString strFolder, strSub, strPath;
    m_wndFileView.GetContextItemLocation(strFolder, strSub, strPath);
    // The command's offset picks the equation; m_nEquationPos picks its reference.
    I_PMEquationSet* pSet = GetEquationObject(strPath);
    I_CUElementList<I_PMEquation*>* pElements = pSet ? pSet->GetElements() : nullptr;
    int n = (int)(nID - ID_FILEVIEW_EQUATION_FIRST);
    I_PMEquation* pEquation = nullptr;
    if (!pElements || n >= pElements->GetCount() || !pElements->GetAt(n, &pEquation, nullptr) || !pEquation)
        return;
    OpenReference(pEquation->GetReferences(), m_nEquationPos);
}

void C_IDEProjectWnd::OpenResource(LPCSTR lpszPath, int nMode)
{
    if (m_pFrame && lpszPath)
        m_pFrame->PreviewResource(lpszPath, nMode);
}

void C_IDEProjectWnd::OnFileAction(UINT nID)
{
    CString strFolder, strSub, strPath;
    m_wndFileView.GetContextItemLocation(strFolder, strSub, strPath);
    I_ProjectMgr* pMgr = GetProjectMgr();
    // An action that reports TRUE marks the project modified.
    if (pMgr && pMgr->RunFileAction(strFolder, strPath, (int)(nID - ID_FILEVIEW_FILE_ACTION_FIRST)))
        SetProjectModified(TRUE);
}

void C_IDEProjectWnd::OpenTextFiles(I_CUStringList* pList)
{
    for (int i = 0; pList && i < pList->GetCount(); i++)
        OpenSourceFile(pList->GetAt(i));
}

void C_IDEProjectWnd::OnSubFolderAction(UINT nID)
{
    RunFolderAction(TRUE, (int)(nID - ID_FILEVIEW_SUBFOLDER_ACTION_FIRST));
}

void C_IDEProjectWnd::OnFolderAction(UINT nID)
{
    RunFolderAction(FALSE, (int)(nID - ID_FILEVIEW_FOLDER_ACTION_FIRST));
}

void C_IDEProjectWnd::RunFolderAction(BOOL bSubFolder, int nAction)
{
    CString strFolder, strSub;
    m_wndFileView.GetContextFolderNames(strFolder, strSub);
    I_ProjectMgr* pMgr = GetProjectMgr();
    if (!pMgr)
        return;
    C_CUStringList files;
    // Subfolder actions pass the subfolder name, folder actions NULL; every file the component
    // returns is opened as text.
    pMgr->RunFolderAction(strFolder, bSubFolder ? (LPCSTR)strSub : nullptr, nAction, &files);
    // A folder's action may change its files: the tree shows them again.
    if (!bSubFolder)
        ReloadFileInfo();
    OpenTextFiles(&files);
}
