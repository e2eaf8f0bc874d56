// The debugger's windows in a real main frame: the user-interface manager's
// bars, page routing and layouts, the call-stack and history windows, the
// listing control and the disassembly view, driven through a scripted ICE.
#include <gtest/gtest.h>
#include <random>
#include "ide/debugger/IDEDisAsmDoc.h"
#include "ide/debugger/IDEDisAsmView.h"
#include "ide/debugger/IDEIceMgr.h"
#include "ide/debugger/IDEIceUIMgr.h"
#include "ide/app/AsmIDE.h"
#include "ide/sources/AsmIDEDoc.h"
#include "ide/sources/IDEEditorView.h"
#include "tests/ide/debugger/debugviews_fakes.h"
#include "tests/ide/app/mainframe_fixture.h"

namespace {

// ---- page routing, as a table over page types

struct FakePage final : I_IceDebugPage {
    // Only the type matters to routing; a page reports no items and an empty name.
    explicit FakePage(int t) : type(t) {}
    int GetItemCount() override { return 0; }
    void* GetFirstPosition() override { return nullptr; }
    void* GetPositionOf(int) override { return nullptr; }
    I_IceDebugItem* GetNext(void**) override { return nullptr; }
    I_IceDebugItem* GetAt(void**) override { return nullptr; }
    int GetType() override { return type; }
    int GetName(char* b) override { return *b = 0; }
    void* GetBuffer() override { return nullptr; }
    void Reserved8() override {}
    int IsShown() override { return 1; }
    int type;
};

// One object serves as both target and its own page list. A position is a 1-based page index cast
// to a pointer, so null can mean the end.
struct FakeTarget final : I_IceDebugTarget, I_IceDebugPageList {
    void Reserved0() override {}
    void Reserved1() override {}
    void Reserved2() override {}
    int LoadImage(const char*) override { return 0; }
    void Reserved4() override {}
    void Reserved5() override {}
    int MoveItem(int, int, int) override { return -1; }
    int CopyItem(int, int, int, int) override { return -1; }
    int SaveImage(const char*) override { return 0; }
    int GetPageList(I_IceDebugPageList** list) override
    {
        *list = this;
        return 0;
    }
    void Reserved10() override {}
    int DeleteItem(int, int) override { return -1; }
    int InsertItem(const char*, int, int) override { return -1; }
    void* GetFirstPosition() override { return pages.empty() ? nullptr : (void*)1; }
    // The position is advanced before the page is returned. With three pages: 1 gives page 0 and
    // position 2, 2 gives page 1 and position 3, and 3 gives page 2 and null. Pages must not be
    // added while routing is under way, since their addresses are handed out.
    I_IceDebugPage* GetNext(void** pos) override
    {
        size_t i = (size_t)*pos - 1;
        *pos = i + 1 < pages.size() ? (void*)(i + 2) : nullptr;
        return &pages[i];
    }
    void Reserved1b() {}
    std::vector<FakePage> pages;
};

// Each type keeps its own id counter within its tab. In the first case, types 3, 2, 6, 4 and 5 go
// to tabs 1, 0, 2, 3 and 4 with ids E920, E910, E960, E970 and E980.
TEST(DebugPages, RoutingGivesIdsPerTabAndStopsAtAFullRange)
{
    struct Case {
        const char* what;
        std::vector<int> types;
        std::vector<int> refuse;   // page indexes whose offer is refused
        std::string want;          // "tab:index:id" of the offers taken
    } cases[] = {
        { "each type to its tab", { 3, 2, 6, 4, 5 }, {},
          "1:0:E920 0:1:E910 2:2:E960 3:3:E970 4:4:E980 " },
        { "another type takes no id but counts", { 3, 7, 3 }, {}, "1:0:E920 1:2:E921 " },
        { "a refused page leaves the id", { 2, 2 }, { 0 }, "0:1:E910 " },
    };
    // The index passed to the callback is the page's position in the list. An unrouted type still
    // uses up its index, which is why the second case jumps from 0 to 2.
    for (const Case& c : cases) {
        FakeTarget target;
        for (int t : c.types)
            target.pages.emplace_back(t);
        std::string got;
        // The callback's return value tells the router whether the page was taken. Returning FALSE
        // leaves the id for the next page of that type, so in the third case page 1 gets E910.
        RouteDebugPages(&target, [&](int tab, I_IceDebugPage*, int index, UINT id) {
            if (std::find(c.refuse.begin(), c.refuse.end(), index) != c.refuse.end())
                return FALSE;
            char s[32];
            sprintf(s, "%d:%d:%X ", tab, index, id);
            got += s;
            return TRUE;
        });
        EXPECT_EQ(c.want, got) << c.what;
    }
    // A full range stops adding: 16 memory pages, 64 variable pages.
    for (int type : { ICE_PAGE_MEMORY, ICE_PAGE_REGISTERS }) {
        FakeTarget target;
        for (int i = 0; i < 70; i++)
            target.pages.emplace_back(type);
        UINT last = 0;
        int count = 0;
        RouteDebugPages(&target, [&](int, I_IceDebugPage*, int, UINT id) {
            last = id, count++;
            return TRUE;
        });
        // The counts match the id ranges: 0xE91F - 0xE910 + 1 = 16 and 0xE95F - 0xE920 + 1 = 64.
        // Of the 70 offers, the rest are never made.
        EXPECT_EQ(type == ICE_PAGE_MEMORY ? 16 : 64, count) << type;
        EXPECT_EQ(type == ICE_PAGE_MEMORY ? 0xE91Fu : 0xE95Fu, last) << "no id of the next range";
    }
}

// ---- texts

TEST(ListingLines, SourcePartStartsAtDisplayColumn24)
{
    struct Case {
        const char* line;
        const char* want;
    } cases[] = {
        { "00:0010        10 05    LDI A, COUNT\r\n", "LDI A, COUNT" },
        { "00:0010        10 05    LDI A, COUNT", "LDI A, COUNT" },
        { "00:0010        10 05", "" },                       // shorter than 25 columns
        { "00:0010        10 05    ", "" },                   // ends at column 24
        { " 0:0010        10 05    LDI A, 1", "" },           // leading blank
        { "\t0:0010       10 05    LDI A, 1", "" },           // leading tab
        { "00:0010\t\t10 05\t\tSUB A, B\n", "SUB A, B" },    // tabs to multiples of 4: 7->8->12, 17->20->24
        { "00:0010\t\t10 05\tSUB A, B", "A, B" },           // one tab fewer: column 24 falls later
        { "", "" },
    };
    // The line is passed with its length, so the trailing CR LF and the empty line go through the
    // same path as the other cases.
    for (const Case& c : cases)
        EXPECT_EQ(CString(c.want), ListingLineSource(c.line, (int)strlen(c.line))) << c.line;
}

// The address is two hex digits, a separator and four hex digits. "1F-ABCD" shows the separator
// need not be ':', and the text handed back always uses ':'.
TEST(HistoryLines, AddressIsTwoAndFourHexDigits)
{
    struct Case {
        const char* line;
        bool ok;
        DWORD a, b;
        const char* text;
    } cases[] = {
        { "00:0012 LDI A,0x05", true, 0, 0x12, "00:0012" },
        { "1F-ABCD", true, 0x1F, 0xABCD, "1F:ABCD" },
        { "G0:0012 x", false },   // not hexadecimal
        { "0G:0012 x", false },
        { "00:12", false },       // short line
        { "00:12 x y", false },   // short address part
        { "00: 012 x", false },   // a blank strtoul would skip
        { "00:+012 x", false },   // a sign strtoul would take
        { "", false },
    };
    for (const Case& c : cases) {
        // Outputs start at 99 but are checked only on success; nothing is expected of them after a
        // refusal.
        DWORD a = 99, b = 99;
        CString text;
        EXPECT_EQ(c.ok, !!ParseHistoryAddress(c.line, &a, &b, &text)) << c.line;
        if (c.ok) {
            EXPECT_EQ(c.a, a) << c.line;
            EXPECT_EQ(c.b, b) << c.line;
            EXPECT_EQ(CString(c.text), text) << c.line;
        }
    }
}

// Random lines: an address only when both parts are hexadecimal digits throughout ("0x", blanks
// and signs are not digits).
TEST(HistoryLines, RandomLinesTakeOnlyPlainDigits)
{
    // The fixed seed makes the 2000 lines the same on every run, so a failure can be reproduced.
    std::mt19937 random(60);
    // The alphabet holds characters strtoul would partly accept ("x" after "0", blanks, signs), to
    // catch a parser that leans on it. The `- 1` keeps the terminator out of the picks.
    const char alphabet[] = "0123456789abcdefABCDEFxXgG +-:\t";
    for (int n = 0; n < 2000; n++) {
        // Nine random characters, with the tenth left zero as the terminator.
        char line[10] = {};
        for (int i = 0; i < 9; i++)
            line[i] = alphabet[random() % (sizeof alphabet - 1)];
        bool want = true;
        // Index 2 is not checked: whatever stands there, the expected result depends only on the
        // six digit positions.
        for (int i : { 0, 1, 3, 4, 5, 6 })
            want = want && isxdigit((unsigned char)line[i]);
        DWORD a = 0, b = 0;
        ASSERT_EQ(want, !!ParseHistoryAddress(line, &a, &b, nullptr)) << line;
        if (want) {
            // When accepted, each part must equal strtoul over exactly its own two or four
            // characters.
            EXPECT_EQ(strtoul(std::string(line, 2).c_str(), nullptr, 16), a) << line;
            EXPECT_EQ(strtoul(std::string(line + 3, 4).c_str(), nullptr, 16), b) << line;
        }
    }
    DWORD a = 0, b = 0;
    // "0X3C" is refused even though strtoul would take it as a prefixed hex number, because X is
    // not a digit.
    EXPECT_FALSE(ParseHistoryAddress("1F:0X3C rest", &a, &b, nullptr));
}

// ---- the frame with its manager

CAsmIDEApp* App()
{
    return dynamic_cast<CAsmIDEApp*>(AfxGetApp());
}

// A listing in the board's layout: n lines of address, code and source.
std::string ListingText(int n)
{
    std::string text;
    for (int i = 1; i <= n; i++) {
        char line[80];
        sprintf(line, "00:%04X        10 %02X    LDI A, %d\r\n", 0x10 + i, i, i);
        text += line;
    }
    return text;
}

// Each test gets a fresh main frame with the scripted ICE installed as the manager's ICE.
class DebugViews : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(frame.p);
        ui = vt::UseAsMainWindow(frame.p);
        ASSERT_TRUE(ui);
        ui->SetIceMgr(&ice);
    }
    // Members are destroyed in reverse order, so `ice` goes before `frame`. The manager is
    // therefore handed back the frame's own ICE first. The check on ui covers a SetUp that stopped
    // early.
    void TearDown() override
    {
        if (ui)
            ui->SetIceMgr(frame.p->GetIceMgr());
        App()->CloseAllDocuments(TRUE);
        vt::PumpMessages();
        App()->m_pMainWnd = nullptr;
    }
    // Setting `ice.listing` to the written file makes the fake's listing queries point at the
    // opened file.
    C_IDEDisAsmView* OpenListing(int nLines)
    {
        ice.listing = dir.Write("sample.dis", ListingText(nLines));
        ui->OpenListing(ice.listing.c_str());
        vt::PumpMessages();
        return ui->GetDisAsmView();
    }
    void Show(CControlBar* bar) { vt::ShowBar(frame.p, bar); }

    vt::MainFrame frame;
    vt::TempDir dir;
    vt::FakeIce ice;
    C_IDEIceUIMgr* ui = nullptr;
};

TEST_F(DebugViews, SevenBarsAtTheirPlacesAndListBarsWithoutPagesStayHidden)
{
    struct {
        UINT id;
        const char* title;
        UINT dock;
    } bars[] = { { 0xE710, "Register Window", AFX_IDW_DOCKBAR_LEFT },
                 { 0xE711, "Watch Window", AFX_IDW_DOCKBAR_LEFT },
                 { 0xE712, "Memory Window", AFX_IDW_DOCKBAR_BOTTOM },
                 { 0xE713, "Option Window", AFX_IDW_DOCKBAR_BOTTOM },
                 { 0xE714, "Stack Window", AFX_IDW_DOCKBAR_BOTTOM },
                 { 0xE716, "Call Stack Window", AFX_IDW_DOCKBAR_BOTTOM },
                 { 0xE715, "History Window", AFX_IDW_DOCKBAR_BOTTOM } };
    // The frame makes none of them; they come together when first wanted.
    for (auto& b : bars)
        EXPECT_FALSE(frame.p->GetControlBar(b.id)) << b.title;
    // No bars exist until EnsureBars creates all seven.
    EXPECT_FALSE(ui->HasBars());
    ASSERT_TRUE(ui->EnsureBars());
    for (auto& b : bars) {
        auto* bar = dynamic_cast<TWKControlBar*>(frame.p->GetControlBar(b.id));
        ASSERT_TRUE(bar) << b.title;
        CString title;
        bar->GetWindowText(title);
        EXPECT_EQ(CString(b.title), title);
        EXPECT_EQ(0xF31u, bar->GetExBarStyle()) << b.title;
        EXPECT_FALSE(bar->IsVisible()) << b.title << ": hidden outside debugging";
        ASSERT_TRUE(bar->m_pDockBar) << b.title;
        EXPECT_EQ(b.dock, (UINT)bar->m_pDockBar->GetDlgCtrlID()) << b.title;
    }
    EXPECT_EQ(0xE900, ui->GetListTab(0)->GetDlgCtrlID());
    EXPECT_FALSE(ui->BarHasPages(ui->GetListBar(0)));
    EXPECT_FALSE(ui->BarHasPages(ui->GetHistoryBar()));

    // The default debug layout: the workspace and output make room; no list bar has pages.
    ui->IgnoreSavedBarState();
    ui->ShowDebugWindows();
    EXPECT_FALSE(frame.Visible(IDW_PROJECT_BAR));
    EXPECT_FALSE(frame.Visible(IDW_OUTPUT_BAR));
    for (int i = 0; i < 5; i++)
        EXPECT_FALSE(ui->GetListBar(i)->IsVisible()) << i;

    // A saved layout that showed every bar: list bars without pages still stay hidden.
    for (int i = 0; i < 5; i++)
        Show(ui->GetListBar(i));
    Show(ui->GetHistoryBar());
    Show(ui->GetCallStackBar());
    ui->HideDebugWindows();
    // The saved summary's bar count is read back from the profile to confirm that hiding stored
    // the layout.
    EXPECT_LT(0, vt::ProfileInt("BarState\\DebugBarState-Summary", "Bars", 0)) << "the debug layout is saved";
    for (int i = 0; i < 5; i++)
        EXPECT_FALSE(ui->GetListBar(i)->IsVisible()) << i;

    // History and call stack follow the ICE and the enforce bits.
    struct {
        BOOL history, callStack, allowed;
        DWORD enforce;
        bool historyShown, callStackShown;
    } cases[] = {
        { TRUE, TRUE, TRUE, 0, true, true },
        { FALSE, TRUE, TRUE, 0, false, true },
        { TRUE, FALSE, TRUE, 0, true, false },
        { TRUE, TRUE, FALSE, 0, true, false },
        { TRUE, TRUE, TRUE, 0x20000, false, true },
        { TRUE, TRUE, TRUE, 0x10000, true, false },
    };
    // History is shown only when the ICE reports it available. The call stack needs both support
    // and permission. Enforce bit 0x20000 suppresses history and 0x10000 the call stack. List bars
    // stay hidden in every case, since no pages were routed.
    for (auto& c : cases) {
        ice.historyAvailable = c.history;
        ice.callStack = c.callStack;
        ice.callStackAllowed = c.allowed;
        frame.p->m_dwEnforceDisable = c.enforce;
        ui->ShowDebugWindows();
        EXPECT_EQ(c.historyShown, !!ui->GetHistoryBar()->IsVisible()) << c.history << c.enforce;
        EXPECT_EQ(c.callStackShown, !!ui->GetCallStackBar()->IsVisible()) << c.callStack << c.allowed << c.enforce;
        for (int i = 0; i < 5; i++)
            EXPECT_FALSE(ui->GetListBar(i)->IsVisible()) << i;
    }
    // The enforce bits are cleared so the rest of the teardown runs without them.
    frame.p->m_dwEnforceDisable = 0;
}

TEST_F(DebugViews, UpdateWhileTheTargetRunsChangesNothing)
{
    ice.stack.lines = { "main 00:0010" };
    ice.busy = TRUE;
    // While the target is busy the update asks the ICE nothing: no PC query and no watch context.
    ui->UpdateDebugWindows(TRUE, TRUE);
    EXPECT_EQ("", ice.calls);
    EXPECT_TRUE(ice.watch.contexts.empty());
    ice.busy = FALSE;
    ui->UpdateDebugWindows(TRUE, FALSE);
    EXPECT_NE(std::string::npos, ice.calls.find("pc "));
    // Once stopped, the update asks for the PC. The watch context comes from frame 0, whose
    // GetContext gives c = 100, stored as the third SetContext value.
    ASSERT_EQ(1u, ice.watch.contexts.size()) << "frame 0 becomes the watch context";
    EXPECT_EQ(100u, ice.watch.contexts[0][2]);
}

TEST_F(DebugViews, CallStackShownAtAStopAsksForItsLines)
{
    ice.stack.lines = { "PLAY   00:0040", "main   00:0016" };
    CControlBar* bar = ui->GetCallStackBar();
    TWKEdit* edit = ui->GetCallStackBar()->GetWnd()->GetEdit();
    // Shown while the target runs: nothing asked, nothing shown.
    ice.busy = TRUE;
    Show(bar);
    // While busy the edit holds only its single empty line.
    EXPECT_EQ(1, edit->GetLineCount());
    EXPECT_EQ(0, edit->GetLine(1)->nLength);
    frame.p->ShowControlBar(bar, FALSE, FALSE);
    // Shown at a stop: the stop's lines.
    ice.busy = FALSE;
    Show(bar);
    // Two stack lines, each ending in CR LF, plus the empty line after the last one make three
    // lines, numbered from 1.
    ASSERT_EQ(3, edit->GetLineCount());
    EXPECT_STREQ("main   00:0016\r\n", edit->GetLine(2)->pText);
}

TEST_F(DebugViews, CallStackLinesAndFrameSelection)
{
    ice.stack.lines = { "PLAY   00:0040", "main   00:0016", "start  00:0010" };
    Show(ui->GetCallStackBar());
    C_IDEIceCallStackWnd* wnd = ui->GetCallStackBar()->GetWnd();
    ui->GetCallStackBar()->Refresh();
    TWKEdit* edit = wnd->GetEdit();
    ASSERT_EQ(4, edit->GetLineCount()) << "the text ends with CR LF: an empty last line";
    EXPECT_STREQ("main   00:0016\r\n", edit->GetLine(2)->pText);
    EXPECT_EQ(0, edit->GetLine(4)->nLength);

    // Frame 3 of a deeper stack: slot 5 with index 2, slot 3 with index 3, the arrow on line 4.
    ice.stack.lines.push_back("outer  00:0008");
    ui->GetCallStackBar()->Refresh();
    ice.stack.asked.clear();
    ui->SelectCallStackFrame(3);
    EXPECT_EQ("frame2 ctx3 ", ice.stack.asked.substr(0, 12));
    EXPECT_EQ(4, wnd->GetIndicatorLine());

    // Double-clicking line 3 selects frame 2.
    int h = wnd->m_nLineHeight;
    ice.stack.asked.clear();
    vt::DoubleClick(wnd, wnd->m_nTextLeft + 4, 2 * h + h / 2);
    EXPECT_EQ("frame1 ctx2 ", ice.stack.asked.substr(0, 12));
    EXPECT_EQ(3, wnd->GetIndicatorLine());

    // The empty last line asks for one frame past the end; the refusal changes nothing else.
    size_t contexts = ice.watch.contexts.size();
    ice.stack.asked.clear();
    vt::DoubleClick(wnd, wnd->m_nTextLeft + 4, 4 * h + h / 2);
    EXPECT_EQ("frame3 ", ice.stack.asked);
    EXPECT_EQ(contexts, ice.watch.contexts.size());
}

TEST_F(DebugViews, TheHistoryEditIsMadeWhenItsBarFirstShowsAndFillsIt)
{
    C_IDEIceHistoryBar* bar = ui->GetHistoryBar();
    ASSERT_FALSE(bar->IsVisible());
    CWnd* before = bar->GetDlgItem(IDC_ICE_HISTORY_EDIT);
    EXPECT_FALSE(before) << "made with the hidden bar";

    Show(bar);
    CWnd* edit = bar->GetDlgItem(IDC_ICE_HISTORY_EDIT);
    ASSERT_TRUE(edit);
    EXPECT_EQ(bar->GetEdit()->GetSafeHwnd(), edit->GetSafeHwnd());
    EXPECT_TRUE(edit->IsWindowVisible());
    CRect inside, rc;
    bar->GetInsideRect(inside);
    edit->GetWindowRect(rc);
    bar->ScreenToClient(rc);
    // The edit exactly fills the bar's inside rectangle, converted to the bar's client
    // coordinates.
    EXPECT_EQ(inside, rc);
}

TEST_F(DebugViews, HistoryMenuFollowsTheStatusAndTheTarget)
{
    C_IDEIceHistoryEdit* edit = ui->GetHistoryBar()->GetEdit();
    struct {
        BOOL status200, busy;
        int items;
        UINT reloadState, clearState;
    } cases[] = {
        { FALSE, FALSE, 2, MF_ENABLED, 0 },
        { TRUE, FALSE, 4, MF_ENABLED, MF_ENABLED },
        { TRUE, TRUE, 4, MF_GRAYED, MF_GRAYED },
    };
    // Without status 200 the menu has two items and no Clear item, and GetMenuState returns -1 for
    // the absent command. MF_ENABLED is 0, so "enabled" means the grayed bit is clear.
    for (auto& c : cases) {
        ice.history200 = c.status200;
        ice.busy = c.busy;
        CMenu menu;
        ASSERT_TRUE(edit->BuildContextMenu(menu));
        EXPECT_EQ(c.items, menu.GetMenuItemCount());
        EXPECT_EQ(c.reloadState, menu.GetMenuState(ID_DEBUG_RELOAD_HISTORY, MF_BYCOMMAND) & MF_GRAYED);
        if (c.items == 4)
            EXPECT_EQ(c.clearState, menu.GetMenuState(ID_DEBUG_CLEAR_HISTORY, MF_BYCOMMAND) & MF_GRAYED);
        else
            EXPECT_EQ((UINT)-1, menu.GetMenuState(ID_DEBUG_CLEAR_HISTORY, MF_BYCOMMAND));
        menu.DestroyMenu();
    }
    ice.busy = FALSE;
    // Auto Reload: the check follows the command.
    for (bool checked : { false, true }) {
        ui->GetHistoryBar()->SendMessage(WM_COMMAND, ID_DEBUG_AUTO_RELOAD);
        CMenu menu;
        edit->BuildContextMenu(menu);
        EXPECT_EQ(checked ? 0u + MF_CHECKED : 0u, menu.GetMenuState(ID_DEBUG_AUTO_RELOAD, MF_BYCOMMAND) & MF_CHECKED);
        EXPECT_EQ(checked, !!ui->GetHistoryBar()->IsAutoReload());
        menu.DestroyMenu();
    }
    // Reload and clear go through the ICE while the bar is shown.
    Show(ui->GetHistoryBar());
    ice.history = "00:0010 LDI A,5\r\n00:0012 LDI B,1\r\n";
    ui->GetHistoryBar()->SendMessage(WM_COMMAND, ID_DEBUG_RELOAD_HISTORY);
    // Two history lines plus the empty line after the final CR LF make three lines, hence the
    // subtraction of one.
    EXPECT_EQ(2, edit->GetLineCount() - 1);
    ice.history.clear();
    ui->GetHistoryBar()->SendMessage(WM_COMMAND, ID_DEBUG_CLEAR_HISTORY);
    EXPECT_NE(std::string::npos, ice.calls.find("clear "));
    EXPECT_EQ(0, edit->GetWindowTextLength());
}

TEST_F(DebugViews, ListingOpensColouredAndInstructionStepping)
{
    ice.disasm.ranges = { { 2, 3, ICE_RANGE_EXECUTED }, { 5, 5, ICE_RANGE_DATA }, { 6, 6, 1 }, { 39, 45, 0 } };
    C_IDEDisAsmView* view = OpenListing(40);
    ASSERT_TRUE(view);
    EXPECT_NE(std::string::npos, ice.calls.find("instruction-step "));
    C_IDEDisAsmDoc* doc = view->GetListingDoc();
    struct {
        int line;
        bool set;
        COLORREF back, text;
    } lines[] = { { 1, false }, { 2, true, 0xC8FFC8, 0x008000 }, { 3, true, 0xC8FFC8, 0x008000 },
                  { 5, true, 0xFFE1E1, 0x808080 }, { 6, false }, { 40, true, 0xC8FFC8, 0x008000 } };
    for (auto& l : lines) {
        EXPECT_EQ(l.set, !!doc->m_Edit.HasLineBackColor(l.line)) << l.line;
        if (l.set) {
            EXPECT_EQ(l.back, doc->m_Edit.GetLineBackColor(l.line)) << l.line;
            EXPECT_EQ(l.text, doc->m_Edit.GetLineTextColor(l.line)) << l.line;
        }
    }

    // Painted: the line's background right of its text, and the PC arrow without debugging.
    view->SetPCLine(2);
    C_IDEEditCtrl& listing = view->GetListing();
    listing.GoToLine(1);
    CRect rc;
    listing.GetClientRect(&rc);
    {
        vt::PaintedListing painted(listing, rc);
        int h = listing.GetLineHeight(), g = listing.GetGutterWidth();
        EXPECT_EQ(RGB(200, 200, 255), painted.At(g - 5, h + h / 2)) << "the arrow on line 2";
        EXPECT_NE(RGB(200, 200, 255), painted.At(g - 5, h / 2));
        EXPECT_EQ(0xC8FFC8u, painted.At(rc.right - 2, h + h / 2)) << "line 2's background";
        EXPECT_EQ(0xFFE1E1u, painted.At(rc.right - 2, 4 * h + h / 2)) << "line 5's background";
    }

    // Closing the debugger's only listing while the emulator lacks breakpoints (no board here)
    // asks before leaving debugging and keeps the window.
    {
        // The answerer cancels the prompt, so debugging continues and the view survives the close.
        vt::ModalAnswerer answerer(IDCANCEL);
        view->GetParentFrame()->SendMessage(WM_CLOSE);
        vt::PumpMessages();
        ASSERT_EQ(1u, answerer.Count());
        EXPECT_EQ("Warning: ", answerer.Last().caption);
        EXPECT_EQ(view, ui->GetDisAsmView());
    }
    // Closed by the debugger: stepping by source again.
    ice.calls.clear();
    // Closing through the manager switches stepping back to source level, and leaves no DisAsm
    // document open.
    ui->CloseDisAsm();
    vt::PumpMessages();
    EXPECT_EQ(nullptr, ui->GetDisAsmView());
    EXPECT_NE(std::string::npos, ice.calls.find("source-step "));
    EXPECT_EQ(nullptr, App()->FindDocTemplate("DisAsm")->GetFirstDocPosition());
}

TEST_F(DebugViews, PagingAtTheEndsAsksForAnotherPart)
{
    C_IDEDisAsmView* view = OpenListing(60);
    ASSERT_TRUE(view);
    C_IDEEditCtrl& listing = view->GetListing();
    // Each press returns the requests recorded so far, so consecutive presses accumulate. A reload
    // value of 4 asks for the part before and 3 for the part after.
    auto press = [&](UINT id) {
        listing.SendMessage(WM_COMMAND, id);
        return ice.requests;
    };
    listing.GoToLine(1);
    EXPECT_EQ(std::vector<int>{ 4 }, press(ID_TWK_PAGEUP)) << "Page Up on the first page";
    EXPECT_EQ((std::vector<int>{ 4, 4 }), press(ID_TWK_PAGEUP)) << "once per key press";
    ice.requests.clear();
    EXPECT_TRUE(press(ID_TWK_PAGEDOWN).empty()) << "Page Down in the middle";
    listing.GoToLine(60);
    EXPECT_EQ(std::vector<int>{ 3 }, press(ID_TWK_PAGEDOWN)) << "Page Down on the last page";
    EXPECT_EQ(1, listing.GetCaretLine()) << "the caret on line 1 of the new part";
}

// With ListingText's layout, the address field is 15 columns and the code field 9. After scrolling
// 14 columns, one address column remains; at 15 it is hidden. At 20 the code field keeps 24 - 20 =
// 4 columns, and at 24 it is gone. Button 0 always matches the gutter and button 3 (source) always
// shows.
TEST_F(DebugViews, HeaderFollowsTheHorizontalScroll)
{
    C_IDEDisAsmView* view = OpenListing(10);
    ASSERT_TRUE(view);
    C_IDEHeaderCtrl& header = view->GetHeader();
    C_IDEEditCtrl& listing = view->GetListing();
    int w = listing.GetCharWidth();
    struct {
        int scrolled;
        bool address, code;
        int addressWidth, codeWidth;
    } cases[] = { { 0, true, true, 15, 9 }, { 14, true, true, 1, 9 }, { 15, false, true, 0, 9 },
                  { 20, false, true, 0, 4 }, { 24, false, false, 0, 0 } };
    for (auto& c : cases) {
        view->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, c.scrolled));
        ASSERT_EQ(c.scrolled, listing.GetFirstColumn());
        EXPECT_EQ(listing.GetGutterWidth(), header.GetButton(0)->m_nWidth);
        EXPECT_EQ(c.address, !!header.GetButton(1)->m_bVisible) << c.scrolled;
        EXPECT_EQ(c.code, !!header.GetButton(2)->m_bVisible) << c.scrolled;
        if (c.address) {
            EXPECT_EQ(c.addressWidth * w, header.GetButton(1)->m_nWidth) << c.scrolled;
        }
        if (c.code) {
            EXPECT_EQ(c.codeWidth * w, header.GetButton(2)->m_nWidth) << c.scrolled;
        }
        EXPECT_TRUE(header.GetButton(3)->m_bVisible);
    }
}

TEST_F(DebugViews, ViewDisassemblyWithoutCodeWarnsAndOpensNothing)
{
    vt::ModalAnswerer answerer;
    // The fake's SourceToAddress always fails, so no source line has code to show.
    ui->ShowDisAsmForLine("C:\\nowhere\\main.asm", 3);
    ASSERT_EQ(1u, answerer.Count());
    EXPECT_EQ("Warning: ", answerer.Last().caption);
    EXPECT_EQ("No disassembly code mapping on this line. Please select another line to perform this action.",
              answerer.Last().text);
    EXPECT_EQ(nullptr, ui->GetDisAsmView());
    EXPECT_EQ(nullptr, App()->FindDocTemplate("DisAsm")->GetFirstDocPosition());
}

TEST_F(DebugViews, ClosingTheArrowsDocumentThenSteppingIsSafe)
{
    ice.source = dir.Write("main.asm", "        NOP\r\n        HALT\r\n");
    ice.sourceLine = 2;
    ASSERT_TRUE(ui->ShowCurrentPC());
    ASSERT_TRUE(ui->GetArrowView());
    CDocument* doc = ui->GetArrowView()->GetDocument();
    // Closing the document directly must clear the manager's arrow view. The next ShowCurrentPC
    // then opens the source again instead of reading the freed view.
    doc->OnCloseDocument();
    vt::PumpMessages();
    EXPECT_EQ(nullptr, ui->GetArrowView()) << "the freed view is not read";
    EXPECT_TRUE(ui->ShowCurrentPC());
    EXPECT_TRUE(ui->GetArrowView());
}

TEST_F(DebugViews, HistoryDoubleClickMovesTheHistoryMarkerBetweenSources)
{
    std::string lines;
    for (int i = 1; i <= 40; i++)
        lines += "        NOP\r\n";
    const std::string a = dir.Write("a.asm", lines), b = dir.Write("b.asm", lines);
    Show(ui->GetHistoryBar());
    C_IDEIceHistoryEdit* history = ui->GetHistoryBar()->GetEdit();
    history->SetWindowText("00:0010 NOP\r\n");
    // Since the fake maps any address to the scripted source and line, each double click on the
    // single history line lands on the chosen file and line. The result is that file's open
    // document, or null.
    auto doubleClick = [&](const std::string& path, int line) {
        ice.source = path;
        ice.sourceLine = line;
        history->SetSel(0, 0);
        history->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(2, 2));
        vt::PumpMessages();
        return dynamic_cast<CAsmIDEDoc*>(frame.p->FindOpenDocument(path.c_str()));
    };
    CAsmIDEDoc* docA = doubleClick(a, 30);
    ASSERT_TRUE(docA);
    EXPECT_EQ(30, docA->m_nHistoryLine);
    POSITION pos = docA->GetFirstViewPosition();
    auto* viewA = dynamic_cast<C_IDEEditorView*>(docA->GetNextView(pos));
    ASSERT_TRUE(viewA);
    EXPECT_EQ(30, viewA->m_nCaretLine) << "scrolled to the line";

    // Another entry in the same source moves it; one in another source takes it away from here.
    EXPECT_EQ(docA, doubleClick(a, 12));
    EXPECT_EQ(12, docA->m_nHistoryLine);
    CAsmIDEDoc* docB = doubleClick(b, 7);
    ASSERT_TRUE(docB);
    EXPECT_EQ(7, docB->m_nHistoryLine);
    EXPECT_EQ(0, docA->m_nHistoryLine);

    // A new debugging session starts with none.
    CAsmIDEDoc::MoveHistoryMarker(nullptr, 0);
    EXPECT_EQ(0, docB->m_nHistoryLine);
    EXPECT_EQ(0, docA->m_nHistoryLine);
}

TEST_F(DebugViews, GoToRequestShowsTheListingAtTheAddress)
{
    C_IDEDisAsmView* view = OpenListing(30);
    ASSERT_TRUE(view);
    ice.listingLine = 17;
    EXPECT_EQ(TRUE, view->SendMessage(WM_DISASM_GOTO, 0, 0x20));
    EXPECT_EQ(17, view->GetListingDoc()->m_nPCLine);
    EXPECT_EQ(17, view->GetListing().GetCaretLine());
    // From the strip: Go with its two fields.
    ice.listingLine = 9;
    view->GetGotoBar().SetDlgItemText(IDC_GOTO_SPACE, "0");
    view->GetGotoBar().SetDlgItemText(IDC_GOTO_ADDRESS, "0x20");
    view->GetGotoBar().SendMessage(WM_COMMAND, MAKEWPARAM(IDC_GOTO_GO, BN_CLICKED));
    EXPECT_EQ(9, view->GetListingDoc()->m_nPCLine);
    EXPECT_EQ(0x20u, view->GetGotoBar().m_dwGotoAddress);
}

TEST_F(DebugViews, HistoryWithoutSourceSearchesTheActiveListing)
{
    C_IDEDisAsmView* view = OpenListing(20);
    ASSERT_TRUE(view);
    // The search runs in the active listing, so the disassembly view must be the active view.
    ASSERT_EQ(view, frame.p->GetActiveFrame()->GetActiveView());
    Show(ui->GetHistoryBar());
    C_IDEIceHistoryEdit* history = ui->GetHistoryBar()->GetEdit();
    // No source for any address: the go-to request, then the search for the line's address.
    ice.listingLine = 2;
    history->SetWindowText("00:0015 LDI A,5\r\n");
    history->SetSel(0, 0);
    history->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(2, 2));
    vt::PumpMessages();
    EXPECT_EQ(2, view->GetListingDoc()->m_nPCLine) << "the go-to request";
    EXPECT_EQ(5, view->GetListing().GetCaretLine()) << "the listing line of 00:0015";
    // A line that does not start with an address does nothing.
    history->SetWindowText("no address here\r\n");
    view->GetListing().GoToLine(1);
    history->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(2, 2));
    vt::PumpMessages();
    EXPECT_EQ(1, view->GetListing().GetCaretLine());
}

TEST_F(DebugViews, ListingMenuAndCaretPosition)
{
    C_IDEDisAsmView* view = OpenListing(12);
    ASSERT_TRUE(view);
    C_IDEEditCtrl& listing = view->GetListing();
    // Columns count from 1, as in the source views.
    listing.GoToLineColumn(3, 0);
    listing.OnCaretMoved();
    EXPECT_EQ(CString("Ln 3, Col 1"), frame.p->GetStatusBar()->GetPaneText(3));
    listing.GoToLineColumn(3, 5);
    listing.OnCaretMoved();
    EXPECT_EQ(CString("Ln 3, Col 6"), frame.p->GetStatusBar()->GetPaneText(3));

    // The "DisAsm" menu's Edit popup with the breakpoint and source items on top.
    CMenu bar;
    CMenu* popup = listing.BuildListingMenu(bar);
    ASSERT_TRUE(popup);
    std::vector<std::string> items;
    for (UINT i = 0; i < popup->GetMenuItemCount(); i++) {
        CString text;
        popup->GetMenuString(i, text, MF_BYPOSITION);
        // Separators have no text and are recorded as "-".
        items.push_back(text.IsEmpty() ? "-" : (LPCSTR)text);
    }
    std::vector<std::string> want = { "Toggle Breakpoint\tF9", "Enable Breakpoint", "-", "Modify Source", "-",
                                      "&Copy\tCtrl+C", "&Paste\tCtrl+V", "-", "Select &All\tCtrl+A", "-",
                                      "&Find...\tCtrl+F", "F&ind in Files..." };
    EXPECT_EQ(want, items);
    EXPECT_EQ(ID_DEBUG_ENABLE_BREAKPOINT, (int)popup->GetMenuItemID(1));
    bar.DestroyMenu();
}

TEST_F(DebugViews, StopReloadsTheShownHistoryWhenAutoReloadIsOn)
{
    Show(ui->GetHistoryBar());
    C_IDEIceHistoryEdit* edit = ui->GetHistoryBar()->GetEdit();
    ice.history = "00:0010 LDI A,5\r\n";
    // Auto Reload is on from the start, so a stop reloads the shown history: 17 characters.
    ui->UpdateDebugWindows(TRUE, TRUE);
    EXPECT_EQ((int)ice.history.size(), edit->GetWindowTextLength());
    ui->GetHistoryBar()->SendMessage(WM_COMMAND, ID_DEBUG_AUTO_RELOAD);   // off
    ice.history = "00:0012 LDI B,1\r\n00:0014 SUB A,B\r\n";
    ui->UpdateDebugWindows(TRUE, TRUE);
    EXPECT_NE((int)ice.history.size(), edit->GetWindowTextLength()) << "kept without auto reload";
}

TEST_F(DebugViews, AnAddressWithoutSourceAndWithoutItsListingFileSaysSo)
{
    // The path names a file that was never written. AddressToListing still returns it, and the
    // missing file is reported instead of opened.
    ice.listing = dir.File("gone.dis");
    vt::ModalAnswerer answerer;
    EXPECT_FALSE(ui->ShowCurrentPC());
    ASSERT_EQ(1u, answerer.Count());
    EXPECT_EQ("Error: ", answerer.Last().caption);
    EXPECT_EQ("Disassembled assembly file " + ice.listing + " does not exist !!", answerer.Last().text);
    EXPECT_EQ(nullptr, ui->GetDisAsmView());
}

TEST_F(DebugViews, AListingClosedBehindTheManagersBackIsNotTouched)
{
    C_IDEDisAsmView* view = OpenListing(10);
    ASSERT_TRUE(view);
    // The document is closed without going through the manager. The manager must then report no
    // listing, find no PC line, and refresh breakpoints and colours without touching the freed
    // view.
    view->GetListingDoc()->OnCloseDocument();
    vt::PumpMessages();
    EXPECT_EQ(nullptr, ui->GetDisAsmView());
    EXPECT_EQ(-1, ui->FindPCListingLine(ICE_LISTING_SHOW, TRUE));
    ui->RefreshBreakpoints();
    ui->ColorListingRanges();
}

} // namespace

// The frame makes no debug bar; a saved layout that names them has them made while it is
// restored, each where a restore puts it with the bars made beforehand: docked and shown,
// floated, docked and hidden.
TEST(DebugBarsOnDemand, ASavedLayoutNamingThemMakesThemAtTheirSavedPlaces)
{
    CRect registerRect, watchRect;
    {
        vt::MainFrame frame;
        ASSERT_TRUE(frame.p);
        auto* ui = dynamic_cast<C_IDEIceUIMgr*>(frame.p->GetIceUIMgr());
        ASSERT_TRUE(ui && ui->EnsureBars());
        // The register bar is docked and shown, the watch bar floated at (300, 200) and shown, and
        // the memory bar left docked and hidden.
        vt::ShowBar(frame.p, ui->GetListBar(0));
        frame.p->FloatControlBar(ui->GetListBar(1), CPoint(300, 200), CBRS_ALIGN_TOP);
        vt::ShowBar(frame.p, ui->GetListBar(1));
        // Where a restore puts them with the bars there.
        frame.p->SaveBarState(MAINFRAME_BARSTATE);
        frame.p->RestoreBarState(MAINFRAME_BARSTATE);
        vt::PumpMessages();
        ui->GetListBar(0)->GetWindowRect(&registerRect);
        ui->GetListBar(1)->GetParentFrame()->GetWindowRect(&watchRect);
        frame.Close();
    }
    vt::MainFrame frame;
    ASSERT_TRUE(frame.p);
    auto* ui = dynamic_cast<C_IDEIceUIMgr*>(frame.p->GetIceUIMgr());
    ASSERT_TRUE(ui);
    EXPECT_TRUE(ui->HasBars()) << "made by the restore";
    auto* registerBar = frame.p->GetControlBar(0xE710);
    ASSERT_TRUE(registerBar);
    EXPECT_TRUE(registerBar->IsVisible());
    ASSERT_TRUE(registerBar->m_pDockBar);
    // CDockBar keeps a null placeholder at index 0 of its bar array, so a bar found in its rows
    // has an index above 0.
    EXPECT_LT(0, registerBar->m_pDockBar->FindBar(registerBar)) << "in its dock bar's rows";
    CRect rect;
    registerBar->GetWindowRect(&rect);
    EXPECT_EQ(registerRect, rect);
    auto* watchBar = frame.p->GetControlBar(0xE711);
    ASSERT_TRUE(watchBar);
    EXPECT_TRUE(watchBar->IsFloating() && watchBar->IsVisible());
    watchBar->GetParentFrame()->GetWindowRect(&rect);
    // Only the floating frame's top left is compared.
    EXPECT_EQ(watchRect.TopLeft(), rect.TopLeft());
    auto* memoryBar = frame.p->GetControlBar(0xE712);
    ASSERT_TRUE(memoryBar && memoryBar->m_pDockBar);
    EXPECT_FALSE(memoryBar->IsVisible());
    EXPECT_EQ(AFX_IDW_DOCKBAR_BOTTOM, memoryBar->m_pDockBar->GetDlgCtrlID());
    // Their tabs came with them.
    EXPECT_EQ(0xE900, ui->GetListTab(0)->GetDlgCtrlID());
}
