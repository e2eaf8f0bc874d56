// What a window shows that its own paint would not: pixels left from an earlier state (an
// old caret bar, a part of a window that moved before it was painted).
#pragma once
#include <windows.h>
#include <commctrl.h>
#include <algorithm>
#include <string>
#include <utility>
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

// Where the last comparison found its differing pixels, in the capture's coordinates.
inline RECT& LastDifference()
{
    static RECT box;
    return box;
}

// The pixels that differ between two captures of one window, the caret (which blinks) left
// out; -1 when they are not of one size.
inline int PixelsDiffering(const Capture& a, const Capture& b)
{
    if (a.Empty() || a.cx != b.cx || a.cy != b.cy)
        return -1;
    RECT caret = CaretIn(a);
    RECT box = {a.cx, a.cy, 0, 0};
    int n = 0;
    for (int y = 0; y < a.cy; y++)
        for (int x = 0; x < a.cx; x++) {
            POINT pt = {x, y};
            if (a.At(x, y) != b.At(x, y) && !::PtInRect(&caret, pt)) {
                n++;
                box = {std::min<LONG>(box.left, x), std::min<LONG>(box.top, y), std::max<LONG>(box.right, x + 1),
                       std::max<LONG>(box.bottom, y + 1)};
            }
        }
    LastDifference() = n ? box : RECT{};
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

inline BOOL CALLBACK FindTipOver(HWND hwnd, LPARAM lParam)
{
    char cls[32] = "";
    RECT tip, both;
    auto* over = reinterpret_cast<std::pair<RECT, bool>*>(lParam);
    if (::IsWindowVisible(hwnd) && ::GetClassNameA(hwnd, cls, sizeof cls) && !lstrcmpiA(cls, TOOLTIPS_CLASSA) &&
        ::GetWindowRect(hwnd, &tip) && ::IntersectRect(&both, &tip, &over->first)) {
        over->second = true;
        return FALSE;
    }
    return TRUE;
}

// The pointer off the window and no tooltip over it: a tip the pointer raised (the pointer
// left there by an earlier test) would come or go between two captures.
inline void PointerOff(HWND hwnd)
{
    RECT rc;
    POINT pt;
    if (!::GetWindowRect(hwnd, &rc) || !::GetCursorPos(&pt))
        return;
    if (::PtInRect(&rc, pt)) {
        POINT corner = {::GetSystemMetrics(SM_CXSCREEN) - 1, ::GetSystemMetrics(SM_CYSCREEN) - 1};
        if (::PtInRect(&rc, corner))
            corner = {rc.left, rc.top};   // the window's own outer corner: no tool there
        ::SetCursorPos(corner.x, corner.y);
    }
    WaitUntil([&] {
        std::pair<RECT, bool> over(rc, false);
        ::EnumWindows(FindTipOver, reinterpret_cast<LPARAM>(&over));
        return !over.second;
    }, 3000);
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
    detail::PointerOff(hwnd);
    Capture before = detail::SettledCapture(hwnd);
    ::RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    return detail::PixelsDiffering(before, detail::SettledCapture(hwnd));
}

// "left,top right,bottom" of the pixels the last repaint check found changed, for a failure's
// message.
inline std::string RepaintChangedBox()
{
    const RECT& r = detail::LastDifference();
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

} // namespace vt
