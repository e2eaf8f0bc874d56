/*
 * Draws and runs a strip of tabs along one side of a window (bottom, top, left or right, from the
 * style bits), with raised 3D outlines, optional 16x16 icons, embossed disabled tabs, and labels
 * that shrink behind dots when the strip is short. RecalcLayout measures every label in the
 * semibold font and lets FitLabels rewrite m_csLabel from the kept m_csFullLabel. It then places
 * each tab's m_rect end to end and enlarges the active one; painting, hit testing, tool tips and
 * dragging all read those rects. OnPaint draws offscreen: inactive tabs with font and pen 0, then
 * the edge line, then the active tab with set 1. Initialize must run before painting so the GDI
 * objects exist, and OnDestroy frees them.
 */
#include "framework/controls/tabs/TWK3DTabControl.h"
#include "framework/frames/TWKOffscreenDC.h"
#include <algorithm>
#include <initializer_list>

namespace {
// Which edge the strip sits on. sideNone means no side bit is set; DrawTab then draws it like
// bottom, and RecalcLayout enlarges it like right.
enum Side { sideBottom, sideTop, sideLeft, sideRight, sideNone };

// The bits are tested in a fixed order, so if several side bits are set, bottom wins over top, top
// over left, and left over right.
Side SideOf(DWORD dwStyle)
{
    if (dwStyle & TWK3DTS_BOTTOM)
        return sideBottom;
    if (dwStyle & TWK3DTS_TOP)
        return sideTop;
    if (dwStyle & TWK3DTS_LEFT)
        return sideLeft;
    if (dwStyle & TWK3DTS_RIGHT)
        return sideRight;
    return sideNone;
}

const int kLabelPad = 6;     // before and after a label
const int kIconLength = 19;  // an icon and the gap after it
const int kFitSlack = 12;    // the strip must be this much longer than its tabs
// Shown where characters were cut from a label, and on its own when a label of three or more
// characters is collapsed entirely.
const char kDots[] = "...";
}

// ---------------------------------------------------------------------------
// TWK3DTab

IMPLEMENT_DYNAMIC(TWK3DTab, TWKTab)

TWK3DTab::TWK3DTab() : m_hIcon(NULL), m_bEnabled(TRUE), m_bTruncated(FALSE)
{
    ::SetRectEmpty(&m_rect);
    // A starting width only; SizeTab overwrites both sizes from the label on every layout.
    m_nWidth = 90;
    m_nHeight = 0;
}

void TWK3DTab::SetLabel(LPCTSTR lpszLabel)
{
    TWKTab::SetLabel(lpszLabel);
    // Keeps the untouched text, because FitLabels rewrites m_csLabel on each layout and starts
    // again from this copy; tool tips also show it.
    m_csFullLabel = m_csLabel;
}

// ---------------------------------------------------------------------------
// TWK3DTabControl

IMPLEMENT_DYNAMIC(TWK3DTabControl, TWKTabControlBase)

BEGIN_MESSAGE_MAP(TWK3DTabControl, TWKTabControlBase)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_MOUSEMOVE()
    ON_WM_RBUTTONDOWN()
    ON_WM_RBUTTONUP()
    ON_WM_KEYDOWN()
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

TWK3DTabControl::TWK3DTabControl()
    : m_bFitLabels(TRUE), m_cyTab(22), m_cxTab(22), m_nFirstTabX(7), m_nFirstTabY(7), m_bShowLabels(TRUE)
{
    // Index 0 colours inactive tabs and index 1 the active tab, matching the sets OnPaint selects.
    m_clrText[0] = m_clrText[1] = RGB(0, 0, 0);
}

// Escapement is in tenths of a degree: 900 makes left-side text read bottom to top, -900 makes
// right-side text read top to bottom, and 0 keeps it level. Left is tested first, so it wins if
// both bits are set.
int TWK3DTabControl::Escapement(DWORD dwStyle)
{
    if (dwStyle & TWK3DTS_LEFT)
        return 900;
    if (dwStyle & TWK3DTS_RIGHT)
        return -900;
    return 0;
}

// Must run before the first paint. Each object is deleted before it is created, so calling this
// again rebuilds everything from the current system colours instead of failing.
void TWK3DTabControl::Initialize(DWORD dwStyle)
{
    CreateFonts(dwStyle);
    for (int i = 0; i < 2; i++)
    {
        m_brushes[i].DeleteObject();
        m_brushes[i].CreateSolidBrush(::GetSysColor(i == 0 ? COLOR_BTNFACE : COLOR_WINDOW));
        m_pens[i].DeleteObject();
        m_pens[i].CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
        m_clrText[i] = RGB(0, 0, 0);
    }
    m_penShadow.DeleteObject();
    m_penShadow.CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW));
    m_penHighlight.DeleteObject();
    m_penHighlight.CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNHIGHLIGHT));
    EnableToolTips(TRUE);
}

// Font 0 is normal weight for inactive tabs and font 1 is semibold for the active tab. Layout
// always measures with font 1, so a tab keeps its size whichever state it is in.
void TWK3DTabControl::CreateFonts(DWORD dwStyle)
{
    for (int i = 0; i < 2; i++)
    {
        LOGFONTA lf = {};
        lf.lfHeight = 15;
        lf.lfWeight = i == 0 ? FW_NORMAL : FW_SEMIBOLD;
        lf.lfCharSet = ANSI_CHARSET;
        lf.lfPitchAndFamily = FF_SWISS;
        // Escapement and orientation are set equal so the glyphs turn together with the baseline.
        lf.lfEscapement = lf.lfOrientation = Escapement(dwStyle);
        lstrcpynA(lf.lfFaceName, "Arial Narrow", LF_FACESIZE);
        m_fonts[i].DeleteObject();
        m_fonts[i].CreateFontIndirect(&lf);
    }
}

// Called from OnDestroy; Initialize can rebuild the objects afterwards.
void TWK3DTabControl::DestroyGDIObjects()
{
    for (int i = 0; i < 2; i++)
    {
        m_fonts[i].DeleteObject();
        m_pens[i].DeleteObject();
        m_brushes[i].DeleteObject();
    }
    m_penShadow.DeleteObject();
    m_penHighlight.DeleteObject();
}

TWKTab* TWK3DTabControl::CreateNewTab() { return new TWK3DTab; }

// Fonts are re-rotated only when a side bit is added, and the angle comes from the resulting
// style, so side precedence follows Escapement. Removing a side bit alone leaves the fonts and the
// layout as they were.
BOOL TWK3DTabControl::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    BOOL bResult = CWnd::ModifyStyle(dwRemove, dwAdd, nFlags);
    if (dwAdd & TWK3DTS_SIDES)
    {
        int nEscapement = Escapement(GetStyle());
        for (int i = 0; i < 2; i++)
        {
            LOGFONTA lf;
            // A font not yet created is skipped, so calling this before Initialize changes only
            // the style.
            if (!m_fonts[i].GetLogFont(&lf))
                continue;
            // Only the angle changes; the rest of each LOGFONT is passed back unchanged.
            lf.lfEscapement = lf.lfOrientation = nEscapement;
            ReplaceFont(m_fonts[i], lf);
        }
        RecalcLayout();
    }
    return bResult;
}

// nState 0 sets the inactive font and 1 the active font. Any other state, a null or handle-less
// font, or a failed GetLogFont returns FALSE and changes nothing. Layout is redone in every
// successful case, because widths are measured with font 1.
BOOL TWK3DTabControl::SetTabFont(CFont* pFont, int nState, BOOL bRedraw)
{
    LOGFONTA lf;
    if (!pFont || !pFont->GetSafeHandle() || nState < 0 || nState > 1 || !pFont->GetLogFont(&lf))
        return FALSE;
    lf.lfEscapement = lf.lfOrientation = Escapement(GetStyle());
    if (!ReplaceFont(m_fonts[nState], lf))
        return FALSE;
    RecalcLayout();
    if (bRedraw)
        InvalidateAfterFontChange(nState == 1);
    return TRUE;
}

void TWK3DTabControl::EnableTab(int nIndex, BOOL bEnable)
{
    TWK3DTab* pTab = Get3DTab(nIndex);
    // The double negation compares truth values, so any nonzero bEnable matches TRUE; an unchanged
    // state causes no repaint.
    if (!pTab || !pTab->m_bEnabled == !bEnable)
        return;
    pTab->m_bEnabled = bEnable ? TRUE : FALSE;
    // Only this tab is repainted, because being enabled does not change its size.
    InvalidateTab(nIndex);
}

BOOL TWK3DTabControl::IsTabEnabled(int nIndex)
{
    TWK3DTab* pTab = Get3DTab(nIndex);
    return pTab && pTab->m_bEnabled;
}

void TWK3DTabControl::SetTabIcon(int nIndex, LPCTSTR lpszResourceName, int cx, int cy)
{
    // An invalid index returns before any icon is loaded.
    if (!IsValidIndex(nIndex))
        return;
    // Shared: the system keeps the loaded icon, so nobody has to destroy it.
    HICON hIcon = (HICON)::LoadImageA(AfxGetResourceHandle(), lpszResourceName, IMAGE_ICON, cx, cy, LR_SHARED);
    // A failed load yields NULL, which clears the tab's icon.
    SetTabIcon(nIndex, hIcon);
}

void TWK3DTabControl::SetTabIcon(int nIndex, UINT nIDIcon, int cx, int cy)
{
    SetTabIcon(nIndex, MAKEINTRESOURCEA(nIDIcon), cx, cy);
}

void TWK3DTabControl::SetTabIcon(int nIndex, HICON hIcon)
{
    TWK3DTab* pTab = Get3DTab(nIndex);
    if (!pTab)
        return;
    pTab->m_hIcon = hIcon;
    // An icon adds kIconLength to the tab's length, so layout is redone and the tabs from nIndex
    // on, which move, are invalidated.
    RecalcLayout();
    InvalidateTabsFrom(nIndex);
}

void TWK3DTabControl::InvalidateTab(int nIndex)
{
    TWK3DTab* pTab = Get3DTab(nIndex);
    if (!pTab || !m_hWnd)
        return;
    CRect rc(pTab->m_rect);
    // Grown by one pixel to the right and bottom because the outlines draw on rc.right and
    // rc.bottom, which a RECT excludes.
    rc.right++;
    rc.bottom++;
    InvalidateRect(&rc, TRUE);
}

void TWK3DTabControl::GetTabRect(int nIndex, LPRECT lpRect)
{
    TWK3DTab* pTab = Get3DTab(nIndex);
    if (pTab)
        *lpRect = pTab->m_rect;
    else
        ::SetRectEmpty(lpRect);
}

void TWK3DTabControl::OnActivateTab(int)
{
    // The enlarged active tab moves.
    RecalcLayout();
}

int TWK3DTabControl::LabelExtent(CDC* pDC, const CString& csLabel) const
{
    // An empty label measures 0 without a GDI call.
    return csLabel.IsEmpty() ? 0 : pDC->GetTextExtent(csLabel).cx;
}

// Sums each tab's length along the strip as kLabelPad + label width + kLabelPad, plus kIconLength
// when it has an icon, all measured in font 1. bFullLabels chooses m_csFullLabel or the current
// m_csLabel, and the icon part alone goes to *pIconLength. Example: labels 40 and 30 px wide, with
// one icon on the first, give 6+40+6+19 + 6+30+6 = 113 and an icon length of 19. Before the window
// exists, both results are 0.
int TWK3DTabControl::MeasureStrip(BOOL bFullLabels, int* pIconLength)
{
    int nLength = 0, nIcons = 0;
    if (m_hWnd)
    {
        TWKMeasureDC dc;
        CFont* pOld = dc.SelectObject(&m_fonts[1]);
        for (int i = 0; i < GetTabCount(); i++)
        {
            TWK3DTab* pTab = Get3DTab(i);
            nLength += kLabelPad + LabelExtent(&dc, bFullLabels ? pTab->m_csFullLabel : pTab->m_csLabel) + kLabelPad;
            if (pTab->m_hIcon)
            {
                nLength += kIconLength;
                nIcons += kIconLength;
            }
        }
        dc.SelectObject(pOld);
    }
    if (pIconLength)
        *pIconLength = nIcons;
    return nLength;
}

// Returns the index of the widest current label. Ties go to the lowest index, since only a
// strictly wider label replaces the best. Returns -1 with no tabs, and 0 when every label is
// empty.
int TWK3DTabControl::LongestLabel(CDC* pDC) const
{
    int nLongest = -1, cxLongest = -1;
    for (int i = 0; i < GetTabCount(); i++)
    {
        int cx = LabelExtent(pDC, Get3DTab(i)->m_csLabel);
        if (cx > cxLongest)
        {
            cxLongest = cx;
            nLongest = i;
        }
    }
    return nLongest;
}

// Rewrites every m_csLabel so the strip fits nAvailable with kFitSlack to spare, and sets
// m_bShowLabels. It first collapses each label to dots: if even that strip is too long, labels
// stay that way and only the second loop cuts them. If it fits, the full labels come back and the
// first loop trims the widest one step by step.
void TWK3DTabControl::FitLabels(int /*nFullLength*/, int nIconLength, int nAvailable)
{
    int nCount = GetTabCount();
    for (int i = 0; i < nCount; i++)
    {
        TWK3DTab* pTab = Get3DTab(i);
        // Labels shorter than three characters are left whole.
        pTab->m_csLabel = pTab->m_csFullLabel.GetLength() >= 3 ? CString(kDots) : pTab->m_csFullLabel;
    }
    int nLength = MeasureStrip(FALSE);
    // Example: with 200 px available and a dots-only strip of 120, 200 >= 132, so the full labels
    // come back and are trimmed with dots.
    BOOL bEllipsis = nAvailable >= nLength + kFitSlack;
    if (bEllipsis)
    {
        for (int i = 0; i < nCount; i++)
        {
            Get3DTab(i)->m_csLabel = Get3DTab(i)->m_csFullLabel;
            Get3DTab(i)->m_bTruncated = FALSE;
        }
        nLength = MeasureStrip(FALSE);
    }
    // Labels are shown only if the strip is longer than the icons alone; the second loop below
    // runs only while this holds.
    m_bShowLabels = nAvailable > nIconLength;
    // With no room or no tabs, the labels stay as set above.
    if (nAvailable <= 0 || nCount == 0)
        return;

    TWKMeasureDC dc;
    CFont* pOld = dc.SelectObject(&m_fonts[1]);
    // Each step shortens the longest label by one character and shows "..." in its place;
    // it ends once that label cannot be shortened this way.
    while (bEllipsis && nAvailable < nLength + kFitSlack)
    {
        TWK3DTab* pTab = Get3DTab(LongestLabel(&dc));
        CString csLabel = pTab->m_csLabel;
        int n = csLabel.GetLength();
        // Stops at the dots alone or at any label under four characters.
        if (n < 4 || csLabel == kDots)
            break;
        if (!pTab->m_bTruncated)
            csLabel = csLabel.Left(csLabel.Left(3) == kDots ? n - 3 : n - 4);
        else
        {
            // An already cut label loses its trailing dots and one more character before the dots
            // go back on: "Sett..." becomes "Sett", then "Set", then "Set...".
            if (csLabel.Right(3) == kDots)
                csLabel = csLabel.Left(csLabel.GetLength() - 3);
            csLabel = csLabel.Left(std::max(csLabel.GetLength() - 1, 0));
        }
        if (pTab->m_csFullLabel.GetLength() >= 3)
            csLabel += kDots;
        pTab->m_csLabel = csLabel;
        pTab->m_bTruncated = TRUE;
        // Remeasured after each step because widths are per character, not per count.
        nLength = MeasureStrip(FALSE);
    }
    // Then characters go one by one, the dots too, until the labels are hidden.
    while (m_bShowLabels && nAvailable < nLength + kFitSlack)
    {
        BOOL bAllEmpty = TRUE;
        for (int i = 0; i < nCount; i++)
        {
            // Every tab is marked truncated, so from here on tool tips show the full labels.
            Get3DTab(i)->m_bTruncated = TRUE;
            if (!Get3DTab(i)->m_csLabel.IsEmpty())
                bAllEmpty = FALSE;
        }
        if (bAllEmpty)
        {
            // Nothing is left to cut, so labels are hidden and tabs size from pads and icons only.
            m_bShowLabels = FALSE;
            break;
        }
        TWK3DTab* pTab = Get3DTab(LongestLabel(&dc));
        // One character comes off the widest label per pass, and the dots go like any others:
        // "S..." becomes "S..".
        pTab->m_csLabel = pTab->m_csLabel.Left(pTab->m_csLabel.GetLength() - 1);
        nLength = MeasureStrip(FALSE);
    }
    dc.SelectObject(pOld);
}

// Sets the tab's m_rect at (x, y). Along the strip its length is kLabelPad, plus kIconLength with
// an icon, plus the label width and a closing kLabelPad when labels show. Across the strip it is
// m_cyTab or m_cxTab. Example: a horizontal tab with an icon and a 40 px label is 6+19+40+6 = 71
// wide and 22 high.
void TWK3DTabControl::SizeTab(int nIndex, int x, int y, DWORD dwStyle)
{
    TWK3DTab* pTab = Get3DTab(nIndex);
    if (!pTab || !m_hWnd)
        return;
    int nLength = pTab->m_hIcon ? kLabelPad + kIconLength : kLabelPad;
    if (m_bShowLabels)
    {
        TWKMeasureDC dc;
        CFont* pOld = dc.SelectObject(&m_fonts[1]);
        nLength += LabelExtent(&dc, pTab->m_csLabel) + kLabelPad;
        dc.SelectObject(pOld);
    }
    if (IsHorizontal(dwStyle))
    {
        pTab->m_nWidth = nLength;
        pTab->m_nHeight = m_cyTab;
        ::SetRect(&pTab->m_rect, x, y, x + nLength, y + m_cyTab);
    }
    else
    {
        pTab->m_nHeight = nLength;
        pTab->m_nWidth = m_cxTab;
        ::SetRect(&pTab->m_rect, x, y, x + m_cxTab, y + nLength);
    }
}

// Called after size, font, icon, style and activation changes. Without label fitting, labels show
// or hide as a whole, with the slack still required. Tabs start m_nFirstTabX or m_nFirstTabY in
// from the client edge.
void TWK3DTabControl::RecalcLayout()
{
    if (!m_hWnd)
        return;
    CRect client;
    GetClientRect(&client);
    DWORD dwStyle = GetStyle();
    BOOL bHorizontal = IsHorizontal(dwStyle);
    int nIconLength = 0;
    int nFullLength = MeasureStrip(TRUE, &nIconLength);
    int nAvailable = bHorizontal ? client.Width() : client.Height();
    if (m_bFitLabels)
        FitLabels(nFullLength, nIconLength, nAvailable);
    else
        m_bShowLabels = nAvailable > nFullLength + kFitSlack;

    if (bHorizontal)
    {
        int x = client.left + m_nFirstTabX;
        // Bottom strip: tabs hang 2 px below the top, over the edge line DrawSideEdge paints
        // there. Otherwise they rest 3 px above the bottom.
        int y = (dwStyle & TWK3DTS_BOTTOM) ? client.top + 2 : client.bottom - m_cyTab - 3;
        for (int i = 0; i < GetTabCount(); i++)
        {
            SizeTab(i, x, y, dwStyle);
            // Each tab starts where the previous one ends, so the positions chain from the first.
            x = Get3DTab(i)->m_rect.right;
        }
    }
    else
    {
        int y = client.top + m_nFirstTabY;
        // Left strip: tabs stand 3 px in from the right edge. Right strip, or no side: they start
        // 2 px from the left.
        int x = (dwStyle & TWK3DTS_LEFT) ? client.right - m_cxTab - 3 : client.left + 2;
        for (int i = 0; i < GetTabCount(); i++)
        {
            SizeTab(i, x, y, dwStyle);
            y = Get3DTab(i)->m_rect.bottom;
        }
    }

    // The active tab is enlarged after all tabs are placed, so its neighbours keep their positions
    // and are partly covered; CoveredShift recentres their content. It grows 3 px at both ends and
    // 3 px toward the edge it hangs from.
    TWK3DTab* pActive = m_bActiveTab ? Get3DTab(m_nActiveTab) : NULL;
    if (pActive && !(dwStyle & TWK3DTS_NOENLARGE))
    {
        RECT& rc = pActive->m_rect;
        switch (SideOf(dwStyle))
        {
        case sideBottom:
            ::InflateRect(&rc, 3, 0);
            rc.bottom += 3;
            break;
        case sideTop:
            ::InflateRect(&rc, 3, 0);
            rc.top -= 3;
            break;
        case sideLeft:
            ::InflateRect(&rc, 0, 3);
            rc.left -= 3;
            break;
        default:
            ::InflateRect(&rc, 0, 3);
            rc.right += 3;
            break;
        }
    }
}

// ---------------------------------------------------------------------------
// Painting

void TWK3DTabControl::FillSolidRect(CDC* pDC, int x, int y, int cx, int cy, COLORREF clr)
{
    // ExtTextOut with ETO_OPAQUE and no text fills the rect in the background colour. The old
    // colour is then restored so later text drawing is unaffected.
    COLORREF clrOld = pDC->SetBkColor(clr);
    CRect rc(x, y, x + cx, y + cy);
    pDC->ExtTextOut(0, 0, ETO_OPAQUE, &rc, NULL, 0, NULL);
    pDC->SetBkColor(clrOld);
}

void TWK3DTabControl::DrawSideEdge(CDC* pDC, const CRect& client, DWORD dwStyle)
{
    // Draws a four-pixel line along the client edge the tabs attach to, in highlight, face, shadow
    // and black bands. The flat style drops two of the bands, and for a right strip it keeps only
    // a 3-pixel highlight mark instead of the highlight and face columns.
    COLORREF hl = ::GetSysColor(COLOR_BTNHIGHLIGHT), face = ::GetSysColor(COLOR_BTNFACE);
    COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW), black = RGB(0, 0, 0);
    BOOL bFlat = (dwStyle & TWK3DTS_FLATEDGE) != 0;
    int w = client.Width(), h = client.Height();
    switch (SideOf(dwStyle))
    {
    case sideBottom:
        if (!bFlat)
        {
            FillSolidRect(pDC, client.left, client.top, w, 1, hl);
            FillSolidRect(pDC, client.left, client.top + 1, w, 1, face);
        }
        FillSolidRect(pDC, client.left, client.top + 2, w, 1, shadow);
        FillSolidRect(pDC, client.left, client.top + 3, w, 1, black);
        break;
    case sideTop:
        FillSolidRect(pDC, client.left, client.bottom - 4, w, 1, hl);
        FillSolidRect(pDC, client.left, client.bottom - 3, w, 1, face);
        if (!bFlat)
        {
            FillSolidRect(pDC, client.left, client.bottom - 2, w, 1, shadow);
            FillSolidRect(pDC, client.left, client.bottom - 1, w, 1, black);
        }
        break;
    case sideLeft:
        FillSolidRect(pDC, client.right - 4, client.top, 1, h, hl);
        FillSolidRect(pDC, client.right - 3, client.top, 1, h, face);
        if (!bFlat)
        {
            FillSolidRect(pDC, client.right - 2, client.top, 1, h, shadow);
            FillSolidRect(pDC, client.right - 1, client.top, 1, h, black);
        }
        break;
    case sideRight:
        if (bFlat)
            FillSolidRect(pDC, client.left, client.top, 3, 1, hl);
        else
        {
            FillSolidRect(pDC, client.left, client.top, 1, h, hl);
            FillSolidRect(pDC, client.left + 1, client.top, 1, h, face);
        }
        FillSolidRect(pDC, client.left + 2, client.top + 1, 1, h - 1, shadow);
        FillSolidRect(pDC, client.left + 3, client.top, 1, h, black);
        break;
    default:
        break;
    }
}

void TWK3DTabControl::DrawTab(CDC* pDC, int nIndex)
{
    TWK3DTab* pTab = Get3DTab(nIndex);
    if (!pTab)
        return;
    DWORD dwStyle = GetStyle();
    CRect rc(pTab->m_rect);
    Side side = SideOf(dwStyle);
    int cx = rc.Width() - (side == sideBottom ? 1 : 0);
    int cy = rc.Height() - (side == sideRight ? 2 : 0);
    // The face is filled first; the outline and content then draw over it.
    FillSolidRect(pDC, rc.left, rc.top, cx, cy, ::GetSysColor(COLOR_BTNFACE));
    switch (side)
    {
    case sideTop:
        DrawTabTop(pDC, pTab, dwStyle);
        break;
    case sideLeft:
        DrawTabLeft(pDC, pTab, dwStyle);
        break;
    case sideRight:
        DrawTabRight(pDC, pTab, dwStyle);
        break;
    default:
        DrawTabBottom(pDC, pTab, dwStyle);
        break;
    }
}

namespace {
// One run of connected lines in a pen.
void Stroke(CDC* pDC, CPen* pPen, std::initializer_list<POINT> points)
{
    // Leaves pPen selected in the DC. The list must hold at least one point, since the first is
    // dereferenced.
    pDC->SelectObject(pPen);
    const POINT* p = points.begin();
    pDC->MoveTo(*p);
    for (++p; p != points.end(); ++p)
        pDC->LineTo(*p);
}
}

// Each outline draws its black lines with the DC's current pen.
void TWK3DTabControl::DrawTabBottom(CDC* pDC, TWK3DTab* pTab, DWORD dwStyle)
{
    const RECT& rc = pTab->m_rect;
    int l = rc.left, t = rc.top, b = rc.bottom;
    int r = rc.right - ((dwStyle & TWK3DTS_NARROWFAR) ? 1 : 0);
    // The black pen is whichever of m_pens[0] or m_pens[1] OnPaint selected, taken before Stroke
    // replaces it.
    CPen* pBlack = CPen::FromHandle((HPEN)::GetCurrentObject(pDC->m_hDC, OBJ_PEN));
    // The top is left open where the tab meets the edge line. The shadow runs inside the bottom
    // and right with a notch, and the black traces the outer right and bottom with a cut corner.
    Stroke(pDC, &m_penHighlight, { { l, t + 1 }, { l, b - 2 } });
    Stroke(pDC, &m_penShadow, { { l + 1, b - 2 }, { l + 1, b - 1 }, { r - 2, b - 1 }, { r - 2, b - 2 },
                                { r - 1, b - 2 }, { r - 1, t }, { r, t } });
    Stroke(pDC, pBlack, { { r, t + 2 }, { r, b - 2 }, { r - 2, b }, { l + 2, b } });
    DrawTabContent(pDC, pTab, dwStyle);
}

void TWK3DTabControl::DrawTabTop(CDC* pDC, TWK3DTab* pTab, DWORD dwStyle)
{
    const RECT& rc = pTab->m_rect;
    int l = rc.left, t = rc.top, b = rc.bottom;
    int r = rc.right - ((dwStyle & TWK3DTS_NARROWFAR) ? 1 : 0);
    CPen* pBlack = CPen::FromHandle((HPEN)::GetCurrentObject(pDC->m_hDC, OBJ_PEN));
    // Open at the bottom against the edge line, with the top corners cut.
    Stroke(pDC, &m_penHighlight, { { l, b - 1 }, { l, t + 2 }, { l + 2, t }, { r - 2, t } });
    Stroke(pDC, &m_penShadow, { { r - 2, t + 1 }, { r - 1, t + 2 }, { r - 1, b } });
    Stroke(pDC, pBlack, { { r - 1, t + 1 }, { r, t + 2 }, { r, b } });
    DrawTabContent(pDC, pTab, dwStyle);
}

void TWK3DTabControl::DrawTabLeft(CDC* pDC, TWK3DTab* pTab, DWORD dwStyle)
{
    const RECT& rc = pTab->m_rect;
    int l = rc.left, t = rc.top, r = rc.right;
    int b = rc.bottom - ((dwStyle & TWK3DTS_NARROWFAR) ? 1 : 0);
    CPen* pBlack = CPen::FromHandle((HPEN)::GetCurrentObject(pDC->m_hDC, OBJ_PEN));
    // Open at the right against the edge line; the highlight is drawn after the shadow so it wins
    // at the shared corner pixel.
    Stroke(pDC, &m_penShadow, { { l + 1, b - 2 }, { l + 2, b - 1 }, { r, b - 1 } });
    Stroke(pDC, &m_penHighlight, { { l, b - 2 }, { l, t + 2 }, { l + 2, t }, { r, t } });
    Stroke(pDC, pBlack, { { l + 1, b - 1 }, { l + 2, b }, { r, b } });
    DrawTabContent(pDC, pTab, dwStyle);
}

void TWK3DTabControl::DrawTabRight(CDC* pDC, TWK3DTab* pTab, DWORD dwStyle)
{
    const RECT& rc = pTab->m_rect;
    int l = rc.left, t = rc.top, r = rc.right;
    int b = rc.bottom - ((dwStyle & TWK3DTS_NARROWFAR) ? 1 : 0);
    CPen* pBlack = CPen::FromHandle((HPEN)::GetCurrentObject(pDC->m_hDC, OBJ_PEN));
    Stroke(pDC, &m_penHighlight, { { l, t }, { r - 2, t } });
    Stroke(pDC, &m_penShadow, { { r - 2, t }, { r - 1, t + 1 }, { r - 1, b - 2 } });
    Stroke(pDC, pBlack, { { r, t + 2 }, { r, b - 2 } });
    Stroke(pDC, &m_penShadow, { { r - 1, b - 2 }, { r - 2, b - 1 }, { l, b - 1 } });
    Stroke(pDC, pBlack, { { r, b - 2 }, { r - 2, b }, { l, b } });
    DrawTabContent(pDC, pTab, dwStyle);
}

// For a horizontal strip, returns how far to move the content of the tab right next to the
// enlarged active tab, so it centres in the visible part. Returns 0 for the active tab, for other
// tabs, for vertical strips and with no enlargement. Example: a tab at 100–171 (width 71) whose
// neighbour's enlarged left edge is 165 gives nLeft 101, nRight 165, content 59, centred 101 +
// (64−59)/2 = 103, and a shift of 103 − 106 = −3.
int TWK3DTabControl::CoveredShift(const TWK3DTab* pTab, DWORD dwStyle) const
{
    int nActive = m_nActiveTab;
    const TWK3DTab* pActive = m_bActiveTab ? Get3DTab(nActive) : NULL;
    if (!pActive || pActive == pTab || (dwStyle & TWK3DTS_NOENLARGE) || !IsHorizontal(dwStyle))
        return 0;
    // Own edges: the highlight at the left, the shadow one pixel inside the right.
    int nLeft = pTab->m_rect.left + 1, nRight = pTab->m_rect.right - 1;
    if (nActive > 0 && Get3DTab(nActive - 1) == pTab)
        nRight = std::min(nRight, (int)pActive->m_rect.left);
    else if (nActive + 1 < GetTabCount() && Get3DTab(nActive + 1) == pTab)
        nLeft = std::max(nLeft, (int)pActive->m_rect.right + 1);
    else
        return 0;
    // Where the content starts when its tab shows whole, and where centring puts it.
    int nContent = pTab->m_nWidth - 12;
    int nCentred = nLeft + (nRight - nLeft - nContent) / 2;
    return nCentred - (pTab->m_rect.left + 6);
}

// Places the icon and label inside m_rect for the side. Left-side text reads upward from near the
// bottom, right-side text reads downward from near the top, and level text starts 6 px in. A
// disabled tab is embossed through an offscreen copy; an enabled one gets a focus rectangle when
// due, then its icon and clipped label.
void TWK3DTabControl::DrawTabContent(CDC* pDC, TWK3DTab* pTab, DWORD dwStyle)
{
    CRect rc(pTab->m_rect);
    Side side = SideOf(dwStyle);
    BOOL bHorizontal = IsHorizontal(dwStyle);
    CSize ext(0, 0);
    if (m_bShowLabels && !pTab->m_csLabel.IsEmpty())
        ext = pDC->GetTextExtent(pTab->m_csLabel);
    // GetTextExtent measures along the baseline; for rotated text that length runs down the strip,
    // so it moves to cy.
    if (!bHorizontal)
        std::swap(ext.cx, ext.cy);

    // Label position, then the icon's, and the label's box.
    CPoint ptLabel, ptIcon;
    CRect rcLabel;
    if (side == sideLeft)
    {
        // The rotated label is centred across the tab, and its reference point is where it starts,
        // 6 px above the bottom.
        ptLabel = CPoint(rc.left + (rc.Width() / 2 - ext.cx / 2), rc.bottom - 6);
        ptIcon = CPoint(rc.left + rc.Width() / 2 - 8, rc.bottom - 6 - 16);
        if (pTab->m_hIcon)
            ptLabel.y = ptIcon.y - 3;
        rcLabel = CRect(ptLabel.x, ptLabel.y - ext.cy, ptLabel.x + ext.cx, ptLabel.y);
    }
    else if (side == sideRight)
    {
        // For downward text the box lies to the left of and below ptLabel, as rcLabel shows, so
        // adding half the width centres it.
        ptLabel = CPoint(rc.left + rc.Width() / 2 + ext.cx / 2, rc.top + 6);
        ptIcon = CPoint(rc.left + rc.Width() / 2 - 8, rc.top + 6);
        if (pTab->m_hIcon)
            ptLabel.y += 19;
        rcLabel = CRect(ptLabel.x - ext.cx, ptLabel.y, ptLabel.x, ptLabel.y + ext.cy);
    }
    else
    {
        ptLabel = CPoint(rc.left + 6, rc.top + (rc.Height() / 2 - ext.cy / 2));
        ptIcon = CPoint(rc.left + 6, rc.top + rc.Height() / 2 - 8);
        // The enlarged active tab covers the end of a neighbour beside it: that neighbour's
        // content is centred in the part that shows, between the active tab's edge and its own.
        int nShift = CoveredShift(pTab, dwStyle);
        ptLabel.x += nShift;
        ptIcon.x += nShift;
        if (pTab->m_hIcon)
            ptLabel.x += 19;
        rcLabel = CRect(ptLabel.x, ptLabel.y, ptLabel.x + ext.cx, ptLabel.y + ext.cy);
    }
    BOOL bLabel = m_bShowLabels && !pTab->m_csLabel.IsEmpty();

    if (!pTab->m_bEnabled)
    {
        // Drawn on the face colour off screen, embossed, and copied back.
        CDC mem;
        CBitmap bmp;
        int cx = rc.Width() + 5, cy = rc.Height() + 5;
        // If either allocation fails, the disabled tab shows its face and outline but no content.
        if (!mem.CreateCompatibleDC(pDC) || !bmp.CreateCompatibleBitmap(pDC, cx, cy))
            return;
        CBitmap* pOldBmp = mem.SelectObject(&bmp);
        // Uses the font OnPaint selected, so a disabled label keeps the weight of its state.
        CFont* pOldFont = mem.SelectObject(CFont::FromHandle((HFONT)::GetCurrentObject(pDC->m_hDC, OBJ_FONT)));
        mem.FillSolidRect(0, 0, cx, cy, ::GetSysColor(COLOR_BTNFACE));
        mem.SetBkMode(TRANSPARENT);
        mem.SetTextColor(RGB(0, 0, 0));
        if (pTab->m_hIcon)
            mem.DrawIconEx(ptIcon.x - rc.left, ptIcon.y - rc.top, pTab->m_hIcon, 16, 16, 0, NULL, DI_NORMAL);
        if (bLabel)
            mem.TextOut(ptLabel.x - rc.left, ptLabel.y - rc.top, pTab->m_csLabel);
        DrawDisabled(&mem, cx, cy);
        if (pTab->m_hIcon)
            pDC->BitBlt(ptIcon.x, ptIcon.y, 16, 16, &mem, ptIcon.x - rc.left, ptIcon.y - rc.top, SRCCOPY);
        if (bLabel)
        {
            CRect rcCopy(rcLabel);
            if (bHorizontal)
                rcCopy.right = std::min(rcCopy.right, rc.right);
            pDC->BitBlt(rcCopy.left, rcCopy.top, rcCopy.Width(), rcCopy.Height(), &mem, rcCopy.left - rc.left,
                        rcCopy.top - rc.top, SRCCOPY);
        }
        mem.SelectObject(pOldFont);
        mem.SelectObject(pOldBmp);
        return;
    }

    // The focus rectangle is drawn only when the strip or its parent is a tab stop, the tab is
    // selected, and the strip itself has the focus.
    if (TabWndHasTabStop() && pTab->m_bSelected && ::GetFocus() == m_hWnd)
    {
        CRect rcFocus(rc);
        switch (side)
        {
        case sideTop:
            rcFocus.DeflateRect(2, 2, 3, 1);
            break;
        case sideLeft:
            rcFocus.DeflateRect(2, 2, 1, 3);
            break;
        case sideRight:
            rcFocus.DeflateRect(1, 2, 2, 3);
            break;
        default:
            rcFocus.DeflateRect(2, 1, 3, 2);
            break;
        }
        pDC->DrawFocusRect(&rcFocus);
    }
    if (pTab->m_hIcon)
        pDC->DrawIconEx(ptIcon.x, ptIcon.y, pTab->m_hIcon, 16, 16, 0, NULL, DI_NORMAL);
    if (bLabel)
        pDC->ExtTextOut(ptLabel.x, ptLabel.y, ETO_CLIPPED, &rc, pTab->m_csLabel, pTab->m_csLabel.GetLength(), NULL);
}

// Embosses the cx by cy image in pDC: it builds a one-bit mask from the image, then paints
// highlight and then shadow through the mask. It returns at 4 px or less in either direction,
// since the blits use cx−4 and cy−4.
void TWK3DTabControl::DrawDisabled(CDC* pDC, int cx, int cy)
{
    if (cx <= 4 || cy <= 4)
        return;
    CDC mono;
    CBitmap bmpMono;
    if (!mono.CreateCompatibleDC(pDC) || !bmpMono.CreateBitmap(cx, cy, 1, 1, NULL))
        return;
    CBitmap* pOldBmp = mono.SelectObject(&bmpMono);
    // White where the image shows the face or the highlight colour, shifted one pixel up and left.
    mono.PatBlt(0, 0, cx, cy, WHITENESS);
    // In a colour-to-mono blit, pixels equal to the background colour turn white. Face pixels and
    // then, ORed in, highlight pixels become white, so only the text and icon stay black.
    COLORREF clrOldBk = pDC->SetBkColor(::GetSysColor(COLOR_BTNFACE));
    mono.BitBlt(0, 0, cx - 1, cy - 1, pDC, 1, 1, SRCCOPY);
    pDC->SetBkColor(::GetSysColor(COLOR_BTNHIGHLIGHT));
    mono.BitBlt(0, 0, cx - 1, cy - 1, pDC, 1, 1, SRCPAINT);
    // The dark pixels of the mask are painted in highlight, then shadow one pixel up and left of it.
    pDC->SetBkColor(RGB(255, 255, 255));
    COLORREF clrOldText = pDC->SetTextColor(RGB(0, 0, 0));
    const DWORD dwPSDPxax = 0x00B8074A;
    CBrush brHighlight(::GetSysColor(COLOR_BTNHIGHLIGHT)), brShadow(::GetSysColor(COLOR_BTNSHADOW));
    CBrush* pOldBrush = pDC->SelectObject(&brHighlight);
    pDC->BitBlt(2, 2, cx - 4, cy - 4, &mono, 0, 0, dwPSDPxax);
    pDC->SelectObject(&brShadow);
    pDC->BitBlt(1, 1, cx - 3, cy - 3, &mono, 0, 0, dwPSDPxax);
    pDC->SelectObject(pOldBrush);
    pDC->SetBkColor(clrOldBk);
    pDC->SetTextColor(clrOldText);
    mono.SelectObject(pOldBmp);
}

// Everything is drawn into a bitmap the size of the client area and copied in one blit, and
// OnEraseBkgnd skips erasing, so the strip is not painted twice. Inactive tabs come first, then
// the edge line, then the active tab, so it lies over both. SaveDC and RestoreDC undo the
// selections before the bitmap is deselected.
void TWK3DTabControl::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    if (client.IsRectEmpty())
        return;
    CDC mem;
    CBitmap bmp;
    if (!mem.CreateCompatibleDC(&dc) || !bmp.CreateCompatibleBitmap(&dc, client.Width(), client.Height()))
        return;
    CBitmap* pOldBmp = mem.SelectObject(&bmp);
    int nSaved = mem.SaveDC();
    mem.SetBkMode(TRANSPARENT);
    FillSolidRect(&mem, 0, 0, client.Width(), client.Height(), ::GetSysColor(COLOR_BTNFACE));
    DWORD dwStyle = GetStyle();

    mem.SetTextColor(m_clrText[0]);
    mem.SelectObject(&m_brushes[0]);
    mem.SelectObject(&m_fonts[0]);
    mem.SelectObject(&m_pens[0]);
    for (int i = 0; i < GetTabCount(); i++)
        if (!(m_bActiveTab && i == m_nActiveTab))
            DrawTab(&mem, i);
    DrawSideEdge(&mem, client, dwStyle);
    TWK3DTab* pActive = m_bActiveTab ? Get3DTab(m_nActiveTab) : NULL;
    CRect rcMeet;
    // The active tab is drawn only when it meets the rectangle being repainted.
    if (pActive && rcMeet.IntersectRect(&pActive->m_rect, &dc.m_ps.rcPaint))
    {
        mem.SetTextColor(m_clrText[1]);
        mem.SelectObject(&m_fonts[1]);
        mem.SelectObject(&m_pens[1]);
        DrawTab(&mem, m_nActiveTab);
    }
    mem.RestoreDC(nSaved);
    dc.BitBlt(0, 0, client.Width(), client.Height(), &mem, 0, 0, SRCCOPY);
    mem.SelectObject(pOldBmp);
}

// Returning TRUE leaves the background to OnPaint's full fill.
BOOL TWK3DTabControl::OnEraseBkgnd(CDC*) { return TRUE; }

void TWK3DTabControl::OnSize(UINT nType, int cx, int cy)
{
    TWKTabControlBase::OnSize(nType, cx, cy);
    // The base class goes first, then the labels are fitted to the new length.
    RecalcLayout();
}

void TWK3DTabControl::OnDestroy()
{
    TWKTabControlBase::OnDestroy();
    // The GDI objects are freed after the base class has torn down.
    DestroyGDIObjects();
}

// ---------------------------------------------------------------------------
// Mouse and keyboard

BOOL TWK3DTabControl::TabWndHasTabStop() const
{
    // The strip or its tab window: a dialog may make either its Tab stop.
    if (!m_hWnd)
        return FALSE;
    if (::GetWindowLongA(m_hWnd, GWL_STYLE) & WS_TABSTOP)
        return TRUE;
    HWND hParent = ::GetParent(m_hWnd);
    return hParent && (::GetWindowLongA(hParent, GWL_STYLE) & WS_TABSTOP);
}

BOOL TWK3DTabControl::PreTranslateMessage(MSG* pMsg)
{
    // The mouse handlers feed the tool tips themselves.
    switch (pMsg->message)
    {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        // Returning FALSE sends these messages straight to this window's handlers, skipping the
        // base class's pre-translation.
        return FALSE;
    default:
        return TWKTabControlBase::PreTranslateMessage(pMsg);
    }
}

// Copies the message being handled with hwnd set to the strip, so the tool tip sees it as the
// strip's own; it does nothing when there is no current message.
void TWK3DTabControl::FilterCurrentToolTipMessage()
{
    const MSG* pCurrent = GetCurrentMessage();
    if (!pCurrent)
        return;
    MSG msg = *pCurrent;
    msg.hwnd = m_hWnd;
    FilterToolTipMessage(&msg);
}

int TWK3DTabControl::HitTest(CPoint point) const
{
    TWK3DTab* pActive = m_bActiveTab ? Get3DTab(m_nActiveTab) : NULL;
    // The active tab is checked first because its enlarged rect overlaps its neighbours. Disabled
    // tabs are never hit, and -1 means no enabled tab lies under the point.
    if (pActive && pActive->m_bEnabled && ::PtInRect(&pActive->m_rect, point))
        return m_nActiveTab;
    for (int i = 0; i < GetTabCount(); i++)
    {
        TWK3DTab* pTab = Get3DTab(i);
        if (pTab->m_bEnabled && ::PtInRect(&pTab->m_rect, point))
            return i;
    }
    return -1;
}

void TWK3DTabControl::OnLButtonDown(UINT, CPoint point)
{
    FilterCurrentToolTipMessage();
    int nHit = HitTest(point);
    if (nHit >= 0)
    {
        // Clicking the active tab notifies instead of activating it again.
        if (m_bActiveTab && nHit == m_nActiveTab)
            NotifyActiveTabClicked();
        else
            ActivateTab(nHit);
        // With the drag style, the mouse is captured so that OnMouseMove can drag the tab.
        if (GetStyle() & TWK3DTS_DRAGTABS)
            SetCapture();
    }
    // Focus is taken only when the strip or its parent is a tab stop.
    if (TabWndHasTabStop() && ::GetFocus() != m_hWnd)
        SetFocus();
}

void TWK3DTabControl::OnLButtonUp(UINT nFlags, CPoint point)
{
    FilterCurrentToolTipMessage();
    // Capture is released only if this window holds it.
    if ((GetStyle() & TWK3DTS_DRAGTABS) && ::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    TWKTabControlBase::OnLButtonUp(nFlags, point);
}

void TWK3DTabControl::OnRButtonDown(UINT nFlags, CPoint point)
{
    FilterCurrentToolTipMessage();
    TWKTabControlBase::OnRButtonDown(nFlags, point);
}

void TWK3DTabControl::OnRButtonUp(UINT nFlags, CPoint point)
{
    FilterCurrentToolTipMessage();
    TWKTabControlBase::OnRButtonUp(nFlags, point);
}

void TWK3DTabControl::OnLButtonDblClk(UINT, CPoint point)
{
    // Every enabled tab under the point is notified, which can be two where the enlarged active
    // tab overlaps a neighbour.
    for (int i = 0; i < GetTabCount(); i++)
    {
        TWK3DTab* pTab = Get3DTab(i);
        if (pTab && pTab->m_bEnabled && ::PtInRect(&pTab->m_rect, point))
            NotifyParent(TWKTCN_DBLCLK, (WPARAM)i, 0);
    }
}

void TWK3DTabControl::OnMouseMove(UINT nFlags, CPoint point)
{
    FilterCurrentToolTipMessage();
    // Dragging happens only while the press captured the mouse and a tab is active.
    if ((GetStyle() & TWK3DTS_DRAGTABS) && ::GetCapture() == m_hWnd && m_bActiveTab)
        DragActiveTab(point);
    else
        TWKTabControlBase::OnMouseMove(nFlags, point);
}

// Moves the active tab to the place of the tab under the cursor, but only once the cursor lies
// where the dragged tab would sit after the move. Example: dragged 10–40, target 40–100: the move
// happens past 70, and afterwards the dragged tab spans 70–100 under the cursor.
void TWK3DTabControl::DragActiveTab(CPoint point)
{
    int nDragged = m_nActiveTab;
    TWK3DTab* pDragged = Get3DTab(nDragged);
    if (!pDragged || ::PtInRect(&pDragged->m_rect, point))
        return;
    int nTarget = -1;
    for (int i = 0; i < GetTabCount() && nTarget < 0; i++)
        if (i != nDragged && ::PtInRect(&Get3DTab(i)->m_rect, point))
            nTarget = i;
    if (nTarget < 0)
        return;
    // Only where the dragged tab would lie at the target's place, so that it does not swap straight back.
    BOOL bHorizontal = IsHorizontal(GetStyle());
    const RECT& rd = pDragged->m_rect;
    const RECT& rt = Get3DTab(nTarget)->m_rect;
    int p = bHorizontal ? point.x : point.y;
    int dLow = bHorizontal ? rd.left : rd.top, dHigh = bHorizontal ? rd.right : rd.bottom;
    int tLow = bHorizontal ? rt.left : rt.top, tHigh = bHorizontal ? rt.right : rt.bottom;
    BOOL bSwap = nTarget > nDragged ? (p > dLow + (tHigh - tLow) && p < dHigh + (tHigh - tLow))
                                    : (p > tLow && p < tLow + (dHigh - dLow));
    if (!bSwap)
        return;
    HWND hFocus = ::GetFocus();
    // Removing and then inserting at nTarget shifts every tab between the two places by one.
    m_pTabArray->RemoveAt(nDragged);
    m_pTabArray->InsertAt(nTarget, pDragged);
    // The record moved: it becomes active again at its new place.
    m_bActiveTab = FALSE;
    ActivateTab(nTarget);
    // Focus is put back if activating the tab moved it elsewhere.
    if (hFocus && ::IsWindow(hFocus) && ::GetFocus() != hFocus)
        ::SetFocus(hFocus);
    // The whole strip is repainted since every tab between the two places moved.
    Invalidate(TRUE);
}

// Arrow keys move activation to the next enabled tab in that direction, skipping disabled ones;
// left and up go back, right and down go forward, whatever the orientation. At either end nothing
// happens. Other keys, or no active tab, go to the base class.
void TWK3DTabControl::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    int nStep = 0;
    if (nChar == VK_LEFT || nChar == VK_UP)
        nStep = -1;
    else if (nChar == VK_RIGHT || nChar == VK_DOWN)
        nStep = 1;
    if (nStep == 0 || !m_bActiveTab)
    {
        TWKTabControlBase::OnKeyDown(nChar, nRepCnt, nFlags);
        return;
    }
    for (int i = m_nActiveTab + nStep; IsValidIndex(i); i += nStep)
    {
        if (Get3DTab(i)->m_bEnabled)
        {
            ActivateTab(i);
            SetFocus();
            return;
        }
    }
}

void TWK3DTabControl::OnSetFocus(CWnd* pOldWnd)
{
    TWKTabControlBase::OnSetFocus(pOldWnd);
    // Repaints so the focus rectangle appears; it is drawn only for tab stops.
    if (TabWndHasTabStop())
        Invalidate(TRUE);
}

void TWK3DTabControl::OnKillFocus(CWnd* pNewWnd)
{
    TWKTabControlBase::OnKillFocus(pNewWnd);
    // Repaints so the focus rectangle disappears.
    if (TabWndHasTabStop())
        Invalidate(TRUE);
}

// The base class gets the first chance. A tab gives its full label as a tip only when its label
// was cut, or when labels are hidden with fitting off; otherwise -1 means no tip. Ids are i + 1,
// so tab 0 gets 1.
INT_PTR TWK3DTabControl::OnToolHitTest(CPoint point, TOOLINFOA* pTI) const
{
    INT_PTR nHit = TWKTabControlBase::OnToolHitTest(point, pTI);
    if (nHit != -1)
        return nHit;
    for (int i = 0; i < GetTabCount(); i++)
    {
        TWK3DTab* pTab = Get3DTab(i);
        if (!::PtInRect(&pTab->m_rect, point))
            continue;
        if (!pTab->m_bTruncated && (m_bShowLabels || m_bFitLabels))
            return -1;
        if (pTI)
        {
            pTI->hwnd = m_hWnd;
            pTI->uId = (UINT_PTR)(i + 1);
            pTI->rect = pTab->m_rect;
            pTI->lpszText = AfxAllocToolTipText(pTab->m_csFullLabel);
        }
        return i + 1;
    }
    return -1;
}
