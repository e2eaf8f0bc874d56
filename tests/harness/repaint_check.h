// What a window shows that its own paint would not: pixels left from an earlier state (an
// old caret bar, a part of a window that moved before it was painted).
#pragma once
#include <windows.h>
#include "tests/harness/harness.h"
#include "tests/harness/user_input.h"

namespace vt {

namespace detail {

// The thread's caret in the capture's coordinates; empty when the thread shows none.
inline RECT CaretIn(const Capture& shot)
{
    RECT caret = {};
    GUITHREADINFO info = {sizeof info};
    if (::GetGUIThreadInfo(::GetCurrentThreadId(), &info) && info.hwndCaret) {
        caret = info.rcCaret;
        ::MapWindowPoints(info.hwndCaret, nullptr, reinterpret_cast<POINT*>(&caret), 2);
        ::OffsetRect(&caret, -shot.origin.x, -shot.origin.y);
    }
    return caret;
}

// The pixels that differ between two captures of one window, the caret (which blinks) left
// out; -1 when they are not of one size.
inline int PixelsDiffering(const Capture& a, const Capture& b)
{
    if (a.Empty() || a.cx != b.cx || a.cy != b.cy)
        return -1;
    RECT caret = CaretIn(a);
    int n = 0;
    for (int y = 0; y < a.cy; y++)
        for (int x = 0; x < a.cx; x++) {
            POINT pt = {x, y};
            if (a.At(x, y) != b.At(x, y) && !::PtInRect(&caret, pt))
                n++;
        }
    return n;
}

inline BOOL CALLBACK FindUnpainted(HWND hwnd, LPARAM lParam)
{
    if (::IsWindowVisible(hwnd) && ::GetUpdateRect(hwnd, nullptr, FALSE)) {
        *reinterpret_cast<bool*>(lParam) = true;
        return FALSE;
    }
    return TRUE;
}

// The window and every window in it have painted all they were asked to: none holds an
// update region (the platform keeps those for any process's windows).
inline bool NothingLeftToPaint(HWND hwnd)
{
    bool unpainted = false;
    FindUnpainted(hwnd, reinterpret_cast<LPARAM>(&unpainted));
    if (!unpainted)
        ::EnumChildWindows(hwnd, FindUnpainted, reinterpret_cast<LPARAM>(&unpainted));
    return !unpainted;
}

// The window as the screen shows it once it has settled: its thread has taken what was
// queued for it, nothing in it is left to paint, and two captures so taken agree. Two captures
// alone agreed while a program slowed by the machine's load had not yet painted.
inline Capture SettledCapture(HWND hwnd)
{
    auto painted = [hwnd] {
        Settle(hwnd);
        return NothingLeftToPaint(hwnd);
    };
    Capture shot;
    WaitUntil([&] {
        if (!painted())
            return false;
        Capture again = CaptureWindow(hwnd);
        bool same = !shot.Empty() && PixelsDiffering(shot, again) == 0;
        shot = again;
        return same && painted();
    }, 10000);
    return shot.Empty() ? CaptureWindow(hwnd) : shot;
}

} // namespace detail

// The screen's pixels of the window's client area that a full repaint of it and its
// children changes. The thread's caret, which blinks, is not counted; -1 when the window
// cannot be read.
inline int PixelsARepaintChanges(HWND hwnd)
{
    Capture before = detail::SettledCapture(hwnd);
    ::RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    return detail::PixelsDiffering(before, detail::SettledCapture(hwnd));
}

} // namespace vt
