/*
 * Specialises the shared edit control for the disassembly listing. It finds its view and document
 * through its parent window, draws breakpoint dots and the program-counter arrow in the gutter,
 * colours lines from the edit's per-line colours and builds a listing-specific context menu.
 * Gestures such as gutter double clicks, paging past either end and focus changes are passed to
 * the parent as WM_NOTIFY or forwarded focus messages, so the view decides what they mean. The
 * caret helpers let the view reset the control after the listing reloads, rewrite the caret line
 * in place and read the source part of a line, which starts at LISTING_SOURCE_COLUMN.
 */
#include "ide/debugger/IDEEditCtrl.h"
#include "editor/editorres.h"
#include "ide/debugger/IDEDisAsmDoc.h"
#include "ide/debugger/IDEDisAsmView.h"
#include "ide/app/MainFrm.h"
#include "resources/ideres.h"

IMPLEMENT_DYNCREATE(C_IDEEditCtrl, TWKEditCtrl)

BEGIN_MESSAGE_MAP(C_IDEEditCtrl, TWKEditCtrl)
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_WM_LBUTTONDBLCLK()
    ON_COMMAND(ID_TWK_PAGEUP, OnPageUp)
    ON_COMMAND(ID_TWK_PAGEDOWN, OnPageDown)
END_MESSAGE_MAP()

C_IDEEditCtrl::C_IDEEditCtrl()
{
    // The source view's font: the Japanese character set on a Japanese system.
    char szLocale[16] = {};
    ::GetLocaleInfoA(LOCALE_SYSTEM_DEFAULT, LOCALE_ILANGUAGE, szLocale, sizeof szLocale);
    // nCharSet is 128 only when the system language reads "0411". Any other result, including a
    // failed GetLocaleInfoA that leaves the zeroed buffer empty, gives 0.
    BYTE nCharSet = lstrcmpiA(szLocale, "0411") == 0 ? 128 : 0;
    // The faces are tried in order and the first one CreateFont accepts is kept, so m_pFont stays
    // null only when both fail.
    for (const char* pszFace : { "FixedSys", "8514fix" }) {
        auto* pFont = new CFont;
        if (pFont->CreateFont(-15, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, nCharSet, OUT_DEVICE_PRECIS, 0, 0,
                              FIXED_PITCH, pszFace)) {
            m_pFont = pFont;
            break;
        }
        // A font that could not be made is freed before the next face is tried.
        delete pFont;
    }
}

C_IDEEditCtrl::~C_IDEEditCtrl()
{
    // m_pFont is owned by this object; InitView only hands it to the window with SetFont.
    delete m_pFont;
}

C_IDEDisAsmView* C_IDEEditCtrl::ParentView() const
{
    // The result is null before the window exists, or when the parent is not a permanent MFC
    // window of the disassembly view class. The helpers below treat that null as having no
    // listing.
    return m_hWnd ? dynamic_cast<C_IDEDisAsmView*>(CWnd::FromHandlePermanent(::GetParent(m_hWnd))) : nullptr;
}

C_IDEDisAsmDoc* C_IDEEditCtrl::ListingDoc() const
{
    C_IDEDisAsmView* pView = ParentView();
    return pView ? dynamic_cast<C_IDEDisAsmDoc*>(pView->GetDocument()) : nullptr;
}

CDocument* C_IDEEditCtrl::GetActiveDocument()
{
    C_IDEDisAsmView* pView = ParentView();
    return pView ? pView->GetDocument() : nullptr;
}

TWKEdit* C_IDEEditCtrl::GetEdit()
{
    C_IDEDisAsmView* pView = ParentView();
    return pView ? pView->GetEdit() : nullptr;
}

int C_IDEEditCtrl::InitView()
{
    // The font is set after the base call, so it is the font in force when InitView returns; TRUE
    // asks for a redraw.
    int nResult = TWKEditCtrl::InitView();
    if (m_pFont)
        SetFont(m_pFont, TRUE);
    return nResult;
}

void C_IDEEditCtrl::UpdateViews(CWnd* pSender, LPARAM lHint, CObject* pHint)
{
    // Redraw is switched off around the base update, so the changes it makes are not drawn one by
    // one.
    SendMessage(WM_SETREDRAW, FALSE);
    TWKEditCtrl::UpdateViews(pSender, lHint, pHint);
    SendMessage(WM_SETREDRAW, TRUE);
}

void C_IDEEditCtrl::DrawGutterMarks(CDC* pDC, LPRECT pRect, TWKEditLine* pLine)
{
    TWKEditCtrl::DrawGutterMarks(pDC, pRect, pLine);
    C_IDEDisAsmDoc* pDoc = ListingDoc();
    if (!pDoc || !pLine)
        return;
    // The breakpoint dot and the program-counter arrow (in or out of debug mode), as the source
    // view draws them.
    int nState = GetLineBreakState(pLine);
    // A zero state means the line has no breakpoint; any other value is passed on to choose how
    // the dot is drawn.
    if (nState)
        DrawBreakpointDot(pDC->m_hDC, *pRect, nState);
    // The program-counter line is matched by the line's own number, so the arrow follows the
    // stopped line at any scroll position. The arrow's rectangle is placed according to the dot
    // state, so a dot and the arrow can share the gutter.
    if (pDoc->m_nPCLine == pLine->nLineNo) {
        DrawGutterArrow(pDC->m_hDC, GutterArrowRect(*pRect, nState), 7, kGutterArrowColor);
        // After the arrow is drawn, the DC background is set back to the edit's background colour.
        if (TWKEdit* pEdit = GetEdit())
            pDC->SetBkColor(pEdit->m_crBackground);
    }
}

CMenu* C_IDEEditCtrl::BuildListingMenu(CMenu& menuBar)
{
    // The whole loaded menu tree belongs to the caller's menuBar. The returned popup lives inside
    // it and must not be used after the caller destroys menuBar.
    if (!menuBar.LoadMenu(IDR_DISASMTYPE))
        return nullptr;
    CMenu* pPopup = menuBar.GetSubMenu(1);
    if (!pPopup)
        return nullptr;
    C_IDEDisAsmDoc* pDoc = ListingDoc();
    // The breakpoint state is read for the caret line, not for the clicked point. With no document
    // the state is 0.
    int nState = pDoc ? pDoc->GetLineBreakState(m_nCaretLine) : 0;
    pPopup->InsertMenu(0, MF_BYPOSITION | MF_STRING, ID_DEBUG_TOGGLE_BREAKPOINT, "Toggle Breakpoint\tF9");
    // States 0 and 1 offer Enable, and any other state offers Disable; for example, state 2 shows
    // "Disable Breakpoint".
    pPopup->InsertMenu(1, MF_BYPOSITION | MF_STRING, ID_DEBUG_ENABLE_BREAKPOINT,
                       nState == 0 || nState == 1 ? "Enable Breakpoint" : "Disable Breakpoint");
    // The three items and two separators take positions 0 to 4, ahead of the resource's own items.
    pPopup->InsertMenu(2, MF_BYPOSITION | MF_SEPARATOR);
    pPopup->InsertMenu(3, MF_BYPOSITION | MF_STRING, ID_DEBUG_MODIFY_SOURCE, "Modify Source");
    pPopup->InsertMenu(4, MF_BYPOSITION | MF_SEPARATOR);
    return pPopup;
}

void C_IDEEditCtrl::ShowContextMenu(CWnd*, CPoint point)
{
    point = PrepareContextMenu(point);
    CMenu menuBar;
    if (CMenu* pPopup = BuildListingMenu(menuBar))
        pPopup->TrackPopupMenu(TPM_RIGHTBUTTON, point.x, point.y, AfxGetMainWnd());
    // The menu is destroyed on every path, including when BuildListingMenu loaded it and then
    // returned null.
    menuBar.DestroyMenu();
}

void C_IDEEditCtrl::OnCaretMoved()
{
    auto* pFrame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    C_IDEDisAsmView* pView = ParentView();
    // The pane tells the active text's place: a listing a step moved behind another window
    // leaves it to that window.
    CMDIChildWnd* pActive = pFrame ? pFrame->MDIGetActive() : nullptr;
    // The status pane is written when this control has the focus, or when the active MDI child's
    // active view is this control's view.
    const BOOL bActive = ::GetFocus() == m_hWnd || (pView && pActive && pActive->GetActiveView() == pView);
    // GetSafeHwnd guards a status bar whose window does not exist.
    if (pFrame && bActive && pFrame->GetStatusBar()->GetSafeHwnd())
        pFrame->GetStatusBar()->SetPaneText(3, CaretPositionText(), TRUE);
    // The scroll bars are synced whether or not the pane was written.
    if (pView)
        pView->SyncScrollBars();
}

void C_IDEEditCtrl::PaintLines(CDC* pDC, const RECT& rcPaint)
{
    PaintRows(*pDC, rcPaint);
}

BOOL C_IDEEditCtrl::GetLinePaintColors(TWKEditLine* pLine, COLORREF* pcrBack, COLORREF* pcrText)
{
    // Per-line colours exist only when the edit is a C_IDEEdit. Otherwise FALSE leaves the
    // caller's colours untouched.
    auto* pColors = dynamic_cast<C_IDEEdit*>(GetEdit());
    if (!pColors)
        return FALSE;
    const int nLine = pLine->nLineNo;
    const BOOL bBack = pColors->HasLineBackColor(nLine), bText = pColors->HasLineTextColor(nLine);
    if (bBack)
        *pcrBack = pColors->GetLineBackColor(nLine);
    if (bText)
        *pcrText = pColors->GetLineTextColor(nLine);
    // Each colour is written only when it is set for that line, so a line with only a text colour
    // keeps the caller's background. TRUE means at least one colour was given.
    return bBack || bText;
}

void C_IDEEditCtrl::OnSetFocus(CWnd* pOldWnd)
{
    TWKEditCtrl::OnSetFocus(pOldWnd);
    // The focus change is forwarded to the parent view with the other window's handle as wParam.
    if (CWnd* pParent = GetParent())
        pParent->SendMessage(WM_SETFOCUS, (WPARAM)pOldWnd->GetSafeHwnd());
}

void C_IDEEditCtrl::OnKillFocus(CWnd* pNewWnd)
{
    TWKEditCtrl::OnKillFocus(pNewWnd);
    if (CWnd* pParent = GetParent())
        pParent->SendMessage(WM_KILLFOCUS, (WPARAM)pNewWnd->GetSafeHwnd());
}

void C_IDEEditCtrl::Notify(int nCode)
{
    CWnd* pParent = GetParent();
    if (!pParent)
        return;
    // The NMHDR carries this control's window, ID and code, and the ID is also sent as wParam, as
    // WM_NOTIFY expects.
    NMHDR nm = { m_hWnd, (UINT_PTR)GetDlgCtrlID(), (UINT)nCode };
    pParent->SendMessage(WM_NOTIFY, nm.idFrom, (LPARAM)&nm);
}

void C_IDEEditCtrl::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    int nClicked = m_nLineHeight > 0 ? m_nTopLine + point.y / m_nLineHeight : m_nCaretLine;
    TWKEditCtrl::OnLButtonDblClk(nFlags, point);
    if (!GetParent())
        return;
    // A click at least half a character left of the text start counts as the gutter. With the text
    // starting at 40 and a character width of 8, x up to 36 is gutter.
    BOOL bGutter = point.x <= m_nTextLeft - m_nCharWidth / 2;
    // The word selection may leave the caret off the row clicked; the parent acts on the caret line.
    if (bGutter && nClicked != m_nCaretLine) {
        ClearSelection(TRUE);
        GoToLine(nClicked);
    }
    // The parent gets the gutter code or the plain NM_DBLCLK.
    Notify(bGutter ? LISTING_NM_GUTTER_DBLCLK : NM_DBLCLK);
}

void C_IDEEditCtrl::OnPageUp()
{
    BOOL bAtTop = m_nTopLine == 1;
    TWKEditCtrl::OnPageUp();
    if (bAtTop)
        Notify(LISTING_NM_PAGEUP_AT_TOP);
}

void C_IDEEditCtrl::OnPageDown()
{
    TWKEdit* pEdit = GetEdit();
    // The end counts as reached when the top line plus the rows that fit passes the line count.
    // For example, top 90, client height 300 and line height 15 give 90 + 20 = 110, which is past
    // a 100-line edit.
    BOOL bAtEnd = pEdit && m_nLineHeight > 0
                  && m_nTopLine + m_rcClient.bottom / m_nLineHeight > pEdit->GetLineCount();
    TWKEditCtrl::OnPageDown();
    if (bAtEnd)
        Notify(LISTING_NM_PAGEDOWN_AT_END);
}

void C_IDEEditCtrl::ResetViewKeepCaret(BOOL bEnsureVisible)
{
    // The caret line and column are saved before InitView and restored after it.
    int nLine = m_nCaretLine, nCol = m_nCaretCol;
    InitView();
    TWKEdit* pEdit = GetEdit();
    if (!pEdit)
        return;
    // A caret past the end goes to the last line, or to 1 when the edit is empty. For example,
    // caret 120 in an 80-line edit goes to 80.
    if (nLine > pEdit->GetLineCount())
        nLine = pEdit->GetLineCount() > 0 ? pEdit->GetLineCount() : 1;
    m_nCaretLine = nLine;
    m_nCaretCol = nCol;
    // nRows is the number of whole rows that fit the client height, taken as 1 when there is no
    // line height.
    int nRows = m_nLineHeight > 0 ? m_rcClient.bottom / m_nLineHeight : 1;
    // The top line moves only when the caret is outside the visible rows. Above them, the caret
    // becomes the top line. Below them, it becomes the last row: caret 50 with 20 rows gives top
    // 31, and the top never goes below 1.
    if (nLine < m_nTopLine)
        SetTopLine(nLine, TRUE);
    else if (nLine > m_nTopLine + nRows - 1)
        SetTopLine(nLine - nRows + 1 > 1 ? nLine - nRows + 1 : 1, TRUE);
    // The node pointer is taken again from the edit, so it matches the restored line number.
    m_pCaretLine = pEdit->GetLine(nLine);
    if (bEnsureVisible)
        EnsureCaretVisible();
    // The status pane and scroll bars are brought up to date for the restored caret.
    OnCaretMoved();
}

void C_IDEEditCtrl::SetCaretLineText(LPCSTR lpszText)
{
    if (!m_pCaretLine || !lpszText)
        return;
    int nLen = (int)strlen(lpszText);
    // The node keeps its place and number; only its text changes.
    if (!TWKEdit::GrowLine(m_pCaretLine, nLen + 1))
        return;
    // GrowLine is asked for the text plus its NUL; if it fails, the line keeps its old text.
    memcpy(m_pCaretLine->pText, lpszText, nLen);
    m_pCaretLine->pText[nLen] = 0;
    m_pCaretLine->nLength = nLen;
    // The window is invalidated and painted at once, so the new text shows before the caller goes
    // on.
    Invalidate(TRUE);
    UpdateWindow();
}

void C_IDEEditCtrl::GetCaretLineSourceRect(CRect& rect)
{
    GetClientRect(&rect);
    POINT pt = { 0, 0 };
    ::GetCaretPos(&pt);
    if (m_nLineHeight > 0) {
        // The caret's y is rounded down to a whole row. For example, y 47 with rows of 15 gives
        // top 45 and bottom 60.
        rect.top = (pt.y / m_nLineHeight) * m_nLineHeight;
        rect.bottom = rect.top + m_nLineHeight;
    }
    // The left edge is where the source column begins after the gutter. For example, character
    // width 8 and gutter 40 give 24 * 8 + 40 = 232.
    rect.left = LISTING_SOURCE_COLUMN * m_nCharWidth + m_nTextLeft;
}

CString ListingLineSource(LPCSTR lpszLine, int nLength)
{
    // A null, empty or non-positive-length line, or one that starts with a blank or tab, carries
    // no source.
    if (!lpszLine || nLength <= 0 || !*lpszLine || *lpszLine == ' ' || *lpszLine == '\t')
        return CString();
    int nCol = 1;
    int i = 0;
    for (; i < nLength && lpszLine[i]; i++) {
        if (nCol >= LISTING_SOURCE_COLUMN + 1)
            break;
        // nCol is the 1-based display column of the next character. A tab jumps to one past the
        // next multiple of 4 (from column 6 to 9), and any other character advances one column.
        // The loop stops at the first character at column 25.
        nCol = lpszLine[i] == '\t' ? ((nCol - 1) / 4 + 1) * 4 + 1 : nCol + 1;
    }
    // The result is empty when the line ends before that column, or when nothing follows it.
    if (nCol < LISTING_SOURCE_COLUMN + 1 || i >= nLength || !lpszLine[i])
        return CString();
    CString strText(lpszLine + i, nLength - i);
    int n = strText.GetLength();
    // One trailing CR LF, LF or CR is dropped, so "mov a,b\r\n" gives "mov a,b".
    if (n >= 2 && strText.Right(2) == "\r\n")
        strText = strText.Left(n - 2);
    else if (n >= 1 && (strText[n - 1] == '\n' || strText[n - 1] == '\r'))
        strText = strText.Left(n - 1);
    return strText;
}

void C_IDEEditCtrl::GetCaretLineSource(CString& strText)
{
    // The string is emptied first, so a missing caret line or text gives an empty result.
    strText.Empty();
    if (m_pCaretLine && m_pCaretLine->pText)
        strText = ListingLineSource(m_pCaretLine->pText, m_pCaretLine->nLength);
}

void C_IDEEditCtrl::InvalidateGutter()
{
    if (!m_hWnd)
        return;
    CRect rc;
    GetClientRect(&rc);
    // Only the gutter strip, from the left edge to where the text starts, is repainted.
    rc.right = m_nTextLeft;
    InvalidateRect(&rc, TRUE);
}
