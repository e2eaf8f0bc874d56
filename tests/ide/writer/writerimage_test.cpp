// Writing, verifying and uploading the project image against the writer component: the
// names and sizes, each call's arguments, the failures, the upload sizes and the enabling.
#include "tests/ide/writer/writer_fixture.h"
#include "tests/ide/app/mainframe_fixture.h"
#include "tests/harness/sample_copy.h"
#include "tests/harness/held_file.h"

using namespace vt;

namespace {

// FormWriterImageNames cuts exactly four characters from the output path, whatever its extension,
// and appends six fixed suffixes. For "C:\P\demo.bin" the base is "C:\P\demo", giving
// demo_user.fsf, demo_sys.fsf, the two .bak backups and the two _upload.bin files.
TEST(WriterNames, FourCharactersAreCutFromTheOutputPath)
{
    WriterImageNames n = FormWriterImageNames("C:\\P\\demo.bin");
    std::vector<std::string> got = {(LPCSTR)n.strUser, (LPCSTR)n.strSys, (LPCSTR)n.strUserBackup,
                                    (LPCSTR)n.strSysBackup, (LPCSTR)n.strUserUpload, (LPCSTR)n.strSysUpload};
    std::vector<std::string> want = {"C:\\P\\demo_user.fsf", "C:\\P\\demo_sys.fsf", "C:\\P\\demo_user.bak",
                                     "C:\\P\\demo_sys.bak", "C:\\P\\demo_user_upload.bin", "C:\\P\\demo_sys_upload.bin"};
    EXPECT_EQ(want, got);
    // "C:\P\demo.db" loses ".db" and the "o" before it, so the base is "C:\P\dem" and the user
    // image becomes "dem_user.fsf".
    EXPECT_STREQ("C:\\P\\dem_user.fsf", FormWriterImageNames("C:\\P\\demo.db").strUser);
    // An empty output path yields an empty name, not a bare suffix.
    EXPECT_STREQ("", FormWriterImageNames("").strUser);
}

// Sizes are in MB at 2048 sectors of 512 bytes each, and the system disk is carved out of
// ImageSize. Row one: (8 - 2) * 2048 = 12288 user and 2 * 2048 = 4096 system. Row two,
// HASSYSDISK=0: the whole 8 * 2048 = 16384 goes to the user disk and system gets 0. Row three has
// no ImageSize, so 1 * 2048 = 2048.
TEST(WriterNames, SizesComeFromTheProjectKeys)
{
    TempDir dir;
    struct { const char* keys; DWORD user, sys; int media, app; } rows[] = {
        {"ImageSize=8\r\nHASSYSDISK=1\r\nSYSSIZE=2\r\n", 12288, 4096, 1, 1},
        {"ImageSize=8\r\nHASSYSDISK=0\r\nSYSSIZE=2\r\n", 16384, 0, 1, 1},
        {"MEDIATYPE=3\r\nAPPStart=7\r\n", 2048, 0, 3, 7},   // ImageSize 1 by default
    };
    for (auto& r : rows) {
        std::string project = dir.Write("p.wbi", std::string("[VeltaneTool]\r\n") + r.keys);
        WriterProjectKeys keys = ReadWriterProjectKeys(project.c_str(), TRUE);
        DWORD user = 0, sys = 0;
        WriterImageSectors(keys, user, sys);
        EXPECT_EQ(r.user, user) << r.keys;
        EXPECT_EQ(r.sys, sys) << r.keys;
        EXPECT_EQ(r.media, keys.nMediaType);
        EXPECT_EQ(r.app, keys.nAppStart);
        // Neither file key is in any row, so these names are what the reader returns when the
        // project names none.
        EXPECT_STREQ("UserBootProgram_USB.bin", keys.strUsbUbpFile);
        EXPECT_STREQ("ImageWriter_NAND.bin", keys.strWriterModeFile);
    }
}

// Each row is in the trace's field order: storage type, two text files, first image, its sectors,
// second image, its sectors, start sector, operation in hex, app start, boot-program address and
// flag. Write passes the boot and writer-mode files with the fresh images. Upload passes the
// upload targets as texts and the backups as images. Verify passes empty texts and the backups.
// Sized upload passes the boot files with the upload files.
TEST(WriterNames, EachProjectCallSitePassesItsArguments)
{
    WriterProjectKeys keys;
    keys.nMediaType = 2;
    keys.nAppStart = 5;
    keys.strUsbUbpFile = "ubp.bin";
    keys.strWriterModeFile = "wr.bin";
    WriterProjectCall call;
    call.names = FormWriterImageNames("C:\\P\\d.bin");
    call.nUserSectors = 100;
    call.nSysSectors = 20;
    call.dwUbpAddress = 0xFFE7A000;
    using V = std::vector<std::string>;
    struct { int op; V want; } rows[] = {
        {WRITER_OP_WRITE, {"2", "ubp.bin", "wr.bin", "C:\\P\\d_user.fsf", "100", "C:\\P\\d_sys.fsf", "20", "0", "0x1",
                           "0x5", "0xFFE7A000", "1"}},
        {WRITER_OP_UPLOAD, {"2", "C:\\P\\d_user_upload.bin", "C:\\P\\d_sys_upload.bin", "C:\\P\\d_user.bak", "100",
                            "C:\\P\\d_sys.bak", "20", "0", "0x2", "0x5", "0xFFE7A000", "1"}},
        {WRITER_OP_VERIFY, {"2", "", "", "C:\\P\\d_user.bak", "100", "C:\\P\\d_sys.bak", "20", "0", "0x3", "0x5",
                            "0xFFE7A000", "1"}},
        {WRITER_OP_SIZED_UPLOAD, {"2", "ubp.bin", "wr.bin", "C:\\P\\d_user_upload.bin", "100",
                                  "C:\\P\\d_sys_upload.bin", "20", "0", "0x12", "0x5", "0xFFE7A000", "1"}},
    };
    // Fields renders the arguments exactly as Calls() parses the trace, so one comparison covers
    // every field.
    for (auto& r : rows)
        EXPECT_EQ(r.want, Fields(ProjectWriterArgs(r.op, keys, call))) << r.op;
}

// Members are built in declaration order, so the private writer folder is in place in g_szAppDir
// before the frame exists. On teardown the frame goes first and the folder restores the old path
// last. With ImageSize=4 and SYSSIZE=1 in demo.wbi, the user disk is (4 - 1) * 2048 = 6144 sectors
// and the system disk 1 * 2048 = 2048 sectors.
struct ImageFixture : ::testing::Test {
    WriterFolder program;
    TempDir work;
    MainFrame f;
    std::string out, user, sys;
    // The images are 1003 and 600 bytes, far smaller than their disks, so the checks compare
    // prefixes rather than whole files.
    std::string userBytes = std::string(1000, 'U') + "end", sysBytes = std::string(600, 'S');

    void SetUp() override
    {
        ASSERT_TRUE(f.p);
        // The project path is set directly, without OpenProject; the writer code reads its keys
        // from this file.
        f.p->m_strProjectPath = work.Write("demo.wbi", "[VeltaneTool]\r\nMEDIATYPE=2\r\nAPPStart=5\r\nImageSize=4\r\n"
                                                       "HASSYSDISK=1\r\nSYSSIZE=1\r\n").c_str();
        out = work.File("demo.bin");
        user = work.File("demo_user.fsf");
        sys = work.File("demo_sys.fsf");
    }
    void TearDown() override
    {
        // Releases the component loaded from the private folder before the fixture's members are
        // destroyed.
        if (f.p)
            f.p->ReleaseWriter();
    }
    // Passing false leaves only the user image, for the tests that need the system image absent.
    void Images(bool withSys = true)
    {
        WriteFileBytes(user, userBytes);
        if (withSys)
            WriteFileBytes(sys, sysBytes);
    }
};

TEST_F(ImageFixture, WriteVerifyAndUploadMoveTheImagesAndKeepBackups)
{
    Images();
    ModalAnswerer boxes;
    f.p->WriteImageFor(0, out.c_str());
    EXPECT_EQ(0u, boxes.Count()) << (boxes.Count() ? boxes.Last().text : "");
    EXPECT_TRUE(f.p->m_bImageWritten);
    EXPECT_EQ(userBytes, ReadFileBytes(work.File("demo_user.bak")));
    EXPECT_EQ(sysBytes, ReadFileBytes(work.File("demo_sys.bak")));
    // 6144 and 2048 come from demo.wbi as worked out above the fixture.
    EXPECT_EQ(6144u, f.p->m_nUserSectors);
    EXPECT_EQ(2048u, f.p->m_nSysSectors);
    std::string storage = program.Storage();
    // The storage spans both disks: (6144 + 2048) * 512 = 4194304 bytes. The system image starts
    // at sector 6144, byte 3145728.
    ASSERT_EQ((6144u + 2048u) * 512u, storage.size());
    EXPECT_EQ(userBytes, storage.substr(0, userBytes.size()));
    EXPECT_EQ(sysBytes, storage.substr(6144u * 512u, sysBytes.size()));

    // WriteImageFor's operation numbers match the trace codes: 0 writes (0x1), 3 verifies (0x3)
    // and 2 uploads (0x2).
    f.p->WriteImageFor(3, out.c_str());   // verify
    f.p->WriteImageFor(2, out.c_str());   // upload
    EXPECT_EQ(0u, boxes.Count()) << (boxes.Count() ? boxes.Last().text : "");
    EXPECT_EQ(userBytes, ReadFileBytes(work.File("demo_user_upload.bin")).substr(0, userBytes.size()));
    EXPECT_EQ(sysBytes, ReadFileBytes(work.File("demo_sys_upload.bin")).substr(0, sysBytes.size()));

    // The three trace lines are in call order: write, verify, upload.
    auto calls = program.Calls();
    ASSERT_EQ(3u, calls.size());
    using V = std::vector<std::string>;
    EXPECT_EQ((V{"2", "UserBootProgram_USB.bin", "ImageWriter_NAND.bin", user, "6144", sys, "2048", "0", "0x1", "0x5",
                 "0xFFE7A000", "1"}), calls[0]);
    // Verify hands the component the backups taken at write time, not the current image files.
    EXPECT_EQ((V{"2", "", "", work.File("demo_user.bak"), "6144", work.File("demo_sys.bak"), "2048", "0", "0x3", "0x5",
                 "0xFFE7A000", "1"}), calls[1]);
    // After the window field is dropped, index 8 is the operation and index 1 the first text file,
    // which for an upload is the user upload target.
    EXPECT_EQ("0x2", calls[2][8]);
    EXPECT_EQ(work.File("demo_user_upload.bin"), calls[2][1]);

    // Closing the project deletes the backups.
    EXPECT_TRUE(f.p->CloseProject(FALSE));
    // Closing clears the written flag along with deleting the backups, so Verify needs a new Write
    // afterwards.
    EXPECT_FALSE(f.p->m_bImageWritten);
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(work.File("demo_user.bak").c_str()));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(work.File("demo_sys.bak").c_str()));
}

// What the frame showed while the component worked, read by a timer of its thread; the
// component is then let go on.
struct WhileWriting {
    // The timer callback gets no user data, so the test and the callback share state through the
    // global s_while.
    CMainFrame* p = nullptr;
    std::string release;
    bool seen = false, enabled = true, progressShown = false;
};
WhileWriting s_while;
// A thread timer runs only while some loop on this thread dispatches messages, so it fires only if
// WriteImageFor pumps the queue while the component holds. It waits for the component's first
// progress text, records the frame's state once, then creates the file the component waits on.
void CALLBACK ReadWhileWriting(HWND, UINT, UINT_PTR timer, DWORD)
{
    // The component's first word has reached the progress pane.
    if (s_while.seen || s_while.p->GetProgressCtrl()->GetText() != "Connecting...")
        return;
    // The timer is killed at the first match, so the state is recorded exactly once.
    KillTimer(nullptr, timer);
    s_while.seen = true;
    s_while.enabled = ::IsWindowEnabled(s_while.p->m_hWnd) != FALSE;
    s_while.progressShown = s_while.p->GetProgressCtrl()->IsWindowVisible() != FALSE;
    // Creating the HoldUntil file lets the component finish. Without it the write would not
    // return.
    WriteFileBytes(s_while.release, "");
}

// A write takes its time: meanwhile the frame paints, shows the component's progress and takes
// no input; at its end the status bar says what was written (verified, uploaded).
TEST_F(ImageFixture, TheWriteShowsItsProgressWhileItWorksAndSaysItsEnd)
{
    Images();
    // HoldUntil "go" keeps the component working until that file exists, which gives the timer
    // time to look at the frame.
    program.SetFail(-1, "go");
    // Resets the global so nothing from an earlier run is taken as seen.
    s_while = WhileWriting();
    s_while.p = f.p;
    s_while.release = program.dir.File("go");
    ModalAnswerer boxes;
    UINT_PTR timer = SetTimer(nullptr, 0, 20, ReadWhileWriting);
    f.p->WriteImageFor(0, out.c_str());
    // Kills the timer also when the callback never matched, so it cannot fire in later tests.
    KillTimer(nullptr, timer);
    EXPECT_EQ(0u, boxes.Count()) << (boxes.Count() ? boxes.Last().text : "");
    EXPECT_TRUE(s_while.seen) << "the frame showed nothing while the component worked";
    // Not disabled (its input is dropped instead): a box the component shows closes onto an
    // owner that can take the activation back.
    EXPECT_TRUE(s_while.enabled);
    EXPECT_TRUE(s_while.progressShown);
    EXPECT_TRUE(f.p->IsWindowEnabled());
    // Once the write has returned, the frame must be enabled again and the progress pane hidden.
    EXPECT_FALSE(f.p->GetProgressCtrl()->IsWindowVisible());
    EXPECT_TRUE(f.p->m_bImageWritten);
    auto status = [&] { return std::string((LPCSTR)f.p->GetStatusBar()->GetPaneText(0)); };
    // Pane 0 names the user image for Write and Verify, and the user upload file for Upload.
    EXPECT_EQ("Written to the target: " + user, status());
    f.p->WriteImageFor(3, out.c_str());
    EXPECT_EQ("Verified: the target holds " + user, status());
    f.p->WriteImageFor(2, out.c_str());
    EXPECT_EQ("Uploaded from the target: " + work.File("demo_user_upload.bin"), status());
    EXPECT_EQ(0u, boxes.Count()) << (boxes.Count() ? boxes.Last().text : "");
}

// Image sizes whose sectors do not fit 32 bits, or leave the user disk nothing, are refused with
// a message before the writer is called; the largest that fits passes unwrapped.
TEST_F(ImageFixture, SizesThatDoNotFitAreRefusedBeforeTheWriter)
{
    // Sizes are MB strings, with HASSYSDISK=1. 2097151 * 2048 = 0xFFFFF800 still fits 32 bits,
    // while 2097152 * 2048 = 2^32 does not. With 2097150 for SYSSIZE, the user disk keeps 2048 and
    // the system disk 2097150 * 2048 = 0xFFFFF000. "4294967297" is 2^32 + 1, which would become 1
    // if cut to 32 bits, and it is refused. "4","4" leaves the user disk nothing.
    const struct {
        const char* image;
        const char* sys;   // with HASSYSDISK=1
        bool fits;
        DWORD user, system;
    } cases[] = {
        {"1", "2", false, 0, 0},        {"2097152", "0", false, 0, 0}, {"0", "0", false, 0, 0},
        {"-1", "0", false, 0, 0},       {"99999999999", "0", false, 0, 0}, {"4294967297", "1", false, 0, 0},
        {"4", "4", false, 0, 0},        {"4", "-1", false, 0, 0},      {"abc", "0", false, 0, 0},
        {"2097151", "0", true, 0xFFFFF800u, 0}, {"2097151", "2097150", true, 2048, 0xFFFFF000u},
        {"8", "2", true, 12288, 4096},
    };
    Images();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.image) + " " + c.sys);
        std::string project = work.Write("sizes.wbi", std::string("[VeltaneTool]\r\nImageSize=") + c.image +
                                                          "\r\nHASSYSDISK=1\r\nSYSSIZE=" + c.sys + "\r\n");
        WriterProjectKeys keys = ReadWriterProjectKeys(project.c_str(), FALSE);
        // Both outputs start at 1 so the test can see that a refused size sets them to 0.
        DWORD user = 1, sys = 1;
        EXPECT_EQ(c.fits, WriterImageSectors(keys, user, sys) != FALSE);
        EXPECT_EQ(c.user, user);
        EXPECT_EQ(c.system, sys);
        // Only refused sizes go on through the frame, to check its message.
        if (c.fits)
            continue;
        // Through Project/Write's operation: the message, and no call of the writer.
        f.p->m_strProjectPath = project.c_str();
        ModalAnswerer boxes;
        f.p->WriteImageFor(0, out.c_str());
        ASSERT_EQ(1u, boxes.Count());
        EXPECT_EQ(0u, boxes.Last().text.find("The project's image sizes do not fit: ImageSize ")) << boxes.Last().text;
        EXPECT_NE(std::string::npos, boxes.Last().text.find("ImageSize must be 1 to 2097151 MB and larger than SYSSIZE."));
        // Calls() is checked after every refused case, so none of them reached the component.
        EXPECT_TRUE(program.Calls().empty());
        EXPECT_FALSE(f.p->m_bImageWritten);
    }
}

TEST_F(ImageFixture, WithoutASystemImageTheSecondImageIsEmptyAndHasNoBackup)
{
    Images(false);
    ModalAnswerer boxes;
    f.p->WriteImageFor(0, out.c_str());
    EXPECT_EQ(0u, boxes.Count());
    auto calls = program.Calls();
    ASSERT_EQ(1u, calls.size());
    // Index 5 is the second image, left empty when no system image exists.
    EXPECT_EQ("", calls[0][5]);
    EXPECT_TRUE(f.p->m_strTempSysImage.IsEmpty());
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(work.File("demo_sys.bak").c_str()));
    EXPECT_EQ(userBytes, ReadFileBytes(work.File("demo_user.bak")));
}

// With no images written, the frame reports the missing user image, still calls the component, and
// shows the component's own read failure: two boxes and one traced call.
TEST_F(ImageFixture, AMissingUserImageIsReportedAndTheOperationGoesOn)
{
    ModalAnswerer boxes;
    f.p->WriteImageFor(0, out.c_str());
    ASSERT_EQ(2u, boxes.Count());
    EXPECT_EQ("User Disk file [" + user + "] is not found", boxes.Seen()[0].text);
    // The component could not read it, and says so.
    EXPECT_EQ("Write fail\n" + user + "\nCannot read " + user + ".", boxes.Seen()[1].text);
    EXPECT_EQ(1u, program.Calls().size());
    EXPECT_FALSE(f.p->m_bImageWritten);
}

// An absent component is named by its full path in the private folder.
TEST_F(ImageFixture, AMissingComponentOrEntryIsReported)
{
    Images();
    const std::string dll = program.dir.File("Z61QK83Writer.dll");
    ::DeleteFileA(dll.c_str());
    {
        ModalAnswerer boxes;
        f.p->WriteImageFor(0, out.c_str());
        ASSERT_EQ(1u, boxes.Count());
        EXPECT_EQ("Load '" + dll + "' failed !!", boxes.Last().text);
    }
    // A module without the entry: every operation names it as other tools know it.
    ASSERT_TRUE(::CopyFileA((ProgramFolder() + "ide_testmodule.dll").c_str(), dll.c_str(), FALSE));
    // 18 is the sized upload (0x12). All four operations report the same missing entry.
    for (int op : {0, 2, 3, 18}) {
        ModalAnswerer boxes;
        f.p->WriteImageFor(op, out.c_str());
        ASSERT_EQ(1u, boxes.Count()) << op;
        EXPECT_EQ("Get process address of 'Z61QK83Write' failed !!", boxes.Last().text);
    }
    // Neither the absent module nor the substitute module traced anything.
    EXPECT_TRUE(program.Calls().empty());
}

// failOp is the trace code the component refuses, while operation is WriteImageFor's number (18
// for 0x12). Uploads name the user upload file and Write and Verify the user image, each followed
// by the component's reason.
TEST_F(ImageFixture, TheComponentsFailuresAreReportedPerOperation)
{
    Images();
    // What failed, on which file, and the reason the component gave.
    const std::string upload = work.File("demo_user_upload.bin");
    struct { int failOp, operation; std::string text; } rows[] = {
        {1, 0, "Write fail\n" + user}, {2, 2, "Upload fail\n" + upload}, {3, 3, "Verify fail\n" + user},
        {0x12, 18, "Upload fail\n" + upload},
    };
    for (auto& r : rows) {
        program.SetFail(r.failOp);
        ModalAnswerer boxes;
        f.p->WriteImageFor(r.operation, out.c_str());
        ASSERT_EQ(1u, boxes.Count()) << r.operation;
        EXPECT_EQ("Error: ", boxes.Last().caption);
        EXPECT_EQ(r.text + "\nThe writer refused the operation.", boxes.Last().text);
        EXPECT_FALSE(f.p->m_bImageWritten);   // a failed Write leaves no written image
    }
}

// OnProjectVerify is called directly because its command is disabled here. Without a prior Write
// it stops with the "Need to build" message and makes no call.
TEST_F(ImageFixture, VerifyAndUploadBeforeAnyWrite)
{
    Images();
    {
        ModalAnswerer boxes;
        f.p->OnProjectVerify();   // the command itself is disabled without a project (and image names)
        ASSERT_EQ(1u, boxes.Count());
        EXPECT_EQ("Error: ", boxes.Last().caption);
        EXPECT_EQ("Need to build\nVerify compares the target's storage with the images of the last "
                  "Project/Write: build the project and write it first.", boxes.Last().text);
        EXPECT_TRUE(program.Calls().empty());
    }
    // Sizes outside the range come back as 32 after their warning; the dialog still counts as OK.
    struct { const char* user; const char* sys; const char* userOut; const char* sysOut; int warnings; } rows[] = {
        {"64", "32", "64", "32", 0},
        {"0", "4194304", "32", "32", 2},
    };
    for (auto& r : rows) {
        ModalAnswerer boxes;
        // The dialog is answered OK after typing both sizes. Out-of-range values are warned about
        // system first, then user, and both become 32.
        boxes.Queue(ModalAnswer(IDOK).Type(IDC_UPLOAD_USER_SIZE, r.user).Type(IDC_UPLOAD_SYS_SIZE, r.sys));
        f.p->UploadWithSizes(out.c_str());
        ASSERT_EQ(1u + r.warnings, boxes.Count());
        EXPECT_EQ("Upload Size Setting", boxes.Seen()[0].caption);
        if (r.warnings) {
            EXPECT_EQ("The setting of system disk size is wrong", boxes.Seen()[1].text);
            EXPECT_EQ("System Disk Size", boxes.Seen()[1].caption);
            EXPECT_EQ("The setting of user disk size is wrong", boxes.Seen()[2].text);
        }
        char sz[32] = "";
        GetPrivateProfileStringA("Sizes", "User", "", sz, sizeof sz, work.File("uploadsize.ini").c_str());
        EXPECT_STREQ(r.userOut, sz);
        GetPrivateProfileStringA("Sizes", "Sys", "", sz, sizeof sz, work.File("uploadsize.ini").c_str());
        EXPECT_STREQ(r.sysOut, sz);
        auto calls = program.Calls();
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ("0x12", calls.back()[8]);
        // The sector counts passed are twice the entered sizes: 64 becomes "128" and 32 becomes
        // "64".
        EXPECT_EQ(std::to_string(atoi(r.userOut) * 2), calls.back()[4]);
        EXPECT_EQ(std::to_string(atoi(r.sysOut) * 2), calls.back()[6]);
        EXPECT_EQ("UserBootProgram_USB.bin", calls.back()[1]);
    }
    // Cancel uploads nothing.
    size_t n = program.Calls().size();
    ModalAnswerer boxes;
    boxes.Queue(ModalAnswer(IDCANCEL));
    f.p->UploadWithSizes(out.c_str());
    EXPECT_EQ(n, program.Calls().size());
}

// The upload sizes are kept in a file written whole, the project's Version key in the project
// file: one that cannot be read is not written (its other keys would go), one that cannot be
// written stays, and either is told once, naming the file and the reason.
TEST_F(ImageFixture, SettingsAndProjectFilesThatCannotBeReadOrWrittenAreLeftAsTheyWere)
{
    Images();
    const std::string sizes = work.File("uploadsize.ini"), project = work.File("demo.wbi");
    const std::string oldSizes = "[Other]\r\nKeep=1\r\n[Sizes]\r\nUser=16\r\nSys=8\r\n";
    const std::string oldProject = ReadFileBytes(project);
    // The two HeldFile modes give two different messages: a file that cannot be read is left
    // untouched, and one that cannot be saved stays as it was.
    for (auto how : {HeldFile::kNoReadSharing, HeldFile::kReadOnly}) {
        SCOPED_TRACE(HeldFile::Name(how));
        const std::string failure = HeldFile::KeepsFromReading(how)
                                        ? "\nThe file could not be read, so nothing was written to it.\n"
                                        : "\nThe file could not be saved.\n";
        // The sizes file is rewritten each round with an [Other] section, so the check below also
        // proves that other keys survive.
        WriteFileBytes(sizes, oldSizes);
        {
            HeldFile held(sizes, how);
            ModalAnswerer boxes;
            boxes.Queue(ModalAnswer(IDOK).Type(IDC_UPLOAD_USER_SIZE, "64").Type(IDC_UPLOAD_SYS_SIZE, "32"));
            f.p->UploadWithSizes(out.c_str());
            ASSERT_EQ(2u, boxes.Count());
            EXPECT_EQ("Error: ", boxes.Seen()[1].caption);
            EXPECT_EQ(0u, boxes.Seen()[1].text.find(sizes + failure)) << boxes.Seen()[1].text;
            // The save failure does not stop the upload: 64 still becomes 128 user sectors.
            EXPECT_EQ(128u, f.p->m_nUserSectors);   // the upload itself goes on
        }
        EXPECT_EQ(oldSizes, ReadFileBytes(sizes));

        // CloseProject writes the project's Version key, so a held project file gets the same one
        // message.
        f.p->m_strProjectPath = project.c_str();
        {
            HeldFile held(project, how);
            ModalAnswerer boxes;
            EXPECT_TRUE(f.p->CloseProject(FALSE));
            ASSERT_EQ(1u, boxes.Count());
            EXPECT_EQ(0u, boxes.Last().text.find(project + failure)) << boxes.Last().text;
        }
        EXPECT_EQ(oldProject, ReadFileBytes(project));
    }
}

TEST_F(ImageFixture, WriteIsDisabledByTheEnforceMaskAndVerifyWithoutAProject)
{
    // With the enforce mask at this value the Write command reports disabled. Verify and Upload
    // are disabled because the fixture opens no project.
    f.p->m_dwEnforceDisable = 0x400;
    EXPECT_EQ(0, Update(f.p, ID_PROJECT_WRITE).nEnabled);
    f.p->m_dwEnforceDisable = 0;
    EXPECT_EQ(0, Update(f.p, ID_PROJECT_VERIFY).nEnabled);
    EXPECT_EQ(0, Update(f.p, ID_PROJECT_UPLOAD).nEnabled);
}

// Verify loads the component, but only a close after a Write frees it. GetModuleHandleA then
// returning null shows the DLL has left the process.
TEST_F(ImageFixture, ClosingTheProjectReleasesTheComponentOnlyAfterAWrite)
{
    Images();
    ModalAnswerer boxes;
    const std::string dll = program.dir.File("Z61QK83Writer.dll");
    // Verify loads the component without writing anything: it stays for the next project.
    f.p->WriteImageFor(3, out.c_str());
    HMODULE hLoaded = f.p->m_hWriterDll;
    ASSERT_NE(nullptr, hLoaded);
    ASSERT_NE(nullptr, f.p->m_pfnWriterWrite);
    EXPECT_TRUE(f.p->CloseProject(FALSE));
    EXPECT_EQ(hLoaded, f.p->m_hWriterDll);
    EXPECT_NE(nullptr, f.p->m_pfnWriterWrite);
    EXPECT_EQ(hLoaded, GetModuleHandleA(dll.c_str()));

    // After a Write (of the next project) the close frees it and forgets its entry.
    const CString strProject = work.File("demo.wbi").c_str();
    f.p->m_strProjectPath = strProject;
    f.p->WriteImageFor(0, out.c_str());
    ASSERT_TRUE(f.p->m_bImageWritten);
    EXPECT_TRUE(f.p->CloseProject(FALSE));
    EXPECT_EQ(nullptr, f.p->m_hWriterDll);
    EXPECT_EQ(nullptr, f.p->m_pfnWriterWrite);
    EXPECT_EQ(nullptr, GetModuleHandleA(dll.c_str()));
    // A later Write loads it again.
    f.p->m_strProjectPath = strProject;
    f.p->WriteImageFor(0, out.c_str());
    EXPECT_TRUE(f.p->m_bImageWritten);
    // Three calls in all: the verify, the first write and the write after the reload.
    EXPECT_EQ(3u, program.Calls().size());
}

// Runs the queue until the build has finished; the bound only guards against a hang.
bool WaitBuilt(CMainFrame* p)
{
    // At most 2400 rounds. If no build was started, m_bBuilding is already false and the loop is
    // skipped.
    for (int i = 0; i < 2400 && p->m_bBuilding; i++)
        PumpMessages(25);
    // One more pump handles what the build's end posted before the test checks.
    PumpMessages();
    return !p->m_bBuilding;
}

// With AutoCheckModification on, Write first asks whether to build. Cancel makes no call. No
// writes the stale images. Yes builds, waits, then writes the new images. The stale images'
// contents tell which images were written.
TEST(WriterBuildQuestion, WriteAsksFirstWhenTheSourcesChanged)
{
    struct Row {
        const char* name;
        int answer;
        bool built;     // the build ran and the write took its images
        size_t calls;   // writes
    } rows[] = {
        {"cancel writes nothing", IDCANCEL, false, 0},
        {"no writes the old images", IDNO, false, 1},
        {"yes builds, then writes", IDYES, true, 1},
    };
    const std::string stale = std::string(700, 'o') + "old image";
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        SampleCopy sample;
        WritePrivateProfileStringA("Project", "AutoCheckModification", "1", sample.Project().c_str());
        WritePrivateProfileStringA("Project", "AutoOpenReport", "0", sample.Project().c_str());
        MainFrame f;
        ASSERT_TRUE(f.p->InitProjectManager());
        {
            // Answers No to any box shown while the sample opens, so opening cannot block.
            ModalAnswerer opening(IDNO);
            ASSERT_TRUE(f.p->OpenProject(sample.Project().c_str()));
        }
        // The writer folder is set up after opening, so g_szAppDir points at it only for the
        // write.
        WriterFolder program;
        // Images left from an earlier build, older than what the sources now make.
        const WriterImageNames names = FormWriterImageNames(f.p->GetOutputFile());
        // Creates the images' folder so the stale images can be placed where the write looks for
        // them.
        CString strFolder = names.strUser.Left(names.strUser.ReverseFind('\\'));
        CreateDirectoryA(strFolder, nullptr);
        WriteFileBytes((LPCSTR)names.strUser, stale);
        WriteFileBytes((LPCSTR)names.strSys, stale);

        ModalAnswerer boxes;
        boxes.Queue(r.answer);
        f.Command(ID_PROJECT_WRITE);
        ASSERT_TRUE(WaitBuilt(f.p));
        ASSERT_LE(1u, boxes.Count());
        EXPECT_EQ("Source files or options of project changed! Build it now?", boxes.Seen()[0].text);
        // Exactly one box is expected, the question: neither the build nor the write may report
        // anything.
        EXPECT_EQ(1u, boxes.Count()) << boxes.Last().text;
        EXPECT_EQ(r.calls, program.Calls().size());
        EXPECT_EQ(r.calls != 0, !!f.p->m_bImageWritten);
        const std::string user = ReadFileBytes((LPCSTR)names.strUser);
        // Only a build replaces the stale user image, so a changed file means the build ran.
        EXPECT_EQ(r.built, user != stale);
        if (r.calls) {
            // The storage holds the user image the write found: the stale one, or the build's.
            EXPECT_EQ(user, program.Storage().substr(0, user.size()));
            EXPECT_EQ(user, ReadFileBytes((LPCSTR)names.strUserBackup));
        }
        EXPECT_TRUE(f.p->CloseProject(FALSE));
    }
}

// Verify and Upload are enabled only for a normal project, never for one of kind PM_KIND_OBJ,
// while Write is enabled for both. A running build disables Verify and Write.
TEST(WriterEnabling, VerifyAndUploadNeedAProjectNotMadeAroundAnObjectFile)
{
    ModalAnswerer boxes(IDNO);
    for (int kind : {PM_KIND_NORMAL, PM_KIND_OBJ}) {
        SCOPED_TRACE(kind);
        SampleCopy sample;
        WritePrivateProfileStringA("Project", "Kind", std::to_string(kind).c_str(), sample.Project().c_str());
        MainFrame f;
        ASSERT_TRUE(f.p->InitProjectManager());
        ASSERT_TRUE(f.p->OpenProject(sample.Project().c_str()));
        int enabled = kind == PM_KIND_NORMAL ? 1 : 0;
        EXPECT_EQ(enabled, Update(f.p, ID_PROJECT_VERIFY).nEnabled);
        EXPECT_EQ(enabled, Update(f.p, ID_PROJECT_UPLOAD).nEnabled);
        EXPECT_EQ(1, Update(f.p, ID_PROJECT_WRITE).nEnabled);
        // Nothing while a build runs.
        f.p->m_bBuilding = TRUE;
        EXPECT_EQ(0, Update(f.p, ID_PROJECT_VERIFY).nEnabled);
        EXPECT_EQ(0, Update(f.p, ID_PROJECT_WRITE).nEnabled);
        f.p->m_bBuilding = FALSE;
        EXPECT_TRUE(f.p->CloseProject(FALSE));
    }
}

} // namespace
