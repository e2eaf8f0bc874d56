#include "tests/components/pmtesting.h"
#include "components/ToyTarget/ToyTarget.h"
#include "files/SafeFile.h"
#include "tests/harness/small_disk.h"
#include "tests/harness/held_file.h"
#include <algorithm>

using namespace pmt;

namespace {

std::string Name(const std::string& path)
{
    return path.substr(path.find_last_of('\\') + 1);
}

std::vector<std::string> Names(const std::vector<std::string>& paths)
{
    std::vector<std::string> out;
    for (const std::string& p : paths)
        out.push_back(Name(p));
    return out;
}

I_PMFolder* FolderNamed(I_ProjectMgr* mgr, const char* name)
{
    I_PMProjectTree* tree = mgr->GetProjectTree();
    if (!tree)
        return nullptr;
    tree->ResetFolders();
    while (I_PMFolder* f = tree->GetNextFolder())
        if (std::string(f->GetName()) == name)
            return f;
    return nullptr;
}

C_CUStringList ListOf(std::initializer_list<std::string> items)
{
    C_CUStringList list;
    for (const std::string& i : items)
        list.Add(i.c_str());
    return list;
}

// The sample project copied and opened, with a window as the component's owner.
class SampleOpen : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(pm->OpenProject(sample.Project().c_str())); }
    SampleCopy sample;
    OwnerWindow owner;
    Component pm{owner.hwnd};
};

TEST(ProjectMgr, TwoCallLists)
{
    SampleCopy sample;
    OwnerWindow owner;
    Component pm(owner.hwnd);
    EXPECT_EQ(std::vector<std::string>({".asm", ".inc"}), TwoCall([&](char* b) { return pm->GetSourceExts(b); }));
    EXPECT_EQ(std::vector<std::string>({".obj"}), TwoCall([&](char* b) { return pm->GetExecutableExts(b); }));
    EXPECT_EQ(std::vector<std::string>({"Debug,Release"}), TwoCall([&](char* b) { return pm->GetBuildTargets(b); }));
    // Size 0 answers: nothing open, nothing built, a folder without sub-folders.
    EXPECT_EQ(0, pm->GetFilesToOpen(sample.Project().c_str(), nullptr));
    ASSERT_TRUE(pm->OpenProject(sample.Project().c_str()));
    EXPECT_EQ(0, pm->GetReportFiles(nullptr));
    EXPECT_EQ(0, FolderNamed(pm.mgr, "Application")->GetSubFolderNames(nullptr));
    I_PMFolder* graphic = FolderNamed(pm.mgr, "GraphicData");
    EXPECT_EQ(std::vector<std::string>({"Main", "Icons"}), TwoCall([&](char* b) { return graphic->GetSubFolderNames(b); }));

    std::string open = sample.Folder() + "main.asm";
    open += '\0';
    open += sample.Folder() + "gone.asm";
    open += '\0';
    ASSERT_TRUE(pm->SaveProject(open.c_str()));
    EXPECT_EQ(std::vector<std::string>({sample.Folder() + "main.asm"}),
              TwoCall([&](char* b) { return pm->GetFilesToOpen(sample.Project().c_str(), b); }));
    EXPECT_EQ(0, pm->GetFilesToOpen("C:\\other.wbi", nullptr));
}

TEST(ProjectMgr, TreeWalk)
{
    SampleCopy sample;
    OwnerWindow owner;
    Component pm(owner.hwnd);
    EXPECT_TRUE(pm->GetProjectTree() == nullptr);
    ASSERT_TRUE(pm->OpenProject(sample.Project().c_str()));
    I_PMProjectTree* tree = pm->GetProjectTree();
    ASSERT_TRUE(tree != nullptr);
    EXPECT_STREQ("Project Sample", tree->GetCaption());
    EXPECT_EQ(1u, tree->GetProjectKind());
    EXPECT_STREQ("KV61A-S28", pm->GetProject()->GetPartNumber());
    EXPECT_EQ(1u, pm->GetProject()->GetProjectKind());
    EXPECT_EQ(2u, pm->GetProject()->GetScriptMode());

    std::vector<std::string> names;
    std::vector<DWORD> visible;
    tree->ResetFolders();
    while (I_PMFolder* f = tree->GetNextFolder()) {
        names.push_back(f->GetName());
        visible.push_back(f->IsVisible());
    }
    EXPECT_EQ(std::vector<std::string>({"Application", "GraphicData", "AudioData", "Resource", "Other", "Target", "Library"}),
              names);
    EXPECT_EQ(std::vector<DWORD>({1, 1, 1, 1, 1, 1, 0}), visible);
    EXPECT_TRUE(tree->GetFolder(7) == nullptr);

    I_PMFolder* app = tree->GetFolder(0);
    EXPECT_EQ(std::vector<std::string>({"main.asm", "sound.asm", "defs.inc"}), Names(Items(app->GetFiles())));
    EXPECT_TRUE(app->CanCompile());
    EXPECT_STREQ(".asm", app->GetDefaultExt());
    char path[PM_PATH_SIZE];
    ASSERT_TRUE(app->GetFilePath(-1, 1, path));
    EXPECT_EQ(sample.Folder() + "sound.asm", path);
    EXPECT_FALSE(app->GetFilePath(-1, 3, path));

    I_PMFolder* graphic = tree->GetFolder(1);
    EXPECT_TRUE(graphic->HasSubFolders() && graphic->RequiresSubFolder() && graphic->CanHaveSubFolders());
    EXPECT_EQ(1, graphic->GetFixedSubFolderCount());
    EXPECT_EQ(1, graphic->GetActiveSubFolder());
    EXPECT_STREQ("Icons", graphic->GetSubFolderName(1));
    EXPECT_STREQ("", graphic->GetSubFolderName(2));
    I_CUElementList<I_CUStringList*>* subs = graphic->GetSubFolders();
    ASSERT_EQ(2, subs->GetCount());
    I_CUStringList* icons = nullptr;
    ASSERT_TRUE(subs->GetAt(1, &icons, nullptr));
    EXPECT_EQ(std::vector<std::string>({"icon.bmp"}), Names(Items(icons)));
    ASSERT_TRUE(graphic->GetFilePath(1, 0, path));
    EXPECT_EQ(sample.Folder() + "icon.bmp", path);
    EXPECT_EQ(std::vector<std::string>({"icon.bmp"}), Names(Items(graphic->GetAllFiles())));
    EXPECT_EQ(std::vector<std::string>({"List Files"}), Items(graphic->GetSubFolderActions()));
    EXPECT_EQ(std::vector<std::string>({"Sort Files"}), Items(graphic->GetFolderActions()));
    EXPECT_EQ(std::vector<std::string>({"Preview", "Edit"}), Items(tree->GetFolder(3)->GetFileActions()));
    EXPECT_EQ(std::vector<std::string>({".*"}), Items(tree->GetFolder(4)->GetSourceExts()));
    I_PMFolder* target = tree->GetFolder(5);
    EXPECT_STREQ(".bin", target->GetTargetExt());
    EXPECT_TRUE(target->AcceptsTarget());
    EXPECT_EQ(1, target->GetMaxFiles());

    EXPECT_EQ(std::vector<std::string>({"notes.txt"}), Names(Items(tree->GetRootFiles())));
    ASSERT_TRUE(tree->GetRootFilePath(0, path));
    EXPECT_EQ(sample.Folder() + "notes.txt", path);
    EXPECT_FALSE(tree->GetRootFilePath(1, path));
}

TEST_F(SampleOpen, TreeEditsAndRefusals)
{
    vt::ModalAnswerer answerer(IDOK);
    std::string f = sample.Folder();
    // A link to the project's folder (gone before the copy is removed, which would follow it).
    const std::string via = sample.dir.Path() + "\\via\\";
    struct Link {
        const vt::TempDir& dir;
        ~Link() { vt::RunUnixProgram(dir.Path(), "rm -f via", dir.File("via"), false); }
    } link{ sample.dir };
    ASSERT_TRUE(vt::RunUnixProgram(sample.dir.Path(), "ln -s sample via", sample.dir.File("via"), true));
    struct Edit {
        const char* what;
        std::function<BOOL()> run;
        BOOL expected;
    };
    const Edit edits[] = {
        {"text file into the assembler folder", [&] { C_CUStringList l = ListOf({f + "a.txt"}); return pm->AddFiles(&l, "Application", nullptr); }, FALSE},
        {"source into the assembler folder", [&] { C_CUStringList l = ListOf({f + "extra.asm"}); return pm->AddFiles(&l, "Application", nullptr); }, TRUE},
        {"the same file again", [&] { C_CUStringList l = ListOf({f + "EXTRA.asm"}); return pm->AddFiles(&l, "Application", nullptr); }, FALSE},
        {"the same file through a link", [&] { C_CUStringList l = ListOf({via + "extra.asm"}); return pm->AddFiles(&l, "Application", nullptr); }, FALSE},
        {"any extension into Other", [&] { C_CUStringList l = ListOf({f + "data.xyz"}); return pm->AddFiles(&l, "Other", nullptr); }, TRUE},
        {"no extension into Other", [&] { C_CUStringList l = ListOf({f + "README"}); return pm->AddFiles(&l, "Other", nullptr); }, FALSE},
        {"over the folder limit", [&] { C_CUStringList l = ListOf({f + "1.wav", f + "2.wav", f + "3.wav", f + "4.wav"}); return pm->AddFiles(&l, "AudioData", nullptr); }, FALSE},
        {"up to the folder limit", [&] { C_CUStringList l = ListOf({f + "1.wav", f + "2.wav", f + "3.wav"}); return pm->AddFiles(&l, "AudioData", nullptr); }, TRUE},
        {"two target files", [&] { C_CUStringList l = ListOf({f + "a.bin", f + "b.bin"}); return pm->AddFiles(&l, "Target", nullptr); }, FALSE},
        {"one target file", [&] { C_CUStringList l = ListOf({f + "a.bin"}); return pm->AddFiles(&l, "Target", nullptr); }, TRUE},
        {"a second target file", [&] { C_CUStringList l = ListOf({f + "b.bin"}); return pm->AddFiles(&l, "Target", nullptr); }, FALSE},
        {"into the active sub-folder", [&] { C_CUStringList l = ListOf({f + "x1.bmp", f + "x2.bmp", f + "x3.bmp"}); return pm->AddFiles(&l, "GraphicData", nullptr); }, TRUE},
        {"over the sub-folder limit", [&] { C_CUStringList l = ListOf({f + "x4.bmp"}); return pm->AddFiles(&l, "GraphicData", "Icons"); }, FALSE},
        {"into another sub-folder", [&] { C_CUStringList l = ListOf({f + "x4.bmp"}); return pm->AddFiles(&l, "GraphicData", "Main"); }, TRUE},
        {"into an unknown sub-folder", [&] { C_CUStringList l = ListOf({f + "x5.bmp"}); return pm->AddFiles(&l, "GraphicData", "Nope"); }, FALSE},
        {"a new file by index", [&] { C_CUStringList l = ListOf({f + "new.inc"}); return pm->AddNewFile(&l, 0, -1); }, TRUE},
        {"a root file", [&] { C_CUStringList l = ListOf({f + "loose.doc"}); return pm->AddFiles(&l, "", nullptr); }, TRUE},
        {"a duplicate sub-folder name", [&] { return pm->AddSubFolder("GraphicData", "icons"); }, FALSE},
        {"a sub-folder where none may be", [&] { return pm->AddSubFolder("Application", "Sub"); }, FALSE},
        {"a new sub-folder", [&] { return pm->AddSubFolder("GraphicData", "Extra"); }, TRUE},
        {"rename onto an existing name", [&] { return pm->RenameSubFolder("GraphicData", "Extra", "Icons"); }, FALSE},
        {"rename the fixed sub-folder", [&] { return pm->RenameSubFolder("GraphicData", "Main", "Other"); }, FALSE},
        {"rename", [&] { return pm->RenameSubFolder("GraphicData", "Extra", "Spare"); }, TRUE},
        {"delete the fixed sub-folder", [&] { return pm->DeleteSubFolder("GraphicData", "Main"); }, FALSE},
        {"activate", [&] { return pm->SetActiveSubFolder("GraphicData", "Spare"); }, TRUE},
        {"a file into it", [&] { C_CUStringList l = ListOf({f + "s.bmp"}); return pm->AddFiles(&l, "GraphicData", nullptr); }, TRUE},
        {"saved with it", [&] { return pm->SaveProject(nullptr); }, TRUE},
        {"delete", [&] { return pm->DeleteSubFolder("GraphicData", "Spare"); }, TRUE},
        {"remove a file by another path to it", [&] { C_CUStringList l = ListOf({via + "EXTRA.asm"}); return pm->RemoveFiles(&l, 0, -1); }, TRUE},
        {"remove a root file by another path to it", [&] { C_CUStringList l = ListOf({via + "x\\..\\NOTES.txt"}); return pm->RemoveFiles(&l, -1, -1); }, TRUE},
        {"remove it again", [&] { C_CUStringList l = ListOf({f + "extra.asm"}); return pm->RemoveFiles(&l, 0, -1); }, FALSE},
        {"unknown folder", [&] { C_CUStringList l = ListOf({f + "z.asm"}); return pm->AddFiles(&l, "Nowhere", nullptr); }, FALSE},
    };
    for (const Edit& e : edits)
        EXPECT_EQ(e.expected, e.run()) << e.what;
    // The file added again, under another spelling or through the link, was said each time,
    // named as the project lists it.
    ASSERT_EQ(2u, answerer.Count());
    for (const vt::ModalSeen& seen : answerer.Seen()) {
        std::string said = seen.text;
        said.erase(std::remove(said.begin(), said.end(), '\n'), said.end());
        EXPECT_EQ("The project lists these files already. They are not added again:" + f + "extra.asm", said);
    }
    // Each accepted addition asked the owner to mark the project modified.
    EXPECT_EQ(9, owner.CountRequests(PM_REQUEST_MODIFIED));
    I_PMFolder* graphic = FolderNamed(pm.mgr, "GraphicData");
    EXPECT_EQ(0, graphic->GetActiveSubFolder());
    EXPECT_EQ(std::vector<std::string>({"icon.bmp", "x1.bmp", "x2.bmp", "x3.bmp"}), Names(Items(graphic->GetSubFolder(1))));
    EXPECT_FALSE(graphic->CheckCapacity(1, 1));
    EXPECT_TRUE(graphic->CheckCapacity(1, 0));

    // The edits survive a save and a fresh open; a deleted sub-folder leaves nothing behind.
    ASSERT_TRUE(pm->SaveProject(nullptr));
    char sections[8192] = {0};
    GetPrivateProfileSectionNamesA(sections, sizeof(sections), sample.Project().c_str());
    for (const char* n = sections; *n; n += strlen(n) + 1)
        EXPECT_EQ(nullptr, strstr(n, "Spare")) << n;
    Component again(owner.hwnd);
    ASSERT_TRUE(again->OpenProject(sample.Project().c_str()));
    EXPECT_EQ(std::vector<std::string>({"x4.bmp"}), Names(Items(FolderNamed(again.mgr, "GraphicData")->GetSubFolder(0))));
    EXPECT_EQ(std::vector<std::string>({"main.asm", "sound.asm", "defs.inc", "new.inc"}),
              Names(Items(FolderNamed(again.mgr, "Application")->GetFiles())));
    EXPECT_EQ(std::vector<std::string>({"loose.doc"}), Names(Items(again->GetProjectTree()->GetRootFiles())));
}

TEST(ProjectMgr, CreateOpenSaveCloseAndCopies)
{
    SampleCopy sample;
    OwnerWindow owner;
    Component pm(owner.hwnd);
    std::string folder = sample.dir.Path() + "\\made\\";
    CreateDirectoryA(folder.c_str(), nullptr);
    vt::WriteFileBytes(folder + "Made.wbi", "");   // the New Project dialog leaves an empty file
    ASSERT_TRUE(pm->CreateProject(folder.c_str(), "Made", "KQ83-L48", 65537));
    ASSERT_TRUE(pm->GetProjectTree() != nullptr);
    EXPECT_STREQ("KQ83-L48", pm->GetProject()->GetPartNumber());
    EXPECT_EQ("1", ReadKey(folder + "Made.wbi", "Project", "SubType"));
    EXPECT_TRUE(pm->CloseProject(TRUE, nullptr));
    EXPECT_TRUE(pm->GetProjectTree() == nullptr);
    EXPECT_STREQ("", pm->GetProject()->GetPartNumber());

    // Saving keeps the IDE's keys.
    ASSERT_TRUE(pm->OpenProject(sample.Project().c_str()));
    ASSERT_TRUE(pm->SaveProject(nullptr));
    EXPECT_EQ("2.00", ReadKey(sample.Project(), "VeltaneTool", "Version"));
    EXPECT_EQ("1", ReadKey(sample.Project(), "VeltaneTool", "HASSYSDISK"));
    EXPECT_EQ("Sample.log", ReadKey(sample.Project(), "Project", "MessageDump"));

    // Duplicate: the project and its files in another folder.
    std::string dup = sample.dir.Path() + "\\dup\\";
    EXPECT_FALSE(pm->DuplicateProject(sample.Folder().c_str()));
    ASSERT_TRUE(pm->DuplicateProject(dup.c_str()));
    for (const char* file : {"Sample.wbi", "main.asm", "defs.inc", "tone.wav", "voice.sil", "icon.bmp", "notes.txt"})
        EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA((dup + file).c_str())) << file;
    EXPECT_EQ("Sample.log", ReadKey(dup + "Sample.wbi", "Project", "MessageDump"));

    // Save as template: the IDE's ".wbi.wbt" name becomes ".wbt".
    std::string tfolder = sample.dir.Path() + "\\tmpl\\";
    CreateDirectoryA(tfolder.c_str(), nullptr);
    ASSERT_TRUE(pm->SaveAsTemplate((tfolder + "Mine.wbi.wbt").c_str(), 1, 1, 0));
    std::string wbt = tfolder + "Mine.wbt";
    EXPECT_EQ("KV61A", ReadKey(wbt, "Project", "BodyName"));
    EXPECT_EQ("1", ReadKey(wbt, "Project", "ProjectType"));
    EXPECT_EQ("0", ReadKey(wbt, "Project", "ProjectSubType"));
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA((tfolder + "main.asm").c_str()));

    // Create from a template: its files come along, the template keys do not.
    std::string nfolder = sample.dir.Path() + "\\fromtmpl\\";
    ASSERT_TRUE(pm->CreateFromTemplate(nfolder.c_str(), "Fresh", "KV61B-S28", 1, sample.Fixture("Sample.wbt").c_str()));
    EXPECT_STREQ("KV61B-S28", pm->GetProject()->GetPartNumber());
    EXPECT_EQ(std::vector<std::string>({nfolder + "template.asm"}),
              Items(FolderNamed(pm.mgr, "Application")->GetFiles()));
    EXPECT_EQ("", ReadKey(nfolder + "Fresh.wbi", "Project", "BodyName"));
    EXPECT_EQ("Fresh", ReadKey(nfolder + "Fresh.wbi", "Project", "OutputName"));
}

// Every file and folder under a folder, by its path from there.
std::vector<std::string> Tree(const std::string& folder, const std::string& prefix = "")
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA fd;
    HANDLE f = FindFirstFileA((folder + prefix + "*").c_str(), &fd);
    if (f == INVALID_HANDLE_VALUE)
        return names;
    do {
        std::string name = fd.cFileName;
        if (name == "." || name == "..")
            continue;
        names.push_back(prefix + name);
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            for (const std::string& n : Tree(folder, prefix + name + "\\"))
                names.push_back(n);
    } while (FindNextFileA(f, &fd));
    FindClose(f);
    std::sort(names.begin(), names.end());
    return names;
}

// A copy takes along what every listed source includes or embeds, however many files that adds
// to the list it walks: here the first source's includes (one beside the project's folder) more
// than double the list, and only the second source embeds the sound.
TEST(ProjectMgr, ACopyTakesWhatEachSourceIncludesOrEmbeds)
{
    SampleCopy sample;
    OwnerWindow owner;
    Component pm(owner.hwnd);
    const std::string w2 = sample.dir.Path() + "\\w2\\", folder = w2 + "P\\";
    ASSERT_TRUE(CreateDirectoryA(w2.c_str(), nullptr) && CreateDirectoryA(folder.c_str(), nullptr));
    ASSERT_TRUE(vt::WriteFileBytes(w2 + "shared.inc", ".equ SHARED, 1\r\n"));
    ASSERT_TRUE(vt::WriteFileBytes(folder + "one.inc", ".equ ONE, 1\r\n"));
    ASSERT_TRUE(vt::WriteFileBytes(folder + "two.inc", ".equ TWO, 2\r\n"));
    ASSERT_TRUE(vt::WriteFileBytes(folder + "a.asm", ".include \"..\\shared.inc\"\r\n.include \"one.inc\"\r\n"
                                                     ".include \"two.inc\"\r\n        HALT\r\n"));
    ASSERT_TRUE(vt::WriteFileBytes(folder + "b.asm", ".embed \"tone.wav\"\r\n        HALT\r\n"));
    ASSERT_TRUE(CopyFileA((sample.Folder() + "tone.wav").c_str(), (folder + "tone.wav").c_str(), FALSE));
    const std::string base = vt::ReadFileBytes(sample.Project());
    ASSERT_TRUE(vt::WriteFileBytes(folder + "P.wbi", base.substr(0, base.find("[Files.Application]"))
                                                         + "[Files.Application]\r\nFile1=a.asm\r\nFile2=b.asm\r\n"));
    ASSERT_TRUE(pm->OpenProject((folder + "P.wbi").c_str()));
    const std::string dup = w2 + "dup\\", tmpl = w2 + "tmpl\\";
    ASSERT_TRUE(pm->DuplicateProject(dup.c_str()));
    ASSERT_TRUE(CreateDirectoryA(tmpl.c_str(), nullptr));
    ASSERT_TRUE(pm->SaveAsTemplate((tmpl + "P.wbi.wbt").c_str(), 1, 1, 0));
    // The include beside the folder stays where it is, named by its path.
    for (const std::string& copy : {dup, tmpl})
        EXPECT_EQ(std::vector<std::string>({"P." + std::string(copy == dup ? "wbi" : "wbt"), "a.asm", "b.asm",
                                            "one.inc", "tone.wav", "two.inc"}),
                  Tree(copy)) << copy;
}

// A duplicate that cannot be finished (the open project not saved, a source not read, a copy not
// written, a full disk) says which file and why, once, and takes back every file and folder it
// made: no project file is left that names sources that are not there.
TEST(ProjectMgr, AFailedDuplicateSaysWhyAndLeavesNoCopy)
{
    SampleCopy sample;
    OwnerWindow owner;
    Component pm(owner.hwnd);
    ASSERT_TRUE(pm->OpenProject(sample.Project().c_str()));
    const std::string project = sample.Project(), source = sample.Folder() + "main.asm";
    const std::string dup = sample.dir.Path() + "\\dup\\", mine = dup + "main.asm";
    // The file named is the one given, or (none given) one the copy was writing.
    auto fails = [&](const std::string& target, const std::string& failed) -> DWORD {
        vt::ModalAnswerer boxes;
        SetLastError(0);
        EXPECT_FALSE(pm->DuplicateProject(target.c_str()));
        DWORD error = GetLastError();
        EXPECT_NE(0u, error);
        EXPECT_EQ(1u, boxes.Count());
        if (boxes.Count() != 1)
            return error;
        const std::string text = boxes.Last().text;
        const std::string file = failed.empty() ? text.substr(0, text.find('\n')) : failed;
        EXPECT_EQ(0u, file.find(failed.empty() ? target : failed)) << text;
        EXPECT_EQ("Error: ", boxes.Last().caption);
        // The folder is named as chosen, without the backslash its files are named with.
        const std::string folder = target.substr(0, target.size() - 1);
        EXPECT_EQ(file + "\nThe project could not be duplicated to " + folder + ".\n" + vt::SystemErrorText(error),
                  text);
        return error;
    };
    struct {
        std::string held;
        vt::HeldFile::How how;
    } cases[] = {
        {project, vt::HeldFile::kNoReadSharing},   // the open project is saved first
        {source, vt::HeldFile::kNoReadSharing},
        {mine, vt::HeldFile::kReadOnly},   // a file of the target folder that cannot be replaced
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.held + " " + vt::HeldFile::Name(c.how));
        if (c.held == mine) {
            CreateDirectoryA(dup.c_str(), nullptr);
            vt::WriteFileBytes(mine, "mine");
        }
        const std::vector<std::string> was = Tree(dup);
        const std::string held = vt::ReadFileBytes(c.held);
        {
            vt::HeldFile hold(c.held, c.how);
            fails(dup, c.held);
        }
        EXPECT_EQ(was, Tree(dup));
        EXPECT_EQ(held, vt::ReadFileBytes(c.held));
    }
    DeleteFileA(mine.c_str());
    RemoveDirectoryA(dup.c_str());

    vt::SmallDisk disk(64);
    if (disk.Mounted()) {
        disk.Fill();
        DWORD error = fails(disk.Path() + "\\dup\\", "");
        EXPECT_TRUE(error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL) << error;
        EXPECT_EQ(std::vector<std::string>{"filler"}, Tree(disk.Path() + "\\"));
    }

    // Made in the end, the open files the project lists kept.
    ASSERT_TRUE(pm->SaveProject((source + std::string(2, '\0')).c_str()));
    const std::string openFiles = ReadKey(project, "OpenFiles", "File1");
    EXPECT_FALSE(openFiles.empty());
    ASSERT_TRUE(pm->DuplicateProject(dup.c_str()));
    EXPECT_EQ(openFiles, ReadKey(project, "OpenFiles", "File1"));
    EXPECT_EQ(vt::ReadFileBytes(source), vt::ReadFileBytes(mine));
    if (!disk.Mounted())
        GTEST_SKIP() << "the full disk needs mounting a tmpfs, which only root may do";
}

// Files the project lists that are not there are not copied, and the duplicate says which, once
// each (tone.wav is listed and embedded); with every file there nothing is said.
TEST_F(SampleOpen, ADuplicateSaysWhichListedFilesWereNotThereToCopy)
{
    const std::string dup = sample.dir.Path() + "\\dup\\";
    {
        vt::ModalAnswerer boxes;
        ASSERT_TRUE(pm->DuplicateProject(dup.c_str()));
        EXPECT_EQ(0u, boxes.Count()) << boxes.Last().text;
    }
    for (const char* name : {"notes.txt", "tone.wav"})
        ASSERT_TRUE(DeleteFileA((sample.Folder() + name).c_str()));
    const std::string again = sample.dir.Path() + "\\again\\";
    vt::ModalAnswerer boxes;
    ASSERT_TRUE(pm->DuplicateProject(again.c_str()));
    ASSERT_EQ(1u, boxes.Count());
    std::string text = boxes.Last().text;
    for (char& c : text)
        c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    std::string want = "the project was duplicated to " + again.substr(0, again.size() - 1) +
                       ".\nthese files it lists were not there to copy:";
    for (const char* name : {"notes.txt", "tone.wav"})
        want += "\n" + sample.Folder() + name;
    for (char& c : want)
        c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(want, text);
    EXPECT_EQ("Warning: ", boxes.Last().caption);
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA((again + "main.asm").c_str()));
}

TEST(ProjectMgr, LanguagesPartNumbersAndTools)
{
    SampleCopy sample;
    Component pm(nullptr);
    I_PMLanguage* asmLanguage = pm->GetLanguage("x\\a.ASM");
    ASSERT_TRUE(asmLanguage != nullptr);
    EXPECT_TRUE(asmLanguage == pm->GetLanguage("b.inc"));
    EXPECT_TRUE(pm->GetLanguage("notes.txt") == nullptr);
    EXPECT_STREQ(";", asmLanguage->GetCommentStart1());
    int r = -1, g = -1, b = -1;
    EXPECT_EQ(3, sscanf(asmLanguage->GetQuoteColor(), "%d,%d,%d", &r, &g, &b));
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(asmLanguage->GetKeywordFile()));

    // The part numbers are those of "ChipInfo.cfg".
    C_CUStringList kind1;
    ASSERT_TRUE(pm->GetPartNumbersOfKind(1, &kind1));
    std::string chipCfg = vt::ProgramFolder() + "ChipInfo.cfg";
    std::vector<std::string> listed;
    for (const char* chip : {"KV61A", "KV61B", "KQ83"}) {
        std::string parts = ReadKey(chipCfg, chip, "PartNumbers");
        for (char& c : parts)
            c = c == ';' ? ',' : c;
        size_t at = 0;
        while (at <= parts.size()) {
            size_t end = parts.find(',', at);
            listed.push_back(parts.substr(at, end == std::string::npos ? std::string::npos : end - at));
            at = end == std::string::npos ? parts.size() + 1 : end + 1;
        }
    }
    EXPECT_EQ(listed, Items(&kind1));
    C_CUStringList none;
    EXPECT_FALSE(pm->GetPartNumbersOfKind(3, &none));
    EXPECT_EQ(0, none.GetCount());

    // Default tools only with a project; every tool is a program that exists.
    char list[PM_TOOL_TEXT_SIZE], section[PM_TOOL_TEXT_SIZE];
    EXPECT_FALSE(pm->GetDefaultTool(list, section));
    ASSERT_TRUE(pm->OpenProject(sample.Project().c_str()));
    ASSERT_TRUE(pm->GetDefaultTool(list, section));
    std::string first = ReadKey(list, section, "DefaultTool1");
    ASSERT_FALSE(first.empty());
    for (int i = 1;; ++i) {
        std::string tool = ReadKey(list, section, ("DefaultTool" + std::to_string(i)).c_str());
        if (tool.empty())
            break;
        std::string program = tool.substr(0, tool.find(','));
        EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(program.c_str())) << program;
    }
}

TEST_F(SampleOpen, FileObjectsFromDirectives)
{
    std::string main = sample.Folder() + "main.asm";
    C_CUStringList included, embedded;
    ASSERT_TRUE(pm->GetIncludedFiles(main.c_str(), &included));
    EXPECT_EQ(std::vector<std::string>({sample.Folder() + "defs.inc"}), Items(&included));
    ASSERT_TRUE(pm->GetEmbeddedFiles(main.c_str(), &embedded));
    EXPECT_EQ(std::vector<std::string>({"tone.wav", "logo.bmp", "voice.sil"}), Names(Items(&embedded)));
    EXPECT_TRUE(pm->CanCompile(main.c_str()));
    EXPECT_FALSE(pm->CanCompile((sample.Folder() + "tone.wav").c_str()));
    EXPECT_TRUE(pm->IsProjectFile((sample.Folder() + "DEFS.INC").c_str()));
    EXPECT_FALSE(pm->IsProjectFile((sample.Folder() + "other.asm").c_str()));

    ASSERT_TRUE(pm->ReloadFileInfo());
    I_PMFileObjects* objects = pm->GetFileObjects();
    ASSERT_TRUE(objects != nullptr);
    I_PMSourceFile* tone = objects->GetSourceFile((sample.Folder() + "tone.wav").c_str());
    ASSERT_TRUE(tone != nullptr);
    tagPMReference* ref = nullptr;
    ASSERT_TRUE(tone->GetReferences()->GetAt(0, &ref, nullptr));
    EXPECT_EQ(main, ref->file);
    EXPECT_STREQ("main.asm", ref->text);
    EXPECT_EQ(3, ref->line);
    EXPECT_TRUE(objects->GetSourceFile(main.c_str()) == nullptr);

    I_PMEquationSet* equations = objects->GetEquations(main.c_str());
    ASSERT_TRUE(equations != nullptr);
    ASSERT_EQ(1, equations->GetElements()->GetCount());
    I_PMEquation* beep = nullptr;
    ASSERT_TRUE(equations->GetElements()->GetAt(0, &beep, nullptr));
    EXPECT_STREQ("Beep", beep->GetName());
    ASSERT_EQ(1, beep->GetReferences()->GetCount());
    ASSERT_TRUE(beep->GetReferences()->GetAt(0, &ref, nullptr));
    EXPECT_EQ(13, ref->line);
    EXPECT_TRUE(objects->GetEquations((sample.Folder() + "sound.asm").c_str()) == nullptr);
}

// After a build the file objects come from its compiles, not from reading the sources again
// (the IDE asks on its window's thread after every build): a source another program keeps from
// being read still has them. They follow a source changed since: a line put before main.asm's
// directives moves their references with them.
TEST_F(SampleOpen, FileObjectsComeFromTheBuildAndFollowASourceChangedSince)
{
    const std::string main = sample.Folder() + "main.asm";
    auto lines = [&] {
        std::pair<int, int> at(-1, -1);
        I_PMFileObjects* objects = pm->GetFileObjects();
        I_PMSourceFile* tone = objects ? objects->GetSourceFile((sample.Folder() + "tone.wav").c_str()) : nullptr;
        I_PMEquationSet* equations = objects ? objects->GetEquations(main.c_str()) : nullptr;
        tagPMReference* ref = nullptr;
        I_PMEquation* beep = nullptr;
        if (tone && tone->GetReferences()->GetAt(0, &ref, nullptr))
            at.first = ref->line;
        if (equations && equations->GetElements()->GetAt(0, &beep, nullptr) && beep->GetReferences()->GetAt(0, &ref, nullptr))
            at.second = ref->line;
        return at;
    };
    ASSERT_TRUE(RunOnWorker([&] { return pm->Build(TRUE); }));
    {
        vt::HeldFile held(main, vt::HeldFile::kNoReadSharing);
        ASSERT_TRUE(pm->ReloadFileInfo());
        EXPECT_EQ(std::make_pair(3, 13), lines());
    }
    std::string text;
    ASSERT_TRUE(toy::ReadWholeFile(main, text));
    ASSERT_TRUE(toy::WriteWholeFile(main, "; a line before\r\n" + text));
    ASSERT_TRUE(pm->ReloadFileInfo());
    EXPECT_EQ(std::make_pair(4, 14), lines());
}

// What the project holds is its files and what their sources include or embed, one file whatever
// the spelling of its path: a main.asm that includes "..\defs.inc" beside another defs.inc.
TEST(ProjectMgr, WhatTheProjectHoldsWhateverThePathsSpelling)
{
    SampleCopy sample;
    OwnerWindow owner;
    Component pm(owner.hwnd);
    const std::string w2 = sample.dir.Path() + "\\w2\\", folder = w2 + "P\\";
    ASSERT_TRUE(CreateDirectoryA(w2.c_str(), nullptr) && CreateDirectoryA(folder.c_str(), nullptr));
    ASSERT_TRUE(vt::WriteFileBytes(w2 + "defs.inc", ".equ COUNT, 5\r\n"));
    ASSERT_TRUE(vt::WriteFileBytes(folder + "defs.inc", ".equ COUNT, 9\r\n"));
    ASSERT_TRUE(CopyFileA((sample.Folder() + "tone.wav").c_str(), (folder + "tone.wav").c_str(), FALSE));
    ASSERT_TRUE(vt::WriteFileBytes(folder + "main.asm", ".include \"..\\defs.inc\"\r\n.embed \"tone.wav\"\r\n"
                                                        "        LDI A, COUNT\r\n"));
    const std::string base = vt::ReadFileBytes(sample.Project());
    ASSERT_TRUE(vt::WriteFileBytes(folder + "A long name.txt", "notes\r\n"));
    ASSERT_TRUE(vt::WriteFileBytes(folder + "P.wbi", base.substr(0, base.find("[Files.Application]"))
                                                         + "[Files.Application]\r\nFile1=main.asm\r\n"
                                                         + "[Files.Root]\r\nFile1=A long name.txt\r\n"));
    ASSERT_TRUE(pm->OpenProject((folder + "P.wbi").c_str()));
    // A link to the project's folder (gone before the copy is removed, which would follow it).
    struct Link {
        const std::string& w2;
        ~Link() { vt::RunUnixProgram(w2, "rm -f via", w2 + "via", false); }
    } link{ w2 };
    ASSERT_TRUE(vt::RunUnixProgram(w2, "ln -s P via", w2 + "via", true));
    char shortName[MAX_PATH] = "";
    ASSERT_NE(0u, GetShortPathNameA((folder + "A long name.txt").c_str(), shortName, MAX_PATH));
    ASSERT_EQ(std::string::npos, std::string(shortName).find("A long name")) << shortName;
    const struct {
        std::string path;
        BOOL bHeld;
    } cases[] = {
        // A file no build reads (a root file), and a source, by other paths to them.
        { folder + "a LONG name.txt", TRUE }, { shortName, TRUE }, { w2 + "via\\A long name.txt", TRUE },
        { w2 + "VIA\\main.asm", TRUE },       { w2 + "via\\other.asm", FALSE },
        { folder + "main.asm", TRUE },     { folder + "MAIN.ASM", TRUE },      { w2 + "defs.inc", TRUE },
        { folder + "..\\defs.inc", TRUE }, { folder + "tone.wav", TRUE },      { folder + "defs.inc", FALSE },
        { folder + "other.asm", FALSE },   { folder + "P.wbi", FALSE },
        // Spellings whose last name is not the file's until the path is made full.
        { folder + "x/../main.asm", TRUE }, { folder + "main.asm. ", TRUE }, { folder + "main.asm\\x\\..", TRUE },
        { folder + "main.asm\\.", TRUE }, { folder + "main", FALSE },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.bHeld, pm->IsProjectFile(c.path.c_str())) << c.path;
    // Build > Compile of the source opened through the link, asked at each idle moment, until the
    // project no longer lists it.
    const std::string viaMain = w2 + "via\\MAIN.asm";
    EXPECT_TRUE(pm->CanCompile(viaMain.c_str()));
    EXPECT_TRUE(pm->CanCompile(viaMain.c_str()));
    C_CUStringList gone = ListOf({viaMain});
    ASSERT_TRUE(pm->RemoveFiles(&gone, 0, -1));
    EXPECT_FALSE(pm->CanCompile(viaMain.c_str()));
}

std::string Lower(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return s;
}

// A listed file is stored by its place relative to the project's folder: inside the folder by its
// relative path, outside it by that path ("..\") with its full path after a comma, on another
// drive by its full path. Opened again, the project lists the same files.
TEST_F(SampleOpen, EntriesAreRelativeToTheProjectWhereTheyCanBe)
{
    const std::string elsewhere = sample.Folder()[0] == 'Z' || sample.Folder()[0] == 'z' ? "C:\\" : "Z:\\";
    const struct {
        std::string file, stored;
    } cases[] = {
        { sample.Folder() + "lib\\in.asm", "lib\\in.asm" },
        { sample.dir.Path() + "\\src\\beside.asm", "..\\src\\beside.asm," + sample.dir.Path() + "\\src\\beside.asm" },
        { elsewhere + "vt_far\\far.asm", elsewhere + "vt_far\\far.asm" },
    };
    C_CUStringList add;
    for (const auto& c : cases)
        add.Add(c.file.c_str());
    ASSERT_TRUE(pm->AddFiles(&add, "Application", nullptr));
    ASSERT_TRUE(pm->SaveProject(nullptr));
    ASSERT_TRUE(pm->CloseProject(FALSE, nullptr));
    ASSERT_TRUE(pm->OpenProject(sample.Project().c_str()));
    std::vector<std::string> listed = Items(FolderNamed(pm.mgr, "Application")->GetFiles());
    ASSERT_EQ(6u, listed.size());
    for (size_t i = 0; i < 3; ++i) {
        const std::string key = "File" + std::to_string(i + 4);
        EXPECT_EQ(Lower(cases[i].stored), Lower(ReadKey(sample.Project(), "Files.Application", key.c_str())));
        EXPECT_EQ(Lower(cases[i].file), Lower(listed[i + 3]));
    }
}

// The sample's project file with the Application folder's entries given (the later folders go).
void WriteProjectListing(const SampleCopy& sample, const std::string& path, const std::vector<std::string>& entries)
{
    const std::string base = vt::ReadFileBytes(sample.Project());
    std::string text = base.substr(0, base.find("[Files.Application]")) + "[Files.Application]\r\n";
    for (size_t i = 0; i < entries.size(); ++i)
        text += "File" + std::to_string(i + 1) + "=" + entries[i] + "\r\n";
    ASSERT_TRUE(vt::WriteFileBytes(path, text));
}

// A copy of a project (Duplicate Project, Save As Template, a new project from that template) made
// beside folders of the same shape as the first one's: the file the project lists from outside its
// folder stays the first project's file, listed without a word, not the file of that name beside
// the copy; the file inside the folder is the copy's own.
TEST(ProjectMgr, ACopyListsTheFilesOutsideItsFolderFromTheFirstPlace)
{
    SampleCopy sample;
    OwnerWindow owner;
    Component pm(owner.hwnd);
    const std::string root = sample.dir.Path() + "\\", first = root + "w\\src\\b.asm";
    for (const char* d : {"w", "w\\P", "w\\src", "backup", "backup\\src", "tmpl", "src", "old", "old\\src"})
        ASSERT_TRUE(CreateDirectoryA((root + d).c_str(), nullptr)) << d;
    ASSERT_TRUE(vt::WriteFileBytes(root + "w\\P\\a.asm", "        HALT\r\n"));
    for (const char* b : {"w\\src\\b.asm", "backup\\src\\b.asm", "src\\b.asm", "old\\src\\b.asm"})
        ASSERT_TRUE(vt::WriteFileBytes(root + b, "        NOP\r\n"));
    WriteProjectListing(sample, root + "w\\P\\P.wbi", {"a.asm", "..\\src\\b.asm," + first});
    ASSERT_TRUE(pm->OpenProject((root + "w\\P\\P.wbi").c_str()));
    vt::ModalAnswerer boxes;
    ASSERT_TRUE(pm->DuplicateProject((root + "backup\\P\\").c_str()));
    ASSERT_TRUE(pm->SaveAsTemplate((root + "tmpl\\P.wbi.wbt").c_str(), 1, 1, 0));
    ASSERT_TRUE(pm->CreateFromTemplate((root + "old\\P\\").c_str(), "P", "KV61B-S28", 1,
                                       (root + "tmpl\\P.wbt").c_str()));
    EXPECT_EQ(0u, boxes.Count()) << boxes.Last().text;
    for (const char* copy : {"backup\\P\\P.wbi", "tmpl\\P.wbt", "old\\P\\P.wbi"}) {
        SCOPED_TRACE(copy);
        ASSERT_TRUE(pm->CloseProject(FALSE, nullptr));
        owner.sent.clear();
        const std::string path = root + copy;
        ASSERT_TRUE(pm->OpenProject(path.c_str()));
        EXPECT_EQ(std::vector<std::string>({path.substr(0, path.rfind('\\') + 1) + "a.asm", first}),
                  Items(FolderNamed(pm.mgr, "Application")->GetFiles()));
        for (const tagMessageRecord& r : owner.Records(CU_REC_WARNING))
            ADD_FAILURE() << r.fileName << ": " << r.text;
    }
}

// A project opened through another spelling of its path (forward slashes, "..", a short name)
// stores a file of its folder by its relative path, and its duplicate takes its sources along.
TEST(ProjectMgr, AProjectOpenedByAnySpellingOfItsPathKeepsItsEntriesRelative)
{
    SampleCopy sample;
    OwnerWindow owner;
    Component pm(owner.hwnd);
    const std::string folder = sample.dir.Path() + "\\work space\\", project = folder + "P.wbi";
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    ASSERT_TRUE(vt::WriteFileBytes(folder + "a.asm", "        HALT\r\n"));
    ASSERT_TRUE(vt::WriteFileBytes(folder + "c.asm", "        NOP\r\n"));
    char shortName[MAX_PATH] = "";
    ASSERT_NE(0u, GetShortPathNameA(folder.c_str(), shortName, MAX_PATH));
    ASSERT_EQ(std::string::npos, std::string(shortName).find("work space")) << shortName;
    std::string slashes = project;
    std::replace(slashes.begin(), slashes.end(), '\\', '/');
    // A link to the folder (gone before the copy is removed, which would follow it).
    const std::string via = sample.dir.Path() + "\\via\\";
    struct Link {
        const vt::TempDir& dir;
        ~Link() { vt::RunUnixProgram(dir.Path(), "rm -f via", dir.File("via"), false); }
    } link{ sample.dir };
    ASSERT_TRUE(vt::RunUnixProgram(sample.dir.Path(), "ln -s \"work space\" via", sample.dir.File("via"), true));
    const struct {
        const char* name;
        std::string spelled, added;
    } spellings[] = {
        {"forward slashes", slashes, folder + "c.asm"},
        {"a \"..\"", folder + "..\\work space\\P.wbi", folder + "c.asm"},
        {"a short name", shortName + std::string("P.wbi"), folder + "c.asm"},
        {"a link, the file added through the real folder", via + "P.wbi", folder + "c.asm"},
        {"the real folder, the file added through a link", project, via + "c.asm"},
    };
    int n = 0;
    for (const auto& c : spellings) {
        SCOPED_TRACE(c.name);
        WriteProjectListing(sample, project, {"a.asm"});
        ASSERT_TRUE(pm->OpenProject(c.spelled.c_str()));
        C_CUStringList add = ListOf({c.added});
        ASSERT_TRUE(pm->AddFiles(&add, "Application", nullptr));
        ASSERT_TRUE(pm->SaveProject(nullptr));
        EXPECT_EQ("c.asm", ReadKey(project, "Files.Application", "File2"));
        const std::string dup = sample.dir.Path() + "\\dup" + std::to_string(++n) + "\\";
        EXPECT_FALSE(pm->DuplicateProject(via.c_str())) << "into its own folder through the link";
        ASSERT_TRUE(pm->DuplicateProject(dup.c_str()));
        EXPECT_EQ(std::vector<std::string>({"P.wbi", "a.asm", "c.asm"}), Tree(dup));
        ASSERT_TRUE(pm->CloseProject(FALSE, nullptr));
    }
}

TEST_F(SampleOpen, BuildOnWorkerThreadAndItsOutputs)
{
    EXPECT_TRUE(pm->IsReadyToBuild());
    int page = -1;
    EXPECT_TRUE(pm->AreSettingsComplete(&page));
    EXPECT_TRUE(pm->IsBuildNeeded());
    WORD flags = 0;
    EXPECT_FALSE(pm->PrepareDownload(&flags, 0));   // nothing built yet

    // Records arrive while the UI thread reads the project, as the IDE's frame does.
    owner.onRecord = [&](const tagMessageRecord& r) {
        EXPECT_STREQ("KV61A-S28", pm->GetProject()->GetPartNumber());
        tagMessageRecord copy = r;
        pm->AcceptOutputRecord(&copy);
    };
    ASSERT_TRUE(RunOnWorker([&] { return pm->Build(FALSE); }));
    EXPECT_TRUE(owner.HasText("Compiling main.asm..."));
    EXPECT_TRUE(owner.HasText("Compiling sound.asm..."));
    EXPECT_TRUE(owner.HasText("Sample.obj - 0 error(s), 1 warning(s)"));
    EXPECT_TRUE(owner.Records(CU_REC_ERROR).empty());
    std::vector<tagMessageRecord> warnings = owner.Records(CU_REC_WARNING);
    ASSERT_EQ(1u, warnings.size());
    EXPECT_EQ(sample.Folder() + "main.asm", warnings[0].fileName);
    EXPECT_EQ(18, warnings[0].line);
    EXPECT_STREQ("warning: label 'spare' is never used", warnings[0].text);

    // The outputs under their names.
    char out[PM_PATH_SIZE], second[PM_PATH_SIZE], part[PM_PATH_SIZE];
    ASSERT_TRUE(pm->GetOutputFile(out));
    ASSERT_TRUE(pm->GetSecondOutputFile(second));
    std::string base = sample.Folder() + "Debug\\Sample";
    EXPECT_EQ(base + ".obj", out);
    EXPECT_EQ(base + ".os2", second);
    for (const char* suffix : {".obj", ".os2", ".map", ".lst", "_user.fsf", "_sys.fsf"})
        EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA((base + suffix).c_str())) << suffix;
    EXPECT_EQ(std::vector<std::string>({base + ".lst"}), TwoCall([&](char* b) { return pm->GetReportFiles(b); }));
    ASSERT_TRUE(pm->CheckObjFile(out, part));
    EXPECT_STREQ("KV61A-S28", part);
    EXPECT_FALSE(pm->CheckObjFile((sample.Folder() + "main.asm").c_str(), part));

    // The object runs on the toy CPU.
    toy::ObjectFile code, data;
    ASSERT_TRUE(toy::ReadObjectFile(out, code));
    ASSERT_TRUE(toy::ReadObjectFile(second, data));
    toy::Cpu cpu;
    cpu.Load(code.segments);
    cpu.Load(data.segments);
    cpu.Run(1000);
    EXPECT_TRUE(cpu.halted);
    EXPECT_EQ(0x34, cpu.ram[0x10]);
    EXPECT_EQ(0, cpu.io[1]);

    EXPECT_EQ(0xFu, pm->GetBuiltObjectCount());
    ASSERT_TRUE(pm->PrepareDownload(&flags, 0));
    EXPECT_EQ(0xFFFF, flags);
    ASSERT_TRUE(pm->PrepareDownload(&flags, 0x3));
    EXPECT_EQ(0xC, flags);
    ASSERT_TRUE(pm->PrepareDownload(&flags, 0xF));
    EXPECT_EQ(0, flags);

    // File times decide whether a build is needed; an unchanged rebuild changes no part.
    EXPECT_FALSE(pm->IsBuildNeeded());
    Sleep(20);
    HANDLE h = CreateFileA((sample.Folder() + "defs.inc").c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    FILETIME later;
    GetSystemTimeAsFileTime(&later);
    ULARGE_INTEGER t;
    t.LowPart = later.dwLowDateTime;
    t.HighPart = later.dwHighDateTime;
    t.QuadPart += 10000000ULL * 60;
    later.dwLowDateTime = t.LowPart;
    later.dwHighDateTime = t.HighPart;
    SetFileTime(h, nullptr, nullptr, &later);
    CloseHandle(h);
    EXPECT_TRUE(pm->IsBuildNeeded());
    owner.sent.clear();
    ASSERT_TRUE(RunOnWorker([&] { return pm->Build(FALSE); }));
    EXPECT_EQ(0u, pm->GetBuiltObjectCount());

    // Clean deletes the outputs.
    ASSERT_TRUE(pm->Clean(3));
    for (const char* suffix : {".obj", ".os2", ".map", ".lst", "_user.fsf", "_sys.fsf"})
        EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA((base + suffix).c_str())) << suffix;
    EXPECT_EQ(0, pm->GetReportFiles(nullptr));
}

// A project folder copied after its build: the copy's outputs were built from the first folder's
// sources (its map names them), so they are not the copy's build, however new their times.
TEST_F(SampleOpen, ACopyOfABuiltProjectIsBuiltAgainFromItsOwnFiles)
{
    ASSERT_TRUE(RunOnWorker([&] { return pm->Build(FALSE); }));
    EXPECT_FALSE(pm->IsBuildNeeded());
    vt::TempDir elsewhere;
    CopyTree(sample.dir.Path() + "\\sample", elsewhere.Path() + "\\sample");
    const std::string copy = elsewhere.Path() + "\\sample\\";
    const std::string map = copy + "Debug\\Sample.map";
    ASSERT_NE(std::string::npos, vt::ReadFileBytes(map).find(sample.Folder() + "main.asm"));

    ASSERT_TRUE(pm->CloseProject(FALSE, nullptr));
    ASSERT_TRUE(pm->OpenProject((copy + "Sample.wbi").c_str()));
    EXPECT_TRUE(pm->IsBuildNeeded());
    owner.sent.clear();
    ASSERT_TRUE(RunOnWorker([&] { return pm->Build(FALSE); }));
    EXPECT_FALSE(owner.HasText("Sample is up to date."));
    EXPECT_TRUE(owner.HasText("Compiling main.asm..."));
    std::string text = vt::ReadFileBytes(map);
    EXPECT_NE(std::string::npos, text.find(copy + "main.asm")) << text;
    EXPECT_EQ(std::string::npos, text.find(sample.Folder())) << text;
    EXPECT_FALSE(pm->IsBuildNeeded());

    // The first folder's build is still its own.
    ASSERT_TRUE(pm->CloseProject(FALSE, nullptr));
    ASSERT_TRUE(pm->OpenProject(sample.Project().c_str()));
    EXPECT_FALSE(pm->IsBuildNeeded());
}

// The sources "Compiling" lines name, in order.
std::vector<std::string> CompiledIn(const std::vector<Sent>& sent)
{
    std::vector<std::string> names;
    for (const Sent& s : sent)
        if (s.text.compare(0, 10, "Compiling ") == 0)
            names.push_back(s.text.substr(10, s.text.size() - 13));
    return names;
}

// With Incremental=1 a build compiles the sources whose own file, includes or embedded files
// changed since their last compile, and no others; whether a build is needed says the same, a
// windowless build (another component, as another process has) keeps to it, and the outputs are
// those a rebuild makes. A source that failed is the one compiled after its mend.
TEST(ProjectMgr, ABuildCompilesOnlyTheSourcesWhoseFilesChanged)
{
    SampleCopy sample;
    const std::string folder = sample.dir.Path() + "\\P\\", project = folder + "P.wbi";
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    ASSERT_TRUE(vt::WriteFileBytes(folder + "mods.inc", ".equ PORT, 3\r\n"));
    ASSERT_TRUE(vt::WriteFileBytes(folder + "clip.wav", "RIFF clip"));
    const std::vector<std::string> all = {"m1.asm", "p1.asm", "m2.asm", "p2.asm", "e1.asm", "m3.asm"};
    std::vector<std::string> entries = {"mods.inc"};
    for (size_t i = 0; i < all.size(); ++i) {
        std::string text = ".org " + std::to_string(0x100 * (i + 1)) + "\r\n";
        if (all[i][0] == 'm')
            text = ".include \"mods.inc\"\r\n" + text + "        OUT PORT, A\r\n";
        if (all[i][0] == 'e')
            text = ".embed \"clip.wav\"\r\n" + text;
        ASSERT_TRUE(vt::WriteFileBytes(folder + all[i], text + "        LDI A, " + std::to_string(i) + "\r\n        RET\r\n"));
        entries.push_back(all[i]);
    }
    WriteProjectListing(sample, project, entries);
    int minutes = 0;
    auto touch = [&](const char* name) {
        HANDLE h = CreateFileA((folder + name).c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, h);
        FILETIME now;
        GetSystemTimeAsFileTime(&now);
        ULARGE_INTEGER t;
        t.LowPart = now.dwLowDateTime;
        t.HighPart = now.dwHighDateTime;
        t.QuadPart += 10000000ULL * 60 * ++minutes;
        now.dwLowDateTime = t.LowPart;
        now.dwHighDateTime = t.HighPart;
        EXPECT_TRUE(SetFileTime(h, nullptr, nullptr, &now));
        CloseHandle(h);
    };
    const std::string p2 = vt::ReadFileBytes(folder + "p2.asm");
    using Names = std::vector<std::string>;
    struct Step {
        const char* name;
        std::function<void()> change;
        Names compiled;
        bool built;
    } steps[] = {
        {"the first build", [] {}, all, true},
        {"nothing changed", [] {}, {}, true},
        {"the include touched", [&] { touch("mods.inc"); }, {"m1.asm", "m2.asm", "m3.asm"}, true},
        {"one source touched", [&] { touch("p1.asm"); }, {"p1.asm"}, true},
        {"the embedded file touched", [&] { touch("clip.wav"); }, {"e1.asm"}, true},
        {"an error in one source and the include touched",
         [&] { vt::WriteFileBytes(folder + "p2.asm", p2 + "        BOGUS\r\n"); touch("mods.inc"); },
         {"m1.asm", "m2.asm", "p2.asm", "m3.asm"}, false},
        {"the error mended", [&] { vt::WriteFileBytes(folder + "p2.asm", p2); }, {"p2.asm"}, true},
    };
    {
        OwnerWindow owner;
        Component pm(owner.hwnd);
        ASSERT_TRUE(pm->OpenProject(project.c_str()));
        for (const Step& step : steps) {
            SCOPED_TRACE(step.name);
            step.change();
            EXPECT_EQ(!step.compiled.empty(), pm->IsBuildNeeded() != FALSE);
            owner.sent.clear();
            EXPECT_EQ(step.built, RunOnWorker([&] { return pm->Build(FALSE); }) != FALSE);
            EXPECT_EQ(step.compiled, CompiledIn(owner.sent));
            EXPECT_EQ(step.built && step.compiled.empty(), owner.HasText("P is up to date."));
            EXPECT_EQ(!step.built, pm->IsBuildNeeded() != FALSE);
        }
        // The outputs as a rebuild makes them.
        std::vector<std::string> outputs;
        for (const char* ext : {".obj", ".os2", ".map", ".lst", "_user.fsf"}) {
            outputs.push_back(vt::ReadFileBytes(folder + "Debug\\Sample" + ext));
            ASSERT_FALSE(outputs.back().empty()) << ext;
        }
        ASSERT_TRUE(RunOnWorker([&] { return pm->Build(TRUE); }));
        int i = 0;
        for (const char* ext : {".obj", ".os2", ".map", ".lst", "_user.fsf"})
            EXPECT_EQ(outputs[static_cast<size_t>(i++)], vt::ReadFileBytes(folder + "Debug\\Sample" + ext)) << ext;
        // The kept compiles damaged (cut short, or a count past their end): every source is
        // compiled again, and nothing else changes.
        const std::string units = vt::ReadFileBytes(folder + "Debug\\Sample.units");
        for (const std::string& damaged : {units.substr(0, units.size() / 2), units.substr(0, 12) + "\xff\xff\xff\x7f"}) {
            ASSERT_TRUE(vt::WriteFileBytes(folder + "Debug\\Sample.units", damaged));
            EXPECT_TRUE(pm->IsBuildNeeded());
            owner.sent.clear();
            EXPECT_TRUE(RunOnWorker([&] { return pm->Build(FALSE); }));
            EXPECT_EQ(all, CompiledIn(owner.sent));
            EXPECT_FALSE(pm->IsBuildNeeded());
        }
        ASSERT_TRUE(pm->CloseProject(FALSE, nullptr));
    }
    // Windowless, in a component of its own: its build reads what the first one kept.
    CurrentFolder current(sample.dir.Path());
    Component pm(nullptr);
    ASSERT_TRUE(pm->OpenProject(project.c_str()));
    EXPECT_FALSE(pm->IsBuildNeeded());
    touch("mods.inc");
    EXPECT_TRUE(pm->IsBuildNeeded());
    ASSERT_TRUE(pm->Build(FALSE));
    // The windowless build's lines as records.
    auto written = [&] {
        std::vector<Sent> lines;
        const std::string text = vt::ReadFileBytes(sample.dir.File("ZideMsg.txt"));
        for (size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2) {
            lines.emplace_back();
            lines.back().text = text.substr(at, end - at);
        }
        return CompiledIn(lines);
    };
    EXPECT_EQ(Names({"m1.asm", "m2.asm", "m3.asm"}), written());
    // Without Incremental every source is compiled.
    ASSERT_TRUE(pm->CloseProject(FALSE, nullptr));
    WritePrivateProfileStringA("Project", "Incremental", "0", project.c_str());
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, project.c_str());
    ASSERT_TRUE(pm->OpenProject(project.c_str()));
    touch("p1.asm");
    ASSERT_TRUE(pm->Build(FALSE));
    EXPECT_EQ(all, written());
}

// A file the build read, gone after the build: the build is needed, and the next build names the
// file where it would have said "up to date". Back in place, the outputs are up to date again.
TEST_F(SampleOpen, AFileTheBuildReadGoneAfterItNeedsABuild)
{
    const struct {
        const char* file;
        const char* error;
    } cases[] = {
        { "defs.inc", "error: cannot read include file 'defs.inc'" },
        { "tone.wav", "error: cannot read embedded file 'tone.wav'" },
    };
    ASSERT_TRUE(RunOnWorker([&] { return pm->Build(FALSE); }));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string file = sample.Folder() + c.file, aside = file + ".aside";
        ASSERT_TRUE(MoveFileA(file.c_str(), aside.c_str()));
        EXPECT_TRUE(pm->IsBuildNeeded());
        owner.sent.clear();
        EXPECT_FALSE(RunOnWorker([&] { return pm->Build(FALSE); }));
        EXPECT_FALSE(owner.HasText("Sample is up to date."));
        bool named = false;
        for (const tagMessageRecord& r : owner.Records(CU_REC_ERROR))
            named = named || std::string(r.text).find(c.error) == 0;
        EXPECT_TRUE(named);
        ASSERT_TRUE(MoveFileA(aside.c_str(), file.c_str()));
        EXPECT_FALSE(pm->IsBuildNeeded());
    }
}

// Saving the project's open documents after its build (as a close or an exit does) writes the
// project file, but nothing the build takes from it: the outputs stay up to date. A change of
// what the build takes makes them out of date, saved or not, and outputs with no note of the
// settings they were built with are out of date once the file is newer.
TEST_F(SampleOpen, OnlyWhatTheBuildTakesFromTheProjectMakesItOutOfDate)
{
    const std::string project = sample.Project();
    // A project file of before the IDE's version mark: the close writes it.
    WritePrivateProfileStringA("VeltaneTool", "Version", nullptr, project.c_str());
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, project.c_str());
    ASSERT_TRUE(RunOnWorker([&] { return pm->Build(FALSE); }));
    int minutes = 0;
    // The file written later than the build, whatever the clock's grain.
    auto later = [&] {
        HANDLE h = CreateFileA(project.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        FILETIME now;
        GetSystemTimeAsFileTime(&now);
        ULARGE_INTEGER t;
        t.LowPart = now.dwLowDateTime;
        t.HighPart = now.dwHighDateTime;
        t.QuadPart += 10000000ULL * 60 * ++minutes;
        now.dwLowDateTime = t.LowPart;
        now.dwHighDateTime = t.HighPart;
        SetFileTime(h, nullptr, nullptr, &now);
        CloseHandle(h);
    };
    const std::string open = sample.Folder() + "main.asm" + '\0' + sample.Folder() + "sound.asm" + '\0' + '\0';
    // As the IDE closes a project: the component's save, then the IDE's version mark.
    auto reopen = [&](const char* section, const char* key, const char* value) {
        ASSERT_TRUE(pm->CloseProject(TRUE, open.c_str()));
        WritePrivateProfileStringA("VeltaneTool", "Version", "2.00", project.c_str());
        if (section)
            WritePrivateProfileStringA(section, key, value, project.c_str());
        WritePrivateProfileStringA(nullptr, nullptr, nullptr, project.c_str());
        ASSERT_TRUE(pm->OpenProject(project.c_str()));
    };
    // The Device page's clock, as the Project Options dialog takes it: in the project, not saved.
    auto clock = [&](const char* mhz) {
        I_PMProjectOptions* options = pm->GetProject()->GetOptions();
        HWND pages[1] = {nullptr};
        char labels[PM_PAGE_LABEL_SIZE];
        ASSERT_TRUE(pm->CreateExtraOptionPage(owner.hwnd, pages, labels));
        SetDlgItemTextA(pages[0], 1001, mhz);
        EXPECT_EQ(1, SendMessageA(pages[0], PM_WM_OPTION_PAGE, 0, 0));
        ASSERT_TRUE(pm->ApplyOptions(options));
        ASSERT_TRUE(pm->EndSettingsEdit(TRUE));
        options->Release();
        DestroyWindow(pages[0]);
    };
    auto option = [&](const std::function<void(I_PMProjectOptions*)>& set) {
        I_PMProjectOptions* options = pm->GetProject()->GetOptions();
        set(options);
        ASSERT_TRUE(pm->ApplyOptions(options));
        ASSERT_TRUE(pm->EndSettingsEdit(TRUE));
        options->Release();
    };
    struct Step {
        const char* name;
        std::function<void()> change;
        bool needed;
    } steps[] = {
        {"open documents saved", [&] { ASSERT_TRUE(pm->SaveProject(open.c_str())); }, false},
        {"closed with the version mark", [&] { reopen(nullptr, nullptr, nullptr); }, false},
        {"the clock changed, not saved", [&] { clock("12"); }, true},
        {"the clock as built again", [&] { clock("8"); }, false},
        {"an option the build does not take", [&] { option([](I_PMProjectOptions* o) { o->SetAutoSave(FALSE); }); },
         false},
        {"... saved", [&] { ASSERT_TRUE(pm->SaveProject(open.c_str())); }, false},
        {"the output name changed, not saved", [&] { option([](I_PMProjectOptions* o) { o->SetOutputName("Other"); }); },
         true},
        {"the output name as built again", [&] { option([](I_PMProjectOptions* o) { o->SetOutputName("Sample"); }); },
         false},
        {"the clock changed in the file", [&] { reopen("Device", "Clock", "16"); }, true},
        {"the clock as built again in the file", [&] { reopen("Device", "Clock", "8"); }, false},
        {"no note of the settings built with", [&] { ASSERT_TRUE(DeleteFileA((sample.Folder() + "Debug\\Sample.bld").c_str())); }, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        later();
        EXPECT_EQ(step.needed, pm->IsBuildNeeded() != FALSE);
    }
    // Clean takes the note with the outputs; the next build writes it again.
    ASSERT_TRUE(RunOnWorker([&] { return pm->Build(FALSE); }));
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA((sample.Folder() + "Debug\\Sample.bld").c_str()));
    ASSERT_TRUE(pm->Clean(3));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA((sample.Folder() + "Debug\\Sample.bld").c_str()));
}

// A new project, built, closed as the IDE closes it (which writes the IDE's version mark, the
// file's first [VeltaneTool] key) and opened again, is still up to date.
TEST(ProjectMgr, ANewProjectStaysBuiltThroughItsFirstClose)
{
    SampleCopy sample;
    OwnerWindow owner;
    Component pm(owner.hwnd);
    const std::string folder = sample.dir.Path() + "\\fresh\\";
    CreateDirectoryA(folder.c_str(), nullptr);
    const std::string project = folder + "Fresh.wbi";
    vt::WriteFileBytes(project, "");
    ASSERT_TRUE(pm->CreateProject(folder.c_str(), "Fresh", "KV61A-S28", 1));
    vt::WriteFileBytes(folder + "main.asm", "        HALT\r\n");
    C_CUStringList sources = ListOf({folder + "main.asm"});
    ASSERT_TRUE(pm->AddFiles(&sources, "Application", nullptr));
    ASSERT_TRUE(RunOnWorker([&] { return pm->Build(FALSE); }));
    EXPECT_FALSE(pm->IsBuildNeeded());
    const std::string open = folder + "main.asm" + '\0' + '\0';
    ASSERT_TRUE(pm->CloseProject(TRUE, open.c_str()));
    EXPECT_EQ("", ReadKey(project, "VeltaneTool", "Version"));
    WritePrivateProfileStringA("VeltaneTool", "Version", "2.00", project.c_str());
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, project.c_str());
    ASSERT_TRUE(pm->OpenProject(project.c_str()));
    EXPECT_FALSE(pm->IsBuildNeeded());
}

// A full disk: the save fails with the system's reason and the old file whole; the build reports
// which output it could not write and why, counts as failed and leaves no cut or empty output.
TEST(ProjectMgr, SaveAndBuildOnAFullDisk)
{
    vt::SmallDisk disk(256);
    if (!disk.Mounted())
        GTEST_SKIP() << "a full disk needs mounting a small tmpfs, which only root may do";
    std::string folder = disk.Path() + "\\sample\\";
    CopyTree(vt::ShippedSample(), disk.Path() + "\\sample");
    std::string project = folder + "Sample.wbi";
    OwnerWindow owner;
    Component pm(owner.hwnd);
    ASSERT_TRUE(pm->OpenProject(project.c_str()));
    std::string before = vt::ReadFileBytes(project);
    disk.Fill();
    std::string open = folder + "main.asm";
    open += '\0';
    open += folder + "sound.asm";
    open += std::string(2, '\0');
    SetLastError(0);
    EXPECT_FALSE(pm->SaveProject(open.c_str()));
    DWORD error = GetLastError();
    EXPECT_TRUE(error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL) << error;
    EXPECT_EQ(before, vt::ReadFileBytes(project));

    ASSERT_FALSE(RunOnWorker([&] { return pm->Build(TRUE); }));
    std::vector<tagMessageRecord> errors = owner.Records(CU_REC_ERROR);
    ASSERT_EQ(1u, errors.size());
    std::string text = errors[0].text;
    EXPECT_NE(std::string::npos, text.find(folder + "Debug\\Sample.")) << text;
    EXPECT_NE(std::string::npos, text.find(vt::SystemErrorText(ERROR_DISK_FULL))) << text;
    EXPECT_FALSE(owner.HasText("Sample.obj - 0 error(s), 1 warning(s)"));
    EXPECT_TRUE(owner.HasText("Sample.obj - 1 error(s), 1 warning(s)"));
    WIN32_FIND_DATAA fd;
    HANDLE f = FindFirstFileA((folder + "Debug\\*").c_str(), &fd);
    for (BOOL more = f != INVALID_HANDLE_VALUE; more; more = FindNextFileA(f, &fd))
        if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            ADD_FAILURE() << "left in the output folder: " << fd.cFileName << ", " << fd.nFileSizeLow << " bytes";
    if (f != INVALID_HANDLE_VALUE)
        FindClose(f);
    EXPECT_TRUE(pm->CloseProject(FALSE, nullptr));
}

TEST(ProjectMgr, ExtraReportFilesSwitch)
{
    // A copy of the component whose configuration asks for 20 more report files per build.
    vt::TempDir dir;
    std::string dll = dir.File(PROJECTMGR_DLL_NAME);
    ASSERT_TRUE(CopyFileA((vt::ProgramFolder() + PROJECTMGR_DLL_NAME).c_str(), dll.c_str(), FALSE));
    vt::WriteFileBytes(dir.File("VeltaneProjectMgr.ini"), "[Testing]\r\nExtraReportFiles=20\r\n");
    SampleCopy sample;
    OwnerWindow owner;
    Component pm(owner.hwnd, dll);
    ASSERT_TRUE(pm->OpenProject(sample.Project().c_str()));
    ASSERT_TRUE(RunOnWorker([&] { return pm->Build(TRUE); }));
    std::vector<std::string> reports = TwoCall([&](char* b) { return pm->GetReportFiles(b); });
    ASSERT_EQ(21u, reports.size());
    std::string base = sample.Folder() + "Debug\\Sample";
    EXPECT_EQ(base + ".lst", reports[0]);
    EXPECT_EQ(base + "_report01.txt", reports[1]);
    EXPECT_EQ(base + "_report20.txt", reports[20]);
    for (const std::string& r : reports)
        EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(r.c_str())) << r;
    // A report file deleted since the build is no longer named.
    ASSERT_TRUE(DeleteFileA(reports[5].c_str()));
    EXPECT_EQ(20u, TwoCall([&](char* b) { return pm->GetReportFiles(b); }).size());
}

// A source at the longest path taken (259 characters): its error comes in the long form, the
// path whole there and cut in the record's field; the other records come as ever.
TEST(ProjectMgr, AnErrorAtTheLongestPathComesWithThePathWhole)
{
    SampleCopy sample;
    const std::string folder = sample.Folder();
    const std::string source = vt::PathOfLength(folder.substr(0, folder.size() - 1), 259, ".asm");
    ASSERT_TRUE(vt::WriteFileBytes(source, "        BOGUS A\r\n"));
    WritePrivateProfileStringA("Files.Application", "File4", source.substr(folder.size()).c_str(),
                               sample.Project().c_str());
    OwnerWindow owner;
    Component pm(owner.hwnd);
    ASSERT_TRUE(pm->OpenProject(sample.Project().c_str()));
    ASSERT_FALSE(RunOnWorker([&] { return pm->Compile("Application", source.c_str()); }));
    std::vector<Sent> errors, plain;
    for (const Sent& s : owner.sent) {
        if (s.record.kind == CU_REC_ERROR)
            errors.push_back(s);
        else if (s.code == 0)
            plain.push_back(s);
    }
    ASSERT_EQ(1u, errors.size());
    EXPECT_EQ((WPARAM)CU_RECORD_LONG, errors[0].code);
    EXPECT_EQ(source, errors[0].file);
    EXPECT_EQ(source.substr(0, 255), errors[0].record.fileName);
    EXPECT_EQ(1, errors[0].record.line);
    EXPECT_EQ("error: unknown mnemonic 'BOGUS'", errors[0].text);
    EXPECT_FALSE(plain.empty());
}

TEST(ProjectMgr, CompileReportsErrorsWithFilesAndLines)
{
    SampleCopy sample;
    OwnerWindow owner;
    Component pm(owner.hwnd);
    ASSERT_TRUE(pm->OpenProject(sample.Fixture("Broken.wbi").c_str()));
    std::string broken = sample.Folder() + "fixtures\\broken.asm";
    ASSERT_FALSE(RunOnWorker([&] { return pm->Compile("Application", broken.c_str()); }));
    std::vector<tagMessageRecord> errors = owner.Records(CU_REC_ERROR);
    ASSERT_EQ(2u, errors.size());
    EXPECT_EQ(broken, errors[0].fileName);
    EXPECT_EQ(3, errors[0].line);
    EXPECT_STREQ("error: unknown mnemonic 'FROB'", errors[0].text);
    EXPECT_EQ(4, errors[1].line);
    EXPECT_STREQ("error: undefined label 'nowhere'", errors[1].text);
    EXPECT_TRUE(owner.HasText("broken.asm - 2 error(s), 0 warning(s)"));

    // A failed build writes no output; the maximum of errors drops further records.
    owner.sent.clear();
    int accepted = 0;
    owner.onRecord = [&](const tagMessageRecord& r) {
        tagMessageRecord copy = r;
        accepted += r.kind == CU_REC_ERROR && pm->AcceptOutputRecord(&copy) ? 1 : 0;
    };
    I_PMProjectOptions* options = pm->GetProject()->GetOptions();
    options->SetMaxErrors(1);
    ASSERT_TRUE(pm->ApplyOptions(options));
    options->Release();
    ASSERT_TRUE(pm->EndSettingsEdit(TRUE));
    ASSERT_FALSE(RunOnWorker([&] { return pm->Build(TRUE); }));
    EXPECT_EQ(2u, owner.Records(CU_REC_ERROR).size());
    EXPECT_EQ(1, accepted);
    char out[PM_PATH_SIZE];
    ASSERT_TRUE(pm->GetOutputFile(out));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(out));
}

TEST(ProjectMgr, StopBuildInTheMiddle)
{
    SampleCopy sample;
    std::string big;
    for (int i = 0; i < 20000; ++i)
        big += "        NOP\r\n";
    big += "        HALT\r\n";
    vt::WriteFileBytes(sample.Folder() + "fixtures\\broken.asm", big);
    OwnerWindow owner;
    Component pm(owner.hwnd);
    ASSERT_TRUE(pm->OpenProject(sample.Fixture("Broken.wbi").c_str()));
    // Stop from the UI thread while the worker waits in its first record: the worker is
    // inside the build, the flag alone must end it.
    owner.onRecord = [&](const tagMessageRecord& r) {
        if (std::string(r.text) == "Compiling broken.asm...")
            pm->StopBuild();
    };
    EXPECT_FALSE(RunOnWorker([&] { return pm->Build(TRUE); }));
    EXPECT_TRUE(owner.HasText("Build stopped."));
    EXPECT_FALSE(owner.HasText("Compiling later.asm..."));
    char out[PM_PATH_SIZE];
    ASSERT_TRUE(pm->GetOutputFile(out));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(out));

    // The next build starts with the flag cleared.
    owner.onRecord = nullptr;
    owner.sent.clear();
    EXPECT_TRUE(RunOnWorker([&] { return pm->Build(TRUE); }));
    EXPECT_TRUE(owner.HasText("Compiling later.asm..."));
}

TEST(ProjectMgr, WindowlessBuildWritesZideMsg)
{
    SampleCopy sample;
    CurrentFolder current(sample.dir.Path());
    std::string msgFile = sample.dir.File("ZideMsg.txt");
    {
        Component pm(nullptr);
        ASSERT_TRUE(pm->OpenProject(sample.Project().c_str()));
        ASSERT_TRUE(pm->Build(TRUE));
        std::string first = vt::ReadFileBytes(msgFile);
        EXPECT_NE(std::string::npos, first.find("Compiling main.asm...\r\n"));
        EXPECT_NE(std::string::npos,
                  first.find(sample.Folder() + "main.asm(18): warning: label 'spare' is never used\r\n"));
        EXPECT_NE(std::string::npos, first.find("Sample.obj - 0 error(s), 1 warning(s)\r\n"));
        ASSERT_TRUE(pm->Build(TRUE));
        EXPECT_EQ(first, vt::ReadFileBytes(msgFile));   // afresh, not appended
    }
}

TEST_F(SampleOpen, RequestsToTheOwner)
{
    std::string wav = sample.Folder() + "tone.wav";
    EXPECT_FALSE(pm->RunFileAction("Resource", wav.c_str(), 0));   // preview changes nothing
    EXPECT_TRUE(pm->RunFileAction("Resource", wav.c_str(), 1));
    EXPECT_FALSE(pm->RunFileAction("Resource", wav.c_str(), 2));
    EXPECT_FALSE(pm->RunFileAction("Application", wav.c_str(), 0));
    ASSERT_EQ(2u, owner.sent.size());
    EXPECT_EQ(static_cast<WPARAM>(PM_REQUEST_PREVIEW), owner.sent[0].code);
    EXPECT_EQ(wav, owner.sent[0].path);
    EXPECT_EQ(static_cast<WPARAM>(PM_REQUEST_EDIT_RESOURCE), owner.sent[1].code);
    EXPECT_EQ(wav, owner.sent[1].path);

    I_PMProjectOptions* options = pm->GetProject()->GetOptions();
    EXPECT_TRUE(pm->ApplyOptions(options));
    options->Release();
    EXPECT_EQ(1, owner.CountRequests(PM_REQUEST_APPLY_SYNTAX));
    pm->EndSettingsEdit(FALSE);

    // Folder actions: a sub-folder's list handed back to be opened, and a sort.
    C_CUStringList open;
    ASSERT_TRUE(pm->RunFolderAction("GraphicData", "Icons", 0, &open));
    ASSERT_EQ(1, open.GetCount());
    EXPECT_NE(std::string::npos, vt::ReadFileBytes(open.GetAt(0)).find("icon.bmp"));
    EXPECT_TRUE(pm->RunFolderAction("GraphicData", nullptr, 0, nullptr));
    EXPECT_FALSE(pm->RunFolderAction("Application", nullptr, 0, nullptr));
    EXPECT_EQ(1, owner.CountRequests(PM_REQUEST_MODIFIED));
    // A list that cannot be written (a folder has its name) is said, naming it, and nothing is
    // handed back.
    const std::string list = open.GetAt(0);
    ASSERT_TRUE(DeleteFileA(list.c_str()));
    ASSERT_TRUE(CreateDirectoryA(list.c_str(), nullptr));
    C_CUStringList none;
    {
        vt::ModalAnswerer boxes;
        EXPECT_FALSE(pm->RunFolderAction("GraphicData", "Icons", 0, &none));
        ASSERT_EQ(1u, boxes.Count());
        EXPECT_EQ(0u, boxes.Last().text.find(list + "\nThe file could not be saved.\n")) << boxes.Last().text;
    }
    EXPECT_EQ(0, none.GetCount());
    RemoveDirectoryA(list.c_str());
}

TEST(ProjectMgr, OptionsAndTheExtraPage)
{
    SampleCopy sample;
    OwnerWindow owner;
    Component pm(owner.hwnd);
    ASSERT_TRUE(pm->OpenProject(sample.Fixture("NoDevice.wbi").c_str()));
    int page = -1;
    EXPECT_FALSE(pm->AreSettingsComplete(&page));
    EXPECT_EQ(0, page);
    EXPECT_TRUE(pm->IsReadyToBuild());
    EXPECT_FALSE(pm->SetChip("XX99"));

    I_PMProjectOptions* options = pm->GetProject()->GetOptions();
    EXPECT_STREQ("NoDevice", options->GetOutputName());
    options->SetMaxErrors(0);
    options->SetMaxWarnings(-5);
    EXPECT_EQ(1, options->GetMaxErrors());
    EXPECT_EQ(1, options->GetMaxWarnings());
    options->SetOutputName("bad.name");
    EXPECT_STREQ("NoDevice", options->GetOutputName());
    options->SetOutputName("Renamed");
    options->SetBuildTargetIndex(1);
    options->SetAutoSave(FALSE);

    ASSERT_EQ(1, pm->GetExtraOptionPageCount());
    HWND pages[1] = {nullptr};
    char labels[PM_PAGE_LABEL_SIZE * 1];
    ASSERT_TRUE(pm->CreateExtraOptionPage(owner.hwnd, pages, labels));
    EXPECT_STREQ("Device", labels);
    ASSERT_TRUE(IsWindow(pages[0]));
    // The clock: a number of MHz in range, or refused with a message and the text kept.
    struct ClockCase {
        const char* text;
        const char* taken;   // nullptr: refused
    };
    const ClockCase clocks[] = {
        {"", nullptr}, {"abc", nullptr}, {"12abc", nullptr}, {"-8", nullptr}, {"1e3", nullptr},
        {"1.2.3", nullptr}, {".", nullptr}, {"0", nullptr}, {"0.01", nullptr}, {"100.5", nullptr},
        {"4.5", "4.5"}, {" 16 ", "16"}, {"0.032", "0.032"}, {"100", "100"}, {"12", "12"},
    };
    for (const ClockCase& c : clocks) {
        SCOPED_TRACE(c.text);
        vt::ModalAnswerer answerer;
        SetDlgItemTextA(pages[0], 1001, c.text);
        EXPECT_EQ(c.taken ? 1 : 0, SendMessageA(pages[0], PM_WM_OPTION_PAGE, 0, 0));
        ASSERT_EQ(c.taken ? 0u : 1u, answerer.Count());
        if (!c.taken) {
            EXPECT_EQ("Error: ", answerer.Last().caption);
            EXPECT_NE(std::string::npos, answerer.Last().text.find("clock must be a number")) << answerer.Last().text;
            char text[64] = {0};
            GetDlgItemTextA(pages[0], 1001, text, sizeof(text));
            EXPECT_STREQ(c.text, text);
        }
    }
    ASSERT_TRUE(pm->ApplyOptions(options));
    options->Release();
    DestroyWindow(pages[0]);

    // Nothing changes until the edit is committed; a rolled-back edit changes nothing.
    EXPECT_TRUE(pm->GetProject()->GetSaveWithoutAsking());
    EXPECT_FALSE(pm->AreSettingsComplete(&page));
    ASSERT_TRUE(pm->EndSettingsEdit(TRUE));
    EXPECT_TRUE(pm->AreSettingsComplete(&page));
    EXPECT_FALSE(pm->GetProject()->GetSaveWithoutAsking());
    char out[PM_PATH_SIZE];
    ASSERT_TRUE(pm->GetOutputFile(out));
    EXPECT_EQ(sample.Folder() + "fixtures\\Release\\Renamed.obj", out);
    ASSERT_TRUE(pm->SetChip("KQ83-L64"));
    ASSERT_TRUE(pm->EndSettingsEdit(FALSE));
    EXPECT_STREQ("KQ83-L48", pm->GetProject()->GetPartNumber());
}

TEST(ProjectMgr, TestingKeysForPagesAndTargets)
{
    struct Case {
        const char* ini;
        int pages;
        const char* labels;
        std::vector<std::string> targets;
    };
    const Case cases[] = {
        {"", 1, "Device", {"Debug,Release"}},
        {"[Testing]\r\nExtraOptionPages=0\r\n", 0, "", {"Debug,Release"}},
        {"[Testing]\r\nExtraOptionPages=2\r\nSingleBuildTarget=1\r\n", 2, "Device,Memory", {"Debug"}},
    };
    for (const Case& c : cases) {
        vt::TempDir dir;
        std::string dll = dir.File(PROJECTMGR_DLL_NAME);
        ASSERT_TRUE(CopyFileA((vt::ProgramFolder() + PROJECTMGR_DLL_NAME).c_str(), dll.c_str(), FALSE));
        vt::WriteFileBytes(dir.File("VeltaneProjectMgr.ini"), c.ini);
        SampleCopy sample;
        OwnerWindow owner;
        Component pm(owner.hwnd, dll);
        ASSERT_TRUE(pm->OpenProject(sample.Project().c_str()));
        EXPECT_EQ(c.targets, TwoCall([&](char* b) { return pm->GetBuildTargets(b); })) << c.ini;
        ASSERT_EQ(c.pages, pm->GetExtraOptionPageCount()) << c.ini;
        if (c.pages == 0)
            continue;
        HWND pages[2] = {nullptr, nullptr};
        char labels[PM_PAGE_LABEL_SIZE * 2] = "";
        ASSERT_TRUE(pm->CreateExtraOptionPage(owner.hwnd, pages, labels));
        EXPECT_STREQ(c.labels, labels);
        for (int k = 0; k < c.pages; ++k)
            EXPECT_TRUE(IsWindow(pages[k])) << k;
        if (c.pages == 2) {
            EXPECT_EQ(1, SendMessageA(pages[1], PM_WM_OPTION_PAGE, 0, 0));
        }
        for (HWND h : pages)
            if (h)
                DestroyWindow(h);
    }
}

TEST(ProjectMgr, WizardsAndTheFileActionRecord)
{
    // A copy of the component with its trace switched on.
    vt::TempDir dir;
    std::string dll = dir.File(PROJECTMGR_DLL_NAME);
    ASSERT_TRUE(CopyFileA((vt::ProgramFolder() + PROJECTMGR_DLL_NAME).c_str(), dll.c_str(), FALSE));
    vt::WriteFileBytes(dir.File("VeltaneProjectMgr.ini"), "[Trace]\r\nEnable=1\r\nFile=trace.log\r\n");
    SampleCopy sample;
    OwnerWindow owner;
    Component pm(owner.hwnd, dll);
    EXPECT_FALSE(pm->IsWizardAvailable(1));
    ASSERT_TRUE(pm->OpenProject(sample.Project().c_str()));
    for (DWORD kind : {1u, 2u, 4u})
        EXPECT_TRUE(pm->IsWizardAvailable(kind)) << kind;
    EXPECT_FALSE(pm->IsWizardAvailable(3));

    std::string folder = "Resource", file = sample.Folder() + "tone.wav";
    tagPMFileActionRecord record = {0x1234, 39002, reinterpret_cast<UINT_PTR>(folder.c_str()),
                                    reinterpret_cast<UINT_PTR>(file.c_str()), 1};
    EXPECT_TRUE(pm->RunWizard(3, &record, sizeof(record)));
    EXPECT_FALSE(pm->RunWizard(3, &record, 12));
    std::string trace = vt::ReadFileBytes(dir.File("trace.log"));
    EXPECT_NE(std::string::npos, trace.find("FileActionEntry command=39002 folder=Resource file=" + file + " action=1"));
    EXPECT_NE(std::string::npos, trace.find("OpenProject " + sample.Project()));

    // Wizard 1: a one-field dialog that writes its key when confirmed, over the middle of
    // its owner.
    SetWindowPos(owner.hwnd, nullptr, 200, 150, 600, 400, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    vt::ModalAnswerer answerer(IDOK);
    EXPECT_TRUE(pm->RunWizard(1, nullptr, 0));
    ASSERT_EQ(1u, answerer.Count());
    EXPECT_EQ("Scriptlane Property Setting", answerer.Last().caption);
    const RECT& box = answerer.Last().rect;
    EXPECT_NEAR(500, (box.left + box.right) / 2, 1);
    EXPECT_NEAR(350, (box.top + box.bottom) / 2, 1);
    answerer.SetDefault(IDCANCEL);
    EXPECT_FALSE(pm->RunWizard(4, nullptr, 0));
    EXPECT_EQ("", ReadKey(sample.Project(), "Wizards", "PinMap"));

    Component plain(owner.hwnd);
    ASSERT_TRUE(plain->OpenProject(sample.Fixture("NoDevice.wbi").c_str()));
    EXPECT_FALSE(plain->IsWizardAvailable(1));   // script mode is not 2
    EXPECT_TRUE(plain->IsWizardAvailable(2));
}

TEST_F(SampleOpen, ProjectAroundAnObjectFile)
{
    ASSERT_TRUE(RunOnWorker([&] { return pm->Build(TRUE); }));
    std::string obj = sample.Folder() + "Debug\\Sample.obj";
    ASSERT_TRUE(pm->CloseProject(FALSE, nullptr));
    EXPECT_FALSE(pm->CreateObjProject((sample.Folder() + "main.asm").c_str(), "KV61A-S28"));
    ASSERT_TRUE(pm->CreateObjProject(obj.c_str(), "KV61A-S28"));
    EXPECT_EQ(4u, pm->GetProject()->GetProjectKind());
    EXPECT_EQ(4u, pm->GetProjectTree()->GetProjectKind());
    char out[PM_PATH_SIZE], second[PM_PATH_SIZE];
    ASSERT_TRUE(pm->GetOutputFile(out));
    ASSERT_TRUE(pm->GetSecondOutputFile(second));
    EXPECT_EQ(obj, out);
    EXPECT_EQ(sample.Folder() + "Debug\\Sample.os2", second);
    EXPECT_FALSE(RunOnWorker([&] { return pm->Build(FALSE); }));
    EXPECT_FALSE(pm->IsWizardAvailable(2));
}

} // namespace

// A save starts from the file as the project read it: deleted or cut short outside, the file is
// written again whole, the IDE's sections with the component's, and a wizard's answer given
// while the file was gone comes with them.
TEST_F(SampleOpen, ASaveWritesTheFileAsReadNotAsFoundOnDisk)
{
    const std::string path = sample.Project();
    ASSERT_TRUE(pm->SaveProject(nullptr));
    const std::string saved = vt::ReadFileBytes(path);
    // In the file's own layout (LF, blank lines between the sections).
    ASSERT_NE(std::string::npos, saved.find("[VeltaneTool]\nVersion=2.00\nMEDIATYPE=1\nAPPStart=1\n"
                                            "ImageSize=4\nHASSYSDISK=1\nSYSSIZE=1\n\n"));
    ASSERT_NE(std::string::npos, saved.find("[Project]\nMessageDump=Sample.log\n"));

    ASSERT_TRUE(DeleteFileA(path.c_str()));
    ASSERT_TRUE(pm->SaveProject(nullptr));
    EXPECT_EQ(saved, vt::ReadFileBytes(path));

    ASSERT_TRUE(vt::WriteFileBytes(path, "[Project]\r\nPartNumber=KV61A-S28\r\n"));
    ASSERT_TRUE(pm->SaveProject(nullptr));
    EXPECT_EQ(saved, vt::ReadFileBytes(path));

    ASSERT_TRUE(DeleteFileA(path.c_str()));
    vt::ModalAnswer pins(IDOK);
    pins.Type(1003, "P0=LED");
    vt::ModalAnswerer answerer;
    answerer.Queue(pins);
    ASSERT_TRUE(pm->RunWizard(4, nullptr, 0));
    ASSERT_EQ(1u, answerer.Count());
    // A section added is set apart as the file's own sections are.
    EXPECT_EQ(saved + "\n[Wizards]\nPinMap=P0=LED\n", vt::ReadFileBytes(path));
    ASSERT_TRUE(pm->SaveProject(nullptr));
    EXPECT_EQ(saved + "\n[Wizards]\nPinMap=P0=LED\n", vt::ReadFileBytes(path));
}

// A project under version control: a save changes only the lines of the values that changed,
// the file's blank lines between its sections and its line ends kept (the sample's are LF).
TEST_F(SampleOpen, ASaveKeepsTheFilesLayoutWhereItsValuesDidNotChange)
{
    const std::string path = sample.Project();
    const std::string before = vt::ReadFileBytes(path);
    ASSERT_NE(std::string::npos, before.find("ScriptMode=2\n\n[Device]\n")) << "no blank line between its sections";
    I_PMProjectOptions* options = pm->GetProject()->GetOptions();
    options->SetMaxErrors(7);
    ASSERT_TRUE(pm->ApplyOptions(options));
    options->Release();
    ASSERT_TRUE(pm->EndSettingsEdit(TRUE));
    ASSERT_TRUE(pm->SaveProject(nullptr));
    std::string expected = before;
    expected.replace(expected.find("MaxErrors=100\n"), 14, "MaxErrors=7\n");
    EXPECT_EQ(expected, vt::ReadFileBytes(path));
}
