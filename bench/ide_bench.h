// What the benchmarks of the IDE's windows share: the main frame made as the
// program makes it, over the program folder of the build.
#pragma once
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include "bench/bench_support.h"
#include "ide/app/AsmIDE.h"
#include "ide/app/MainFrm.h"
#include "tests/harness/harness.h"
#include "tests/harness/test_app.h"

namespace bench {

// The application's main window at the given size, shown; NULL (said) when it cannot be made.
inline CMainFrame* MakeIdeFrame(int cx, int cy)
{
    g_hInstance = GetModuleHandleA(nullptr);
    lstrcpynA(g_szAppDir, vt::ProgramFolder().c_str(), MAX_PATH);
    auto* pFrame = new CMainFrame;
    if (!pFrame->LoadFrame(IDR_MAINFRAME)) {
        printf("the main frame could not be made\n");
        return nullptr;
    }
    AfxGetApp()->m_pMainWnd = pFrame;
    pFrame->SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOZORDER | SWP_SHOWWINDOW);
    Pump();
    return pFrame;
}

// A benchmark's process as the IDE's: set up as a test's, the application object, the main window
// made as the program makes it (1280 x 1000) with its documents' templates, and a question that
// comes answered No rather than waited for. pFrame is NULL (said) when the window could not be
// made; runs is the first argument, else the default given.
class IdeProcess
{
    struct Prepared {
        Prepared(int* argc, char** argv)
        {
            setvbuf(stdout, nullptr, _IONBF, 0);
            vt::PrepareTestProcess(argc, argv);
        }
    } m_prepared;

public:
    IdeProcess(int* argc, char** argv, int nDefaultRuns)
        : m_prepared(argc, argv), runs(*argc > 1 ? std::max(1, atoi(argv[1])) : nDefaultRuns),
          pFrame(MakeIdeFrame(1280, 1000))
    {
        if (pFrame)
            app.RegisterDocTemplates();
    }
    IdeProcess(const IdeProcess&) = delete;
    IdeProcess& operator=(const IdeProcess&) = delete;

    const int runs;
    vt::TestApp<CAsmIDEApp> app;
    CMainFrame* const pFrame;
    vt::ModalAnswerer answerer{ IDNO };
};

// Sends the window an empty message every few milliseconds (nPause between two) from a thread
// of its own: the longest it waited for an answer.
class AnswerProbe
{
public:
    explicit AnswerProbe(HWND hWnd, DWORD nPause = 5) : m_hWnd(hWnd), m_nPause(nPause)
    {
        m_hThread = CreateThread(nullptr, 0, &AnswerProbe::Run, this, 0, nullptr);
    }
    ~AnswerProbe() { Stop(); }
    AnswerProbe(const AnswerProbe&) = delete;
    AnswerProbe& operator=(const AnswerProbe&) = delete;
    double Stop()
    {
        if (m_hThread) {
            m_bStop = true;
            // The thread may wait on the window: this thread answers it meanwhile.
            while (MsgWaitForMultipleObjects(1, &m_hThread, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0)
                Pump();
            CloseHandle(m_hThread);
            m_hThread = nullptr;
        }
        return m_longest;
    }

private:
    static DWORD WINAPI Run(void* p)
    {
        auto* self = static_cast<AnswerProbe*>(p);
        while (!self->m_bStop) {
            double t0 = Now();
            DWORD_PTR result = 0;
            SendMessageTimeoutA(self->m_hWnd, WM_NULL, 0, 0, SMTO_NORMAL, 600000, &result);
            self->m_longest = std::max(self->m_longest, (Now() - t0) * 1000);
            Sleep(self->m_nPause);
        }
        return 0;
    }
    HWND m_hWnd;
    DWORD m_nPause;
    HANDLE m_hThread = nullptr;
    std::atomic<bool> m_bStop{false};
    double m_longest = 0;
};

// What the command left to do, done as the program's message loop does it: the waiting
// messages in turn (a window's paint is a message of its own, and a message sent from another
// thread is answered between two), then the idle work, until nothing is left. One paint of the
// whole frame at once was a stretch the program never makes a user wait through.
inline void Settle()
{
    CWinThread* pThread = AfxGetThread();
    LONG lIdle = 0;
    for (;;) {
        MSG msg;
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (!pThread->PreTranslateMessage(&msg)) {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
            if (pThread->IsIdleMessage(&msg))
                lIdle = 0;
        } else if (!pThread->OnIdle(lIdle++)) {
            return;
        }
    }
}

} // namespace bench
