#include "ide/sources/IDEEditorView.h"
#include "components/include/IceInterface.h"
#include "ide/debugger/IDEIceMgr.h"
#include "ide/debugger/IDEIceUIMgr.h"
#include "ide/app/AsmIDE.h"
#include "ide/sources/AsmIDEDoc.h"
#include "ide/app/MainFrm.h"
#include "resources/ideres.h"
#include <climits>
#include <map>
#include <string>

IMPLEMENT_DYNCREATE(C_IDEEditorView, C_IDEEditView)

BEGIN_MESSAGE_MAP(C_IDEEditorView, C_IDEEditView)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_MOUSEMOVE()
    ON_WM_NCMOUSEMOVE()
    ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
    ON_COMMAND(ID_FILE_SAVE_ALL, OnFileSaveAll)
    ON_COMMAND(ID_EDIT_COPY, OnEditCopy)
    ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, OnUpdateEditCopy)
    ON_COMMAND(ID_EDIT_SELECT_ALL, OnEditSelectAll)
    ON_UPDATE_COMMAND_UI(ID_EDIT_SELECT_ALL, OnUpdateEditSelectAll)
    ON_COMMAND(ID_EDIT_PASTE, OnEditPaste)
    ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, OnUpdateEditPaste)
    ON_COMMAND(ID_EDIT_CUT, OnEditCut)
    ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, OnUpdateEditCut)
    ON_COMMAND(ID_EDIT_CLEAR, OnEditClear)
    ON_UPDATE_COMMAND_UI(ID_EDIT_CLEAR, OnUpdateEditClear)
    ON_COMMAND(ID_EDIT_UNDO, OnEditUndo)
    ON_UPDATE_COMMAND_UI(ID_EDIT_UNDO, OnUpdateEditUndo)
    ON_COMMAND(ID_EDIT_REDO, OnEditRedo)
    ON_UPDATE_COMMAND_UI(ID_EDIT_REDO, OnUpdateEditRedo)
    ON_UPDATE_COMMAND_UI(ID_EDIT_FIND, OnUpdateEditFind)
    ON_UPDATE_COMMAND_UI(ID_EDIT_REPLACE, OnUpdateEditReplace)
    ON_COMMAND(ID_EDIT_COLUMN_MODE, OnColumnMode)
    ON_UPDATE_COMMAND_UI(ID_EDIT_COLUMN_MODE, OnUpdateColumnMode)
    ON_COMMAND(ID_DEBUG_TOGGLE_BREAKPOINT, OnToggleBreakpoint)
    ON_UPDATE_COMMAND_UI(ID_DEBUG_TOGGLE_BREAKPOINT, OnUpdateToggleBreakpoint)
    ON_COMMAND(ID_DEBUG_ENABLE_BREAKPOINT, OnEnableBreakpoint)
    ON_UPDATE_COMMAND_UI(ID_DEBUG_ENABLE_BREAKPOINT, OnUpdateEnableBreakpoint)
    ON_COMMAND(ID_DEBUG_VIEW_DISASSEMBLY, OnViewDisassembly)
    ON_COMMAND(ID_DEBUG_RUN_TO_CURSOR, OnRunToCursor)
    ON_UPDATE_COMMAND_UI(ID_DEBUG_VIEW_DISASSEMBLY, OnUpdateViewDisassembly)
END_MESSAGE_MAP()

namespace {
// Shared by all editor views: the last left-button press and the last mouse move.
CPoint s_ptLastClick(0, 0);
CPoint s_ptLastMove(-1, -1);
}

C_IDEEditorView::C_IDEEditorView() = default;
C_IDEEditorView::~C_IDEEditorView() = default;

int C_IDEEditorView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (C_IDEEditView::OnCreate(lpCreateStruct) == -1)
        return -1;
    m_pIceMgr = m_pMainFrame ? m_pMainFrame->GetIceMgr() : nullptr;
    return 0;
}

// The data tip is a top-level window of its own: it is made when debugging
// first needs it, so that opening a source does not pay for it.
BOOL C_IDEEditorView::EnsureDataTip()
{
    if (m_ToolTip.m_hWnd)
        return TRUE;
    if (!m_hWnd || !m_ToolTip.Create(this, TTS_ALWAYSTIP))
        return FALSE;
    m_ToolTip.AddTool(this, "");
    m_ToolTip.SetTipBkColor(RGB(255, 255, 0));
    m_ToolTip.SetDelayTime(400);
    return TRUE;
}

void C_IDEEditorView::OnDraw(CDC*)
{
}

TWKEdit* C_IDEEditorView::GetEdit()
{
    CAsmIDEDoc* pDoc = GetSourceDoc();
    return pDoc ? &pDoc->m_Edit : nullptr;
}

CAsmIDEDoc* C_IDEEditorView::GetSourceDoc() const
{
    return dynamic_cast<CAsmIDEDoc*>(m_pDocument);
}

BOOL C_IDEEditorView::IsDebugMode() const
{
    return m_pMainFrame && m_pMainFrame->IsDebugging();
}

BOOL C_IDEEditorView::CanUseBreakpoints() const
{
    return m_pIceMgr && m_pIceMgr->SupportsBreakpoints() && !m_pIceMgr->IsBusy();
}

int C_IDEEditorView::CaretBreakState() const
{
    return GetLineBreakState(m_pCaretLine);
}

// ---- title and status

namespace {

// Calls f for every open source document but pExcept.
template <class F>
void ForEachOtherSourceDoc(const CDocument* pExcept, F f)
{
    CWinApp* pApp = AfxGetApp();
    for (POSITION posT = pApp ? pApp->GetFirstDocTemplatePosition() : nullptr; posT;) {
        CDocTemplate* pTemplate = pApp->GetNextDocTemplate(posT);
        for (POSITION posD = pTemplate->GetFirstDocPosition(); posD;)
            if (auto* pDoc = dynamic_cast<CAsmIDEDoc*>(pTemplate->GetNextDoc(posD)))
                if (pDoc != pExcept)
                    f(pDoc);
    }
}

// The path shortened to the frame's width; where another open file's path shortens alike
// ("Z:\...\main.asm" for two files apart in a folder far up), the folders both paths share at
// their start give way first, so that the folder that tells them apart stays.
// The text's width in the title bars' font.
int CaptionTextWidth(HDC hDC, const CString& str)
{
    SIZE size = {};
    ::GetTextExtentPoint32A(hDC, str, str.GetLength(), &size);
    return size.cx;
}

// The path shortened (the middle of it) until it and the suffix after it fit nRoom in the title
// bars' font.
void ShortenPathToCaption(CString& strPath, const CString& strSuffix, int nRoom)
{
    NONCLIENTMETRICSA ncm = {};
    ncm.cbSize = sizeof ncm;
    if (!::SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof ncm, &ncm, 0))
        return;
    HFONT hFont = ::CreateFontIndirectA(&ncm.lfCaptionFont);
    HDC hDC = ::CreateCompatibleDC(nullptr);
    if (hFont && hDC) {
        HGDIOBJ hOld = ::SelectObject(hDC, hFont);
        const int nPath = nRoom - CaptionTextWidth(hDC, strSuffix);
        if (CaptionTextWidth(hDC, strPath) > nPath) {
            char szBuffer[MAX_PATH];
            lstrcpynA(szBuffer, strPath, sizeof szBuffer);
            CRect rc(0, 0, nPath > 0 ? nPath : 0, ncm.iCaptionHeight);
            ::DrawTextA(hDC, szBuffer, -1, &rc, DT_PATH_ELLIPSIS | DT_MODIFYSTRING | DT_SINGLELINE | DT_NOPREFIX);
            strPath = szBuffer;
        }
        ::SelectObject(hDC, hOld);
    }
    if (hDC)
        ::DeleteDC(hDC);
    if (hFont)
        ::DeleteObject(hFont);
}

// The room for the text in a window's title bar, beside its icon and its three buttons; none
// to keep to when the window is minimized or maximized (the frame's title shows it then).
int CaptionRoom(const CView* pView)
{
    const CFrameWnd* pChild = pView ? pView->GetParentFrame() : nullptr;
    if (!pChild || !pChild->m_hWnd || pChild->IsIconic() || pChild->IsZoomed())
        return INT_MAX;
    CRect rc;
    pChild->GetWindowRect(&rc);
    return rc.Width() - 2 * ::GetSystemMetrics(SM_CXFRAME) - ::GetSystemMetrics(SM_CXSMICON) -
           3 * ::GetSystemMetrics(SM_CXSIZE);
}

// Shortened to a quarter of the frame's width, and to what the window's title bar draws beside
// the suffix: a text longer than that is cut at the right and loses the file's name (a window
// cascaded in a narrow frame keeps its size when the frame is widened).
// What a path's shortening for a title depends on beside the path: the suffix, the room, the
// main window's width and, where the room counts, the caption font. Read once a title.
std::string TitleShortening(const CString& strSuffix, int nRoom)
{
    CWnd* pMain = AfxGetMainWnd();
    CRect rcMain(0, 0, -1, 0);
    if (pMain && pMain->m_hWnd)
        pMain->GetWindowRect(&rcMain);
    std::string context = std::string((LPCSTR)strSuffix) + '|' + std::to_string(nRoom) + '|' +
                          std::to_string(rcMain.Width());
    if (nRoom != INT_MAX) {
        NONCLIENTMETRICSA ncm = {};
        ncm.cbSize = sizeof ncm;
        if (::SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof ncm, &ncm, 0)) {
            const LOGFONTA& lf = ncm.lfCaptionFont;
            context += std::string("|") + lf.lfFaceName + '|' + std::to_string(lf.lfHeight) + '|' +
                       std::to_string(lf.lfWeight) + '|' + std::to_string(lf.lfItalic);
        }
    }
    return context;
}

void ShortenForTitle(CString& strPath, const CString& strSuffix, int nRoom, const std::string& context)
{
    // Kept by all it depends on: a title is built against every open document's path, and each
    // shortening measured the text anew (a project's documents took seconds to open so).
    static std::map<std::string, CString> s_kept;
    std::string key = std::string((LPCSTR)strPath) + '|' + context;
    auto it = s_kept.find(key);
    if (it != s_kept.end()) {
        strPath = it->second;
        return;
    }
    ShortenPathToWidth(strPath, 4);
    if (nRoom != INT_MAX)
        ShortenPathToCaption(strPath, strSuffix, nRoom);
    // A frame resized many times leaves keys of sizes gone by.
    if (s_kept.size() >= 4096)
        s_kept.clear();
    s_kept.emplace(std::move(key), strPath);
}

CString ShortenedApart(const CAsmIDEDoc* pDoc, const CString& strSuffix, int nRoom)
{
    std::vector<CString> others;
    ForEachOtherSourceDoc(pDoc, [&](CAsmIDEDoc* pOther) { others.push_back(pOther->m_strPath); });
    const std::string context = TitleShortening(strSuffix, nRoom);
    return AfxShortenApart(pDoc->m_strPath, others,
                           [&](CString& strPath) { ShortenForTitle(strPath, strSuffix, nRoom, context); });
}

} // namespace

CString C_IDEEditorView::TitleSuffix() const
{
    CAsmIDEDoc* pDoc = GetSourceDoc();
    CString strSuffix;
    // A file read-only on disk takes no keys: the title says why (a report is one by design).
    if (pDoc && pDoc->m_Edit.IsReadOnly() && !pDoc->m_bReportDoc)
        strSuffix += " (read-only)";
    if (pDoc && pDoc->m_Edit.IsModified())
        strSuffix += " *";
    return strSuffix;
}

CString C_IDEEditorView::BuildTitle()
{
    CAsmIDEDoc* pDoc = GetSourceDoc();
    if (!pDoc)
        return CString();
    const CString strSuffix = TitleSuffix();
    // A document never saved has no path: it keeps the name it was made with.
    if (pDoc->m_strPath.IsEmpty())
        return pDoc->m_strFileName + strSuffix;
    return ShortenedApart(pDoc, strSuffix, CaptionRoom(this)) + strSuffix;
}

BOOL C_IDEEditorView::TitleMayReadLike(const CAsmIDEDoc* pNamed)
{
    CAsmIDEDoc* pDoc = GetSourceDoc();
    if (!pDoc || pDoc->m_strPath.IsEmpty())
        return FALSE;
    const CString strSuffix = TitleSuffix();
    const int nRoom = CaptionRoom(this);
    const std::string context = TitleShortening(strSuffix, nRoom);
    CString strOwn = pDoc->m_strPath;
    ShortenForTitle(strOwn, strSuffix, nRoom, context);
    // A title kept apart from another's (perhaps the other document's name before this change).
    if (strOwn + strSuffix != pDoc->GetTitle())
        return TRUE;
    CString strNamed = pNamed->m_strPath;
    ShortenForTitle(strNamed, strSuffix, nRoom, context);
    return strNamed.CompareNoCase(strOwn) == 0;
}

void C_IDEEditorView::OnCaretMoved()
{
    C_IDEEditView::OnCaretMoved();
    UpdateDocTitle();
}

void C_IDEEditorView::UpdateDocTitle()
{
    CAsmIDEDoc* pDoc = GetSourceDoc();
    if (!pDoc)
        return;
    CString strTitle = BuildTitle();
    if (strTitle == pDoc->GetTitle())
        return;
    pDoc->SetTitle(strTitle);
    // A new name may now read like another window's, which then keeps its own apart. Only those
    // windows are built again: each build looks at every open document, and building all of them
    // at each of a project's documents opening made the opening grow with their cube.
    static bool s_bInOthers = false;
    if (s_bInOthers || pDoc->m_strPath.IsEmpty())
        return;
    s_bInOthers = true;
    ForEachOtherSourceDoc(pDoc, [pDoc](CAsmIDEDoc* pOther) {
        for (POSITION pos = pOther->GetFirstViewPosition(); pos;)
            if (auto* pView = dynamic_cast<C_IDEEditorView*>(pOther->GetNextView(pos)))
                if (pView->TitleMayReadLike(pDoc))
                    pView->UpdateDocTitle();
    });
    s_bInOthers = false;
}

int C_IDEEditorView::ClearSelection(BOOL bRedraw)
{
    int nResult = C_IDEEditView::ClearSelection(bRedraw);
    // Column mode outlives the selection.
    C_IDEEditView::m_nSelMode = m_nSelMode;
    return nResult;
}

// ---- painting

void C_IDEEditorView::OnPaint()
{
    if (CAsmIDEDoc* pDoc = GetSourceDoc())
        pDoc->ResyncBreakpoints(m_pCaretLine);
    C_IDEEditView::OnPaint();
}

void C_IDEEditorView::DrawGutterMarks(CDC* pDC, LPRECT pRect, TWKEditLine* pLine)
{
    C_IDEEditView::DrawGutterMarks(pDC, pRect, pLine);
    CAsmIDEDoc* pDoc = GetSourceDoc();
    if (!pLine || !pDoc)
        return;
    HDC hDC = pDC->m_hDC;
    int nState = GetLineBreakState(pLine);
    if (nState)
        DrawBreakpointDot(hDC, *pRect, nState);
    // The arrows over a dot: smaller, inside it, so that the line's breakpoint still shows.
    const RECT rc = GutterArrowRect(*pRect, nState);
    int T = rc.top, R = rc.right, B = rc.bottom, M = (T + B) / 2, H = R - GutterArrowHead(rc, 10);
    auto arrow = [&](const POINT* pts, int n, COLORREF cr) {
        FillGutterShape(hDC, pts, n, cr);
        ::SetBkColor(hDC, pDoc->m_Edit.m_crBackground);
    };
    int nLine = pLine->nLineNo;
    if (pDoc->m_nPCLine == nLine) {
        DrawGutterPointer(hDC, rc, 7, RGB(128, 128, 255));
        ::SetBkColor(hDC, pDoc->m_Edit.m_crBackground);
    }
    BOOL bDebug = IsDebugMode();
    if (bDebug && pDoc->m_nCallerLine == nLine) {
        DrawGutterArrow(hDC, rc, 7, kGutterArrowColor);
        ::SetBkColor(hDC, pDoc->m_Edit.m_crBackground);
    }
    if (bDebug && pDoc->m_nHistoryLine == nLine) {
        POINT pts[] = {{H, T}, {R, M}, {H, B}};
        arrow(pts, 3, RGB(0, 255, 0));
    }
}

void C_IDEEditorView::SetCallerLine(int nLine)
{
    SetMarkerLine(&CAsmIDEDoc::m_nCallerLine, nLine);
}

// ---- context menu

BOOL C_IDEEditorView::BuildEditorMenu(CMenu& menu, CMenu** ppPopup)
{
    if (!menu.LoadMenu(IDR_TEXTTYPE))
        return FALSE;
    CMenu* pPopup = menu.GetSubMenu(1);
    if (!pPopup)
        return FALSE;
    int nState = CaretBreakState();
    pPopup->InsertMenu(0, MF_BYPOSITION | MF_STRING, ID_DEBUG_TOGGLE_BREAKPOINT, "Toggle Brea&kpoint\tF9");
    pPopup->InsertMenu(1, MF_BYPOSITION | MF_STRING, ID_DEBUG_ENABLE_BREAKPOINT,
                       nState == 0 || nState == 1 ? "Ena&ble Breakpoint" : "Disa&ble Breakpoint");
    pPopup->InsertMenu(2, MF_BYPOSITION | MF_SEPARATOR);
    pPopup->AppendMenu(MF_SEPARATOR);
    pPopup->AppendMenu(MF_STRING, ID_TWK_TOGGLEBOOKMARK, "Toggle Book&Mark");
    pPopup->AppendMenu(MF_SEPARATOR);
    pPopup->AppendMenu(MF_STRING, ID_DEBUG_VIEW_DISASSEMBLY, "View Di&sassembly");
    *ppPopup = pPopup;
    return TRUE;
}

void C_IDEEditorView::ShowContextMenu(CWnd*, CPoint point)
{
    point = PrepareContextMenu(point);
    CMenu menu;
    CMenu* pPopup = nullptr;
    if (BuildEditorMenu(menu, &pPopup))
        pPopup->TrackPopupMenu(TPM_RIGHTBUTTON, point.x, point.y, AfxGetMainWnd());
    menu.DestroyMenu();
}

// ---- the emulator's actions

BOOL C_IDEEditorView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (!pHandlerInfo && m_pIceMgr
        && m_pIceMgr->RouteAction(nID, nCode, pExtra, AfxGetMainWnd() ? AfxGetMainWnd()->m_hWnd : nullptr))
        return TRUE;
    return C_IDEEditView::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// ---- mouse and data tip

void C_IDEEditorView::OnLButtonDown(UINT nFlags, CPoint point)
{
    m_nPressTopLine = m_nTopLine;
    if ((nFlags & MK_SHIFT) && m_bSelection && m_nSelMode == 2)
        SetCaretFromPoint(s_ptLastClick.x, s_ptLastClick.y);   // the column block grows from the last click
    else
        s_ptLastClick = point;
    if (!IsPointInSelection(point.x, point.y) && m_nSelMode == 2)
        ClearSelection(TRUE);
    C_IDEEditView::OnLButtonDown(nFlags, point);
}

void C_IDEEditorView::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    if (point.x > m_nTextLeft - m_nCharWidth / 2) {
        C_IDEEditView::OnLButtonDblClk(nFlags, point);
        return;
    }
    // In the gutter: the breakpoint of the line clicked. The press before it selected that
    // line, which scrolls a bottom line up: the lines go back where they were when pressed.
    ClearSelection(TRUE);
    if (m_nPressTopLine > 0 && m_nPressTopLine != m_nTopLine)
        SetTopLine(m_nPressTopLine, TRUE);
    SetCaretFromPoint(point.x, point.y);
    GoToLine(m_nCaretLine);
    ToggleBreakpointAtCaret();
}

BOOL C_IDEEditorView::PreTranslateMessage(MSG* pMsg)
{
    // The tip takes only the mouse's messages: made for any, the paints of twenty open sources
    // after a start made twenty tips no one pointed at.
    BOOL bMouse = pMsg->message >= WM_MOUSEFIRST && pMsg->message <= WM_MOUSELAST;
    if (bMouse && IsDebugMode() && m_pIceMgr && !m_pIceMgr->IsBusy() && EnsureDataTip()) {
        m_ToolTip.Activate(TRUE);
        m_ToolTip.RelayEvent(pMsg);
    }
    return C_IDEEditView::PreTranslateMessage(pMsg);
}

void C_IDEEditorView::OnNcMouseMove(UINT nHitTest, CPoint point)
{
    if (m_ToolTip.m_hWnd && IsDebugMode())
        m_ToolTip.Activate(FALSE);
    C_IDEEditView::OnNcMouseMove(nHitTest, point);
}

CString C_IDEEditorView::IdentifierAt(CPoint point)
{
    TWKEdit* pEdit = GetEdit();
    if (!pEdit || m_nLineHeight <= 0 || m_nCharWidth <= 0)
        return CString();
    int nLine = point.y / m_nLineHeight + m_nTopLine;
    if (nLine <= 0 || point.x <= 8 || nLine > pEdit->GetLineCount())
        return CString();
    TWKEditLine* pLine = pEdit->GetLine(nLine);
    if (!pLine || !pLine->pText)
        return CString();
    int nCol = (point.x - m_nTextLeft) / m_nCharWidth + m_nFirstCol;
    if (nCol < 0)
        return CString();
    int nEnd = pEdit->VisibleEnd(pLine);
    int nOffset = pEdit->ColumnToOffset(pLine, nCol);
    auto isWord = [&](int i) {
        BYTE ch = (BYTE)pLine->pText[i];
        return ch == '_' || pEdit->IsWordChar(ch);
    };
    if (nOffset >= nEnd || pEdit->OffsetToColumn(pLine, nOffset) != nCol || !isWord(nOffset))
        return CString();
    int nFrom = nOffset, nTo = nOffset + 1;
    while (nFrom > 0 && isWord(nFrom - 1) && nTo - nFrom < 16383)
        nFrom--;
    while (nTo < nEnd && isWord(nTo) && nTo - nFrom < 16383)
        nTo++;
    return CString(pLine->pText + nFrom, nTo - nFrom);
}

void C_IDEEditorView::ShowDataTip(CPoint point)
{
    I_IceWatch* pWatch = nullptr;
    if (!m_pIceMgr || m_pIceMgr->IsBusy() || !m_pIceMgr->HasIce() ||
        !m_pIceMgr->GetInterface(ICE_IID_WATCH, reinterpret_cast<void**>(&pWatch)) || !pWatch)
        return;
    BOOL bTextSet = FALSE;
    CString strIdent = IdentifierAt(point);
    if (!strIdent.IsEmpty()) {
        DWORD dwHandle = 0x90000000;
        BOOL bShown = FALSE;
        if (pWatch->Add(strIdent, &dwHandle) == 0) {
            ICE_WATCH_NODE node = pWatch->GetRoot(dwHandle);
            DWORD a = 0, b = 0;
            pWatch->Check(node, &a, &b);
            const char* pszValue = nullptr;
            const char* pszAddress = nullptr;
            if (pWatch->GetText(node, 2, &pszValue, &pszAddress) == 0 && pszValue && !strstr(pszValue, "not") &&
                !strstr(pszValue, "invalid")) {
                CString strValue = pszValue;
                strValue.MakeUpper();
                strValue.Replace("0X", "0x");
                CString strTip;
                strTip.Format("%s = %s", (LPCSTR)strIdent, (LPCSTR)strValue);
                m_ToolTip.UpdateTipText(strTip, this);
                bTextSet = bShown = TRUE;
            }
        }
        pWatch->Release(dwHandle);
        if (!bShown)
            m_ToolTip.Activate(FALSE);
    } else
        m_ToolTip.Activate(FALSE);
    if (!bTextSet) {
        TOOLINFOA ti = {};
        ti.cbSize = sizeof ti;
        if (m_ToolTip.HitTest(this, point, &ti)) {
            ti.lpszText = nullptr;
            m_ToolTip.SetToolInfo(&ti);
        }
    }
}

void C_IDEEditorView::OnMouseMove(UINT nFlags, CPoint point)
{
    if (point == s_ptLastMove) {
        C_IDEEditView::OnMouseMove(nFlags, point);
        return;
    }
    s_ptLastMove = point;
    if (m_ToolTip.m_hWnd)
        m_ToolTip.Pop();
    if (IsDebugMode() && EnsureDataTip()) {
        I_IceWatch* pWatch = nullptr;
        if (!m_pIceMgr || m_pIceMgr->IsBusy() || !m_pIceMgr->HasIce() ||
            !m_pIceMgr->GetInterface(ICE_IID_WATCH, reinterpret_cast<void**>(&pWatch)))
            return;
        ShowDataTip(point);
    }
    C_IDEEditView::OnMouseMove(nFlags, point);
}

// ---- commands

void C_IDEEditorView::OnFileOpen()
{
    if (m_pMainFrame)
        m_pMainFrame->DoFileOpen();
}

void C_IDEEditorView::OnFileSaveAll()
{
    if (g_pTextTemplate) {
        for (POSITION pos = g_pTextTemplate->GetFirstDocPosition(); pos;) {
            CDocument* pDoc = g_pTextTemplate->GetNextDoc(pos);
            // Nothing to save: no question either (a read-only file's Save As notice).
            if (!pDoc->IsModified())
                continue;
            POSITION posView = pDoc->GetFirstViewPosition();
            if (CView* pView = posView ? pDoc->GetNextView(posView) : nullptr)
                pView->SendMessage(WM_COMMAND, ID_FILE_SAVE);
        }
    }
    if (m_pMainFrame)
        m_pMainFrame->SendMessage(WM_COMMAND, ID_FILE_SAVE_PROJECT);
}

void C_IDEEditorView::OnEditCopy()
{
    if (m_bActive)
        C_IDEEditView::OnEditCopy();
    else if (m_pMainFrame)
        m_pMainFrame->EditCopy();
}

void C_IDEEditorView::OnUpdateEditCopy(CCmdUI* pCmdUI)
{
    if (m_bActive)
        pCmdUI->Enable(m_bSelection && m_pSelStartLine && m_pSelEndLine);
    else if (m_pMainFrame)
        m_pMainFrame->OnUpdateEditCopy(pCmdUI);
}

void C_IDEEditorView::OnEditSelectAll()
{
    if (m_bActive)
        C_IDEEditView::OnSelectAll();
    else if (m_pMainFrame)
        m_pMainFrame->EditSelectAll();
}

void C_IDEEditorView::OnUpdateEditSelectAll(CCmdUI* pCmdUI)
{
    if (m_bActive)
        C_IDEEditView::OnUpdateSelectAll(pCmdUI);
    else if (m_pMainFrame)
        m_pMainFrame->OnUpdateEditSelectAll(pCmdUI);
}

namespace {
BOOL IsLive(CWnd* pWnd)
{
    return pWnd && ::IsWindow(pWnd->GetSafeHwnd());
}
}

void C_IDEEditorView::OnEditPaste()
{
    if (m_bActive) {
        C_IDEEditView::OnEditPaste();
        return;
    }
    if (!m_pMainFrame)
        return;
    CWnd* pEdit = m_pMainFrame->m_pEditWnd;
    if (IsLive(pEdit)) {
        char szClass[64] = "";
        ::GetClassNameA(pEdit->m_hWnd, szClass, sizeof szClass);
        if (lstrcmpiA(szClass, "Edit") == 0)
            pEdit->SendMessage(WM_PASTE);
        else
            pEdit->SendMessage(EM_PASTESPECIAL, CF_TEXT, 0);
    } else
        m_pMainFrame->PasteToFindBox();
}

void C_IDEEditorView::OnUpdateEditPaste(CCmdUI* pCmdUI)
{
    if (m_bActive)
        C_IDEEditView::OnUpdateEditPaste(pCmdUI);
    else if (!m_pMainFrame)
        pCmdUI->Enable(FALSE);
    else if (IsLive(m_pMainFrame->m_pEditWnd))
        pCmdUI->Enable(::GetFocus() == m_pMainFrame->m_pEditWnd->m_hWnd);
    else
        pCmdUI->Enable(m_pMainFrame->IsFindBoxFocused());
}

void C_IDEEditorView::OnEditCut()
{
    C_IDEEditView::OnEditCut();
}

void C_IDEEditorView::OnUpdateEditCut(CCmdUI* pCmdUI)
{
    TWKEdit* pEdit = GetEdit();
    pCmdUI->Enable(m_bActive && pEdit && !pEdit->IsReadOnly() && m_bSelection && m_pSelStartLine && m_pSelEndLine);
}

void C_IDEEditorView::OnEditClear()
{
    C_IDEEditView::OnEditClear();
}

void C_IDEEditorView::OnUpdateEditClear(CCmdUI* pCmdUI)
{
    TWKEdit* pEdit = GetEdit();
    pCmdUI->Enable(m_bActive && pEdit && !pEdit->IsReadOnly());
}

// A text that takes no keys takes no replacement either.
void C_IDEEditorView::OnUpdateEditReplace(CCmdUI* pCmdUI)
{
    TWKEdit* pEdit = GetEdit();
    pCmdUI->Enable(pEdit && !pEdit->IsReadOnly());
}

void C_IDEEditorView::ReplayStep(BOOL bRedo)
{
    if (bRedo)
        C_IDEEditView::OnEditRedo();
    else
        C_IDEEditView::OnEditUndo();
    // The store sets its modified flag from its save point; the title follows.
    Invalidate(TRUE);
    UpdateWindow();
    OnCaretMoved();
}

void C_IDEEditorView::UpdateReplayStep(CCmdUI* pCmdUI, BOOL bRedo)
{
    if (!m_bActive)
        pCmdUI->Enable(FALSE);
    else if (bRedo)
        C_IDEEditView::OnUpdateEditRedo(pCmdUI);
    else
        C_IDEEditView::OnUpdateEditUndo(pCmdUI);
}

void C_IDEEditorView::OnEditUndo()
{
    ReplayStep(FALSE);
}

void C_IDEEditorView::OnUpdateEditUndo(CCmdUI* pCmdUI)
{
    UpdateReplayStep(pCmdUI, FALSE);
}

void C_IDEEditorView::OnEditRedo()
{
    ReplayStep(TRUE);
}

void C_IDEEditorView::OnUpdateEditRedo(CCmdUI* pCmdUI)
{
    UpdateReplayStep(pCmdUI, TRUE);
}

void C_IDEEditorView::OnUpdateEditFind(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(TRUE);
}

void C_IDEEditorView::OnColumnMode()
{
    ClearSelection(TRUE);
    m_nSelMode = m_nSelMode == 2 ? 1 : 2;
    C_IDEEditView::m_nSelMode = m_nSelMode;
}

void C_IDEEditorView::OnUpdateColumnMode(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(m_nSelMode == 2);
}

void C_IDEEditorView::ToggleBreakpointAtCaret()
{
    CAsmIDEDoc* pDoc = GetSourceDoc();
    if (!pDoc)
        return;
    if (CaretBreakState() != 0)
        pDoc->RemoveBreakpoint(m_nCaretLine);
    else
        pDoc->InsertBreakpoint(m_nCaretLine);
}

void C_IDEEditorView::OnToggleBreakpoint()
{
    ToggleBreakpointAtCaret();
}

void C_IDEEditorView::OnUpdateToggleBreakpoint(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(CanUseBreakpoints());
}

void C_IDEEditorView::OnEnableBreakpoint()
{
    CAsmIDEDoc* pDoc = GetSourceDoc();
    if (pDoc && CaretBreakState() != 0)
        pDoc->ToggleBreakpointEnable(m_nCaretLine);
}

void C_IDEEditorView::OnUpdateEnableBreakpoint(CCmdUI* pCmdUI)
{
    int nState = CaretBreakState();
    pCmdUI->Enable(CanUseBreakpoints() && (nState == 1 || nState == 2));
}

void C_IDEEditorView::OnViewDisassembly()
{
    CAsmIDEDoc* pDoc = GetSourceDoc();
    auto* pUIMgr = m_pMainFrame ? dynamic_cast<C_IDEIceUIMgr*>(m_pMainFrame->GetIceUIMgr()) : nullptr;
    if (pDoc && pUIMgr)
        pUIMgr->ShowDisAsmForLine(pDoc->GetPathName(), m_nCaretLine);
}

void C_IDEEditorView::OnRunToCursor()
{
    // Enabled by the frame's rule; the view only names the place.
    if (CAsmIDEDoc* pDoc = GetSourceDoc())
        if (m_pMainFrame)
            m_pMainFrame->RunToCursor(pDoc->GetPathName(), m_nCaretLine);
}

void C_IDEEditorView::OnUpdateViewDisassembly(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(CanUseBreakpoints() && m_pIceMgr->IsDebugging() && !m_pIceMgr->IsBusy());
}
