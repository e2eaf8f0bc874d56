// The one rule for a size or a length read back from what the program stored (a layout, a
// setting), at every reader: one nothing can be seen at (none, or a damaged negative one, which
// an unsigned field reads as a huge one) leaves the window its own; one larger than the screen
// is cut to it. Plain Win32: the application framework reads stored layouts too.
#pragma once
#include <windows.h>

namespace vt {

inline int UsableStoredLength(int stored, int own, int most)
{
    if (stored < 1)
        return own;
    return most >= 1 && stored > most ? most : stored;
}

// The screen's size, the virtual screen's (every monitor), at least 1 each way. Read once for
// many values: under Wine each reading checks the display settings in the registry again.
inline SIZE ScreenExtent()
{
    const int cx = ::GetSystemMetrics(SM_CXVIRTUALSCREEN), cy = ::GetSystemMetrics(SM_CYVIRTUALSCREEN);
    return SIZE{cx < 1 ? 1 : cx, cy < 1 ? 1 : cy};
}

} // namespace vt
