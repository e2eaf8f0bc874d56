// The application's own message loop for tests that give real input to windows of the test
// process: each message goes through the windows' pre-translation first (the frame's and
// the editing windows' keys, dialog keys, the toolbar box's Enter), as in the program, and
// the idle update of the bars runs whenever the queue is empty. The harness's waits
// dispatch without either.
#pragma once
#include "afx/afx.h"
#include <functional>

namespace vt {

// Handles what is queued now, then the idle update.
inline void RunAppLoop()
{
    CWinApp* pApp = AfxGetApp();
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (!pApp || !pApp->PreTranslateMessage(&msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
    }
    if (pApp)
        pApp->OnIdle(0);
}

// Runs the loop until `done` holds; false when `ms` passed first (a guard against a hang).
inline bool WaitInApp(const std::function<bool()>& done, DWORD ms = 10000)
{
    DWORD start = ::GetTickCount();
    for (;;) {
        RunAppLoop();
        if (done())
            return true;
        if (::GetTickCount() - start >= ms)
            return false;
        ::Sleep(10);
    }
}

// Runs the loop until the input sent so far has been taken: this thread's queue holds no
// input and the loop has run empty a few times.
inline void SettleInApp()
{
    for (int i = 0; i < 3; i++) {
        RunAppLoop();
        while (HIWORD(::GetQueueStatus(QS_INPUT)))
            RunAppLoop();
        ::Sleep(15);
    }
    RunAppLoop();
}

} // namespace vt
