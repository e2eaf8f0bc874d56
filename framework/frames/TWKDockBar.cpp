// The framework's dock bar: rows, docking at a place, fractions, redraws.
#include "framework/frames/TWKDockBar.h"
#include "afx/barspace.h"
#include "framework/frames/TWKAuxData.h"
#include "framework/frames/TWKControlBar.h"
#include "framework/frames/TWKControlBarInfo.h"
#include "framework/frames/TWKMiniDockFrameWnd.h"
#include <algorithm>
#include <cmath>

namespace {
// A stored control ID fills only a LOWORD, so it lands below 0x10000. Any non-null entry of
// m_arrBars in that range is a placeholder, an ID kept in the bar's old slot, and not a bar
// pointer.
bool IsPlaceHolder(void* p) { return p && reinterpret_cast<UINT_PTR>(p) < 0x10000; }

void* PlaceHolderOf(CControlBar* pBar)
{
    // A bar without a window, or with control ID 0, yields null, which callers read as having no
    // placeholder to leave or reclaim.
    UINT nID = pBar->m_hWnd ? (UINT)LOWORD(::GetDlgCtrlID(pBar->m_hWnd)) : 0;
    return reinterpret_cast<void*>((UINT_PTR)nID);
}

// Caps the share an anchor bar may claim in NormalizeRow. An anchor already above it is handled as
// if there were no anchor.
const float kMaxAnchorPct = 0.95f;
} // namespace

// Returns null for a null pointer or any other class, so callers test the result before touching
// m_fPctWidth or other members of the derived class.
TWKControlBar* TWKAsControlBar(CControlBar* pBar)
{
    return (pBar && pBar->IsKindOf(RUNTIME_CLASS(TWKControlBar))) ? static_cast<TWKControlBar*>(pBar) : nullptr;
}

TWKDockBar* TWKAsDockBar(CDockBar* pDockBar)
{
    return (pDockBar && pDockBar->IsKindOf(RUNTIME_CLASS(TWKDockBar))) ? static_cast<TWKDockBar*>(pDockBar) : nullptr;
}

BOOL TWKIsCustomToolBar(const CControlBar* pBar)
{
    // By name: the toolbar classes build on the dock bar, not the other way round.
    static CRuntimeClass* pClass = CRuntimeClass::FromName("TWKCustomToolBar");
    // The class is looked up once. If no class of that name is registered, the cached null makes
    // every call return FALSE.
    return pClass && pBar && pBar->IsKindOf(pClass);
}

DWORD TWKGetExBarStyle(const CControlBar* pBar)
{
    // Plain control bars report 0, so every CBX_ test on them (own row, fixed size) comes out
    // false.
    return (pBar && pBar->IsKindOf(RUNTIME_CLASS(TWKControlBar))) ? static_cast<const TWKControlBar*>(pBar)->GetExBarStyle()
                                                                   : 0;
}

IMPLEMENT_DYNCREATE(TWKDockBar, CDockBar)

BEGIN_MESSAGE_MAP(TWKDockBar, CDockBar)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
    ON_WM_SETCURSOR()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

TWKDockBar::TWKDockBar(BOOL bFloating, BOOL bMDIChild) : CDockBar(bFloating), m_bMDIChild(bMDIChild)
{
}

// OnDestroy has usually emptied both arrays already; this call then finds nothing to delete.
TWKDockBar::~TWKDockBar()
{
    DeleteLayoutObjects();
}

// Each element is cast back to its own type before delete so that type's destructor runs. Both
// arrays are then emptied, so a later call deletes nothing twice.
void TWKDockBar::DeleteLayoutObjects()
{
    for (INT_PTR i = 0; i < m_arrSplitters.GetSize(); i++)
        delete static_cast<Splitter*>(m_arrSplitters[i]);
    for (INT_PTR i = 0; i < m_arrClientEdges.GetSize(); i++)
        delete static_cast<ClientEdge*>(m_arrClientEdges[i]);
    m_arrSplitters.RemoveAll();
    m_arrClientEdges.RemoveAll();
}

BOOL TWKDockBar::Create(CWnd* pParentWnd, DWORD dwStyle, DWORD dwExtra, UINT nID)
{
    // Stored before the window exists so that code run during creation already sees it.
    m_dwExtra = dwExtra;
    if (!CDockBar::Create(pParentWnd, dwStyle, nID))
        return FALSE;
    // Only the CBRS_ALL bits of the requested style are kept as the bar style.
    m_dwStyle = dwStyle & CBRS_ALL;
    return TRUE;
}

int TWKDockBar::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CDockBar::OnCreate(lpcs) == -1)
        return -1;
    // The split cursors go into the shared aux data when each dock bar is created, ahead of any
    // mouse message that shows them.
    twkAuxData.LoadSplitCursors();
    return 0;
}

void TWKDockBar::OnDestroy()
{
    DeleteLayoutObjects();
    CDockBar::OnDestroy();
}

BOOL TWKDockBar::PreTranslateMessage(MSG* pMsg)
{
    // Alt+key in a docked bar opens the frame's menu.
    if (pMsg->message == WM_SYSCHAR)
        if (CFrameWnd* pFrame = GetParentFrame())
            pFrame->PostMessage(WM_SYSCOMMAND, SC_KEYMENU, pMsg->wParam);
    // The character still goes on to the base handling after the menu request is posted.
    return CDockBar::PreTranslateMessage(pMsg);
}

// GetDockedControlBar gives null for breaks and placeholders, so only real bars with a window that
// are visible are counted.
int TWKDockBar::GetDockedVisibleCount() const
{
    int n = 0;
    for (INT_PTR i = 0; i < m_arrBars.GetSize(); i++)
        if (CControlBar* pBar = GetDockedControlBar((int)i))
            if (pBar->m_hWnd && pBar->IsVisible())
                n++;
    return n;
}

// Entry 0 is the leading break, so the first bar can sit no earlier than entry 1. An array of
// fewer than two entries holds no bar.
CControlBar* TWKDockBar::GetFirstBar() const
{
    return m_arrBars.GetSize() < 2 ? nullptr : GetDockedControlBar(1);
}

// ---- rows

int TWKDockBar::RowStart(int nPos) const
{
    // Walks back to the entry just after the previous break, and stops at 1 because entry 0 is
    // always a break. In [null, A, B, null, C, D, null], RowStart(5) gives 4.
    while (nPos > 1 && m_arrBars[nPos - 1] != nullptr)
        nPos--;
    return nPos;
}

BOOL TWKDockBar::IsAloneInRow(int nPos) const
{
    // Placeholders in the row don't count, since GetDockedControlBar returns null for them.
    for (int i = RowStart(nPos); i < m_arrBars.GetSize() && m_arrBars[i] != nullptr; i++)
        if (i != nPos && GetDockedControlBar(i))
            return FALSE;
    return TRUE;
}

// Fills pList with the row's bars in order, with pBar in its own place. A null bar gives FALSE. A
// bar this dock bar doesn't hold gives an empty list but TRUE.
BOOL TWKDockBar::GetBarsInRow(CPtrList* pList, CControlBar* pBar)
{
    pList->RemoveAll();
    if (!pBar)
        return FALSE;
    int nPos = FindBar(pBar);
    if (nPos <= 0)
        return TRUE;
    for (int i = nPos - 1; i > 0 && m_arrBars[i] != nullptr; i--)
        if (CControlBar* p = GetDockedControlBar(i))
            pList->AddHead(p);
    pList->AddTail(pBar);
    for (int i = nPos + 1; i < m_arrBars.GetSize() && m_arrBars[i] != nullptr; i++)
        if (CControlBar* p = GetDockedControlBar(i))
            pList->AddTail(p);
    return TRUE;
}

BOOL TWKDockBar::IsOnlyVisibleBarInRow(CControlBar* pBar)
{
    CPtrList list;
    if (!GetBarsInRow(&list, pBar))
        return FALSE;
    // An empty list, for a bar not held here, falls through to TRUE as well.
    if (list.GetCount() == 1)
        return TRUE;
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        auto* p = static_cast<CControlBar*>(list.GetNext(pos));
        if (p != pBar && p->IsVisible())
            return FALSE;
    }
    return TRUE;
}

DWORD TWKDockBar::RowLayoutMode(CControlBar* pBar) const
{
    // Picks the length mode for laying out a bar in a row. A floating bar that sizes freely keeps
    // its most recent floating width. Otherwise the dock bar's orientation decides between a
    // horizontal and a vertical docked length.
    DWORD dwStyle = pBar->GetBarStyle();
    // Floating, a framework bar takes its floating size, never a docked one.
    BOOL bFloatSize = (dwStyle & CBRS_SIZE_DYNAMIC) || (TWKAsControlBar(pBar) && !TWKIsCustomToolBar(pBar));
    if ((dwStyle & CBRS_FLOATING) && bFloatSize)
        return LM_HORZ | LM_MRUWIDTH;
    if (dwStyle & CBRS_ORIENT_HORZ)
        return LM_HORZ | LM_HORZDOCK;
    return LM_VERTDOCK;
}

BOOL TWKDockBar::GetBarRowCol(CControlBar* pBar, int* pnRow, int* pnCol, int* pnThickness)
{
    *pnRow = 0;
    *pnCol = 0;
    if (!pBar || !pBar->IsVisible())
        return FALSE;
    // Rows are counted only from the first real bar on, so breaks ahead of it add no row. In
    // [null, A, B, null, C, null], C is row 1, column 0.
    BOOL bSeenBar = FALSE;
    int nRowStart = 1;
    for (int i = 1; i < m_arrBars.GetSize(); i++) {
        void* p = m_arrBars[i];
        if (p == pBar) {
            if (pnThickness)
                *pnThickness = GetRowThickness(nRowStart);
            return TRUE;
        }
        if (!p) {
            if (bSeenBar)
                (*pnRow)++;
            *pnCol = 0;
            nRowStart = i + 1;
        } else if (!IsPlaceHolder(p)) {
            bSeenBar = TRUE;
            (*pnCol)++;
        }
    }
    return FALSE;
}

// ---- fractions

void TWKDockBar::CalcMinFraction()
{
    // 0.05 is kept when there is no window or no usable length.
    m_fMinPctWidth = 0.05f;
    if (!m_hWnd)
        return;
    // A negative m_nLayoutLength means no length was set by a layout in progress, so the client
    // rectangle's length along the dock bar's orientation is used instead.
    int nLength = m_nLayoutLength;
    if (nLength < 0) {
        CRect rect;
        GetClientRect(&rect);
        nLength = (m_dwStyle & CBRS_ORIENT_HORZ) ? rect.Width() : rect.Height();
    }
    // The least share is the least bar length over the row length. With a 400-pixel row it is
    // kTWKMinBarLength/400, clamped to the range 0..1.
    if (nLength > 0)
        m_fMinPctWidth = std::min(1.0f, std::max(0.0f, (float)kTWKMinBarLength / (float)nLength));
}

void TWKDockBar::NormalizeRow(int nFirst, CControlBar* pAnchor, int* pnSizable, int* pnFixed)
{
    // Rescales the shares of a row's visible framework bars to make the whole. When an anchor is
    // given, that bar keeps the share it asks for. Hidden bars and plain control bars are neither
    // scaled nor counted.
    CalcMinFraction();
    TWKControlBar* pAnchorBar = TWKAsControlBar(pAnchor);
    if (pAnchorBar && pAnchorBar->IsVisible() && pAnchorBar->m_fPctWidth > kMaxAnchorPct)
        pAnchorBar = nullptr;
    float F = 0.0f, O = 0.0f;
    int nSizable = 0, nFixed = 0, nOthers = 0;
    for (int i = nFirst; i < m_arrBars.GetSize() && m_arrBars[i] != nullptr; i++) {
        TWKControlBar* pBar = TWKAsControlBar(GetDockedControlBar(i));
        if (!pBar || !pBar->IsVisible())
            continue;
        if (pBar == pAnchorBar) {
            // The anchor's own share is clamped to the range least..0.95 before it counts as F.
            pBar->m_fPctWidth = std::min(std::max(pBar->m_fPctWidth, m_fMinPctWidth), kMaxAnchorPct);
            F += pBar->m_fPctWidth;
        } else {
            O += pBar->m_fPctWidth;
            nOthers++;
        }
        if (pBar->GetExBarStyle() & CBX_FIXEDSIZE)
            nFixed++;
        else
            nSizable++;
    }
    // Scaling the anchor by O/(O-F) and then dividing the row by the new sum leaves the anchor at
    // F/O. Others at 0.5 and 0.5 with an anchor of 0.25 become 0.375, 0.375 and 0.25. An anchor
    // alone in its row is scaled to exactly 1.
    if (F > 0.0f && pAnchorBar) {
        float fScale;
        if (O <= 0.0f) {
            fScale = 1.0f / F;
        } else {
            F = std::min(F, kMaxAnchorPct);
            // O equal to F would divide by zero, so the factor is 1 there.
            fScale = (O == F) ? 1.0f : O / (O - F);
        }
        pAnchorBar->m_fPctWidth = std::max(m_fMinPctWidth, pAnchorBar->m_fPctWidth * fScale);
        O += pAnchorBar->m_fPctWidth;
    }
    if (O > 0.0f) {
        // Shares that make the whole row but for the millionth each was saved to stay as they
        // are: divided by their sum, a share read back from a layout came out a millionth off
        // and was saved so.
        const bool bWhole = !pAnchorBar && std::fabs(O - 1.0f) <= 1e-6f * (float)nOthers;
        for (int i = nFirst; i < m_arrBars.GetSize() && m_arrBars[i] != nullptr; i++) {
            TWKControlBar* pBar = TWKAsControlBar(GetDockedControlBar(i));
            if (pBar && pBar->IsVisible()) {
                if (!bWhole)
                    pBar->m_fPctWidth /= O;
                // With an anchor, each share is lifted to the least after dividing, which may
                // leave the row somewhat over the whole until the next layout.
                if (pAnchor)
                    pBar->m_fPctWidth = std::max(m_fMinPctWidth, pBar->m_fPctWidth);
            }
        }
        // A row normalised as it stands (every layout's) is left whole; one about a bar (a
        // dock, an expansion) gives that bar its share, and the layout that follows makes the
        // row whole.
        if (!pAnchor)
            RaiseToMinimum(nFirst, nOthers);
    }
    // Both counts cover only visible framework bars, the anchor among them.
    if (pnSizable)
        *pnSizable = nSizable;
    if (pnFixed)
        *pnFixed = nFixed;
}

void TWKDockBar::RaiseToMinimum(int nFirst, int nShown)
{
    // A share below the least a bar may have is raised to it, and the room it takes comes from
    // the bars above it, so that the row stays whole: raised alone, the row came to more than
    // the whole and was divided again at the next load, its shares moving at every save. A
    // share read back a rounding below the least is at it. Where the row is too short for
    // every bar's least, each has the least.
    const float fMin = m_fMinPctWidth, fAtLeast = fMin - 5e-7f;
    // Runs f on the share of each visible framework bar of the row, in place.
    auto forShown = [&](auto&& f) {
        for (int i = nFirst; i < m_arrBars.GetSize() && m_arrBars[i] != nullptr; i++) {
            TWKControlBar* pBar = TWKAsControlBar(GetDockedControlBar(i));
            if (pBar && pBar->IsVisible())
                f(pBar->m_fPctWidth);
        }
    };
    // Each pass that scales can push another share under the least, and the next pass catches it,
    // hence at most nShown+1 passes. With a least of 0.05, shares 0.02, 0.49 and 0.49 become 0.05,
    // 0.475 and 0.475 in one pass, and the second pass finds the row whole.
    for (int nPass = 0; nPass <= nShown; nPass++) {
        float fAtMin = 0.0f, fRest = 0.0f;
        forShown([&](float& fPct) {
            if (fPct < fAtLeast)
                fPct = fMin;
            (fPct <= fMin ? fAtMin : fRest) += fPct;
        });
        // The row is done when every share is at the least, or when the sum is within a millionth
        // per bar of 1.
        if (fRest <= 0.0f || fAtMin + fRest <= 1.0f + 1e-6f * (float)nShown)
            return;
        // The bars at the least already fill the row, so nothing is left to share out and all are
        // set to the least.
        if (fAtMin >= 1.0f) {
            forShown([&](float& fPct) { fPct = fMin; });
            return;
        }
        // Only shares above the least shrink, so together they fill exactly what the least ones
        // leave.
        const float fScale = (1.0f - fAtMin) / fRest;
        forShown([&](float& fPct) {
            if (fPct > fMin)
                fPct *= fScale;
        });
    }
}

// Changes one bar's share by fDelta and returns what it could not absorb. A share of 0.10 with a
// least of 0.05 and a delta of -0.08 ends at 0.05 and returns -0.03 for another bar. A plain
// control bar absorbs nothing.
float TWKDockBar::AdjustFraction(float fDelta, CControlBar* pBar)
{
    TWKControlBar* p = TWKAsControlBar(pBar);
    if (!p)
        return fDelta;
    p->m_fPctWidth += fDelta;
    if (p->m_fPctWidth < m_fMinPctWidth) {
        float fRest = p->m_fPctWidth - m_fMinPctWidth;
        p->m_fPctWidth = m_fMinPctWidth;
        return fRest;
    }
    return 0.0f;
}

// A bar counts as expanded when it is the only visible bar of its row with more than the least
// share, so that every other bar is squeezed to the least.
BOOL TWKDockBar::IsBarExpanded(CControlBar* pBar)
{
    CPtrList list;
    if (!GetBarsInRow(&list, pBar))
        return FALSE;
    int nAbove = 0;
    BOOL bBarAbove = FALSE;
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        TWKControlBar* p = TWKAsControlBar(static_cast<CControlBar*>(list.GetNext(pos)));
        if (p && p->IsVisible() && p->m_fPctWidth > m_fMinPctWidth) {
            nAbove++;
            if (p == pBar)
                bBarAbove = TRUE;
        }
    }
    return nAbove < 2 && bBarAbove;
}

// ---- redraw bookkeeping

void TWKDockBar::AddBarToRedraw(CControlBar* pBar)
{
    // Duplicates are allowed. Null, as given for breaks and placeholders, is ignored.
    if (pBar)
        m_arrRedraw.Add(pBar);
}

void TWKDockBar::AddBarToRedraw(int nIndex)
{
    AddBarToRedraw(GetDockedControlBar(nIndex));
}

// Queues the bars that move when a row's thickness changes at nIndex.
void TWKDockBar::MarkBarsForRedraw(int nIndex)
{
    // Rows after a change move on left and top edges, rows before it on the others.
    if (!(m_dwStyle & (CBRS_ALIGN_RIGHT | CBRS_ALIGN_BOTTOM))) {
        // A negative index starts the scan at 0.
        for (INT_PTR i = std::max(nIndex, 0); i < m_arrBars.GetSize(); i++)
            AddBarToRedraw((int)i);
    } else {
        for (INT_PTR i = 0; i < nIndex && i < m_arrBars.GetSize(); i++)
            AddBarToRedraw((int)i);
    }
}

void TWKDockBar::SetAnchorBar(CControlBar* pBar)
{
    int nPos = pBar ? FindBar(pBar) : -1;
    // Only a bar alone in its row makes a row appear or go, moving the other rows. A bar sharing a
    // row moves nothing outside it.
    if (nPos > 0 && IsAloneInRow(nPos))
        MarkBarsForRedraw(nPos);
    AddBarToRedraw(pBar);
    m_pAnchorBar = pBar;
}

void TWKDockBar::RedrawPendingBars()
{
    // The flag is set for the length of the call, so painting run synchronously by RDW_UPDATENOW
    // can see that a batch redraw is under way.
    m_bRedrawing = TRUE;
    // The whole dock bar, frame included, is repainted at once when anything is queued. The queue
    // itself is left as it is.
    if (m_arrRedraw.GetSize() > 0 && m_hWnd)
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_FRAME);
    m_bRedrawing = FALSE;
}

void TWKDockBar::DelayRecalcFrame()
{
    // The frame's layout is put off to idle time, so several docking steps give a single layout.
    if (CFrameWnd* pFrame = GetDockingFrame())
        pFrame->DelayRecalcLayout(TRUE);
}

// ---- inserting

int TWKDockBar::InsertBarAtIndex(int nIndex, CControlBar* pBar)
{
    // Inserts pBar and adds breaks so that a bar with CBX_OWNROW, pBar or a neighbour, shares no
    // row. In [null, A, B, null], an own-row X at 2 gives [null, A, null, X, null, B, null] and
    // returns 3. A neighbour that is a break or placeholder gets no added break.
    m_arrBars.InsertAt(nIndex, pBar);
    CControlBar* pNext = GetDockedControlBar(nIndex + 1);
    CControlBar* pPrev = nIndex > 0 ? GetDockedControlBar(nIndex - 1) : nullptr;
    BOOL bOwnRow = (TWKGetExBarStyle(pBar) & CBX_OWNROW) != 0;
    if (pNext && (bOwnRow || (TWKGetExBarStyle(pNext) & CBX_OWNROW)))
        m_arrBars.InsertAt(nIndex + 1, (void*)nullptr);
    if (pPrev && (bOwnRow || (TWKGetExBarStyle(pPrev) & CBX_OWNROW))) {
        m_arrBars.InsertAt(nIndex, (void*)nullptr);
        // The break went in ahead of pBar, which moves it one entry on.
        nIndex++;
    }
    return nIndex;
}

// Puts pBar and a break ahead of the first non-null entry, so [null, A, ...] becomes [null, X,
// null, A, ...]. An empty array or one of only breaks gets pBar appended.
int TWKDockBar::InsertAsFirstRow(CControlBar* pBar)
{
    if (m_arrBars.GetSize() == 0) {
        m_arrBars.Add(pBar);
        return 0;
    }
    for (int i = 0; i < m_arrBars.GetSize(); i++) {
        if (m_arrBars[i] != nullptr) {
            m_arrBars.InsertAt(i, (void*)nullptr);
            m_arrBars.InsertAt(i, pBar);
            return i;
        }
    }
    return (int)m_arrBars.Add(pBar);
}

int TWKDockBar::InsertBarAt(CControlBar* pBar, int nCol, int nRow)
{
    // Fields are in the order row, column, flags.
    TWKDockPos pos = { nRow, nCol, 0 };
    return InsertBarAt(pBar, &pos);
}

int TWKDockBar::InsertBarAt(CControlBar* pBar, const TWKDockPos* pPos)
{
    int n = (int)m_arrBars.GetSize();
    // A fresh array becomes [null, bar, null], with the bar at 1.
    if (n <= 1) {
        if (n == 0)
            m_arrBars.Add(nullptr);
        AddBarToRedraw(pBar);
        m_arrBars.Add(pBar);
        m_arrBars.Add(nullptr);
        return 1;
    }
    int nRow = pPos->nRow;
    DWORD dwFlags = pPos->dwFlags;
    int nStart = -1;
    if (!(dwFlags & TWKDP_FROMLAST)) {
        // A negative row puts the bar at entry 1, ahead of the first row's entries, followed by
        // -1-nRow breaks. -1 adds none, and -2 adds one, closing a row of its own.
        if (nRow < 0) {
            AddBarToRedraw(pBar);
            AddBarToRedraw(1);
            int p = InsertBarAtIndex(1, pBar);
            for (int i = 0; i < -1 - nRow; i++)
                m_arrBars.InsertAt(p + 1, (void*)nullptr);
            return p;
        }
        // nStart is the first entry after nRow breaks. In [null, A, null, B, null], row 1 starts
        // at 3.
        int nSkip = nRow;
        for (int i = 1; i < n; i++) {
            if (nSkip == 0) {
                nStart = i;
                break;
            }
            if (m_arrBars[i] == nullptr)
                nSkip--;
        }
        // A row past the end is redone from the end with the rows still missing: row 1 of [null,
        // A, null] gives [null, A, null, X, null].
        if (nStart < 0) {
            TWKDockPos after = { nSkip + 1, 0, TWKDP_FROMLAST };
            return InsertBarAt(pBar, &after);
        }
    } else {
        // Counting from the end, nRow-1 empty rows are added before the bar's own new row.
        if (nRow > 0) {
            for (int i = 0; i < nRow - 1; i++)
                m_arrBars.Add(nullptr);
            AddBarToRedraw(pBar);
            int p = (int)m_arrBars.Add(pBar);
            m_arrBars.Add(nullptr);
            return p;
        }
        // Backwards from the end; the breaks at the end close the last row (a drop below
        // every row leaves two there).
        int nSkip = -nRow;
        // Row 0 from the end is the last row, -1 the one before. In [null, A, null, B, null], row
        // 0 starts at 3.
        int i = n - 1;
        while (i >= 1 && m_arrBars[i] == nullptr)
            i--;
        for (; i >= 1; i--) {
            if (m_arrBars[i] == nullptr) {
                if (nSkip == 0) {
                    nStart = i + 1;
                    break;
                }
                nSkip--;
            }
        }
        // Running out of breaks with the count spent means the first row. With more rows back than
        // exist, the excess is put before the first row.
        if (nStart < 0) {
            if (nSkip == 0) {
                nStart = 1;
            } else {
                TWKDockPos before = { -1 - nSkip, 0, 0 };
                return InsertBarAt(pBar, &before);
            }
        }
    }

    // nEnd is the break closing the chosen row, or the array's end.
    int nEnd = nStart;
    while (nEnd < n && m_arrBars[nEnd] != nullptr)
        nEnd++;
    int nCol = pPos->nCol;
    int nTarget;
    // A new row goes ahead of the chosen row, not into it.
    if (dwFlags & TWKDP_NEWROW) {
        AddBarToRedraw(pBar);
        AddBarToRedraw(nStart);
        m_arrBars.InsertAt(nStart, (void*)nullptr);
        m_arrBars.InsertAt(nStart, pBar);
        return nStart;
    }
    if (nStart == nEnd || (!(dwFlags & TWKDP_COLFROMEND) && nCol <= 0)) {
        nTarget = nStart;
    } else if (!(dwFlags & TWKDP_COLFROMEND)) {
        nTarget = nEnd;
        int nVisible = 0;
        for (int i = nStart; i < nEnd; i++) {
            CControlBar* p = GetDockedControlBar(i);
            if (p && p->IsVisible() && nVisible++ == nCol) {
                nTarget = i;
                break;
            }
        }
    } else if (nCol > 0) {
        nTarget = nEnd;
    } else {
        // Otherwise it goes ahead of the -nCol-th visible bar from the end. Column 0 counts the
        // last visible bar and inserts ahead of it.
        nTarget = nStart;
        int nVisible = 0;
        for (int i = nEnd - 1; i >= nStart; i--) {
            CControlBar* p = GetDockedControlBar(i);
            if (p && p->IsVisible() && nVisible++ == -nCol) {
                nTarget = i;
                break;
            }
        }
    }
    AddBarToRedraw(pBar);
    AddBarToRedraw(nTarget);
    return InsertBarAtIndex(nTarget, pBar);
}

int TWKDockBar::InsertBarAtPoint(CControlBar* pBar, const CRect& rect, CPoint ptMid)
{
    AddBarToRedraw(pBar);
    BOOL bHorz = (m_dwStyle & CBRS_ORIENT_HORZ) != 0;
    for (int i = 0; i < m_arrBars.GetSize(); i++) {
        CControlBar* pOther = GetDockedControlBar(i);
        if (!pOther || pOther == pBar || !pOther->IsVisible())
            continue;
        CRect r;
        pOther->GetWindowRect(&r);
        ScreenToClient(&r);
        // Bars are scanned in array order. A bar whose row ends before the midpoint is passed,
        // along with its whole row.
        if (bHorz ? ptMid.y > r.bottom : ptMid.x > r.right)
            continue;
        // A midpoint falling before a bar's row, rather than inside it, starts a new first row.
        if (bHorz ? ptMid.y < r.top : ptMid.x < r.left)
            return InsertAsFirstRow(pBar);
        // Inside the row, the dropped rectangle goes ahead of the first bar whose leading edge
        // lies past its own.
        if (bHorz ? rect.left < r.left : rect.top < r.top) {
            MarkBarsForRedraw(i);
            return InsertBarAtIndex(i, pBar);
        }
        // A break or placeholder after this bar ends its row, so the drop goes to the row's end.
        if (!GetDockedControlBar(i + 1)) {
            MarkBarsForRedraw(i + 1);
            return InsertBarAtIndex(i + 1, pBar);
        }
    }
    // Below every row: a new last row; placeholders after the last bar go.
    int nLast = -1;
    for (int i = 0; i < m_arrBars.GetSize(); i++)
        if (GetDockedControlBar(i))
            nLast = i;
    // With the last bar at 3, the array becomes eight entries with the new bar at 5. An empty
    // array becomes [null, bar, null, null] with the bar at 1.
    MarkBarsForRedraw(nLast + 2);
    m_arrBars.SetSize(nLast + 5);
    m_arrBars[nLast + 1] = nullptr;
    m_arrBars[nLast + 2] = pBar;
    m_arrBars[nLast + 3] = nullptr;
    m_arrBars[nLast + 4] = nullptr;
    m_bLayoutChanged = TRUE;
    return nLast + 2;
}

// Predicts the entry a drop at ptMid would take, without changing the array. DockControlBar
// compares it with the bar's own entry to skip moves that change nothing.
int TWKDockBar::FindInsertPos(const CRect& rect, CPoint ptMid)
{
    BOOL bHorz = (m_dwStyle & CBRS_ORIENT_HORZ) != 0;
    int nTotal = 0, nWidth = 0, nCandidate = 0;
    for (int i = 0; i < m_arrBars.GetSize(); i++) {
        CControlBar* pBar = GetDockedControlBar(i);
        if (pBar && pBar->IsVisible()) {
            CRect r;
            pBar->GetWindowRect(&r);
            ScreenToClient(&r);
            // nWidth is the thickest visible bar of the current row. nCandidate is the last bar of
            // the row whose leading edge lies before the dropped rectangle's.
            nWidth = std::max(nWidth, bHorz ? (int)r.Height() : (int)r.Width() - 1);
            if (bHorz ? rect.left > r.left : rect.top > r.top)
                nCandidate = i;
        } else if (!pBar) {
            // A break or a placeholder ends a row; a hidden bar does not, though the
            // platform's rule has it so: it would count its row's height once more
            // and send a drop into the next row to the one before.
            nTotal += nWidth - twkAuxData.cyBorder;
            nWidth = 0;
            // nTotal is the running edge of the rows passed so far, so a midpoint before it lands
            // in the row just closed.
            if ((bHorz ? ptMid.y : ptMid.x) < nTotal)
                return i == 0 ? 0 : nCandidate + 1;
            nCandidate = i;
        }
    }
    return nCandidate + 1;
}

// ---- docking

void TWKDockBar::AdoptBar(CControlBar* pBar)
{
    // Sets this dock bar's styles from the bar it is about to hold, and the bar's from this dock
    // bar. A bar allowing several floating companions turns that on for a floating dock bar and
    // keeps it on.
    if (m_bFloating && (pBar->m_dwDockStyle & CBRS_FLOAT_MULTI))
        m_dwStyle |= CBRS_FLOAT_MULTI;
    // The dock bar's size style follows the incoming bar's.
    m_dwStyle = (m_dwStyle & ~(CBRS_SIZE_FIXED | CBRS_SIZE_DYNAMIC))
                | (pBar->GetBarStyle() & (CBRS_SIZE_FIXED | CBRS_SIZE_DYNAMIC));
    // A dock bar holding a single floating bar takes the bar's caption as its own window text.
    if (!(m_dwStyle & CBRS_FLOAT_MULTI) && m_hWnd && pBar->m_hWnd) {
        char szTitle[261];
        ::GetWindowTextA(pBar->m_hWnd, szTitle, sizeof szTitle);
        ::SetWindowTextA(m_hWnd, szTitle);
    }
    // The bar keeps its own bits but takes this dock bar's alignment, every border, and the
    // floating flag only when this dock bar floats.
    DWORD dwStyle = (pBar->GetBarStyle() & ~(CBRS_ALIGN_ANY | CBRS_FLOATING)) | (m_dwStyle & CBRS_ALIGN_ANY)
                    | CBRS_BORDER_ANY | (m_bFloating ? CBRS_FLOATING : 0);
    pBar->SetBarStyle(dwStyle);
}

// Must run after the new entry is in. Removing from this same dock bar skips nNewPos, so only the
// old entry goes.
void TWKDockBar::TakeOver(CControlBar* pBar, int nNewPos)
{
    if (pBar->m_hWnd && ::GetParent(pBar->m_hWnd) != m_hWnd)
        pBar->SetParent(this);
    CDockBar* pOld = pBar->m_pDockBar;
    if (pOld == this)
        RemoveControlBar(pBar, nNewPos, 0);
    else if (pOld && pOld->IsKindOf(RUNTIME_CLASS(TWKDockBar)))
        static_cast<TWKDockBar*>(pOld)->RemoveControlBar(pBar, -1, 0);
    else if (pOld)
        pOld->CDockBar::RemoveControlBar(pBar, -1, 0);
    pBar->m_pDockBar = this;
    // The bar's placeholder entry, if one is held here, is dropped now that the bar is back.
    RemovePlaceHolder(pBar);
}

void TWKDockBar::DockControlBarAt(CControlBar* pBar, int nCol, int nRow)
{
    TWKDockPos pos = { nRow, nCol, 0 };
    DockControlBarAt(pBar, &pos);
}

void TWKDockBar::DockControlBarAt(CControlBar* pBar, const TWKDockPos* pPos)
{
    if (!pBar || !pPos)
        return;
    // Styles are set before insertion so the insertion and the later layout see the new alignment.
    AdoptBar(pBar);
    int nPos = InsertBarAt(pBar, pPos);
    TakeOver(pBar, nPos);
    // Looked up again, since the removal in TakeOver can shift entries.
    int nNow = FindBar(pBar);
    if (nNow > 0)
        NormalizeRow(RowStart(nNow), pBar);
    DelayRecalcFrame();
}

void TWKDockBar::DockControlBar(CControlBar* pBar, LPCRECT lpRect)
{
    if (!pBar)
        return;
    CRect rect;
    CPoint ptMid;
    if (lpRect) {
        rect = *lpRect;
        ScreenToClient(&rect);
        ptMid = rect.CenterPoint();
    }
    // For a bar already here, a sizable one stays put when dropped on its own rectangle or where
    // it already sits, either at its entry or just after it. A fixed-size one stays when there is
    // no rectangle or the same one.
    if (pBar->m_pDockBar == this && FindBar(pBar) > 0) {
        CRect rectWindow;
        pBar->GetWindowRect(&rectWindow);
        if (!(TWKGetExBarStyle(pBar) & CBX_FIXEDSIZE)) {
            if (lpRect) {
                int nPos = FindBar(pBar);
                int nInsert = FindInsertPos(rect, ptMid);
                if (rectWindow == *lpRect || nInsert == nPos || nInsert == nPos + 1)
                    return;
            }
        } else if (!lpRect || rectWindow == *lpRect) {
            return;
        }
    }
    // The area the bar leaves in its old dock bar is invalidated there, in that dock bar's client
    // coordinates.
    if (pBar->m_pDockBar && pBar->m_hWnd) {
        CRect rectOld;
        pBar->GetWindowRect(&rectOld);
        pBar->m_pDockBar->ScreenToClient(&rectOld);
        pBar->m_pDockBar->InvalidateRect(&rectOld);
    }
    AdoptBar(pBar);
    int nPos;
    CPoint ptMove;
    // Without a rectangle, the bar opens a new last row, with a break added first when the array
    // doesn't end in one. It is placed just outside the corner by the border width.
    if (!lpRect) {
        if (m_arrBars.GetSize() == 0 || m_arrBars[m_arrBars.GetSize() - 1] != nullptr)
            m_arrBars.Add(nullptr);
        nPos = (int)m_arrBars.Add(pBar);
        m_arrBars.Add(nullptr);
        ptMove = CPoint(-twkAuxData.cxBorder, -twkAuxData.cyBorder);
    } else {
        nPos = InsertBarAtPoint(pBar, rect, ptMid);
        ptMove = rect.TopLeft();
    }
    // The window is only moved. Its size is left to the layout that DelayRecalcFrame schedules.
    if (pBar->m_hWnd)
        pBar->SetWindowPos(nullptr, ptMove.x, ptMove.y, 0, 0, SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
    TakeOver(pBar, nPos);
    DelayRecalcFrame();
}

// Brings a bar back to this dock bar, into the slot its placeholder holds when there is one, else
// at the rectangle's midpoint or as a new last row.
void TWKDockBar::ReDockControlBar(CControlBar* pBar, LPCRECT lpRect)
{
    if (!pBar)
        return;
    // A bar already here with no rectangle, or the same one, is left as it is.
    if (pBar->m_pDockBar == this) {
        CRect rectWindow;
        if (pBar->m_hWnd)
            pBar->GetWindowRect(&rectWindow);
        if (!lpRect || rectWindow == *lpRect)
            return;
    }
    AdoptBar(pBar);
    int nPos = -1;
    void* pHolder = PlaceHolderOf(pBar);
    // The placeholder entry is overwritten with the bar, so the bar returns to the exact slot it
    // left.
    if (pHolder) {
        nPos = FindBar(static_cast<CControlBar*>(pHolder));
        if (nPos > 0)
            m_arrBars[nPos] = pBar;
    }
    // A visible bar is hidden while moving and shown again later through DelayShow, so it isn't
    // drawn at the in-between place.
    BOOL bVisible = pBar->m_hWnd && (pBar->GetStyle() & WS_VISIBLE);
    UINT nHide = bVisible ? SWP_HIDEWINDOW : 0;
    if (lpRect) {
        CRect rect = *lpRect;
        ScreenToClient(&rect);
        if (nPos <= 0)
            nPos = InsertBarAtPoint(pBar, rect, rect.CenterPoint());
        pBar->SetWindowPos(nullptr, rect.left, rect.top, rect.Width() + 1, rect.Height(),
                           nHide | SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
        if (nPos <= 0) {
            if (m_arrBars.GetSize() == 0 || m_arrBars[m_arrBars.GetSize() - 1] != nullptr)
                m_arrBars.Add(nullptr);
            nPos = (int)m_arrBars.Add(pBar);
            m_arrBars.Add(nullptr);
        }
        pBar->SetWindowPos(nullptr, -twkAuxData.cxBorder, -twkAuxData.cyBorder, 0, 0,
                           nHide | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (bVisible)
        pBar->DelayShow(TRUE);
    if (::GetParent(pBar->m_hWnd) != m_hWnd)
        pBar->SetParent(this);
    CDockBar* pOld = pBar->m_pDockBar;
    if (pOld && pOld != this) {
        // The removal may destroy a floating frame and the dock bar with it.
        HWND hOld = pOld->m_hWnd;
        if (pOld->IsKindOf(RUNTIME_CLASS(TWKDockBar)))
            static_cast<TWKDockBar*>(pOld)->RemoveControlBar(pBar, -1, 0);
        else
            pOld->CDockBar::RemoveControlBar(pBar, -1, 0);
        if (hOld && ::IsWindow(hOld) && CWnd::FromHandlePermanent(hOld) == pOld)
            pOld->RemovePlaceHolder(pBar);
    } else if (pOld == this) {
        // The old entry, anything but nPos, is removed from this dock bar itself.
        RemoveControlBar(pBar, nPos, 0);
        RemovePlaceHolder(pBar);
    }
    pBar->m_pDockBar = this;
    DelayRecalcFrame();
    // The bar is recorded as the anchor bar.
    m_pAnchorBar = pBar;
}

void TWKDockBar::RemoveEntry(int nPos)
{
    // Removing B from [null, A, null, B, null] leaves two breaks in a row, and the second goes,
    // giving [null, A, null].
    m_arrBars.RemoveAt(nPos);
    // No empty row is left behind.
    if (nPos > 0 && nPos < m_arrBars.GetSize() && m_arrBars[nPos - 1] == nullptr && m_arrBars[nPos] == nullptr)
        m_arrBars.RemoveAt(nPos);
}

BOOL TWKDockBar::RemoveControlBar(CControlBar* pBar, int nPosExclude, int)
{
    int nPos = FindBar(pBar, nPosExclude);
    // A bar this dock bar does not hold (it left when its window was destroyed) changes nothing.
    if (nPos <= 0)
        return FALSE;
    // The bar's row goes with it, so the rows beyond move and are queued.
    if (IsAloneInRow(nPos)) {
        MarkBarsForRedraw(nPos);
        m_bLayoutChanged = TRUE;
    }
    // A bar with an ID leaves that ID in its slot for ReDockControlBar. When that ID already sits
    // elsewhere in the array, the slot is removed instead, so each ID keeps one placeholder.
    void* pHolder = PlaceHolderOf(pBar);
    if (pHolder) {
        m_arrBars[nPos] = pHolder;
        if (FindBar(static_cast<CControlBar*>(pHolder), nPos) > 0)
            RemoveEntry(nPos);
    } else {
        RemoveEntry(nPos);
    }
    // The bar leaves the redraw queue and the anchor so that neither keeps a pointer to it.
    for (INT_PTR i = m_arrRedraw.GetSize() - 1; i >= 0; i--)
        if (m_arrRedraw[i] == pBar)
            m_arrRedraw.RemoveAt(i);
    if (m_pAnchorBar == pBar)
        m_pAnchorBar = nullptr;
    // TRUE is returned only when the floating frame, and this object with it, was destroyed.
    // Callers must not touch this dock bar after that.
    if (!pBar->m_pDockContext || !m_hWnd)
        return FALSE;
    CFrameWnd* pFrame = GetDockingFrame();
    if (!pFrame)
        return FALSE;
    // A floating dock bar that still holds hidden bars hides its frame. One that holds none
    // destroys it. A docked one lays the frame out at once.
    if (m_bFloating && GetDockedVisibleCount() == 0) {
        if (GetDockedCount() == 0) {
            // The floating frame deletes this dock bar with it: nothing of it is touched after.
            TWKDestroyFloatingFrame(pFrame);
            return TRUE;
        }
        pFrame->ShowWindow(SW_HIDE);
        return FALSE;
    }
    pFrame->RecalcLayout(TRUE);
    return FALSE;
}

// ---- layout

LRESULT TWKDockBar::OnSizeParent(WPARAM wParam, LPARAM lParam)
{
    (void)wParam;
    auto* pLayout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
    // Each value is saved on entry and restored before returning, so a layout run from inside this
    // one leaves the outer values as they were.
    BOOL bOldQuery = m_bLayoutQuery;
    CRect rectOldLayout = m_rectLayout;
    // A null hDWP marks a query, which measures without moving windows.
    m_bLayoutQuery = pLayout->hDWP == nullptr;
    m_rectLayout = pLayout->rect;
    AFX_SIZEPARENTPARAMS* pOldLayout = m_pLayoutParams;
    m_pLayoutParams = pLayout;
    // While the optimisation is on, it stays on for this layout only if this dock bar's layout
    // changed.
    BOOL bOldRedraw = TWKControlBar::s_bRedrawOptimized;
    if (bOldRedraw)
        TWKControlBar::s_bRedrawOptimized = m_bLayoutChanged;
    // The dock bar's space comes off the layout rectangle as a control bar's does; it
    // moves there sparing what need not be drawn again: a move of the same size copies
    // no old bits, a change of thickness alone redraws nothing (the bars inside lay
    // themselves out and the frame repaints what the layout uncovers).
    CRect rect, rectNow;
    DWORD dwStyle = 0;
    // Windows move only in a real layout, and only when the bar's place in parent coordinates
    // differs from the space taken.
    if (AfxTakeBarSpace(this, pLayout, &rect, &dwStyle) && pLayout->hDWP) {
        GetWindowRect(&rectNow);
        ::MapWindowPoints(nullptr, ::GetParent(m_hWnd), reinterpret_cast<LPPOINT>(&rectNow), 2);
        if (rectNow != rect) {
            UINT nFlags = SWP_NOZORDER | SWP_NOACTIVATE;
            // A horizontal dock bar going from 800×30 to 800×40 keeps its length and gets
            // SWP_NOREDRAW. One moved at the same size gets SWP_NOCOPYBITS.
            if (TWKControlBar::s_bRedrawOptimized) {
                CSize sizeNow = rectNow.Size();
                if (sizeNow == rect.Size())
                    nFlags |= SWP_NOCOPYBITS;
                else if ((dwStyle & CBRS_ORIENT_HORZ) ? sizeNow.cx == rect.Width() : sizeNow.cy == rect.Height())
                    nFlags |= SWP_NOREDRAW;   // the length stays: only the thickness changed
            }
            pLayout->hDWP = ::DeferWindowPos(pLayout->hDWP, m_hWnd, nullptr, rect.left, rect.top, rect.Width(),
                                             rect.Height(), nFlags);
        }
    }
    TWKControlBar::s_bRedrawOptimized = bOldRedraw;
    m_pLayoutParams = pOldLayout;
    m_bLayoutQuery = bOldQuery;
    m_rectLayout = rectOldLayout;
    return 0;
}


void TWKDockBar::GetBarInfo(CControlBarInfo* pBaseInfo)
{
    CDockBar::GetBarInfo(pBaseInfo);
    // Only the framework's info type carries the MDI fields. A plain CControlBarInfo gets just
    // what the base fills in.
    auto* pInfo = dynamic_cast<TWKControlBarInfo*>(pBaseInfo);
    if (!pInfo)
        return;
    pInfo->m_bMDIChild = m_bMDIChild;
    // For a dock bar inside an MDI child, the position is zeroed and the parent frame's window
    // placement is saved instead.
    if (m_bMDIChild) {
        pInfo->m_pointPos = CPoint(0, 0);
        if (CFrameWnd* pFrame = GetParentFrame())
            ::GetWindowPlacement(pFrame->m_hWnd, &pInfo->m_wpMDIChild);
    }
}
