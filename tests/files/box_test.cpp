#include <gtest/gtest.h>
#include <windows.h>
#include <atomic>
#include <thread>
#include "files/Box.h"

namespace {

const UINT kCommand = WM_APP + 7;
std::atomic<int> g_handled{0};

LRESULT CALLBACK CountingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == kCommand) {
        g_handled++;
        return 1;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

} // namespace

// A box's door waits a moment for the window manager's offer of the keyboard after the box
// left, before its caller has done what the answer asked. A message another thread sends then
// (a command) is handled only after the wait, as it would be a moment later: it never meets the
// state before the answer. Here no manager offers, and the wait runs its whole length.
TEST(Box, AMessageAnotherThreadSendsWhileTheOfferIsAwaitedWaitsForTheCaller)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = CountingProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "VtBoxWaitOwner";
    RegisterClassA(&wc);
    HWND owner = CreateWindowExA(0, wc.lpszClassName, "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 300, 200,
                                 nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_TRUE(owner);
    SetActiveWindow(owner);
    ASSERT_EQ(owner, GetActiveWindow());
    g_handled = 0;

    std::thread sender([owner] { SendMessageA(owner, kCommand, 0, 0); });
    // The sent message is waiting in this thread's queue before the wait starts.
    const DWORD start = GetTickCount();
    while (!(HIWORD(GetQueueStatus(QS_SENDMESSAGE)) & QS_SENDMESSAGE) && GetTickCount() - start < 10000)
        Sleep(1);
    ASSERT_TRUE(HIWORD(GetQueueStatus(QS_SENDMESSAGE)) & QS_SENDMESSAGE);

    vt::AnswerFocusOffer();
    EXPECT_EQ(0, g_handled.load()) << "handled inside the wait";

    MSG msg;
    while (g_handled == 0 && GetTickCount() - start < 10000)
        if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    sender.join();
    EXPECT_EQ(1, g_handled.load());
    DestroyWindow(owner);
    UnregisterClassA(wc.lpszClassName, wc.hInstance);
}
