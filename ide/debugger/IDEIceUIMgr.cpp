/*
 * Builds and drives the debugger's docked windows. Seven bars are made on first use: five list
 * bars, each holding one list tab, plus the call-stack bar and the history bar. They are hidden
 * outside debugging, and the debug layout is saved and restored by name. A target's pages are
 * routed by type into the five tabs. After a stop, a frame change or a memory write, the tabs
 * repaint only their changed rows. The current location is shown either as a caller-line arrow in
 * a source editor or as the PC line of a disassembly listing. The arrow's view is kept in a
 * file-scope record that every manager shares, and the listing view is kept beside its window
 * handle, so a deleted view is never used.
 */
#include "ide/debugger/IDEIceUIMgr.h"
#include "framework/frames/TWKDockState.h"
#include "framework/persist/TWKStateStore.h"
#include "components/include/IceInterface.h"
#include "ide/debugger/IDEDisAsmDoc.h"
#include "ide/debugger/IDEDisAsmView.h"
#include "ide/debugger/IDEIceConnector.h"
#include "ide/debugger/IDEIceMgr.h"
#include "ide/debugger/IDEIceTreeCtrl.h"
#include "ide/app/AsmIDE.h"
#include "ide/sources/IDEEditorView.h"
#include "ide/app/MainFrm.h"
#include "resources/ideres.h"
#include "support/ui/CUMsgHandler.h"
#include <algorithm>

// ---- page routing

// Memory, Variable, Watch, Option, Stack: the manager's tab order.
enum { TAB_MEMORY, TAB_VARIABLE, TAB_WATCH, TAB_OPTION, TAB_STACK };

// Each route maps a page type to a tab and to a run of command ids: the first id and how many
// there are. For example, register pages take ids 0xE920 to 0xE95F, which are 64 ids ending just
// before the watch pages' first id, 0xE960.
const ICE_PAGE_ROUTE g_IcePageRoutes[5] = {
    { ICE_PAGE_MEMORY, TAB_MEMORY, 0xE910, 16 },  { ICE_PAGE_REGISTERS, TAB_VARIABLE, 0xE920, 64 },
    { ICE_PAGE_WATCH, TAB_WATCH, 0xE960, 16 },    { ICE_PAGE_OPTIONS, TAB_OPTION, 0xE970, 16 },
    { ICE_PAGE_STACK, TAB_STACK, 0xE980, 16 },
};

// Offers the target's pages to the tabs in list order. Each page gets its tab's next free id, and
// that id advances only when the offer returns TRUE. Page types missing from the table are
// skipped. Nothing is offered when there is no target, the page list call returns nonzero, or no
// list comes back.
void RouteDebugPages(I_IceDebugTarget* pTarget,
                     const std::function<BOOL(int nTab, I_IceDebugPage* pPage, int nIndex, UINT nID)>& offer)
{
    I_IceDebugPageList* pList = nullptr;
    if (!pTarget || pTarget->GetPageList(&pList) != 0 || !pList)
        return;
    // Indexed by tab. Every one of the five tabs has a route, so every entry is set.
    UINT nNext[5];
    for (const ICE_PAGE_ROUTE& r : g_IcePageRoutes)
        nNext[r.nTab] = r.nFirstID;
    void* pos = pList->GetFirstPosition();
    // nIndex counts every page in the list, including pages that no tab takes. The walk ends at
    // the first null page.
    for (int nIndex = 0; pos; nIndex++) {
        I_IceDebugPage* pPage = pList->GetNext(&pos);
        if (!pPage)
            break;
        int nType = pPage->GetType();
        for (const ICE_PAGE_ROUTE& r : g_IcePageRoutes) {
            if (r.nType != nType)
                continue;
            // A full range stops: the next id belongs to the next tab's pages.
            if (nNext[r.nTab] < r.nFirstID + r.nCount && offer(r.nTab, pPage, nIndex, nNext[r.nTab]))
                nNext[r.nTab]++;
            // A page type is routed by the first row that matches it, even when that row's range
            // is full or the offer was refused.
            break;
        }
    }
}

// ---- the manager

namespace {

// The bars' table: titles, ids, dock places.
struct BarPlace {
    const char* pszTitle;
    UINT nID;
    DWORD dwAlign;
    // DockBar passes nDockBar, nCol and nLength to the frame's DockControlBarAt, with 0, 0 and 0.5
    // in between.
    UINT nDockBar;
    int nCol;
    int nLength;
};
// These are in bar order: Register, Watch, Memory, Option, Stack. That is the order of m_ListBars
// and Tab(i), not the TAB_ order that the routes use.
const BarPlace kListBars[5] = {
    { "Register Window", 0xE710, CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT, AFX_IDW_DOCKBAR_LEFT, 1, 220 },
    { "Watch Window", 0xE711, CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT, AFX_IDW_DOCKBAR_LEFT, 2, 220 },
    { "Memory Window", 0xE712, CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP, AFX_IDW_DOCKBAR_BOTTOM, 1, 130 },
    { "Option Window", 0xE713, CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP, AFX_IDW_DOCKBAR_BOTTOM, 2, 130 },
    { "Stack Window", 0xE714, CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP, AFX_IDW_DOCKBAR_BOTTOM, 3, 130 },
};
const BarPlace kCallStackBar = { "Call Stack Window", 0xE716, CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP,
                                 AFX_IDW_DOCKBAR_BOTTOM, 4, 130 };
const BarPlace kHistoryBar = { "History Window", 0xE715, CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP, AFX_IDW_DOCKBAR_BOTTOM,
                               5, 130 };
// The seven in one order: the list bars, the call stack, the history.
const BarPlace* const kSevenBars[7] = { &kListBars[0], &kListBars[1], &kListBars[2], &kListBars[3],
                                        &kListBars[4], &kCallStackBar, &kHistoryBar };
const DWORD kDebugBarExStyle = CBX_CONTEXTMENU | CBX_MARGINS | CBX_MDIFLOAT | CBX_COOLLOOK | CBX_GRIPPER
                               | CBX_CLOSEBUTTON | CBX_EXPANDBUTTON;
// Pins the combined flags to one value, so a change to any flag's value stops the build.
static_assert(kDebugBarExStyle == 0xF31, "the debug bars' extended style");
const DWORD kTabStyle = 0x50000001;
const UINT kTabID = 0xE900;
// These bits are tested against the frame's m_dwEnforceDisable. When one is set, a restored layout
// keeps the history or call-stack bar hidden.
const DWORD kEnforceNoCallStack = 0x10000;
const DWORD kEnforceNoHistory = 0x20000;

// The editor view carrying the call-stack arrow, shared by the whole program.
// Its window handle is kept beside it: a closed document has deleted the view.
struct ArrowView {
    C_IDEEditorView* pView = nullptr;
    HWND hWnd = nullptr;
};
// One record for the whole program. GetArrowView ignores it once the handle is gone or now maps to
// another object.
ArrowView s_arrow;

// Only makes the window and allows docking on any side. Placing the bar is DockBar's job, done
// afterwards.
BOOL CreateBar(TWKControlBar& bar, CMainFrame* pFrame, const BarPlace& place)
{
    if (!bar.Create(pFrame, place.pszTitle, WS_CHILD | WS_VISIBLE | place.dwAlign | CBRS_SIZE_DYNAMIC,
                    kDebugBarExStyle, place.nID))
        return FALSE;
    bar.EnableDocking(CBRS_ALIGN_ANY);
    return TRUE;
}

void DockBar(TWKControlBar& bar, CMainFrame* pFrame, const BarPlace& place)
{
    pFrame->DockControlBarAt(&bar, place.nDockBar, place.nCol, 0, 0.5f, place.nLength);
}

// The bars a saved layout has a record of, as the layout's reader reads it (in one pass: the
// restore has just read the same sections).
std::vector<UINT> SavedBarIDs(LPCSTR lpszProfileName)
{
    std::vector<UINT> ids;
    TWKProfileTreeScope scope(AfxGetApp(), lpszProfileName);
    TWKDockState state;
    // If no layout was saved under that name, the list is empty. PlaceUnnamedBars then places
    // every made bar, so ShowDebugWindows falls back to the default layout.
    if (state.LoadState(lpszProfileName))
        for (INT_PTR i = 0; i < state.m_arrBarInfo.GetSize(); i++)
            ids.push_back(state.GetInfo(i)->m_nBarID);
    return ids;
}

} // namespace

// No window is made here. The bars and tabs only learn their manager, and EnsureBars makes the
// windows on first use.
C_IDEIceUIMgr::C_IDEIceUIMgr(CMainFrame* pFrame)
    : m_pFrame(pFrame), m_HistoryBar(this), m_CallStackBar(this), m_VariableTab(this), m_WatchTab(this),
      m_OptionTab(this), m_StackTab(this), m_MemoryTab(this)
{
}

C_IDEIceUIMgr::~C_IDEIceUIMgr()
{
    // The arrow view is forgotten with the manager that set it.
    if (m_bArrowShown)
        s_arrow = ArrowView();
    // Only tabs that still have a window are destroyed.
    C_IDEListTab* tabs[5] = { &m_MemoryTab, &m_StackTab, &m_OptionTab, &m_WatchTab, &m_VariableTab };
    for (C_IDEListTab* pTab : tabs)
        if (pTab->GetSafeHwnd())
            pTab->DestroyWindow();
}

// An index outside 0 to 4 gives null. CreateBars puts tab i into list bar i, so the same index
// selects a bar and its tab.
C_IDEListTab* C_IDEIceUIMgr::Tab(int i)
{
    // In the order of the list bars: Register, Watch, Memory, Option, Stack.
    C_IDEListTab* tabs[5] = { &m_VariableTab, &m_WatchTab, &m_MemoryTab, &m_OptionTab, &m_StackTab };
    return i >= 0 && i < 5 ? tabs[i] : nullptr;
}

// The pointer comes back even when making the bars failed, so the tab may have no window.
C_IDEListTab* C_IDEIceUIMgr::GetListTab(int i)
{
    EnsureBars();
    return Tab(i);
}

C_IDEListBar* C_IDEIceUIMgr::GetListBar(int i)
{
    EnsureBars();
    return i >= 0 && i < 5 ? &m_ListBars[i] : nullptr;
}

C_IDEIceHistoryBar* C_IDEIceUIMgr::GetHistoryBar()
{
    EnsureBars();
    return &m_HistoryBar;
}

C_IDEIceCallStackBar* C_IDEIceUIMgr::GetCallStackBar()
{
    EnsureBars();
    return &m_CallStackBar;
}

// Gives null when there is no ICE manager or GetInterface returns FALSE. The cast is unchecked, so
// T must be the type that id names.
template <class T>
T* C_IDEIceUIMgr::Interface(DWORD id) const
{
    void* p = nullptr;
    if (!m_pIceMgr || !m_pIceMgr->GetInterface(id, &p))
        return nullptr;
    return static_cast<T*>(p);
}

// All seven bars are created before any is docked. Each list bar is then docked and gets its tab.
// The first failure returns FALSE and leaves the earlier windows in place, which EnsureBars then
// never builds over.
BOOL C_IDEIceUIMgr::CreateBars()
{
    for (int i = 0; i < 5; i++)
        if (!CreateBar(m_ListBars[i], m_pFrame, kListBars[i]))
            return FALSE;
    if (!CreateBar(m_CallStackBar, m_pFrame, kCallStackBar) || !CreateBar(m_HistoryBar, m_pFrame, kHistoryBar))
        return FALSE;
    for (int i = 0; i < 5; i++) {
        DockBar(m_ListBars[i], m_pFrame, kListBars[i]);
        C_IDEListTab* pTab = Tab(i);
        if (!pTab->Create(&m_ListBars[i], kTabStyle, kTabID) || !m_ListBars[i].SetTab(pTab))
            return FALSE;
        AnswerDuringStart();
    }
    DockBar(m_CallStackBar, m_pFrame, kCallStackBar);
    DockBar(m_HistoryBar, m_pFrame, kHistoryBar);
    return TRUE;
}

// Does anything only while the ICE manager reports that it is loading.
void C_IDEIceUIMgr::AnswerDuringStart()
{
    // The window work of a process's first start (the bars' layouts, the pages' windows) is
    // long in one piece: between its pieces the window takes its waiting messages, as between
    // the start's steps.
    C_IDEIceMgr* pIce = m_pFrame ? m_pFrame->GetIceMgr() : nullptr;
    if (pIce && pIce->IsLoading())
        IceAnswerWaitingMessages();
}

BOOL C_IDEIceUIMgr::EnsureBars()
{
    // Made once; a failed making is not tried again over half-made windows.
    if (m_bBarsMade || m_bMakingBars || m_bBarsFailed)
        return m_bBarsMade;
    // Any call made while CreateBars runs, for example one reached from messages answered between
    // its steps, sees this flag and returns FALSE, because m_bBarsMade is still FALSE.
    m_bMakingBars = TRUE;
    BOOL bMade = CreateBars();
    if (!bMade) {
        ::OutputDebugStringA("Failed to create the debug bars\n");
        m_bBarsFailed = TRUE;
    }
    // Outside debugging they are hidden, one by one: each hide lays the dock bars out
    // again, and the debug layout's sizes grow from that.
    HideBars();
    m_bMakingBars = FALSE;
    m_bBarsMade = bMade;
    return bMade;
}

// Index 0 to 4 gives a list bar, 5 the call stack and 6 the history, following kSevenBars.
TWKControlBar* C_IDEIceUIMgr::BarAt(int i)
{
    // The order of kSevenBars.
    return i < 5 ? static_cast<TWKControlBar*>(&m_ListBars[i])
                 : i == 5 ? static_cast<TWKControlBar*>(&m_CallStackBar) : &m_HistoryBar;
}

// An id that is none of the seven gives null without making any bar. A known id makes all seven
// first.
CControlBar* C_IDEIceUIMgr::MakeBar(UINT nID)
{
    for (int i = 0; i < 7; i++)
        if (kSevenBars[i]->nID == nID)
            return EnsureBars() ? BarAt(i) : nullptr;
    return nullptr;
}

void C_IDEIceUIMgr::HideBars(BOOL bTogether)
{
    // Together, the docked bars are hidden by one layout of the frame: each hide of its own
    // laid every bar out again and moved the documents' area each time.
    auto hide = [&](TWKControlBar* pBar) {
        // Only docked bars with a window take the delayed path: the third argument TRUE defers the
        // frame's layout. Floating bars and bars without a window are hidden one at a time.
        if (bTogether && pBar->GetSafeHwnd() && !pBar->IsFloating()) {
            m_pFrame->ShowControlBar(pBar, FALSE, TRUE);
        } else {
            ShowBar(pBar, FALSE);
            AnswerDuringStart();
        }
    };
    for (C_IDEListBar& bar : m_ListBars)
        hide(&bar);
    hide(&m_HistoryBar);
    hide(&m_CallStackBar);
    // The layout that follows hides them: leaving restores the editing layout at once (a
    // layout of the frame here was undone by it), elsewhere the frame's idle layout.
    if (bTogether)
        m_pFrame->DelayRecalcLayout();
}

// The bar is hidden first, then docked at its default place from the table.
void C_IDEIceUIMgr::PlaceBar(int i)
{
    TWKControlBar* pBar = BarAt(i);
    ShowBar(pBar, FALSE);
    DockBar(*pBar, m_pFrame, *kSevenBars[i]);
}

// A made bar is left alone only when the saved layout names its id and it sits in its dock bar at
// an index above 0. Every other made bar is placed again. The count returned tells
// ShowDebugWindows whether the restored layout covered all the bars.
int C_IDEIceUIMgr::PlaceUnnamedBars(const std::vector<UINT>& named)
{
    int nPlaced = 0;
    for (int i = 0; i < 7; i++) {
        TWKControlBar* pBar = BarAt(i);
        if (!pBar->GetSafeHwnd()
            || (std::find(named.begin(), named.end(), kSevenBars[i]->nID) != named.end() && pBar->m_pDockBar
                && pBar->m_pDockBar->FindBar(pBar) > 0))
            continue;
        PlaceBar(i);
        nPlaced++;
    }
    return nPlaced;
}

// Does nothing for a bar with no window. The third argument FALSE lays the frame out at once.
void C_IDEIceUIMgr::ShowBar(CControlBar* pBar, BOOL bShow)
{
    if (pBar->GetSafeHwnd())
        m_pFrame->ShowControlBar(pBar, bShow, FALSE);
}

// FALSE for any bar that is not a list bar, and for a list bar whose tab has no pages.
BOOL C_IDEIceUIMgr::BarHasPages(CWnd* pBar)
{
    auto* pListBar = dynamic_cast<C_IDEListBar*>(pBar);
    return pListBar && pListBar->m_pTab && pListBar->m_pTab->GetPageCount() > 0;
}

void C_IDEIceUIMgr::ShowDebugWindows()
{
    EnsureBars();
    // A saved layout that lacks the debug bars is no debug layout (one saved while they were
    // not made yet): it is left for the default one, which makes room for them.
    BOOL bRestored = !m_bIgnoreSavedBarState && m_pFrame->RestoreBarState(kDebugBarState);
    // For example, a layout saved before the history bar existed lacks id 0xE715. The history bar
    // is placed again, the count is 1, and the default layout follows.
    if (bRestored && PlaceUnnamedBars(SavedBarIDs(kDebugBarState)) == 0) {
        for (C_IDEListBar& bar : m_ListBars)
            if (!BarHasPages(&bar))
                ShowBar(&bar, FALSE);
        if (!m_pIceMgr || !m_pIceMgr->IsHistoryAvailable() || (m_pFrame->m_dwEnforceDisable & kEnforceNoHistory))
            ShowBar(&m_HistoryBar, FALSE);
        if (!m_pIceMgr || !m_pIceMgr->SupportsCallStack() || (m_pFrame->m_dwEnforceDisable & kEnforceNoCallStack)
            || !m_pIceMgr->IsCallStackAllowed())
            ShowBar(&m_CallStackBar, FALSE);
        // The layout comes back as the user left it (the docking puts slivers right).
        return;
    }
    // The default debug layout: the workspace and the output make room.
    ShowBar(m_pFrame->GetProjectWnd(), FALSE);
    ShowBar(m_pFrame->GetMessageBar(), FALSE);
    // Only the Register, Watch and Memory bars are shown here, and each only if its tab has pages.
    // The Option and Stack bars are left as they were.
    for (int i = 0; i < 3; i++)
        ShowBar(&m_ListBars[i], BarHasPages(&m_ListBars[i]));
    // The layout must run first: WidenToColumns measures the bars' client rectangles and skips
    // bars that are not visible.
    m_pFrame->RecalcLayout();
    for (int i = 0; i < 3; i++)
        WidenToColumns(m_ListBars[i]);
    m_bIgnoreSavedBarState = FALSE;
}

// Widens a visible, docked, vertical list bar so that its active tree's columns fit. The bar never
// grows past half the frame's width.
void C_IDEIceUIMgr::WidenToColumns(C_IDEListBar& bar)
{
    C_IDEIceTreeCtrl* pTree = bar.m_pTab ? bar.m_pTab->GetActivePageTree() : nullptr;
    if (!pTree || !pTree->GetSafeHwnd() || !bar.IsVisible() || bar.IsFloating() || bar.IsHorzBar())
        return;
    int cx = 0;
    for (int i = 0; i < pTree->GetColumnCount(); i++)
        cx += pTree->GetColumnWidth(i);
    CRect rcClient;
    pTree->GetClientRect(&rcClient);
    // Room for the scroll bar that rows added later bring.
    if (!(pTree->GetStyle() & WS_VSCROLL))
        cx += GetSystemMetrics(SM_CXVSCROLL);
    // Never past half of the frame: the documents keep their room.
    CRect rcBar, rcFrame;
    bar.GetWindowRect(&rcBar);
    m_pFrame->GetClientRect(&rcFrame);
    // For example, columns of 100, 100 and 100 with no scroll bar yet, and a scroll width of 17,
    // give cx = 317. With a client width of 250, a frame 1000 wide and a bar 260 wide, the growth
    // is min(67, 240) = 67.
    int nGrow = std::min(cx - (int)rcClient.Width(), (int)(rcFrame.Width() / 2 - rcBar.Width()));
    if (nGrow <= 0)
        return;
    // The bar's docked vertical size grows by that amount before the frame lays itself out again.
    bar.m_sizeMRUVertDock.cx += nGrow;
    m_pFrame->RecalcLayout();
}

void C_IDEIceUIMgr::HideDebugWindows()
{
    // Bars not made yet are not in it: the next showing places them (PlaceUnnamedBars).
    m_pFrame->SaveBarState(kDebugBarState);
    HideBars(TRUE);
}

void C_IDEIceUIMgr::SetDebugTarget(I_IceDebugTarget* pTarget, BOOL bRebuild)
{
    // The tabs take their pages as windows.
    if (!EnsureBars())
        return;
    // This array is in TAB_ order (Memory, Variable, Watch, Option, Stack), so the nTab that
    // RouteDebugPages passes indexes it directly.
    C_IDEListTab* tabs[5] = { &m_MemoryTab, &m_VariableTab, &m_WatchTab, &m_OptionTab, &m_StackTab };
    if (bRebuild) {
        // The target's pages as the tabs would take them: the same pages as held (a start after
        // a close, a reload) keep their windows, filled anew.
        std::vector<C_IDEListTab::HeldPage> offered[5];
        // A dry run: only TakesPage is asked. The id advances as if every accepted page had been
        // added.
        RouteDebugPages(pTarget, [&](int nTab, I_IceDebugPage* pPage, int nIndex, UINT nID) {
            if (!tabs[nTab]->TakesPage(pPage))
                return FALSE;
            offered[nTab].push_back(C_IDEListTab::PageKey(pTarget, pPage, nIndex, nID));
            return TRUE;
        });
        BOOL bHeld = TRUE;
        for (int i = 0; i < 5; i++)
            bHeld = bHeld && tabs[i]->HoldsPages(offered[i]);
        if (bHeld) {
            for (C_IDEListTab* pTab : tabs)
                pTab->RefillPages();
        } else {
            for (C_IDEListTab* pTab : tabs)
                pTab->RemoveAllPages();
            // Here the id advances only when AddPage succeeds, so a failed add gives its id to the
            // next page of that tab.
            RouteDebugPages(pTarget, [&](int nTab, I_IceDebugPage* pPage, int nIndex, UINT nID) {
                BOOL bAdded = tabs[nTab]->AddPage(pTarget, pPage, nIndex, nID);
                AnswerDuringStart();
                return bAdded;
            });
        }
    }
    // Runs whether or not pages were rebuilt: each tab with pages activates its first page.
    for (C_IDEListTab* pTab : tabs)
        if (pTab->GetPageCount() > 0)
            pTab->ActivateFirstPage();
}

void C_IDEIceUIMgr::UpdateDebugWindows(BOOL bStopped, BOOL bReloadHistory)
{
    // Nothing is refreshed while the ICE manager is busy.
    if (!m_pIceMgr || m_pIceMgr->IsBusy() || !EnsureBars())
        return;
    if (bReloadHistory && m_HistoryBar.IsAutoReload())
        ReloadHistory();
    // On a stop, the current PC is shown and watch evaluation is reset to the top frame at the PC
    // before the watches re-evaluate.
    if (bStopped) {
        ShowCurrentPC();
        if (m_CallStackBar.GetSafeHwnd() && m_CallStackBar.IsVisible())
            m_CallStackBar.Refresh();
        DWORD a = 0, b = 0;
        if (m_pIceMgr->GetPCAddress(&a, &b))
            SetFrameContext(0, a, b);
        m_WatchTab.RefreshWatch();
    }
    for (int i = 0; i < 5; i++) {
        C_IDEListTab* pTab = Tab(i);
        // Register, Watch and Memory always compare their pages. Option and Stack compare only
        // when they have pages. With m_bHoldPaints set, changed rows wait for the next paint.
        if (pTab->GetSafeHwnd() && (i < 3 || pTab->GetPageCount() > 0))
            pTab->ShowChangedPages(!m_bHoldPaints);
    }
    m_MemoryTab.Reload();
}

BOOL C_IDEIceUIMgr::ShowCurrentPC()
{
    DWORD a = 0, b = 0;
    if (!m_pIceMgr || !m_pIceMgr->GetPCAddress(&a, &b))
        return FALSE;
    return ShowLocation(a, b, FALSE);
}

// Gives null once the handle is no longer a window or the permanent map gives another object for
// it, for example after the document closed and the view was deleted.
C_IDEEditorView* C_IDEIceUIMgr::GetArrowView() const
{
    if (!s_arrow.pView || !::IsWindow(s_arrow.hWnd) || CWnd::FromHandlePermanent(s_arrow.hWnd) != s_arrow.pView)
        return nullptr;
    return s_arrow.pView;
}

void C_IDEIceUIMgr::SetCallerLine(C_IDEEditorView* pView, int nLine)
{
    if (pView && ::IsWindow(pView->m_hWnd))
        pView->SetCallerLine(nLine);
}

BOOL C_IDEIceUIMgr::HasDisAsmWindow() const
{
    return m_pDisAsmView && ::IsWindow(m_hDisAsmView) && CWnd::FromHandlePermanent(m_hDisAsmView) == m_pDisAsmView;
}

BOOL C_IDEIceUIMgr::ShowLocation(DWORD a, DWORD b, BOOL bFromCallStack)
{
    // This is set before anything can fail, so the destructor and OnDisAsmViewClosed clear the
    // shared arrow even when nothing was shown.
    m_bArrowShown = TRUE;
    CFrameWnd* pChild = m_pFrame->GetActiveFrame();
    // The old arrow is cleared only when the active child frame has an active view.
    if (C_IDEEditorView* pOld = GetArrowView())
        if (pChild && pChild->GetActiveView())
            SetCallerLine(pOld, -1);
    if (!m_pIceMgr)
        return FALSE;

    char szPath[ICE_PATH_SIZE] = {};
    int nLine = 0;
    BOOL bFound = FALSE;
    if (m_pIceMgr->AddressToSource(a, b, sizeof szPath, szPath, &nLine)) {
        CWnd* pZOrder = const_cast<CWnd*>(&CWnd::wndTop);
        // With a listing open, the source file is opened against the listing's frame instead of
        // wndTop.
        if (HasDisAsmWindow())
            pZOrder = m_pDisAsmView->GetParentFrame();
        CDocument* pDoc = m_pFrame->GetProjectWnd()->OpenSourceFile(szPath, -1, FALSE, pZOrder, FALSE);
        if (pDoc) {
            POSITION pos = pDoc->GetFirstViewPosition();
            CView* pView = pDoc->GetNextView(pos);
            // Only the document's first view gets the arrow. A view that is not an editor view
            // leaves no arrow, but the location still counts as found.
            s_arrow.pView = dynamic_cast<C_IDEEditorView*>(pView);
            s_arrow.hWnd = s_arrow.pView ? s_arrow.pView->m_hWnd : nullptr;
            if (s_arrow.pView)
                SetCallerLine(s_arrow.pView, nLine);
            bFound = TRUE;
        }
    }

    // Without a listing window, a found source ends the work. Otherwise the listing for the
    // address is opened, and a missing listing file is reported with its path.
    if (!HasDisAsmWindow()) {
        if (bFound)
            return TRUE;
        char szListing[ICE_PATH_SIZE] = {};
        int nListingLine = 0, nReload = 0;
        if (!m_pIceMgr->AddressToListing(a, b, szListing, &nListingLine, &nReload))
            return FALSE;
        if (::GetFileAttributesA(szListing) == INVALID_FILE_ATTRIBUTES) {
            MessageBoxById(m_pFrame->GetSafeHwnd(), IDS_CAPTION_ERROR, IDS_DISASM_FILE_MISSING, MB_OK | MB_ICONERROR,
                           szListing);
            return FALSE;
        }
        OpenListing(szListing);
        if (!HasDisAsmWindow())
            return FALSE;
        m_pDisAsmView->SetPCLine(nListingLine);
        m_pDisAsmView->GetParentFrame()->BringWindowToTop();
        m_pDisAsmView->SetFocus();
        return TRUE;
    }
    // With a listing open, a call-stack frame moves the listing to that frame's address. Otherwise
    // the listing is asked for the PC line, reloading it if needed.
    if (bFromCallStack) {
        ShowListingAt(a, b);
        return TRUE;
    }
    int nPCLine = FindPCListingLine(ICE_LISTING_SHOW, TRUE);
    if (HasDisAsmWindow()) {
        m_pDisAsmView->SetPCLine(nPCLine);
        m_pDisAsmView->GetParentFrame()->BringWindowToTop();
        m_pDisAsmView->SetFocus();
    }
    return TRUE;
}

// An open listing is reloaded only when nReload comes back as 1. A listing that has just been
// opened is read anew anyway.
void C_IDEIceUIMgr::ShowListingAt(DWORD a, DWORD b)
{
    char szPath[ICE_PATH_SIZE] = {};
    int nLine = 0, nReload = 0;
    if (!m_pIceMgr || !m_pIceMgr->AddressToListing(a, b, szPath, &nLine, &nReload))
        return;
    if (HasDisAsmWindow()) {
        if (nReload == 1)
            ReloadListing(szPath);
        m_pDisAsmView->GetParentFrame()->BringWindowToTop();
    } else
        OpenListing(szPath);
    if (HasDisAsmWindow())
        m_pDisAsmView->SetPCLine(nLine);
}

void C_IDEIceUIMgr::ShowDisAsmForLine(CString strPath, int nLine)
{
    if (!m_pIceMgr)
        return;
    DWORD a = 0, b = 0;
    // A source line with no address gives a warning and leaves the listing as it is.
    if (!m_pIceMgr->SourceToAddress(strPath, nLine, &a, &b)) {
        MessageBoxById(m_pFrame->GetSafeHwnd(), IDS_CAPTION_WARNING, IDS_DISASM_NO_MAPPING, MB_OK | MB_ICONWARNING);
        return;
    }
    ShowListingAt(a, b);
}

BOOL C_IDEIceUIMgr::ShowSourceForListingLine(int nListingLine)
{
    auto* pDisAsm = Interface<I_IceDisAsm>(ICE_IID_DISASM);
    char szPath[ICE_PATH_SIZE] = {};
    int nLine = 0;
    // A nonzero result from ListingToSource means no source line, and FALSE is returned.
    if (!pDisAsm || pDisAsm->ListingToSource(nListingLine, szPath, &nLine) != 0)
        return FALSE;
    m_pFrame->GetProjectWnd()->OpenSourceFile(szPath, nLine, FALSE, const_cast<CWnd*>(&CWnd::wndTop), TRUE);
    return TRUE;
}

C_IDEDisAsmView* C_IDEIceUIMgr::OpenDisAsmView(LPCSTR lpszPath)
{
    C_IDEDisAsmView* pView = m_pFrame->OpenDisAsmView(lpszPath);
    if (pView)
        pView->GetParentFrame()->ActivateFrame();
    return pView;
}

void C_IDEIceUIMgr::OpenListing(LPCSTR lpszPath)
{
    // The handle is stored beside the pointer so that HasDisAsmWindow can detect a view that has
    // been deleted.
    m_pDisAsmView = OpenDisAsmView(lpszPath);
    m_hDisAsmView = m_pDisAsmView ? m_pDisAsmView->m_hWnd : nullptr;
    if (!m_pDisAsmView)
        return;
    ColorListingRanges();
    // Stepping goes to instruction level while a listing is open. OnDisAsmViewClosed turns
    // source-level stepping back on.
    if (m_pIceMgr)
        m_pIceMgr->SetSourceLevelStep(FALSE);
}

void C_IDEIceUIMgr::ReloadListing(LPCSTR lpszPath)
{
    if (!HasDisAsmWindow())
        return;
    C_IDEDisAsmDoc* pDoc = m_pDisAsmView->GetListingDoc();
    if (!pDoc)
        return;
    // The old line colours go before the reload, and the ranges are coloured again afterwards.
    pDoc->m_Edit.ClearLineColors();
    pDoc->ReloadListing(lpszPath, TRUE);
    ColorListingRanges();
    pDoc->UpdateAllViews(nullptr);
    m_pDisAsmView->GetListing().Invalidate(FALSE);
}

void C_IDEIceUIMgr::ColorListingRanges()
{
    auto* pDisAsm = Interface<I_IceDisAsm>(ICE_IID_DISASM);
    C_IDEDisAsmDoc* pDoc = HasDisAsmWindow() ? m_pDisAsmView->GetListingDoc() : nullptr;
    if (!pDoc || !pDisAsm || pDisAsm->StartRanges() != 0)
        return;
    int nFirst = 0, nLast = 0, nKind = 0;
    // The loop ends at the first nonzero result. Range kinds other than executed and data are
    // skipped, and lines past the document's line count are not coloured.
    while (pDisAsm->GetNextRange(&nFirst, &nLast, &nKind) == 0) {
        COLORREF crText, crBack;
        if (nKind == ICE_RANGE_EXECUTED)
            crText = 0x008000, crBack = 0xC8FFC8;
        else if (nKind == ICE_RANGE_DATA)
            crText = 0x808080, crBack = 0xFFE1E1;
        else
            continue;
        for (int n = nFirst; n <= nLast && n <= pDoc->m_Edit.GetLineCount(); n++) {
            pDoc->m_Edit.SetLineBackColor(n, crBack);
            pDoc->m_Edit.SetLineTextColor(n, crText);
        }
    }
}

// Gives -1 with no listing window, and 0 when the PC line cannot be read. nReload carries the
// request in, and a nonzero value coming back reloads the listing first.
int C_IDEIceUIMgr::FindPCListingLine(int nRequest, BOOL bSetPC)
{
    if (!HasDisAsmWindow())
        return -1;
    char szPath[ICE_PATH_SIZE] = {};
    int nLine = 0, nReload = nRequest;
    if (!m_pIceMgr || !m_pIceMgr->GetPCListingLine(szPath, &nLine, &nReload))
        return 0;
    if (nReload != 0)
        ReloadListing(szPath);
    if (bSetPC && HasDisAsmWindow())
        m_pDisAsmView->SetPCLine(nLine);
    return nLine;
}

void C_IDEIceUIMgr::OnDisAsmViewClosed()
{
    m_pDisAsmView = nullptr;
    m_hDisAsmView = nullptr;
    if (m_pIceMgr)
        m_pIceMgr->SetSourceLevelStep(TRUE);
    // The shared arrow is cleared only by the manager that last showed a location.
    if (m_bArrowShown) {
        if (C_IDEEditorView* pView = GetArrowView())
            SetCallerLine(pView, -1);
        s_arrow = ArrowView();
    }
    m_bArrowShown = FALSE;
}

void C_IDEIceUIMgr::SelectCallStackFrame(int nIndex)
{
    auto* pStack = Interface<I_IceCallStack>(ICE_IID_CALL_STACK);
    if (!pStack)
        return;
    DWORD a = 0, b = 0;
    // Frame 0 is the top frame. Frame n comes from GetFrame(n - 1); for example, nIndex 2 reads
    // GetFrame(1).
    int nResult = nIndex == 0 ? pStack->GetTopFrame(0, &a, &b) : pStack->GetFrame(nIndex - 1, &a, &b);
    if (nResult != 0 || !EnsureBars())
        return;
    SetFrameContext(nIndex, a, b);
    ShowLocation(a, b, TRUE);
    m_WatchTab.RefreshWatch();
    // bStopped is FALSE, so the PC is not shown again, which would move the arrow back to frame 0.
    UpdateDebugWindows(FALSE, FALSE);
}

void C_IDEIceUIMgr::SetFrameContext(int nIndex, DWORD a, DWORD b)
{
    auto* pStack = Interface<I_IceCallStack>(ICE_IID_CALL_STACK);
    auto* pWatch = Interface<I_IceWatch>(ICE_IID_WATCH);
    if (!pStack || !pWatch)
        return;
    DWORD c = 0, d = 0;
    // The call-stack indicator moves only when both the context read and the watch context set
    // return 0.
    if (pStack->GetContext(nIndex, &c, &d) != 0 || pWatch->SetContext(a, b, c, d) != 0)
        return;
    m_CallStackBar.SetIndicatorLine(nIndex);
}

void C_IDEIceUIMgr::OnMemoryWritten(DWORD a, DWORD b)
{
    if (!EnsureBars())
        return;
    m_WatchTab.RefreshWatch();
    UpdateDebugWindows(FALSE, FALSE);
    // When the write changed the listing, the PC line is found again with the after-write request.
    if (HasDisAsmWindow() && m_pIceMgr && m_pIceMgr->UpdateDisAsmListing(a, b))
        FindPCListingLine(ICE_LISTING_AFTER_WRITE, TRUE);
}

void C_IDEIceUIMgr::ReloadHistory()
{
    // The history is read only while its bar has a window and is visible.
    if (!m_pIceMgr || !m_HistoryBar.GetSafeHwnd() || !m_HistoryBar.IsVisible())
        return;
    char* pszText = nullptr;
    if (m_pIceMgr->GetHistoryText(&pszText))
        m_HistoryBar.SetHistoryText(pszText);
}

void C_IDEIceUIMgr::ClearHistory()
{
    if (!m_pIceMgr)
        return;
    m_pIceMgr->ClearHistory();
    ReloadHistory();
}

void C_IDEIceUIMgr::RefreshBreakpoints()
{
    if (HasDisAsmWindow())
        if (C_IDEDisAsmDoc* pDoc = m_pDisAsmView->GetListingDoc()) {
            pDoc->RebuildBreakLineMap();
            pDoc->RefreshMarkers();
        }
    // The source documents take their marks from the emulator's store again.
    C_IDEDisAsmDoc::SyncSourceBreakpoints();
}

void C_IDEIceUIMgr::EditBreakpoints()
{
    if (m_pIceMgr && m_pIceMgr->EditBreakpoints())
        RefreshBreakpoints();
}

void C_IDEIceUIMgr::ResetDisAsmMarks(const char* pszListing)
{
    auto* pApp = dynamic_cast<CAsmIDEApp*>(AfxGetApp());
    // The listing is opened through the "DisAsm" template. Marks are reset only when the result is
    // a listing document.
    CDocument* pDoc = pApp && pszListing ? pApp->OpenNewDocument("DisAsm", pszListing) : nullptr;
    if (auto* pListing = dynamic_cast<C_IDEDisAsmDoc*>(pDoc))
        pListing->ResetMarks();
}

void C_IDEIceUIMgr::CloseAllDisAsm()
{
    auto* pApp = dynamic_cast<CAsmIDEApp*>(AfxGetApp());
    if (CDocTemplate* pTemplate = pApp ? pApp->FindDocTemplate("DisAsm") : nullptr)
        pTemplate->CloseAllDocuments(TRUE);
}

void C_IDEIceUIMgr::CloseDisAsm()
{
    CloseAllDisAsm();
    OnDisAsmViewClosed();
}

void C_IDEIceUIMgr::SaveAndCloseDisAsm()
{
    auto* pApp = dynamic_cast<CAsmIDEApp*>(AfxGetApp());
    // The first listing document's first view frame is brought to the top. The manager then
    // forgets the listing before the editing layout comes back and the listings close.
    if (CDocTemplate* pTemplate = pApp ? pApp->FindDocTemplate("DisAsm") : nullptr) {
        POSITION pos = pTemplate->GetFirstDocPosition();
        if (CDocument* pDoc = pos ? pTemplate->GetNextDoc(pos) : nullptr) {
            POSITION vpos = pDoc->GetFirstViewPosition();
            if (CView* pView = pDoc->GetNextView(vpos))
                pView->GetParentFrame()->BringWindowToTop();
        }
    }
    OnDisAsmViewClosed();
    m_pFrame->RestoreEditLayout();
    CloseAllDisAsm();
}
