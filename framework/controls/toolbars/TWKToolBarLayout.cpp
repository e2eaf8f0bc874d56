// How a toolbar sizes itself for the frame's layout: rows that break at
// separators, balanced row widths, the narrowest width that fits a docked
// height, and one cached size per docking state.
#include "framework/controls/toolbars/TWKCustomToolBar.h"
#include "afx/afxres.h"
#include <algorithm>
#include <vector>

namespace {

// The vertical gap added below a row that ends at a separator: two thirds of the separator width
// with integer division, so an m_nSepWidth of 8 gives 16 / 3 = 5 pixels.
int RowGap(const TWKCustomToolBar* pBar)
{
    return 2 * pBar->m_nSepWidth / 3;
}

// The group before the separator that ends row r: its first index is the
// earlier separator of the row. FALSE when the row has none after its first button.
BOOL FindGroup(const TWKCustomToolBar::TWKBtnArray& arr, const TWKToolBarRow* pRows, int r, int* pnPrevSep,
               int* pcxGroup)
{
    // nFirst is the first index of row r, one past the previous row's last index. The scan starts
    // just before the separator that ends the row and walks back, adding widths until it meets a
    // separator after nFirst. cxGroup includes that earlier separator's own width. Example: a row
    // of items 0..5 with separators at 2 and 5 sums items 4, 3 and 2, and returns nPrevSep = 2.
    int nFirst = r > 0 ? pRows[r - 1].nLast + 1 : 0;
    int cx = 0;
    for (int i = pRows[r].nLast - 1; i > nFirst; i--) {
        cx += arr[i]->m_cx;
        if (arr[i]->m_dwStyle & TBBS_SEPARATOR) {
            *pnPrevSep = i;
            *pcxGroup = cx;
            return TRUE;
        }
    }
    return FALSE;
}

// Whether the group before row r's separator can move down without the
// rows below growing to the limit.
BOOL CanShiftGroup(const TWKCustomToolBar::TWKBtnArray& arr, TWKToolBarRow* pRows, int nRows, int r, int nLimit)
{
    // The last row has no row below it, and only a row that ended at a separator has a group to
    // pass on.
    if (r >= nRows - 1 || !pRows[r].bSepEnd)
        return FALSE;
    int nPrevSep, cxGroup;
    if (!FindGroup(arr, pRows, r, &nPrevSep, &cxGroup))
        return FALSE;
    // The row below can take the group and stay narrower than the limit, so no further rows need
    // to change.
    if (pRows[r + 1].cx + cxGroup < nLimit)
        return TRUE;
    // Otherwise the move is made for a moment and row r+1 is asked, recursively, whether it can
    // pass its own group further down. Both rows are put back afterwards, so the caller's rows are
    // left unchanged. The recursion stops at the last row or at a row that did not end at a
    // separator.
    TWKToolBarRow saved[2] = { pRows[r], pRows[r + 1] };
    pRows[r].nLast = nPrevSep;
    pRows[r].cx -= cxGroup;
    pRows[r + 1].cx += cxGroup;
    BOOL bCan = CanShiftGroup(arr, pRows, nRows, r + 1, nLimit);
    pRows[r] = saved[0];
    pRows[r + 1] = saved[1];
    return bCan;
}

// The size of the rows: the broadest row by the sum of the row heights and
// the gaps after rows that ended at a separator.
CSize RowsSize(const TWKCustomToolBar* pBar, int nRows, const TWKToolBarRow* pRows)
{
    CSize size(0, 0);
    for (int r = 0; r < nRows; r++) {
        size.cx = std::max(size.cx, (LONG)pRows[r].cx);
        // Example: two rows 22 high where the first ended at a separator and m_nSepWidth is 8: 22
        // + 5 + 22 = 49.
        size.cy += pRows[r].cy + (pRows[r].bSepEnd ? RowGap(pBar) : 0);
    }
    return size;
}

} // namespace

// ---- rows

int TWKCustomToolBar::CalcRows(int nWidth, TWKToolBarRow* pRows)
{
    // pRows needs room for one row per button, because each break leaves at least one button on
    // the row before it. WrapButtons allocates that much.
    int nCount = GetButtonCount();
    int nRows = 0;
    int x = 0;
    int nLastBreak = -1;
    for (int i = 0; i < nCount;) {
        int cx = m_arrButtons[i]->m_cx;
        // A button may overrun nWidth by up to 2 pixels and still stay on the row.
        if (x + cx <= nWidth + 2) {
            x += cx;
            i++;
            continue;
        }
        // When a button does not fit, the code looks back for a separator after the last break.
        // The row then ends at that separator, and the buttons after it start the next row again
        // from j + 1.
        int j = i;
        while (j > nLastBreak && !(m_arrButtons[j]->m_dwStyle & TBBS_SEPARATOR))
            j--;
        if (j > nLastBreak) {
            pRows[nRows].nLast = j;
            pRows[nRows++].bSepEnd = 1;
            x = 0;
            nLastBreak = j;
            i = j + 1;
        } else if (i - 1 > nLastBreak) {
            pRows[nRows].nLast = i - 1;
            pRows[nRows++].bSepEnd = 0;
            x = 0;
            nLastBreak = i - 1;
        } else {
            // A button broader than the row on its own: it stays with the buttons after it.
            i++;
        }
    }
    // Closes the final row unless the last break already ended on the last button. Zero buttons
    // give zero rows.
    if (nCount > 0 && (nRows == 0 || pRows[nRows - 1].nLast != nCount - 1)) {
        pRows[nRows].nLast = nCount - 1;
        pRows[nRows++].bSepEnd = 0;
    }
    int nFirst = 0;
    for (int r = 0; r < nRows; r++) {
        // A row that ends at a separator does not count that separator's width or height. For a
        // row 0..5 with a separator at 5, only items 0..4 are summed.
        int nEnd = pRows[r].bSepEnd ? pRows[r].nLast - 1 : pRows[r].nLast;
        pRows[r].cx = pRows[r].cy = 0;
        for (int i = nFirst; i <= nEnd; i++) {
            pRows[r].cx += m_arrButtons[i]->m_cx;
            pRows[r].cy = std::max(pRows[r].cy, m_arrButtons[i]->m_cy);
        }
        nFirst = pRows[r].nLast + 1;
    }
    return nRows;
}

// Each pass finds the widest row, with ties going to the later row, and moves its last button or
// its last group into the row below. The loop stops when the widest row is the last row or when
// the move would not narrow the layout.
void TWKCustomToolBar::BalanceRows(int nRows, TWKToolBarRow* pRows)
{
    if (nRows < 2)
        return;
    for (;;) {
        int r = 0;
        for (int k = 1; k < nRows; k++)
            if (pRows[k].cx >= pRows[r].cx)
                r = k;
        if (r == nRows - 1)
            return;
        TWKToolBarRow& row = pRows[r];
        TWKToolBarRow& next = pRows[r + 1];
        int nFirst = r > 0 ? pRows[r - 1].nLast + 1 : 0;
        if (!row.bSepEnd) {
            // A row that holds a single button is left as it is; nFirst is 0 for row 0, so the
            // second test covers both cases.
            if ((r == 0 && row.nLast == 0) || row.nLast == nFirst)
                return;
            int w = m_arrButtons[row.nLast]->m_cx;
            // Moving the button would make the next row at least as wide as this one. The move is
            // still made only when rows r+1..s lead down to a row s that ends at a separator, or
            // to the last row, and this row is at least as wide as row s plus the button. Example:
            // row.cx 100, w 30, next.cx 80 gives 100 <= 110, so row s decides.
            if (row.cx <= w + next.cx) {
                int s = r + 1;
                while (s < nRows - 1 && !pRows[s].bSepEnd)
                    s++;
                if (s == r + 1 || row.cx < pRows[s].cx + w)
                    return;
            }
            // Only the widths move. The rows' cy values keep the heights that CalcRows measured.
            row.nLast--;
            row.cx -= w;
            next.cx += w;
            continue;
        }
        int nPrevSep, cxGroup;
        BOOL bGroup = FindGroup(m_arrButtons, pRows, r, &nPrevSep, &cxGroup);
        // The group is moved when it leaves this row wider than the next row with the group added,
        // or when CanShiftGroup finds that the rows below can pass it on below this row's width.
        // After the move the earlier separator ends this row, so bSepEnd stays set.
        if (!(bGroup && row.cx > next.cx + cxGroup) && !CanShiftGroup(m_arrButtons, pRows, nRows, r, row.cx))
            return;
        row.nLast = nPrevSep;
        row.cx -= cxGroup;
        next.cx += cxGroup;
    }
}

void TWKCustomToolBar::WrapButtons(SIZE* pSize, int nLength, BOOL bVert)
{
    int nCount = GetButtonCount();
    // The vector has at least one element, so pRows points at storage even when there are no
    // buttons.
    std::vector<TWKToolBarRow> rows(std::max(nCount, 1), TWKToolBarRow{});
    TWKToolBarRow* pRows = rows.data();
    // minW starts from 32767 as an upper bound for the minimum. With no buttons it is the default
    // button width.
    int minW = nCount ? 32767 : GetButtonWidth(), maxW = 0;
    for (int i = 0; i < nCount; i++) {
        minW = std::min(minW, m_arrButtons[i]->m_cx);
        maxW = std::max(maxW, m_arrButtons[i]->m_cx);
    }
    int nRows;
    if (!bVert) {
        // Horizontal: nLength is the width to fill. It is never taken below the widest button, so
        // every button fits on a row.
        nRows = CalcRows(std::max(nLength, maxW), pRows);
    } else {
        int cxButton = GetButtonWidth();
        // Vertical: k is how many button heights fit in nLength. The first guess spreads nCount
        // default-width buttons over k rows; for example, 10 buttons 24 wide with k = 3 give 240 /
        // 3 = 80. k = 0 gives 32767, which is one row.
        int k = nLength / GetButtonHeight();
        int nWidth = k == 0 ? 32767 : std::max(minW, cxButton * nCount / k);
        nRows = CalcRows(nWidth, pRows);
        CSize size = RowsSize(this, nRows, pRows);
        // The rows are shorter than allowed, so the width shrinks one button width at a time while
        // the height still fits. It stops at an exact fit or at minW. On an overshoot pRows holds
        // the rows that were too tall, so the last width that fitted is calculated again.
        if (size.cy < nLength) {
            while (nWidth != minW) {
                int w = std::max(minW, nWidth - cxButton);
                int n = CalcRows(w, pRows);
                CSize sizeNew = RowsSize(this, n, pRows);
                if (sizeNew.cy > nLength) {
                    nRows = CalcRows(nWidth, pRows);
                    break;
                }
                nWidth = w;
                nRows = n;
                if (sizeNew.cy == nLength)
                    break;
            }
        } else if (size.cy > nLength) {
            // Rows taller than a button never get down to one button's
            // height: a single row is as low as the buttons can stand.
            while (nRows > 1) {
                // The rows are too tall, so the width grows one button width per step until the
                // rows fit or shrink to one button's height.
                nWidth += cxButton;
                nRows = CalcRows(nWidth, pRows);
                size = RowsSize(this, nRows, pRows);
                if (size.cy <= nLength || size.cy <= GetButtonHeight())
                    break;
            }
        }
    }
    BalanceRows(nRows, pRows);
    // All wrap flags are cleared, and then each row's last button except on the final row is
    // flagged. CalcLayout positions the buttons from these flags alone.
    for (int i = 0; i < nCount; i++)
        m_arrButtons[i]->m_dwStyle &= ~TBBS_WRAPPED;
    for (int r = 0; r < nRows - 1; r++)
        m_arrButtons[pRows[r].nLast]->m_dwStyle |= TBBS_WRAPPED;
    *pSize = nRows < 1 ? CSize(0, 0) : RowsSize(this, nRows, pRows);
}

// ---- the layout

void TWKCustomToolBar::CalcLayout(SIZE* pSize, int nLength, DWORD dwMode)
{
    // Hidden buttons sit out the layout and keep their places.
    CPtrArray arrAll;
    // m_arrButtons holds only the shown buttons until it is restored near the end. Every call in
    // between, such as WrapButtons or GetButtonCount, sees only those buttons.
    arrAll.Copy(m_arrButtons);
    for (INT_PTR i = m_arrButtons.GetSize() - 1; i >= 0; i--)
        if (m_arrButtons[i]->m_dwStyle & TBBS_HIDDEN)
            m_arrButtons.RemoveAt(i);

    BOOL bHorz = (dwMode & LM_HORZ) != 0;
    BOOL bVertDock = (dwMode & LM_VERTDOCK) != 0;
    CRect rectInset(0, 0, 0, 0);
    // The insets are measured for a vertical bar when it is aligned left or right, or when it is
    // docked vertically.
    CalcInsideRect(rectInset, bHorz, (m_dwStyle & (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT)) || bVertDock);
    // rectInset starts empty, so its size after CalcInsideRect is negated here. These are the
    // insets that are added to the buttons' size later.
    CSize sizeInsets(-rectInset.Width(), -rectInset.Height());
    // No rebar exists in this system.
    CWnd* pRebar = nullptr;
    BOOL bOwnRow = (m_dwExStyle & CBX_OWNROW) != 0;
    // A bar on its own row takes the owner's client width when docked horizontally. Docked
    // vertically with no length given, it takes the height of the first left or right dock bar in
    // the frame's list.
    if (bOwnRow) {
        CRect rectOwner(0, 0, 0, 0);
        if (CWnd* pOwner = GetOwner())
            pOwner->GetClientRect(&rectOwner);
        if (dwMode & LM_HORZDOCK) {
            nLength = rectOwner.Width();
        } else if (bVertDock && nLength == 0) {
            if (CFrameWnd* pFrame = GetParentFrame()) {
                for (POSITION pos = pFrame->m_listControlBars.GetHeadPosition(); pos;) {
                    auto* pBar = static_cast<CControlBar*>(pFrame->m_listControlBars.GetNext(pos));
                    UINT nID = pBar->m_hWnd ? (UINT)::GetDlgCtrlID(pBar->m_hWnd) : 0;
                    if (pBar->IsDockBar() && (nID == AFX_IDW_DOCKBAR_LEFT || nID == AFX_IDW_DOCKBAR_RIGHT)) {
                        CRect rect;
                        pBar->GetWindowRect(&rect);
                        nLength = rect.Height();
                        break;
                    }
                }
            }
        }
    }

    CSize sizeResult;
    if (m_arrButtons.GetSize() == 0) {
        // With no shown buttons the size is one default button plus the insets, stretched to the
        // whole row for a bar on its own row.
        sizeResult = CSize(GetButtonWidth() + sizeInsets.cx, GetButtonHeight() + sizeInsets.cy);
        if (bOwnRow && (dwMode & LM_HORZDOCK))
            sizeResult.cx = nLength;
        else if (bOwnRow && bVertDock)
            sizeResult.cy = nLength;
    } else {
        int nAvail = (dwMode & LM_STRETCH) ? (int)(nLength * m_fPctWidth) : nLength;
        // Only a commit lays the buttons out again. Any other call returns the size cached for its
        // docking state.
        if ((dwMode & LM_COMMIT) || pRebar) {
            BOOL bWrapVert = !bHorz;
            // A fixed-size bar gets the largest length, so nothing wraps because of the space it
            // is given.
            if (m_dwStyle & CBRS_SIZE_FIXED)
                nLength = nAvail = 32767;
            // A hidden window button must not keep the old orientation.
            SetButtonsMode((m_dwStyle & (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT)) != 0, arrAll);
            CSize size(0, 0);
            // A vertical wrap with length 0 makes k = 0, so the width is 32767. A horizontal wrap
            // with 32767 gives the same width. Either way the buttons form one row unless they
            // total more than 32767.
            auto wrapFixed = [&] { WrapButtons(&size, bWrapVert ? 0 : 32767, bWrapVert); };
            if (!(m_dwStyle & CBRS_SIZE_DYNAMIC)) {
                wrapFixed();
            } else if (dwMode & LM_MRUWIDTH) {
                WrapButtons(&size, (int)m_nMRUWidth, bWrapVert);
            } else if (nAvail != -1) {
                CRect rect(0, 0, 0, 0);
                CalcInsideRect(rect, bHorz, FALSE);
                // The inside rectangle's height or width, taken along the length being fitted, is
                // added to the available length before wrapping.
                int nWrap = nAvail + ((dwMode & LM_LENGTHY) ? rect.Height() : rect.Width());
                WrapButtons(&size, nWrap, (dwMode & LM_LENGTHY) != 0);
            } else if (m_dwStyle & CBRS_FLOATING) {
                WrapButtons(&size, (int)m_nMRUWidth, bWrapVert);
            } else {
                wrapFixed();
            }

            // Positions, row by row.
            int x = rectInset.left, y = rectInset.top;
            int nRowHeight = 0;
            int nRowFirst = 0;
            // Buttons marked TWK_TBBS_VCENTER that are lower than their row are moved down by half
            // the difference. The range runs from nRowFirst up to nEnd.
            auto alignRow = [&](int nEnd) {
                for (int k = nRowFirst; k < nEnd; k++) {
                    TWKStdBtn* pBtn = m_arrButtons[k];
                    if ((pBtn->m_dwStyle & TWK_TBBS_VCENTER) && pBtn->m_cy < nRowHeight)
                        pBtn->SetPos(pBtn->m_x, pBtn->m_y + (nRowHeight - pBtn->m_cy) / 2);
                }
            };
            int nCount = GetButtonCount();
            // Buttons are placed left to right. A wrapped button ends its row, and a row that
            // ended at a separator adds RowGap, as RowsSize counts it.
            for (int i = 0; i < nCount; i++) {
                TWKStdBtn* pBtn = m_arrButtons[i];
                pBtn->SetPos(x, y);
                nRowHeight = std::max(nRowHeight, pBtn->m_cy);
                if (!(pBtn->m_dwStyle & TBBS_WRAPPED)) {
                    x += pBtn->m_cx;
                    continue;
                }
                alignRow(i + 1);
                y += nRowHeight;
                x = rectInset.left;
                nRowHeight = 0;
                nRowFirst = i + 1;
                if (pBtn->m_dwStyle & TBBS_SEPARATOR)
                    y += RowGap(this);
            }
            if (nRowFirst < nCount)
                alignRow(nCount);

            size += sizeInsets;
            // Each docking state stores its size in its own cache and clears its dirty flag. A
            // caption button at the end of a bar on its own row is pinned 2 pixels in from the far
            // edge.
            if (dwMode & LM_HORZDOCK) {
                if (bOwnRow) {
                    size.cx = nLength;
                    TWKStdBtn* pLast = m_arrButtons[nCount - 1];
                    if (pLast->m_nType == TWK_BTN_CAPTION)
                        pLast->SetPos(nLength - 2 - pLast->m_cx, pLast->m_y);
                }
                m_bDirtyHorz = FALSE;
                m_sizeMRUHorzDock = size;
                m_sizeHorz = size;
            } else if (!bVertDock) {
                m_sizeMRUFloat = size;
                // A layout at the remembered width keeps it: the buttons shown may be other
                // than the ones that width was chosen for (a layout restored before the
                // application hid some), and the narrower result would stay after them.
                if (!(dwMode & (LM_LENGTHY | LM_MRUWIDTH)))
                    m_nMRUWidth = (UINT)size.cx;
                m_bDirtyMRU = FALSE;
                m_sizeFloat = size;
            } else {
                if (bOwnRow) {
                    if (!(dwMode & LM_LENGTHY) && (m_dwExStyle & CBX_FIXEDSIZE))
                        size.cx = 2 * size.cy;
                    size.cy = nLength;
                    TWKStdBtn* pLast = m_arrButtons[nCount - 1];
                    if (pLast->m_nType == TWK_BTN_CAPTION)
                        pLast->SetPos(pLast->m_x, nLength - 2 - pLast->m_cy);
                }
                m_bDirtyVert = FALSE;
                m_sizeMRUVertDock = size;
                m_sizeVert = size;
            }
        }
        // The result is always read from the cache, so a call without a commit gets the last
        // committed size for its state.
        sizeResult = (dwMode & LM_HORZDOCK) ? m_sizeHorz : bVertDock ? m_sizeVert : m_sizeFloat;
    }

    if (m_dwStyle & CBRS_FLOATING)
        sizeResult -= CSize(2, 2);
    m_arrButtons.Copy(arrAll);
    UpdateRebarBand(pRebar, &sizeResult);
    *pSize = sizeResult;
}

CSize TWKCustomToolBar::CalcFixedLayout(BOOL, BOOL bHorz)
{
    CSize size;
    // The mode has no LM_COMMIT, so this only returns the size cached for the horizontal or
    // vertical dock.
    CalcLayout(&size, -1, bHorz ? (LM_HORZ | LM_HORZDOCK) : LM_VERTDOCK);
    return size;
}

CSize TWKCustomToolBar::CalcDynamicLayout(int nLength, DWORD dwMode)
{
    CSize size;
    if (!(dwMode & LM_COMMIT)) {
        // Without a commit, a state whose cache is dirty is laid out now: with length 0 for a
        // vertical dock and 32767 otherwise.
        BOOL bDirty = ((dwMode & LM_HORZDOCK) && m_bDirtyHorz) || ((dwMode & LM_VERTDOCK) && m_bDirtyVert)
                      || ((dwMode & LM_MRUWIDTH) && m_bDirtyMRU);
        if (bDirty) {
            CalcLayout(&size, (dwMode & LM_VERTDOCK) ? 0 : 32767, dwMode | LM_COMMIT);
            return size;
        }
    } else if (!(((dwMode & LM_HORZDOCK) && (dwMode & LM_LENGTHY))
                 || ((dwMode & LM_VERTDOCK) && !(dwMode & LM_LENGTHY)))) {
        // A commit is laid out here, except a horizontal dock sized by its height or a vertical
        // dock sized by its width. Those go to the base class, as does a clean non-commit call.
        CalcLayout(&size, nLength, dwMode);
        return size;
    }
    return TWKControlBar::CalcDynamicLayout(nLength, dwMode);
}

void TWKCustomToolBar::UpdateRebarBand(CWnd* pParent, SIZE* pSize)
{
    if (!pParent || !(m_dwExStyle & CBX_OWNROW))
        return;
    // The code looks for the band whose child is this bar and skips bands with no minimum height.
    // It writes the height and any positive width back only when one of them changed, and stops at
    // the first matching band.
    UINT nBands = (UINT)pParent->SendMessage(RB_GETBANDCOUNT);
    for (UINT i = 0; i < nBands; i++) {
        REBARBANDINFOA info = {};
        info.cbSize = sizeof(info);
        info.fMask = RBBIM_CHILD | RBBIM_CHILDSIZE;
        pParent->SendMessage(RB_GETBANDINFOA, i, (LPARAM)&info);
        if (info.hwndChild != m_hWnd || info.cyMinChild == 0)
            continue;
        BOOL bChanged = FALSE;
        if (info.cyMinChild != (UINT)pSize->cy) {
            info.cyMinChild = pSize->cy;
            bChanged = TRUE;
        }
        if (pSize->cx > 0 && info.cxMinChild != (UINT)pSize->cx) {
            info.cxMinChild = pSize->cx;
            bChanged = TRUE;
        }
        if (bChanged) {
            info.fMask = RBBIM_CHILDSIZE;
            pParent->SendMessage(RB_SETBANDINFOA, i, (LPARAM)&info);
        }
        return;
    }
}
