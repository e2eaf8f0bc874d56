/*
 * The debugger's list tabs, where each tab page shows one ICE debug page. C_IDEListTab gives each
 * page a tree control in AddPage, refills the trees in RefillPages and tears them down in
 * RemoveAllPages. OnNotify handles the trees' label edits, display text and drag start, and
 * OnMouseMove with OnLButtonUp carry a drag from one tree to another through a single file-wide
 * drag record. The watch tab supplies its own tree kind and drag limits. The memory tab keeps one
 * agent per page, which loads the page's memory blocks into an editor window; Reload adds or
 * removes tabs as the pages' show flags change, and C_IDEListBar hosts a tab, sizes it and builds
 * its context menu.
 */
#include "ide/debugger/IDEListTab.h"
#include "afx/imagelist.h"
#include "ide/debugger/IDEIceTreeCtrl.h"
#include "ide/debugger/IDEIceUIMgr.h"
#include "ide/memory/IDEMemoryDumpDlg.h"
#include "ide/memory/IDEMemoryEditWnd.h"
#include "ide/debugger/ZIceMgr.h"
#include "ide/app/MainFrm.h"
#include "resources/ideres.h"

namespace {

// Shared by every list tab: the trees' image list and the one drag that may run.
CImageList* s_pImages = nullptr;
// The drag in progress: the tree it began in, the tree under the cursor, the top-level item being
// dragged and the item it hovers over. Every field is null while no drag runs, and assigning
// DragState() resets it to that state.
struct DragState {
    C_IDEIceTreeCtrl* pSource = nullptr;
    C_IDEIceTreeCtrl* pDropTree = nullptr;
    HTREEITEM hDragged = nullptr;
    HTREEITEM hDrop = nullptr;
};
// One record serves every tab, so a drag started in one tab can drop into another tab's tree. Any
// tab that refills or removes a tree clears this record when it names that tree, so that no item
// handle outlives its items.
DragState s_drag;

const DWORD kTreeStyle = 0x50000007;
const DWORD kTreeListExStyle = 0x2C00000;
const DWORD kEditLabelsStyle = 0x200;
const int kMemoryTabHeightCut = 50;

// Tree page ids run from LISTTAB_VARIABLE_ID up to 16 past LISTTAB_STACK_ID. Notifications from
// any other id are passed to the base window.
BOOL IsTreePageId(UINT nID)
{
    return nID >= LISTTAB_VARIABLE_ID && nID < LISTTAB_STACK_ID + 16;
}

// Gives the page's name cut to nField characters, the terminator included.
CString PageName(I_IceDebugPage* pPage, size_t nField)
{
    // The ICE fills the name without a size: always a buffer it cannot overrun, cut to the field.
    char sz[160] = "";
    pPage->GetName(sz);
    // The cut is held to the buffer's size: with nField 40, sz[39] is zeroed, which leaves at most
    // 39 characters.
    sz[std::min(nField, sizeof(sz)) - 1] = 0;
    return sz;
}

} // namespace

// ---- the tab window

IMPLEMENT_DYNAMIC(C_IDEListTab, TWKTabWnd)

BEGIN_MESSAGE_MAP(C_IDEListTab, TWKTabWnd)
    ON_WM_DESTROY()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

C_IDEListTab::~C_IDEListTab()
{
    // The tab owns its drag image. It is replaced at each drag start and freed when the button is
    // released.
    delete m_pDragImage;
}

// Returns null before the first Create, and again once any tab's OnDestroy has deleted the list.
CImageList* C_IDEListTab::GetSharedImages()
{
    return s_pImages;
}

BOOL C_IDEListTab::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    if (!TWKTabWnd::Create(pParentWnd, dwStyle, nID))
        return FALSE;
    // Created once for all tabs with 14-pixel images and white as the mask colour. The background
    // is set to the window colour only when the bitmap has loaded.
    if (!s_pImages) {
        s_pImages = new CImageList;
        if (s_pImages->Create(IDB_DEBUG_TREE_IMAGES, 14, 0, RGB(255, 255, 255)))
            s_pImages->SetBkColor(::GetSysColor(COLOR_WINDOW));
    }
    // IsBusy asks the UI manager first and falls back to this copy.
    m_pIceMgr = m_pUIMgr ? m_pUIMgr->GetIceMgr() : nullptr;
    return TRUE;
}

void C_IDEListTab::OnDestroy()
{
    RemoveAllPages();
    if (s_pImages) {
        delete s_pImages;
        s_pImages = nullptr;
    }
    TWKTabWnd::OnDestroy();
}

BOOL C_IDEListTab::IsBusy()
{
    // A tab with no ICE manager counts as busy, so OnNotify refuses label editing.
    I_ZIceMgr* pIceMgr = m_pUIMgr ? m_pUIMgr->GetIceMgr() : m_pIceMgr;
    return !pIceMgr || pIceMgr->IsBusy();
}

C_IDEIceTreeCtrl* C_IDEListTab::CreatePageTree(I_IceDebugTarget* pTarget, I_IceDebugPage* pPage, int nIndex)
{
    return new C_IDEIceTreeCtrl(m_pUIMgr, pTarget, pPage, nIndex);
}

BOOL C_IDEListTab::AddPage(I_IceDebugTarget* pTarget, I_IceDebugPage* pPage, int nIndex, UINT nID)
{
    // A hidden page gets no tree and no key. RefillPages only refills the trees already there.
    if (!pPage || !pPage->IsShown() || !GetSafeHwnd())
        return FALSE;
    C_IDEIceTreeCtrl* pTree = CreatePageTree(pTarget, pPage, nIndex);
    if (!pTree)
        return FALSE;
    if (!pTree->Create(kTreeStyle, kTreeListExStyle, CRect(0, 0, 0, 0), this, nID)) {
        delete pTree;
        return FALSE;
    }
    pTree->ModifyListStyleEx(0, kTreeListExStyle, TRUE);
    // Label editing is switched on only for tabs that allow it. OnNotify still checks each cell.
    if (AllowsEditing())
        pTree->ModifyListStyle(0, kEditLabelsStyle, TRUE);
    AddTab(pTree, PageName(pPage, 160));
    pTree->InitColumns();
    pTree->SetImageList(s_pImages, LVSIL_NORMAL);
    // An empty page is left unfilled, except for a watch page, which is filled even with no items.
    if (pPage->GetItemCount() > 0 || pPage->GetType() == ICE_PAGE_WATCH)
        pTree->FillFromPage(pPage);
    pTree->FitColumns();
    // The page's key is kept only once its tree is in place.
    m_Held.push_back(PageKey(pTarget, pPage, nIndex, nID));
    return TRUE;
}

C_IDEListTab::HeldPage C_IDEListTab::PageKey(I_IceDebugTarget* pTarget, I_IceDebugPage* pPage, int nIndex, UINT nID)
{
    // The show flag is normalised to TRUE or FALSE.
    return { pTarget, pPage, nIndex, nID, PageName(pPage, 160), pPage->IsShown() ? TRUE : FALSE };
}

void C_IDEListTab::RefillPages()
{
    for (int i = 0; i < GetTabCount(); i++) {
        C_IDEIceTreeCtrl* pTree = GetPageTree(i);
        if (!pTree)
            continue;
        // A drag that names this tree is dropped, because the tree's items are about to be
        // deleted.
        if (s_drag.pSource == pTree || s_drag.pDropTree == pTree)
            s_drag = DragState();
        // As a removed page saves its widths and a new one reads them.
        pTree->SaveColumnWidths();
        // The item count and the record of shown rows are reset along with the items, so nothing
        // from the old fill remains.
        pTree->DeleteAllItems();
        pTree->m_nItemCount = 0;
        pTree->ForgetShownRows();
        I_IceDebugPage* pPage = pTree->GetPage();
        if (pPage->GetItemCount() > 0 || pPage->GetType() == ICE_PAGE_WATCH)
            pTree->FillFromPage(pPage);
        pTree->FitColumns();
    }
}

void C_IDEListTab::RemoveAllPages()
{
    // The keys are cleared first, even when there is no window or no tab.
    m_Held.clear();
    if (!GetSafeHwnd() || GetTabCount() == 0)
        return;
    if (GetTabControl())
        GetTabControl()->ClearSelection();
    // Tabs go from the last one down, so each DeleteTab leaves the lower indices valid.
    for (int i = GetTabCount() - 1; i >= 0; i--) {
        C_IDEIceTreeCtrl* pTree = GetPageTree(i);
        if (pTree)
            pTree->SaveColumnWidths();
        DeleteTab(i);
        if (pTree) {
            if (s_drag.pSource == pTree || s_drag.pDropTree == pTree)
                s_drag = DragState();
            pTree->DeleteAllItems();
            // Column 1 goes before column 0, so each index still exists when it is deleted.
            pTree->DeleteColumn(1);
            pTree->DeleteColumn(0);
            pTree->DestroyWindow();
            delete pTree;
        }
    }
}

void C_IDEListTab::ActivateFirstPage()
{
    if (!GetSafeHwnd() || GetTabCount() == 0)
        return;
    // The font is made once, on the first activation that finds tabs. It is set for every tab
    // state, and the layout is recalculated to suit it.
    if (!m_bFontSet) {
        m_TabFont.CreateFont(-15, 0, 0, 0, 900, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 5, CLIP_DEFAULT_PRECIS,
                             DEFAULT_QUALITY, DEFAULT_PITCH, "System");
        SetActiveTabFont(&m_TabFont, TRUE);
        SetSelectedTabFont(&m_TabFont, TRUE);
        SetUnselectedTabFont(&m_TabFont, TRUE);
        if (GetTabControl())
            GetTabControl()->RecalcLayout();
        m_bFontSet = TRUE;
    }
    ActivateTab(0);
    if (GetTabControl())
        GetTabControl()->InvalidateTab(0);
}

void C_IDEListTab::ShowChangedPages(BOOL bPaintNow)
{
    // A tree repaints only its changed rows. A tab whose window is not a tree, or a tab window
    // with no tabs, invalidates the whole window instead, and it is painted at once only when
    // bPaintNow is set.
    BOOL bOthers = FALSE;
    for (int i = 0; i < GetTabCount(); i++) {
        if (C_IDEIceTreeCtrl* pTree = GetPageTree(i))
            pTree->ShowChangedRows(bPaintNow);
        else
            bOthers = TRUE;
    }
    if (bOthers || GetTabCount() == 0) {
        Invalidate(TRUE);
        if (bPaintNow)
            UpdateWindow();
    }
}

C_IDEIceTreeCtrl* C_IDEListTab::GetPageTree(int nIndex)
{
    LPCTSTR lpszLabel = nullptr;
    BOOL bSelected = FALSE;
    CWnd* pWnd = nullptr;
    void* pExtra = nullptr;
    // Gives null for an index that is out of range or a tab whose window is not a tree.
    if (!GetTabInfo(nIndex, lpszLabel, bSelected, pWnd, pExtra))
        return nullptr;
    return dynamic_cast<C_IDEIceTreeCtrl*>(pWnd);
}

C_IDEIceTreeCtrl* C_IDEListTab::GetActivePageTree()
{
    CWnd* pWnd = nullptr;
    return GetActiveTabWnd(pWnd) ? dynamic_cast<C_IDEIceTreeCtrl*>(pWnd) : nullptr;
}

int C_IDEListTab::GetDisplayFormat()
{
    C_IDEIceTreeCtrl* pTree = GetActivePageTree();
    return pTree ? pTree->GetDisplayFormat() : 0;
}

void C_IDEListTab::SetDisplayFormat(int nFormat)
{
    if (C_IDEIceTreeCtrl* pTree = GetActivePageTree())
        pTree->SetDisplayFormat(nFormat);
}

// Gives a tree only when the id lies in the page range and the window is a tree held by one of
// this window's own tabs. A tree that belongs to another tab window gives null.
C_IDEIceTreeCtrl* C_IDEListTab::TreeOfNotify(NMHDR* pHdr)
{
    if (!pHdr || !IsTreePageId((UINT)pHdr->idFrom))
        return nullptr;
    auto* pTree = dynamic_cast<C_IDEIceTreeCtrl*>(CWnd::FromHandlePermanent(pHdr->hwndFrom));
    int nIndex = 0;
    return pTree && FindTab(pTree, nIndex) ? pTree : nullptr;
}

BOOL C_IDEListTab::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    NMHDR* pHdr = reinterpret_cast<NMHDR*>(lParam);
    // pTree may be null even for a page id, so each case below checks it.
    C_IDEIceTreeCtrl* pTree = pHdr ? TreeOfNotify(pHdr) : nullptr;
    if (!pHdr || !IsTreePageId((UINT)pHdr->idFrom))
        return TWKTabWnd::OnNotify(wParam, lParam, pResult);
    switch (pHdr->code) {
    // The edit is refused (result 1) unless the tree exists, the ICE is idle and the cell can be
    // edited. A tree item gives only its row, so the column stays 0.
    case LVN_BEGINLABELEDITA:
    case TVN_BEGINLABELEDITA: {
        int nRow = 0, nColumn = 0;
        if (pHdr->code == LVN_BEGINLABELEDITA) {
            auto* p = reinterpret_cast<NMLVDISPINFOA*>(pHdr);
            nRow = p->item.iItem;
            nColumn = p->item.iSubItem;
        } else if (pTree)
            nRow = pTree->ItemRow(reinterpret_cast<NMTVDISPINFOA*>(pHdr)->item.hItem);
        *pResult = 1;
        if (pTree && !IsBusy() && pTree->CanEditCell(nRow, nColumn))
            *pResult = 0;
        return TRUE;
    }
    // The new text goes through SetCellText, and a result of TRUE accepts the label. A null text,
    // which comes from a cancelled edit, leaves the result FALSE.
    case LVN_ENDLABELEDITA:
    case TVN_ENDLABELEDITA: {
        int nRow = 0, nColumn = 0;
        LPSTR pszText = nullptr;
        if (pHdr->code == LVN_ENDLABELEDITA) {
            auto* p = reinterpret_cast<NMLVDISPINFOA*>(pHdr);
            nRow = p->item.iItem;
            nColumn = p->item.iSubItem;
            pszText = p->item.pszText;
        } else {
            auto* p = reinterpret_cast<NMTVDISPINFOA*>(pHdr);
            nRow = pTree ? pTree->ItemRow(p->item.hItem) : -1;
            pszText = p->item.pszText;
        }
        *pResult = FALSE;
        if (pTree && pszText && pTree->CanEditCell(nRow, nColumn))
            *pResult = pTree->SetCellText(nRow, nColumn, pszText) ? TRUE : FALSE;
        return TRUE;
    }
    // The text passes through the tab's FixCellText and is copied into the control's buffer.
    // lstrcpyn cuts it to cchTextMax, terminator included. A null buffer and the callback marker
    // are both skipped.
    case LVN_GETDISPINFOA: {
        auto* p = reinterpret_cast<NMLVDISPINFOA*>(pHdr);
        if (pTree && (p->item.mask & LVIF_TEXT) && p->item.pszText && p->item.pszText != LPSTR_TEXTCALLBACK
            && p->item.cchTextMax > 0) {
            CString str;
            pTree->GetCellText(p->item.iItem, p->item.iSubItem, str);
            FixCellText(str);
            lstrcpynA(p->item.pszText, str, p->item.cchTextMax);
        }
        *pResult = 0;
        return TRUE;
    }
    case TVN_BEGINDRAGA: {
        auto* p = reinterpret_cast<NMTREEVIEWA*>(pHdr);
        // A drag starts only when none is running and the tab allows this item.
        if (!pTree || m_bDragging || !CanDragItem((UINT)pHdr->idFrom, p->itemNew.hItem))
            return TRUE;
        // The whole top-level item is dragged, even when the click was on a child of it.
        HTREEITEM hItem = pTree->TopLevelOf(p->itemNew.hItem);
        CRect rcText;
        pTree->GetItemRect(p->itemNew.hItem, &rcText, LVIR_LABEL);
        // The hot spot is the cursor's offset inside the clicked label, which keeps the image in
        // place under the cursor. For example, a drag at (30,12) on a label whose corner is at
        // (20,8) gives a hot spot of (10,4).
        CPoint ptHot(p->ptDrag.x - rcText.left, p->ptDrag.y - rcText.top);
        delete m_pDragImage;
        m_pDragImage = pTree->CreateDragImage(hItem);
        CPoint ptScreen = p->ptDrag;
        ::ClientToScreen(pTree->GetSafeHwnd(), &ptScreen);
        if (m_pDragImage) {
            m_pDragImage->BeginDrag(0, ptHot);
            m_pDragImage->DragMove(ptScreen);
            m_pDragImage->DragEnter(GetDesktopWindow(), ptScreen);
        }
        // Mouse capture sends every move and the button-up to this tab, even over other windows.
        // The drop tree starts as the source tree, with no drop item.
        SetCapture();
        m_bDragging = TRUE;
        s_drag.pSource = s_drag.pDropTree = pTree;
        s_drag.hDragged = hItem;
        s_drag.hDrop = nullptr;
        return TRUE;
    }
    default:
        return TWKTabWnd::OnNotify(wParam, lParam, pResult);
    }
}

void C_IDEListTab::OnMouseMove(UINT nFlags, CPoint point)
{
    if (!m_bDragging) {
        TWKTabWnd::OnMouseMove(nFlags, point);
        return;
    }
    CPoint ptScreen = point;
    ::ClientToScreen(m_hWnd, &ptScreen);
    if (m_pDragImage)
        m_pDragImage->DragMove(ptScreen);
    // The window under the cursor must be a tree whose parent is a list tab: either this tab or
    // another tab that accepts drops. Anywhere else, the last target stays marked.
    auto* pTree = dynamic_cast<C_IDEIceTreeCtrl*>(CWnd::FromHandlePermanent(::WindowFromPoint(ptScreen)));
    C_IDEListTab* pTab = pTree ? dynamic_cast<C_IDEListTab*>(pTree->GetParent()) : nullptr;
    if (!pTab || (pTab != this && !pTab->IsDropTarget()))
        return;
    CPoint ptTree = ptScreen;
    ::ScreenToClient(pTree->GetSafeHwnd(), &ptTree);
    UINT nHit = 0;
    HTREEITEM hItem = pTree->HitTest(ptTree.x, ptTree.y, &nHit);
    // Nothing is redrawn while the cursor stays over the same item of the same tree.
    if (pTree == s_drag.pDropTree && hItem == s_drag.hDrop)
        return;
    // The image is hidden and the desktop unlocked, so the old and the new drop highlights can be
    // painted.
    if (m_pDragImage)
        m_pDragImage->DragLeave(GetDesktopWindow());
    // The earlier target may have been destroyed since it was marked, so it is checked before use.
    if (s_drag.pDropTree && ::IsWindow(s_drag.pDropTree->GetSafeHwnd())) {
        s_drag.pDropTree->SelectDropTarget(nullptr);
        s_drag.pDropTree->Invalidate();
    }
    pTree->SelectDropTarget(hItem);
    if (m_pDragImage)
        m_pDragImage->DragEnter(GetDesktopWindow(), ptScreen);
    s_drag.pDropTree = pTree;
    s_drag.hDrop = hItem;
}

void C_IDEListTab::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (!m_bDragging) {
        TWKTabWnd::OnLButtonUp(nFlags, point);
        return;
    }
    // The image is ended and freed before the drop is handled.
    if (m_pDragImage) {
        m_pDragImage->DragLeave(GetDesktopWindow());
        m_pDragImage->EndDrag();
        delete m_pDragImage;
        m_pDragImage = nullptr;
    }
    ReleaseCapture();
    m_bDragging = FALSE;
    CPoint ptScreen = point;
    ::ClientToScreen(m_hWnd, &ptScreen);
    C_IDEIceTreeCtrl* pDrop = s_drag.pDropTree;
    // A drop happens only when the button is released over the last marked tree, on an item other
    // than the dragged one. A null drop item, meaning empty space, still drops. Inside its own
    // source tree the item is moved; into another tree it is handed over from the source.
    if (pDrop && ::WindowFromPoint(ptScreen) == pDrop->GetSafeHwnd() && s_drag.hDragged != s_drag.hDrop) {
        if (pDrop == s_drag.pSource)
            pDrop->MoveItem(s_drag.hDragged, s_drag.hDrop);
        else
            pDrop->DropItem(s_drag.pSource, s_drag.hDragged, s_drag.hDrop);
        pDrop->RecalcLayout();
        pDrop->Invalidate(TRUE);
        pDrop->UpdateWindow();
    }
    // The highlight is cleared whether or not a drop took place.
    if (pDrop && ::IsWindow(pDrop->GetSafeHwnd()))
        pDrop->SelectDropTarget(nullptr);
    s_drag = DragState();
}

// ---- the watch tab

BOOL C_IDEWatchListTab::CanDragItem(UINT nID, HTREEITEM hItem)
{
    (void)nID;
    // An item whose top-level row is the entry row of any watch tree in this tab cannot be
    // dragged, and a null item never can.
    for (int i = 0; i < GetTabCount(); i++)
        if (auto* pTree = dynamic_cast<C_IDEIceWatchTreeCtrl*>(GetPageTree(i)))
            if (hItem && pTree->TopLevelOf(hItem) == pTree->m_hEntryRow)
                return FALSE;
    return hItem != nullptr;
}

C_IDEIceTreeCtrl* C_IDEWatchListTab::CreatePageTree(I_IceDebugTarget* pTarget, I_IceDebugPage* pPage, int nIndex)
{
    return new C_IDEIceWatchTreeCtrl(m_pUIMgr, pTarget, pPage, nIndex);
}

void C_IDEWatchListTab::RefreshWatch()
{
    if (!GetSafeHwnd())
        return;
    for (int i = 0; i < GetTabCount(); i++)
        if (auto* pTree = dynamic_cast<C_IDEIceWatchTreeCtrl*>(GetPageTree(i)))
            pTree->RefreshWatch();
}

// The text is upper-cased and the hex prefix then restored to lower case: "0xff" becomes "0XFF"
// and then "0xFF".
void C_IDEWatchListTab::FixCellText(CString& str)
{
    str.MakeUpper();
    str.Replace("0X", "0x");
}

// ---- the memory tab and its agents

BOOL ForEachShownMemoryItem(I_IceDebugPage* pPage,
                            const std::function<BOOL(int nItem, I_IceDebugItem* pItem, I_IceMemoryBlock* pBlock)>& fn)
{
    // Every item is counted, shown or not, so nItem is the item's position in the page. Hidden
    // items are skipped. The walk gives FALSE only when a shown item has no memory block; a FALSE
    // from fn ends the walk but still gives TRUE.
    void* pos = pPage ? pPage->GetFirstPosition() : nullptr;
    for (int nItem = 0; pos; nItem++) {
        I_IceDebugItem* pItem = pPage->GetNext(&pos);
        if (!pItem)
            break;
        if (!pItem->IsShown())
            continue;
        I_IceMemoryBlock* pBlock = pItem->GetMemoryBlock();
        if (!pBlock)
            return FALSE;
        if (!fn(nItem, pItem, pBlock))
            break;
    }
    return TRUE;
}

int C_IDEMemoryEditAgent::UnitOfKind(int nKind)
{
    // Any kind other than these three is shown as bytes.
    return nKind == ICE_KIND_NIBBLES ? MEMUNIT_NIBBLE
           : nKind == ICE_KIND_WORDS ? MEMUNIT_WORD
           : nKind == ICE_KIND_DWORD ? MEMUNIT_DWORD
                                     : MEMUNIT_BYTE;
}

C_IDEMemoryEditAgent::C_IDEMemoryEditAgent(C_IDEIceUIMgr* pUIMgr, I_IceDebugPage* pPage, int nPageIndex)
    : m_nPageIndex(nPageIndex), m_pPage(pPage), m_pUIMgr(pUIMgr), m_pIceMgr(pUIMgr ? pUIMgr->GetIceMgr() : nullptr)
{
}

namespace {

void DumpCommand(C_IDEMemoryEdit* pEdit, LPARAM lArg)
{
    // lArg carries the page pointer that was registered with AddCommand.
    C_IDEMemoryDumpDlg dlg(pEdit, reinterpret_cast<I_IceDebugPage*>(lArg));
    dlg.DoModal();
}

} // namespace

void C_IDEMemoryEditAgent::AttachWindow(C_IDEMemoryEditWnd* pWnd)
{
    m_pWnd = pWnd;
    m_pMemoryEdit = pWnd ? &pWnd->m_MemoryEdit : nullptr;
    // The Dump command is registered with the page this agent was made for, not with the page
    // given later to BindPage.
    if (m_pMemoryEdit)
        m_pMemoryEdit->AddCommand("Dump", ID_MEMORY_DUMP, DumpCommand, reinterpret_cast<LPARAM>(m_pPage));
}

BOOL C_IDEMemoryEditAgent::BindPage(I_IceDebugPage* pPage)
{
    if (!m_pMemoryEdit || !pPage)
        return FALSE;
    // The editor is emptied and then given each shown item's block, keyed by the item's position
    // in the page.
    m_pMemoryEdit->ResetMemory();
    BOOL bBound = ForEachShownMemoryItem(pPage, [this](int nItem, I_IceDebugItem* pItem, I_IceMemoryBlock* pBlock) {
        // A 4-bit item's width counts its cells (an odd number leaves the last high half out).
        if (pItem->GetKind() == ICE_KIND_NIBBLES)
            m_pMemoryEdit->AddNibbleBlock(pBlock->GetSpace(), pBlock->GetAddress(), pBlock->GetLength(),
                                          static_cast<BYTE*>(pBlock->GetData()), nItem,
                                          (DWORD)std::max(0, pItem->GetWidth()));
        else
            m_pMemoryEdit->AddBlock(pBlock->GetSpace(), pBlock->GetAddress(), pBlock->GetLength(),
                                    static_cast<BYTE*>(pBlock->GetData()), UnitOfKind(pItem->GetKind()), nItem);
        return TRUE;
    });
    // The blocks chose the display mode: the header's columns follow the control's.
    if (m_pWnd && m_pWnd->GetSafeHwnd())
        m_pWnd->LayOut();
    return bBound;
}

void C_IDEMemoryEditAgent::Snapshot(BOOL bShown)
{
    // One flag per item position. A negative count gives no flags, and positions past the items
    // the page yields stay 0.
    m_ItemShown.assign((size_t)std::max(0, m_pPage->GetItemCount()), 0);
    void* pos = m_pPage->GetFirstPosition();
    for (size_t i = 0; pos && i < m_ItemShown.size(); i++) {
        I_IceDebugItem* pItem = m_pPage->GetNext(&pos);
        if (!pItem)
            break;
        m_ItemShown[i] = pItem->IsShown() ? 1 : 0;
    }
    m_bShown = bShown;
}

BOOL C_IDEMemoryEditAgent::HasChanged()
{
    // A change is reported when the page's show flag, its item count or any item's show flag
    // differs from the last Snapshot.
    if ((m_pPage->IsShown() != 0) != (m_bShown != 0))
        return TRUE;
    if ((size_t)std::max(0, m_pPage->GetItemCount()) != m_ItemShown.size())
        return TRUE;
    void* pos = m_pPage->GetFirstPosition();
    for (size_t i = 0; pos && i < m_ItemShown.size(); i++) {
        I_IceDebugItem* pItem = m_pPage->GetNext(&pos);
        if (!pItem)
            break;
        if ((pItem->IsShown() ? 1u : 0u) != m_ItemShown[i])
            return TRUE;
    }
    return FALSE;
}

BOOL C_IDEMemoryEditAgent::WriteMemory(DWORD nSpace, DWORD dwAddress, int nItem, int nOffset, int nValue)
{
    // Nothing is written while the ICE is busy. After a successful write the UI manager is told
    // the space and the address.
    if (!m_pIceMgr || m_pIceMgr->IsBusy())
        return FALSE;
    if (!m_pIceMgr->WriteMemory(m_nPageIndex, nItem, nOffset, nValue))
        return FALSE;
    if (m_pUIMgr)
        m_pUIMgr->OnMemoryWritten(nSpace, dwAddress);
    return TRUE;
}

void C_IDEMemoryEditAgent::ReadMemory(DWORD nSpace, DWORD dwAddress)
{
    if (!m_pIceMgr || m_pIceMgr->IsBusy())
        return;
    // The read fills the page's buffer. The editor's blocks for shown items are then refreshed
    // from their blocks' data.
    m_pIceMgr->ReadMemory(nSpace, dwAddress, m_pPage->GetBuffer());
    if (!m_pMemoryEdit)
        return;
    ForEachShownMemoryItem(m_pPage, [this](int nItem, I_IceDebugItem*, I_IceMemoryBlock* pBlock) {
        m_pMemoryEdit->UpdateBlock(nItem, pBlock->GetSpace(), pBlock->GetAddress(),
                                   static_cast<BYTE*>(pBlock->GetData()));
        return TRUE;
    });
}

BEGIN_MESSAGE_MAP(C_IDEMemoryListTab, C_IDEListTab)
    ON_WM_SIZE()
END_MESSAGE_MAP()

BOOL C_IDEMemoryListTab::AddPage(I_IceDebugTarget* pTarget, I_IceDebugPage* pPage, int nIndex, UINT nID)
{
    if (!pPage || !GetSafeHwnd())
        return FALSE;
    // A memory tab's name is cut to 39 characters.
    CString strName = PageName(pPage, 40);
    // The window is given the agent's pointer, and m_Agents keeps the agent until RemoveAllPages.
    auto pAgent = std::make_unique<C_IDEMemoryEditAgent>(m_pUIMgr, pPage, nIndex);
    auto* pWnd = new C_IDEMemoryEditWnd(pAgent.get());
    if (!pWnd->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, nID)) {
        delete pWnd;
        m_Agents.push_back(std::move(pAgent));
        return TRUE;
    }
    // A hidden page's window is created but hidden and gets no tab. The snapshot records that
    // flag, so Reload can add the tab once the page is shown.
    if (pPage->IsShown()) {
        AddTab(pWnd, strName);
        pAgent->Snapshot(TRUE);
    } else {
        pWnd->ShowWindow(SW_HIDE);
        pAgent->Snapshot(FALSE);
    }
    // The window is attached before binding, because BindPage needs the window's editor.
    pAgent->AttachWindow(pWnd);
    pAgent->BindPage(pPage);
    m_Agents.push_back(std::move(pAgent));
    m_Held.push_back(PageKey(pTarget, pPage, nIndex, nID));
    return TRUE;
}

void C_IDEMemoryListTab::RefillPages()
{
    // The pages' show flags are those they were added with: the same tabs stay.
    for (auto& pAgent : m_Agents) {
        I_IceDebugPage* pPage = pAgent->GetPage();
        pAgent->Snapshot(pPage->IsShown());
        pAgent->BindPage(pPage);
    }
}

void C_IDEMemoryListTab::RemoveAllPages()
{
    m_Held.clear();
    // The tabs go first, then each agent's window is destroyed and deleted, and then the agents
    // themselves.
    if (GetSafeHwnd())
        for (int i = GetTabCount() - 1; i >= 0; i--)
            DeleteTab(i);
    for (auto& pAgent : m_Agents) {
        C_IDEMemoryEditWnd* pWnd = pAgent->GetWindow();
        if (pWnd) {
            if (pWnd->GetSafeHwnd())
                pWnd->DestroyWindow();
            delete pWnd;
        }
    }
    m_Agents.clear();
}

void C_IDEMemoryListTab::ShowChangedPages(BOOL bPaintNow)
{
    if (!GetSafeHwnd())
        return;
    // With no tabs, the base class invalidates the whole window.
    if (GetTabCount() == 0) {
        C_IDEListTab::ShowChangedPages(bPaintNow);
        return;
    }
    for (auto& pAgent : m_Agents) {
        C_IDEMemoryEditWnd* pWnd = pAgent->GetWindow();
        CWnd* pEdit = pWnd && pWnd->GetSafeHwnd() ? &pWnd->m_MemoryEdit : nullptr;
        // Only visible editors are repainted, and they are invalidated without erasing.
        if (!pEdit || !pEdit->GetSafeHwnd() || !pEdit->IsWindowVisible())
            continue;
        pEdit->Invalidate(FALSE);
        if (bPaintNow)
            pEdit->UpdateWindow();
    }
}

// Gives TRUE on every path. Only the agents whose show flags changed are snapshotted and bound
// again.
BOOL C_IDEMemoryListTab::Reload()
{
    if (!GetSafeHwnd())
        return TRUE;
    // The active index is shifted at each removal and insertion, so that the same tab is active at
    // the end.
    int nActive = 0;
    if (!GetActiveTabIndex(nActive))
        nActive = 0;
    std::vector<size_t> changed;
    for (size_t i = 0; i < m_Agents.size(); i++)
        if (m_Agents[i]->HasChanged())
            changed.push_back(i);
    if (changed.empty())
        return TRUE;
    for (size_t nPos : changed) {
        C_IDEMemoryEditAgent* pAgent = m_Agents[nPos].get();
        I_IceDebugPage* pPage = pAgent->GetPage();
        BOOL bShow = pPage->IsShown() != 0;
        pAgent->Snapshot(bShow);
        pAgent->BindPage(pPage);
        C_IDEMemoryEditWnd* pWnd = pAgent->GetWindow();
        if (!pWnd || !pWnd->GetSafeHwnd())
            continue;
        int nTab = -1;
        // A tab whose page is now hidden is removed. If that tab is current, its left neighbour is
        // activated first, or its right neighbour when it is the first tab: with tabs 0 to 3 and
        // tab 2 current, tab 1 becomes active.
        if (FindTab(pWnd, nTab)) {
            if (bShow)
                continue;
            int nCurrent = -1;
            if (GetActiveTabIndex(nCurrent) && nCurrent == nTab) {
                int nTo = nTab > 0 ? nTab - 1 : nTab + 1;
                if (nTo >= GetTabCount())
                    nTo = 0;
                ActivateTab(nTo);
            }
            DeleteTab(nTab);
            pWnd->ShowWindow(SW_HIDE);
            // The active index moves down when the removed tab lies at or before it and it is
            // above 0: active 3 with tab 1 removed becomes 2.
            if (nActive >= nTab && nActive > 0)
                nActive--;
        } else if (bShow) {
            CString strName = PageName(pPage, 64);
            // The list position counts the agents in front, shown or not: as many tabs as are shown there.
            int nAt = 0;
            for (size_t k = 0; k < nPos; k++) {
                int n = 0;
                if (m_Agents[k]->GetWindow() && FindTab(m_Agents[k]->GetWindow(), n))
                    nAt++;
            }
            // With agents 0 and 2 shown and agent 1 newly shown, nAt is 1, so the new tab goes
            // between them.
            if (nAt >= GetTabCount())
                AddTab(pWnd, strName);
            else {
                InsertTab(pWnd, nAt, strName);
                // An active tab at or after the insertion point moves one place right.
                if (nActive >= nAt)
                    nActive++;
            }
        }
    }
    // When the tracked index falls outside the tabs, the first tab is activated.
    if (nActive >= 0 && nActive < GetTabCount())
        ActivateTab(nActive);
    else if (GetTabCount() > 0)
        ActivateTab(0);
    return TRUE;
}

void C_IDEMemoryListTab::OnSize(UINT nType, int cx, int cy)
{
    // The tab is laid out kMemoryTabHeightCut pixels shorter than the window, never below zero: a
    // cy of 300 gives 250.
    C_IDEListTab::OnSize(nType, cx, std::max(0, cy - kMemoryTabHeightCut));
}

// ---- the bar

IMPLEMENT_DYNCREATE(C_IDEListBar, TWKControlBar)

BEGIN_MESSAGE_MAP(C_IDEListBar, TWKControlBar)
    ON_WM_SIZE()
    ON_WM_CONTEXTMENU()
    ON_COMMAND(ID_DEBUG_DISPLAY_DECIMAL, OnDisplayDecimal)
    ON_COMMAND(ID_DEBUG_DISPLAY_HEX, OnDisplayHex)
    ON_COMMAND(ID_DEBUG_DISPLAY_BINARY, OnDisplayBinary)
    ON_COMMAND(ID_DEBUG_DELETE_WATCH, OnDeleteWatch)
END_MESSAGE_MAP()

BOOL C_IDEListBar::SetTab(C_IDEListTab* pTab)
{
    // The pointer is kept even when it is null or InitTab fails.
    m_pTab = pTab;
    return pTab && pTab->InitTab();
}

void C_IDEListBar::OnSize(UINT nType, int cx, int cy)
{
    if (m_pTab && m_pTab->GetSafeHwnd()) {
        CRect rc;
        GetInsideRect(rc);
        // The tab fills the bar's inside rectangle and is not redrawn here.
        m_pTab->SetWindowPos(nullptr, rc.left, rc.top, rc.Width(), rc.Height(),
                             SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
    }
    TWKControlBar::OnSize(nType, cx, cy);
}

void C_IDEListBar::OnContextMenu(CWnd* pWnd, CPoint point)
{
    // The bar's own edge: up to the frame, whose View popup is for a bar (named as the window
    // clicked) and nothing else; as the output bar does.
    if (pWnd && pWnd->GetSafeHwnd() == m_hWnd) {
        if (CWnd* pParent = GetParent())
            pParent->SendMessage(WM_CONTEXTMENU, (WPARAM)m_hWnd, MAKELPARAM(point.x, point.y));
        return;
    }
    TWKControlBar::OnContextMenu(pWnd, point);
}

void C_IDEListBar::AddContextMenuItems(CMenu* pMenu)
{
    // Format items are added only for tabs with a display format, and the one that matches the
    // active tree's format is checked.
    if (!m_pTab || !m_pTab->HasDisplayFormat())
        return;
    int nFormat = m_pTab->GetDisplayFormat();
    auto check = [nFormat](int n) { return (UINT)(nFormat == n ? MF_CHECKED : MF_UNCHECKED); };
    pMenu->InsertMenu(0, MF_BYPOSITION | MF_STRING | check(ICETREE_FORMAT_DEC), ID_DEBUG_DISPLAY_DECIMAL,
                      "Decimal Display");
    pMenu->InsertMenu(1, MF_BYPOSITION | MF_STRING | check(ICETREE_FORMAT_HEX), ID_DEBUG_DISPLAY_HEX,
                      "Hexadecimal Display");
    pMenu->InsertMenu(2, MF_BYPOSITION | MF_STRING | check(ICETREE_FORMAT_BIN), ID_DEBUG_DISPLAY_BINARY,
                      "Binary Display");
    pMenu->InsertMenu(3, MF_BYPOSITION | MF_SEPARATOR);
    // Delete and its separator are inserted above the format items. The menu then reads Delete,
    // separator, Decimal, Hex, Binary, separator, followed by the menu's existing items.
    if (m_pTab->CanDeleteItem()) {
        pMenu->InsertMenu(0, MF_BYPOSITION | MF_STRING, ID_DEBUG_DELETE_WATCH, "Delete");
        pMenu->InsertMenu(1, MF_BYPOSITION | MF_SEPARATOR);
    }
}

void C_IDEListBar::SetFormat(int nFormat)
{
    if (!m_pTab)
        return;
    // The active tree is repainted at once so the new format shows straight away.
    m_pTab->SetDisplayFormat(nFormat);
    if (C_IDEIceTreeCtrl* pTree = m_pTab->GetActivePageTree()) {
        pTree->Invalidate(TRUE);
        pTree->UpdateWindow();
    }
}

void C_IDEListBar::OnDisplayDecimal() { SetFormat(ICETREE_FORMAT_DEC); }
void C_IDEListBar::OnDisplayHex() { SetFormat(ICETREE_FORMAT_HEX); }
void C_IDEListBar::OnDisplayBinary() { SetFormat(ICETREE_FORMAT_BIN); }

void C_IDEListBar::OnDeleteWatch()
{
    // The delete acts on the active tree's selection.
    if (m_pTab)
        if (C_IDEIceTreeCtrl* pTree = m_pTab->GetActivePageTree())
            pTree->DeleteSelected();
}
