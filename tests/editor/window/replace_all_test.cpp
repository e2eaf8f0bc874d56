// Replace All over matches that take line ends, replacements that hold line
// ends, ^ and $, a read-only text and a change too large for the undo log:
// every run ends, and Undo and Redo give back each state byte for byte.
#include "tests/editor/window/window_fixture.h"
#include "editor/store/TWKEditSearch.h"
#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

namespace {

const DWORD R = SEARCH_REGEX;
const char kBlock[] = "*TWKEdit Column Block*\r\nZZ\r\nYY";

struct ReplaceHost
{
    vt::TestCtrl ctrl;
    vt::CtrlHost host{&ctrl, 300, 150};

    void Start(const std::string& text, int nLineEnd)
    {
        TWKEdit* e = ctrl.GetEdit();
        e->SetReadOnly(FALSE);
        e->SetLineEndType(nLineEnd);
        host.SetText(text);
        e->SetLineEndType(nLineEnd);
        e->ResetUndo();
        e->m_nBookmarkCount = 0;
    }
    std::string Text() { return vt::StoreText(ctrl); }
};

// Undoes to the start of the log, keeping each state, then redoes to its end:
// the states come back in turn, byte for byte; the first is `before`.
// Returns the number of Undo steps.
int CheckUndoRedo(ReplaceHost& h, const std::string& before, const std::string& what)
{
    TWKEdit* e = h.ctrl.GetEdit();
    std::vector<std::string> states{h.Text()};
    while (states.size() < 5000 && e->Undo())
        states.push_back(h.Text());
    EXPECT_EQ(before, states.back()) << what << ": Undo back to the text before";
    for (size_t i = states.size() - 1; i > 0; i--)
    {
        EXPECT_TRUE(e->Redo()) << what;
        if (states[i - 1] != h.Text())
        {
            ADD_FAILURE() << what << ": Redo step " << states.size() - i << " gives \"" << h.Text() << "\", not \""
                          << states[i - 1] << "\"";
            break;
        }
    }
    EXPECT_FALSE(e->Redo()) << what;
    return (int)states.size() - 1;
}

struct ReplaceCase
{
    const char* text;
    int lineEnd;
    const char* find;
    DWORD flags;
    const char* replace;
    const char* want;
};

const ReplaceCase kCases[] = {
    // Matches that take a line end join the lines, as a selection over it would.
    { "b\nab", 2, ".", R, "", "" },
    { "ab\ncd\n", 2, ".$", R, "", "abcd\n" },   // the last line end joins nothing
    { "ab\ncd", 2, ".*", R, "", "" },
    { "a\nb\nc", 2, "\n", 0, "", "abc" },
    { "a\r\nb\r\nc", 0, "\r\n", 0, "", "abc" },
    { "a\r\nb\r\nc", 0, "\n", 0, "-", "a-b-c" },
    { "\nab", 2, ".", R, "z", "zzz" },
    { "ab\ncd\n", 2, "b\n", 0, "_", "a_cd\n" },
    // Replacements holding line ends split the line as pasting them would.
    { "abc", 0, "b", 0, kBlock, "a*TWKEdit Column Block*\r\nZZ\r\nYYc" },
    { "one x\r\ntwo x\r\n", 0, "x", 0, "y\r\n", "one y\r\n\r\ntwo y\r\n\r\n" },
    { "one x\ntwo x\n", 2, "x", 0, "y\r\n", "one y\n\ntwo y\n\n" },
    { "ab\r\ncd", 0, "b\r\n", 0, "1\r\n2\r\n3", "a1\r\n2\r\n3cd" },
    { "ab\ncd", 2, "(b)(\n)", R, "\\2\\1", "a\nbcd" },
    // ^ only at a line's start, $ at its end, matches of length 0 move on.
    { "ab\r\ncd\r\n", 0, "^", R, "> ", "> ab\r\n> cd\r\n" },
    { "ab\r\ncd", 0, "^", R, "\r\n", "\r\nab\r\n\r\ncd" },
    { "ab\r\ncd", 0, "$", R, ";", "ab;\r\ncd;" },
    { "aaa\r\n", 0, "^a", R, "b", "baa\r\n" },
    { "abc\r\nxx\r\n", 0, "x*", R, "b", "babbbcb\r\nbb\r\n" },
};

TEST(ReplaceAll, MatchesAndReplacementsWithLineEnds)
{
    ReplaceHost h;
    for (const ReplaceCase& c : kCases)
    {
        std::string what = std::string("'") + c.find + "' -> '" + c.replace + "' in '" + c.text + "'";
        h.Start(c.text, c.lineEnd);
        int nCount = 0, rc = -1;
        {
            vt::HangGuard guard(what.c_str());
            nCount = h.ctrl.ReplaceAll(c.find, c.replace, c.flags, &rc);
        }
        EXPECT_EQ(0, rc) << what;
        EXPECT_GT(nCount, 0) << what;
        EXPECT_EQ(c.want, h.Text()) << what;
        EXPECT_LE(CheckUndoRedo(h, c.text, what), nCount) << what << ": one Undo a replacement";
    }
}

TEST(ReplaceAll, AReadOnlyTextRefusesAndCountsNothing)
{
    ReplaceHost h;
    for (const char* replace : {"", "x"})
    {
        h.Start("abc\r\nb\r\n", 0);
        h.ctrl.GetEdit()->SetReadOnly(TRUE);
        int rc = 0, nCount = -1;
        {
            vt::HangGuard guard("Replace All on a read-only text");
            nCount = h.ctrl.ReplaceAll("b", replace, 0, &rc);
        }
        EXPECT_EQ(IDS_TWK_READONLY, rc);
        EXPECT_EQ(0, nCount);
        EXPECT_EQ("abc\r\nb\r\n", h.Text());
        EXPECT_EQ(0, h.ctrl.GetEdit()->GetUndoCount());
        EXPECT_FALSE(h.ctrl.GetEdit()->IsModified());
    }
}

// More replacements than the log keeps records for are one step.
TEST(ReplaceAll, TooLargeForTheUndoLogIsOneStep)
{
    ReplaceHost h;
    for (int n : {300, 3000})
    {
        std::string text;
        for (int i = 0; i < n; i++)
            text += "a\n";
        h.Start(text, 2);
        EXPECT_EQ(2 * n, h.ctrl.ReplaceAll(".", "z", R)) << n;
        EXPECT_EQ(std::string(2 * n, 'z') + "\n", h.Text()) << n;   // the last line end joins nothing
        int nSteps = CheckUndoRedo(h, text, "a\\n x " + std::to_string(n));
        if (n == 300)
            EXPECT_GT(nSteps, 1);
        else
            EXPECT_EQ(1, nSteps);
    }
}

// One record for all, on lines near the column limit: Undo and Redo give
// back each state whole, never a mix of the texts before and after (which
// could pass the limit where neither does).
TEST(ReplaceAll, OneRecordGivesBackEachStateWhateverTheLineLengths)
{
    struct Case
    {
        std::string text;
        int lineEnd;
        const char* find;
        DWORD flags;
        const char* replace;
        int count;
        size_t after;   // its length, 0: not checked
    };
    std::string xy, z;
    for (int i = 0; i < 1639; i++)
        xy += "xyyyy", z += "z";
    std::string lines;
    for (int i = 0; i < 900; i++)
        lines += std::string(3000, 'a') + "b\r\n";
    const Case cases[] = {
        { xy + z + "\n", 2, "(x)yyyy|(z)", R, "\\1\\2\\2\\2\\2\\2", 3278, 9835 },
        { lines, 0, "ab\r\n", 0, "\r\n\t", 900, 0 },
    };
    ReplaceHost h;
    for (const Case& c : cases)
    {
        h.Start(c.text, c.lineEnd);
        std::string what = std::string(c.find) + " -> " + c.replace;
        vt::HangGuard guard(what.c_str());
        EXPECT_EQ(c.count, h.ctrl.ReplaceAll(c.find, c.replace, c.flags)) << what;
        std::string after = h.Text();
        if (c.after)
        {
            EXPECT_EQ(c.after, after.size()) << what;
        }
        EXPECT_EQ(1, CheckUndoRedo(h, c.text, what)) << what;
        EXPECT_TRUE(after == h.Text()) << what;
    }
}

// Undo and Redo of a Replace All in one record cost about what it cost: a text eight times as
// long takes about eight times as long (the caches' misses of a larger text add to that: up to
// about twice), not sixty-four.
TEST(ReplaceAll, UndoOfOneRecordGrowsWithTheText)
{
    ReplaceHost h;
    TWKEdit* e = h.ctrl.GetEdit();
    vt::HangGuard guard("Undo of a Replace All in one record", 60000);
    double t[2] = {};
    const int kLines[2] = {30000, 240000};
    for (int k = 0; k < 2; k++)
    {
        std::string text;
        for (int i = 0; i < kLines[k]; i++)
            text += i % 11 == 0 ? "\tLDI\tA, 1\r\n" : "\tNOP\r\n";
        h.Start(text, 0);
        ASSERT_GT(h.ctrl.ReplaceAll("LDI", "LDX", 0), 768);
        // The least of many: what the machine did besides can only add, and a run of a
        // millisecond is easily cut by another process (seven were not always enough on a
        // loaded machine).
        for (int i = 0; i < 31; i++)
        {
            LARGE_INTEGER f, a, b;
            ::QueryPerformanceFrequency(&f);
            ::QueryPerformanceCounter(&a);
            ASSERT_EQ(1, e->Undo());
            ::QueryPerformanceCounter(&b);
            double d = (double)(b.QuadPart - a.QuadPart) / (double)f.QuadPart;
            t[k] = i == 0 || d < t[k] ? d : t[k];
            ASSERT_TRUE(h.Text() == text) << kLines[k] << " lines";
            ASSERT_EQ(1, e->Redo());
        }
    }
    EXPECT_LT(t[1], 32 * t[0]) << "Undo of 30,000 lines " << t[0] * 1000 << " ms, of 240,000 " << t[1] * 1000 << " ms";
}

// Each replacement of a few is an undo group of its own, and Undo takes back
// the last first: every state it gives back existed.
TEST(ReplaceAll, FewReplacementsAreUndoneLastFirst)
{
    ReplaceHost h;
    h.Start("foo a\r\nfoo b foo\r\nc\r\n", 0);
    EXPECT_EQ(3, h.ctrl.ReplaceAll("foo", "quux", 0));
    TWKEdit* e = h.ctrl.GetEdit();
    const char* const kStates[] = {"quux a\r\nquux b quux\r\nc\r\n", "quux a\r\nquux b foo\r\nc\r\n",
                                   "quux a\r\nfoo b foo\r\nc\r\n", "foo a\r\nfoo b foo\r\nc\r\n"};
    for (const char* state : kStates)
    {
        EXPECT_EQ(state, h.Text());
        e->Undo();
    }
    while (e->Redo())
        ;
    EXPECT_EQ(3, CheckUndoRedo(h, "foo a\r\nfoo b foo\r\nc\r\n", "three replacements"));
}

// Replace All in one record, on random texts with tabs, every line-end type
// and lines near the column limit, patterns and replacements of different
// lengths (replacements holding line ends): the text it gives is worked out
// here apart from the engine, and its Undo and Redo give back each state
// byte for byte.
TEST(ReplaceAll, SeededOneRecordRunAgainstTextsWorkedOutApart)
{
    const char* const kFinds[] = {"ab", "b", "a\tb", "bab", "aa"};
    const char* const kReplaces[] = {"", "x", "xyz\txyz", "\r\n", "p\r\nq", "\t", "\r\n\r\nrr"};
    const char* const kEnds[] = {"\r\n", "\n\r", "\n", "\r"};
    const char kChars[] = "ab\t c";
    std::mt19937 rng(795);
    ReplaceHost h;
    vt::HangGuard guard("the seeded one-record run");
    int nRuns = 0;
    for (int i = 0; i < 40; i++)
    {
        const int type = (int)(rng() % 4);
        const char* find = kFinds[rng() % (sizeof(kFinds) / sizeof(*kFinds))];
        const std::string eol = kEnds[type];
        std::string replace = kReplaces[rng() % (sizeof(kReplaces) / sizeof(*kReplaces))];
        // Lines short and long; a long one stays below the limit whatever
        // is put in (its widest replacement counted with its tabs).
        std::string text;
        int nLines = 20 + (int)(rng() % 60);
        for (int l = 0; l < nLines; l++)
        {
            int n = rng() % 8 ? (int)(rng() % 80) : 3000 + (int)(rng() % 300);
            for (int k = 0; k < n; k++)
                text += kChars[rng() % (sizeof(kChars) - 1)];
            if (l + 1 < nLines || rng() % 2)
                text += eol;
        }
        // The result, worked out apart: leftmost matches, none overlapping,
        // the replacement's CR LFs in the text's own line ends.
        std::string put;
        for (size_t k = 0; k < replace.size(); k++)
            if (replace.compare(k, 2, "\r\n") == 0)
                put += eol, k++;
            else
                put += replace[k];
        std::string want;
        int nMatches = 0;
        for (size_t k = 0; k < text.size();)
            if (text.compare(k, strlen(find), find) == 0)
                want += put, k += strlen(find), nMatches++;
            else
                want += text[k++];
        if (nMatches <= 768)
            continue;
        std::string what = "case " + std::to_string(i) + ": '" + find + "' -> '" + replace + "', line ends " +
                           std::to_string(type);
        guard.Now(what);
        h.Start(text, type);
        EXPECT_EQ(nMatches, h.ctrl.ReplaceAll(find, replace.c_str(), 0)) << what;
        EXPECT_TRUE(want == h.Text()) << what << ": Replace All";
        EXPECT_EQ(1, CheckUndoRedo(h, text, what)) << what;
        EXPECT_TRUE(want == h.Text()) << what << ": Redo";
        nRuns++;
        if (HasFailure())
            break;
    }
    EXPECT_GT(nRuns, 10);
}

// Random texts, patterns that match line ends and replacements that hold
// them: every Replace All ends, and its Undo and Redo give every state back.
TEST(ReplaceAll, SeededRandomRun)
{
    const char* const kPatterns[] = {".", ".$", ".*", "^", "$", "\n", "\r\n", "a", "b*", "[ab]\n?", "x|^", "a.",
                                     "\r", "^.", ".\n.", "(a|b)+", "c$", "\nb"};
    const char* const kReplaces[] = {"", "z", "y\r\n", "\r\n", "\n", kBlock, "&&", "\\0\n", "\r", "q\r\nq"};
    const char kChars[] = "abc\t ";
    const char* const kLineEnds[] = {"\r\n", "\n\r", "\n", "\r"};
    std::mt19937 rng(71);
    ReplaceHost h;
    vt::HangGuard guard("the seeded run");
    int nOneRecord = 0;
    for (int i = 0; i < 150; i++)
    {
        int nLineEnd = (int)(rng() % 4);
        int nLength = (int)(rng() % 24);
        std::string text;
        for (int k = 0; k < nLength; k++)
            if (rng() % 5 == 0)
                text += kLineEnds[nLineEnd];   // the text's own line ends
            else
                text += kChars[rng() % (sizeof(kChars) - 1)];
        h.Start(text, nLineEnd);
        std::string before = h.Text();
        const char* find = kPatterns[rng() % (sizeof(kPatterns) / sizeof(*kPatterns))];
        const char* replace = kReplaces[rng() % (sizeof(kReplaces) / sizeof(*kReplaces))];
        DWORD flags = rng() % 3 ? R : 0;
        std::string what = "case " + std::to_string(i);
        guard.Now(what + ": '" + find + "' -> '" + replace + "'");
        int nCount = h.ctrl.ReplaceAll(find, replace, flags);
        CheckUndoRedo(h, before, what + " (line ends " + std::to_string(nLineEnd) + ")");
        if (HasFailure())
            break;
        if (nCount == 0 || text.empty())
            continue;
        // The same text again and again, for more matches than the log keeps
        // records for: one record takes them all back.
        size_t nTimes = std::min<size_t>(800 / nCount + 1, 8000 / text.size());
        std::string many;
        for (size_t k = 0; k < nTimes; k++)
            many += text;
        h.Start(many, nLineEnd);
        before = h.Text();
        guard.Now(what + " repeated");
        nCount = h.ctrl.ReplaceAll(find, replace, flags);
        int nSteps = CheckUndoRedo(h, before, what + " repeated " + std::to_string(nTimes) + " times");
        if (nCount > 768)
        {
            EXPECT_EQ(1, nSteps) << what;
            nOneRecord++;
        }
        if (HasFailure())
            break;
    }
    EXPECT_GT(nOneRecord, 20) << "runs replaced by one record";
}

} // namespace
