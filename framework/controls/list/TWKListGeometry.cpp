// Where things are in the list: the list area, stacked rows, cells, hit
// testing; scrolling by rows and pixels with the list's own scroll bars; the
// label column's width and the divider drag.
#include "framework/controls/list/TWKListCtrl.h"
#include "framework/controls/list/TWKListEdit.h"
#include "framework/controls/list/TWKListPrivate.h"

// With no window yet the rectangle is empty rather than left as it was, so sizes worked out before
// creation come out as zero.
void TWKListBaseC::GetClientRect(LPRECT lpRect)
{
    if (m_hWnd)
        ::GetClientRect(m_hWnd, lpRect);
    else
        ::SetRectEmpty(lpRect);
}

// The list area is the client rectangle less the header (report view with a visible header) and
// less each scroll bar shown. lpRect is left untouched when there is no window. Each bar takes its
// width minus one: with a client 200 wide and bars 17 wide, the area ends at 184, and
// PositionScrollBars puts the vertical bar from 184 to 201.
void TWKListBaseC::GetInsideRect(LPRECT lpRect)
{
    if (m_hWnd == NULL)
        return;
    GetClientRect(lpRect);
    if ((m_dwListStyle & LVS_TYPEMASK) == LVS_REPORT && IsHeaderVisible())
        lpRect->top += m_nHeaderHeight;
    if (m_dwScrollBars & WS_VSCROLL)
        lpRect->right -= ::GetSystemMetrics(SM_CXVSCROLL) - 1;
    if (m_dwScrollBars & WS_HSCROLL)
        lpRect->bottom -= ::GetSystemMetrics(SM_CYHSCROLL) - 1;
}

// x is the pixel offset of horizontal scrolling; both values are the stored offsets, and the
// result is always TRUE.
BOOL TWKListBaseC::GetScrollOrigin(LPPOINT lpPoint)
{
    lpPoint->x = m_nHorzOffset;
    lpPoint->y = m_nVertOffset;
    return TRUE;
}

HWND TWKListBaseC::GetListWindow() { return m_hWnd; }

void TWKListBaseC::ClientToScreen(LPRECT lpRect)
{
    if (m_hWnd)
        CWnd::ClientToScreen(lpRect);
}

// ---- Rows

int TWKListBaseC::RowHeight(int nRow)
{
    // A row flagged for measuring is measured here, but only once there is a window. A height of
    // -1 (the mark RecalcLayout leaves) counts as 0, so an unmeasured row without a window adds
    // only the spacing.
    TWKListItem* pItem = GetItemPtr(nRow);
    if (pItem == NULL)
        return 0;
    if (pItem->m_bNeedsMeasure && m_hWnd)
        UpdateItemMetrics(nRow);
    return std::max(pItem->m_nHeight, 0) + GetRowSpacing();
}

// Sums row heights from the top row down to nRow, so any row at or above the top row gets the list
// area's top. The walk stops once y passes nLimit, which returns a y past the limit; callers that
// want the exact top pass INT_MAX.
int TWKListBaseC::GetRowTop(int nRow, int nLimit)
{
    CRect rcList;
    GetInsideRect(&rcList);
    int y = rcList.top;
    // Rows not measured yet (a jump to the end) are measured with one DC for the
    // whole walk: a DC of its own for each row costs more than the measuring.
    CDC* pDC = NULL;
    BOOL bDelete = FALSE;
    TWKListPaintContext* pCtx = NULL;
    for (int r = m_nTopIndex; r < nRow; ++r)
    {
        TWKListItem* pItem = GetItemPtr(r);
        if (pItem && pItem->m_bNeedsMeasure && m_hWnd)
        {
            if (pCtx == NULL)
            {
                // The DC and context are made only at the first unmeasured row. bDelete says
                // whether the DC belongs to this walk and must be freed after it.
                pDC = GetDrawDC(&bDelete);
                pCtx = CreatePaintContext(pDC);
            }
            UpdateItemMetrics(r, pCtx);
        }
        // The row was measured just above, so RowHeight does not measure it again.
        y += RowHeight(r);
        if (y > nLimit)
            break;
    }
    delete pCtx;
    if (bDelete)
        delete pDC;
    return y;
}

// No gap between rows here. RowHeight adds this value to every row, so every row walk in this file
// includes it.
int TWKListBaseC::GetRowSpacing() { return 0; }
int TWKListBaseC::GetTopIndex() { return m_nTopIndex; }
// A count of rows, not pixels: the vertical bar's range and position are row indexes.
int TWKListBaseC::GetContentRows() { return GetItemCount(); }

// The list area's height in pixels, which every row-counting walk below fills.
static int ListHeight(TWKListBaseC* pList)
{
    CRect rc;
    pList->GetInsideRect(&rc);
    return rc.Height();
}

// Counts whole rows that fit from the top row down. If the rows run out first, it goes on upward
// from the row above the top, as if the list were scrolled back. Example: height 100, rows of 30,
// ten rows, top row 8: rows 8 and 9 take 60, row 7 makes 90, row 6 would make 120, so the count is
// 3.
int TWKListBaseC::GetCountPerPage()
{
    int nHeight = ListHeight(this), nTotal = 0, nCount = 0;
    int nRows = GetItemCount();
    for (int r = m_nTopIndex; r < nRows; ++r)
    {
        int h = RowHeight(r);
        // A row that only partly fits is not counted.
        if (nTotal + h > nHeight)
            return nCount;
        nTotal += h;
        nCount++;
    }
    for (int r = m_nTopIndex - 1; r >= 0; --r)
    {
        int h = RowHeight(r);
        if (nTotal + h > nHeight)
            break;
        nTotal += h;
        nCount++;
    }
    return nCount;
}

// The whole rows above the top row that fit in one list height; SB_PAGEUP scrolls back by this
// many.
int TWKListBaseC::GetCountAbove()
{
    int nHeight = ListHeight(this), nTotal = 0, nCount = 0;
    for (int r = m_nTopIndex - 1; r >= 0; --r)
    {
        int h = RowHeight(r);
        if (nTotal + h > nHeight)
            break;
        nTotal += h;
        nCount++;
    }
    return nCount;
}

// The smallest top row with which the last row still shows whole. Example: height 100, five rows
// of 40: row 4 gives 40, row 3 gives 80, row 2 gives 120 and stops, so the result is 3. It is the
// row count when the list is empty or the last row alone is taller than the area.
int TWKListBaseC::GetMaxTopIndex()
{
    int nHeight = ListHeight(this), nTotal = 0;
    int nRows = GetItemCount();
    int nTop = nRows;
    for (int r = nRows - 1; r >= 0; --r)
    {
        nTotal += RowHeight(r);
        if (nTotal > nHeight)
            break;
        nTop = r;
    }
    return nTop;
}

// The last row that fits whole from the top row down, measuring unmeasured rows with pCtx on the
// way. It is the top row itself when that row alone overflows, the last row when everything to the
// end fits, and -1 for an empty list.
int TWKListBaseC::GetLastVisibleIndex(TWKListPaintContext* pCtx)
{
    int nHeight = ListHeight(this), nTotal = 0;
    int nRows = GetItemCount();
    int nLast = m_nTopIndex;
    for (int r = m_nTopIndex; r < nRows; ++r)
    {
        TWKListItem* pItem = GetItemPtr(r);
        if (pItem->m_bNeedsMeasure)
            UpdateItemMetrics(r, pCtx);
        nTotal += RowHeight(r);
        if (nTotal > nHeight)
            return nLast;
        nLast = r;
    }
    return nRows > 0 ? nRows - 1 : -1;
}

// The first row whose top is at or below the area's height, counting from 0. The rows before it at
// least partly show. Returns the row count when the rows end first.
int TWKListBaseC::GetBottomIndex()
{
    int nHeight = ListHeight(this), y = 0;
    int nRows = GetItemCount();
    for (int r = m_nTopIndex; r < nRows; ++r)
    {
        if (y >= nHeight)
            return r;
        y += RowHeight(r);
    }
    return nRows;
}

// Walks up from the top row and steps up while the running height stays under the list height.
// Example: height 100, rows of 30, top row 5: totals 30, 60 and 90 step up to row 2; row 2 brings
// 120, so the result is 2. It reaches -1 when row 0 still leaves room.
int TWKListBaseC::GetPageUpIndex()
{
    int nHeight = ListHeight(this), nTotal = 0;
    int r = m_nTopIndex;
    while (r >= 0 && nTotal < nHeight)
    {
        nTotal += RowHeight(r);
        if (nTotal < nHeight)
            --r;
    }
    return r;
}

// Rows are counted from the top row (rows above it take no space).
int TWKListBaseC::GetRowAtY(CPoint point)
{
    CRect rcList;
    GetInsideRect(&rcList);
    int y = rcList.top;
    int nRows = GetItemCount();
    int r = m_nTopIndex;
    for (; r < nRows; ++r)
    {
        y += RowHeight(r);
        if (y > point.y)
            break;
    }
    return r;
}
// Both answer from the same vertical walk; x plays no part.
int TWKListBaseC::GetRowAtYEx(CPoint point) { return GetRowAtY(point); }
int TWKListBaseC::GetRowAtPoint(CPoint point) { return GetRowAtY(point); }

// A signed height in pixels between two rows; rows past the end add nothing. Example: nFrom 5, nTo
// 2, not inclusive: rows 2 to 4 are summed and the sum is negated.
int TWKListBaseC::GetRowsHeight(int nFrom, int nTo, BOOL bInclusive)
{
    int nLo = std::min(nFrom, nTo), nHi = std::max(nFrom, nTo);
    int nEnd = bInclusive ? nHi : nHi - 1;
    int h = 0;
    for (int r = nLo; r <= nEnd && r < GetItemCount(); ++r)
        h += RowHeight(r);
    return nFrom > nTo ? -h : h;
}

// Counts rows from nStart, up or down, until their heights reach nHeight, and the row that crosses
// it is counted too. Example: rows of 30 and a height of 100 gives 30, 60, 90, then 120, so the
// count is 4. A height of 0 counts none.
int TWKListBaseC::CountRowsInHeight(int nHeight, int nStart, BOOL bForward)
{
    int nCount = 0, nTotal = 0;
    int nRows = GetItemCount();
    for (int r = nStart; r >= 0 && r < nRows && nTotal < nHeight; r += bForward ? 1 : -1)
    {
        nTotal += RowHeight(r);
        nCount++;
    }
    return nCount;
}

// With two or more columns the width is the sum of the column widths. Otherwise it is the widest
// label right edge plus 5 over the rows from the top row. Report view never reports less than the
// list area's width. Without a window and with fewer than two columns the width is 0.
int TWKListBaseC::GetContentWidth(TWKListPaintContext* pCtx)
{
    int nCount = GetColumnCount();
    if (nCount >= 2)
    {
        int w = 0;
        for (int c = 0; c < nCount; ++c)
            w += GetColumnPtr(c)->cx;
        return w;
    }
    int nWidth = 0;
    if (m_hWnd)
    {
        int nRows = GetItemCount();
        int nHeight = ListHeight(this), nTotal = 0;
        BOOL bWrap = !(m_dwListStyle & LVS_NOLABELWRAP);
        for (int r = m_nTopIndex; r < nRows; ++r)
        {
            TWKListItem* pItem = GetItemPtr(r);
            if (pItem->m_bNeedsMeasure)
                UpdateItemMetrics(r, pCtx);
            nWidth = std::max(nWidth, (int)pItem->m_rcLabel.right + 5);
            nTotal += std::max(pItem->m_nHeight, 0);
            // With wrapping labels the walk stops after one area's worth of rows, so only rows
            // that can show decide the width. With LVS_NOLABELWRAP it runs to the last row. The
            // sum here leaves out the row spacing.
            if (bWrap && nTotal > nHeight)
                break;
        }
        if ((m_dwListStyle & LVS_TYPEMASK) == LVS_REPORT)
        {
            CRect rcList;
            GetInsideRect(&rcList);
            nWidth = std::max(nWidth, (int)rcList.Width());
        }
    }
    return nWidth;
}

// Mixed units: cx is pixels for the horizontal bar, cy is rows for the vertical one.
void TWKListBaseC::GetScrollExtent(CSize* pSize, TWKListPaintContext* pCtx)
{
    pSize->cx = GetContentWidth(pCtx);
    pSize->cy = GetContentRows();
}

// ---- Rectangles and hit testing

BOOL TWKListBaseC::GetSubItemRect(int nRow, int nColumn, LPRECT lpRect, int nCode)
{
    TWKListItem* pItem = GetItemPtr(nRow);
    TWKListColumn* pColumn = GetColumnPtr(nColumn);
    // Rows above the top row have no rectangle, since the walks give them no place.
    if (pItem == NULL || pColumn == NULL || nRow < m_nTopIndex)
        return FALSE;
    CRect rcList;
    GetInsideRect(&rcList);
    int nTop = GetRowTop(nRow, INT_MAX);
    int nHeight = RowHeight(nRow);
    int left = GetColumnLeft(nColumn);
    CRect rc(left, nTop, left + pColumn->cx, nTop + nHeight);
    // With fewer than two columns the bounds stretch to the list area's right edge, past the
    // column's own width.
    if (nCode == LVIR_BOUNDS)
    {
        if (GetColumnCount() < 2)
            rc.right = rcList.right;
        *lpRect = rc;
        return TRUE;
    }
    // In the column showing sub-item 0, the label and icon rectangles are stored relative to the
    // cell and are moved into it here. Any other code is refused.
    if (pColumn->iSubItem == 0)
    {
        if (nCode == LVIR_LABEL)
        {
            rc.left += pItem->m_rcLabel.left;
            rc.right = rc.left + pItem->m_rcLabel.Width();
        }
        else if (nCode == LVIR_ICON)
        {
            rc.left += pItem->m_rcIcon.left;
            rc.top += pItem->m_rcIcon.top;
            rc.right = rc.left + pItem->m_rcIcon.Width();
            rc.bottom = rc.top + pItem->m_rcIcon.Height();
        }
        else
            return FALSE;
        *lpRect = rc;
        return TRUE;
    }
    // Other columns have only a text rectangle; a missing sub-item gives an empty one at the
    // column's left or centre.
    if (nCode != LVIR_LABEL)
        return FALSE;
    TWKListSubItem* pSub = pItem->GetSubItem(pColumn->iSubItem);
    CRect rcText = pSub ? pSub->m_rcText : CRect(0, 0, 0, 0);
    // A format value of 3, with the bitmap-on-right flag masked off, centres the text. Example:
    // column left 100, width 80, text 30 wide gives 100 + 40 - 15 = 125, and the right edge is
    // 155.
    if ((pColumn->fmt & ~LVCFMT_BITMAP_ON_RIGHT) == 3)
        rc.left = left + pColumn->cx / 2 - rcText.Width() / 2;
    else
        rc.left = left + rcText.left;
    rc.right = rc.left + rcText.Width();
    *lpRect = rc;
    return TRUE;
}

// Looks for the column whose iSubItem is 0, which need not be column 0. FALSE when no column shows
// it.
BOOL TWKListBaseC::GetItemRect(int nRow, LPRECT lpRect, int nCode)
{
    for (int c = 0; c < GetColumnCount(); ++c)
        if (GetColumnPtr(c)->iSubItem == 0)
            return GetSubItemRect(nRow, c, lpRect, nCode);
    return FALSE;
}

// Outside the client rectangle only the LVHT_ABOVE, BELOW, TOLEFT and TORIGHT bits are set, and
// the result is -1. Inside, the column comes from walking right edges from the scrolled origin.
// The row comes from a row walk below the header, and dividers and headings from a header walk.
// Flags left at zero become LVHT_NOWHERE.
int TWKListBaseC::HitTest(int x, int y, UINT* pFlags, int* pnColumn)
{
    UINT nFlags = 0;
    int nColumn = -1;
    CRect rcClient, rcList;
    GetClientRect(&rcClient);
    GetInsideRect(&rcList);
    int nAnswer = -1;
    if (!rcClient.PtInRect(CPoint(x, y)))
    {
        if (y < rcClient.top)
            nFlags |= LVHT_ABOVE;
        if (y >= rcClient.bottom)
            nFlags |= LVHT_BELOW;
        if (x < rcClient.left)
            nFlags |= LVHT_TOLEFT;
        if (x >= rcClient.right)
            nFlags |= LVHT_TORIGHT;
    }
    else
    {
        int nCount = GetColumnCount();
        // A single column is always column 0, even left of the scrolled origin.
        if (nCount == 1)
            nColumn = 0;
        else if (x >= -m_nHorzOffset)
        {
            int e = -m_nHorzOffset;
            for (int c = 0; c < nCount; ++c)
            {
                e += GetColumnPtr(c)->cx;
                if (e > x)
                {
                    nColumn = c;
                    break;
                }
            }
        }
        if (y >= rcList.top)
        {
            int nTop = rcList.top;
            for (int r = m_nTopIndex; r < GetItemCount(); ++r)
            {
                int nBottom = nTop + RowHeight(r);
                // x must also lie left of the list area's right edge, so a point over the vertical
                // bar hits no row.
                if (y >= nTop && y < nBottom && x >= -m_nHorzOffset && x < rcList.right)
                {
                    nAnswer = r;
                    // Set for any row hit, alongside the part bits set below for the label column.
                    nFlags |= 0x2000;
                    TWKListColumn* pColumn = GetColumnPtr(nColumn);
                    // Parts are tested only in the column showing sub-item 0. pt is relative to
                    // the cell's top left, and the label, icon and state icon are tested in that
                    // order, so overlaps go to the first.
                    if (pColumn && pColumn->iSubItem == 0)
                    {
                        TWKListItem* pItem = GetItemPtr(r);
                        CPoint pt(x - GetColumnLeft(nColumn), y - nTop);
                        if (pItem->m_rcLabel.PtInRect(pt))
                            nFlags |= LVHT_ONITEMLABEL;
                        else if (pItem->m_rcIcon.PtInRect(pt))
                            nFlags |= LVHT_ONITEMICON;
                        else if (pItem->m_rcStateIcon.PtInRect(pt))
                            nFlags |= LVHT_ONITEMSTATEICON;
                        else if (pt.x < pItem->m_rcLabel.left)
                            nFlags |= 0x4000;
                        else
                            nFlags |= 0x8000;
                    }
                    break;
                }
                // Rows at or past the area's bottom end the walk: nothing below the list area is
                // hit.
                if (nBottom >= rcList.bottom)
                    break;
                nTop = nBottom;
            }
        }
        else
        {
            // The header: dividers within 4 pixels of a column's right edge.
            int nPositions = nCount + ((m_dwListStyleEx & TWKLVS_EX_FITLABELCOLUMN) ? 0 : 1);
            int prev = -m_nHorzOffset, e = -m_nHorzOffset;
            for (int c = 0; c < nPositions; ++c)
            {
                e += c < nCount ? GetColumnPtr(c)->cx : 0;
                if (c == nCount)
                    e = std::max(e, (int)rcClient.right + 2);
                // The divider test comes before the heading test, so within 4 pixels either side
                // of a right edge (9 pixels in all) the divider wins. Its flags replace any set
                // before.
                if (nCount > 0 && c < nCount && x >= e - 4 && x <= e + 4)
                {
                    nFlags = 0x800;
                    nAnswer = nColumn = c;
                    break;
                }
                // A heading is hit only in the band between the client's top and the list area's
                // top.
                if (x >= prev && x < e && y >= rcClient.top && y < rcList.top)
                {
                    nFlags = 0x1000;
                    nAnswer = nColumn = c;
                    break;
                }
                prev = e;
            }
        }
        if (nFlags == 0)
            nFlags = LVHT_NOWHERE;
    }
    if (pFlags)
        *pFlags = nFlags;
    if (pnColumn)
        *pnColumn = nColumn;
    return nAnswer;
}

// ---- Scroll bars and layout

CScrollBar* TWKListBaseC::CreateScrollBarCtrl(DWORD dwStyle, UINT nID)
{
    // Made with a 1 by 1 rectangle; PositionScrollBars gives it its real place. On failure the
    // object is freed before the exception is thrown.
    CScrollBar* pBar = new CScrollBar;
    if (!pBar->Create(dwStyle, CRect(0, 0, 1, 1), this, nID))
    {
        delete pBar;
        AfxThrowResourceException();
    }
    // The bar is a child window: the framework's handle map frees it with the window.
    return pBar;
}

// A hidden bar is set silently. A visible bar whose range, page and position (each as far as the
// mask names it) already match is left alone, so it does not flicker. If the change is deferred or
// the bar already waits to paint, it is set without a redraw and invalidated so it paints with the
// next paint; otherwise the bar redraws at once. Nothing happens without a bar window.
void TWKListSetBarInfo(CScrollBar* pBar, const SCROLLINFO& info, BOOL bDefer)
{
    HWND hBar = pBar ? pBar->GetSafeHwnd() : NULL;
    if (hBar == NULL)
        return;
    SCROLLINFO set = info;
    set.cbSize = sizeof(set);
    if (!::IsWindowVisible(hBar))
    {
        ::SetScrollInfo(hBar, SB_CTL, &set, FALSE);
        return;
    }
    // The read asks for everything, but only range, page and position are compared.
    SCROLLINFO held = { sizeof(held), SIF_ALL };
    if (::GetScrollInfo(hBar, SB_CTL, &held)
        && (!(set.fMask & SIF_RANGE) || (held.nMin == set.nMin && held.nMax == set.nMax))
        && (!(set.fMask & SIF_PAGE) || held.nPage == set.nPage) && (!(set.fMask & SIF_POS) || held.nPos == set.nPos))
        return;
    RECT rcUpdate;
    if (bDefer || ::GetUpdateRect(hBar, &rcUpdate, FALSE))
    {
        ::SetScrollInfo(hBar, SB_CTL, &set, FALSE);
        ::InvalidateRect(hBar, NULL, FALSE);
    }
    else
        ::SetScrollInfo(hBar, SB_CTL, &set, TRUE);
}

// LVS_NOSCROLL forces every bar hidden. m_dwScrollBars, not the window style, records which bars
// are shown. A bar is created only when it is first to be shown. SB_BOTH hands the same info to
// both bars.
void TWKListBaseC::ShowScrollBarCtrl(int nBar, BOOL bShow, SCROLLINFO* pInfo)
{
    if (m_dwListStyle & LVS_NOSCROLL)
        bShow = FALSE;
    if (nBar == SB_BOTH)
    {
        ShowScrollBarCtrl(SB_HORZ, bShow, pInfo);
        ShowScrollBarCtrl(SB_VERT, bShow, pInfo);
        return;
    }
    DWORD dwBit = nBar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL;
    BOOL bShown = (m_dwScrollBars & dwBit) != 0;
    if (!bShow && !bShown)
        return;   // hidden (or never made) and staying so
    CScrollBar* pBar = GetScrollBarCtrl(nBar);
    if (pBar == NULL)
    {
        if (!bShow)
            return;
        pBar = CreateScrollBarCtrl(WS_CHILD | (nBar == SB_HORZ ? SBS_HORZ : SBS_VERT),
                                   nBar == SB_HORZ ? TWKLIST_ID_HSCROLL : TWKLIST_ID_VSCROLL);
    }
    // A bar shown already paints again where the set changed it; one being shown paints whole.
    if (pInfo)
        TWKListSetBarInfo(pBar, *pInfo, TRUE);
    // Only a change of shown state moves or repaints; otherwise the info set above is all that
    // happens.
    if (bShown != bShow)
    {
        if (bShow)
        {
            // Placed before it shows, so that it never paints where it was.
            m_dwScrollBars |= dwBit;
            PositionScrollBars();
            ::ShowScrollBar(pBar->m_hWnd, SB_CTL, TRUE);
            pBar->Invalidate();
            pBar->UpdateWindow();
        }
        else
        {
            // A hidden bar is neither painted nor placed; the other bar takes the corner.
            m_dwScrollBars &= ~dwBit;
            ::ShowScrollBar(pBar->m_hWnd, SB_CTL, FALSE);
            PositionScrollBars();
        }
    }
}

// Only the bars shown are placed, and only those not yet where they belong are
// moved: layout runs after every change of rows, and a move costs the
// platform a round of window-position messages.
void TWKListBaseC::PositionScrollBars()
{
    CScrollBar* pHorz = (m_dwScrollBars & WS_HSCROLL) ? GetScrollBarCtrl(SB_HORZ) : NULL;
    CScrollBar* pVert = (m_dwScrollBars & WS_VSCROLL) ? GetScrollBarCtrl(SB_VERT) : NULL;
    if (pHorz == NULL && pVert == NULL)
        return;
    CRect rcList, rcClient;
    GetInsideRect(&rcList);
    GetClientRect(&rcClient);
    BOOL bHeader = (m_dwListStyle & LVS_TYPEMASK) == LVS_REPORT && IsHeaderVisible();
    CRect rcWant[2] = {
        CRect(CPoint(rcList.left, rcList.bottom), CSize(rcList.Width() + 1, ::GetSystemMetrics(SM_CYHSCROLL))),
        CRect(CPoint(rcList.right, rcClient.top),
              CSize(::GetSystemMetrics(SM_CXVSCROLL), rcList.Height() + 1 + (bHeader ? m_nHeaderHeight : 0))),
    };
    CScrollBar* pBars[2] = { pHorz, pVert };
    for (int i = 0; i < 2; ++i)
    {
        if (pBars[i] == NULL)
            continue;
        CRect rcNow;
        ::GetWindowRect(pBars[i]->m_hWnd, &rcNow);
        ::MapWindowPoints(NULL, m_hWnd, (LPPOINT)&rcNow, 2);
        if (rcNow != rcWant[i])
            ::SetWindowPos(pBars[i]->m_hWnd, NULL, rcWant[i].left, rcWant[i].top, rcWant[i].Width(),
                           rcWant[i].Height(), SWP_NOZORDER | SWP_NOACTIVATE);
        // Its range or position may have changed without a redraw.
        pBars[i]->Invalidate();
    }
}

// If the rows need more than a page, the top row is first pulled back so the last page is full.
// Example: 20 rows, 8 per page, top row 15 scrolls by -3 to 12. Then the bar gets range 0 to
// count-1, the page count and the top row. Otherwise the list returns to row 0 and the bar hides.
// Showing or hiding the bar changes the area's width, which is why the label column is refitted
// and repainted when it does.
void TWKListBaseC::UpdateVertScrollBar(int nRows)
{
    CRect rcBefore;
    GetInsideRect(&rcBefore);
    int nPer = GetCountPerPage();
    if (nPer < nRows)
    {
        if (nRows - nPer < m_nTopIndex)
            ScrollVertical(-(m_nTopIndex - (nRows - nPer)), FALSE);
        SCROLLINFO si;
        memset(&si, 0, sizeof(si));
        si.cbSize = sizeof(si);
        si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;
        si.nMin = 0;
        si.nMax = GetItemCount() - 1;
        si.nPage = nPer;
        si.nPos = m_nTopIndex;
        ShowScrollBarCtrl(SB_VERT, TRUE, &si);
    }
    else
    {
        if (m_nTopIndex != 0)
            ScrollVertical(-m_nTopIndex, FALSE);
        ShowScrollBarCtrl(SB_VERT, FALSE, NULL);
    }
    CRect rcAfter;
    GetInsideRect(&rcAfter);
    if (rcAfter.Width() != rcBefore.Width() && CheckFitLabelColumn())
        Invalidate(FALSE);
}

// nWidth is in pixels. Content that fits resets the offset and hides the bar. Otherwise the offset
// is clamped so the content's right edge stays at the area's edge. Example: width 500 and area 300
// allow at most 200.
void TWKListBaseC::UpdateHorzScrollBar(int nWidth)
{
    CRect rcList;
    GetInsideRect(&rcList);
    if (nWidth <= rcList.Width())
    {
        m_nHorzOffset = 0;
        ShowScrollBarCtrl(SB_HORZ, FALSE, NULL);
        return;
    }
    m_nHorzOffset = std::min(m_nHorzOffset, nWidth - (int)rcList.Width());
    SCROLLINFO si;
    memset(&si, 0, sizeof(si));
    si.cbSize = sizeof(si);
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = 0;
    si.nMax = nWidth;
    si.nPage = rcList.Width();
    si.nPos = m_nHorzOffset;
    ShowScrollBarCtrl(SB_HORZ, TRUE, &si);
}

// Order matters. The vertical bar goes first, since it sets the width. Wrapping rows are then
// marked unmeasured, because their heights follow the width. The horizontal bar follows from the
// content width, and then the vertical bar is worked out again, since a new horizontal bar
// shortens the area.
void TWKListBaseC::RecalcLayout()
{
    if (m_hWnd == NULL)
        return;
    UpdateVertScrollBar(GetContentRows());
    if (!(m_dwListStyle & LVS_NOLABELWRAP))
    {
        for (INT_PTR i = 0; i < m_rows.GetSize(); ++i)
        {
            TWKListItem* pItem = (TWKListItem*)m_rows[i];
            pItem->m_bNeedsMeasure = TRUE;
            pItem->m_nHeight = -1;
        }
    }
    UpdateHorzScrollBar(GetContentWidth(NULL));
    UpdateVertScrollBar(GetContentRows());
    PositionScrollBars();
}

// The label column (iSubItem 0) gets whatever width the others leave. Example: area 400 and others
// 150 + 100 gives 150. The width can come out zero or below when the others are wider.
void TWKListBaseC::FitLabelColumn()
{
    int nLabel = -1, nOthers = 0;
    for (int c = 0; c < GetColumnCount(); ++c)
    {
        if (GetColumnPtr(c)->iSubItem == 0)
            nLabel = c;
    }
    if (nLabel < 0)
        return;
    for (int c = 0; c < GetColumnCount(); ++c)
        if (c != nLabel)
            nOthers += GetColumnPtr(c)->cx;
    CRect rcList;
    GetInsideRect(&rcList);
    GetColumnPtr(nLabel)->cx = rcList.Width() - nOthers;
}

// TRUE when widths were refitted, for a single column or the fit-label style, so the caller knows
// to repaint.
BOOL TWKListBaseC::CheckFitLabelColumn()
{
    if (GetColumnCount() == 1 || (m_dwListStyleEx & TWKLVS_EX_FITLABELCOLUMN))
    {
        FitLabelColumn();
        return TRUE;
    }
    return FALSE;
}

// Bars are placed first, and the columns are refitted before rows are remeasured, because wrapped
// heights depend on column width.
void TWKListBaseC::OnSize(UINT nType, int cx, int cy)
{
    PositionScrollBars();
    if (GetColumnCount() > 0)
    {
        CheckFitLabelColumn();
        RemeasureItems();
    }
    CWnd::OnSize(nType, cx, cy);
}

// ---- Scrolling

void TWKListBaseC::ScrollVertical(int nRows, BOOL bFromBottom)
{
    // Relative mode: the top row moves by nRows, clamped to 0 to count-1. It can pass
    // GetMaxTopIndex, leaving space below the last row. An unchanged top row repaints nothing.
    if (!bFromBottom)
    {
        int nTop = m_nTopIndex + nRows;
        // min before max: an empty list (count-1 is -1) still ends at 0.
        nTop = std::min(nTop, GetItemCount() - 1);
        nTop = std::max(nTop, 0);
        if (nTop != m_nTopIndex)
        {
            m_nTopIndex = nTop;
            if (m_hWnd)
            {
                // The bar's position now too: scroll codes that come before the
                // next paint read it.
                if (CScrollBar* pBar = (m_dwScrollBars & WS_VSCROLL) ? GetScrollBarCtrl(SB_VERT) : NULL)
                {
                    SCROLLINFO si = { sizeof(si), SIF_POS };
                    si.nPos = m_nTopIndex;
                    TWKListSetBarInfo(pBar, si, TRUE);
                }
                Invalidate(TRUE);
            }
        }
        return;
    }
    // The rows below the last visible one come just into view: the new top row is
    // the first from which the rows down to the target still fit the list area (the
    // target itself when it alone is taller). Counting the height of the last visible
    // row too, as a plain height sum would, scrolls one row too far.
    int nLast = GetLastVisibleIndex(NULL);
    int nTarget = std::min(nLast + nRows, GetItemCount() - 1);
    // Only forward counts that reach past the last visible row do anything here.
    if (nRows <= 0 || nTarget <= nLast)
        return;
    // Example: height 100, rows of 40, top row 0, rows 0 and 1 visible, nRows 2, so the target is
    // 3. Row 3 gives 40 (top 3), row 2 gives 80 (top 2), row 1 would give 120. Top row 2 shows
    // rows 2 and 3.
    int nHeight = ListHeight(this), nTotal = 0, nTop = nTarget;
    for (int r = nTarget; r > m_nTopIndex; --r)
    {
        nTotal += RowHeight(r);
        if (nTotal > nHeight)
            break;
        nTop = r;
    }
    if (nTop > m_nTopIndex)
        ScrollVertical(nTop - m_nTopIndex, FALSE);
}

// A relative move, then a full layout so the bar's range and page fit the new top.
void TWKListBaseC::SetTopIndex(int nRow)
{
    ScrollVertical(nRow - m_nTopIndex, FALSE);
    RecalcLayout();
}

// A positive dx moves the content right, so the offset falls. Example: offset 50 and dx 20 gives
// 30, clamped to 0 through the content width minus the area.
void TWKListBaseC::ScrollHorizontal(int dx)
{
    CRect rcList;
    GetInsideRect(&rcList);
    int nMax = std::max(0, GetContentWidth(NULL) - (int)rcList.Width());
    m_nHorzOffset = std::max(0, std::min(m_nHorzOffset - dx, nMax));
    if (CScrollBar* pBar = GetScrollBarCtrl(SB_HORZ))
        pBar->SetScrollPos(m_nHorzOffset, TRUE);
    Invalidate(FALSE);
}

// A row below the last whole row becomes the last one; a row above the top becomes the top. The
// second argument is ignored, and the result is always TRUE.
BOOL TWKListBaseC::EnsureVisible(int nRow, BOOL)
{
    int nLast = GetLastVisibleIndex(NULL);
    if (nLast >= 0 && nLast < nRow)
        ScrollVertical(nRow - nLast, TRUE);
    if (nRow < m_nTopIndex)
        ScrollVertical(nRow - m_nTopIndex, FALSE);
    return TRUE;
}

// If the range is off already, the rows above nFirst are added while they fit, so the range ends
// near the bottom. Example: height 100, rows of 30, rows 5 to 6 make 60; row 4 makes 90; row 3
// would make 120, so the top becomes 4. A range taller than the area puts nFirst on top.
BOOL TWKListBaseC::EnsureRangeVisible(int nFirst, int nLast)
{
    if (nFirst < 0 || nFirst > nLast || nLast > GetItemCount() || GetItemPtr(nLast) == NULL)
        return FALSE;
    if (nFirst >= m_nTopIndex && nLast <= GetLastVisibleIndex(NULL))
        return TRUE;
    int nHeight = ListHeight(this), nTotal = 0;
    for (int r = nFirst; r <= nLast && nTotal < nHeight; ++r)
        nTotal += RowHeight(r);
    int nTop = nFirst;
    for (int r = nFirst - 1; r >= 0 && nTotal < nHeight; --r)
    {
        int h = RowHeight(r);
        if (nTotal + h > nHeight)
            break;
        nTotal += h;
        nTop = r;
    }
    ScrollVertical(nTop - m_nTopIndex, FALSE);
    return TRUE;
}

void TWKListBaseC::OnVScroll(UINT nCode, UINT, CScrollBar* pBar)
{
    // The edit and the tip sit over rows that are about to move, so both go first.
    EndLabelEdit(TRUE);
    m_pTip->Hide();
    if (pBar == NULL)
        pBar = GetScrollBarCtrl(SB_VERT);
    SCROLLINFO si;
    memset(&si, 0, sizeof(si));
    si.cbSize = sizeof(si);
    // Without a bar every field stays zero.
    if (pBar)
        pBar->GetScrollInfo(&si, SIF_ALL);
    int nPage = (int)si.nPage;
    switch (nCode)
    {
    case SB_LINEUP:
        if (si.nPos != 0)
            ScrollVertical(-1, FALSE);
        break;
    case SB_LINEDOWN:
        // Moves down only while the page ends before the range does: nMax + 1 greater than page
        // plus position.
        if (si.nMax + 1 > nPage + si.nPos)
            ScrollVertical(1, FALSE);
        break;
    case SB_PAGEUP:
        ScrollVertical(-GetCountAbove(), FALSE);
        break;
    case SB_PAGEDOWN:
        // The new top is a page further on, but no further than nMax - nPage + 1, where the last
        // page shows. Example: 50 rows, page 10, top 35 gives min(45, 40), a move of 5.
        ScrollVertical(std::min(m_nTopIndex + nPage, si.nMax - nPage + 1) - m_nTopIndex, FALSE);
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        // The 32-bit track position: the message's own is 16 bits.
        ScrollVertical(si.nTrackPos - si.nPos, FALSE);
        break;
    case SB_TOP:
        ScrollVertical(-m_nTopIndex, FALSE);
        break;
    case SB_BOTTOM:
        // Moves the position to nMax - nPage + 1, the last page.
        ScrollVertical(si.nMax - nPage - si.nPos + 1, FALSE);
        break;
    default:
        break;
    }
}

void TWKListBaseC::OnHScroll(UINT nCode, UINT, CScrollBar* pBar)
{
    // The edit and tip are put away as for vertical scrolling. ScrollHorizontal takes the opposite
    // sign of the offset change: a thumb move passes offset minus track, SB_LEFT passes the whole
    // offset, and SB_RIGHT a large negative that the clamp turns into the maximum.
    EndLabelEdit(TRUE);
    m_pTip->Hide();
    if (pBar == NULL)
        pBar = GetScrollBarCtrl(SB_HORZ);
    SCROLLINFO si;
    memset(&si, 0, sizeof(si));
    si.cbSize = sizeof(si);
    if (pBar)
        pBar->GetScrollInfo(&si, SIF_ALL);
    CRect rcList;
    GetInsideRect(&rcList);
    switch (nCode)
    {
    case SB_LINELEFT: ScrollHorizontal(TWKLIST_HSCROLL_STEP); break;
    case SB_LINERIGHT: ScrollHorizontal(-TWKLIST_HSCROLL_STEP); break;
    case SB_PAGELEFT: ScrollHorizontal(rcList.Width()); break;
    case SB_PAGERIGHT: ScrollHorizontal(-rcList.Width()); break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: ScrollHorizontal(m_nHorzOffset - si.nTrackPos); break;
    case SB_LEFT: ScrollHorizontal(m_nHorzOffset); break;
    case SB_RIGHT: ScrollHorizontal(-INT_MAX / 2); break;
    default: break;
    }
}

BOOL TWKListBaseC::OnMouseWheel(UINT, short zDelta, CPoint)
{
    // Small deltas add up until they make a whole WHEEL_DELTA step. Example: three deltas of 40
    // make 120, one step up. After a step the sum is cleared, so a sum of 200 scrolls one step and
    // drops the 80.
    m_nWheelAccum += zDelta;
    int nSteps = m_nWheelAccum / WHEEL_DELTA;
    if (nSteps == 0)
        return TRUE;
    m_pTip->Hide();
    if (m_dwScrollBars & WS_VSCROLL)
    {
        if (CScrollBar* pBar = GetScrollBarCtrl(SB_VERT))
        {
            SCROLLINFO si;
            memset(&si, 0, sizeof(si));
            pBar->GetScrollInfo(&si, SIF_ALL);
            int nPos = m_nTopIndex;
            // Up only while the top row is past 0; down only while the page ends before the range
            // does.
            if ((nSteps > 0 && nPos > 0) || (nSteps < 0 && nPos + (int)si.nPage < si.nMax + 1))
            {
                ScrollVertical(-nSteps, FALSE);
                pBar->SetScrollPos(m_nTopIndex, TRUE);
            }
        }
    }
    else if (m_dwScrollBars & WS_HSCROLL)
        ScrollHorizontal(nSteps * TWKLIST_HSCROLL_STEP);
    m_nWheelAccum = 0;
    return TRUE;
}

// ---- Divider drag

int TWKListBaseC::TrackColumnDivider(int x, int, int nColumn)
{
    // A modal drag: it refuses while any window holds the capture. An inverted 2-pixel band
    // follows the pointer and is drawn once more at the end to erase it. It returns the width
    // change, from the start x to the end x, with the end kept at least 10 pixels right of the
    // column's left.
    if (::GetCapture() != NULL)
        return 0;
    TWKListColumn* pColumn = GetColumnPtr(nColumn);
    if (pColumn == NULL)
        return 0;
    SetCapture();
    // Pending paints are done before the inverted band is first drawn, so none paints over it.
    UpdateWindow();
    CClientDC dc(this);
    CRect rcList, rcClient;
    GetInsideRect(&rcList);
    GetClientRect(&rcClient);
    int nLeft = GetColumnLeft(nColumn);
    int nBand = GetColumnRight(nColumn);
    CSize sizeEdge(1, 1);
    auto band = [&](int xBand) { return CRect(xBand, rcClient.top, xBand + 2, rcList.bottom); };
    CRect rcBand = band(nBand);
    dc.DrawDragRect(&rcBand, sizeEdge, NULL, sizeEdge);
    int nEnd = x;
    BOOL bQuit = FALSE;
    WPARAM nQuitCode = 0;
    for (;;)
    {
        MSG msg;
        if (::GetCapture() != m_hWnd)
            break;   // taken away: end at the current x
        if (!::GetMessage(&msg, NULL, 0, 0))
        {
            // The quit message is taken off the queue here, so it is posted again after the
            // capture is released and the outer loop still ends.
            bQuit = TRUE;
            nQuitCode = msg.wParam;
            nEnd = x;
            break;
        }
        if (msg.message == WM_MOUSEMOVE && msg.hwnd == m_hWnd)
        {
            // Signed: a pointer left of the window gives a negative x.
            int xMouse = (short)LOWORD(msg.lParam);
            int nNew = std::max(xMouse, nLeft + 10);
            CRect rcNew = band(nNew);
            dc.DrawDragRect(&rcNew, sizeEdge, &rcBand, sizeEdge);
            rcBand = rcNew;
            nBand = nNew;
            nEnd = xMouse;
            continue;
        }
        if (msg.message == WM_LBUTTONUP)
        {
            nEnd = (short)LOWORD(msg.lParam);
            // A release reported to another window is mapped into the list's coordinates.
            if (msg.hwnd != m_hWnd)
            {
                CPoint pt(nEnd, (short)HIWORD(msg.lParam));
                ::MapWindowPoints(msg.hwnd, m_hWnd, &pt, 1);
                nEnd = pt.x;
            }
            break;
        }
        if (msg.message == WM_KEYDOWN)
        {
            if (msg.wParam == VK_ESCAPE)
            {
                nEnd = x;
                break;
            }
            // Other keys are swallowed during the drag.
            continue;
        }
        if (msg.message == WM_RBUTTONDOWN)
        {
            nEnd = x;
            break;
        }
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
    dc.DrawDragRect(&rcBand, sizeEdge, NULL, sizeEdge);
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    if (bQuit)
        ::PostQuitMessage((int)nQuitCode);
    // Escape, a right click or a quit end at the start x, a change of 0 unless the start lay
    // within 10 pixels of the column's left. Example: left 100, drag from 200 to 50 gives max(50,
    // 110) - 200 = -90.
    return std::max(nEnd, nLeft + 10) - x;
}

void TWKListBaseC::ResizeColumnBy(int nColumn, int nDelta)
{
    TWKListColumn* pColumn = GetColumnPtr(nColumn);
    if (pColumn == NULL || nDelta == 0)
        return;
    pColumn->cx += nDelta;
    // With the fit-label style the next column gives up what this one gains. Columns narrower than
    // 6 pixels become 5, and column 0 gives up any width beyond the list area.
    if (m_dwListStyleEx & TWKLVS_EX_FITLABELCOLUMN)
    {
        if (TWKListColumn* pNext = GetColumnPtr(nColumn + 1))
            pNext->cx -= nDelta;
        int nTotal = 0;
        for (int c = 0; c < GetColumnCount(); ++c)
        {
            TWKListColumn* p = GetColumnPtr(c);
            if (p->cx < 6)
                p->cx = 5;
            nTotal += p->cx;
        }
        CRect rcList;
        GetInsideRect(&rcList);
        if (nTotal > rcList.Width())
            GetColumnPtr(0)->cx -= nTotal - rcList.Width();
    }
    // Wrapped heights depend on width, so every row's height is reset before remeasuring.
    if (!(m_dwListStyle & LVS_NOLABELWRAP))
    {
        for (INT_PTR i = 0; i < m_rows.GetSize(); ++i)
            ((TWKListItem*)m_rows[i])->m_nHeight = -1;
    }
    RemeasureItems();
    Invalidate(TRUE);
}

// ---- Fitting a column to its texts

int TWKListSingleLineExtent(CDC* pDC, CFont* pFont, LPCSTR psz)
{
    // Only the text up to the first CR or LF is measured; an empty first line or NULL measures 0.
    int nLen = psz ? (int)strcspn(psz, "\r\n") : 0;
    if (nLen == 0)
        return 0;
    int nSaved = pDC->SaveDC();
    if (pFont)
        pDC->SelectObject(pFont);
    // The attribute DC holds the metrics when output and attribute DCs differ.
    HDC hDC = pDC->m_hAttribDC ? pDC->m_hAttribDC : pDC->GetSafeHdc();
    CRect rc(0, 0, 0, 0);
    ::DrawTextA(hDC, psz, nLen, &rc, DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS | DT_SINGLELINE);
    // A last glyph drawn past its advance (a "T" at some sizes) would lose that edge to the
    // label's clip.
    UINT nLast = (BYTE)psz[nLen - 1];
    ABC abc;
    // A negative C width is the overhang; subtracting it adds that many pixels, for example 2 for
    // a C of -2.
    if (::GetCharABCWidthsA(hDC, nLast, nLast, &abc) && abc.abcC < 0)
        rc.right -= abc.abcC;
    pDC->RestoreDC(nSaved);
    return rc.Width();
}

// The text is drawn from 6 pixels into the cell (after the icon and 4 for a label with one)
// to 5 pixels before its right edge.
int TWKListBaseC::MeasureCellFitWidth(TWKListPaintContext* pCtx)
{
    // Example: icon right 20 and text 60 gives 24 + 60 + 5 = 89; without an icon it is 6 + 60 + 5
    // = 71. A missing text or item gives 0.
    if (pCtx->m_item.pszText == NULL || pCtx->m_pItem == NULL)
        return 0;
    int nLeft = 6;
    if (pCtx->m_item.iSubItem == 0 && !pCtx->m_pItem->m_rcIcon.IsRectEmpty())
        nLeft = pCtx->m_pItem->m_rcIcon.right + 4;
    return nLeft + TWKListSingleLineExtent(pCtx->m_pDC, pCtx->m_pFont, pCtx->m_item.pszText) + 5;
}

int TWKListBaseC::GetColumnFitWidth(int nColumn)
{
    TWKListColumn* pColumn = GetColumnPtr(nColumn);
    // -1 without the column or a window; otherwise the widest of the heading and every row's cell.
    if (pColumn == NULL || m_hWnd == NULL)
        return -1;
    BOOL bDelete = FALSE;
    CDC* pDC = GetDrawDC(&bDelete);
    // The heading stays readable: its caption sits 6 pixels in and ends 6 before the divider.
    int nWidth = TWKListSingleLineExtent(pDC, GetHeaderFont(), pColumn->strText) + 12;
    TWKListPaintContext* pCtx = CreatePaintContext(pDC);
    for (int nRow = 0; nRow < GetItemCount(); ++nRow)
    {
        TWKListItem* pItem = GetItemPtr(nRow);
        // The icon's place comes from measuring, so a flagged row is measured before its width is
        // taken. A row whose context cannot be prepared is skipped.
        if (pItem->m_bNeedsMeasure)
            UpdateItemMetrics(nRow);
        AimContext(pCtx, nRow, pItem, nColumn);
        if (PreparePaintContext(pCtx))
            nWidth = std::max(nWidth, MeasureCellFitWidth(pCtx));
    }
    delete pCtx;
    if (bDelete)
        delete pDC;
    return nWidth;
}
