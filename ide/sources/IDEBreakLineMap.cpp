/*
 * Mirrors the debugger's breakpoints for one file, or for the listing when the path is NULL, onto
 * two flag bits of the text store's line nodes, and draws the gutter's dots and arrows. A list of
 * marks pairs the number the debugger knows a breakpoint by with the node carrying its flags. Load
 * rebuilds the list from the store's listing. Insert, Remove and Toggle ask the debugger first and
 * touch the flags only after it accepts. ResyncBreakpoints moves or drops the debugger's
 * breakpoints once edits have shifted nodes; because an edit may delete a node, flags are written
 * only on nodes IsLinked still finds.
 */
#include "ide/sources/IDEBreakLineMap.h"
#include "components/include/IceInterface.h"
#include "ide/debugger/IDEIceMgr.h"
#include <algorithm>
#include <unordered_set>

// The enabled bit counts 2 and the disabled bit 1, so a line with both set reports 3; a null line
// reports 0.
int GetLineBreakState(const TWKEditLine* pLine)
{
    if (!pLine)
        return 0;
    return ((pLine->dwFlags & LINE_BREAK_ENABLED) ? 2 : 0) + ((pLine->dwFlags & LINE_BREAK_DISABLED) ? 1 : 0);
}

void SetLineBreakState(TWKEditLine* pLine, int nState)
{
    if (!pLine)
        return;
    WORD w = pLine->dwFlags & (WORD) ~(LINE_BREAK_ENABLED | LINE_BREAK_DISABLED);
    if (nState & 1)
        w |= LINE_BREAK_DISABLED;
    if (nState & 2)
        w |= LINE_BREAK_ENABLED;
    pLine->dwFlags = w;
}

// The rectangle is shrunk by 2 pixels, then its longer side is trimmed equally at both ends: a
// 16x20 gutter becomes 12x16, and trimming 2 from top and bottom gives a 12x12 square.
RECT BreakpointDotRect(const RECT& rcGutter)
{
    CRect rc(rcGutter);
    rc.DeflateRect(2, 2);
    int w = rc.Width(), h = rc.Height();
    if (w > h) {
        rc.left += (w - h) / 2;
        rc.right -= (w - h) / 2;
    } else if (h > w) {
        rc.top += (h - w) / 2;
        rc.bottom -= (h - w) / 2;
    }
    return rc;
}

RECT GutterArrowRect(const RECT& rcGutter, int nBreakState)
{
    if (!nBreakState)
        return rcGutter;
    // Inside the dot, a ring of it left all round.
    CRect rc = BreakpointDotRect(rcGutter);
    // The ring is 2 pixels or a fifth of the dot's width, whichever is larger: a 12-wide dot
    // leaves an 8x8 arrow area. Below 4 pixels either way, the arrow uses the whole gutter
    // instead.
    int nRing = std::max(2, rc.Width() / 5);
    rc.DeflateRect(nRing, nRing);
    return rc.Width() >= 4 && rc.Height() >= 4 ? rc : CRect(rcGutter);
}

void DrawBreakpointDot(HDC hDC, const RECT& rcGutter, int nState)
{
    CRect rc = BreakpointDotRect(rcGutter);
    // State 3 is grey in both pen and fill, state 2 is filled red, and any other state is white
    // inside a red outline.
    COLORREF crPen = nState == 3 ? RGB(200, 200, 200) : RGB(255, 0, 0);
    COLORREF crBrush = nState == 2 ? RGB(255, 0, 0) : nState == 3 ? RGB(200, 200, 200) : RGB(255, 255, 255);
    HPEN hPen = ::CreatePen(PS_SOLID, 1, crPen);
    HBRUSH hBrush = ::CreateSolidBrush(crBrush);
    HGDIOBJ hOldPen = ::SelectObject(hDC, hPen);
    HGDIOBJ hOldBrush = ::SelectObject(hDC, hBrush);
    ::Ellipse(hDC, rc.left, rc.top, rc.right, rc.bottom);
    ::SelectObject(hDC, hOldPen);
    ::SelectObject(hDC, hOldBrush);
    ::DeleteObject(hPen);
    ::DeleteObject(hBrush);
}

void FillGutterShape(HDC hDC, const POINT* pts, int nPoints, COLORREF cr)
{
    HBRUSH hBrush = ::CreateSolidBrush(cr);
    HGDIOBJ hOld = ::SelectObject(hDC, hBrush);
    ::Polygon(hDC, pts, nPoints);
    ::SelectObject(hDC, hOld);
    ::DeleteObject(hBrush);
}

int GutterArrowInset(const RECT& rc, int nInset)
{
    // The shaft keeps a third of the line at least: at 20 pixels a line the inset stays 7, at
    // the views' 13 to 15 it shrinks instead of closing the shaft.
    int h = rc.bottom - rc.top;
    // At h=20, nMost is (20-6)/2 = 7; at h=13 it is (13-4)/2 = 4. A negative result is clamped to
    // 0.
    int nMost = (h - h / 3) / 2;
    return nInset < nMost ? nInset : nMost > 0 ? nMost : 0;
}

int GutterArrowHead(const RECT& rc, int nLength)
{
    // In a place narrower than twice the head, the shaft keeps half of it.
    int nMost = (rc.right - rc.left) / 2;
    // An 8-pixel-wide rectangle gives a head of at most 4, whatever nLength asks.
    return nLength < nMost ? nLength : nMost > 0 ? nMost : 0;
}

void DrawGutterPointer(HDC hDC, const RECT& rc, int nInset, COLORREF cr)
{
    nInset = GutterArrowInset(rc, nInset);
    int m = (rc.top + rc.bottom) / 2, nHead = rc.right - GutterArrowHead(rc, 5);
    // The shaft runs from the left edge to the head's base; the tip sits at the right edge on the
    // vertical middle m.
    POINT pts[5] = { { rc.left, rc.top + nInset }, { nHead, rc.top + nInset }, { rc.right, m },
                     { nHead, rc.bottom - nInset }, { rc.left, rc.bottom - nInset } };
    FillGutterShape(hDC, pts, 5, cr);
}

void DrawGutterArrow(HDC hDC, const RECT& rc, int nInset, COLORREF cr)
{
    nInset = GutterArrowInset(rc, nInset);
    int m = (rc.top + rc.bottom) / 2, nHead = rc.right - GutterArrowHead(rc, 10);
    // Unlike the pointer, this head widens to the full line height before narrowing to the tip.
    POINT pts[7] = { { rc.left, rc.top + nInset }, { nHead, rc.top + nInset },     { nHead, rc.top },
                     { rc.right, m },              { nHead, rc.bottom },           { nHead, rc.bottom - nInset },
                     { rc.left, rc.bottom - nInset } };
    FillGutterShape(hDC, pts, 7, cr);
}

C_IDEBreakLineMapList::C_IDEBreakLineMapList(TWKEdit* pEdit, C_IDEIceMgr* pIceMgr, const char* pszPath)
    : CObList(10), m_pEdit(pEdit), m_pIceMgr(pIceMgr), m_pszPath(pszPath)
{
}

C_IDEBreakLineMapList::~C_IDEBreakLineMapList()
{
    RemoveAllMarks();
}

BOOL C_IDEBreakLineMapList::IsLinked(const TWKEditLine* pLine) const
{
    if (!m_pEdit || !pLine)
        return FALSE;
    for (const TWKEditLine* p = m_pEdit->GetFirstLine(); p; p = p->pNext)
        if (p == pLine)
            return TRUE;
    return FALSE;
}

void C_IDEBreakLineMapList::ForgetUnlinkedMarks()
{
    if (IsEmpty())
        return;
    // Holds only the marked nodes still in the store. The walk stops once every wanted node is
    // found, so a list whose nodes are all live rarely walks the whole store.
    std::unordered_set<const TWKEditLine*> linked;
    if (m_pEdit) {
        std::unordered_set<const TWKEditLine*> wanted;
        for (POSITION pos = GetHeadPosition(); pos;)
            wanted.insert(static_cast<C_IDEBreakLineMap*>(GetNext(pos))->m_pLine);
        for (const TWKEditLine* p = m_pEdit->GetFirstLine(); p && linked.size() < wanted.size(); p = p->pNext)
            if (wanted.count(p))
                linked.insert(p);
    }
    // GetNext has already moved pos on, so removing the element at cur leaves the walk intact.
    for (POSITION pos = GetHeadPosition(); pos;) {
        POSITION cur = pos;
        auto* pMark = static_cast<C_IDEBreakLineMap*>(GetNext(pos));
        if (!linked.count(pMark->m_pLine)) {
            RemoveAt(cur);
            delete pMark;
        }
    }
}

void C_IDEBreakLineMapList::RemoveAllMarks()
{
    // Dead marks are dropped first, so that clearing flags below touches only live nodes.
    ForgetUnlinkedMarks();
    while (!IsEmpty()) {
        auto* pMark = static_cast<C_IDEBreakLineMap*>(RemoveHead());
        SetLineBreakState(pMark->m_pLine, 0);
        delete pMark;
    }
}

void C_IDEBreakLineMapList::Load()
{
    if (!m_pIceMgr || !m_pEdit)
        return;
    // The listing (NULL path) skips the support check.
    if (m_pszPath && !m_pIceMgr->SupportsBreakpoints())
        return;
    I_IceBreakpointList* pStore = m_pIceMgr->GetBreakpointList();
    // When the listing cannot start, the existing marks stay as they are; they are replaced only
    // once it has started.
    if (!pStore || pStore->StartListing(m_pszPath) != 0)
        return;
    RemoveAllMarks();
    int nLine = 0;
    DWORD dwState = 0;
    while (pStore->GetNext(&nLine, &dwState) == 0) {
        // A line past the end marks the last line.
        TWKEditLine* pLine = m_pEdit->GetLine(nLine);
        if (pLine)
            AddMark(nLine, pLine, (int)(dwState & 0xFFFF));
    }
}

// Finds the first mark with that number; on no match it returns NULL and sets *ppMark to NULL.
POSITION C_IDEBreakLineMapList::FindMark(int nLine, C_IDEBreakLineMap** ppMark)
{
    for (POSITION pos = GetHeadPosition(); pos;) {
        POSITION cur = pos;
        auto* pMark = static_cast<C_IDEBreakLineMap*>(GetNext(pos));
        if (pMark->m_nLine == nLine) {
            if (ppMark)
                *ppMark = pMark;
            return cur;
        }
    }
    if (ppMark)
        *ppMark = nullptr;
    return nullptr;
}

void C_IDEBreakLineMapList::AddMark(int nLine, TWKEditLine* pLine, int nState)
{
    SetLineBreakState(pLine, nState);
    AddTail(new C_IDEBreakLineMap(nLine, pLine));
}

BOOL C_IDEBreakLineMapList::RemoveMark(int nLine)
{
    C_IDEBreakLineMap* pMark = nullptr;
    POSITION pos = FindMark(nLine, &pMark);
    if (!pos)
        return FALSE;
    // A node deleted by an edit is not written; the mark still leaves the list.
    if (IsLinked(pMark->m_pLine))
        SetLineBreakState(pMark->m_pLine, 0);
    RemoveAt(pos);
    delete pMark;
    return TRUE;
}

// Moves pos on the way GetNext does; FALSE once the end is reached.
BOOL C_IDEBreakLineMapList::GetMarkAt(POSITION& pos, int* pnLine, TWKEditLine** ppLine)
{
    if (!pos)
        return FALSE;
    auto* pMark = static_cast<C_IDEBreakLineMap*>(GetNext(pos));
    if (pnLine)
        *pnLine = pMark->m_nLine;
    if (ppLine)
        *ppLine = pMark->m_pLine;
    return TRUE;
}

BOOL C_IDEBreakLineMapList::InsertBreakpoint(int nLine)
{
    I_IceBreakpointList* pStore = m_pIceMgr ? m_pIceMgr->GetBreakpointList() : nullptr;
    // The mark is made only after the store's Add returns 0; the new mark's state is 2, enabled.
    if (!pStore || !m_pEdit || pStore->Add(m_pszPath, nLine) != 0)
        return FALSE;
    AddMark(nLine, m_pEdit->GetLine(nLine), 2);
    return TRUE;
}

BOOL C_IDEBreakLineMapList::RemoveBreakpoint(int nLine)
{
    I_IceBreakpointList* pStore = m_pIceMgr ? m_pIceMgr->GetBreakpointList() : nullptr;
    if (!pStore || !m_pEdit || pStore->Remove(m_pszPath, nLine) != 0)
        return FALSE;
    // The store's removal comes first; a missing mark does not change the TRUE result.
    RemoveMark(nLine);
    return TRUE;
}

BOOL C_IDEBreakLineMapList::ToggleBreakpointEnable(int nLine)
{
    if (!m_pIceMgr || !m_pEdit)
        return FALSE;
    C_IDEBreakLineMap* pMark = nullptr;
    if (!FindMark(nLine, &pMark) || !IsLinked(pMark->m_pLine))
        return FALSE;
    int nState = GetLineBreakState(pMark->m_pLine);
    // Only a single state toggles: 0 (no flags) and 3 (both bits) are refused.
    if (nState != 1 && nState != 2)
        return FALSE;
    I_IceBreakpointList* pStore = m_pIceMgr->GetBreakpointList();
    if (!pStore)
        return FALSE;
    BOOL bEnable = nState == 1;
    // A file's breakpoint is addressed by path and line. The listing's line is first turned into
    // an address pair, and a failed conversion fails the toggle.
    if (m_pszPath) {
        if (pStore->Enable(m_pszPath, nLine, bEnable) != 0)
            return FALSE;
    } else {
        DWORD a = 0, b = 0;
        if (!m_pIceMgr->SourceToAddress(nullptr, nLine, &a, &b) || pStore->EnableAt(a, b, bEnable) != 0)
            return FALSE;
    }
    // Flips 2 to 1 or 1 to 2, and only after the debugger accepted.
    SetLineBreakState(pMark->m_pLine, nState == 2 ? 1 : 2);
    return TRUE;
}

void C_IDEBreakLineMapList::ResyncBreakpoints(TWKEditLine* pHint)
{
    if (!m_pIceMgr || !m_pIceMgr->SupportsBreakpoints() || IsEmpty())
        return;
    I_IceBreakpointList* pStore = m_pIceMgr->GetBreakpointList();
    if (!pStore)
        return;
    for (POSITION pos = GetHeadPosition(); pos;) {
        POSITION cur = pos;
        auto* pMark = static_cast<C_IDEBreakLineMap*>(GetNext(pos));
        int nNewLine = 0;
        // FALSE means the node at the mark's number is still the mark's node, so nothing moved.
        if (!FindMovedLine(pHint, pMark->m_pLine, pMark->m_nLine, &nNewLine))
            continue;
        if (nNewLine == -1) {
            // A deleted node is not touched; a line moved too far loses its dot with the breakpoint.
            if (IsLinked(pMark->m_pLine))
                SetLineBreakState(pMark->m_pLine, 0);
            pStore->Remove(m_pszPath, pMark->m_nLine);
            RemoveAt(cur);
            delete pMark;
        } else {
            // The store is told the new number whatever Move returns, and the mark follows it.
            pStore->Move(m_pszPath, pMark->m_nLine, nNewLine);
            pMark->m_nLine = nNewLine;
        }
    }
}

// The search starts from the node now at nLine, or from the last line (found through pHint) when
// nLine is past the end. It walks up and down together, and on a hit renumbers the store and reads
// the node's new number; a miss reports -1.
BOOL C_IDEBreakLineMapList::FindMovedLine(TWKEditLine* pHint, TWKEditLine* pLine, int nLine, int* pnNewLine)
{
    if (!m_pEdit)
        return FALSE;
    TWKEditLine* pStart = m_pEdit->GetLine(nLine);
    if (pStart && pStart == pLine)
        return FALSE;
    if (!pStart)
        pStart = TWKEdit::GetLastLine(pHint);
    TWKEditLine* pDown = pStart;
    TWKEditLine* pUp = pStart;
    BOOL bFound = FALSE;
    // Fifty steps each way: a line moved by fifty lines is still found.
    for (int nStep = 0; nStep <= 50 && (pDown || pUp); nStep++) {
        if (pDown == pLine || pUp == pLine) {
            bFound = TRUE;
            break;
        }
        pDown = pDown ? pDown->pNext : nullptr;
        pUp = pUp ? pUp->pPrev : nullptr;
    }
    if (!bFound) {
        *pnNewLine = -1;
        return TRUE;
    }
    // Numbers as they are after the edits.
    TWKEdit::RenumberLines(pStart);
    *pnNewLine = pLine->nLineNo;
    return TRUE;
}
