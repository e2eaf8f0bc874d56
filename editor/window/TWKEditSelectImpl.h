// The selection of the editing window: beginning, extending and ending it,
// the selection commands, Select All and reading it back. Part of
// TWKEditCoreImpl.h.
#pragma once
#include <utility>

template <class Base>
int TWKEditCore<Base>::IsPosBefore(TWKEditLine* pA, int nColA, TWKEditLine* pB, int nColB)
{
    // A missing line on either side gives 1, so ExtendSelection then keeps the anchor as the
    // start.
    if (!pA || !pB)
        return 1;
    // The same line is settled by the columns, because the walk below starts one line past each
    // position and would never see this case.
    if (pA == pB)
        return nColA <= nColB;
    // Walk forwards from both at once: whichever meets the other is earlier.
    for (TWKEditLine *p = pA->pNext, *q = pB->pNext; p || q; p = p ? p->pNext : p, q = q ? q->pNext : q)
    {
        // The walker from A has reached B's line, so A comes first.
        if (p == pB)
            return 1;
        // The walker from B has reached A's line, so B comes first.
        if (q == pA)
            return 0;
    }
    // Neither walker met the other's line, for example when the two lines are not in the same
    // list.
    return 0;
}

// Looks for the first line flagged LINE_SELSTART and the first flagged LINE_SELEND, searching
// outwards from the top visible line. Each output pointer is optional. A mark that is not found
// yields NULL and column 0, and the result is nonzero only when both marks were found.
template <class Base>
int TWKEditCore<Base>::FindSelectionMarks(TWKEditLine** ppStart, int* pnStartCol, TWKEditLine** ppEnd, int* pnEndCol)
{
    TWKEditLine* pStart = NULL;
    TWKEditLine* pEnd = NULL;
    // The first pass runs forward through pNext; the second starts again at the top line and runs
    // back through pPrev. The second pass runs only if a mark is still missing.
    for (int nDir = 0; nDir < 2 && (!pStart || !pEnd); nDir++)
        for (TWKEditLine* p = m_pTopLine; p && (!pStart || !pEnd); p = nDir ? p->pPrev : p->pNext)
        {
            if (!pStart && (p->dwFlags & LINE_SELSTART))
                pStart = p;
            if (!pEnd && (p->dwFlags & LINE_SELEND))
                pEnd = p;
        }
    if (ppStart)
        *ppStart = pStart;
    if (pnStartCol)
        *pnStartCol = pStart ? pStart->nSelStartCol : 0;
    if (ppEnd)
        *ppEnd = pEnd;
    if (pnEndCol)
        *pnEndCol = pEnd ? pEnd->nSelEndCol : 0;
    return pStart && pEnd;
}

// Walks forward from pLine and clears the start mark on each line until it meets the line flagged
// LINE_SELEND. That line has all its marks cleared and ends the walk. Without an end mark the walk
// runs to the end of the list. It always returns 0.
template <class Base>
int TWKEditCore<Base>::ClearSelectionRange(TWKEditLine* pLine)
{
    TWKEdit* pEdit = GetEdit();
    for (TWKEditLine* p = pLine; p && pEdit; p = p->pNext)
    {
        if (p->dwFlags & LINE_SELEND)
        {
            pEdit->ClearLineSelectionMarks(p);
            break;
        }
        pEdit->ClearSelectionStart(p);
    }
    return 0;
}

// Hands the clearing of every line mark to the store and returns 0 whether or not a store exists.
template <class Base>
int TWKEditCore<Base>::ClearSelectionMarks()
{
    if (TWKEdit* pEdit = GetEdit())
        pEdit->ClearAllSelectionMarks();
    return 0;
}

// Collapses the anchor, start and end onto the caret and enters selection mode with the given
// mode, where 2 is the column block. The caret is destroyed while selecting; ClearSelection
// creates it again. The second parameter is not used.
template <class Base>
int TWKEditCore<Base>::BeginSelection(int nMode, int)
{
    // While the replace dialog is open the existing line marks stay in place.
    if (!m_bReplaceDlgOpen)
        ClearSelectionMarks();
    m_pAnchorLine = m_pSelStartLine = m_pSelEndLine = m_pCaretLine;
    m_nAnchorCol = m_nSelStartCol = m_nSelEndCol = m_nCaretCol;
    m_nSelMode = nMode;
    m_bSelection = TRUE;
    if (m_bCaretCreated)
    {
        ::DestroyCaret();
        m_bCaretCreated = FALSE;
    }
    return 0;
}

// Toggles the drawn selection. In column mode the client area is invalidated instead of inverted.
// Otherwise it inverts through a client DC, but only in the window that the store records as the
// focus window.
template <class Base>
void TWKEditCore<Base>::InvertSelection()
{
    if (!this->m_hWnd)
        return;
    if (m_nSelMode == 2)
    {
        this->Invalidate(FALSE);
        return;
    }
    TWKEdit* pEdit = GetEdit();
    if (pEdit && pEdit->m_pFocusWnd == this)
    {
        CClientDC dc(this);
        InvertSelection(&dc);
    }
}

// Recomputes the selection ends from the anchor and the caret, inverting the old range off before
// the change and the new one on after it, so the screen stays in step.
template <class Base>
int TWKEditCore<Base>::ExtendSelection(BOOL bRedraw)
{
    TWKEdit* pEdit = GetEdit();
    // The screen shows the selection only in the window that last had the
    // focus: there the old range is inverted back and the new one inverted.
    BOOL bShown = bRedraw && this->m_hWnd && pEdit && pEdit->m_pFocusWnd == this;
    // One heap DC serves both inversions and is deleted after the second.
    CClientDC* pDC = bShown ? new CClientDC(this) : NULL;
    if (pDC)
        InvertSelection(pDC);
    // A column block keeps the anchor as the start and the caret as the end without ordering them,
    // because these are the block's corners.
    if (m_nSelMode == 2)
    {
        m_pSelStartLine = m_pAnchorLine, m_nSelStartCol = m_nAnchorCol;
        m_pSelEndLine = m_pCaretLine, m_nSelEndCol = m_nCaretCol;
    }
    else if (IsPosBefore(m_pAnchorLine, m_nAnchorCol, m_pCaretLine, m_nCaretCol))
    {
        m_pSelStartLine = m_pAnchorLine, m_nSelStartCol = m_nAnchorCol;
        m_pSelEndLine = m_pCaretLine, m_nSelEndCol = m_nCaretCol;
    }
    else
    {
        m_pSelStartLine = m_pCaretLine, m_nSelStartCol = m_nCaretCol;
        m_pSelEndLine = m_pAnchorLine, m_nSelEndCol = m_nAnchorCol;
    }
    if (pDC)
    {
        InvertSelection(pDC);
        delete pDC;
    }
    if (bRedraw && this->m_hWnd)
    {
        // The step's marks lie on the old and the new caret line.
        if (pEdit)
            for (TWKEditLine* p : {m_pSelStartLine, m_pSelEndLine, m_pCaretLine})
                pEdit->ClearLineSelectionMarks(p);
    }
    return 0;
}

// Leaves selection mode and undoes what selecting set up: the caret is recreated at 2 pixels by
// the line height if this window has the focus, the timer is killed and the mouse capture is
// released. The mode returns to stream in both outcomes.
template <class Base>
int TWKEditCore<Base>::ClearSelection(BOOL bRedraw)
{
    m_bSelection = FALSE;
    if (this->m_hWnd && ::GetFocus() == this->m_hWnd && !m_bCaretCreated)
    {
        this->CreateSolidCaret(2, m_nLineHeight);
        m_bCaretCreated = TRUE;
        this->ShowCaret();
        PositionCaret();
    }
    if (m_nTimerID && this->m_hWnd)
    {
        this->KillTimer(m_nTimerID);
        m_nTimerID = 0;
    }
    if (m_bMouseSelecting)
    {
        m_bMouseSelecting = FALSE;
        if (::GetCapture() == this->m_hWnd)
            ::ReleaseCapture();
    }
    // With no range there is nothing to erase; IDS_TWK_NOTEXT reports that, after the flag and the
    // mode have been reset.
    if (!m_pSelStartLine || !m_pSelEndLine)
    {
        m_nSelMode = 1;
        return IDS_TWK_NOTEXT;
    }
    // The inversion must happen before the ends are nulled, because it draws the current range.
    if (bRedraw)
        InvertSelection();
    m_pSelStartLine = m_pSelEndLine = NULL;
    m_nSelStartCol = m_nSelEndCol = 0;
    m_nSelMode = 1;
    return 0;
}

// Gives the selection as line plus byte offset and returns 1, with *pbColumn set for column mode.
// With no range, both positions are set to the caret and 0 is returned. pStart and pEnd are
// written without a check. Without a store only *pbColumn is written.
template <class Base>
int TWKEditCore<Base>::GetSelection(TWKEditPos* pStart, TWKEditPos* pEnd, BOOL* pbColumn)
{
    TWKEdit* pEdit = GetEdit();
    if (pbColumn)
        *pbColumn = FALSE;
    if (!pEdit)
        return 0;
    if (m_pSelStartLine && m_pSelEndLine)
    {
        pStart->pLine = m_pSelStartLine;
        pStart->nOffset = pEdit->ColumnToOffset(m_pSelStartLine, m_nSelStartCol);
        pEnd->pLine = m_pSelEndLine;
        pEnd->nOffset = pEdit->ColumnToOffset(m_pSelEndLine, m_nSelEndCol);
        if (pbColumn)
            *pbColumn = m_nSelMode == 2;
        return 1;
    }
    pStart->pLine = pEnd->pLine = m_pCaretLine;
    pStart->nOffset = pEnd->nOffset = pEdit->ColumnToOffset(m_pCaretLine, m_nCaretCol);
    return 0;
}

// Performs one selecting step for the movement commands. dwMark goes on the caret before the move
// and the opposite mark on the caret after it, and then the range is extended. Moves up or left
// pass LINE_SELEND, because the old caret spot becomes the later end. For example, a step right
// from column 4 marks the start at column 4 and the end at column 5.
template <class Base>
void TWKEditCore<Base>::SelectMove(DWORD dwMark, int (TWKEditCore::*pfnMove)(BOOL), int nMode, BOOL bRedraw)
{
    if (!m_pCaretLine)
        return;
    // A first step starts the selection, anchoring it at the caret before the move.
    if (!m_bSelection)
        BeginSelection(nMode, 0);
    TWKEdit* pEdit = GetEdit();
    auto mark = [this, pEdit](DWORD dwFlag) {
        if (pEdit)
            pEdit->SetSelectionMark(m_pCaretLine, (WORD)dwFlag, m_nCaretCol);
    };
    mark(dwMark);
    (this->*pfnMove)(bRedraw);
    mark(dwMark == LINE_SELSTART ? LINE_SELEND : LINE_SELSTART);
    ExtendSelection(bRedraw);
}

// Clears any selection, anchors a stream selection at the first line, then takes the caret to the
// end of the last line and extends to it. It returns 0 in every case.
template <class Base>
int TWKEditCore<Base>::SelectAll(BOOL bRedraw)
{
    TWKEdit* pEdit = GetEdit();
    if (!pEdit || !m_pCaretLine)
        return 0;
    if (m_bSelection)
        ClearSelection(bRedraw);
    PlaceAtFirstLine();
    BeginSelection(1, 0);
    PlaceAtLastLine();
    MoveCaretLineEnd(FALSE);
    // Painting shows the new range: nothing is inverted here.
    ExtendSelection(FALSE);
    if (bRedraw && this->m_hWnd)
    {
        this->Invalidate(FALSE);
        this->UpdateWindow();
    }
    return 0;
}

// Puts the caret at pPos and selects nSelectCols columns to its right on the same line, scrolling
// sideways so that the range shows. With nSelectCols at 0 the range is empty.
template <class Base>
int TWKEditCore<Base>::MoveCaretTo(TWKEditPos* pPos, int nSelectCols, BOOL bRedraw)
{
    TWKEdit* pEdit = GetEdit();
    if (!pEdit || !pPos || !pPos->pLine)
        return 0;
    if (m_bSelection && bRedraw)
        ClearSelection(bRedraw);
    if (pPos->pLine != m_pCaretLine)
    {
        m_pCaretLine = pPos->pLine;
        m_nCaretLine = pPos->pLine->nLineNo;
    }
    int nStart = pEdit->OffsetToColumn(pPos->pLine, pPos->nOffset);
    m_nCaretCol = nStart;
    // Shown by painting or by the inversion below, not by what was there.
    if (!bRedraw && m_bSelection && this->m_hWnd)
        this->Invalidate(FALSE);
    // The anchor is taken at the start column, before the caret moves to the end.
    BeginSelection(1, 0);
    pEdit->SetSelectionMark(m_pCaretLine, LINE_SELSTART, nStart);
    int nEnd = nStart + nSelectCols;
    m_nCaretCol = nEnd;
    // The horizontal placement is skipped while the client width or the character width is still
    // 0.
    if (m_rcClient.right != 0 && m_nCharWidth != 0)
    {
        int nVisible = (m_rcClient.right - m_nTextLeft) / m_nCharWidth;
        BOOL bPlaced = TRUE;
        // The window shows columns m_nFirstCol up to nVisible. For example, with 80 visible
        // columns, first column 0, start 100 and end 105, the third case sets the first column to
        // 35, which puts the end 10 columns short of the right edge.
        if (nEnd + 3 < nVisible)
            m_nFirstCol = 0;
        else if (nStart < m_nFirstCol)
            m_nFirstCol = nStart - 10 > 0 ? nStart - 10 : 0;
        else if (nEnd >= m_nFirstCol + nVisible)
            m_nFirstCol = nEnd - nVisible + 10 > 0 ? nEnd - nVisible + 10 : 0;
        else
            bPlaced = FALSE;
        if (bPlaced && this->m_hWnd)
            this->Invalidate(TRUE);
    }
    if (bRedraw)
        EnsureCaretVisible();
    pEdit->SetSelectionMark(m_pCaretLine, LINE_SELEND, nEnd);
    ExtendSelection(bRedraw);
    if (bRedraw)
        EnsureCaretVisible();
    return 0;
}

// Puts the selected text into strOut when the selection lies on one line; otherwise it puts in the
// word under the caret. It returns FALSE with strOut empty when there is no store, the caret line
// has no text, or the caret is not on a word character.
template <class Base>
BOOL TWKEditCore<Base>::GetSelectionOrWord(CString& strOut)
{
    strOut.Empty();
    TWKEdit* pEdit = GetEdit();
    if (!pEdit)
        return FALSE;
    TWKEditLine* pLine = m_pSelStartLine;
    // A selection spanning several lines, or one reaching TWK_MAX_COLUMNS, falls through to the
    // word at the caret.
    if (pLine && pLine == m_pSelEndLine && m_nSelEndCol < TWK_MAX_COLUMNS && pLine->pText)
    {
        int a = pEdit->ColumnToOffset(pLine, m_nSelStartCol), b = pEdit->ColumnToOffset(pLine, m_nSelEndCol);
        // The columns can be reversed in a column block drawn leftward.
        if (a > b)
            std::swap(a, b);
        if (b > pLine->nLength)
            b = pLine->nLength;
        if (a > b)
            a = b;
        int n = b - a < TWK_MAX_COLUMNS ? b - a : TWK_MAX_COLUMNS;
        int nEol = pEdit->m_nLineEndLen;
        // Only the first character of the line end is compared. For example, with "ab\r\n", a
        // two-byte line end and offsets 0 to 4, n drops from 4 to 2, giving "ab".
        if (nEol > 0 && n >= nEol && pLine->pText[a + n - nEol] == pEdit->m_szLineEnd[0])
            n -= nEol;
        strOut = CString(pLine->pText + a, n);
        return TRUE;
    }
    pLine = m_pCaretLine;
    if (!pLine || !pLine->pText)
        return FALSE;
    int e = pLine->nLength;
    // e becomes the end of the visible text, with the line end left out.
    if (e > 1 && e >= pEdit->m_nLineEndLen && pLine->pText[e - pEdit->m_nLineEndLen] == pEdit->m_szLineEnd[0])
        e -= pEdit->m_nLineEndLen;
    int o = pEdit->ColumnToOffset(pLine, m_nCaretCol);
    auto isWord = [pEdit](char ch) { return ch == '_' || pEdit->IsWordChar((BYTE)ch); };
    // The caret must sit on a word character inside the text. Word characters are '_' and whatever
    // IsWordChar accepts.
    if (e == 0 || o + 1 > e || !isWord(pLine->pText[o]))
        return FALSE;
    while (o > 0 && isWord(pLine->pText[o - 1]))
        o--;
    int q = o;
    while (q < e && isWord(pLine->pText[q]))
        q++;
    strOut = CString(pLine->pText + o, q - o);
    return TRUE;
}

// --------------------------------------------------------------- commands

template <class Base>
void TWKEditCore<Base>::OnSelectUp() { SelectMove(LINE_SELEND, &TWKEditCore::MoveCaretUp, m_nSelMode, m_bUpdate); }
// These key commands pass the current mode and update flag to SelectMove. The mark passed goes to
// the end for moves toward the top or left and to the start for moves toward the bottom or right.
template <class Base>
void TWKEditCore<Base>::OnSelectLeft() { SelectMove(LINE_SELEND, &TWKEditCore::MoveCaretLeft, m_nSelMode, m_bUpdate); }
template <class Base>
void TWKEditCore<Base>::OnSelectDown() { SelectMove(LINE_SELSTART, &TWKEditCore::MoveCaretDown, m_nSelMode, m_bUpdate); }
template <class Base>
void TWKEditCore<Base>::OnSelectEnd() { SelectMove(LINE_SELSTART, &TWKEditCore::MoveCaretLineEnd, m_nSelMode, m_bUpdate); }
template <class Base>
void TWKEditCore<Base>::OnSelectHome() { SelectMove(LINE_SELEND, &TWKEditCore::MoveCaretLineStart, m_nSelMode, m_bUpdate); }
template <class Base>
void TWKEditCore<Base>::OnSelectPageDown() { SelectMove(LINE_SELSTART, &TWKEditCore::MoveCaretPageDown, m_nSelMode, m_bUpdate); }
template <class Base>
void TWKEditCore<Base>::OnSelectWordLeft() { SelectMove(LINE_SELEND, &TWKEditCore::MoveCaretWordLeft, m_nSelMode, m_bUpdate); }
template <class Base>
void TWKEditCore<Base>::OnSelectPageUp() { SelectMove(LINE_SELEND, &TWKEditCore::MoveCaretPageUp, m_nSelMode, m_bUpdate); }
template <class Base>
void TWKEditCore<Base>::OnSelectRight() { SelectMove(LINE_SELSTART, &TWKEditCore::MoveCaretRight, m_nSelMode, m_bUpdate); }
template <class Base>
void TWKEditCore<Base>::OnSelectWordRight() { SelectMove(LINE_SELSTART, &TWKEditCore::MoveCaretWordRight, m_nSelMode, m_bUpdate); }
template <class Base>
void TWKEditCore<Base>::OnSelectToBottom() { SelectMove(LINE_SELSTART, &TWKEditCore::MoveCaretToBottom, m_nSelMode, m_bUpdate); }
template <class Base>
void TWKEditCore<Base>::OnSelectToTop() { SelectMove(LINE_SELEND, &TWKEditCore::MoveCaretToTop, m_nSelMode, m_bUpdate); }
template <class Base>
void TWKEditCore<Base>::OnSelectAll() { SelectAll(m_bUpdate); }
// Select All stays enabled, even with no text.
template <class Base>
void TWKEditCore<Base>::OnUpdateSelectAll(CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); }

// ------------------------------------------------- programmatic selection

template <class Base>
int TWKEditCore<Base>::SelectWord(BOOL bRedraw)
{
    // Selects the word at the caret like GetSelectionOrWord, but with the document's own bounds as
    // well. The backward scan stops after a terminator character, and the forward scan stops
    // before a start character. It returns 0 in every case.
    TWKEdit* pEdit = GetEdit();
    if (!pEdit || !m_pCaretLine)
        return 0;
    if (m_bSelection)
        ClearSelection(bRedraw);
    TWKEditLine* pLine = m_pCaretLine;
    if (!pLine->pText)
        return 0;
    int e = pLine->nLength, nEol = pEdit->m_nLineEndLen;
    if (e > 1 && e >= nEol && pLine->pText[e - nEol] == pEdit->m_szLineEnd[0])
        e -= nEol;
    int o = pEdit->ColumnToOffset(pLine, m_nCaretCol);
    auto isWord = [pEdit](char ch) { return ch == '_' || pEdit->IsWordChar((BYTE)ch); };
    if (e == 0 || o + 1 > e || !isWord(pLine->pText[o]))
        return 0;
    // The terminator itself is not taken, because the character before o is the one tested.
    while (o > 0 && !pEdit->m_TerminatorChars[(BYTE)pLine->pText[o - 1]] && isWord(pLine->pText[o - 1]))
        o--;
    // The selection begins at the word's start, so the anchor stays there while the caret goes to
    // the word's end.
    m_nCaretCol = pEdit->OffsetToColumn(pLine, o);
    BeginSelection(1, 0);
    pEdit->SetSelectionMark(pLine, LINE_SELSTART, m_nCaretCol);
    while (o < e && !pEdit->m_StartChars[(BYTE)pLine->pText[o]] && isWord(pLine->pText[o]))
        o++;
    m_nCaretCol = pEdit->OffsetToColumn(pLine, o);
    if (bRedraw)
        EnsureCaretVisible();
    pEdit->SetSelectionMark(pLine, LINE_SELEND, m_nCaretCol);
    ExtendSelection(bRedraw);
    return 0;
}

template <class Base>
void TWKEditCore<Base>::PlaceForSelection(TWKEditPos* pPos)
{
    TWKEdit* pEdit = GetEdit();
    int n = TWKEdit::GetLineNo(pPos->pLine);
    // A window not yet laid out counts as having one row, so the scroll arithmetic still places
    // the line.
    int nRows = VisibleRows() > 0 ? VisibleRows() : 1;
    m_nCaretLine = n;
    BOOL bScrolled = TRUE;
    if (n < m_nTopLine)
        SetTopLine(n, FALSE);
    else if (n >= m_nTopLine + nRows)
        SetTopLine(n - nRows + 1, FALSE);
    else
        bScrolled = FALSE;
    m_pCaretLine = pPos->pLine;
    m_nCaretCol = pEdit->OffsetToColumn(pPos->pLine, pPos->nOffset);
    EnsureCaretVisible();
    if (bScrolled && this->m_hWnd)
    {
        this->Invalidate(TRUE);
        this->UpdateWindow();
    }
}

// Sets a selection from two positions. The caret goes to the start, the selection is anchored
// there, and then the caret goes to the end and the range is extended without inverting, since a
// full repaint follows. It returns 0 even when the input is rejected.
template <class Base>
int TWKEditCore<Base>::SetSelection(TWKEditPos* pStart, TWKEditPos* pEnd, BOOL bColumn)
{
    if (!GetEdit() || !pStart || !pEnd || !pStart->pLine || !pEnd->pLine)
        return 0;
    ClearSelection(FALSE);
    PlaceForSelection(pStart);
    BeginSelection(bColumn ? 2 : 1, 0);
    PlaceForSelection(pEnd);
    ExtendSelection(FALSE);
    if (this->m_hWnd)
    {
        this->Invalidate(FALSE);
        this->UpdateWindow();
    }
    EnsureCaretVisible();
    UpdateViews(this, 0, NULL);
    return 0;
}

// These programmatic variants take the mode and the redraw flag from the caller, where the key
// commands take them from the window, and they return 0.
template <class Base>
int TWKEditCore<Base>::SelectLeft(int nMode, BOOL bRedraw)
{ SelectMove(LINE_SELEND, &TWKEditCore::MoveCaretLeft, nMode, bRedraw); return 0; }
template <class Base>
int TWKEditCore<Base>::SelectRight(int nMode, BOOL bRedraw)
{ SelectMove(LINE_SELSTART, &TWKEditCore::MoveCaretRight, nMode, bRedraw); return 0; }
template <class Base>
int TWKEditCore<Base>::SelectEnd(int nMode, BOOL bRedraw)
{ SelectMove(LINE_SELSTART, &TWKEditCore::MoveCaretLineEnd, nMode, bRedraw); return 0; }
template <class Base>
int TWKEditCore<Base>::SelectWordLeft(int nMode, BOOL bRedraw)
{ SelectMove(LINE_SELEND, &TWKEditCore::MoveCaretWordLeft, nMode, bRedraw); return 0; }
template <class Base>
int TWKEditCore<Base>::SelectWordRight(int nMode, BOOL bRedraw)
{ SelectMove(LINE_SELSTART, &TWKEditCore::MoveCaretWordRight, nMode, bRedraw); return 0; }
template <class Base>
int TWKEditCore<Base>::SelectPageUp(int nMode, BOOL bRedraw)
{ SelectMove(LINE_SELEND, &TWKEditCore::MoveCaretPageUp, nMode, bRedraw); return 0; }
template <class Base>
int TWKEditCore<Base>::SelectPageDown(int nMode, BOOL bRedraw)
{ SelectMove(LINE_SELSTART, &TWKEditCore::MoveCaretPageDown, nMode, bRedraw); return 0; }
template <class Base>
int TWKEditCore<Base>::SelectToTop(int nMode, BOOL bRedraw)
{ SelectMove(LINE_SELEND, &TWKEditCore::MoveCaretToTop, nMode, bRedraw); return 0; }
