// One step of choosing a popup menu item by its text, run inside the program that shows the
// menu (menus are readable only there). Shared by the in-process answerer and the menu agent
// that the cross-process answerer loads into the program.
#pragma once
#include <windows.h>
#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

namespace vt {
namespace detail {

// A menu item's text as shown: without its accelerator column and with "&" marks removed.
inline std::string ShownText(const char* text)
{
    std::string out;
    for (const char* p = text; *p && *p != '\t'; ++p) {
        if (*p == '&') {
            if (p[1] != '&')
                continue;
            ++p;
        }
        out += *p;
    }
    return out;
}

inline BOOL CALLBACK CollectMenuWindows(HWND hwnd, LPARAM lParam)
{
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    char cls[16] = "";
    GetClassNameA(hwnd, cls, sizeof cls);
    if (pid == GetCurrentProcessId() && lstrcmpA(cls, "#32768") == 0 && IsWindowVisible(hwnd))
        reinterpret_cast<std::vector<HWND>*>(lParam)->push_back(hwnd);
    return TRUE;
}

}  // namespace detail

// The popup menu this process shows, or null. Only this process's windows: a test running
// beside in another process may have a menu open on the same desktop.
inline HWND ShownMenuWindow()
{
    std::vector<HWND> windows;
    EnumWindows(detail::CollectMenuWindows, reinterpret_cast<LPARAM>(&windows));
    return windows.empty() ? nullptr : windows.front();
}

namespace detail {

// The Enter that chooses an item is known to have been taken only when the menu's own loop
// took it: another program taking the display's capture or foreground closes a popup menu
// at any moment, and a key still queued then is lost with it.
inline std::atomic<bool>& EnterTaken()
{
    static std::atomic<bool> taken{false};
    return taken;
}

// The item the Enter is for. The pointer (another test's, or resting where the popup opened)
// moves the highlight as well: an Enter the menu takes while another item, or none, is
// highlighted would choose that, or close the menu choosing nothing.
inline std::atomic<HMENU>& EnterMenu()
{
    static std::atomic<HMENU> menu{nullptr};
    return menu;
}
inline std::atomic<int>& EnterItem()
{
    static std::atomic<int> item{-1};
    return item;
}
inline std::atomic<bool>& EnterRefused()
{
    static std::atomic<bool> refused{false};
    return refused;
}

inline LRESULT CALLBACK WatchMenuKeys(int code, WPARAM wParam, LPARAM lParam)
{
    const MSG* msg = reinterpret_cast<const MSG*>(lParam);
    if (code == MSGF_MENU && msg && msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) {
        HMENU menu = EnterMenu();
        if (menu && !(GetMenuState(menu, static_cast<UINT>(EnterItem().load()), MF_BYPOSITION) & MF_HILITE)) {
            // Taken from the menu's loop unseen: the step moves the highlight back.
            EnterRefused() = true;
            return 1;
        }
        EnterTaken() = true;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// A hook set for another thread lives as long as the thread that set it, and a step may run
// on a thread that ends with the step (the menu agent's): a thread of its own holds it until
// it is stopped.
struct HookHolder {
    int kind = 0;
    HOOKPROC proc = nullptr;
    DWORD thread = 0;
    HHOOK hook = nullptr;
    HANDLE ready = nullptr;
    HANDLE stop = nullptr;
    HANDLE holder = nullptr;

    static DWORD WINAPI Hold(LPVOID param)
    {
        auto* self = static_cast<HookHolder*>(param);
        self->hook = SetWindowsHookExA(self->kind, self->proc, nullptr, self->thread);
        SetEvent(self->ready);
        WaitForSingleObject(self->stop, INFINITE);
        if (self->hook)
            UnhookWindowsHookEx(self->hook);
        return 0;
    }

    void Stop()
    {
        if (holder) {
            SetEvent(stop);
            WaitForSingleObject(holder, INFINITE);
            CloseHandle(holder);
        }
        if (ready)
            CloseHandle(ready);
        if (stop)
            CloseHandle(stop);
        *this = HookHolder();
    }

    // False when no hook could be set.
    bool Start(int hookKind, HOOKPROC hookProc, DWORD hookThread)
    {
        Stop();
        kind = hookKind;
        proc = hookProc;
        thread = hookThread;
        ready = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        stop = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        holder = CreateThread(nullptr, 0, Hold, this, 0, nullptr);
        if (holder)
            WaitForSingleObject(ready, INFINITE);
        return hook != nullptr;
    }
};

inline HookHolder& TheEnterWatch()
{
    static HookHolder watch;
    return watch;
}

inline void StopWatchingEnter() { TheEnterWatch().Stop(); }

// False when no hook could be set (the Enter is then taken on trust).
inline bool WatchEnter(DWORD menuThread, HMENU menu, int item)
{
    EnterTaken() = false;
    EnterRefused() = false;
    EnterMenu() = menu;
    EnterItem() = item;
    return TheEnterWatch().Start(WH_MSGFILTER, WatchMenuKeys, menuThread);
}

inline bool WatchingEnter() { return TheEnterWatch().hook != nullptr; }

// A popup menu can also open and close again (another program taking the foreground) before
// any step has seen it. Whatever opens the menu arms this watch on the menu's thread first;
// a menu loop that has ended since then, while no step saw a menu, is such a menu.
inline std::atomic<int>& MenuLoopsEnded()
{
    static std::atomic<int> ended{0};
    return ended;
}

inline LRESULT CALLBACK CountMenuLoops(int code, WPARAM wParam, LPARAM lParam)
{
    const CWPSTRUCT* msg = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && msg && msg->message == WM_EXITMENULOOP)
        ++MenuLoopsEnded();
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

inline HookHolder& TheLoopWatch()
{
    static HookHolder watch;
    return watch;
}

// Before the click (or key) that opens a popup menu on that thread.
inline void WatchMenuLoops(DWORD menuThread)
{
    MenuLoopsEnded() = 0;
    TheLoopWatch().Start(WH_CALLWNDPROC, CountMenuLoops, menuThread);
}

inline void StopWatchingMenuLoops()
{
    TheLoopWatch().Stop();
    MenuLoopsEnded() = 0;
}

// Only while armed: a menu opened by other means is waited for as before.
inline bool MenuCameAndWent() { return TheLoopWatch().hook && MenuLoopsEnded() > 0; }

// *lastHighlight once the Enter is posted: the step then waits for the menu to close.
const int kEnterPosted = -3;

// Moves the popup menu's highlight one item down per call (the keyboard's way, so the menu
// ends as the user would end it) and presses Enter once the item is highlighted.
// *lastHighlight carries the highlight seen when the last key was posted (-2 at first): while
// it is unchanged that key is still queued and no further key is posted.
// 1: chosen (the menu took the Enter and closed); 0: call again (no menu open yet, the
// highlight still moving, the menu still closing); -1: no such item; 2: the menu closed
// before it took the choice, so whatever opened it must open it again.
inline int MenuStep(const char* text, int* lastHighlight)
{
    std::vector<HWND> windows;
    EnumWindows(CollectMenuWindows, reinterpret_cast<LPARAM>(&windows));
    if (*lastHighlight == kEnterPosted && EnterRefused()) {
        // The highlight had moved off the item when the Enter came: it is moved back.
        StopWatchingEnter();
        EnterRefused() = false;
        *lastHighlight = -2;
    }
    if (*lastHighlight == kEnterPosted) {
        if (!windows.empty())
            return 0;
        bool taken = EnterTaken() || !WatchingEnter();
        StopWatchingEnter();
        StopWatchingMenuLoops();
        *lastHighlight = -2;
        return taken ? 1 : 2;
    }
    if (windows.empty()) {
        // None seen yet: still to come, or come and gone unseen.
        if (*lastHighlight == -2 && !MenuCameAndWent())
            return 0;
        StopWatchingMenuLoops();
        *lastHighlight = -2;
        return 2;
    }
    bool unready = false;
    std::vector<HMENU> shown;
    for (HWND window : windows)
        shown.push_back(reinterpret_cast<HMENU>(SendMessageA(window, 0x01E1 /* MN_GETHMENU */, 0, 0)));
    for (size_t w = 0; w < windows.size(); ++w) {
        HWND window = windows[w];
        HMENU menu = shown[w];
        int count = menu ? GetMenuItemCount(menu) : 0;
        // A highlighted item's submenu that does not show yet is still to come (the step
        // before opened it): the item may be in it.
        for (int i = 0; i < count; ++i)
            if ((GetMenuState(menu, i, MF_BYPOSITION) & MF_HILITE) && GetSubMenu(menu, i) &&
                std::find(shown.begin(), shown.end(), GetSubMenu(menu, i)) == shown.end())
                unready = true;
        // A popup window shows before its menu is tied to it: that is no answer yet.
        if (count <= 0)
            unready = true;
        int item = -1, highlight = -1;
        for (int i = 0; i < count; ++i) {
            char buf[256] = "";
            GetMenuStringA(menu, i, buf, sizeof buf, MF_BYPOSITION);
            if (item < 0 && ShownText(buf) == text)
                item = i;
            if (GetMenuState(menu, i, MF_BYPOSITION) & MF_HILITE)
                highlight = i;
        }
        if (item < 0)
            continue;
        if (highlight == *lastHighlight)
            return 0;
        // Enter on an item that opens a submenu leaves the menus open: chosen at once.
        bool closes = highlight == item && !GetSubMenu(menu, item);
        if (closes) {
            // The menu's loop shows each message it takes to the thread's message filters.
            WatchEnter(GetWindowThreadProcessId(window, nullptr), menu, item);
        }
        UINT key = highlight == item ? VK_RETURN : VK_DOWN;
        LPARAM lParam = 1 | (MapVirtualKeyA(key, 0) << 16);
        PostMessageA(window, WM_KEYDOWN, key, lParam);
        *lastHighlight = closes ? kEnterPosted : highlight;
        // A submenu opened: the watch stays armed for the step into it (the menus may close
        // before it sees them).
        if (highlight == item && !closes)
            return 1;
        return 0;
    }
    if (unready)
        return 0;
    StopWatchingMenuLoops();
    return -1;
}

// The deepest popup menu that shows: the one none of whose items opens another shown menu
// (the windows' stacking order does not tell a submenu from its parent).
inline HMENU DeepestMenu(const std::vector<HWND>& windows)
{
    std::vector<HMENU> menus;
    for (HWND window : windows)
        menus.push_back(reinterpret_cast<HMENU>(SendMessageA(window, 0x01E1 /* MN_GETHMENU */, 0, 0)));
    for (HMENU menu : menus) {
        bool parent = false;
        for (int i = 0, n = menu ? GetMenuItemCount(menu) : 0; i < n && !parent; ++i)
            for (HMENU other : menus)
                if (other && GetSubMenu(menu, i) == other)
                    parent = true;
        if (menu && !parent)
            return menu;
    }
    return nullptr;
}

// The items of the deepest popup menu that shows; -1 when none shows.
template <class Record>
int DescribeMenu(Record* items, int max)
{
    std::vector<HWND> windows;
    EnumWindows(CollectMenuWindows, reinterpret_cast<LPARAM>(&windows));
    if (windows.empty())
        return -1;
    HMENU menu = DeepestMenu(windows);
    int count = menu ? GetMenuItemCount(menu) : 0;
    if (count > max)
        count = max;
    for (int i = 0; i < count; ++i) {
        MENUITEMINFOA info = {};
        info.cbSize = sizeof info;
        info.fMask = MIIM_ID | MIIM_STATE | MIIM_SUBMENU;
        GetMenuItemInfoA(menu, i, TRUE, &info);
        char buf[256] = "";
        GetMenuStringA(menu, i, buf, sizeof buf, MF_BYPOSITION);
        items[i].id = info.wID;
        items[i].state = info.fState;
        items[i].popup = info.hSubMenu != nullptr;
        lstrcpynA(items[i].text, ShownText(buf).c_str(), sizeof items[i].text);
    }
    return count;
}

} // namespace detail
} // namespace vt
