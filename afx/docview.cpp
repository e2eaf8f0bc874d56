// Documents, views, document templates and the minimal splitter.
#include "afx/docview.h"
#include "afx/app.h"
#include "afx/frame.h"
#include "afx/print.h"
#include "afx/afxres.h"
#include "afx/archive.h"
#include "afx/cmdline.h"
#include "files/FileIdentity.h"
#include "files/UserFile.h"
#include <algorithm>
#include <vector>

namespace {

// Loads string nID from the resource handle and falls back to lpszFallback when the load fails or
// gives an empty string; every caller here passes a non-empty literal, so its message boxes and
// titles always get some text.
CString LoadFrameworkString(UINT nID, LPCSTR lpszFallback)
{
    CString s;
    if (!s.LoadString(AfxGetResourceHandle(), nID) || s.IsEmpty())
        s = lpszFallback;
    return s;
}

} // namespace


// ---------------------------------------------------------------------------
// CDocument

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
    ON_COMMAND(ID_FILE_SAVE, OnFileSave)
    ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveAs)
END_MESSAGE_MAP()

CDocument::CDocument()
{
}

// Each view's back pointer is cleared before the list is emptied, so a view destroyed later finds
// m_pDocument null in ~CView and does not call RemoveView on this freed document; leaving the
// template clears the template's record of it too.
CDocument::~CDocument()
{
    // Views that outlive the document must not point at it.
    POSITION pos = m_viewList.GetHeadPosition();
    while (pos)
        static_cast<CView*>(m_viewList.GetNext(pos))->m_pDocument = nullptr;
    m_viewList.RemoveAll();
    if (m_pDocTemplate)
        m_pDocTemplate->RemoveDocument(this);
}

// A null title is stored as empty; a frame that holds two views of the document is asked to update
// its title twice.
void CDocument::SetTitle(LPCSTR lpszTitle)
{
    m_strTitle = lpszTitle ? lpszTitle : "";
    // The frames show the title: let them update it.
    POSITION pos = GetFirstViewPosition();
    while (pos) {
        CView* pView = GetNextView(pos);
        if (CFrameWnd* pFrame = pView->GetParentFrame())
            pFrame->OnUpdateFrameTitle(TRUE);
    }
}

// GetFullPathNameA returns the length on success or the size needed when the buffer is too small,
// so only 0 < n < size means a complete full path; otherwise the name is kept as given.
void CDocument::SetPathName(LPCSTR lpszPathName, BOOL bAddToMRU)
{
    char full[MAX_PATH * 2];
    LPSTR pName = nullptr;
    DWORD n = ::GetFullPathNameA(lpszPathName ? lpszPathName : "", sizeof full, full, &pName);
    if (n > 0 && n < sizeof full)
        m_strPathName = full;
    else
        m_strPathName = lpszPathName ? lpszPathName : "";
    // The title is the file name.
    CString title = m_strPathName;
    int slash = -1;
    // The title is what follows the last '\\', '/' or ':', e.g. "C:\src\a.asm" gives slash 6 and
    // title "a.asm", "C:a.asm" gives "a.asm", and a name with no separator keeps slash -1 and the
    // whole name.
    for (int i = title.GetLength() - 1; i >= 0; --i)
        if (title[i] == '\\' || title[i] == '/' || title[i] == ':') { slash = i; break; }
    SetTitle(title.Mid(slash + 1));
    if (bAddToMRU)
        if (CWinApp* pApp = AfxGetApp())
            pApp->AddToRecentFileList(m_strPathName);
}

CView* CDocument::GetNextView(POSITION& rPosition) const
{
    return static_cast<CView*>(m_viewList.GetNext(rPosition));
}

// Null and already-attached views are ignored, so a view is never listed twice; the back pointer
// is set before OnChangedViewList renumbers the frames.
void CDocument::AddView(CView* pView)
{
    if (!pView || m_viewList.Find(pView))
        return;
    m_viewList.AddTail(pView);
    pView->m_pDocument = this;
    OnChangedViewList();
}

// When this removes the last view of an auto-deleting document, OnChangedViewList closes and
// deletes the document, so the caller must not touch it afterwards.
void CDocument::RemoveView(CView* pView)
{
    POSITION pos = pView ? m_viewList.Find(pView) : nullptr;
    if (!pos)
        return;   // not ours (a preview view may have left already)
    m_viewList.RemoveAt(pos);
    pView->m_pDocument = nullptr;
    OnChangedViewList();
}

// A null pSender updates every view; a non-null sender is skipped.
void CDocument::UpdateAllViews(CView* pSender, LPARAM lHint, CObject* pHint)
{
    POSITION pos = GetFirstViewPosition();
    while (pos) {
        CView* pView = GetNextView(pos);
        if (pView != pSender)
            pView->OnUpdate(pSender, lHint, pHint);
    }
}

// Closing on an empty list is what makes a document go with its last view; OnCloseDocument clears
// m_bAutoDelete while it runs, so views it removes do not re-enter here and close it twice.
void CDocument::OnChangedViewList()
{
    if (m_viewList.IsEmpty() && m_bAutoDelete) {
        OnCloseDocument();
        return;
    }
    // Frames number their windows when a document has several.
    UpdateFrameCounts();
}

// Frames are kept once each, in the order of the view list.
void CDocument::UpdateFrameCounts()
{
    // Frames hidden (still being made) do not count; a frame with several
    // views of the document counts once.
    std::vector<CFrameWnd*> frames;
    POSITION pos = GetFirstViewPosition();
    while (pos) {
        CView* pView = GetNextView(pos);
        if (!pView->GetSafeHwnd() || !pView->IsWindowVisible())
            continue;
        CFrameWnd* pFrame = pView->GetParentFrame();
        if (pFrame && std::find(frames.begin(), frames.end(), pFrame) == frames.end())
            frames.push_back(pFrame);
    }
    // One frame gets 0 (no number); otherwise frames get 1, 2, ... in list order, e.g. views in
    // frames A, A, B give A = 1 and B = 2. All numbers are set before any title is redrawn.
    int n = 0;
    for (CFrameWnd* pFrame : frames)
        pFrame->m_nWindow = frames.size() == 1 ? 0 : ++n;
    for (CFrameWnd* pFrame : frames)
        pFrame->OnUpdateFrameTitle(TRUE);
}

void CDocument::DeleteContents()
{
}

// Empties the contents, forgets the file and clears the modified flag; the title is left as it is,
// since OpenDocumentFile sets the default title before calling this.
BOOL CDocument::OnNewDocument()
{
    DeleteContents();
    m_strPathName.Empty();
    SetModifiedFlag(FALSE);
    return TRUE;
}

// The CFile is heap-allocated and owned by the caller, who hands it back through ReleaseFile; on
// failure it is deleted here and pError holds the cause.
CFile* CDocument::GetFile(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError)
{
    auto* pFile = new CFile;
    if (!pFile->Open(lpszFileName, nOpenFlags, pError)) {
        delete pFile;
        return nullptr;
    }
    return pFile;
}

// Abort is used on the failure path and Close otherwise; either way the object is deleted, and
// null is ignored.
void CDocument::ReleaseFile(CFile* pFile, BOOL bAbort)
{
    if (!pFile)
        return;
    if (bAbort)
        pFile->Abort();
    else
        pFile->Close();
    delete pFile;
}

// On save the file is created or truncated with exclusive sharing; on load it is opened with read
// sharing through vt::OpenUserFile, and any failure ends up in one report through
// ReportSaveLoadException.
BOOL CDocument::SerializeFile(LPCSTR lpszPathName, BOOL bSaving)
{
    const UINT nIDP = bSaving ? AFX_IDP_FAILED_TO_SAVE_DOC : AFX_IDP_FAILED_TO_OPEN_DOC;
    CFileException fe;
    CFile* pFile = nullptr;
    if (bSaving) {
        pFile = GetFile(lpszPathName, CFile::modeCreate | CFile::modeReadWrite | CFile::shareExclusive, &fe);
    } else {
        // A document is read through the one reader of a user's file: a name that leads to a
        // device or a pipe is refused with why, where the read could wait for good.
        HANDLE hFile = INVALID_HANDLE_VALUE;
        const DWORD dwError = vt::OpenUserFile(lpszPathName, FILE_SHARE_READ, &hFile);
        const std::string reason = vt::NotAFileReason(dwError);
        // A non-empty reason refuses the name with its own message and returns before the contents
        // are touched or the generic report is shown.
        if (!reason.empty()) {
            AfxMessageBox(CString(lpszPathName) + "\n" + reason.c_str(), MB_ICONEXCLAMATION);
            return FALSE;
        }
        // An open error is copied into fe so that the shared report below can describe it.
        if (dwError) {
            fe.m_lOsError = (LONG)dwError;
            fe.m_cause = CFileException::OsErrorToException((LONG)dwError);
            fe.m_strFileName = lpszPathName;
        } else {
            pFile = new CFile(hFile);
        }
    }
    if (!pFile) {
        ReportSaveLoadException(lpszPathName, &fe, bSaving, nIDP);
        return FALSE;
    }
    // Old contents go only once the file is open, so a file that cannot be opened leaves the
    // document as it was.
    if (!bSaving) {
        DeleteContents();
        SetModifiedFlag(TRUE);   // dirty while loading
    }
    try {
        // The archive is closed explicitly before the file is released, so it finishes with the
        // file while the file is still open.
        CArchive ar(pFile, (bSaving ? CArchive::store : CArchive::load) | CArchive::bNoFlushOnDelete);
        CWaitCursor wait;
        Serialize(ar);
        ar.Close();
        ReleaseFile(pFile, FALSE);
    } catch (CException* e) {
        ReleaseFile(pFile, TRUE);
        if (!bSaving)
            DeleteContents();
        ReportSaveLoadException(lpszPathName, e, bSaving, nIDP);
        e->Delete();
        return FALSE;
    }
    // Reached only on success, so a loaded or saved document starts clean.
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnOpenDocument(LPCSTR lpszPathName)
{
    return SerializeFile(lpszPathName, FALSE);
}

BOOL CDocument::OnSaveDocument(LPCSTR lpszPathName)
{
    return SerializeFile(lpszPathName, TRUE);
}

// The exception's own text wins when it has any; otherwise the resource message, with the path on
// the line above it when there is a path.
void CDocument::ReportSaveLoadException(LPCSTR lpszPathName, CException* e, BOOL bSaving, UINT nIDPDefault)
{
    char msg[512] = "";
    if (e && e->GetErrorMessage(msg, sizeof msg) && msg[0]) {
        AfxMessageBox(msg, MB_ICONEXCLAMATION);
        return;
    }
    CString text = LoadFrameworkString(nIDPDefault, bSaving ? "Failed to save document." : "Failed to open document.");
    if (lpszPathName && *lpszPathName)
        text = CString(lpszPathName) + "\n" + text;
    AfxMessageBox(text, MB_ICONEXCLAMATION);
}

// Each pass takes the head view, so the loop ends only when every view has left the list;
// destroying a frame or view normally deletes the view, whose destructor calls RemoveView.
void CDocument::OnCloseDocument()
{
    // The frames go first; the document must not delete itself meanwhile.
    BOOL bAutoDelete = m_bAutoDelete;
    m_bAutoDelete = FALSE;
    while (!m_viewList.IsEmpty()) {
        CView* pView = static_cast<CView*>(m_viewList.GetHead());
        CFrameWnd* pFrame = pView->GetParentFrame();
        if (pFrame) {
            PreCloseFrame(pFrame);
            pFrame->DestroyWindow();
        } else {
            pView->DestroyWindow();
        }
        // A view that did not leave (no window, not self-deleting) is let go here.
        if (!m_viewList.IsEmpty() && m_viewList.GetHead() == pView)
            RemoveView(pView);
    }
    // After DeleteContents an auto-deleting document deletes itself, so no caller may use it after
    // this returns.
    m_bAutoDelete = bAutoDelete;
    DeleteContents();
    if (m_bAutoDelete)
        delete this;
}

void CDocument::PreCloseFrame(CFrameWnd* /*pFrame*/)
{
}

// Only the last frame asks about saving; views with no parent frame do not count as another frame.
BOOL CDocument::CanCloseFrame(CFrameWnd* pFrameArg)
{
    // Another frame still shows the document: no question.
    POSITION pos = GetFirstViewPosition();
    while (pos) {
        CView* pView = GetNextView(pos);
        CFrameWnd* pFrame = pView->GetParentFrame();
        if (pFrame && pFrame != pFrameArg)
            return TRUE;
    }
    return SaveModified();
}

// The name falls back from the path to GetUntitledName() to the resource "Untitled"; the first
// "%1" is replaced, e.g. "Save changes to %1?" with "a.asm" gives "Save changes to a.asm?".
BOOL CDocument::SaveModified()
{
    if (!IsModified())
        return TRUE;
    CString name = m_strPathName;
    if (name.IsEmpty())
        name = GetUntitledName();
    if (name.IsEmpty())
        name = LoadFrameworkString(AFX_IDS_UNTITLED, "Untitled");
    CString prompt = LoadFrameworkString(AFX_IDP_ASK_TO_SAVE, "Save changes to %1?");
    int at = prompt.Find("%1");
    if (at >= 0)
        prompt = prompt.Left(at) + name + prompt.Mid(at + 2);
    // No and any other answer go on without saving; Yes returns the save's own result, so a failed
    // or cancelled save stops the close.
    switch (AfxMessageBox(prompt, MB_YESNOCANCEL | MB_ICONQUESTION, AFX_IDP_ASK_TO_SAVE)) {
    case IDCANCEL:
        return FALSE;
    case IDYES:
        return DoFileSave();
    default:
        return TRUE;
    }
}

// A path whose file no longer exists (INVALID_FILE_ATTRIBUTES) is saved in place, which recreates
// it; only an empty path or a read-only file prompts.
BOOL CDocument::DoFileSave()
{
    // An untitled or read-only file goes through Save As.
    DWORD attr = m_strPathName.IsEmpty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesA(m_strPathName);
    if (m_strPathName.IsEmpty() || (attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_READONLY)))
        return DoSave(NULL);
    return DoSave(m_strPathName);
}

// An empty name asks the user; the proposal is the path, or for an untitled document the untitled
// name plus the first filter extension without '*', e.g. filterExt "*.asm;*.inc" and "Source1"
// give "Source1.asm", put in GetUntitledFolder() when that is not empty.
BOOL CDocument::DoSave(LPCSTR lpszPathName, BOOL bReplace)
{
    CString newName = lpszPathName ? lpszPathName : "";
    if (newName.IsEmpty()) {
        newName = m_strPathName;
        if (newName.IsEmpty()) {
            newName = GetUntitledName();
            CString ext;
            if (m_pDocTemplate && m_pDocTemplate->GetDocString(ext, CDocTemplate::filterExt) && !ext.IsEmpty()) {
                int semi = ext.Find(';');
                if (semi >= 0)
                    ext = ext.Left(semi);
                if (ext[0] == '*')
                    ext = ext.Mid(1);
                newName += ext;
            }
            CString folder = GetUntitledFolder();
            if (!folder.IsEmpty() && !newName.IsEmpty()) {
                if (folder[folder.GetLength() - 1] != '\\' && folder[folder.GetLength() - 1] != '/')
                    folder += '\\';
                newName = folder + newName;
            }
        }
        // bReplace chooses the dialog title: AFX_IDS_SAVEFILE for Save As, AFX_IDS_SAVEFILECOPY
        // for a copy; a missing application or a cancelled dialog returns FALSE without saving.
        CWinApp* pApp = AfxGetApp();
        if (!pApp || !pApp->DoPromptFileName(newName, bReplace ? AFX_IDS_SAVEFILE : AFX_IDS_SAVEFILECOPY,
                                             OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT,
                                             FALSE, m_pDocTemplate))
            return FALSE;
    }
    CWaitCursor wait;
    if (!OnSaveDocument(newName))
        return FALSE;
    // A copy (bReplace FALSE) leaves the path and title unchanged; SetPathName also adds the new
    // name to the recent-file list.
    if (bReplace)
        SetPathName(newName);
    return TRUE;
}

void CDocument::OnFileSave()
{
    DoFileSave();
}

void CDocument::OnFileSaveAs()
{
    DoSave(NULL);
}

// Commands the document does not handle go on to its template, when it has one.
BOOL CDocument::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return m_pDocTemplate && m_pDocTemplate->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// ---------------------------------------------------------------------------
// CView

IMPLEMENT_DYNAMIC(CView, CWnd)

BEGIN_MESSAGE_MAP(CView, CWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_PAINT()
    ON_WM_MOUSEACTIVATE()
    ON_MESSAGE(WM_INITIALUPDATE, OnInitialUpdateMsg)
    ON_COMMAND(ID_FILE_PRINT, OnFilePrint)
    ON_COMMAND(ID_FILE_PRINT_DIRECT, OnFilePrint)
    ON_COMMAND(ID_FILE_PRINT_PREVIEW, OnFilePrintPreview)
END_MESSAGE_MAP()

CView::CView()
{
}

// The view leaves its document here, which can close and delete the document when this was its
// last view.
CView::~CView()
{
    if (m_pDocument)
        m_pDocument->RemoveView(this);
}

// A class is registered only when the caller named none: double-clicks, redraw on resize, the
// arrow cursor and the window colour as background.
BOOL CView::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!cs.lpszClass)
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, AfxArrowCursor(),
                                           (HBRUSH)(COLOR_WINDOW + 1));
    return CWnd::PreCreateWindow(cs);
}

// Because the view deletes itself here, ~CView then detaches it from its document.
void CView::PostNcDestroy()
{
    // Views are made on the heap by their frames and go with their window.
    delete this;
}

// The frame passes a CCreateContext as the create parameter; a view created without one has no
// document until AddView is called.
int CView::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CWnd::OnCreate(lpcs) == -1)
        return -1;
    auto* pContext = static_cast<CCreateContext*>(lpcs->lpCreateParams);
    if (pContext && pContext->m_pCurrentDoc)
        pContext->m_pCurrentDoc->AddView(this);
    return 0;
}

void CView::OnDestroy()
{
    // The frame must not keep a view that is going.
    CFrameWnd* pFrame = GetParentFrame();
    if (pFrame && pFrame->GetActiveView() == this)
        pFrame->SetActiveView(nullptr, FALSE);
    CWnd::OnDestroy();
}

// Screen painting passes no print info to OnPrepareDC, then draws through the same OnDraw that
// OnPrint uses.
void CView::OnPaint()
{
    CPaintDC dc(this);
    OnPrepareDC(&dc);
    OnDraw(&dc);
}

// The base result is returned unchanged; the view becomes active only when the click does not
// refuse activation.
int CView::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message)
{
    int nResult = CWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
    if (nResult == MA_NOACTIVATE || nResult == MA_NOACTIVATEANDEAT)
        return nResult;
    // A click makes this the active view of its frame.
    CFrameWnd* pFrame = GetParentFrame();
    if (pFrame && pFrame->GetActiveView() != this)
        pFrame->SetActiveView(this);
    return nResult;
}

LRESULT CView::OnInitialUpdateMsg(WPARAM, LPARAM)
{
    OnInitialUpdate();
    return 0;
}

// Routing order: the view's own map, then the document, which in turn tries its template.
BOOL CView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return m_pDocument && m_pDocument->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CView::IsSelected(const CObject*) const { return FALSE; }
BOOL CView::OnScroll(UINT, UINT, BOOL) { return FALSE; }
BOOL CView::OnScrollBy(CSize, BOOL) { return FALSE; }
DROPEFFECT CView::OnDragEnter(COleDataObject*, DWORD, CPoint) { return DROPEFFECT_NONE; }
DROPEFFECT CView::OnDragOver(COleDataObject*, DWORD, CPoint) { return DROPEFFECT_NONE; }
void CView::OnDragLeave() {}
BOOL CView::OnDrop(COleDataObject*, DROPEFFECT, CPoint) { return FALSE; }
DROPEFFECT CView::OnDropEx(COleDataObject*, DROPEFFECT, DROPEFFECT, CPoint) { return (DROPEFFECT)-1; }

// Profile values from the "windows" section, with defaults of 11 pixels and 50 ms.
int CView::GetDragScrollInset() { return (int)::GetProfileIntA("windows", "DragScrollInset", 11); }
int CView::GetDragScrollDelay() { return (int)::GetProfileIntA("windows", "DragScrollDelay", 50); }
int CView::GetDragScrollInterval() { return (int)::GetProfileIntA("windows", "DragScrollInterval", 50); }

// The border zone is the client area minus the inset on each side, e.g. client 200x100 with inset
// 11 leaves inner 11..189 by 11..89.
DROPEFFECT CView::OnDragScroll(DWORD dwKeyState, CPoint point)
{
    CRect rc;
    GetClientRect(&rc);
    CRect inner = rc;
    int inset = GetDragScrollInset();
    inner.DeflateRect(inset, inset);
    UINT code = 0xFFFF;
    if (rc.PtInRect(point) && !inner.PtInRect(point)) {
        // The low byte holds the horizontal code and the high byte the vertical one, 0xFF meaning
        // no scroll on that axis; point (5, 50) gives MAKEWORD(SB_LINEUP, 0xFF) and corner (195,
        // 95) gives MAKEWORD(SB_LINEDOWN, SB_LINEDOWN).
        UINT h = point.x < inner.left ? SB_LINEUP : point.x >= inner.right ? SB_LINEDOWN : 0xFF;
        UINT v = point.y < inner.top ? SB_LINEUP : point.y >= inner.bottom ? SB_LINEDOWN : 0xFF;
        code = MAKEWORD(h, v);
    }
    // OnScroll with bDoScroll FALSE only asks whether the view can scroll that way; the base
    // returns FALSE, so a view that does not override it never drag-scrolls.
    if (code != 0xFFFF && OnScroll(code, 0, FALSE)) {
        DWORD now = ::GetTickCount();
        // A new direction restarts the wait with the first delay; after each scroll the wait
        // becomes the interval, and unsigned subtraction keeps the test right when the tick count
        // wraps.
        if (code != m_nDragScrollCode) {
            m_dwDragScrollTick = now;
            m_dwDragScrollDelay = (DWORD)GetDragScrollDelay();
        }
        if (now - m_dwDragScrollTick > m_dwDragScrollDelay) {
            OnScroll(code, 0, TRUE);
            m_dwDragScrollTick = now;
            m_dwDragScrollDelay = (DWORD)GetDragScrollInterval();
        }
        if (m_nDragScrollCode == 0xFFFF)
            OnDragLeave();   // the drop feedback goes while scrolling
        m_nDragScrollCode = code;
        DROPEFFECT effect = DROPEFFECT_SCROLL;
        // Ctrl+Shift links, Ctrl copies and otherwise the drag moves, always with the scroll flag
        // added.
        if ((dwKeyState & MK_CONTROL) && (dwKeyState & MK_SHIFT))
            effect |= DROPEFFECT_LINK;
        else if (dwKeyState & MK_CONTROL)
            effect |= DROPEFFECT_COPY;
        else
            effect |= DROPEFFECT_MOVE;
        return effect;
    }
    if (m_nDragScrollCode != 0xFFFF) {
        // Just left the border zone: the drag enters again.
        m_nDragScrollCode = 0xFFFF;
        OnDragEnter(m_pDragDataObject, dwKeyState, point);
    }
    return DROPEFFECT_NONE;
}

// With an unknown maximum (0xFFFF), page 1 continues and page 2 stops; with a known maximum this
// leaves printing to continue.
void CView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo)
{
    (void)pDC;
    // An unknown page count prints one page unless the view says more.
    if (pInfo)
        pInfo->m_bContinuePrinting = pInfo->GetMaxPage() != 0xFFFF || pInfo->m_nCurPage == 1;
}

// A null sender with no hint makes the base OnUpdate repaint the whole view.
void CView::OnInitialUpdate()
{
    OnUpdate(nullptr, 0, nullptr);
}

void CView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* /*pDeactiveView*/)
{
    if (bActivate && pActivateView == this) {
        // The view takes the focus while its top-level window is active.
        CWnd* pTop = GetTopLevelParent();
        if (pTop && ::GetActiveWindow() == pTop->m_hWnd)
            SetFocus();
    }
}

void CView::OnActivateFrame(UINT, CFrameWnd*) {}

// Invalidates the whole client area with background erase, whatever the hint.
void CView::OnUpdate(CView*, LPARAM, CObject*)
{
    Invalidate(TRUE);
}

BOOL CView::OnPreparePrinting(CPrintInfo* pInfo) { return DoPreparePrinting(pInfo); }
void CView::OnBeginPrinting(CDC*, CPrintInfo*) {}
void CView::OnPrint(CDC* pDC, CPrintInfo*) { OnDraw(pDC); }
void CView::OnEndPrinting(CDC*, CPrintInfo*) {}

// Only a direct parent that is a CSplitterWnd hands out its shared bars; otherwise the window's
// own lookup is used.
CScrollBar* CView::GetScrollBarCtrl(int nBar) const
{
    CWnd* pParent = GetParent();
    if (auto* pSplitter = dynamic_cast<CSplitterWnd*>(pParent))
        return pSplitter->GetPaneScrollBar(const_cast<CView*>(this), nBar);
    return CWnd::GetScrollBarCtrl(nBar);
}

// ---------------------------------------------------------------------------
// CDocTemplate

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)

CDocTemplate::CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                           CRuntimeClass* pViewClass)
    : m_nIDResource(nIDResource), m_pDocClass(pDocClass), m_pFrameClass(pFrameClass), m_pViewClass(pViewClass)
{
    m_strDocStrings.LoadString(AfxGetResourceHandle(), nIDResource);
}

CDocTemplate::~CDocTemplate() = default;

// Field index selects among '\n'-separated parts, e.g. "\nSource\nSource\nSource files\n.asm"
// gives "" for windowTitle and ".asm" for filterExt.
BOOL CDocTemplate::GetDocString(CString& rString, enum DocStringIndex index) const
{
    return AfxExtractSubString(rString, m_strDocStrings, (int)index, '\n');
}

// The string is reloaded only when the constructor's load left it empty.
void CDocTemplate::LoadTemplate()
{
    if (m_strDocStrings.IsEmpty())
        m_strDocStrings.LoadString(AfxGetResourceHandle(), m_nIDResource);
}

// The base only sets or clears the back pointer; the document list belongs to the derived
// template.
void CDocTemplate::AddDocument(CDocument* pDoc)
{
    pDoc->m_pDocTemplate = this;
}

void CDocTemplate::RemoveDocument(CDocument* pDoc)
{
    pDoc->m_pDocTemplate = nullptr;
}

// An object of the class that is not a CDocument is deleted, so only a document is ever returned,
// already registered with this template.
CDocument* CDocTemplate::CreateNewDocument()
{
    if (!m_pDocClass)
        return nullptr;
    CObject* pObject = m_pDocClass->CreateObject();
    auto* pDoc = dynamic_cast<CDocument*>(pObject);
    if (!pDoc) {
        delete pObject;
        return nullptr;
    }
    AddDocument(pDoc);
    return pDoc;
}

// The context carries the document and view class to the frame, whose view creation attaches the
// view to pDoc through CView::OnCreate; FWS_ADDTOTITLE is added to the frame style.
CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther)
{
    CCreateContext context;
    context.m_pCurrentFrame = pOther;
    context.m_pCurrentDoc = pDoc;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pNewDocTemplate = this;
    if (!m_pFrameClass)
        return nullptr;
    CObject* pObject = m_pFrameClass->CreateObject();
    auto* pFrame = dynamic_cast<CFrameWnd*>(pObject);
    if (!pFrame) {
        delete pObject;
        return nullptr;
    }
    // A frame that fails to become a window has freed itself (PostNcDestroy).
    if (!pFrame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context))
        return nullptr;
    return pFrame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible)
{
    pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
    // The frame is visible now: it counts among the document's windows.
    if (pDoc)
        pDoc->UpdateFrameCounts();
}

// Stops at the first document whose save is cancelled or fails; documents before it may already
// have been saved.
BOOL CDocTemplate::SaveAllModified()
{
    POSITION pos = GetFirstDocPosition();
    while (pos)
        if (!GetNextDoc(pos)->SaveModified())
            return FALSE;
    return TRUE;
}

// GetNextDoc moves pos past the document before it is closed, so a document that deletes itself
// and leaves the list does not break the walk; one that does not auto-delete stays listed.
void CDocTemplate::CloseAllDocuments(BOOL /*bEndSession*/)
{
    POSITION pos = GetFirstDocPosition();
    while (pos) {
        CDocument* pDoc = GetNextDoc(pos);
        pDoc->OnCloseDocument();
    }
}

// Never returns noAttempt or the maybe values: an open document, then a matching extension,
// otherwise yesAttemptForeign.
CDocTemplate::Confidence CDocTemplate::MatchDocType(LPCSTR lpszPathName, CDocument*& rpDocMatch)
{
    rpDocMatch = nullptr;
    // One file whatever names it: a link, its short name, another case. By name first, which
    // opens no file (a document looked for is most often open under the name asked), then by
    // identity, which opens both files of each pair.
    const std::string asked = lpszPathName ? lpszPathName : "";
    for (int pass = 0; pass < 2; pass++) {
        POSITION pos = GetFirstDocPosition();
        while (pos) {
            CDocument* pDoc = GetNextDoc(pos);
            const std::string open = (LPCSTR)pDoc->GetPathName();
            if (pass == 0 ? vt::SamePathName(open, asked) : vt::SameFile(open, asked)) {
                rpDocMatch = pDoc;
                return yesAlreadyOpen;
            }
        }
    }
    CString ext;
    if (GetDocString(ext, filterExt) && !ext.IsEmpty()) {
        CString path = lpszPathName;
        int dot = path.ReverseFind('.');
        int slash = std::max(path.ReverseFind('\\'), path.ReverseFind('/'));
        // The dot must follow the last separator, so "C:\a.b\file" (dot 4, slash 5) has no
        // extension.
        if (dot > slash) {
            CString fileExt = path.Mid(dot);
            // "*.asm;*.inc" or ".asm"
            int start = 0;
            while (start < ext.GetLength()) {
                int semi = ext.Find(';', start);
                CString one = semi < 0 ? ext.Mid(start) : ext.Mid(start, semi - start);
                if (!one.IsEmpty() && one[0] == '*')
                    one = one.Mid(1);
                // Compared case-insensitively with the dot, e.g. "*.asm;*.inc" and "x.INC" match
                // on the second entry and give yesAttemptNative.
                if (one.CompareNoCase(fileExt) == 0)
                    return yesAttemptNative;
                if (semi < 0)
                    break;
                start = semi + 1;
            }
        }
    }
    return yesAttemptForeign;
}

// ---------------------------------------------------------------------------
// CMultiDocTemplate

IMPLEMENT_DYNAMIC(CMultiDocTemplate, CDocTemplate)

CMultiDocTemplate::CMultiDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                                     CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass)
{
}

// Each removal clears the document's template pointer, so a document deleted later does not call
// into this freed template; the loop ends because the head is removed each time.
CMultiDocTemplate::~CMultiDocTemplate()
{
    // Documents left over lose their template (they are not deleted here).
    while (!m_docList.IsEmpty())
        CMultiDocTemplate::RemoveDocument(static_cast<CDocument*>(m_docList.GetHead()));
    if (m_hMenuShared)
        ::DestroyMenu(m_hMenuShared);
    m_hMenuShared = nullptr;
}

// Menu and accelerators are loaded only once each, and only for a non-zero resource id.
void CMultiDocTemplate::LoadTemplate()
{
    CDocTemplate::LoadTemplate();
    HINSTANCE hInst = AfxGetResourceHandle();
    if (m_nIDResource && !m_hMenuShared)
        m_hMenuShared = ::LoadMenuA(hInst, MAKEINTRESOURCEA(m_nIDResource));
    if (m_nIDResource && !m_hAccelTable)
        m_hAccelTable = ::LoadAcceleratorsA(hInst, MAKEINTRESOURCEA(m_nIDResource));
}

CDocument* CMultiDocTemplate::GetNextDoc(POSITION& rPos) const
{
    return static_cast<CDocument*>(m_docList.GetNext(rPos));
}

void CMultiDocTemplate::AddDocument(CDocument* pDoc)
{
    CDocTemplate::AddDocument(pDoc);
    if (!m_docList.Find(pDoc))
        m_docList.AddTail(pDoc);
}

void CMultiDocTemplate::RemoveDocument(CDocument* pDoc)
{
    CDocTemplate::RemoveDocument(pDoc);
    if (POSITION pos = m_docList.Find(pDoc))
        m_docList.RemoveAt(pos);
}

// The number is the count plus one, e.g. docName "Source" with two untitled documents made gives
// "Source3".
void CMultiDocTemplate::SetDefaultTitle(CDocument* pDocument)
{
    CString name;
    if (!GetDocString(name, docName) || name.IsEmpty())
        name = LoadFrameworkString(AFX_IDS_UNTITLED, "Untitled");
    CString title;
    title.Format("%s%u", (LPCSTR)name, m_nUntitledCount + 1);
    pDocument->SetTitle(title);
}

// Always makes a new document, even for a path already open; MatchDocType is what finds an open
// one.
CDocument* CMultiDocTemplate::OpenDocumentFile(LPCSTR lpszPathName, BOOL bMakeVisible)
{
    CDocument* pDocument = CreateNewDocument();
    if (!pDocument) {
        AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
        return nullptr;
    }
    // The document must survive a frame that fails half-way.
    BOOL bAutoDelete = pDocument->m_bAutoDelete;
    pDocument->m_bAutoDelete = FALSE;
    CFrameWnd* pFrame = CreateNewFrame(pDocument, nullptr);
    pDocument->m_bAutoDelete = bAutoDelete;
    if (!pFrame) {
        AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
        delete pDocument;
        return nullptr;
    }
    if (!lpszPathName) {
        SetDefaultTitle(pDocument);
        if (!pDocument->OnNewDocument()) {
            pFrame->DestroyWindow();   // the document goes with its last view
            return nullptr;
        }
        // The count grows only after OnNewDocument succeeds, so a failed new document does not use
        // up a number.
        ++m_nUntitledCount;
    } else {
        CWaitCursor wait;
        // A failed open destroys the frame, whose last view leaving deletes an auto-deleting
        // document; SetPathName runs only after a good load.
        if (!pDocument->OnOpenDocument(lpszPathName)) {
            pFrame->DestroyWindow();
            return nullptr;
        }
        pDocument->SetPathName(lpszPathName);
    }
    InitialUpdateFrame(pFrame, pDocument, bMakeVisible);
    return pDocument;
}

// ---------------------------------------------------------------------------
// CSplitterWnd

IMPLEMENT_DYNAMIC(CSplitterWnd, CWnd)

BOOL CSplitterWnd::CreateStatic(CWnd* pParentWnd, int nRows, int nCols, DWORD dwStyle, UINT nID)
{
    // The 16 limit keeps pane ids within AFX_IDW_PANE_FIRST..AFX_IDW_PANE_LAST: row 15, column 15
    // gives 0xE900 + 255 = 0xE9FF.
    if (nRows < 1 || nCols < 1 || nRows > 16 || nCols > 16)
        return FALSE;
    m_nRows = nRows;
    m_nCols = nCols;
    CRect rc(0, 0, 0, 0);
    return CreateEx(0, AfxGetDefaultWndClass(), "", dwStyle | WS_CHILD | WS_CLIPCHILDREN, rc, pParentWnd, nID);
}

// Example: row 1, column 2 is the child with id 0xE900 + 18 = 0xE912.
CWnd* CSplitterWnd::GetPane(int row, int col) const
{
    if (row < 0 || col < 0 || row >= m_nRows || col >= m_nCols)
        return nullptr;
    return GetDlgItem(AFX_IDW_PANE_FIRST + row * 16 + col);
}

// Only direct children count; their id is decoded back, e.g. 0xE912 gives 18, row 1, column 2; ids
// below the pane range or beyond the row or column count are refused.
BOOL CSplitterWnd::IsChildPane(CWnd* pWnd, int* pRow, int* pCol)
{
    if (!pWnd || ::GetParent(pWnd->m_hWnd) != m_hWnd)
        return FALSE;
    int id = pWnd->GetDlgCtrlID() - AFX_IDW_PANE_FIRST;
    if (id < 0 || id / 16 >= m_nRows || id % 16 >= m_nCols)
        return FALSE;
    if (pRow)
        *pRow = id / 16;
    if (pCol)
        *pCol = id % 16;
    return TRUE;
}

// The frame's active view is tried first and the focus window second; either must be a pane of
// this splitter, otherwise the result is null.
CWnd* CSplitterWnd::GetActivePane(int* pRow, int* pCol)
{
    CWnd* pView = nullptr;
    if (CFrameWnd* pFrame = GetParentFrame())
        pView = pFrame->GetActiveView();
    if (!pView || !IsChildPane(pView, pRow, pCol)) {
        pView = GetFocus();
        if (!pView || !IsChildPane(pView, pRow, pCol))
            pView = nullptr;
    }
    return pView;
}

// Pane (1, 2) gets bar 0xEA02 for SB_HORZ and 0xEA11 for any other bar value; vertical ids start
// 16 above the horizontal ones, one for each possible column.
CScrollBar* CSplitterWnd::GetPaneScrollBar(CWnd* pPane, int nBar) const
{
    int row = 0, col = 0;
    if (!const_cast<CSplitterWnd*>(this)->IsChildPane(pPane, &row, &col))
        return nullptr;
    UINT id = nBar == SB_HORZ ? AFX_IDW_HSCROLL_FIRST + col : AFX_IDW_VSCROLL_FIRST + row;
    // The bar is a plain scroll-bar window; its wrapper adds no data.
    return reinterpret_cast<CScrollBar*>(GetDlgItem((int)id));
}
