/*
 * Tests for C_CUIniFile, each writing an ini text into a temporary folder, loading it and reading
 * it back through GetString, GetList, GetKeyCount and the error getters. They cover parsing rules,
 * error codes and their texts, the path lookup modes, edits followed by Save and a reload, the
 * limit on a section's key count, heap use after repeated keys and deleted sections, and random
 * input. The fixture sets g_hInstance before each test and clears it after. GetError reflects the
 * latest call, so each error check comes right after the call it is about.
 */
#include <gtest/gtest.h>
#include "support/config/CUIniFile.h"
#include "support/config/CUPath.h"
#include "support/ui/CUMsgHandler.h"
#include "tests/harness/fuzz.h"
#include "tests/harness/harness.h"
#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

// Collects every text of a list; Reset comes first so a list that was already walked starts again
// from its first entry.
Texts Walk(I_CUStringList* list)
{
    Texts out;
    list->Reset();
    while (const char* t = list->GetNext())
        out.push_back(t);
    return out;
}

class IniFile : public ::testing::Test {
protected:
    // The global instance handle is the test executable's module while a test runs, and null again
    // afterwards.
    void SetUp() override { g_hInstance = GetModuleHandleA(nullptr); }
    void TearDown() override { g_hInstance = nullptr; }

    // Writes the text to p.wbi, points the ini at it and loads it; the path is returned so error
    // texts that name the file can be compared.
    std::string Load(C_CUIniFile& ini, const std::string& text)
    {
        std::string path = dir.Write("p.wbi", text);
        ini.SetFileName(path.c_str());
        EXPECT_TRUE(ini.Load());
        return path;
    }
    // A null result becomes "<null>" so missing keys compare as plain strings; CU_MSG_NONE keeps
    // failures silent.
    std::string Get(C_CUIniFile& ini, const char* section, const char* key)
    {
        const char* v = ini.GetString(section, key, 0, CU_MSG_NONE);
        return v ? v : "<null>";
    }
    vt::TempDir dir;
};

TEST_F(IniFile, Grammar)
{
    C_CUIniFile ini;
    // Expected reading: "a=1" goes to the unnamed section; "[project]" merges into "[Project]" and
    // "name=again" replaces "Name"; "[[A]]" gives A and "[ A ]" keeps its spaces; the unclosed
    // "[A" is a key line with empty name; ";x=1" is a comment; values are trimmed and lose a
    // trailing "; ..." remark.
    Load(ini, "a=1\n[Project]\nName = demo ; the name\n  key=  a b  \nalone\n=x\n;x=1\n"
              "[[A]]\nk=v\n[ A ]\nk=w\n[A\n[project]\nMore=yes\nname=again\n");
    ASSERT_EQ(4, ini.GetSectionCount());
    EXPECT_STREQ("", ini.GetSectionName(0));
    EXPECT_STREQ("Project", ini.GetSectionName(1));
    EXPECT_STREQ("A", ini.GetSectionName(2));
    EXPECT_STREQ(" A ", ini.GetSectionName(3));
    // Section indexes out of range, below or above, give null.
    EXPECT_EQ(nullptr, ini.GetSectionName(-1));
    EXPECT_EQ(nullptr, ini.GetSectionName(4));
    EXPECT_EQ("1", Get(ini, "", "a"));
    EXPECT_EQ("again", Get(ini, "PROJECT", "NAME"));
    EXPECT_EQ("a b", Get(ini, "project", "key"));
    EXPECT_EQ("yes", Get(ini, "Project", "More"));
    EXPECT_EQ("x", Get(ini, "Project", ""));   // '=x' replaced 'alone'
    EXPECT_EQ("v", Get(ini, "a", "k"));
    EXPECT_EQ("[A", Get(ini, " A ", ""));
    EXPECT_EQ("<null>", Get(ini, "Project", ";x"));
}

TEST_F(IniFile, LongLinesAreSplit)
{
    C_CUIniFile ini;
    // The line is 3000 characters; its first 2047 ("k=" plus 2045 values) stay key k, and the
    // remaining 953 become a line with no '=', stored under the empty key, so S counts 2 keys.
    Load(ini, "[S]\nk=" + std::string(2998, 'v') + "\n");
    EXPECT_EQ(2, ini.GetKeyCount("S"));
    EXPECT_EQ(std::string(2045, 'v'), Get(ini, "S", "k"));
    EXPECT_EQ(std::string(953, 'v'), Get(ini, "S", ""));   // the rest is a line of its own
    C_CUIniFile header;
    // A 5000-character header only has to load and yield a section.
    Load(header, "[" + std::string(5000, 's') + "]\nk=v\n");
    EXPECT_GE(header.GetSectionCount(), 1);
}

TEST_F(IniFile, ErrorsAndTheirTexts)
{
    C_CUIniFile ini;
    std::string path = Load(ini, "[S1]\nk=1\n[S2]\n[S3]\n");
    EXPECT_EQ("1", Get(ini, "s1", "K"));
    EXPECT_EQ(0u, ini.GetError());
    EXPECT_STREQ("No error.", ini.GetErrorText());
    EXPECT_EQ(nullptr, ini.GetString("S1", "nokey", 0, CU_MSG_NONE));
    // Codes seen here and below: 0 no error, 1 missing section, 2 missing key, 3 not an existing
    // file, 4 folder lookup failed.
    EXPECT_EQ(2u, ini.GetError());
    EXPECT_EQ("Unable to locate specified label 'nokey' of section [S1]\nin file '" + path + "'",
              std::string(ini.GetErrorText()));
    EXPECT_EQ(nullptr, ini.GetString("None", "k", 0, CU_MSG_NONE));
    EXPECT_EQ(1u, ini.GetError());
    EXPECT_EQ("Unable to locate specified section [None]\nin file '" + path + "'",
              std::string(ini.GetErrorText()));
    // A section index out of range reports code 1 with the index written into the text.
    EXPECT_EQ(nullptr, ini.FindKey(7, "k"));
    EXPECT_EQ(1u, ini.GetError());
    EXPECT_NE(nullptr, strstr(ini.GetErrorText(), "[Section Index(7)]"));

    vt::ModalAnswerer answerer;
    // With CU_MSG_BOX the box shows exactly the error text, "%s" in the key name included, under
    // the caption "Error".
    ini.GetString("S1", "100%s", 0, CU_MSG_BOX);
    ASSERT_EQ(1u, answerer.Count());
    EXPECT_EQ("Error", answerer.Last().caption);
    EXPECT_EQ(std::string(ini.GetErrorText()), answerer.Last().text);

    // GetInt falls back to the default for a missing key; loading a file that does not exist
    // returns false.
    EXPECT_EQ(5, ini.GetInt("S1", "missing", 5));
    EXPECT_FALSE(ini.Load(dir.File("none.ini").c_str()));
}

TEST_F(IniFile, PathLookups)
{
    std::string file = dir.Write("here.asm", "x");
    C_CUIniFile ini;
    // Relative values are resolved against the ini's own folder, where here.asm exists and
    // gone.asm does not.
    Load(ini, "[P]\nf=here.asm\nmiss=gone.asm,gone2.asm\nd=.\\\nL1=here.asm\nL2=gone.asm\nL3=here.asm\n");
    EXPECT_EQ("here.asm", Get(ini, "P", "f"));
    EXPECT_EQ(file, std::string(ini.GetString("P", "f", CU_PATH_ABSOLUTE, CU_MSG_NONE)));
    EXPECT_EQ(file, std::string(ini.GetString("P", "f", CU_PATH_FILE_DROP, CU_MSG_NONE)));
    // The _DROP mode refuses a missing file with code 3, naming the last comma entry gone2.asm;
    // plain CU_PATH_FILE returns that path anyway and clears the error.
    EXPECT_EQ(nullptr, ini.GetString("P", "miss", CU_PATH_FILE_DROP, CU_MSG_NONE));
    EXPECT_EQ(3u, ini.GetError());
    EXPECT_EQ(std::string("Key value is not an existing file: '") + ini.GetFileName() + std::string(":[P][miss]=") +
              dir.File("gone2.asm") + "'", std::string(ini.GetErrorText()));
    EXPECT_EQ(dir.File("gone2.asm"), std::string(ini.GetString("P", "miss", CU_PATH_FILE, CU_MSG_NONE)));
    EXPECT_EQ(0u, ini.GetError());
    EXPECT_EQ(nullptr, ini.GetString("P", "miss", CU_PATH_FOLDER_DROP, CU_MSG_NONE));
    EXPECT_EQ(4u, ini.GetError());
    // The folder lookup gives the folder holding the file, with a trailing backslash; for a
    // missing file it fails with 4.
    EXPECT_EQ(dir.Path() + "\\", std::string(ini.GetString("P", "f", CU_PATH_FOLDER_DROP, CU_MSG_NONE)));
    // Over L1 to L3, the _DROP mode leaves out the missing L2, while CU_PATH_FILE keeps its place
    // as an empty string.
    EXPECT_EQ((Texts{file, file}), Walk(ini.GetList("P", "L", CU_PATH_FILE_DROP, CU_MSG_NONE)));
    EXPECT_EQ((Texts{file, "", file}), Walk(ini.GetList("P", "L", CU_PATH_FILE, CU_MSG_NONE)));
}

TEST_F(IniFile, ChangesAndRoundTrip)
{
    C_CUIniFile ini;
    std::string path = Load(ini, "[S]\nL1=a\nL2=b\nL3=c\nL4=d\nL5=e\n[Gone]\nx=1\n");
    // With both flags FALSE a missing section fails with 1 and a missing key with 2; with both
    // TRUE a new section is made and the value stored as "relative,absolute".
    EXPECT_FALSE(ini.SetString("New", "k", "v", FALSE, FALSE, CU_MSG_NONE));
    EXPECT_EQ(1u, ini.GetError());
    EXPECT_FALSE(ini.SetString("S", "k", "v", FALSE, FALSE, CU_MSG_NONE));
    EXPECT_EQ(2u, ini.GetError());
    EXPECT_TRUE(ini.SetInt("S", "i", 42, TRUE));
    EXPECT_TRUE(ini.SetInt("S", "n", -7, TRUE));
    EXPECT_TRUE(ini.SetDouble("S", "d", 2.5, TRUE));
    EXPECT_EQ("42", Get(ini, "S", "i"));
    EXPECT_EQ("-7", Get(ini, "S", "n"));
    EXPECT_EQ(-7, ini.GetInt("S", "n", 0));
    EXPECT_DOUBLE_EQ(2.5, ini.GetDouble("S", "d", 0));
    std::string abs = dir.File("sub\\x.asm");
    EXPECT_TRUE(ini.SetString("New", "rel", abs.c_str(), TRUE, TRUE, CU_MSG_NONE));
    EXPECT_EQ("sub\\x.asm," + abs, Get(ini, "New", "rel"));

    C_CUStringList three;
    for (const char* t : {"x", "y", "z"})
        three.Add(t);
    // Three entries over five L keys: L1 to L3 take x, y, z, and L4 and L5 are removed.
    EXPECT_TRUE(ini.SetList("S", "L", &three, TRUE, FALSE, CU_MSG_NONE));
    // The deleted keys 4 and 5 are still found, without value, until the file is saved and read again.
    EXPECT_EQ((Texts{"x", "y", "z", "", ""}), Walk(ini.GetList("S", "L", 0, CU_MSG_NONE)));
    EXPECT_EQ("", Get(ini, "S", "L4"));            // still found, with no value
    EXPECT_TRUE(ini.DeleteSection("gone"));
    EXPECT_FALSE(ini.DeleteSection("gone"));
    EXPECT_FALSE(ini.DeleteKey("S", "nokey"));

    // 8 is L1 to L5 plus i, n and d; after the reload only the 6 live keys remain, in S and New,
    // Gone having been deleted.
    EXPECT_EQ(8, ini.GetKeyCount("S"));   // deleted keys still count
    std::vector<std::string> names;
    for (int i = 0; i < 8; ++i)
        names.push_back(ini.GetKeyName("S", i) ? ini.GetKeyName("S", i) : "<null>");
    EXPECT_EQ(nullptr, ini.GetKeyName("S", 8));
    // Each key name, L5 included, is listed once.
    EXPECT_EQ(1, std::count(names.begin(), names.end(), "L5"));

    ASSERT_TRUE(ini.Save());
    C_CUIniFile again(path.c_str());
    ASSERT_TRUE(again.Load());
    ASSERT_EQ(2, again.GetSectionCount());
    EXPECT_EQ(6, again.GetKeyCount("S"));
    EXPECT_EQ((Texts{"x", "y", "z"}), Walk(again.GetList("S", "L", 0, CU_MSG_NONE)));
    EXPECT_EQ("42", Get(again, "s", "I"));
    EXPECT_EQ("sub\\x.asm," + abs, Get(again, "New", "rel"));
    // Saved lines end in CRLF.
    EXPECT_NE(std::string::npos, vt::ReadFileBytes(path).find("[S]\r\n"));
}

// A section full at 65,535 keys takes no new one: SetString says so (the value would be lost
// unseen otherwise) and the error stays as it was; a key it holds still takes a new value.
TEST_F(IniFile, AFullSectionRefusesANewKeyAndSaysSo)
{
    std::string text = "[S]\n";
    for (int i = 0; i < 65535; ++i)
        text += "k" + std::to_string(i) + "=v\n";
    C_CUIniFile ini;
    Load(ini, text);
    ASSERT_EQ(65535, ini.GetKeyCount("S"));
    // This sets error 2 first, so the check after the refused SetString shows the code left
    // unchanged.
    EXPECT_EQ(nullptr, ini.GetString("S", "missing", 0, CU_MSG_NONE));
    EXPECT_FALSE(ini.SetString("S", "new", "v", TRUE, FALSE, CU_MSG_NONE));
    EXPECT_EQ(2u, ini.GetError());
    EXPECT_EQ("<null>", Get(ini, "S", "new"));
    EXPECT_TRUE(ini.SetString("S", "k7", "w", TRUE, FALSE, CU_MSG_NONE));
    EXPECT_EQ("w", Get(ini, "S", "k7"));
}

// The bytes the process's heaps hand out.
size_t HeapBytesInUse()
{
    // Sums the busy blocks of at most 64 heaps; each heap stays locked while walked so its entries
    // do not change mid-walk.
    HANDLE heaps[64];
    DWORD n = GetProcessHeaps(64, heaps);
    size_t bytes = 0;
    for (DWORD i = 0; i < n && i < 64; ++i) {
        PROCESS_HEAP_ENTRY entry = {};
        HeapLock(heaps[i]);
        while (HeapWalk(heaps[i], &entry))
            if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY)
                bytes += entry.cbData;
        HeapUnlock(heaps[i]);
    }
    return bytes;
}

// A repeated key and a deleted section give their records back: a file that repeats one key, or a
// section loaded and deleted again and again, holds no more memory than once.
TEST_F(IniFile, RepeatedKeysAndDeletedSectionsGiveTheirMemoryBack)
{
    std::string repeated = "[S]\n";
    for (int i = 0; i < 200000; ++i)
        repeated += "key=value\n";
    const std::string repeatedPath = dir.Write("repeated.ini", repeated);
    std::string big = "[Big]\n";
    for (int i = 0; i < 20000; ++i)
        big += "k" + std::to_string(i) + "=v\n";
    const std::string bigPath = dir.Write("big.ini", big);
    // The builder strings give up their buffers before the first measurement so they are not
    // counted as growth.
    repeated.clear();
    repeated.shrink_to_fit();
    big.clear();
    big.shrink_to_fit();

    C_CUIniFile ini;
    long long before = (long long)HeapBytesInUse();
    ASSERT_TRUE(ini.Load(repeatedPath.c_str()));
    EXPECT_EQ("value", Get(ini, "S", "key"));
    // 200,000 copies of one key leave a single key, and growth must stay under 256 KB.
    EXPECT_EQ(1, ini.GetKeyCount("S"));
    long long grown = (long long)HeapBytesInUse() - before;
    EXPECT_LT(grown, 256 * 1024LL) << "200,000 repeats of one key hold " << grown << " bytes";

    // One load and delete runs before measuring, so first-time allocations fall outside the 20
    // measured rounds.
    ASSERT_TRUE(ini.Load(bigPath.c_str()));
    ASSERT_TRUE(ini.DeleteSection("Big"));
    before = (long long)HeapBytesInUse();
    for (int round = 0; round < 20; ++round) {
        ASSERT_TRUE(ini.Load(bigPath.c_str()));
        ASSERT_EQ(20000, ini.GetKeyCount("Big"));
        ASSERT_TRUE(ini.DeleteSection("Big"));
    }
    grown = (long long)HeapBytesInUse() - before;
    EXPECT_LT(grown, 256 * 1024LL) << "20 sections deleted hold " << grown << " bytes";
}

TEST_F(IniFile, EmptySectionSavesAsBrackets)
{
    C_CUIniFile ini;
    // Keys before any section save under "[]", as "key = value", with a blank line before the next
    // section.
    std::string path = Load(ini, "a=1\n[Empty]\n");
    ASSERT_TRUE(ini.Save());
    EXPECT_EQ("[]\r\na = 1\r\n\r\n[Empty]\r\n", vt::ReadFileBytes(path));
}

TEST_F(IniFile, SurvivesHostileFiles)
{
    // Characters that matter to the grammar plus high bytes; one byte in four is fully random
    // instead.
    const char alphabet[] = "[]=;ab \t\r\n\x80\xff\\.,%";
    std::string path = dir.File("fuzz.ini");
    vt::fuzz::Run("ini files", 2000, [&](uint32_t nSeed, std::mt19937& rng) {
        size_t len = rng() % 400;
        std::string bytes;
        for (size_t i = 0; i < len; ++i)
            bytes.push_back(rng() % 4 == 0 ? static_cast<char>(rng() % 256)
                                           : alphabet[rng() % (sizeof(alphabet) - 1)]);
        // Every tenth seed appends up to 4999 copies of the first byte, or '[' when empty, to make
        // long lines and headers.
        if (nSeed % 10 == 0)
            bytes += std::string(rng() % 5000, bytes.empty() ? '[' : bytes[0]);
        // The hex of the current input is kept in the fuzz harness.
        vt::fuzz::Input() = vt::fuzz::Hex(bytes);
        ASSERT_TRUE(vt::WriteFileBytes(path, bytes));
        C_CUIniFile ini(path.c_str());
        ASSERT_TRUE(ini.Load());
        // Every section and key is read, a list is looked up, and then Save and a fresh Load must
        // both succeed.
        for (int s = 0; s < ini.GetSectionCount(); ++s) {
            const char* name = ini.GetSectionName(s);
            ASSERT_NE(nullptr, name);
            for (int k = 0; k < ini.GetKeyCount(name); ++k)
                ini.GetString(name, ini.GetKeyName(name, k), 0, CU_MSG_NONE);
            ini.GetList(name, "a", 0, CU_MSG_NONE);
        }
        ASSERT_TRUE(ini.Save());
        C_CUIniFile back(path.c_str());
        ASSERT_TRUE(back.Load());
    });
}

} // namespace
