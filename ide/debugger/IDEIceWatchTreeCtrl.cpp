// The watch page's tree: expressions the ICE's watch interface evaluates, their
// member rows to any depth, and the trailing entry row where one is typed.
#include "ide/debugger/IDEIceTreeCtrl.h"
#include "ide/debugger/IDEIceUIMgr.h"
#include "ide/debugger/ZIceMgr.h"
#include "resources/ideres.h"
#include "support/ui/CUMsgHandler.h"

namespace {

BOOL IsWatchHandle(DWORD_PTR dw)
{
    // A row's data counts as a watch handle when, cut to a DWORD, it is at or above
    // ICE_WATCH_HANDLE_BASE and is not ICE_NO_HANDLE. Page-item handles below the base fail, and
    // so does the entry row's ICE_NO_HANDLE. Callers check this before Release, so only handles
    // the watch interface gave out are released.
    return (DWORD)dw >= ICE_WATCH_HANDLE_BASE && (DWORD)dw != ICE_NO_HANDLE;
}

// The longest expression a dropped text may give.
const int kMaxDroppedText = 255;

// Whether a name is an item of one of the target's register pages (without case, as typed).
BOOL IsRegisterName(I_IceDebugTarget* pTarget, const CString& strName)
{
    // Any failure to reach the target's page list answers FALSE, so SayRefused then gives the
    // general refusal.
    I_IceDebugPageList* pList = nullptr;
    if (!pTarget || pTarget->GetPageList(&pList) != 0 || !pList)
        return FALSE;
    // A NULL page ends the walk, so pages after it are not searched.
    for (void* pos = pList->GetFirstPosition(); pos;) {
        I_IceDebugPage* pPage = pList->GetNext(&pos);
        if (!pPage)
            break;
        if (pPage->GetType() != ICE_PAGE_REGISTERS)
            continue;
        // Items are reached by index through GetPositionOf, and items that cannot be reached are
        // skipped.
        for (int i = 0, n = pPage->GetItemCount(); i < n; i++) {
            void* itemPos = pPage->GetPositionOf(i);
            I_IceDebugItem* pItem = itemPos ? pPage->GetAt(&itemPos) : nullptr;
            if (!pItem)
                continue;
            // Zero-filled, so an item whose GetName writes nothing compares as the empty name.
            char sz[ICE_ITEM_NAME_SIZE] = "";
            pItem->GetName(sz);
            if (strName.CompareNoCase(sz) == 0)
                return TRUE;
        }
    }
    return FALSE;
}

} // namespace

IMPLEMENT_DYNAMIC(C_IDEIceWatchTreeCtrl, C_IDEIceTreeCtrl)

BEGIN_MESSAGE_MAP(C_IDEIceWatchTreeCtrl, C_IDEIceTreeCtrl)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_MESSAGE(WM_ICE_WATCH_TEXT_DROPPED, OnTextDropped)
END_MESSAGE_MAP()

DROPEFFECT C_IDEDropTarget::OnDragEnter(CWnd*, COleDataObject*, DWORD, CPoint)
{
    // Every drag is offered a copy whatever its data. OnDrop alone checks whether text came with
    // it.
    return DROPEFFECT_COPY;
}

DROPEFFECT C_IDEDropTarget::OnDragOver(CWnd*, COleDataObject*, DWORD, CPoint)
{
    return DROPEFFECT_COPY;
}

BOOL C_IDEDropTarget::OnDrop(CWnd*, COleDataObject* pDataObject, DROPEFFECT, CPoint point)
{
    // Only CF_TEXT is taken. With no text, or no tree to post to, the drop is refused.
    HGLOBAL hText = pDataObject ? pDataObject->GetGlobalData(CF_TEXT) : nullptr;
    if (!hText || !m_pTree)
        return FALSE;
    // The block's size bounds the strnlen below. For example, a 10-byte block with no zero gives a
    // 10-character text.
    SIZE_T cb = ::GlobalSize(hText);
    if (const char* p = static_cast<const char*>(::GlobalLock(hText))) {
        // The text may lack its terminating zero: never read past the block.
        m_strText = CString(p, (int)strnlen(p, cb));
        ::GlobalUnlock(hText);
    }
    ::GlobalFree(hText);
    // The text and point are kept in this drop target's members, and the posted message carries
    // their addresses, not copies. They must still hold the drop when OnTextDropped reads them.
    m_ptDrop = point;
    // Posted rather than sent, so the tree adds the watch after OnDrop has returned.
    m_pTree->PostMessage(WM_ICE_WATCH_TEXT_DROPPED, (WPARAM)&m_strText, (LPARAM)&m_ptDrop);
    return TRUE;
}

int C_IDEIceWatchTreeCtrl::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    // The window is registered for drops only once the base creation has succeeded. OnDestroy
    // revokes it before the base teardown.
    if (C_IDEIceTreeCtrl::OnCreate(lpCreateStruct) == -1)
        return -1;
    m_DropTarget.Register(this);
    m_DropTarget.SetTree(this);
    return 0;
}

void C_IDEIceWatchTreeCtrl::OnDestroy()
{
    m_DropTarget.Revoke();
    C_IDEIceTreeCtrl::OnDestroy();
}

I_IceWatch* C_IDEIceWatchTreeCtrl::Watch()
{
    // Fetched from the ICE manager on each use, never kept. It is NULL with no manager or when the
    // ICE has no watch interface.
    void* p = nullptr;
    if (!m_pIceMgr || !m_pIceMgr->GetInterface(ICE_IID_WATCH, &p))
        return nullptr;
    return static_cast<I_IceWatch*>(p);
}

BOOL C_IDEIceWatchTreeCtrl::IsWatchRow(HTREEITEM h)
{
    // A row counts by its top-level row, so member rows of a watch are watch rows too. The entry
    // row and rows of page items are not.
    HTREEITEM hTop = TopLevelOf(h);
    return hTop && hTop != m_hEntryRow && IsWatchHandle(GetItemData(hTop));
}

void C_IDEIceWatchTreeCtrl::SayRefused(const CString& strName)
{
    // Not dropped without a word: a register has its own window.
    MessageBoxById(GetSafeHwnd(), IDS_CAPTION_WARNING,
                   IsRegisterName(m_pTarget, strName) ? IDS_WATCH_IS_REGISTER : IDS_WATCH_REFUSED,
                   MB_OK | MB_ICONWARNING, (LPCSTR)strName);
}

BOOL C_IDEIceWatchTreeCtrl::InitColumns()
{
    // Column 0 holds the names. GetCellText reads Value as column 1 and Address as column 2.
    return InitColumnsWith({ "Value", "Address" });
}

BOOL C_IDEIceWatchTreeCtrl::AppendEntryRow()
{
    // An empty top-level row appended last, holding ICE_NO_HANDLE. It replaces whatever
    // m_hEntryRow held.
    m_hEntryRow = InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM, "", 0, 0, 0, 0,
                             (LPARAM)ICE_NO_HANDLE, TVI_ROOT, TVI_LAST);
    return m_hEntryRow != nullptr;
}

BOOL C_IDEIceWatchTreeCtrl::FillRow(I_IceDebugItem* pItem, HTREEITEM h)
{
    // Items with handles below the base belong to the page, so the base class fills them. Any
    // other item is re-added to the watch by name, and the row takes the new handle and is shown
    // again.
    if (pItem->GetHandle() < ICE_WATCH_HANDLE_BASE)
        return C_IDEIceTreeCtrl::FillRow(pItem, h);
    // A watch of the page: registered again, the row shows its new handle.
    I_IceWatch* pWatch = Watch();
    char sz[ICE_ITEM_NAME_SIZE] = "";
    pItem->GetName(sz);
    DWORD dwHandle = 0;
    if (!pWatch || pWatch->Add(sz, &dwHandle) != 0)
        return FALSE;
    SetItemData(h, dwHandle);
    HideItem(h, FALSE);
    return TRUE;
}

BOOL C_IDEIceWatchTreeCtrl::FillFromPage(I_IceDebugPage* pPage)
{
    // The entry row's index equals the page's item count. For example, three items put it at index
    // 3.
    if (!C_IDEIceTreeCtrl::FillFromPage(pPage) || !AppendEntryRow())
        return FALSE;
    m_nEntryIndex = m_nItemCount;
    return TRUE;
}

void C_IDEIceWatchTreeCtrl::AddMembers(ICE_WATCH_NODE node, HTREEITEM hRow)
{
    I_IceWatch* pWatch = Watch();
    int nCount = 0;
    // A closed node, or one with no members, adds no rows.
    if (!pWatch || !node || pWatch->GetMemberCount(node, &nCount) != 0 || nCount <= 0 || pWatch->IsClosed(node))
        return;
    // Recurses to any depth. A member that cannot be read is skipped, and a row that fails to
    // insert gets no subtree.
    for (int i = 0; i < nCount; i++) {
        const char* pszName = nullptr;
        ICE_WATCH_NODE member = nullptr;
        if (pWatch->GetMember(node, i, &pszName, &member) != 0)
            continue;
        HTREEITEM h = InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM, pszName ? pszName : "", 0,
                                 0, 0, 0, 0, hRow, TVI_LAST);
        if (h)
            AddMembers(member, h);
    }
}

BOOL C_IDEIceWatchTreeCtrl::MembersShown(ICE_WATCH_NODE node, HTREEITEM hRow)
{
    I_IceWatch* pWatch = Watch();
    int nCount = 0;
    // A closed or unreadable node counts as having no members, so its row must then have no
    // children.
    if (!pWatch || !node || pWatch->GetMemberCount(node, &nCount) != 0 || pWatch->IsClosed(node))
        nCount = 0;
    HTREEITEM hChild = GetChildItem(hRow);
    for (int i = 0; i < nCount; i++, hChild = GetNextSiblingItem(hChild)) {
        const char* pszName = nullptr;
        ICE_WATCH_NODE member = nullptr;
        if (!hChild || pWatch->GetMember(node, i, &pszName, &member) != 0
            || GetItemText(hChild) != (pszName ? pszName : "") || !MembersShown(member, hChild))
            return FALSE;
    }
    // Every member must match a child by name, in order and recursively, with no child left over.
    // For example, members x and y against children x, y and z stop at z, which gives FALSE.
    return hChild == nullptr;
}

ICE_WATCH_NODE C_IDEIceWatchTreeCtrl::NodeOfRow(HTREEITEM h)
{
    I_IceWatch* pWatch = Watch();
    HTREEITEM hTop = TopLevelOf(h);
    if (!pWatch || !hTop)
        return nullptr;
    std::vector<int> path;
    // Sibling indices are gathered from the row up to its top-level row, outermost first. For
    // example, the second child of the first child gives {0, 1}. A top-level row gives an empty
    // path, so its root is returned.
    for (HTREEITEM p = h; p && p != hTop; p = GetParentItem(p))
        path.insert(path.begin(), SiblingIndex(p));
    ICE_WATCH_NODE node = pWatch->GetRoot((DWORD)GetItemData(hTop));
    for (int i : path) {
        ICE_WATCH_NODE member = nullptr;
        if (!node || pWatch->GetMember(node, i, nullptr, &member) != 0)
            return nullptr;
        node = member;
    }
    return node;
}

BOOL C_IDEIceWatchTreeCtrl::RegisterWatch(HTREEITEM hRow)
{
    // The row stands for the page item at its top-level index.
    I_IceDebugItem* pItem = PageItem(TopLevelIndex(hRow));
    if (!pItem)
        return FALSE;
    // A handle the ICE gave the item already: the row shows that item as it is.
    if (pItem->GetHandle() != ICE_NO_HANDLE) {
        // The existing handle is used as it is, and the row's children are left untouched.
        SetItemData(hRow, pItem->GetHandle());
        return TRUE;
    }
    I_IceWatch* pWatch = Watch();
    char sz[ICE_ITEM_NAME_SIZE] = "";
    pItem->GetDisplayName(sz);
    // With no display name, the plain name is what gets evaluated.
    if (!sz[0])
        pItem->GetName(sz);
    DWORD dwHandle = 0, a = 0, b = 0;
    if (!pWatch || pWatch->Add(sz, &dwHandle) != 0)
        return FALSE;
    ICE_WATCH_NODE root = pWatch->GetRoot(dwHandle);
    // An expression that fails Check is released at once, so no handle is left unused.
    if (pWatch->Check(root, &a, &b) != 0) {
        pWatch->Release(dwHandle);
        return FALSE;
    }
    SetItemData(hRow, dwHandle);
    // The children are rebuilt from the new root, so they match the new evaluation.
    DeleteChildren(hRow);
    AddMembers(root, hRow);
    return TRUE;
}

void C_IDEIceWatchTreeCtrl::GetCellText(int nRow, int nColumn, CString& str)
{
    str.Empty();
    HTREEITEM h = RowItem(nRow);
    // The entry row and anything under it show no text.
    if (!h || TopLevelOf(h) == m_hEntryRow)
        return;
    if (!IsWatchRow(h)) {
        C_IDEIceTreeCtrl::GetCellText(nRow, nColumn, str);
        return;
    }
    // Watch rows give text only in the Value and Address columns.
    if (nColumn != 1 && nColumn != 2)
        return;
    I_IceWatch* pWatch = Watch();
    ICE_WATCH_NODE node = NodeOfRow(h);
    I_IceDebugItem* pItem = PageItem(TopLevelIndex(h));
    // Every row of a watch uses its top-level page item's format, or hex when the item is missing.
    int nFormat = pItem ? pItem->GetFormat() : ICETREE_FORMAT_HEX;
    // The watch interface numbers the formats the other way round.
    int nWatchFormat = nFormat == ICETREE_FORMAT_BIN ? ICE_WATCH_FORMAT_BIN
                       : nFormat == ICETREE_FORMAT_DEC ? ICE_WATCH_FORMAT_DEC : ICE_WATCH_FORMAT_HEX;
    const char* pszValue = nullptr;
    const char* pszAddress = nullptr;
    if (!pWatch || !node || pWatch->GetText(node, nWatchFormat, &pszValue, &pszAddress) != 0)
        return;
    const char* psz = nColumn == 1 ? pszValue : pszAddress;
    str = psz ? psz : "";
}

BOOL C_IDEIceWatchTreeCtrl::CanEditCell(int nRow, int nColumn)
{
    HTREEITEM h = RowItem(nRow);
    if (!h)
        return FALSE;
    if (nColumn == 0)
        return GetParentItem(h) == nullptr;
    if (h == m_hEntryRow || nColumn > 1)
        return FALSE;
    if (IsWatchRow(h)) {
        I_IceWatch* pWatch = Watch();
        ICE_WATCH_NODE node = NodeOfRow(h);
        return pWatch && node && pWatch->IsReadOnly(node) == 0;
    }
    return C_IDEIceTreeCtrl::CanEditCell(nRow, nColumn);
}

BOOL C_IDEIceWatchTreeCtrl::SetCellText(int nRow, int nColumn, LPCSTR lpszText)
{
    // Text that is empty after trimming is refused in every column.
    if (!lpszText)
        return FALSE;
    CString strTrimmed = lpszText;
    strTrimmed.Trim();
    if (strTrimmed.IsEmpty())
        return FALSE;
    HTREEITEM h = RowItem(nRow);
    if (!h)
        return FALSE;
    if (nColumn == 0) {
        // Only top-level rows take a new expression, including the entry row.
        if (GetParentItem(h) || !m_pTarget)
            return FALSE;
        BOOL bEntry = h == m_hEntryRow;
        int nIndex = SiblingIndex(h);
        // The new item goes in first at the row's index, or is appended for the entry row (-1).
        // This pushes an edited row's old item to nIndex + 1, which is deleted below. For example,
        // editing row 2 inserts at 2 and then deletes item 3.
        if (m_pTarget->InsertItem(lpszText, m_nPageIndex, bEntry ? -1 : nIndex) != 0)
            return FALSE;
        I_IceDebugItem* pItem = PageItem(nIndex);
        DWORD dwHandle = pItem ? pItem->GetHandle() : ICE_NO_HANDLE;
        // An item the target gave no handle is evaluated as a watch. On failure the inserted item
        // is removed again and the user is told why.
        if (dwHandle == ICE_NO_HANDLE) {
            I_IceWatch* pWatch = Watch();
            if (!pWatch || pWatch->Add(lpszText, &dwHandle) != 0) {
                m_pTarget->DeleteItem(m_nPageIndex, nIndex);
                SayRefused(strTrimmed);
                return FALSE;
            }
        }
        DWORD_PTR dwOld = GetItemData(h);
        SetItemData(h, dwHandle);
        SetItemText(h, lpszText);
        DeleteChildren(h);
        // Page-item handles get their children from the base class. Watch handles get member rows
        // only when their kind is ICE_WATCH_MEMBERS.
        if (dwHandle < ICE_WATCH_HANDLE_BASE)
            AddChildren(pItem, h);
        else {
            int nKind = 0;
            DWORD dwExtra = 0;
            I_IceWatch* pWatch = Watch();
            if (!pWatch || pWatch->GetKind(dwHandle, &nKind, &dwExtra) != 0)
                return FALSE;
            if (nKind == ICE_WATCH_MEMBERS)
                AddMembers(pWatch->GetRoot(dwHandle), h);
        }
        // The entry row has become a watch row, so a new entry row follows it and both counts
        // advance by one.
        if (bEntry) {
            if (!AppendEntryRow())
                return FALSE;
            m_nItemCount++;
            m_nEntryIndex = m_nItemCount;
        } else {
            // The old watch is released only after the row has taken its new handle.
            if (IsWatchHandle(dwOld))
                if (I_IceWatch* pWatch = Watch())
                    pWatch->Release((DWORD)dwOld);
            if (m_pTarget->DeleteItem(m_nPageIndex, nIndex + 1) != 0)
                return FALSE;
        }
        FitColumn(0);
        UpdateDebugWindows();
        return TRUE;
    }
    // Only the Value column of a watch row is written through the watch, with the trimmed text.
    if (nColumn == 1 && IsWatchRow(h)) {
        I_IceWatch* pWatch = Watch();
        ICE_WATCH_NODE node = NodeOfRow(h);
        if (!pWatch || !node || pWatch->SetText(node, strTrimmed) != 0)
            return FALSE;
        UpdateDebugWindows();
        return TRUE;
    }
    return C_IDEIceTreeCtrl::SetCellText(nRow, nColumn, lpszText);
}

BOOL C_IDEIceWatchTreeCtrl::DeleteSelected()
{
    HTREEITEM h = GetSelectedItem();
    if (!h)
        return FALSE;
    // Deleting always acts on the top-level row, and the entry row is never deleted.
    h = TopLevelOf(h);
    SelectItem(h);
    if (h == m_hEntryRow)
        return FALSE;
    Expand(h, TVE_TOGGLE);
    // The evaluation goes before its item.
    DWORD_PTR dw = GetItemData(h);
    // The watch is released while the row still holds its handle, before the base deletes the
    // item.
    if (IsWatchHandle(dw))
        if (I_IceWatch* pWatch = Watch())
            pWatch->Release((DWORD)dw);
    BOOL bDone = C_IDEIceTreeCtrl::DeleteSelected();
    // The entry index follows the item count the base delete leaves.
    m_nEntryIndex = m_nItemCount;
    return bDone;
}

HTREEITEM C_IDEIceWatchTreeCtrl::MoveItem(HTREEITEM hDragged, HTREEITEM hDrop)
{
    // A drop on a member row moves to its top-level row. A drop on empty space passes the entry
    // row.
    HTREEITEM hTop = hDrop ? TopLevelOf(hDrop) : m_hEntryRow;
    HTREEITEM h = C_IDEIceTreeCtrl::MoveItem(hDragged, hTop);
    // The moved row takes its item's handle, or a freshly added watch.
    if (h)
        RegisterWatch(h);
    return h;
}

HTREEITEM C_IDEIceWatchTreeCtrl::DropItem(C_IDEIceTreeCtrl* pSource, HTREEITEM hDragged, HTREEITEM hDrop)
{
    HTREEITEM hTop = hDrop ? TopLevelOf(hDrop) : m_hEntryRow;
    HTREEITEM h = C_IDEIceTreeCtrl::DropItem(pSource, hDragged, hTop);
    // The copy is a new watch item: its own handle, not the source row's.
    if (h)
        RegisterWatch(h);
    // Reset whether or not the drop succeeded.
    m_nEntryIndex = m_nItemCount;
    return h;
}

int C_IDEIceWatchTreeCtrl::GetDisplayFormat()
{
    HTREEITEM h = GetSelectedItem();
    // The entry row has no value, so it reports format 0.
    if (h && TopLevelOf(h) == m_hEntryRow)
        return 0;
    return C_IDEIceTreeCtrl::GetDisplayFormat();
}

void C_IDEIceWatchTreeCtrl::SetDisplayFormat(int nFormat)
{
    HTREEITEM h = GetSelectedItem();
    if (h && TopLevelOf(h) == m_hEntryRow)
        return;
    // A member row's format is its watch item's.
    if (h && IsWatchRow(h)) {
        if (I_IceDebugItem* pItem = PageItem(TopLevelIndex(h)))
            pItem->SetFormat(nFormat);
        return;
    }
    C_IDEIceTreeCtrl::SetDisplayFormat(nFormat);
}

BOOL C_IDEIceWatchTreeCtrl::RefreshWatch()
{
    I_IceWatch* pWatch = Watch();
    // Nothing is refreshed while the tree is busy.
    if (!pWatch || IsBusy())
        return FALSE;
    for (HTREEITEM h = GetRootItem(); h; h = GetNextSiblingItem(h)) {
        if (h == m_hEntryRow || !IsWatchHandle(GetItemData(h)))
            continue;
        DWORD dwHandle = (DWORD)GetItemData(h);
        int nKind = 0;
        DWORD dwExtra = 0;
        // One failing GetKind stops the refresh, and the rows after it are not checked.
        if (pWatch->GetKind(dwHandle, &nKind, &dwExtra) != 0)
            return FALSE;
        // Member rows that are still the watch's members stay: only their values are read again.
        if (nKind == ICE_WATCH_MEMBERS ? MembersShown(pWatch->GetRoot(dwHandle), h) : !GetChildItem(h))
            continue;
        // The expanded state is kept across the rebuild, so an open watch stays open.
        BOOL bExpanded = IsItemExpanded(h);
        DeleteChildren(h);
        if (nKind == ICE_WATCH_MEMBERS) {
            AddMembers(pWatch->GetRoot(dwHandle), h);
            if (bExpanded)
                Expand(h, TVE_EXPAND);
        }
    }
    return TRUE;
}

CString C_IDEIceWatchTreeCtrl::CleanDroppedText(LPCSTR lpszText)
{
    CString str = lpszText ? lpszText : "";
    // Tabs are trimmed before spaces, once each. So " \t x" keeps its tab and becomes "\t x".
    str.TrimLeft('\t');
    str.TrimRight('\t');
    str.TrimLeft(' ');
    str.TrimRight(' ');
    // Text longer than kMaxDroppedText becomes empty, and DropText ignores empty text.
    if (str.GetLength() > kMaxDroppedText)
        str.Empty();
    return str;
}

void C_IDEIceWatchTreeCtrl::DropText(LPCSTR lpszText, CPoint point)
{
    CString strText = CleanDroppedText(lpszText);
    if (strText.IsEmpty() || !m_pTarget)
        return;
    UINT nFlags = 0;
    // A drop on a member row counts as a drop on its top-level row, which is then selected.
    HTREEITEM h = HitTest(point.x, point.y, &nFlags);
    if (h) {
        h = TopLevelOf(h);
        SelectItem(h);
    }
    // Off the rows, or on the entry row, the text is committed as if typed there. The entry row is
    // cleared when that fails.
    if (!h || h == m_hEntryRow) {
        SetItemText(m_hEntryRow, strText);
        if (!SetCellText(ItemRow(m_hEntryRow), 0, strText))
            SetItemText(m_hEntryRow, "");
    } else {
        int nIndex = SiblingIndex(h);
        // Otherwise a new item is inserted at the hit row's index, and a copy row is placed beside
        // it.
        if (m_pTarget->InsertItem(strText, m_nPageIndex, nIndex) != 0)
            return;
        HTREEITEM hNew = PlaceCopy(strText, ICE_NO_HANDLE, FALSE, h);
        if (hNew && RegisterWatch(hNew)) {
            m_nItemCount++;
        } else {
            // Not left as a row without a value: the item goes, and why is said as on the entry row.
            if (hNew)
                DeleteItem(hNew);
            // When no row was made, the item is removed without a message.
            m_pTarget->DeleteItem(m_nPageIndex, nIndex);
            if (hNew)
                SayRefused(strText);
        }
    }
    // The tree is laid out again after the change, whether the drop added a watch or not.
    m_nEntryIndex = m_nItemCount;
    UpdateDebugWindows();
    RecalcLayout();
}

LRESULT C_IDEIceWatchTreeCtrl::OnTextDropped(WPARAM wParam, LPARAM lParam)
{
    // These point into the drop target's members set in OnDrop. A NULL pointer leaves the message
    // with no effect.
    const CString* pText = reinterpret_cast<const CString*>(wParam);
    const POINT* pPoint = reinterpret_cast<const POINT*>(lParam);
    if (pText && pPoint)
        DropText(*pText, CPoint(*pPoint));
    return 0;
}
