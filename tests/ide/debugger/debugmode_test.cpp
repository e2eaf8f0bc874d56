// The frame's debug side on a real frame with the simulated board: the enabling
// rules of the Debug commands, entering and leaving debug mode, the emulator's
// actions in the menu, on the Debug toolbar and as accelerators, and running
// and stepping with the board's stop message.
#include "tests/ide/debugger/debugmode_fixture.h"
#include "tests/ide/output/output_test_support.h"
#include "tests/harness/sent_count.h"
#include "framework/controls/toolbars/TWKBmpMgr.h"
#include "framework/frames/TWKDockBar.h"
#include "ide/debugger/IDEIceUIMgr.h"
#include "ide/debugger/IDEListTab.h"
#include "ide/debugger/IDEIceTreeCtrl.h"
#include "ide/memory/IDEMemoryEditWnd.h"
#include "files/SafeFile.h"
#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>
#include "ide/debugger/IDEDisAsmDoc.h"
#include "ide/debugger/IDEDisAsmView.h"
#include "ide/debugger/IDEIceMgr.h"
#include "ide/app/AsmIDE.h"
#include "ide/sources/AsmIDEDoc.h"
#include "ide/sources/IDEEditorView.h"
#include "ide/projects/ProjectMgrPtr.h"
#include "support/ui/MsgBoxEx.h"

namespace {

using vt::BarPlaces;
using vt::BarRect;
using vt::DebugBarPlaces;
using vt::DebugMode;
using vt::DragRowSplitter;
using vt::HasItem;
using vt::kPlacedBars;

// Start Debugger without the build question, then the bars laid out: their places as text.
void StartDebuggingLaidOut(vt::MainFrame& frame, std::string* pPlaces)
{
    frame.p->m_bAskBuild = FALSE;
    frame.Command(ID_DEBUG_START);
    ASSERT_TRUE(frame.p->IsDebugging());
    vt::PumpMessages();
    frame.p->RecalcLayout();
    *pPlaces = DebugBarPlaces(frame.p);
}

const UINT kOutside[] = { ID_DEBUG_START, ID_DEBUG_RESET_ICE, ID_DEBUG_EXECUTE, ID_DEBUG_SET_PORT,
                          ID_DEBUG_EXECUTE_OTHER };
const UINT kInside[] = { ID_DEBUG_CLOSE,     ID_DEBUG_RUN,          ID_DEBUG_RELOAD,   ID_DEBUG_STEP_INTO,
                         ID_DEBUG_STEP_OVER, ID_DEBUG_RUN_TO_CURSOR, ID_DEBUG_STEP_OUT, ID_DEBUG_CONFIGURATION };

TEST_F(DebugMode, CommandsFollowBuildingModalBuildDebuggingAndTheEnforceBits)
{
    CMainFrame* p = frame.p;
    for (UINT nID : kOutside)
        EXPECT_EQ(1, Enabled(nID)) << nID;
    for (UINT nID : kInside)
        EXPECT_EQ(0, Enabled(nID)) << nID;
    EXPECT_EQ(0, Enabled(ID_DEBUG_STOP)) << "nothing runs";
    // The board of the sample's part diagnoses and writes; the part is not downloaded without debugging.
    for (UINT nID : { ID_DEBUG_DIAGNOSE, ID_DEBUG_WRITE_OTHER, ID_DEBUG_BREAKPOINTS })
        EXPECT_EQ(1, Enabled(nID)) << nID;
    for (UINT nID : { ID_DEBUG_STOP_WRITING, ID_DEBUG_DOWNLOAD, ID_DEBUG_DOWNLOAD_OTHER })
        EXPECT_EQ(0, Enabled(nID)) << nID;

    // Each enforce bit keeps its command off whatever else holds.
    struct Bit {
        DWORD dwBit;
        UINT nID;
    };
    const Bit kBits[] = { { 0x1, ID_DEBUG_START },           { 0x2, ID_DEBUG_EXECUTE },
                          { 0x4, ID_DEBUG_EXECUTE_OTHER },   { 0x10, ID_DEBUG_BREAKPOINTS },
                          { 0x20, ID_DEBUG_DIAGNOSE },       { 0x40, ID_DEBUG_RESET_ICE },
                          { 0x80, ID_DEBUG_SET_PORT },       { 0x800, ID_DEBUG_WRITE_OTHER } };
    for (const Bit& bit : kBits) {
        p->m_dwEnforceDisable = bit.dwBit;
        EXPECT_EQ(0, Enabled(bit.nID)) << std::hex << bit.dwBit;
        p->m_dwEnforceDisable = 0;
        EXPECT_EQ(1, Enabled(bit.nID)) << std::hex << bit.dwBit;
    }

    // A build or a modal build keeps them off.
    p->m_bBuilding = TRUE;
    for (UINT nID : kOutside)
        EXPECT_EQ(0, Enabled(nID)) << nID;
    p->m_bBuilding = FALSE;
    p->m_bModalBuild = TRUE;
    for (UINT nID : kOutside)
        EXPECT_EQ(0, Enabled(nID)) << nID;
    p->m_bModalBuild = FALSE;

    // Debugging turns the two sets round.
    ASSERT_TRUE(p->StartDebug(nullptr));
    for (UINT nID : kOutside)
        EXPECT_EQ(0, Enabled(nID)) << nID;
    for (UINT nID : kInside)
        EXPECT_EQ(1, Enabled(nID)) << nID;
    EXPECT_EQ(0, Enabled(ID_DEBUG_DIAGNOSE));
    p->m_bBuilding = TRUE;
    for (UINT nID : kInside)
        EXPECT_EQ(0, Enabled(nID)) << nID;
    p->m_bBuilding = FALSE;

    // Past the close's point of no return nothing is touched.
    p->m_bClosing = TRUE;
    EXPECT_EQ(-1, Enabled(ID_DEBUG_RUN));
    EXPECT_EQ(-1, Enabled(ID_DEBUG_START));
    p->m_bClosing = FALSE;
    // The board gives every list bar pages while debugging; outside it no debug window is offered.
    for (UINT nID : { ID_VIEW_DEBUG_REGISTER, ID_VIEW_DEBUG_WATCH, ID_VIEW_DEBUG_MEMORY, ID_VIEW_DEBUG_OPTION,
                      ID_VIEW_DEBUG_STACK })
        EXPECT_EQ(1, Enabled(nID)) << nID;
    p->OnCloseDebugger();
    for (UINT nID = ID_VIEW_DEBUG_REGISTER; nID <= ID_VIEW_DEBUG_CALLSTACK; nID++)
        EXPECT_EQ(0, Enabled(nID)) << nID;
}

TEST_F(DebugMode, StartAndCloseSwapMenusWriteTheProfileAndShowTheActions)
{
    CMainFrame* p = frame.p;
    // The project brought the board's two actions: Debug menu, Debug toolbar and keys.
    ICE_ACTION_TABLE table = ice->GetActionTable();
    ASSERT_EQ(2u, table.nCount);
    TWKCustomToolBar* pDebugBar = frame.ToolBar(IDW_DEBUG_TOOLBAR);
    ASSERT_TRUE(pDebugBar);
    EXPECT_GE(pDebugBar->CommandToIndex(ID_ICE_ACTION_FIRST), 0);
    EXPECT_GE(pDebugBar->CommandToIndex(ID_ICE_ACTION_FIRST + 1), 0);
    ASSERT_TRUE(p->m_hProjectAccel);
    ACCEL accels[4] = {};
    ASSERT_EQ(1, ::CopyAcceleratorTableA(p->m_hProjectAccel, accels, 4));
    EXPECT_EQ(ID_ICE_ACTION_FIRST, accels[0].cmd);
    EXPECT_EQ('R', accels[0].key);
    EXPECT_EQ(FVIRTKEY | FCONTROL | FSHIFT, accels[0].fVirt & (FVIRTKEY | FCONTROL | FSHIFT));

    AfxGetApp()->WriteProfileInt("", "EnteredDebug", 0);
    frame.Command(ID_DEBUG_START);
    ASSERT_TRUE(p->IsDebugging());
    EXPECT_EQ(1, vt::ProfileInt("", "EnteredDebug"));
    HMENU hMenu = p->GetCurrentMenu();
    EXPECT_TRUE(HasItem(hMenu, ID_DEBUG_CLOSE)) << "the debugging menu is up";
    EXPECT_TRUE(HasItem(hMenu, ID_ICE_ACTION_FIRST));
    EXPECT_TRUE(HasItem(hMenu, ID_ICE_ACTION_FIRST + 1));
    CString strStatus;
    p->GetMessageString(ID_ICE_ACTION_FIRST + 1, strStatus);
    EXPECT_STREQ("Execute Toggle LED action", strStatus);

    // Start again reloads and keeps debug mode.
    AfxGetApp()->WriteProfileInt("", "EnteredDebug", 7);
    frame.Command(ID_DEBUG_RELOAD);
    EXPECT_TRUE(p->IsDebugging());
    EXPECT_EQ(7, vt::ProfileInt("", "EnteredDebug"));

    p->m_bAskBuild = FALSE;
    frame.Command(ID_DEBUG_CLOSE);
    EXPECT_FALSE(p->IsDebugging());
    EXPECT_EQ(0, vt::ProfileInt("", "EnteredDebug"));
    EXPECT_TRUE(p->m_bAskBuild);
    hMenu = p->GetCurrentMenu();
    EXPECT_FALSE(HasItem(hMenu, ID_DEBUG_CLOSE));
    EXPECT_TRUE(HasItem(hMenu, ID_DEBUG_START));
}

// The profile section of a saved layout that holds the bar with that id ("" when none).
std::string StoredBarSection(LPCSTR lpszLayout, UINT nBarID)
{
    for (int i = 0; i < 64; i++) {
        std::string section = std::string(lpszLayout) + "-Bar" + std::to_string(i);
        if (vt::ProfileInt(section.c_str(), "BarID", 0) == (int)nBarID)
            return section;
    }
    return "";
}

// The Debug toolbar's stored buttons without the board's actions (and the separator before them).
void StoreTheDebugToolbarWithoutTheActions()
{
    std::string section = StoredBarSection("BarState\\DebugBarState", IDW_DEBUG_TOOLBAR);
    ASSERT_FALSE(section.empty());
    BYTE* pBlob = nullptr;
    UINT nBytes = 0;
    ASSERT_TRUE(AfxGetApp()->GetProfileBinary(section.c_str(), "Buttons", &pBlob, &nBytes));
    std::vector<BYTE> kept;
    for (UINT at = 0; at + 5 <= nBytes; at += 5 + pBlob[at + 4]) {
        UINT nID = pBlob[at] | (pBlob[at + 1] << 8) | (pBlob[at + 2] << 16) | ((UINT)pBlob[at + 3] << 24);
        if (nID >= ID_ICE_ACTION_FIRST && nID <= ID_ICE_ACTION_LAST)
            continue;
        kept.insert(kept.end(), pBlob + at, pBlob + at + 5 + pBlob[at + 4]);
    }
    delete[] pBlob;
    ASSERT_LT(kept.size(), nBytes) << "the actions were stored";
    AfxGetApp()->WriteProfileBinary(section.c_str(), "Buttons", kept.data(), (UINT)kept.size());
}

// Stored debug layouts, each left in the debug mode the one before gave. A layout the user
// made comes back as it was left: every bottom bar shown beside the Memory bar, which was made
// tall, and the Register and Watch column dragged narrow (it came back as the default layout).
// A layout whose bars are a few pixels in size (too small to show their captions) gets those
// bars back at their first places, each with room to work in; the Debug toolbar stored
// without the board's actions gets them back.
TEST_F(DebugMode, AStoredDebugLayoutComesBackAsLeftWithRoomForTheBarsAndEveryActionButton)
{
    CMainFrame* p = frame.p;
    TWKCustomToolBar* pDebugBar = frame.ToolBar(IDW_DEBUG_TOOLBAR);
    ASSERT_TRUE(pDebugBar);
    const UINT kDebugBars[] = { 0xE710, 0xE711, 0xE712, 0xE713, 0xE714, 0xE716, 0xE715 };
    struct Stored {
        const char* pszName;
        std::function<void()> store;   // in debug mode; left after it
        bool bAsLeft;                  // comes back as it was left
    };
    const Stored kStored[] = {
        { "every bottom bar shown, the Memory bar tall, the left column narrow",
          [&] {
              p->ShowControlBar(p->GetMessageBar(), TRUE, FALSE);
              for (UINT nID : { (UINT)ID_VIEW_DEBUG_OPTION, (UINT)ID_VIEW_DEBUG_STACK, (UINT)ID_VIEW_DEBUG_CALLSTACK,
                                (UINT)ID_VIEW_DEBUG_HISTORY })
                  frame.Command(nID);
              DragRowSplitter(p, AFX_IDW_DOCKBAR_BOTTOM, -150);
              DragRowSplitter(p, AFX_IDW_DOCKBAR_LEFT, 85 - BarRect(p, 0xE710).Width());
              ASSERT_EQ(85, BarRect(p, 0xE710).Width()) << DebugBarPlaces(p);
              ASSERT_GE(BarRect(p, 0xE712).Height(), 250) << DebugBarPlaces(p);
          },
          true },
        { "bar sizes of a few pixels",
          [&] {
              p->ShowControlBar(p->GetMessageBar(), FALSE, FALSE);
              frame.Command(ID_DEBUG_CLOSE);
              for (UINT nID : kDebugBars) {
                  std::string section = StoredBarSection("BarState\\DebugBarState", nID);
                  ASSERT_FALSE(section.empty()) << std::hex << nID;
                  for (const char* pszSize : { "MRUHorzDockCX", "MRUHorzDockCY", "MRUVertDockCX", "MRUVertDockCY" })
                      AfxGetApp()->WriteProfileInt(section.c_str(), pszSize, 6);
                  AfxGetApp()->WriteProfileString(section.c_str(), "PctWidth", "10000");
              }
          },
          false },
        { "the Debug toolbar without the actions",
          [&] {
              frame.Command(ID_DEBUG_CLOSE);
              StoreTheDebugToolbarWithoutTheActions();
          },
          true },
    };
    // Each stored in the debug mode the one before gave.
    p->m_bAskBuild = FALSE;
    frame.Command(ID_DEBUG_START);
    ASSERT_TRUE(p->IsDebugging());
    vt::PumpMessages();
    std::string left = DebugBarPlaces(p);
    std::vector<CRect> leftRects = BarPlaces(p);
    for (const Stored& stored : kStored) {
        SCOPED_TRACE(stored.pszName);
        ASSERT_NO_FATAL_FAILURE(stored.store());
        if (p->IsDebugging()) {
            p->RecalcLayout();
            left = DebugBarPlaces(p);
            leftRects = BarPlaces(p);
            frame.Command(ID_DEBUG_CLOSE);
        }
        ASSERT_FALSE(p->IsDebugging());

        std::string places;
        ASSERT_NO_FATAL_FAILURE(StartDebuggingLaidOut(frame, &places));
        if (stored.bAsLeft) {
            // Each edge where it was, but for the rounding of the stored shares.
            std::vector<CRect> now = BarPlaces(p);
            for (size_t i = 0; i < now.size(); i++)
                EXPECT_TRUE(std::abs(now[i].left - leftRects[i].left) <= 2 && std::abs(now[i].top - leftRects[i].top) <= 2
                            && std::abs(now[i].right - leftRects[i].right) <= 2
                            && std::abs(now[i].bottom - leftRects[i].bottom) <= 2)
                    << std::hex << kPlacedBars[i] << " left:\n" << left << "now:\n" << places;
        } else {
            for (UINT nID : kDebugBars) {
                if (!frame.Visible(nID))
                    continue;
                CRect r = BarRect(p, nID);
                EXPECT_GE(r.Width(), 100) << std::hex << nID << "\n" << places;
                EXPECT_GE(r.Height(), 60) << std::hex << nID << "\n" << places;
            }
        }
        EXPECT_TRUE(frame.Visible(0xE712)) << places;
        for (UINT nID : { (UINT)ID_ICE_ACTION_FIRST, (UINT)ID_ICE_ACTION_FIRST + 1 }) {
            EXPECT_GE(pDebugBar->CommandToIndex(nID), 0) << nID;
            EXPECT_TRUE(HasItem(p->GetCurrentMenu(), nID)) << nID;
        }
        left = places;
        leftRects = BarPlaces(p);
    }
}

// The bottom bars shown one by one for the first time beside the Memory bar of the default
// debug layout (the option and stack pages, then the call stack and the history): each takes
// its share of the row, and every shown bar keeps room for its caption, its page tabs and a row
// (each new bar took half of the row from the others: the Memory bar ended at a sixteenth).
// Into the stored debug layout and out of it, every bar that comes into view is shown by the
// frame's layout, at its place (shown before it, a bar painted in a dock bar not laid out yet and
// again when it was), and leaving moves the documents' area twice at most: as the debug bars go,
// together, and into the editing layout (each debug bar's hide laid the frame out and moved it).
// No toolbar changes its size either way: the Tools toolbar's buttons of no tool stay hidden
// (made anew from the layout, they all showed, the bar was laid out as wide as all of them and
// they were hidden again).
TEST_F(DebugMode, ASwitchShowsEachBarInTheFramesLayoutAndLeavingHidesTheDebugBarsTogether)
{
    CMainFrame* p = frame.p;
    frame.Command(ID_DEBUG_START);
    ASSERT_TRUE(p->IsDebugging());
    frame.Command(ID_DEBUG_CLOSE);
    for (UINT nID : { (UINT)ID_DEBUG_START, (UINT)ID_DEBUG_CLOSE }) {
        SCOPED_TRACE(nID == ID_DEBUG_START ? "entered" : "left");
        std::vector<UINT> shownEarly, toolBarsSized;
        int nShown = 0, nAreaMoves = 0;
        vt::SentCount changes([&](const CWPSTRUCT& msg) {
            if (msg.message != WM_WINDOWPOSCHANGED)
                return false;
            const auto* wp = reinterpret_cast<const WINDOWPOS*>(msg.lParam);
            if (msg.hwnd == p->m_hWndMDIClient && (~wp->flags & (SWP_NOMOVE | SWP_NOSIZE)))
                nAreaMoves++;
            if (!(wp->flags & SWP_NOSIZE) && dynamic_cast<TWKCustomToolBar*>(CWnd::FromHandlePermanent(msg.hwnd)))
                toolBarsSized.push_back((UINT)::GetDlgCtrlID(msg.hwnd));
            auto* pBar = dynamic_cast<CControlBar*>(CWnd::FromHandlePermanent(msg.hwnd));
            if (pBar && !pBar->IsDockBar() && (wp->flags & SWP_SHOWWINDOW) && pBar->GetDockingFrame() == p) {
                nShown++;
                if (!p->m_bInRecalcLayout)
                    shownEarly.push_back((UINT)::GetDlgCtrlID(msg.hwnd));
            }
            return false;
        });
        frame.Command(nID);
        ASSERT_EQ(nID == ID_DEBUG_START, !!p->IsDebugging());
        EXPECT_LE(2, nShown) << "the debug lists, or the workspace and the output";
        EXPECT_EQ(std::vector<UINT>(), shownEarly) << "bars shown before the frame's layout";
        EXPECT_EQ(std::vector<UINT>(), toolBarsSized);
        if (nID == ID_DEBUG_CLOSE) {
            EXPECT_GE(2, nAreaMoves);
        }
    }
}

TEST_F(DebugMode, BarsShownForTheFirstTimeLeaveEveryShownBarUsable)
{
    CMainFrame* p = frame.p;
    std::string before;
    ASSERT_NO_FATAL_FAILURE(StartDebuggingLaidOut(frame, &before));
    for (UINT nID : { (UINT)ID_VIEW_DEBUG_OPTION, (UINT)ID_VIEW_DEBUG_STACK, (UINT)ID_VIEW_DEBUG_CALLSTACK,
                      (UINT)ID_VIEW_DEBUG_HISTORY }) {
        ASSERT_FALSE(frame.Visible(nID + 0x6625)) << nID;
        ASSERT_EQ(1, Enabled(nID)) << nID;
        frame.Command(nID);
        vt::PumpMessages();
        p->RecalcLayout();
        ASSERT_TRUE(frame.Visible(nID + 0x6625)) << nID;
        const std::string after = DebugBarPlaces(p);
        for (UINT nBar : { 0xE710, 0xE711, 0xE712, 0xE713, 0xE714, 0xE716, 0xE715 }) {
            if (!frame.Visible(nBar))
                continue;
            CRect r = BarRect(p, nBar);
            EXPECT_GE(r.Width(), 100) << std::hex << nBar << "\nbefore:\n" << before << "after:\n" << after;
            EXPECT_GE(r.Height(), 60) << std::hex << nBar << "\nbefore:\n" << before << "after:\n" << after;
        }
    }
    // Hidden and shown again, a bar comes back beside the others as well.
    frame.Command(ID_VIEW_DEBUG_MEMORY);
    EXPECT_FALSE(frame.Visible(0xE712));
    frame.Command(ID_VIEW_DEBUG_MEMORY);
    p->RecalcLayout();
    EXPECT_GE(BarRect(p, 0xE712).Width(), 100) << DebugBarPlaces(p);
}

// A debug layout saved by a frame that had not made the debug bars (a first start saves its
// default layout so, and so does one after a run ended by force) gives the default debug layout:
// the Register and Memory bars shown, with room. The load keeps bars it has no record of where
// they are: they are still the ones to place (they came back hidden, or of no size).
TEST_F(DebugMode, ADebugLayoutSavedBeforeTheDebugBarsWereMadeGivesTheDefaultOne)
{
    CMainFrame* p = frame.p;
    p->m_bAskBuild = FALSE;
    frame.Command(ID_DEBUG_START);
    ASSERT_TRUE(p->IsDebugging());
    frame.Command(ID_DEBUG_CLOSE);
    ASSERT_FALSE(p->IsDebugging());
    {
        vt::MainFrame other;
        ASSERT_TRUE(other.p);
        ASSERT_EQ(nullptr, other.p->GetControlBar(0xE712));
        other.p->SaveBarState(C_IDEIceUIMgr::kDebugBarState);
    }
    std::string places;
    ASSERT_NO_FATAL_FAILURE(StartDebuggingLaidOut(frame, &places));
    for (UINT nBar : { 0xE710, 0xE712 }) {
        CRect r = BarRect(p, nBar);
        EXPECT_TRUE(r.Width() >= 100 && r.Height() >= 60) << std::hex << nBar << "\n" << places;
    }
}

TEST_F(DebugMode, TheBuildQuestionComesFirstAndNoToAllLastsUntilCloseDebugger)
{
    CMainFrame* p = frame.p;
    // A source written again is newer than the object: a build is due.
    const std::string strMain = sample.Folder() + "main.asm";
    ::Sleep(20);
    vt::WriteFileBytes(strMain, vt::ReadFileBytes(strMain));

    // Outside debugging: No starts the debugger without a build.
    answerer.Queue(vt::ModalAnswer(IDNO));
    frame.Command(ID_DEBUG_START);
    ASSERT_EQ(1u, answerer.Count());
    EXPECT_EQ("Source files or options of project changed! Build it now?", answerer.Last().text);
    EXPECT_TRUE(p->IsDebugging());
    EXPECT_FALSE(p->m_bBuilding);

    // While debugging the box offers "No To All": it keeps the question away until Close Debugger.
    answerer.Queue(vt::ModalAnswer(CU_IDNOTOALL));
    frame.Command(ID_DEBUG_RELOAD);
    ASSERT_EQ(2u, answerer.Count());
    EXPECT_FALSE(p->m_bAskBuild);
    EXPECT_TRUE(p->IsDebugging());
    frame.Command(ID_DEBUG_RELOAD);
    EXPECT_EQ(2u, answerer.Count());
    frame.Command(ID_DEBUG_CLOSE);
    EXPECT_TRUE(p->m_bAskBuild);
}

TEST_F(DebugMode, RunStepAndStopEndWithTheBoardsStopMessage)
{
    CMainFrame* p = frame.p;
    frame.Command(ID_DEBUG_START);
    ASSERT_TRUE(p->IsDebugging());
    frame.Command(ID_DEBUG_RUN);
    EXPECT_TRUE(ice->IsRunning());
    EXPECT_EQ(1, Enabled(ID_DEBUG_STOP));
    EXPECT_EQ(0, Enabled(ID_DEBUG_RUN));
    EXPECT_EQ(0, Enabled(ID_DEBUG_STEP_OVER));
    EXPECT_TRUE(p->GetProgressCtrl()->IsWindowVisible()) << "Running... shows";
    {
        // The bar says so, in place of its percent: drawn with the text and without it, the
        // stepping paused, its pixels differ (the percent drew over any text).
        TWKProgressCtrl* pBar = p->GetProgressCtrl();
        p->SendMessage(WM_MAIN_PROGRESS, 1, 0);
        EXPECT_STREQ("Running...", (LPCSTR)pBar->GetText());
        auto painted = [&](LPCSTR lpszText) {
            CString strKept = pBar->GetText();
            pBar->SetText(lpszText);
            CRect rc;
            pBar->GetClientRect(&rc);
            CClientDC screen(pBar);
            CDC dc;
            CBitmap bm;
            dc.CreateCompatibleDC(&screen);
            bm.CreateCompatibleBitmap(&screen, rc.Width(), rc.Height());
            CBitmap* pOld = dc.SelectObject(&bm);
            pBar->Paint(&dc);
            std::vector<COLORREF> pixels;
            for (int y = 0; y < rc.Height(); y++)
                for (int x = 0; x < rc.Width(); x++)
                    pixels.push_back(dc.GetPixel(x, y));
            dc.SelectObject(pOld);
            pBar->SetText(strKept);
            return pixels;
        };
        EXPECT_NE(painted(""), painted("Running...")) << "the text is drawn";
        p->SendMessage(WM_MAIN_PROGRESS, 0, 0);
    }
    // The board's actions by their states: Reset Board not while the target runs, Toggle LED
    // also then.
    EXPECT_EQ(0, Enabled(ID_ICE_ACTION_FIRST));
    EXPECT_EQ(1, Enabled(ID_ICE_ACTION_FIRST + 1));
    frame.Command(ID_DEBUG_STOP);
    WaitStopped();
    EXPECT_FALSE(ice->IsRunning());
    EXPECT_FALSE(p->GetProgressCtrl()->IsWindowVisible());
    EXPECT_EQ(1, Enabled(ID_ICE_ACTION_FIRST));
    EXPECT_EQ(1, Enabled(ID_ICE_ACTION_FIRST + 1));
    for (UINT nID : { ID_DEBUG_STEP_OVER, ID_DEBUG_STEP_INTO, ID_DEBUG_STEP_OUT, ID_DEBUG_RESTART }) {
        ASSERT_EQ(1, Enabled(nID)) << nID;
        frame.Command(nID);
        WaitStopped();
        EXPECT_FALSE(ice->IsRunning()) << nID;
        EXPECT_TRUE(p->IsDebugging()) << nID;
    }
}

TEST_F(DebugMode, ExecuteOutsideDebugModeEnablesStop)
{
    CMainFrame* p = frame.p;
    frame.Command(ID_DEBUG_EXECUTE);
    EXPECT_FALSE(p->IsDebugging());
    EXPECT_TRUE(ice->IsRunning());
    EXPECT_EQ(1, Enabled(ID_DEBUG_STOP));
    EXPECT_EQ(0, Enabled(ID_DEBUG_EXECUTE)) << "busy";
    frame.Command(ID_DEBUG_STOP);
    WaitStopped();
    EXPECT_FALSE(ice->IsRunning());
}

TEST_F(DebugMode, ClosingTheProjectWritesThePortAndTakesTheActionsAway)
{
    CMainFrame* p = frame.p;
    std::string port = ice->GetPort() ? ice->GetPort() : "";
    ASSERT_FALSE(port.empty());
    TWKCustomToolBar* pDebugBar = frame.ToolBar(IDW_DEBUG_TOOLBAR);
    TWKBmpMgr* pBitmaps = pDebugBar->GetBmpMgr();
    const int nRecords = pBitmaps->GetStripCount();
    ASSERT_TRUE(pBitmaps->GetBitmap(ID_ICE_ACTION_FIRST, nullptr, nullptr));
    ASSERT_TRUE(p->CloseProject(FALSE));
    EXPECT_EQ(port, vt::ProfileString("ICE", "ICE Port - KV61"));
    EXPECT_LT(pDebugBar->CommandToIndex(ID_ICE_ACTION_FIRST), 0);
    EXPECT_EQ(nullptr, p->m_hProjectAccel);
    // Their images leave the bitmap manager: another board's actions bring their own.
    for (UINT nID : { ID_ICE_ACTION_FIRST, ID_ICE_ACTION_FIRST + 1 })
        EXPECT_FALSE(pBitmaps->GetBitmap(nID, nullptr, nullptr)) << nID;
    EXPECT_EQ(nRecords - 2, pBitmaps->GetStripCount());
    // Opened again, the actions come back with their images.
    ASSERT_TRUE(p->OpenProject(sample.Project().c_str()));
    EXPECT_GE(pDebugBar->CommandToIndex(ID_ICE_ACTION_FIRST), 0);
    EXPECT_GE(pDebugBar->CommandToIndex(ID_ICE_ACTION_FIRST + 1), 0);
    for (UINT nID : { ID_ICE_ACTION_FIRST, ID_ICE_ACTION_FIRST + 1 }) {
        HBITMAP hBitmap = nullptr;
        ASSERT_TRUE(pBitmaps->GetBitmap(nID, &hBitmap, nullptr)) << nID;
        EXPECT_EQ(OBJ_BITMAP, (int)::GetObjectType(hBitmap)) << nID;
    }
    EXPECT_EQ(nRecords, pBitmaps->GetStripCount());
}

// A toolbar's button ids in order (0 for separators).
std::vector<UINT> ButtonIds(TWKCustomToolBar* pBar)
{
    std::vector<UINT> ids;
    for (int i = 0; pBar && i < pBar->GetButtonCount(); i++)
        ids.push_back(pBar->GetItemID(i));
    return ids;
}

// A toolbar's stored buttons: each id's record without data.
std::vector<BYTE> ButtonsBlob(const std::vector<UINT>& ids)
{
    std::vector<BYTE> blob;
    for (UINT nID : ids)
        blob.insert(blob.end(), { (BYTE)nID, (BYTE)(nID >> 8), (BYTE)(nID >> 16), (BYTE)(nID >> 24), 0 });
    return blob;
}

// Writes a toolbar's stored buttons in a saved layout.
void StoreButtons(LPCSTR lpszLayout, UINT nBarID, const std::vector<UINT>& ids)
{
    std::string section = StoredBarSection(lpszLayout, nBarID);
    ASSERT_FALSE(section.empty()) << lpszLayout;
    std::vector<BYTE> blob = ButtonsBlob(ids);
    AfxGetApp()->WriteProfileBinary(section.c_str(), "Buttons", blob.data(), (UINT)blob.size());
}

// Layouts saved with the board's buttons: as the debug start saves the editing layout (a run
// killed while debugging, or a second IDE, leaves it for the next start), a debug layout
// holding them twice, and an editing layout a second IDE saved while this one debugged, with
// them out of order beside a button of no action. The start shows none until the project
// brings them, then each once behind its separator at the end; debugging and leaving it show
// each once, where the layout puts it; the project's close takes them all and no other button;
// and what the frame saves loads back the same.
TEST_F(DebugMode, ALayoutSavedWithTheBoardsButtonsShowsEachOnce)
{
    const UINT a = ID_ICE_ACTION_FIRST, b = ID_ICE_ACTION_FIRST + 1;
    const std::vector<UINT> withActions = ButtonIds(frame.ToolBar(IDW_DEBUG_TOOLBAR));
    ASSERT_GT(withActions.size(), 3u);
    const std::vector<UINT> plain(withActions.begin(), withActions.end() - 3);
    ASSERT_EQ((std::vector<UINT>{ 0, a, b }), std::vector<UINT>(withActions.end() - 3, withActions.end()));
    frame.p->m_bAskBuild = FALSE;
    frame.Command(ID_DEBUG_START);
    ASSERT_TRUE(frame.p->IsDebugging());
    std::string section = StoredBarSection("BarState\\BarState", IDW_DEBUG_TOOLBAR);
    ASSERT_FALSE(section.empty());
    BYTE* pBlob = nullptr;
    UINT nBytes = 0;
    ASSERT_TRUE(AfxGetApp()->GetProfileBinary(section.c_str(), "Buttons", &pBlob, &nBytes));
    const std::vector<BYTE> savedAtStart(pBlob, pBlob + nBytes);
    delete[] pBlob;
    ASSERT_EQ(ButtonsBlob(withActions), savedAtStart) << "saved with the board's buttons";
    frame.Command(ID_DEBUG_CLOSE);
    frame.Close();
    ASSERT_NO_FATAL_FAILURE(StoreButtons("BarState\\BarState", IDW_DEBUG_TOOLBAR, withActions));

    {
        vt::MainFrame next;
        ASSERT_TRUE(next.p);
        AfxGetApp()->m_pMainWnd = next.p;
        CMainFrame* p = next.p;
        TWKCustomToolBar* pBar = next.ToolBar(IDW_DEBUG_TOOLBAR);
        EXPECT_EQ(plain, ButtonIds(pBar)) << "no project";
        ASSERT_TRUE(board.Start(p->GetIceMgr()));
        ASSERT_TRUE(p->InitProjectManager());
        ASSERT_TRUE(p->OpenProject(sample.Project().c_str()));
        EXPECT_EQ(withActions, ButtonIds(pBar)) << "the project's";

        std::vector<UINT> twice = withActions;
        twice.insert(twice.end(), { 0, a, b });
        ASSERT_NO_FATAL_FAILURE(StoreButtons("BarState\\DebugBarState", IDW_DEBUG_TOOLBAR, twice));
        p->m_bAskBuild = FALSE;
        next.Command(ID_DEBUG_START);
        ASSERT_TRUE(p->IsDebugging());
        EXPECT_EQ(withActions, ButtonIds(pBar)) << "debugging";

        // Between two buttons and at the ends: taken away, they leave no separator of their own.
        size_t k = 2;
        while (k < plain.size() && !(plain[k - 1] && plain[k]))
            k++;
        ASSERT_TRUE(plain[0] && k < plain.size());
        std::vector<UINT> damaged = { b };
        damaged.insert(damaged.end(), plain.begin(), plain.begin() + k);
        damaged.insert(damaged.end(), { a, ID_ICE_ACTION_LAST });
        damaged.insert(damaged.end(), plain.begin() + k, plain.end());
        damaged.insert(damaged.end(), { 0, a });
        ASSERT_NO_FATAL_FAILURE(StoreButtons("BarState\\BarState", IDW_DEBUG_TOOLBAR, damaged));
        next.Command(ID_DEBUG_CLOSE);
        std::vector<UINT> inPlace = { b };
        inPlace.insert(inPlace.end(), plain.begin(), plain.begin() + k);
        inPlace.push_back(a);
        inPlace.insert(inPlace.end(), plain.begin() + k, plain.end());
        EXPECT_EQ(inPlace, ButtonIds(pBar)) << "after debugging";

        ASSERT_TRUE(p->CloseProject(FALSE));
        EXPECT_EQ(plain, ButtonIds(pBar)) << "the project closed";
        next.Close();
        AfxGetApp()->m_pMainWnd = nullptr;
    }
    vt::MainFrame last;
    ASSERT_TRUE(last.p);
    EXPECT_EQ(plain, ButtonIds(last.ToolBar(IDW_DEBUG_TOOLBAR))) << "loaded back as saved";
}

// File/Save Project saves the emulator's side too (the debug target's image among it), not
// only when the project closes.
TEST_F(DebugMode, SaveProjectSavesTheEmulatorsSideToo)
{
    ASSERT_TRUE(frame.p->StartDebug(nullptr));
    size_t at = board.Trace().size();
    frame.Command(ID_FILE_SAVE_PROJECT);
    std::string trace = TraceFrom(at);
    EXPECT_NE(std::string::npos, trace.find("target 8 SaveImage " + sample.Folder() + "Sample.wim")) << trace;
    EXPECT_NE(std::string::npos, trace.find("41 SaveProject " + sample.Project())) << trace;
}

TEST_F(DebugMode, OtherObjectFilesAreChosenInTheFileDialog)
{
    CMainFrame* p = frame.p;
    CString strObj, strSecond;
    WORD wFlags = 0;
    ASSERT_TRUE(p->GetDownloadFiles(strObj, strSecond, &wFlags, FALSE));
    ASSERT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesA(strObj)) << (LPCSTR)strObj;

    // Execute Other OBJ runs the chosen file; Stop ends it on the project's part.
    answerer.Queue(vt::ModalAnswer(IDOK).Type(vt::kFileNameBox, (LPCSTR)strObj));
    frame.Command(ID_DEBUG_EXECUTE_OTHER);
    EXPECT_TRUE(ice->IsRunning());
    EXPECT_EQ(1, Enabled(ID_DEBUG_STOP));
    frame.Command(ID_DEBUG_STOP);
    WaitStopped();
    EXPECT_STREQ("KV61A-S28", ice->GetPart());
    EXPECT_EQ(1u, answerer.Count()) << "only the file dialog";

    // A file the project manager refuses is named in the message, and nothing runs.
    answerer.Clear();
    std::string text = sample.Folder() + "readme.txt";
    answerer.Queue(vt::ModalAnswer(IDOK).Type(vt::kFileNameBox, text));
    frame.Command(ID_DEBUG_EXECUTE_OTHER);
    ASSERT_EQ(2u, answerer.Count());
    EXPECT_NE(std::string::npos, answerer.Last().text.find("Invalid OBJ file " + text + "!!")) << answerer.Last().text;
    EXPECT_FALSE(ice->IsRunning());

    // A name that names nothing is said to be missing, not an invalid object.
    answerer.Clear();
    const std::string none = sample.Folder() + "none.obj";
    answerer.Queue(vt::ModalAnswer(IDOK).Type(vt::kFileNameBox, none));
    frame.Command(ID_DEBUG_EXECUTE_OTHER);
    ASSERT_EQ(2u, answerer.Count());
    EXPECT_EQ("Open file " + none + " failed !!\n" + vt::SystemErrorText(ERROR_FILE_NOT_FOUND),
              vt::UnwrapPaths(answerer.Last().text));
    EXPECT_FALSE(ice->IsRunning());

    // Cancel chooses nothing.
    answerer.Clear();
    answerer.Queue(vt::ModalAnswer(IDCANCEL));
    CString strPart;
    EXPECT_FALSE(p->ChooseOtherObj(strPart, strObj, strSecond));
    EXPECT_EQ(1u, answerer.Count());
}

TEST_F(DebugMode, ClosingTheProjectWhileDebuggingAsksFirst)
{
    CMainFrame* p = frame.p;
    ASSERT_TRUE(p->StartDebug(nullptr));
    answerer.Queue(vt::ModalAnswer(IDCANCEL));
    frame.Command(ID_FILE_CLOSE_PROJECT);
    std::string seen;
    for (const auto& box : answerer.Seen())
        seen += box.text + " | ";
    ASSERT_EQ(1u, answerer.Count()) << seen;
    EXPECT_NE(std::string::npos, answerer.Last().text.find("This action will leave debugging environment !"));
    EXPECT_TRUE(p->IsDebugging());
    EXPECT_TRUE(p->m_bProjectOpen);
    answerer.Queue(vt::ModalAnswer(IDOK));
    frame.Command(ID_FILE_CLOSE_PROJECT);
    EXPECT_FALSE(p->IsDebugging());
    EXPECT_FALSE(p->m_bProjectOpen);
    EXPECT_EQ(0, vt::ProfileInt("", "EnteredDebug"));
}

TEST_F(DebugMode, CloseDebuggerWithADocumentActiveBringsItsMenu)
{
    CMainFrame* p = frame.p;
    auto* pApp = static_cast<CAsmIDEApp*>(AfxGetApp());
    pApp->m_pMainWnd = p;
    CDocument* pDoc = pApp->OpenNewDocument("Text", nullptr);
    ASSERT_TRUE(pDoc);
    ASSERT_TRUE(p->StartDebug(nullptr));
    EXPECT_EQ((UINT)IDR_DISASMTYPE, p->GetMenuBar()->GetCurMenuID());
    p->OnCloseDebugger();
    EXPECT_EQ((UINT)IDR_TEXTTYPE, p->GetMenuBar()->GetCurMenuID());
    pDoc->OnCloseDocument();
    pApp->m_pMainWnd = nullptr;
}

TEST_F(DebugMode, SetPortShowsThePortDialog)
{
    answerer.Queue(vt::ModalAnswer(IDCANCEL));
    std::string port = ice->GetPort() ? ice->GetPort() : "";
    frame.Command(ID_DEBUG_SET_PORT);
    ASSERT_EQ(1u, answerer.Count());
    EXPECT_EQ(port, ice->GetPort() ? ice->GetPort() : "") << "Cancel keeps the port";
}

TEST_F(DebugMode, WriteOtherObjEndsWithTheBoardsMessage)
{
    CMainFrame* p = frame.p;
    CString strObj, strSecond;
    WORD wFlags = 0;
    ASSERT_TRUE(p->GetDownloadFiles(strObj, strSecond, &wFlags, FALSE));
    ASSERT_EQ(1, Enabled(ID_DEBUG_WRITE_OTHER));
    answerer.Queue(vt::ModalAnswer(IDOK).Type(vt::kFileNameBox, (LPCSTR)strObj));
    frame.Command(ID_DEBUG_WRITE_OTHER);
    EXPECT_EQ(1u, answerer.Count());
    ASSERT_TRUE(ice->IsWriting());
    EXPECT_EQ(1, Enabled(ID_DEBUG_STOP_WRITING));
    // The board's "writing ended" request reaches the manager through the frame.
    for (int i = 0; i < 500 && ice->IsWriting(); i++) {
        vt::PumpMessages();
        ::Sleep(10);
    }
    EXPECT_FALSE(ice->IsWriting());
    EXPECT_EQ(0, Enabled(ID_DEBUG_STOP_WRITING));
}

TEST_F(DebugMode, ServicesForTheEmulatorsUserInterface)
{
    CMainFrame* p = frame.p;
    ASSERT_TRUE(frame.Visible(IDW_PROJECT_BAR));
    ASSERT_TRUE(frame.Visible(IDW_OUTPUT_BAR));
    p->SaveBarState(MAINFRAME_BARSTATE);
    // The debug layout starts without the workspace bars; the editing layout brings them back.
    p->HideWorkspaceBars();
    EXPECT_FALSE(frame.Visible(IDW_PROJECT_BAR));
    EXPECT_FALSE(frame.Visible(IDW_OUTPUT_BAR));
    p->RestoreEditLayout();
    EXPECT_TRUE(frame.Visible(IDW_PROJECT_BAR));
    EXPECT_TRUE(frame.Visible(IDW_OUTPUT_BAR));

    // A listing opens as a disassembly document; a missing one gives no view.
    auto* pApp = static_cast<CAsmIDEApp*>(AfxGetApp());
    pApp->m_pMainWnd = p;
    std::string listing = sample.dir.Write("Sample.lst", "0000 10 05    LDI A, COUNT\r\n");
    C_IDEDisAsmView* pView = p->OpenDisAsmView(listing.c_str());
    ASSERT_TRUE(pView);
    EXPECT_TRUE(pView->GetDocument()->IsKindOf(RUNTIME_CLASS(C_IDEDisAsmDoc)));
    pView->GetDocument()->OnCloseDocument();
    EXPECT_EQ(nullptr, p->OpenDisAsmView(sample.dir.File("none.lst").c_str()));
    pApp->m_pMainWnd = nullptr;
}

// Runs the queue until the build has ended; the bound only guards against a hang.
bool BuildEnded(CMainFrame* p)
{
    for (int i = 0; i < 2400 && p->m_bBuilding; i++)
        vt::PumpMessages(25);
    vt::PumpMessages();
    return !p->m_bBuilding;
}

TEST_F(DebugMode, YesToTheBuildQuestionRunsTheCommandOnceTheBuildHasEndedWithoutErrors)
{
    CMainFrame* p = frame.p;
    ASSERT_TRUE(p->StartDebug(nullptr));
    const std::string strMain = sample.Folder() + "main.asm";
    const std::string text = vt::ReadFileBytes(strMain);
    ::Sleep(20);
    vt::WriteFileBytes(strMain, text);

    // Yes: the build starts and Run waits for its end; then the new build is downloaded and run.
    // The source the stop opened was written again: it is reloaded first, so that the build takes
    // the text on screen.
    size_t at = board.Trace().size();
    answerer.Queue(vt::ModalAnswer(IDYES));
    answerer.Queue(vt::ModalAnswer(IDYES));
    frame.Command(ID_DEBUG_RUN);
    ASSERT_LE(2u, answerer.Count());
    EXPECT_EQ("File " + strMain + " has been modified outside IDE, reload it ?",
              vt::UnwrapPaths(answerer.Seen()[0].text));
    EXPECT_EQ("Source files or options of project changed! Build it now?", answerer.Seen()[1].text);
    EXPECT_TRUE(p->m_bBuilding);
    EXPECT_FALSE(ice->IsRunning()) << "nothing runs before the build has ended";
    ASSERT_TRUE(BuildEnded(p));
    EXPECT_FALSE(p->m_bBuildError);
    EXPECT_TRUE(ice->IsRunning());
    std::string trace = TraceFrom(at);
    size_t download = trace.find("7 Download");
    ASSERT_NE(std::string::npos, download) << trace;
    EXPECT_NE(std::string::npos, trace.find("10 Run", download)) << trace;
    frame.Command(ID_DEBUG_STOP);
    WaitStopped();

    // A build with errors drops the command.
    ::Sleep(20);
    vt::WriteFileBytes(strMain, text + "        BOGUS A\r\n");
    at = board.Trace().size();
    answerer.Queue(vt::ModalAnswer(IDYES));
    answerer.Queue(vt::ModalAnswer(IDYES));
    frame.Command(ID_DEBUG_RUN);
    EXPECT_TRUE(p->m_bBuilding);
    ASSERT_TRUE(BuildEnded(p));
    EXPECT_TRUE(p->m_bBuildError);
    EXPECT_FALSE(ice->IsRunning());
    EXPECT_EQ(0u, p->m_nPendingAction);
    trace = TraceFrom(at);
    EXPECT_EQ(std::string::npos, trace.find("10 Run")) << trace;
    EXPECT_TRUE(p->IsDebugging());
}

// An emulator action that changes the board's memory: the shown memory page reads the board
// again at once (Toggle LED turns the LED port, I/O cell 3, from 0 to F and back).
TEST_F(DebugMode, TheShownMemoryPageReadsTheBoardAfterAnAction)
{
    CMainFrame* p = frame.p;
    ASSERT_TRUE(p->StartDebug(nullptr));
    vt::PumpMessages();
    auto* ui = dynamic_cast<C_IDEIceUIMgr*>(p->GetIceUIMgr());
    ASSERT_TRUE(ui);
    auto* memory = static_cast<C_IDEMemoryListTab*>(ui->GetListTab(2));
    ASSERT_LT(0, memory->GetAgentCount());
    memory->ActivateTab(0);
    vt::PumpMessages();
    C_IDEMemoryEditAgent* io = memory->GetAgent(0);
    ASSERT_TRUE(io->GetWindow() && io->GetWindow()->IsWindowVisible());
    auto cell3 = [io] { return (static_cast<const BYTE*>(io->GetPage()->GetBuffer())[1] >> 4) & 0xF; };
    ASSERT_EQ(0, cell3());
    for (int shown : { 0xF, 0 }) {
        frame.Command(ID_ICE_ACTION_FIRST + 1);
        vt::PumpMessages();
        EXPECT_EQ(shown, cell3());
    }
}

// At a start each shown debug list paints once, with the frame's repaint after it (painted during
// the start as well, each painted twice). A start after a close meets the board's pages as they
// were: their windows are kept, not made again (most of a start's cost), and show the pages as
// new ones would: the watch added in the first session with the entry row after it, the memory
// page's blocks from the top.
TEST_F(DebugMode, EachShownListPaintsOnceAtAStartAndAStartAfterACloseKeepsThePagesWindows)
{
    CMainFrame* p = frame.p;
    auto* ui = dynamic_cast<C_IDEIceUIMgr*>(p->GetIceUIMgr());
    ASSERT_TRUE(ui);
    auto* memory = static_cast<C_IDEMemoryListTab*>(ui->GetListTab(2));
    auto trees = [&] {
        std::vector<C_IDEIceTreeCtrl*> pages;
        for (int i = 0; i < 5; i++)
            for (int n = 0; n < ui->GetListTab(i)->GetPageCount(); n++)
                if (C_IDEIceTreeCtrl* pTree = ui->GetListTab(i)->GetPageTree(n))
                    pages.push_back(pTree);
        return pages;
    };
    auto pageWindows = [&] {
        std::vector<HWND> windows;
        for (C_IDEIceTreeCtrl* pTree : trees())
            windows.push_back(pTree->m_hWnd);
        for (int n = 0; n < memory->GetAgentCount(); n++)
            windows.push_back(memory->GetAgent(n)->GetWindow()->m_hWnd);
        return windows;
    };
    auto start = [&] {
        std::map<HWND, int> paints;
        vt::SentCount painted([&](const CWPSTRUCT& msg) {
            if (msg.message == WM_PAINT && dynamic_cast<C_IDEIceTreeCtrl*>(CWnd::FromHandlePermanent(msg.hwnd)))
                paints[msg.hwnd]++;
            return false;
        });
        frame.Command(ID_DEBUG_START);
        ::RedrawWindow(frame.hWnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        int nShown = 0;
        for (C_IDEIceTreeCtrl* pTree : trees())
            if (pTree->IsWindowVisible()) {
                nShown++;
                EXPECT_EQ(1, paints[pTree->m_hWnd]) << (LPCSTR)pTree->GetPageName();
            }
        EXPECT_LE(2, nShown) << "the Register and Watch lists";
    };
    {
        SCOPED_TRACE("first start");
        start();
    }
    ASSERT_TRUE(p->IsDebugging());
    const std::vector<HWND> first = pageWindows();
    ASSERT_LE(5u, first.size());
    auto* watch = dynamic_cast<C_IDEIceWatchTreeCtrl*>(ui->GetListTab(1)->GetPageTree(0));
    ASSERT_TRUE(watch);
    ASSERT_TRUE(watch->SetCellText(watch->ItemRow(watch->m_hEntryRow), 0, "COUNT"));
    memory->GetAgent(0)->GetWindow()->m_MemoryEdit.m_nTop = 2;
    p->OnCloseDebugger();
    vt::PumpMessages();
    {
        SCOPED_TRACE("start after a close");
        start();
    }
    ASSERT_TRUE(p->IsDebugging());
    EXPECT_EQ(first, pageWindows());
    watch = dynamic_cast<C_IDEIceWatchTreeCtrl*>(ui->GetListTab(1)->GetPageTree(0));
    ASSERT_TRUE(watch);
    EXPECT_EQ(1, watch->GetItemCountKept());
    EXPECT_STREQ("COUNT", (LPCSTR)watch->GetItemText(watch->RowItem(0)));
    EXPECT_EQ(1, watch->ItemRow(watch->m_hEntryRow)) << "the entry row follows the watch";
    EXPECT_EQ(0, memory->GetAgent(0)->GetWindow()->m_MemoryEdit.m_nTop);
}

// A window of the test's own that notes whether a message reached it during a start.
struct StartProbe {
    C_IDEIceMgr* ice = nullptr;
    int nTaken = 0, nTakenDuringStart = 0;
};
StartProbe s_probe;

LRESULT CALLBACK StartProbeProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_APP)
        return ::DefWindowProcA(hWnd, message, wParam, lParam);
    s_probe.nTaken++;
    if (s_probe.ice->IsLoading())
        s_probe.nTakenDuringStart++;
    return 0;
}

// What comes after the board's read (at the first message the start sends then) is taken
// between the start's steps, before its end: a step pressed then follows the start, a second
// start and Stop are refused.
TEST_F(DebugMode, MessagesThatComeAfterTheReadAreTakenBetweenTheStartsSteps)
{
    CMainFrame* p = frame.p;
    WNDCLASSA wc = {};
    wc.lpfnWndProc = &StartProbeProc;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.lpszClassName = "vtStartProbe";
    ::RegisterClassA(&wc);
    HWND hProbe = ::CreateWindowA(wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    ASSERT_TRUE(hProbe);
    s_probe = StartProbe{ ice };
    const size_t at = board.Trace().size();
    bool bPosted = false;
    const BOOL bStarted = StartDebugDoingAfterTheRead(
        [&] {
            // As a user's keys and clicks come, in turn; the probe last.
            for (UINT nID : { ID_DEBUG_STEP_OVER, ID_DEBUG_START, ID_DEBUG_STOP })
                p->PostMessage(WM_COMMAND, nID);
            ::PostMessageA(hProbe, WM_APP, 0, 0);
        },
        &bPosted);
    const int nDuringStart = s_probe.nTakenDuringStart;
    ::DestroyWindow(hProbe);
    ASSERT_TRUE(bPosted);
    ASSERT_EQ(1, nDuringStart) << "taken only after the start's end";
    ASSERT_TRUE(bStarted);
    ExpectOnlyTheStepFollowedTheStart(at);
}

// File > Exit (and the window's close, which it sends) taken during the start is neither refused
// nor run inside it: File > Exit stays on, and the IDE closes once the start has ended.
TEST_F(DebugMode, AnExitTakenDuringTheStartClosesTheIdeAfterIt)
{
    CMainFrame* p = frame.p;
    const size_t at = board.Trace().size();
    bool bPosted = false;
    int nExitOn = -1;
    const BOOL bStarted = StartDebugDoingAfterTheRead(
        [&] {
            nExitOn = Enabled(ID_APP_EXIT);
            p->PostMessage(WM_COMMAND, ID_APP_EXIT);
        },
        &bPosted);
    ASSERT_TRUE(bPosted);
    EXPECT_EQ(1, nExitOn);
    ASSERT_TRUE(bStarted);
    ASSERT_TRUE(::IsWindow(frame.hWnd)) << "closed inside the start";
    EXPECT_TRUE(p->IsDebugging());
    EXPECT_EQ(1u, vt::CountOf(TraceFrom(at), "7 Download"));
    // The test's thread runs on: the frame's end posts no quit to it.
    AfxGetApp()->m_pMainWnd = nullptr;
    vt::PumpMessages();
    EXPECT_FALSE(::IsWindow(frame.hWnd)) << "the exit was lost";
    if (!::IsWindow(frame.hWnd))
        frame.p = nullptr;
}

// What a frame's first start was doing each time the window took a message during it: making
// the debug bars, or the pages' windows made so far.
struct FirstStartProbe {
    C_IDEIceMgr* ice = nullptr;
    C_IDEIceUIMgr* ui = nullptr;
    std::function<void()> atFirst;
    int nWhileMakingBars = 0;
    std::set<int> pagesMade;
};
FirstStartProbe s_firstStart;

int DebugPageCount(C_IDEIceUIMgr* ui)
{
    int n = 0;
    for (int i = 0; i < 5; i++)
        n += ui->GetListTab(i)->GetPageCount();
    return n;
}

LRESULT CALLBACK FirstStartProbeProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_APP)
        return ::DefWindowProcA(hWnd, message, wParam, lParam);
    FirstStartProbe& probe = s_firstStart;
    if (!probe.ice->IsLoading())
        return 0;
    if (probe.ui->IsMakingBars()) {
        if (probe.nWhileMakingBars++ == 0 && probe.atFirst)
            probe.atFirst();
    } else {
        probe.pagesMade.insert(DebugPageCount(probe.ui));
    }
    // Always one waiting: each time the window takes its messages, it takes this.
    ::PostMessageA(hWnd, WM_APP, 0, 0);
    return 0;
}

// A frame's first start makes the debug bars and the pages' windows, long work in one piece on
// a project of real size: the window takes its messages between the bars and between the pages.
// What a user does then is taken as during the rest of the start: a step follows the start, a
// second start and Stop are refused.
TEST_F(DebugMode, TheWindowTakesItsMessagesWhileTheFirstStartMakesTheBarsAndThePages)
{
    CMainFrame* p = frame.p;
    auto* ui = dynamic_cast<C_IDEIceUIMgr*>(p->GetIceUIMgr());
    ASSERT_TRUE(ui);
    WNDCLASSA wc = {};
    wc.lpfnWndProc = &FirstStartProbeProc;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.lpszClassName = "vtFirstStartProbe";
    ::RegisterClassA(&wc);
    HWND hProbe = ::CreateWindowA(wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    ASSERT_TRUE(hProbe);
    s_firstStart = FirstStartProbe{ ice, ui, [p] {
                                       for (UINT nID : { ID_DEBUG_STEP_OVER, ID_DEBUG_START, ID_DEBUG_STOP })
                                           p->PostMessage(WM_COMMAND, nID);
                                   } };
    const size_t at = board.Trace().size();
    ::PostMessageA(hProbe, WM_APP, 0, 0);
    const BOOL bStarted = p->StartDebug(nullptr);
    ::DestroyWindow(hProbe);
    ASSERT_TRUE(bStarted);
    ExpectOnlyTheStepFollowedTheStart(at);
    const int nPages = DebugPageCount(ui);
    ASSERT_LE(5, nPages);
    EXPECT_LT(0, s_firstStart.nWhileMakingBars) << "taken while the bars were made";
    const std::set<int>& made = s_firstStart.pagesMade;
    EXPECT_TRUE(std::any_of(made.begin(), made.end(), [&](int n) { return n > 0 && n < nPages; }))
        << "taken while the pages were made: " << ::testing::PrintToString(made);
}

// The frame's project manager loaded from a folder of its own, whose configuration holds each
// scan of a source until the named event is set; the program folder's comes back after it.
class HeldScansProjectMgr {
public:
    HeldScansProjectMgr(CMainFrame* p, const std::string& strEvent) : m_p(p)
    {
        for (const char* name : { PROJECTMGR_DLL_NAME, "VeltaneProjectMgr.ini", "ToyAsm.ini" })
            ::CopyFileA((vt::ProgramFolder() + name).c_str(), m_dir.File(name).c_str(), FALSE);
        ::WritePrivateProfileStringA("Testing", "HoldScans", strEvent.c_str(), m_dir.File("VeltaneProjectMgr.ini").c_str());
        Load(m_dir.Path() + "\\");
    }
    ~HeldScansProjectMgr()
    {
        if (m_p->IsDebugging())
            m_p->OnCloseDebugger();
        if (m_p->m_bProjectOpen)
            m_p->CloseProject(FALSE);
        Load(vt::ProgramFolder());
    }
    HeldScansProjectMgr(const HeldScansProjectMgr&) = delete;
    HeldScansProjectMgr& operator=(const HeldScansProjectMgr&) = delete;

private:
    void Load(const std::string& strFolder)
    {
        char saved[MAX_PATH];
        lstrcpynA(saved, g_szAppDir, MAX_PATH);
        lstrcpynA(g_szAppDir, strFolder.c_str(), MAX_PATH);
        m_p->m_pProjectMgr = m_p->m_projectMgrPtr.Load(m_p->m_hWnd) ? m_p->m_projectMgrPtr.Get() : nullptr;
        if (m_p->m_pProjectMgr)
            m_p->m_pProjectMgr->Init(1);
        lstrcpynA(g_szAppDir, saved, MAX_PATH);
    }
    CMainFrame* m_p;
    vt::TempDir m_dir;
};

// A message sent to the frame from a thread of its own, the held scans let go once it is
// answered (or its wait ran out).
struct ScanProbe {
    static const WPARAM kMark = 0x5CA9;
    HWND hWnd = nullptr;
    HANDLE hRelease = nullptr;
    bool bAnswered = false;
    static DWORD WINAPI Run(void* pv)
    {
        auto* probe = static_cast<ScanProbe*>(pv);
        DWORD_PTR result = 0;
        probe->bAnswered = ::SendMessageTimeoutA(probe->hWnd, WM_NULL, kMark, 0, SMTO_NORMAL, 10000, &result) != 0;
        ::SetEvent(probe->hRelease);
        return 0;
    }
};

// A start right after the project's open, while the project manager still scans its sources
// (held here until the window has answered a message): the question whether a build is due waits
// for the scan, and the window answers meanwhile; the start goes on once the scan is done.
TEST_F(DebugMode, AStartRightAfterTheOpenAnswersWhileTheSourcesAreStillScanned)
{
    CMainFrame* p = frame.p;
    ASSERT_TRUE(p->CloseProject(FALSE));
    const std::string strEvent = "vtHoldScans" + std::to_string(::GetCurrentProcessId());
    HANDLE hRelease = ::CreateEventA(nullptr, TRUE, FALSE, strEvent.c_str());
    ASSERT_TRUE(hRelease);
    {
        HeldScansProjectMgr held(p, strEvent);
        ASSERT_TRUE(p->GetProjectMgr());
        ASSERT_TRUE(p->OpenProject(sample.Project().c_str()));
        // Taken while the scan is still held: the window answered during the start's wait.
        vt::SentCount whileHeld([&](const CWPSTRUCT& msg) {
            return msg.message == WM_NULL && msg.wParam == ScanProbe::kMark
                   && ::WaitForSingleObject(hRelease, 0) == WAIT_TIMEOUT;
        });
        ScanProbe probe;
        probe.hWnd = p->m_hWnd;
        probe.hRelease = hRelease;
        HANDLE hProbe = ::CreateThread(nullptr, 0, &ScanProbe::Run, &probe, 0, nullptr);
        ASSERT_TRUE(hProbe);
        frame.Command(ID_DEBUG_START);
        ::SetEvent(hRelease);
        while (::MsgWaitForMultipleObjects(1, &hProbe, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0)
            vt::PumpMessages();
        ::CloseHandle(hProbe);
        EXPECT_TRUE(probe.bAnswered);
        EXPECT_EQ(1, whileHeld.Take()) << "the window did not answer while the scan went on";
        EXPECT_EQ(0u, answerer.Count()) << answerer.Last().text;
        EXPECT_TRUE(p->IsDebugging());
        EXPECT_NE(0u, vt::CountOf(board.Trace(), "7 Download"));
    }
    ::CloseHandle(hRelease);
}

std::string LowerText(std::string s)
{
    for (char& c : s)
        c = (char)tolower((unsigned char)c);
    return s;
}

const char kDiffers[] = "differs from the text the image was built from: the board runs the built lines. Build the "
                        "project to debug this text.";

// The debugger's warnings on the Build page (not the build's own), "file | text" a line, the file
// in lower case.
std::vector<std::string> BuildWarnings(CMainFrame* p)
{
    std::vector<std::string> out;
    C_MessageRecordList* pList = p->m_pBuildRecords;
    for (POSITION pos = pList->GetHeadPosition(); pos;) {
        const tagMessageRecord* pRec = pList->GetNext(pos);
        if (pRec->kind == CU_REC_WARNING && strncmp(pRec->text, "warning:", 8) != 0)
            out.push_back(LowerText(pRec->fileName) + " | " + pRec->text);
    }
    return out;
}

// Where the stopped board's program counter is in the sources: "file:line", the file in lower case.
std::string PCSource(C_IDEIceMgr* ice)
{
    DWORD a = 0, b = 0;
    char where[ICE_PATH_SIZE] = "";
    int nLine = 0;
    if (!ice->GetPCAddress(&a, &b) || !ice->AddressToSource(a, b, sizeof where, where, &nLine))
        return "";
    return LowerText(where) + ":" + std::to_string(nLine);
}

std::string MissingSourceText(const std::string& path)
{
    return "Debugging cannot start: " + path + ", a source of this project, is missing. Put the file back, or take "
           "it out of the project and build the project.";
}

// The project folder copied after its build and opened in the copy: its outputs were built from
// the first folder's sources (the map names them), so the build question comes. Built again
// (Yes) or not (No), the debugger shows the copy's own main.asm, never the first folder's, and a
// breakpoint on line 13 of it (LDI C, Beep) stops the run there. Not built, a copy that lacks one
// of its sources is not debugged, and the start names the copy's missing file.
TEST_F(DebugMode, ACopyOfABuiltProjectIsDebuggedFromItsOwnSourcesBuiltAgainOrNot)
{
    CMainFrame* p = frame.p;
    for (int nAnswer : { IDYES, IDNO }) {
        SCOPED_TRACE(nAnswer == IDYES ? "built again" : "not built");
        ASSERT_TRUE(p->CloseProject(FALSE));
        vt::TempDir elsewhere;
        vt::CopyTree(sample.dir.Path() + "\\sample", elsewhere.Path() + "\\sample");
        const std::string copy = elsewhere.Path() + "\\sample\\";
        ASSERT_TRUE(p->OpenProject((copy + "Sample.wbi").c_str()));

        size_t nAsked = answerer.Count();
        answerer.Queue(vt::ModalAnswer(nAnswer));
        frame.Command(ID_DEBUG_START);
        ASSERT_EQ(nAsked + 1, answerer.Count());
        EXPECT_EQ("Source files or options of project changed! Build it now?", answerer.Last().text);
        if (nAnswer == IDYES) {
            ASSERT_TRUE(BuildEnded(p));
            EXPECT_FALSE(p->m_bBuildError);
        }
        ASSERT_TRUE(p->IsDebugging());
        EXPECT_NE(nullptr, p->FindOpenDocument((copy + "main.asm").c_str()));
        EXPECT_EQ(nullptr, p->FindOpenDocument((sample.Folder() + "main.asm").c_str()));
        // Not built, the start says which files stand in for the ones built.
        std::vector<std::string> said;
        if (nAnswer == IDNO)
            for (const char* name : { "main.asm", "sound.asm" })
                said.push_back(LowerText(copy + name) + " | debugged in place of " + sample.Folder() + name
                               + ", the file the image was built from");
        EXPECT_EQ(said, BuildWarnings(p));
        I_IceBreakpointList* store = ice->GetBreakpointList();
        ASSERT_TRUE(store);
        ASSERT_EQ(0, store->Add((copy + "main.asm").c_str(), 13));
        frame.Command(ID_DEBUG_RUN);
        WaitStopped();
        EXPECT_EQ(LowerText(copy + "main.asm") + ":13", PCSource(ice));
        store->Remove((copy + "main.asm").c_str(), 13);
        p->OnCloseDebugger();
        static_cast<CAsmIDEApp*>(AfxGetApp())->CloseAllDocuments(FALSE);

        if (nAnswer == IDNO) {
            ASSERT_TRUE(DeleteFileA((copy + "sound.asm").c_str()));
            answerer.SetDefault(IDNO);
            nAsked = answerer.Count();
            frame.Command(ID_DEBUG_START);
            ASSERT_LT(nAsked, answerer.Count());
            EXPECT_EQ(MissingSourceText(copy + "sound.asm"), answerer.Last().text);
            EXPECT_FALSE(p->IsDebugging());
            EXPECT_EQ(nullptr, p->FindOpenDocument((sample.Folder() + "main.asm").c_str()));
        }
        // Nothing of the copy stays open when its folder goes.
        EXPECT_TRUE(p->CloseProject(FALSE));
    }
}

// A workspace laid out as a user lays it out (proj and src side by side, or the project a folder
// deeper), built and copied whole: the copy's project, debugged without a build (No), shows the
// copy's source in place of the first workspace's, and says so; the first workspace's source is
// not opened.
TEST_F(DebugMode, ACopiedWorkspaceIsDebuggedFromItsOwnSources)
{
    CMainFrame* p = frame.p;
    const struct {
        const char* name;
        std::string project, entry;
    } layouts[] = {
        { "w", "proj\\", "..\\src\\main.asm" },
        { "d", "proj\\sub\\", "..\\..\\src\\main.asm" },
    };
    for (const auto& l : layouts) {
        SCOPED_TRACE(l.project);
        ASSERT_TRUE(p->CloseProject(FALSE));
        const std::string root = sample.dir.Path() + "\\", w = root + l.name + "\\",
                          copy = root + l.name + "copy\\";
        for (const std::string& d : { w, w + "proj\\", w + l.project, w + "src\\" })
            ::CreateDirectoryA(d.c_str(), nullptr);
        ASSERT_TRUE(vt::WriteFileBytes(w + "src\\main.asm", "        LDI A, 5\r\nloop:   JMP loop\r\n"));
        const std::string base = vt::ReadFileBytes(sample.Project());
        ASSERT_TRUE(vt::WriteFileBytes(w + l.project + "Proj.wbi", base.substr(0, base.find("[Files.Application]"))
                                                                     + "[Files.Application]\r\nFile1=" + l.entry
                                                                     + "\r\n"));
        ASSERT_TRUE(p->OpenProject((w + l.project + "Proj.wbi").c_str()));
        frame.Command(ID_PROJECT_BUILD);
        ASSERT_TRUE(BuildEnded(p));
        ASSERT_FALSE(p->m_bBuildError);
        ASSERT_TRUE(p->CloseProject(FALSE));

        vt::CopyTree(root + l.name, root + l.name + "copy");
        ASSERT_TRUE(p->OpenProject((copy + l.project + "Proj.wbi").c_str()));
        answerer.Clear();
        answerer.Queue(vt::ModalAnswer(IDNO));
        frame.Command(ID_DEBUG_START);
        ASSERT_EQ(1u, answerer.Count());
        EXPECT_EQ("Source files or options of project changed! Build it now?", answerer.Last().text);
        ASSERT_TRUE(p->IsDebugging());
        EXPECT_NE(nullptr, p->FindOpenDocument((copy + "src\\main.asm").c_str()));
        EXPECT_EQ(nullptr, p->FindOpenDocument((w + "src\\main.asm").c_str()));
        EXPECT_EQ(std::vector<std::string>{ LowerText(copy + "src\\main.asm") + " | debugged in place of " + w
                                            + "src\\main.asm, the file the image was built from" },
                  BuildWarnings(p));
        // A double-click on the line opens the file it names.
        const std::string shown = copy + "src\\main.asm";
        CDocument* pShown = p->FindOpenDocument(shown.c_str());
        ASSERT_TRUE(pShown);
        pShown->OnCloseDocument();
        ASSERT_EQ(nullptr, p->FindOpenDocument(shown.c_str()));
        int nLine = 1;
        for (POSITION pos = p->m_pBuildRecords->GetHeadPosition(); pos; nLine++)
            if (strstr(p->m_pBuildRecords->GetNext(pos)->text, "debugged in place of"))
                break;
        C_MessageCtrl* page = p->GetMessageBar()->GetBuildPage();
        page->GoToLine(nLine);
        page->UpdateWindow();
        outputtest::DoubleClickLine(page, nLine);
        EXPECT_NE(nullptr, p->FindOpenDocument(shown.c_str()));
        p->OnCloseDebugger();
        static_cast<CAsmIDEApp*>(AfxGetApp())->CloseAllDocuments(FALSE);
    }
}

// A source of the project built in place deleted outside: Start Debugger asks to build first, as
// for any change. Built (Yes), the build says that the file cannot be read; not built (No), the
// start names the project's missing file. Neither debugs the image of the file that is gone.
TEST_F(DebugMode, AMissingSourceIsSaidAtTheDebugStartAndTheBuild)
{
    CMainFrame* p = frame.p;
    const std::string sound = sample.Folder() + "sound.asm";
    ASSERT_TRUE(DeleteFileA(sound.c_str()));
    for (int nAnswer : { IDYES, IDNO }) {
        SCOPED_TRACE(nAnswer == IDYES ? "built" : "not built");
        answerer.Clear();
        answerer.Queue(vt::ModalAnswer(nAnswer));
        frame.Command(ID_DEBUG_START);
        ASSERT_LE(1u, answerer.Count());
        EXPECT_EQ("Source files or options of project changed! Build it now?", answerer.Seen()[0].text);
        if (nAnswer == IDYES) {
            ASSERT_TRUE(BuildEnded(p));
            EXPECT_TRUE(p->m_bBuildError);
            EXPECT_EQ(1u, answerer.Count()) << answerer.Last().text;
            bool bSaid = false;
            for (POSITION pos = p->m_pBuildRecords->GetHeadPosition(); pos;) {
                const tagMessageRecord* pRec = p->m_pBuildRecords->GetNext(pos);
                bSaid = bSaid || (pRec->kind == CU_REC_ERROR && LowerText(pRec->fileName) == LowerText(sound)
                                  && std::string(pRec->text) == "error: cannot read source file");
            }
            EXPECT_TRUE(bSaid);
        } else {
            ASSERT_EQ(2u, answerer.Count());
            EXPECT_EQ(MissingSourceText(sound), answerer.Last().text);
        }
        EXPECT_FALSE(p->IsDebugging());
    }
}

// Projects laid out as a user lays them out, built, then debugged through Start Debugger: the
// debugger shows the files the build took, wherever they lie, and a breakpoint in main.asm
// stops the run there. One project's only source lies in a folder beside the project's; another's
// main.asm includes "..\defs.inc" with a different defs.inc beside the project file.
TEST_F(DebugMode, AProjectIsDebuggedFromTheFilesItsBuildTookWhereverTheyLie)
{
    CMainFrame* p = frame.p;
    const std::string base = vt::ReadFileBytes(sample.Project());
    const std::string head = base.substr(0, base.find("[Files.Application]"));
    const struct {
        const char* name;
        std::string project, main, include, defs, other;
    } layouts[] = {
        { "source outside the project's folder", "w\\proj\\", "w\\src\\main.asm", "defs.inc", "w\\src\\defs.inc", "" },
        { "a same-named include", "w2\\P\\", "w2\\P\\main.asm", "..\\defs.inc", "w2\\defs.inc", "w2\\P\\defs.inc" },
    };
    for (const auto& l : layouts) {
        SCOPED_TRACE(l.name);
        ASSERT_TRUE(p->CloseProject(FALSE));
        const std::string root = sample.dir.Path() + "\\";
        for (const std::string& file : { l.project, l.main, l.other })
            for (size_t at = file.find('\\'); at != std::string::npos; at = file.find('\\', at + 1))
                ::CreateDirectoryA((root + file.substr(0, at)).c_str(), nullptr);
        ASSERT_TRUE(vt::WriteFileBytes(root + l.defs, ".equ LED_PORT, 3\r\n.equ COUNT, 5\r\n        NOP\r\n"));
        if (!l.other.empty()) {
            ASSERT_TRUE(vt::WriteFileBytes(root + l.other, "; another\r\n;\r\n;\r\n;\r\n;\r\n.equ LED_PORT, 4\r\n"
                                                           ".equ COUNT, 9\r\n        NOP\r\n        NOP\r\n"));
        }
        ASSERT_TRUE(vt::WriteFileBytes(root + l.main, "; counts down\r\n.include \"" + l.include + "\"\r\n"
                                                      "        LDI A, COUNT\r\n        LDI B, 1\r\n"
                                                      "loop:   SUB A, B\r\n        OUT LED_PORT, A\r\n"
                                                      "        JNZ loop\r\n        LDI C, 2\r\nhalt:   JMP halt\r\n"));
        const std::string project = root + l.project + "Proj.wbi";
        ASSERT_TRUE(vt::WriteFileBytes(project, head + "[Files.Application]\r\nFile1=" + root + l.main + "\r\n"));
        ASSERT_TRUE(p->OpenProject(project.c_str()));

        frame.Command(ID_PROJECT_BUILD);
        ASSERT_TRUE(BuildEnded(p));
        ASSERT_FALSE(p->m_bBuildError);
        size_t nAsked = answerer.Count();
        frame.Command(ID_DEBUG_START);
        EXPECT_EQ(nAsked, answerer.Count()) << answerer.Last().text;
        ASSERT_TRUE(p->IsDebugging());
        // Stopped on the include's NOP, in the file the build took.
        EXPECT_EQ(LowerText(root + l.defs) + ":3", PCSource(ice));
        EXPECT_NE(nullptr, p->FindOpenDocument((root + l.defs).c_str()));
        if (!l.other.empty()) {
            EXPECT_EQ(nullptr, p->FindOpenDocument((root + l.other).c_str()));
        }
        EXPECT_EQ(std::vector<std::string>(), BuildWarnings(p));
        I_IceBreakpointList* store = ice->GetBreakpointList();
        ASSERT_TRUE(store);
        ASSERT_EQ(0, store->Add((root + l.main).c_str(), 8));
        frame.Command(ID_DEBUG_RUN);
        WaitStopped();
        EXPECT_EQ(LowerText(root + l.main) + ":8", PCSource(ice));
        store->Remove((root + l.main).c_str(), 8);
        p->OnCloseDebugger();
        static_cast<CAsmIDEApp*>(AfxGetApp())->CloseAllDocuments(FALSE);
    }
}

// A source changed outside after the build and debugged without building (No), or reloaded while
// debugging: the Build page names it as not the text the board runs; a build makes them one again.
TEST_F(DebugMode, DebuggingTextThatIsNotWhatWasBuiltIsSaid)
{
    CMainFrame* p = frame.p;
    const std::string main = sample.Folder() + "main.asm";
    const std::string built = vt::ReadFileBytes(main);
    std::string changed = built;
    ASSERT_NE(std::string::npos, changed.find("LDI B, 1"));
    changed.replace(changed.find("LDI B, 1"), 8, "LDI B, 2");
    const std::vector<std::string> differs = { LowerText(main) + " | " + kDiffers };

    ASSERT_TRUE(vt::WriteFileBytes(main, changed));
    answerer.Queue(vt::ModalAnswer(IDNO));
    frame.Command(ID_DEBUG_START);
    ASSERT_TRUE(p->IsDebugging());
    EXPECT_EQ("Source files or options of project changed! Build it now?", answerer.Last().text);
    EXPECT_EQ(differs, BuildWarnings(p));

    // Built (Yes to the question of Start Debugger again): nothing to say.
    answerer.Queue(vt::ModalAnswer(IDYES));
    frame.Command(ID_DEBUG_RELOAD);
    ASSERT_TRUE(BuildEnded(p));
    ASSERT_FALSE(p->m_bBuildError);
    ASSERT_TRUE(p->IsDebugging());
    EXPECT_EQ(std::vector<std::string>(), BuildWarnings(p));

    // The shown main.asm reloaded while debugging after a change outside.
    ASSERT_NE(nullptr, static_cast<CAsmIDEApp*>(AfxGetApp())->OpenNewDocument("Text", main.c_str()));
    ::Sleep(20);
    ASSERT_TRUE(vt::WriteFileBytes(main, built));
    answerer.Queue(vt::ModalAnswer(IDYES));
    p->RefreshDocuments();
    EXPECT_EQ("File " + main + " has been modified outside IDE, reload it ?", vt::UnwrapPaths(answerer.Last().text));
    EXPECT_EQ(differs, BuildWarnings(p));
}

// A debug start that cannot start says why: without the object file, and with an object file
// the board does not take (random bytes).
TEST_F(DebugMode, ADebugStartThatCannotStartSaysWhy)
{
    CMainFrame* p = frame.p;
    CString strObj, strSecond;
    WORD wFlags = 0;
    ASSERT_TRUE(p->GetDownloadFiles(strObj, strSecond, &wFlags, FALSE));
    const std::string obj = (LPCSTR)strObj;
    std::string bytes;
    for (int i = 0; i < 300; i++)
        bytes += (char)(i * 7919 % 251);
    const struct {
        bool bRandom;
        std::string text;
    } cases[] = {
        { false, "Debugging cannot start: the object file " + obj + " does not exist. Build the project first." },
        { true, "Debugging did not start: " + obj + " could not be downloaded to the emulator." },
    };
    answerer.SetDefault(IDNO);
    for (const auto& c : cases) {
        if (c.bRandom)
            ASSERT_TRUE(vt::WriteFileBytes(obj, bytes));
        else
            ASSERT_TRUE(DeleteFileA(obj.c_str()));
        size_t nBefore = answerer.Count();
        frame.Command(ID_DEBUG_START);
        ASSERT_LT(nBefore, answerer.Count()) << c.text;
        EXPECT_EQ(c.text, answerer.Last().text);
        EXPECT_FALSE(p->IsDebugging());
    }
}

// main.asm opened in a view while the board is connected: its breakpoints live in the board's store.
class DebugSource : public DebugMode {
protected:
    void SetUp() override
    {
        DebugMode::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        path = sample.Folder() + "main.asm";
        doc = dynamic_cast<CAsmIDEDoc*>(static_cast<CAsmIDEApp*>(AfxGetApp())->OpenNewDocument("Text", path.c_str()));
        ASSERT_TRUE(doc);
        POSITION pos = doc->GetFirstViewPosition();
        view = pos ? dynamic_cast<C_IDEEditorView*>(doc->GetNextView(pos)) : nullptr;
        ASSERT_TRUE(view);
        vt::PumpMessages();
    }
    // The board's breakpoints of main.asm, line and state.
    std::vector<std::pair<int, int>> BoardBreakpoints()
    {
        std::vector<std::pair<int, int>> out;
        I_IceBreakpointList* pStore = ice->GetBreakpointList();
        if (!pStore || pStore->StartListing(path.c_str()) != 0)
            return out;
        int nLine = 0;
        DWORD dwState = 0;
        while (pStore->GetNext(&nLine, &dwState) == 0)
            out.emplace_back(nLine, (int)(dwState & 0xFFFF));
        return out;
    }
    // The lines whose nodes carry a breakpoint mark, with their states.
    std::vector<std::pair<int, int>> Marks()
    {
        std::vector<std::pair<int, int>> out;
        for (TWKEditLine* pLine = doc->m_Edit.GetFirstLine(); pLine; pLine = pLine->pNext)
            if (int nState = GetLineBreakState(pLine))
                out.emplace_back(pLine->nLineNo, nState);
        return out;
    }
    int ViewUpdate(UINT nID)
    {
        vt::CTestCmdUI ui;
        ui.m_nID = nID;
        ui.DoUpdate(view, FALSE);
        return ui.nEnabled;
    }
    void Repaint()
    {
        view->Invalidate(FALSE);
        view->UpdateWindow();
    }
    void CommandAt(int nLine, UINT nID)
    {
        view->GoToLine(nLine);
        view->SendMessage(WM_COMMAND, nID);
    }
    // The line taken out with its line end before it (from the end of the line above to its own
    // end), so that its node leaves the text; nothing repaints.
    void DeleteLine(int nLine)
    {
        TWKEdit& edit = doc->m_Edit;
        TWKEditPos from = { edit.GetLine(nLine - 1), edit.VisibleEnd(edit.GetLine(nLine - 1)) };
        TWKEditPos to = { edit.GetLine(nLine), edit.VisibleEnd(edit.GetLine(nLine)) };
        view->SetSelection(&from, &to, FALSE);
        view->DeleteSelection(FALSE, TRUE);
    }
    void InsertLines(int nAbove, int nCount)
    {
        view->GoToLineColumn(nAbove, 0);
        std::string lines;
        for (int i = 0; i < nCount; i++)
            lines += "; more\r\n";
        view->InsertTextBlock(lines.c_str(), FALSE, TRUE);
    }
    using Marked = std::vector<std::pair<int, int>>;

    std::string path;
    CAsmIDEDoc* doc = nullptr;
    C_IDEEditorView* view = nullptr;
};

TEST_F(DebugSource, TheViewsCommandsAndTheGutterSetBreakpointsInTheBoardsStore)
{
    // Toggle Breakpoint on the caret line, then Disable and Enable it.
    ASSERT_EQ(1, ViewUpdate(ID_DEBUG_TOGGLE_BREAKPOINT));
    CommandAt(14, ID_DEBUG_TOGGLE_BREAKPOINT);
    EXPECT_EQ(Marked({ { 14, 2 } }), BoardBreakpoints());
    EXPECT_EQ(Marked({ { 14, 2 } }), Marks());
    CommandAt(14, ID_DEBUG_ENABLE_BREAKPOINT);
    EXPECT_EQ(Marked({ { 14, 1 } }), BoardBreakpoints());
    EXPECT_EQ(Marked({ { 14, 1 } }), Marks());
    CommandAt(14, ID_DEBUG_ENABLE_BREAKPOINT);
    EXPECT_EQ(Marked({ { 14, 2 } }), Marks());
    EXPECT_NE(std::string::npos, board.Trace().find("bp 14 Enable " + path + " 14 1")) << board.Trace();
    CommandAt(14, ID_DEBUG_TOGGLE_BREAKPOINT);
    EXPECT_TRUE(BoardBreakpoints().empty());
    EXPECT_TRUE(Marks().empty());
    // Enable/Disable on a line without a breakpoint is off.
    EXPECT_EQ(0, ViewUpdate(ID_DEBUG_ENABLE_BREAKPOINT));

    // A double click in the gutter toggles the line clicked, also on the bottom row, which the
    // press before it (selecting the line) scrolls up.
    for (bool bBottom : { false, true }) {
        SCOPED_TRACE(bBottom ? "bottom row" : "middle row");
        int nRows = view->m_nLineHeight ? view->m_rcClient.bottom / view->m_nLineHeight : 0;
        ASSERT_GT(nRows, 2);
        int nTop = bBottom ? 16 - nRows + 1 : 16 - nRows / 2;
        view->SetTopLine(nTop > 1 ? nTop : 1, TRUE);
        Repaint();
        int y = (16 - view->m_nTopLine) * view->m_nLineHeight + view->m_nLineHeight / 2;
        ASSERT_LT(y, view->m_rcClient.bottom);
        auto doubleClick = [&] {
            const LPARAM lParam = MAKELPARAM(view->m_nTextLeft / 4, y);
            view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, lParam);
            view->SendMessage(WM_LBUTTONUP, 0, lParam);
            view->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, lParam);
            view->SendMessage(WM_LBUTTONUP, 0, lParam);
        };
        doubleClick();
        EXPECT_EQ(Marked({ { 16, 2 } }), BoardBreakpoints());
        EXPECT_EQ(Marked({ { 16, 2 } }), Marks());
        doubleClick();
        EXPECT_TRUE(BoardBreakpoints().empty());
        EXPECT_TRUE(Marks().empty());
    }
}

TEST_F(DebugSource, ABreakpointFollowsItsLineAtTheNextRepaint)
{
    struct Case {
        const char* name;
        int inserted;   // lines put in above line 1 (negative: the breakpoint's line deleted)
        const char* told;   // what the board is told
        Marked after;
    };
    const Case cases[] = {
        { "one line above", 1, "bp 13 Move %s 14 15", { { 15, 2 } } },
        { "fifty lines above", 50, "bp 13 Move %s 14 64", { { 64, 2 } } },
        { "sixty lines above: dropped", 60, "bp 5 Remove %s 14", {} },
        { "its line deleted", -1, "bp 5 Remove %s 14", {} },
    };
    const std::string original = vt::ReadFileBytes(path);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc->ReloadFromDisk(path.c_str());
        ASSERT_EQ(Marked(), BoardBreakpoints());
        CommandAt(14, ID_DEBUG_TOGGLE_BREAKPOINT);
        ASSERT_EQ(Marked({ { 14, 2 } }), BoardBreakpoints());
        size_t at = board.Trace().size();
        if (c.inserted > 0)
            InsertLines(1, c.inserted);
        else
            DeleteLine(14);
        Repaint();
        char told[MAX_PATH + 64];
        snprintf(told, sizeof told, c.told, path.c_str());
        EXPECT_NE(std::string::npos, TraceFrom(at).find(told)) << TraceFrom(at);
        EXPECT_EQ(c.after, BoardBreakpoints());
        EXPECT_EQ(c.after, Marks());
        // What the board kept is gone for the next case.
        for (const auto& bp : BoardBreakpoints())
            ice->GetBreakpointList()->Remove(path.c_str(), bp.first);
    }
    vt::WriteFileBytes(path, original);
}

TEST_F(DebugSource, ABreakpointPastTheEndMarksTheLastLine)
{
    const int nLast = doc->m_Edit.GetLineCount();
    ASSERT_EQ(0, ice->GetBreakpointList()->Add(path.c_str(), nLast + 30));
    doc->RebuildBreakLineMap();
    EXPECT_EQ(Marked({ { nLast, 2 } }), Marks());
}

// Save, reload and close right after a marked line was deleted, before any repaint: the marks
// of the other lines stay on their lines, and no line gains a mark it was not given.
TEST_F(DebugSource, SaveReloadAndCloseRightAfterAMarkedLineWasDeleted)
{
    auto markThree = [&] {
        for (const auto& bp : BoardBreakpoints())
            ice->GetBreakpointList()->Remove(path.c_str(), bp.first);
        doc->RebuildBreakLineMap();
        Repaint();
        for (int nLine : { 10, 14, 16 })
            CommandAt(nLine, ID_DEBUG_TOGGLE_BREAKPOINT);
        ASSERT_EQ(Marked({ { 10, 2 }, { 14, 2 }, { 16, 2 } }), Marks());
        DeleteLine(14);
    };

    // Saved: the board follows the saved text.
    markThree();
    ASSERT_TRUE(doc->DoFileSave());
    EXPECT_EQ(Marked({ { 10, 2 }, { 15, 2 } }), BoardBreakpoints());
    EXPECT_EQ(Marked({ { 10, 2 }, { 15, 2 } }), Marks());
    Repaint();
    EXPECT_EQ(Marked({ { 10, 2 }, { 15, 2 } }), BoardBreakpoints());

    // Reloaded: the edit is thrown away, and so are its moves.
    markThree();
    doc->ReloadFromDisk(path.c_str());
    EXPECT_EQ(Marked({ { 10, 2 }, { 14, 2 }, { 16, 2 } }), Marks());
    Repaint();
    EXPECT_EQ(Marked({ { 10, 2 }, { 14, 2 }, { 16, 2 } }), BoardBreakpoints());

    // Closed without saving: the file keeps its lines, and the board its breakpoints.
    markThree();
    doc->OnCloseDocument();
    doc = nullptr;
    view = nullptr;
    vt::PumpMessages();
    EXPECT_EQ(Marked({ { 10, 2 }, { 14, 2 }, { 16, 2 } }), BoardBreakpoints());
}

TEST_F(DebugSource, TheDataTipShowsAWatchSymbolsValueWhileDebugging)
{
    CToolTipCtrl& tip = view->m_ToolTip;
    auto tipText = [&] {
        if (!tip.m_hWnd)
            return std::string();
        TOOLINFOA ti;
        tip.FillInToolInfo(ti, view, 0);
        char text[256] = "";
        ti.lpszText = text;
        tip.SendMessage(TTM_GETTEXTA, sizeof text, (LPARAM)&ti);
        return std::string(text);
    };
    // The middle of a column on line 8, "        LDI A, COUNT".
    view->GoToLine(1);
    Repaint();
    auto at = [&](int nCol) {
        int x = view->m_nTextLeft + (nCol - view->m_nFirstCol) * view->m_nCharWidth + view->m_nCharWidth / 2;
        int y = (8 - view->m_nTopLine) * view->m_nLineHeight + view->m_nLineHeight / 2;
        return MAKELPARAM(x, y);
    };
    const int kCount = 15, kMnemonic = 8;

    // Outside debug mode nothing is evaluated.
    size_t from = board.Trace().size();
    view->SendMessage(WM_MOUSEMOVE, 0, at(kCount));
    EXPECT_EQ("", tipText());
    EXPECT_EQ(std::string::npos, TraceFrom(from).find("watch 4 Add")) << TraceFrom(from);

    ASSERT_TRUE(frame.p->StartDebug(nullptr));
    vt::PumpMessages();
    // The program's loop hands the view its messages first: a paint makes no tip, the mouse does.
    MSG msg = { view->m_hWnd, WM_PAINT, 0, 0 };
    view->PreTranslateMessage(&msg);
    EXPECT_FALSE(tip.m_hWnd) << "made for a paint";
    msg.message = WM_MOUSEMOVE;
    msg.lParam = at(kCount + 2);
    view->PreTranslateMessage(&msg);
    EXPECT_TRUE(tip.m_hWnd);
    view->SendMessage(WM_MOUSEMOVE, 0, at(kCount + 2));
    ASSERT_TRUE(tip.m_hWnd);
    EXPECT_EQ("COUNT = 0x5", tipText());
    EXPECT_NE(std::string::npos, TraceFrom(from).find("watch 4 Add COUNT")) << TraceFrom(from);
    // The same point again is not evaluated again.
    from = board.Trace().size();
    view->SendMessage(WM_MOUSEMOVE, 0, at(kCount + 2));
    EXPECT_EQ(std::string::npos, TraceFrom(from).find("watch 4 Add")) << TraceFrom(from);
    // A name the watch refuses shows nothing.
    view->SendMessage(WM_MOUSEMOVE, 0, at(kMnemonic));
    EXPECT_NE(std::string::npos, TraceFrom(from).find("watch 4 Add LDI")) << TraceFrom(from);
    EXPECT_EQ("", tipText());
}

// main.asm changed outside and reloaded while debugging: the PC arrow stays on the program
// counter's line in the text shown (three lines put in above it), and goes when that line is gone.
TEST_F(DebugSource, ThePCArrowFollowsItsLineThroughAReload)
{
    ASSERT_TRUE(frame.p->StartDebug(nullptr));
    vt::PumpMessages();
    const int nPC = doc->m_nCallerLine;
    ASSERT_LT(0, nPC);
    const std::string original = vt::ReadFileBytes(path);
    vt::WriteFileBytes(path, "; one\r\n; two\r\n; three\r\n" + original);
    doc->ReloadFromDisk(path.c_str());
    EXPECT_EQ(nPC + 3, doc->m_nCallerLine);
    EXPECT_NE(std::string::npos, std::string(doc->m_Edit.GetLine(doc->m_nCallerLine)->pText).find("LDI A, COUNT"));

    std::string without = original;
    size_t at = without.find("        LDI A, COUNT");
    ASSERT_NE(std::string::npos, at);
    without.erase(at, without.find('\n', at) + 1 - at);
    vt::WriteFileBytes(path, without);
    doc->ReloadFromDisk(path.c_str());
    EXPECT_EQ(-1, doc->m_nCallerLine);
    vt::WriteFileBytes(path, original);
}

// An edit typed and saved while debugging (the breakpoint's line 14 now holds another
// statement): the Build page names the file as not the text the board runs, at that save and
// once, however often it is saved again.
TEST_F(DebugSource, AnEditSavedWhileDebuggingIsSaidToDifferOnce)
{
    // Its lines end as a Windows editor ends them, in the file as built (written before the
    // object): a save writes them as they are.
    const std::string original = vt::ReadFileBytes(path);
    std::string crlf;
    for (size_t i = 0; i < original.size(); i++) {
        if (original[i] == '\n' && (i == 0 || original[i - 1] != '\r'))
            crlf += '\r';
        crlf += original[i];
    }
    ASSERT_TRUE(vt::WriteFileBytes(path, crlf));
    CString strObj, strSecond;
    WORD wFlags = 0;
    ASSERT_TRUE(frame.p->GetDownloadFiles(strObj, strSecond, &wFlags, FALSE));
    WIN32_FILE_ATTRIBUTE_DATA obj = {};
    ASSERT_TRUE(GetFileAttributesExA(strObj, GetFileExInfoStandard, &obj));
    ULARGE_INTEGER t;
    t.LowPart = obj.ftLastWriteTime.dwLowDateTime;
    t.HighPart = obj.ftLastWriteTime.dwHighDateTime;
    t.QuadPart -= 10000000ull * 60;
    FILETIME before = { t.LowPart, t.HighPart };
    HANDLE h = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    SetFileTime(h, nullptr, nullptr, &before);
    CloseHandle(h);
    doc->ReloadFromDisk(path.c_str());

    ASSERT_TRUE(frame.p->StartDebug(nullptr));
    vt::PumpMessages();
    ASSERT_EQ(std::vector<std::string>(), BuildWarnings(frame.p));
    const std::vector<std::string> differs = { LowerText(path) + " | " + kDiffers };
    for (const char* typed : { "NOP ; ", "x" }) {
        SCOPED_TRACE(typed);
        view->GoToLineColumn(14, 8);
        view->InsertTextBlock(typed, FALSE, TRUE);
        ASSERT_TRUE(doc->IsModified());
        view->SendMessage(WM_COMMAND, ID_FILE_SAVE);
        EXPECT_FALSE(doc->IsModified());
        EXPECT_EQ(differs, BuildWarnings(frame.p));
    }
    vt::WriteFileBytes(path, original);
}

TEST_F(DebugSource, AnActionCommandReachesTheBoardThroughTheActiveSourceView)
{
    frame.p->MDIActivate(view->GetParentFrame());
    vt::PumpMessages();
    ASSERT_EQ(view, frame.p->GetActiveFrame()->GetActiveView());
    ASSERT_TRUE(frame.p->StartDebug(nullptr));
    vt::PumpMessages();
    // The view's own handling answers first: enabled while the target is stopped.
    EXPECT_EQ(1, ViewUpdate(ID_ICE_ACTION_FIRST + 1));
    size_t at = board.Trace().size();
    frame.Command(ID_ICE_ACTION_FIRST + 1);
    EXPECT_NE(std::string::npos, TraceFrom(at).find("action 6 Execute 1")) << TraceFrom(at);
    EXPECT_NE(std::string::npos, TraceFrom(at).find("LED port now")) << TraceFrom(at);
}

} // namespace

