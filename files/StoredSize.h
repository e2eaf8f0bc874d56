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

// A toolbar's wrap width that means none: 32767, or a little past it where buttons were added
// to a bar of no width. Kept as stored; a damaged negative one (past 0xFFFF as unsigned) is not.
inline bool IsUnsetWrapWidth(UINT width)
{
    return width >= 32767 && width <= 0xFFFF;
}

// The screen's size, the virtual screen's (every monitor), at least 1 each way. Read once for
// many values: under Wine each reading checks the display settings in the registry again.
inline SIZE ScreenExtent()
{
    const int cx = ::GetSystemMetrics(SM_CXVIRTUALSCREEN), cy = ::GetSystemMetrics(SM_CYVIRTUALSCREEN);
    return SIZE{cx < 1 ? 1 : cx, cy < 1 ? 1 : cy};
}

// A stored place (a window's rectangle, in the coordinates of the screen or of the window it
// lies in) as the screen can show it: false when nothing of it could be seen (none, inverted),
// and the window keeps its own; else cut to the screen's size and moved onto it.
inline bool UsableStoredPlace(RECT& place, SIZE screen)
{
    const long long cx = static_cast<long long>(place.right) - place.left;
    const long long cy = static_cast<long long>(place.bottom) - place.top;
    if (cx < 1 || cy < 1)
        return false;
    const int width = static_cast<int>(cx < screen.cx ? cx : screen.cx);
    const int height = static_cast<int>(cy < screen.cy ? cy : screen.cy);
    const int left = place.left < 0 ? 0 : place.left > screen.cx - width ? screen.cx - width : place.left;
    const int top = place.top < 0 ? 0 : place.top > screen.cy - height ? screen.cy - height : place.top;
    place = RECT{left, top, left + width, top + height};
    return true;
}

} // namespace vt
