// The output pages' caret and frame commands, which follow the keyboard focus,
// and the status pane they leave to the text: run alone, where no other program
// takes the foreground and with it the focus while a page is being filled.
#include "tests/ide/output/output_test_support.h"

using namespace vt;
using namespace outputtest;

namespace {
// The clipboard's text, as a paste elsewhere would take it.
std::string ClipboardText(HWND hOwner)
{
    if (!::OpenClipboard(hOwner))
        return "(the clipboard could not be opened)";
    HANDLE h = ::GetClipboardData(CF_TEXT);
    std::string clip = h ? (const char*)::GlobalLock(h) : "";
    if (h)
        ::GlobalUnlock(h);
    ::CloseClipboard();
    return clip;
}
} // namespace

// The caret of a focused page follows the keys, the records and a run of them; the status bar's
// line/column pane keeps telling the active text's place ("Ln 1, Col 1" here, as a text left
// it), whether the page has the focus or not.
TEST_F(OutputFixture, CaretMovesOnAPageLeaveThePaneToTheText)
{
    C_MessageCtrl* page = bar()->GetBuildPage();
    Send(Record(3, "first line"));
    Send(Record(3, "second line"));
    auto pane = [&] { return std::string((LPCSTR)f.p->GetStatusBar()->GetPaneText(3)); };
    f.p->GetStatusBar()->SetPaneText(3, "Ln 1, Col 1");
    page->SetFocus();
    page->GoToLineColumn(1, 4);
    EXPECT_EQ(1, page->m_nCaretLine);
    EXPECT_EQ(4, page->m_nCaretCol);
    page->SendMessage(WM_KEYDOWN, VK_DOWN, 0);
    page->SendMessage(WM_KEYUP, VK_DOWN, 0);
    page->SendMessage(WM_COMMAND, ID_TWK_DOWN);
    EXPECT_EQ(2, page->m_nCaretLine);
    EXPECT_EQ("Ln 1, Col 1", pane());

    // Records arriving on the focused page take the caret to the last line.
    Send(Record(3, "third line"));
    Send(Record(3, "fourth line"));
    EXPECT_EQ(4, page->m_nCaretLine);
    POINT pt = {};
    ASSERT_TRUE(::GetCaretPos(&pt));
    EXPECT_EQ((4 - page->m_nTopLine) * page->m_nLineHeight, pt.y);

    // A run of queued records, taken in one go, leaves it at its last line too.
    tagMessageRecord run[3] = { Record(3, "fifth"), Record(2, "sixth", "f.asm", 6), Record(3, "seventh") };
    for (tagMessageRecord& r : run)
        f.p->PostMessage(WM_MAIN_REQUEST, 0, (LPARAM)&r);
    vt::PumpMessages();
    EXPECT_EQ(7, page->m_nCaretLine);
    ASSERT_TRUE(::GetCaretPos(&pt));
    EXPECT_EQ((7 - page->m_nTopLine) * page->m_nLineHeight, pt.y);
    EXPECT_EQ("Ln 1, Col 1", pane());

    // With the focus elsewhere the same.
    f.p->SetFocus();
    ASSERT_NE(page->m_hWnd, ::GetFocus());
    page->GoToLineColumn(2, 3);
    Send(Record(3, "eighth"));
    EXPECT_EQ("Ln 1, Col 1", pane());
}

TEST_F(OutputFixture, FrameCommandsWorkOnTheFocusedPages)
{
    C_MessageCtrl* build = bar()->GetBuildPage();
    C_MessageCtrl* result = bar()->GetResultPage();
    Send(Record(3, "alpha error", "a.asm", 1));
    Send(Record(3, "beta error", "a.asm", 2));
    Send(Record(4, "gamma result"));
    bar()->ActivatePage(OUTPUT_PAGE_BUILD);
    build->SetFocus();
    // Select All and Copy through the frame bring the page's lines to the clipboard.
    EXPECT_EQ(1, Update(f.p, ID_OUTPUT_CLEAR).nEnabled);
    f.Command(ID_EDIT_SELECT_ALL);
    EXPECT_TRUE(build->HasSelection());
    CTestCmdUI copy;
    copy.m_nID = ID_EDIT_COPY;
    f.p->OnUpdateEditCopy(&copy);
    EXPECT_EQ(1, copy.nEnabled);
    f.Command(ID_EDIT_COPY);
    const std::string clip = ClipboardText(f.hWnd);
    EXPECT_NE(std::string::npos, clip.find("a.asm : alpha error")) << clip;
    EXPECT_NE(std::string::npos, clip.find("a.asm : beta error")) << clip;

    // Find Next: with selections on two pages the "Result" page wins.
    bar()->ActivatePage(OUTPUT_PAGE_RESULT);
    result->SetFocus();
    result->GoToLineColumn(1, 0);
    result->SelectWord(TRUE);
    ASSERT_TRUE(result->HasSelection());
    build->SelectAll(FALSE);
    f.Command(ID_EDIT_FIND_NEXT);
    CString box;
    f.p->GetFindBox()->GetWindowText(box);
    EXPECT_STREQ("gamma", (LPCSTR)box);
    EXPECT_EQ(result->m_hWnd, ::GetFocus());

    // Clear through the frame empties the active page only.
    f.Command(ID_OUTPUT_CLEAR);
    EXPECT_TRUE(result->IsEmpty());
    EXPECT_FALSE(build->IsEmpty());
    EXPECT_EQ(0, Update(f.p, ID_OUTPUT_CLEAR).nEnabled);
}

// The page's own menu (a right-click's) sends its commands to the page, its owner: its Select All
// selects the page's lines, as Ctrl+A does through the frame (it selected nothing), and its
// Copy then copies them.
TEST_F(OutputFixture, ThePagesMenuSelectsAllAndCopies)
{
    C_MessageCtrl* build = bar()->GetBuildPage();
    Send(Record(3, "alpha error", "a.asm", 1));
    Send(Record(3, "beta error", "a.asm", 2));
    bar()->ActivatePage(OUTPUT_PAGE_BUILD);
    build->SetFocus();
    ASSERT_FALSE(build->HasSelection());
    build->SendMessage(WM_COMMAND, ID_EDIT_SELECT_ALL);
    EXPECT_TRUE(build->HasSelection()) << "Select All from the page's menu";
    build->SendMessage(WM_COMMAND, ID_EDIT_COPY);
    const std::string clip = ClipboardText(f.hWnd);
    EXPECT_NE(std::string::npos, clip.find("a.asm : alpha error")) << clip;
    EXPECT_NE(std::string::npos, clip.find("a.asm : beta error")) << clip;
}

namespace {

// What a page shows: its lines with their colours, the caret, the top line.
struct PageState {
    std::vector<std::string> lines;
    std::vector<COLORREF> colours;
    int records = 0, caretLine = 0, topLine = 0;
    bool operator==(const PageState& o) const
    {
        return lines == o.lines && colours == o.colours && records == o.records && caretLine == o.caretLine
               && topLine == o.topLine;
    }
};

PageState StateOf(C_MessageCtrl* page)
{
    PageState s;
    int n = 1;
    for (TWKEditLine* p = page->GetEdit()->m_pFirstLine; p; p = p->pNext, n++) {
        s.lines.emplace_back(p->pText ? p->pText : "", p->pText ? p->nLength : 0);
        s.colours.push_back(page->GetColors().Color(n));
    }
    s.records = (int)page->GetRecords().GetCount();
    s.caretLine = page->m_nCaretLine;
    s.topLine = page->m_nTopLine;
    return s;
}

} // namespace

TEST_F(OutputFixture, AQueuedRunLeavesThePagesAsRecordsSentOneByOne)
{
    // Past the line cap, both pages, every colour, tabs to expand; the pages
    // take turns now and then (each turn costs a tab switch one by one).
    const int kinds[] = { 1, 2, 3 }, others[] = { 0, 4, 6 };
    std::vector<tagMessageRecord> recs;
    char text[64];
    for (int i = 0; i < OUTPUT_MAX_LINES + 300; i++) {
        sprintf(text, "line %d\tof the run", i);
        int kind = i % 64 == 5 ? others[i / 64 % 3] : kinds[i % 3];
        recs.push_back(Record(kind, text, i % 5 ? "src\\main.asm" : "", i));
    }
    recs.back().kind = 3;   // the run ends on the "Build" page
    C_MessageCtrl* build = bar()->GetBuildPage();
    C_MessageCtrl* result = bar()->GetResultPage();
    struct Seen { PageState build, result; C_MessageCtrl* active; CString pane; };
    auto take = [&](bool queued) {
        f.p->GetStatusBar()->SetPaneText(3, "Ln 9, Col 9");
        build->Clear(TRUE);
        result->Clear(TRUE);
        bar()->ActivatePage(OUTPUT_PAGE_RESULT);
        build->SetFocus();
        if (queued) {
            for (tagMessageRecord& r : recs)
                f.p->PostMessage(WM_MAIN_REQUEST, 0, (LPARAM)&r);
            vt::PumpMessages();
        } else {
            for (tagMessageRecord& r : recs)
                Send(r);
        }
        return Seen{ StateOf(build), StateOf(result), bar()->GetActivePage(), f.p->GetStatusBar()->GetPaneText(3) };
    };
    Seen one = take(false);
    Seen run = take(true);
    EXPECT_EQ(OUTPUT_MAX_LINES, (int)one.build.lines.size());
    EXPECT_TRUE(one.build == run.build);
    EXPECT_TRUE(one.result == run.result);
    EXPECT_EQ(build, run.active);
    EXPECT_EQ(one.active, run.active);
    // The line/column pane stays the text's.
    EXPECT_STREQ("Ln 9, Col 9", (LPCSTR)one.pane);
    EXPECT_STREQ("Ln 9, Col 9", (LPCSTR)run.pane);
}
