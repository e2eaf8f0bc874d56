// Painting: tab expansion, the selected columns of a line, coloured line
// drawing and the paint handler's rows, gutter and marks.
#include "tests/editor/window/window_fixture.h"
#include "editor/store/TWKEditColour.h"
#include <functional>
#include <map>
#include <set>
#include <tuple>
#include <vector>

namespace {

const COLORREF kKeyword = RGB(0, 0, 255), kJump = RGB(128, 0, 128), kComment = RGB(0, 128, 0), kQuote = RGB(255, 0, 0);
const COLORREF kText = RGB(0, 0, 0), kBack = RGB(255, 255, 255);

// Colouring from a keyword file and comment delimiters of its own section.
void ConfigureColouring(TWKEdit* pEdit, const vt::TempDir& dir)
{
    static int s_n = 0;
    std::string section = "Editor\\paint" + std::to_string(++s_n) + " Files";
    std::string keywords = dir.Write("kw.ini", "[Keywords]\r\nmov=1\r\nadd=1\r\njmp=2\r\n[Colors]\r\n1=0,0,255\r\n2=128,0,128\r\n");
    CWinApp* pApp = AfxGetApp();
    pApp->WriteProfileString(section.c_str(), "Keywords", keywords.c_str());
    pApp->WriteProfileInt(section.c_str(), "Chroma", 1);
    pApp->WriteProfileString(section.c_str(), "Comment Start 1", "/*");
    pApp->WriteProfileString(section.c_str(), "Comment End 1", "*/");
    pApp->WriteProfileString(section.c_str(), "Comment Start 2", ";");
    pEdit->SetProfileSection(section.c_str());
    pEdit->LoadSettings();
}

TEST(WindowPaint, ExpandTabsFollowsTheTabStopsAndStopsAtTheBuffer)
{
    TWKEditCtrl ctrl;
    ctrl.GetEdit()->m_bShowTabs = TRUE;
    struct Case { const char* what; std::string source; std::string want; } cases[] = {
        {"tab at column 0", "\tx", "'   x"},
        {"tab at column 2", "ab\tx", "ab' x"},
        {"no tab: copied with the line end", "abc\r\n", "abc\r\n"},
        {"CR LF restarts the column", "a\r\n\tb", "a\r\n'   b"},
    };
    for (const Case& c : cases)
    {
        std::vector<char> buf(TWK_LINE_BUFFER, '#');
        int n = ctrl.ExpandTabs(c.source.data(), buf.data(), (int)c.source.size(), 4, 2);
        EXPECT_EQ((int)c.want.size(), n) << c.what;
        EXPECT_EQ(c.want, std::string(buf.data())) << c.what;
    }

    char untouched[4] = "###";
    EXPECT_EQ(0, ctrl.ExpandTabs("abc", untouched, 0, 4, 2));
    EXPECT_STREQ("###", untouched) << "length 0 writes nothing";

    // A line of 20,000 columns: the expansion ends at the buffer.
    for (const char* fill : {"x", "\t"})
    {
        std::string wide(fill[0] == 'x' ? 20000 : 5000, fill[0]);
        std::vector<char> buf(TWK_LINE_BUFFER + 64, '#');
        EXPECT_EQ(TWK_MAX_COLUMNS, ctrl.ExpandTabs(wide.data(), buf.data(), (int)wide.size(), 4, 2)) << fill;
        EXPECT_EQ('\0', buf[TWK_MAX_COLUMNS]);
        EXPECT_EQ('#', buf[TWK_MAX_COLUMNS + 1]) << "nothing written past the buffer";
    }
}

TEST(WindowPaint, GetLineSelectionGivesTheSelectedColumnsOfALine)
{
    TWKEditCtrl ctrl;
    vt::CtrlHost host(&ctrl);
    host.SetText("zero\r\none one\r\ntwo\r\nthree\r\nfour");
    TWKEdit* e = ctrl.GetEdit();
    auto L = [&](int n) { return e->GetLine(n); };
    struct Case {
        const char* what;
        int mode, startLine, startCol, endLine, endCol;
        int line, len;
        int wantResult, wantStart, wantCount;
    } cases[] = {
        {"stream: start line", 1, 2, 4, 4, 2, 2, 7, 1, 4, 3},
        {"stream: end line", 1, 2, 4, 4, 2, 4, 5, 1, 0, 2},
        {"stream: inner line", 1, 2, 4, 4, 2, 3, 3, 1, 0, 3},
        {"stream: outside line", 1, 2, 4, 4, 2, 5, 4, 0, 0, 0},
        {"stream: above the selection", 1, 2, 4, 4, 2, 1, 4, 0, 0, 0},
        {"stream: one line, cut to its length", 1, 2, 3, 2, 30, 2, 7, 1, 3, 4},
        {"column: past a short line's end", 2, 2, 5, 4, 9, 3, 3, 1, 5, 4},
        {"column: ends given bottom first", 2, 4, 9, 2, 5, 3, 3, 1, 5, 4},
        {"column: outside", 2, 2, 5, 4, 9, 5, 4, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        ctrl.m_nSelMode = c.mode;
        ctrl.m_pSelStartLine = L(c.startLine);
        ctrl.m_nSelStartCol = c.startCol;
        ctrl.m_pSelEndLine = L(c.endLine);
        ctrl.m_nSelEndCol = c.endCol;
        int start = 0, count = 0;
        EXPECT_EQ(c.wantResult, ctrl.GetLineSelection(L(c.line), c.len, &start, &count)) << c.what;
        if (c.wantResult)
        {
            EXPECT_EQ(c.wantStart, start) << c.what;
            EXPECT_EQ(c.wantCount, count) << c.what;
        }
    }
    ctrl.m_pSelEndLine = NULL;
    EXPECT_EQ(0, ctrl.GetLineSelection(L(2), 7, NULL, NULL)) << "a NULL end selects nothing";
    ctrl.m_pSelStartLine = NULL;
}

// The ink colour of each character cell ('.' for none) of one line drawn
// from column nFirstCol. With bRow the line is drawn with its row rectangle
// (3 pixels taller than the font) over stale pixels: "!" is added when the
// row keeps a stale pixel or one outside it changed.
std::string CellColours(const std::map<COLORREF, char>& names, TWKEdit* pEdit, const char* text, int nFirstCol = 0,
                        bool bRow = false)
{
    const COLORREF kStale = RGB(1, 2, 3);
    const int cx = 800, cy = 40;
    BITMAPINFO bi = {};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), cx, -cy, 1, 32, BI_RGB};
    void* bits = nullptr;
    HDC hdc = ::CreateCompatibleDC(NULL);
    HBITMAP hbm = ::CreateDIBSection(hdc, &bi, DIB_RGB_COLORS, &bits, NULL, 0);
    HGDIOBJ oldBmp = ::SelectObject(hdc, hbm);
    LOGFONTA lf = {};
    lf.lfHeight = -16;
    lf.lfQuality = NONANTIALIASED_QUALITY;
    lf.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
    lstrcpyA(lf.lfFaceName, "Courier New");
    HFONT font = ::CreateFontIndirectA(&lf);
    HGDIOBJ oldFont = ::SelectObject(hdc, font);
    ::SetBkColor(hdc, bRow ? kStale : kBack);
    RECT rc = {0, 0, cx, cy};
    ::ExtTextOutA(hdc, 0, 0, ETO_OPAQUE, &rc, NULL, 0, NULL);
    ::SetBkColor(hdc, kBack);
    TEXTMETRICA tm = {};
    ::GetTextMetricsA(hdc, &tm);
    const RECT rcRow = {0, 0, cx, tm.tmHeight + 3};

    vt::SetStoreText(pEdit, text);
    TWKEditLine* pLine = pEdit->GetFirstLine();
    CDC dc;
    dc.Attach(hdc);
    char buf[TWK_LINE_BUFFER];
    int len = (int)strlen(text);
    memcpy(buf, text, len + 1);
    EXPECT_EQ(1, TWKEditDrawLineText(pEdit, pLine, buf, len, nFirstCol, 200, TRUE, &dc, 0, 0, bRow ? &rcRow : NULL));
    dc.Detach();

    std::string out;
    for (int i = 0; i < len - nFirstCol; i++)
    {
        char name = '.';
        for (int x = i * tm.tmAveCharWidth; x < (i + 1) * tm.tmAveCharWidth && name == '.'; x++)
            for (int y = 0; y < tm.tmHeight && name == '.'; y++)
            {
                COLORREF c = ::GetPixel(hdc, x, y);
                if (c != kBack)
                {
                    auto it = names.find(c);
                    name = it == names.end() ? '?' : it->second;
                }
            }
        out += name;
    }
    if (bRow)
    {
        bool bFault = false;
        for (int y = 0; y < cy && !bFault; y++)
            for (int x = 0; x < cx && !bFault; x++)
                bFault = (::GetPixel(hdc, x, y) == kStale) == (y < rcRow.bottom);
        if (bFault)
            out += "!";
    }
    ::SelectObject(hdc, oldFont);
    ::SelectObject(hdc, oldBmp);
    ::DeleteObject(font);
    ::DeleteObject(hbm);
    ::DeleteDC(hdc);
    return out;
}

TEST(WindowPaint, DrawLineTextColoursKeywordsCommentsAndQuotes)
{
    vt::TempDir dir;
    TWKEdit edit;
    ConfigureColouring(&edit, dir);
    ASSERT_EQ(kKeyword, RGB(0, 0, 255));
    std::map<COLORREF, char> names = {{kKeyword, 'k'}, {kJump, 'j'}, {kComment, 'c'}, {kQuote, 'q'}, {kText, 't'}};
    struct Case { const char* what; const char* text; int first; const char* want; } cases[] = {
        {"keyword", "mov r1", 0, "kkk.tt"},
        {"keyword in a comment", "x /* mov */", 0, "t.cc.ccc.cc"},
        {"keyword in quotes", "\"mov\" x", 0, "tqqqt.t"},
        {"line comment", "add ; mov", 0, "kkk.c.ccc"},
        {"unterminated quote", "\"mov x", 0, "tkkk.t"},
        // The store finds no opener on a line once one lies inside quotes.
        {"comment opener inside quotes", "\"a/*b\" c /* x */", 0, "tqqqqt.t.tt.t.tt"},
        // Blanks between runs, which the drawing may join to either side.
        {"blanks between keywords of two colours", "mov  jmp", 0, "kkk..jjj"},
        {"blanks between keywords of one colour", "mov  add", 0, "kkk..kkk"},
        {"blanks before the first keyword", "  jmp x", 0, "..jjj.t"},
        {"a line ending in a keyword", "x, jmp", 0, "tt.jjj"},
        {"blanks and a keyword in a comment", "x ; jmp  y", 0, "t.c.ccc..c"},
        {"scrolled into the blanks", "mov  jmp", 2, "k..jjj"},
        {"scrolled past the text", "mov", 5, ""},
    };
    for (bool bRow : {false, true})
        for (const Case& c : cases)
            EXPECT_EQ(c.want, CellColours(names, &edit, c.text, c.first, bRow))
                << c.what << ": " << c.text << (bRow ? ", drawn with its row" : "");
}

// The comment state of every line from pFrom down: 10 * in-comment + pair.
std::vector<int> CommentStates(TWKEdit& e, TWKEditLine* pFrom)
{
    std::vector<int> out;
    for (TWKEditLine* p = pFrom; p; p = p->pNext)
    {
        int pair = 0;
        int in = e.IsInComment(p, &pair);
        out.push_back(10 * in + (in ? pair : 0));
    }
    return out;
}

// Each line's classes and keyword runs (start, end, colour), as a paint finds
// them; bKeptRunsOff drops the store's kept runs first (worked out afresh).
struct LineColours
{
    std::vector<BYTE> classes;
    std::vector<std::tuple<int, int, COLORREF>> runs;
    bool operator==(const LineColours& o) const { return classes == o.classes && runs == o.runs; }
};
std::vector<LineColours> Colours(TWKEdit& e, bool bKeptRunsOff)
{
    std::vector<LineColours> out;
    if (bKeptRunsOff)
        e.LoadCharTables();   // drops them; the lines alive are each their own
    for (TWKEditLine* p = e.GetFirstLine(); p; p = p->pNext)
    {
        LineColours c;
        c.classes.resize((size_t)p->nLength + 1);
        auto note = [](void* pContext, int nStart, int nEnd) {
            auto* pk = static_cast<std::pair<TWKEdit*, LineColours*>*>(pContext);
            pk->second->runs.emplace_back(nStart, nEnd, pk->first->m_crKeyword);
        };
        std::pair<TWKEdit*, LineColours*> context(&e, &c);
        c.classes.resize(TWKEditClassifyText(&e, p, p->pText ? p->pText : (LPSTR)"", p->pText ? p->nLength : 0,
                                             c.classes.data(), note, &context));
        out.push_back(c);
    }
    return out;
}

// The comment states and keyword runs the store keeps between paints follow
// every kind of edit: after each, the lines asked for colour as the same text
// given to a store afresh, its states and runs worked out anew.
TEST(WindowPaint, KeptColouringFollowsRandomEdits)
{
    vt::TempDir dir;
    TWKEdit e, fresh;
    ConfigureColouring(&e, dir);
    ConfigureColouring(&fresh, dir);
    const char* pieces[] = {"/*", "*/", ";", "\"", "'", "x", " ", "mov", "\\", "/", "*", "jmp", "add", "\r\n"};
    const int nPieces = 14;
    unsigned seed = 2024;
    auto rnd = [&](unsigned n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    std::string text;
    for (int i = 0; i < 60; i++)
    {
        for (int k = rnd(6); k > 0; k--)
            text += pieces[rnd(nPieces - 1)];
        text += i < 59 ? "\r\n" : "";
    }
    vt::SetStoreText(&e, text);
    int checked = 0, nRuns = 0;
    LONG nLinesColoured = 0, nLinesWorked = 0;
    for (int round = 0; round < 1500; round++)
    {
        int lines = TWKEdit::RenumberLines(e.GetFirstLine());
        TWKEditLine* p = e.GetLine(1 + (int)rnd(lines));
        TWKEditPos pos = {p, (int)rnd(e.VisibleEnd(p) + 1)};
        switch (rnd(9))
        {
        case 8:   // the line keeps its length
            if (pos.nOffset < e.VisibleEnd(p))
                e.InsertChar(pos, "mjx;*/\""[rnd(7)], FALSE, TRUE);
            break;
        case 0:
        case 1:
            e.InsertString(pos, pieces[rnd(nPieces - 1)], TRUE, TRUE);
            break;
        case 2:
            if (pos.nOffset < e.VisibleEnd(p))
                e.DeleteChar(pos, TRUE);
            else if (p->pNext)
                e.JoinLine(pos, TRUE);
            break;
        case 3:
            e.SplitLine(pos, TRUE);
            break;
        case 4:
        {
            std::string piece = std::string(pieces[rnd(nPieces)]) + pieces[rnd(nPieces)] + pieces[rnd(nPieces)];
            e.InsertText(pos, piece.c_str(), (int)piece.size(), TRUE);
            break;
        }
        case 5:
        {
            TWKEditLine* pTo = p->pNext && rnd(2) ? p->pNext : p;
            TWKEditPos to = {pTo, (int)rnd(e.VisibleEnd(pTo) + 1)};
            if (TWKEdit::IsPosAtOrBefore(pos, to))
                e.DeleteRange(pos, to, TRUE);
            break;
        }
        case 6:
            e.Undo();
            break;
        default:
            e.Redo();
            break;
        }
        vt::SetStoreText(&fresh, vt::StoreText(&e));
        fresh.FreeCommentStates();
        std::vector<int> want = CommentStates(fresh, fresh.GetFirstLine());
        // A few lines in any order, whose walks meet states kept from
        // several edits before.
        std::vector<TWKEditLine*> all;
        for (TWKEditLine* q = e.GetFirstLine(); q; q = q->pNext)
            all.push_back(q);
        for (int k = 1 + (int)rnd(4); k > 0; k--)
        {
            int n = (int)rnd((unsigned)all.size()), pair = 0;
            int in = e.IsInComment(all[n], &pair);
            ASSERT_EQ(want[n], 10 * in + (in ? pair : 0)) << "round " << round << ", line " << n + 1;
        }
        for (int w : want)
            checked += w != 0;
        if (round % 10 < 8)
            continue;
        // Every line's colours in two rounds out of ten (a paint of the whole
        // text asks for every line's state); the second after one edit.
        if (round % 10 == 9)
        {
            ASSERT_EQ(want, CommentStates(e, e.GetFirstLine())) << "round " << round;
        }
        LONG nBefore = e.GetKeywordLinesWorked();
        std::vector<LineColours> colours = Colours(e, false);
        ASSERT_TRUE(colours == Colours(fresh, true)) << "round " << round;
        if (round % 10 == 9)
        {
            nLinesColoured += (LONG)colours.size();
            nLinesWorked += e.GetKeywordLinesWorked() - nBefore;
        }
        for (const LineColours& c : colours)
            nRuns += (int)c.runs.size();
    }
    EXPECT_GT(checked, 400) << "the edits made comments to check";
    EXPECT_GT(nRuns, 400) << "and keywords";
    EXPECT_LT(nLinesWorked * 4, nLinesColoured) << "most lines were as kept";
}

// Pixels of the control as painted on its window.
struct Painted
{
    HWND hWnd;
    HDC hdc;
    explicit Painted(CWnd& w) : hWnd(w.m_hWnd)
    {
        w.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
        hdc = ::GetDC(hWnd);
    }
    ~Painted() { ::ReleaseDC(hWnd, hdc); }
    COLORREF At(int x, int y) const { return ::GetPixel(hdc, x, y); }
    std::set<COLORREF> In(int left, int top, int right, int bottom) const
    {
        std::set<COLORREF> s;
        for (int y = top; y < bottom; y++)
            for (int x = left; x < right; x++)
                s.insert(At(x, y));
        return s;
    }
};

// A paint of the text as it was works out no comment state again and looks
// no keyword up again; an edit above the view that opens or closes a comment
// there shows at the next paint, whatever kind of edit it is, and so does a
// change of the row or of the keyword settings; one below the view costs the
// paint nothing.
TEST(WindowPaint, CommentStatesAreKeptBetweenPaintsUntilTheTextChanges)
{
    vt::TempDir dir;
    vt::TestCtrl ctrl;
    vt::CtrlHost host(&ctrl);
    TWKEdit* e = ctrl.GetEdit();
    ConfigureColouring(e, dir);
    auto lines = [](const char* first) {
        std::string t = std::string(first) + "\r\n";
        for (int i = 2; i <= 80; i++)
            t += "mov xx\r\n";
        return t;
    };
    LOGFONTA lf = {};
    lf.lfHeight = -16;
    lf.lfQuality = NONANTIALIASED_QUALITY;   // ink in the text's colours only
    lstrcpyA(lf.lfFaceName, "Courier New");
    host.SetText(lines("start"));
    const std::string plain = dir.Write("plain.asm", lines("start")), open = dir.Write("open.asm", lines("/* start"));
    // The ink of the view's first row (line 40), from a whole paint; and the
    // lines whose comment state the paint worked out.
    LONG nKeywordLines = 0;   // the rows whose keywords the paint looked up
    auto firstRow = [&](LONG* pnWorked) {
        ctrl.SetFontIndirect(&lf);   // again after a load starts the view over
        ctrl.SetTopLine(40, FALSE);
        const int h = ctrl.m_nLineHeight, g = ctrl.m_nTextLeft;
        LONG n = e->GetCommentLinesWorked(), k = e->GetKeywordLinesWorked();
        Painted p(ctrl);
        *pnWorked = e->GetCommentLinesWorked() - n;
        nKeywordLines = e->GetKeywordLinesWorked() - k;
        std::set<COLORREF> ink = p.In(g, 0, ctrl.m_rcClient.right, h);
        ink.erase(kBack);
        return ink;
    };
    const std::set<COLORREF> comment = {kComment}, text = {kKeyword, kText};
    LONG nWorked = 0;
    ASSERT_EQ(text, firstRow(&nWorked));
    EXPECT_GE(nWorked, 39) << "the first paint works the lines above out";
    EXPECT_GT(nKeywordLines, 0);
    EXPECT_EQ(text, firstRow(&nWorked));
    EXPECT_EQ(0, nWorked) << "a paint of the same text works nothing out again";
    EXPECT_EQ(0, nKeywordLines) << "nor looks a keyword up again";

    auto at = [&](int line, int offset) { return TWKEditPos{e->GetLine(line), offset}; };
    struct Step { const char* what; std::function<void()> edit; std::set<COLORREF> want; } steps[] = {
        {"an opener typed above", [&] { e->InsertString(at(10, 0), "/*", TRUE, TRUE); }, comment},
        {"its undo", [&] { e->Undo(); }, text},
        {"its redo", [&] { e->Redo(); }, comment},
        {"a closer put in with a line", [&] { e->InsertText(at(20, 0), "*/\r\n", 4, TRUE); }, text},
        {"the closer's line deleted", [&] { e->DeleteRange(at(20, 0), at(21, 0), TRUE); }, comment},
        {"the opener deleted", [&] { e->DeleteChars(at(10, 0), 2, TRUE); }, text},
        {"Replace All puts an opener in", [&] { ctrl.ReplaceAll("start", "/* start", 0); }, comment},
        {"a text loaded without it", [&] { e->LoadFile(plain.c_str()); ctrl.InitView(); }, text},
        {"a text loaded with it", [&] { e->LoadFile(open.c_str()); ctrl.InitView(); }, comment},
        {"a line comment typed before it", [&] { e->InsertChar(at(1, 0), ';', TRUE, TRUE); }, text},
        {"a keyword typed on the row", [&] { e->InsertString(at(40, 0), "jmp ", TRUE, TRUE); }, {kJump, kKeyword, kText}},
        {"the keyword overwritten", [&] {
             for (int i = 0; i < 3; i++)
                 e->InsertChar(at(40, i), "mov"[i], FALSE, TRUE);
         }, text},
        {"the case rule set by hand", [&] { e->m_bCaseSensitive = TRUE; }, {kText}},
        {"the settings read again", [&] { e->LoadSettings(); }, text},
        {"a start character set by hand", [&] { e->m_StartChars['o'] = 'o'; }, {kText}},
    };
    for (const Step& step : steps)
    {
        step.edit();
        EXPECT_EQ(step.want, firstRow(&nWorked)) << step.what;
        EXPECT_GT(nWorked + nKeywordLines, 0) << step.what;
        EXPECT_EQ(step.want, firstRow(&nWorked)) << step.what << ", painted again";
        EXPECT_EQ(0, nWorked) << step.what << ", painted again";
        EXPECT_EQ(0, nKeywordLines) << step.what << ", painted again";
    }
    // An edit below the view changes nothing the paint shows works out.
    ASSERT_LT(40 + ctrl.m_rcClient.bottom / ctrl.m_nLineHeight, 79);
    const std::set<COLORREF> before = firstRow(&nWorked);
    e->InsertString(at(79, 0), "/*", TRUE, TRUE);
    EXPECT_EQ(before, firstRow(&nWorked));
    EXPECT_EQ(0, nWorked) << "an opener typed below the view";
    EXPECT_EQ(0, nKeywordLines) << "an opener typed below the view";
}

TEST(WindowPaint, PaintDrawsTheGutterPatternMarksAndBackgroundRows)
{
    TWKEditCtrl ctrl;
    vt::CtrlHost host(&ctrl);
    host.SetText("abc\r\nbookmarked\r\nlast");
    ctrl.GetEdit()->GetLine(2)->dwFlags |= LINE_BOOKMARK;
    const int h = ctrl.m_nLineHeight, g = ctrl.m_nTextLeft;
    ctrl.GetEdit()->m_crBackground = RGB(255, 255, 200);
    const COLORREF gutter = ::GetSysColor(COLOR_SCROLLBAR), back = ctrl.GetEdit()->m_crBackground;
    ASSERT_NE(gutter, back);
    {
        Painted p(ctrl);
        // The checkerboard: neighbours differ, diagonals agree, two colours.
        for (int row : {0, 4})
        {
            int y = row * h + 2;
            EXPECT_NE(p.At(2, y), p.At(3, y));
            EXPECT_EQ(p.At(2, y), p.At(3, y + 1));
            EXPECT_EQ((std::set<COLORREF>{gutter, back}), p.In(0, row * h, 4, row * h + 4)) << "row " << row;
        }
        // The bookmark dot: blue at the cell's middle, none in other cells.
        EXPECT_EQ(RGB(0, 0, 255), p.At(g / 2, h + h / 2));
        EXPECT_EQ(0u, p.In(0, 0, g, h).count(RGB(0, 0, 255)));
        EXPECT_EQ(0u, p.In(g, h, ctrl.m_rcClient.right, 2 * h).count(RGB(0, 0, 255)));
        // Rows after the last line: pattern, background, no marks.
        EXPECT_EQ((std::set<COLORREF>{gutter, back}), p.In(0, 5 * h, g, 6 * h));
        EXPECT_EQ((std::set<COLORREF>{back}), p.In(g, 5 * h, ctrl.m_rcClient.right, 6 * h));
    }
    // Scrolled past the end of "abc": the row shows background only.
    ctrl.m_nFirstCol = 5;
    ctrl.m_bSelection = TRUE;
    ctrl.m_pSelStartLine = ctrl.m_pSelEndLine = ctrl.GetEdit()->GetFirstLine();
    ctrl.m_nSelEndCol = 3;
    ctrl.GetEdit()->m_pFocusWnd = &ctrl;
    {
        Painted p(ctrl);
        EXPECT_EQ((std::set<COLORREF>{back}), p.In(g, 0, ctrl.m_rcClient.right, h));
    }
    ctrl.m_bSelection = FALSE;
    ctrl.m_pSelStartLine = ctrl.m_pSelEndLine = NULL;
}

// A control with the marks and line colours an application adds: a red box in the gutter of
// every fifth line, and every seventh line in colours of its own.
class MarkedCtrl : public vt::TestCtrl
{
public:
    void DrawGutterMarks(CDC* pDC, LPRECT pRect, TWKEditLine* pLine) override
    {
        vt::TestCtrl::DrawGutterMarks(pDC, pRect, pLine);
        if (pLine && pLine->nLineNo % 5 == 0)
        {
            RECT rc = {pRect->left + 1, pRect->top + 2, pRect->right - 3, pRect->bottom - 2};
            pDC->FillSolidRect(&rc, RGB(255, 0, 0));
        }
    }
    BOOL GetLinePaintColors(TWKEditLine* pLine, COLORREF* pcrBack, COLORREF* pcrText) override
    {
        if (pLine->nLineNo % 7 != 0)
            return FALSE;
        *pcrBack = RGB(255, 255, 0);
        *pcrText = RGB(0, 0, 128);
        return TRUE;
    }
};

// A text with colouring, tabs, lines longer than the view, bookmarks and lines an
// application marks, fewer lines than the view has rows below the top line.
std::string StripText()
{
    std::string t;
    for (int i = 1; i <= 30; i++)
    {
        if (i % 6 == 1)
            t += "label" + std::to_string(i) + ":\t; \"quoted\" /* not a comment";
        else if (i % 6 == 3)
            t += "\tmov\tr1, 'x'\t/* a comment" + std::string(i * 4, '=') + " */ add";
        else if (i % 6 == 4)
            t += std::string(90, 'w') + "\tjmp end";
        else if (i % 6 == 5)
            t += "";
        else
            t += "\tadd\tr" + std::to_string(i) + ", r2\t\t; note";
        t += i < 30 ? "\r\n" : "";
    }
    return t;
}

// The pixels PaintRows leaves in a bitmap of the client's size.
struct PaintedBits
{
    HDC hdc;
    HBITMAP hbm;
    HGDIOBJ hOld;
    DWORD* bits = nullptr;
    int cx, cy;
    PaintedBits(int w, int h) : cx(w), cy(h)
    {
        BITMAPINFO bi = {};
        bi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB};
        hdc = ::CreateCompatibleDC(NULL);
        hbm = ::CreateDIBSection(hdc, &bi, DIB_RGB_COLORS, (void**)&bits, NULL, 0);
        hOld = ::SelectObject(hdc, hbm);
    }
    ~PaintedBits()
    {
        ::SelectObject(hdc, hOld);
        ::DeleteObject(hbm);
        ::DeleteDC(hdc);
    }
    // Paints rc as a paint of that update region does: clipped to it.
    void Paint(vt::TestCtrl& ctrl, const RECT& rc)
    {
        HRGN rgn = ::CreateRectRgnIndirect(&rc);
        ::SelectClipRgn(hdc, rgn);
        ::DeleteObject(rgn);
        CDC dc;
        dc.Attach(hdc);
        ctrl.PaintRows(dc, rc);
        dc.Detach();
        ::SelectClipRgn(hdc, NULL);
        ::GdiFlush();
    }
    std::vector<DWORD> Copy() const { return std::vector<DWORD>(bits, bits + (size_t)cx * cy); }
};

// A paint of part of the window, a row strip, a column strip, the gutter alone, the last
// partial row, the area below the text, leaves every pixel as a whole paint does: the strip
// is made stale first, so that a pixel the paint leaves out shows.
TEST(WindowPaint, AStripPaintsThePixelsOfAWholePaint)
{
    vt::TempDir dir;
    MarkedCtrl ctrl;
    vt::CtrlHost host(&ctrl, 400, 427);
    TWKEdit* e = ctrl.GetEdit();
    ConfigureColouring(e, dir);
    host.SetText(StripText());
    for (int n : {11, 16, 23})
        e->GetLine(n)->dwFlags |= LINE_BOOKMARK;
    const int W = ctrl.m_rcClient.right, H = ctrl.m_rcClient.bottom, h = ctrl.m_nLineHeight, g = ctrl.m_nTextLeft;
    const int cw = ctrl.m_nCharWidth;
    // The last line four rows above the bottom; the selection's lines 14 to 18 in view.
    const int top = 30 - H / h + 5, sel = (14 - top) * h, end = (31 - top) * h;
    ASSERT_TRUE(top >= 1 && top <= 14) << H << " " << h;
    ASSERT_GT(H % h, 0) << "the last row is a partial one";
    struct Strip { const char* what; RECT rc; } strips[] = {
        {"a row strip", {0, h + h / 2, W, 3 * h + 2}},
        {"a column strip in the text", {g + 7 * cw + 3, 0, g + 12 * cw + 1, H}},
        {"one pixel column", {g + 20 * cw + cw / 2, 0, g + 20 * cw + cw / 2 + 1, H}},
        {"the gutter", {0, 0, g, H}},
        {"across the gutter's edge", {g - 3, 0, g + 4, H}},
        {"the right edge", {W - cw - 2, 0, W, H}},
        {"the last partial row", {0, H - H % h, W, H}},
        {"the last line and below it", {0, end - h - 3, W, end + 2 * h + 5}},
        {"a box in the selection", {g + 3 * cw - 1, sel + 1, g + 9 * cw + 2, sel + 4 * h - 1}},
    };
    struct View { const char* what; int firstCol; int selMode; BOOL chroma; } views[] = {
        {"coloured, a stream selection", 0, 1, TRUE},
        {"scrolled right, a column selection", 5, 2, TRUE},
        {"uncoloured, scrolled right", 3, 1, FALSE},
    };
    PaintedBits bits(W, H);
    const RECT all = {0, 0, W, H};
    for (const View& v : views)
    {
        TWKEditPos from = {e->GetLine(14), 6}, to = {e->GetLine(18), 11};
        ctrl.SetSelection(&from, &to, v.selMode == 2);
        e->m_pFocusWnd = &ctrl;
        ctrl.PutTop(top);
        ctrl.m_nFirstCol = v.firstCol;
        e->m_bChroma = v.chroma;
        ASSERT_TRUE(ctrl.m_pSelStartLine && ctrl.m_nSelMode == v.selMode) << v.what;
        bits.Paint(ctrl, all);
        const std::vector<DWORD> whole = bits.Copy();
        for (const Strip& s : strips)
        {
            HBRUSH stale = ::CreateSolidBrush(RGB(1, 2, 3));
            ::FillRect(bits.hdc, &s.rc, stale);
            ::DeleteObject(stale);
            bits.Paint(ctrl, s.rc);
            int nDiffer = 0, nFirst = -1;
            for (size_t k = 0; k < whole.size(); k++)
                if (whole[k] != bits.bits[k] && nDiffer++ == 0)
                    nFirst = (int)k;
            EXPECT_EQ(0, nDiffer) << v.what << ", " << s.what << ": first at (" << nFirst % W << ", " << nFirst / W
                                  << ")";
            memcpy(bits.bits, whole.data(), whole.size() * sizeof(DWORD));
        }
    }
    e->m_bChroma = TRUE;
}

// The window's pixels, its frame and bars with them.
std::vector<DWORD> WindowPixels(CWnd& w)
{
    CRect rc;
    w.GetWindowRect(&rc);
    PaintedBits bits(rc.Width(), rc.Height());
    HDC hdc = ::GetWindowDC(w.m_hWnd);
    ::BitBlt(bits.hdc, 0, 0, rc.Width(), rc.Height(), hdc, 0, 0, SRCCOPY);
    ::ReleaseDC(w.m_hWnd, hdc);
    ::GdiFlush();
    return bits.Copy();
}

// A strip made invalid, or the window grown by one, draws the rows that meet it and no
// others (the gutter alone no text); what a size change leaves on screen, bars included, is
// what a whole paint of the new size shows.
TEST(WindowPaint, AStripOrASizeChangeDrawsOnlyTheRowsThatCameIntoView)
{
    vt::TempDir dir;
    MarkedCtrl ctrl;
    vt::CtrlHost host(&ctrl, 400, 300);
    TWKEdit* e = ctrl.GetEdit();
    ConfigureColouring(e, dir);
    std::string text;
    for (int i = 0; i < 8; i++)
        text += StripText() + "\r\n";
    host.SetText(text);
    ctrl.PutTop(40);
    ctrl.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
    const int W = ctrl.m_rcClient.right, H = ctrl.m_rcClient.bottom, h = ctrl.m_nLineHeight, g = ctrl.m_nTextLeft;
    auto rowsFor = [&](const std::function<void()>& change) {
        ctrl.UpdateWindow();
        LONG n = ctrl.m_nRowsDrawn;
        change();
        ctrl.UpdateWindow();
        return ctrl.m_nRowsDrawn - n;
    };
    auto strip = [&](int l, int t, int r, int b) {
        return rowsFor([&] {
            RECT rc = {l, t, r, b};
            ctrl.InvalidateRect(&rc, FALSE);
        });
    };
    EXPECT_EQ((H + h - 1) / h, rowsFor([&] { ctrl.Invalidate(FALSE); })) << "a whole paint";
    EXPECT_EQ(2, strip(0, 2 * h + 3, W, 3 * h + 8)) << "a strip over two rows";
    EXPECT_EQ(0, strip(0, 0, g, H)) << "the gutter";

    CRect rcWnd;
    ctrl.GetWindowRect(&rcWnd);
    const int cx = rcWnd.Width(), cy = rcWnd.Height();
    struct Size { const char* what; int dx, dy; int rows; } sizes[] = {
        {"grown at the bottom", 0, 20, (H + 19) / h - H / h + 1},
        {"shrunk at the bottom", 0, 0, 0},
        {"grown at the right", 40, 0, -1},
        {"shrunk at the right", 0, 0, -1},
        {"grown at both", 25, 33, -1},
        {"shrunk at both", 0, 0, -1},
    };
    for (const Size& s : sizes)
    {
        LONG n = rowsFor([&] { ctrl.SetWindowPos(NULL, 0, 0, cx + s.dx, cy + s.dy, SWP_NOZORDER | SWP_NOMOVE); });
        if (s.rows >= 0)
        {
            EXPECT_EQ(s.rows, n) << s.what;
        }
        const std::vector<DWORD> shown = WindowPixels(ctrl);
        ctrl.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
        EXPECT_TRUE(shown == WindowPixels(ctrl)) << s.what << ": what shows differs from a whole paint";
    }
    // A font wider than the gutter: a row's text ends short of the right edge, where it
    // moves with the width, uncoloured one column sooner.
    LOGFONTA lf = {};
    lf.lfHeight = -10;
    lf.lfWidth = 21;
    lstrcpyA(lf.lfFaceName, "Courier New");
    ctrl.SetFontIndirect(&lf);
    ASSERT_GT(ctrl.m_nCharWidth, ctrl.m_nTextLeft);
    for (BOOL bChroma : {TRUE, FALSE})
    {
        e->m_bChroma = bChroma;
        ctrl.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
        for (int dx : {ctrl.m_nCharWidth, 2 * ctrl.m_nCharWidth})
        {
            ctrl.SetWindowPos(NULL, 0, 0, cx + dx, cy, SWP_NOZORDER | SWP_NOMOVE);
            ctrl.UpdateWindow();
            const std::vector<DWORD> shown = WindowPixels(ctrl);
            ctrl.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
            EXPECT_TRUE(shown == WindowPixels(ctrl)) << "wide font, grown by " << dx << (bChroma ? "" : ", uncoloured");
        }
        ctrl.SetWindowPos(NULL, 0, 0, cx, cy, SWP_NOZORDER | SWP_NOMOVE);
    }
    e->m_bChroma = TRUE;
}

// A control that counts the frame paints that reach the system's drawing.
class FrameCountingCtrl : public vt::TestCtrl
{
public:
    int m_nFramesDrawn = 0;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_NCPAINT)
            m_nFramesDrawn++;
        return vt::TestCtrl::DefWindowProc(message, wParam, lParam);
    }
};

// A window covered by another, as a document behind others in their area, is not sent to
// draw its bars when its frame is invalidated; one whose bar shows draws it; and what shows
// once the cover goes, bars included, is what a whole paint shows.
TEST(WindowPaint, AFrameNothingOfWhichShowsIsNotDrawn)
{
    FrameCountingCtrl ctrl;
    vt::CtrlHost host(&ctrl, 300, 200);
    host.SetText(vt::NumberedLines(100));
    // The control in a frame of its own that a sibling covers, as the documents' frames are.
    CWnd frame, cover;
    const DWORD dwChild = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    LPCSTR cls = AfxRegisterWndClass(0, ::LoadCursor(NULL, IDC_ARROW), (HBRUSH)(COLOR_WINDOW + 1));
    CRect rcCtrl;
    ctrl.GetWindowRect(&rcCtrl);
    ASSERT_TRUE(frame.CreateEx(0, cls, "frame", dwChild, CRect(0, 0, rcCtrl.Width(), rcCtrl.Height()), &host.host, 7));
    ctrl.SetParent(&frame);
    ctrl.SetWindowPos(NULL, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ASSERT_TRUE(cover.CreateEx(0, cls, "cover", dwChild, CRect(0, 0, rcCtrl.Width() + 10, rcCtrl.Height() + 10),
                               &host.host, 8));
    cover.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    vt::PumpMessages();
    auto framesDrawn = [&] {
        ctrl.UpdateWindow();
        int n = ctrl.m_nFramesDrawn;
        ctrl.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
        return ctrl.m_nFramesDrawn - n;
    };
    EXPECT_EQ(0, framesDrawn()) << "covered whole";
    // The cover leaves the vertical bar showing.
    CRect rcClient;
    ctrl.GetClientRect(&rcClient);
    cover.SetWindowPos(NULL, 0, 0, rcClient.Width() - 2, rcCtrl.Height() + 10, SWP_NOMOVE | SWP_NOZORDER);
    vt::PumpMessages();
    EXPECT_EQ(1, framesDrawn()) << "the bar shows";
    cover.ShowWindow(SW_HIDE);
    ctrl.UpdateWindow();
    const std::vector<DWORD> shown = WindowPixels(ctrl);
    ctrl.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
    EXPECT_TRUE(shown == WindowPixels(ctrl)) << "what shows once uncovered differs from a whole paint";
    ctrl.SetParent(&host.host);
    cover.DestroyWindow();
    frame.DestroyWindow();
}

} // namespace
