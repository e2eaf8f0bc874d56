#include <gtest/gtest.h>
#include "afx/afx.h"
#include "ide/sources/FindInFiles.h"
#include "support/ui/CUMsgHandler.h"
#include "tests/harness/harness.h"
#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

namespace {

struct Rec {
    int kind;
    std::string file;
    int line;
    std::string text;
    bool operator==(const Rec& o) const
    {
        return kind == o.kind && file == o.file && line == o.line && text == o.text;
    }
};

std::string CurrentFolder()
{
    char sz[MAX_PATH] = "";
    GetCurrentDirectoryA(MAX_PATH, sz);
    return sz;
}

// A page that keeps every record it is sent, one or a run to a message, and what the
// current folder was then.
struct Collector {
    std::vector<Rec> recs;
    std::vector<std::string> folders;
    volatile BOOL* pStop = nullptr;   // set in the message that brings the nStopAt-th record
    size_t nStopAt = 1;
    size_t nAtStop = 0;   // the records there were when it was set
    size_t nMessages = 0;
    int done = 0;   // completion requests (wParam 3)
    HWND hWnd = nullptr;

    bool bTailsClear = true;   // every record's bytes after its file name's and text's ends are 0

    static bool Clear(const char (&field)[256])
    {
        const size_t n = strnlen(field, 256);
        return std::all_of(field + std::min<size_t>(n + 1, 256), field + 256, [](char c) { return c == 0; });
    }
    void Take(const tagMessageRecord* r, size_t n)
    {
        ++nMessages;
        for (size_t i = 0; i < n; ++i, ++r) {
            bTailsClear = bTailsClear && Clear(r->fileName) && Clear(r->text) && r->receiverWord == 0;
            recs.push_back({ r->kind, r->fileName, r->line, r->text });
            folders.push_back(CurrentFolder());
        }
        if (pStop && !*pStop && recs.size() >= nStopAt) {
            *pStop = TRUE;
            nAtStop = recs.size();
        }
    }
    static LRESULT CALLBACK Proc(HWND h, UINT msg, WPARAM w, LPARAM l)
    {
        auto* self = reinterpret_cast<Collector*>(GetWindowLongPtrA(h, GWLP_USERDATA));
        if (msg == CU_WM_MESSAGE_RECORD && w == 0) {
            self->Take(reinterpret_cast<tagMessageRecord*>(l), 1);
            return 1;
        }
        if (msg == CU_WM_MESSAGE_RECORD && w == CU_RECORD_LONG) {
            // The record's head as ever, the whole path beside it.
            auto* r = reinterpret_cast<tagLongMessageRecord*>(l);
            self->Take(&r->record, 1);
            self->recs.back().file = MessageRecordFile(w, &r->record);
            self->recs.back().text = MessageRecordText(w, &r->record);
            return 1;
        }
        if (msg == CU_WM_MESSAGE_RECORDS) {
            self->Take(reinterpret_cast<tagMessageRecord*>(l), (size_t)w);
            return 1;
        }
        if (msg == CU_WM_MESSAGE_RECORD && w == FIND_REQUEST_DONE)
            ++reinterpret_cast<Collector*>(GetWindowLongPtrA(h, GWLP_USERDATA))->done;
        return DefWindowProcA(h, msg, w, l);
    }
    Collector()
    {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "VtFindCollector";
        RegisterClassA(&wc);
        hWnd = CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, wc.hInstance, nullptr);
        SetWindowLongPtrA(hWnd, GWLP_USERDATA, (LONG_PTR)this);
    }
    ~Collector() { DestroyWindow(hWnd); }
    size_t IndexOf(const std::string& file) const
    {
        for (size_t i = 0; i < recs.size(); ++i)
            if (recs[i].file == file)
                return i;
        return (size_t)-1;
    }
};

struct Tree {
    vt::TempDir dir;
    std::string longLine = "gamma" + std::string(295, 'x');
    Tree()
    {
        dir.Write("a.txt", "alpha\nGAMMA upper\nthe gamma\n");
        dir.Write("crlf.txt", "one\r\ngamma two\r\n");
        dir.Write("long.txt", longLine + "\n");
        dir.Write("empty.txt", "");
        dir.Write("b.c", "gamma c\n");
        dir.Write("b.h", "gamma not searched\n");
        CreateDirectoryA(dir.File("sub").c_str(), nullptr);
        dir.Write("sub\\c.txt", "no\nxx gamma");   // last line without a line end
    }
    std::string Folder() const { return dir.Path() + "\\"; }
    std::string F(const char* name) const { return dir.File(name); }
};

TEST(FindInFiles, SearchFolderReportsEveryMatchingLineAsWrittenAndNeverChangesTheCurrentFolder)
{
    Tree t;
    const std::string before = CurrentFolder();
    struct Case {
        const char* types;
        const char* text;
        BOOL matchCase;
        BOOL subfolders;
        std::vector<Rec> want;   // in any order within one folder and pattern
    };
    const std::string cut = "(1) " + t.longLine.substr(0, 246) + "...";
    const std::vector<Case> cases = {
        // Two patterns, the second after a blank, an empty one between two ';'; folded case.
        { "*.txt;; *.c", "GAMMA", FALSE, TRUE,
          { { 2, t.F("a.txt"), 2, "(2) GAMMA upper" }, { 2, t.F("a.txt"), 3, "(3) the gamma" },
            { 2, t.F("crlf.txt"), 2, "(2) gamma two" }, { 2, t.F("long.txt"), 1, cut },
            { 2, t.F("b.c"), 1, "(1) gamma c" }, { 2, t.F("sub\\c.txt"), 2, "(2) xx gamma" } } },
        // Matched case, no subfolders.
        { "*.txt", "gamma", TRUE, FALSE,
          { { 2, t.F("a.txt"), 3, "(3) the gamma" }, { 2, t.F("crlf.txt"), 2, "(2) gamma two" },
            { 2, t.F("long.txt"), 1, cut } } },
        { "", "gamma", FALSE, TRUE, {} },
        { "*.txt", "nowhere", FALSE, TRUE, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.types) + " / " + c.text);
        Collector col;
        volatile BOOL stop = FALSE;
        UINT count = 0;
        BOOL found = SearchFolder(&stop, t.Folder().c_str(), c.types, c.text, c.matchCase, c.subfolders, col.hWnd,
                                  &count);
        EXPECT_EQ(found, !c.want.empty());
        EXPECT_EQ(count, c.want.size());
        ASSERT_EQ(col.recs.size(), c.want.size());
        for (const Rec& w : c.want)
            EXPECT_NE(std::find(col.recs.begin(), col.recs.end(), w), col.recs.end()) << w.file << " " << w.text;
        for (const std::string& f : col.folders)
            EXPECT_EQ(f, before);
        if (c.subfolders && !c.want.empty()) {
            // The first pattern's files come before the second's, and subfolders after both.
            EXPECT_LT(col.IndexOf(t.F("long.txt")), col.IndexOf(t.F("b.c")));
            EXPECT_LT(col.IndexOf(t.F("b.c")), col.IndexOf(t.F("sub\\c.txt")));
        }
    }
    EXPECT_EQ(CurrentFolder(), before);
    for (const char* text : { "a", "" }) {
        volatile BOOL stop = FALSE;
        UINT count = 0;
        Collector col;
        EXPECT_FALSE(SearchFolder(&stop, t.F("missing").c_str(), "*.*", text, FALSE, TRUE, col.hWnd, &count));
        EXPECT_EQ(count, 0u);
    }
}

TEST(FindInFiles, EveryFolderIsSearchedOnceWhateverThePatternsAndLinesAreCutFrom256Characters)
{
    // "(1) " and 251 characters make 255 and stay whole; one more is cut to 250 and "...".
    vt::TempDir dir;
    const std::string whole = "gamma" + std::string(246, 'y'), longer = "gamma" + std::string(247, 'z');
    dir.Write("x.log", whole + "\r\n" + longer + "\r\n");
    CreateDirectoryA(dir.File("sub").c_str(), nullptr);
    CreateDirectoryA(dir.File("sub\\d.log").c_str(), nullptr);   // a folder the pattern names
    dir.Write("sub\\y.txt", "gamma y\n");
    dir.Write("sub\\d.log\\z.log", "gamma z\n");
    const Rec first{ 2, dir.File("x.log"), 1, "(1) " + whole };
    const Rec second{ 2, dir.File("x.log"), 2, "(2) " + longer.substr(0, 246) + "..." };
    const Rec y{ 2, dir.File("sub\\y.txt"), 1, "(1) gamma y" };
    const Rec z{ 2, dir.File("sub\\d.log\\z.log"), 1, "(1) gamma z" };
    struct Case { const char* types; std::vector<Rec> want; };
    const Case cases[] = {
        { "*.*", { first, second, y, z } },
        { "*", { first, second, y, z } },
        { "*.log", { first, second, z } },
        // A file named by two patterns is searched for each, the folders once.
        { "*.log;*.*", { first, second, first, second, y, z, z } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.types);
        Collector col;
        volatile BOOL stop = FALSE;
        UINT count = 0;
        EXPECT_TRUE(SearchFolder(&stop, (dir.Path() + "\\").c_str(), c.types, "gamma", TRUE, TRUE, col.hWnd, &count));
        EXPECT_EQ(col.recs, c.want);
        EXPECT_EQ(count, c.want.size());
    }
}

// A file whose path is longer than a record's field holds (up to the 259 characters the
// program takes) has its lines sent with the whole path.
TEST(FindInFiles, LinesOfAFileWithALongPathCarryItWhole)
{
    vt::TempDir dir;
    const std::string longest = vt::PathOfLength(dir.Path(), 259, ".txt");
    ASSERT_TRUE(vt::WriteFileUtf8(longest, "gamma one\ngamma two\n"));
    const std::string folder = longest.substr(0, longest.rfind('\\') + 1);
    ASSERT_TRUE(vt::WriteFileBytes(folder + "a.txt", "gamma a\n"));
    ASSERT_TRUE(vt::WriteFileBytes(folder + "z.txt", "gamma z\n"));
    Collector col;
    volatile BOOL stop = FALSE;
    UINT count = 0;
    EXPECT_TRUE(SearchFolder(&stop, folder.c_str(), "*.txt", "gamma", TRUE, FALSE, col.hWnd, &count));
    std::vector<Rec> want = { { 2, folder + "a.txt", 1, "(1) gamma a" }, { 2, longest, 1, "(1) gamma one" },
                              { 2, longest, 2, "(2) gamma two" }, { 2, folder + "z.txt", 1, "(1) gamma z" } };
    std::sort(col.recs.begin(), col.recs.end(), [](const Rec& a, const Rec& b) {
        return std::tie(a.file, a.line) < std::tie(b.file, b.line);
    });
    EXPECT_EQ(want, col.recs);
    EXPECT_EQ(4u, count);
}

// What is passed by at such a path is named whole too.
TEST(FindInFiles, WhatIsPassedByAtALongPathIsNamedWhole)
{
    vt::TempDir dir;
    const std::string pipe = vt::PathOfLength(dir.Path(), 259, ".p");
    const std::string folder = pipe.substr(0, pipe.rfind('\\') + 1);
    const std::string name = pipe.substr(folder.size());
    ASSERT_TRUE(vt::RunUnixProgram(folder, "mkfifo " + name, pipe, true));
    Collector col;
    volatile BOOL stop = FALSE;
    UINT count = 0;
    EXPECT_FALSE(SearchFolder(&stop, folder.c_str(), "*.p", "gamma", TRUE, FALSE, col.hWnd, &count));
    vt::RunUnixProgram(folder, "rm -f " + name, pipe, false);
    ASSERT_EQ(1u, col.recs.size());
    EXPECT_EQ("Passed by (not a file on a disk): " + pipe, col.recs[0].text);
}

// The first matching file's lines come at once, in one message; a stop set then ends the
// search with nothing more sent.
TEST(FindInFiles, StopFlagSetMidSearchEndsItAfterTheCurrentLine)
{
    Tree t;
    Collector col;
    volatile BOOL stop = FALSE;
    col.pStop = &stop;
    UINT count = 0;
    EXPECT_TRUE(SearchFolder(&stop, t.Folder().c_str(), "*.*", "GAMMA", FALSE, TRUE, col.hWnd, &count));
    Collector whole;
    volatile BOOL noStop = FALSE;
    UINT nWhole = 0;
    SearchFolder(&noStop, t.Folder().c_str(), "*.*", "GAMMA", FALSE, TRUE, whole.hWnd, &nWhole);
    ASSERT_EQ(whole.recs.size(), 7u);
    size_t nFirstFile = 0;
    while (nFirstFile < whole.recs.size() && whole.recs[nFirstFile].file == whole.recs[0].file)
        ++nFirstFile;
    EXPECT_EQ(col.nMessages, 1u);
    EXPECT_EQ(count, nFirstFile);
    EXPECT_EQ(col.recs, std::vector<Rec>(whole.recs.begin(), whole.recs.begin() + nFirstFile));
    stop = TRUE;
    count = 0;
    EXPECT_FALSE(SearchFolder(&stop, t.Folder().c_str(), "*.*", "GAMMA", FALSE, TRUE, col.hWnd, &count));
    EXPECT_EQ(count, 0u);
}

// The search reads each file whole and scans it many bytes at a time: the text
// must be found wherever it falls against those steps and the file's end, with
// the case folded as the code page folds it.
TEST(FindInFiles, TextIsFoundWhereverItFallsAndLettersAreFoldedAsTheCodePageDoes)
{
    vt::TempDir dir;
    std::vector<Rec> wantCase, wantNoCase;
    for (int k = 0; k <= 40; ++k) {
        // The text ending the file (no line end), and a near miss ending the next.
        const std::string pad(k, k % 2 ? ' ' : '.');
        const std::string at = "at" + std::to_string(k) + ".txt", miss = "miss" + std::to_string(k) + ".txt";
        dir.Write(at, pad + "Needle");
        dir.Write(miss, pad + "Needl");
        wantCase.push_back({ 2, dir.File(at), 1, "(1) " + pad + "Needle" });
        wantNoCase.push_back(wantCase.back());
        // On the third line after lines that straddle the steps, in another case.
        const std::string lines = "x\r\n" + std::string(k, 'y') + "\r\n" + pad + "nEEDLE" + pad + "\r\n";
        const std::string mid = "mid" + std::to_string(k) + ".txt";
        dir.Write(mid, lines);
        wantNoCase.push_back({ 2, dir.File(mid), 3, "(3) " + pad + "nEEDLE" + pad });
    }
    // Accented letters fold as the frame's upper-casing folds them.
    char upper[] = "\xE4";
    AfxMakeUpperCP(upper, 1, CP_ACP);
    ASSERT_EQ(upper[0], '\xC4') << "the process code page folds no accented letter";
    dir.Write("accents.txt", "\xE4needle\n\xC4NEEDLE\n\xC4needle\n");
    const std::vector<Rec> accents = { { 2, dir.File("accents.txt"), 1, "(1) \xE4needle" },
                                       { 2, dir.File("accents.txt"), 2, "(2) \xC4NEEDLE" },
                                       { 2, dir.File("accents.txt"), 3, "(3) \xC4needle" } };
    wantNoCase.insert(wantNoCase.end(), accents.begin(), accents.end());
    // Ctrl+Z ends the text; a NUL ends its line for the search.
    dir.Write("stops.txt", std::string("ab\0Needle\nNeedle\n", 17) + "\x1A" + "Needle\n");
    wantCase.push_back({ 2, dir.File("stops.txt"), 2, "(2) Needle" });
    wantNoCase.push_back(wantCase.back());
    auto sorted = [](std::vector<Rec> v) {
        std::sort(v.begin(), v.end(), [](const Rec& a, const Rec& b) {
            return std::tie(a.file, a.line, a.text) < std::tie(b.file, b.line, b.text);
        });
        return v;
    };
    struct Case { const char* text; BOOL matchCase; std::vector<Rec> want; };
    const Case cases[] = {
        { "Needle", TRUE, wantCase },
        { "needle", FALSE, wantNoCase },
        { "\xC4needle", FALSE, accents },
        { "\xE4NEEDLE", FALSE, accents },
        { "\xE4needle", TRUE, { accents[0] } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Collector col;
        volatile BOOL stop = FALSE;
        UINT count = 0;
        EXPECT_EQ(SearchFolder(&stop, dir.Path().c_str(), "*.txt", c.text, c.matchCase, FALSE, col.hWnd, &count),
                  !c.want.empty());
        EXPECT_EQ(sorted(col.recs), sorted(c.want));
        EXPECT_EQ(count, c.want.size());
    }
}

TEST(FindInFiles, AFileThatCannotBeOpenedIsSkippedAndTheRestComeInOrder)
{
    vt::TempDir dir;
    for (const char* sub : { "a", "b", "c" }) {
        CreateDirectoryA(dir.File(sub).c_str(), nullptr);
        dir.Write(std::string(sub) + "\\f.txt", "gamma\n");
    }
    HANDLE hLocked = CreateFileA(dir.File("b\\f.txt").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                 OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(hLocked, INVALID_HANDLE_VALUE);
    Collector col;
    volatile BOOL stop = FALSE;
    UINT count = 0;
    EXPECT_TRUE(SearchFolder(&stop, dir.Path().c_str(), "*.*", "gamma", TRUE, TRUE, col.hWnd, &count));
    CloseHandle(hLocked);
    ASSERT_EQ(col.recs.size(), 2u);
    EXPECT_EQ(count, 2u);
    EXPECT_NE(col.IndexOf(dir.File("a\\f.txt")), (size_t)-1);
    EXPECT_NE(col.IndexOf(dir.File("c\\f.txt")), (size_t)-1);
}

// Files are read ahead of the scan and the lines sent in runs: a stop mid-search
// still ends it with the message that brought it, and what came before is exactly
// the start of a whole search.
TEST(FindInFiles, StopMidWayThroughAManyFileSearchGivesTheWholeSearchsFirstRecords)
{
    vt::TempDir dir;
    for (int d = 0; d < 4; ++d) {
        const std::string sub = "d" + std::to_string(d);
        CreateDirectoryA(dir.File(sub).c_str(), nullptr);
        // Ten matching lines a file: the whole search sends more than one full run.
        for (int f = 0; f < 60; ++f) {
            std::string text = "gamma " + std::to_string(f) + "\n" + std::string(f * 97, 'z') + "\n";
            for (int i = 0; i < 8; ++i)
                text += "mid gamma " + std::to_string(i) + "\n";
            dir.Write(sub + "\\f" + std::to_string(f) + ".txt", text + "last gamma\n");
        }
    }
    Collector whole;
    volatile BOOL stop = FALSE;
    UINT count = 0;
    EXPECT_TRUE(SearchFolder(&stop, dir.Path().c_str(), "*.*", "gamma", TRUE, TRUE, whole.hWnd, &count));
    ASSERT_EQ(whole.recs.size(), 2400u);
    EXPECT_GT(whole.nMessages, 1u);
    for (size_t nStopAt : { (size_t)1, (size_t)2, (size_t)151 }) {
        SCOPED_TRACE(nStopAt);
        Collector col;
        volatile BOOL stopAt = FALSE;
        col.pStop = &stopAt;
        col.nStopAt = nStopAt;
        count = 0;
        EXPECT_TRUE(SearchFolder(&stopAt, dir.Path().c_str(), "*.*", "gamma", TRUE, TRUE, col.hWnd, &count));
        ASSERT_GE(col.recs.size(), nStopAt);
        EXPECT_LT(col.recs.size(), whole.recs.size());
        EXPECT_EQ(col.recs.size(), col.nAtStop);
        EXPECT_EQ(count, col.recs.size());
        EXPECT_TRUE(std::equal(col.recs.begin(), col.recs.end(), whole.recs.begin()));
    }
}

// The lines go to the page in runs of records that are used again: every line comes,
// in order, and nothing of a longer name or line before is left in a record.
TEST(FindInFiles, LinesSentInRunsComeInOrderWithNothingLeftOfAnEarlierRecord)
{
    vt::TempDir dir;
    std::string first, second;
    std::vector<Rec> want;
    const std::string longName = "a_file_with_a_long_name_" + std::string(60, 'n') + ".txt";
    CreateDirectoryA(dir.File("s").c_str(), nullptr);
    // Lines enough for several full runs, whatever the run's size.
    for (int i = 1; i <= 2600; ++i) {
        const std::string line = "gamma " + std::string((size_t)(i * 7 % 300), 'x');
        first += line + "\r\n";
        const std::string shown = "(" + std::to_string(i) + ") " + line;
        want.push_back({ 2, dir.File(longName), i, shown.size() >= 256 ? shown.substr(0, 250) + "..." : shown });
    }
    for (int i = 1; i <= 300; ++i) {
        second += "gamma" + std::string(i % 2 ? "\n" : "\r\n");
        want.push_back({ 2, dir.File("s\\b"), i, "(" + std::to_string(i) + ") gamma" });
    }
    dir.Write(longName, first);
    dir.Write("s\\b", second.substr(0, second.size() - 2));   // the last line without its line end
    Collector col;
    volatile BOOL stop = FALSE;
    UINT count = 0;
    EXPECT_TRUE(SearchFolder(&stop, dir.Path().c_str(), "*", "GAMMA", FALSE, TRUE, col.hWnd, &count));
    EXPECT_EQ(count, want.size());
    EXPECT_EQ(col.recs, want);
    EXPECT_TRUE(col.bTailsClear);
    EXPECT_GT(col.nMessages, 2u);
}

// In a double-byte code page a trail byte is no letter: a character whose
// trail byte is a small letter is not the one whose trail byte is the capital.
TEST(FindInFiles, DoubleByteCharactersAreFoldedWhole)
{
    CPINFO info = {};
    ASSERT_TRUE(GetCPInfo(932, &info) && info.MaxCharSize == 2);
    vt::TempDir dir;
    // 0x83 0x41 and 0x83 0x61 are two katakana; "x" folds to "X" around them.
    dir.Write("dbcs.txt", "x\x83\x41x\n\x83\x61x\nplain\n");
    struct Case { const char* text; BOOL matchCase; std::vector<int> lines; };
    const Case cases[] = {
        { "\x83\x41X", FALSE, { 1 } },
        { "\x83\x61X", FALSE, { 2 } },
        { "\x83\x61x", TRUE, { 2 } },
        { "PLAIN", FALSE, { 3 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Collector col;
        volatile BOOL stop = FALSE;
        UINT count = 0;
        SearchFolder(&stop, dir.Path().c_str(), "*.txt", c.text, c.matchCase, FALSE, col.hWnd, &count, 932);
        std::vector<int> lines;
        for (const Rec& r : col.recs)
            lines.push_back(r.line);
        EXPECT_EQ(lines, c.lines);
    }
}

// Thread procedure running one search, for the tests that must not hang.
struct SearchRun {
    std::string folder, types, text;
    HWND hPage;
    volatile BOOL stop = FALSE;
    UINT count = 0;
    BOOL found = FALSE;
    static DWORD WINAPI Proc(LPVOID p)
    {
        auto* r = static_cast<SearchRun*>(p);
        r->found = SearchFolder(&r->stop, r->folder.c_str(), r->types.c_str(), r->text.c_str(), TRUE, TRUE, r->hPage,
                                &r->count);
        return 0;
    }
    // Runs the search on its own thread while this one answers the page.
    bool Run()
    {
        HANDLE h = CreateThread(nullptr, 0, Proc, this, 0, nullptr);
        bool bEnded = AfxWaitPumping(h, nullptr, nullptr, 60000) == AFX_WAIT_DONE;
        stop = TRUE;
        if (bEnded)
            CloseHandle(h);
        return bEnded;
    }
};

// The files read ahead are held within a bound: a file larger than the bound
// after a small one is read once the small one is taken, and both are searched.
TEST(FindInFiles, AFileLargerThanTheReadAheadBoundAfterASmallOneIsSearched)
{
    vt::TempDir dir;
    dir.Write("a.txt", "gamma small\n");
    CreateDirectoryA(dir.File("sub").c_str(), nullptr);
    std::string big;
    const std::string line = std::string(99, 'x') + "\n";
    while (big.size() < (9u << 20))
        big += line;
    big += "gamma big\n";
    dir.Write("sub\\big.txt", big);
    const int nBigLine = (int)(big.size() / line.size());
    Collector col;
    SearchRun run{ dir.Path(), "*.txt", "gamma", col.hWnd };
    ASSERT_TRUE(run.Run()) << "the search did not end";
    EXPECT_TRUE(run.found);
    EXPECT_EQ(run.count, 2u);
    EXPECT_EQ(col.recs, (std::vector<Rec>{ { 2, dir.File("a.txt"), 1, "(1) gamma small" },
                                          { 2, dir.File("sub\\big.txt"), nBigLine + 1, "(" + std::to_string(nBigLine + 1) + ") gamma big" } }));
}

// The walk through the folders looks at the stop in every folder: a stop set
// at the first file ends it there, however deep the tree below.
TEST(FindInFiles, StopEndsTheWalkThroughFoldersWithoutMatchingFiles)
{
    vt::TempDir dir;
    dir.Write("first.txt", "x");
    std::string sub;
    for (int d = 0; d < 30; ++d) {
        sub += "d" + std::to_string(d) + "\\";
        CreateDirectoryA(dir.File(sub).c_str(), nullptr);
        dir.Write(sub + "skip.dat", "x");
    }
    dir.Write(sub + "last.txt", "x");
    const std::vector<std::vector<std::string>> cases = { { "*.txt" }, { "*.*" }, { "*.c", "*.txt" } };
    for (const auto& patterns : cases) {
        SCOPED_TRACE(patterns.back());
        volatile BOOL stop = FALSE;
        std::vector<std::string> seen;
        bool bWhole = ListSearchFiles(&stop, dir.Path() + "\\", patterns, TRUE,
                                      [&](const std::string& strPath, ULONGLONG) {
                                          seen.push_back(strPath);
                                          if (strPath == dir.File("first.txt"))
                                              stop = TRUE;
                                          return true;
                                      });
        EXPECT_FALSE(bWhole);
        EXPECT_EQ(seen, std::vector<std::string>{ dir.File("first.txt") });
        // Without the stop the walk reaches the deepest folder.
        stop = FALSE;
        seen.clear();
        EXPECT_TRUE(ListSearchFiles(&stop, dir.Path() + "\\", patterns, TRUE,
                                    [&](const std::string& strPath, ULONGLONG) {
                                        seen.push_back(strPath);
                                        return true;
                                    }));
        EXPECT_NE(std::find(seen.begin(), seen.end(), dir.File(sub + "last.txt")), seen.end());
    }
}

namespace {

struct WalkCall {
    volatile BOOL stop = FALSE;
    std::string folder;
    std::vector<std::string> seen;
    bool whole = false;
};

DWORD WINAPI WalkOnItsThread(LPVOID p)
{
    auto* call = static_cast<WalkCall*>(p);
    call->whole = ListSearchFiles(&call->stop, call->folder, { "*.*" }, TRUE, [call](const std::string& strPath, ULONGLONG) {
        call->seen.push_back(strPath);
        return true;
    });
    return 0;
}

// The walk through the folder on a thread of its own: false when it has not ended within the
// bound (a fault: it is then stopped).
bool WalkEnds(WalkCall& call)
{
    HANDLE thread = CreateThread(nullptr, 0, WalkOnItsThread, &call, 0, nullptr);
    const bool bEnded = WaitForSingleObject(thread, 60000) == WAIT_OBJECT_0;
    if (!bEnded) {
        call.stop = TRUE;
        WaitForSingleObject(thread, INFINITE);
    }
    CloseHandle(thread);
    std::sort(call.seen.begin(), call.seen.end());
    return bEnded;
}

} // namespace

// The base names of the paths, sorted.
std::vector<std::string> NamesOf(const std::vector<std::string>& paths)
{
    std::vector<std::string> names;
    for (const std::string& path : paths)
        names.push_back(path.substr(path.rfind('\\') + 1));
    std::sort(names.begin(), names.end());
    return names;
}

// Links (made on the machine's own file system, which the platform shows as a drive) that lead
// back to a folder above, out of the folder searched and in again, and several to one folder,
// at each of many levels (as a Wine prefix's drives lead to the whole disk and to the prefix
// again): each real folder is searched once, whatever the links that lead to it, and the walk
// ends by itself. Deep real folders are searched all.
TEST(FindInFiles, EachRealFolderIsSearchedOnceWhateverTheLinksToIt)
{
    // "in" is searched; "out" beside it holds levels l0..l19, each with two links to the next,
    // the last one with a link back into "in". The links go before the folders are removed
    // (the removal would follow them).
    vt::TempDir dir;
    const int kLevels = 20;
    CreateDirectoryA(dir.File("in").c_str(), nullptr);
    CreateDirectoryA(dir.File("in\\sub").c_str(), nullptr);
    CreateDirectoryA(dir.File("out").c_str(), nullptr);
    dir.Write("in\\a.txt", "x");
    dir.Write("in\\sub\\b.txt", "x");
    std::string links = "ln -s . in/self && ln -s .. in/sub/up && ln -s ../out/l0 in/out1 && ln -s ../../out/l0 in/sub/out2";
    std::vector<std::string> expected = { "a.txt", "b.txt" };
    for (int i = 0; i < kLevels; i++) {
        const std::string level = "l" + std::to_string(i);
        CreateDirectoryA(dir.File("out\\" + level).c_str(), nullptr);
        dir.Write("out\\" + level + "\\" + level + ".txt", "x");
        expected.push_back(level + ".txt");
        const std::string next = i + 1 < kLevels ? "../l" + std::to_string(i + 1) : "../../in";
        links += " && ln -s " + next + " out/" + level + "/p && ln -s " + next + " out/" + level + "/q";
    }
    std::sort(expected.begin(), expected.end());
    const std::string last = dir.File("out\\l" + std::to_string(kLevels - 1) + "\\q");
    struct Links {
        const vt::TempDir& dir;
        std::string last;
        ~Links() { vt::RunUnixProgram(dir.Path(), "find . -type l -delete", last, false); }
    } made{ dir, last };
    ASSERT_TRUE(vt::RunUnixProgram(dir.Path(), "sh -c \"" + links + "\"", last, true));

    WalkCall call;
    call.folder = dir.File("in\\");
    ASSERT_TRUE(WalkEnds(call)) << "the walk went round the links";
    EXPECT_TRUE(call.whole);
    EXPECT_EQ(expected, NamesOf(call.seen));
    // The same folders through a share of the machine ("\\localhost\...").
    vt::LocalShare share(dir.Path());
    ASSERT_FALSE(share.Path().empty());
    WalkCall shared;
    shared.folder = share.Path() + "\\in\\";
    ASSERT_TRUE(WalkEnds(shared)) << "the walk went round the links";
    EXPECT_EQ(expected, NamesOf(shared.seen));

    // Nested folders, each a folder of its own, as deep as a path can go here: every level is
    // searched.
    vt::TempDir deep;
    std::string sub;
    while (deep.File(sub + "d\\last.txt").size() < MAX_PATH) {
        sub += "d\\";
        ASSERT_TRUE(CreateDirectoryA(deep.File(sub).c_str(), nullptr)) << sub.size() / 2;
    }
    ASSERT_LE(60u, sub.size() / 2);
    deep.Write(sub + "last.txt", "x");
    WalkCall deepCall;
    deepCall.folder = deep.Path() + "\\";
    ASSERT_TRUE(WalkEnds(deepCall));
    EXPECT_EQ(deepCall.seen, std::vector<std::string>{ deep.File(sub + "last.txt") });
}

// A thread procedure of the platform's calling convention on both builds.
DWORD WINAPI FindThreadProc(LPVOID p) { return FindInFilesThread(p); }

// The search's parameters for "GAMMA C" in the tree's *.c files, any case; the thread's own.
tagFindThreadParam* GammaSearch(const Tree& t, const Collector& page, const Collector& frame, volatile BOOL* pStop)
{
    auto* p = new tagFindThreadParam();
    p->hFrame = frame.hWnd;
    p->hPage = page.hWnd;
    p->strFolder = t.Folder().c_str();
    p->strTypes = "*.c";
    p->pStop = pStop;
    p->strText = "GAMMA C";
    p->bMatchCase = FALSE;
    return p;
}

TEST(FindInFiles, ThreadSendsStartMatchesAndCountThenTheCompletionToTheFrame)
{
    Tree t;
    Collector page, frame;
    volatile BOOL stop = FALSE;
    tagFindThreadParam* p = GammaSearch(t, page, frame, &stop);
    HANDLE h = CreateThread(nullptr, 0, FindThreadProc, p, 0, nullptr);
    EXPECT_EQ(AfxWaitPumping(h), AFX_WAIT_DONE);
    DWORD code = 0;
    GetExitCodeThread(h, &code);
    CloseHandle(h);
    EXPECT_EQ(code, 1u);
    ASSERT_EQ(page.recs.size(), 3u);
    EXPECT_EQ(page.recs[0], (Rec{ 1, "", 0, "Searching for 'GAMMA C'..." }));
    EXPECT_EQ(page.recs[1], (Rec{ 2, t.F("b.c"), 1, "(1) gamma c" }));
    EXPECT_EQ(page.recs[2], (Rec{ 1, "", 0, "1 occurance(s) have been found !" }));
    EXPECT_EQ(page.done, 0);
    EXPECT_EQ(frame.done, 1);
    EXPECT_TRUE(frame.recs.empty());
}

// A search stopped before it found anything (a close at its start) did not look everywhere:
// no "not found" box, which would hold the search and the close waiting for it.
TEST(FindInFiles, AStoppedSearchSaysNothingWasNotFound)
{
    Tree t;
    Collector page, frame;
    volatile BOOL stop = TRUE;
    vt::ModalAnswerer answerer;
    EXPECT_EQ(FindInFilesThread(GammaSearch(t, page, frame, &stop)), 1u);
    EXPECT_EQ(answerer.Count(), 0u) << answerer.Last().text;
    EXPECT_EQ(frame.done, 1);
}

} // namespace
