// The frame's debug side on a real frame with the simulated board: the sample copied and
// built as the windowless road builds it, opened in the frame, the board's trace on.
#pragma once
#include "tests/ide/app/mainframe_fixture.h"
#include "tests/harness/sample_copy.h"
#include "ide/debugger/IDEIceMgr.h"
#include "ide/app/AsmIDE.h"
#include "ide/projects/ProjectMgrPtr.h"
#include "framework/frames/TWKDockBar.h"
#include "resources/ideres.h"
#include "tests/harness/sent_count.h"
#include <functional>
#include <string>
#include <vector>

namespace vt {

// The sample copy built as the windowless road builds it, so that there is something to download.
// Its program loops where it would halt, so that a run lasts until it is stopped.
inline bool BuildSample(const vt::SampleCopy& sample)
{
    std::string main = vt::ReadFileBytes(sample.Folder() + "main.asm");
    size_t at = main.find("        HALT");
    if (at == std::string::npos)
        return false;
    main.replace(at, 12, "halt:   JMP halt");
    vt::WriteFileBytes(sample.Folder() + "main.asm", main);
    vt::CurrentFolder folder(sample.Folder());
    C_ProjectMgrPtr holder;
    if (!holder.Load(nullptr))
        return false;
    I_ProjectMgr* pMgr = holder.Get();
    return pMgr && pMgr->Init(1) && pMgr->OpenProject(sample.Project().c_str()) && pMgr->Build(FALSE);
}

inline bool HasItem(HMENU hMenu, UINT nID)
{
    return hMenu && ::GetMenuState(hMenu, nID, MF_BYCOMMAND) != (UINT)-1;
}

// The board the frame loads, from a private folder whose "ZComSim.ini" turns its trace on.
class TracedBoard {
public:
    TracedBoard()
    {
        for (const char* name : { ICE_BROKER_DLL_NAME, "ZComSim.ini", "ZIDE.cfg" })
            CopyFileA((vt::ProgramFolder() + name).c_str(), m_dir.File(name).c_str(), FALSE);
        std::string sim = m_dir.File("ZComSim.ini");
        WritePrivateProfileStringA("Trace", "Enable", "1", sim.c_str());
        WritePrivateProfileStringA("Trace", "File", "trace.log", sim.c_str());
    }
    // The manager starts its board from this folder; everything else stays the program folder's.
    bool Start(C_IDEIceMgr* pIce) const
    {
        char saved[MAX_PATH];
        lstrcpynA(saved, g_szAppDir, MAX_PATH);
        lstrcpynA(g_szAppDir, (m_dir.Path() + "\\").c_str(), MAX_PATH);
        BOOL bStarted = pIce && pIce->Init();
        lstrcpynA(g_szAppDir, saved, MAX_PATH);
        return bStarted != FALSE;
    }
    std::string Trace() const { return vt::ReadFileBytes(m_dir.File("trace.log")); }
    // How often the trace holds that text.
    size_t Count(const std::string& what) const { return vt::CountOf(Trace(), what); }
    // A switch of the board's configuration (ZComSim.ini), taken when the manager starts it.
    void SetSwitch(const char* key, const std::string& value) const
    {
        WritePrivateProfileStringA("Switches", key, value.c_str(), m_dir.File("ZComSim.ini").c_str());
    }

private:
    vt::TempDir m_dir;
};

// The debug bars, the output bar and the workspace: where each stands in the frame (empty
// when hidden).
inline const UINT kPlacedBars[] = { 0xE710, 0xE711, 0xE712, 0xE713, 0xE714, 0xE716, 0xE715, IDW_OUTPUT_BAR,
                                    IDW_PROJECT_BAR };

inline std::vector<CRect> BarPlaces(CMainFrame* p)
{
    std::vector<CRect> places;
    for (UINT nID : kPlacedBars) {
        CRect r(0, 0, 0, 0);
        CControlBar* pBar = p->GetControlBar(nID);
        if (pBar && pBar->IsVisible()) {
            pBar->GetWindowRect(&r);
            p->ScreenToClient(&r);
        }
        places.push_back(r);
    }
    return places;
}

// The places for the messages, a line a bar ("-" when hidden).
inline std::string DebugBarPlaces(CMainFrame* p)
{
    std::string text;
    std::vector<CRect> places = BarPlaces(p);
    for (size_t i = 0; i < places.size(); i++) {
        const CRect& r = places[i];
        char line[80];
        snprintf(line, sizeof line, "%X: %d,%d %dx%d\n", kPlacedBars[i], (int)r.left, (int)r.top, r.Width(), r.Height());
        text += r.IsRectEmpty() ? std::to_string(kPlacedBars[i]) + ": -\n" : line;
    }
    return text;
}

inline CRect BarRect(CMainFrame* p, UINT nID)
{
    CRect r(0, 0, 0, 0);
    CControlBar* pBar = p->GetControlBar(nID);
    if (pBar && pBar->IsVisible())
        pBar->GetWindowRect(&r);
    return r;
}

// A row splitter of a dock bar dragged by a distance, as a user drags it: the row's bars
// grow or shrink across it.
inline void DragRowSplitter(CMainFrame* p, UINT nDockBarID, int nDistance)
{
    auto* pDockBar = dynamic_cast<TWKDockBar*>(p->GetControlBar(nDockBarID));
    ASSERT_TRUE(pDockBar);
    p->RecalcLayout();
    for (INT_PTR i = 0; i < pDockBar->m_arrSplitters.GetSize(); i++) {
        auto* pSplitter = static_cast<TWKDockBar::Splitter*>(pDockBar->m_arrSplitters[i]);
        if (pSplitter->m_nKind == 0) {
            pDockBar->ApplySplitterDrag(pSplitter, nDistance);
            p->RecalcLayout();
            return;
        }
    }
    ADD_FAILURE() << "no row splitter in " << std::hex << nDockBarID;
}

class DebugMode : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(BuildSample(sample));
        ASSERT_TRUE(frame.p);
        // The menus of the two document kinds, the debugging one among them.
        if (!g_pTextTemplate)
            static_cast<CAsmIDEApp*>(AfxGetApp())->RegisterDocTemplates();
        // Debugging opens the source at the stop: its child frames need the main window.
        AfxGetApp()->m_pMainWnd = frame.p;
        ASSERT_TRUE(board.Start(frame.p->GetIceMgr()));
        ASSERT_TRUE(frame.p->InitProjectManager());
        ASSERT_TRUE(frame.p->OpenProject(sample.Project().c_str()));
        ice = frame.p->GetIceMgr();
        ASSERT_TRUE(ice && ice->HasIce());
    }
    void TearDown() override
    {
        answerer.SetDefault(IDNO);
        static_cast<CAsmIDEApp*>(AfxGetApp())->CloseAllDocuments(FALSE);
        vt::PumpMessages();
        if (frame.p && frame.p->IsDebugging())
            frame.p->OnCloseDebugger();
        if (frame.p && frame.p->m_bProjectOpen)
            frame.p->CloseProject(FALSE);
        AfxGetApp()->m_pMainWnd = nullptr;
    }
    // 1 enabled, 0 disabled, -1 untouched.
    int Enabled(UINT nID) { return vt::Update(frame.p, nID).nEnabled; }
    // Until the board's stop message has come and told the status of a stopped target.
    void WaitStopped()
    {
        for (int i = 0; i < 500 && (ice->IsRunning() || !(ice->GetConnector().GetStatus() & ICE_STATUS_STEP)); i++) {
            vt::PumpMessages();
            ::Sleep(10);
        }
    }

    // Start Debugger with what done once after the board's read, at the first message the
    // frame's thread is sent then (the start goes on: what is posted there comes during it).
    // FALSE in *pbDone when that point never came.
    BOOL StartDebugDoingAfterTheRead(const std::function<void()>& what, bool* pbDone)
    {
        *pbDone = false;
        vt::SentCount afterRead([&](const CWPSTRUCT&) {
            if (*pbDone || !ice->IsLoading() || ice->GetConnector().GetDownloadedFile().IsEmpty())
                return false;
            *pbDone = true;
            what();
            return true;
        });
        return frame.p->StartDebug(nullptr);
    }

    // The trace from a point on (a size taken before).
    std::string TraceFrom(size_t at) const
    {
        std::string trace = board.Trace();
        return at < trace.size() ? trace.substr(at) : std::string();
    }

    // A step, a second start, Stop and a close queued during a start: once it has ended, the
    // window is there, debugging, the board loaded once and stepped once, never stopped.
    void ExpectOnlyTheStepFollowedTheStart(size_t at)
    {
        WaitStopped();
        vt::PumpMessages();
        ASSERT_TRUE(::IsWindow(frame.hWnd));
        EXPECT_TRUE(frame.p->IsDebugging());
        const std::string trace = TraceFrom(at);
        EXPECT_EQ(1u, vt::CountOf(trace, "7 Download")) << trace;
        EXPECT_EQ(1u, vt::CountOf(trace, "18 StepOver")) << trace;
        EXPECT_EQ(0u, vt::CountOf(trace, "11 Stop")) << trace;
    }

    vt::ModalAnswerer answerer{IDOK};
    vt::SampleCopy sample;
    TracedBoard board;
    vt::MainFrame frame;
    C_IDEIceMgr* ice = nullptr;
};

} // namespace vt
