// The hex-edit control's use of process-wide things: Copy puts the raw bytes ("BinaryData")
// and the text of the column the caret is in on the clipboard, in address order whichever way
// the selection ran; the context menu pops up with its extra commands.
#include "tests/ide/memory/memoryedit_fixture.h"
#include "afx/ole.h"
#include "tests/harness/harness.h"
#include "tests/harness/text_grid.h"
#include "ide/memory/IDEMemoryEditWnd.h"
#include <string>
#include <thread>

using namespace vt;

namespace {

std::string ClipboardData(UINT format)
{
    std::string out;
    if (!::OpenClipboard(nullptr))
        return "<no clipboard>";
    if (HANDLE h = ::GetClipboardData(format)) {
        const char* p = static_cast<const char*>(::GlobalLock(h));
        out.assign(p, ::GlobalSize(h));
        ::GlobalUnlock(h);
    }
    ::CloseClipboard();
    return out;
}

TEST_F(MemoryEditFixture, CopyGivesTextOfTheCaretsColumnAndTheRawBytes)
{
    ASSERT_TRUE(AfxOleInit());
    data[0x10] = 0x41;
    data[0x11] = 0x42;
    OneBlock();
    const UINT binary = ::RegisterClipboardFormatA("BinaryData");
    struct { int start, end, part; const char* text; } rows[] = {
        {0x10, 0x12, MEMPART_DIGIT2, "41 42 "},
        {0x10, 0x12, MEMPART_TEXT, "AB"},
        {0x12, 0x10, MEMPART_DIGIT3, "41 42 "},   // made leftwards: the same text
        {0x12, 0x10, MEMPART_TEXT, "AB"},
    };
    for (auto& r : rows) {
        ::OpenClipboard(nullptr);
        ::EmptyClipboard();
        ::CloseClipboard();
        edit.m_nSelStart = r.start;
        edit.m_nSelEnd = r.end;
        edit.m_nCaretPart = r.part;
        edit.SendMessage(WM_COMMAND, ID_EDIT_COPY, 0);
        std::string text = ClipboardData(CF_TEXT);
        EXPECT_STREQ(r.text, text.c_str()) << r.start << "-" << r.end;
        EXPECT_EQ(std::string("AB"), ClipboardData(binary).substr(0, 2));
    }
    // Word and nibble texts.
    data[0] = 0x34;
    data[1] = 0x12;
    edit.ResetMemory();
    OneBlock(64, MEMUNIT_WORD);
    edit.m_nSelStart = 0;
    edit.m_nSelEnd = 2;
    edit.m_nCaretPart = MEMPART_DIGIT2;
    {
        KeysDown ctrl{VK_CONTROL};
        Char(3);   // Ctrl+C
    }
    EXPECT_STREQ("1234 ", ClipboardData(CF_TEXT).c_str());
    // Nothing selected: the clipboard keeps what it had.
    edit.m_nSelStart = edit.m_nSelEnd = -1;
    edit.SendMessage(WM_COMMAND, ID_EDIT_COPY, 0);
    EXPECT_STREQ("1234 ", ClipboardData(CF_TEXT).c_str());
}

int g_dumped = 0;
void Dump(C_IDEMemoryEdit*, LPARAM lArg)
{
    g_dumped = (int)lArg;
}

TEST_F(MemoryEditFixture, TheContextMenuOffersCopySelectAllAndTheExtraCommands)
{
    OneBlock();
    edit.AddCommand("Dump", 2441, Dump, 7);
    std::vector<vt::MenuItemSeen> items;
    bool chosen = false;
    std::thread user([&] {
        for (DWORD start = GetTickCount(); items.empty() && GetTickCount() - start < 20000; Sleep(20))
            items = vt::OpenPopupMenu(GetCurrentProcessId());
        chosen = vt::ChoosePopupMenuItem(GetCurrentProcessId(), "Dump");
    });
    edit.SendMessage(WM_CONTEXTMENU, (WPARAM)edit.m_hWnd, MAKELPARAM(-1, -1));   // from the keyboard
    user.join();
    ASSERT_EQ(3u, items.size());
    EXPECT_EQ("Copy", items[0].text);
    EXPECT_TRUE(items[0].grayed);   // nothing selected
    EXPECT_EQ("Select All", items[1].text);
    EXPECT_EQ("Dump", items[2].text);
    EXPECT_EQ(2441u, items[2].id);
    EXPECT_TRUE(chosen);
    vt::PumpMessages();
    EXPECT_EQ(7, g_dumped);
}

TEST_F(MemoryEditFixture, GoingToAnAddressTakesTheFocusAndShowsTheCaret)
{
    OneBlock();
    owner.SetForegroundWindow();
    owner.SetFocus();
    ASSERT_TRUE(edit.GotoAddress(0, 0x105));
    EXPECT_EQ(edit.m_hWnd, ::GetFocus());
    POINT pt = {};
    ::GetCaretPos(&pt);
    EXPECT_EQ(edit.m_ptCaret.x, pt.x);
    EXPECT_EQ(edit.m_ptCaret.y, pt.y);
    // The window around the control passes the focus on.
    C_IDEMemoryEditWnd wnd(&bridge);
    ASSERT_TRUE(wnd.Create(AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), &owner, 2));
    wnd.SetFocus();
    EXPECT_EQ(wnd.m_MemoryEdit.m_hWnd, ::GetFocus());
}

// The control's face is fixed-pitch (where "Courier New" is missing, the one the system maps
// the request to), and its cells are that face's advance: the address digits and the bytes'
// digits each stand in their own column, one advance apart. A window about 940 pixels wide
// holds 16 bytes a line.
TEST_F(MemoryEditFixture, DigitsStandInTheColumnsOfAFixedPitchFace)
{
    owner.SetWindowPos(nullptr, 0, 0, 980, 300, SWP_NOZORDER);
    OneBlock();
    edit.SetWindowPos(nullptr, 0, 0, 940, 200, SWP_NOZORDER);
    vt::BringToFront(owner.m_hWnd);
    HFONT font = (HFONT)edit.m_font.GetSafeHandle();
    {
        CClientDC dc(&edit);
        CFont* old = dc.SelectObject(&edit.m_font);
        TEXTMETRICA tm = {};
        ::GetTextMetricsA(dc.m_hDC, &tm);
        INT zero = 0;
        ::GetCharWidth32A(dc.m_hDC, '0', '0', &zero);
        dc.SelectObject(old);
        EXPECT_EQ(0, tm.tmPitchAndFamily & TMPF_FIXED_PITCH) << "the bit is set for a proportional face";
        EXPECT_EQ(zero, edit.m_nCharWidth) << "the cell is the face's advance";
        EXPECT_EQ(vt::FontCell(font), edit.m_nCharWidth);
    }
    EXPECT_EQ(16, edit.m_nBytesPerLine);
    edit.HideCaret();
    vt::Capture cap = vt::PaintedCapture(edit.m_hWnd);
    ASSERT_FALSE(cap.Empty());
    const int cell = edit.m_nCharWidth, lh = edit.m_nLineHeight;
    // Line 1: "0000:0110 " on grey, then "10 11 12 ..." on the data colour.
    CString address = edit.AddressText(16);
    EXPECT_EQ(0, vt::OffGridPixels(cap, lh, 0, 10 * cell, lh, font, (LPCSTR)address, 0, cell, RGB(0, 0, 0),
                                   RGB(0xC8, 0xC8, 0xC8)))
        << (LPCSTR)address;
    std::string data = "10 11 12 13 14 15 16 17 18 19 1A 1B 1C 1D 1E 1F ";
    EXPECT_EQ(0, vt::OffGridPixels(cap, lh, edit.m_nDataX, edit.m_nTextX, lh, font, std::string(10, ' ') + data, 0, cell,
                                   RGB(0, 0, 0), RGB(0xFF, 0xFF, 0xC8)))
        << data;
    // The text column ends where the rule puts it: 16 cells after the data.
    EXPECT_TRUE(cap.Is(edit.m_nTextX + 16 * cell - 1, lh + lh / 2, RGB(0xFF, 0xC8, 0xFF)));
    EXPECT_LE(edit.m_nTextX + 16 * cell, cap.cx);
}

} // namespace
