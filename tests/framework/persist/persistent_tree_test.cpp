/*
 * Unit tests for TWKPersistentTreeNode covering its numeric result codes, typed values, byte data
 * stored as text in pieces, refusal of damaged byte data, and round trips through an ini-file
 * profile strategy and a registry strategy. Pairs, Children and Dump flatten a node into text so
 * that whole trees compare with one string check, and Fill builds the sample tree shared by the
 * save tests. Every test calls Create on its root before setting values or children, because an
 * uncreated node refuses both.
 */
#include <gtest/gtest.h>
#include "afx/afx.h"
#include "framework/persist/TWKPersistentTreeNode.h"
#include "framework/persist/TWKRegistry.h"
#include "tests/harness/harness.h"
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using Node = TWKPersistentTreeNode;

// Walks the key positions in stored order, so comparing the result also checks that insertion
// order is kept.
std::string Pairs(const Node& node)
{
    std::string out;
    CString key, value;
    for (POSITION pos = node.GetFirstKeyPosition(); pos;) {
        node.GetNextKey(pos, key, value);
        out += std::string(key) + "=" + std::string(value) + ";";
    }
    return out;
}

// Lists direct children only, in attach order, each name followed by ";".
std::string Children(const Node& node)
{
    std::string out;
    for (POSITION pos = node.GetFirstChildPosition(); pos;)
        out += std::string(node.GetNextChild(pos)->GetName()) + ";";
    return out;
}

// Fills n bytes with i*37+11 truncated to a byte (i=7 gives 270, stored as 14), so that
// neighbouring bytes and pieces differ.
std::vector<BYTE> Bytes(size_t n)
{
    std::vector<BYTE> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = (BYTE)(i * 37 + 11);
    return v;
}

TEST(PersistentTree, ResultCodes)
{
    Node root;
    // Before Create, both setting a value and attaching a child answer 2. After Create, the null
    // child answers 4 instead.
    EXPECT_EQ(2u, root.SetValue("k", "v", TRUE));
    EXPECT_EQ(2u, root.AttachChild(nullptr));
    EXPECT_EQ(4u, root.Create("", nullptr));
    ASSERT_EQ(0u, root.Create("Root", nullptr));
    // A second Create on a created node answers 1 and keeps the first name.
    EXPECT_EQ(1u, root.Create("Again", nullptr));
    EXPECT_EQ(8u, root.SetValue("", "v", TRUE));
    EXPECT_EQ(0u, root.SetValue("k", "old", FALSE));
    // Without overwrite, an existing key answers 16 and keeps "old", as the next read shows.
    EXPECT_EQ(16u, root.SetValue("k", "new", FALSE));
    CString value;
    EXPECT_EQ(0u, root.GetValue("k", value, "dflt"));
    EXPECT_STREQ("old", (LPCSTR)value);
    EXPECT_EQ(64u, root.GetValue("nope", value, "dflt"));
    EXPECT_STREQ("dflt", (LPCSTR)value);
    EXPECT_EQ(64u, root.RemoveKey("nope"));
    EXPECT_EQ(4u, root.AttachChild(nullptr));

    ASSERT_NE(nullptr, root.AddChild("Child"));
    EXPECT_EQ(nullptr, root.AddChild("Child"));   // a duplicate is deleted again
    Node stranger;
    // A node created under a parent that already has a child of that name gets 32 and is left
    // uncreated.
    EXPECT_EQ(32u, stranger.Create("Child", &root));
    EXPECT_FALSE(stranger.IsCreated());
    EXPECT_EQ("Child;", Children(root));
    EXPECT_EQ(nullptr, root.FindChild("child"));  // names are case-sensitive
    EXPECT_EQ(nullptr, root.FindChild(""));

    BYTE* data = nullptr;
    UINT size = 0;
    EXPECT_EQ(128u, root.SetBinaryValue("b", nullptr, 3, TRUE));
    root.SetValue("empty", "", TRUE);
    // An empty text value is not valid byte data, so the read is refused with 0xFFFF rather than
    // returning zero bytes.
    EXPECT_EQ(0xFFFFu, root.GetBinaryValue("empty", data, size));
    EXPECT_EQ(64u, root.GetBinaryValue("missing", data, size));
    EXPECT_EQ(nullptr, data);
}

TEST(PersistentTree, NumbersBooleansAndRemovedKeysKeepTheirOrder)
{
    Node root;
    root.Create("Root", nullptr);
    root.SetValue("int", -42, TRUE);
    root.SetValue("yes", true, TRUE);
    root.SetValue("no", false, TRUE);
    root.SetValue("padded", "  17abc", TRUE);
    root.SetValue("lower", "true", TRUE);
    root.SetValue("junk", "yes", TRUE);
    // Booleans are written as "True" and "False", and text is kept exactly, including leading
    // spaces.
    EXPECT_EQ("int=-42;yes=True;no=False;padded=  17abc;lower=true;junk=yes;", Pairs(root));

    int i = 0;
    long l = 0;
    UINT u = 0;
    DWORD d = 0;
    EXPECT_EQ(0u, root.GetValue("int", i, 5));
    EXPECT_EQ(-42, i);
    // The number read skips leading spaces and stops at the first non-digit: "  17abc" gives 17.
    EXPECT_EQ(0u, root.GetValue("padded", l, 5L));
    EXPECT_EQ(17L, l);
    EXPECT_EQ(64u, root.GetValue("none", u, 9u));
    EXPECT_EQ(9u, u);
    EXPECT_EQ(0u, root.GetValue("int", d, (DWORD)0));
    // A stored -42 read as a DWORD wraps to the unsigned value.
    EXPECT_EQ((DWORD)-42, d);

    // Only "True", in either case, reads as true. "yes" and a number read as false and still
    // answer 0.
    const struct { const char* key; bool expected; } bools[] = {
        { "yes", true }, { "no", false }, { "lower", true }, { "junk", false }, { "int", false },
    };
    for (const auto& b : bools) {
        bool value = !b.expected;
        EXPECT_EQ(0u, root.GetValue(b.key, value, false));
        EXPECT_EQ(b.expected, value) << b.key;
    }
    bool missing = false;
    EXPECT_EQ(64u, root.GetValue("absent", missing, true));
    EXPECT_TRUE(missing);

    EXPECT_EQ(0u, root.RemoveKey("yes"));
    // Removing a key leaves the other keys in their original order.
    EXPECT_EQ("int=-42;no=False;padded=  17abc;lower=true;junk=yes;", Pairs(root));
}

TEST(PersistentTree, ByteDataPlainAndInPieces)
{
    Node root;
    root.Create("Root", nullptr);
    const BYTE small[] = { 0x00, 0x0F, 0xF0, 0xA5 };
    ASSERT_EQ(0u, root.SetBinaryValue("small", small, 4, TRUE));
    // Each byte becomes two characters, so the four bytes give eight.
    EXPECT_EQ("small=AAPAAPFK;", Pairs(root));

    // Pieces hold at most 250 characters. 126 bytes give 252 characters, which is one full piece
    // and a 2-character remainder.
    std::vector<BYTE> big = Bytes(126);   // 252 characters: two pieces
    ASSERT_EQ(0u, root.SetBinaryValue("big", big.data(), 126, TRUE));
    CString count, piece0, piece1;
    root.GetValue("big_BinCount", count, "");
    root.GetValue("big_BinVal0", piece0, "");
    root.GetValue("big_BinVal1", piece1, "");
    EXPECT_STREQ("2", (LPCSTR)count);
    EXPECT_EQ(250, piece0.GetLength());
    EXPECT_EQ(2, piece1.GetLength());
    // Pieced data is stored only under the _BinCount and _BinValN keys derived from the name.
    EXPECT_EQ(64u, root.GetValue("big", count, ""));  // the key itself is not set

    for (auto [key, expected] : { std::pair<const char*, std::vector<BYTE>>{ "small", { small, small + 4 } },
                                  std::pair<const char*, std::vector<BYTE>>{ "big", big } }) {
        BYTE* data = nullptr;
        UINT size = 0;
        ASSERT_EQ(0u, root.GetBinaryValue(key, data, size)) << key;
        // The caller owns the returned buffer and frees it as an array.
        std::unique_ptr<BYTE[]> owned(data);
        EXPECT_EQ(expected, std::vector<BYTE>(data, data + size)) << key;
    }

    // A shorter value written over a pieced one reads back as itself.
    ASSERT_EQ(0u, root.SetBinaryValue("big", small, 4, TRUE));
    BYTE* data = nullptr;
    UINT size = 0;
    ASSERT_EQ(0u, root.GetBinaryValue("big", data, size));
    std::unique_ptr<BYTE[]> owned(data);
    // Writing a short value after a pieced one must hide the old pieces; a read of 4 bytes shows
    // that.
    EXPECT_EQ(4u, size);
}

TEST(PersistentTree, DamagedByteDataAnswersAtOnce)
{
    Node root;
    root.Create("Root", nullptr);
    std::vector<BYTE> big = Bytes(200);
    // 200 bytes make 400 characters, stored as pieces of 250 and 150.
    ASSERT_EQ(0u, root.SetBinaryValue("big", big.data(), 200, TRUE));
    // Hostile counts over the same pieces fail at once (pieces missing); a piece number past
    // 2^31 is no piece.
    root.SetValue("big_BinVal9999999999", "AB", TRUE);
    for (const char* count : { "2147483647", "2147483648", "99999999999", "0", "3" }) {
        root.SetValue("big_BinCount", count, TRUE);
        // data starts as a non-null marker so the check below proves that a refusal clears it.
        BYTE* data = reinterpret_cast<BYTE*>(1);
        UINT size = 0;
        // Counts too large for an int, a count of 0, and a count of 3 that points at a missing
        // piece are all refused.
        EXPECT_EQ(0xFFFFu, root.GetBinaryValue("big", data, size)) << count;
        EXPECT_EQ(nullptr, data);
    }
    // Putting back the true count of 2 returns the original bytes, so the extra piece key and the
    // failed reads left the pieces intact.
    root.SetValue("big_BinCount", "2", TRUE);
    BYTE* data = nullptr;
    UINT size = 0;
    ASSERT_EQ(0u, root.GetBinaryValue("big", data, size));
    std::unique_ptr<BYTE[]> owned(data);
    EXPECT_EQ(big, std::vector<BYTE>(data, data + size));

    // The text is refused for an odd length, a letter outside the accepted range, lower case, or a
    // space.
    const struct { const char* text; } broken[] = { { "ABC" }, { "AZ" }, { "ab" }, { "A " } };
    for (const auto& b : broken) {
        root.SetValue("bad", b.text, TRUE);
        BYTE* bad = reinterpret_cast<BYTE*>(1);
        UINT badSize = 7;
        EXPECT_EQ(0xFFFFu, root.GetBinaryValue("bad", bad, badSize)) << b.text;
        EXPECT_EQ(nullptr, bad);
    }
}

// Damaged pieced byte data comes back whole or is refused, never as other bytes: a count
// lowered below the pieces stored, raised above them, or a piece gone. (A value cut short
// with its count, or a last piece cut short by whole bytes, cannot be told from a shorter
// value: the form holds no length.)
TEST(PersistentTree, PiecesThatDisagreeWithTheirCountAreRefused)
{
    // A fixed seed keeps the random damage the same on every run.
    std::mt19937 random(73);
    std::vector<BYTE> value = Bytes(1000);   // 2,000 characters: 8 pieces
    int nWhole = 0, nRefused = 0;
    for (int run = 0; run < 300; ++run) {
        Node root;
        root.Create("Root", nullptr);
        ASSERT_EQ(0u, root.SetBinaryValue("v", value.data(), 1000, TRUE));
        CString count;
        ASSERT_EQ(0u, root.GetValue("v_BinCount", count, ""));
        ASSERT_STREQ("8", count);
        // The cases first, then damage drawn at random.
        int nCount = run == 0 ? 5 : run == 1 ? 1 : (int)(random() % 12);
        // A drop value of 8 names a piece that does not exist, so nothing is really removed.
        int nDrop = run < 2 ? -1 : (int)(random() % 10) - 1;   // -1: no piece goes
        root.SetValue("v_BinCount", nCount, TRUE);
        if (nDrop >= 0) {
            CString key;
            key.Format("v_BinVal%d", nDrop);
            root.RemoveKey(key);
        }
        BYTE* data = nullptr;
        UINT size = 0;
        UINT nCode = root.GetBinaryValue("v", data, size);
        std::unique_ptr<BYTE[]> owned(data);
        if (nCount == 7 && nDrop == 7) {
            // The last piece gone and the count lowered to match: a shorter value.
            EXPECT_EQ(0u, nCode);
            // Seven pieces of 250 characters make 1,750 characters, which decode to 875 bytes.
            EXPECT_EQ(875u, size);
        } else if (nCode == 0) {
            EXPECT_EQ(value, std::vector<BYTE>(data, data + size)) << nCount << " " << nDrop;
            nWhole++;
        } else {
            EXPECT_EQ(0xFFFFu, nCode);
            EXPECT_EQ(nullptr, data);
            nRefused++;
        }
        if (run < 2) {
            EXPECT_NE(0u, nCode) << nCount;
        }
        // The true count with every piece present must always read back whole.
        if (nCount == 8 && (nDrop < 0 || nDrop > 7)) {
            EXPECT_EQ(0u, nCode) << nDrop;
        }
    }
    // Both outcomes must occur, so the random runs really test both acceptance and refusal.
    EXPECT_GT(nWhole, 0);
    EXPECT_GT(nRefused, 0);
}

// Fills a small tree: a root with pairs, two children, a grandchild.
void Fill(Node& root)
{
    root.Create("DockState", nullptr);
    root.SetValue("Bars", 2, TRUE);
    root.SetValue("Version", "3", TRUE);
    Node* bar0 = root.AddChild("Bar-0");
    bar0->SetValue("BarID", 59393, TRUE);
    bar0->SetValue("Visible", true, TRUE);
    Node* bar1 = root.AddChild("Bar-1");
    bar1->SetValue("BarID", 59392, TRUE);
    bar1->AddChild("Extra")->SetValue("Size", "12", TRUE);
}

// Indents each generation by two spaces so that where a node sits in the tree is part of the
// comparison.
std::string Dump(const Node& node, const std::string& indent = "")
{
    std::string out = indent + std::string(node.GetName()) + " {" + Pairs(node) + "}\n";
    for (POSITION pos = node.GetFirstChildPosition(); pos;)
        out += Dump(*node.GetNextChild(pos), indent + "  ");
    return out;
}

TEST(PersistentTree, SavesAndLoadsThroughAnIniFile)
{
    vt::TempDir dir;
    std::string file = dir.File("tree.ini");
    Node saved;
    Fill(saved);
    TWKPTNStrategyProfile profile(file.c_str());
    ASSERT_TRUE(saved.Save(&profile));

    std::string ini = vt::ReadFileBytes(file);
    // In the ini file, a child's section is named by its ancestors' names joined with dots.
    EXPECT_NE(std::string::npos, ini.find("[DockState.Bar-1.Extra]"));
    // The child list is kept as numbered ptn_Child keys in the parent's section.
    EXPECT_NE(std::string::npos, ini.find("ptn_Child2=Bar-1"));

    Node loaded;
    loaded.Create("DockState", nullptr);
    ASSERT_TRUE(loaded.Load(&profile));
    EXPECT_EQ(Dump(saved), Dump(loaded));

    // Saving again replaces the section rather than adding to it.
    saved.RemoveKey("Version");
    ASSERT_TRUE(saved.Save(&profile));
    Node again;
    again.Create("DockState", nullptr);
    ASSERT_TRUE(again.Load(&profile));
    EXPECT_EQ(Dump(saved), Dump(again));

    Node nothing;
    nothing.Create("Elsewhere", nullptr);
    // A root whose section is absent fails to load. So does an uncreated node, and so does a null
    // strategy.
    EXPECT_FALSE(nothing.Load(&profile));
    Node uncreated;
    EXPECT_FALSE(uncreated.Load(&profile));
    EXPECT_FALSE(uncreated.Save(&profile));
    EXPECT_FALSE(saved.Load(nullptr));
}

TEST(PersistentTree, IniSectionsWithChildKeysAndLongKeyLists)
{
    vt::TempDir dir;
    std::string section = "[Root]\r\nptn_Child1=Kid\r\nColour=red\r\n";
    // 120 long keys overflow a 512-byte key-list buffer, so the load has to handle a list longer
    // than that buffer.
    for (int i = 0; i < 120; ++i)   // a key list well past the first 512-byte buffer
        section += "LongKeyName" + std::to_string(i) + "=" + std::to_string(i) + "\r\n";
    std::string file = dir.Write("given.ini", section + "[Root.Kid]\r\nx=1\r\n");
    TWKPTNStrategyProfile profile(file.c_str());
    Node root;
    root.Create("Root", nullptr);
    ASSERT_TRUE(root.Load(&profile));
    EXPECT_EQ("Kid;", Children(root));
    CString value;
    EXPECT_EQ(0u, root.GetValue("Colour", value, ""));
    EXPECT_STREQ("red", (LPCSTR)value);
    EXPECT_EQ(0u, root.GetValue("LongKeyName119", value, ""));
    EXPECT_STREQ("119", (LPCSTR)value);
    // Child-list keys are used to build children and do not appear as ordinary values.
    EXPECT_EQ(64u, root.GetValue("ptn_Child1", value, ""));
    EXPECT_EQ("x=1;", Pairs(*root.FindChild("Kid")));
}

TEST(PersistentTree, SavesAndLoadsThroughTheRegistry)
{
    // A unique key name keeps separate runs from sharing registry data.
    std::string base = "Software\\VeltaneToolTests\\" + vt::UniqueName("ptn");
    {
        TWKPTNStrategyRegistry registry(base.c_str(), HKEY_CURRENT_USER);
        Node saved;
        Fill(saved);
        ASSERT_TRUE(saved.Save(&registry));

        HKEY h = NULL;
        // In the registry, a child is a subkey nested under its parent's key.
        ASSERT_EQ(ERROR_SUCCESS, ::RegOpenKeyExA(HKEY_CURRENT_USER, (base + "\\DockState\\Bar-1\\Extra").c_str(),
                                                 0, KEY_READ, &h));
        ::RegCloseKey(h);

        Node loaded;
        loaded.Create("DockState", nullptr);
        ASSERT_TRUE(loaded.Load(&registry));
        EXPECT_EQ(Dump(saved), Dump(loaded));

        // A save replaces the node's whole subtree.
        Node smaller;
        smaller.Create("DockState", nullptr);
        smaller.SetValue("Bars", 0, TRUE);
        ASSERT_TRUE(smaller.Save(&registry));
        Node reloaded;
        reloaded.Create("DockState", nullptr);
        ASSERT_TRUE(reloaded.Load(&registry));
        EXPECT_EQ(Dump(smaller), Dump(reloaded));
    }
    ::RegDeleteTreeA(HKEY_CURRENT_USER, base.c_str());
}

} // namespace
