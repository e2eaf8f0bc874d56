// The frame's project side: opening (with the conversion of old project
// files), saving and closing projects, the bar toggles of the View menu and
// the open-document look-ups.
#include "ide/app/MainFrm.h"
#include "files/Box.h"
#include "files/ChosenPath.h"
#include "files/ProfileText.h"
#include "files/SafeFile.h"
#include "files/FileIdentity.h"
#include "files/UserFile.h"
#include "ide/projects/IDEOptionDlg.h"
#include "ide/debugger/IDEIceMgr.h"
#include "ide/app/AsmIDE.h"
#include "ide/sources/AsmIDEDoc.h"
#include "support/config/CUIniFile.h"
#include "support/config/CStringHelpers.h"
#include "support/config/CUPath.h"
#include "support/ui/DirDialog.h"
#include "framework/controls/toolbars/TWKToolBarManager.h"
#include "framework/controls/toolbars/TWKCustomToolBar.h"
#include <algorithm>
#include <exception>
#include <direct.h>

namespace {

int Message(CWnd* pWnd, const CString& strText, UINT nCaption, UINT nType)
{
    return vt::ShowBox(pWnd->GetSafeHwnd(), strText, AfxLoadText(nCaption), nType);
}

CString Profile(LPCSTR lpszSection, LPCSTR lpszKey, LPCSTR lpszPath)
{
    char szValue[512] = "";
    GetPrivateProfileStringA(lpszSection, lpszKey, "", szValue, sizeof szValue, lpszPath);
    return szValue;
}

// A value as the profile functions read it: at most 511 characters, one pair of quotes around
// it taken away.
CString ProfileValue(const vt::ProfileText& project, LPCSTR lpszSection, LPCSTR lpszKey)
{
    const std::string* pValue = project.Get(lpszSection, lpszKey);
    if (!pValue)
        return CString();
    std::string value = pValue->substr(0, 511);
    if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
        value = value.substr(1, value.size() - 2);
    return value.c_str();
}

CString NumberedKey(LPCSTR lpszPrefix, int n)
{
    CString strKey;
    strKey.Format("%s%d", lpszPrefix, n);
    return strKey;
}

}  // namespace

// ---- the output window's side

// Each request is also noted in m_listOutputRequests, in order, for the tests.
void CMainFrame::ClearOutputPage(int nPage)
{
    CString s;
    s.Format("clear %d", nPage);
    m_listOutputRequests.AddTail(s);
    if (!m_wndMessageBar.m_hWnd)
        return;
    // The page cleared is the one in front: the user sees the step begin on it.
    if (nPage != -1)
        m_wndMessageBar.ActivatePage(nPage);
    C_MessageCtrl* pPage = m_wndMessageBar.GetActivePage();
    m_wndMessageBar.SendMessage(WM_COMMAND, ID_OUTPUT_CLEAR);
    // The "Build" page's records are gone, and with them their line ties; the next build's
    // files are looked up on the disk as it is then.
    if (pPage && pPage == m_wndMessageBar.GetBuildPage()) {
        m_wndProjectWnd.GetLineTies().Clear();
        m_recordPaths.clear();
        for (int i = 0; i < 2; i++)
            m_nRecordsShown[i] = m_nRecordsLeftOut[i] = 0;
    }
}

namespace {
void SendLogRecord(C_MessageBar& bar, int nKind, LPCSTR lpszFile)
{
    if (!bar.m_hWnd)
        return;
    // The log's path goes whole, beyond the 255 characters a record's field holds.
    tagLongMessageRecord rec;
    FillLongMessageRecord(rec, nKind, lpszFile, 0, "");
    bar.SendMessage(CU_WM_MESSAGE_RECORD, CU_RECORD_LONG, reinterpret_cast<LPARAM>(&rec));
}
} // namespace

void CMainFrame::AddBuildPageRecord(int nKind, LPCSTR lpszFile, LPCSTR lpszText)
{
    if (!m_wndMessageBar.m_hWnd)
        return;
    ShowOutputBar();
    SendOutputRecord(nKind, lpszFile, 0, lpszText);
}

void CMainFrame::StartOutputLog(LPCSTR lpszFile)
{
    // An empty name keeps no log.
    m_listOutputRequests.AddTail("log " + CString(lpszFile));
    SendLogRecord(m_wndMessageBar, CU_REC_START_LOG, lpszFile);
}

void CMainFrame::StartProjectLog(const CString& strLog, const CString& strProject)
{
    // A relative name is the project's, taken from its folder: the current folder is the one a
    // file dialog last moved to. The log is created anew when the project closes: over the
    // project file or one of its files it would replace the user's work with the output lines.
    CString strFolder = strProject.Left(strProject.ReverseFind('\\') + 1);
    CString strFull = (LPCSTR)GetFullPath(IsAbsolutePath(strLog) ? strLog : strFolder + strLog);
    if (!vt::SameFile((LPCSTR)strFull, (LPCSTR)strProject) && !m_wndProjectWnd.ListsFile(strFull)) {
        // A path longer than the program takes would name another file: no log then.
        StartOutputLog(strFull.GetLength() <= (int)vt::kMaxChosenPath ? strFull : CString());
        return;
    }
    CString strText;
    strText.Format(AfxLoadText(IDS_LOG_OVER_PROJECT_FILE), (LPCSTR)strLog, (LPCSTR)strProject);
    Message(this, strText, IDS_CAPTION_ERROR, MB_OK | MB_ICONERROR);
    StartOutputLog("");
}

void CMainFrame::WriteOutputLog()
{
    m_listOutputRequests.AddTail("write log");
    SendLogRecord(m_wndMessageBar, CU_REC_WRITE_LOG, nullptr);
}

// ---- opening

BOOL CMainFrame::OpenProject(LPCSTR lpszPath)
{
    // A path the program cannot hold, or one that leads to no file on a disk, is refused as it
    // was given, before anything changes (the command line and the recent list come here
    // without the Open dialog): its full form would name a device's ("com1.wbi" is "\\.\com1").
    if (!vt::CheckChosenPath(m_hWnd, lpszPath ? lpszPath : ""))
        return FALSE;
    // The project in its one form, whatever the spelling it was named by (forward slashes, "..",
    // a short name): its folder is the one the files it lists are compared with.
    CString strPath = lpszPath ? (LPCSTR)GetPathOnDisk(lpszPath) : "";
    if (!vt::CheckChosenPath(m_hWnd, strPath))
        return FALSE;
    ClearOutputPage(2);
    // "Result" comes to the front, but a strip too narrow for every tab still starts at its
    // first, as it was left (a restart opens the project again).
    m_wndMessageBar.ScrollToPage(0);
    StopTarget();
    // A project file that is gone, a folder, or no file on a disk (through the one reader of a
    // user's file) is said with why before anything reads it.
    DWORD dwAttr = GetFileAttributesA(strPath);
    std::string strReason;
    if (dwAttr == INVALID_FILE_ATTRIBUTES)
        strReason = vt::SystemErrorText(GetLastError() ? GetLastError() : ERROR_FILE_NOT_FOUND);
    else if (dwAttr & FILE_ATTRIBUTE_DIRECTORY)
        strReason = "This name is a folder, not a file.";
    else {
        HANDLE hFile = INVALID_HANDLE_VALUE;
        if (DWORD dwError = vt::OpenUserFile(strPath, FILE_SHARE_READ | FILE_SHARE_WRITE, &hFile))
            strReason = vt::SystemErrorText(dwError);
        else
            CloseHandle(hFile);
    }
    if (!strReason.empty()) {
        CString strText;
        strText.Format(AfxLoadText(IDS_UNABLE_OPEN_PROJECT), (LPCSTR)strPath);
        strText += ("\n" + strReason).c_str();
        Message(this, (LPCSTR)strText, IDS_CAPTION_ERROR, MB_OK | MB_ICONERROR);
        return FALSE;
    }
    if (dwAttr & FILE_ATTRIBUTE_READONLY) {
        CString strText;
        strText.Format("File %s is readonly.\nDo you want to change it writable?(Y/N)", (LPCSTR)strPath);
        if (MessageBox(strText, nullptr, MB_YESNO) == IDYES)
            SetFileAttributesA(strPath, dwAttr & ~FILE_ATTRIBUTE_READONLY);
    }
    // The log file is only named after the previous project has been closed,
    // so that the previous project's lines go to its own log.
    CString strLog;
    BOOL bLog = FALSE;
    {
        C_CUIniFile ini(strPath);
        if (ini.Load()) {
            if (!ini.GetString("VeltaneTool", "Version", 0, CU_MSG_NONE))
                ConvertProjectFile(strPath);
            if (const char* pszLog = ini.GetString("Project", "MessageDump", 0, CU_MSG_NONE)) {
                strLog = pszLog;
                bLog = TRUE;
            }
        }
    }
    if (m_bProjectOpen) {
        if (vt::SameFile((LPCSTR)strPath, (LPCSTR)m_strProjectPath)) {
            if (bLog)
                StartProjectLog(strLog, strPath);
            return TRUE;
        }
        OnFileCloseProject();
        if (m_bProjectOpen)
            return TRUE;
    }
    CWaitCursor wait;
    if (!m_pProjectMgr || !m_pProjectMgr->OpenProject(strPath)) {
        CString strText;
        strText.Format(AfxLoadText(IDS_UNABLE_OPEN_PROJECT), (LPCSTR)strPath);
        Message(this, strText, IDS_CAPTION_ERROR, MB_OK | MB_ICONERROR);
        return FALSE;
    }
    // The project manager's read of a large project is a step of its own: the window answers
    // before the tree is filled.
    AnswerBetweenSteps();
    int nSlash = strPath.ReverseFind('\\');
    if (!m_wndProjectWnd.LoadProject(strPath.Left(nSlash + 1), strPath.Mid(nSlash + 1)))
        return FALSE;
    // Named once the project's files are known, so that the log can be kept off them.
    if (bLog)
        StartProjectLog(strLog, strPath);
    auto* pApp = dynamic_cast<CAsmIDEApp*>(AfxGetApp());
    if (pApp && pApp->m_pRecentProjectList)
        pApp->m_pRecentProjectList->Add(strPath);
    m_strProjectPath = strPath;
    IceOpenProject(strPath);
    OpenProjectFiles(strPath);
    m_wndProjectWnd.SetProjectModified(FALSE);
    UpdateDefaultTool();
    m_bProjectOpen = TRUE;
    IceProjectOpened();
    SwapMenu(MDIGetActive() ? IDR_TEXTTYPE : IDR_MAINFRAME);
    PutFindFolderFirst(strPath.Left(nSlash));
    // What the project manager said at the open of the project's files is in front.
    if (m_pBuildRecords && !m_pBuildRecords->IsEmpty() && m_wndMessageBar.m_hWnd) {
        ShowOutputBar();
        m_wndMessageBar.ActivatePage(OUTPUT_PAGE_BUILD);
    }
    return TRUE;
}

void CMainFrame::PutFindFolderFirst(const CString& strFolder)
{
    CStringList listDir;
    listDir.AddTail(strFolder);
    for (POSITION pos = m_listFindDir.GetHeadPosition(); pos;) {
        CString strDir = m_listFindDir.GetNext(pos);
        BOOL bSeen = FALSE;
        for (POSITION p2 = listDir.GetHeadPosition(); p2 && !bSeen;)
            bSeen = listDir.GetNext(p2).CompareNoCase(strDir) == 0;
        if (!bSeen)
            listDir.AddTail(strDir);
    }
    m_listFindDir.RemoveAll();
    m_listFindDir.AddTail(&listDir);
}

void CMainFrame::ConvertProjectFile(LPCSTR lpszPath)
{
    CString strOld = CString(lpszPath) + ".old";
    // The old file is kept as it was, and the converted one is written whole: a conversion
    // ended half-way leaves the file as it was.
    std::string bytes;
    if (!vt::ReportNotRead(m_hWnd, lpszPath, vt::ReadUserFile(lpszPath, bytes))
        || !vt::ReportNotSaved(m_hWnd, strOld, vt::SafeWriteFile(strOld, bytes)))
        return;
    vt::ProfileText project;
    project.Parse(bytes);
    // What could not be carried over is said at the end; the old file keeps all of it.
    CString strLeft;
    struct Side { LPCSTR section, disk; } sides[] = { { "UserDefine_Sys", "System Disk" },
                                                      { "UserDefine_User", "User Disk" } };
    for (const Side& side : sides) {
        CStringArray values;
        values.SetSize(256);
        int n = 0;
        for (int i = 1; i <= 255; i++) {
            values[i] = ProfileValue(project, side.section, NumberedKey("", i));
            if (n == 0 && values[i].IsEmpty())
                n = i;
        }
        for (LPCSTR folder : { "Application", "GraphicData", "AudioData", "Resource", "Other" }) {
            int nLeft = 0;
            int nResult = MigrateFolderFiles(folder, side.disk, side.section, values, project, n, &nLeft);
            CString strNote;
            if (nResult < 0)
                strNote.Format("[%s - %s]: not converted, all 255 keys of [%s] are taken.\n", side.disk, folder,
                               side.section);
            else if (nLeft > 0)
                strNote.Format("[%s - %s]: %d files not converted, a folder holds 255 at most.\n", side.disk, folder,
                               nLeft);
            strLeft += strNote;
            if (nResult == 1) {
                project.Set(side.section, (LPCSTR)NumberedKey("", n), folder);
                values[n] = folder;
                n = n < 255 ? n + 1 : 0;
            }
        }
    }
    if (ProfileValue(project, "Console UBP", "File1").IsEmpty()) {
        CString strUbp = ProfileValue(project, "User Boot Program", "File1");
        if (!strUbp.IsEmpty())
            project.Set("Console UBP", "File1", (LPCSTR)strUbp);
    }
    if (!vt::ReportNotSaved(m_hWnd, lpszPath, project.Save(lpszPath)))
        return;
    if (!strLeft.IsEmpty()) {
        CString strText;
        strText.Format(AfxLoadText(IDS_CONVERT_INCOMPLETE), lpszPath, (LPCSTR)strOld, (LPCSTR)strLeft);
        Message(this, strText, IDS_CAPTION_WARNING, MB_OK | MB_ICONWARNING);
    }
}

int CMainFrame::MigrateFolderFiles(LPCSTR lpszFolder, LPCSTR lpszDisk, LPCSTR lpszSection,
                                   const CStringArray& values, vt::ProfileText& project, int n, int* pnLeft)
{
    CString strOld = CString(lpszDisk) + " - " + lpszFolder;
    CString strNew = CString(lpszSection) + " - " + lpszFolder;
    if (pnLeft)
        *pnLeft = 0;
    if (ProfileValue(project, strOld, "File1").IsEmpty())
        return 0;
    int nLast = n > 0 ? n - 1 : 255;
    BOOL bListed = FALSE;
    for (int i = 1; i <= nLast && i < values.GetSize() && !bListed; i++)
        bListed = values[i].CompareNoCase(lpszFolder) == 0;
    // A folder no key can list is not copied: its files would be in the file but in no folder.
    if (!bListed && n == 0)
        return -1;
    int k = 1;
    if (bListed)
        while (k <= 255 && !ProfileValue(project, strNew, NumberedKey("File", k)).IsEmpty())
            k++;
    int i = 1;
    for (; i <= 255 && k <= 255; i++, k++) {
        CString strFile = ProfileValue(project, strOld, NumberedKey("File", i));
        if (strFile.IsEmpty())
            break;
        project.Set((LPCSTR)strNew, (LPCSTR)NumberedKey("File", k), (LPCSTR)strFile);
    }
    // The old files that found no place, counted to the first empty key.
    for (; pnLeft && !ProfileValue(project, strOld, NumberedKey("File", i)).IsEmpty(); i++)
        ++*pnLeft;
    return bListed ? 0 : 1;
}

void CMainFrame::OpenProjectFiles(LPCSTR lpszText)
{
    if (!m_pProjectMgr)
        return;
    C_CUStringList list;
    GetProjectFilesToOpen(m_pProjectMgr, lpszText, &list);
    // The build's records are matched to the documents once, after the last has opened.
    std::vector<CDocument*> opened;
    {
        // Between documents the window answers and paints, as during a debugger's start: no
        // command is taken meanwhile, a close is held and carried out once they are open. Ended
        // whatever becomes of an open (a fault leaves no window refusing every command).
        struct Opening {
            CMainFrame* p;
            std::vector<CDocument*>* pOuter;
            Opening(CMainFrame* pFrame, std::vector<CDocument*>* pOpened) : p(pFrame), pOuter(pFrame->m_pMarkLater)
            {
                p->m_pMarkLater = pOpened;
                p->m_nOpeningDocuments++;
            }
            ~Opening()
            {
                p->m_nOpeningDocuments--;
                p->m_pMarkLater = pOuter;
            }
            Opening(const Opening&) = delete;
            Opening& operator=(const Opening&) = delete;
        } opening(this, &opened);
        const HWND hWnd = m_hWnd;
        BOOL bAnswer = TRUE;
        for (int i = 0; i < list.GetCount(); i++) {
            m_wndProjectWnd.OpenSourceFile(list.GetAt(i), -1, FALSE, const_cast<CWnd*>(&CWnd::wndTop), TRUE);
            // A quit stops the answering; the documents still open, the quit posted again.
            if (bAnswer && i + 1 < list.GetCount()) {
                bAnswer = IceAnswerWaitingMessages();
                ::RedrawWindow(hWnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
            }
        }
    }
    // Only those still open.
    const std::vector<CDocument*> open = m_wndProjectWnd.GetTextDocuments();
    opened.erase(std::remove_if(opened.begin(), opened.end(),
                                [&](CDocument* p) { return std::find(open.begin(), open.end(), p) == open.end(); }),
                 opened.end());
    MarkErrorsIn(opened);
    TakeHeldAfterLoad();
}

namespace {

struct AnsweringJob {
    const std::function<void()>* pWork;
    std::exception_ptr fault;
};

// The fault is carried over whole: nothing unwinds through the system's frames.
DWORD WINAPI RunAnsweringJob(void* p)
{
    auto* pJob = static_cast<AnsweringJob*>(p);
    try {
        (*pJob->pWork)();
    } catch (...) {
        pJob->fault = std::current_exception();
    }
    return 0;
}

}  // namespace

void CMainFrame::RunAnswering(const std::function<void()>& work)
{
    AnsweringJob job{ &work, nullptr };
    HANDLE hThread = ::CreateThread(nullptr, 0, &RunAnsweringJob, &job, 0, nullptr);
    if (!hThread) {
        work();
        return;
    }
    m_nAnsweringWork++;
    // A message another thread sends is answered inside the wait too.
    while (::MsgWaitForMultipleObjects(1, &hThread, FALSE, INFINITE, QS_SENDMESSAGE | QS_PAINT) == WAIT_OBJECT_0 + 1)
        AnswerSentAndPaint(hThread);
    m_nAnsweringWork--;
    ::CloseHandle(hThread);
    // A close or another program's request held meanwhile.
    TakeHeldAfterLoad();
    if (job.fault)
        std::rethrow_exception(job.fault);
}

void CMainFrame::AnswerBetweenSteps()
{
    m_nAnsweringWork++;
    AnswerSentAndPaint(nullptr);
    m_nAnsweringWork--;
    TakeHeldAfterLoad();
}

void CMainFrame::AnswerSentAndPaint(HANDLE hUntil)
{
    MSG msg;
    ::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    // Bounded: a window that never takes its paint does not hold the wait.
    for (int i = 0; i < 256 && (!hUntil || ::WaitForSingleObject(hUntil, 0) == WAIT_TIMEOUT)
                    && ::PeekMessageA(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE | PM_QS_PAINT);
         i++)
        AfxCallGuarded<int>(0, [&] {
            ::DispatchMessageA(&msg);
            return 0;
        });
}

// ---- File Open

namespace {

// Built once per run, each while still empty.
CString g_strTextFilter, g_strSourceFilter;

}  // namespace

CString CMainFrame::FilterEntry(LPCSTR pszLabel, const CString& strPattern)
{
    CString str;
    if (!strPattern.IsEmpty())
        str.Format("%s (%s)|%s|", pszLabel, (LPCSTR)strPattern, (LPCSTR)strPattern);
    return str;
}

CString CMainFrame::FilterEntry(LPCSTR pszLabel, I_CUStringList* pExts)
{
    CString strPattern;
    BuildFilterPattern(pExts, strPattern);
    return FilterEntry(pszLabel, strPattern);
}

CString CMainFrame::BuildOpenFilter()
{
    if (g_strTextFilter.IsEmpty()) {
        CStringList list;
        GetProfileCStringList(CString(g_szAppDir) + "ZIDE.CFG", "Text File Ext", "Ext", list, 0, CU_MSG_NONE);
        CString strPattern;
        for (POSITION pos = list.GetHeadPosition(); pos;) {
            CString strExt = list.GetNext(pos);
            int nComma = strExt.Find(',');
            if (nComma >= 0)
                strExt = strExt.Left(nComma);
            strPattern += "*." + strExt + ";";
        }
        if (!strPattern.IsEmpty())
            g_strTextFilter = FilterEntry("Text files", strPattern.Left(strPattern.GetLength() - 1));
    }
    if (g_strSourceFilter.IsEmpty() && m_pProjectMgr) {
        C_CUStringList exts;
        GetSourceFileExts(m_pProjectMgr, &exts);
        g_strSourceFilter = FilterEntry("Source files", &exts);
    }
    CString strExecFilter;
    if (m_pProjectMgr) {
        C_CUStringList exts;
        GetExecutableFileExts(m_pProjectMgr, &exts);
        strExecFilter = FilterEntry("Executable Files", &exts);
    }
    return "Project Files (*.wbi)|*.wbi|" + strExecFilter + g_strSourceFilter + g_strTextFilter
        + "All Files (*.*)|*.*||";
}

void CMainFrame::DoFileOpen()
{
    // The current folder is kept: left in the folder chosen, the IDE would hold it open.
    CFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_NOCHANGEDIR, BuildOpenFilter(),
                    this);
    // As Add File: the project's folder, then where the last file was opened from in that project;
    // not wherever the program's current folder was left (the program folder at first).
    CString strProject = m_bProjectOpen ? m_wndProjectWnd.GetProjectFolder() + m_wndProjectWnd.GetProjectName() : CString();
    CString strFolder = m_bProjectOpen ? m_wndProjectWnd.GetProjectFolder() : CString();
    DWORD dwOpened = m_strOpenedFolder.IsEmpty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesA(m_strOpenedFolder);
    if (m_strOpenedProject.CompareNoCase(strProject) == 0 && dwOpened != INVALID_FILE_ATTRIBUTES
        && (dwOpened & FILE_ATTRIBUTE_DIRECTORY))
        strFolder = m_strOpenedFolder;
    if (!strFolder.IsEmpty())
        dlg.m_ofn.lpstrInitialDir = strFolder;
    if (dlg.DoModal() != IDOK)
        return;
    CString strPath = dlg.GetPathName();
    m_strOpenedFolder = strPath.Left(strPath.ReverseFind('\\') + 1);
    m_strOpenedProject = strProject;
    OpenChosenFile(strPath);
}

void CMainFrame::OpenChosenFile(LPCSTR lpszPath)
{
    CString strPath(lpszPath);
    if (!vt::CheckChosenPath(m_hWnd, strPath)) {
        ForgetDocumentPlace(strPath);
        return;
    }
    int nSlash = strPath.ReverseFind('\\');
    int nDot = strPath.ReverseFind('.');
    CString strExt = nDot > nSlash ? strPath.Mid(nDot) : CString();
    CString strName = strPath.Mid(nSlash + 1);
    BOOL bExecutable = FALSE;
    if (m_pProjectMgr && !strExt.IsEmpty()) {
        C_CUStringList exts;
        GetExecutableFileExts(m_pProjectMgr, &exts);
        for (int i = 0; i < exts.GetCount() && !bExecutable; i++)
            bExecutable = strExt.CompareNoCase(exts.GetAt(i)) == 0;
    }
    BOOL bProject = strExt.CompareNoCase(".wbi") == 0;
    if ((bProject || bExecutable) && (m_dwNameWithoutSpace & 1) && strName.Find(' ') >= 0) {
        Message(this, AfxLoadText(IDS_SPACE_IN_FILENAME), IDS_CAPTION_ERROR, MB_OK | MB_ICONERROR);
        return;
    }
    if (bProject)
        OpenProject(strPath);
    else if (bExecutable)
        OpenObjFile(strPath);
    else
        m_wndProjectWnd.OpenSourceFile(strPath, -1, FALSE, const_cast<CWnd*>(&CWnd::wndTop), TRUE);
}

BOOL CMainFrame::CheckObjReadable(LPCSTR lpszPath)
{
    HANDLE hFile = INVALID_HANDLE_VALUE;
    const DWORD dwError = vt::OpenUserFile(lpszPath, FILE_SHARE_READ | FILE_SHARE_WRITE, &hFile);
    if (!dwError) {
        ::CloseHandle(hFile);
        return TRUE;
    }
    CString strText;
    strText.Format(AfxLoadText(IDS_OPEN_FILE_FAILED), lpszPath ? lpszPath : "");
    strText += ("\n" + vt::SystemErrorText(dwError)).c_str();
    Message(this, strText, IDS_CAPTION_ERROR, MB_OK | MB_ICONERROR);
    return FALSE;
}

BOOL CMainFrame::OpenObjFile(LPCSTR lpszPath)
{
    CWaitCursor wait;
    StopTarget();
    char szPart[PM_PATH_SIZE] = "";
    if (!CheckObjReadable(lpszPath))
        return FALSE;
    if (!m_pProjectMgr || !m_pProjectMgr->CheckObjFile(lpszPath, szPart)) {
        CString strText;
        strText.Format(AfxLoadText(IDS_INVALID_OBJ_FILE), lpszPath);
        Message(this, strText, IDS_CAPTION_ERROR, MB_OK | MB_ICONERROR);
        return FALSE;
    }
    if (m_bProjectOpen && vt::SameFile((LPCSTR)m_strProjectPath, lpszPath))
        return TRUE;
    CString strText;
    strText.Format(AfxLoadText(IDS_CREATE_OBJ_PROJECT), lpszPath);
    if (Message(this, strText, IDS_CAPTION_MESSAGE, MB_OKCANCEL) == IDCANCEL)
        return TRUE;
    OnFileCloseProject();
    if (m_bProjectOpen)
        return TRUE;
    // The project made around the object file keeps the project path as it was.
    CString strPath(lpszPath);
    int nSlash = strPath.ReverseFind('\\');
    if (!m_wndProjectWnd.NewProject(strPath.Left(nSlash + 1), strPath.Mid(nSlash + 1), szPart, PM_KIND_OBJ, FALSE,
                                    nullptr))
        return FALSE;
    IceNewObjProject(strPath, szPart);
    SwapMenu(MDIGetActive() ? IDR_TEXTTYPE : IDR_MAINFRAME);
    PutFindFolderFirst(strPath.Left(nSlash));
    UpdateDefaultTool();
    return TRUE;
}

// ---- saving and closing

void CMainFrame::OnUpdateProjectOpen(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_bProjectOpen);
}

void CMainFrame::OnFileSaveProject()
{
    CString strFile = m_strProjectPath;
    strFile.MakeUpper();
    if (strFile.Find(".WBI") < 0)
        strFile += ".wbi";
    DWORD dwAttr = GetFileAttributesA(strFile);
    BOOL bReadOnly = dwAttr != INVALID_FILE_ATTRIBUTES && (dwAttr & FILE_ATTRIBUTE_READONLY);
    if (bReadOnly
        && MessageBox("The project is read-only, do you want to save it?", "Warning",
                      MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES)
        SetFileAttributesA(strFile, FILE_ATTRIBUTE_NORMAL);
    m_wndProjectWnd.SaveProject();
    if (bReadOnly)
        SetFileAttributesA(strFile, dwAttr | FILE_ATTRIBUTE_READONLY);
    // The emulator's side of the project (the debug target's image among it) is saved with it.
    if (m_pIceMgr)
        m_pIceMgr->SaveProject(m_strProjectPath);
}

void CMainFrame::OnFileCloseProject()
{
    CloseProjectCommand(FALSE);
}

void CMainFrame::CloseProjectCommand(BOOL bNoKeepsProject)
{
    if (!LeaveDebugForClose())
        return;
    if (m_bCloseProjectAfterBuild)
        return;
    if (m_bBuilding) {
        MessageBox("Wait for building processes terminated !!", "Wait", MB_OK | MB_ICONWARNING);
        // The build may have ended while the box was up: its end has run, and the project
        // closes now (marked to close after it, it stayed open and Close Project did nothing).
        if (m_bBuilding) {
            m_bCloseProjectAfterBuild = TRUE;
            if (m_pProjectMgr)
                m_pProjectMgr->StopBuild();
            return;
        }
    }
    if (!m_bModalBuild && CloseProject(TRUE, bNoKeepsProject))
        UpdateDefaultTool();
}

BOOL CMainFrame::CloseProject(BOOL bAsk, BOOL bNoKeepsProject)
{
    StopTarget();
    // The writer's state is dropped only once the close can no longer be cancelled.
    if (!m_wndProjectWnd.CloseProject(bAsk, bNoKeepsProject))
        return FALSE;
    if (m_bImageWritten) {
        m_bImageWritten = FALSE;
        ReleaseWriter();
    }
    for (CString* pTemp : { &m_strTempUserImage, &m_strTempSysImage })
        if (!pTemp->IsEmpty()) {
            DeleteFileA(*pTemp);
            pTemp->Empty();
        }
    WriteOutputLog();
    m_editsSavedElsewhere.clear();
    // The next project's lines go to the log it names, or nowhere.
    StartOutputLog("");
    // The separators and buttons the project added go again.
    RemoveProjectButtons();
    m_hProjectAccel && DestroyAcceleratorTable(m_hProjectAccel);
    m_hProjectAccel = nullptr;
    ModifyMenuItem("File", "SaveAs Template", MENUITEM_REMOVE, 0, 0);
    if (!m_strProjectPath.IsEmpty() && Profile("VeltaneTool", "Version", m_strProjectPath).IsEmpty()
        && GetFileAttributesA(m_strProjectPath) != INVALID_FILE_ATTRIBUTES)
        vt::EditProfileFile(m_hWnd, m_strProjectPath,
                            [](vt::ProfileText& project) { project.Set("VeltaneTool", "Version", "2.00"); });
    // The emulator's refusal is not the user's Cancel: it is said, and the project is closed
    // on this side all the same (taken for a Cancel, it kept every later close, the frame's
    // among them, from ever ending).
    if (!IceCloseProject())
        MessageBoxById(m_hWnd, IDS_CAPTION_WARNING, IDS_ICE_CLOSE_PROJECT_REFUSED, MB_OK | MB_ICONWARNING,
                       (LPCSTR)m_strProjectPath);
    m_strProjectPath.Empty();
    m_wndProjectWnd.m_strProjectName.Empty();
    CString strProgram(g_szAppDir);
    if (strProgram.GetLength() > 3 && strProgram.Right(1) == "\\")
        strProgram = strProgram.Left(strProgram.GetLength() - 1);
    _chdir(strProgram);
    m_wndProjectWnd.m_strProjectFolder = g_szAppDir;
    // The wizard items and buttons of the project go with it.
    SwapMenu(MDIGetActive() ? IDR_TEXTTYPE : IDR_MAINFRAME);
    return TRUE;
}

void CMainFrame::OnUpdateDuplicateProject(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_bProjectOpen && !m_bBuilding && !m_bModalBuild);
}

void CMainFrame::OnFileDuplicateProject()
{
    int nSlash = m_strProjectPath.ReverseFind('\\');
    C_DirDialog dlg(nSlash >= 0 ? (LPCSTR)m_strProjectPath.Left(nSlash) : nullptr);
    if (dlg.DoModal() != IDOK)
        return;
    CString strFolder((LPCSTR)dlg.GetPath());
    if (strFolder.IsEmpty())
        return;
    DuplicateProjectTo(strFolder);
}

BOOL CMainFrame::DuplicateProjectTo(LPCSTR lpszFolder)
{
    CString strFolder(lpszFolder);
    if (strFolder.Right(1) != "\\")
        strFolder += '\\';
    // The copy's project file is the longest name the choice makes here: a folder the program
    // cannot use, or one too deep for it, is refused before anything is copied.
    if (!vt::CheckChosenPath(m_hWnd, strFolder + m_strProjectPath.Mid(m_strProjectPath.ReverseFind('\\') + 1)))
        return FALSE;
    // The project's own folder however it is named (another case, "..", a link to it): the copy
    // would be written over the sources it is made of.
    const CString strOwn = m_strProjectPath.Left(m_strProjectPath.ReverseFind('\\') + 1);
    auto bare = [](CString strPath) {
        while (strPath.GetLength() > 3 && strPath.Right(1) == "\\")
            strPath = strPath.Left(strPath.GetLength() - 1);
        return std::string((LPCSTR)strPath);
    };
    if (vt::SameFile(bare(strFolder), bare(strOwn))) {
        Message(this, AfxLoadText(IDS_SAME_DUPLICATE_FOLDER), IDS_CAPTION_ERROR, MB_OK | MB_ICONERROR);
        return FALSE;
    }
    // A project of that name there is written over (and the readme beside it) only when the
    // user says so, as New Project asks; Cancel, the default, leaves everything as it was.
    const CString strCopy = strFolder + m_strProjectPath.Mid(m_strProjectPath.ReverseFind('\\') + 1);
    if (::GetFileAttributesA(strCopy) != INVALID_FILE_ATTRIBUTES
        && MessageBoxById(m_hWnd, IDS_CAPTION_WARNING, IDS_OVERWRITE_FILE, MB_OKCANCEL | MB_DEFBUTTON2,
                          (LPCSTR)strCopy) != IDOK)
        return FALSE;
    // The sources are copied as their files hold them: a document typed into is saved first,
    // asked as the build asks, and Cancel copies nothing.
    if (!SaveModifiedDocuments())
        return FALSE;
    // The copy is made of the project as Save Project would save it now, open documents and
    // all (the component copies the file it saves); a copy that is not made says so.
    BOOL bDeclined = FALSE;
    BOOL bMade = m_pProjectMgr && m_wndProjectWnd.SaveProject([&]() -> BOOL {
        return m_pProjectMgr->DuplicateProject(strFolder);
    }, IDS_DUPLICATE_SAVE_FAILED, &bDeclined);
    if (bDeclined)
        MessageBoxById(m_hWnd, IDS_CAPTION_WARNING, IDS_DUPLICATE_NOT_SAVED, MB_OK | MB_ICONWARNING,
                       (LPCSTR)m_strProjectPath, (LPCSTR)strFolder);
    return bMade;
}

// ---- project options

void CMainFrame::OnUpdateProjectOptions(CCmdUI* pCmdUI)
{
    if (m_bClosing)
        return;
    I_PMProject* pProject = m_pProjectMgr && m_bProjectOpen ? m_pProjectMgr->GetProject() : nullptr;
    pCmdUI->Enable(pProject && pProject->GetProjectKind() != PM_KIND_OBJ && !m_bBuilding
                   && !m_wndProjectWnd.IsWorkspaceEmpty());
}

INT_PTR CMainFrame::RunProjectOptionsDialog(int nPage)
{
    C_IDEOptionDlg dlg(this, nPage);
    return dlg.DoModal();
}

void CMainFrame::OnProjectOptions()
{
    if (!m_pProjectMgr || RunProjectOptionsCommand(this) != IDOK)
        return;
    m_wndProjectWnd.ReloadFileInfo();
    if (m_bProjectOpen && m_pIceMgr) {
        CString strPart = ProjectPart();
        m_pIceMgr->SelectPart(strPart);
    }
}

// ---- View toggles

BOOL CMainFrame::OnViewBar(UINT nID)
{
    CControlBar* pBar = GetControlBar(nID + 19134);
    if (pBar == &m_wndMessageBar && !pBar->IsVisible())
        ShowOutputBar();
    else if (pBar)
        ShowControlBar(pBar, !pBar->IsVisible(), FALSE);
    return TRUE;
}

void CMainFrame::OnUpdateViewBar(CCmdUI* pCmdUI)
{
    if (m_bClosing)
        return;
    CControlBar* pBar = GetControlBar(pCmdUI->m_nID + 19134);
    pCmdUI->SetCheck(pBar && pBar->IsVisible());
}

// ---- open documents

void CMainFrame::RefreshDocuments()
{
    // The frame is activated again when a question closes: one round of questions at a time.
    if (m_bRefreshing)
        return;
    m_bRefreshing = TRUE;
    // The questions come unasked, as the user comes back typing: no box takes a key pressed
    // before it showed.
    // A copy of the list: a document whose file is gone may be closed on the way.
    for (CDocument* pDoc : C_IDEProjectWnd::GetTextDocuments())
        if (auto* pSource = dynamic_cast<CAsmIDEDoc*>(pDoc))
            pSource->CheckFileOnDisk();
    m_bRefreshing = FALSE;
}

CDocument* CMainFrame::FindOpenDocument(LPCSTR lpszPath)
{
    auto* pApp = dynamic_cast<CAsmIDEApp*>(AfxGetApp());
    CDocTemplate* pTemplate = pApp ? pApp->FindDocTemplate("Text") : nullptr;
    if (!pTemplate || !lpszPath || !*lpszPath)
        return nullptr;
    // The template's own lookup: one file whatever path names it.
    CDocument* pDoc = nullptr;
    return pTemplate->MatchDocType(lpszPath, pDoc) == CDocTemplate::yesAlreadyOpen ? pDoc : nullptr;
}

CView* CMainFrame::FindOpenView(LPCSTR lpszPath)
{
    CDocument* pDoc = FindOpenDocument(lpszPath);
    if (!pDoc)
        return nullptr;
    POSITION pos = pDoc->GetFirstViewPosition();
    return pos ? pDoc->GetNextView(pos) : nullptr;
}
