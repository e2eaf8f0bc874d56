// The print loop and the document's save question.
#include <gtest/gtest.h>
#include "afx/afx.h"
#include "afx/afxres.h"
#include "tests/harness/harness.h"
#include <atomic>
#include <functional>
#include <thread>

namespace {

class CRecordingView : public CView
{
public:
    std::vector<std::string> calls;
    UINT maxPage = 3, stopAfter = 0;
    void OnDraw(CDC*) override {}
    void OnBeginPrinting(CDC*, CPrintInfo* p) override { calls.push_back("begin"); p->SetMaxPage(maxPage); }
    void OnPrepareDC(CDC* pDC, CPrintInfo* p) override
    {
        CView::OnPrepareDC(pDC, p);
        calls.push_back("prepare" + std::to_string(p->m_nCurPage));
    }
    void OnPrint(CDC*, CPrintInfo* p) override
    {
        calls.push_back("print" + std::to_string(p->m_nCurPage));
        if (p->m_nCurPage == stopAfter)
            p->m_bContinuePrinting = FALSE;
    }
    void OnEndPrinting(CDC*, CPrintInfo*) override { calls.push_back("end"); }
};

TEST(PrintLoop, RunsTheVirtualsInOrderUpToTheMaximumPage)
{
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    CRecordingView view;
    CPrintInfo info;
    ASSERT_TRUE(view.PrintTo(&dc, &info));
    std::vector<std::string> want = {"begin", "prepare1", "print1", "prepare2", "print2",
                                     "prepare3", "print3", "end"};
    EXPECT_EQ(want, view.calls);
    EXPECT_FALSE(info.m_rectDraw.IsRectEmpty());
}

TEST(PrintLoop, StopsWhenThePrintAsksAndAnUnknownCountPrintsOnePage)
{
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    CRecordingView stop;
    stop.stopAfter = 2;
    CPrintInfo info;
    stop.PrintTo(&dc, &info);
    EXPECT_EQ((std::vector<std::string>{"begin", "prepare1", "print1", "prepare2", "print2", "end"}), stop.calls);

    CRecordingView unknown;
    unknown.maxPage = 0xFFFF;
    CPrintInfo info2;
    unknown.PrintTo(&dc, &info2);
    EXPECT_EQ((std::vector<std::string>{"begin", "prepare1", "print1", "prepare2", "end"}), unknown.calls);
}

// A range of pages: what the document holds of it prints; a range past its last page prints
// nothing (no job, which gives a blank sheet) and says so with the count.
TEST(PrintLoop, ARangePastTheLastPageIsSaidAndStartsNoJob)
{
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    struct Case {
        WORD from, to;
        std::vector<std::string> calls;
        bool said;
    };
    const Case cases[] = {
        {2, 6, {"begin", "prepare2", "print2", "prepare3", "print3", "end"}, false},
        {3, 3, {"begin", "prepare3", "print3", "end"}, false},
        {4, 4, {"begin", "end"}, true},
        {5, 6, {"begin", "end"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + "-" + std::to_string(c.to));
        vt::ModalAnswerer answerer(IDOK);
        CRecordingView view;
        CPrintInfo info;
        info.m_pPD->m_pd.Flags |= PD_PAGENUMS;
        info.m_pPD->m_pd.nFromPage = c.from;
        info.m_pPD->m_pd.nToPage = c.to;
        EXPECT_EQ(!c.said, !!view.PrintTo(&dc, &info));
        EXPECT_EQ(c.calls, view.calls);
        ASSERT_EQ(c.said ? 1u : 0u, answerer.Count());
        if (c.said) {
            EXPECT_NE(std::string::npos, answerer.Last().text.find("it has 3 page(s)")) << answerer.Last().text;
        }
    }
}

// The print box answered OK for a printer that then cannot be opened (its queue removed since
// the box listed it): no job, and the user is told so.
class COkWithoutPrinter : public CPrintDialog
{
public:
    COkWithoutPrinter() : CPrintDialog(FALSE) {}
    INT_PTR DoModal() override { return IDOK; }
};

TEST(PrintLoop, APrinterThatCannotBeOpenedIsSaid)
{
    vt::ModalAnswerer answerer(IDOK);
    CRecordingView view;
    CPrintInfo info;
    delete info.m_pPD;
    info.m_pPD = new COkWithoutPrinter;
    EXPECT_FALSE(view.DoPreparePrinting(&info));
    ASSERT_EQ(1u, answerer.Count());
    EXPECT_NE(std::string::npos, answerer.Last().text.find("the printer did not take the job")) << answerer.Last().text;
}

// "Print to file" ticked in the print box: the file's name is asked through the program's file
// dialog, and the job is for that file; a Cancel there starts no job, without a word.
class COkToFile : public CPrintDialog
{
public:
    COkToFile() : CPrintDialog(FALSE) {}
    INT_PTR DoModal() override
    {
        m_pd.hDC = ::CreateCompatibleDC(nullptr);
        m_pd.Flags |= PD_PRINTTOFILE;
        return IDOK;
    }
};

TEST(PrintLoop, PrintToFileAsksTheFilesNameThroughTheFileDialog)
{
    vt::TempDir dir;
    const std::string path = dir.Path() + "\\out.prn";
    for (bool bChosen : {true, false}) {
        SCOPED_TRACE(bChosen ? "chosen" : "cancelled");
        vt::ModalAnswerer answerer(IDCANCEL);
        if (bChosen)
            answerer.Queue(vt::ModalAnswer(IDOK).Type(vt::kFileNameBox, path));
        CRecordingView view;
        CPrintInfo info;
        delete info.m_pPD;
        info.m_pPD = new COkToFile;
        EXPECT_EQ(bChosen, !!view.DoPreparePrinting(&info));
        ASSERT_EQ(1u, answerer.Count());
        EXPECT_EQ("Print to File", answerer.Last().caption);
        EXPECT_EQ(bChosen ? path : std::string(), std::string(info.m_strPrintFile));
    }
}

// The job the driver wrote reaches the file chosen whole, or the user is told why not (a
// folder removed since the name was chosen); the driver's file goes either way.
TEST(PrintLoop, APrintToFileJobReachesTheFileChosenOrSaysWhyNot)
{
    vt::TempDir dir;
    const std::string job = "%!PS-Adobe-3.0\n" + std::string(70000, 'x') + "\n%%EOF\n";
    for (bool bFolderGone : {false, true}) {
        SCOPED_TRACE(bFolderGone ? "folder gone" : "written");
        const std::string temp = dir.Write("job.tmp", job);
        const std::string target = dir.Path() + (bFolderGone ? "\\gone\\out.prn" : "\\out.prn");
        vt::ModalAnswerer answerer(IDOK);
        EXPECT_EQ(!bFolderGone, !!CView::KeepPrintFile(temp.c_str(), target.c_str()));
        if (bFolderGone)
            EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesA(target.c_str()));
        else
            EXPECT_EQ(job, vt::ReadFileBytes(target));
        EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesA(temp.c_str()));
        ASSERT_EQ(bFolderGone ? 1u : 0u, answerer.Count());
        if (bFolderGone) {
            EXPECT_NE(std::string::npos, answerer.Last().text.find("out.prn")) << answerer.Last().text;
        }
    }
}

BOOL CALLBACK FindPrintingBox(HWND h, LPARAM l)
{
    char text[32] = "";
    ::GetWindowTextA(h, text, sizeof text);
    if (::IsWindowVisible(h) && lstrcmpA(text, "Printing") == 0) {
        *reinterpret_cast<HWND*>(l) = h;
        return FALSE;
    }
    return TRUE;
}

// The printing box of this thread, and its control with that id.
HWND PrintingBox()
{
    HWND found = nullptr;
    ::EnumThreadWindows(::GetCurrentThreadId(), FindPrintingBox, reinterpret_cast<LPARAM>(&found));
    return found;
}

class CPagedView : public CRecordingView
{
public:
    std::function<void(UINT)> onPage;
    void OnPrint(CDC* pDC, CPrintInfo* p) override
    {
        CRecordingView::OnPrint(pDC, p);
        if (onPage)
            onPage(p->m_nCurPage);
    }
};

// A job of a thousand pages: the printing box names the document and shows the page printed;
// a window of the program answers another thread while the job runs, and a click on Cancel
// ends the job before the next page, with no message. The owner is disabled meanwhile only.
TEST(PrintLoop, ALongJobShowsItsPagesAndItsCancelEndsItWhileTheWindowsAnswer)
{
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200,
                               nullptr, nullptr));
    CWinApp* pApp = AfxGetApp();
    CWnd* pOldMain = pApp->m_pMainWnd;
    pApp->m_pMainWnd = &owner;
    vt::ModalAnswerer answerer(IDOK);

    CPagedView view;
    view.maxPage = 1000;
    std::atomic<UINT> printing{0}, answeredAt{0};
    std::atomic<bool> asking{false};
    UINT clickedAt = 0;
    std::string pageShown;
    bool ownerDisabled = false;
    std::thread asker;
    view.onPage = [&](UINT page) {
        printing = page;
        HWND box = PrintingBox();
        if (page == 2 && box) {
            char text[64] = "";
            ::GetDlgItemTextA(box, AFX_IDC_PRINT_PAGENUM, text, sizeof text);
            pageShown = text;
            ownerDisabled = !::IsWindowEnabled(owner.m_hWnd);
            asker = std::thread([&] {
                asking = true;
                DWORD_PTR result = 0;
                if (::SendMessageTimeoutA(owner.m_hWnd, WM_NULL, 0, 0, SMTO_NORMAL, 60000, &result))
                    answeredAt = printing.load();
            });
        }
        if (asker.joinable()) {
            while (!asking)
                ::Sleep(1);
            if (!answeredAt)
                ::Sleep(5);   // pages that take a while, as a printer's do
        }
        if (answeredAt && !clickedAt && box) {
            clickedAt = page;
            ::PostMessageA(::GetDlgItem(box, IDCANCEL), BM_CLICK, 0, 0);
        }
    };
    CPrintInfo info;
    info.m_bShowProgress = TRUE;
    EXPECT_FALSE(view.PrintTo(&dc, &info));
    if (asker.joinable())
        asker.join();
    pApp->m_pMainWnd = pOldMain;

    EXPECT_EQ("Page 2 of 1000", pageShown);
    EXPECT_TRUE(ownerDisabled);
    EXPECT_GE(answeredAt.load(), 2u) << "the windows did not answer while the job ran";
    ASSERT_GT(clickedAt, 0u);
    ASSERT_LT(clickedAt, 1000u);
    ASSERT_GE(view.calls.size(), 2u);
    EXPECT_EQ("print" + std::to_string(clickedAt), view.calls[view.calls.size() - 2]) << "printed on after Cancel";
    EXPECT_EQ("end", view.calls.back());
    EXPECT_EQ(nullptr, PrintingBox());
    EXPECT_TRUE(::IsWindowEnabled(owner.m_hWnd));
    EXPECT_EQ(0u, answerer.Count());
    owner.DestroyWindow();
}

class CSavingDoc : public CDocument
{
public:
    int saves = 0;
    BOOL OnSaveDocument(LPCSTR) override { ++saves; SetModifiedFlag(FALSE); return TRUE; }
};

TEST(SaveModified, AsksWithTheNameAndFollowsTheAnswer)
{
    vt::TempDir dir;
    std::string path = dir.Write("prog.asm", "x");
    CSavingDoc doc;
    doc.m_bAutoDelete = FALSE;
    doc.SetPathName(path.c_str(), FALSE);
    EXPECT_STREQ("prog.asm", doc.GetTitle());

    vt::ModalAnswerer answerer(IDNO);
    EXPECT_TRUE(doc.SaveModified());   // not modified: no question
    EXPECT_EQ(0u, answerer.Count());

    doc.SetModifiedFlag();
    EXPECT_TRUE(doc.SaveModified());
    ASSERT_EQ(1u, answerer.Count());
    EXPECT_NE(std::string::npos, answerer.Last().text.find("Save changes to " + path + "?"));
    EXPECT_EQ(0, doc.saves);

    answerer.Queue(IDCANCEL);
    EXPECT_FALSE(doc.SaveModified());
    EXPECT_EQ(0, doc.saves);

    answerer.Queue(IDYES);
    EXPECT_TRUE(doc.SaveModified());
    EXPECT_EQ(1, doc.saves);
    EXPECT_FALSE(doc.IsModified());
}

} // namespace
