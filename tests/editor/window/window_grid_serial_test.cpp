// Text on its character grid, as a user sees it and points at it: whatever face the system
// gives for the font asked for, each glyph of a coloured line sits in its cell, the caret after
// End stands right behind the last glyph, a click on a glyph puts the caret before it and a
// found word's highlight covers its glyphs. Real clicks and keys, the window's pixels: alone.
#include "tests/editor/window/window_fixture.h"
#include "tests/harness/text_grid.h"
#include "tests/harness/user_input.h"

namespace {

const COLORREF kBack = RGB(255, 255, 224);

// Keywords in blue, quotes in red, ";" comments in green, in a section of the test's own.
void ConfigureColouring(TWKEdit* pEdit, const vt::TempDir& dir)
{
    std::string section = "Editor\\grid Files";
    std::string keywords = dir.Write("kw.ini", "[Keywords]\r\nSUB=1\r\nHALT=1\r\n[Colors]\r\n1=0,0,255\r\n");
    CWinApp* pApp = AfxGetApp();
    pApp->WriteProfileString(section.c_str(), "Keywords", keywords.c_str());
    pApp->WriteProfileInt(section.c_str(), "Chroma", 1);
    pApp->WriteProfileString(section.c_str(), "Comment Start 1", ";");
    pEdit->SetProfileSection(section.c_str());
    pEdit->LoadSettings();
    pEdit->m_crQuote = RGB(255, 0, 0);
    pEdit->m_crComment = RGB(0, 128, 0);
    pEdit->m_crBackground = kBack;
}

int CALLBACK NoteProportionalFace(const LOGFONTA* plf, const TEXTMETRICA* ptm, DWORD type, LPARAM p)
{
    // The bit set means a variable pitch.
    if (!(ptm->tmPitchAndFamily & TMPF_FIXED_PITCH) || !(type & TRUETYPE_FONTTYPE) || plf->lfFaceName[0] == '@')
        return 1;
    *reinterpret_cast<std::string*>(p) = plf->lfFaceName;
    return 0;
}

// The first face the system has whose glyphs are not all one width.
std::string ProportionalFace()
{
    std::string face;
    HDC dc = ::GetDC(NULL);
    LOGFONTA lf = {};
    lf.lfCharSet = ANSI_CHARSET;
    ::EnumFontFamiliesExA(dc, &lf, NoteProportionalFace, reinterpret_cast<LPARAM>(&face), 0);
    ::ReleaseDC(NULL, dc);
    return face;
}

} // namespace

TEST(WindowGridSerial, GlyphsCaretClicksAndHighlightShareTheCellsOfTheFontAsDrawn)
{
    const std::vector<std::string> lines = {".include \"defs.inc\"", "loop:   SUB A, B ; tone", "        HALT"};
    struct Face { const char* what; std::string name; int weight, width; BYTE pitch; } faces[] = {
        // The source views' font, as the system maps it.
        {"the views' FixedSys", "FixedSys", FW_NORMAL, 0, FIXED_PITCH},
        // Here a face whose average width is not its glyphs' advance.
        {"a bold FixedSys 12 wide", "FixedSys", FW_BOLD, 12, FIXED_PITCH},
        {"a proportional face", ProportionalFace(), FW_NORMAL, 0, VARIABLE_PITCH | FF_SWISS},
    };
    for (const Face& face : faces) {
        SCOPED_TRACE(face.what + std::string(" (") + face.name + ")");
        CFont font;
        ASSERT_TRUE(font.CreateFont(-15, face.width, 0, 0, face.weight, FALSE, FALSE, FALSE, ANSI_CHARSET,
                                    OUT_DEVICE_PRECIS, 0, NONANTIALIASED_QUALITY, face.pitch, face.name.c_str()));
        vt::TempDir dir;
        TWKEditCtrl ctrl;
        vt::CtrlHost host(&ctrl, 500, 200);
        ConfigureColouring(ctrl.GetEdit(), dir);
        host.SetText(lines[0] + "\r\n" + lines[1] + "\r\n" + lines[2]);
        ctrl.SetFont(&font, TRUE);
        HFONT shown = (HFONT)ctrl.GetFont()->GetSafeHandle();
        const int cell = vt::FontCell(shown), lh = ctrl.m_nLineHeight, x0 = ctrl.m_nTextLeft;
        const int right = ctrl.m_rcClient.right;

        // Each row's glyphs where the grid puts them: the window's cells are the font's.
        vt::BringToFront(host.host.m_hWnd);
        vt::Capture cap = vt::PaintedCapture(ctrl.m_hWnd);
        ASSERT_FALSE(cap.Empty());
        EXPECT_EQ(cell, ctrl.m_nCharWidth);
        for (int row = 0; row < 3; row++)
            EXPECT_EQ(0, vt::OffGridPixels(cap, row * lh, x0, right, lh, shown, lines[row], x0, ctrl.m_nCharWidth,
                                           RGB(0, 0, 0), kBack))
                << "row " << row << ": " << lines[row];
        EXPECT_GT(cap.Count({x0, lh, right, 2 * lh}, RGB(0, 0, 255)), 0) << "SUB in the keyword colour";
        const int lastInk = vt::LastInk(cap, 0, x0, right, lh, kBack);
        const int tInk = vt::GlyphInk(cap, lh, x0, right, lh, shown, 't', 0, kBack);
        ASSERT_GE(tInk, 0) << "the t of tone";

        // End: the caret stands right of the last glyph, less than a cell behind it.
        host.TakeFocus();
        vt::ClickAt(ctrl.m_hWnd, {x0 + 1, lh / 2});
        ASSERT_TRUE(vt::WaitUntil([&] { return ::GetFocus() == ctrl.m_hWnd; }));
        vt::PressKeys("End");
        ASSERT_TRUE(vt::WaitUntil([&] { return ctrl.m_nCaretCol == (int)lines[0].size(); }));
        POINT caret = {};
        ASSERT_TRUE(::GetCaretPos(&caret));
        EXPECT_GT(caret.x, lastInk);
        EXPECT_LE(caret.x - lastInk, cell);

        // A click on the left of a glyph: the caret before that character.
        vt::ClickAt(ctrl.m_hWnd, {tInk + 1, lh + lh / 2});
        const int tCol = (int)lines[1].find("tone");
        EXPECT_TRUE(vt::WaitUntil([&] { return ctrl.m_nCaretLine == 2 && ctrl.m_nCaretCol == tCol; }))
            << "column " << ctrl.m_nCaretCol << " of line " << ctrl.m_nCaretLine;

        // A found word: the highlight is the word's cells, the glyphs shown inverted in them.
        ASSERT_TRUE(ctrl.FindText("HALT", TRUE));
        ctrl.HideCaret();
        vt::Capture found = vt::PaintedCapture(ctrl.m_hWnd);
        ctrl.ShowCaret();
        const int halt = (int)lines[2].find("HALT");
        std::pair<int, int> lit = vt::InvertedColumns(cap, found, 2 * lh, lh, kBack);
        EXPECT_EQ(x0 + halt * ctrl.m_nCharWidth, lit.first);
        EXPECT_EQ(x0 + (halt + 4) * ctrl.m_nCharWidth - 1, lit.second);
        EXPECT_EQ(0, vt::OffGridPixels(found, 2 * lh, x0, x0 + halt * ctrl.m_nCharWidth, lh, shown, lines[2], x0,
                                       ctrl.m_nCharWidth, RGB(0, 0, 0), kBack))
            << "the blanks before the word stay as they were";
    }
}
