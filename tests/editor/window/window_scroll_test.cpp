// Scrolling and caret placement: the vertical scale, resizing, keeping the
// caret visible, the scroll-bar messages and the drag-scroll steps.
#include "tests/editor/window/window_fixture.h"
#include "editor/store/TWKEditSearch.h"
#include <algorithm>
#include <functional>
#include <vector>

namespace {

// Records the hints it announces and the caret-moved calls.
class ScrollCtrl : public TWKEditCtrl
{
public:
    // Every hint passed to UpdateViews, in the order announced, before the base class handles it.
    std::vector<LPARAM> hints;
    // Counts OnCaretMoved calls; the override does not call the base, so the count is the only
    // effect.
    int caretMoves = 0;
    void UpdateViews(CWnd* pSender, LPARAM lHint, CObject* pHint) override
    {
        hints.push_back(lHint);
        TWKEditCtrl::UpdateViews(pSender, lHint, pHint);
    }
    void OnCaretMoved() override { caretMoves++; }
    // Sets the caret's line pointer, line number and column directly, without scrolling, so each
    // test can then call EnsureCaretVisible on a caret that is out of view.
    void PutCaret(int line, int col)
    {
        m_pCaretLine = GetEdit()->GetLine(line);
        m_nCaretLine = line;
        m_nCaretCol = col;
    }
};

// SIF_ALL fetches range, page, position and track position in one call.
SCROLLINFO VertInfo(HWND hWnd)
{
    SCROLLINFO si = {sizeof si, SIF_ALL};
    ::GetScrollInfo(hWnd, SB_VERT, &si);
    return si;
}

TEST(WindowScroll, VerticalScaleKeepsLongTextsWithinSixteenBits)
{
    // Each case pairs a line count with the scale and bar maximum it should give, and the maximum
    // is (lines - 1) / scale. At 65536 lines that is 65535 with scale 1, the largest that still
    // fits. One more line forces scale 2, giving 65536 / 2 = 32768. At 70000 lines, 69999 / 2
    // gives 34999.
    struct Case { int lines; int wantScale; int wantMax; } cases[] = {
        {65536, 1, 65535},
        {65537, 2, 32768},
        {70000, 2, 34999},
    };
    for (const Case& c : cases)
    {
        ScrollCtrl ctrl;
        vt::CtrlHost host(&ctrl);
        host.SetText(vt::NumberedLines(c.lines));
        EXPECT_EQ(c.wantScale, ctrl.m_nVScrollScale) << c.lines;
        EXPECT_EQ(c.wantMax, VertInfo(ctrl.m_hWnd).nMax) << c.lines;
        if (c.lines == 70000)
        {
            for (int p : {0, 1, 34999, 1000})
            {
                ctrl.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, p), 0);
                EXPECT_EQ(2 * p + 1, ctrl.m_nTopLine) << "thumb " << p;
                EXPECT_EQ(ctrl.GetEdit()->GetLine(2 * p + 1), ctrl.m_pTopLine);
            }
            // After the last thumb move to 1000, the control's GetScrollPos is expected to give
            // the bar position multiplied by the scale, 2000, not 1000.
            EXPECT_EQ(2 * 1000, ctrl.GetScrollPos(SB_VERT)) << "read back in lines";
        }
    }
}

TEST(WindowScroll, ResizeShowingTheWholeTextSnapsBackToLineOne)
{
    ScrollCtrl ctrl;
    vt::CtrlHost host(&ctrl, 300, 60);
    host.SetText(vt::NumberedLines(10));
    ctrl.SetTopLine(6, FALSE);
    EXPECT_EQ(6, ctrl.m_nTopLine);
    ctrl.MoveWindow(0, 0, 300, 40 * ctrl.m_nLineHeight);
    EXPECT_EQ(1, ctrl.m_nTopLine);
    EXPECT_EQ(ctrl.GetEdit()->GetFirstLine(), ctrl.m_pTopLine);
}

TEST(WindowScroll, EnsureCaretVisibleScrollsByItsRules)
{
    ScrollCtrl ctrl;
    vt::CtrlHost host(&ctrl, 400, 300);
    std::string text;
    for (int i = 1; i <= 100; i++)
        text += std::string(200, 'a' + i % 26) + "\r\n";
    host.SetText(text);
    ctrl.SetFocus();
    // Only whole rows and whole columns count here, by integer division of the client size.
    const int rows = ctrl.m_rcClient.bottom / ctrl.m_nLineHeight;
    const int cols = ctrl.m_rcClient.right / ctrl.m_nCharWidth;
    const int h = ctrl.m_nLineHeight;
    ASSERT_GT(rows, 6);

    // One line below the last whole row: the caret line becomes the top line.
    ctrl.PutCaret(rows + 1, 0);
    ctrl.EnsureCaretVisible();
    // The caret lies just past the last whole row, and the expected top is exactly the caret line,
    // not the least scroll that would show it.
    EXPECT_EQ(rows + 1, ctrl.m_nTopLine);
    EXPECT_EQ(ctrl.m_pCaretLine, ctrl.m_pTopLine);

    // Horizontally in steps of the tab size.
    ctrl.GetEdit()->m_nTabSize = 4;
    ctrl.PutCaret(rows + 1, cols + 5);
    ctrl.EnsureCaretVisible();
    EXPECT_EQ(0, ctrl.m_nFirstCol % 4);
    EXPECT_LT(ctrl.m_nCaretCol - ctrl.m_nFirstCol, cols - 1);
    EXPECT_GE(ctrl.m_nCaretCol - (ctrl.m_nFirstCol - 4), cols - 1) << "the smallest such step";
    // A caret at column 2 lies in the first page of columns, so the first column goes back to 0.
    ctrl.PutCaret(rows + 1, 2);
    ctrl.EnsureCaretVisible();
    EXPECT_EQ(0, ctrl.m_nFirstCol);

    // The avoid rectangle near the bottom (more rows free above): caret to the top.
    ctrl.SetTopLine(40, FALSE);
    ctrl.PutCaret(40 + rows - 2, 0);
    // The rectangle covers the last three rows and holds the caret row, rows - 2. It is converted
    // to screen coordinates before being stored in m_rcAvoid. The test expects the rectangle to be
    // emptied once it has been used.
    RECT rc = {0, (rows - 3) * h, 200, rows * h};
    ctrl.ClientToScreen(&rc);
    ctrl.m_rcAvoid = rc;
    ctrl.EnsureCaretVisible();
    EXPECT_EQ(40 + rows - 2, ctrl.m_nTopLine);
    EXPECT_TRUE(::IsRectEmpty(&ctrl.m_rcAvoid));

    // Near the top (more rows free below): the text moves down until the
    // caret row is just below it.
    ctrl.SetTopLine(40, FALSE);
    ctrl.PutCaret(41, 0);
    // The rectangle covers three and a half rows from the top, and the caret is on row 1. The
    // expected caret row is 4, the first whole row below the rectangle, since the half row is
    // rounded up.
    RECT top = {0, 0, 200, 3 * h + h / 2};
    ctrl.ClientToScreen(&top);
    ctrl.m_rcAvoid = top;
    ctrl.EnsureCaretVisible();
    EXPECT_EQ(4 * h, (ctrl.m_nCaretLine - ctrl.m_nTopLine) * h);
    EXPECT_EQ(ctrl.GetEdit()->GetLine(ctrl.m_nTopLine), ctrl.m_pTopLine);

    // Updates off: nothing placed, no caret-moved call.
    int moves = ctrl.caretMoves;
    POINT before = {};
    ::GetCaretPos(&before);
    ctrl.m_bUpdate = FALSE;
    ctrl.PutCaret(90, 0);
    ctrl.EnsureCaretVisible();
    POINT after = {};
    ::GetCaretPos(&after);
    EXPECT_EQ(moves, ctrl.caretMoves);
    EXPECT_EQ(before.y, after.y);
    ctrl.m_bUpdate = TRUE;
    ctrl.EnsureCaretVisible();
    EXPECT_EQ(moves + 1, ctrl.caretMoves);

    // A caret scrolled out to the left is parked at x = -10.
    ctrl.m_nFirstCol = 10;
    ctrl.m_nCaretCol = 2;
    ctrl.PositionCaret();
    ::GetCaretPos(&after);
    EXPECT_EQ(-10, after.x);
}

TEST(WindowScroll, ScrollBarMessagesMoveTheTopLineAndTheFirstColumn)
{
    ScrollCtrl ctrl;
    vt::CtrlHost host(&ctrl, 400, 300);
    host.SetText(vt::NumberedLines(100));
    const int rows = ctrl.m_rcClient.bottom / ctrl.m_nLineHeight;
    struct V { const char* what; UINT code; int start; int want; bool hint; } vcases[] = {
        {"line down", SB_LINEDOWN, 20, 21, false},
        {"line up", SB_LINEUP, 20, 19, false},
        {"page down", SB_PAGEDOWN, 20, 20 + rows, false},
        {"page up", SB_PAGEUP, 50, 50 - rows, true},
        {"page up at the top", SB_PAGEUP, 1, 1, false},
        {"line down at the end", SB_LINEDOWN, 100, 100, false},
        {"top does nothing", SB_TOP, 20, 20, false},
        {"bottom does nothing", SB_BOTTOM, 20, 20, false},
        {"end scroll does nothing", SB_ENDSCROLL, 20, 20, false},
    };
    for (const V& c : vcases)
    {
        ctrl.SetTopLine(c.start, FALSE);
        // The hints are cleared after SetTopLine, so only those sent by the scroll message are
        // counted.
        ctrl.hints.clear();
        ctrl.SendMessage(WM_VSCROLL, MAKEWPARAM(c.code, 0), 0);
        EXPECT_EQ(c.want, ctrl.m_nTopLine) << c.what;
        EXPECT_EQ(ctrl.GetEdit()->GetLine(c.want), ctrl.m_pTopLine) << c.what;
        EXPECT_EQ(c.hint ? 1u : 0u, ctrl.hints.size()) << c.what;
        if (c.hint && !ctrl.hints.empty())
        {
            EXPECT_EQ(TWK_HINT_SCROLL, ctrl.hints[0]);
        }
        // m_bInScroll must be cleared again once each message has been handled.
        EXPECT_FALSE(ctrl.m_bInScroll);
    }

    // A page is 32 columns here, as in 40 to 8 and 40 to 72. A page left from 10 stops at 0, and a
    // page right from TWK_MAX_COLUMNS - 5 stops at the limit. The thumb position is taken directly
    // as the column.
    struct H { const char* what; UINT code; int pos; int start; int want; } hcases[] = {
        {"line left", SB_LINELEFT, 0, 40, 39},
        {"line left at 0", SB_LINELEFT, 0, 0, 0},
        {"line right", SB_LINERIGHT, 0, 40, 41},
        {"line right at the limit", SB_LINERIGHT, 0, TWK_MAX_COLUMNS, TWK_MAX_COLUMNS},
        {"page left", SB_PAGELEFT, 0, 40, 8},
        {"page left not below 0", SB_PAGELEFT, 0, 10, 0},
        {"page right", SB_PAGERIGHT, 0, 40, 72},
        {"page right not above the limit", SB_PAGERIGHT, 0, TWK_MAX_COLUMNS - 5, TWK_MAX_COLUMNS},
        {"thumb", SB_THUMBTRACK, 100, 40, 100},
        {"left does nothing", SB_LEFT, 0, 40, 40},
        {"right does nothing", SB_RIGHT, 0, 40, 40},
    };
    for (const H& c : hcases)
    {
        ctrl.m_nFirstCol = c.start;
        ctrl.SendMessage(WM_HSCROLL, MAKEWPARAM(c.code, c.pos), 0);
        EXPECT_EQ(c.want, ctrl.m_nFirstCol) << c.what;
        // The bar itself keeps its thumb within the last page.
        SCROLLINFO si = {sizeof si, SIF_ALL};
        ::GetScrollInfo(ctrl.m_hWnd, SB_HORZ, &si);
        // The highest position the thumb can take is nMax - nPage + 1. The bar is expected to show
        // the column capped there, and it is checked only when the column actually changed.
        int last = si.nMax - (int)si.nPage + 1;
        if (c.want != c.start)
        {
            EXPECT_EQ(c.want < last ? c.want : last, ctrl.GetScrollPos(SB_HORZ)) << c.what;
        }
    }
}

TEST(WindowScroll, OnScrollStepsOneLineOrColumnForDragging)
{
    ScrollCtrl ctrl;
    vt::CtrlHost host(&ctrl, 400, 300);
    host.SetText(vt::NumberedLines(30));
    // The low byte of the code is the horizontal step and the high byte the vertical one. In these
    // cases 0 means left or up and 1 means right or down. 0xFF marks an axis with no step, and 2
    // or 3 are codes OnScroll does not step on.
    const UINT none = 0xFF;
    struct Case {
        const char* what;
        UINT h, v;
        BOOL doScroll;
        int firstCol, topLine, caretLine;
        BOOL want;
        int wantFirstCol, wantTop;
    } cases[] = {
        {"left", 0, none, TRUE, 5, 10, 10, TRUE, 4, 10},
        {"left at column 0", 0, none, TRUE, 0, 10, 10, FALSE, 0, 10},
        {"right", 1, none, TRUE, 5, 10, 10, TRUE, 6, 10},
        {"up", none, 0, TRUE, 0, 10, 10, TRUE, 0, 9},
        {"up at the first line", none, 0, TRUE, 0, 1, 10, FALSE, 0, 1},
        {"down", none, 1, TRUE, 0, 10, 12, TRUE, 0, 11},
        {"down with the caret on the last line", none, 1, TRUE, 0, 10, 30, FALSE, 0, 10},
        {"both: the vertical result counts", 0, 1, TRUE, 0, 10, 30, FALSE, 0, 10},
        {"asked only", 1, 0, FALSE, 5, 10, 10, TRUE, 5, 10},
        {"no line code", 2, 3, TRUE, 5, 10, 10, FALSE, 5, 10},
    };
    for (const Case& c : cases)
    {
        ctrl.m_nFirstCol = c.firstCol;
        ctrl.SetTopLine(c.topLine, FALSE);
        ctrl.PutCaret(c.caretLine, 0);
        // OnScroll returns whether a step can be taken. When doScroll is FALSE, it only answers,
        // as the "asked only" case shows: TRUE, with nothing moved.
        EXPECT_EQ(c.want, ctrl.OnScroll(MAKEWORD(c.h, c.v), 0, c.doScroll)) << c.what;
        EXPECT_EQ(c.wantFirstCol, ctrl.m_nFirstCol) << c.what;
        EXPECT_EQ(c.wantTop, ctrl.m_nTopLine) << c.what;
        EXPECT_FALSE(ctrl.m_bInScroll) << c.what;
    }
}

TEST(WindowScroll, SetTopLineStaysWithinTheText)
{
    ScrollCtrl ctrl;
    vt::CtrlHost host(&ctrl);
    host.SetText(vt::NumberedLines(30));
    struct Case { int n; int want; } cases[] = {{-5, 1}, {0, 1}, {1, 1}, {17, 17}, {30, 30}, {31, 30}, {500, 30}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(0, ctrl.SetTopLine(c.n, TRUE));
        EXPECT_EQ(c.want, ctrl.m_nTopLine) << c.n;
        EXPECT_EQ(ctrl.GetEdit()->GetLine(c.want), ctrl.m_pTopLine) << c.n;
    }
}

// Keeping the caret in view never scrolls past the end: after a Replace All whose last match is
// near the end, and Undo and Redo from the top of the text, the first visible line is at most
// lines - rows + 1, the caret is shown, the bar says so, and the last whole row shows text. An
// Undo where the view stands, its caret in view, leaves the view where it is, as any edit
// there does (the text shrinks by a line under it). The text takes a scaled bar.
TEST(WindowScroll, KeepingTheCaretInViewNeverScrollsPastTheEnd)
{
    vt::TestCtrl ctrl;
    vt::CtrlHost host(&ctrl, 400, 300);
    host.SetText(vt::NumberedLines(70000));
    TWKEdit* e = ctrl.GetEdit();
    // The undo history is cleared, so the Undo and Redo steps below act only on this test's
    // Replace All.
    e->ResetUndo();
    const int rows = ctrl.Rows();
    ASSERT_GT(rows, 3);
    ASSERT_EQ(2, ctrl.m_nVScrollScale);
    // Each of the 11 replacements adds a line break, so the count grows by 11. Each Undo then
    // takes back one line and the Redo restores one, which gives 70010, 70009 and 70010.
    struct Step { const char* what; int lines; bool stays; std::function<void()> act; } steps[] = {
        {"Replace All", 70011, false, [&] { EXPECT_EQ(11, ctrl.ReplaceAll("line 6999", "LINE 6999\r\n", SEARCH_MATCHCASE)); }},
        {"Undo where it stands", 70010, true, [&] { ctrl.SendMessage(WM_COMMAND, ID_EDIT_UNDO); }},
        {"Undo from the top", 70009, false, [&] { ctrl.SetTopLine(1, FALSE); ctrl.PutCaret(1, 0); ctrl.SendMessage(WM_COMMAND, ID_EDIT_UNDO); }},
        {"Redo from the top", 70010, false, [&] { ctrl.SetTopLine(1, FALSE); ctrl.PutCaret(1, 0); ctrl.SendMessage(WM_COMMAND, ID_EDIT_REDO); }},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.what);
        // The top is recorded before each step, so the step that should leave the view in place
        // can be checked.
        const int top = ctrl.m_nTopLine;
        step.act();
        vt::PumpMessages();
        const int count = e->m_nLineCount;
        EXPECT_EQ(step.lines, count);
        if (step.stays)
        {
            EXPECT_EQ(top, ctrl.m_nTopLine);
            EXPECT_LE(ctrl.m_nTopLine, ctrl.m_nCaretLine);
            EXPECT_LT(ctrl.m_nCaretLine - ctrl.m_nTopLine, rows);
            continue;
        }
        EXPECT_LE(ctrl.m_nTopLine, count - rows + 1);
        EXPECT_GT(ctrl.m_nCaretLine, count - rows) << "the caret is in the last rows";
        EXPECT_LE(ctrl.m_nTopLine, ctrl.m_nCaretLine);
        EXPECT_LT(ctrl.m_nCaretLine - ctrl.m_nTopLine, rows);
        EXPECT_EQ(e->GetLine(ctrl.m_nTopLine), ctrl.m_pTopLine);
        // With scale 2, the bar position is (top - 1) / 2 using integer division, so top 69992
        // gives 34995.
        EXPECT_EQ((ctrl.m_nTopLine - 1) / 2, VertInfo(ctrl.m_hWnd).nPos);
        // The last whole row has ink of the text.
        ctrl.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
        HDC hdc = ::GetDC(ctrl.m_hWnd);
        // A pixel near the right edge in the first pixel row is taken as the background. The loop
        // counts pixels in the first six character cells of the last whole row that differ from
        // it.
        const COLORREF back = ::GetPixel(hdc, ctrl.m_rcClient.right - 2, 1);
        int ink = 0;
        for (int y = (rows - 1) * ctrl.m_nLineHeight; y < rows * ctrl.m_nLineHeight; y++)
            for (int x = ctrl.m_nTextLeft; x < ctrl.m_nTextLeft + 6 * ctrl.m_nCharWidth; x++)
                ink += ::GetPixel(hdc, x, y) != back;
        ::ReleaseDC(ctrl.m_hWnd, hdc);
        EXPECT_GT(ink, 0) << "the last whole row is blank";
    }
}

// The vertical bar's pixels as the window shows them.
std::vector<COLORREF> BarPixels(HWND hWnd)
{
    // The bar rectangle is in screen coordinates. It is shifted by the window origin because
    // GetWindowDC draws in window coordinates.
    SCROLLBARINFO sbi = {sizeof sbi};
    ::GetScrollBarInfo(hWnd, OBJID_VSCROLL, &sbi);
    RECT rcWnd;
    ::GetWindowRect(hWnd, &rcWnd);
    RECT rc = sbi.rcScrollBar;
    ::OffsetRect(&rc, -rcWnd.left, -rcWnd.top);
    std::vector<COLORREF> px;
    HDC hdc = ::GetWindowDC(hWnd);
    for (int y = rc.top; y < rc.bottom; y++)
        for (int x = rc.left; x < rc.right; x++)
            px.push_back(::GetPixel(hdc, x, y));
    ::ReleaseDC(hWnd, hdc);
    return px;
}

// What the bar shows when the system draws it afresh from what it holds.
std::vector<COLORREF> BarDrawnAfresh(HWND hWnd)
{
    SCROLLINFO si = VertInfo(hWnd);
    // Only the position is set, to the value the bar already holds, so the range and page stay the
    // same and only the redraw happens.
    si.fMask = SIF_POS;
    ::SetScrollInfo(hWnd, SB_VERT, &si, TRUE);
    return BarPixels(hWnd);
}

// A set that would change nothing is left out (the system draws a bar again
// on every set): the bar must still show what the view holds after every
// change, and a keystroke that moves nothing leaves it alone.
TEST(WindowScroll, TheBarShowsTheViewAndIsLeftAloneWhenNothingMoves)
{
    ScrollCtrl ctrl;
    vt::CtrlHost host(&ctrl, 400, 300);
    host.SetText(vt::NumberedLines(1000));
    ctrl.UpdateWindow();

    SCROLLBARINFO sbi = {sizeof sbi};
    ASSERT_TRUE(::GetScrollBarInfo(ctrl.m_hWnd, OBJID_VSCROLL, &sbi));
    RECT rcWnd, rcBar = sbi.rcScrollBar;
    ctrl.GetWindowRect(&rcWnd);
    ::OffsetRect(&rcBar, -rcWnd.left, -rcWnd.top);
    HDC hdc = ::GetWindowDC(ctrl.m_hWnd);
    // The bar is painted magenta directly. Any later redraw of the bar would replace those pixels,
    // so unchanged pixels show that nothing drew it.
    HBRUSH hMarker = ::CreateSolidBrush(RGB(255, 0, 255));
    ::FillRect(hdc, &rcBar, hMarker);
    ::DeleteObject(hMarker);
    ::ReleaseDC(ctrl.m_hWnd, hdc);
    std::vector<COLORREF> marked = BarPixels(ctrl.m_hWnd);
    ctrl.SendMessage(WM_CHAR, 'x');
    vt::PumpMessages();
    EXPECT_EQ(marked, BarPixels(ctrl.m_hWnd)) << "a typed character that moves nothing drew the bar";

    struct Step { const char* what; std::function<void()> act; } steps[] = {
        {"caret far down", [&] { ctrl.PutCaret(600, 0); ctrl.EnsureCaretVisible(); }},
        {"same place again", [&] { ctrl.EnsureCaretVisible(); }},
        {"top of the text", [&] { ctrl.PutCaret(1, 0); ctrl.EnsureCaretVisible(); }},
        {"a line added", [&] { ctrl.SendMessage(WM_CHAR, '\r'); }},
        {"shorter than a page", [&] { host.SetText(vt::NumberedLines(5)); ctrl.UpdateWindow(); }},
        {"long again", [&] { host.SetText(vt::NumberedLines(70000)); ctrl.PutCaret(50000, 0); ctrl.EnsureCaretVisible(); }},
    };
    for (const Step& step : steps)
    {
        step.act();
        vt::PumpMessages();
        SCROLLINFO si = VertInfo(ctrl.m_hWnd);
        int nScale = ctrl.m_nVScrollScale;
        // For example, at 1000 lines with scale 1 the maximum is 999. At 5 lines it is max(4, 1) =
        // 4, and with 70000 lines and scale 2 it is 34999.
        EXPECT_EQ((ctrl.m_nTopLine - 1) / nScale, si.nPos) << step.what;
        EXPECT_EQ(std::max(ctrl.GetEdit()->m_nLineCount - 1, 1) / nScale, si.nMax) << step.what;
        std::vector<COLORREF> shown = BarPixels(ctrl.m_hWnd);
        // The bar as shown must match what the system draws from the values the bar holds, so no
        // change was left undrawn.
        EXPECT_EQ(BarDrawnAfresh(ctrl.m_hWnd), shown) << step.what;
    }
}

} // namespace
