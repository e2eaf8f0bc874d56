// The menu button and the menu-template helpers.
#include "framework/controls/toolbars/TWKTBMenuBtn.h"
#include "framework/controls/toolbars/TWKCustomToolBar.h"
#include "framework/frames/TWKAuxData.h"
#include "framework/frames/TWKOffscreenDC.h"
#include <cctype>

// A toolbar button that shows menu text instead of an image and drops a menu through its toolbar,
// plus helpers that walk packed menu-template items and build popup menus from them. The button's
// size comes from measuring its text in the bar's menu font, or the bar's own font when there is
// none. TWKMenuTemplateFindItem and TWKMenuTemplateSkipPopup step over items and their sub-levels,
// while TWKMenuTemplateLoadPopup recurses into each sub-level to build nested popup menus.
IMPLEMENT_BUTTON_CLASS(TWKTBMenuBtn)

TWKTBMenuBtn::TWKTBMenuBtn()
{
    m_nType = TWK_BTN_TBMENU;
}

void TWKTBMenuBtn::Init(TWKCustomToolBar* pToolBar, const UINT_PTR* pParams)
{
    SetToolBar(pToolBar);
    if (pParams) {
        // pParams holds, in order, the menu handle, the drop value, a text pointer (null gives
        // empty text) and one more value.
        m_hMenu = reinterpret_cast<HMENU>(pParams[0]);
        m_nDropValue = pParams[1];
        m_strText = pParams[2] ? reinterpret_cast<LPCSTR>(pParams[2]) : "";
        m_nParam3 = pParams[3];
        UpdateMnemonic();
    }
    AdjustSize();
}

void TWKTBMenuBtn::UpdateMnemonic()
{
    m_nMnemonic = 0;
    int nAmp = m_strText.Find('&');
    // An ampersand that ends the text names no letter: for "Save&" the ampersand is at 4 and the
    // length is 5, so the mnemonic stays 0.
    if (nAmp == -1 || nAmp + 1 >= m_strText.GetLength())
        return;
    // A byte above 127 is negative as a char; a lead byte starts no letter.
    unsigned char ch = (unsigned char)m_strText[nAmp + 1];
    if (::IsDBCSLeadByte(ch))
        return;
    m_nMnemonic = std::toupper(ch);
}

void TWKTBMenuBtn::AdjustSize()
{
    if (!m_pToolBar)
        return;
    HFONT hFont = m_pToolBar->GetMenuFont();
    if (!hFont)
        hFont = m_pToolBar->GetFont();
    RECT rect = { 0, 0, 0, 0 };
    {
        TWKMeasureDC dc(hFont);
        ::DrawTextA(dc, m_strText, m_strText.GetLength(), &rect, DT_CALCRECT | DT_SINGLELINE | DT_NOCLIP);
    }
    // The text is padded by 10 across and 6 down, so text measuring 40 by 16 gives a 50 by 22
    // button.
    m_cx = rect.right - rect.left + 10;
    m_cy = rect.bottom - rect.top + 6;
    m_pToolBar->RaiseMaxButtonWidth(m_cx);
}

BOOL TWKTBMenuBtn::LButtonDown(int, int)
{
    if (GetStyle() & TBBS_DISABLED)
        return FALSE;
    // The pressed style is set and painted before the menu drops, so the face shows sunk while the
    // menu is open.
    SetStyle(GetStyle() | TBBS_PRESSED);
    Invalidate(FALSE);
    DropMenu();
    // The menu tracks itself; the toolbar does not.
    return FALSE;
}

LRESULT TWKTBMenuBtn::DropMenu()
{
    if (!m_pToolBar)
        return 0;
    return m_pToolBar->DropMenu(this, (int)(INT_PTR)m_hMenu, (int)m_nDropValue);
}

BOOL TWKTBMenuBtn::PrepareImage(TWKBtnDrawData& data)
{
    data.SelectImage(nullptr);
    return FALSE;
}

void TWKTBMenuBtn::DrawFace(TWKBtnDrawData& data, BOOL bNoState, int& x, int& y, int& cx, int& cy,
                            int nImageWidth)
{
    // Checked or pressed text moves one pixel down and right with the sunken face. The text origin
    // is taken before the base call, which receives x and y by reference.
    int nShift = ((GetStyle() & (TBBS_CHECKED | TBBS_PRESSED)) && !bNoState) ? 1 : 0;
    int xText = x + 4 + nShift, yText = y + 3 + nShift;
    // The border only: the draw data holds no image.
    TWKStdBtn::DrawFace(data, bNoState, x, y, cx, cy, nImageWidth);
    CRect rect(xText, yText, x + cx, y + cy);
    CDC& dc = data.m_dcCompose;
    HFONT hFont = m_pToolBar->GetMenuFont();
    if (!hFont)
        hFont = m_pToolBar->GetFont();
    dc.SetBkColor(twkAuxData.clrBtnFace);
    COLORREF clrOld = dc.SetTextColor(::GetSysColor(COLOR_MENUTEXT));
    HGDIOBJ hOld = dc.SelectObject((HGDIOBJ)hFont);
    int nOldMode = dc.SetBkMode(TRANSPARENT);
    dc.DrawText(m_strText, m_strText.GetLength(), &rect, DT_SINGLELINE);
    dc.SetBkMode(nOldMode);
    dc.SelectObject(hOld);
    dc.SetTextColor(clrOld);
}

// ---------------------------------------------------------------------------
// Menu templates

namespace {
// Reads one item and moves past it (not past its sub-level).
void ReadItem(const WORD** ppItem, WORD* pFlags, UINT* pID, LPCWSTR* ppText)
{
    // An item is a flags word, then an id word unless it opens a sub-level, then null-terminated
    // wide text.
    const WORD* p = *ppItem;
    *pFlags = *p++;
    *pID = 0;
    if (!(*pFlags & MF_POPUP))
        *pID = *p++;
    *ppText = reinterpret_cast<LPCWSTR>(p);
    while (*p)
        p++;
    *ppItem = p + 1;
}
} // namespace

LPCWSTR TWKMenuTemplateItemText(const WORD* pItem)
{
    // The text begins one word in for a sub-level item and two words in otherwise.
    return reinterpret_cast<LPCWSTR>(pItem + ((*pItem & MF_POPUP) ? 1 : 2));
}

BOOL TWKMenuTemplateFindItem(const WORD** ppItem, int nIndex)
{
    // An index of 0 returns TRUE without moving. Otherwise the walk returns TRUE once nIndex items
    // have been passed, or FALSE after the item marked MF_END.
    for (int i = 0;; i++) {
        if (i == nIndex)
            return TRUE;
        WORD wFlags;
        UINT nID;
        LPCWSTR pText;
        ReadItem(ppItem, &wFlags, &nID, &pText);
        // The sub-level is skipped so that the count covers items of this level only.
        if (wFlags & MF_POPUP)
            TWKMenuTemplateSkipPopup(ppItem);
        if (wFlags & MF_END)
            return FALSE;
    }
}

void TWKMenuTemplateSkipPopup(const WORD** ppItem)
{
    // No item has the index -1: the walk ends past the level's last item.
    TWKMenuTemplateFindItem(ppItem, -1);
}

HMENU TWKMenuTemplateLoadPopup(const WORD** ppItem)
{
    HMENU hMenu = ::CreatePopupMenu();
    if (!hMenu)
        return nullptr;
    for (;;) {
        WORD wFlags;
        UINT nID;
        LPCWSTR pText;
        ReadItem(ppItem, &wFlags, &nID, &pText);
        // MF_END only marks a level's last item, so it is not passed on to the menu.
        UINT nFlags = wFlags & ~MF_END;
        UINT_PTR nItem = nID;
        HMENU hSub = nullptr;
        if (wFlags & MF_POPUP) {
            hSub = TWKMenuTemplateLoadPopup(ppItem);
            if (!hSub) {
                ::DestroyMenu(hMenu);
                return nullptr;
            }
            nItem = reinterpret_cast<UINT_PTR>(hSub);
        }
        // The length counts the terminator, so an empty text gives 1 and the conversion is
        // skipped.
        int nLen = ::WideCharToMultiByte(CP_ACP, 0, pText, -1, nullptr, 0, nullptr, nullptr);
        CString strText;
        if (nLen > 1) {
            ::WideCharToMultiByte(CP_ACP, 0, pText, -1, strText.GetBuffer(nLen), nLen, nullptr, nullptr);
            strText.ReleaseBuffer();
        }
        BOOL bAppended;
        // An item with no flags, no id and no text becomes a separator.
        if (nFlags == 0 && nID == 0 && strText.IsEmpty())
            bAppended = ::AppendMenuA(hMenu, MF_SEPARATOR, 0, nullptr);
        else
            bAppended = ::AppendMenuA(hMenu, nFlags, nItem, strText);
        // When an append fails, the submenu is not yet held by any menu, so it is destroyed along
        // with this level's menu.
        if (!bAppended) {
            if (hSub)
                ::DestroyMenu(hSub);
            ::DestroyMenu(hMenu);
            return nullptr;
        }
        if (wFlags & MF_END)
            return hMenu;
    }
}
