#include <gtest/gtest.h>
#include "files/ChosenPath.h"
#include "files/ProfileText.h"
#include "files/SafeFile.h"
#include "tests/harness/fuzz.h"
#include "tests/harness/harness.h"
#include "tests/harness/held_file.h"
#include "tests/harness/small_disk.h"
#include <algorithm>
#include <functional>
#include <set>

namespace {

// The files in a folder, by name.
std::vector<std::string> FilesIn(const std::string& folder)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA fd;
    HANDLE f = FindFirstFileA((folder + "\\*").c_str(), &fd);
    if (f == INVALID_HANDLE_VALUE)
        return names;
    do {
        if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            names.push_back(fd.cFileName);
    } while (FindNextFileA(f, &fd));
    FindClose(f);
    return names;
}

// One edit done both ways: through the platform's profile functions on one file, through the
// text in memory on the other.
struct Edit {
    const char* section;
    const char* key;     // null: the section goes
    const char* value;   // null: the key goes
    bool wholeSection = false;   // value holds "k=v" lines split at '|'
};

void ByPlatform(const std::string& file, const Edit& e)
{
    if (e.wholeSection) {
        std::string lines = e.value;
        for (char& c : lines)
            if (c == '|')
                c = '\0';
        lines += std::string(2, '\0');
        WritePrivateProfileSectionA(e.section, lines.c_str(), file.c_str());
    } else {
        WritePrivateProfileStringA(e.section, e.key, e.value, file.c_str());
    }
}

void InMemory(vt::ProfileText& t, const Edit& e)
{
    if (e.wholeSection) {
        std::vector<std::string> lines;
        std::string all = e.value;
        for (size_t start = 0; start <= all.size();) {
            size_t bar = all.find('|', start);
            if (bar == std::string::npos)
                bar = all.size();
            if (bar > start)
                lines.push_back(all.substr(start, bar - start));
            start = bar + 1;
        }
        t.SetSection(e.section, lines);
    } else if (!e.key) {
        t.DeleteSection(e.section);
    } else if (!e.value) {
        t.DeleteKey(e.section, e.key);
    } else {
        t.Set(e.section, e.key, e.value);
    }
}

} // namespace

// A file as the profile functions write it (CR LF, no blank lines, lines trimmed): the text in
// memory gives the very bytes the profile functions give: comments, unknown and repeated
// sections, a byte-order mark, and an unchanged file left alone.
TEST(ProfileText, EditsGiveTheBytesOfTheProfileFunctions)
{
    struct Case {
        const char* start;
        std::vector<Edit> edits;
    } cases[] = {
        {"; top\r\n[S1]\r\nk1=v1\r\n;c\r\nnoeq\r\n=ev\r\n[S2]\r\nA=1\r\n[s1]\r\nk9=9\r\n",
         {{"S1", "k2", "x"}, {"S3", "n", "1"}, {"s1", "k1", "  lead"}, {"S2", nullptr, nullptr}}},
        {"[A]\r\nx=1\r\n[s1]\r\nq=1\r\n[S1]\r\nr=2\r\n", {{"S1", nullptr, "a=1|b = 2|noeq", true}, {"A", "x", nullptr}}},
        {"[A]\nx=1\n", {{"A", "x", "1"}}},   // unchanged: left as it is, line ends and all
        {"", {{"A", "x", "1"}, {"B", "y", "2"}, {"N", nullptr, "", true}}},
        {"\xEF\xBB\xBF[A]\r\nx=1\r\n", {{"A", "y", "2"}, {"A", "x", ""}}},
        {"[Files.Other]\r\nFile1=a\r\nFile3=c\r\n[Keep]\r\nz=0\r\n[Files.Other.Gone]\r\nFile1=g\r\n",
         {{"Files.Other", nullptr, "File1=a|File2=c", true}, {"Files.Other.Gone", nullptr, nullptr},
          {"Files.New", nullptr, "File1=n", true}, {"Project", "Kind", "1"}}},
    };
    vt::TempDir dir;
    int n = 0;
    for (const Case& c : cases) {
        ++n;
        std::string platform = dir.Write("p" + std::to_string(n) + ".ini", c.start);
        std::string memory = dir.Write("m" + std::to_string(n) + ".ini", c.start);
        for (const Edit& e : c.edits)
            ByPlatform(platform, e);
        WritePrivateProfileStringA(nullptr, nullptr, nullptr, platform.c_str());
        vt::ProfileText t;
        ASSERT_EQ(0u, t.Load(memory.c_str()));
        for (const Edit& e : c.edits)
            InMemory(t, e);
        ASSERT_EQ(0u, t.Save(memory.c_str()));
        EXPECT_EQ(vt::ReadFileBytes(platform), vt::ReadFileBytes(memory)) << "case " << n;
    }
}

// A file of the user's own layout (blank lines between sections, spacing, LF line ends, a last
// line without an end, lines without a key name) keeps it where its values did not change: a
// file under version control shows only the lines changed. New lines are trimmed, end as the
// file's first line does, and new keys go before the blank lines that end their section.
TEST(ProfileText, AnEditKeepsTheFilesOwnLayoutWhereItsValuesDidNotChange)
{
    const struct {
        const char* start;
        std::vector<Edit> edits;
        const char* result;
    } cases[] = {
        {"[Project]\r\nPartNumber = K1\r\nKind=0\r\n\r\n[Files.Source]\r\nFile1=a.asm\r\n\r\n[OpenFiles]\r\n"
         "File1=a.asm\r\n",
         {{"Project", "Kind", "1"}, {"Files.Source", "File2", "b.asm"}, {"N", "k", " v"}, {"OpenFiles", nullptr, nullptr}},
         "[Project]\r\nPartNumber = K1\r\nKind=1\r\n\r\n[Files.Source]\r\nFile1=a.asm\r\nFile2=b.asm\r\n\r\n[N]\r\nk=v\r\n"},
        {"[A]\nx=1\n\n[B]\ny=2", {{"B", "z", "3"}, {"A", "x", "5"}}, "[A]\nx=5\n\n[B]\ny=2\nz=3\n"},
        {"; top\n\n  [S1] \n k1 = v1 \n\n\n;c\nnoeq\n=ev\n\n=ev2\n  \n[S2]\nA=1\n\n[s1]\nk9=9\n\n",
         {{"S1", "k2", "x"}, {"S3", "n", "1"}, {"s1", "k1", "  lead"}, {"S2", nullptr, nullptr}},
         "; top\n\n  [S1] \nk1=lead\n\n\n;c\nnoeq\n=ev\nk2=x\n\n  \n[s1]\nk9=9\n\n[S3]\nn=1\n"},
        {"[S]\r\n a=1\r\n\r\nb=2\r\n\r\n[T]\r\n", {{"S", nullptr, "c=3", true}}, "[S]\r\nc=3\r\n\r\n[T]\r\n"},
        // A section added after the last is set apart as the file sets its sections apart.
        {"[A]\nx=1\n\n[B]\ny=2\n", {{"C", "k", "v"}}, "[A]\nx=1\n\n[B]\ny=2\n\n[C]\nk=v\n"},
        {"[A]\nx=1\n[B]\ny=2\n", {{"C", "k", "v"}}, "[A]\nx=1\n[B]\ny=2\n[C]\nk=v\n"},
    };
    vt::TempDir dir;
    int n = 0;
    for (const auto& c : cases) {
        ++n;
        const std::string path = dir.Write("l" + std::to_string(n) + ".ini", c.start);
        vt::ProfileText t;
        ASSERT_EQ(0u, t.Load(path.c_str()));
        for (const Edit& e : c.edits)
            InMemory(t, e);
        ASSERT_EQ(0u, t.Save(path.c_str()));
        EXPECT_EQ(c.result, vt::ReadFileBytes(path)) << "case " << n;
        // Read back, the values are those set.
        vt::ProfileText back;
        ASSERT_EQ(0u, back.Load(path.c_str()));
        for (const Edit& e : c.edits) {
            if (e.key && e.value) {
                ASSERT_TRUE(back.Get(e.section, e.key)) << "case " << n << " " << e.key;
            }
        }
    }
}

// The file's last write put that many seconds back.
void SetWrittenAgo(const std::string& path, int seconds)
{
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER t;
    t.LowPart = now.dwLowDateTime;
    t.HighPart = now.dwHighDateTime;
    t.QuadPart -= static_cast<ULONGLONG>(seconds) * 10000000ull;
    FILETIME then = {t.LowPart, t.HighPart};
    HANDLE file = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    EXPECT_TRUE(SetFileTime(file, nullptr, nullptr, &then));
    CloseHandle(file);
}

TEST(SafeFile, ReplacesWholeKeepsAttributesAndLeavesNothingBeside)
{
    vt::TempDir dir;
    std::string path = dir.Write("work.txt", "old");
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_HIDDEN);
    // What a writer ended by force left behind goes with the next save; a new file another
    // writer has just closed, to move it into place next, stays (its move would fail).
    const std::string left = dir.Write("work.txt.0BAD0001.vtsave", "half");
    dir.Write("work.txt.0BAD0002.vtsave", "closed, to be moved");
    SetWrittenAgo(left, 120);
    EXPECT_EQ(0u, vt::SafeWriteFile(path.c_str(), std::string("new contents")));
    EXPECT_EQ("new contents", vt::ReadFileBytes(path));
    EXPECT_TRUE(GetFileAttributesA(path.c_str()) & FILE_ATTRIBUTE_HIDDEN);
    std::vector<std::string> files = FilesIn(dir.Path());
    std::sort(files.begin(), files.end());
    EXPECT_EQ((std::vector<std::string>{"work.txt", "work.txt.0BAD0002.vtsave"}), files);

    // A new file, and an empty one.
    EXPECT_EQ(0u, vt::SafeWriteFile(dir.File("fresh.txt").c_str(), std::string()));
    EXPECT_EQ("", vt::ReadFileBytes(dir.File("fresh.txt")));
}

const char kKilledTarget[] = "VT_KILLED_SAVE_TARGET";
const char kKilledReady[] = "VT_KILLED_SAVE_READY";

// The two whole texts a writer ended by force alternates between: large enough that an end
// lands while the bytes are written as well as at the flush and the move.
std::string KilledSaveForm(int which)
{
    std::string s;
    for (int i = 0; s.size() < 3u * 1024 * 1024; i++)
        s += (which ? "second " : "first ") + std::to_string(i) + "\r\n";
    return s;
}

// Run by the test below in a process of its own: saves the file through the writer, the two
// forms in turn, until it is ended; says when its first save is in place.
TEST(SafeFile, DISABLED_SavesUntilEnded)
{
    char target[MAX_PATH], ready[MAX_PATH];
    ASSERT_TRUE(GetEnvironmentVariableA(kKilledTarget, target, sizeof target));
    ASSERT_TRUE(GetEnvironmentVariableA(kKilledReady, ready, sizeof ready));
    HANDLE event = OpenEventA(EVENT_MODIFY_STATE, FALSE, ready);
    ASSERT_TRUE(event);
    const std::string forms[2] = {KilledSaveForm(0), KilledSaveForm(1)};
    for (int i = 0;; i++) {
        ASSERT_EQ(0u, vt::SafeWriteFile(target, forms[i % 2]));
        if (i == 0)
            SetEvent(event);
    }
}

// A save ended by force at a seeded moment (writing, flushing, moving in place) leaves the
// old file or the new one, whole. What it was writing is named after the file, so that a
// later save takes it away once it is old enough to be no other writer's; an open reads the
// file as ever.
TEST(SafeFile, ASaveEndedByForceLeavesTheOldOrTheNewFileWhole)
{
    const std::string forms[2] = {KilledSaveForm(0), KilledSaveForm(1)};
    char exe[MAX_PATH];
    ASSERT_NE(0u, GetModuleFileNameA(nullptr, exe, MAX_PATH));
    vt::TempDir dir;
    const std::string path = dir.Write("work.asm", forms[1]);
    std::set<std::string> lefts;   // the new files left beside, by name
    int rounds = 0;
    vt::fuzz::Run("KilledSave", 6, [&](uint32_t seed, std::mt19937& rng) {
        const std::string ready = "vt-killed-save-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(seed);
        HANDLE event = CreateEventA(nullptr, TRUE, FALSE, ready.c_str());
        ASSERT_TRUE(event);
        SetEnvironmentVariableA(kKilledTarget, path.c_str());
        SetEnvironmentVariableA(kKilledReady, ready.c_str());
        vt::ChildProcess writer;
        const bool started = writer.Start(
            exe, std::string("\"") + exe + "\" --gtest_filter=SafeFile.DISABLED_SavesUntilEnded --gtest_also_run_disabled_tests");
        SetEnvironmentVariableA(kKilledTarget, nullptr);
        SetEnvironmentVariableA(kKilledReady, nullptr);
        if (!started) {
            CloseHandle(event);
            FAIL() << "the writer did not start";
        }
        HANDLE waits[2] = {event, writer.Process()};
        const DWORD woke = WaitForMultipleObjects(2, waits, FALSE, 120000);
        CloseHandle(event);
        ASSERT_EQ(WAIT_OBJECT_0, woke) << "the writer did not save";
        const DWORD ms = rng() % 400;
        vt::fuzz::Input() = "ended " + std::to_string(ms) + " ms after its first save";
        Sleep(ms);
        writer.End(9);
        ++rounds;

        const std::string bytes = vt::ReadFileBytes(path);
        EXPECT_TRUE(bytes == forms[0] || bytes == forms[1]) << bytes.size() << " bytes left";
        for (const std::string& name : FilesIn(dir.Path())) {
            if (name == "work.asm")
                continue;
            EXPECT_EQ(0u, name.rfind("work.asm.", 0)) << name << " is not named after the file";
            EXPECT_EQ(name.size() - 7, name.rfind(".vtsave")) << name;
            lefts.insert(name);
        }
        EXPECT_LE(lefts.size(), (size_t)rounds) << "more than one new file left by an ended writer";
    });
    printf("== KilledSave: %u new files left beside by %d ended writers\n", (unsigned)lefts.size(), rounds);
    // What the ended writers left goes with the next save, once it is old enough to be no live
    // writer's; the file saved reads back.
    for (const std::string& name : FilesIn(dir.Path()))
        if (name != "work.asm")
            SetWrittenAgo(dir.File(name), 120);
    ASSERT_EQ(0u, vt::SafeWriteFile(path.c_str(), std::string("after")));
    EXPECT_EQ(std::vector<std::string>{"work.asm"}, FilesIn(dir.Path())) << lefts.size() << " left by the ended writers";
    EXPECT_EQ("after", vt::ReadFileBytes(path));
}

TEST(SafeFile, FailuresGiveTheSystemsErrorAndKeepTheOldFile)
{
    vt::TempDir dir;
    std::string path = dir.Write("held.txt", "old");
    // Held open by another program that lets nobody replace it.
    HANDLE other = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, other);
    DWORD error = vt::SafeWriteFile(path.c_str(), std::string("new"));
    CloseHandle(other);
    EXPECT_NE(0u, error);
    EXPECT_EQ("old", vt::ReadFileBytes(path));
    EXPECT_EQ(std::vector<std::string>{"held.txt"}, FilesIn(dir.Path()));
    EXPECT_FALSE(vt::SystemErrorText(error).empty());

    EXPECT_EQ(static_cast<DWORD>(ERROR_PATH_NOT_FOUND), vt::SafeWriteFile(dir.File("no\\such.txt").c_str(), std::string("x")));

    // A read-only file is refused, as the system's replace refuses it.
    ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(static_cast<DWORD>(ERROR_ACCESS_DENIED), vt::SafeWriteFile(path.c_str(), std::string("new")));
    EXPECT_EQ("old", vt::ReadFileBytes(path));
    EXPECT_EQ(std::vector<std::string>{"held.txt"}, FilesIn(dir.Path()));
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(SafeFile, AFullDiskKeepsTheOldFile)
{
    vt::SmallDisk disk(64);
    if (!disk.Mounted())
        GTEST_SKIP() << "a small disk needs mounting a tmpfs, which only root may do";
    std::string path = disk.Path() + "\\work.txt";
    std::string old(3000, 'o');
    ASSERT_EQ(0u, vt::SafeWriteFile(path.c_str(), old));
    disk.Fill();
    DWORD error = vt::SafeWriteFile(path.c_str(), std::string(20000, 'n'));
    EXPECT_TRUE(error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL) << error;
    EXPECT_EQ(old, vt::ReadFileBytes(path));
    EXPECT_EQ(std::vector<std::string>({"filler", "work.txt"}), FilesIn(disk.Path()));
    // The profile text says the same.
    EXPECT_EQ(error, vt::WriteProfileKey(path.c_str(), "Big", "Value", std::string(20000, 'v').c_str()));
    EXPECT_EQ(old, vt::ReadFileBytes(path));
}

// A profile file that is there but cannot be read is not written: written whole, it would keep
// only the keys of the edit. Each failure is told once, naming the file and the reason.
TEST(ProfileText, AFileThatCannotBeReadOrWrittenIsLeftAsItWas)
{
    const std::string old = "[Other]\r\nKeep=1\r\n[Sizes]\r\nUser=16\r\n";
    auto edit = [](vt::ProfileText& t) { t.Set("Sizes", "User", "64"); };
    vt::TempDir dir;
    for (auto how : {vt::HeldFile::kNoReadSharing, vt::HeldFile::kReadOnly}) {
        SCOPED_TRACE(vt::HeldFile::Name(how));
        std::string path = dir.Write("uploadsize.ini", old);
        bool readFailed = false;
        DWORD error = 0;
        vt::ModalAnswerer boxes;
        {
            vt::HeldFile held(path, how);
            error = vt::EditProfileFile(path.c_str(), edit, &readFailed);
            EXPECT_FALSE(vt::EditProfileFile(nullptr, path.c_str(), edit));
            EXPECT_EQ(error, vt::WriteProfileKey(path.c_str(), "Sizes", "User", "64"));
        }
        EXPECT_NE(0u, error);
        EXPECT_EQ(vt::HeldFile::KeepsFromReading(how), readFailed);
        EXPECT_EQ(old, vt::ReadFileBytes(path));
        EXPECT_EQ(std::vector<std::string>{"uploadsize.ini"}, FilesIn(dir.Path()));
        ASSERT_EQ(1u, boxes.Count());
        EXPECT_EQ("Error: ", boxes.Last().caption);
        EXPECT_EQ(path + (readFailed ? "\nThe file could not be read, so nothing was written to it.\n"
                                     : "\nThe file could not be saved.\n") + vt::SystemErrorText(error),
                  boxes.Last().text);
    }
    // No file is an empty one; a file that reads is kept but for the edit.
    vt::ModalAnswerer boxes;
    std::string fresh = dir.File("fresh.ini");
    EXPECT_TRUE(vt::EditProfileFile(nullptr, fresh.c_str(), edit));
    EXPECT_EQ("[Sizes]\r\nUser=64\r\n", vt::ReadFileBytes(fresh));
    std::string path = dir.Write("uploadsize.ini", old);
    EXPECT_TRUE(vt::EditProfileFile(nullptr, path.c_str(), edit));
    EXPECT_EQ("[Other]\r\nKeep=1\r\n[Sizes]\r\nUser=64\r\n", vt::ReadFileBytes(path));
    EXPECT_EQ(0u, boxes.Count());
}

// A state file written unasked says its failure once, naming the file, why and what is lost,
// however often it fails again (a close and an exit write it each); once it was written, its
// next failure is said again. Each file has its own turn.
TEST(SafeFile, AStateFileThatCannotBeWrittenIsSaidOnceWhileItFails)
{
    vt::TempDir dir;
    const std::string wim = dir.File("p.wim"), other = dir.File("q.wim");
    const char lost[] = "Its breakpoints are lost.";
    vt::ModalAnswerer boxes;
    EXPECT_FALSE(vt::ReportStateNotKept(nullptr, wim.c_str(), ERROR_ACCESS_DENIED, lost));
    ASSERT_EQ(1u, boxes.Count());
    EXPECT_EQ("Error: ", boxes.Last().caption);
    EXPECT_EQ(wim + "\nThe file could not be saved.\n" + vt::SystemErrorText(ERROR_ACCESS_DENIED) + "\n" + lost,
              boxes.Last().text);
    EXPECT_FALSE(vt::ReportStateNotKept(nullptr, wim.c_str(), ERROR_DISK_FULL, lost));
    EXPECT_FALSE(vt::ReportStateNotKept(nullptr, other.c_str(), ERROR_ACCESS_DENIED, lost));
    EXPECT_EQ(2u, boxes.Count()) << "the second file's own";
    EXPECT_TRUE(vt::ReportStateNotKept(nullptr, wim.c_str(), 0, lost));
    EXPECT_FALSE(vt::ReportStateNotKept(nullptr, wim.c_str(), ERROR_ACCESS_DENIED, lost));
    EXPECT_EQ(3u, boxes.Count());
    EXPECT_TRUE(vt::ReportStateNotKept(nullptr, wim.c_str(), 0, lost));
    EXPECT_TRUE(vt::ReportStateNotKept(nullptr, other.c_str(), 0, lost));
}

// A file reached through a link of the machine's own file system (a drive of the platform's):
// the file the link leads to gets the new text, whole, its new file made in that file's own
// folder; the link stays a link.
TEST(SafeFile, WritingThroughALinkWritesTheFileItLeadsToAndKeepsTheLink)
{
    vt::TempDir dir;
    ASSERT_TRUE(CreateDirectoryA(dir.File("real").c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryA(dir.File("links").c_str(), nullptr));
    const std::string target = dir.Write("real\\a.txt", "old");
    // The links go before the folder is removed (its removal would follow them).
    struct Links {
        const vt::TempDir& dir;
        ~Links() { vt::RunUnixProgram(dir.Path(), "rm -f links/a.txt links/dir real/b.txt real/c.txt", dir.File("real\\c.txt"), false); }
    } links{dir};
    struct Case {
        const char* made;
        const char* path;
    };
    const Case cases[] = {
        {"ln -s ../real/a.txt links/a.txt", "links\\a.txt"},   // to a file in another folder
        {"ln -s a.txt real/b.txt", "real\\b.txt"},             // to one beside it
        {"ln -s b.txt real/c.txt", "real\\c.txt"},             // to a link
        {"ln -s ../real links/dir", "links\\dir\\a.txt"},      // a folder on the path
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.made);
        std::string made = c.made;
        ASSERT_TRUE(vt::RunUnixProgram(dir.Path(), made, dir.File(made.substr(made.rfind(' ') + 1)), true));
        const std::string path = dir.File(c.path);
        const std::string text = std::string("through ") + c.path;
        EXPECT_EQ(0u, vt::SafeWriteFile(path.c_str(), text));
        EXPECT_EQ(text, vt::ReadFileBytes(target));
        // Still a link: what the file it leads to holds, it shows.
        ASSERT_TRUE(vt::WriteFileBytes(target, "changed beside"));
        EXPECT_EQ("changed beside", vt::ReadFileBytes(path));
        EXPECT_EQ(std::vector<std::string>{"a.txt"}, FilesIn(dir.File("links")));
    }
    std::vector<std::string> real = FilesIn(dir.File("real"));
    std::sort(real.begin(), real.end());
    EXPECT_EQ((std::vector<std::string>{"a.txt", "b.txt", "c.txt"}), real);
}

namespace {

// What another program does to the folder at the commit's last moment (a line of its shell,
// waited for).
std::string g_outsideFolder, g_outsideLine;
void WriteOutsideBeforeReplace(const char*)
{
    const std::string flag = g_outsideFolder + "\\outside.done";
    EXPECT_TRUE(vt::RunUnixProgram(g_outsideFolder, "sh -c \"" + g_outsideLine + "; touch outside.done\"", flag, true));
    DeleteFileA(flag.c_str());
}

} // namespace

// The old file is replaced only while it is what the writer was told to expect: another
// program's write landing while the new file is written stays, and the commit says so.
TEST(SafeFile, AChangeMadeWhileTheNewFileIsWrittenIsNotReplaced)
{
    struct Row {
        const char* name;
        const char* outside;   // the other program's line; nullptr: nothing
        bool expect;
        DWORD result;
        const char* after;     // nullptr: no file
    };
    const Row rows[] = {
        {"unchanged", nullptr, true, 0, "new\r\n"},
        {"appended", "echo x >> doc.asm", true, vt::kErrorChangedOutside, "old\r\nx\n"},
        {"rewritten, same size", "printf 'OLD\\r\\n' > doc.asm", true, vt::kErrorChangedOutside, "OLD\r\n"},
        {"removed", "rm doc.asm", true, vt::kErrorChangedOutside, nullptr},
        {"appended, nothing expected", "echo x >> doc.asm", false, 0, "new\r\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        vt::TempDir dir;
        const std::string path = dir.Write("doc.asm", "old\r\n");
        SetWrittenAgo(path, 5);   // a rewrite within the same tick still moves the time
        WIN32_FILE_ATTRIBUTE_DATA seen = {};
        ASSERT_TRUE(GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &seen));
        g_outsideFolder = dir.Path();
        g_outsideLine = row.outside ? row.outside : "";
        vt::SafeFileWriter::s_beforeReplace = row.outside ? WriteOutsideBeforeReplace : nullptr;
        vt::SafeFileWriter writer;
        ASSERT_EQ(0u, writer.Open(path.c_str()));
        if (row.expect)
            writer.ExpectTarget(seen.ftLastWriteTime, seen.nFileSizeLow);
        ASSERT_EQ(0u, writer.Write("new\r\n", 5));
        EXPECT_EQ(row.result, writer.Commit());
        vt::SafeFileWriter::s_beforeReplace = nullptr;
        if (row.after)
            EXPECT_EQ(row.after, vt::ReadFileBytes(path));
        else
            EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(path.c_str()));
        EXPECT_EQ(row.after ? std::vector<std::string>{"doc.asm"} : std::vector<std::string>{}, FilesIn(dir.Path()));
    }
    EXPECT_NE(std::string::npos, vt::SystemErrorText(vt::kErrorChangedOutside).find("changed by another program"));
}

// A file of the longest path the program takes is saved: its new file, named after it, is
// longer still, and made through the system's long form of paths. A name near a folder's
// longest gets a new file of a shorter name.
TEST(SafeFile, TheLongestPathTakenIsSavedAndLeavesNothingBeside)
{
    vt::TempDir dir;
    // A short folder of its own for the long name.
    char temp[MAX_PATH] = "";
    GetTempPathA(MAX_PATH, temp);
    const std::string shortFolder = std::string(temp) + "n" + std::to_string(GetCurrentProcessId());
    ASSERT_TRUE(CreateDirectoryA(shortFolder.c_str(), nullptr));
    const std::string longName = shortFolder + "\\" + std::string(vt::kMaxChosenPath - shortFolder.size() - 5, 'l') + ".asm";
    ASSERT_GT(longName.size() - shortFolder.size(), 200u);
    for (const std::string& path : {vt::PathOfLength(dir.Path(), vt::kMaxChosenPath, ".asm"), longName}) {
        SCOPED_TRACE(path);
        ASSERT_EQ(vt::kMaxChosenPath, path.size());
        ASSERT_TRUE(vt::WriteFileBytes(path, "old"));
        EXPECT_EQ(0u, vt::SafeWriteFile(path.c_str(), std::string("new text")));
        EXPECT_EQ("new text", vt::ReadFileBytes(path));
        std::string parent = path.substr(0, path.rfind('\\'));
        EXPECT_EQ(std::vector<std::string>{path.substr(parent.size() + 1)}, FilesIn(parent));
    }
    vt::RemoveTree(shortFolder);
}

// The one check of a chosen path: the longest taken, one character more, a name whose
// characters the code page lacks (as the program is given it), an accented Latin name, the
// names the system keeps for devices and those it would cut.
TEST(ChosenPath, LengthAndCodePageAreSaidWithThePathWhole)
{
    vt::TempDir dir;
    const std::string cyrillic = vt::AnsiFormOfUtf8(dir.Path() + "\\\xD0\xBF\xD1\x80\xD0\xBE\xD0\xB5\xD0\xBA\xD1\x82\\a.asm");
    ASSERT_NE(std::string::npos, cyrillic.find("??????\\a.asm"));
    const struct {
        std::string path;
        std::string problem;   // "" when taken
    } cases[] = {
        {vt::PathOfLength(dir.Path(), 259, ".asm"), ""},
        {vt::PathOfLength(dir.Path(), 260, ".asm"), "This path is 260 characters long: the program takes paths of at most 259"},
        {vt::PathOfLength(dir.Path(), 265, ".asm"), "This path is 265 characters long"},
        {cyrillic, "characters outside the system's code page (shown as '?'): the program cannot use it. Rename the file or folder."},
        {dir.Path() + "\\caf\xE9.asm", ""},
        // Names the system keeps for a device, with any extension and in any case, in any
        // folder of the path; names ending in a dot or a space, which the system drops.
        {dir.Path() + "\\con.asm", "\"con.asm\" is a name the system keeps for a device"},
        {dir.Path() + "\\COM1", "\"COM1\" is a name the system keeps for a device"},
        {dir.Path() + "\\lpt9.txt.bak", "\"lpt9.txt.bak\" is a name the system keeps for a device"},
        {dir.Path() + "\\nul\\a.asm", "\"nul\" is a name the system keeps for a device"},
        {dir.Path() + "\\prn .asm", "\"prn .asm\" is a name the system keeps for a device"},
        {dir.Path() + "\\Aux", "\"Aux\" is a name the system keeps for a device"},
        {dir.Path() + "\\conin$.asm", "\"conin$.asm\" is a name the system keeps for a device"},
        {dir.Path() + "\\CONOUT$", "\"CONOUT$\" is a name the system keeps for a device"},
        {dir.Path() + "\\clock$.txt", "\"clock$.txt\" is a name the system keeps for a device"},
        {dir.Path() + "\\com\xB9.asm", "\"com\xB9.asm\" is a name the system keeps for a device"},
        {dir.Path() + "\\lpt\xB2", "\"lpt\xB2\" is a name the system keeps for a device"},
        {dir.Path() + "\\COM\xB3.inc", "\"COM\xB3.inc\" is a name the system keeps for a device"},
        {dir.Path() + "\\com1:", "\"com1:\" is a name the system keeps for a device"},
        {dir.Path() + "\\a.asm:", "\"a.asm:\" ends in a colon"},
        {dir.Path() + "\\com\xB4.asm", ""},
        {dir.Path() + "\\conin.asm", ""},
        {dir.Path() + "\\clock.asm", ""},
        {dir.Path() + "\\a.asm.", "\"a.asm.\" ends in a dot or a space"},
        {dir.Path() + "\\b.asm ", "\"b.asm \" ends in a dot or a space"},
        {dir.Path() + "\\old.\\c.asm", "\"old.\" ends in a dot or a space"},
        {dir.Path() + "\\com10.asm", ""},
        {dir.Path() + "\\com0.asm", ""},
        {dir.Path() + "\\console.asm", ""},
        {dir.Path() + "\\sub\\..\\.\\d.asm", ""},
        {dir.Path() + "\\", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::string problem = vt::ChosenPathProblem(c.path.c_str());
        if (c.problem.empty()) {
            EXPECT_EQ("", problem);
            continue;
        }
        EXPECT_EQ(0u, problem.find(c.path + "\n")) << problem;
        EXPECT_NE(std::string::npos, problem.find(c.problem)) << problem;
        // In a box, the path is broken after backslashes into lines a box shows.
        std::string wrapped = vt::WrapPathsForBox(problem);
        EXPECT_EQ(problem, vt::UnwrapPaths(wrapped));
        const size_t pathEnd = std::min({wrapped.find("\nThe"), wrapped.find("\nThis"), wrapped.find("\n\"")});
        for (size_t start = 0, end; start < pathEnd; start = end + 1) {
            end = wrapped.find('\n', start);
            EXPECT_LE(end - start, 110u) << wrapped;
        }
    }
}
