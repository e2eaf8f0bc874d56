// Printing: the print dialog, the print loop of a view and the preview.
#include "afx/print.h"
#include "afx/app.h"
#include "afx/frame.h"
#include "afx/afxres.h"
#include "afx/commdlg.h"
#include "files/Box.h"
#include "files/SafeFile.h"
#include "files/UserFile.h"
#include <algorithm>

// ---------------------------------------------------------------------------
// CPrintDialog

CPrintDialog::CPrintDialog(BOOL bPrintSetupOnly, DWORD dwFlags, CWnd* pParentWnd)
    : m_pd(), m_pParentWnd(pParentWnd)
{
    m_pd.lStructSize = sizeof m_pd;
    m_pd.Flags = dwFlags | (bPrintSetupOnly ? PD_PRINTSETUP : PD_RETURNDC);
}

CPrintDialog::~CPrintDialog()
{
    if (m_pd.hDC)
        ::DeleteDC(m_pd.hDC);
}

INT_PTR CPrintDialog::DoModal()
{
    HWND hOwner = m_pParentWnd ? m_pParentWnd->GetSafeHwnd() : nullptr;
    if (!hOwner)
        if (CWnd* pMain = AfxGetMainWnd())
            hOwner = pMain->GetSafeHwnd();
    m_pd.hwndOwner = hOwner;
    if (m_pd.hDC) {
        ::DeleteDC(m_pd.hDC);
        m_pd.hDC = nullptr;
    }
    vt::OwnerHandover handover;   // the system's dialog hides itself as it closes
    return ::PrintDlgA(&m_pd) ? IDOK : IDCANCEL;
}

BOOL CPrintDialog::GetDefaults()
{
    DWORD flags = m_pd.Flags;
    m_pd.Flags = (flags & ~PD_PRINTSETUP) | PD_RETURNDEFAULT | PD_RETURNDC;
    m_pd.hDevMode = m_pd.hDevNames = nullptr;
    BOOL ok = ::PrintDlgA(&m_pd);
    m_pd.Flags = flags;
    return ok;
}

// ---------------------------------------------------------------------------
// CPrintInfo

CPrintInfo::CPrintInfo()
    : m_pPD(new CPrintDialog(FALSE, PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOSELECTION)), m_rectDraw(0, 0, 0, 0)
{
    SetMinPage(1);
    SetMaxPage(0xFFFF);
    m_pPD->m_pd.nFromPage = 1;
    m_pPD->m_pd.nToPage = 0xFFFF;
}

CPrintInfo::~CPrintInfo()
{
    // The blocks belong to the application (Print Setup), not to the job.
    if (CWinApp* pApp = AfxGetApp()) {
        if (m_pPD->m_pd.hDevMode == pApp->m_hDevMode)
            m_pPD->m_pd.hDevMode = nullptr;
        if (m_pPD->m_pd.hDevNames == pApp->m_hDevNames)
            m_pPD->m_pd.hDevNames = nullptr;
    }
    if (m_pPD->m_pd.hDevMode)
        ::GlobalFree(m_pPD->m_pd.hDevMode);
    if (m_pPD->m_pd.hDevNames)
        ::GlobalFree(m_pPD->m_pd.hDevNames);
    delete m_pPD;
}

UINT CPrintInfo::GetFromPage() const
{
    return (m_pPD->m_pd.Flags & PD_PAGENUMS) ? m_pPD->m_pd.nFromPage : GetMinPage();
}

UINT CPrintInfo::GetToPage() const
{
    return (m_pPD->m_pd.Flags & PD_PAGENUMS) ? m_pPD->m_pd.nToPage : GetMaxPage();
}

// ---------------------------------------------------------------------------
// The printing box.

namespace {

// Shown while a job runs: the document, the page being printed and a Cancel. The owner is
// disabled meanwhile (no second job, no edit of the text being printed); the job reads the
// thread's messages between pages (and the spooler between its writes), so the windows paint
// and answer.
class CPrintingBox : public CWnd
{
public:
    BOOL m_bCancelled = FALSE;

    BOOL Open(HWND hOwner, const CString& strDoc)
    {
        HGDIOBJ hFont = ::GetStockObject(DEFAULT_GUI_FONT);
        HDC hScreen = ::GetDC(nullptr);
        HGDIOBJ hOld = ::SelectObject(hScreen, hFont);
        TEXTMETRICA tm = {};
        ::GetTextMetricsA(hScreen, &tm);
        ::SelectObject(hScreen, hOld);
        ::ReleaseDC(nullptr, hScreen);
        const int cyLine = tm.tmHeight + tm.tmExternalLeading, cxText = 40 * tm.tmAveCharWidth;
        const int cxButton = 12 * tm.tmAveCharWidth, cyButton = cyLine + 10, margin = cyLine;
        RECT rc = {0, 0, cxText + 2 * margin, 4 * cyLine + cyButton + margin};
        const DWORD dwStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
        ::AdjustWindowRectEx(&rc, dwStyle, FALSE, WS_EX_DLGMODALFRAME);
        const int cx = rc.right - rc.left, cy = rc.bottom - rc.top;
        RECT rcOwner = {0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
        if (hOwner && ::IsWindowVisible(hOwner) && !::IsIconic(hOwner))
            ::GetWindowRect(hOwner, &rcOwner);
        const int x = rcOwner.left + (rcOwner.right - rcOwner.left - cx) / 2;
        const int y = rcOwner.top + (rcOwner.bottom - rcOwner.top - cy) / 2;
        LPCSTR lpszClass = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW), (HBRUSH)(COLOR_BTNFACE + 1));
        if (!CreateEx(WS_EX_DLGMODALFRAME, lpszClass, "Printing", dwStyle, x, y, cx, cy, hOwner, nullptr))
            return FALSE;
        const struct { int id; LPCSTR cls; LPCSTR text; DWORD style; RECT rc; } controls[] = {
            {AFX_IDC_PRINT_DOCNAME, "STATIC", strDoc, SS_CENTER | SS_NOPREFIX | SS_ENDELLIPSIS,
             {margin, margin, margin + cxText, margin + cyLine}},
            {AFX_IDC_PRINT_PAGENUM, "STATIC", "", SS_CENTER | SS_NOPREFIX,
             {margin, margin + 3 * cyLine / 2, margin + cxText, margin + 5 * cyLine / 2}},
            {IDCANCEL, "BUTTON", "Cancel", BS_DEFPUSHBUTTON | WS_TABSTOP,
             {margin + (cxText - cxButton) / 2, 3 * cyLine + margin, margin + (cxText + cxButton) / 2,
              3 * cyLine + margin + cyButton}},
        };
        for (const auto& c : controls) {
            HWND hCtl = ::CreateWindowExA(0, c.cls, c.text, WS_CHILD | WS_VISIBLE | c.style, c.rc.left, c.rc.top,
                                          c.rc.right - c.rc.left, c.rc.bottom - c.rc.top, m_hWnd,
                                          (HMENU)(INT_PTR)c.id, AfxGetInstanceHandle(), nullptr);
            ::SendMessageA(hCtl, WM_SETFONT, (WPARAM)hFont, FALSE);
        }
        ShowWindow(SW_SHOW);
        ::SetFocus(::GetDlgItem(m_hWnd, IDCANCEL));
        UpdateWindow();
        return TRUE;
    }
    void ShowPage(UINT nPage, UINT nLast)
    {
        CString text;
        if (nLast != 0xFFFF)
            text.Format("Page %u of %u", nPage, nLast);
        else
            text.Format("Page %u", nPage);
        ::SetDlgItemTextA(m_hWnd, AFX_IDC_PRINT_PAGENUM, text);
    }
    // Reads the thread's messages that are there; FALSE once the job is cancelled.
    BOOL Pump()
    {
        MSG msg;
        while (!m_bCancelled && ::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                ::PostQuitMessage((int)msg.wParam);   // for the loop that waits for it
                break;
            }
            // Escape or Enter in the box is its Cancel; the program's accelerators stay out
            // (the owner is disabled, its commands wait for the job's end).
            if (msg.message == WM_KEYDOWN && (msg.wParam == VK_ESCAPE || msg.wParam == VK_RETURN) &&
                (msg.hwnd == m_hWnd || ::IsChild(m_hWnd, msg.hwnd))) {
                m_bCancelled = TRUE;
                break;
            }
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
        return !m_bCancelled;
    }

    static CPrintingBox* s_pCurrent;
    static BOOL CALLBACK AbortProc(HDC, int)
    {
        return s_pCurrent ? s_pCurrent->Pump() : TRUE;
    }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (LOWORD(wParam) == IDCANCEL) {
            m_bCancelled = TRUE;
            return TRUE;
        }
        return CWnd::OnCommand(wParam, lParam);
    }
};

CPrintingBox* CPrintingBox::s_pCurrent = nullptr;

// The box for one job, with its owner disabled, both put back whatever way the job ends.
class PrintingBoxScope
{
public:
    PrintingBoxScope(BOOL bShow, HDC hDC, bool bSpool, const CString& strDoc)
    {
        if (!bShow || CPrintingBox::s_pCurrent)
            return;
        CWnd* pMain = AfxGetMainWnd();
        m_hOwner = pMain ? pMain->GetSafeHwnd() : nullptr;
        if (!m_box.Open(m_hOwner, strDoc))
            return;
        if (m_hOwner && ::IsWindowEnabled(m_hOwner)) {
            ::EnableWindow(m_hOwner, FALSE);
            m_bOwnerDisabled = true;
        }
        CPrintingBox::s_pCurrent = &m_box;
        if (bSpool)
            ::SetAbortProc(hDC, &CPrintingBox::AbortProc);
    }
    ~PrintingBoxScope() { Close(); }
    // Before a message about the job: the box goes first.
    void Close()
    {
        if (!m_box.m_hWnd)
            return;
        CPrintingBox::s_pCurrent = nullptr;
        // The owner comes back before the box goes, so that it takes the activation.
        vt::OwnerHandover handover;
        if (m_bOwnerDisabled)
            ::EnableWindow(m_hOwner, TRUE);
        m_box.DestroyWindow();
    }
    PrintingBoxScope(const PrintingBoxScope&) = delete;
    PrintingBoxScope& operator=(const PrintingBoxScope&) = delete;

    // Shows the page and reads the messages; FALSE once the user cancelled.
    BOOL Page(UINT nPage, UINT nLast)
    {
        if (!m_box.m_hWnd)
            return TRUE;
        m_box.ShowPage(nPage, nLast);
        return m_box.Pump();
    }
    BOOL Cancelled() const { return m_box.m_bCancelled; }

private:
    CPrintingBox m_box;
    HWND m_hOwner = nullptr;
    bool m_bOwnerDisabled = false;
};

} // namespace

// ---------------------------------------------------------------------------
// The view's printing.

BOOL CView::DoPreparePrinting(CPrintInfo* pInfo)
{
    CWinApp* pApp = AfxGetApp();
    PRINTDLGA& pd = pInfo->m_pPD->m_pd;
    if (pInfo->m_bPreview || pInfo->m_bDirect) {
        // No dialog: the chosen (or default) printer.
        if (!pd.hDC) {
            CDC dc;
            if (pApp && pApp->CreatePrinterDC(dc))
                pd.hDC = dc.Detach();
        }
        if (!pd.hDC && !pInfo->m_bPreview) {
            AfxMessageBox(AFX_IDP_NO_PRINTER, MB_ICONEXCLAMATION);
            return FALSE;
        }
    } else {
        pd.nFromPage = (WORD)pInfo->GetMinPage();
        pd.nToPage = (WORD)pInfo->GetMaxPage();
        if (pApp) {
            pApp->GetPrinterDeviceDefaults(&pd);
        }
        if (pInfo->m_pPD->DoModal() != IDOK)
            return FALSE;
        if (!pd.hDC) {
            // The printer chosen could not be opened (its queue gone since the list was made).
            AfxMessageBox(AFX_IDP_FAILED_TO_PRINT, MB_ICONEXCLAMATION);
            return FALSE;
        }
        if ((pd.Flags & PD_PRINTTOFILE) && !AskPrintFile(pInfo))
            return FALSE;
        if (pApp) {
            // Remember the printer chosen for the next job.
            if (pApp->m_hDevMode && pApp->m_hDevMode != pd.hDevMode)
                ::GlobalFree(pApp->m_hDevMode);
            if (pApp->m_hDevNames && pApp->m_hDevNames != pd.hDevNames)
                ::GlobalFree(pApp->m_hDevNames);
            pApp->m_hDevMode = pd.hDevMode;
            pApp->m_hDevNames = pd.hDevNames;
        }
    }
    if (pApp)
        pInfo->m_nNumPreviewPages = pApp->m_nNumPreviewPages;
    return pd.hDC != nullptr || pInfo->m_bPreview;
}

BOOL CView::AskPrintFile(CPrintInfo* pInfo)
{
    // Left to the system, the job would go to a file named after the port ("FILE:") in the
    // program's folder: the name is asked through the program's file dialog and its checks.
    CFileDialog dlg(FALSE, "prn", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST,
                    "Printer Files (*.prn)|*.prn|All Files (*.*)|*.*||", pInfo->m_pPD->m_pParentWnd);
    dlg.m_ofn.lpstrTitle = "Print to File";
    if (dlg.DoModal() != IDOK)
        return FALSE;
    pInfo->m_strPrintFile = dlg.GetPathName();
    return TRUE;
}

BOOL CView::PrintTo(CDC* pDC, CPrintInfo* pInfo)
{
    if (!pDC || !pDC->m_hDC)
        return FALSE;
    pDC->m_bPrinting = TRUE;
    // Only a real printer has a spooler; other DCs (memory, metafile) are
    // drawn on directly.
    int tech = ::GetDeviceCaps(pDC->m_hAttribDC ? pDC->m_hAttribDC : pDC->m_hDC, TECHNOLOGY);
    bool spool = tech == DT_RASPRINTER || tech == DT_PLOTTER;

    OnBeginPrinting(pDC, pInfo);
    UINT nFrom = pInfo->GetFromPage(), nTo = pInfo->GetToPage();
    if (nTo > pInfo->GetMaxPage())
        nTo = pInfo->GetMaxPage();
    if (nFrom > nTo && (pInfo->m_pPD->m_pd.Flags & PD_PAGENUMS)) {
        // A range past the last page: no job, which would give a blank sheet.
        OnEndPrinting(pDC, pInfo);
        pDC->m_bPrinting = FALSE;
        CString count, text;
        count.Format("%u", pInfo->GetMaxPage());
        if (!text.LoadString(AfxGetResourceHandle(), AFX_IDP_PRINT_NO_PAGES) || text.IsEmpty())
            text = "The pages asked for hold no page of the document: it has %1 page(s).";
        text.Replace("%1", count);
        AfxMessageBox(text, MB_ICONEXCLAMATION, AFX_IDP_PRINT_NO_PAGES);
        return FALSE;
    }
    CString title = m_pDocument ? m_pDocument->GetTitle() : CString();
    DOCINFOA di = {};
    di.cbSize = sizeof di;
    di.lpszDocName = title;
    // A print to file: the driver writes a file of the temporary folder, which then reaches the
    // name chosen whole, as a saved file does, or not at all.
    char szTemp[MAX_PATH] = "";
    if (spool && !pInfo->m_strPrintFile.IsEmpty()) {
        char szFolder[MAX_PATH] = "";
        DWORD nFolder = ::GetTempPathA(sizeof szFolder, szFolder);
        if (nFolder == 0 || nFolder >= sizeof szFolder || !::GetTempFileNameA(szFolder, "prn", 0, szTemp)) {
            DWORD dwError = ::GetLastError();
            OnEndPrinting(pDC, pInfo);
            pDC->m_bPrinting = FALSE;
            vt::ReportNotSaved(AfxGetMainWnd() ? AfxGetMainWnd()->GetSafeHwnd() : nullptr, pInfo->m_strPrintFile,
                               dwError ? dwError : ERROR_PATH_NOT_FOUND);
            return FALSE;
        }
        di.lpszOutput = szTemp;
    }
    PrintingBoxScope box(pInfo->m_bShowProgress, pDC->m_hDC, spool, title);
    if (spool && ::StartDocA(pDC->m_hDC, &di) <= 0) {
        box.Close();
        if (szTemp[0])
            ::DeleteFileA(szTemp);
        OnEndPrinting(pDC, pInfo);
        pDC->m_bPrinting = FALSE;
        AfxMessageBox(AFX_IDP_FAILED_TO_PRINT, MB_ICONEXCLAMATION);
        return FALSE;
    }
    BOOL bError = FALSE, bCancelled = FALSE;
    pInfo->m_bContinuePrinting = TRUE;
    for (pInfo->m_nCurPage = nFrom; pInfo->m_nCurPage <= nTo; ++pInfo->m_nCurPage) {
        if (!box.Page(pInfo->m_nCurPage, nTo)) {
            bCancelled = TRUE;
            break;
        }
        HDC hMeasure = pDC->m_hAttribDC ? pDC->m_hAttribDC : pDC->m_hDC;
        pInfo->m_rectDraw.SetRect(0, 0, ::GetDeviceCaps(hMeasure, HORZRES), ::GetDeviceCaps(hMeasure, VERTRES));
        OnPrepareDC(pDC, pInfo);
        if (!pInfo->m_bContinuePrinting)
            break;
        ::DPtoLP(hMeasure, reinterpret_cast<LPPOINT>(&pInfo->m_rectDraw), 2);
        if (spool && ::StartPage(pDC->m_hDC) <= 0) {
            bError = TRUE;
            break;
        }
        OnPrint(pDC, pInfo);
        if (spool && ::EndPage(pDC->m_hDC) <= 0) {
            // A Cancel read by the spooler's abort procedure ends the page so.
            bCancelled = box.Cancelled();
            bError = !bCancelled;
            break;
        }
        if (!pInfo->m_bContinuePrinting)
            break;
    }
    if (spool) {
        if (bError || bCancelled)
            ::AbortDoc(pDC->m_hDC);
        else if (::EndDoc(pDC->m_hDC) <= 0)
            bError = TRUE;
    }
    box.Close();
    OnEndPrinting(pDC, pInfo);
    pDC->m_bPrinting = FALSE;
    if (bError || bCancelled) {
        if (szTemp[0])
            ::DeleteFileA(szTemp);
        if (bError)
            AfxMessageBox(AFX_IDP_FAILED_TO_PRINT, MB_ICONEXCLAMATION);
        return FALSE;
    }
    return !szTemp[0] || KeepPrintFile(szTemp, pInfo->m_strPrintFile);
}

BOOL CView::KeepPrintFile(LPCSTR lpszJob, LPCSTR lpszTarget)
{
    std::string bytes;
    DWORD dwError = vt::ReadUserFile(lpszJob, bytes);
    if (dwError == 0)
        dwError = vt::SafeWriteFile(lpszTarget, bytes);
    ::DeleteFileA(lpszJob);
    if (dwError == 0)
        return TRUE;
    vt::ReportNotSaved(AfxGetMainWnd() ? AfxGetMainWnd()->GetSafeHwnd() : nullptr, lpszTarget, dwError);
    return FALSE;
}

void CView::OnFilePrint()
{
    CPrintInfo info;
    const MSG* pMsg = GetCurrentMessage();
    if (pMsg && pMsg->message == WM_COMMAND && LOWORD(pMsg->wParam) == ID_FILE_PRINT_DIRECT)
        info.m_bDirect = TRUE;
    if (!OnPreparePrinting(&info))
        return;
    HDC hdc = info.m_pPD->m_pd.hDC;
    if (!hdc)
        return;
    CDC dc;
    dc.Attach(hdc);
    info.m_bShowProgress = TRUE;
    PrintTo(&dc, &info);
    dc.Detach();   // the print dialog deletes it
}

void CView::OnFilePrintPreview()
{
    // Asked again while a preview is shown (the frame routes the command to the preview, its
    // active view): the one shown comes forward, no preview of the preview.
    if (CPreviewView* pShown = CPreviewView::ShownOver(this)) {
        pShown->BringForward();
        return;
    }
    auto* pInfo = new CPrintInfo;
    pInfo->m_bPreview = TRUE;
    if (!OnPreparePrinting(pInfo)) {
        delete pInfo;
        return;
    }
    auto* pPreview = new CPreviewView;
    if (!pPreview->Start(this, pInfo)) {
        // Start owns the info from here and frees the view on failure.
        return;
    }
}

void CView::OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT /*point*/, CPreviewView* pView)
{
    OnEndPrinting(pDC, pInfo);
    if (pView && pView->m_bPrintViewHidden && pView->m_pPrintView == this) {
        pView->m_bPrintViewHidden = FALSE;
        ShowWindow(SW_SHOWNA);
    }
    if (pView) {
        if (pView->m_pDocument)
            pView->m_pDocument->RemoveView(pView);
        pView->m_pPrintView = nullptr;
        pView->DestroyWindow();   // deletes the preview and its print info
    }
    if (CFrameWnd* pFrame = GetParentFrame())
        if (pFrame->GetActiveView() != this)
            pFrame->SetActiveView(this);
}

// ---------------------------------------------------------------------------
// CPreviewView

IMPLEMENT_DYNAMIC(CPreviewView, CView)

BEGIN_MESSAGE_MAP(CPreviewView, CView)
    ON_COMMAND(AFX_ID_PREVIEW_CLOSE, OnPreviewClose)
    ON_COMMAND(AFX_ID_PREVIEW_NEXT, OnNextPage)
    ON_COMMAND(AFX_ID_PREVIEW_PREV, OnPrevPage)
    ON_COMMAND(AFX_ID_PREVIEW_PRINT, OnPreviewPrint)
    ON_WM_SIZE()
    ON_WM_MOUSEACTIVATE()
    ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
END_MESSAGE_MAP()


CPreviewView::CPreviewView() = default;

CPreviewView::~CPreviewView()
{
    delete m_pPreviewInfo;
    m_pPreviewInfo = nullptr;
}

BOOL CPreviewView::Start(CView* pPrintView, CPrintInfo* pInfo)
{
    m_pPrintView = pPrintView;
    m_pPreviewInfo = pInfo;
    // Measuring uses the printer when there is one, else the screen.
    if (pInfo->m_pPD->m_pd.hDC)
        m_dcAttrib.Attach(::CreateCompatibleDC(pInfo->m_pPD->m_pd.hDC)), m_dcAttrib.SetAttribDC(pInfo->m_pPD->m_pd.hDC);
    else
        m_dcAttrib.Attach(::CreateCompatibleDC(nullptr));
    m_dcAttrib.m_bPrinting = TRUE;

    CWnd* pHost = pPrintView->GetParentFrame();
    if (!pHost)
        pHost = pPrintView->GetParent();
    CRect rc;
    pHost->GetClientRect(&rc);
    if (!CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, rc, pHost, AFX_IDW_PANE_FIRST + 0xFF)) {
        delete this;
        return FALSE;
    }
    ::SetWindowPos(m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    if (CDocument* pDoc = pPrintView->GetDocument())
        pDoc->AddView(this);

    struct { UINT id, ids; LPCSTR text; } buttons[] = {
        {AFX_ID_PREVIEW_PRINT, AFX_IDS_PREVIEW_PRINT, "&Print..."},
        {AFX_ID_PREVIEW_NEXT, AFX_IDS_PREVIEW_NEXT, "&Next Page"},
        {AFX_ID_PREVIEW_PREV, AFX_IDS_PREVIEW_PREV, "Pre&v Page"},
        {AFX_ID_PREVIEW_CLOSE, AFX_IDS_PREVIEW_CLOSE, "&Close"},
    };
    // The buttons take the size their text needs in the font they show: at a larger desktop
    // text size a fixed size cut their labels.
    HGDIOBJ hFont = ::GetStockObject(DEFAULT_GUI_FONT);
    HDC hScreen = ::GetDC(nullptr);
    HGDIOBJ hOldFont = ::SelectObject(hScreen, hFont);
    TEXTMETRICA tm = {};
    ::GetTextMetricsA(hScreen, &tm);
    int cyButton = tm.tmHeight + 2 * (::GetSystemMetrics(SM_CYEDGE) + 4);
    m_nBarHeight = cyButton + 4;
    int x = 4;
    for (auto& b : buttons) {
        CString text;
        if (!text.LoadString(AfxGetResourceHandle(), b.ids))
            text = b.text;
        RECT rcText = {0, 0, 0, 0};
        ::DrawTextA(hScreen, text, -1, &rcText, DT_SINGLELINE | DT_CALCRECT);
        int cxButton = std::max<int>(80, rcText.right + 2 * (::GetSystemMetrics(SM_CXEDGE) + tm.tmAveCharWidth));
        HWND hb = ::CreateWindowExA(0, "BUTTON", text, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, x, 2, cxButton,
                                    cyButton, m_hWnd, (HMENU)(UINT_PTR)b.id, AfxGetInstanceHandle(), nullptr);
        ::SendMessageA(hb, WM_SETFONT, (WPARAM)hFont, FALSE);
        x += cxButton + 4;
    }
    ::SelectObject(hScreen, hOldFont);
    ::ReleaseDC(nullptr, hScreen);

    pPrintView->OnBeginPrinting(&m_dcAttrib, pInfo);
    SetCurrentPage(pInfo->GetMinPage());
    if (CFrameWnd* pFrame = pPrintView->GetParentFrame())
        pFrame->SetActiveView(this, FALSE);
    // The keys (Escape) come here, not to the view below.
    SetFocus();
    // Hidden until the preview ends: however its frame is sized, maximised or restored, and
    // whatever the view then does to its own window, it cannot come up over the preview.
    if (pPrintView->IsWindowVisible()) {
        m_bPrintViewHidden = TRUE;
        pPrintView->ShowWindow(SW_HIDE);
    }
    return TRUE;
}

CPreviewView* CPreviewView::ShownOver(CWnd* pWnd)
{
    if (!pWnd)
        return nullptr;
    if (pWnd->IsKindOf(RUNTIME_CLASS(CPreviewView)))
        return static_cast<CPreviewView*>(pWnd);
    CWnd* pHost = pWnd->GetParentFrame();
    if (!pHost)
        pHost = pWnd->GetParent();
    CWnd* pShown = pHost ? CWnd::FromHandlePermanent(::GetDlgItem(pHost->m_hWnd, AFX_IDW_PANE_FIRST + 0xFF)) : nullptr;
    return pShown && pShown->IsKindOf(RUNTIME_CLASS(CPreviewView)) ? static_cast<CPreviewView*>(pShown) : nullptr;
}

void CPreviewView::BringForward()
{
    if (CFrameWnd* pFrame = GetParentFrame()) {
        if (pFrame->IsKindOf(RUNTIME_CLASS(CMDIChildWnd)))
            static_cast<CMDIChildWnd*>(pFrame)->MDIActivate();
        if (pFrame->GetActiveView() != this)
            pFrame->SetActiveView(this, FALSE);
    }
    SetFocus();
}

LRESULT CPreviewView::OnSizeParent(WPARAM, LPARAM lParam)
{
    auto* pLayout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
    if (!pLayout || !pLayout->hDWP)
        return 0;
    CWnd* pHost = GetParent();
    // Resized, maximised or restored: the preview covers the frame's client area still.
    CRect rc;
    if (pHost) {
        pHost->GetClientRect(&rc);
        SetWindowPos(nullptr, rc.left, rc.top, rc.Width(), rc.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return 0;
}

BOOL CPreviewView::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN && HandleKey((UINT)pMsg->wParam))
        return TRUE;
    return CView::PreTranslateMessage(pMsg);
}

BOOL CPreviewView::HandleKey(UINT nKey)
{
    switch (nKey) {
    case VK_ESCAPE:
        OnPreviewClose();
        return TRUE;
    case VK_NEXT:
        OnNextPage();
        return TRUE;
    case VK_PRIOR:
        OnPrevPage();
        return TRUE;
    default:
        return FALSE;
    }
}

void CPreviewView::SetCurrentPage(UINT nPage)
{
    if (!m_pPreviewInfo)
        return;
    if (nPage < m_pPreviewInfo->GetMinPage())
        nPage = m_pPreviewInfo->GetMinPage();
    if (nPage > m_pPreviewInfo->GetMaxPage())
        nPage = m_pPreviewInfo->GetMaxPage();
    m_nCurrentPage = nPage;
    // A button is live only with a page to go to.
    if (m_hWnd) {
        ::EnableWindow(::GetDlgItem(m_hWnd, AFX_ID_PREVIEW_PREV), nPage > m_pPreviewInfo->GetMinPage());
        ::EnableWindow(::GetDlgItem(m_hWnd, AFX_ID_PREVIEW_NEXT), nPage < m_pPreviewInfo->GetMaxPage());
    }
    Invalidate(TRUE);
}

void CPreviewView::OnDraw(CDC* pDC)
{
    if (!m_pPrintView || !m_pPreviewInfo)
        return;
    CRect rc;
    GetClientRect(&rc);
    rc.top += m_nBarHeight;
    ::FillRect(pDC->m_hDC, &rc, (HBRUSH)(COLOR_APPWORKSPACE + 1));
    rc.DeflateRect(10, 10);
    if (rc.IsRectEmpty())
        return;

    HDC hMeasure = m_dcAttrib.m_hAttribDC ? m_dcAttrib.m_hAttribDC : m_dcAttrib.m_hDC;
    int pageW = ::GetDeviceCaps(hMeasure, HORZRES), pageH = ::GetDeviceCaps(hMeasure, VERTRES);
    if (pageW <= 0 || pageH <= 0)
        return;
    // The sheet of paper, with the printable area where the printer puts it. A device
    // that tells no paper (the screen standing in for a printer) gets half an inch all round,
    // so the text does not start at the sheet's very edge.
    int paperW = ::GetDeviceCaps(hMeasure, PHYSICALWIDTH), paperH = ::GetDeviceCaps(hMeasure, PHYSICALHEIGHT);
    int offX = ::GetDeviceCaps(hMeasure, PHYSICALOFFSETX), offY = ::GetDeviceCaps(hMeasure, PHYSICALOFFSETY);
    if (paperW < pageW || paperH < pageH || offX < 0 || offY < 0 || offX > paperW - pageW || offY > paperH - pageH) {
        offX = ::GetDeviceCaps(hMeasure, LOGPIXELSX) / 2;
        offY = ::GetDeviceCaps(hMeasure, LOGPIXELSY) / 2;
        paperW = pageW + 2 * offX;
        paperH = pageH + 2 * offY;
    }
    // The sheet keeps its proportions inside the area.
    int w = rc.Width(), h = MulDiv(w, paperH, paperW);
    if (h > rc.Height()) {
        h = rc.Height();
        w = MulDiv(h, paperW, paperH);
    }
    CRect sheet(rc.left + (rc.Width() - w) / 2, rc.top + (rc.Height() - h) / 2, 0, 0);
    sheet.right = sheet.left + w;
    sheet.bottom = sheet.top + h;
    ::FillRect(pDC->m_hDC, &sheet, (HBRUSH)::GetStockObject(WHITE_BRUSH));
    CRect page(sheet.left + MulDiv(offX, w, paperW), sheet.top + MulDiv(offY, h, paperH), 0, 0);
    page.right = page.left + MulDiv(pageW, w, paperW);
    page.bottom = page.top + MulDiv(pageH, h, paperH);
    if (page.IsRectEmpty())
        return;

    if (!DrawPageBitmap(pDC, page, pageW, pageH)) {
        // No bitmap that large: the page drawn shrunk by the mapping.
        CPrintInfo& info = *m_pPreviewInfo;
        info.m_nCurPage = m_nCurrentPage;
        info.m_bContinuePrinting = TRUE;
        info.m_rectDraw.SetRect(0, 0, pageW, pageH);
        int saved = ::SaveDC(pDC->m_hDC);
        ::IntersectClipRect(pDC->m_hDC, page.left, page.top, page.right, page.bottom);
        CDC dcPage;
        dcPage.Attach(pDC->m_hDC);
        dcPage.SetAttribDC(pDC->m_hDC);
        dcPage.m_bPrinting = TRUE;
        m_pPrintView->OnPrepareDC(&dcPage, &info);
        ::SetMapMode(pDC->m_hDC, MM_ANISOTROPIC);
        ::SetWindowExtEx(pDC->m_hDC, pageW, pageH, nullptr);
        ::SetViewportExtEx(pDC->m_hDC, page.Width(), page.Height(), nullptr);
        ::SetViewportOrgEx(pDC->m_hDC, page.left, page.top, nullptr);
        if (info.m_bContinuePrinting)
            m_pPrintView->OnPrint(&dcPage, &info);
        dcPage.Detach();
        ::RestoreDC(pDC->m_hDC, saved);
    }
}

BOOL CPreviewView::DrawPageBitmap(CDC* pDC, const CRect& page, int pageW, int pageH)
{
    // Up to 64 MB of bits (a page of a 1200 dpi printer).
    if ((LONGLONG)pageW * pageH > 512LL * 1024 * 1024)
        return FALSE;
    HDC hMem = ::CreateCompatibleDC(m_dcAttrib.m_hDC);
    HBITMAP hBits = hMem ? ::CreateBitmap(pageW, pageH, 1, 1, nullptr) : nullptr;
    if (!hBits) {
        if (hMem)
            ::DeleteDC(hMem);
        return FALSE;
    }
    HGDIOBJ hOld = ::SelectObject(hMem, hBits);
    ::PatBlt(hMem, 0, 0, pageW, pageH, WHITENESS);

    CPrintInfo& info = *m_pPreviewInfo;
    info.m_nCurPage = m_nCurrentPage;
    info.m_bContinuePrinting = TRUE;
    info.m_rectDraw.SetRect(0, 0, pageW, pageH);
    CDC dcPage;
    dcPage.Attach(hMem);
    dcPage.SetAttribDC(hMem);
    dcPage.m_bPrinting = TRUE;
    m_pPrintView->OnPrepareDC(&dcPage, &info);
    if (info.m_bContinuePrinting)
        m_pPrintView->OnPrint(&dcPage, &info);
    dcPage.Detach();

    // Shrunk keeping the black: a row of text stays in its row, its strokes unbroken.
    int oldMode = ::SetStretchBltMode(pDC->m_hDC, BLACKONWHITE);
    COLORREF oldText = ::SetTextColor(pDC->m_hDC, RGB(0, 0, 0));
    COLORREF oldBk = ::SetBkColor(pDC->m_hDC, RGB(255, 255, 255));
    ::StretchBlt(pDC->m_hDC, page.left, page.top, page.Width(), page.Height(), hMem, 0, 0, pageW, pageH, SRCCOPY);
    ::SetBkColor(pDC->m_hDC, oldBk);
    ::SetTextColor(pDC->m_hDC, oldText);
    ::SetStretchBltMode(pDC->m_hDC, oldMode);
    ::SelectObject(hMem, hOld);
    ::DeleteObject(hBits);
    ::DeleteDC(hMem);
    return TRUE;
}

void CPreviewView::OnPreviewClose()
{
    CView* pView = m_pPrintView;
    if (!pView) {
        DestroyWindow();
        return;
    }
    CPoint pt(0, 0);
    pView->OnEndPrintPreview(&m_dcAttrib, m_pPreviewInfo, pt, this);
}

void CPreviewView::OnNextPage()
{
    SetCurrentPage(m_nCurrentPage + 1);
}

void CPreviewView::OnPrevPage()
{
    if (m_nCurrentPage > 1)
        SetCurrentPage(m_nCurrentPage - 1);
}

void CPreviewView::OnPreviewPrint()
{
    CView* pView = m_pPrintView;
    OnPreviewClose();
    if (pView && ::IsWindow(pView->m_hWnd))
        pView->PostMessage(WM_COMMAND, ID_FILE_PRINT);
}

void CPreviewView::OnSize(UINT nType, int cx, int cy)
{
    CView::OnSize(nType, cx, cy);
    Invalidate(TRUE);
}

int CPreviewView::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message)
{
    return CWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
}
