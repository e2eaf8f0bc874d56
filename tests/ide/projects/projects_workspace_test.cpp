// The project bar on a real frame with the project-manager stand-in: the
// "Source Files" tab, editor syntax, opening source files and following a
// record's line, the tree's popup command ranges, and the frame's project
// commands around them (object-file projects, duplicate, wizard items).
#include "tests/ide/app/mainframe_fixture.h"
#include "files/SafeFile.h"
#include "files/ProfileText.h"
#include "tests/harness/small_disk.h"
#include "tests/harness/sample_copy.h"
#include "tests/harness/user_input.h"
#include "tests/ide/projects/filetree_fixture.h"
#include "tests/ide/projects/null_projectmgr.h"
#include "tests/ide/projects/private_projectmgr.h"
#include "ide/app/AsmIDE.h"
#include "ide/sources/AsmIDEDoc.h"
#include "framework/controls/menus/TWKMenuBar.h"
#include "ide/sources/IDEEditView.h"
#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>

namespace {

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

CAsmIDEApp* App() { return dynamic_cast<CAsmIDEApp*>(AfxGetApp()); }

std::vector<CDocument*> TextDocs()
{
    std::vector<CDocument*> docs;
    CDocTemplate* pTemplate = App()->FindDocTemplate("Text");
    for (POSITION pos = pTemplate ? pTemplate->GetFirstDocPosition() : nullptr; pos;)
        docs.push_back(pTemplate->GetNextDoc(pos));
    return docs;
}

void CloseAllDocs()
{
    for (CDocument* pDoc : TextDocs()) {
        if (auto* pSource = dynamic_cast<CAsmIDEDoc*>(pDoc))
            pSource->m_Edit.SetReadOnly(FALSE);
        pDoc->SetModifiedFlag(FALSE);
        pDoc->OnCloseDocument();
    }
}

// The node with the label under the parent (NULL: the whole tree), depth first.
using vt::CountNodes;
using vt::FindNode;

// A store whose profile section can be read back.
struct SectionStore : TWKEdit {
    CString Section() const { return m_strSection; }
};

class Workspace : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(frame.p);
        ASSERT_TRUE(frame.p->InitProjectManager());
        wnd = frame.p->GetProjectWnd();
        App()->m_pMainWnd = frame.p;
        if (!g_pTextTemplate)
            App()->RegisterDocTemplates();
        if (!App()->m_pRecentProjectList)
            App()->LoadStdProfileSettings(4);
    }
    void TearDown() override
    {
        CloseAllDocs();
        if (frame.p && frame.p->m_bProjectOpen)
            frame.p->CloseProject(FALSE);
        vt::PumpMessages();
        App()->m_pMainWnd = nullptr;
    }
    void Open()
    {
        ASSERT_TRUE(frame.p->OpenProject(sample.Project().c_str()));
        vt::PumpMessages();
    }
    // Save Project over a file changed outside asks first; No keeps the file as it is.
    void NoToTheSaveQuestionKeeps(const std::string& kept)
    {
        answerer.Clear();
        answerer.Queue(IDNO);
        frame.p->OnFileSaveProject();
        ASSERT_EQ(1u, answerer.Count());
        EXPECT_EQ(sample.Project() + " has been changed outside the IDE. Overwrite it?",
                  vt::UnwrapPaths(answerer.Last().text));
        EXPECT_EQ(kept, ReadAll(sample.Project()));
    }
    vt::ModalAnswerer answerer{IDNO};
    vt::SampleCopy sample;
    vt::MainFrame frame;
    C_IDEProjectWnd* wnd = nullptr;
};

TEST_F(Workspace, SourceFilesTabShowsTheProjectTree)
{
    ASSERT_TRUE(::IsWindow(wnd->m_wndTabs.m_hWnd));
    ASSERT_EQ(1, wnd->m_wndTabs.GetTabCount());
    LPCTSTR label = nullptr;
    BOOL bSelected = FALSE;
    CWnd* pPage = nullptr;
    void* pExtra = nullptr;
    ASSERT_TRUE(wnd->m_wndTabs.GetTabInfo(0, label, bSelected, pPage, pExtra));
    EXPECT_STREQ("Source Files", label);
    EXPECT_EQ(&wnd->GetFileView(), pPage);
    EXPECT_TRUE(wnd->IsWorkspaceEmpty());

    Open();
    C_IDEFileView& view = wnd->GetFileView();
    EXPECT_FALSE(wnd->IsWorkspaceEmpty());
    EXPECT_TRUE(view.IsWindowVisible());
    ASSERT_TRUE(view.GetRootItem());
    EXPECT_EQ("Project Sample", std::string(view.GetItemText(view.GetRootItem())));
    for (const char* node : {"Application", "main.asm", "GraphicData", "Icons", "icon.bmp", "readme.txt"})
        EXPECT_TRUE(FindNode(view, node)) << node;
    // The tree fills the bar's inside: it has a size of its own.
    CRect rc;
    view.GetClientRect(&rc);
    EXPECT_GT(rc.Width(), 0);
    EXPECT_GT(rc.Height(), 0);
    // Select All reaches the focused tree.
    view.SetFocus();
    vt::CTestCmdUI ui;
    ui.m_nID = ID_EDIT_SELECT_ALL;
    frame.p->OnUpdateEditSelectAll(&ui);
    EXPECT_EQ(1, ui.nEnabled);
    frame.p->EditSelectAll();
    int nSelected = 0;
    for (HTREEITEM h = view.GetFirstSelectedItem(); h; h = view.GetNextSelectedItem(h))
        nSelected++;
    EXPECT_LT(1, nSelected);
    // Reloading shows the same project in place.
    int nNodes = CountNodes(view);
    EXPECT_TRUE(wnd->ReloadFileInfo());
    EXPECT_EQ(nNodes, CountNodes(view));

    ASSERT_TRUE(frame.p->CloseProject(FALSE));
    EXPECT_TRUE(wnd->IsWorkspaceEmpty());
    EXPECT_FALSE(view.GetRootItem());
    EXPECT_EQ(0u, answerer.Count()) << answerer.Last().text;
}

// A source only opened, or closed, is no change of the project: the project's close asks
// nothing ("Save Current Project ?" was asked), and the project keeps its open documents.
TEST_F(Workspace, AProjectWhoseSourcesWereOnlyOpenedClosesWithoutAQuestion)
{
    Open();
    CloseAllDocs();
    ASSERT_TRUE(wnd->OpenSourceFile((sample.Folder() + "sound.asm").c_str(), 0, FALSE, &CWnd::wndTop, TRUE));
    ASSERT_TRUE(wnd->OpenSourceFile((sample.Folder() + "main.asm").c_str(), 0, FALSE, &CWnd::wndTop, TRUE));
    EXPECT_FALSE(wnd->IsProjectModified());
    answerer.Clear();
    ASSERT_TRUE(frame.p->CloseProject(FALSE));
    EXPECT_EQ(0u, answerer.Count()) << answerer.Last().text;
    const std::string text = ReadAll(sample.Project());
    const size_t open = text.find("[OpenFiles]");
    ASSERT_NE(std::string::npos, open) << text;
    EXPECT_NE(std::string::npos, text.find("main.asm", open)) << text;
    EXPECT_NE(std::string::npos, text.find("sound.asm", open)) << text;
}

TEST_F(Workspace, NewProjectsAreShownAndMarkedModified)
{
    for (BOOL bTemplate : {FALSE, TRUE}) {
        SCOPED_TRACE(bTemplate ? "from the template" : "plain");
        std::string folder = sample.dir.Path() + (bTemplate ? "\\fromtemplate\\" : "\\plain\\");
        CreateDirectoryA(folder.c_str(), nullptr);
        frame.p->m_listOutputRequests.RemoveAll();
        wnd->NewProject(folder.c_str(), "Fresh.wbi", "KV61A-S28", PM_KIND_NORMAL, bTemplate,
                        sample.Fixture("Sample.wbt").c_str());
        EXPECT_EQ("clear 2", std::string(frame.p->m_listOutputRequests.GetHead()));
        EXPECT_STREQ("Fresh", wnd->m_strProjectName);
        EXPECT_EQ(folder, (LPCSTR)wnd->m_strProjectFolder);
        EXPECT_TRUE(frame.p->m_bProjectOpen);
        EXPECT_TRUE(wnd->IsProjectModified());
        EXPECT_FALSE(wnd->IsWorkspaceEmpty());
        answerer.Queue(IDNO);
        ASSERT_TRUE(frame.p->CloseProject(FALSE));
    }
    // Each new project was modified: its close asked to save it, and nothing else was asked.
    ASSERT_EQ(2u, answerer.Count());
    for (const auto& seen : answerer.Seen())
        EXPECT_EQ("Save Current Project ?", seen.text);
}

TEST_F(Workspace, EditorSyntaxComesFromTheLanguageOrTheKeywordFile)
{
    Open();
    I_PMLanguage* pLanguage = frame.p->GetProjectMgr()->GetLanguage((sample.Folder() + "main.asm").c_str());
    ASSERT_TRUE(pLanguage);
    SectionStore store;
    EXPECT_TRUE(wnd->SetEditorSyntax(&store, (sample.Folder() + "main.asm").c_str()));
    std::string section = std::string("Editor\\") + pLanguage->GetName() + " Files";
    EXPECT_EQ(section, (LPCSTR)store.Section());
    EXPECT_EQ(1, vt::ProfileInt(section.c_str(), "Chroma"));
    EXPECT_EQ(pLanguage->GetKeywordFile(), vt::ProfileString(section.c_str(), "Keywords"));
    EXPECT_EQ(pLanguage->GetExtraChars(), vt::ProfileString(section.c_str(), "Extra word chars"));
    EXPECT_EQ(pLanguage->GetCommentStart1(), vt::ProfileString(section.c_str(), "Comment Start 1"));
    EXPECT_EQ(pLanguage->GetQuoteColor(), vt::ProfileString(section.c_str(), "Quote"));
    EXPECT_EQ((int)pLanguage->GetTabSize(), vt::ProfileInt(section.c_str(), "Tab size"));
    EXPECT_EQ((int)pLanguage->IsCaseSensitive(), vt::ProfileInt(section.c_str(), "Case"));
    EXPECT_EQ(store.GetTabSize(), (int)pLanguage->GetTabSize());

    // Applied again to every open document, each one's flag set from the result.
    auto* pDoc = dynamic_cast<CAsmIDEDoc*>(wnd->OpenSourceFile((sample.Folder() + "main.asm").c_str(), 0, FALSE,
                                                               &CWnd::wndTop, TRUE));
    ASSERT_TRUE(pDoc);
    pDoc->m_bSyntaxApplied = FALSE;
    wnd->ApplySyntaxToDocuments();
    EXPECT_TRUE(pDoc->m_bSyntaxApplied);

    // A type neither the project manager nor "Default_INI" knows takes "Default.ini".
    SectionStore other;
    EXPECT_TRUE(wnd->SetEditorSyntax(&other, (sample.Folder() + "notes.zzz").c_str()));
    EXPECT_STREQ("Editor\\Default Files", other.Section());
    EXPECT_EQ(";", vt::ProfileString("Editor\\Default Files", "Comment Start 1"));
}

TEST_F(Workspace, OpenSourceFileFindsOrOpensAndReportsAreReadOnly)
{
    Open();
    std::string path = sample.Folder() + "readme.txt";
    CDocument* pDoc = wnd->OpenSourceFile(path.c_str(), 0, FALSE, &CWnd::wndTop, TRUE);
    ASSERT_TRUE(pDoc);
    EXPECT_EQ(pDoc, wnd->OpenSourceFile(path.c_str(), 0, FALSE, &CWnd::wndTop, TRUE));
    EXPECT_EQ(1u, TextDocs().size());
    auto* pSource = dynamic_cast<CAsmIDEDoc*>(pDoc);
    ASSERT_TRUE(pSource);
    EXPECT_FALSE(pSource->m_Edit.IsReadOnly());
    EXPECT_EQ(pDoc, wnd->OpenSourceFile(path.c_str(), 0, TRUE, nullptr, TRUE));
    EXPECT_TRUE(pSource->m_Edit.IsReadOnly());

    // The window brought to the top is the active child.
    std::string other = sample.Folder() + "notes.txt";
    CDocument* pOther = wnd->OpenSourceFile(other.c_str(), 0, FALSE, &CWnd::wndTop, TRUE);
    ASSERT_TRUE(pOther);
    wnd->OpenSourceFile(path.c_str(), 0, FALSE, &CWnd::wndTop, TRUE);
    CMDIChildWnd* pActive = frame.p->MDIGetActive();
    ASSERT_TRUE(pActive);
    EXPECT_EQ(pDoc, pActive->GetActiveDocument());

    // A file that cannot be opened: the message only when asked for.
    std::string missing = sample.Folder() + "missing.asm";
    answerer.Clear();
    EXPECT_EQ(nullptr, wnd->OpenSourceFile(missing.c_str(), 0, FALSE, &CWnd::wndTop, FALSE));
    EXPECT_EQ(0u, answerer.Count());
    EXPECT_EQ(nullptr, wnd->OpenSourceFile(missing.c_str(), 0, FALSE, &CWnd::wndTop, TRUE));
    ASSERT_LE(1u, answerer.Count());
    EXPECT_EQ("Open file " + missing + " failed !!\n" + vt::SystemErrorText(ERROR_FILE_NOT_FOUND),
              vt::UnwrapPaths(answerer.Seen().back().text));
}

// A store of numbered lines "line 1" ... "line n".
void FillStore(TWKEdit& store, int nLines, const std::string& path)
{
    std::string text;
    for (int i = 1; i <= nLines; i++)
        text += "line " + std::to_string(i) + "\r\n";
    vt::WriteFileBytes(path, text);
    ASSERT_EQ(0, store.LoadFile(path.c_str()));
}

TEST_F(Workspace, ARecordFollowsItsLineWhileItMovedLessThanFiftyLines)
{
    const struct {
        const char* name;
        int inserted;   // lines put in above the record's line (negative: removed)
        int recordLine;
        int expected;
    } cases[] = {
        {"unmoved", 0, 100, 100},
        {"moved down by 10", 10, 100, 110},
        {"moved down by 49", 49, 100, 149},
        {"moved down by 60: the record's number", 60, 100, 100},
        {"moved up by 20", -20, 100, 80},
        {"past the end: the last line", 0, 500, 200},
    };
    std::string path = sample.dir.Path() + "\\lines.txt";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TWKEdit store;
        FillStore(store, 200, path);
        tagMessageRecord record = {};
        record.line = c.recordLine;
        EXPECT_EQ(c.recordLine > 200 ? 200 : c.recordLine, wnd->FollowRecordLine(store, &record));
        EXPECT_EQ(c.recordLine <= 200, record.receiverWord != 0);
        TWKEditPos top = {store.GetFirstLine(), 0};
        if (c.inserted > 0) {
            std::string more;
            for (int i = 0; i < c.inserted; i++)
                more += "new\r\n";
            store.InsertText(top, more.c_str(), (int)more.size(), FALSE);
        } else if (c.inserted < 0) {
            TWKEditPos end = {store.GetLine(1 - c.inserted), 0};
            store.DeleteRange(top, end, FALSE);
        }
        EXPECT_EQ(c.expected, wnd->FollowRecordLine(store, &record));
        wnd->GetLineTies().Release(&record);
    }
    EXPECT_EQ(0, wnd->GetLineTies().GetCount());
}

TEST_F(Workspace, AGoneLineOrDocumentIsNeverFollowed)
{
    Open();
    std::string path = sample.dir.Path() + "\\ties.txt";
    std::string text;
    for (int i = 1; i <= 30; i++)
        text += "line " + std::to_string(i) + "\r\n";
    vt::WriteFileBytes(path, text);
    tagMessageRecord record = {};
    record.line = 10;
    auto* pDoc = dynamic_cast<CAsmIDEDoc*>(wnd->OpenFileAtRecord(path.c_str(), &record, FALSE));
    ASSERT_TRUE(pDoc);
    C_IDELineTies::Entry tie;
    ASSERT_TRUE(wnd->GetLineTies().Find(&record, &tie));
    EXPECT_EQ(&pDoc->m_Edit, tie.pStore);
    EXPECT_EQ(pDoc->m_Edit.GetLine(10), tie.pLine);
    EXPECT_EQ(10, pDoc->m_nPCLine);

    // The tied line deleted: the record's own number is used.
    TWKEditPos from = {pDoc->m_Edit.GetLine(9), 0}, to = {pDoc->m_Edit.GetLine(11), 0};
    pDoc->m_Edit.DeleteRange(from, to, FALSE);
    EXPECT_EQ(10, wnd->FollowRecordLine(pDoc->m_Edit, &record));

    // The document closed: its ties are cut; opening again ties the new store.
    ASSERT_TRUE(wnd->GetLineTies().Find(&record, nullptr));
    pDoc->SetModifiedFlag(FALSE);
    pDoc->m_Edit.ResetUndo();
    wnd->ForgetDocument(pDoc);
    EXPECT_FALSE(wnd->GetLineTies().Find(&record, nullptr));
    CloseAllDocs();
    ASSERT_TRUE(wnd->OpenFileAtRecord(path.c_str(), &record, FALSE));
    EXPECT_TRUE(wnd->GetLineTies().Find(&record, nullptr));

    // Clearing the "Build" page empties the table.
    frame.p->ClearOutputPage(0);
    EXPECT_EQ(0, wnd->GetLineTies().GetCount());
    EXPECT_FALSE(wnd->GetLineTies().Find(&record, nullptr));
    // A page that drops its record (here its own Clear) releases the record's tie.
    tagMessageRecord error = {};
    error.kind = CU_REC_ERROR;
    strcpy(error.fileName, path.c_str());
    error.line = 5;
    strcpy(error.text, "an error");
    frame.p->GetMessageBar()->m_wndTabs.SendMessage(CU_WM_MESSAGE_RECORD, 0, (LPARAM)&error);
    C_MessageRecordList* pRecords = frame.p->GetMessageBar()->GetBuildRecordList();
    ASSERT_FALSE(pRecords->IsEmpty());
    ASSERT_TRUE(wnd->OpenFileAtRecord(path.c_str(), pRecords->GetTail(), FALSE));
    EXPECT_EQ(1, wnd->GetLineTies().GetCount());
    frame.p->GetMessageBar()->GetBuildPage()->Clear(TRUE);
    EXPECT_EQ(0, wnd->GetLineTies().GetCount());
    // Not a source file: nothing opens.
    EXPECT_EQ(nullptr, wnd->OpenFileAtRecord((sample.Folder() + "none.asm").c_str(), &record, FALSE));
}

// A record's line out of sight is shown with lines around it, above and below, not on the view's
// last (or first) row; the file's end still stays at the view's bottom, and a line in sight does
// not scroll.
TEST_F(Workspace, ARecordsLineIsShownWithLinesAroundIt)
{
    Open();
    std::string path = sample.dir.Path() + "\\long.txt";
    std::string text;
    for (int i = 1; i <= 300; i++)
        text += "line " + std::to_string(i) + "\r\n";
    vt::WriteFileBytes(path, text);
    auto* pDoc = dynamic_cast<CAsmIDEDoc*>(wnd->OpenSourceFile(path.c_str(), -1, FALSE, &CWnd::wndTop, TRUE));
    ASSERT_TRUE(pDoc);
    POSITION pos = pDoc->GetFirstViewPosition();
    auto* view = dynamic_cast<C_IDEEditView*>(pDoc->GetNextView(pos));
    ASSERT_TRUE(view);
    CRect client;
    view->GetClientRect(&client);
    const int rows = client.Height() / view->m_nLineHeight;
    ASSERT_GE(rows, 8);
    struct Case {
        int line, firstTop, lastTop;   // the top lines allowed
    } cases[] = {
        {200, 200 - rows + 3, 198},    // below the view: two rows or more on each side
        {40, 40 - rows + 3, 38},       // above it
        {42, -1, -1},                  // in sight: the view stays
        {300, 300 - rows + 1, 300 - rows + 2},   // the last line: no empty rows below the text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        int top = view->m_nTopLine;
        tagMessageRecord record = {};
        record.line = c.line;
        ASSERT_TRUE(wnd->OpenFileAtRecord(path.c_str(), &record, FALSE));
        EXPECT_EQ(c.line, view->m_nCaretLine);
        if (c.firstTop < 0) {
            EXPECT_EQ(top, view->m_nTopLine);
            continue;
        }
        EXPECT_LE(c.firstTop, view->m_nTopLine);
        EXPECT_GE(c.lastTop, view->m_nTopLine);
        wnd->GetLineTies().Release(&record);
    }
    CloseAllDocs();
}

// Writes the file and moves its write time on by the given seconds from the last one.
void Rewrite(const std::string& path, const std::string& text, int nSeconds)
{
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    FILETIME ft = {};
    GetFileTime(h, nullptr, nullptr, &ft);
    CloseHandle(h);
    vt::WriteFileBytes(path, text);
    ULARGE_INTEGER t = {{ft.dwLowDateTime, ft.dwHighDateTime}};
    t.QuadPart += (ULONGLONG)nSeconds * 10000000ULL;
    ft.dwLowDateTime = t.LowPart;
    ft.dwHighDateTime = t.HighPart;
    h = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    SetFileTime(h, nullptr, nullptr, &ft);
    CloseHandle(h);
}

TEST_F(Workspace, DocumentsChangedOutsideAreReloadedOnYesAndAskedOnce)
{
    std::string path = sample.dir.Path() + "\\outside.txt";
    vt::WriteFileBytes(path, "first\r\n");
    auto* pDoc = dynamic_cast<CAsmIDEDoc*>(wnd->OpenSourceFile(path.c_str(), 0, FALSE, &CWnd::wndTop, TRUE));
    ASSERT_TRUE(pDoc);
    answerer.Clear();
    frame.p->RefreshDocuments();
    EXPECT_EQ(0u, answerer.Count());

    Rewrite(path, "second\r\n", 10);
    answerer.Queue(IDNO);
    frame.p->RefreshDocuments();
    ASSERT_EQ(1u, answerer.Count());
    EXPECT_EQ("File " + path + " has been modified outside IDE, reload it ?", vt::UnwrapPaths(answerer.Last().text));
    EXPECT_EQ(0, strncmp(pDoc->m_Edit.GetFirstLine()->pText, "first", 5));
    frame.p->RefreshDocuments();
    EXPECT_EQ(1u, answerer.Count());

    Rewrite(path, "third\r\n", 10);
    answerer.Queue(IDYES);
    frame.p->RefreshDocuments();
    EXPECT_EQ(2u, answerer.Count());
    EXPECT_EQ(0, strncmp(pDoc->m_Edit.GetFirstLine()->pText, "third", 5));
}

// The activation asks nothing from inside itself: the question comes once it is done, once
// for one change however often the frame was activated meanwhile.
TEST_F(Workspace, TheActivationAsksAboutAChangedDocumentOnceItIsDone)
{
    std::string path = sample.dir.Path() + "\\outside.txt";
    vt::WriteFileBytes(path, "first\r\n");
    auto* pDoc = dynamic_cast<CAsmIDEDoc*>(wnd->OpenSourceFile(path.c_str(), 0, FALSE, &CWnd::wndTop, TRUE));
    ASSERT_TRUE(pDoc);
    vt::PumpMessages();
    Rewrite(path, "second\r\n", 10);
    answerer.Clear();
    answerer.Queue(IDYES);
    frame.p->SendMessage(WM_ACTIVATE, WA_ACTIVE);
    frame.p->SendMessage(WM_ACTIVATE, WA_CLICKACTIVE);
    EXPECT_EQ(0u, answerer.Count()) << "asked inside the activation";
    vt::PumpMessages();
    ASSERT_EQ(1u, answerer.Count());
    EXPECT_EQ("File " + path + " has been modified outside IDE, reload it ?", vt::UnwrapPaths(answerer.Last().text));
    EXPECT_EQ(0, strncmp(pDoc->m_Edit.GetFirstLine()->pText, "second", 6));
}

// A window manager's focus on a frame already active, as it comes through Wine: a mouse
// activation and no activation. On a click into the frame's client area a change made while the
// user stayed is not asked about (the keys typed after it belong to the text); on the manager's
// title bar it is (the platform counts the frame active after the user left it for a program of
// another kind, when the manager gave the focus back meanwhile), once; once the frame was left,
// the click into it asks too, once.
TEST_F(Workspace, AClickOnTheActiveFramesTitleAsksAboutAChangedDocumentOnce)
{
    std::string path = sample.dir.Path() + "\\outside.txt";
    vt::WriteFileBytes(path, "first\r\n");
    auto* pDoc = dynamic_cast<CAsmIDEDoc*>(wnd->OpenSourceFile(path.c_str(), 0, FALSE, &CWnd::wndTop, TRUE));
    ASSERT_TRUE(pDoc);
    // The frame must be the active window, and the foreground is shared with the tests that
    // run beside this one: taken again until it holds, or the case is skipped.
    frame.p->ShowWindow(SW_SHOW);
    bool active = vt::WaitUntil([&] {
        ::SetForegroundWindow(frame.p->GetSafeHwnd());
        frame.p->SetActiveWindow();
        vt::PumpMessages();
        return ::GetActiveWindow() == frame.p->GetSafeHwnd();
    }, 10000);
    if (!active)
        GTEST_SKIP() << "the frame could not be made the active window";
    answerer.Clear();

    Rewrite(path, "second\r\n", 10);
    answerer.Queue(IDNO);
    // The pointer in the client area, or on the title bar, as the manager's focus comes (Wine
    // asks as for a click on the menu).
    auto click = [&](bool onTitle) {
        CRect rcWindow, rcClient;
        frame.p->GetWindowRect(&rcWindow);
        frame.p->GetClientRect(&rcClient);
        frame.p->ClientToScreen(&rcClient);
        const POINT at = { rcClient.CenterPoint().x, onTitle ? (rcWindow.top + rcClient.top) / 2 : rcClient.CenterPoint().y };
        // The pointer is the display's, which the tests beside this one move too: set again
        // until it is where this click is, just before the frame reads it.
        POINT now = {};
        for (int i = 0; i < 50; ++i) {
            ::SetCursorPos(at.x, at.y);
            if (::GetCursorPos(&now) && now.x == at.x && now.y == at.y)
                break;
            Sleep(10);
        }
        frame.p->SendMessage(WM_MOUSEACTIVATE, (WPARAM)frame.p->GetSafeHwnd(), MAKELPARAM(HTMENU, WM_LBUTTONDOWN));
        vt::PumpMessages();
    };
    // (Unless a test beside this one took the foreground or the pointer meanwhile: then the
    // frame was left, or the click came elsewhere.)
    bool stayed = ::GetActiveWindow() == frame.p->GetSafeHwnd();
    click(false);
    POINT after = {};
    CRect rcClientNow;
    frame.p->GetClientRect(&rcClientNow);
    frame.p->ClientToScreen(&rcClientNow);
    stayed = stayed && ::GetActiveWindow() == frame.p->GetSafeHwnd() && ::GetCursorPos(&after) &&
             rcClientNow.PtInRect(after);
    if (stayed) {
        EXPECT_EQ(0u, answerer.Count()) << "asked on a click into the frame the user stayed in";
    }
    click(true);
    ASSERT_EQ(1u, answerer.Count()) << "not asked on the title bar";
    EXPECT_EQ("File " + path + " has been modified outside IDE, reload it ?", vt::UnwrapPaths(answerer.Last().text));
    EXPECT_EQ(0, strncmp(pDoc->m_Edit.GetFirstLine()->pText, "first", 5));
    click(true);
    EXPECT_EQ(1u, answerer.Count()) << "asked again with no new change";
    Rewrite(path, "third!\r\n", 10);
    answerer.Queue(IDNO);
    frame.p->SendMessage(WM_ACTIVATE, WA_INACTIVE);
    click(false);
    EXPECT_EQ(2u, answerer.Count()) << "not asked after the frame was left";
    click(false);
    EXPECT_EQ(2u, answerer.Count()) << "asked again with no new change";
}

// The window manager's focus can come as a mouse activation while the frame's thread does not
// count it as the active window and no activation follows (the platform already had the frame
// in front): the click asks about a changed document all the same, once.
TEST_F(Workspace, AClickOnTheTitleOfAFrameNotCountedActiveAsksOnce)
{
    std::string path = sample.dir.Path() + "\\outside.txt";
    vt::WriteFileBytes(path, "first\r\n");
    auto* pDoc = dynamic_cast<CAsmIDEDoc*>(wnd->OpenSourceFile(path.c_str(), 0, FALSE, &CWnd::wndTop, TRUE));
    ASSERT_TRUE(pDoc);
    // Another window of the thread is the active one.
    HWND other = ::CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 8, 8, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(other);
    answerer.Clear();
    // A caption click, and the hit test of the point under the pointer (the menu row).
    size_t nAsked = 0;
    for (UINT nHit : { HTCAPTION, HTMENU }) {
        SCOPED_TRACE(nHit);
        // (The box of the question before gave the frame the activation back, and the window
        // manager can still be handing the frame the focus from its showing: asked until it stays.)
        ASSERT_TRUE(vt::WaitUntil([&] {
            ::SetActiveWindow(other);
            vt::PumpMessages();
            ::Sleep(50);
            vt::PumpMessages();
            return ::GetActiveWindow() != frame.p->GetSafeHwnd();
        }, 5000));
        Rewrite(path, nHit == HTCAPTION ? "second\r\n" : "third!\r\n", 10);
        answerer.Queue(IDNO);
        auto click = [&] {
            frame.p->SendMessage(WM_MOUSEACTIVATE, (WPARAM)frame.p->GetSafeHwnd(), MAKELPARAM(nHit, WM_LBUTTONDOWN));
            vt::PumpMessages();
        };
        click();
        ASSERT_EQ(++nAsked, answerer.Count()) << "no question";
        // After No the text on screen is no longer the file's: the next question says what Yes does to it.
        EXPECT_EQ("File " + path + " has been modified outside IDE, reload it ?" +
                      (nAsked > 1 ? "\nYes replaces the changes made to it in the IDE and not saved; Ctrl+Z then gives "
                                    "them back." : ""),
                  vt::UnwrapPaths(answerer.Last().text));
        click();
        EXPECT_EQ(nAsked, answerer.Count()) << "asked again with no new change";
    }
    ::DestroyWindow(other);
}

TEST_F(Workspace, CancelAtCloseAllOrASaveQuestionKeepsTheProjectOpen)
{
    Open();
    CDocument* pDoc = wnd->OpenSourceFile((sample.Folder() + "readme.txt").c_str(), 0, FALSE, &CWnd::wndTop, TRUE);
    ASSERT_TRUE(pDoc);
    wnd->SetProjectModified(FALSE);
    answerer.Clear();
    answerer.Queue(IDCANCEL);
    EXPECT_FALSE(frame.p->CloseProject(TRUE));
    ASSERT_EQ(1u, answerer.Count());
    EXPECT_EQ("Close all documents ?", answerer.Last().text);
    EXPECT_TRUE(frame.p->m_bProjectOpen);
    EXPECT_FALSE(wnd->IsWorkspaceEmpty());

    // Yes to closing them all, Cancel at the modified document's own question.
    auto* pSource = dynamic_cast<CAsmIDEDoc*>(pDoc);
    ASSERT_TRUE(pSource);
    TWKEditPos top = {pSource->m_Edit.GetFirstLine(), 0};
    pSource->m_Edit.InsertText(top, "changed\r\n", 9, TRUE);
    pDoc->SetModifiedFlag(TRUE);
    wnd->SetProjectModified(FALSE);
    answerer.Clear();
    answerer.Queue(IDYES);
    answerer.Queue(IDCANCEL);
    EXPECT_FALSE(frame.p->CloseProject(TRUE));
    EXPECT_EQ(2u, answerer.Count());
    EXPECT_TRUE(frame.p->m_bProjectOpen);
    EXPECT_EQ(1u, TextDocs().size());
    // No keeps the documents and closes the project.
    wnd->SetProjectModified(FALSE);
    answerer.Clear();
    answerer.Queue(IDNO);
    EXPECT_TRUE(frame.p->CloseProject(TRUE));
    EXPECT_FALSE(frame.p->m_bProjectOpen);
    EXPECT_EQ(1u, TextDocs().size());
}

// New Project with documents open asks "Close all documents ?" before anything closes: No, as
// Cancel, keeps the project and its documents open and makes nothing (No had closed the project
// and gone on to the dialog); Yes closes them all, then the dialog shows.
TEST_F(Workspace, NewProjectAsksToCloseTheDocumentsFirstAndNoKeepsTheProjectOpen)
{
    Open();
    const std::string readme = sample.Folder() + "readme.txt";
    for (int nAnswer : {IDNO, IDCANCEL, IDYES}) {
        SCOPED_TRACE(nAnswer);
        ASSERT_TRUE(wnd->OpenSourceFile(readme.c_str(), 0, FALSE, &CWnd::wndTop, TRUE));
        wnd->SetProjectModified(TRUE);
        answerer.Clear();
        answerer.Queue(nAnswer);
        if (nAnswer == IDYES) {
            answerer.Queue(IDNO);       // the project is not saved
            answerer.Queue(IDCANCEL);   // the New Project dialog
        }
        frame.p->SendMessage(WM_COMMAND, ID_FILE_NEW_PROJECT);
        vt::PumpMessages();
        ASSERT_LE(1u, answerer.Count());
        EXPECT_EQ("Close all documents ?", answerer.Seen()[0].text);
        if (nAnswer != IDYES) {
            EXPECT_EQ(1u, answerer.Count()) << answerer.Last().text;
            EXPECT_TRUE(frame.p->m_bProjectOpen);
            EXPECT_TRUE(wnd->IsProjectModified());
            EXPECT_EQ(1u, TextDocs().size());
        } else {
            ASSERT_EQ(3u, answerer.Count()) << answerer.Last().text;
            EXPECT_EQ("Save Current Project ?", answerer.Seen()[1].text);
            EXPECT_EQ("New Project", answerer.Seen()[2].caption);
            EXPECT_FALSE(frame.p->m_bProjectOpen);
            EXPECT_EQ(0u, TextDocs().size());
        }
    }
}

TEST_F(Workspace, PopupCommandRangesOpenIncludesAndRunActions)
{
    Open();
    C_IDEFileView& view = wnd->GetFileView();
    // Included files of main.asm: the menu is built for the node, then its entry chosen.
    HTREEITEM hMain = FindNode(view, "main.asm");
    ASSERT_TRUE(hMain);
    view.SetContextItem(hMain);
    delete view.BuildContextMenu(hMain);
    ASSERT_LT(0, view.GetIncludedList().GetCount());
    frame.Command(ID_FILEVIEW_INCLUDED_FIRST);
    ASSERT_EQ(1u, TextDocs().size());
    EXPECT_EQ(std::string(view.GetIncludedList().GetAt(0)), (LPCSTR)TextDocs()[0]->GetPathName());

    // A file action that may change the file marks the project modified.
    HTREEITEM hTone = FindNode(view, "tone.wav");
    ASSERT_TRUE(hTone);
    view.SetContextItem(hTone);
    wnd->SetProjectModified(FALSE);
    frame.Command(ID_FILEVIEW_FILE_ACTION_FIRST + 1);
    EXPECT_TRUE(wnd->IsProjectModified());
    // The action started the file's editor: closed as a user closes it.
    EXPECT_TRUE(vt::WaitUntil([] { return vt::CloseStartedPrograms("VtBrokerReceiver") > 0; }));

    // A sub-folder action opens the files it hands back.
    HTREEITEM hIcons = FindNode(view, "Icons");
    ASSERT_TRUE(hIcons);
    view.SetContextItem(hIcons);
    frame.Command(ID_FILEVIEW_SUBFOLDER_ACTION_FIRST);
    ASSERT_EQ(2u, TextDocs().size());
    EXPECT_NE(std::string::npos, std::string(TextDocs()[1]->GetPathName()).find("GraphicData_Icons.txt"));

    // Clear (28672) is swallowed; the ranges are the project window's.
    EXPECT_TRUE(C_IDEProjectWnd::IsOwnCommand(ID_FILEVIEW_INCLUDED_FIRST));
    EXPECT_TRUE(C_IDEProjectWnd::IsOwnCommand(ID_FILEVIEW_FOLDER_ACTION_LAST));
    EXPECT_TRUE(C_IDEProjectWnd::IsOwnCommand(ID_FILEVIEW_RENAME_SUBFOLDER));
    EXPECT_FALSE(C_IDEProjectWnd::IsOwnCommand(40016));
    EXPECT_FALSE(C_IDEProjectWnd::IsOwnCommand(ID_OUTPUT_CLEAR));
    EXPECT_FALSE(C_IDEProjectWnd::IsOwnCommand(ID_FILEVIEW_FOLDER_ACTION_LAST + 1));
    EXPECT_TRUE(C_IDEProjectWnd::IsPopupFileCommand(ID_FILEVIEW_EMBEDDED_FIRST));
    EXPECT_FALSE(C_IDEProjectWnd::IsPopupFileCommand(ID_FILEVIEW_INCLUDED_LAST));
    wnd->OnPopupFileSelect(nullptr, ID_FILEVIEW_EMBEDDED_FIRST, 3);
    EXPECT_EQ(2, wnd->m_nEmbeddedPos);
    wnd->OnPopupFileSelect(nullptr, ID_FILEVIEW_EQUATION_FIRST, 3);
    EXPECT_EQ(3, wnd->m_nEquationPos);
    EXPECT_EQ(0u, answerer.Count()) << answerer.Last().text;
}

// The two capability questions the resource menus ask come from the preview bar's table (the
// program folder's "ZIDE.cfg"); a window that has no frame can do neither.
TEST_F(Workspace, ResourceCapabilitiesComeFromThePreviewBarsTable)
{
    const struct {
        const char* file;
        bool edit, preview;
    } cases[] = { { "tone.wav", true, true }, { "logo.bmp", true, true }, { "voice.sil", true, false },
                  { "notes.txt", false, false } };
    for (const auto& c : cases) {
        std::string path = sample.Folder() + c.file;
        EXPECT_EQ(c.preview, wnd->CanPreviewResource(path.c_str()) != FALSE) << c.file;
        EXPECT_EQ(c.edit, wnd->CanEditResource(strrchr(c.file, '.')) != FALSE) << c.file;
    }
    C_IDEProjectWnd bare;
    EXPECT_FALSE(bare.CanPreviewResource((sample.Folder() + "tone.wav").c_str()));
    EXPECT_FALSE(bare.CanEditResource(".wav"));
}

TEST_F(Workspace, ReadOnlyProjectFileAsksOnOpenAndOnSave)
{
    std::string path = sample.Project();
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY);
    answerer.Queue(IDNO);
    Open();
    ASSERT_LE(1u, answerer.Count());
    EXPECT_EQ("File " + path + " is readonly.\nDo you want to change it writable?(Y/N)", answerer.Seen()[0].text);
    EXPECT_TRUE(GetFileAttributesA(path.c_str()) & FILE_ATTRIBUTE_READONLY);

    answerer.Clear();
    answerer.Queue(IDYES);
    frame.p->OnFileSaveProject();
    ASSERT_EQ(1u, answerer.Count());
    EXPECT_EQ("The project is read-only, do you want to save it?", answerer.Last().text);
    EXPECT_EQ("Warning", answerer.Last().caption);
    EXPECT_TRUE(GetFileAttributesA(path.c_str()) & FILE_ATTRIBUTE_READONLY);
    EXPECT_FALSE(wnd->IsProjectModified());
    ASSERT_TRUE(frame.p->CloseProject(FALSE));
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);

    // Yes makes it writable.
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY);
    answerer.Clear();
    answerer.Queue(IDYES);
    Open();
    EXPECT_FALSE(GetFileAttributesA(path.c_str()) & FILE_ATTRIBUTE_READONLY);
}

// A save the project file did not take (another program holds it against writing) is said, and
// leaves the project modified and open with its changes, both for File/Save Project and for a
// close that saves.
TEST_F(Workspace, AFailedSaveSaysSoAndKeepsTheChanges)
{
    Open();
    CloseAllDocs();
    std::string path = sample.Project();
    // The reason is the system's: another program holds the file.
    auto failed = [&](const std::string& text) {
        for (DWORD error : {ERROR_SHARING_VIOLATION, ERROR_ACCESS_DENIED})
            if (text == "Unable to save project " + path + " !!\n" + vt::SystemErrorText(error) +
                            "\nIts changes are kept: save it again once the file can be written.")
                return true;
        return false;
    };
    ASSERT_TRUE(frame.p->GetProjectMgr()->AddSubFolder("GraphicData", "Added"));
    wnd->SetProjectModified(TRUE);
    const std::string before = ReadAll(path);
    HANDLE held = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);

    answerer.Clear();
    frame.p->OnFileSaveProject();
    ASSERT_EQ(1u, answerer.Count());
    EXPECT_TRUE(failed(answerer.Last().text)) << answerer.Last().text;
    EXPECT_EQ("Error: ", answerer.Last().caption);
    EXPECT_TRUE(wnd->IsProjectModified());

    answerer.Clear();
    answerer.Queue(IDYES);   // "Save Current Project ?"
    EXPECT_FALSE(frame.p->CloseProject(TRUE));
    ASSERT_EQ(2u, answerer.Count());
    EXPECT_EQ("Save Current Project ?", answerer.Seen()[0].text);
    EXPECT_TRUE(failed(answerer.Last().text)) << answerer.Last().text;
    EXPECT_TRUE(frame.p->m_bProjectOpen);
    EXPECT_TRUE(wnd->IsProjectModified());
    CloseHandle(held);
    EXPECT_EQ(before, ReadAll(path));

    // Let go, the same close saves the change.
    answerer.Clear();
    answerer.Queue(IDYES);
    EXPECT_TRUE(frame.p->CloseProject(TRUE));
    EXPECT_FALSE(frame.p->m_bProjectOpen);
    EXPECT_NE(std::string::npos, ReadAll(path).find("Name3=Added"));
}

// Another IDE saved the project since this one read it: Save Project asks before writing over
// it; No writes nothing and keeps the project modified, Yes writes, and the next save asks no more.
TEST_F(Workspace, ASaveOverAFileChangedOutsideAsksFirst)
{
    Open();
    CloseAllDocs();
    std::string path = sample.Project();
    wnd->SetProjectModified(TRUE);
    std::string outside = ReadAll(path) + "[Files.FromB]\r\nFile1=b.asm\r\n";
    Sleep(20);
    ASSERT_TRUE(vt::WriteFileBytes(path, outside));
    const std::string question = path + " has been changed outside the IDE. Overwrite it?";

    answerer.Clear();
    answerer.Queue(IDNO);
    frame.p->OnFileSaveProject();
    ASSERT_EQ(1u, answerer.Count());
    EXPECT_EQ(question, vt::UnwrapPaths(answerer.Last().text));
    EXPECT_EQ("Warning: ", answerer.Last().caption);
    EXPECT_EQ(outside, ReadAll(path));
    EXPECT_TRUE(wnd->IsProjectModified());

    answerer.Clear();
    answerer.Queue(IDYES);
    frame.p->OnFileSaveProject();
    ASSERT_EQ(1u, answerer.Count());
    EXPECT_EQ(question, vt::UnwrapPaths(answerer.Last().text));
    EXPECT_NE(outside, ReadAll(path));
    EXPECT_FALSE(wnd->IsProjectModified());

    answerer.Clear();
    wnd->SetProjectModified(TRUE);
    frame.p->OnFileSaveProject();
    EXPECT_EQ(0u, answerer.Count());
    EXPECT_FALSE(wnd->IsProjectModified());
}

// The project file deleted outside while the project is open: Save Project says so as for a
// source, No writes nothing (the project stays modified), Yes writes the file again whole, the
// IDE's sections ([VeltaneTool], MessageDump) as the project read them.
TEST_F(Workspace, SaveProjectAsksAboutADeletedFileAndWritesItWhole)
{
    Open();
    CloseAllDocs();
    const std::string path = sample.Project();
    wnd->SetProjectModified(TRUE);
    frame.Command(ID_FILE_SAVE_PROJECT);
    ASSERT_EQ(0u, answerer.Count()) << answerer.Last().text;
    const std::string saved = ReadAll(path);
    // In the file's own layout (LF, blank lines between the sections).
    ASSERT_NE(std::string::npos, saved.find("[VeltaneTool]\nVersion=2.00\nMEDIATYPE=1\nAPPStart=1\n"
                                            "ImageSize=4\nHASSYSDISK=1\nSYSSIZE=1\n\n"));
    ASSERT_NE(std::string::npos, saved.find("MessageDump=Sample.log\n"));
    const std::string question = path + " has been deleted or moved outside the IDE. Save it again under this name?";

    ASSERT_TRUE(DeleteFileA(path.c_str()));
    wnd->SetProjectModified(TRUE);
    answerer.Clear();
    answerer.Queue(IDNO);
    frame.Command(ID_FILE_SAVE_PROJECT);
    ASSERT_EQ(1u, answerer.Count());
    EXPECT_EQ(question, vt::UnwrapPaths(answerer.Last().text));
    EXPECT_EQ("Warning: ", answerer.Last().caption);
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(path.c_str()));
    EXPECT_TRUE(wnd->IsProjectModified());

    answerer.Clear();
    answerer.Queue(IDYES);
    frame.Command(ID_FILE_SAVE_PROJECT);
    ASSERT_EQ(1u, answerer.Count());
    EXPECT_EQ(question, vt::UnwrapPaths(answerer.Last().text));
    EXPECT_EQ(saved, ReadAll(path));
    EXPECT_FALSE(wnd->IsProjectModified());

    // The file written again is this IDE's own: the next save asks nothing.
    answerer.Clear();
    wnd->SetProjectModified(TRUE);
    frame.Command(ID_FILE_SAVE_PROJECT);
    EXPECT_EQ(0u, answerer.Count()) << answerer.Last().text;
    EXPECT_EQ(saved, ReadAll(path));
}

// The project file the other IDE of the test below saves.
const char kOtherIdeProjectVar[] = "VT_OTHER_IDE_PROJECT";

// Another IDE on the same project: run by the test below as a process of its own, it opens the
// project through the component, adds a sub-folder and saves it.
TEST(AnotherIde, DISABLED_SavesTheProject)
{
    char path[MAX_PATH] = "";
    ASSERT_TRUE(GetEnvironmentVariableA(kOtherIdeProjectVar, path, MAX_PATH));
    HWND owner = CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    vt::PrivateProjectMgr pm(owner, "");
    ASSERT_TRUE(pm.mgr && pm.mgr->OpenProject(path));
    ASSERT_TRUE(pm.mgr->AddSubFolder("GraphicData", "FromB"));
    ASSERT_TRUE(pm.mgr->SaveProject(nullptr));
    pm.mgr->CloseProject(FALSE, nullptr);
    DestroyWindow(owner);
}

void SaveInAnotherIde(const std::string& project)
{
    char exe[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, exe, MAX_PATH);
    std::string line = std::string("\"") + exe +
                       "\" --gtest_filter=AnotherIde.DISABLED_SavesTheProject --gtest_also_run_disabled_tests";
    SetEnvironmentVariableA(kOtherIdeProjectVar, project.c_str());
    vt::ChildProcess other;
    bool started = other.Start(exe, line);
    SetEnvironmentVariableA(kOtherIdeProjectVar, nullptr);
    ASSERT_TRUE(started);
    const long code = other.Wait(120000);
    EXPECT_NE(-1, code) << "the other IDE did not end";
    ASSERT_EQ(0, code);
    ASSERT_NE(std::string::npos, ReadAll(project).find("=FromB"));
}

// Another IDE saved the project. A file action entered into the file tree's menu (the
// component writes nothing) and a wizard's answer written into the file (the rest of the file
// kept) leave that change counted as outside: the next Save Project asks, and No keeps the
// other IDE's save. Duplicate Project saves the project as this IDE holds it: it asks too, and
// once it has written, the next Save Project asks nothing and the file keeps its open files.
TEST_F(Workspace, AnOutsideChangeStillCountsAfterAMenuEntryOrAWizard)
{
    Open();
    CloseAllDocs();
    std::string path = sample.Project();
    const std::string question = path + " has been changed outside the IDE. Overwrite it?";
    ASSERT_TRUE(wnd->OpenSourceFile((sample.Folder() + "main.asm").c_str(), 0, FALSE, &CWnd::wndTop, TRUE));
    wnd->SetProjectModified(TRUE);
    frame.p->OnFileSaveProject();
    ASSERT_EQ(0u, answerer.Count()) << answerer.Last().text;
    ASSERT_NE(std::string::npos, ReadAll(path).find("[OpenFiles]"));
    ASSERT_NO_FATAL_FAILURE(SaveInAnotherIde(path));

    // The tree's menu of a file whose type has actions, as a right click builds it.
    C_IDEFileView& view = wnd->GetFileView();
    HTREEITEM hTone = FindNode(view, "tone.wav");
    ASSERT_TRUE(hTone);
    CMenu* pMenu = view.BuildContextMenu(hTone);
    ASSERT_TRUE(pMenu);
    EXPECT_NE((UINT)-1, pMenu->GetMenuState(ID_FILEVIEW_FILE_ACTION_FIRST, MF_BYCOMMAND));
    pMenu->DestroyMenu();
    delete pMenu;
    // A wizard's answer.
    vt::ModalAnswer pins(IDOK);
    pins.Type(1003, "P0=LED");
    answerer.Queue(pins);
    frame.Command(ID_PROJECT_WIZARD4);
    ASSERT_EQ(1u, answerer.Count());
    const std::string fromB = ReadAll(path);
    ASSERT_NE(std::string::npos, fromB.find("=FromB"));
    ASSERT_NE(std::string::npos, fromB.find("P0=LED"));

    ASSERT_NO_FATAL_FAILURE(NoToTheSaveQuestionKeeps(fromB));
    EXPECT_TRUE(wnd->IsProjectModified());

    // Duplicate Project: No writes nothing and makes no copy; Yes writes, open files and all.
    std::string target = sample.dir.Path() + "\\copy";
    CreateDirectoryA(target.c_str(), nullptr);
    answerer.Clear();
    answerer.Queue(IDNO);
    EXPECT_FALSE(frame.p->DuplicateProjectTo(target.c_str()));
    ASSERT_EQ(2u, answerer.Count());
    EXPECT_EQ(question, vt::UnwrapPaths(answerer.Seen()[0].text));
    EXPECT_EQ("Project " + path + " was not saved: no duplicate was made in " + target + "\\.", answerer.Last().text);
    EXPECT_EQ(fromB, ReadAll(path));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA((target + "\\Sample.wbi").c_str()));
    answerer.Clear();
    answerer.Queue(IDYES);
    EXPECT_TRUE(frame.p->DuplicateProjectTo(target.c_str()));
    ASSERT_EQ(1u, answerer.Count());
    EXPECT_EQ(question, vt::UnwrapPaths(answerer.Last().text));
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA((target + "\\Sample.wbi").c_str()));
    EXPECT_NE(std::string::npos, ReadAll(path).find("[OpenFiles]"));

    answerer.Clear();
    wnd->SetProjectModified(TRUE);
    frame.p->OnFileSaveProject();
    EXPECT_EQ(0u, answerer.Count()) << answerer.Last().text;
    EXPECT_FALSE(wnd->IsProjectModified());
}

// Another IDE saves the project while a wizard's dialog is open: the check made right before the
// wizard writes its answer sees that save, which still counts as outside: the next Save Project
// asks, and No keeps both. A wizard's answer that cannot be written is said.
HHOOK g_dialogHook = nullptr;
std::function<void()> g_whileDialogOpen;
LRESULT CALLBACK OnDialogActivated(int code, WPARAM wParam, LPARAM lParam)
{
    char cls[16] = "";
    if (code == HCBT_ACTIVATE && g_whileDialogOpen && GetClassNameA((HWND)wParam, cls, sizeof cls)
        && lstrcmpA(cls, "#32770") == 0) {
        auto run = g_whileDialogOpen;
        g_whileDialogOpen = nullptr;
        run();
    }
    return CallNextHookEx(g_dialogHook, code, wParam, lParam);
}

TEST_F(Workspace, AnOutsideSaveWhileAWizardIsOpenStillCounts)
{
    Open();
    CloseAllDocs();
    const std::string path = sample.Project();
    std::string outside;
    // cppcheck-suppress danglingLifetime ; the hook empties it as it calls it, while the test waits; the test fails where it was not called
    g_whileDialogOpen = [&] {
        outside = ReadAll(path) + "[Files.FromB]\r\nFile1=b.asm\r\n";
        vt::WriteFileBytes(path, outside);
    };
    // The pin wizard answered with that text.
    auto answerWizard = [&](const char* text) {
        vt::ModalAnswer pins(IDOK);
        pins.Type(1003, text);
        answerer.Clear();
        answerer.Queue(pins);
        frame.Command(ID_PROJECT_WIZARD4);
    };
    g_dialogHook = SetWindowsHookExA(WH_CBT, OnDialogActivated, nullptr, GetCurrentThreadId());
    answerWizard("P0=LED");
    UnhookWindowsHookEx(g_dialogHook);
    ASSERT_FALSE(g_whileDialogOpen) << "the wizard's dialog was not seen";
    ASSERT_EQ(1u, answerer.Count()) << answerer.Last().text;
    const std::string both = ReadAll(path);
    ASSERT_NE(std::string::npos, both.find("[Files.FromB]"));
    ASSERT_NE(std::string::npos, both.find("P0=LED"));
    ASSERT_NO_FATAL_FAILURE(NoToTheSaveQuestionKeeps(both));

    // Held by another program, the file takes no answer: that is said, with the reason.
    HANDLE held = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    answerWizard("P1=KEY");
    CloseHandle(held);
    ASSERT_EQ(2u, answerer.Count());
    EXPECT_EQ(0u, answerer.Last().text.find("Unable to write the wizard's answer into project " + path + " !!\n"))
        << answerer.Last().text;
    EXPECT_EQ("Error: ", answerer.Last().caption);
    EXPECT_EQ(both, ReadAll(path));
    // A cancelled wizard says nothing.
    answerer.Clear();
    answerer.Queue(vt::ModalAnswer(IDCANCEL));
    frame.Command(ID_PROJECT_WIZARD4);
    EXPECT_EQ(1u, answerer.Count());
}

// Another IDE saved the project; opening another project asks whether to save this one, then
// whether to write over the other IDE's save: No leaves this project open with its documents.
TEST_F(Workspace, NoToTheOverwriteQuestionWhileOpeningAnotherProjectKeepsThisOne)
{
    Open();
    CloseAllDocs();
    std::string path = sample.Project();
    ASSERT_TRUE(wnd->OpenSourceFile((sample.Folder() + "main.asm").c_str(), 0, FALSE, &CWnd::wndTop, TRUE));
    ASSERT_NO_FATAL_FAILURE(SaveInAnotherIde(path));
    const std::string fromB = ReadAll(path);
    std::string other = sample.Folder() + "Other.wbi";
    ASSERT_TRUE(CopyFileA(path.c_str(), other.c_str(), FALSE));
    wnd->SetProjectModified(TRUE);
    answerer.Clear();
    answerer.Queue(IDYES);   // "Save Current Project ?"
    answerer.Queue(IDNO);    // the overwrite question
    frame.p->OpenProject(other.c_str());
    ASSERT_EQ(3u, answerer.Count());
    EXPECT_EQ(path + " has been changed outside the IDE. Overwrite it?", vt::UnwrapPaths(answerer.Seen()[1].text));
    // The close the user asked for does not happen, and that is said.
    EXPECT_EQ("Project " + path + " was not saved: it stays open.", vt::UnwrapPaths(answerer.Last().text));
    EXPECT_TRUE(frame.p->m_bProjectOpen);
    EXPECT_STREQ(path.c_str(), (LPCSTR)frame.p->m_strProjectPath);
    EXPECT_EQ(1u, TextDocs().size());
    EXPECT_TRUE(wnd->IsProjectModified());
    EXPECT_EQ(fromB, ReadAll(path));
}

// On a full disk Save Project says so with the system's reason, the file stays as it was and
// the project stays modified.
TEST_F(Workspace, SaveProjectOnAFullDisk)
{
    vt::SmallDisk disk(256);
    if (!disk.Mounted())
        GTEST_SKIP() << "a full disk needs mounting a small tmpfs, which only root may do";
    vt::CopyTree(vt::ShippedSample(), disk.Path() + "\\sample");
    std::string path = disk.Path() + "\\sample\\Sample.wbi";
    ASSERT_TRUE(frame.p->OpenProject(path.c_str()));
    vt::PumpMessages();
    CloseAllDocs();
    ASSERT_TRUE(frame.p->GetProjectMgr()->AddSubFolder("GraphicData", "Added"));
    wnd->SetProjectModified(TRUE);
    const std::string before = ReadAll(path);
    disk.Fill();
    answerer.Clear();
    frame.p->OnFileSaveProject();
    ASSERT_EQ(1u, answerer.Count());
    EXPECT_EQ("Unable to save project " + path + " !!\n" + vt::SystemErrorText(ERROR_DISK_FULL) +
                  "\nIts changes are kept: save it again once the file can be written.",
              answerer.Last().text);
    EXPECT_TRUE(wnd->IsProjectModified());
    EXPECT_EQ(before, ReadAll(path));
    frame.p->CloseProject(FALSE);
}

TEST_F(Workspace, GarbledProjectFilesNeverCrash)
{
    std::string whole = ReadAll(sample.Project());
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"truncated", whole.substr(0, whole.size() / 3)},
        {"binary", std::string("\x00\xff\x13[Project\x00]\r\nKind=\xff\xff", 22) + std::string(4000, '\x01')},
        {"no sections", "just text without any section\r\nFile1=main.asm\r\n"},
        {"huge line", "[Project]\r\nPartNumber=" + std::string(70000, 'K') + "\r\n"},
        {"old format, cut", "[UserDefine_Sys]\r\n1=Application\r\n[System Disk - Application]\r\nFile1=ma"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = sample.Folder() + "Garbled.wbi";
        vt::WriteFileBytes(path, c.bytes);
        answerer.Clear();
        BOOL bOpened = frame.p->OpenProject(path.c_str());
        vt::PumpMessages();
        if (!bOpened) {
            ASSERT_LE(1u, answerer.Count());
            EXPECT_EQ("Unable to open project " + path + " !!", answerer.Last().text);
            EXPECT_FALSE(frame.p->m_bProjectOpen);
        } else {
            EXPECT_TRUE(frame.p->m_bProjectOpen);
            frame.p->CloseProject(FALSE);
        }
        // A converted file keeps its original bytes in the copy.
        if (GetFileAttributesA((path + ".old").c_str()) != INVALID_FILE_ATTRIBUTES) {
            EXPECT_EQ(c.bytes, ReadAll(path + ".old"));
            DeleteFileA((path + ".old").c_str());
        }
    }
}

TEST_F(Workspace, RecentProjectsListAndSubmenu)
{
    CRecentFileList* pList = App()->m_pRecentProjectList;
    ASSERT_TRUE(pList);
    Open();
    ASSERT_TRUE(frame.p->CloseProject(FALSE));
    EXPECT_STREQ(sample.Project().c_str(), (*pList)[0]);

    // The submenu as the resource has it, updated as the framework asks when it opens.
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING | MF_GRAYED, ID_FILE_MRU_PROJECT1, "(none)");
    auto update = [&] {
        CCmdUI ui;
        ui.m_pMenu = &menu;
        ui.m_nIndex = 0;
        ui.m_nIndexMax = menu.GetMenuItemCount();
        ui.m_nID = ID_FILE_MRU_PROJECT1;
        ui.DoUpdate(App(), FALSE);
    };
    auto texts = [&] {
        std::vector<std::string> out;
        for (UINT i = 0; i < menu.GetMenuItemCount(); ++i) {
            CString s;
            menu.GetMenuString(i, s, MF_BYPOSITION);
            out.push_back((LPCSTR)s + std::string(menu.GetMenuState(i, MF_BYPOSITION) & MF_GRAYED ? " (grey)" : ""));
        }
        return out;
    };
    pList->Add((sample.Folder() + "Other.wbi").c_str());
    update();
    std::vector<std::string> shown = texts();
    ASSERT_EQ(2u, shown.size());
    EXPECT_NE(std::string::npos, shown[0].find("Other.wbi")) << shown[0];
    EXPECT_NE(std::string::npos, shown[1].find("Sample.wbi")) << shown[1];

    // Every entry gone (each failed to open): the submenu shows "(none)" again, greyed, and no stale path.
    pList->Remove(0);
    pList->Remove(0);
    update();
    EXPECT_EQ(std::vector<std::string>({"(none) (grey)"}), texts());
}

TEST_F(Workspace, ObjectFileMakesAnObjectProject)
{
    Open();
    I_ProjectMgr* pMgr = frame.p->GetProjectMgr();
    ASSERT_TRUE(pMgr->Build(FALSE));
    char szObj[PM_PATH_SIZE] = "";
    ASSERT_TRUE(pMgr->GetOutputFile(szObj));
    ASSERT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(szObj));
    ASSERT_TRUE(frame.p->CloseProject(FALSE));

    answerer.Clear();
    answerer.Queue(IDOK);
    EXPECT_TRUE(frame.p->OpenObjFile(szObj));
    ASSERT_LE(1u, answerer.Count());
    EXPECT_EQ(std::string("Create a new project for OBJ file ") + szObj + "?", answerer.Seen()[0].text);
    EXPECT_EQ("Message:", answerer.Seen()[0].caption);
    EXPECT_TRUE(frame.p->m_bProjectOpen);
    EXPECT_TRUE(frame.p->m_strProjectPath.IsEmpty());
    EXPECT_EQ((DWORD)PM_KIND_OBJ, pMgr->GetProject()->GetProjectKind());
    EXPECT_FALSE(wnd->IsWorkspaceEmpty());
    // Options are not offered for an object-file project.
    vt::CTestCmdUI ui;
    ui.m_nID = ID_PROJECT_OPTIONS;
    frame.p->OnCmdMsg(ID_PROJECT_OPTIONS, CN_UPDATE_COMMAND_UI, &ui, nullptr);
    EXPECT_EQ(0, ui.nEnabled);
}

// File > Open looks in the project's folder first (not in the program's folder, where the
// current folder starts), then where the last file was opened from: a bare name typed is the
// file there.
TEST_F(Workspace, FileOpenLooksInTheProjectsFolderThenWhereTheLastFileCameFrom)
{
    Open();
    vt::TempDir elsewhere, other;
    for (const char* name : { "first.asm", "second.asm", "third.asm" }) {
        vt::WriteFileBytes(sample.Folder() + name, "        NOP\r\n");
        elsewhere.Write(name, "        NOP\r\n");
        other.Write(name, "        NOP\r\n");
    }
    char szCurrent[MAX_PATH] = "";
    GetCurrentDirectoryA(MAX_PATH, szCurrent);
    ASSERT_TRUE(SetCurrentDirectoryA(elsewhere.Path().c_str()));
    auto open = [&](const std::string& typed) {
        answerer.Queue(vt::ModalAnswer(IDOK).Type(vt::kFileNameBox, typed));
        frame.p->SendMessage(WM_COMMAND, ID_FILE_OPEN);
        vt::PumpMessages();
    };
    open("first.asm");
    open(other.File("second.asm"));
    open("third.asm");
    // The box left the current folder where it was: a folder it chose stays free to remove.
    char szAfter[MAX_PATH] = "";
    GetCurrentDirectoryA(MAX_PATH, szAfter);
    EXPECT_STRCASEEQ(elsewhere.Path().c_str(), szAfter);
    SetCurrentDirectoryA(szCurrent);
    std::vector<std::string> opened;
    for (CDocument* pDoc : TextDocs())
        opened.push_back((LPCSTR)pDoc->GetPathName());
    std::sort(opened.begin(), opened.end());
    std::vector<std::string> expected = { sample.Folder() + "first.asm", other.File("second.asm"),
                                          other.File("third.asm") };
    std::sort(expected.begin(), expected.end());
    ASSERT_EQ(expected.size(), opened.size());
    for (size_t i = 0; i < expected.size(); i++)
        EXPECT_STRCASEEQ(expected[i].c_str(), opened[i].c_str());
}

// The project's own folder is refused by any of its names, a link to it among them, before any
// question: the copy would be written over its own sources.
TEST_F(Workspace, DuplicateIntoTheProjectsOwnFolderIsRefused)
{
    struct Link {
        const vt::TempDir& dir;
        ~Link() { vt::RunUnixProgram(dir.Path(), "rm -f via", dir.File("via"), false); }
    } link{ sample.dir };
    const std::string own = sample.Folder(), name = own.substr(sample.dir.Path().size() + 1, own.size() - sample.dir.Path().size() - 2);
    ASSERT_TRUE(vt::RunUnixProgram(sample.dir.Path(), "ln -s " + name + " via", sample.dir.File("via"), true));
    Open();
    CString upper = own.c_str();
    upper.MakeUpper();
    for (const std::string& folder : { own, std::string((LPCSTR)upper), own + "..\\" + name, sample.dir.File("via"),
                                       sample.dir.File("via") + "\\" }) {
        answerer.Clear();
        EXPECT_FALSE(frame.p->DuplicateProjectTo(folder.c_str())) << folder;
        ASSERT_EQ(1u, answerer.Count()) << folder;
        EXPECT_EQ("Source folder and destination folder can not be the same!!", answerer.Last().text) << folder;
    }
    std::string target = sample.dir.Path() + "\\copy";
    CreateDirectoryA(target.c_str(), nullptr);
    answerer.Clear();
    EXPECT_TRUE(frame.p->DuplicateProjectTo(target.c_str()));
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA((target + "\\Sample.wbi").c_str()));
}

// Duplicate Project (the command, its folder chosen) into a folder that holds a project of that
// name asks before it writes over it, as New Project asks: Cancel, the default, leaves that
// project and the readme beside it as they were. A document typed into and not saved is asked
// about as a build asks: Cancel copies nothing, Yes saves it and the copy holds the text typed.
TEST_F(Workspace, DuplicateAsksBeforeWritingOverAProjectAndAboutAnUnsavedDocument)
{
    WritePrivateProfileStringA("Project", "AutoSave", "0", sample.Project().c_str());   // asks before it saves
    Open();
    CloseAllDocs();
    const std::string target = sample.Folder() + "dup";
    ASSERT_TRUE(CreateDirectoryA(target.c_str(), nullptr));
    const std::string theirs = "[Project]\r\nPartNumber=KV61A-S28\r\n", readme = "their readme\r\n";
    ASSERT_TRUE(vt::WriteFileBytes(target + "\\Sample.wbi", theirs));
    ASSERT_TRUE(vt::WriteFileBytes(target + "\\readme.txt", readme));
    const std::string main = sample.Folder() + "main.asm";
    ASSERT_TRUE(wnd->OpenSourceFile(main.c_str(), 0, FALSE, &CWnd::wndTop, TRUE));
    auto* pSource = dynamic_cast<CAsmIDEDoc*>(TextDocs().at(0));
    ASSERT_TRUE(pSource);
    TWKEditPos top = {pSource->m_Edit.GetFirstLine(), 0};
    pSource->m_Edit.InsertText(top, "; typed\r\n", 9, TRUE);
    pSource->SetModifiedFlag(TRUE);
    const std::string onDisk = ReadAll(main);

    const std::string overwrite = "File " + target + "\\Sample.wbi exist. Overwrite it ?";
    struct Step {
        std::vector<int> answers;   // to the questions after the folder's chooser
        size_t asked;
        bool copied;
    };
    for (const Step& step : {Step{{IDCANCEL}, 1, false}, Step{{IDOK, IDCANCEL}, 2, false}, Step{{IDOK, IDYES}, 2, true}}) {
        SCOPED_TRACE(step.answers.size() * 10 + (step.copied ? 1 : 0));
        answerer.Clear();
        answerer.Queue(vt::ModalAnswer(IDOK).Open("dup"));
        for (int answer : step.answers)
            answerer.Queue(answer);
        frame.p->SendMessage(WM_COMMAND, ID_FILE_DUPLICATE_PROJECT);
        ASSERT_EQ(1 + step.asked, answerer.Count()) << answerer.Last().text;
        EXPECT_EQ(overwrite, vt::UnwrapPaths(answerer.Seen()[1].text));
        EXPECT_EQ((std::vector<std::string>{"OK", "Cancel"}), answerer.Seen()[1].buttons);
        if (step.asked > 1) {
            EXPECT_NE(std::string::npos, answerer.Seen()[2].text.find("main.asm")) << answerer.Seen()[2].text;
        }
        if (!step.copied) {
            EXPECT_EQ(theirs, ReadAll(target + "\\Sample.wbi"));
            EXPECT_EQ(readme, ReadAll(target + "\\readme.txt"));
            EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA((target + "\\main.asm").c_str()));
            EXPECT_EQ(onDisk, ReadAll(main));
            EXPECT_TRUE(pSource->IsModified());
        }
    }
    EXPECT_EQ(ReadAll(sample.Project()), ReadAll(target + "\\Sample.wbi"));
    EXPECT_EQ(0u, ReadAll(main).find("; typed\r\n"));
    EXPECT_EQ(ReadAll(main), ReadAll(target + "\\main.asm"));
    EXPECT_FALSE(pSource->m_Edit.IsModified());
}

// The [OpenFiles] section of a project file's text, empty when it has none.
std::string OpenFilesSection(const std::string& text)
{
    size_t at = text.find("[OpenFiles]");
    return at == std::string::npos ? std::string() : text.substr(at, text.find('[', at + 1) - at);
}

// Duplicate Project saves what Save Project would save at that moment: the documents open now,
// in the original's project file and the copy's alike (the project file had none listed, then a
// document was opened after the save).
TEST_F(Workspace, DuplicateSavesTheDocumentsOpenNow)
{
    Open();
    CloseAllDocs();
    const std::string path = sample.Project();
    ASSERT_TRUE(vt::EditProfileFile(nullptr, path.c_str(), [](vt::ProfileText& t) { t.DeleteSection("OpenFiles"); }));
    wnd->NoteProjectFileWritten();
    struct Step {
        const char* open;
        const char* copy;
        std::vector<std::string> listed;
    };
    for (const Step& step : {Step{"main.asm", "\\copy1", {"main.asm"}}, Step{"sound.asm", "\\copy2", {"main.asm", "sound.asm"}}}) {
        SCOPED_TRACE(step.open);
        ASSERT_TRUE(wnd->OpenSourceFile((sample.Folder() + step.open).c_str(), 0, FALSE, &CWnd::wndTop, TRUE));
        const std::string target = sample.dir.Path() + step.copy;
        CreateDirectoryA(target.c_str(), nullptr);
        answerer.Clear();
        EXPECT_TRUE(frame.p->DuplicateProjectTo(target.c_str()));
        EXPECT_EQ(0u, answerer.Count()) << answerer.Last().text;
        const std::string original = ReadAll(path);
        const std::string section = OpenFilesSection(original);
        for (const char* name : {"main.asm", "sound.asm"})
            EXPECT_EQ(std::count(step.listed.begin(), step.listed.end(), name) != 0,
                      section.find(std::string("=") + name + "\n") != std::string::npos) << section;
        EXPECT_EQ(original, ReadAll(target + "\\Sample.wbi"));
        frame.p->OnFileSaveProject();
        EXPECT_EQ(original, ReadAll(path));
        // The save before the copy was the project's save.
        EXPECT_FALSE(wnd->IsProjectModified());
    }
}

// Recent Project opens the project's documents with the window answering between them: a
// command that came meanwhile is refused with a word (the project is not closed half-way
// through its open), and a close is held, then carried out once they are open.
TEST_F(Workspace, WhileTheDocumentsOpenACommandIsRefusedAndACloseWaits)
{
    Open();
    CloseAllDocs();
    for (const char* name : {"main.asm", "sound.asm"})
        ASSERT_TRUE(wnd->OpenSourceFile((sample.Folder() + name).c_str(), 0, FALSE, &CWnd::wndTop, TRUE));
    frame.p->OnFileSaveProject();
    frame.p->CloseProject(FALSE);
    vt::PumpMessages();
    ASSERT_FALSE(frame.p->m_bProjectOpen);

    // The bars' idle update during the open (a box's loop runs it) leaves the menus reachable.
    TWKMenuBar* pMenuBar = frame.p->GetMenuBar();
    ASSERT_TRUE(pMenuBar);
    pMenuBar->PostMessage(WM_IDLEUPDATECMDUI, TRUE);
    frame.p->PostMessage(WM_COMMAND, ID_FILE_CLOSE_PROJECT);
    frame.p->PostMessage(WM_CLOSE);
    frame.p->SendMessage(WM_COMMAND, ID_FILE_MRU_PROJECT1);
    EXPECT_TRUE(frame.p->m_bProjectOpen);
    EXPECT_EQ(2u, wnd->GetTextDocuments().size());
    EXPECT_FALSE(frame.p->IsHoldingCommands());
    ASSERT_GT(pMenuBar->GetButtonCount(), 0);
    for (int i = 0; i < pMenuBar->GetButtonCount(); i++)
        EXPECT_FALSE(pMenuBar->GetButtonStyle(i) & TBBS_DISABLED) << "menu " << i;
    CString strStatus;
    frame.p->GetStatusBar()->GetPaneText(0, strStatus);
    EXPECT_EQ("The project's documents are opening: the IDE closes as soon as they are open.",
              std::string((LPCSTR)strStatus));
    // The close, posted again once they were open: taken off the queue here.
    MSG msg;
    EXPECT_TRUE(::PeekMessageA(&msg, frame.p->m_hWnd, WM_CLOSE, WM_CLOSE, PM_REMOVE));
    EXPECT_FALSE(::PeekMessageA(&msg, frame.p->m_hWnd, WM_COMMAND, WM_COMMAND, PM_NOREMOVE)) << "taken during the open";
    EXPECT_EQ(0u, answerer.Count()) << answerer.Last().text;
}

// The command ids of a popup of the current menu.
std::vector<UINT> PopupIds(CMainFrame* p, const char* title)
{
    std::vector<UINT> ids;
    HMENU hMenu = p->GetCurrentMenu();
    for (int i = 0; hMenu && i < ::GetMenuItemCount(hMenu); i++) {
        HMENU hPopup = ::GetSubMenu(hMenu, i);
        char sz[64] = "";
        ::GetMenuStringA(hMenu, i, sz, sizeof sz, MF_BYPOSITION);
        if (!hPopup || lstrcmpiA(sz, title) != 0)
            continue;
        for (int k = 0; k < ::GetMenuItemCount(hPopup); k++)
            ids.push_back(::GetMenuItemID(hPopup, k));
    }
    return ids;
}

TEST_F(Workspace, WizardItemsComeWithTheProjectAndGoWithIt)
{
    const UINT wizards[] = {ID_PROJECT_WIZARD1, ID_PROJECT_WIZARD2, ID_PROJECT_WIZARD4};
    auto has = [](const std::vector<UINT>& ids, UINT id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); };
    std::vector<UINT> before = PopupIds(frame.p, "&Project");
    ASSERT_FALSE(before.empty());
    for (UINT id : wizards)
        EXPECT_FALSE(has(before, id));

    Open();
    std::vector<UINT> open = PopupIds(frame.p, "&Project");
    auto options = std::find(open.begin(), open.end(), (UINT)ID_PROJECT_OPTIONS);
    ASSERT_NE(open.end(), options);
    for (size_t i = 0; i < 3; i++) {
        ASSERT_LT(options - open.begin() + 1 + i, open.size());
        EXPECT_EQ(wizards[i], options[1 + i]);
    }
    // No blank buttons for them on the File toolbar: the wizards have no image.
    TWKCustomToolBar* pFile = frame.ToolBar(IDW_FILE_TOOLBAR);
    ASSERT_TRUE(pFile);
    for (UINT id : wizards)
        EXPECT_GT(0, pFile->CommandToIndex(id)) << id;
    frame.p->ModifyMenuItem("File", "SaveAs Template", CMainFrame::MENUITEM_ENSURE, 4, ID_FILE_SAVEAS_TEMPLATE);
    EXPECT_TRUE(has(PopupIds(frame.p, "&File"), ID_FILE_SAVEAS_TEMPLATE));

    ASSERT_TRUE(frame.p->CloseProject(FALSE));
    std::vector<UINT> closed = PopupIds(frame.p, "&Project");
    for (UINT id : wizards) {
        EXPECT_FALSE(has(closed, id));
        EXPECT_GT(0, pFile->CommandToIndex(id)) << id;
    }
    EXPECT_FALSE(has(PopupIds(frame.p, "&File"), ID_FILE_SAVEAS_TEMPLATE));
}

// A component whose file information is read until the test lets it end (or fails).
class HeldReload : public vt::NullProjectMgr {
public:
    HeldReload() : hGo(::CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}
    ~HeldReload() { ::CloseHandle(hGo); }
    HeldReload(const HeldReload&) = delete;
    HeldReload& operator=(const HeldReload&) = delete;
    BOOL ReloadFileInfo() override
    {
        dwThread = ::GetCurrentThreadId();
        // Bounded: read on the window's own thread, no answer would let it end.
        const bool bLet = ::WaitForSingleObject(hGo, 20000) == WAIT_OBJECT_0;
        if (bFail)
            throw std::runtime_error("the component failed");
        return bLet;
    }
    HANDLE hGo;
    DWORD dwThread = 0;
    bool bFail = false;
};

// At a project's open, the project's file information (every source read: a second at 480) is
// read on a thread of its own: meanwhile the window answers another program and paints, the
// user's input waits its turn, a close is held and carried out after, and a fault of the
// component reaches the caller. Read again elsewhere (after a build, the options), it is read on
// the window's thread: a command another program sends then waits for it, and is not refused.
TEST(ProjectFileInfo, IsReadWhileTheWindowAnswersAndPaints)
{
    vt::ModalAnswerer answerer;
    vt::MainFrame frame;
    ASSERT_TRUE(frame.p);
    HeldReload component;
    frame.p->m_pProjectMgr = &component;
    C_IDEProjectWnd* wnd = frame.p->GetProjectWnd();
    const HWND hFrame = frame.p->m_hWnd, hTree = wnd->GetFileView().m_hWnd;
    ASSERT_TRUE(::IsWindowVisible(hTree));

    struct Outside {
        HWND hFrame, hTree;
        HANDLE hGo;
        bool bAnswered = false, bPainted = false;
        static DWORD WINAPI Run(void* p)
        {
            auto* o = static_cast<Outside*>(p);
            DWORD_PTR result = 0;
            o->bAnswered = ::SendMessageTimeoutA(o->hFrame, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &result) != 0;
            for (int i = 0; i < 1000 && !o->bPainted; i++, ::Sleep(10))
                o->bPainted = !::GetUpdateRect(o->hTree, nullptr, FALSE);
            // The user's close, from another program: held.
            ::SendMessageTimeoutA(o->hFrame, WM_CLOSE, 0, 0, SMTO_NORMAL, 10000, &result);
            ::SetEvent(o->hGo);
            return 0;
        }
    } outside{ hFrame, hTree, component.hGo };
    ::InvalidateRect(hTree, nullptr, TRUE);
    frame.p->PostMessage(WM_COMMAND, ID_FILE_CLOSE_PROJECT);
    HANDLE hThread = ::CreateThread(nullptr, 0, &Outside::Run, &outside, 0, nullptr);
    ASSERT_TRUE(hThread);
    EXPECT_TRUE(wnd->ReadFileInfo(TRUE));
    ::WaitForSingleObject(hThread, INFINITE);
    ::CloseHandle(hThread);
    EXPECT_NE(::GetCurrentThreadId(), component.dwThread);
    EXPECT_TRUE(outside.bAnswered);
    EXPECT_TRUE(outside.bPainted);
    EXPECT_FALSE(frame.p->IsHoldingCommands());
    CString strStatus;
    frame.p->GetStatusBar()->GetPaneText(0, strStatus);
    EXPECT_EQ("The project's files are being read: the IDE closes as soon as they are.", std::string((LPCSTR)strStatus));
    MSG msg;
    EXPECT_TRUE(::PeekMessageA(&msg, hFrame, WM_COMMAND, WM_COMMAND, PM_REMOVE)) << "the input waits its turn";
    EXPECT_EQ((WPARAM)ID_FILE_CLOSE_PROJECT, msg.wParam);

    // Elsewhere, on the window's thread.
    EXPECT_TRUE(wnd->ReloadFileInfo());
    EXPECT_EQ(::GetCurrentThreadId(), component.dwThread);

    // The component's fault.
    component.bFail = true;
    EXPECT_THROW(wnd->ReadFileInfo(TRUE), std::runtime_error);
    EXPECT_FALSE(frame.p->IsHoldingCommands());

    // The close, posted again after the first read: carried out now.
    frame.p->m_pProjectMgr = nullptr;
    vt::PumpMessages();
    EXPECT_FALSE(::IsWindow(hFrame));
    frame.p = nullptr;
    EXPECT_EQ(0u, answerer.Count()) << answerer.Last().text;
}

// A component whose open waits until another thread has sent the window's thread a message.
class SentDuringOpen : public vt::NullProjectMgr {
public:
    static LRESULT CALLBACK Proc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
    {
        if (nMsg == WM_APP)
            s_bAnswered = true;
        return ::DefWindowProcA(hWnd, nMsg, wParam, lParam);
    }
    static DWORD WINAPI Send(void* p)
    {
        DWORD_PTR result = 0;
        ::SendMessageTimeoutA(static_cast<HWND>(p), WM_APP, 0, 0, SMTO_NORMAL, 20000, &result);
        return 0;
    }
    BOOL OpenProject(const char*) override
    {
        hThread = ::CreateThread(nullptr, 0, &Send, hTarget, 0, nullptr);
        for (int i = 0; i < 10000 && !(HIWORD(::GetQueueStatus(QS_SENDMESSAGE)) & QS_SENDMESSAGE); i++)
            ::Sleep(1);
        return TRUE;
    }
    I_PMProjectTree* GetProjectTree() override
    {
        bAnsweredBeforeTree = bAnsweredBeforeTree || s_bAnswered;
        return nullptr;
    }
    static bool s_bAnswered;
    bool bAnsweredBeforeTree = false;
    HWND hTarget = nullptr;
    HANDLE hThread = nullptr;
};
bool SentDuringOpen::s_bAnswered = false;

// The project manager's read of a project is a step of its own: the window answers what was
// sent meanwhile before the tree is filled.
TEST(ProjectFileInfo, TheWindowAnswersBetweenTheProjectsReadAndTheTree)
{
    vt::ModalAnswerer answerer;
    vt::TempDir dir;
    const std::string project = dir.File("p.wbi");
    ASSERT_TRUE(vt::WriteFileBytes(project, "[VeltaneTool]\r\nVersion=1\r\n"));
    vt::MainFrame frame;
    ASSERT_TRUE(frame.p);
    WNDCLASSA wc = {};
    wc.lpfnWndProc = &SentDuringOpen::Proc;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.lpszClassName = "SentDuringOpenTarget";
    ::RegisterClassA(&wc);
    SentDuringOpen component;
    component.hTarget = ::CreateWindowA(wc.lpszClassName, "", 0, 0, 0, 1, 1, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    ASSERT_TRUE(component.hTarget);
    frame.p->m_pProjectMgr = &component;
    EXPECT_FALSE(frame.p->OpenProject(project.c_str()));
    EXPECT_TRUE(component.bAnsweredBeforeTree);
    frame.p->m_pProjectMgr = nullptr;
    if (component.hThread) {
        // Answered at the latest here.
        while (::MsgWaitForMultipleObjects(1, &component.hThread, FALSE, INFINITE, QS_SENDMESSAGE) != WAIT_OBJECT_0)
            vt::PumpMessages();
        ::CloseHandle(component.hThread);
    }
    ::DestroyWindow(component.hTarget);
    ASSERT_EQ(1u, answerer.Count());
    EXPECT_NE(std::string::npos, answerer.Last().text.find("file")) << answerer.Last().text;
}

}  // namespace
