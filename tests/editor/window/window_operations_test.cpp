// Operations of the editing window that the program itself does not call:
// reading the whole text, the indent of a line, one character as typed, the
// selection in capitals, the selection marks, the core's creation.
#include "tests/editor/window/window_fixture.h"

namespace {

// Fields are built in declaration order: ctrl exists before host takes its address and creates the
// window. Destruction runs in reverse, so host destroys the window before ctrl goes.
struct OpsHost
{
    vt::TestCtrl ctrl;
    vt::CtrlHost host{&ctrl};
    explicit OpsHost(const std::string& text) { host.SetText(text); }
    TWKEdit* Edit() { return ctrl.GetEdit(); }
    // Lines are counted from 1. bColumn chooses a column selection over a stream one.
    void Select(int l1, int c1, int l2, int c2, BOOL bColumn)
    {
        TWKEditPos a = {Edit()->GetLine(l1), c1}, b = {Edit()->GetLine(l2), c2};
        ctrl.SetSelection(&a, &b, bColumn);
    }
};

} // namespace

TEST(WindowOperations, GetTextWholeAndBounded)
{
    OpsHost h("ab\r\ncd\r\n");
    CString s;
    h.ctrl.GetText(s);
    EXPECT_STREQ("ab\r\ncd\r\n", s);
    // GetText copies at most nMax characters and returns the count it copied, so nMax 3 stops
    // inside the line end at "ab\r". The buffer is filled with 'x' first, so a missing terminator,
    // even at nMax 0, fails the string compare.
    struct { int nMax; const char* text; } cases[] = {{0, ""}, {3, "ab\r"}, {6, "ab\r\ncd"}, {100, "ab\r\ncd\r\n"}};
    for (auto& c : cases)
    {
        char buf[128];
        memset(buf, 'x', sizeof buf);
        EXPECT_EQ((int)strlen(c.text), h.ctrl.GetText(buf, c.nMax)) << c.nMax;
        EXPECT_STREQ(c.text, buf) << c.nMax;
    }
}

TEST(WindowOperations, GetIndentOffset)
{
    // The offset counts characters, not columns: two spaces and a tab give 3. A line of blanks
    // only, or an empty one, returns FALSE with offset 0. "next" follows so the line under test is
    // never the last.
    struct { const char* line; BOOL bText; int nOffset; } cases[] = {
        {"  \tab", TRUE, 3}, {"x y", TRUE, 0}, {" \t ", FALSE, 0}, {"", FALSE, 0},
    };
    for (auto& c : cases)
    {
        OpsHost h(std::string(c.line) + "\r\nnext");
        int n = -1;
        EXPECT_EQ(c.bText, h.ctrl.GetIndentOffset(h.Edit()->GetLine(1), &n)) << c.line;
        EXPECT_EQ(c.nOffset, n) << c.line;
    }
}

TEST(WindowOperations, InsertCharAsTyped)
{
    // The caret sits at column 1 of "abc". Insert mode gives "axbc", overwrite replaces the 'b' to
    // give "axc", and a selection of columns 1 to 3 is replaced whole to give "ax". Each ends at
    // column 2, and one Undo restores "abc".
    struct Case { const char* name; BOOL bInsert; bool bSelect; const char* after; int nCol; };
    const Case cases[] = {
        {"insert", TRUE, false, "axbc", 2},
        {"overwrite", FALSE, false, "axc", 2},
        {"over a selection", TRUE, true, "ax", 2},
    };
    for (const Case& c : cases)
    {
        OpsHost h("abc");
        h.Edit()->SetInsertMode(c.bInsert);
        if (c.bSelect)
            h.Select(1, 1, 1, 3, FALSE);
        h.ctrl.PutCaret(1, 1);
        EXPECT_EQ(0, h.ctrl.InsertChar('x', TRUE, TRUE)) << c.name;
        EXPECT_EQ(c.after, vt::StoreText(h.ctrl)) << c.name;
        EXPECT_EQ(c.nCol, h.ctrl.m_nCaretCol) << c.name;
        h.Edit()->Undo();
        EXPECT_EQ("abc", vt::StoreText(h.ctrl)) << c.name;
    }
    OpsHost h("abc");
    h.Edit()->SetReadOnly(TRUE);
    // A read-only store rejects the character with that string id and keeps its text.
    EXPECT_EQ(IDS_TWK_READONLY, h.ctrl.InsertChar('x', TRUE, TRUE));
    EXPECT_EQ("abc", vt::StoreText(h.ctrl));
}

TEST(WindowOperations, UpperCaseSelectionStreamAndColumn)
{
    struct Case { const char* name; BOOL bColumn; const char* after; };
    const Case cases[] = {
        {"stream", FALSE, "aBC\r\nDEf\r\nghi"},
        {"column", TRUE, "aBc\r\ndEf\r\nghi"},
    };
    for (const Case& c : cases)
    {
        OpsHost h("abc\r\ndef\r\nghi");
        // From (1,1) to (2,2), a stream covers "bc", the line end and "de". A column covers only
        // columns 1 and 2 of both lines, so "c" stays lower case. Either way the caret stays put.
        h.Select(1, 1, 2, 2, c.bColumn);
        int nLine = h.ctrl.m_nCaretLine, nCol = h.ctrl.m_nCaretCol;
        EXPECT_EQ(0, h.ctrl.UpperCaseSelection()) << c.name;
        EXPECT_EQ(c.after, vt::StoreText(h.ctrl)) << c.name;
        EXPECT_EQ(nLine, h.ctrl.m_nCaretLine) << c.name;
        EXPECT_EQ(nCol, h.ctrl.m_nCaretCol) << c.name;
        h.Edit()->Undo();
        EXPECT_EQ("abc\r\ndef\r\nghi", vt::StoreText(h.ctrl)) << c.name;
    }
    OpsHost h("abc");
    EXPECT_EQ(IDS_TWK_NOTEXT, h.ctrl.UpperCaseSelection());
}

TEST(WindowOperations, FindSelectionMarksAndClearSelectionRange)
{
    OpsHost h(vt::NumberedLines(8));
    TWKEdit* e = h.Edit();
    TWKEditLine* pStart = NULL;
    TWKEditLine* pEnd = NULL;
    int nStart = -1, nEnd = -1;
    // Without marks the call returns 0 and leaves pStart NULL and nEnd 0.
    EXPECT_EQ(0, h.ctrl.FindSelectionMarks(&pStart, &nStart, &pEnd, &nEnd));
    EXPECT_EQ(NULL, pStart);
    EXPECT_EQ(0, nEnd);

    // The start lies above the top line, the end below it.
    e->SetSelectionMark(e->GetLine(3), LINE_SELSTART, 2);
    e->SetSelectionMark(e->GetLine(6), LINE_SELEND, 4);
    e->SetSelectionMark(e->GetLine(7), LINE_SELSTART, 1);   // past the end mark
    h.ctrl.PutTop(5);
    EXPECT_EQ(1, h.ctrl.FindSelectionMarks(&pStart, &nStart, &pEnd, &nEnd));
    EXPECT_EQ(e->GetLine(7), pStart);   // forwards from the top line first
    EXPECT_EQ(1, nStart);
    EXPECT_EQ(e->GetLine(6), pEnd);
    EXPECT_EQ(4, nEnd);

    EXPECT_EQ(0, h.ctrl.ClearSelectionRange(e->GetLine(3)));
    for (int n = 1; n <= 8; n++)
    {
        TWKEditLine* p = e->GetLine(n);
        EXPECT_EQ(n == 7 ? (DWORD)LINE_SELSTART : 0u, p->dwFlags & (LINE_SELSTART | LINE_SELEND)) << n;
        EXPECT_EQ(n == 7 ? 1u : 0u, p->dwSelCols) << n;
    }
    EXPECT_EQ(1, e->GetMarkedLineCount());
}

TEST(WindowOperations, CoreCreationIsTheFrameworksOwn)
{
    OpsHost h("abc");
    CREATESTRUCTA cs = {};
    // Running the core's OnCreate again on the live window returns 0 and leaves the caret on the
    // first line.
    EXPECT_EQ(0, h.ctrl.TWKEditCore<CWnd>::OnCreate(&cs));
    // The control's own creation runs through it and then its own steps.
    EXPECT_TRUE(::IsWindow(h.ctrl.m_hWnd));
    EXPECT_EQ(h.Edit()->GetFirstLine(), h.ctrl.m_pCaretLine);
}
