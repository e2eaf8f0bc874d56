#include <gtest/gtest.h>
#include "files/ChosenPath.h"
#include "files/SafeFile.h"
#include "files/UserFile.h"
#include "tests/harness/harness.h"
#include <algorithm>

namespace {

// The one reader of a user's file, over what a name can lead to: a file of a disk (one named
// as a device of the system's included: the folder's file is read, not the device), an empty
// one, a file of a memory disk, and what is no file on a disk (a named pipe, a terminal's
// master, a serial port, a file the system makes up as it is read). What is refused is
// refused before a read that could wait for good, with its reason; nothing of it is read.
TEST(UserFile, OnlyAFileOnADiskIsReadAndTheRestIsRefusedWithWhy)
{
    vt::TempDir dir;
    dir.Write("a.asm", "one\r\n");
    dir.Write("empty.asm", "");
    ASSERT_TRUE(vt::RunUnixProgram(dir.Path(), "cp a.asm com1.asm", dir.File("com1.asm"), true));
    ASSERT_TRUE(vt::RunUnixProgram(dir.Path(), "mkfifo pipe.asm", dir.File("pipe.asm"), true));
    struct Case {
        std::string path;
        DWORD error;
        std::string bytes;
    };
    std::vector<Case> cases = {
        {dir.File("a.asm"), 0, "one\r\n"},
        {dir.File("com1.asm"), 0, "one\r\n"},
        {dir.File("empty.asm"), 0, ""},
        {dir.File("gone.asm"), ERROR_FILE_NOT_FOUND, ""},
        {dir.File("pipe.asm"), vt::kErrorNotAFile, ""},
        {"Z:\\proc\\self\\status", vt::kErrorMadeUpFile, ""},
    };
    // The devices a machine has: a terminal's master and the first serial port (a Wine
    // prefix's dosdevices\com1 leads there).
    std::vector<std::string> links;
    for (const char* target : {"/dev/ptmx", "/dev/ttyS0"}) {
        std::string windows = std::string("Z:") + target;
        std::replace(windows.begin(), windows.end(), '/', '\\');
        WIN32_FIND_DATAA fd;
        HANDLE hFind = FindFirstFileA(windows.c_str(), &fd);
        if (hFind == INVALID_HANDLE_VALUE)
            continue;
        FindClose(hFind);
        const std::string name = std::string(target + 5) + ".asm";
        ASSERT_TRUE(vt::RunUnixProgram(dir.Path(), "ln -s " + std::string(target) + " " + name, dir.File(name), true));
        links.push_back(name);
        cases.push_back({dir.File(name), vt::kErrorNotAFile, ""});
    }
    // A memory disk's files hold what was written to them, an empty one too.
    const std::string shm = "Z:\\dev\\shm\\" + vt::UniqueName("vtuser");
    if (CreateDirectoryA(shm.c_str(), nullptr)) {
        ASSERT_TRUE(vt::WriteFileBytes(shm + "\\m.asm", "two\n"));
        ASSERT_TRUE(vt::WriteFileBytes(shm + "\\e.asm", ""));
        cases.push_back({shm + "\\m.asm", 0, "two\n"});
        cases.push_back({shm + "\\e.asm", 0, ""});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string bytes = "left";
        EXPECT_EQ(c.error, vt::ReadUserFile(c.path.c_str(), bytes));
        EXPECT_EQ(c.bytes, bytes);
        HANDLE h = nullptr;
        EXPECT_EQ(c.error, vt::OpenUserFile(c.path.c_str(), FILE_SHARE_READ, &h));
        EXPECT_EQ(c.error != 0, h == INVALID_HANDLE_VALUE);
        if (h != INVALID_HANDLE_VALUE)
            CloseHandle(h);
        // The one writer and the one chooser ask the same question: what is no file on a disk
        // is neither written nor replaced by a file, and a chooser refuses it with the reason.
        const bool bNotAFile = c.error == vt::kErrorNotAFile || c.error == vt::kErrorMadeUpFile;
        if (bNotAFile) {
            EXPECT_EQ(c.error, vt::SafeWriteFile(c.path.c_str(), std::string("x")));
            EXPECT_EQ(c.error, vt::OpenUserFile(c.path.c_str(), 0, &h)) << "still what it was";
        }
        EXPECT_EQ(bNotAFile ? c.path + "\n" + vt::NotAFileReason(c.error) : vt::ChosenPathProblem(c.path.c_str()),
                  vt::ChosenFileProblem(c.path.c_str()));
        // The user is told what the name leads to.
        const std::string reason = vt::SystemErrorText(c.error);
        if (c.error == vt::kErrorNotAFile) {
            EXPECT_EQ("This name leads to a device, a pipe or a socket, not to a file on a disk: the program neither "
                      "reads nor writes it.", reason);
        } else if (c.error == vt::kErrorMadeUpFile) {
            EXPECT_EQ("This name leads to a file the system makes up as it is read, not to a file on a disk: the "
                      "program neither reads nor writes it.", reason);
        }
    }
    for (const std::string& name : links)
        vt::RunUnixProgram(dir.Path(), "rm -f " + name, dir.File(name), false);
    vt::RunUnixProgram(dir.Path(), "rm -f pipe.asm", dir.File("pipe.asm"), false);
    vt::RemoveTree(shm);
}

} // namespace
