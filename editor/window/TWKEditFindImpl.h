// Find and replace in the editing window: the dialogs, Find Next, the
// dialog's find, replace, Replace All and Mark All steps, wrapping and the
// histories. Part of TWKEditCoreImpl.h.
#pragma once
#include "editor/store/TWKEditSearch.h"
#include <string>
#include <vector>

// ------------------------------------------------------------- requests

template <class Base>
void TWKEditCore<Base>::BuildFindRequest(TWKEditFindRequest* pReq, LPCSTR pszFind, DWORD dwFlags)
{
    // info.pszFindText points into strFind, so the request must outlive every use of info, and
    // strFind must not change afterwards. A NULL find text becomes an empty string.
    pReq->strFind = pszFind ? pszFind : "";
    // A fresh info, so nothing left from an earlier search carries over.
    pReq->info = TWKEditSearchInfo();
    pReq->info.dwFlags = dwFlags;
    pReq->info.pszFindText = pReq->strFind.c_str();
}

// The four search options of "Settings\Find" as search flags.
inline DWORD TWKEditProfileFindFlags()
{
    // Each stored non-zero value turns on its flag; the lookups pass 0 as the second argument
    // except Forward's 1.
    DWORD dwFlags = 0;
    if (TWKEditFindInt("Regular expressions", 0))
        dwFlags |= SEARCH_REGEX;
    if (TWKEditFindInt("Match case", 0))
        dwFlags |= SEARCH_MATCHCASE;
    if (TWKEditFindInt("Forward", 1))
        dwFlags |= SEARCH_FORWARD;
    return dwFlags;
}

// ----------------------------------------------------------- search steps

template <class Base>
BOOL TWKEditCore<Base>::StepPastPos(TWKEditPos* pPos)
{
    // A step of one byte, or to the next line's start.
    return StepPastMatch(pPos, 0);
}

template <class Base>
BOOL TWKEditCore<Base>::StepPastMatch(TWKEditPos* pPos, int nMatch)
{
    // FALSE without a line, or at the last line's end; pPos is then left as it was.
    if (!pPos->pLine)
        return FALSE;
    // A match length of 0 steps one byte, so searching always moves on. Offset 5, length 3, text
    // end 10: nEnd is 8, which is at most 10, so the offset becomes 8. Offset 9 with length 3
    // gives 12, which is past the end, so the position moves to the next line.
    int nEnd = pPos->nOffset + (nMatch > 0 ? nMatch : 1);
    if (nEnd <= TextEnd(pPos->pLine))
    {
        pPos->nOffset = nEnd;
        return TRUE;
    }
    // At the line's end, or a match that took the line end: the next line's start.
    if (!pPos->pLine->pNext)
        return FALSE;
    pPos->pLine = pPos->pLine->pNext;
    pPos->nOffset = 0;
    return TRUE;
}

// One search; a match of length 0 right where a forward search started is
// passed over, so that finding again moves on.
template <class Base>
int TWKEditCore<Base>::FindStep(TWKEditPos* pPos, TWKEditPos limit, TWKEditSearchInfo* pInfo)
{
    // Returns 0 for no match and non-zero for a match, with pPos moved to the match.
    TWKEdit* pEdit = GetEdit();
    TWKEditPos start = *pPos;
    if (!pEdit || !pEdit->Search(pPos, limit, pInfo))
        return 0;
    // Only a forward empty match exactly at the start goes further, because Find Next would find
    // it again each time.
    if (pInfo->nMatchLen != 0 || !(pInfo->dwFlags & SEARCH_FORWARD) || pPos->pLine != start.pLine ||
        pPos->nOffset != start.nOffset)
        return 1;
    // One byte on (or at the next line) the search is tried once more, and its result is returned
    // as it is. At the text's end there is nothing further, so 0.
    if (!StepPastPos(&start))
        return 0;
    *pPos = start;
    return pEdit->Search(pPos, limit, pInfo);
}

// A search from the caret, wrapping round the text when bWrap is set.
template <class Base>
int TWKEditCore<Base>::FindFromCaret(TWKEditSearchInfo* pInfo, BOOL bWrap, TWKEditPos* pFound)
{
    // Returns 0 for none, 1 for a match before the end of the text, and 2 for a match found after
    // wrapping; DialogFindStep tells those last two apart.
    TWKEdit* pEdit = GetEdit();
    if (!pEdit || !m_pCaretLine)
        return 0;
    // Searching works on byte offsets, so the caret's display column is turned into one.
    TWKEditPos pos = {m_pCaretLine, pEdit->ColumnToOffset(m_pCaretLine, m_nCaretCol)};
    TWKEditPos none = {NULL, 0};
    TWKEditPos start = pos;
    if (FindStep(&pos, none, pInfo))
    {
        *pFound = pos;
        return 1;
    }
    if (!bWrap)
        return 0;
    // The wrapped pass is bounded by the starting point, so it covers only what the first pass did
    // not.
    TWKEditPos limit = start;
    if (pInfo->dwFlags & SEARCH_FORWARD)
    {
        pos.pLine = pEdit->GetFirstLine();
        pos.nOffset = 0;
    }
    else
    {
        // A match that starts at the caret is found after wrapping.
        limit.nOffset += (int)strlen(pInfo->pszFindText);
        pos.pLine = TWKEdit::GetLastLine(pEdit->GetFirstLine());
        // The search starts from the last line's full length.
        pos.nOffset = pos.pLine->nLength;
    }
    if (!FindStep(&pos, limit, pInfo))
        return 0;
    *pFound = pos;
    return 2;
}

template <class Base>
void TWKEditCore<Base>::SelectMatch(TWKEditPos pos, int nLen)
{
    // The match's width is measured in display columns between its start and end offsets, because
    // a tab makes columns differ from bytes; MoveCaretTo gets that width together with the
    // position.
    TWKEdit* pEdit = GetEdit();
    int nCols = pEdit->OffsetToColumn(pos.pLine, pos.nOffset + nLen) - pEdit->OffsetToColumn(pos.pLine, pos.nOffset);
    MoveCaretTo(&pos, nCols, m_bUpdate);
}

// With a selection the caret goes to its end (forward) or start.
template <class Base>
void TWKEditCore<Base>::CaretToSelectionEnd(BOOL bForward)
{
    // Without both ends of a selection the caret stays where it is.
    if (!m_pSelStartLine || !m_pSelEndLine)
        return;
    TWKEditLine* pLine = bForward ? m_pSelEndLine : m_pSelStartLine;
    int nCol = bForward ? m_nSelEndCol : m_nSelStartCol;
    // In selection mode 2 the columns are taken apart from the lines: going forward the caret gets
    // the larger of the two columns, going back the smaller.
    if (m_nSelMode == 2 && m_nSelStartCol > m_nSelEndCol)
        nCol = bForward ? m_nSelStartCol : m_nSelEndCol;
    m_pCaretLine = pLine;
    m_nCaretLine = pLine->nLineNo;
    m_nCaretCol = nCol;
}

// ------------------------------------------------------ Find Next, FindText

template <class Base>
BOOL TWKEditCore<Base>::FindNextFromProfile(BOOL bFindText)
{
    // The result is kept in m_bFound as well as returned; it is reset first so that every early
    // return reports FALSE.
    m_bFound = FALSE;
    // While the find dialog is open, Find Next brings it forward instead of searching.
    if (m_pFindDlg && m_bFindDlgOpen)
    {
        m_pFindDlg->SetFocus();
        return FALSE;
    }
    // Without a stored search text, the find dialog is opened. From the Find Next command, an open
    // replace dialog is focused instead.
    CString strFind = TWKEditFindString("Find1");
    if (strFind.IsEmpty())
    {
        if (bFindText)
            OnEditFind();
        else if (m_pReplaceDlg && m_bReplaceDlgOpen)
            m_pReplaceDlg->SetFocus();
        else
            OnEditFind();
        return FALSE;
    }
    TWKEditFindRequest req;
    BuildFindRequest(&req, strFind, TWKEditProfileFindFlags());
    m_bWrapSearch = TWKEditFindInt("Wrap search", 1);
    BOOL bForward = (req.info.dwFlags & SEARCH_FORWARD) != 0;
    // With a selection, the search starts at its far end in the search direction, so a match
    // already selected is passed over.
    if (m_bSelection)
    {
        CaretToSelectionEnd(bForward);
        ClearSelection(m_bUpdate);
        EnsureCaretVisible();
    }
    TWKEditPos found = {NULL, 0};
    if (FindFromCaret(&req.info, m_bWrapSearch, &found))
    {
        SelectMatch(found, req.info.nMatchLen);
        m_bFound = TRUE;
    }
    else
        ReportNotFound(strFind, &req.info);
    return m_bFound;
}

template <class Base>
BOOL TWKEditCore<Base>::FindText(LPCSTR pszText, BOOL bMatchCase, BOOL)
{
    // Nothing to search for: OpenFindDialog leaves m_bFound alone, so FALSE comes back.
    if (!pszText || !*pszText)
    {
        // Nothing to look for: the user is asked.
        m_bFound = FALSE;
        OnEditFind();
        return m_bFound;
    }
    // The text and the case setting go into the stored settings, and FindNextFromProfile reads
    // them back from there. The third argument is not used.
    AddFindHistory(pszText);
    TWKEditWriteFindInt("Match case", bMatchCase ? 1 : 0);
    return FindNextFromProfile(TRUE);
}

template <class Base>
void TWKEditCore<Base>::OnFindNext()
{
    FindNextFromProfile(FALSE);
}

template <class Base>
void TWKEditCore<Base>::OnUpdateFindNext(CCmdUI* pCmdUI)
{
    // Find Next is enabled only while a search text is stored.
    pCmdUI->Enable(!TWKEditFindString("Find1").IsEmpty());
}

template <class Base>
void TWKEditCore<Base>::OnUpdateEditFind(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(TRUE);
}

template <class Base>
void TWKEditCore<Base>::OnUpdateEditReplace(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(TRUE);
}

// ---------------------------------------------------------------- dialogs

template <class Base>
void TWKEditCore<Base>::OpenFindDialog(BOOL bReplace)
{
    // References to the members of the requested dialog kind and of the other kind. Only one
    // dialog is open at a time: an open dialog of either kind is focused instead of making a new
    // one.
    OEFindReplaceDlg*& pOther = bReplace ? m_pFindDlg : m_pReplaceDlg;
    BOOL bOtherOpen = bReplace ? m_bFindDlgOpen : m_bReplaceDlgOpen;
    OEFindReplaceDlg*& pDlg = bReplace ? m_pReplaceDlg : m_pFindDlg;
    BOOL& bOpen = bReplace ? m_bReplaceDlgOpen : m_bFindDlgOpen;
    if (pOther && bOtherOpen)
    {
        pOther->SetFocus();
        return;
    }
    if (pDlg && bOpen)
    {
        pDlg->SetFocus();
        return;
    }
    pDlg = new OEFindReplaceDlg;
    bOpen = TRUE;
    pDlg->m_fr.hInstance = AfxGetResourceHandle();
    // The dialog comes from this module's template, which FR_ENABLETEMPLATE makes the dialog use.
    pDlg->m_fr.lpTemplateName = MAKEINTRESOURCEA(bReplace ? IDD_TWK_REPLACE : IDD_TWK_FIND);
    pDlg->m_bReplaceMode = bReplace;
    // The find text (the selection or the word at the caret) and the stored options are put in
    // before Create, so the dialog starts with them.
    LoadFindSettings(pDlg);
    // A failed Create deletes the object and clears the pointer and flag, so the next request
    // tries afresh.
    if (!pDlg->Create(!bReplace, "", bReplace ? "" : NULL, FR_DOWN | FR_ENABLETEMPLATE, this))
    {
        delete pDlg;
        pDlg = NULL;
        bOpen = FALSE;
        return;
    }
    pDlg->SetActiveWindow();
    pDlg->ShowWindow(SW_SHOW);
}

template <class Base>
void TWKEditCore<Base>::OnEditFind()
{
    OpenFindDialog(FALSE);
}

template <class Base>
void TWKEditCore<Base>::OnEditReplace()
{
    OpenFindDialog(TRUE);
}

template <class Base>
void TWKEditCore<Base>::LoadFindSettings(OEFindReplaceDlg* pDlg)
{
    GetSelectionOrWord(pDlg->m_strFind);
    pDlg->m_bRegex = TWKEditFindInt("Regular expressions", 0);
    pDlg->m_bMatchCase = TWKEditFindInt("Match case", 0);
    pDlg->m_nDirection = TWKEditFindInt("Forward", 1);
    pDlg->m_bWrap = TWKEditFindInt("Wrap search", 1);
}

template <class Base>
void TWKEditCore<Base>::SaveFindDialogRect(OEFindReplaceDlg* pDlg)
{
    // The rectangle is kept in m_rcAvoid only while the dialog has a window.
    if (pDlg && pDlg->m_hWnd)
        pDlg->GetWindowRect(&m_rcAvoid);
}

template <class Base>
void TWKEditCore<Base>::SaveFindSettings(OEFindReplaceDlg* pDlg)
{
    // The dialog's options are written back, so Find Next and a dialog opened later use the same
    // ones.
    TWKEditWriteFindInt("Regular expressions", pDlg->m_bRegex ? 1 : 0);
    TWKEditWriteFindInt("Match case", pDlg->m_bMatchCase ? 1 : 0);
    TWKEditWriteFindInt("Forward", pDlg->m_nDirection);
    TWKEditWriteFindInt("Wrap search", pDlg->m_bWrap ? 1 : 0);
    AddFindHistory(pDlg->m_strFind);
}

template <class Base>
void TWKEditCore<Base>::SaveReplaceHistory(OEFindReplaceDlg* pDlg)
{
    AddReplaceHistory(pDlg->m_strReplace);
}

template <class Base>
void TWKEditCore<Base>::AddFindHistory(CString strText)
{
    TWKEditAddHistory("Find%d", strText);
}

template <class Base>
void TWKEditCore<Base>::AddReplaceHistory(CString& strText)
{
    // An empty replacement is stored as the TWK_EMPTY_REPLACE marker; the caller's string changes
    // too, since it is passed by reference. BuildDialogRequest and DialogReplaceAll turn the
    // marker back into an empty text.
    if (strText.IsEmpty())
        strText = TWK_EMPTY_REPLACE;
    TWKEditAddHistory("Replace%d", strText);
}

template <class Base>
void TWKEditCore<Base>::CloseFindDialog()
{
    // The members are cleared before the window goes, so any OnFindReplace after that finds no
    // dialog and returns at once.
    OEFindReplaceDlg* pDlg = m_bFindDlgOpen ? m_pFindDlg : m_bReplaceDlgOpen ? m_pReplaceDlg : NULL;
    m_pFindDlg = m_pReplaceDlg = NULL;
    m_bFindDlgOpen = m_bReplaceDlgOpen = FALSE;
    // With g_bCanReplace cleared, the next Replace first has to find a match.
    g_bCanReplace = FALSE;
    if (pDlg && pDlg->m_hWnd)
        pDlg->DestroyWindow();
}

// ------------------------------------------------------------ the driver

template <class Base>
LRESULT TWKEditCore<Base>::OnFindReplace(WPARAM, LPARAM)
{
    // Handles the dialog's registered message. Each button press saves the options and histories
    // first, then runs Find Next, Replace or Replace All.
    OEFindReplaceDlg* pDlg = m_bFindDlgOpen ? m_pFindDlg : m_bReplaceDlgOpen ? m_pReplaceDlg : NULL;
    if (!pDlg)
        return 0;
    pDlg->UpdateData(TRUE);
    // The dialog is closing by itself: only the state is reset, with no DestroyWindow, and the
    // copied match text is freed.
    if (pDlg->IsTerminating())
    {
        m_pFindDlg = m_pReplaceDlg = NULL;
        m_bFindDlgOpen = m_bReplaceDlgOpen = FALSE;
        g_bCanReplace = FALSE;
        s_strReplaceText.Empty();
        free(m_pszFindSelection);
        m_pszFindSelection = NULL;
        return 0;
    }
    SaveFindSettings(pDlg);
    if (pDlg->m_bReplaceMode)
        SaveReplaceHistory(pDlg);
    if (pDlg->FindNext())
        DialogFindStep(pDlg, FALSE);
    else if (pDlg->ReplaceCurrent())
    {
        // g_bCanReplace is set only once a find step has selected a match. So the first Replace
        // press finds, and a later one replaces.
        if (!g_bCanReplace)
            DialogFindStep(pDlg, TRUE);
        else
            DialogReplaceStep(pDlg);
    }
    else if (pDlg->ReplaceAll())
        DialogReplaceAll(pDlg);
    return 0;
}

template <class Base>
void TWKEditCore<Base>::BuildDialogRequest(OEFindReplaceDlg* pDlg, TWKEditFindRequest* pReq)
{
    DWORD dwFlags = 0;
    if (pDlg->m_bRegex)
        dwFlags |= SEARCH_REGEX;
    if (pDlg->MatchCase())
        dwFlags |= SEARCH_MATCHCASE;
    // A direction of 1 means forward, the same value the Forward setting stores.
    if (pDlg->m_nDirection == 1)
        dwFlags |= SEARCH_FORWARD;
    BuildFindRequest(pReq, pDlg->m_strFind, dwFlags);
    if (pDlg->m_bReplaceMode)
        pReq->SetTemplate(pDlg->m_strReplace == TWK_EMPTY_REPLACE ? "" : (LPCSTR)pDlg->m_strReplace);
}

// The selection's text as the find step copied it.
template <class Base>
LPSTR TWKEditCore<Base>::CopySelectionText()
{
    // The caller frees the returned text with free. Without a selection the result is NULL.
    TWKEdit* pEdit = GetEdit();
    TWKEditPos a, b;
    BOOL bColumn = FALSE;
    if (!pEdit || !m_bSelection || !GetSelection(&a, &b, &bColumn))
        return NULL;
    return bColumn ? pEdit->CopyColumn(a, b) : pEdit->CopyRange(a, b);
}

template <class Base>
void TWKEditCore<Base>::DialogFindStep(OEFindReplaceDlg* pDlg, BOOL bReplaceAfter)
{
    // bReplaceAfter asks for the found match to be replaced at once, which a Replace press uses
    // when the selection was not the found match.
    TWKEdit* pEdit = GetEdit();
    if (!pEdit || !m_pCaretLine)
        return;
    TWKEditFindRequest req;
    BuildDialogRequest(pDlg, &req);
    BOOL bForward = (req.info.dwFlags & SEARCH_FORWARD) != 0;
    CString strFind = pDlg->m_strFind;
    if (m_bSelection)
    {
        CaretToSelectionEnd(bForward);
        // The selection is kept while a replacement is pending, since DialogReplaceStep checks the
        // selection against the copied match text.
        if (!g_bCanReplace)
        {
            ClearSelection(m_bUpdate);
            if (this->m_hWnd)
                this->Invalidate(FALSE);
            EnsureCaretVisible();
        }
    }
    // Mark All closes the dialog and bookmarks every match instead of moving to one.
    if (pDlg->m_bMarkAll)
    {
        CloseFindDialog();
        MarkAll(&req.info);
        s_strReplaceText.Empty();
        return;
    }
    TWKEditPos caret = {m_pCaretLine, pEdit->ColumnToOffset(m_pCaretLine, m_nCaretCol)};
    TWKEditPos found = {NULL, 0};
    int nFound = FindFromCaret(&req.info, pDlg->m_bWrap, &found);
    // A result of 2 with the match back at the caret, while replacing, means the search has gone
    // all the way round.
    if (nFound == 2 && g_bCanReplace && found.pLine == caret.pLine && found.nOffset == caret.nOffset)
    {
        // Come round to where the replacing started.
        ReportErrorFormat(IDS_TWK_FINISHED, strFind, m_bUpdate);
        CloseFindDialog();
        s_strReplaceText.Empty();
        return;
    }
    if (!nFound)
    {
        s_strReplaceText.Empty();
        if (g_bCanReplace)
        {
            ReportErrorFormat(IDS_TWK_FINISHED, strFind, m_bUpdate);
            CloseFindDialog();
        }
        else
        {
            ReportNotFound(strFind, &req.info);
            if (pDlg->m_hWnd)
            {
                if (CWnd* pCombo = pDlg->GetDlgItem(IDC_TWK_FINDCOMBO))
                    pCombo->SetFocus();
                // Without wrapping there is nothing more in this direction, so the psh1 and psh2
                // buttons of the replace dialog are disabled; a later successful find enables them
                // again.
                if (pDlg->m_bReplaceMode && !pDlg->m_bWrap)
                    for (int nID : {psh1, psh2})
                        if (CWnd* pButton = pDlg->GetDlgItem(nID))
                            pButton->EnableWindow(FALSE);
            }
        }
        return;
    }
    if (pDlg->m_bReplaceMode)
    {
        for (int nID : {psh1, psh2})
            if (CWnd* pButton = pDlg->GetDlgItem(nID))
                pButton->EnableWindow(TRUE);
        SaveFindDialogRect(pDlg);
    }
    // For a regular expression this is the expansion the search made for this match, which
    // DialogReplaceStep inserts.
    s_strReplaceText = req.info.pszReplaceText ? req.info.pszReplaceText : "";
    g_bCanReplace = TRUE;
    SelectMatch(found, req.info.nMatchLen);
    // The matched text is copied so that the replace step can check the selection is still this
    // match.
    free(m_pszFindSelection);
    m_pszFindSelection = CopySelectionText();
    // A find dialog closes after a successful find; a replace dialog stays open.
    if (!pDlg->m_bReplaceMode)
    {
        CloseFindDialog();
        return;
    }
    if (bReplaceAfter && m_bReplaceDlgOpen && pDlg->ReplaceCurrent())
        DialogReplaceStep(pDlg);
}

// Deletes a match (on one line) with undo; the caret stays at its start.
// No selection is made for it: nothing is painted while replacing, and
// asking for the focus each time would cost more than the edit.
template <class Base>
void TWKEditCore<Base>::DeleteMatch(TWKEditPos pos, int nLen)
{
    // A zero length deletes nothing and only places the caret.
    TWKEdit* pEdit = GetEdit();
    TWKEditPos to = {pos.pLine, pos.nOffset + nLen};
    if (nLen > 0)
        pEdit->DeleteRange(pos, to, TRUE);
    m_pCaretLine = pos.pLine;
    m_nCaretLine = pos.pLine->nLineNo;
    m_nCaretCol = pEdit->OffsetToColumn(pos.pLine, pos.nOffset);
}

template <class Base>
BOOL TWKEditCore<Base>::ReplacementFits(TWKEditLine* pLine, int nInsert)
{
    // The cast to long long keeps the product from overflowing an int.
    TWKEdit* pEdit = GetEdit();
    // No byte is wider than a tab: a line that cannot come near the limit
    // is not measured (Replace All asks for every match).
    if ((long long)pLine->nLength * pEdit->m_nTabSize + nInsert < TWK_MAX_TEXT_COLUMNS)
        return TRUE;
    return pEdit->OffsetToColumn(pLine, pEdit->VisibleEnd(pLine)) + nInsert < TWK_MAX_TEXT_COLUMNS;
}

template <class Base>
void TWKEditCore<Base>::DialogReplaceStep(OEFindReplaceDlg* pDlg)
{
    TWKEdit* pEdit = GetEdit();
    // A replacement happens only while the selection still holds the text the find step copied.
    // Otherwise, for example after the caret moved or the text was edited, a find is done first.
    LPSTR pszSelected = CopySelectionText();
    BOOL bSame = pszSelected && m_pszFindSelection && strcmp(pszSelected, m_pszFindSelection) == 0;
    free(pszSelected);
    if (!bSame || !pEdit)
    {
        DialogFindStep(pDlg, TRUE);
        return;
    }
    SaveFindSettings(pDlg);
    SaveReplaceHistory(pDlg);
    // A regular expression uses the expansion kept from the search; plain text uses the dialog's
    // replacement, with the empty marker meaning nothing.
    CString strInsert = pDlg->m_bRegex ? s_strReplaceText
                                       : (pDlg->m_strReplace == TWK_EMPTY_REPLACE ? CString() : pDlg->m_strReplace);
    s_strReplaceText = strInsert;
    int nLen = strInsert.GetLength();
    TWKEditPos start, end;
    GetSelection(&start, &end, NULL);
    // The scope object and the undo group make the whole replacement a single undo step.
    TWKEditUndoActionScope action(pEdit, UNDO_ACTION_REPLACE);
    pEdit->SetUndoGroup(TRUE);
    // Setting nLen to 0 keeps the backward column adjustment at 987 from moving the caret.
    if (strInsert.FindOneOf("\r\n") >= 0)
    {
        // Lines split as pasting splits them; searching backward goes on
        // from where the replacement begins.
        nLen = 0;
        if (ReplaceSelectionText(strInsert, m_bUpdate) == 0 && pDlg->m_nDirection != 1)
        {
            m_pCaretLine = start.pLine;
            m_nCaretLine = TWKEdit::GetLineNo(start.pLine);
            m_nCaretCol = pEdit->OffsetToColumn(start.pLine, start.nOffset);
        }
    }
    else if (ReplacementFits(m_pCaretLine, nLen))
    {
        DeleteSelection(FALSE, TRUE);
        TWKEditPos at = {m_pCaretLine, pEdit->ColumnToOffset(m_pCaretLine, m_nCaretCol)};
        pEdit->InsertString(at, strInsert, TRUE, TRUE);
        // The caret ends after the inserted bytes. For example, "xyz" inserted at column 4 leaves
        // it at 7.
        m_nCaretCol += nLen;
        if (m_bUpdate)
        {
            RepaintCaretLine(FALSE);
            EnsureCaretVisible();
            UpdateViews(this, 0, NULL);
        }
    }
    pEdit->SetUndoGroup(FALSE);
    // Going backward, the caret returns to the replacement's start, here from 7 to 4, so the next
    // search does not find inside it.
    if (pDlg->m_nDirection != 1)
        m_nCaretCol -= nLen;
    for (int nID : {psh1, psh2})
        if (CWnd* pButton = pDlg->GetDlgItem(nID))
            pButton->EnableWindow(TRUE);
    if (CWnd* pReplace = pDlg->GetDlgItem(psh1))
        pReplace->SetFocus();
    // Set again so that the match the following find selects can be replaced by the next press.
    g_bCanReplace = TRUE;
    DialogFindStep(pDlg, FALSE);
}

template <class Base>
void TWKEditCore<Base>::DialogReplaceAll(OEFindReplaceDlg* pDlg)
{
    this->BeginWaitCursor();
    // The texts straight from the combo boxes, as long as a line may be.
    std::vector<char> find(TWK_MAX_COLUMNS + 2, '\0'), replace(TWK_MAX_COLUMNS + 2, '\0');
    ::GetDlgItemTextA(pDlg->m_hWnd, IDC_TWK_FINDCOMBO, find.data(), (int)find.size());
    ::GetDlgItemTextA(pDlg->m_hWnd, IDC_TWK_REPLACECOMBO, replace.data(), (int)replace.size());
    // The empty marker is turned back into an empty replacement.
    LPCSTR pszReplace = strcmp(replace.data(), TWK_EMPTY_REPLACE) == 0 ? "" : replace.data();
    // No direction flag is set here; ReplaceAll always searches forward.
    DWORD dwFlags = (pDlg->m_bRegex ? SEARCH_REGEX : 0) | (pDlg->MatchCase() ? SEARCH_MATCHCASE : 0);
    CString strFind = find.data();
    int rc = 0, nSkipped = 0, nAcross = 0;
    int nCount = ReplaceAll(strFind, pszReplace, dwFlags, &rc, &nSkipped, &nAcross);
    // rc is a message ID, and 0 means no error.
    if (rc)
    {
        // Refused (a read-only text): said so, and the dialog stays.
        ReportError(rc, m_bUpdate);
        s_strReplaceText.Empty();
    }
    else if (nCount == 0 && nAcross == 0)
    {
        // With no match at all, the dialog stays open for another try.
        ReportErrorFormat(IDS_TWK_NOTFOUND, strFind, m_bUpdate);
        s_strReplaceText.Empty();
    }
    else
    {
        // On success the dialog closes, and any matches left unreplaced are reported.
        CloseFindDialog();
        ReportSkippedReplacements(nSkipped, nCount, nAcross);
    }
    this->EndWaitCursor();
}

template <class Base>
void TWKEditCore<Base>::ReportSkippedReplacements(int nSkipped, int nCount, int nAcross)
{
    // Left silently, the matches looked replaced: a long line's (a wrapped one's pieces
    // are at the limit) kept most of them, and those across its joins all.
    if (nSkipped <= 0 && nAcross <= 0)
        return;
    CString strArg;
    // For example, 2 skipped of 10 found, with 3 across joins, gives "8 of 13" and the
    // IDS_TWK_BOTHLEFT message.
    strArg.Format("%d of %d", nCount - nSkipped, nCount + nAcross);
    ReportErrorFormat(nAcross <= 0 ? IDS_TWK_SOMELEFT : nSkipped <= 0 ? IDS_TWK_ACROSSLEFT : IDS_TWK_BOTHLEFT, strArg,
                      m_bUpdate);
}

template <class Base>
void TWKEditCore<Base>::ReportNotFound(LPCSTR pszReport, TWKEditSearchInfo* pInfo)
{
    // "Not found" alone would say the text holds none: a long line's joins may.
    TWKEdit* pEdit = GetEdit();
    // Without a store or search info, no count is made and the plain "not found" is reported.
    int nAcross = pEdit && pInfo ? pEdit->CountMatchesAcrossPieces(pInfo) : 0;
    if (nAcross <= 0)
    {
        ReportErrorFormat(IDS_TWK_NOTFOUND, pszReport, m_bUpdate);
        return;
    }
    // The count message appears only when painting is on.
    if (!m_bUpdate)
        return;
    CString strText;
    strText.Format(IDS_TWK_NOTFOUNDACROSS, pszReport ? pszReport : "", nAcross);
    AfxMessageBox(strText, MB_ICONEXCLAMATION, 0);
}

template <class Base>
int TWKEditCore<Base>::ReplaceAll(LPCSTR pszFind, LPCSTR pszReplace, DWORD dwFlags, int* pnError, int* pnSkipped,
                                  int* pnAcross)
{
    // Each output is zeroed first, so an early return leaves all of them at 0.
    if (pnError)
        *pnError = 0;
    if (pnSkipped)
        *pnSkipped = 0;
    if (pnAcross)
        *pnAcross = 0;
    TWKEdit* pEdit = GetEdit();
    if (!pEdit || !m_pCaretLine)
        return 0;
    BOOL bOldUpdate = m_bUpdate;
    // Painting is off during the replacements and is restored at 1117 on every path after this
    // point.
    m_bUpdate = FALSE;
    ClearSelection(FALSE);
    TWKEditFindRequest req;
    // Only the regex, case and forward flags are kept, and forward is always added.
    BuildFindRequest(&req, pszFind, (dwFlags | SEARCH_FORWARD) & (SEARCH_REGEX | SEARCH_MATCHCASE | SEARCH_FORWARD));
    BOOL bRegex = (dwFlags & SEARCH_REGEX) != 0;
    if (bRegex)
        req.SetTemplate(pszReplace);
    // Every match of the text as it stands first: what a replacement puts
    // in is never searched, and the loop ends at the end of the text.
    // Counted before the replacements change the pieces.
    if (pnAcross)
        *pnAcross = pEdit->CountMatchesAcrossPieces(&req.info);
    // All matches are collected first and then replaced in one ReplaceMatches call.
    TWKEditMatchList matches;
    TWKEditPos pos = {pEdit->GetFirstLine(), 0};
    TWKEditPos none = {NULL, 0};
    int rc = 0;
    // Whether a replacement joins or splits lines (and so may free one).
    bool bLines = !bRegex && strpbrk(pszReplace, "\r\n") != NULL;
    for (;;)
    {
        req.Refill();
        if (!pEdit->Search(&pos, none, &req.info) || req.info.nMatchLen < 0)
            break;   // done, or an expansion too long for its buffer
        TWKEditPos from, to;
        // A match given as a position and a length becomes a from-to range, which may span lines.
        pEdit->MatchRange(pos, req.info.nMatchLen, &from, &to);
        // A match spanning lines, or a regular expression's expansion with a line break, also
        // changes lines.
        bLines = bLines || from.pLine != to.pLine || (bRegex && strpbrk(req.info.pszReplaceText, "\r\n"));
        // A regular expression's expansion is the match's own text.
        if (!matches.Add(from, to, bRegex ? req.info.pszReplaceText : NULL))
        {
            rc = IDS_TWK_NOMEMORY;
            break;
        }
        // Stepping at least one byte past each match keeps a match from being found twice and
        // keeps empty matches from looping.
        if (!StepPastMatch(&pos, req.info.nMatchLen))
            break;
    }
    int nDone = 0;
    TWKEditPos end = {NULL, 0};
    if (!rc)
    {
        TWKEditUndoActionScope action(pEdit, UNDO_ACTION_REPLACE);
        // The undo action covers only the replacements; ReplaceMatches reports how many it made
        // and where the last one ended.
        rc = pEdit->ReplaceMatches(matches, pszReplace, TRUE, &nDone, &end);
    }
    m_bUpdate = bOldUpdate;
    if (pnError)
        *pnError = rc;
    // For example, 10 matches with 8 done and no error return 10 with 2 skipped. After an error
    // only the replacements made are counted.
    int nCount = rc ? nDone : matches.GetCount();
    if (pnSkipped && !rc)
        *pnSkipped = nCount - nDone;
    // Nothing was replaced: the caret and the view stay as they were.
    if (nDone == 0)
        return nCount;
    // The caret after the last replacement.
    m_pCaretLine = end.pLine;
    m_nCaretLine = TWKEdit::GetLineNo(end.pLine);
    m_nCaretCol = pEdit->OffsetToColumn(end.pLine, end.nOffset);
    ClearSelectionMarks();
    // Line pointers are checked only when a replacement may have joined or split lines.
    if (bLines)
        ValidateLines(m_pCaretLine);
    // The store's edits kept the line numbers and count. The window is
    // painted again as a whole: its bars are drawn with that paint.
    m_bBarsWithPaint = TRUE;
    EnsureCaretVisible();
    m_bBarsWithPaint = FALSE;
    if (this->m_hWnd)
        this->Invalidate(FALSE);
    // Lines may have gone: the other windows make their pointers valid.
    TWKEditHint hint(m_pCaretLine);
    UpdateViews(this, IDS_TWK_DELETELINE, &hint);
    return nCount;
}

// ---------------------------------------------------------------- Mark All

template <class Base>
int TWKEditCore<Base>::MarkMatches(TWKEditSearchInfo* pInfo)
{
    // Each match bookmarks its line and adds one to the store's bookmark count and to the returned
    // count.
    TWKEdit* pEdit = GetEdit();
    TWKEditPos pos = {pEdit->GetFirstLine(), 0};
    TWKEditPos none = {NULL, 0};
    int nCount = 0;
    while (pEdit->Search(&pos, none, pInfo))
    {
        pos.pLine->dwFlags |= LINE_BOOKMARK;
        pEdit->m_nBookmarkCount++;
        nCount++;
        if (!StepPastMatch(&pos, pInfo->nMatchLen))
            break;
    }
    return nCount;
}

template <class Base>
void TWKEditCore<Base>::MarkAll(TWKEditSearchInfo* pInfo)
{
    TWKEdit* pEdit = GetEdit();
    if (!pEdit || !pInfo || !m_pCaretLine)
        return;
    // Forward is forced so the scan runs from the first line to the end.
    pInfo->dwFlags |= SEARCH_FORWARD;
    MarkMatches(pInfo);
    // With no bookmark anywhere, the caret does not move.
    if (pEdit->m_nBookmarkCount == 0)
        return;
    // The caret and top line go to the text's start, so OnNextBookmark moves from there.
    if (m_nCaretLine != 1 || m_nCaretCol != 0)
    {
        UpdateLineCount();
        m_pTopLine = m_pCaretLine = pEdit->GetFirstLine();
        m_nTopLine = m_nCaretLine = 1;
        m_nCaretCol = m_nFirstCol = 0;
    }
    OnNextBookmark();
    if (this->m_hWnd)
        this->Invalidate(TRUE);
}
