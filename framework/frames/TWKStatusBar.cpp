// The status bar and the custom status bar.
#include "framework/frames/TWKStatusBar.h"
#include "framework/frames/TWKAuxData.h"
#include "framework/frames/TWKOffscreenDC.h"
#include "framework/frames/TWKProgressCtrl.h"
#include <new>
#include <vector>

namespace {
// The status window's borders: horizontal, vertical, gap between parts.
struct Borders { int cx = 0, cy = 0, gap = 0; };

Borders GetBorders(const CWnd* pBar)
{
    int rg[3] = { 0, 0, 0 };
    // SB_GETBORDERS fills three ints: the horizontal border, the vertical border and the gap
    // between parts. The array starts at zero, so any entry the message does not fill stays 0.
    pBar->SendMessage(SB_GETBORDERS, 0, (LPARAM)rg);
    return Borders{ rg[0], rg[1], rg[2] };
}

// Sends WM_SIZE with its current window size to the bar's parent, which lays out again.
void ResizeParent(CWnd* pBar)
{
    CWnd* pParent = pBar->GetParent();
    if (!pParent)
        return;
    CRect rect;
    pParent->GetWindowRect(&rect);
    // The size sent is the parent's window rectangle, frame included, not its client area. The
    // type follows IsZoomed, so a maximized parent is told it is still maximized.
    pParent->SendMessage(WM_SIZE, pParent->IsZoomed() ? SIZE_MAXIMIZED : SIZE_RESTORED,
                         MAKELPARAM(rect.Width(), rect.Height()));
}

BOOL BitmapSize(CBitmap* pBitmap, CSize& size)
{
    BITMAP bm;
    // FALSE for a null pointer, or when GetObjectA reports nothing for the handle; size is then
    // left as it was.
    if (!pBitmap || !::GetObjectA(pBitmap->GetSafeHandle(), sizeof bm, &bm))
        return FALSE;
    size = CSize(bm.bmWidth, bm.bmHeight);
    return TRUE;
}
} // namespace

// ---------------------------------------------------------------------------
// TWKStatusBar

IMPLEMENT_DYNAMIC(TWKStatusBar, TWKControlBar)

BEGIN_MESSAGE_MAP(TWKStatusBar, TWKControlBar)
    ON_WM_NCHITTEST()
    ON_WM_NCPAINT()
    ON_WM_PAINT()
    ON_WM_NCCALCSIZE()
    ON_WM_SIZE()
    ON_WM_WINDOWPOSCHANGING()
    ON_MESSAGE(WM_SETTEXT, OnSetText)
    ON_MESSAGE(WM_GETTEXT, OnGetText)
    ON_MESSAGE(WM_GETTEXTLENGTH, OnGetTextLength)
    ON_MESSAGE(SB_SETMINHEIGHT, OnSetMinHeight)
END_MESSAGE_MAP()

TWKStatusBar::TWKStatusBar()
{
    // The two-pixel top border holds either way. Only the side and bottom borders depend on bWin4.
    m_cyTopBorder = 2;
    if (twkAuxData.bWin4) {
        m_cxLeftBorder = m_cxRightBorder = 0;
        m_cyBottomBorder = 0;
    } else {
        m_cxLeftBorder = m_cxRightBorder = 2;
        m_cyBottomBorder = 1;
    }
}

TWKStatusBar::~TWKStatusBar()
{
    FreePanes();
}

void TWKStatusBar::FreePanes()
{
    // m_pData holds the array from SetIndicators' new[], so it is deleted as Pane[]. Zeroing
    // m_nCount makes every pane loop run zero times until new panes exist.
    delete[] static_cast<Pane*>(m_pData);
    m_pData = nullptr;
    m_nCount = 0;
}

BOOL TWKStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    return CreateEx(pParentWnd, 0, dwStyle, nID);
}

BOOL TWKStatusBar::CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, UINT nID)
{
    // The CBRS_ALL bits stay as bar style in m_dwStyle; the rest become window styles. The added
    // common-control flags keep the status window from placing or sizing itself, so only the
    // frame's layout moves it.
    m_dwStyle = dwStyle & CBRS_ALL;
    DWORD dwWndStyle = (dwStyle & ~CBRS_ALL) | CCS_NOPARENTALIGN | CCS_NOMOVEY | CCS_NODIVIDER | CCS_NORESIZE
                       | dwCtrlStyle;
    // A size grip is added only when the parent has a thick, resizable frame.
    if (pParentWnd && (pParentWnd->GetStyle() & WS_THICKFRAME))
        dwWndStyle |= SBARS_SIZEGRIP;
    // The status window class is registered by the common controls library, so the bar classes are
    // initialised before the window is made.
    INITCOMMONCONTROLSEX icc = { sizeof icc, ICC_BAR_CLASSES };
    ::InitCommonControlsEx(&icc);
    // The window starts empty at the origin; its real size comes from layout through
    // CalcFixedLayout.
    return CWnd::CreateEx(0, STATUSCLASSNAMEA, nullptr, dwWndStyle, CRect(0, 0, 0, 0), pParentWnd, nID);
}

BOOL TWKStatusBar::PreCreateWindow(CREATESTRUCT& cs)
{
    // A bottom bar of a Windows-4 frame needs no border of its own.
    if (twkAuxData.bWin4 && (m_dwStyle & (CBRS_ALIGN_ANY | CBRS_BORDER_ANY)) == CBRS_BOTTOM)
        m_dwStyle &= ~(CBRS_BORDER_ANY | CBRS_BORDER_3D);
    return TWKControlBar::PreCreateWindow(cs);
}

BOOL TWKStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount)
{
    // The old panes go first. If the allocation fails, the bar is left with no panes and m_nCount
    // 0.
    FreePanes();
    if (nIDCount < 0)
        nIDCount = 0;
    // The array is value-initialised and has at least one element even for a count of zero.
    // m_pData is then non-null while m_nCount stays 0.
    Pane* pPanes = new (std::nothrow) Pane[nIDCount ? nIDCount : 1]();
    if (!pPanes)
        return FALSE;
    m_pData = pPanes;
    m_nCount = nIDCount;
    // Without an ID array, every pane keeps ID 0 and empty text; only the part layout is sent.
    if (!lpIDArray) {
        UpdateAllPanes(TRUE, FALSE);
        return TRUE;
    }
    BOOL bResult = TRUE;
    // Panes are measured in the bar's font when the window exists, otherwise in the memory DC's
    // default font.
    TWKMeasureDC dc(m_hWnd ? GetFont() : nullptr);
    for (int i = 0; i < nIDCount; i++) {
        Pane& pane = pPanes[i];
        pane.nFlags |= SBPF_UPDATE;
        pane.nID = lpIDArray[i];
        if (pane.nID) {
            CString strText;
            // A missing or empty string resource becomes two spaces, so the pane still has a width
            // to lay out.
            if (!strText.LoadString(pane.nID) || strText.IsEmpty())
                strText = "  ";
            SIZE size = { 0, 0 };
            ::GetTextExtentPoint32A(dc, strText, strText.GetLength(), &size);
            pane.cxText = size.cx;
            // The pane was just marked SBPF_UPDATE, so the text is stored rather than skipped.
            // bUpdate FALSE keeps it pending until UpdateAllPanes sends it below.
            if (!SetPaneText(i, strText, FALSE)) {
                bResult = FALSE;
                break;
            }
        } else {
            // A pane with ID 0 is a quarter of the screen wide, e.g. 256 on a 1024-pixel screen.
            // At index 0 it also gets no borders and stretches, which makes it the usual message
            // pane.
            pane.cxText = ::GetSystemMetrics(SM_CXSCREEN) / 4;
            if (i == 0)
                pane.nStyle |= SBPS_NOBORDERS | SBPS_STRETCH;
        }
    }
    // After a failure the panes filled so far are kept, but nothing is sent to the window.
    if (bResult)
        UpdateAllPanes(TRUE, TRUE);
    return bResult;
}

int TWKStatusBar::CommandToIndex(UINT nIDFind) const
{
    // A linear search, so with duplicate IDs the lowest index wins. It returns -1 when no pane
    // matches. ID 0 finds the message pane.
    for (int i = 0; i < m_nCount; i++)
        if (GetPanePtr(i)->nID == nIDFind)
            return i;
    return -1;
}

UINT TWKStatusBar::GetItemID(int nIndex) const
{
    return GetPanePtr(nIndex)->nID;
}

void TWKStatusBar::GetItemRect(int nIndex, LPRECT lpRect) const
{
    // When the status window rejects the index, the caller gets an empty rectangle rather than
    // stale contents.
    if (!SendMessage(SB_GETRECT, (WPARAM)nIndex, (LPARAM)lpRect))
        ::SetRectEmpty(lpRect);
}

UINT TWKStatusBar::GetPaneStyle(int nIndex) const
{
    return GetPanePtr(nIndex)->nStyle;
}

void TWKStatusBar::SetPaneStyle(int nIndex, UINT nStyle)
{
    Pane* pPane = GetPanePtr(nIndex);
    if (pPane->nStyle == nStyle)
        return;
    // A change to the stretch bit changes every pane's width. The style is stored first so
    // UpdateAllPanes lays out with it.
    if ((pPane->nStyle ^ nStyle) & SBPS_STRETCH) {
        pPane->nStyle = nStyle;
        UpdateAllPanes(TRUE, FALSE);
    }
    pPane->nFlags |= SBPF_UPDATE;
    pPane->nStyle = nStyle;
    // The style travels in SB_SETTEXT's wParam, so the text is resent with the update flag set to
    // make the new style show.
    SetPaneText(nIndex, pPane->strText, TRUE);
}

void TWKStatusBar::GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const
{
    const Pane* pPane = GetPanePtr(nIndex);
    nID = pPane->nID;
    nStyle = pPane->nStyle;
    cxWidth = pPane->cxText;
}

void TWKStatusBar::SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth)
{
    Pane* pPane = GetPanePtr(nIndex);
    BOOL bLayout = FALSE;
    pPane->nID = nID;
    if (pPane->nStyle != nStyle) {
        // A stretch change only asks for layout at the end. Any other style change is sent to the
        // window at once.
        if ((pPane->nStyle ^ nStyle) & SBPS_STRETCH) {
            bLayout = TRUE;
        } else {
            pPane->nStyle = nStyle;
            pPane->nFlags |= SBPF_UPDATE;
            SetPaneText(nIndex, pPane->strText, TRUE);
        }
        pPane->nStyle = nStyle;
    }
    // A new width also needs the parts laid out again.
    if (cxWidth != pPane->cxText) {
        pPane->cxText = cxWidth;
        bLayout = TRUE;
    }
    if (bLayout)
        UpdateAllPanes(TRUE, FALSE);
}

BOOL TWKStatusBar::SetPaneWidth(int nIndex, int cxWidth)
{
    // The width is stored as given; the result is TRUE whatever the index or width.
    GetPanePtr(nIndex)->cxText = cxWidth;
    UpdateAllPanes(TRUE, FALSE);
    return TRUE;
}

CString TWKStatusBar::GetPaneText(int nIndex) const
{
    return GetPanePtr(nIndex)->strText;
}

void TWKStatusBar::GetPaneText(int nIndex, CString& rString) const
{
    rString = GetPanePtr(nIndex)->strText;
}

BOOL TWKStatusBar::SetPaneText(int nIndex, LPCSTR lpszNewText, BOOL bUpdate)
{
    Pane* pPane = GetPanePtr(nIndex);
    LPCSTR lpszText = lpszNewText ? lpszNewText : "";
    // A NULL text counts as empty. Equal text with no pending update needs no message.
    if (!(pPane->nFlags & SBPF_UPDATE) && pPane->strText == lpszText)
        return TRUE;
    // CString assignment can throw a CException when memory runs out. It is deleted here and
    // reported as FALSE.
    try {
        if (pPane->strText != lpszText)
            pPane->strText = lpszText;
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
    // Without bUpdate the text is only stored and marked pending; the next UpdateAllPanes with
    // text updating sends it, e.g. from OnPaint.
    if (!bUpdate) {
        pPane->nFlags |= SBPF_UPDATE;
        return TRUE;
    }
    pPane->nFlags &= ~SBPF_UPDATE;
    if (m_hWnd) {
        // wParam carries the pane index ORed with the low word of the pane style and the bar's
        // draw type.
        UINT nType = LOWORD(pPane->nStyle) | m_nDrawType;
        // A disabled pane is sent NULL, so it shows nothing while strText keeps its text for when
        // it is enabled again.
        LPCSTR lpszSent = (pPane->nStyle & SBPS_DISABLED) ? nullptr : (LPCSTR)pPane->strText;
        SendMessage(SB_SETTEXT, (WPARAM)(nType | (UINT)nIndex), (LPARAM)lpszSent);
    }
    return TRUE;
}

void TWKStatusBar::UpdateAllPanes(BOOL bUpdateRects, BOOL bUpdateText)
{
    if (!m_hWnd)
        return;
    if (bUpdateRects && m_nCount > 0) {
        CRect rect;
        GetWindowRect(&rect);
        // The window rectangle is moved to the origin, and CalcInsideRect then takes the bar's own
        // borders off it.
        rect.OffsetRect(-rect.left, -rect.top);
        CalcInsideRect(rect, TRUE, FALSE);
        Borders borders = GetBorders(this);
        // While the grip shows (parent not maximized), its room is kept clear of the parts: two
        // window borders, the status border and a scroll bar's width.
        if ((GetStyle() & SBARS_SIZEGRIP) && !::IsZoomed(::GetParent(m_hWnd)))
            rect.right -= 2 * ::GetSystemMetrics(SM_CXBORDER) + borders.cx + ::GetSystemMetrics(SM_CXVSCROLL);
        // nExtra is the width left after every pane's text, 6 pixels of padding and one gap each;
        // the gap added here balances n panes having n-1 gaps between them. Example: width 500,
        // gap 2, panes of 100 and 200 give 502-108-208 = 186.
        int nExtra = rect.Width() + borders.gap;
        int nStretchy = 0;
        for (int i = 0; i < m_nCount; i++) {
            const Pane* pPane = GetPanePtr(i);
            if (pPane->nStyle & SBPS_STRETCH)
                nStretchy++;
            nExtra -= pPane->cxText + 6 + borders.gap;
        }
        std::vector<int> rights(m_nCount);
        int nRight = rect.left;
        for (int i = 0; i < m_nCount; i++) {
            const Pane* pPane = GetPanePtr(i);
            nRight += pPane->cxText + 6;
            // Each stretchy pane takes the leftover divided by the stretchy panes still to come,
            // so the remainder of the division lands on the last one: 187 over two gives 93, then
            // 94. With no leftover nothing stretches.
            if ((pPane->nStyle & SBPS_STRETCH) && nExtra > 0) {
                int nAdd = nExtra / nStretchy;
                nRight += nAdd;
                nExtra -= nAdd;
                nStretchy--;
            }
            // The right edges are in the bar's coordinates, which is what SB_SETPARTS takes.
            rights[i] = nRight;
            nRight += borders.gap;
        }
        SendMessage(SB_SETPARTS, (WPARAM)m_nCount, (LPARAM)rights.data());
    }
    // Only panes marked pending are sent, so a paint does not resend every text.
    if (bUpdateText) {
        for (int i = 0; i < m_nCount; i++) {
            Pane* pPane = GetPanePtr(i);
            if (pPane->nFlags & SBPF_UPDATE)
                SetPaneText(i, pPane->strText, TRUE);
        }
    }
}

CSize TWKStatusBar::CalcFixedLayout(BOOL, BOOL bHorz)
{
    // Only a horizontal layout gets a size; a vertical one gets none.
    if (!bHorz)
        return CSize(0, 0);
    TEXTMETRICA tm = {};
    {
        // The block ends the measure DC's life, so its font is put back right after the metrics
        // are read.
        TWKMeasureDC dc(m_hWnd ? GetFont() : nullptr);
        ::GetTextMetricsA(dc, &tm);
    }
    CRect rectEmpty(0, 0, 0, 0);
    // Insetting an empty rectangle gives a negative height equal to the bar's vertical borders, so
    // subtracting it adds them.
    CalcInsideRect(rectEmpty, bHorz);
    Borders borders = m_hWnd ? GetBorders(this) : Borders();
    // Example: tmHeight 16, leading 3, status border 2, SM_CYBORDER 1, inset height -4 give
    // 16-3-1+4+2+4 = 22. The 32767 width asks for the whole width.
    int cy = tm.tmHeight - tm.tmInternalLeading - 1 + 2 * borders.cy + 2 * ::GetSystemMetrics(SM_CYBORDER)
             - rectEmpty.Height();
    return CSize(32767, std::max(cy, m_nMinHeight));
}

void TWKStatusBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    // One command UI object walks every pane; m_nIndex tells its methods which pane they change.
    TWKStatusCmdUI state;
    state.m_pOther = this;
    state.m_nIndexMax = (UINT)m_nCount;
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; state.m_nIndex++) {
        state.m_nID = GetPanePtr((int)state.m_nIndex)->nID;
        // The bar's own handlers come first.
        if (state.m_nID && CWnd::OnCmdMsg(state.m_nID, (int)CN_UPDATE_COMMAND_UI, &state, nullptr))
            continue;
        // A pane nobody updates keeps its state.
        state.DoUpdate(pTarget, FALSE);
    }
    // Child controls of the bar get their own command UI pass after the panes.
    UpdateDialogControls(pTarget, bDisableIfNoHndler);
}

BOOL TWKStatusBar::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // Only owner-draw requests are handled here; each is passed to DrawItem and reported handled.
    if (message != WM_DRAWITEM)
        return TWKControlBar::OnChildNotify(message, wParam, lParam, pResult);
    DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    if (pResult)
        *pResult = TRUE;
    return TRUE;
}

TWKStatusBar::Pane* TWKStatusBar::MessagePane() const
{
    // The message pane is the first pane with ID 0; NULL when there is none.
    int nIndex = CommandToIndex(0);
    return nIndex < 0 ? nullptr : GetPanePtr(nIndex);
}

// ---- messages

LRESULT TWKStatusBar::OnNcHitTest(CPoint)
{
    // Only the size grip is the system window's; the rest is the bar's client area.
    return Default() == HTBOTTOMRIGHT ? HTBOTTOMRIGHT : HTCLIENT;
}

void TWKStatusBar::OnNcPaint()
{
    // The non-client area is drawn by the control bar's border drawing, not by the status window.
    EraseNonClient();
}

void TWKStatusBar::OnPaint()
{
    // Pending texts are sent before the status window paints, so it paints what the panes
    // currently hold.
    UpdateAllPanes(FALSE, TRUE);
    Default();
}

void TWKStatusBar::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS* lpncsp)
{
    CRect rect(0, 0, 0, 0);
    // Insetting an empty rectangle gives signed offsets, so adding them to rgrc[0] takes the bar's
    // borders off the client area.
    CalcInsideRect(rect, TRUE, FALSE);
    // The status window draws its own top line: two pixels of the border go back to it.
    RECT& r = lpncsp->rgrc[0];
    r.left += rect.left;
    r.top += rect.top - 2;
    r.right += rect.right;
    r.bottom += rect.bottom;
}

void TWKStatusBar::OnSize(UINT nType, int cx, int cy)
{
    // After the base handler, the parts are laid out for the new width.
    TWKControlBar::OnSize(nType, cx, cy);
    UpdateAllPanes(TRUE, FALSE);
}

void TWKStatusBar::OnWindowPosChanging(WINDOWPOS* lpWndPos)
{
    // The status window repaints itself; the borders need no redraw on a size change.
    DWORD dwStyle = m_dwStyle;
    // The border flags are off only while the base handler runs, so it does not redraw borders;
    // the saved style comes back right after.
    m_dwStyle &= ~(CBRS_BORDER_ANY | CBRS_BORDER_3D);
    TWKControlBar::OnWindowPosChanging(lpWndPos);
    m_dwStyle = dwStyle;
}

LRESULT TWKStatusBar::OnSetText(WPARAM, LPARAM lParam)
{
    // WM_SETTEXT writes the pane with ID 0 and returns -1 when there is none or storing fails.
    int nIndex = CommandToIndex(0);
    if (nIndex < 0)
        return -1;
    return SetPaneText(nIndex, reinterpret_cast<LPCSTR>(lParam), TRUE) ? TRUE : -1;
}

LRESULT TWKStatusBar::OnGetText(WPARAM wParam, LPARAM lParam)
{
    const Pane* pPane = MessagePane();
    auto* lpszDest = reinterpret_cast<LPSTR>(lParam);
    if (!pPane || wParam == 0 || !lpszDest)
        return 0;
    // At most wParam-1 characters are copied, and the result leaves out the terminator. Example:
    // wParam 5 and "Ready now" give "Read" and 4.
    int nLen = std::min(pPane->strText.GetLength(), (int)wParam - 1);
    memcpy(lpszDest, (LPCSTR)pPane->strText, (size_t)nLen);
    lpszDest[nLen] = '\0';
    return nLen;
}

LRESULT TWKStatusBar::OnGetTextLength(WPARAM, LPARAM)
{
    const Pane* pPane = MessagePane();
    return pPane ? pPane->strText.GetLength() : 0;
}

LRESULT TWKStatusBar::OnSetMinHeight(WPARAM wParam, LPARAM)
{
    // The status window applies its own minimum first; the value is also kept so CalcFixedLayout
    // never goes below it.
    LRESULT lResult = Default();
    m_nMinHeight = (int)wParam;
    return lResult;
}

// ---------------------------------------------------------------------------
// TWKStatusCmdUI

void TWKStatusCmdUI::Enable(BOOL bOn)
{
    // m_bEnableChanged tells the command routing that a handler acted on this pane.
    m_bEnableChanged = TRUE;
    auto* pBar = static_cast<TWKStatusBar*>(m_pOther);
    // Only the disabled bit changes. A disabled pane sends no text to the window, so it shows
    // empty.
    UINT nStyle = pBar->GetPaneStyle((int)m_nIndex) & ~SBPS_DISABLED;
    if (!bOn)
        nStyle |= SBPS_DISABLED;
    pBar->SetPaneStyle((int)m_nIndex, nStyle);
}

void TWKStatusCmdUI::SetCheck(int nCheck)
{
    auto* pBar = static_cast<TWKStatusBar*>(m_pOther);
    // A check shows as the popout style; every other style bit is kept.
    UINT nStyle = pBar->GetPaneStyle((int)m_nIndex) & ~SBPS_POPOUT;
    if (nCheck)
        nStyle |= SBPS_POPOUT;
    pBar->SetPaneStyle((int)m_nIndex, nStyle);
}

void TWKStatusCmdUI::SetText(LPCSTR lpszText)
{
    // The text is sent at once, not left pending.
    static_cast<TWKStatusBar*>(m_pOther)->SetPaneText((int)m_nIndex, lpszText, TRUE);
}

// ---------------------------------------------------------------------------
// TWKCustomStatusBar

IMPLEMENT_DYNAMIC(TWKCustomStatusBar, TWKStatusBar)

BEGIN_MESSAGE_MAP(TWKCustomStatusBar, TWKStatusBar)
    ON_WM_SETCURSOR()
    ON_MESSAGE(WM_SETFONT, OnSetFont)
    ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
    ON_MESSAGE(WM_SETTEXT, OnSetText)
END_MESSAGE_MAP()

TWKCustomStatusBar::TWKCustomStatusBar()
{
    // Every pane is the bar's to draw, whatever style a caller gives it.
    m_nDrawType = SBT_OWNERDRAW;
}

TWKCustomStatusBar::~TWKCustomStatusBar()
{
    // The bar owns the progress control, the saved pane 0 info and the attribute array.
    delete m_pProgress;
    delete m_pSavedFirstPane;
    delete[] m_pAttributes;
}

BOOL TWKCustomStatusBar::PreCreateWindow(CREATESTRUCT& cs)
{
    cs.style |= 0x1000;
    return TWKStatusBar::PreCreateWindow(cs);
}

BOOL TWKCustomStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount)
{
    // The attributes are rebuilt even when the base call fails, sized to the current m_nCount.
    // Colours, bitmaps and cursors set before are lost.
    BOOL bResult = TWKStatusBar::SetIndicators(lpIDArray, nIDCount);
    delete[] m_pAttributes;
    m_pAttributes = new (std::nothrow) PaneAttributes[m_nCount ? m_nCount : 1]();
    if (!m_pAttributes)
        return FALSE;
    // Each pane is sent with owner-draw added and NULL text, so the status window asks DrawItem to
    // draw it.
    if (m_hWnd) {
        for (int i = 0; i < m_nCount; i++)
            SendMessage(SB_SETTEXT, (WPARAM)((LOWORD(GetPanePtr(i)->nStyle) | SBT_OWNERDRAW) | (UINT)i), 0);
    }
    return bResult;
}

void TWKCustomStatusBar::GetPaneInfoEx(TWKStatusPaneInfo* pInfo) const
{
    int i = pInfo->nIndex;
    // dwMask receives the attribute flags in force, so the info can be passed back to
    // SetPaneInfoEx to restore them.
    GetPaneInfo(i, pInfo->nID, pInfo->nStyle, pInfo->cxWidth);
    pInfo->strText = GetPaneText(i);
    const PaneAttributes& a = m_pAttributes[i];
    pInfo->clrText = a.clrText;
    pInfo->clrBackground = a.clrBackground;
    pInfo->pBitmap = a.pBitmap;
    pInfo->hCursor = a.hCursor;
    pInfo->nAlign = a.nAlign;
    pInfo->dwMask = a.dwFlags;
}

void TWKCustomStatusBar::SetPaneInfoEx(TWKStatusPaneInfo* pInfo, BOOL bFitBitmap)
{
    int i = pInfo->nIndex;
    DWORD dwMask = pInfo->dwMask;
    UINT nID, nStyle;
    int cxWidth;
    // Whatever the mask leaves out keeps its current value.
    GetPaneInfo(i, nID, nStyle, cxWidth);
    if (dwMask & TWKSB_ID)
        nID = pInfo->nID;
    if (dwMask & TWKSB_STYLE)
        nStyle = pInfo->nStyle;
    CSize sizeBitmap(0, 0);
    // An explicit width wins. Otherwise, when fitting a bitmap, the pane is made as wide as the
    // bitmap.
    if (dwMask & TWKSB_WIDTH)
        cxWidth = pInfo->cxWidth;
    else if (bFitBitmap && (dwMask & TWKSB_BITMAP) && BitmapSize(pInfo->pBitmap, sizeBitmap))
        cxWidth = sizeBitmap.cx;
    // Owner-draw is always added, so DrawItem renders the attributes.
    SetPaneInfo(i, nID, nStyle | SBPS_OWNERDRAW, cxWidth);
    if (dwMask & TWKSB_TEXT)
        SetPaneText(i, pInfo->strText, FALSE);
    PaneAttributes& a = m_pAttributes[i];
    if (dwMask & TWKSB_ALIGN)
        a.nAlign = pInfo->nAlign;
    if (dwMask & TWKSB_TEXTCOLOR)
        a.clrText = pInfo->clrText;
    if (dwMask & TWKSB_BKCOLOR)
        a.clrBackground = pInfo->clrBackground;
    if (dwMask & TWKSB_BITMAP)
        a.pBitmap = pInfo->pBitmap;
    if (dwMask & TWKSB_CURSOR)
        a.hCursor = pInfo->hCursor;
    // The flags are replaced, not merged: an attribute missing from this mask stops being used
    // even though its value stays.
    a.dwFlags = dwMask & TWKSB_ATTRIBUTES;
    // Fitting also raises the minimum height to the bitmap plus both vertical borders, e.g. 20 +
    // 2*2 = 24, and has the parent lay out again.
    if (bFitBitmap && sizeBitmap.cy >= 1 && m_hWnd) {
        SendMessage(SB_SETMINHEIGHT, (WPARAM)(sizeBitmap.cy + 2 * GetBorders(this).cy));
        ResizeParent(this);
    }
    if (dwMask & TWKSB_WIDTH)
        RepositionPaneControls();
    if (m_hWnd) {
        CRect rect;
        GetPaneRect(i, &rect);
        InvalidateRect(&rect);
    }
}

void TWKCustomStatusBar::GetPaneRect(int nIndex, LPRECT lpRect) const
{
    Borders borders = GetBorders(this);
    // At most 32 part edges are read; an index beyond them gets an empty rectangle.
    int rgParts[32] = {};
    int nParts = (int)SendMessage(SB_GETPARTS, 32, (LPARAM)rgParts);
    CRect rectClient;
    GetClientRect(&rectClient);
    if (nIndex < 0 || nIndex >= std::min(nParts, 32)) {
        ::SetRectEmpty(lpRect);
        return;
    }
    // A pane starts one gap after the previous pane's right edge; the first starts at the
    // horizontal border.
    lpRect->left = nIndex == 0 ? borders.cx : rgParts[nIndex - 1] + borders.gap;
    // A right edge of -1 means the part runs to the window's right side.
    lpRect->right = rgParts[nIndex] == -1 ? rectClient.right - borders.cx : rgParts[nIndex];
    lpRect->top = borders.cy;
    lpRect->bottom = std::max(0, (int)rectClient.bottom - borders.cy + 1);
}

void TWKCustomStatusBar::SetPaneControl(int nIndex, CWnd* pWnd, int nMode, UINT nFlags)
{
    if (nIndex < 0)
        return;
    // The arrays grow to the index. Clearing a control also clears its flags.
    m_arrPaneControls.SetAtGrow(nIndex, pWnd);
    m_arrPaneControlFlags.SetAtGrow(nIndex, pWnd ? nFlags : 0);
    if (!pWnd || !pWnd->m_hWnd)
        return;
    // Mode 0 fits the control to the pane, mode 1 fits the pane's width to the control; any other
    // mode only records it.
    if (nMode == 0) {
        CRect rect;
        GetItemRect(nIndex, &rect);
        pWnd->SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(), SWP_NOZORDER);
    } else if (nMode == 1) {
        CRect rect;
        pWnd->GetWindowRect(&rect);
        SetPaneWidth(nIndex, rect.Width());
    }
}

CWnd* TWKCustomStatusBar::GetPaneControl(int nIndex) const
{
    if (nIndex < 0 || nIndex >= m_arrPaneControls.GetSize())
        return nullptr;
    return static_cast<CWnd*>(m_arrPaneControls[nIndex]);
}

UINT TWKCustomStatusBar::GetPaneControlFlags(int nIndex) const
{
    if (nIndex < 0 || nIndex >= m_arrPaneControlFlags.GetSize())
        return 0;
    return m_arrPaneControlFlags[nIndex];
}

void TWKCustomStatusBar::ShowPaneControls(BOOL bShow)
{
    for (INT_PTR i = 0; i < m_arrPaneControls.GetSize(); i++) {
        auto* pWnd = static_cast<CWnd*>(m_arrPaneControls[i]);
        if (pWnd && pWnd->m_hWnd)
            pWnd->ShowWindow(bShow ? SW_SHOWNORMAL : SW_HIDE);
    }
}

void TWKCustomStatusBar::RepositionPaneControls()
{
    for (INT_PTR i = 0; i < m_arrPaneControls.GetSize(); i++) {
        auto* pWnd = static_cast<CWnd*>(m_arrPaneControls[i]);
        if (!pWnd || !pWnd->m_hWnd)
            continue;
        UINT nFlags = GetPaneControlFlags((int)i);
        CRect rect, rectWnd;
        GetItemRect((int)i, &rect);
        pWnd->GetWindowRect(&rectWnd);
        // One axis: keep the control's own extent, or fill the pane (inset by a pixel).
        auto place = [nFlags](int nLow, int nHigh, int nOwn, UINT nKeep, int& nPos, int& nExtent) {
            if (nFlags & nKeep) {
                nPos = nLow;
                nExtent = nOwn;
            } else if (nFlags & TWKSB_INSET) {
                nPos = nLow + 1;
                nExtent = nHigh - nLow - 2;
            } else {
                nPos = nLow;
                nExtent = nHigh - nLow;
            }
        };
        int x, cx, y, cy;
        place(rect.left, rect.right, rectWnd.Width(), TWKSB_KEEPWIDTH, x, cx);
        place(rect.top, rect.bottom, rectWnd.Height(), TWKSB_KEEPHEIGHT, y, cy);
        // The compare is in the bar's client coordinates, so a control already in place is not
        // moved.
        ScreenToClient(&rectWnd);
        if (rectWnd != CRect(x, y, x + cx, y + cy))
            pWnd->SetWindowPos(nullptr, x, y, cx, cy, SWP_NOZORDER);
    }
}

BOOL TWKCustomStatusBar::InitProgress(LPCSTR lpszPrompt, int nLower, int nUpper, BOOL bReset, DWORD dwProgressStyle)
{
    BOOL bNew = FALSE;
    if (!m_pProgress) {
        m_pProgress = new TWKProgressCtrl;
        // The control is made without WS_VISIBLE and appears through SWP_SHOWWINDOW when first
        // placed below.
        if (!m_pProgress->Create(WS_CHILD, CRect(0, 0, 0, 0), this, 1, dwProgressStyle)) {
            delete m_pProgress;
            m_pProgress = nullptr;
            return FALSE;
        }
        bNew = TRUE;
    } else {
        m_pProgress->SetStyle(dwProgressStyle);
    }
    // Pane controls are hidden while the progress control covers the bar.
    ShowPaneControls(FALSE);
    CRect rectClient;
    GetClientRect(&rectClient);
    int nLeft = rectClient.left;
    if (lpszPrompt) {
        // Pane 0 is saved only once, so repeated calls keep the original. The widened mask lets
        // EndProgress bring back its ID, style, width and text.
        if (!m_pSavedFirstPane) {
            m_pSavedFirstPane = new TWKStatusPaneInfo;
            m_pSavedFirstPane->nIndex = 0;
            GetPaneInfoEx(m_pSavedFirstPane);
            m_pSavedFirstPane->dwMask |= TWKSB_ID | TWKSB_STYLE | TWKSB_WIDTH | TWKSB_TEXT;
        }
        TWKStatusPaneInfo info;
        info.nIndex = 0;
        info.strText = CString(lpszPrompt) + " ";
        info.nStyle = SBPS_NOBORDERS;
        info.cxWidth = TWKMeasureDC(GetFont()).GetTextExtent(info.strText).cx;
        info.clrText = m_pSavedFirstPane->clrText;
        info.clrBackground = m_pSavedFirstPane->clrBackground;
        info.dwMask = TWKSB_STYLE | TWKSB_WIDTH | TWKSB_TEXT
                      | (m_pSavedFirstPane->dwMask & (TWKSB_TEXTCOLOR | TWKSB_BKCOLOR));
        SetPaneInfoEx(&info, TRUE);
        Borders borders = GetBorders(this);
        // The progress control starts after the prompt pane and its borders and gaps on both
        // sides, plus a pixel. Example: width 80, border 0, gap 2 give left+85.
        nLeft = rectClient.left + info.cxWidth + 2 * (borders.cx + borders.gap) + 1;
    }
    m_pProgress->SetWindowPos(nullptr, nLeft, rectClient.top, rectClient.right - nLeft, rectClient.Height(),
                              SWP_NOZORDER | SWP_NOACTIVATE | (bNew ? SWP_SHOWWINDOW : 0));
    // The range and reset position are passed as UINT.
    m_pProgress->SetRange((UINT)nLower, (UINT)nUpper);
    if (bReset)
        m_pProgress->SetPos((UINT)nLower);
    return m_pProgress != nullptr;
}

void TWKCustomStatusBar::EndProgress()
{
    // Nothing to end without a control; pane 0 comes back only when a prompt replaced it.
    if (!m_pProgress)
        return;
    m_pProgress->DestroyWindow();
    delete m_pProgress;
    m_pProgress = nullptr;
    if (m_pSavedFirstPane) {
        // The saved pane 0 is applied with fitting on, then discarded so the next prompt saves
        // afresh.
        SetPaneInfoEx(m_pSavedFirstPane, TRUE);
        delete m_pSavedFirstPane;
        m_pSavedFirstPane = nullptr;
    }
    ShowPaneControls(TRUE);
}

void TWKCustomStatusBar::DrawItem(LPDRAWITEMSTRUCT lpDIS)
{
    int i = (int)lpDIS->itemID;
    // While progress shows, only pane 0 (the prompt) is drawn; the others lie under the control.
    if (m_pProgress && i != 0)
        return;
    if (i < 0 || i >= m_nCount || !m_pAttributes)
        return;
    const Pane* pPane = GetPanePtr(i);
    if (pPane->nStyle & SBPS_DISABLED)
        return;
    const PaneAttributes& a = m_pAttributes[i];
    CDC* pDC = CDC::FromHandle(lpDIS->hDC);
    CRect rect(lpDIS->rcItem);
    // A bitmap pane is copied at its own size to the item's top left, with no text.
    if ((a.dwFlags & TWKSB_BITMAP) && a.pBitmap) {
        CSize size;
        CDC dcMem;
        if (!BitmapSize(a.pBitmap, size) || !dcMem.CreateCompatibleDC(pDC))
            return;
        CBitmap* pOld = dcMem.SelectObject(a.pBitmap);
        pDC->BitBlt(rect.left, rect.top, size.cx, size.cy, &dcMem, 0, 0, SRCCOPY);
        dcMem.SelectObject(pOld);
        return;
    }
    // The DC belongs to the status window, so colours, modes and alignment are restored once the
    // pane is drawn.
    int nSaved = pDC->SaveDC();
    pDC->SetBkMode(TRANSPARENT);
    if (a.dwFlags & TWKSB_TEXTCOLOR)
        pDC->SetTextColor(a.clrText);
    UINT nOptions = ETO_CLIPPED;
    if (a.dwFlags & TWKSB_BKCOLOR) {
        pDC->SetBkColor(a.clrBackground);
        nOptions |= ETO_OPAQUE;
    }
    int x = rect.left + 1;
    // x becomes the anchor the TA_ alignment expects: the right edge less a pixel, or the middle.
    if (a.dwFlags & TWKSB_ALIGN) {
        if (a.nAlign == TA_RIGHT)
            x = rect.right - 1;
        else if (a.nAlign == TA_CENTER)
            x = (rect.left + rect.right) / 2;
        pDC->SetTextAlign(a.nAlign);
    }
    const CString& strText = pPane->strText;
    CSize size = pDC->GetOutputTextExtent(strText, strText.GetLength());
    // Empty text has no height, so the font's height keeps the vertical centring right.
    if (strText.IsEmpty()) {
        TEXTMETRICA tm = {};
        ::GetTextMetricsA(pDC->m_hDC, &tm);
        size.cy = tm.tmHeight;
    }
    int y = rect.top + (rect.Height() - size.cy) / 2;
    // ETO_CLIPPED keeps the text inside the pane; with a background colour, ETO_OPAQUE fills the
    // pane with it.
    pDC->ExtTextOut(x, y, nOptions, &rect, strText, (UINT)strText.GetLength(), nullptr);
    pDC->RestoreDC(nSaved);
}

// ---- messages

BOOL TWKCustomStatusBar::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    // Only the first pane under the pointer counts; without a cursor of its own the base cursor
    // handling applies.
    if (nHitTest == HTCLIENT && m_pAttributes) {
        CPoint point;
        ::GetCursorPos(&point);
        ScreenToClient(&point);
        for (int i = 0; i < m_nCount; i++) {
            CRect rect;
            GetItemRect(i, &rect);
            if (!rect.PtInRect(point))
                continue;
            if ((m_pAttributes[i].dwFlags & TWKSB_CURSOR) && m_pAttributes[i].hCursor) {
                ::SetCursor(m_pAttributes[i].hCursor);
                return TRUE;
            }
            break;
        }
    }
    return TWKStatusBar::OnSetCursor(pWnd, nHitTest, message);
}

LRESULT TWKCustomStatusBar::OnSetFont(WPARAM, LPARAM)
{
    LRESULT lResult = Default();
    // A new font changes the bar's height, so the parent lays out its bars again.
    ResizeParent(this);
    return lResult;
}

LRESULT TWKCustomStatusBar::OnSizeParent(WPARAM wParam, LPARAM lParam)
{
    // After the base layout, the progress control is stretched to the right edge and keeps its
    // left position.
    LRESULT lResult = TWKStatusBar::OnSizeParent(wParam, lParam);
    if (m_pProgress && m_pProgress->m_hWnd) {
        CRect rectClient, rect;
        GetClientRect(&rectClient);
        m_pProgress->GetWindowRect(&rect);
        ScreenToClient(&rect);
        // The frame lays its bars out again and again: a move that changes nothing is left out.
        if (rect.right != rectClient.right)
            m_pProgress->SetWindowPos(nullptr, 0, 0, rectClient.right - rect.left, rect.Height(),
                                      SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
        // Without a progress control, the pane controls follow their panes.
        RepositionPaneControls();
    }
    return lResult;
}

LRESULT TWKCustomStatusBar::OnSetText(WPARAM wParam, LPARAM lParam)
{
    // While progress shows, WM_SETTEXT changes nothing and returns 0.
    if (m_pProgress)
        return 0;
    return TWKStatusBar::OnSetText(wParam, lParam);
}
