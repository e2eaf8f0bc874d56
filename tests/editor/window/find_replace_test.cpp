// Find and replace: the Find and Replace dialogs driven through their
// controls (the system's dialog sends the registered message), Find Next
// with wrapping, Replace, Replace All, Mark All, the histories and the
// mended loops over matches of length 0 and over too long lines.
#include "tests/editor/window/window_fixture.h"
#include "editor/window/OEFindReplaceDlg.h"
#include <dlgs.h>

namespace {

// The profile section that holds the find history, the replace history and the search options.
const char* const kSection = "Settings\\Find";

void ClearFindSettings()
{
    // A NULL entry deletes the whole section.
    AfxGetApp()->WriteProfileString(kSection, NULL, NULL);
}

// Writes the first history entry and the options Find Next reads, as 0 or 1.
void SetFindSettings(const char* find, int forward, int wrap, int regex = 0, int matchCase = 0)
{
    CWinApp* app = AfxGetApp();
    app->WriteProfileString(kSection, "Find1", find);
    app->WriteProfileInt(kSection, "Forward", forward);
    app->WriteProfileInt(kSection, "Wrap search", wrap);
    app->WriteProfileInt(kSection, "Regular expressions", regex);
    app->WriteProfileInt(kSection, "Match case", matchCase);
}

CString Key(const char* key)
{
    // An absent entry reads as an empty string.
    return AfxGetApp()->GetProfileString(kSection, key, "");
}

// The find dialogs are modeless and driven by the tests: the harness that
// answers boxes is told to leave them alone.
class KeepFindDialogs
{
public:
    // A CBT hook on this thread only, removed in the destructor.
    KeepFindDialogs() : m_hook(::SetWindowsHookExA(WH_CBT, Proc, NULL, ::GetCurrentThreadId())) {}
    ~KeepFindDialogs() { ::UnhookWindowsHookEx(m_hook); }

private:
    static LRESULT CALLBACK Proc(int code, WPARAM wParam, LPARAM lParam)
    {
        if (code == HCBT_CREATEWND)
        {
            // lpszName may be a resource ordinal rather than a string pointer, so IS_INTRESOURCE
            // is checked before strcmp.
            LPCSTR name = reinterpret_cast<CBT_CREATEWNDA*>(lParam)->lpcs->lpszName;
            if (name && !IS_INTRESOURCE(name) && (!strcmp(name, "Find") || !strcmp(name, "Replace")))
                ::SetPropA((HWND)wParam, "vt.answered", (HANDLE)1);
        }
        // Every creation is passed on to the next hook, marked or not.
        return ::CallNextHookEx(NULL, code, wParam, lParam);
    }
    HHOOK m_hook;
};

class FindCtrl : public TWKEditCtrl
{
public:
    // The line pointer, line number and column are set together, so the three agree.
    void PutCaret(int line, int col)
    {
        m_pCaretLine = GetEdit()->GetLine(line);
        m_nCaretLine = line;
        m_nCaretCol = col;
    }
    // Renumbers the store before nLineNo is read, so the number is current after edits; NULL gives
    // 0.
    int LineOf(TWKEditLine* p) { return p ? TWKEdit::RenumberLines(GetEdit()->GetFirstLine()), p->nLineNo : 0; }
    std::string Text() { return vt::StoreText(*this); }
};

// Members are built in declaration order and destroyed in reverse. The hook is set before any
// dialog can be created and is removed only after the control and its host are gone.
struct FindHost
{
    KeepFindDialogs keep;
    vt::ModalAnswerer answerer;
    FindCtrl ctrl;
    vt::CtrlHost host{&ctrl, 400, 200};

    explicit FindHost(const std::string& text)
    {
        // Settings left by other tests would seed the dialogs' histories. g_bCanReplace is also
        // reset so a test sees only its own dialog's effect.
        ClearFindSettings();
        g_bCanReplace = FALSE;
        // With tab stops every 4 columns, the tab test below can work out its columns.
        ctrl.GetEdit()->SetTabSize(4);
        host.SetText(text);
        host.TakeFocus();
    }
    ~FindHost() { ClearFindSettings(); }

    void Command(UINT id) { ctrl.SendMessage(WM_COMMAND, id, 0); }
    // Whichever dialog is open; the Find dialog wins when both flags are set.
    OEFindReplaceDlg* Dialog() { return ctrl.m_bFindDlgOpen ? ctrl.m_pFindDlg : ctrl.m_pReplaceDlg; }
    void SetCombo(int id, const char* text) { Dialog()->GetDlgItem(id)->SetWindowText(text); }
    void Check(int id, bool on) { ::CheckDlgButton(Dialog()->m_hWnd, id, on ? BST_CHECKED : BST_UNCHECKED); }
    // A button click as the user makes it.
    void Click(int id)
    {
        HWND hDlg = Dialog()->m_hWnd;
        ::SendMessage(hDlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)::GetDlgItem(hDlg, id));
        // Pumps messages so what the click posted is handled before the test looks.
        vt::PumpMessages();
    }
    bool Enabled(int id) { return ::IsWindowEnabled(::GetDlgItem(Dialog()->m_hWnd, id)) != FALSE; }
    void ExpectSel(const char* name, int line, int c1, int c2)
    {
        EXPECT_TRUE(ctrl.m_bSelection) << name;
        EXPECT_EQ(line, ctrl.LineOf(ctrl.m_pSelStartLine)) << name;
        EXPECT_EQ(line, ctrl.LineOf(ctrl.m_pSelEndLine)) << name;
        EXPECT_EQ(c1, ctrl.m_nSelStartCol) << name;
        EXPECT_EQ(c2, ctrl.m_nSelEndCol) << name;
    }
    // The text of the last box the answerer closed, or empty if none was shown.
    std::string LastMessage() { return answerer.Count() ? answerer.Last().text : std::string(); }
};

TEST(FindReplace, FindNextWithoutAFindTextOpensTheFindDialog)
{
    FindHost h("alpha\r\n");
    // The command is disabled then (its update handler); the handler, as
    // the application calls it, asks for a text.
    struct Probe : CCmdUI
    {
        BOOL enabled = -1;
        void Enable(BOOL bOn) override { enabled = bOn; }
    } probe;
    probe.m_nID = ID_TWK_FINDNEXT;
    // No find text yet: the update handler disables Find Next.
    h.ctrl.OnUpdateFindNext(&probe);
    EXPECT_FALSE(probe.enabled);
    h.ctrl.OnFindNext();
    ASSERT_TRUE(h.ctrl.m_bFindDlgOpen);
    ASSERT_NE(nullptr, h.ctrl.m_pFindDlg);
    HWND hDlg = h.ctrl.m_pFindDlg->m_hWnd;
    EXPECT_TRUE(::IsWindow(hDlg));
    char caption[32] = "";
    ::GetWindowTextA(hDlg, caption, sizeof caption);
    EXPECT_STREQ("Find", caption);
    EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(hDlg, IDC_TWK_FINDCOMBO)));
    // edt1 is the system dialog's own edit; the dialog shows its combo box instead.
    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(hDlg, edt1))) << "the system's edit is there, hidden";
    EXPECT_EQ(0u, h.answerer.Count());
    h.Click(IDCANCEL);
    EXPECT_FALSE(::IsWindow(hDlg));
    EXPECT_FALSE(h.ctrl.m_bFindDlgOpen);
    EXPECT_EQ(nullptr, h.ctrl.m_pFindDlg);

    // FindText with no text asks as well, and finds nothing.
    EXPECT_FALSE(h.ctrl.FindText("", FALSE));
    EXPECT_TRUE(h.ctrl.m_bFindDlgOpen);
    EXPECT_TRUE(Key("Find1").IsEmpty()) << "an empty text is not remembered";
    h.Click(IDCANCEL);
}

TEST(FindReplace, FindNextWrapsOrReports)
{
    FindHost h("foo one\r\nbar foo\r\nxx foo two\r\n");
    // Line is 1-based and column 0-based; fline 0 means "not found" is expected. Backward from
    // (3,3) passes over the "foo" starting at the caret and finds the one at (2,4).
    struct Case { const char* name; int forward; int wrap; int line; int col; int fline; int fcol; } cases[] = {
        {"forward", 1, 1, 1, 1, 2, 4},
        {"forward wraps to the top", 1, 1, 3, 7, 1, 0},
        {"forward without wrap", 1, 0, 3, 7, 0, 0},
        {"backward", 0, 1, 3, 3, 2, 4},
        {"backward wraps to the bottom", 0, 1, 1, 0, 3, 3},
        {"backward without wrap", 0, 0, 1, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        // Clears the previous case's selection so the search starts from the caret alone.
        h.ctrl.ClearSelection(FALSE);
        h.ctrl.PutCaret(c.line, c.col);
        SetFindSettings("foo", c.forward, c.wrap);
        // The count then covers only this case's boxes.
        h.answerer.Clear();
        h.Command(ID_TWK_FINDNEXT);
        if (c.fline)
        {
            // A match of "foo" covers fcol to fcol+3.
            h.ExpectSel(c.name, c.fline, c.fcol, c.fcol + 3);
            EXPECT_TRUE(h.ctrl.m_bFound) << c.name;
            EXPECT_EQ(0u, h.answerer.Count()) << c.name;
        }
        else
        {
            EXPECT_FALSE(h.ctrl.m_bFound) << c.name;
            EXPECT_EQ("The string 'foo' was not found.", h.LastMessage()) << c.name;
        }
    }

    // A backward search that wraps finds a match starting at the caret.
    h.host.SetText("xx foo\r\nbar\r\n");
    h.ctrl.PutCaret(1, 3);
    SetFindSettings("foo", 0, 1);
    // After wrapping, the search reaches the caret again and takes the match that starts there.
    EXPECT_TRUE(h.ctrl.FindText("foo", FALSE));
    h.ExpectSel("the match at the caret", 1, 3, 6);
}

TEST(FindReplace, FindDialogClosesReplaceDialogStays)
{
    FindHost h("one foo two foo\r\n");
    h.Command(ID_EDIT_FIND);
    HWND hFind = h.Dialog()->m_hWnd;
    h.SetCombo(IDC_TWK_FINDCOMBO, "foo");
    h.Click(IDOK);
    h.ExpectSel("found from the Find dialog", 1, 4, 7);
    EXPECT_FALSE(::IsWindow(hFind));
    EXPECT_FALSE(h.ctrl.m_bFindDlgOpen);
    EXPECT_EQ(nullptr, h.ctrl.m_pFindDlg);
    EXPECT_EQ("foo", Key("Find1"));

    h.ctrl.ClearSelection(FALSE);
    // With the caret on a space the Replace dialog takes its text from the history.
    h.ctrl.PutCaret(1, 3);   // on a space: no word to start with
    h.Command(ID_EDIT_REPLACE);
    ASSERT_TRUE(h.ctrl.m_bReplaceDlgOpen);
    EXPECT_EQ("foo", h.Dialog()->m_strFind) << "the history's first entry";
    h.Click(IDOK);
    // Unlike Find, the Replace dialog stays open after a find and enables Replace (psh1) and
    // Replace All (psh2).
    h.ExpectSel("found from the Replace dialog", 1, 4, 7);
    ASSERT_TRUE(h.ctrl.m_bReplaceDlgOpen);
    EXPECT_TRUE(h.Enabled(psh1));
    EXPECT_TRUE(h.Enabled(psh2));
    EXPECT_TRUE(g_bCanReplace);
    h.Click(IDCANCEL);
    EXPECT_FALSE(h.ctrl.m_bReplaceDlgOpen);
    EXPECT_FALSE(g_bCanReplace);
}

TEST(FindReplace, ReplaceTheSelectedMatchOrFindFirst)
{
    FindHost h("a foo b foo c foo\r\n");
    h.Command(ID_EDIT_REPLACE);
    h.SetCombo(IDC_TWK_FINDCOMBO, "foo");
    h.SetCombo(IDC_TWK_REPLACECOMBO, "XY");
    h.Click(IDOK);
    h.ExpectSel("first match", 1, 2, 5);
    // The selection is a match: it is replaced, then the next "foo" at 7 to 10 is selected.
    h.Click(psh1);
    EXPECT_EQ("a XY b foo c foo\r\n", h.ctrl.Text());
    h.ExpectSel("the next one selected", 1, 7, 10);

    // Another selection: the next match is found and replaced at once.
    h.ctrl.ClearSelection(FALSE);
    h.ctrl.PutCaret(1, 0);
    // The selection "a" at 0 to 1 is not a match.
    h.ctrl.BeginSelection(1, 0);
    h.ctrl.m_nCaretCol = 1;
    h.ctrl.ExtendSelection(FALSE);
    // The search starts from the caret at column 1, finds "foo" at 7 and replaces it; "a XY b XY c
    // foo" then has its next "foo" at 12 to 15.
    h.Click(psh1);
    EXPECT_EQ("a XY b XY c foo\r\n", h.ctrl.Text());
    h.ExpectSel("and the one after selected", 1, 12, 15);
    EXPECT_EQ("XY", Key("Replace1"));
    h.Click(IDCANCEL);
}

TEST(FindReplace, ReplaceAll)
{
    FindHost h("foo\r\nx foo foo\r\nbar\r\n");
    TWKEdit* pEdit = h.ctrl.GetEdit();
    pEdit->ResetUndo();
    h.Command(ID_EDIT_REPLACE);
    HWND hDlg = h.Dialog()->m_hWnd;
    h.SetCombo(IDC_TWK_FINDCOMBO, "foo");
    h.SetCombo(IDC_TWK_REPLACECOMBO, "quux");
    h.Click(psh2);
    EXPECT_EQ("quux\r\nx quux quux\r\nbar\r\n", h.ctrl.Text());
    EXPECT_FALSE(::IsWindow(hDlg)) << "closed";
    EXPECT_FALSE(h.ctrl.m_bReplaceDlgOpen);
    EXPECT_EQ(2, h.ctrl.m_nCaretLine);
    // The last "quux" on "x quux quux" spans columns 7 to 11.
    EXPECT_EQ(11, h.ctrl.m_nCaretCol) << "after the last replacement";
    EXPECT_EQ(0u, h.answerer.Count());
    // Each replacement is one group: its deletion and insertion.
    ASSERT_EQ(6, pEdit->GetUndoCount());
    for (int i = 0; i < 6; i += 2)
    {
        EXPECT_EQ(UNDO_TEXT_DELETED, pEdit->GetUndoRecord(i)->nType) << i;
        EXPECT_EQ(UNDO_TEXT_INSERTED, pEdit->GetUndoRecord(i + 1)->nType) << i;
        EXPECT_NE(0u, pEdit->GetUndoRecord(i)->dwGroup) << i;
        EXPECT_EQ(pEdit->GetUndoRecord(i)->dwGroup, pEdit->GetUndoRecord(i + 1)->dwGroup) << i;
    }
    EXPECT_NE(pEdit->GetUndoRecord(0)->dwGroup, pEdit->GetUndoRecord(2)->dwGroup);
    EXPECT_NE(pEdit->GetUndoRecord(2)->dwGroup, pEdit->GetUndoRecord(4)->dwGroup);
    int nUndone = 0;
    // The cap of 5 ends the loop even if Undo kept succeeding.
    while (pEdit->Undo() && nUndone < 5)
        nUndone++;
    EXPECT_EQ("foo\r\nx foo foo\r\nbar\r\n", h.ctrl.Text());
    EXPECT_EQ(3, nUndone) << "one Undo per replacement";

    // Nothing to replace: reported, the caret back, the dialog open.
    h.ctrl.PutCaret(3, 2);
    h.Command(ID_EDIT_REPLACE);
    h.SetCombo(IDC_TWK_FINDCOMBO, "zzz");
    h.SetCombo(IDC_TWK_REPLACECOMBO, "q");
    h.Click(psh2);
    EXPECT_EQ("The string 'zzz' was not found.", h.LastMessage());
    EXPECT_TRUE(h.ctrl.m_bReplaceDlgOpen);
    EXPECT_EQ(3, h.ctrl.m_nCaretLine);
    EXPECT_EQ(2, h.ctrl.m_nCaretCol);
    h.Click(IDCANCEL);
}

// The output window's case: a read-only text. Replace All says so, replaces
// nothing and leaves the dialog open, whatever the replacement.
TEST(FindReplace, ReplaceAllOnAReadOnlyText)
{
    // Both an empty and a non-empty replacement are tried.
    for (const char* replace : {"", "x"})
    {
        FindHost h("warning: a\r\nwarning: b\r\n");
        h.ctrl.GetEdit()->SetReadOnly(TRUE);
        h.Command(ID_EDIT_REPLACE);
        HWND hDlg = h.Dialog()->m_hWnd;
        h.SetCombo(IDC_TWK_FINDCOMBO, "warning");
        h.SetCombo(IDC_TWK_REPLACECOMBO, replace);
        {
            vt::HangGuard guard("Replace All on a read-only text");
            h.Click(psh2);
        }
        EXPECT_EQ("The file is read only.", h.LastMessage()) << replace;
        EXPECT_EQ("warning: a\r\nwarning: b\r\n", h.ctrl.Text()) << replace;
        EXPECT_TRUE(::IsWindow(hDlg)) << replace;
        // No undo record means the read-only text was never touched.
        EXPECT_EQ(0, h.ctrl.GetEdit()->GetUndoCount()) << replace;
        h.Click(IDCANCEL);
    }
}

// Replace, one match at a time, by a text holding a line end: the lines
// split as pasting splits them, and Undo and Redo give each state back.
TEST(FindReplace, ReplaceByATextHoldingALineEnd)
{
    FindHost h("one x\r\ntwo x\r\n");
    TWKEdit* pEdit = h.ctrl.GetEdit();
    pEdit->ResetUndo();
    h.Command(ID_EDIT_REPLACE);
    h.SetCombo(IDC_TWK_FINDCOMBO, "x");
    h.SetCombo(IDC_TWK_REPLACECOMBO, "y\r\n");
    // At most four clicks, stopping if the dialog closes; two matches need two replacements plus a
    // click that finds none.
    for (int i = 0; i < 4 && h.ctrl.m_bReplaceDlgOpen; i++)
        h.Click(psh1);
    EXPECT_EQ("one y\r\n\r\ntwo y\r\n\r\n", h.ctrl.Text());
    std::vector<std::string> states{h.ctrl.Text()};
    // Each Undo's state is kept, at most ten, then Redo must give them back in reverse order.
    while (states.size() < 10 && pEdit->Undo())
        states.push_back(h.ctrl.Text());
    EXPECT_EQ("one x\r\ntwo x\r\n", states.back());
    for (size_t i = states.size() - 1; i > 0; i--)
    {
        EXPECT_TRUE(pEdit->Redo());
        EXPECT_EQ(states[i - 1], h.ctrl.Text());
    }
    if (h.ctrl.m_bReplaceDlgOpen)
        h.Click(IDCANCEL);
}

TEST(FindReplace, Histories)
{
    FindHost h("x\r\n");
    CWinApp* app = AfxGetApp();
    const char* before[] = {"A", "B", "C", "T", "E", "F"};
    for (int i = 0; i < 6; i++)
        app->WriteProfileString(kSection, ("Find" + std::to_string(i + 1)).c_str(), before[i]);
    // Adding an entry already present moves it to the front without a copy, adding it again
    // changes nothing, an empty text is ignored, and a new one pushes the rest down.
    struct Case { const char* add; const char* after[8]; } cases[] = {
        {"T", {"T", "A", "B", "C", "E", "F", "", ""}},
        {"T", {"T", "A", "B", "C", "E", "F", "", ""}},
        {"", {"T", "A", "B", "C", "E", "F", "", ""}},
        {"N", {"N", "T", "A", "B", "C", "E", "F", ""}},
    };
    for (const Case& c : cases)
    {
        h.ctrl.AddFindHistory(c.add);
        for (int i = 0; i < 8; i++)
            EXPECT_EQ(c.after[i], Key(("Find" + std::to_string(i + 1)).c_str())) << "after " << c.add << " #" << i;
    }
    for (int i = 1; i <= 10; i++)
        app->WriteProfileString(kSection, ("Find" + std::to_string(i)).c_str(), std::to_string(i).c_str());
    h.ctrl.AddFindHistory("new");
    EXPECT_EQ("new", Key("Find1"));
    EXPECT_EQ("9", Key("Find10")) << "the tenth falls off";

    CString empty;
    // An empty replacement is stored as TWK_EMPTY_REPLACE, and the CString passed in is set to
    // that marker.
    h.ctrl.AddReplaceHistory(empty);
    EXPECT_EQ(TWK_EMPTY_REPLACE, empty);
    CString r2("r2");
    h.ctrl.AddReplaceHistory(r2);
    EXPECT_EQ("r2", Key("Replace1"));
    EXPECT_EQ(TWK_EMPTY_REPLACE, Key("Replace2"));
    app->WriteProfileString(kSection, "Replace3", "r3");
    h.Command(ID_EDIT_REPLACE);
    HWND hCombo = h.Dialog()->GetDlgItem(IDC_TWK_REPLACECOMBO)->m_hWnd;
    // The list reads r2, the marker and r3; the marker does not stop the reading of Replace3.
    ASSERT_EQ(3, (int)::SendMessage(hCombo, CB_GETCOUNT, 0, 0)) << "the empty entry does not end the list";
    char text[32] = "x";
    ::SendMessage(hCombo, CB_GETLBTEXT, 1, (LPARAM)text);
    EXPECT_STREQ("", text) << "shown empty";
    h.Click(IDCANCEL);
}

TEST(FindReplace, MarkAllCountsEveryMatch)
{
    FindHost h("w x w\r\ny\r\nw\r\nz\r\n");
    TWKEdit* pEdit = h.ctrl.GetEdit();
    pEdit->m_nBookmarkCount = 0;
    h.ctrl.PutCaret(4, 1);
    h.Command(ID_EDIT_FIND);
    HWND hDlg = h.Dialog()->m_hWnd;
    h.SetCombo(IDC_TWK_FINDCOMBO, "w");
    h.Click(IDC_TWK_MARKALL);
    EXPECT_FALSE(::IsWindow(hDlg));
    EXPECT_FALSE(h.ctrl.m_bFindDlgOpen);
    EXPECT_EQ(3, pEdit->m_nBookmarkCount);
    int nLine = 1;
    for (TWKEditLine* p = pEdit->GetFirstLine(); p; p = p->pNext, nLine++)
        EXPECT_EQ(nLine == 1 || nLine == 3, (p->dwFlags & LINE_BOOKMARK) != 0) << "line " << nLine;
    EXPECT_EQ(3, h.ctrl.m_nCaretLine) << "the next bookmark after the first line";
    EXPECT_EQ(0, h.ctrl.m_nCaretCol);
}

TEST(FindReplace, AMatchWithATabIsSelectedOverItsWidth)
{
    FindHost h("xa\tb\r\n");
    SetFindSettings("a\tb", 1, 1);
    h.ctrl.PutCaret(1, 0);
    h.Command(ID_TWK_FINDNEXT);
    // "a\tb" starts at column 1, the tab there reaches the stop at 4, and "b" ends at 5.
    h.ExpectSel("tab", 1, 1, 5);
}

TEST(FindReplace, MatchesOfLengthZeroEnd)
{
    FindHost h("abc\r\nxx\r\n");
    // "x*" on "abc" matches empty at columns 0 to 3, giving four b's around a, b and c. On "xx" it
    // matches both x's, then the empty end, giving "bb": six in all.
    EXPECT_EQ(6, h.ctrl.ReplaceAll("x*", "b", SEARCH_REGEX));
    EXPECT_EQ("babbbcb\r\nbb\r\n", h.ctrl.Text());

    // Each pattern must mark something and no more than a bound, so the loop over empty matches
    // ends.
    for (const char* pattern : {"^", "$", "x*"})
    {
        h.host.SetText("ab\r\ncd\r\n");
        TWKEdit* pEdit = h.ctrl.GetEdit();
        pEdit->m_nBookmarkCount = 0;
        TWKEditSearchInfo info = {};
        info.dwFlags = SEARCH_REGEX;
        info.pszFindText = pattern;
        h.ctrl.MarkAll(&info);
        EXPECT_GT(pEdit->m_nBookmarkCount, 0) << pattern;
        EXPECT_LE(pEdit->m_nBookmarkCount, 6) << pattern;
    }
    // ^ matches at a line's start only: one mark a line.
    {
        h.host.SetText(vt::NumberedLines(3000));
        TWKEditSearchInfo start = {};
        start.dwFlags = SEARCH_REGEX;
        start.pszFindText = "^";
        h.ctrl.GetEdit()->m_nBookmarkCount = 0;
        h.ctrl.MarkAll(&start);
        EXPECT_EQ(3000, h.ctrl.GetEdit()->m_nBookmarkCount);
    }
    TWKEditSearchInfo info = {};
    info.dwFlags = SEARCH_REGEX;
    info.pszFindText = "$";
    h.host.SetText("ab\r\ncd\r\n");
    h.ctrl.GetEdit()->m_nBookmarkCount = 0;
    h.ctrl.MarkAll(&info);
    EXPECT_EQ(2, h.ctrl.GetEdit()->m_nBookmarkCount) << "one line end each";

    // Find Next moves on past an empty match where it starts.
    SetFindSettings("c*", 1, 0, 1);
    h.ctrl.PutCaret(1, 0);
    h.Command(ID_TWK_FINDNEXT);
    ASSERT_TRUE(h.ctrl.m_bFound);
    h.ExpectSel("not at the caret", 1, 1, 1);
    h.Command(ID_TWK_FINDNEXT);
    h.ExpectSel("and on", 1, 2, 2);
}

TEST(FindReplace, AReplacementPastTheColumnLimitIsSkipped)
{
    // The line holds TWK_MAX_COLUMNS-5 characters. Replacing its "a" by ten characters makes it
    // TWK_MAX_COLUMNS+4, so that match is skipped but still counted.
    FindHost h(std::string(TWK_MAX_COLUMNS - 6, 'y') + "a\r\nshort a\r\n");
    EXPECT_EQ(2, h.ctrl.ReplaceAll("a", "0123456789", 0)) << "both counted";
    TWKEditLine* p = h.ctrl.GetEdit()->GetFirstLine();
    // nLength includes the CRLF.
    EXPECT_EQ(TWK_MAX_COLUMNS - 5 + 2, p->nLength) << "the long line is left alone";
    EXPECT_EQ("short 0123456789\r\n", std::string(p->pNext->pText, p->pNext->nLength));

    // A skipped match after the last replacement leaves the caret after that one.
    FindHost k("short a\r\n" + std::string(TWK_MAX_COLUMNS - 6, 'y') + "a\r\n");
    int nSkipped = -1;
    EXPECT_EQ(2, k.ctrl.ReplaceAll("a", "0123456789", 0, NULL, &nSkipped));
    EXPECT_EQ(1, nSkipped);
    // The caret stays after "short 0123456789", column 16, and not after the skipped match.
    EXPECT_EQ(1, k.ctrl.m_nCaretLine);
    EXPECT_EQ(16, k.ctrl.m_nCaretCol);

    // Through the dialog the matches left are said, after what was done.
    FindHost d(std::string(TWK_MAX_COLUMNS - 6, 'y') + "a\r\nshort a a\r\n");
    d.Command(ID_EDIT_REPLACE);
    d.SetCombo(IDC_TWK_FINDCOMBO, "a");
    d.SetCombo(IDC_TWK_REPLACECOMBO, "0123456789");
    d.Click(psh2);
    // The dialog reports two of three replaced and then closes.
    EXPECT_EQ("Replaced 2 of 3.\r\nThe others were left as they were: replaced, they would make a line longer than "
              "the maximum.",
              d.LastMessage());
    EXPECT_FALSE(d.ctrl.m_bReplaceDlgOpen);
    EXPECT_EQ("short 0123456789 0123456789\r\n", std::string(d.ctrl.GetEdit()->GetLine(2)->pText));
}

// A line longer than the maximum is held in pieces at the limit; a match across the join of
// two is not reached, and Replace All counts it among those it left. What it replaced stands
// and is undone whole.
TEST(FindReplace, ReplaceAllCountsTheMatchesAcrossAPiecesJoin)
{
    // A piece is TWK_MAX_TEXT_COLUMNS long, so y is exactly one full piece.
    const std::string y(TWK_MAX_TEXT_COLUMNS, 'y');
    std::string repeated;   // three pieces of "abcd"s: the first join cuts one, the second none
    while ((int)repeated.size() < 3 * TWK_MAX_TEXT_COLUMNS - 2)
        repeated += "abcd";
    const std::string across = "\r\nThe others were left as they were: they lie across the join of two pieces of a "
                               "line longer than the maximum, which a search does not reach.";
    const std::string both = "\r\nThe others were left as they were: replaced, they would make a line longer than "
                             "the maximum, or they lie across the join of two pieces of such a line, which a search "
                             "does not reach.";
    struct Case
    {
        const char* name;
        std::string text;
        const char* find;
        const char* replace;
        std::string report;   // empty: none
        std::string after;    // empty: as before
    } cases[] = {
        {"split 1|3", y.substr(1) + "abcd tail", "abcd", "x", "Replaced 0 of 1." + across, ""},
        {"split 2|2", y.substr(2) + "abcd tail abcd", "abcd", "x", "Replaced 1 of 2." + across,
         y.substr(2) + "abcd tail x"},
        {"split 3|1", y.substr(3) + "abcd tail", "abcd", "x", "Replaced 0 of 1." + across, ""},
        {"either case", y.substr(2) + "ABcd tail", "abCD", "x", "Replaced 0 of 1." + across, ""},
        // Ending a piece, or starting the next: reached, and replaced in place.
        {"at the end of a piece", y.substr(4) + "abcd tail", "abcd", "x", "", y.substr(4) + "x tail"},
        {"at the start of a piece", y + "abcd tail", "abcd", "x", "", y + "x tail"},
        // The forward search took the match that overlaps the join's.
        {"overlapping a reached one", y.substr(2) + "aaa", "aa", "x", "", y.substr(2) + "xa"},
        // A longer replacement in a piece at the limit is left for its width too.
        {"longer", y.substr(2) + "abcd" + y.substr(0, 100) + "abcd" + y, "abcd", "abcdef",
         "Replaced 0 of 2." + both, ""},
        {"shorter", y.substr(1) + "abcd abcd", "abcd", "", "Replaced 1 of 2." + across, y.substr(1) + "abcd "},
        {"repeated", repeated, "abcd", "wxyz",
         "Replaced " + std::to_string(repeated.size() / 4 - 1) + " of " + std::to_string(repeated.size() / 4) + "." +
             across,
         ""},
    };
    for (Case& c : cases)
    {
        // The expected text replaces every group but the one at TWK_MAX_TEXT_COLUMNS-2, which lies
        // across the first join.
        if (c.name == std::string("repeated"))
        {
            c.after = c.text;
            for (size_t i = 0; i + 4 <= c.after.size(); i += 4)
                if (i != TWK_MAX_TEXT_COLUMNS - 2)
                    c.after.replace(i, 4, "wxyz");
        }
        FindHost h(c.text + "\r\n");
        TWKEdit* pEdit = h.ctrl.GetEdit();
        // At least two lines means the text is held in pieces.
        ASSERT_GE(pEdit->GetLineCount(), 2) << c.name << ": held in pieces";
        const std::string before = h.ctrl.Text();
        pEdit->ResetUndo();
        h.Command(ID_EDIT_REPLACE);
        h.SetCombo(IDC_TWK_FINDCOMBO, c.find);
        h.SetCombo(IDC_TWK_REPLACECOMBO, c.replace);
        // Boxes shown before the click, so a report counts as exactly one more.
        size_t nBoxes = h.answerer.Count();
        h.Click(psh2);
        EXPECT_FALSE(h.ctrl.m_bReplaceDlgOpen) << c.name;
        if (!c.report.empty())
        {
            EXPECT_EQ(nBoxes + 1, h.answerer.Count()) << c.name;
            EXPECT_EQ(c.report, h.LastMessage()) << c.name;
        }
        else
            EXPECT_EQ(nBoxes, h.answerer.Count()) << c.name << ": " << h.LastMessage();
        // The pieces' text, joined, is the line as a save writes it.
        EXPECT_EQ((c.after.empty() ? c.text : c.after) + "\r\n", h.ctrl.Text()) << c.name;
        // One Undo gives the text back.
        EXPECT_EQ(!c.after.empty(), pEdit->Undo() != FALSE) << c.name;
        EXPECT_EQ(before, h.ctrl.Text()) << c.name;
    }
}

// Find's "not found" counts the matches it cannot reach across the joins of a long line's
// pieces, by Find Next and by the dialog alike; a match it reaches is found as before.
TEST(FindReplace, FindSaysTheMatchesAcrossAPiecesJoinItCannotReach)
{
    const std::string y(TWK_MAX_TEXT_COLUMNS, 'y');
    // The first "abcd" spans the first join and "ABCD" the second; the search ignores case, so two
    // lie across joins.
    const std::string two = y.substr(2) + "abcd" + y.substr(0, TWK_MAX_TEXT_COLUMNS - 4) + "ABCD\r\nshort\r\n";
    const std::string reached = y.substr(2) + "abcd tail abcd\r\n";
    for (bool bDialog : {false, true})
    {
        FindHost h(two);
        const char* name = bDialog ? "the dialog" : "Find Next";
        // Runs one search from (1,0), through the dialog or through Find Next.
        auto find = [&] {
            h.ctrl.PutCaret(1, 0);
            h.answerer.Clear();
            if (bDialog)
            {
                h.Command(ID_EDIT_FIND);
                h.SetCombo(IDC_TWK_FINDCOMBO, "abcd");
                h.Click(IDOK);
            }
            else
            {
                SetFindSettings("abcd", 1, 1);
                h.Command(ID_TWK_FINDNEXT);
            }
        };
        find();
        EXPECT_FALSE(h.ctrl.m_bFound) << name;
        EXPECT_EQ("The string 'abcd' was not found where a search reaches.\r\n2 lie across the join of two pieces "
                  "of a line longer than the maximum, which a search does not reach.",
                  h.LastMessage())
            << name;
        h.host.SetText(reached);
        find();
        EXPECT_EQ(0u, h.answerer.Count()) << name << ": " << h.LastMessage();
        h.ExpectSel(name, 2, 8, 12);
        if (bDialog && h.Dialog())
            h.Click(IDCANCEL);
    }
}

TEST(FindReplace, TheDialogKeepsClearOfTheCaretRow)
{
    FindHost h(vt::NumberedLines(40));
    // Room for the dialog above and below the caret row.
    h.host.host.SetWindowPos(NULL, 0, 0, 700, 800, SWP_NOMOVE | SWP_NOZORDER);
    h.ctrl.SetWindowPos(NULL, 0, 0, 400, 600, SWP_NOMOVE | SWP_NOZORDER);
    for (int row : {0, 25})
    {
        h.ctrl.PutCaret(row + 1, 0);
        h.Command(ID_EDIT_FIND);
        CRect rcDlg, rcCtrl;
        h.Dialog()->GetWindowRect(&rcDlg);
        h.ctrl.GetWindowRect(&rcCtrl);
        // The caret row's screen top; the dialog must lie wholly above it or below the row.
        int y = rcCtrl.top + row * h.ctrl.m_nLineHeight;
        EXPECT_TRUE(rcDlg.bottom <= y || rcDlg.top >= y + h.ctrl.m_nLineHeight)
            << "row " << row << ": dialog " << rcDlg.top << ".." << rcDlg.bottom << ", caret row at " << y;
        h.Click(IDCANCEL);
    }
}

// The application's own view answers the dialogs before the engine does.
class OwnFindView : public TWKEditView
{
public:
    TWKEdit m_edit;
    int m_nCalls = 0;
    CString m_strSeenFind;
    // -2 means the handler never ran.
    int m_nSeenDirection = -2;
    BOOL m_bSeenRegex = FALSE;
    DWORD m_dwSeenFlags = 0;
    TWKEdit* GetEdit() override { return &m_edit; }

    // This view's message map is searched before the base class's, so its handler answers the
    // dialog's message.
    afx_msg LRESULT OnOwnFindReplace(WPARAM, LPARAM)
    {
        OEFindReplaceDlg* pDlg = m_bFindDlgOpen ? m_pFindDlg : m_pReplaceDlg;
        m_nCalls++;
        if (!pDlg)
            return 0;
        // Moves the controls' values into the dialog's members before they are copied.
        pDlg->UpdateData(TRUE);
        m_strSeenFind = pDlg->m_strFind;
        m_nSeenDirection = pDlg->m_nDirection;
        m_bSeenRegex = pDlg->m_bRegex;
        m_dwSeenFlags = pDlg->m_fr.Flags;
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

// The common find dialog's registered message (FINDMSGSTRING). Registering the same string returns
// the same id, so this matches what the dialog sends.
const UINT s_nOwnFindMsg = ::RegisterWindowMessageA("commdlg_FindReplace");

BEGIN_MESSAGE_MAP(OwnFindView, TWKEditView)
    ON_REGISTERED_MESSAGE(s_nOwnFindMsg, OnOwnFindReplace)
END_MESSAGE_MAP()

TEST(FindReplace, ADerivedViewAnswersTheDialogItself)
{
    ClearFindSettings();
    KeepFindDialogs keep;
    vt::ModalAnswerer answerer;
    CWnd host;
    host.CreateEx(0, AfxRegisterWndClass(0), "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 500, 300, NULL, NULL);
    OwnFindView* pView = new OwnFindView;   // a view deletes itself with its window
    // Created without a context, the view has no document and works on its own m_edit.
    ASSERT_TRUE(pView->Create(NULL, "view", WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 200), &host, 1, NULL));
    vt::SetStoreText(&pView->m_edit, "find me\r\n");
    pView->InitView();
    pView->SendMessage(WM_COMMAND, ID_EDIT_FIND, 0);
    OEFindReplaceDlg* pDlg = pView->m_pFindDlg;
    ASSERT_NE(nullptr, pDlg);
    pDlg->GetDlgItem(IDC_TWK_FINDCOMBO)->SetWindowText("me");
    ::CheckDlgButton(pDlg->m_hWnd, IDC_TWK_REGEX, BST_CHECKED);
    ::SendMessage(pDlg->m_hWnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)::GetDlgItem(pDlg->m_hWnd, IDOK));
    EXPECT_EQ(1, pView->m_nCalls);
    EXPECT_EQ("me", pView->m_strSeenFind);
    EXPECT_EQ(1, pView->m_nSeenDirection);
    EXPECT_TRUE(pView->m_bSeenRegex);
    EXPECT_TRUE(pView->m_dwSeenFlags & FR_FINDNEXT);
    // The engine's handler would have selected "me"; no selection shows it never ran.
    EXPECT_FALSE(pView->m_bSelection) << "the engine's handler did not run";
    EXPECT_TRUE(pView->m_bFindDlgOpen);
    pDlg->DestroyWindow();
    // After destroying the dialog, the view's pointer and flag are cleared, so the view holds
    // nothing of it when the host destroys the view.
    pView->m_pFindDlg = NULL;
    pView->m_bFindDlgOpen = FALSE;
    host.DestroyWindow();
    ClearFindSettings();
}

} // namespace
