// A frame's tree of message filters.
#include "framework/frames/TWKMsgFilter.h"
#include "framework/frames/TWKCreateObject.h"

// Both classes can be made from their runtime class alone, which FindFilter needs in order to
// create a missing child from a descriptor's class.
IMPLEMENT_DYNCREATE(TWKMsgFilter, CObject)
IMPLEMENT_DYNCREATE(TWKNcMsgFilter, TWKMsgFilter)

TWKMsgFilter::DescriptorTable::~DescriptorTable()
{
    // The table owns its records: each is deleted here, so a record must sit in only one table and
    // must not be freed elsewhere.
    for (INT_PTR i = 0; i < GetSize(); i++)
        delete GetAt(i);
    RemoveAll();
}

TWKMsgFilter::TWKMsgFilter(CWnd* pWnd, int nID) : m_nID(nID), m_pWnd(pWnd)
{
}

// Children are copied through their own virtual Clone, so the copy gets its own tree of the same
// subclasses, and null slots stay null so indexes match. m_bOwnsChildren is not copied and keeps
// its default TRUE, so the copy deletes the clones it made.
TWKMsgFilter::TWKMsgFilter(const TWKMsgFilter& src)
    : CObject(), m_nID(src.m_nID), m_bEnabled(src.m_bEnabled), m_pWnd(src.m_pWnd)
{
    for (INT_PTR i = 0; i < src.m_arrChildren.GetSize(); i++) {
        TWKMsgFilter* pChild = src.m_arrChildren[i];
        m_arrChildren.Add(pChild ? pChild->Clone() : nullptr);
    }
    // The copy takes the window as the filter itself does.
    TWKMsgFilter::SetWnd(m_pWnd, TRUE);
}

TWKMsgFilter::~TWKMsgFilter()
{
    // With m_bOwnsChildren cleared the children are only forgotten, which leaves their deletion to
    // whatever else holds them.
    if (m_bOwnsChildren)
        for (INT_PTR i = 0; i < m_arrChildren.GetSize(); i++)
            delete m_arrChildren[i];
    m_arrChildren.RemoveAll();
}

TWKMsgFilter* TWKMsgFilter::Clone() const
{
    return new TWKMsgFilter(*this);
}

void TWKMsgFilter::SetWnd(CWnd* pWnd, BOOL bChildren)
{
    m_pWnd = pWnd;
    if (bChildren)
        for (INT_PTR i = 0; i < m_arrChildren.GetSize(); i++)
            if (TWKMsgFilter* pChild = m_arrChildren[i])
                pChild->SetWnd(pWnd, TRUE);
}

DWORD TWKMsgFilter::FilterMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // A disabled filter answers 0 and its whole subtree goes unasked, since children are reached
    // only through OnMessage.
    if (!m_bEnabled)
        return 0;
    return OnMessage(message, wParam, lParam, pResult);
}

DWORD TWKMsgFilter::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    return PassToChildren(message, wParam, lParam, pResult);
}

// Children are asked in array order and their results are ORed; once the running result holds
// resultStop the rest go unasked. Example: the first child returns resultHandled (1), the second
// resultHandled | resultStop (9); the result is 9 and a third child never sees the message. All
// children share pResult, so a later one may overwrite an earlier value.
DWORD TWKMsgFilter::PassToChildren(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    DWORD dwResult = 0;
    if (!m_bEnabled)
        return 0;
    for (INT_PTR i = 0; i < m_arrChildren.GetSize(); i++) {
        TWKMsgFilter* pChild = m_arrChildren[i];
        if (!pChild || !pChild->m_bEnabled)
            continue;
        dwResult |= pChild->FilterMessage(message, wParam, lParam, pResult);
        if (dwResult & resultStop)
            break;
    }
    return dwResult;
}

// Direct children are searched before any grandchild. nDepth 0 searches only them; -1 never
// reaches 0 and so searches the whole tree. Deeper searches pass no class, so a missing filter is
// created only at this level, appended as the last child with this filter's window and the id.
TWKMsgFilter* TWKMsgFilter::FindFilter(int nID, CRuntimeClass* pClass, int nDepth)
{
    for (INT_PTR i = 0; i < m_arrChildren.GetSize(); i++)
        if (m_arrChildren[i] && m_arrChildren[i]->m_nID == nID)
            return m_arrChildren[i];
    if (nDepth != 0)
        for (INT_PTR i = 0; i < m_arrChildren.GetSize(); i++)
            if (TWKMsgFilter* pChild = m_arrChildren[i])
                if (TWKMsgFilter* pFound = pChild->FindFilter(nID, nullptr, nDepth - 1))
                    return pFound;
    if (!pClass)
        return nullptr;
    TWKMsgFilter* pFilter = TWKCreateObject<TWKMsgFilter>(pClass, RUNTIME_CLASS(TWKMsgFilter));
    if (!pFilter)
        return nullptr;
    pFilter->SetWnd(m_pWnd, TRUE);
    pFilter->m_nID = nID;
    m_arrChildren.Add(pFilter);
    return pFilter;
}

// A parent id of -1 means this filter; any other parent is searched in the whole tree without
// being created, so in a table a parent's record must come before its children's.
TWKMsgFilter* TWKMsgFilter::ApplyDescriptor(const Descriptor* pDescriptor, BOOL bEnable)
{
    if (!pDescriptor)
        return nullptr;
    TWKMsgFilter* pParent = pDescriptor->m_nParentID == -1 ? this : FindFilter(pDescriptor->m_nParentID, nullptr, -1);
    if (!pParent)
        return nullptr;
    // A disable never creates a filter.
    TWKMsgFilter* pFilter = pParent->FindFilter(pDescriptor->m_nFilterID, bEnable ? pDescriptor->m_pClass : nullptr, -1);
    if (!pFilter)
        return nullptr;
    // A record with flagNeverDisable keeps its filter enabled, and the filter is still returned.
    if (!bEnable && (pDescriptor->m_dwFlags & Descriptor::flagNeverDisable))
        return pFilter;
    pFilter->m_bEnabled = bEnable;
    return pFilter;
}

// pEnable must hold one entry per record: record i takes pEnable[i], and null records are skipped
// without shifting that pairing.
void TWKMsgFilter::ApplyDescriptorTable(const DescriptorTable* pTable, const BOOL* pEnable)
{
    if (!pTable || !pEnable)
        return;
    for (INT_PTR i = 0; i < pTable->GetSize(); i++)
        if (const Descriptor* p = pTable->GetAt(i))
            ApplyDescriptor(p, pEnable[i]);
}

void TWKMsgFilter::EnableDescriptorTable(const DescriptorTable* pTable, BOOL bEnable)
{
    if (!pTable)
        return;
    for (INT_PTR i = 0; i < pTable->GetSize(); i++)
        if (const Descriptor* p = pTable->GetAt(i))
            ApplyDescriptor(p, bEnable);
}

DWORD TWKMsgFilter::ProcessMessage(const MSG* pMsg, LRESULT* pResult)
{
    if (!pMsg)
        pMsg = CWnd::GetCurrentMessage();
    if (!pMsg)
        return 0;
    return FilterMessage(pMsg->message, pMsg->wParam, pMsg->lParam, pResult);
}

HWND TWKMsgFilter::GetLiveHwnd() const
{
    CWnd* pWnd = GetWnd();
    HWND hwnd = pWnd ? pWnd->GetSafeHwnd() : NULL;
    return hwnd && ::IsWindow(hwnd) ? hwnd : NULL;
}
