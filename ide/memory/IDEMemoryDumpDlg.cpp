/*
 * The memory dump dialog writes the items of one memory page to a file, either as text lines of
 * hex and characters or as raw bytes. On opening it maps each shown item that has a non-empty
 * block to its bank in m_ItemBanks, fills the bank list and restores the saved addresses, format
 * and output mode from the profile. ItemOf turns an item's block into a DumpItem, and FindItem and
 * BankBounds search those items by bank. DumpRange renders one bank's address range into
 * m_strDump, and Dump checks the input, converts line ends and writes the file, keeping its old
 * content when appending. OnOK saves the settings and closes only after a dump succeeds.
 */
#include "ide/memory/IDEMemoryDumpDlg.h"
#include "afx/app.h"
#include "afx/controls.h"
#include "ide/debugger/IDEListTab.h"
#include "ide/memory/IDEMemoryEdit.h"
#include "resources/ideres.h"
#include "files/ChosenPath.h"
#include "files/SafeFile.h"
#include "files/UserFile.h"
#include "support/ui/DirDialog.h"
#include <algorithm>
#include <string>
#include <vector>

namespace {

// A text line holds 16 bytes, so with 2-byte words it shows 8 addresses and with dwords 4.
const int kBytesPerLine = 16;
// Caps the hex digits in the address boxes, both through EM_LIMITTEXT and in FilterBox.
const int kMaxAddressChars = 5;
// OnBrowse appends this name to the chosen folder and strips it again before reopening the
// chooser.
const char kDumpFileName[] = "MemDump.dat";

// The format before "Dump as binary data" was ticked; kept between openings.
int s_nFormatBeforeRaw = DUMP_BYTE;

// Hex digits with no leading zeros or prefix, as the address boxes show them: 0x1F0 gives "1F0".
CString Hex(DWORD dw)
{
    CString str;
    str.Format("%lX", (unsigned long)dw);
    return str;
}

// Only a whole hex string is accepted: "1A" gives 26, but "1G" and empty text give FALSE and leave
// dw untouched.
BOOL ParseHexText(const CString& str, DWORD& dw)
{
    if (str.IsEmpty())
        return FALSE;
    char* pEnd = nullptr;
    unsigned long v = strtoul(str, &pEnd, 16);
    if (!pEnd || *pEnd)
        return FALSE;
    dw = (DWORD)v;
    return TRUE;
}

} // namespace

BEGIN_MESSAGE_MAP(C_IDEMemoryDumpDlg, CDialog)
    ON_BN_CLICKED(IDC_DUMP_ALL_BANKS, OnAllBanks)
    ON_BN_CLICKED(IDC_DUMP_MIN, OnMin)
    ON_BN_CLICKED(IDC_DUMP_MAX, OnMax)
    ON_BN_CLICKED(IDC_DUMP_BROWSE, OnBrowse)
    ON_CBN_SELCHANGE(IDC_DUMP_BANK, OnBankChange)
    ON_EN_UPDATE(IDC_DUMP_START, OnStartUpdate)
    ON_EN_UPDATE(IDC_DUMP_END, OnEndUpdate)
    ON_BN_CLICKED(IDC_DUMP_APPEND, OnOutputChange)
    ON_BN_CLICKED(IDC_DUMP_OVERWRITE, OnOutputChange)
    ON_BN_CLICKED(IDC_DUMP_BYTE, OnFormatChange)
    ON_BN_CLICKED(IDC_DUMP_WORD, OnFormatChange)
    ON_BN_CLICKED(IDC_DUMP_BINARY, OnBinary)
END_MESSAGE_MAP()

C_IDEMemoryDumpDlg::C_IDEMemoryDumpDlg(C_IDEMemoryEdit* pMemoryEdit, I_IceDebugPage* pPage)
    : CDialog(IDD_MEMORY_DUMP, pMemoryEdit), m_pMemoryEdit(pMemoryEdit), m_pPage(pPage)
{
}

C_IDEMemoryDumpDlg::~C_IDEMemoryDumpDlg() = default;

// ---- the page's items

BOOL C_IDEMemoryDumpDlg::ItemOf(int nIndex, DumpItem& item)
{
    // FALSE when there is no page, no item at position nIndex, no block, an empty block or null
    // data; otherwise item covers the block's addresses.
    if (!m_pPage)
        return FALSE;
    void* pos = m_pPage->GetPositionOf(nIndex);
    I_IceDebugItem* pItem = pos ? m_pPage->GetAt(&pos) : nullptr;
    I_IceMemoryBlock* pBlock = pItem ? pItem->GetMemoryBlock() : nullptr;
    if (!pBlock || pBlock->GetLength() == 0)
        return FALSE;
    item.nBank = pBlock->GetSpace();
    item.dwStart = pBlock->GetAddress();
    item.nKind = pItem->GetKind();
    item.pData = static_cast<const BYTE*>(pBlock->GetData());
    // The block's length counts bytes of its data; the addresses it holds follow from the kind.
    DWORD nAddresses = AddressCount(item.nKind, pBlock->GetLength(), pItem->GetWidth());
    // dwLast is inclusive: a start of 0x100 with 16 addresses gives 0x10F.
    item.dwLast = item.dwStart + nAddresses - 1;
    return item.pData != nullptr && nAddresses > 0;
}

// Examples: 10 bytes of words give 5 addresses and of dwords 2. Nibbles in 3 bytes with width 5
// give 5 addresses, and with width 0 or 6 or more they give 6.
DWORD C_IDEMemoryDumpDlg::AddressCount(int nKind, DWORD nBytes, int nWidth)
{
    // A 4-bit item's width counts its cells: an odd number leaves the last high half out.
    if (nKind == ICE_KIND_NIBBLES)
        return nWidth > 0 && (DWORD)nWidth < 2 * nBytes ? (DWORD)nWidth : 2 * nBytes;
    return nKind == ICE_KIND_WORDS ? nBytes / 2
           : nKind == ICE_KIND_DWORD ? nBytes / 4
                                     : nBytes;
}

// k is the address's offset in the item, and the caller keeps dwAddress within dwStart..dwLast.
// Nibbles take the low half first, so k = 3 is the high half of p[1]. Words and dwords are read
// least significant byte first.
DWORD C_IDEMemoryDumpDlg::CellValue(const DumpItem& item, DWORD dwAddress)
{
    DWORD k = dwAddress - item.dwStart;
    const BYTE* p = item.pData;
    switch (item.nKind) {
    case ICE_KIND_NIBBLES: return (DWORD)(p[k / 2] >> (k % 2 * 4)) & 0xF;
    case ICE_KIND_WORDS: return (DWORD)p[2 * k] | (DWORD)p[2 * k + 1] << 8;
    case ICE_KIND_DWORD:
        return (DWORD)p[4 * k] | (DWORD)p[4 * k + 1] << 8 | (DWORD)p[4 * k + 2] << 16 | (DWORD)p[4 * k + 3] << 24;
    default: return p[k];
    }
}

// m_ItemBanks is ordered by item index, so the first item of the bank holding the address wins. On
// FALSE, item may still hold the last item tried.
BOOL C_IDEMemoryDumpDlg::FindItem(DWORD nBank, DWORD dwAddress, DumpItem& item)
{
    for (const auto& entry : m_ItemBanks)
        if (entry.second == nBank && ItemOf(entry.first, item) && dwAddress >= item.dwStart
            && dwAddress <= item.dwLast)
            return TRUE;
    return FALSE;
}

// The start comes from the bank's lowest-index item and the end from its highest-index item, so
// any gaps between items lie inside the bounds. FALSE leaves dwStart and dwLast untouched when the
// bank has no usable item.
BOOL C_IDEMemoryDumpDlg::BankBounds(DWORD nBank, DWORD& dwStart, DWORD& dwLast)
{
    BOOL bFirst = TRUE;
    for (const auto& entry : m_ItemBanks) {
        DumpItem item;
        if (entry.second != nBank || !ItemOf(entry.first, item))
            continue;
        if (bFirst)
            dwStart = item.dwStart;
        dwLast = item.dwLast;
        bFirst = FALSE;
    }
    return !bFirst;
}

// ---- opening

BOOL C_IDEMemoryDumpDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (m_pPage) {
        char sz[160] = "";
        m_pPage->GetName(sz);
        // The region name shown and written in the header is cut to 39 characters.
        sz[39] = 0;
        m_strRegion = sz;
        // An item without a memory block ends the initialisation: nothing further is filled in.
        BOOL bComplete = ForEachShownMemoryItem(m_pPage, [this](int nIndex, I_IceDebugItem*, I_IceMemoryBlock* pBlock) {
            // Empty blocks stay out of m_ItemBanks. m_nBankCount is one past the highest bank
            // number, so loops over 0 to m_nBankCount - 1 reach every bank.
            if (pBlock->GetLength() != 0) {
                m_ItemBanks[nIndex] = pBlock->GetSpace();
                m_nBankCount = std::max(m_nBankCount, (int)pBlock->GetSpace() + 1);
            }
            return TRUE;
        });
        if (!bComplete)
            return TRUE;
    }
    auto* pBanks = static_cast<CComboBox*>(GetDlgItem(IDC_DUMP_BANK));
    // The map sorts the bank numbers and drops repeats, so the list shows each bank once in
    // ascending order, with entry 0 the lowest.
    std::map<DWORD, bool> banks;
    for (const auto& entry : m_ItemBanks)
        banks[entry.second] = true;
    for (const auto& b : banks) {
        CString str;
        // Two hex digits (bank 3 shows as "03"), which SelectedBank parses back into the number.
        str.Format("%.2X", (unsigned)b.first);
        pBanks->AddString(str);
    }
    // With no banks nothing can be selected, and SelectedBank then answers 0.
    pBanks->SetCurSel(0);
    SetDlgItemText(IDC_DUMP_REGION, m_strRegion);
    SendDlgItemMessage(IDC_DUMP_START, EM_LIMITTEXT, kMaxAddressChars, 0);
    SendDlgItemMessage(IDC_DUMP_END, EM_LIMITTEXT, kMaxAddressChars, 0);

    CWinApp* pApp = AfxGetApp();
    m_strFileName = pApp->GetProfileString(kSection, "FilePathName", "");
    SetDlgItemText(IDC_DUMP_FILE, m_strFileName);
    DWORD dwStart = 0, dwLast = 0;
    // bBank is FALSE when the selected bank has no item; the saved addresses are then not put
    // back.
    BOOL bBank = BankBounds((DWORD)SelectedBank(), dwStart, dwLast);
    // The bank's first item bounds the saved addresses.
    DumpItem first;
    for (const auto& entry : m_ItemBanks)
        if (entry.second == (DWORD)SelectedBank() && ItemOf(entry.first, first))
            break;
    // An empty saved address takes the bank's minimum or maximum. A saved address outside the
    // first item falls back to that item's bounds: with an item at 0x100..0x1FF, a saved start of
    // "300" becomes "100".
    CString strStart = pApp->GetProfileString(kSection, "Start Address", "");
    CString strEnd = pApp->GetProfileString(kSection, "End Address", "");
    DWORD dw = 0;
    if (strStart.IsEmpty())
        OnMin();
    else if (bBank)
        SetBox(IDC_DUMP_START, ParseHexText(strStart, dw) && dw >= first.dwStart && dw <= first.dwLast ? dw
                                                                                                       : first.dwStart);
    if (strEnd.IsEmpty())
        OnMax();
    else if (bBank)
        SetBox(IDC_DUMP_END, ParseHexText(strEnd, dw) && dw >= first.dwStart && dw <= first.dwLast ? dw : first.dwLast);
    // ApplyAllBanks runs after the check is restored, so the bank and range controls start enabled
    // or disabled to match it.
    CheckDlgButton(IDC_DUMP_ALL_BANKS, pApp->GetProfileInt(kSection, "Dump All Banks", 0) ? BST_CHECKED : BST_UNCHECKED);
    ApplyAllBanks();
    // "Dump As Binary" stores the whole m_nFormat value, not a flag; 0, as when nothing was saved,
    // means byte format.
    m_nFormat = (int)pApp->GetProfileInt(kSection, "Dump As Binary", 0);
    if (m_nFormat == 0)
        m_nFormat = DUMP_BYTE;
    // In raw mode the byte and word buttons show the format remembered before raw and stay greyed.
    if (m_nFormat == DUMP_RAW) {
        CheckDlgButton(IDC_DUMP_BINARY, BST_CHECKED);
        CheckDlgButton(s_nFormatBeforeRaw == DUMP_WORD ? IDC_DUMP_WORD : IDC_DUMP_BYTE, BST_CHECKED);
        GetDlgItem(IDC_DUMP_BYTE)->EnableWindow(FALSE);
        GetDlgItem(IDC_DUMP_WORD)->EnableWindow(FALSE);
    } else
        CheckDlgButton(m_nFormat == DUMP_WORD ? IDC_DUMP_WORD : IDC_DUMP_BYTE, BST_CHECKED);
    // Any stored value other than raw or word falls back to byte.
    if (m_nFormat != DUMP_RAW && m_nFormat != DUMP_WORD)
        m_nFormat = DUMP_BYTE;
    // 0, or any value other than append, means overwrite.
    m_nFileOutput = (int)pApp->GetProfileInt(kSection, "File Output", 0);
    if (m_nFileOutput == 0)
        m_nFileOutput = DUMP_OVERWRITE;
    CheckDlgButton(m_nFileOutput == DUMP_APPEND ? IDC_DUMP_APPEND : IDC_DUMP_OVERWRITE, BST_CHECKED);
    if (m_nFileOutput != DUMP_APPEND)
        m_nFileOutput = DUMP_OVERWRITE;
    return TRUE;
}

// Parses the selected list text back into the bank number. No selection or unreadable text gives
// 0, so 0 stands for both bank 0 and no bank.
int C_IDEMemoryDumpDlg::SelectedBank()
{
    CString str;
    auto* pBanks = static_cast<CComboBox*>(GetDlgItem(IDC_DUMP_BANK));
    int n = pBanks ? pBanks->GetCurSel() : CB_ERR;
    if (n == CB_ERR)
        return 0;
    pBanks->GetLBText(n, str);
    DWORD dw = 0;
    return ParseHexText(str, dw) ? (int)dw : 0;
}

// Empty or invalid text gives 0, the same as address 0; Dump then relies on FindItem to reject it.
DWORD C_IDEMemoryDumpDlg::BoxValue(int nID)
{
    CString str;
    GetDlgItemText(nID, str);
    DWORD dw = 0;
    ParseHexText(str, dw);
    return dw;
}

void C_IDEMemoryDumpDlg::SetBox(int nID, DWORD dwValue)
{
    SetDlgItemText(nID, Hex(dwValue));
}

// Puts the start of the selected bank's lowest-index item in the start box; a bank with no item
// leaves the box as it is.
void C_IDEMemoryDumpDlg::OnMin()
{
    DWORD dwStart = 0, dwLast = 0;
    DumpItem item;
    for (const auto& entry : m_ItemBanks)
        if (entry.second == (DWORD)SelectedBank() && ItemOf(entry.first, item)) {
            SetBox(IDC_DUMP_START, item.dwStart);
            return;
        }
    (void)dwStart;
    (void)dwLast;
}

// Walks backwards so that the highest-index item of the bank supplies the end.
void C_IDEMemoryDumpDlg::OnMax()
{
    for (auto it = m_ItemBanks.rbegin(); it != m_ItemBanks.rend(); ++it) {
        DumpItem item;
        if (it->second == (DWORD)SelectedBank() && ItemOf(it->first, item)) {
            SetBox(IDC_DUMP_END, item.dwLast);
            return;
        }
    }
}

// A new bank resets both boxes to that bank's full span.
void C_IDEMemoryDumpDlg::OnBankChange()
{
    OnMin();
    OnMax();
}

// Runs on every EN_UPDATE and keeps at most kMaxAddressChars hex digits, moving the caret back one
// for each dropped character before it: "1g2" with the caret at 3 becomes "12" with the caret at
// 2.
void C_IDEMemoryDumpDlg::FilterBox(int nID)
{
    CEdit* pEdit = static_cast<CEdit*>(GetDlgItem(nID));
    if (!pEdit)
        return;
    CString str;
    pEdit->GetWindowText(str);
    CString strKept;
    int nStart = 0, nEnd = 0;
    pEdit->GetSel(nStart, nEnd);
    int nCaret = nEnd;
    for (int i = 0; i < str.GetLength(); i++) {
        char c = str[i];
        if (isxdigit((unsigned char)c) && strKept.GetLength() < kMaxAddressChars)
            strKept += c;
        else if (i < nEnd)
            nCaret--;
    }
    // The text is set only when it changed. The EN_UPDATE this raises finds nothing to drop, so
    // the filtering does not repeat without end.
    if (strKept != str) {
        pEdit->SetWindowText(strKept);
        pEdit->SetSel(std::max(0, nCaret), std::max(0, nCaret));
    }
}

void C_IDEMemoryDumpDlg::OnStartUpdate() { FilterBox(IDC_DUMP_START); }
void C_IDEMemoryDumpDlg::OnEndUpdate() { FilterBox(IDC_DUMP_END); }

void C_IDEMemoryDumpDlg::ApplyAllBanks()
{
    // Dumping all banks writes each bank whole, so the bank and range controls are disabled while
    // it is ticked.
    BOOL bEnable = !IsDlgButtonChecked(IDC_DUMP_ALL_BANKS);
    for (int nID : { IDC_DUMP_BANK, IDC_DUMP_START, IDC_DUMP_END, IDC_DUMP_MIN, IDC_DUMP_MAX })
        if (CWnd* p = GetDlgItem(nID))
            p->EnableWindow(bEnable);
}

void C_IDEMemoryDumpDlg::OnAllBanks() { ApplyAllBanks(); }

// Ticking saves the current format in the static s_nFormatBeforeRaw, so unticking restores it,
// even in a later opening. If the saved format is itself raw, the checked button decides instead.
void C_IDEMemoryDumpDlg::ApplyBinary()
{
    BOOL bRaw = IsDlgButtonChecked(IDC_DUMP_BINARY) == BST_CHECKED;
    if (bRaw) {
        s_nFormatBeforeRaw = m_nFormat;
        m_nFormat = DUMP_RAW;
    } else {
        m_nFormat = s_nFormatBeforeRaw;
        if (m_nFormat == DUMP_RAW)
            m_nFormat = IsDlgButtonChecked(IDC_DUMP_BYTE) ? DUMP_BYTE : DUMP_WORD;
    }
    GetDlgItem(IDC_DUMP_BYTE)->EnableWindow(!bRaw);
    GetDlgItem(IDC_DUMP_WORD)->EnableWindow(!bRaw);
    // Makes sure one of the two buttons stays checked.
    if (!IsDlgButtonChecked(IDC_DUMP_BYTE) && !IsDlgButtonChecked(IDC_DUMP_WORD))
        CheckDlgButton(IDC_DUMP_BYTE, BST_CHECKED);
}

void C_IDEMemoryDumpDlg::OnBinary() { ApplyBinary(); }

void C_IDEMemoryDumpDlg::OnOutputChange()
{
    // The output mode follows the append button; any other state means overwrite.
    m_nFileOutput = IsDlgButtonChecked(IDC_DUMP_APPEND) ? DUMP_APPEND : DUMP_OVERWRITE;
}

void C_IDEMemoryDumpDlg::OnFormatChange()
{
    // While raw is ticked the buttons are greyed and m_nFormat stays raw.
    if (m_nFormat != DUMP_RAW)
        m_nFormat = IsDlgButtonChecked(IDC_DUMP_WORD) ? DUMP_WORD : DUMP_BYTE;
}

void C_IDEMemoryDumpDlg::OnBrowse()
{
    // m_strFolder holds the last path chosen, with the dump file name appended.
    m_strFolder.TrimRight('\\');
    // The folder keeps the file name the last choice appended; a folder that does not exist
    // starts the chooser at no folder.
    CString strStart = m_strFolder;
    int nName = strStart.GetLength() - (int)strlen(kDumpFileName);
    if (nName >= 0 && strStart.Mid(nName).CompareNoCase(kDumpFileName) == 0)
        strStart = strStart.Left(nName);
    strStart.TrimRight('\\');
    DWORD dwAttributes = strStart.IsEmpty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesA(strStart);
    if (dwAttributes == INVALID_FILE_ATTRIBUTES || !(dwAttributes & FILE_ATTRIBUTE_DIRECTORY))
        strStart.Empty();
    // The program's folder chooser checks the dump's file in the folder chosen: one the program
    // cannot write it in is refused while the chooser stays open.
    C_DirDialog dlg(strStart, this);
    dlg.m_strNameInFolder = kDumpFileName;
    // On cancel or an empty path, m_strFolder is kept, and the lines below still add the file name
    // and copy the path into the box.
    if (dlg.DoModal() == IDOK && !dlg.GetPath().empty()) {
        m_strFolder = dlg.GetPath().c_str();
        if (m_strFolder.Right(1) != "\\")
            m_strFolder += '\\';
    }
    // The file name is added only when it appears nowhere in the text, so repeated browsing does
    // not append it twice.
    if (m_strFolder.Find(kDumpFileName) < 0)
        m_strFolder += kDumpFileName;
    SetDlgItemText(IDC_DUMP_FILE, m_strFolder);
    GetDlgItem(IDC_DUMP_FILE)->SetFocus();
}

// ---- the dump

CString C_IDEMemoryDumpDlg::FormatLine(DWORD nBank, DWORD dwAddress, const BYTE* pData, int nAddresses, int nPerLine,
                                       int nBytesPerAddress, BOOL bWord)
{
    // A line is the bank as two hex digits, a colon, the address as six digits, a tab, the hex
    // column, two tabs and the character column. Bank 1 at 0x20 with bytes 41 42 gives
    // "01:000020\t41 42 …\t\tAB…". Each missing byte pads with three spaces and each missing word
    // with five, so short lines keep their character column aligned.
    CString strHex, strChars, str;
    int nBytes = nAddresses * nBytesPerAddress;
    int nFull = nPerLine * nBytesPerAddress;
    if (bWord) {
        for (int i = 0; i + 1 < nBytes; i += 2) {
            // Each byte pair prints with its first byte high: the bytes 34 12 show as 3412.
            str.Format("%.4X", (unsigned)(pData[i] * 256 + pData[i + 1]));
            if (!strHex.IsEmpty())
                strHex += ' ';
            strHex += str;
        }
        for (int i = nBytes / 2; i < nFull / 2; i++)
            strHex += "     ";
    } else {
        for (int i = 0; i < nBytes; i++) {
            str.Format("%.2X", (unsigned)pData[i]);
            if (!strHex.IsEmpty())
                strHex += ' ';
            strHex += str;
        }
        for (int i = nBytes; i < nFull; i++)
            strHex += "   ";
    }
    // Bytes from 0x20 to 0x7F show as themselves and all others as '.'.
    for (int i = 0; i < nBytes; i++)
        strChars += (pData[i] >= 0x20 && pData[i] <= 0x7F) ? (char)pData[i] : '.';
    for (int i = nBytes; i < nFull; i++)
        strChars += ' ';
    CString strLine;
    strLine.Format("%.2X:%.6X\t%s\t\t%s\n", (unsigned)nBank, (unsigned)dwAddress, (LPCSTR)strHex, (LPCSTR)strChars);
    return strLine;
}

I_IceDebugItem* C_IDEMemoryDumpDlg::FirstItem()
{
    // The page's item at position 0, or null when there is no page or no item.
    void* pos = m_pPage ? m_pPage->GetPositionOf(0) : nullptr;
    return pos ? m_pPage->GetAt(&pos) : nullptr;
}

int C_IDEMemoryDumpDlg::BytesPerAddress()
{
    // Only the first item's kind sets the bytes per address, and that value is used for every item
    // of the page.
    I_IceDebugItem* pItem = FirstItem();
    int nKind = pItem ? pItem->GetKind() : ICE_KIND_BYTES;
    return nKind == ICE_KIND_WORDS ? 2 : nKind == ICE_KIND_DWORD ? 4 : 1;
}

BOOL C_IDEMemoryDumpDlg::DumpRange(DWORD nBank, BOOL bRaw, DWORD dwStart, DWORD dwEnd)
{
    int nBytesPerAddress = BytesPerAddress();
    // The read step is the first item's address count, at least 1.
    DWORD dwReadSize = 1;
    if (I_IceDebugItem* pItem = FirstItem())
        if (I_IceMemoryBlock* pBlock = pItem->GetMemoryBlock())
            dwReadSize = std::max<DWORD>(1, AddressCount(pItem->GetKind(), pBlock->GetLength(), pItem->GetWidth()));
    // With 2-byte addresses, 16 / 2 gives 8 addresses per line.
    int nPerLine = kBytesPerLine / nBytesPerAddress;
    // The count is inclusive: 0x100..0x1FF gives 0x100.
    DWORD dwCount = dwEnd - dwStart + 1;
    BOOL bWord = m_nFormat == DUMP_WORD;
    // Word text needs whole byte pairs per line, so an odd count is refused.
    if (!bRaw && bWord && (dwCount & 1)) {
        AfxMessageBox("Dumping Range must be even when selecting word format!");
        return FALSE;
    }
    // Fresh memory first: every read-size step up to the one holding the end.
    if (m_pMemoryEdit)
        for (DWORD a = dwStart; a <= dwEnd; a += dwReadSize) {
            // One read per step from dwStart: a range of 0x100..0x17F with a step of 0x40 reads at
            // 0x100 and 0x140.
            m_pMemoryEdit->ReadMemory(nBank, a);
            // Stops when the next step would wrap past 0xFFFFFFFF, where a <= dwEnd would
            // otherwise stay true.
            if (a + dwReadSize < a)
                break;
        }
    // An address's bytes as the target keeps them (its value least significant first), the same
    // in a raw file and a text line, so that each byte shows at its own address as in the window.
    auto AddBytes = [nBytesPerAddress](std::vector<BYTE>& bytes, DWORD dwValue) {
        // The value goes out least significant byte first, so the word 0x1234 gives the bytes 34
        // 12.
        for (int i = 0; i < nBytesPerAddress; i++)
            bytes.push_back((BYTE)(dwValue >> 8 * i));
    };
    if (bRaw) {
        // Addresses that no item holds add no bytes. The a >= dwStart test and the break at dwEnd
        // end the loop even when dwEnd is 0xFFFFFFFF.
        for (DWORD a = dwStart; a <= dwEnd && a >= dwStart; a++) {
            DumpItem item;
            if (FindItem(nBank, a, item)) {
                std::vector<BYTE> bytes;
                AddBytes(bytes, CellValue(item, a));
                m_strDump.append(bytes.begin(), bytes.end());
            }
            if (a == dwEnd)
                break;
        }
    } else {
        DWORD a = dwStart;
        DWORD dwLeft = dwCount;
        // Each line takes up to nPerLine addresses, and a line whose first address lies in no item
        // writes nothing but still advances. For example, with 16 addresses per line and an item
        // ending at 0x105, the line at 0x100 shows 6 values and pads the rest, and the next line
        // starts at 0x110.
        while (dwLeft > 0) {
            int n = (int)std::min<DWORD>(dwLeft, (DWORD)nPerLine);
            DumpItem item;
            // A line never reads past its item: what lies beyond is padded.
            int nInItem = 0;
            if (FindItem(nBank, a, item))
                nInItem = (int)std::min<DWORD>((DWORD)n, item.dwLast - a + 1);
            if (nInItem > 0) {
                std::vector<BYTE> bytes;
                for (int i = 0; i < nInItem; i++)
                    AddBytes(bytes, CellValue(item, a + (DWORD)i));
                CString strLine = FormatLine(nBank, a, bytes.data(), nInItem, nPerLine, nBytesPerAddress, bWord);
                m_strDump.append((LPCSTR)strLine, (size_t)strLine.GetLength());
            }
            dwLeft -= (DWORD)n;
            a += (DWORD)n;
        }
    }
    return TRUE;
}

BOOL C_IDEMemoryDumpDlg::Dump()
{
    // The dialog's state is read once here; the range checks below use these values.
    int nBank = SelectedBank();
    BOOL bAll = IsDlgButtonChecked(IDC_DUMP_ALL_BANKS) == BST_CHECKED;
    BOOL bRaw = m_nFormat == DUMP_RAW;
    DWORD dwStart = BoxValue(IDC_DUMP_START), dwEnd = BoxValue(IDC_DUMP_END);
    GetDlgItemText(IDC_DUMP_FILE, m_strFileName);
    m_strFileName.Trim();
    // Tabs, spaces, '=', '-' and '%' are cut from both ends of the file name.
    m_strFileName.TrimLeft("\t =-%");
    m_strFileName.TrimRight("\t =-%");
    if (m_strFileName.IsEmpty()) {
        AfxMessageBox("FileName can not be empty!", MB_ICONSTOP);
        return FALSE;
    }
    // A path that vt::CheckChosenPath refuses ends the dump with FALSE, which keeps the dialog
    // open.
    if (!vt::CheckChosenPath(m_hWnd, m_strFileName))
        return FALSE;
    // Every check comes before the file is opened: a refused dump leaves the file as it was.
    if (!bAll) {
        DumpItem item;
        // Start and end must each lie in some item of the bank, though not necessarily the same
        // one.
        if (!FindItem((DWORD)nBank, dwStart, item)) {
            AfxMessageBox("StartAddress out of range!", MB_ICONSTOP);
            return FALSE;
        }
        if (!FindItem((DWORD)nBank, dwEnd, item)) {
            AfxMessageBox("End Address out of range!", MB_ICONSTOP);
            return FALSE;
        }
        if (dwStart > dwEnd) {
            AfxMessageBox("Start Address is greater than End Address!", MB_ICONSTOP);
            return FALSE;
        }
        if (!bRaw && m_nFormat == DUMP_WORD && ((dwEnd - dwStart + 1) & 1)) {
            AfxMessageBox("Dumping Range must be even when selecting word format!");
            return FALSE;
        }
    } else if (!bRaw && m_nFormat == DUMP_WORD) {
        // For an all-banks word dump every bank's span must be even: bounds of 0x100..0x1FE give
        // an odd count of 0xFF and are refused.
        for (int b = 0; b < m_nBankCount; b++) {
            DWORD s = 0, l = 0;
            if (BankBounds((DWORD)b, s, l) && ((l - s + 1) & 1)) {
                AfxMessageBox("Dumping Range must be even when selecting word format!");
                return FALSE;
            }
        }
    }
    m_strDump.clear();
    if (!bAll) {
        // Only a single-bank text dump gets a header and a closing line; an all-banks dump is
        // lines only.
        if (!bRaw) {
            CString strHead;
            // The header gives the bank in decimal, while the lines give it in hex. It ends in 32
            // '=' on the same line.
            strHead.Format("Region:%s, Bank:%d, Time:%s", (LPCSTR)m_strRegion, nBank,
                           (LPCSTR)CTime::GetCurrentTime().Format("%A, %B %d, %Y, %H:%M:%S"));
            strHead += CString('=', 32) + "\n";
            m_strDump += (LPCSTR)strHead;
        }
        if (!DumpRange((DWORD)nBank, bRaw, dwStart, dwEnd))
            return FALSE;
        if (!bRaw)
            m_strDump += "Dump End" + std::string(72, '=') + "\n";
    } else {
        // Banks without items are skipped, because BankBounds answers FALSE for them.
        for (int b = 0; b < m_nBankCount; b++) {
            DWORD s = 0, l = 0;
            if (BankBounds((DWORD)b, s, l) && !DumpRange((DWORD)b, bRaw, s, l))
                return FALSE;
        }
    }
    // A text dump's lines end as a text file's do here.
    std::string strBytes;
    // Raw bytes move over by swap without conversion; text gets "\r\n" for each '\n'.
    if (bRaw)
        strBytes.swap(m_strDump);
    else
        for (char c : m_strDump)
            strBytes += c == '\n' ? std::string("\r\n") : std::string(1, c);
    m_strDump.clear();
    // Through the one reader and the one writer: an append is the file as it was and the dump
    // after it, put in place whole; what is no file on a disk is refused with why.
    std::string strWhole;
    // When appending, a missing file counts as empty, and any other read error is reported through
    // vt::ReportNotSaved, whose answer becomes Dump's.
    if (m_nFileOutput == DUMP_APPEND) {
        const DWORD dwError = vt::ReadUserFile(m_strFileName, strWhole);
        if (dwError && dwError != ERROR_FILE_NOT_FOUND)
            return vt::ReportNotSaved(m_hWnd, m_strFileName, dwError);
    }
    strWhole += strBytes;
    // The old content and the new dump go out in one vt::SafeWriteFile call.
    return vt::ReportNotSaved(m_hWnd, m_strFileName, vt::SafeWriteFile(m_strFileName, strWhole));
}

void C_IDEMemoryDumpDlg::WriteProfile()
{
    CWinApp* pApp = AfxGetApp();
    CString str;
    // Stores the file name as Dump trimmed it, and the address boxes' text as typed.
    pApp->WriteProfileString(kSection, "FilePathName", m_strFileName);
    GetDlgItemText(IDC_DUMP_START, str);
    pApp->WriteProfileString(kSection, "Start Address", str);
    GetDlgItemText(IDC_DUMP_END, str);
    pApp->WriteProfileString(kSection, "End Address", str);
    pApp->WriteProfileInt(kSection, "Dump All Banks", IsDlgButtonChecked(IDC_DUMP_ALL_BANKS));
    // Saves m_nFormat under the key that OnInitDialog reads back as the format.
    pApp->WriteProfileInt(kSection, "Dump As Binary", m_nFormat);
    pApp->WriteProfileInt(kSection, "File Output", m_nFileOutput);
}

void C_IDEMemoryDumpDlg::OnOK()
{
    // A failed or refused dump keeps the dialog open and leaves the saved settings unchanged.
    if (!Dump())
        return;
    WriteProfile();
    EndDialog(IDOK);
}
