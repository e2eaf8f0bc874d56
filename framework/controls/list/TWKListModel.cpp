// The list's data model: creation, styles, colours, image lists; columns,
// rows, cells and the selection.
#include "framework/controls/list/TWKListCtrl.h"
#include "framework/controls/list/TWKListEdit.h"
#include "framework/frameworkres.h"
#include "framework/controls/list/TWKListPrivate.h"
#include <utility>

// Run-time class information, so both list classes answer IsKindOf and dynamic casts.
IMPLEMENT_DYNAMIC(TWKListBaseC, CWnd)
IMPLEMENT_DYNAMIC(TWKListCtrl, TWKListBaseC)

namespace {

// Window-style bits that belong to the list's own style words.
const DWORD LIST_STYLE_BITS = 0x0000f3ff;
// The bits of LIST_STYLE_BITS and LIST_EXSTYLE_BITS are taken out of the window's create styles by
// SplitCreateStyles and kept in m_dwListStyle and m_dwListStyleEx instead.
const DWORD LIST_EXSTYLE_BITS = 0x1ff00000;

// Shared colours, read once per program.
struct SharedColors
{
    // Menu, menu text and button-face colours read from the system; the TWKList*Color functions
    // below return them and TWKListReloadSharedColors refreshes them.
    COLORREF crMenu, crMenuText, crBtnFace;
    SharedColors()
        : crMenu(::GetSysColor(COLOR_MENU)), crMenuText(::GetSysColor(COLOR_MENUTEXT)),
          crBtnFace(::GetSysColor(COLOR_BTNFACE)) {}
};

// Returns a heap copy of a label that the caller owns, except that NULL and LPSTR_TEXTCALLBACK
// come back unchanged as markers for no text and for text the owner supplies; FreeText skips the
// same two markers.
LPSTR CopyText(LPCSTR lpszText)
{
    if (lpszText == NULL || lpszText == LPSTR_TEXTCALLBACK)
        return (LPSTR)lpszText;
    size_t n = strlen(lpszText) + 1;
    LPSTR p = new char[n];
    memcpy(p, lpszText, n);
    return p;
}

void FreeText(LPSTR lpsz)
{
    if (lpsz != NULL && lpsz != LPSTR_TEXTCALLBACK)
        delete[] lpsz;
}

// A function-local static, built on the first call; C++ makes that first initialisation
// thread-safe.
SharedColors& TWKListSharedColors()
{
    static SharedColors colors;
    return colors;
}

} // namespace

COLORREF TWKListMenuColor() { return TWKListSharedColors().crMenu; }
COLORREF TWKListMenuTextColor() { return TWKListSharedColors().crMenuText; }
COLORREF TWKListBtnFaceColor() { return TWKListSharedColors().crBtnFace; }
// A fresh set is assigned over the static, so every later call of the three getters sees the new
// colours.
void TWKListReloadSharedColors() { TWKListSharedColors() = SharedColors(); }

// ---- Rows and cells

TWKListSubItem::~TWKListSubItem() { FreeText(m_pszText); }

// Replaces the cell's text; the old copy is freed and the callback marker may be set or replaced
// like any text.
void TWKListSubItem::SetText(LPCSTR lpszText)
{
    FreeText(m_pszText);
    m_pszText = CopyText(lpszText);
}

// A height of -1 with m_bNeedsMeasure TRUE marks a row still to be measured; the three rectangles
// start empty.
TWKListItem::TWKListItem()
    : m_pszText(NULL), m_nState(0), m_nImage(0), m_lParam(0), m_nHeight(-1), m_nExState(0),
      m_bNeedsMeasure(TRUE)
{
    m_rcLabel.SetRectEmpty();
    m_rcIcon.SetRectEmpty();
    m_rcStateIcon.SetRectEmpty();
}

// A row owns its sub-item cells and its text and frees both.
TWKListItem::~TWKListItem()
{
    for (INT_PTR i = 0; i < m_subItems.GetSize(); ++i)
        delete (TWKListSubItem*)m_subItems[i];
    FreeText(m_pszText);
}

void TWKListItem::SetText(LPCSTR lpszText)
{
    FreeText(m_pszText);
    m_pszText = CopyText(lpszText);
}

// m_item is a plain struct cleared with memset; the cell rectangle starts empty.
TWKListPaintContext::TWKListPaintContext(CDC* pDC)
    : m_exState(), m_pDC(pDC), m_nColumn(0), m_nView(0), m_dwReserved(0), m_pFont(NULL), m_pItem(NULL),
      m_pSubItem(NULL), m_pColumn(NULL), m_crText(0), m_crTextBk(0), m_crFill(0), m_crLabelBk(0)
{
    memset(&m_item, 0, sizeof(m_item));
    m_rcCell.SetRectEmpty();
}

// ---- Construction and creation

// cppcheck-suppress uninitMemberVar ; the body sets each image list to NULL
TWKListBaseC::TWKListBaseC()
    : m_nTypeAheadTimeout(nTypeAheadTimeoutDefault), m_nWheelAccum(0), m_nTopIndex(0), m_nHeaderHeight(20),
      m_nPendingEditRow(-1), m_nCurColumn(0), m_nEditRow(-1), m_nSubItemCount(0), m_nFocusRow(-1),
      m_nDropRow(-1), m_nAnchorRow(-1), m_lLastResult(0), m_bStateCallback(FALSE), m_bExStateCallback(FALSE),
      m_nTimer1(0), m_nTimer2(0), m_nTimer3(0), m_nTypeAheadFlags(0), m_dwListStyle(0), m_dwListStyleEx(0),
      m_dwScrollBars(0), m_bOverDivider(FALSE), m_bSelVeto(FALSE), m_bEndEditGuard(FALSE),
      m_bAutoUpdate(FALSE), m_bItemDrag(FALSE), m_bHeaderDrag(FALSE), m_bArmed(FALSE), m_bAutoSysColors(FALSE),
      m_hColumnCursor(NULL), m_pItemFont(NULL), m_pHeaderFont(NULL), m_pHeaderDragImage(NULL),
      m_nHorzOffset(0), m_nVertOffset(0), m_pNotifyWnd(NULL), m_nPressedColumn(-1), m_nHeaderDropTarget(-1)
{
    // All four image-list slots start empty; GetImageList and SetImageList index them 0..3.
    for (CImageList*& p : m_pImageLists)
        p = NULL;
    // No cached scroll-bar handles yet; GetScrollBarCtrl looks them up when first asked.
    m_hScrollBars[0] = m_hScrollBars[1] = NULL;
    // OnSysColorChange loads colours only while auto colours are on, so the flag is on just for
    // this call: every list starts with system colours but follows later system changes only after
    // SetAutoSysColors(TRUE).
    m_bAutoSysColors = TRUE;
    OnSysColorChange();
    m_bAutoSysColors = FALSE;
    // Scratch text buffer of TWKLIST_TEXTBUFFER bytes, starting as an empty string.
    m_pszTextBuffer = new char[TWKLIST_TEXTBUFFER];
    m_pszTextBuffer[0] = 0;
    // Tip and edit helpers exist from construction on, before any window, so handlers and deletion
    // code can reach m_pTip at any time.
    m_pTip = new TWKListTip(this);
    m_pEdit = new TWKListEdit(this);
}

TWKListBaseC::~TWKListBaseC()
{
    // A window still alive here gets its WM_DESTROY through this class's map.
    if (m_hWnd && ::IsWindow(m_hWnd) && FromHandlePermanent(m_hWnd) == this)
        DestroyWindow();
    // A derived tree deletes its own items and columns in its own destructor.
    TWKListBaseC::DeleteAllItems();
    TWKListBaseC::DeleteAllColumns();
    // Lists whose window went without this class's WM_DESTROY still own their copies.
    if (!(m_dwListStyle & LVS_SHAREIMAGELISTS))
        for (CImageList*& p : m_pImageLists)
        {
            delete p;
            p = NULL;
        }
    // Tip and edit are deleted last, after DestroyWindow and DeleteAllItems, both of which still
    // reach the tip.
    delete m_pTip;
    delete m_pEdit;
    delete[] m_pszTextBuffer;
}

// MFC-style overload: class and window names are ignored and the call goes to the style-based
// Create without an extended style.
BOOL TWKListBaseC::Create(LPCSTR, LPCSTR, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID,
                          CCreateContext* pContext)
{
    return Create(dwStyle, 0, rect, pParentWnd, nID, pContext);
}

// The create context is ignored; a NULL parent makes a window without parent.
BOOL TWKListBaseC::Create(DWORD dwStyle, DWORD dwExStyle, const RECT& rect, CWnd* pParentWnd, UINT nID,
                          CCreateContext*)
{
    return CreateEx(dwExStyle, NULL, NULL, dwStyle, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, pParentWnd ? pParentWnd->GetSafeHwnd() : NULL, nID);
}

BOOL TWKListBaseC::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID, CCreateContext* pContext)
{
    return Create(dwStyle, 0, rect, pParentWnd, nID, pContext);
}

// Builds the CREATESTRUCT itself so PreCreateWindow can adjust it, then takes the list's own style
// bits out before the window is made. The class is registered with CS_DBLCLKS, without which no
// WM_LBUTTONDBLCLK reaches OnLButtonDblClk, and with the arrow cursor.
BOOL TWKListBaseC::CreateEx(DWORD dwExStyle, LPCSTR, LPCSTR, DWORD dwStyle, int x, int y, int cx, int cy,
                            HWND hWndParent, UINT nID, LPVOID lpParam)
{
    CREATESTRUCT cs;
    memset(&cs, 0, sizeof(cs));
    cs.dwExStyle = dwExStyle;
    cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, AfxArrowCursor());
    cs.style = dwStyle;
    cs.x = x;
    cs.y = y;
    cs.cx = cx;
    cs.cy = cy;
    cs.hwndParent = hWndParent;
    // A child window's menu handle carries its control id.
    cs.hMenu = (HMENU)(UINT_PTR)nID;
    cs.hInstance = AfxGetInstanceHandle();
    cs.lpCreateParams = lpParam;
    // A derived PreCreateWindow may change the structure; FALSE stops creation before any window
    // exists.
    if (!PreCreateWindow(cs))
        return FALSE;
    SplitCreateStyles(&cs);
    return CWnd::CreateEx(cs.dwExStyle, cs.lpszClass, cs.lpszName, cs.style, cs.x, cs.y, cs.cx, cs.cy,
                          cs.hwndParent, cs.hMenu, cs.lpCreateParams);
}

// Moves the list's bits out of both window style words and adds them to m_dwListStyle and
// m_dwListStyleEx without redraw; bits already in the list style words stay set.
void TWKListBaseC::SplitCreateStyles(CREATESTRUCT* pcs)
{
    DWORD dwStyle = pcs->style & LIST_STYLE_BITS;
    DWORD dwExStyle = pcs->dwExStyle & LIST_EXSTYLE_BITS;
    pcs->style &= ~LIST_STYLE_BITS;
    pcs->dwExStyle &= ~LIST_EXSTYLE_BITS;
    ModifyListStyle(0, dwStyle, FALSE);
    ModifyListStyleEx(0, dwExStyle, FALSE);
}

// Replaces a placeholder dialog control with a list of the same id, styles and rectangle, with a
// border added; the placeholder is destroyed before the list is created, so when creation fails
// the dialog has neither.
BOOL TWKListBaseC::CreateFromDlgItem(UINT nID, CWnd* pDialog)
{
    CWnd* pItem = pDialog ? pDialog->GetDlgItem(nID) : NULL;
    if (pItem == NULL)
        return FALSE;
    DWORD dwStyle = pItem->GetStyle() | WS_BORDER;
    DWORD dwExStyle = pItem->GetExStyle();
    CRect rc;
    pItem->GetWindowRect(&rc);
    // Window rectangle into dialog client coordinates, the coordinates Create takes for a child.
    pDialog->ScreenToClient(&rc);
    pItem->DestroyWindow();
    return Create(dwStyle, dwExStyle, rc, pDialog, nID);
}

// Loads the column-sizing cursor that OnSetCursor uses, and gives a list not in report view a
// single label column 0, 20 pixels wide, with the header hidden.
int TWKListBaseC::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CWnd::OnCreate(lpcs) == -1)
        return -1;
    m_hColumnCursor = ::LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(IDC_TWK_COLUMNSIZE));
    // Report view may be named in the create styles or in the list style word that
    // SplitCreateStyles filled; only when neither has it is the column added.
    if ((lpcs->style & LVS_TYPEMASK) != LVS_REPORT && (m_dwListStyle & LVS_TYPEMASK) != LVS_REPORT)
    {
        m_dwListStyle |= LVS_NOCOLUMNHEADER;
        InsertColumn(0, "", LVCFMT_LEFT, 20, 0, 0, TRUE);
    }
    return 0;
}

// Releases what belongs to the window: the auto-scroll timer, owned image-list copies, the tip
// window, rows and columns; the tip and edit objects stay until the destructor.
void TWKListBaseC::OnDestroy()
{
    KillAutoScrollTimer();
    if (!(m_dwListStyle & LVS_SHAREIMAGELISTS))
    {
        for (CImageList*& p : m_pImageLists)
        {
            delete p;
            p = NULL;
        }
    }
    if (m_pTip->GetSafeHwnd())
        m_pTip->DestroyWindow();
    DeleteAllItems();
    DeleteAllColumns();
    CWnd::OnDestroy();
}

// Finds the scroll-bar child with the list's horizontal or vertical id; any other bar value, or a
// list without a window, gives NULL.
CScrollBar* TWKListBaseC::GetScrollBarCtrl(int nBar) const
{
    if (m_hWnd == NULL)
        return NULL;
    UINT nID = nBar == SB_HORZ ? TWKLIST_ID_HSCROLL : nBar == SB_VERT ? TWKLIST_ID_VSCROLL : 0;
    if (nID == 0)
        return NULL;
    // The handle found last time, while it is still that child: a search of the
    // children asks the window server each time, and layout asks often.
    HWND& hBar = m_hScrollBars[nBar == SB_HORZ ? 0 : 1];
    // The cached handle is checked on every call: it must still be a window, a child of this list
    // and carry the same id, or the child is searched again.
    if (hBar == NULL || !::IsWindow(hBar) || ::GetParent(hBar) != m_hWnd || (UINT)::GetDlgCtrlID(hBar) != nID)
        hBar = ::GetDlgItem(m_hWnd, nID);
    // FromHandle may give a temporary MFC object, so callers use the pointer at once and do not
    // keep it.
    return hBar ? (CScrollBar*)CWnd::FromHandle(hBar) : NULL;
}

// ---- Colours

void TWKListBaseC::LoadColors()
{
    // Every colour comes from the system: cell, label and list backgrounds all start as the window
    // colour, tip colours as the info colours.
    m_crText = ::GetSysColor(COLOR_WINDOWTEXT);
    m_crCellBk = ::GetSysColor(COLOR_WINDOW);
    m_crSelText = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
    m_crSelBk = ::GetSysColor(COLOR_HIGHLIGHT);
    m_crGrayText = ::GetSysColor(COLOR_GRAYTEXT);
    m_crLabelBk = ::GetSysColor(COLOR_WINDOW);
    m_crFocusLabelBk = ::GetSysColor(COLOR_WINDOW);
    m_crTipBk = ::GetSysColor(COLOR_INFOBK);
    m_crTipText = ::GetSysColor(COLOR_INFOTEXT);
    m_crListBk = ::GetSysColor(COLOR_WINDOW);
}

// Only with auto colours on does a system colour change reload this list's colours and the shared
// set; otherwise colours set through the setters below survive.
void TWKListBaseC::OnSysColorChange()
{
    if (!m_bAutoSysColors)
        return;
    LoadColors();
    TWKListReloadSharedColors();
}

// A disabled window paints its background in the shared menu colour instead of the list colour.
COLORREF TWKListBaseC::GetBkColor()
{
    if (m_hWnd && !IsWindowEnabled())
        return TWKListMenuColor();
    return m_crListBk;
}
COLORREF TWKListBaseC::GetTextColor() { return m_crText; }
COLORREF TWKListBaseC::GetTextBkColor() { return m_crCellBk; }
COLORREF TWKListBaseC::GetDisabledTextColor() { return m_crGrayText; }
COLORREF TWKListBaseC::GetLabelBkColor() { return m_crLabelBk; }
COLORREF TWKListBaseC::GetFocusLabelBkColor() { return m_crFocusLabelBk; }
COLORREF TWKListBaseC::GetSelTextColor() { return m_crSelText; }
COLORREF TWKListBaseC::GetSelBkColor() { return m_crSelBk; }
COLORREF TWKListBaseC::GetToolTipTextColor() { return m_crTipText; }
COLORREF TWKListBaseC::GetToolTipBkColor() { return m_crTipBk; }
// Setting the background sets both the list and the cell background, while SetTextBkColor changes
// only the cell one; each setter returns TRUE and repaints nothing.
BOOL TWKListBaseC::SetBkColor(COLORREF cr) { m_crListBk = m_crCellBk = cr; return TRUE; }
BOOL TWKListBaseC::SetTextColor(COLORREF cr) { m_crText = cr; return TRUE; }
BOOL TWKListBaseC::SetTextBkColor(COLORREF cr) { m_crCellBk = cr; return TRUE; }
BOOL TWKListBaseC::SetSelTextColor(COLORREF cr) { m_crSelText = cr; return TRUE; }
BOOL TWKListBaseC::SetSelBkColor(COLORREF cr) { m_crSelBk = cr; return TRUE; }
BOOL TWKListBaseC::SetDisabledTextColor(COLORREF cr) { m_crGrayText = cr; return TRUE; }
BOOL TWKListBaseC::SetLabelBkColor(COLORREF cr) { m_crLabelBk = cr; return TRUE; }
BOOL TWKListBaseC::SetFocusLabelBkColor(COLORREF cr) { m_crFocusLabelBk = cr; return TRUE; }
BOOL TWKListBaseC::SetToolTipBkColor(COLORREF cr) { m_crTipBk = cr; return TRUE; }
BOOL TWKListBaseC::SetToolTipTextColor(COLORREF cr) { m_crTipText = cr; return TRUE; }
void TWKListBaseC::SetAutoSysColors(BOOL bAuto) { m_bAutoSysColors = bAuto; }
BOOL TWKListBaseC::GetAutoSysColors() { return m_bAutoSysColors; }

// ---- Fonts, owner

CFont* TWKListBaseC::GetHeaderFont()
{
    // Without a font set the stock GUI font is used; fonts handed to the list are stored as
    // pointers and never deleted here.
    return m_pHeaderFont ? m_pHeaderFont : CFont::FromHandle((HFONT)::GetStockObject(DEFAULT_GUI_FONT));
}
CFont* TWKListBaseC::GetItemFont()
{
    return m_pItemFont ? m_pItemFont : CFont::FromHandle((HFONT)::GetStockObject(DEFAULT_GUI_FONT));
}
// A new item font makes rows be remeasured when there is a window; a new header font only
// repaints.
void TWKListBaseC::SetItemFont(CFont* pFont)
{
    m_pItemFont = pFont;
    if (m_hWnd)
        RemeasureItems();
}
void TWKListBaseC::SetHeaderFont(CFont* pFont)
{
    m_pHeaderFont = pFont;
    if (m_hWnd)
        Invalidate(FALSE);
}
CWnd* TWKListBaseC::GetNotifyWnd() { return m_pNotifyWnd; }
void TWKListBaseC::SetNotifyWnd(CWnd* pWnd) { m_pNotifyWnd = pWnd; }
// Notifications go to the set window, else the parent, else nowhere (NULL).
CWnd* TWKListBaseC::GetNotifyTarget() { return m_pNotifyWnd ? m_pNotifyWnd : (m_hWnd ? GetParent() : NULL); }
void TWKListBaseC::SetAutoUpdate(BOOL bAuto) { m_bAutoUpdate = bAuto; }
BOOL TWKListBaseC::GetAutoUpdate() { return m_bAutoUpdate; }

// ---- Image lists

CImageList* TWKListBaseC::GetImageList(int nWhich)
{
    // Four slots, 0..3; any other index gives NULL.
    return (nWhich >= 0 && nWhich <= 3) ? m_pImageLists[nWhich] : NULL;
}

// With LVS_SHAREIMAGELISTS the list keeps the caller's pointer; otherwise it stores its own copy
// and pList stays the caller's. The previous pointer is returned and nothing is deleted here.
CImageList* TWKListBaseC::SetImageList(CImageList* pList, int nWhich)
{
    if (nWhich < 0 || nWhich > 3)
        return NULL;
    CImageList* pOld = m_pImageLists[nWhich];
    if (m_dwListStyle & LVS_SHAREIMAGELISTS)
        m_pImageLists[nWhich] = pList;
    else
    {
        // The slot is cleared first, so a NULL or handle-less source leaves it empty.
        m_pImageLists[nWhich] = NULL;
        CopyImageList(pList, &m_pImageLists[nWhich]);
    }
    if (m_hWnd)
        RemeasureItems();
    return pOld;
}

// Copies an image list by writing it into a memory archive and reading it back into a new
// CImageList; *ppCopy is NULL after any failure.
BOOL TWKListBaseC::CopyImageList(CImageList* pSource, CImageList** ppCopy)
{
    *ppCopy = NULL;
    if (pSource == NULL || pSource->GetSafeHandle() == NULL)
        return FALSE;
    CMemFile file(1024);
    {
        // The storing archive is closed in its own scope, so all bytes are in the file before it
        // is rewound and read.
        CArchive ar(&file, CArchive::store, 4096);
        if (!pSource->Write(&ar))
            return FALSE;
        ar.Close();
    }
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load, 4096);
    CImageList* pCopy = new CImageList;
    if (!pCopy->Read(&ar))
    {
        delete pCopy;
        return FALSE;
    }
    *ppCopy = pCopy;
    return TRUE;
}

// ---- Styles

BOOL TWKListBaseC::HasListStyle(DWORD dwBits) { return (m_dwListStyle & dwBits) == dwBits; }
// All the given bits must be set, not just one; asking for 0 gives TRUE.
BOOL TWKListBaseC::HasListStyleEx(DWORD dwBits) { return (m_dwListStyleEx & dwBits) == dwBits; }
DWORD TWKListBaseC::GetListStyle() { return m_dwListStyle; }
DWORD TWKListBaseC::GetListStyleEx() { return m_dwListStyleEx; }

void TWKListBaseC::GetListStyles(DWORD* pdwStyle, DWORD* pdwExStyle)
{
    if (pdwStyle)
        *pdwStyle = m_dwListStyle;
    if (pdwExStyle)
        *pdwExStyle = m_dwListStyleEx;
}

// The plain style is set without redraw, so a requested redraw happens once, after the extended
// style.
void TWKListBaseC::SetListStyles(DWORD dwStyle, DWORD dwExStyle, BOOL bRedraw)
{
    SetListStyle(dwStyle, FALSE);
    SetListStyleEx(dwExStyle, bRedraw);
}

// A style change first ends any label edit, its timer and the tip. Redraw remeasures and repaints
// at once; without it measuring waits for a later call.
void TWKListBaseC::SetListStyle(DWORD dwStyle, BOOL bRedraw)
{
    EndLabelEdit(TRUE);
    CancelEditTimer();
    m_pTip->Hide();
    // A flip of LVS_NOLABELWRAP marks every row for measuring, with its height reset to -1.
    if ((dwStyle ^ m_dwListStyle) & LVS_NOLABELWRAP)
    {
        for (INT_PTR i = 0; i < m_rows.GetSize(); ++i)
        {
            TWKListItem* pItem = (TWKListItem*)m_rows[i];
            pItem->m_bNeedsMeasure = TRUE;
            pItem->m_nHeight = -1;
        }
    }
    m_dwListStyle = dwStyle;
    if (bRedraw && m_hWnd)
    {
        RemeasureItems();
        Invalidate(TRUE);
    }
}

// Turning TWKLVS_EX_FITLABELCOLUMN on fits the label column at once, before the new style is
// stored; turning it off leaves the widths alone.
void TWKListBaseC::SetListStyleEx(DWORD dwExStyle, BOOL bRedraw)
{
    EndLabelEdit(TRUE);
    m_pTip->Hide();
    if ((dwExStyle & TWKLVS_EX_FITLABELCOLUMN) && !(m_dwListStyleEx & TWKLVS_EX_FITLABELCOLUMN) && m_hWnd)
        FitLabelColumn();
    m_dwListStyleEx = dwExStyle;
    if (bRedraw && m_hWnd)
    {
        RemeasureItems();
        Invalidate(TRUE);
    }
}

void TWKListBaseC::ModifyListStyle(DWORD dwRemove, DWORD dwAdd, BOOL bRedraw)
{
    SetListStyle((m_dwListStyle & ~dwRemove) | dwAdd, bRedraw);
}

void TWKListBaseC::ModifyListStyleEx(DWORD dwRemove, DWORD dwAdd, BOOL bRedraw)
{
    SetListStyleEx((m_dwListStyleEx & ~dwRemove) | dwAdd, bRedraw);
}

void TWKListBaseC::ModifyListStyles(DWORD dwRemove, DWORD dwAdd, DWORD dwRemoveEx, DWORD dwAddEx, BOOL bRedraw)
{
    SetListStyles((m_dwListStyle & ~dwRemove) | dwAdd, (m_dwListStyleEx & ~dwRemoveEx) | dwAddEx, bRedraw);
}

// Label wrap is on when LVS_NOLABELWRAP is clear.
void TWKListBaseC::EnableLabelWrap(BOOL bEnable)
{
    ModifyListStyle(bEnable ? LVS_NOLABELWRAP : 0, bEnable ? 0 : LVS_NOLABELWRAP, TRUE);
}

void TWKListBaseC::EnableLabelTips(BOOL bEnable)
{
    ModifyListStyleEx(bEnable ? 0 : TWKLVS_EX_LABELTIPS, bEnable ? TWKLVS_EX_LABELTIPS : 0, TRUE);
}

BOOL TWKListBaseC::IsLabelTipsEnabled() { return (m_dwListStyleEx & TWKLVS_EX_LABELTIPS) != 0; }

// Leaving multiple selection first drops every selected row (DeselectAllExcept(-1) keeps none),
// and only when more than one is selected.
void TWKListBaseC::EnableMultiSelect(BOOL bEnable)
{
    if (!bEnable && m_selection.GetSize() > 1)
        DeselectAllExcept(-1);
    ModifyListStyle(bEnable ? LVS_SINGLESEL : 0, bEnable ? 0 : LVS_SINGLESEL, TRUE);
}

BOOL TWKListBaseC::IsMultiSelect() { return !(m_dwListStyle & LVS_SINGLESEL); }
BOOL TWKListBaseC::IsHeaderVisible() { return !(m_dwListStyle & LVS_NOCOLUMNHEADER); }

// Showing clears LVS_NOCOLUMNHEADER and, with bButtons, LVS_NOSORTHEADER so header presses work;
// without bButtons the button style stays as it was. Hiding sets both.
void TWKListBaseC::ShowHeader(BOOL bShow, BOOL bButtons)
{
    DWORD dwRemove = 0, dwAdd = 0;
    if (bShow)
    {
        dwRemove |= LVS_NOCOLUMNHEADER;
        if (bButtons)
            dwRemove |= LVS_NOSORTHEADER;
    }
    else
        dwAdd = LVS_NOCOLUMNHEADER | LVS_NOSORTHEADER;
    ModifyListStyle(dwRemove, dwAdd, TRUE);
}

// ---- Columns

TWKListColumn* TWKListBaseC::GetColumnPtr(int nColumn)
{
    // NULL for any index outside 0..count-1, which the column calls below use to reject bad
    // indexes.
    return (nColumn >= 0 && nColumn < m_columns.GetSize()) ? (TWKListColumn*)m_columns[nColumn] : NULL;
}

int TWKListBaseC::GetColumnCount() { return (int)m_columns.GetSize(); }
// Number of sub-item cells beyond the label that InitSubItems gives each new row.
int TWKListBaseC::GetSubItemCount() { return m_nSubItemCount; }

BOOL TWKListBaseC::AddColumn(const LVCOLUMNA* pColumn) { return InsertColumn(GetColumnCount(), pColumn, TRUE); }
BOOL TWKListBaseC::AddColumn(LPCSTR lpszCaption, int nFormat, int nWidth, int nSubItem, int nImage)
{
    return InsertColumn(GetColumnCount(), lpszCaption, nFormat, nWidth, nSubItem, nImage, TRUE);
}
BOOL TWKListBaseC::AddColumn(TWKListColumn* pColumn) { return InsertColumn(GetColumnCount(), pColumn, TRUE); }

// Fields missing from the mask take defaults: empty text, format 0, width -1 (made 10 later),
// sub-item -1 (a new cell) and image -1.
BOOL TWKListBaseC::InsertColumn(int nColumn, const LVCOLUMNA* pColumn, BOOL bRedraw)
{
    TWKListColumn* pRec = new TWKListColumn;
    if (pColumn->mask & LVCF_TEXT)
        pRec->strText = pColumn->pszText ? pColumn->pszText : "";
    pRec->fmt = (pColumn->mask & LVCF_FMT) ? pColumn->fmt : 0;
    pRec->cx = (pColumn->mask & LVCF_WIDTH) ? pColumn->cx : -1;
    pRec->iSubItem = (pColumn->mask & LVCF_SUBITEM) ? pColumn->iSubItem : -1;
    pRec->iImage = (pColumn->mask & LVCF_IMAGE) ? pColumn->iImage : -1;
    return InsertColumn(nColumn, pRec, bRedraw);
}

BOOL TWKListBaseC::InsertColumn(int nColumn, LPCSTR lpszCaption, int nFormat, int nWidth, int nSubItem,
                                int nImage, BOOL bRedraw)
{
    TWKListColumn* pRec = new TWKListColumn;
    pRec->strText = lpszCaption ? lpszCaption : "";
    pRec->fmt = nFormat;
    pRec->cx = nWidth;
    pRec->iSubItem = nSubItem;
    pRec->iImage = nImage;
    return InsertColumn(nColumn, pRec, bRedraw);
}

// Takes ownership of pColumn and inserts it at nColumn, clamped to 0..count. Column 0 is made the
// label: format 0 and sub-item 0. A column asking for sub-item -1 or one past m_nSubItemCount gets
// a new cell in every row; in mid-list it takes the sub-item equal to its position and later
// columns move up by one.
BOOL TWKListBaseC::InsertColumn(int nColumn, TWKListColumn* pColumn, BOOL bRedraw)
{
    EndLabelEdit(TRUE);
    m_pTip->Hide();
    int nCount = GetColumnCount();
    if (nColumn < 0)
        nColumn = 0;
    if (nColumn > nCount)
        nColumn = nCount;
    if (nColumn == 0)
    {
        pColumn->fmt = 0;
        pColumn->iSubItem = 0;
    }
    m_columns.InsertAt(nColumn, pColumn);
    // bNewCell: the column does not show an existing sub-item.
    BOOL bNewCell = pColumn->iSubItem == -1 || pColumn->iSubItem > m_nSubItemCount;
    // E.g. columns 0..2 with sub-items 0, 1, 2 and an insert at 1: the new column gets 1, the old
    // ones, now at 2 and 3, get 2 and 3, and each row gets an empty cell at index 0, since cell
    // index n-1 holds sub-item n.
    if (bNewCell && nColumn >= 1 && nColumn < nCount)
    {
        // In mid-list the columns keep showing the sub-item equal to their
        // position: one new cell per row at the insert position.
        pColumn->iSubItem = nColumn;
        for (int c = nColumn + 1; c <= nCount; ++c)
            ((TWKListColumn*)m_columns[c])->iSubItem++;
        for (INT_PTR r = 0; r < m_rows.GetSize(); ++r)
        {
            TWKListItem* pItem = (TWKListItem*)m_rows[r];
            // A row with fewer cells than the insert index gets one appended instead.
            if (pItem->m_subItems.GetSize() >= nColumn - 1)
                pItem->m_subItems.InsertAt(nColumn - 1, new TWKListSubItem);
            else
                pItem->AddSubItem();
            pItem->m_bNeedsMeasure = TRUE;
        }
        // A width still unset becomes 10 pixels.
        if (pColumn->cx == -1)
            pColumn->cx = 10;
        m_nSubItemCount++;
    }
    else
    {
        // A new column at the end takes the next sub-item number, and every row gets one cell at
        // the end.
        if (bNewCell)
        {
            pColumn->iSubItem = m_nSubItemCount + 1;
            for (INT_PTR r = 0; r < m_rows.GetSize(); ++r)
            {
                // A row may hold cells past the count (deleting the label column keeps
                // them): the new column's cell is a new one, not one of those.
                TWKListItem* pItem = (TWKListItem*)m_rows[r];
                while (pItem->m_subItems.GetSize() > m_nSubItemCount)
                {
                    INT_PTR nLast = pItem->m_subItems.GetSize() - 1;
                    delete (TWKListSubItem*)pItem->m_subItems[nLast];
                    pItem->m_subItems.RemoveAt(nLast);
                }
                pItem->AddSubItem();
            }
            if (pColumn->cx == -1)
                pColumn->cx = 10;
            m_nSubItemCount++;
        }
        // When columns follow the new one, each of their sub-items rises by one and every row gets
        // an empty cell at index nColumn, or at its end when it has fewer cells.
        BOOL bShifted = FALSE;
        for (int c = nColumn + 1; c < GetColumnCount(); ++c)
        {
            ((TWKListColumn*)m_columns[c])->iSubItem++;
            bShifted = TRUE;
        }
        if (bShifted)
        {
            for (INT_PTR r = 0; r < m_rows.GetSize(); ++r)
            {
                TWKListItem* pItem = (TWKListItem*)m_rows[r];
                int nAt = nColumn < (int)pItem->m_subItems.GetSize() ? nColumn : (int)pItem->m_subItems.GetSize();
                pItem->m_subItems.InsertAt(nAt, new TWKListSubItem);
            }
        }
    }
    // Any negative width ends as 10 pixels.
    if (pColumn->cx < 0)
        pColumn->cx = 10;
    // Fitting, measuring and repainting happen only with auto-update on and a window; otherwise
    // the caller refreshes later.
    if (bRedraw && m_bAutoUpdate && m_hWnd)
    {
        if (m_dwListStyleEx & TWKLVS_EX_FITLABELCOLUMN)
            FitLabelColumn();
        RemeasureItems();
        Invalidate(TRUE);
    }
    return TRUE;
}

// Deletes the first column whose caption matches exactly; FALSE when none does.
BOOL TWKListBaseC::DeleteColumn(LPCSTR lpszCaption)
{
    int nColumn, nSubItem;
    if (!LookupColumn(lpszCaption, &nColumn, &nSubItem))
        return FALSE;
    return DeleteColumn(nColumn);
}

// Removes a column and its cells in every row, and gives its width to the first other column
// showing sub-item 0 unless TWKLVS_EX_KEEPLABELWIDTH is set. Sub-items above the deleted one drop
// by one so columns keep their cells; e.g. sub-items 0, 1, 2, 3 and the column with 2 deleted:
// each row loses cell index 1, and the column with 3 now shows 2.
BOOL TWKListBaseC::DeleteColumn(int nColumn)
{
    EndLabelEdit(TRUE);
    m_pTip->Hide();
    TWKListColumn* pColumn = GetColumnPtr(nColumn);
    if (pColumn == NULL)
        return FALSE;
    int n = pColumn->iSubItem;
    if (n > 0)
    {
        for (INT_PTR r = 0; r < m_rows.GetSize(); ++r)
        {
            TWKListItem* pItem = (TWKListItem*)m_rows[r];
            // A row with fewer cells loses none but is still marked for measuring.
            if (n <= pItem->m_subItems.GetSize())
            {
                delete (TWKListSubItem*)pItem->m_subItems[n - 1];
                pItem->m_subItems.RemoveAt(n - 1);
            }
            pItem->m_bNeedsMeasure = TRUE;
        }
    }
    // Without another sub-item 0 column the width is simply lost.
    if (!(m_dwListStyleEx & TWKLVS_EX_KEEPLABELWIDTH))
    {
        for (int c = 0; c < GetColumnCount(); ++c)
        {
            TWKListColumn* p = GetColumnPtr(c);
            if (c != nColumn && p->iSubItem == 0)
            {
                p->cx += pColumn->cx;
                break;
            }
        }
    }
    // The count follows the columns: it drops for the label column too, whose rows
    // delete no cell (the label is the row's own text); the columns after it then show
    // one sub-item lower. Never below 0: a list of label columns only has none to lose.
    if (m_nSubItemCount > 0)
        m_nSubItemCount--;
    delete pColumn;
    m_columns.RemoveAt(nColumn);
    for (int c = 0; c < GetColumnCount(); ++c)
    {
        TWKListColumn* p = GetColumnPtr(c);
        if (p->iSubItem > n)
            p->iSubItem--;
    }
    return TRUE;
}

// Deletes the column records from the end; rows keep their cells, and layout is recomputed when
// there is a window.
void TWKListBaseC::DeleteAllColumns()
{
    for (INT_PTR c = m_columns.GetSize() - 1; c >= 0; --c)
        delete (TWKListColumn*)m_columns[c];
    m_columns.RemoveAll();
    if (m_hWnd)
        RecalcLayout();
}

// Moves column nFrom so it lands before column nTo as counted before the move; column 0 neither
// moves nor is passed, and an nTo at or past the end puts it last. Afterwards every column past
// the first gets the sub-item equal to its position, and OnColumnMoved hears the old index and the
// landing one. E.g. four columns, MoveColumn(1, 3): removed at 1, inserted at 2, giving order 0,
// old 2, old 1, old 3.
BOOL TWKListBaseC::MoveColumn(int nFrom, int nTo, BOOL bRedraw)
{
    int nCount = GetColumnCount();
    if (nFrom <= 0 || nTo <= 0 || nFrom >= nCount)
        return FALSE;
    BOOL bClamped = FALSE;
    if (nTo >= nCount)
    {
        nTo = nCount - 1;
        bClamped = TRUE;
    }
    void* p = m_columns[nFrom];
    m_columns.RemoveAt(nFrom);
    int nAt = (nTo > nFrom && !bClamped) ? nTo - 1 : nTo;
    m_columns.InsertAt(nAt, p);
    for (int c = 1; c < nCount; ++c)
        ((TWKListColumn*)m_columns[c])->iSubItem = c;
    OnColumnMoved(nFrom, nAt);
    if (bRedraw && m_hWnd)
    {
        RemeasureItems();
        Invalidate(TRUE);
    }
    return TRUE;
}

void TWKListBaseC::OnColumnMoved(int, int) {}

// Fills only the fields named in the mask; text is cut to cchTextMax and skipped without a buffer.
BOOL TWKListBaseC::GetColumn(int nColumn, LVCOLUMNA* pColumn)
{
    TWKListColumn* p = GetColumnPtr(nColumn);
    if (p == NULL || pColumn == NULL)
        return FALSE;
    if (pColumn->mask & LVCF_FMT)
        pColumn->fmt = p->fmt;
    if (pColumn->mask & LVCF_WIDTH)
        pColumn->cx = p->cx;
    if (pColumn->mask & LVCF_SUBITEM)
        pColumn->iSubItem = p->iSubItem;
    if (pColumn->mask & LVCF_IMAGE)
        pColumn->iImage = p->iImage;
    if ((pColumn->mask & LVCF_TEXT) && pColumn->pszText && pColumn->cchTextMax > 0)
        TWKCopyTextCut(pColumn->pszText, pColumn->cchTextMax, p->strText);
    return TRUE;
}

// Changes the masked fields; a new sub-item number is stored as given.
BOOL TWKListBaseC::SetColumn(int nColumn, const LVCOLUMNA* pColumn, BOOL bRedraw)
{
    TWKListColumn* p = GetColumnPtr(nColumn);
    if (p == NULL || pColumn == NULL)
        return FALSE;
    if (pColumn->mask & LVCF_TEXT)
        p->strText = pColumn->pszText ? pColumn->pszText : "";
    if (pColumn->mask & LVCF_FMT)
        p->fmt = pColumn->fmt;
    if (pColumn->mask & LVCF_SUBITEM)
        p->iSubItem = pColumn->iSubItem;
    if (pColumn->mask & LVCF_WIDTH)
        p->cx = pColumn->cx;
    if (bRedraw && m_hWnd)
    {
        RemeasureItems();
        Invalidate(TRUE);
    }
    return TRUE;
}

// Sums the widths of the columns before it, starting at minus the horizontal scroll offset, so the
// result is in client coordinates; e.g. widths 100 and 80 with offset 30 put column 2 at 150. An
// index past the end sums all columns.
int TWKListBaseC::GetColumnLeft(int nColumn)
{
    int x = -m_nHorzOffset;
    for (int c = 0; c < nColumn && c < GetColumnCount(); ++c)
        x += GetColumnPtr(c)->cx;
    return x;
}

int TWKListBaseC::GetColumnRight(int nColumn)
{
    TWKListColumn* p = GetColumnPtr(nColumn);
    return GetColumnLeft(nColumn) + (p ? p->cx : 0);
}

BOOL TWKListBaseC::SetColumnWidth(int nColumn, int nWidth)
{
    TWKListColumn* p = GetColumnPtr(nColumn);
    if (p == NULL)
        return FALSE;
    p->cx = nWidth;
    if (m_hWnd)
    {
        RemeasureItems();
        Invalidate(TRUE);
    }
    return TRUE;
}

// With no columns every index reports the whole inside width; otherwise a bad index gives 0.
int TWKListBaseC::GetColumnWidth(int nColumn)
{
    if (GetColumnCount() == 0)
    {
        CRect rc;
        GetInsideRect(&rc);
        return rc.Width();
    }
    TWKListColumn* p = GetColumnPtr(nColumn);
    return p ? p->cx : 0;
}

BOOL TWKListBaseC::SetColumnFormat(int nColumn, int nFormat)
{
    TWKListColumn* p = GetColumnPtr(nColumn);
    if (p == NULL)
        return FALSE;
    p->fmt = nFormat;
    if (m_hWnd)
        Invalidate(TRUE);
    return TRUE;
}

int TWKListBaseC::GetColumnFormat(int nColumn)
{
    TWKListColumn* p = GetColumnPtr(nColumn);
    return p ? p->fmt : 0;
}

BOOL TWKListBaseC::SetColumnText(int nColumn, LPCSTR lpszText)
{
    TWKListColumn* p = GetColumnPtr(nColumn);
    if (p == NULL)
        return FALSE;
    p->strText = lpszText ? lpszText : "";
    if (m_hWnd)
        Invalidate(FALSE);
    return TRUE;
}

CString TWKListBaseC::GetColumnText(int nColumn)
{
    TWKListColumn* p = GetColumnPtr(nColumn);
    return p ? p->strText : CString();
}

// Exact, case-sensitive caption match where the first match wins; a NULL caption never matches and
// either output may be NULL.
BOOL TWKListBaseC::LookupColumn(LPCSTR lpszCaption, int* pnColumn, int* pnSubItem)
{
    for (int c = 0; c < GetColumnCount(); ++c)
    {
        TWKListColumn* p = GetColumnPtr(c);
        if (lpszCaption && p->strText == lpszCaption)
        {
            if (pnColumn)
                *pnColumn = c;
            if (pnSubItem)
                *pnSubItem = p->iSubItem;
            return TRUE;
        }
    }
    return FALSE;
}

BOOL TWKListBaseC::HasColumn(LPCSTR lpszCaption) { return LookupColumn(lpszCaption, NULL, NULL); }

// -1 for a missing column.
int TWKListBaseC::GetColumnSubItem(int nColumn)
{
    TWKListColumn* p = GetColumnPtr(nColumn);
    return p ? p->iSubItem : -1;
}

// ---- Rows

int TWKListBaseC::GetItemCount() { return (int)m_rows.GetSize(); }

// Linear search by pointer; -1 when the row is not in the list.
int TWKListBaseC::FindItemPtr(TWKListItem* pItem) const
{
    for (INT_PTR i = 0; i < m_rows.GetSize(); ++i)
        if (m_rows[i] == pItem)
            return (int)i;
    return -1;
}

LPARAM TWKListBaseC::GetItemParam(TWKListItem* pItem) { return pItem ? pItem->m_lParam : 0; }

// One empty cell for each current sub-item.
void TWKListBaseC::InitSubItems(TWKListItem* pItem)
{
    for (int i = 0; i < m_nSubItemCount; ++i)
        pItem->AddSubItem();
}

void TWKListBaseC::FreeSubItems(TWKListItem* pItem)
{
    for (INT_PTR i = 0; i < pItem->m_subItems.GetSize(); ++i)
        delete (TWKListSubItem*)pItem->m_subItems[i];
    pItem->m_subItems.RemoveAll();
}

// Readies a newly created row; the base only adds its cells and returns 0.
int TWKListBaseC::InitItem(TWKListItem* pItem)
{
    InitSubItems(pItem);
    return 0;
}

TWKListItem* TWKListBaseC::CreateItem()
{
    TWKListItem* pItem = new TWKListItem;
    InitItem(pItem);
    return pItem;
}

// Inserts a row that the list then owns, at nRow, or at the end for any index outside 0..count.
// Focus, drop, anchor and selected rows at or after nRow move down one; e.g. selection {2, 5} with
// an insert at 3 becomes {2, 6}. Whenever no row has focus, row 0 becomes focused and selected.
int TWKListBaseC::InsertItemPtr(int nRow, TWKListItem* pItem)
{
    // The tip shows a row's text by the row's number: rows that move take it away.
    m_pTip->Hide();
    int nCount = GetItemCount();
    if (nRow < 0 || nRow > nCount)
        nRow = nCount;
    m_rows.InsertAt(nRow, pItem);
    if (m_nFocusRow >= nRow)
        m_nFocusRow++;
    if (m_nDropRow >= nRow)
        m_nDropRow++;
    if (m_nAnchorRow >= nRow)
        m_nAnchorRow++;
    BOOL bFound;
    // FindSelection gives the first selected entry at or after nRow; every entry from there is
    // raised by one.
    for (INT_PTR i = FindSelection(nRow, &bFound); i < m_selection.GetSize(); ++i)
        m_selection[i]++;
    if (m_nFocusRow == -1)
        SetFocusItem(0, TRUE);
    int nColumns = GetColumnCount();
    // A row with fewer cells than non-label columns gets one cell per non-label column appended to
    // those it has.
    if (nColumns >= 2 && pItem->m_subItems.GetSize() < nColumns - 1)
    {
        for (int i = 0; i < nColumns - 1; ++i)
            pItem->AddSubItem();
    }
    return nRow;
}

int TWKListBaseC::InsertItem(LVITEMA* pItem)
{
    TWKListItem* pRow = CreateItem();
    int nRow = InsertItemPtr(pItem->iItem, pRow);
    // A copy is set with the placed index and sub-item 0, so the caller's struct keeps its own
    // values.
    LVITEMA item = *pItem;
    item.iItem = nRow;
    item.iSubItem = 0;
    SetItem(&item, m_bAutoUpdate);
    if (m_bAutoUpdate && m_hWnd)
        RecalcLayout();
    return pItem->iItem;
}

// Builds an LVITEMA from the arguments for the structure-based InsertItem.
int TWKListBaseC::InsertItem(UINT nMask, int nRow, LPCSTR lpszText, UINT nState, UINT nStateMask, int nImage,
                             LPARAM lParam)
{
    LVITEMA item;
    memset(&item, 0, sizeof(item));
    item.mask = nMask;
    item.iItem = nRow;
    item.pszText = (LPSTR)lpszText;
    item.state = nState;
    item.stateMask = nStateMask;
    item.iImage = nImage;
    item.lParam = lParam;
    return InsertItem(&item);
}

int TWKListBaseC::InsertItem(int nRow, LPCSTR lpszText, int nImage)
{
    return InsertItem(LVIF_TEXT | LVIF_IMAGE, nRow, lpszText, 0, 0, nImage, 0);
}

int TWKListBaseC::InsertItem(int nRow, LPCSTR lpszText)
{
    return InsertItem(LVIF_TEXT, nRow, lpszText, 0, 0, 0, 0);
}

// NULL inserts at the top; a row not in the list leaves pItem->iItem as the caller set it.
int TWKListBaseC::InsertItemAfter(TWKListItem* pAfter, LVITEMA* pItem)
{
    if (pAfter == NULL)
        pItem->iItem = 0;
    else
    {
        int n = FindItemPtr(pAfter);
        if (n >= 0)
            pItem->iItem = n + 1;
    }
    return InsertItem(pItem);
}

int TWKListBaseC::InsertItemBefore(TWKListItem* pBefore, LVITEMA* pItem)
{
    // At the given row's own index: the new row comes right in front of it.
    if (pBefore == NULL)
        pItem->iItem = 0;
    else
    {
        int n = FindItemPtr(pBefore);
        if (n >= 0)
            pItem->iItem = n;
    }
    return InsertItem(pItem);
}

// Applies the masked fields of an LVITEMA to a row or one of its cells and repaints the row when
// something visible changed. A text or image that the owner supplies is not overwritten by a plain
// set but handed to NotifySetDispInfo, unless LVIF_DI_SETITEM asks to store it in the list.
BOOL TWKListBaseC::SetItem(LVITEMA* pItem, BOOL bRedraw)
{
    TWKListItem* pRow = GetItemPtr(pItem->iItem);
    if (pRow == NULL)
        return FALSE;
    UINT nOwnerMask = 0;
    BOOL bChanged = FALSE, bDropChanged = FALSE;
    if (pItem->mask & LVIF_TEXT)
    {
        // Sub-item 0 is the row's own text; other numbers look up a cell, and a missing cell
        // ignores the text.
        TWKListSubItem* pSub = pItem->iSubItem > 0 ? pRow->GetSubItem(pItem->iSubItem) : NULL;
        if (pItem->iSubItem == 0 || pSub)
        {
            LPSTR& rText = pItem->iSubItem == 0 ? pRow->m_pszText : pSub->m_pszText;
            // Setting the callback marker frees any stored copy; setting it again changes nothing.
            if (pItem->pszText == LPSTR_TEXTCALLBACK)
            {
                if (rText != LPSTR_TEXTCALLBACK)
                {
                    FreeText(rText);
                    rText = LPSTR_TEXTCALLBACK;
                }
            }
            else if (rText == LPSTR_TEXTCALLBACK && !(pItem->mask & LVIF_DI_SETITEM))
                nOwnerMask |= LVIF_TEXT;
            else
            {
                FreeText(rText);
                rText = CopyText(pItem->pszText);
            }
            // Any text change marks the row for measuring.
            pRow->m_bNeedsMeasure = TRUE;
            bChanged = TRUE;
        }
    }
    if (pItem->mask & LVIF_IMAGE)
    {
        if (pRow->m_nImage == I_IMAGECALLBACK && !(pItem->mask & LVIF_DI_SETITEM))
            nOwnerMask |= LVIF_IMAGE;
        else
            pRow->m_nImage = pItem->iImage;
    }
    if (pItem->mask & LVIF_STATE)
    {
        UINT nMask = pItem->stateMask;
        int nRow = pItem->iItem;
        // Selection, focus and drop highlight live outside the row, in the sorted m_selection and
        // in m_nFocusRow and m_nDropRow; only the other state bits are stored in m_nState.
        if (nMask & LVIS_SELECTED)
            bChanged |= (pItem->state & LVIS_SELECTED) ? AddSelection(nRow) : RemoveSelection(nRow);
        if (nMask & LVIS_FOCUSED)
        {
            if (pItem->state & LVIS_FOCUSED)
            {
                // Focus is one index, so focusing a row takes it from any other.
                bChanged |= m_nFocusRow != nRow;
                m_nFocusRow = nRow;
            }
            else if (m_nFocusRow == nRow)
            {
                m_nFocusRow = -1;
                bChanged = TRUE;
            }
        }
        if (nMask & LVIS_DROPHILITED)
        {
            if (pItem->state & LVIS_DROPHILITED)
            {
                bDropChanged = m_nDropRow != nRow;
                m_nDropRow = nRow;
            }
            else if (m_nDropRow == nRow)
            {
                m_nDropRow = -1;
                bDropChanged = TRUE;
            }
        }
        // Masked bits other than the three tracked outside are merged into m_nState.
        UINT nOwn = nMask & ~(LVIS_SELECTED | LVIS_FOCUSED | LVIS_DROPHILITED);
        UINT nNew = (pRow->m_nState & ~nOwn) | (pItem->state & nOwn);
        bChanged |= nNew != pRow->m_nState;
        pRow->m_nState = nNew;
        bChanged |= bDropChanged;
    }
    if (pItem->mask & LVIF_PARAM)
        pRow->m_lParam = pItem->lParam;
    // Fields the owner supplies go to it with only their bits in the mask.
    if (nOwnerMask)
    {
        LVITEMA item = *pItem;
        item.mask = nOwnerMask;
        NotifySetDispInfo(&item);
    }
    // Image- or param-only changes return without repainting.
    if (!(pItem->mask & (LVIF_TEXT | LVIF_STATE)))
        return TRUE;
    // The row in label edit is not repainted here.
    if (bRedraw && bChanged && pItem->iItem != m_nEditRow && m_hWnd)
        InvalidateItem(pItem->iItem, FALSE, FALSE, FALSE, bDropChanged);
    return TRUE;
}

BOOL TWKListBaseC::SetItem(int nRow, int nSubItem, UINT nMask, LPCSTR lpszText, int nImage, UINT nState,
                           UINT nStateMask, LPARAM lParam)
{
    LVITEMA item;
    memset(&item, 0, sizeof(item));
    item.mask = nMask;
    item.iItem = nRow;
    item.iSubItem = nSubItem;
    item.pszText = (LPSTR)lpszText;
    item.iImage = nImage;
    item.state = nState;
    item.stateMask = nStateMask;
    item.lParam = lParam;
    return SetItem(&item, TRUE);
}

// Reads the masked fields into an LVITEMA. bCopyText copies text into the caller's buffer, cut to
// cchTextMax, otherwise pszText points at the stored copy; callback fields are asked of the owner
// through NotifyGetDispInfo when bNotify is set, and without it text comes back as the callback
// marker.
BOOL TWKListBaseC::GetItem(LVITEMA* pItem, BOOL bCopyText, BOOL bNotify)
{
    TWKListItem* pRow = GetItemPtr(pItem->iItem);
    if (pRow == NULL)
        return FALSE;
    UINT nNeeded = 0;
    if (pItem->mask & LVIF_TEXT)
    {
        LPSTR pszText = NULL;
        if (pItem->iSubItem == 0)
            pszText = pRow->m_pszText;
        else
        {
            TWKListSubItem* pSub = pRow->GetSubItem(pItem->iSubItem);
            pszText = pSub ? pSub->m_pszText : NULL;
        }
        if (pszText == LPSTR_TEXTCALLBACK)
        {
            nNeeded |= LVIF_TEXT;
            if (!bNotify)
                pItem->pszText = LPSTR_TEXTCALLBACK;
            else if (pItem->pszText && pItem->pszText != LPSTR_TEXTCALLBACK && pItem->cchTextMax > 0)
                pItem->pszText[0] = 0;
        }
        else if (bCopyText)
        {
            if (pItem->pszText && pItem->pszText != LPSTR_TEXTCALLBACK && pItem->cchTextMax > 0)
                TWKCopyTextCut(pItem->pszText, pItem->cchTextMax, pszText ? pszText : "");
        }
        else
            pItem->pszText = pszText;
    }
    if (pItem->mask & LVIF_IMAGE)
    {
        pItem->iImage = pRow->m_nImage;
        if (pRow->m_nImage == I_IMAGECALLBACK)
            nNeeded |= LVIF_IMAGE;
    }
    if (pItem->mask & LVIF_STATE)
    {
        if (m_bStateCallback)
            nNeeded |= LVIF_STATE;
        else
        {
            // Combines m_nState with selection, focus and drop index, then cuts the result to the
            // asked mask.
            UINT nState = pRow->m_nState;
            if (IsSelected(pItem->iItem))
                nState |= LVIS_SELECTED;
            if (m_nFocusRow == pItem->iItem)
                nState |= LVIS_FOCUSED;
            if (m_nDropRow == pItem->iItem)
                nState |= LVIS_DROPHILITED;
            pItem->state = nState & pItem->stateMask;
        }
    }
    // lParam goes along whenever the owner is asked, so it can tell the row.
    if ((pItem->mask & LVIF_PARAM) || nNeeded)
        pItem->lParam = GetItemParam(pRow);
    if (bNotify && nNeeded)
    {
        UINT nMask = pItem->mask;
        pItem->mask = nNeeded;
        NotifyGetDispInfo(pItem);
        // The owner may add LVIF_DI_SETITEM; the caller looks at it.
        pItem->mask |= nMask & ~nNeeded;
    }
    return TRUE;
}

// Merges the masked extended-state bits into the row; on a change with a window, it repaints the
// row, marks and remeasures it, then repaints it again unless it is being edited.
BOOL TWKListBaseC::SetItemExState(LVITEMA* pItem, TWKListExState* pExState)
{
    TWKListItem* pRow = GetItemPtr(pItem->iItem);
    if (pRow == NULL || pExState == NULL)
        return FALSE;
    UINT nNew = (pRow->m_nExState & ~pExState->stateMask) | (pExState->state & pExState->stateMask);
    if (nNew != pRow->m_nExState)
    {
        pRow->m_nExState = nNew;
        if (m_hWnd)
        {
            InvalidateItem(pItem->iItem, !(m_dwListStyleEx & TWKLVS_EX_FULLROWSELECT), FALSE, FALSE, FALSE);
            pRow->m_bNeedsMeasure = TRUE;
            UpdateItemMetrics(pItem->iItem);
            if (pItem->iItem != m_nEditRow)
                InvalidateItem(pItem->iItem, TRUE, FALSE, FALSE, FALSE);
        }
    }
    return TRUE;
}

// With the extended callback on, the owner fills pExState, only when bNotify; otherwise a mask
// with bit 1 set gets the stored bits cut to stateMask.
BOOL TWKListBaseC::GetItemExState(LVITEMA* pItem, TWKListExState* pExState, BOOL bNotify)
{
    TWKListItem* pRow = GetItemPtr(pItem->iItem);
    if (pRow == NULL || pExState == NULL)
        return FALSE;
    if (m_bExStateCallback)
    {
        if (bNotify)
            NotifyGetExDispInfo(pExState);
    }
    else if (pExState->mask & 1)
        pExState->state = pRow->m_nExState & pExState->stateMask;
    return TRUE;
}

// Sets the cell's own text: a cell that the owner supplied so far keeps it
// from now on (SetItem with a bare LVIF_TEXT hands such a text to the owner).
BOOL TWKListBaseC::SetItemText(int nRow, int nSubItem, LPCSTR lpszText)
{
    return SetItem(nRow, nSubItem, LVIF_TEXT | LVIF_DI_SETITEM, lpszText, 0, 0, 0, 0);
}

// Copies a cell's text into lpszText, asking the owner for callback text, and returns its length;
// 0 for no buffer, a bad row, or a callback the owner left unfilled. When the text was written
// into the buffer itself, its last byte is forced to 0.
int TWKListBaseC::GetItemText(int nRow, int nSubItem, LPSTR lpszText, int nLen)
{
    if (lpszText == NULL || nLen <= 0)
        return 0;
    lpszText[0] = 0;
    LVITEMA item;
    memset(&item, 0, sizeof(item));
    item.mask = LVIF_TEXT;
    item.iItem = nRow;
    item.iSubItem = nSubItem;
    item.pszText = lpszText;
    item.cchTextMax = nLen;
    if (!GetItem(&item, TRUE, TRUE))
        return 0;
    if (item.pszText == NULL || item.pszText == LPSTR_TEXTCALLBACK)
        return 0;
    if (item.pszText != lpszText)
        TWKCopyTextCut(lpszText, nLen, item.pszText);   // the owner pointed at its own text
    else
        lpszText[nLen - 1] = 0;
    return (int)strlen(lpszText);
}

// Goes through SetItem, which repaints a changed row.
BOOL TWKListBaseC::SetItemState(int nRow, UINT nState, UINT nMask)
{
    return SetItem(nRow, 0, LVIF_STATE, NULL, 0, nState, nMask, 0);
}

// Returns only the asked bits; 0 for a missing row.
UINT TWKListBaseC::GetItemState(int nRow, UINT nMask)
{
    LVITEMA item;
    memset(&item, 0, sizeof(item));
    item.mask = LVIF_STATE;
    item.iItem = nRow;
    item.stateMask = nMask;
    return GetItem(&item, FALSE, TRUE) ? (item.state & nMask) : 0;
}

BOOL TWKListBaseC::SetItemData(int nRow, DWORD_PTR dwData)
{
    return SetItem(nRow, 0, LVIF_PARAM, NULL, 0, 0, 0, (LPARAM)dwData);
}

DWORD_PTR TWKListBaseC::GetItemData(int nRow)
{
    TWKListItem* pRow = GetItemPtr(nRow);
    return pRow ? (DWORD_PTR)GetItemParam(pRow) : 0;
}

// A set height stops measuring for this row until something marks it again.
BOOL TWKListBaseC::SetItemHeight(int nRow, int nHeight)
{
    TWKListItem* pRow = GetItemPtr(nRow);
    if (pRow == NULL)
        return FALSE;
    pRow->m_nHeight = nHeight;
    pRow->m_bNeedsMeasure = FALSE;
    return TRUE;
}

// With m_bStateCallback on, GetItem asks the owner for every state read instead of the stored
// bits.
BOOL TWKListBaseC::GetCallbackMask() { return m_bStateCallback; }
void TWKListBaseC::SetCallbackMask(BOOL bFlag) { m_bStateCallback = bFlag; }
BOOL TWKListBaseC::GetExCallbackMask() { return m_bExStateCallback; }
void TWKListBaseC::SetExCallbackMask(BOOL bFlag) { m_bExStateCallback = bFlag; }

// TRUE when any part of the row comes from the owner: its text or image, the state callbacks, or a
// callback cell shown by a column; a list without columns gives FALSE.
BOOL TWKListBaseC::ItemHasCallbacks(int nRow)
{
    TWKListItem* pRow = GetItemPtr(nRow);
    if (pRow == NULL || GetColumnCount() == 0)
        return FALSE;
    if (pRow->m_pszText == LPSTR_TEXTCALLBACK || pRow->m_nImage == I_IMAGECALLBACK || m_bStateCallback ||
        m_bExStateCallback)
        return TRUE;
    for (int c = 0; c < GetColumnCount(); ++c)
    {
        TWKListSubItem* pSub = pRow->GetSubItem(GetColumnPtr(c)->iSubItem);
        if (pSub && pSub->m_pszText == LPSTR_TEXTCALLBACK)
            return TRUE;
    }
    return FALSE;
}

// FALSE for a row not in the list.
BOOL TWKListBaseC::DeleteItemPtr(TWKListItem* pItem)
{
    int n = FindItemPtr(pItem);
    return n >= 0 ? DeleteItem(n, 1) : FALSE;
}

// Deletes nCount rows from nRow, clamped to the end; FALSE for a bad start or count. Row indexes
// the list holds after the block move up by nCount, those inside it go to the row before it (-1
// for a block at the top), and an edit row inside it is dropped. E.g. 10 rows, 3 deleted from 4:
// focus 8 becomes 5, focus 5 becomes 3.
BOOL TWKListBaseC::DeleteItem(int nRow, int nCount)
{
    int nTotal = GetItemCount();
    if (nRow < 0 || nRow >= nTotal || nCount <= 0)
        return FALSE;
    if (nCount > nTotal - nRow)
        nCount = nTotal - nRow;
    m_pTip->Hide();
    // Repainting starts one row above the block, or at row 0.
    if (m_hWnd)
        InvalidateItem(nRow > 0 ? nRow - 1 : 0, FALSE, TRUE, TRUE, FALSE);
    // Only the first deleted index is reported, also when several rows go.
    NotifyDeleteItem(nRow);
    int nEnd = nRow + nCount;
    for (int i = nRow; i < nEnd; ++i)
        delete (TWKListItem*)m_rows[i];
    m_rows.RemoveAt(nRow, nCount);
    int nNewCount = nTotal - nCount;
    // The top index is clamped to the new count.
    if (m_nTopIndex > nNewCount)
        m_nTopIndex = nNewCount;
    auto moveRow = [&](int& rRow) {
        if (rRow >= nEnd)
            rRow -= nCount;
        else if (rRow >= nRow)
            rRow = nRow - 1;
    };
    moveRow(m_nFocusRow);
    // Focus stays within the rows; an empty list gives -1.
    if (m_nFocusRow >= nNewCount)
        m_nFocusRow = nNewCount - 1;
    moveRow(m_nDropRow);
    moveRow(m_nAnchorRow);
    if (m_nEditRow >= nRow)
        m_nEditRow = m_nEditRow >= nEnd ? m_nEditRow - nCount : -1;
    BOOL bFound;
    // Selected entries in nRow..nEnd-1 are cut from the sorted array and every later one moves up
    // by nCount.
    int nFirst = FindSelection(nRow, &bFound);
    int nLast = FindSelection(nEnd, &bFound);
    if (nLast > nFirst)
        m_selection.RemoveAt(nFirst, nLast - nFirst);
    for (INT_PTR i = nFirst; i < m_selection.GetSize(); ++i)
        m_selection[i] -= nCount;
    // With nothing left selected, the focused row is selected again; a focus of -1 selects
    // nothing.
    if (m_selection.GetSize() == 0)
        SetFocusItem(m_nFocusRow, TRUE);
    if (m_hWnd)
        RecalcLayout();
    return TRUE;
}

// Deletes every row and resets selection, top, focus, anchor, drop and edit indexes; columns stay.
BOOL TWKListBaseC::DeleteAllItems()
{
    m_pTip->Hide();
    if (m_hWnd)
        CancelEditTimer();
    for (INT_PTR i = 0; i < m_rows.GetSize(); ++i)
        delete (TWKListItem*)m_rows[i];
    m_rows.RemoveAll();
    m_selection.RemoveAll();
    m_nTopIndex = 0;
    m_nFocusRow = -1;
    m_nAnchorRow = -1;
    m_nDropRow = -1;
    m_nEditRow = -1;
    if (m_hWnd)
    {
        RecalcLayout();
        Invalidate(TRUE);
    }
    return TRUE;
}

// ---- Selection

int TWKListBaseC::FindSelection(int nRow, BOOL* pbFound) const
{
    // AddSelection keeps m_selection sorted without duplicates; this returns where nRow is or
    // would go and sets *pbFound, scanning linearly below 7 entries and by binary search above.
    // E.g. {2, 5, 9} and row 6 give 2, not found.
    INT_PTR nSize = m_selection.GetSize();
    INT_PTR lo = 0, hi = nSize;
    if (nSize < 7)
    {
        while (lo < nSize && (int)m_selection[lo] < nRow)
            ++lo;
    }
    else
    {
        while (lo < hi)
        {
            INT_PTR mid = (lo + hi) / 2;
            if ((int)m_selection[mid] < nRow)
                lo = mid + 1;
            else
                hi = mid;
        }
    }
    *pbFound = lo < nSize && (int)m_selection[lo] == nRow;
    return (int)lo;
}

// FALSE when already selected, so SetItem's change flag stays off.
BOOL TWKListBaseC::AddSelection(int nRow)
{
    BOOL bFound;
    int n = FindSelection(nRow, &bFound);
    if (bFound)
        return FALSE;
    m_selection.InsertAt(n, (DWORD)nRow);
    return TRUE;
}

BOOL TWKListBaseC::RemoveSelection(int nRow)
{
    BOOL bFound;
    int n = FindSelection(nRow, &bFound);
    if (!bFound)
        return FALSE;
    m_selection.RemoveAt(n);
    return TRUE;
}

BOOL TWKListBaseC::IsSelected(int nRow) const
{
    BOOL bFound;
    FindSelection(nRow, &bFound);
    return bFound;
}

BOOL TWKListBaseC::IsItemSelected(int nRow) { return nRow != -1 && IsSelected(nRow); }
int TWKListBaseC::GetSelectedCount() { return (int)m_selection.GetSize(); }
int TWKListBaseC::GetFocusItem() { return m_nFocusRow; }

BOOL TWKListBaseC::SelectItem(int nRow, BOOL bSelect)
{
    if (m_dwListStyle & LVS_SINGLESEL)
        DeselectAllExcept(nRow);
    return SetItemState(nRow, bSelect ? LVIS_SELECTED : 0, LVIS_SELECTED);
}

void TWKListBaseC::SelectRange(int nFrom, int nTo, BOOL bSelect)
{
    if (nFrom > nTo)
        std::swap(nFrom, nTo);
    for (int i = nFrom; i <= nTo; ++i)
        SelectItem(i, bSelect);
}

// Walks from the end because each cleared row leaves the array, and checks the index against the
// current size on each step.
void TWKListBaseC::DeselectAllExcept(int nKeep)
{
    for (INT_PTR i = m_selection.GetSize() - 1; i >= 0; --i)
    {
        if (i >= m_selection.GetSize())
            continue;
        int nRow = (int)m_selection[i];
        if (nRow != nKeep)
            SetItemState(nRow, 0, LVIS_SELECTED);
    }
}

// Moves the focus to nRow, setting or clearing its selection by bSelect, and makes it the anchor;
// single selection drops every other selected row first, and -1 only takes the focus away from the
// old row.
void TWKListBaseC::SetFocusItem(int nRow, BOOL bSelect)
{
    if (m_dwListStyle & LVS_SINGLESEL)
        DeselectAllExcept(nRow);
    if (m_nFocusRow >= 0 && m_nFocusRow != nRow)
        SetItemState(m_nFocusRow, 0, LVIS_FOCUSED);
    // bSelect sets or clears the row's selection: Space and Ctrl+click toggle through it.
    if (nRow >= 0)
        SetItemState(nRow, LVIS_FOCUSED | (bSelect ? LVIS_SELECTED : 0), LVIS_FOCUSED | LVIS_SELECTED);
    m_nAnchorRow = m_nFocusRow;
}

// As SetFocusItem, but the selection is left alone.
void TWKListBaseC::SetFocusItemOnly(int nRow)
{
    if (m_nFocusRow >= 0 && m_nFocusRow != nRow)
        SetItemState(m_nFocusRow, 0, LVIS_FOCUSED);
    if (nRow >= 0)
        SetItemState(nRow, LVIS_FOCUSED, LVIS_FOCUSED);
    m_nAnchorRow = m_nFocusRow;
}

// Finds the next row from nStart in the given direction that has any of the asked state bits, or
// the neighbouring row without a filter; nStart -1 starts from the end the search comes from.
// Selected-only queries without the state callback use the sorted selection directly.
int TWKListBaseC::GetNextItem(int nStart, UINT nFlags)
{
    int nCount = GetItemCount();
    BOOL bBackward = (nFlags & (LVNI_ABOVE | LVNI_TOLEFT)) != 0;
    UINT nFilter = nFlags & (LVNI_SELECTED | LVNI_FOCUSED | LVNI_DROPHILITED | LVNI_CUT);
    // Forward searches accept only the four state bits and LVNI_BELOW or LVNI_TORIGHT; any other
    // bit gives -1.
    if (!bBackward && (nFlags & ~0xFu & ~(UINT)(LVNI_BELOW | LVNI_TORIGHT)))
        return -1;
    if (nFilter == 0)
    {
        // E.g. nStart 4 gives 5 forward and 3 backward; past either end gives -1.
        if (bBackward)
            return nStart < 1 ? -1 : nStart - 1;
        return nStart + 1 < nCount ? nStart + 1 : -1;
    }
    if (nFilter == LVNI_SELECTED && !m_bStateCallback)
    {
        // Answered from the sorted selection.
        BOOL bFound;
        if (bBackward)
        {
            // Backward: the last selected row before nStart, or before the end for -1.
            int n = FindSelection(nStart < 0 ? nCount : nStart, &bFound);
            return n > 0 ? (int)m_selection[n - 1] : -1;
        }
        int n = FindSelection(nStart < 0 ? 0 : nStart + 1, &bFound);
        return n < m_selection.GetSize() ? (int)m_selection[n] : -1;
    }
    UINT nStateMask = nFilter;   // LVNI_ and LVIS_ bits coincide for these four
    if (bBackward)
    {
        for (int i = (nStart < 0 ? nCount : nStart) - 1; i >= 0; --i)
            if (GetItemState(i, nStateMask) & nStateMask)
                return i;
        return -1;
    }
    for (int i = nStart < 0 ? 0 : nStart + 1; i < nCount; ++i)
        if (GetItemState(i, nStateMask) & nStateMask)
            return i;
    return -1;
}

// -1 clears the current drop highlight if there is one; otherwise nRow takes it from any other
// row, since m_nDropRow holds a single row.
BOOL TWKListBaseC::SetDropHighlight(int nRow)
{
    if (nRow < 0)
        return m_nDropRow >= 0 ? SetItemState(m_nDropRow, 0, LVIS_DROPHILITED) : TRUE;
    return SetItemState(nRow, LVIS_DROPHILITED, LVIS_DROPHILITED);
}

int TWKListBaseC::GetDropHighlight() { return m_nDropRow; }
