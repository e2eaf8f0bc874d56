// The framework's toolbar.
#include "framework/controls/toolbars/TWKCustomToolBar.h"
#include "framework/controls/toolbars/TWKCustomToolBarInfoEx.h"
#include "afx/afxres.h"
#include "framework/controls/toolbars/TWKBmpMgr.h"
#include "framework/controls/toolbars/TWKToolBarManager.h"
#include "framework/frames/TWKAuxData.h"
#include "framework/frames/TWKOffscreenDC.h"
#include <cstring>

// Registered once per session, so the id does not clash with other messages; DelayShow posts it
// and OnNoDelayHide handles it.
const UINT WM_NODELAYHIDE = ::RegisterWindowMessageA("WM_NODELAYHIDE");

// Shared by every toolbar. While it is TRUE, clicks on any bar go to the base class and
// UpdateHotButton raises no button.
BOOL TWKCustomToolBar::s_bDropDownActive = FALSE;
// Shared by every toolbar. OnLButtonDown sets it only for the length of an Alt-drag; meanwhile
// UpdateHotButton and OnCancelMode leave the bar's state alone.
BOOL TWKCustomToolBar::s_bAltDrag = FALSE;

namespace {

// Both menu-button types count, so the navigation below treats the menu bar's caption menu like
// its toolbar menus.
BOOL IsMenuButton(const TWKStdBtn* pBtn)
{
    return pBtn->m_nType == TWK_BTN_TBMENU || pBtn->m_nType == TWK_BTN_CAPMENU;
}

// Hidden buttons keep their slot in m_arrButtons but are skipped by painting, hit testing and menu
// navigation.
BOOL IsVisibleButton(const TWKStdBtn* pBtn)
{
    return !(pBtn->m_dwStyle & TBBS_HIDDEN);
}

} // namespace

const TWKBtnMapEntry* TWKFindBtnMapEntry(const void* pMap, UINT nID)
{
    const TWKBtnMapEntry* pFound = nullptr;
    // The scan ends at the first entry whose pClass is null, so the map must end with such an
    // entry. pFound keeps being overwritten, so when several entries share nID the last one wins.
    // A null map gives null.
    if (pMap)
        for (auto* p = static_cast<const TWKBtnMapEntry*>(pMap); p->pClass; p++)
            if (p->nID == nID)
                pFound = p;
    return pFound;
}

IMPLEMENT_DYNCREATE(TWKCustomToolBar, TWKControlBar)

BEGIN_MESSAGE_MAP(TWKCustomToolBar, TWKControlBar)
    ON_WM_WINDOWPOSCHANGING()
    ON_WM_SHOWWINDOW()
    ON_WM_SYSCOLORCHANGE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_CANCELMODE()
    ON_WM_MOUSEACTIVATE()
    ON_REGISTERED_MESSAGE(WM_NODELAYHIDE, OnNoDelayHide)
    ON_WM_DESTROY()
    ON_WM_TIMER()
    ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
    ON_MESSAGE(TB_ADDBUTTONS, OnAddButtons)
    ON_MESSAGE(TB_DELETEBUTTON, OnDeleteButton)
END_MESSAGE_MAP()

TWKCustomToolBar::TWKCustomToolBar()
    : m_pBmpMgr(new TWKBmpMgr), m_sizeHorz(0, 0), m_sizeVert(0, 0), m_sizeFloat(0, 0),
      m_hFont(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT)))
{
    // The top and bottom borders are 3 pixels. The five gripper widths below go to both the
    // horizontal and the vertical gripper.
    m_cyTopBorder = m_cyBottomBorder = 3;
    // A toolbar's gripper is narrower than a docked window's.
    const int widths[5] = { 2, 3, 1, 3, 2 };
    for (int i = 0; i < 5; i++)
        m_gripperInfo.m_horz[i] = m_gripperInfo.m_vert[i] = widths[i];
    m_gripperInfo.m_nMargin = 0;
}

TWKCustomToolBar::~TWKCustomToolBar()
{
    // Drops this bar's reference only; SetBmpMgr may have made the manager shared with other bars.
    m_pBmpMgr->Release();
    // A derived bar takes out the buttons it owns in its own destructor (the menu bar's caption buttons).
    TWKCustomToolBar::RemoveAllButtons();
    // m_pDrawData is only ever allocated by GetDrawData, for a bar with no manager; a manager's
    // draw data is never stored here.
    delete m_pDrawData;
    // The second button map is freed as an array of entries; the first map is not freed here.
    delete[] static_cast<TWKBtnMapEntry*>(m_pButtonMap2);
}

TWKToolBarManager* TWKCustomToolBar::GetManager() const
{
    // Only a TWKToolBarManager counts. For any other manager, or none, this returns null, and
    // callers fall back to the bar's own button maps, draw data and selection.
    return (m_pControlBarManager && m_pControlBarManager->IsKindOf(RUNTIME_CLASS(TWKToolBarManager)))
               ? static_cast<TWKToolBarManager*>(m_pControlBarManager)
               : nullptr;
}

// ---- creation

namespace {
BOOL CreateBarWindow(CWnd* pWnd, CWnd* pParent, DWORD dwStyle, UINT nID, LPCSTR lpszTitle)
{
    // CS_DBLCLKS is needed for OnLButtonDblClk to receive double clicks. The brush is the Win32
    // system-colour convention (index + 1) for the button face.
    LPCSTR lpszClass = AfxRegisterWndClass(CS_DBLCLKS, AfxArrowCursor(),
                                           reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    // The CBRS_* bits are the bar's own, not window styles.
    return pWnd->CreateEx(0, lpszClass, lpszTitle, dwStyle & ~CBRS_ALL, CRect(0, 0, 0, 0), pParent, nID);
}
} // namespace

BOOL TWKCustomToolBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID, LPCSTR lpszTitle)
{
    // The same as the extended form with no extended style.
    return Create(0, pParentWnd, dwStyle, nID, lpszTitle);
}

BOOL TWKCustomToolBar::Create(DWORD dwExStyle, CWnd* pParentWnd, DWORD dwStyle, UINT nID, LPCSTR lpszTitle)
{
    // The CBRS_* bits are stored before the window exists, so handlers run during creation already
    // see the bar style.
    m_dwStyle = dwStyle & CBRS_ALL;
    BOOL bCreated = CreateBarWindow(this, pParentWnd, dwStyle, nID, lpszTitle);
    if (bCreated)
        NotifyManager(TWK_BARNOTIFY_CREATED);
    // Set even when creation failed. CBX_FIXEDSIZE is always added to whatever the caller passed.
    m_dwExStyle = dwExStyle | CBX_FIXEDSIZE;
    m_bDirtyMRU = m_bDirtyHorz = m_bDirtyVert = TRUE;
    if (bCreated)
        EnableToolTips(TRUE);
    return bCreated;
}

BOOL TWKCustomToolBar::CreateEx(LPCSTR, LPCSTR lpszWindowName, UINT nID, DWORD dwStyle, DWORD dwExStyle,
                                const RECT&, CWnd* pParentWnd, CCreateContext*)
{
    // Unlike Create, every state field is set before the window is made. m_dwStyle keeps all of
    // dwStyle plus CBRS_HIDE_INPLACE. The class name, rect and create context are ignored.
    m_dwExStyle = dwExStyle | CBX_FIXEDSIZE;
    m_dwStyle = dwStyle | CBRS_HIDE_INPLACE;
    m_bDirtyMRU = m_bDirtyHorz = m_bDirtyVert = TRUE;
    if (!CreateBarWindow(this, pParentWnd, dwStyle, nID, lpszWindowName))
        return FALSE;
    NotifyManager(TWK_BARNOTIFY_CREATED);
    EnableToolTips(TRUE);
    return TRUE;
}

// ---- metrics and images

int TWKCustomToolBar::GetImageWidth() const
{
    // Image sizes come from the bitmap manager, so bars sharing one manager report the same size.
    return m_pBmpMgr->GetImageSize().cx;
}

int TWKCustomToolBar::GetImageHeight() const
{
    return m_pBmpMgr->GetImageSize().cy;
}

void TWKCustomToolBar::InvalidateLayout()
{
    // Marks all three cached layouts (MRU, horizontal, vertical) so the next size query computes
    // them again instead of using the cache.
    m_bDirtyMRU = m_bDirtyHorz = m_bDirtyVert = TRUE;
}

void TWKCustomToolBar::OnImageSizeChanged(int, int)
{
    // The widest-button width starts again from 0, each button resizes itself for the new image
    // size, and every layout is then marked stale. The new width and height are not used directly.
    m_nMaxBtnWidth = 0;
    for (INT_PTR i = 0; i < m_arrButtons.GetSize(); i++)
        m_arrButtons[i]->AdjustSize();
    InvalidateLayout();
}

int TWKCustomToolBar::GetImageIndex(UINT nID, UINT* pFoundID)
{
    HBITMAP hBitmap = nullptr;
    int nIndex = 0;
    // A missing image and an image at index 0 both return 0. Only *pFoundID tells them apart: it
    // gets nID when the image is found and 0 when it is not.
    BOOL bFound = m_pBmpMgr->GetBitmap(nID, &hBitmap, &nIndex, FALSE);
    if (pFoundID)
        *pFoundID = bFound ? nID : 0;
    return bFound ? nIndex : 0;
}

void TWKCustomToolBar::SetBmpMgr(TWKBmpMgr* pMgr)
{
    // AddRef comes before Release, so passing the manager the bar already holds never drops its
    // count to zero in between.
    pMgr->AddRef();
    m_pBmpMgr->Release();
    m_pBmpMgr = pMgr;
}

// ---- the button list

const TWKBtnMapEntry* TWKCustomToolBar::FindMapEntry(UINT nID)
{
    TWKToolBarManager* pMgr = GetManager();
    // With a manager, only the manager's maps are searched and the bar's own are ignored. The
    // second map is tried only when the first has no entry for nID.
    const TWKBtnMapEntry* pEntry = TWKFindBtnMapEntry(pMgr ? pMgr->GetButtonMap() : m_pButtonMap, nID);
    if (!pEntry)
        pEntry = TWKFindBtnMapEntry(pMgr ? pMgr->GetButtonMap2() : m_pButtonMap2, nID);
    return pEntry;
}

TWKStdBtn* TWKCustomToolBar::CreateButton(UINT nID, TWKCustomToolBar* pBar)
{
    // pBar only chooses the bar the button is initialised for and takes its orientation from. The
    // map lookup and image index always use this bar's manager, maps and bitmaps.
    TWKCustomToolBar* pTarget = pBar ? pBar : this;
    const TWKBtnMapEntry* pEntry = FindMapEntry(nID);
    TWKStdBtn* pBtn = pEntry ? pEntry->pClass->CreateBtn() : nullptr;
    // A button with no map entry gets five zero parameters in Init.
    static const UINT_PTR noParams[5] = {};
    const UINT_PTR* pParams = noParams;
    if (pBtn) {
        pBtn->SetStyle(pEntry->dwStyle);
        pParams = pEntry->params;
    } else {
        // No entry, or its class could not make a button: a plain one keeps the command.
        pBtn = new TWKStdBtn;
    }
    pBtn->m_nID = nID;
    // Toolbar menu buttons get image 0 without a bitmap lookup. Any other button gets its bitmap
    // index, or 0 when the manager has no image for nID.
    pBtn->m_nImage = pBtn->m_nType == TWK_BTN_TBMENU ? 0 : GetImageIndex(nID, nullptr);
    pBtn->Init(pTarget, pParams);
    pBtn->SetMode(pTarget->m_bVertical);
    return pBtn;
}

TWKStdBtn* TWKCustomToolBar::CreateSeparator(TWKCustomToolBar* pBar)
{
    // The width comes from m_nSepWidth and the height from the current button height.
    auto* pBtn = new TWKStdBtn;
    pBtn->SetStyle(TBBS_SEPARATOR);
    pBtn->m_cx = m_nSepWidth;
    pBtn->m_cy = GetButtonHeight();
    pBtn->SetToolBar(pBar ? pBar : this);
    return pBtn;
}

void TWKCustomToolBar::RemoveAllButtons()
{
    // The bar owns its buttons and deletes each one here; any outside pointer to them is stale
    // afterwards.
    for (INT_PTR i = 0; i < m_arrButtons.GetSize(); i++)
        delete m_arrButtons[i];
    m_arrButtons.RemoveAll();
    // No index may point past the array now.
    if (m_nHotBtn != -1 && m_hWnd)
        KillTimer(TWK_TIMER_HOTTRACK);
    // Hot and dropped indices are reset here. The pressed/selected index m_nCurBtn is not; callers
    // such as SetButtons reset it themselves.
    m_nHotBtn = m_nDroppedBtn = -1;
    InvalidateLayout();
}

BOOL TWKCustomToolBar::SetButtons(const UINT* pIDs, int nCount)
{
    RemoveAllButtons();
    // The array is already empty here, so ClearSelection only drops the manager's pointer when
    // this bar held the selection. It returns before any style change or notification.
    ClearSelection(FALSE);
    m_nCurBtn = -1;
    for (int i = 0; i < nCount; i++)
        m_arrButtons.Add(pIDs[i] ? CreateButton(pIDs[i], nullptr) : CreateSeparator(nullptr));
    InvalidateLayout();
    return TRUE;
}

void TWKCustomToolBar::GetBarInfoEx(TWKControlBarInfo* pInfo)
{
    // Builds a fresh record. Separators are stored with id 0 and no data. A button's size is kept
    // only when GetBtnInfo produced data, and that data pointer is handed to the record.
    auto* pEx = new TWKCustomToolBarInfoEx;
    if (m_hWnd)
        GetWindowText(pEx->m_strTitle);
    for (int i = 0; i < GetButtonCount(); i++) {
        TWKStdBtn* pBtn = m_arrButtons[i];
        BOOL bSep = (pBtn->m_dwStyle & TBBS_SEPARATOR) != 0;
        BYTE nSize = 0;
        BYTE* pData = nullptr;
        if (!bSep)
            pBtn->GetBtnInfo(&nSize, &pData);
        auto* pBtnInfo = new TWKBtnInfo;
        pBtnInfo->m_nID = bSep ? 0 : pBtn->m_nID;
        pBtnInfo->m_nSize = pData ? nSize : 0;
        pBtnInfo->m_pData = pData;
        pEx->m_arrButtons.Add(pBtnInfo);
    }
    // The new record replaces the old one, which is deleted.
    delete pInfo->m_pInfoEx;
    pInfo->m_pInfoEx = pEx;
}

BOOL TWKCustomToolBar::HoldsButtons(const TWKCustomToolBarInfoEx& saved)
{
    // The list as this bar would save it now.
    TWKControlBarInfo now;
    // Takes the list as it would be saved now, so the comparison uses exactly the format
    // SetBarInfoEx receives.
    GetBarInfoEx(&now);
    auto* pNow = dynamic_cast<TWKCustomToolBarInfoEx*>(now.m_pInfoEx);
    if (!pNow || pNow->m_arrButtons.GetSize() != saved.m_arrButtons.GetSize())
        return FALSE;
    for (INT_PTR i = 0; i < saved.m_arrButtons.GetSize(); i++) {
        const TWKBtnInfo* a = pNow->m_arrButtons[i];
        const TWKBtnInfo* b = saved.m_arrButtons[i];
        // Bytes are compared only when there are some; the sizes are already known to be equal, so
        // memcmp reads the same length from both.
        if (a->m_nID != b->m_nID || a->m_nSize != b->m_nSize
            || (a->m_nSize && memcmp(a->m_pData, b->m_pData, a->m_nSize) != 0))
            return FALSE;
    }
    // The button map of today decides a button's class, as it does for a button made anew, and
    // images the manager has changed since the buttons were made are taken anew.
    auto mapClass = [&](UINT nID) {
        const TWKBtnMapEntry* pEntry = FindMapEntry(nID);
        // No entry means a plain TWKStdBtn, the same fallback CreateButton uses.
        return pEntry ? pEntry->pClass : BUTTON_CLASS(TWKStdBtn);
    };
    for (INT_PTR i = 0; i < m_arrButtons.GetSize(); i++) {
        TWKStdBtn* pBtn = m_arrButtons[i];
        // Menu buttons are skipped: CreateButton gives toolbar menus image 0 without a lookup, so
        // their image cannot be compared with GetImageIndex.
        if ((pBtn->m_dwStyle & TBBS_SEPARATOR) || IsMenuButton(pBtn))
            continue;
        if (pBtn->GetBtnClass() != mapClass(pBtn->m_nID) || pBtn->m_nImage != GetImageIndex(pBtn->m_nID, nullptr))
            return FALSE;
    }
    return TRUE;
}

void TWKCustomToolBar::SetBarInfoEx(TWKControlBarInfo* pInfo, CFrameWnd*)
{
    // A record of any other type is ignored, as a refused one is.
    auto* pEx = dynamic_cast<TWKCustomToolBarInfoEx*>(pInfo->m_pInfoEx);
    // A refused button list leaves the toolbar as it was made, title and buttons.
    if (!pEx || pEx->m_bRefused)
        return;
    // The buttons the bar holds already stay as they are, with what they show (the Tools
    // toolbar's hidden buttons stay hidden, a box keeps its window): made again, every
    // layout switch showed them all, laid the bar out and hid them again.
    if (HoldsButtons(*pEx)) {
        // The buttons already match, so only the title is brought up to date. An empty saved title
        // keeps the current one.
        if (!pEx->m_strTitle.IsEmpty() && m_hWnd) {
            CString strTitle;
            GetWindowText(strTitle);
            if (strTitle != pEx->m_strTitle)
                SetWindowText(pEx->m_strTitle);
        }
        return;
    }
    // The selection is cleared while its button still exists, so the selected style can be taken
    // off and the manager notified before the array empties.
    ClearSelection(FALSE);
    RemoveAllButtons();
    m_nCurBtn = -1;
    if (!pEx->m_strTitle.IsEmpty() && m_hWnd)
        SetWindowText(pEx->m_strTitle);
    for (INT_PTR i = 0; i < pEx->m_arrButtons.GetSize(); i++) {
        const TWKBtnInfo* pBtnInfo = pEx->m_arrButtons[i];
        // The button map of today decides the class, whatever made the record.
        TWKStdBtn* pBtn = pBtnInfo->m_nID ? CreateButton(pBtnInfo->m_nID, nullptr) : CreateSeparator(nullptr);
        // Separators get it too, with size 0 and null data.
        pBtn->SetBtnInfo(pBtnInfo->m_nSize, pBtnInfo->m_pData);
        m_arrButtons.Add(pBtn);
    }
    InvalidateLayout();
}

BOOL TWKCustomToolBar::HoldsSelection() const
{
    // There is one selection per manager: the bar whose pointer the manager holds. A bar without a
    // manager never holds it.
    TWKToolBarManager* pMgr = GetManager();
    return pMgr && pMgr->m_pSelectedBar == this;
}

void TWKCustomToolBar::RelayoutNow()
{
    // The frame lays out its bars first, then the whole bar is erased and repainted at once rather
    // than at the next paint.
    if (CFrameWnd* pFrame = GetParentFrame())
        pFrame->RecalcLayout();
    Invalidate(TRUE);
    UpdateWindow();
}

void TWKCustomToolBar::InsertButton(int nIndex, UINT nID, BOOL bSeparator, BOOL bNoUpdate)
{
    // The index is clamped into [0, count]. With 4 buttons, -3 becomes 0 and 99 becomes 4, which
    // appends.
    nIndex = std::max(0, std::min(nIndex, GetButtonCount()));
    TWKStdBtn* pBtn = bSeparator ? CreateSeparator(nullptr) : CreateButton(nID, nullptr);
    m_arrButtons.InsertAt(nIndex, pBtn);
    // The cached MRU width grows by the new button's width, besides all layouts being marked
    // stale.
    m_nMRUWidth += pBtn->m_cx;
    InvalidateLayout();
    // Indices at or after the insert point move up by one. A selected button at 2 with an insert
    // at 2 becomes 3, so the selection stays on the same button.
    if (HoldsSelection() && m_nCurBtn >= nIndex) {
        m_nCurBtn++;
        Invalidate(TRUE);
    }
    if (IsCoolLook() && m_nHotBtn >= nIndex)
        m_nHotBtn++;
    // Command UI runs for the new button at once, so it is enabled or checked correctly before its
    // first paint.
    UpdateButton(nIndex);
    // Callers inserting several buttons pass bNoUpdate for all but the last, as OnAddButtons does,
    // so the frame is laid out once.
    if (!bNoUpdate)
        RelayoutNow();
}

BOOL TWKCustomToolBar::RemoveButton(int nIndex, BOOL bNoUpdate)
{
    // An index out of range changes nothing and returns FALSE.
    if (nIndex < 0 || nIndex >= GetButtonCount())
        return FALSE;
    delete m_arrButtons[nIndex];
    m_arrButtons.RemoveAt(nIndex);
    int nRemoved = 1;
    int nCount = GetButtonCount();
    auto isSep = [this](int i) { return (m_arrButtons[i]->m_dwStyle & TBBS_SEPARATOR) != 0; };
    // No separator may be left dangling at either end or doubled.
    int nSep = -1;
    // Three cases. Removing the first button drops a separator now at the front. Removing the last
    // drops a separator now at the end. Otherwise two separators that now touch lose the one at
    // nIndex. For example, [A,|,B,|,C] minus B gives [A,|,|,C], then [A,|,C], with nRemoved = 2.
    if (nIndex == 0) {
        if (nCount > 0 && isSep(0))
            nSep = 0;
    } else if (nIndex == nCount) {
        if (isSep(nCount - 1))
            nSep = nCount - 1;
    } else if (isSep(nIndex - 1) && isSep(nIndex)) {
        nSep = nIndex;
    }
    if (nSep != -1) {
        delete m_arrButtons[nSep];
        m_arrButtons.RemoveAt(nSep);
        nRemoved = 2;
    }
    InvalidateLayout();
    if (HoldsSelection()) {
        // The selected button itself is gone, so the selection is dropped directly, with no
        // selected style to clear and no SELCHANGE notification. Later indices shift down by one
        // or two.
        if (m_nCurBtn == nIndex) {
            GetManager()->m_pSelectedBar = nullptr;
            m_nCurBtn = -1;
        } else if (m_nCurBtn > nIndex) {
            m_nCurBtn -= nRemoved;
        }
    }
    if (IsCoolLook()) {
        // The hot button is gone, so hot tracking stops. Later hot indices shift down like the
        // selection.
        if (m_nHotBtn == nIndex) {
            m_nHotBtn = -1;
            KillTimer(TWK_TIMER_HOTTRACK);
        } else if (m_nHotBtn > nIndex) {
            m_nHotBtn -= nRemoved;
        }
    }
    if (!bNoUpdate) {
        UINT nID = (UINT)GetDlgCtrlID();
        // The range is half-open: [TWK_IDW_FIRSTUSERBAR, TWK_IDW_LASTUSERBAR).
        if (GetButtonCount() == 0 && nID >= TWK_IDW_FIRSTUSERBAR && nID < TWK_IDW_LASTUSERBAR) {
            // A user toolbar lives only while it has buttons; the menu bar (the id
            // after theirs) stays, empty.
            DestroyWindow();
            // The window is destroyed, so FALSE is returned even though the removal itself
            // succeeded.
            return FALSE;
        }
        RelayoutNow();
    }
    // TRUE while buttons remain, whether or not the bar was laid out again.
    return GetButtonCount() > 0;
}

int TWKCustomToolBar::CommandToIndex(UINT nID) const
{
    // Returns the first button with that id, or -1 when there is none.
    for (int i = 0; i < GetButtonCount(); i++)
        if (m_arrButtons[i]->m_nID == nID)
            return i;
    return -1;
}

int TWKCustomToolBar::IndexOf(const TWKStdBtn* pBtn) const
{
    // Matches by pointer identity, not by id, so duplicates with one id are told apart.
    for (int i = 0; i < GetButtonCount(); i++)
        if (m_arrButtons[i] == pBtn)
            return i;
    return -1;
}

void TWKCustomToolBar::SetButtonStyle(int nIndex, DWORD dwStyle)
{
    // nIndex must be a valid index; it is used without a bounds check.
    TWKStdBtn* pBtn = m_arrButtons[nIndex];
    // An unchanged style causes no repaint. Command UI calls this for every button on each update,
    // so unchanged buttons are not redrawn.
    if (pBtn->GetStyle() == dwStyle)
        return;
    pBtn->SetStyle(dwStyle);
    InvalidateButton(nIndex);
}

void TWKCustomToolBar::HideButton(int nIndex, BOOL bHide)
{
    TWKStdBtn* pBtn = m_arrButtons[nIndex];
    DWORD dwStyle = pBtn->GetStyle();
    // Only the TBBS_HIDDEN bit changes; the button is then told so it can react, for example with
    // a window of its own.
    pBtn->SetStyle(bHide ? (dwStyle | TBBS_HIDDEN) : (dwStyle & ~TBBS_HIDDEN));
    pBtn->OnHiddenChanged();
    // Not laid out here; the next layout must not answer from its cache though.
    InvalidateLayout();
}

void TWKCustomToolBar::SetButtonStyleById(UINT nID, UINT nCode, void* pData, BOOL bAllBars)
{
    // With bAllBars the manager spreads the notification; without a manager nothing is notified at
    // all, not even this bar.
    if (bAllBars) {
        if (TWKToolBarManager* pMgr = GetManager())
            pMgr->SetButtonStyleById(nID, nCode, pData);
        return;
    }
    // Every button with that id is notified, so duplicates on one bar all change.
    for (int i = 0; i < GetButtonCount(); i++)
        if (m_arrButtons[i]->m_nID == nID)
            m_arrButtons[i]->OnBtnNotify(nCode, pData);
}

BOOL TWKCustomToolBar::ReadToolBarIDs(LPCSTR lpszResourceName, UINT** ppIDs, int* pnCount)
{
    // Only the command id list is read; no image size is asked for.
    return TWKBmpMgr::ReadToolBarResource(lpszResourceName, ppIDs, pnCount, nullptr, nullptr, TRUE);
}

BOOL TWKCustomToolBar::LoadToolBar(LPCSTR lpszResourceName)
{
    // The bitmap manager reads resources by number.
    if (!IS_INTRESOURCE(lpszResourceName)
        || !m_pBmpMgr->LoadToolBar((UINT)(UINT_PTR)lpszResourceName, 0, TRUE))
        return FALSE;
    UINT* pIDs = nullptr;
    int nCount = 0;
    if (!ReadToolBarIDs(lpszResourceName, &pIDs, &nCount))
        return FALSE;
    SetButtons(pIDs, nCount);
    // The id array came from ReadToolBarResource and belongs to the caller, so it is freed here
    // once the buttons exist.
    delete[] pIDs;
    return TRUE;
}

BOOL TWKCustomToolBar::LoadToolBar(UINT nBitmapID, const UINT* pIDs, int nCount)
{
    // The buttons are set even when the bitmap failed to load. SetButtons always returns TRUE, so
    // the result is just bLoaded.
    BOOL bLoaded = m_pBmpMgr->AddBitmapRes(nBitmapID, 0, pIDs, nCount, TRUE);
    return SetButtons(pIDs, nCount) && bLoaded;
}

BOOL TWKCustomToolBar::LoadToolBarBitmap(LPCSTR lpszResourceName, CBitmap* pBitmap, UINT** ppIDs, int* pnCount,
                                         int* pcx, int* pcy, int* pnItems, UINT** ppItems)
{
    if (!TWKBmpMgr::ReadToolBarResource(lpszResourceName, ppIDs, pnCount, pcx, pcy, FALSE))
        return FALSE;
    // When the bitmap fails, the id list just read is freed and nulled, so the caller gets no
    // pointer to free.
    if (!TWKLoadSysColorBitmap(pBitmap, lpszResourceName)) {
        delete[] *ppIDs;
        *ppIDs = nullptr;
        return FALSE;
    }
    // The item list is read only when both pointers are given. Its failure returns FALSE while
    // *ppIDs stays allocated and the caller's to free.
    if (pnItems && ppItems)
        return TWKBmpMgr::ReadToolBarResource(lpszResourceName, ppItems, pnItems, nullptr, nullptr, TRUE);
    return TRUE;
}

// ---- configuration mode and the customisation selection

void TWKCustomToolBar::SetConfigMode(BOOL bOn)
{
    // Switching to the current mode does nothing. Either switch clears the selection first, so no
    // button stays marked selected across modes.
    if (m_bConfigMode == bOn)
        return;
    ClearSelection(FALSE);
    m_bConfigMode = bOn;
    if (m_hWnd)
        Invalidate(FALSE);
}

void TWKCustomToolBar::SelectButton(int nIndex, BOOL bRedraw)
{
    TWKToolBarManager* pMgr = GetManager();
    // Selecting the selected button again does nothing. Otherwise the selection is taken from
    // whichever bar of the manager holds it, this one included, before this bar claims it.
    if (HoldsSelection() && m_nCurBtn == nIndex)
        return;
    if (pMgr && pMgr->m_pSelectedBar)
        pMgr->m_pSelectedBar->ClearSelection(bRedraw);
    if (pMgr)
        pMgr->m_pSelectedBar = this;
    m_nCurBtn = nIndex;
    TWKStdBtn* pBtn = m_arrButtons[nIndex];
    pBtn->SetStyle(pBtn->GetStyle() | TWK_TBBS_SELECTED);
    if (bRedraw) {
        InvalidateButton(nIndex);
        UpdateWindow();
    }
    // The notification goes out after the style is set, so a listener sees the new selected
    // button.
    NotifyManager(TWK_BARNOTIFY_SELCHANGE);
}

void TWKCustomToolBar::SelectButton(TWKStdBtn* pBtn, BOOL bRedraw)
{
    int nIndex = IndexOf(pBtn);
    // A button not on this bar clears this bar's selection instead of selecting anything.
    if (nIndex == -1)
        ClearSelection(bRedraw);
    else
        SelectButton(nIndex, bRedraw);
}

void TWKCustomToolBar::ClearSelection(BOOL bRedraw)
{
    if (!HoldsSelection())
        return;
    // The manager's pointer is dropped before the index check, so even a stale index leaves no bar
    // holding the selection.
    GetManager()->m_pSelectedBar = nullptr;
    int nIndex = m_nCurBtn;
    m_nCurBtn = -1;
    // A stale index, left after the buttons were removed, means no style to clear and no
    // notification.
    if (nIndex < 0 || nIndex >= GetButtonCount())
        return;
    TWKStdBtn* pBtn = m_arrButtons[nIndex];
    pBtn->SetStyle(pBtn->GetStyle() & ~TWK_TBBS_SELECTED);
    if (bRedraw) {
        InvalidateButton(nIndex);
        UpdateWindow();
    }
    NotifyManager(TWK_BARNOTIFY_SELCHANGE);
}

void TWKCustomToolBar::NotifyManager(UINT nCode)
{
    // The bar is identified to the manager by its control id.
    if (TWKToolBarManager* pMgr = GetManager())
        pMgr->SendBarNotify((UINT)GetDlgCtrlID(), nCode);
}

// ---- painting

TWKBtnDrawData* TWKCustomToolBar::GetDrawData()
{
    // Order of choice: the bar's own object if it exists, then the manager's shared one, else a
    // new one owned by the bar. Once made, the own object is used even if a manager appears later.
    if (m_pDrawData)
        return m_pDrawData;
    if (TWKToolBarManager* pMgr = GetManager())
        return pMgr->GetDrawData();
    m_pDrawData = new TWKBtnDrawData;
    return m_pDrawData;
}

void TWKCustomToolBar::DoPaint(CDC* pDC)
{
    // The base paints the background, borders and gripper first; the buttons are drawn over them.
    TWKControlBar::DoPaint(pDC);
    if (m_arrButtons.GetSize() == 0)
        return;
    TWKBtnDrawData* pData = GetDrawData();
    // When BeginPaint declines, no button is painted and EndPaint is not called. BeginPaint is
    // given the widest button width.
    if (!pData->BeginPaint(pDC, m_nMaxBtnWidth, this))
        return;
    for (INT_PTR i = 0; i < m_arrButtons.GetSize(); i++)
        if (IsVisibleButton(m_arrButtons[i]))
            m_arrButtons[i]->Paint(pDC, *pData);
    pData->EndPaint();
}

void TWKCustomToolBar::DrawBorders(CDC* pDC, CRect& rect)
{
    if (!(m_dwStyle & CBRS_BORDER_ANY))
        return;
    if (m_dwExStyle & CBX_COOLLOOK) {
        // The left and top lines are highlight on a 3D border and shadow otherwise; the right and
        // bottom lines are always shadow.
        COLORREF clr = (m_dwStyle & CBRS_BORDER_3D) ? twkAuxData.clrBtnHilite : twkAuxData.clrBtnShadow;
        COLORREF clrShadow = twkAuxData.clrBtnShadow;
        // The size is taken before the base insets rect, so the lines are drawn on the outer edge.
        int cx = rect.Width(), cy = rect.Height();
        // The base fills the border with the face, insets the rect and draws the gripper: the
        // lines go over the face.
        TWKControlBar::DrawBorders(pDC, rect);
        // Every pixel of a side is painted, the corners the right and bottom sides share in
        // shadow: a corner left out kept what was painted there before (the top-right one
        // showed white or face by the order the bars had been painted in).
        const BOOL bRight = (m_dwStyle & CBRS_BORDER_RIGHT) != 0, bBottom = (m_dwStyle & CBRS_BORDER_BOTTOM) != 0;
        // Example with cx 100 and cy 30 and all four sides: left column x=0, rows 0–28; top row
        // y=0, columns 0–98; right column x=99, rows 0–29; bottom row y=29, columns 0–99. So all
        // three corners at x=99 or y=29 are shadow.
        if (m_dwStyle & CBRS_BORDER_LEFT)
            pDC->FillSolidRect(0, 0, 1, bBottom ? cy - 1 : cy, clr);
        if (m_dwStyle & CBRS_BORDER_TOP)
            pDC->FillSolidRect(0, 0, bRight ? cx - 1 : cx, 1, clr);
        if (bRight)
            pDC->FillSolidRect(cx - 1, 0, 1, cy, clrShadow);
        if (bBottom)
            pDC->FillSolidRect(0, cy - 1, cx, 1, clrShadow);
        // A bar with no dock context gets a shadow line and a highlight line over its top two
        // rows, over any top border drawn above.
        if (!m_pDockContext) {
            pDC->FillSolidRect(0, 0, cx, 1, clrShadow);
            pDC->FillSolidRect(0, 1, cx, 1, twkAuxData.clrBtnHilite);
        }
        return;
    }
    // Without the cool look, the right and bottom edges shrink by one before the base draws. An
    // empty rect is left alone so it does not invert.
    if (!rect.IsRectEmpty()) {
        rect.right--;
        rect.bottom--;
    }
    TWKControlBar::DrawBorders(pDC, rect);
}

int TWKCustomToolBar::AdjustRectForGripper(CRect& rect, BOOL bHorz)
{
    // A bar with a close button gets 2 more pixels on the gripper side, and the count returned
    // includes them: a base result of 10 becomes 12.
    int n = TWKControlBar::AdjustRectForGripper(rect, bHorz);
    if (!(m_dwExStyle & CBX_CLOSEBUTTON))
        return n;
    if (bHorz)
        rect.left += 2;
    else
        rect.top += 2;
    return n + 2;
}

void TWKCustomToolBar::InvalidateButton(int nIndex)
{
    CRect rect;
    // FALSE: the area is not erased first, and the next paint draws the button over it.
    m_arrButtons[nIndex]->GetRect(&rect);
    InvalidateRect(&rect, FALSE);
}

// ---- hit testing and tips

int TWKCustomToolBar::HitTest(int x, int y, LPRECT pRect) const
{
    // Buttons are taken as rows from top to bottom, each row ending at a TBBS_WRAPPED button. The
    // first visible button of a row decides: if y is above it, the point lies above every
    // remaining row.
    int nCount = GetButtonCount();
    int cyButton = GetButtonHeight();
    for (int i = 0; i < nCount; i++) {
        const TWKStdBtn* pBtn = m_arrButtons[i];
        if (!IsVisibleButton(pBtn))
            continue;
        if (y < pBtn->m_y)
            return -1;
        // y equal to m_y + cyButton still counts as this row.
        if (y > pBtn->m_y + cyButton) {
            // Not this row: on to the button after its wrapped one.
            while (i < nCount && !(m_arrButtons[i]->m_dwStyle & TBBS_WRAPPED))
                i++;
            continue;
        }
        for (int j = i; j < nCount; j++) {
            const TWKStdBtn* p = m_arrButtons[j];
            // Both ends count, so two touching buttons share a column and the earlier wins. For
            // buttons at x 0 (width 23) and 23, x=23 hits the first.
            if (IsVisibleButton(p) && x >= p->m_x && x <= p->m_x + p->m_cx) {
                // A point on a separator hits nothing.
                if (p->m_dwStyle & TBBS_SEPARATOR)
                    return -1;
                if (pRect)
                    p->GetRect(pRect);
                return j;
            }
            // A wrapped button ends the row even when hidden, so the scan never runs into the next
            // row.
            if (p->m_dwStyle & TBBS_WRAPPED)
                return -1;
        }
        return -1;
    }
    return -1;
}

INT_PTR TWKCustomToolBar::OnToolHitTest(CPoint point, TOOLINFOA* pTI) const
{
    // A hit found by the base class wins over any button.
    INT_PTR nHit = TWKControlBar::OnToolHitTest(point, pTI);
    if (nHit != -1)
        return nHit;
    int nIndex = HitTest(point.x, point.y, nullptr);
    return nIndex == -1 ? -1 : m_arrButtons[nIndex]->OnToolHitTest(point, pTI);
}

// ---- command UI

void TWKCustomToolCmdUI::Enable(BOOL bOn)
{
    m_bEnableChanged = TRUE;
    auto* pBar = static_cast<TWKCustomToolBar*>(m_pOther);
    // Only the disabled bit changes; SetButtonStyle then skips the repaint when the style is the
    // same.
    DWORD dwStyle = pBar->GetButtonStyle((int)m_nIndex) & ~TBBS_DISABLED;
    pBar->SetButtonStyle((int)m_nIndex, bOn ? dwStyle : (dwStyle | TBBS_DISABLED));
}

void TWKCustomToolCmdUI::SetCheck(int nCheck)
{
    auto* pBar = static_cast<TWKCustomToolBar*>(m_pOther);
    // TBBS_CHECKBOX is always added. 1 checks the button, 2 makes it indeterminate, and any other
    // value clears both.
    DWORD dwStyle = (pBar->GetButtonStyle((int)m_nIndex) & ~(TBBS_CHECKED | TBBS_INDETERMINATE)) | TBBS_CHECKBOX;
    if (nCheck == 1)
        dwStyle |= TBBS_CHECKED;
    else if (nCheck == 2)
        dwStyle |= TBBS_INDETERMINATE;
    pBar->SetButtonStyle((int)m_nIndex, dwStyle);
}

void TWKCustomToolBar::UpdateOneButton(CCmdTarget* pTarget, int nIndex, BOOL bDisableIfNoHndler)
{
    TWKStdBtn* pBtn = m_arrButtons[nIndex];
    // Separators get no command UI.
    if (pBtn->m_dwStyle & TBBS_SEPARATOR)
        return;
    TWKCustomToolCmdUI state;
    state.m_pOther = this;
    state.m_nIndex = (UINT)nIndex;
    state.m_nIndexMax = (UINT)GetButtonCount();
    state.m_nID = pBtn->m_nID;
    // A button marked TWK_TBBS_NOAUTODISABLE is never disabled just for lacking a handler.
    state.DoUpdate(pTarget, (pBtn->m_dwStyle & TWK_TBBS_NOAUTODISABLE) ? FALSE : bDisableIfNoHndler);
}

void TWKCustomToolBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    for (int i = 0; i < GetButtonCount(); i++)
        UpdateOneButton(pTarget, i, bDisableIfNoHndler);
    // Child controls hosted on the bar are updated against the same target.
    UpdateDialogControls(pTarget, bDisableIfNoHndler);
}

void TWKCustomToolBar::UpdateButton(int nIndex)
{
    CWnd* pOwner = GetOwner();
    // The owner is used when it is a frame, else the parent frame. The frame's m_bAutoMenuEnable
    // decides whether a command with no handler is disabled, as it does for the frame's menus.
    CFrameWnd* pTarget = (pOwner && pOwner->IsKindOf(RUNTIME_CLASS(CFrameWnd))) ? static_cast<CFrameWnd*>(pOwner)
                                                                              : GetParentFrame();
    if (pTarget)
        UpdateOneButton(pTarget, nIndex, pTarget->m_bAutoMenuEnable);
}

// ---- mouse

void TWKCustomToolBar::SendMessageString(WPARAM wParam)
{
    if (CWnd* pOwner = GetOwner())
        pOwner->SendMessage(WM_SETMESSAGESTRING, wParam);
}

void TWKCustomToolBar::PressButton(int nIndex, CPoint point)
{
    // The command state is refreshed first, so the button judges the press on current state. A
    // FALSE from LButtonDown means no press is tracked.
    UpdateButton(nIndex);
    TWKStdBtn* pBtn = m_arrButtons[nIndex];
    if (!pBtn->LButtonDown(point.x, point.y))
        return;
    m_nCurBtn = nIndex;
    InvalidateButton(nIndex);
    UpdateWindow();
    // Capture keeps move and release messages coming while the cursor is outside the bar.
    SetCapture();
    // The button's id goes to the owner as the status prompt while the button is held down.
    SendMessageString(pBtn->m_nID);
}

void TWKCustomToolBar::OnLButtonDown(UINT nFlags, CPoint point)
{
    int nIndex = HitTest(point.x, point.y, nullptr);
    BOOL bAlt = ::GetKeyState(VK_MENU) < 0;
    // A drop-down menu open on any bar hands every click to the base class.
    if (nIndex == -1 || s_bDropDownActive) {
        TWKControlBar::OnLButtonDown(nFlags, point);
        return;
    }
    TWKStdBtn* pBtn = m_arrButtons[nIndex];
    TWKToolBarManager* pMgr = GetManager();
    // Disabled buttons fall to the base, except in configuration mode or with Alt held, where they
    // can still be dragged. Without a manager neither drag branch runs, and the click is a plain
    // press.
    if (!m_bConfigMode && !bAlt && (pBtn->m_dwStyle & TBBS_DISABLED)) {
        TWKControlBar::OnLButtonDown(nFlags, point);
    } else if (m_bConfigMode && pMgr) {
        if (pBtn->CanDrag())
            DragButton(nIndex, point.x, point.y);
    } else if (bAlt && pMgr) {
        if (pBtn->CanDrag()) {
            // Set around the drag so hot tracking and OnCancelMode leave the bar alone while the
            // drag runs.
            s_bAltDrag = TRUE;
            BOOL bDone = DragButton(nIndex, point.x, point.y);
            s_bAltDrag = FALSE;
            // After a completed Alt-drag, whatever button any bar of the manager has selected is
            // cleared and redrawn.
            if (bDone && pMgr->m_pSelectedBar)
                pMgr->m_pSelectedBar->ClearSelection(TRUE);
        }
    } else {
        PressButton(nIndex, point);
    }
}

void TWKCustomToolBar::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    int nIndex = HitTest(point.x, point.y, nullptr);
    BOOL bAlt = ::GetKeyState(VK_MENU) < 0;
    // Outside these cases a double click is treated as a second press.
    if (nIndex == -1 || m_bConfigMode || bAlt || s_bDropDownActive
        || (m_arrButtons[nIndex]->m_dwStyle & TBBS_DISABLED)) {
        TWKControlBar::OnLButtonDblClk(nFlags, point);
        return;
    }
    PressButton(nIndex, point);
}

void TWKCustomToolBar::OnMouseMove(UINT, CPoint point)
{
    if (!m_bConfigMode && !s_bDropDownActive) {
        // While a press is tracked, moves go to the pressed button. Otherwise they drive hot
        // tracking.
        if (m_nCurBtn != -1 && m_nCurBtn < GetButtonCount()) {
            TWKStdBtn* pBtn = m_arrButtons[m_nCurBtn];
            DWORD dwOld = pBtn->GetStyle();
            int nIndex = m_nCurBtn;
            if (::GetCapture() == m_hWnd) {
                pBtn->MouseMove(point.x, point.y);
            } else {
                // Someone took the capture: the press is over.
                pBtn->CancelMode();
                m_nCurBtn = -1;
                SendMessageString(AFX_IDS_IDLEMESSAGE);
            }
            // The button is repainted only when the move changed its style, for example pressed to
            // unpressed when the cursor leaves it.
            if (pBtn->GetStyle() != dwOld) {
                InvalidateButton(nIndex);
                UpdateWindow();
            }
        } else {
            UpdateHotButton(TRUE);
        }
    }
    // The message always goes on to the default handling as well.
    Default();
}

void TWKCustomToolBar::OnLButtonUp(UINT nFlags, CPoint point)
{
    // In configuration mode m_nCurBtn marks the selection, not a press, so the base handles the
    // release.
    if (m_bConfigMode || m_nCurBtn == -1 || m_nCurBtn >= GetButtonCount()) {
        TWKControlBar::OnLButtonUp(nFlags, point);
        return;
    }
    int nIndex = m_nCurBtn;
    TWKStdBtn* pBtn = m_arrButtons[nIndex];
    UINT nCmd = 0;
    // Without capture the press was already cancelled: no command is taken, but the cleanup below
    // still runs.
    if (::GetCapture() == m_hWnd) {
        ::ReleaseCapture();
        // The state is refreshed before the button decides; LButtonUp gives the command to run, or
        // 0.
        UpdateButton(nIndex);
        nCmd = pBtn->LButtonUp(point.x, point.y);
    }
    SendMessageString(AFX_IDS_IDLEMESSAGE);
    // The command may have changed the bar (a checkbox toggles every bar).
    if (nIndex < GetButtonCount()) {
        UpdateButton(nIndex);
        InvalidateButton(nIndex);
        UpdateWindow();
    }
    m_nCurBtn = -1;
    // The command is posted, not sent, so it runs after this handler has finished with the array
    // and reset m_nCurBtn.
    if (nCmd)
        if (CWnd* pOwner = GetOwner())
            pOwner->PostMessage(WM_COMMAND, nCmd, 0);
}

void TWKCustomToolBar::OnCancelMode()
{
    // Menu mode always ends. Then a tracked press is cancelled, unless it is configuration mode or
    // an Alt-drag, whose state is left alone.
    Default();
    if (m_bMenuMode)
        ExitMenuMode();
    if (m_bConfigMode || s_bAltDrag || m_nCurBtn == -1 || m_nCurBtn >= GetButtonCount())
        return;
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    int nIndex = m_nCurBtn;
    m_arrButtons[nIndex]->CancelMode();
    InvalidateButton(nIndex);
    UpdateWindow();
    m_nCurBtn = -1;
}

int TWKCustomToolBar::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message)
{
    // A docked bar in configuration mode does not activate on a click; a floating one activates as
    // usual.
    if (m_bConfigMode && !IsFloating())
        return MA_NOACTIVATE;
    return TWKControlBar::OnMouseActivate(pDesktopWnd, nHitTest, message);
}

// ---- hot tracking

void TWKCustomToolBar::UpdateHotButton(BOOL bUpdateNow)
{
    // When the cool look is switched off with a button raised, the button is lowered, the index
    // reset and the timer stopped.
    if (!IsCoolLook() && m_nHotBtn != -1 && m_hWnd) {
        // The look went off with a button raised: it drops, and the poll ends with it.
        if (m_nHotBtn < GetButtonCount()) {
            TWKStdBtn* pBtn = m_arrButtons[m_nHotBtn];
            pBtn->SetStyle(pBtn->GetStyle() & ~TWK_TBBS_RAISED);
            InvalidateButton(m_nHotBtn);
        }
        m_nHotBtn = -1;
        KillTimer(TWK_TIMER_HOTTRACK);
        return;
    }
    // Nothing is tracked while the application has no active window, during an Alt-drag or an open
    // drop-down, or before the window exists.
    if (!IsCoolLook() || !::GetActiveWindow() || s_bAltDrag || s_bDropDownActive || !m_hWnd)
        return;
    // While a menu is dropped, the highlight stays put unless the hot button is some other one;
    // then the candidate below is the dropped button.
    if (m_nDroppedBtn != -1 && (m_nHotBtn == -1 || m_nHotBtn == m_nDroppedBtn))
        return;
    // No hover highlight while a button is pressed or selected.
    if (m_nCurBtn != -1)
        return;
    int nCandidate = -1;
    if (m_nDroppedBtn == -1) {
        CPoint pt;
        ::GetCursorPos(&pt);
        // The cursor must be over this window itself. Over a child or another window the candidate
        // stays -1 and the highlight drops.
        if (::WindowFromPoint(pt) == m_hWnd) {
            ScreenToClient(&pt);
            nCandidate = HitTest(pt.x, pt.y, nullptr);
        }
    } else {
        nCandidate = m_nDroppedBtn;
    }
    // Disabled buttons and separators are never raised.
    if (nCandidate != -1 && (m_arrButtons[nCandidate]->m_dwStyle & (TBBS_DISABLED | TBBS_SEPARATOR)))
        nCandidate = -1;
    auto lower = [this] {
        TWKStdBtn* pBtn = m_arrButtons[m_nHotBtn];
        pBtn->SetStyle(pBtn->GetStyle() & ~TWK_TBBS_RAISED);
        InvalidateButton(m_nHotBtn);
    };
    if (nCandidate == -1) {
        if (m_nHotBtn != -1)
            lower();
        m_nHotBtn = -1;
        KillTimer(TWK_TIMER_HOTTRACK);
    } else {
        // The same candidate again needs no repaint.
        if (nCandidate == m_nHotBtn)
            return;
        if (m_nHotBtn != -1)
            lower();
        else
            SetTimer(TWK_TIMER_HOTTRACK, 100, nullptr);
        m_nHotBtn = nCandidate;
        TWKStdBtn* pBtn = m_arrButtons[m_nHotBtn];
        pBtn->SetStyle(pBtn->GetStyle() | TWK_TBBS_RAISED);
        InvalidateButton(m_nHotBtn);
    }
    if (bUpdateNow)
        UpdateWindow();
}

void TWKCustomToolBar::OnTimer(UINT_PTR nIDEvent)
{
    // Other timers get the default handling.
    if (nIDEvent == TWK_TIMER_HOTTRACK)
        UpdateHotButton(TRUE);
    else
        Default();
}

// ---- other messages

void TWKCustomToolBar::OnShowWindow(BOOL bShow, UINT)
{
    // The manager hears of it before the window's default handling runs.
    NotifyManager(bShow ? TWK_BARNOTIFY_SHOWN : TWK_BARNOTIFY_HIDDEN);
    Default();
}

void TWKCustomToolBar::OnWindowPosChanging(WINDOWPOS* lpWndPos)
{
    // Shows and hides made through SetWindowPos reach the manager too.
    if (lpWndPos->flags & SWP_SHOWWINDOW)
        NotifyManager(TWK_BARNOTIFY_SHOWN);
    else if (lpWndPos->flags & SWP_HIDEWINDOW)
        NotifyManager(TWK_BARNOTIFY_HIDDEN);
    // The bar draws its own borders: no frame redraw for them.
    DWORD dwStyle = m_dwStyle;
    // The bits are restored right after the base call, so painting still sees them.
    m_dwStyle &= ~CBRS_BORDER_ANY;
    TWKControlBar::OnWindowPosChanging(lpWndPos);
    m_dwStyle = dwStyle;
    // For a dynamically sized bar, only a real size change repaints the whole bar; a move alone
    // does not.
    if ((m_dwStyle & CBRS_SIZE_DYNAMIC) && !(lpWndPos->flags & SWP_NOSIZE)) {
        CRect rect;
        GetWindowRect(&rect);
        if (rect.Width() != lpWndPos->cx || rect.Height() != lpWndPos->cy)
            Invalidate(TRUE);
    }
}

void TWKCustomToolBar::OnSysColorChange()
{
    Default();
    // Both the bar's own draw data and the manager's reset their brush, since either may be the
    // one in use. The bitmaps are then reloaded.
    if (m_pDrawData)
        m_pDrawData->ResetDitherBrush();
    if (TWKToolBarManager* pMgr = GetManager())
        pMgr->GetDrawData()->ResetDitherBrush();
    m_pBmpMgr->ReloadBitmaps(TRUE);
}

void TWKCustomToolBar::OnDestroy()
{
    // The selection is dropped and the manager told while the window still exists; the timer is
    // stopped only if a button was hot.
    ClearSelection(FALSE);
    NotifyManager(TWK_BARNOTIFY_DESTROYED);
    if (m_nHotBtn != -1)
        KillTimer(TWK_TIMER_HOTTRACK);
    TWKControlBar::OnDestroy();
}

// The button states of a TBBUTTON as button styles: most are the state shifted into
// the high word, but the state says "enabled" where the style says "disabled".
static DWORD StyleFromState(BYTE fsState, BOOL bSeparator)
{
    // For example, ENABLED|CHECKED gives TBBS_CHECKED alone. A state of 0 gives TBBS_DISABLED on a
    // button but 0 on a separator.
    DWORD dwStyle = 0;
    if (fsState & TBSTATE_CHECKED)
        dwStyle |= TBBS_CHECKED;
    if (fsState & TBSTATE_PRESSED)
        dwStyle |= TBBS_PRESSED;
    if (fsState & TBSTATE_HIDDEN)
        dwStyle |= TBBS_HIDDEN;
    if (fsState & TBSTATE_INDETERMINATE)
        dwStyle |= TBBS_INDETERMINATE;
    if (fsState & TBSTATE_WRAP)
        dwStyle |= TBBS_WRAPPED;
    if (!(fsState & TBSTATE_ENABLED) && !bSeparator)
        dwStyle |= TBBS_DISABLED;
    return dwStyle;
}

LRESULT TWKCustomToolBar::OnAddButtons(WPARAM wParam, LPARAM lParam)
{
    // As with the common control's TB_ADDBUTTONS: wParam holds the count and lParam a TBBUTTON
    // array. A null array adds nothing.
    int nCount = (int)wParam;
    auto* pButtons = reinterpret_cast<const TBBUTTON*>(lParam);
    for (int i = 0; i < nCount && pButtons; i++) {
        int nIndex = GetButtonCount();
        UINT nID = (UINT)pButtons[i].idCommand;
        // Each button is appended, id 0 making a separator. Relayout is deferred until the last
        // one.
        InsertButton(nIndex, nID, nID == 0, i != nCount - 1);
        TWKStdBtn* pBtn = m_arrButtons[nIndex];
        // The converted state and the raw fsStyle bits are ORed into the style the button already
        // has.
        pBtn->SetStyle(pBtn->GetStyle() | StyleFromState(pButtons[i].fsState, nID == 0) | pButtons[i].fsStyle);
    }
    return TRUE;
}


LRESULT TWKCustomToolBar::OnDeleteButton(WPARAM wParam, LPARAM)
{
    // wParam holds the index; an index out of range changes nothing. TRUE is returned even when
    // the removal destroyed the bar.
    RemoveButton((int)wParam, FALSE);
    return TRUE;
}

void TWKCustomToolBar::DelayShow(BOOL bShow)
{
    TWKToolBarManager* pMgr = GetManager();
    // Only a floating bar being hidden in configuration mode takes this path. The delayHide flag
    // keeps a second hide from posting the message again.
    if (pMgr && pMgr->InConfigMode() && IsFloating() && !bShow && !(m_nStateFlags & delayHide)) {
        // Hidden at once by the posted message, not at the next idle layout.
        m_nStateFlags |= delayHide;
        PostMessage(WM_NODELAYHIDE);
        return;
    }
    TWKControlBar::DelayShow(bShow);
}

LRESULT TWKCustomToolBar::OnNoDelayHide(WPARAM, LPARAM)
{
    // If configuration mode or floating has ended by the time the message arrives, nothing happens
    // and delayHide stays set.
    if (m_bConfigMode && IsFloating()) {
        if (CFrameWnd* pFrame = GetDockingFrame())
            pFrame->ShowControlBar(this, FALSE, FALSE);
        m_nStateFlags &= ~delayHide;
    }
    return 0;
}

void TWKCustomToolBar::OnBarStyleChange(DWORD dwOldStyle, DWORD dwNewStyle)
{
    // The base runs first; each button then receives the new style.
    TWKControlBar::OnBarStyleChange(dwOldStyle, dwNewStyle);
    for (INT_PTR i = 0; i < m_arrButtons.GetSize(); i++)
        m_arrButtons[i]->OnBarStyleChange(dwNewStyle);
}

void TWKCustomToolBar::SizeToParent()
{
    CWnd* pParent = GetParent();
    // Docked bars and bars without a parent keep their size.
    if (m_pDockContext || !pParent)
        return;
    CRect rect, rectParent;
    GetWindowRect(&rect);
    pParent->GetWindowRect(&rectParent);
    // With no left or right alignment or border bit set, the bar takes the parent's width and
    // keeps its height: 800 wide and 24 high for an 800-pixel parent. Otherwise it takes the
    // parent's height.
    if (!(m_dwStyle & (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT | CBRS_BORDER_RIGHT)))
        SetWindowPos(nullptr, 0, 0, rectParent.Width(), rect.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    else
        SetWindowPos(nullptr, 0, 0, rect.Width(), rectParent.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT TWKCustomToolBar::OnSizeParent(WPARAM wParam, LPARAM lParam)
{
    SizeToParent();
    // Goes straight to CControlBar's handler once the bar has been sized.
    return CControlBar::OnSizeParent(wParam, lParam);
}

void TWKCustomToolBar::SetButtonsMode(BOOL bVertical, const CPtrArray& arrAll)
{
    // An unchanged orientation does nothing, whatever arrAll holds.
    if (m_bVertical == bVertical)
        return;
    m_bVertical = bVertical;
    // Every pointer in arrAll is treated as a TWKStdBtn.
    for (INT_PTR i = 0; i < arrAll.GetSize(); i++)
        static_cast<TWKStdBtn*>(arrAll[i])->SetMode(bVertical);
}

// ---- menu-button navigation (the menu bar's)

LRESULT TWKCustomToolBar::NotifyOwner(int nCode, UINT nCmd)
{
    // The block is zeroed and nIndex is -1. The owner handles it synchronously, and its result is
    // returned, or 0 without an owner.
    TWKTBNotify block = {};
    block.hdr.hwndFrom = m_hWnd;
    block.hdr.idFrom = (UINT_PTR)GetDlgCtrlID();
    block.hdr.code = (UINT)nCode;
    block.iItem = (int)nCmd;
    block.nIndex = -1;
    CWnd* pOwner = GetOwner();
    return pOwner ? pOwner->SendMessage(WM_NOTIFY, block.hdr.idFrom, (LPARAM)&block) : 0;
}

LRESULT TWKCustomToolBar::DropMenu(TWKStdBtn* pBtn, int a, int b)
{
    // Recorded before hot tracking runs, so the highlight moves to the dropped button. A button
    // not on this bar gives -1.
    m_nDroppedBtn = IndexOf(pBtn);
    UpdateHotButton(FALSE);
    return pBtn->SendNotify(TWK_TBN_DROPMENU, a, b);
}

void TWKCustomToolBar::PressMenuButton(int nIndex)
{
    // Menu mode ends first. An invalid index or a non-menu button then does nothing more.
    if (m_bMenuMode)
        ExitMenuMode();
    if (nIndex < 0 || nIndex >= GetButtonCount() || !IsMenuButton(m_arrButtons[nIndex]))
        return;
    // The previously dropped button is cancelled before the new press, so only one menu is active
    // at a time.
    if (m_nDroppedBtn != -1 && m_nDroppedBtn < GetButtonCount())
        m_arrButtons[m_nDroppedBtn]->CancelMode();
    m_nDroppedBtn = -1;
    TWKStdBtn* pBtn = m_arrButtons[nIndex];
    // The press is made at the button's own top-left corner.
    pBtn->LButtonDown(pBtn->m_x, pBtn->m_y);
}

void TWKCustomToolBar::SetMenuSelection(int nIndex)
{
    // The old highlight is lowered first. An invalid index then leaves nothing selected without
    // leaving menu mode.
    if (m_nDroppedBtn != -1 && m_nDroppedBtn < GetButtonCount()) {
        TWKStdBtn* pOld = m_arrButtons[m_nDroppedBtn];
        pOld->SetStyle(pOld->GetStyle() & ~TWK_TBBS_RAISED);
        InvalidateButton(m_nDroppedBtn);
    }
    m_nDroppedBtn = -1;
    if (nIndex < 0 || nIndex >= GetButtonCount())
        return;
    // Entering menu mode raises the button, tells the owner its id and sends the owner a message
    // string of 0.
    m_bMenuMode = TRUE;
    m_nDroppedBtn = nIndex;
    TWKStdBtn* pBtn = m_arrButtons[nIndex];
    pBtn->SetStyle(pBtn->GetStyle() | TWK_TBBS_RAISED);
    InvalidateButton(nIndex);
    NotifyOwner(TWK_TBN_MENUSELECT, pBtn->m_nID);
    SendMessageString(0);
}

void TWKCustomToolBar::SetMenuSelectionAt(POINT* pt)
{
    // pt is in client coordinates; a point on no button leaves the selection as it is.
    int nIndex = HitTest(pt->x, pt->y, nullptr);
    if (nIndex != -1)
        SetMenuSelection(nIndex);
}

void TWKCustomToolBar::ExitMenuMode()
{
    // The owner is told before the highlight drops.
    m_bMenuMode = FALSE;
    NotifyOwner(TWK_TBN_MENUEXIT, 0);
    if (m_nDroppedBtn != -1 && m_nDroppedBtn < GetButtonCount()) {
        TWKStdBtn* pBtn = m_arrButtons[m_nDroppedBtn];
        pBtn->SetStyle(pBtn->GetStyle() & ~TWK_TBBS_RAISED);
        InvalidateButton(m_nDroppedBtn);
    }
    m_nDroppedBtn = -1;
    SendMessageString(AFX_IDS_IDLEMESSAGE);
}

int TWKCustomToolBar::FirstMenuButton(BOOL bForward, int nType) const
{
    int nCount = GetButtonCount();
    for (int k = 0; k < nCount; k++) {
        // k counts from either end: with 5 buttons going backward, k=1 means index 3. A type of -1
        // accepts either menu type; hidden buttons are skipped.
        const TWKStdBtn* pBtn = m_arrButtons[bForward ? k : nCount - 1 - k];
        if (IsVisibleButton(pBtn) && (nType == -1 ? IsMenuButton(pBtn) : pBtn->m_nType == nType))
            return bForward ? k : nCount - 1 - k;
    }
    return -1;
}

int TWKCustomToolBar::GetFirstMenuButton() const
{
    return FirstMenuButton(TRUE, -1);
}

int TWKCustomToolBar::GetLastMenuButton() const
{
    return FirstMenuButton(FALSE, -1);
}

int TWKCustomToolBar::GetFirstTBMenuButton() const
{
    return FirstMenuButton(TRUE, TWK_BTN_TBMENU);
}

int TWKCustomToolBar::GetNextMenuButton(BOOL bForward) const
{
    // With nothing dropped, the search starts at the first or last menu button.
    if (m_nDroppedBtn == -1)
        return bForward ? GetFirstMenuButton() : GetLastMenuButton();
    int nStep = bForward ? 1 : -1;
    // The search does not wrap; past either end it gives -1.
    for (int i = m_nDroppedBtn + nStep; i >= 0 && i < GetButtonCount(); i += nStep)
        if (IsVisibleButton(m_arrButtons[i]) && IsMenuButton(m_arrButtons[i]))
            return i;
    return -1;
}

BOOL TWKCustomToolBar::OnMenuMouseMsg(MSG* pMsg)
{
    if (m_nDroppedBtn == -1 || m_nDroppedBtn >= GetButtonCount())
        return FALSE;
    // lParam is taken as screen coordinates. The short casts keep negative values, as on monitors
    // left of or above the primary one.
    CPoint pt((short)LOWORD(pMsg->lParam), (short)HIWORD(pMsg->lParam));
    ScreenToClient(&pt);
    int nIndex = HitTest(pt.x, pt.y, nullptr);
    TWKStdBtn* pDropped = m_arrButtons[m_nDroppedBtn];
    if (pMsg->message == WM_MOUSEMOVE) {
        // Moving over nothing or over the dropped button is swallowed. Over another menu button
        // the menu switches; over any other button the open menu closes.
        if (nIndex == -1 || nIndex == m_nDroppedBtn)
            return TRUE;
        if (!IsMenuButton(m_arrButtons[nIndex]))
            pDropped->SendNotify(TWK_TBN_CLOSEMENU, 0, 0);
        else
            PressMenuButton(nIndex);
        return TRUE;
    }
    // Clicking the dropped button again closes its menu. Every other message returns FALSE.
    if (pMsg->message == WM_LBUTTONDOWN && nIndex == m_nDroppedBtn) {
        pDropped->SendNotify(TWK_TBN_CLOSEMENU, 0, 0);
        return TRUE;
    }
    return FALSE;
}

void TWKCustomToolBar::CancelMenuButton()
{
    // The dropped button is cancelled, then hot tracking runs again so the highlight follows the
    // cursor.
    if (m_nDroppedBtn != -1 && m_nDroppedBtn < GetButtonCount()) {
        m_arrButtons[m_nDroppedBtn]->CancelMode();
        m_nDroppedBtn = -1;
    }
    UpdateHotButton(TRUE);
}
