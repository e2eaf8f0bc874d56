// Command-line parsing and the recent-file list.
#include <gtest/gtest.h>
#include "afx/afx.h"
#include "afx/afxres.h"
#include "tests/harness/harness.h"
#include <functional>
#include <vector>

namespace {

// One recorded ParseParam call: the token text and its two flags.
struct Seen { std::string param; BOOL flag, last; };

class CRecordingInfo : public CCommandLineInfo
{
public:
    // Records the call, then hands it on so the base class still sets the shell command and file
    // name the tests check.
    void ParseParam(LPCSTR pszParam, BOOL bFlag, BOOL bLast) override
    {
        seen.push_back({pszParam, bFlag, bLast});
        CCommandLineInfo::ParseParam(pszParam, bFlag, bLast);
    }
    std::vector<Seen> seen;
};

// Parses a line as if the program had been started with it.
void Parse(const char* line, CCommandLineInfo& info)
{
    // Points the running app's command line at a copy of line for the parse, then restores the
    // saved pointer so the app and later tests keep their own line; the copy lives in this frame
    // until after the parse.
    CWinApp* pApp = AfxGetApp();
    LPSTR saved = pApp->m_lpCmdLine;
    std::string copy = line;
    pApp->m_lpCmdLine = copy.data();
    pApp->ParseCommandLine(info);
    pApp->m_lpCmdLine = saved;
}

TEST(CommandLine, EveryTokenReachesParseParamWithFlagsStripped)
{
    CRecordingInfo info;
    // Tokens starting with / or - lose that character and are reported as flags; the quoted path
    // keeps its spaces and loses its quotes, and only the final token is marked last.
    Parse("/build -debug:COM2 \"C:\\My Projects\\a b.wbi\" /HIDE", info);
    ASSERT_EQ(4u, info.seen.size());
    EXPECT_EQ("build", info.seen[0].param);
    EXPECT_TRUE(info.seen[0].flag);
    EXPECT_EQ("debug:COM2", info.seen[1].param);
    EXPECT_TRUE(info.seen[1].flag);
    EXPECT_EQ("C:\\My Projects\\a b.wbi", info.seen[2].param);
    EXPECT_FALSE(info.seen[2].flag);
    EXPECT_FALSE(info.seen[2].last);
    EXPECT_EQ("HIDE", info.seen[3].param);
    EXPECT_TRUE(info.seen[3].last);
    // The first non-flag token sets FileOpen and becomes the file name.
    EXPECT_EQ(CCommandLineInfo::FileOpen, info.m_nShellCommand);
    EXPECT_STREQ("C:\\My Projects\\a b.wbi", info.m_strFileName);
}

TEST(CommandLine, NoFileMeansNewAndOnlyTheFirstFileCounts)
{
    CCommandLineInfo none;
    // With only a flag, the command stays FileNew and no name is set.
    Parse("  /hide  ", none);
    EXPECT_EQ(CCommandLineInfo::FileNew, none.m_nShellCommand);
    EXPECT_TRUE(none.m_strFileName.IsEmpty());

    CCommandLineInfo two;
    // A second file name does not replace the first.
    Parse("first.wbi second.wbi", two);
    EXPECT_EQ(CCommandLineInfo::FileOpen, two.m_nShellCommand);
    EXPECT_STREQ("first.wbi", two.m_strFileName);
}

TEST(CommandLine, QuotesAndBackslashesFollowTheSystemRules)
{
    CRecordingInfo info;
    // The parsed line is a\\"b c" d\"e "": two backslashes before a quote become one and the quote
    // opens a quoted run, one backslash before a quote makes it a literal quote, and a bare pair
    // of quotes is an empty token.
    Parse("a\\\\\"b c\" d\\\"e \"\"", info);
    ASSERT_EQ(3u, info.seen.size());
    EXPECT_EQ("a\\b c", info.seen[0].param);
    EXPECT_EQ("d\"e", info.seen[1].param);
    EXPECT_EQ("", info.seen[2].param);
}

// Each test gets its own profile section name and temporary folder, so lists written by one test
// are never read by another.
class RecentFiles : public ::testing::Test
{
protected:
    std::string section = vt::UniqueName("Recent");
    vt::TempDir dir;
};

TEST_F(RecentFiles, AddMovesToTopIgnoringCaseAndDropsTheOldest)
{
    // A capacity of 3, and entries stored under names made from "File%d".
    CRecentFileList list(ID_FILE_MRU_FILE1, section.c_str(), "File%d", 3);
    list.Add(dir.File("a.asm").c_str());
    list.Add(dir.File("b.asm").c_str());
    list.Add(dir.File("c.asm").c_str());
    // Same file in another case: moves up, no duplicate.
    std::string upperA = dir.File("A.ASM");
    // Matching ignores case; the entry moves to the top and takes the spelling just added.
    list.Add(upperA.c_str());
    EXPECT_STREQ(upperA.c_str(), list[0]);
    EXPECT_STREQ(dir.File("c.asm").c_str(), list[1]);
    EXPECT_STREQ(dir.File("b.asm").c_str(), list[2]);
    list.Add(dir.File("d.asm").c_str());
    EXPECT_STREQ(dir.File("d.asm").c_str(), list[0]);
    // With all 3 slots full, adding d drops b, the oldest.
    EXPECT_STREQ(dir.File("c.asm").c_str(), list[2]);   // b dropped off

    // Another name of a file listed, through a link to its folder: the same entry moves up.
    ASSERT_TRUE(CreateDirectoryA(dir.File("real").c_str(), nullptr));
    ASSERT_TRUE(vt::WriteFileBytes(dir.File("real\\e.asm"), "        NOP\r\n"));
    struct Link {
        const vt::TempDir& dir;
        ~Link() { vt::RunUnixProgram(dir.Path(), "rm -f via", dir.File("via"), false); }
    } link{ dir };
    // Makes via a symbolic link to real by running ln -s through the harness; the guard above
    // removes it even when an assertion leaves the test early.
    ASSERT_TRUE(vt::RunUnixProgram(dir.Path(), "ln -s real via", dir.File("via"), true));
    list.Add(dir.File("real\\e.asm").c_str());
    list.Add(dir.File("d.asm").c_str());
    // via\e.asm names the same file as real\e.asm, so it takes that entry's slot at the top
    // instead of a new one, and A.ASM stays third.
    list.Add(dir.File("via\\e.asm").c_str());
    EXPECT_STREQ(dir.File("via\\e.asm").c_str(), list[0]);
    EXPECT_STREQ(dir.File("d.asm").c_str(), list[1]);
    EXPECT_STREQ(upperA.c_str(), list[2]);
    list.Add(dir.File("real\\e.asm").c_str());
    list.Add(dir.File("d.asm").c_str());
    list.Add(dir.File("c.asm").c_str());
    // Adding the real spelling, then d and c, leaves it third, so the two spellings still share a
    // single slot.
    EXPECT_STREQ(dir.File("real\\e.asm").c_str(), list[2]);

    // Later entries move up and the last slot becomes empty.
    list.Remove(0);
    EXPECT_STREQ(dir.File("d.asm").c_str(), list[0]);
    EXPECT_TRUE(list[2].IsEmpty());
    list.Remove(7);   // out of range: nothing happens
    EXPECT_EQ(3, list.GetSize());
}

TEST_F(RecentFiles, WriteThenReadRoundTripsAndRemovedEntriesStayGone)
{
    {
        CRecentFileList list(ID_FILE_MRU_FILE1, section.c_str(), "File%d", 4);
        list.Add(dir.File("one.asm").c_str());
        list.Add(dir.File("two.asm").c_str());
        list.Add(dir.File("three.asm").c_str());
        list.WriteList();
        list.Remove(0);
        // After Remove the list is two, one and an empty slot; this write must clear the third
        // entry the first write stored, as the File3 check below confirms.
        list.WriteList();
    }
    CRecentFileList back(ID_FILE_MRU_FILE1, section.c_str(), "File%d", 4);
    back.ReadList();
    EXPECT_STREQ(dir.File("two.asm").c_str(), back[0]);
    EXPECT_STREQ(dir.File("one.asm").c_str(), back[1]);
    EXPECT_TRUE(back[2].IsEmpty());
    EXPECT_STREQ(dir.File("two.asm").c_str(), AfxGetApp()->GetProfileString(section.c_str(), "File1"));
    EXPECT_TRUE(AfxGetApp()->GetProfileString(section.c_str(), "File3").IsEmpty());
    // A null entry name deletes the whole section, so the profile is left clean.
    AfxGetApp()->WriteProfileString(section.c_str(), nullptr, nullptr);
}

TEST(RecentFileNames, LongNamesAreShortenedKeepingRootAndFileName)
{
    // The fifth argument caps display names at 30 characters.
    CRecentFileList list(ID_FILE_MRU_FILE1, "Unused", "File%d", 2, 30);
    list[0] = "C:\\projects\\speech\\firmware\\sources\\main.asm";
    list[1] = "C:\\a\\x.asm";
    CString name;
    // A long name keeps its drive root in front and its file name at the end, with ... in place of
    // the folders left out.
    ASSERT_TRUE(list.GetDisplayName(name, 0, "", 0));
    EXPECT_LE(name.GetLength(), 30);
    EXPECT_EQ(0, name.Find("C:\\"));
    EXPECT_GT(name.Find("...\\main.asm"), 0);
    // "C:\a\" is 5 characters; given as the current folder, a file inside it shows as its bare
    // name.
    ASSERT_TRUE(list.GetDisplayName(name, 1, "C:\\a\\", 5));
    EXPECT_STREQ("x.asm", name);   // current folder left out
}

// Two files of one name in two deep folders both shorten to "Z:\work\projects\...\main.asm": the
// menu keeps the folder that tells them apart, as the windows' captions do; the others are as before.
TEST(RecentFileMenu, TwoFilesOfOneNameAreShownApart)
{
    CMenu popup;
    ASSERT_TRUE(popup.CreatePopupMenu());
    popup.AppendMenu(MF_STRING, ID_FILE_MRU_FILE1, "Recent File");
    CRecentFileList list(ID_FILE_MRU_FILE1, "Unused", "File%d", 4, 30);
    list[0] = "Z:\\work\\projects\\speech\\alpha\\project\\main.asm";
    list[1] = "Z:\\work\\projects\\speech\\beta\\project\\main.asm";
    list[2] = "Z:\\work\\projects\\speech\\gamma\\project\\other.asm";
    // Stands in for the framework's menu walk: m_nIndex is the position where the list's items go
    // and m_nIndexMax the menu's item count.
    CCmdUI ui;
    ui.m_pMenu = &popup;
    ui.m_nID = ID_FILE_MRU_FILE1;
    ui.m_nIndex = 0;
    ui.m_nIndexMax = popup.GetMenuItemCount();
    list.UpdateMenu(&ui);
    ASSERT_EQ(3u, popup.GetMenuItemCount());
    // Texts carry 1-based & accelerators; the two main.asm entries keep the folder that differs,
    // while other.asm, the only file of its name, is shortened as in GetDisplayName.
    const char* shown[] = {"&1 ...\\alpha\\project\\main.asm", "&2 ...\\beta\\project\\main.asm",
                           "&3 Z:\\work\\projects\\...\\other.asm"};
    for (UINT i = 0; i < 3; ++i) {
        CString text;
        popup.GetMenuString(i, text, MF_BYPOSITION);
        EXPECT_STREQ(shown[i], text);
    }
}

TEST(RecentFileMenu, UpdateMenuFillsASubmenuAndAnEmptyListDisables)
{
    CMenu popup;
    ASSERT_TRUE(popup.CreatePopupMenu());
    popup.AppendMenu(MF_STRING, ID_FILE_MRU_FILE1, "Recent File");

    CRecentFileList list(ID_FILE_MRU_FILE1, "Unused", "File%d", 4);
    CCmdUI ui;
    ui.m_pMenu = &popup;
    ui.m_nID = ID_FILE_MRU_FILE1;
    ui.m_nIndex = 0;
    ui.m_nIndexMax = popup.GetMenuItemCount();
    list.UpdateMenu(&ui);
    EXPECT_EQ(1u, popup.GetMenuItemCount());
    // With no names the placeholder item stays, greyed.
    EXPECT_TRUE(popup.GetMenuState(ID_FILE_MRU_FILE1, MF_BYCOMMAND) & MF_GRAYED);

    list[0] = "C:\\a\\R&D.asm";
    list[1] = "C:\\b\\two.asm";
    ui.m_nIndex = 0;
    list.UpdateMenu(&ui);
    ASSERT_EQ(2u, popup.GetMenuItemCount());
    CString text;
    popup.GetMenuString(0, text, MF_BYPOSITION);
    // The & in the file name is doubled so the menu shows it instead of taking it as an
    // accelerator.
    EXPECT_STREQ("&1 C:\\a\\R&&D.asm", text);
    // Items take consecutive command IDs from the first.
    EXPECT_EQ(ID_FILE_MRU_FILE1 + 1, popup.GetMenuItemID(1));
    EXPECT_EQ(1u, ui.m_nIndex);   // the caller's walk goes on after the items

    // Fewer names later: the old items go, none is left behind.
    list.Remove(1);
    ui.m_nIndex = 0;
    list.UpdateMenu(&ui);
    EXPECT_EQ(1u, popup.GetMenuItemCount());
    EXPECT_EQ((UINT)ID_FILE_MRU_FILE1, popup.GetMenuItemID(0));

    // No names after two: one greyed item with the original text, no stale name.
    list[1] = "C:\\b\\two.asm";
    ui.m_nIndex = 0;
    list.UpdateMenu(&ui);
    ASSERT_EQ(2u, popup.GetMenuItemCount());
    list.Remove(0);
    list.Remove(0);
    ui.m_nIndex = 0;
    list.UpdateMenu(&ui);
    ASSERT_EQ(1u, popup.GetMenuItemCount());
    popup.GetMenuString(0, text, MF_BYPOSITION);
    EXPECT_STREQ("Recent File", text);
    EXPECT_TRUE(popup.GetMenuState(ID_FILE_MRU_FILE1, MF_BYCOMMAND) & MF_GRAYED);
}

TEST(RecentFileMenu, LoadStdProfileSettingsReadsTheListAndPreviewPages)
{
    CWinApp* pApp = AfxGetApp();
    pApp->WriteProfileString("Recent File List", "File1", "C:\\x\\first.asm");
    pApp->WriteProfileInt("Settings", "PreviewPages", 2);
    // Reads up to 4 recent files from "Recent File List" and the preview page count from
    // "Settings".
    pApp->LoadStdProfileSettings(4);
    ASSERT_NE(nullptr, pApp->m_pRecentFileList);
    EXPECT_EQ(4, pApp->m_pRecentFileList->GetSize());
    EXPECT_STREQ("C:\\x\\first.asm", (*pApp->m_pRecentFileList)[0]);
    EXPECT_EQ(2u, pApp->m_nNumPreviewPages);
    pApp->AddToRecentFileList("C:\\x\\second.asm");
    pApp->SaveStdProfileSettings();
    // The added file went to the top, so after saving it is File1.
    EXPECT_STREQ("C:\\x\\second.asm", pApp->GetProfileString("Recent File List", "File1"));
}

// Two programs of one profile, each with its list read at its start, written in turn: the one
// written last keeps what the other wrote and puts its own changes over it.
TEST(RecentFileList, ASecondProgramsListIsKeptWhereThisOneChangedNothing)
{
    const char kSection[] = "Shared Recent List";
    CWinApp* pApp = AfxGetApp();
    // Joins F1 to F4 with a ';' after each, so empty slots still show, as in ";;".
    auto stored = [&] {
        std::string s;
        for (int i = 1; i <= 4; i++)
            s += std::string(pApp->GetProfileString(kSection, ("F" + std::to_string(i)).c_str(), "")) + ";";
        return s;
    };
    // Clears the section, then writes the names as F1, F2 and on, so each case starts from a known
    // stored list.
    auto start = [&](const std::vector<std::string>& names) {
        pApp->WriteProfileString(kSection, nullptr, nullptr);
        for (size_t i = 0; i < names.size(); i++)
            pApp->WriteProfileString(kSection, ("F" + std::to_string(i + 1)).c_str(), names[i].c_str());
    };
    struct Case {
        const char* what;
        std::vector<std::string> atStart;
        std::function<void(CRecentFileList&)> first, second;
        const char* result;
    } cases[] = {
        { "each opened one", {"C:\\a", "C:\\b"},
          [](CRecentFileList& l) { l.Add("C:\\x"); }, [](CRecentFileList& l) { l.Add("C:\\y"); },
          "C:\\y;C:\\x;C:\\a;C:\\b;" },
        { "the second changed nothing", {"C:\\a", "C:\\b"},
          [](CRecentFileList& l) { l.Add("C:\\b"); }, [](CRecentFileList&) {}, "C:\\b;C:\\a;;;" },
        { "the second took one to the top and removed one", {"C:\\a", "C:\\b", "C:\\c"},
          [](CRecentFileList& l) { l.Add("C:\\x"); },
          [](CRecentFileList& l) { l.Add("C:\\c"); l.Remove(2); },
          "C:\\c;C:\\x;C:\\a;;" },
        { "a full list", {"C:\\a", "C:\\b", "C:\\c", "C:\\d"},
          [](CRecentFileList& l) { l.Add("C:\\x"); l.Add("C:\\y"); },
          [](CRecentFileList& l) { l.Add("C:\\z"); }, "C:\\z;C:\\y;C:\\x;C:\\a;" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start(c.atStart);
        // Both lists read the same start before either changes, as two programs started together
        // would.
        CRecentFileList first(ID_FILE_MRU_FILE1, kSection, "F%d", 4), second(ID_FILE_MRU_FILE1, kSection, "F%d", 4);
        first.ReadList();
        second.ReadList();
        c.first(first);
        c.second(second);
        first.WriteList();
        second.WriteList();
        // In the third case first writes x, a, b, c; second, from a, b, c, moves c up and removes
        // b, giving c, a; the stored c;x;a keeps first's x and leaves b out.
        EXPECT_EQ(c.result, stored());
        // The list shown is the one written.
        std::string shown;
        for (int i = 0; i < 4; i++)
            shown += std::string(second[i]) + ";";
        EXPECT_EQ(c.result, shown);
    }
    // Removes the shared section so other tests do not see it.
    pApp->WriteProfileString(kSection, nullptr, nullptr);
}

} // namespace
