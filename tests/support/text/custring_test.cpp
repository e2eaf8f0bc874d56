/*
 * Tests C_CUString by its visible results: null pointers read as empty text, out-of-range counts
 * are clamped, searches and trims follow fixed rules, Replace counts its matches, Format has no
 * length limit, and LoadString reads the module's string table. The fixture points g_hInstance at
 * the test program's module so LoadString can find resources, and clears it afterwards. The plain
 * TEST cases run with whatever g_hInstance holds; the one that needs no module sets it to null
 * itself.
 */
#include <gtest/gtest.h>
#include "support/text/CUString.h"
#include "support/supportres.h"

namespace {

class CUStringTest : public ::testing::Test {
protected:
    // LoadString finds resources through g_hInstance; TearDown resets it so later tests do not
    // inherit a module.
    void SetUp() override { g_hInstance = GetModuleHandleA(nullptr); }
    void TearDown() override { g_hInstance = nullptr; }
};

TEST(CUString, NullPointerIsEmptyText)
{
    C_CUString a(static_cast<const char*>(nullptr));
    EXPECT_TRUE(a.IsEmpty());
    EXPECT_STREQ("", static_cast<const char*>(a));
    C_CUString b("x");
    b = static_cast<const char*>(nullptr);
    // cppcheck-suppress nullPointer ; the string holds no pointer: a null set is the empty text
    EXPECT_STREQ("", static_cast<const char*>(b));
    // cppcheck-suppress literalWithCharPtrCompare ; a string, compared by its text
    EXPECT_EQ("abc", C_CUString("abc") + static_cast<const char*>(nullptr));
}

TEST(CUString, PartsAndSearches)
{
    C_CUString abc("abc");
    // Counts out of range are clamped: a negative count gives empty text, and one past the length
    // gives the whole string.
    EXPECT_EQ("", abc.Left(-3));
    EXPECT_EQ("", abc.Right(0));
    EXPECT_EQ("abc", abc.Left(100));
    EXPECT_EQ("bc", abc.Right(2));
    EXPECT_EQ("abc", abc.Right(100));
    EXPECT_EQ("b", abc.Mid(1, 1));
    EXPECT_EQ("bc", abc.Mid(1, 50));
    EXPECT_EQ("c", abc.Mid(2));
    EXPECT_EQ("", abc.Mid(3));
    EXPECT_EQ(0, abc.Find(""));
    EXPECT_EQ(0, C_CUString().Find(""));
    EXPECT_EQ(1, abc.Find("bc"));
    EXPECT_EQ(-1, abc.Find("x"));
    EXPECT_EQ(-1, abc.FindFrom("x", 10));
    EXPECT_EQ(-1, abc.FindFrom("a", 10));
    // The search starts at index 2 of "abab", so the 'b' at 1 is skipped and the one at 3 is
    // found.
    EXPECT_EQ(3, C_CUString("abab").FindFrom("b", 2));
    EXPECT_EQ(3, C_CUString("a/b/c").ReverseFind('/'));
    EXPECT_EQ(-1, abc.ReverseFind('/'));
    // Compare ignores case: "abc" equals "ABC", sorts before "ABD" and after the shorter "AB".
    EXPECT_EQ(0, abc.Compare("ABC"));
    EXPECT_LT(abc.Compare("ABD"), 0);
    EXPECT_GT(abc.Compare("AB"), 0);
}

TEST(CUString, GetAtPastTheEndIsANulOfNobody)
{
    C_CUString s("ab");
    EXPECT_EQ('b', s.GetAt(1));
    // Reading at or past the end gives '\0' instead of failing.
    EXPECT_EQ('\0', s.GetAt(2));
    EXPECT_EQ('\0', s.GetAt(50));
    C_CUString copy(s);
    // GetAt returns a writable reference; the write changes only s, and the copy keeps "ab".
    s.GetAt(0) = 'x';
    EXPECT_EQ("xb", s);
    EXPECT_EQ("ab", copy);
}

TEST(CUString, Concatenation)
{
    C_CUString a("ab");
    EXPECT_EQ("abcd", a + C_CUString("cd"));
    // cppcheck-suppress literalWithCharPtrCompare ; a string, compared by its text
    EXPECT_EQ("xab", "x" + a);
    EXPECT_EQ("ab!", a + '!');
    EXPECT_EQ("!ab", '!' + a);
    EXPECT_EQ("ab", a);
}

TEST(CUString, Trimming)
{
    C_CUString s(" \t\r\nx ");
    s.TrimLeft();
    // With no argument, TrimLeft removes the space and tab but stops at '\r'.
    EXPECT_EQ("\r\nx ", s);
    s = "   ";
    s.TrimRight();
    EXPECT_EQ("", s);
    s = "x\n\t ";
    s.TrimRight();
    EXPECT_EQ("x", s);
    s = "--a-b--";
    s.TrimLeft('-');
    s.TrimRight('-');
    EXPECT_EQ("a-b", s);
    s = "xyzaxyz";
    // A string argument is a set of characters: any 'z', 'y' or 'x' is trimmed, so "xyzaxyz" loses
    // its leading "xyz".
    s.TrimLeft("zyx");
    EXPECT_EQ("axyz", s);
    s.TrimRight("xyz");
    EXPECT_EQ("a", s);
    s = "";
    s.TrimLeft();
    EXPECT_EQ("", s);
}

TEST(CUString, Replace)
{
    struct Case { const char* text; const char* from; const char* to; int count; const char* result; };
    const Case cases[] = {
        {"abc", "x", "yy", 0, "abc"},
        {"xax", "x", "yy", 2, "yyayy"},
        {"aaa", "aa", "b", 1, "ba"},
        {"aaaa", "a", "aa", 4, "aaaaaaaa"},
        {"a.b.c", ".", "", 2, "abc"},
    };
    // Matches do not overlap and inserted text is not searched again: "aaa" gives "ba" with one
    // match, and "aaaa" gives eight a's with four.
    for (const Case& c : cases) {
        C_CUString s(c.text);
        EXPECT_EQ(c.count, s.Replace(c.from, c.to)) << c.text;
        EXPECT_EQ(c.result, s) << c.text;
    }
}

TEST(CUString, CaseConversion)
{
    C_CUString s("Main.Asm 1");
    s.MakeUpper();
    EXPECT_EQ("MAIN.ASM 1", s);
    s.MakeLower();
    EXPECT_EQ("main.asm 1", s);
}

TEST(CUString, FormatHasNoLengthLimit)
{
    C_CUString s;
    s.Format("%d-%s", 42, "x");
    EXPECT_EQ("42-x", s);
    std::string big(20000, 'q');
    // 20000 characters plus the two brackets give 20002, more than any small fixed buffer would
    // hold.
    s.Format("<%s>", big.c_str());
    ASSERT_EQ(20002, s.GetLength());
    EXPECT_EQ('<', s[0]);
    EXPECT_EQ('>', s[20001]);
    s.Format("%s", "");
    EXPECT_TRUE(s.IsEmpty());
}

TEST(CUString, LoadStringWithoutModuleKeepsText)
{
    g_hInstance = nullptr;
    C_CUString s("old");
    EXPECT_FALSE(s.LoadString(IDS_CU_ERROR));
    EXPECT_EQ("old", s);
}

TEST_F(CUStringTest, LoadStringReadsTheTable)
{
    C_CUString s("old");
    EXPECT_TRUE(s.LoadString(IDS_CU_ERROR));
    EXPECT_EQ("Error: ", s);
    EXPECT_TRUE(s.LoadString(IDS_CU_LOAD_DLL_FAILED));
    EXPECT_EQ("Fail to load DLL [%s].\nError Code: [%X]", s);
    s = "old";
    // An id with no string in the table returns false and empties the text, whereas having no
    // module at all keeps "old".
    EXPECT_FALSE(s.LoadString(0xA0FF));
    EXPECT_EQ("", s);
}

} // namespace
