// The project-manager holder: loading the component from the program folder, the failures it
// reports once per load, and the readers of the component's string lists.
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include "ide/app/AsmIDE.h"
#include "ide/projects/ProjectMgrPtr.h"
#include "tests/harness/harness.h"
#include "tests/harness/sample_copy.h"
#include "tests/ide/projects/null_projectmgr.h"

namespace {

// A program folder of its own for one test, holding a copy of one module of the real
// program folder as the component (or none).
class ComponentFolder {
public:
    explicit ComponentFolder(const char* pszModule)
    {
        // The module is copied from the real program folder, so this must happen before g_szAppDir
        // is pointed at the temporary folder below; with no module named, m_bCopied stays false
        // and the folder holds no component at all.
        if (pszModule)
            m_bCopied = CopyFileA((std::string(g_szAppDir) + pszModule).c_str(), Component().c_str(), FALSE) != 0;
        lstrcpynA(m_saved, g_szAppDir, MAX_PATH);
        // The trailing backslash keeps the form g_szAppDir has, so that appending a module name to
        // it gives a path inside the temporary folder.
        lstrcpynA(g_szAppDir, (m_dir.Path() + "\\").c_str(), MAX_PATH);
    }
    // Restores the saved folder, so later tests load from the real program folder again.
    ~ComponentFolder() { lstrcpynA(g_szAppDir, m_saved, MAX_PATH); }
    std::string Component() const { return m_dir.File("VeltaneProjectMgr.dll"); }
    bool m_bCopied = false;

private:
    vt::TempDir m_dir;
    char m_saved[MAX_PATH];
};

// Copies the list's entries in order, so a whole list can be compared with one EXPECT_EQ.
std::vector<std::string> Texts(C_CUStringList& list)
{
    std::vector<std::string> texts;
    for (int i = 0; i < list.GetCount(); ++i)
        texts.push_back(list.GetAt(i));
    return texts;
}

using Texts_t = std::vector<std::string>;

TEST(ProjectMgrPtr, LoadsTheProgramFoldersComponentAndReadsItsLists)
{
    vt::ModalAnswerer answerer;
    C_ProjectMgrPtr holder;
    EXPECT_EQ(nullptr, holder.GetModule());
    ASSERT_NE(0, holder.Load(NULL));
    I_ProjectMgr* pMgr = holder.Get();
    ASSERT_NE(nullptr, pMgr);
    // A second Get hands back the same interface pointer as the first.
    EXPECT_EQ(pMgr, holder.Get());
    ASSERT_TRUE(pMgr->Init(1));

    C_CUStringList list;
    GetSourceFileExts(pMgr, &list);
    EXPECT_EQ(Texts_t({".asm", ".inc"}), Texts(list));
    GetExecutableFileExts(pMgr, &list);
    EXPECT_EQ(Texts_t({".obj"}), Texts(list));
    GetProjectBuildTargets(pMgr, &list);
    EXPECT_EQ(Texts_t({"Debug", "Release"}), Texts(list));

    vt::SampleCopy sample;
    ASSERT_TRUE(pMgr->OpenProject(sample.Project().c_str()));
    I_PMProjectTree* pTree = pMgr->GetProjectTree();
    ASSERT_NE(nullptr, pTree);
    I_PMFolder* pGraphics = nullptr;
    pTree->ResetFolders();
    while (I_PMFolder* p = pTree->GetNextFolder())
        if (strcmp(p->GetName(), "GraphicData") == 0)
            pGraphics = p;
    ASSERT_NE(nullptr, pGraphics);
    GetFolderFileList(pGraphics, &list);
    EXPECT_EQ(Texts_t({"Main", "Icons"}), Texts(list));
    pMgr->CloseProject(FALSE, nullptr);

    // No message box came during the whole load, list reading, open and close.
    EXPECT_EQ(0u, answerer.Count());
    holder.Unload();
    EXPECT_EQ(nullptr, holder.GetModule());
}

TEST(ProjectMgrPtr, FailuresAreReportedOncePerLoadExceptAMissingAgent)
{
    const struct {
        const char* module;    // copied in as the component; NULL: none there
        std::string message;   // how the one message of a load starts; empty: no message
        bool held;             // the module stays loaded for the next try
    } cases[] = {
        {nullptr, "Load '%s' failed !", false},
        {"FileAttributes.dll", "Get 'CreateProjectMgrInstance()' address from '", true},
        {"ide_testmodule.dll", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.module ? c.module : "none");
        ComponentFolder folder(c.module);
        // A named module must have been copied; with none named, nothing was copied.
        ASSERT_EQ(c.module != nullptr, folder.m_bCopied);
        std::string message = c.message;
        // Puts the component's full path where the message names it, e.g. "Load '<temp
        // folder>\VeltaneProjectMgr.dll' failed !", so the check below compares the exact start of
        // the text.
        if (message.find("%s") != std::string::npos)
            message.replace(message.find("%s"), 2, folder.Component());
        // One message per load when the case expects one, none otherwise; the count after the
        // retry below is twice this.
        const size_t nPerLoad = message.empty() ? 0 : 1;
        vt::ModalAnswerer answerer;
        C_ProjectMgrPtr holder;
        EXPECT_EQ(0, holder.Load(NULL));
        ASSERT_EQ(nPerLoad, answerer.Count());
        if (nPerLoad) {
            EXPECT_EQ("Project Agent", answerer.Last().caption);
            // The message must start with the expected text; position 0 rejects a match found
            // later in the text.
            EXPECT_EQ(0u, answerer.Last().text.find(message)) << answerer.Last().text;
        }
        EXPECT_EQ(c.held, holder.GetModule() != nullptr);
        // Asking for the interface tries again: one more load, one more message.
        EXPECT_EQ(nullptr, holder.Get());
        EXPECT_EQ(2 * nPerLoad, answerer.Count());
    }
}

// A component whose lists are the texts given; everything else answers nothing.
class FakeProjectMgr : public vt::NullProjectMgr {
public:
    std::string block;   // the two-call answer: NUL-separated texts and the final NUL; empty: size 0
    int nCalls = 0;

    // Counts each call and copies the block only when a buffer is given, so a call with a null
    // buffer asks only for the size; an empty block answers 0, which the readers must take as
    // nothing to fetch.
    int Answer(char* buffer)
    {
        ++nCalls;
        if (buffer)
            memcpy(buffer, block.data(), block.size());
        return (int)block.size();
    }
    int GetFilesToOpen(const char*, char* buffer) override { return Answer(buffer); }
    int GetSourceExts(char* buffer) override { return Answer(buffer); }
    int GetExecutableExts(char* buffer) override { return Answer(buffer); }
    int GetReportFiles(char* buffer) override { return Answer(buffer); }
    int GetBuildTargets(char* buffer) override { return Answer(buffer); }
};

using ListReader = void (*)(I_ProjectMgr*, C_CUStringList*);
// The first three readers split their answer only at the NULs, the fourth splits build targets
// further, and the lambda fixes the source name so that GetProjectFilesToOpen fits the common
// signature.
const ListReader kReaders[] = {
    GetSourceFileExts, GetExecutableFileExts, GetProjectReportFiles, GetProjectBuildTargets,
    [](I_ProjectMgr* p, C_CUStringList* l) { GetProjectFilesToOpen(p, "main.asm", l); },
};

TEST(ProjectMgrLists, ASizeOfZeroLeavesTheCallersListAlone)
{
    FakeProjectMgr mgr;
    for (ListReader read : kReaders) {
        C_CUStringList list;
        list.Add("kept");
        // Reset for each reader, so a count of 1 means this reader stopped after the size call.
        mgr.nCalls = 0;
        read(&mgr, &list);
        EXPECT_EQ(1, mgr.nCalls) << "asked for the size only";
        EXPECT_EQ(Texts_t({"kept"}), Texts(list));
    }
}

TEST(ProjectMgrLists, AnswersReplaceTheListAndBuildTargetsSplitAtCommasAndSemicolons)
{
    FakeProjectMgr mgr;
    // The explicit length 12 keeps the embedded NULs, which a plain literal would cut at the first
    // one; the added NUL makes 13 bytes: two texts and the final NUL.
    mgr.block = std::string("a.lst\0b.map\0", 12) + '\0';
    // Only the readers before GetProjectBuildTargets, which split nothing but the NULs.
    for (size_t i = 0; i < 3; ++i) {
        C_CUStringList list;
        list.Add("old");
        kReaders[i](&mgr, &list);
        EXPECT_EQ(Texts_t({"a.lst", "b.map"}), Texts(list)) << i;
    }
    const struct {
        const char* text;
        Texts_t targets;
    } cases[] = {
        {"Debug", {"Debug"}},
        {"Debug,Release", {"Debug", "Release"}},
        {"Debug; Release ;Final", {"Debug", "Release", "Final"}},
        {"Debug,,Final", {"Debug"}},
    };
    for (const auto& c : cases) {
        // The first NUL ends the one text and the second ends the block.
        mgr.block = std::string(c.text) + '\0' + '\0';
        C_CUStringList list;
        list.Add("old");
        GetProjectBuildTargets(&mgr, &list);
        EXPECT_EQ(c.targets, Texts(list)) << c.text;
    }
}

} // namespace
