// The tests' hands and eyes on a window of this process: what the window receives from real
// clicks, keys, typed text and drags, and what a capture sees of its paint.
#include <gtest/gtest.h>
#include "tests/harness/harness.h"
#include "tests/harness/user_input.h"
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Seen {
    std::vector<UINT> mouse;      // button messages, in order
    std::vector<POINT> at;        // their client points
    std::vector<bool> alt;        // Alt down at each of them
    std::vector<std::string> keys;   // "Ctrl+Shift+Z"-style, from WM_KEYDOWN and the key state
    std::string chars;            // WM_CHAR
    int wheel = 0;
};
Seen* g_seen;

LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_LBUTTONDBLCLK: case WM_RBUTTONDOWN: case WM_RBUTTONUP:
        g_seen->mouse.push_back(msg);
        g_seen->at.push_back({(short)LOWORD(lp), (short)HIWORD(lp)});
        g_seen->alt.push_back(GetKeyState(VK_MENU) < 0);
        if (msg == WM_LBUTTONDOWN)
            SetCapture(hwnd);
        if (msg == WM_LBUTTONUP)
            ReleaseCapture();
        return 0;
    case WM_MOUSEMOVE:
        if (wp & MK_LBUTTON) {
            g_seen->mouse.push_back(msg);
            g_seen->at.push_back({(short)LOWORD(lp), (short)HIWORD(lp)});
            g_seen->alt.push_back(GetKeyState(VK_MENU) < 0);
        }
        return 0;
    case WM_MOUSEWHEEL:
        g_seen->wheel += (short)HIWORD(wp);
        return 0;
    case WM_KEYDOWN: case WM_SYSKEYDOWN: {
        if (wp == VK_CONTROL || wp == VK_SHIFT || wp == VK_MENU)
            return 0;
        std::string k;
        if (GetKeyState(VK_CONTROL) < 0) k += "Ctrl+";
        if (GetKeyState(VK_SHIFT) < 0) k += "Shift+";
        if (GetKeyState(VK_MENU) < 0) k += "Alt+";
        char name[16];
        if (wp >= VK_F1 && wp <= VK_F24)
            sprintf(name, "F%d", (int)(wp - VK_F1 + 1));
        else if (wp == VK_RETURN)
            strcpy(name, "Enter");
        else if (wp == VK_END)
            strcpy(name, "End");
        else
            sprintf(name, "%c", (char)wp);
        g_seen->keys.push_back(k + name);
        return 0;
    }
    case WM_CHAR:
        g_seen->chars += (char)wp;
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT all;
        GetClientRect(hwnd, &all);
        FillRect(dc, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        RECT r = {10, 20, 30, 25};
        FillRect(dc, &r, red);
        DeleteObject(red);
        EndPaint(hwnd, &ps);
        return 0;
    }
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

struct Target {
    Seen seen;
    HWND hwnd;
    Target()
    {
        g_seen = &seen;
        WNDCLASSA wc = {};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "vt_user_input_target";
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.style = CS_DBLCLKS;
        RegisterClassA(&wc);
        hwnd = CreateWindowExA(0, wc.lpszClassName, "input", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200,
                               nullptr, nullptr, wc.hInstance, nullptr);
        UpdateWindow(hwnd);
        vt::BringToFront(hwnd);
        vt::Settle(hwnd);
    }
    ~Target() { DestroyWindow(hwnd); }
};

TEST(UserInput, ClicksDoubleClicksAndDragsArriveWhereAimed)
{
    Target t;
    vt::ClickAt(t.hwnd, {40, 50});
    ASSERT_TRUE(vt::WaitUntil([&] { return t.seen.mouse.size() >= 2; }));
    EXPECT_EQ(t.seen.mouse[0], (UINT)WM_LBUTTONDOWN);
    EXPECT_EQ(t.seen.at[0].x, 40);
    EXPECT_EQ(t.seen.at[0].y, 50);

    t.seen = {};
    vt::ClickAt(t.hwnd, {60, 70}, vt::Button::Right);
    ASSERT_TRUE(vt::WaitUntil([&] { return t.seen.mouse.size() >= 2; }));
    EXPECT_EQ(t.seen.mouse[0], (UINT)WM_RBUTTONDOWN);

    // A pause longer than the double-click time: the next press is a click of its own.
    Sleep(GetDoubleClickTime() + 50);
    t.seen = {};
    vt::DoubleClickAt(t.hwnd, {80, 30});
    ASSERT_TRUE(vt::WaitUntil([&] { return t.seen.mouse.size() >= 4; }));
    EXPECT_EQ(t.seen.mouse[2], (UINT)WM_LBUTTONDBLCLK);

    Sleep(GetDoubleClickTime() + 50);
    t.seen = {};
    vt::Drag(t.hwnd, {20, 20}, {120, 90}, 5);
    ASSERT_TRUE(vt::WaitUntil([&] { return !t.seen.mouse.empty() && t.seen.mouse.back() == WM_LBUTTONUP; }));
    EXPECT_EQ(t.seen.mouse.front(), (UINT)WM_LBUTTONDOWN);
    EXPECT_GE(std::count(t.seen.mouse.begin(), t.seen.mouse.end(), (UINT)WM_MOUSEMOVE), 3);
    EXPECT_EQ(t.seen.at.back().x, 120);
    EXPECT_EQ(t.seen.at.back().y, 90);

    vt::Wheel(t.hwnd, {50, 50}, -2);
    ASSERT_TRUE(vt::WaitUntil([&] { return t.seen.wheel == -2 * WHEEL_DELTA; }));
}

// A modifier held for a drag is down for each of its messages: Wine takes the modifiers from
// the X server again as the pointer enters a window, where a key only sent as input is up.
TEST(UserInput, AKeyHeldForADragIsDownThroughIt)
{
    Target t;
    for (int i = 0; i < 3; i++) {
        t.seen = {};
        {
            vt::HeldKey alt(VK_MENU);
            vt::Drag(t.hwnd, {20, 20}, {260, 150}, 10);
            ASSERT_TRUE(vt::WaitUntil([&] { return !t.seen.mouse.empty() && t.seen.mouse.back() == WM_LBUTTONUP; }));
        }
        for (size_t m = 0; m < t.seen.alt.size(); m++)
            EXPECT_TRUE(t.seen.alt[m]) << "drag " << i << ", message " << m << " of " << t.seen.alt.size();
        EXPECT_TRUE(vt::WaitUntil([] { return GetKeyState(VK_MENU) >= 0; })) << "Alt let go after the drag";
    }
}

// A window whose thread is slow at each move still gets a drag's steps, not one move merged
// from them: each step is sent once its thread has taken the one before.
struct SlowSeen {
    std::mutex lock;
    std::vector<POINT> moves;
    bool released = false;
};
SlowSeen* g_slow;

LRESULT CALLBACK SlowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_LBUTTONDOWN:
        SetCapture(hwnd);
        return 0;
    case WM_MOUSEMOVE:
        if (wp & MK_LBUTTON) {
            {
                std::lock_guard<std::mutex> hold(g_slow->lock);
                g_slow->moves.push_back({(short)LOWORD(lp), (short)HIWORD(lp)});
            }
            Sleep(150);
        }
        return 0;
    case WM_LBUTTONUP: {
        ReleaseCapture();
        std::lock_guard<std::mutex> hold(g_slow->lock);
        g_slow->released = true;
        return 0;
    }
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

TEST(UserInput, AWindowSlowAtEachMoveGetsEveryStepOfADrag)
{
    SlowSeen seen;
    // cppcheck-suppress danglingLifetime ; read by the window's procedure, which the test destroys before it returns
    g_slow = &seen;
    std::atomic<HWND> window{nullptr};
    std::thread owner([&] {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = SlowProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "vt_user_input_slow";
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
        RegisterClassA(&wc);
        HWND hwnd = CreateWindowExA(0, wc.lpszClassName, "slow", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200,
                                    nullptr, nullptr, wc.hInstance, nullptr);
        window = hwnd;
        MSG m;
        while (GetMessageA(&m, nullptr, 0, 0) > 0)
            DispatchMessageA(&m);
        DestroyWindow(hwnd);
    });
    ASSERT_TRUE(vt::WaitUntil([&] { return window.load() != nullptr; }));
    HWND hwnd = window;
    vt::BringToFront(hwnd);
    vt::Settle(hwnd);

    vt::Drag(hwnd, {20, 20}, {120, 90}, 5);
    EXPECT_TRUE(vt::WaitUntil([&] {
        std::lock_guard<std::mutex> hold(seen.lock);
        return seen.released;
    }));
    {
        std::lock_guard<std::mutex> hold(seen.lock);
        for (int i = 1; i <= 5; i++) {
            POINT step = {20 + 100 * i / 5, 20 + 70 * i / 5};
            bool found = false;
            for (POINT p : seen.moves)
                found = found || (p.x == step.x && p.y == step.y);
            EXPECT_TRUE(found) << "step " << i << " (" << step.x << "," << step.y << ") of " << seen.moves.size() << " moves";
        }
    }
    PostThreadMessageA(GetWindowThreadProcessId(hwnd, nullptr), WM_QUIT, 0, 0);
    owner.join();
}

TEST(UserInput, ChordsAndTypedTextReachTheFocus)
{
    Target t;
    SetFocus(t.hwnd);
    for (const char* chord : {"Ctrl+S", "Ctrl+Shift+Z", "F7", "Shift+F11", "Alt+F4", "Enter", "End"})
        ASSERT_TRUE(vt::PressKeys(t.hwnd, chord)) << chord;
    EXPECT_FALSE(vt::PressKeys("Ctrl+NoSuchKey"));
    ASSERT_TRUE(vt::WaitUntil([&] { return t.seen.keys.size() >= 7; }));
    EXPECT_EQ(t.seen.keys, (std::vector<std::string>{"Ctrl+S", "Ctrl+Shift+Z", "F7", "Shift+F11", "Alt+F4", "Enter", "End"}));

    t.seen.chars.clear();
    const std::string text = "LDI A, 0x3F ; Hello_World!";
    vt::TypeText(text);
    ASSERT_TRUE(vt::WaitUntil([&] { return t.seen.chars.size() >= text.size(); }));
    EXPECT_EQ(t.seen.chars, text);
}

TEST(UserInput, ACaptureSeesThePaintAndFindsControls)
{
    Target t;
    HWND button = CreateWindowA("BUTTON", "&Apply", WS_CHILD | WS_VISIBLE, 150, 100, 80, 24, t.hwnd, (HMENU)1234,
                                nullptr, nullptr);
    RedrawWindow(t.hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    vt::Capture cap = vt::CaptureWindow(t.hwnd);
    ASSERT_FALSE(cap.Empty());
    EXPECT_TRUE(cap.Is(10, 20, RGB(255, 0, 0)));
    EXPECT_TRUE(cap.Is(9, 20, RGB(255, 255, 255)));
    EXPECT_EQ(cap.Count({0, 0, cap.cx, cap.cy}, RGB(255, 0, 0)), 20 * 5);
    vt::Capture whole = vt::CaptureWindow(t.hwnd, true);
    EXPECT_GT(whole.cx, cap.cx);

    EXPECT_EQ(vt::FindControl(t.hwnd, 1234), button);
    EXPECT_EQ(vt::FindControlByText(t.hwnd, "Apply"), button);
    EXPECT_EQ(vt::FindControlByText(t.hwnd, "Cancel"), nullptr);
}

} // namespace
