// Seeded runs of the editing commands on a real control (typing, Enter,
// Backspace and Delete, drops and drag moves of stream and column blocks,
// deleting a selection, replacing it, Replace All, indenting, capitals,
// Tab, overwrite mode, long lines, files in each kind of line end or a mix of
// them, and texts put in with another kind or a mix, some ending in a lone CR
// or LF that a line then holds as text), the text and the log's position kept after each;
// then Undo to the log's start and Redo to its end. Every Undo lands on the
// position of a state of the run and gives back its text byte for byte (or
// lands between the replacements of a Replace All); Redo gives the same
// texts back in turn; the save point is passed exactly once, at the text
// saved; and the same holds across a reload that may be undone.
// VT_WALK_TRACE=1 adds each state to the input a failure prints.
#include "tests/editor/window/window_fixture.h"
#include "tests/harness/fuzz.h"
#include "editor/store/TWKEditSearch.h"
#include <vector>

namespace {

const char kMarker[] = "*TWKEdit Column Block*\r\n";

using vt::DragFrom;
using vt::DropData;

// The states of a run: each text the run had, and which of them is the file's.
struct States
{
    std::vector<std::string> states;
    // Per state: made by a command that is several Undo steps (Replace All, one a
    // replacement), whose steps between this state and the one before are passed too.
    std::vector<bool> stepped;
    std::vector<int> pos;   // per state: the undo log's position there
    int saved = -1;   // index of the state at the save point, -1: none in the log
};

struct Walker
{
    vt::TestCtrl ctrl;
    vt::CtrlHost host{&ctrl, 400, 300};
    TWKEdit* e;
    std::mt19937& rng;
    std::string log;   // the steps taken, for the report of a failure
    bool m_bStepped = false;   // the last command is several Undo steps
    const char* fileEnd = "\r\n";   // the line end of the file's every line

    explicit Walker(std::mt19937& r) : rng(r)
    {
        e = ctrl.GetEdit();
        e->SetTabSize(4);
        e->m_bChroma = FALSE;
        e->m_bAutoIndent = TRUE;
        e->SetInsertMode(TRUE);
    }
    int Pick(int n) { return (int)(rng() % (unsigned)n); }
    std::string Text() { return vt::StoreText(ctrl); }
    void Cmd(UINT nID) { ctrl.SendMessage(WM_COMMAND, nID, 0); }
    void Char(char c) { ctrl.SendMessage(WM_CHAR, (BYTE)c, 1); }
    bool CanUndo() { return e->m_nUndoPos != 0; }
    bool CanRedo() { return e->m_nUndoCount != 0 && e->m_nUndoPos < e->m_nUndoCount; }
    void Note(const std::string& s)
    {
        log += s + "\n";
        vt::fuzz::Input() = log;
    }

    // Caret somewhere on a line, now and then right of its text.
    void PlaceCaret()
    {
        int line = 1 + Pick(e->GetLineCount());
        TWKEditLine* p = e->GetLine(line);
        int width = e->OffsetToColumn(p, p->nLength);
        int col = Pick(width + (Pick(4) ? 1 : 8));
        ctrl.ClearSelection(FALSE);
        // Held to a cell of that line, as a click puts it: never inside a tab.
        ctrl.PutCaret(line, col);
        ctrl.PutCaret(line, ctrl.ClampCaretColumn(col));
        ctrl.PutTop(line);
        Note("caret " + std::to_string(line) + ":" + std::to_string(col));
    }
    void SelectSome(bool bColumn)
    {
        int n = e->GetLineCount();
        int l1 = 1 + Pick(n), l2 = l1 + Pick(4);
        if (l2 > n)
            l2 = n;
        int c1 = Pick(12), c2 = Pick(12);
        if (l1 == l2 && c1 == c2)
            c2 = c1 + 1;
        TWKEditPos a = {e->GetLine(l1), e->ColumnToOffset(e->GetLine(l1), c1)};
        TWKEditPos b = {e->GetLine(l2), e->ColumnToOffset(e->GetLine(l2), c2)};
        ctrl.PutCaret(l2, c2);
        ctrl.PutCaret(l2, ctrl.ClampCaretColumn(c2));
        ctrl.PutTop(l1);
        ctrl.SetSelection(&a, &b, bColumn);
        Note(std::string(bColumn ? "column " : "select ") + std::to_string(l1) + ":" + std::to_string(c1) + "-" +
             std::to_string(l2) + ":" + std::to_string(c2));
    }
    // A text to put in: words, tabs, bytes above 127, long runs, and line ends of one kind
    // (CR LF, LF or a lone CR, whatever the file's, unless one is given), or now and then of
    // any kinds, perhaps with a lone CR or LF at its end.
    std::string Piece(const char* end = nullptr)
    {
        static const char* const kWords[] = {"x", "ab", " ", "\t", "\xE9", ";c", "q r"};
        static const char* const kEnds[] = {"\r\n", "\n", "\r"};
        if (!end)
            end = kEnds[Pick(3)];
        // A mix begins with the kind given, so that its other kinds go in as they are.
        const bool bMixed = !Pick(4);
        std::string t;
        bool bFirstEnd = true;
        for (int k = 1 + Pick(5); k > 0; k--)
            if (!Pick(30))
                t += std::string(1500 + Pick(1500), 'w');
            else if (Pick(3))
                t += kWords[Pick(sizeof(kWords) / sizeof(*kWords))];
            else
            {
                t += bMixed && !bFirstEnd ? kEnds[Pick(3)] : end;
                bFirstEnd = false;
            }
        if (bMixed && Pick(4))
            t += (bFirstEnd ? std::string(end) : std::string()) + kEnds[1 + Pick(2)];
        return t;
    }
    std::string Shown(const std::string& s) { return vt::fuzz::Hex(s.substr(0, 40)); }
    // A text as a report shows it: line ends and tabs named, long runs counted.
    static std::string Escaped(const std::string& s)
    {
        std::string out;
        for (size_t i = 0; i < s.size();)
        {
            size_t run = 1;
            while (i + run < s.size() && s[i + run] == s[i])
                run++;
            const char c = s[i];
            std::string one = c == '\r' ? "\\r" : c == '\n' ? "\\n" : c == '\t' ? "\\t" : std::string(1, c);
            if (run > 8)
                out += one + "{" + std::to_string(run) + "}";
            else
                for (size_t k = 0; k < run; k++)
                    out += one;
            i += run;
        }
        return out;
    }

    // One command, chosen at random.
    void Step()
    {
        switch (Pick(14))
        {
        case 0: {
            static const char kTyped[] = "ab xY;";
            std::string t;
            for (int k = 1 + Pick(6); k > 0; k--)
                t += kTyped[Pick(sizeof(kTyped) - 1)];
            Note("type " + t);
            for (char c : t)
                Char(c);
            break;
        }
        case 1:
            Note("enter");
            Char(27);   // Enter over a selection would put it on the clipboard
            Char('\r');
            break;
        case 2: Note("backspace"); Cmd(ID_TWK_BACKSPACE); break;
        case 3: Note("delete"); Cmd(ID_EDIT_CLEAR); break;
        case 4: PlaceCaret(); break;
        case 5:
        case 6: {
            SelectSome(Pick(3) == 0);
            switch (Pick(7))
            {
            case 0: Note(" delete it"); Cmd(ID_EDIT_CLEAR); break;
            case 1: Note(" type over it"); Char('z'); break;
            case 2: Note(" indent"); Cmd(ID_TWK_TAB); break;
            case 3: Note(" outdent"); Cmd(ID_TWK_BACKTAB); break;
            case 4: Note(" capitals"); ctrl.UpperCaseSelection(); break;
            case 5: {
                // A dialog's replacement goes in with its line ends as they are: the file's.
                std::string t = Piece(fileEnd);
                Note(" replace by " + Shown(t));
                ctrl.ReplaceSelectionText(t.c_str(), TRUE);
                break;
            }
            default: {
                // A drag of the selection to a cell of the window.
                CString strText;
                BOOL bColumn = FALSE;
                ctrl.GetSelectedText(strText, &bColumn);
                std::string t = (bColumn ? std::string(kMarker) : std::string()) + (LPCSTR)strText;
                int row = Pick(6), col = Pick(16);
                BOOL bMove = Pick(3) != 0;
                Note(std::string(bMove ? " move" : " copy") + " to row " + std::to_string(row) + " col " +
                     std::to_string(col));
                DropData data(t);
                DragFrom drag(&ctrl);
                ctrl.OnDrop(&data.object, bMove ? DROPEFFECT_MOVE : DROPEFFECT_COPY, vt::CellPoint(ctrl, row, col));
                break;
            }
            }
            break;
        }
        case 7: {
            // A paste: a drop of a stream text or a column block at the caret's cell.
            std::string t = Piece();
            if (Pick(3) == 0)
                t = kMarker + t;
            ctrl.PutTop(ctrl.m_nCaretLine);
            Note("drop " + Shown(t) + " at the caret");
            DropData data(t);
            int col = ctrl.m_nCaretCol - ctrl.m_nFirstCol;
            ctrl.OnDrop(&data.object, DROPEFFECT_COPY, vt::CellPoint(ctrl, 0, col < 0 ? 0 : col));
            break;
        }
        case 8: {
            static const char* const kFinds[] = {"a", "b ", "\t", "x", ".$", "^", "\n", "[ab]+", "w+"};
            static const char* const kReplaces[] = {"", "B", "\r\n", "\t\t", "yy\nzz", "&&"};
            int f = Pick(sizeof(kFinds) / sizeof(*kFinds));
            int r = Pick(sizeof(kReplaces) / sizeof(*kReplaces));
            DWORD dwFlags = f >= 4 || Pick(2) ? SEARCH_REGEX : 0;
            Note(std::string("replace all ") + kFinds[f] + " by " + Shown(kReplaces[r]));
            int rc = 0;
            ctrl.ReplaceAll(kFinds[f], kReplaces[r], dwFlags, &rc);
            m_bStepped = true;
            break;
        }
        case 9: Note("insert mode"); Cmd(ID_INDICATOR_OVR); break;
        case 10: Note("tab"); Cmd(ID_TWK_TAB); break;
        case 11: Note("back tab"); Cmd(ID_TWK_BACKTAB); break;
        default: {
            // A long line typed onto.
            ctrl.ClearSelection(FALSE);
            TWKEditLine* p = ctrl.m_pCaretLine;
            if (e->OffsetToColumn(p, p->nLength) > 2000)
                ctrl.PutCaret(ctrl.m_nCaretLine, 1990 + Pick(20));
            Note("type at " + std::to_string(ctrl.m_nCaretCol));
            Char('L');
            break;
        }
        }
    }

    // Undo to the log's start and Redo to its end through the commands; returns the index of
    // the state the walk ends at, after `back` Undos when back >= 0. Each Undo lands on the
    // log position of a state, whose text it gives back byte for byte, or inside a Replace All.
    int Walk(const States& run, int back, const char* what)
    {
        SCOPED_TRACE(what);
        const int last = (int)run.states.size() - 1;
        EXPECT_TRUE(Text() == run.states[last]) << "the run's end";
        std::vector<int> undone{last};   // the states passed; -1: a step inside a command
        std::vector<std::string> texts{Text()};
        int unmodified = 0;
        auto checkSaved = [&]() {
            if (!e->IsModified()) {
                unmodified++;
                EXPECT_TRUE(run.saved >= 0 && Text() == run.states[run.saved]) << "the text is taken for the file's";
            }
        };
        checkSaved();
        int cur = last;
        // A few Undos end on a state of the run, not inside a Replace All.
        while (CanUndo() && (back < 0 || (int)undone.size() <= back || undone.back() < 0) &&
               !(back >= 0 && undone.back() >= 0 && run.pos[undone.back()] == run.pos[0]))
        {
            // Each Undo takes a record at least: more Undos than records is one refused over and over.
            if ((int)undone.size() > run.pos[last] + 200)
                break;
            Cmd(ID_EDIT_UNDO);
            const int p = e->m_nUndoPos;
            int j = cur;
            while (j >= 0 && run.pos[j] != p)
                j--;
            if (j < 0)
            {
                // No state at this position: a step inside the command after it.
                int k = 0;
                while (k <= last && run.pos[k] <= p)
                    k++;
                if (k > last || !run.stepped[k])
                {
                    ADD_FAILURE() << "Undo " << undone.size() << " stopped inside a command, at position " << p
                                  << ", from state " << cur;
                    return -1;
                }
                undone.push_back(-1);
                texts.push_back(Text());
                continue;
            }
            if (Text() != run.states[j])
            {
                ADD_FAILURE() << "Undo " << undone.size() << " gave a text the run never had there, state " << j
                              << " from state " << cur << ":\n" << Escaped(Text()) << "\nnot\n"
                              << Escaped(run.states[j]);
                return -1;
            }
            cur = j;
            undone.push_back(cur);
            texts.push_back(Text());
            checkSaved();
        }
        if (back >= 0)
            return cur;
        EXPECT_TRUE(Text() == run.states[0]) << "Undo stopped short of the run's start, at state " << cur;
        EXPECT_EQ(run.saved >= 0 ? 1 : 0, unmodified) << "times the save point (state " << run.saved << ") was passed";
        // Redo gives the same texts back in turn.
        for (size_t k = undone.size() - 1; k-- > 0;)
        {
            if (!CanRedo())
            {
                ADD_FAILURE() << "Redo ended at step " << k << " of " << undone.size() - 1;
                return -1;
            }
            Cmd(ID_EDIT_REDO);
            if (Text() != texts[k])
            {
                ADD_FAILURE() << "Redo " << undone.size() - 1 - k << " gave another text than Undo did:\n"
                              << Escaped(Text()) << "\nnot\n" << Escaped(texts[k]);
                return -1;
            }
            if (undone[k] >= 0)
                checkSaved();
        }
        // Records undone before and not replaced since (the commands after them changed
        // nothing) may still be redone from here.
        EXPECT_EQ(run.pos[last], e->m_nUndoPos) << "Redo ended elsewhere than the run";
        return last;
    }

    void Steps(States& run, int n)
    {
        for (int i = 0; i < n; i++)
        {
            m_bStepped = false;
            Step();
            run.states.push_back(Text());
            run.stepped.push_back(m_bStepped);
            run.pos.push_back(e->m_nUndoPos);
            if (getenv("VT_WALK_TRACE"))
                Note("  [" + std::to_string(run.states.size() - 1) + "] " + Escaped(Text()) + " at " +
                     std::to_string(e->m_nUndoPos));
            // Now and then a few Undos and a new branch from there.
            if (Pick(25) == 0 && CanUndo())
            {
                int back = 1 + Pick(3);
                Note("undo " + std::to_string(back) + " and go on");
                int at = Walk(run, back, "undo and go on");
                if (at < 0)
                    return;
                run.states.resize(at + 1);
                run.stepped.resize(at + 1);
                run.pos.resize(at + 1);
                if (run.saved > at)
                    run.saved = -1;
            }
        }
    }
};

} // namespace

TEST(UndoWalk, SeededRunsGiveBackEveryStateInTurnAcrossASaveAndAReload)
{
    static const char* const kEnds[] = {"\r\n", "\n", "\r\n", "\r"};
    vt::fuzz::Run("UndoWalk", 12, [](uint32_t, std::mt19937& rng) {
        vt::TempDir dir;
        vt::ModalAnswerer answerer;   // a command's refusal ("Stream Only.") is a box
        Walker w(rng);
        // A file of short, tabbed and long lines, in one kind of line end, now and then with
        // lines of other kinds here and there.
        std::string file;
        w.fileEnd = kEnds[w.Pick(4)];
        const bool bMixed = !w.Pick(3);
        for (int i = 0, n = 1 + w.Pick(12); i < n; i++)
        {
            file += w.Pick(8) ? std::string("\tab c;") + std::to_string(i) : std::string(1800, 'k');
            if (i + 1 < n || w.Pick(2))
                file += i > 0 && bMixed && !w.Pick(3) ? kEnds[w.Pick(4)] : w.fileEnd;
        }
        const std::string path = dir.Write("walk.asm", file);
        ASSERT_EQ(0, w.e->LoadFile(path.c_str()));
        w.ctrl.InitView();
        w.ctrl.PutCaret(1, 0);
        w.Note("file " + vt::fuzz::Hex(file));

        // Edits with a save among them.
        States run;
        run.states.push_back(w.Text());
        run.stepped.push_back(false);
        run.pos.push_back(w.e->m_nUndoPos);
        run.saved = 0;
        w.Steps(run, w.Pick(30));
        if (!testing::Test::HasFailure())
        {
            w.Note("save");
            ASSERT_EQ(0, w.e->SaveFile(path.c_str()));
            run.saved = (int)run.states.size() - 1;
            EXPECT_FALSE(w.e->IsModified());
        }
        w.Steps(run, 10 + w.Pick(30));
        if (testing::Test::HasFailure() || w.Walk(run, -1, "after the save") < 0)
            return;

        // More edits, then the file read again over them: the log's one record.
        States before;
        before.states.push_back(w.Text());
        before.stepped.push_back(false);
        before.pos.push_back(w.e->m_nUndoPos);
        before.saved = run.saved == (int)run.states.size() - 1 ? 0 : -1;
        w.Steps(before, 1 + w.Pick(10));
        w.Note("reload");
        ASSERT_EQ(0, w.e->LoadFile(path.c_str(), TRUE));
        w.ctrl.InitView();
        States reloaded;
        if (before.states.back() == w.Text())
        {
            // The file holds the text: the log stays, at the save point now, with the edits
            // before the reload and the run's before them.
            reloaded = run;
            reloaded.states.insert(reloaded.states.end(), before.states.begin() + 1, before.states.end());
            reloaded.stepped.insert(reloaded.stepped.end(), before.stepped.begin() + 1, before.stepped.end());
            reloaded.pos.insert(reloaded.pos.end(), before.pos.begin() + 1, before.pos.end());
            reloaded.saved = (int)reloaded.states.size() - 1;
        }
        else
        {
            reloaded.states = {before.states.back(), w.Text()};
            reloaded.stepped = {false, false};
            reloaded.pos = {0, 1};
            reloaded.saved = 1;
        }
        w.ctrl.PutCaret(1, 0);
        w.Steps(reloaded, 5 + w.Pick(25));
        if (!testing::Test::HasFailure())
            w.Walk(reloaded, -1, "after the reload");
    }, {34});
}
