// The debugger on a project of real size (tests/ide/debugger/big_project.h: 120 sources, 4
// includes, a map of some 18,500 lines, a 1.2 MB listing) on the simulated board.
// The start (Start Debugger to the windows painted) against its floor: the object, the map and
// the listing read and parsed as the toy target's own readers do; goal: within 2 times, and the
// main window answering throughout (the longest a message sent to it waited is printed).
// A step (F10 in a module's straight-line code, from the command to the windows painted) with
// 31 breakpoints in 16 files, 20 watches and 20 open sources, against the same step with none;
// goal: within 1.5 times. Beside them, the layout's switch alone (the debug bars shown as a start
// shows them and painted, nothing read, no board): what a start costs whatever the project.
// Prints each run, the medians and the ratios; the last line says whether a ratio is over its
// goal. Run by hand under Xvfb (64-bit build): argument, runs.
#include "afx/afx.h"
#include "bench/ide_bench.h"
#include "components/ToyTarget/ToyTarget.h"
#include "components/include/IceInterface.h"
#include "ide/app/AsmIDE.h"
#include "ide/app/MainFrm.h"
#include "ide/debugger/IDEIceMgr.h"
#include "ide/debugger/IDEIceUIMgr.h"
#include "ide/projects/IDEProjectWnd.h"
#include "ide/projects/ProjectMgrPtr.h"
#include "ide/debugger/IDEIceConnector.h"
#include "resources/ideres.h"
#include "tests/harness/sample_copy.h"
#include "tests/harness/harness.h"
#include "tests/ide/debugger/big_project.h"
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

namespace {

const int kSteps = 12;
const double kStartGoal = 2.0, kStepGoal = 1.5, kAnswerGoalMs = 250.0;

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// A user's pause: the window idle a while, its messages taken.
void Idle(double seconds)
{
    const double end = bench::Now() + seconds;
    for (double now = bench::Now(); now < end; now = bench::Now()) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, (DWORD)((end - now) * 1000) + 1, QS_ALLINPUT);
        bench::Settle();
    }
}

// Until the board's step ended and the frame took its stop message.
void WaitStopped(C_IDEIceMgr* ice)
{
    while (ice->IsBusy() || ice->IsLoading()) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        bench::Pump();
    }
}

struct Session {
    double start = 0, longestUnanswered = 0, leave = 0;
    std::vector<double> steps;
};

} // namespace

int main(int argc, char** argv)
{
    bench::IdeProcess ide(&argc, argv, 5);
    CMainFrame* pFrame = ide.pFrame;
    if (!pFrame)
        return 1;
    const int runs = ide.runs;

    // The project, built by the project manager as a user's build makes it.
    vt::TempDir dir;
    vt::BigProject project;
    double t0 = bench::Now();
    if (!project.Write(dir.Path()) || !project.WriteProjectFile()) {
        printf("the project could not be generated\n");
        return 1;
    }
    {
        vt::CurrentFolder folder(dir.Path());
        C_ProjectMgrPtr holder;
        I_ProjectMgr* pMgr = holder.Load(nullptr) ? holder.Get() : nullptr;
        if (!pMgr || !pMgr->Init(1) || !pMgr->OpenProject(project.Project().c_str()) || !pMgr->Build(FALSE)) {
            printf("the project could not be built\n");
            return 1;
        }
    }
    C_IDEIceMgr* ice = pFrame->GetIceMgr();
    auto* ui = dynamic_cast<C_IDEIceUIMgr*>(pFrame->GetIceUIMgr());
    if (!ui || !ice->Init() || !pFrame->InitProjectManager() || !pFrame->OpenProject(project.Project().c_str())) {
        printf("the project could not be opened with the simulated board\n");
        return 1;
    }
    CString strObj, strSecond, strPart = "KV61A-S28", strProject = project.Project().c_str();
    WORD wFlags = 0;
    pFrame->GetDownloadFiles(strObj, strSecond, &wFlags, FALSE);
    const std::string base = (LPCSTR)IcePathWithoutExt(strObj);
    std::string map, listing;
    toy::ReadWholeFile(base + ".map", map);
    toy::ReadWholeFile(base + ".lst", listing);
    printf("project: %zu sources, 4 includes, map %zu lines (%zu KB), listing %zu KB; generated and built in %.1f s\n",
           project.Sources().size(), (size_t)std::count(map.begin(), map.end(), '\n'), map.size() / 1024,
           listing.size() / 1024, bench::Now() - t0);
    // Opened, the project is looked at a moment before a start, as a user does.
    Idle(1.0);
    C_IDEProjectWnd* pProjectWnd = pFrame->GetProjectWnd();
    auto source = [&](int n) { return project.Path(project.SourceName(n)); };

    // The floor: what the start has to read, read by the target's own readers.
    auto floor = [&] {
        double f0 = bench::Now();
        toy::ObjectFile object;
        toy::MapFile mapFile;
        std::string text;
        bool ok = toy::ReadObjectFile((LPCSTR)strObj, object) && toy::ReadMapFile(base + ".map", mapFile)
                  && toy::ReadWholeFile(base + ".lst", text);
        return ok ? (bench::Now() - f0) * 1000 : -1.0;
    };
    auto command = [&](UINT nID) {
        pFrame->SendMessage(WM_COMMAND, nID);
        WaitStopped(ice);
    };

    auto session = [&](bool bLoaded, Session& out) -> bool {
        // The watches come from the project's image, read at the start.
        project.WriteImage(project.Path("Big.wim"), bLoaded ? vt::BigProject::kWatches : 0);
        ice->OpenProject(strProject, strPart);
        std::vector<std::pair<std::string, int>> breakpoints;
        if (bLoaded) {
            // main and the first 19 modules open; breakpoints in 16 modules, 10 of them open,
            // on lines the steps do not reach.
            for (int n = 0; n < 20; n++)
                pProjectWnd->OpenSourceFile(source(n).c_str(), -1, FALSE, &CWnd::wndTop, FALSE);
            for (int i = 0; i < 31; i++)
                breakpoints.emplace_back(source(10 + i / 2), vt::BigProject::BodyLine() + 30 + 40 * (i % 2));
            for (auto& b : breakpoints)
                ice->GetBreakpointList()->Add(b.first.c_str(), b.second);
        }
        bench::Pump();
        double s0 = bench::Now();
        bench::AnswerProbe probe(pFrame->m_hWnd);
        pFrame->SendMessage(WM_COMMAND, ID_DEBUG_START);
        bench::Settle();
        out.start = (bench::Now() - s0) * 1000;
        out.longestUnanswered = probe.Stop();
        if (!pFrame->IsDebugging()) {
            printf("the debugger did not start: %s\n", (LPCSTR)ice->GetFailure());
            return false;
        }
        // Into the first module, then its straight-line code a line a step.
        command(ID_DEBUG_STEP_OVER);
        command(ID_DEBUG_STEP_INTO);
        command(ID_DEBUG_STEP_OVER);
        bench::Settle();
        for (int i = 0; i < kSteps; i++) {
            double p0 = bench::Now();
            command(ID_DEBUG_STEP_OVER);
            bench::Settle();
            out.steps.push_back((bench::Now() - p0) * 1000);
        }
        double l0 = bench::Now();
        pFrame->OnCloseDebugger();
        bench::Settle();
        out.leave = (bench::Now() - l0) * 1000;
        for (auto& b : breakpoints)
            ice->GetBreakpointList()->Remove(b.first.c_str(), b.second);
        ide.app.CloseAllDocuments(TRUE);
        bench::Pump();
        return true;
    };

    // The debug layout shown and painted, then the editing one given back, as a start and a
    // leave do it, with no target: the part of a start no reading makes.
    auto layoutSwitch = [&] {
        double w0 = bench::Now();
        pFrame->SaveBarState(MAINFRAME_BARSTATE);
        ui->ShowDebugWindows();
        pFrame->RepaintAfterLayoutChange();
        bench::Settle();
        double w = (bench::Now() - w0) * 1000;
        ui->HideDebugWindows();
        pFrame->RestoreEditLayout();
        pFrame->RepaintAfterLayoutChange();
        bench::Settle();
        return w;
    };

    std::vector<double> layouts, leaves, floors, starts, startRatios, unanswered, empties, loadeds, stepRatios;
    for (int run = 0; run < runs; run++) {
        Session empty, loaded;
        double f = floor();
        if (f < 0) {
            printf("the project's files could not be read\n");
            return 1;
        }
        if (!session(false, empty) || !session(true, loaded))
            return 1;
        double e = Median(empty.steps), l = Median(loaded.steps), w = layoutSwitch();
        printf("run %d: floor %.0f ms, start %.0f ms (ratio %.2f, longest unanswered %.0f ms); step with none %.1f ms, "
               "loaded %.1f ms (ratio %.2f); start with none %.0f ms; leaving %.0f ms, with none %.0f ms; "
               "the layout's switch alone %.0f ms\n",
               run + 1, f, loaded.start, loaded.start / f, loaded.longestUnanswered, e, l, l / e, empty.start,
               loaded.leave, empty.leave, w);
        layouts.push_back(w);
        leaves.push_back(loaded.leave);
        floors.push_back(f);
        starts.push_back(loaded.start);
        startRatios.push_back(loaded.start / f);
        unanswered.push_back(std::max(loaded.longestUnanswered, empty.longestUnanswered));
        empties.push_back(e);
        loadeds.push_back(l);
        stepRatios.push_back(l / e);
    }
    double startRatio = Median(startRatios), stepRatio = Median(stepRatios);
    double longest = *std::max_element(unanswered.begin(), unanswered.end());
    printf("medians of %d runs: floor %.0f ms, start %.0f ms, step with none %.1f ms, loaded step %.1f ms\n", runs,
           Median(floors), Median(starts), Median(empties), Median(loadeds));
    printf("leaving the debugger (loaded), median: %.0f ms\n", Median(leaves));
    printf("the layout's switch alone (no reading, no board), median: %.0f ms, %.1f x the floor\n", Median(layouts),
           Median(layouts) / Median(floors));
    printf("longest the main window did not answer during a start: %.0f ms (goal: %.0f ms or less)\n", longest,
           kAnswerGoalMs);
    bool over = startRatio > kStartGoal || stepRatio > kStepGoal || longest > kAnswerGoalMs;
    printf("goal: start <= %.1f x floor, loaded step <= %.1f x empty step; measured %.2f x and %.2f x: %s\n",
           kStartGoal, kStepGoal, startRatio, stepRatio, over ? "OVER THE GOAL" : "within it");
    if (pFrame->m_bProjectOpen)
        pFrame->CloseProject(FALSE);
    pFrame->DestroyWindow();
    return 0;
}
