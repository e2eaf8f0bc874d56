/*
 * Tests the path helpers: C_CUPath splits a path into drive, folder, title and extension, and
 * ResolvePath and MakeRelativePath turn paths relative to a base file's folder into full paths and
 * back. ResolvePath can also check that the target exists and report failures in a message box.
 * Other tests cover existence checks, folder creation, deletion, the spelling a path has on disk,
 * and telling one file from another through links, short names and shares. Tests that expect boxes
 * create a vt::ModalAnswerer and then check the caption and text it recorded. The PathTest fixture
 * sets g_hInstance for the length of each test that uses it.
 */
#include <gtest/gtest.h>
#include "support/config/CUPath.h"
#include "files/FileIdentity.h"
#include "files/PathForms.h"
#include "support/supportres.h"
#include "support/ui/CUMsgHandler.h"
#include "tests/harness/harness.h"
#include <direct.h>
#include <string>

namespace {

// Sets g_hInstance to the executable's module handle before each test and resets it to null
// afterwards, so no test sees a handle left by another.
class PathTest : public ::testing::Test {
protected:
    void SetUp() override { g_hInstance = GetModuleHandleA(nullptr); }
    void TearDown() override { g_hInstance = nullptr; }
};

// Returns the current working folder. Tests compare it before and after calls to show that the
// helpers leave the current folder unchanged.
std::string Cwd()
{
    char buf[MAX_PATH] = {0};
    _getcwd(buf, MAX_PATH);
    return buf;
}

TEST(CUPath, SplitsIntoParts)
{
    // The drive is "C:", the folder keeps both its leading and trailing backslashes, and the
    // extension keeps its dot. The folder is drive plus dir, and the file name is title plus
    // extension. Drive number 2 for "C:" means "A:" counts as 0.
    C_CUPath p("C:\\TOOL\\BIN\\ZIDE.cfg");
    EXPECT_EQ("C:", p.GetDrive());
    EXPECT_EQ("\\TOOL\\BIN\\", p.GetDir());
    EXPECT_EQ("ZIDE", p.GetFileTitle());
    EXPECT_EQ(".cfg", p.GetExt());
    EXPECT_EQ("C:\\TOOL\\BIN\\", p.GetFolder());
    EXPECT_EQ("ZIDE.cfg", p.GetFileName());
    EXPECT_EQ("C:\\TOOL\\BIN\\ZIDE.cfg", p.GetPath());
    EXPECT_EQ(2, p.GetDriveNumber());

    // Everything up to a colon is the drive, so a device name such as "LPT1:" or "NET:" fills the
    // drive part. With nothing after the colon, the other parts stay empty.
    C_CUPath lpt("LPT1:");
    EXPECT_EQ("LPT1:", lpt.GetDrive());
    EXPECT_EQ("", lpt.GetDir() + lpt.GetFileTitle() + lpt.GetExt());

    C_CUPath net("NET:\\pub\\a.txt");
    EXPECT_EQ("NET:", net.GetDrive());
    EXPECT_EQ("\\pub\\", net.GetDir());
    EXPECT_EQ("a.txt", net.GetFileName());

    // A null pointer and an empty string both give four empty parts.
    for (const char* empty : {static_cast<const char*>(nullptr), ""}) {
        C_CUPath e(empty);
        EXPECT_EQ("", e.GetDrive() + e.GetDir() + e.GetFileTitle() + e.GetExt());
    }
    C_CUPath readme("readme");
    EXPECT_EQ("readme", readme.GetFileTitle());
    // A name with no drive gives -30 as its drive number.
    EXPECT_EQ(-30, readme.GetDriveNumber());
    // Forward slashes separate folders, and only the last dot starts the extension, so "a.b.c" has
    // title "a.b".
    EXPECT_EQ("a.b", C_CUPath("x/y/a.b.c").GetFileTitle());
    EXPECT_EQ("x/y/", C_CUPath("x/y/a.b.c").GetDir());
}

TEST(CUPath, OverlongPartsAreCutNotOverflowed)
{
    // The folder, title and extension are each cut to 255 characters: the 400 'd' folder, the 300
    // 'n' title and the 301-character extension with its dot. GetPath still returns the whole text
    // as given.
    std::string longDir = "C:\\" + std::string(400, 'd') + "\\" + std::string(300, 'n') + "." +
                          std::string(300, 'e');
    C_CUPath p(longDir.c_str());
    EXPECT_EQ(255, p.GetDir().GetLength());
    EXPECT_EQ(255, p.GetFileTitle().GetLength());
    EXPECT_EQ(255, p.GetExt().GetLength());
    EXPECT_EQ(longDir, p.GetPath());

    // A colon 300 characters in still ends the drive part, which is cut to 255 characters. The
    // parts after it split as usual.
    std::string farColon = std::string(300, 'v') + ":\\x.txt";
    C_CUPath q(farColon.c_str());
    EXPECT_EQ(255, q.GetDrive().GetLength());
    EXPECT_EQ("\\", q.GetDir());
    EXPECT_EQ("x.txt", q.GetFileName());

    // ".." splits at its last dot, leaving "." as the title and "." as the extension.
    C_CUPath dots("..");
    EXPECT_EQ(".", dots.GetFileTitle());
    EXPECT_EQ(".", dots.GetExt());
}

// Relative paths are resolved against the folder of the base file. "C:\TOOL" without a trailing
// backslash has "TOOL" as its file name, so its folder is "C:\". A ".." that climbs above the root
// fails and leaves the path as written. An empty path succeeds only in mode 2, which gives the
// base's folder. "." and ".." are folded only at the start of the path. A base with no folder
// keeps plain names, and an absolute path is kept in any mode.
TEST_F(PathTest, ResolveRelativePaths)
{
    struct Case { const char* base; const char* path; int mode; BOOL ok; const char* result; };
    const Case cases[] = {
        {"C:\\TOOL\\BIN\\ZIDE.cfg", "..\\lib\\a.txt", 0, TRUE, "C:\\TOOL\\lib\\a.txt"},
        {"C:\\TOOL\\BIN\\ZIDE.cfg", "..\\..\\..\\a.txt", 0, FALSE, "..\\..\\..\\a.txt"},
        {"C:\\TOOL", "x.ini", 0, TRUE, "C:\\x.ini"},
        {"C:\\TOOL\\", "x.ini", 1, TRUE, "C:\\TOOL\\x.ini"},
        {"C:\\TOOL\\ZIDE.cfg", "", 2, TRUE, "C:\\TOOL\\"},
        {"C:\\TOOL\\ZIDE.cfg", "", 0, FALSE, ""},
        {"C:\\TOOL\\ZIDE.cfg", "", 1, FALSE, ""},
        {"C:\\TOOL\\ZIDE.cfg", "", 3, FALSE, ""},
        {"C:\\TOOL\\ZIDE.cfg", "", 5, FALSE, ""},
        {"C:\\A\\B\\f.ini", "..x", 0, TRUE, "C:\\A\\"},
        {"C:\\A\\f.ini", "..", 0, TRUE, "C:\\"},
        {"C:\\A\\f.ini", ".\\sub\\..\\x", 0, TRUE, "C:\\A\\.\\sub\\..\\x"},
        {"f.ini", "x.txt", 0, TRUE, "x.txt"},
        {"f.ini", "..\\x.txt", 0, FALSE, "..\\x.txt"},
        {"C:\\TOOL\\f.ini", "D:\\data\\w.bin", 77, TRUE, "D:\\data\\w.bin"},
    };
    for (const Case& c : cases) {
        C_CUString path(c.path);
        // CU_MSG_NONE keeps failures silent. Each case streams its base and path so a failing row
        // can be identified.
        EXPECT_EQ(c.ok, ResolvePath(c.base, path, c.mode, CU_MSG_NONE)) << c.base << " | " << c.path;
        EXPECT_EQ(c.result, path) << c.base << " | " << c.path;
    }
}

// With CU_MSG_BOX, each failed check shows one box. The _DROP and plain modes still report their
// failures. The final count of 3 comes from the missing file, the missing folder and the over-deep
// "..". The folder check on a file uses CU_MSG_NONE and adds no box.
TEST_F(PathTest, ResolveChecksAndReports)
{
    vt::TempDir dir;
    std::string file = dir.Write("a.txt", "x");
    std::string base = dir.File("cfg.ini");
    vt::ModalAnswerer answerer;

    C_CUString path("a.txt");
    EXPECT_TRUE(ResolvePath(base.c_str(), path, CU_PATH_FILE, CU_MSG_BOX));
    EXPECT_EQ(file, path);

    // Even when the existence check fails, the path is left in its full form, and the message
    // names that full form.
    path = "missing.txt";
    EXPECT_FALSE(ResolvePath(base.c_str(), path, CU_PATH_FILE_DROP, CU_MSG_BOX));
    EXPECT_EQ(dir.File("missing.txt"), path);
    ASSERT_EQ(1u, answerer.Count());
    EXPECT_EQ("Error: ", answerer.Last().caption);
    EXPECT_EQ("File [" + dir.File("missing.txt") + "] does not exist.", answerer.Last().text);

    // An empty path in folder mode resolves to the base file's folder with a trailing backslash.
    path = "";
    EXPECT_TRUE(ResolvePath(base.c_str(), path, CU_PATH_FOLDER, CU_MSG_BOX));
    EXPECT_EQ(dir.Path() + "\\", path);
    path = "nope";
    EXPECT_FALSE(ResolvePath(base.c_str(), path, CU_PATH_FOLDER_DROP, CU_MSG_BOX));
    EXPECT_EQ("Directory [" + dir.File("nope") + "] does not exist.", answerer.Last().text);
    path = "a.txt";
    EXPECT_FALSE(ResolvePath(base.c_str(), path, CU_PATH_FOLDER, CU_MSG_NONE));   // a file, not a folder

    // Twelve ".." levels climb above the temp folder's drive root. The message quotes the path as
    // it was written, not a resolved form.
    path = "..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\x";
    EXPECT_FALSE(ResolvePath(base.c_str(), path, CU_PATH_PLAIN, CU_MSG_BOX));
    EXPECT_EQ("Fail to get full path of file name [..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\x].",
              answerer.Last().text);
    EXPECT_EQ(3u, answerer.Count());
}

// Against base folder "C:\a\b\", paths below it lose that prefix and sibling folders get "..\"
// steps. "C:\x.txt" needs two steps. Folder names are compared without case, but the input's case
// is kept ("X.TXT"). Another drive and already relative text are returned unchanged. The base
// folder itself gives "", while "C:\a\b" without its backslash is read as a file and gives "..\b".
TEST(CUPath, MakeRelative)
{
    struct Case { const char* path; const char* result; };
    const Case cases[] = {
        {"C:\\a\\b\\sub\\x.txt", "sub\\x.txt"}, {"C:\\a\\c\\x.txt", "..\\c\\x.txt"},
        {"c:\\A\\B\\x.txt", "x.txt"}, {"C:\\a\\b", "..\\b"}, {"C:\\a\\b\\", ""},
        {"D:\\x.txt", "D:\\x.txt"}, {"sub\\x.txt", "sub\\x.txt"}, {"C:\\A\\B\\X.TXT", "X.TXT"},
        {"C:\\x.txt", "..\\..\\x.txt"}, {"plain", "plain"},
    };
    for (const Case& c : cases) {
        C_CUString path(c.path);
        MakeRelativePath("C:\\a\\b\\f.ini", path);
        EXPECT_EQ(c.result, path) << c.path;
    }
}

// A share is a root as a drive is: a path on another share (or server) is kept whole, where
// "..\" would climb out of the share it is read back against.
TEST(CUPath, MakeRelativeOnAShare)
{
    // Server and share names are compared without case, as drive letters are. The share root
    // itself and a path on a local drive are kept whole.
    struct Case { const char* path; const char* result; };
    const Case cases[] = {
        {"\\\\server\\shareA\\proj\\x.asm", "x.asm"}, {"\\\\SERVER\\SHAREA\\lib\\x.asm", "..\\lib\\x.asm"},
        {"\\\\server\\shareB\\proj\\x.asm", "\\\\server\\shareB\\proj\\x.asm"},
        {"\\\\other\\shareA\\proj\\x.asm", "\\\\other\\shareA\\proj\\x.asm"},
        {"\\\\server\\shareA", "\\\\server\\shareA"}, {"C:\\shareA\\proj\\x.asm", "C:\\shareA\\proj\\x.asm"},
    };
    for (const Case& c : cases) {
        C_CUString path(c.path);
        MakeRelativePath("\\\\server\\shareA\\proj\\P.wbi", path);
        EXPECT_EQ(c.result, path) << c.path;
    }
}

// MakeRelativePathList adds each source entry to dest in order. ResolvePathList then resolves
// against a different base, "C:\a\f.ini", so "x.txt" comes back under "C:\a". A list is read
// against whatever base is passed, not the one used to make it.
TEST(CUPath, Lists)
{
    C_CUStringList source, dest;
    source.Add("C:\\a\\b\\x.txt");
    source.Add("D:\\y.txt");
    MakeRelativePathList("C:\\a\\b\\f.ini", &source, &dest);
    ASSERT_EQ(2, dest.GetCount());
    EXPECT_STREQ("x.txt", dest.GetAt(0));
    EXPECT_STREQ("D:\\y.txt", dest.GetAt(1));
    EXPECT_TRUE(ResolvePathList("C:\\a\\f.ini", &dest, &source, CU_PATH_PLAIN));
    EXPECT_STREQ("C:\\a\\x.txt", source.GetAt(0));
    EXPECT_STREQ("D:\\y.txt", source.GetAt(1));
}

// GetLeadingPath keeps the first count parts, and the drive root with its backslash counts as one
// part. A count of 0, or more than the path has, gives "". A trailing backslash adds no part. The
// empty part between doubled backslashes counts, so two parts of "C:\\a" are only "C:\". A leading
// backslash counts as the root part.
TEST(CUPath, LeadingPath)
{
    struct Case { const char* path; int count; const char* result; };
    const Case cases[] = {
        {"C:\\a\\b", 1, "C:\\"}, {"C:\\a\\b", 2, "C:\\a"}, {"C:\\a\\b", 3, "C:\\a\\b"},
        {"C:\\a\\b", 4, ""}, {"C:\\a\\b\\", 4, ""}, {"C:\\\\a", 2, "C:\\"}, {"C:\\a", 0, ""},
        {"\\x\\y", 3, "\\x\\y"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, GetLeadingPath(c.path, c.count)) << c.path << " #" << c.count;
}

// FileExists is true only for files and DirectoryExists only for folders, with a bare "C:"
// counting as a folder. Empty text is neither.
TEST_F(PathTest, FilesFoldersAndCreation)
{
    vt::TempDir dir;
    std::string file = dir.Write("f.txt", "x");
    std::string before = Cwd();
    EXPECT_TRUE(FileExists(file.c_str()));
    EXPECT_FALSE(FileExists(dir.Path().c_str()));
    EXPECT_FALSE(FileExists(""));
    EXPECT_TRUE(DirectoryExists(dir.Path().c_str()));
    EXPECT_TRUE(DirectoryExists("C:"));
    EXPECT_FALSE(DirectoryExists(file.c_str()));
    EXPECT_FALSE(DirectoryExists(dir.File("none").c_str()));

    // CreateDirectoryPath returns TRUE only when it made something. It creates every missing
    // level, as with "new1\new2". EnsureDirectory returns TRUE when the folder exists or was made,
    // and it reports a failure in a box.
    EXPECT_FALSE(CreateDirectoryPath(dir.Path().c_str()));   // exists: nothing to make
    EXPECT_FALSE(CreateDirectoryPath("C:\\"));
    std::string deep = dir.File("new1\\new2");
    EXPECT_TRUE(CreateDirectoryPath(deep.c_str()));
    EXPECT_TRUE(DirectoryExists(deep.c_str()));
    EXPECT_TRUE(EnsureDirectory(deep.c_str()));
    EXPECT_TRUE(EnsureDirectory(dir.File("new3").c_str()));
    EXPECT_FALSE(CreateDirectoryPath((file + "\\sub").c_str()));   // a file is in the way
    {
        vt::ModalAnswerer answerer;
        EXPECT_FALSE(EnsureDirectory((file + "\\sub").c_str()));
        ASSERT_EQ(1u, answerer.Count());
        EXPECT_EQ("Fail to make directory [" + file + "\\sub].", answerer.Last().text);
    }

    // DeleteFileIfExists returns 1 when it deleted the file, 2 when no such file exists, and 0 for
    // empty or null input.
    EXPECT_EQ(1, DeleteFileIfExists(file.c_str()));
    EXPECT_EQ(2, DeleteFileIfExists(file.c_str()));
    EXPECT_EQ(0, DeleteFileIfExists(""));
    EXPECT_EQ(0, DeleteFileIfExists(nullptr));
    EXPECT_EQ(before, Cwd());

    // A path counts as absolute when it starts with a drive, a backslash or a forward slash.
    EXPECT_TRUE(IsAbsolutePath("C:\\x"));
    EXPECT_TRUE(IsAbsolutePath("\\x"));
    EXPECT_TRUE(IsAbsolutePath("/x"));
    EXPECT_FALSE(IsAbsolutePath("x\\y"));

    // Full forms: against the current folder, "." and ".." folded; nothing to fold keeps the text.
    EXPECT_STREQ("C:\\a\\c.asm", GetFullPath("C:\\a\\b\\..\\.\\c.asm").c_str());
    // A relative name is made full against the current folder. The two texts are compared without
    // case.
    EXPECT_EQ(0, lstrcmpiA((Cwd() + "\\x.asm").c_str(), GetFullPath("x.asm").c_str()));
    EXPECT_STREQ("", GetFullPath("").c_str());
    EXPECT_STREQ("", GetFullPath(nullptr).c_str());
}

// However a path to a file is written, its form on disk is one text: backslashes, no "." or
// "..", each part spelled as the disk has it; the parts from the first missing one kept.
TEST_F(PathTest, PathOnDiskIsOneTextForOneFile)
{
    // The temp folder's own on-disk spelling becomes the base, asserted equal to the folder's text
    // except for case. The expected forms are built from that base. The rows cover forward
    // slashes, wrong case, folded "." and "..", and a lower-case drive letter. A missing part and
    // every part after it ("none\New.INC") keep their written spelling, as does a wildcard part.
    vt::TempDir dir;
    ASSERT_TRUE(CreateDirectoryA(dir.File("Lib").c_str(), nullptr));
    dir.Write("Lib\\Defs.inc", "x");
    const std::string base = GetPathOnDisk(dir.Path().c_str()).c_str();
    ASSERT_EQ(0, lstrcmpiA(base.c_str(), dir.Path().c_str()));
    const std::string file = base + "\\Lib\\Defs.inc";
    struct { std::string written, onDisk; } cases[] = {
        {file, file},
        {dir.Path() + "/lib/defs.inc", file},
        {dir.Path() + "\\LIB\\.\\x\\..\\DEFS.INC", file},
        {dir.Path() + "\\lib\\none\\New.INC", base + "\\Lib\\none\\New.INC"},
        {dir.Path() + "\\lib\\*.inc", base + "\\Lib\\*.inc"},
        {std::string(1, (char)tolower(base[0])) + base.substr(1) + "\\lib\\defs.inc", file},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.onDisk, GetPathOnDisk(c.written.c_str()).c_str()) << c.written;
    EXPECT_STREQ("", GetPathOnDisk("").c_str());
}

// Many names of one folder (a project's sources) are spelled as one at a time: past the few
// searched for one by one, the folder is listed once; a file made after that, and a name that
// is not there, are spelled as ever.
TEST_F(PathTest, PathsOnDiskOfManyNamesInOneFolderSpellEachAsTheDisk)
{
    // Forty files are more than the few names looked up one by one, so the vt::PathsOnDisk object
    // switches to one listing of the folder. "Later.Inc" is written after that listing and must
    // still get the disk's spelling. A name that does not exist keeps its written spelling.
    vt::TempDir dir;
    for (int i = 0; i < 40; i++)
        dir.Write("Mod" + std::to_string(i) + ".Asm", "x");
    const std::string base = GetPathOnDisk(dir.Path().c_str()).c_str();
    vt::PathsOnDisk disk;
    for (int i = 0; i < 40; i++)
        EXPECT_EQ(base + "\\Mod" + std::to_string(i) + ".Asm", disk.Of(dir.Path() + "\\mod" + std::to_string(i) + ".ASM"));
    dir.Write("Later.Inc", "x");
    EXPECT_EQ(base + "\\Later.Inc", disk.Of(dir.Path() + "\\LATER.inc"));
    EXPECT_EQ(base + "\\None.asm", disk.Of(dir.Path() + "\\None.asm"));
}

// A file is one file by what the system says of it, however a path names it: through a folder
// that is a link, by its short name, in another case. A pipe has no identity, and asking for
// one waits for nothing.
TEST_F(PathTest, OneFileWhateverPathNamesIt)
{
    // "Via" is a link to "Lib" and "p" is a named pipe, both made by vt::RunUnixProgram in the
    // temp folder. Links is declared after dir, so its destructor removes them before dir's
    // destructor removes the folder.
    vt::TempDir dir;
    ASSERT_TRUE(CreateDirectoryA(dir.File("Lib").c_str(), nullptr));
    dir.Write("Lib\\Defs.inc", "x");
    dir.Write("Lib\\Other.inc", "x");
    dir.Write("Lib\\A long file name.inc", "x");
    // The links go before the folder is removed (its removal would follow them).
    struct Links {
        const vt::TempDir& dir;
        ~Links() { vt::RunUnixProgram(dir.Path(), "rm -f Via p", dir.File("p"), false); }
    } links{ dir };
    ASSERT_TRUE(vt::RunUnixProgram(dir.Path(), "ln -s Lib Via", dir.File("Via"), true));
    ASSERT_TRUE(vt::RunUnixProgram(dir.Path(), "mkfifo p", dir.File("p"), true));
    const std::string file = dir.File("Lib\\Defs.inc");
    // The short name must differ from the long one, or the short-name rows would test nothing.
    char shortName[MAX_PATH] = "";
    ASSERT_NE(0u, GetShortPathNameA(dir.File("Lib\\A long file name.inc").c_str(), shortName, MAX_PATH));
    ASSERT_STRNE(dir.File("Lib\\A long file name.inc").c_str(), shortName);
    // Each pair is checked in both orders. Files that do not exist yet are the same when they have
    // one folder (even through the link or a missing subfolder) and one name ignoring case. A file
    // against its folder and a file against empty text are different.
    struct { std::string a, b; bool same; } cases[] = {
        {file, dir.File("Via\\Defs.inc"), true},
        {file, dir.File("via\\DEFS.INC"), true},
        {file, dir.Path() + "/Lib/../Via/defs.inc", true},
        {shortName, dir.File("Via\\A long file name.inc"), true},
        {file, dir.File("Via\\Other.inc"), false},
        {file, dir.File("Lib"), false},
        {dir.File("Lib"), dir.File("Via"), true},
        // Not made yet: the same name in one folder.
        {dir.File("Lib\\new.inc"), dir.File("LIB\\New.INC"), true},
        {dir.File("Lib\\new.inc"), dir.File("Via\\NEW.inc"), true},
        {dir.File("Lib\\none\\new.inc"), dir.File("Via\\none\\new.inc"), true},
        {dir.File("Lib\\new.inc"), dir.File("Via\\new2.inc"), false},
        {file, "", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.same, vt::SameFile(c.a, c.b)) << c.a << " and " << c.b;
        EXPECT_EQ(c.same, vt::SameFile(c.b, c.a)) << c.b << " and " << c.a;
    }
    // Which of a list names the file, and a file reached another way named under a folder.
    const std::vector<std::string> listed = {dir.File("Lib\\Other.inc"), file, dir.File("Lib\\new.inc"),
                                             dir.File("Lib\\A long file name.inc")};
    // FindSameFile returns the index in the list of the entry naming the same file, or npos when
    // none does or the path is empty.
    struct { std::string path; size_t at; } found[] = {
        {dir.File("Via\\defs.inc"), 1}, {shortName, 3}, {dir.File("LIB\\x\\..\\Defs.inc"), 1},
        {dir.File("Via\\New.inc"), 2}, {dir.File("Via\\none.inc"), std::string::npos}, {"", std::string::npos},
    };
    for (const auto& c : found)
        EXPECT_EQ(c.at, vt::FindSameFile(listed, c.path)) << c.path;
    // PathUnder rewrites a path whose folder is the given folder reached another way (through the
    // link) so that it starts with the given folder, keeping the rest. A path already spelled
    // under the folder, even in another case, and a path under an unrelated folder, are returned
    // as written.
    struct { std::string folder, path, under; } unders[] = {
        {dir.File("Via"), file, dir.File("Via\\Defs.inc")},
        {dir.File("Via\\"), dir.File("Lib\\sub\\new.inc"), dir.File("Via\\sub\\new.inc")},
        {dir.File("Lib"), dir.File("Via\\Defs.inc"), dir.File("Lib\\Defs.inc")},
        {dir.File("Lib"), dir.File("LIB\\Defs.inc"), dir.File("LIB\\Defs.inc")},
        {dir.File("Lib"), dir.File("Other\\Defs.inc"), dir.File("Other\\Defs.inc")},
    };
    for (const auto& c : unders)
        EXPECT_EQ(c.under, vt::PathUnder(c.folder, c.path)) << c.folder << " and " << c.path;
    // The path the system resolves a path to, every link followed, through a share of the
    // machine too: what tells a folder again on a share that gives no index.
    vt::LocalShare share(dir.Path());
    ASSERT_FALSE(share.Path().empty());
    for (const std::string& p : {file, dir.File("Via\\defs.inc"), dir.Path() + "/Lib/../Via/Defs.inc",
                                 share.Path() + "\\Via\\Defs.inc", std::string(shortName) + "\\..\\Defs.inc"}) {
        std::string resolved;
        ASSERT_TRUE(vt::GetFinalPath(p, resolved)) << p;
        EXPECT_EQ(0, lstrcmpiA(file.c_str(), resolved.c_str())) << p << " resolves to " << resolved;
    }
    std::string resolved;
    EXPECT_FALSE(vt::GetFinalPath(dir.File("p"), resolved));
    EXPECT_FALSE(vt::GetFinalPath(dir.File("none.inc"), resolved));
    vt::FileIdentity one, two;
    ASSERT_TRUE(vt::GetFileIdentity(file, one));
    ASSERT_TRUE(vt::GetFileIdentity(dir.File("Via\\Defs.inc"), two));
    EXPECT_TRUE(one == two);
    EXPECT_FALSE(vt::GetFileIdentity(dir.File("p"), one));
    EXPECT_FALSE(vt::GetFileIdentity(dir.File("none.inc"), one));
}

// GetAppDirectory returns the executable's folder: with a trailing backslash for TRUE, without it
// for FALSE, and otherwise the same text. MakeUpper changing nothing shows the result is already
// upper case.
TEST_F(PathTest, AppDirectory)
{
    C_CUString with = GetAppDirectory(TRUE);
    C_CUString without = GetAppDirectory(FALSE);
    ASSERT_FALSE(with.empty());
    EXPECT_EQ('\\', with.back());
    EXPECT_NE('\\', without.back());
    EXPECT_EQ(with, without + "\\");
    C_CUString upper(with);
    upper.MakeUpper();
    EXPECT_EQ(upper, with);
    char module[MAX_PATH] = {0};
    GetModuleFileNameA(nullptr, module, MAX_PATH);
    EXPECT_EQ(0, with.Compare(C_CUPath(module).GetFolder()));
}

// FindSystemProgram writes into a MAX_PATH buffer the full path of a program found in the system.
// When the program is not found, it returns FALSE but still writes a candidate path under
// "\Program Files\Accessories\" ending in the name.
TEST(CUPath, FindSystemProgram)
{
    char out[MAX_PATH];
    EXPECT_TRUE(FindSystemProgram("notepad.exe", out));
    EXPECT_TRUE(FileExists(out));
    EXPECT_FALSE(FindSystemProgram("no-such-program-here.exe", out));
    EXPECT_NE(nullptr, strstr(out, "\\Program Files\\Accessories\\no-such-program-here.exe"));
}

} // namespace
