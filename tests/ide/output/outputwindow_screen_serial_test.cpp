// The output pages as a user sees and handles them: lines on their character grid with
// each gutter strip in its own line's colour, a double-clicked word highlighted over its
// glyphs, and the shared vertical scroll bar's arrows, trough and thumb. Real clicks and the
// window's pixels: run alone.
#include "tests/ide/output/output_test_support.h"
#include "framework/controls/tabs/TWKTabWnd.h"
#include "tests/harness/text_grid.h"
#include "tests/harness/user_input.h"
#include <set>
#include <thread>

using namespace vt;
using namespace outputtest;

namespace {

// The colours a rectangle of the capture shows.
std::set<DWORD> ColoursIn(const Capture& cap, const RECT& r)
{
    std::set<DWORD> s;
    for (int y = r.top; y < r.bottom && y < cap.cy; y++)
        for (int x = r.left; x < r.right && x < cap.cx; x++)
            s.insert(cap.At(x, y));
    return s;
}

} // namespace

TEST_F(OutputFixture, LinesSitOnTheGridEachStripInItsLinesColourAndAWordHighlightsOverItsGlyphs)
{
    C_MessageCtrl* page = bar()->GetBuildPage();
    struct Line { tagMessageRecord rec; const char* shown; } lines[] = {
        { Record(3, "alpha error one"), "alpha error one" },
        { Record(2, "beta warning", "a.asm"), "a.asm : beta warning" },
        { Record(1, "gamma message"), "gamma message" },
        { Record(3, "delta error"), "delta error" },
    };
    for (Line& l : lines)
        Send(l.rec);
    bar()->ActivatePage(OUTPUT_PAGE_BUILD);
    page->SetTopLine(1, TRUE);
    BringToFront(f.p->m_hWnd);
    const COLORREF back = ::GetSysColor(COLOR_WINDOW);
    HFONT font = (HFONT)page->GetFont()->GetSafeHandle();
    const int lh = page->m_nLineHeight, x0 = page->m_nTextLeft, cell = page->m_nCharWidth;
    ASSERT_EQ(FontCell(font), cell) << "the page's cells are its font's";

    page->HideCaret();
    Capture cap = PaintedCapture(page->m_hWnd);
    page->ShowCaret();
    ASSERT_FALSE(cap.Empty());
    for (int row = 0; row < 5; row++) {
        COLORREF color = row < 4 ? C_MessageCtrl::KindColor(lines[row].rec.kind) : RGB(0, 0, 0);
        EXPECT_EQ((std::set<DWORD>{ Capture::Of(color), Capture::Of(back) }),
                  ColoursIn(cap, { 0, row * lh, x0, (row + 1) * lh }))
            << "the gutter strip of row " << row;
        if (row < 4) {
            EXPECT_EQ(0, OffGridPixels(cap, row * lh, x0, cap.cx, lh, font, lines[row].shown, x0, cell, color, back))
                << lines[row].shown;
        }
    }

    // A double click on the g of "gamma": the word, highlighted over its cells.
    int g = GlyphInk(cap, 2 * lh, x0, cap.cx, lh, font, 'g', 0, back);
    ASSERT_GE(g, 0);
    DoubleClickAt(page->m_hWnd, { g + 1, 2 * lh + lh / 2 });
    ASSERT_TRUE(WaitUntil([&] { return page->HasSelection(); }));
    EXPECT_EQ(3, page->m_nCaretLine);
    page->HideCaret();
    Capture lit = PaintedCapture(page->m_hWnd);
    page->ShowCaret();
    std::pair<int, int> span = InvertedColumns(cap, lit, 2 * lh, lh, back);
    EXPECT_EQ(x0, span.first);
    EXPECT_EQ(x0 + 5 * cell - 1, span.second);
}

TEST_F(OutputFixture, TheVerticalBarsArrowsTroughAndThumbScrollThePage)
{
    C_MessageCtrl* page = bar()->GetBuildPage();
    const int count = 80;
    for (int i = 1; i <= count; i++)
        Send(Record(3, ("error line " + std::to_string(i)).c_str()));
    bar()->ActivatePage(OUTPUT_PAGE_BUILD);
    HWND vbar = ::GetDlgItem(bar()->m_wndTabs.m_hWnd, TWK_IDW_VSCROLL);
    ASSERT_TRUE(vbar && ::IsWindowVisible(vbar));
    BringToFront(f.p->m_hWnd);
    Settle(f.p->m_hWnd);
    const int rows = page->m_rcClient.bottom / page->m_nLineHeight, last = count - rows + 1;
    ASSERT_GT(rows, 2) << "the page shows some lines";
    ASSERT_EQ(last, page->m_nTopLine) << "the records leave the last page shown";
    RECT rc;
    ::GetClientRect(vbar, &rc);
    const int arrow = ::GetSystemMetrics(SM_CYVSCROLL), x = rc.right / 2;
    auto thumb = [&] {
        SCROLLBARINFO info = { sizeof info };
        ::GetScrollBarInfo(vbar, OBJID_CLIENT, &info);
        return std::make_pair((int)info.xyThumbTop, (int)info.xyThumbBottom);
    };
    auto top = [&](int want) { return WaitUntil([&] { return page->m_nTopLine == want; }); };

    // The arrows: a line up, a line down.
    ClickAt(vbar, { x, arrow / 2 });
    EXPECT_TRUE(top(last - 1)) << "top line " << page->m_nTopLine;
    ClickAt(vbar, { x, rc.bottom - arrow / 2 });
    EXPECT_TRUE(top(last)) << "top line " << page->m_nTopLine;

    // The trough above the thumb: a page up; the thumb follows.
    std::pair<int, int> before = thumb();
    ClickAt(vbar, { x, (arrow + before.first) / 2 });
    EXPECT_TRUE(top(last - rows)) << "top line " << page->m_nTopLine;
    EXPECT_LT(thumb().first, before.first);

    // The thumb dragged to the top: the first line. The bar tracks the drag in a loop of its
    // own on this thread: the hand moves from another.
    std::pair<int, int> t = thumb();
    std::thread hand([&] { Drag(vbar, { x, (t.first + t.second) / 2 }, { x, 1 }); });
    bool dragged = top(1);
    hand.join();
    EXPECT_TRUE(dragged || top(1)) << "top line " << page->m_nTopLine;
}

// A line longer than 255 columns (a path of 259 characters and its message) is seen to its end:
// the horizontal thumb dragged to the bar's right end shows the line's last character.
TEST_F(OutputFixture, TheHorizontalThumbReachesTheEndOfALongLine)
{
    C_MessageCtrl* page = bar()->GetBuildPage();
    const std::string path = "C:\\" + std::string(247, 'd') + "\\f259.asm";
    tagLongMessageRecord rec;
    ASSERT_TRUE(FillLongMessageRecord(rec, CU_REC_ERROR, path.c_str(), 7, "error: the message at the end"));
    bar()->SendMessage(CU_WM_MESSAGE_RECORD, CU_RECORD_LONG, (LPARAM)&rec);
    const int length = page->GetLineText(1).GetLength();
    ASSERT_GT(length, 256);
    bar()->ActivatePage(OUTPUT_PAGE_BUILD);
    HWND hbar = ::GetDlgItem(bar()->m_wndTabs.m_hWnd, TWK_IDW_HSCROLL);
    ASSERT_TRUE(hbar && ::IsWindowVisible(hbar));
    BringToFront(f.p->m_hWnd);
    Settle(f.p->m_hWnd);
    const int cols = (page->m_rcClient.right - page->m_nTextLeft) / page->m_nCharWidth;
    ASSERT_LT(cols, length) << "the line is wider than the page";
    RECT rc;
    ::GetClientRect(hbar, &rc);
    SCROLLBARINFO info = { sizeof info };
    ASSERT_TRUE(::GetScrollBarInfo(hbar, OBJID_CLIENT, &info));
    const int y = rc.bottom / 2, from = (info.xyThumbTop + info.xyThumbBottom) / 2;
    // The bar tracks the drag in a loop of its own on this thread: the hand moves from another.
    std::thread hand([&] { Drag(hbar, { from, y }, { rc.right - 1, y }); });
    auto atEnd = [&] { return page->m_nFirstCol + cols >= length; };
    bool reached = WaitUntil(atEnd);
    hand.join();
    EXPECT_TRUE(reached || WaitUntil(atEnd)) << "first column " << page->m_nFirstCol << " of a line of " << length;
}
