// The application's start-up, shut-down, templates and recent lists.
#include "ide/app/AsmIDE.h"
#include <direct.h>
#include <tlhelp32.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>
#include "ide/debugger/IDEDisAsmDoc.h"
#include "ide/debugger/IDEIceMgr.h"
#include "ide/debugger/IDEDisAsmView.h"
#include "ide/sources/AsmIDEDoc.h"
#include "ide/app/ChildFrm.h"
#include "ide/sources/IDEEditorView.h"
#include "ide/app/MainFrm.h"
#include "ide/projects/ProjectMgrPtr.h"
#include "resources/ideres.h"
#include "support/config/CUPath.h"
#include "support/config/ProfileHelpers.h"
#include "files/ChosenPath.h"
#include "files/PathForms.h"
#include "files/SafeFile.h"
#include "files/UserFile.h"
#include "support/ui/CUMsgHandler.h"

char g_szAppDir[MAX_PATH];
DWORD g_dwUsbUbpAddress = IDE_DEFAULT_USBUBP_ADDRESS;
CMultiDocTemplate* g_pTextTemplate = nullptr;

static const char kConfigFile[] = "ZIDE.cfg";

// ---------------------------------------------------------------------------
// Command line

namespace {

// The switches the framework's own parser takes.
BOOL IsFrameworkSwitch(const char* pszParam)
{
    for (const char* name : {"pt", "p", "dde", "Automation", "Embedding", "Unregister", "Unregserver"})
        if (_stricmp(pszParam, name) == 0)
            return TRUE;
    return FALSE;
}

const char kMessageFile[] = "ZideMsg.txt";

// A line on the error output of whoever started the program (a script's terminal), where it has one.
void SayOnErrorOutput(const CString& strText)
{
    HANDLE hOut = ::GetStdHandle(STD_ERROR_HANDLE);
    if (!hOut || hOut == INVALID_HANDLE_VALUE)
        return;
    const CString strLine = strText + "\r\n";
    DWORD n = 0;
    ::WriteFile(hOut, (LPCSTR)strLine, (DWORD)strLine.GetLength(), &n, nullptr);
}

// A line added to the message file in the current folder; 0 or the system's error.
DWORD AppendMessageLine(const CString& strText)
{
    HANDLE h = ::CreateFileA(kMessageFile, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return ::GetLastError();
    const CString strLine = strText + "\r\n";
    DWORD n = 0;
    DWORD dwError = ::WriteFile(h, (LPCSTR)strLine, (DWORD)strLine.GetLength(), &n, nullptr) &&
                            n == (DWORD)strLine.GetLength()
                        ? 0
                        : ::GetLastError();
    ::CloseHandle(h);
    return dwError ? dwError : 0;
}

// Takes the lock of the message file in that folder (any spelling of the folder names one lock)
// to the process's end, where it goes with it; false while another run holds it.
bool TakeMessageFileLock(const char* pszFolder)
{
    std::string folder = vt::PathOnDisk(pszFolder);
    if (folder.empty())
        folder = pszFolder;
    CharUpperBuffA(&folder[0], (DWORD)folder.size());
    unsigned long long hash = 14695981039346656037ull;
    for (unsigned char c : folder)
        hash = (hash ^ c) * 1099511628211ull;
    char name[80];
    snprintf(name, sizeof name, "VeltaneTool.WindowlessReport.%016llx", hash);
    HANDLE hLock = ::CreateMutexA(nullptr, FALSE, name);
    // Without a lock the run goes on as before: only a second run could mix in.
    if (!hLock)
        return true;
    // A run that ended without letting go (killed) gave its lock up with its end.
    const DWORD dwWait = ::WaitForSingleObject(hLock, 0);
    if (dwWait == WAIT_OBJECT_0 || dwWait == WAIT_ABANDONED)
        return true;
    ::CloseHandle(hLock);
    return false;
}

// Why the message file in the current folder does not hold a whole report: missing, empty, its
// last line cut, or on a disk too full to take another byte (the lines written last were lost
// there); "" when none of them.
CString MessageFileProblem()
{
    HANDLE h = INVALID_HANDLE_VALUE;
    DWORD dwError = vt::OpenUserFile(kMessageFile, FILE_SHARE_READ | FILE_SHARE_WRITE, &h);
    if (dwError)
        return vt::SystemErrorText(dwError).c_str();
    CString strWhy;
    LARGE_INTEGER size = {};
    char ch = 0;
    if (!::GetFileSizeEx(h, &size)) {
        strWhy = vt::SystemErrorText(::GetLastError()).c_str();
    } else if (size.QuadPart == 0) {
        strWhy = "it is empty: none of the run's lines could be written (is its disk full?)";
    } else {
        LARGE_INTEGER last = {};
        last.QuadPart = size.QuadPart - 1;
        DWORD n = 0;
        if (!::SetFilePointerEx(h, last, nullptr, FILE_BEGIN) || !::ReadFile(h, &ch, 1, &n, nullptr) || n != 1 ||
            ch != '\n')
            strWhy = "its last line is cut: the rest of the run's lines could not be written (is its disk full?)";
    }
    ::CloseHandle(h);
    if (!strWhy.IsEmpty())
        return strWhy;
    // A disk with no byte free took the last lines' writes only as far as it could: nothing is
    // written to learn it.
    ULARGE_INTEGER avail = {};
    if (::GetDiskFreeSpaceExA(".\\", &avail, nullptr, nullptr) && avail.QuadPart == 0)
        strWhy.Format("its disk cannot take more (%s): the run's last lines may be lost",
                      vt::SystemErrorText(ERROR_DISK_FULL).c_str());
    return strWhy;
}

// While it lives, a dialog or message box any thread of the process would show is not made
// (its caller sees it fail) and its caption is kept: on the windowless road nobody is there to
// answer it. The threads running at its start are covered then, those started later (a board's
// download, a component's worker) as they start.
class C_NoUserGuard {
public:
    C_NoUserGuard()
    {
        {
            C_Lock lock;
            s_pGuard = this;
        }
        HANDLE hSnap = ::CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
        THREADENTRY32 te = { sizeof te };
        for (BOOL bMore = hSnap != INVALID_HANDLE_VALUE && ::Thread32First(hSnap, &te); bMore;
             bMore = ::Thread32Next(hSnap, &te))
            if (te.th32OwnerProcessID == ::GetCurrentProcessId())
                Cover(te.th32ThreadID);
        if (hSnap != INVALID_HANDLE_VALUE)
            ::CloseHandle(hSnap);
        Cover(::GetCurrentThreadId());
    }
    ~C_NoUserGuard()
    {
        std::vector<HHOOK> hooks;
        {
            C_Lock lock;
            s_pGuard = nullptr;
            hooks.swap(m_hooks);
        }
        // A hook of a thread that ended went with it.
        for (HHOOK h : hooks)
            ::UnhookWindowsHookEx(h);
    }
    C_NoUserGuard(const C_NoUserGuard&) = delete;
    C_NoUserGuard& operator=(const C_NoUserGuard&) = delete;

    // The caption of the first window refused; empty when none was.
    CString Refused() const
    {
        C_Lock lock;
        return m_strRefused;
    }
    BOOL AnyRefused() const
    {
        C_Lock lock;
        return m_bRefused;
    }

    // Called as each thread of the process starts.
    static void OnThreadStart()
    {
        C_Lock lock;
        if (s_pGuard)
            s_pGuard->Cover(::GetCurrentThreadId());
    }

private:
    // The one lock of the guard's state, made with the program and never deleted: a thread may
    // start as the guard ends.
    class C_Lock {
    public:
        C_Lock() { ::EnterCriticalSection(Section()); }
        ~C_Lock() { ::LeaveCriticalSection(Section()); }
        C_Lock(const C_Lock&) = delete;
        C_Lock& operator=(const C_Lock&) = delete;

    private:
        static CRITICAL_SECTION* Section()
        {
            static CRITICAL_SECTION* const pSection = [] {
                auto* p = new CRITICAL_SECTION;
                ::InitializeCriticalSection(p);
                return p;
            }();
            return pSection;
        }
    };

    void Cover(DWORD dwThread)
    {
        if (HHOOK h = ::SetWindowsHookExA(WH_CBT, Hook, nullptr, dwThread)) {
            C_Lock lock;
            m_hooks.push_back(h);
        }
    }

    static LRESULT CALLBACK Hook(int nCode, WPARAM wParam, LPARAM lParam)
    {
        if (nCode == HCBT_CREATEWND && s_pGuard) {
            const CREATESTRUCTA* pcs = reinterpret_cast<CBT_CREATEWNDA*>(lParam)->lpcs;
            // A dialog (a message box among them) of its own or owned by another window.
            const bool bDialog = IS_INTRESOURCE(pcs->lpszClass) ? LOWORD((UINT_PTR)pcs->lpszClass) == 0x8002
                                                                : lstrcmpiA(pcs->lpszClass, "#32770") == 0;
            if (bDialog && !(pcs->style & WS_CHILD)) {
                C_Lock lock;
                if (s_pGuard) {
                    if (!s_pGuard->m_bRefused)
                        s_pGuard->m_strRefused = pcs->lpszName && !IS_INTRESOURCE(pcs->lpszName) ? pcs->lpszName : "";
                    s_pGuard->m_bRefused = TRUE;
                }
                return 1;
            }
        }
        return ::CallNextHookEx(nullptr, nCode, wParam, lParam);
    }

    static C_NoUserGuard* s_pGuard;
    std::vector<HHOOK> m_hooks;
    CString m_strRefused;
    BOOL m_bRefused = FALSE;
};

C_NoUserGuard* C_NoUserGuard::s_pGuard = nullptr;

// The loader calls it as each thread starts (the program's thread-local callbacks): a thread a
// component starts is covered too.
void NTAPI OnThreadAttach(PVOID, DWORD dwReason, PVOID)
{
    if (dwReason == DLL_THREAD_ATTACH)
        C_NoUserGuard::OnThreadStart();
}

} // namespace

// Between the run-time library's first and last entries of the callback list.
extern "C" __attribute__((section(".CRT$XLV"), used)) const PIMAGE_TLS_CALLBACK g_pfnVtThreadAttach = OnThreadAttach;

void C_IDECommandLineInfo::ParseParam(LPCSTR pszParam, BOOL bFlag, BOOL bLast)
{
    if (bFlag && pszParam) {
        const size_t n = strlen(pszParam);
        if (_stricmp(pszParam, "build") == 0) {
            m_bBuild = TRUE;
        } else if (_strnicmp(pszParam, "debug", 5) == 0) {
            m_bBuild = TRUE;
            m_bDebug = TRUE;
            // The five letters and one separator ("debug:COM2").
            m_strPort = n > 6 ? pszParam + 6 : "";
            if (m_strPort.IsEmpty())
                m_strPort = "LPT1";
            m_strPort.MakeUpper();
        } else if (_stricmp(pszParam, "hide") == 0) {
            m_bHide = TRUE;
        } else if (_strnicmp(pszParam, "IVKID", 5) == 0) {
            m_dwInvokerId = n > 6 ? strtoul(pszParam + 6, nullptr, 16) : 0;
        } else if (_strnicmp(pszParam, "IVKHWND", 7) == 0) {
            m_dwInvokerWnd = n > 8 ? strtoul(pszParam + 8, nullptr, 16) : 0;
        } else if (m_strUnknownSwitch.IsEmpty() && !IsFrameworkSwitch(pszParam)) {
            m_strUnknownSwitch = CString("/") + pszParam;
        }
    }
    CCommandLineInfo::ParseParam(pszParam, bFlag, bLast);
}

// ---------------------------------------------------------------------------
// The application

BEGIN_MESSAGE_MAP(CAsmIDEApp, CWinApp)
    ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
    ON_COMMAND(ID_FILE_NEW, OnFileNewText)
    ON_UPDATE_COMMAND_UI(ID_FILE_MRU_FILE1, OnUpdateRecentFiles)
    ON_UPDATE_COMMAND_UI(ID_FILE_MRU_PROJECT1, OnUpdateRecentProjects)
    ON_COMMAND_EX_RANGE(ID_FILE_MRU_PROJECT1, ID_FILE_MRU_PROJECT16, OnOpenRecentProject)
    ON_COMMAND_EX_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE16, OnOpenRecentSource)
    ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, OnUpdateEditCopy)
    ON_UPDATE_COMMAND_UI(ID_EDIT_SELECT_ALL, OnUpdateEditSelectAll)
END_MESSAGE_MAP()

CAsmIDEApp::CAsmIDEApp() = default;

CAsmIDEApp::~CAsmIDEApp()
{
    if (CWnd* pMain = m_pMainWnd) {
        m_pMainWnd = nullptr;
        // A frame deletes itself with its window.
        if (::IsWindow(pMain->GetSafeHwnd()))
            pMain->DestroyWindow();
        else
            delete pMain;
    }
    delete m_pRecentFileList;
    m_pRecentFileList = nullptr;
    delete m_pRecentProjectList;
    m_pRecentProjectList = nullptr;
}

void CAsmIDEApp::Unregister()
{
    if (!m_bRegistered)
        return;
    m_bRegistered = FALSE;
    m_instanceRegistry.Unregister(GetCurrentProcessId());
}

void CAsmIDEApp::CopyChipConfiguration(const char* pszFolder)
{
    const C_CUString config = C_CUString(pszFolder) + kConfigFile;
    if (GetPrivateProfileIntA("CFG", "IsSubChipCFG", 0, config) == 0)
        return;
    C_CUString name;
    if (!GetProfileValue(config, "CFG", "MainChipCFG", name, 0, CU_MSG_NONE))
        return;
    // A file name of the program folder only: the source is deleted after the copy, so a path
    // that leads elsewhere would take a user's file (and copying the configuration over
    // itself would lose it).
    const C_CUString source = C_CUString(pszFolder) + name;
    if (name.find_first_of("\\/:") != std::string::npos ||
        lstrcmpiA(C_CUPath(GetFullPath(source)).GetFolder(), C_CUPath(GetFullPath(config)).GetFolder()) != 0 ||
        lstrcmpiA(GetFullPath(source), GetFullPath(config)) == 0)
        return;
    if (!FileExists(source))
        return;
    if (::CopyFileA(source, config, FALSE))
        ::DeleteFileA(source);
}

DWORD CAsmIDEApp::ReadBootAddress(const char* pszFolder)
{
    const C_CUString file = C_CUString(pszFolder) + "usbubp.ini";
    char text[256] = "";
    GetPrivateProfileStringA("USBUBP_DEF", "ADDRESS", "", text, sizeof text, file);
    unsigned int address = 0;
    // A text that is no hexadecimal number counts as missing.
    if (!text[0] || sscanf(text, "%x", &address) != 1)
        return IDE_DEFAULT_USBUBP_ADDRESS;
    return address;
}

BOOL CAsmIDEApp::MakeProjectPath(const char* pszCurDir, const char* pszName, C_CUString& path)
{
    path = pszName;
    if (path.IsEmpty() || !ResolvePath(pszCurDir, path, CU_PATH_PLAIN, CU_MSG_NONE))
        return FALSE;
    const C_CUString ext = C_CUPath(path).GetExt();
    if (ext.IsEmpty())
        path += ".wbi";
    else if (_stricmp(ext, ".wbi") != 0)
        return FALSE;
    return TRUE;
}

BOOL CAsmIDEApp::BuildWindowless(const C_IDECommandLineInfo& cmdInfo, const char* pszCurDir, CString& strWhy)
{
    const CString strName = cmdInfo.m_strFileName;
    if (!cmdInfo.m_strUnknownSwitch.IsEmpty()) {
        strWhy.Format("error: %s%sthe switch %s is not known: /hide takes /build or /debug[:port]",
                      (LPCSTR)strName, strName.IsEmpty() ? "" : ": ", (LPCSTR)cmdInfo.m_strUnknownSwitch);
        return FALSE;
    }
    if (strName.IsEmpty()) {
        strWhy = "error: no project named: /build builds the project file (.wbi) named before the switches";
        return FALSE;
    }
    if (!cmdInfo.m_bBuild) {
        strWhy.Format("error: %s: not built: /hide with a project takes /build or /debug[:port]", (LPCSTR)strName);
        return FALSE;
    }
    C_CUString path;
    if (!MakeProjectPath(pszCurDir, strName, path)) {
        C_CUString full = (LPCSTR)strName;
        if (ResolvePath(pszCurDir, full, CU_PATH_PLAIN, CU_MSG_NONE) && !C_CUPath(full).GetExt().IsEmpty())
            strWhy.Format("error: %s: not a project file: a project file's name ends in .wbi", (LPCSTR)full);
        else
            strWhy.Format("error: %s: the name cannot be made a path the program can use", (LPCSTR)strName);
        return FALSE;
    }
    // A name the program cannot hold (too long, or letters outside the code page) is said as such.
    std::string problem = vt::ChosenPathProblem(path);
    std::replace(problem.begin(), problem.end(), '\n', ' ');   // one line of the file
    if (!problem.empty()) {
        strWhy.Format("error: %s", problem.c_str());
        return FALSE;
    }
    const DWORD dwAttr = ::GetFileAttributesA(path);
    if (dwAttr == INVALID_FILE_ATTRIBUTES) {
        const DWORD dwError = ::GetLastError();
        strWhy.Format("error: %s: the project file cannot be opened: %s", (LPCSTR)path,
                      vt::SystemErrorText(dwError).c_str());
        return FALSE;
    }
    if (dwAttr & FILE_ATTRIBUTE_DIRECTORY) {
        strWhy.Format("error: %s: a folder, not a project file", (LPCSTR)path);
        return FALSE;
    }
    C_ProjectMgrPtr projectMgr;
    // Quiet: the reason goes to the message file instead of a box.
    if (!projectMgr.Load(NULL, FALSE) || !projectMgr.Get()) {
        strWhy.Format("error: %s: the project-manager component cannot be loaded: %s", (LPCSTR)strName,
                      (LPCSTR)projectMgr.GetLoadProblem());
        return FALSE;
    }
    I_ProjectMgr* pMgr = projectMgr.Get();
    pMgr->Init(1);
    // The emulator for the download and run after the build; nothing of it shows.
    C_IDEDummyIceUIMgr iceUIMgr;
    C_IDEIceMgr iceMgr(::GetDesktopWindow(), &iceUIMgr);
    iceMgr.SetNoUser(TRUE);
    iceMgr.Init();
    if (!pMgr->OpenProject(path)) {
        strWhy.Format("error: %s: not a project file this program can read (damaged, or of another kind)",
                      (LPCSTR)path);
        return FALSE;
    }
    // Without an owner window the component builds on this thread and writes its lines
    // to "ZideMsg.txt" in the current folder.
    if (!pMgr->Build(FALSE))
        return FALSE;
    if (!cmdInfo.m_bDebug)
        return TRUE;
    char obj[PM_PATH_SIZE] = "";
    char second[PM_PATH_SIZE] = "";
    pMgr->GetOutputFile(obj);
    pMgr->GetSecondOutputFile(second);
    I_PMProject* pProject = pMgr->GetProject();
    CString strPart = pProject && pProject->GetPartNumber() ? pProject->GetPartNumber() : "";
    CString strObj = obj, strSecond = second;
    const char* pszPort = cmdInfo.m_strPort.IsEmpty() ? nullptr : (LPCSTR)cmdInfo.m_strPort;
    const BOOL bRun = iceMgr.ExecuteOtherObj(strPart, strObj, strSecond, pszPort);
    // The download's outcome is the run's last line.
    if (!iceMgr.GetPortNote().IsEmpty())
        AppendMessageLine("warning: " + iceMgr.GetPortNote());
    if (!bRun) {
        strWhy.Format("error: %s was not downloaded and run: %s", (LPCSTR)strObj,
                      iceMgr.GetFailure().IsEmpty() ? "the emulator refused it" : (LPCSTR)iceMgr.GetFailure());
        return FALSE;
    }
    CString strDone;
    strDone.Format("%s downloaded to %s on %s and running.", (LPCSTR)strObj, (LPCSTR)strPart, (LPCSTR)iceMgr.GetPort());
    AppendMessageLine(strDone);
    return TRUE;
}

BOOL CAsmIDEApp::RunWindowless(const C_IDECommandLineInfo& cmdInfo, const char* pszCurDir)
{
    const CString strFile = CString(pszCurDir) + kMessageFile;
    // One run at a time writes a folder's message file: a second run started there meanwhile
    // leaves the first's report whole and says so. Held to the process's end.
    if (!TakeMessageFileLock(pszCurDir)) {
        CString strText;
        strText.Format("error: another windowless run started from this folder is writing the message file %s: "
                       "this run did not start, and left that run's report whole; start it again when that run has ended",
                       (LPCSTR)strFile);
        SayOnErrorOutput(strText);
        return FALSE;
    }
    // Written anew before anything else: a run that fails early leaves no earlier run's lines.
    HANDLE h = ::CreateFileA(kMessageFile, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                             nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD dwError = ::GetLastError();
        CString strText;
        strText.Format("error: the message file %s cannot be written: %s", (LPCSTR)strFile,
                       vt::SystemErrorText(dwError).c_str());
        SayOnErrorOutput(strText);
        return FALSE;
    }
    ::CloseHandle(h);
    CString strWhy;
    BOOL bDone;
    {
        C_NoUserGuard guard;
        bDone = BuildWindowless(cmdInfo, pszCurDir, strWhy);
        if (guard.AnyRefused()) {
            bDone = FALSE;
            // A message box gets its caption after it is made: it has none to name yet.
            CString strWait = "the run stopped where it would wait for a user at a box";
            if (!guard.Refused().IsEmpty())
                strWait.Format("the run stopped where it would wait for a user: the window \"%s\"", (LPCSTR)guard.Refused());
            strWhy = strWhy.IsEmpty() ? "error: " + strWait : strWhy + " (" + strWait + ")";
        }
    }
    if (!strWhy.IsEmpty()) {
        if (DWORD dwError = AppendMessageLine(strWhy)) {
            SayOnErrorOutput(strWhy);
            CString strText;
            strText.Format("error: the message file %s cannot be written: %s", (LPCSTR)strFile,
                           vt::SystemErrorText(dwError).c_str());
            SayOnErrorOutput(strText);
            return FALSE;
        }
    }
    // The build's own lines went to the file: a report that lost them is none a script can trust.
    const CString strLost = MessageFileProblem();
    if (!strLost.IsEmpty()) {
        CString strText;
        strText.Format("error: the message file %s does not hold the run's whole report: %s", (LPCSTR)strFile,
                       (LPCSTR)strLost);
        SayOnErrorOutput(strText);
        return FALSE;
    }
    return bDone;
}

BOOL CAsmIDEApp::InitInstance()
{
    g_hInstance = m_hInstance;
    char module[MAX_PATH] = "";
    ::GetModuleFileNameA(m_hInstance, module, MAX_PATH);
    lstrcpynA(g_szAppDir, C_CUPath(module).GetFolder(), MAX_PATH);

    CopyChipConfiguration(g_szAppDir);
    g_dwUsbUbpAddress = ReadBootAddress(g_szAppDir);

    char curDir[MAX_PATH + 1] = "";
    if (!_getcwd(curDir, MAX_PATH))
        curDir[0] = 0;
    size_t n = strlen(curDir);
    if (n > 0 && curDir[n - 1] != '\\') {
        curDir[n] = '\\';
        curDir[n + 1] = 0;
    }

    C_IDECommandLineInfo cmdInfo;
    ParseCommandLine(cmdInfo);
    m_bRegistered = m_instanceRegistry.Register(GetCurrentProcessId(), cmdInfo.m_dwInvokerId, cmdInfo.m_dwInvokerWnd);
    m_bRegistryKept = !m_bRegistered && m_instanceRegistry.MutexKept();

    if (cmdInfo.m_bHide) {
        m_bWindowless = TRUE;
        // /hide alone ends at once; with /build, a project or a switch it does not know it is a
        // run, which says why when it builds nothing.
        m_bWindowlessDone = (cmdInfo.m_bBuild || !cmdInfo.m_strFileName.IsEmpty() || !cmdInfo.m_strUnknownSwitch.IsEmpty()) &&
                            RunWindowless(cmdInfo, curDir);
        Unregister();
        return m_bWindowlessDone;
    }
    return StartWindowed(cmdInfo, curDir);
}

CRect CAsmIDEApp::UsableFramePlace(const CRect& rcStored, const CRect& rcDefault)
{
    // The window system's coordinates are 16-bit: nothing is placed beyond them.
    for (LONG v : { rcStored.left, rcStored.top, rcStored.right, rcStored.bottom })
        if (v < -32768 || v > 32767)
            return rcDefault;
    // The frame's minimum is the system's: a smaller rectangle (an empty or inverted one among
    // them) never came from a close.
    if (rcStored.Width() < ::GetSystemMetrics(SM_CXMINTRACK) || rcStored.Height() < ::GetSystemMetrics(SM_CYMINTRACK))
        return rcDefault;
    // The stored rectangle is in workspace coordinates: the primary work area's origin is 0, 0.
    const POINT origin = { 0, 0 };
    MONITORINFO primary = { sizeof primary };
    if (!::GetMonitorInfoA(::MonitorFromPoint(origin, MONITOR_DEFAULTTOPRIMARY), &primary))
        return rcStored;
    const CSize shift(primary.rcWork.left - primary.rcMonitor.left, primary.rcWork.top - primary.rcMonitor.top);
    CRect rc = rcStored + shift;
    // On the work area of the monitor it is most on; on none (a monitor unplugged since the
    // last run), the default. Partly off, it is pulled onto the work area whole.
    MONITORINFO mi = { sizeof mi };
    if (!::GetMonitorInfoA(::MonitorFromRect(&rc, MONITOR_DEFAULTTONEAREST), &mi))
        return rcStored;
    const CRect work(mi.rcWork);
    CRect rcOn;
    if (!rcOn.IntersectRect(&rc, &work))
        return rcDefault;
    const int cx = std::min(rc.Width(), work.Width()), cy = std::min(rc.Height(), work.Height());
    const int x = std::max(work.left, std::min(rc.left, work.right - cx));
    const int y = std::max(work.top, std::min(rc.top, work.bottom - cy));
    return CRect(x, y, x + cx, y + cy) - shift;
}

BOOL CAsmIDEApp::StartWindowed(C_IDECommandLineInfo& cmdInfo, const char* pszCurDir)
{
    if (!AfxOleInit()) {
        AfxMessageBox(IDP_OLE_INIT_FAILED);
        Unregister();
        return FALSE;
    }
    AfxEnableControlContainer();
    Enable3dControlsStatic();

    char key[200] = "";
    GetPrivateProfileStringA("IDESystem", "SDSName", "", key, sizeof key, C_CUString(g_szAppDir) + kConfigFile);
    SetRegistryKey(key);
    LoadStdProfileSettings(4);
    WriteProfileInt("Editor\\Default Files", "Chroma", 0);
    WriteProfileInt("Editor\\Default Files", "Tab size", 4);
    RegisterDocTemplates();

    CMainFrame* pFrame = new CMainFrame;
    if (!pFrame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE)) {
        Unregister();
        return FALSE;
    }
    // Without an entry there is no window to record (and no second wait for a kept lock).
    if (m_bRegistered)
        m_instanceRegistry.SetMainWindow(GetCurrentProcessId(), (DWORD)(UINT_PTR)pFrame->m_hWnd);
    m_pMainWnd = pFrame;

    CRect rcDefault;
    pFrame->GetWindowRect(&rcDefault);
    CRect rc;
    rc.left = (int)GetProfileInt("WindowPos", "Left", rcDefault.left);
    rc.top = (int)GetProfileInt("WindowPos", "Top", rcDefault.top);
    rc.right = (int)GetProfileInt("WindowPos", "Right", rcDefault.right);
    rc.bottom = (int)GetProfileInt("WindowPos", "Bottom", rcDefault.bottom);
    rc = UsableFramePlace(rc, rcDefault);
    const int nMaximized = (int)GetProfileInt("WindowPos", "IsMaximized", -1);
    if (nMaximized == 1)
        m_nCmdShow = SW_SHOWMAXIMIZED;
    else if (nMaximized == 0)
        m_nCmdShow = SW_SHOWNORMAL;
    // Placed and shown through the placement: a maximised start keeps the stored rectangle as
    // the one Restore gives back, whatever the window was before.
    WINDOWPLACEMENT wp = { sizeof wp };
    pFrame->GetWindowPlacement(&wp);
    wp.rcNormalPosition = rc;
    wp.showCmd = (UINT)m_nCmdShow;
    wp.flags = 0;
    pFrame->SetWindowPlacement(&wp);
    pFrame->UpdateWindow();
    pFrame->FinishStart();
    // Said once, by the frame that runs without its entry (not when only a later operation
    // found the lock kept: the entry is there).
    if (m_bRegistryKept)
        MessageBoxById(pFrame->m_hWnd, IDS_CAPTION_WARNING, IDS_INSTANCE_REGISTRY_KEPT, MB_OK | MB_ICONWARNING);

    if (!pFrame->InitProjectManager()) {
        Unregister();
        return FALSE;
    }

    C_CUString path;
    if (cmdInfo.m_nShellCommand == CCommandLineInfo::FileOpen &&
        MakeProjectPath(pszCurDir, cmdInfo.m_strFileName, path) && pFrame->OpenProject(path)) {
        // Its Tools toolbar shows the project's tools now.
        pFrame->NoteStartState();
        if (cmdInfo.m_bBuild)
            pFrame->SendMessage(WM_COMMAND, ID_PROJECT_BUILD);
        if (cmdInfo.m_bDebug)
            pFrame->StartDebugAfterBuild(cmdInfo.m_strPort.Left(19));
    }
    return TRUE;
}

void CAsmIDEApp::RegisterDocTemplates()
{
    g_pTextTemplate = new CMultiDocTemplate(IDR_TEXTTYPE, RUNTIME_CLASS(CAsmIDEDoc), RUNTIME_CLASS(CChildFrame),
                                            RUNTIME_CLASS(C_IDEEditorView));
    AddDocTemplate(g_pTextTemplate);
    AddDocTemplate(new CMultiDocTemplate(IDR_DISASMTYPE, RUNTIME_CLASS(C_IDEDisAsmDoc), RUNTIME_CLASS(CChildFrame),
                                         RUNTIME_CLASS(C_IDEDisAsmView)));
}

int CAsmIDEApp::Run()
{
    // The windowless road leaves no window whose closing would end the loop.
    if (!m_pMainWnd)
        return ExitInstance();
    return CWinApp::Run();
}

int CAsmIDEApp::ExitInstance()
{
    Unregister();
    int nCode = CWinApp::ExitInstance();
    // The windowless road tells its starter whether the project was built.
    return m_bWindowless ? (m_bWindowlessDone ? 0 : 1) : nCode;
}

void CAsmIDEApp::LoadStdProfileSettings(UINT nMaxMRU)
{
    if (nMaxMRU > 16)
        nMaxMRU = 16;
    delete m_pRecentFileList;
    m_pRecentFileList = new CRecentFileList(ID_FILE_MRU_FILE1, "Recent File List", "File%d", (int)nMaxMRU, 30);
    m_pRecentFileList->ReadList();
    delete m_pRecentProjectList;
    m_pRecentProjectList =
        new CRecentFileList(ID_FILE_MRU_PROJECT1, "Recent Project List", "Project%d", (int)nMaxMRU, 30);
    m_pRecentProjectList->ReadList();
    m_nNumPreviewPages = GetProfileInt("Settings", "PreviewPages", 0);
}

CDocTemplate* CAsmIDEApp::FindDocTemplate(LPCSTR pszName)
{
    POSITION pos = GetFirstDocTemplatePosition();
    while (pos) {
        CDocTemplate* pTemplate = GetNextDocTemplate(pos);
        CString name;
        if (pTemplate && pTemplate->GetDocString(name, CDocTemplate::fileNewName) && name == pszName)
            return pTemplate;
    }
    return nullptr;
}

CDocument* CAsmIDEApp::OpenNewDocument(LPCSTR pszName, LPCSTR pszPath)
{
    CDocTemplate* pTemplate = FindDocTemplate(pszName);
    return pTemplate ? pTemplate->OpenDocumentFile(pszPath, TRUE) : nullptr;
}

// ---------------------------------------------------------------------------
// Commands

void CAsmIDEApp::OnAppAbout()
{
    CAboutDlg dlg;
    dlg.DoModal();
}

void CAsmIDEApp::OnFileNewText()
{
    OpenNewDocument("Text", nullptr);
}

void CAsmIDEApp::UpdateRecentSubmenu(CRecentFileList* pList, CCmdUI* pCmdUI)
{
    // The framework asks when the submenu opens, for its first item: the list's place. An
    // emptied list puts its "(none)" item back in place of the names it showed.
    if (!pList || pList->GetSize() == 0)
        pCmdUI->Enable(FALSE);
    else
        pList->UpdateMenu(pCmdUI);
}

void CAsmIDEApp::OnUpdateRecentFiles(CCmdUI* pCmdUI)
{
    UpdateRecentSubmenu(m_pRecentFileList, pCmdUI);
}

void CAsmIDEApp::OnUpdateRecentProjects(CCmdUI* pCmdUI)
{
    UpdateRecentSubmenu(m_pRecentProjectList, pCmdUI);
}

BOOL CAsmIDEApp::OnOpenRecentProject(UINT nID)
{
    const int nIndex = (int)(nID - ID_FILE_MRU_PROJECT1);
    CMainFrame* pFrame = dynamic_cast<CMainFrame*>(m_pMainWnd);
    if (pFrame && m_pRecentProjectList && nIndex >= 0 && nIndex < m_pRecentProjectList->GetSize()) {
        const CString path = (*m_pRecentProjectList)[nIndex];
        if (!path.IsEmpty() && !pFrame->OpenProject(path))
            m_pRecentProjectList->Remove(nIndex);
    }
    return TRUE;
}

BOOL CAsmIDEApp::OnOpenRecentSource(UINT nID)
{
    // A name the program cannot use (kept by an older version) is refused with why, and leaves
    // the list as a file that cannot be opened does.
    const int nIndex = (int)(nID - ID_FILE_MRU_FILE1);
    if (m_pRecentFileList && nIndex >= 0 && nIndex < m_pRecentFileList->GetSize() &&
        !vt::CheckChosenPath(m_pMainWnd ? m_pMainWnd->GetSafeHwnd() : nullptr, (*m_pRecentFileList)[nIndex])) {
        if (auto* pFrame = dynamic_cast<CMainFrame*>(m_pMainWnd))
            pFrame->ForgetDocumentPlace((*m_pRecentFileList)[nIndex]);
        m_pRecentFileList->Remove(nIndex);
        return TRUE;
    }
    // Opened as File > Open opens a file: one that is gone or cannot be read is said, with why.
    CMainFrame* pFrame = dynamic_cast<CMainFrame*>(m_pMainWnd);
    if (!pFrame || !m_pRecentFileList || nIndex < 0 || nIndex >= m_pRecentFileList->GetSize())
        return OnOpenRecentFile(nID);
    const CString strPath = (*m_pRecentFileList)[nIndex];
    if (!strPath.IsEmpty() && !pFrame->GetProjectWnd()->OpenSourceFile(strPath, -1, FALSE, &CWnd::wndTop, TRUE))
        m_pRecentFileList->Remove(nIndex);
    return TRUE;
}

void CAsmIDEApp::OnUpdateEditCopy(CCmdUI* pCmdUI)
{
    if (CMainFrame* pFrame = dynamic_cast<CMainFrame*>(m_pMainWnd))
        pFrame->OnUpdateEditCopy(pCmdUI);
}

void CAsmIDEApp::OnUpdateEditSelectAll(CCmdUI* pCmdUI)
{
    if (CMainFrame* pFrame = dynamic_cast<CMainFrame*>(m_pMainWnd))
        pFrame->OnUpdateEditSelectAll(pCmdUI);
}

// ---------------------------------------------------------------------------
// About box

CAboutDlg::CAboutDlg() : CDialog(IDD_ABOUTBOX)
{
}

BOOL CAboutDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    const C_CUString config = C_CUString(g_szAppDir) + "Zide.cfg";
    C_CUString name;
    GetProfileValue(config, "IDESystem", "SDSName", name, 0, CU_MSG_NONE);
    UINT nMajor = 0, nMinor = 0, nBuild = 0;
    CString text;
    if (ReadVersionValue(config, "IDESystem", "SDSVersion", &nMajor, &nMinor, &nBuild))
        text.Format("%s Ver. %X.%02X.%03X", (LPCSTR)name, nMajor, nMinor, nBuild);
    else
        text.Format("%s Ver. (unknown)", (LPCSTR)name);
    SetDlgItemText(IDC_ABOUT_VERSION, text);

    if (m_wndLink.SubclassDlgItem(IDC_ABOUT_LINK, this)) {
        // The link line's own text is the maker's web address.
        CString url;
        m_wndLink.GetWindowText(url);
        if (url.Find("://") < 0)
            url = "http://" + url;
        m_wndLink.SetURL(url);
        m_wndLink.SetLinkColor(RGB(0, 0, 255));
        m_wndLink.SetHoverColor(RGB(0, 0, 255));
        m_wndLink.SetVisitedColor(RGB(64, 128, 128));
    }
    return TRUE;
}
