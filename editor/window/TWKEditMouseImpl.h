// The editing window and the mouse: cursor shapes, placing the caret by
// clicking, selecting by dragging with autoscroll, Shift and Alt clicks,
// gutter and word selection, and the context menu. Part of
// TWKEditCoreImpl.h.
#pragma once

template <class Base>
BOOL TWKEditCore<Base>::s_bInMouseMove = FALSE;

// ------------------------------------------------------- points and text

template <class Base>
void TWKEditCore<Base>::PointToCell(int x, int y, int* pnCol, int* pnRow)
{
    // Both stay 0 when the font metrics are not known yet, so callers then get the top-left cell.
    // Integer division truncates toward zero: with m_nCharWidth 8, m_nTextLeft 40 and x 45, nCol
    // is (4 - 40 + 45) / 8 = 1, because the point is past half of text column 0.
    int nCol = 0, nRow = 0;
    if (m_nCharWidth > 0 && m_nLineHeight > 0)
    {
        // The nearest boundary between two columns; a partly shown last
        // row counts as the row above.
        nCol = (m_nCharWidth / 2 - m_nTextLeft + x) / m_nCharWidth;
        nRow = y / m_nLineHeight;
        // With m_nLineHeight 16 and a client bottom of 40, y 35 gives row 2, but 3 * 16 = 48
        // overruns 40, so the row becomes 1.
        if ((nRow + 1) * m_nLineHeight > m_rcClient.bottom)
            nRow--;
    }
    *pnCol = nCol;
    *pnRow = nRow;
}

template <class Base>
void TWKEditCore<Base>::PlaceCaretAtPoint(int x, int y)
{
    // The caret is rebuilt from the first shown line and column, so the walk below counts rows
    // from the top of the window.
    m_pCaretLine = m_pTopLine;
    m_nCaretLine = m_nTopLine;
    m_nCaretCol = m_nFirstCol;
    if (x < m_nTextLeft)
    {
        // Pointing into the gutter scrolls one column to the left.
        x = m_nTextLeft;
        if (m_nFirstCol > 0)
        {
            // Each click in the gutter moves the view one column left, so repeated clicks keep
            // scrolling until column 0.
            m_nFirstCol--;
            if (this->m_hWnd)
                this->Invalidate(FALSE);
        }
    }
    int nCol = 0, nRow = 0;
    PointToCell(x, y, &nCol, &nRow);
    // The walk stops at the last line, so a click below the text puts the caret on the last line.
    for (; nRow > 0 && m_pCaretLine && m_pCaretLine->pNext; nRow--)
    {
        m_pCaretLine = m_pCaretLine->pNext;
        m_nCaretLine++;
    }
    // Negative columns count as 0. For example, m_nFirstCol 3 and nCol 5 give column 8, which is
    // capped at TWK_MAX_COLUMNS before ClampCaretColumn gets it.
    int c = m_nFirstCol + (nCol > 0 ? nCol : 0);
    m_nCaretCol = ClampCaretColumn(c < TWK_MAX_COLUMNS ? c : TWK_MAX_COLUMNS);
    EnsureCaretVisible();
}

template <class Base>
int TWKEditCore<Base>::SetCaretFromPoint(int x, int y)
{
    // Returns a string resource id when there is no text, and 0 once the caret has been placed.
    if (!m_pTopLine)
        return IDS_TWK_NOTEXT;
    PlaceCaretAtPoint(x, y);
    return 0;
}

template <class Base>
int TWKEditCore<Base>::IsPointInSelection(int x, int y)
{
    TWKEdit* pEdit = GetEdit();
    if (!m_bSelection || !pEdit || !m_pSelStartLine || !m_pSelEndLine || y < 0)
        return 0;
    int nCol = 0, nRow = 0;
    PointToCell(x, y, &nCol, &nRow);
    // Only fully shown rows count, matching the rows that PointToCell returns.
    if (nRow < 0 || (nRow + 1) * m_nLineHeight > m_rcClient.bottom)
        return 0;
    TWKEditLine* pLine = m_pTopLine;
    // Past the last line pLine ends up null, and IsCellInSelection then returns 0.
    for (int r = 0; pLine && r < nRow; r++)
        pLine = pLine->pNext;
    return IsCellInSelection(pLine, m_nFirstCol + nCol);
}

template <class Base>
int TWKEditCore<Base>::IsCellInSelection(TWKEditLine* pLine, int c)
{
    TWKEdit* pEdit = GetEdit();
    int s = 0, n = 0;
    // s is the selected stretch's start column on this line and n is its width, computed against
    // the line's full column width.
    if (!m_bSelection || !pEdit || !pLine || !GetLineSelection(pLine, pEdit->OffsetToColumn(pLine, pLine->nLength), &s, &n))
        return 0;
    // In mode 2 every line is cut to the same columns, and both edges count as inside.
    if (m_nSelMode == 2)
        return s <= c && c <= s + n;
    // On the start line, columns from s on count. When the selection also ends on this line, its
    // right edge counts too.
    if (pLine == m_pSelStartLine)
        return c >= s && (pLine != m_pSelEndLine || c <= s + n);
    if (pLine == m_pSelEndLine)
        return c < s + n;
    // Lines strictly between the start line and the end line are wholly selected.
    return 1;
}

// Marks the stretch between the old caret and the caret now, the earlier
// end with LINE_SELSTART; FALSE when the caret did not move.
template <class Base>
BOOL TWKEditCore<Base>::MarkCaretStep(TWKEditLine* pOldLine, int nOldLineNo, int nOldCol)
{
    TWKEdit* pEdit = GetEdit();
    if (!pOldLine || !m_pCaretLine || !pEdit)
        return FALSE;
    if (pOldLine == m_pCaretLine && nOldCol == m_nCaretCol)
        return FALSE;
    BOOL bForward = m_nCaretLine > nOldLineNo || (m_nCaretLine == nOldLineNo && m_nCaretCol > nOldCol);
    TWKEditLine* pStart = bForward ? pOldLine : m_pCaretLine;
    TWKEditLine* pEnd = bForward ? m_pCaretLine : pOldLine;
    pEdit->SetSelectionMark(pStart, LINE_SELSTART, bForward ? nOldCol : m_nCaretCol);
    pEdit->SetSelectionMark(pEnd, LINE_SELEND, bForward ? m_nCaretCol : nOldCol);
    return TRUE;
}

template <class Base>
void TWKEditCore<Base>::StartMouseTracking()
{
    POINT pt = {};
    ::GetCursorPos(&pt);
    this->ScreenToClient(&pt);
    // The point is stored so OnTimer can tell whether the mouse has moved since.
    m_ptMouse = pt;
    // Already tracking: the capture and timer are not set up a second time.
    if (::GetCapture() == this->m_hWnd && m_bMouseSelecting)
        return;
    this->SetCapture();
    m_bMouseSelecting = TRUE;
    // Timer 6 fires every 100 ms and drives autoscroll through OnTimer while the button is held.
    m_nTimerID = this->SetTimer(6, 100, NULL);
    // The first tick is skipped so scrolling does not start the instant the button goes down.
    m_bSkipTimerTick = TRUE;
}

// ----------------------------------------------------------------- cursor

template <class Base>
BOOL TWKEditCore<Base>::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    POINT pt = {};
    // Bit 1 of the hit-test code is set by HTCLIENT. Other hit tests go straight to the base
    // handler.
    if ((nHitTest & 1) && ::GetCursorPos(&pt))
    {
        this->ScreenToClient(&pt);
        CWinApp* pApp = AfxGetApp();
        // This is the same gutter boundary, half a character before the text, that OnLButtonUp
        // uses for selecting whole lines.
        if (pt.x <= m_nTextLeft - m_nCharWidth / 2)
        {
            ::SetCursor(pApp ? pApp->LoadCursor(IDC_TWK_GUTTER)
                             : ::LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDC_TWK_GUTTER)));
            return FALSE;
        }
        if (IsPointInSelection(pt.x, pt.y))
        {
            ::SetCursor(pApp ? pApp->LoadStandardCursor(IDC_ARROW) : AfxArrowCursor());
            return FALSE;
        }
    }
    return Base::OnSetCursor(pWnd, nHitTest, message);
}

// ------------------------------------------------------------ the buttons

template <class Base>
void TWKEditCore<Base>::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (!m_pTopLine)
        return;
    if (!m_bSelection)
    {
        // Alt picks mode 2, and mode 2 stays once chosen. Otherwise mode 1.
        m_nSelMode = (::GetKeyState(VK_MENU) < 0 || m_nSelMode == 2) ? 2 : 1;
        if (nFlags & MK_SHIFT)
        {
            TWKEditLine* pOld = m_pCaretLine;
            int nOldLine = m_nCaretLine, nOldCol = m_nCaretCol;
            // The selection is begun while the caret is still at its old place, so Shift+click
            // selects from there to the point.
            BeginSelection(m_nSelMode, 0);
            PlaceCaretAtPoint(point.x, point.y);
            MarkCaretStep(pOld, nOldLine, nOldCol);
            ExtendSelection(m_bUpdate);
        }
        else
        {
            PlaceCaretAtPoint(point.x, point.y);
            BeginSelection(m_nSelMode, m_bUpdate);
        }
        StartMouseTracking();
        return;
    }
    if (nFlags & MK_SHIFT)
    {
        TWKEditLine* pOld = m_pCaretLine;
        int nOldLine = m_nCaretLine, nOldCol = m_nCaretCol;
        PlaceCaretAtPoint(point.x, point.y);
        MarkCaretStep(pOld, nOldLine, nOldCol);
        ExtendSelection(m_bUpdate);
        return;
    }
    if (IsPointInSelection(point.x, point.y))
    {
        // A nonzero result means the selection was dragged. Otherwise the click just moves the
        // caret and drops the selection.
        if (DragSelection())
            return;
        // Released without dragging.
        ClearSelection(m_bUpdate);
        PlaceCaretAtPoint(point.x, point.y);
        return;
    }
    ClearSelection(m_bUpdate);
    PlaceCaretAtPoint(point.x, point.y);
    BeginSelection(1, 0);
    StartMouseTracking();
}

template <class Base>
void TWKEditCore<Base>::OnMouseMove(UINT, CPoint point)
{
    if (!m_bMouseSelecting || !m_pCaretLine)
        return;
    // Below or above the window, the caret moves a line at a time instead of following the point.
    // Called again by OnTimer, this scrolls for as long as the mouse stays outside.
    if (point.y >= m_rcClient.bottom)
    {
        SelectMove(LINE_SELSTART, &TWKEditCore::MoveCaretDown, m_nSelMode, m_bUpdate);
    }
    else if (point.y <= m_rcClient.top)
    {
        SelectMove(LINE_SELEND, &TWKEditCore::MoveCaretUp, m_nSelMode, m_bUpdate);
    }
    else
    {
        // s_bInMouseMove is one static flag per Base. It keeps a nested move, for example one
        // caused while PlaceCaretAtPoint scrolls, from changing the selection halfway through.
        if (s_bInMouseMove)
            return;
        s_bInMouseMove = TRUE;
        TWKEditLine* pOld = m_pCaretLine;
        int nOldLine = m_nCaretLine, nOldCol = m_nCaretCol;
        PlaceCaretAtPoint(point.x, point.y);
        if (MarkCaretStep(pOld, nOldLine, nOldCol))
            ExtendSelection(m_bUpdate);
        s_bInMouseMove = FALSE;
    }
    m_ptMouse = point;
}

template <class Base>
void TWKEditCore<Base>::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != 6)
        return;
    if (m_bSkipTimerTick)
    {
        m_bSkipTimerTick = FALSE;
        return;
    }
    POINT pt = {};
    ::GetCursorPos(&pt);
    this->ScreenToClient(&pt);
    // Ticks do nothing only when the mouse is still and strictly inside the window. Outside, every
    // tick replays a move and so keeps scrolling.
    if (pt.x == m_ptMouse.x && pt.y == m_ptMouse.y && m_rcClient.left < pt.x && pt.x < m_rcClient.right &&
        m_rcClient.top < pt.y && pt.y < m_rcClient.bottom)
        return;
    m_ptMouse = pt;
    OnMouseMove(0, CPoint(pt));
}

template <class Base>
void TWKEditCore<Base>::OnLButtonUp(UINT, CPoint point)
{
    // The timer is killed first, even when no tracking is under way.
    if (m_nTimerID)
    {
        this->KillTimer(6);
        m_nTimerID = 0;
    }
    if (!m_bMouseSelecting)
        return;
    m_bMouseSelecting = FALSE;
    if (::GetCapture() == this->m_hWnd)
        ::ReleaseCapture();
    TWKEdit* pEdit = GetEdit();
    if (!pEdit)
        return;
    if (m_bSelection && m_pSelStartLine && m_pSelStartLine == m_pSelEndLine)
    {
        // A one-line selection stays only when it holds some of the text.
        TWKEditLine* p = m_pSelStartLine;
        // The selection is kept when its ends differ, the line has characters besides its line
        // end, and the start lies no further than the end of those characters.
        BOOL bKeep = m_nSelStartCol != m_nSelEndCol && p->nLength > pEdit->m_nLineEndLen &&
                     pEdit->ColumnToOffset(p, m_nSelStartCol) <= p->nLength - pEdit->m_nLineEndLen;
        if (!bKeep)
            ClearSelection(m_bUpdate);
    }
    // Only a plain click, with no selection left, over the gutter goes on to select a line.
    if (m_bSelection || point.x > m_nTextLeft - m_nCharWidth / 2 || !m_pCaretLine)
        return;
    // Released over the gutter: the whole line, its line end included.
    m_nCaretCol = 0;
    if (m_bUpdate)
        EnsureCaretVisible();
    BeginSelection(1, 0);
    pEdit->SetSelectionMark(m_pCaretLine, LINE_SELSTART, 0);
    // The end mark goes at column 0 of the next line, so the line end is included. On the last
    // line it goes at the line's end column instead.
    if (m_pCaretLine->pNext)
        StepCaretLine(1, m_bUpdate);
    else
        m_nCaretCol = LineEndColumn(m_pCaretLine);
    pEdit->SetSelectionMark(m_pCaretLine, LINE_SELEND, m_nCaretCol);
    ExtendSelection(m_bUpdate);
}

// The caret is at the point already, from the press before.
template <class Base>
void TWKEditCore<Base>::OnLButtonDblClk(UINT, CPoint)
{
    SelectWord(m_bUpdate);
}

// ------------------------------------------------------------ context menu

template <class Base>
BOOL TWKEditCore<Base>::BuildContextMenu(CMenu* pMenu)
{
    TWKEdit* pEdit = GetEdit();
    if (!pEdit || !pMenu)
        return FALSE;
    BOOL bReadOnly = pEdit->m_bReadOnly;
    BOOL bSelection = m_bSelection && m_pSelStartLine && m_pSelEndLine;
    BOOL bPaste = FALSE;
    // The clipboard is opened only to check for CF_TEXT. Read-only text never enables Paste.
    if (!bReadOnly && ::OpenClipboard(this->m_hWnd))
    {
        bPaste = ::IsClipboardFormatAvailable(CF_TEXT);
        ::CloseClipboard();
    }
    auto grey = [](BOOL bGrey) { return MF_STRING | (bGrey ? MF_GRAYED : 0u); };
    // Undo is greyed at position 0. Redo is greyed when there are no entries or the position is
    // already at the count.
    pMenu->AppendMenu(grey(pEdit->m_nUndoPos == 0), ID_EDIT_UNDO, "&Undo");
    pMenu->AppendMenu(grey(pEdit->m_nUndoCount == 0 || pEdit->m_nUndoPos >= pEdit->m_nUndoCount), ID_EDIT_REDO,
                      "&Redo");
    pMenu->AppendMenu(MF_SEPARATOR);
    pMenu->AppendMenu(grey(!bSelection || bReadOnly), ID_EDIT_CUT, "Cu&t");
    // Copy, unlike Cut, stays available in read-only text. Toggle Bookmark is always enabled.
    pMenu->AppendMenu(grey(!bSelection), ID_EDIT_COPY, "&Copy");
    pMenu->AppendMenu(grey(!bPaste), ID_EDIT_PASTE, "&Paste");
    pMenu->AppendMenu(MF_SEPARATOR);
    pMenu->AppendMenu(MF_STRING, ID_TWK_TOGGLEBOOKMARK, "Toggle &Bookmark");
    return TRUE;
}

template <class Base>
CPoint TWKEditCore<Base>::PrepareContextMenu(CPoint point)
{
    // WM_CONTEXTMENU sends (-1, -1) when it comes from the keyboard.
    if (point.x == -1 && point.y == -1)
    {
        // From the keyboard: just below the caret's line, as the platform's editors do, kept
        // inside the window when the caret is scrolled out of it.
        point = CaretClientPoint();
        point.y += m_nLineHeight;
        CRect rc;
        this->GetClientRect(&rc);
        // The point is clamped into the client rectangle. With rc.right 300, an x of 420 becomes
        // 299.
        point.x = std::max(rc.left, std::min(point.x, rc.right - 1));
        point.y = std::max(rc.top, std::min(point.y, rc.bottom - 1));
        this->ClientToScreen(&point);
    }
    else if (m_pTopLine)
    {
        CPoint pt = point;
        this->ScreenToClient(&pt);
        // A right-click moves the caret to the point, but the returned point stays in screen
        // coordinates.
        PlaceCaretAtPoint(pt.x, pt.y);
    }
    return point;
}

template <class Base>
void TWKEditCore<Base>::ShowContextMenu(CWnd*, CPoint point)
{
    CMenu menu;
    if (!menu.CreatePopupMenu())
    {
        // Without a menu, the message goes to the default handling.
        this->Default();
        return;
    }
    point = PrepareContextMenu(point);
    // The caret stays hidden while TrackPopupMenu runs its modal loop, and ShowCaret pairs with
    // this HideCaret.
    this->HideCaret();
    if (BuildContextMenu(&menu))
        menu.TrackPopupMenu(TPM_RIGHTBUTTON, point.x, point.y, this);
    this->ShowCaret();
    menu.DestroyMenu();
}
