// The debugger's windows on the simulated board as a user meets them: keys and clicks through
// the input queue, and what the windows show read from the screen. The listing's go-to strip,
// F9 on a listing line and its dot, the listing's colouring, the memory views' strip and typing,
// the watch tree's entry row.
// They run alone: the input goes to the foreground window.
#include <gtest/gtest.h>
#include "components/ToyTarget/ToyTarget.h"
#include "ide/debugger/IDEIceTreeCtrl.h"
#include "ide/debugger/IDEListTab.h"
#include "ide/memory/IDEMemoryDumpDlg.h"
#include "ide/memory/IDEMemoryEditWnd.h"
#include "resources/ideres.h"
#include "tests/harness/harness.h"
#include "tests/harness/user_input.h"
#include "tests/ide/debugger/debugboard_fixture.h"

namespace {

enum { BAR_WATCH = 1, BAR_MEMORY = 2 };

class DebugBoardSeen : public vt::DebugBoard {
protected:
    void SetUp() override
    {
        // The assembler's keywords and colours for every file of the board's folder.
        for (const char* name : { "Default.ini", "ToyAsm.ini" })
            CopyFileA((vt::ProgramFolder() + "ToyAsm.ini").c_str(), board.File(name).c_str(), FALSE);
        DebugBoard::SetUp();
        // A watch added widens its column and the width is kept: each case starts from the default.
        AfxGetApp()->WriteProfileString("Watch Window", nullptr, nullptr);
        ASSERT_TRUE(vt::BringToFront(frame.hWnd));
    }
    void TearDown() override
    {
        DebugBoard::TearDown();
        // No case here brings a box: one left open would hold the case until its time ran out.
        for (const vt::ModalSeen& box : answerer.Seen())
            ADD_FAILURE() << "a box came: " << box.text;
    }
    // As the application's loop handles input: accelerators and dialog keys first.
    static bool WaitFor(const std::function<bool()>& done)
    {
        DWORD start = GetTickCount();
        while (!done()) {
            AfxPumpPendingMessages();
            if (GetTickCount() - start > 10000)
                return false;
            Sleep(10);
        }
        return true;
    }
    static std::string CaretLineText(C_IDEDisAsmView* view)
    {
        TWKEditLine* line = view->GetListing().GetCaretLineNode();
        return line && line->pText ? std::string(line->pText, line->nLength) : "";
    }
    // Which pixel columns of a text hold ink: '#' or '.', the trailing blank ones left out.
    static std::string Trim(std::string s) { return s.substr(0, s.find_last_not_of('.') + 1); }
    // The text as the tree's font draws it whole.
    static std::string WholeInk(C_IDEIceTreeCtrl* tree, const char* text)
    {
        CClientDC screen(tree);
        CDC dc;
        CBitmap bm;
        dc.CreateCompatibleDC(&screen);
        bm.CreateCompatibleBitmap(&screen, 400, 40);
        dc.SelectObject(&bm);
        dc.SelectObject(tree->GetItemFont());
        dc.FillSolidRect(0, 0, 400, 40, RGB(255, 255, 255));
        dc.SetTextColor(RGB(0, 0, 0));
        dc.TextOut(0, 0, text);
        std::string whole;
        for (int x = 0; x < 400; x++) {
            bool ink = false;
            for (int y = 0; y < 40; y++)
                ink = ink || dc.GetPixel(x, y) != RGB(255, 255, 255);
            whole += ink ? '#' : '.';
        }
        return Trim(whole);
    }
    // The row's name as the screen shows it in the name column.
    static std::string ShownInk(C_IDEIceTreeCtrl* tree, HTREEITEM h)
    {
        CRect row, label;
        tree->GetItemRect(h, &row, LVIR_BOUNDS);
        tree->GetItemRect(h, &label, LVIR_LABEL);
        vt::Capture seen = vt::CaptureWindow(tree->m_hWnd);
        DWORD bk = seen.At(label.left - 1, row.top + 1);
        std::string s;
        for (int x = label.left; x < tree->GetColumnWidth(0); x++) {
            bool ink = false;
            for (int y = row.top + 1; y < row.bottom - 1; y++)
                ink = ink || seen.At(x, y) != bk;
            s += ink ? '#' : '.';
        }
        return Trim(s);
    }
    // A listing line's client rectangle in the listing control.
    static CRect LineRect(C_IDEDisAsmView* view, int n)
    {
        C_IDEEditCtrl& listing = view->GetListing();
        int h = listing.GetLineHeight(), y = (n - listing.m_nTopLine) * h;
        CRect rc;
        listing.GetClientRect(&rc);
        return CRect(0, y, rc.right, y + h);
    }

    vt::ModalAnswerer answerer;
};

// The strip shows above the listing and takes an address typed into it: Enter shows the listing there.
TEST_F(DebugBoardSeen, TheListingsGoToStripTakesATypedAddress)
{
    ASSERT_TRUE(Start("KV61A-S28"));
    C_IDEDisAsmView* view = ShowListing();
    ASSERT_TRUE(view);
    // An address of another part of the listing: the first line of the next part.
    ui->FindPCListingLine(ICE_LISTING_NEXT_PART, FALSE);
    vt::PumpMessages();
    view = ui->GetDisAsmView();
    ASSERT_TRUE(view);
    std::string first(view->GetEdit()->GetLine(1)->pText, 7);
    ui->FindPCListingLine(ICE_LISTING_PREVIOUS_PART, FALSE);
    vt::PumpMessages();
    view = ui->GetDisAsmView();
    ASSERT_NE(first, CaretLineText(view).substr(0, 7));

    HWND strip = view->GetGotoBar().GetSafeHwnd();
    vt::Capture seen = vt::CaptureWindow(strip);
    ASSERT_FALSE(seen.Empty()) << "the strip shows";
    EXPECT_TRUE(IsWindowVisible(vt::FindControlByText(strip, "Go")));
    ASSERT_TRUE(vt::ClickControl(strip, IDC_GOTO_SPACE));
    vt::TypeText(first.substr(0, 2));
    ASSERT_TRUE(vt::ClickControl(strip, IDC_GOTO_ADDRESS));
    vt::TypeText(first.substr(3, 4) + "\n");
    EXPECT_TRUE(WaitFor([&] {
        C_IDEDisAsmView* v = ui->GetDisAsmView();
        return v && CaretLineText(v).compare(0, 7, first) == 0;
    })) << "the listing at " << first;
}

// F9 on a clicked listing line sets a breakpoint there; its dot sits in the middle of the gutter.
TEST_F(DebugBoardSeen, F9InTheListingShowsACentredDot)
{
    ASSERT_TRUE(Start("KV61A-S28"));
    C_IDEDisAsmView* view = ShowListing();
    ASSERT_TRUE(view);
    C_IDEEditCtrl& listing = view->GetListing();
    listing.GoToLine(1);
    CRect line = LineRect(view, 2);
    vt::ClickAt(listing.m_hWnd, { listing.GetGutterWidth() + 40, line.CenterPoint().y });
    ASSERT_TRUE(WaitFor([&] { return listing.GetCaretLine() == 2; }));
    ASSERT_TRUE(vt::PressKeys("F9"));
    ASSERT_TRUE(WaitFor([&] { return view->GetListingDoc()->GetLineBreakState(2) == 2; }));
    listing.UpdateWindow();
    vt::Capture seen = vt::CaptureWindow(listing.m_hWnd);
    ASSERT_FALSE(seen.Empty());
    int left = seen.cx, right = -1, top = seen.cy, bottom = -1;
    const int g = listing.GetGutterWidth();
    for (int y = line.top; y < line.bottom; y++)
        for (int x = 0; x < g; x++)
            if (seen.Is(x, y, RGB(255, 0, 0))) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    ASSERT_LE(0, right) << "a red dot on line 2";
    // As wide as high, and as far from the gutter's left edge as from its right one.
    EXPECT_LE(std::abs((right - left) - (bottom - top)), 1);
    // (An ellipse's pixels may end a pixel short of its rectangle on one side.)
    EXPECT_LE(std::abs((left + right) - (g - 1)), 2) << left << ".." << right << " in a gutter of " << g;
}

// The listing's source column is coloured as the assembler's sources are.
TEST_F(DebugBoardSeen, TheListingShowsTheAssemblersKeywordColours)
{
    ASSERT_TRUE(Start("KV61A-S28"));
    C_IDEDisAsmView* view = ShowListing();
    ASSERT_TRUE(view);
    C_IDEEditCtrl& listing = view->GetListing();
    listing.UpdateWindow();
    vt::Capture seen = vt::CaptureWindow(listing.m_hWnd);
    ASSERT_FALSE(seen.Empty());
    // Keywords (group 1) are blue in the assembler's colours.
    int blue = 0;
    for (int y = 0; y < seen.cy; y++)
        for (int x = listing.GetGutterWidth() + 24 * listing.GetCharWidth(); x < seen.cx; x++) {
            DWORD c = seen.At(x, y);
            blue += (c & 0xFF) > 200 && ((c >> 8) & 0xFF) < 60 && ((c >> 16) & 0xFF) < 60;
        }
    EXPECT_LT(0, blue) << "keywords in the source column";
}

// Every page of the board (4-bit cells, 16-bit words, bytes) as the memory window shows it: each
// cell of the item once, at its address; the strip's address and a typed digit change exactly
// the cell under the caret (the board's trace names the cell it wrote); the window then shows
// the board's new value there, and a dump of the page gives the same value at the same address.
TEST_F(DebugBoardSeen, MemoryPagesShowEachCellOnceAndTypingWritesTheCellUnderTheCaret)
{
    ASSERT_TRUE(Start("KV61A-S28"));
    vt::ShowBar(frame.p, ui->GetListBar(BAR_MEMORY));
    auto* memory = static_cast<C_IDEMemoryListTab*>(ui->GetListTab(BAR_MEMORY));
    ASSERT_EQ(3, memory->GetAgentCount());
    struct {
        int tab;
        DWORD space;
        const char* address;
        int page;
        DWORD cells;
        int digitCell;   // the caret's cell in its group of digits (the byte's or the word's)
        DWORD value;     // the cell after typing "a"
    } cases[] = {
        { 0, 2, "5", 2, 16, 2, 0xA },            // I/O cells: address 5 is the high nibble of byte 2
        { 2, 1, "20", 4, 256, 1, 0x0A },         // RAM bytes: the low digit of byte 0x20 (it holds 1)
        { 1, 3, "10", 3, 64, 3, 0x000A },        // table words: the last digit, of the word's low byte
    };
    vt::TempDir out;
    for (auto& c : cases) {
        memory->ActivateTab(c.tab);
        vt::PumpMessages();
        C_IDEMemoryEditAgent* agent = memory->GetAgent(c.tab);
        C_IDEMemoryEditWnd* wnd = agent->GetWindow();
        C_IDEMemoryEdit& edit = wnd->m_MemoryEdit;
        ASSERT_TRUE(IsWindowVisible(edit.m_hWnd)) << c.tab;
        // Each address of the item is shown by the positions of exactly one cell.
        std::vector<int> seen(c.cells + 8, 0);
        for (DWORD pos = 0; pos < edit.m_nLength; pos++) {
            DWORD space = 0, address = 0;
            ASSERT_TRUE(edit.m_MemoryMap.PositionToAddress(pos, space, address));
            EXPECT_EQ(c.space, space);
            ASSERT_LT(address, (DWORD)seen.size()) << c.tab;
            if (edit.m_nDisplayMode == MEMMODE_NIBBLE)
                seen[address]++, seen[address + 1]++;
            else if (edit.m_nDisplayMode != MEMMODE_WORD || pos % 2 == 0)
                seen[address]++;
        }
        for (DWORD a = 0; a < seen.size(); a++)
            EXPECT_EQ(a < c.cells ? 1 : 0, seen[a]) << c.tab << ": address " << a;
        // Lines as the width gives them in the page's mode, the header's columns over the
        // control's: its data titles end where the text column starts.
        edit.UpdateLayout();
        CRect client;
        edit.GetClientRect(&client);
        EXPECT_EQ(edit.BytesPerLineForCells(client.Width() / edit.m_nCharWidth), edit.m_nBytesPerLine) << c.tab;
        int titles = 0;
        for (int b = 0; b <= 16; b++)
            if (wnd->m_Header.GetButton(b)->m_bVisible)
                titles += wnd->m_Header.GetButton(b)->m_nWidth;
        EXPECT_EQ(edit.m_nTextX, titles) << c.tab;

        vt::ClickAt(edit.m_hWnd, { 2 * edit.m_nCharWidth, edit.m_nLineHeight / 2 });
        ASSERT_TRUE(WaitFor([&] { return edit.m_nCaretPart == MEMPART_ADDRESS; })) << c.tab;
        HWND strip = wnd->m_GotoDlg.m_hWnd;
        ASSERT_TRUE(vt::ClickControl(strip, IDC_GOTO_SPACE));
        vt::PressKeys("End");
        vt::PressKeys("Shift+Home");
        vt::TypeText(std::to_string(c.space));
        ASSERT_TRUE(vt::ClickControl(strip, IDC_GOTO_ADDRESS));
        vt::PressKeys("End");
        vt::PressKeys("Shift+Home");
        vt::TypeText(std::string(c.address) + "\n");
        ASSERT_TRUE(WaitFor([&] { return ::GetFocus() == edit.m_hWnd && edit.m_nCaretPart != MEMPART_ADDRESS; }))
            << c.tab << ": the caret went to the address";
        // The caret is drawn on the digit the address names.
        DWORD address = strtoul(c.address, nullptr, 16), position = 0;
        ASSERT_TRUE(edit.m_MemoryMap.AddressToPosition(c.space, address, position));
        int column = (int)position % edit.m_nBytesPerLine;
        int group = edit.m_nDisplayMode == MEMMODE_NIBBLE ? 4 * column
                    : edit.m_nDisplayMode == MEMMODE_WORD ? column / 2 * 5 : 3 * column;
        GUITHREADINFO gui = { sizeof gui };
        ASSERT_TRUE(GetGUIThreadInfo(GetCurrentThreadId(), &gui));
        EXPECT_EQ(edit.m_hWnd, gui.hwndCaret) << c.tab;
        EXPECT_EQ(edit.m_nDataX + (group + c.digitCell) * edit.m_nCharWidth, gui.rcCaret.left) << c.tab;
        size_t writes = board.Count("47 cell");
        vt::TypeText("a");
        ASSERT_TRUE(WaitFor([&] { return board.Count("47 cell") > writes; })) << c.tab;
        std::string trace = board.Trace();
        std::string last = trace.substr(trace.rfind("47 cell"));
        int space = -1;
        unsigned long at = 0, value = 0;
        ASSERT_EQ(3, sscanf(last.c_str(), "47 cell %d:%lX now %lX", &space, &at, &value)) << last;
        EXPECT_EQ((int)c.space, space) << c.tab;
        EXPECT_EQ(address, at) << c.tab << ": the cell under the caret";
        EXPECT_EQ(c.value, value) << c.tab;
        EXPECT_EQ(1u, board.Count("47 cell") - writes) << c.tab << ": that cell alone";

        // The window shows the board's value at that address.
        edit.UpdateWindow();
        const BYTE* data = static_cast<const BYTE*>(agent->GetPage()->GetBuffer());
        DWORD shown = edit.m_nDisplayMode == MEMMODE_NIBBLE ? (data[address / 2] >> (address % 2 * 4)) & 0xF
                      : edit.m_nDisplayMode == MEMMODE_WORD ? data[2 * address] | data[2 * address + 1] << 8
                                                            : data[address];
        EXPECT_EQ(value, shown) << c.tab;

        // The dump of the page: the same value at the same address.
        std::string file = out.File("dump" + std::to_string(c.tab) + ".txt");
        AfxGetApp()->WriteProfileString(C_IDEMemoryDumpDlg::kSection, nullptr, nullptr);
        C_IDEMemoryDumpDlg dlg(&edit, agent->GetPage());
        ASSERT_TRUE(dlg.Create(IDD_MEMORY_DUMP, &edit));
        CString last_address;
        dlg.GetDlgItemText(IDC_DUMP_END, last_address);
        EXPECT_EQ(c.cells - 1, strtoul(last_address, nullptr, 16)) << c.tab << ": the item's last address";
        dlg.SetDlgItemText(IDC_DUMP_FILE, file.c_str());
        dlg.OnOK();
        dlg.DestroyWindow();
        AfxGetApp()->WriteProfileString(C_IDEMemoryDumpDlg::kSection, nullptr, nullptr);
        int perAddress = c.tab == 1 ? 2 : 1, perLine = 16 / perAddress;
        char head[32];
        sprintf(head, "%.2X:%.6X\t", (unsigned)c.space, (unsigned)(address - address % perLine));
        std::string text = vt::ReadFileBytes(file);
        size_t line = text.find(head);
        ASSERT_NE(std::string::npos, line) << text;
        const char* hex = text.c_str() + line + strlen(head);
        // The dump gives each byte at its own address, as memory holds them: low byte first.
        DWORD dumped = 0;
        for (int b = 0; b < perAddress; b++)
            dumped |= strtoul(std::string(hex + 3 * ((address % perLine) * perAddress + b), 2).c_str(), nullptr, 16)
                      << (8 * b);
        EXPECT_EQ(value, dumped) << c.tab << "\n" << text;
    }
}

// A double click on the watch tree's entry row opens a box to type an expression in: shown at
// once over the name's text part and as wide as the name column (the text part alone was some
// 38 of the default 80 pixels, and a name being typed scrolled out of sight); a name typed is
// in sight whole, from its first letter.
TEST_F(DebugBoardSeen, TheWatchEntryRowsEditBoxShowsOverTheNamesTextPart)
{
    ASSERT_TRUE(Start("KV61A-S28"));
    ASSERT_TRUE(ui->GetListBar(BAR_WATCH)->IsVisible());
    auto* watch = dynamic_cast<C_IDEIceWatchTreeCtrl*>(ui->GetListTab(BAR_WATCH)->GetPageTree(0));
    ASSERT_TRUE(watch);
    CRect row, label, client;
    ASSERT_TRUE(watch->GetItemRect(watch->m_hEntryRow, &row, LVIR_BOUNDS));
    ASSERT_TRUE(watch->GetItemRect(watch->m_hEntryRow, &label, LVIR_LABEL));
    watch->GetClientRect(&client);
    const int width = std::min((int)client.right, (int)label.left + watch->GetColumnWidth(0)) - label.left;
    vt::DoubleClickAt(watch->m_hWnd, { row.right - 10, row.CenterPoint().y });
    CEdit* edit = watch->GetEditControl();
    ASSERT_TRUE(WaitFor([&] { return edit->GetSafeHwnd() && ::GetFocus() == edit->m_hWnd; }));
    auto box = [&] {
        CRect rc;
        edit->GetWindowRect(&rc);
        watch->ScreenToClient(&rc);
        return rc;
    };
    EXPECT_TRUE(edit->IsWindowVisible());
    EXPECT_EQ(label.left, box().left);
    EXPECT_EQ(width, box().Width()) << "the name column's width";
    // A symbol of the sample: the emulator takes it.
    const char name[] = "LED_PORT";
    vt::TypeText(name);
    ASSERT_TRUE(WaitFor([&] { CString s; edit->GetWindowText(s); return s == name; }));
    AfxPumpPendingMessages();
    EXPECT_EQ(label.left, box().left);
    EXPECT_EQ(width, box().Width());
    // Its first letter where the box's text starts, its last one inside the box's text rectangle.
    CRect text;
    edit->SendMessage(EM_GETRECT, 0, (LPARAM)(LPRECT)&text);
    const int first = (short)LOWORD(edit->SendMessage(EM_POSFROMCHAR, 0));
    int extent = 0;
    {
        CClientDC dc(edit);
        HGDIOBJ old = dc.SelectObject((HGDIOBJ)edit->GetFont());
        extent = dc.GetTextExtent(name).cx;
        dc.SelectObject(old);
    }
    EXPECT_EQ(text.left, first) << "the name's start in sight";
    EXPECT_LE(first + extent, text.right) << "the name in sight whole";
    vt::PressKeys("Enter");
    EXPECT_TRUE(WaitFor([&] { return watch->m_nEntryIndex == 1; })) << "the watch is added";
    EXPECT_STREQ(name, (LPCSTR)watch->GetItemText(watch->RowItem(0)));
}

// The rows an expansion shows are fitted too: A's halves, "A.high" and "A.low", are drawn whole
// in the Registers bar's name column once A's button is clicked (they were cut to "A..." or "...").
TEST_F(DebugBoardSeen, ExpandedRegisterRowsShowTheirNamesWhole)
{
    ASSERT_TRUE(Start("KV61A-S28"));
    C_IDEIceTreeCtrl* regs = ui->GetListTab(0)->GetPageTree(0);
    ASSERT_TRUE(regs);
    ASSERT_TRUE(ui->GetListBar(0)->IsVisible());
    HTREEITEM hA = regs->RowItem(0);
    ASSERT_STREQ("A", (LPCSTR)regs->GetItemText(hA));
    ASSERT_FALSE(regs->IsItemExpanded(hA));
    // The button before the name (a click on a selected name would open its editor).
    CRect label;
    ASSERT_TRUE(regs->GetItemRect(hA, &label, LVIR_LABEL));
    CPoint button(-1, label.CenterPoint().y);
    for (int x = 0; x < label.left && button.x < 0; x++) {
        UINT flags = 0;
        if (regs->HitTest(x, button.y, &flags) == hA && (flags & TVHT_ONITEMBUTTON))
            button.x = x + 2;
    }
    ASSERT_LE(0, button.x) << "A shows its button";
    vt::ClickAt(regs->m_hWnd, button);
    ASSERT_TRUE(WaitFor([&] { return regs->IsItemExpanded(hA); }));
    vt::Settle(regs->m_hWnd);
    regs->UpdateWindow();
    int children = 0;
    for (HTREEITEM h = regs->GetChildItem(hA); h; h = regs->GetNextSiblingItem(h), children++) {
        CString text = regs->GetItemText(h);
        EXPECT_EQ(WholeInk(regs, text), ShownInk(regs, h)) << (LPCSTR)text;
    }
    EXPECT_EQ(2, children);
}

// A watch added widens the name column to its name; a column then narrowed to the default
// width cuts the name to an ellipsis; a double click on the header's divider after it shows
// the name whole, and the width is kept when the pages are made again, as a dragged width is.
TEST_F(DebugBoardSeen, ADoubleClickOnTheNameDividerShowsTheWholeName)
{
    ASSERT_TRUE(Start("KV61A-S28"));
    auto* watch = dynamic_cast<C_IDEIceWatchTreeCtrl*>(ui->GetListTab(BAR_WATCH)->GetPageTree(0));
    ASSERT_TRUE(watch);
    const char name[] = "COUNT";
    ASSERT_EQ(80, watch->GetColumnWidth(0));
    ASSERT_TRUE(watch->SetCellText(watch->ItemRow(watch->m_hEntryRow), 0, name));
    HTREEITEM h = watch->RowItem(0);
    ASSERT_STREQ(name, (LPCSTR)watch->GetItemText(h));
    int added = watch->GetColumnWidth(0);
    EXPECT_GT(added, 80) << "the name column widens to the watch added";
    watch->SetColumnWidth(0, 80);
    watch->UpdateWindow();
    const std::string whole = WholeInk(watch, name);
    auto shown = [&] { return ShownInk(watch, h); };
    CRect first;
    ASSERT_TRUE(watch->GetItemRect(h, &first, LVIR_BOUNDS));
    // (The screen shows the narrowed column once the window's drawing has reached it.)
    EXPECT_TRUE(WaitFor([&] { return whole != shown(); })) << "cut at the default width";
    vt::DoubleClickAt(watch->m_hWnd, { watch->GetColumnWidth(0) - 1, first.top / 2 });
    EXPECT_TRUE(WaitFor([&] { return watch->GetColumnWidth(0) > 80; }));
    vt::Settle(watch->m_hWnd);
    EXPECT_EQ(whole, shown()) << "drawn whole";
    int fit = watch->GetColumnWidth(0);
    EXPECT_EQ(added, fit);
    CString page = watch->GetPageName();
    ui->SetDebugTarget(watch->m_pTarget, TRUE);
    auto* again = dynamic_cast<C_IDEIceWatchTreeCtrl*>(ui->GetListTab(BAR_WATCH)->GetPageTree(0));
    ASSERT_TRUE(again);
    EXPECT_EQ(fit, again->GetColumnWidth(0));
    CString key;
    key.Format("window_%s_col0", (LPCSTR)page);
    EXPECT_EQ(fit, (int)AfxGetApp()->GetProfileInt("Watch Window", key, 80));

    // Widths damaged as another program leaves them come back as the screen can show them, as
    // a page made reads them: none or a negative one gives the default, a huge one is cut to the
    // screen.
    const int screen = GetSystemMetrics(SM_CXVIRTUALSCREEN);
    for (int stored : {-5, 0, 100000}) {
        SCOPED_TRACE(stored);
        AfxGetApp()->WriteProfileInt("Watch Window", key, stored);
        again->LoadColumnWidths();
        EXPECT_EQ(stored > 0 ? screen : 80, again->GetColumnWidth(0));
    }
    AfxGetApp()->WriteProfileString("Watch Window", nullptr, nullptr);
}

// The default debug layout shows the Watch bar's columns whole, "Address" the last: the bar
// is as wide as they need, with room for the scroll bar its rows bring (its default width cut
// the "Address" column at the bar's edge).
TEST_F(DebugBoardSeen, TheWatchBarShowsItsColumnsWhole)
{
    ASSERT_TRUE(Start("KV61A-S28"));
    auto* watch = dynamic_cast<C_IDEIceWatchTreeCtrl*>(ui->GetListTab(BAR_WATCH)->GetPageTree(0));
    ASSERT_TRUE(watch);
    ASSERT_TRUE(ui->GetListBar(BAR_WATCH)->IsVisible());
    vt::Settle(watch->m_hWnd);
    int right = 0;
    for (int i = 0; i < watch->GetColumnCount(); i++)
        right += watch->GetColumnWidth(i);
    CRect client;
    watch->GetClientRect(&client);
    EXPECT_LE(right + GetSystemMetrics(SM_CXVSCROLL), client.right) << "the Address column's edge";
}

} // namespace
