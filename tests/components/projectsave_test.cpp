// A project save ended by force at any moment leaves the old file or the new one.
#include "tests/components/pmtesting.h"
#include <random>

using namespace pmt;

namespace {

const char kProjectsVar[] = "VT_SAVE_PROJECTS";
const char kReadyVar[] = "VT_SAVE_READY";
const int kProcesses = 3;     // the last saves the first one's projects too: two writers a file
const int kPerProcess = 10;   // projects one process saves in turn

// The open-file lists the saves take turns with: each save changes the file.
std::string OpenList(const std::string& folder, int which)
{
    std::string list;
    for (int i = 0; i < 40; ++i)
        list += folder + (which ? "main.asm" : "sound.asm") + std::string(1, '\0');
    return list + '\0';
}

std::string FolderOf(const std::string& path)
{
    return path.substr(0, path.find_last_of('\\') + 1);
}

// The sample with a long file list ("Other", numbered keys with gaps): a few tens of KB.
void Enlarge(const std::string& project)
{
    std::string other = "[Files.Other]\r\n";
    for (int i = 1; i <= 400; ++i)
        other += "File" + std::to_string(i * 3) + "=docs\\notes_" + std::to_string(i) + "_of_the_long_list.txt\r\n";
    std::string bytes = vt::ReadFileBytes(project);
    size_t at = bytes.find("[Files.Other]");
    ASSERT_NE(std::string::npos, at);
    bytes.replace(at, bytes.find('[', at + 1) - at, other);
    ASSERT_TRUE(vt::WriteFileBytes(project, bytes));
}

} // namespace

// Run by the test below as a process of its own: saves its projects in turn, over and over,
// until ended. One thread: the component is one agent a process, as in the IDE.
TEST(ProjectSave, DISABLED_SavesUntilEnded)
{
    char projects[4096] = "", ready[MAX_PATH] = "";
    ASSERT_TRUE(GetEnvironmentVariableA(kProjectsVar, projects, sizeof projects));
    ASSERT_TRUE(GetEnvironmentVariableA(kReadyVar, ready, MAX_PATH));
    HANDLE event = OpenEventA(EVENT_MODIFY_STATE, FALSE, ready);
    std::vector<std::string> paths;
    for (const char* p = projects; *p;) {
        const char* end = strchr(p, ';');
        paths.emplace_back(p, end ? end : p + strlen(p));
        p = end ? end + 1 : p + strlen(p);
    }
    OwnerWindow owner;
    Component pm(owner.hwnd);
    for (int i = 0;; ++i) {
        for (const std::string& path : paths) {
            ASSERT_TRUE(pm->OpenProject(path.c_str())) << path;
            ASSERT_TRUE(pm->SaveProject(OpenList(FolderOf(path), i % 2).c_str())) << "a save failed: " << GetLastError();
            pm->CloseProject(FALSE, nullptr);
        }
        if (i == 1)
            SetEvent(event);
    }
}

TEST(ProjectSave, EndedByForceAtSeededMomentsLeavesTheOldOrTheNewFile)
{
    SampleCopy sample;
    Enlarge(sample.Project());
    std::string folder = sample.Folder();
    // The two whole files the saves alternate between.
    std::string forms[2];
    OwnerWindow owner;
    Component pm(owner.hwnd);
    ASSERT_TRUE(pm->OpenProject(sample.Project().c_str()));
    for (int which : {0, 1}) {
        ASSERT_TRUE(pm->SaveProject(OpenList(folder, which).c_str()));
        forms[which] = vt::ReadFileBytes(sample.Project());
    }
    pm->CloseProject(FALSE, nullptr);
    ASSERT_NE(forms[0], forms[1]);
    ASSERT_GT(forms[0].size(), 15000u);

    // Saving processes at once, each on copies of its own, each ended at a moment of the
    // seeded sequence, in the middle of one of its saves: every file they save is checked, the
    // one cut short among them. Two of them save the same files,
    // as two IDEs on one project do. A saver runs until ended: one that a failed assertion
    // leaves behind is ended with its object.
    char exe[MAX_PATH];
    GetModuleFileNameA(nullptr, exe, MAX_PATH);
    struct Saver {
        std::vector<std::string> projects;
        HANDLE ready = nullptr;
        vt::ChildProcess process;
        ~Saver() { if (ready) CloseHandle(ready); }
    } savers[kProcesses];
    for (int i = 0; i < kProcesses; ++i) {
        Saver& s = savers[i];
        std::string list;
        for (int k = 0; k < kPerProcess; ++k) {
            s.projects.push_back(folder + "Sample" + std::to_string(i % (kProcesses - 1)) + "_" + std::to_string(k) + ".wbi");
            if (i < kProcesses - 1) {
                ASSERT_TRUE(vt::WriteFileBytes(s.projects.back(), forms[1]));
            }
            list += s.projects.back() + ";";
        }
        std::string ready = "vt-save-ready-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(i);
        s.ready = CreateEventA(nullptr, TRUE, FALSE, ready.c_str());
        SetEnvironmentVariableA(kProjectsVar, list.c_str());
        SetEnvironmentVariableA(kReadyVar, ready.c_str());
        std::string line = std::string("\"") + exe +
                           "\" --gtest_filter=ProjectSave.DISABLED_SavesUntilEnded --gtest_also_run_disabled_tests";
        ASSERT_TRUE(s.process.Start(exe, line));
    }
    SetEnvironmentVariableA(kProjectsVar, nullptr);
    SetEnvironmentVariableA(kReadyVar, nullptr);
    std::mt19937 seeded(80);
    for (int i = 0; i < kProcesses; ++i) {
        Saver& s = savers[i];
        HANDLE waits[2] = {s.ready, s.process.Process()};
        EXPECT_EQ(WAIT_OBJECT_0, WaitForMultipleObjects(2, waits, FALSE, 120000)) << "saver " << i << " did not save";
    }
    for (int i = 0; i < kProcesses; ++i) {
        Saver& s = savers[i];
        Sleep(seeded() % 40);
        s.process.End(9);
    }
    int moments = 0;
    for (int i = 0; i < kProcesses - 1; ++i)
        for (const std::string& project : savers[i].projects) {
            std::string bytes = vt::ReadFileBytes(project);
            EXPECT_TRUE(bytes == forms[0] || bytes == forms[1]) << project << ": " << bytes.size() << " bytes left";
            ++moments;
        }
    EXPECT_EQ(20, moments);

    // The next open and save work, and take away what the ended saves left beside the file.
    for (const Saver& s : savers)
        for (const std::string& project : s.projects) {
            if (project != savers[0].projects[0])
                DeleteFileA(project.c_str());
        }
    ASSERT_TRUE(pm->OpenProject(savers[0].projects[0].c_str()));
    ASSERT_TRUE(pm->SaveProject(OpenList(folder, 0).c_str()));
    EXPECT_EQ(forms[0], vt::ReadFileBytes(savers[0].projects[0]));
    WIN32_FIND_DATAA fd;
    HANDLE f = FindFirstFileA((savers[0].projects[0] + ".*.vtsave").c_str(), &fd);
    EXPECT_EQ(INVALID_HANDLE_VALUE, f) << "left beside the project: " << fd.cFileName;
    if (f != INVALID_HANDLE_VALUE)
        FindClose(f);
}
