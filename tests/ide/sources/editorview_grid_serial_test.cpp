// The sample's main.asm in a source view, in the view's own font as the system maps it: its
// glyphs on their character grid, End leaving the caret right behind the last glyph, a click on
// a glyph giving that glyph's column in the status bar. Real keys and clicks, the window's
// pixels: run alone.
#include "tests/ide/sources/sourcedoc_fixture.h"
#include "tests/harness/sample_copy.h"
#include "tests/harness/text_grid.h"
#include "tests/harness/user_input.h"
#include <algorithm>
#include <fstream>
#include <sstream>

namespace {

using Views = vt::SourceFixture;

std::vector<std::string> FileLines(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

} // namespace

TEST_F(Views, MainAsmSitsOnItsGridAndTheCaretAndClicksMeetItsGlyphs)
{
    vt::SampleCopy sample;
    std::vector<std::string> lines = FileLines(sample.Folder() + "main.asm");
    ASSERT_GT(lines.size(), 10u);
    CAsmIDEDoc* pDoc = Open(sample.Folder() + "main.asm");
    ASSERT_TRUE(pDoc);
    C_IDEEditorView* pView = ViewOf(pDoc);
    ASSERT_TRUE(pView);
    pView->GetParentFrame()->ShowWindow(SW_SHOWMAXIMIZED);
    vt::BringToFront(frame.hWnd);
    pView->SetFocus();

    const COLORREF back = pView->GetEdit()->m_crBackground;
    HFONT font = (HFONT)pView->GetFont()->GetSafeHandle();
    const int lh = pView->m_nLineHeight, x0 = pView->m_nTextLeft, cell = pView->m_nCharWidth;
    EXPECT_EQ(vt::FontCell(font), cell) << "the view's cells are its font's";
    pView->HideCaret();
    vt::Capture cap = vt::PaintedCapture(pView->m_hWnd);
    pView->ShowCaret();
    ASSERT_FALSE(cap.Empty());
    ASSERT_GT(cap.cx, x0 + (int)lines[0].size() * cell) << "the first line fits in the view";
    for (int row = 0; row < 12; row++)
        EXPECT_EQ(0, vt::OffGridPixels(cap, row * lh, x0, cap.cx, lh, font, lines[row], x0, cell, RGB(0, 0, 0), back))
            << lines[row];

    // End on the first line: the caret right behind its last glyph.
    const int lastInk = vt::LastInk(cap, 0, x0, cap.cx, lh, back);
    vt::ClickAt(pView->m_hWnd, { x0 + 1, lh / 2 });
    vt::PressKeys("End");
    std::string endPane = "Ln 1, Col " + std::to_string(lines[0].size() + 1);
    EXPECT_TRUE(vt::WaitUntil([&] { return frame.p->GetStatusBar()->GetPaneText(3) == endPane.c_str(); }))
        << (LPCSTR)frame.p->GetStatusBar()->GetPaneText(3);
    POINT caret = {};
    ASSERT_TRUE(::GetCaretPos(&caret));
    EXPECT_GT(caret.x, lastInk);
    EXPECT_LE(caret.x - lastInk, cell);

    // A click on the "t" of "tone": that column.
    const size_t tone = lines[0].find("tone");
    ASSERT_NE(std::string::npos, tone);
    int nth = (int)std::count(lines[0].begin(), lines[0].begin() + tone, 't');
    int t = vt::GlyphInk(cap, 0, x0, cap.cx, lh, font, 't', nth, back);
    ASSERT_GE(t, 0);
    vt::ClickAt(pView->m_hWnd, { t + 1, lh / 2 });
    std::string tPane = "Ln 1, Col " + std::to_string(tone + 1);
    EXPECT_TRUE(vt::WaitUntil([&] { return frame.p->GetStatusBar()->GetPaneText(3) == tPane.c_str(); }))
        << (LPCSTR)frame.p->GetStatusBar()->GetPaneText(3);
}
