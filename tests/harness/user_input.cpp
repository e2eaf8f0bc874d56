#include "tests/harness/user_input.h"
#include "files/Box.h"
#include "tests/harness/box_work.h"
#include "tests/harness/harness.h"
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace vt {

namespace {

std::string WithoutMnemonics(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); i++) {
        if (text[i] == '&' && i + 1 < text.size())
            i++;
        out += text[i];
    }
    return out;
}

HWND TopOf(HWND hwnd)
{
    HWND top = GetAncestor(hwnd, GA_ROOT);
    return top ? top : hwnd;
}

POINT ToScreen(HWND hwnd, POINT client)
{
    ClientToScreen(hwnd, &client);
    return client;
}

void SendMouseInput(DWORD flags, DWORD data = 0)
{
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = flags;
    in.mi.mouseData = data;
    SendInput(1, &in, sizeof in);
}

// The pointer to a screen point, as a move the window under it sees.
void MoveTo(POINT screen)
{
    INPUT in = {};
    in.type = INPUT_MOUSE;
    int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
    in.mi.dx = static_cast<LONG>((screen.x * 65535.0) / (cx - 1) + 0.5);
    in.mi.dy = static_cast<LONG>((screen.y * 65535.0) / (cy - 1) + 0.5);
    in.mi.dwFlags = MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE;
    SendInput(1, &in, sizeof in);
    POINT now;
    // The scaling to 0..65535 and back may land a pixel off: the button then goes down
    // exactly where asked.
    if (GetCursorPos(&now) && (now.x != screen.x || now.y != screen.y))
        SetCursorPos(screen.x, screen.y);
}

DWORD DownFlag(Button b)
{
    return b == Button::Left ? MOUSEEVENTF_LEFTDOWN : b == Button::Right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_MIDDLEDOWN;
}

DWORD UpFlag(Button b)
{
    return b == Button::Left ? MOUSEEVENTF_LEFTUP : b == Button::Right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_MIDDLEUP;
}

// Says where a click lands on another window than the one aimed at: the test then fails on
// what the click did, and this line tells why.
void CheckTarget(HWND hwnd, POINT screen)
{
    HWND at = WindowFromPoint(screen);
    if (at && at != hwnd && !IsChild(hwnd, at) && !IsChild(at, hwnd)) {
        char cls[64] = "";
        GetClassNameA(at, cls, sizeof cls);
        fprintf(stderr, "user input: the point (%ld, %ld) shows window %p of class \"%s\", not the one aimed at\n",
                screen.x, screen.y, (void*)at, cls);
    }
}

bool IsExtended(WORD vk)
{
    switch (vk) {
    case VK_INSERT: case VK_DELETE: case VK_HOME: case VK_END: case VK_PRIOR: case VK_NEXT:
    case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN: case VK_DIVIDE: case VK_NUMLOCK:
    case VK_APPS: case VK_LWIN: case VK_RWIN: case VK_RCONTROL: case VK_RMENU:
        return true;
    default:
        return false;
    }
}

void SendKey(WORD vk, bool up)
{
    INPUT in = {};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.wScan = static_cast<WORD>(MapVirtualKeyA(vk, MAPVK_VK_TO_VSC));
    in.ki.dwFlags = (up ? KEYEVENTF_KEYUP : 0) | (IsExtended(vk) ? KEYEVENTF_EXTENDEDKEY : 0);
    SendInput(1, &in, sizeof in);
}

void SendUnicode(wchar_t c)
{
    INPUT in[2] = {};
    for (int i = 0; i < 2; i++) {
        in[i].type = INPUT_KEYBOARD;
        in[i].ki.wScan = c;
        in[i].ki.dwFlags = KEYEVENTF_UNICODE | (i ? KEYEVENTF_KEYUP : 0);
    }
    SendInput(2, in, sizeof in[0]);
}

std::string Lower(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return s;
}

// The virtual key a chord's last part names; 0 when none.
WORD KeyNamed(const std::string& name)
{
    static const struct {
        const char* name;
        WORD vk;
    } keys[] = {
        {"enter", VK_RETURN}, {"return", VK_RETURN}, {"esc", VK_ESCAPE}, {"escape", VK_ESCAPE},
        {"tab", VK_TAB}, {"space", VK_SPACE}, {"del", VK_DELETE}, {"delete", VK_DELETE},
        {"ins", VK_INSERT}, {"insert", VK_INSERT}, {"home", VK_HOME}, {"end", VK_END},
        {"pgup", VK_PRIOR}, {"pageup", VK_PRIOR}, {"pgdn", VK_NEXT}, {"pagedown", VK_NEXT},
        {"up", VK_UP}, {"down", VK_DOWN}, {"left", VK_LEFT}, {"right", VK_RIGHT},
        {"backspace", VK_BACK}, {"back", VK_BACK}, {"bksp", VK_BACK}, {"apps", VK_APPS},
        {"pause", VK_PAUSE}, {"break", VK_CANCEL},
        {"num+", VK_ADD}, {"num-", VK_SUBTRACT}, {"num*", VK_MULTIPLY}, {"num/", VK_DIVIDE},
    };
    std::string n = Lower(name);
    for (const auto& k : keys)
        if (n == k.name)
            return k.vk;
    if (n.size() >= 2 && n[0] == 'f' && isdigit(static_cast<unsigned char>(n[1]))) {
        int f = atoi(n.c_str() + 1);
        if (f >= 1 && f <= 24)
            return static_cast<WORD>(VK_F1 + f - 1);
        return 0;
    }
    if (name.size() == 1) {
        unsigned char c = static_cast<unsigned char>(toupper(static_cast<unsigned char>(name[0])));
        if (isalnum(c))
            return c;
        SHORT scan = VkKeyScanA(static_cast<char>(name[0]));
        if (scan != -1)
            return LOBYTE(scan);
    }
    return 0;
}

// Runs the X server's own input tool (xdotool, a Unix program, which Wine starts as such) with
// those arguments; false when there is no display or no tool, or it could not be started.
// Wine gives no handle of a Unix process to wait on: with `output`, the tool's first `lines` lines
// are waited for in a file it writes (empty when they did not come in 10 s); with `serve`, the windows of
// this thread are served meanwhile.
bool RunServerTool(const std::string& arguments, std::string* output = nullptr, bool serve = false, int lines = 1)
{
    static const char tool[] = "Z:\\usr\\bin\\xdotool";
    if (output)
        output->clear();
    if (!GetEnvironmentVariableA("DISPLAY", nullptr, 0) || GetFileAttributesA(tool) == INVALID_FILE_ATTRIBUTES)
        return false;
    char dir[MAX_PATH] = "", path[MAX_PATH] = "";
    HANDLE out = INVALID_HANDLE_VALUE;
    const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    if (output) {
        SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
        if (GetTempPathA(MAX_PATH, dir) && GetTempFileNameA(dir, "vtx", 0, path))
            out = CreateFileA(path, GENERIC_WRITE, share, &inherit, CREATE_ALWAYS, 0, nullptr);
        if (out == INVALID_HANDLE_VALUE)
            return false;
    }
    const bool started = StartUnixProgram(tool, "xdotool " + arguments, nullptr, output ? out : nullptr);
    if (output) {
        CloseHandle(out);
        for (DWORD start = GetTickCount(); started && GetTickCount() - start < 10000; Sleep(5)) {
            if (serve)
                PumpMessages();
            char text[256] = "";
            DWORD n = 0;
            HANDLE in = CreateFileA(path, GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr);
            if (in != INVALID_HANDLE_VALUE) {
                ReadFile(in, text, sizeof text - 1, &n, nullptr);
                CloseHandle(in);
            }
            text[n] = 0;
            // The first `lines` lines, without the last line end.
            const char* end = text;
            for (int i = 0; end && i < lines; i++)
                end = strchr(i ? end + 1 : end, '\n');
            if (end) {
                output->assign(text, static_cast<size_t>(end - text));
                break;
            }
        }
        DeleteFileA(path);
    }
    return started;
}

// The X window of a top-level window (Wine keeps its number among the window's properties); 0 when none.
uintptr_t ServerWindow(HWND top)
{
    return reinterpret_cast<uintptr_t>(GetPropA(top, "__wine_x11_whole_window"));
}

// The X window with the keyboard focus; 0 when that cannot be told.
uintptr_t ServerFocus()
{
    std::string line;
    RunServerTool("getwindowfocus -f", &line);
    return static_cast<uintptr_t>(strtoul(line.c_str(), nullptr, 10));
}

// The window that takes the input of `hwnd`'s top-level window: a window disabled by its modal
// box gives it to the box.
HWND FrontOf(HWND hwnd)
{
    HWND top = TopOf(hwnd);
    return IsWindowEnabled(top) ? top : GetLastActivePopup(top);
}

} // namespace

// ---- finding

HWND FindControl(HWND parent, int id)
{
    for (HWND hwnd : detail::Descendants(parent))
        if (GetDlgCtrlID(hwnd) == id)
            return hwnd;
    return nullptr;
}

HWND FindControlByText(HWND parent, const std::string& text)
{
    for (HWND hwnd : detail::Descendants(parent))
        if (IsWindowVisible(hwnd) && WithoutMnemonics(detail::WindowText(hwnd)) == text)
            return hwnd;
    return nullptr;
}

// ---- the front

bool BringToFront(HWND hwnd, DWORD ms)
{
    // A box the harness has answered is on its way out (its answer is posted to it): what comes
    // forward is the window behind it, not the box, which would take the keys sent next with it.
    WaitUntil([&] {
        HWND top = TopOf(hwnd);
        return IsWindowEnabled(top) || !detail::IsAnsweredBox(GetLastActivePopup(top));
    }, ms);
    HWND want = FrontOf(hwnd);
    if (GetForegroundWindow() == want)
        return true;
    DWORD start = GetTickCount();
    do {
        SetForegroundWindow(want);
        if (GetForegroundWindow() == want)
            break;
        Sleep(10);
    } while (GetTickCount() - start < ms);
    if (GetForegroundWindow() != want)
        return false;
    // A window manager keeps its own focus, which the activation does not move, and hands the
    // activation back to the window it holds for focused (when a box of it closes, say): the
    // window is activated through the manager too, as a click on its task bar button does.
    uintptr_t server = ServerWindow(want);
    if (!server || ServerFocus() == server)
        return true;
    RunServerTool("windowactivate " + std::to_string(server));
    DWORD spent = GetTickCount() - start;
    WaitUntil([&] { return GetForegroundWindow() == want && ServerFocus() == server; }, ms > spent ? ms - spent : 0);
    return GetForegroundWindow() == want;
}

bool WaitForServerFocus(HWND hwnd, DWORD ms)
{
    return WaitUntil([&] {
        HWND want = FrontOf(hwnd);
        uintptr_t server = ServerWindow(want), focus = ServerFocus();
        return !server || !focus || focus == server;
    }, ms);
}

// ---- the mouse

void ClickAt(HWND hwnd, POINT client, Button button)
{
    BringToFront(hwnd);
    POINT screen = ToScreen(hwnd, client);
    CheckTarget(hwnd, screen);
    MoveTo(screen);
    SendMouseInput(DownFlag(button));
    SendMouseInput(UpFlag(button));
}

void DoubleClickAt(HWND hwnd, POINT client)
{
    BringToFront(hwnd);
    POINT screen = ToScreen(hwnd, client);
    CheckTarget(hwnd, screen);
    MoveTo(screen);
    INPUT in[4] = {};
    DWORD flags[4] = {MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP};
    // One call: nothing between the two clicks can stretch them past the double-click time.
    for (int i = 0; i < 4; i++) {
        in[i].type = INPUT_MOUSE;
        in[i].mi.dwFlags = flags[i];
    }
    SendInput(4, in, sizeof in[0]);
}

void ClickWindow(HWND hwnd, Button button)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    ClickAt(hwnd, {rc.right / 2, rc.bottom / 2}, button);
}

namespace {

const char* ServerButton(Button button)
{
    return button == Button::Left ? "1" : button == Button::Middle ? "2" : "3";
}

// The tool's moves, one after another. Its move waits until the pointer has moved, for ever when
// it is there already: a move to where the pointer is does not wait.
class ServerMoves
{
public:
    ServerMoves() : m_known(GetCursorPos(&m_last) != FALSE) {}
    std::string To(POINT p)
    {
        bool there = m_known && p.x == m_last.x && p.y == m_last.y;
        m_last = p;
        m_known = true;
        return std::string("mousemove ") + (there ? "" : "--sync ") + std::to_string(p.x) + " " + std::to_string(p.y) + " ";
    }

private:
    POINT m_last = {};
    bool m_known;
};

// A box (a window the program's box guard marks) is clicked as a user clicks it: once the screen
// shows it. The program counts a box shown before the X server does: the window manager maps it
// in its own time, and a loaded program sends the map late. A click before lands on the window
// behind, which the box has disabled, and is lost. The manager gives the box the keyboard once it
// has mapped it, and the box takes keys once it has painted and settled.
void AwaitBoxOnScreen(HWND hwnd, POINT client)
{
    HWND top = TopOf(hwnd);
    if (!GetPropA(top, kBoxKeys))
        return;
    WaitUntil([&] { return TakesKeys(top); }, 5000);
    WaitForServerFocus(top, 10000);
    // Shown at the point aimed at, not only given the keyboard: a click a loaded manager lets
    // through before the box is placed lands on the window under it.
    WaitUntil([&] {
        HWND at = WindowFromPoint(ToScreen(hwnd, client));
        return at && (at == top || IsChild(top, at));
    }, 5000);
}

// `count` clicks of the button pressed on the X server at a client point, each a fifth of the
// double-click time after the last: two are a double-click.
void ClicksOnServer(HWND hwnd, POINT client, Button button, int count)
{
    AwaitBoxOnScreen(hwnd, client);
    POINT screen = ToScreen(hwnd, client);
    CheckTarget(hwnd, screen);
    const char* number = ServerButton(button);
    std::string clicks = "click --repeat " + std::to_string(count) + " --delay " +
                         std::to_string(GetDoubleClickTime() / 5) + " " + number;
    // The tool's move waits until the pointer has moved, for ever when it is there already (a
    // hover before the click): then it moves without waiting.
    POINT now;
    bool there = GetCursorPos(&now) && now.x == screen.x && now.y == screen.y;
    std::string move = std::string("mousemove ") + (there ? "" : "--sync ") + std::to_string(screen.x) + " " +
                       std::to_string(screen.y) + " ";
    // The pointer's place is printed after the clicks: the tool has done them then.
    std::string done;
    if (RunServerTool(move + clicks + " getmouselocation", &done) && !done.empty())
        return;
    MoveTo(screen);
    // One call: nothing between the clicks can stretch them past the double-click time.
    std::vector<INPUT> in(static_cast<size_t>(2 * count));
    for (size_t i = 0; i < in.size(); i++) {
        in[i].type = INPUT_MOUSE;
        in[i].mi.dwFlags = i % 2 ? UpFlag(button) : DownFlag(button);
    }
    SendInput(static_cast<UINT>(in.size()), in.data(), sizeof in[0]);
}

} // namespace

void ClickOnServer(HWND hwnd, POINT client, Button button)
{
    ClicksOnServer(hwnd, client, button, 1);
}

bool ClickAndTypeOnServer(HWND hwnd, POINT client, const std::string& text)
{
    AwaitBoxOnScreen(hwnd, client);
    POINT screen = ToScreen(hwnd, client);
    CheckTarget(hwnd, screen);
    POINT now;
    bool there = GetCursorPos(&now) && now.x == screen.x && now.y == screen.y;
    // One run of the tool: the keys follow the click as a hand's do, whatever the program does
    // meanwhile. The pointer's place printed at the end says the tool has done it all.
    std::string line = std::string("mousemove ") + (there ? "" : "--sync ") + std::to_string(screen.x) + " " +
                       std::to_string(screen.y) + " click 1 key --delay 20";
    for (char ch : text)
        line += std::string(" ") + ch;
    line += " getmouselocation";
    std::string done;
    return RunServerTool(line, &done) && !done.empty();
}

bool KeysOnServer(const std::string& keys)
{
    // The screen's size printed at the end says the tool has pressed them all. Not the
    // pointer's place: the tool reads that of the window under the pointer, and a box the keys
    // closed, gone meanwhile, ended the tool with an error of the server's.
    std::string done;
    return RunServerTool("key " + keys + " getdisplaygeometry", &done) && !done.empty();
}

uintptr_t ServerWindowOf(HWND top)
{
    return ServerWindow(top);
}

uintptr_t ServerFocusWindow()
{
    return ServerFocus();
}

bool FocusOffEveryWindowOnServer()
{
    std::string root, done;
    if (!RunServerTool("search --maxdepth 0 --name \"\"", &root) || root.empty())
        return false;
    // The pointer's place printed at the end says the tool has moved the focus.
    return RunServerTool("windowfocus " + root + " getmouselocation", &done) && !done.empty();
}

void DoubleClickOnServer(HWND hwnd, POINT client)
{
    ClicksOnServer(hwnd, client, Button::Left, 2);
}

bool ResizeOnServer(HWND hwnd, POINT client, int dx, int dy)
{
    BringToFront(hwnd);
    POINT from = ToScreen(hwnd, client);
    ServerMoves moves;
    // Moved in steps past the manager's drag threshold; the pointer's place printed at the end
    // says the tool has let go.
    std::string line = moves.To(from) + "keydown Alt_L mousedown 3 ";
    const int steps = 6;
    for (int i = 1; i <= steps; i++)
        line += moves.To(POINT{from.x + dx * i / steps, from.y + dy * i / steps}) + "sleep 0.05 ";
    line += "mouseup 3 keyup Alt_L getmouselocation";
    std::string done;
    return RunServerTool(line, &done) && !done.empty();
}

bool ClickControl(HWND parent, int id)
{
    HWND control = FindControl(parent, id);
    if (!control)
        return false;
    ClickWindow(control);
    return true;
}

bool ClickControl(HWND parent, const std::string& text)
{
    HWND control = FindControlByText(parent, text);
    if (!control)
        return false;
    ClickWindow(control);
    return true;
}

namespace {

// What the input threads have taken from the X server, as they take it: a low-level mouse hook
// is called when a window's thread, having read the server's event, queues its input, moves the
// thread read together merged into one. Served while this thread pumps its messages.
class TakenInput
{
public:
    TakenInput()
    {
        s_current = this;
        m_hook = SetWindowsHookExA(WH_MOUSE_LL, Proc, GetModuleHandleA(nullptr), 0);
    }
    ~TakenInput()
    {
        if (m_hook)
            UnhookWindowsHookEx(m_hook);
        s_current = nullptr;
        // A call of the hook made before it went (a move the window's thread made of a crossing
        // after the release) holds that thread's input until it is answered: answered now, not
        // whenever this thread next reads its messages.
        PumpMessages();
    }
    bool Watching() const { return m_hook != nullptr; }
    // Waits until a message of that kind at that place has been taken, serving this thread.
    bool WaitFor(UINT message, POINT at, DWORD ms)
    {
        return WaitUntil([&] {
            for (const Taken& t : m_taken)
                if (t.message == message && t.at.x == at.x && t.at.y == at.y)
                    return true;
            return false;
        }, ms);
    }

private:
    struct Taken {
        UINT message;
        POINT at;
    };
    static LRESULT CALLBACK Proc(int code, WPARAM wp, LPARAM lp)
    {
        if (code == HC_ACTION && s_current && lp)
            s_current->m_taken.push_back({static_cast<UINT>(wp), reinterpret_cast<const MSLLHOOKSTRUCT*>(lp)->pt});
        return CallNextHookEx(nullptr, code, wp, lp);
    }
    static TakenInput* s_current;
    HHOOK m_hook = nullptr;
    std::vector<Taken> m_taken;
};
TakenInput* TakenInput::s_current = nullptr;

} // namespace

void Drag(HWND hwnd, POINT from, POINT to, int steps, Button button)
{
    BringToFront(hwnd);
    POINT a = ToScreen(hwnd, from), b = ToScreen(hwnd, to);
    CheckTarget(hwnd, a);
    if (steps < 1)
        steps = 1;
    auto step = [&](int i) { return POINT{a.x + (b.x - a.x) * i / steps, a.y + (b.y - a.y) * i / steps}; };
    // Pressed, moved and let go on the X server, by its tool. A move sent through the
    // input queue also warps the X pointer, and the server reports each warp back to the
    // window's thread (a crossing event), which makes it a move again when it next reads its
    // events: one read late put the pointer back at an earlier step just before the button went
    // up. The server's own moves reach the window once, in order, the release last at its place.
    // Moves waiting together when the window's thread reads them are merged into one, and a
    // drag that is only two points is no drag: each step is sent once the thread has taken the
    // one before (a window of this thread is served meanwhile).
    ServerMoves moves;
    const std::string number = ServerButton(button);
    const int vk = button == Button::Left ? VK_LBUTTON : button == Button::Middle ? VK_MBUTTON : VK_RBUTTON;
    const UINT downMessage = button == Button::Left ? WM_LBUTTONDOWN : button == Button::Middle ? WM_MBUTTONDOWN : WM_RBUTTONDOWN;
    const UINT upMessage = button == Button::Left ? WM_LBUTTONUP : button == Button::Middle ? WM_MBUTTONUP : WM_RBUTTONUP;
    auto down = [vk] { return (GetAsyncKeyState(vk) & 0x8000) != 0; };
    // With Alt held, a press on the server is the window manager's (it moves the window): such
    // a drag, and any without an X display or the tool, goes through the input queue. The
    // pointer's place printed at the end of each run says the tool is done.
    std::string done;
    if (!(GetAsyncKeyState(VK_MENU) & 0x8000)) {
        TakenInput taken;
        if (RunServerTool(moves.To(a) + "mousedown " + number + " getmouselocation", &done, true)) {
            // Without the hook's sign (no hook, or one never called), the button's state says it.
            bool watching = taken.Watching() && taken.WaitFor(downMessage, a, 5000);
            if (!watching)
                WaitUntil(down, 5000);
            POINT last = a;
            for (int i = 1; i <= steps; i++) {
                POINT p = step(i);
                if (p.x == last.x && p.y == last.y)
                    continue;   // no move on the server, nothing to wait for
                RunServerTool(moves.To(p) + "getmouselocation", &done, true);
                if (watching)
                    taken.WaitFor(WM_MOUSEMOVE, p, 5000);
                last = p;
            }
            RunServerTool("mouseup " + number + " getmouselocation", &done, true);
            if (!watching || !taken.WaitFor(upMessage, last, 5000))
                WaitUntil([&] { return !down(); }, 5000);
            return;
        }
    }
    MoveTo(a);
    SendMouseInput(DownFlag(button));
    auto pause = [] {
        DWORD start = GetTickCount();
        do {
            PumpMessages();
            Sleep(5);
        } while (GetTickCount() - start < 20);
    };
    for (int i = 1; i <= steps; i++) {
        pause();
        MoveTo(step(i));
    }
    pause();
    SendMouseInput(UpFlag(button));
}

void MoveMouse(HWND hwnd, POINT client)
{
    MoveTo(ToScreen(hwnd, client));
}

void Wheel(HWND hwnd, POINT client, int notches)
{
    BringToFront(hwnd);
    MoveTo(ToScreen(hwnd, client));
    SendMouseInput(MOUSEEVENTF_WHEEL, static_cast<DWORD>(notches * WHEEL_DELTA));
}

// ---- the keyboard

namespace {

bool PressChord(const std::string& chord, bool holdOnServer)
{
    std::vector<WORD> mods;
    std::string rest = chord;
    for (;;) {
        // "Ctrl++" names the plus key: the last part is taken whole.
        size_t plus = rest.find('+', 1);
        if (plus == std::string::npos || plus + 1 >= rest.size())
            break;
        std::string mod = Lower(rest.substr(0, plus));
        if (mod == "ctrl" || mod == "control")
            mods.push_back(VK_CONTROL);
        else if (mod == "shift")
            mods.push_back(VK_SHIFT);
        else if (mod == "alt")
            mods.push_back(VK_MENU);
        else
            break;
        rest = rest.substr(plus + 1);
    }
    WORD vk = KeyNamed(rest);
    if (!vk)
        return false;
    if (holdOnServer) {
        std::vector<std::unique_ptr<HeldKey>> held;
        for (WORD m : mods)
            held.push_back(std::make_unique<HeldKey>(m));
        SendKey(vk, false);
        SendKey(vk, true);
        while (!held.empty())
            held.pop_back();
        return true;
    }
    for (WORD m : mods)
        SendKey(m, false);
    SendKey(vk, false);
    SendKey(vk, true);
    for (auto it = mods.rbegin(); it != mods.rend(); ++it)
        SendKey(*it, true);
    return true;
}

} // namespace

bool PressKeys(const std::string& chord)
{
    return PressChord(chord, false);
}

bool PressKeys(HWND hwnd, const std::string& chord)
{
    BringToFront(hwnd);
    // A user types once the window shows it has the focus: a busy program activated from outside
    // gives the focus back to its child a moment after it has become the foreground.
    HWND front = FrontOf(hwnd);
    WaitUntil([&] {
        GUITHREADINFO info = {sizeof info};
        return GetGUIThreadInfo(GetWindowThreadProcessId(front, nullptr), &info) && info.hwndFocus &&
               TopOf(info.hwndFocus) == front;
    }, 3000);
    // A box takes keys a moment after it shows, as its reader can first read it.
    WaitUntil([&] { return TakesKeys(front) && TakesKeys(TopOf(hwnd)); }, 5000);
    // Another program reads the pointer's crossing events (a click's move, the window
    // manager's focus) when it gets to them, and takes the modifiers' state from the X server
    // there: one sent only through SendInput can be let go before the key arrives, and Alt+F
    // types an F. Its modifiers are held as a user holds them. This process's own windows
    // have read those events by the time it sends.
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    return PressChord(chord, pid && pid != GetCurrentProcessId());
}

void TypeText(const std::string& text)
{
    for (char ch : text) {
        if (ch == '\n' || ch == '\r') {
            if (ch == '\n')
                PressKeys("Enter");
            continue;
        }
        if (ch == '\t') {
            PressKeys("Tab");
            continue;
        }
        SHORT scan = static_cast<unsigned char>(ch) < 0x80 ? VkKeyScanA(ch) : -1;
        if (scan == -1 || (HIBYTE(scan) & 6)) {
            // Not on the layout without Ctrl or Alt: as the character itself.
            wchar_t w = 0;
            MultiByteToWideChar(CP_ACP, 0, &ch, 1, &w, 1);
            SendUnicode(w);
            continue;
        }
        bool shift = (HIBYTE(scan) & 1) != 0;
        if (shift)
            SendKey(VK_SHIFT, false);
        SendKey(LOBYTE(scan), false);
        SendKey(LOBYTE(scan), true);
        if (shift)
            SendKey(VK_SHIFT, true);
    }
}

namespace {

const char* ServerKeyName(WORD vk)
{
    switch (vk) {
    case VK_MENU: return "Alt_L";
    case VK_CONTROL: return "Control_L";
    case VK_SHIFT: return "Shift_L";
    default: return nullptr;
    }
}

// Presses or lets go a key on the X server; a key pressed goes to the window Wine has in front,
// its X window given the X focus first (the server sends keys to the window with its focus,
// which a window manager may have left on another program's). False when there is no display
// or no tool, or it could not start or did not end in 10 s.
bool ServerKey(const char* key, bool up)
{
    if (!key)
        return false;
    std::string line;
    HWND front = GetForegroundWindow();
    uintptr_t xid = front ? ServerWindow(front) : 0;
    if (!up && xid)
        line += "windowfocus --sync " + std::to_string(xid) + " ";
    // The tool says where the focus is once it has sent the key: a press given up on and its
    // release are then never sent by two tools running at once, the release first. The caller
    // waits for the key to reach Wine.
    std::string focus;
    return RunServerTool(line + (up ? "keyup " : "keydown ") + key + " getwindowfocus -f", &focus) && !focus.empty();
}

bool KeyIsDown(WORD vk)
{
    return (GetAsyncKeyState(vk) & 0x8000) != 0;
}

} // namespace

HeldKey::HeldKey(WORD vk) : m_vk(vk)
{
    // The server's key reaches Wine through the focused window's thread: seen once that
    // thread has taken it. Where it does not arrive (no X window of Wine's has the focus),
    // it is let go there and sent as other input is.
    const char* name = ServerKeyName(vk);
    if (ServerKey(name, false)) {
        if (WaitUntil([&] { return KeyIsDown(vk); }, 10000)) {
            m_onServer = true;
            return;
        }
        ServerKey(name, true);
    }
    SendKey(vk, false);
}

HeldKey::~HeldKey()
{
    if (m_onServer) {
        ServerKey(ServerKeyName(m_vk), true);
        WaitUntil([&] { return !KeyIsDown(m_vk); }, 10000);
    } else {
        SendKey(m_vk, true);
    }
}

// ---- waiting

bool WaitUntil(const std::function<bool()>& done, DWORD ms)
{
    DWORD start = GetTickCount();
    for (;;) {
        PumpMessages();
        if (done())
            return true;
        if (GetTickCount() - start >= ms)
            return false;
        Sleep(10);
    }
}

void Settle(HWND hwnd, DWORD ms)
{
    // Input waits in the thread's queue behind sent messages: a thread that answers a sent
    // message twice, a little apart, with its queue drained between, has taken what came before.
    // Not SMTO_ABORTIFHUNG: Wine counts a thread busy for five seconds as hung, and a loaded
    // run's frame can be that busy; the limit is left to guard against a real hang.
    DWORD_PTR result;
    for (int i = 0; i < 3; i++) {
        PumpMessages();
        if (!SendMessageTimeoutA(hwnd, WM_NULL, 0, 0, SMTO_NORMAL, ms, &result))
            break;
        Sleep(15);
    }
    PumpMessages();
}

// ---- eyes

int Capture::Count(const RECT& r, COLORREF c) const
{
    DWORD want = Of(c);
    int n = 0;
    for (int y = r.top < 0 ? 0 : r.top; y < r.bottom && y < cy; y++)
        for (int x = r.left < 0 ? 0 : r.left; x < r.right && x < cx; x++)
            if (At(x, y) == want)
                n++;
    return n;
}

bool Capture::Save(const std::string& path) const
{
    if (Empty())
        return false;
    int stride = (cx * 3 + 3) & ~3;
    BITMAPFILEHEADER bf = {};
    BITMAPINFOHEADER bi = {sizeof bi, cx, cy, 1, 24, BI_RGB};
    bf.bfType = 0x4D42;
    bf.bfOffBits = sizeof bf + sizeof bi;
    bf.bfSize = bf.bfOffBits + stride * cy;
    std::string bytes(reinterpret_cast<const char*>(&bf), sizeof bf);
    bytes.append(reinterpret_cast<const char*>(&bi), sizeof bi);
    std::string row(stride, '\0');
    for (int y = cy - 1; y >= 0; y--) {
        for (int x = 0; x < cx; x++) {
            DWORD p = At(x, y);
            row[x * 3] = static_cast<char>(p & 0xFF);
            row[x * 3 + 1] = static_cast<char>((p >> 8) & 0xFF);
            row[x * 3 + 2] = static_cast<char>((p >> 16) & 0xFF);
        }
        bytes += row;
    }
    return WriteFileBytes(path, bytes);
}

Capture CaptureScreen(const RECT& screen)
{
    Capture cap;
    int cx = screen.right - screen.left, cy = screen.bottom - screen.top;
    if (cx <= 0 || cy <= 0)
        return cap;
    HDC dc = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(dc);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, cx, cy);
    HGDIOBJ old = SelectObject(mem, bitmap);
    BitBlt(mem, 0, 0, cx, cy, dc, screen.left, screen.top, SRCCOPY);
    SelectObject(mem, old);
    BITMAPINFOHEADER bih = {sizeof bih, cx, -cy, 1, 32, BI_RGB};
    std::vector<DWORD> bits(static_cast<size_t>(cx) * cy);
    bool read = GetDIBits(mem, bitmap, 0, cy, bits.data(), reinterpret_cast<BITMAPINFO*>(&bih), DIB_RGB_COLORS) == cy;
    DeleteObject(bitmap);
    DeleteDC(mem);
    ReleaseDC(nullptr, dc);
    if (!read)
        return cap;
    for (DWORD& p : bits)
        p &= 0xFFFFFF;
    cap.cx = cx;
    cap.cy = cy;
    cap.origin = {screen.left, screen.top};
    cap.bits.swap(bits);
    return cap;
}

Capture CaptureWindow(HWND hwnd, bool wholeWindow)
{
    if (!IsWindowVisible(hwnd))
        return {};
    RECT r;
    if (wholeWindow) {
        GetWindowRect(hwnd, &r);
    } else {
        GetClientRect(hwnd, &r);
        POINT o = {0, 0};
        ClientToScreen(hwnd, &o);
        OffsetRect(&r, o.x, o.y);
    }
    return CaptureScreen(r);
}

} // namespace vt
