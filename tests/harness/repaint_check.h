// What a window shows that its own paint would not: pixels left from an earlier state (an
// old caret bar, a part of a window that moved before it was painted).
#pragma once
#include <windows.h>
#include "tests/harness/user_input.h"

namespace vt {

// The screen's pixels of the window's client area that a full repaint of it and its
// children changes. The thread's caret, which blinks, is not counted; -1 when the window
// cannot be read.
inline int PixelsARepaintChanges(HWND hwnd)
{
    Capture before = CaptureWindow(hwnd);
    ::RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Capture after = CaptureWindow(hwnd);
    if (before.Empty() || before.cx != after.cx || before.cy != after.cy)
        return -1;
    RECT caret = {};
    GUITHREADINFO info = {sizeof info};
    if (::GetGUIThreadInfo(::GetCurrentThreadId(), &info) && info.hwndCaret) {
        caret = info.rcCaret;
        ::MapWindowPoints(info.hwndCaret, nullptr, reinterpret_cast<POINT*>(&caret), 2);
        ::OffsetRect(&caret, -before.origin.x, -before.origin.y);
    }
    int changed = 0;
    for (int y = 0; y < before.cy; y++)
        for (int x = 0; x < before.cx; x++) {
            POINT pt = {x, y};
            if (before.At(x, y) != after.At(x, y) && !::PtInRect(&caret, pt))
                changed++;
        }
    return changed;
}

} // namespace vt
