#include "files/Box.h"
#include "files/ChosenPath.h"
#include <algorithm>
#include <atomic>
#include <cstring>

namespace vt {

namespace {

// The longest name (a run without a blank or a backslash) a box shows on one line: about 730
// pixels in the system's box font, within a small screen.
const size_t kLongestRun = 100;

thread_local BoxGuard* t_pGuard = nullptr;
thread_local HHOOK t_hHandover = nullptr;
thread_local int t_nHandovers = 0;
thread_local HWND t_hOffered = nullptr;    // the window the window manager last gave the keyboard
thread_local bool t_bBoxLeft = false;      // that window left the screen under the handover
thread_local bool t_bOfferTaken = false;   // the window manager offered a window the keyboard
thread_local HHOOK t_hOfferWatch = nullptr;
thread_local HWND t_hLure = nullptr;         // shown to draw the manager's offer (MoveKeyboardTo)
thread_local bool t_bLureOffered = false;    // the manager offered it the keyboard
std::atomic<bool> s_bManagerOffers{false};   // a window manager gives the program's windows the keyboard

// Wine answers a window manager's offer of the keyboard to a window by asking it whether it
// takes activation, as a click would, before it takes the X focus for it.
bool IsFocusOffer(const CWPSTRUCT& cwp)
{
    if (cwp.message != WM_MOUSEACTIVATE || cwp.hwnd == t_hLure || ::GetAncestor(cwp.hwnd, GA_ROOT) != cwp.hwnd)
        return false;
    // Wine asks as a click on the menu bar would: on a window without one (a box, a dialog)
    // that can only be a manager's offer, where a click on a frame's bar says nothing of one.
    if (LOWORD(cwp.lParam) == HTMENU && !::GetMenu(cwp.hwnd))
        s_bManagerOffers = true;
    return true;
}

bool IsKey(UINT message)
{
    return message >= WM_KEYFIRST && message <= WM_KEYLAST;
}

// The box over its owner, wholly within the owner's screen.
void PlaceOver(HWND hBox, HWND hOwner)
{
    if (!hOwner || !::IsWindow(hOwner) || ::IsIconic(hOwner) || !::IsWindowVisible(hOwner))
        return;
    RECT box = {}, owner = {};
    ::GetWindowRect(hBox, &box);
    ::GetWindowRect(hOwner, &owner);
    MONITORINFO mi = {};
    mi.cbSize = sizeof mi;
    if (!::GetMonitorInfoA(::MonitorFromWindow(hOwner, MONITOR_DEFAULTTONEAREST), &mi))
        return;
    const RECT& work = mi.rcWork;
    const LONG cx = box.right - box.left, cy = box.bottom - box.top;
    LONG x = (owner.left + owner.right - cx) / 2, y = (owner.top + owner.bottom - cy) / 2;
    if (x + cx > work.right)
        x = work.right - cx;
    if (y + cy > work.bottom)
        y = work.bottom - cy;
    if (x < work.left)
        x = work.left;
    if (y < work.top)
        y = work.top;
    ::SetWindowPos(hBox, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The next procedure of a dialog fitted as it is made.
const char* const kBoxProc = "VtBoxProc";

// The system's box measures its text at a width of its own, then shows it in a field as wide as
// the longest unbroken run (a path's folders): lines that break less then leave rows empty above
// the buttons. Measured again as the field draws it (its font, width and flags), the field, what
// is below it and the box lose those rows, the text and the icon centred as before.
bool FitToText(HWND hBox)
{
    char cls[16] = "";
    ::GetClassNameA(hBox, cls, sizeof cls);
    if (std::strcmp(cls, "#32770") != 0)
        return false;
    HWND hText = nullptr, hIcon = nullptr;
    for (HWND h = ::GetWindow(hBox, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT)) {
        ::GetClassNameA(h, cls, sizeof cls);
        const LONG style = ::GetWindowLongA(h, GWL_STYLE);
        if (::lstrcmpiA(cls, "Static") != 0 || !(style & WS_VISIBLE))
            continue;
        if ((style & SS_TYPEMASK) == SS_ICON)
            hIcon = h;
        else if ((style & SS_TYPEMASK) <= SS_RIGHT && ::GetWindowTextLengthA(h) > 0)
            hText = h;
    }
    if (!hText)
        return false;
    const int nLength = ::GetWindowTextLengthA(hText);
    std::string text(nLength + 1, '\0');
    text.resize(::GetWindowTextA(hText, &text[0], nLength + 1));
    RECT rcText;
    ::GetWindowRect(hText, &rcText);
    ::MapWindowPoints(nullptr, hBox, reinterpret_cast<POINT*>(&rcText), 2);
    const LONG style = ::GetWindowLongA(hText, GWL_STYLE);
    UINT flags = DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS;
    if ((style & SS_TYPEMASK) == SS_CENTER)
        flags |= DT_CENTER;
    else if ((style & SS_TYPEMASK) == SS_RIGHT)
        flags |= DT_RIGHT;
    if (style & SS_NOPREFIX)
        flags |= DT_NOPREFIX;
    if (style & SS_EDITCONTROL)
        flags |= DT_EDITCONTROL;
    RECT calc = {0, 0, rcText.right - rcText.left, 0};
    HDC hDC = ::GetDC(hText);
    if (!hDC)
        return false;
    HFONT hFont = reinterpret_cast<HFONT>(::SendMessageA(hText, WM_GETFONT, 0, 0));
    HGDIOBJ hOld = hFont ? ::SelectObject(hDC, hFont) : nullptr;
    const int cyDrawn = ::DrawTextA(hDC, text.c_str(), (int)text.size(), &calc, flags);
    if (hOld)
        ::SelectObject(hDC, hOld);
    ::ReleaseDC(hText, hDC);
    const int cyText = rcText.bottom - rcText.top;
    RECT rcIcon = {};
    if (hIcon) {
        ::GetWindowRect(hIcon, &rcIcon);
        ::MapWindowPoints(nullptr, hBox, reinterpret_cast<POINT*>(&rcIcon), 2);
    }
    const int cyIcon = rcIcon.bottom - rcIcon.top;
    const int nCut = std::max(cyText, cyIcon) - std::max(cyDrawn, cyIcon);
    if (cyDrawn <= 0 || nCut <= 0)
        return false;
    const UINT nMove = SWP_NOZORDER | SWP_NOACTIVATE;
    for (HWND h = ::GetWindow(hBox, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT)) {
        RECT rc;
        ::GetWindowRect(h, &rc);
        ::MapWindowPoints(nullptr, hBox, reinterpret_cast<POINT*>(&rc), 2);
        if (h == hText)
            ::SetWindowPos(h, nullptr, rc.left, rc.top - nCut / 2 + (cyText - cyDrawn) / 2, rc.right - rc.left,
                           cyDrawn, nMove);
        else if (h == hIcon)
            ::SetWindowPos(h, nullptr, rc.left, rc.top - nCut / 2, 0, 0, nMove | SWP_NOSIZE);
        else if (rc.top >= rcText.bottom)
            ::SetWindowPos(h, nullptr, rc.left, rc.top - nCut, 0, 0, nMove | SWP_NOSIZE);
    }
    RECT rcBox;
    ::GetWindowRect(hBox, &rcBox);
    ::SetWindowPos(hBox, nullptr, 0, 0, rcBox.right - rcBox.left, rcBox.bottom - rcBox.top - nCut,
                   nMove | SWP_NOMOVE);
    return true;
}

} // namespace

std::string BoxText(const std::string& text)
{
    // Paths first, broken after their backslashes; then what is still too long without a blank.
    const std::string paths = WrapPathsForBox(text);
    std::string out;
    size_t run = 0;   // characters since the last blank or line end
    for (char c : paths) {
        // A path's folders end at their backslashes: only a single name longer still is broken.
        const bool blank = c == '\n' || c == '\r' || c == ' ' || c == '\t' || c == '\\';
        if (blank) {
            run = 0;
        } else if (run == kLongestRun) {
            out += '\n';
            run = 0;
        }
        out += c;
        if (!blank)
            run++;
    }
    return out;
}

int ShowBox(HWND owner, const std::string& text, const char* caption, UINT type)
{
    BoxGuard guard(owner);
    return ::MessageBoxA(owner, BoxText(text).c_str(), caption, type);
}

int ShowBox(HWND owner, const char* text, const char* caption, UINT type)
{
    return ShowBox(owner, std::string(text ? text : ""), caption, type);
}

OwnerHandover::OwnerHandover()
{
    if (t_nHandovers++ == 0)
        t_hHandover = ::SetWindowsHookExA(WH_CALLWNDPROC, &OwnerHandover::OnMessage, nullptr, ::GetCurrentThreadId());
}

OwnerHandover::~OwnerHandover()
{
    // Each one answers as its box goes, a box's inside a dialog's too: the dialog a box came
    // over (New Project's question whether to make its folder) may close at once after it, and
    // the manager's offer of the keyboard to that dialog, come after it had gone, left the
    // keyboard nowhere.
    const bool bLast = --t_nHandovers == 0;
    if (bLast && t_hHandover) {
        ::UnhookWindowsHookEx(t_hHandover);
        t_hHandover = nullptr;
    }
    if (t_bBoxLeft) {
        t_bBoxLeft = false;
        AnswerFocusOffer();
    }
    if (bLast)
        t_hOffered = nullptr;
}

void OwnerHandover::AnswerNow()
{
    // No offer seen while it lived: no window manager gives this thread's windows the keyboard
    // (or none has yet), and none is awaited.
    if (!t_hOffered)
        return;
    t_bBoxLeft = false;
    AnswerFocusOffer();
}

LRESULT CALLBACK OwnerHandover::OnMessage(int nCode, WPARAM wParam, LPARAM lParam)
{
    const auto* cwp = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (nCode == HC_ACTION && cwp && IsFocusOffer(*cwp)) {
        t_hOffered = cwp->hwnd;
    } else if (nCode == HC_ACTION && cwp && cwp->message == WM_WINDOWPOSCHANGING && cwp->lParam &&
               (reinterpret_cast<const WINDOWPOS*>(cwp->lParam)->flags & SWP_HIDEWINDOW)) {
        // The window the manager gave the keyboard leaves: the manager offers it to another.
        if (cwp->hwnd == t_hOffered && ::IsWindowVisible(cwp->hwnd))
            t_bBoxLeft = true;
        HandOverToOwner(cwp->hwnd);
    }
    return ::CallNextHookEx(t_hHandover, nCode, wParam, lParam);
}

namespace {

LRESULT CALLBACK WatchFocusOffer(int nCode, WPARAM wParam, LPARAM lParam)
{
    const auto* cwp = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (nCode == HC_ACTION && cwp && IsFocusOffer(*cwp))
        t_bOfferTaken = true;
    return ::CallNextHookEx(t_hOfferWatch, nCode, wParam, lParam);
}

bool UnderWine()
{
    static const bool wine =
        ::GetProcAddress(::GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr;
    return wine;
}

} // namespace

void AnswerFocusOffer()
{
    HWND hActive = ::GetActiveWindow();
    if (!UnderWine() || t_hOfferWatch || !hActive || !::IsWindowVisible(hActive))
        return;
    t_bOfferTaken = false;
    t_hOfferWatch = ::SetWindowsHookExA(WH_CALLWNDPROC, &WatchFocusOffer, nullptr, ::GetCurrentThreadId());
    if (!t_hOfferWatch)
        return;
    // Only what the display sent is handled: Wine's wait reads the display's messages (a window
    // manager's among the posted class) and handles no message another thread or program sends,
    // which a read of the queue would, even one limited to posted messages. Such a message (a
    // command) waits until the door's caller has done what the box's answer asked (applied what
    // OK confirmed), and what is queued stays for the loop it belongs to.
    const DWORD dwStart = ::GetTickCount();
    while (!t_bOfferTaken) {
        const DWORD dwWaited = ::GetTickCount() - dwStart;
        if (dwWaited >= kFocusOfferWait)
            break;
        ::MsgWaitForMultipleObjectsEx(0, nullptr, kFocusOfferWait - dwWaited, QS_POSTMESSAGE, 0);
        // What is queued now counts as seen, so that the next wait waits for something new.
        ::GetQueueStatus(QS_POSTMESSAGE);
    }
    ::UnhookWindowsHookEx(t_hOfferWatch);
    t_hOfferWatch = nullptr;
}

void NoteFocusOffer(HWND hWnd, UINT message, LPARAM lParam)
{
    CWPSTRUCT cwp = {};
    cwp.hwnd = hWnd;
    cwp.message = message;
    cwp.lParam = lParam;
    IsFocusOffer(cwp);
}

namespace {

const char* const kLureClass = "VtKeyboardLure";

LRESULT CALLBACK LureProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    // Declined: Wine then gives the X focus to the thread's active window instead.
    if (uMsg == WM_MOUSEACTIVATE && hWnd == t_hLure) {
        t_bLureOffered = true;
        return MA_NOACTIVATE;
    }
    return ::DefWindowProcA(hWnd, uMsg, wParam, lParam);
}

// Under Wine the X server sends a key to the X window holding its focus, and any window of the
// program passes it on to the system's active window. A window manager moves that focus from a
// box that leaves the screen to its owner only a while after (through a window of its own, where
// keys are lost), and only when asked: Wine moves it for a managed window only as it answers the
// manager's offer. So while the box still holds the focus, a window of a pixel is shown that
// draws the offer every new window gets; declined, Wine hands the focus to the active window
// (hActive, the owner just activated) at once, and the box leaves no window the keyboard's.
void MoveKeyboardTo(HWND hActive, HWND hBox)
{
    if (!UnderWine() || !s_bManagerOffers || t_hLure || t_hOfferWatch)
        return;
    static const bool registered = [] {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = &LureProc;
        wc.hInstance = ::GetModuleHandleA(nullptr);
        wc.lpszClassName = kLureClass;
        return ::RegisterClassA(&wc) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    }();
    RECT rc;
    if (!registered || !::GetWindowRect(hBox, &rc))
        return;
    // A popup shown without activation is managed only as an application's window.
    t_hLure = ::CreateWindowExA(WS_EX_APPWINDOW | WS_EX_TOOLWINDOW, kLureClass, "", WS_POPUP, rc.left, rc.top, 1, 1,
                                hActive, nullptr, ::GetModuleHandleA(nullptr), nullptr);
    if (!t_hLure)
        return;
    t_bLureOffered = false;
    ::SetWindowPos(t_hLure, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    // Only what the display sent is handled, as in AnswerFocusOffer.
    const DWORD dwStart = ::GetTickCount();
    while (!t_bLureOffered && ::IsWindow(t_hLure)) {
        const DWORD dwWaited = ::GetTickCount() - dwStart;
        if (dwWaited >= kFocusOfferWait)
            break;
        ::MsgWaitForMultipleObjectsEx(0, nullptr, kFocusOfferWait - dwWaited, QS_POSTMESSAGE, 0);
        ::GetQueueStatus(QS_POSTMESSAGE);
    }
    HWND hLure = t_hLure;
    t_hLure = nullptr;
    ::DestroyWindow(hLure);
    // The owner holds the keyboard: the box's leaving draws no offer to wait for.
    if (t_bLureOffered && t_hOffered == hBox)
        t_hOffered = hActive;
}

// The window that takes the keys when the box goes: its owner, past owners not shown (the print
// dialog whose own box says no printer is installed comes before the dialog shows).
HWND KeyboardHeir(HWND hBox)
{
    HWND hOwner = ::GetWindow(hBox, GW_OWNER);
    bool bPastHidden = false;
    while (hOwner && !::IsWindowVisible(hOwner) && ::GetWindowThreadProcessId(hOwner, nullptr) == ::GetCurrentThreadId()) {
        hOwner = ::GetWindow(hOwner, GW_OWNER);
        bPastHidden = true;
    }
    // Only an owner of this thread that can take keys: another thread's window would not
    // become the active one, and a disabled owner still has a box of its own up (but one
    // disabled for the hidden dialog, which goes with the box).
    if (hOwner && ::GetWindowThreadProcessId(hOwner, nullptr) == ::GetCurrentThreadId() &&
        ::IsWindowVisible(hOwner) && (bPastHidden || ::IsWindowEnabled(hOwner)) && !::IsIconic(hOwner))
        return hOwner;
    return nullptr;
}

} // namespace

void HandOverToOwner(HWND hBox)
{
    if (!hBox || hBox == t_hLure || ::GetActiveWindow() != hBox || !::IsWindowVisible(hBox) ||
        (::GetWindowLongA(hBox, GWL_STYLE) & WS_CHILD))
        return;
    HWND hOwner = KeyboardHeir(hBox);
    if (!hOwner)
        return;
    // Only while the program has the keyboard: it takes it from no other program.
    const bool bFront = ::GetForegroundWindow() == hBox;
    ::SetActiveWindow(hOwner);
    if (!bFront || ::GetActiveWindow() != hOwner)
        return;
    // A box answered at once after it showed can close before a loaded window manager has mapped
    // it: the manager's offer of the keyboard to it then comes while the lure is awaited, and
    // Wine, the box still showing, made it the active window again and gave it the keys typed
    // next. Taking no activation meanwhile, it has Wine give the keyboard to the owner instead.
    const LONG exStyle = ::GetWindowLongA(hBox, GWL_EXSTYLE);
    ::SetWindowLongA(hBox, GWL_EXSTYLE, exStyle | WS_EX_NOACTIVATE);
    MoveKeyboardTo(hOwner, hBox);
    // Hidden at once after this, it takes no offer before (a modeless one shows again as it was).
    ::SetWindowLongA(hBox, GWL_EXSTYLE, exStyle);
}

BoxGuard::BoxGuard(HWND owner) : m_pOuter(t_pGuard), m_hOwner(owner), m_dwMade(::GetTickCount())
{
    const DWORD dwThread = ::GetCurrentThreadId();
    m_hActivateHook = ::SetWindowsHookExA(WH_CBT, &BoxGuard::OnActivate, nullptr, dwThread);
    m_hGetMessageHook = ::SetWindowsHookExA(WH_GETMESSAGE, &BoxGuard::OnGetMessage, nullptr, dwThread);
    t_pGuard = this;
}

BoxGuard::~BoxGuard()
{
    if (m_uSettle)
        ::KillTimer(nullptr, m_uSettle);
    if (m_hGetMessageHook)
        ::UnhookWindowsHookEx(m_hGetMessageHook);
    if (m_hActivateHook)
        ::UnhookWindowsHookEx(m_hActivateHook);
    t_pGuard = m_pOuter;
}

bool BoxGuard::TypedBefore(const MSG& msg)
{
    const BoxGuard* p = t_pGuard;
    if (!p || !IsKey(msg.message))
        return false;
    // No window of its own came up (refused, or shown by another thread): only the keys typed
    // before it was asked for are no answer.
    if (!p->m_hBox)
        return (LONG)(msg.time - p->m_dwMade) < 0;
    return !p->m_bSeen || (LONG)(msg.time - p->m_dwReady) < 0;
}

// The settle starts at the box's first paint taken from the queue (or, for a box painted at
// once outside its loop, at the first message after it).
void BoxGuard::NoteSeen(const MSG& msg)
{
    if (m_bSeen || !m_hBox || !::IsWindow(m_hBox))
        return;
    const bool paint = msg.message == WM_PAINT && (msg.hwnd == m_hBox || ::IsChild(m_hBox, msg.hwnd));
    if (!paint && !(::IsWindowVisible(m_hBox) && !::GetUpdateRect(m_hBox, nullptr, FALSE)))
        return;
    m_bSeen = true;
    m_dwReady = ::GetTickCount() + kBoxSettle;
    if (m_uSettle)
        ::KillTimer(nullptr, m_uSettle);
    m_uSettle = ::SetTimer(nullptr, 0, kBoxSettle, &BoxGuard::OnSettled);
}

// Says so on the box once the settle has passed (the keys are judged by their time alone).
void BoxGuard::NoteReady()
{
    if (!m_bSeen || m_bReadySaid || (LONG)(::GetTickCount() - m_dwReady) < 0 || !::IsWindow(m_hBox))
        return;
    m_bReadySaid = true;
    ::SetPropA(m_hBox, kBoxKeys, reinterpret_cast<HANDLE>(2));
}

void CALLBACK BoxGuard::OnSettled(HWND, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(nullptr, id);
    for (BoxGuard* p = t_pGuard; p; p = p->m_pOuter)
        if (p->m_uSettle == id) {
            p->m_uSettle = 0;
            p->NoteReady();
            if (!p->m_bReadySaid && ::IsWindow(p->m_hBox))
                p->m_uSettle = ::SetTimer(nullptr, 0, 10, &BoxGuard::OnSettled);
        }
}

// A box is activated as it is shown (and again when a box over it closes). The keys waiting in
// the queue then were all pressed before it.
LRESULT CALLBACK BoxGuard::OnActivate(int nCode, WPARAM wParam, LPARAM lParam)
{
    BoxGuard* p = t_pGuard;
    // A dialog made while the box is asked for is fitted as its own set-up ends, before it shows:
    // fitted once shown, the box and its buttons would move under the user's pointer.
    if (p && nCode == HCBT_CREATEWND) {
        auto hWnd = reinterpret_cast<HWND>(wParam);
        char cls[16] = "";
        if (!(::GetWindowLongA(hWnd, GWL_STYLE) & WS_CHILD) && ::GetClassNameA(hWnd, cls, sizeof cls) &&
            std::strcmp(cls, "#32770") == 0 && !::GetPropA(hWnd, kBoxProc)) {
            const LONG_PTR old = ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&BoxGuard::FitOnInit));
            if (old)
                ::SetPropA(hWnd, kBoxProc, reinterpret_cast<HANDLE>(old));
        }
    }
    if (p && nCode == HCBT_ACTIVATE) {
        auto hWnd = reinterpret_cast<HWND>(wParam);
        if (!p->m_hBox && hWnd != p->m_hOwner && !(::GetWindowLongA(hWnd, GWL_STYLE) & WS_CHILD)) {
            p->m_hBox = hWnd;
            ::SetPropA(hWnd, kBoxKeys, reinterpret_cast<HANDLE>(1));
            PlaceOver(hWnd, p->m_hOwner);
            // A box painted at once (not from the queue) is seen at the next message: the
            // timer brings one soon, so that the settle is not counted from a user's first key.
            if (!p->m_uSettle)
                p->m_uSettle = ::SetTimer(nullptr, 0, 10, &BoxGuard::OnSettled);
        }
        // Only the box's own activations: the owner's as the box closes hands the keys typed
        // then on to it.
        if (hWnd == p->m_hBox) {
            MSG msg;
            while (::PeekMessageA(&msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE | PM_NOYIELD)) {
            }
            if (p->m_bSeen && (LONG)(::GetTickCount() - p->m_dwReady) > 0)
                p->m_dwReady = ::GetTickCount();
        }
    }
    return ::CallNextHookEx(p ? p->m_hActivateHook : nullptr, nCode, wParam, lParam);
}

// Stays in the dialog's chain to its end (a class that subclassed it after this holds this
// procedure as its own next one): only the set-up's end is looked at.
LRESULT CALLBACK BoxGuard::FitOnInit(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    auto next = reinterpret_cast<WNDPROC>(reinterpret_cast<LONG_PTR>(::GetPropA(hWnd, kBoxProc)));
    if (!next)
        return ::DefWindowProcA(hWnd, uMsg, wParam, lParam);
    if (uMsg == WM_NCDESTROY)
        ::RemovePropA(hWnd, kBoxProc);
    const LRESULT result = ::CallWindowProcA(next, hWnd, uMsg, wParam, lParam);
    if (uMsg == WM_INITDIALOG) {
        BoxGuard* p = t_pGuard;
        if (FitToText(hWnd) && p)
            PlaceOver(hWnd, p->m_hOwner);
        if (p && !p->m_hFitted)
            p->m_hFitted = hWnd;
    }
    return result;
}

// Every message the thread takes while a box is up passes here, whatever loop takes it (the
// system's box, a dialog's, the framework's): a key pressed before the box took keys is
// taken as nothing.
LRESULT CALLBACK BoxGuard::OnGetMessage(int nCode, WPARAM wParam, LPARAM lParam)
{
    BoxGuard* p = t_pGuard;
    if (p && nCode == HC_ACTION && lParam) {
        auto* msg = reinterpret_cast<MSG*>(lParam);
        // Laid out whole once its loop runs (it is activated before its buttons are placed).
        if (p->m_hBox && !p->m_bFitted && ::IsWindow(p->m_hBox)) {
            p->m_bFitted = true;
            if (p->m_hBox != p->m_hFitted && FitToText(p->m_hBox))
                PlaceOver(p->m_hBox, p->m_hOwner);
        }
        p->NoteSeen(*msg);
        p->NoteReady();
        if (TypedBefore(*msg))
            msg->message = WM_NULL;
    }
    return ::CallNextHookEx(p ? p->m_hGetMessageHook : nullptr, nCode, wParam, lParam);
}

} // namespace vt
