// The frame's build side on a real frame with the project-manager stand-in:
// the commands' enabling rules on real menu items, the progress protocol, the
// way of output records, the request codes, the step after a build, Clean and
// Stop Build, saving before a build and the gate before an action.
#include "tests/ide/app/mainframe_fixture.h"
#include "tests/ide/output/output_test_support.h"
#include "tests/harness/sample_copy.h"
#include "tests/harness/sent_count.h"
#include "tests/harness/small_disk.h"
#include "tests/ide/projects/filetree_fixture.h"
#include "tests/ide/projects/private_projectmgr.h"
#include "ide/app/AsmIDE.h"
#include "ide/sources/AsmIDEDoc.h"
#include "ide/sources/IDEEditView.h"
#include "support/ui/MsgBoxEx.h"
#include <cstring>
#include <functional>

namespace {

CAsmIDEApp* App()
{
    return dynamic_cast<CAsmIDEApp*>(AfxGetApp());
}

// Runs the queue until the build or compile has finished; the bound only
// guards against a hang.
bool WaitBuilt(CMainFrame* p)
{
    for (int i = 0; i < 2400 && ::IsWindow(p->m_hWnd) && p->m_bBuilding; i++)
        vt::PumpMessages(25);
    vt::PumpMessages();
    return !::IsWindow(p->m_hWnd) || !p->m_bBuilding;
}

std::vector<std::string> PageTexts(C_MessageRecordList* pList)
{
    std::vector<std::string> out;
    for (POSITION pos = pList->GetHeadPosition(); pos;)
        out.push_back(pList->GetNext(pos)->text);
    return out;
}

bool Has(const std::vector<std::string>& texts, const std::string& text)
{
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

const C_OutputRecord* FindRecord(C_MessageRecordList* pList, int nKind, const std::string& fileEnd)
{
    for (POSITION pos = pList->GetHeadPosition(); pos;) {
        const C_OutputRecord* pRec = pList->GetNext(pos);
        std::string file = pRec->File();
        if (pRec->kind == nKind && file.size() >= fileEnd.size()
            && _stricmp(file.c_str() + file.size() - fileEnd.size(), fileEnd.c_str()) == 0)
            return pRec;
    }
    return nullptr;
}

// The page line (from 1) of a record of the list; 0 when it has none.
int LineOf(C_MessageRecordList* pList, const C_OutputRecord* pRec)
{
    int n = 1;
    for (POSITION pos = pList->GetHeadPosition(); pos; n++)
        if (pList->GetNext(pos) == pRec)
            return n;
    return 0;
}

tagMessageRecord Record(int nKind, const char* text, const char* file = "", int line = 0)
{
    tagMessageRecord rec = {};
    rec.kind = nKind;
    lstrcpynA(rec.text, text, sizeof rec.text);
    lstrcpynA(rec.fileName, file, sizeof rec.fileName);
    rec.line = line;
    return rec;
}

void SetKey(const std::string& file, const char* section, const char* key, const char* value)
{
    WritePrivateProfileStringA(section, key, value, file.c_str());
}

// What the gate's action saw.
struct ActionLog {
    int calls = 0;
    DWORD arg = 0;
};
ActionLog g_action;
void RecordAction(CMainFrame*, DWORD dwArg)
{
    g_action.calls++;
    g_action.arg = dwArg;
}
// An action that starts the target as Run does: the status bar says "Running...".
void RunAction(CMainFrame* pFrame, DWORD dwArg)
{
    RecordAction(pFrame, dwArg);
    pFrame->SendMessage(WM_MAIN_PROGRESS, 3, reinterpret_cast<LPARAM>("Running..."));
}

class Build : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_action = {};
        ASSERT_TRUE(frame.p);
        if (!App()->FindDocTemplate("Text"))
            App()->RegisterDocTemplates();
        // Documents open in this frame.
        App()->m_pMainWnd = frame.p;
        ASSERT_TRUE(frame.p->InitProjectManager());
    }
    void TearDown() override
    {
        if (frame.p && ::IsWindow(frame.hWnd)) {
            WaitBuilt(frame.p);
            if (frame.p->m_bProjectOpen)
                frame.p->CloseProject(FALSE);
            App()->CloseAllDocuments(TRUE);
        }
        App()->m_pMainWnd = nullptr;
    }
    CMainFrame* Open(const std::string& path)
    {
        EXPECT_TRUE(frame.p->OpenProject(path.c_str()));
        return frame.p;
    }
    C_MessageRecordList* BuildPage() { return frame.p->m_pBuildRecords; }
    C_MessageRecordList* ResultPage()
    {
        return &frame.p->GetMessageBar()->m_wndTabs.m_wndResult.GetRecords();
    }
    CAsmIDEDoc* OpenDoc(const std::string& path)
    {
        return dynamic_cast<CAsmIDEDoc*>(App()->OpenNewDocument("Text", path.c_str()));
    }
    // The copy's project opened, with its main.asm in a window.
    CAsmIDEDoc* OpenWithMain(const vt::SampleCopy& copy)
    {
        Open(copy.Project());
        CAsmIDEDoc* pMain = OpenDoc(copy.Folder() + "main.asm");
        vt::PumpMessages();
        return pMain;
    }

    vt::ModalAnswerer answerer{ IDNO };
    vt::SampleCopy sample;
    vt::MainFrame frame;
};

// ---- enabling rules

struct MenuState {
    int build, rebuild, clean, compile, stop;   // 1 enabled, 0 grey, -1 untouched
};

MenuState ReadMenu(CMainFrame* p)
{
    const UINT ids[] = { ID_PROJECT_BUILD, ID_PROJECT_REBUILD_ALL, ID_PROJECT_CLEAN, ID_PROJECT_COMPILE,
                         ID_PROJECT_STOP_BUILD };
    CMenu menu;
    menu.CreatePopupMenu();
    for (UINT id : ids)
        menu.AppendMenu(MF_STRING | MF_GRAYED, id, "x");
    int state[5];
    for (int i = 0; i < 5; i++) {
        // A marker the handler must change: an untouched item keeps it.
        menu.CheckMenuItem(i, MF_BYPOSITION | MF_CHECKED);
        menu.EnableMenuItem(i, MF_BYPOSITION | MF_DISABLED);
        CCmdUI ui;
        ui.m_pMenu = &menu;
        ui.m_nIndex = i;
        ui.m_nIndexMax = 5;
        ui.m_nID = ids[i];
        ui.DoUpdate(p, FALSE);
        UINT s = menu.GetMenuState(i, MF_BYPOSITION);
        state[i] = (s & MF_GRAYED) ? 0 : (s & MF_DISABLED) ? -1 : 1;
    }
    return { state[0], state[1], state[2], state[3], state[4] };
}

TEST_F(Build, EnablingRulesOnRealMenuItems)
{
    CMainFrame* p = frame.p;
    std::string obj = sample.Folder() + "Obj.wbi";
    ASSERT_TRUE(CopyFileA(sample.Project().c_str(), obj.c_str(), FALSE));
    SetKey(obj, "Project", "Kind", "4");
    struct Row {
        const char* name;
        const char* project;   // "" none, "sample", "obj"
        BOOL building, modal, closing;
        MenuState want;
    };
    const Row rows[] = {
        { "empty workspace", "", FALSE, FALSE, FALSE, { 0, 0, 0, 0, 0 } },
        { "sample", "sample", FALSE, FALSE, FALSE, { 1, 1, 1, 0, 0 } },
        { "building", "sample", TRUE, FALSE, FALSE, { 0, 0, 0, 0, 1 } },
        { "modal build", "sample", FALSE, TRUE, FALSE, { 0, 0, 0, 0, 0 } },
        { "closing while building", "sample", TRUE, FALSE, TRUE, { -1, -1, -1, -1, 1 } },
        { "object-file project", "obj", FALSE, FALSE, FALSE, { 0, 0, 0, 0, 0 } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (p->m_bProjectOpen) {
            ASSERT_TRUE(p->CloseProject(FALSE));
        }
        if (std::string(row.project) == "sample")
            Open(sample.Project());
        else if (std::string(row.project) == "obj")
            Open(obj);
        p->m_bBuilding = row.building;
        p->m_bModalBuild = row.modal;
        p->m_bClosing = row.closing;
        p->m_strSelectedFile.Empty();
        MenuState got = ReadMenu(p);
        p->m_bBuilding = p->m_bModalBuild = p->m_bClosing = FALSE;
        EXPECT_EQ(row.want.build, got.build);
        EXPECT_EQ(row.want.rebuild, got.rebuild);
        EXPECT_EQ(row.want.clean, got.clean);
        EXPECT_EQ(row.want.compile, got.compile);
        EXPECT_EQ(row.want.stop, got.stop);
    }
}

// The frame keeps its own copy of the tree's selected path: the tree's string
// may be replaced or freed as soon as the selection changes.
TEST_F(Build, SelectedPathIsCopied)
{
    CMainFrame* p = Open(sample.Project());
    char* pszPath = new char[MAX_PATH];
    strcpy(pszPath, (sample.Folder() + "main.asm").c_str());
    p->SendMessage(WM_MAIN_REQUEST, 5, reinterpret_cast<LPARAM>(pszPath));
    memset(pszPath, 'x', MAX_PATH - 1);
    pszPath[MAX_PATH - 1] = 0;
    delete[] pszPath;
    EXPECT_EQ(sample.Folder() + "main.asm", (LPCSTR)p->m_strSelectedFile);
    // No source view is active: Compile follows the copy.
    EXPECT_EQ(1, ReadMenu(p).compile);
    p->SendMessage(WM_MAIN_REQUEST, 5, reinterpret_cast<LPARAM>((sample.Folder() + "readme.txt").c_str()));
    EXPECT_EQ(0, ReadMenu(p).compile);
}

// ---- progress pane

TEST_F(Build, ProgressProtocol)
{
    CMainFrame* p = frame.p;
    TWKProgressCtrl* pBar = p->GetProgressCtrl();
    // A text before any start changes the text of the hidden control only.
    p->SendMessage(WM_MAIN_PROGRESS, 4, reinterpret_cast<LPARAM>("Waiting"));
    EXPECT_STREQ("Waiting", pBar->GetText());
    EXPECT_FALSE(pBar->IsWindowVisible());
    EXPECT_FALSE(p->KillTimer(TIMER_MAIN_PROGRESS));

    p->SendMessage(WM_MAIN_PROGRESS, 3, reinterpret_cast<LPARAM>("Running..."));
    EXPECT_TRUE(pBar->IsWindowVisible());
    EXPECT_STREQ("Running...", pBar->GetText());
    EXPECT_EQ(0u, pBar->m_nLower);
    EXPECT_EQ(100u, pBar->m_nUpper);
    EXPECT_EQ(RGB(0, 0, 0x80), pBar->m_clrBar);
    UINT nStart = pBar->m_nPos;
    // The timer steps the bar by one, not while paused.
    p->SendMessage(WM_TIMER, TIMER_MAIN_PROGRESS);
    EXPECT_EQ(nStart + 1, pBar->m_nPos);
    p->SendMessage(WM_MAIN_PROGRESS, 1);
    p->SendMessage(WM_TIMER, TIMER_MAIN_PROGRESS);
    EXPECT_EQ(nStart + 1, pBar->m_nPos);
    p->SendMessage(WM_MAIN_PROGRESS, 0);
    p->SendMessage(WM_TIMER, TIMER_MAIN_PROGRESS);
    EXPECT_EQ(nStart + 2, pBar->m_nPos);
    p->SendMessage(WM_MAIN_PROGRESS, 4, reinterpret_cast<LPARAM>("Writing"));
    EXPECT_STREQ("Writing", pBar->GetText());
    // Codes outside 0 to 4 do nothing.
    p->SendMessage(WM_MAIN_PROGRESS, 9, reinterpret_cast<LPARAM>("no"));
    EXPECT_STREQ("Writing", pBar->GetText());

    p->SendMessage(WM_MAIN_PROGRESS, 2);
    EXPECT_FALSE(pBar->IsWindowVisible());
    EXPECT_EQ(pBar->m_nLower, pBar->m_nPos);
    EXPECT_FALSE(p->KillTimer(TIMER_MAIN_PROGRESS));
}

// ---- records and requests

TEST_F(Build, RecordsGoThroughTheFilterByKind)
{
    std::string path = sample.Folder() + "Few.wbi";
    ASSERT_TRUE(CopyFileA(sample.Project().c_str(), path.c_str(), FALSE));
    SetKey(path, "Project", "MaxErrors", "1");
    CMainFrame* p = Open(path);
    p->ShowControlBar(p->GetMessageBar(), FALSE, FALSE);
    ASSERT_FALSE(frame.Visible(p->GetMessageBar()->GetDlgCtrlID()));

    tagMessageRecord first = Record(CU_REC_ERROR, "error: first", "a.asm", 3);
    p->SendMessage(WM_MAIN_REQUEST, 0, reinterpret_cast<LPARAM>(&first));
    EXPECT_TRUE(p->m_bBuildError);
    EXPECT_TRUE(p->GetMessageBar()->IsVisible());
    // Beyond MaxErrors the stand-in drops the record; it still sets the flag and shows the bar.
    p->m_bBuildError = FALSE;
    p->ShowControlBar(p->GetMessageBar(), FALSE, FALSE);
    tagMessageRecord second = Record(CU_REC_ERROR, "error: second", "a.asm", 4);
    p->SendMessage(WM_MAIN_REQUEST, 0, reinterpret_cast<LPARAM>(&second));
    EXPECT_TRUE(p->m_bBuildError);
    EXPECT_TRUE(p->GetMessageBar()->IsVisible());
    // Other kinds go to the output window without the filter.
    tagMessageRecord highlight = Record(CU_REC_HIGHLIGHT, "highlighted");
    tagMessageRecord five = Record(5, "kind five");
    p->SendMessage(WM_MAIN_REQUEST, 0, reinterpret_cast<LPARAM>(&highlight));
    p->SendMessage(WM_MAIN_REQUEST, 0, reinterpret_cast<LPARAM>(&five));
    std::vector<std::string> build = PageTexts(BuildPage());
    EXPECT_TRUE(Has(build, "error: first"));
    EXPECT_FALSE(Has(build, "error: second"));
    std::vector<std::string> result = PageTexts(ResultPage());
    EXPECT_TRUE(Has(result, "highlighted"));
    EXPECT_TRUE(Has(result, "kind five"));

    // Fields that fill all 256 characters are cut at 255.
    tagMessageRecord full = Record(CU_REC_MESSAGE, "");
    memset(full.text, 't', sizeof full.text);
    memset(full.fileName, 'f', sizeof full.fileName);
    p->SendMessage(WM_MAIN_REQUEST, 0, reinterpret_cast<LPARAM>(&full));
    ASSERT_FALSE(BuildPage()->IsEmpty());
    EXPECT_EQ(255u, strlen(BuildPage()->GetTail()->text));
    EXPECT_EQ(255u, strlen(BuildPage()->GetTail()->fileName));
}

// A build's thread's records, sent one by one, then a request.
struct RecordSender {
    HWND hFrame;
    std::vector<tagMessageRecord> records;
};

DWORD WINAPI SendRecords(void* param)
{
    auto* s = static_cast<RecordSender*>(param);
    for (tagMessageRecord& rec : s->records)
        ::SendMessageA(s->hFrame, WM_MAIN_REQUEST, 0, reinterpret_cast<LPARAM>(&rec));
    ::SendMessageA(s->hFrame, WM_MAIN_REQUEST, 5, reinterpret_cast<LPARAM>("after.asm"));
    return 0;
}

// A build's thread goes on once the frame has its record; the Build page takes the records in
// their order, and before whatever the thread asks next.
TEST_F(Build, ABuildThreadsRecordsComeInTheirOrderBeforeItsNextRequest)
{
    CMainFrame* p = Open(sample.Project());
    p->m_bBuilding = TRUE;
    RecordSender sender{p->m_hWnd, {}};
    std::vector<std::string> expected;
    for (int i = 0; i < 40; i++) {
        expected.push_back("line " + std::to_string(i));
        sender.records.push_back(Record(i == 20 ? CU_REC_ERROR : CU_REC_MESSAGE, expected.back().c_str()));
    }
    HANDLE hThread = CreateThread(nullptr, 0, &SendRecords, &sender, 0, nullptr);
    ASSERT_TRUE(hThread != nullptr);
    while (MsgWaitForMultipleObjects(1, &hThread, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0)
        vt::PumpMessages();
    CloseHandle(hThread);
    std::vector<std::string> build = PageTexts(BuildPage());
    ASSERT_GE(build.size(), expected.size());
    EXPECT_EQ(expected, std::vector<std::string>(build.end() - 40, build.end()));
    EXPECT_TRUE(p->m_bBuildError);
    p->m_bBuilding = FALSE;
}

TEST_F(Build, RequestCodes)
{
    CMainFrame* p = Open(sample.Project());
    INT_PTR nBuild = BuildPage()->GetCount(), nResult = ResultPage()->GetCount();
    // 4 marks the project modified.
    p->GetProjectWnd()->SetProjectModified(FALSE);
    p->SendMessage(WM_MAIN_REQUEST, 4, 0);
    EXPECT_TRUE(p->GetProjectWnd()->IsProjectModified());
    // 3 ends the search state; 10 and 15 are requests, never records, whatever lParam holds.
    tagMessageRecord rec = Record(CU_REC_MESSAGE, "not a record here");
    p->m_bFinding = TRUE;
    p->SendMessage(WM_MAIN_REQUEST, 3, reinterpret_cast<LPARAM>(&rec));
    EXPECT_FALSE(p->m_bFinding);
    p->SendMessage(WM_MAIN_REQUEST, 10, reinterpret_cast<LPARAM>(&rec));
    p->SendMessage(WM_MAIN_REQUEST, 15, reinterpret_cast<LPARAM>(&rec));
    // 5 copies the selected path (see SelectedPathIsCopied).
    p->SendMessage(WM_MAIN_REQUEST, 5, reinterpret_cast<LPARAM>(rec.text));
    EXPECT_STREQ("not a record here", p->m_strSelectedFile);
    EXPECT_EQ(nBuild, BuildPage()->GetCount());
    EXPECT_EQ(nResult, ResultPage()->GetCount());
    // 15 gives every open source document its syntax again.
    CAsmIDEDoc* pDoc = OpenDoc(sample.Folder() + "main.asm");
    ASSERT_TRUE(pDoc);
    pDoc->m_Edit.SetProfileSection("Editor\\Nothing");
    p->SendMessage(WM_MAIN_REQUEST, 15, 0);
    EXPECT_STRNE("Editor\\Nothing", pDoc->m_Edit.m_strSection);
}

// ---- building

TEST_F(Build, BuildTheSampleTiesItsWarningAndKeepsItsReportWindow)
{
    CMainFrame* p = Open(sample.Project());
    CAsmIDEDoc* pMain = OpenDoc(sample.Folder() + "main.asm");
    ASSERT_TRUE(pMain);
    p->SendMessage(WM_COMMAND, ID_PROJECT_BUILD);
    EXPECT_TRUE(p->m_bBuilding);
    EXPECT_TRUE(p->GetProgressCtrl()->IsWindowVisible());
    ASSERT_TRUE(WaitBuilt(p));
    EXPECT_FALSE(p->m_bBuildError);
    EXPECT_FALSE(p->GetProgressCtrl()->IsWindowVisible());
    EXPECT_FALSE(p->KillTimer(TIMER_MAIN_PROGRESS));
    const tagMessageRecord* pWarning = FindRecord(BuildPage(), CU_REC_WARNING, "\\main.asm");
    ASSERT_TRUE(pWarning);
    EXPECT_EQ(18, pWarning->line);
    // The warning is tied to line 18 of the open document.
    C_IDELineTies::Entry tie;
    ASSERT_TRUE(p->GetProjectWnd()->GetLineTies().Find(pWarning, &tie));
    EXPECT_EQ(&pMain->m_Edit, tie.pStore);
    EXPECT_EQ(pMain->m_Edit.GetLine(18), tie.pLine);
    EXPECT_EQ(0u, answerer.Count()) << answerer.Last().text;
    // Closed and opened again through a link to its folder, a name the record does not spell:
    // the warning is tied to the new window's line.
    pMain->OnCloseDocument();
    struct Link {
        const vt::TempDir& dir;
        ~Link() { vt::RunUnixProgram(dir.Path(), "rm -f via", dir.File("via"), false); }
    } link{ sample.dir };
    ASSERT_TRUE(vt::RunUnixProgram(sample.dir.Path(), "ln -s sample via", sample.dir.File("via"), true));
    pMain = dynamic_cast<CAsmIDEDoc*>(p->GetProjectWnd()->OpenSourceFile(sample.dir.File("via\\main.asm").c_str(), -1,
                                                                         FALSE, &CWnd::wndTop, TRUE));
    ASSERT_TRUE(pMain);
    ASSERT_TRUE(p->GetProjectWnd()->GetLineTies().Find(pWarning, &tie));
    EXPECT_EQ(&pMain->m_Edit, tie.pStore);
    EXPECT_EQ(pMain->m_Edit.GetLine(18), tie.pLine);

    // The sample opens its report after a build.
    std::vector<CDocument*> reports;
    for (CDocument* pDoc : p->GetProjectWnd()->m_pReportDocs)
        if (pDoc)
            reports.push_back(pDoc);
    ASSERT_FALSE(reports.empty());
    auto* pReport = dynamic_cast<CAsmIDEDoc*>(reports[0]);
    ASSERT_TRUE(pReport);
    EXPECT_TRUE(pReport->m_Edit.IsReadOnly());
    CString strReport = pReport->GetPathName();
    // An up-to-date build leaves its window as it is; a rebuild reads the new listing into it.
    auto frameOf = [](CDocument* pDoc) {
        POSITION pos = pDoc->GetFirstViewPosition();
        return pos ? pDoc->GetNextView(pos)->GetParentFrame() : nullptr;
    };
    CFrameWnd* pReportFrame = frameOf(pReport);
    ASSERT_TRUE(pReportFrame);
    CRect rcBefore;
    pReportFrame->GetWindowRect(rcBefore);
    const std::string strListing = vt::ReadFileBytes((LPCSTR)strReport);
    vt::WriteFileBytes((LPCSTR)strReport, "stale\r\n");
    pReport->RecordFileTime();
    pReport->ReloadFromDisk(strReport);
    for (UINT nID : {ID_PROJECT_BUILD, ID_PROJECT_REBUILD_ALL}) {
        SCOPED_TRACE(nID);
        p->SendMessage(WM_COMMAND, nID);
        EXPECT_EQ(pReport, p->FindOpenDocument(strReport));
        ASSERT_TRUE(WaitBuilt(p));
        ASSERT_EQ(pReport, p->FindOpenDocument(strReport));
        EXPECT_EQ(pReportFrame, frameOf(pReport));
        CRect rc;
        pReportFrame->GetWindowRect(rc);
        EXPECT_EQ(rcBefore, rc);
        EXPECT_EQ(nID == ID_PROJECT_BUILD ? "stale\r\n" : strListing.substr(0, strListing.find('\n') + 1),
                  std::string(pReport->m_Edit.GetFirstLine()->pText));
        EXPECT_EQ(pReport, p->GetProjectWnd()->m_pReportDocs[0]);
    }
    EXPECT_EQ(0u, answerer.Count()) << answerer.Last().text;
}

// Report files are opened after a build that succeeded only: a failed build's listing is the
// last good build's. A build changes nothing of the project, whatever it opened.
TEST_F(Build, OnlyASuccessfulBuildOpensItsReports)
{
    CMainFrame* p = Open(sample.Project());
    const std::string strMain = sample.Folder() + "main.asm";
    const std::string strListing = sample.Folder() + "Debug\\Sample.lst";
    const std::string text = vt::ReadFileBytes(strMain);
    auto reportCount = [p] {
        return std::count_if(std::begin(p->GetProjectWnd()->m_pReportDocs), std::end(p->GetProjectWnd()->m_pReportDocs),
                             [](CDocument* pDoc) { return pDoc != nullptr; });
    };
    struct Step {
        const char* name;
        const char* added;   // appended to main.asm before the build
        bool error;
    };
    const Step steps[] = {
        { "good", "", false },
        { "an error", "        BOGUS A\r\n", true },
        { "good again", "", false },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        ::Sleep(20);
        vt::WriteFileBytes(strMain, text + step.added);
        p->SendMessage(WM_COMMAND, ID_PROJECT_BUILD);
        ASSERT_TRUE(WaitBuilt(p));
        EXPECT_EQ(step.error, !!p->m_bBuildError);
        // The listing of the last good build is on disk either way.
        EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(strListing.c_str()));
        EXPECT_EQ(step.error ? 0 : 1, reportCount());
        EXPECT_EQ(!step.error, p->FindOpenDocument(strListing.c_str()) != nullptr);
        // Nothing of the project changed: closing it would not ask to save it.
        EXPECT_FALSE(p->GetProjectWnd()->IsProjectModified());
    }
}

// Past the project's limit the page takes no more warnings; a line after the summary says how
// many it left out.
TEST_F(Build, TheWarningsPastTheLimitAreCountedOnThePage)
{
    std::string path = sample.Folder() + "Few.wbi";
    ASSERT_TRUE(CopyFileA(sample.Project().c_str(), path.c_str(), FALSE));
    SetKey(path, "Project", "MaxWarnings", "2");
    // Five labels more that nothing uses: six warnings with the sample's own.
    const std::string strMain = sample.Folder() + "main.asm";
    std::string text = vt::ReadFileBytes(strMain);
    size_t at = text.find("spare:");
    ASSERT_NE(std::string::npos, at);
    for (int i = 1; i <= 5; i++)
        text.insert(at, "unused" + std::to_string(i) + ": NOP\r\n");
    vt::WriteFileBytes(strMain, text);
    CMainFrame* p = Open(path);
    // Twice: the second build counts from nothing again.
    for (int round = 0; round < 2; round++) {
        SCOPED_TRACE(round);
        p->SendMessage(WM_COMMAND, ID_PROJECT_REBUILD_ALL);
        ASSERT_TRUE(WaitBuilt(p));
        std::vector<std::string> texts = PageTexts(BuildPage());
        int nWarnings = 0;
        for (POSITION pos = BuildPage()->GetHeadPosition(); pos;)
            nWarnings += BuildPage()->GetNext(pos)->kind == CU_REC_WARNING;
        EXPECT_EQ(2, nWarnings);
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ("4 more warning(s) left out: the project shows at most the first 2.", texts.back());
        EXPECT_NE(std::string::npos, texts[texts.size() - 2].find("6 warning(s)")) << texts[texts.size() - 2];
    }
}

TEST_F(Build, CompileTheActiveSource)
{
    CMainFrame* p = Open(sample.Project());
    CAsmIDEDoc* pMain = OpenDoc(sample.Folder() + "main.asm");
    ASSERT_TRUE(pMain);
    vt::PumpMessages();
    EXPECT_EQ(1, ReadMenu(p).compile);
    p->SendMessage(WM_COMMAND, ID_PROJECT_COMPILE);
    EXPECT_TRUE(p->m_bBuilding);
    EXPECT_EQ(0, ReadMenu(p).compile);
    ASSERT_TRUE(WaitBuilt(p));
    std::vector<std::string> texts = PageTexts(BuildPage());
    EXPECT_TRUE(Has(texts, "Compiling main.asm...")) << texts.size();
    EXPECT_FALSE(Has(texts, "Compiling sound.asm..."));
    EXPECT_FALSE(p->GetProgressCtrl()->IsWindowVisible());
    EXPECT_EQ(0u, answerer.Count()) << answerer.Last().text;
}

TEST_F(Build, DoubleClickedRecordOpensItsLine)
{
    CMainFrame* p = Open(sample.Project());
    p->SendMessage(WM_COMMAND, ID_PROJECT_BUILD);
    ASSERT_TRUE(WaitBuilt(p));
    const tagMessageRecord* pWarning = FindRecord(BuildPage(), CU_REC_WARNING, "\\main.asm");
    ASSERT_TRUE(pWarning);
    p->SendMessage(WM_OUTPUT_NAVIGATE, 1, reinterpret_cast<LPARAM>(pWarning));
    CDocument* pDoc = p->FindOpenDocument(pWarning->fileName);
    ASSERT_TRUE(pDoc);
    // Other codes do nothing.
    pDoc->OnCloseDocument();
    p->SendMessage(WM_OUTPUT_NAVIGATE, 2, reinterpret_cast<LPARAM>(pWarning));
    EXPECT_EQ(nullptr, p->FindOpenDocument(pWarning->fileName));
}

// A source that the including file wrote "lib/defs.inc" shows and opens under its one full path:
// its Build line, the window, its title and its questions carry it, a write over another
// program's change asks first, and another spelling of the file finds the same window.
TEST_F(Build, ARecordsFileOpensUnderItsOnePath)
{
    const std::string folder = sample.Folder();
    ASSERT_TRUE(CreateDirectoryA((folder + "lib").c_str(), nullptr));
    ASSERT_TRUE(vt::WriteFileBytes(folder + "lib\\defs.inc", vt::ReadFileBytes(folder + "defs.inc") + "spare:\r\n"));
    for (const char* name : {"main.asm", "sound.asm"}) {
        std::string text = vt::ReadFileBytes(folder + name);
        const std::string from = ".include \"defs.inc\"";
        size_t at = text.find(from);
        ASSERT_NE(std::string::npos, at) << name;
        ASSERT_TRUE(vt::WriteFileBytes(folder + name, text.replace(at, from.size(), ".include \"lib/defs.inc\"")));
    }
    CMainFrame* p = Open(sample.Project());
    p->SendMessage(WM_COMMAND, ID_PROJECT_BUILD);
    ASSERT_TRUE(WaitBuilt(p));
    const std::string path = folder + "lib\\defs.inc";
    const C_OutputRecord* pRec = FindRecord(BuildPage(), CU_REC_WARNING, "defs.inc");
    ASSERT_TRUE(pRec);
    // The line names the file as its window does, not as the including file wrote it.
    EXPECT_EQ(path, pRec->File());
    const std::string line = (LPCSTR)p->GetMessageBar()->GetBuildPage()->GetLineText(LineOf(BuildPage(), pRec));
    EXPECT_EQ(0u, line.find(path + " : warning: ")) << line;
    p->SendMessage(WM_OUTPUT_NAVIGATE, 1, reinterpret_cast<LPARAM>(pRec));
    auto* pDoc = dynamic_cast<CAsmIDEDoc*>(p->FindOpenDocument(pRec->File()));
    ASSERT_TRUE(pDoc);
    EXPECT_EQ(path, (LPCSTR)pDoc->GetPathName());
    EXPECT_EQ(path, (LPCSTR)pDoc->m_strPath);
    POSITION pos = pDoc->GetFirstViewPosition();
    CView* pView = pDoc->GetNextView(pos);
    const CString strTitle = pDoc->GetTitle();
    EXPECT_EQ(-1, strTitle.Find('/')) << (LPCSTR)strTitle;
    EXPECT_EQ(pDoc, p->GetProjectWnd()->OpenSourceFile((folder + "LIB\\DEFS.INC").c_str(), 0, FALSE, &CWnd::wndTop, TRUE));

    const std::string flag = folder + "shell.done";
    ASSERT_TRUE(vt::RunUnixProgram(folder, "sh -c \"echo '; outside' >> lib/defs.inc; touch shell.done\"", flag, true));
    DeleteFileA(flag.c_str());
    const std::string changed = vt::ReadFileBytes(path);
    pView->SendMessage(WM_CHAR, 'x', 1);
    answerer.Clear();
    pView->SendMessage(WM_COMMAND, ID_FILE_SAVE);
    ASSERT_EQ(1u, answerer.Count());
    EXPECT_EQ(path + " has been changed outside the IDE. Overwrite it?", vt::UnwrapPaths(answerer.Last().text));
    EXPECT_EQ(changed, vt::ReadFileBytes(path));
    EXPECT_TRUE(pDoc->IsModified());
    pDoc->m_Edit.SetModified(FALSE);
}

// A source at the longest path the program takes (259 characters) with an error: its Build line
// names the path whole, and a double-click on the line opens the file at the error's line.
TEST_F(Build, AnErrorAtTheLongestPathShowsThePathWholeAndItsLineOpensTheFile)
{
    const std::string folder = sample.Folder();
    const std::string source = vt::PathOfLength(folder.substr(0, folder.size() - 1), 259, ".asm");
    ASSERT_EQ(259u, source.size());
    ASSERT_TRUE(vt::WriteFileBytes(source, "; at the longest path\r\n        BOGUS A\r\n"));
    SetKey(sample.Project(), "Files.Application", "File4", source.substr(folder.size()).c_str());
    CMainFrame* p = Open(sample.Project());
    p->SendMessage(WM_COMMAND, ID_PROJECT_BUILD);
    ASSERT_TRUE(WaitBuilt(p));
    EXPECT_TRUE(p->m_bBuildError);
    const C_OutputRecord* pRec = FindRecord(BuildPage(), CU_REC_ERROR, "");
    ASSERT_TRUE(pRec);
    EXPECT_EQ(source, pRec->File());
    EXPECT_EQ(2, pRec->line);
    C_MessageCtrl* page = p->GetMessageBar()->GetBuildPage();
    const int nLine = LineOf(BuildPage(), pRec);
    const std::string line = (LPCSTR)page->GetLineText(nLine);
    EXPECT_EQ(0u, line.find(source + " : error: ")) << line;

    answerer.Clear();
    page->GoToLine(nLine);
    page->UpdateWindow();
    outputtest::DoubleClickLine(page, nLine);
    EXPECT_EQ(0u, answerer.Count()) << answerer.Last().text;
    auto* pDoc = dynamic_cast<CAsmIDEDoc*>(p->FindOpenDocument(source.c_str()));
    ASSERT_TRUE(pDoc);
    EXPECT_STRCASEEQ(source.c_str(), pDoc->GetPathName());
    POSITION pos = pDoc->GetFirstViewPosition();
    auto* pView = dynamic_cast<C_IDEEditView*>(pDoc->GetNextView(pos));
    ASSERT_TRUE(pView);
    EXPECT_EQ(2, pView->m_nCaretLine);
}

TEST_F(Build, CleanClearsOnlyTheResultPage)
{
    CMainFrame* p = Open(sample.Project());
    p->SendMessage(WM_COMMAND, ID_PROJECT_BUILD);
    ASSERT_TRUE(WaitBuilt(p));
    tagMessageRecord result = Record(CU_REC_HIGHLIGHT, "a result line");
    p->SendMessage(WM_MAIN_REQUEST, 0, reinterpret_cast<LPARAM>(&result));
    std::vector<std::string> build = PageTexts(BuildPage());
    ASSERT_FALSE(build.empty());
    ASSERT_FALSE(ResultPage()->IsEmpty());
    p->SendMessage(WM_COMMAND, ID_PROJECT_CLEAN);
    EXPECT_TRUE(ResultPage()->IsEmpty());
    EXPECT_EQ(build, PageTexts(BuildPage()));
    EXPECT_FALSE(p->m_bBuilding);
    EXPECT_FALSE(p->GetProgressCtrl()->IsWindowVisible());
    // The outputs are gone: a build is needed again.
    EXPECT_TRUE(p->GetProjectMgr()->IsBuildNeeded());
}

// Every step that selects and clears a page shows it: the page in front after the step is
// the one it cleared, whichever was in front before (here "Find in Files", holding a line).
TEST_F(Build, EachClearingStepBringsItsPageToTheFront)
{
    CMainFrame* p = frame.p;
    C_MessageBar* pBar = p->GetMessageBar();
    auto front = [&] {
        C_MessageCtrl* pActive = pBar->GetActivePage();
        for (int i = 0; i < 3; i++)
            if (pActive && pActive == pBar->m_wndTabs.GetPageByIndex(i))
                return i;
        return -1;
    };
    auto findInFilesInFront = [&] {
        C_MessageCtrl* pFind = pBar->GetFindInFilesPage();
        pFind->Clear(TRUE);
        tagMessageRecord rec = Record(CU_REC_PLAIN, "an old search line");
        pFind->SendMessage(CU_WM_MESSAGE_RECORD, 0, reinterpret_cast<LPARAM>(&rec));
        pBar->ActivatePage(OUTPUT_PAGE_FINDINFILES);
        return front() == OUTPUT_PAGE_FINDINFILES && !pFind->IsEmpty();
    };

    ASSERT_TRUE(findInFilesInFront());
    Open(sample.Project());
    EXPECT_EQ(OUTPUT_PAGE_RESULT, front()) << "open";

    // The step is looked at before the worker's first record can arrive (it waits for this thread).
    ASSERT_TRUE(findInFilesInFront());
    p->SendMessage(WM_COMMAND, ID_PROJECT_BUILD);
    ASSERT_TRUE(p->m_bBuilding);
    EXPECT_EQ(OUTPUT_PAGE_BUILD, front()) << "build";
    ASSERT_TRUE(WaitBuilt(p));

    CAsmIDEDoc* pMain = OpenDoc(sample.Folder() + "main.asm");
    ASSERT_TRUE(pMain);
    vt::PumpMessages();
    ASSERT_TRUE(findInFilesInFront());
    p->SendMessage(WM_COMMAND, ID_PROJECT_COMPILE);
    ASSERT_TRUE(p->m_bBuilding);
    EXPECT_EQ(OUTPUT_PAGE_BUILD, front()) << "compile";
    ASSERT_TRUE(WaitBuilt(p));

    ASSERT_TRUE(findInFilesInFront());
    p->SendMessage(WM_COMMAND, ID_PROJECT_CLEAN);
    EXPECT_EQ(OUTPUT_PAGE_RESULT, front()) << "clean";

    // Clear with no page named clears the one in front and leaves it there.
    ASSERT_TRUE(findInFilesInFront());
    p->ClearOutputPage(-1);
    EXPECT_EQ(OUTPUT_PAGE_FINDINFILES, front());
    EXPECT_TRUE(pBar->GetFindInFilesPage()->IsEmpty());

    // The close selects and clears the three pages in turn: "Result" stays in front, all empty.
    ASSERT_TRUE(findInFilesInFront());
    ASSERT_TRUE(p->CloseProject(FALSE));
    EXPECT_EQ(OUTPUT_PAGE_RESULT, front()) << "close";
    for (int i = 0; i < 3; i++)
        EXPECT_TRUE(pBar->m_wndTabs.GetPageByIndex(i)->IsEmpty()) << i;

    ASSERT_TRUE(findInFilesInFront());
    std::string folder = sample.dir.Path() + "\\fresh\\";
    CreateDirectoryA(folder.c_str(), nullptr);
    p->GetProjectWnd()->NewProject(folder.c_str(), "Fresh.wbi", "KV61A-S28", PM_KIND_NORMAL, FALSE, "");
    ASSERT_TRUE(p->m_bProjectOpen);
    EXPECT_EQ(OUTPUT_PAGE_RESULT, front()) << "new project";
    answerer.Queue(IDNO);   // the new project is modified: its close asks
}

// Compile from the file tree with its caret on a folder: the file last selected by a click is compiled.
TEST_F(Build, ACompileOfTheTreeWithoutAFileAtItsCaretCompilesTheClickedFile)
{
    CMainFrame* p = Open(sample.Project());
    C_IDEFileView& view = p->GetProjectWnd()->GetFileView();
    HTREEITEM hMain = vt::FindNode(view, "main.asm");
    ASSERT_TRUE(hMain);
    view.EnsureVisible(hMain);
    CRect rc;
    view.GetItemRect(hMain, &rc, LVIR_LABEL);
    view.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(rc.CenterPoint().x, rc.CenterPoint().y));
    view.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(rc.CenterPoint().x, rc.CenterPoint().y));
    ASSERT_EQ(sample.Folder() + "main.asm", (LPCSTR)view.GetSelectedPath());
    // The arrow keys move the caret up to the file's folder.
    HTREEITEM hFolder = view.GetParentItem(hMain);
    for (int i = 0; i < 10 && view.GetSelectedItem() != hFolder; i++)
        view.SendMessage(WM_KEYDOWN, VK_UP, 1);
    ASSERT_EQ(hFolder, view.GetSelectedItem());

    ASSERT_TRUE(p->GetProjectWnd()->StartCompile(nullptr));
    p->m_bBuilding = TRUE;
    EXPECT_EQ(sample.Folder() + "main.asm", (LPCSTR)p->GetProjectWnd()->m_compileParam.strPath);
    ASSERT_TRUE(WaitBuilt(p));
    EXPECT_TRUE(Has(PageTexts(BuildPage()), "Compiling main.asm..."));
    EXPECT_EQ(0u, answerer.Count()) << answerer.Last().text;
}

// Stops the build from the frame's thread while the build thread waits in
// the record that names the source: the build is inside its work.
HHOOK g_hStopHook = nullptr;
CMainFrame* g_pStopFrame = nullptr;
LRESULT CALLBACK StopOnCompiling(int nCode, WPARAM wParam, LPARAM lParam)
{
    auto* pMsg = reinterpret_cast<CWPSTRUCT*>(lParam);
    if (nCode == HC_ACTION && g_pStopFrame && pMsg->hwnd == g_pStopFrame->m_hWnd && pMsg->message == WM_MAIN_REQUEST
        && pMsg->wParam == 0 && pMsg->lParam
        && strcmp(reinterpret_cast<tagMessageRecord*>(pMsg->lParam)->text, "Compiling broken.asm...") == 0)
        g_pStopFrame->SendMessage(WM_COMMAND, ID_PROJECT_STOP_BUILD);
    return CallNextHookEx(g_hStopHook, nCode, wParam, lParam);
}

TEST_F(Build, StopBuildShortensTheBuild)
{
    std::string big;
    for (int i = 0; i < 20000; ++i)
        big += "        NOP\r\n";
    big += "        HALT\r\n";
    vt::WriteFileBytes(sample.Fixture("broken.asm"), big);
    CMainFrame* p = Open(sample.Fixture("Broken.wbi"));
    g_pStopFrame = p;
    g_hStopHook = SetWindowsHookExA(WH_CALLWNDPROC, StopOnCompiling, nullptr, GetCurrentThreadId());
    ASSERT_TRUE(g_hStopHook);
    p->SendMessage(WM_COMMAND, ID_PROJECT_REBUILD_ALL);
    bool built = WaitBuilt(p);
    UnhookWindowsHookEx(g_hStopHook);
    g_pStopFrame = nullptr;
    ASSERT_TRUE(built);
    std::vector<std::string> texts = PageTexts(BuildPage());
    EXPECT_TRUE(Has(texts, "Build stopped."));
    EXPECT_FALSE(Has(texts, "Compiling later.asm..."));
}

TEST_F(Build, CloseDuringABuildWaitsForIt)
{
    SetKey(sample.Project(), "Project", "AutoOpenReport", "0");
    CMainFrame* p = Open(sample.Project());
    // Close Project comes while the build thread waits in the record that names its first
    // source: the build cannot end meanwhile, however slowly the box is answered (the box's
    // own loop took the end of a short build on a loaded machine).
    bool bTried = false, bBuildingAtClose = false, bOpenAfterBox = false;
    size_t nAnswers = 0, nAfterSecond = 0;
    std::string strSaid;
    {
        vt::SentCount during([&](const CWPSTRUCT& m) {
            if (bTried || m.hwnd != p->m_hWnd || m.message != WM_MAIN_REQUEST || m.wParam != 0 || !m.lParam
                || strncmp(reinterpret_cast<tagMessageRecord*>(m.lParam)->text, "Compiling ", 10) != 0)
                return false;
            bTried = true;
            bBuildingAtClose = p->m_bBuilding != FALSE;
            p->SendMessage(WM_COMMAND, ID_FILE_CLOSE_PROJECT);
            nAnswers = answerer.Count();
            strSaid = answerer.Last().text;
            bOpenAfterBox = p->m_bProjectOpen != FALSE;
            // A second Close Project during that build does nothing.
            p->SendMessage(WM_COMMAND, ID_FILE_CLOSE_PROJECT);
            nAfterSecond = answerer.Count();
            return true;
        });
        p->SendMessage(WM_COMMAND, ID_PROJECT_REBUILD_ALL);
        ASSERT_TRUE(p->m_bBuilding);
        ASSERT_TRUE(WaitBuilt(p));
    }
    ASSERT_TRUE(bTried);
    EXPECT_TRUE(bBuildingAtClose);
    ASSERT_EQ(1u, nAnswers);
    EXPECT_EQ("Wait for building processes terminated !!", strSaid);
    EXPECT_TRUE(bOpenAfterBox);
    EXPECT_EQ(1u, nAfterSecond);
    vt::PumpMessages();
    EXPECT_FALSE(p->m_bProjectOpen);
    EXPECT_FALSE(p->m_bCloseProjectAfterBuild);

    // A build that ends while the box is up (its end already queued when Close Project
    // comes): the project closes once the box is answered, and is not left open for good.
    Open(sample.Project());
    p->SendMessage(WM_COMMAND, ID_PROJECT_REBUILD_ALL);
    ASSERT_TRUE(p->m_bBuilding);
    const HWND hProjectWnd = p->GetProjectWnd()->m_hWnd;
    MSG queued;
    for (int i = 0; i < 2400 && !PeekMessageA(&queued, hProjectWnd, WM_PROJECTWND_DONE, WM_PROJECTWND_DONE, PM_NOREMOVE);
         i++)
        Sleep(25);
    ASSERT_TRUE(p->m_bBuilding);
    answerer.Clear();
    p->SendMessage(WM_COMMAND, ID_FILE_CLOSE_PROJECT);
    ASSERT_EQ(1u, answerer.Count());
    EXPECT_FALSE(p->m_bBuilding);
    EXPECT_FALSE(p->m_bProjectOpen);
    EXPECT_FALSE(p->m_bCloseProjectAfterBuild);

    // The frame itself: it closes once the build is over, right after it, or at once when the
    // build ended while the box was up.
    Open(sample.Project());
    p->SendMessage(WM_COMMAND, ID_PROJECT_REBUILD_ALL);
    ASSERT_TRUE(p->m_bBuilding);
    answerer.Clear();
    // The test process lives on after its frame.
    App()->m_pMainWnd = nullptr;
    bool destroyed = false, destroyedBuilding = false;
    vt::SentCount destroy([&](const CWPSTRUCT& m) {
        if (m.message == WM_DESTROY && m.hwnd == frame.hWnd) {
            destroyed = true;
            destroyedBuilding = p->m_bBuilding != FALSE;
        }
        return false;
    });
    p->SendMessage(WM_CLOSE);
    ASSERT_EQ(1u, answerer.Count());
    EXPECT_EQ("Wait for building or finding in files processes terminated !!", answerer.Last().text);
    if (::IsWindow(frame.hWnd)) {
        EXPECT_TRUE(p->m_bBuilding) << "the frame stayed after the build";
    }
    for (int i = 0; i < 2400 && ::IsWindow(frame.hWnd); i++)
        vt::PumpMessages(25);
    EXPECT_FALSE(::IsWindow(frame.hWnd));
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(destroyedBuilding) << "the frame went while the build ran";
    frame.p = nullptr;
}

// ---- saving before a build

TEST_F(Build, SavingBeforeABuildTouchesOnlyProjectFiles)
{
    CMainFrame* p = Open(sample.Project());
    std::string outside = sample.dir.Write("outside.asm", "        NOP\r\n");
    CAsmIDEDoc* pMain = OpenDoc(sample.Folder() + "main.asm");
    CAsmIDEDoc* pOutside = OpenDoc(outside);
    ASSERT_TRUE(pMain && pOutside);
    pMain->m_Edit.SetModified(TRUE);
    pOutside->m_Edit.SetModified(TRUE);
    // The sample saves without asking.
    EXPECT_TRUE(p->SaveModifiedDocuments());
    EXPECT_EQ(0u, answerer.Count()) << answerer.Last().text;
    EXPECT_FALSE(pMain->m_Edit.IsModified());
    EXPECT_TRUE(pOutside->m_Edit.IsModified());

    // Asking: the project file's question, and Cancel refuses the build.
    ASSERT_TRUE(p->CloseProject(FALSE));
    SetKey(sample.Project(), "Project", "AutoSave", "0");
    Open(sample.Project());
    pMain = OpenDoc(sample.Folder() + "main.asm");
    ASSERT_TRUE(pMain);
    pMain->m_Edit.SetModified(TRUE);
    answerer.Clear();
    answerer.Queue(IDCANCEL);
    EXPECT_FALSE(p->SaveModifiedDocuments());
    EXPECT_EQ(1u, answerer.Count());
    EXPECT_TRUE(pMain->m_Edit.IsModified());
    pMain->m_Edit.SetModified(FALSE);
}

// Every step while debugging passes the gate, which saves what was typed: the project is asked
// about the modified documents only, not about each open one (an answer looks at every file
// the build reads).
TEST_F(Build, TheGateAsksTheProjectOnlyAboutModifiedDocuments)
{
    CMainFrame* p = Open(sample.Project());
    for (const char* name : { "main.asm", "sound.asm", "defs.inc" })
        ASSERT_TRUE(OpenDoc(sample.Folder() + name));
    vt::PrivateProjectMgr pm(frame.hWnd, "");
    ASSERT_TRUE(pm.mgr && pm.mgr->OpenProject(sample.Project().c_str()));
    // The frame asks the private one (its trace counts the questions) until the test ends.
    struct Asking {
        CMainFrame* p;
        I_ProjectMgr* pOwn;
        ~Asking() { p->m_pProjectMgr = pOwn; }
    } asking{ p, p->m_pProjectMgr };
    p->m_pProjectMgr = pm.mgr;
    auto asked = [&] {
        std::string trace = vt::ReadFileBytes(pm.Trace());
        size_t n = 0;
        for (size_t at = trace.find("IsProjectFile "); at != std::string::npos; at = trace.find("IsProjectFile ", at + 1))
            n++;
        return n;
    };
    const size_t before = asked();
    EXPECT_TRUE(p->SaveModifiedDocuments());
    EXPECT_EQ(before, asked());
    // A modified one is asked about, and saved (the sample saves without asking).
    auto* pMain = dynamic_cast<CAsmIDEDoc*>(p->FindOpenDocument((sample.Folder() + "main.asm").c_str()));
    ASSERT_TRUE(pMain);
    pMain->m_Edit.SetModified(TRUE);
    EXPECT_TRUE(p->SaveModifiedDocuments());
    EXPECT_EQ(before + 1, asked());
    EXPECT_FALSE(pMain->m_Edit.IsModified());
}

// A source that could not be saved before a build (another program holds it without sharing;
// the disk is full) stops the build, the compile and the gate before a debug start or a write,
// with one line in the Build page naming it: nothing is built from the file on disk, which is
// not the text on screen. Once it can be saved, the build saves and runs.
TEST_F(Build, ASourceThatCouldNotBeSavedStopsTheBuild)
{
    // The step tried with main.asm modified: stopped, said once in a box and once in the page.
    auto stopped = [&](CMainFrame* p, const std::string& path, const char* step, const std::function<void()>& start) {
        SCOPED_TRACE(step);
        CAsmIDEDoc* pMain = dynamic_cast<CAsmIDEDoc*>(p->FindOpenDocument(path.c_str()));
        ASSERT_TRUE(pMain);
        pMain->m_Edit.SetModified(TRUE);
        p->ClearOutputPage(OUTPUT_PAGE_BUILD);
        tagMessageRecord old = Record(CU_REC_MESSAGE, "Sample is up to date.");
        p->SendMessage(WM_MAIN_REQUEST, 0, reinterpret_cast<LPARAM>(&old));
        answerer.Clear();
        start();
        vt::PumpMessages();
        EXPECT_FALSE(p->m_bBuilding);
        EXPECT_EQ(1u, answerer.Count()) << "the save's own box";
        std::vector<std::string> texts = PageTexts(BuildPage());
        ASSERT_EQ(1u, texts.size()) << (texts.empty() ? "" : texts[0]);
        const tagMessageRecord* pRec = BuildPage()->GetHead();
        EXPECT_EQ(CU_REC_ERROR, pRec->kind);
        EXPECT_STRCASEEQ(path.c_str(), pRec->fileName);
        EXPECT_STREQ("could not be saved: nothing was built.", pRec->text);
        EXPECT_TRUE(pMain->m_Edit.IsModified());
    };
    CMainFrame* p = Open(sample.Project());
    const std::string main = sample.Folder() + "main.asm";
    ASSERT_TRUE(OpenDoc(main));
    vt::PumpMessages();
    HANDLE held = CreateFileA(main.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    stopped(p, main, "build", [&] { p->SendMessage(WM_COMMAND, ID_PROJECT_BUILD); });
    stopped(p, main, "compile", [&] { p->SendMessage(WM_COMMAND, ID_PROJECT_COMPILE); });
    stopped(p, main, "gate", [&] { EXPECT_FALSE(p->ConfirmBuildBeforeAction(RecordAction, 1)); });
    EXPECT_EQ(0, g_action.calls);
    CloseHandle(held);
    answerer.Clear();
    p->SendMessage(WM_COMMAND, ID_PROJECT_BUILD);
    EXPECT_TRUE(p->m_bBuilding);
    ASSERT_TRUE(WaitBuilt(p));
    EXPECT_FALSE(dynamic_cast<CAsmIDEDoc*>(p->FindOpenDocument(main.c_str()))->m_Edit.IsModified());
    EXPECT_EQ(0u, answerer.Count()) << answerer.Last().text;
    ASSERT_TRUE(p->CloseProject(FALSE));
    App()->CloseAllDocuments(TRUE);

    vt::SmallDisk disk(256);
    if (!disk.Mounted())
        GTEST_SKIP() << "a full disk needs mounting a small tmpfs, which only root may do";
    vt::CopyTree(vt::ShippedSample(), disk.Path() + "\\sample");
    Open(disk.Path() + "\\sample\\Sample.wbi");
    const std::string full = disk.Path() + "\\sample\\main.asm";
    ASSERT_TRUE(OpenDoc(full));
    vt::PumpMessages();
    disk.Fill();
    stopped(p, full, "build on a full disk", [&] { p->SendMessage(WM_COMMAND, ID_PROJECT_BUILD); });
    p->CloseProject(FALSE);
}

// What the Build page says when the user answered No to writing a source's file.
const char kDeclined[] = "was not saved: you chose not to write its file. Nothing was built.";

// A source changed outside while the IDE had the focus (no activation, so no question yet) is
// asked about when the build, the compile or the gate before a debug start or a write begins,
// before anything is built: Yes reloads it and the build takes the text now on screen. No keeps
// the text on screen, which is then not the file's: the save before the build asks before it
// writes over the change, and No to that builds nothing.
TEST_F(Build, AChangeOutsideIsAskedAboutBeforeTheBuild)
{
    struct Row {
        const char* name;
        int answer;
        bool builds;   // the command itself starts a build
        UINT nCommand;  // 0: the gate before a debug start or a write
    };
    const Row rows[] = {
        {"build, Yes", IDYES, true, ID_PROJECT_BUILD},
        {"compile, Yes", IDYES, true, ID_PROJECT_COMPILE},
        {"gate, Yes", IDYES, false, 0},
        {"build, No", IDNO, true, ID_PROJECT_BUILD},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        vt::SampleCopy copy;
        CMainFrame* p = frame.p;
        const std::string main = copy.Folder() + "main.asm";
        CAsmIDEDoc* pMain = OpenWithMain(copy);
        ASSERT_TRUE(pMain);
        // Another program adds a line.
        const std::string text = vt::ReadFileBytes(main);
        const std::string line = "; added outside";
        const std::string flag = copy.Folder() + "shell.done";
        ASSERT_TRUE(vt::RunUnixProgram(copy.Folder(), "sh -c \"echo '" + line + "' >> main.asm; touch shell.done\"", flag, true));
        DeleteFileA(flag.c_str());
        const std::string changed = vt::ReadFileBytes(main);
        ASSERT_EQ(text.size() + line.size() + 1, changed.size()) << changed;
        answerer.Clear();
        answerer.Queue(row.answer);
        if (row.answer == IDNO)
            answerer.Queue(IDNO);   // "... has been changed outside the IDE. Overwrite it?"
        p->ClearOutputPage(OUTPUT_PAGE_BUILD);
        if (row.nCommand)
            p->SendMessage(WM_COMMAND, row.nCommand);
        else
            p->ConfirmBuildBeforeAction(RecordAction, 1);
        // Asked before the build began, not after it.
        ASSERT_LE(1u, answerer.Count());
        EXPECT_EQ("File " + main + " has been modified outside IDE, reload it ?",
                  vt::UnwrapPaths(answerer.Seen()[0].text));
        if (row.answer == IDYES) {
            // Reloaded: what is built is what the window shows.
            std::string shown;
            for (TWKEditLine* pLine = pMain->m_Edit.GetFirstLine(); pLine; pLine = pLine->pNext)
                shown.append(pLine->pText ? pLine->pText : "", pLine->pText ? (size_t)pLine->nLength : 0);
            EXPECT_NE(std::string::npos, shown.find(line));
            EXPECT_FALSE(pMain->IsModified());
            if (row.builds) {
                EXPECT_EQ(1u, answerer.Count()) << answerer.Last().text;
                EXPECT_TRUE(p->m_bBuilding);
            }
        } else {
            ASSERT_EQ(2u, answerer.Count());
            EXPECT_EQ(main + " has been changed outside the IDE. Overwrite it?", vt::UnwrapPaths(answerer.Last().text));
            EXPECT_FALSE(p->m_bBuilding);
            EXPECT_EQ(changed, vt::ReadFileBytes(main));
            const tagMessageRecord* pRec = BuildPage()->GetCount() ? BuildPage()->GetHead() : nullptr;
            ASSERT_TRUE(pRec);
            EXPECT_STRCASEEQ(main.c_str(), pRec->fileName);
            EXPECT_STREQ(kDeclined, pRec->text) << "the user's choice, not a failure";
            EXPECT_TRUE(pMain->IsModified());
            pMain->m_Edit.SetModified(FALSE);
        }
        ASSERT_TRUE(WaitBuilt(p));
        ASSERT_TRUE(p->CloseProject(FALSE));
        App()->CloseAllDocuments(TRUE);
    }
}

// A source moved or deleted outside, the user told and keeping its text: the build's own save
// asks before it writes the file again under its old name, and No builds nothing. Compile with
// the window to compile closed on the question (No to keeping it) compiles nothing, not the
// window that came to the front.
TEST_F(Build, AGoneSourceIsNotWrittenAgainOrCompiledWithoutAWord)
{
    struct Row {
        const char* name;
        const char* shell;
        UINT nCommand;
        std::vector<int> answers;   // to "Keep its text", then to "Save it again under this name?"
        bool builds;
    };
    const Row rows[] = {
        {"mv, kept, build, No", "mv main.asm m2.asm", ID_PROJECT_BUILD, {IDYES, IDNO}, false},
        {"mv, kept, build, Yes", "mv main.asm m2.asm", ID_PROJECT_BUILD, {IDYES, IDYES}, true},
        {"rm, closed, compile", "rm main.asm", ID_PROJECT_COMPILE, {IDNO}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        vt::SampleCopy copy;
        CMainFrame* p = Open(copy.Project());
        const std::string main = copy.Folder() + "main.asm";
        ASSERT_TRUE(OpenDoc(copy.Folder() + "sound.asm"));
        CAsmIDEDoc* pMain = OpenDoc(main);
        ASSERT_TRUE(pMain);
        vt::PumpMessages();
        const std::string text = vt::ReadFileBytes(main);
        POSITION pos = pMain->GetFirstViewPosition();
        pMain->GetNextView(pos)->SendMessage(WM_CHAR, ';', 1);
        const std::string flag = copy.Folder() + "shell.done";
        ASSERT_TRUE(vt::RunUnixProgram(copy.Folder(), std::string("sh -c \"") + row.shell + "; touch shell.done\"", flag, true));
        DeleteFileA(flag.c_str());
        ASSERT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(main.c_str()));
        answerer.Clear();
        for (int nAnswer : row.answers)
            answerer.Queue(nAnswer);
        p->ClearOutputPage(OUTPUT_PAGE_BUILD);
        p->SendMessage(WM_COMMAND, row.nCommand);
        ASSERT_EQ(row.answers.size(), answerer.Count()) << answerer.Last().text;
        EXPECT_EQ(0u, vt::UnwrapPaths(answerer.Last().text).find(row.answers.size() > 1 ? main + " has been deleted or moved outside the IDE. "
                                                                              "Save it again under this name?"
                                                                        : "File " + main + " has been deleted"))
            << answerer.Last().text;
        EXPECT_EQ(row.builds, !!p->m_bBuilding);
        ASSERT_TRUE(WaitBuilt(p));
        if (row.nCommand == ID_PROJECT_COMPILE) {
            EXPECT_FALSE(Has(PageTexts(BuildPage()), "Compiling sound.asm...")) << "compiled the window in front";
        } else {
            // Written again under its name only on Yes, with the typing.
            EXPECT_EQ(row.builds, vt::ReadFileBytes(main).rfind(";" + text.substr(0, 20), 0) == 0);
            if (!row.builds) {
                const tagMessageRecord* pRec = BuildPage()->GetCount() ? BuildPage()->GetHead() : nullptr;
                ASSERT_TRUE(pRec);
                EXPECT_STREQ(kDeclined, pRec->text);
            }
        }
        ASSERT_TRUE(p->CloseProject(FALSE));
        App()->CloseAllDocuments(TRUE);
    }
}

// A read-only source whose file is deleted outside, its text kept on the question that says so:
// Compile asks as Build does, that question alone and no question about a window closing.
TEST_F(Build, AReadOnlySourceWhoseFileIsGoneIsAskedAboutAsTheBuildAsks)
{
    for (UINT nCommand : { (UINT)ID_PROJECT_BUILD, (UINT)ID_PROJECT_COMPILE }) {
        SCOPED_TRACE(nCommand == ID_PROJECT_BUILD ? "build" : "compile");
        vt::SampleCopy copy;
        SetKey(copy.Project(), "Project", "AutoSave", "0");   // a project that asks before it saves
        CMainFrame* p = Open(copy.Project());
        const std::string main = copy.Folder() + "main.asm";
        ASSERT_TRUE(SetFileAttributesA(main.c_str(), FILE_ATTRIBUTE_READONLY));
        CAsmIDEDoc* pMain = OpenDoc(main);
        SetFileAttributesA(main.c_str(), FILE_ATTRIBUTE_NORMAL);
        ASSERT_TRUE(pMain);
        ASSERT_TRUE(pMain->m_Edit.IsReadOnly());
        // Its window in front with the focus: the one Compile compiles.
        POSITION pos = pMain->GetFirstViewPosition();
        CView* pView = pMain->GetNextView(pos);
        p->MDIActivate(pView->GetParentFrame());
        pView->SetFocus();
        vt::PumpMessages();
        ASSERT_FALSE(p->GetProjectWnd()->IsFocusOnTree());
        ASSERT_TRUE(DeleteFileA(main.c_str()));
        answerer.Clear();
        answerer.Queue(IDYES);   // keep its text
        p->SendMessage(WM_COMMAND, nCommand);
        ASSERT_EQ(1u, answerer.Count()) << answerer.Last().text;
        EXPECT_EQ(0u, vt::UnwrapPaths(answerer.Last().text).find("File " + main + " has been deleted or moved outside the IDE."))
            << answerer.Last().text;
        ASSERT_TRUE(WaitBuilt(p));
        ASSERT_TRUE(p->CloseProject(FALSE));
        App()->CloseAllDocuments(TRUE);
    }
}

// A source made read-only outside goes through Save As, after the user is told why: by the
// build itself or by Ctrl+S before it. Saved under another name, the project's file still holds
// the old text: the build builds nothing and the Build page names that file, once; the next
// build takes the file as it is.
TEST_F(Build, AnEditSavedUnderAnotherNameBuildsNothing)
{
    for (bool bSavedFirst : { false, true }) {
        SCOPED_TRACE(bSavedFirst ? "Ctrl+S, then the build" : "the build saves");
        vt::SampleCopy copy;
        CMainFrame* p = frame.p;
        const std::string main = copy.Folder() + "main.asm";
        CAsmIDEDoc* pMain = OpenWithMain(copy);
        ASSERT_TRUE(pMain);
        POSITION pos = pMain->GetFirstViewPosition();
        CView* pView = pMain->GetNextView(pos);
        pView->SendMessage(WM_CHAR, 'x', 1);
        ASSERT_TRUE(pMain->IsModified());
        ASSERT_TRUE(SetFileAttributesA(main.c_str(), FILE_ATTRIBUTE_READONLY));
        // The second time at the longest path taken: the line names it whole.
        const std::string other = bSavedFirst ? vt::PathOfLength(copy.dir.Path(), 259, ".asm") : copy.Folder() + "main_rw.asm";
        answerer.Clear();
        answerer.Queue(IDOK);   // the read-only notice
        answerer.Queue(vt::ModalAnswer(IDOK).Type(vt::kFileNameBox, other));
        if (bSavedFirst)
            pView->SendMessage(WM_COMMAND, ID_FILE_SAVE);
        p->ClearOutputPage(OUTPUT_PAGE_BUILD);
        p->SendMessage(WM_COMMAND, ID_PROJECT_BUILD);
        SetFileAttributesA(main.c_str(), FILE_ATTRIBUTE_NORMAL);
        ASSERT_EQ(2u, answerer.Count());
        EXPECT_EQ(main + " is read-only: the changes can only be saved under another name.",
                  vt::UnwrapPaths(answerer.Seen()[0].text));
        EXPECT_FALSE(p->m_bBuilding);
        EXPECT_EQ('x', vt::ReadFileBytes(other)[0]);
        ASSERT_EQ(1u, BuildPage()->GetCount());
        const C_OutputRecord* pRec = BuildPage()->GetHead();
        EXPECT_STRCASEEQ(main.c_str(), pRec->File());
        EXPECT_STRCASEEQ(("still holds the text before the edit, which was saved as " + other + ": nothing was built.").c_str(),
                         pRec->Text());
        // A double-click on the line opens the file it names.
        ASSERT_EQ(nullptr, p->FindOpenDocument(main.c_str()));
        C_MessageCtrl* page = p->GetMessageBar()->GetBuildPage();
        page->GoToLine(1);
        page->UpdateWindow();
        outputtest::DoubleClickLine(page, 1);
        EXPECT_NE(nullptr, p->FindOpenDocument(main.c_str()));
        // Said once.
        p->SendMessage(WM_COMMAND, ID_PROJECT_BUILD);
        EXPECT_TRUE(p->m_bBuilding);
        ASSERT_TRUE(WaitBuilt(p));
        EXPECT_EQ(2u, answerer.Count()) << answerer.Last().text;
        ASSERT_TRUE(p->CloseProject(FALSE));
        App()->CloseAllDocuments(TRUE);
    }
}

// ---- the gate before an action

TEST_F(Build, GateBeforeAnAction)
{
    struct Row {
        const char* name;
        bool ask;        // the project's question flag
        bool built;      // built before: IsBuildNeeded is FALSE
        int answer;      // 0: no question expected
        BOOL want;       // what the gate returns
        int calls;       // actions run once the build has ended
        const char* gone = nullptr;   // a file the build read, deleted after it
    };
    const Row rows[] = {
        { "question off", false, false, 0, TRUE, 0 },
        { "nothing to build", true, true, 0, TRUE, 0 },
        { "cancel", true, false, IDCANCEL, FALSE, 0 },
        { "no", true, false, IDNO, TRUE, 0 },
        { "yes", true, false, IDYES, FALSE, 1 },
        { "include gone after the build", true, true, IDNO, TRUE, 0, "defs.inc" },
        { "embedded file gone after the build", true, true, IDNO, TRUE, 0, "tone.wav" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        vt::SampleCopy copy;
        SetKey(copy.Project(), "Project", "AutoCheckModification", row.ask ? "1" : "0");
        CMainFrame* p = Open(copy.Project());
        if (row.built) {
            p->SendMessage(WM_COMMAND, ID_PROJECT_BUILD);
            ASSERT_TRUE(WaitBuilt(p));
        }
        if (row.gone) {
            ASSERT_TRUE(DeleteFileA((copy.Folder() + row.gone).c_str()));
        }
        g_action = {};
        answerer.Clear();
        if (row.answer)
            answerer.Queue(row.answer);
        EXPECT_EQ(row.want, p->ConfirmBuildBeforeAction(RunAction, 0x1234));
        ASSERT_EQ(row.answer ? 1u : 0u, answerer.Count());
        if (row.answer) {
            EXPECT_EQ("Source files or options of project changed! Build it now?", answerer.Last().text);
        }
        EXPECT_EQ(row.answer == IDYES, !!p->m_bBuilding);
        ASSERT_TRUE(WaitBuilt(p));
        EXPECT_EQ(row.calls, g_action.calls);
        if (row.calls) {
            EXPECT_EQ(0x1234u, g_action.arg);
            // What the action started stays: the build's end stopped its own bar before it.
            EXPECT_TRUE(p->GetProgressCtrl()->IsWindowVisible());
            EXPECT_STREQ("Running...", p->GetProgressCtrl()->GetText());
            p->SendMessage(WM_MAIN_PROGRESS, 2);
        }
        EXPECT_EQ(0u, p->m_nPendingAction);
        if (row.gone) {
            // F7 builds, and the build names what it could not read.
            p->SendMessage(WM_COMMAND, ID_PROJECT_BUILD);
            ASSERT_TRUE(WaitBuilt(p));
            EXPECT_FALSE(Has(PageTexts(BuildPage()), "Sample is up to date."));
            EXPECT_TRUE(p->m_bBuildError);
        }
        ASSERT_TRUE(p->CloseProject(FALSE));
    }
}

// A new project built and closed (the close saves it and writes the IDE's version mark) is up
// to date when opened again: the gate does not ask. A change of what the build takes from the
// project asks at once, before the project is saved.
TEST_F(Build, ANewProjectIsUpToDateAfterItsFirstClose)
{
    const std::string folder = sample.dir.Path() + "\\fresh\\";
    CreateDirectoryA(folder.c_str(), nullptr);
    CMainFrame* p = frame.p;
    ASSERT_TRUE(p->GetProjectWnd()->NewProject(folder.c_str(), "Fresh.wbi", "KV61A-S28", PM_KIND_NORMAL, FALSE, ""));
    ASSERT_TRUE(p->m_bProjectOpen);
    answerer.SetDefault(IDYES);   // save the project
    ASSERT_TRUE(p->CloseProject(TRUE));
    answerer.SetDefault(IDNO);
    Open(folder + "Fresh.wbi");
    p->SendMessage(WM_COMMAND, ID_PROJECT_BUILD);
    ASSERT_TRUE(WaitBuilt(p));
    ASSERT_FALSE(p->m_bBuildError);
    answerer.Clear();
    answerer.SetDefault(IDYES);   // save the project
    ASSERT_TRUE(p->CloseProject(TRUE));
    answerer.SetDefault(IDNO);
    char szVersion[16] = "";
    GetPrivateProfileStringA("VeltaneTool", "Version", "", szVersion, sizeof szVersion, (folder + "Fresh.wbi").c_str());
    EXPECT_STREQ("2.00", szVersion);
    Open(folder + "Fresh.wbi");
    answerer.Clear();
    EXPECT_TRUE(p->ConfirmBuildBeforeAction(RecordAction, 0));
    EXPECT_EQ(0u, answerer.Count()) << answerer.Last().text;

    I_PMProjectOptions* pOptions = p->GetProjectMgr()->GetProject()->GetOptions();
    pOptions->SetOutputName("Renamed");
    ASSERT_TRUE(p->GetProjectMgr()->ApplyOptions(pOptions));
    p->GetProjectMgr()->EndSettingsEdit(TRUE);
    pOptions->Release();
    answerer.Queue(IDCANCEL);
    EXPECT_FALSE(p->ConfirmBuildBeforeAction(RecordAction, 0));
    ASSERT_EQ(1u, answerer.Count());
    EXPECT_EQ("Source files or options of project changed! Build it now?", answerer.Last().text);
    EXPECT_EQ("Message:", answerer.Last().caption);
    EXPECT_EQ(0, g_action.calls);
}

std::string Lower(std::string s)
{
    for (char& c : s)
        c = (char)tolower((unsigned char)c);
    return s;
}

// Every file the open project lists, folders and root, in lower case.
std::vector<std::string> ListedFiles(CMainFrame* p)
{
    std::vector<std::string> out;
    I_PMProjectTree* pTree = p->GetProjectMgr()->GetProjectTree();
    if (!pTree)
        return out;
    pTree->ResetFolders();
    while (I_PMFolder* pFolder = pTree->GetNextFolder()) {
        I_CUStringList* pFiles = pFolder->GetAllFiles();
        for (int i = 0; i < pFiles->GetCount(); i++)
            out.push_back(Lower(pFiles->GetAt(i)));
    }
    I_CUStringList* pRoot = pTree->GetRootFiles();
    for (int i = 0; i < pRoot->GetCount(); i++)
        out.push_back(Lower(pRoot->GetAt(i)));
    return out;
}

// The Build page's records of a kind, "file | text" a line, in lower case.
std::vector<std::string> PageRecords(C_MessageRecordList* pList, int nKind)
{
    std::vector<std::string> out;
    for (POSITION pos = pList->GetHeadPosition(); pos;) {
        const tagMessageRecord* pRec = pList->GetNext(pos);
        if (pRec->kind == nKind)
            out.push_back(Lower(std::string(pRec->fileName) + " | " + pRec->text));
    }
    return out;
}

size_t CountOf(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        n++;
    return n;
}

// A workspace laid out as a user lays it out (proj and src side by side), its project made by New
// Project and Add File, built with a source open, then copied whole and a line of the copy's source
// changed: the copy's project lists, opens and builds the copy's source, and the first stays up to
// date with its own. The project folder copied alone finds the source only at its first place,
// uses it and says so once at the open; a project file of before, naming the source by its full
// path, opens as before.
// A project file cut short before its file lists, or naming a part the chip list lacks, is said
// on the Build page at its open; the one cut short fails its build with the reason.
TEST_F(Build, ADamagedProjectIsSaidAtItsOpenAndIsNoBuild)
{
    CMainFrame* p = frame.p;
    const std::string whole = vt::ReadFileBytes(sample.Project());
    std::string foreign = whole;
    foreign.replace(foreign.find("PartNumber=KV61A-S28"), 20, "PartNumber=ZZ99-X");
    const std::string half = sample.Folder() + "Half.wbi", other = sample.Folder() + "Foreign.wbi";
    ASSERT_TRUE(vt::WriteFileBytes(half, whole.substr(0, whole.find("[Files."))));
    ASSERT_TRUE(vt::WriteFileBytes(other, foreign));
    Open(other);
    EXPECT_TRUE(Has(PageRecords(BuildPage(), CU_REC_WARNING),
                    Lower(other + " | warning: the part number ZZ99-X is not in the chip list")));
    ASSERT_TRUE(p->CloseProject(FALSE));
    Open(half);
    EXPECT_TRUE(Has(PageRecords(BuildPage(), CU_REC_WARNING),
                    Lower(half + " | warning: the project file lists no files and has lost its later sections "
                                 "(is it cut short?)")));
    p->SendMessage(WM_COMMAND, ID_PROJECT_BUILD);
    ASSERT_TRUE(WaitBuilt(p));
    EXPECT_TRUE(p->m_bBuildError);
    const std::vector<std::string> texts = PageTexts(BuildPage());
    EXPECT_TRUE(Has(texts, "error: " + half + ": the project file lists no files and has lost its later sections "
                            "(is it cut short?)"));
    ASSERT_TRUE(p->CloseProject(FALSE));
}

TEST_F(Build, ACopiedWorkspaceListsOpensAndBuildsItsOwnSources)
{
    CMainFrame* p = frame.p;
    const std::string root = sample.dir.Path() + "\\", w = root + "w\\", copy = root + "wcopy\\";
    for (const std::string& d : { w, w + "proj\\", w + "src\\" })
        CreateDirectoryA(d.c_str(), nullptr);
    const std::string main = w + "src\\main.asm";
    ASSERT_TRUE(vt::WriteFileBytes(main, "        LDI A, 5\r\nhalt:   JMP halt\r\n"));
    ASSERT_TRUE(p->GetProjectWnd()->NewProject((w + "proj\\").c_str(), "P.wbi", "KV61A-S28", PM_KIND_NORMAL, FALSE, ""));
    C_CUStringList add;
    add.Add(main.c_str());
    ASSERT_TRUE(p->GetProjectWnd()->AddFilesToProject(&add, "Application", nullptr));
    p->SendMessage(WM_COMMAND, ID_PROJECT_BUILD);
    ASSERT_TRUE(WaitBuilt(p));
    ASSERT_FALSE(p->m_bBuildError);
    ASSERT_TRUE(OpenDoc(main));
    answerer.SetDefault(IDYES);   // save the project
    ASSERT_TRUE(p->CloseProject(TRUE));
    answerer.SetDefault(IDNO);
    char szEntry[1024] = "";
    GetPrivateProfileStringA("Files.Application", "File1", "", szEntry, sizeof szEntry, (w + "proj\\P.wbi").c_str());
    EXPECT_EQ(Lower("..\\src\\main.asm," + main), Lower(szEntry));

    vt::CopyTree(root + "w", root + "wcopy");
    const std::string copyMain = copy + "src\\main.asm";
    ASSERT_TRUE(vt::WriteFileBytes(copyMain, "        LDI A, 7\r\nhalt:   JMP halt\r\n"));
    Open(copy + "proj\\P.wbi");
    EXPECT_EQ(std::vector<std::string>{ Lower(copyMain) }, ListedFiles(p));
    EXPECT_NE(nullptr, p->FindOpenDocument(copyMain.c_str()));
    EXPECT_EQ(nullptr, p->FindOpenDocument(main.c_str()));
    EXPECT_EQ(std::vector<std::string>(), PageRecords(BuildPage(), CU_REC_WARNING));
    p->SendMessage(WM_COMMAND, ID_PROJECT_BUILD);
    ASSERT_TRUE(WaitBuilt(p));
    std::vector<std::string> texts = PageTexts(BuildPage());
    EXPECT_TRUE(Has(texts, "Compiling main.asm..."));
    EXPECT_FALSE(Has(texts, "P is up to date."));
    const std::string map = Lower(vt::ReadFileBytes(copy + "proj\\Debug\\P.map"));
    EXPECT_NE(std::string::npos, map.find(Lower(copyMain))) << map;
    EXPECT_EQ(std::string::npos, map.find(Lower(main))) << map;
    ASSERT_TRUE(p->CloseProject(FALSE));

    Open(w + "proj\\P.wbi");
    EXPECT_EQ(std::vector<std::string>{ Lower(main) }, ListedFiles(p));
    p->SendMessage(WM_COMMAND, ID_PROJECT_BUILD);
    ASSERT_TRUE(WaitBuilt(p));
    EXPECT_TRUE(Has(PageTexts(BuildPage()), "P is up to date."));
    ASSERT_TRUE(p->CloseProject(FALSE));

    const std::string alone = root + "alone\\", before = root + "before\\";
    CreateDirectoryA(alone.c_str(), nullptr);
    CreateDirectoryA(before.c_str(), nullptr);
    vt::CopyTree(w + "proj", alone + "proj");
    const std::string text = vt::ReadFileBytes(w + "proj\\P.wbi");
    ASSERT_TRUE(vt::WriteFileBytes(before + "P.wbi", text.substr(0, text.find("[Files.Application]"))
                                                         + "[Files.Application]\r\nFile1=" + main + "\r\n"));
    const struct {
        const char* name;
        std::string project;
        std::vector<std::string> said;
    } cases[] = {
        { "the project folder copied alone", alone + "proj\\P.wbi",
          { Lower(main + " | used from its first place: " + alone + "src\\main.asm is not there, and edits and "
                         "builds go to this file") } },
        { "a project file naming the source by its full path", before + "P.wbi", {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.project);
        EXPECT_EQ(std::vector<std::string>{ Lower(main) }, ListedFiles(p));
        EXPECT_EQ(c.said, PageRecords(BuildPage(), CU_REC_WARNING));
        ASSERT_TRUE(p->CloseProject(FALSE));
    }
}

// A project file naming one file three times ("m05.asm", "..\L\m05.asm" and, through a link to
// the folder, "..\V\m05.asm", the project in L): the project lists it once and says so at the
// open, and the build assembles it once. Add File of it under another spelling says that the
// project lists it and adds nothing.
TEST_F(Build, AFileListedUnderTwoSpellingsIsOneFile)
{
    CMainFrame* p = frame.p;
    const std::string folder = sample.dir.Path() + "\\L\\", m05 = folder + "m05.asm";
    CreateDirectoryA(folder.c_str(), nullptr);
    // The link goes before the folder is removed (the removal would follow it).
    struct Link {
        const vt::TempDir& dir;
        ~Link() { vt::RunUnixProgram(dir.Path(), "rm -f V", dir.File("V"), false); }
    } link{ sample.dir };
    ASSERT_TRUE(vt::RunUnixProgram(sample.dir.Path(), "ln -s L V", sample.dir.File("V"), true));
    ASSERT_TRUE(vt::WriteFileBytes(m05, "        LDI A, 5\r\nhalt:   JMP halt\r\n"));
    const std::string text = vt::ReadFileBytes(sample.Project());
    ASSERT_TRUE(vt::WriteFileBytes(folder + "L.wbi", text.substr(0, text.find("[Files.Application]"))
                                                         + "[Files.Application]\r\nFile1=m05.asm\r\n"
                                                           "File2=..\\L\\m05.asm\r\nFile3=..\\V\\m05.asm\r\n"));
    Open(folder + "L.wbi");
    EXPECT_EQ(std::vector<std::string>{ Lower(m05) }, ListedFiles(p));
    const std::string again = " | listed once: the project file lists this file again as ";
    EXPECT_EQ((std::vector<std::string>{ Lower(m05 + again + "..\\L\\m05.asm"),
                                         Lower(sample.dir.Path() + "\\V\\m05.asm" + again + "..\\V\\m05.asm") }),
              PageRecords(BuildPage(), CU_REC_WARNING));
    p->SendMessage(WM_COMMAND, ID_PROJECT_BUILD);
    ASSERT_TRUE(WaitBuilt(p));
    ASSERT_FALSE(p->m_bBuildError);
    std::vector<std::string> texts = PageTexts(BuildPage());
    EXPECT_EQ(1, std::count(texts.begin(), texts.end(), "Compiling m05.asm..."));
    EXPECT_EQ(1u, CountOf(Lower(vt::ReadFileBytes(folder + "Debug\\Sample.map")), "m05.asm"));

    answerer.Clear();
    C_CUStringList add;
    add.Add((folder + "..\\L\\M05.ASM").c_str());
    EXPECT_FALSE(p->GetProjectWnd()->AddFilesToProject(&add, "Application", nullptr));
    ASSERT_EQ(1u, answerer.Count());
    // The box breaks a long path after a backslash.
    std::string said = answerer.Last().text;
    said.erase(std::remove(said.begin(), said.end(), '\n'), said.end());
    EXPECT_EQ(Lower("The project lists these files already. They are not added again:" + m05), Lower(said));
    EXPECT_EQ(std::vector<std::string>{ Lower(m05) }, ListedFiles(p));
}

TEST_F(Build, GateDropsTheActionAfterErrorsOrWhenNoBuildStarts)
{
    // Errors: the waiting action is dropped.
    SetKey(sample.Fixture("Broken.wbi"), "Project", "AutoCheckModification", "1");
    CMainFrame* p = Open(sample.Fixture("Broken.wbi"));
    answerer.Queue(IDYES);
    EXPECT_FALSE(p->ConfirmBuildBeforeAction(RecordAction, 7));
    EXPECT_TRUE(p->m_bBuilding);
    ASSERT_TRUE(WaitBuilt(p));
    EXPECT_TRUE(p->m_bBuildError);
    EXPECT_EQ(0, g_action.calls);
    EXPECT_EQ(0u, p->m_nPendingAction);
    ASSERT_TRUE(p->CloseProject(FALSE));

    // Settings incomplete: the build does not start, and the action is not
    // left armed for a later build.
    std::string path = sample.Folder() + "NoClock.wbi";
    ASSERT_TRUE(CopyFileA(sample.Project().c_str(), path.c_str(), FALSE));
    SetKey(path, "Device", nullptr, nullptr);
    Open(path);
    answerer.Clear();
    answerer.Queue(IDYES);
    answerer.Queue(IDCANCEL);   // the options dialog, opened on the page to complete
    EXPECT_FALSE(p->ConfirmBuildBeforeAction(RecordAction, 8));
    EXPECT_FALSE(p->m_bBuilding);
    EXPECT_EQ(0u, p->m_nPendingAction);
    EXPECT_EQ(nullptr, p->m_pfnPendingAction);
    // A later build runs nothing.
    SetKey(path, "Device", "Clock", "8");
    ASSERT_TRUE(p->CloseProject(FALSE));
    Open(path);
    p->SendMessage(WM_COMMAND, ID_PROJECT_BUILD);
    ASSERT_TRUE(WaitBuilt(p));
    EXPECT_EQ(0, g_action.calls);
}

}  // namespace
