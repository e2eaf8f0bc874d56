// The broker holder and the connector to the opened emulator board.
#include "ide/debugger/IDEIceConnector.h"
#include <cstring>
#include <string>
#include <vector>
#include "ide/debugger/IDEIcePortDlg.h"
#include "ide/debugger/IDEImageSources.h"
#include "ide/app/MainFrm.h"
#include "support/config/CUPath.h"
#include "support/text/CUStringList.h"
#include "support/text/TextHelpers.h"

namespace {

// A download as the board is asked for it, and its answers: the board reads the object, the map
// and the sources on a thread of its own, so that the main window paints and opens its menus
// while a program of real size is read.
struct DownloadJob {
    // Download fills the inputs before the thread starts. nDownload and nListing are written by
    // the thread and read only after it ends; -1 means no answer.
    I_IceDevice* pIce = nullptr;
    HWND hWnd = nullptr;
    std::vector<char> files;
    std::string map, obj;
    BYTE flags = 0;
    BOOL bListing = FALSE;
    int nMode = 0;
    // This receives the listing path from WriteListing and starts as a copy of m_strListing.
    char listing[ICE_PATH_SIZE] = "";
    int nDownload = -1;
    int nListing = -1;
};

DWORD WINAPI RunDownload(void* p)
{
    // The job lives on Download's stack, and Download waits for the thread to end before it uses
    // the job or returns.
    auto* job = static_cast<DownloadJob*>(p);
    job->nDownload = job->pIce->Download(job->hWnd, job->files.data(), job->map.c_str(), job->flags, job->bListing,
                                         job->nMode);
    // The listing is written only when the download returned 0 and a listing was asked for;
    // otherwise nListing stays -1.
    if (job->nDownload == 0 && job->bListing)
        job->nListing = job->pIce->WriteListing(job->obj.c_str(), job->listing);
    return 0;
}

} // namespace

// Returns FALSE after posting the WM_QUIT again, so the main loop still sees it; otherwise returns
// TRUE.
BOOL IceAnswerWaitingMessages()
{
    CWinThread* pThread = AfxGetThread();
    // Paint messages stay in the queue; only input, posted and sent messages are taken.
    const UINT kNoPaint = PM_QS_INPUT | PM_QS_POSTMESSAGE | PM_QS_SENDMESSAGE;
    MSG msg;
    // Bounded: a message that posts itself again does not hold the start.
    for (int i = 0; i < 256 && ::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE | kNoPaint); i++) {
        if (msg.message == WM_QUIT) {
            ::PostQuitMessage((int)msg.wParam);
            return FALSE;
        }
        // Each message is handled inside AfxCallGuarded, and PreTranslateMessage sees it first, as
        // in the normal loop.
        AfxCallGuarded<int>(0, [&] {
            if (!pThread || !pThread->PreTranslateMessage(&msg)) {
                ::TranslateMessage(&msg);
                ::DispatchMessageA(&msg);
            }
            return 0;
        });
    }
    return TRUE;
}

// The idle work is left out: the idle update of menus and bars, run while the frame refuses
// every command, left the debugging menu out of reach after the start.
void IceWaitAnswering(HANDLE hThread)
{
    // Messages are pumped while the thread runs. MsgWaitForMultipleObjectsEx then sleeps until the
    // thread ends or input arrives. Any result other than input, WAIT_OBJECT_0 + 1, means the
    // thread ended or the wait failed, and the function returns.
    for (;;) {
        MSG msg;
        // The thread is checked before each message, so a finished download stops the pump.
        while (::WaitForSingleObject(hThread, 0) == WAIT_TIMEOUT && ::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            if (!AfxPumpMessage()) {
                // A quit waits for the thread; the pump has posted it again for the main loop.
                ::WaitForSingleObject(hThread, INFINITE);
                return;
            }
        }
        if (::MsgWaitForMultipleObjectsEx(1, &hThread, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE) != WAIT_OBJECT_0 + 1)
            return;
    }
}

std::vector<char> IceFileList(const CString& strObj, const CString& strSecond)
{
    C_CUStringList list;
    for (const CString* p : {&strObj, &strSecond})
        if (!p->IsEmpty())
            list.Add(*p);
    // StringListToMultiSz is called first with null to get the size, then again to fill the
    // buffer. Empty names are left out, so the list may hold only the object.
    std::vector<char> buffer(StringListToMultiSz(&list, nullptr));
    StringListToMultiSz(&list, buffer.data());
    return buffer;
}

CString IcePathWithoutExt(const char* pszPath)
{
    // Drive, directory and title are joined without the extension, so C:\p\prog.obj gives
    // C:\p\prog.
    C_CUPath path(pszPath);
    CString str = (const char*)path.GetDrive();
    str += (const char*)path.GetDir();
    str += (const char*)path.GetFileTitle();
    return str;
}

// ---- broker holder

C_ComBrokerPtr::~C_ComBrokerPtr()
{
    // The broker is released before its DLL is freed.
    if (m_pBroker)
        m_pBroker->Release();
    m_pBroker = nullptr;
    if (m_hModule)
        ::FreeLibrary(m_hModule);
    m_hModule = nullptr;
}

// The names are stored first, so a later EnsureInit can load with them.
void C_ComBrokerPtr::Setup(CString& strLibrary, CString& strFolder)
{
    m_strLibrary = strLibrary;
    m_strFolder = strFolder;
    if (!m_pBroker)
        Load(m_strLibrary);
    EnsureInit();
}

BOOL C_ComBrokerPtr::Load(const CString& strLibrary)
{
    // The library is loaded only once. LOAD_WITH_ALTERED_SEARCH_PATH searches the library's own
    // folder for its dependencies.
    if (!m_hModule)
        m_hModule = ::LoadLibraryExA(strLibrary, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!m_hModule)
        return FALSE;
    // A previous broker is released before a new one is asked for.
    if (m_pBroker) {
        m_pBroker->Release();
        m_pBroker = nullptr;
    }
    auto pfnCreate = reinterpret_cast<PFN_ICE_CREATE_SERVICE>(
        reinterpret_cast<void (*)()>(::GetProcAddress(m_hModule, ICE_CREATE_ENTRY_NAME)));
    if (!pfnCreate)
        return FALSE;
    I_ComBroker* pBroker = nullptr;
    // A factory result of 0, or a null broker, counts as failure.
    if (pfnCreate(1, &pBroker) == 0 || !pBroker)
        return FALSE;
    m_pBroker = pBroker;
    return TRUE;
}

void C_ComBrokerPtr::EnsureInit()
{
    if (m_bInitialised)
        return;
    if (!m_pBroker)
        Load(m_strLibrary);
    if (m_pBroker)
        m_pBroker->Init(m_strFolder);
    // A failed load is not tried again.
    m_bInitialised = TRUE;
}

I_ComBroker* C_ComBrokerPtr::Get()
{
    // The first Get initialises, even when Setup was never called.
    if (!m_bInitialised)
        EnsureInit();
    return m_pBroker;
}

// ---- connector

void C_IDEIceConnector::SetIce(I_IceDevice* pIce)
{
    // Changing the device drops the old breakpoint list and asks the new device for its own.
    m_pIce = pIce;
    m_pBreakpoints = nullptr;
    if (m_pIce)
        m_pIce->GetBreakpointList(&m_pBreakpoints);
}

void C_IDEIceConnector::RefreshStatus()
{
    // A missing device or a failed GetStatus sets the status to 0, so every status bit reads as
    // off.
    if (!m_pIce || m_pIce->GetStatus(&m_dwStatus) != 0)
        m_dwStatus = 0;
}

I_IceDebugTarget* C_IDEIceConnector::GetDebugTarget()
{
    if (!m_pIce || m_pIce->GetDebugTarget(&m_pTarget) != 0)
        return nullptr;
    return m_pTarget;
}

I_IceBreakpointList* C_IDEIceConnector::GetBreakpointList()
{
    if (!m_pIce || m_pIce->GetBreakpointList(&m_pBreakpoints) != 0)
        return nullptr;
    return m_pBreakpoints;
}

void C_IDEIceConnector::SetListingFile(const char* pszPath)
{
    m_strListing = pszPath;
    m_bListingReady = TRUE;
}

BOOL C_IDEIceConnector::EnsurePort(const char* pszPart)
{
    // The asked-for port is copied first, because ValidatePort may replace m_strPort with the
    // part's first family.
    const CString strAsked = m_strPort;
    if (ValidatePort(m_strPort, pszPart)) {
        // A note is kept when a port was asked for and a different one was used.
        if (!strAsked.IsEmpty() && strAsked != m_strPort)
            m_strPortNote.Format("the port %s is not one the part %s uses (%s): %s is used instead",
                                 (LPCSTR)strAsked, pszPart, (LPCSTR)IceReadPortFamilies(pszPart, TRUE),
                                 (LPCSTR)m_strPort);
        return TRUE;
    }
    // With m_bNoUser set, no dialog is shown and the failure text says why.
    if (m_bNoUser) {
        m_strFailure.Format("no port is listed for the part %s in ZIDE.cfg [Initial Comm Port]", pszPart);
        return FALSE;
    }
    // Otherwise the port dialog decides; cancelling it fails the call.
    return SelectPort(nullptr, pszPart);
}

BOOL C_IDEIceConnector::OpenBoard(CString& strPart, BOOL* pbChanged, int nMode)
{
    if (!m_pIce)
        return FALSE;
    // The before-writing buffer holds the part, its NUL and the six bytes of the mark.
    if (nMode == 1 && strPart.GetLength() > MAX_WRITE_PART)
        return FALSE;
    if (!EnsurePort(strPart))
        return FALSE;
    // The changed flag is worked out before m_strOpenPart is cleared. The open part is set again
    // only after a successful open.
    BOOL bChanged = strPart != m_strOpenPart;
    m_strOpenPart.Empty();

    char text[ICE_OPEN_TEXT_SIZE] = {};
    DWORD dwWord = 0;
    int nResult;
    if (nMode == 1) {
        char part[ICE_OPEN_TEXT_SIZE];
        // The write-mode buffer is filled with 0xFF and ends in a NUL. It then holds the part, its
        // NUL and the six mark bytes: for part "Z8F1", bytes 0–4 are the part and bytes 5–10 are
        // the mark.
        memset(part, 0xFF, ICE_OPEN_TEXT_SIZE - 1);
        part[ICE_OPEN_TEXT_SIZE - 1] = 0;
        int n = strPart.GetLength();
        memcpy(part, (LPCSTR)strPart, n + 1);
        memcpy(part + n + 1, "WTR\0\0\0", 6);
        nResult = m_pIce->OpenBoard(m_strPort, part, text, &dwWord);
    } else {
        nResult = m_pIce->OpenBoard(m_strPort, strPart, text, &dwWord);
    }
    // The next opening asks for a port again.
    if (nResult != 0 || m_pIce->GetDebugTarget(&m_pTarget) != 0) {
        // m_strFailure holds the reason for the caller.
        m_strFailure.Format("the board could not be opened on %s for the part %s", (LPCSTR)m_strPort,
                            (LPCSTR)strPart);
        m_strPort.Empty();
        return FALSE;
    }
    m_strOpenPart = strPart;
    // pbChanged is written only on success.
    if (pbChanged)
        *pbChanged = bChanged;
    return TRUE;
}

BOOL C_IDEIceConnector::Download(HWND hWnd, CString& strObj, CString& strSecond, WORD wFlags,
                                 DWORD dwIncremental, BOOL bListing, int nMode)
{
    if (!m_pIce)
        return FALSE;
    // A different object file forgets the earlier download, its flags and any listing.
    if (strObj != m_strObj) {
        m_bDownloaded = FALSE;
        m_bListingReady = FALSE;
        m_dwDownloaded = 0;
    }
    // A first download that is not incremental sets every flag bit, 0xFFFF.
    if (!m_bDownloaded && dwIncremental == 0)
        wFlags = 0xFFFF;
    // Flags without a listing make the old listing stale. With no flags and a ready listing, the
    // listing is not written again.
    if (!bListing && wFlags != 0)
        m_bListingReady = FALSE;
    else if (m_bListingReady && wFlags == 0)
        bListing = FALSE;

    // The map, listing and dsr names share the object's path without its extension, so prog.obj
    // gives prog.map, prog.dis and prog.dsr.
    CString strBase = IcePathWithoutExt(strObj);
    CString strMap = strBase + ".map";
    m_strListing = strBase + ".dis";
    m_strDsr = strBase + ".dsr";
    std::vector<char> files = IceFileList(strObj, strSecond);

    // The debugger shows the project's own files: a map that names another folder's sources
    // is given with this project's names for them, or the download is refused.
    C_IDEImageSources sources;
    if (!m_strSourceFolder.IsEmpty()) {
        if (!sources.Resolve(strMap, m_strSourceFolder, m_fnHolds)) {
            m_strMissing = sources.GetMissingSource();
            m_strFailure.Format("the source %s is missing", (LPCSTR)m_strMissing);
            return FALSE;
        }
        strMap = sources.MapForEmulator(strMap);
        if (strMap.IsEmpty())
            return FALSE;
    }

    // The object and listing state are cleared before the download, so a failure leaves nothing
    // marked as loaded.
    m_strObj.Empty();
    m_bListingReady = FALSE;
    DownloadJob job;
    job.pIce = m_pIce;
    job.hWnd = hWnd;
    job.files = files;
    job.map = (LPCSTR)strMap;
    job.obj = (LPCSTR)strObj;
    // Only the low byte of the flags reaches the board.
    job.flags = (BYTE)(wFlags & 0xFF);
    job.bListing = bListing;
    job.nMode = nMode;
    lstrcpynA(job.listing, m_strListing, ICE_PATH_SIZE);
    // The commands wait meanwhile (the frame asks IsLoading): nothing changes what is read.
    m_bLoading = TRUE;
    // When the thread cannot be made, the job runs on this thread and gives the same result
    // without answering messages.
    HANDLE hThread = ::CreateThread(nullptr, 0, &RunDownload, &job, 0, nullptr);
    if (hThread) {
        IceWaitAnswering(hThread);
        ::CloseHandle(hThread);
    } else {
        RunDownload(&job);
    }
    m_bLoading = FALSE;
    if (job.nDownload != 0) {
        m_strFailure.Format("the board refused the download on %s", (LPCSTR)m_strPort);
        m_strOpenPart.Empty();
        return FALSE;
    }
    // After a successful download, the status bits are read again.
    RefreshStatus();
    if (bListing) {
        if (job.nListing != 0) {
            m_strOpenPart.Empty();
            return FALSE;
        }
        // The path is terminated in case WriteListing filled the whole buffer.
        job.listing[ICE_PATH_SIZE - 1] = 0;
        SetListingFile(job.listing);
    }
    m_bDownloaded = TRUE;
    // Downloaded flags accumulate across downloads of the same object.
    m_dwDownloaded |= wFlags;
    m_strObj = strObj;
    // The renamed and shown sources are stored only on success; with no source folder they come
    // from an unresolved sources object.
    m_renamed = sources.GetRenamed();
    m_shown = sources.GetShown();
    return TRUE;
}

BOOL C_IDEIceConnector::Stop()
{
    // Stop is sent only when the last status has the stop bit. A missing device or bit gives FALSE
    // without a call.
    return m_pIce && (m_dwStatus & ICE_STATUS_STOP) && m_pIce->Stop() == 0;
}

BOOL C_IDEIceConnector::Restart()
{
    if (!m_pIce || !(m_dwStatus & ICE_STATUS_RESTART))
        return FALSE;
    // A failed restart forgets the download, so IsDownloadNeeded then reports TRUE.
    if (m_pIce->Restart() == 0)
        return TRUE;
    ForgetDownload();
    return FALSE;
}

BOOL C_IDEIceConnector::StopWriting()
{
    if (!m_pIce)
        return FALSE;
    if (m_pIce->StopWriting() == 0)
        return TRUE;
    ForgetDownload();
    return FALSE;
}

BOOL C_IDEIceConnector::ForgetDownload()
{
    m_strObj.Empty();
    m_bDownloaded = FALSE;
    return TRUE;
}

BOOL C_IDEIceConnector::RunTo(const char* pszFile, int nLine)
{
    if (!m_pIce)
        return FALSE;
    // With no file given, the listing file is used, so nLine is a listing line.
    CString strFile = pszFile ? CString(pszFile) : m_strListing;
    DWORD a = 0, b = 0;
    if (IceFailed(m_pIce->SourceToAddress(strFile, nLine, &a, &b)))
        return FALSE;
    return !IceFailed(m_pIce->RunTo(a, b));
}

BOOL C_IDEIceConnector::Diagnose(CString& strPart)
{
    if (!m_pIce)
        return FALSE;
    if (!EnsurePort(strPart))
        return FALSE;
    DWORD dwWord = 0;
    // Diagnose's result is not checked, and the download state is reset either way.
    m_pIce->Diagnose(strPart, m_strPort, &dwWord);
    m_bDownloaded = FALSE;
    m_dwDownloaded = 0;
    return TRUE;
}

BOOL C_IDEIceConnector::IsDownloadNeeded(CString& strPart, CString& strObj) const
{
    // A download is needed unless the same part is open and the same object was downloaded.
    return !(m_bDownloaded && strPart == m_strOpenPart && strObj == m_strObj);
}

// ---- port choice

BOOL C_IDEIceConnector::SelectPort(const char* pszPort, const char* pszPart)
{
    CString strChoice;
    // A given port is taken as it is, with no dialog.
    if (pszPort) {
        strChoice = pszPort;
    } else {
        CString strPart;
        if (pszPart) {
            strPart = pszPart;
        } else if (auto* pFrame = dynamic_cast<CMainFrame*>(AfxGetMainWnd())) {
            I_ProjectMgr* pMgr = pFrame->GetProjectMgr();
            I_PMProject* pProject = pMgr ? pMgr->GetProject() : nullptr;
            if (pProject && pProject->GetPartNumber())
                strPart = pProject->GetPartNumber();
        }
        strChoice = m_strPort;
        if (!strPart.IsEmpty()) {
            // The families are looked up by the part's first four characters.
            CString strFamilies = IceReadPortFamilies(strPart.Left(4), FALSE);
            // With no port yet, the port becomes the first three family letters in upper case,
            // with "1" added unless it is USB; families "com,lpt" give "COM1".
            if (m_strPort.IsEmpty()) {
                m_strPort = strFamilies.Left(3);
                m_strPort.MakeUpper();
                if (m_strPort != "USB")
                    m_strPort += "1";
                strChoice = m_strPort;
            } else {
                strChoice = IceFirstFamilyPort(strFamilies);
            }
        }
        // The dialog starts on m_strPort when the choice names USB, LPT or COM, and otherwise on
        // the choice itself.
        CString strStart = (strChoice.Find("USB") >= 0 || strChoice.Find("LPT") >= 0 || strChoice.Find("COM") >= 0)
                               ? m_strPort
                               : strChoice;
        C_IDEIcePortDlg dlg(strStart, AfxGetMainWnd());
        CString strAllowed = IceReadPortFamilies(strPart, TRUE);
        strAllowed.MakeUpper();
        dlg.SetAllowedPorts(strAllowed);
        CString strDefault = strAllowed.Left(3);
        dlg.ChooseDefaultPort(strDefault);
        dlg.SetDefaultPort(strDefault);
        // Cancelling keeps the old port and returns FALSE.
        if (dlg.DoModal() != IDOK)
            return FALSE;
        dlg.GetPort(strChoice);
    }
    m_strPort = strChoice;
    return TRUE;
}

BOOL C_IDEIceConnector::ValidatePort(CString& strPort, const char* pszPart)
{
    // An empty port, or a part with no families, fails.
    if (strPort.IsEmpty())
        return FALSE;
    CString strFamilies = IceReadPortFamilies(pszPart, TRUE);
    if (strFamilies.IsEmpty())
        return FALSE;
    strFamilies.MakeUpper();
    CString strFamily = strPort.Left(3);
    strFamily.MakeUpper();
    // The port's first three letters must appear in the family list, so "com2" matches "COM,USB".
    if (strFamilies.Find(strFamily) >= 0)
        return TRUE;
    // Otherwise the port is replaced by the first family's default, and the call still returns
    // TRUE.
    strPort = strFamilies.Left(3);
    if (strPort != "USB")
        strPort += "1";
    CString strNone;
    // A dialog object is made only to call ChooseDefaultPort with the new port; it is never shown.
    C_IDEIcePortDlg dlg(strNone, nullptr);
    dlg.ChooseDefaultPort(strPort);
    return TRUE;
}
