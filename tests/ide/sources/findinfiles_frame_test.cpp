#include "tests/ide/app/mainframe_fixture.h"
#include "tests/ide/output/output_test_support.h"
#include "ide/sources/AsmIDEDoc.h"
#include "ide/app/AsmIDE.h"
#include "ide/sources/FindInFiles.h"
#include "support/ui/CUMsgHandler.h"
#include <algorithm>

namespace {

// Waits until the frame is gone, its messages handled meanwhile. The frame's end posts the
// quit that ends a main window's loop, and that quit may end the wait first.
bool FrameGoes(HWND hFrame, DWORD ms)
{
    auto gone = [](void* h) -> BOOL { return !IsWindow((HWND)h); };
    AfxWaitResult r = AfxWaitPumping(nullptr, gone, hFrame, ms);
    return r == AFX_WAIT_DONE || (r == AFX_WAIT_QUIT && !IsWindow(hFrame));
}

using vt::MainFrame;

// The records the "Find in Files" page is sent, seen on their way in.
struct PageWatch {
    static inline HWND hPage = nullptr;
    static inline std::vector<std::pair<int, std::string>> recs;
    // At the first match, the frame gets this message (the command again, or a close).
    static inline CMainFrame* pFrame = nullptr;
    static inline UINT nMsg = 0;
    static inline WPARAM wMsg = 0;
    HHOOK hHook;
    explicit PageWatch(HWND h)
    {
        hPage = h;
        recs.clear();
        hHook = SetWindowsHookExA(WH_CALLWNDPROC, Proc, nullptr, GetCurrentThreadId());
    }
    ~PageWatch() { UnhookWindowsHookEx(hHook); }
    static LRESULT CALLBACK Proc(int code, WPARAM w, LPARAM l)
    {
        auto* cw = reinterpret_cast<CWPSTRUCT*>(l);
        if (code != HC_ACTION || cw->hwnd != hPage)
            return CallNextHookEx(nullptr, code, w, l);
        size_t n = 0;
        if (cw->message == CU_WM_MESSAGE_RECORD && cw->wParam == 0)
            n = 1;
        else if (cw->message == CU_WM_MESSAGE_RECORDS)
            n = (size_t)cw->wParam;
        for (size_t i = 0; i < n; ++i) {
            auto* r = reinterpret_cast<tagMessageRecord*>(cw->lParam) + i;
            recs.push_back({ r->kind, r->text });
            if (r->kind == 2 && pFrame) {
                CMainFrame* p = pFrame;
                pFrame = nullptr;
                if (nMsg == WM_CLOSE)
                    p->PostMessage(nMsg, wMsg);   // as a user's close comes: not inside a record
                else
                    p->SendMessage(nMsg, wMsg);
            }
        }
        return CallNextHookEx(nullptr, code, w, l);
    }
    static bool Ended()
    {
        return !recs.empty() && recs.back().second.find("occurance(s) have been found !") != std::string::npos;
    }
};

struct TextCmdUI : CCmdUI {
    std::string text;
    void Enable(BOOL) override {}
    void SetText(LPCSTR s) override { text = s; }
};

std::string ItemText(CMainFrame* p)
{
    TextCmdUI ui;
    ui.m_nID = ID_EDIT_FIND_IN_FILES;
    ui.DoUpdate(p, FALSE);
    return ui.text;
}

DWORD FindButtonStyle(MainFrame& f)
{
    TWKCustomToolBar* pBar = f.ToolBar(IDW_FILE_TOOLBAR);
    return pBar->GetButtonStyle(pBar->CommandToIndex(ID_EDIT_FIND_IN_FILES));
}

// A tree whose every file matches on its first line, big enough to be stopped.
void WriteTree(vt::TempDir& dir)
{
    std::string text = "needle first\n" + std::string(2000, 'x') + "\n";
    for (int i = 0; i < 300; ++i)
        dir.Write("f" + std::to_string(i) + ".txt", text);
}

vt::ModalAnswer FindAnswer(const vt::TempDir& dir)
{
    return vt::ModalAnswer(IDOK)
        .Type(IDC_FIND_TEXT, "NEEDLE")
        .Type(IDC_FIND_TYPES, "*.txt")
        .Type(IDC_FIND_FOLDER, dir.Path());
}

TEST(FindInFilesFrame, CommandStopsARunningSearchAndShowsItsStateAndTheFolderStays)
{
    vt::TempDir dir;
    WriteTree(dir);
    MainFrame f;
    PageWatch watch(f.p->GetMessageBar()->GetFindInFilesPage()->m_hWnd);
    const std::string folder = [] { char s[MAX_PATH]; GetCurrentDirectoryA(MAX_PATH, s); return std::string(s); }();
    EXPECT_EQ(ItemText(f.p), "F&ind in Files...");
    vt::ModalAnswerer answerer;
    answerer.Queue(FindAnswer(dir));
    f.Command(ID_EDIT_FIND_IN_FILES);
    ASSERT_EQ(answerer.Count(), 1u);
    EXPECT_EQ(answerer.Last().caption, "Find in Files");
    // The thread waits for this thread to take its first record.
    EXPECT_EQ(ItemText(f.p), "Stop F&ind in Files");
    EXPECT_EQ(FindButtonStyle(f), 0x20000u);
    // The command again at the first match stops the search; no dialog.
    PageWatch::pFrame = f.p;
    PageWatch::nMsg = WM_COMMAND;
    PageWatch::wMsg = ID_EDIT_FIND_IN_FILES;
    auto finished = [](void* p) -> BOOL { return !static_cast<CMainFrame*>(p)->m_bFinding; };
    ASSERT_EQ(AfxWaitPumping(nullptr, finished, f.p, 20000), AFX_WAIT_DONE);
    EXPECT_EQ(answerer.Count(), 1u);
    EXPECT_TRUE(PageWatch::Ended());
    size_t matches = std::count_if(PageWatch::recs.begin(), PageWatch::recs.end(),
                                   [](auto& r) { return r.first == 2; });
    EXPECT_EQ(matches, 1u);   // the stop is seen after the line that matched
    EXPECT_EQ(ItemText(f.p), "F&ind in Files...");
    EXPECT_EQ(FindButtonStyle(f), 0u);
    char now[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, now);
    EXPECT_EQ(folder, now);
    // The dialog wrote its histories.
    EXPECT_EQ(vt::ProfileString("Settings\\Find", "Find1"), "NEEDLE");
    EXPECT_EQ(vt::ProfileString("Settings\\Find", "FindDir1"), dir.Path());
    EXPECT_EQ(vt::ProfileString("Settings\\Find", "LastFileList"), "*.txt");
}

TEST(FindInFilesFrame, CloseDuringASearchWaitsForTheThreadsLastRecords)
{
    vt::TempDir dir;
    WriteTree(dir);
    MainFrame f;
    PageWatch watch(f.p->GetMessageBar()->GetFindInFilesPage()->m_hWnd);
    vt::ModalAnswerer answerer;
    answerer.Queue(FindAnswer(dir));
    PageWatch::pFrame = f.p;
    PageWatch::nMsg = WM_CLOSE;
    PageWatch::wMsg = 0;
    HWND hFrame = f.hWnd;
    f.Command(ID_EDIT_FIND_IN_FILES);
    // The close ("Wait for ... terminated !!" answered) waits for the thread's last records.
    ASSERT_TRUE(FrameGoes(hFrame, 20000));
    f.p = nullptr;
    EXPECT_TRUE(PageWatch::Ended());
    ASSERT_GE(answerer.Count(), 2u);
    EXPECT_EQ(answerer.Seen()[1].caption, "Wait");
}

// Without Match Case the frame upper-cases the text as the code page does;
// the lines are folded the same way, accented letters too.
TEST(FindInFilesFrame, AccentedLettersAreFoundWhateverTheirCase)
{
    char upper[] = "\xE4";
    AfxMakeUpperCP(upper, 1, CP_ACP);
    ASSERT_EQ(upper[0], '\xC4') << "the process code page folds no accented letter";
    vt::TempDir dir;
    dir.Write("acc.txt", "\xE4needle one\nno\n\xC4NEEDLE two\n\xC4needle three\n");
    MainFrame f;
    PageWatch watch(f.p->GetMessageBar()->GetFindInFilesPage()->m_hWnd);
    vt::ModalAnswerer answerer;
    answerer.Queue(vt::ModalAnswer(IDOK)
                       .Type(IDC_FIND_TEXT, "\xE4needle")
                       .Type(IDC_FIND_TYPES, "*.txt")
                       .Type(IDC_FIND_FOLDER, dir.Path()));
    f.Command(ID_EDIT_FIND_IN_FILES);
    auto finished = [](void* p) -> BOOL { return !static_cast<CMainFrame*>(p)->m_bFinding; };
    ASSERT_EQ(AfxWaitPumping(nullptr, finished, f.p, 20000), AFX_WAIT_DONE);
    EXPECT_EQ(PageWatch::recs, (std::vector<std::pair<int, std::string>>{
                                   { 1, "Searching for '\xC4NEEDLE'..." },
                                   { 2, "(1) \xE4needle one" },
                                   { 2, "(3) \xC4NEEDLE two" },
                                   { 2, "(4) \xC4needle three" },
                                   { 1, "3 occurance(s) have been found !" } }));
}

// A search thread that stays (here until it is let go; in use a read that
// hangs on a slow drive) does not hold the close: the close asks it to stop,
// waits a moment and comes back, and the frame closes once the search's
// completion arrives.
struct StuckSearch {
    HWND hFrame;
    HANDLE hRelease = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    static DWORD WINAPI Proc(LPVOID p)
    {
        auto* s = static_cast<StuckSearch*>(p);
        WaitForSingleObject(s->hRelease, 30000);
        SendMessageA(s->hFrame, WM_USER + 100, FIND_REQUEST_DONE, 0);
        return 1;
    }
    ~StuckSearch() { CloseHandle(hRelease); }
};

TEST(FindInFilesFrame, CloseDoesNotWaitLongForASearchThatStays)
{
    MainFrame f;
    StuckSearch search{ f.hWnd };
    f.p->m_hFindThread = CreateThread(nullptr, 0, StuckSearch::Proc, &search, 0, nullptr);
    f.p->m_bFinding = TRUE;
    vt::ModalAnswerer answerer;
    f.p->SendMessage(WM_CLOSE);
    if (!IsWindow(f.hWnd)) {
        f.p = nullptr;
        FAIL() << "the close waited until the search ended";
    }
    // cppcheck-suppress nullPointer ; FAIL() returned where it was emptied
    EXPECT_TRUE(f.p->m_bStopFind);
    ASSERT_EQ(answerer.Count(), 1u);
    EXPECT_EQ(answerer.Last().caption, "Wait");
    // Asked again meanwhile: the box again, and the close stays pending.
    f.p->SendMessage(WM_CLOSE);
    EXPECT_TRUE(IsWindow(f.hWnd));
    EXPECT_EQ(answerer.Count(), 2u);
    SetEvent(search.hRelease);
    ASSERT_TRUE(FrameGoes(f.hWnd, 20000));
    f.p = nullptr;
}

// A search whose completion comes during the close's wait but whose thread ends only after
// it (a loaded machine): the completion does not come again, so the close goes on.
struct LateEndingSearch {
    HWND hFrame;
    volatile BOOL* pStop;
    static DWORD WINAPI Proc(LPVOID p)
    {
        auto* s = static_cast<LateEndingSearch*>(p);
        for (DWORD start = GetTickCount(); !*s->pStop && GetTickCount() - start < 30000;)
            Sleep(10);
        SendMessageA(s->hFrame, WM_USER + 100, FIND_REQUEST_DONE, 0);
        Sleep(5000);
        return 1;
    }
};

TEST(FindInFilesFrame, ACompletionDuringTheClosesWaitLetsTheCloseGoOn)
{
    MainFrame f;
    LateEndingSearch search{ f.hWnd, &f.p->m_bStopFind };
    f.p->m_hFindThread = CreateThread(nullptr, 0, LateEndingSearch::Proc, &search, 0, nullptr);
    f.p->m_bFinding = TRUE;
    vt::ModalAnswerer answerer;
    f.p->SendMessage(WM_CLOSE);
    EXPECT_TRUE(FrameGoes(f.hWnd, 10000)) << "the frame stayed";
    if (!IsWindow(f.hWnd))
        f.p = nullptr;
    ASSERT_EQ(answerer.Count(), 1u);
    EXPECT_EQ(answerer.Last().caption, "Wait");
}

// A folder holding what the platform's names lead to but is no file of a disk: a serial port
// (as a Wine prefix's dosdevices\com1 is, read through it the search waited for good), a
// terminal's master and a named pipe. The search passes each by unread and says so on the
// page, and ends; Stop and Exit, given while it runs there, end it at once.
struct DeviceFolder {
    vt::TempDir dir;
    std::vector<std::string> passedBy;
    DeviceFolder()
    {
        dir.Write("a.txt", "one zzqq\n");
        struct Link { const char* target; const char* name; };
        for (const Link& l : { Link{ "/dev/ttyS0", "com1" }, Link{ "/dev/ptmx", "pty" } }) {
            std::string target = std::string("Z:") + l.target;
            std::replace(target.begin(), target.end(), '/', '\\');
            // (The listing shows a device where asking for its attributes fails.)
            WIN32_FIND_DATAA fd;
            HANDLE hFind = FindFirstFileA(target.c_str(), &fd);
            if (hFind == INVALID_HANDLE_VALUE)
                continue;
            FindClose(hFind);
            EXPECT_TRUE(vt::RunUnixProgram(dir.Path(), std::string("ln -s ") + l.target + " " + l.name,
                                           dir.File(l.name), true));
            passedBy.push_back("Passed by (not a file on a disk): " + dir.File(l.name));
        }
        EXPECT_TRUE(vt::RunUnixProgram(dir.Path(), "mkfifo pipe", dir.File("pipe"), true));
        passedBy.push_back("Passed by (not a file on a disk): " + dir.File("pipe"));
        std::sort(passedBy.begin(), passedBy.end());
    }
    ~DeviceFolder() { vt::RunUnixProgram(dir.Path(), "rm -f com1 pty pipe", dir.File("pipe"), false); }
    vt::ModalAnswer Find() const
    {
        return vt::ModalAnswer(IDOK)
            .Type(IDC_FIND_TEXT, "zzqq")
            .Type(IDC_FIND_TYPES, "*.*")
            .Type(IDC_FIND_FOLDER, dir.Path());
    }
};

TEST(FindInFilesFrame, WhatIsNoFileOfADiskIsPassedByAndStopAndExitEndTheSearch)
{
    DeviceFolder folder;
    auto finished = [](void* p) -> BOOL { return !static_cast<CMainFrame*>(p)->m_bFinding; };
    MainFrame f;
    PageWatch watch(f.p->GetMessageBar()->GetFindInFilesPage()->m_hWnd);
    vt::ModalAnswerer answerer;

    // To its end.
    answerer.Queue(folder.Find());
    f.Command(ID_EDIT_FIND_IN_FILES);
    ASSERT_EQ(AfxWaitPumping(nullptr, finished, f.p, 20000), AFX_WAIT_DONE) << "the search did not end";
    std::vector<std::string> passedBy;
    for (const auto& r : PageWatch::recs)
        if (r.first == 1 && r.second.rfind("Passed by", 0) == 0)
            passedBy.push_back(r.second);
    std::sort(passedBy.begin(), passedBy.end());
    EXPECT_EQ(folder.passedBy, passedBy);
    EXPECT_EQ(1, std::count(PageWatch::recs.begin(), PageWatch::recs.end(), std::make_pair(2, std::string("(1) one zzqq"))));
    EXPECT_TRUE(PageWatch::Ended());

    // Stopped as it starts: its end comes within a moment.
    answerer.Queue(folder.Find());
    f.Command(ID_EDIT_FIND_IN_FILES);
    f.Command(ID_EDIT_FIND_IN_FILES);
    EXPECT_EQ(AfxWaitPumping(nullptr, finished, f.p, 3000), AFX_WAIT_DONE) << "Stop did not end the search";

    // Exit as it starts: "Wait ..." answered, the frame goes.
    answerer.Queue(folder.Find());
    f.Command(ID_EDIT_FIND_IN_FILES);
    const size_t nSeen = answerer.Count();
    HWND hFrame = f.hWnd;
    CWinApp* pApp = AfxGetApp();
    CWnd* pOldMain = pApp->m_pMainWnd;
    pApp->m_pMainWnd = f.p;   // File > Exit closes the main window
    f.Command(ID_APP_EXIT);
    const bool bGone = FrameGoes(hFrame, 5000);
    pApp->m_pMainWnd = pOldMain;
    ASSERT_TRUE(bGone) << "Exit did not close the frame";
    f.p = nullptr;
    ASSERT_EQ(nSeen + 1, answerer.Count());
    EXPECT_EQ("Wait", answerer.Last().caption);
}

TEST(FindInFilesFrame, DialogHistoriesAndFindButton)
{
    CWinApp* pApp = AfxGetApp();
    pApp->WriteProfileString("Settings\\Find", "LastFileList", "");
    CStringList texts, folders;
    for (int i = 20; i >= 1; --i) {
        CString s;
        s.Format("text%d", i);
        texts.AddTail(s);
        s.Format("C:\\dir%d", i);
        folders.AddTail(s);
    }
    // Nothing to find yet: "&Find" is off until text is typed.
    {
        CStringList none, noFolders;
        C_IDEFindInFilesDlg dlg;
        dlg.SetHistoryLists(&none, &noFolders);
        // Made modeless here, so that its controls can be read as it opens.
        ASSERT_TRUE(dlg.Create(IDD_FIND_IN_FILES));
        HWND box = dlg.m_hWnd;
        bool disabled = !IsWindowEnabled(GetDlgItem(box, IDOK));
        HWND hCombo = GetDlgItem(box, IDC_FIND_TEXT);
        SetWindowTextA(hCombo, "x");
        SendMessageA(box, WM_COMMAND, MAKEWPARAM(IDC_FIND_TEXT, CBN_EDITCHANGE), (LPARAM)hCombo);
        bool enabledAfterTyping = IsWindowEnabled(GetDlgItem(box, IDOK));
        dlg.DestroyWindow();
        EXPECT_TRUE(disabled);
        EXPECT_TRUE(enabledAfterTyping);
        EXPECT_EQ(vt::ProfileString("Settings\\Find", "LastFileList"), "*.*");
    }
    // A 21st text and folder push the oldest out; an earlier one moves to the top.
    AfxGetApp()->WriteProfileString("Settings\\Find", nullptr, nullptr);
    C_IDEFindInFilesDlg::AddToHistory(texts, "text21", "Find");
    C_IDEFindInFilesDlg::AddToHistory(folders, "C:\\dir5", "FindDir");
    EXPECT_EQ(texts.GetCount(), 20);
    EXPECT_EQ(texts.GetHead(), "text21");
    EXPECT_EQ(texts.GetTail(), "text2");
    EXPECT_EQ(folders.GetCount(), 20);
    EXPECT_EQ(folders.GetHead(), "C:\\dir5");
    EXPECT_EQ(folders.GetTail(), "C:\\dir1");
    EXPECT_EQ(vt::ProfileString("Settings\\Find", "Find20"), "text2");
    EXPECT_EQ(vt::ProfileString("Settings\\Find", "FindDir2"), "C:\\dir20");

    // Another IDE of these settings searched since this one read its lists: what it added stays,
    // below this one's new entry, and this one's own follow.
    AfxGetApp()->WriteProfileString("Settings\\Find", nullptr, nullptr);
    AfxGetApp()->WriteProfileString("Settings\\Find", "FindDir1", "C:\\theirs");
    AfxGetApp()->WriteProfileString("Settings\\Find", "FindDir2", "C:\\both");
    CStringList stale;
    stale.AddTail("C:\\both");
    stale.AddTail("C:\\mine");
    C_IDEFindInFilesDlg::AddToHistory(stale, "C:\\new", "FindDir");
    std::vector<std::string> merged;
    for (POSITION pos = stale.GetHeadPosition(); pos;)
        merged.push_back((LPCSTR)stale.GetNext(pos));
    const std::vector<std::string> expected = {"C:\\new", "C:\\theirs", "C:\\both", "C:\\mine"};
    EXPECT_EQ(expected, merged);
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(expected[i], vt::ProfileString("Settings\\Find", ("FindDir" + std::to_string(i + 1)).c_str()));
}

// A matching line of a file whose path is 259 characters long, the longest the program takes,
// names the path whole on the page (it was cut at 255), and its double-click opens that file.
TEST(FindInFilesFrame, ALineOfAFileWithTheLongestPathNamesItWholeAndOpensIt)
{
    vt::TempDir dir;
    const std::string path = vt::PathOfLength(dir.Path(), 259, ".txt");
    ASSERT_TRUE(vt::WriteFileUtf8(path, "first\r\nthe needle\r\n"));
    MainFrame f;
    auto* pApp = dynamic_cast<CAsmIDEApp*>(AfxGetApp());
    ASSERT_TRUE(pApp);
    if (!pApp->FindDocTemplate("Text"))
        pApp->RegisterDocTemplates();
    pApp->m_pMainWnd = f.p;   // documents open in this frame
    vt::ModalAnswerer answerer;
    answerer.Queue(FindAnswer(dir));
    f.Command(ID_EDIT_FIND_IN_FILES);
    auto finished = [](void* p) -> BOOL { return !static_cast<CMainFrame*>(p)->m_bFinding; };
    ASSERT_EQ(AfxWaitPumping(nullptr, finished, f.p, 20000), AFX_WAIT_DONE);
    C_MessageCtrl* page = f.p->GetMessageBar()->GetFindInFilesPage();
    const C_OutputRecord* pFound = nullptr;
    int nLine = 1;
    for (POSITION pos = page->GetRecords().GetHeadPosition(); pos && !pFound; ++nLine) {
        const C_OutputRecord* pRec = page->GetRecords().GetNext(pos);
        if (pRec->kind == 2)
            pFound = pRec;
    }
    ASSERT_TRUE(pFound);
    --nLine;
    EXPECT_EQ(path, pFound->File());
    EXPECT_EQ(2, pFound->line);
    EXPECT_EQ(path + " : (2) the needle", std::string((LPCSTR)page->GetLineText(nLine)));
    page->GoToLine(nLine);
    page->UpdateWindow();
    outputtest::DoubleClickLine(page, nLine);
    EXPECT_EQ(1u, answerer.Count()) << answerer.Last().text;
    auto* pDoc = dynamic_cast<CAsmIDEDoc*>(f.p->FindOpenDocument(path.c_str()));
    ASSERT_TRUE(pDoc);
    EXPECT_STRCASEEQ(path.c_str(), pDoc->GetPathName());
    pApp->CloseAllDocuments(FALSE);
}

} // namespace
