// The output window's bar and its tab window: records in, navigation out.
#include "ide/output/MessageBar.h"
#include "resources/ideres.h"

// ---------------------------------------------------------------- tab window

IMPLEMENT_DYNAMIC(C_MessageWnd, TWKTabWnd)

BEGIN_MESSAGE_MAP(C_MessageWnd, TWKTabWnd)
    ON_WM_CREATE()
    ON_MESSAGE(CU_WM_MESSAGE_RECORD, OnRecord)
    ON_MESSAGE(WM_OUTPUT_NAVIGATE, OnNavigate)
    ON_WM_SETFOCUS()
    ON_WM_LBUTTONDOWN()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_WM_WINDOWPOSCHANGING()
END_MESSAGE_MAP()

namespace {
// Indexed by page index 0..2 in the order of the pages arrays below and of OUTPUT_PAGE_*; bit i of
// the page flags selects entry i.
const char* const kPageLabels[3] = { "Build", "Find in Files", "Result" };
const UINT kPageIDs[3] = { IDW_OUTPUT_BUILD, IDW_OUTPUT_FINDINFILES, IDW_OUTPUT_RESULT };
} // namespace

// The flag bits choose which pages OnCreate makes; every page gets this window as its owner.
C_MessageWnd::C_MessageWnd(DWORD dwPageFlags)
    : m_wndBuild(this), m_wndFindInFiles(this), m_wndResult(this), m_nPageFlags(dwPageFlags)
{
}

C_MessageWnd::~C_MessageWnd() = default;

C_MessageCtrl* C_MessageWnd::GetPageByIndex(int nPage)
{
    C_MessageCtrl* pages[3] = { &m_wndBuild, &m_wndFindInFiles, &m_wndResult };
    // Returns null for an index outside 0..2 and for a page whose flag bit left it uncreated.
    if (nPage < 0 || nPage > 2 || !pages[nPage]->m_hWnd)
        return nullptr;
    return pages[nPage];
}

int C_MessageWnd::OnCreate(LPCREATESTRUCT lpcs)
{
    if (TWKTabWnd::OnCreate(lpcs) == -1)
        return -1;
    C_MessageCtrl* pages[3] = { &m_wndBuild, &m_wndFindInFiles, &m_wndResult };
    for (int i = 0; i < 3; i++) {
        // For example, flags 5 (bits 0 and 2) create Build and Result and skip Find in Files.
        if (!(m_nPageFlags & (1u << i)))
            continue;
        if (!pages[i]->Create(this, kPageIDs[i]))
            return -1;
        // A page's double-click navigation is sent here and forwarded on by OnNavigate.
        pages[i]->m_hNotify = m_hWnd;
    }
    return 0;
}

// Runs after Create. Only created pages get tabs, so tab indexes count created pages only: with
// flags 5, Result is tab 1.
void C_MessageWnd::InitTabs()
{
    C_MessageCtrl* pages[3] = { &m_wndBuild, &m_wndFindInFiles, &m_wndResult };
    for (int i = 0; i < 3; i++) {
        if (!pages[i]->m_hWnd)
            continue;
        AddTab(pages[i], kPageLabels[i]);
        // GetTabCount() - 1 is the tab just added.
        SetScrollStyle(GetTabCount() - 1, WS_HSCROLL | WS_VSCROLL);
    }
    // If the font cannot be made, the tabs keep their default fonts.
    if (m_fontTabs.CreateFont(-15, 0, 0, 0, FW_HEAVY, FALSE, FALSE, FALSE, 0, 0, 0, 0, 0, "System")) {
        SetActiveTabFont(&m_fontTabs, FALSE);
        SetSelectedTabFont(&m_fontTabs, FALSE);
        SetUnselectedTabFont(&m_fontTabs, FALSE);
    }
    RecalcLayout();
    // With no pages created, nothing is activated.
    if (GetTabCount() > 0) {
        ActivateTab(0);
        ScrollToTab(0);
    }
}

void C_MessageWnd::RefreshLayout()
{
    if (!m_hWnd)
        return;
    // A hidden window is not laid out. The WM_SIZE with the current client size makes the tab
    // window place its page again after RecalcLayout.
    if (IsWindowVisible()) {
        CRect rc;
        GetClientRect(&rc);
        RecalcLayout();
        SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(rc.Width(), rc.Height()));
    }
}

void C_MessageWnd::SetPageScrollInfo(int nBar, CWnd* pPage, SCROLLINFO* pInfo, BOOL bRedraw)
{
    int nIndex;
    // Pages that are not among the tabs, or that have no scroll-style entry, are ignored.
    if (!m_hWnd || !FindTab(pPage, nIndex) || nIndex >= m_arrScrollStyle.GetSize())
        return;
    // The active page's bar shows it; every page's record keeps it for its next activation.
    auto* pRecord = static_cast<SCROLLINFO*>((nBar == SB_HORZ ? m_arrHScrollInfo : m_arrVScrollInfo)[nIndex]);
    *pRecord = *pInfo;
    // The stored record always holds every field, whatever the caller's mask, so it can be applied
    // whole later.
    pRecord->cbSize = sizeof(SCROLLINFO);
    pRecord->fMask = SIF_ALL;
    if (pPage == m_pActiveWnd)
        if (CWnd* pBar = GetScrollBar(nBar == SB_HORZ ? 0 : 1, pPage)) {
            AfxSetScrollInfo(pBar->m_hWnd, SB_CTL, pInfo, bRedraw);
            // Without a redraw now, the bar paints with the next paint.
            if (!bRedraw)
                ::InvalidateRect(pBar->m_hWnd, nullptr, FALSE);
        }
}

C_MessageCtrl* C_MessageWnd::GetActivePage() const
{
    CWnd* pWnd = nullptr;
    if (!m_hWnd || !GetActiveTabWnd(pWnd))
        return nullptr;
    // Null when the active tab's window is not a message page.
    return dynamic_cast<C_MessageCtrl*>(pWnd);
}

void C_MessageWnd::ShowPage(C_MessageCtrl* pPage)
{
    int nIndex;
    // A null page, the page already in front, or a window that is not a tab is left alone.
    if (pPage && pPage != m_pActiveWnd && FindTab(pPage, nIndex)) {
        ActivateTab(nIndex);
        ScrollToTab(nIndex);
    }
}

void C_MessageWnd::BeginRecordBatch()
{
    // Batches nest, and only the outermost Begin defers carets. For example, Begin, Begin, End
    // leaves the count at 1 and carets still deferred.
    if (m_nBatch++ == 0)
        for (C_MessageCtrl* pPage : { &m_wndBuild, &m_wndFindInFiles, &m_wndResult })
            pPage->DeferCaret(TRUE);
}

void C_MessageWnd::EndRecordBatch()
{
    // An End with no open batch does nothing; only the End that brings the count to 0 releases the
    // carets and shows the page.
    if (m_nBatch <= 0 || --m_nBatch > 0)
        return;
    for (C_MessageCtrl* pPage : { &m_wndBuild, &m_wndFindInFiles, &m_wndResult })
        pPage->DeferCaret(FALSE);
    ShowBatchPage();
}

void C_MessageWnd::FlushRecordBatch()
{
    // The count and the deferral stay as they are, so the batch goes on after the flush.
    if (m_nBatch <= 0)
        return;
    for (C_MessageCtrl* pPage : { &m_wndBuild, &m_wndFindInFiles, &m_wndResult })
        pPage->ShowPendingCaret();
    ShowBatchPage();
}

void C_MessageWnd::ShowBatchPage()
{
    if (C_MessageCtrl* pPage = m_pBatchPage) {
        // Cleared before ShowPage, so a later End or Flush does not show the page again.
        m_pBatchPage = nullptr;
        ShowPage(pPage);
    }
}

LRESULT C_MessageWnd::OnRecord(WPARAM wParam, LPARAM lParam)
{
    const auto* pRec = reinterpret_cast<const tagMessageRecord*>(lParam);
    if (!pRec)
        return 1;
    // Log records carry a path and may have empty text, so they pass the empty-text test.
    BOOL bLog = pRec->kind == CU_REC_START_LOG || pRec->kind == CU_REC_WRITE_LOG;
    if (!bLog && pRec->text[0] == '\0')
        return 1;
    // Kinds from MESSAGE through ERROR go to Build; every other kind goes to Result, log records
    // included.
    C_MessageCtrl* pPage = pRec->kind >= CU_REC_MESSAGE && pRec->kind <= CU_REC_ERROR ? &m_wndBuild : &m_wndResult;
    // A record for a page that was not created is dropped, though 1 is still answered.
    if (!pPage->m_hWnd)
        return 1;
    // A log's start or write adds no line to show: the page in front stays (the write's
    // failure shows the Build page that says so).
    if (!bLog && m_nBatch > 0)
        m_pBatchPage = pPage;
    else if (!bLog)
        ShowPage(pPage);
    // wParam passes through unchanged, so the page can tell a long record from a short one.
    pPage->SendMessage(CU_WM_MESSAGE_RECORD, wParam, lParam);
    return 1;
}

LRESULT C_MessageWnd::OnNavigate(WPARAM wParam, LPARAM lParam)
{
    if (CWnd* pParent = GetParent())
        pParent->SendMessage(WM_OUTPUT_NAVIGATE, wParam, lParam);
    return 1;
}

void C_MessageWnd::FocusActivePage()
{
    if (C_MessageCtrl* pPage = GetActivePage())
        pPage->SetFocus();
}

void C_MessageWnd::OnSetFocus(CWnd* pOldWnd)
{
    TWKTabWnd::OnSetFocus(pOldWnd);
    // Clicks, scrolling and focus that land on the tab window hand focus back to the active page,
    // so keys reach its text.
    FocusActivePage();
}

void C_MessageWnd::OnLButtonDown(UINT nFlags, CPoint point)
{
    TWKTabWnd::OnLButtonDown(nFlags, point);
    FocusActivePage();
}

void C_MessageWnd::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    TWKTabWnd::OnHScroll(nSBCode, nPos, pScrollBar);
    FocusActivePage();
}

void C_MessageWnd::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    TWKTabWnd::OnVScroll(nSBCode, nPos, pScrollBar);
    FocusActivePage();
}

void C_MessageWnd::OnWindowPosChanging(WINDOWPOS* pPos)
{
    // Every page keeps the tab window's two bars.
    for (int i = 0; i < GetTabCount() && i < m_arrScrollStyle.GetSize(); i++)
        m_arrScrollStyle[i] = WS_HSCROLL | WS_VSCROLL;
    TWKTabWnd::OnWindowPosChanging(pPos);
}

// ---------------------------------------------------------------- bar

IMPLEMENT_DYNAMIC(C_MessageBar, TWKControlBar)

BEGIN_MESSAGE_MAP(C_MessageBar, TWKControlBar)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_ERASEBKGND()
    ON_WM_CONTEXTMENU()
    ON_WM_SETFOCUS()
    ON_WM_LBUTTONDOWN()
    ON_MESSAGE(CU_WM_MESSAGE_RECORD, OnRecord)
    ON_MESSAGE(WM_OUTPUT_NAVIGATE, OnNavigate)
    ON_COMMAND(ID_OUTPUT_CLEAR, OnClear)
END_MESSAGE_MAP()

C_MessageBar::C_MessageBar(DWORD dwPageFlags) : m_wndTabs(dwPageFlags)
{
}

C_MessageBar::~C_MessageBar() = default;

int C_MessageBar::OnCreate(LPCREATESTRUCT lpcs)
{
    if (TWKControlBar::OnCreate(lpcs) == -1)
        return -1;
    // The tab window must exist before InitTabs adds pages to it.
    if (!m_wndTabs.Create(this, WS_CHILD | WS_VISIBLE | TCS_TABS, IDW_OUTPUT_TABS))
        return -1;
    m_wndTabs.InitTabs();
    return 0;
}

void C_MessageBar::OnSize(UINT nType, int cx, int cy)
{
    if (m_wndTabs.m_hWnd) {
        CRect rc;
        GetInsideRect(rc);
        // The tabs fill the inside rectangle before the base handler runs.
        m_wndTabs.SetWindowPos(nullptr, rc.left, rc.top, rc.Width(), rc.Height(),
                               SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
    }
    TWKControlBar::OnSize(nType, cx, cy);
}

BOOL C_MessageBar::OnEraseBkgnd(CDC* pDC)
{
    // All but the inside, which the tabs cover. The border's erase hands a DC of the whole
    // window, the paint one of the client: the inside is put where this DC has it, else the
    // border's right and bottom lines kept what was on the screen before.
    CRect rcAll, rcInside;
    pDC->GetClipBox(&rcAll);
    GetInsideRect(rcInside);
    POINT ptDC = { 0, 0 }, ptClient = { 0, 0 };
    ::GetDCOrgEx(pDC->m_hDC, &ptDC);
    ClientToScreen(&ptClient);
    // For example, with the DC origin at screen (100,100) and the client origin at (103,120), the
    // inside moves by (3,20) into this DC's coordinates.
    rcInside.OffsetRect(ptClient.x - ptDC.x, ptClient.y - ptDC.y);
    HBRUSH hFace = ::GetSysColorBrush(COLOR_BTNFACE);
    const RECT strips[4] = { { rcAll.left, rcAll.top, rcAll.right, rcInside.top },
                             { rcAll.left, rcInside.bottom, rcAll.right, rcAll.bottom },
                             { rcAll.left, rcInside.top, rcInside.left, rcInside.bottom },
                             { rcInside.right, rcInside.top, rcAll.right, rcInside.bottom } };
    // A strip with no area, where the inside touches the edge, is skipped.
    for (const RECT& rc : strips)
        if (rc.right > rc.left && rc.bottom > rc.top)
            ::FillRect(pDC->m_hDC, &rc, hFace);
    // TRUE tells the system the background is done.
    return TRUE;
}

void C_MessageBar::OnContextMenu(CWnd* pWnd, CPoint point)
{
    CWnd* pParent = GetParent();
    // A context menu on the bar itself goes to the parent, with the bar's handle as the window;
    // anything else goes to the base handler.
    if (pWnd == this && pParent) {
        pParent->SendMessage(WM_CONTEXTMENU, (WPARAM)m_hWnd, MAKELPARAM(point.x, point.y));
        return;
    }
    TWKControlBar::OnContextMenu(pWnd, point);
}

void C_MessageBar::OnSetFocus(CWnd* pOldWnd)
{
    TWKControlBar::OnSetFocus(pOldWnd);
    if (C_MessageCtrl* pPage = GetActivePage())
        pPage->SetFocus();
}

void C_MessageBar::OnLButtonDown(UINT nFlags, CPoint point)
{
    TWKControlBar::OnLButtonDown(nFlags, point);
    if (C_MessageCtrl* pPage = GetActivePage())
        pPage->SetFocus();
}

LRESULT C_MessageBar::OnRecord(WPARAM wParam, LPARAM lParam)
{
    // Answers 0 when the tab window does not exist, and otherwise whatever the tab window answers.
    return m_wndTabs.m_hWnd ? m_wndTabs.SendMessage(CU_WM_MESSAGE_RECORD, wParam, lParam) : 0;
}

LRESULT C_MessageBar::OnNavigate(WPARAM wParam, LPARAM lParam)
{
    // This is the end of the navigation chain that starts at a page's double-click.
    if (CWnd* pMain = AfxGetMainWnd())
        pMain->SendMessage(WM_OUTPUT_NAVIGATE, wParam, lParam);
    return 1;
}

void C_MessageBar::OnClear()
{
    // TRUE empties the page's text as well as its records.
    if (C_MessageCtrl* pPage = GetActivePage())
        pPage->Clear(TRUE);
}

void C_MessageBar::ActivatePage(int nPage)
{
    // nPage is a page index, not a tab index; a page that was not created is ignored.
    if (C_MessageCtrl* pPage = m_wndTabs.GetPageByIndex(nPage))
        m_wndTabs.ShowPage(pPage);
}

void C_MessageBar::ActivatePage(CWnd* pPage)
{
    // A window that is not a message page becomes null, which ShowPage ignores.
    m_wndTabs.ShowPage(dynamic_cast<C_MessageCtrl*>(pPage));
}

BOOL C_MessageBar::HasFocus()
{
    HWND hFocus = ::GetFocus();
    // TRUE only when a page window itself has the focus, not the tab window or the bar.
    for (int i = 0; i < 3; i++)
        if (C_MessageCtrl* pPage = m_wndTabs.GetPageByIndex(i))
            if (pPage->m_hWnd == hFocus)
                return TRUE;
    return FALSE;
}

void C_MessageBar::Copy()
{
    if (C_MessageCtrl* pPage = GetActivePage())
        pPage->CopySelection();
}

void C_MessageBar::SelectAll()
{
    if (C_MessageCtrl* pPage = GetActivePage())
        pPage->SelectAllText();
}

BOOL C_MessageBar::IsActivePageEmpty()
{
    C_MessageCtrl* pPage = GetActivePage();
    // No active page counts as empty.
    return !pPage || pPage->IsEmpty();
}

BOOL C_MessageBar::HasActiveSelection()
{
    C_MessageCtrl* pPage = GetActivePage();
    // No active page counts as having no selection.
    return pPage && pPage->HasSelection();
}
