// The debug list bars on the simulated board: registers, watches, memory,
// options and stack pages as trees and hex-edit windows, the bars' menus and
// formats, and the memory dump. The board's trace tells what reached it.
#include <gtest/gtest.h>
#include <shlobj.h>
#include <algorithm>
#include "components/ToyTarget/ToyTarget.h"
#include "ide/debugger/IDEIceMgr.h"
#include "ide/debugger/IDEIceTreeCtrl.h"
#include "ide/debugger/IDEIceUIMgr.h"
#include "ide/debugger/IDEListTab.h"
#include "ide/memory/IDEMemoryDumpDlg.h"
#include "ide/memory/IDEMemoryEditWnd.h"
#include "ide/app/AsmIDE.h"
#include "resources/ideres.h"
#include "tests/ide/debugger/board_fixture.h"
#include "tests/ide/debugger/debugviews_fakes.h"
#include "tests/ide/app/mainframe_fixture.h"
#include "files/ChosenPath.h"
#include "files/UserFile.h"

namespace {

enum { BAR_REGISTER, BAR_WATCH, BAR_MEMORY, BAR_OPTION, BAR_STACK };

TEST(DebugTreeText, ValuesInEachFormat)
{
    struct Case {
        DWORD value;
        int bits;
        int format;
        const char* text;
    } cases[] = {
        { 5, 8, ICETREE_FORMAT_BIN, "00000101b" },   { 0xABC, 12, ICETREE_FORMAT_HEX, "0xABC" },
        { 0x1, 16, ICETREE_FORMAT_HEX, "0x0001" },   { 0, 0, ICETREE_FORMAT_HEX, "0x0" },
        { 200, 8, ICETREE_FORMAT_DEC, "200" },       { 0xFFFFFFFF, 32, ICETREE_FORMAT_DEC, "4294967295" },
        { 3, 4, 7, "" },
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.text, (LPCSTR)IceFormatValue(c.value, c.bits, c.format)) << c.value << " " << c.format;
    EXPECT_EQ(12, IceValueBits(ICE_KIND_NIBBLES, 3));
    EXPECT_EQ(32, IceValueBits(ICE_KIND_DWORD, 1));
    EXPECT_EQ(0, IceValueBits(9, 1));
}

TEST(DebugTreeText, DroppedTextLosesOuterTabsThenBlanks)
{
    struct Case {
        std::string in, out;
    } cases[] = {
        { "\tCOUNT\t", "COUNT" },
        { "  COUNT  ", "COUNT" },
        { " \tCOUNT", "\tCOUNT" },   // a tab inside leading blanks stays
        { "\t \t", "" },
        { std::string(255, 'A'), std::string(255, 'A') },
        { std::string(256, 'A'), "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.out, (LPCSTR)C_IDEIceWatchTreeCtrl::CleanDroppedText(c.in.c_str())) << c.in.size();
}

TEST(MemoryDumpText, LinesOfBytesAndWords)
{
    BYTE data[16];
    for (int i = 0; i < 16; i++)
        data[i] = (BYTE)(0x41 + i);
    data[0] = 0x12, data[1] = 0x34, data[2] = 0x7F, data[3] = 0x80;
    CString full = C_IDEMemoryDumpDlg::FormatLine(1, 0x100, data, 16, 16, 1, FALSE);
    EXPECT_STREQ("01:000100\t12 34 7F 80 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50\t\t.4\x7F.EFGHIJKLMNOP\n", (LPCSTR)full);
    CString shortLine = C_IDEMemoryDumpDlg::FormatLine(0, 0x110, data + 4, 4, 16, 1, FALSE);
    EXPECT_EQ(std::string("00:000110\t45 46 47 48") + std::string(36, ' ') + "\t\tEFGH" + std::string(12, ' ') + "\n",
              (LPCSTR)shortLine);
    CString words = C_IDEMemoryDumpDlg::FormatLine(0, 0x100, data, 16, 16, 1, TRUE);
    EXPECT_EQ(0, std::string((LPCSTR)words).find("00:000100\t1234 7F80 4546")) << (LPCSTR)words;
    CString shortWords = C_IDEMemoryDumpDlg::FormatLine(0, 0x100, data, 4, 16, 1, TRUE);
    EXPECT_NE(std::string::npos, std::string((LPCSTR)shortWords).find("1234 7F80" + std::string(30, ' ') + "\t\t"));
    EXPECT_EQ(MEMUNIT_NIBBLE, C_IDEMemoryEditAgent::UnitOfKind(ICE_KIND_NIBBLES));
    EXPECT_EQ(MEMUNIT_WORD, C_IDEMemoryEditAgent::UnitOfKind(ICE_KIND_WORDS));
    EXPECT_EQ(MEMUNIT_BYTE, C_IDEMemoryEditAgent::UnitOfKind(ICE_KIND_BYTES));
    EXPECT_EQ(MEMUNIT_DWORD, C_IDEMemoryEditAgent::UnitOfKind(ICE_KIND_DWORD));
    EXPECT_EQ(MEMUNIT_BYTE, C_IDEMemoryEditAgent::UnitOfKind(ICE_KIND_BITS));
    // The addresses a block holds: bytes of data by the kind, 4-bit cells by the item's width.
    struct { int kind; DWORD bytes; int width; DWORD addresses; } counts[] = {
        {ICE_KIND_NIBBLES, 8, 16, 16}, {ICE_KIND_NIBBLES, 8, 15, 15}, {ICE_KIND_NIBBLES, 8, 0, 16},
        {ICE_KIND_NIBBLES, 8, 99, 16}, {ICE_KIND_WORDS, 8, 4, 4}, {ICE_KIND_DWORD, 32, 8, 8},
        {ICE_KIND_BYTES, 8, 8, 8},
    };
    for (auto& c : counts)
        EXPECT_EQ(c.addresses, C_IDEMemoryDumpDlg::AddressCount(c.kind, c.bytes, c.width)) << c.kind << " " << c.width;
}

class DebugLists : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(frame.p);
        ui = vt::UseAsMainWindow(frame.p);
        ice = frame.p->GetIceMgr();
        ASSERT_TRUE(ice && ui);
        CString strPart = "KV61A-S28", strObj = board.Obj().c_str(), strSecond;
        ASSERT_TRUE(ice->Init() && ice->SelectPart(strPart)
                    && ice->StartDebug(strPart, strObj, strSecond, 0xFFFF, 0, "USB"));
        for (int i = 0; i < 3; i++)
            vt::ShowBar(frame.p, ui->GetListBar(i));
    }
    void TearDown() override
    {
        if (ice && ice->IsDebugging())
            ice->CloseDebug();
        AfxGetApp()->CloseAllDocuments(TRUE);
        vt::PumpMessages();
        AfxGetApp()->m_pMainWnd = nullptr;
    }
    void WaitStop() { vt::WaitBoardStop(ice, frame.hWnd); }
    // Runs to the CALL on main.asm's line 14 and steps into the routine; the lists follow.
    void StopInsideTheCalledRoutine()
    {
        ASSERT_EQ(0, ice->GetBreakpointList()->Add(board.File("main.asm").c_str(), 14));
        ASSERT_TRUE(ice->Run());
        WaitStop();
        ASSERT_TRUE(ice->StepInto());
        WaitStop();
        ui->UpdateDebugWindows(TRUE, FALSE);
    }
    C_IDEIceTreeCtrl* Tree(int bar) { return ui->GetListTab(bar)->GetPageTree(0); }
    int RowOf(C_IDEIceTreeCtrl* tree, const char* name)
    {
        for (int r = 0; r < tree->GetItemCount(); r++)
            if (tree->GetItemText(tree->RowItem(r)) == name)
                return r;
        return -1;
    }
    // A cell's text as the list paints it: asked of the tab.
    std::string Cell(C_IDEIceTreeCtrl* tree, int row, int column)
    {
        char sz[256] = "";
        tree->TWKListCtrl::GetItemText(row, column, sz, sizeof sz);
        return sz;
    }
    std::vector<std::pair<UINT, std::string>> MenuOf(int bar)
    {
        CMenu menu;
        menu.CreatePopupMenu();
        ui->GetListBar(bar)->AddContextMenuItems(&menu);
        std::vector<std::pair<UINT, std::string>> items;
        for (int i = 0; i < (int)menu.GetMenuItemCount(); i++) {
            char sz[64] = "";
            menu.GetMenuString(i, sz, sizeof sz, MF_BYPOSITION);
            items.push_back({ menu.GetMenuItemID(i), sz });
        }
        menu.DestroyMenu();
        return items;
    }

    vt::BoardAndSample board;
    vt::MainFrame frame;
    C_IDEIceMgr* ice = nullptr;
    C_IDEIceUIMgr* ui = nullptr;
};

TEST_F(DebugLists, PagesGoToTheirBarsAndShowValues)
{
    int pages[5] = { 1, 1, 3, 1, 1 };
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(pages[i], ui->GetListTab(i)->GetPageCount()) << i;
    C_IDEIceTreeCtrl* regs = Tree(BAR_REGISTER);
    ASSERT_TRUE(regs);
    EXPECT_EQ(80, regs->GetColumnWidth(1)) << "no saved widths: every shown column 80";
    int timer = RowOf(regs, "Timer"), b = RowOf(regs, "B"), a = RowOf(regs, "A");
    ASSERT_GE(timer, 0);
    ASSERT_GE(b, 0);
    EXPECT_EQ("----", Cell(regs, timer, 1));
    EXPECT_FALSE(regs->CanEditCell(timer, 1));
    EXPECT_TRUE(regs->CanEditCell(b, 1));
    EXPECT_FALSE(regs->CanEditCell(b, 0));
    EXPECT_EQ(regs->GetItemCountKept(), 7);
    (void)a;

    // Values typed in any notation give the same number; the same value again writes nothing.
    for (const char* text : { "12h", "0x12", "18" }) {
        EXPECT_TRUE(regs->SetCellText(b, 1, text)) << text;
        EXPECT_EQ("0x12", Cell(regs, b, 1)) << text;
    }
    EXPECT_EQ(1u, board.Count("register 1 = 0x12"));
    EXPECT_FALSE(regs->SetCellText(b, 1, "twelve"));

    // The bar's format commands act on the selected row of the active page.
    regs->SelectItem(regs->RowItem(b));
    ui->GetListBar(BAR_REGISTER)->SendMessage(WM_COMMAND, ID_DEBUG_DISPLAY_BINARY);
    EXPECT_EQ("00010010b", Cell(regs, b, 1));
    EXPECT_EQ(ICETREE_FORMAT_BIN, ui->GetListTab(BAR_REGISTER)->GetDisplayFormat());
    ui->GetListBar(BAR_REGISTER)->SendMessage(WM_COMMAND, ID_DEBUG_DISPLAY_DECIMAL);
    EXPECT_EQ("18", Cell(regs, b, 1));

    // The menus: formats with the current one checked, "Delete" only in the watch bar, nothing for memory.
    auto regMenu = MenuOf(BAR_REGISTER);
    ASSERT_EQ(4u, regMenu.size());
    EXPECT_EQ((UINT)ID_DEBUG_DISPLAY_DECIMAL, regMenu[0].first);
    EXPECT_EQ("Hexadecimal Display", regMenu[1].second);
    EXPECT_EQ((UINT)ID_DEBUG_DISPLAY_BINARY, regMenu[2].first);
    auto watchMenu = MenuOf(BAR_WATCH);
    ASSERT_EQ(6u, watchMenu.size());
    EXPECT_EQ("Delete", watchMenu[0].second);
    EXPECT_TRUE(MenuOf(BAR_MEMORY).empty());

    // Column widths are kept per page name across a rebuild.
    regs->SetColumnWidth(1, 123);
    ui->SetDebugTarget(regs->m_pTarget, TRUE);
    EXPECT_EQ(123, Tree(BAR_REGISTER)->GetColumnWidth(1));
    EXPECT_EQ(80, Tree(BAR_STACK)->GetColumnWidth(1));
}

// A page the ICE says is not to be shown.
struct HiddenPage final : I_IceDebugPage {
    int GetItemCount() override { return 0; }
    void* GetFirstPosition() override { return nullptr; }
    void* GetPositionOf(int) override { return nullptr; }
    I_IceDebugItem* GetNext(void**) override { return nullptr; }
    I_IceDebugItem* GetAt(void**) override { return nullptr; }
    int GetType() override { return ICE_PAGE_REGISTERS; }
    int GetName(char* buffer) override { return lstrcpyA(buffer, "Hidden") ? 0 : -1; }
    void* GetBuffer() override { return nullptr; }
    void Reserved8() override {}
    int IsShown() override { return 0; }
};

TEST_F(DebugLists, NameColoursAndHiddenPages)
{
    C_IDEIceTreeCtrl* regs = Tree(BAR_REGISTER);
    CClientDC dc(regs);
    auto colours = [&](int row, int column) {
        TWKListPaintContext ctx(&dc);
        ctx.m_item.iItem = row;
        ctx.m_nColumn = column;
        regs->PickItemColors(&ctx);
        return ctx.m_crText;
    };
    EXPECT_EQ(RGB(0, 0, 255), colours(RowOf(regs, "B"), 0)) << "editable: blue";
    EXPECT_EQ(RGB(255, 0, 0), colours(RowOf(regs, "Timer"), 0)) << "no value: red";
    EXPECT_EQ(RGB(0, 0, 0), colours(RowOf(regs, "B"), 1));
    ASSERT_TRUE(ice->Run());
    EXPECT_EQ(RGB(0x7F, 0x7F, 0x7F), colours(RowOf(regs, "B"), 1)) << "busy: grey";
    WaitStop();

    HiddenPage hidden;
    C_IDEListTab* tab = ui->GetListTab(BAR_REGISTER);
    EXPECT_FALSE(tab->AddPage(regs->m_pTarget, &hidden, 9, 0xE930));
    EXPECT_EQ(1, tab->GetPageCount());
}

TEST_F(DebugLists, EditsRefusedWhileRunningAndWithoutText)
{
    C_IDEIceTreeCtrl* regs = Tree(BAR_REGISTER);
    int b = RowOf(regs, "B");
    NMLVDISPINFOA info;
    memset(&info, 0, sizeof info);
    info.hdr.hwndFrom = regs->GetSafeHwnd();
    info.hdr.idFrom = regs->GetDlgCtrlID();
    info.hdr.code = LVN_BEGINLABELEDITA;
    info.item.iItem = b;
    info.item.iSubItem = 1;
    CWnd* tab = ui->GetListTab(BAR_REGISTER);
    EXPECT_EQ(0, tab->SendMessage(WM_NOTIFY, info.hdr.idFrom, (LPARAM)&info)) << "stopped: the value may be edited";
    info.item.iSubItem = 0;
    EXPECT_EQ(1, tab->SendMessage(WM_NOTIFY, info.hdr.idFrom, (LPARAM)&info)) << "names are not edited";
    info.hdr.code = LVN_ENDLABELEDITA;
    info.item.iSubItem = 1;
    info.item.pszText = nullptr;
    size_t before = board.Count("register 1 =");
    EXPECT_EQ(0, tab->SendMessage(WM_NOTIFY, info.hdr.idFrom, (LPARAM)&info));
    EXPECT_EQ(before, board.Count("register 1 ="));

    ASSERT_TRUE(ice->Run());
    info.hdr.code = LVN_BEGINLABELEDITA;
    EXPECT_EQ(1, tab->SendMessage(WM_NOTIFY, info.hdr.idFrom, (LPARAM)&info)) << "running: refused";
    EXPECT_EQ(nullptr, regs->EditLabel(b, 1));
    WaitStop();
}

TEST_F(DebugLists, WatchExpressionsMembersValuesAndDeletion)
{
    auto* watch = dynamic_cast<C_IDEIceWatchTreeCtrl*>(Tree(BAR_WATCH));
    ASSERT_TRUE(watch);
    ASSERT_TRUE(watch->m_hEntryRow);
    EXPECT_EQ(watch, (CWnd*)watch->m_DropTarget.m_pTree);
    int entry = watch->ItemRow(watch->m_hEntryRow);
    EXPECT_EQ(0, entry);
    EXPECT_TRUE(watch->CanEditCell(entry, 0));
    EXPECT_FALSE(watch->CanEditCell(entry, 1));
    EXPECT_FALSE(watch->SetCellText(entry, 0, "   "));

    ASSERT_TRUE(watch->SetCellText(entry, 0, "COUNT"));
    EXPECT_EQ(1, watch->m_nEntryIndex);
    EXPECT_EQ(1, watch->ItemRow(watch->m_hEntryRow)) << "a new entry row follows";
    HTREEITEM count = watch->RowItem(0);
    EXPECT_STREQ("COUNT", (LPCSTR)watch->GetItemText(count));
    HTREEITEM low = watch->GetChildItem(count);
    ASSERT_TRUE(low);
    EXPECT_STREQ("low", (LPCSTR)watch->GetItemText(low));
    EXPECT_STREQ("high", (LPCSTR)watch->GetItemText(watch->GetNextSiblingItem(low)));
    std::string value = Cell(watch, 0, 1);
    EXPECT_FALSE(value.empty());
    EXPECT_EQ(std::string::npos, value.find("0X")) << value;
    for (char c : value.substr(value.find("0x") == 0 ? 2 : 0))
        EXPECT_FALSE(islower((unsigned char)c)) << value;

    // A member's value is written through the watch interface.
    watch->Expand(count, TVE_EXPAND);
    int lowRow = watch->ItemRow(low);
    ASSERT_TRUE(watch->CanEditCell(lowRow, 1));
    EXPECT_TRUE(watch->SetCellText(lowRow, 1, " 5 "));
    EXPECT_EQ(1u, board.Count("watch 9 SetText"));
    EXPECT_TRUE(ui->GetListTab(BAR_WATCH));
    static_cast<C_IDEWatchListTab*>(ui->GetListTab(BAR_WATCH))->RefreshWatch();
    EXPECT_TRUE(watch->GetChildItem(watch->RowItem(0))) << "members again after a refresh";

    // The entry row is neither deleted nor dragged; a watch's deletion releases its handle.
    watch->SelectItem(watch->m_hEntryRow);
    EXPECT_FALSE(watch->DeleteSelected());
    EXPECT_FALSE(ui->GetListTab(BAR_WATCH)->CanDragItem(watch->GetDlgCtrlID(), watch->m_hEntryRow));
    EXPECT_TRUE(ui->GetListTab(BAR_WATCH)->CanDragItem(watch->GetDlgCtrlID(), watch->RowItem(0)));
    EXPECT_FALSE(ui->GetListTab(BAR_OPTION)->CanDragItem(0, watch->RowItem(0)));
    watch->SelectItem(watch->RowItem(lowRow));
    watch->SendMessage(WM_KEYDOWN, VK_DELETE, 0x530001);
    EXPECT_EQ(1u, board.Count("watch 18 Release"));
    EXPECT_EQ(0, watch->ItemRow(watch->m_hEntryRow));
    EXPECT_EQ(0, watch->m_nEntryIndex);
}

// Records the part of a window each paint redraws (its update region's box), whatever sends
// the paint.
class PaintSpy {
public:
    explicit PaintSpy(CWnd* pWnd) : m_hWnd(pWnd->GetSafeHwnd())
    {
        s_spies.push_back(this);
        m_old = (WNDPROC)::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, (LONG_PTR)&PaintSpy::Proc);
    }
    ~PaintSpy()
    {
        ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, (LONG_PTR)m_old);
        s_spies.erase(std::find(s_spies.begin(), s_spies.end(), this));
    }
    std::vector<CRect> paints;

private:
    static LRESULT CALLBACK Proc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
    {
        for (PaintSpy* spy : s_spies) {
            if (spy->m_hWnd != hWnd)
                continue;
            CRect rc;
            if (msg == WM_PAINT && ::GetUpdateRect(hWnd, &rc, FALSE))
                spy->paints.push_back(rc);
            return ::CallWindowProcA(spy->m_old, hWnd, msg, wParam, lParam);
        }
        return 0;
    }
    static std::vector<PaintSpy*> s_spies;
    HWND m_hWnd;
    WNDPROC m_old = nullptr;
};
std::vector<PaintSpy*> PaintSpy::s_spies;

// A stop reads every watch again but repaints only the rows whose text changed: many watches
// that kept their values cost no paint (the whole list was painted at every stop); a page
// that is not shown paints once, whole and right, when it is.
TEST_F(DebugLists, AStopRepaintsOnlyTheWatchRowsThatChanged)
{
    auto* watch = dynamic_cast<C_IDEIceWatchTreeCtrl*>(Tree(BAR_WATCH));
    ASSERT_TRUE(watch);
    for (const char* name : { "COUNT", "LED_PORT", "PLAY", "Beep", "loop", "spare" })
        ASSERT_TRUE(watch->SetCellText(watch->ItemRow(watch->m_hEntryRow), 0, name)) << name;
    watch->Expand(watch->RowItem(0), TVE_EXPAND);
    vt::PumpMessages();
    ASSERT_TRUE(watch->IsWindowVisible());
    HTREEITEM low = watch->GetChildItem(watch->RowItem(0));
    ASSERT_TRUE(low);
    int lowRow = watch->ItemRow(low);
    std::vector<std::string> before;
    for (int r = 0; r < watch->GetItemCount(); r++)
        before.push_back(Cell(watch, r, 1));

    PaintSpy spy(watch);
    for (int i = 0; i < 3; i++) {
        ASSERT_TRUE(ice->StepOver());
        WaitStop();
        vt::PumpMessages();
    }
    EXPECT_EQ(0u, spy.paints.size()) << "three stops, nothing changed in the watches";
    EXPECT_EQ(low, watch->GetChildItem(watch->RowItem(0))) << "the member rows stay";

    // A member written: its row alone is painted again, with its new value.
    ASSERT_TRUE(watch->SetCellText(lowRow, 1, "0x3C"));
    vt::PumpMessages();
    CRect rcLow;
    watch->GetItemRect(low, &rcLow, LVIR_BOUNDS);
    ASSERT_EQ(1u, spy.paints.size());
    EXPECT_EQ(rcLow.top, spy.paints[0].top);
    EXPECT_EQ(rcLow.bottom, spy.paints[0].bottom);
    EXPECT_NE(std::string::npos, Cell(watch, lowRow, 1).find("3C")) << Cell(watch, lowRow, 1);
    for (int r = 0; r < watch->GetItemCount(); r++)
        if (r != lowRow) {
            EXPECT_EQ(before[(size_t)r], Cell(watch, r, 1)) << r;
        }

    // The bar hidden: stops and writes paint nothing; shown again, the list paints whole.
    spy.paints.clear();
    frame.p->ShowControlBar(ui->GetListBar(BAR_WATCH), FALSE, FALSE);
    vt::PumpMessages();
    ASSERT_TRUE(watch->SetCellText(lowRow, 1, "0x2A"));
    ASSERT_TRUE(ice->StepOver());
    WaitStop();
    vt::PumpMessages();
    EXPECT_EQ(0u, spy.paints.size());
    vt::ShowBar(frame.p, ui->GetListBar(BAR_WATCH));
    CRect rcClient;
    watch->GetClientRect(&rcClient);
    ASSERT_FALSE(spy.paints.empty());
    EXPECT_EQ(rcClient.Height(), spy.paints.back().Height());
    EXPECT_NE(std::string::npos, Cell(watch, lowRow, 1).find("2A")) << Cell(watch, lowRow, 1);
}

// An expression typed on the entry row, or dropped onto a watch row, that the emulator cannot
// evaluate is not dropped without a word: a register's name is told where its value is, any other
// name that it was not added.
TEST_F(DebugLists, AWatchTheEmulatorRefusesIsSaidWhy)
{
    auto* watch = dynamic_cast<C_IDEIceWatchTreeCtrl*>(Tree(BAR_WATCH));
    ASSERT_TRUE(watch);
    const struct {
        const char* typed;
        const char* said;
    } cases[] = {
        { "C", "C is a register: the Register window shows its value. A watch takes a name the emulator evaluates, "
               "such as a symbol of the program." },
        { "nosuch", "The emulator cannot evaluate nosuch: no watch was added." },
    };
    vt::ModalAnswerer answerer(IDOK);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        size_t nAsked = answerer.Count();
        CEdit* edit = watch->EditLabel(watch->ItemRow(watch->m_hEntryRow), 0);
        ASSERT_TRUE(edit);
        edit->SetWindowText(c.typed);
        edit->SendMessage(WM_KEYDOWN, VK_RETURN);
        ASSERT_EQ(nAsked + 1, answerer.Count());
        EXPECT_EQ(c.said, answerer.Last().text);
        EXPECT_EQ(0, watch->ItemRow(watch->m_hEntryRow)) << "no watch row";
        EXPECT_EQ(0, watch->m_nEntryIndex);
    }
    // Dropped onto a watch row, it is said alike, and no row without a value is left before it.
    ASSERT_TRUE(watch->SetCellText(watch->ItemRow(watch->m_hEntryRow), 0, "COUNT"));
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("dropped ") + c.typed);
        size_t nAsked = answerer.Count();
        CRect rc;
        watch->GetItemRect(watch->RowItem(0), &rc, LVIR_LABEL);
        CString text = c.typed;
        POINT pt = { rc.left + 2, rc.top + 2 };
        watch->SendMessage(WM_ICE_WATCH_TEXT_DROPPED, (WPARAM)&text, (LPARAM)&pt);
        ASSERT_EQ(nAsked + 1, answerer.Count());
        EXPECT_EQ(c.said, answerer.Last().text);
        EXPECT_STREQ("COUNT", (LPCSTR)watch->GetItemText(watch->RowItem(0)));
        EXPECT_EQ(1, watch->ItemRow(watch->m_hEntryRow));
        EXPECT_EQ(1, watch->m_nEntryIndex);
    }
}

TEST_F(DebugLists, RowsDraggedBetweenPagesAndWithinOne)
{
    auto* watch = dynamic_cast<C_IDEIceWatchTreeCtrl*>(Tree(BAR_WATCH));
    C_IDEIceTreeCtrl* regs = Tree(BAR_REGISTER);
    HTREEITEM b = regs->RowItem(RowOf(regs, "B"));
    // Dropped on the entry row: a copy appended at the end.
    ASSERT_TRUE(watch->DropItem(regs, b, watch->m_hEntryRow));
    EXPECT_EQ(1u, board.Count("target 7 CopyItem 0 1 1 -1"));
    EXPECT_STREQ("B", (LPCSTR)watch->GetItemText(watch->RowItem(0)));
    // Dropped on a watch row: inserted before it.
    HTREEITEM c = regs->RowItem(RowOf(regs, "C"));
    ASSERT_TRUE(watch->DropItem(regs, c, watch->RowItem(0)));
    EXPECT_EQ(1u, board.Count("target 7 CopyItem 0 2 1 0"));
    EXPECT_STREQ("C", (LPCSTR)watch->GetItemText(watch->RowItem(0)));
    EXPECT_EQ(2, watch->m_nEntryIndex);
    // Moved within one tree: target slot 6; onto itself: nothing.
    EXPECT_FALSE(watch->MoveItem(watch->RowItem(0), watch->RowItem(0)));
    ASSERT_TRUE(watch->MoveItem(watch->RowItem(0), watch->m_hEntryRow));
    EXPECT_EQ(1u, board.Count("target 6 MoveItem 1 0 -1"));
    EXPECT_STREQ("B", (LPCSTR)watch->GetItemText(watch->RowItem(0)));
    EXPECT_STREQ("C", (LPCSTR)watch->GetItemText(watch->RowItem(1)));
    // A child row drags its top-level item.
    EXPECT_EQ(watch->RowItem(0), watch->TopLevelOf(watch->RowItem(0)));
    // Text dropped from an editor on the entry row becomes a watch.
    CRect rc;
    watch->GetItemRect(watch->m_hEntryRow, &rc, LVIR_LABEL);
    CString text = "\t COUNT \t";
    POINT pt = { rc.left + 2, rc.top + 2 };
    watch->SendMessage(WM_ICE_WATCH_TEXT_DROPPED, (WPARAM)&text, (LPARAM)&pt);
    EXPECT_STREQ("COUNT", (LPCSTR)watch->GetItemText(watch->RowItem(2)));
    EXPECT_EQ(3, watch->m_nEntryIndex);
}

// The board has its RAM inside a routine reached by CALL as outside it: the bytes page stays.
TEST_F(DebugLists, TheRamPageStaysInsideARoutineReachedByCall)
{
    auto* memory = static_cast<C_IDEMemoryListTab*>(ui->GetListTab(BAR_MEMORY));
    ASSERT_EQ(3, memory->GetPageCount());
    StopInsideTheCalledRoutine();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(3, memory->GetPageCount());
}

// A board whose RAM page says it is not to be shown inside a routine reached by CALL.
class DebugListsHidingRam : public DebugLists {
protected:
    void SetUp() override
    {
        WritePrivateProfileStringA("Switches", "HideRamInCall", "1", board.Sim().c_str());
        DebugLists::SetUp();
    }
};

TEST_F(DebugListsHidingRam, MemoryPagesWriteReadAndFollowTheShowFlag)
{
    auto* memory = static_cast<C_IDEMemoryListTab*>(ui->GetListTab(BAR_MEMORY));
    ASSERT_EQ(3, memory->GetAgentCount());
    C_IDEMemoryEditAgent* ram = memory->GetAgent(2);
    EXPECT_FALSE(ram->HasChanged());
    EXPECT_EQ(1, (int)ram->GetWindow()->m_MemoryEdit.m_Commands.size()) << "the Dump command";
    EXPECT_EQ((UINT)ID_MEMORY_DUMP, ram->GetWindow()->m_MemoryEdit.m_Commands[0].nID);

    EXPECT_TRUE(ram->WriteMemory(toy::SPACE_RAM, 0x10, 0, 0x10, 0x5A));
    EXPECT_EQ(1u, board.Count("47 WriteMemory 4 0 16 90"));
    ram->ReadMemory(toy::SPACE_RAM, 0);
    EXPECT_LE(1u, board.Count("48 ReadMemory"));
    EXPECT_EQ(0x5A, static_cast<BYTE*>(ram->GetPage()->GetBuffer())[0x10]);

    // Inside the subroutine the bytes page goes: the activation moves to its left neighbour.
    memory->ActivateTab(2);
    StopInsideTheCalledRoutine();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(2, memory->GetPageCount());
    int active = -1;
    ASSERT_TRUE(memory->GetActiveTabIndex(active));
    EXPECT_EQ(1, active);
    ASSERT_TRUE(ice->StepOut());
    WaitStop();
    ui->UpdateDebugWindows(TRUE, FALSE);
    ASSERT_EQ(3, memory->GetPageCount());
    int at = -1;
    EXPECT_TRUE(memory->FindTab(ram->GetWindow(), at));
    EXPECT_EQ(2, at) << "back at its list position";
}

// A memory page scrolled down shows the next lines: a repaint reads from the first shown
// address, and the page's block keeps its place (it does not move to the address read).
TEST_F(DebugLists, AScrolledMemoryPageKeepsItsAddresses)
{
    auto* memory = static_cast<C_IDEMemoryListTab*>(ui->GetListTab(BAR_MEMORY));
    memory->ActivateTab(2);
    C_IDEMemoryEdit& edit = memory->GetAgent(2)->GetWindow()->m_MemoryEdit;
    edit.UpdateWindow();
    const int bpl = edit.m_nBytesPerLine;
    edit.SendMessage(WM_VSCROLL, SB_LINEDOWN);
    ASSERT_EQ(bpl, edit.m_nTop);
    edit.UpdateWindow();
    edit.Invalidate(FALSE);
    size_t reads = board.Count("48 ReadMemory");
    edit.UpdateWindow();
    EXPECT_NE(std::string::npos, board.Trace().find("48 ReadMemory 1 " + std::to_string(bpl))) << "the first shown";
    edit.UpdateWindow();
    EXPECT_EQ(reads + 1, board.Count("48 ReadMemory")) << "one repaint, one read";
    CString line = edit.AddressText(edit.m_nTop);
    EXPECT_EQ(0, line.Find("0001:")) << (LPCSTR)line;
    EXPECT_EQ((DWORD)bpl, strtoul((LPCSTR)line + 5, nullptr, 16)) << (LPCSTR)line;
}

// A stop reads and paints again the memory shown, whole, and nothing else of its page: the
// go-to strip and the column header show nothing a stop changes.
TEST_F(DebugLists, AStopRepaintsTheMemoryShownAndNotItsStripOrHeader)
{
    auto* memory = static_cast<C_IDEMemoryListTab*>(ui->GetListTab(BAR_MEMORY));
    memory->ActivateTab(2);
    vt::PumpMessages();
    C_IDEMemoryEditWnd* wnd = memory->GetAgent(2)->GetWindow();
    ASSERT_TRUE(wnd->m_MemoryEdit.IsWindowVisible());
    ASSERT_TRUE(wnd->m_Header.IsWindowVisible() && wnd->m_GotoDlg.IsWindowVisible());
    PaintSpy edit(&wnd->m_MemoryEdit), header(&wnd->m_Header), strip(&wnd->m_GotoDlg);
    size_t reads = board.Count("48 ReadMemory");
    ASSERT_TRUE(ice->StepOver());
    WaitStop();
    vt::PumpMessages();
    CRect rcClient;
    wnd->m_MemoryEdit.GetClientRect(&rcClient);
    ASSERT_EQ(1u, edit.paints.size());
    EXPECT_EQ(rcClient, edit.paints[0]);
    EXPECT_LT(reads, board.Count("48 ReadMemory"));
    EXPECT_EQ(0u, header.paints.size());
    EXPECT_EQ(0u, strip.paints.size());
}

// Deleting a watch releases its evaluation before the item goes.
TEST_F(DebugLists, DeletingAWatchReleasesItsEvaluationFirst)
{
    auto* watch = dynamic_cast<C_IDEIceWatchTreeCtrl*>(Tree(BAR_WATCH));
    ASSERT_TRUE(watch);
    ASSERT_TRUE(watch->SetCellText(watch->ItemRow(watch->m_hEntryRow), 0, "COUNT"));
    watch->SelectItem(watch->RowItem(0));
    EXPECT_TRUE(watch->DeleteSelected());
    std::string trace = board.Trace();
    size_t release = trace.rfind("watch 18 Release"), deletion = trace.rfind("target 11 DeleteItem");
    ASSERT_NE(std::string::npos, release);
    ASSERT_NE(std::string::npos, deletion);
    EXPECT_LT(release, deletion);
}

// A board whose copies keep the source item's handle (and what it shows).
class DebugListsCopyingHandles : public DebugLists {
protected:
    void SetUp() override
    {
        WritePrivateProfileStringA("Switches", "CopyHandles", "1", board.Sim().c_str());
        DebugLists::SetUp();
    }
};

// A board that hides the item a memory write went to, and shows it again at the next write.
class DebugListsFlippingShown : public DebugLists {
protected:
    void SetUp() override
    {
        WritePrivateProfileStringA("Switches", "FlipShownOnWrite", "1", board.Sim().c_str());
        DebugLists::SetUp();
    }
};

// Typing in a memory page whose item the write hides: the page is bound again (without the
// item) while the write is on its way back; the write ends, the window shows what the page
// now holds, and a write through the bridge brings the item back.
TEST_F(DebugListsFlippingShown, AWriteThatHidesTheItemLeavesTheWindowBoundToThePage)
{
    auto* memory = static_cast<C_IDEMemoryListTab*>(ui->GetListTab(BAR_MEMORY));
    memory->ActivateTab(2);
    C_IDEMemoryEditAgent* ram = memory->GetAgent(2);
    C_IDEMemoryEdit& edit = ram->GetWindow()->m_MemoryEdit;
    edit.UpdateWindow();
    ASSERT_EQ(256u, edit.m_nLength);
    edit.m_nCaret = 0x30;
    edit.m_nCaretPart = MEMPART_TEXT;
    edit.SendMessage(WM_CHAR, 'Q', 1);
    EXPECT_EQ(1u, board.Count("47 cell 1:30 now 51"));
    EXPECT_EQ(0u, edit.m_nLength) << "the item is hidden now";
    EXPECT_FALSE(ram->HasChanged());
    edit.UpdateWindow();
    ASSERT_TRUE(ram->WriteMemory(toy::SPACE_RAM, 0x31, 0, 0x31, 0x52));
    EXPECT_EQ(256u, edit.m_nLength) << "shown again";
    ram->ReadMemory(toy::SPACE_RAM, 0);
    EXPECT_EQ(0x52, static_cast<BYTE*>(ram->GetPage()->GetBuffer())[0x31]);
}

// A board with two more memory pages: 15 4-bit cells, and the table as 32-bit cells.
class DebugListsOddMemory : public DebugLists {
protected:
    void SetUp() override
    {
        WritePrivateProfileStringA("Switches", "OddMemory", "1", board.Sim().c_str());
        DebugLists::SetUp();
    }
};

// The window and the dump take a 32-bit item's block as four bytes an address, and a 4-bit
// item of an odd number of cells as ending at its last cell: typed into, the half byte past it
// is refused and never reaches the board.
TEST_F(DebugListsOddMemory, LongCellsAndAnOddNumberOfNibblesInTheWindowAndTheDump)
{
    auto* memory = static_cast<C_IDEMemoryListTab*>(ui->GetListTab(BAR_MEMORY));
    ASSERT_EQ(5, memory->GetAgentCount());
    struct Case {
        int agent;
        DWORD space, length;
        DWORD lastAddress;        // the block's, and the dump's end
        DWORD pos, posAddress;    // a position and the address it shows
        const char* end;          // the dump's last address, as the dialog fills it in
    } cases[] = {
        {3, toy::SPACE_IO, 8, 14, 7, 14, "E"},
        {4, toy::SPACE_TABLE, 32, 7, 13, 3, "7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.agent);
        C_IDEMemoryEditAgent* agent = memory->GetAgent(c.agent);
        memory->ActivateTab(c.agent);
        C_IDEMemoryEdit& edit = agent->GetWindow()->m_MemoryEdit;
        edit.UpdateWindow();
        ASSERT_EQ(c.length, edit.m_nLength);
        auto* block = static_cast<C_MemoryBlock*>(edit.m_MemoryMap.FindBlock(0));
        ASSERT_TRUE(block);
        EXPECT_EQ(c.lastAddress, block->GetLastAddress());
        DWORD space = 0, address = 0;
        ASSERT_TRUE(edit.m_MemoryMap.PositionToAddress(c.pos, space, address));
        EXPECT_EQ(c.space, space);
        EXPECT_EQ(c.posAddress, address);
        DWORD pos = 0;
        EXPECT_TRUE(edit.m_MemoryMap.AddressToPosition(c.space, c.lastAddress, pos));
        EXPECT_FALSE(edit.m_MemoryMap.AddressToPosition(c.space, c.lastAddress + 1, pos));
        C_IDEMemoryDumpDlg dlg(&edit, agent->GetPage());
        ASSERT_TRUE(dlg.Create(IDD_MEMORY_DUMP, &edit));
        CString end;
        dlg.GetDlgItemText(IDC_DUMP_END, end);
        EXPECT_STREQ(c.end, (LPCSTR)end);
        dlg.DestroyWindow();
    }
    // Typed: the last cell's digit is written, the half byte past it is not.
    C_IDEMemoryEdit& nibbles = memory->GetAgent(3)->GetWindow()->m_MemoryEdit;
    memory->ActivateTab(3);
    nibbles.m_nCaret = 7;
    nibbles.m_nCaretPart = MEMPART_DIGIT3;   // the low half: cell 14
    nibbles.SendMessage(WM_CHAR, '9', 1);
    EXPECT_EQ(1u, board.Count("47 WriteMemory 5 0 14 9"));
    nibbles.m_nCaret = 7;
    nibbles.m_nCaretPart = MEMPART_DIGIT2;   // the high half: no cell
    nibbles.SendMessage(WM_CHAR, '5', 1);
    EXPECT_EQ(0u, board.Count("47 WriteMemory 5 0 15"));
    // Shown: the last byte's low digit, and a blank for the half that is no cell.
    const BYTE last[2] = { 0x39, 0x29 };
    EXPECT_EQ("9 3 9   ", std::string((LPCSTR)nibbles.DataText(last, 2, 6)));
    // A byte typed into a 32-bit cell goes to that byte of the cell.
    C_IDEMemoryEdit& longs = memory->GetAgent(4)->GetWindow()->m_MemoryEdit;
    memory->ActivateTab(4);
    longs.m_nCaret = 5;
    longs.m_nCaretPart = MEMPART_TEXT;
    longs.SendMessage(WM_CHAR, 'Q', 1);
    EXPECT_EQ(1u, board.Count("47 WriteMemory 6 0 5 81"));
    C_IDEMemoryEditAgent* words = memory->GetAgent(1);
    words->ReadMemory(toy::SPACE_TABLE, 0);
    EXPECT_EQ('Q', static_cast<BYTE*>(words->GetPage()->GetBuffer())[3]) << "the high byte of word 1";
}

// A row dropped on the watch tree shows the copy the ICE made: with the handle the ICE gave it
// and with its children.
TEST_F(DebugListsCopyingHandles, ADroppedCopyKeepsTheHandleTheIceGaveIt)
{
    auto* watch = dynamic_cast<C_IDEIceWatchTreeCtrl*>(Tree(BAR_WATCH));
    C_IDEIceTreeCtrl* regs = Tree(BAR_REGISTER);
    ASSERT_TRUE(watch && regs);
    int row = RowOf(regs, "A");
    ASSERT_LE(0, row);
    ASSERT_TRUE(watch->DropItem(regs, regs->RowItem(row), watch->m_hEntryRow));
    HTREEITEM copy = watch->RowItem(0);
    EXPECT_STREQ("A", (LPCSTR)watch->GetItemText(copy));
    EXPECT_EQ(0u, (DWORD)watch->GetItemData(copy)) << "register A's handle";
    HTREEITEM child = watch->GetChildItem(copy);
    ASSERT_TRUE(child);
    EXPECT_STREQ("A.high", (LPCSTR)watch->GetItemText(child));
    EXPECT_EQ(Cell(regs, row, 1), Cell(watch, 0, 1)) << "the register's value";
}

// The dump dialog on the board's bytes page, made modeless so each step can be checked.
class DumpDialog : public DebugLists {
protected:
    void SetUp() override
    {
        DebugLists::SetUp();
        auto* memory = static_cast<C_IDEMemoryListTab*>(ui->GetListTab(BAR_MEMORY));
        ASSERT_TRUE(memory && memory->GetAgentCount() == 3);
        agent = memory->GetAgent(2);
        BYTE* bytes = static_cast<BYTE*>(agent->GetPage()->GetBuffer());
        for (int i = 0; i < 0x20; i++)
            ASSERT_TRUE(agent->WriteMemory(toy::SPACE_RAM, (DWORD)i, 0, i, 0x41 + i));
        (void)bytes;
        AfxGetApp()->WriteProfileString(C_IDEMemoryDumpDlg::kSection, nullptr, nullptr);
    }
    void TearDown() override
    {
        AfxGetApp()->WriteProfileString(C_IDEMemoryDumpDlg::kSection, nullptr, nullptr);
        DebugLists::TearDown();
    }
    std::unique_ptr<C_IDEMemoryDumpDlg> Open(C_IDEMemoryEditAgent* on = nullptr)
    {
        on = on ? on : agent;
        auto dlg = std::make_unique<C_IDEMemoryDumpDlg>(&on->GetWindow()->m_MemoryEdit, on->GetPage());
        EXPECT_TRUE(dlg->Create(IDD_MEMORY_DUMP, &on->GetWindow()->m_MemoryEdit));
        return dlg;
    }
    void Set(C_IDEMemoryDumpDlg& dlg, const char* start, const char* end, const std::string& file)
    {
        dlg.SetDlgItemText(IDC_DUMP_START, start);
        dlg.SetDlgItemText(IDC_DUMP_END, end);
        dlg.SetDlgItemText(IDC_DUMP_FILE, file.c_str());
    }
    static void Click(C_IDEMemoryDumpDlg& dlg, int id, bool checked)
    {
        dlg.CheckDlgButton(id, checked ? BST_CHECKED : BST_UNCHECKED);
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)dlg.GetDlgItem(id)->GetSafeHwnd());
    }

    C_IDEMemoryEditAgent* agent = nullptr;
    vt::TempDir out;
};

TEST_F(DumpDialog, TextAndRawFilesAppendAndOverwrite)
{
    auto dlg = Open();
    CString strStart;
    dlg->GetDlgItemText(IDC_DUMP_START, strStart);
    EXPECT_STREQ("0", (LPCSTR)strStart);
    std::string file = out.File("dump.txt");
    Set(*dlg, "0", "13", file);
    dlg->OnOK();
    std::string text = vt::ReadFileBytes(file);
    EXPECT_EQ(0u, text.find("Region:RAM Bytes, Bank:")) << text;
    EXPECT_NE(std::string::npos, text.find("================================\r\n"));
    EXPECT_NE(std::string::npos, text.find(":000000\t41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50\t\tABCDEFGHIJKLMNOP\r\n"));
    EXPECT_NE(std::string::npos, text.find(":000010\t51 52 53 54" + std::string(36, ' ') + "\t\tQRST"));
    EXPECT_NE(std::string::npos, text.find("Dump End" + std::string(72, '=') + "\r\n"));
    EXPECT_STREQ(file.c_str(), (LPCSTR)AfxGetApp()->GetProfileString(C_IDEMemoryDumpDlg::kSection, "FilePathName"));

    // Append keeps the first dump; overwrite leaves only the second.
    dlg = Open();
    CString strFile;
    dlg->GetDlgItemText(IDC_DUMP_FILE, strFile);
    EXPECT_STREQ(file.c_str(), (LPCSTR)strFile);
    Click(*dlg, IDC_DUMP_APPEND, true);
    Click(*dlg, IDC_DUMP_OVERWRITE, false);
    dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_DUMP_APPEND, BN_CLICKED), 0);
    dlg->OnOK();
    std::string twice = vt::ReadFileBytes(file);
    EXPECT_EQ(text.size() * 2, twice.size());
    EXPECT_EQ(DUMP_APPEND, (int)AfxGetApp()->GetProfileInt(C_IDEMemoryDumpDlg::kSection, "File Output", 0));

    // Raw: the bytes and nothing else.
    dlg = Open();
    Click(*dlg, IDC_DUMP_OVERWRITE, true);
    Click(*dlg, IDC_DUMP_APPEND, false);
    dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_DUMP_OVERWRITE, BN_CLICKED), 0);
    Click(*dlg, IDC_DUMP_BINARY, true);
    Set(*dlg, "2", "5", file);
    dlg->OnOK();
    EXPECT_EQ("CDEF", vt::ReadFileBytes(file));
    EXPECT_EQ(DUMP_RAW, (int)AfxGetApp()->GetProfileInt(C_IDEMemoryDumpDlg::kSection, "Dump As Binary", 0));
}

// An arrow key at either end of a radio group moves the focus and the choice to the other end
// at once, through the dialog manager as the key comes from the message loop.
TEST_F(DumpDialog, ArrowKeysWrapInEachRadioGroup)
{
    auto dlg = Open();
    struct Case {
        int from;
        UINT key;
        int to;
    } cases[] = {
        { IDC_DUMP_OVERWRITE, VK_DOWN, IDC_DUMP_APPEND },
        { IDC_DUMP_APPEND, VK_UP, IDC_DUMP_OVERWRITE },
        { IDC_DUMP_WORD, VK_DOWN, IDC_DUMP_BYTE },
        { IDC_DUMP_BYTE, VK_UP, IDC_DUMP_WORD },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        Click(*dlg, c.from, true);
        Click(*dlg, c.to, false);
        HWND from = dlg->GetDlgItem(c.from)->GetSafeHwnd(), to = dlg->GetDlgItem(c.to)->GetSafeHwnd();
        ::SetFocus(from);
        MSG msg = { from, WM_KEYDOWN, c.key, 1 };
        EXPECT_TRUE(::IsDialogMessageA(dlg->m_hWnd, &msg));
        EXPECT_EQ(to, ::GetFocus());
        EXPECT_EQ(BST_CHECKED, dlg->IsDlgButtonChecked(c.to));
        EXPECT_EQ(BST_UNCHECKED, dlg->IsDlgButtonChecked(c.from));
    }
}

TEST_F(DumpDialog, RefusedDumpsSayWhyAndLeaveTheFile)
{
    std::string file = out.Write("keep.txt", "precious");
    struct Case {
        const char* start;
        const char* end;
        const char* name;
        bool word;
        const char* message;
    } cases[] = {
        { "0", "4", "", false, "FileName can not be empty!" },
        { "FFFFF", "4", "keep", false, "StartAddress out of range!" },
        { "0", "FFFFF", "keep", false, "End Address out of range!" },
        { "8", "4", "keep", false, "Start Address is greater than End Address!" },
        { "0", "4", "keep", true, "Dumping Range must be even when selecting word format!" },
    };
    for (const Case& c : cases) {
        auto dlg = Open();
        vt::ModalAnswerer boxes;
        Set(*dlg, c.start, c.end, *c.name ? file : std::string());
        if (c.word) {
            Click(*dlg, IDC_DUMP_BYTE, false);
            Click(*dlg, IDC_DUMP_WORD, true);
        }
        EXPECT_FALSE(dlg->Dump()) << c.message;
        ASSERT_EQ(1u, boxes.Count()) << c.message;
        EXPECT_NE(std::string::npos, boxes.Last().text.find(c.message)) << boxes.Last().text;
        EXPECT_EQ("precious", vt::ReadFileBytes(file)) << c.message;
        dlg->DestroyWindow();
    }
    // A word dump of an even range: 0x41 and 0x42 give 4142.
    auto dlg = Open();
    Set(*dlg, "0", "F", file);
    Click(*dlg, IDC_DUMP_BYTE, false);
    Click(*dlg, IDC_DUMP_WORD, true);
    dlg->OnOK();
    EXPECT_NE(std::string::npos, vt::ReadFileBytes(file).find(":000000\t4142 4344 4546"));
}

// A file typed in the dialog's file box in a folder named in another alphabet, at a path of
// 260 characters, or a name that leads to what is no file on a disk (a named pipe, a link to the
// zero device, a link to a file the system makes up under /proc) is refused with the one message
// when Dump is pressed (as every place that takes a name does): the dialog stays, no file is made,
// nothing is written into the pipe (the dump went into it without a word, on the main thread)
// and the name is not kept as the next default.
TEST_F(DumpDialog, AFileNameItCannotUseIsRefusedWithTheOneMessage)
{
    const std::string cyrillic = out.Path() + "\\\xD0\xB7\xD0\xB2\xD1\x83\xD0\xBA";   // "zvuk"
    ASSERT_TRUE(vt::MakeFolderUtf8(cyrillic));
    ASSERT_TRUE(vt::RunUnixProgram(out.Path(), "mkfifo pipe.txt", out.File("pipe.txt"), true));
    ASSERT_TRUE(vt::RunUnixProgram(out.Path(), "ln -s /dev/zero zero.txt", out.File("zero.txt"), true));
    ASSERT_TRUE(vt::RunUnixProgram(out.Path(), "ln -s /proc/self/status status.txt", out.File("status.txt"), true));
    const std::vector<std::string> notFiles = {out.File("pipe.txt"), out.File("zero.txt"), out.File("status.txt")};
    std::vector<std::string> names = {cyrillic + "\\dump.txt", vt::PathOfLength(out.Path(), 260, ".txt")};
    names.insert(names.end(), notFiles.begin(), notFiles.end());
    C_IDEMemoryEdit& edit = agent->GetWindow()->m_MemoryEdit;
    for (const std::string& utf8 : names) {
        const std::string ansi = vt::AnsiFormOfUtf8(utf8);
        SCOPED_TRACE(ansi);
        const bool bNotAFile = std::find(notFiles.begin(), notFiles.end(), utf8) != notFiles.end();
        vt::ModalAnswerer boxes;
        boxes.Queue(vt::ModalAnswer(IDCANCEL).TypeUtf8(IDC_DUMP_FILE, utf8).CheckOpening(IDOK));
        boxes.Queue(IDOK);
        edit.SendMessage(WM_COMMAND, ID_MEMORY_DUMP);
        ASSERT_EQ(2u, boxes.Count());
        // The refusal is answered first, then the dialog it left open.
        EXPECT_EQ("Dump Memory", boxes.Last().caption);
        EXPECT_EQ("Error: ", boxes.Seen()[0].caption);
        EXPECT_EQ(vt::ChosenFileProblem(ansi.c_str()), vt::UnwrapPaths(boxes.Seen()[0].text));
        if (bNotAFile) {
            EXPECT_NE(std::string::npos, boxes.Seen()[0].text.find("not to a file on a disk"));
            HANDLE h = INVALID_HANDLE_VALUE;
            EXPECT_FALSE(vt::NotAFileReason(vt::OpenUserFile(ansi.c_str(), 0, &h)).empty()) << "still what it was";
        } else {
            EXPECT_FALSE(vt::ExistsUtf8(utf8));
        }
        EXPECT_STREQ("", (LPCSTR)AfxGetApp()->GetProfileString(C_IDEMemoryDumpDlg::kSection, "FilePathName"));
    }
    vt::RunUnixProgram(out.Path(), "rm -f pipe.txt zero.txt status.txt", out.File("pipe.txt"), false);
}

TEST_F(DumpDialog, SavedStartOutsideTheFirstItemIsReplaced)
{
    AfxGetApp()->WriteProfileString(C_IDEMemoryDumpDlg::kSection, "Start Address", "FFFF");
    AfxGetApp()->WriteProfileString(C_IDEMemoryDumpDlg::kSection, "End Address", "1F");
    AfxGetApp()->WriteProfileInt(C_IDEMemoryDumpDlg::kSection, "Dump All Banks", 1);
    auto dlg = Open();
    CString start, end;
    dlg->GetDlgItemText(IDC_DUMP_START, start);
    dlg->GetDlgItemText(IDC_DUMP_END, end);
    EXPECT_STREQ("0", (LPCSTR)start);
    EXPECT_STREQ("1F", (LPCSTR)end);
    EXPECT_TRUE(dlg->IsDlgButtonChecked(IDC_DUMP_ALL_BANKS));
    EXPECT_FALSE(dlg->GetDlgItem(IDC_DUMP_START)->IsWindowEnabled());
    EXPECT_EQ(DUMP_OVERWRITE, dlg->m_nFileOutput);
    EXPECT_EQ(DUMP_BYTE, dlg->m_nFormat);
}

// A memory page of the test's own: items whose blocks show the test's bytes, or have no block.
struct FakeBlock final : I_IceMemoryBlock {
    DWORD space = 9, address = 0x100, length = 0;
    BYTE* data = nullptr;
    void Reserved0() override {}
    DWORD GetSpace() override { return space; }
    DWORD GetAddress() override { return address; }
    DWORD GetLength() override { return length; }
    void Reserved4() override {}
    void Reserved5() override {}
    void* GetData() override { return data; }
};

struct FakeItem final : I_IceDebugItem {
    FakeBlock block;
    bool hasBlock = true;
    int kind = ICE_KIND_BYTES;
    int width = 8;
    I_IceMemoryBlock* GetMemoryBlock() override { return hasBlock ? &block : nullptr; }
    void Reserved1() override {}
    DWORD GetHandle() override { return 0x100; }
    int GetName(char* buffer) override { strcpy(buffer, "cells"); return 0; }
    void Reserved4() override {}
    int GetKind() override { return kind; }
    void Reserved6() override {}
    int GetWidth() override { return width; }
    int GetAccess() override { return ICE_ACCESS_WRITABLE; }
    DWORD GetValue() override { return 0; }
    void Reserved10() override {}
    void Reserved11() override {}
    void Reserved12() override {}
    void Reserved13() override {}
    int IsShown() override { return 1; }
    void Reserved15() override {}
    void Reserved16() override {}
    int GetObject(int, void**) override { return 0; }
    void Reserved18() override {}
    void Reserved19() override {}
    int SetFormat(int) override { return 0; }
    int GetFormat() override { return 0; }
    void Reserved22() override {}
    int GetDisplayName(char* buffer) override { buffer[0] = 0; return 0; }
};

struct FakePage final : I_IceDebugPage {
    std::vector<FakeItem*> items;
    int GetItemCount() override { return (int)items.size(); }
    void* GetFirstPosition() override { return items.empty() ? nullptr : (void*)1; }
    void* GetPositionOf(int i) override { return i >= 0 && i < (int)items.size() ? (void*)(INT_PTR)(i + 1) : nullptr; }
    I_IceDebugItem* GetNext(void** pos) override
    {
        INT_PTR i = (INT_PTR)*pos - 1;
        *pos = i + 1 < (INT_PTR)items.size() ? (void*)(i + 2) : nullptr;
        return items[(size_t)i];
    }
    I_IceDebugItem* GetAt(void** pos) override { return items[(size_t)((INT_PTR)*pos - 1)]; }
    int GetType() override { return ICE_PAGE_MEMORY; }
    int GetName(char* buffer) override { strcpy(buffer, "Test Cells"); return 0; }
    void* GetBuffer() override { return nullptr; }
    void Reserved8() override {}
    int IsShown() override { return 1; }
};

// An item without a memory block ends the dialog's initialisation: nothing is filled in.
TEST_F(DumpDialog, AnItemWithoutABlockEndsTheInitialisation)
{
    BYTE bytes[16] = {};
    FakeItem cells, registers;
    cells.block.length = 16;
    cells.block.data = bytes;
    registers.hasBlock = false;
    FakePage page;
    // (Pushed: assigning a list to the empty vector made g++ warn of a copy from null.)
    page.items.push_back(&cells);
    page.items.push_back(&registers);
    C_IDEMemoryDumpDlg dlg(&agent->GetWindow()->m_MemoryEdit, &page);
    ASSERT_TRUE(dlg.Create(IDD_MEMORY_DUMP, &agent->GetWindow()->m_MemoryEdit));
    EXPECT_EQ(0, (int)dlg.SendDlgItemMessage(IDC_DUMP_BANK, CB_GETCOUNT));
    CString region;
    dlg.GetDlgItemText(IDC_DUMP_REGION, region);
    EXPECT_STREQ("", (LPCSTR)region);
    dlg.DestroyWindow();
}

// 16-bit cells: the item's size counts the bytes of its data, two a cell, low byte first; a dump
// to the last cell reads exactly its data (which here ends where readable memory ends), the text
// and the raw file its bytes as the target keeps them.
TEST_F(DumpDialog, WordCellsAreReadUpToTheItemsLastByte)
{
    SYSTEM_INFO si;
    GetSystemInfo(&si);
    BYTE* base = static_cast<BYTE*>(VirtualAlloc(nullptr, 2 * si.dwPageSize, MEM_COMMIT, PAGE_READWRITE));
    ASSERT_TRUE(base);
    DWORD old = 0;
    ASSERT_TRUE(VirtualProtect(base + si.dwPageSize, si.dwPageSize, PAGE_NOACCESS, &old));
    FakeItem words;
    words.kind = ICE_KIND_WORDS;
    words.block.length = 20;
    words.block.data = base + si.dwPageSize - 20;
    for (int i = 0; i < 20; i++)
        words.block.data[i] = (BYTE)(0x30 + i);
    FakePage page;
    page.items.push_back(&words);
    std::string file = out.File("words.txt");
    struct {
        bool raw;
        std::string want;
    } cases[] = { { false, ":000108\t4041 4243" }, { true, std::string("0123456789:;<=>?@ABC") } };
    for (auto& c : cases) {
        C_IDEMemoryDumpDlg dlg(&agent->GetWindow()->m_MemoryEdit, &page);
        ASSERT_TRUE(dlg.Create(IDD_MEMORY_DUMP, &agent->GetWindow()->m_MemoryEdit));
        CString end;
        dlg.GetDlgItemText(IDC_DUMP_END, end);
        EXPECT_STREQ("109", (LPCSTR)end) << "the last cell";
        Set(dlg, "100", "109", file);
        Click(dlg, IDC_DUMP_BYTE, false);
        Click(dlg, IDC_DUMP_WORD, true);
        if (c.raw)
            Click(dlg, IDC_DUMP_BINARY, true);
        dlg.OnOK();
        std::string text = vt::ReadFileBytes(file);
        EXPECT_NE(std::string::npos, text.find(c.want)) << text;
        dlg.DestroyWindow();
    }
    VirtualFree(base, 0, MEM_RELEASE);
}

// Every dump takes each byte at its own address, as the window shows it: the text's hexadecimal
// (bytes, or words of two bytes in address order) and its characters against the window's own
// bytes and character text, and the raw file against the same bytes, on a byte page and on the
// table's word page.
TEST_F(DumpDialog, EachByteIsTakenAtItsOwnAddressAsTheWindowShowsIt)
{
    const BYTE pattern[16] = { 0x12, 0x34, 0x56, 0x78, 0x90, 0x00, 0x41, 0x62,
                               0x43, 0x64, 0x20, 0x7E, 0x80, 0xFF, 0x31, 0x32 };
    auto* memory = static_cast<C_IDEMemoryListTab*>(ui->GetListTab(BAR_MEMORY));
    std::string file = out.File("each.txt");
    for (int page : { 1, 2 }) {
        C_IDEMemoryEditAgent* pageAgent = memory->GetAgent(page);
        memory->ActivateTab(page);
        void* pos = pageAgent->GetPage()->GetPositionOf(0);
        I_IceDebugItem* item = pageAgent->GetPage()->GetAt(&pos);
        int perAddress = item->GetKind() == ICE_KIND_WORDS ? 2 : 1;
        ASSERT_EQ(page == 1 ? 2 : 1, perAddress) << "the table's page holds words";
        DWORD space = item->GetMemoryBlock()->GetSpace();
        for (int i = 0; i < 16; i++)
            ASSERT_TRUE(pageAgent->WriteMemory(space, (DWORD)i / perAddress, 0, i, pattern[i]));
        // The window's own bytes and characters.
        C_IDEMemoryEdit& edit = pageAgent->GetWindow()->m_MemoryEdit;
        edit.SelectAll();
        edit.m_nCaretPart = MEMPART_TEXT;
        std::string shown, raw;
        ASSERT_TRUE(edit.GetSelectionData(shown, raw));
        ASSERT_GE(raw.size(), 16u);
        EXPECT_EQ(std::string((const char*)pattern, 16), raw.substr(0, 16)) << "the window's bytes";
        std::string bytesHex, wordsHex;
        char sz[8];
        for (int i = 0; i < 16; i++) {
            sprintf(sz, i ? " %.2X" : "%.2X", (BYTE)raw[i]);
            bytesHex += sz;
            if (i % 2 == 0) {
                sprintf(sz, i ? " %.2X%.2X" : "%.2X%.2X", (BYTE)raw[i], (BYTE)raw[i + 1]);
                wordsHex += sz;
            }
        }
        DWORD start = item->GetMemoryBlock()->GetAddress();
        CString startText, endText;
        startText.Format("%lX", (unsigned long)start);
        endText.Format("%lX", (unsigned long)(start + 16 / perAddress - 1));
        sprintf(sz, "%.6lX", (unsigned long)start);
        struct Case {
            int format;
            std::string want;
        } cases[] = {
            { DUMP_BYTE, std::string(sz) + "\t" + bytesHex + "\t\t" + shown.substr(0, 16) + "\r\n" },
            { DUMP_WORD, std::string(sz) + "\t" + wordsHex + "\t\t" + shown.substr(0, 16) + "\r\n" },
            { DUMP_RAW, raw.substr(0, 16) },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "page " << page << ", format " << c.format);
            auto dlg = Open(pageAgent);
            Set(*dlg, startText, endText, file);
            Click(*dlg, IDC_DUMP_BINARY, c.format == DUMP_RAW);
            if (c.format != DUMP_RAW) {
                Click(*dlg, IDC_DUMP_BYTE, c.format == DUMP_BYTE);
                Click(*dlg, IDC_DUMP_WORD, c.format == DUMP_WORD);
            }
            dlg->OnOK();
            std::string text = vt::ReadFileBytes(file);
            if (c.format == DUMP_RAW)
                EXPECT_EQ(c.want, text);
            else
                EXPECT_NE(std::string::npos, text.find(c.want)) << text;
        }
    }
}

// "..." opens the program's folder chooser at the folder chosen last (its file name left out),
// so that Select there keeps it. A folder too deep for the dump's file in it is refused by the
// chooser itself with why, and stays open: Cancel then keeps the folder of before.
TEST_F(DumpDialog, TheFolderChooserStartsAtTheFolderChosenLastAndRefusesOneTooDeepForTheDump)
{
    vt::TempDir dir;
    const std::string chosen = dir.File("last");
    ASSERT_TRUE(CreateDirectoryA(chosen.c_str(), nullptr)) << chosen;
    // The folder fits, the dump's file in it does not.
    const std::string deep = vt::PathOfLength(dir.Path(), vt::kMaxChosenPath - 6, "");
    ASSERT_TRUE(vt::MakeFolderUtf8(deep));
    auto dlg = Open();
    SetPropA(dlg->m_hWnd, "vt.answered", (HANDLE)1);   // the test's own dialog: no box to answer
    vt::ModalAnswerer boxes;
    dlg->m_strFolder = (chosen + "\\").c_str();
    dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_DUMP_BROWSE, BN_CLICKED), 0);
    ASSERT_EQ(1u, boxes.Count());
    EXPECT_EQ("Select Directory", boxes.Last().caption);
    CString name;
    dlg->GetDlgItemText(IDC_DUMP_FILE, name);
    EXPECT_STRCASEEQ((chosen + "\\MemDump.dat").c_str(), (LPCSTR)name);

    boxes.Clear();
    boxes.Queue(IDOK);       // Select in the deep folder
    boxes.Queue(IDOK);       // the refusal
    boxes.Queue(IDCANCEL);   // the chooser, still open
    dlg->m_strFolder = (deep + "\\MemDump.dat").c_str();
    dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_DUMP_BROWSE, BN_CLICKED), 0);
    ASSERT_EQ(3u, boxes.Count()) << boxes.Last().text;
    EXPECT_EQ("Error: ", boxes.Seen()[1].caption);
    EXPECT_EQ(vt::ChosenPathProblem((deep + "\\MemDump.dat").c_str()), boxes.Seen()[1].text);
    EXPECT_EQ("Select Directory", boxes.Seen()[2].caption);
    dlg->GetDlgItemText(IDC_DUMP_FILE, name);
    EXPECT_STRCASEEQ((deep + "\\MemDump.dat").c_str(), (LPCSTR)name);
    dlg->DestroyWindow();
}

} // namespace
