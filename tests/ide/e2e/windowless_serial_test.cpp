// The real program's roads without a window: /hide /build builds a project through the
// project-manager component and ends; /hide alone ends at once. Each run uses a private copy
// of the program folder, started as ./run starts it (from the program folder, the sample
// project named relative to it).
#include <gtest/gtest.h>
#include "tests/harness/harness.h"
#include "tests/harness/held_file.h"
#include "tests/harness/ide/ide_process.h"
#include "tests/harness/small_disk.h"

namespace {

size_t CountOf(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// Runs the program to its end, noting whether any window of it showed meanwhile and whether
// the instance registry held its entry (the ends of a run are looked at as often as the
// platform lets a test: a window that flashes may escape, a window that stays is always seen).
struct Outcome {
    int exitCode = -1;
    bool windowShown = false;
    bool registered = false;
    DWORD recordedWindow = 1;
};

Outcome RunToEnd(vt::IdeProcess& process)
{
    Outcome run;
    while (process.Running()) {
        if (!vt::ProcessWindows(process.Id()).empty())
            run.windowShown = true;
        DWORD window = 1;
        if (vt::FindInstance(process.Id(), &window)) {
            run.registered = true;
            run.recordedWindow = window;
        }
        Sleep(5);
    }
    run.exitCode = process.Wait();
    return run;
}

// A build of the sample takes seconds: the registry's entry is seen while it runs.
TEST(WindowlessStart, HideBuildBuildsTheSampleWritingItsLinesToZideMsg)
{
    vt::ProgramCopy copy;
    vt::IdeProcess process(copy, std::string(vt::ProgramCopy::SampleProject()) + " /hide /build");
    ASSERT_TRUE(process.Started());
    Outcome run = RunToEnd(process);
    EXPECT_EQ(0, run.exitCode);
    EXPECT_FALSE(run.windowShown);
    EXPECT_TRUE(run.registered);
    EXPECT_EQ(0u, run.recordedWindow);   // the windowless road has no main window to record
    std::string lines = vt::ReadFileBytes(copy.Folder() + "ZideMsg.txt");
    EXPECT_EQ(1u, CountOf(lines, "warning:")) << lines;
    EXPECT_NE(std::string::npos, lines.find(copy.Folder() + "sample\\main.asm(18): warning:")) << lines;
    EXPECT_NE(std::string::npos, lines.find("0 error(s), 1 warning(s)")) << lines;
    EXPECT_FALSE(vt::FindInstance(process.Id()));
}

TEST(WindowlessStart, HideAloneEndsAtOnceWritingNothing)
{
    vt::ProgramCopy copy;
    vt::IdeProcess process(copy, "/hide");
    ASSERT_TRUE(process.Started());
    Outcome run = RunToEnd(process);
    EXPECT_NE(-1, run.exitCode);
    EXPECT_FALSE(run.windowShown);
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA((copy.Folder() + "ZideMsg.txt").c_str()));
    EXPECT_FALSE(vt::FindInstance(process.Id()));
}

// A run that fails, before its build or in it, leaves no earlier run's lines: the message
// file in the current folder is written anew and says why, with the project's name; nothing
// shows and the exit code is 1. A message file that cannot be written fails the run too, and is
// said on the standard error.
TEST(WindowlessStart, AFailedRunSaysWhyInTheMessageFileWrittenAnew)
{
    const char* const kStale = "Sample is up to date.\r\n";
    struct Case {
        const char* arguments;
        std::vector<const char*> said;   // empty: the message file is left as it was
        bool noComponent;
        bool heldMessages;   // the message file kept open by another program
    };
    const Case cases[] = {
        {"Z:\\nope\\Sample.wbi /build /hide", {"Z:\\nope\\Sample.wbi", "cannot be opened"}, false, false},
        // The first half of the project file: no file listed.
        {"sample\\Half.wbi /hide /build", {"Half.wbi", "lists no files"}, false, false},
        {"sample\\Sample.wbi /hide /build", {"Sample.wbi", "VeltaneProjectMgr.dll", "cannot be loaded"}, true, false},
        // A project without /build is not built, and says so.
        {"sample\\Sample.wbi /hide", {"Sample.wbi", "not built", "/build"}, false, false},
        // Cut inside its file lists, in the middle of an entry: the entries after it are lost.
        {"sample\\Cut.wbi /hide /build", {"Cut.wbi", "ends in the middle of an entry", "[Files.Application]"}, false, false},
        {"sample\\Sample.wbi /hide /build", {}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        vt::ProgramCopy copy;
        const std::string messages = copy.Folder() + "ZideMsg.txt";
        ASSERT_TRUE(vt::WriteFileBytes(messages, kStale));
        const std::string sample = vt::ReadFileBytes(copy.Folder() + "sample\\Sample.wbi");
        ASSERT_TRUE(vt::WriteFileBytes(copy.Folder() + "sample\\Half.wbi", sample.substr(0, sample.find("[Files."))));
        ASSERT_TRUE(vt::WriteFileBytes(copy.Folder() + "sample\\Cut.wbi", sample.substr(0, sample.find("sound.asm") + 3)));
        if (c.noComponent) {
            ASSERT_TRUE(DeleteFileA(copy.Program("VeltaneProjectMgr.dll").c_str()));
        }
        vt::HeldFile held(messages, vt::HeldFile::kNoReadSharing);
        if (!c.heldMessages)
            held.Release();
        const std::string errorOutput = copy.Folder() + "error-output.txt";
        vt::IdeProcess process(copy, c.arguments, "", "VeltaneTool.exe", -1, errorOutput);
        ASSERT_TRUE(process.Started());
        Outcome run = RunToEnd(process);
        EXPECT_EQ(1, run.exitCode);
        EXPECT_FALSE(run.windowShown);
        EXPECT_FALSE(vt::FindInstance(process.Id()));
        held.Release();
        const std::string lines = vt::ReadFileBytes(messages);
        const std::string said = vt::ReadFileBytes(errorOutput);
        if (c.said.empty()) {
            EXPECT_EQ(kStale, lines);
            EXPECT_NE(std::string::npos, said.find("error: the message file " + messages + " cannot be written")) << said;
            continue;
        }
        EXPECT_EQ("", said);
        EXPECT_EQ(std::string::npos, lines.find("up to date")) << lines;
        EXPECT_NE(std::string::npos, lines.find("error: ")) << lines;
        for (const char* part : c.said)
            EXPECT_NE(std::string::npos, lines.find(part)) << part << " in " << lines;
    }
}

// A report the disk cannot take (the current folder on a full disk) is said on the standard
// error, and the run fails, though the build went well.
TEST(WindowlessStart, AReportTheDiskCannotTakeIsSaidOnTheErrorOutput)
{
    vt::SmallDisk disk(64);
    if (!disk.Mounted())
        GTEST_SKIP() << "a full disk needs mounting a small tmpfs, which only root may do";
    disk.Fill();
    vt::ProgramCopy copy;
    const std::string errorOutput = copy.Folder() + "error-output.txt";
    vt::IdeProcess process(copy, "\"" + copy.Folder() + "sample\\Sample.wbi\" /hide /build", disk.Path(),
                           "VeltaneTool.exe", -1, errorOutput);
    ASSERT_TRUE(process.Started());
    Outcome run = RunToEnd(process);
    EXPECT_EQ(1, run.exitCode);
    EXPECT_FALSE(run.windowShown);
    const std::string said = vt::ReadFileBytes(errorOutput);
    EXPECT_NE(std::string::npos, said.find("error: the message file " + disk.Path() + "\\ZideMsg.txt")) << said;
    EXPECT_NE(std::string::npos, said.find("disk")) << said;
}

} // namespace
