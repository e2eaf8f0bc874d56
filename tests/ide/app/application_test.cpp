// The application's recent lists and document templates, on the test process's own profile.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "ide/app/AsmIDE.h"
#include "ide/sources/AsmIDEDoc.h"
#include "resources/ideres.h"
#include "files/SafeFile.h"
#include "files/UserFile.h"
#include "tests/harness/harness.h"
#include "tests/ide/app/mainframe_fixture.h"

namespace {

CAsmIDEApp* App()
{
    return static_cast<CAsmIDEApp*>(AfxGetApp());
}

// The lists as start-up reads them, after the profile got these entries.
void LoadRecentLists(const std::vector<std::string>& files, const std::vector<std::string>& projects)
{
    App()->WriteProfileString("Recent File List", nullptr, nullptr);
    App()->WriteProfileString("Recent Project List", nullptr, nullptr);
    for (size_t i = 0; i < files.size(); ++i)
        App()->WriteProfileString("Recent File List", ("File" + std::to_string(i + 1)).c_str(), files[i].c_str());
    for (size_t i = 0; i < projects.size(); ++i)
        App()->WriteProfileString("Recent Project List", ("Project" + std::to_string(i + 1)).c_str(),
                                  projects[i].c_str());
    App()->LoadStdProfileSettings(4);
}

// The document windows' places as start-up reads them, after the profile got one for each path.
void LoadDocumentPlaces(CMainFrame* pFrame, const std::vector<std::string>& paths)
{
    App()->WriteProfileString(MAINFRAME_DOCUMENT_PLACES, nullptr, nullptr);
    WINDOWPLACEMENT wp = {sizeof wp};
    wp.showCmd = SW_SHOWNORMAL;
    wp.rcNormalPosition = {10, 10, 300, 200};
    for (size_t i = 0; i < paths.size(); ++i) {
        App()->WriteProfileString(MAINFRAME_DOCUMENT_PLACES, ("Path" + std::to_string(i)).c_str(), paths[i].c_str());
        App()->WriteProfileBinary(MAINFRAME_DOCUMENT_PLACES, ("Place" + std::to_string(i)).c_str(),
                                  reinterpret_cast<BYTE*>(&wp), sizeof wp);
    }
    App()->WriteProfileInt(MAINFRAME_DOCUMENT_PLACES, "Count", (int)paths.size());
    pFrame->LoadDocumentPlaces(MAINFRAME_DOCUMENT_PLACES);
}

// The paths whose places the frame writes at its close.
std::vector<std::string> SavedDocumentPlaces(CMainFrame* pFrame)
{
    pFrame->SaveDocumentPlaces(MAINFRAME_DOCUMENT_PLACES);
    std::vector<std::string> paths;
    const int nCount = (int)App()->GetProfileInt(MAINFRAME_DOCUMENT_PLACES, "Count", 0);
    for (int i = 0; i < nCount; ++i)
        paths.push_back(
            (LPCSTR)App()->GetProfileString(MAINFRAME_DOCUMENT_PLACES, ("Path" + std::to_string(i)).c_str()));
    return paths;
}

std::string ItemText(HMENU hMenu, int index)
{
    char text[256] = "";
    GetMenuStringA(hMenu, index, text, sizeof text, MF_BYPOSITION);
    return text;
}

bool Greyed(HMENU hMenu, int index)
{
    return (GetMenuState(hMenu, index, MF_BYPOSITION) & MF_GRAYED) != 0;
}

// A recent submenu with its placeholder, updated as the framework does when it opens.
struct RecentSubmenu {
    CMenu menu;
    explicit RecentSubmenu(UINT nID)
    {
        menu.CreatePopupMenu();
        menu.AppendMenu(MF_STRING, nID, "(none)");
        AfxUpdateMenuPopup(App(), &menu, TRUE);
    }
};

TEST(RecentLists, AnEmptyListGreysItsItemAFullOneFillsTheSubmenu)
{
    const std::string project = "C:\\work\\Sample.wbi";
    LoadRecentLists({}, {project, "C:\\other\\Two.wbi"});
    RecentSubmenu files(ID_FILE_MRU_FILE1), projects(ID_FILE_MRU_PROJECT1);
    ASSERT_EQ(1, files.menu.GetMenuItemCount());
    EXPECT_EQ("(none)", ItemText(files.menu, 0));
    EXPECT_TRUE(Greyed(files.menu, 0));
    ASSERT_EQ(2, projects.menu.GetMenuItemCount());
    EXPECT_EQ("&1 " + project, ItemText(projects.menu, 0));
    EXPECT_EQ(ID_FILE_MRU_PROJECT1 + 1, projects.menu.GetMenuItemID(1));
    EXPECT_FALSE(Greyed(projects.menu, 0));
    EXPECT_FALSE(Greyed(projects.menu, 1));
}

// A recent project or file that is gone is said with why (the file's entry went without a
// word, the project's box gave no reason), and leaves its list; the file leaves the document
// windows' places too (its place was kept and written again at every close).
TEST(RecentLists, ARecentProjectOrFileThatIsGoneIsSaidWithWhyAndLeavesTheList)
{
    vt::TempDir dir;
    const std::string gone = dir.File("Gone.wbi"), kept = dir.File("Kept.wbi");
    const std::string goneFile = dir.File("gone.asm"), keptFile = dir.File("kept.asm");
    LoadRecentLists({goneFile, keptFile}, {gone, kept});
    vt::ModalAnswerer answerer;
    // Without a main window nothing is opened and nothing forgotten; the command is handled.
    EXPECT_TRUE(App()->OnCmdMsg(ID_FILE_MRU_PROJECT1, CN_COMMAND, nullptr, nullptr));
    EXPECT_STREQ(gone.c_str(), (*App()->m_pRecentProjectList)[0]);

    if (!g_pTextTemplate)
        App()->RegisterDocTemplates();
    vt::MainFrame frame;
    ASSERT_NE(nullptr, frame.p);
    App()->m_pMainWnd = frame.p;
    const std::string why = "\n" + vt::SystemErrorText(ERROR_FILE_NOT_FOUND);
    struct Case {
        UINT nID;
        CRecentFileList* pList;
        std::string said, left;
    } cases[] = {
        {ID_FILE_MRU_PROJECT1, App()->m_pRecentProjectList, "Unable to open project " + gone + " !!" + why, kept},
        {ID_FILE_MRU_FILE1, App()->m_pRecentFileList, "Open file " + goneFile + " failed !!" + why, keptFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        LoadDocumentPlaces(frame.p, {goneFile, keptFile});
        answerer.Clear();
        EXPECT_TRUE(App()->OnCmdMsg(c.nID, CN_COMMAND, nullptr, nullptr));
        ASSERT_EQ(1u, answerer.Count());
        EXPECT_EQ(c.said, vt::UnwrapPaths(answerer.Last().text));
        EXPECT_STREQ(c.left.c_str(), (*c.pList)[0]);
        EXPECT_STREQ("", (*c.pList)[1]);
        if (c.nID == ID_FILE_MRU_FILE1) {
            EXPECT_EQ(std::vector<std::string>{keptFile}, SavedDocumentPlaces(frame.p));
        }
    }
    // A named pipe in a recent entry's place is refused with the reader's reason at once, and
    // leaves its list too (the file's entry stayed).
    const std::string pipe = dir.File("pipe.asm"), pipeProject = dir.File("pipe.wbi");
    ASSERT_TRUE(vt::RunUnixProgram(dir.Path(), "mkfifo pipe.asm pipe.wbi", pipeProject, true));
    LoadRecentLists({pipe, keptFile}, {pipeProject, kept});
    for (const Case& c : cases) {
        const bool bFile = c.nID == ID_FILE_MRU_FILE1;
        const std::string path = bFile ? pipe : pipeProject;
        CRecentFileList* pList = bFile ? App()->m_pRecentFileList : App()->m_pRecentProjectList;   // loaded anew
        SCOPED_TRACE(path);
        LoadDocumentPlaces(frame.p, {keptFile, pipe});
        answerer.Clear();
        EXPECT_TRUE(App()->OnCmdMsg(c.nID, CN_COMMAND, nullptr, nullptr));
        ASSERT_EQ(1u, answerer.Count());
        EXPECT_EQ(path + "\n" + vt::NotAFileReason(vt::kErrorNotAFile), vt::UnwrapPaths(answerer.Last().text));
        EXPECT_STREQ(c.left.c_str(), (*pList)[0]);
        EXPECT_STREQ("", (*pList)[1]);
        if (bFile) {
            EXPECT_EQ(std::vector<std::string>{keptFile}, SavedDocumentPlaces(frame.p));
        }
    }
    vt::RunUnixProgram(dir.Path(), "rm -f pipe.asm pipe.wbi", pipeProject, false);
    App()->WriteProfileString(MAINFRAME_DOCUMENT_PLACES, nullptr, nullptr);
    App()->m_pMainWnd = nullptr;
}

TEST(Templates, NewDocumentsComeFromTheTemplateOfThatExactName)
{
    // Once a process: registered again, the lookup would find the first ones.
    if (!g_pTextTemplate)
        App()->RegisterDocTemplates();
    ASSERT_NE(nullptr, g_pTextTemplate);
    EXPECT_EQ(g_pTextTemplate, App()->FindDocTemplate("Text"));
    CDocTemplate* pDisAsm = App()->FindDocTemplate("DisAsm");
    ASSERT_NE(nullptr, pDisAsm);
    EXPECT_NE(g_pTextTemplate, pDisAsm);
    EXPECT_EQ(nullptr, App()->FindDocTemplate("text"));
    EXPECT_EQ(nullptr, App()->FindDocTemplate("Tex"));

    vt::MainFrame frame;
    ASSERT_NE(nullptr, frame.p);
    App()->m_pMainWnd = frame.p;
    EXPECT_EQ(nullptr, App()->OpenNewDocument("Nothing", nullptr));
    App()->OnCmdMsg(ID_FILE_NEW, CN_COMMAND, nullptr, nullptr);
    vt::PumpMessages();
    CMDIChildWnd* pChild = frame.p->MDIGetActive();
    ASSERT_NE(nullptr, pChild);
    CDocument* pDoc = pChild->GetActiveDocument();
    ASSERT_NE(nullptr, dynamic_cast<CAsmIDEDoc*>(pDoc));
    EXPECT_STREQ("Text1", pDoc->GetTitle());

    // A file opens in the store of a document of that template.
    vt::TempDir dir;
    const std::string path = dir.Write("notes.txt", "first\r\nsecond\r\n");
    auto* pText = dynamic_cast<CAsmIDEDoc*>(App()->OpenNewDocument("Text", path.c_str()));
    ASSERT_NE(nullptr, pText);
    EXPECT_EQ(2, pText->m_Edit.GetLineCount());
    EXPECT_FALSE(pText->IsModified());
    App()->CloseAllDocuments(FALSE);
    App()->m_pMainWnd = nullptr;
}

} // namespace
