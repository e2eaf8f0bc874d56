// The debugger's windows on the simulated board: the sample program, built by
// the toy assembler into a private folder, debugged through the frame's own
// ICE manager and user-interface manager. The board's trace tells what reached it.
#include <gtest/gtest.h>
#include "components/ToyTarget/ToyTarget.h"
#include "resources/ideres.h"
#include "tests/ide/debugger/debugboard_fixture.h"
#include "tests/ide/debugger/gutter_marks.h"

using vt::DebugBoard;

namespace {

TEST_F(DebugBoard, StepIntoTheCallThenCallStackHistoryAndListing)
{
    ASSERT_TRUE(Start("KV61A-S28"));
    EXPECT_EQ("main.asm", ArrowFile()) << "the PC's source comes up on start";

    // Breakpoint on CALL PLAY, run, step into: the PC in PLAY, sound.asm line 4.
    ASSERT_EQ(0, ice->GetBreakpointList()->Add(board.File("main.asm").c_str(), 14));
    ASSERT_TRUE(ice->Run());
    WaitStop();
    ASSERT_TRUE(ice->StepInto());
    WaitStop();
    EXPECT_EQ("sound.asm", ArrowFile());
    DWORD a = 0, b = 0;
    char path[ICE_PATH_SIZE];
    int line = 0;
    ASSERT_TRUE(ice->GetPCAddress(&a, &b));
    ASSERT_TRUE(ice->AddressToSource(a, b, sizeof path, path, &line));
    EXPECT_EQ(4, line);

    // The call stack: two frames; the second is the caller on main.asm line 14.
    Show(ui->GetCallStackBar());
    ui->UpdateDebugWindows(TRUE, FALSE);
    C_IDEIceCallStackWnd* stack = ui->GetCallStackBar()->GetWnd();
    ASSERT_EQ(3, stack->GetEdit()->GetLineCount());
    EXPECT_EQ(1, stack->GetIndicatorLine());
    int h = stack->m_nLineHeight;
    vt::DoubleClick(stack, stack->m_nTextLeft + 4, h + h / 2);
    EXPECT_EQ(2, stack->GetIndicatorLine());
    EXPECT_EQ("main.asm", ArrowFile()) << "the caller's source";
    C_IDEEditorView* callerView = ui->GetArrowView();
    ASSERT_TRUE(callerView);
    auto* callerDoc = dynamic_cast<CAsmIDEDoc*>(callerView->GetDocument());
    ASSERT_TRUE(callerDoc);
    EXPECT_EQ(14, callerDoc->m_nCallerLine) << "the caller arrow on the CALL";
    EXPECT_EQ(14, callerView->m_nCaretLine);

    // History: "BB:AAAA" lines; a double click opens that line's source.
    Show(ui->GetHistoryBar());
    ui->ReloadHistory();
    C_IDEIceHistoryEdit* history = ui->GetHistoryBar()->GetEdit();
    CString text;
    history->GetWindowText(text);
    ASSERT_FALSE(text.IsEmpty());
    DWORD ha = 0, hb = 0;
    EXPECT_TRUE(ParseHistoryAddress(text, &ha, &hb, nullptr)) << (LPCSTR)text;
    ASSERT_TRUE(ice->AddressToSource(ha, hb, sizeof path, path, &line));
    history->SetSel(0, 0);
    history->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(2, 2));
    vt::PumpMessages();
    CDocument* historyDoc = frame.p->FindOpenDocument(path);
    ASSERT_TRUE(historyDoc) << path;
    POSITION pos = historyDoc->GetFirstViewPosition();
    auto* historyView = dynamic_cast<TWKEditView*>(historyDoc->GetNextView(pos));
    ASSERT_TRUE(historyView);
    EXPECT_EQ(line, historyView->m_nCaretLine) << "the history line's source line";

    // View Disassembly on main.asm line 14: the listing with the PC arrow, instruction stepping.
    // (the source view's own command, on its caret line)
    callerView->GoToLine(14);
    callerView->SendMessage(WM_COMMAND, ID_DEBUG_VIEW_DISASSEMBLY);
    vt::PumpMessages();
    C_IDEDisAsmView* view = ui->GetDisAsmView();
    ASSERT_TRUE(view);
    EXPECT_NE(std::string::npos, board.Trace().find("50 SetSourceLevelStep 0"));
    C_IDEDisAsmDoc* doc = view->GetListingDoc();
    EXPECT_LT(0, doc->m_nPCLine);

    // A breakpoint toggled in the listing's gutter is the board's, on the source line.
    C_IDEEditCtrl& listing = view->GetListing();
    listing.GoToLine(1);
    std::vector<int> before = Breakpoints("main.asm");
    int lh = listing.GetLineHeight();
    vt::DoubleClick(&listing, 2, lh / 2);
    EXPECT_EQ(1, listing.GetCaretLine());
    EXPECT_EQ(2, doc->GetLineBreakState(1));
    CString source;
    int sourceLine = 0;
    {
        I_IceDisAsm* disasm = nullptr;
        ASSERT_TRUE(ice->GetInterface(ICE_IID_DISASM, (void**)&disasm));
        char p[ICE_PATH_SIZE];
        ASSERT_EQ(0, disasm->ListingToSource(1, p, &sourceLine));
    }
    std::vector<int> after = Breakpoints("main.asm");
    EXPECT_EQ(before.size() + 1, after.size());
    EXPECT_NE(after.end(), std::find(after.begin(), after.end(), sourceLine));
    // And a breakpoint set on the source shows in the listing.
    vt::DoubleClick(&listing, 2, lh / 2);
    EXPECT_EQ(0, doc->GetLineBreakState(1));
    ASSERT_EQ(0, ice->GetBreakpointList()->Add(board.File("main.asm").c_str(), sourceLine));
    ui->RefreshBreakpoints();
    EXPECT_EQ(2, doc->GetLineBreakState(1));

    // In-place editing on an instruction line: the listing line is replaced.
    listing.GoToLine(1);
    ASSERT_TRUE(view->CanModifySource());
    view->BeginModifySource();
    CEdit* edit = view->GetAttachEdit();
    ASSERT_TRUE(edit);
    edit->SetWindowText("LDI A, 9");
    edit->SendMessage(WM_KEYDOWN, VK_RETURN);
    EXPECT_NE(std::string::npos, board.Trace().find("25 EditListingLine"));
    CString replaced(listing.GetCaretLineNode()->pText);
    EXPECT_NE(-1, replaced.Find("LDI A, 9")) << (LPCSTR)replaced;
    EXPECT_NE(-1, replaced.Find("1009")) << "the new code";
    ASSERT_TRUE(view->GetAttachEdit()) << "the editor stays after Enter";
    view->GetAttachEdit()->SendMessage(WM_KEYDOWN, VK_ESCAPE);
    EXPECT_EQ(nullptr, view->GetAttachEdit());

    // Page Down at the end asks the board for the next part and puts the caret on line 1.
    listing.GoToLine(listing.GetEdit()->GetLineCount());
    size_t traced = board.Trace().size();
    listing.SendMessage(WM_COMMAND, ID_TWK_PAGEDOWN);
    EXPECT_NE(std::string::npos, board.Trace().find("33 GetPCListingLine 3", traced));
    EXPECT_EQ(1, listing.GetCaretLine());

    // The go-to strip shows the listing at the address typed.
    view->GetGotoBar().SetDlgItemText(IDC_GOTO_SPACE, "0");
    view->GetGotoBar().SetDlgItemText(IDC_GOTO_ADDRESS, "10");
    view->GetGotoBar().SendMessage(WM_COMMAND, MAKEWPARAM(IDC_GOTO_GO, BN_CLICKED));
    EXPECT_NE(std::string::npos, board.Trace().find("32 AddressToListing 0 16", traced));

    // Lines that are not instructions cannot be edited in place.
    I_IceDisAsm* disasm = nullptr;
    ASSERT_TRUE(ice->GetInterface(ICE_IID_DISASM, (void**)&disasm));
    int refused = 0;
    for (int part = 0; part < 8 && refused == 0; part++) {
        for (int n = 1; n <= listing.GetEdit()->GetLineCount(); n++) {
            listing.GoToLine(n);
            int kind = -1;
            if (disasm->GetLineKind(n, &kind) == 0 && kind != ICE_LINE_INSTRUCTION) {
                EXPECT_FALSE(view->CanModifySource()) << n;
                refused++;
            }
        }
        ui->FindPCListingLine(ICE_LISTING_NEXT_PART, FALSE);
    }
    EXPECT_LT(0, refused) << "the .db line";

    // Closing the debugger restores the editing layout and closes the listing.
    ice->CloseDebug();
    vt::PumpMessages();
    EXPECT_EQ(nullptr, ui->GetDisAsmView());
    EXPECT_EQ(nullptr, vt::IdeApp()->FindDocTemplate("DisAsm")->GetFirstDocPosition());
    EXPECT_FALSE(ui->GetCallStackBar()->IsVisible());
    EXPECT_FALSE(ui->GetHistoryBar()->IsVisible());
}

TEST_F(DebugBoard, WithoutSourceTheListingComesUpAndSteppingGoesByInstruction)
{
    ASSERT_TRUE(Start("KV61A-S28"));
    ASSERT_EQ(0, ice->GetBreakpointList()->Add(board.File("main.asm").c_str(), 14));
    // sound.asm is gone from the folder: the board still names it, the IDE cannot open it.
    ASSERT_TRUE(DeleteFileA(board.File("sound.asm").c_str()));
    ASSERT_TRUE(ice->Run());
    WaitStop();
    vt::ModalAnswerer answerer;   // the source document's own report of the missing file
    ASSERT_TRUE(ice->StepInto());
    WaitStop();
    C_IDEDisAsmView* view = ui->GetDisAsmView();
    ASSERT_TRUE(view) << "the listing at the PC";
    EXPECT_LT(0, view->GetListingDoc()->m_nPCLine);
    EXPECT_NE(std::string::npos, board.Trace().find("50 SetSourceLevelStep 0"));
    // Closing it (the part has breakpoints) detaches: stepping by source again.
    view->GetParentFrame()->SendMessage(WM_CLOSE);
    vt::PumpMessages();
    EXPECT_EQ(nullptr, ui->GetDisAsmView());
    EXPECT_NE(std::string::npos, board.Trace().find("50 SetSourceLevelStep 1"));
}

// main.asm the program's one source: its CALL PLAY goes to 0x0100, where no code is, and a run
// from there goes on through empty memory until it is stopped.
class OneSourceProgram : public DebugBoard {
protected:
    OneSourceProgram() : DebugBoard("", "", false) {}

    // The PC's address as the listing writes it ("00:0100"), and the text of the listing line
    // the arrow is on.
    std::string PCAddress()
    {
        DWORD a = 0, b = 0;
        char text[16] = "";
        if (ice->GetPCAddress(&a, &b))
            snprintf(text, sizeof text, "%02lX:%04lX", a, b);
        return text;
    }
    std::string ArrowLine()
    {
        C_IDEDisAsmView* view = ui->GetDisAsmView();
        C_IDEDisAsmDoc* doc = view ? view->GetListingDoc() : nullptr;
        TWKEditLine* line = doc ? doc->m_Edit.GetLine(doc->m_nPCLine) : nullptr;
        return line && line->pText ? std::string(line->pText, line->nLength) : "";
    }
    // Whether a source window still shows the caller arrow the stops set.
    bool SourceArrowShown()
    {
        C_IDEEditorView* view = ui->GetArrowView();
        auto* doc = view ? dynamic_cast<CAsmIDEDoc*>(view->GetDocument()) : nullptr;
        return doc && doc->m_nCallerLine > 0;
    }
    bool PCHasSource()
    {
        DWORD a = 0, b = 0;
        char path[ICE_PATH_SIZE];
        int line = 0;
        return ice->GetPCAddress(&a, &b) && ice->AddressToSource(a, b, sizeof path, path, &line);
    }
};

// Where the PC has no source line, each stop shows the listing at the PC with its arrow there:
// after Step Into the call, and after a run stopped in the empty memory past it.
TEST_F(OneSourceProgram, APCWithoutASourceLineShowsTheListingThere)
{
    ASSERT_TRUE(Start("KV61A-S28"));
    ASSERT_EQ(0, ice->GetBreakpointList()->Add(board.File("main.asm").c_str(), 14));
    ASSERT_TRUE(ice->Run());
    WaitStop();
    ASSERT_TRUE(ice->StepInto());
    WaitStop();
    ASSERT_EQ("00:0100", PCAddress());
    ASSERT_FALSE(PCHasSource());
    EXPECT_EQ(0u, ArrowLine().find("00:0100")) << ArrowLine();
    EXPECT_FALSE(SourceArrowShown()) << "no source line to show";

    // Run on and stopped: the PC is somewhere in the empty memory (a stop on one of the few
    // instructions of main.asm, which has its source line, runs and stops again).
    ice->GetBreakpointList()->Remove(board.File("main.asm").c_str(), 14);
    for (int i = 0; i < 5 && (i == 0 || PCHasSource()); i++) {
        ASSERT_TRUE(ice->Run());
        // Stopped once it has left the call's address, however slowly the board starts.
        for (int n = 0; n < 500 && PCAddress() == "00:0100"; n++)
            ::Sleep(10);
        ::Sleep(20);
        ASSERT_TRUE(ice->Stop());
        WaitStop();
    }
    ASSERT_FALSE(PCHasSource());
    ASSERT_NE("00:0100", PCAddress());
    EXPECT_EQ(0u, ArrowLine().find(PCAddress())) << PCAddress() << " / " << ArrowLine();
    EXPECT_FALSE(SourceArrowShown());
}

TEST_F(DebugBoard, PartsWithoutBreakpointsOrListingEditsKeepTheirWindow)
{
    struct {
        const char* part;
        bool asks, edits;
    } cases[] = { { "KV61A-Q44", true, true }, { "KQ83-L48", false, false } };
    for (auto& c : cases) {
        ASSERT_TRUE(Start(c.part)) << c.part;
        ui->ShowDisAsmForLine(board.File("main.asm").c_str(), 8);
        vt::PumpMessages();
        C_IDEDisAsmView* view = ui->GetDisAsmView();
        ASSERT_TRUE(view) << c.part;
        view->GetListing().GoToLine(1);
        EXPECT_EQ(c.edits, !!view->CanModifySource()) << c.part;
        vt::ModalAnswerer answerer(IDCANCEL);
        view->GetParentFrame()->SendMessage(WM_CLOSE);
        vt::PumpMessages();
        EXPECT_EQ(c.asks ? 1u : 0u, answerer.Count()) << c.part;
        EXPECT_EQ(c.asks, ui->GetDisAsmView() == view) << c.part << ": the window stays";
        if (answerer.Count()) {
            EXPECT_EQ("Warning: ", answerer.Last().caption);
        }
        ice->CloseDebug();
        vt::PumpMessages();
    }
}

} // namespace

namespace {

// The sample's "ST [0x10], A" without its line in the map: the board lists its code alone.
class ListingOnlyLine : public DebugBoard {
protected:
    ListingOnlyLine() : DebugBoard("", "ST [0x10], A") {}

    // The listing line (of the parts the board pages through) that holds the text.
    int FindListingLine(C_IDEDisAsmView* view, const char* text)
    {
        for (int part = 0; part < 16; part++) {
            TWKEdit* edit = view->GetEdit();
            for (int n = 1; n <= edit->GetLineCount(); n++) {
                TWKEditLine* line = edit->GetLine(n);
                if (line && line->pText && strstr(line->pText, text))
                    return n;
            }
            ui->FindPCListingLine(ICE_LISTING_NEXT_PART, FALSE);
            vt::PumpMessages();
        }
        return 0;
    }
    static std::string LineText(C_IDEDisAsmView* view, int n)
    {
        TWKEditLine* line = view->GetEdit()->GetLine(n);
        return line && line->pText ? std::string(line->pText, line->nLength) : "";
    }
};

// F9 on a listing line that has no source line: the breakpoint is the listing's own (the
// store's slots 3 and 5 without a file, enabling through the address), and a run stops there.
TEST_F(ListingOnlyLine, ABreakpointOnItIsTheListingsAndStopsTheRunThere)
{
    ASSERT_TRUE(Start("KV61A-S28"));
    C_IDEDisAsmView* view = ShowListing();
    ASSERT_TRUE(view);
    int n = FindListingLine(view, "ST [0x10],A");
    ASSERT_LT(0, n) << "the listing-only line";
    I_IceDisAsm* disasm = nullptr;
    ASSERT_TRUE(ice->GetInterface(ICE_IID_DISASM, (void**)&disasm));
    char path[ICE_PATH_SIZE];
    int sourceLine = 0;
    EXPECT_NE(0, disasm->ListingToSource(n, path, &sourceLine)) << "no source line";

    C_IDEDisAsmDoc* doc = view->GetListingDoc();
    view->GetListing().GoToLine(n);
    EXPECT_EQ(1, vt::Update(frame.p, ID_DEBUG_TOGGLE_BREAKPOINT).nEnabled);
    view->SendMessage(WM_COMMAND, ID_DEBUG_TOGGLE_BREAKPOINT);
    EXPECT_EQ(2, doc->GetLineBreakState(n));
    EXPECT_NE(std::string::npos, board.Trace().find("bp 3 Add (null) " + std::to_string(n)));

    // Disabled and enabled again through its address pair.
    view->SendMessage(WM_COMMAND, ID_DEBUG_ENABLE_BREAKPOINT);
    EXPECT_EQ(1, doc->GetLineBreakState(n));
    EXPECT_NE(std::string::npos, board.Trace().find("15 SourceToAddress (null) " + std::to_string(n)));
    EXPECT_EQ(1u, board.Count("bp 15 EnableAt"));
    view->SendMessage(WM_COMMAND, ID_DEBUG_ENABLE_BREAKPOINT);
    EXPECT_EQ(2, doc->GetLineBreakState(n));

    // The run stops on it.
    std::string address = LineText(view, n).substr(0, 7);
    ASSERT_TRUE(ice->Run());
    WaitStop();
    DWORD a = 0, b = 0;
    ASSERT_TRUE(ice->GetPCAddress(&a, &b));
    char pc[16];
    sprintf(pc, "%02lX:%04lX", a, b);
    EXPECT_EQ(address, std::string(pc));

    // Toggled off: the listing's slot 5.
    view = ui->GetDisAsmView();
    ASSERT_TRUE(view);
    n = FindListingLine(view, "ST [0x10],A");
    view->GetListing().GoToLine(n);
    view->SendMessage(WM_COMMAND, ID_DEBUG_TOGGLE_BREAKPOINT);
    EXPECT_EQ(0, view->GetListingDoc()->GetLineBreakState(n));
    EXPECT_NE(std::string::npos, board.Trace().find("bp 5 Remove (null) " + std::to_string(n)));
}

// Breakpoint commands of the listing need a board that is connected (its status bit 0x8).
TEST_F(DebugBoard, ListingBreakpointCommandsNeedAConnectedBoard)
{
    WritePrivateProfileStringA("Switches", "ClearStatus", "0x8", board.Sim().c_str());
    ASSERT_TRUE(Start("KV61A-S28"));
    C_IDEDisAsmView* view = ShowListing();
    ASSERT_TRUE(view);
    view->GetListing().GoToLine(1);
    ASSERT_TRUE(view->GetListingDoc()->m_pBreakLineMapList) << "the listing keeps marks";
    view->GetListingDoc()->InsertBreakpoint(1);
    ASSERT_EQ(2, view->GetListingDoc()->GetLineBreakState(1));
    for (UINT id : { ID_DEBUG_TOGGLE_BREAKPOINT, ID_DEBUG_ENABLE_BREAKPOINT }) {
        vt::CTestCmdUI u;
        u.m_nID = id;
        u.DoUpdate(view, FALSE);
        EXPECT_EQ(0, u.nEnabled) << id;
    }
}

// A store that cannot list its breakpoints leaves the listing's marks as they were.
TEST_F(DebugBoard, ListingMarksStayWhenTheStoreCannotListThem)
{
    WritePrivateProfileStringA("Switches", "RefuseSlot", "111", board.Sim().c_str());
    ASSERT_TRUE(Start("KV61A-S28"));
    C_IDEDisAsmView* view = ShowListing();
    ASSERT_TRUE(view);
    C_IDEDisAsmDoc* doc = view->GetListingDoc();
    doc->InsertBreakpoint(1);
    ASSERT_EQ(2, doc->GetLineBreakState(1));
    size_t refused = board.Count("refused slot 111");
    ui->RefreshBreakpoints();
    EXPECT_LT(refused, board.Count("refused slot 111"));
    EXPECT_EQ(2, doc->GetLineBreakState(1));
}

// The listing's frame takes the icon the main frame names for it, and the emulator's actions
// reach the emulator while the listing is the active view: enabled by their state words,
// executed and ended.
TEST_F(DebugBoard, TheListingHasItsIconAndPassesTheEmulatorsActions)
{
    frame.p->m_listIcon.RemoveAll();
    frame.p->m_listIcon.AddTail("dis,ICON_ASM");
    ASSERT_TRUE(Start("KV61A-S28"));
    ASSERT_TRUE(ice->LoadActionTable());
    C_IDEDisAsmView* view = ShowListing();
    ASSERT_TRUE(view);
    EXPECT_NE(0, view->GetParentFrame()->SendMessage(WM_GETICON, ICON_SMALL));
    ASSERT_EQ(view, frame.p->GetActiveFrame()->GetActiveView());
    EXPECT_EQ(1, vt::Update(frame.p, ICE_ACTION_FIRST_ID + 1).nEnabled);
    frame.Command(ICE_ACTION_FIRST_ID + 1);
    EXPECT_EQ(1u, board.Count("action 6 Execute 1"));
    EXPECT_EQ(1u, board.Count("action 5 EndAction"));
}

// A breakpoint's dot in a gutter wider than its line is squared about the middle, not at the left.
TEST_F(DebugBoard, TheListingsDotIsCentredInAWideGutter)
{
    ASSERT_TRUE(Start("KV61A-S28"));
    C_IDEDisAsmView* view = ShowListing();
    ASSERT_TRUE(view);
    view->GetListingDoc()->InsertBreakpoint(1);
    ASSERT_EQ(2, view->GetListingDoc()->GetLineBreakState(1));
    C_IDEEditCtrl& listing = view->GetListing();
    listing.GoToLine(1);
    const int h = listing.GetLineHeight(), g = h + 12;
    listing.m_nTextLeft = g;
    vt::PaintedListing painted(listing, CRect(0, 0, 200, 2 * h));
    int left = g, right = -1;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < g; x++)
            if (painted.At(x, y) == RGB(255, 0, 0))
                left = std::min(left, x), right = std::max(right, x);
    ASSERT_LE(0, right) << "the dot";
    // (An ellipse's pixels may end a pixel short of its rectangle on one side.)
    EXPECT_LE(std::abs((left + right) - (g - 1)), 2) << left << ".." << right << " in a gutter of " << g;
}

// The program counter on a line holding a breakpoint: the arrow over the dot, the dot's red
// all round it.
TEST_F(DebugBoard, TheListingsPCArrowLeavesTheDotShowing)
{
    ASSERT_TRUE(Start("KV61A-S28"));
    C_IDEDisAsmView* view = ShowListing();
    ASSERT_TRUE(view);
    view->GetListingDoc()->InsertBreakpoint(2);
    view->SetPCLine(2);
    C_IDEEditCtrl& listing = view->GetListing();
    const int h = listing.GetLineHeight(), g = listing.m_nTextLeft;
    vt::PaintedListing painted(listing, CRect(0, 0, 200, 3 * h));
    const int top = (2 - listing.m_nTopLine) * h;
    auto at = [&](int x, int y) { return painted.At(x, y); };
    const vt::GutterMarks both = vt::ReadGutterMarks(at, top, top + h, g);
    EXPECT_GT(both.arrow, 0) << "the arrow";
    EXPECT_TRUE(both.DotRoundArrow()) << "the dot's red round the arrow: " << both.Sides();
}

} // namespace
