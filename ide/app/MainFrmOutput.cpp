// The frame's request message and the way of output records to the output
// window.
#include "ide/app/MainFrm.h"
#include "ide/debugger/IDEIceMgr.h"
#include "support/config/CUPath.h"

namespace {

// How long a build thread's records wait to be shown at most: their sender goes on at once.
const UINT kHeldRecordsMs = 40;

BOOL IsRecordRequest(WPARAM wParam)
{
    return wParam == 0 || wParam == CU_RECORD_LONG;
}

} // namespace

LRESULT CMainFrame::OnFrameRequest(WPARAM wParam, LPARAM lParam)
{
    if (wParam == 3)
        return HandleRequest(wParam, lParam);
    // A build's thread waits for each record it sends: the Build page's line, taken here one by
    // one, held it for longer than its compile, and a stream of them kept the window from its
    // paint and timers. Its lines are kept and taken a batch at a time, by a timer, which comes
    // after the paint.
    const auto* pRec = reinterpret_cast<const tagMessageRecord*>(lParam);
    if (m_bBuilding && IsRecordRequest(wParam) && pRec && pRec->kind >= CU_REC_MESSAGE && pRec->kind <= CU_REC_ERROR
        && ::InSendMessage()) {
        if (m_heldRecords.empty() && !SetTimer(TIMER_MAIN_HELD_RECORDS, kHeldRecordsMs, nullptr))
            return HandleRequest(wParam, lParam);
        m_heldRecords.push_back({pRec->kind, pRec->line, MessageRecordFile(wParam, pRec), MessageRecordText(wParam, pRec)});
        return 1;
    }
    // Whatever comes after them is taken after them.
    TakeHeldRecords();
    // A request with more queued right behind it opens a run: the requests
    // come one by one through the message loop, as posted, but the pages
    // switch and their carets move once, when the run ends. Asking the queue
    // costs a call to the window system, so it is asked here and then once
    // per pass of the end mark through the queue, not once per request.
    if (!m_bRequestRun && IsRequestQueued()) {
        m_bRequestRun = TRUE;
        m_wndMessageBar.BeginRecordBatch();
        PostRequestRunEnd();
    }
    LRESULT lResult = HandleRequest(wParam, lParam);
    if (!m_bRunEndPosted)
        EndRequestRun();
    return lResult;
}

BOOL CMainFrame::IsRequestQueued()
{
    MSG msg;
    return ::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_NOYIELD) && msg.hwnd == m_hWnd
           && msg.message == WM_MAIN_REQUEST;
}

void CMainFrame::PostRequestRunEnd()
{
    if (!m_bRunEndPosted)
        m_bRunEndPosted = ::PostMessageA(m_hWnd, WM_MAIN_REQUEST_RUN_END, 0, 0);
}

void CMainFrame::TakeHeldRecords()
{
    if (m_heldRecords.empty())
        return;
    KillTimer(TIMER_MAIN_HELD_RECORDS);
    std::vector<HeldRecord> held;
    held.swap(m_heldRecords);
    // One batch: the page's caret and its pane follow once.
    m_wndMessageBar.BeginRecordBatch();
    for (const HeldRecord& h : held) {
        tagLongMessageRecord rec;
        FillLongMessageRecord(rec, h.nKind, h.strFile.c_str(), h.nLine, h.strText.c_str());
        ForwardOutputRecord(CU_RECORD_LONG, &rec.record);
    }
    m_wndMessageBar.EndRecordBatch();
}

LRESULT CMainFrame::OnRequestRunEnd(WPARAM, LPARAM)
{
    // The mark is behind every request queued when it was posted: more
    // requests behind it send it round again, else the run is over.
    m_bRunEndPosted = FALSE;
    if (m_bRequestRun && IsRequestQueued())
        PostRequestRunEnd();
    if (!m_bRunEndPosted)
        EndRequestRun();
    return 0;
}

void CMainFrame::EndRequestRun()
{
    if (!m_bRequestRun)
        return;
    m_bRequestRun = FALSE;
    m_wndMessageBar.EndRecordBatch();
}

BOOL CMainFrame::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // Whatever else reaches the frame within a run (a command, a timer) sees
    // the pages as the run has left them so far. A frame going away ends the
    // run while its pages are still there.
    // Whatever else reaches the frame sees the Build page with a build's held records too.
    if (!m_heldRecords.empty() && message != WM_MAIN_REQUEST && message != WM_NULL && message != WM_PAINT
        && message != WM_TIMER)
        TakeHeldRecords();
    if (message == WM_DESTROY)
        EndRequestRun();
    else if (m_bRequestRun && message != WM_MAIN_REQUEST && message != WM_MAIN_REQUEST_RUN_END && message != WM_NULL)
        m_wndMessageBar.FlushRecordBatch();
    return TWKMDIFrameWnd::OnWndMsg(message, wParam, lParam, pResult);
}

LRESULT CMainFrame::HandleRequest(WPARAM wParam, LPARAM lParam)
{
    switch (wParam) {
    case 3:
        OnFindInFilesDone(lParam == 1);
        return 1;
    case ICE_NOTIFY_WRITE_ENDED:
        if (m_pIceMgr)
            m_pIceMgr->OnWriteFinished();
        return 1;
    case PM_REQUEST_PREVIEW:
    case PM_REQUEST_EDIT_RESOURCE: {
        LPCSTR lpszPath = reinterpret_cast<LPCSTR>(lParam);
        if (!lpszPath || !*lpszPath)
            return 1;
        PreviewResource(lpszPath, wParam == PM_REQUEST_PREVIEW ? 0 : 1);
        if (wParam == PM_REQUEST_EDIT_RESOURCE)
            m_wndProjectWnd.SetProjectModified(TRUE);
        return 1;
    }
    case PM_REQUEST_MODIFIED:
        m_wndProjectWnd.SetProjectModified(TRUE);
        return 1;
    case 5:
        // The tree's string changes with its selection: the frame keeps a copy.
        m_strSelectedFile = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
        return 1;
    case 10:
        return 1;
    case PM_REQUEST_APPLY_SYNTAX:
        m_wndProjectWnd.ApplySyntaxToDocuments();
        return 1;
    case PM_REQUEST_WRITE_PROJECT:
        return m_wndProjectWnd.CheckProjectWrite() ? 1 : PM_WRITE_REFUSED;
    default:
        ForwardOutputRecord(wParam, reinterpret_cast<tagMessageRecord*>(lParam));
        return 1;
    }
}

void CMainFrame::ForwardOutputRecord(WPARAM wParam, tagMessageRecord* pRec)
{
    if (!pRec)
        return;
    if (m_bBuilding && m_nPendingAction)
        ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
    if (pRec->kind >= CU_REC_MESSAGE && pRec->kind <= CU_REC_ERROR) {
        if (pRec->kind == CU_REC_ERROR) {
            m_bBuildError = TRUE;
            ShowOutputBar();
        }
        const BOOL bTaken = !m_pProjectMgr || m_pProjectMgr->AcceptOutputRecord(pRec);
        if (pRec->kind == CU_REC_ERROR || pRec->kind == CU_REC_WARNING)
            (bTaken ? m_nRecordsShown : m_nRecordsLeftOut)[pRec->kind == CU_REC_ERROR ? 0 : 1]++;
        if (!bTaken)
            return;
    }
    pRec->text[255] = '\0';
    pRec->fileName[255] = '\0';
    SendOutputRecord(pRec->kind, MessageRecordFile(wParam, pRec).c_str(), pRec->line,
                     MessageRecordText(wParam, pRec).c_str());
}

void CMainFrame::SendOutputRecord(int nKind, LPCSTR lpszFile, int nLine, LPCSTR lpszText)
{
    if (!m_wndMessageBar.m_hWnd)
        return;
    // The file as its window names it, whichever way the sender wrote it; a name without a
    // folder (nothing here says which) stays as it came.
    std::string strFile = lpszFile ? lpszFile : "";
    if (!strFile.empty() && IsAbsolutePath(strFile.c_str())) {
        auto it = m_recordPaths.find(strFile);
        if (it == m_recordPaths.end()) {
            if (m_recordPaths.size() >= 256)
                m_recordPaths.clear();
            it = m_recordPaths.emplace(strFile, GetPathOnDisk(strFile.c_str()).c_str()).first;
        }
        strFile = it->second;
    }
    tagLongMessageRecord rec;
    FillLongMessageRecord(rec, nKind, strFile.c_str(), nLine, lpszText);
    m_wndMessageBar.SendMessage(CU_WM_MESSAGE_RECORD, CU_RECORD_LONG, reinterpret_cast<LPARAM>(&rec));
}

