/*
 * A hex memory viewer and editor. Memory arrives as blocks laid end to end in a C_MemoryMap, and
 * each block maps a run of display positions (one per byte) onto addresses of one space, in units
 * of nibbles, bytes, words or dwords. C_MemoryEdit paints each line as an address column, a data
 * column in byte, word or nibble layout, and a character column. It turns mouse hits and keys into
 * a caret position, a part (address, one hex digit, or text) and a selection of positions. Typed
 * input goes to the block under the caret, which asks the owning C_IDEMemoryEdit to write through
 * its bridge before it changes its own buffer. C_IDEMemoryEdit owns the blocks, takes the display
 * mode from the unit of the last block added, and sends its extra context-menu commands to
 * registered callbacks.
 */
#include "ide/memory/IDEMemoryEdit.h"
#include "afx/menu.h"
#include "afx/ole.h"
#include "editor/window/TWKEditCore.h"
#include "framework/frames/TWKOffscreenDC.h"
#include "resources/ideres.h"
#include <algorithm>
#include <cctype>

namespace {

const COLORREF kAddressBack = 0xC8C8C8;
const COLORREF kDataBack = 0xC8FFFF;
const COLORREF kTextBack = 0xFFC8FF;
// Width of the address column in cells: "%04lX:%04lX " is ten characters, and HitTest gives cells
// 0 to 8 to the address part.
const int kAddressCells = 10;

// Treats the digit parts as one contiguous range of values, so every part from DIGIT2 through
// DIGIT5 counts as a hex digit.
bool IsDigitPart(int nPart) { return nPart >= MEMPART_DIGIT2 && nPart <= MEMPART_DIGIT5; }

// Printable ASCII shows as itself and every other byte as '.', both on screen and in copied text.
char TextChar(BYTE b) { return (b >= 0x20 && b < 0x7F) ? (char)b : '.'; }

// Returns -1 for any non-hex key, and WriteChar then drops the key without writing.
int HexValue(UINT ch)
{
    if (ch >= '0' && ch <= '9') return (int)(ch - '0');
    if (ch >= 'a' && ch <= 'f') return (int)(ch - 'a' + 10);
    if (ch >= 'A' && ch <= 'F') return (int)(ch - 'A' + 10);
    return -1;
}

// A negative GetKeyState means the key was down when the message being handled was posted, not
// necessarily at this moment.
bool KeyDown(int vk) { return ::GetKeyState(vk) < 0; }

} // namespace

// ---- Blocks

BOOL C_MemoryBlock::PositionToAddress(DWORD nPos, DWORD& nSpace, DWORD& dwAddress)
{
    // k is the byte offset inside the block. For example, a word block based at 0x200 that starts
    // at position 16 maps position 21 to k = 5 and address 0x202. A nibble block maps byte k to
    // address 2k, because each byte holds two cells.
    DWORD k = nPos - GetStart();
    nSpace = m_nSpace;
    if (m_nUnit == MEMUNIT_NIBBLE)
        dwAddress = m_dwAddress + 2 * k;
    else if (m_nUnit == MEMUNIT_WORD)
        dwAddress = m_dwAddress + k / 2;
    else if (m_nUnit == MEMUNIT_DWORD)
        dwAddress = m_dwAddress + k / 4;
    else
        dwAddress = m_dwAddress + k;
    return TRUE;
}

// For a nibble block of 3 bytes but only 5 cells, byte 2's high half is not a cell, so the last
// address is base + 5 - 1. A word block of 8 bytes ends at base + 3. A dword block ends at base +
// length / 4 - 1.
DWORD C_MemoryBlock::GetLastAddress() const
{
    if (m_nUnit == MEMUNIT_NIBBLE)
        return m_dwAddress + (HighHalfIsCell(m_nLength - 1) ? 2 * m_nLength : 2 * m_nLength - 1) - 1;
    if (m_nUnit == MEMUNIT_WORD)
        return m_dwAddress + m_nLength / 2 - 1;
    if (m_nUnit == MEMUNIT_DWORD)
        return m_dwAddress + m_nLength / 4 - 1;
    return m_dwAddress + m_nLength - 1;
}

// Only a nibble block can have a high half that is not a cell, and only when m_nCells is set and
// is below 2 * length. Byte k's high half is cell 2k + 1, which must be below the cell count.
bool C_MemoryBlock::HighHalfIsCell(DWORD k) const
{
    return m_nUnit != MEMUNIT_NIBBLE || !m_nCells || m_nCells >= 2 * m_nLength || 2 * k + 1 < m_nCells;
}

// Asks the owner to read the address behind the position before it hands out the pointer, so the
// buffer can be refreshed first. Returns null when the block has no buffer.
BYTE* C_MemoryBlock::GetData(DWORD nPos)
{
    DWORD nSpace = 0, dwAddress = 0;
    PositionToAddress(nPos, nSpace, dwAddress);
    if (m_pOwner)
        m_pOwner->ReadMemory(nSpace, dwAddress);
    // A position past the block is clamped to its last byte, so the pointer never points beyond
    // the buffer.
    DWORD k = nPos - GetStart();
    if (k >= m_nLength)
        k = m_nLength ? m_nLength - 1 : 0;
    return m_pData ? m_pData + k : nullptr;
}

// nSent is the value passed to the owner's WriteMemory. byNew is what the local byte becomes, and
// only once that write succeeds.
BOOL C_MemoryBlock::Write(DWORD nPos, int nOffset, int nSent, BYTE byNew)
{
    DWORD k = nPos - GetStart();
    if (k >= m_nLength || !m_pData)
        return FALSE;
    // An unchanged byte reports success without calling the owner at all.
    if (m_pData[k] == byNew)
        return TRUE;
    DWORD nSpace = 0, dwAddress = 0;
    PositionToAddress(nPos, nSpace, dwAddress);
    if (!m_pOwner || !m_pOwner->WriteMemory(nSpace, dwAddress, m_nItem, nOffset, nSent))
        return FALSE;
    m_pData[k] = byNew;
    return TRUE;
}

// Keeps the low half and replaces the high half. The write is refused when the high half is not a
// cell of the item.
BOOL C_MemoryBlock::WriteHighNibble(DWORD nPos, int nValue)
{
    DWORD k = nPos - GetStart();
    if (k >= m_nLength || !m_pData)
        return FALSE;
    BYTE byNew = (BYTE)((m_pData[k] & 0x0F) | ((nValue & 0x0F) << 4));
    if (!HighHalfIsCell(k))
        return FALSE;
    // For nibble units, the offset is the cell index 2k + 1 and the value sent is the nibble
    // alone. Other units send the byte offset k and the whole new byte.
    if (m_nUnit == MEMUNIT_NIBBLE)
        return Write(nPos, (int)(2 * k + 1), nValue & 0x0F, byNew);
    return Write(nPos, (int)k, byNew, byNew);
}

// Keeps the high half and replaces the low half. For nibble units the offset is the low cell's
// index 2k; otherwise it is the byte offset k.
BOOL C_MemoryBlock::WriteLowNibble(DWORD nPos, int nValue)
{
    DWORD k = nPos - GetStart();
    if (k >= m_nLength || !m_pData)
        return FALSE;
    BYTE byNew = (BYTE)((m_pData[k] & 0xF0) | (nValue & 0x0F));
    return Write(nPos, (int)(m_nUnit == MEMUNIT_NIBBLE ? 2 * k : k), byNew, byNew);
}

// For nibble units the byte is written as two cell writes: the low half first, then the high half
// only where it is a cell. A failed low write skips the high one.
BOOL C_MemoryBlock::WriteByte(DWORD nPos, int nValue)
{
    if (m_nUnit == MEMUNIT_NIBBLE)
        return WriteLowNibble(nPos, nValue & 0x0F) &&
               (!HighHalfIsCell(nPos - GetStart()) || WriteHighNibble(nPos, (nValue >> 4) & 0x0F));
    DWORD k = nPos - GetStart();
    if (k >= m_nLength)
        return FALSE;
    return Write(nPos, (int)k, nValue & 0xFF, (BYTE)nValue);
}

// The inverse of PositionToAddress. For example, a dword block based at 0x10 maps address 0x12 to
// offset 2 * 4 = 8 from the block's start. A nibble block maps addresses 2k and 2k + 1 to the same
// byte k.
BOOL C_MemoryBlock::AddressToPosition(DWORD nSpace, DWORD dwAddress, DWORD& nPos)
{
    if (nSpace != m_nSpace || dwAddress < m_dwAddress || dwAddress > GetLastAddress())
        return FALSE;
    DWORD off = dwAddress - m_dwAddress;
    if (m_nUnit == MEMUNIT_NIBBLE)
        off /= 2;
    else if (m_nUnit == MEMUNIT_WORD)
        off *= 2;
    else if (m_nUnit == MEMUNIT_DWORD)
        off *= 4;
    nPos = GetStart() + off;
    return TRUE;
}

// ---- The map

I_MemoryBlock* C_MemoryMap::FindBlock(DWORD nPos)
{
    // Returns the first block whose end lies past the position. Each end is the running length
    // when its block was added, so ends rise along the list. Positions at or past the total length
    // find no block.
    for (POSITION p = GetHeadPosition(); p;) {
        C_MemoryBlock* pBlock = BlockAt(p);
        if (pBlock->m_nEnd > nPos)
            return pBlock;
    }
    return nullptr;
}

BOOL C_MemoryMap::PositionToAddress(DWORD nPos, DWORD& nSpace, DWORD& dwAddress)
{
    I_MemoryBlock* pBlock = FindBlock(nPos);
    return pBlock ? pBlock->PositionToAddress(nPos, nSpace, dwAddress) : FALSE;
}

DWORD C_MemoryMap::GetLength()
{
    // The tail's end is the total length of all blocks, because each new block ends at the
    // previous total plus its own length.
    return IsEmpty() ? 0 : static_cast<C_MemoryBlock*>(GetTail())->m_nEnd;
}

BOOL C_MemoryMap::AddressToPosition(DWORD nSpace, DWORD dwAddress, DWORD& nPos)
{
    // The range is checked here so that the search continues past blocks of other spaces, or
    // blocks that do not hold the address.
    for (POSITION p = GetHeadPosition(); p;) {
        C_MemoryBlock* pBlock = BlockAt(p);
        if (pBlock->m_nSpace == nSpace && dwAddress >= pBlock->m_dwAddress && dwAddress <= pBlock->GetLastAddress())
            return pBlock->AddressToPosition(nSpace, dwAddress, nPos);
    }
    return FALSE;
}

// The map allocates the block and deletes it in RemoveAll. pData is only pointed at: the map
// neither copies nor frees it.
C_MemoryBlock* C_MemoryMap::AddBlock(C_IDEMemoryEdit* pOwner, DWORD nSpace, DWORD dwAddress, DWORD nLength,
                                     BYTE* pData, int nUnit, int nItem)
{
    C_MemoryBlock* pBlock = new C_MemoryBlock;
    pBlock->m_pOwner = pOwner;
    pBlock->m_nSpace = nSpace;
    pBlock->m_dwAddress = dwAddress;
    pBlock->m_nLength = nLength;
    pBlock->m_pData = pData;
    // For example, blocks of 32 and then 16 bytes end at positions 32 and 48, and GetLength then
    // returns 48.
    pBlock->m_nEnd = GetLength() + nLength;
    pBlock->m_nUnit = nUnit;
    pBlock->m_nItem = nItem;
    AddTail(pBlock);
    return pBlock;
}

// Frees the block objects only. The buffers they point at are left to their providers.
void C_MemoryMap::RemoveAll()
{
    while (!IsEmpty())
        delete static_cast<C_MemoryBlock*>(RemoveHead());
}

// ---- The control

BEGIN_MESSAGE_MAP(C_MemoryEdit, CEdit)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_VSCROLL()
    ON_WM_HSCROLL()
    ON_WM_MOUSEWHEEL()
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_KEYDOWN()
    ON_WM_CHAR()
    ON_WM_GETDLGCODE()
    ON_WM_CONTEXTMENU()
    ON_COMMAND(ID_EDIT_COPY, OnEditCopy)
    ON_COMMAND(ID_EDIT_SELECT_ALL, OnEditSelectAll)
    ON_COMMAND(ID_EDIT_CLEAR, OnEditNothing)
    ON_COMMAND(ID_EDIT_CUT, OnEditNothing)
    ON_COMMAND(ID_EDIT_PASTE, OnEditNothing)
    ON_COMMAND(ID_EDIT_UNDO, OnEditNothing)
END_MESSAGE_MAP()

C_MemoryEdit::C_MemoryEdit()
{
    // Asked as fixed-pitch: where "Courier New" is missing the mapper then picks another
    // fixed-pitch face, not a proportional one whose glyphs would stand apart in the cells.
    m_font.CreateFont(-15, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, FIXED_PITCH | FF_MODERN, "Courier New");
}

C_MemoryEdit::~C_MemoryEdit()
{
    m_font.DeleteObject();
}

// The vertical scroll bar is asked for here and again in Create, because Create does not pass
// through this hook.
BOOL C_MemoryEdit::PreCreateWindow(CREATESTRUCT& cs)
{
    cs.style |= WS_VSCROLL;
    return CEdit::PreCreateWindow(cs);
}

// After the window exists, installs the fixed-pitch font, measures its cell, and puts the caret on
// the first digit of position 0.
BOOL C_MemoryEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    if (!CEdit::Create(dwStyle | WS_VSCROLL, rect, pParentWnd, nID))
        return FALSE;
    // FALSE: no redraw is needed on setting the font, since painting draws every glyph with m_font
    // itself.
    SendMessage(WM_SETFONT, (WPARAM)(HFONT)m_font, FALSE);
    MeasureFont();
    m_nCaretPart = MEMPART_DIGIT2;
    m_nCaret = 0;
    PlaceCaret();
    return TRUE;
}

// The cell width comes from the shared editor helper and the line height from the extent of "0".
// The height is kept at least 1, because layout and hit testing divide by it.
void C_MemoryEdit::MeasureFont()
{
    CClientDC dc(this);
    CFont* pOld = dc.SelectObject(&m_font);
    CSize size = dc.GetTextExtent("0", 1);
    // The editing windows' cell: every glyph of the font fits in it.
    m_nCharWidth = TWKEditCellWidth(dc.m_hDC);
    dc.SelectObject(pOld);
    m_nLineHeight = std::max(1, (int)size.cy);
}

// Refits the bytes per line to a client width in pixels. When the count changes, the top is moved
// back to the start of its line so that lines stay aligned to the new width.
void C_MemoryEdit::FitBytesPerLine(int cx)
{
    if (m_nCharWidth <= 0)
        MeasureFont();
    int nBytes = BytesPerLineForCells(cx / m_nCharWidth);
    if (nBytes != m_nBytesPerLine) {
        m_nBytesPerLine = nBytes;
        m_nTop -= m_nTop % nBytes;
    }
    m_bLayoutDirty = TRUE;
}

// Each byte costs its data cells plus one text cell after the 10 address cells: 4 per byte in byte
// mode, 5 in nibble mode and 3.5 in word mode, hence the doubled form. For example, 80 cells in
// byte mode give 70 / 4 = 17, which rounds down to 16. 100 nibble cells give 18 and are capped at
// 8.
int C_MemoryEdit::BytesPerLineForCells(int nCells) const
{
    int n;
    if (m_nDisplayMode == MEMMODE_WORD)
        n = (2 * nCells - 20) / 7;
    else if (m_nDisplayMode == MEMMODE_NIBBLE)
        n = (nCells - 10) / 5;
    else
        n = (nCells - 10) / 4;
    // Only 16, 8, 4 or 2 bytes per line are used. Even a window too narrow for 2 still gets 2.
    int nBytes = n >= 16 ? 16 : n >= 8 ? 8 : n >= 4 ? 4 : 2;
    if (m_nDisplayMode == MEMMODE_NIBBLE)
        nBytes = std::min(nBytes, 8);
    return nBytes;
}

void C_MemoryEdit::UpdateLayout()
{
    if (!m_hWnd)
        return;
    MeasureFont();
    // A word takes 5 cells ("XXXX "), a nibble byte 4 ("L H "), and a plain byte 3 ("XX ").
    int nDataCells = m_nDisplayMode == MEMMODE_WORD ? m_nBytesPerLine / 2 * 5
                   : m_nDisplayMode == MEMMODE_NIBBLE ? m_nBytesPerLine * 4 : m_nBytesPerLine * 3;
    m_nDataX = kAddressCells * m_nCharWidth;
    m_nTextX = m_nDataX + nDataCells * m_nCharWidth;
    CRect rc;
    GetClientRect(&rc);
    m_nLinesPerPage = std::max(1, rc.Height() / m_nLineHeight);
    m_bPartialLine = FALSE;
    // When all the memory needs fewer lines than the window holds, the page is cut down to the
    // memory's lines, counting a partial last line, and is never below 1.
    if ((DWORD)(m_nLinesPerPage * m_nBytesPerLine) > m_nLength) {
        m_nLinesPerPage = (int)((m_nLength + m_nBytesPerLine / 2) / m_nBytesPerLine);
        if (m_nLength % m_nBytesPerLine) {
            ++m_nLinesPerPage;
            m_bPartialLine = TRUE;
        }
        m_nLinesPerPage = std::max(1, m_nLinesPerPage);
    }
    m_bLayoutDirty = FALSE;
    UpdateScrollBar();
}

// The scroll bar counts lines, not bytes, and is disabled rather than hidden when everything fits.
void C_MemoryEdit::UpdateScrollBar()
{
    SCROLLINFO si = {};
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL | SIF_DISABLENOSCROLL;
    si.nMin = 0;
    si.nMax = std::max(0, (int)(m_nLength / m_nBytesPerLine) - 1);
    si.nPage = (UINT)m_nLinesPerPage;
    si.nPos = m_nTop / m_nBytesPerLine;
    SetScrollInfo(SB_VERT, &si, TRUE);
    ::EnableScrollBar(m_hWnd, SB_VERT, si.nMax >= m_nLinesPerPage ? ESB_ENABLE_BOTH : ESB_DISABLE_BOTH);
}

// The highest top position that still fills the page. For example, 100 bytes at 16 per line make 7
// lines, and with 4 lines per page the top can go no further than (7 - 4) * 16 = 48.
int C_MemoryEdit::LastTop() const
{
    int nLines = (int)((m_nLength + m_nBytesPerLine - 1) / m_nBytesPerLine);
    return std::max(0, nLines - m_nLinesPerPage) * m_nBytesPerLine;
}

// Shows "space:address" for the position's block. It is empty when no map is attached or the
// position lies past every block.
CString C_MemoryEdit::AddressText(int nPos)
{
    DWORD nSpace = 0, dwAddress = 0;
    if (!m_pMemoryMap || !m_pMemoryMap->PositionToAddress((DWORD)nPos, nSpace, dwAddress))
        return CString();
    CString s;
    s.Format("%04lX:%04lX ", (unsigned long)nSpace, (unsigned long)dwAddress);
    return s;
}

// Builds the data column text for nCount bytes starting at display position nFirstPos. The width
// per byte matches the cells that UpdateLayout and DigitOffset assume.
CString C_MemoryEdit::DataText(const BYTE* pBytes, int nCount, int nFirstPos) const
{
    CString s;
    char sz[8];
    if (m_nDisplayMode == MEMMODE_WORD) {
        // Words pair even positions with the next byte.
        int i = 0;
        // A run that starts on an odd byte shows that lone byte padded to a full five-cell word,
        // so the later words stay in their columns.
        if (nFirstPos & 1) {
            sprintf(sz, "  %02X ", pBytes[0]);
            s += sz;
            i = 1;
        }
        for (; i < nCount; i += 2) {
            // Words are little-endian: bytes 0x34, 0x12 show as "1234". A final unpaired byte
            // shows with a zero high byte.
            unsigned v = pBytes[i] + (i + 1 < nCount ? 256u * pBytes[i + 1] : 0u);
            sprintf(sz, "%04X ", v);
            s += sz;
        }
    } else {
        for (int i = 0; i < nCount; ++i) {
            // Nibble mode shows the low half before the high half, and blanks the high half where
            // HighHalfIsCell says the position has no such cell.
            if (m_nDisplayMode == MEMMODE_NIBBLE && !HighHalfIsCell(nFirstPos + i))
                sprintf(sz, "%X   ", pBytes[i] & 0x0F);
            else if (m_nDisplayMode == MEMMODE_NIBBLE)
                sprintf(sz, "%X %X ", pBytes[i] & 0x0F, pBytes[i] >> 4);
            else
                sprintf(sz, "%02X ", pBytes[i]);
            s += sz;
        }
    }
    return s;
}

// Gathers nCount bytes from nStart, asking each block met for its data once.
static bool GatherBytes(I_MemoryMap* pMap, int nStart, int nCount, std::vector<BYTE>& out)
{
    out.clear();
    int nPos = nStart;
    while ((int)out.size() < nCount) {
        I_MemoryBlock* pBlock = pMap->FindBlock((DWORD)nPos);
        if (!pBlock)
            return false;
        const BYTE* p = pBlock->GetData((DWORD)nPos);
        // Takes only what this block holds before moving to the next block. A request that runs
        // past the last block returns false.
        int n = std::min(nCount - (int)out.size(), (int)pBlock->GetEnd() - nPos);
        if (p)
            out.insert(out.end(), p, p + n);
        else
            out.insert(out.end(), (size_t)n, 0);   // a block without a buffer shows zeros
        nPos += n;
    }
    return true;
}

// Paints into an offscreen DC, so the window is fully redrawn each time. The visible bytes are
// gathered once, and zeros stand in if any position of the range has no block.
void C_MemoryEdit::OnPaint()
{
    CPaintDC paint(this);
    if (m_bLayoutDirty)
        UpdateLayout();
    CRect rc;
    GetClientRect(&rc);
    TWKOffscreenDC dc(&paint, rc.left, rc.top, rc.right, rc.bottom);
    dc.FillSolidRect(&rc, 0xFFFFFF);
    if (!m_pMemoryMap)
        return;
    CFont* pOld = dc.SelectObject(&m_font);
    const int cw = m_nCharWidth, lh = m_nLineHeight, bpl = m_nBytesPerLine;
    // Counts a partly visible bottom line as a whole line, so it is drawn too.
    int nLines = (rc.Height() + lh - 1) / lh;
    int nEnd = std::min((int)m_nLength, m_nTop + nLines * bpl);
    std::vector<BYTE> bytes;
    if (nEnd > m_nTop && !GatherBytes(m_pMemoryMap, m_nTop, nEnd - m_nTop, bytes))
        bytes.resize(nEnd - m_nTop, 0);
    // The selection is the half-open range [lo, hi) whichever way it was made. An empty or unset
    // selection is not drawn.
    int nSelLo = std::min(m_nSelStart, m_nSelEnd), nSelHi = std::max(m_nSelStart, m_nSelEnd);
    bool bSel = m_nSelStart >= 0 && m_nSelEnd >= 0 && nSelLo != nSelHi;
    // Cells per byte in byte or nibble mode; the highlight redraws one byte's cells without the
    // trailing space.
    int nBytesCells = m_nDisplayMode == MEMMODE_NIBBLE ? 4 : 3;
    // Every character in its own cell, whatever the font's advances.
    std::vector<INT> dx(std::max(bpl * 4, 16), cw);
    // Each string is drawn opaque and clipped to its column's rectangle, with every character
    // advanced by exactly one cell through dx. dx is sized for the longest string drawn: four
    // cells per byte in nibble mode, or the sixteen covering the address.
    auto cells = [&](int x, int y, int right, const char* psz, int n) {
        CRect r(x, y, right, y + lh);
        dc.ExtTextOut(x, y, ETO_OPAQUE | ETO_CLIPPED, &r, psz, (UINT)n, dx.data());
    };
    dc.SetTextColor(::GetSysColor(COLOR_WINDOWTEXT));
    for (int line = 0, pos = m_nTop; pos < nEnd; ++line, pos += bpl) {
        int y = line * lh;
        int n = std::min(bpl, nEnd - pos);
        const BYTE* p = bytes.data() + (pos - m_nTop);
        CString addr = AddressText(pos);
        dc.SetBkColor(kAddressBack);
        cells(0, y, m_nDataX, addr, addr.GetLength());
        CString data = DataText(p, n, pos);
        dc.SetBkColor(kDataBack);
        cells(m_nDataX, y, m_nTextX, data, data.GetLength());
        CString text;
        for (int i = 0; i < n; ++i)
            text += TextChar(p[i]);
        dc.SetBkColor(kTextBack);
        cells(m_nTextX, y, m_nTextX + bpl * cw, text, text.GetLength());
        // The highlight is drawn only over the column that holds the caret. With the caret in the
        // address, a selection stays invisible.
        if (!bSel || (m_nCaretPart != MEMPART_TEXT && !IsDigitPart(m_nCaretPart)))
            continue;
        // The selection over the column the caret is in.
        dc.SetTextColor(::GetSysColor(COLOR_HIGHLIGHTTEXT));
        dc.SetBkColor(::GetSysColor(COLOR_HIGHLIGHT));
        for (int i = 0; i < n; ++i) {
            int b = pos + i;
            if (b < nSelLo || b >= nSelHi)
                continue;
            if (m_nCaretPart == MEMPART_TEXT) {
                char c = TextChar(p[i]);
                cells(m_nTextX + i * cw, y, m_nTextX + (i + 1) * cw, &c, 1);
            } else if (m_nDisplayMode == MEMMODE_WORD) {
                // In word mode a selected byte highlights its whole word. Line starts are even, so
                // i & ~1 is the word's first byte.
                int first = i & ~1;
                CString cell = DataText(p + first, std::min(2, n - first), pos + first);
                int x = m_nDataX + (i / 2) * 5 * cw;
                cells(x, y, x + 4 * cw, cell, 4);
            } else {
                CString cell = DataText(p + i, 1, b);
                int x = m_nDataX + i * nBytesCells * cw;
                cells(x, y, x + (nBytesCells - 1) * cw, cell, nBytesCells - 1);
            }
        }
        dc.SetTextColor(::GetSysColor(COLOR_WINDOWTEXT));
    }
    dc.SelectObject(pOld);
}

// Reports the background as erased, because OnPaint fills the whole client area itself.
BOOL C_MemoryEdit::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

// A resize refits the bytes per line, redoes the layout at once, and pulls the top back if the
// page now reaches past the end.
void C_MemoryEdit::OnSize(UINT, int cx, int)
{
    FitBytesPerLine(cx);
    m_bLayoutDirty = TRUE;
    UpdateLayout();
    m_nTop = std::min(m_nTop, LastTop());
    PlaceCaret();
}

// The caret's cell offset inside the data column, for byte column nColumn. In word mode the table
// orders the digits as DIGIT2, DIGIT4, DIGIT5, DIGIT3 across the four cells. In nibble mode DIGIT3
// (the low half) comes first; in byte mode DIGIT2 does.
int C_MemoryEdit::DigitOffset(int nColumn, int nPart) const
{
    switch (m_nDisplayMode) {
    case MEMMODE_WORD: {
        static const int kCell[6] = {0, 0, 0, 3, 1, 2};
        return (nColumn / 2) * 5 + kCell[nPart];
    }
    case MEMMODE_NIBBLE:
        return 4 * nColumn + (nPart == MEMPART_DIGIT2 ? 2 : 0);
    default:
        return 3 * nColumn + (nPart == MEMPART_DIGIT3 ? 1 : 0);
    }
}

// Computes the caret's point even without focus, so the point is ready later. A system caret is
// made only while focused, not drag-selecting, attached to a map, and inside the client area.
void C_MemoryEdit::PlaceCaret()
{
    if (!m_hWnd || m_nBytesPerLine <= 0)
        return;
    if (m_nCharWidth <= 0)
        MeasureFont();
    const int cw = m_nCharWidth, lh = m_nLineHeight;
    int rel = m_nCaret - m_nTop;
    int line = rel >= 0 ? rel / m_nBytesPerLine : -1 - (-rel - 1) / m_nBytesPerLine;
    int c = ((rel % m_nBytesPerLine) + m_nBytesPerLine) % m_nBytesPerLine;
    int x = 0, w = cw;
    // An address caret covers the nine address digits and the colon from x = 0.
    if (m_nCaretPart == MEMPART_ADDRESS)
        w = 9 * cw;
    else if (m_nCaretPart == MEMPART_TEXT)
        x = m_nTextX + c * cw;
    else
        x = m_nDataX + DigitOffset(c, m_nCaretPart) * cw;
    m_ptCaret = CPoint(x, line * lh);
    if (!m_bFocused)
        return;
    CRect rc;
    GetClientRect(&rc);
    // The caret is destroyed and made again on every call, so a change of height, or of width
    // between address and digit, always takes effect.
    if (m_bCaretCreated)
        ::DestroyCaret();
    m_bCaretCreated = FALSE;
    if (m_bMouseSelecting || !m_pMemoryMap || m_ptCaret.y < 0 || m_ptCaret.y >= rc.bottom || x >= rc.right)
        return;
    // The caret height is cut at the bottom edge, for a line only partly visible.
    int h = std::min(lh, (int)(rc.bottom - m_ptCaret.y));
    CreateSolidCaret(w, h);
    m_bCaretCreated = TRUE;
    SetCaretPos(m_ptCaret);
    ShowCaret();
}

// While a selection exists the caret is not shown again on focus, matching SelectAll, which hides
// it.
void C_MemoryEdit::OnSetFocus(CWnd*)
{
    m_bFocused = TRUE;
    if (m_pMemoryMap && m_nSelStart < 0)
        PlaceCaret();
}

void C_MemoryEdit::OnKillFocus(CWnd*)
{
    m_bFocused = FALSE;
    if (m_bCaretCreated)
        ::DestroyCaret();
    m_bCaretCreated = FALSE;
}

// Clamps the top to [0, LastTop()] and aligns it to a line start. Repaints only when the top
// actually moved.
void C_MemoryEdit::ScrollTo(int nTop, BOOL bKeepCaretLine)
{
    nTop = std::max(0, std::min(nTop, LastTop()));
    nTop -= nTop % m_nBytesPerLine;
    int nOld = m_nTop;
    m_nTop = nTop;
    // Moves the caret by the same delta so it stays on its screen line. For example, scrolling the
    // top from 32 to 64 takes a caret at 40 to 72. Key scrolls set m_bKeyScroll and place the
    // caret themselves.
    if (bKeepCaretLine && !m_bKeyScroll && m_nLength)
        m_nCaret = std::max(0, std::min(m_nCaret + nTop - nOld, (int)m_nLength - 1));
    UpdateScrollBar();
    PlaceCaret();
    if (nOld != nTop)
        Invalidate(FALSE);
}

// The layout is brought up to date first, because the page size and LastTop depend on it.
void C_MemoryEdit::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*)
{
    if (!m_pMemoryMap)
        return;
    if (m_bLayoutDirty)
        UpdateLayout();
    const int page = m_nLinesPerPage * m_nBytesPerLine;
    int nTop = m_nTop;
    switch (nSBCode) {
    case SB_LINEUP: if (m_nTop > 0) nTop -= m_nBytesPerLine; break;
    case SB_PAGEUP: if (m_nTop > 0) nTop -= page; break;
    case SB_LINEDOWN: if (m_nTop < LastTop()) nTop += m_nBytesPerLine; break;
    case SB_PAGEDOWN: if (m_nTop < LastTop()) nTop += page; break;
    // The thumb position is in lines, as UpdateScrollBar sets the range.
    case SB_THUMBTRACK: nTop = (int)nPos * m_nBytesPerLine; break;
    // Thumb release, top, bottom and end-scroll codes change nothing.
    default: return;
    }
    ScrollTo(nTop, TRUE);
}

// Horizontal scrolling is ignored: the layout fits the bytes per line to the width instead.
void C_MemoryEdit::OnHScroll(UINT, UINT, CScrollBar*)
{
}

// Each full notch scrolls one line, up for a positive delta. 240 moves the top back two lines,
// while smaller partial deltas such as 60 divide to 0 and do nothing.
BOOL C_MemoryEdit::OnMouseWheel(UINT, short zDelta, CPoint)
{
    if (!m_pMemoryMap)
        return TRUE;
    if (m_bLayoutDirty)
        UpdateLayout();
    ScrollTo(m_nTop - (zDelta / WHEEL_DELTA) * m_nBytesPerLine, TRUE);
    return TRUE;
}

// Maps a client point to a position and part. It fails left or above the client area, below the
// memory's end, on the address column's trailing space, or right of the text column.
BOOL C_MemoryEdit::HitTest(CPoint pt, int& nPos, int& nPart) const
{
    if (!m_pMemoryMap || m_nCharWidth <= 0 || m_nLineHeight <= 0 || pt.x < 0 || pt.y < 0)
        return FALSE;
    // k is one-based, so k <= 9 covers cells 0 to 8: the address digits and the colon.
    int k = pt.x / m_nCharWidth + 1;
    int nLineStart = m_nTop + (pt.y / m_nLineHeight) * m_nBytesPerLine;
    if (nLineStart >= (int)m_nLength)
        return FALSE;
    int nDataCell = m_nDataX / m_nCharWidth, nTextCell = m_nTextX / m_nCharWidth;
    if (k <= 9) {
        nPos = nLineStart;
        nPart = MEMPART_ADDRESS;
        return TRUE;
    }
    // d is the cell inside the data column, which runs up to the start of the text column.
    int d = k - 1 - nDataCell;
    if (d >= 0 && k - 1 < nTextCell) {
        int c = 0;
        switch (m_nDisplayMode) {
        case MEMMODE_WORD: {
            static const int kPart[4] = {MEMPART_DIGIT2, MEMPART_DIGIT4, MEMPART_DIGIT5, MEMPART_DIGIT3};
            int w = d / 5, r = d % 5;
            // Cells 0 to 3 of word w are its four digits, and the space after them goes to the
            // next word's first digit. For example, d = 7 gives w = 1 and r = 2, which is position
            // 3, part DIGIT5.
            c = r == 4 ? 2 * w + 2 : 2 * w + (r >= 2);
            nPart = r == 4 ? MEMPART_DIGIT2 : kPart[r];
            break;
        }
        case MEMMODE_NIBBLE:
            c = d / 4;
            // Cells 0 and 1 (the low digit and its space) pick DIGIT3; cells 2 and 3 pick DIGIT2.
            nPart = d % 4 < 2 ? MEMPART_DIGIT3 : MEMPART_DIGIT2;
            break;
        default:
            // The space after a byte belongs to the next byte's first digit. For example, d = 5
            // gives position 2, part DIGIT2.
            c = d / 3 + (d % 3 == 2);
            nPart = d % 3 == 1 ? MEMPART_DIGIT3 : MEMPART_DIGIT2;
            break;
        }
        nPos = nLineStart + c;
        return nPos < (int)m_nLength;
    }
    int t = k - 1 - nTextCell;
    if (t >= 0 && t < m_nBytesPerLine && nLineStart + t < (int)m_nLength) {
        nPos = nLineStart + t;
        nPart = MEMPART_TEXT;
        return TRUE;
    }
    return FALSE;
}

// A hit on DIGIT2 or DIGIT3 ends the selection after that byte; any other part ends it before the
// position.
int C_MemoryEdit::SelectionEndFor(int nPos, int nPart) const
{
    return (nPart == MEMPART_DIGIT2 || nPart == MEMPART_DIGIT3) ? nPos + 1 : nPos;
}

void C_MemoryEdit::ClearSelection()
{
    m_nSelStart = m_nSelEnd = -1;
}

// The system's drag test on the queued mouse input: a move beyond the drag rectangle, or the
// button held past the drag delay, starts a drag; a release or another press does not.
static BOOL DragStarts(HWND hWnd, CPoint pt)
{
    // Waits for whatever mouse input comes first, using the system's drag rectangle and the
    // profile's drag delay (200 ms when unset).
    const int cx = ::GetSystemMetrics(SM_CXDRAG), cy = ::GetSystemMetrics(SM_CYDRAG);
    const DWORD dwDelay = (DWORD)::GetProfileIntA("windows", "DragDelay", 200);
    const DWORD dwStart = ::GetTickCount();
    for (;;) {
        MSG msg;
        // Looks at the next mouse message without taking it, so a release or a second press stays
        // queued for its own handler.
        if (::PeekMessageA(&msg, hWnd, WM_MOUSEFIRST, WM_MOUSELAST, PM_NOREMOVE)) {
            if (msg.message == WM_MOUSEMOVE) {
                ::PeekMessageA(&msg, hWnd, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE);
                // Moves inside the drag rectangle are taken off the queue and waiting goes on. A
                // move outside is posted back, so OnMouseMove extends the new selection to it.
                int x = (short)LOWORD(msg.lParam), y = (short)HIWORD(msg.lParam);
                if (abs(x - pt.x) > cx || abs(y - pt.y) > cy) {
                    ::PostMessageA(hWnd, WM_MOUSEMOVE, msg.wParam, msg.lParam);
                    return TRUE;
                }
                continue;
            }
            return FALSE;   // a release or press comes first: a click
        }
        DWORD dwPassed = ::GetTickCount() - dwStart;
        // When the delay runs out, a button still held means a drag. The loop waits only until
        // mouse input arrives or the delay ends.
        if (dwPassed >= dwDelay)
            return (::GetKeyState(VK_LBUTTON) < 0 || ::GetAsyncKeyState(VK_LBUTTON) < 0);
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, dwDelay - dwPassed, QS_MOUSE);
    }
}

// Focus is taken even when no map is attached or the click misses.
void C_MemoryEdit::OnLButtonDown(UINT nFlags, CPoint point)
{
    SetFocus();
    if (!m_pMemoryMap)
        return;
    BOOL bShift = (nFlags & MK_SHIFT) != 0;
    // Shift with no selection anchors the selection at the caret before it moves.
    if (bShift && m_nSelStart < 0)
        m_nSelStart = m_nCaret;
    int nPos = 0, nPart = 0;
    if (!HitTest(point, nPos, nPart))
        return;
    m_nCaret = nPos;
    m_nCaretPart = nPart;
    if (bShift) {
        m_nSelEnd = SelectionEndFor(nPos, nPart);
    } else if (DragStarts(m_hWnd, point)) {
        // A drag anchors an empty selection at the hit and captures the mouse, so moves outside
        // the window keep extending it.
        m_nSelStart = m_nSelEnd = m_nCaret;
        m_bMouseSelecting = TRUE;
        SetCapture();
    } else {
        // A plain click drops any selection.
        ClearSelection();
    }
    PlaceCaret();
    Invalidate(FALSE);
}

void C_MemoryEdit::OnLButtonDblClk(UINT, CPoint)
{
}

// Acts only while the button is held and a selection anchor exists.
void C_MemoryEdit::OnMouseMove(UINT nFlags, CPoint point)
{
    if (!(nFlags & MK_LBUTTON) || m_nSelStart < 0 || !m_pMemoryMap)
        return;
    CRect rc;
    GetClientRect(&rc);
    // Dragging above or below the window scrolls one line and treats the point as lying on the top
    // or last visible row. The caret is not carried along, because OnMouseMove sets it right
    // after.
    if (point.y < rc.top) {
        ScrollTo(m_nTop - m_nBytesPerLine, FALSE);
        point.y = rc.top;
    } else if (point.y >= rc.bottom) {
        ScrollTo(m_nTop + m_nBytesPerLine, FALSE);
        point.y = std::min((int)rc.bottom - 1, (m_nLinesPerPage - 1) * m_nLineHeight);
    }
    int nPos = 0, nPart = 0;
    if (!HitTest(point, nPos, nPart))
        return;
    int nEnd = SelectionEndFor(nPos, nPart);
    m_nCaret = nPos;
    // Repaints only when the selection's end actually changes.
    if (nEnd != m_nSelEnd) {
        m_nSelEnd = nEnd;
        Invalidate(FALSE);
    }
}

// Mouse selection suppresses the caret in PlaceCaret, so it is shown again once the button is
// released.
void C_MemoryEdit::OnLButtonUp(UINT, CPoint)
{
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    if (m_bMouseSelecting) {
        m_bMouseSelecting = FALSE;
        PlaceCaret();
    }
}

// Digits in display order: the index of a (position, part) pair and back.
static int DigitIndex(int nMode, int nPos, int nPart)
{
    // Numbers the digits in screen order, so that left and right step one visible digit. For
    // example, in word mode DIGIT5 on position 5 is index 10; index 11 is DIGIT3 on position 5,
    // and index 12 is DIGIT2 on position 6.
    if (nMode == MEMMODE_WORD) {
        static const int kOrder[6] = {0, 0, 0, 3, 1, 2};
        return (nPos / 2) * 4 + kOrder[nPart];
    }
    if (nMode == MEMMODE_NIBBLE)
        return nPos * 2 + (nPart == MEMPART_DIGIT2);
    return nPos * 2 + (nPart == MEMPART_DIGIT3);
}

static void FromDigitIndex(int nMode, int nIndex, int& nPos, int& nPart)
{
    if (nMode == MEMMODE_WORD) {
        static const int kPart[4] = {MEMPART_DIGIT2, MEMPART_DIGIT4, MEMPART_DIGIT5, MEMPART_DIGIT3};
        int w = nIndex >> 2, r = nIndex & 3;   // floor for negative indexes too
        // DIGIT2 and DIGIT4 stand on the word's even byte, DIGIT5 and DIGIT3 on its odd byte.
        nPos = 2 * w + (r >= 2);
        nPart = kPart[r];
        return;
    }
    // Byte and nibble modes have two digits per byte. The first digit is DIGIT3 in nibble mode and
    // DIGIT2 in byte mode.
    int b = nIndex >> 1;
    bool second = (nIndex & 1) != 0;
    nPos = b;
    nPart = nMode == MEMMODE_NIBBLE ? (second ? MEMPART_DIGIT2 : MEMPART_DIGIT3)
                                    : (second ? MEMPART_DIGIT3 : MEMPART_DIGIT2);
}

// Moves the caret by dx digits (or characters in the text column) and by nLines lines. An address
// caret does not move.
void C_MemoryEdit::MoveCaret(int dx, int nLines)
{
    if (m_nCaretPart == MEMPART_ADDRESS || !m_pMemoryMap)
        return;
    int nOld = m_nCaret, nPos = m_nCaret, nPart = m_nCaretPart;
    if (nPart == MEMPART_TEXT) {
        nPos += nLines * m_nBytesPerLine + dx;
    } else {
        // Digit moves step through DigitIndex, so they cross byte and word boundaries in screen
        // order.
        FromDigitIndex(m_nDisplayMode, DigitIndex(m_nDisplayMode, nPos, nPart) + dx, nPos, nPart);
        nPos += nLines * m_nBytesPerLine;
    }
    // Moving before the start lands on position 0 at its first displayed digit.
    if (nPos < 0) {
        nPos = 0;
        if (nPart != MEMPART_TEXT)
            nPart = m_nDisplayMode == MEMMODE_NIBBLE ? MEMPART_DIGIT3 : MEMPART_DIGIT2;
    } else if (nPos >= (int)m_nLength) {
        // Moving past the end keeps the old position and takes its last displayed digit.
        nPos = nOld;
        if (nPart != MEMPART_TEXT)
            nPart = m_nDisplayMode == MEMMODE_NIBBLE ? MEMPART_DIGIT2 : MEMPART_DIGIT3;
    }
    m_nCaret = nPos;
    m_nCaretPart = nPart;
    // A caret that leaves the page scrolls it one line. m_bKeyScroll stops ScrollTo from shifting
    // the caret a second time.
    if (m_nCaret < m_nTop) {
        BOOL bOld = m_bKeyScroll;
        m_bKeyScroll = TRUE;
        ScrollTo(m_nTop - m_nBytesPerLine, FALSE);
        m_bKeyScroll = bOld;
    } else if (m_nCaret >= m_nTop + m_nLinesPerPage * m_nBytesPerLine) {
        BOOL bOld = m_bKeyScroll;
        m_bKeyScroll = TRUE;
        ScrollTo(m_nTop + m_nBytesPerLine, FALSE);
        m_bKeyScroll = bOld;
    }
    PlaceCaret();
}

// m_bKeyScroll stays set for the whole handler, so no scroll here moves the caret on its own.
void C_MemoryEdit::OnKeyDown(UINT nChar, UINT, UINT)
{
    if (!m_pMemoryMap)
        return;
    if (m_bLayoutDirty)
        UpdateLayout();
    m_bKeyScroll = TRUE;
    const bool bShift = KeyDown(VK_SHIFT), bCtrl = KeyDown(VK_CONTROL);
    const int bpl = m_nBytesPerLine, page = m_nLinesPerPage * bpl, nLast = std::max(0, (int)m_nLength - 1);
    bool bMove = nChar == VK_PRIOR || nChar == VK_NEXT || nChar == VK_HOME || nChar == VK_END || nChar == VK_LEFT ||
                 nChar == VK_RIGHT || nChar == VK_UP || nChar == VK_DOWN;
    if (bMove) {
        // Only movement keys start or drop a selection: Shift anchors it at the caret, and an
        // unshifted move clears it.
        if (bShift && m_nSelStart < 0)
            m_nSelStart = m_nCaret;
        else if (!bShift && m_nSelStart >= 0) {
            ClearSelection();
            Invalidate(FALSE);
        }
    }
    switch (nChar) {
    case VK_TAB:
        // Tab toggles between the data and text columns, and from the address column goes to the
        // data column.
        if (m_nCaretPart == MEMPART_ADDRESS) {
            m_nCaretPart = MEMPART_DIGIT2;
        } else if (m_nCaretPart == MEMPART_TEXT) {
            // In word mode the caret moves to the other byte of the word, because a word's digits
            // are written to the byte other than the caret's. The same byte is therefore edited in
            // both columns.
            if (m_nDisplayMode == MEMMODE_WORD && !(m_nCaret & 1) && m_nCaret + 1 < (int)m_nLength) {
                ++m_nCaret;
                m_nCaretPart = MEMPART_DIGIT5;
            } else if (m_nDisplayMode == MEMMODE_WORD && (m_nCaret & 1)) {
                --m_nCaret;
                m_nCaretPart = MEMPART_DIGIT2;
            } else {
                m_nCaretPart = MEMPART_DIGIT2;
            }
        } else {
            // Going back to text flips the parity the same way, limited to the last byte.
            if (m_nDisplayMode == MEMMODE_WORD)
                m_nCaret = (m_nCaret & 1) ? m_nCaret - 1 : std::min(m_nCaret + 1, nLast);
            m_nCaretPart = MEMPART_TEXT;
        }
        PlaceCaret();
        Invalidate(FALSE);
        break;
    case VK_PRIOR:
        // Page Up scrolls a page and moves the caret a page, stopping at position 0.
        ScrollTo(m_nTop - page, FALSE);
        m_nCaret = std::max(0, m_nCaret - page);
        PlaceCaret();
        break;
    case VK_NEXT:
        ScrollTo(m_nTop + page, FALSE);
        // Page Down moves the caret only if a whole page further is still inside the memory.
        if (m_nCaret + page <= nLast)
            m_nCaret += page;
        PlaceCaret();
        break;
    case VK_HOME:
        if (bCtrl) {
            m_nCaret = 0;
            ScrollTo(0, FALSE);
        } else {
            // Home goes to the line start, and Ctrl+Home to position 0 with the view at the top.
            m_nCaret -= m_nCaret % bpl;
        }
        PlaceCaret();
        break;
    case VK_END:
        if (bCtrl) {
            m_nCaret = nLast;
            // Ctrl+End puts the last byte on the page's last line, using UpdateLayout's rounding
            // of the line count.
            int nTopLine = (int)((m_nLength + bpl / 2) / bpl) - m_nLinesPerPage;
            ScrollTo(std::max(0, nTopLine) * bpl, FALSE);
        } else {
            // End goes to the last byte of the caret's line, or to the last byte of memory if that
            // comes first.
            m_nCaret = std::min(m_nCaret - m_nCaret % bpl + bpl - 1, nLast);
        }
        PlaceCaret();
        break;
    case VK_LEFT: MoveCaret(-1, 0); break;
    case VK_RIGHT: MoveCaret(1, 0); break;
    case VK_UP: MoveCaret(0, -1); break;
    case VK_DOWN: MoveCaret(0, 1); break;
    default: break;
    }
    // With Shift, a move right or down ends the selection after the caret's byte, while other
    // moves end it at the caret.
    if (bMove && bShift) {
        bool bAfter = (nChar == VK_RIGHT || nChar == VK_DOWN);
        m_nSelEnd = bAfter ? SelectionEndFor(m_nCaret, m_nCaretPart) : m_nCaret;
        Invalidate(FALSE);
    }
    m_bKeyScroll = FALSE;
}

// Writes one typed character at the caret, then advances the caret once the write succeeds.
void C_MemoryEdit::WriteChar(UINT nChar)
{
    I_MemoryBlock* pBlock = m_pMemoryMap->FindBlock((DWORD)m_nCaret);
    if (!pBlock)
        return;
    BOOL bDone = FALSE;
    // In the text column, the character's low 8 bits become the whole byte.
    if (m_nCaretPart == MEMPART_TEXT) {
        // The next character: the view follows the caret off the page.
        if (pBlock->WriteByte((DWORD)m_nCaret, (int)(nChar & 0xFF)))
            MoveCaret(1, 0);
        return;
    }
    int v = HexValue(nChar);
    if (!IsDigitPart(m_nCaretPart) || v < 0)
        return;
    int nPos = m_nCaret;
    // In word mode, DIGIT2 and DIGIT4 sit on the even byte but edit the odd (high) byte, and
    // DIGIT5 and DIGIT3 the reverse.
    if (m_nDisplayMode == MEMMODE_WORD)
        nPos += (m_nCaretPart == MEMPART_DIGIT2 || m_nCaretPart == MEMPART_DIGIT4) ? 1 : -1;
    if (nPos < 0 || nPos >= (int)m_nLength)
        return;
    // The block is looked up again because the edited byte may lie in a different block from the
    // caret.
    pBlock = m_pMemoryMap->FindBlock((DWORD)nPos);
    if (!pBlock)
        return;
    // DIGIT2 and DIGIT5 are the high halves of their bytes, DIGIT3 and DIGIT4 the low halves.
    bool bHigh = m_nCaretPart == MEMPART_DIGIT2 || m_nCaretPart == MEMPART_DIGIT5;
    bDone = bHigh ? pBlock->WriteHighNibble((DWORD)nPos, v) : pBlock->WriteLowNibble((DWORD)nPos, v);
    if (bDone)
        MoveCaret(1, 0);
}

// Tab is left to OnKeyDown. Ctrl+C copies a selection; Ctrl+V, Ctrl+X and Ctrl+Z do nothing. Any
// other Ctrl character writes nothing.
void C_MemoryEdit::OnChar(UINT nChar, UINT, UINT)
{
    if (nChar == '\t' || !m_pMemoryMap)
        return;
    if (KeyDown(VK_CONTROL)) {
        if (nChar == 3 && m_nSelStart >= 0)
            Copy();
        else if (nChar == 22 || nChar == 24 || nChar == 26)
            OnEditNothing();
        return;
    }
    // A typed character drops the selection before it is written.
    ClearSelection();
    WriteChar(nChar);
    Invalidate(FALSE);
}

// Asks a dialog host for every key, so Tab, Enter and the arrows reach OnKeyDown and OnChar.
UINT C_MemoryEdit::OnGetDlgCode()
{
    return DLGC_WANTALLKEYS;
}

// Selects every position and hides the caret while the selection is shown.
void C_MemoryEdit::SelectAll()
{
    if (!m_pMemoryMap)
        return;
    m_nSelStart = 0;
    m_nSelEnd = (int)m_nLength;
    if (m_bCaretCreated)
        HideCaret();
    Invalidate(FALSE);
}

// Fills raw with the selected bytes, and text with them as the caret's column shows them. Fails
// when there is no map, no selection, or an empty one after clamping to the length.
BOOL C_MemoryEdit::GetSelectionData(std::string& text, std::string& raw)
{
    if (!m_pMemoryMap || m_nSelStart < 0 || m_nSelEnd < 0)
        return FALSE;
    // A selection made leftwards or upwards copies in address order too.
    int nFrom = std::min(m_nSelStart, m_nSelEnd), nTo = std::max(m_nSelStart, m_nSelEnd);
    // The selection's end may have been set past the data, so it is cut at the length.
    nTo = std::min(nTo, (int)m_nLength);
    if (nTo <= nFrom)
        return FALSE;
    std::vector<BYTE> bytes;
    if (!GatherBytes(m_pMemoryMap, nFrom, nTo - nFrom, bytes))
        return FALSE;
    raw.assign(bytes.begin(), bytes.end());
    if (m_nCaretPart == MEMPART_TEXT) {
        text.clear();
        for (BYTE b : bytes)
            text += TextChar(b);
    } else {
        // Words pair the selection's bytes from its first one.
        text = (LPCSTR)DataText(bytes.data(), (int)bytes.size(), 0);
    }
    return TRUE;
}

// Copies n bytes into a new movable global block. The block is at least one byte, so an empty copy
// still gets a handle.
static HGLOBAL GlobalOf(const void* p, size_t n)
{
    // Returns null when the allocation fails.
    HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE, n ? n : 1);
    if (!h)
        return nullptr;
    memcpy(::GlobalLock(h), p, n);
    ::GlobalUnlock(h);
    return h;
}

// Offers the selection both as raw bytes under the registered "BinaryData" format and as
// null-terminated text.
void C_MemoryEdit::Copy()
{
    std::string text, raw;
    if (!GetSelectionData(text, raw))
        return;
    HGLOBAL hRaw = GlobalOf(raw.data(), raw.size());
    HGLOBAL hText = GlobalOf(text.c_str(), text.size() + 1);
    // If either allocation failed, the other is freed and nothing is offered.
    if (!hRaw || !hText) {
        if (hRaw) ::GlobalFree(hRaw);
        if (hText) ::GlobalFree(hText);
        return;
    }
    COleDataSource source;
    source.CacheGlobalData((CLIPFORMAT)::RegisterClipboardFormatA("BinaryData"), hRaw);
    source.CacheGlobalData(CF_TEXT, hText);
    source.SetClipboard();
    // The source flushes its data onto the clipboard as it goes.
}

void C_MemoryEdit::OnEditCopy()
{
    Copy();
}

void C_MemoryEdit::OnEditSelectAll()
{
    SelectAll();
}

void C_MemoryEdit::OnEditNothing()
{
}

// A context menu from the keyboard comes with (-1, -1), so it is shown near the control's top left
// corner.
void C_MemoryEdit::OnContextMenu(CWnd*, CPoint point)
{
    if (point.x == -1 && point.y == -1) {
        point = CPoint(5, 5);
        ClientToScreen(&point);
    }
    CMenu menu;
    if (!menu.LoadMenu(IDR_MEMORY_EDIT_MENU))
        return;
    CMenu* pPopup = menu.GetSubMenu(0);
    if (!pPopup)
        return;
    // Copy is greyed when there is no selection or it is empty.
    if (m_nSelStart < 0 || m_nSelStart == m_nSelEnd)
        pPopup->EnableMenuItem(ID_EDIT_COPY, MF_BYCOMMAND | MF_GRAYED);
    AddContextCommands(pPopup);
    // The control is the menu's owner, so chosen commands reach OnCmdMsg and its registered
    // handlers.
    pPopup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, this);
}

// ---- The IDE's control

C_IDEMemoryEdit::~C_IDEMemoryEdit()
{
    // Blocks still in the map and those retired during writes are both freed here.
    m_MemoryMap.RemoveAll();
    DeleteRetired();
}

// Frees the blocks that ResetMemory set aside during a write.
void C_IDEMemoryEdit::DeleteRetired()
{
    for (C_MemoryBlock* pBlock : m_Retired)
        delete pBlock;
    m_Retired.clear();
}

// Finds the position's block and asks it about the byte inside it. A position outside every block
// counts as having a high half.
bool C_IDEMemoryEdit::HighHalfIsCell(int nPos) const
{
    for (POSITION p = m_MemoryMap.GetHeadPosition(); p;) {
        const auto* pBlock = static_cast<const C_MemoryBlock*>(m_MemoryMap.GetNext(p));
        if (pBlock->m_nEnd > (DWORD)nPos)
            return (DWORD)nPos < pBlock->GetStart() || pBlock->HighHalfIsCell((DWORD)nPos - pBlock->GetStart());
    }
    return true;
}

// Adds a nibble block, then sets the cell count on it. It relies on AddBlock appending the new
// block at the tail.
void C_IDEMemoryEdit::AddNibbleBlock(DWORD nSpace, DWORD dwAddress, DWORD nLength, BYTE* pData, int nItem,
                                     DWORD nCells)
{
    AddBlock(nSpace, dwAddress, nLength, pData, MEMUNIT_NIBBLE, nItem);
    if (!m_MemoryMap.IsEmpty())
        static_cast<C_MemoryBlock*>(m_MemoryMap.GetTail())->m_nCells = nCells;
}

// Appends a block and takes the display mode from its unit: nibbles as nibbles, words as words,
// all else as bytes.
void C_IDEMemoryEdit::AddBlock(DWORD nSpace, DWORD dwAddress, DWORD nLength, BYTE* pData, int nUnit, int nItem)
{
    m_MemoryMap.AddBlock(this, nSpace, dwAddress, nLength, pData, nUnit, nItem);
    m_pMemoryMap = &m_MemoryMap;
    m_nLength = m_MemoryMap.GetLength();
    int nMode = nUnit == MEMUNIT_NIBBLE ? MEMMODE_NIBBLE : nUnit == MEMUNIT_WORD ? MEMMODE_WORD : MEMMODE_BYTE;
    // The bytes per line follow the mode at the width the window has (a window sized before
    // its blocks came chose them for bytes).
    if (nMode != m_nDisplayMode && m_hWnd) {
        m_nDisplayMode = nMode;
        CRect rc;
        GetClientRect(&rc);
        if (rc.Width() > 0)
            FitBytesPerLine(rc.Width());
    }
    m_nDisplayMode = nMode;
    m_bLayoutDirty = TRUE;
}

// Always succeeds. The first command with a given ID is the one that runs, but every registered
// command gets a menu item.
BOOL C_IDEMemoryEdit::AddCommand(LPCSTR lpszText, UINT nID, PFN_MemoryCommand pfn, LPARAM lArg)
{
    m_Commands.push_back(Command{lpszText, nID, pfn, lArg});
    return TRUE;
}

// A reset can happen while a write is in progress. Blocks are then only set aside, because the
// block doing the write still updates its buffer after WriteMemory returns. They are freed at the
// next reset outside a write, or on destruction.
void C_IDEMemoryEdit::ResetMemory()
{
    m_nTop = 0;
    m_nLength = 0;
    m_pMemoryMap = nullptr;
    if (m_nWriting) {
        while (!m_MemoryMap.IsEmpty())
            m_Retired.push_back(static_cast<C_MemoryBlock*>(m_MemoryMap.RemoveHead()));
    } else {
        DeleteRetired();
        m_MemoryMap.RemoveAll();
    }
    m_bLayoutDirty = TRUE;
}

// Moves the first block of the item to a new space, address and buffer, and only when space or
// address differ. The block's length and positions stay as they were.
void C_IDEMemoryEdit::UpdateBlock(int nItem, DWORD nSpace, DWORD dwAddress, BYTE* pData)
{
    for (POSITION p = m_MemoryMap.GetHeadPosition(); p;) {
        C_MemoryBlock* pBlock = m_MemoryMap.BlockAt(p);
        if (pBlock->m_nItem == nItem && (pBlock->m_nSpace != nSpace || pBlock->m_dwAddress != dwAddress)) {
            pBlock->m_nSpace = nSpace;
            pBlock->m_dwAddress = dwAddress;
            pBlock->m_pData = pData;
            if (m_hWnd)
                Invalidate(FALSE);
            return;
        }
    }
}

void C_IDEMemoryEdit::ReadMemory(DWORD nSpace, DWORD dwAddress)
{
    if (m_pBridge)
        m_pBridge->ReadMemory(nSpace, dwAddress);
}

// m_nWriting counts the writes in progress, so ResetMemory knows not to delete blocks.
BOOL C_IDEMemoryEdit::WriteMemory(DWORD nSpace, DWORD dwAddress, int nItem, int nOffset, int nValue)
{
    if (!m_pBridge)
        return FALSE;
    m_nWriting++;
    BOOL bDone = m_pBridge->WriteMemory(nSpace, dwAddress, nItem, nOffset, nValue);
    m_nWriting--;
    return bDone;
}

// Puts the caret on an address and shows it. Fails when no block holds the address.
BOOL C_IDEMemoryEdit::GotoAddress(DWORD nSpace, DWORD dwAddress)
{
    DWORD nPos = 0;
    if (!m_MemoryMap.AddressToPosition(nSpace, dwAddress, nPos))
        return FALSE;
    if (m_bLayoutDirty)
        UpdateLayout();
    if (m_nCaretPart == MEMPART_ADDRESS)
        m_nCaretPart = MEMPART_DIGIT3;
    // In nibble mode an odd address is the high half (DIGIT2) of its byte, and an even address the
    // low half.
    if (m_nDisplayMode == MEMMODE_NIBBLE && IsDigitPart(m_nCaretPart))
        m_nCaretPart = (dwAddress & 1) ? MEMPART_DIGIT2 : MEMPART_DIGIT3;
    // A word's position is its first byte; the digits of parts 3 and 5 stand on the second.
    if (m_nDisplayMode == MEMMODE_WORD && (m_nCaretPart == MEMPART_DIGIT3 || m_nCaretPart == MEMPART_DIGIT5)
        && nPos + 1 < m_nLength)
        ++nPos;
    m_nCaret = (int)nPos;
    const int page = m_nLinesPerPage * m_nBytesPerLine;
    if (m_nCaret < m_nTop || m_nCaret >= m_nTop + page) {
        int line = m_nCaret / m_nBytesPerLine;
        m_nTop = std::max(0, (line - m_nLinesPerPage / 3) * m_nBytesPerLine);
        UpdateScrollBar();
        Invalidate(FALSE);
    }
    PlaceCaret();
    SetFocus();
    return TRUE;
}

// Runs a registered command when its ID is executed. Other messages go to the base class.
BOOL C_IDEMemoryEdit::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // With pHandlerInfo null the command is being executed, not just asked whether it has a
    // handler.
    if (nCode == CN_COMMAND && !pHandlerInfo) {
        for (const Command& c : m_Commands) {
            if (c.nID == nID) {
                // A command registered without a function still counts as handled.
                if (c.pfn)
                    c.pfn(this, c.lArg);
                return TRUE;
            }
        }
    }
    return C_MemoryEdit::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// Appends each registered command in registration order, after the menu's own items.
void C_IDEMemoryEdit::AddContextCommands(CMenu* pPopup)
{
    for (const Command& c : m_Commands)
        pPopup->AppendMenu(MF_STRING, c.nID, c.strText);
}
