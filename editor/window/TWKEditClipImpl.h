// The clipboard of the editing window: Cut, Copy and Paste, column blocks
// with their marker line, and inserting a text buffer at the caret. Part of
// TWKEditCoreImpl.h.
#pragma once

// Moves text between the selection, the clipboard and the caret. MakeClipboardText turns the
// selection into a malloc'd string; a column block gets TWK_COLUMN_MARKER and CR LF in front.
// PutOnClipboard and ReadClipboardText carry CF_TEXT in and out. Each paste and block insertion
// puts the selection deletion and the insertion in one undo group. The path is chosen by whether
// the text carries the marker and whether it holds line breaks: column insertion, multi-line
// insertion or a single InsertString. Every string returned here is released by the caller with
// free.
template <class Base>
LPSTR TWKEditCore<Base>::MakeClipboardText(BOOL bColumn)
{
    TWKEdit* pEdit = GetEdit();
    if (!pEdit || !m_pSelStartLine || !m_pSelEndLine)
        return NULL;
    // The selection columns become byte offsets on their lines before the document copies them.
    TWKEditPos start = {m_pSelStartLine, pEdit->ColumnToOffset(m_pSelStartLine, m_nSelStartCol)};
    TWKEditPos end = {m_pSelEndLine, pEdit->ColumnToOffset(m_pSelEndLine, m_nSelEndCol)};
    // A plain selection returns CopyRange's string as is; NULL means it failed.
    if (!bColumn)
        return pEdit->CopyRange(start, end);
    LPSTR pszBlock = pEdit->CopyColumn(start, end);
    if (!pszBlock)
        return NULL;
    size_t nBlock = strlen(pszBlock);
    // The layout is the marker, CR LF after it at TWK_COLUMN_MARKER_LEN, then the block with its
    // NUL at TWK_COLUMN_BLOCK_START.
    LPSTR pszText = (LPSTR)malloc(TWK_COLUMN_BLOCK_START + nBlock + 1);
    if (pszText)
    {
        memcpy(pszText, TWK_COLUMN_MARKER, TWK_COLUMN_MARKER_LEN);
        memcpy(pszText + TWK_COLUMN_MARKER_LEN, "\r\n", 2);
        memcpy(pszText + TWK_COLUMN_BLOCK_START, pszBlock, nBlock + 1);
    }
    // The block is freed either way; a failed malloc returns NULL.
    free(pszBlock);
    return pszText;
}

// 22579 whenever the text did not reach the clipboard.
template <class Base>
int TWKEditCore<Base>::PutOnClipboard(HWND hWnd, LPCSTR pszText)
{
    if (!::OpenClipboard(hWnd))
        return IDS_TWK_NOMEMORY;
    size_t nSize = strlen(pszText) + 1;
    // nSize includes the terminating NUL.
    HGLOBAL hMem = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE, nSize);
    LPSTR pDest = hMem ? (LPSTR)::GlobalLock(hMem) : NULL;
    BOOL bDone = FALSE;
    if (pDest)
    {
        // The clipboard is emptied only after the data is ready, so a failed allocation or lock
        // leaves the old contents in place.
        memcpy(pDest, pszText, nSize);
        ::GlobalUnlock(hMem);
        ::EmptyClipboard();
        // After a successful SetClipboardData the system owns hMem; only on failure is it freed
        // here.
        bDone = ::SetClipboardData(CF_TEXT, hMem) != NULL;
    }
    if (!bDone && hMem)
        ::GlobalFree(hMem);
    ::CloseClipboard();
    return bDone ? 0 : IDS_TWK_NOMEMORY;
}

template <class Base>
LPSTR TWKEditCore<Base>::ReadClipboardText(HWND hWnd, int* pnCode)
{
    *pnCode = IDS_TWK_CLIPEMPTY;
    // pnCode is preset to the clipboard-empty message and stays so on every NULL return except a
    // failed malloc; on success it is left as is, so callers test the pointer. pnCode must not be
    // null.
    if (!::OpenClipboard(hWnd))
        return NULL;
    LPSTR pszCopy = NULL;
    HANDLE hData = ::GetClipboardData(CF_TEXT);
    LPCSTR pSource = hData ? (LPCSTR)::GlobalLock(hData) : NULL;
    if (pSource)
    {
        // Another program's block need not hold its NUL: never read past it.
        size_t nMax = ::GlobalSize(hData);
        size_t n = 0;
        while (n < nMax && pSource[n])
            n++;
        // The copy is NUL-terminated and owned by the caller.
        pszCopy = (LPSTR)malloc(n + 1);
        if (pszCopy)
        {
            memcpy(pszCopy, pSource, n);
            pszCopy[n] = 0;
        }
        else
            *pnCode = IDS_TWK_NOMEMORY;
        ::GlobalUnlock(hData);
    }
    ::CloseClipboard();
    return pszCopy;
}

// ------------------------------------------------------------------- copy

template <class Base>
int TWKEditCore<Base>::CopyToClipboard(BOOL bUnused1, BOOL bUnused2)
{
    // Column selections go through the marker path.
    if (m_nSelMode == 2)
        return CopyColumnBlock(bUnused1, bUnused2);
    LPSTR pszText = MakeClipboardText(FALSE);
    if (!pszText)
        return IDS_TWK_NOMEMORY;
    int rc = PutOnClipboard(this->m_hWnd, pszText);
    free(pszText);
    return rc;
}

template <class Base>
int TWKEditCore<Base>::CopyColumnBlock(BOOL, BOOL)
{
    LPSTR pszText = MakeClipboardText(TRUE);
    if (!pszText)
        return IDS_TWK_NOMEMORY;
    int rc = PutOnClipboard(this->m_hWnd, pszText);
    free(pszText);
    return rc;
}

template <class Base>
void TWKEditCore<Base>::GetSelectedText(CString& strText, BOOL* pbColumn)
{
    if (pbColumn)
        *pbColumn = FALSE;
    // strText is emptied first, so each early return leaves it empty.
    strText.Empty();
    TWKEdit* pEdit = GetEdit();
    if (!pEdit || !m_pSelStartLine || !m_pSelEndLine)
        return;
    TWKEditPos start = {m_pSelStartLine, pEdit->ColumnToOffset(m_pSelStartLine, m_nSelStartCol)};
    TWKEditPos end = {m_pSelEndLine, pEdit->ColumnToOffset(m_pSelEndLine, m_nSelEndCol)};
    // Unlike MakeClipboardText, column text comes back without the marker; *pbColumn tells the
    // caller which kind it is.
    BOOL bColumn = m_nSelMode == 2;
    LPSTR pszText = bColumn ? pEdit->CopyColumn(start, end) : pEdit->CopyRange(start, end);
    if (pbColumn)
        *pbColumn = bColumn;
    if (pszText)
        strText = pszText;
    free(pszText);
}

// ------------------------------------------------------------------ paste

template <class Base>
int TWKEditCore<Base>::PasteBlockText(LPCSTR pszBlock, int nLength, BOOL bRedraw, BOOL bUndo)
{
    TWKEdit* pEdit = GetEdit();
    // A block with line breaks goes to InsertColumnText at the caret. A single-line block is
    // inserted as a plain string.
    if (memchr(pszBlock, '\r', nLength) || memchr(pszBlock, '\n', nLength))
    {
        int rc = pEdit->InsertColumnText(CaretPos(), pszBlock, nLength, bUndo);
        if (rc)
            return rc;
        UpdateLineCount();
        if (bRedraw)
        {
            EnsureCaretVisible();
            if (this->m_hWnd)
            {
                this->Invalidate(FALSE);
                this->UpdateWindow();
            }
            UpdateViews(this, 0, NULL);
        }
        return 0;   // the caret stays at the block's top left corner
    }
    // An empty block changes nothing and returns 0.
    if (nLength == 0)
        return 0;
    return InsertString(CString(pszBlock, nLength), bRedraw, bUndo);
}

template <class Base>
int TWKEditCore<Base>::PasteLinesText(LPCSTR pszText, int nLength, BOOL bRedraw, BOOL bUndo)
{
    TWKEdit* pEdit = GetEdit();
    // Filled up to a caret right of the text first, so the walk below
    // starts at the offset where the text really begins.
    TWKEditPos pos = CaretPos();
    // Width check, padding and insertion run in order, and each runs only if the one before
    // returned 0.
    int rc = pEdit->CheckInsertWidth(pos, pszText, nLength);
    if (!rc)
        rc = pEdit->PadToPosition(&pos, bUndo);
    int nOut = 0;
    if (!rc)
        rc = pEdit->InsertText(pos, pszText, nLength, bUndo, &nOut);
    if (rc)
        return rc;
    TWKEditLine* p = pos.pLine;
    // The walk finds the line holding the end of the inserted text. nCount starts at minus the
    // insert offset, so nOut is measured from the insert position. Example: insert at offset 3
    // into a 10-byte line with nOut 12: -3 + 10 = 7 < 12, so nCount becomes 7 and the end lands at
    // offset 5 on the next line.
    int nCount = -pos.nOffset;
    while (p->pNext && nCount + p->nLength < nOut)
    {
        nCount += p->nLength;
        p = p->pNext;
    }
    char chLast = nLength > 0 ? pszText[nLength - 1] : 0;
    int nOffset = nOut - nCount;
    // Text that ends in a line break puts the caret at the start of the following line.
    if ((chLast == '\r' || chLast == '\n') && p->pNext)
        p = p->pNext, nOffset = 0;
    m_pCaretLine = p;
    UpdateLineCount();
    m_nCaretLine = TWKEdit::GetLineNo(p);
    m_nCaretCol = pEdit->OffsetToColumn(p, nOffset);
    int nRows = VisibleRows();
    // The view scrolls only downward, just far enough that the caret sits on the bottom row.
    if (nRows > 0 && m_nCaretLine - (nRows - 1) > m_nTopLine)
    {
        m_nTopLine = m_nCaretLine - (nRows - 1);
        m_pTopLine = pEdit->GetLine(m_nTopLine);
    }
    return 0;
}

template <class Base>
int TWKEditCore<Base>::PasteClipboard(BOOL bRedraw, BOOL bUndo)
{
    TWKEdit* pEdit = GetEdit();
    if (!pEdit || !m_pCaretLine)
        return 0;
    int rc = 0;
    LPSTR pszText = ReadClipboardText(this->m_hWnd, &rc);
    if (!pszText)
        return rc;
    int nLength = (int)strlen(pszText);
    // One group: one Undo takes the replaced selection and the paste back.
    pEdit->SetUndoGroup(TRUE);
    // The selection is deleted without redraw; the redraw happens after the paste.
    DeleteSelection(FALSE, bUndo);
    EndEmptySelection();
    if (TWKEditIsColumnBlock(pszText, nLength))
    {
        // The skip never exceeds the text's length.
        int nSkip = nLength < TWK_COLUMN_BLOCK_START ? nLength : TWK_COLUMN_BLOCK_START;
        rc = PasteBlockText(pszText + nSkip, nLength - nSkip, bRedraw, bUndo);
        free(pszText);
        pEdit->SetUndoGroup(FALSE);
        return rc;
    }
    // Text with line breaks takes the multi-line path; a single line goes to InsertString.
    BOOL bLines = memchr(pszText, '\r', nLength) || memchr(pszText, '\n', nLength);
    rc = bLines ? PasteLinesText(pszText, nLength, bRedraw, bUndo) : InsertString(pszText, bRedraw, bUndo);
    free(pszText);
    if (bRedraw)
    {
        UpdateLineCount();
        EnsureCaretVisible();
        if (this->m_hWnd)
        {
            this->Invalidate(FALSE);
            this->UpdateWindow();
        }
        // The replaced selection may have taken lines other windows show.
        TWKEditHint hint(m_pCaretLine);
        UpdateViews(this, IDS_TWK_DELETELINE, &hint);
    }
    // Both paths close the undo group opened above.
    pEdit->SetUndoGroup(FALSE);
    return rc;
}

template <class Base>
int TWKEditCore<Base>::PasteColumnBlock(BOOL bRedraw, BOOL bUndo)
{
    TWKEdit* pEdit = GetEdit();
    if (!pEdit || !m_pCaretLine)
        return 0;
    int rc = 0;
    LPSTR pszText = ReadClipboardText(this->m_hWnd, &rc);
    if (!pszText)
        return rc;
    int nLength = (int)strlen(pszText);
    pEdit->SetUndoGroup(TRUE);
    DeleteSelection(FALSE, bUndo);
    EndEmptySelection();
    int nSkip = 0;
    // The clipboard text is always pasted as a column block; the marker is skipped only when
    // present.
    if (TWKEditIsColumnBlock(pszText, nLength))
        nSkip = nLength < TWK_COLUMN_BLOCK_START ? nLength : TWK_COLUMN_BLOCK_START;
    rc = PasteBlockText(pszText + nSkip, nLength - nSkip, bRedraw, bUndo);
    free(pszText);
    pEdit->SetUndoGroup(FALSE);
    return rc;
}

template <class Base>
int TWKEditCore<Base>::InsertText(LPCSTR pszText, int nLength)
{
    TWKEdit* pEdit = GetEdit();
    if (!pEdit || !m_pCaretLine || !pszText)
        return 0;
    // A negative length means the text is NUL-terminated.
    if (nLength < 0)
        nLength = (int)strlen(pszText);
    TWKEditPos pos = CaretPos();
    BOOL bColumn = TWKEditIsColumnBlock(pszText, nLength);
    int nSkip = !bColumn ? 0 : nLength < TWK_COLUMN_BLOCK_START ? nLength : TWK_COLUMN_BLOCK_START;
    LPCSTR pszTaken = pszText + nSkip;
    int nTaken = nLength - nSkip;
    // Text without line breaks is width-checked and inserted as one string; empty text returns 0.
    // Nothing here deletes a selection or moves the caret.
    if (!memchr(pszTaken, '\r', nTaken) && !memchr(pszTaken, '\n', nTaken))
    {
        if (nTaken == 0)
            return 0;
        CString strLine(pszTaken, nTaken);
        if (pEdit->CheckInsertWidth(pos, strLine, nTaken))
            return IDS_TWK_LINETOOLONG;
        return pEdit->InsertString(pos, strLine, TRUE, TRUE);
    }
    if (bColumn)
        return pEdit->InsertColumnText(pos, pszTaken, nTaken, TRUE);
    // For text without the marker nSkip is 0, so the whole text goes in, always recorded for undo.
    return pEdit->InsertText(pos, pszText, nLength, TRUE, NULL);
}

template <class Base>
BOOL TWKEditCore<Base>::InsertTextBlock(LPCSTR pszText, BOOL bColumn, BOOL bUndo)
{
    TWKEdit* pEdit = GetEdit();
    if (!pEdit || !m_pCaretLine || !pszText)
        return FALSE;
    int nLength = (int)strlen(pszText);
    pEdit->SetUndoGroup(TRUE);
    DeleteSelection(FALSE, bUndo);
    EndEmptySelection();
    BOOL bDone;
    if (memchr(pszText, '\r', nLength) || memchr(pszText, '\n', nLength))
        bDone = (bColumn ? pEdit->InsertColumnText(CaretPos(), pszText, nLength, bUndo)
                         : pEdit->InsertText(CaretPos(), pszText, nLength, bUndo, NULL)) == 0;
    else
    {
        // A single line goes in only if the caret line's width plus the length stays below the
        // maximum. The caret then moves past it: its offset plus the length is converted back to a
        // column.
        bDone = CaretLineWidth() + nLength < pEdit->GetMaxLineWidth() &&
                pEdit->InsertString(CaretPos(), pszText, TRUE, bUndo) == 0;
        if (bDone)
            m_nCaretCol =
                pEdit->OffsetToColumn(m_pCaretLine, pEdit->ColumnToOffset(m_pCaretLine, m_nCaretCol) + nLength);
    }
    pEdit->SetUndoGroup(FALSE);
    UpdateLineCount();
    AnnounceLines();
    if (this->m_hWnd)
    {
        this->Invalidate(FALSE);
        this->UpdateWindow();
    }
    EnsureCaretVisible();
    UpdateViews(this, 0, NULL);
    // TRUE only when the insertion returned 0; the window is repainted and the views updated
    // either way.
    return bDone;
}

template <class Base>
int TWKEditCore<Base>::UpperCaseSelection()
{
    TWKEdit* pEdit = GetEdit();
    if (!pEdit || !m_pCaretLine || !HasAnchoredRange())
        return IDS_TWK_NOTEXT;
    if (pEdit->IsReadOnly())
        return IDS_TWK_READONLY;
    // The selection's text as the clipboard would take it, in capitals, put
    // back in its place; the block of a column selection without its marker.
    BOOL bColumn = m_nSelMode == 2;
    LPSTR pszText = MakeClipboardText(bColumn);
    if (!pszText)
        return IDS_TWK_NOMEMORY;
    // CharUpperBuffA uppercases the text in place by the ANSI code page.
    LPSTR pszBody = pszText + (bColumn ? TWK_COLUMN_BLOCK_START : 0);
    ::CharUpperBuffA(pszBody, (DWORD)strlen(pszBody));
    // Line number and column are saved as numbers because reinserting can replace line pointers.
    // Afterward the line is fetched again by number and the column is clamped.
    int nLine = m_nCaretLine, nCol = m_nCaretCol;
    BOOL bDone = InsertTextBlock(pszBody, bColumn, TRUE);
    free(pszText);
    m_pCaretLine = pEdit->GetLine(nLine);
    m_nCaretLine = TWKEdit::GetLineNo(m_pCaretLine);
    m_nCaretCol = ClampCaretColumn(nCol);
    EnsureCaretVisible();
    // Any failure of InsertTextBlock is reported as a line that is too long.
    return bDone ? 0 : IDS_TWK_LINETOOLONG;
}

// --------------------------------------------------------------- commands

template <class Base>
void TWKEditCore<Base>::OnEditCopy()
{
    if (!m_bSelection)
        return;
    if (int rc = CopyToClipboard(TRUE, TRUE))
        ReportError(rc, m_bUpdate);
}

template <class Base>
void TWKEditCore<Base>::OnEditCut()
{
    TWKEdit* pEdit = GetEdit();
    if (!m_bSelection || !pEdit)
        return;
    // Deleted only once its text is safely on the clipboard.
    int rc = CopyToClipboard(TRUE, TRUE);
    if (rc)
    {
        ReportError(rc, m_bUpdate);
        return;
    }
    // On a read-only document, Cut copies the text but deletes nothing.
    if (pEdit->IsReadOnly())
        return;
    rc = DeleteSelection(m_bUpdate, TRUE);
    if (rc)
        ReportError(rc, m_bUpdate);
}

template <class Base>
void TWKEditCore<Base>::OnEditPaste()
{
    RunWritingCommand(&TWKEditCore::PasteClipboard);
}

template <class Base>
void TWKEditCore<Base>::OnUpdateEditCut(CCmdUI* pCmdUI)
{
    TWKEdit* pEdit = GetEdit();
    // Cut and Copy stay disabled while the primary mouse button is down.
    pCmdUI->Enable(pEdit && !pEdit->IsReadOnly() && m_bSelection && !IsPrimaryButtonDown());
}

template <class Base>
void TWKEditCore<Base>::OnUpdateEditCopy(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_bSelection && !IsPrimaryButtonDown());
}

template <class Base>
void TWKEditCore<Base>::OnUpdateEditPaste(CCmdUI* pCmdUI)
{
    TWKEdit* pEdit = GetEdit();
    BOOL bText = FALSE;
    if (::OpenClipboard(this->m_hWnd))
    {
        // Paste is enabled by either CF_TEXT or CF_OEMTEXT on the clipboard, and only for a
        // document that can be written.
        bText = ::IsClipboardFormatAvailable(CF_TEXT) || ::IsClipboardFormatAvailable(CF_OEMTEXT);
        ::CloseClipboard();
    }
    pCmdUI->Enable(bText && pEdit && !pEdit->IsReadOnly());
}
