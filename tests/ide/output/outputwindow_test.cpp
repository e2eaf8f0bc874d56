// The output window inside a real main frame: routing of records to pages,
// line texts and colours, the line cap, logging, navigation, the context
// menu's Clear. The caret, its status pane and the frame commands on the
// focused pages are in outputwindow_focus_serial_test.cpp.
#include "tests/ide/output/output_test_support.h"
#include <cstdio>
#include <functional>
#include <fstream>
#include <sstream>

using namespace vt;
using namespace outputtest;

namespace {

std::string ReadFile(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A window that records the navigation requests sent to it.
struct NavigationSink : CWnd {
    std::vector<tagMessageRecord> got;
    std::function<void(LPARAM)> onNavigate;   // runs with the request, the record still there
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_OUTPUT_NAVIGATE && wParam == 1) {
            got.push_back(*reinterpret_cast<tagMessageRecord*>(lParam));
            if (onNavigate)
                onNavigate(lParam);
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// A drop target that takes nothing: it asks whether a window has one already.
struct ProbeTarget : IDropTarget {
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        *ppv = (riid == IID_IUnknown || riid == IID_IDropTarget) ? this : nullptr;
        return *ppv ? S_OK : E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject*, DWORD, POINTL, DWORD* pdwEffect) override
    {
        *pdwEffect = DROPEFFECT_NONE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL, DWORD* pdwEffect) override
    {
        *pdwEffect = DROPEFFECT_NONE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DragLeave() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Drop(IDataObject*, DWORD, POINTL, DWORD* pdwEffect) override
    {
        *pdwEffect = DROPEFFECT_NONE;
        return S_OK;
    }
};

} // namespace

// OLE before the frame, as the program starts it; the frame goes before OLE ends.
struct OleFirst {
    OleFirst() { ::OleInitialize(nullptr); }
    ~OleFirst() { ::OleUninitialize(); }
};
struct OutputDrop : ::testing::Test {
    OleFirst ole;
    vt::MainFrame f;
};

TEST_F(OutputDrop, EachPageIsADropTargetOnceTheMessageLoopRan)
{
    ASSERT_TRUE(f.p);
    vt::PumpMessages();
    ProbeTarget probe;
    C_MessageBar* bar = f.p->GetMessageBar();
    for (C_MessageCtrl* page : { bar->GetBuildPage(), bar->GetFindInFilesPage(), bar->GetResultPage() }) {
        HRESULT hr = ::RegisterDragDrop(page->m_hWnd, &probe);
        EXPECT_EQ(DRAGDROP_E_ALREADYREGISTERED, hr) << page->GetDlgCtrlID();
        if (hr == S_OK)
            ::RevokeDragDrop(page->m_hWnd);
    }
}

TEST_F(OutputFixture, ShowsThreePagesWithTheirLabelsAndIds)
{
    C_MessageWnd& tabs = bar()->m_wndTabs;
    ASSERT_EQ(3, tabs.GetTabCount());
    const char* labels[3] = { "Build", "Find in Files", "Result" };
    const int ids[3] = { IDW_OUTPUT_BUILD, IDW_OUTPUT_FINDINFILES, IDW_OUTPUT_RESULT };
    for (int i = 0; i < 3; i++) {
        LPCTSTR label = nullptr;
        BOOL sel = FALSE;
        CWnd* page = nullptr;
        void* extra = nullptr;
        ASSERT_TRUE(tabs.GetTabInfo(i, label, sel, page, extra));
        EXPECT_STREQ(labels[i], label);
        EXPECT_EQ(ids[i], page->GetDlgCtrlID());
        // A window of the editing window's class.
        char cls[64] = "";
        ::GetClassNameA(page->m_hWnd, cls, sizeof cls);
        EXPECT_STREQ("TWKEdit", cls) << labels[i];
    }
    EXPECT_EQ(bar()->GetBuildRecordList(), f.p->m_pBuildRecords);
}

TEST_F(OutputFixture, RoutesRecordsByKindToTheirPage)
{
    struct Case { int kind; const char* text; int page; };   // page -1: dropped
    const Case cases[] = {
        { 1, "message", OUTPUT_PAGE_BUILD },  { 2, "warning", OUTPUT_PAGE_BUILD }, { 3, "error", OUTPUT_PAGE_BUILD },
        { 0, "plain", OUTPUT_PAGE_RESULT },   { -4, "negative", OUTPUT_PAGE_RESULT },
        { 4, "four", OUTPUT_PAGE_RESULT },    { 6, "high", OUTPUT_PAGE_RESULT },   { 12, "twelve", OUTPUT_PAGE_RESULT },
        { 2, "", -1 },                        { 5, "", -1 },
    };
    C_MessageCtrl* pages[3] = { bar()->GetBuildPage(), bar()->GetFindInFilesPage(), bar()->GetResultPage() };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        SCOPED_TRACE(c.text);
        bar()->ActivatePage(OUTPUT_PAGE_FINDINFILES);
        int before[3];
        for (int i = 0; i < 3; i++)
            before[i] = (int)pages[i]->GetRecords().GetCount();
        EXPECT_EQ(1, Send(Record(c.kind, c.text)));
        for (int i = 0; i < 3; i++)
            EXPECT_EQ(before[i] + (i == c.page ? 1 : 0), (int)pages[i]->GetRecords().GetCount()) << "page " << i;
        // The page that took it comes to the front; a dropped record changes no tab.
        EXPECT_EQ(c.page < 0 ? pages[OUTPUT_PAGE_FINDINFILES] : pages[c.page], bar()->GetActivePage());
        if (c.page >= 0) {
            EXPECT_STREQ(c.text, (LPCSTR)pages[c.page]->GetLineText(pages[c.page]->GetLineCountShown()));
        }
    }
    // Log records carry no text and show nothing.
    bar()->ActivatePage(OUTPUT_PAGE_BUILD);
    Send(Record(CU_REC_START_LOG, "", "unused.log"));
    EXPECT_TRUE(g_bMessageLog);
    EXPECT_EQ(3, bar()->GetBuildPage()->GetLineCountShown());
    EXPECT_EQ(5, bar()->GetResultPage()->GetLineCountShown());
}

TEST_F(OutputFixture, FormatsLinesWithAndWithoutAFileInTheKindsColour)
{
    tagMessageRecord warn = Record(2, "unused label", "C:\\src\\main.asm", 12);
    tagMessageRecord msg = Record(1, "unused label", "C:\\src\\main.asm", 12);
    EXPECT_STREQ("C:\\src\\main.asm : unused label", (LPCSTR)C_MessageCtrl::FormatLine(&warn, 1));
    EXPECT_STREQ("unused label", (LPCSTR)C_MessageCtrl::FormatLine(&warn, 2));
    EXPECT_STREQ("unused label", (LPCSTR)C_MessageCtrl::FormatLine(&msg, 1));
    tagMessageRecord nofile = Record(3, "no file");
    EXPECT_STREQ("no file", (LPCSTR)C_MessageCtrl::FormatLine(&nofile, 1));

    struct Case { int kind; COLORREF cr; };
    const Case cases[] = { { 1, RGB(0, 0, 128) }, { 2, RGB(0, 128, 0) }, { 3, RGB(255, 0, 0) },
                           { 6, RGB(128, 0, 0) }, { 4, RGB(0, 0, 0) },   { 0, RGB(0, 0, 0) } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Send(Record(c.kind, "text\twith a tab", "file.asm", 3));
        C_MessageCtrl* page = c.kind >= 1 && c.kind <= 3 ? bar()->GetBuildPage() : bar()->GetResultPage();
        int n = page->GetLineCountShown();
        EXPECT_TRUE(page->GetColors().At(n).bSet);
        EXPECT_EQ(c.cr, page->GetColors().Color(n));
        // Tabs in the text are expanded to columns of 4 in the copy and the line.
        std::string expect = c.kind == 1 ? "text    with a tab" : "file.asm : text    with a tab";
        EXPECT_STREQ(expect.c_str(), (LPCSTR)page->GetLineText(n));
    }
}

TEST_F(OutputFixture, TheLineAfterTheCapDropsTheFirstAndKeepsColoursNumbersAndNavigation)
{
    C_MessageCtrl* page = bar()->GetBuildPage();
    char text[32];
    for (int i = 1; i <= OUTPUT_MAX_LINES; i++) {
        sprintf(text, "line %d", i);
        Send(Record(i % 2 ? 2 : 3, text, "f.asm", i));
    }
    EXPECT_EQ(OUTPUT_MAX_LINES, page->GetLineCountShown());
    Send(Record(1, "line 8193", "f.asm", 8193));
    EXPECT_EQ(OUTPUT_MAX_LINES, page->GetLineCountShown());
    EXPECT_EQ(OUTPUT_MAX_LINES, (int)page->GetRecords().GetCount());
    EXPECT_EQ(OUTPUT_MAX_LINES, page->GetEdit()->m_nLineCount);
    EXPECT_STREQ("f.asm : line 2", (LPCSTR)page->GetLineText(1));
    EXPECT_EQ(2, page->GetRecords().GetHead()->line);
    // Line 1 was record 2 (an error), line 2 record 3 (a warning), the last the message.
    EXPECT_EQ(RGB(255, 0, 0), page->GetColors().Color(1));
    EXPECT_EQ(RGB(0, 128, 0), page->GetColors().Color(2));
    EXPECT_EQ(RGB(0, 0, 128), page->GetColors().Color(OUTPUT_MAX_LINES));

    // After the drop, a double-click on the page's third line opens record 4 and marks that line.
    NavigationSink sink;
    ASSERT_TRUE(sink.CreateEx(0, AfxRegisterWndClass(0), "sink", WS_POPUP, CRect(0, 0, 1, 1), nullptr, 0));
    page->m_hNotify = sink.m_hWnd;
    page->GoToLine(3);
    page->UpdateWindow();
    DoubleClickLine(page, 3);
    ASSERT_EQ(1u, sink.got.size());
    EXPECT_EQ(4, sink.got[0].line);
    EXPECT_EQ(3, page->GetIndicatorLine());
    EXPECT_EQ(3, page->GetEdit()->GetLine(3)->nLineNo);
    page->m_hNotify = bar()->m_wndTabs.m_hWnd;
    sink.DestroyWindow();
}

// Find in Files sends its lines in runs: a run shows as its records sent one by one would,
// the caret on its last line.
TEST_F(OutputFixture, ARunOfRecordsInOneMessageShowsAsTheRecordsOneByOne)
{
    C_MessageCtrl* page = bar()->GetFindInFilesPage();
    const tagMessageRecord run[] = { Record(2, "(1) one\tgamma", "C:\\a.asm", 1), Record(2, "(7) two", "C:\\a.asm", 7),
                                     Record(2, "(2) three", "C:\\b.inc", 2) };
    for (const tagMessageRecord& r : run)
        page->SendMessage(CU_WM_MESSAGE_RECORD, 0, (LPARAM)&r);
    const int nSingles = page->GetLineCountShown();
    ASSERT_EQ(3, nSingles);
    page->SendMessage(CU_WM_MESSAGE_RECORDS, 3, (LPARAM)run);
    ASSERT_EQ(6, page->GetLineCountShown());
    ASSERT_EQ(6, (int)page->GetRecords().GetCount());
    for (int i = 1; i <= 3; i++) {
        SCOPED_TRACE(i);
        EXPECT_STREQ((LPCSTR)page->GetLineText(i), (LPCSTR)page->GetLineText(nSingles + i));
        EXPECT_EQ(page->GetColors().Color(i), page->GetColors().Color(nSingles + i));
    }
    EXPECT_EQ(7, page->GetRecords().GetAt(page->GetRecords().FindIndex(4))->line);
    EXPECT_EQ(6, page->m_nCaretLine);
}

// A line with a place: a file, at a line or not (a file named without a line opens the file).
TEST_F(OutputFixture, DoubleClickSendsTheRecordToTheFrameOnlyForLinesWithAPlace)
{
    struct Case { int kind; int line; const char* file; bool sends; };
    const Case cases[] = { { 3, 17, "src\\a.asm", true }, { 2, 4, "src\\a.asm", true }, { 1, 17, "src\\a.asm", false },
                           { 3, 0, "src\\a.asm", true }, { 3, 0, "", false } };
    C_MessageCtrl* page = bar()->GetBuildPage();
    NavigationSink sink;
    ASSERT_TRUE(sink.CreateEx(0, AfxRegisterWndClass(0), "sink", WS_POPUP, CRect(0, 0, 1, 1), nullptr, 0));
    page->m_hNotify = sink.m_hWnd;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        SCOPED_TRACE(c.line);
        page->Clear(TRUE);
        Send(Record(c.kind, "word here", c.file, c.line));
        page->UpdateWindow();
        sink.got.clear();
        DoubleClickLine(page, 1);
        ASSERT_EQ(c.sends ? 1u : 0u, sink.got.size());
        EXPECT_EQ(c.sends ? 1 : -1, page->GetIndicatorLine());
        if (c.sends) {
            EXPECT_STREQ("src\\a.asm", sink.got[0].fileName);
            EXPECT_EQ(c.line, sink.got[0].line);
            EXPECT_STREQ("word here", f.p->GetStatusBar()->GetPaneText(0));
        } else {
            // The engine's word selection alone.
            EXPECT_TRUE(page->HasSelection());
        }
    }
    page->m_hNotify = bar()->m_wndTabs.m_hWnd;
    sink.DestroyWindow();
}

TEST_F(OutputFixture, TheFrameReceivesNavigationThroughTabsAndBar)
{
    // The tab window and the bar pass the request on unchanged to the main window,
    // which opens the record's file: "a.asm" is missing here and says so.
    vt::ModalAnswerer answerer{IDOK};
    Send(Record(3, "x", "a.asm", 2));
    C_OutputRecord* pRec = bar()->GetBuildPage()->GetRecords().GetTail();
    EXPECT_EQ(1, bar()->m_wndTabs.SendMessage(WM_OUTPUT_NAVIGATE, 1, (LPARAM)pRec));
    EXPECT_EQ(1u, answerer.Count());
}

// A path longer than the record's field (up to the 259 characters a path may have) and a text
// longer than its field go whole in the long form: the line shows both, the log keeps them, the
// status pane shows the text and the page's record gives the frame the whole path. A sender
// that knows only the record is read as ever.
TEST_F(OutputFixture, ALongRecordShowsItsPathAndTextWhole)
{
    const std::string path = "C:\\" + std::string(247, 'd') + "\\f259.asm";
    ASSERT_EQ(259u, path.size());
    const std::string text = "error: " + std::string(300, 't') + " end";
    tagLongMessageRecord rec;
    ASSERT_TRUE(FillLongMessageRecord(rec, CU_REC_ERROR, path.c_str(), 7, text.c_str()));
    EXPECT_EQ(path.substr(0, 255), rec.record.fileName);
    EXPECT_EQ(text.substr(0, 255), rec.record.text);
    tagLongMessageRecord shortRec;
    EXPECT_FALSE(FillLongMessageRecord(shortRec, CU_REC_ERROR, "C:\\a.asm", 7, "error: short"));

    C_MessageCtrl* page = bar()->GetBuildPage();
    g_bMessageLog = TRUE;
    bar()->SendMessage(CU_WM_MESSAGE_RECORD, CU_RECORD_LONG, (LPARAM)&rec);
    bar()->SendMessage(CU_WM_MESSAGE_RECORD, 0, (LPARAM)&rec);
    ASSERT_EQ(2, page->GetLineCountShown());
    EXPECT_EQ(path + " : " + text, (LPCSTR)page->GetLineText(1));
    EXPECT_EQ(path.substr(0, 255) + " : " + text.substr(0, 255), (LPCSTR)page->GetLineText(2));
    EXPECT_EQ(0, g_strMessageLog.Find((path + " : " + text + "\r\n").c_str()));

    NavigationSink sink;
    ASSERT_TRUE(sink.CreateEx(0, AfxRegisterWndClass(0), "sink", WS_POPUP, CRect(0, 0, 1, 1), nullptr, 0));
    page->m_hNotify = sink.m_hWnd;
    C_OutputRecord* pFirst = page->GetRecords().GetHead();
    sink.onNavigate = [&](LPARAM lParam) {
        EXPECT_EQ((LPARAM)pFirst, lParam);
        EXPECT_EQ(path, pFirst->File());
    };
    page->GoToLine(1);
    page->UpdateWindow();
    DoubleClickLine(page, 1);
    ASSERT_EQ(1u, sink.got.size());
    EXPECT_EQ(7, sink.got[0].line);
    EXPECT_EQ(text, (LPCSTR)f.p->GetStatusBar()->GetPaneText(0));
    page->m_hNotify = bar()->m_wndTabs.m_hWnd;
    sink.DestroyWindow();
}

TEST_F(OutputFixture, LogsLinesFromKind10AndWritesThemAtKind11)
{
    char folder[MAX_PATH];
    ::GetTempPathA(MAX_PATH, folder);
    std::string log1 = std::string(folder) + "vt_output_log1.txt";
    std::string log2 = std::string(folder) + "vt_output_log2.txt";
    ::DeleteFileA(log1.c_str());
    ::DeleteFileA(log2.c_str());

    Send(Record(3, "before the log"));
    Send(Record(CU_REC_START_LOG, "", log1.c_str()));
    Send(Record(2, "warn", "a.asm", 1));
    Send(Record(5, "result line"));
    bar()->GetFindInFilesPage()->SendMessage(CU_WM_MESSAGE_RECORD, 0, (LPARAM)&static_cast<const tagMessageRecord&>(Record(0, "found", "b.asm", 2)));
    Send(Record(CU_REC_WRITE_LOG, ""));
    EXPECT_EQ("a.asm : warn\r\nresult line\r\nb.asm : found\r\n", ReadFile(log1.c_str()));
    // A second write gives the same lines again plus the newer ones.
    Send(Record(1, "later"));
    Send(Record(CU_REC_WRITE_LOG, ""));
    EXPECT_EQ("a.asm : warn\r\nresult line\r\nb.asm : found\r\nlater\r\n", ReadFile(log1.c_str()));

    // The next project's log starts empty: none of the first project's lines.
    Send(Record(CU_REC_START_LOG, "", log2.c_str()));
    Send(Record(1, "second project"));
    Send(Record(CU_REC_WRITE_LOG, ""));
    EXPECT_EQ("second project\r\n", ReadFile(log2.c_str()));
    ::DeleteFileA(log1.c_str());
    ::DeleteFileA(log2.c_str());
}

// A log that cannot be created is written nowhere else (the current folder is wherever a file
// dialog last went); the Build page names it and says why.
TEST_F(OutputFixture, ALogThatCannotBeCreatedIsWrittenNowhereAndSaidSo)
{
    ::DeleteFileA("ZideMsg.txt");
    const char* log = "Z:\\no\\such\\folder\\at\\all\\x.log";
    Send(Record(CU_REC_START_LOG, "", log));
    Send(Record(3, "kept anyway"));
    bar()->GetBuildPage()->SendMessage(WM_COMMAND, ID_OUTPUT_CLEAR);
    Send(Record(CU_REC_WRITE_LOG, ""));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesA("ZideMsg.txt"));
    ::DeleteFileA("ZideMsg.txt");
    C_MessageCtrl* build = bar()->GetBuildPage();
    ASSERT_EQ(1, build->GetRecords().GetCount());
    const tagMessageRecord* rec = build->GetRecords().GetHead();
    EXPECT_EQ(CU_REC_ERROR, rec->kind);
    EXPECT_STREQ(log, rec->fileName);
    EXPECT_EQ(0u, std::string(rec->text).find("The output log could not be written, nor anywhere else: ")) << rec->text;

    // A start without a file (the project's log was refused) keeps none: nothing is written anywhere.
    Send(Record(CU_REC_START_LOG, "", ""));
    Send(Record(3, "not kept"));
    Send(Record(CU_REC_WRITE_LOG, ""));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesA("ZideMsg.txt"));
}

TEST_F(OutputFixture, ClearEmptiesThePageAndRemovesTheIndicator)
{
    C_MessageCtrl* page = bar()->GetResultPage();
    Send(Record(4, "one", "a.asm", 1));
    Send(Record(4, "two", "a.asm", 2));
    page->SetIndicatorLine(2);
    // Clear from the page's context menu reaches the page as its command.
    page->SendMessage(WM_COMMAND, ID_OUTPUT_CLEAR);
    EXPECT_TRUE(page->IsEmpty());
    EXPECT_EQ(0, page->GetLineCountShown());
    EXPECT_EQ(-1, page->GetIndicatorLine());
    EXPECT_EQ(1, page->GetEdit()->m_nLineCount);
    EXPECT_STREQ("", (LPCSTR)page->GetLineText(1));
    // The page goes on taking records.
    Send(Record(4, "three"));
    EXPECT_STREQ("three", (LPCSTR)page->GetLineText(1));
}

TEST_F(OutputFixture, ContextMenuHoldsCopySelectAllAndClear)
{
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(IDR_OUTPUT_MENU));
    EXPECT_EQ((std::vector<int>{ ID_EDIT_COPY, ID_EDIT_SELECT_ALL, 0, ID_OUTPUT_CLEAR }),
              MenuIDs(menu.GetSubMenu(0)->m_hMenu));
}

TEST_F(OutputFixture, ACommandWithinAQueuedRunSeesThePagesAsTheRunLeftThemSoFar)
{
    // One by one: the error shows "Build", the result "Result", which the
    // command clears; the last error brings "Build" back.
    tagMessageRecord first = Record(3, "first error"), second = Record(4, "a result"), third = Record(3, "second error");
    bar()->ActivatePage(OUTPUT_PAGE_FINDINFILES);
    f.p->PostMessage(WM_MAIN_REQUEST, 0, (LPARAM)&first);
    f.p->PostMessage(WM_MAIN_REQUEST, 0, (LPARAM)&second);
    f.p->PostMessage(WM_COMMAND, ID_OUTPUT_CLEAR);
    f.p->PostMessage(WM_MAIN_REQUEST, 0, (LPARAM)&third);
    vt::PumpMessages();
    EXPECT_TRUE(bar()->GetResultPage()->IsEmpty());
    EXPECT_EQ(2, (int)bar()->GetBuildPage()->GetRecords().GetCount());
    EXPECT_EQ(bar()->GetBuildPage(), bar()->GetActivePage());

    // A frame closed within a run goes without harm; the run's rest is dropped.
    f.p->PostMessage(WM_MAIN_REQUEST, 0, (LPARAM)&second);
    f.p->PostMessage(WM_MAIN_REQUEST, 0, (LPARAM)&third);
    MSG msg;
    ASSERT_TRUE(::PeekMessageA(&msg, f.hWnd, WM_MAIN_REQUEST, WM_MAIN_REQUEST, PM_REMOVE));
    ::DispatchMessageA(&msg);
    EXPECT_EQ(bar()->GetBuildPage(), bar()->GetActivePage());   // the run defers the switch
    AfxGetApp()->m_pMainWnd = nullptr;
    f.Close();
}

TEST_F(OutputFixture, ErrorRecordsSetTheErrorFlagAndShowTheHiddenBar)
{
    f.p->ShowControlBar(bar(), FALSE, FALSE);
    f.p->m_bBuildError = FALSE;
    Send(Record(2, "a warning"));
    EXPECT_FALSE(f.p->m_bBuildError);
    EXPECT_FALSE(bar()->IsVisible());
    Send(Record(3, "an error"));
    EXPECT_TRUE(f.p->m_bBuildError);
    EXPECT_TRUE(bar()->IsVisible());
    // A too long text is cut at 255 characters on its way.
    tagMessageRecord r = Record(4, "");
    memset(r.text, 'x', sizeof r.text);
    f.p->SendMessage(WM_MAIN_REQUEST, 0, (LPARAM)&r);
    EXPECT_EQ(255, bar()->GetResultPage()->GetLineText(1).GetLength());
}
