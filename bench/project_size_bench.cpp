// Opening a project with its documents and Start Debugger at 480 sources against 120 of the same
// shape (tests/ide/debugger/big_project.h with 60 lines of code a module: 480 fill the board's
// 64 KB), each built by the project manager first. At each size: the project opened as Recent
// Project opens it, with 52 of its sources open (to the windows painted), and a start of the
// debugger on it (to the windows painted). The 480-source figure against the 120-source one,
// beside the sizes' ratio (4); goal: no more. A thread of its own sends the main window a message
// every few milliseconds throughout; goal: each answered within 250 ms. Prints each run, the
// medians and the ratios; the last line says whether a figure is over its goal. The sizes in
// turn, the first round apart (the program's first start of each reads what it has not yet).
// Run by hand under Xvfb (64-bit build): argument, runs (default 3).
#include "afx/afx.h"
#include "bench/ide_bench.h"
#include "components/ToyTarget/ToyTarget.h"
#include "ide/app/AsmIDE.h"
#include "ide/app/MainFrm.h"
#include "ide/debugger/IDEIceMgr.h"
#include "ide/projects/ProjectMgrPtr.h"
#include "resources/ideres.h"
#include "tests/harness/harness.h"
#include "tests/harness/sample_copy.h"
#include "tests/ide/debugger/big_project.h"
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

const int kDocuments = 52, kBodyLines = 60;
const double kAnswerGoalMs = 250.0;

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

int Documents(CMainFrame* pFrame)
{
    int n = 0;
    for (HWND h = ::GetWindow(pFrame->m_hWndMDIClient, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT))
        n++;
    return n;
}

struct Size {
    int sources;
    std::unique_ptr<vt::BigProject> project;
    std::vector<double> opens, starts;
    double longest = 0;
};

} // namespace

int main(int argc, char** argv)
{
    bench::IdeProcess ide(&argc, argv, 3);
    CMainFrame* pFrame = ide.pFrame;
    if (!pFrame)
        return 1;
    const int runs = ide.runs;
    C_IDEIceMgr* ice = pFrame->GetIceMgr();
    if (!ice->Init() || !pFrame->InitProjectManager()) {
        printf("the simulated board or the project manager could not be started\n");
        return 1;
    }

    vt::TempDir dir;
    Size sizes[2] = { { 120, nullptr, {}, {} }, { 480, nullptr, {}, {} } };
    for (Size& size : sizes) {
        double t0 = bench::Now();
        size.project.reset(new vt::BigProject(size.sources, kBodyLines));
        const std::string folder = dir.Path() + "\\p" + std::to_string(size.sources);
        CreateDirectoryA(folder.c_str(), nullptr);
        vt::BigProject& project = *size.project;
        if (!project.Write(folder) || !project.WriteProjectFile(kDocuments)) {
            printf("the project of %d sources could not be generated\n", size.sources);
            return 1;
        }
        vt::CurrentFolder current(folder);
        C_ProjectMgrPtr holder;
        I_ProjectMgr* pMgr = holder.Load(nullptr) ? holder.Get() : nullptr;
        if (!pMgr || !pMgr->Init(1) || !pMgr->OpenProject(project.Project().c_str()) || !pMgr->Build(FALSE)) {
            printf("the project of %d sources could not be built\n", size.sources);
            return 1;
        }
        printf("%d sources generated and built in %.1f s\n", size.sources, bench::Now() - t0);
    }

    // One size's round: the project opened with its documents, then the debugger started and left.
    auto round = [&](Size& size, double& open, double& start, double& longest) -> bool {
        bench::AnswerProbe probe(pFrame->m_hWnd);
        double o0 = bench::Now();
        BOOL bOpened = pFrame->OpenProject(size.project->Project().c_str());
        bench::Settle();
        open = (bench::Now() - o0) * 1000;
        if (!bOpened || Documents(pFrame) != kDocuments) {
            probe.Stop();
            printf("the project of %d sources did not open with its %d documents (%d)\n", size.sources, kDocuments,
                   bOpened ? Documents(pFrame) : -1);
            return false;
        }
        double s0 = bench::Now();
        pFrame->SendMessage(WM_COMMAND, ID_DEBUG_START);
        bench::Settle();
        start = (bench::Now() - s0) * 1000;
        longest = probe.Stop();
        if (!pFrame->IsDebugging()) {
            printf("the debugger did not start at %d sources: %s\n", size.sources, (LPCSTR)ice->GetFailure());
            return false;
        }
        pFrame->OnCloseDebugger();
        bench::Settle();
        // Closed, the project keeps its documents' list for the next open.
        pFrame->CloseProject(FALSE);
        bench::Settle();
        return true;
    };

    for (int run = 0; run <= runs; run++) {
        double open[2], start[2], longest[2];
        for (int i = 0; i < 2; i++)
            if (!round(sizes[i], open[i], start[i], longest[i]))
                return 1;
        printf("%s: open with %d documents %.0f ms at 480 sources, %.0f ms at 120 (ratio %.2f); debug start %.0f ms "
               "at 480, %.0f ms at 120 (ratio %.2f); longest unanswered %.0f ms at 480, %.0f ms at 120\n",
               run ? ("run " + std::to_string(run)).c_str() : "first round (not counted)", kDocuments, open[1],
               open[0], open[1] / open[0], start[1], start[0], start[1] / start[0], longest[1], longest[0]);
        for (int i = 0; i < 2; i++) {
            sizes[i].longest = std::max(sizes[i].longest, longest[i]);
            if (run) {
                sizes[i].opens.push_back(open[i]);
                sizes[i].starts.push_back(start[i]);
            }
        }
    }
    const double openRatio = Median(sizes[1].opens) / Median(sizes[0].opens);
    const double startRatio = Median(sizes[1].starts) / Median(sizes[0].starts);
    const double longest = std::max(sizes[0].longest, sizes[1].longest);
    printf("medians of %d runs: open with %d documents %.0f ms at 120 sources, %.0f ms at 480; debug start %.0f ms "
           "at 120, %.0f ms at 480\n",
           runs, kDocuments, Median(sizes[0].opens), Median(sizes[1].opens), Median(sizes[0].starts),
           Median(sizes[1].starts));
    printf("open with the documents, 480 against 120 sources: ratio %.2f\n", openRatio);
    printf("debug start, 480 against 120 sources: ratio %.2f (goal for both: 4 or less, the sizes' ratio)\n",
           startRatio);
    printf("longest the main window did not answer: %.0f ms, the first round's included (goal: %.0f ms or less)\n",
           longest, kAnswerGoalMs);
    bool over = openRatio > 4 || startRatio > 4 || longest > kAnswerGoalMs;
    printf("goal: %s\n", over ? "OVER THE GOAL" : "within it");
    pFrame->DestroyWindow();
    return 0;
}
