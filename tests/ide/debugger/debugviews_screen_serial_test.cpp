// The disassembly listing as a user sees it: its lines on their character grid in the
// listing's own font (as the system maps it) and a found word highlighted over its glyphs.
// The window's pixels as the screen shows them: run alone.
#include <gtest/gtest.h>
#include "ide/debugger/IDEDisAsmView.h"
#include "ide/debugger/IDEIceMgr.h"
#include "ide/debugger/IDEIceUIMgr.h"
#include "ide/app/AsmIDE.h"
#include "tests/harness/text_grid.h"
#include "tests/harness/user_input.h"
#include "tests/ide/debugger/debugviews_fakes.h"
#include "tests/ide/app/mainframe_fixture.h"

TEST(DebugViewsScreen, TheListingsGlyphsAndAFoundWordsHighlightShareItsCells)
{
    vt::MainFrame frame;
    ASSERT_TRUE(frame.p);
    C_IDEIceUIMgr* ui = vt::UseAsMainWindow(frame.p);
    ASSERT_TRUE(ui);
    vt::FakeIce ice;
    ui->SetIceMgr(&ice);
    vt::TempDir dir;
    // The three lines follow the listing layout: a 15-column address field, a 9-column code field,
    // then source from column 24.
    const std::string lines[] = { "00:0014        2003     LDI C, 3", "00:0015        3004     CALL PLAY",
                                  "00:0016        4005     HALT" };
    ice.listing = dir.Write("grid.dis", lines[0] + "\r\n" + lines[1] + "\r\n" + lines[2] + "\r\n");
    ui->OpenListing(ice.listing.c_str());
    C_IDEDisAsmView* view = ui->GetDisAsmView();
    ASSERT_TRUE(view);
    C_IDEEditCtrl& listing = view->GetListing();
    vt::BringToFront(frame.hWnd);
    listing.SetFocus();

    // The listing's background colour, its font, and the grid measures (line height, text left
    // edge, character cell width) are what the pixel checks compare against.
    const COLORREF back = listing.GetEdit()->m_crBackground;
    HFONT font = (HFONT)listing.GetFont()->GetSafeHandle();
    const int lh = listing.m_nLineHeight, x0 = listing.m_nTextLeft, cell = listing.m_nCharWidth;
    EXPECT_EQ(vt::FontCell(font), cell) << "the listing's cells are its font's";
    // The caret is hidden during both captures so its pixels do not count as text or highlight; it
    // is shown again afterwards.
    listing.HideCaret();
    vt::Capture cap = vt::PaintedCapture(listing.m_hWnd);
    ASSERT_FALSE(cap.Empty());
    // Each row is a band lh pixels high starting at row * lh. The band is checked against the
    // row's text in the listing font on cells of width `cell` from x0, black on the background;
    // zero stray pixels are expected.
    for (int row = 0; row < 3; row++)
        EXPECT_EQ(0, vt::OffGridPixels(cap, row * lh, x0, cap.cx, lh, font, lines[row], x0, cell, RGB(0, 0, 0), back))
            << lines[row];

    // FindText selects "CALL", so the second capture differs from the first only where the
    // highlight is drawn.
    ASSERT_TRUE(listing.FindText("CALL", TRUE));
    vt::Capture found = vt::PaintedCapture(listing.m_hWnd);
    listing.ShowCaret();
    // In "00:0015        3004     CALL PLAY", CALL starts at index 24 (7 + 8 spaces + 4 + 5
    // spaces). So the highlight runs from x0 + 24*cell to x0 + 28*cell - 1.
    const int call = (int)lines[1].find("CALL");
    // The two captures are compared over row 1's band (top lh, height lh) to find the first and
    // last inverted pixel columns.
    std::pair<int, int> lit = vt::InvertedColumns(cap, found, lh, lh, back);
    EXPECT_EQ(x0 + call * cell, lit.first);
    EXPECT_EQ(x0 + (call + 4) * cell - 1, lit.second);

    // As in the other serial test, the frame's manager is restored and m_pMainWnd cleared before
    // the fake and the frame go out of scope.
    ui->SetIceMgr(frame.p->GetIceMgr());
    AfxGetApp()->CloseAllDocuments(TRUE);
    vt::PumpMessages();
    AfxGetApp()->m_pMainWnd = nullptr;
}
