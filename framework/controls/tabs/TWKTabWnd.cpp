/*
 * Hosts a set of child page windows behind a tab control and shows one page at a time.
 * TWKTabWndBase owns the tab control, the active page and the window that gets activation notices.
 * It builds pages from runtime classes and hides and shows them as tabs are chosen. The control
 * reports a choice with TWKTCN_ACTIVATE, which leads back into ActivateTab. TWKTabWnd puts the tab
 * strip at the bottom, beside a horizontal scroll bar behind a draggable splitter, and adds a
 * vertical bar on the right. It keeps a scroll style and saved bar positions for each tab, held in
 * three arrays that it keeps in step with the tabs, and passes scroll messages on to the active
 * page.
 */
#include "framework/controls/tabs/TWKTabWnd.h"
#include <algorithm>

namespace {
// Set while activations move no focus (TWKQuietTabActivations).
thread_local int t_nQuietActivations = 0;
// The splitter cursor the tab windows share with the dock bars' splitters.
const UINT kSplitterCursorId = 30980;
// The horizontal bar keeps at least this much of the inside rectangle.
const int kMinHScrollRoom = 60;
}

// ---------------------------------------------------------------------------
// TWKTabWndBase

IMPLEMENT_DYNAMIC(TWKTabWndBase, CWnd)

BEGIN_MESSAGE_MAP(TWKTabWndBase, CWnd)
    ON_WM_DESTROY()
    ON_MESSAGE(WM_CHILDACTIVATE, OnChildActivate)
    ON_MESSAGE(TWKTCN_ACTIVATE, OnTabActivate)
    ON_MESSAGE(TWKTCN_ACTIVETABCLICKED, OnActiveTabClicked)
END_MESSAGE_MAP()

TWKTabWndBase::TWKTabWndBase()
    : m_pTabCtrl(NULL), m_pActiveWnd(NULL), m_pWndCreating(NULL), m_pNotifyWnd(NULL)
{
}

// Destroying the window here runs OnDestroy, which deletes the tab control and sets the pointer to
// NULL.
TWKTabWndBase::~TWKTabWndBase()
{
    // A window still alive here gets its WM_DESTROY through this class's map.
    if (m_hWnd && ::IsWindow(m_hWnd) && FromHandlePermanent(m_hWnd) == this)
        DestroyWindow();
    // Deleting a NULL pointer does nothing, so this only frees a control that OnDestroy did not
    // reach.
    delete m_pTabCtrl;
}

// The class, title, rectangle and context are ignored; only the parent, style and ID are passed
// on.
BOOL TWKTabWndBase::Create(LPCSTR, LPCSTR, DWORD dwStyle, const RECT&, CWnd* pParentWnd, UINT nID,
                           CCreateContext*)
{
    return Create(pParentWnd, dwStyle, nID);
}

BOOL TWKTabWndBase::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    // The parent becomes the activation target before creation, so SetNotifyWnd is needed only to
    // send notices somewhere else.
    m_pNotifyWnd = pParentWnd;
    // When a window handle is already attached, creating the window is skipped and only the tab
    // control is built.
    if (!m_hWnd)
    {
        LPCSTR lpszClass = AfxRegisterWndClass(CS_DBLCLKS);
        // The window starts with zero size; WM_SIZE and RecalcLayout give sizes to it and its
        // children later.
        if (!CreateEx(0, lpszClass, NULL, dwStyle, 0, 0, 0, 0, pParentWnd->GetSafeHwnd(), (HMENU)(UINT_PTR)nID))
            return FALSE;
    }
    try
    {
        // CreateTabCtrl is virtual and the base version returns FALSE, so a plain TWKTabWndBase
        // always fails here. The failure becomes an exception so that both ways of failing share
        // one cleanup.
        if (!CreateTabCtrl(dwStyle, TWK_IDW_TABCTRL))
            AfxThrowResourceException();
    }
    catch (CException* e)
    {
        e->Delete();
        // Destroying the window runs OnDestroy, which frees any tab control that was partly
        // created.
        DestroyWindow();
        return FALSE;
    }
    return TRUE;
}

BOOL TWKTabWndBase::CreateScrollBar(DWORD dwStyle, UINT nID)
{
    // The bar starts at 1x1. RecalcLayout places it later and finds it again through its control
    // ID.
    HWND hBar = ::CreateWindowExA(0, "SCROLLBAR", NULL, dwStyle | WS_CHILD, 0, 0, 1, 1, m_hWnd,
                                  (HMENU)(UINT_PTR)nID, AfxGetInstanceHandle(), NULL);
    return hBar != NULL;
}

// Subclasses override these three hooks; in the base there is no tab control, no per-tab scroll
// style and no layout.
BOOL TWKTabWndBase::CreateTabCtrl(DWORD, UINT) { return FALSE; }
void TWKTabWndBase::SetScrollStyle(int, DWORD) {}
void TWKTabWndBase::RecalcLayout() {}

CWnd* TWKTabWndBase::CreatePage(CRuntimeClass* pViewClass, CCreateContext* pContext, UINT nID)
{
    CObject* pObject = NULL;
    try
    {
        // Construction errors raised as MFC exceptions end with a NULL page and no object left
        // over.
        pObject = pViewClass ? pViewClass->CreateObject() : NULL;
    }
    catch (CException* e)
    {
        e->Delete();
        return NULL;
    }
    if (!pObject)
        return NULL;
    // An object that is not a window cannot be a page, so it is deleted here.
    if (!pObject->IsKindOf(RUNTIME_CLASS(CWnd)))
    {
        delete pObject;
        return NULL;
    }
    // A -1 ID is replaced by one that follows the tab count; with three tabs the page gets
    // TWK_IDW_FIRSTPAGE + 3.
    if (nID == (UINT)-1)
        nID = TWK_IDW_FIRSTPAGE + GetTabCount();
    CWnd* pWnd = static_cast<CWnd*>(pObject);
    // Points to the page only while its Create call runs and is set back to NULL right after.
    m_pWndCreating = pWnd;
    // A window that fails here may already have deleted itself (views do): it is not touched again.
    BOOL bCreated = pWnd->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, nID, pContext);
    m_pWndCreating = NULL;
    return bCreated ? pWnd : NULL;
}

TWKTab* TWKTabWndBase::InsertTab(CRuntimeClass* pViewClass, int nIndex, LPCTSTR lpszLabel,
                                 CCreateContext* pContext, UINT nID)
{
    // The index is checked before any page is created, so a bad index leaves no window behind. An
    // index equal to the count appends.
    if (!m_pTabCtrl || nIndex < 0 || nIndex > GetTabCount())
        return NULL;
    CWnd* pWnd = CreatePage(pViewClass, pContext, nID);
    return pWnd ? InsertTab(pWnd, nIndex, lpszLabel) : NULL;
}

TWKTab* TWKTabWndBase::InsertTab(CWnd* pWnd, int nIndex, LPCTSTR lpszLabel)
{
    if (!m_pTabCtrl)
        return NULL;
    TWKTab* pTab = m_pTabCtrl->InsertTab(nIndex, lpszLabel, pWnd, 0, NULL);
    if (pTab)
    {
        // SetScrollStyle is virtual. Here it records a zero style for the new tab's slot before
        // the page is shown.
        SetScrollStyle(nIndex, 0);
        ShowNewPage(pWnd, nIndex);
    }
    return pTab;
}

TWKTab* TWKTabWndBase::AddTab(CRuntimeClass* pViewClass, LPCTSTR lpszLabel, CCreateContext* pContext, UINT nID)
{
    if (!m_pTabCtrl)
        return NULL;
    CWnd* pWnd = CreatePage(pViewClass, pContext, nID);
    return pWnd ? AddTab(pWnd, lpszLabel) : NULL;
}

TWKTab* TWKTabWndBase::AddTab(CWnd* pWnd, LPCTSTR lpszLabel)
{
    if (!m_pTabCtrl)
        return NULL;
    TWKTab* pTab = m_pTabCtrl->AddTab(lpszLabel, pWnd, 0, NULL);
    if (pTab)
    {
        // Read after the control has added the tab, GetTabCount() - 1 is the new tab's index.
        SetScrollStyle(GetTabCount() - 1, 0);
        ShowNewPage(pWnd, GetTabCount() - 1);
    }
    return pTab;
}

TWKQuietTabActivations::TWKQuietTabActivations()
{
    // The counter is per thread, and guards can nest; ActivateTab moves focus and raises the frame
    // only when it is back at zero.
    t_nQuietActivations++;
}

TWKQuietTabActivations::~TWKQuietTabActivations()
{
    t_nQuietActivations--;
}

void TWKTabWndBase::ShowNewPage(CWnd* pWnd, int nIndex)
{
    // Empty pointers, destroyed windows and the page that is already active are left alone.
    if (!pWnd || !::IsWindow(pWnd->m_hWnd) || pWnd == m_pActiveWnd)
        return;
    // A page made visible would paint over the active one: it waits hidden for its tab.
    if (m_pActiveWnd)
    {
        pWnd->ShowWindow(SW_HIDE);
        return;
    }
    // The first page comes up as if its tab were clicked, without taking the focus.
    TWKQuietTabActivations quiet;
    ActivateTab(pWnd, nIndex);
}

void TWKTabWndBase::SetTabIcon(int nIndex, LPCTSTR lpszResourceName, int cx, int cy)
{
    if (m_pTabCtrl)
        m_pTabCtrl->SetTabIcon(nIndex, lpszResourceName, cx, cy);
}

void TWKTabWndBase::SetTabIcon(int nIndex, UINT nIDIcon, int cx, int cy)
{
    if (m_pTabCtrl)
        m_pTabCtrl->SetTabIcon(nIndex, nIDIcon, cx, cy);
}

void TWKTabWndBase::SetTabIcon(int nIndex, HICON hIcon)
{
    if (m_pTabCtrl)
        m_pTabCtrl->SetTabIcon(nIndex, hIcon);
}

CWnd* TWKTabWndBase::GetPage(int nIndex) const
{
    TWKTab* pTab = m_pTabCtrl ? m_pTabCtrl->GetTab(nIndex) : NULL;
    // The tab's client object is taken to be the page window that was given when the tab was
    // added.
    return pTab ? static_cast<CWnd*>(pTab->m_pClient) : NULL;
}

void TWKTabWndBase::DeleteTab(int nIndex)
{
    if (!m_pTabCtrl || !m_pTabCtrl->GetTab(nIndex))
        return;
    // The active pointer is cleared before the tab goes, so it never points to a removed page; no
    // other page is activated here.
    if (GetPage(nIndex) == m_pActiveWnd)
        m_pActiveWnd = NULL;
    m_pTabCtrl->DeleteTab(nIndex);
}

void TWKTabWndBase::DeleteTab(CWnd* pWnd)
{
    int nIndex;
    // A window with no tab is ignored.
    if (FindTab(pWnd, nIndex))
        DeleteTab(nIndex);
}

void TWKTabWndBase::RenameTab(int nIndex, LPCTSTR lpszLabel)
{
    if (m_pTabCtrl)
        m_pTabCtrl->RenameTab(nIndex, lpszLabel);
}

void TWKTabWndBase::RenameTab(CWnd* pWnd, LPCTSTR lpszLabel)
{
    int nIndex;
    if (FindTab(pWnd, nIndex))
        RenameTab(nIndex, lpszLabel);
}

void TWKTabWndBase::ActivateTab(int nIndex)
{
    CWnd* pWnd = GetPage(nIndex);
    if (pWnd)
        ActivateTab(pWnd, nIndex);
}

void TWKTabWndBase::ActivateTab(CWnd* pWnd)
{
    int nIndex;
    if (FindTab(pWnd, nIndex))
        ActivateTab(pWnd, nIndex);
}

void TWKTabWndBase::ActivateTab(CWnd* pWnd, int nIndex)
{
    // A NULL page or an index the control does not know does nothing.
    if (!pWnd || !m_pTabCtrl || !m_pTabCtrl->GetTab(nIndex))
        return;
    CWnd* pPrevious = m_pActiveWnd;
    // The page becomes active before the control is asked. The nested call from TWKTCN_ACTIVATE
    // then sees the same page, has nothing to hide and, in TWKTabWnd, skips swapping the scroll
    // bars.
    m_pActiveWnd = pWnd;
    int nActive;
    // The control answers with TWKTCN_ACTIVATE, which runs this once more before the call returns.
    if (!m_pTabCtrl->GetActiveTab(nActive) || nActive != nIndex)
        m_pTabCtrl->ActivateTab(nIndex);
    // The old page is hidden only if it is a different window that still exists.
    if (pPrevious && pPrevious != pWnd && ::IsWindow(pPrevious->m_hWnd))
        pPrevious->ShowWindow(SW_HIDE);
    pWnd->ShowWindow(SW_SHOW);
    if (t_nQuietActivations == 0)
        FocusPage(pWnd);
    // A view page also brings its top-level frame to the top of the z-order, unless a quiet guard
    // is active.
    if (t_nQuietActivations == 0 && pWnd->IsKindOf(RUNTIME_CLASS(CView)))
    {
        CWnd* pTop = GetTopLevelFrame();
        if (pTop)
            pTop->SetWindowPos(&wndTop, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE);
    }
    // Layout first places the new page in the inside rectangle, then the whole window is
    // repainted.
    RecalcLayout();
    Invalidate(TRUE);
}

void TWKTabWndBase::FocusPage(CWnd* pWnd)
{
    // Views are focused through their frame's SetActiveView, so the frame records them as the
    // active view.
    if (pWnd->IsKindOf(RUNTIME_CLASS(CView)))
    {
        CFrameWnd* pFrame = pWnd->GetParentFrame();
        if (pFrame)
            pFrame->SetActiveView(static_cast<CView*>(pWnd), TRUE);
        return;
    }
    // A page that holds the focus already would end where it began; a hidden frame's layout
    // passes activate their tabs again and again, and each move is a round of messages.
    if (::GetFocus() == pWnd->m_hWnd)
        return;
    // Focus goes to this window first, then to the page, and the page is then made the active
    // window.
    SetFocus();
    pWnd->SetFocus();
    pWnd->SetActiveWindow();
}

void TWKTabWndBase::ClearSelection()
{
    if (m_pTabCtrl)
        m_pTabCtrl->ClearSelection();
}

void TWKTabWndBase::ScrollToTab(int nIndex)
{
    if (m_pTabCtrl)
        m_pTabCtrl->ScrollToTab(nIndex);
}

void TWKTabWndBase::ScrollToTab(CWnd* pWnd)
{
    int nIndex;
    if (FindTab(pWnd, nIndex))
        ScrollToTab(nIndex);
}

void TWKTabWndBase::FocusActiveTabWnd()
{
    int nIndex;
    // The page comes from the control's active index, not from m_pActiveWnd.
    if (!m_pTabCtrl || !m_pTabCtrl->GetActiveTab(nIndex))
        return;
    CWnd* pWnd = GetPage(nIndex);
    if (pWnd)
        FocusPage(pWnd);
}

CWnd* TWKTabWndBase::SetNotifyWnd(CWnd* pWnd)
{
    // NULL sends the target back to the parent; the target in use is returned.
    m_pNotifyWnd = pWnd ? pWnd : GetParent();
    return m_pNotifyWnd;
}

CWnd* TWKTabWndBase::GetNotifyWnd() { return m_pNotifyWnd; }

// With no tab strip or bars, the whole client area belongs to the page.
void TWKTabWndBase::GetInsideRect(LPRECT lpRect) { GetClientRect(lpRect); }

int TWKTabWndBase::GetTabCount() const { return m_pTabCtrl ? m_pTabCtrl->GetTabCount() : 0; }

BOOL TWKTabWndBase::GetTabInfo(int nIndex, LPCTSTR& lpszLabel, BOOL& bSelected, CWnd*& pWnd, void*& pExtra) const
{
    CObject* pClient = NULL;
    DWORD dwUserData = 0;
    // The control's user data is read and then dropped; only the label, selection, page and extra
    // pointer are returned.
    if (!m_pTabCtrl || !m_pTabCtrl->GetTabInfo(nIndex, lpszLabel, bSelected, pClient, dwUserData, pExtra))
        return FALSE;
    pWnd = static_cast<CWnd*>(pClient);
    return TRUE;
}

BOOL TWKTabWndBase::FindTab(const CWnd* pWnd, int& nIndex) const
{
    return pWnd && m_pTabCtrl && m_pTabCtrl->FindTab(pWnd, nIndex);
}

BOOL TWKTabWndBase::GetActiveTabWnd(CWnd*& pWnd) const
{
    int nIndex;
    // On FALSE, pWnd is left as it was.
    if (!m_pTabCtrl || !m_pTabCtrl->GetActiveTab(nIndex) || !GetPage(nIndex))
        return FALSE;
    pWnd = GetPage(nIndex);
    return TRUE;
}

BOOL TWKTabWndBase::GetActiveTabIndex(int& nIndex) const
{
    return m_pTabCtrl && m_pTabCtrl->GetActiveTab(nIndex);
}

void TWKTabWndBase::DeferMove(HDWP& hdwp, CWnd* pWnd, const CRect& rc, UINT nFlags)
{
    // A NULL handle, which can come from an earlier failed DeferWindowPos, makes every later call
    // do nothing.
    if (!hdwp || !pWnd || !pWnd->m_hWnd)
        return;
    CRect now;
    pWnd->GetWindowRect(&now);
    ::MapWindowPoints(NULL, ::GetParent(pWnd->m_hWnd), reinterpret_cast<LPPOINT>(&now), 2);
    // A window already in place is not moved, so it is spared a repaint.
    if (now == rc)
        return;
    hdwp = ::DeferWindowPos(hdwp, pWnd->m_hWnd, NULL, rc.left, rc.top, rc.Width(), rc.Height(),
                            nFlags | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
}

void TWKTabWndBase::InvalidateControlPart(const RECT& rcPaint)
{
    if (!m_pTabCtrl || !m_pTabCtrl->m_hWnd)
        return;
    CRect rcCtrl, rcMeet;
    m_pTabCtrl->GetWindowRect(&rcCtrl);
    ScreenToClient(&rcCtrl);
    if (!rcMeet.IntersectRect(&rcCtrl, &rcPaint))
        return;
    // Moves the overlap into the control's own coordinates. A control at (0,200,300,220) and a
    // paint rectangle of (10,190,50,220) give an overlap of (10,200,50,220), which becomes
    // (10,0,50,20).
    rcMeet.OffsetRect(-rcCtrl.left, -rcCtrl.top);
    m_pTabCtrl->RedrawWindow(&rcMeet, NULL, RDW_INVALIDATE);
}

LRESULT TWKTabWndBase::ForwardActivation(WPARAM wParam, LPARAM lParam)
{
    if (lParam)
        reinterpret_cast<TWKTabActivateInfo*>(lParam)->nCtrlId = GetDlgCtrlID();
    HWND hNotify = m_pNotifyWnd->GetSafeHwnd();
    // Without a live target nothing is sent and 0 is returned; otherwise the target's answer is
    // passed back.
    return ::IsWindow(hNotify) ? ::SendMessageA(hNotify, TWKTCN_ACTIVATE, wParam, lParam) : 0;
}

void TWKTabWndBase::OnDestroy()
{
    // The tab control is destroyed and freed before the base handler runs, so no later code finds
    // a pointer to it.
    if (m_pTabCtrl)
    {
        if (m_pTabCtrl->m_hWnd)
            m_pTabCtrl->DestroyWindow();
        delete m_pTabCtrl;
        m_pTabCtrl = NULL;
    }
    // Pages are child windows destroyed with this one, so the active pointer is dropped here.
    m_pActiveWnd = NULL;
    CWnd::OnDestroy();
}

LRESULT TWKTabWndBase::OnChildActivate(WPARAM wParam, LPARAM lParam)
{
    // The active page gets the focus back before default processing.
    FocusActiveTabWnd();
    return DefWindowProc(WM_CHILDACTIVATE, wParam, lParam);
}

LRESULT TWKTabWndBase::OnTabActivate(WPARAM wParam, LPARAM)
{
    // wParam carries the index the control chose; the virtual ActivateTab lets TWKTabWnd swap the
    // scroll bars.
    int nIndex = (int)wParam;
    CWnd* pWnd = GetPage(nIndex);
    if (pWnd)
        ActivateTab(pWnd, nIndex);
    return 0;
}

LRESULT TWKTabWndBase::OnActiveTabClicked(WPARAM, LPARAM)
{
    FocusActiveTabWnd();
    return 0;
}

// ---------------------------------------------------------------------------
// TWKTabWnd

IMPLEMENT_DYNCREATE(TWKTabWnd, TWKTabWndBase)
IMPLEMENT_DYNCREATE(TWK2DTabWnd, TWKTabWnd)

BEGIN_MESSAGE_MAP(TWKTabWnd, TWKTabWndBase)
    ON_WM_NCCREATE()
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SETCURSOR()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_CAPTURECHANGED()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_MESSAGE(TWKTCN_ACTIVATE, OnTabActivate)
END_MESSAGE_MAP()

TWKTabWnd::TWKTabWnd()
    : m_xSplitter(0), m_xSplitterWanted(0), m_cyTabStrip(0), m_cxVScroll(0), m_cyHScroll(0), m_cxSplitter(5), m_nDragOffset(0),
      m_bTracking(FALSE), m_bOverSplitter(FALSE), m_bFirstSize(TRUE), m_hSplitterCursor(NULL),
      m_hArrowCursor(NULL), m_nTabStyle(0)
{
}

TWKTabWnd::~TWKTabWnd()
{
    // The window is destroyed first, so no handler runs after the scroll records are freed.
    if (m_hWnd && ::IsWindow(m_hWnd) && FromHandlePermanent(m_hWnd) == this)
        DestroyWindow();
    for (INT_PTR i = 0; i < m_arrHScrollInfo.GetSize(); i++)
    {
        // The horizontal and vertical arrays are kept the same length, so one index frees both
        // records.
        delete static_cast<SCROLLINFO*>(m_arrHScrollInfo[i]);
        delete static_cast<SCROLLINFO*>(m_arrVScrollInfo[i]);
    }
}

BOOL TWKTabWnd::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    // The low two bits pick the tab style: bit 0x2 gives 2, else bit 0x1 gives 1, else 0. This
    // must happen before the base Create, because that call runs CreateTabCtrl, which reads it.
    m_nTabStyle = (dwStyle & 0x2) ? 2 : (dwStyle & 0x1) ? 1 : 0;
    // The style bits are cleared so they do not reach the window style.
    if (!TWKTabWndBase::Create(pParentWnd, dwStyle & ~0x3u, nID))
        return FALSE;
    m_hSplitterCursor = ::LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(kSplitterCursorId));
    // Without the resource cursor, the system west-east sizing cursor is used.
    if (!m_hSplitterCursor)
        m_hSplitterCursor = ::LoadCursor(NULL, IDC_SIZEWE);
    m_hArrowCursor = AfxArrowCursor();
    if (!CreateScrollBar(SBS_HORZ, TWK_IDW_HSCROLL) || !CreateScrollBar(SBS_VERT, TWK_IDW_VSCROLL))
        AfxThrowResourceException();
    m_cxVScroll = ::GetSystemMetrics(SM_CXVSCROLL);
    // The tab strip gets the same height as a horizontal scroll bar, so both can share the bottom
    // row.
    m_cyHScroll = m_cyTabStrip = ::GetSystemMetrics(SM_CYHSCROLL);
    return TRUE;
}

BOOL TWKTabWnd::CreateTabCtrl(DWORD, UINT nID)
{
    TWKTabControl* pCtrl = new TWKTabControl;
    // The pointer is stored before Create, so if Create fails, the base failure path and OnDestroy
    // free the control.
    m_pTabCtrl = pCtrl;
    return pCtrl->Create(m_nTabStyle | WS_VISIBLE, CRect(0, 0, 0, 0), this, nID);
}

static SCROLLINFO* NewScrollRecord()
{
    SCROLLINFO* pInfo = new SCROLLINFO();
    pInfo->cbSize = sizeof(SCROLLINFO);
    // SIF_ALL lets one record store everything GetScrollInfo reads and give it all back to
    // SetScrollInfo.
    pInfo->fMask = SIF_ALL;
    return pInfo;
}

TWKTab* TWKTabWnd::InsertTab(CWnd* pWnd, int nIndex, LPCTSTR lpszLabel)
{
    if (nIndex < 0 || nIndex > m_arrScrollStyle.GetSize() || nIndex > GetTabCount())
        return NULL;
    // The three slots are reserved before the base insert. The base then calls
    // SetScrollStyle(nIndex, 0), which finds the slot in range and updates it instead of appending
    // one.
    m_arrScrollStyle.InsertAt(nIndex, (DWORD)0);
    m_arrHScrollInfo.InsertAt(nIndex, NewScrollRecord());
    m_arrVScrollInfo.InsertAt(nIndex, NewScrollRecord());
    TWKTab* pTab = TWKTabWndBase::InsertTab(pWnd, nIndex, lpszLabel);
    // If the control refuses the tab, the reserved slot and its two records are removed, so the
    // arrays stay in step.
    if (!pTab)
    {
        delete static_cast<SCROLLINFO*>(m_arrHScrollInfo[nIndex]);
        delete static_cast<SCROLLINFO*>(m_arrVScrollInfo[nIndex]);
        m_arrScrollStyle.RemoveAt(nIndex);
        m_arrHScrollInfo.RemoveAt(nIndex);
        m_arrVScrollInfo.RemoveAt(nIndex);
    }
    return pTab;
}

void TWKTabWnd::SetScrollStyle(int nIndex, DWORD dwStyle)
{
    if (nIndex < 0)
        return;
    // An index past the end appends exactly one slot; this is the path taken by AddTab. With two
    // tabs, adding a third gives index 2, which is at least the size 2, so a slot is appended.
    if (nIndex >= m_arrScrollStyle.GetSize())
    {
        m_arrScrollStyle.Add(dwStyle);
        m_arrHScrollInfo.Add(NewScrollRecord());
        m_arrVScrollInfo.Add(NewScrollRecord());
        return;
    }
    m_arrScrollStyle[nIndex] = dwStyle;
    // The first page is active as soon as it is added: its bars follow the style set afterwards.
    int nActive;
    if (m_pActiveWnd && FindTab(m_pActiveWnd, nActive) && nActive == nIndex)
    {
        ShowPageBars(nIndex);
        RecalcLayout();
    }
}

void TWKTabWnd::ShowPageBars(int nIndex)
{
    static const DWORD kBarStyles[2] = { WS_HSCROLL, WS_VSCROLL };
    CPtrArray* const arrRecords[2] = { &m_arrHScrollInfo, &m_arrVScrollInfo };
    const UINT nBarIds[2] = { TWK_IDW_HSCROLL, TWK_IDW_VSCROLL };
    // An index of -1 or an out-of-range index hides both bars.
    BOOL bPage = nIndex >= 0 && nIndex < m_arrScrollStyle.GetSize();
    for (int bar = 0; bar < 2; bar++)
    {
        HWND hBar = ::GetDlgItem(m_hWnd, nBarIds[bar]);
        if (!hBar)
            continue;
        // A bar this page uses gets its saved range and position back and is shown; a bar it does
        // not use is hidden.
        if (bPage && (m_arrScrollStyle[nIndex] & kBarStyles[bar]))
        {
            ::SetScrollInfo(hBar, SB_CTL, static_cast<SCROLLINFO*>(arrRecords[bar]->GetAt(nIndex)), TRUE);
            ::ShowWindow(hBar, SW_SHOW);
        }
        else
            ::ShowWindow(hBar, SW_HIDE);
    }
}

void TWKTabWnd::DeleteTab(int nIndex)
{
    if (nIndex < 0 || nIndex >= GetTabCount())
        return;
    // Tabs without a slot skip the array cleanup, but the tab is still removed.
    if (nIndex < m_arrScrollStyle.GetSize())
    {
        delete static_cast<SCROLLINFO*>(m_arrHScrollInfo[nIndex]);
        delete static_cast<SCROLLINFO*>(m_arrVScrollInfo[nIndex]);
        m_arrScrollStyle.RemoveAt(nIndex);
        m_arrHScrollInfo.RemoveAt(nIndex);
        m_arrVScrollInfo.RemoveAt(nIndex);
    }
    TWKTabWndBase::DeleteTab(nIndex);
}

DWORD TWKTabWnd::PageScrollStyle(CWnd* pWnd) const
{
    int nIndex;
    // Windows without a tab, or without a slot, have style 0, so they use no scroll bars.
    if (!FindTab(pWnd, nIndex) || nIndex >= m_arrScrollStyle.GetSize())
        return 0;
    return m_arrScrollStyle[nIndex];
}

CWnd* TWKTabWnd::GetScrollBar(int nBar, CWnd* pWnd)
{
    if (!pWnd)
        pWnd = m_pActiveWnd;
    DWORD dwStyle = PageScrollStyle(pWnd);
    // nBar 0 means the horizontal bar and 1 the vertical bar; NULL means the page does not use
    // that bar.
    if (nBar == 0 && (dwStyle & WS_HSCROLL))
        return GetDlgItem(TWK_IDW_HSCROLL);
    if (nBar == 1 && (dwStyle & WS_VSCROLL))
        return GetDlgItem(TWK_IDW_VSCROLL);
    return NULL;
}

void TWKTabWnd::ActivateTab(CWnd* pWnd, int nIndex)
{
    // The nested call that comes back from the control sees its page already active and skips this
    // block.
    if (pWnd != m_pActiveWnd && GetTabCount() > 0)
    {
        static const DWORD kBarStyles[2] = { WS_HSCROLL, WS_VSCROLL };
        CPtrArray* const arrRecords[2] = { &m_arrHScrollInfo, &m_arrVScrollInfo };
        const UINT nBarIds[2] = { TWK_IDW_HSCROLL, TWK_IDW_VSCROLL };
        int nOld, nNew;
        BOOL bOld = FindTab(m_pActiveWnd, nOld) && nOld < m_arrScrollStyle.GetSize();
        BOOL bNew = FindTab(pWnd, nNew) && nNew < m_arrScrollStyle.GetSize();
        for (int bar = 0; bar < 2; bar++)
        {
            HWND hBar = ::GetDlgItem(m_hWnd, nBarIds[bar]);
            // The outgoing page's bar positions are saved into its records, so returning to that
            // tab restores them.
            if (hBar && bOld && (m_arrScrollStyle[nOld] & kBarStyles[bar]))
                ::GetScrollInfo(hBar, SB_CTL, static_cast<SCROLLINFO*>(arrRecords[bar]->GetAt(nOld)));
        }
        // A NULL page keeps the current bars; the base call then returns at once.
        if (pWnd)
            ShowPageBars(bNew ? nNew : -1);
    }
    TWKTabWndBase::ActivateTab(pWnd, nIndex);
}

void TWKTabWnd::GetInsideRect(LPRECT lpRect)
{
    GetClientRect(lpRect);
    // The tab strip takes a row of m_cyTabStrip pixels at the bottom.
    lpRect->bottom -= m_cyTabStrip;
    if (ActiveUses(WS_VSCROLL))
        lpRect->right -= m_cxVScroll;
}

void TWKTabWnd::GetSplitterRect(LPRECT lpRect)
{
    CRect inside;
    GetInsideRect(&inside);
    ::SetRect(lpRect, inside.left + m_xSplitter, inside.bottom, inside.left + m_xSplitter + m_cxSplitter,
              inside.bottom + m_cyTabStrip);
}

void TWKTabWnd::DeferMoveScrollBar(HDWP& hdwp, CWnd* pBar, const CRect& rc)
{
    if (!pBar)
        return;
    // A bar less than 2 pixels wide or high gets a border; a larger bar has its border removed.
    if (rc.Width() < 2 || rc.Height() < 2)
        pBar->ModifyStyle(0, WS_BORDER);
    else
        pBar->ModifyStyle(WS_BORDER, 0);
    DeferMove(hdwp, pBar, rc);
}

void TWKTabWnd::RecalcLayout()
{
    if (!m_hWnd || !m_pTabCtrl || !m_pTabCtrl->m_hWnd)
        return;
    CRect inside;
    GetInsideRect(&inside);
    // While dragging, only the horizontal bar and the tab control move, so two slots are enough.
    HDWP hdwp = ::BeginDeferWindowPos(m_bTracking ? 2 : 4);
    int cxStrip = inside.Width();
    if (ActiveUses(WS_HSCROLL))
    {
        // Kept off the right end first, so that a window too narrow for both still gets 0.
        if (m_xSplitter >= inside.right - kMinHScrollRoom)
            m_xSplitter = inside.right - kMinHScrollRoom;
        if (m_xSplitter < 1)
            m_xSplitter = 0;
        CRect split;
        GetSplitterRect(&split);
        // The horizontal bar runs from the splitter's right edge to one pixel past the inside
        // rectangle's right edge.
        DeferMoveScrollBar(hdwp, GetDlgItem(TWK_IDW_HSCROLL),
                           CRect(split.right, inside.bottom, inside.right + 1, inside.bottom + m_cyHScroll));
        cxStrip = m_xSplitter;
    }
    // The tab control is moved without redrawing; OnSize and OnMouseMove invalidate it themselves.
    DeferMove(hdwp, m_pTabCtrl, CRect(inside.left, inside.bottom, inside.left + cxStrip, inside.bottom + m_cyTabStrip),
              SWP_NOREDRAW);
    // The page and the vertical bar stay where they are while the splitter is dragged and are
    // placed once the drag ends.
    if (!m_bTracking)
    {
        if (ActiveUses(WS_VSCROLL))
            DeferMoveScrollBar(hdwp, GetDlgItem(TWK_IDW_VSCROLL),
                               CRect(inside.right, inside.top, inside.right + m_cxVScroll, inside.bottom));
        DeferMove(hdwp, m_pActiveWnd, inside);
    }
    if (hdwp)
        ::EndDeferWindowPos(hdwp);
}

// The state is 0 for unselected, 1 for selected and 2 for active, as the three wrappers below pass
// it.
void TWKTabWnd::SetTabFont(CFont* pFont, int nState, BOOL bRedraw)
{
    TWKTabControl* pCtrl = static_cast<TWKTabControl*>(m_pTabCtrl);
    if (pCtrl)
        pCtrl->SetTabFont(pFont, nState, bRedraw);
}

void TWKTabWnd::SetSelectedTabFont(CFont* pFont, BOOL bRedraw) { SetTabFont(pFont, 1, bRedraw); }
void TWKTabWnd::SetUnselectedTabFont(CFont* pFont, BOOL bRedraw) { SetTabFont(pFont, 0, bRedraw); }
void TWKTabWnd::SetActiveTabFont(CFont* pFont, BOOL bRedraw) { SetTabFont(pFont, 2, bRedraw); }

void TWKTabWnd::OnSize(UINT nType, int cx, int cy)
{
    // Minimizing, or a zero-sized area, changes no layout.
    if (nType == SIZE_MINIMIZED || cx <= 0 || cy <= 0)
    {
        CWnd::OnSize(nType, cx, cy);
        return;
    }
    BOOL bHScroll = ActiveUses(WS_HSCROLL);
    if (bHScroll)
    {
        // m_xSplitterWanted keeps the chosen position, and each size only clamps it. With 300
        // wanted, a width of 250 gives 190, and a later width of 500 gives 300 again.
        int nLimit = cx - kMinHScrollRoom;
        if (m_bFirstSize)
        {
            // On the first size, the splitter goes as far right as it can, leaving kMinHScrollRoom
            // for the bar.
            m_xSplitterWanted = std::max(nLimit, 0);
            m_bFirstSize = FALSE;
        }
        m_xSplitter = std::max(std::min(m_xSplitterWanted, nLimit), 0);
    }
    else if (m_bFirstSize)
    {
        CRect inside;
        GetInsideRect(&inside);
        // Without a horizontal bar, the tab strip takes the full inside width.
        m_xSplitter = m_xSplitterWanted = inside.Width();
        m_bFirstSize = FALSE;
    }
    RecalcLayout();
    if (m_pTabCtrl)
        m_pTabCtrl->Invalidate(TRUE);
    if (bHScroll)
    {
        CRect split;
        GetSplitterRect(&split);
        InvalidateRect(&split, TRUE);
    }
    CWnd::OnSize(nType, cx, cy);
}

void TWKTabWnd::OnPaint()
{
    CPaintDC dc(this);
    // The parts of the tab control inside the area being painted are redrawn too.
    InvalidateControlPart(dc.m_ps.rcPaint);
    if (!ActiveUses(WS_HSCROLL))
        return;
    CRect split;
    GetSplitterRect(&split);
    const COLORREF clrLines[5] = { RGB(0, 0, 0), ::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetSysColor(COLOR_BTNFACE),
                                   ::GetSysColor(COLOR_BTNSHADOW), RGB(0, 0, 0) };
    // The splitter is painted as five one-pixel columns: black, highlight, face, shadow, black.
    // This fills the default width of 5.
    for (int i = 0; i < 5; i++)
        dc.FillSolidRect(split.left + i, split.top, 1, split.Height(), clrLines[i]);
}

BOOL TWKTabWnd::OnEraseBkgnd(CDC* pDC)
{
    // With no page, the background is reported as not erased.
    if (!m_pActiveWnd)
        return FALSE;
    if (!ActiveUses(WS_HSCROLL | WS_VSCROLL))
        return TRUE;
    CRect client;
    GetClientRect(&client);
    // Only a strip of the vertical bar's width at the right edge is filled with the button face
    // color.
    pDC->FillSolidRect(client.right - m_cxVScroll, client.top, m_cxVScroll, client.Height(),
                       ::GetSysColor(COLOR_BTNFACE));
    return TRUE;
}

BOOL TWKTabWnd::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (pWnd == this && nHitTest == HTCLIENT && m_bOverSplitter)
        ::SetCursor(m_hSplitterCursor);
    return CWnd::OnSetCursor(pWnd, nHitTest, message);
}

void TWKTabWnd::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (ActiveUses(WS_HSCROLL))
    {
        CRect split;
        GetSplitterRect(&split);
        m_bOverSplitter = split.PtInRect(point);
        if (m_bOverSplitter)
        {
            SetCapture();
            m_bTracking = TRUE;
            // The press point's offset into the splitter is kept, so the splitter does not jump
            // under the mouse.
            m_nDragOffset = point.x - split.left;
            return;
        }
    }
    CWnd::OnLButtonDown(nFlags, point);
}

void TWKTabWnd::OnMouseMove(UINT nFlags, CPoint point)
{
    if (m_bTracking && point.x != m_xSplitter)
    {
        int xOld = m_xSplitter;
        // With a drag offset of 2 and the mouse at 120, the splitter goes to 117; RecalcLayout
        // clamps it.
        m_xSplitter = point.x - m_nDragOffset - 1;
        RecalcLayout();
        if (m_pTabCtrl)
        {
            // The tab control is repainted from the old splitter position to the new one, plus the
            // splitter's width.
            CRect rc(std::min(xOld, m_xSplitter), 0, std::max(xOld, m_xSplitter) + m_cxSplitter, m_cyTabStrip);
            m_pTabCtrl->InvalidateRect(&rc, TRUE);
        }
        CRect split;
        GetSplitterRect(&split);
        InvalidateRect(&split, TRUE);
        // The splitter is painted at once instead of waiting for the message queue to empty.
        UpdateWindow();
        return;
    }
    if (ActiveUses(WS_HSCROLL))
    {
        CRect split;
        GetSplitterRect(&split);
        m_bOverSplitter = split.PtInRect(point);
    }
    CWnd::OnMouseMove(nFlags, point);
}

void TWKTabWnd::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (m_bTracking)
    {
        // The flag is cleared before capture is released, so the WM_CAPTURECHANGED this causes
        // finds no drag to end.
        m_bTracking = FALSE;
        if (::GetCapture() == m_hWnd)
            ::ReleaseCapture();
        // A full layout then places the page and the vertical bar, which were left alone while
        // dragging.
        RecalcLayout();
        m_xSplitterWanted = m_xSplitter;
    }
    CWnd::OnLButtonUp(nFlags, point);
}

void TWKTabWnd::OnCaptureChanged(CWnd* pWnd)
{
    // Another window took the mouse: the drag ends where it is.
    if (m_bTracking && pWnd != this)
    {
        m_bTracking = FALSE;
        RecalcLayout();
        m_xSplitterWanted = m_xSplitter;
    }
    CWnd::OnCaptureChanged(pWnd);
}

void TWKTabWnd::ForwardScroll(UINT message, UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    if (!m_pActiveWnd || !m_pActiveWnd->m_hWnd)
        return;
    const MSG* pMsg = GetCurrentMessage();
    // When the current message is this scroll message, its own wParam and lParam are passed on
    // unchanged. Otherwise they are rebuilt from the arguments.
    if (pMsg && pMsg->message == message)
        m_pActiveWnd->SendMessage(message, pMsg->wParam, pMsg->lParam);
    else
        m_pActiveWnd->SendMessage(message, MAKEWPARAM(nSBCode, nPos), (LPARAM)pScrollBar->GetSafeHwnd());
}

void TWKTabWnd::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    ForwardScroll(WM_HSCROLL, nSBCode, nPos, pScrollBar);
}

void TWKTabWnd::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    ForwardScroll(WM_VSCROLL, nSBCode, nPos, pScrollBar);
}

BOOL TWKTabWnd::OnNcCreate(LPCREATESTRUCT lpCreateStruct)
{
    BOOL bResult = CWnd::OnNcCreate(lpCreateStruct);
    // The parent loses its sunken client edge, and this window takes one.
    if (lpCreateStruct->hwndParent)
        CWnd::ModifyStyleEx(lpCreateStruct->hwndParent, WS_EX_CLIENTEDGE, 0, SWP_FRAMECHANGED);
    ModifyStyleEx(0, WS_EX_CLIENTEDGE, SWP_FRAMECHANGED);
    return bResult;
}

LRESULT TWKTabWnd::OnTabActivate(WPARAM wParam, LPARAM lParam)
{
    // The base handler activates the page first; the notice is then passed on and its result
    // returned.
    TWKTabWndBase::OnTabActivate(wParam, lParam);
    return ForwardActivation(wParam, lParam);
}
