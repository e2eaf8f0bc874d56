// One page of the output window: a read-only engine control whose lines
// mirror its records.
#include "ide/output/MessageBar.h"
#include "resources/ideres.h"
#include "support/text/CUString.h"
#include "support/text/TextHelpers.h"
#include "files/SafeFile.h"
#include "framework/frames/TWKStatusBar.h"
#include <cstring>

CString g_strMessageLog;
BOOL g_bMessageLog = FALSE;
void (*g_pfnOutputRecordDropped)(tagMessageRecord* pRecord) = nullptr;

namespace {
const UINT WM_OUTPUT_REGISTER_DROP = WM_USER + 8738;

void DeleteRecord(C_OutputRecord* pRecord)
{
    if (pRecord && pRecord->receiverWord && g_pfnOutputRecordDropped)
        g_pfnOutputRecordDropped(pRecord);
    delete pRecord;
}

// Text and file fields of a copy: at most 255 characters and a NUL.
void CopyField(char (&dest)[256], const char* src, size_t nLength)
{
    size_t n = nLength < 255 ? nLength : 255;
    memcpy(dest, src, n);
    dest[n] = '\0';
}

CString FormatParts(int nKind, LPCSTR pszFile, LPCSTR pszText, int nMode)
{
    CString str;
    if (nMode == 1 && pszFile[0] && nKind != CU_REC_MESSAGE) {
        str = pszFile;
        str += " : ";
    }
    str += pszText;
    return str;
}
} // namespace

// ---------------------------------------------------------------- colours

C_MessageCtrl::C_IDEEditLineColorList::C_IDEEditLineColorList()
    : m_pEntries(new Entry[OUTPUT_MAX_LINES]())
{
}

C_MessageCtrl::C_IDEEditLineColorList::~C_IDEEditLineColorList()
{
    delete[] m_pEntries;
}

void C_MessageCtrl::C_IDEEditLineColorList::DropFirst()
{
    m_pEntries[m_nFirst] = Entry{ FALSE, m_crDefault };
    m_nFirst = (m_nFirst + 1) % m_nSize;
}

void C_MessageCtrl::C_IDEEditLineColorList::Reset()
{
    for (int i = 0; i < m_nSize; i++)
        m_pEntries[i] = Entry{ FALSE, m_crDefault };
    m_nFirst = 0;
}

// ---------------------------------------------------------------- the page

IMPLEMENT_DYNAMIC(C_MessageCtrl, C_IndicatorEditCtrl)

BEGIN_MESSAGE_MAP(C_MessageCtrl, C_IndicatorEditCtrl)
    ON_WM_CREATE()
    ON_MESSAGE(CU_WM_MESSAGE_RECORD, OnAddMessage)
    ON_MESSAGE(CU_WM_MESSAGE_RECORDS, OnAddMessages)
    ON_MESSAGE(WM_OUTPUT_REGISTER_DROP, OnRegisterDrop)
    ON_WM_LBUTTONDBLCLK()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_COMMAND(ID_OUTPUT_CLEAR, OnClear)
    ON_COMMAND(ID_EDIT_SELECT_ALL, OnSelectAllCommand)
END_MESSAGE_MAP()

C_MessageCtrl::C_MessageCtrl(C_MessageWnd* pOwner) : m_pOwner(pOwner)
{
}

C_MessageCtrl::~C_MessageCtrl()
{
    Clear(FALSE);
}

BOOL C_MessageCtrl::Create(CWnd* pParent, UINT nID)
{
    if (!CWnd::Create(TWKEditRegisterClass(), nullptr, WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL, CRect(0, 0, 0, 0),
                      pParent, nID))
        return FALSE;
    // The tab window's bars serve the page; its own go.
    ShowScrollBar(SB_BOTH, FALSE);
    ModifyStyle(WS_HSCROLL | WS_VSCROLL, 0, SWP_FRAMECHANGED);
    return TRUE;
}

BOOL C_MessageCtrl::RegisterDropTarget()
{
    return PostMessage(WM_OUTPUT_REGISTER_DROP);
}

LRESULT C_MessageCtrl::OnRegisterDrop(WPARAM, LPARAM)
{
    return C_IndicatorEditCtrl::RegisterDropTarget();
}

int C_MessageCtrl::OnCreate(LPCREATESTRUCT lpcs)
{
    if (C_IndicatorEditCtrl::OnCreate(lpcs) == -1)
        return -1;
    m_brBackground.DeleteObject();
    m_brBackground.CreateSolidBrush(::GetSysColor(COLOR_WINDOW));
    if (TWKEdit* pEdit = GetEdit())
        pEdit->SetReadOnly(TRUE);
    m_pLastLine = nullptr;
    return 0;
}

CString C_MessageCtrl::FormatLine(const tagMessageRecord* pRec, int nMode)
{
    return FormatParts(pRec->kind, pRec->fileName, pRec->text, nMode);
}

CString C_MessageCtrl::FormatLine(const C_OutputRecord* pRec, int nMode)
{
    return FormatParts(pRec->kind, pRec->File(), pRec->Text(), nMode);
}

COLORREF C_MessageCtrl::KindColor(int nKind)
{
    switch (nKind) {
    case CU_REC_MESSAGE: return RGB(0, 0, 128);
    case CU_REC_WARNING: return RGB(0, 128, 0);
    case CU_REC_ERROR: return RGB(255, 0, 0);
    case CU_REC_HIGHLIGHT: return RGB(128, 0, 0);
    default: return RGB(0, 0, 0);
    }
}

BOOL C_MessageCtrl::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // A flood of records renumbers once, when something else comes.
    if (m_bRenumber && message != CU_WM_MESSAGE_RECORD && message != CU_WM_MESSAGE_RECORDS) {
        if (TWKEdit* pEdit = m_pEdit)
            if (pEdit->m_pFirstLine)
                TWKEdit::RenumberLines(pEdit->m_pFirstLine);
        m_bRenumber = FALSE;
    }
    return C_IndicatorEditCtrl::OnWndMsg(message, wParam, lParam, pResult);
}

LRESULT C_MessageCtrl::OnAddMessage(WPARAM wParam, LPARAM lParam)
{
    const auto* pRec = reinterpret_cast<const tagMessageRecord*>(lParam);
    if (!pRec)
        return 0;
    // A long record's path and text go whole; a record's fields, as far as they hold.
    const auto* pLong = wParam == CU_RECORD_LONG ? reinterpret_cast<const tagLongMessageRecord*>(lParam) : nullptr;
    LPCSTR pszFile = pLong ? pLong->filePath : pRec->fileName;
    LPCSTR pszText = pLong ? pLong->text : pRec->text;
    const int nFile = (int)strnlen(pszFile, pLong ? sizeof pLong->filePath - 1 : sizeof pRec->fileName - 1);
    const int nText = (int)strnlen(pszText, pLong ? sizeof pLong->text - 1 : sizeof pRec->text - 1);
    switch (pRec->kind) {
    case CU_REC_START_LOG:
        m_strLogPath = CString(pszFile, nFile);
        // A new log: the previous project's lines are not this one's. A start without a file
        // (the project's was refused) keeps none, so nothing is written anywhere at the close.
        g_strMessageLog.Empty();
        g_bMessageLog = !m_strLogPath.IsEmpty();
        break;
    case CU_REC_WRITE_LOG:
        WriteLog();
        break;
    default:
        AddRecord(pRec, pszFile, nFile, pszText, nText);
        break;
    }
    return 0;
}

// A run of records: the caret follows once, at the run's end.
LRESULT C_MessageCtrl::OnAddMessages(WPARAM wParam, LPARAM lParam)
{
    const auto* pRecs = reinterpret_cast<const tagMessageRecord*>(lParam);
    if (!pRecs)
        return 0;
    const BOOL bDeferred = m_bDeferCaret;
    m_bDeferCaret = TRUE;
    for (size_t i = 0; i < (size_t)wParam; ++i)
        OnAddMessage(0, reinterpret_cast<LPARAM>(pRecs + i));
    if (!bDeferred)
        DeferCaret(FALSE);
    return 0;
}

void C_MessageCtrl::WriteLog()
{
    // No file is made for a log with nothing in it (nor for no log at all).
    if (m_strLogPath.IsEmpty() || g_strMessageLog.IsEmpty())
        return;
    // Written whole or not at all: a full disk leaves no part of a log, nor an empty one.
    DWORD dwError = vt::SafeWriteFile(m_strLogPath, (LPCSTR)g_strMessageLog, (size_t)g_strMessageLog.GetLength());
    if (!dwError)
        return;
    // Written nowhere else: the current folder is wherever a file dialog last went, a source
    // folder among them. The Build page names the file and says why.
    CString strFormat, strWhy;
    strFormat.LoadString(IDS_LOG_NOT_WRITTEN);
    strWhy.Format(strFormat, vt::SystemErrorText(dwError).c_str());
    tagLongMessageRecord rec;
    FillLongMessageRecord(rec, CU_REC_ERROR, m_strLogPath, 0, strWhy);
    if (CWnd* pParent = GetParent())
        pParent->SendMessage(CU_WM_MESSAGE_RECORD, CU_RECORD_LONG, reinterpret_cast<LPARAM>(&rec));
}

void C_MessageCtrl::AddRecord(const tagMessageRecord* pRec, LPCSTR pszFile, int nFile, LPCSTR pszText, int nText)
{
    TWKEdit* pEdit = GetEdit();
    if (!pEdit)
        return;
    if (++m_nLines > OUTPUT_MAX_LINES) {
        DropOldestLine();
        m_nLines = OUTPUT_MAX_LINES;
    }
    COLORREF cr = KindColor(pRec->kind);
    pEdit->m_crDefaultText = cr;
    m_colors.At(m_nLines) = { TRUE, cr };

    auto* pCopy = new C_OutputRecord();
    pCopy->kind = pRec->kind;
    CopyField(pCopy->fileName, pszFile, (size_t)nFile);
    if (nFile > 255)
        pCopy->strLongFile = CString(pszFile, nFile);
    pCopy->line = pRec->line;
    C_CUString strText(std::string(pszText, (size_t)nText));
    ExpandTabsInString(&strText, 4);
    CopyField(pCopy->text, strText.c_str(), strText.size());
    if (strText.size() > 255)
        pCopy->strLongText = strText.c_str();
    pCopy->receiverWord = 0;
    BOOL bFirst = m_records.IsEmpty();
    m_records.AddTail(pCopy);

    CString strLine = FormatLine(pCopy, 1) + "\r\n";
    AppendLine(strLine, bFirst);
    if (g_bMessageLog)
        g_strMessageLog += strLine;
}

void C_MessageCtrl::DropOldestLine()
{
    TWKEdit* pEdit = GetEdit();
    if (!m_records.IsEmpty())
        DeleteRecord(m_records.RemoveHead());
    m_colors.DropFirst();
    TWKEditLine* pFirst = pEdit->m_pFirstLine;
    if (!pFirst || !pFirst->pNext)
        return;
    TWKEditLine* pNext = pFirst->pNext;
    // The window's pointers into the line move to its successor.
    if (m_pTopLine == pFirst)
        m_pTopLine = pNext;
    else if (m_nTopLine > 1)
        m_nTopLine--;
    if (m_pCaretLine == pFirst)
        m_pCaretLine = pNext;
    else if (m_nCaretLine > 1)
        m_nCaretLine--;
    if (m_pSelStartLine == pFirst || m_pSelEndLine == pFirst || m_pAnchorLine == pFirst)
        ClearSelection(FALSE);
    if (m_pAnchorLine == pFirst)
        m_pAnchorLine = nullptr;
    TWKEdit::UnlinkLine(pFirst);
    pEdit->m_pFirstLine = pNext;
    if (pFirst->dwFlags & LINE_BOOKMARK)
        pEdit->m_nBookmarkCount--;
    TWKEdit::FreeLine(pFirst);
    pEdit->m_nLineCount--;
    if (m_nIndicatorLine > 0)
        m_nIndicatorLine = m_nIndicatorLine > 1 ? m_nIndicatorLine - 1 : -1;
    m_bRenumber = TRUE;
}

void C_MessageCtrl::AppendLine(const CString& strLine, BOOL bFirst)
{
    TWKEdit* pEdit = GetEdit();
    int nLength = strLine.GetLength();
    TWKEditLine* pLine;
    if (bFirst) {
        pLine = pEdit->m_pFirstLine;
        if (!pLine || !TWKEdit::GrowLine(pLine, nLength + 1))
            return;
        pLine->nLineNo = 1;
    } else {
        TWKEditLine* pLast = m_pLastLine ? m_pLastLine : TWKEdit::GetLastLine(pEdit->m_pFirstLine);
        pLine = TWKEdit::NewLine(nLength + 1);
        if (!pLine || !pLast) {
            TWKEdit::FreeLine(pLine);
            return;
        }
        pEdit->InsertLineAfter(pLine, pLast);
        pLine->nLineNo = pLast->nLineNo + 1;
        pEdit->m_nLineCount++;
    }
    memcpy(pLine->pText, (LPCSTR)strLine, nLength);
    pLine->pText[nLength] = '\0';
    pLine->nLength = nLength;
    m_pLastLine = pLine;
    if (nLength - 2 > m_nWidest)
        m_nWidest = nLength - 2;   // without its line end

    // The caret to the new line, kept in view.
    int nCount = pEdit->m_nLineCount;
    m_pCaretLine = pLine;
    m_nCaretLine = nCount;
    m_nCaretCol = 0;
    int nRows = VisibleRows() > 0 ? VisibleRows() : 1;
    if (!m_pTopLine || m_nCaretLine - m_nTopLine >= nRows || m_nCaretLine < m_nTopLine) {
        m_pTopLine = pLine;
        m_nTopLine = nCount;
        while (m_pTopLine->pPrev && m_nCaretLine - m_nTopLine < nRows - 1)
            m_pTopLine = m_pTopLine->pPrev, m_nTopLine--;
    }
    if (m_hWnd) {
        // The invalidation asks the window system: a flood of records pays
        // for it once per paint, not once per line. The bar follows with the
        // paint the invalidation brings.
        if (!m_bPaintPending) {
            Invalidate(FALSE);
            m_bPaintPending = TRUE;
        }
        if (m_bDeferCaret)
            m_bCaretPending = TRUE;
        else if (::GetFocus() == m_hWnd)
            PositionCaret();
    }
}

void C_MessageCtrl::DeferCaret(BOOL bDefer)
{
    m_bDeferCaret = bDefer;
    if (!bDefer)
        ShowPendingCaret();
}

void C_MessageCtrl::ShowPendingCaret()
{
    if (!m_bCaretPending)
        return;
    m_bCaretPending = FALSE;
    if (m_hWnd && ::GetFocus() == m_hWnd)
        PositionCaret();
}

void C_MessageCtrl::UpdateVertBar()
{
    TWKEdit* pEdit = GetEdit();
    SCROLLINFO si = { sizeof si, SIF_ALL | SIF_DISABLENOSCROLL };
    si.nMin = 0;
    si.nMax = pEdit ? pEdit->m_nLineCount - 1 : 0;
    si.nPage = (UINT)(VisibleRows() > 0 ? VisibleRows() : 1);
    si.nPos = m_nTopLine - 1;
    if (m_pOwner)
        m_pOwner->SetPageScrollInfo(SB_VERT, this, &si, FALSE);
}

CScrollBar* C_MessageCtrl::GetScrollBarCtrl(int nBar) const
{
    // The tab window's bar while this page shows; a hidden page keeps its
    // position in the engine's members and sets the bar after its paint.
    if (m_pOwner && m_pOwner->m_hWnd && m_pOwner->GetActivePage() == this)
        return static_cast<CScrollBar*>(m_pOwner->GetScrollBar(nBar == SB_HORZ ? 0 : 1, const_cast<C_MessageCtrl*>(this)));
    return nullptr;
}

void C_MessageCtrl::Clear(BOOL bEmptyText)
{
    while (!m_records.IsEmpty())
        DeleteRecord(m_records.RemoveHead());
    m_nLines = 0;
    m_colors.Reset();
    if (!m_hWnd)
        return;
    SetIndicatorLine(-1);
    if (bEmptyText) {
        SetText("");
        m_pLastLine = nullptr;
        m_nWidest = 0;
        m_bRenumber = FALSE;
        Invalidate(TRUE);
        UpdateVertBar();
    }
}

BOOL C_MessageCtrl::HasSelection()
{
    if (!m_hWnd || !m_bSelection)
        return FALSE;
    CString str;
    BOOL bColumn = FALSE;
    GetSelectedText(str, &bColumn);
    return !str.IsEmpty();
}

CString C_MessageCtrl::GetLineText(int nLine)
{
    TWKEdit* pEdit = GetEdit();
    TWKEditLine* p = pEdit ? pEdit->m_pFirstLine : nullptr;
    for (int i = 1; p && i < nLine; i++)
        p = p->pNext;
    if (!p || nLine < 1 || !p->pText)
        return CString();
    CString str(p->pText, p->nLength);
    str.TrimRight("\r\n");
    return str;
}

// The page's own menu sends its Select All here, not to the frame whose Ctrl+A does it.
void C_MessageCtrl::OnSelectAllCommand()
{
    SelectAllText();
}

void C_MessageCtrl::OnClear()
{
    Clear(TRUE);
}

BOOL C_MessageCtrl::OnEraseBkgnd(CDC* pDC)
{
    return (BOOL)Default();
}

void C_MessageCtrl::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    C_IndicatorEditCtrl::OnLButtonDblClk(nFlags, point);
    int nLine = m_nCaretLine;
    if (nLine < 1 || nLine > m_records.GetCount())
        return;
    C_OutputRecord* pRec = m_records.GetAt(m_records.FindIndex(nLine - 1));
    // A line of no place opens nothing; one naming a file without a line opens the file.
    if (pRec->kind == CU_REC_MESSAGE || (pRec->line == 0 && !pRec->File()[0]))
        return;
    if (CWnd* pMain = AfxGetMainWnd())
        if (auto* pStatus = dynamic_cast<TWKStatusBar*>(pMain->GetDlgItem(AFX_IDW_STATUS_BAR)))
            pStatus->SetPaneText(0, FormatLine(pRec, 2));
    SetIndicatorLine(nLine);
    if (m_hNotify)
        ::SendMessageA(m_hNotify, WM_OUTPUT_NAVIGATE, 1, reinterpret_cast<LPARAM>(pRec));
}

void C_MessageCtrl::ShowContextMenu(CWnd*, CPoint point)
{
    CMenu menu;
    if (!menu.LoadMenu(IDR_OUTPUT_MENU))
        return;
    CMenu* pPopup = menu.GetSubMenu(0);
    if (!pPopup)
        return;
    if (point.x == -1 && point.y == -1) {
        point = CPoint(5, 5);
        ClientToScreen(&point);
    }
    pPopup->TrackPopupMenu(TPM_RIGHTBUTTON, point.x, point.y, this);
}

void C_MessageCtrl::OnPaint()
{
    m_bPaintPending = FALSE;
    CPaintDC dc(this);
    PaintLines(&dc);
    UpdateVertBar();
    if (m_pOwner) {
        // A line longer than the usual 255 columns (a long path and its message) is seen to its end.
        SCROLLINFO si = { sizeof si, SIF_ALL | SIF_DISABLENOSCROLL };
        si.nMax = m_nWidest > 255 ? m_nWidest : 255;
        // The columns of text shown, right of the gutter: the thumb at its end shows the line's end.
        const int nTextCols = m_nCharWidth > 0 ? (m_rcClient.right - m_nTextLeft) / m_nCharWidth : 0;
        si.nPage = (UINT)(nTextCols > 0 ? nTextCols : 1);
        si.nPos = m_nFirstCol;
        m_pOwner->SetPageScrollInfo(SB_HORZ, this, &si, TRUE);
    }
}

void C_MessageCtrl::PaintLines(CDC* pDC)
{
    TWKEdit* pEdit = GetEdit();
    if (!pEdit || m_nLineHeight <= 0)
        return;
    CFont* pOldFont = pDC->SelectObject(&m_font);
    COLORREF crBack = ::GetSysColor(COLOR_WINDOW);
    pDC->SetBkColor(crBack);
    const RECT& rcPaint = static_cast<CPaintDC*>(pDC)->m_ps.rcPaint;
    char szText[TWK_LINE_BUFFER];
    int nCols = VisibleCols() + 1;
    TWKEditLine* p = m_pTopLine;
    int nLineNo = m_nTopLine;
    for (int y = 0; y < rcPaint.bottom; y += m_nLineHeight, p = p ? p->pNext : nullptr, nLineNo++) {
        if (y + m_nLineHeight <= rcPaint.top)
            continue;
        // The strip's pattern takes the text colour: its own line's.
        RECT rcGutter = { 0, y, m_nTextLeft, y + m_nLineHeight };
        pDC->SetTextColor(m_colors.Color(nLineNo));
        pDC->FillRect(&rcGutter, &m_brGutter);
        if (p)
            DrawGutterMarks(pDC, &rcGutter, p);
        RECT rcText = { m_nTextLeft, y, m_rcClient.right, y + m_nLineHeight };
        ::FillRect(pDC->m_hDC, &rcText, (HBRUSH)m_brBackground.m_hObject ? (HBRUSH)m_brBackground.m_hObject
                                                                          : ::GetSysColorBrush(COLOR_WINDOW));
        if (!p)
            continue;
        int nLen = p->pText && p->nLength > 0
                       ? ExpandTabs(p->pText, szText, p->nLength, pEdit->m_nTabSize, pEdit->m_nLineEndLen)
                       : 0;
        while (nLen > 0 && (szText[nLen - 1] == '\r' || szText[nLen - 1] == '\n'))
            nLen--;
        pDC->SetBkColor(crBack);
        int n = nLen - m_nFirstCol;
        if (n > 0)
            TWKEditTextOutCells(pDC->m_hDC, m_nTextLeft, y, 0, nullptr, szText + m_nFirstCol, n < nCols ? n : nCols,
                                m_nCharWidth);
        if (m_bSelection && pEdit->m_pFocusWnd == this) {
            int nStart = 0, nCount = 0;
            if (GetLineSelection(p, nLen, &nStart, &nCount)) {
                nStart -= m_nFirstCol;
                if (nStart < 0)
                    nCount += nStart, nStart = 0;
                if (nCount > 0)
                    pDC->PatBlt(m_nTextLeft + nStart * m_nCharWidth, y, nCount * m_nCharWidth, m_nLineHeight,
                                DSTINVERT);
            }
        }
    }
    pDC->SelectObject(pOldFont);
}
