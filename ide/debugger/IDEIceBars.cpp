/*
 * Hosts the debugger's call-stack and history windows in dockable bars and turns double clicks on
 * their lines into navigation. The call-stack window fills itself from the emulator's call-stack
 * interface line by line, marks the chosen frame with the indicator arrow and tells the UI manager
 * which frame was picked. The history rich edit is created lazily when its bar is shown. A double
 * click parses the address at the start of the caret line and opens the matching source line, or
 * else moves the disassembly view to that address. Each bar keeps its single child filling its
 * inside on resize.
 */
#include "ide/debugger/IDEIceBars.h"
#include "components/include/IceInterface.h"
#include "editor/editorres.h"
#include "ide/debugger/IDEDisAsmView.h"
#include "ide/debugger/IDEIceUIMgr.h"
#include "ide/sources/AsmIDEDoc.h"
#include "ide/sources/IDEEditorView.h"
#include "ide/app/MainFrm.h"
#include "resources/ideres.h"
#include <cstdlib>

namespace {

// Fills the bar's inside with its one window.
void FitToBar(TWKControlBar* pBar, CWnd* pWnd)
{
    // A child with no window yet is skipped.
    if (!pWnd->GetSafeHwnd())
        return;
    CRect rc;
    pBar->GetInsideRect(rc);
    pWnd->SetWindowPos(nullptr, rc.left, rc.top, rc.Width(), rc.Height(),
                       SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
}

CMainFrame* MainFrame()
{
    return dynamic_cast<CMainFrame*>(AfxGetMainWnd());
}

} // namespace

// ---- the indicator control

void C_IDEIndicatorEditCtrl::SetIndicatorLine(int nLine)
{
    // Before the window exists, only the stored indicator line changes.
    if (!m_hWnd) {
        C_IndicatorEditCtrl::SetIndicatorLine(nLine);
        return;
    }
    // Toggling the caret line's bookmark twice repaints its gutter and leaves the mark as it was.
    SendMessage(WM_COMMAND, ID_TWK_TOGGLEBOOKMARK);
    SendMessage(WM_COMMAND, ID_TWK_TOGGLEBOOKMARK);
    // The old line is kept so that the full repaint happens only when the old line was not -1.
    int nOld = m_nIndicatorLine;
    C_IndicatorEditCtrl::SetIndicatorLine(nLine);
    if (nOld != -1) {
        Invalidate(TRUE);
        UpdateWindow();
    }
    // The same pair runs again after the arrow has moved.
    SendMessage(WM_COMMAND, ID_TWK_TOGGLEBOOKMARK);
    SendMessage(WM_COMMAND, ID_TWK_TOGGLEBOOKMARK);
}

// ---- the call-stack window and bar

BEGIN_MESSAGE_MAP(C_IDEIceCallStackWnd, C_IDEIndicatorEditCtrl)
    ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

void C_IDEIceCallStackWnd::Refresh()
{
    if (!m_hWnd || !m_pUIMgr || !m_pUIMgr->GetIceMgr())
        return;
    I_IceCallStack* pStack = nullptr;
    // The text is rebuilt only when the interface is found and StartLines returns 0; otherwise the
    // old text stays.
    if (!m_pUIMgr->GetIceMgr()->GetInterface(ICE_IID_CALL_STACK, reinterpret_cast<void**>(&pStack)) || !pStack
        || pStack->StartLines() != 0)
        return;
    CString strText;
    const char* pszLine = nullptr;
    // GetNextLine returns 0 while lines remain, and a null line adds an empty one. Three frames
    // therefore give three CR LF-ended lines.
    while (pStack->GetNextLine(&pszLine) == 0) {
        strText += pszLine ? pszLine : "";
        strText += "\r\n";
    }
    SetText(strText);
}

void C_IDEIceCallStackWnd::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    C_IDEIndicatorEditCtrl::OnLButtonDblClk(nFlags, point);
    int nLine = m_nCaretLine;
    SetIndicatorLine(nLine);
    if (m_pUIMgr)
        m_pUIMgr->SelectCallStackFrame(nLine - 1);
}

BEGIN_MESSAGE_MAP(C_IDEIceCallStackBar, TWKControlBar)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_WM_WINDOWPOSCHANGED()
END_MESSAGE_MAP()

// A stop fills the lines only while the bar is shown: shown later, at a stop, it asks for them.
// (The frame shows its bars by their positions, not by ShowWindow.)
void C_IDEIceCallStackBar::OnWindowPosChanged(WINDOWPOS* lpwndpos)
{
    TWKControlBar::OnWindowPosChanged(lpwndpos);
    C_IDEIceUIMgr* pUIMgr = m_CallStackWnd.UIMgr();
    // Refresh runs only on a show, only when the UI manager is not building bars, and only when
    // the ICE is not busy.
    if ((lpwndpos->flags & SWP_SHOWWINDOW) && pUIMgr && !pUIMgr->IsMakingBars() && pUIMgr->GetIceMgr()
        && !pUIMgr->GetIceMgr()->IsBusy())
        m_CallStackWnd.Refresh();
}

int C_IDEIceCallStackBar::OnCreate(LPCREATESTRUCT lpcs)
{
    if (TWKControlBar::OnCreate(lpcs) == -1)
        return -1;
    // The child is made with an empty rectangle; OnSize fits it to the bar.
    if (!m_CallStackWnd.Create(nullptr, "TWKEdit", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this,
                               IDC_ICE_CALLSTACK_WND))
        return -1;
    // The scroll bars are removed, and SWP_FRAMECHANGED recomputes the frame without them.
    m_CallStackWnd.ModifyStyle(WS_HSCROLL | WS_VSCROLL, 0, SWP_FRAMECHANGED);
    return 0;
}

void C_IDEIceCallStackBar::OnSize(UINT nType, int cx, int cy)
{
    // The child is fitted before the base handler runs.
    FitToBar(this, &m_CallStackWnd);
    TWKControlBar::OnSize(nType, cx, cy);
}

void C_IDEIceCallStackBar::OnDestroy()
{
    // The child window is destroyed before the bar's own OnDestroy.
    if (m_CallStackWnd.GetSafeHwnd())
        m_CallStackWnd.DestroyWindow();
    TWKControlBar::OnDestroy();
}

// ---- the history window and bar

BOOL ParseHistoryAddress(LPCSTR lpszLine, DWORD* pA, DWORD* pB, CString* pstrText)
{
    // A null line is read as empty. lstrcpynA copies at most 7 characters, so a line shorter than
    // 7 fails.
    char szHead[8] = {};
    lstrcpynA(szHead, lpszLine ? lpszLine : "", sizeof szHead);
    if (strlen(szHead) < 7)
        return FALSE;
    // Characters 0–1 and 3–6 are the two fields; character 2 is skipped whatever it holds.
    char szA[3] = { szHead[0], szHead[1], 0 };
    char szB[5] = { szHead[3], szHead[4], szHead[5], szHead[6], 0 };
    // strtoul would take a sign, blanks and "0x": every character must be a digit.
    for (const char* p : { szA, szB })
        for (; *p; ++p)
            if (!isxdigit((unsigned char)*p))
                return FALSE;
    // For example, "1A:2B3C ..." gives a = 0x1A, b = 0x2B3C and the text "1A:2B3C".
    DWORD a = strtoul(szA, nullptr, 16);
    DWORD b = strtoul(szB, nullptr, 16);
    *pA = a;
    *pB = b;
    if (pstrText)
        pstrText->Format("%s:%s", szA, szB);
    return TRUE;
}

BEGIN_MESSAGE_MAP(C_IDEIceHistoryEdit, CRichEditCtrl)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_CONTEXTMENU()
    ON_WM_RBUTTONUP()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_KEYDOWN()
END_MESSAGE_MAP()

C_IDEIceHistoryEdit::~C_IDEIceHistoryEdit()
{
    delete m_pFont;
}

int C_IDEIceHistoryEdit::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CRichEditCtrl::OnCreate(lpcs) == -1)
        return -1;
    static const char* const kFaces[] = { "FixedSys", "8514fix" };
    // This uses the same face order as the listing control, with character set 0. The font kept in
    // m_pFont lasts until the destructor deletes it.
    for (const char* pszFace : kFaces) {
        auto* pFont = new CFont;
        if (pFont->CreateFont(-15, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, 0, OUT_DEVICE_PRECIS, 0, 0, FIXED_PITCH,
                              pszFace)) {
            m_pFont = pFont;
            SetFont((HFONT)m_pFont->GetSafeHandle());
            break;
        }
        delete pFont;
    }
    // Creation succeeds even when neither font could be made.
    return 0;
}

void C_IDEIceHistoryEdit::OnDestroy()
{
    // The frame's m_pEditWnd is cleared only while it still points at this control.
    if (CMainFrame* pFrame = MainFrame())
        if (pFrame->m_pEditWnd == this)
            pFrame->m_pEditWnd = nullptr;
    CRichEditCtrl::OnDestroy();
}

BOOL C_IDEIceHistoryEdit::BuildContextMenu(CMenu& menu)
{
    if (!menu.CreatePopupMenu())
        return FALSE;
    I_ZIceMgr* pIce = m_pUIMgr ? m_pUIMgr->GetIceMgr() : nullptr;
    // Reload and Clear are greyed while the ICE is busy. Auto Reload is always enabled and shows
    // the current flag.
    UINT nBusy = pIce && pIce->IsBusy() ? MF_GRAYED : MF_ENABLED;
    menu.AppendMenu(MF_STRING | nBusy, ID_DEBUG_RELOAD_HISTORY, "Reload History");
    menu.AppendMenu(MF_STRING | (m_bAutoReload ? MF_CHECKED : MF_UNCHECKED), ID_DEBUG_AUTO_RELOAD, "Auto Reload");
    // Clear History is offered only when IsStatus200 reports true.
    if (pIce && pIce->IsStatus200()) {
        menu.AppendMenu(MF_SEPARATOR);
        menu.AppendMenu(MF_STRING | nBusy, ID_DEBUG_CLEAR_HISTORY, "Clear History");
    }
    return TRUE;
}

void C_IDEIceHistoryEdit::OnContextMenu(CWnd*, CPoint point)
{
    CMenu menu;
    if (!BuildContextMenu(menu))
        return;
    // Commands go to the parent bar, whose message map handles the three IDs.
    menu.TrackPopupMenu(TPM_RIGHTBUTTON, point.x, point.y, GetParent());
}

void C_IDEIceHistoryEdit::OnRButtonUp(UINT, CPoint point)
{
    // A right button up arrives in client coordinates, but the menu needs screen coordinates.
    ClientToScreen(&point);
    OnContextMenu(this, point);
}

void C_IDEIceHistoryEdit::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (CMainFrame* pFrame = MainFrame())
        pFrame->m_pEditWnd = this;
    CRichEditCtrl::OnLButtonDown(nFlags, point);
}

void C_IDEIceHistoryEdit::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // Escape posts WM_SETFOCUS to the active MDI child and is not passed on to the rich edit.
    if (nChar == VK_ESCAPE) {
        CMainFrame* pFrame = MainFrame();
        CFrameWnd* pChild = pFrame ? pFrame->GetActiveFrame() : nullptr;
        if (pChild && pChild != pFrame)
            pChild->PostMessage(WM_SETFOCUS, (WPARAM)m_hWnd);
        return;
    }
    CRichEditCtrl::OnKeyDown(nChar, nRepCnt, nFlags);
}

void C_IDEIceHistoryEdit::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    CRichEditCtrl::OnLButtonDblClk(nFlags, point);
    CMainFrame* pFrame = MainFrame();
    CFrameWnd* pChild = pFrame ? pFrame->GetActiveFrame() : nullptr;
    // The active view is read before anything opens, so it tells which kind of view was active at
    // the double click.
    CView* pOldView = pChild ? pChild->GetActiveView() : nullptr;
    if (GetWindowTextLength() == 0 || !m_pUIMgr || !m_pUIMgr->GetIceMgr())
        return;
    // The caret's line, at most 255 characters.
    int nLine = (int)SendMessage(EM_LINEFROMCHAR, (WPARAM)-1);
    char szLine[256] = {};
    *(WORD*)szLine = 255;
    // EM_GETLINE takes the buffer size from the first WORD and overwrites it with text. The
    // returned count is clamped to 0..255 and the line is terminated.
    int nLen = (int)SendMessage(EM_GETLINE, nLine, (LPARAM)szLine);
    szLine[nLen < 0 ? 0 : nLen > 255 ? 255 : nLen] = 0;
    DWORD a = 0, b = 0;
    CString strAddress;
    // A line without the address head does nothing.
    if (!ParseHistoryAddress(szLine, &a, &b, &strAddress))
        return;

    char szPath[ICE_PATH_SIZE] = {};
    int nSourceLine = 0;
    CDocument* pDoc = nullptr;
    // The address is first mapped to a source file and line. When that file opens, its history
    // marker and view go to that line, and the listing is not used.
    if (pFrame && m_pUIMgr->GetIceMgr()->AddressToSource(a, b, sizeof szPath, szPath, &nSourceLine))
        pDoc = pFrame->GetProjectWnd()->OpenSourceFile(szPath, -1, FALSE, const_cast<CWnd*>(&CWnd::wndTop), FALSE);
    if (pDoc) {
        CAsmIDEDoc::MoveHistoryMarker(dynamic_cast<CAsmIDEDoc*>(pDoc), nSourceLine);
        POSITION pos = pDoc->GetFirstViewPosition();
        if (auto* pView = dynamic_cast<C_IDEEditView*>(pDoc->GetNextView(pos))) {
            pView->GoToLine(nSourceLine);
            pView->InvalidateGutter();
        }
        return;
    }
    // In the listing fallback, the UI manager first shows the listing at the address, but only
    // when the view active before the click was a source editor view.
    if (pOldView && pOldView->IsKindOf(RUNTIME_CLASS(C_IDEEditorView)))
        m_pUIMgr->ShowListingAt(a, b);
    // The active frame is read again, since ShowListingAt may have changed it.
    pChild = pFrame ? pFrame->GetActiveFrame() : nullptr;
    auto* pDisAsm = pChild ? dynamic_cast<C_IDEDisAsmView*>(pChild->GetActiveView()) : nullptr;
    if (pDisAsm) {
        pDisAsm->PostMessage(WM_SETFOCUS);
        // The go-to message moves the view to the address pair, and FindText then searches for the
        // "AA:BBBB" text.
        pDisAsm->SendMessage(WM_DISASM_GOTO, a, b);
        pDisAsm->FindText(strAddress, 1, 0);
    }
}

BEGIN_MESSAGE_MAP(C_IDEIceHistoryBar, TWKControlBar)
    ON_WM_SIZE()
    ON_WM_WINDOWPOSCHANGED()
    ON_COMMAND(ID_DEBUG_RELOAD_HISTORY, OnReloadHistory)
    ON_COMMAND(ID_DEBUG_AUTO_RELOAD, OnAutoReload)
    ON_COMMAND(ID_DEBUG_CLEAR_HISTORY, OnClearHistory)
END_MESSAGE_MAP()

// The rich edit (and the libraries it brings) is made when the bar is first shown: the bar
// stays hidden outside debugging.
C_IDEIceHistoryEdit* C_IDEIceHistoryBar::GetEdit()
{
    // The rich edit is created only once, and only when the bar has a window and the rich edit
    // library loads. If any step fails, the uncreated member is still returned, so callers check
    // GetSafeHwnd.
    if (!m_HistoryEdit.GetSafeHwnd() && GetSafeHwnd() && CRichEditCtrl::LoadLibrary()
        && m_HistoryEdit.Create(0x543018C4, CRect(0, 0, 0, 0), this, IDC_ICE_HISTORY_EDIT)) {
        m_HistoryEdit.ShowWindow(SW_SHOW);
        FitToBar(this, &m_HistoryEdit);
    }
    return &m_HistoryEdit;
}

void C_IDEIceHistoryBar::OnWindowPosChanged(WINDOWPOS* lpwndpos)
{
    TWKControlBar::OnWindowPosChanged(lpwndpos);
    // Nothing is created while the UI manager is building bars.
    if (m_pUIMgr && m_pUIMgr->IsMakingBars())
        return;
    if ((lpwndpos->flags & SWP_SHOWWINDOW) || IsWindowVisible())
        GetEdit();
}

void C_IDEIceHistoryBar::OnSize(UINT nType, int cx, int cy)
{
    FitToBar(this, &m_HistoryEdit);
    TWKControlBar::OnSize(nType, cx, cy);
}

void C_IDEIceHistoryBar::SetHistoryText(LPCSTR lpszText)
{
    // GetEdit may create the control here. The text is set only when a window exists, and null is
    // written as empty.
    if (GetEdit()->GetSafeHwnd())
        m_HistoryEdit.SetWindowText(lpszText ? lpszText : "");
}

void C_IDEIceHistoryBar::OnReloadHistory()
{
    if (m_pUIMgr)
        m_pUIMgr->ReloadHistory();
}

void C_IDEIceHistoryBar::OnAutoReload()
{
    // The flag lives in the edit so that its context menu can show the check mark.
    m_HistoryEdit.m_bAutoReload = !m_HistoryEdit.m_bAutoReload;
}

void C_IDEIceHistoryBar::OnClearHistory()
{
    if (m_pUIMgr)
        m_pUIMgr->ClearHistory();
}
