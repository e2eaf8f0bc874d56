// Typing and the editing commands of the editing window: characters, line
// breaks with indentation, Delete, Backspace, Tab and BackTab, deleting the
// selection, the insert mode, Undo and Redo, and replacing the text. Part of
// TWKEditCoreImpl.h.
#pragma once

// ----------------------------------------------------------------- helpers

template <class Base>
TWKEditPos TWKEditCore<Base>::CaretPos()
{
    // Gives the caret as line plus byte offset. GetEdit must not be null here.
    TWKEditPos pos = {m_pCaretLine, GetEdit()->ColumnToOffset(m_pCaretLine, m_nCaretCol)};
    return pos;
}

// Is TRUE only when both ends are set and differ. A selection just begun, with both ends on the
// caret, counts as no range.
template <class Base>
BOOL TWKEditCore<Base>::HasAnchoredRange() const
{
    if (!m_pSelStartLine || !m_pSelEndLine)
        return FALSE;
    return !(m_pSelStartLine == m_pSelEndLine && m_nSelStartCol == m_nSelEndCol);
}

// Gives the columns the caret line will take once typing fills up to the caret, including the line
// end. For example, text 10 columns wide, a caret at column 15 and a 2-byte line end give 17,
// which callers compare with GetMaxLineWidth.
template <class Base>
int TWKEditCore<Base>::CaretLineWidth()
{
    TWKEdit* pEdit = GetEdit();
    int nWidth = pEdit->OffsetToColumn(m_pCaretLine, pEdit->VisibleEnd(m_pCaretLine));
    // The store fills the line up to a caret right of the text first. The line end is counted
    // on the last line too, which a save may end with one.
    int nFilled = m_nCaretCol > nWidth ? m_nCaretCol : nWidth;
    return nFilled + pEdit->GetLineEndLength();
}

// With the buttons swapped by the system, the right button is the primary one; the high byte of
// the async state tells whether it is down.
template <class Base>
BOOL TWKEditCore<Base>::IsPrimaryButtonDown()
{
    int nKey = ::GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON;
    return (::GetAsyncKeyState(nKey) & 0xFF00) != 0;
}

template <class Base>
void TWKEditCore<Base>::RepaintCaretLine(BOOL bUpdateNow)
{
    if (!this->m_hWnd)
        return;
    int y = (m_nCaretLine - m_nTopLine) * m_nLineHeight;
    RECT rc = {m_rcClient.left, y, m_rcClient.right, y + m_nLineHeight};
    this->InvalidateRect(&rc, FALSE);
    if (bUpdateNow)
        this->UpdateWindow();
}

// Is TRUE when ch is the last character of a start or end string of either single comment setting
// whose end string is set, or the first or last character of any complete comment pair. A NUL
// character is always FALSE.
template <class Base>
BOOL TWKEditCore<Base>::IsCommentDelimiterChar(TWKEdit* pEdit, char ch)
{
    if (!pEdit || !ch)
        return FALSE;
    auto last = [](LPCSTR s) { size_t n = strlen(s); return n ? s[n - 1] : 0; };
    if (pEdit->m_szCommentEnd1[0] &&
        (ch == last(pEdit->m_szCommentStart1) || ch == last(pEdit->m_szCommentEnd1)))
        return TRUE;
    if (pEdit->m_szCommentEnd2[0] &&
        (ch == last(pEdit->m_szCommentStart2) || ch == last(pEdit->m_szCommentEnd2)))
        return TRUE;
    for (INT_PTR i = 0; i < pEdit->m_arrCommentPairs.GetSize(); i++)
    {
        const TWKEditCommentPair* p = (const TWKEditCommentPair*)pEdit->m_arrCommentPairs.GetAt(i);
        if (!p || p->strOpen.IsEmpty() || p->strClose.IsEmpty())
            continue;
        LPCSTR a = p->strOpen, b = p->strClose;
        if (ch == a[0] || ch == last(a) || ch == b[0] || ch == last(b))
            return TRUE;
    }
    return FALSE;
}

// With coloring on, a quote or a comment delimiter invalidates the whole client; any other
// character repaints only the caret row. A NUL character takes the row path.
template <class Base>
void TWKEditCore<Base>::RepaintForChar(char ch, BOOL bUpdateNow)
{
    TWKEdit* pEdit = GetEdit();
    if (this->m_hWnd && pEdit->m_bChroma && (ch == '"' || ch == '\'' || IsCommentDelimiterChar(pEdit, ch)))
    {
        this->Invalidate(FALSE);
        if (bUpdateNow)
            this->UpdateWindow();
        return;
    }
    RepaintCaretLine(bUpdateNow);
}

// Invalidates everything from the given row down to the client bottom. A negative row is clamped
// to the top.
template <class Base>
void TWKEditCore<Base>::InvalidateFromRow(int nRow)
{
    if (!this->m_hWnd)
        return;
    RECT rc = {m_rcClient.left, nRow * m_nLineHeight, m_rcClient.right, m_rcClient.bottom};
    if (rc.top < 0)
        rc.top = 0;
    this->InvalidateRect(&rc, FALSE);
}

// A selection mode left with no range is ended, so that the caret comes back before the text
// changes.
template <class Base>
void TWKEditCore<Base>::EndEmptySelection()
{
    if (m_bSelection && !HasAnchoredRange())
        ClearSelection(m_bUpdate);
}

// When the line after the caret line is the top visible line, the top, both pointer and number,
// becomes the caret line before the lines are joined.
template <class Base>
void TWKEditCore<Base>::KeepTopLineForJoin()
{
    if (m_pCaretLine && m_pTopLine && m_pCaretLine->pNext == m_pTopLine)
    {
        m_pTopLine = m_pCaretLine;
        m_nTopLine = m_nCaretLine;
    }
}

// Notifies every view, the sender included, that lines may have gone, with the caret line as the
// hint.
template <class Base>
void TWKEditCore<Base>::AnnounceLines()
{
    TWKEditHint hint(m_pCaretLine);
    UpdateViews(NULL, IDS_TWK_DELETELINE, &hint);
}

// ------------------------------------------------------------- characters

template <class Base>
void TWKEditCore<Base>::ProcessChar(UINT nChar, UINT, UINT)
{
    // Key input is dropped while the primary button is down, without a caret line, or for
    // read-only text.
    TWKEdit* pEdit = GetEdit();
    if (IsPrimaryButtonDown() || !pEdit || !m_pCaretLine || pEdit->IsReadOnly())
        return;
    // Enter, code 13, runs as one undo group: a real selection is cut to the clipboard and
    // deleted, and then the line is split with indentation.
    if (nChar == 13)
    {
        pEdit->SetUndoGroup(TRUE);
        if (m_bSelection && HasAnchoredRange())
        {
            // The selection goes to the clipboard as Cut puts it there.
            LPSTR pszText = MakeClipboardText(m_nSelMode == 2);
            if (!pszText)
                ReportError(IDS_TWK_NOMEMORY, m_bUpdate);
            else
            {
                PutOnClipboard(this->m_hWnd, pszText);
                free(pszText);
                int rc = DeleteSelection(m_bUpdate, TRUE);
                if (rc)
                    ReportError(rc, m_bUpdate);
            }
        }
        EndEmptySelection();
        InsertNewLine(TRUE, TRUE);
        pEdit->SetUndoGroup(FALSE);
        return;
    }
    // Escape, code 27, only ends the selection.
    if (nChar == 27)
    {
        if (m_bSelection)
            ClearSelection(m_bUpdate);
        return;
    }
    // Other control codes, DEL (127) and anything above one byte are ignored; the rest are typed.
    if (nChar < 32 || nChar == 127 || nChar > 255)
        return;
    if (int rc = InsertChar((char)nChar, m_bUpdate, TRUE))
        ReportError(rc, m_bUpdate);
}

template <class Base>
int TWKEditCore<Base>::InsertChar(char ch, BOOL bRedraw, BOOL bUndo)
{
    // Types one character at the caret, replacing any selection and overwriting when insert mode
    // is off. It returns IDS_TWK_LINETOOLONG, changing nothing, when the line is already at the
    // maximum width.
    TWKEdit* pEdit = GetEdit();
    if (!pEdit || !m_pCaretLine)
        return 0;
    pEdit->SetUndoGroup(TRUE);
    if (CaretLineWidth() >= pEdit->GetMaxLineWidth())
    {
        pEdit->SetUndoGroup(FALSE);
        return IDS_TWK_LINETOOLONG;
    }
    // Its IDS_TWK_NOTEXT for "no range" is not an error here.
    DeleteSelection(bRedraw, bUndo);
    EndEmptySelection();
    int rc = pEdit->InsertChar(CaretPos(), ch, pEdit->m_bInsertMode, bUndo);
    if (!rc)
    {
        if (bRedraw)
        {
            RepaintForChar(ch, TRUE);
            UpdateViews(this, 0, NULL);
        }
        // The caret advances only when the store accepted the character.
        AdvanceCaret(bRedraw);
    }
    pEdit->SetUndoGroup(FALSE);
    return rc;
}

template <class Base>
int TWKEditCore<Base>::AdvanceCaret(BOOL bRedraw)
{
    // The caret stops at TWK_MAX_COLUMNS.
    if (m_nCaretCol >= TWK_MAX_COLUMNS || !m_pCaretLine)
        return IDS_TWK_LINETOOLONG;
    StepCaretRight(bRedraw, bRedraw);
    return 0;
}

template <class Base>
int TWKEditCore<Base>::InsertString(LPCSTR pszText, BOOL bRedraw, BOOL bUndo)
{
    // Inserts a string on the caret line in insert mode, whatever the typing mode, replacing any
    // selection. A null string counts as empty.
    TWKEdit* pEdit = GetEdit();
    if (!pEdit || !m_pCaretLine)
        return 0;
    if (!pszText)
        pszText = "";
    int nLen = (int)strlen(pszText);
    pEdit->SetUndoGroup(TRUE);
    if (CaretLineWidth() + nLen >= pEdit->GetMaxLineWidth())
    {
        pEdit->SetUndoGroup(FALSE);
        return IDS_TWK_LINETOOLONG;
    }
    DeleteSelection(bRedraw, bUndo);
    EndEmptySelection();
    int rc = pEdit->InsertString(CaretPos(), pszText, TRUE, bUndo);
    if (!rc)
    {
        // The new column is computed from the byte offset plus the length, so tabs in the string
        // are measured by the store.
        m_nCaretCol = pEdit->OffsetToColumn(m_pCaretLine, pEdit->ColumnToOffset(m_pCaretLine, m_nCaretCol) + nLen);
        if (bRedraw)
        {
            RepaintCaretLine(TRUE);
            EnsureCaretVisible();
            UpdateViews(this, 0, NULL);
        }
    }
    pEdit->SetUndoGroup(FALSE);
    return rc;
}

template <class Base>
int TWKEditCore<Base>::ReplaceSelectionText(LPCSTR pszText, BOOL bRedraw)
{
    // Only text with a line break over an existing selection takes the range path; anything else
    // is typed through InsertString.
    TWKEdit* pEdit = GetEdit();
    TWKEditPos a, b;
    BOOL bColumn = FALSE;
    if (!pEdit || !pszText || !strpbrk(pszText, "\r\n") || !GetSelection(&a, &b, &bColumn))
        return InsertString(pszText, bRedraw, TRUE);
    // A column block is deleted and the text is pasted as lines at the block's corner, all inside
    // one undo group.
    if (bColumn)
    {
        // The block goes, and the text's lines come in at its corner as pasting puts them:
        // line ends put into one line would make a line that holds several.
        pEdit->SetUndoGroup(TRUE);
        int rc = DeleteSelection(FALSE, TRUE);
        EndEmptySelection();
        if (!rc)
            rc = PasteLinesText(pszText, (int)strlen(pszText), bRedraw, TRUE);
        pEdit->SetUndoGroup(FALSE);
        UpdateLineCount();
        EndLinesReplace(bRedraw);
        return rc;
    }
    // The marks go before the lines they are on may.
    ClearSelection(FALSE);
    pEdit->SetUndoGroup(TRUE);
    TWKEditPos end = {NULL, 0};
    // ReplaceRange reports where the new text ends, and the caret is placed there.
    int rc = pEdit->ReplaceRange(a, b, pszText, TRUE, &end);
    pEdit->SetUndoGroup(FALSE);
    if (rc)
        return rc;
    m_pCaretLine = end.pLine;
    UpdateLineCount();
    m_nCaretLine = TWKEdit::GetLineNo(end.pLine);
    m_nCaretCol = pEdit->OffsetToColumn(end.pLine, end.nOffset);
    EndLinesReplace(bRedraw);
    return 0;
}

template <class Base>
void TWKEditCore<Base>::EndLinesReplace(BOOL bRedraw)
{
    // Revalidates the line numbers from the caret line, repaints when asked, and tells the other
    // views that lines may have gone.
    ValidateLines(m_pCaretLine);
    if (bRedraw)
    {
        if (this->m_hWnd)
            this->Invalidate(FALSE);
        EnsureCaretVisible();
    }
    // Lines may have gone: the other windows make their pointers valid.
    TWKEditHint hint(m_pCaretLine);
    UpdateViews(this, IDS_TWK_DELETELINE, &hint);
}

// ---------------------------------------------------------- deleting text

template <class Base>
int TWKEditCore<Base>::DeleteSelection(BOOL bRedraw, BOOL bUndo)
{
    // Deletes the selected range and returns IDS_TWK_NOTEXT when there is no range. Column blocks
    // go to DeleteColumnBlock; stream ranges are deleted by byte offset and the caret is put at
    // the start.
    TWKEdit* pEdit = GetEdit();
    if (!pEdit || !HasAnchoredRange())
        return IDS_TWK_NOTEXT;
    if (m_nSelMode == 2)
        return DeleteColumnBlock(bRedraw, bUndo);
    TWKEditPos start = {m_pSelStartLine, pEdit->ColumnToOffset(m_pSelStartLine, m_nSelStartCol)};
    TWKEditPos end = {m_pSelEndLine, pEdit->ColumnToOffset(m_pSelEndLine, m_nSelEndCol)};
    BOOL bLines = start.pLine != end.pLine;
    int rc = pEdit->DeleteRange(start, end, bUndo);
    if (rc)
        return rc;
    BOOL bOtherLine = m_pCaretLine != start.pLine;
    m_pCaretLine = start.pLine;
    m_nCaretCol = pEdit->OffsetToColumn(start.pLine, start.nOffset);
    // The line number is looked up only when the caret changes lines; on the same line it still
    // holds.
    if (bOtherLine)
        m_nCaretLine = TWKEdit::GetLineNo(start.pLine);
    // No inversion is done here, because the text has changed and a full repaint follows.
    ClearSelection(FALSE);
    if (bRedraw && m_bCaretCreated)
        this->ShowCaret();
    // A range spanning lines changes the numbering from the caret on.
    if (bLines)
    {
        ValidateLines(m_pCaretLine);
        UpdateLineCount();
    }
    // Without redraw, the other views are not told here.
    if (!bRedraw)
        return 0;
    AnnounceLines();
    UpdateLineCount();
    EnsureCaretVisible();
    if (this->m_hWnd)
    {
        this->Invalidate(FALSE);
        this->UpdateWindow();
    }
    return 0;
}

template <class Base>
int TWKEditCore<Base>::DeleteColumnBlock(BOOL bRedraw, BOOL bUndo)
{
    // Deletes the column block and puts the caret at its top-left corner.
    TWKEdit* pEdit = GetEdit();
    if (!pEdit || !m_pSelStartLine || !m_pSelEndLine)
        return IDS_TWK_NOTEXT;
    TWKEditPos start = {m_pSelStartLine, pEdit->ColumnToOffset(m_pSelStartLine, m_nSelStartCol)};
    TWKEditPos end = {m_pSelEndLine, pEdit->ColumnToOffset(m_pSelEndLine, m_nSelEndCol)};
    int rc = pEdit->DeleteColumn(start, end, bUndo);
    if (rc)
        return rc;
    // The caret takes the block's top left corner, whichever way it was drawn.
    BOOL bStartFirst = IsPosBefore(m_pSelStartLine, 0, m_pSelEndLine, 0);
    m_pCaretLine = bStartFirst ? m_pSelStartLine : m_pSelEndLine;
    m_nCaretCol = m_nSelStartCol < m_nSelEndCol ? m_nSelStartCol : m_nSelEndCol;
    m_nCaretLine = TWKEdit::GetLineNo(m_pCaretLine);
    ClearSelection(FALSE);
    if (!bRedraw)
        return 0;
    if (m_bCaretCreated)
        this->ShowCaret();
    UpdateLineCount();
    EnsureCaretVisible();
    if (this->m_hWnd)
    {
        this->Invalidate(FALSE);
        this->UpdateWindow();
    }
    AnnounceLines();
    return 0;
}

template <class Base>
int TWKEditCore<Base>::Delete(BOOL bRedraw, BOOL bUndo)
{
    // Deletes the character at the caret, or the selection when one is set. An empty selection
    // gives IDS_TWK_NOTEXT and deletes nothing.
    TWKEdit* pEdit = GetEdit();
    if (!pEdit || !m_pCaretLine)
        return 0;
    if (m_pSelStartLine)
    {
        // The selection deletion is recorded as one delete action.
        TWKEditUndoActionScope action(pEdit, UNDO_ACTION_DELETE);
        return HasAnchoredRange() ? DeleteSelection(bRedraw, bUndo) : IDS_TWK_NOTEXT;
    }
    if (bRedraw)
        EnsureCaretVisible();
    TWKEditPos pos = CaretPos();
    // The character is read before it is deleted, so the repaint can tell whether coloring needs
    // the whole client. Past the text it is 0, which repaints only the row.
    char c = pos.nOffset < m_pCaretLine->nLength && m_pCaretLine->pText ? m_pCaretLine->pText[pos.nOffset] : 0;
    int rc = pEdit->DeleteChar(pos, bUndo);
    if (rc == 0)
    {
        if (bRedraw)
        {
            EnsureCaretVisible();
            RepaintForChar(c, FALSE);
            PositionCaret();
            TWKEditHint hint(m_pCaretLine);
            UpdateViews(this, IDS_TWK_DELETELINE, &hint);
        }
        return 0;
    }
    // IDS_TWK_JOINLINE means the caret is at the line end, so the next line is joined on.
    if (rc != IDS_TWK_JOINLINE)
        return rc;
    KeepTopLineForJoin();
    rc = pEdit->JoinLine(pos, bUndo);
    if (!rc)
    {
        UpdateLineCount();
        if (bRedraw)
        {
            InvalidateFromRow(m_nCaretLine - m_nTopLine);
            this->UpdateWindow();
            EnsureCaretVisible();
            AnnounceLines();
        }
    }
    // Reaching the end of the text is not an error.
    return rc == IDS_TWK_ENDOFFILE ? 0 : rc;
}

template <class Base>
int TWKEditCore<Base>::Backspace(BOOL bRedraw, BOOL bUndo)
{
    // Deletes the character before the caret, or the selection when one is set. At the start of a
    // line it joins that line onto the previous one, and on the first line it does nothing.
    TWKEdit* pEdit = GetEdit();
    if (!pEdit || !m_pCaretLine)
        return 0;
    if (m_pSelStartLine)
    {
        TWKEditUndoActionScope action(pEdit, UNDO_ACTION_DELETE);
        return DeleteSelection(bRedraw, bUndo);
    }
    if (m_nCaretCol != 0)
    {
        int o = pEdit->ColumnToOffset(m_pCaretLine, m_nCaretCol);
        // A caret in virtual space, past the text, only moves back.
        if (o > pEdit->VisibleEnd(m_pCaretLine))
        {
            // Right of the text nothing is deleted: the caret steps back.
            m_nCaretCol = PrevCaretColumn(m_nCaretCol);
            if (bRedraw)
                EnsureCaretVisible();
            AnnounceScroll();
            return 0;
        }
        if (o > 0)
        {
            char c = m_pCaretLine->pText[o - 1];
            TWKEditPos pos = {m_pCaretLine, o - 1};
            int rc = pEdit->DeleteChar(pos, bUndo);
            if (rc == 0)
            {
                m_nCaretCol = pEdit->OffsetToColumn(m_pCaretLine, o - 1);
                if (bRedraw)
                {
                    RepaintForChar(c, TRUE);
                    EnsureCaretVisible();
                    UpdateViews(this, 0, NULL);
                }
                return 0;
            }
            if (rc != IDS_TWK_JOINLINE)
                return rc;
        }
    }
    if (!m_pCaretLine->pPrev)
        return 0;
    if (bRedraw)
        EnsureCaretVisible();
    // On the top row the view scrolls up one line so that the previous line stays visible.
    BOOL bTopRow = m_nCaretLine == m_nTopLine;
    m_pCaretLine = m_pCaretLine->pPrev;
    if (bTopRow)
        ScrollOneLine(-1, bRedraw);
    m_nCaretLine--;
    m_nCaretCol = ClampCaretColumn(m_nCaretCol);
    if (bRedraw)
        EnsureCaretVisible();
    AnnounceScroll();
    // The caret goes to the end of the previous line, where the join happens.
    MoveCaretLineEnd(bRedraw);
    return JoinLines(bRedraw, bUndo);
}

template <class Base>
int TWKEditCore<Base>::JoinLines(BOOL bRedraw, BOOL bUndo)
{
    // Joins the caret line with the next one at the caret and repaints from the caret row down.
    TWKEdit* pEdit = GetEdit();
    if (!pEdit || !m_pCaretLine)
        return 0;
    KeepTopLineForJoin();
    int rc = pEdit->JoinLine(CaretPos(), bUndo);
    if (!rc)
    {
        UpdateLineCount();
        if (bRedraw)
        {
            InvalidateFromRow(m_nCaretLine - m_nTopLine);
            this->UpdateWindow();
            EnsureCaretVisible();
            AnnounceLines();
        }
    }
    return rc;
}

// ------------------------------------------------------------ line breaks

template <class Base>
int TWKEditCore<Base>::InsertNewLine(BOOL bRedraw, BOOL bUndo)
{
    // Splits the line at the caret, moves the caret to the start of the new line and applies the
    // auto indent, all in one undo group. It returns IDS_TWK_READONLY for read-only text.
    TWKEdit* pEdit = GetEdit();
    if (!pEdit || !m_pCaretLine)
        return 0;
    pEdit->SetUndoGroup(TRUE);
    if (pEdit->IsReadOnly())
    {
        pEdit->SetUndoGroup(FALSE);
        return IDS_TWK_READONLY;
    }
    if (bRedraw)
        EnsureCaretVisible();
    int rc = pEdit->SplitLine(CaretPos(), bUndo);
    if (rc)
    {
        pEdit->SetUndoGroup(FALSE);
        return rc;
    }
    if (bRedraw)
        EnsureCaretVisible();
    // On the last visible row the view scrolls down first, so the new line shows.
    if (m_nCaretLine == m_nTopLine + VisibleRows() - 1)
        ScrollOneLine(1, bRedraw);
    m_pCaretLine = m_pCaretLine->pNext;
    m_nCaretLine++;
    m_nCaretCol = ClampCaretColumn(m_nCaretCol);
    if (bRedraw)
        EnsureCaretVisible();
    AnnounceScroll();
    m_nCaretCol = 0;
    if (pEdit->m_bAutoIndent)
        FindIndent(bUndo);
    if (bRedraw)
    {
        // The repaint starts one row above, at the line that was split.
        InvalidateFromRow(m_nCaretLine - m_nTopLine - 1);
        if (this->m_hWnd)
            this->UpdateWindow();
        UpdateLineCount();
        EnsureCaretVisible();
        UpdateViews(this, 0, NULL);
    }
    pEdit->SetUndoGroup(FALSE);
    return 0;
}

template <class Base>
void TWKEditCore<Base>::FindIndent(BOOL bUndo)
{
    // Aligns the new caret line with the indentation of the nearest earlier line that holds
    // non-blank text. If there is none, the caret stays at column 0.
    TWKEdit* pEdit = GetEdit();
    auto isBlank = [](char c) { return c == ' ' || (c >= 9 && c <= 13); };
    auto leadingBlanks = [&](TWKEditLine* p) {
        int nEnd = pEdit->VisibleEnd(p), n = 0;
        while (n < nEnd && isBlank(p->pText[n]))
            n++;
        return n;
    };
    TWKEditLine* pFrom = m_pCaretLine->pPrev;
    // Lines made only of blanks are skipped. For these checks, blanks are space and codes 9 to 13.
    while (pFrom && leadingBlanks(pFrom) == pEdit->VisibleEnd(pFrom))
        pFrom = pFrom->pPrev;
    if (!pFrom)
        return;
    int nTarget = pEdit->OffsetToColumn(pFrom, leadingBlanks(pFrom));
    TWKEditLine* pLine = m_pCaretLine;
    int nEnd = pEdit->VisibleEnd(pLine);
    if (nEnd == 0 || leadingBlanks(pLine) == nEnd)
    {
        // No text: the caret waits in virtual space, typing fills up to it.
        m_nCaretCol = nTarget;
        return;
    }
    // The moved text's own leading spaces and tabs are brought to the target
    // width; nothing else of the line is removed.
    int nLead = 0;
    while (nLead < nEnd && (pLine->pText[nLead] == ' ' || pLine->pText[nLead] == '\t'))
        nLead++;
    int nHave = pEdit->OffsetToColumn(pLine, nLead);
    if (nHave == nTarget)
    {
        m_nCaretCol = nTarget;
        return;
    }
    int nWidth = pEdit->OffsetToColumn(pLine, pEdit->VisibleEnd(pLine));
    // The caret stays at column 0 when rewriting the indent would reach TWK_MAX_TEXT_COLUMNS.
    if (nWidth - nHave + nTarget >= TWK_MAX_TEXT_COLUMNS)
        return;   // left out: the line would pass the column limit
    int nTab = pEdit->m_nTabSize;
    // The indent becomes tabs and then spaces, or spaces only. For example, a target of 10 with a
    // tab size of 4 gives two tabs and two spaces, or ten spaces.
    int nTabs = pEdit->m_bKeepTabs ? nTarget / nTab : 0;
    CString strIndent(' ', nTarget - nTabs * nTab);
    strIndent = CString('\t', nTabs) + strIndent;
    TWKEditPos pos = {pLine, 0};
    int rc = nLead > 0 ? pEdit->DeleteChars(pos, nLead, bUndo) : 0;
    if (!rc && nTarget > 0)
        rc = pEdit->InsertString(pos, strIndent, TRUE, bUndo);
    // A failed edit leaves the caret at column 0.
    m_nCaretCol = rc ? 0 : nTarget;
}

// ---------------------------------------------------------- tabs, indents

template <class Base>
int TWKEditCore<Base>::Tab(BOOL bRedraw, BOOL bUndo)
{
    // Inserts a tab or spaces up to the next stop; with a selection it indents the selected lines
    // instead.
    TWKEdit* pEdit = GetEdit();
    if (!pEdit || !m_pCaretLine)
        return 0;
    if (m_bSelection)
        return IndentLines(FALSE, bRedraw, bUndo);
    TWKEditPos pos = CaretPos();
    int nTab = pEdit->m_nTabSize;
    int rc = 0;
    if (pEdit->m_bKeepTabs)
    {
        if (CaretLineWidth() + nTab >= pEdit->GetMaxLineWidth())
            return IDS_TWK_LINETOOLONG;
        // A caret right of the text gets blanks up to it first: one Undo takes them with the tab.
        pEdit->SetUndoGroup(TRUE);
        rc = pEdit->InsertChar(pos, '\t', TRUE, bUndo);
        pEdit->SetUndoGroup(FALSE);
        // For example, with a tab size of 4, column 5 goes to 8 and column 8 goes to 12.
        if (!rc)
            m_nCaretCol = (m_nCaretCol + nTab) / nTab * nTab;
    }
    else
    {
        // The count comes from the byte offset, not the column.
        int k = nTab - pos.nOffset % nTab;
        if (CaretLineWidth() + k >= pEdit->GetMaxLineWidth())
            return IDS_TWK_LINETOOLONG;
        pEdit->SetUndoGroup(TRUE);
        // For example, offset 5 with a tab size of 4 gives k = 3, inserted one space at a time at
        // successive offsets.
        for (int i = 0; i < k && !rc; i++)
        {
            TWKEditPos p = {m_pCaretLine, pos.nOffset + i};
            rc = pEdit->InsertChar(p, ' ', TRUE, bUndo);
        }
        pEdit->SetUndoGroup(FALSE);
        if (!rc)
            m_nCaretCol = pEdit->OffsetToColumn(m_pCaretLine, pos.nOffset + k);
    }
    if (bRedraw)
    {
        RepaintCaretLine(TRUE);
        EnsureCaretVisible();
        UpdateViews(this, 0, NULL);
    }
    return rc;
}

template <class Base>
int TWKEditCore<Base>::BackTab(BOOL bRedraw, BOOL bUndo)
{
    // Moves the caret back to the previous tab stop without changing any text; with a selection it
    // unindents the selected lines instead.
    TWKEdit* pEdit = GetEdit();
    if (!pEdit || !m_pCaretLine)
        return 0;
    if (m_bSelection)
        return IndentLines(TRUE, bRedraw, bUndo);
    if (m_nCaretCol != 0)
    {
        int nTab = pEdit->m_nTabSize;
        int c = m_nCaretCol / nTab * nTab;
        // A caret already on a stop goes a full stop back. For example, with a tab size of 4,
        // column 9 goes to 8, column 8 to 4 and column 3 to 0.
        if (c == m_nCaretCol)
            c -= nTab;
        m_nCaretCol = c < 0 ? 0 : c;
        if (bRedraw)
            EnsureCaretVisible();
    }
    return 0;
}

template <class Base>
int TWKEditCore<Base>::IndentLines(BOOL bUnindent, BOOL bRedraw, BOOL bUndo)
{
    // Indents or unindents every line the stream selection touches and keeps them selected. Column
    // blocks return IDS_TWK_STREAMONLY.
    TWKEdit* pEdit = GetEdit();
    if (!pEdit)
        return 0;
    pEdit->SetUndoGroup(TRUE);
    if (m_nSelMode == 2)
    {
        pEdit->SetUndoGroup(FALSE);
        return IDS_TWK_STREAMONLY;
    }
    if (!m_pSelStartLine || !m_pSelEndLine)
    {
        pEdit->SetUndoGroup(FALSE);
        return 0;
    }
    // Whole lines: from the start of the first to the start of the line
    // after the last (or the end of the text).
    m_nSelStartCol = 0;
    if (m_nSelEndCol != 0)
    {
        if (m_pSelEndLine->pNext)
            m_pSelEndLine = m_pSelEndLine->pNext, m_nSelEndCol = 0;
        else
            m_nSelEndCol = LineEndColumn(m_pSelEndLine);
    }
    TWKEditLine* pStop = m_nSelEndCol == 0 ? m_pSelEndLine : m_pSelEndLine->pNext;
    m_nCaretCol = 0;
    m_bSelection = FALSE;
    int nTab = pEdit->m_nTabSize;
    int rc = 0;
    for (TWKEditLine* p = m_pSelStartLine; p && p != pStop; p = p->pNext)
    {
        TWKEditPos pos = {p, 0};
        if (bUnindent)
        {
            // Unindenting removes up to one tab size of leading spaces, or the blanks up to and
            // including the first tab. For example, "  \tx" becomes "x", and six spaces before x
            // become two.
            for (int i = 0; i < nTab && p->pText && p->nLength > 0; i++)
            {
                char c = p->pText[0];
                if (c != ' ' && c != '\t')
                    break;
                rc = pEdit->DeleteChar(pos, bUndo);
                if (c == '\t' || rc)
                    break;
            }
            continue;
        }
        // A line that would pass the column limit keeps its indentation.
        if (pEdit->OffsetToColumn(p, pEdit->VisibleEnd(p)) + nTab >= TWK_MAX_TEXT_COLUMNS)
            continue;
        if (pEdit->m_bKeepTabs)
            pEdit->InsertChar(pos, '\t', TRUE, bUndo);
        else
            pEdit->InsertString(pos, CString(' ', nTab), TRUE, bUndo);
    }
    m_bSelection = TRUE;
    if (m_nSelEndCol != 0)
        m_nSelEndCol = LineEndColumn(m_pSelEndLine);
    // The caret moved to the start: the other end anchors further extensions.
    m_pAnchorLine = m_pSelEndLine;
    m_nAnchorCol = m_nSelEndCol;
    // The caret is placed on the selection's first line at column 0.
    m_pCaretLine = m_pSelStartLine;
    m_nCaretLine = TWKEdit::GetLineNo(m_pCaretLine);
    if (bRedraw && this->m_hWnd)
    {
        this->Invalidate(FALSE);
        this->UpdateWindow();
        UpdateViews(this, 0, NULL);
    }
    pEdit->SetUndoGroup(FALSE);
    return bUnindent ? rc : 0;
}

// ------------------------------------------------------- replacing the text

template <class Base>
void TWKEditCore<Base>::SetText(LPCSTR pszText)
{
    // Replaces the whole text: the store is freed and rebuilt with its settings, and the text goes
    // in at the top. The read-only flag is lifted for the insert and then put back.
    TWKEdit* pEdit = GetEdit();
    if (!pEdit)
        return;
    BOOL bReadOnly = pEdit->IsReadOnly();
    pEdit->SetReadOnly(FALSE);
    // The profile section is copied before freeing and set again after Initialize, so the settings
    // reload from the same section.
    CString strSection = pEdit->m_strSection;
    pEdit->FreeAll();
    pEdit->Initialize();
    pEdit->SetProfileSection(strSection);
    pEdit->LoadSettings();
    InitView();
    if (pszText && *pszText)
    {
        TWKEditPos pos = {m_pTopLine, 0};
        pEdit->InsertText(pos, pszText, (int)strlen(pszText), FALSE, NULL);
    }
    pEdit->SetReadOnly(bReadOnly);
    UpdateLineCount();
    // Other windows of the text still point into the old lines.
    AnnounceLines();
}

template <class Base>
int TWKEditCore<Base>::MergeFile(LPCSTR pszPath)
{
    // Inserts a file's contents at the caret, replacing any selection, in one undo group.
    TWKEdit* pEdit = GetEdit();
    if (!pEdit || !m_pCaretLine)
        return 0;
    // Through the one reader of a user's file.
    std::string bytes;
    // A file too large to read is reported as out of memory; other read errors are returned as
    // they come.
    if (DWORD dwError = vt::ReadUserFile(pszPath, bytes))
        return dwError == ERROR_FILE_TOO_LARGE ? IDS_TWK_NOMEMORY : (int)dwError;
    // The size must fit in an int with room for the terminating NUL.
    if (bytes.size() >= 0x7FFFFFF0)
        return IDS_TWK_NOMEMORY;
    const DWORD dwSize = (DWORD)bytes.size();
    LPSTR pszBuffer = (LPSTR)malloc((size_t)dwSize + 1);
    if (!pszBuffer)
        return IDS_TWK_NOMEMORY;
    memcpy(pszBuffer, bytes.data(), dwSize);
    // Swapping with an empty string releases the file copy before the insert.
    std::string().swap(bytes);
    pszBuffer[dwSize] = 0;
    // The text ends at the first NUL byte. For example, "ab\0cd" inserts only "ab".
    int nLength = (int)strlen(pszBuffer);
    pEdit->SetUndoGroup(TRUE);
    if (m_nSelMode == 2)
        DeleteColumnBlock(FALSE, TRUE);
    else
        DeleteSelection(FALSE, TRUE);
    EndEmptySelection();
    int rc;
    // Text without line breaks goes through InsertString, which also checks the line width.
    if (memchr(pszBuffer, '\r', nLength) || memchr(pszBuffer, '\n', nLength))
        rc = pEdit->InsertText(CaretPos(), pszBuffer, nLength, TRUE, NULL);
    else
        rc = InsertString(pszBuffer, FALSE, TRUE);
    pEdit->SetUndoGroup(FALSE);
    free(pszBuffer);
    UpdateLineCount();
    UpdateViews(NULL, 0, NULL);
    if (this->m_hWnd)
    {
        this->Invalidate(FALSE);
        this->UpdateWindow();
    }
    EnsureCaretVisible();
    UpdateViews(this, 0, NULL);
    return rc;
}

// -------------------------------------------------------------- undo, redo

template <class Base>
void TWKEditCore<Base>::PlaceAfterReplay(const TWKEditUndoRecord* pRec, BOOL bRedo)
{
    // Puts the caret where the replayed record starts, revalidates lines, repaints, and sets the
    // modified flag by comparing the position with the save point. With a null record the caret
    // stays where it is.
    TWKEdit* pEdit = GetEdit();
    if (pRec)
    {
        TWKEditLine* pLine = pEdit->GetReplayedLine(pRec->nStartLine);
        m_pCaretLine = pLine ? pLine : pEdit->GetLine(pRec->nStartLine);
        m_nCaretLine = TWKEdit::GetLineNo(m_pCaretLine);
        // Redoing a character insert puts the caret after it. For example, a character at offset 7
        // leaves the caret at 8.
        int nOffset = pRec->nStartOffset + (bRedo && pRec->nType == UNDO_CHAR_INSERTED ? 1 : 0);
        m_nCaretCol = pEdit->OffsetToColumn(m_pCaretLine, nOffset);
    }
    ValidateLines(m_pCaretLine);
    if (!pEdit->LastReplayKeptLines())   // else the count and the numbers stand
        UpdateLineCount();
    if (this->m_hWnd)
    {
        this->Invalidate(FALSE);
        this->UpdateWindow();
    }
    // The update flag is forced on only for the scroll into view, then restored.
    BOOL bUpdate = m_bUpdate;
    m_bUpdate = TRUE;
    EnsureCaretVisible();
    m_bUpdate = bUpdate;
    // Lines may have gone: the other windows make their pointers valid.
    TWKEditHint hint(m_pCaretLine);
    UpdateViews(this, IDS_TWK_DELETELINE, &hint);
    // The text equals the file exactly at the save point.
    pEdit->SetModified(pEdit->m_nUndoPos != pEdit->m_nSavedUndoPos);
}

template <class Base>
void TWKEditCore<Base>::ReportFailedReplay()
{
    // Does nothing unless the replay reported an error. Otherwise it replaces the caret and shows
    // the error.
    TWKEdit* pEdit = GetEdit();
    int rc = pEdit->GetReplayError();
    if (!rc)
        return;
    // Records replayed and put back may have renewed the caret's line.
    ValidateLines(pEdit->GetFirstLine());
    PlaceAfterReplay(NULL, FALSE);
    ReportError(rc, m_bUpdate);
}

template <class Base>
void TWKEditCore<Base>::OnEditUndo()
{
    TWKEdit* pEdit = GetEdit();
    if (!pEdit || !m_pCaretLine)
        return;
    if (m_bSelection)
        ClearSelection(m_bUpdate);
    // The hint is given only while the caret's cached line number is still correct.
    if (m_pCaretLine->nLineNo == m_nCaretLine)
        pEdit->SetLineHint(m_pCaretLine, m_nCaretLine);
    if (!pEdit->Undo())
        return ReportFailedReplay();
    // Undo is shown at the record at the new undo position, and Redo at the record just before it.
    PlaceAfterReplay(pEdit->GetUndoRecord(pEdit->m_nUndoPos), FALSE);
}

template <class Base>
void TWKEditCore<Base>::OnEditRedo()
{
    TWKEdit* pEdit = GetEdit();
    if (!pEdit || !m_pCaretLine)
        return;
    if (m_bSelection)
        ClearSelection(m_bUpdate);
    if (m_pCaretLine->nLineNo == m_nCaretLine)
        pEdit->SetLineHint(m_pCaretLine, m_nCaretLine);
    if (!pEdit->Redo())
        return ReportFailedReplay();
    PlaceAfterReplay(pEdit->GetUndoRecord(pEdit->m_nUndoPos - 1), TRUE);
}

template <class Base>
void TWKEditCore<Base>::OnUpdateEditUndo(CCmdUI* pCmdUI)
{
    TWKEdit* pEdit = GetEdit();
    // Undo is enabled once any record lies before the position, and Redo while records lie after
    // it.
    pCmdUI->Enable(pEdit && pEdit->m_nUndoPos != 0);
}

template <class Base>
void TWKEditCore<Base>::OnUpdateEditRedo(CCmdUI* pCmdUI)
{
    TWKEdit* pEdit = GetEdit();
    pCmdUI->Enable(pEdit && pEdit->m_nUndoCount != 0 && pEdit->m_nUndoPos < pEdit->m_nUndoCount);
}

// ------------------------------------------------------------ the commands

template <class Base>
void TWKEditCore<Base>::RunWritingCommand(int (TWKEditCore::*pfnCommand)(BOOL, BOOL))
{
    // Runs a text-changing command with the window's update flag and undo on, reporting any error.
    // Read-only text runs nothing.
    TWKEdit* pEdit = GetEdit();
    if (!pEdit || pEdit->IsReadOnly())
        return;
    if (int rc = (this->*pfnCommand)(m_bUpdate, TRUE))
        ReportError(rc, m_bUpdate);
}

template <class Base>
void TWKEditCore<Base>::OnEditClear()
{
    RunWritingCommand(&TWKEditCore::Delete);
}

template <class Base>
void TWKEditCore<Base>::OnBackspace()
{
    RunWritingCommand(&TWKEditCore::Backspace);
}

template <class Base>
void TWKEditCore<Base>::OnTab()
{
    RunWritingCommand(&TWKEditCore::Tab);
}

template <class Base>
void TWKEditCore<Base>::OnBackTab()
{
    // BackTab is called directly, without the read-only check.
    if (!GetEdit())
        return;
    if (int rc = BackTab(m_bUpdate, TRUE))
        ReportError(rc, m_bUpdate);
}

template <class Base>
void TWKEditCore<Base>::OnToggleInsert()
{
    if (TWKEdit* pEdit = GetEdit())
        pEdit->SetInsertMode(!pEdit->GetInsertMode());
}

template <class Base>
void TWKEditCore<Base>::OnUpdateIndicatorOvr(CCmdUI* pCmdUI)
{
    TWKEdit* pEdit = GetEdit();
    // The indicator shows OVR only while insert mode is off.
    pCmdUI->SetText(pEdit && !pEdit->GetInsertMode() ? "OVR" : "");
}
