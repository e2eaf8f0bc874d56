// Start-up's pieces that need no window: the command line, the project path, the writer's
// boot address and the chip-configuration copy.
#include <gtest/gtest.h>
#include "ide/app/AsmIDE.h"
#include "tests/harness/harness.h"

namespace {

// One row of the ParseParam table: the tokens fed in order, then the fields C_IDECommandLineInfo
// must hold after the last one.
struct CommandLineCase {
    // Each pair is the token text and bFlag; the loop passes bLast as true only for the final pair
    // of a row.
    std::vector<std::pair<const char*, BOOL>> tokens;   // text, flag
    BOOL build, debug, hide;
    // An empty port means none is expected; a bare or empty "debug" expects "LPT1", and a given
    // port is expected upper-cased ("com3" gives "COM3").
    const char* port;
    // Both values are read as hexadecimal: "IVKID=1A2B" expects 0x1A2B, "IVKHWND=ffee" expects
    // 0xFFEE, and "ivkid" without a value leaves 0.
    DWORD invokerId, invokerWnd;
    const char* fileName;
};

TEST(CommandLine, FlagsAndNames)
{
    // The rows show that debug also sets build while hide alone does not, that "builds" and
    // "hidden" match no switch, and that a non-flag "hide" becomes the file name.
    const CommandLineCase cases[] = {
        {{{"build", TRUE}}, TRUE, FALSE, FALSE, "", 0, 0, ""},
        {{{"BUILD", TRUE}}, TRUE, FALSE, FALSE, "", 0, 0, ""},
        {{{"debug:COM2", TRUE}}, TRUE, TRUE, FALSE, "COM2", 0, 0, ""},
        {{{"Debug:com3", TRUE}}, TRUE, TRUE, FALSE, "COM3", 0, 0, ""},
        {{{"DEBUG", TRUE}}, TRUE, TRUE, FALSE, "LPT1", 0, 0, ""},
        {{{"debug:", TRUE}}, TRUE, TRUE, FALSE, "LPT1", 0, 0, ""},
        {{{"hide", TRUE}, {"build", TRUE}}, TRUE, FALSE, TRUE, "", 0, 0, ""},
        {{{"Hide", TRUE}}, FALSE, FALSE, TRUE, "", 0, 0, ""},
        {{{"IVKID=1A2B", TRUE}}, FALSE, FALSE, FALSE, "", 0x1A2B, 0, ""},
        {{{"ivkid", TRUE}}, FALSE, FALSE, FALSE, "", 0, 0, ""},
        {{{"IVKHWND=ffee", TRUE}}, FALSE, FALSE, FALSE, "", 0, 0xFFEE, ""},
        // A plain token names the file; a flag never does, whatever it says.
        {{{"proj.wbi", FALSE}}, FALSE, FALSE, FALSE, "", 0, 0, "proj.wbi"},
        {{{"hide", FALSE}, {"x", TRUE}}, FALSE, FALSE, FALSE, "", 0, 0, "hide"},
        {{{"builds", TRUE}, {"hidden", TRUE}}, FALSE, FALSE, FALSE, "", 0, 0, ""},
        {{{"sample\\Sample.wbi", FALSE}, {"hide", TRUE}, {"debug:usb", TRUE}}, TRUE, TRUE, TRUE, "USB", 0, 0,
         "sample\\Sample.wbi"},
    };
    for (const CommandLineCase& c : cases) {
        // A fresh object for each row, so no field carries over from the row before.
        C_IDECommandLineInfo info;
        for (size_t i = 0; i < c.tokens.size(); ++i)
            info.ParseParam(c.tokens[i].first, c.tokens[i].second, i + 1 == c.tokens.size());
        // The first token's text labels each failure, so the failing row can be told apart.
        const std::string label = c.tokens[0].first;
        EXPECT_EQ(c.build, info.m_bBuild) << label;
        EXPECT_EQ(c.debug, info.m_bDebug) << label;
        EXPECT_EQ(c.hide, info.m_bHide) << label;
        EXPECT_STREQ(c.port, info.m_strPort) << label;
        EXPECT_EQ(c.invokerId, info.m_dwInvokerId) << label;
        EXPECT_EQ(c.invokerWnd, info.m_dwInvokerWnd) << label;
        EXPECT_STREQ(c.fileName, info.m_strFileName) << label;
        // The shell command is expected to be FileOpen exactly when a file name was parsed, and
        // FileNew otherwise.
        EXPECT_EQ(*c.fileName ? (int)CCommandLineInfo::FileOpen : (int)CCommandLineInfo::FileNew,
                  info.m_nShellCommand)
            << label;
    }
}

TEST(CommandLine, ProjectPathGetsTheProjectExtensionOrIsRefused)
{
    // The folder is always "C:\\work\\". Relative names are joined to it and ".." is resolved
    // ("..\\other\\proj" gives "C:\\other\\proj.wbi"). An absolute path is kept. A missing
    // extension is added, and ".WBI" passes in its own case, while any other last extension or an
    // empty name is refused.
    const struct {
        const char* name;
        BOOL ok;
        const char* path;
    } cases[] = {
        {"proj", TRUE, "C:\\work\\proj.wbi"},
        {"proj.wbi", TRUE, "C:\\work\\proj.wbi"},
        {"sub\\Proj.WBI", TRUE, "C:\\work\\sub\\Proj.WBI"},
        {"..\\other\\proj", TRUE, "C:\\other\\proj.wbi"},
        {"D:\\p\\proj", TRUE, "D:\\p\\proj.wbi"},
        {"proj.txt", FALSE, nullptr},
        {"proj.wbi.bak", FALSE, nullptr},
        {"", FALSE, nullptr},
    };
    for (const auto& c : cases) {
        C_CUString path;
        EXPECT_EQ(c.ok, CAsmIDEApp::MakeProjectPath("C:\\work\\", c.name, path)) << c.name;
        // The path is checked only on success; what it holds after a refusal is not asserted.
        if (c.ok) {
            EXPECT_STREQ(c.path, path) << c.name;
        }
    }
}

TEST(Configuration, BootAddressIsHexadecimalWithADefault)
{
    const struct {
        // A null file means no usbubp.ini is written, so the default must come back.
        const char* file;   // NULL: no usbubp.ini
        DWORD address;
    } cases[] = {
        {nullptr, IDE_DEFAULT_USBUBP_ADDRESS},
        {"[USBUBP_DEF]\r\nADDRESS=\r\n", IDE_DEFAULT_USBUBP_ADDRESS},
        {"[USBUBP_DEF]\r\nOTHER=1\r\n", IDE_DEFAULT_USBUBP_ADDRESS},
        {"[USBUBP_DEF]\r\nADDRESS=FFE7A000\r\n", 0xFFE7A000},
        {"[USBUBP_DEF]\r\nADDRESS=1234abcd\r\n", 0x1234ABCD},
        {"[USBUBP_DEF]\r\nADDRESS=0x400\r\n", 0x400},
        {"[USBUBP_DEF]\r\nADDRESS=zz\r\n", IDE_DEFAULT_USBUBP_ADDRESS},
    };
    for (const auto& c : cases) {
        // A new folder for each case, so no earlier case's usbubp.ini is left behind.
        vt::TempDir dir;
        if (c.file)
            dir.Write("usbubp.ini", c.file);
        // The folder is passed with a trailing backslash, as a prefix the file name is put after.
        EXPECT_EQ(c.address, CAsmIDEApp::ReadBootAddress((dir.Path() + "\\").c_str())) << (c.file ? c.file : "none");
    }
}

TEST(Configuration, ChipConfigurationIsCopiedOverTheMainOneAndDeleted)
{
    // The copy below is expected to succeed, so the value is taken as "Chip.cfg" in spite of the
    // text after the semicolon.
    const std::string kMain = "[CFG]\r\nIsSubChipCFG=1\r\nMainChipCFG=Chip.cfg ; the chip's\r\n";
    const std::string kChip = "[CFG]\r\nIsSubChipCFG=0\r\n[IDESystem]\r\nSDSName=Chip\r\n";
    {
        vt::TempDir dir;
        dir.Write("ZIDE.cfg", kMain);
        dir.Write("Chip.cfg", kChip);
        // On success the main configuration becomes a byte-for-byte copy of the chip file, and the
        // chip file is gone.
        CAsmIDEApp::CopyChipConfiguration((dir.Path() + "\\").c_str());
        EXPECT_EQ(kChip, vt::ReadFileBytes(dir.File("ZIDE.cfg")));
        EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(dir.File("Chip.cfg").c_str()));
    }
    // Switched off, or naming a missing file or the configuration itself: nothing changes.
    const std::string kOff = "[CFG]\r\nIsSubChipCFG=0\r\nMainChipCFG=Chip.cfg\r\n";
    const std::string kMissing = "[CFG]\r\nIsSubChipCFG=1\r\nMainChipCFG=Gone.cfg\r\n";
    // This name differs from ZIDE.cfg only in case, so it is still expected to count as the
    // configuration itself.
    const std::string kItself = "[CFG]\r\nIsSubChipCFG=1\r\nMainChipCFG=zide.CFG\r\n";
    const std::string kEmpty = "[CFG]\r\nIsSubChipCFG=1\r\nMainChipCFG=\r\n";
    // Each variant gets its own folder, and both files must stay byte-identical.
    for (const std::string& main : {kOff, kMissing, kItself, kEmpty}) {
        vt::TempDir dir;
        dir.Write("ZIDE.cfg", main);
        dir.Write("Chip.cfg", kChip);
        CAsmIDEApp::CopyChipConfiguration((dir.Path() + "\\").c_str());
        EXPECT_EQ(main, vt::ReadFileBytes(dir.File("ZIDE.cfg"))) << main;
        EXPECT_EQ(kChip, vt::ReadFileBytes(dir.File("Chip.cfg"))) << main;
    }
    // No configuration at all: silent, nothing made.
    vt::TempDir dir;
    // An empty folder: the call must create no ZIDE.cfg.
    CAsmIDEApp::CopyChipConfiguration((dir.Path() + "\\").c_str());
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(dir.File("ZIDE.cfg").c_str()));
}

// Only a file name of the program folder is taken: a value that leads out of it (or into a
// folder of it) would have a user's file copied over the configuration and deleted.
TEST(Configuration, ChipConfigurationOutsideTheProgramFolderIsNotTaken)
{
    const std::string kChip = "[CFG]\r\nIsSubChipCFG=0\r\n";
    // These cover parent steps with both separators, a step down into a subfolder, the bare dot
    // names, a differently cased folder name and a rooted path.
    const char* const names[] = { "..\\user\\Project.wbi", "../user/Notes.txt", "chips\\..\\..\\user\\Main.asm",
                                  "chips\\Chip.cfg", "chips/Chip.cfg", "..", ".", "USER", "\\user\\Main.asm" };
    for (const char* name : names) {
        SCOPED_TRACE(name);
        vt::TempDir dir;
        const std::string program = dir.File("program") + "\\";
        ASSERT_TRUE(CreateDirectoryA(program.c_str(), nullptr));
        CreateDirectoryA(dir.File("user").c_str(), nullptr);
        CreateDirectoryA((program + "chips").c_str(), nullptr);
        const std::string main = "[CFG]\r\nIsSubChipCFG=1\r\nMainChipCFG=" + std::string(name) + "\r\n";
        vt::WriteFileBytes(program + "ZIDE.cfg", main);
        std::vector<std::string> files = { dir.File("user\\Project.wbi"), dir.File("user\\Notes.txt"),
                                           dir.File("user\\Main.asm"), program + "chips\\Chip.cfg" };
        for (const std::string& f : files)
            vt::WriteFileBytes(f, "the user's " + f);
        // After the call the configuration and every file must be unchanged.
        CAsmIDEApp::CopyChipConfiguration(program.c_str());
        EXPECT_EQ(main, vt::ReadFileBytes(program + "ZIDE.cfg"));
        for (const std::string& f : files)
            EXPECT_EQ("the user's " + f, vt::ReadFileBytes(f)) << f;
    }
}

} // namespace

// Every failing run of the windowless road writes its message file (in the current folder)
// anew and says why, with the project's name: an earlier run's "up to date" never stays.
// The damaged projects fail in the build, the rest before it; none shows anything.
TEST(WindowlessRun, AFailedRunSaysWhyInTheMessageFileWrittenAnew)
{
    vt::TempDir dir;
    // No [Files] section, so Half.wbi reaches the build and fails there with "lists no files".
    const std::string kProject = "[Project]\r\nPartNumber=KV61A-S28\r\nKind=1\r\n";
    const std::string kFiles = "\r\n[Files.Application]\r\nFile1=good.asm\r\n";
    dir.Write("good.asm", "        NOP\r\n        HALT\r\n");
    dir.Write("Half.wbi", kProject);
    dir.Write("Foreign.wbi", "[Project]\r\nPartNumber=ZZ99-X\r\nKind=1\r\n" + kFiles);
    std::string noise;
    // The bytes are worked out from the index, so every run writes the same non-project content.
    for (int i = 0; i < 4096; ++i)
        noise += static_cast<char>((i * 7919 + 13) % 251);
    dir.Write("Noise.wbi", noise);
    dir.Write("notes.txt", "notes\r\n");
    // A folder that carries a project's extension must be told apart from a file.
    ASSERT_TRUE(CreateDirectoryA(dir.File("Folder.wbi").c_str(), nullptr));
    // A file where the build's output folder goes: the folder cannot be made.
    ASSERT_TRUE(CreateDirectoryA(dir.File("blocked").c_str(), nullptr));
    dir.Write("blocked\\Good.wbi", kProject + kFiles);
    dir.Write("blocked\\good.asm", "        NOP\r\n        HALT\r\n");
    // A plain file named Debug takes the place of the output folder; the expected message names
    // dir\blocked\Debug\.
    dir.Write("blocked\\Debug", "not a folder\r\n");
    // A 254-character name; only a run of 'n's is expected in the message.
    const std::string longName = std::string(250, 'n') + ".wbi";

    const struct {
        std::vector<const char*> tokens;   // "/x" a switch, else the file name
        // Every fragment listed must appear somewhere in the message file.
        std::vector<std::string> said;
    } cases[] = {
        {{"/hide", "/build"}, {"no project named"}},
        {{"Half.wbi", "/hide", "/build:x"}, {"Half.wbi", "/build:x", "not known"}},
        {{"Gone.wbi", "/hide", "/build"}, {dir.File("Gone.wbi"), "cannot be opened"}},
        {{"Z:\\nope\\Sample.wbi", "/hide", "/build"}, {"Z:\\nope\\Sample.wbi", "cannot be opened"}},
        {{"Folder.wbi", "/hide", "/build"}, {"Folder.wbi", "a folder"}},
        {{"Noise.wbi", "/hide", "/build"}, {"Noise.wbi", "not a project file"}},
        {{"notes.txt", "/hide", "/build"}, {"notes.txt", "not a project file"}},
        {{longName.c_str(), "/hide", "/build"}, {"nnnnnnnnnnnnnnnn"}},
        {{"Al??a.wbi", "/hide", "/build"}, {"Al??a"}},
        {{"Half.wbi", "/hide", "/build"}, {"Half.wbi", "lists no files", "1 error(s)"}},
        {{"Foreign.wbi", "/hide", "/build"}, {"Foreign.wbi", "ZZ99-X is not in the chip list"}},
        {{"blocked\\Good.wbi", "/hide", "/build"}, {dir.File("blocked\\Debug\\"), "cannot be made"}},
    };
    // The message file goes to the current folder, so the test switches to the temporary one and
    // switches back afterwards.
    char before[MAX_PATH] = "";
    GetCurrentDirectoryA(MAX_PATH, before);
    ASSERT_TRUE(SetCurrentDirectoryA(dir.Path().c_str()));
    for (const auto& c : cases) {
        const std::string label = c.tokens[0];
        // A stale "up to date" line is written before each case, so the check below proves the
        // file was written anew.
        dir.Write("ZideMsg.txt", "Good is up to date.\r\n");
        C_IDECommandLineInfo info;
        for (size_t i = 0; i < c.tokens.size(); ++i) {
            // A leading '/' marks a switch and is stripped before ParseParam; bLast is true only
            // for the final token.
            const bool flag = c.tokens[i][0] == '/';
            info.ParseParam(c.tokens[i] + (flag ? 1 : 0), flag, i + 1 == c.tokens.size());
        }
        // Every case must fail; the program folder is passed with a trailing backslash.
        EXPECT_FALSE(CAsmIDEApp::RunWindowless(info, (dir.Path() + "\\").c_str())) << label;
        const std::string lines = vt::ReadFileBytes(dir.File("ZideMsg.txt"));
        EXPECT_EQ(std::string::npos, lines.find("up to date")) << label << ": " << lines;
        // Every message must carry the "error: " prefix, whatever the cause.
        EXPECT_NE(std::string::npos, lines.find("error: ")) << label << ": " << lines;
        for (const std::string& part : c.said)
            EXPECT_NE(std::string::npos, lines.find(part)) << label << ": " << part << " in " << lines;
    }
    SetCurrentDirectoryA(before);
}
