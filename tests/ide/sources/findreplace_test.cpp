// The source view's find and replace driver: "commdlg_FindReplace" sent to
// the view with the dialog's boxes filled and its flags set, as the dialog
// sends it; reports are the message boxes the harness answers.
#include "files/Box.h"
#include "tests/ide/sources/sourcedoc_fixture.h"
#include "editor/window/OEFindReplaceDlg.h"
#include "ide/sources/IDEUndoRedoDlg.h"
#include <dlgs.h>

namespace {

const UINT kFindMsg = ::RegisterWindowMessageA("commdlg_FindReplace");

class Find : public vt::SourceFixture {
protected:
    void SetUp() override
    {
        vt::SourceFixture::SetUp();
        answerer.SetDefault(IDOK);
        AfxGetApp()->WriteProfileString(TWK_FIND_SECTION, nullptr, nullptr);
        g_bMatchPending = FALSE;
        g_strPendingReplace.Empty();
    }
    void Load(const char* text)
    {
        pDoc = Open(dir.Write("f.txt", text));
        ASSERT_TRUE(pDoc);
        pView = ViewOf(pDoc);
        pDoc->m_Edit.SetTabSize(4);
        pView->InitView();
    }
    void Caret(int line, int col)
    {
        pView->ClearSelection(FALSE);
        pView->m_pCaretLine = pDoc->m_Edit.GetLine(line);
        pView->m_nCaretLine = line;
        pView->m_nCaretCol = col;
    }
    OEFindReplaceDlg* OpenDialog(bool bReplace)
    {
        pView->SendMessage(WM_COMMAND, bReplace ? ID_EDIT_REPLACE : ID_EDIT_FIND);
        return bReplace ? pView->m_pReplaceDlg : pView->m_pFindDlg;
    }
    OEFindReplaceDlg* Dialog()
    {
        return pView->m_bFindDlgOpen ? pView->m_pFindDlg : pView->m_bReplaceDlgOpen ? pView->m_pReplaceDlg : nullptr;
    }
    // One button of the open dialog, with what its boxes hold.
    void Press(DWORD dwFlag, const char* find, const char* replace = "", bool wrap = true, bool regex = false,
               bool forward = true)
    {
        OEFindReplaceDlg* pDlg = Dialog();
        ASSERT_TRUE(pDlg);
        pDlg->SetDlgItemText(IDC_TWK_FINDCOMBO, find);
        if (pDlg->m_bReplaceMode)
            pDlg->SetDlgItemText(IDC_TWK_REPLACECOMBO, replace);
        ::CheckDlgButton(pDlg->m_hWnd, IDC_TWK_WRAP, wrap ? BST_CHECKED : BST_UNCHECKED);
        ::CheckDlgButton(pDlg->m_hWnd, IDC_TWK_REGEX, regex ? BST_CHECKED : BST_UNCHECKED);
        ::CheckRadioButton(pDlg->m_hWnd, rad1, rad2, forward ? rad2 : rad1);
        pDlg->m_fr.Flags = (pDlg->m_fr.Flags & ~(DWORD)(FR_FINDNEXT | FR_REPLACE | FR_REPLACEALL | FR_DIALOGTERM)) |
                           dwFlag;
        pView->SendMessage(kFindMsg, 0, (LPARAM)&pDlg->m_fr);
        vt::PumpMessages();
    }
    std::string Text()
    {
        std::string s;
        for (TWKEditLine* p = pDoc->m_Edit.GetFirstLine(); p; p = p->pNext)
            s += p->pText ? p->pText : "";
        return s;
    }
    std::string Selected()
    {
        LPSTR psz = pView->CopySelectedText(nullptr);
        std::string s = psz ? psz : "(none)";
        free(psz);
        return s;
    }
    std::string LastReport() { return answerer.Count() ? answerer.Last().text : std::string(); }

    vt::KeepFindDialogs keep;
    CAsmIDEDoc* pDoc = nullptr;
    C_IDEEditorView* pView = nullptr;
};

TEST_F(Find, WrapOnFindsFromTheTopWrapOffReportsNotFound)
{
    Load("alpha beta alpha\r\n");
    Caret(1, 11);
    OpenDialog(true);
    Press(FR_FINDNEXT, "alpha", "", false);
    EXPECT_EQ(0u, answerer.Count());
    EXPECT_EQ(11, pView->m_nSelStartCol);
    EXPECT_TRUE(g_bMatchPending);
    Press(FR_FINDNEXT, "alpha", "", false);
    EXPECT_EQ("The string 'alpha' was not found.", LastReport());
    // A pending match that finds no next one closes the dialog.
    EXPECT_FALSE(pView->m_bReplaceDlgOpen);
    EXPECT_FALSE(g_bMatchPending);

    OpenDialog(true);
    Caret(1, 12);
    size_t nBoxes = answerer.Count();
    Press(FR_FINDNEXT, "alpha");
    EXPECT_EQ(nBoxes, answerer.Count());
    EXPECT_EQ(0, pView->m_nSelStartCol);
    EXPECT_EQ("alpha", Selected());
    EXPECT_TRUE(pView->m_bReplaceDlgOpen);

    // Nothing anywhere, no match pending: reported, the dialog stays with Replace disabled.
    Caret(1, 0);
    g_bMatchPending = FALSE;
    Press(FR_FINDNEXT, "gamma", "", false);
    EXPECT_EQ("The string 'gamma' was not found.", LastReport());
    ASSERT_TRUE(pView->m_bReplaceDlgOpen);
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(Dialog()->m_hWnd, psh1)));
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(Dialog()->m_hWnd, psh2)));
}

TEST_F(Find, ReplacingTheLastMatchFinishesAndClosesTheDialog)
{
    Load("one two one\r\n");
    OpenDialog(true);
    Press(FR_REPLACE, "one", "1");   // finds the first, replaces it, selects the next
    EXPECT_EQ("1 two one\r\n", Text());
    EXPECT_EQ("one", Selected());
    EXPECT_TRUE(pView->m_bReplaceDlgOpen);
    Press(FR_REPLACE, "one", "1");
    EXPECT_EQ("1 two 1\r\n", Text());
    EXPECT_EQ("Finished searching for 'one'.", LastReport());
    EXPECT_FALSE(pView->m_bReplaceDlgOpen);
    EXPECT_FALSE(g_bMatchPending);
}

TEST_F(Find, AWrappedMatchIsPendingAndReplaceReplacesIt)
{
    Load("cat dog\r\n");
    Caret(1, 3);
    OpenDialog(true);
    Press(FR_FINDNEXT, "cat", "cow");
    EXPECT_EQ("cat", Selected());
    EXPECT_TRUE(g_bMatchPending);
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(Dialog()->m_hWnd, psh1)));
    Press(FR_REPLACE, "cat", "cow");
    EXPECT_EQ("cow dog\r\n", Text());
}

// Replace All: the empty replacement, an expression that matches the empty
// text, and a long regular expression the dialogs' search does not take.
TEST_F(Find, ReplaceAllCases)
{
    struct Case {
        const char* name;
        const char* text;
        const char* find;
        const char* replace;
        bool regex;
        const char* result;
    };
    std::string longPattern(130, 'a');
    std::string longText = longPattern + " b\r\n";
    const Case cases[] = {
        {"empty replacement", "one two one two\r\n", "two", TWK_EMPTY_REPLACE, false, "one  one \r\n"},
        {"empty match", "abc\r\n", "x*", "Y", true, "YaYbYcY\r\n"},
        {"long expression", longText.c_str(), longPattern.c_str(), "X", true, "X b\r\n"},
        // The engine's table, in a file with LF line ends: matches that take
        // a line end join the lines, ^ is a line's start only, a replacement
        // holding line ends splits the line.
        {"any character", "b\nab", ".", TWK_EMPTY_REPLACE, true, ""},
        {"the last character", "ab\ncd\nef", ".$", TWK_EMPTY_REPLACE, true, "abcde"},
        {"everything", "ab\ncd", ".*", TWK_EMPTY_REPLACE, true, ""},
        {"a line end", "a\nb\nc", "\n", TWK_EMPTY_REPLACE, false, "abc"},
        {"one character each", "\nab", ".", "z", true, "zzz"},
        {"line starts", "ab\ncd\n", "^", "> ", true, "> ab\n> cd\n"},
        {"a line end put in", "one x\ntwo x\n", "x", "y\r\n", false, "one y\n\ntwo y\n\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load(c.text);
        OpenDialog(true);
        size_t nBoxes = answerer.Count();
        {
            vt::HangGuard guard(c.name);
            Press(FR_REPLACEALL, c.find, c.replace, true, c.regex);
        }
        EXPECT_EQ(c.result, Text());
        EXPECT_EQ(nBoxes, answerer.Count());   // success is not reported
        EXPECT_FALSE(pView->m_bReplaceDlgOpen);
        // Undone back to the text before, and done again.
        int nUndos = 0;
        while (nUndos < 50 && pDoc->m_Edit.Undo())
            nUndos++;
        EXPECT_EQ(c.text, Text());
        while (nUndos-- > 0)
            pDoc->m_Edit.Redo();
        EXPECT_EQ(c.result, Text());
        pDoc->m_Edit.SetModified(FALSE);
        pDoc->OnCloseDocument();
        vt::PumpMessages();
    }
}

// A long line's replacements past the column limit are left, and Replace All says how many
// it made; what it made stands and is undone in one step each.
TEST_F(Find, ReplaceAllSaysWhatItLeftAtTheColumnLimit)
{
    const std::string text = std::string(TWK_MAX_TEXT_COLUMNS - 8, 'y') + "a a\r\nshort a\r\n";
    Load(text.c_str());
    pDoc->m_Edit.ResetUndo();
    OpenDialog(true);
    size_t nBoxes = answerer.Count();
    Press(FR_REPLACEALL, "a", "0123456789");
    ASSERT_EQ(nBoxes + 1, answerer.Count());
    EXPECT_EQ("Replaced 1 of 3.\r\nThe others were left as they were: replaced, they would make a line longer than "
              "the maximum.",
              LastReport());
    EXPECT_EQ(std::string(TWK_MAX_TEXT_COLUMNS - 8, 'y') + "a a\r\nshort 0123456789\r\n", Text());
    EXPECT_FALSE(pView->m_bReplaceDlgOpen);
    EXPECT_TRUE(pDoc->m_Edit.Undo());
    EXPECT_EQ(text, Text());
}

// A match across the join of a long line's pieces is not reached: Replace All says it is left,
// also when it replaced nothing else, where it would have said the text was not found.
TEST_F(Find, ReplaceAllSaysWhatItLeftAcrossAPiecesJoin)
{
    const std::string text = std::string(TWK_MAX_TEXT_COLUMNS - 2, 'y') + "abcd\r\n";
    Load(text.c_str());
    ASSERT_EQ(2, pDoc->m_Edit.GetLineCount()) << "held in pieces";
    OpenDialog(true);
    size_t nBoxes = answerer.Count();
    Press(FR_REPLACEALL, "abcd", "x");
    ASSERT_EQ(nBoxes + 1, answerer.Count());
    EXPECT_EQ("Replaced 0 of 1.\r\nThe others were left as they were: they lie across the join of two pieces of a "
              "line longer than the maximum, which a search does not reach.",
              LastReport());
    EXPECT_EQ(text, Text());
    EXPECT_FALSE(pView->m_bReplaceDlgOpen);

    // Find Next says the same match is there, out of reach.
    OpenDialog(false);
    Press(FR_FINDNEXT, "abcd", "", false);
    EXPECT_EQ("The string 'abcd' was not found where a search reaches.\r\n1 lie across the join of two pieces of a "
              "line longer than the maximum, which a search does not reach.",
              LastReport());
}

TEST_F(Find, TheDialogsSearchRefusesALongRegularExpression)
{
    std::string pattern(128, 'a');
    Load((pattern + "\r\n").c_str());
    OpenDialog(true);
    Press(FR_FINDNEXT, pattern.c_str(), "", true, true);
    // A name this long is broken in the box, to keep it within the screen.
    EXPECT_EQ(vt::BoxText("The string '" + pattern + "' was not found."), LastReport());
    Press(FR_FINDNEXT, pattern.substr(0, 127).c_str(), "", true, true);
    EXPECT_EQ(pattern.substr(0, 127), Selected());
    // The empty replacement from the history replaces the match by nothing.
    Press(FR_REPLACE, pattern.substr(0, 127).c_str(), TWK_EMPTY_REPLACE, true, true);
    EXPECT_EQ("a\r\n", Text());
}

TEST_F(Find, FindFromTheFindDialogSelectsOneMatchAndClosesIt)
{
    Load("one two\r\n");
    OpenDialog(false);
    Press(FR_FINDNEXT, "two");
    EXPECT_EQ("two", Selected());
    EXPECT_FALSE(pView->m_bFindDlgOpen);
    EXPECT_EQ(nullptr, pView->m_pFindDlg);
    EXPECT_FALSE(g_bMatchPending);
}

TEST_F(Find, FindNextWithAnEmptyHistoryOpensTheFindDialog)
{
    Load("one\r\n");
    pView->SendMessage(WM_COMMAND, ID_TWK_FINDNEXT);
    EXPECT_TRUE(pView->m_bFindDlgOpen);
    Press(FR_DIALOGTERM, "");
    EXPECT_FALSE(pView->m_bFindDlgOpen);

    // With a history it finds from the caret, wrapping.
    AfxGetApp()->WriteProfileString(TWK_FIND_SECTION, "Find1", "one");
    Caret(1, 2);
    pView->SendMessage(WM_COMMAND, ID_TWK_FINDNEXT);
    EXPECT_EQ("one", Selected());
    EXPECT_FALSE(pView->m_bFindDlgOpen);
}

// A match holding a tab is selected over its whole display width and Replace
// replaces exactly it.
TEST_F(Find, AMatchHoldingATabIsSelectedWholeAndReplacedExactly)
{
    Load("x a\tb c\r\n");
    OpenDialog(true);
    Press(FR_FINDNEXT, "a\tb", "Z");
    EXPECT_EQ("a\tb", Selected());
    EXPECT_EQ(2, pView->m_nSelStartCol);
    EXPECT_EQ(pDoc->m_Edit.OffsetToColumn(pDoc->m_Edit.GetFirstLine(), 5), pView->m_nSelEndCol);
    Press(FR_REPLACE, "a\tb", "Z");
    EXPECT_EQ("x Z c\r\n", Text());
}

} // namespace

namespace {

// The lines' bookmarks, one letter each: "B" marked, "-" not.
std::string Marks(TWKEdit& edit)
{
    std::string s;
    for (TWKEditLine* p = edit.GetFirstLine(); p; p = p->pNext)
        s += (p->dwFlags & LINE_BOOKMARK) ? "B" : "-";
    return s;
}

// Mark All, then Replace All, then Undo until the text is back: every bookmark is back too,
// whether Replace All changed its line or not (a match at a line's start lost it).
TEST_F(Find, UndoingReplaceAllKeepsTheBookmarks)
{
    struct Case {
        const char* text;
        const char* mark;
        const char* find;
        const char* replace;
        bool regex;
    } cases[] = {
        { "alpha one\r\nbeta\r\nalpha two\r\nbeta alpha\r\nlast\r\n", "beta", "alpha", "gamma", false },
        { "abc\r\na\t \r\n\r\nba\r\n", "b", "abc", TWK_EMPTY_REPLACE, false },
        { "ba\tb\r\nabc\r\naba\r\nabcx\r\n", "x", "a", "Q", true },
        { "bax\t\r\nb\r\nx\r\n\r\n", "x", "x", "\t\t", false },
        { "xx\r\nba\r\n\r\nb\tba\r\n", "a", "ba", TWK_EMPTY_REPLACE, true },
        { "loop: LDI A\r\n  loop\r\nJMP loop\r\n", "loop", "loop", "wait", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Load(c.text);
        OpenDialog(false);
        Dialog()->m_bMarkAll = TRUE;
        Press(FR_FINDNEXT, c.mark);
        std::string marked = Marks(pDoc->m_Edit);
        ASSERT_NE(std::string::npos, marked.find('B'));
        OpenDialog(true);
        Press(FR_REPLACEALL, c.find, c.replace, true, c.regex);
        ASSERT_NE(c.text, Text());
        // The store's Undo: the view's command waits for the keyboard focus.
        for (int n = 0; n < 20 && Text() != c.text; n++)
            pDoc->m_Edit.Undo();
        ASSERT_EQ(c.text, Text());
        EXPECT_EQ(marked, Marks(pDoc->m_Edit));
        pDoc->m_Edit.SetModified(FALSE);
        pDoc->OnCloseDocument();
        vt::PumpMessages();
    }
}

// The undo list's entries, newest first (the redo list's: next first).
std::vector<std::string> UndoNames(const TWKEdit& e, BOOL bUndo)
{
    CStringList list;
    BuildUndoRedoNames(&e, bUndo, list);
    std::vector<std::string> v;
    for (POSITION pos = list.GetHeadPosition(); pos;)
        v.push_back((LPCSTR)list.GetNext(pos));
    return v;
}

// Replace and each replacement of a small Replace All are named "Replace" in the undo and redo
// lists, with replacements on one line and ones that split it; a paste over a selection stays
// "Paste".
TEST_F(Find, ReplacementsAreNamedReplaceInTheUndoList)
{
    for (const char* replace : { "1", "1\r\n2" }) {
        SCOPED_TRACE(replace);
        Load("one two one three one\r\n");
        OpenDialog(true);
        Press(FR_REPLACE, "one", replace);
        EXPECT_EQ(std::vector<std::string>({ "Replace" }), UndoNames(pDoc->m_Edit, TRUE));
        Press(FR_REPLACEALL, "one", replace);
        EXPECT_EQ(std::vector<std::string>(3, "Replace"), UndoNames(pDoc->m_Edit, TRUE)) << Text();
        for (int n = 0; n < 3; n++)
            ASSERT_EQ(1, pDoc->m_Edit.Undo());
        EXPECT_EQ("one two one three one\r\n", Text());
        EXPECT_EQ(std::vector<std::string>(3, "Replace"), UndoNames(pDoc->m_Edit, FALSE));
        pDoc->m_Edit.SetModified(FALSE);
        pDoc->OnCloseDocument();
        vt::PumpMessages();
    }
    Load("one two\r\n");
    TWKEditPos from = { pDoc->m_Edit.GetFirstLine(), 0 }, to = { pDoc->m_Edit.GetFirstLine(), 3 };
    pView->SetSelection(&from, &to, FALSE);
    ASSERT_EQ(0, pView->ReplaceSelectionText("1", FALSE));
    EXPECT_EQ(std::vector<std::string>({ "Paste" }), UndoNames(pDoc->m_Edit, TRUE));
}

} // namespace
