// The MDI frame's menu bar: a maximised child's system-menu icon as the
// first button and its minimise, restore and close buttons as the last.
#include "framework/controls/menus/TWKMenuBar.h"
#include "framework/controls/toolbars/TWKCustomToolBarInfoEx.h"
#include "framework/frames/TWKAuxData.h"
#include <algorithm>
#include <utility>

// Keeps a maximised MDI child's caption controls on the frame's menu bar. An icon button at the
// front drops the child's system menu. A three-part caption button at the end posts minimise,
// restore and close to the child. Both buttons are members of the bar, not heap objects, so every
// path that rebuilds, saves or empties the button array takes them out first and puts them back
// afterwards. UpdateCaptionButtons decides from the active child whether they show and which icon
// and caption styles they carry, and each button finds the child through the frame at the moment
// it acts.
IMPLEMENT_BUTTON_CLASS(TWKBtnCaption)
IMPLEMENT_BUTTON_CLASS(TWKCapMenuBtn)
IMPLEMENT_DYNCREATE(TWKMDIMenuBar, TWKMenuBar)

namespace {

// The child style bits the caption button copies; a change in any of them makes
// UpdateCaptionButtons redraw the button.
const DWORD kCaptionStyles = WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;

// The active MDI child of the frame a bar belongs to (floating or docked).
CMDIChildWnd* ActiveChildOf(const CWnd* pBar)
{
    // A bar not yet created, or not inside an MDI frame, has no child, and callers then do
    // nothing.
    if (!pBar || !pBar->m_hWnd)
        return nullptr;
    CFrameWnd* pFrame = pBar->GetTopLevelFrame();
    if (!pFrame || !pFrame->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd)))
        return nullptr;
    return static_cast<CMDIFrameWnd*>(pFrame)->MDIGetActive();
}

// The icon a window shows in its caption: its own, its class's, else the
// platform's default application icon.
HICON CaptionIconOf(HWND hWnd)
{
    // Each source is tried in turn until one gives a handle, so a child without icons of its own
    // still shows one.
    auto hIcon = (HICON)::SendMessageA(hWnd, WM_GETICON, ICON_SMALL, 0);
    if (!hIcon)
        hIcon = (HICON)::SendMessageA(hWnd, WM_GETICON, ICON_BIG, 0);
    if (!hIcon)
        hIcon = (HICON)::GetClassLongPtrA(hWnd, GCLP_HICONSM);
    if (!hIcon)
        hIcon = (HICON)::GetClassLongPtrA(hWnd, GCLP_HICON);
    if (!hIcon)
        hIcon = ::LoadIcon(nullptr, IDI_APPLICATION);
    return hIcon;
}

} // namespace

// ---- the caption button

TWKBtnCaption::TWKBtnCaption()
    : m_cxPart(::GetSystemMetrics(SM_CXSIZE) - 2), m_cyPart(::GetSystemMetrics(SM_CYSIZE) - 4)
{
    m_nType = TWK_BTN_CAPTION;
}

void TWKBtnCaption::AdjustSize()
{
    // Three parts plus the 2-pixel gap before close: with m_cxPart 16 the button is 50 wide, which
    // matches the close part ending at x + 50 in GetPartRect (34 + 16).
    m_cx = 3 * m_cxPart + 2;
    m_cy = m_cyPart;
    if (m_pToolBar)
        m_pToolBar->RaiseMaxButtonWidth(m_cx);
}

void TWKBtnCaption::GetPartRect(int nPart, int x, int y, LPRECT lpRect) const
{
    // The close part stands a little apart.
    int xPart = x + nPart * m_cxPart + (nPart == 2 ? 2 : 0);
    ::SetRect(lpRect, xPart, y, xPart + m_cxPart, y + m_cyPart);
}

int TWKBtnCaption::HitTestPart(int px, int py) const
{
    // Without WS_SYSMENU, DrawFace draws no parts, so no part can be hit.
    if (!(m_dwCaptionStyle & WS_SYSMENU))
        return -1;
    POINT pt = { px, py };
    for (int nPart = 0; nPart < 3; nPart++) {
        // Parts 0 and 1 (minimise and restore) cannot be hit without WS_MINIMIZEBOX; DrawFace
        // shows them inactive.
        if (nPart < 2 && !(m_dwCaptionStyle & WS_MINIMIZEBOX))
            continue;
        RECT rect;
        GetPartRect(nPart, m_x, m_y, &rect);
        if (::PtInRect(&rect, pt))
            return nPart;
    }
    return -1;
}

BOOL TWKBtnCaption::LButtonDown(int px, int py)
{
    if (GetStyle() & TBBS_DISABLED)
        return FALSE;
    int nPart = HitTestPart(px, py);
    if (nPart == -1)
        return FALSE;
    // The pressed part is remembered so that MouseMove and LButtonUp act only on that part.
    m_nPressedPart = nPart;
    SetStyle(GetStyle() | TBBS_PRESSED);
    return TRUE;
}

void TWKBtnCaption::MouseMove(int px, int py)
{
    // The part looks pressed only while the pointer stays over the part that was pressed; moving
    // off and back restores the pressed look.
    BOOL bOver = m_nPressedPart != -1 && HitTestPart(px, py) == m_nPressedPart;
    SetStyle(bOver ? (GetStyle() | TBBS_PRESSED) : (GetStyle() & ~TBBS_PRESSED));
}

void TWKBtnCaption::CancelMode()
{
    m_nPressedPart = -1;
    SetStyle(GetStyle() & ~TBBS_PRESSED);
    Invalidate(FALSE);
}

UINT TWKBtnCaption::LButtonUp(int px, int py)
{
    // Indexed by part: 0 minimise, 1 restore, 2 close, in the order GetPartRect lays them out.
    static const UINT commands[3] = { SC_MINIMIZE, SC_RESTORE, SC_CLOSE };
    int nPart = m_nPressedPart;
    if (nPart != -1 && HitTestPart(px, py) == nPart && m_pToolBar) {
        if (CMDIChildWnd* pChild = ActiveChildOf(m_pToolBar)) {
            POINT pt = { px, py };
            m_pToolBar->ClientToScreen(&pt);
            // Posted, not sent, so the command runs after this button's handling ends; the point
            // is in screen coordinates, as WM_SYSCOMMAND takes for a mouse-chosen command.
            pChild->PostMessage(WM_SYSCOMMAND, commands[nPart], MAKELPARAM((WORD)pt.x, (WORD)pt.y));
        }
    }
    m_nPressedPart = -1;
    SetStyle(GetStyle() & ~TBBS_PRESSED);
    // The child got its command: the toolbar sends none.
    return 0;
}

void TWKBtnCaption::DrawFace(TWKBtnDrawData& data, BOOL, int& x, int& y, int& cx, int& cy, int)
{
    CDC& dc = data.m_dcCompose;
    dc.FillSolidRect(x, y, cx, cy, twkAuxData.clrBtnFace);
    if (!(m_dwCaptionStyle & WS_SYSMENU))
        return;
    static const UINT kinds[3] = { DFCS_CAPTIONMIN, DFCS_CAPTIONRESTORE, DFCS_CAPTIONCLOSE };
    BOOL bPressed = (GetStyle() & TBBS_PRESSED) != 0;
    for (int nPart = 0; nPart < 3; nPart++) {
        UINT nState = kinds[nPart];
        if (nPart < 2 && !(m_dwCaptionStyle & WS_MINIMIZEBOX))
            nState |= DFCS_INACTIVE;
        if (bPressed && nPart == m_nPressedPart)
            nState |= DFCS_PUSHED;
        RECT rect;
        GetPartRect(nPart, x, y, &rect);
        dc.DrawFrameControl(&rect, DFC_CAPTION, nState);
    }
}

// ---- the icon button

TWKCapMenuBtn::TWKCapMenuBtn()
{
    m_nType = TWK_BTN_CAPMENU;
}

void TWKCapMenuBtn::AdjustSize()
{
    // The icon is drawn at the small-icon size of 16 by 16 pixels.
    m_cx = 16;
    m_cy = 16;
    if (m_pToolBar)
        m_pToolBar->RaiseMaxButtonWidth(m_cx);
}

void TWKCapMenuBtn::DrawFace(TWKBtnDrawData& data, BOOL, int& x, int& y, int& cx, int& cy, int)
{
    CDC& dc = data.m_dcCompose;
    dc.FillSolidRect(x, y, cx, cy, twkAuxData.clrBtnFace);
    if (m_hIcon)
        ::DrawIconEx(dc.m_hDC, x, y, m_hIcon, 16, 16, 0, nullptr, DI_NORMAL);
}

LRESULT TWKCapMenuBtn::DropMenu()
{
    CMDIChildWnd* pChild = ActiveChildOf(m_pToolBar);
    HMENU hMenu = pChild ? ::GetSystemMenu(pChild->m_hWnd, FALSE) : nullptr;
    if (!hMenu)
        return 0;
    // A double-click on the icon closes the child, as on its own caption.
    if (::GetMenuDefaultItem(hMenu, FALSE, GMDI_USEDISABLED) == (UINT)-1)
        ::SetMenuDefaultItem(hMenu, SC_CLOSE, FALSE);
    // Menu handles keep to 32 bits on 64-bit Windows too.
    return m_pToolBar->DropMenu(this, (int)(INT_PTR)hMenu, -1);
}

// ---- the bar

TWKMDIMenuBar::TWKMDIMenuBar()
{
}

// The two caption buttons are members of this object, so they leave the array before the base
// destructor runs.
TWKMDIMenuBar::~TWKMDIMenuBar()
{
    // The base destructor deletes what is left in the array.
    TakeOutCaptionButtons();
}

CMDIChildWnd* TWKMDIMenuBar::GetActiveMDIChild() const
{
    return ActiveChildOf(this);
}

void TWKMDIMenuBar::TakeOutCaptionButtons()
{
    // Each button is looked up separately, because either one may be absent from the array.
    for (TWKStdBtn* pBtn : { static_cast<TWKStdBtn*>(&m_btnCaption), static_cast<TWKStdBtn*>(&m_btnCapMenu) }) {
        int nIndex = IndexOf(pBtn);
        if (nIndex != -1)
            m_arrButtons.RemoveAt(nIndex);
    }
}

void TWKMDIMenuBar::AddCaptionButtons()
{
    // Taken out first so that repeated calls never leave a button in the array twice.
    TakeOutCaptionButtons();
    for (TWKStdBtn* pBtn : { static_cast<TWKStdBtn*>(&m_btnCaption), static_cast<TWKStdBtn*>(&m_btnCapMenu) }) {
        pBtn->m_nID = TWK_CAPTIONBTN_ID;
        pBtn->SetStyle(TWK_MENUBTN_STYLE);
        pBtn->m_nImage = 0;
        pBtn->Init(this, nullptr);
        pBtn->SetMode(m_bVertical);
    }
    // The caption button goes last and the icon first. UpdateCaptionButtons then shows or hides
    // both for the active child.
    m_arrButtons.Add(&m_btnCaption);
    m_arrButtons.InsertAt(0, &m_btnCapMenu);
    InvalidateLayout();
    UpdateCaptionButtons(FALSE);
}

void TWKMDIMenuBar::ShowCaptionButton(TWKStdBtn* pBtn, BOOL bShow)
{
    DWORD dwStyle = pBtn->GetStyle();
    pBtn->SetStyle(bShow ? (dwStyle & ~TBBS_HIDDEN) : (dwStyle | TBBS_HIDDEN));
    pBtn->OnHiddenChanged();
    InvalidateLayout();
}

BOOL TWKMDIMenuBar::UpdateCaptionButtons(BOOL bHide)
{
    CMDIChildWnd* pChild = bHide ? nullptr : GetActiveMDIChild();
    // Only a maximised child with a system menu shows the buttons. For example, a restored child,
    // or a call with bHide TRUE, goes to the hiding branch.
    if (pChild && pChild->IsZoomed() && (pChild->GetStyle() & WS_SYSMENU)) {
        BOOL bChanged = FALSE;
        if (m_btnCapMenu.GetStyle() & TBBS_HIDDEN) {
            ShowCaptionButton(&m_btnCapMenu, TRUE);
            bChanged = TRUE;
        }
        HICON hIcon = CaptionIconOf(pChild->m_hWnd);
        if (hIcon != m_btnCapMenu.m_hIcon) {
            m_btnCapMenu.m_hIcon = hIcon;
            m_btnCapMenu.Invalidate(FALSE);
            bChanged = TRUE;
        }
        DWORD dwCaption = pChild->GetStyle() & kCaptionStyles;
        // A change in the child's minimise, maximise or system-menu bits also counts as a change,
        // so the button is redrawn for a child with other boxes.
        if ((m_btnCaption.GetStyle() & TBBS_HIDDEN) || m_btnCaption.m_dwCaptionStyle != dwCaption) {
            ShowCaptionButton(&m_btnCaption, TRUE);
            m_btnCaption.m_dwCaptionStyle = dwCaption;
            m_btnCaption.Invalidate(FALSE);
            bChanged = TRUE;
        }
        return bChanged;
    }
    // The caption button's hidden state stands for both buttons: when it is already hidden, the
    // call reports no change.
    if (m_btnCaption.GetStyle() & TBBS_HIDDEN)
        return FALSE;
    ShowCaptionButton(&m_btnCaption, FALSE);
    ShowCaptionButton(&m_btnCapMenu, FALSE);
    return TRUE;
}

void TWKMDIMenuBar::SetMenuBitsAndCaption(DWORD dwBits)
{
    SetMenuBits(dwBits, FALSE);
    UpdateCaptionButtons(FALSE);
}

void TWKMDIMenuBar::GetBarInfoEx(TWKControlBarInfo* pInfo)
{
    // The caption buttons are the child's, not the bar's: they are not saved.
    int nIcon = IndexOf(&m_btnCapMenu);
    // Both positions are taken before removal so they can be restored after the base saves the
    // bar. The lower index goes back first so the higher one stays right. With the icon at 0 and
    // the caption at 5 of 6 buttons, removal leaves 4; the icon returns to min(0, 4) = 0, then the
    // caption to min(5, 5) = 5.
    int nCaption = IndexOf(&m_btnCaption);
    TakeOutCaptionButtons();
    TWKMenuBar::GetBarInfoEx(pInfo);
    struct Place { int nIndex; TWKStdBtn* pBtn; } places[2] = { { nIcon, &m_btnCapMenu }, { nCaption, &m_btnCaption } };
    if (nCaption < nIcon)
        std::swap(places[0], places[1]);
    for (const Place& p : places)
        if (p.nIndex != -1)
            m_arrButtons.InsertAt(std::min(p.nIndex, GetButtonCount()), p.pBtn);
}

void TWKMDIMenuBar::SetBarInfoEx(TWKControlBarInfo* pInfo, CFrameWnd* pFrame)
{
    // Buttons the bar holds already keep their caption buttons as they are.
    auto* pEx = dynamic_cast<TWKCustomToolBarInfoEx*>(pInfo->m_pInfoEx);
    // Taken before the base call runs, since that call works on the buttons the bar holds.
    const BOOL bHeld = pEx && !pEx->m_bRefused && HoldsButtons(*pEx);
    TWKMenuBar::SetBarInfoEx(pInfo, pFrame);
    if (!bHeld)
        AddCaptionButtons();
}

BOOL TWKMDIMenuBar::SetButtons(const UINT* pIDs, int nCount)
{
    // After the base sets the buttons from the ids, the caption buttons go back at both ends.
    BOOL bResult = TWKMenuBar::SetButtons(pIDs, nCount);
    AddCaptionButtons();
    return bResult;
}

void TWKMDIMenuBar::RemoveAllButtons()
{
    // Out before the base empties the array, so the member buttons are not handled as the bar's
    // own.
    TakeOutCaptionButtons();
    TWKMenuBar::RemoveAllButtons();
}

void TWKMDIMenuBar::ResetMenus(BOOL bNoRedraw)
{
    TakeOutCaptionButtons();
    // TRUE keeps the base from redrawing, so the relayout below happens once, and not at all when
    // bNoRedraw is set.
    TWKMenuBar::ResetMenus(TRUE);
    if (bNoRedraw)
        return;
    if (CFrameWnd* pFrame = GetDockingFrame())
        pFrame->RecalcLayout();
    if (m_hWnd)
        Invalidate(TRUE);
}

BOOL TWKMDIMenuBar::DropButton(LPRECT pRect, TWKStdBtn* pBtn, BOOL bCopy, BOOL bNoUpdate)
{
    // TRUE defers the base's update until the icon and caption are back at the ends.
    BOOL bResult = TWKMenuBar::DropButton(pRect, pBtn, bCopy, TRUE);
    // Nothing may go before the icon or after the caption buttons.
    int nIcon = IndexOf(&m_btnCapMenu);
    // For example, an icon at 2 moves to 0: a current button at 1 shifts to 2, and a current icon
    // follows it to 0.
    if (nIcon > 0) {
        m_arrButtons.RemoveAt(nIcon);
        m_arrButtons.InsertAt(0, &m_btnCapMenu);
        if (m_nCurBtn == nIcon)
            m_nCurBtn = 0;
        else if (m_nCurBtn >= 0 && m_nCurBtn < nIcon)
            m_nCurBtn++;
    }
    int nCaption = IndexOf(&m_btnCaption);
    int nLast = GetButtonCount() - 1;
    // For example, with 6 buttons a caption at 3 goes to the end, index 5: a current button at 4
    // shifts to 3, and a current caption follows it to 5.
    if (nCaption != -1 && nCaption < nLast) {
        m_arrButtons.RemoveAt(nCaption);
        m_arrButtons.Add(&m_btnCaption);
        if (m_nCurBtn == nCaption)
            m_nCurBtn = nLast;
        else if (m_nCurBtn > nCaption)
            m_nCurBtn--;
    }
    InvalidateLayout();
    if (!bNoUpdate && m_hWnd)
        RelayoutFrame();
    return bResult;
}
