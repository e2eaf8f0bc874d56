// Bitmap menus: popup items become owner-drawn, each command showing its
// toolbar image in a column left of its text.
#include "framework/controls/menus/TWKBmpMenuPlugIn.h"
#include "framework/controls/toolbars/TWKBmpMgr.h"
#include "framework/controls/toolbars/TWKStdBtn.h"
#include <algorithm>
#include <vector>

// System bitmaps (declared by the platform headers only with OEMRESOURCE).
#ifndef OBM_CHECK
#define OBM_CHECK   32760
#endif
#ifndef OBM_MNARROW
#define OBM_MNARROW 32739
#endif

IMPLEMENT_DYNAMIC(TWKBmpMenuItemInfo, CObject)
IMPLEMENT_DYNAMIC(TWKBmpMenuPlugIn, TWKWndPlugIn)

namespace {

// The colours every bitmap menu draws with; read again on a colour change.
struct MenuColours
{
    // The button colours serve the image box, the emboss of disabled text and the image masks;
    // CreateImageMask treats pixels of clrBtnFace or clrBtnHilite as an image's background.
    COLORREF clrBtnFace, clrBtnHilite, clrBtnHilite2, clrBtnShadow;
    // Menu colours for an item's background, its highlighted and normal text, and grey text for
    // disabled items.
    COLORREF clrHighlight, clrMenu, clrGrayText, clrHighlightText, clrMenuText;

    // Called once per plug-in at construction and again on WM_SYSCOLORCHANGE; g_colours is
    // file-wide, so a read by any plug-in changes what all of them draw.
    void Read()
    {
        clrBtnFace = ::GetSysColor(COLOR_BTNFACE);
        clrBtnHilite = ::GetSysColor(COLOR_BTNHIGHLIGHT);
        clrBtnHilite2 = ::GetSysColor(COLOR_BTNHIGHLIGHT);
        clrBtnShadow = ::GetSysColor(COLOR_BTNSHADOW);
        clrHighlight = ::GetSysColor(COLOR_HIGHLIGHT);
        clrMenu = ::GetSysColor(COLOR_MENU);
        clrGrayText = ::GetSysColor(COLOR_GRAYTEXT);
        clrHighlightText = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
        clrMenuText = ::GetSysColor(COLOR_MENUTEXT);
    }
};
MenuColours g_colours;

// The radio-item dot this layer shows in place of the framework's default.
HBITMAP g_hRadioDot = nullptr;

// A menu item's text: the label, and the accelerator after the first tab
// (the tab itself is no glyph of either).
void SplitMenuText(const CString& strText, CString& strLabel, CString& strAccel)
{
    // Example: "&Open\tCtrl+O" gives label "&Open" and accelerator "Ctrl+O"; text with no tab
    // gives an empty accelerator. The label keeps its '&' so DrawText underlines the mnemonic, and
    // measuring goes through the same prefix handling.
    int nTab = strText.Find('\t');
    strLabel = nTab < 0 ? strText : strText.Left(nTab);
    strAccel = nTab < 0 ? CString() : strText.Mid(nTab + 1);
}

// The size a single-line text takes in the DC's font, as DrawText lays it out.
CSize MenuTextSize(HDC hDC, const CString& strText)
{
    // With DT_CALCRECT, DrawText draws nothing and only grows right and bottom from this empty
    // rectangle to fit the text.
    RECT rect = { 0, 0, 0, 0 };
    ::DrawTextA(hDC, strText, strText.GetLength(), &rect, DT_CALCRECT | DT_SINGLELINE | DT_VCENTER);
    return CSize(rect.right - rect.left, rect.bottom - rect.top);
}

// Builds a 1-bit dot bitmap, hands it to AfxSetRadioDotBitmap, and only then deletes the previous
// one, so the old handle is never deleted while it is still the one set.
void RebuildRadioDot()
{
    // 16 x 15, white but for a round dot in rows 4 to 8; rows are words, the
    // leftmost pixel in the high bit.
    static const WORD kRowMasks[5] = { 0x6, 0xF, 0xF, 0xF, 0x6 };
    // 16 pixels fill exactly one 2-byte word per row, which is the row alignment CreateBitmap
    // expects. Trace: row 4 is ~(0x6 << 6) = 0xFE7F, clearing pixels 7 and 8; rows 5 to 7 clear
    // pixels 6 to 9.
    BYTE bits[15 * 2];
    for (int row = 0; row < 15; row++) {
        WORD w = 0xFFFF;
        if (row >= 4 && row <= 8)
            w = (WORD)~(kRowMasks[row - 4] << 6);
        bits[row * 2] = HIBYTE(w);
        bits[row * 2 + 1] = LOBYTE(w);
    }
    // If the bitmap cannot be created, a system bitmap is loaded instead, so a handle is still set
    // whenever either call succeeds.
    HBITMAP hNew = ::CreateBitmap(16, 15, 1, 1, bits);
    if (!hNew)
        hNew = ::LoadBitmapA(nullptr, MAKEINTRESOURCEA(OBM_MNARROW));
    AfxSetRadioDotBitmap(hNew);
    if (g_hRadioDot)
        ::DeleteObject(g_hRadioDot);
    g_hRadioDot = hNew;
}

// ExtTextOut with ETO_OPAQUE and no text fills the rectangle with the background colour, so no
// brush has to be created; the DC's old background colour is put back afterwards.
void FillRect(HDC hDC, const RECT& rect, COLORREF clr)
{
    COLORREF clrOld = ::SetBkColor(hDC, clr);
    ::ExtTextOutA(hDC, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);
    ::SetBkColor(hDC, clrOld);
}

// Buffer size for item texts read from the system; GetMenuItemInfo truncates longer texts to fit.
const UINT kMaxMenuText = 256;

} // namespace

// ---- mnemonics

char TWKFoldMnemonic(char ch, UINT nCodePage)
{
    // NUL and DBCS lead bytes fold to 0, so neither one can ever serve as a mnemonic. Example: 'a'
    // becomes 'A'.
    BYTE b = (BYTE)ch;
    if (!b || ::IsDBCSLeadByteEx(nCodePage, b))
        return 0;
    // CharUpper takes a single character in the low word of its argument.
    return (char)(BYTE)(UINT_PTR)::CharUpperA((LPSTR)(UINT_PTR)b);
}

// Returns the folded letter after the first single '&' in the label; 0 for null text, for no '&',
// for a trailing '&', or when a tab (the accelerator) comes first. Example: "Save &&&As" skips the
// "&&" pair and returns 'A'.
char TWKFindMnemonic(LPCSTR lpszText, UINT nCodePage)
{
    if (!lpszText)
        return 0;
    // Checking p[1] before skipping a trail byte keeps the scan from stepping past the terminator.
    for (const char* p = lpszText; *p; p++) {
        if (*p == '\t')
            return 0;
        if (*p == '&') {
            if (p[1] == '&') {
                p++;
                continue;
            }
            return TWKFoldMnemonic(p[1], nCodePage);
        }
        // The trail byte of a double-byte character is no '&'.
        if (::IsDBCSLeadByteEx(nCodePage, (BYTE)*p) && p[1])
            p++;
    }
    return 0;
}

// For a plain string item this returns the system's text. Separators and bitmap items give an
// empty string, and so does a failed read. An owner-drawn item gives its record's text only when
// the record belongs to this plug-in's record set for hMenu; any other owner's item data is never
// read as a record.
CString TWKMenuItemText(const TWKBmpMenuPlugIn* pPlugIn, HMENU hMenu, int nPos)
{
    char szText[kMaxMenuText] = "";
    MENUITEMINFOA mii = { sizeof(mii), MIIM_TYPE | MIIM_DATA };
    mii.dwTypeData = szText;
    mii.cch = sizeof szText;
    if (!::GetMenuItemInfoA(hMenu, nPos, TRUE, &mii))
        return CString();
    if (!(mii.fType & MFT_OWNERDRAW))
        return (mii.fType & (MFT_SEPARATOR | MFT_BITMAP)) ? CString() : CString(szText);
    // A null plug-in is allowed: every owner-drawn item then reads as empty.
    TWKBmpMenuInfo* pInfo = pPlugIn ? pPlugIn->GetMenuInfo(hMenu) : nullptr;
    auto* pItem = reinterpret_cast<TWKBmpMenuItemInfo*>(mii.dwItemData);
    if (pInfo && pItem && pInfo->Contains(pItem))
        return pItem->m_strText;
    return CString();
}

namespace {

// A menu text as shown, but a literal "&&" kept as it is written: a lone '&' gone.
CString ShownMenuText(const CString& strText)
{
    // Example: "Save && E&xit" becomes "Save && Exit": a lone '&' is dropped, a pair is kept
    // whole, and a trailing lone '&' is dropped as well.
    CString strShown;
    for (int c = 0; c < strText.GetLength(); c++) {
        // Both characters of a pair are appended, one here and one below, and the pair is stepped
        // over.
        if (strText[c] == '&' && c + 1 < strText.GetLength() && strText[c + 1] == '&')
            strShown += strText[c++];
        else if (strText[c] == '&')
            continue;
        strShown += strText[c];
    }
    return strShown;
}

// The text without a digit given in place of a letter ("&1 " after the leading blanks).
CString WithoutGivenDigit(const CString& strText)
{
    // Example: "  &3 Open" becomes "  Open"; the leading blanks stay.
    int n = 0;
    while (n < strText.GetLength() && strText[n] == ' ')
        n++;
    // The strict '<' asks for at least one character after "&3 ", so a text that is only "&3 " is
    // returned unchanged.
    if (n + 3 < strText.GetLength() && strText[n] == '&' && strText[n + 1] >= '0' && strText[n + 1] <= '9' &&
        strText[n + 2] == ' ')
        return strText.Left(n) + strText.Mid(n + 3);
    return strText;
}

// One item wanting a letter: its text (as ShownMenuText gives it), the places of its free
// letters and digits (the first of each, in the text's order), the place given.
struct NeedyItem {
    // The item's position in the popup; the sort reorders items, so the position travels with each
    // one.
    int nPos;
    CString strShown;
    // Indices into strShown; a letter used elsewhere, or one seen earlier in this text, gets no
    // place.
    std::vector<int> places;
    // The index into strShown that gets the '&', or -1 while the item has no letter.
    int nGiven = -1;
};

// Example: "Open Other" with 'O' already used gives places 1, 2, 3, 6, 7 and 9 (p, e, n, t, h, r).
// The 'e' at index 8 is skipped because 'E' was seen already, and scanning stops at a tab.
void FindFreeLetters(NeedyItem& item, const BOOL* bUsed)
{
    // Indexed by the folded byte, so 'e' and 'E' count as one letter.
    BOOL bSeen[256] = {};
    const CString& str = item.strShown;
    for (int c = 0; c < str.GetLength() && str[c] != '\t'; c++) {
        char ch = str[c];
        // ShownMenuText leaves a '&' only as the first half of a literal pair, so stepping one
        // more character here skips the whole pair.
        if (::IsDBCSLeadByte((BYTE)ch) || ch == '&') {
            c++;   // a double-byte character, or a literal pair: no letter
            continue;
        }
        // A fold of 0 is never a letter; the check on b below keeps index 0 out of the matching.
        BYTE b = (BYTE)TWKFoldMnemonic(ch);
        if (::IsCharAlphaNumericA(ch) && b && !bUsed[b] && !bSeen[b]) {
            bSeen[b] = TRUE;
            item.places.push_back(c);
        }
    }
}

// An augmenting path: item k takes a letter, moving the item that holds it to another of its
// own where that frees it.
bool TakeLetter(std::vector<NeedyItem>& items, int k, int* pOwner, BOOL* bVisited)
{
    // pOwner maps each folded letter to the index, in the sorted vector, of the item that holds
    // it. When a holder is moved, its own recursive call sets that holder's nGiven to the new
    // place. Example: items 0 and 1 both offer A and B; item 0 takes A; item 1 then tries A, item
    // 0 moves to B, and item 1 gets A.
    NeedyItem& item = items[k];
    for (int nPlace : item.places) {
        BYTE b = (BYTE)TWKFoldMnemonic(item.strShown[nPlace]);
        // bVisited is cleared for each top-level call, so each letter is tried at most once per
        // attempt; this ends the recursion, and the depth stays under 256.
        if (bVisited[b])
            continue;
        bVisited[b] = TRUE;
        if (pOwner[b] < 0 || TakeLetter(items, pOwner[b], pOwner, bVisited)) {
            pOwner[b] = k;
            item.nGiven = nPlace;
            return true;
        }
    }
    return false;
}

} // namespace

// Example: "&1 &Open\tCtrl+O" gives "Open": the given digit, the accelerator, leading blanks and
// every '&' are removed, including both halves of a "&&" pair.
CString TWKMenuItemName(LPCSTR lpszText)
{
    CString strName = WithoutGivenDigit(lpszText ? lpszText : "");
    int nTab = strName.Find('\t');
    if (nTab >= 0)
        strName = strName.Left(nTab);
    strName.TrimLeft(' ');
    strName.Remove('&');
    return strName;
}

void TWKGiveMnemonics(HMENU hPopup, int nFirst, int nLast, const TWKBmpMenuPlugIn* pPlugIn)
{
    // Positions nFirst to nLast, clamped to the popup, get letters; the items outside that range
    // only reserve the letters they already have.
    int nCount = ::GetMenuItemCount(hPopup);
    if (nLast >= nCount)
        nLast = nCount - 1;
    if (nFirst < 0)
        nFirst = 0;
    // Index 0 can be set by items that have no letter, but it is never read as a letter, because b
    // is checked to be nonzero before bUsed is consulted.
    BOOL bUsed[256] = {};
    for (int i = 0; i < nCount; i++)
        if (i < nFirst || i > nLast)
            bUsed[(BYTE)TWKFindMnemonic(TWKMenuItemText(pPlugIn, hPopup, i))] = TRUE;
    CArray<int, int> needy;
    // Within the range, the first item to claim a letter keeps it. A later item with the same
    // letter, or a non-empty item with no letter, has to get a new one.
    for (int i = nFirst; i <= nLast; i++) {
        CString strText = TWKMenuItemText(pPlugIn, hPopup, i);
        BYTE b = (BYTE)TWKFindMnemonic(strText);
        if (b && !bUsed[b])
            bUsed[b] = TRUE;
        else if (!strText.IsEmpty())
            needy.Add(i);
    }
    // Every item a letter where the letters allow: the items with the fewest free letters
    // choose first, and an item gives up a letter another needs when it has another one.
    std::vector<NeedyItem> items;
    // Each needy item is rebuilt from its text without the given digit and without a lone '&', so
    // its old, clashing letter is dropped and chosen again.
    for (INT_PTR k = 0; k < needy.GetSize(); k++) {
        NeedyItem item;
        item.nPos = needy[k];
        item.strShown = ShownMenuText(WithoutGivenDigit(TWKMenuItemText(pPlugIn, hPopup, needy[k])));
        FindFreeLetters(item, bUsed);
        items.push_back(item);
    }
    // stable_sort keeps menu order among items that have equally many free letters, so ties go to
    // the upper item.
    std::stable_sort(items.begin(), items.end(),
                     [](const NeedyItem& a, const NeedyItem& b) { return a.places.size() < b.places.size(); });
    // -1 means the letter is free; otherwise it holds an index into the sorted items.
    int nOwner[256];
    for (int& n : nOwner)
        n = -1;
    for (size_t k = 0; k < items.size(); k++) {
        // An item that finds no path keeps nGiven at -1. A later call can still move an item that
        // already holds a letter to another of its own letters, but it never takes a letter away
        // for good.
        BOOL bVisited[256] = {};
        TakeLetter(items, (int)k, nOwner, bVisited);
    }
    // An item none of whose letters is free goes without one, its name as the program gave it:
    // a digit before it ("1 Toggle LED") read as part of the name, and a shared letter would
    // take Alt and the letter from the item that has it.
    for (const NeedyItem& item : items) {
        // Example: "Open Other" with nGiven 1 becomes "O&pen Other".
        CString strNew = item.strShown;
        if (item.nGiven >= 0)
            strNew = item.strShown.Left(item.nGiven) + "&" + item.strShown.Mid(item.nGiven);
        // Items whose text would stay the same are not written back, so their records and system
        // texts are left alone.
        if (strNew.IsEmpty() || strNew == TWKMenuItemText(pPlugIn, hPopup, item.nPos))
            continue;
        MENUITEMINFOA mii = { sizeof(mii), MIIM_TYPE | MIIM_DATA };
        if (!::GetMenuItemInfoA(hPopup, item.nPos, TRUE, &mii))
            continue;
        // A needy item has non-empty text, and TWKMenuItemText gives non-empty text for an
        // owner-drawn item only when it is one of this plug-in's records, so dwItemData here is
        // such a record. m_chMnemonic is updated too, so OnMenuCharMsg matches the new letter.
        if (mii.fType & MFT_OWNERDRAW) {
            auto* pItem = reinterpret_cast<TWKBmpMenuItemInfo*>(mii.dwItemData);
            pItem->m_strText = strNew;
            pItem->m_chMnemonic = TWKFindMnemonic(strNew);
        } else {
            // MIIM_STRING replaces the text only and leaves the item's type, id and data as they
            // are.
            MENUITEMINFOA set = { sizeof(set), MIIM_STRING };
            set.dwTypeData = const_cast<LPSTR>((LPCSTR)strNew);
            ::SetMenuItemInfoA(hPopup, item.nPos, TRUE, &set);
        }
    }
}

// ---- records

TWKBmpMenuInfo::~TWKBmpMenuInfo()
{
    // The popup record owns its item records and deletes each of them.
    for (POSITION pos = m_listItems.GetHeadPosition(); pos;)
        delete static_cast<TWKBmpMenuItemInfo*>(m_listItems.GetNext(pos));
    m_listItems.RemoveAll();
}

// Compares by pointer against this popup's records; null is FALSE. This check stands between an
// item's dwItemData and any cast to a record.
BOOL TWKBmpMenuInfo::Contains(const TWKBmpMenuItemInfo* pItem) const
{
    return pItem && m_listItems.Find(const_cast<TWKBmpMenuItemInfo*>(pItem)) != nullptr;
}

// ---- the plug-in

BEGIN_MESSAGE_MAP(TWKBmpMenuPlugIn, TWKWndPlugIn)
    ON_MESSAGE(WM_INITMENUPOPUP, OnInitMenuPopupMsg)
    ON_MESSAGE(WM_MEASUREITEM, OnMeasureItemMsg)
    ON_MESSAGE(WM_DRAWITEM, OnDrawItemMsg)
    ON_MESSAGE(WM_MENUCHAR, OnMenuCharMsg)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
    ON_MESSAGE(WM_SYSCOLORCHANGE, OnSysColorChangeMsg)
    ON_MESSAGE(WM_SETTINGCHANGE, OnSettingChangeMsg)
END_MESSAGE_MAP()

TWKBmpMenuPlugIn::TWKBmpMenuPlugIn(BOOL bFrameworkCheck) : m_bFrameworkCheck(bFrameworkCheck)
{
    // Bucket counts for the popup-to-record map and the set of foreign command ids.
    m_mapMenuInfo.InitHashTable(17);
    m_mapForeignIDs.InitHashTable(17);
    g_colours.Read();
    // The radio dot is installed only when the framework check marks are in use.
    if (bFrameworkCheck)
        RebuildRadioDot();
    // The plug-in holds one reference to its bitmap manager and releases it in the destructor or
    // when SetBmpMgr swaps it.
    m_pBmpMgr = new TWKBmpMgr;
    m_pBmpMgr->SetKeepSmall(TRUE);
}

// Converted items whose menus still exist get back the string type, their record's text and item
// data 0. Then each record is deleted, so no menu keeps pointing at freed records.
TWKBmpMenuPlugIn::~TWKBmpMenuPlugIn()
{
    // Converted items that outlive us become plain string items again.
    for (POSITION pos = m_mapMenuInfo.GetStartPosition(); pos;) {
        HMENU hMenu;
        TWKBmpMenuInfo* pInfo;
        m_mapMenuInfo.GetNextAssoc(pos, hMenu, pInfo);
        if (::IsMenu(hMenu)) {
            int nCount = ::GetMenuItemCount(hMenu);
            for (int i = 0; i < nCount; i++) {
                MENUITEMINFOA mii = { sizeof(mii), MIIM_TYPE | MIIM_DATA };
                if (!::GetMenuItemInfoA(hMenu, i, TRUE, &mii) || !(mii.fType & MFT_OWNERDRAW))
                    continue;
                auto* pItem = reinterpret_cast<TWKBmpMenuItemInfo*>(mii.dwItemData);
                if (!pInfo->Contains(pItem))
                    continue;
                MENUITEMINFOA set = { sizeof(set), MIIM_TYPE | MIIM_DATA };
                set.fType = mii.fType & ~MFT_OWNERDRAW;
                set.dwTypeData = const_cast<LPSTR>((LPCSTR)pItem->m_strText);
                set.dwItemData = 0;
                ::SetMenuItemInfoA(hMenu, i, TRUE, &set);
            }
        }
        delete pInfo;
    }
    m_mapMenuInfo.RemoveAll();
    // m_hDitherBrush exists only once DrawCheckedImage has drawn a checked image and no colour
    // change has dropped it since.
    m_pBmpMgr->Release();
    if (m_hDitherBrush)
        ::DeleteObject(m_hDitherBrush);
}

// A null manager or the current one is ignored. The new one is AddRef'd before the old one is
// released, and it gets the same SetKeepSmall call as the manager made in the constructor.
void TWKBmpMenuPlugIn::SetBmpMgr(TWKBmpMgr* pMgr)
{
    if (!pMgr || pMgr == m_pBmpMgr)
        return;
    pMgr->AddRef();
    m_pBmpMgr->Release();
    m_pBmpMgr = pMgr;
    m_pBmpMgr->SetKeepSmall(TRUE);
}

// Fonts are made on first use, and again after OnSettingChangeMsg deletes them; the bold font is
// used for an item drawn with ODS_DEFAULT.
CFont* TWKBmpMenuPlugIn::GetMenuFont()
{
    if (!m_fontMenu.m_hObject)
        CreateMenuFont();
    return &m_fontMenu;
}

CFont* TWKBmpMenuPlugIn::GetMenuFontBold()
{
    if (!m_fontMenuBold.m_hObject)
        CreateMenuFontBold();
    return &m_fontMenuBold;
}

// Reads the system menu font from the nonclient metrics; if that read fails it falls back to the
// LOGFONT of the stock GUI font.
static BOOL ReadMenuLogFont(LOGFONTA* pLogFont)
{
    NONCLIENTMETRICSA ncm = {};
    ncm.cbSize = sizeof(ncm);
    if (!::SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof(ncm), &ncm, 0))
        return ::GetObjectA(::GetStockObject(DEFAULT_GUI_FONT), sizeof(LOGFONTA), pLogFont) != 0;
    *pLogFont = ncm.lfMenuFont;
    return TRUE;
}

void TWKBmpMenuPlugIn::CreateMenuFont()
{
    // The CFont is emptied first so that it can hold a new font. If the read fails it stays empty.
    m_fontMenu.DeleteObject();
    LOGFONTA lf;
    if (ReadMenuLogFont(&lf))
        m_fontMenu.CreateFontIndirect(&lf);
}

void TWKBmpMenuPlugIn::CreateMenuFontBold()
{
    m_fontMenuBold.DeleteObject();
    LOGFONTA lf;
    if (ReadMenuLogFont(&lf)) {
        lf.lfWeight = FW_BOLD;
        m_fontMenuBold.CreateFontIndirect(&lf);
    }
}

// Null for a popup that ConvertPopup has never seen, or whose record has been purged.
TWKBmpMenuInfo* TWKBmpMenuPlugIn::GetMenuInfo(HMENU hMenu) const
{
    TWKBmpMenuInfo* pInfo = nullptr;
    return m_mapMenuInfo.Lookup(hMenu, pInfo) ? pInfo : nullptr;
}

BOOL TWKBmpMenuPlugIn::IsForeignID(UINT nID) const
{
    // Used as a set: only the key matters, and the stored value is never read.
    UINT nDummy;
    return m_mapForeignIDs.Lookup(nID, nDummy);
}

// ---- converting

void TWKBmpMenuPlugIn::HandleInitMenuPopup(HMENU hPopup, LPARAM lParam)
{
    // A nonzero high word of lParam marks the window menu, so the system menu is never converted.
    if (hPopup && !HIWORD(lParam))
        ConvertPopup(hPopup);
}

LRESULT TWKBmpMenuPlugIn::OnInitMenuPopupMsg(WPARAM wParam, LPARAM lParam)
{
    // Not marked handled: the frame still updates the popup's commands.
    HandleInitMenuPopup((HMENU)wParam, lParam);
    return 0;
}

// Safe to call each time the popup opens: items that are already owner-drawn are skipped, so only
// items added since the last call are converted.
void TWKBmpMenuPlugIn::ConvertPopup(HMENU hPopup)
{
    if (!::IsMenu(hPopup))
        return;
    // The record for a popup is made on its first conversion and is kept until PurgeMenuInfo finds
    // the menu destroyed or the plug-in is destroyed.
    TWKBmpMenuInfo* pInfo = GetMenuInfo(hPopup);
    if (!pInfo) {
        pInfo = new TWKBmpMenuInfo(hPopup);
        m_mapMenuInfo.SetAt(hPopup, pInfo);
    }
    int nCount = ::GetMenuItemCount(hPopup);
    for (int i = 0; i < nCount; i++) {
        char szText[kMaxMenuText] = "";
        MENUITEMINFOA mii = { sizeof(mii), MIIM_TYPE | MIIM_ID };
        mii.dwTypeData = szText;
        mii.cch = kMaxMenuText;
        if (!::GetMenuItemInfoA(hPopup, i, TRUE, &mii))
            continue;
        // Forces termination when a long text filled the whole buffer.
        szText[kMaxMenuText - 1] = 0;
        // A foreign id is skipped in every popup, not only in the popup where it was found.
        if (IsForeignID(mii.wID))
            continue;
        if (mii.fType & MFT_OWNERDRAW) {
            // Drawn by somebody else unless it is one of this popup's records.
            BOOL bOurs = FALSE;
            // Ownership is judged by command id against this popup's records, not by the item's
            // data pointer.
            for (POSITION pos = pInfo->m_listItems.GetHeadPosition(); pos && !bOurs;)
                bOurs = static_cast<TWKBmpMenuItemInfo*>(pInfo->m_listItems.GetNext(pos))->m_nID == mii.wID;
            // Once recorded, the id is left to its other owner for measuring, drawing, mnemonics
            // and purging.
            if (!bOurs)
                m_mapForeignIDs.SetAt(mii.wID, mii.wID);
            continue;
        }
        if (mii.fType & (MFT_BITMAP | MFT_SEPARATOR))
            continue;
        // The system's own commands (SC_SIZE to SC_CONTEXTHELP) stay the system's; the ids
        // above them are the program's (commands made at run time live there too).
        if (mii.wID >= 0xF000 && mii.wID < 0xF200)
            continue;
        // The record keeps the text, because once the item is owner-drawn the system holds item
        // data instead of a string.
        auto* pItem = new TWKBmpMenuItemInfo;
        pItem->m_nID = mii.wID;
        pItem->m_strText = szText;
        pItem->m_chMnemonic = TWKFindMnemonic(szText);
        MENUITEMINFOA set = { sizeof(set), MIIM_TYPE | MIIM_DATA };
        set.fType = mii.fType | MFT_OWNERDRAW;
        set.dwItemData = (ULONG_PTR)pItem;
        // The record is deleted when the item cannot be changed, so every record in the list is
        // attached to an owner-drawn item.
        if (!::SetMenuItemInfoA(hPopup, i, TRUE, &set)) {
            delete pItem;
            continue;
        }
        pInfo->m_listItems.AddTail(pItem);
    }
}

// ---- measuring and drawing

LRESULT TWKBmpMenuPlugIn::OnMeasureItemMsg(WPARAM, LPARAM lParam)
{
    // Scans every popup record, because the measure message names only the item id and data, not
    // the menu. Items that are not this plug-in's are left unhandled.
    auto* pMIS = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
    if (!pMIS || pMIS->CtlType != ODT_MENU || IsForeignID(pMIS->itemID))
        return 0;
    // Only our own records: another owner's item data is not ours to read.
    auto* pItem = reinterpret_cast<TWKBmpMenuItemInfo*>(pMIS->itemData);
    TWKBmpMenuInfo* pOwner = nullptr;
    for (POSITION pos = m_mapMenuInfo.GetStartPosition(); pos && !pOwner;) {
        HMENU hMenu;
        TWKBmpMenuInfo* pInfo;
        m_mapMenuInfo.GetNextAssoc(pos, hMenu, pInfo);
        if (pInfo->Contains(pItem))
            pOwner = pInfo;
    }
    if (!pOwner)
        return 0;
    // Measures on a screen DC with the menu font selected, the same font DrawMenuItem uses for a
    // normal item.
    HDC hDC = ::GetDC(nullptr);
    HGDIOBJ hOldFont = ::SelectObject(hDC, GetMenuFont()->m_hObject);
    CString strLabel, strAccel;
    SplitMenuText(pItem->m_strText, strLabel, strAccel);
    CSize sizeLabel = MenuTextSize(hDC, strLabel);
    int cxText = sizeLabel.cx;
    // The widest accelerator of the popup sets the column every accelerator
    // is right-aligned in; the label keeps a gap of two characters from it.
    if (!strAccel.IsEmpty()) {
        int cxColumn = 0;
        for (POSITION pos = pOwner->m_listItems.GetHeadPosition(); pos;) {
            auto* pOther = static_cast<TWKBmpMenuItemInfo*>(pOwner->m_listItems.GetNext(pos));
            CString strOtherLabel, strOtherAccel;
            SplitMenuText(pOther->m_strText, strOtherLabel, strOtherAccel);
            if (!strOtherAccel.IsEmpty())
                cxColumn = std::max(cxColumn, (int)MenuTextSize(hDC, strOtherAccel).cx);
        }
        TEXTMETRICA tm = {};
        ::GetTextMetricsA(hDC, &tm);
        // Example: label 40, widest accelerator 50 and average character width 7 give cxText = 40
        // + 14 + 50 = 104.
        cxText += 2 * tm.tmAveCharWidth + cxColumn;
    }
    ::SelectObject(hDC, hOldFont);
    ::ReleaseDC(nullptr, hDC);
    CSize sizeImage = m_pBmpMgr->GetSmallImageSize();
    int nTextHeight = sizeLabel.cy;
    // Example: SM_CYMENU 19 and an image 15 high give max(19, 19) = 19, which the text height
    // replaces only if it is larger.
    int nMinHeight = std::max(::GetSystemMetrics(SM_CYMENU), (int)sizeImage.cy + 4);
    // The 30 covers DrawMenuItem's fixed margins: 1 at the left, 4 around the image, a 1-pixel
    // gap, 1 more, and 23 at the right. Example: cxText 104 with a 16-wide image gives 150.
    pMIS->itemWidth = cxText + sizeImage.cx + 30;
    pMIS->itemHeight = nTextHeight > nMinHeight ? nTextHeight : nMinHeight;
    m_bHandled = TRUE;
    return 1;
}

LRESULT TWKBmpMenuPlugIn::OnDrawItemMsg(WPARAM, LPARAM lParam)
{
    auto* pDIS = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
    if (!pDIS || pDIS->CtlType != ODT_MENU || IsForeignID(pDIS->itemID))
        return 0;
    // For a menu item, hwndItem carries the menu handle, so the owning record can be found
    // directly.
    HMENU hMenu = (HMENU)pDIS->hwndItem;
    TWKBmpMenuInfo* pInfo = ::IsMenu(hMenu) ? GetMenuInfo(hMenu) : nullptr;
    if (!pInfo || !pInfo->Contains(reinterpret_cast<TWKBmpMenuItemInfo*>(pDIS->itemData)))
        return 0;
    DrawMenuItem(pDIS);
    m_bHandled = TRUE;
    return 1;
}

// Draws, from left to right, the image column (toolbar image, check-mark bitmap, or blank), a
// 1-pixel gap, the background, then the label at the left and the accelerator at the right. Each
// DC setting changed here is restored at the end.
void TWKBmpMenuPlugIn::DrawMenuItem(DRAWITEMSTRUCT* pDIS)
{
    auto* pItem = reinterpret_cast<TWKBmpMenuItemInfo*>(pDIS->itemData);
    CDC* pDC = CDC::FromHandle(pDIS->hDC);
    HDC hDC = pDIS->hDC;
    BOOL bSelected = (pDIS->itemState & ODS_SELECTED) != 0;
    BOOL bDisabled = (pDIS->itemState & (ODS_DISABLED | ODS_GRAYED)) != 0;
    BOOL bChecked = (pDIS->itemState & ODS_CHECKED) != 0;

    CString strLabel, strAccel;
    SplitMenuText(pItem->m_strText, strLabel, strAccel);

    HBITMAP hImages = nullptr;
    int nImage = -1;
    // The manager gives the image strip and the command's index in it; a failed lookup leaves no
    // image.
    if (!m_pBmpMgr->GetBitmap(pItem->m_nID, &hImages, &nImage, TRUE))
        nImage = -1;

    CFont* pFont = (pDIS->itemState & ODS_DEFAULT) ? GetMenuFontBold() : GetMenuFont();
    HGDIOBJ hOldFont = ::SelectObject(hDC, pFont->m_hObject);
    COLORREF clrOldText = ::SetTextColor(hDC, g_colours.clrMenuText);
    COLORREF clrOldBk = ::SetBkColor(hDC, g_colours.clrMenu);
    RECT rect = pDIS->rcItem;
    rect.left += 1;

    CSize sizeImage = m_pBmpMgr->GetSmallImageSize();
    BOOL bImage = nImage != -1 && hImages;
    if (bImage) {
        CBitmap* pBitmap = CBitmap::FromHandle(hImages);
        DrawItemImage(pDIS, pDC, &rect, pBitmap, nImage, sizeImage.cx, sizeImage.cy);
    } else {
        // Without a toolbar image, the item's own check bitmaps are read by command id (FALSE
        // selects by command, not by position).
        MENUITEMINFOA mii = { sizeof(mii), MIIM_CHECKMARKS };
        ::GetMenuItemInfoA((HMENU)pDIS->hwndItem, pItem->m_nID, FALSE, &mii);
        HBITMAP hMark = bChecked ? mii.hbmpChecked : mii.hbmpUnchecked;
        BOOL bOwnMark = FALSE;
        // For a checked item with no check bitmap, the framework check resource or else the system
        // check bitmap is used. That bitmap is made for this draw only and deleted below.
        if (bChecked && !hMark) {
            if (m_bFrameworkCheck)
                hMark = ::CreateMappedBitmap(AfxGetResourceHandle(), IDB_TWK_MENUCHECK, 0, nullptr, 0);
            if (!hMark)
                hMark = ::LoadBitmapA(nullptr, MAKEINTRESOURCEA(OBM_CHECK));
            bOwnMark = hMark != nullptr;
        }
        BITMAP bm = {};
        if (hMark && ::GetObjectA(hMark, sizeof(bm), &bm)) {
            DrawItemImage(pDIS, pDC, &rect, CBitmap::FromHandle(hMark), 0, bm.bmWidth, bm.bmHeight);
        } else {
            DrawItemImage(pDIS, pDC, &rect, nullptr, -1, sizeImage.cx, sizeImage.cy);
        }
        // Only the bitmap made above is deleted; the item's own check bitmaps belong to the menu.
        if (bOwnMark)
            ::DeleteObject(hMark);
    }

    // A one-pixel gap between the image column and the text.
    RECT rectGap = { rect.left, rect.top, rect.left + 1, rect.bottom };
    // The gap is highlighted only for a selected item without a toolbar image; next to a toolbar
    // image it stays in the menu colour.
    FillRect(hDC, rectGap, (bSelected && !bImage) ? g_colours.clrHighlight : g_colours.clrMenu);
    rect.left += 1;

    // The text area takes the highlight whenever the item is selected, whatever the image column
    // shows.
    FillRect(hDC, rect, bSelected ? g_colours.clrHighlight : g_colours.clrMenu);
    int nOldMode = ::SetBkMode(hDC, TRANSPARENT);
    rect.left += 1;
    // These trims, with the margins before them, make up the 30 pixels OnMeasureItemMsg adds.
    rect.right -= 23;
    const UINT nLabelFlags = DT_SINGLELINE | DT_VCENTER | DT_LEFT;
    const UINT nAccelFlags = DT_SINGLELINE | DT_VCENTER | DT_RIGHT;
    // Draws into copies of the rectangle so the label and accelerator each lay out in the same
    // full area: the label on the left, the accelerator right-aligned.
    auto drawTexts = [&](const RECT& r, COLORREF clr) {
        RECT rl = r, ra = r;
        ::SetTextColor(hDC, clr);
        ::DrawTextA(hDC, strLabel, strLabel.GetLength(), &rl, nLabelFlags);
        if (!strAccel.IsEmpty())
            ::DrawTextA(hDC, strAccel, strAccel.GetLength(), &ra, nAccelFlags);
    };
    if (!bDisabled) {
        drawTexts(rect, bSelected ? g_colours.clrHighlightText : g_colours.clrMenuText);
    } else if (!bSelected) {
        RECT rectEmboss = rect;
        ::OffsetRect(&rectEmboss, 1, 1);
        drawTexts(rectEmboss, g_colours.clrBtnHilite);
        drawTexts(rect, g_colours.clrGrayText);
    } else {
        // Grey on the highlight: a disabled item the keys have reached reads as disabled.
        drawTexts(rect, g_colours.clrGrayText);
    }
    ::SetBkMode(hDC, nOldMode);
    ::SetTextColor(hDC, clrOldText);
    ::SetBkColor(hDC, clrOldBk);
    ::SelectObject(hDC, hOldFont);
}

// Fills an image column cx + 4 wide and moves pRect->left past it; DrawMenuItem relies on that
// move to place the gap and text.
void TWKBmpMenuPlugIn::DrawItemImage(DRAWITEMSTRUCT* pDIS, CDC* pDC, RECT* pRect, CBitmap* pBitmap, int nImage,
                                     int cx, int cy)
{
    HDC hDC = pDC->m_hDC;
    RECT column = *pRect;
    // The 4 extra pixels are the box's 1-pixel edge on each side plus 1 pixel of inset, so the
    // image lands 2 pixels in from the column edge.
    column.right = column.left + cx + 4;
    pRect->left = column.right;
    BOOL bSelected = (pDIS->itemState & ODS_SELECTED) != 0;
    BOOL bDisabled = (pDIS->itemState & (ODS_DISABLED | ODS_GRAYED)) != 0;
    BOOL bChecked = (pDIS->itemState & ODS_CHECKED) != 0;
    if (nImage == -1 || !pBitmap) {
        FillRect(hDC, column, bSelected ? g_colours.clrHighlight : g_colours.clrMenu);
        return;
    }
    FillRect(hDC, column, g_colours.clrMenu);
    RECT box = column;
    // Centres the box vertically. Example: item height 23 and cy 15 put the box 2 pixels down, 19
    // pixels high.
    box.top = column.top + ((column.bottom - column.top) - (cy + 4)) / 2;
    box.bottom = box.top + cy + 4;
    if (bChecked)
        ::DrawEdge(hDC, &box, BDR_SUNKENOUTER, BF_RECT);
    else if (bSelected && !bDisabled)
        ::DrawEdge(hDC, &box, BDR_RAISEDINNER, BF_RECT);
    ::InflateRect(&box, -1, -1);
    // After the 1-pixel inset, the image sits one more pixel in, inside the edge drawn above.
    int x = box.left + 1, y = box.top + 1;
    CDC dcSrc;
    if (!dcSrc.CreateCompatibleDC(pDC))
        return;
    HGDIOBJ hOld = ::SelectObject(dcSrc.m_hDC, pBitmap->m_hObject);
    // Images sit side by side in the strip; example: image 3 with cx 16 starts at x = 48.
    int xSrc = nImage * cx;
    if (bDisabled) {
        DrawDisabledImage(pDC, x, y, cx, cy, &dcSrc, xSrc);
    } else {
        ::BitBlt(hDC, x, y, cx, cy, dcSrc.m_hDC, xSrc, 0, SRCCOPY);
        // A checked image that is not selected gets the dither pattern over its background.
        if (bChecked && !bSelected)
            DrawCheckedImage(pDC, x, y, cx, cy, &dcSrc, xSrc);
    }
    ::SelectObject(dcSrc.m_hDC, hOld);
}

// Makes a mono mask of one image: pixels in clrBtnFace or clrBtnHilite become white (background),
// all others black. The first copy whitens face pixels and the OR pass adds hilite pixels. On
// success the caller must select *phOld back into the mask DC; on failure the DC is already
// deleted.
BOOL TWKBmpMenuPlugIn::CreateImageMask(CDC* pSrcDC, CDC* pMaskDC, CBitmap* pMask, HBITMAP* phOld, int cx, int cy,
                                       int xSrc)
{
    if (!pMaskDC->CreateCompatibleDC(pSrcDC))
        return FALSE;
    if (!pMask->CreateBitmap(cx, cy, 1, 1, nullptr)) {
        pMaskDC->DeleteDC();
        return FALSE;
    }
    *phOld = (HBITMAP)::SelectObject(pMaskDC->m_hDC, pMask->m_hObject);
    ::PatBlt(pMaskDC->m_hDC, 0, 0, cx, cy, WHITENESS);
    // A colour-to-mono copy turns the background colour white, all else black.
    COLORREF clrOld = ::SetBkColor(pSrcDC->m_hDC, g_colours.clrBtnFace);
    ::BitBlt(pMaskDC->m_hDC, 0, 0, cx, cy, pSrcDC->m_hDC, xSrc, 0, SRCCOPY);
    ::SetBkColor(pSrcDC->m_hDC, g_colours.clrBtnHilite);
    ::BitBlt(pMaskDC->m_hDC, 0, 0, cx, cy, pSrcDC->m_hDC, xSrc, 0, SRCPAINT);
    ::SetBkColor(pSrcDC->m_hDC, clrOld);
    return TRUE;
}

// With text black and background white, the mask's white pixels take the dither brush and its
// black pixels keep the image. The ROP, read as D xor (S and (P xor D)), gives P where the mask is
// 1 and D where it is 0.
void TWKBmpMenuPlugIn::DrawCheckedImage(CDC* pDC, int x, int y, int cx, int cy, CDC* pSrcDC, int xSrc)
{
    CDC dcMask;
    CBitmap bmMask;
    HBITMAP hOld = nullptr;
    if (!CreateImageMask(pSrcDC, &dcMask, &bmMask, &hOld, cx, cy, xSrc))
        return;
    // The dither brush is made on first use, kept, and dropped on a colour change so it is made
    // again in the new colours.
    if (!m_hDitherBrush)
        m_hDitherBrush = TWKCreateDitherBrush();
    HDC hDC = pDC->m_hDC;
    COLORREF clrText = ::SetTextColor(hDC, RGB(0, 0, 0));
    COLORREF clrBk = ::SetBkColor(hDC, RGB(255, 255, 255));
    HGDIOBJ hOldBrush = ::SelectObject(hDC, m_hDitherBrush);
    ::BitBlt(hDC, x, y, cx, cy, dcMask.m_hDC, 0, 0, 0x00E20746);   // DSPDxax
    ::SelectObject(hDC, hOldBrush);
    ::SetTextColor(hDC, clrText);
    ::SetBkColor(hDC, clrBk);
    ::SelectObject(dcMask.m_hDC, hOld);
}

// The ROP, read as P xor (S and (D xor P)), paints the brush where the mask is black (the image's
// shape) and keeps the destination where it is white. Highlight one pixel down and right, then
// shadow at the image's place, give the etched look.
void TWKBmpMenuPlugIn::DrawDisabledImage(CDC* pDC, int x, int y, int cx, int cy, CDC* pSrcDC, int xSrc)
{
    CDC dcMask;
    CBitmap bmMask;
    HBITMAP hOld = nullptr;
    if (!CreateImageMask(pSrcDC, &dcMask, &bmMask, &hOld, cx, cy, xSrc))
        return;
    HDC hDC = pDC->m_hDC;
    COLORREF clrText = ::SetTextColor(hDC, RGB(0, 0, 0));
    COLORREF clrBk = ::SetBkColor(hDC, RGB(255, 255, 255));
    // Both brushes are made for this draw and deleted before return.
    HBRUSH hHilite = ::CreateSolidBrush(g_colours.clrBtnHilite);
    HBRUSH hShadow = ::CreateSolidBrush(g_colours.clrBtnShadow);
    HGDIOBJ hOldBrush = ::SelectObject(hDC, hHilite);
    ::BitBlt(hDC, x + 1, y + 1, cx, cy, dcMask.m_hDC, 0, 0, 0x00B8074A);   // PSDPxax
    ::SelectObject(hDC, hShadow);
    ::BitBlt(hDC, x, y, cx, cy, dcMask.m_hDC, 0, 0, 0x00B8074A);
    ::SelectObject(hDC, hOldBrush);
    ::DeleteObject(hHilite);
    ::DeleteObject(hShadow);
    ::SetTextColor(hDC, clrText);
    ::SetBkColor(hDC, clrBk);
    ::SelectObject(dcMask.m_hDC, hOld);
}

// ---- mnemonics, idle and settings

LRESULT TWKBmpMenuPlugIn::OnMenuCharMsg(WPARAM wParam, LPARAM lParam)
{
    // Folds the typed character the way record mnemonics are folded; a character that folds to 0,
    // or a handle that is not a menu, is left to the default handling.
    char ch = TWKFoldMnemonic((char)LOBYTE(LOWORD(wParam)));
    HMENU hMenu = (HMENU)lParam;
    if (!ch || !::IsMenu(hMenu))
        return 0;
    TWKBmpMenuInfo* pInfo = GetMenuInfo(hMenu);
    int nCount = ::GetMenuItemCount(hMenu);
    // Stays -1 when no item is highlighted, so the first match is chosen below.
    int nHilite = -1;
    CArray<int, int> matches;
    for (int i = 0; i < nCount; i++) {
        MENUITEMINFOA mii = { sizeof(mii), MIIM_STATE | MIIM_ID | MIIM_TYPE | MIIM_DATA };
        if (!::GetMenuItemInfoA(hMenu, i, TRUE, &mii))
            continue;
        if (mii.fState & MFS_HILITE)
            nHilite = i;
        // Only this plug-in's records carry m_chMnemonic; plain string items are matched by the
        // system itself.
        if (!(mii.fType & MFT_OWNERDRAW) || !mii.dwItemData || IsForeignID(mii.wID))
            continue;
        auto* pItem = reinterpret_cast<TWKBmpMenuItemInfo*>(mii.dwItemData);
        if (pInfo && pInfo->Contains(pItem) && pItem->m_chMnemonic == ch)
            matches.Add(i);
    }
    // No match: left unhandled, so the default behaviour applies.
    if (matches.GetSize() == 0)
        return 0;
    m_bHandled = TRUE;
    // A single match runs its command; several matches move the selection instead.
    if (matches.GetSize() == 1)
        return MAKELRESULT(matches[0], MNC_EXECUTE);
    // Selects the first match below the highlight and wraps to the first one. Example: matches 1,
    // 4 and 6 with 4 highlighted select 6; with 6 highlighted they select 1.
    int nSelect = matches[0];
    for (INT_PTR k = 0; k < matches.GetSize(); k++)
        if (matches[k] > nHilite) {
            nSelect = matches[k];
            break;
        }
    return MAKELRESULT(nSelect, MNC_SELECT);
}

// Deletes the records of destroyed menus, and item records no longer attached to any owner-drawn,
// non-foreign item of their menu.
void TWKBmpMenuPlugIn::PurgeMenuInfo()
{
    for (POSITION pos = m_mapMenuInfo.GetStartPosition(); pos;) {
        HMENU hMenu;
        TWKBmpMenuInfo* pInfo;
        m_mapMenuInfo.GetNextAssoc(pos, hMenu, pInfo);
        if (!::IsMenu(hMenu)) {
            m_mapMenuInfo.RemoveKey(hMenu);
            delete pInfo;
            continue;
        }
        // Collects the data pointers of the items still owner-drawn; a record whose pointer is not
        // among them is freed.
        CPtrList listLive;
        int nCount = ::GetMenuItemCount(hMenu);
        for (int i = 0; i < nCount; i++) {
            MENUITEMINFOA mii = { sizeof(mii), MIIM_TYPE | MIIM_ID | MIIM_DATA };
            if (::GetMenuItemInfoA(hMenu, i, TRUE, &mii) && (mii.fType & MFT_OWNERDRAW) && !IsForeignID(mii.wID))
                listLive.AddTail(reinterpret_cast<void*>(mii.dwItemData));
        }
        // posThis is saved before GetNext moves on, so RemoveAt removes the record just read.
        for (POSITION posItem = pInfo->m_listItems.GetHeadPosition(); posItem;) {
            POSITION posThis = posItem;
            void* pItem = pInfo->m_listItems.GetNext(posItem);
            if (!listLive.Find(pItem)) {
                pInfo->m_listItems.RemoveAt(posThis);
                delete static_cast<TWKBmpMenuItemInfo*>(pItem);
            }
        }
    }
}

// Runs at idle, so records of deleted items and destroyed menus are freed between user actions.
LRESULT TWKBmpMenuPlugIn::OnIdleUpdateCmdUI(WPARAM, LPARAM)
{
    // Not marked handled: the frame's own idle update goes on.
    PurgeMenuInfo();
    return 0;
}

// Rereads the shared colours, drops the dither brush so it is made again in the new colours, and
// reloads the manager's bitmaps.
LRESULT TWKBmpMenuPlugIn::OnSysColorChangeMsg(WPARAM, LPARAM)
{
    g_colours.Read();
    if (m_hDitherBrush) {
        ::DeleteObject(m_hDitherBrush);
        m_hDitherBrush = nullptr;
    }
    m_pBmpMgr->ReloadBitmaps(TRUE);
    return 0;
}

// Deletes both fonts so the next use reads the new system menu font. Records are purged before
// remeasuring, so only live items are toggled.
LRESULT TWKBmpMenuPlugIn::OnSettingChangeMsg(WPARAM, LPARAM)
{
    m_fontMenu.DeleteObject();
    m_fontMenuBold.DeleteObject();
    m_pBmpMgr->ReloadBitmaps(TRUE);
    PurgeMenuInfo();
    RemeasureItems();
    return 0;
}

// Toggles each of this plug-in's items to a string type and back to owner-drawn with the same
// data, so the system sends WM_MEASUREITEM again.
void TWKBmpMenuPlugIn::RemeasureItems()
{
    for (POSITION pos = m_mapMenuInfo.GetStartPosition(); pos;) {
        HMENU hMenu;
        TWKBmpMenuInfo* pInfo;
        m_mapMenuInfo.GetNextAssoc(pos, hMenu, pInfo);
        int nCount = ::GetMenuItemCount(hMenu);
        for (int i = 0; i < nCount; i++) {
            MENUITEMINFOA mii = { sizeof(mii), MIIM_TYPE | MIIM_DATA };
            if (!::GetMenuItemInfoA(hMenu, i, TRUE, &mii) || !(mii.fType & MFT_OWNERDRAW)
                || !pInfo->Contains(reinterpret_cast<TWKBmpMenuItemInfo*>(mii.dwItemData)))
                continue;
            // The system measures an item again only when its type changes.
            MENUITEMINFOA set = { sizeof(set), MIIM_TYPE };
            // The empty string is set only while the item is briefly a string item; the record
            // keeps the real text.
            set.fType = mii.fType & ~MFT_OWNERDRAW;
            set.dwTypeData = const_cast<LPSTR>("");
            ::SetMenuItemInfoA(hMenu, i, TRUE, &set);
            // The second call restores the original type, owner-drawn flag included, and the same
            // record pointer.
            set.fMask = MIIM_TYPE | MIIM_DATA;
            set.fType = mii.fType;
            set.dwTypeData = nullptr;
            set.dwItemData = mii.dwItemData;
            ::SetMenuItemInfoA(hMenu, i, TRUE, &set);
        }
    }
}
