// The real program's windowless road with /debug: it builds the sample, then downloads it
// to the simulated board on the named port and runs it, all without a window. The board's
// trace in a private copy of the program folder tells what reached it; the message file
// says the download's outcome.
#include <gtest/gtest.h>
#include "tests/harness/harness.h"
#include "tests/harness/ide/ide_process.h"

namespace {

TEST(WindowlessDebug, BuildsDownloadsAndRunsOnTheNamedPort)
{
    vt::ProgramCopy copy;
    std::string sim = copy.Folder() + "ZComSim.ini";
    WritePrivateProfileStringA("Trace", "Enable", "1", sim.c_str());
    WritePrivateProfileStringA("Trace", "File", "trace.log", sim.c_str());
    vt::IdeProcess process(copy, std::string(vt::ProgramCopy::SampleProject()) + " /hide /debug:COM3");
    ASSERT_TRUE(process.Started());
    EXPECT_EQ(0, process.Wait());
    std::string lines = vt::ReadFileBytes(copy.Folder() + "ZideMsg.txt");
    EXPECT_NE(std::string::npos, lines.find("0 error(s), 1 warning(s)")) << lines;
    EXPECT_NE(std::string::npos, lines.find("Sample.obj downloaded to KV61A-S28 on COM3 and running.")) << lines;
    std::string trace = vt::ReadFileBytes(copy.Folder() + "trace.log");
    size_t open = trace.find("3 OpenBoard COM3 KV61A-S28");
    size_t download = trace.find("7 Download", open == std::string::npos ? 0 : open);
    size_t run = trace.find("10 Run", download == std::string::npos ? 0 : download);
    EXPECT_NE(std::string::npos, open) << trace;
    EXPECT_NE(std::string::npos, download) << trace;
    EXPECT_NE(std::string::npos, run) << trace;
}

// What would ask a user fails the run instead, and each step that fails says why: a part
// without a port in ZIDE.cfg (the port dialog had shown, every choice grey, and waited), a
// board that does not open (after the port check replaced the port asked for), a part the
// emulator does not know, a board that asks before its download (on a thread of its own). One copy: the runs after the first find the build up to date.
TEST(WindowlessDebug, EachFailedStepIsSaidAndNothingWaits)
{
    vt::ProgramCopy copy;
    const std::string sim = copy.Folder() + "ZComSim.ini";
    struct Case {
        const char* port;
        const char* section;   // a value changed for this run, in ZIDE.cfg or in ZComSim.ini
        const char* key;
        const char* value;
        bool inSim;
        std::vector<const char*> said;
    };
    const Case cases[] = {
        {"COM3", "Initial Comm Port", "KV61", nullptr, false,
         {"error: ", "no port is listed for the part KV61A-S28"}},
        {"LPT2", "Ports", "Fail", "USB", true,
         {"warning: the port LPT2 is not one the part KV61A-S28 uses (USB,COM): USB is used instead",
          "error: ", "the board could not be opened on USB"}},
        {"COM3", "Parts", "KV61A-S28", nullptr, true, {"error: ", "the emulator does not know the part KV61A-S28"}},
        // The board asks on the download's own thread: refused there too.
        {"COM3", "Switches", "AskOnDownload", "1", true,
         {"error: ", "was not downloaded", "the run stopped where it would wait for a user"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said.back());
        const std::string file = c.inSim ? sim : copy.Config();
        char before[256] = "";
        GetPrivateProfileStringA(c.section, c.key, "", before, sizeof before, file.c_str());
        WritePrivateProfileStringA(c.section, c.key, c.value, file.c_str());
        vt::IdeProcess process(copy, std::string(vt::ProgramCopy::SampleProject()) + " /hide /debug:" + c.port);
        ASSERT_TRUE(process.Started());
        bool windowShown = false;
        vt::PollUntil([&] {
            windowShown = windowShown || !vt::ProcessWindows(process.Id()).empty();
            return !process.Running();
        });
        EXPECT_EQ(1, process.Wait());
        EXPECT_FALSE(windowShown);
        WritePrivateProfileStringA(c.section, c.key, before[0] ? before : nullptr, file.c_str());
        const std::string lines = vt::ReadFileBytes(copy.Folder() + "ZideMsg.txt");
        for (const char* part : c.said)
            EXPECT_NE(std::string::npos, lines.find(part)) << part << " in " << lines;
        EXPECT_EQ(std::string::npos, lines.find("running.")) << lines;
    }
}

// A second run started from the same folder while the first writes its report leaves that
// report whole: it refuses, says why on the standard error and fails.
TEST(WindowlessDebug, ASecondRunFromTheSameFolderLeavesTheFirstsReportWhole)
{
    vt::ProgramCopy copy;
    const std::string hold = vt::UniqueName("hold-download");
    HANDLE release = CreateEventA(nullptr, TRUE, FALSE, hold.c_str());
    ASSERT_NE(nullptr, release);
    WritePrivateProfileStringA("Switches", "HoldDownload", hold.c_str(), (copy.Folder() + "ZComSim.ini").c_str());
    const std::string messages = copy.Folder() + "ZideMsg.txt";
    vt::IdeProcess first(copy, std::string(vt::ProgramCopy::SampleProject()) + " /hide /debug:COM3");
    ASSERT_TRUE(first.Started());
    // Built, and held in its download.
    EXPECT_TRUE(vt::PollUntil([&] { return vt::ReadFileBytes(messages).find("error(s)") != std::string::npos || !first.Running(); }));
    const std::string errorOutput = copy.Folder() + "error-output.txt";
    vt::IdeProcess second(copy, std::string(vt::ProgramCopy::SampleProject()) + " /hide /build", "", "VeltaneTool.exe", -1,
                          errorOutput);
    ASSERT_TRUE(second.Started());
    EXPECT_EQ(1, second.Wait());
    SetEvent(release);
    EXPECT_EQ(0, first.Wait());
    CloseHandle(release);
    const std::string said = vt::ReadFileBytes(errorOutput);
    EXPECT_NE(std::string::npos, said.find("error: another windowless run")) << said;
    EXPECT_NE(std::string::npos, said.find(messages)) << said;
    const std::string lines = vt::ReadFileBytes(messages);
    EXPECT_NE(std::string::npos, lines.find("------ Build: Sample")) << lines;
    EXPECT_EQ(lines.find("------ Build"), lines.rfind("------ Build")) << lines;
    EXPECT_EQ(std::string::npos, lines.find("up to date")) << lines;
    EXPECT_NE(std::string::npos, lines.find("Sample.obj downloaded to KV61A-S28 on COM3 and running.")) << lines;
}

} // namespace
