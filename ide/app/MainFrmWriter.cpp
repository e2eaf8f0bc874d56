// The frame's writer commands: Project/Write, Verify and Upload of the built images, and
// File/Write File... of any image file, all through the writer component.
#include "ide/app/MainFrm.h"
#include "files/Box.h"
#include "files/ProfileText.h"
#include "files/SafeFile.h"
#include "files/UserFile.h"
#include "ide/writer/IDEWriter.h"
#include "ide/app/AsmIDE.h"
#include "support/config/CUPath.h"
#include <algorithm>
#include <string>
#include <vector>

namespace {

CString Formatted(UINT nID, LPCSTR lpszArg)
{
    CString strFormat, s;
    strFormat.LoadString(nID);
    s.Format(strFormat, lpszArg);
    return s;
}

// The reason the writer gave for its failure: the text of the last failure it posted to the
// window while it worked, or its result when it posted none.
CString WriterFailureReason(const CString& strFailure, int nResult)
{
    CString strReason = strFailure;
    if (strReason.IsEmpty())
        strReason.Format(AfxLoadText(IDS_WRITER_NO_REASON), nResult);
    return strReason;
}

// The status bar says what was done, and with which file.
void WriterSucceeded(CMainFrame& frame, UINT nWhat, LPCSTR lpszFile)
{
    frame.SetMessageText(Formatted(nWhat, lpszFile));
}

struct WriterJob {
    PFN_WriterWrite pfn;
    WriterArgs args;
    int nResult;
};

DWORD WINAPI WriterThreadProc(LPVOID pParam)
{
    auto* pJob = static_cast<WriterJob*>(pParam);
    pJob->nResult = CallWriter(pJob->pfn, pJob->args);
    return 0;
}

// One box for a writer operation that did not happen: what failed, the file and why.
void WriterFailed(HWND hWnd, UINT nWhat, LPCSTR lpszFile, const CString& strReason)
{
    CString strText = AfxLoadText(nWhat) + "\n";
    if (lpszFile && *lpszFile)
        strText += CString(lpszFile) + "\n";
    strText += strReason;
    vt::ShowBox(hWnd, strText, AfxLoadText(IDS_CAPTION_ERROR), MB_OK | MB_ICONERROR);
}

} // namespace

int CMainFrame::RunWriter(FARPROC pfn, const WriterArgs& args)
{
    m_strWriterFailure.Empty();
    SetMessageText("");
    // The bar follows the component's own percent, not the build's timer.
    StartProgress(AfxLoadText(IDS_WRITER_WORKING), RGB(0, 0, 0x80), RGB(0xFF, 0xFF, 0xFF));
    m_bProgressPaused = TRUE;
    m_wndProgress.SetPos(0, TRUE);
    WriterJob job = {reinterpret_cast<PFN_WriterWrite>(reinterpret_cast<void (*)()>(pfn)), args, -1};
    HANDLE hThread = ::CreateThread(nullptr, 0, WriterThreadProc, &job, 0, nullptr);
    if (!hThread) {
        job.nResult = CallWriter(job.pfn, job.args);
    } else {
        // Like a modal box: the frame paints and shows the progress, and takes no command
        // until the component returns (its keys and clicks are dropped). A close asked for
        // meanwhile comes after it. The frame is not disabled: a box the component shows over
        // it would close onto a disabled owner, and the system would give the activation away.
        std::vector<MSG> held;
        for (;;) {
            MSG msg;
            while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
                if (msg.message == WM_QUIT || (msg.message == WM_CLOSE && msg.hwnd == m_hWnd)) {
                    held.push_back(msg);
                    continue;
                }
                const bool bInput = (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) ||
                                    (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) ||
                                    (msg.message >= WM_NCMOUSEMOVE && msg.message <= WM_NCXBUTTONDBLCLK);
                if (bInput)
                    continue;
                ::TranslateMessage(&msg);
                ::DispatchMessageA(&msg);
            }
            if (::MsgWaitForMultipleObjectsEx(1, &hThread, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE) == WAIT_OBJECT_0)
                break;
        }
        ::CloseHandle(hThread);
        for (const MSG& msg : held) {
            if (msg.message == WM_QUIT)
                ::PostQuitMessage((int)msg.wParam);
            else
                ::PostMessageA(msg.hwnd, msg.message, msg.wParam, msg.lParam);
        }
    }
    // What it posted before it returned.
    MSG msg;
    while (::PeekMessageA(&msg, m_hWnd, WRITER_WM_PROGRESS, WRITER_WM_PROGRESS, PM_REMOVE))
        OnWriterProgress(msg.wParam, msg.lParam);
    StopProgress();
    return job.nResult;
}

LRESULT CMainFrame::OnWriterProgress(WPARAM wParam, LPARAM lParam)
{
    const CString strText = wParam ? reinterpret_cast<LPCSTR>(wParam) : "";
    const int nValue = (int)lParam;
    if (nValue == WRITER_PROGRESS_FAILED) {
        m_strWriterFailure = strText;
    } else if (nValue != WRITER_PROGRESS_DONE && ::IsWindow(m_wndProgress.m_hWnd) && m_wndProgress.IsWindowVisible()) {
        if (!strText.IsEmpty())
            m_wndProgress.SetText(strText);
        m_wndProgress.SetPos((UINT)std::max(0, std::min(nValue, 100)), TRUE);
    }
    return 0;
}

CString CMainFrame::GetOutputFile()
{
    char sz[PM_PATH_SIZE] = "";
    if (!m_pProjectMgr || !m_pProjectMgr->GetOutputFile(sz))
        sz[0] = '\0';
    sz[PM_PATH_SIZE - 1] = '\0';
    return sz;
}

namespace {

// The backup Verify and Upload read is written whole, then put in place: a copy cut short, or
// read while it was being copied, differed from the image written. One that cannot be made
// leaves none: the backup of an earlier write would be taken for this one.
void BackUpImage(LPCSTR lpszImage, LPCSTR lpszBackup)
{
    std::string bytes;
    if (vt::ReadUserFile(lpszImage, bytes) != 0 || vt::SafeWriteFile(lpszBackup, bytes) != 0)
        ::DeleteFileA(lpszBackup);
}

} // namespace

void CMainFrame::ReleaseWriter()
{
    if (m_hWriterDll)
        FreeLibrary(m_hWriterDll);
    m_hWriterDll = nullptr;
    m_pfnWriterWrite = nullptr;
}

void CMainFrame::WriteImage(int nOperation)
{
    WriteImageFor(nOperation, GetOutputFile());
}

void CMainFrame::WriteImageFor(int nOperation, LPCSTR lpszOutputFile)
{
    WriterProjectCall call;
    call.names = FormWriterImageNames(lpszOutputFile);
    if (!call.names.strUser.IsEmpty()) {
        m_strTempUserImage = call.names.strUserBackup;
        m_strTempSysImage = call.names.strSysBackup;
    }
    if (nOperation != 18 && nOperation != 2)
        call.names.strUserUpload.Empty(), call.names.strSysUpload.Empty();

    const WriterProjectKeys keys = ReadWriterProjectKeys(m_strProjectPath, nOperation == 0 || nOperation == 18);
    DWORD nUser = 0, nSys = 0;
    // Sizes that do not fit 32-bit sector counts (or leave the user disk nothing) never reach the writer.
    if (!WriterImageSectors(keys, nUser, nSys) && nOperation == 0) {
        CString strText;
        strText.Format(AfxLoadText(IDS_WRITER_IMAGE_SIZE_WRONG), std::to_string(keys.nImageSize).c_str(),
                       std::to_string(keys.nSysSize).c_str(), (unsigned)WRITER_MAX_MB);
        AfxMessageBox(strText);
        return;
    }
    if (nOperation != 18) {
        if (!FileExists(call.names.strUser))
            AfxMessageBox(Formatted(IDS_WRITER_USER_NOT_FOUND, call.names.strUser));
        if (!FileExists(call.names.strSys)) {
            call.names.strSys.Empty();
            m_strTempSysImage.Empty();
            if (nOperation == 2)
                call.names.strSysUpload.Empty();
        }
    }
    call.names.strUserBackup = m_strTempUserImage;
    call.names.strSysBackup = m_strTempSysImage;

    const CString strDll = CString(g_szAppDir) + WRITER_DLL_NAME;
    if (!m_hWriterDll)
        m_hWriterDll = LoadLibraryA(strDll);
    if (!m_hWriterDll) {
        AfxMessageBox(Formatted(IDS_WRITER_LOAD_FAILED, strDll));
        return;
    }
    if (!m_pfnWriterWrite)
        m_pfnWriterWrite = GetProcAddress(m_hWriterDll, WRITER_ENTRY_NAME);
    if (!m_pfnWriterWrite) {
        // Named as other tools know the component's entry.
        AfxMessageBox(Formatted(IDS_WRITER_ENTRY_FAILED, "Z61QK83Write"));
        return;
    }
    call.hWnd = m_hWnd;
    call.dwUbpAddress = g_dwUsbUbpAddress;
    if (nOperation == 0) {
        call.nUserSectors = nUser;
        call.nSysSectors = nSys;
        if (int nResult = RunWriter(m_pfnWriterWrite, ProjectWriterArgs(WRITER_OP_WRITE, keys, call))) {
            WriterFailed(m_hWnd, IDS_WRITER_WRITE_FAIL, call.names.strUser, WriterFailureReason(m_strWriterFailure, nResult));
            return;
        }
        WriterSucceeded(*this, IDS_WRITER_WRITE_DONE, call.names.strUser);
        m_bImageWritten = TRUE;
        BackUpImage(call.names.strUser, m_strTempUserImage);
        if (!call.names.strSys.IsEmpty())
            BackUpImage(call.names.strSys, m_strTempSysImage);
        m_nUserSectors = nUser;
        m_nSysSectors = nSys;
        return;
    }
    call.nUserSectors = m_nUserSectors;
    call.nSysSectors = m_nSysSectors;
    int nOp = nOperation == 2 ? WRITER_OP_UPLOAD : nOperation == 3 ? WRITER_OP_VERIFY : WRITER_OP_SIZED_UPLOAD;
    const BOOL bVerify = nOp == WRITER_OP_VERIFY;
    if (int nResult = RunWriter(m_pfnWriterWrite, ProjectWriterArgs(nOp, keys, call))) {
        WriterFailed(m_hWnd, bVerify ? IDS_WRITER_VERIFY_FAIL : IDS_WRITER_UPLOAD_FAIL,
                     bVerify ? call.names.strUser : call.names.strUserUpload,
                     WriterFailureReason(m_strWriterFailure, nResult));
        return;
    }
    WriterSucceeded(*this, bVerify ? IDS_WRITER_VERIFY_DONE : IDS_WRITER_UPLOAD_DONE,
                    bVerify ? call.names.strUser : call.names.strUserUpload);
}

void CMainFrame::OnProjectWrite()
{
    // A build the project needs first runs before the write, which then waits for it.
    if (ConfirmBuildBeforeAction([](CMainFrame* pFrame, DWORD) { pFrame->WriteImage(0); }, 0))
        WriteImage(0);
}

void CMainFrame::OnProjectVerify()
{
    if (m_bImageWritten)
        WriteImage(3);
    else
        WriterFailed(m_hWnd, IDS_WRITER_NEED_BUILD, FormWriterImageNames(GetOutputFile()).strUser,
                     AfxLoadText(IDS_WRITER_NEED_BUILD_REASON));
}

void CMainFrame::OnProjectUpload()
{
    if (m_bImageWritten)
        WriteImage(2);
    else
        UploadWithSizes(GetOutputFile());
}

void CMainFrame::UploadWithSizes(LPCSTR lpszOutputFile)
{
    CString strIni(lpszOutputFile);
    strIni = strIni.Left(strIni.ReverseFind('\\') + 1) + "uploadsize.ini";
    C_UploadSize dlg(this);
    char sz[28] = "";
    GetPrivateProfileStringA("Sizes", "User", "32", sz, sizeof sz, strIni);
    dlg.m_strUserSize = sz;
    GetPrivateProfileStringA("Sizes", "Sys", "32", sz, sizeof sz, strIni);
    dlg.m_strSysSize = sz;
    if (dlg.DoModal() != IDOK)
        return;
    m_nUserSectors = (DWORD)strtoul(dlg.m_strUserSize, nullptr, 10) * 2;
    m_nSysSectors = (DWORD)strtoul(dlg.m_strSysSize, nullptr, 10) * 2;
    // The sizes are kept for the next time, the file written whole.
    vt::EditProfileFile(m_hWnd, strIni, [&](vt::ProfileText& sizes) {
        sizes.Set("Sizes", "User", (LPCSTR)dlg.m_strUserSize);
        sizes.Set("Sizes", "Sys", (LPCSTR)dlg.m_strSysSize);
    });
    WriteImageFor(18, lpszOutputFile);
}

void CMainFrame::OnUpdateProjectWrite(CCmdUI* pCmdUI)
{
    if (m_dwEnforceDisable & 0x400)
        pCmdUI->Enable(FALSE);
    else if (!m_bClosing && m_pProjectMgr)
        pCmdUI->Enable(!m_wndProjectWnd.IsWorkspaceEmpty() && !m_bBuilding);
}

void CMainFrame::OnUpdateProjectVerify(CCmdUI* pCmdUI)
{
    if (m_bClosing)
        return;
    I_PMProject* pProject = m_pProjectMgr ? m_pProjectMgr->GetProject() : nullptr;
    if (!pProject || pProject->GetProjectKind() == PM_KIND_OBJ)
        pCmdUI->Enable(FALSE);
    else
        pCmdUI->Enable(!m_bBuilding && !m_wndProjectWnd.IsWorkspaceEmpty());
}

void CMainFrame::OnFileWriteFile()
{
    const CString strIni = CString(g_szAppDir) + "writerTool.ini";
    struct Key { const char* name; const char* def; int size; CString CWriterMode::*text; } keys[] = {
        {"StorageSize", "80", 10, &CWriterMode::m_strStorageSize},
        {"FileName", " ", 512, &CWriterMode::m_strInputFile},
        {"Verify", "0", 10, &CWriterMode::m_strVerify},
        {"StartAddress", "0", 20, &CWriterMode::m_strStartAddress},
        {"WriteImageAddress", "30000", 20, &CWriterMode::m_strWriteImageAddress},
    };
    CWriterMode dlg(this);
    for (const Key& k : keys) {
        char sz[512] = "";
        GetPrivateProfileStringA("Data", k.name, k.def, sz, (DWORD)k.size, strIni);
        dlg.*k.text = sz;
    }
    // The dialog gets a freshly loaded component of its own and releases it when it closes.
    ReleaseWriter();
    dlg.m_hWriterDll = LoadLibraryA(CString(g_szAppDir) + WRITER_DLL_NAME);
    if (dlg.DoModal() != IDOK)
        return;
    vt::EditProfileFile(m_hWnd, strIni, [&](vt::ProfileText& data) {
        for (const Key& k : keys)
            data.Set("Data", k.name, (LPCSTR)(dlg.*k.text));
    });
}
