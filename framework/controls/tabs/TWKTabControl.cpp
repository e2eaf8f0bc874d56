/*
 * Keeps an ordered array of tab objects for a child window and draws them as a flat strip of
 * overlapping trapezoids, with optional scroll buttons on its left. The base class owns the array
 * and each tab in it, deleting them on removal, on WM_DESTROY and in the destructor. It keeps the
 * active index beside a flag saying whether that index counts, and reports changes to the parent
 * by synchronous messages. Its layout, drawing and scrolling hooks are empty; the strip class
 * fills them, laying tabs out from m_nScrollOffset, which stays zero or negative, and painting
 * plain, selected and active tabs in that order. Create must run first: until it allocates the
 * array, no tab can be added.
 */
#include "framework/controls/tabs/TWKTabControl.h"
#include "framework/frames/TWKOffscreenDC.h"
#include <algorithm>

// ---------------------------------------------------------------------------
// TWKTab

IMPLEMENT_DYNAMIC(TWKTab, CObject)

TWKTab::TWKTab()
    : m_nWidth(0), m_nHeight(0), m_bSelected(FALSE), m_pClient(NULL), m_dwUserData(0), m_pExtra(NULL)
{
}

// ---------------------------------------------------------------------------
// TWKTabControlBase

IMPLEMENT_DYNAMIC(TWKTabControlBase, CWnd)

BEGIN_MESSAGE_MAP(TWKTabControlBase, CWnd)
    ON_WM_DESTROY()
    ON_WM_SETCURSOR()
END_MESSAGE_MAP()

TWKTabControlBase::TWKTabControlBase()
    : m_pTabArray(NULL), m_nActiveTab(0), m_bActiveTab(FALSE), m_hCursor(NULL)
{
}

// Runs DestroyWindow only for a live window this object is permanently attached to; DeleteAllTabs
// then does nothing if OnDestroy already removed the array.
TWKTabControlBase::~TWKTabControlBase()
{
    // A window still alive here gets its WM_DESTROY through this class's map.
    if (m_hWnd && ::IsWindow(m_hWnd) && FromHandlePermanent(m_hWnd) == this)
        DestroyWindow();
    DeleteAllTabs();
}

// CS_DBLCLKS in the class style is what lets the window receive WM_LBUTTONDBLCLK, and WS_CHILD is
// always added. Initialize runs last, once the window and the tab array exist, so it can measure
// text and create GDI objects.
BOOL TWKTabControlBase::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    LPCSTR lpszClass = AfxRegisterWndClass(CS_DBLCLKS);
    if (!CWnd::Create(lpszClass, NULL, dwStyle | WS_CHILD, rect, pParentWnd, nID))
        return FALSE;
    // Allocated only when absent: OnDestroy and DeleteAllTabs set it back to NULL, so a window
    // created again gets a fresh, empty array.
    if (!m_pTabArray)
        m_pTabArray = new CObArray;
    m_hCursor = AfxArrowCursor();
    Initialize(dwStyle);
    return TRUE;
}

// Default hooks: the base draws, lays out and scrolls nothing, so unless a derived control
// overrides these, its public calls only change the array and the flags.
void TWKTabControlBase::Initialize(DWORD) {}
TWKTab* TWKTabControlBase::CreateNewTab() { return new TWKTab; }
void TWKTabControlBase::RecalcLayout() {}
void TWKTabControlBase::OnActivateTab(int) {}
void TWKTabControlBase::DestroyGDIObjects() {}
void TWKTabControlBase::SetTabIcon(int, LPCTSTR, int, int) {}
void TWKTabControlBase::SetTabIcon(int, UINT, int, int) {}
void TWKTabControlBase::SetTabIcon(int, HICON) {}
void TWKTabControlBase::ScrollToTab(int) {}
void TWKTabControlBase::InvalidateTab(int) {}

// The index may equal the count, which appends. An index outside 0..count, or a missing array,
// gives NULL and creates nothing. The tab comes from the virtual CreateNewTab, so derived controls
// store their own tab type, and it always starts unselected.
TWKTab* TWKTabControlBase::NewTabAt(int nIndex, LPCTSTR lpszLabel, CObject* pClient, DWORD dwUserData,
                                    void* pExtra)
{
    if (!m_pTabArray || nIndex < 0 || nIndex > GetTabCount())
        return NULL;
    TWKTab* pTab = CreateNewTab();
    pTab->SetLabel(lpszLabel);
    pTab->m_pClient = pClient;
    pTab->m_dwUserData = dwUserData;
    pTab->m_pExtra = pExtra;
    pTab->m_bSelected = FALSE;
    m_pTabArray->InsertAt(nIndex, pTab);
    // For example, with tab 2 active, inserting at 1 moves the active index to 3, while inserting
    // at 3 leaves it at 2.
    if (m_bActiveTab && nIndex <= m_nActiveTab)
        m_nActiveTab++;   // the same tab, one place further back
    return pTab;
}

TWKTab* TWKTabControlBase::InsertTab(int nIndex, LPCTSTR lpszLabel, CObject* pClient, DWORD dwUserData,
                                     void* pExtra)
{
    TWKTab* pTab = NewTabAt(nIndex, lpszLabel, pClient, dwUserData, pExtra);
    if (pTab)
    {
        // Empty in the base; the controls lay out their strip again.
        RecalcLayout();
        // Every tab from nIndex on has moved one place, so each is repainted, not just the new
        // one.
        InvalidateTabsFrom(nIndex);
    }
    return pTab;
}

TWKTab* TWKTabControlBase::AddTab(LPCTSTR lpszLabel, CObject* pClient, DWORD dwUserData, void* pExtra)
{
    int nIndex = GetTabCount();
    TWKTab* pTab = NewTabAt(nIndex, lpszLabel, pClient, dwUserData, pExtra);
    if (pTab)
    {
        RecalcLayout();
        // Appending moves no other tab, so only the new one is repainted.
        InvalidateTab(nIndex);
    }
    return pTab;
}

// Each call goes through the virtual InvalidateTab, which is empty in the base.
void TWKTabControlBase::InvalidateTabsFrom(int nIndex)
{
    for (int i = nIndex; i < GetTabCount(); i++)
        InvalidateTab(i);
}

// Repaints the tabs from nIndex on twice, once before the removal and once after it, so that both
// the places the tabs left and the places they move into are redrawn.
void TWKTabControlBase::DeleteTab(int nIndex)
{
    if (!IsValidIndex(nIndex))
        return;
    InvalidateTabsFrom(nIndex);
    delete GetTab(nIndex);
    m_pTabArray->RemoveAt(nIndex);
    // Keeps the active index on the same tab where it can. For example, with 4 tabs and tab 2
    // active, deleting 0 makes it 1. Deleting active tab 3 of 4 activates the new last tab 2.
    // Deleting an active middle tab activates the tab that slid into its place.
    if (m_bActiveTab)
    {
        int nCount = GetTabCount();
        if (nCount == 0)
            m_bActiveTab = FALSE;
        else if (nIndex < m_nActiveTab)
            m_nActiveTab--;   // the same tab, one place further forward
        else if (m_nActiveTab >= nCount)
        {
            // The flag is cleared first so that ActivateTab finds no old tab. Here the old index
            // is out of range; in the branch below it equals nIndex, which would make ActivateTab
            // return early without activating anything.
            m_bActiveTab = FALSE;
            ActivateTab(nCount - 1);
        }
        else if (m_nActiveTab == nIndex)
        {
            m_bActiveTab = FALSE;
            ActivateTab(nIndex);
        }
    }
    InvalidateTabsFrom(nIndex);
    RecalcLayout();
}

void TWKTabControlBase::RenameTab(int nIndex, LPCTSTR lpszLabel)
{
    if (!IsValidIndex(nIndex))
        return;
    // Invalidated before the label changes, while the tab still has its old width, and again after
    // the layout with the new one.
    InvalidateTabsFrom(nIndex);
    GetTab(nIndex)->SetLabel(lpszLabel);
    RecalcLayout();
    InvalidateTabsFrom(nIndex);
}

// Does nothing for an invalid index or for the tab already active. Otherwise the flags change
// before OnActivateTab runs, so an override already sees the new active tab; then the tab is
// repainted, scrolled into view and reported to the parent.
void TWKTabControlBase::ActivateTab(int nIndex)
{
    if (!IsValidIndex(nIndex))
        return;
    TWKTab* pNew = GetTab(nIndex);
    TWKTab* pOld = m_bActiveTab ? GetTab(m_nActiveTab) : NULL;
    // Lives on the stack: the parent gets its address through SendMessage, so it is valid only
    // while that notification is being handled.
    TWKTabActivateInfo info;
    info.nCtrlId = GetDlgCtrlID();
    info.nNewTab = nIndex;
    info.nOldTab = pOld ? m_nActiveTab : -1;
    info.pNewClient = pNew->m_pClient;
    info.pOldClient = pOld ? pOld->m_pClient : NULL;
    if (pOld && m_nActiveTab == nIndex)
        return;
    if (pOld)
    {
        pOld->m_bSelected = FALSE;
        InvalidateTab(m_nActiveTab);
    }
    m_nActiveTab = nIndex;
    m_bActiveTab = TRUE;
    pNew->m_bSelected = TRUE;
    OnActivateTab(nIndex);
    InvalidateTab(nIndex);
    ScrollToTab(nIndex);
    NotifyParent(TWKTCN_ACTIVATE, (WPARAM)nIndex, (LPARAM)&info);
}

void TWKTabControlBase::NotifyActiveTabClicked()
{
    NotifyParent(TWKTCN_ACTIVETABCLICKED, (WPARAM)m_nActiveTab, 0);
}

void TWKTabControlBase::SelectTab(int nIndex)
{
    if (!IsValidIndex(nIndex))
        return;
    GetTab(nIndex)->m_bSelected = TRUE;
    InvalidateTab(nIndex);
    // Unlike ActivateTab, this notification carries the active index rather than nIndex, and no
    // info block.
    NotifyParent(TWKTCN_ACTIVATE, (WPARAM)m_nActiveTab, 0);
}

void TWKTabControlBase::ClearSelection()
{
    for (int i = 0; i < GetTabCount(); i++)
    {
        TWKTab* pTab = GetTab(i);
        if (pTab->m_bSelected)
        {
            pTab->m_bSelected = FALSE;
            InvalidateTab(i);
        }
    }
    // m_nActiveTab keeps its value, but GetActiveTab now returns FALSE, and PressTab still uses
    // that value as the anchor of a Shift range.
    m_bActiveTab = FALSE;
    NotifyParent(TWKTCN_CLEARSELECTION, 0, 0);
}

// Synchronous: returns the parent's result, or 0 when there is no window or no parent.
LRESULT TWKTabControlBase::NotifyParent(UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND hParent = m_hWnd ? ::GetParent(m_hWnd) : NULL;
    return hParent ? ::SendMessageA(hParent, message, wParam, lParam) : 0;
}

int TWKTabControlBase::GetTabCount() const
{
    return m_pTabArray ? (int)m_pTabArray->GetSize() : 0;
}

TWKTab* TWKTabControlBase::GetTab(int nIndex) const
{
    return IsValidIndex(nIndex) ? static_cast<TWKTab*>(m_pTabArray->GetAt(nIndex)) : NULL;
}

// nIndex is written even when no tab is active, so callers must check the result.
BOOL TWKTabControlBase::GetActiveTab(int& nIndex) const
{
    nIndex = m_nActiveTab;
    return m_bActiveTab;
}

BOOL TWKTabControlBase::GetTabInfo(int nIndex, LPCTSTR& lpszLabel, BOOL& bSelected, CObject*& pClient,
                                   DWORD& dwUserData, void*& pExtra) const
{
    TWKTab* pTab = GetTab(nIndex);
    if (!pTab)
        return FALSE;
    // Points into the string the tab returns by reference, so it stays usable only while that tab
    // and its label are unchanged.
    lpszLabel = pTab->GetFullLabel();
    bSelected = pTab->m_bSelected;
    pClient = pTab->m_pClient;
    dwUserData = pTab->m_dwUserData;
    pExtra = pTab->m_pExtra;
    return TRUE;
}

// The loop does not stop at a match, so when one client sits on several tabs the last index wins;
// nIndex is left untouched when nothing matches.
BOOL TWKTabControlBase::FindTab(const CObject* pClient, int& nIndex) const
{
    BOOL bFound = FALSE;
    for (int i = 0; i < GetTabCount(); i++)
    {
        if (GetTab(i)->m_pClient == pClient)
        {
            nIndex = i;
            bFound = TRUE;
        }
    }
    return bFound;
}

BOOL TWKTabControlBase::TabExists(const CObject* pClient) const
{
    int nIndex;
    return FindTab(pClient, nIndex);
}

// Afterwards the array is gone, so NewTabAt refuses new tabs until Create allocates another.
void TWKTabControlBase::DeleteAllTabs()
{
    if (!m_pTabArray)
        return;
    for (int i = 0; i < GetTabCount(); i++)
        delete GetTab(i);
    delete m_pTabArray;
    m_pTabArray = NULL;
    m_bActiveTab = FALSE;
}

// The old font's description is saved first so that, if the new font cannot be created, the
// previous one is rebuilt. The result is still FALSE in that case, and a font that had no handle
// stays empty.
BOOL TWKTabControlBase::ReplaceFont(CFont& font, const LOGFONTA& lf)
{
    LOGFONTA lfOld = {};
    BOOL bOld = font.GetSafeHandle() && font.GetLogFont(&lfOld);
    font.DeleteObject();
    if (font.CreateFontIndirect(&lf))
        return TRUE;
    if (bOld)
        font.CreateFontIndirect(&lfOld);
    return FALSE;
}

// A change to the active tab's font needs only that tab redrawn, or nothing when no tab is active;
// any other font may be used by every tab.
void TWKTabControlBase::InvalidateAfterFontChange(BOOL bActiveFont)
{
    if (!bActiveFont)
        InvalidateTabsFrom(0);
    else if (m_bActiveTab)
        InvalidateTab(m_nActiveTab);
}

void TWKTabControlBase::OnDestroy()
{
    DeleteAllTabs();
    CWnd::OnDestroy();
}

// Always sets the cursor Create stored; returning TRUE keeps the default handler from setting
// another one.
BOOL TWKTabControlBase::OnSetCursor(CWnd*, UINT, UINT)
{
    ::SetCursor(m_hCursor);
    return TRUE;
}

// ---------------------------------------------------------------------------
// TWKTabControl: the flat strip

namespace {
const int kTabSlant = 6;     // each side of a trapezoid slants this far over the strip's height
const int kTabOverlap = 5;   // neighbouring tabs overlap this far
// Pixels that one Prev or Next step scrolls. The two delays are in milliseconds: the first before
// the first repeat, the second between later repeats while the button is held.
const int kScrollStep = 10;
const DWORD kFirstRepeatDelay = 300;
const DWORD kRepeatDelay = 20;
}

IMPLEMENT_DYNAMIC(TWKTabControl, TWKTabControlBase)

BEGIN_MESSAGE_MAP(TWKTabControl, TWKTabControlBase)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_LBUTTONUP()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

TWKTabControl::TWKTabControl()
    : m_nScrollOffset(0), m_nTabHeight(0), m_bMultiSelect(TRUE), m_nButtons(0), m_nPressedButton(0),
      m_nDisabledButtons(0), m_cxButton(0), m_cyButton(0)
{
    // Index 0 is for plain tabs, 1 for selected tabs and 2 for the active tab, as OnPaint picks
    // them.
    m_clrText[0] = m_clrText[1] = m_clrText[2] = RGB(0, 0, 0);
}

// Style bit 0x1 gives Prev and Next buttons and 0x2 gives all four; 0x1 wins when both are set.
// The strip is one pixel taller than a horizontal scroll bar, each button is a square of that
// size, and the fonts are two pixels shorter, bold only for the active tab. Every GDI object is
// deleted before it is created, so Initialize can run again.
void TWKTabControl::Initialize(DWORD dwStyle)
{
    if (dwStyle & 0x1)
        m_nButtons = TWKTCB_PREV | TWKTCB_NEXT;
    else if (dwStyle & 0x2)
        m_nButtons = TWKTCB_FIRST | TWKTCB_PREV | TWKTCB_NEXT | TWKTCB_LAST;
    else
        m_nButtons = 0;
    m_nTabHeight = ::GetSystemMetrics(SM_CYHSCROLL) + 1;
    m_cxButton = m_cyButton = m_nTabHeight;
    for (int i = 0; i < 3; i++)
    {
        m_fonts[i].DeleteObject();
        m_fonts[i].CreateFont(m_nTabHeight - 2, 0, 0, 0, i == 2 ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                              ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_SWISS,
                              "Arial Narrow");
        m_pens[i].DeleteObject();
        m_pens[i].CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
        m_brushes[i].DeleteObject();
        // Plain tabs take the button face colour; selected and active tabs take the window colour.
        m_brushes[i].CreateSolidBrush(::GetSysColor(i == 0 ? COLOR_BTNFACE : COLOR_WINDOW));
        m_clrText[i] = RGB(0, 0, 0);
    }
    m_penShadow.DeleteObject();
    m_penShadow.CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW));
}

// Needs a window. Each width comes from the label in the active tab's bold font, so a tab does not
// change size when it becomes active.
void TWKTabControl::RecalcLayout()
{
    if (!m_hWnd)
        return;
    // Between the slanted edges (1 pixel on the left, 2 on the right) a label keeps half an
    // average character of its font clear on each side, whatever the text size.
    TWKMeasureDC dc;
    CFont* pOldFont = dc.SelectObject(&m_fonts[2]);
    TEXTMETRICA tm = {};
    dc.GetTextMetrics(&tm);
    int nPad = std::max(3, (int)(tm.tmAveCharWidth + 1) / 2);
    for (int i = 0; i < GetTabCount(); i++)
    {
        TWKTab* pTab = GetTab(i);
        // For example, a 40-pixel label with an average character width of 7 gives nPad 4 and a
        // width of 40 + 12 + 3 + 8 = 63.
        pTab->m_nWidth = dc.GetTextExtent(pTab->m_csLabel).cx + 2 * kTabSlant + 3 + 2 * nPad;
    }
    dc.SelectObject(pOldFont);
}

// Counts each button bit set from TWKTCB_FIRST to TWKTCB_LAST, shifting one bit at a time; four
// buttons 18 pixels wide give 72.
int TWKTabControl::TotalButtonWidth() const
{
    int n = 0;
    for (UINT bit = TWKTCB_FIRST; bit <= TWKTCB_LAST; bit <<= 1)
        if (m_nButtons & bit)
            n++;
    return n * m_cxButton;
}

// The client area to the right of the buttons, where tabs are drawn and scrolled.
CRect TWKTabControl::GetTabArea() const
{
    CRect rc;
    GetClientRect(&rc);
    rc.left = TotalButtonWidth();
    return rc;
}

// One pixel wider than the buttons themselves.
CRect TWKTabControl::GetButtonArea() const
{
    CRect rc;
    GetClientRect(&rc);
    rc.right = rc.left + 1 + TotalButtonWidth();
    return rc;
}

// A button sits after each present button with a lower bit, so with only Prev and Next, Next
// starts at m_cxButton. An absent button gets an empty rectangle.
CRect TWKTabControl::GetButtonRect(UINT nButton) const
{
    if (!(m_nButtons & nButton))
        return CRect(0, 0, 0, 0);
    int x = 0;
    for (UINT bit = TWKTCB_FIRST; bit < nButton; bit <<= 1)
        if (m_nButtons & bit)
            x += m_cxButton;
    return CRect(x, 0, x + m_cxButton, m_cyButton);
}

UINT TWKTabControl::ButtonFromPoint(CPoint point) const
{
    for (UINT bit = TWKTCB_FIRST; bit <= TWKTCB_LAST; bit <<= 1)
        if ((m_nButtons & bit) && GetButtonRect(bit).PtInRect(point))
            return bit;
    return 0;
}

// Each earlier tab advances the position by its width less the overlap. With offset -20, area left
// 36 and widths 63 and 50, tab 2 starts at 16 + 58 + 45 = 119.
int TWKTabControl::TabLeft(int nIndex) const
{
    int x = m_nScrollOffset + GetTabArea().left;
    for (int i = 0; i < nIndex; i++)
        x += GetTab(i)->m_nWidth - kTabOverlap;
    return x;
}

// Builds a trapezoid as tall as the client area, full width at the top and kTabSlant narrower on
// each side at the bottom. Returns FALSE for an invalid index.
BOOL TWKTabControl::GetTabRgn(int nIndex, CRgn& rgn) const
{
    TWKTab* pTab = GetTab(nIndex);
    if (!pTab)
        return FALSE;
    CRect area = GetTabArea();
    int x0 = TabLeft(nIndex);
    POINT pts[4] = { { x0, area.top }, { x0 + kTabSlant, area.bottom },
                     { x0 + pTab->m_nWidth - kTabSlant, area.bottom }, { x0 + pTab->m_nWidth, area.top } };
    rgn.DeleteObject();
    return rgn.CreatePolygonRgn(pts, 4, ALTERNATE);
}

// The first region containing the point wins, so in the overlap between two tabs the left one is
// returned, even where the active tab is drawn on top.
int TWKTabControl::HitTest(CPoint point) const
{
    for (int i = 0; i < GetTabCount(); i++)
    {
        CRgn rgn;
        if (GetTabRgn(i, rgn) && rgn.PtInRegion(point))
            return i;
    }
    return -1;
}

// Erases the trapezoid as well; indices with no tab are ignored.
void TWKTabControl::InvalidateTab(int nIndex)
{
    CRgn rgn;
    if (m_hWnd && GetTabRgn(nIndex, rgn))
        InvalidateRgn(rgn, TRUE);
}

// Considers only buttons that are both named and present. It flips a disabled bit only when the
// state really changes, and repaints just that button.
void TWKTabControl::SetButtonsEnabled(UINT nButtons, BOOL bEnable)
{
    for (UINT bit = TWKTCB_FIRST; bit <= TWKTCB_LAST; bit <<= 1)
    {
        if (!(nButtons & bit & m_nButtons))
            continue;
        BOOL bDisabled = (m_nDisabledButtons & bit) != 0;
        if (bDisabled != !bEnable)
        {
            m_nDisabledButtons ^= bit;
            CRect rc = GetButtonRect(bit);
            InvalidateRect(&rc, FALSE);
        }
    }
}

// Clamps m_nScrollOffset between min(nLimit, 0) and 0 and enables or disables the scroll buttons
// to match. With no tabs all buttons are disabled and the offset is left untouched.
void TWKTabControl::UpdateScrollButtons()
{
    int nCount = GetTabCount();
    if (nCount == 0)
    {
        m_nDisabledButtons = TWKTCB_FIRST | TWKTCB_PREV | TWKTCB_NEXT | TWKTCB_LAST;
        CRect rc = GetButtonArea();
        InvalidateRect(&rc, FALSE);
        return;
    }
    CRect client;
    GetClientRect(&client);
    int nLastRight = TabLeft(nCount - 1) + GetTab(nCount - 1)->m_nWidth;
    // The offset cancels out, so nLimit is the offset at which the last tab's right edge meets the
    // client's right edge. For example, client right 300 and an unscrolled last right edge of 400
    // give -100. When all tabs fit, nLimit is at least 0 and the offset ends at 0.
    int nLimit = m_nScrollOffset - nLastRight + client.right;
    if (m_nScrollOffset < 0)
    {
        if (m_nDisabledButtons & TWKTCB_PREV)
            SetButtonsEnabled(TWKTCB_FIRST | TWKTCB_PREV, TRUE);
    }
    else
    {
        // An offset above zero would leave a gap before the first tab.
        m_nScrollOffset = 0;
        if (!(m_nDisabledButtons & TWKTCB_PREV))
            SetButtonsEnabled(TWKTCB_FIRST | TWKTCB_PREV, FALSE);
    }
    if (m_nScrollOffset > nLimit)
    {
        if (m_nDisabledButtons & TWKTCB_NEXT)
            SetButtonsEnabled(TWKTCB_NEXT | TWKTCB_LAST, TRUE);
    }
    else
    {
        // For example, an offset of -150 with nLimit -100 is pulled back to -100, and Next and
        // Last are disabled.
        m_nScrollOffset = std::min(nLimit, 0);
        if (!(m_nDisabledButtons & TWKTCB_NEXT))
            SetButtonsEnabled(TWKTCB_NEXT | TWKTCB_LAST, FALSE);
    }
}

// UpdateScrollButtons clamps the requested offset before any pixels move, so the actual scroll may
// be shorter than asked.
void TWKTabControl::SetScrollOffset(int nOffset)
{
    int nOld = m_nScrollOffset;
    m_nScrollOffset = nOffset;
    UpdateScrollButtons();
    if (m_nScrollOffset != nOld)
    {
        CRect area = GetTabArea();
        // Moves the tab area's existing pixels by the change and leaves only the uncovered strip
        // invalid; UpdateWindow then paints that strip at once instead of waiting for a later
        // WM_PAINT.
        ScrollWindow(m_nScrollOffset - nOld, 0, &area, &area);
        UpdateWindow();
    }
}

// Works out the wanted offset in m_nScrollOffset, because TabLeft reads it there. It then puts the
// old value back so that SetScrollOffset sees the difference and scrolls the pixels by it.
void TWKTabControl::ScrollToTab(int nIndex)
{
    TWKTab* pTab = GetTab(nIndex);
    CRect client;
    if (!pTab || !m_hWnd)
        return;
    GetClientRect(&client);
    if (client.IsRectEmpty())
        return;
    CRect area = GetTabArea();
    // A 20-pixel margin is kept beside the tab only when the tab and the margin fit in the area
    // together. For example, with area right 300 and tab right edge 330, the offset drops by 330 -
    // 300 + 20 = 50.
    int nMargin = pTab->m_nWidth + 20 < area.Width() ? 20 : 0;
    int nOffset = m_nScrollOffset;
    int r = TabLeft(nIndex) + pTab->m_nWidth;
    if (r > area.right)
        m_nScrollOffset += area.right - r - nMargin;
    int l = TabLeft(nIndex);
    if (l < area.left)
        m_nScrollOffset += nMargin - l + area.left;
    int nWanted = m_nScrollOffset;
    m_nScrollOffset = nOffset;
    SetScrollOffset(nWanted);
}

// Returns TRUE only when the offset really changed; a disabled button or an empty strip does
// nothing.
BOOL TWKTabControl::StepButton(UINT nButton)
{
    if ((m_nDisabledButtons & nButton) || GetTabCount() == 0)
        return FALSE;
    int nOld = m_nScrollOffset;
    int nOffset = m_nScrollOffset;
    switch (nButton)
    {
    case TWKTCB_FIRST:
        nOffset = 0;
        break;
    case TWKTCB_PREV:
        nOffset += kScrollStep;
        break;
    case TWKTCB_NEXT:
        nOffset -= kScrollStep;
        break;
    // Shifts the strip so that the last tab's right edge meets the tab area's right edge;
    // SetScrollOffset then clamps the result.
    case TWKTCB_LAST:
    {
        int nLast = GetTabCount() - 1;
        nOffset += GetTabArea().right - (TabLeft(nLast) + GetTab(nLast)->m_nWidth);
        break;
    }
    }
    SetScrollOffset(nOffset);
    return m_nScrollOffset != nOld;
}

// Shows the button pressed and steps once. It then runs its own message loop under mouse capture
// until the button is released, capture is lost or WM_QUIT arrives; only Prev and Next repeat
// while held. OnLButtonUp, reached through DispatchMessage, clears the pressed state.
void TWKTabControl::TrackButton(UINT nButton)
{
    m_nPressedButton = nButton;
    CRect rc = GetButtonRect(nButton);
    InvalidateRect(&rc, TRUE);
    // A disabled button still looks pressed until the mouse button comes up, but it neither steps
    // nor captures the mouse.
    if (m_nDisabledButtons & nButton)
        return;
    StepButton(nButton);
    // When another window holds the capture it is left alone, and the button steps only once.
    if (::GetCapture() != NULL && ::GetCapture() != m_hWnd)
        return;
    HWND hWnd = m_hWnd;
    ::SetCapture(hWnd);
    BOOL bRepeats = nButton == TWKTCB_PREV || nButton == TWKTCB_NEXT;
    DWORD dwLast = ::GetTickCount();
    DWORD dwDelay = kFirstRepeatDelay;
    for (;;)
    {
        MSG msg;
        if (::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
        {
            // Posted again so that the outer message loop still sees it after this loop ends.
            if (msg.message == WM_QUIT)
            {
                ::PostQuitMessage((int)msg.wParam);
                break;
            }
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
            // A window destroyed meanwhile is not touched again.
            if (!::IsWindow(hWnd))
                return;
            if (msg.message == WM_LBUTTONUP || ::GetCapture() != hWnd)
                break;
            continue;
        }
        DWORD dwWait = INFINITE;
        if (bRepeats && !(m_nDisabledButtons & nButton))
        {
            DWORD dwElapsed = ::GetTickCount() - dwLast;
            if (dwElapsed > dwDelay)
            {
                StepButton(nButton);
                dwLast = ::GetTickCount();
                dwDelay = kRepeatDelay;
                continue;
            }
            // Wakes one millisecond after the delay runs out, because a step needs the elapsed
            // time to exceed the delay: 120 ms into the first 300 ms gives a wait of 181 ms.
            dwWait = dwDelay - dwElapsed + 1;
        }
        ::MsgWaitForMultipleObjects(0, NULL, FALSE, dwWait, QS_ALLINPUT);
    }
    if (::GetCapture() == hWnd)
        ::ReleaseCapture();
}

// A Ctrl click toggles one tab, a Shift click selects a range and activates the clicked tab, a
// click on the active tab only notifies the parent, and any other click clears the selection and
// activates the clicked tab. Ctrl and Shift count only when m_bMultiSelect is set.
void TWKTabControl::PressTab(UINT nFlags, CPoint point)
{
    int nHit = HitTest(point);
    if (nHit < 0)
        return;
    TWKTab* pHit = GetTab(nHit);
    if (m_bMultiSelect && (nFlags & MK_CONTROL))
    {
        pHit->m_bSelected = !pHit->m_bSelected;
        // A Ctrl click on the active tab deselects it and leaves no tab active.
        if (m_bActiveTab && m_nActiveTab == nHit)
            m_bActiveTab = FALSE;
        InvalidateTab(nHit);
        return;
    }
    if (m_bMultiSelect && (nFlags & MK_SHIFT))
    {
        // The anchor is the last active index even when the flag is off, for example after a Ctrl
        // click; the clicked tab becomes the anchor only when that index is invalid.
        int nAnchor = IsValidIndex(m_nActiveTab) ? m_nActiveTab : nHit;
        int nLow = std::min(nAnchor, nHit), nHigh = std::max(nAnchor, nHit);
        // Clearing the flag makes ActivateTab run in full, even when the clicked tab was already
        // active.
        m_bActiveTab = FALSE;
        for (int i = 0; i < GetTabCount(); i++)
        {
            TWKTab* pTab = GetTab(i);
            BOOL bInRange = i >= nLow && i <= nHigh;
            if (pTab->m_bSelected != bInRange)
            {
                pTab->m_bSelected = bInRange;
                InvalidateTab(i);
            }
        }
        ActivateTab(nHit);
        return;
    }
    if (m_bActiveTab && m_nActiveTab == nHit)
    {
        NotifyActiveTabClicked();
        return;
    }
    for (int i = 0; i < GetTabCount(); i++)
    {
        TWKTab* pTab = GetTab(i);
        if (pTab->m_bSelected)
        {
            pTab->m_bSelected = FALSE;
            InvalidateTab(i);
        }
    }
    pHit->m_bSelected = FALSE;
    ActivateTab(nHit);
}

void TWKTabControl::OnLButtonDown(UINT nFlags, CPoint point)
{
    UINT nButton = ButtonFromPoint(point);
    if (nButton)
        TrackButton(nButton);
    else
        PressTab(nFlags, point);
}

// A double click on a scroll button steps it again, so a quick double click scrolls twice.
void TWKTabControl::OnLButtonDblClk(UINT, CPoint point)
{
    UINT nButton = ButtonFromPoint(point);
    if (nButton)
    {
        TrackButton(nButton);
        return;
    }
    int nHit = HitTest(point);
    // A double click outside every tab is reported as index 0, the same as the first tab.
    NotifyParent(TWKTCN_DBLCLK, (WPARAM)(nHit < 0 ? 0 : nHit), 0);
}

void TWKTabControl::OnLButtonUp(UINT, CPoint)
{
    if (m_nPressedButton)
    {
        CRect rc = GetButtonRect(m_nPressedButton);
        InvalidateRect(&rc, FALSE);
        m_nPressedButton = 0;
    }
}

// Sets the same offset again so that it is clamped to the new width and the buttons are updated.
void TWKTabControl::OnSize(UINT nType, int cx, int cy)
{
    TWKTabControlBase::OnSize(nType, cx, cy);
    SetScrollOffset(m_nScrollOffset);
}

// Fills the whole client area with the plain tab brush; returning TRUE marks the background as
// erased.
BOOL TWKTabControl::OnEraseBkgnd(CDC* pDC)
{
    CRect rc;
    GetClientRect(&rc);
    pDC->FillRect(&rc, &m_brushes[0]);
    return TRUE;
}

// The font is copied through its LOGFONT, so the caller keeps ownership of pFont; nState 0, 1 or 2
// picks the plain, selected or active font.
BOOL TWKTabControl::SetTabFont(CFont* pFont, int nState, BOOL bRedraw)
{
    if (!pFont || !pFont->GetSafeHandle() || nState < 0 || nState > 2)
        return FALSE;
    LOGFONTA lf;
    if (!pFont->GetLogFont(&lf) || !ReplaceFont(m_fonts[nState], lf))
        return FALSE;
    // The tabs' widths are measured in the active tab's font: they follow it, or a label in a
    // wider font than the one they were measured in runs into its tab's edges.
    if (nState == 2)
    {
        RecalcLayout();
        if (bRedraw && m_hWnd)
            Invalidate();
        return TRUE;
    }
    if (bRedraw)
        InvalidateAfterFontChange(FALSE);
    return TRUE;
}

// Draws a frame and the face, then a raised bevel, or a flat shadow frame when pressed. It then
// draws a filled arrow, with a bar beside its tip for First and Last. The glyph is black, or
// shadow coloured when the button is disabled.
void TWKTabControl::DrawScrollButton(CDC* pDC, UINT nButton)
{
    CRect rc = GetButtonRect(nButton);
    int L = rc.left, T = rc.top, w = rc.Width(), h = rc.Height();
    COLORREF clrFrame = ::GetSysColor(COLOR_WINDOWFRAME);
    COLORREF clrFace = ::GetSysColor(COLOR_BTNFACE);
    COLORREF clrShadow = ::GetSysColor(COLOR_BTNSHADOW);
    COLORREF clrHighlight = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    pDC->FillSolidRect(L - 1, T, w, 1, clrFrame);
    pDC->FillSolidRect(L, T + h, w - 1, 1, clrFrame);
    pDC->FillSolidRect(L - 1, T + 1, 1, h - 1, clrFrame);
    pDC->FillSolidRect(L + w - 1, T, 1, h - 1, clrFrame);
    pDC->FillSolidRect(L + 1, T + 1, w - 2, h - 1, clrFace);
    BOOL bPressed = m_nPressedButton == nButton;
    if (bPressed)
    {
        pDC->FillSolidRect(L, T + 1, 2, h - 1, clrShadow);
        pDC->FillSolidRect(L, T + 1, w - 1, 2, clrShadow);
        pDC->FillSolidRect(L + w - 2, T + 1, 1, h - 1, clrShadow);
        pDC->FillSolidRect(L, T + h - 1, w - 1, 1, clrShadow);
    }
    else
    {
        pDC->FillSolidRect(L, T + 1, 1, h - 2, clrHighlight);
        pDC->FillSolidRect(L, T + 1, w - 2, 1, clrHighlight);
        pDC->FillSolidRect(L + w - 2, T + 1, 1, h - 1, clrShadow);
        pDC->FillSolidRect(L, T + h - 2, w - 1, 1, clrShadow);
        pDC->FillSolidRect(L + w - 3, T + 2, 1, h - 3, clrShadow);
        pDC->FillSolidRect(L + 1, T + h - 3, w - 3, 1, clrShadow);
    }

    COLORREF clrGlyph = (m_nDisabledButtons & nButton) ? clrShadow : RGB(0, 0, 0);
    CPen pen(PS_SOLID, 1, clrGlyph);
    CBrush brush(clrGlyph);
    CPen* pOldPen = pDC->SelectObject(&pen);
    CBrush* pOldBrush = pDC->SelectObject(&brush);
    // The arrow is 30% of the button's width and 55% of its height: an 18-pixel square gives aw 5
    // and ah 9. Pressing moves the glyph one pixel right and down.
    int aw = (int)(w * 0.3), ah = (int)(h * 0.55);
    int cx = w / 2 + L, cy = (h - 1) / 2 + T;
    if (bPressed)
        cx++, cy++;
    int yBottom = cy + ah / 2, yTop = yBottom - ah;
    BOOL bLeft = nButton == TWKTCB_FIRST || nButton == TWKTCB_PREV;
    POINT tip = bLeft ? CPoint(cx - aw / 2, cy) : CPoint(cx + aw / 2, cy);
    // The Prev and Last arrows sit two pixels further left than the others.
    if (nButton == TWKTCB_PREV || nButton == TWKTCB_LAST)
        tip.x -= 2;
    int xBase = bLeft ? tip.x + aw : tip.x - aw;
    POINT tri[3] = { tip, { xBase, yBottom }, { xBase, yTop } };
    pDC->Polygon(tri, 3);
    if (nButton == TWKTCB_FIRST || nButton == TWKTCB_LAST)
    {
        int x = nButton == TWKTCB_FIRST ? tip.x - 2 : tip.x + 2;
        pDC->MoveTo(x, yTop);
        pDC->LineTo(x, yBottom + 1);
    }
    // The caller's pen and brush are put back before the local ones are destroyed at the end of
    // the call.
    pDC->SelectObject(pOldPen);
    pDC->SelectObject(pOldBrush);
}

// Fills the trapezoid with the DC's current brush and outlines it in the current pen, with a
// shadow line inside its bottom and right edges. It then writes the label in the DC's font;
// OnPaint chooses the brush, pen and font by the tab's state. The label is measured here in that
// font, while the tab's width came from the active font.
void TWKTabControl::DrawTab(CDC* pDC, int nIndex, CRgn* pRgn)
{
    TWKTab* pTab = GetTab(nIndex);
    if (!pTab || !pRgn)
        return;
    CRect area = GetTabArea();
    int x0 = TabLeft(nIndex), w = pTab->m_nWidth;
    // The fill stops short of the right edges, where the shadow line and the outer line are drawn
    // next.
    POINT fill[4] = { { x0, area.top }, { x0 + kTabSlant, area.bottom },
                      { x0 + w - 7, area.bottom }, { x0 + w - 2, area.top } };
    CRgn rgnFill;
    rgnFill.CreatePolygonRgn(fill, 4, ALTERNATE);
    pDC->PaintRgn(&rgnFill);

    CRect box;
    pRgn->GetRgnBox(&box);
    CPoint p0(box.left, box.top), p1(box.left + kTabSlant, box.bottom - 1);
    CPoint p2(box.left + w - kTabSlant, box.bottom - 1), p3(box.left + w, box.top);
    pDC->MoveTo(p0);
    pDC->LineTo(p1);
    CPen* pStatePen = pDC->SelectObject(&m_penShadow);
    pDC->LineTo(p2.x - 2, p2.y);
    pDC->LineTo(p3.x - 2, p3.y);
    pDC->SelectObject(pStatePen);
    pDC->MoveTo(p2.x - 1, p2.y);
    pDC->LineTo(p3.x - 1, p3.y);

    pDC->SetTextAlign(TA_BOTTOM);
    CSize ext = pDC->GetTextExtent(pTab->m_csLabel);
    // Centred between the inner sides of the edges at the bottom, where the tab is narrowest.
    int xLeft = p1.x + 1, xRight = p2.x - 2;
    int x = xLeft + (xRight - xLeft - ext.cx) / 2;
    // With TA_BOTTOM, y is where the bottom of the text lands. For edges at 0 and 17 and text 12
    // high, y is (12 - 17) / 2 + 17 = 15, so the text runs from 3 to 15.
    int y = (ext.cy - p1.y + p0.y) / 2 + p1.y;
    pDC->TextOut(x, y, pTab->m_csLabel);
}

// Paints the scroll buttons that meet the update rectangle, then the tabs, then the strip's top
// line. The tabs are clipped to the tab area so that tabs scrolled away cannot cover the buttons.
// RestoreDC puts back the DC's original objects and clip region after the member fonts, pens and
// brushes were selected into it.
void TWKTabControl::OnPaint()
{
    CPaintDC dc(this);
    CRect rcPaint(dc.m_ps.rcPaint);
    for (UINT bit = TWKTCB_FIRST; bit <= TWKTCB_LAST; bit <<= 1)
    {
        CRect rc = GetButtonRect(bit);
        CRect rcMeet;
        if ((m_nButtons & bit) && rcMeet.IntersectRect(&rc, &rcPaint))
            DrawScrollButton(&dc, bit);
    }

    int nSaved = dc.SaveDC();
    CRect area = GetTabArea();
    dc.IntersectClipRect(&area);
    dc.SetBkMode(TRANSPARENT);
    // Plain tabs first, then the selected ones, the active tab last so that it lies over its neighbours.
    for (int nState = 0; nState < 3; nState++)
    {
        // Each pass selects its state's text colour, brush, font and pen, then draws only the tabs
        // in that state that meet the update area.
        dc.SetTextColor(m_clrText[nState]);
        dc.SelectObject(&m_brushes[nState]);
        dc.SelectObject(&m_fonts[nState]);
        dc.SelectObject(&m_pens[nState]);
        for (int i = 0; i < GetTabCount(); i++)
        {
            BOOL bActive = m_bActiveTab && i == m_nActiveTab;
            int nTabState = bActive ? 2 : (GetTab(i)->m_bSelected ? 1 : 0);
            CRgn rgn;
            if (nTabState == nState && GetTabRgn(i, rgn) && rgn.RectInRegion(&rcPaint))
                DrawTab(&dc, i, &rgn);
        }
    }
    // The top line, open above the active tab towards the page.
    dc.SelectObject(&m_pens[2]);
    CRgn rgnActive;
    if (m_bActiveTab && GetTabRgn(m_nActiveTab, rgnActive))
    {
        CRect box;
        rgnActive.GetRgnBox(&box);
        // The line to the left of the active tab is drawn only when that tab starts right of the
        // buttons.
        if (box.left > GetButtonArea().right)
        {
            dc.MoveTo(area.left, area.top);
            dc.LineTo(box.left, area.top);
        }
        dc.MoveTo(box.right - 1, area.top);
        dc.LineTo(area.right, area.top);
    }
    else
    {
        dc.MoveTo(area.left, area.top);
        dc.LineTo(area.right, area.top);
    }
    dc.RestoreDC(nSaved);
}

// The base deletes the tabs first, then the GDI objects are freed; a later Create builds them
// again through Initialize.
void TWKTabControl::OnDestroy()
{
    TWKTabControlBase::OnDestroy();
    for (int i = 0; i < 3; i++)
    {
        m_fonts[i].DeleteObject();
        m_brushes[i].DeleteObject();
        m_pens[i].DeleteObject();
    }
    m_penShadow.DeleteObject();
}
