// The frame's project side on a real frame and the project-manager stand-in:
// open, close and reopen, the conversion of old project files, the log order
// and the writer state kept when a close is cancelled.
#include "tests/ide/app/mainframe_fixture.h"
#include "tests/harness/sample_copy.h"
#include "tests/harness/small_disk.h"
#include "files/SafeFile.h"
#include "resources/ideres.h"
#include "ide/app/AsmIDE.h"
#include "ide/projects/IDEPrjNameDlg.h"
#include "files/ChosenPath.h"
#include "files/UserFile.h"
#include <functional>
#include <fstream>
#include <algorithm>
#include <map>
#include <sstream>

namespace {

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string Value(const std::string& path, const char* section, const char* key)
{
    char buf[512] = "";
    GetPrivateProfileStringA(section, key, "", buf, sizeof buf, path.c_str());
    return buf;
}

std::vector<std::string> Requests(CMainFrame* p)
{
    std::vector<std::string> out;
    for (POSITION pos = p->m_listOutputRequests.GetHeadPosition(); pos;)
        out.push_back((LPCSTR)p->m_listOutputRequests.GetNext(pos));
    return out;
}

class Projects : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(frame.p);
        ASSERT_TRUE(frame.p->InitProjectManager());
    }
    void TearDown() override
    {
        if (frame.p && frame.p->m_bProjectOpen)
            frame.p->CloseProject(FALSE);
    }
    vt::ModalAnswerer answerer{IDNO};
    vt::SampleCopy sample;
    vt::MainFrame frame;
};

TEST_F(Projects, OpenCloseAndReopenTheSample)
{
    CMainFrame* p = frame.p;
    ASSERT_TRUE(p->OpenProject(sample.Project().c_str()));
    EXPECT_TRUE(p->m_bProjectOpen);
    EXPECT_EQ(sample.Project(), (LPCSTR)p->m_strProjectPath);
    EXPECT_STREQ("Sample", p->GetProjectWnd()->m_strProjectName);
    EXPECT_EQ(sample.Folder(), (LPCSTR)p->GetProjectWnd()->m_strProjectFolder);
    EXPECT_FALSE(p->GetProjectWnd()->IsWorkspaceEmpty());
    ASSERT_FALSE(p->m_listFindDir.IsEmpty());
    EXPECT_EQ(sample.Folder(), std::string(p->m_listFindDir.GetHead()) + "\\");
    auto* pApp = dynamic_cast<CAsmIDEApp*>(AfxGetApp());
    if (pApp && pApp->m_pRecentProjectList) {
        EXPECT_STREQ(sample.Project().c_str(), (*pApp->m_pRecentProjectList)[0]);
    }

    // The same project again: the "Result" page is cleared and the log named again, nothing reopens.
    p->m_listOutputRequests.RemoveAll();
    ASSERT_TRUE(p->OpenProject(sample.Project().c_str()));
    EXPECT_EQ(std::vector<std::string>({"clear 2", "log " + sample.Folder() + Value(sample.Project(), "Project", "MessageDump")}),
              Requests(p));

    ASSERT_TRUE(p->CloseProject(TRUE));
    EXPECT_FALSE(p->m_bProjectOpen);
    EXPECT_TRUE(p->m_strProjectPath.IsEmpty());
    EXPECT_TRUE(p->GetProjectWnd()->IsWorkspaceEmpty());
    EXPECT_EQ("2.00", Value(sample.Project(), "VeltaneTool", "Version"));
    // Opened through another spelling of its path, the project is known by its one form.
    std::string spelled = sample.Folder() + "..\\" + sample.Folder().substr(sample.dir.Path().size() + 1) + "SAMPLE.WBI";
    std::replace(spelled.begin(), spelled.end(), '\\', '/');
    ASSERT_TRUE(p->OpenProject(spelled.c_str()));
    EXPECT_TRUE(p->m_bProjectOpen);
    EXPECT_EQ(sample.Project(), (LPCSTR)p->m_strProjectPath);
    EXPECT_EQ(sample.Folder(), (LPCSTR)p->GetProjectWnd()->m_strProjectFolder);
    EXPECT_EQ(0u, answerer.Count()) << answerer.Last().text;
}

// A project file that cannot be opened says why in one box, naming the path as it was given: one
// that is missing, a named pipe or a link to a terminal's master (the reader's reason at once,
// where the pipe said "Invalid parameter" and the terminal did after seconds), or a name the
// system keeps for a device (named "\\.\com1" in its box).
TEST_F(Projects, AProjectFileThatCannotBeOpenedSaysWhyNamingThePathGiven)
{
    const std::string folder = sample.Folder();
    const std::string unix = folder.substr(0, folder.size() - 1);
    ASSERT_TRUE(vt::RunUnixProgram(unix, "mkfifo pipe.wbi", folder + "pipe.wbi", true));
    ASSERT_TRUE(vt::RunUnixProgram(unix, "ln -s /dev/ptmx pty.wbi", folder + "pty.wbi", true));
    ASSERT_TRUE(vt::RunUnixProgram(unix, "cp Sample.wbi com1.wbi", folder + "com1.wbi", true));
    struct Case {
        std::string path;
        std::string said;
    } cases[] = {
        {folder + "Nothing.wbi",
         "Unable to open project " + folder + "Nothing.wbi !!\n" + vt::SystemErrorText(ERROR_FILE_NOT_FOUND)},
        {folder + "pipe.wbi", folder + "pipe.wbi\n" + vt::NotAFileReason(vt::kErrorNotAFile)},
        {folder + "pty.wbi", folder + "pty.wbi\n" + vt::NotAFileReason(vt::kErrorNotAFile)},
        {folder + "com1.wbi", vt::ChosenPathProblem((folder + "com1.wbi").c_str())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        answerer.Clear();
        EXPECT_FALSE(frame.p->OpenProject(c.path.c_str()));
        ASSERT_EQ(1u, answerer.Count());
        EXPECT_EQ(c.said, vt::UnwrapPaths(answerer.Last().text));
        EXPECT_FALSE(frame.p->m_bProjectOpen);
    }
    vt::RunUnixProgram(unix, "rm -f pipe.wbi pty.wbi", folder + "pipe.wbi", false);
}

TEST_F(Projects, OldProjectFileIsConvertedOnceWithAnExactCopy)
{
    std::string path = sample.Folder() + "Old.wbi";
    ASSERT_TRUE(CopyFileA(sample.Fixture("SampleOld.wbi").c_str(), path.c_str(), FALSE));
    std::string original = ReadAll(path);
    ASSERT_EQ("", Value(path, "VeltaneTool", "Version"));
    frame.p->ConvertProjectFile(path.c_str());
    EXPECT_EQ(original, ReadAll(path + ".old"));
    // Every old folder section's files are in the new one, and each folder is listed once.
    for (const char* side : {"Sys", "User"}) {
        std::string section = std::string("UserDefine_") + side;
        std::string disk = side == std::string("Sys") ? "System Disk" : "User Disk";
        for (const char* folder : {"Application", "GraphicData", "AudioData", "Resource", "Other"}) {
            std::string oldSection = disk + " - " + folder;
            if (Value(path, oldSection.c_str(), "File1").empty())
                continue;
            int listed = 0;
            for (int i = 1; i <= 255; i++)
                listed += Value(path, section.c_str(), std::to_string(i).c_str()) == folder;
            EXPECT_EQ(1, listed) << section << " " << folder;
            std::vector<std::string> newFiles;
            std::string newSection = section + " - " + folder;
            for (int k = 1; !Value(path, newSection.c_str(), ("File" + std::to_string(k)).c_str()).empty(); k++)
                newFiles.push_back(Value(path, newSection.c_str(), ("File" + std::to_string(k)).c_str()));
            for (int i = 1; !Value(path, oldSection.c_str(), ("File" + std::to_string(i)).c_str()).empty(); i++) {
                std::string file = Value(path, oldSection.c_str(), ("File" + std::to_string(i)).c_str());
                EXPECT_NE(newFiles.end(), std::find(newFiles.begin(), newFiles.end(), file)) << file;
            }
        }
    }
}

TEST_F(Projects, AListedFolderGetsItsOldFilesAppended)
{
    std::string path = sample.dir.Path() + "\\Listed.wbi";
    vt::WriteFileBytes(path, "[UserDefine_Sys]\r\n1=Application\r\n"
                             "[UserDefine_Sys - Application]\r\nFile1=a.asm\r\nFile2=b.asm\r\n"
                             "[System Disk - Application]\r\nFile1=c.asm\r\n"
                             "[System Disk - Resource]\r\nFile1=tone.wav\r\n"
                             "[User Boot Program]\r\nFile1=ubp.bin\r\n");
    frame.p->ConvertProjectFile(path.c_str());
    EXPECT_EQ("a.asm", Value(path, "UserDefine_Sys - Application", "File1"));
    EXPECT_EQ("b.asm", Value(path, "UserDefine_Sys - Application", "File2"));
    EXPECT_EQ("c.asm", Value(path, "UserDefine_Sys - Application", "File3"));
    EXPECT_EQ("Resource", Value(path, "UserDefine_Sys", "2"));
    EXPECT_EQ("", Value(path, "UserDefine_Sys", "3"));
    EXPECT_EQ("tone.wav", Value(path, "UserDefine_Sys - Resource", "File1"));
    EXPECT_EQ("ubp.bin", Value(path, "Console UBP", "File1"));
}

// What the conversion cannot carry over is said, and the old file keeps it: a folder no free
// key can list is not copied at all, and files past 255 are counted.
TEST_F(Projects, WhatTheConversionCannotCarryOverIsSaid)
{
    std::string path = sample.dir.Path() + "\\Full.wbi";
    std::string allKeys = "[UserDefine_Sys]\r\n";
    for (int i = 1; i <= 255; i++)
        allKeys += std::to_string(i) + "=Folder" + std::to_string(i) + "\r\n";
    std::string many = "[User Disk - Other]\r\n";
    for (int i = 1; i <= 300; i++)
        many += "File" + std::to_string(i) + "=o" + std::to_string(i) + ".txt\r\n";
    const std::string text = allKeys + "[System Disk - Application]\r\nFile1=a.asm\r\nFile2=b.asm\r\n" + many;
    vt::WriteFileBytes(path, text);
    answerer.Clear();
    frame.p->ConvertProjectFile(path.c_str());
    ASSERT_EQ(1u, answerer.Count());
    EXPECT_EQ("Project " + path + " was converted in part; the old file is kept as " + path + ".old.\n\n"
              "[System Disk - Application]: not converted, all 255 keys of [UserDefine_Sys] are taken.\n"
              "[User Disk - Other]: 45 files not converted, a folder holds 255 at most.\n",
              vt::UnwrapPaths(answerer.Last().text));
    EXPECT_EQ("Warning: ", answerer.Last().caption);
    EXPECT_EQ(text, ReadAll(path + ".old"));
    EXPECT_EQ("", Value(path, "UserDefine_Sys - Application", "File1")) << "no files without a folder key";
    EXPECT_EQ("Other", Value(path, "UserDefine_User", "1"));
    EXPECT_EQ("o255.txt", Value(path, "UserDefine_User - Other", "File255"));
    EXPECT_EQ("", Value(path, "UserDefine_User - Other", "File256"));
}

TEST_F(Projects, TheNewLogIsNamedAfterThePreviousProjectIsClosed)
{
    CMainFrame* p = frame.p;
    std::string a = sample.Project();
    std::string b = sample.Folder() + "B.wbi";
    ASSERT_TRUE(CopyFileA(a.c_str(), b.c_str(), FALSE));
    WritePrivateProfileStringA("Project", "MessageDump", (sample.Folder() + "A.log").c_str(), a.c_str());
    WritePrivateProfileStringA("Project", "MessageDump", (sample.Folder() + "B.log").c_str(), b.c_str());
    ASSERT_TRUE(p->OpenProject(a.c_str()));
    p->m_listOutputRequests.RemoveAll();
    ASSERT_TRUE(p->OpenProject(b.c_str()));
    std::vector<std::string> seen = Requests(p);
    auto write = std::find(seen.begin(), seen.end(), "write log");
    auto log = std::find(seen.begin(), seen.end(), "log " + sample.Folder() + "B.log");
    ASSERT_NE(seen.end(), write);
    ASSERT_NE(seen.end(), log);
    EXPECT_LT(write - seen.begin(), log - seen.begin());
    // Reopening the open project names its log again.
    p->m_listOutputRequests.RemoveAll();
    ASSERT_TRUE(p->OpenProject(b.c_str()));
    EXPECT_EQ(std::vector<std::string>({"clear 2", "log " + sample.Folder() + "B.log"}), Requests(p));
}

// Opening a project takes no message until its documents are open (a large one, seconds): the
// file tree is painted as it is filled, before the documents open, and empty at once at a close
// (it showed the previous project until the pointer passed over it).
TEST_F(Projects, TheFileTreeIsPaintedAtOnceAtAnOpenAndAtAClose)
{
    CMainFrame* p = frame.p;
    std::string b = sample.Folder() + "B.wbi";
    ASSERT_TRUE(CopyFileA(sample.Project().c_str(), b.c_str(), FALSE));
    ASSERT_TRUE(p->OpenProject(sample.Project().c_str()));
    vt::PumpMessages();
    C_IDETreeCtrl& tree = p->GetProjectWnd()->GetFileView();
    ASSERT_TRUE(tree.IsWindowVisible());
    ASSERT_TRUE(tree.GetRootItem());
    const CString strBefore = tree.GetItemText(tree.GetRootItem());
    ASSERT_TRUE(p->OpenProject(b.c_str()));
    EXPECT_FALSE(::GetUpdateRect(tree.m_hWnd, nullptr, FALSE));
    ASSERT_TRUE(tree.GetRootItem());
    EXPECT_NE(strBefore, tree.GetItemText(tree.GetRootItem()));
    ASSERT_TRUE(p->CloseProject(FALSE));
    EXPECT_FALSE(::GetUpdateRect(tree.m_hWnd, nullptr, FALSE));
    EXPECT_FALSE(tree.GetRootItem());
}

// A line on the output window, as a build or a find gives one.
void AddLine(CMainFrame* p, const char* text)
{
    tagMessageRecord rec = {};
    rec.kind = 1;
    lstrcpynA(rec.text, text, sizeof rec.text);
    p->m_wndMessageBar.SendMessage(CU_WM_MESSAGE_RECORD, 0, reinterpret_cast<LPARAM>(&rec));
}

// The output log goes to the file the open project names, a relative name taken from the
// project's folder whatever the current folder (a file dialog moves it); no file is made while
// there is nothing to dump; a project that names none keeps none, whichever was open before.
TEST_F(Projects, TheLogGoesWhereTheOpenProjectSaysAndNowhereElse)
{
    CMainFrame* p = frame.p;
    ASSERT_TRUE(p->m_wndMessageBar.m_hWnd);
    ASSERT_EQ("Sample.log", Value(sample.Project(), "Project", "MessageDump"));
    const std::string log = sample.Folder() + "Sample.log", lib = sample.Folder() + "lib";
    ASSERT_TRUE(CreateDirectoryA(lib.c_str(), nullptr));
    const std::string other = sample.Folder() + "Other.wbi";
    ASSERT_TRUE(CopyFileA(sample.Project().c_str(), other.c_str(), FALSE));
    WritePrivateProfileStringA("Project", "MessageDump", nullptr, other.c_str());
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, other.c_str());
    vt::CurrentFolder here(lib);
    ::DeleteFileA(log.c_str());

    ASSERT_TRUE(p->OpenProject(sample.Project().c_str()));
    ASSERT_TRUE(p->CloseProject(FALSE));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(log.c_str())) << "nothing to dump";
    ASSERT_TRUE(p->OpenProject(sample.Project().c_str()));
    AddLine(p, "from Sample");
    ASSERT_TRUE(p->CloseProject(FALSE));
    EXPECT_EQ("from Sample\r\n", ReadAll(log));

    ASSERT_TRUE(p->OpenProject(other.c_str()));
    AddLine(p, "from Other");
    ASSERT_TRUE(p->CloseProject(FALSE));
    EXPECT_EQ("from Sample\r\n", ReadAll(log));
    for (const char* name : {"Sample.log", "ZideMsg.txt"})
        EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA((lib + "\\" + name).c_str())) << name;
    EXPECT_EQ(0u, answerer.Count()) << answerer.Last().text;
}

// A log that Close Project cannot write (its folder is not there, the disk is full) is written
// nowhere, and no box comes: the Build page, brought to the front, names the file (whole, up to
// the 259 characters a path may have) and says why,
// and no file of the log's name is left, empty or not.
TEST_F(Projects, ALogTheCloseCannotWriteIsSaidOnTheBuildPageInFront)
{
    CMainFrame* p = frame.p;
    vt::SmallDisk disk(64);
    const struct {
        const char* name;
        std::string log;
        std::vector<DWORD> errors;   // the reasons it may say
    } cases[] = {
        { "no such folder", sample.Folder() + "none\\Sample.log", { ERROR_PATH_NOT_FOUND } },
        // The longest path the program takes: the page names it whole.
        { "a long path", sample.Folder() + "none\\" + std::string(259 - sample.Folder().size() - 9, 'l') + ".log",
          { ERROR_PATH_NOT_FOUND } },
        { "a full disk", disk.Path() + "\\Sample.log", { ERROR_DISK_FULL, ERROR_HANDLE_DISK_FULL } },
    };
    if (disk.Mounted())
        disk.Fill();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.errors[0] == ERROR_DISK_FULL && !disk.Mounted())
            continue;
        WritePrivateProfileStringA("Project", "MessageDump", c.log.c_str(), sample.Project().c_str());
        WritePrivateProfileStringA(nullptr, nullptr, nullptr, sample.Project().c_str());
        ASSERT_TRUE(p->OpenProject(sample.Project().c_str()));
        AddLine(p, "from Sample");
        answerer.Clear();
        p->SendMessage(WM_COMMAND, ID_FILE_CLOSE_PROJECT);
        EXPECT_FALSE(p->m_bProjectOpen);
        EXPECT_EQ(0u, answerer.Count()) << answerer.Last().text;
        C_MessageCtrl* build = p->m_wndMessageBar.GetBuildPage();
        EXPECT_EQ(build, p->m_wndMessageBar.GetActivePage());
        ASSERT_FALSE(build->GetRecords().IsEmpty());
        const C_OutputRecord* rec = build->GetRecords().GetTail();
        EXPECT_EQ(CU_REC_ERROR, rec->kind);
        EXPECT_STRCASEEQ(c.log.c_str(), rec->File());
        std::vector<std::string> said;
        for (DWORD error : c.errors)
            said.push_back("The output log could not be written, nor anywhere else: " + vt::SystemErrorText(error));
        EXPECT_NE(said.end(), std::find(said.begin(), said.end(), std::string(rec->text))) << rec->text;
        EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(c.log.c_str()));
    }
    if (!disk.Mounted())
        GTEST_SKIP() << "the full disk needs mounting a tmpfs, which only root may do";
}

// "MessageDump" naming the project file or a file the project lists is refused when the project
// opens: the user is told, no log is kept, and closing the project leaves that file as it was.
TEST_F(Projects, ALogOverAFileOfTheProjectIsRefused)
{
    CMainFrame* p = frame.p;
    const std::string project = sample.Project(), main = sample.Folder() + "main.asm";
    const std::string projectText = ReadAll(project), mainText = ReadAll(main);
    std::string upper = project;
    CharUpperBuffA(&upper[0], (DWORD)upper.size());
    const std::string refused[] = { main, project, upper, "main.asm", ".\\sound.asm", sample.Folder() + "x\\..\\defs.inc" };
    vt::CurrentFolder here(sample.Folder());
    for (const std::string& value : refused) {
        SCOPED_TRACE(value);
        vt::WriteFileBytes(project, projectText);
        WritePrivateProfileStringA("Project", "MessageDump", value.c_str(), project.c_str());
        WritePrivateProfileStringA(nullptr, nullptr, nullptr, project.c_str());
        const std::string before = ReadAll(project);
        std::map<std::string, std::string> files;
        for (const char* name : { "main.asm", "sound.asm", "defs.inc" })
            files[name] = ReadAll(sample.Folder() + name);
        answerer.Clear();
        p->m_listOutputRequests.RemoveAll();
        ASSERT_TRUE(p->OpenProject(project.c_str()));
        ASSERT_EQ(1u, answerer.Count());
        EXPECT_EQ("The output log " + value + " (\"MessageDump\") would overwrite a file of the project " + project +
                      ": no output log is kept.",
                  vt::UnwrapPaths(answerer.Last().text));
        std::vector<std::string> requests = Requests(p);
        EXPECT_NE(requests.end(), std::find(requests.begin(), requests.end(), "log ")) << "no log kept";
        EXPECT_EQ(requests.end(), std::find(requests.begin(), requests.end(), "log " + value));
        ASSERT_TRUE(p->CloseProject(FALSE));
        // The close adds "Version" to the project file, nothing else.
        std::string after = ReadAll(project);
        EXPECT_NE(std::string::npos, after.find("Version=2.00"));
        EXPECT_NE(std::string::npos, after.find("[Project]"));
        EXPECT_GE(after.size(), before.size());
        for (const auto& f : files)
            EXPECT_EQ(f.second, ReadAll(sample.Folder() + f.first)) << f.first;
        EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA((sample.Folder() + "ZideMsg.txt").c_str()));
    }
    EXPECT_EQ(mainText, ReadAll(main));
}

TEST_F(Projects, CancelledCloseKeepsTheWriterState)
{
    CMainFrame* p = frame.p;
    ASSERT_TRUE(p->OpenProject(sample.Project().c_str()));
    std::string user = sample.dir.Path() + "\\user.tmp", sys = sample.dir.Path() + "\\sys.tmp";
    vt::WriteFileBytes(user, "u");
    vt::WriteFileBytes(sys, "s");
    p->m_bImageWritten = TRUE;
    p->m_strTempUserImage = user.c_str();
    p->m_strTempSysImage = sys.c_str();
    p->GetProjectWnd()->SetProjectModified(TRUE);
    answerer.Queue(IDCANCEL);
    EXPECT_FALSE(p->CloseProject(TRUE));
    ASSERT_EQ(1u, answerer.Count());
    EXPECT_EQ("Save Current Project ?", answerer.Last().text);
    EXPECT_TRUE(p->m_bProjectOpen);
    EXPECT_TRUE(p->m_bImageWritten);
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(user.c_str()));
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(sys.c_str()));
    // A close that goes through drops them.
    answerer.Queue(IDNO);
    EXPECT_TRUE(p->CloseProject(TRUE));
    EXPECT_FALSE(p->m_bImageWritten);
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(user.c_str()));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(sys.c_str()));
}

TEST_F(Projects, ViewTogglesShowAndHideTheBars)
{
    for (UINT nID : {ID_VIEW_PROJECT_BAR, ID_VIEW_OUTPUT_BAR, ID_VIEW_PREVIEW_BAR}) {
        SCOPED_TRACE(nID);
        bool before = frame.Visible(nID + 19134);
        frame.Command(nID);
        vt::PumpMessages();
        EXPECT_NE(before, frame.Visible(nID + 19134));
        if (nID == ID_VIEW_PREVIEW_BAR) {
            // The preview bar's dialog comes with its first showing, over the bar's inside.
            CWnd& dlg = frame.p->GetPreviewBar()->m_dlg;
            ASSERT_TRUE(::IsWindow(dlg.m_hWnd));
            EXPECT_TRUE(dlg.IsWindowVisible());
            CRect rcDlg, rcBar;
            dlg.GetWindowRect(&rcDlg);
            frame.p->GetPreviewBar()->GetWindowRect(&rcBar);
            EXPECT_FALSE(rcDlg.IsRectEmpty());
            EXPECT_EQ(rcDlg, rcDlg & rcBar);
        }
        frame.Command(nID);
        vt::PumpMessages();
        EXPECT_EQ(before, frame.Visible(nID + 19134));
    }
}

TEST(PreviewBar, ALayoutThatShowsTheBarBringsItBackWithItsDialog)
{
    const char kLayout[] = "BarState\\PreviewShown";
    {
        vt::MainFrame first;
        ASSERT_TRUE(first.p);
        first.p->ShowControlBar(first.p->GetPreviewBar(), TRUE, FALSE);
        vt::PumpMessages();
        first.p->SaveBarState(kLayout);
    }
    vt::MainFrame second;
    ASSERT_TRUE(second.p);
    C_IDEResPreviewBar* bar = second.p->GetPreviewBar();
    ASSERT_FALSE(bar->IsVisible());
    second.p->RestoreBarState(kLayout);
    vt::PumpMessages();
    EXPECT_TRUE(bar->IsVisible());
    ASSERT_TRUE(::IsWindow(bar->m_dlg.m_hWnd));
    EXPECT_TRUE(bar->m_dlg.IsWindowVisible());
}

TEST_F(Projects, OpenFilterAndDispatchByExtension)
{
    CMainFrame* p = frame.p;
    EXPECT_STREQ("Project Files (*.wbi)|*.wbi|Executable Files (*.obj)|*.obj|"
                 "Source files (*.asm;*.inc)|*.asm;*.inc|"
                 "Text files (*.asm;*.inc;*.txt;*.lst;*.map;*.ini)|*.asm;*.inc;*.txt;*.lst;*.map;*.ini|"
                 "All Files (*.*)|*.*||",
                 p->BuildOpenFilter());
    const struct {
        std::string path;
        DWORD noSpace;
        std::string message;   // empty: none
        bool projectOpen;
    } cases[] = {
        {"C:\\" + std::string(260, 'a') + ".wbi", 0, "C:\\" + std::string(260, 'a') + ".wbi\nThis path is 267 characters long: "
         "the program takes paths of at most 259 characters. Move the file to a folder with a shorter path, or give it a "
         "shorter name.", false},
        {sample.Folder() + "My Sample.wbi", 1, "Space in filename unsupported!", false},
        {sample.Folder() + "garbage.obj", 0, "Invalid OBJ file " + sample.Folder() + "garbage.obj!!", false},
        {sample.Project(), 1, "", true},
    };
    vt::WriteFileBytes(sample.Folder() + "garbage.obj", "not an object");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.substr(0, 60));
        answerer.Clear();
        p->m_dwNameWithoutSpace = c.noSpace;
        p->OpenChosenFile(c.path.c_str());
        if (c.message.empty()) {
            EXPECT_EQ(0u, answerer.Count());
        } else {
            ASSERT_EQ(1u, answerer.Count());
            // (A name longer than a line is broken too.)
            auto flat = [](std::string text) {
                text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());
                return text;
            };
            EXPECT_EQ(flat(c.message), flat(answerer.Last().text));
            EXPECT_EQ("Error: ", answerer.Last().caption);
        }
        EXPECT_EQ(c.projectOpen, p->m_bProjectOpen != FALSE);
    }
}

// A project opened through a link to its folder, and a file added through the real folder
// (Add File, its dialog): the project names the file relative to itself, so that a copy of the
// folder is a project of its own (it stored the file's full path).
TEST_F(Projects, AFileAddedThroughTheRealFolderOfAProjectOpenedThroughALinkIsStoredRelative)
{
    CMainFrame* p = frame.p;
    const std::string real = sample.Folder() + "extra.asm";
    ASSERT_TRUE(vt::WriteFileBytes(real, "; extra\r\n"));
    // The link goes before the copy is removed (the removal would follow it).
    struct Link {
        const vt::TempDir& dir;
        ~Link() { vt::RunUnixProgram(dir.Path(), "rm -f via", dir.File("via"), false); }
    } link{ sample.dir };
    ASSERT_TRUE(vt::RunUnixProgram(sample.dir.Path(), "ln -s sample via", sample.dir.File("via"), true));
    ASSERT_TRUE(p->OpenProject(sample.dir.File("via\\Sample.wbi").c_str()));
    answerer.Clear();
    answerer.Queue(vt::ModalAnswer(IDOK).Type(vt::kFileNameBox, real));
    p->GetProjectWnd()->GetFileView().SendMessage(WM_COMMAND, ID_FILEVIEW_ADD_TO_PROJECT);
    ASSERT_EQ(1u, answerer.Count());
    p->OnFileSaveProject();
    const std::string text = ReadAll(sample.Project());
    EXPECT_NE(std::string::npos, text.find("=extra.asm\n")) << text;
    EXPECT_EQ(std::string::npos, text.find(real)) << text;
    ASSERT_TRUE(p->CloseProject(FALSE));
}

TEST_F(Projects, KeywordFileTableIsReadFromTheConfiguration)
{
    C_IDEProjectWnd* pWnd = frame.p->GetProjectWnd();
    ASSERT_EQ(2u, pWnd->m_arrKeywordFiles.size());
    EXPECT_STREQ("txt", pWnd->m_arrKeywordFiles[0].first);
    EXPECT_STREQ("Default.ini", pWnd->m_arrKeywordFiles[0].second);
    EXPECT_STREQ("ini", pWnd->m_arrKeywordFiles[1].first);
    EXPECT_EQ(CString(g_szAppDir) + "ZIDE.cfg", pWnd->m_strConfigFile);
}

// Names in another alphabet, as the system's ANSI file dialog gives them to the program ('?'
// for each character the code page lacks): refused at Add File, with why, and never stored;
// an accented Latin name goes in. A project listing such names, or paths too long, opens the
// rest, names them, and keeps them in its file at the next save.
TEST_F(Projects, NamesOutsideTheCodePageAndOverlongEntriesAreRefusedNamedAndKept)
{
    CMainFrame* p = frame.p;
    const std::string folder = sample.Folder();
    const std::string cyrillic = folder + "\xD0\xB7\xD0\xB2\xD1\x83\xD0\xBA.asm";   // "zvuk"
    ASSERT_TRUE(vt::WriteFileUtf8(cyrillic, "; sound\r\n"));
    const std::string cafe = folder + "caf\xE9.asm";
    ASSERT_TRUE(vt::WriteFileBytes(cafe, "; cafe\r\n"));
    ASSERT_TRUE(p->OpenProject(sample.Project().c_str()));
    C_IDEFileView& view = p->GetProjectWnd()->GetFileView();

    answerer.Clear();
    answerer.Queue(vt::ModalAnswer(IDOK).TypeUtf8(vt::kFileNameBox, cyrillic));
    answerer.Queue(IDOK);
    answerer.Queue(IDCANCEL);   // the file dialog, left open by its refusal
    view.SendMessage(WM_COMMAND, ID_FILEVIEW_ADD_TO_PROJECT);
    ASSERT_EQ(3u, answerer.Count());
    EXPECT_EQ(folder + "????.asm\nThe name of this file or of a folder on its path has characters outside the "
                       "system's code page (shown as '?'): the program cannot use it. Rename the file or folder.",
              vt::UnwrapPaths(answerer.Seen()[1].text));
    answerer.Queue(vt::ModalAnswer(IDOK).Type(vt::kFileNameBox, cafe));
    view.SendMessage(WM_COMMAND, ID_FILEVIEW_ADD_TO_PROJECT);
    EXPECT_EQ(4u, answerer.Count());
    // Names the system keeps for a device, and a named pipe: refused with why, the dialog left
    // open (Add File closed and added nothing without a word; the pipe went in, and the build
    // said it could not read it).
    for (const char* name : {"con.asm", "com1.asm", "pipe.asm"}) {
        SCOPED_TRACE(name);
        const std::string make = std::string(name) == "pipe.asm" ? "mkfifo " : "cp main.asm ";
        ASSERT_TRUE(vt::RunUnixProgram(folder.substr(0, folder.size() - 1), make + name, folder + name, true));
        answerer.Clear();
        answerer.Queue(vt::ModalAnswer(IDOK).Type(vt::kFileNameBox, folder + name));
        answerer.Queue(IDOK);
        answerer.Queue(IDCANCEL);   // the file dialog, left open by its refusal
        view.SendMessage(WM_COMMAND, ID_FILEVIEW_ADD_TO_PROJECT);
        ASSERT_EQ(3u, answerer.Count());
        EXPECT_EQ(vt::ChosenFileProblem((folder + name).c_str()), vt::UnwrapPaths(answerer.Seen()[1].text));
    }
    EXPECT_NE(std::string::npos, answerer.Seen()[1].text.find("a pipe"));
    vt::RunUnixProgram(folder.substr(0, folder.size() - 1), "rm -f pipe.asm", folder + "pipe.asm", false);
    p->OnFileSaveProject();
    std::string text = ReadAll(sample.Project());
    EXPECT_EQ(std::string::npos, text.find("con.asm")) << text;
    EXPECT_EQ(std::string::npos, text.find("com1.asm")) << text;
    EXPECT_EQ(std::string::npos, text.find("pipe.asm")) << text;
    // The entry a line of its own, ended as the sample's lines are.
    EXPECT_NE(std::string::npos, text.find("=caf\xE9.asm\n")) << text;
    EXPECT_EQ(std::string::npos, text.find('?')) << text;
    ASSERT_TRUE(p->CloseProject(FALSE));

    // The project file lists the name as an ANSI program stored it, and a path of 265.
    const std::string overlong = vt::PathOfLength(sample.Folder().substr(0, folder.size() - 1), 265, ".asm");
    WritePrivateProfileStringA("Files.Application", "File4", "????.asm", sample.Project().c_str());
    WritePrivateProfileStringA("Files.Application", "File5", overlong.substr(folder.size()).c_str(),
                               sample.Project().c_str());
    answerer.Clear();
    answerer.Queue(IDOK);
    ASSERT_TRUE(p->OpenProject(sample.Project().c_str()));
    ASSERT_EQ(1u, answerer.Count());
    const vt::ModalSeen box = answerer.Last();
    const std::string boxText = vt::UnwrapPaths(box.text);
    EXPECT_EQ("Warning: ", box.caption);
    EXPECT_NE(std::string::npos, boxText.find("\n\n" + folder + "????.asm\nThe name of this file")) << boxText;
    EXPECT_NE(std::string::npos, boxText.find("\n\n" + overlong + "\nThis path is 265 characters long")) << boxText;
    // The box shows each path whole, wrapped, on the screen.
    EXPECT_FALSE(box.textCut);
    EXPECT_GE(box.rect.left, 0);
    EXPECT_LE(box.rect.right, GetSystemMetrics(SM_CXSCREEN));
    // The rest of the project is there; the entries stay in the file through a save.
    EXPECT_TRUE(p->m_bProjectOpen);
    EXPECT_EQ("main.asm", Value(sample.Project(), "Files.Application", "File1"));
    p->GetProjectWnd()->SetProjectModified(TRUE);
    p->OnFileSaveProject();
    EXPECT_EQ("????.asm", Value(sample.Project(), "Files.Application", "File4"));
    EXPECT_EQ(overlong.substr(folder.size()), Value(sample.Project(), "Files.Application", "File5"));
}

// A path typed in File > Open's own dialog, of 265 and 260 characters, is refused with why, in a
// box on the screen over the dialog, which stays open (the system's dialog had failed on it as a
// Cancel, or overrun); the longest path taken, 259, passes the check.
TEST_F(Projects, OpenAtTheLengthLimitTakesTheFirstAndSaysWhyAbove)
{
    CMainFrame* p = frame.p;
    vt::TempDir dir;
    for (size_t length : {265u, 260u, 259u}) {
        SCOPED_TRACE(length);
        const std::string path = vt::PathOfLength(dir.Path(), length, ".txt");
        // The system's ANSI file functions cannot make the longer ones.
        HANDLE h = CreateFileW((L"\\\\?\\" + std::wstring(path.begin(), path.end())).c_str(), GENERIC_WRITE, 0,
                               nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, h);
        DWORD written = 0;
        WriteFile(h, "text\r\n", 6, &written, nullptr);
        CloseHandle(h);
        answerer.Clear();
        answerer.Queue(vt::ModalAnswer(IDOK).Type(vt::kFileNameBox, path));
        if (length == 259u) {
            // The check takes it: no word of its length. (The file's save at this length is
            // shown by the support library's test.)
            p->DoFileOpen();
            ASSERT_GE(answerer.Count(), 1u);
            for (const vt::ModalSeen& seen : answerer.Seen())
                EXPECT_EQ(std::string::npos, seen.text.find("characters long")) << seen.text;
            continue;
        }
        // Refused by the dialog itself, which stays open: Cancel then.
        answerer.Queue(IDOK);
        answerer.Queue(IDCANCEL);
        p->DoFileOpen();
        ASSERT_EQ(3u, answerer.Count());
        const vt::ModalSeen refusal = answerer.Seen()[1];
        EXPECT_EQ(answerer.Seen()[0].caption, answerer.Seen()[2].caption);
        const std::string text = vt::UnwrapPaths(refusal.text);
        EXPECT_EQ(path + "\nThis path is " + std::to_string(length) + " characters long: the program takes "
                         "paths of at most 259 characters. Move the file to a folder with a shorter path, or give "
                         "it a shorter name.",
                  text);
        EXPECT_FALSE(refusal.textCut);
        EXPECT_GE(refusal.rect.left, 0);
        EXPECT_LE(refusal.rect.right, GetSystemMetrics(SM_CXSCREEN));
        EXPECT_FALSE(p->FindOpenDocument(path.c_str()));
    }
}

// Every other place a name is taken refuses a name in another alphabet and a path over 259
// characters with the one message, where it is taken, and keeps nothing of it. Each is given
// a file or folder the test made, through its own dialog or box: the name typed in the file
// dialog or in the place's own box, the folder opened in a folder chooser's list, or the
// command that takes it (the recent list).
TEST_F(Projects, EveryPlaceANameIsTakenRefusesOneItCannotUse)
{
    CMainFrame* p = frame.p;
    ASSERT_TRUE(p->OpenProject(sample.Project().c_str()));
    vt::TempDir dir;
    // A file dialog makes the folder it took a name from current: the folders go at the end.
    vt::CurrentFolder here(sample.Folder());
    const std::string cyrillic = dir.Path() + "\\\xD0\xB7\xD0\xB2\xD1\x83\xD0\xBA";   // "zvuk"
    ASSERT_TRUE(vt::MakeFolderUtf8(cyrillic));
    auto* pApp = dynamic_cast<CAsmIDEApp*>(AfxGetApp());
    ASSERT_TRUE(pApp);
    if (!pApp->m_pRecentFileList)
        pApp->LoadStdProfileSettings(4);   // the start-up the tests skip
    ASSERT_TRUE(pApp->m_pRecentFileList);
    const std::string writerIni = vt::ProgramFolder() + "writerTool.ini";
    const std::string writerName = Value(writerIni, "Data", "FileName");
    p->m_bTemplateProject = TRUE;

    // The folder the chooser opens at: Duplicate Project's folders are made in it.
    const std::string projectFolder = sample.Folder().substr(0, sample.Folder().size() - 1);
    struct Place {
        const char* name;
        const char* file;   // the file the place is given, "" for a folder
        std::string tail;   // what the place adds to the name it is given, in the path it checks
        std::string base;   // the folder the names are made in, "" for the test's own
        // Chooses the name; true when the place took it (or kept any of it).
        std::function<bool(const std::string& utf8, const std::string& ansi)> choose;
    };
    // A name the chooser itself refuses (a file or folder dialog) leaves it open: Cancel then.
    bool refusedInChooser = false;
    auto cancelChooser = [&] {
        if (refusedInChooser)
            answerer.Queue(IDCANCEL);
    };
    const Place places[] = {
        {"Execute Other OBJ", "main.obj", "", "", [&](const std::string& utf8, const std::string&) {
             answerer.Queue(vt::ModalAnswer(IDOK).TypeUtf8(vt::kFileNameBox, utf8));
             answerer.Queue(IDOK);
             cancelChooser();
             CString part, obj, second;
             return p->ChooseOtherObj(part, obj, second) != FALSE;
         }},
        {"the recent file list", "main.obj", "", "", [&](const std::string&, const std::string& ansi) {
             pApp->m_pRecentFileList->Add(ansi.c_str());
             answerer.Queue(IDOK);
             p->SendMessage(WM_COMMAND, ID_FILE_MRU_FILE1);
             return (*pApp->m_pRecentFileList)[0] == CString(ansi.c_str());
         }},
        // The chooser walked from the project's folder into the folder, then Select.
        {"Duplicate Project", "", "\\Sample.wbi", projectFolder, [&](const std::string& utf8, const std::string&) {
             vt::ModalAnswer walk(IDOK);
             std::stringstream below(utf8.substr(projectFolder.size() + 1));
             for (std::string name; std::getline(below, name, '\\');)
                 walk.Open(name);
             answerer.Queue(walk);
             answerer.Queue(IDOK);
             cancelChooser();
             p->SendMessage(WM_COMMAND, ID_FILE_DUPLICATE_PROJECT);
             return vt::ExistsUtf8(utf8 + "\\Sample.wbi");
         }},
        // Typed in the folder box, then Find: the dialog stays, and Cancel leaves it.
        {"Find in Files' folder", "", "", "", [&](const std::string& utf8, const std::string& ansi) {
             answerer.Queue(vt::ModalAnswer(IDCANCEL)
                                .Type(IDC_FIND_TEXT, "needle")
                                .TypeUtf8(IDC_FIND_FOLDER, utf8)
                                .CheckOpening(IDOK));
             answerer.Queue(IDOK);
             p->SendMessage(WM_COMMAND, ID_EDIT_FIND_IN_FILES);
             return p->m_bFinding || vt::ProfileString("Settings\\Find", "FindDir1", "") == ansi;
         }},
        // Typed in the input file box, then OK: the dialog stays, and Cancel leaves it.
        {"Write File's input file", "image.bin", "", "", [&](const std::string& utf8, const std::string&) {
             answerer.Queue(vt::ModalAnswer(IDCANCEL).TypeUtf8(IDC_WRITER_INPUT_FILE, utf8).CheckOpening(IDOK));
             answerer.Queue(IDOK);
             p->SendMessage(WM_COMMAND, ID_FILE_WRITE_FILE);
             return Value(writerIni, "Data", "FileName") != writerName;
         }},
        // The template check box opens the file dialog; a refused template leaves it off.
        {"New Project's template", "t.wbt", "", "", [&](const std::string& utf8, const std::string&) {
             C_IDEPrjNameDlg dlg(p->GetProjectMgr(), p);
             dlg.m_nImageBitmap = IDB_PROJECT_TARGETS;
             dlg.m_nImageCount = 5;
             EXPECT_TRUE(dlg.Create(IDD_NEW_PROJECT, p));
             SetPropA(dlg.m_hWnd, "vt.answered", (HANDLE)1);
             dlg.ShowWindow(SW_SHOW);
             answerer.Queue(vt::ModalAnswer(IDOK).TypeUtf8(vt::kFileNameBox, utf8));
             answerer.Queue(IDOK);
             cancelChooser();
             SendMessageA(GetDlgItem(dlg.m_hWnd, IDC_NEWPRJ_TEMPLATE_CHECK), BM_CLICK, 0, 0);
             char shown[600] = "";
             GetDlgItemTextA(dlg.m_hWnd, IDC_NEWPRJ_TEMPLATE_PATH, shown, sizeof shown);
             const bool kept = shown[0] || IsDlgButtonChecked(dlg.m_hWnd, IDC_NEWPRJ_TEMPLATE_CHECK) ||
                               !dlg.m_strTemplatePath.IsEmpty();
             dlg.DestroyWindow();
             return kept;
         }},
    };
    for (const Place& place : places) {
        SCOPED_TRACE(place.name);
        // A file or folder named in another alphabet, and one whose path is 260 characters long
        // as the place checks it: both made.
        std::string names[2];
        if (*place.file) {
            names[0] = cyrillic + "\\" + place.file;
            const std::string ext = strrchr(place.file, '.');
            names[1] = vt::PathOfLength(dir.Path(), 260 - place.tail.size(), ext);
            for (const std::string& name : names)
                ASSERT_TRUE(vt::WriteFileUtf8(name, "x")) << name;
        } else if (!place.base.empty()) {
            names[0] = place.base + cyrillic.substr(dir.Path().size());
            names[1] = vt::PathOfLength(place.base, 260 - place.tail.size(), "");
            for (const std::string& name : names)
                ASSERT_TRUE(vt::MakeFolderUtf8(name)) << name;
        } else {
            names[0] = cyrillic;
            names[1] = vt::PathOfLength(dir.Path(), 260 - place.tail.size(), "");
            ASSERT_TRUE(vt::MakeFolderUtf8(names[1])) << names[1];
        }
        for (const std::string& utf8 : names) {
            const std::string ansi = vt::AnsiFormOfUtf8(utf8);
            SCOPED_TRACE(ansi);
            answerer.Clear();
            const std::string name = std::string(place.name);
            const bool chooser = name == "Execute Other OBJ" || name == "Duplicate Project" ||
                                 name == "New Project's template";
            refusedInChooser = chooser && !vt::ChosenPathProblem(ansi.c_str()).empty();
            EXPECT_FALSE(place.choose(utf8, ansi));
            std::vector<vt::ModalSeen> refusals;
            for (const vt::ModalSeen& seen : answerer.Seen())
                if (seen.caption == "Error: ")
                    refusals.push_back(seen);
            ASSERT_EQ(1u, refusals.size());
            EXPECT_EQ(vt::ChosenPathProblem((refusedInChooser ? ansi : ansi + place.tail).c_str()),
                      vt::UnwrapPaths(refusals[0].text));
        }
    }
    EXPECT_TRUE(p->m_bProjectOpen);
    p->m_bTemplateProject = FALSE;
}

// A box that names a path of the longest length shows it whole on the screen.
TEST_F(Projects, TheOpenFailureNamesALongPathWhole)
{
    CMainFrame* p = frame.p;
    ASSERT_TRUE(p->OpenProject(sample.Project().c_str()));
    vt::TempDir dir;
    const std::string path = vt::PathOfLength(dir.Path(), 259, ".asm");   // not made
    answerer.Clear();
    answerer.Queue(IDOK);
    EXPECT_EQ(nullptr, p->GetProjectWnd()->OpenSourceFile(path.c_str(), 0, FALSE, &CWnd::wndTop, TRUE));
    ASSERT_EQ(1u, answerer.Count());
    EXPECT_EQ("Open file " + path + " failed !!", vt::UnwrapPaths(answerer.Last().text));
    EXPECT_FALSE(answerer.Last().textCut);
    EXPECT_GE(answerer.Last().rect.left, 0);
    EXPECT_LE(answerer.Last().rect.right, GetSystemMetrics(SM_CXSCREEN));
}

}  // namespace
