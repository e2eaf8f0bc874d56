// The clipboard of the editing window (runs alone: the clipboard belongs to
// the whole desktop): stream and column copies, column pastes, the caret and
// the scroll after a paste, the refusals, Cut when the clipboard is held by
// another program, and a fuzz run of texts inserted and taken back.
#include "tests/editor/window/window_fixture.h"
#include <random>
#include <vector>

namespace {

// The marker that starts a column copy on the clipboard. Its 22 characters plus CR LF make the 24
// bytes that the copy test strips to get the plain selected text.
const std::string kMarker = "*TWKEdit Column Block*";

std::string Text(TWKEdit* pEdit)
{
    return vt::StoreText(pEdit);
}

// Replaces the clipboard with text as CF_TEXT, copying size + 1 bytes so the terminating zero goes
// along. The assertion stops the test when another program holds the clipboard open.
void PutClipboard(const std::string& text)
{
    ASSERT_TRUE(::OpenClipboard(NULL));
    ::EmptyClipboard();
    HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    memcpy(::GlobalLock(h), text.c_str(), text.size() + 1);
    ::GlobalUnlock(h);
    ::SetClipboardData(CF_TEXT, h);
    ::CloseClipboard();
}

std::string GetClipboard()
{
    std::string s = "<none>";
    if (::OpenClipboard(NULL))
    {
        if (HANDLE h = ::GetClipboardData(CF_TEXT))
        {
            s = (LPCSTR)::GlobalLock(h);
            ::GlobalUnlock(h);
        }
        ::CloseClipboard();
    }
    return s;
}

// Holds the clipboard open from another thread until it goes.
class ClipboardHolder
{
public:
    // Both events are manual-reset, so a signal set before the wait still counts. The constructor
    // returns only after the thread has tried to open the clipboard, or after ten seconds, so
    // opened is set before a test reads it.
    ClipboardHolder()
    {
        m_hReady = ::CreateEventA(NULL, TRUE, FALSE, NULL);
        m_hRelease = ::CreateEventA(NULL, TRUE, FALSE, NULL);
        m_hThread = ::CreateThread(NULL, 0, &ClipboardHolder::Run, this, 0, NULL);
        ::WaitForSingleObject(m_hReady, 10000);
    }
    // Releases the thread and waits for it to close the clipboard and destroy its window before
    // the handles are closed. The thread itself gives up waiting after 30 seconds.
    ~ClipboardHolder()
    {
        ::SetEvent(m_hRelease);
        ::WaitForSingleObject(m_hThread, 10000);
        ::CloseHandle(m_hThread);
        ::CloseHandle(m_hReady);
        ::CloseHandle(m_hRelease);
    }
    // FALSE when the thread's OpenClipboard failed, for example because someone else already holds
    // it; a test must check it before relying on the clipboard being held.
    BOOL opened = FALSE;

private:
    static DWORD WINAPI Run(LPVOID p)
    {
        ClipboardHolder* self = static_cast<ClipboardHolder*>(p);
        // A window owned by this thread opens the clipboard, so the test thread's own
        // OpenClipboard calls fail until the destructor releases it.
        HWND hWnd = ::CreateWindowA("STATIC", "holder", WS_POPUP, 0, 0, 1, 1, NULL, NULL, NULL, NULL);
        self->opened = ::OpenClipboard(hWnd);
        ::SetEvent(self->m_hReady);
        ::WaitForSingleObject(self->m_hRelease, 30000);
        if (self->opened)
            ::CloseClipboard();
        ::DestroyWindow(hWnd);
        return 0;
    }
    HANDLE m_hReady, m_hRelease, m_hThread;
};

using ClipCtrl = vt::TestCtrl;

// Loads text into a test control in a 400 by 300 host with fixed settings: the given line-end
// type, tab size 4, m_bKeepTabs off and insert mode.
struct Host
{
    // Declared before host, so ctrl is constructed before the host that receives its address and
    // is destroyed after it.
    ClipCtrl ctrl;
    vt::CtrlHost host{&ctrl, 400, 300};
    TWKEdit* e;
    explicit Host(const std::string& text, int nLineEndType = 0)
    {
        e = ctrl.GetEdit();
        e->SetLineEndType(nLineEndType);
        e->SetTabSize(4);
        e->m_bKeepTabs = FALSE;
        e->SetInsertMode(TRUE);
        host.SetText(text);
        // Loading the text must not count as an undo step; the refusal tests expect an undo count
        // of zero.
        e->ResetUndo();
    }
    // The command goes through the window's WM_COMMAND handling, as a menu choice would.
    void Cmd(UINT nID) { ctrl.SendMessage(WM_COMMAND, nID, 0); }
    // Lines are 1-based and positions are display columns, which ColumnToOffset turns into byte
    // offsets. A column inside a tab therefore maps to a place in the tab's byte.
    void Select(int l1, int c1, int l2, int c2, BOOL bColumn = FALSE)
    {
        TWKEditPos a = {e->GetLine(l1), e->ColumnToOffset(e->GetLine(l1), c1)};
        TWKEditPos b = {e->GetLine(l2), e->ColumnToOffset(e->GetLine(l2), c2)};
        ctrl.SetSelection(&a, &b, bColumn);
    }
};

std::string Lines(int n, const char* prefix = "line ")
{
    std::string s;
    for (int i = 1; i <= n; i++)
        s += prefix + std::to_string(i) + "\r\n";
    return s;
}

} // namespace

TEST(ClipboardSerial, CopiesStreamAndColumnText)
{
    struct Case { const char* name; const char* text; int lineEnd; int l1, c1, l2, c2; BOOL column; std::string expected; };
    // In "column over a tab", with tab size 4, "a\tbcdef" puts b at column 4, so columns 0 to 6
    // give "a   bc". In "column over a short line", "a" ends at column 1, so columns 1 to 4 are
    // filled with three spaces.
    const Case cases[] = {
        {"LF store gives CR LF", "ab\ncd\nef", 2, 1, 1, 3, 1, FALSE, "b\r\ncd\r\ne"},
        {"column over a short line", "abcdef\r\na\r\n", 0, 1, 1, 2, 4, TRUE, kMarker + "\r\nbcd\r\n   "},
        {"column over a tab", "a\tbcdef\r\nxyz12345\r\n", 0, 1, 0, 2, 6, TRUE, kMarker + "\r\na   bc\r\nxyz123"},
        {"column drawn upwards", "abcdef\r\nghijkl\r\n", 0, 2, 4, 1, 1, TRUE, kMarker + "\r\nbcd\r\nhij"},
    };
    for (const Case& c : cases)
    {
        Host h(c.text, c.lineEnd);
        h.Select(c.l1, c.c1, c.l2, c.c2, c.column);
        // With "old" on the clipboard beforehand, a copy that wrote nothing fails the comparison
        // instead of passing by chance.
        PutClipboard("old");
        h.Cmd(ID_EDIT_COPY);
        EXPECT_EQ(c.expected, GetClipboard()) << c.name;
        EXPECT_TRUE(h.ctrl.m_bSelection) << c.name;   // Copy keeps it
        CString str;
        // Started at -1 so the test can see that GetSelectedText writes the flag.
        BOOL bColumn = -1;
        h.ctrl.GetSelectedText(str, &bColumn);
        EXPECT_EQ(c.column, bColumn) << c.name;
        // 24 is the marker's 22 characters plus its CR LF. GetSelectedText returns the block
        // without them.
        std::string plain = c.column ? c.expected.substr(24) : c.expected;
        EXPECT_EQ(plain, std::string(str)) << c.name;
    }
    // With no selection, str and bColumn are started at "x" and TRUE to show that GetSelectedText
    // clears both.
    Host h("abc");
    CString str = "x";
    BOOL bColumn = TRUE;
    h.ctrl.GetSelectedText(str, &bColumn);
    EXPECT_TRUE(str.IsEmpty());
    EXPECT_FALSE(bColumn);
}

TEST(ClipboardSerial, PastesColumnBlocks)
{
    struct Case { const char* name; std::string clip; std::string line10; std::string line11; int caretCol; };
    const Case cases[] = {
        {"two rows pad a short line", kMarker + "\r\nXYZ\r\nUVW", "01234XYZ56789\r\n", "ab   UVW\r\n", 5},
        {"one row is a string", kMarker + "\r\nQR", "01234QR56789\r\n", "ab\r\n", 7},
        {"other bytes after the marker", kMarker + "xyAB\r\nCD", "01234AB56789\r\n", "ab   CD\r\n", 5},
        {"the marker alone", kMarker, "0123456789\r\n", "ab\r\n", 5},
        {"the marker and one byte", kMarker + "\r", "0123456789\r\n", "ab\r\n", 5},
    };
    for (const Case& c : cases)
    {
        Host h(Lines(9) + "0123456789\r\nab\r\nend");
        h.ctrl.PutCaret(10, 5);
        PutClipboard(c.clip);
        h.Cmd(ID_EDIT_PASTE);
        TWKEditLine* p10 = h.e->GetLine(10);
        // pText with nLength covers the line's own line end, so the expected strings include CR
        // LF.
        EXPECT_EQ(c.line10, std::string(p10->pText, p10->nLength)) << c.name;
        EXPECT_EQ(c.line11, std::string(p10->pNext->pText, p10->pNext->nLength)) << c.name;
        EXPECT_EQ(10, h.ctrl.m_nCaretLine) << c.name;
        EXPECT_EQ(c.caretCol, h.ctrl.m_nCaretCol) << c.name;
        // One Undo takes the whole paste back.
        h.Cmd(ID_EDIT_UNDO);
        EXPECT_EQ(Lines(9) + "0123456789\r\nab\r\nend", Text(h.e)) << c.name;
    }
}

TEST(ClipboardSerial, CaretAndScrollAfterPastingLines)
{
    struct Case { const char* name; const char* clip; int lineAdd; int col; };
    // lineAdd is how many lines the caret moves down. "a\r\nbc" adds one line and leaves the caret
    // after "bc" at column 2. LF-only line ends count like CR LF.
    const Case cases[] = {
        {"ending with a line end", "a\r\nb\r\n", 2, 0},
        {"ending without", "a\r\nbc", 1, 2},
        {"LF line ends", "a\nb\nc", 2, 1},
    };
    for (const Case& c : cases)
    {
        Host h(Lines(60));
        // Rows is the number of rows the window shows. With the top line at 1, line rows is the
        // bottom row.
        int rows = h.ctrl.Rows();
        ASSERT_GT(rows, 3);
        // Caret on the bottom row: the paste scrolls it to stay the last full row.
        h.ctrl.PutCaret(rows, 0);
        PutClipboard(c.clip);
        h.Cmd(ID_EDIT_PASTE);
        EXPECT_EQ(rows + c.lineAdd, h.ctrl.m_nCaretLine) << c.name;
        EXPECT_EQ(h.e->GetLine(rows + c.lineAdd), h.ctrl.m_pCaretLine) << c.name;
        EXPECT_EQ(c.col, h.ctrl.m_nCaretCol) << c.name;
        EXPECT_EQ(rows + c.lineAdd - (rows - 1), h.ctrl.m_nTopLine) << c.name;
        EXPECT_EQ(h.e->GetLine(h.ctrl.m_nTopLine), h.ctrl.m_pTopLine) << c.name;
        // Inside the window nothing scrolls.
        Host in(Lines(60));
        in.ctrl.PutCaret(2, 0);
        PutClipboard(c.clip);
        in.Cmd(ID_EDIT_PASTE);
        EXPECT_EQ(2 + c.lineAdd, in.ctrl.m_nCaretLine) << c.name;
        EXPECT_EQ(1, in.ctrl.m_nTopLine) << c.name;
    }
}

TEST(ClipboardSerial, Refusals)
{
    // A one-line paste that would pass the column limit changes nothing.
    {
        // The line holds TWK_MAX_COLUMNS - 8 characters, so ten more would end two columns past
        // the limit.
        Host h(std::string(TWK_MAX_COLUMNS - 8, 'a') + "\r\nz");
        h.ctrl.PutCaret(1, 0);
        PutClipboard("0123456789");
        // PasteClipboard returns 0 on success, else the resource id of the message for its
        // refusal.
        EXPECT_EQ(IDS_TWK_LINETOOLONG, h.ctrl.PasteClipboard(TRUE, TRUE));
        EXPECT_EQ(std::string(TWK_MAX_COLUMNS - 8, 'a') + "\r\nz", Text(h.e));
        EXPECT_EQ(0, h.e->GetUndoCount());
    }
    // An empty clipboard: nothing changes, the selection stays.
    {
        Host h("abc\r\ndef");
        h.Select(1, 1, 2, 1);
        // EmptyClipboard with no data set leaves nothing to paste.
        ASSERT_TRUE(::OpenClipboard(NULL));
        ::EmptyClipboard();
        ::CloseClipboard();
        EXPECT_EQ(IDS_TWK_CLIPEMPTY, h.ctrl.PasteClipboard(TRUE, TRUE));
        EXPECT_EQ("abc\r\ndef", Text(h.e));
        EXPECT_TRUE(h.ctrl.m_bSelection);
        EXPECT_EQ(h.e->GetLine(1), h.ctrl.m_pSelStartLine);
    }
    // A direct paste into a read-only text gets the store's answer and
    // changes nothing, not even the fill up to a caret right of the text.
    for (const char* clip : {"x", "x\r\ny", "*TWKEdit Column Block*\r\nab\r\ncd"})
    {
        Host h("abc\r\ndef");
        // Column 8 is five columns right of "abc". A paste there would first fill the line with
        // spaces up to the caret, and read-only must stop even that.
        h.ctrl.PutCaret(1, 8);
        h.e->SetReadOnly(TRUE);
        // Clearing the modified flag first lets IsModified show that the refused paste left the
        // store untouched.
        h.e->SetModified(FALSE);
        PutClipboard(clip);
        EXPECT_EQ(IDS_TWK_READONLY, h.ctrl.PasteClipboard(TRUE, TRUE)) << clip;
        EXPECT_EQ("abc\r\ndef", Text(h.e)) << clip;
        EXPECT_FALSE(h.e->IsModified()) << clip;
        EXPECT_EQ(0, h.e->GetUndoCount()) << clip;
    }
    // Cut on a read-only text copies only.
    {
        Host h("abc\r\ndef");
        h.Select(1, 1, 1, 3);
        h.e->SetReadOnly(TRUE);
        PutClipboard("old");
        // OnEditCut is called directly; on a read-only text it still puts the selection "bc" on
        // the clipboard.
        h.ctrl.OnEditCut();
        EXPECT_EQ("bc", GetClipboard());
        EXPECT_EQ("abc\r\ndef", Text(h.e));
    }
}

TEST(ClipboardSerial, CutWithTheClipboardHeldKeepsTheText)
{
    Host h("abc\r\ndef");
    h.Select(1, 1, 2, 2);
    PutClipboard("old");
    {
        ClipboardHolder holder;
        ASSERT_TRUE(holder.opened);
        // The answerer records each message box shown while it lives. The failed Cut must show
        // exactly one, with the out-of-memory text.
        vt::ModalAnswerer answerer;
        h.Cmd(ID_EDIT_CUT);
        ASSERT_EQ(1u, answerer.Count());
        EXPECT_NE(std::string::npos, answerer.Last().text.find("Out of memory."));
        // A clipboard that cannot be opened is reported as IDS_TWK_NOMEMORY.
        EXPECT_EQ(IDS_TWK_NOMEMORY, h.ctrl.CopyToClipboard());
        answerer.Clear();
        h.Cmd(ID_EDIT_COPY);
        EXPECT_EQ(1u, answerer.Count());
    }
    // The clipboard is free again here. The failed Cut removed nothing and kept the selection, and
    // the clipboard still holds what was there before.
    EXPECT_EQ("abc\r\ndef", Text(h.e));
    EXPECT_TRUE(h.ctrl.m_bSelection);
    EXPECT_EQ("old", GetClipboard());
    // Once the clipboard is free the cut goes through, and Undo brings it back.
    h.Cmd(ID_EDIT_CUT);
    EXPECT_EQ("bc\r\nde", GetClipboard());
    EXPECT_EQ("af", Text(h.e));
    h.Cmd(ID_EDIT_UNDO);
    EXPECT_EQ("abc\r\ndef", Text(h.e));
}

// Inserts t at the caret in one undo group and takes it back; the text must
// be as it was, byte for byte. Empty when it is, else what went wrong.
std::string InsertAndUndo(Host& h, const std::string& t)
{
    std::string before = Text(h.e);
    int undoPos = h.e->GetUndoPos();
    // The group brackets the insert, so all of its steps form one group and a single Undo takes
    // them back.
    h.e->SetUndoGroup(TRUE);
    int rc = h.ctrl.InsertText(t.c_str(), (int)t.size());
    h.e->SetUndoGroup(FALSE);
    // A line too long is an accepted refusal; any other nonzero code is a failure.
    if (rc != 0 && rc != IDS_TWK_LINETOOLONG)
        return "rc " + std::to_string(rc);
    // Undo is needed only when the insert recorded something. It must undo exactly one step, the
    // group.
    if (rc == 0 && h.e->GetUndoPos() != undoPos && h.e->Undo() != 1)
        return "no undo";
    // Each undo record is listed in the failure message so a mismatch can be traced.
    std::string recs;
    for (int k = 0; k < h.e->GetUndoCount(); k++)
    {
        const TWKEditUndoRecord* r = h.e->GetUndoRecord(k);
        recs += " t" + std::to_string(r->nType) + " " + std::to_string(r->nStartLine) + "," +
                std::to_string(r->nStartOffset) + "-" + std::to_string(r->nEndLine) + "," +
                std::to_string(r->nEndOffset) + " g" + std::to_string(r->dwGroup);
    }
    if (before != Text(h.e))
        return "at " + std::to_string(h.ctrl.m_nCaretLine) + "," + std::to_string(h.ctrl.m_nCaretCol) + " rc " +
               std::to_string(rc) + recs + " text " + t.substr(0, 60) + " gave " + Text(h.e).substr(0, 80);
    // The undo position must be back where it started, or the Undo left part of the group in
    // place.
    if (undoPos != h.e->GetUndoPos())
        return "undo position";
    return "";
}

// Random texts, with and without the marker, with and without line ends,
// short and long, go in at random places of a small text, its last line
// with and without a line end; each is taken back by Undo and the text must
// be as it was. The cases found by hand come first.
TEST(ClipboardSerial, FuzzInsertAndUndo)
{
    {
        const std::string start = "abc\r\n\tdef\r\nghij";
        // The texts are the marker one character short, with and without bytes after it, the full
        // marker followed by "XY" instead of CR LF, a real two-row block, and plain texts.
        const std::string texts[] = { kMarker.substr(0, 21), kMarker.substr(0, 21) + "XY", kMarker + "XY",
                                      kMarker + "\r\nab", "x\r\ny", "x\r\n", "xyz" };
        // Pairs of line and column. (3,4) is the end of "ghij", (3,7) is past it, and (2,1) falls
        // inside the tab.
        const std::pair<int, int> places[] = { { 3, 4 }, { 3, 7 }, { 1, 0 }, { 2, 1 } };
        for (const std::string& t : texts)
            for (auto [line, col] : places)
            {
                Host h(start);
                h.ctrl.PutCaret(line, col);
                EXPECT_EQ("", InsertAndUndo(h, t)) << line << "," << col << " " << t;
            }
    }
    // A fixed seed draws the same sequence on every run, so a failure reported by index can be
    // repeated.
    std::mt19937 rng(20261211);
    // A number from 0 to n - 1.
    auto pick = [&](int n) { return (int)(rng() % (unsigned)n); };
    // CR and LF appear twice each, so line ends come up more often. The sizeof - 1 in the draw
    // leaves out the terminating zero.
    const char alphabet[] = "ab \t\r\n\r\n;\"'x_.\xe4\xfc";
    auto randomText = [&]() {
        std::string s;
        // Kinds 0 and 1 start with the marker followed by CR LF or one of 'A' to 'C'. Kind 9 is a
        // single line of 15000 to 17999 bytes with any CR or LF turned into 'y'. The rest are up
        // to 39 bytes.
        int kind = pick(10);
        if (kind < 2)
            s = kMarker + (pick(2) ? "\r\n" : std::string(1, (char)('A' + pick(3))));
        // Long texts are one line, around the column limit.
        int n = kind == 9 ? 15000 + pick(3000) : pick(40);
        for (int i = 0; i < n; i++)
        {
            char ch = alphabet[pick((int)sizeof(alphabet) - 1)];
            s += kind == 9 && (ch == '\r' || ch == '\n') ? 'y' : ch;
        }
        // One text in three gets a closing CR LF, the long ones included.
        if (pick(3) == 0)
            s += "\r\n";
        return s;
    };
    // The two bases differ only in whether the last line ends in CR LF.
    const char* const bases[] = { "first line\r\n\tsecond\r\n\r\n  fourth  \r\nlast\r\n",
                                  "first line\r\n\tsecond\r\n\r\n  fourth  \r\nlast" };
    for (const char* base : bases)
    {
        Host h(base);
        for (int i = 0; i < 4000; i++)
        {
            // Any line of the current text, at column 0 to 19, so many places lie past a line's
            // end.
            int line = 1 + pick(h.e->GetLineCount());
            h.ctrl.PutCaret(line, pick(20));
            // The top line is moved with its pointer and number together, so every insert starts
            // with the caret's line on the first row.
            h.ctrl.m_pTopLine = h.ctrl.m_pCaretLine;
            h.ctrl.m_nTopLine = line;
            std::string t = randomText();
            ASSERT_EQ("", InsertAndUndo(h, t)) << i;
        }
    }
    // This run goes the clipboard path instead. InitView each round starts from a fresh view, and
    // texts are cut to at most 2000 bytes before they are put on the clipboard.
    for (const char* base : bases)
    {
        Host h(base);
        for (int i = 0; i < 100; i++)
        {
            std::string before = Text(h.e);
            h.ctrl.InitView();
            int line = 1 + pick(h.e->GetLineCount());
            h.ctrl.PutCaret(line, pick(20));
            std::string t = randomText();
            if (t.size() > 2000)
                t.resize(2000);
            PutClipboard(t);
            int undoPos = h.e->GetUndoPos();
            int rc = h.ctrl.PasteClipboard(TRUE, TRUE);
            ASSERT_TRUE(rc == 0 || rc == IDS_TWK_LINETOOLONG) << i << " rc " << rc;
            // Undo only when the paste recorded something; a refused paste leaves the position
            // where it was.
            if (h.e->GetUndoPos() != undoPos)
                h.Cmd(ID_EDIT_UNDO);
            ASSERT_EQ(before, Text(h.e)) << i << " text " << t.substr(0, 60);
        }
    }
}
