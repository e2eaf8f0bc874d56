// A user's hands and eyes for the tests: clicks, keys, typed text and drags through the
// platform's input queue (SendInput), the target's top-level window brought to the front
// first, and a window's pixels as the screen shows them. Works on windows of this process
// and of another (an IDE started by an end-to-end test).
//
// Input is asynchronous: the window takes it from its queue when its thread next asks.
// After a step, wait for what it should bring about (WaitUntil), not for a fixed time.
#pragma once
#include <windows.h>
#include <functional>
#include <string>
#include <vector>

namespace vt {

// ---- finding what to press

// The first descendant of `parent` (depth first) with that control id; null when none.
HWND FindControl(HWND parent, int id);
// The first visible descendant of `parent` whose text, without "&" marks, equals `text`
// (a button's caption, a static's text); null when none.
HWND FindControlByText(HWND parent, const std::string& text);

// ---- the front

// Brings the top-level window of `hwnd` to the front and gives it the activation, as a
// click on its caption would (under a window manager, through the manager); false when it did
// not become the foreground window in `ms`.
bool BringToFront(HWND hwnd, DWORD ms = 3000);
// Waits until the X server's keyboard focus is on the top-level window of `hwnd` (or on its
// modal box). A window manager focuses a new window a while after it shows (long under
// emulation) and so activates it: input meant for another window waits until it has. true at
// once where the focus cannot be told (no X display or no xdotool); false past `ms`.
bool WaitForServerFocus(HWND hwnd, DWORD ms);

// ---- the mouse (points in the window's client coordinates)

enum class Button { Left, Right, Middle };

// A click at a client point of the window: its top-level window brought to the front,
// the pointer moved there, pressed and released.
void ClickAt(HWND hwnd, POINT client, Button button = Button::Left);
// Two clicks within the double-click time at the same point.
void DoubleClickAt(HWND hwnd, POINT client);
// A click at the centre of the window (a button, a box).
void ClickWindow(HWND hwnd, Button button = Button::Left);
// Clicks the control with that id / that text below `parent`; false when there is none.
bool ClickControl(HWND parent, int id);
bool ClickControl(HWND parent, const std::string& text);
// A click pressed on the X server (xdotool, through XTEST) at a client point of the
// window, as a hand gives it: a window manager sees it and activates the window under it its
// own way; nothing is activated first. A box of the program is clicked once the screen shows
// it (the window manager has given it the keyboard). Returns once the server has taken it.
// Without an X display or xdotool, sent as other input is.
void ClickOnServer(HWND hwnd, POINT client, Button button = Button::Left);
// A left click pressed so, and the text (letters and digits) typed on the server right after
// it, as a hand types at once after a click; false where there is no X display or no xdotool.
bool ClickAndTypeOnServer(HWND hwnd, POINT client, const std::string& text);
// Keys pressed on the X server in one run of the tool, one right after another as a hand types
// on at once (the tool's key names: "Escape", "Return", "x"), to whatever has the server's focus;
// false where there is no X display or no xdotool (nothing is done).
bool KeysOnServer(const std::string& keys);
// The X window of a top-level window; 0 where there is none.
uintptr_t ServerWindowOf(HWND top);
// The X window with the server's keyboard focus; 0 when that cannot be told.
uintptr_t ServerFocusWindow();
// The server's keyboard focus moved off every window (to the root window), as a program that is
// not the platform's takes it; the window manager may give it back. false where there is no X
// display or no xdotool.
bool FocusOffEveryWindowOnServer();
// Two left clicks pressed so, within the double-click time at the same point.
void DoubleClickOnServer(HWND hwnd, POINT client);
// Presses at `from`, moves there in `steps` moves, releases at `to` (client points), on the X
// server (xdotool) as a hand does; with Alt held (the window manager's drag there), or without
// an X display or xdotool, through the input queue.
void Drag(HWND hwnd, POINT from, POINT to, int steps = 8, Button button = Button::Left);
// Resizes the window as a user does under the window manager: its resize gesture (Alt held and
// the right button dragged) pressed on the X server at a client point of the window, moved by
// (dx, dy) and let go. The edge nearest that point follows the pointer. Returns once the server
// has taken it; false where there is no X display or no xdotool (nothing is done).
bool ResizeOnServer(HWND hwnd, POINT client, int dx, int dy);
// Moves the pointer to a client point without pressing (hover, tooltips).
void MoveMouse(HWND hwnd, POINT client);
// Turns the wheel at a client point: positive is away from the user (up), in notches.
void Wheel(HWND hwnd, POINT client, int notches);

// ---- the keyboard (to whatever window has the keyboard focus)

// A key chord as the menus write it: "Ctrl+S", "Ctrl+Shift+Z", "Alt+F4", "F7", "Shift+F11",
// "Enter", "Esc", "Tab", "Del", "Home", "End", "Up", "PgDn", "Space", "A".
// The modifiers are pressed, the key pressed and released, the modifiers released.
// false when the chord names no key (nothing is sent).
bool PressKeys(const std::string& chord);
// The same, but with `hwnd`'s top-level window brought to the front first; the modifiers of a
// window of another program are held as HeldKey holds them.
bool PressKeys(HWND hwnd, const std::string& chord);
// Types the text as key strokes (Shift where a character needs it; characters outside the
// keyboard layout as Unicode input); "\n" is Enter, "\t" is Tab.
void TypeText(const std::string& text);

// A modifier (VK_MENU, VK_CONTROL or VK_SHIFT) held down, as a user holds one for a mouse
// gesture, from construction to destruction. Under Wine the modifiers' state is taken again
// from the X server whenever the pointer enters a window: one pressed only through SendInput
// is dropped by the next mouse move. So on an X display it is pressed on the server itself
// (xdotool, through XTEST), to the window with the focus, as a user's key is.
class HeldKey {
public:
    explicit HeldKey(WORD vk);
    ~HeldKey();
    HeldKey(const HeldKey&) = delete;
    HeldKey& operator=(const HeldKey&) = delete;

private:
    WORD m_vk;
    bool m_onServer = false;
};

// ---- waiting

// Runs `done` every few milliseconds (pumping this thread's messages) until it returns true;
// false when `ms` passed first (the limit only guards against a hang).
bool WaitUntil(const std::function<bool()>& done, DWORD ms = 10000);
// Waits until the window's thread has taken what is queued for it so far: it answers a sent
// message and has no input waiting that arrived before. Use WaitUntil for effects.
void Settle(HWND hwnd, DWORD ms = 60000);

// ---- eyes

// A window's pixels as the screen shows them (0x00RRGGBB, row by row): its client area, or
// the whole window with its frame. Empty (cx = cy = 0) when the window is hidden.
struct Capture {
    int cx = 0, cy = 0;
    POINT origin = {0, 0};   // the screen point of pixel (0, 0)
    std::vector<DWORD> bits;
    bool Empty() const { return bits.empty(); }
    DWORD At(int x, int y) const { return bits[static_cast<size_t>(y) * cx + x]; }
    // A colour as the capture stores it.
    static DWORD Of(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }
    bool Is(int x, int y, COLORREF c) const { return At(x, y) == Of(c); }
    // The number of pixels of that colour in the rectangle (capture coordinates).
    int Count(const RECT& r, COLORREF c) const;
    // Writes the capture as a 24-bit .bmp (for looking at a failure); false when it cannot.
    bool Save(const std::string& path) const;
};
Capture CaptureWindow(HWND hwnd, bool wholeWindow = false);
// A screen rectangle.
Capture CaptureScreen(const RECT& screen);

} // namespace vt
