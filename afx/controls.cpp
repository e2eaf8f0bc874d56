/*
 * Wraps system and common controls: each Create registers the needed common-control classes, then
 * creates the window by class name, and most members turn into single window messages.
 * CCheckListBox does the most work. It keeps one heap-allocated ItemState per row in the list
 * box's own item data, holding the check value, the enabled flag and the caller's data. Mouse and
 * key handlers reach Toggle, which repaints the row and sends CLBN_CHKCHANGE to the parent. States
 * are freed on WM_DELETEITEM, LB_RESETCONTENT and destruction. AfxSetScrollInfo keeps a scroll-bar
 * control's enabled state matched to its range when no redraw is asked for.
 */
#include "afx/controls.h"
#include "afx/cmdtarget.h"
#include "afx/imagelist.h"
#include <string>

// Records runtime class information for each wrapper; CCheckListBox is registered under CListBox,
// every other class here under CWnd.
IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CListBox, CWnd)
IMPLEMENT_DYNAMIC(CCheckListBox, CListBox)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)
IMPLEMENT_DYNAMIC(CScrollBar, CWnd)
IMPLEMENT_DYNAMIC(CProgressCtrl, CWnd)
IMPLEMENT_DYNAMIC(CSpinButtonCtrl, CWnd)
IMPLEMENT_DYNAMIC(CSliderCtrl, CWnd)
IMPLEMENT_DYNAMIC(CListCtrl, CWnd)
IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)
IMPLEMENT_DYNAMIC(CRichEditCtrl, CWnd)

namespace {

// Registers the common-control window classes named by the ICC flags, so that the class name
// passed to CWnd::Create is known when the window is made; each common-control Create below calls
// it first.
void InitCommonControls(DWORD dwICC)
{
    // The brace order matches the structure's fields, size first then the class flags; the size
    // field must be set for the call to accept the structure.
    INITCOMMONCONTROLSEX icc = { sizeof icc, dwICC };
    ::InitCommonControlsEx(&icc);
}

} // namespace

BOOL CStatic::Create(LPCSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    // The class name "STATIC" selects the system static control, and lpszText becomes its window
    // text.
    return CWnd::Create("STATIC", lpszText, dwStyle, rect, pParentWnd, nID);
}

// ---------------------------------------------------------------------------

BOOL CButton::Create(LPCSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("BUTTON", lpszCaption, dwStyle, rect, pParentWnd, nID);
}

// The base draws nothing; a class derived for an owner-drawn button overrides this to paint the
// button.
void CButton::DrawItem(LPDRAWITEMSTRUCT)
{
}

// Takes WM_DRAWITEM reflected from the parent and answers TRUE through pResult so the parent
// treats it as handled; every other message goes on to CWnd.
BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message == WM_DRAWITEM) {
        DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        if (pResult)
            *pResult = TRUE;
        return TRUE;
    }
    return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

// ---------------------------------------------------------------------------

BOOL CEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("EDIT", nullptr, dwStyle, rect, pParentWnd, nID);
}

// EM_SETSEL takes the start in wParam and the end in lParam, and does not scroll by itself, so
// EM_SCROLLCARET follows unless bNoScroll asks to leave the view where it is.
void CEdit::SetSel(int nStartChar, int nEndChar, BOOL bNoScroll)
{
    SendMessage(EM_SETSEL, (WPARAM)nStartChar, nEndChar);
    if (!bNoScroll)
        SendMessage(EM_SCROLLCARET);
}

// The pointer form of EM_GETSEL gives both full positions, which are not limited to 16 bits like
// the packed result of GetSel().
void CEdit::GetSel(int& nStartChar, int& nEndChar) const
{
    DWORD s = 0, e = 0;
    SendMessage(EM_GETSEL, (WPARAM)&s, (LPARAM)&e);
    nStartChar = (int)s;
    nEndChar = (int)e;
}

// Packed result: low word is the start and high word the end, so positions beyond 65535 lose their
// upper bits here.
DWORD CEdit::GetSel() const
{
    return (DWORD)SendMessage(EM_GETSEL);
}

// EM_GETLINE reads the capacity from the first WORD of the buffer, so a one-byte buffer cannot
// hold it; that case reads into a two-byte scratch buffer and copies at most nMaxLength bytes.
// Example: nMaxLength 1 and line "abc" gives "ab" in tmp, n is clipped from 2 to 1, and only 'a'
// is copied. Larger capacities are capped at 0xFFFF, e.g. 70000 is sent as 65535.
int CEdit::GetLine(int nIndex, LPSTR lpszBuffer, int nMaxLength) const
{
    // A null buffer or non-positive length returns 0 without sending anything.
    if (!lpszBuffer || nMaxLength <= 0)
        return 0;
    // EM_GETLINE reads the buffer size from its first word.
    if (nMaxLength < (int)sizeof(WORD)) {
        char tmp[2] = {};
        *reinterpret_cast<WORD*>(tmp) = (WORD)sizeof tmp;
        int n = (int)SendMessage(EM_GETLINE, (WPARAM)nIndex, (LPARAM)tmp);
        if (n > nMaxLength)
            n = nMaxLength;
        std::memcpy(lpszBuffer, tmp, (size_t)n);
        return n;
    }
    *reinterpret_cast<WORD*>(lpszBuffer) = (WORD)(nMaxLength > 0xFFFF ? 0xFFFF : nMaxLength);
    return (int)SendMessage(EM_GETLINE, (WPARAM)nIndex, (LPARAM)lpszBuffer);
}

// ---------------------------------------------------------------------------

BOOL CListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("LISTBOX", nullptr, dwStyle, rect, pParentWnd, nID);
}

// Asks for the length first and allocates one more byte for the terminator; LB_ERR from an invalid
// index empties the string instead of reading.
void CListBox::GetText(int nIndex, CString& rString) const
{
    int n = GetTextLen(nIndex);
    if (n == LB_ERR) {
        rString.Empty();
        return;
    }
    std::string buf((size_t)n + 1, '\0');
    GetText(nIndex, &buf[0]);
    // Assigning through c_str stops at the first NUL, so the spare terminator byte never reaches
    // rString.
    rString = buf.c_str();
}

UINT CListBox::ItemFromPoint(CPoint pt, BOOL& bOutside) const
{
    // LB_ITEMFROMPOINT takes the client point packed as two 16-bit values and answers the index in
    // the low word and a nonzero outside flag in the high word.
    DWORD r = (DWORD)SendMessage(LB_ITEMFROMPOINT, 0, MAKELPARAM(pt.x, pt.y));
    bOutside = HIWORD(r) != 0;
    return LOWORD(r);
}

void CListBox::DrawItem(LPDRAWITEMSTRUCT) {}
void CListBox::MeasureItem(LPMEASUREITEMSTRUCT) {}
// Returning 0 reports the two items as equal.
int CListBox::CompareItem(LPCOMPAREITEMSTRUCT) { return 0; }
void CListBox::DeleteItem(LPDELETEITEMSTRUCT) {}

// Routes the four owner-draw messages reflected from the parent to the overridables; the result is
// TRUE except for WM_COMPAREITEM, which answers CompareItem's value. Anything else goes on to
// CWnd.
BOOL CListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    LRESULT r = TRUE;
    switch (message) {
    case WM_DRAWITEM:
        DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        break;
    case WM_MEASUREITEM:
        MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
        break;
    case WM_COMPAREITEM:
        r = CompareItem(reinterpret_cast<LPCOMPAREITEMSTRUCT>(lParam));
        break;
    case WM_DELETEITEM:
        DeleteItem(reinterpret_cast<LPDELETEITEMSTRUCT>(lParam));
        break;
    default:
        return CWnd::OnChildNotify(message, wParam, lParam, pResult);
    }
    if (pResult)
        *pResult = r;
    return TRUE;
}

// ---------------------------------------------------------------------------
// CCheckListBox: each item's data points at its state; the caller's item
// data is kept inside it.

BEGIN_MESSAGE_MAP(CCheckListBox, CListBox)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_KEYDOWN()
    ON_MESSAGE(LB_RESETCONTENT, OnResetContent)
    ON_MESSAGE(LB_SETITEMHEIGHT, OnSetItemHeight)
END_MESSAGE_MAP()

CCheckListBox::CCheckListBox() = default;

// Clearing each entry to 0 after deleting its state means a WM_DELETEITEM arriving later for the
// same row deletes a null pointer, which does nothing.
CCheckListBox::~CCheckListBox()
{
    // Without a parent object WM_DELETEITEM never reaches us: free what is left.
    if (m_hWnd && ::IsWindow(m_hWnd)) {
        int n = GetCount();
        for (int i = 0; i < n; ++i) {
            delete reinterpret_cast<ItemState*>(CListBox::GetItemData(i));
            CListBox::SetItemData(i, 0);
        }
    }
}

BOOL CCheckListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    // Variable heights are stripped and fixed owner-draw forced, because every row shares one box
    // size; LBS_HASSTRINGS makes the list keep the text DrawItem reads, leaving item data free for
    // the ItemState pointer.
    dwStyle &= ~(DWORD)LBS_OWNERDRAWVARIABLE;
    dwStyle |= LBS_OWNERDRAWFIXED | LBS_HASSTRINGS;
    return CListBox::Create(dwStyle, rect, pParentWnd, nID);
}

void CCheckListBox::PreSubclassWindow()
{
    CListBox::PreSubclassWindow();
}

// The box column is as wide as item 0 is high. A height of 0 or less (such as LB_ERR) or above 100
// falls back to 16, and heights under 13 give 15. Examples: 20 gives 20, 10 gives 15, -1 gives 16.
int CCheckListBox::GetCheckBoxWidth() const
{
    int h = GetItemHeight(0);
    if (h <= 0 || h > 100)
        h = 16;
    return h < 13 ? 13 + 2 : h;
}

// Reads the raw item data with SendMessageA, because this class's GetItemData answers the caller's
// data instead of the pointer. An invalid index (LB_ERR) yields nullptr. Rows added by AddString
// start with data 0, so with bCreate a state is allocated on first use, even though the method is
// const.
CCheckListBox::ItemState* CCheckListBox::State(int nIndex, bool bCreate) const
{
    LRESULT r = ::SendMessageA(m_hWnd, LB_GETITEMDATA, (WPARAM)nIndex, 0);
    if (r == LB_ERR)
        return nullptr;
    auto* p = reinterpret_cast<ItemState*>(r);
    if (!p && bCreate) {
        p = new ItemState;
        ::SendMessageA(m_hWnd, LB_SETITEMDATA, (WPARAM)nIndex, (LPARAM)p);
    }
    return p;
}

// Creates the state if needed, so setting a check on a new row always succeeds for a valid index.
// The value is not range-checked: DrawItem draws 1 as checked, 2 as indeterminate and anything
// else as unchecked. Only the row's rectangle is repainted, without erase, since DrawItem fills
// the whole row.
void CCheckListBox::SetCheck(int nIndex, int nCheck)
{
    if (ItemState* p = State(nIndex, true)) {
        p->check = nCheck;
        CRect rc;
        if (GetItemRect(nIndex, &rc) != LB_ERR)
            InvalidateRect(&rc, FALSE);
    }
}

int CCheckListBox::GetCheck(int nIndex) const
{
    // Reading never allocates: a row without a state, or an invalid index, reads as 0.
    ItemState* p = State(nIndex, false);
    return p ? p->check : 0;
}

// Same pattern as SetCheck: create the state, store the flag, repaint only that row.
void CCheckListBox::Enable(int nIndex, BOOL bEnabled)
{
    if (ItemState* p = State(nIndex, true)) {
        p->enabled = bEnabled;
        CRect rc;
        if (GetItemRect(nIndex, &rc) != LB_ERR)
            InvalidateRect(&rc, FALSE);
    }
}

BOOL CCheckListBox::IsEnabled(int nIndex) const
{
    ItemState* p = State(nIndex, false);
    // Rows without a state count as enabled, matching the ItemState default.
    return p ? p->enabled : TRUE;
}

// Answers the caller's value kept inside the ItemState, LB_ERR for an invalid index, and 0 for a
// row that has no state yet.
DWORD_PTR CCheckListBox::GetItemData(int nIndex) const
{
    LRESULT r = ::SendMessageA(m_hWnd, LB_GETITEMDATA, (WPARAM)nIndex, 0);
    if (r == LB_ERR)
        return (DWORD_PTR)LB_ERR;
    ItemState* p = reinterpret_cast<ItemState*>(r);
    return p ? p->data : 0;
}

// Stores the caller's value in the ItemState, creating it if needed; answers 0 on success and
// LB_ERR for an invalid index.
int CCheckListBox::SetItemData(int nIndex, DWORD_PTR dwItemData)
{
    ItemState* p = State(nIndex, true);
    if (!p)
        return LB_ERR;
    p->data = dwItemData;
    return 0;
}

// Disabled rows ignore toggles. BS_AUTO3STATE and BS_3STATE cycle 0→1→2→0, and other styles flip,
// so any nonzero value (including 2) goes to 0. The parent is told after SetCheck, so a GetCheck
// from its WM_COMMAND handler already sees the new value; the notification carries the control ID,
// CLBN_CHKCHANGE and this window's handle.
void CCheckListBox::Toggle(int nIndex)
{
    ItemState* p = State(nIndex, true);
    if (!p || !p->enabled)
        return;
    int next;
    if (m_nStyle == BS_AUTO3STATE || m_nStyle == BS_3STATE)
        next = (p->check + 1) % 3;
    else
        next = p->check ? 0 : 1;
    SetCheck(nIndex, next);
    HWND hParent = ::GetParent(m_hWnd);
    if (hParent)
        ::SendMessageA(hParent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), CLBN_CHKCHANGE), (LPARAM)m_hWnd);
}

void CCheckListBox::OnLButtonDown(UINT nFlags, CPoint point)
{
    BOOL bOutside = TRUE;
    // The hit test runs before Default, and Default lets the list box select the row and take
    // focus as usual. Only then does a click inside the box column toggle the row.
    UINT nIndex = ItemFromPoint(point, bOutside);
    Default();
    if (!bOutside && point.x < GetCheckBoxWidth())
        Toggle((int)nIndex);
    (void)nFlags;
}

void CCheckListBox::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    // A double click on the box is two toggles, not an item activation.
    BOOL bOutside = TRUE;
    // A click outside the box column goes to Default, so double clicks on the text keep their
    // usual meaning.
    UINT nIndex = ItemFromPoint(point, bOutside);
    if (!bOutside && point.x < GetCheckBoxWidth()) {
        Toggle((int)nIndex);
        return;
    }
    Default();
    (void)nFlags;
}

// Space toggles the row holding the caret; a negative caret index (e.g. LB_ERR on an empty list)
// and every other key fall through to the default handling.
void CCheckListBox::OnKeyDown(UINT nChar, UINT, UINT)
{
    if (nChar == VK_SPACE) {
        int i = GetCaretIndex();
        if (i >= 0) {
            Toggle(i);
            return;
        }
    }
    Default();
}

LRESULT CCheckListBox::OnResetContent(WPARAM, LPARAM)
{
    // Owner-drawn lists with strings send WM_DELETEITEM only when the
    // parent wants it; free the states here so none is lost.
    int n = GetCount();
    // The states must be freed before Default empties the list, since the pointers cannot be read
    // afterwards; zeroing each entry keeps a WM_DELETEITEM during the reset from deleting them
    // twice.
    for (int i = 0; i < n; ++i) {
        delete reinterpret_cast<ItemState*>(CListBox::GetItemData(i));
        CListBox::SetItemData(i, 0);
    }
    return Default();
}

// Measures the control's font, or the default GUI font when none is set, and never answers less
// than 14. Example: tmHeight 13 gives 14, and 16 gives 16. The old font is selected back before
// the DC is released.
int CCheckListBox::MinItemHeight() const
{
    TEXTMETRICA tm;
    HDC hDC = ::GetDC(m_hWnd);
    HFONT hOld = (HFONT)::SelectObject(hDC, GetFont() ? GetFont() : (HFONT)::GetStockObject(DEFAULT_GUI_FONT));
    ::GetTextMetricsA(hDC, &tm);
    ::SelectObject(hDC, hOld);
    ::ReleaseDC(m_hWnd, hDC);
    return tm.tmHeight < 14 ? 14 : (int)tm.tmHeight;
}

void CCheckListBox::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    // Rows take the font-based minimum height, so the 13-pixel box and the text both fit.
    lpMeasureItemStruct->itemHeight = (UINT)MinItemHeight();
}

LRESULT CCheckListBox::OnSetItemHeight(WPARAM wParam, LPARAM lParam)
{
    int nMin = MinItemHeight();
    // The low word of lParam carries the requested height; a smaller request is replaced by the
    // minimum before DefWindowProc applies it. Example: request 10 with minimum 16 sets 16.
    return DefWindowProc(LB_SETITEMHEIGHT, wParam, LOWORD(lParam) < nMin ? (LPARAM)nMin : lParam);
}

void CCheckListBox::DeleteItem(LPDELETEITEMSTRUCT lpDeleteItemStruct)
{
    // The list passes the row's raw item data, which is the ItemState pointer or 0.
    delete reinterpret_cast<ItemState*>(lpDeleteItemStruct->itemData);
}

void CCheckListBox::DrawItem(LPDRAWITEMSTRUCT lpDIS)
{
    // itemID is unsigned and holds -1 when the list draws focus with no items, so it is cast to
    // int to detect that case.
    if ((int)lpDIS->itemID < 0)
        return;
    HDC hDC = lpDIS->hDC;
    CRect rc(lpDIS->rcItem);
    auto* p = reinterpret_cast<ItemState*>(lpDIS->itemData);
    // The box occupies a square at the left edge, as wide as the row is high.
    int box = rc.Height();
    CRect rcBox(rc.left, rc.top, rc.left + box, rc.bottom);
    ::FillRect(hDC, &rcBox, ::GetSysColorBrush(COLOR_WINDOW));
    CRect rcCheck = rcBox;
    // The glyph is at most 13 pixels and otherwise two less than the row height, centred in the
    // square. Example: row 20 gives side 13 and offset 3, and row 12 gives side 10 and offset 1.
    int side = box - 2 < 13 ? box - 2 : 13;
    rcCheck.left += (box - side) / 2;
    rcCheck.top += (box - side) / 2;
    rcCheck.right = rcCheck.left + side;
    rcCheck.bottom = rcCheck.top + side;
    UINT state = DFCS_BUTTONCHECK | DFCS_FLAT;
    if (p && p->check == 1)
        state |= DFCS_CHECKED;
    else if (p && p->check == 2)
        state = DFCS_BUTTON3STATE | DFCS_CHECKED | DFCS_FLAT;
    if (p && !p->enabled)
        state |= DFCS_INACTIVE;
    ::DrawFrameControl(hDC, &rcCheck, DFC_BUTTON, state);

    CRect rcText(rc.left + box, rc.top, rc.right, rc.bottom);
    bool selected = (lpDIS->itemState & ODS_SELECTED) != 0;
    ::FillRect(hDC, &rcText, ::GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    CString text;
    CListBox::GetText((int)lpDIS->itemID, text);
    // Transparent mode lets the fill show through the text; mode and colour are restored because
    // the DC belongs to the list.
    int oldMode = ::SetBkMode(hDC, TRANSPARENT);
    COLORREF oldColor = ::SetTextColor(hDC, ::GetSysColor(
        p && !p->enabled ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    CRect rcDraw = rcText;
    rcDraw.left += 2;
    ::DrawTextA(hDC, text, text.GetLength(), &rcDraw, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    ::SetTextColor(hDC, oldColor);
    ::SetBkMode(hDC, oldMode);
    // The focus rectangle surrounds the text area only, not the box.
    if (lpDIS->itemState & ODS_FOCUS)
        ::DrawFocusRect(hDC, &rcText);
}

// ---------------------------------------------------------------------------

BOOL CComboBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("COMBOBOX", nullptr, dwStyle, rect, pParentWnd, nID);
}

void CComboBox::GetLBText(int nIndex, CString& rString) const
{
    // Same scheme as CListBox::GetText: length first, one extra byte, and an empty string on
    // CB_ERR.
    int n = GetLBTextLen(nIndex);
    if (n == CB_ERR) {
        rString.Empty();
        return;
    }
    std::string buf((size_t)n + 1, '\0');
    GetLBText(nIndex, &buf[0]);
    rString = buf.c_str();
}

BOOL CScrollBar::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("SCROLLBAR", nullptr, dwStyle, rect, pParentWnd, nID);
}

int AfxSetScrollInfo(HWND hWnd, int nBar, LPSCROLLINFO lpScrollInfo, BOOL bRedraw)
{
    int nPos = ::SetScrollInfo(hWnd, nBar, lpScrollInfo, bRedraw);
    // The correction applies only to a scroll-bar control set without a redraw and with
    // SIF_DISABLENOSCROLL.
    if (nBar == SB_CTL && !bRedraw && (lpScrollInfo->fMask & SIF_DISABLENOSCROLL))
    {
        // Reads back the range and page the control now holds, since the caller's fMask may not
        // have carried them.
        SCROLLINFO held = { sizeof held, SIF_RANGE | SIF_PAGE };
        if (::GetScrollInfo(hWnd, SB_CTL, &held))
        {
            // The bar scrolls when nMin < nMax - (nPage - 1). Example: min 0, max 99, page 100
            // gives 0 < 0, so the bar is disabled; page 50 gives 0 < 50, so it is enabled. A page
            // of 0 or 1 counts as 0.
            int nPage = held.nPage > 1 ? (int)held.nPage - 1 : 0;
            BOOL bScrolls = held.nMin < held.nMax - nPage;
            // The ! on both sides turns any nonzero BOOL into 1, so EnableWindow is called only
            // when the state actually changes.
            if (!::IsWindowEnabled(hWnd) != !bScrolls)
                ::EnableWindow(hWnd, bScrolls);
        }
    }
    return nPos;
}

// ---------------------------------------------------------------------------

BOOL CProgressCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    InitCommonControls(ICC_PROGRESS_CLASS);
    return CWnd::Create(PROGRESS_CLASSA, nullptr, dwStyle, rect, pParentWnd, nID);
}

void CProgressCtrl::GetRange(int& nLower, int& nUpper) const
{
    PBRANGE range = {};
    // With FALSE the range comes back through the PBRANGE structure; the return value is not used.
    SendMessage(PBM_GETRANGE, FALSE, (LPARAM)&range);
    nLower = range.iLow;
    nUpper = range.iHigh;
}

BOOL CSpinButtonCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    InitCommonControls(ICC_UPDOWN_CLASS);
    return CWnd::Create(UPDOWN_CLASSA, nullptr, dwStyle, rect, pParentWnd, nID);
}

void CSpinButtonCtrl::GetRange(int& nLower, int& nUpper) const
{
    // UDM_GETRANGE32 writes both bounds straight through the two pointers.
    SendMessage(UDM_GETRANGE32, (WPARAM)&nLower, (LPARAM)&nUpper);
}

BOOL CSliderCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    InitCommonControls(ICC_BAR_CLASSES);
    return CWnd::Create(TRACKBAR_CLASSA, nullptr, dwStyle, rect, pParentWnd, nID);
}

// ---------------------------------------------------------------------------

BOOL CListCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    InitCommonControls(ICC_LISTVIEW_CLASSES);
    return CWnd::Create(WC_LISTVIEWA, nullptr, dwStyle, rect, pParentWnd, nID);
}

int CListCtrl::InsertItem(int nItem, LPCSTR lpszItem, int nImage)
{
    // The image flag is added only for nImage >= 0, so the default -1 inserts a text-only item.
    return InsertItem(LVIF_TEXT | (nImage >= 0 ? LVIF_IMAGE : 0), nItem, lpszItem, 0, 0, nImage, 0);
}

int CListCtrl::InsertItem(UINT nMask, int nItem, LPCSTR lpszItem, UINT nState, UINT nStateMask, int nImage, LPARAM lParam)
{
    LVITEMA item = {};
    item.mask = nMask;
    item.iItem = nItem;
    item.pszText = const_cast<LPSTR>(lpszItem);
    item.state = nState;
    item.stateMask = nStateMask;
    item.iImage = nImage;
    item.lParam = lParam;
    return InsertItem(&item);
}

int CListCtrl::InsertColumn(int nCol, LPCSTR lpszColumnHeading, int nFormat, int nWidth, int nSubItem)
{
    LVCOLUMNA col = {};
    col.mask = LVCF_TEXT | LVCF_FMT;
    col.pszText = const_cast<LPSTR>(lpszColumnHeading);
    col.fmt = nFormat;
    // A width or sub-item of -1 leaves its mask bit clear, so the control picks its own value for
    // it.
    if (nWidth != -1) {
        col.mask |= LVCF_WIDTH;
        col.cx = nWidth;
    }
    if (nSubItem != -1) {
        col.mask |= LVCF_SUBITEM;
        col.iSubItem = nSubItem;
    }
    return (int)SendMessage(LVM_INSERTCOLUMNA, (WPARAM)nCol, (LPARAM)&col);
}

BOOL CListCtrl::SetItemText(int nItem, int nSubItem, LPCSTR lpszText)
{
    LVITEMA item = {};
    // LVM_SETITEMTEXT takes the item index from wParam and reads only iSubItem and pszText from
    // the structure.
    item.iSubItem = nSubItem;
    item.pszText = const_cast<LPSTR>(lpszText);
    return (BOOL)SendMessage(LVM_SETITEMTEXTA, (WPARAM)nItem, (LPARAM)&item);
}

CImageList* CListCtrl::SetImageList(CImageList* pImageList, int nImageListType)
{
    HIMAGELIST hOld = (HIMAGELIST)SendMessage(LVM_SETIMAGELIST, (WPARAM)nImageListType,
                                              (LPARAM)pImageList->GetSafeHandle());
    return CImageList::FromHandle(hOld);
}

CImageList* CListCtrl::GetImageList(int nImageListType) const
{
    return CImageList::FromHandle((HIMAGELIST)SendMessage(LVM_GETIMAGELIST, (WPARAM)nImageListType));
}

CString CListCtrl::GetItemText(int nItem, int nSubItem) const
{
    std::string buf;
    // The buffer doubles from 256 characters. A return of size-1 may mean the text was cut off, so
    // the loop retries with a larger buffer, up to 1<<20 characters. Example: 300 characters
    // returns 255 at size 256, so the read is repeated at size 512, where 300 < 511 ends the loop.
    for (size_t size = 256;; size *= 2) {
        buf.assign(size, '\0');
        LVITEMA item = {};
        item.iSubItem = nSubItem;
        item.pszText = &buf[0];
        item.cchTextMax = (int)size;
        int n = (int)SendMessage(LVM_GETITEMTEXTA, (WPARAM)nItem, (LPARAM)&item);
        if (n < (int)size - 1 || size >= (1u << 20))
            break;
    }
    return CString(buf.c_str());
}

BOOL CListCtrl::SetItemData(int nItem, DWORD_PTR dwData)
{
    LVITEMA item = {};
    item.mask = LVIF_PARAM;
    item.iItem = nItem;
    item.lParam = (LPARAM)dwData;
    return SetItem(&item);
}

DWORD_PTR CListCtrl::GetItemData(int nItem) const
{
    LVITEMA item = {};
    item.mask = LVIF_PARAM;
    item.iItem = nItem;
    // A failed lookup also answers 0, the same as a stored 0.
    return GetItem(&item) ? (DWORD_PTR)item.lParam : 0;
}

BOOL CListCtrl::SetItemState(int nItem, UINT nState, UINT nMask)
{
    LVITEMA item = {};
    item.state = nState;
    item.stateMask = nMask;
    return (BOOL)SendMessage(LVM_SETITEMSTATE, (WPARAM)nItem, (LPARAM)&item);
}

BOOL CListCtrl::GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const
{
    // LVM_GETITEMRECT reads the LVIR_ code from rect.left on input and overwrites the whole
    // rectangle with the result.
    lpRect->left = (LONG)nCode;
    return (BOOL)SendMessage(LVM_GETITEMRECT, (WPARAM)nItem, (LPARAM)lpRect);
}

int CListCtrl::HitTest(CPoint pt, UINT* pFlags) const
{
    LVHITTESTINFO hti = {};
    hti.pt = pt;
    // Answers the item index, or -1 when no item is under the point; the flags describe where the
    // point fell.
    int r = (int)SendMessage(LVM_HITTEST, 0, (LPARAM)&hti);
    if (pFlags)
        *pFlags = hti.flags;
    return r;
}

// ---------------------------------------------------------------------------

BOOL CToolTipCtrl::Create(CWnd* pParentWnd, DWORD dwStyle)
{
    InitCommonControls(ICC_WIN95_CLASSES);
    // A top-level popup with CW_USEDEFAULT geometry, owned by the parent; the control positions
    // and sizes itself when it shows a tip.
    BOOL ok = CWnd::CreateEx(WS_EX_TOOLWINDOW, TOOLTIPS_CLASSA, nullptr, WS_POPUP | dwStyle,
                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                             pParentWnd->GetSafeHwnd(), nullptr);
    // The owner is recorded only after the window exists.
    if (ok)
        SetOwner(pParentWnd);
    return ok;
}

void CToolTipCtrl::FillInToolInfo(TOOLINFOA& ti, CWnd* pWnd, UINT_PTR nIDTool) const
{
    // Builds the key a tooltip uses to find a tool. Zeroing first leaves rect empty and lpszText
    // null. The same key is used by add, delete, update and lookup, so they all reach one tool.
    std::memset(&ti, 0, sizeof ti);
    ti.cbSize = sizeof ti;
    HWND hWnd = pWnd->GetSafeHwnd();
    // For nIDTool 0 the tool is the window itself: TTF_IDISHWND with its handle as uId, registered
    // on its parent, or on itself when it has none. Otherwise the pair (hWnd, nIDTool) names a
    // rectangle tool.
    if (nIDTool == 0) {
        ti.hwnd = ::GetParent(hWnd) ? ::GetParent(hWnd) : hWnd;
        ti.uFlags = TTF_IDISHWND;
        ti.uId = (UINT_PTR)hWnd;
    } else {
        ti.hwnd = hWnd;
        ti.uId = nIDTool;
    }
}

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, LPCSTR lpszText, LPCRECT lpRectTool, UINT_PTR nIDTool)
{
    TOOLINFOA ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    // An explicit rectangle wins; a rectangle tool given none covers the client area, while
    // whole-window tools need no rectangle.
    if (lpRectTool)
        ti.rect = *lpRectTool;
    else if (nIDTool != 0)
        ::GetClientRect(pWnd->GetSafeHwnd(), &ti.rect);
    if (nIDTool == 0)
        ti.uFlags |= TTF_SUBCLASS;
    ti.lpszText = const_cast<LPSTR>(lpszText);
    return (BOOL)SendMessage(TTM_ADDTOOLA, 0, (LPARAM)&ti);
}

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, UINT nIDText, LPCRECT lpRectTool, UINT_PTR nIDTool)
{
    CString text;
    text.LoadString(nIDText);
    return AddTool(pWnd, text, lpRectTool, nIDTool);
}

void CToolTipCtrl::DelTool(CWnd* pWnd, UINT_PTR nIDTool)
{
    TOOLINFOA ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    SendMessage(TTM_DELTOOLA, 0, (LPARAM)&ti);
}

void CToolTipCtrl::UpdateTipText(LPCSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool)
{
    TOOLINFOA ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    ti.lpszText = const_cast<LPSTR>(lpszText);
    SendMessage(TTM_UPDATETIPTEXTA, 0, (LPARAM)&ti);
}

void CToolTipCtrl::UpdateTipText(UINT nIDText, CWnd* pWnd, UINT_PTR nIDTool)
{
    CString text;
    text.LoadString(nIDText);
    UpdateTipText(text, pWnd, nIDTool);
}

BOOL CToolTipCtrl::HitTest(CWnd* pWnd, CPoint pt, LPTOOLINFOA lpToolInfo) const
{
    // cbSize must be set so the control can fill the embedded tool information on a hit.
    TTHITTESTINFOA hti = {};
    hti.hwnd = pWnd->GetSafeHwnd();
    hti.pt = pt;
    hti.ti.cbSize = sizeof hti.ti;
    if (!SendMessage(TTM_HITTESTA, 0, (LPARAM)&hti))
        return FALSE;
    if (lpToolInfo)
        *lpToolInfo = hti.ti;
    return TRUE;
}

BOOL CToolTipCtrl::GetToolInfo(TOOLINFOA& toolInfo, CWnd* pWnd, UINT_PTR nIDTool) const
{
    FillInToolInfo(toolInfo, pWnd, nIDTool);
    // The key fields are filled first; the control fills in the rest.
    return (BOOL)SendMessage(TTM_GETTOOLINFOA, 0, (LPARAM)&toolInfo);
}

void CToolTipCtrl::SetToolRect(CWnd* pWnd, UINT_PTR nIDTool, LPCRECT lpRect)
{
    TOOLINFOA ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    // TTM_NEWTOOLRECT uses only the key and the new rectangle.
    ti.rect = *lpRect;
    SendMessage(TTM_NEWTOOLRECTA, 0, (LPARAM)&ti);
}

// ---------------------------------------------------------------------------

BOOL CRichEditCtrl::LoadLibrary()
{
    // The static local loads the library once on first use and keeps the handle; a failed load is
    // cached too, so later calls answer FALSE without retrying.
    static HMODULE hRichEdit = ::LoadLibraryA("riched20.dll");
    return hRichEdit != nullptr;
}

BOOL CRichEditCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    if (!LoadLibrary())
        return FALSE;
    return CWnd::Create(RICHEDIT_CLASSA, nullptr, dwStyle, rect, pParentWnd, nID);
}

void CRichEditCtrl::SetSel(long nStartChar, long nEndChar)
{
    // cpMin and cpMax are given as a CHARRANGE through EM_EXSETSEL.
    CHARRANGE cr = { nStartChar, nEndChar };
    SendMessage(EM_EXSETSEL, 0, (LPARAM)&cr);
}
