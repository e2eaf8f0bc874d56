// The one way the program shows a message box: every box of the IDE, of its libraries and of
// the components comes through here, so that each keeps within the screen, holds its whole
// text, stands over its owner from whatever thread asked it, and takes no key typed before
// it showed. Plain Win32, as the rest of this library, so that the components use it too.
#pragma once
#include <windows.h>
#include <string>

namespace vt {

// The text as the box shows it: a line too long for a box on the screen is broken after a
// backslash where it has one (a path), else where it reaches the limit (a long name), since
// the system's box breaks lines at blanks only and grew wider than the screen.
std::string BoxText(const std::string& text);

// MessageBoxA's answer to the box, shown as above. owner may belong to another thread.
int ShowBox(HWND owner, const std::string& text, const char* caption, UINT type);
int ShowBox(HWND owner, const char* text, const char* caption, UINT type);

// While one lives on a thread, the next window the thread activates (the box) is placed over
// owner (when it has one) within the screen, and the box takes no key pressed before it could
// be read: keys typed into the text a moment before a question showed are no answer to it. The
// system activates a box before it is on the screen and paints it before the screen shows it,
// so the box takes keys only a settle after its first paint, faster than anyone reads a
// question and answers it. ShowBox uses one; a box made as a dialog of its own lives under one
// too. Nests.
const UINT kBoxSettle = 250;   // ms

// Whether a window takes keys: a box under a guard carries a property that says when it does
// (tests wait on it before they type), any other window takes them at once.
constexpr const char* kBoxKeys = "VtBoxKeys";   // 1 while it settles, 2 once it takes keys
inline bool TakesKeys(HWND hwnd)
{
    return ::GetPropA(hwnd, kBoxKeys) != reinterpret_cast<HANDLE>(1);
}

// While one lives on a thread (a box or dialog is up, from the door that shows it), a top-level
// window of the thread hidden while it is the active window (the box as it closes) first hands
// the activation to its owner. The system activates the owner only after the box has left the
// screen, and under a window manager that takes a while: keys typed at once after the closing
// key went to the hidden box meanwhile and were lost. Nests. Each one, as it ends, answers the
// window manager's offer of the keyboard to the owner (AnswerFocusOffer) when the window the
// manager last gave it (the box) left the screen meanwhile.
class OwnerHandover
{
public:
    OwnerHandover();
    ~OwnerHandover();
    OwnerHandover(const OwnerHandover&) = delete;
    OwnerHandover& operator=(const OwnerHandover&) = delete;

    // Answers the window manager's offer of the keyboard now, before the window that left is
    // destroyed (a modal dialog, hidden): an offer made to it a moment before (as a box over it
    // closed) then reaches the owner through the system, where once the window was destroyed it
    // reached none and the keyboard stayed nowhere. The end then answers nothing more.
    void AnswerNow();

private:
    static LRESULT CALLBACK OnMessage(int nCode, WPARAM wParam, LPARAM lParam);
};

// After a box of this thread left the screen. Under Wine the X server, not the system's queue,
// chooses the window a key goes to: the one holding its focus. The window manager gives that
// back to the owner only when the owner's thread answers its offer, and a key typed before then
// reaches no window of any program. The offer comes within milliseconds of the box's leaving,
// but the thread answers it only when it next reads its messages, after the work that follows
// the box (a document's close, a file's read): under emulation that left keys typed a fast
// hand's 150 ms after the box's key lost. So it is answered here, waiting for it at most
// kFocusOfferWait. Elsewhere the system keeps the keys for whichever window then has them, and
// this does nothing.
const UINT kFocusOfferWait = 100;   // ms
void AnswerFocusOffer();

// Hands the activation of a box about to close (a modeless dialog that goes) to its owner while
// it still shows, as above, and under a window manager the X server's keyboard focus too, so that
// a key typed as the box leaves reaches the owner; nothing when it is not the active window.
void HandOverToOwner(HWND hBox);

// Notes a message a window of the program received: the window manager's first offer of the
// keyboard says one runs, and HandOverToOwner asks it for the keyboard from then on.
void NoteFocusOffer(HWND hWnd, UINT message, LPARAM lParam);

class BoxGuard
{
public:
    explicit BoxGuard(HWND owner);
    ~BoxGuard();
    BoxGuard(const BoxGuard&) = delete;
    BoxGuard& operator=(const BoxGuard&) = delete;

    // A key message pressed before the thread's current box took keys: the box drops it.
    static bool TypedBefore(const MSG& msg);

private:
    static LRESULT CALLBACK OnActivate(int nCode, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK OnGetMessage(int nCode, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK FitOnInit(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    static void CALLBACK OnSettled(HWND, UINT, UINT_PTR id, DWORD);
    void NoteSeen(const MSG& msg);
    void NoteReady();

    BoxGuard* m_pOuter;
    HWND m_hOwner;
    HWND m_hBox = nullptr;
    HHOOK m_hActivateHook;
    HHOOK m_hGetMessageHook;
    OwnerHandover m_handover;
    DWORD m_dwMade;               // when the box was asked for
    bool m_bSeen = false;         // the box has painted: the settle runs
    DWORD m_dwReady = 0;          // keys pressed from then on are answers
    UINT_PTR m_uSettle = 0;       // the settle's timer
    bool m_bReadySaid = false;    // kBoxKeys says it takes keys
    bool m_bFitted = false;       // its text's field fitted to the text as it is drawn
    HWND m_hFitted = nullptr;     // the dialog fitted as it was made, before it showed
};

} // namespace vt
