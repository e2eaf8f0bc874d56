// Editing primitives, their undo records, Undo and Redo.
#include "tests/editor/store/store_fixture.h"
#include <functional>
#include <random>

using namespace storetest;

namespace {

// A store holding the given text, tab size 4, tabs kept off.
struct Store
{
    TWKEdit e;
    explicit Store(const std::string& text, int type = 0)
    {
        e.SetLineEndType(type);
        e.SetTabSize(4);
        e.m_bKeepTabs = FALSE;
        SetText(e, text);
    }
    TWKEditPos P(int line, int off) { return Pos(e, line, off); }
    const TWKEditUndoRecord& Last() { return *e.GetUndoRecord(e.GetUndoPos() - 1); }
    void Renumber() { e.m_nLineCount = TWKEdit::RenumberLines(e.m_pFirstLine); }
};

} // namespace

TEST(EditUndo, TypingOnOneLineIsUndoneAtOnce)
{
    Store s("ab\r\ncd\r\n");
    for (int i = 0; i < 3; i++)
        ASSERT_EQ(s.e.InsertChar(s.P(1, 1 + i), (char)('x' + i), TRUE, TRUE), 0);
    ASSERT_EQ(s.e.InsertChar(s.P(2, 0), 'q', TRUE, TRUE), 0);
    EXPECT_EQ(Text(s.e), "axyzb\r\nqcd\r\n");
    EXPECT_TRUE(s.e.IsModified());
    EXPECT_EQ(s.e.GetUndoCount(), 4);
    EXPECT_EQ(s.Last().nType, UNDO_CHAR_INSERTED);
    EXPECT_EQ(s.e.Undo(), 1);                 // the character on line 2
    EXPECT_EQ(Text(s.e), "axyzb\r\ncd\r\n");
    EXPECT_EQ(s.e.Undo(), 1);                 // the three on line 1
    EXPECT_EQ(Text(s.e), "ab\r\ncd\r\n");
    EXPECT_EQ(s.e.Undo(), 0);
    EXPECT_EQ(s.e.Redo(), 1);
    EXPECT_EQ(Text(s.e), "axyzb\r\ncd\r\n");
    EXPECT_EQ(s.e.Redo(), 1);
    EXPECT_EQ(s.e.Redo(), 0);
    EXPECT_EQ(Text(s.e), "axyzb\r\nqcd\r\n");
}

// A save ends the run being typed: one Undo gives back the saved text, the next the text
// before, and Redo stops at the save on its way back. Each save stays a step's end, and so
// does the saved text come back to and typed on.
TEST(EditUndo, ASaveEndsTheTypingsUndoStep)
{
    vt::TempDir dir;
    const std::string path = dir.Path() + "\\t.txt";
    Store s("\r\n");
    auto type = [&](const char* text) {
        int at = (int)Text(s.e).size() - 2;   // at the end of the one line
        for (; *text; text++)
            ASSERT_EQ(0, s.e.InsertChar(s.P(1, at++), *text, TRUE, TRUE));
    };
    auto atSave = [&] { return s.e.GetUndoPos() == s.e.m_nSavedUndoPos; };
    type("ab");
    ASSERT_EQ(0, s.e.SaveFile(path.c_str()));
    type("cd");
    ASSERT_EQ(1, s.e.Undo());
    EXPECT_EQ("ab\r\n", Text(s.e));
    EXPECT_TRUE(atSave());
    ASSERT_EQ(1, s.e.Undo());
    EXPECT_EQ("\r\n", Text(s.e));
    EXPECT_EQ(0, s.e.Undo());
    ASSERT_EQ(1, s.e.Redo());
    EXPECT_EQ("ab\r\n", Text(s.e));
    EXPECT_TRUE(atSave());
    ASSERT_EQ(1, s.e.Redo());
    EXPECT_EQ("abcd\r\n", Text(s.e));

    // Saved again: both saves end a step.
    ASSERT_EQ(0, s.e.SaveFile(path.c_str()));
    type("ef");
    ASSERT_EQ(1, s.e.Undo());
    EXPECT_EQ("abcd\r\n", Text(s.e));
    ASSERT_EQ(1, s.e.Undo());
    EXPECT_EQ("ab\r\n", Text(s.e));

    // Typed on at a saved text undone back to: the new run ends there too.
    ASSERT_EQ(0, s.e.SaveFile(path.c_str()));
    type("gh");
    ASSERT_EQ(1, s.e.Undo());
    EXPECT_EQ("ab\r\n", Text(s.e));
    ASSERT_EQ(1, s.e.Undo());
    EXPECT_EQ("\r\n", Text(s.e));
}

// An Undo or a Redo ends the run being typed, as a save does: what is typed on the same
// line after it is a step of its own, and Undo gives back the text it was typed on.
TEST(EditUndo, AnUndoOrRedoEndsTheTypingsUndoStep)
{
    struct Case {
        const char* name;
        const char* before;   // ops before the typing on: t typed, x a text put in, u Undo, r Redo
        const char* typedOn;  // the text the typing on starts from, which its Undo gives back
    };
    const Case cases[] = {
        {"typed, undone, redone", "tur", "ab\r\n"},
        {"typed, a text put in and undone", "txu", "ab\r\n"},
        {"typed, undone and redone twice", "turur", "ab\r\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Store s("\r\n");
        auto type = [&](const char* text) {
            int at = (int)Text(s.e).size() - 2;   // at the end of the one line
            for (; *text; text++)
                ASSERT_EQ(0, s.e.InsertChar(s.P(1, at++), *text, TRUE, TRUE));
        };
        for (const char* op = c.before; *op; op++)
        {
            if (*op == 't')
                type("ab");
            else if (*op == 'x')
                ASSERT_EQ(0, s.e.InsertText(s.P(1, 0), "XY", 2, TRUE));
            else
                ASSERT_EQ(1, *op == 'u' ? s.e.Undo() : s.e.Redo());
        }
        ASSERT_EQ(c.typedOn, Text(s.e));
        type("cd");
        ASSERT_EQ(1, s.e.Undo());
        EXPECT_EQ(c.typedOn, Text(s.e));
        ASSERT_EQ(1, s.e.Undo());
        EXPECT_EQ("\r\n", Text(s.e));
        ASSERT_EQ(1, s.e.Redo());
        EXPECT_EQ(c.typedOn, Text(s.e));
        ASSERT_EQ(1, s.e.Redo());
        EXPECT_EQ("abcd\r\n", Text(s.e));
    }
}

// A line without a line end (the last line, a piece of a wrapped line) gets
// none from an insert, so that its Undo gives the bytes back.
TEST(EditUndo, InsertingIntoALineWithoutLineEndAddsNoneAndUndoGivesItBack)
{
    struct Case {
        const char* name;
        std::function<int(Store&)> edit;
        const char* after;
    };
    const Case cases[] = {
        { "typed", [](Store& s) { return s.e.InsertChar(s.P(2, 2), 'c', TRUE, TRUE); }, "x\r\nabc" },
        { "overwritten at the end", [](Store& s) { return s.e.InsertChar(s.P(2, 2), 'c', FALSE, TRUE); }, "x\r\nabc" },
        { "typed right of the text", [](Store& s) { return s.e.InsertChar(s.P(2, 4), 'c', TRUE, TRUE); },
          "x\r\nab  c" },
        { "string", [](Store& s) { return s.e.InsertString(s.P(2, 1), "12", TRUE, TRUE); }, "x\r\na12b" },
        { "filled", [](Store& s) { TWKEditPos p = s.P(2, 5); return s.e.PadToPosition(&p, TRUE); }, "x\r\nab   " },
    };
    for (const Case& c : cases) {
        Store s("x\r\nab");
        ASSERT_EQ(c.edit(s), 0) << c.name;
        EXPECT_EQ(Text(s.e), c.after) << c.name;
        while (s.e.Undo())
            ;
        EXPECT_EQ(Text(s.e), "x\r\nab") << c.name;
    }
}

TEST(EditUndo, InsertingRightOfTheTextFillsFirst)
{
    Store s("ab\r\n");
    ASSERT_EQ(s.e.InsertChar(s.P(1, 10), 'x', TRUE, TRUE), 0);
    EXPECT_EQ(Text(s.e), "ab        x\r\n");
    ASSERT_EQ(s.e.GetUndoCount(), 2);
    const TWKEditUndoRecord* fill = s.e.GetUndoRecord(0);
    EXPECT_EQ(fill->nType, UNDO_TEXT_INSERTED);
    EXPECT_EQ(fill->nStartOffset, 2);
    EXPECT_EQ(fill->nEndOffset, 10);
    EXPECT_STREQ(fill->pszText, "        ");
    EXPECT_EQ(s.e.GetUndoRecord(1)->nType, UNDO_CHAR_INSERTED);

    Store t("abcde\r\n");
    t.e.m_bKeepTabs = TRUE;                   // from column 5 to column 12
    TWKEditPos p = t.P(1, 12);
    ASSERT_EQ(t.e.PadToPosition(&p, FALSE), 0);
    EXPECT_EQ(Text(t.e), "abcde\t    \r\n");
    EXPECT_EQ(p.nOffset, 10);
    EXPECT_EQ(t.e.OffsetToColumn(t.P(1, 0).pLine, p.nOffset), 12);
}

TEST(EditUndo, OverwriteAndItsUndo)
{
    Store s("ab\r\n");
    ASSERT_EQ(s.e.InsertChar(s.P(1, 2), 'x', FALSE, TRUE), 0);     // at the end: lengthens
    EXPECT_EQ(Text(s.e), "abx\r\n");
    EXPECT_EQ(s.Last().nType, UNDO_CHAR_OVERWRITTEN);
    EXPECT_EQ(s.Last().chOld, '\r');
    ASSERT_EQ(s.e.InsertChar(s.P(1, 0), 'Z', FALSE, TRUE), 0);     // inside: replaces
    EXPECT_EQ(Text(s.e), "Zbx\r\n");
    EXPECT_EQ(s.Last().chOld, 'a');
    EXPECT_EQ(s.e.Undo(), 1);                 // overwrites on one line go together
    EXPECT_EQ(Text(s.e), "ab\r\n");
    EXPECT_EQ(s.e.Undo(), 0);
    s.e.Redo();
    EXPECT_EQ(Text(s.e), "Zbx\r\n");

    Store t("ab\r\ncd\r\n");
    ASSERT_EQ(t.e.InsertChar(t.P(1, 0), 'Q', FALSE, TRUE), 0);
    ASSERT_EQ(t.e.InsertChar(t.P(2, 2), 'R', FALSE, TRUE), 0);
    t.e.Undo();
    EXPECT_EQ(Text(t.e), "Qb\r\ncd\r\n");   // the end of the line: the character goes
    t.e.Undo();
    EXPECT_EQ(Text(t.e), "ab\r\ncd\r\n");   // inside: the old character comes back
}

TEST(EditUndo, DeleteCharAndItsLimits)
{
    Store s("abc\r\nd");
    EXPECT_EQ(s.e.DeleteChar(s.P(1, 3), TRUE), 22589);
    EXPECT_EQ(s.e.DeleteChar(s.P(1, 9), TRUE), 22589);
    EXPECT_EQ(s.e.GetUndoCount(), 0);
    EXPECT_FALSE(s.e.IsModified());
    ASSERT_EQ(s.e.DeleteChar(s.P(1, 1), TRUE), 0);
    EXPECT_EQ(Text(s.e), "ac\r\nd");
    EXPECT_EQ(s.Last().nType, UNDO_CHAR_DELETED);
    EXPECT_EQ(s.Last().chNew, 'b');
    s.e.Undo();
    EXPECT_EQ(Text(s.e), "abc\r\nd");
}

TEST(EditUndo, DeleteCharsBeyondTheTextRecordsOnlyWhatWasThere)
{
    Store s("abcdef\r\n");
    ASSERT_EQ(s.e.DeleteChars(s.P(1, 4), 50, TRUE), 0);
    EXPECT_EQ(Text(s.e), "abcd\r\n");
    EXPECT_EQ(s.Last().nType, UNDO_TEXT_DELETED);
    EXPECT_STREQ(s.Last().pszText, "ef");
    s.e.Undo();
    EXPECT_EQ(Text(s.e), "abcdef\r\n");
    s.e.Redo();
    EXPECT_EQ(Text(s.e), "abcd\r\n");
}

TEST(EditUndo, InsertStringBothModes)
{
    Store s("hello\r\n");
    ASSERT_EQ(s.e.InsertString(s.P(1, 1), "XY", TRUE, TRUE), 0);
    EXPECT_EQ(Text(s.e), "hXYello\r\n");
    EXPECT_EQ(s.Last().nType, UNDO_TEXT_INSERTED);
    EXPECT_EQ(s.Last().nEndOffset, 3);
    s.e.Undo();
    EXPECT_EQ(Text(s.e), "hello\r\n");

    // Overwriting keeps what it replaced, so Undo brings it back.
    ASSERT_EQ(s.e.InsertString(s.P(1, 3), "LOWER", FALSE, TRUE), 0);
    EXPECT_EQ(Text(s.e), "helLOWER\r\n");
    EXPECT_EQ(s.e.Undo(), 1);
    EXPECT_EQ(Text(s.e), "hello\r\n");
    EXPECT_EQ(s.e.Redo(), 1);
    EXPECT_EQ(Text(s.e), "helLOWER\r\n");
    EXPECT_EQ(s.e.Undo(), 1);
    EXPECT_EQ(s.e.Undo(), 0);
}

TEST(EditUndo, InsertTextSplitsAndRecordsOneRecord)
{
    Store s("ab\r\nzz\r\n");
    ASSERT_EQ(s.e.InsertText(s.P(1, 1), "x\r\ny", 4, TRUE), 0);
    EXPECT_EQ(Text(s.e), "ax\r\nyb\r\nzz\r\n");
    EXPECT_EQ(s.e.m_nLineCount, 3);
    ASSERT_EQ(s.e.GetUndoCount(), 1);
    EXPECT_EQ(s.Last().nType, UNDO_TEXT_INSERTED);
    EXPECT_EQ(s.Last().nStartLine, 1);
    EXPECT_EQ(s.Last().nStartOffset, 1);
    EXPECT_EQ(s.Last().nEndLine, 2);
    EXPECT_EQ(s.Last().nEndOffset, 1);
    s.e.Undo();
    EXPECT_EQ(Text(s.e), "ab\r\nzz\r\n");
    s.e.Redo();
    EXPECT_EQ(Text(s.e), "ax\r\nyb\r\nzz\r\n");
}

TEST(EditUndo, InsertTextCases)
{
    struct { const char* name; std::string text; int type; int line, off; const char* ins; const char* after; } cases[] = {
        {"one line", "abc\r\n", 0, 1, 1, "XY", "aXYbc\r\n"},
        {"ending in a line end", "abc\r\n", 0, 1, 1, "X\r\n", "aX\r\nbc\r\n"},
        {"into the last line", "ab", 0, 1, 2, "\r\nc", "ab\r\nc"},
        {"CR LF text into an LF store", "ab\ncd\n", 2, 2, 1, "1\r\n2\r\n3", "ab\nc1\n2\n3d\n"},
        {"right of the text", "ab\r\n", 0, 1, 4, "Q", "ab  Q\r\n"},
        {"lines right of the text", "ab\r\ncd", 0, 1, 3, "Q\r\nR", "ab Q\r\nR\r\ncd"},
    };
    for (auto& c : cases)
    {
        Store s(c.text, c.type);
        int out = -1;
        ASSERT_EQ(s.e.InsertText(s.P(c.line, c.off), c.ins, (int)strlen(c.ins), TRUE, &out), 0) << c.name;
        EXPECT_EQ(Text(s.e), c.after) << c.name;
        EXPECT_GE(out, 0) << c.name;
        // One record each, a fill right of the text included.
        EXPECT_EQ(s.e.GetUndoCount(), 1) << c.name;
        EXPECT_EQ(s.e.Undo(), 1) << c.name;
        EXPECT_EQ(Text(s.e), c.text) << c.name;
        EXPECT_EQ(s.e.Undo(), 0) << c.name;
        EXPECT_EQ(s.e.Redo(), 1) << c.name;
        EXPECT_EQ(Text(s.e), c.after) << c.name;
    }
}

// A CR or LF that ends a text put in ends its last line, as one in its middle does, in the
// store's line end: no line keeps it as text, so the text saved loads back the same. '|' in
// the table is the store's line end.
TEST(EditUndo, ATextPutInEndingInACrOrLfEndsALineAndLoadsBackTheSame)
{
    const char* const kEnds[] = {"\r\n", "\n\r", "\n"};
    struct { const char* put; const char* lines; } cases[] = {
        {"abc\r", "abc|"},
        {"abc\n", "abc|"},
        {"x\r\nabc\r", "x|abc|"},   // the text's first line end is CR LF's, LF CR's or LF's own
        {"x\r\nabc\n", "x|abc|"},
        {"x\n\rabc\n", "x|abc|"},
        {"x\n\rabc\r", "x|abc|"},
        {"x\nabc\r", "x|abc|"},
        {"x\r\nabc\r\r", "x|abc||"},
        {"x\r\nabc\n\n", "x|abc||"},
        {"x\r\nabc\r\n\r", "x|abc||"},
    };
    vt::TempDir dir;
    const std::string path = dir.Path() + "\\t.txt";
    for (int type : {TWK_LINEEND_CRLF, TWK_LINEEND_LFCR, TWK_LINEEND_LF})
        for (auto& c : cases)
            for (bool bReplace : {false, true})
            {
                const std::string end = kEnds[type];
                SCOPED_TRACE(testing::Message() << "type " << type << ", " << testing::PrintToString(c.put)
                                                << (bReplace ? ", replacing" : ", inserted"));
                std::string put;
                for (const char* p = c.lines; *p; p++)
                    put += *p == '|' ? end : std::string(1, *p);
                const std::string before = "ab" + end + "cd";
                const std::string after = "a" + put + (bReplace ? "" : "b") + end + "cd";
                Store s(before, type);
                if (bReplace)
                {
                    s.e.SetUndoGroup(TRUE);
                    ASSERT_EQ(0, s.e.ReplaceRange(s.P(1, 1), s.P(1, 2), c.put, TRUE));
                    s.e.SetUndoGroup(FALSE);
                }
                else
                    ASSERT_EQ(0, s.e.InsertText(s.P(1, 1), c.put, (int)strlen(c.put), TRUE));
                s.Renumber();
                ASSERT_EQ(after, Text(s.e));
                ASSERT_EQ(0, s.e.SaveFile(path.c_str()));
                Store back("", type == TWK_LINEEND_CRLF ? TWK_LINEEND_LF : TWK_LINEEND_CRLF);
                ASSERT_EQ(0, back.e.LoadFile(path.c_str()));
                EXPECT_EQ(type, back.e.GetLineEndType());
                EXPECT_EQ(after, Text(back.e));
                EXPECT_EQ(1, s.e.Undo());
                EXPECT_EQ(before, Text(s.e));
                EXPECT_EQ(1, s.e.Redo());
                EXPECT_EQ(after, Text(s.e));
            }
}

TEST(EditUndo, SplitAndJoin)
{
    Store s("abcd\r\nef\r\n");
    ASSERT_EQ(s.e.SplitLine(s.P(1, 2), TRUE), 0);
    EXPECT_EQ(Text(s.e), "ab\r\ncd\r\nef\r\n");
    EXPECT_EQ(s.e.GetLine(3)->nLineNo, 3);
    ASSERT_EQ(s.e.JoinLine(s.P(2, 2), TRUE), 0);
    EXPECT_EQ(Text(s.e), "ab\r\ncdef\r\n");
    EXPECT_EQ(s.Last().nType, UNDO_LINES_JOINED);
    EXPECT_EQ(s.e.JoinLine(s.P(2, 4), TRUE), 22580);
    s.e.Undo();
    EXPECT_EQ(Text(s.e), "ab\r\ncd\r\nef\r\n");
    s.e.Undo();
    EXPECT_EQ(Text(s.e), "abcd\r\nef\r\n");
    s.e.Redo();
    s.e.Redo();
    EXPECT_EQ(Text(s.e), "ab\r\ncdef\r\n");

    // A break right of the text puts no blanks in, nor does its Undo.
    Store r("ab\r\ncd");
    ASSERT_EQ(r.e.SplitLine(r.P(1, 5), TRUE), 0);
    EXPECT_EQ(Text(r.e), "ab\r\n\r\ncd");
    EXPECT_EQ(r.e.Undo(), 1);
    EXPECT_EQ(Text(r.e), "ab\r\ncd");
    EXPECT_EQ(r.e.Redo(), 1);
    EXPECT_EQ(Text(r.e), "ab\r\n\r\ncd");

    Store b("ab\r\nc\r\n");
    b.P(1, 0).pLine->dwFlags = LINE_BOOKMARK;
    ASSERT_EQ(b.e.SplitLine(b.P(1, 0), FALSE), 0);
    EXPECT_EQ(b.e.GetLine(1)->dwFlags & LINE_BOOKMARK, 0u);
    EXPECT_NE(b.e.GetLine(2)->dwFlags & LINE_BOOKMARK, 0u);
    EXPECT_STREQ(b.e.GetLine(2)->pText, "ab\r\n");
}

// A text put in at the start of a bookmarked line (as undoing a replacement there does): the
// mark stays with the line's own text, wherever the text ends up.
TEST(EditUndo, InsertAtTheStartOfABookmarkedLineKeepsTheMarkWithItsText)
{
    struct Case {
        const char* ins;
        int markedLine;   // after the insert
    } cases[] = {
        { "xy", 2 },            // one line
        { "x\r\ny", 3 },        // two lines, the line's text joins the last
        { "x\r\n", 3 },         // ends with a line end: the text keeps its own line
    };
    for (const Case& c : cases)
    {
        Store s("a\r\nbc\r\nd\r\n");
        s.e.GetLine(2)->dwFlags = LINE_BOOKMARK;
        ASSERT_EQ(s.e.InsertText(s.P(2, 0), c.ins, (int)strlen(c.ins), TRUE), 0) << c.ins;
        for (int n = 1; n <= s.e.m_nLineCount; n++)
            EXPECT_EQ(n == c.markedLine, (s.e.GetLine(n)->dwFlags & LINE_BOOKMARK) != 0) << c.ins << " line " << n;
        // Undone, the line and its mark are as they were; done again, as after the insert.
        s.e.Undo();
        s.Renumber();
        for (int n = 1; n <= s.e.m_nLineCount; n++)
            EXPECT_EQ(n == 2, (s.e.GetLine(n)->dwFlags & LINE_BOOKMARK) != 0) << c.ins << " undone, line " << n;
        s.e.Redo();
        for (int n = 1; n <= s.e.m_nLineCount; n++)
            EXPECT_EQ(n == c.markedLine, (s.e.GetLine(n)->dwFlags & LINE_BOOKMARK) != 0) << c.ins << " redone, line " << n;
    }
}

TEST(EditUndo, JoinRefusesTooLongLines)
{
    Store s(std::string(8000, 'a') + "\r\n" + std::string(8381, 'b') + "\r\n");
    EXPECT_EQ(s.e.JoinLine(s.P(1, 8000), TRUE), 22578);     // 8002 + 8383 = 16385 columns
    EXPECT_EQ(s.e.m_nLineCount, 2);
    Store t(std::string(8000, 'a') + "\r\n" + std::string(8380, 'b'));
    EXPECT_EQ(t.e.JoinLine(t.P(1, 8000), TRUE), 0);          // exactly 16382
}

TEST(EditUndo, DeleteRangeAcrossLines)
{
    Store s("one\r\ntwo\r\nthree\r\nfour\r\n");
    ASSERT_EQ(s.e.DeleteRange(s.P(1, 1), s.P(3, 2), TRUE), 0);
    EXPECT_EQ(Text(s.e), "oree\r\nfour\r\n");
    EXPECT_EQ(s.Last().nType, UNDO_TEXT_DELETED);
    EXPECT_STREQ(s.Last().pszText, "ne\r\ntwo\r\nth");
    s.Renumber();
    s.e.Undo();
    EXPECT_EQ(Text(s.e), "one\r\ntwo\r\nthree\r\nfour\r\n");
    s.e.Redo();
    EXPECT_EQ(Text(s.e), "oree\r\nfour\r\n");
    EXPECT_EQ(s.e.DeleteRange(s.P(1, 1), s.P(1, 1), TRUE), 22581);

    // From right of a line's text the lines join there, on blanks put in up to it; one Undo
    // takes the blanks back with the rest, in either tab setting.
    for (BOOL bKeepTabs : {FALSE, TRUE})
    {
        Store r("ab\r\ncd\r\nef\r\n");
        r.e.m_bKeepTabs = bKeepTabs;
        ASSERT_EQ(r.e.DeleteRange(r.P(1, 9), r.P(2, 1), TRUE), 0);
        const std::string joined = Text(r.e);
        EXPECT_EQ(bKeepTabs ? "ab\t     d\r\nef\r\n" : "ab       d\r\nef\r\n", joined);
        r.Renumber();
        EXPECT_EQ(r.e.Undo(), 1);
        EXPECT_EQ(Text(r.e), "ab\r\ncd\r\nef\r\n") << "keep tabs " << bKeepTabs;
        EXPECT_EQ(r.e.Undo(), 0);
        EXPECT_EQ(r.e.Redo(), 1);
        EXPECT_EQ(Text(r.e), joined);
    }
    // Right of the text on one line there is nothing to take, and nothing for Undo to do;
    // a part there is taken as the text's end.
    for (int type : {0, 3})
    {
        Store r(type ? "ab\rcd\r" : "ab\r\ncd\r\n", type);
        const std::string text = Text(r.e);
        const int nCount = r.e.GetUndoCount();
        EXPECT_EQ(r.e.DeleteRange(r.P(1, 5), r.P(1, 9), TRUE), 0);
        EXPECT_EQ(text, Text(r.e));
        EXPECT_EQ(nCount, r.e.GetUndoCount()) << "type " << type;
        ASSERT_EQ(r.e.DeleteRange(r.P(1, 1), r.P(1, 6), TRUE), 0);
        EXPECT_EQ(Text(r.e), type ? "a\rcd\r" : "a\r\ncd\r\n");
        EXPECT_EQ(r.e.Undo(), 1);
        EXPECT_EQ(text, Text(r.e)) << "type " << type;
    }
    TWKEditPos none = {NULL, 0};
    EXPECT_EQ(s.e.DeleteRange(none, s.P(1, 1), TRUE), 22581);
}

TEST(EditUndo, CopyRangeGivesCrLf)
{
    Store s("ab\ncd\nef\n", 2);
    LPSTR t = s.e.CopyRange(s.P(1, 1), s.P(3, 1));
    EXPECT_STREQ(t, "b\r\ncd\r\ne");
    free(t);
    t = s.e.CopyRange(s.P(1, 1), s.P(1, 40));
    EXPECT_STREQ(t, "b");
    free(t);
}

TEST(EditUndo, ColumnBlocks)
{
    Store s("abcdef\r\nx\r\n");
    LPSTR t = s.e.CopyColumn(s.P(1, 1), s.P(2, 4));
    EXPECT_STREQ(t, "bcd\r\n   ");
    free(t);

    Store d("abcdef\r\n0123456\r\nxy\r\n");
    ASSERT_EQ(d.e.DeleteColumn(d.P(1, 1), d.P(3, 4), TRUE), 0);
    EXPECT_EQ(Text(d.e), "aef\r\n0456\r\nx\r\n");
    EXPECT_EQ(d.Last().nType, UNDO_COLUMN_DELETED);
    d.e.Undo();
    // The lines come back as they were: a short line gets no blanks.
    EXPECT_EQ(Text(d.e), "abcdef\r\n0123456\r\nxy\r\n");
    d.e.Redo();
    EXPECT_EQ(Text(d.e), "aef\r\n0456\r\nx\r\n");

    Store c("abcd\r\nefgh\r\nij\r\n");
    ASSERT_EQ(c.e.InsertColumnText(c.P(1, 2), "XY\r\nZW", 6, TRUE), 0);
    EXPECT_EQ(Text(c.e), "abXYcd\r\nefZWgh\r\nij\r\n");
    EXPECT_EQ(c.Last().nType, UNDO_COLUMN_INSERTED);
    c.e.Undo();
    EXPECT_EQ(Text(c.e), "abcd\r\nefgh\r\nij\r\n");
    c.e.Redo();
    EXPECT_EQ(Text(c.e), "abXYcd\r\nefZWgh\r\nij\r\n");
}

TEST(EditUndo, ColumnDeleteTakesTheColumnsOfEachLine)
{
    // Tab size 4: "ab\tcd" has b at column 1, the tab over 2-3, c at 4.
    // The block of columns 1 to 4 takes b, the tab and c there, and the same
    // four columns of the line without tabs; either corner order.
    Store d("ab\tcd\r\n0123456\r\n");
    ASSERT_EQ(d.e.DeleteColumn(d.P(1, 1), d.P(2, 5), TRUE), 0);
    EXPECT_EQ(Text(d.e), "ad\r\n056\r\n");
    d.e.Undo();
    EXPECT_EQ(Text(d.e), "ab\tcd\r\n0123456\r\n") << "the tab, not blanks";
    d.e.Redo();
    EXPECT_EQ(Text(d.e), "ad\r\n056\r\n");

    Store u("0123456\r\nab\tcd\r\n");
    ASSERT_EQ(u.e.DeleteColumn(u.P(2, 4), u.P(1, 1), TRUE), 0);
    EXPECT_EQ(Text(u.e), "056\r\nad\r\n");
}

TEST(EditUndo, ColumnBlockPastTheLastLineAddsLines)
{
    Store s("abcd");
    ASSERT_EQ(s.e.InsertColumnText(s.P(1, 1), "1\r\n2\r\n3", 7, FALSE), 0);
    // The block gets the lines it needs and one empty line after it.
    EXPECT_EQ(Text(s.e), "a1bcd\r\n 2\r\n 3\r\n");
    EXPECT_EQ(s.e.m_nLineCount, 4);
    Store one("ab\r\ncd");
    ASSERT_EQ(one.e.InsertColumnText(one.P(2, 1), "X", 1, TRUE), 0);
    EXPECT_EQ(Text(one.e), "ab\r\ncXd\r\n");
    EXPECT_EQ(one.e.m_nLineCount, 3);
    // Undo takes the added lines away with the block.
    EXPECT_EQ(one.e.Undo(), 1);
    EXPECT_EQ(Text(one.e), "ab\r\ncd");
    EXPECT_EQ(one.e.m_nLineCount, 2);
}

TEST(EditUndo, GroupsAreUndoneTogether)
{
    Store s("abc\r\n");
    s.e.SetUndoGroup(TRUE);
    ASSERT_NE(s.e.GetUndoGroup(), 0u);
    s.e.InsertChar(s.P(1, 0), '1', TRUE, TRUE);
    s.e.SplitLine(s.P(1, 1), TRUE);
    s.e.InsertString(s.P(2, 0), "zz", TRUE, TRUE);
    s.e.SetUndoGroup(FALSE);
    EXPECT_EQ(s.e.GetUndoGroup(), 0u);
    const int kGroup[] = { UNDO_CHAR_INSERTED, UNDO_LINE_SPLIT, UNDO_TEXT_INSERTED };
    for (int i = 0; i < 3; i++)
    {
        EXPECT_EQ(s.e.GetUndoRecord(i)->nType, kGroup[i]);
        EXPECT_EQ(s.e.GetUndoRecord(i)->dwGroup, s.e.GetUndoRecord(0)->dwGroup);
    }
    s.e.InsertChar(s.P(1, 0), '0', TRUE, TRUE);
    EXPECT_EQ(Text(s.e), "01\r\nzzabc\r\n");
    s.e.Undo();
    EXPECT_EQ(Text(s.e), "1\r\nzzabc\r\n");
    EXPECT_EQ(s.e.Undo(), 1);
    EXPECT_EQ(Text(s.e), "abc\r\n");
    EXPECT_EQ(s.e.Redo(), 1);
    EXPECT_EQ(Text(s.e), "1\r\nzzabc\r\n");
    // A new change drops what could be redone.
    s.e.DeleteChar(s.P(2, 0), TRUE);
    EXPECT_EQ(s.e.Redo(), 0);
}

TEST(EditUndo, FullLogDropsTheOldestQuarter)
{
    Store s("\r\n");
    for (int i = 0; i < 2048; i++)
    {
        TWKEditUndoRecord r = {};
        r.nType = 6;
        r.nStartLine = i + 1;
        ASSERT_EQ(s.e.AddUndoRecord(&r, NULL), 1);
    }
    EXPECT_EQ(s.e.GetUndoPos(), 2048);
    TWKEditUndoRecord r = {};
    r.nType = 4;
    r.nStartLine = 1;
    r.nEndLine = 1;
    r.nEndOffset = 2;
    ASSERT_EQ(s.e.AddUndoRecord(&r, "hi"), 1);
    EXPECT_EQ(s.e.GetUndoPos(), 1537);
    EXPECT_EQ(s.e.GetUndoCount(), 1537);
    EXPECT_EQ(s.e.GetUndoRecord(0)->nStartLine, 513);
    EXPECT_STREQ(s.e.GetUndoRecord(1536)->pszText, "hi");
    EXPECT_EQ(s.e.GetUndoRecord(1537)->nType, 0);
}

TEST(EditUndo, ManyRealUndosThenANewChange)
{
    Store s("");
    // Changes on different lines so every Undo takes one record.
    for (int i = 0; i < 2048; i++)
    {
        if (i % 2 == 0)
            ASSERT_EQ(s.e.SplitLine(s.P(i / 2 + 1, 0), TRUE), 0);
        else
            ASSERT_EQ(s.e.InsertChar(s.P(i / 2 + 1, 0), 'x', TRUE, TRUE), 0);
    }
    ASSERT_EQ(s.e.GetUndoCount(), 2048);
    for (int i = 0; i < 1900; i++)
        ASSERT_EQ(s.e.Undo(), 1);
    int pos = s.e.GetUndoPos();
    ASSERT_LT(pos, 512);
    ASSERT_EQ(s.e.InsertChar(s.P(1, 0), '#', TRUE, TRUE), 0);
    EXPECT_EQ(s.e.GetUndoPos(), pos + 1);
    EXPECT_EQ(s.e.GetUndoCount(), pos + 1);
    EXPECT_EQ(s.e.GetUndoRecord(pos)->nType, UNDO_CHAR_INSERTED);
    EXPECT_EQ(s.e.GetUndoRecord(pos + 1)->nType, 0);
    EXPECT_EQ(s.e.Redo(), 0);
    while (s.e.Undo())
        ;
    EXPECT_EQ(Text(s.e), "");
}

TEST(EditUndo, InsertFileAndItsRecord)
{
    vt::TempDir dir;
    std::string path = dir.Write("ins.txt", "f1\nf2\n");
    Store s("ab\r\ncd\r\n");
    TWKEditPos p = s.P(2, 1);
    ASSERT_EQ(s.e.InsertFile(&p, path.c_str(), TRUE), 0);
    EXPECT_EQ(Text(s.e), "ab\r\nf1\r\nf2\r\ncd\r\n");
    EXPECT_EQ(p.pLine, s.e.GetLine(2));
    EXPECT_EQ(s.e.m_nLineCount, 4);
    EXPECT_EQ(s.Last().nType, UNDO_FILE_INSERTED);
    EXPECT_EQ(s.Last().nEndLine, 4);
    s.e.Undo();
    EXPECT_EQ(Text(s.e), "ab\r\ncd\r\n");
    s.e.Redo();
    EXPECT_EQ(Text(s.e), "ab\r\nf1\r\nf2\r\ncd\r\n");
    EXPECT_NE(s.e.InsertFile(&p, dir.File("none.txt").c_str(), TRUE), 0);
}

TEST(EditUndo, ReadOnlyStoreRefusesEveryChange)
{
    Store s("abc\r\ndef\r\n");
    s.e.SetReadOnly(TRUE);
    TWKEditPos p = s.P(1, 1);
    std::vector<int> codes = {
        s.e.InsertChar(p, 'x', TRUE, TRUE),
        s.e.DeleteChar(p, TRUE),
        s.e.DeleteChars(p, 2, TRUE),
        s.e.InsertString(p, "x", TRUE, TRUE),
        s.e.InsertText(p, "x", 1, TRUE),
        s.e.InsertColumnText(p, "x", 1, TRUE),
        s.e.DeleteRange(p, s.P(2, 1), TRUE),
        s.e.DeleteColumn(p, s.P(2, 2), TRUE),
        s.e.SplitLine(p, TRUE),
        s.e.JoinLine(p, TRUE),
        s.e.InsertFile(&p, "x", TRUE),
        s.e.ReplaceRange(p, s.P(2, 1), "x\r\ny", TRUE),
    };
    TWKEditPos beyond = s.P(1, 10);   // the fill right of the text changes it too
    codes.push_back(s.e.PadToPosition(&beyond, TRUE));
    int nDone = -1;
    TWKEditPos end;
    TWKEditReplacement r = { p, s.P(1, 2), "" };
    codes.push_back(s.e.ReplaceRanges(&r, 1, TRUE, &nDone, &end));
    EXPECT_EQ(0, nDone);
    for (size_t i = 0; i < codes.size(); i++)
        EXPECT_EQ(codes[i], 22575) << "primitive " << i;
    EXPECT_EQ(Text(s.e), "abc\r\ndef\r\n");
    EXPECT_EQ(s.e.GetUndoCount(), 0);
}

// The primitives that add or remove lines renumber only from where they
// changed them: after each change, and after Undo and Redo of it, every line
// carries its place and the count is right.
TEST(EditUndo, LineNumbersStayRightAfterEachChange)
{
    auto check = [](Store& s, const char* what) {
        int n = 0;
        for (TWKEditLine* p = s.e.GetFirstLine(); p; p = p->pNext)
            ASSERT_EQ(++n, p->nLineNo) << what;
        EXPECT_EQ(n, s.e.m_nLineCount) << what;
    };
    struct Change { const char* name; std::function<int(Store&)> run; };
    const Change kChanges[] = {
        { "split", [](Store& s) { return s.e.SplitLine(s.P(3, 1), TRUE); } },
        { "join", [](Store& s) { return s.e.JoinLine(s.P(3, 2), TRUE); } },
        { "insert text", [](Store& s) { return s.e.InsertText(s.P(2, 1), "x\r\ny\r\nz", 7, TRUE); } },
        { "delete range", [](Store& s) { return s.e.DeleteRange(s.P(2, 1), s.P(4, 1), TRUE); } },
        { "column block", [](Store& s) { return s.e.InsertColumnText(s.P(5, 1), "1\r\n2\r\n3", 7, TRUE); } },
        { "typing", [](Store& s) {
              for (int i = 0; i < 3; i++)
                  s.e.InsertChar(s.P(4, i), 'q', TRUE, TRUE);
              return 0; } },
        { "text on one line", [](Store& s) { return s.e.InsertString(s.P(2, 1), "abc", TRUE, TRUE); } },
        { "overwriting", [](Store& s) { return s.e.InsertString(s.P(2, 0), "xyz", FALSE, TRUE); } },
        { "typing past the end", [](Store& s) {
              s.e.SetUndoGroup(TRUE);
              int rc = s.e.InsertChar(s.P(6, 7), 'q', TRUE, TRUE);
              s.e.SetUndoGroup(FALSE);
              return rc; } },
        { "replacing a word", [](Store& s) {
              s.e.SetUndoGroup(TRUE);
              int rc = s.e.DeleteRange(s.P(3, 0), s.P(3, 2), TRUE);
              if (!rc)
                  rc = s.e.InsertString(s.P(3, 0), "three", TRUE, TRUE);
              s.e.SetUndoGroup(FALSE);
              return rc; } },
    };
    // The line Undo and Redo leave known is the one GetLine finds.
    auto replayed = [](Store& s, int nRecord, const char* what) {
        const TWKEditUndoRecord* pRec = s.e.GetUndoRecord(nRecord);
        ASSERT_TRUE(pRec) << what;
        if (TWKEditLine* pLine = s.e.GetReplayedLine(pRec->nStartLine)) {
            EXPECT_EQ(pLine, s.e.GetLine(pRec->nStartLine)) << what;
        }
    };
    for (const Change& c : kChanges)
    {
        Store s("l1\r\nl2\r\nl3\r\nl4\r\nl5\r\nl6\r\n");
        ASSERT_EQ(c.run(s), 0) << c.name;
        check(s, c.name);
        std::string changed = Text(s.e);
        EXPECT_EQ(s.e.Undo(), 1) << c.name;
        check(s, c.name);
        replayed(s, s.e.m_nUndoPos, c.name);
        EXPECT_EQ(Text(s.e), "l1\r\nl2\r\nl3\r\nl4\r\nl5\r\nl6\r\n") << c.name;
        EXPECT_EQ(s.e.Redo(), 1) << c.name;
        check(s, c.name);
        replayed(s, s.e.m_nUndoPos - 1, c.name);
        EXPECT_EQ(Text(s.e), changed) << c.name;
    }
}

// Inserts at random places, texts with lines up to the column limit and
// past it: one that is refused leaves the text and the undo position as they
// were; one that is taken is undone and redone byte for byte.
TEST(EditUndo, SeededInsertsAreTakenWholeOrRefusedWhole)
{
    const std::string kText = "abc\r\n\tdef\r\nghij";
    std::mt19937 rng(6);
    int nRefused = 0, nTaken = 0;
    for (int i = 0; i < 200; i++)
    {
        Store s(kText);
        std::string t;
        int nPieces = 1 + (int)(rng() % 3);
        for (int k = 0; k < nPieces; k++)
        {
            static const int kWidths[] = {0, 1, 3, 8000, 16000, 16370, 16378, 16382, 16600};
            int w = kWidths[rng() % (sizeof(kWidths) / sizeof(*kWidths))];
            t += std::string(w, rng() % 4 ? 'x' : '\t');
            if (k + 1 < nPieces || rng() % 2)
                t += "\r\n";
        }
        if (t.empty() || rng() % 2)
            t += "y";
        int nLine = 1 + (int)(rng() % 3);
        int nOffset = (int)(rng() % 7);
        int nPos = s.e.GetUndoPos(), nCount = s.e.GetUndoCount();
        int rc = s.e.InsertText(s.P(nLine, nOffset), t.c_str(), (int)t.size(), TRUE);
        std::string what = "case " + std::to_string(i) + " at " + std::to_string(nLine) + ":" +
                           std::to_string(nOffset) + ", " + std::to_string(t.size()) + " bytes";
        if (rc)
        {
            nRefused++;
            EXPECT_EQ(IDS_TWK_LINETOOLONG, rc) << what;
            EXPECT_TRUE(kText == Text(s.e)) << what << ": the text changed";
            EXPECT_EQ(nPos, s.e.GetUndoPos()) << what;
            EXPECT_EQ(nCount, s.e.GetUndoCount()) << what;
        }
        else
        {
            nTaken++;
            std::string after = Text(s.e);
            for (TWKEditLine* p = s.e.GetFirstLine(); p; p = p->pNext)
                EXPECT_LE(s.e.OffsetToColumn(p, p->nLength), TWK_MAX_COLUMNS) << what;
            EXPECT_TRUE(s.e.Undo()) << what;
            EXPECT_TRUE(kText == Text(s.e)) << what << ": Undo";
            EXPECT_TRUE(s.e.Redo()) << what;
            EXPECT_TRUE(after == Text(s.e)) << what << ": Redo";
        }
        if (HasFailure())
            break;
    }
    EXPECT_GT(nRefused, 0);
    EXPECT_GT(nTaken, 0);
}

// Any text that is put in, undone, gives back the text before byte for
// byte: lone CRs and LFs, bytes above 127, the column-block marker, long
// lines, at any place, in every line-end type. First the insert that once
// left a CR behind.
TEST(EditUndo, SeededInsertsOfAnyBytesAreUndoneByteForByte)
{
    {
        Store s("abc\r\n\tdef\r\nghij");
        ASSERT_EQ(0, s.e.InsertText(s.P(3, 3), "_ \r\n\r", 5, TRUE));
        EXPECT_TRUE(s.e.Undo());
        EXPECT_EQ("abc\r\n\tdef\r\nghij", Text(s.e));
    }
    const char* const kPieces[] = {"a", "bc", " ", "\t", "\r", "\n", "\r\n", "\n\r", "\xE9", "\xFF\x80",
                                   "*TWKEdit Column Block*\r\n", "zz"};
    const char* const kEnds[] = {"\r\n", "\n\r", "\n", "\r"};
    std::mt19937 rng(79);
    for (int i = 0; i < 1500; i++)
    {
        int type = (int)(rng() % 4);
        std::string text = std::string("abc") + kEnds[type] + "\tdef" + kEnds[type] + "ghij";
        Store s(text, type);
        text = Text(s.e);
        std::string t;
        int nPieces = 1 + (int)(rng() % 6);
        for (int k = 0; k < nPieces; k++)
            t += rng() % 40 ? kPieces[rng() % (sizeof(kPieces) / sizeof(*kPieces))] : std::string(3000, 'w');
        int nLine = 1 + (int)(rng() % 3);
        int nOffset = (int)(rng() % 8);
        std::string what = "case " + std::to_string(i) + " type " + std::to_string(type) + " at " +
                           std::to_string(nLine) + ":" + std::to_string(nOffset);
        int rc = s.e.InsertText(s.P(nLine, nOffset), t.c_str(), (int)t.size(), TRUE);
        if (rc)
        {
            EXPECT_TRUE(text == Text(s.e)) << what << ": refused, and the text changed";
            continue;
        }
        std::string after = Text(s.e);
        EXPECT_TRUE(s.e.Undo()) << what;
        EXPECT_TRUE(text == Text(s.e)) << what << ": Undo";
        EXPECT_TRUE(s.e.Redo()) << what;
        EXPECT_TRUE(after == Text(s.e)) << what << ": Redo";
        if (HasFailure())
            break;
    }
}

// Lines whose text holds a CR or LF of its own (built here by hand: no text put in leaves
// one in a line now, but one held must keep its bytes): each change over such bytes is undone and redone byte for byte, the
// bytes given back as the line's text and not as line ends.
TEST(EditUndo, ACrOrLfInALinesTextComesBackByteForByte)
{
    // Lines of three, the middle one holding the byte at offset 1: "ab", "c?d", "e?".
    auto held = [](Store& s, const std::string& end, char x, int nRepeats) {
        TWKEdit::FreeLines(s.e.m_pFirstLine);
        s.e.m_pFirstLine = NULL;
        TWKEditLine* pLast = NULL;
        for (int i = 0; i < nRepeats; i++)
            for (std::string t : {"ab" + end, "c" + std::string(1, x) + "d" + end, "e" + std::string(1, x)})
            {
                if (i + 1 < nRepeats && t[0] == 'e')
                    t += end;
                TWKEditLine* p = TWKEdit::NewLine((int)t.size() + 1);
                memcpy(p->pText, t.c_str(), t.size() + 1);
                p->nLength = (int)t.size();
                if (pLast)
                    s.e.InsertLineAfter(p, pLast);
                else
                    s.e.m_pFirstLine = p;
                pLast = p;
            }
        s.Renumber();
        s.e.ResetUndo();
    };
    // Enough ranges for a Replace All that is one record.
    const int nMany = TWK_UNDO_SIZE / 2;
    auto replaceMany = [&](Store& s, bool bAcross) {
        TWKEditMatchList list;
        for (int i = 0; i < nMany; i++)
            list.Add(bAcross ? s.P(3 * i + 1, 1) : s.P(3 * i + 2, 1), s.P(3 * i + 2, 3));
        int nDone = 0;
        TWKEditPos end;
        int rc = s.e.ReplaceMatches(list, bAcross ? "Q\r\nR" : "Q", TRUE, &nDone, &end);
        EXPECT_EQ(UNDO_TEXT_REPLACED, s.Last().nType);
        return rc;
    };
    struct Case
    {
        const char* what;
        int nRepeats;
        std::function<int(Store&)> change;
    };
    const Case kCases[] = {
        {"a range across lines", 1, [](Store& s) { return s.e.DeleteRange(s.P(1, 1), s.P(2, 3), TRUE); }},
        {"a range on the line", 1, [](Store& s) { return s.e.DeleteRange(s.P(2, 1), s.P(2, 3), TRUE); }},
        {"bytes deleted", 1, [](Store& s) { return s.e.DeleteChars(s.P(2, 0), 3, TRUE); }},
        {"the byte overwritten", 1, [](Store& s) { return s.e.InsertChar(s.P(2, 1), 'z', FALSE, TRUE); }},
        {"a range replaced", 1,
         [](Store& s) {
             s.e.SetUndoGroup(TRUE);   // one step, as the window makes it
             int rc = s.e.ReplaceRange(s.P(1, 1), s.P(3, 2), "q\r\nr", TRUE);
             s.e.SetUndoGroup(FALSE);
             return rc;
         }},
        {"many replaced on their lines", nMany, [&](Store& s) { return replaceMany(s, false); }},
        {"many replaced across lines", nMany, [&](Store& s) { return replaceMany(s, true); }},
    };
    for (int type : {TWK_LINEEND_CRLF, TWK_LINEEND_LFCR})
        for (char x : {'\r', '\n'})
            for (const Case& c : kCases)
            {
                SCOPED_TRACE(testing::Message() << c.what << ", type " << type << ", byte " << (int)x);
                Store s("", type);
                held(s, type == TWK_LINEEND_CRLF ? "\r\n" : "\n\r", x, c.nRepeats);
                const std::string before = Text(s.e);
                ASSERT_EQ(0, c.change(s));
                s.Renumber();
                const std::string after = Text(s.e);
                ASSERT_NE(before, after);
                ASSERT_EQ(1, s.e.Undo());
                EXPECT_TRUE(before == Text(s.e)) << Text(s.e).substr(0, 40);
                ASSERT_EQ(1, s.e.Redo());
                EXPECT_TRUE(after == Text(s.e)) << Text(s.e).substr(0, 40);
            }
}

// A load that may be undone (a reload over typing not saved) is the log's one record: Undo
// gives back the text held before byte for byte, in its own line-end type, and nothing before
// it; Redo the file's text again, at the save point. A plain load, or a file that holds the
// text held, leaves no such record.
TEST(EditUndo, AnUndoableLoadIsOneRecordThatGivesTheTextBack)
{
    struct Case
    {
        const char* name;
        std::string held;
        int type;
        std::string file;
        BOOL undoable;
    };
    const Case cases[] = {
        {"more lines", "one\r\nxtwo\r\n", 0, "one\r\ntwo\r\nthree\r\n", TRUE},
        {"fewer lines, other line ends", "a\nb\nc\n", 2, "a\r\n", TRUE},
        {"an empty file", "x\r\n", 0, "", TRUE},
        {"lone ends and no end", "a\rb\r\rc", 3, "p\nq\r\nr", TRUE},
        {"not undoable", "one\r\nxtwo\r\n", 0, "one\r\n", FALSE},
        {"the same text", "one\r\ntwo\r\n", 0, "one\r\ntwo\r\n", TRUE},
    };
    vt::TempDir dir;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Store s(c.held, c.type);
        ASSERT_EQ(0, s.e.InsertChar(s.P(1, 0), 'y', TRUE, TRUE));   // typing not saved
        ASSERT_EQ(0, s.e.DeleteChar(s.P(1, 0), TRUE));
        const std::string held = Text(s.e);
        ASSERT_EQ(0, s.e.LoadFile(dir.Write("f.txt", c.file).c_str(), c.undoable));
        const std::string loaded = Text(s.e);
        const int loadedType = s.e.m_nLineEndType;
        if (!c.undoable || held == loaded)
        {
            EXPECT_EQ(c.undoable ? 2 : 0, s.e.GetUndoCount()) << "a record of the load, or the typing lost";
            EXPECT_EQ(s.e.GetUndoPos(), s.e.m_nSavedUndoPos);
            continue;
        }
        ASSERT_EQ(1, s.e.GetUndoCount());
        EXPECT_EQ(1, s.e.m_nSavedUndoPos);
        EXPECT_EQ(1, s.e.Undo());
        EXPECT_TRUE(held == Text(s.e)) << Text(s.e);
        EXPECT_EQ(c.type, s.e.m_nLineEndType);
        EXPECT_EQ(TWKEdit::RenumberLines(s.e.m_pFirstLine), s.e.GetLineCount());
        EXPECT_NE(s.e.GetUndoPos(), s.e.m_nSavedUndoPos) << "the text before is not the file's";
        EXPECT_EQ(0, s.e.Undo()) << "something before the load";
        EXPECT_EQ(1, s.e.Redo());
        EXPECT_TRUE(loaded == Text(s.e)) << Text(s.e);
        EXPECT_EQ(loadedType, s.e.m_nLineEndType);
        EXPECT_EQ(s.e.GetUndoPos(), s.e.m_nSavedUndoPos);
    }
}
