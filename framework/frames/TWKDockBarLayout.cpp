// The dock bar's row layout: bars share a row by width fractions, splitters
// and etched edges between rows and bars, splitter drags, expanding a bar
// over its row, and the feedback rectangle of a bar dragged over the dock bar.
#include "framework/frames/TWKDockBar.h"
#include "afx/afxres.h"
#include "framework/frames/TWKAuxData.h"
#include "framework/frames/TWKControlBar.h"
#include <algorithm>
#include <vector>

namespace {
const int kSplitter = 6;                       // a splitter's thickness
const int kEdge = 2;                           // a client edge's thickness
const int kMinShare = kTWKMinBarLength + kSplitter;   // per bar while a bar splitter is dragged
const int kMinRow = 19;                        // row and client left by a row-splitter drag
const int kRoom = 100;       // a shown bar's room along and across its row: caption, tabs and a few rows
const int kSliver = 30;      // a bar smaller than this shows nothing of itself but part of its caption

// Fixed-size bars are placed like toolbars; a bar of another kind counts as one.
BOOL IsFixedSize(CControlBar* pBar)
{
    // Any bar that is not a TWKControlBar counts as fixed-size, so the proportional sharing,
    // sliver checks and row sharing below leave such bars out.
    return !TWKAsControlBar(pBar) || (TWKGetExBarStyle(pBar) & CBX_FIXEDSIZE);
}

int Along(const CSize& size, BOOL bHorz) { return bHorz ? size.cx : size.cy; }
int Across(const CSize& size, BOOL bHorz) { return bHorz ? size.cy : size.cx; }

// Moves a child window unless it is there already (deferred while a batch is open).
void MoveChild(HWND hWnd, const CRect& rect, UINT nFlags, HDWP* phDWP)
{
    // Neither z-order nor activation changes on any move, deferred or not.
    nFlags |= SWP_NOZORDER | SWP_NOACTIVATE;
    if (phDWP && *phDWP) {
        // When DeferWindowPos fails it returns null and the old batch handle can no longer be
        // used. Clearing *phDWP keeps later calls from reusing it and keeps the caller from ending
        // a batch that is gone.
        HDWP hNext = ::DeferWindowPos(*phDWP, hWnd, nullptr, rect.left, rect.top, rect.Width(), rect.Height(), nFlags);
        if (hNext) {
            *phDWP = hNext;
            return;
        }
        *phDWP = nullptr;   // the batch is gone; the rest moves at once
    }
    ::SetWindowPos(hWnd, nullptr, rect.left, rect.top, rect.Width(), rect.Height(), nFlags);
}

// Deletes every entry whose m_bInUse flag a layout pass did not set again. It walks from the end
// so that RemoveAt never shifts an entry that is still to be visited.
template <class T> void DeleteUnused(CPtrArray& arr)
{
    for (INT_PTR i = arr.GetSize() - 1; i >= 0; i--) {
        auto* p = static_cast<T*>(arr[i]);
        if (!p->m_bInUse) {
            delete p;
            arr.RemoveAt(i);
        }
    }
}
} // namespace

// State of one layout pass, carried from row to row.
struct TWKDockBar::LayoutPass {
    // hDWP stays null in a query. After a failed DeferWindowPos, MoveChild also nulls it, so
    // RecalcDelayShow and EndDeferWindowPos then see no batch.
    AFX_SIZEPARENTPARAMS layout = {};   // the deferred-position batch; none in a query
    BOOL bQuery = FALSE;
    BOOL bHorz = TRUE;                  // rows run along x
    int W = 0, H = 0;                   // the available size
    int along = 0, across = 0;          // current offsets along and across the rows
    // Stays TRUE until the first row with a visible bar sets the across offsets. CalcFixedLayout
    // gives a thickness of zero while it is still TRUE.
    BOOL bNoBarYet = TRUE;
    int nAcrossFirst = 0;               // across offset of the dock bar's first bar
    // Only the first laid-out row on a bottom or right dock bar gets the extra pixel across before
    // its leading splitter.
    BOOL bFirstRow = TRUE;
    // A custom toolbar row that follows a proportional row starts 2 pixels further across.
    BOOL bPrevProportional = FALSE;
    int nLength = 0;                    // length result
    // The widest bar margin of any row; it is added back into the dock bar's thickness.
    int nMaxMargin = 0;
    int nFirstChanged = -1;             // first bar whose length changed in a proportional row
    int nLastDocked = -1;               // array position of the last docked bar
};

// ---- drawing

void TWKDockBar::Splitter::Draw(CDC* pDC)
{
    const CRect& r = m_rect;
    // Orientation 1 is a vertical strip, with x across it. Across a 6-pixel splitter, column 0 is
    // highlight, columns 1–3 face, column 4 shadow and column 5 frame. The horizontal branch does
    // the same along y.
    if (m_nOrientation == 1) {
        pDC->FillSolidRect(r.left + 1, r.top, r.Width() - 3, r.Height(), twkAuxData.clrBtnFace);
        pDC->FillSolidRect(r.left, r.top, 1, r.Height(), twkAuxData.clrBtnHilite);
        pDC->FillSolidRect(r.right - 2, r.top, 1, r.Height(), twkAuxData.clrBtnShadow);
        pDC->FillSolidRect(r.right - 1, r.top, 1, r.Height(), twkAuxData.clrWindowFrame);
    } else {
        pDC->FillSolidRect(r.left, r.top + 1, r.Width(), r.Height() - 3, twkAuxData.clrBtnFace);
        pDC->FillSolidRect(r.left, r.top, r.Width(), 1, twkAuxData.clrBtnHilite);
        pDC->FillSolidRect(r.left, r.bottom - 2, r.Width(), 1, twkAuxData.clrBtnShadow);
        pDC->FillSolidRect(r.left, r.bottom - 1, r.Width(), 1, twkAuxData.clrWindowFrame);
    }
}

void TWKDockBar::ClientEdge::Draw(CDC* pDC)
{
    const CRect& r = m_rect;
    // Two lines of kEdge's thickness: shadow, then highlight, which gives the etched look.
    if (m_nOrientation == 1) {
        pDC->FillSolidRect(r.left, r.top, 1, r.Height(), twkAuxData.clrBtnShadow);
        pDC->FillSolidRect(r.left + 1, r.top, 1, r.Height(), twkAuxData.clrBtnHilite);
    } else {
        pDC->FillSolidRect(r.left, r.top, r.Width(), 1, twkAuxData.clrBtnShadow);
        pDC->FillSolidRect(r.left, r.top + 1, r.Width(), 1, twkAuxData.clrBtnHilite);
    }
}

void TWKDockBar::DoPaint(CDC* pDC)
{
    // Edges and splitters are painted onto the dock bar itself before the base class paints. Bars
    // queued by AddBarToRedraw are only repainted, and the queue only emptied, while m_bRedrawing
    // is set.
    for (INT_PTR i = 0; i < m_arrClientEdges.GetSize(); i++)
        static_cast<ClientEdge*>(m_arrClientEdges[i])->Draw(pDC);
    for (INT_PTR i = 0; i < m_arrSplitters.GetSize(); i++)
        static_cast<Splitter*>(m_arrSplitters[i])->Draw(pDC);
    if (m_bRedrawing) {
        for (INT_PTR i = 0; i < m_arrRedraw.GetSize(); i++) {
            auto* pBar = static_cast<CControlBar*>(m_arrRedraw[i]);
            if (pBar->m_hWnd)
                ::RedrawWindow(pBar->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
        }
        // The queue is emptied only after every bar in it has been invalidated. Clearing
        // m_bLayoutChanged here ends the change that ApplySplitterDrag flagged.
        m_arrRedraw.RemoveAll();
        m_bLayoutChanged = FALSE;
    }
    CDockBar::DoPaint(pDC);
}

void TWKDockBar::AddSplitter(int nKind, int nOrientation, int left, int top, int right, int bottom, int nIndex)
{
    CRect rect(left, top, right, bottom);
    Splitter* pSplitter = nullptr;
    // A splitter whose rectangle matches an existing one is reused, so a layout that leaves a
    // splitter in place allocates nothing. If several share a rectangle, the first one found takes
    // the new kind and index.
    for (INT_PTR i = 0; i < m_arrSplitters.GetSize() && !pSplitter; i++)
        if (static_cast<Splitter*>(m_arrSplitters[i])->m_rect == rect)
            pSplitter = static_cast<Splitter*>(m_arrSplitters[i]);
    if (!pSplitter) {
        pSplitter = new Splitter;
        pSplitter->m_rect = rect;
        m_arrSplitters.Add(pSplitter);
    }
    pSplitter->m_nKind = nKind;
    pSplitter->m_nOrientation = nOrientation;
    pSplitter->m_nIndex = nIndex;
    // Marks the splitter as kept; any splitter not reached again during a non-query layout is
    // deleted by DeleteUnused at the end of CalcFixedLayout.
    pSplitter->m_bInUse = TRUE;
}

void TWKDockBar::AddClientEdge(int nOrientation, int left, int top, int right, int bottom)
{
    CRect rect(left, top, right, bottom);
    // Matched by rectangle like AddSplitter, so an unchanged edge is reused and only its
    // orientation and in-use mark are refreshed.
    for (INT_PTR i = 0; i < m_arrClientEdges.GetSize(); i++) {
        auto* p = static_cast<ClientEdge*>(m_arrClientEdges[i]);
        if (p->m_rect == rect) {
            p->m_nOrientation = nOrientation;
            p->m_bInUse = TRUE;
            return;
        }
    }
    auto* p = new ClientEdge;
    p->m_rect = rect;
    p->m_nOrientation = nOrientation;
    p->m_bInUse = TRUE;
    m_arrClientEdges.Add(p);
}

// ---- rows

int TWKDockBar::GetRowThickness(int nFirst)
{
    int nThickness = 0;
    // Walks one row, from nFirst up to the null entry that ends it, and skips entries that hold no
    // docked bar. An empty row gives 0.
    for (int i = nFirst; i < m_arrBars.GetSize() && m_arrBars[i] != nullptr; i++) {
        CControlBar* pBar = GetDockedControlBar(i);
        if (!pBar)
            continue;
        DWORD dwMode = RowLayoutMode(pBar);
        // For a horizontal mode, LM_LENGTHY makes the measured length the bar's height, that is,
        // the row's thickness. The size is then read in the dimension across the dock: cx when
        // docked vertically, cy otherwise.
        if (dwMode & LM_HORZ)
            dwMode |= LM_LENGTHY;
        CSize size = pBar->CalcDynamicLayout(-1, dwMode);
        nThickness = std::max(nThickness, (int)((dwMode & LM_VERTDOCK) ? size.cx : size.cy));
    }
    return nThickness;
}

void TWKDockBar::SetRowThickness(int nFirst, int nThickness)
{
    for (int i = nFirst; i < m_arrBars.GetSize() && m_arrBars[i] != nullptr; i++) {
        if (CControlBar* pBar = GetDockedControlBar(i)) {
            DWORD dwMode = RowLayoutMode(pBar);
            if (dwMode & LM_HORZ)
                dwMode |= LM_LENGTHY;
            // Commits the same thickness to every docked bar of the row, with the same mode
            // adjustment as GetRowThickness, so that a later GetRowThickness of this row reports
            // nThickness.
            pBar->CalcDynamicLayout(nThickness, dwMode | LM_COMMIT);
        }
    }
}

void TWKDockBar::InvalidateToolBarsInRow(CControlBar* pBar)
{
    CPtrList list;
    // Only custom toolbars are queued for redraw; other bars in the row are left to their own
    // repaint.
    GetBarsInRow(&list, pBar);
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        auto* p = static_cast<CControlBar*>(list.GetNext(pos));
        if (TWKIsCustomToolBar(p))
            AddBarToRedraw(p);
    }
}

void TWKDockBar::ExpandBarInRow(CControlBar* pBar, int nFlag)
{
    CPtrList list;
    if (!GetBarsInRow(&list, pBar) || list.IsEmpty())
        return;
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        TWKControlBar* p = TWKAsControlBar(static_cast<CControlBar*>(list.GetNext(pos)));
        if (!p)
            continue;
        // An expand flag gives the bar the whole row and the others nothing. Any other flag gives
        // every TWK bar the same fraction, 0.1, so two bars get half each and three a third each.
        if (LOWORD(nFlag) == 1)
            p->m_fPctWidth = (p == pBar) ? 1.0f : 0.0f;
        else
            p->m_fPctWidth = 0.1f;
    }
    // The whole row shares again, from its first entry: contracting gives the
    // bar half of the row wherever it stands in it.
    int nPos = FindBar(pBar);
    // A position of zero or less is not a bar's slot; in that case only the fractions set above
    // remain, and nothing is normalized or laid out again.
    if (nPos <= 0)
        return;
    int nFirst = RowStart(nPos);
    NormalizeRow(nFirst, pBar);
    MarkBarsForRedraw(nFirst);
    DelayRecalcFrame();
}

int TWKDockBar::ResizeBarInRow(CControlBar* pBar, int nDelta, int nRowLength)
{
    DWORD dwMode = RowLayoutMode(pBar);
    // For a vertical mode, LM_LENGTHY makes the measured length the height, so nCurrent is the
    // bar's length along its row in either orientation.
    if (!(dwMode & LM_HORZ))
        dwMode |= LM_LENGTHY;
    CSize size = pBar->CalcDynamicLayout(-1, dwMode);
    int nCurrent = (dwMode & LM_HORZ) ? size.cx : size.cy;
    // The new length never drops below kTWKMinBarLength.
    int nNew = std::max(kTWKMinBarLength, nCurrent + nDelta);
    if (TWKControlBar* p = TWKAsControlBar(pBar)) {
        // The fraction is the new length over the row's length. It is kept at least
        // m_fMinPctWidth, and the length is then cut to match. A row length of zero or less just
        // uses the minimum fraction.
        float fPct = nRowLength > 0 ? (float)nNew / (float)nRowLength : m_fMinPctWidth;
        if (fPct < m_fMinPctWidth) {
            fPct = m_fMinPctWidth;
            nNew = (int)(nRowLength * m_fMinPctWidth);
        }
        p->m_fPctWidth = fPct;
    }
    pBar->CalcDynamicLayout(nNew, dwMode | LM_COMMIT);
    // Returns the part of nDelta the bar could not take. A bar of 30 asked to shrink by 20 that
    // can only go down to 24 returns 30 - 24 - 20 = -14. A bar that took all of it returns 0.
    return nCurrent - nNew + nDelta;
}

void TWKDockBar::KeepRowSpacing()
{
    // The record lasts until the next non-query CalcFixedLayout, which clears it. It has to be
    // taken before that layout, while the bars still stand where they were put.
    m_keptSpacing.clear();
    if (m_bFloating || !m_hWnd)
        return;
    const BOOL bHorz = (m_dwStyle & CBRS_ORIENT_HORZ) != 0;
    BOOL bPrev = FALSE;
    int nPrevTrail = 0;
    for (int i = 0; i < m_arrBars.GetSize(); i++) {
        // A null entry ends a row, so the first bar of the next row never has a gap recorded
        // against the row before.
        if (m_arrBars[i] == nullptr) {
            bPrev = FALSE;
            continue;
        }
        CControlBar* pBar = GetDockedControlBar(i);
        if (!pBar || !pBar->m_hWnd || !pBar->IsVisible())
            continue;
        CRect rect;
        pBar->GetWindowRect(&rect);
        ScreenToClient(&rect);
        // Records, for each fixed-size bar after another visible bar in the same row, the gap from
        // that bar's trailing edge to its own leading edge. The previous bar may be of any kind.
        if (bPrev && IsFixedSize(pBar))
            m_keptSpacing.emplace_back(pBar, (bHorz ? rect.left : rect.top) - nPrevTrail);
        nPrevTrail = bHorz ? rect.right : rect.bottom;
        bPrev = TRUE;
    }
}

// ---- sharing a row out

BOOL TWKDockBar::ShareRowWith(CControlBar* pBar)
{
    int nPos = pBar ? FindBar(pBar) : -1;
    // Only a sizable TWK bar that is docked, created and not yet visible gets a share, which makes
    // this a step taken while a bar is about to be shown.
    if (m_bFloating || nPos <= 0 || !pBar->m_hWnd || pBar->IsVisible() || !TWKAsControlBar(pBar) || IsFixedSize(pBar))
        return FALSE;
    return ShareRow(RowStart(nPos), pBar);
}

BOOL TWKDockBar::ShareRow(int nFirst, CControlBar* pNew)
{
    std::vector<TWKControlBar*> bars;
    float fOthers = 0.0f;
    for (int i = nFirst; i < m_arrBars.GetSize() && m_arrBars[i] != nullptr; i++) {
        CControlBar* pBar = GetDockedControlBar(i);
        TWKControlBar* p = TWKAsControlBar(pBar);
        // Hidden bars are left out except the incoming one, which counts even before it becomes
        // visible.
        if (!p || !p->m_hWnd || IsFixedSize(p) || (p != pNew && !p->IsVisible()))
            continue;
        bars.push_back(p);
        if (p != pNew)
            fOthers += std::max(0.0f, p->m_fPctWidth);
    }
    const int N = (int)bars.size();
    CRect rect;
    GetClientRect(&rect);
    // L is the length left for bars once the N - 1 splitters between them are taken out; a
    // 600-pixel client with three bars leaves 588.
    const int L = ((m_dwStyle & CBRS_ORIENT_HORZ) ? rect.Width() : rect.Height()) - kSplitter * (N - 1);
    if (N < 2 || L <= 0)
        return FALSE;
    // The lengths: the new bar an equal share, the others their proportions of the rest.
    const double dNew = pNew ? (double)L / N : 0.0;
    std::vector<double> lengths;
    for (TWKControlBar* p : bars) {
        // Each remaining bar's share is its fraction over the others' total. If that total is
        // zero, every remaining bar gets an equal share. Without an incoming bar (pNew null), dNew
        // is 0 and the whole of L is shared this way.
        double dShare = fOthers > 0.0f ? std::max(0.0f, p->m_fPctWidth) / fOthers : 1.0 / (N - (pNew ? 1 : 0));
        lengths.push_back(p == pNew ? dNew : ((double)L - dNew) * dShare);
    }
    // Every bar under its room gets it, taken from those above theirs in proportion to what
    // they have over it; a row too short for all gives each an equal share.
    const double dRoom = std::min((double)kRoom, (double)L / N);
    double dNeed = 0.0, dSpare = 0.0;
    for (double d : lengths) {
        if (d < dRoom)
            dNeed += dRoom - d;
        else
            dSpare += d - dRoom;
    }
    // dGive is the part of each surplus given up. Take L = 588, a new bar of 196, and others of
    // 294 and 98. The need is 2 and the spare is 96 + 194 = 290, so 294 becomes about 292.66, 196
    // about 195.34, and 98 becomes 100. The total stays 588.
    const double dGive = dSpare > 0.0 ? std::min(1.0, dNeed / dSpare) : 0.0;
    for (double& d : lengths)
        d = d < dRoom ? dRoom : d - (d - dRoom) * dGive;
    // The fractions are stored relative to L, so together they add up to 1.
    for (int k = 0; k < N; k++)
        bars[k]->m_fPctWidth = (float)(lengths[k] / L);
    // The shares are the row's own now: no bar anchors it.
    m_pAnchorBar = nullptr;
    // Beyond MarkBarsForRedraw, every entry of the row, shown or not, is queued for redraw.
    MarkBarsForRedraw(nFirst);
    for (int i = nFirst; i < m_arrBars.GetSize() && m_arrBars[i] != nullptr; i++)
        AddBarToRedraw(i);
    return TRUE;
}

BOOL TWKDockBar::PutSliversRight()
{
    // Runs only on a docked dock bar that is visible. Rows are checked from entry 1, and each null
    // entry separates rows.
    if (m_bFloating || !m_hWnd || !IsWindowVisible())
        return FALSE;
    const BOOL bHorz = (m_dwStyle & CBRS_ORIENT_HORZ) != 0;
    BOOL bChanged = FALSE;
    for (int nFirst = 1; nFirst < m_arrBars.GetSize();) {
        int nEnd = nFirst;
        BOOL bThin = FALSE, bShort = FALSE, bShown = FALSE;
        for (; nEnd < m_arrBars.GetSize() && m_arrBars[nEnd] != nullptr; nEnd++) {
            CControlBar* pBar = GetDockedControlBar(nEnd);
            // Only shown, sizable TWK bars are measured. A row with none of them is neither
            // thickened nor reshared.
            if (!TWKAsControlBar(pBar) || IsFixedSize(pBar) || !pBar->m_hWnd || !pBar->IsVisible())
                continue;
            CRect r;
            pBar->GetWindowRect(&r);
            bShown = TRUE;
            // A bar shorter than kSliver along the row makes the row short. One thinner than
            // kSliver across it makes the row thin. One bar is enough to mark either case.
            bShort |= (bHorz ? r.Width() : r.Height()) < kSliver;
            bThin |= (bHorz ? r.Height() : r.Width()) < kSliver;
        }
        if (bThin && bShown) {
            // A thin row is committed at kRoom thick for every bar in it. A short row is reshared
            // by fraction with no incoming bar, which lifts each bar toward kRoom in length.
            SetRowThickness(nFirst, kRoom);
            MarkBarsForRedraw(nFirst);
            bChanged = TRUE;
        }
        if (bShort && ShareRow(nFirst, nullptr))
            bChanged = TRUE;
        // Skips past the null entry that ended this row.
        nFirst = nEnd + 1;
    }
    return bChanged;
}

// ---- the layout pass

CSize TWKDockBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    CSize sizeFixed = CControlBar::CalcFixedLayout(bStretch, bHorz);
    LayoutPass pass;
    // In a query, bars are measured and their remembered dock rectangles may be updated, but no
    // window moves and no splitter or edge is marked unused or deleted.
    pass.bQuery = m_bLayoutQuery;
    // The dock bar's own alignment style sets the orientation. The bHorz argument is used only
    // when no alignment is set.
    pass.bHorz = (m_dwStyle & CBRS_ALIGN_ANY) ? (m_dwStyle & CBRS_ORIENT_HORZ) != 0 : bHorz;
    CSize sizeAvail(0, 0);
    // During a frame reposition the rectangle handed to the dock bar is the available size;
    // otherwise the docking frame's client area is.
    if (m_pLayoutParams) {
        sizeAvail = m_rectLayout.Size();
    } else if (CFrameWnd* pFrame = GetDockingFrame()) {
        CRect rect;
        pFrame->GetClientRect(&rect);
        sizeAvail = rect.Size();
    }
    pass.W = sizeAvail.cx;
    pass.H = sizeAvail.cy;
    pass.nLength = Along(sizeFixed, pass.bHorz);
    if (!pass.bQuery) {
        // The bar count is only the size hint for the batch; PlaceBar adds one deferred move per
        // bar that actually moves.
        pass.layout.hDWP = ::BeginDeferWindowPos((int)m_arrBars.GetSize());
        // Every splitter and edge starts unused. LayoutRow re-marks the ones it still needs, and
        // DeleteUnused removes the rest after the pass.
        for (INT_PTR i = 0; i < m_arrSplitters.GetSize(); i++)
            static_cast<Splitter*>(m_arrSplitters[i])->m_bInUse = FALSE;
        for (INT_PTR i = 0; i < m_arrClientEdges.GetSize(); i++)
            static_cast<ClientEdge*>(m_arrClientEdges[i])->m_bInUse = FALSE;
    }
    int n = (int)m_arrBars.GetSize();
    // nLastDocked ends as the highest index holding a docked bar; LayoutRow uses it to lengthen
    // the trailing splitter of that bar's row on a left dock.
    for (int i = 0; i < n; i++)
        if (GetDockedControlBar(i))
            pass.nLastDocked = i;
    int nFirst = -1;
    // A docked row is laid out in the length the frame gives the dock bar.
    const int nOuterLength = m_nLayoutLength;
    // While rows are laid out, m_nLayoutLength holds the docked length, which is the available
    // width or height, or -1 when floating. The previous value is restored right after.
    m_nLayoutLength = m_bFloating ? -1 : std::max(0, pass.bHorz ? pass.W : pass.H);
    // The pass runs one step past the end, treating i == n like a null entry, so a last row with
    // no null after it is still laid out.
    for (int i = 0; i <= n; i++) {
        if (i == n || m_arrBars[i] == nullptr) {
            if (nFirst >= 0)
                LayoutRow(pass, nFirst, i);
            nFirst = -1;
        } else if (nFirst < 0) {
            nFirst = i;
        }
    }
    m_nLayoutLength = nOuterLength;
    if (!pass.bQuery) {
        // A batch that failed during the pass is already null here and is not ended.
        if (pass.layout.hDWP)
            ::EndDeferWindowPos(pass.layout.hDWP);
        DeleteUnused<Splitter>(m_arrSplitters);
        DeleteUnused<ClientEdge>(m_arrClientEdges);
        // The recorded spacing serves this one pass only; KeepRowSpacing must run again before the
        // next layout to keep gaps.
        m_keptSpacing.clear();
        if (pass.nFirstChanged >= 0)
            MarkBarsForRedraw(pass.nFirstChanged);
    }
    // Without stretching, the border insets are taken out of the length. A length of zero means no
    // row reported anything.
    if (!bStretch && pass.nLength != 0) {
        CRect rectBorders(0, 0, 0, 0);
        CalcInsideRect(rectBorders, pass.bHorz);
        pass.nLength -= pass.bHorz ? rectBorders.Width() : rectBorders.Height();
    }
    // The anchor applies to one pass only, whatever NormalizeRow made of it.
    m_pAnchorBar = nullptr;
    int nThickness = 0;
    // With no visible bar in any row, the thickness is 0. Otherwise it is built from the final
    // across offset, the first offset, the widest margin, and 2 more except for a horizontal
    // floating dock bar.
    if (!pass.bNoBarYet)
        nThickness = pass.across + pass.nAcrossFirst + pass.nMaxMargin + ((m_bFloating && pass.bHorz) ? 0 : 2);
    return pass.bHorz ? CSize(pass.nLength, nThickness) : CSize(nThickness, pass.nLength);
}

void TWKDockBar::LayoutRow(LayoutPass& pass, int nFirst, int nEnd)
{
    const BOOL bHorz = pass.bHorz;
    std::vector<std::pair<int, CControlBar*>> bars;
    for (int i = nFirst; i < nEnd; i++) {
        CControlBar* pBar = GetDockedControlBar(i);
        // Only created, visible bars are laid out, but every docked bar of the row goes through
        // RecalcDelayShow at the end.
        if (pBar && pBar->m_hWnd && pBar->IsVisible())
            bars.emplace_back(i, pBar);
    }
    const int N = (int)bars.size();
    if (N > 0) {
        int nSizable = 0, nFixed = 0;
        NormalizeRow(nFirst, m_pAnchorBar, &nSizable, &nFixed);
        // A row that NormalizeRow finds sizable bars in is laid out by fractions, with splitters.
        // Any other row is placed like toolbars.
        const BOOL bProportional = nSizable > 0;

        // Offsets at the row's start, from its first bar.
        CControlBar* pFirst = bars.front().second;
        BOOL bCustom = TWKIsCustomToolBar(pFirst);
        BOOL bCool = bCustom && (TWKGetExBarStyle(pFirst) & CBX_COOLLOOK);
        // The first bar sets the row's starting offsets. The default is -2 on both axes. A
        // cool-look custom toolbar starts at -1 along and -3 or -1 across, depending on whether
        // the row is proportional. A non-custom bar in a floating dock bar starts at 0.
        int nAcrossStart = -2;
        pass.along = -2;
        if (bCool) {
            pass.along = -1;
            nAcrossStart = bProportional ? -3 : -1;
        } else if (!bCustom && m_bFloating) {
            pass.along = nAcrossStart = 0;
        }
        // Only the first laid-out row sets the across start. Later rows keep the running offset,
        // plus 2 for a custom toolbar row that follows a proportional one.
        if (pass.bNoBarYet) {
            pass.across = pass.nAcrossFirst = nAcrossStart;
            pass.bNoBarYet = FALSE;
        } else if (bCustom && pass.bPrevProportional) {
            pass.across += 2;
        }
        const int nRowOffset = pass.along;

        // First pass: margins, committed lengths, the row's length and thickness.
        int nMargin = 0, nSum = 0, T = 0;
        for (auto& e : bars) {
            CControlBar* pBar = e.second;
            BOOL bBarCustom = TWKIsCustomToolBar(pBar);
            int nBarMargin = twkAuxData.cxBorder;
            if (bBarCustom ? (TWKGetExBarStyle(pBar) & CBX_COOLLOOK) != 0 : m_bFloating)
                nBarMargin = 0;
            // The row's margin is the widest bar margin. Bars are placed that many pixels back
            // over the previous bar's trailing edge, and the row ends that many pixels short.
            nMargin = std::max(nMargin, nBarMargin);
            DWORD dwMode = RowLayoutMode(pBar);
            if (!(dwMode & LM_HORZ))
                dwMode |= LM_LENGTHY;
            if (bProportional)
                dwMode |= LM_STRETCH;
            if (!m_bFloating) {
                // A fixed-size bar keeps its own length; a toolbar lays itself out in the row.
                if (!IsFixedSize(pBar) || bBarCustom) {
                    int L = (dwMode & LM_HORZ) ? pass.W : pass.H;
                    // Each such bar is offered the whole dock length minus the N - 1 splitters.
                    // With a width of 800 and three bars, that is 788. Bars that count as
                    // fixed-size but are not custom toolbars keep their length.
                    pBar->CalcDynamicLayout(L - kSplitter * N + kSplitter, dwMode | LM_COMMIT);
                }
            } else {
                // Measured and committed in the same dimension: the mode's, not the dock bar's.
                // A bar that does not size itself dynamically keeps what it has
                // (its most recent width is recorded by a resize only).
                DWORD dwFloat = dwMode & ~LM_STRETCH;
                CSize size = pBar->CalcDynamicLayout(-1, dwFloat);
                if (pBar->GetBarStyle() & CBRS_SIZE_DYNAMIC)
                    pBar->CalcDynamicLayout((dwFloat & LM_HORZ) ? size.cx : size.cy, dwFloat | LM_COMMIT);
            }
            // Measured after any commit, so nSum is the row's actual length and T its thickness,
            // the largest across any of its bars.
            CSize size = pBar->CalcDynamicLayout(-1, dwMode);
            nSum += Along(size, bHorz);
            T = std::max(T, Across(size, bHorz));
        }
        pass.nMaxMargin = std::max(pass.nMaxMargin, nMargin);
        // The dock bar's length is the longest row: its start offset, its bars, and its splitters,
        // less one margin.
        pass.nLength = std::max(pass.nLength, nRowOffset + nSum + kSplitter * (N - 1) - nMargin);

        const BOOL bLeft = (m_dwStyle & CBRS_ALIGN_LEFT) != 0, bRight = (m_dwStyle & CBRS_ALIGN_RIGHT) != 0;
        const BOOL bTop = (m_dwStyle & CBRS_ALIGN_TOP) != 0, bBottom = (m_dwStyle & CBRS_ALIGN_BOTTOM) != 0;
        const int W = pass.W, H = pass.H;
        if (!bProportional) {
            // Placed like toolbars: each where it was put, as far as the row allows (or the
            // space it kept after the bar before it).
            BOOL bPlaced = FALSE;
            int nPrevTrail = 0;
            for (auto& e : bars) {
                CControlBar* pBar = e.second;
                TWKControlBar* pTWK = TWKAsControlBar(pBar);
                // Bars placed like toolbars get 3D borders; bars in proportional rows have them
                // removed below.
                if (pTWK && !(pTWK->GetExBarStyle() & CBX_3DBORDERS))
                    pTWK->ModifyExBarStyle(0, CBX_3DBORDERS, FALSE);
                CSize size = pBar->CalcDynamicLayout(-1, RowLayoutMode(pBar));
                CRect rect = bHorz ? CRect(CPoint(pass.along, pass.across), size)
                                   : CRect(CPoint(pass.across, pass.along), size);
                if (!bHorz && (TWKGetExBarStyle(pBar) & CBX_OWNROW)) {
                    // A vertical bar with the own-row style reaches down to the full available
                    // height.
                    rect.bottom = H;
                } else if (!m_bFloating) {
                    CRect rectNow;
                    pBar->GetWindowRect(&rectNow);
                    ScreenToClient(&rectNow);
                    int nWant = bHorz ? rectNow.left : rectNow.top;
                    auto kept = std::find_if(m_keptSpacing.begin(), m_keptSpacing.end(),
                                             [pBar](const std::pair<CControlBar*, int>& k) { return k.first == pBar; });
                    if (bPlaced && kept != m_keptSpacing.end())
                        nWant = nPrevTrail + kept->second;
                    // The bar goes where it stands, or at the kept gap after the previous bar, but
                    // never before the running offset. If it would pass the row's end, it is
                    // pulled back. With L = 800, the running offset at 300 and a 200-long bar that
                    // wants 700, it starts at max(600, 300) = 600.
                    int nStart = std::max(nWant, pass.along);
                    int nLen = Along(size, bHorz);
                    int L = bHorz ? W : H;
                    if (nStart + nLen > L)
                        nStart = std::max(L - nLen, pass.along);
                    if (bHorz)
                        rect.OffsetRect(nStart - rect.left, 0);
                    else
                        rect.OffsetRect(0, nStart - rect.top);
                }
                PlaceBar(pass, pBar, e.first, rect, FALSE);
                nPrevTrail = bHorz ? rect.right : rect.bottom;
                bPlaced = TRUE;
                // The next bar may start nMargin pixels back over this one's trailing edge.
                pass.along = nPrevTrail - nMargin;
            }
        } else {
            if (!m_bFloating) {
                // Only a horizontal docked row moves its bars 1 pixel plus the margin along.
                if (bHorz)
                    pass.along += 1 + nMargin;
                if (pass.bFirstRow && (bBottom || bRight))
                    pass.across += 1;
                int& a = pass.across;
                // A splitter always goes on the side of the row facing the frame's client area,
                // and an etched edge on the outer side. Before the bars, that is a splitter for
                // right and bottom docks and an edge for left and top docks. Row splitters are
                // kind 0 and carry the row's first index.
                if (bRight) {
                    AddSplitter(0, 1, a, 0, a + kSplitter, H - nMargin, nFirst);
                    a += kSplitter;
                } else if (bLeft) {
                    AddClientEdge(1, a, 0, a + kEdge, H);
                    a += kEdge;
                } else if (bBottom) {
                    AddSplitter(0, 0, 0, a, W, a + kSplitter, nFirst);
                    a += kSplitter;
                } else if (bTop) {
                    AddClientEdge(0, 0, a, W, a + kEdge);
                    a += kEdge;
                }
            }
            for (int k = 0; k < N; k++) {
                CControlBar* pBar = bars[k].second;
                TWKControlBar* pTWK = TWKAsControlBar(pBar);
                if (pTWK && (pTWK->GetExBarStyle() & CBX_3DBORDERS))
                    pTWK->ModifyExBarStyle(CBX_3DBORDERS, 0, FALSE);
                DWORD dwMode = RowLayoutMode(pBar);
                BOOL bLast = k == N - 1;
                // The last bar ends at the row's end (a floating frame has no end to reach).
                BOOL bStretchLast = bLast && !IsFixedSize(pBar) && !m_bFloating;
                CRect rect;
                if (!bHorz) {
                    // Every bar of the row is committed to the row's thickness T; in the vertical
                    // branch this is skipped in a query and when floating.
                    if (!pass.bQuery && !m_bFloating)
                        pBar->CalcDynamicLayout(T, dwMode | LM_COMMIT);
                    if (bStretchLast)
                        pBar->CalcDynamicLayout(H - pass.along, dwMode | LM_COMMIT | LM_LENGTHY);
                    CSize size = pBar->CalcDynamicLayout(-1, dwMode);
                    rect = CRect(CPoint(pass.across, pass.along), size);
                    pass.along = rect.bottom;
                    if (!bLast) {
                        // A bar splitter, kind 1, spans the row's thickness T and carries the
                        // index of the bar before it, which is what CalcSplitterLimits and
                        // ApplySplitterDrag count from.
                        AddSplitter(1, 0, rect.left, rect.bottom, rect.left + T, rect.bottom + kSplitter, bars[k].first);
                        pass.along += kSplitter;
                    }
                } else {
                    if (!pass.bQuery)
                        pBar->CalcDynamicLayout(T, dwMode | LM_COMMIT | LM_LENGTHY);
                    if (bStretchLast)
                        pBar->CalcDynamicLayout(W - pass.along, dwMode | LM_COMMIT);
                    CSize size = pBar->CalcDynamicLayout(-1, dwMode);
                    rect = CRect(CPoint(pass.along, pass.across), size);
                    pass.along = rect.right;
                    if (!bLast) {
                        AddSplitter(1, 1, rect.right, rect.top, rect.right + kSplitter, rect.top + T, bars[k].first);
                        pass.along += kSplitter;
                    }
                }
                PlaceBar(pass, pBar, bars[k].first, rect, TRUE);
            }
            if (!m_bFloating) {
                int& a = pass.across;
                if (bLeft) {
                    int nBottom = H - 2 * nMargin;
                    // On a left dock, the trailing splitter of the row holding the last docked bar
                    // reaches 2 pixels further down, unless twkWorkbookMode is set.
                    if (pass.nLastDocked >= nFirst && pass.nLastDocked < nEnd && !twkWorkbookMode)
                        nBottom += 2;
                    AddSplitter(0, 1, a + T, 0, a + T + kSplitter, nBottom, nFirst);
                    a += kSplitter;
                } else if (bRight) {
                    AddClientEdge(1, a + T, 0, a + T + kEdge, H);
                    a += kEdge;
                } else if (bTop) {
                    AddSplitter(0, 0, 0, a + T, W, a + T + kSplitter, nFirst);
                    a += kSplitter;
                } else if (bBottom) {
                    AddClientEdge(0, 0, a + T, W, a + T + kEdge);
                    a += kEdge;
                }
            }
        }
        // The next row starts where this row's thickness ends, overlapping by the margin.
        pass.across += T - nMargin;
        pass.bPrevProportional = bProportional;
        pass.bFirstRow = FALSE;
    }
    // Pending shows and hides join this layout's batch (a query only looks).
    for (int i = nFirst; i < nEnd; i++)
        if (CControlBar* pBar = GetDockedControlBar(i))
            if (pBar->m_hWnd)
                pBar->RecalcDelayShow(&pass.layout);
}

void TWKDockBar::PlaceBar(LayoutPass& pass, CControlBar* pBar, int nPos, const CRect& rect, BOOL bProportional)
{
    CRect rectNow;
    pBar->GetWindowRect(&rectNow);
    ScreenToClient(&rectNow);
    // A bar already in place is left alone, and its remembered dock position is not touched
    // either.
    if (rect == rectNow)
        return;
    // A docked bar remembers this rectangle as its last dock position. A query updates it only for
    // proportional rows. The dock ID is stored only when this dock bar's control ID is one of the
    // standard dock bar IDs.
    if (!pBar->IsFloating() && pBar->m_pDockContext && (bProportional || !pass.bQuery)) {
        pBar->m_pDockContext->m_rectMRUDockPos = rect;
        UINT nID = (UINT)GetDlgCtrlID();
        if (nID >= AFX_IDW_DOCKBAR_TOP && nID <= AFX_IDW_DOCKBAR_BOTTOM)
            pBar->m_pDockContext->m_uMRUDockID = nID;
    }
    if (pass.bQuery)
        return;
    UINT nFlags = 0;
    // A pure move skips resizing, and also skips redraw when TWKControlBar::s_bRedrawOptimized is
    // positive. A resize queues the bar for redraw.
    if (rect.Size() == rectNow.Size()) {
        nFlags = SWP_NOSIZE;
        if (TWKControlBar::s_bRedrawOptimized > 0)
            nFlags |= SWP_NOREDRAW;
    } else {
        AddBarToRedraw(pBar);
        // Only the first bar in a proportional row whose length along the row changes is recorded;
        // CalcFixedLayout redraws from it after the pass.
        if (bProportional && pass.nFirstChanged < 0 && Along(rect.Size(), pass.bHorz) != Along(rectNow.Size(), pass.bHorz))
            pass.nFirstChanged = nPos;
    }
    MoveChild(pBar->m_hWnd, rect, nFlags, &pass.layout.hDWP);
}

// ---- splitters

TWKDockBar::Splitter* TWKDockBar::SplitterFromPoint(CPoint point) const
{
    // Searched from the last added down, so where splitters overlap, the most recently added one
    // wins.
    for (INT_PTR i = m_arrSplitters.GetSize() - 1; i >= 0; i--) {
        auto* p = static_cast<Splitter*>(m_arrSplitters[i]);
        if (p->m_rect.PtInRect(point))
            return p;
    }
    return nullptr;
}

BOOL TWKDockBar::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    // The cursor follows the splitters on mouse moves.
    if (pWnd == this && nHitTest == HTCLIENT)
        return TRUE;
    return CDockBar::OnSetCursor(pWnd, nHitTest, message);
}

void TWKDockBar::OnMouseMove(UINT, CPoint point)
{
    Splitter* p = SplitterFromPoint(point);
    ::SetCursor(p ? (p->m_nOrientation == 1 ? twkAuxData.hcurHSplit : twkAuxData.hcurVSplit) : twkAuxData.hcurArrow);
}

void TWKDockBar::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (Splitter* p = SplitterFromPoint(point)) {
        TrackSplitter(p, point.x, point.y);
        return;
    }
    CDockBar::OnLButtonDown(nFlags, point);
}

void TWKDockBar::CalcSplitterLimits(Splitter* pSplitter)
{
    const CRect& r = pSplitter->m_rect;
    CRect rectClient;
    GetClientRect(&rectClient);
    BOOL bHorz = (m_dwStyle & CBRS_ORIENT_HORZ) != 0;
    if (pSplitter->m_nKind == 1) {
        // Every bar keeps its minimum length and a splitter.
        int nBefore = 0, nAfter = 0;
        for (int i = RowStart(pSplitter->m_nIndex); i < m_arrBars.GetSize() && m_arrBars[i] != nullptr; i++) {
            CControlBar* pBar = GetDockedControlBar(i);
            if (pBar && pBar->IsVisible())
                (i <= pSplitter->m_nIndex ? nBefore : nAfter)++;
        }
        pSplitter->m_nMin = (bHorz ? rectClient.left : rectClient.top) + kMinShare * nBefore;
        pSplitter->m_nMax = (bHorz ? rectClient.right : rectClient.bottom) - kMinShare * nAfter;
        return;
    }
    // The row keeps a minimum thickness, the frame's client area a minimum size.
    int T = GetRowThickness(pSplitter->m_nIndex);
    CRect R(0, 0, 0, 0);
    if (CFrameWnd* pFrame = GetDockingFrame()) {
        // The query returns the frame's client area left over once every bar is placed. It is
        // mapped into dock bar coordinates so that it can be compared with the splitter.
        pFrame->RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, CFrameWnd::reposQuery, &R, nullptr, TRUE);
        ::MapWindowPoints(pFrame->m_hWnd, m_hWnd, reinterpret_cast<LPPOINT>(&R), 2);
    }
    if (m_dwStyle & CBRS_ALIGN_TOP) {
        // For a top dock, the splitter sits below the row. Moving up can shrink the row to
        // kMinRow: with T = 80 and the splitter at 82, the minimum is 82 - 80 + 19 = 21. Moving
        // down may leave the client only kMinRow, but the maximum never falls short of where the
        // splitter already is.
        pSplitter->m_nMin = r.top - T + kMinRow;
        pSplitter->m_nMax = std::max(R.bottom - kMinRow, r.bottom);
    } else if (m_dwStyle & CBRS_ALIGN_BOTTOM) {
        pSplitter->m_nMin = std::min(R.top + kMinRow, r.top);
        pSplitter->m_nMax = r.top + T - kMinRow;
    } else if (m_dwStyle & CBRS_ALIGN_LEFT) {
        pSplitter->m_nMin = r.left - T + kMinRow;
        pSplitter->m_nMax = std::max(R.right - kMinRow, r.right);
    } else {
        pSplitter->m_nMin = std::min(R.left + kMinRow, r.left);
        pSplitter->m_nMax = r.left + T - kMinRow;
    }
}

void TWKDockBar::DrawTracker(Splitter* pSplitter, CDC* pDC, CPoint ptOrigin, BOOL bErase)
{
    // Erasing with nothing drawn would XOR a stray rectangle, so it is skipped.
    if (bErase && pSplitter->m_rectLast.IsRectEmpty())
        return;
    BOOL bVert = pSplitter->m_nOrientation == 1;
    CRect rect = pSplitter->m_rect;
    if (bVert)
        rect.DeflateRect(1, 0);
    else
        rect.DeflateRect(0, 1);
    rect.OffsetRect(ptOrigin);
    // Edges wider than the strip: the halftone fills all of it.
    CSize size = bErase ? CSize(0, 0) : (bVert ? CSize(5, 0) : CSize(0, 5));
    CBrush* pBrush = AfxGetHalftoneBrush();
    pSplitter->m_bErasing = bErase;
    const CRect* pLast = pSplitter->m_rectLast.IsRectEmpty() ? nullptr : &pSplitter->m_rectLast;
    // The halftone is XORed, so passing the last rectangle and its edge makes DrawDragRect remove
    // the old tracker while drawing the new one. The recorded last rectangle is what the next call
    // or erase takes away.
    pDC->DrawDragRect(bErase ? &pSplitter->m_rectLast : &rect, size, pLast, pSplitter->m_sizeLast, pBrush, pBrush);
    if (bErase) {
        pSplitter->m_rectLast.SetRectEmpty();
        pSplitter->m_sizeLast = CSize(0, 0);
    } else {
        pSplitter->m_rectLast = rect;
        pSplitter->m_sizeLast = size;
    }
}

void TWKDockBar::TrackSplitter(Splitter* pSplitter, int x, int y)
{
    // A drag never starts while any window holds the capture.
    if (!pSplitter || ::GetCapture())
        return;
    CalcSplitterLimits(pSplitter);
    SetCapture();
    CFrameWnd* pFrame = GetDockingFrame();
    // Pending paints are flushed before drawing so that they cannot later paint over the XORed
    // tracker and leave part of it behind.
    UpdateWindow();
    if (pFrame)
        pFrame->UpdateWindow();
    // Drawn on the frame (over its children) when there is one.
    HWND hWndDraw = pFrame ? pFrame->m_hWnd : m_hWnd;
    HDC hDC = ::GetDCEx(hWndDraw, nullptr, DCX_CACHE);
    CDC* pDC = CDC::FromHandle(hDC);
    CPoint ptOrigin(0, 0);
    ::MapWindowPoints(m_hWnd, hWndDraw, &ptOrigin, 1);

    const BOOL bVert = pSplitter->m_nOrientation == 1;
    auto lead = [bVert](const CRect& r) { return bVert ? (int)r.left : (int)r.top; };
    const CRect rectSave = pSplitter->m_rect;
    // nOffset keeps the pointer at the same place inside the strip as where it was grabbed.
    const int nOffset = (bVert ? x : y) - lead(rectSave);
    pSplitter->m_rectLast.SetRectEmpty();
    pSplitter->m_sizeLast = CSize(0, 0);
    pSplitter->m_bFinal = FALSE;
    DrawTracker(pSplitter, pDC, ptOrigin, FALSE);

    BOOL bMoved = FALSE, bCancel = FALSE, bQuit = FALSE;
    int nQuitCode = 0;
    for (BOOL bDone = FALSE; !bDone && ::GetCapture() == m_hWnd;) {
        MSG msg;
        BOOL r = ::GetMessageA(&msg, nullptr, 0, 0);
        // GetMessage returns -1 on error and 0 on WM_QUIT; either one cancels the drag. A quit is
        // posted again after cleanup so that the outer message loop still sees it.
        if (r <= 0) {
            // WM_QUIT ends the drag as a cancel; the loop above gets it back.
            bQuit = r == 0;
            nQuitCode = (int)msg.wParam;
            bCancel = TRUE;
            break;
        }
        switch (msg.message) {
        case WM_KEYDOWN:
            if (msg.wParam == VK_ESCAPE)
                bCancel = bDone = TRUE;
            break;
        case WM_RBUTTONDOWN:
            bCancel = bDone = TRUE;
            break;
        case WM_MOUSEMOVE:
        case WM_LBUTTONUP: {
            // Coordinates are read as signed, so positions left of or above the window stay
            // negative. A message for another window is mapped into dock bar coordinates.
            CPoint pt((short)LOWORD(msg.lParam), (short)HIWORD(msg.lParam));
            if (msg.hwnd && msg.hwnd != m_hWnd)
                ::MapWindowPoints(msg.hwnd, m_hWnd, &pt, 1);
            // The lead is clamped to m_nMin, then pulled back so that the trailing edge stays
            // within m_nMax.
            int nLead = std::max((bVert ? (int)pt.x : (int)pt.y) - nOffset, pSplitter->m_nMin);
            if (nLead + kSplitter > pSplitter->m_nMax)
                nLead = pSplitter->m_nMax - kSplitter;
            CRect rect = pSplitter->m_rect;
            if (bVert)
                rect.OffsetRect(nLead - rect.left, 0);
            else
                rect.OffsetRect(0, nLead - rect.top);
            if (msg.message == WM_LBUTTONUP) {
                // A release counts only if the pointer moved the splitter before it; a click
                // without a move leaves it where it was.
                if (bMoved)
                    pSplitter->m_rect = rect;
                pSplitter->m_bFinal = TRUE;
                bDone = TRUE;
            } else if (rect != pSplitter->m_rect) {
                pSplitter->m_rect = rect;
                DrawTracker(pSplitter, pDC, ptOrigin, FALSE);
                bMoved = TRUE;
            }
            break;
        }
        default:
            ::DispatchMessageA(&msg);
            break;
        }
    }
    // Whatever ended the drag (a release, a cancel, a capture taken away), the tracker goes.
    DrawTracker(pSplitter, pDC, ptOrigin, TRUE);
    ::ReleaseDC(hWndDraw, hDC);
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    if (bCancel || !bMoved)
        pSplitter->m_rect = rectSave;
    // nDistance is measured after the rectangle is restored on cancel or no move, so in those
    // cases it is 0 and nothing is applied.
    int nDistance = lead(pSplitter->m_rect) - lead(rectSave);
    if (bQuit)
        ::PostQuitMessage(nQuitCode);
    if (nDistance != 0) {
        ApplySplitterDrag(pSplitter, nDistance);
        DelayRecalcFrame();
    }
}

void TWKDockBar::ApplySplitterDrag(Splitter* pSplitter, int nDistance)
{
    if (!pSplitter || nDistance == 0)
        return;
    // Flags a change that DoPaint clears when it flushes the redraw queue.
    m_bLayoutChanged = TRUE;
    int nFirst = RowStart(pSplitter->m_nIndex);
    std::vector<CControlBar*> bars;
    int nBefore = -1;   // the bar before a bar splitter, in the row's visible bars
    for (int i = nFirst; i < m_arrBars.GetSize() && m_arrBars[i] != nullptr; i++) {
        CControlBar* pBar = GetDockedControlBar(i);
        if (pBar && pBar->IsVisible()) {
            if (i == pSplitter->m_nIndex)
                nBefore = (int)bars.size();
            bars.push_back(pBar);
        }
    }
    if (bars.empty())
        return;
    InvalidateToolBarsInRow(bars.front());
    BOOL bHorz = (m_dwStyle & CBRS_ORIENT_HORZ) != 0;
    if (pSplitter->m_nKind == 1) {
        // A bar splitter needs a visible bar on each side; if its index is hidden or last in the
        // row, the drag does nothing.
        if (nBefore < 0 || nBefore + 1 >= (int)bars.size())
            return;
        CRect rectWindow;
        GetWindowRect(&rectWindow);
        // The row length, the dock bar's window length less the splitters, is the base of each
        // resized bar's new fraction.
        int nRowLength = (bHorz ? rectWindow.Width() : rectWindow.Height()) - kSplitter * ((int)bars.size() - 1);
        // One bar grows by the distance; the bars on the other side give it up in turn.
        int nGrow = nDistance > 0 ? nBefore : nBefore + 1;
        int nStep = nDistance > 0 ? 1 : -1;
        int nRest = std::abs(nDistance);
        ResizeBarInRow(bars[nGrow], nRest, nRowLength);
        int j = nDistance > 0 ? nBefore + 1 : nBefore;
        for (; nRest > 0 && j >= 0 && j < (int)bars.size(); j += nStep) {
            AddBarToRedraw(bars[j]);
            // ResizeBarInRow returns a negative remainder for a shrink it could not fully take, so
            // the negation passes the rest to the next bar. The loop stops once nothing is left or
            // the row runs out.
            nRest = -ResizeBarInRow(bars[j], -nRest, nRowLength);
        }
        return;
    }
    // Dragging outwards thickens the row.
    int nChange = (m_dwStyle & (CBRS_ALIGN_TOP | CBRS_ALIGN_LEFT)) ? -nDistance : nDistance;
    for (CControlBar* pBar : bars) {
        DWORD dwMode = RowLayoutMode(pBar);
        if (dwMode & LM_HORZ)
            dwMode |= LM_LENGTHY;
        CSize size = pBar->CalcDynamicLayout(-1, dwMode);
        int nThickness = (dwMode & LM_VERTDOCK) ? size.cx : size.cy;
        pBar->CalcDynamicLayout(nThickness - nChange, dwMode | LM_COMMIT);
    }
}

// ---- docking feedback

CRect TWKDockBar::CalcDockingRect(CControlBar* pBar, const CRect& rectDrag, CPoint pt, int* pnLastRow,
                                  CRect* pRectLast, CPoint* pPtLast)
{
    BOOL bHorz = (m_dwStyle & CBRS_ORIENT_HORZ) != 0;
    CRect rectClient = rectDrag;
    ScreenToClient(&rectClient);
    // FindInsertPos receives the dragged rectangle in client coordinates, and the walk back to the
    // entry after a null finds the row's first entry.
    int nRowStart = FindInsertPos(rectClient, rectClient.CenterPoint());
    int n = (int)m_arrBars.GetSize();
    while (nRowStart > 0 && nRowStart - 1 < n && m_arrBars[nRowStart - 1] != nullptr)
        nRowStart--;

    // The row's other visible bars: their fractions and thickness.
    BOOL bHasOther = FALSE, bInRow = FALSE;
    float fSum = 0.0f;
    int nThickness = 0;
    // Only the other visible bars give fractions and thickness; whether the dragged bar is already
    // in the row is noted separately.
    for (int i = nRowStart; i < n && m_arrBars[i] != nullptr; i++) {
        CControlBar* p = GetDockedControlBar(i);
        if (p == pBar)
            bInRow = TRUE;
        if (!p || p == pBar || !p->IsVisible())
            continue;
        bHasOther = TRUE;
        if (TWKControlBar* pTWK = TWKAsControlBar(p))
            fSum += pTWK->m_fPctWidth;
        DWORD dwMode = RowLayoutMode(p);
        if (dwMode & LM_HORZ)
            dwMode |= LM_LENGTHY;
        nThickness = std::max(nThickness, Across(p->CalcDynamicLayout(-1, dwMode), bHorz));
    }

    CRect rect;
    // Within the same row as the previous call, the rectangle is only moved with the pointer and
    // is not measured again. That needs every out-parameter and at least one other bar in the row.
    if (bHasOther && pnLastRow && pRectLast && pPtLast && nRowStart == *pnLastRow) {
        // The same row as before: the rectangle follows the pointer.
        rect = *pRectLast;
        rect.OffsetRect(pt - *pPtLast);
    } else {
        rect = rectDrag;
        CRect rectWindow;
        GetWindowRect(&rectWindow);
        TWKControlBar* pTWK = TWKAsControlBar(pBar);
        // A fixed-size bar is shown as it is dragged.
        BOOL bFixed = pTWK && (pTWK->GetExBarStyle() & CBX_FIXEDSIZE);
        // Into an empty row, a sizable bar is shown across the whole length of the dock bar. A bar
        // already in the row, or a fixed-size bar, keeps the dragged rectangle.
        if (!bFixed && !bHasOther && !bInRow) {
            if (bHorz) {
                rect.left = rectWindow.left;
                rect.right = rectWindow.right;
            } else {
                rect.top = rectWindow.top;
                rect.bottom = rectWindow.bottom;
            }
        } else if (!bFixed && bHasOther && !bInRow) {
            // The share the bar would get in the row, around the pointer.
            float fPct = pTWK ? pTWK->m_fPctWidth : 1.0f;
            fSum += fPct;
            CSize sizeDocked = pBar->CalcDynamicLayout(-1, bHorz ? (LM_HORZ | LM_HORZDOCK) : LM_VERTDOCK);
            nThickness = std::max(nThickness, Across(sizeDocked, bHorz));
            // The bar's length is its fraction of the row's total once it is added. With a
            // 900-pixel dock bar, others totalling 0.5 and a bar at 0.5, it gets 450. A non-TWK
            // bar counts with a fraction of 1.
            int nLength = fSum > 0.0f ? (int)((bHorz ? rectWindow.Width() : rectWindow.Height()) * fPct / fSum) : 0;
            CSize size = bHorz ? CSize(nLength, nThickness) : CSize(nThickness, nLength);
            int cx = std::max(1, (int)rectDrag.Width()), cy = std::max(1, (int)rectDrag.Height());
            // Scaled around the pointer, which keeps its relative position. In a 200-wide drag
            // rectangle with the pointer 50 in, a 100-wide result starts 25 left of the pointer.
            // Sizes of zero are taken as 1 to avoid a division by zero.
            rect.left = pt.x - ::MulDiv(pt.x - rectDrag.left, size.cx, cx);
            rect.top = pt.y - ::MulDiv(pt.y - rectDrag.top, size.cy, cy);
            rect.right = rect.left + size.cx;
            rect.bottom = rect.top + size.cy;
        }
    }
    // The row, rectangle and point are stored on every call so that the next call can tell whether
    // the drag stayed in the same row.
    if (pnLastRow)
        *pnLastRow = nRowStart;
    if (pRectLast)
        *pRectLast = rect;
    if (pPtLast)
        *pPtLast = pt;
    return rect;
}
