// Column 0 of the tree: measuring and drawing the indentation, state image,
// item image, dotted lines, button and label of each row, and hit testing
// with the same geometry.
#include "framework/controls/list/TWKTreeCtrl.h"
#include "framework/controls/list/TWKListEdit.h"
#include "framework/controls/list/TWKListPrivate.h"

namespace {

// Made once per process.
CPen* TextPen()
{
    static CPen pen;
    if (pen.GetSafeHandle() == NULL)
        pen.CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_WINDOWTEXT));
    return &pen;
}

// Same lazy creation as TextPen, in the button shadow colour; DrawButton draws the button's frame
// with it.
CPen* ShadowPen()
{
    static CPen pen;
    if (pen.GetSafeHandle() == NULL)
        pen.CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW));
    return &pen;
}

const char MARKER[] = "\\{HI}";
// Matches the character count of MARKER (the escaped backslash is one character), so the second
// part starts right after the marker.
const int MARKER_LEN = 5;

// The text before and after the marker; FALSE when there is none.
BOOL SplitMarker(LPCSTR psz, CString* pFirst, CString* pSecond)
{
    // Only the first marker splits the text, so a later marker stays inside the second part; for
    // example "ab\{HI}cd" gives "ab" and "cd".
    const char* p = strstr(psz, MARKER);
    if (p == NULL)
        return FALSE;
    *pFirst = CString(psz, (int)(p - psz));
    *pSecond = CString(p + MARKER_LEN);
    return TRUE;
}

// Measuring goes to the attribute DC when the CDC has one, and to the output DC otherwise.
HDC MeasureDC(CDC* pDC) { return pDC->m_hAttribDC ? pDC->m_hAttribDC : pDC->GetSafeHdc(); }

} // namespace

TWKTreePaintContext::TWKTreePaintContext(CDC* pDC) : TWKListPaintContext(pDC), m_bMarker(FALSE), m_nFirstWidth(0)
{
    // Zeroed so that a context read before PreparePaintContext has no state bits, no text and no
    // bold flag.
    memset(&m_tvItem, 0, sizeof(m_tvItem));
}

TWKTreePaintContext::~TWKTreePaintContext() {}

// Allocated with new; the tree overrides below recognise it by dynamic_cast and fall back to the
// list behaviour for any other kind of context.
TWKListPaintContext* TWKTreeBaseC::CreatePaintContext(CDC* pDC) { return new TWKTreePaintContext(pDC); }

// ---- Preparing a row

BOOL TWKTreeBaseC::PreparePaintContext(TWKListPaintContext* pCtx)
{
    // NULL when the context was not made by CreatePaintContext above.
    TWKTreePaintContext* pTree = dynamic_cast<TWKTreePaintContext*>(pCtx);
    // A value cell measured takes no colours: each asks the owner and the focus again.
    if (pCtx->m_item.iSubItem != 0 && pTree != NULL && m_bMeasuring)
    {
        if (!PrepareCellText(pCtx))
            return FALSE;
        PickItemFont(pCtx);
        return TRUE;
    }
    // Value columns, and contexts that are not tree contexts, use the list's own preparation.
    if (pCtx->m_item.iSubItem != 0 || pTree == NULL)
        return TWKListCtrl::PreparePaintContext(pCtx);
    int nRow = pCtx->m_item.iItem;
    _Node* pNode = GetRowNode(nRow);
    if (pNode == NULL)
        return FALSE;
    TVITEMA& tv = pTree->m_tvItem;
    // The node's stored item is copied first, so any field that GetItem leaves alone keeps the
    // node's value.
    tv = pNode->m_item;
    tv.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_STATE | TVIF_HANDLE | TVIF_SELECTEDIMAGE;
    tv.hItem = reinterpret_cast<HTREEITEM>(pNode);
    tv.stateMask = 0xFFFF;
    tv.pszText = m_pszTextBuffer;
    tv.cchTextMax = TWKLIST_TEXTBUFFER;
    // Cleared so that a callback which writes nothing leaves an empty label rather than the
    // previous row's text.
    m_pszTextBuffer[0] = 0;
    GetItem(&tv, FALSE, TRUE);
    // A NULL pointer or the callback sentinel would crash the text measuring, so the shared buffer
    // is used instead.
    if (tv.pszText == NULL || tv.pszText == LPSTR_TEXTCALLBACKA)
        tv.pszText = m_pszTextBuffer;
    // These tree flags have the same values as the list flags of the same names, so the bits can
    // be copied across unchanged; focus comes from the list's focus row, not from the node.
    UINT nState = tv.state & (TVIS_SELECTED | TVIS_CUT | TVIS_DROPHILITED);
    if (tv.state & TVIS_OVERLAYMASK)
        nState |= tv.state & TVIS_OVERLAYMASK;
    if (tv.state & TVIS_STATEIMAGEMASK)
        nState |= tv.state & TVIS_STATEIMAGEMASK;
    if (GetFocusItem() == nRow)
        nState |= LVIS_FOCUSED;
    // The list-level fields now hold the tree item's text, state and image, so list code that
    // reads m_item sees the same values as the tree code.
    pCtx->m_item.mask = LVIF_TEXT | LVIF_STATE | LVIF_IMAGE;
    pCtx->m_item.state = nState;
    pCtx->m_item.stateMask = 0xFFFF;
    pCtx->m_item.pszText = tv.pszText;
    pCtx->m_item.iImage = tv.iImage;
    pCtx->m_nView = m_dwListStyle & LVS_TYPEMASK;
    // Seeded with these defaults before GetItemExState fills it for this node.
    TWKListExState ex = { 1, 0, TWKTVIS_EX_DISABLED | TWKTVIS_EX_HIDDEN };
    GetItemExState(&tv, &ex, TRUE);
    pCtx->m_exState = ex;
    // Colours are only needed for drawing; the font is picked in both cases because it decides the
    // measured size.
    if (!m_bMeasuring)
    {
        PickFillColor(pCtx);
        PickLabelBkColor(pCtx);
        PickItemColors(pCtx);
    }
    PickItemFont(pCtx);
    return TRUE;
}

void TWKTreeBaseC::MeasureItem(TWKListPaintContext* pCtx)
{
    // Saved and restored rather than cleared, so a call nested inside UpdateItemMetrics leaves the
    // outer flag set.
    BOOL bWas = m_bMeasuring;
    m_bMeasuring = TRUE;
    TWKListCtrl::MeasureItem(pCtx);
    m_bMeasuring = bWas;
}

// Measuring picks no colours: the row is prepared (and measured) without asking for the focus.
void TWKTreeBaseC::UpdateItemMetrics(int nRow, TWKListPaintContext* pCtx)
{
    BOOL bWas = m_bMeasuring;
    m_bMeasuring = TRUE;
    TWKListCtrl::UpdateItemMetrics(nRow, pCtx);
    m_bMeasuring = bWas;
}

// One memory DC for all measuring outside painting: no window DC per row.
CDC* TWKTreeBaseC::GetDrawDC(BOOL* pbDelete)
{
    // Made lazily once the window exists and then reused; if it cannot be created, the base class
    // decides and sets *pbDelete itself.
    if (m_pMeasureDC == NULL && m_hWnd)
    {
        CClientDC dc(this);
        CDC* pDC = new CDC;
        if (pDC->CreateCompatibleDC(&dc))
            m_pMeasureDC = pDC;
        else
            delete pDC;
    }
    if (m_pMeasureDC == NULL)
        return TWKListCtrl::GetDrawDC(pbDelete);
    *pbDelete = FALSE;
    return m_pMeasureDC;
}

void TWKTreeBaseC::PickItemFont(TWKListPaintContext* pCtx)
{
    pCtx->m_pFont = GetItemFont();
    TWKTreePaintContext* pTree = dynamic_cast<TWKTreePaintContext*>(pCtx);
    // Only column 0 of a tree context with TVIS_BOLD set gets a bold copy; every other case keeps
    // the normal item font.
    if (pTree == NULL || pCtx->m_item.iSubItem != 0 || !(pTree->m_tvItem.state & TVIS_BOLD) || pCtx->m_pFont == NULL)
        return;
    LOGFONTA lf;
    if (!pCtx->m_pFont->GetLogFont(&lf))
        return;
    lf.lfWeight = FW_BOLD;
    // The previous bold copy is selected nowhere: every step selects fonts inside SaveDC/RestoreDC.
    pTree->m_fontBold.DeleteObject();
    // If creation fails, the normal font picked above stays in use.
    if (pTree->m_fontBold.CreateFontIndirect(&lf))
        pCtx->m_pFont = &pTree->m_fontBold;
}

// ---- Measuring

static int TreeLevel(_Node* pNode) { return pNode ? (int)pNode->GetLevel() - 1 : 0; }

void TWKTreeBaseC::MeasureCell(TWKListPaintContext* pCtx, int* pnHeight)
{
    TWKTreePaintContext* pTree = dynamic_cast<TWKTreePaintContext*>(pCtx);
    if (pCtx->m_item.iSubItem != 0 || pTree == NULL || pCtx->m_pItem == NULL)
    {
        TWKListCtrl::MeasureCell(pCtx, pnHeight);
        return;
    }
    TWKListItem* pItem = pCtx->m_pItem;
    _Node* pNode = GetRowNode(pCtx->m_item.iItem);
    // TreeLevel subtracts one from GetLevel, so top-level nodes get 0; for example L = 2 with
    // m_nIndent 19 gives X = 38, and 57 with lines or buttons at the root.
    int L = TreeLevel(pNode);
    int X = L * m_nIndent;
    if ((m_dwTreeStyle & TVS_LINESATROOT) && (m_dwTreeStyle & (TVS_HASBUTTONS | TVS_HASLINES)))
        X += m_nIndent;
    // Zero-width rectangles at X, so a row with no images puts its label at X + 6.
    CRect rcState(X, 0, X, 0), rcIcon(X, 0, X, 0);
    int nStart = X + 6;
    IMAGEINFO info;
    CImageList* pState = GetImageList(LVSIL_STATE);
    CImageList* pImages = GetImageList(LVSIL_NORMAL);
    // The state image index sits in bits 12 to 15; 0 means no state image.
    int nStateImage = (pTree->m_tvItem.state & TVIS_STATEIMAGEMASK) >> 12;
    BOOL bState = FALSE;
    if (pState && pState->GetSafeHandle() && nStateImage != 0 && pState->GetImageInfo(nStateImage, &info))
    {
        bState = TRUE;
        rcState.SetRect(X, 0, X + info.rcImage.right - info.rcImage.left, info.rcImage.bottom - info.rcImage.top);
        rcIcon.SetRect(X, 0, X, rcState.bottom);
        nStart = rcState.right + 6;
    }
    if (pImages && pImages->GetSafeHandle() && pTree->m_tvItem.iImage != _Node::NO_IMAGE &&
        pImages->GetImageInfo(pTree->m_tvItem.iImage, &info))
    {
        int cx = info.rcImage.right - info.rcImage.left, cy = info.rcImage.bottom - info.rcImage.top;
        // Without a state image the state rectangle keeps zero width but takes the icon's height,
        // so the icon starts at X.
        if (!bState)
            rcState.SetRect(X, 0, X, cy);
        rcIcon.SetRect(rcState.right, 0, rcState.right + cx, cy);
        nStart = rcIcon.right + 6;
    }
    int nLimit;
    // One column with wrapping is limited by the inside width; one column without wrapping is
    // practically unlimited; several columns are limited by column 0's width. Each limit keeps a
    // 5-pixel right margin.
    if (GetColumnCount() < 2)
    {
        if (IsLabelWrapEnabled() && m_hWnd)
        {
            CRect rcInside;
            GetInsideRect(&rcInside);
            nLimit = rcInside.Width() - 5;
        }
        else
            nLimit = 10000 - 5;
    }
    else
        nLimit = GetColumnWidth(0) - 5;
    // The right edge stays at least one pixel past the left, so a word-break measurement always
    // has a positive width.
    CRect rcLabel(nStart, 0, std::max(nStart + 1, nLimit), 0);
    // Measured in the tree's memory DC: a window DC answers the same far more slowly.
    CDC* pDC = pCtx->m_pDC;
    // When printing, the printer DC itself is measured. Otherwise a DC that GetDrawDC hands over
    // for deletion is deleted at once, and the paint DC is used instead.
    if (!pDC->IsPrinting())
    {
        BOOL bDelete = FALSE;
        CDC* pMeasure = GetDrawDC(&bDelete);
        if (!bDelete)
            pDC = pMeasure;
        else
            delete pMeasure;
    }
    // Selected by raw handle and put back afterwards, so the measuring DC keeps its previous font.
    HGDIOBJ hOld = pCtx->m_pFont ? ::SelectObject(pDC->GetSafeHdc(), pCtx->m_pFont->GetSafeHandle()) : NULL;
    MeasureLabel(pDC, pTree, pCtx->m_item.pszText ? pCtx->m_item.pszText : "", &rcLabel);
    if (hOld)
        ::SelectObject(pDC->GetSafeHdc(), hOld);
    // The label is drawn a pixel lower than measured, so its text ends on the label's last pixel
    // row: a grid line under the row needs a row more, else it paints over what the face draws
    // at the foot of its cell (an underscore, at some sizes).
    int nLabel = rcLabel.Height() + ((m_dwListStyleEx & TWKLVS_EX_HORZGRID) ? 1 : 0);
    int nHeight = std::max({ (int)rcState.Height(), (int)rcIcon.Height(), nLabel, *pnHeight });
    // Rounded up to an even height, for example 17 becomes 18 and 18 stays 18.
    nHeight += nHeight & 1;
    if (rcLabel.Height() < nHeight)
        rcLabel.OffsetRect(0, (nHeight - rcLabel.Height()) / 2);
    // Stored relative to the cell's top-left corner; DrawSubItem, DrawLines and GetButtonRect add
    // the cell or row origin back.
    pItem->m_rcStateIcon = rcState;
    pItem->m_rcIcon = rcIcon;
    pItem->m_rcLabel = rcLabel;
    *pnHeight = nHeight;
}

// The label is drawn from its measured left (after indentation and images) to 5 pixels before
// the cell's right edge.
int TWKTreeBaseC::MeasureCellFitWidth(TWKListPaintContext* pCtx)
{
    if (pCtx->m_item.iSubItem != 0 || pCtx->m_pItem == NULL)
        return TWKListCtrl::MeasureCellFitWidth(pCtx);
    // The final + 5 matches the margin that MeasureCell keeps at the label's right.
    return pCtx->m_pItem->m_rcLabel.left + TWKListSingleLineExtent(pCtx->m_pDC, pCtx->m_pFont, pCtx->m_item.pszText) + 5;
}

void TWKTreeBaseC::MeasureLabel(CDC* pDC, TWKTreePaintContext* pBlock, LPCSTR lpszText, LPRECT lpRect)
{
    HDC hDC = MeasureDC(pDC);
    CRect rc(*lpRect);
    // The rectangle it returns always has top 0 and a height of the text height plus 2.
    if (!IsLabelWrapEnabled())
    {
        // Without wrapping, only the text before the first line break is laid out.
        int nLen = (int)strcspn(lpszText, "\r\n");
        CRect rcCalc(rc.left, 0, rc.left, 0);
        SIZE size;
        // Fast path: with no tab, one extent call measures the first line.
        if (nLen > 0 && strchr(lpszText, '\t') == NULL && ::GetTextExtentPoint32A(hDC, lpszText, nLen, &size))
        {
            // Without tabs and line breaks one extent gives what the two measurements would.
            int nFull = lpszText[nLen] == 0 ? (int)size.cx
                                             : (int)LOWORD(::GetTabbedTextExtentA(hDC, lpszText, (int)strlen(lpszText), 0, NULL));
            rc.right = rc.left + std::max((int)size.cx, nFull);
            rc.top = 0;
            rc.bottom = size.cy + 2;
            if (pBlock)
                pBlock->m_bMarker = FALSE;
            *lpRect = rc;
            return;
        }
        // An empty first line has zero width and the height of one line of the font.
        if (nLen == 0)
        {
            TEXTMETRICA tm;
            ::GetTextMetricsA(hDC, &tm);
            rcCalc.bottom = tm.tmHeight;
        }
        else
            ::DrawTextA(hDC, lpszText, nLen, &rcCalc,
                        DT_CALCRECT | DT_NOPREFIX | DT_NOCLIP | DT_EXPANDTABS | DT_SINGLELINE);
        int cx = std::max((int)rcCalc.Width(), (int)LOWORD(::GetTabbedTextExtentA(hDC, lpszText, (int)strlen(lpszText), 0, NULL)));
        rc.right = rc.left + cx;
        rc.top = 0;
        rc.bottom = rcCalc.Height() + 2;
        if (pBlock)
            pBlock->m_bMarker = FALSE;
        *lpRect = rc;
        return;
    }
    CString strFirst, strSecond;
    // With wrapping, the marker splits the label: the first part is measured as one unbroken run,
    // and the second part wraps from the point where the first part ends.
    BOOL bMarker = SplitMarker(lpszText, &strFirst, &strSecond);
    UINT nFormat = DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX;
    CRect rcCalc(rc.left, 0, rc.right, 0);
    int nFirst = 0;
    if (bMarker)
    {
        SIZE size = { 0, 0 };
        if (!strFirst.IsEmpty())
            ::GetTextExtentPoint32A(hDC, strFirst, strFirst.GetLength(), &size);
        nFirst = size.cx;
        // For example, with rc.left 40 and a first part 30 wide, the second part starts at 70; a
        // right edge at or before 70 is moved to 71.
        rcCalc.left = rc.left + nFirst;
        if (rcCalc.right <= rcCalc.left)
            rcCalc.right = rcCalc.left + 1;
        // Points into strSecond, which stays alive until the function returns.
        lpszText = strSecond;
    }
    if (*lpszText == 0)
    {
        TEXTMETRICA tm;
        ::GetTextMetricsA(hDC, &tm);
        rcCalc.right = rcCalc.left;
        rcCalc.bottom = tm.tmHeight;
    }
    else
        ::DrawTextA(hDC, lpszText, -1, &rcCalc, nFormat);
    if (pBlock)
    {
        pBlock->m_bMarker = bMarker;
        pBlock->m_strFirst = strFirst;
        pBlock->m_strSecond = strSecond;
        pBlock->m_nFirstWidth = nFirst;
    }
    // The right edge covers the first part even when the second part measures narrower or is
    // empty.
    rc.right = std::max((int)rcCalc.right, (int)rc.left + nFirst);
    rc.top = 0;
    rc.bottom = rcCalc.Height() + 2;
    *lpRect = rc;
}

// ---- Drawing

void TWKTreeBaseC::DrawSubItem(TWKListPaintContext* pCtx)
{
    TWKTreePaintContext* pTree = dynamic_cast<TWKTreePaintContext*>(pCtx);
    if (pCtx->m_item.iSubItem != 0 || pTree == NULL || pCtx->m_pItem == NULL)
    {
        TWKListCtrl::DrawSubItem(pCtx);
        return;
    }
    CDC* pDC = pCtx->m_pDC;
    TWKListItem* pItem = pCtx->m_pItem;
    const CRect& rcCell = pCtx->m_rcCell;
    int nRow = pCtx->m_item.iItem;
    // While the in-place editor is on this cell, images and lines are still drawn but the label
    // and focus rectangle are not.
    BOOL bEdited = nRow == m_nEditRow && pCtx->m_nColumn == m_nCurColumn;
    BOOL bPrinting = pDC->IsPrinting();
    UINT nState = pTree->m_tvItem.state;
    BOOL bSelected = (nState & TVIS_SELECTED) != 0;
    int nColumns = GetColumnCount();
    CRect rcLabel = pItem->m_rcLabel;
    // The measured label is relative to the cell; it is moved into DC coordinates here.
    rcLabel.OffsetRect(rcCell.left, rcCell.top);
    // With several columns, or when printing, the label reaches to 5 pixels before the cell's
    // right edge, whatever width was measured.
    if (nColumns > 1 || bPrinting)
        rcLabel.right = rcCell.right - 5;
    // The whole cell is filled first; the images, lines, button and label are then drawn on top of
    // it.
    pDC->FillSolidRect(&rcCell, pCtx->m_crFill);

    CImageList* pState = GetImageList(LVSIL_STATE);
    int nStateImage = (nState & TVIS_STATEIMAGEMASK) >> 12;
    // An index past the end of the state list is treated as no state image.
    if (pState && pState->GetSafeHandle() && nStateImage >= pState->GetImageCount())
        nStateImage = 0;
    if (pState && pState->GetSafeHandle() && nStateImage > 0)
    {
        // The list's background colour is set to the fill only for this draw and then restored, so
        // ILD_NORMAL paints the same colour as the cell around the image.
        COLORREF crOld = pState->SetBkColor(pCtx->m_crFill);
        ::ImageList_Draw(pState->GetSafeHandle(), nStateImage, pDC->GetSafeHdc(),
                         rcCell.left + pItem->m_rcStateIcon.left, rcCell.top + pItem->m_rcStateIcon.top, ILD_NORMAL);
        pState->SetBkColor(crOld);
    }
    CImageList* pImages = GetImageList(LVSIL_NORMAL);
    int nImage = bSelected ? pTree->m_tvItem.iSelectedImage : pTree->m_tvItem.iImage;
    if (pImages && pImages->GetSafeHandle() && nImage != _Node::NO_IMAGE && pItem->m_rcIcon.Width() > 0)
    {
        // NO_IMAGE was excluded above; any other index out of range falls back to image 0.
        if (nImage < 0 || nImage >= pImages->GetImageCount())
            nImage = 0;
        UINT nStyle = ILD_NORMAL;
        BOOL bFocus = m_hWnd && FocusWnd() == m_hWnd;
        // The blended selected look is used only for a selected row while the tree has focus, or
        // for the drop target, and only when TWKLVS_EX_BLENDSELIMAGE is set.
        if (((bSelected && bFocus) || nRow == GetDropHighlight()) && (m_dwListStyleEx & TWKLVS_EX_BLENDSELIMAGE))
            nStyle = ILD_SELECTED;
        // The overlay index comes from state bits 8 to 11.
        nStyle |= INDEXTOOVERLAYMASK((nState & TVIS_OVERLAYMASK) >> 8);
        ::ImageList_Draw(pImages->GetSafeHandle(), nImage, pDC->GetSafeHdc(), rcCell.left + pItem->m_rcIcon.left,
                         rcCell.top + pItem->m_rcIcon.top, nStyle);
    }
    CRect rcRow(rcCell.left, rcCell.top, rcCell.right, rcCell.bottom);
    if (bPrinting || pDC->RectVisible(&rcRow))
    {
        if (m_dwTreeStyle & TVS_HASLINES)
            DrawLines(pCtx);
        if (m_dwTreeStyle & TVS_HASBUTTONS)
            DrawButton(pCtx);
    }
    // The text background reaches 3 pixels past the label on each side over the full cell height;
    // full-row select widens it to the cell's right, and otherwise several columns stop it 2
    // pixels before column 0 ends.
    CRect rcText(rcLabel.left - 3, rcCell.top, rcLabel.right + 3, rcCell.bottom);
    if ((m_dwListStyleEx & TWKLVS_EX_FULLROWSELECT) && nColumns >= 1)
        rcText.right = rcCell.right;
    else if (nColumns >= 2)
        rcText.right = std::min((int)rcText.right, (int)rcCell.left + GetColumnWidth(0) - 2);
    if (bEdited)
        return;
    pDC->FillSolidRect(&rcText, pCtx->m_crTextBk);
    // SaveDC and RestoreDC undo the font selection, which the bold-font handling in PickItemFont
    // depends on.
    int nSaved = pDC->SaveDC();
    if (pCtx->m_pFont)
        pDC->SelectObject(pCtx->m_pFont);
    pDC->SetTextColor(pCtx->m_crText);
    pDC->SetBkMode(TRANSPARENT);
    CRect rcDraw = rcLabel;
    rcDraw.OffsetRect(0, 1);
    LPCSTR psz = pCtx->m_item.pszText ? pCtx->m_item.pszText : "";
    // Without wrapping, only the first line is drawn, with an ellipsis if it is too wide.
    if (!IsLabelWrapEnabled())
        pDC->DrawText(psz, (int)strcspn(psz, "\r\n"), &rcDraw,
                      DT_END_ELLIPSIS | DT_NOPREFIX | DT_EXPANDTABS | DT_SINGLELINE | DT_VCENTER);
    else
    {
        CString strFirst, strSecond;
        // The split is made again from the text, not taken from the context; the first part is
        // drawn on one line, and the second part wraps from the first part's right edge.
        if (SplitMarker(psz, &strFirst, &strSecond))
        {
            CSize size(0, 0);
            if (!strFirst.IsEmpty())
                size = pDC->GetTextExtent(strFirst);
            CRect rcFirst(rcDraw.left, rcDraw.top, rcDraw.left + size.cx, rcDraw.bottom);
            pDC->DrawText(strFirst, &rcFirst, DT_NOPREFIX | DT_EXPANDTABS | DT_SINGLELINE);
            CRect rcSecond(rcDraw.left + size.cx, rcDraw.top, rcDraw.right, rcDraw.bottom);
            pDC->DrawText(strSecond, &rcSecond, DT_NOPREFIX | DT_EXPANDTABS | DT_WORDBREAK);
        }
        else
            pDC->DrawText(psz, -1, &rcDraw, DT_NOPREFIX | DT_EXPANDTABS | DT_WORDBREAK | DT_VCENTER);
    }
    pDC->RestoreDC(nSaved);
    BOOL bFullRow = (m_dwListStyleEx & TWKLVS_EX_FULLROWSELECT) != 0;
    // With full-row select and several columns the focus rectangle is not drawn here; otherwise it
    // is drawn on the text rectangle only while the tree has the keyboard focus.
    if ((!bFullRow || nColumns == 1) && nRow == GetFocusItem() && m_hWnd && FocusWnd() == m_hWnd)
    {
        // Fixed colours, so the pattern DrawFocusRect draws does not depend on the label's
        // colours.
        pDC->SetTextColor(RGB(0, 0, 0));
        pDC->SetBkColor(RGB(255, 255, 255));
        pDC->DrawFocusRect(&rcText);
    }
}

// Every other pixel from nFrom (moved back to an even content position) up to nTo.
static void DrawDots(CDC* pDC, int nOrigin, int nFrom, int nTo, int nAt, BOOL bHorz, COLORREF crGap)
{
    // Keeps the dots where origin plus position is even; with origin 3 and nFrom 10 the sum is 13,
    // so drawing starts at 9.
    if ((nOrigin + nFrom) & 1)
        --nFrom;
    COLORREF crDot = ::GetSysColor(COLOR_BTNSHADOW);
    for (int i = nFrom; i < nTo; i += 2)
    {
        pDC->SetPixel(bHorz ? i : nAt, bHorz ? nAt : i, crDot);
        // Gap pixels are painted in crGap, so dots drawn earlier at other positions are covered
        // over.
        if (i + 1 < nTo)
            pDC->SetPixel(bHorz ? i + 1 : nAt, bHorz ? nAt : i + 1, crGap);
    }
}

void TWKTreeBaseC::DrawHorzLine(CDC* pDC, BOOL, int x1, int x2, int y)
{
    // A printer gets a solid line; on screen the dots are phased by m_nHorzOffset. Both ways stop
    // before x2.
    if (pDC->IsPrinting())
    {
        pDC->MoveTo(x1, y);
        pDC->LineTo(x2, y);
    }
    else
        DrawDots(pDC, m_nHorzOffset, x1, x2, y, TRUE, GetBkColor());
}

// The vertical version of DrawHorzLine, phased by m_nVertOffset and ending before y2.
void TWKTreeBaseC::DrawVertLine(CDC* pDC, BOOL, int x, int y1, int y2)
{
    if (pDC->IsPrinting())
    {
        pDC->MoveTo(x, y1);
        pDC->LineTo(x, y2);
    }
    else
        DrawDots(pDC, m_nVertOffset, y1, y2, x, FALSE, GetBkColor());
}

void TWKTreeBaseC::DrawLines(TWKListPaintContext* pCtx)
{
    _Node* pNode = GetRowNode(pCtx->m_item.iItem);
    TWKListItem* pItem = pCtx->m_pItem;
    if (pNode == NULL || pItem == NULL)
        return;
    CDC* pDC = pCtx->m_pDC;
    const CRect& rcCell = pCtx->m_rcCell;
    BOOL bSelected = (pCtx->m_item.state & LVIS_SELECTED) != 0;
    int L = TreeLevel(pNode), I = m_nIndent;
    BOOL bImage = pItem->m_rcIcon.Width() > 0;
    BOOL bRootLines = (m_dwTreeStyle & TVS_LINESATROOT) != 0;
    const CRect& rcAnchor = bImage ? pItem->m_rcIcon : pItem->m_rcLabel;
    // A is the x of the connector one level up, at the centre of the icon or 8 pixels in without
    // one; B is the middle of the icon or label; E is where the horizontal stub ends, just before
    // the first image or the label.
    int A = rcCell.left + (L - 1) * I + (bImage ? pItem->m_rcIcon.Width() / 2 : 8);
    int B = rcCell.top + (rcAnchor.top + rcAnchor.bottom) / 2;
    int E = rcCell.left + (pItem->m_rcStateIcon.Width() > 0 ? pItem->m_rcStateIcon.left : rcAnchor.left);
    // The same parity steps as in GetButtonRect keep the lines running through the button's
    // centre; for example L = 2, I = 19 and a 16-pixel icon give A = 27, which becomes 28, and
    // then 47 with lines at the root.
    if ((B - m_nVertOffset) & 1)
        ++B;
    if ((m_nHorzOffset + A) & 1)
        ++A;
    if (bRootLines)
        A += I;
    // Top-level nodes get a horizontal stub only when lines are drawn at the root.
    if (bRootLines || L >= 1)
        DrawHorzLine(pDC, bSelected, A, E - 1, B);
    if (!bRootLines && L == 0)
        return;
    // The first row has nothing above it to connect to.
    if (pCtx->m_item.iItem > 0)
        DrawVertLine(pDC, bSelected, A, rcCell.top, B);
    // An expanded node with children drops a line from below its anchor to the cell bottom, at the
    // x of its children's connectors.
    if (pNode->IsExpanded() && DeclaresChildren(pNode))
        DrawVertLine(pDC, bSelected, A + I, B + rcAnchor.Height() / 2, rcCell.bottom);
    int nLevels = bRootLines ? L + 1 : L;
    TWKTreeNode* p = pNode;
    // Walks up the ancestors with A moving one indent left at each step; each node that has a next
    // sibling continues its line through this row, starting from B for the row's own node and from
    // the top for the ancestors.
    for (int k = 0; k < nLevels && p != NULL && p != m_pRoot; ++k, p = p->m_pParent, A -= I)
    {
        if (p->GetNextSibling())
            DrawVertLine(pDC, bSelected, A, k == 0 ? B : rcCell.top, rcCell.bottom);
    }
}

int TWKTreeBaseC::GetButtonRect(LPRECT lpRect, int nRow, CPoint ptCell)
{
    // Returns half the button size, with the rectangle in the coordinate space of ptCell; a
    // missing row gives an empty rectangle and 0.
    _Node* pNode = GetRowNode(nRow);
    TWKListItem* pItem = GetItemPtr(nRow);
    if (pNode == NULL || pItem == NULL)
    {
        ::SetRectEmpty(lpRect);
        return 0;
    }
    int L = TreeLevel(pNode), I = m_nIndent;
    int x, y, nSize;
    CImageList* pState = GetImageList(LVSIL_STATE);
    BOOL bState = pState && pState->GetSafeHandle() && (pNode->m_item.state & TVIS_STATEIMAGEMASK) &&
                  pItem->m_rcStateIcon.Width() > 0;
    if (pItem->m_rcIcon.Width() > 0 || bState)
    {
        const CRect& rc = pItem->m_rcIcon.Width() > 0 ? pItem->m_rcIcon : pItem->m_rcStateIcon;
        x = (L - 1) * I + rc.Width() / 2 + ptCell.x;
        y = (rc.top + rc.bottom) / 2 + ptCell.y;
        // The size scales with the icon height, capped at 15: a 16-pixel icon gives 9, and a
        // 32-pixel icon gives 19, capped to 15.
        nSize = std::min(15, pItem->m_rcIcon.Height() * 20 / 33);
    }
    else
    {
        x = (L - 1) * I + ptCell.x + 8;
        y = (pItem->m_rcLabel.top + pItem->m_rcLabel.bottom) / 2 + ptCell.y;
        nSize = 8;
    }
    if ((y - m_nVertOffset) & 1)
        ++y;
    if ((m_nHorzOffset + x) & 1)
        ++x;
    if ((m_dwTreeStyle & TVS_LINESATROOT) && (m_dwTreeStyle & (TVS_HASBUTTONS | TVS_HASLINES)))
        x += I;
    int h = nSize / 2;
    ::SetRect(lpRect, x - h, y - h, x - h + nSize, y - h + nSize);
    // An even size gets one more pixel, so the button is always an odd width centred on x; size 8
    // with x = 28 gives 24 to 33.
    if (!(nSize & 1))
    {
        lpRect->right++;
        lpRect->bottom++;
    }
    return h;
}

void TWKTreeBaseC::DrawButton(TWKListPaintContext* pCtx)
{
    _Node* pNode = GetRowNode(pCtx->m_item.iItem);
    // Only nodes that declare children get a button.
    if (pNode == NULL || !DeclaresChildren(pNode))
        return;
    CDC* pDC = pCtx->m_pDC;
    CRect rc;
    GetButtonRect(&rc, pCtx->m_item.iItem, pCtx->m_rcCell.TopLeft());
    if (rc.IsRectEmpty())
        return;
    int nSaved = pDC->SaveDC();
    // White, or the tree's background colour while the window is disabled.
    COLORREF crFill = (m_hWnd && !IsWindowEnabled()) ? GetBkColor() : RGB(255, 255, 255);
    CBrush brush(crFill);
    pDC->SelectObject(&brush);
    pDC->SelectObject(ShadowPen());
    pDC->Rectangle(&rc);
    pDC->SelectObject(TextPen());
    // The strokes are a third of the width; a 9-pixel button gives pixels cx - 2 to cx + 2, since
    // LineTo stops before its end point.
    int h = rc.Width() / 3;
    int cx = rc.left + rc.Width() / 2, cy = rc.top + rc.Height() / 2;
    pDC->MoveTo(cx - h + 1, cy);
    pDC->LineTo(cx + h, cy);
    if (!pNode->IsExpanded())
    {
        pDC->MoveTo(cx, cy - h + 1);
        pDC->LineTo(cx, cy + h);
    }
    // Restoring deselects the local brush before its destructor deletes it.
    pDC->RestoreDC(nSaved);
}

// ---- Hit testing

HTREEITEM TWKTreeBaseC::HitTest(int x, int y, UINT* pFlags)
{
    UINT nHit = 0;
    int nColumn = -1;
    // The list hit test supplies the row and its flags, and they are mapped onto tree flags here.
    int nRow = TWKListCtrl::HitTest(x, y, &nHit, &nColumn);
    UINT nFlags = 0;
    HTREEITEM hItem = NULL;
    if (nRow >= 0 && (nHit & 0x2000))
    {
        nFlags = TWKTVHT_ONROW;
        _Node* pNode = GetRowNode(nRow);
        if (nHit & LVHT_ONITEMLABEL)
            nFlags |= TVHT_ONITEMLABEL;
        else if (nHit & LVHT_ONITEMICON)
            nFlags |= TVHT_ONITEMICON;
        else if (nHit & LVHT_ONITEMSTATEICON)
            nFlags |= TVHT_ONITEMSTATEICON;
        else if (nHit & 0x4000)
        {
            // A hit on the indentation is tested against the button rectangle, which is built from
            // the row's bounds; inside the button, the flags become the row and the button only.
            nFlags |= TVHT_ONITEMINDENT;
            if (m_dwTreeStyle & TVS_HASBUTTONS)
            {
                CRect rcRow;
                TWKListCtrl::GetItemRect(nRow, &rcRow, LVIR_BOUNDS);
                CRect rcButton;
                GetButtonRect(&rcButton, nRow, CPoint(rcRow.left, rcRow.top));
                if (pNode && DeclaresChildren(pNode) && rcButton.PtInRect(CPoint(x, y)))
                    nFlags = TWKTVHT_ONROW | TVHT_ONITEMBUTTON;
            }
        }
        else if (nHit & 0x8000)
            nFlags |= TVHT_ONITEMRIGHT;
        // A plain row hit with no part named returns no item unless full-row select is on; the
        // flags still report the row.
        if (nFlags != TWKTVHT_ONROW || (m_dwListStyleEx & TWKLVS_EX_FULLROWSELECT))
            hItem = reinterpret_cast<HTREEITEM>(pNode);
    }
    else if (nHit & LVHT_ABOVE)
        nFlags = TVHT_ABOVE;
    else if (nHit & LVHT_BELOW)
        nFlags = TVHT_BELOW;
    else if (nHit & LVHT_TOLEFT)
        nFlags = TVHT_TOLEFT;
    else if (nHit & LVHT_TORIGHT)
        nFlags = TVHT_TORIGHT;
    else if (nHit & 0x800)
        nFlags = TWKTVHT_ONHEADERDIVIDER;
    else if (nHit & 0x1000)
        nFlags = TWKTVHT_ONHEADERBUTTON;
    else
        nFlags = TVHT_NOWHERE;
    // pFlags may be NULL.
    if (pFlags)
        *pFlags = nFlags;
    return hItem;
}
