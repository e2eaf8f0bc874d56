/*
 * Shows one debug page of the emulator as a tree list. Each top-level row is a page item in page
 * order, its child rows come from the item's child list, column 0 holds the name and column 1 the
 * value, formatted by the item's kind, width and format. Rows are tied to items only by position,
 * so deletions, moves and copies are done by the debug target first and then repeated on the rows,
 * with m_nItemCount counting the page's items. Value edits go through the item's setter, then
 * every debug window is refreshed. A whole paint stores a signature of each visible row, so
 * ShowChangedRows can repaint only the rows whose text changed.
 */
#include "ide/debugger/IDEIceTreeCtrl.h"
#include "ide/debugger/IDEIceUIMgr.h"
#include "ide/debugger/IDEListTab.h"
#include "ide/debugger/ZIceMgr.h"
#include "ide/app/MainFrm.h"
#include "files/StoredSize.h"
#include "support/text/TextHelpers.h"

namespace {

// Column widths are stored in this profile section under keys "window_<page name>_col<n>".
const char kWidthSection[] = "Watch Window";
const int kDefaultColumnWidth = 80;
const DWORD kListExStyle = 0x2C00000;

DWORD MaskValue(DWORD dwValue, int nKind, int nBits)
{
    // Only kinds from ICE_KIND_NIBBLES to ICE_KIND_WORDS with 1 to 31 bits are cut to their low
    // nBits bits, so 12 bits turn 0x1234 into 0x234. Other kinds and widths pass unchanged, which
    // also keeps the shift below 32.
    if (nKind >= ICE_KIND_NIBBLES && nKind <= ICE_KIND_WORDS && nBits > 0 && nBits < 32)
        return dwValue & ((1u << nBits) - 1);
    return dwValue;
}

CString ItemName(I_IceDebugItem* pItem)
{
    // The display name wins; an empty one falls back to the plain name, and the last byte is
    // forced to end the string.
    char sz[ICE_ITEM_NAME_SIZE] = "";
    pItem->GetDisplayName(sz);
    if (!sz[0])
        pItem->GetName(sz);
    sz[sizeof(sz) - 1] = 0;
    return sz;
}

CMainFrame* Frame()
{
    return dynamic_cast<CMainFrame*>(AfxGetMainWnd());
}

} // namespace

int IceValueBits(int nKind, int nWidth)
{
    // Bits are the width times the unit size: 3 nibbles give 12 and 2 bytes give 16. An unknown
    // kind gives 0, which GetCellText shows as an empty cell.
    switch (nKind) {
    case ICE_KIND_BITS: return nWidth;
    case ICE_KIND_NIBBLES: return nWidth * 4;
    case ICE_KIND_BYTES: return nWidth * 8;
    case ICE_KIND_WORDS: return nWidth * 16;
    case ICE_KIND_DWORD: return 32;
    default: return 0;
    }
}

CString IceFormatValue(DWORD dwValue, int nBits, int nFormat)
{
    CString str;
    if (nFormat == ICETREE_FORMAT_HEX) {
        // Hex pads to one digit per four bits, at least one: 12 bits give "0x%03X", and 0x34
        // prints "0x034". Decimal ignores the width. Binary prints the low bits high first and
        // adds "b", so 5 in 4 bits is "0101b". An unknown format gives an empty string.
        int nDigits = std::max(1, (nBits + 3) / 4);
        CString strPattern;
        strPattern.Format("0x%%0%dX", nDigits);
        str.Format(strPattern, dwValue);
    } else if (nFormat == ICETREE_FORMAT_DEC) {
        str.Format("%lu", (unsigned long)dwValue);
    } else if (nFormat == ICETREE_FORMAT_BIN) {
        for (int i = std::min(nBits, 32) - 1; i >= 0; i--)
            str += (dwValue >> i) & 1 ? '1' : '0';
        str += 'b';
    }
    return str;
}

IMPLEMENT_DYNAMIC(C_IDEIceTreeCtrl, TWKTreeCtrl)

BEGIN_MESSAGE_MAP(C_IDEIceTreeCtrl, TWKTreeCtrl)
    ON_WM_LBUTTONDBLCLK()
    ON_WM_KEYDOWN()
    ON_WM_VSCROLL()
    ON_WM_DESTROY()
    ON_WM_PAINT()
    ON_EN_UPDATE(TWKLIST_ID_EDIT, OnEditUpdate)
END_MESSAGE_MAP()

C_IDEIceTreeCtrl::C_IDEIceTreeCtrl(C_IDEIceUIMgr* pUIMgr, I_IceDebugTarget* pTarget, I_IceDebugPage* pPage,
                                   int nPageIndex)
    : m_pTarget(pTarget), m_nPageIndex(nPageIndex), m_pPage(pPage), m_pIceMgr(pUIMgr ? pUIMgr->GetIceMgr() : nullptr),
      m_pUIMgr(pUIMgr)
{
    if (pPage) {
        char sz[160] = "";
        pPage->GetName(sz);
        // The name is cut to 39 characters; it becomes part of the profile keys for column widths.
        sz[39] = 0;
        m_strPageName = sz;
    }
}

C_IDEIceTreeCtrl::~C_IDEIceTreeCtrl()
{
    // The frame's edit pointer is cleared when it is this control's edit box, so the frame is not
    // left pointing at a box that goes away with the control.
    if (CMainFrame* pFrame = Frame())
        if (pFrame->m_pEditWnd && pFrame->m_pEditWnd == GetEditControl())
            pFrame->m_pEditWnd = nullptr;
    if (GetSafeHwnd())
        DeleteAllColumns();
}

BOOL C_IDEIceTreeCtrl::IsBusy()
{
    // Without an emulator manager the control counts as busy, which refuses edits and greys
    // values.
    return !m_pIceMgr || m_pIceMgr->IsBusy();
}

C_IDEListTab* C_IDEIceTreeCtrl::OwnerTab()
{
    return GetSafeHwnd() ? dynamic_cast<C_IDEListTab*>(GetParent()) : nullptr;
}

void C_IDEIceTreeCtrl::UpdateDebugWindows()
{
    if (m_pUIMgr)
        m_pUIMgr->UpdateDebugWindows(FALSE, FALSE);
}

// ---- columns

BOOL C_IDEIceTreeCtrl::InitColumns()
{
    return InitColumnsWith({ "Value" });
}

BOOL C_IDEIceTreeCtrl::InitColumnsWith(std::initializer_list<const char*> values)
{
    LVCOLUMNA col;
    memset(&col, 0, sizeof(col));
    // Column 0 is always "Name", 80 wide, and is reused when present, so a second call does not
    // add another.
    col.mask = LVCF_TEXT | LVCF_WIDTH;
    col.pszText = const_cast<LPSTR>("Name");
    col.cx = 80;
    if (GetColumnCount() > 0)
        SetColumn(0, &col);
    else
        InsertColumn(0, &col);
    for (const char* psz : values)
        InsertColumn(GetColumnCount(), psz, LVCFMT_LEFT, 100, -1);
    // A zero-width empty column closes the row. The width loops stop one short of the last column,
    // so this column is never loaded, fitted or stored.
    InsertColumn(GetColumnCount(), "", LVCFMT_LEFT, 0, -1);
    LoadColumnWidths();
    return TRUE;
}

void C_IDEIceTreeCtrl::LoadColumnWidths()
{
    CString strKey;
    const int cxScreen = vt::ScreenExtent().cx;
    for (int i = 0; i + 1 < GetColumnCount(); i++) {
        strKey.Format("window_%s_col%d", (LPCSTR)m_strPageName, i);
        const int cx = (int)AfxGetApp()->GetProfileInt(kWidthSection, strKey, kDefaultColumnWidth);
        // Each stored width, with 80 as its default, passes through UsableStoredLength together
        // with the screen width before it is applied.
        SetColumnWidth(i, vt::UsableStoredLength(cx, kDefaultColumnWidth, cxScreen));
    }
}

void C_IDEIceTreeCtrl::FitColumn(int nColumn)
{
    // A stored, default or dragged width is kept where it is wide enough: at a larger desktop
    // text size it cut names and headings.
    int cx = GetColumnFitWidth(nColumn);
    if (cx > GetColumnWidth(nColumn))
        SetColumnWidth(nColumn, cx);
}

void C_IDEIceTreeCtrl::FitColumns()
{
    for (int i = 0; i + 1 < GetColumnCount(); i++)
        FitColumn(i);
}

void C_IDEIceTreeCtrl::NotifyItemExpanded(HTREEITEM hItem, UINT nCode)
{
    TWKTreeCtrl::NotifyItemExpanded(hItem, nCode);
    // The expansion's rows are in the list already; a whole branch's come back at its end.
    if (nCode == TVE_EXPAND && GetSafeHwnd())
        FitColumn(0);
}

void C_IDEIceTreeCtrl::OnMultiplyKey(int nRow, int nSubItem, BOOL bShift, BOOL bCtrl, UINT nRepCnt, UINT nFlags)
{
    // The base handling runs first, so any rows it adds are measured when the name column is
    // refitted.
    TWKTreeCtrl::OnMultiplyKey(nRow, nSubItem, bShift, bCtrl, nRepCnt, nFlags);
    FitColumn(0);
}

void C_IDEIceTreeCtrl::SaveColumnWidths()
{
    CString strKey;
    for (int i = 0; i + 1 < GetColumnCount(); i++) {
        // These are the keys LoadColumnWidths reads, written for every column except the trailing
        // empty one.
        strKey.Format("window_%s_col%d", (LPCSTR)m_strPageName, i);
        AfxGetApp()->WriteProfileInt(kWidthSection, strKey, GetColumnWidth(i));
    }
}

// ---- rows and items

HTREEITEM C_IDEIceTreeCtrl::TopLevelOf(HTREEITEM h)
{
    while (h) {
        HTREEITEM hParent = GetParentItem(h);
        if (!hParent)
            break;
        h = hParent;
    }
    return h;
}

int C_IDEIceTreeCtrl::SiblingIndex(HTREEITEM h)
{
    // Counts earlier siblings, so a third child gives 2 and null gives 0; TopLevelIndex turns null
    // into -1 instead.
    int n = 0;
    for (HTREEITEM p = h ? GetPrevSiblingItem(h) : nullptr; p; p = GetPrevSiblingItem(p))
        n++;
    return n;
}

int C_IDEIceTreeCtrl::TopLevelIndex(HTREEITEM h)
{
    return h ? SiblingIndex(TopLevelOf(h)) : -1;
}

I_IceDebugItem* C_IDEIceTreeCtrl::PageItem(int nIndex)
{
    if (!m_pPage || nIndex < 0)
        return nullptr;
    // The page is reached by position: the index becomes a position, then GetAt reads the item
    // there.
    void* pos = m_pPage->GetPositionOf(nIndex);
    return pos ? m_pPage->GetAt(&pos) : nullptr;
}

I_IceDebugItem* C_IDEIceTreeCtrl::IceItemOfRow(int nRow)
{
    HTREEITEM h = RowItem(nRow);
    if (!h)
        return nullptr;
    // A top-level row's item is the page item at the row's sibling index. A child row's item is
    // the entry at its own sibling index in the top item's child list, at any depth. Items with a
    // handle at or above ICE_WATCH_HANDLE_BASE stand for all their child rows themselves, and a
    // missing child list gives null.
    HTREEITEM hTop = TopLevelOf(h);
    I_IceDebugItem* pTop = PageItem(SiblingIndex(hTop));
    if (!pTop || h == hTop)
        return pTop;
    if (pTop->GetHandle() >= ICE_WATCH_HANDLE_BASE)
        return pTop;
    I_IceChildList* pList = nullptr;
    if (!pTop->GetObject(ICE_ITEM_CHILDREN, (void**)&pList) || !pList)
        return nullptr;
    return pList->GetAt(SiblingIndex(h));
}

HTREEITEM C_IDEIceTreeCtrl::InsertIceRow(I_IceDebugItem* pItem, HTREEITEM hParent, HTREEITEM hAfter)
{
    // The item's handle is kept as the row's data, and rows of items that are not shown are hidden
    // rather than left out.
    HTREEITEM h = InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM, ItemName(pItem), 0, 0, 0, 0,
                             (LPARAM)pItem->GetHandle(), hParent, hAfter);
    if (h && !pItem->IsShown())
        HideItem(h, TRUE);
    return h;
}

BOOL C_IDEIceTreeCtrl::AddChildren(I_IceDebugItem* pItem, HTREEITEM hRow)
{
    I_IceChildList* pList = nullptr;
    // An item without a child list counts as done; filling stops at the first row that cannot be
    // inserted.
    if (!pItem || !pItem->GetObject(ICE_ITEM_CHILDREN, (void**)&pList) || !pList)
        return TRUE;
    pList->Start();
    while (I_IceDebugItem* pChild = pList->GetNext())
        if (!InsertIceRow(pChild, hRow, TVI_LAST))
            return FALSE;
    return TRUE;
}

BOOL C_IDEIceTreeCtrl::FillFromPage(I_IceDebugPage* pPage)
{
    void* pos = pPage->GetFirstPosition();
    while (pos) {
        I_IceDebugItem* pItem = pPage->GetNext(&pos);
        if (!pItem)
            break;
        HTREEITEM h = InsertIceRow(pItem, TVI_ROOT, TVI_LAST);
        if (!h || !FillRow(pItem, h))
            return FALSE;
    }
    // The page's own count is kept, not the number of rows inserted; MoveItem and DropItem treat
    // any drop index at or past it as the end.
    m_nItemCount = pPage->GetItemCount();
    return TRUE;
}

BOOL C_IDEIceTreeCtrl::FillRow(I_IceDebugItem* pItem, HTREEITEM h)
{
    // The result of AddChildren is ignored, so a row always counts as filled.
    AddChildren(pItem, h);
    return TRUE;
}

void C_IDEIceTreeCtrl::DeleteChildren(HTREEITEM h)
{
    while (HTREEITEM hChild = GetChildItem(h))
        DeleteItem(hChild);
}

// ---- showing what changed

CString C_IDEIceTreeCtrl::RowSignature(int nRow)
{
    HTREEITEM h = RowItem(nRow);
    if (!h)
        return CString();
    CString str = GetItemText(h);
    // The signature joins the name, a marker that differs between editable and read-only rows, and
    // each later column's text behind a separator, so a change of value or of writability changes
    // it.
    str += CanEditCell(nRow, 1) ? "\x01e" : "\x01r";
    for (int c = 1; c < GetColumnCount(); c++) {
        CString strCell;
        GetCellText(nRow, c, strCell);
        str += '\x01';
        str += strCell;
    }
    return str;
}

std::vector<CString> C_IDEIceTreeCtrl::ShownRowSignatures()
{
    std::vector<CString> rows;
    // The rows run from the top row through one row past the page height, stopping at the last
    // row.
    for (int n = GetTopIndex(), nLast = n + GetCountPerPage(); n <= nLast && RowItem(n); n++)
        rows.push_back(RowSignature(n));
    return rows;
}

void C_IDEIceTreeCtrl::OnPaint()
{
    // The update rectangle is read before the base class paints, because BeginPaint there
    // validates the region and would leave it empty.
    CRect rcUpdate, rcClient;
    ::GetUpdateRect(m_hWnd, &rcUpdate, FALSE);
    GetClientRect(&rcClient);
    TWKTreeCtrl::OnPaint();
    // A whole paint is what the rows show from now on (a row painted alone is its value of now).
    if (rcUpdate == rcClient && !IsBusy()) {
        m_ShownRows = ShownRowSignatures();
        m_nShownTop = GetTopIndex();
        m_bPaintedBusy = FALSE;
    }
}

int C_IDEIceTreeCtrl::ShowChangedRows(BOOL bPaintNow)
{
    if (!GetSafeHwnd())
        return 0;
    // A hidden page reads nothing now: it paints whole, with the values of then, when shown.
    if (!IsWindowVisible()) {
        m_ShownRows.clear();
        // A top of -1 never matches a real top index, so the first call after the page is shown
        // again takes the whole-repaint branch.
        m_nShownTop = -1;
        Invalidate(FALSE);
        return -1;
    }
    int nTop = GetTopIndex();
    std::vector<CString> rows = ShownRowSignatures();
    int nChanged = 0;
    // The whole control is repainted and -1 returned when rows were painted grey while busy, when
    // the list scrolled or when the number of shown rows changed. Otherwise only rows whose
    // signature differs are repainted and counted: one changed value among ten visible rows
    // returns 1.
    if (m_bPaintedBusy || nTop != m_nShownTop || rows.size() != m_ShownRows.size()) {
        Invalidate(FALSE);
        nChanged = -1;
    } else {
        for (size_t i = 0; i < rows.size(); i++)
            if (rows[i] != m_ShownRows[i]) {
                InvalidateItem(nTop + (int)i, FALSE, FALSE, FALSE, FALSE);
                nChanged++;
            }
    }
    // The new signatures are stored whether or not anything was repainted, so the next call
    // compares against what this call read.
    m_ShownRows.swap(rows);
    m_nShownTop = nTop;
    m_bPaintedBusy = FALSE;
    if (bPaintNow)
        UpdateWindow();
    return nChanged;
}

// ---- cells

void C_IDEIceTreeCtrl::GetCellText(int nRow, int nColumn, CString& str)
{
    str.Empty();
    // Only column 1 gets text; any further value columns stay empty here. An item without a value
    // reads "----", and a kind with no bit count leaves the cell empty.
    if (nColumn != 1)
        return;
    I_IceDebugItem* pItem = IceItemOfRow(nRow);
    if (!pItem)
        return;
    if (pItem->GetAccess() == ICE_ACCESS_NO_VALUE) {
        str = "----";
        return;
    }
    int nKind = pItem->GetKind();
    int nBits = IceValueBits(nKind, pItem->GetWidth());
    if (nBits <= 0)
        return;
    str = IceFormatValue(MaskValue(pItem->GetValue(), nKind, nBits), nBits, pItem->GetFormat());
}

BOOL C_IDEIceTreeCtrl::CanEditCell(int nRow, int nColumn)
{
    // Writability comes from the row's item, not the column: any column past 0 is editable when
    // the access is not ICE_ACCESS_NO_VALUE and has the writable bit.
    if (nColumn == 0)
        return FALSE;
    I_IceDebugItem* pItem = IceItemOfRow(nRow);
    if (!pItem)
        return FALSE;
    int nAccess = pItem->GetAccess();
    return nAccess != ICE_ACCESS_NO_VALUE && (nAccess & ICE_ACCESS_WRITABLE);
}

BOOL C_IDEIceTreeCtrl::SetCellText(int nRow, int /*nColumn*/, LPCSTR lpszText)
{
    UINT nValue = 0;
    if (!lpszText || !ParseNumber(lpszText, &nValue))
        return FALSE;
    I_IceDebugItem* pItem = IceItemOfRow(nRow);
    if (!pItem)
        return FALSE;
    int nKind = pItem->GetKind();
    int nBits = IceValueBits(nKind, pItem->GetWidth());
    // A typed value equal to the masked value shown counts as done, without calling the setter or
    // refreshing.
    if (MaskValue(pItem->GetValue(), nKind, nBits) == nValue)
        return TRUE;
    I_IceValueSetter* pSetter = nullptr;
    if (!pItem->GetObject(ICE_ITEM_SETTER, (void**)&pSetter) || !pSetter)
        return FALSE;
    pSetter->SetValue(nValue);
    // After a write, every debug window is refreshed, not only this page.
    UpdateDebugWindows();
    return TRUE;
}

BOOL C_IDEIceTreeCtrl::GetItem(LVITEMA* pItem, BOOL bCopyText, BOOL bNotify)
{
    // Only a sub-item's text asked for with notification comes from the display-information
    // callback; every other request goes to the base class unchanged.
    if (pItem->iSubItem <= 0 || !(pItem->mask & LVIF_TEXT) || !bNotify)
        return TWKTreeCtrl::GetItem(pItem, bCopyText, bNotify);
    LVITEMA rest = *pItem;
    rest.mask &= ~LVIF_TEXT;
    // The base class reads the other fields with the text bit cleared, and is not called at all
    // when nothing else was asked for.
    if (rest.mask && !TWKTreeCtrl::GetItem(&rest, bCopyText, bNotify))
        return FALSE;
    pItem->state = rest.state;
    pItem->lParam = rest.lParam;
    if (pItem->pszText && pItem->pszText != LPSTR_TEXTCALLBACK && pItem->cchTextMax > 0) {
        // The caller's buffer is emptied first, so a callback that supplies nothing yields "", and
        // text is copied only when the callback points at a string of its own.
        pItem->pszText[0] = 0;
        LVITEMA ask = *pItem;
        ask.mask = LVIF_TEXT;
        TWKListCtrl::NotifyGetDispInfo(&ask);
        if (ask.pszText && ask.pszText != pItem->pszText && ask.pszText != LPSTR_TEXTCALLBACK)
            lstrcpynA(pItem->pszText, ask.pszText, pItem->cchTextMax);
    }
    return TRUE;
}

// ---- formats

int C_IDEIceTreeCtrl::GetDisplayFormat()
{
    HTREEITEM h = GetSelectedItem();
    I_IceDebugItem* pItem = h ? IceItemOfRow(ItemRow(h)) : nullptr;
    return pItem ? pItem->GetFormat() : 0;
}

void C_IDEIceTreeCtrl::SetDisplayFormat(int nFormat)
{
    HTREEITEM h = GetSelectedItem();
    if (I_IceDebugItem* pItem = h ? IceItemOfRow(ItemRow(h)) : nullptr)
        pItem->SetFormat(nFormat);
}

// ---- deletion, moves and drops

BOOL C_IDEIceTreeCtrl::DeleteSelected()
{
    C_IDEListTab* pTab = OwnerTab();
    HTREEITEM h = GetSelectedItem();
    if (!pTab || !pTab->CanDeleteItem() || !h || !m_pTarget)
        return FALSE;
    // The target deletes first, by the row's sibling index; only a return of 0 removes the row and
    // lowers m_nItemCount.
    if (m_pTarget->DeleteItem(m_nPageIndex, SiblingIndex(h)) != 0)
        return FALSE;
    DeleteItem(h);
    m_nItemCount--;
    return TRUE;
}

HTREEITEM C_IDEIceTreeCtrl::PlaceCopy(LPCSTR lpszText, DWORD_PTR dwData, BOOL bExpanded, HTREEITEM hDrop)
{
    HTREEITEM hAfter = TVI_LAST;
    // Dropped on a row, the copy goes before it (after its previous sibling, or first); with no
    // drop row it goes last.
    if (hDrop) {
        HTREEITEM hPrev = GetPrevSiblingItem(hDrop);
        hAfter = hPrev ? hPrev : TVI_FIRST;
    }
    HTREEITEM h = InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM, lpszText, 0, 0, 0, 0,
                             (LPARAM)dwData, TVI_ROOT, hAfter);
    if (!h)
        return nullptr;
    SelectItem(h);
    // The children are read again from the page item now at the new row's index, which the target
    // has already moved or copied there.
    AddChildren(PageItem(SiblingIndex(h)), h);
    if (bExpanded)
        Expand(h, TVE_EXPAND);
    FitColumn(0);
    return h;
}

HTREEITEM C_IDEIceTreeCtrl::MoveItem(HTREEITEM hDragged, HTREEITEM hDrop)
{
    // A drop on a child row counts as a drop on its top-level row, and dropping a row on itself
    // does nothing.
    hDrop = hDrop ? TopLevelOf(hDrop) : nullptr;
    if (!hDragged || hDrop == hDragged || !m_pTarget)
        return nullptr;
    int nFrom = SiblingIndex(hDragged);
    // Past the page's items (the watch page's entry row) is the end.
    int nTo = hDrop ? SiblingIndex(hDrop) : -1;
    // Dropping at row 5 of a page with 5 items, the watch page's entry row, gives -1.
    if (nTo >= m_nItemCount)
        nTo = -1;
    // Rows change only after the target has moved the item and returned 0; the row's text, data
    // and expansion are carried to the new row.
    if (m_pTarget->MoveItem(m_nPageIndex, nFrom, nTo) != 0)
        return nullptr;
    CString strText = GetItemText(hDragged);
    DWORD_PTR dwData = GetItemData(hDragged);
    BOOL bExpanded = IsItemExpanded(hDragged);
    DeleteItem(hDragged);
    return PlaceCopy(strText, dwData, bExpanded, hDrop);
}

HTREEITEM C_IDEIceTreeCtrl::DropItem(C_IDEIceTreeCtrl* pSource, HTREEITEM hDragged, HTREEITEM hDrop)
{
    if (!pSource || !hDragged || !m_pTarget)
        return nullptr;
    hDrop = hDrop ? TopLevelOf(hDrop) : nullptr;
    int nTo = hDrop ? SiblingIndex(hDrop) : -1;
    if (nTo >= m_nItemCount)
        nTo = -1;
    // Source indexes come from the source tree and the drop index from this tree; a copy the
    // target refuses leaves both trees as they were.
    if (m_pTarget->CopyItem(pSource->m_nPageIndex, pSource->SiblingIndex(hDragged), m_nPageIndex, nTo) != 0)
        return nullptr;
    HTREEITEM h = PlaceCopy(pSource->GetItemText(hDragged), pSource->GetItemData(hDragged),
                            pSource->IsItemExpanded(hDragged), hDrop);
    if (h)
        m_nItemCount++;
    return h;
}

// ---- editing

CEdit* C_IDEIceTreeCtrl::EditLabel(int nRow, int nColumn)
{
    if (nColumn < 0 || IsBusy())
        return nullptr;
    CEdit* pEdit = TWKTreeCtrl::EditLabel(nRow, nColumn);
    // Only an editable cell's box is placed here; any box is moved again through OnEditUpdate as
    // text is typed.
    if (pEdit && pEdit->GetSafeHwnd() && CanEditCell(nRow, nColumn))
        PlaceEdit();
    return pEdit;
}

void C_IDEIceTreeCtrl::PlaceEdit()
{
    CEdit* pEdit = GetEditControl();
    int nRow = GetEditRow();
    if (!pEdit || !pEdit->GetSafeHwnd() || nRow < 0)
        return;
    int nColumn = GetCurrentColumn();
    CRect rc;
    if (!GetSubItemRect(nRow, nColumn, &rc, LVIR_BOUNDS))
        return;
    // Over the name's text part, from where its label starts (an empty label has no width), as
    // wide as the name column, and wider as a longer name is typed, to the list's edge: the text
    // part alone left a name being typed a few letters.
    CRect rcLabel, rcClient;
    // A name edit starts at its label, never past the cell's right edge. It is as wide as the
    // wider of column 0 and the typed text, clipped at the client edge but never narrower than the
    // cell: 200 pixels of text in an 80-pixel column widen the box to 200 where there is room.
    if (nColumn == 0 && GetSubItemRect(nRow, 0, &rcLabel, LVIR_LABEL)) {
        rc.left = std::min(rcLabel.left, rc.right);
        GetClientRect(&rcClient);
        int cx = std::max(GetColumnWidth(0), TypedWidth(pEdit));
        rc.right = std::max(rc.right, std::min(rcClient.right, (LONG)(rc.left + cx)));
    }
    pEdit->SetWindowPos(nullptr, rc.left, rc.top, rc.Width(), rc.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

int C_IDEIceTreeCtrl::TypedWidth(CEdit* pEdit)
{
    CString strText;
    pEdit->GetWindowText(strText);
    CClientDC dc(pEdit);
    // The edit's own font is selected so the text is measured as shown, and the old object is put
    // back afterwards.
    HGDIOBJ hOld = dc.SelectObject((HGDIOBJ)pEdit->GetFont());
    TEXTMETRICA tm;
    dc.GetTextMetrics(&tm);
    int cx = dc.GetTextExtent(strText).cx;
    dc.SelectObject(hOld);
    // The box's own edges and margins beside its text, and room for the caret and a next letter.
    CRect rcWindow, rcText;
    pEdit->GetWindowRect(&rcWindow);
    pEdit->SendMessage(EM_GETRECT, 0, (LPARAM)(LPRECT)&rcText);
    // Example: 60 pixels of text, a box 8 pixels wider than its text rectangle and an average
    // character of 6 pixels give 74.
    return cx + std::max(0, (int)(rcWindow.Width() - rcText.Width())) + tm.tmAveCharWidth;
}

void C_IDEIceTreeCtrl::OnEditUpdate()
{
    OnLabelEditUpdate();
    PlaceEdit();
}

void C_IDEIceTreeCtrl::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    TWKTreeCtrl::OnLButtonDblClk(nFlags, point);
    UINT nHitFlags = 0;
    HTREEITEM h = HitTest(point.x, point.y, &nHitFlags);
    if (!h || GetEditControl()->GetSafeHwnd())
        return;
    int nRow = ItemRow(h);
    // The frame's edit pointer is set only once an edit box exists.
    if (nRow >= 0 && EditLabel(nRow, GetCurrentColumn()))
        if (CMainFrame* pFrame = Frame())
            if (GetEditControl()->GetSafeHwnd())
                pFrame->m_pEditWnd = GetEditControl();
}

void C_IDEIceTreeCtrl::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // The selected item is deleted only when the low byte of the key flags is 0x53; the key still
    // goes to the base class.
    if (nChar == VK_DELETE && ((nFlags & 0xFF) == 0x53))
        DeleteSelected();
    TWKTreeCtrl::OnKeyDown(nChar, nRepCnt, nFlags);
}

void C_IDEIceTreeCtrl::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    // Only the tab window's page scroll bars scroll a page tree.
    if (pScrollBar)
        TWKTreeCtrl::OnVScroll(nSBCode, nPos, pScrollBar);
}

void C_IDEIceTreeCtrl::OnDestroy()
{
    // This is the destructor's clearing, done here while the window still exists.
    if (CMainFrame* pFrame = Frame())
        if (pFrame->m_pEditWnd && pFrame->m_pEditWnd == GetEditControl())
            pFrame->m_pEditWnd = nullptr;
    TWKTreeCtrl::OnDestroy();
}

// ---- colours

void C_IDEIceTreeCtrl::PickItemColors(TWKListPaintContext* pCtx)
{
    int nRow = pCtx->m_item.iItem;
    int nColumn = pCtx->m_nColumn;
    // Rows painted grey while the target ran are painted again at its stop.
    if (IsBusy())
        m_bPaintedBusy = TRUE;
    // The name is blue when the row's value is writable and red otherwise; values are grey while
    // busy and black otherwise.
    if (nColumn == 0)
        pCtx->m_crText = CanEditCell(nRow, 1) ? RGB(0, 0, 255) : RGB(255, 0, 0);
    else
        pCtx->m_crText = IsBusy() ? RGB(0x7F, 0x7F, 0x7F) : RGB(0, 0, 0);
    BOOL bFocus = FocusWnd() == m_hWnd;
    BOOL bSelected = (pCtx->m_item.state & LVIS_SELECTED)
                     && (nColumn == 0 || (m_dwListStyleEx & TWKLVS_EX_FULLROWSELECT));
    // Disabled rows take the menu colour. Selected cells use the selection colours with focus or
    // while a row is being edited, and the menu colour when shown only because selection stays
    // visible. Any other cell takes the cell background.
    if (!IsWindowEnabled())
        pCtx->m_crTextBk = ::GetSysColor(COLOR_MENU);
    else if (bSelected && (bFocus || (m_dwListStyle & LVS_SHOWSELALWAYS))) {
        if (bFocus || GetEditRow() >= 0) {
            pCtx->m_crText = m_crSelText;
            pCtx->m_crTextBk = m_crSelBk;
        } else
            pCtx->m_crTextBk = ::GetSysColor(COLOR_MENU);
    } else
        pCtx->m_crTextBk = m_crCellBk;
    HTREEITEM hDrop = GetDropHilightItem();
    // The drop target's name cell swaps text and background colours.
    if (nColumn == 0 && hDrop && ItemRow(hDrop) == nRow)
        std::swap(pCtx->m_crText, pCtx->m_crTextBk);
}
