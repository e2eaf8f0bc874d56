// Running out of memory while building lines or converting line ends fails
// cleanly with "Out of memory." and leaves the store usable.
#include "tests/editor/store/store_fixture.h"
#include <functional>
#include <vector>

using namespace storetest;

namespace {

// The n-th zero-filled allocation after arming fails once.
int s_nFailAt = 0;
// Zero-filled allocations of a file read's size (32767 bytes) or more.
int s_nLarge = 0;

} // namespace

extern "C" void* calloc(size_t n, size_t size)
{
    if (s_nFailAt > 0 && --s_nFailAt == 0)
        return NULL;
    size_t total = n * size;
    if (total >= 32767)
        s_nLarge++;
    void* p = malloc(total ? total : 1);
    if (p)
        memset(p, 0, total);
    return p;
}

// Short lines share pooled blocks; lines this long take a heap buffer each.
std::string LongLine(char c)
{
    return std::string(500, c) + "\r\n";
}

TEST(EditNoMemory, BuildLinesFailsWithOutOfMemory)
{
    TWKEdit e;
    std::string text = LongLine('a') + LongLine('b') + LongLine('c');
    for (int at = 1; at <= 3; at++)
    {
        int err = -1;
        s_nFailAt = at;
        TWKEditLine* p = e.BuildLines(text.c_str(), &err);
        s_nFailAt = 0;
        EXPECT_EQ(p, nullptr) << "allocation " << at;
        EXPECT_EQ(err, 22579) << "allocation " << at;
    }
    int err = -1;
    TWKEditLine* p = e.BuildLines("one\r\ntwo", &err);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(err, 0);
    TWKEdit::FreeLines(p);
}

TEST(EditNoMemory, LoadFileFailsAndLeavesOneEmptyLine)
{
    vt::TempDir dir;
    std::string bytes;
    for (int i = 0; i < 3000; i++)
        bytes += LongLine((char)('a' + i % 26));          // many chunks
    std::string path = dir.Write("big.txt", bytes);
    for (int at : {2, 50, 2500, 2990})
    {
        TWKEdit e;
        s_nFailAt = at;
        int rc = e.LoadFile(path.c_str());
        s_nFailAt = 0;
        EXPECT_EQ(rc, 22579) << "allocation " << at;
        EXPECT_EQ(Text(e), "") << "allocation " << at;
        EXPECT_EQ(e.m_nLineCount, 1);
        ASSERT_EQ(e.LoadFile(path.c_str()), 0);           // and it still loads afterwards
        EXPECT_EQ(e.m_nLineCount, 3000);
    }
}

// A big file is read through one buffer: one of a read's size for each read left a hole beside
// the lines' pooled blocks (some 14 bytes a line of a big file) and took time of its own.
TEST(EditNoMemory, ABigFileIsReadThroughOneBuffer)
{
    vt::TempDir dir;
    std::string bytes;
    for (int i = 0; i < 4000; i++)
        bytes += LongLine((char)('a' + i % 26));          // 61 reads; the nodes fill a few blocks
    std::string path = dir.Write("big.txt", bytes);
    TWKEdit e;
    s_nLarge = 0;
    ASSERT_EQ(e.LoadFile(path.c_str()), 0);
    EXPECT_EQ(e.m_nLineCount, 4000);
    EXPECT_LE(s_nLarge, 8);
}

TEST(EditNoMemory, ConvertLineEndsAndInsertText)
{
    LPSTR buf = (LPSTR)malloc(16);
    strcpy(buf, "a\nb\nc");
    s_nFailAt = 1;
    EXPECT_EQ(TWKEdit::ConvertLineEnds(&buf, 5, 0), -1);
    s_nFailAt = 0;
    EXPECT_STREQ(buf, "a\nb\nc");
    free(buf);

    TWKEdit e;
    SetText(e, "xy\r\n");
    TWKEditPos p = Pos(e, 1, 1);
    s_nFailAt = 1;
    EXPECT_EQ(e.InsertText(p, "1\n2\n", 4, TRUE), 22579);
    s_nFailAt = 0;
    EXPECT_EQ(Text(e), "xy\r\n");
    EXPECT_EQ(e.GetUndoCount(), 0);
}

// An Undo or Redo that runs out of memory part way leaves the text and the
// undo position as they were and says so; tried again with memory, it gives
// its state back whole. One record taking back many replacements on long
// lines, and a group of two deletes whose older one fails after the newer
// one was taken back.
TEST(EditNoMemory, UndoAndRedoFailWholeOrNotAtAll)
{
    struct Case
    {
        const char* what;
        std::function<void(TWKEdit&)> change;
    };
    std::string text;
    for (int i = 0; i < 800; i++)
        text += LongLine((char)('a' + i % 26));
    const Case cases[] = {
        { "Replace All in one record", [](TWKEdit& e) {
              std::vector<TWKEditReplacement> r;
              for (TWKEditLine* p = e.GetFirstLine(); p; p = p->pNext)
                  r.push_back({ { p, 1 }, { p, 2 }, "x\r\ny" });   // each line split, and joined by its Undo
              int nDone = 0;
              TWKEditPos end;
              ASSERT_EQ(0, e.ReplaceRanges(r.data(), (int)r.size(), TRUE, &nDone, &end));
              ASSERT_EQ(800, nDone);
              ASSERT_EQ(1, e.GetUndoPos());
          } },
        { "a group of two deletes", [](TWKEdit& e) {
              e.SetUndoGroup(TRUE);
              ASSERT_EQ(0, e.DeleteRange(Pos(e, 700, 3), Pos(e, 703, 7), TRUE));
              ASSERT_EQ(0, e.DeleteRange(Pos(e, 10, 3), Pos(e, 12, 7), TRUE));
              e.SetUndoGroup(FALSE);
              ASSERT_EQ(2, e.GetUndoPos());
          } },
    };
    for (const Case& c : cases)
    {
        TWKEdit e;
        SetText(e, text);
        c.change(e);
        const std::string after = Text(e);
        const int nPos = e.GetUndoPos();
        // Undo, then Redo: allocations of each fail in turn, up to one past
        // the last (a replay that finds its room made makes none).
        int nFailures = 0;
        for (bool bRedo : { false, true })
        {
            const std::string now = Text(e), then = bRedo ? after : text;
            // The first few, then a spread of later ones: each try replays the whole record.
            for (int at = 1;; at = at < 4 ? at + 1 : at * 3)
            {
                s_nFailAt = at;
                int r = bRedo ? e.Redo() : e.Undo();
                bool bFailed = s_nFailAt == 0;
                s_nFailAt = 0;
                if (!bFailed)
                {
                    EXPECT_EQ(1, r) << c.what << " redo " << bRedo;
                    break;
                }
                nFailures++;
                EXPECT_EQ(0, r) << c.what << " redo " << bRedo << " allocation " << at;
                EXPECT_EQ(22579, e.GetReplayError()) << c.what << " redo " << bRedo << " allocation " << at;
                EXPECT_EQ(bRedo ? 0 : nPos, e.GetUndoPos()) << c.what << " redo " << bRedo << " allocation " << at;
                ASSERT_TRUE(Text(e) == now) << c.what << " redo " << bRedo << ": allocation " << at
                                            << " changed the text";
            }
            EXPECT_TRUE(Text(e) == then) << c.what << " redo " << bRedo;
            EXPECT_EQ(0, e.GetReplayError());
        }
        EXPECT_GT(nFailures, 0) << c.what << ": no allocation of the replays failed";
    }
}
