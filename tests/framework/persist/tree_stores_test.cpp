/*
 * Checks that a tree of named nodes holding keys, values and binary values survives a save and a
 * load through an ini file and through a fresh key under HKEY_CURRENT_USER, or else that the save
 * answers FALSE and the store stays empty. RoundTrip saves the tree, loads it into a fresh root of
 * the same name and compares the Dump text of both, sorting it when the store keeps no order. A
 * table of fixed cases names the expected outcome for each form, and seeded random trees must
 * never come back changed. Other tests load hand-written ini text (wide, old-style and very deep),
 * write one value alone, or damage the stored pieces of a binary value and expect the read to
 * fail.
 */
#include <gtest/gtest.h>
#include "afx/afx.h"
#include "framework/persist/TWKPersistentTreeNode.h"
#include "framework/persist/TWKRegistry.h"
#include "tests/harness/harness.h"
#include <psapi.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

// Both stored forms of the persistent tree with what users and other programs put in them:
// everything saved loads back the same, or the save answers FALSE and writes nothing.

namespace {

using Node = TWKPersistentTreeNode;

// The tree as text: keys and values in order, then the children; with bSorted both sorted
// (the registry keeps no order).
std::string Dump(const Node& node, bool bSorted, const std::string& indent = "")
{
    // Pairs and child dumps are gathered apart, so each list can be sorted on its own; a child's
    // dump starts with its indent and name, so sorted siblings order by name first.
    std::vector<std::string> pairs, children;
    CString key, value;
    for (POSITION pos = node.GetFirstKeyPosition(); pos;) {
        node.GetNextKey(pos, key, value);
        // Each pair ends in \x01, so an empty value still shows (key "f" with "" gives "f=\x01")
        // and sorting compares whole pairs.
        pairs.push_back(std::string(key, key.GetLength()) + "=" + std::string(value, value.GetLength()) + "\x01");
    }
    for (POSITION pos = node.GetFirstChildPosition(); pos;)
        children.push_back(Dump(*node.GetNextChild(pos), bSorted, indent + " "));
    if (bSorted) {
        std::sort(pairs.begin(), pairs.end());
        std::sort(children.begin(), children.end());
    }
    // For example, a root "Root" with a=1 and a child "Kid" without keys gives "Root{a=1\x01}\n
    // Kid{}\n".
    std::string out = indent + std::string(node.GetName()) + "{";
    for (const std::string& p : pairs)
        out += p;
    out += "}\n";
    for (const std::string& c : children)
        out += c;
    return out;
}

// One place a tree is kept: a fresh ini file or a fresh registry key for each Store.
struct Store {
    virtual ~Store() = default;
    // The strategy is a member of the store, so the pointer is good only while the store lives.
    virtual TWKPTNStrategy* Strategy() = 0;
    virtual bool Empty() = 0;   // nothing was written
    // When false, RoundTrip compares sorted dumps, since keys and children may load back in
    // another order.
    virtual bool Ordered() const = 0;
};

struct IniStore : Store {
    vt::TempDir dir;
    // Members are built in declaration order: dir before file, and file before strategy, which is
    // given file.c_str().
    std::string file = dir.File("tree.ini");
    TWKPTNStrategyProfile strategy{ file.c_str() };
    TWKPTNStrategy* Strategy() override { return &strategy; }
    // A save that wrote nothing leaves no '[' section header in the file.
    bool Empty() override { return vt::ReadFileBytes(file).find('[') == std::string::npos; }
    bool Ordered() const override { return true; }
};

struct RegistryStore : Store {
    // Each store gets its own key under this base; it is declared before strategy, which takes
    // base.c_str(). The destructor removes the whole key tree.
    std::string base = "Software\\VeltaneToolTests\\" + vt::UniqueName("trees");
    TWKPTNStrategyRegistry strategy{ base.c_str(), HKEY_CURRENT_USER };
    ~RegistryStore() override { ::RegDeleteTreeA(HKEY_CURRENT_USER, base.c_str()); }
    TWKPTNStrategy* Strategy() override { return &strategy; }
    bool Empty() override
    {
        HKEY h = NULL;
        // A key that was never created counts as empty.
        if (::RegOpenKeyExA(HKEY_CURRENT_USER, base.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS)
            return true;
        DWORD keys = 0, values = 0;
        ::RegQueryInfoKeyA(h, NULL, NULL, NULL, &keys, NULL, NULL, &values, NULL, NULL, NULL, NULL);
        ::RegCloseKey(h);
        // Empty only when the base key has neither subkeys nor values directly under it.
        return keys == 0 && values == 0;
    }
    bool Ordered() const override { return false; }
};

// Form 0 is the ini file; any other number gives the registry.
std::unique_ptr<Store> MakeStore(int form)
{
    if (form == 0)
        return std::make_unique<IniStore>();
    return std::make_unique<RegistryStore>();
}

const char* const kForms[] = { "ini", "registry" };

// REFUSED: the save returned false and the store is empty; CHANGED: the tree loaded back
// differently, or a refused save still wrote something.
enum Outcome { REFUSED, SAME, CHANGED };

// Saves the tree, loads it into a fresh root and compares; a refused save must leave the
// store empty.
Outcome RoundTrip(Node& tree, Store& store, std::string* pDiff = nullptr)
{
    // A refused save that left anything in the store is CHANGED, not REFUSED.
    if (!tree.Save(store.Strategy()))
        return store.Empty() ? REFUSED : CHANGED;
    Node back;
    // The load result is not checked here; a failed load shows up as a difference between the
    // dumps.
    back.Create(tree.GetName(), nullptr);
    back.Load(store.Strategy());
    std::string before = Dump(tree, !store.Ordered()), after = Dump(back, !store.Ordered());
    if (before == after)
        return SAME;
    if (pDiff)
        *pDiff = before + "---\n" + after;
    return CHANGED;
}

struct Case {
    const char* name;
    std::function<void(Node&)> fill;   // on a created root "Root"
    Outcome ini;
    Outcome registry;
};

// The caller owns the buffer GetBinaryValue fills and frees it with delete[]; any result other
// than PTN_OK gives the text "failed".
std::string Binary(const Node& node, const char* key)
{
    BYTE* data = nullptr;
    UINT size = 0;
    // const_cast because GetBinaryValue is not declared const.
    if (const_cast<Node&>(node).GetBinaryValue(key, data, size) != Node::PTN_OK)
        return "failed";
    std::string out((const char*)data, size);
    delete[] data;
    return out;
}

TEST(TreeStores, WhatEachFormHoldsAndRefuses)
{
    // Bytes follow i*131+7 cut to a byte: i=0 gives 7, i=1 gives 138, i=2 gives 269-256=13.
    std::vector<BYTE> big(100000);
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = (BYTE)(i * 131 + 7);
    // Each case gives the expected outcome for the ini form, then for the registry form.
    const Case cases[] = {
        { "long values and key names",
          [](Node& r) {
              // A 3000-character value, then a 5000-character key name.
              r.SetValue("k", CString(std::string(3000, 'v').c_str()), TRUE);
              r.SetValue(CString(std::string(5000, 'k').c_str()), "v", TRUE);
          },
          SAME, SAME },
        { "a 100,000-byte binary value", [&big](Node& r) { r.SetBinaryValue("bin", big.data(), (UINT)big.size(), TRUE); },
          SAME, SAME },
        { "blanks and quotes at the ends",
          [](Node& r) {
              // Blanks, quotes and a tab at the ends of values, and an empty value, must all come
              // back unchanged in both forms.
              r.SetValue("a", "  padded  ", TRUE);
              r.SetValue("b", "\"quoted\"", TRUE);
              r.SetValue("c", "'single'", TRUE);
              r.SetValue("d", "\"", TRUE);
              r.SetValue("e", "\tx", TRUE);
              r.SetValue("f", "", TRUE);
          },
          SAME, SAME },
        { "a child without values", [](Node& r) { r.AddChild("Empty")->AddChild("Leaf"); }, SAME, SAME },
        { "a line break in a value", [](Node& r) { r.SetValue("k", "one\r\ntwo=2", TRUE); }, REFUSED, SAME },
        { "keys like comments and sections",
          [](Node& r) {
              // The ini form refuses a key starting with ';', and the save writes nothing even
              // though "k" alone could be stored.
              r.SetValue(";k", "v", TRUE);
              r.SetValue("k", "v", TRUE);
          },
          REFUSED, SAME },
        { "a key starting with [", [](Node& r) { r.SetValue("[k]", "v", TRUE); }, REFUSED, SAME },
        { "a key holding =", [](Node& r) { r.SetValue("a=b", "v", TRUE); }, REFUSED, SAME },
        { "a key named like a child entry", [](Node& r) { r.SetValue("ptn_Child1", "Ghost", TRUE); }, REFUSED, SAME },
        { "a child named with the separator", [](Node& r) { r.AddChild("a.b"); }, REFUSED, SAME },
        { "a backslash in a child name", [](Node& r) { r.AddChild("a\\b")->SetValue("k", "v", TRUE); }, SAME, REFUSED },
        { "sibling keys equal but for case",
          [](Node& r) {
              // Keys differing only in case are refused by both forms.
              r.SetValue("Key", "1", TRUE);
              r.SetValue("KEY", "2", TRUE);
          },
          REFUSED, REFUSED },
        { "sibling children equal but for case",
          [](Node& r) {
              r.AddChild("Kid")->SetValue("k", "1", TRUE);
              r.AddChild("kid")->SetValue("k", "2", TRUE);
          },
          REFUSED, REFUSED },
        { "refused deep below the root", [](Node& r) { r.AddChild("a")->AddChild("b")->SetValue("x=y", "1", TRUE); },
          REFUSED, SAME },
    };
    // Every case runs on both forms, each with a fresh tree and a fresh store; SCOPED_TRACE names
    // the case and the form, and the diff is printed on a mismatch.
    for (const Case& c : cases) {
        for (int form = 0; form < 2; ++form) {
            SCOPED_TRACE(std::string(c.name) + " / " + kForms[form]);
            Node tree;
            tree.Create("Root", nullptr);
            c.fill(tree);
            std::unique_ptr<Store> store = MakeStore(form);
            std::string diff;
            EXPECT_EQ(form == 0 ? c.ini : c.registry, RoundTrip(tree, *store, &diff)) << diff;
        }
    }
    // The binary value is read back whole.
    for (int form = 0; form < 2; ++form) {
        // The table only compares dumps; this loop reads the binary value back through
        // GetBinaryValue and compares it byte for byte with the original.
        Node tree;
        tree.Create("Root", nullptr);
        tree.SetBinaryValue("bin", big.data(), (UINT)big.size(), TRUE);
        std::unique_ptr<Store> store = MakeStore(form);
        ASSERT_TRUE(tree.Save(store->Strategy()));
        Node back;
        back.Create("Root", nullptr);
        ASSERT_TRUE(back.Load(store->Strategy()));
        EXPECT_EQ(std::string((const char*)big.data(), big.size()), Binary(back, "bin")) << kForms[form];
    }
}

// A section's keys and values are read whole, whatever their number and length.
TEST(TreeStores, IniSectionsReadWhole)
{
    vt::TempDir dir;
    // One long value, 3000 ptn_Child entries naming the children, then one section per child, so
    // the root's section is read whole or the count falls short.
    std::string text = "[Root]\r\nlong=" + std::string(5000, 'v') + "\r\n";
    for (int i = 1; i <= 3000; ++i)
        text += "ptn_Child" + std::to_string(i) + "=child" + std::to_string(i) + "\r\n";
    for (int i = 1; i <= 3000; ++i)
        text += "[Root.child" + std::to_string(i) + "]\r\ni=" + std::to_string(i) + "\r\n";
    std::string file = dir.Write("wide.ini", text);
    TWKPTNStrategyProfile profile(file.c_str());
    Node root;
    root.Create("Root", nullptr);
    ASSERT_TRUE(root.Load(&profile));
    CString value;
    root.GetValue("long", value, "");
    EXPECT_EQ(5000, value.GetLength());
    int children = 0;
    // The counter advances in the loop header, once per child visited.
    for (POSITION pos = root.GetFirstChildPosition(); pos; ++children) {
        Node* pChild = root.GetNextChild(pos);
        pChild->GetValue("i", value, "");
        // Each child's value i must match the number in its name, so every section reached the
        // right node.
        EXPECT_EQ("child" + std::string(value), std::string(pChild->GetName()));
    }
    EXPECT_EQ(3000, children);
}

// Files written before values were quoted still load as they did.
TEST(TreeStores, IniFilesOfEarlierSavesLoadAsBefore)
{
    vt::TempDir dir;
    // The file has leading bytes before [Root], blanks around a key and value, a quoted value, a
    // comment line, an empty value, and a second section equal to [Root.Kid] but for case.
    std::string file = dir.Write("old.ini", "\xEF\xBB\xBF[Root]\r\nptn_Child1=Kid\r\nname = plain text \r\nquoted=\"x\"\r\n"
                                            "; a comment\r\nempty=\r\n\r\n[Root.Kid]\r\nBarID=59393\r\n"
                                            "[root.kid]\r\nBarID=ignored\r\n");
    TWKPTNStrategyProfile profile(file.c_str());
    Node root;
    root.Create("Root", nullptr);
    ASSERT_TRUE(root.Load(&profile));
    // Expected: blanks trimmed, quotes taken off, the comment skipped, the empty value kept, and
    // the case-different section's BarID not loaded over 59393.
    EXPECT_EQ("Root{name=plain text\x01quoted=x\x01" "empty=\x01}\n Kid{BarID=59393\x01}\n", Dump(root, false));
}

// A value written on its own, outside a save, joins the section's other keys.
TEST(TreeStores, IniValueWrittenAloneKeepsTheOthers)
{
    vt::TempDir dir;
    std::string file = dir.Write("one.ini", "[Root]\r\na=1\r\nb=2\r\n");
    TWKPTNStrategyProfile profile(file.c_str());
    CStringList path;
    path.AddTail("Root");
    // The value's surrounding blanks must survive, and keys a and b must stay beside the new key.
    ASSERT_TRUE(profile.WriteValue(path, "c", " three "));
    CStringList children, keys, values;
    ASSERT_TRUE(profile.ReadNode(path, children, keys, values));
    std::string read;
    for (POSITION k = keys.GetHeadPosition(), v = values.GetHeadPosition(); k && v;)
        read += std::string(keys.GetNext(k)) + "=" + std::string(values.GetNext(v)) + ";";
    // Keys come back in file order, with c last and its blanks kept.
    EXPECT_EQ("a=1;b=2;c= three ;", read);
}

// Damaged binary values: every piece up to the count present and whole, or failure.
TEST(TreeStores, DamagedBinaryValuesFail)
{
    // A fixed seed makes the 3000 rounds the same on every run.
    std::mt19937 rng(7);
    int failed = 0;
    for (int round = 0; round < 3000; ++round) {
        // At least 126 bytes gives at least two pieces, so count-1 below is at least 1 and the
        // modulo is defined.
        const UINT size = 126 + rng() % 2000;   // at least two pieces
        std::vector<BYTE> bytes(size);
        for (BYTE& b : bytes)
            b = (BYTE)rng();
        Node node;
        node.Create("Root", nullptr);
        ASSERT_EQ(0u, node.SetBinaryValue("v", bytes.data(), size, TRUE));
        CString countText;
        node.GetValue("v_BinCount", countText, "");
        const int count = atoi(countText);
        const int piece = (int)(rng() % (UINT)(count - 1));   // a piece before the last
        CString key;
        key.Format("v_BinVal%d", piece);
        CString value;
        node.GetValue(key, value, "");
        // Five kinds of damage take turns by round.
        switch (round % 5) {
        case 0:   // a piece cut short
            // Removes an even number of characters, between 2 and 200.
            node.SetValue(key, value.Left(value.GetLength() - 2 * (int)(1 + rng() % 100)), TRUE);
            break;
        case 1:   // a piece missing
            node.RemoveKey(key);
            break;
        case 2:   // a piece too long
            node.SetValue(key, value + "AB", TRUE);
            break;
        case 3:   // a count past the pieces
            node.SetValue("v_BinCount", count + 1 + (int)(rng() % 1000), TRUE);
            break;
        default:   // a count that is no number
            // With a count of 5 this stores "5x" or "-15x".
            node.SetValue("v_BinCount", CString(rng() % 2 ? "" : "-1") + countText + "x", TRUE);
            break;
        }
        failed += Binary(node, "v") == "failed" ? 1 : 0;
    }
    // Every round must fail to read; a single read that passed on damaged pieces fails the test.
    EXPECT_EQ(3000, failed);
}

// Random trees: names and values of every kind and length, depths and child counts.
class RandomTree {
public:
    // Each seed gives one fixed tree, so a failing round can be rebuilt from its number.
    explicit RandomTree(unsigned seed) : m_rng(seed) {}

    void Fill(Node& node, int depth)
    {
        // Zero to four keys per node.
        const int keys = (int)(m_rng() % 5);
        for (int i = 0; i < keys; ++i) {
            CString key = Name();
            // One key in six gets a binary value of 0 to 399 bytes.
            if (m_rng() % 6 == 0) {
                std::vector<BYTE> bytes(m_rng() % 400);
                for (BYTE& b : bytes)
                    b = (BYTE)m_rng();
                node.SetBinaryValue(key, bytes.data(), (UINT)bytes.size(), TRUE);
            } else {
                // One text in eight is 300 to 3299 characters long; the rest are 0 to 19.
                node.SetValue(key, Text(m_rng() % 8 == 0 ? 300 + m_rng() % 3000 : m_rng() % 20), TRUE);
            }
        }
        // Nodes at depth 5 get keys but no children.
        if (depth >= 5)
            return;
        // Now and then a wide node, whose children are leaves.
        const bool wide = m_rng() % 25 == 0;
        // A wide node has 10 to 29 children, filled at depth 5 so they stay leaves; otherwise 0 to
        // 3 children.
        const int children = wide ? 10 + (int)(m_rng() % 20) : (int)(m_rng() % 4);
        for (int i = 0; i < children; ++i)
            if (Node* pChild = node.AddChild(Name()))
                Fill(*pChild, wide ? 5 : depth + 1);
    }

private:
    // Mostly plain; now and then (one in `rare`) a character some form cannot hold as it is.
    char Char(unsigned rare = 150)
    {
        // sizeof minus 1 leaves out the terminating zero of each table.
        static const char plain[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-+ ";
        static const char hard[] = " \t\"';[]=.\\\r\n#%\x80\xe9\xff";
        if (m_rng() % rare == 0)
            return hard[m_rng() % (sizeof hard - 1)];
        return plain[m_rng() % (sizeof plain - 1)];
    }

    CString Name()
    {
        std::string s;
        // One to twelve characters.
        for (int n = 1 + (int)(m_rng() % 12); n > 0; --n)
            s += Char();
        // cppcheck-suppress containerOutOfBounds ; never empty: the loop adds at least one character
        if (s.front() == ' ' || s.back() == ' ')
            s = "k" + s + "k";   // plain names have no blanks at their ends
        // One name in 300 becomes a run of 300 to 699 'n' characters.
        if (m_rng() % 300 == 0)
            s = std::string(300 + m_rng() % 400, 'n');   // past a registry key name
        return CString(s.c_str());
    }

    CString Text(size_t n)
    {
        // The ends, where readers trim, get the hard characters more often.
        std::string s;
        for (size_t i = 0; i < n; ++i) {
            // The first two and last two characters draw a hard character one time in six; the
            // others one time in 400.
            char c = Char(i < 2 || i + 2 >= n ? 6 : 400);
            // Seven of eight line breaks become quotes, so ini refusals stay rare.
            if ((c == '\r' || c == '\n') && m_rng() % 8 != 0)
                c = '"';   // line breaks, which the ini form refuses, only now and then
            s += c;
        }
        return CString(s.c_str());
    }

    std::mt19937 m_rng;
};

TEST(TreeStores, RandomTreesComeBackEqualOrAreRefused)
{
    for (int form = 0; form < 2; ++form) {
        const auto start = std::chrono::steady_clock::now();
        int refused = 0, same = 0, changed = 0;
        for (int round = 0; round < 300; ++round) {
            Node tree;
            tree.Create("Root", nullptr);
            // Seeds 1000 to 1299 give the same 300 trees to both forms.
            RandomTree(1000u + (unsigned)round).Fill(tree, 0);
            std::unique_ptr<Store> store = MakeStore(form);
            std::string diff;
            switch (RoundTrip(tree, *store, &diff)) {
            case REFUSED:
                ++refused;
                break;
            case SAME:
                ++same;
                break;
            case CHANGED:
                ++changed;
                ADD_FAILURE() << kForms[form] << " tree " << round << " came back changed:\n" << diff.substr(0, 2000);
                break;
            }
        }
        printf("%s form: %d of 300 random trees saved and loaded equal, %d refused, %d changed (%.1f s)\n", kForms[form],
               same, refused, changed,
               std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        EXPECT_EQ(0, changed) << kForms[form];
        // More than 100 of the 300 must round-trip equal.
        EXPECT_GT(same, 100) << kForms[form];   // the refusals are the exception
    }
}

// A chain 6,000 nodes deep: the ini file (one section per node, its names from the root
// down) loads in time and memory in proportion to its size.
TEST(TreeStores, DeepIniTreeLoadsWhole)
{
    // Sections R, R.c, R.c.c and so on: each holds its level and, except the last, a ptn_Child1
    // entry naming child c.
    const int depth = 6000;
    vt::TempDir dir;
    std::string text, section = "R";
    // The name at level L has 1+2L characters (level 2 is "R.c.c"), so the text grows with the
    // square of the depth.
    text.reserve((size_t)depth * depth * 2 + 1000000);
    for (int level = 0; level < depth; ++level) {
        text += "[" + section + "]\r\nlevel=" + std::to_string(level) + "\r\n";
        if (level + 1 < depth)
            text += "ptn_Child1=c\r\n";
        section += ".c";
    }
    std::string file = dir.Write("deep.ini", text);
    TWKPTNStrategyProfile profile(file.c_str());
    auto start = std::chrono::steady_clock::now();
    {
        Node root;
        root.Create("R", nullptr);
        ASSERT_TRUE(root.Load(&profile));
        const Node* p = &root;
        int levels = 1;
        // Walks down through the first child of each node, counting levels; all 6000 must be
        // linked.
        while (p->GetFirstChildPosition()) {
            POSITION pos = p->GetFirstChildPosition();
            p = p->GetNextChild(pos);
            ++levels;
        }
        EXPECT_EQ(depth, levels);
        CString value;
        const_cast<Node*>(p)->GetValue("level", value, "");
        // The deepest node must hold level 5999.
        EXPECT_EQ(std::to_string(depth - 1), std::string(value));
    }
    // The scope closed before this line, so the time includes freeing the tree.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof counters;
    // The peak working set is only printed; no expectation checks it.
    K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    printf("depth %d: %.1f MB file loaded in %.2f s, peak working set %.0f MB\n", depth, text.size() / 1048576.0,
           seconds, counters.PeakWorkingSetSize / 1048576.0);
}

} // namespace
