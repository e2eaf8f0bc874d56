// Caret movement of the editing window: the movement commands, the column
// rules they share and going to a line. Part of TWKEditCoreImpl.h.
#pragma once

// ----------------------------------------------------------- column rules

template <class Base>
int TWKEditCore<Base>::TextEnd(TWKEditLine* pLine)
{
    // Returns the byte offset where the line's text stops. When the line is at least as long as
    // the document's line end and the byte where the line end would begin equals its first byte,
    // the line end's length is taken off. Example: "ab\r\n" with a two-byte line end gives 4 - 2 =
    // 2, and a last line "ab" without one stays 2. A null line, text or document gives 0.
    TWKEdit* pEdit = GetEdit();
    if (!pLine || !pLine->pText || !pEdit)
        return 0;
    int nEnd = pLine->nLength, nLen = pEdit->m_nLineEndLen;
    if (nEnd > 0 && nLen > 0 && nEnd >= nLen && pLine->pText[nEnd - nLen] == pEdit->m_szLineEnd[0])
        nEnd -= nLen;
    return nEnd;
}

template <class Base>
int TWKEditCore<Base>::LineEndColumn(TWKEditLine* pLine)
{
    // The screen column of the end of the text, with tabs expanded by OffsetToColumn. End, Left
    // from column 0 and the move to the bottom all put the caret here.
    TWKEdit* pEdit = GetEdit();
    return pEdit ? pEdit->OffsetToColumn(pLine, TextEnd(pLine)) : 0;
}

template <class Base>
BOOL TWKEditCore<Base>::IsWordByte(char ch)
{
    // Underscore and dot always count as word bytes, and so does anything the document's
    // IsWordChar accepts. The cast to BYTE keeps high characters from going negative.
    TWKEdit* pEdit = GetEdit();
    return ch == '_' || ch == '.' || (pEdit && pEdit->IsWordChar((BYTE)ch));
}

template <class Base>
int TWKEditCore<Base>::ClampCaretColumn(int nCol)
{
    TWKEdit* pEdit = GetEdit();
    TWKEditLine* pLine = m_pCaretLine;
    if (!pEdit || !pLine || !pLine->pText)
        return nCol;
    // A tab size of zero or less falls back to 4, so the modulo below can never divide by zero.
    int nTab = pEdit->m_nTabSize > 0 ? pEdit->m_nTabSize : 4;
    // When the column falls inside a tab's expansion, the caret snaps back to the tab's own
    // column. Example: tab size 4 on "\tx", where column 2 maps to the tab at offset 0; 2 % 4 !=
    // 0, so the column becomes 0.
    int k = pEdit->ColumnToOffset(pLine, nCol);
    if (k < pLine->nLength && pLine->pText[k] == '\t' && nCol % nTab != 0)
        nCol = pEdit->OffsetToColumn(pLine, k);
    // A column selection lets the caret stand right of the text, so only the tab snap applies to
    // it.
    if (m_bSelection && m_nSelMode == 2)
        return nCol;
    // A carriage return after the first byte limits the caret to the text.
    for (int p = pLine->nLength - 1; p >= 1; p--)
    {
        // The search runs from the end, so the last carriage return at offset 1 or later sets the
        // limit.
        if (pLine->pText[p] == '\r')
        {
            int nLimit = pEdit->OffsetToColumn(pLine, p);
            if (nLimit < nCol)
                nCol = nLimit;
            break;
        }
    }
    // A line of nothing but its line end holds the caret at 0; a last line
    // without one is all text, however short.
    if (TextEnd(pLine) == 0)
        return 0;
    return nCol;
}

template <class Base>
int TWKEditCore<Base>::PrevCaretColumn(int nCol)
{
    TWKEdit* pEdit = GetEdit();
    TWKEditLine* pLine = m_pCaretLine;
    // Without a document or line text, the column just steps back by one, unclamped.
    if (!pEdit || !pLine || !pLine->pText)
        return nCol - 1;
    int nTab = pEdit->m_nTabSize > 0 ? pEdit->m_nTabSize : 4;
    // The byte checked is the one under the column to the left. If that column lies inside a tab's
    // expansion, the caret jumps to the tab's start. Example: tab size 4, caret at 4 after a
    // leading tab: column 3 maps to the tab, 3 % 4 != 0, so the result is 0.
    int k = pEdit->ColumnToOffset(pLine, nCol - 1);
    if (k < pLine->nLength && pLine->pText[k] == '\t' && (nCol - 1) % nTab != 0)
        return pEdit->OffsetToColumn(pLine, k);
    return nCol - 1;
}

template <class Base>
int TWKEditCore<Base>::NextCaretColumn(int nCol)
{
    TWKEdit* pEdit = GetEdit();
    TWKEditLine* pLine = m_pCaretLine;
    int nNext = nCol + 1;
    if (pEdit && pLine && pLine->pText)
    {
        int nTab = pEdit->m_nTabSize > 0 ? pEdit->m_nTabSize : 4;
        int k = pEdit->ColumnToOffset(pLine, nCol);
        // On a tab, the next column is the tab stop after the tab's own column: a tab at column 5
        // with size 4 gives (5 / 4 + 1) * 4 = 8.
        if (k < pLine->nLength && pLine->pText[k] == '\t')
            nNext = (pEdit->OffsetToColumn(pLine, k) / nTab + 1) * nTab;
    }
    // After clamping, the result can equal nCol, and StepCaretRight reads that as the caret being
    // at the line's limit.
    return ClampCaretColumn(nNext);
}

// ------------------------------------------------------ movement operations

template <class Base>
int TWKEditCore<Base>::StepCaretLine(int nDirection, BOOL bRedraw)
{
    // Returns 0 after a move, or the end-of-file or top-of-file message when there is no line in
    // that direction; the caret is left unchanged then.
    if (!m_pCaretLine)
        return nDirection > 0 ? IDS_TWK_ENDOFFILE : IDS_TWK_TOPOFFILE;
    TWKEditLine* pTo = nDirection > 0 ? m_pCaretLine->pNext : m_pCaretLine->pPrev;
    if (!pTo)
        return nDirection > 0 ? IDS_TWK_ENDOFFILE : IDS_TWK_TOPOFFILE;
    if (bRedraw)
        EnsureCaretVisible();
    // This is tested before m_nCaretLine changes. A caret on the bottom visible row moving down,
    // or on the top row moving up, scrolls one line, so it stays on screen.
    BOOL bEdgeRow = nDirection > 0 ? m_nCaretLine == m_nTopLine + VisibleRows() - 1 : m_nCaretLine == m_nTopLine;
    m_pCaretLine = pTo;
    if (bEdgeRow)
        ScrollOneLine(nDirection, bRedraw);
    m_nCaretLine += nDirection;
    // The column carries over to the new line and is clamped to that line's rules.
    m_nCaretCol = ClampCaretColumn(m_nCaretCol);
    if (bRedraw)
        EnsureCaretVisible();
    AnnounceScroll();
    return 0;
}

template <class Base>
int TWKEditCore<Base>::MoveCaretDown(BOOL bRedraw)
{
    return StepCaretLine(1, bRedraw);
}

template <class Base>
int TWKEditCore<Base>::MoveCaretUp(BOOL bRedraw)
{
    return StepCaretLine(-1, bRedraw);
}

template <class Base>
int TWKEditCore<Base>::MoveCaretLeft(BOOL bRedraw)
{
    // Inside the line this is one step left; from column 0 the caret wraps to the end of the
    // previous line's text.
    if (m_nCaretCol > 0)
    {
        m_nCaretCol = PrevCaretColumn(m_nCaretCol);
        if (bRedraw)
            EnsureCaretVisible();
        AnnounceScroll();
        return 0;
    }
    if (!m_pCaretLine || !m_pCaretLine->pPrev)
        return IDS_TWK_TOPOFFILE;
    StepCaretLine(-1, bRedraw);
    m_nCaretCol = LineEndColumn(m_pCaretLine);
    if (bRedraw)
        EnsureCaretVisible();
    return 0;
}

template <class Base>
void TWKEditCore<Base>::StepCaretRight(BOOL bRedraw, BOOL bRedrawLineStep)
{
    int nOld = m_nCaretCol;
    m_nCaretCol = NextCaretColumn(m_nCaretCol);
    // An unchanged column means the caret is at its clamp limit. If there is a next line, the
    // caret wraps to its start, redrawn by its own flag. m_pCaretLine must be non-null, which
    // MoveCaretRight checks.
    if (m_nCaretCol == nOld && m_pCaretLine->pNext)
    {
        // At the limit: on to the start of the next line.
        StepCaretLine(1, bRedrawLineStep);
        m_nCaretCol = 0;
    }
    if (bRedraw)
        EnsureCaretVisible();
    AnnounceScroll();
}

template <class Base>
int TWKEditCore<Base>::MoveCaretRight(BOOL bRedraw)
{
    // At TWK_MAX_COLUMNS, or without a caret line, Right does nothing and reports no error.
    if (m_nCaretCol >= TWK_MAX_COLUMNS || !m_pCaretLine)
        return 0;
    StepCaretRight(bRedraw, TRUE);
    return 0;
}

template <class Base>
int TWKEditCore<Base>::MoveCaretLineStart(BOOL bRedraw)
{
    m_nCaretCol = 0;
    if (bRedraw)
        EnsureCaretVisible();
    return 0;
}

template <class Base>
int TWKEditCore<Base>::MoveCaretLineEnd(BOOL bRedraw)
{
    m_nCaretCol = LineEndColumn(m_pCaretLine);
    if (bRedraw)
        EnsureCaretVisible();
    return 0;
}

template <class Base>
int TWKEditCore<Base>::MoveCaretPageDown(BOOL bRedraw)
{
    // End-of-file is reported only when the caret is already on the last line; a short final page
    // still moves.
    if (!m_pCaretLine || !m_pCaretLine->pNext)
        return IDS_TWK_ENDOFFILE;
    // The top line follows the caret step for step.
    for (int i = VisibleRows(); i > 0 && m_pCaretLine->pNext; i--)
    {
        // Each step moves the caret one line, for at most VisibleRows steps, and stops at the last
        // line. The top stops on its own once it has no next line.
        m_pCaretLine = m_pCaretLine->pNext, m_nCaretLine++;
        if (m_pTopLine && m_pTopLine->pNext)
            m_pTopLine = m_pTopLine->pNext, m_nTopLine++;
    }
    if (bRedraw)
    {
        this->Invalidate(FALSE);
        this->UpdateWindow();
        EnsureCaretVisible();
    }
    AnnounceScroll();
    return 0;
}

template <class Base>
int TWKEditCore<Base>::MoveCaretPageUp(BOOL bRedraw)
{
    if (!m_pCaretLine || !m_pCaretLine->pPrev)
        return IDS_TWK_TOPOFFILE;
    if (bRedraw)
        EnsureCaretVisible();
    int nOldTop = m_nTopLine;
    for (int i = VisibleRows(); i > 0; i--)
    {
        if (m_pTopLine && m_pTopLine->pPrev)
        {
            m_pTopLine = m_pTopLine->pPrev, m_nTopLine--;
            m_pCaretLine = m_pCaretLine->pPrev, m_nCaretLine--;
        }
        else if (m_pCaretLine->pPrev)
            m_pCaretLine = m_pCaretLine->pPrev, m_nCaretLine--;
    }
    if (bRedraw)
    {
        // Only a moved top needs a full repaint.
        if (m_nTopLine != nOldTop)
        {
            this->Invalidate(FALSE);
            this->UpdateWindow();
        }
        EnsureCaretVisible();
    }
    AnnounceScroll();
    return 0;
}

template <class Base>
void TWKEditCore<Base>::PlaceAtFirstLine()
{
    UpdateLineCount();
    m_pCaretLine = m_pTopLine = GetEdit()->GetFirstLine();
    m_nCaretCol = m_nFirstCol = 0;
    m_nTopLine = m_nCaretLine = 1;
}

template <class Base>
void TWKEditCore<Base>::PlaceAtLastLine()
{
    // Counted on from the caret's line when its number is right, without
    // renumbering the whole text.
    TWKEditLine* pLast = m_pCaretLine;
    int nLast = m_nCaretLine;
    // The walk starts from the caret line, so m_pCaretLine must be non-null; MoveCaretToBottom
    // checks this.
    while (pLast->pNext)
        pLast = pLast->pNext, nLast++;
    if (m_pCaretLine->nLineNo != m_nCaretLine || pLast->nLineNo != nLast || nLast != GetEdit()->m_nLineCount)
        nLast = RenumberAllLines();
    m_pCaretLine = m_pTopLine = pLast;
    m_nCaretLine = m_nTopLine = nLast;
    // The last line becomes the bottom row.
    for (int i = VisibleRows() - 1; i > 0 && m_pTopLine->pPrev; i--)
        m_pTopLine = m_pTopLine->pPrev, m_nTopLine--;
    m_nCaretCol = m_nFirstCol = 0;
}

template <class Base>
int TWKEditCore<Base>::MoveCaretToTop(BOOL bRedraw)
{
    TWKEdit* pEdit = GetEdit();
    if (!pEdit || !m_pCaretLine || (!m_pCaretLine->pPrev && m_nCaretCol == 0))
        return IDS_TWK_TOPOFFILE;
    PlaceAtFirstLine();
    if (bRedraw)
    {
        this->Invalidate(FALSE);
        EnsureCaretVisible();
    }
    return 0;
}

template <class Base>
int TWKEditCore<Base>::MoveCaretToBottom(BOOL bRedraw)
{
    TWKEdit* pEdit = GetEdit();
    if (!pEdit || !m_pCaretLine)
        return 0;
    PlaceAtLastLine();
    // Unlike PlaceAtLastLine, which leaves column 0, the caret ends at the end of the last line's
    // text.
    m_nCaretCol = LineEndColumn(m_pCaretLine);
    if (bRedraw)
    {
        this->Invalidate(FALSE);
        EnsureCaretVisible();
    }
    return 0;
}

template <class Base>
int TWKEditCore<Base>::MoveCaretWordLeft(BOOL bRedraw)
{
    TWKEdit* pEdit = GetEdit();
    if (!pEdit || !m_pCaretLine)
        return IDS_TWK_NOTEXT;
    if (m_nCaretCol == 0)
    {
        if (!m_pCaretLine->pPrev)
            return IDS_TWK_TOPOFFILE;
        // From column 0 the caret first goes to the end of the previous line, and the search
        // starts there.
        if (MoveCaretUp(m_bUpdate) == 0)
            MoveCaretLineEnd(m_bUpdate);
    }
    TWKEditLine* pLine = m_pCaretLine;
    if (!pLine->pText)
        return IDS_TWK_NOTEXT;
    int nEnd = TextEnd(pLine);
    if (nEnd == 0)
    {
        m_nCaretCol = 0;
        if (bRedraw)
            EnsureCaretVisible();
        return 0;
    }
    int o = pEdit->ColumnToOffset(pLine, m_nCaretCol);
    // A column right of the text is searched from the text end.
    if (o > nEnd)
        o = nEnd;
    // First the non-word bytes are skipped, then the word. Both loops stop at offset 1, so byte 0
    // is judged below. Example: "foo bar" at offset 7: the first loop skips nothing, the second
    // stops at 4, the start of "bar".
    while (o > 1 && !IsWordByte(pLine->pText[o - 1]))
        o--;
    while (o > 1 && IsWordByte(pLine->pText[o - 1]))
        o--;
    // At offset 1, a blank or control byte (9 to 13) at offset 0 means the line starts with
    // blanks, so the caret goes to the previous line's end. Any other byte 0 puts the caret at
    // offset 0.
    if (o == 1)
    {
        BYTE b = (BYTE)pLine->pText[0];
        if (b == ' ' || (b >= 9 && b <= 13))
        {
            // Leading blanks: the word before is on the previous line.
            if (!pLine->pPrev)
                return IDS_TWK_TOPOFFILE;
            StepCaretLine(-1, bRedraw);
            MoveCaretLineEnd(m_bUpdate);
            return 0;
        }
        o = 0;
    }
    m_nCaretCol = pEdit->OffsetToColumn(pLine, o);
    // A column left of the first visible column scrolls the view left to it.
    if (m_nFirstCol > m_nCaretCol)
    {
        m_nFirstCol = m_nCaretCol;
        if (bRedraw)
            this->Invalidate(FALSE);
    }
    if (bRedraw)
        EnsureCaretVisible();
    return 0;
}

template <class Base>
int TWKEditCore<Base>::MoveCaretWordRight(BOOL bRedraw)
{
    TWKEdit* pEdit = GetEdit();
    TWKEditLine* pLine = m_pCaretLine;
    if (!pEdit || !pLine)
        return 0;
    int nEnd = TextEnd(pLine);
    // At or past the text end, the caret goes to the start of the next line, or stays at the line
    // end on the last line.
    if (m_nCaretCol >= pEdit->OffsetToColumn(pLine, nEnd))
    {
        if (!pLine->pNext)
            MoveCaretLineEnd(m_bUpdate);
        else
        {
            StepCaretLine(1, bRedraw);
            m_nCaretCol = 0;
            if (bRedraw)
                EnsureCaretVisible();
        }
        return 0;
    }
    int o = pEdit->ColumnToOffset(pLine, m_nCaretCol);
    // The rest of the current word is skipped, then the non-word bytes. Example: "foo bar" at 0
    // skips "foo" to 3 and the space to 4.
    if (o < nEnd && IsWordByte(pLine->pText[o]))
    {
        while (o < nEnd && IsWordByte(pLine->pText[o]))
            o++;
    }
    while (o < nEnd && !IsWordByte(pLine->pText[o]))
        o++;
    // With no word before the text end, the caret goes to the next line's start; on the last line
    // it stays where it is.
    if (o < nEnd)
    {
        m_nCaretCol = pEdit->OffsetToColumn(pLine, o);
        if (bRedraw)
            EnsureCaretVisible();
    }
    else if (pLine->pNext)
    {
        MoveCaretDown(m_bUpdate);
        m_nCaretCol = 0;
        if (bRedraw)
            EnsureCaretVisible();
    }
    return 0;
}

// ------------------------------------------------------------ go to line

template <class Base>
int TWKEditCore<Base>::GoToLine(int nLine)
{
    return GoToLineColumn(nLine, 0);
}

template <class Base>
int TWKEditCore<Base>::GoToLineColumn(int nLine, int nCol)
{
    TWKEdit* pEdit = GetEdit();
    if (!pEdit || !m_pTopLine)
        return 0;
    // Lines from build messages may name a line a shorter file lacks.
    TWKEditLine* pTarget = pEdit->GetFirstLine();
    int n = 1;
    for (; n < nLine && pTarget->pNext; n++)
        pTarget = pTarget->pNext;
    // The column is clamped only to 0 through TWK_MAX_COLUMNS, not to the line's text.
    nCol = std::min(std::max(nCol, 0), TWK_MAX_COLUMNS);

    m_nCaretLine = n;
    // A window with no visible rows counts as one row.
    int nRows = VisibleRows() > 0 ? VisibleRows() : 1;
    int nTop = m_nTopLine;
    // The top moves only when the target is off screen. Above the view, the target becomes the
    // top; below it, the target becomes the bottom row. Example: top 10, 20 rows, target 50 gives
    // top 31.
    if (n < m_nTopLine)
        nTop = n;
    else if (n > m_nTopLine + nRows - 1)
        nTop = n - nRows + 1;
    BOOL bTopChanged = nTop != m_nTopLine;
    if (bTopChanged)
    {
        TWKEditLine* pTop = pEdit->GetFirstLine();
        int i = 1;
        for (; i < nTop && pTop->pNext; i++)
            pTop = pTop->pNext;
        m_pTopLine = pTop;
        m_nTopLine = i;
        PositionCaret();
    }
    m_pCaretLine = pTarget;
    m_nCaretCol = nCol;
    // m_bUpdate is forced on for this call, so the jump is always brought into view even while
    // updates are off; it is restored afterward.
    BOOL bUpdate = m_bUpdate;
    m_bUpdate = TRUE;
    EnsureCaretVisible();
    m_bUpdate = bUpdate;
    if (bTopChanged && this->m_hWnd)
    {
        // The view is fully erased and repainted only when the top moved.
        this->Invalidate(TRUE);
        this->UpdateWindow();
    }
    return 0;
}

// --------------------------------------------------------------- commands

template <class Base>
void TWKEditCore<Base>::OnDown() { EndSelectionForCommand(); MoveCaretDown(m_bUpdate); }
// Like OnDown above, every command here first ends the selection and then moves with m_bUpdate as
// the redraw flag. The movement's return code is dropped.
template <class Base>
void TWKEditCore<Base>::OnUp() { EndSelectionForCommand(); MoveCaretUp(m_bUpdate); }
template <class Base>
void TWKEditCore<Base>::OnLeft() { EndSelectionForCommand(); MoveCaretLeft(m_bUpdate); }
template <class Base>
void TWKEditCore<Base>::OnRight() { EndSelectionForCommand(); MoveCaretRight(m_bUpdate); }
template <class Base>
void TWKEditCore<Base>::OnPageUp() { EndSelectionForCommand(); MoveCaretPageUp(m_bUpdate); }
template <class Base>
void TWKEditCore<Base>::OnPageDown() { EndSelectionForCommand(); MoveCaretPageDown(m_bUpdate); }
template <class Base>
void TWKEditCore<Base>::OnHome() { EndSelectionForCommand(); MoveCaretLineStart(m_bUpdate); }
template <class Base>
void TWKEditCore<Base>::OnEnd() { EndSelectionForCommand(); MoveCaretLineEnd(m_bUpdate); }
template <class Base>
void TWKEditCore<Base>::OnTopOfFile() { EndSelectionForCommand(); MoveCaretToTop(m_bUpdate); }
template <class Base>
void TWKEditCore<Base>::OnBottomOfFile() { EndSelectionForCommand(); MoveCaretToBottom(m_bUpdate); }
template <class Base>
void TWKEditCore<Base>::OnWordLeft() { EndSelectionForCommand(); MoveCaretWordLeft(m_bUpdate); }
template <class Base>
void TWKEditCore<Base>::OnWordRight() { EndSelectionForCommand(); MoveCaretWordRight(m_bUpdate); }
