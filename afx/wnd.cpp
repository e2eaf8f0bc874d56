/*
 * Binds CWnd objects to window handles and routes each window's messages through them. A create
 * call arms a per-thread CBT hook that subclasses the new window to AfxWndProc. AfxWndProc finds
 * the permanent object, and AfxCallWndProc pushes the message on a per-thread stack. WindowProc
 * then tries commands, notifications, the cursor and child reflection before the message map,
 * falling back to the replaced or default procedure. At WM_NCDESTROY the replaced procedure is
 * restored, the object detached and PostNcDestroy called. A second hook centres foreign dialogs,
 * and CCmdUI drives idle updates of menus and controls.
 */
#include "afx/wnd.h"
#include "files/Box.h"
#include "afx/app.h"
#include "afx/frame.h"
#include "afx/handlemap.h"
#include "afx/tooltips.h"
#include "afx/wndgone.h"
#include <deque>
#include <mutex>
#include <set>
#include <string>

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

const CWnd CWnd::wndTop(HWND_TOP);
// These objects carry only a z-order placement value as their handle, for insert-after arguments.
// The handle constructor stores it without attaching, so the destructor's permanent-object check
// leaves them alone.
const CWnd CWnd::wndBottom(HWND_BOTTOM);
const CWnd CWnd::wndTopMost(HWND_TOPMOST);
const CWnd CWnd::wndNoTopMost(HWND_NOTOPMOST);

namespace {

// Permanent objects: process-wide (worker threads may look windows up).
CHandleMap<HWND, CWnd>& Windows()
{
    static auto* p = new CHandleMap<HWND, CWnd>;   // outlives every static window object
    return *p;
}
// Used by the wrapper macro below to set the handle field.
void SetWndHandle(CWnd* p, HWND h) { p->m_hWnd = h; }

// Messages being dispatched on this thread, innermost last. A deque keeps
// the addresses GetCurrentMessage handed out valid while nesting deepens.
std::deque<MSG>& MessageStack()
{
    // Each thread has its own stack. A handler that sends another message on the same thread
    // pushes on top, and Default and GetCurrentMessage always read the innermost entry.
    thread_local std::deque<MSG> s;
    return s;
}

// Per-thread state for window creation. nDepth counts nested AfxHookWindowCreate calls, so a
// create made from inside another create's handlers shares the hook, which is removed only when
// the outermost call unhooks.
struct CreateHookState {
    HHOOK hHook = nullptr;
    CWnd* pWndInit = nullptr;
    char szClass[256] = "";      // the class the create call asked for; "" for any
    // Nonzero when the class was given as an atom; the name is then ignored.
    ATOM atomClass = 0;
    int nDepth = 0;
};
CreateHookState& HookState()
{
    thread_local CreateHookState s;
    return s;
}

// The atom is checked first, then an empty name matches any window, and otherwise names are
// compared case-insensitively, as window class names are.
bool IsClassOf(HWND hWnd, const CreateHookState& st)
{
    if (st.atomClass)
        return (ATOM)::GetClassWord(hWnd, GCW_ATOM) == st.atomClass;
    if (!st.szClass[0])
        return true;
    char name[256] = "";
    ::GetClassNameA(hWnd, name, sizeof name);
    return lstrcmpiA(name, st.szClass) == 0;
}

// pWndInit is cleared before subclassing, so only the first matching window is taken, and a create
// started during PreSubclassWindow arms its own object. Returning 1 for HCBT_CREATEWND makes the
// system cancel the creation, so CreateWindowEx returns NULL.
LRESULT CALLBACK CbtFilterHook(int code, WPARAM wParam, LPARAM lParam)
{
    CreateHookState& st = HookState();
    // Only the window of the pending create call: the system may make windows
    // of its own on the thread first (an input-method window, for one).
    if (code == HCBT_CREATEWND && st.pWndInit && IsClassOf(reinterpret_cast<HWND>(wParam), st)) {
        CWnd* pWnd = st.pWndInit;
        st.pWndInit = nullptr;
        HWND hWnd = reinterpret_cast<HWND>(wParam);
        // Nothing may unwind through the system's frames: a failure here
        // cancels the creation instead.
        if (!AfxCallGuarded<BOOL>(FALSE, [&] { return pWnd->SubclassWindow(hWnd); })) {
            // If subclassing got as far as attaching, the object is detached so it is not left
            // bound to a handle that is about to vanish.
            if (pWnd->m_hWnd == hWnd)
                pWnd->Detach();
            return 1;
        }
    }
    return ::CallNextHookEx(st.hHook, code, wParam, lParam);
}

// Only a child with a permanent object can take a reflected message; temporary wrappers never see
// one.
BOOL ReflectMsg(HWND hWndChild, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    CWnd* pChild = CWnd::FromHandlePermanent(hWndChild);
    if (!pChild)
        return FALSE;
    return pChild->OnChildNotify(message, wParam, lParam, pResult);
}

// Relies on the WM_CTLCOLOR messages being numbered contiguously from the message-box variant to
// the static one.
bool IsCtlColor(UINT message)
{
    return message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC;
}

} // namespace

// ---------------------------------------------------------------------------
// Creation hook and window procedure

void AfxHookWindowCreate(CWnd* pWnd, LPCSTR lpszClass)
{
    // The hook is installed once per thread and reused by nested create calls until the depth
    // drops back to zero.
    CreateHookState& st = HookState();
    if (!st.hHook)
        st.hHook = ::SetWindowsHookExA(WH_CBT, &CbtFilterHook, nullptr, ::GetCurrentThreadId());
    st.pWndInit = pWnd;
    st.atomClass = 0;
    st.szClass[0] = 0;
    // IS_INTRESOURCE separates an atom passed in place of a name pointer from a real string.
    if (lpszClass && IS_INTRESOURCE(lpszClass))
        st.atomClass = (ATOM)(UINT_PTR)lpszClass;
    else if (lpszClass)
        lstrcpynA(st.szClass, lpszClass, sizeof st.szClass);
    st.nDepth++;
}

BOOL AfxUnhookWindowCreate()
{
    CreateHookState& st = HookState();
    // TRUE when the hook took the pending object, whether or not subclassing then succeeded.
    // Clearing pWndInit afterwards keeps a window the hook never saw from leaving its object armed
    // for some later, unrelated window.
    BOOL bAttached = st.pWndInit == nullptr;
    st.pWndInit = nullptr;
    if (st.nDepth > 0 && --st.nDepth == 0 && st.hHook) {
        ::UnhookWindowsHookEx(st.hHook);
        st.hHook = nullptr;
    }
    return bAttached;
}

LRESULT AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    std::deque<MSG>& stack = MessageStack();
    MSG msg = {};
    msg.hwnd = hWnd;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.time = (DWORD)::GetMessageTime();
    DWORD pos = ::GetMessagePos();
    // GetMessagePos packs two signed 16-bit coordinates. The short casts keep negative positions
    // on monitors left of or above the primary one: a low word of 0xFFF6 becomes -10, not 65526.
    msg.pt.x = (short)LOWORD(pos);
    msg.pt.y = (short)HIWORD(pos);
    stack.push_back(msg);
    struct Pop {
        std::deque<MSG>& s;
        ~Pop() { s.pop_back(); }
    } pop{stack};

    // A dialog that neither its template nor its own start places opens centred on its
    // owner, not where the platform put it (the screen's corner).
    RECT rcBefore = {};
    // A snapshot taken before the dialog's own handler runs, so placement can tell whether the
    // handler moved or showed the dialog.
    DWORD dwStyleBefore = 0;
    if (message == WM_INITDIALOG) {
        ::GetWindowRect(hWnd, &rcBefore);
        dwStyleBefore = (DWORD)::GetWindowLongA(hWnd, GWL_STYLE);
    }

    // A failed WM_CREATE ends the creation: CreateWindowEx returns NULL.
    LRESULT lResult = AfxCallGuarded<LRESULT>(message == WM_CREATE ? -1 : 0,
                                              [&] { return pWnd->WindowProc(message, wParam, lParam); });

    if (message == WM_INITDIALOG)
        AfxCenterUnplacedDialog(hWnd, rcBefore, dwStyleBefore);

    // Acts only while this object is still the one registered for the handle. The old procedure is
    // restored only when AfxWndProc is still in place, so a procedure installed later in front of
    // ours is left alone. PostNcDestroy comes last because it may delete pWnd, and nothing after
    // it touches pWnd.
    if (message == WM_NCDESTROY && CWnd::FromHandlePermanent(hWnd) == pWnd) {
        AfxForgetToolTipWindow(hWnd);
        // The window is gone: give the original procedure back and let go.
        if (pWnd->m_pfnSuper &&
            reinterpret_cast<WNDPROC>(::GetWindowLongPtrA(hWnd, GWLP_WNDPROC)) == &AfxWndProc)
            ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(pWnd->m_pfnSuper));
        pWnd->Detach();
        pWnd->m_pfnSuper = nullptr;
        pWnd->PostNcDestroy();   // may delete pWnd
    }
    return lResult;
}

// Compares only the top-left corner, so a handler that merely resized the dialog still counts as
// leaving it unplaced.
void AfxCenterUnplacedDialog(HWND hWnd, const RECT& rcBefore, DWORD dwStyleBefore)
{
    // Children are laid out by their parents; a dialog already shown or moved was placed by
    // its own code. DS_CENTER's place is the platform's, the middle of the screen.
    if (!::IsWindow(hWnd) || (dwStyleBefore & (WS_CHILD | WS_VISIBLE)))
        return;
    if (::GetWindowLongA(hWnd, GWL_STYLE) & (WS_CHILD | WS_VISIBLE))
        return;
    RECT rc;
    ::GetWindowRect(hWnd, &rc);
    if (rc.left != rcBefore.left || rc.top != rcBefore.top)
        return;
    AfxPlaceDialog(hWnd);
}

// Child windows are never moved. A missing owner is replaced by the main window only when that
// window belongs to this thread and is not the dialog itself; otherwise CenterWindow receives no
// owner and falls back to the dialog's own owner or the work area.
void AfxPlaceDialog(HWND hWnd)
{
    if (!::IsWindow(hWnd) || (::GetWindowLongA(hWnd, GWL_STYLE) & WS_CHILD))
        return;
    // A box that names no owner (a component's) still belongs to the program's main window.
    HWND hOwner = ::GetWindow(hWnd, GW_OWNER);
    if (!hOwner) {
        CWnd* pMain = AfxGetMainWnd();
        HWND hMain = pMain ? pMain->GetSafeHwnd() : nullptr;
        if (hMain && hMain != hWnd && ::GetWindowThreadProcessId(hMain, nullptr) == ::GetCurrentThreadId())
            hOwner = hMain;
    }
    CWnd::FromHandle(hWnd)->CenterWindow(hOwner ? CWnd::FromHandle(hOwner) : nullptr);
}

namespace {

// A dialog the system or another module makes: its own procedure, and ours in front of it
// until its WM_INITDIALOG is done.
const char kPlaceProcProp[] = "afx.place.proc";

// nUsers counts AfxPlaceThreadDialogs(TRUE) calls not yet matched by FALSE; the hook lives while
// it is above zero.
struct PlaceHookState {
    HHOOK hHook = nullptr;
    int nUsers = 0;
};
PlaceHookState& PlaceState()
{
    thread_local PlaceHookState s;
    return s;
}

// One instance per character set, so the saved procedure is called and restored through the
// matching A or W functions and the window keeps its Unicode status. With no saved procedure in
// the property, default processing is all that is left.
template <bool bUnicode>
LRESULT CALLBACK PlaceDialogProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto pfnOld = reinterpret_cast<WNDPROC>(reinterpret_cast<UINT_PTR>(::GetPropA(hWnd, kPlaceProcProp)));
    if (!pfnOld)
        return bUnicode ? ::DefWindowProcW(hWnd, message, wParam, lParam)
                        : ::DefWindowProcA(hWnd, message, wParam, lParam);
    auto callOld = [&] {
        return bUnicode ? ::CallWindowProcW(pfnOld, hWnd, message, wParam, lParam)
                        : ::CallWindowProcA(pfnOld, hWnd, message, wParam, lParam);
    };
    // Every message except these two goes straight to the dialog's own procedure.
    if (message != WM_INITDIALOG && message != WM_NCDESTROY)
        return callOld();
    // WM_INITDIALOG runs the dialog's own procedure first, so its initialisation and any placement
    // of its own happen before ours.
    LRESULT lResult = message == WM_INITDIALOG ? callOld() : 0;
    // Out of the way once placed: unless another procedure went in front of ours meanwhile,
    // the dialog's own takes its place again.
    auto pfnSelf = reinterpret_cast<LONG_PTR>(&PlaceDialogProc<bUnicode>);
    LONG_PTR current = bUnicode ? ::GetWindowLongPtrW(hWnd, GWLP_WNDPROC) : ::GetWindowLongPtrA(hWnd, GWLP_WNDPROC);
    // The old procedure is restored only when ours is still the current one. If another procedure
    // sits in front of ours, the property stays and ours keeps forwarding until WM_NCDESTROY
    // removes it.
    if (current == pfnSelf) {
        if (bUnicode)
            ::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(pfnOld));
        else
            ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(pfnOld));
    }
    if (current == pfnSelf || message == WM_NCDESTROY)
        ::RemovePropA(hWnd, kPlaceProcProp);
    // pfnOld was read before the property was removed, so the dialog's own procedure still gets
    // WM_NCDESTROY.
    if (message == WM_NCDESTROY)
        return callOld();
    // The system's boxes stand in the middle of the screen, a template's at the owner's
    // corner. A dialog that became one of ours while it started placed itself.
    if (!CWnd::FromHandlePermanent(hWnd))
        AfxPlaceDialog(hWnd);
    return lResult;
}

// Takes only top-level windows of the standard dialog class that have no permanent object and are
// not yet subclassed by us. The 16-char buffer holds that class name; longer names come back
// truncated and fail the compare.
LRESULT CALLBACK PlaceDialogHook(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_CREATEWND) {
        auto hWnd = reinterpret_cast<HWND>(wParam);
        const CREATESTRUCTA* pcs = reinterpret_cast<CBT_CREATEWNDA*>(lParam)->lpcs;
        char cls[16] = "";
        if (pcs && !(pcs->style & WS_CHILD) && !CWnd::FromHandlePermanent(hWnd) &&
            ::GetClassNameA(hWnd, cls, sizeof cls) && lstrcmpA(cls, "#32770") == 0 &&
            !::GetPropA(hWnd, kPlaceProcProp)) {
            LONG_PTR old = ::IsWindowUnicode(hWnd)
                               ? ::SetWindowLongPtrW(hWnd, GWLP_WNDPROC,
                                                     reinterpret_cast<LONG_PTR>(&PlaceDialogProc<true>))
                               : ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC,
                                                     reinterpret_cast<LONG_PTR>(&PlaceDialogProc<false>));
            // A zero return means no procedure was replaced, so nothing is recorded.
            if (old)
                ::SetPropA(hWnd, kPlaceProcProp, reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(old)));
        }
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

} // namespace

// Reference counted: TRUE, TRUE, FALSE keeps the hook, and a second FALSE removes it. A FALSE
// while the count is already zero is ignored.
void AfxPlaceThreadDialogs(BOOL bOn)
{
    PlaceHookState& st = PlaceState();
    if (bOn && st.nUsers++ == 0)
        st.hHook = ::SetWindowsHookExA(WH_CBT, &PlaceDialogHook, nullptr, ::GetCurrentThreadId());
    else if (!bOn && st.nUsers > 0 && --st.nUsers == 0 && st.hHook) {
        ::UnhookWindowsHookEx(st.hHook);
        st.hHook = nullptr;
    }
}

// Atomic, so it can be set from any thread. It is read for every WM_NCDESTROY reaching AfxWndProc,
// including windows without a permanent object.
std::atomic<void (*)(HWND hWnd)> g_pfnAfxWindowGone{ nullptr };

// The gone callback and the focus note run before the lookup, so they also see windows no object
// is bound to. Those windows get plain default processing.
LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCDESTROY)
        if (void (*pfnGone)(HWND) = g_pfnAfxWindowGone.load())
            pfnGone(hWnd);
    if (message == WM_MOUSEACTIVATE)
        vt::NoteFocusOffer(hWnd, message, lParam);
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    if (!pWnd)
        return ::DefWindowProcA(hWnd, message, wParam, lParam);
    return AfxCallWndProc(pWnd, hWnd, message, wParam, lParam);
}

// ---------------------------------------------------------------------------
// Window classes

BOOL AfxRegisterClass(WNDCLASSA* lpWndClass)
{
    // A class already registered for this instance is accepted as it stands. A second call with
    // other attributes changes nothing and still returns TRUE.
    WNDCLASSA wc;
    if (::GetClassInfoA(lpWndClass->hInstance, lpWndClass->lpszClassName, &wc))
        return TRUE;
    return ::RegisterClassA(lpWndClass) != 0;
}

HCURSOR AfxArrowCursor()
{
    // Loaded once, on first use.
    static const HCURSOR s_hArrow = ::LoadCursor(nullptr, IDC_ARROW);
    return s_hArrow;
}

// The name encodes instance, style, cursor, brush and icon, so equal arguments always return the
// same pointer. The longest name, four pointers plus a style in hex, fits in 128 chars. The mutex
// serialises lookup and registration across threads, and a failed registration is not cached, so a
// later call tries again.
LPCSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon)
{
    static std::mutex lock;
    static auto* names = new std::set<std::string>;   // the returned pointers stay valid
    HINSTANCE hInst = AfxGetInstanceHandle();
    char buf[128];
    wsprintfA(buf, "Afx:%p:%x:%p:%p:%p", (void*)hInst, nClassStyle, (void*)hCursor,
              (void*)hbrBackground, (void*)hIcon);
    std::lock_guard<std::mutex> guard(lock);
    auto it = names->find(buf);
    if (it != names->end())
        return it->c_str();
    WNDCLASSA wc = {};
    wc.style = nClassStyle;
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = hInst;
    wc.hIcon = hIcon;
    wc.hCursor = hCursor;
    wc.hbrBackground = hbrBackground;
    wc.lpszClassName = buf;
    if (!AfxRegisterClass(&wc))
        return nullptr;
    return names->insert(buf).first->c_str();
}

// Called on every default creation; after the first registration, AfxRegisterClass returns early.
LPCSTR AfxGetDefaultWndClass()
{
    static const char name[] = "AfxWnd";
    WNDCLASSA wc = {};
    wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = AfxGetInstanceHandle();
    wc.hCursor = AfxArrowCursor();
    wc.lpszClassName = name;
    AfxRegisterClass(&wc);
    return name;
}

// ---------------------------------------------------------------------------
// Handle maps

CWnd::CWnd()
{
}

// Only stores the handle; the object is not attached, so it stays a temporary wrapper.
CWnd::CWnd(HWND hWnd) : m_hWnd(hWnd)
{
}

// Destroying the window sends WM_NCDESTROY, which normally detaches the object through
// AfxCallWndProc. The second check catches a handle that was already invalid, or a destroy that
// did not detach.
CWnd::~CWnd()
{
    if (m_hWnd && ::IsWindow(m_hWnd) && FromHandlePermanent(m_hWnd) == this)
        ::DestroyWindow(m_hWnd);
    if (m_hWnd && FromHandlePermanent(m_hWnd) == this)
        Detach();
}

HWND CWnd::GetSafeHwnd() const
{
    // Lets callers write pParent->GetSafeHwnd() with a null pParent and get nullptr.
    return AfxIsNullThis(this) ? nullptr : m_hWnd;
}

CWnd* CWnd::FromHandlePermanent(HWND hWnd)
{
    return Windows().LookupPermanent(hWnd);
}

AFX_IMPLEMENT_HANDLE_WRAPPER(CWnd, HWND, Windows, m_hWnd, SetWndHandle)

BOOL CWnd::SubclassWindow(HWND hWnd)
{
    // An object already bound to a window is refused.
    if (!hWnd || !::IsWindow(hWnd) || m_hWnd)
        return FALSE;
    if (!Attach(hWnd))
        return FALSE;
    // PreSubclassWindow runs with the object attached but before AfxWndProc is installed.
    PreSubclassWindow();
    auto old = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
    // If AfxWndProc was already the procedure, m_pfnSuper is not set to it, so DefWindowProc
    // cannot loop back into AfxWndProc.
    if (old != &AfxWndProc)
        m_pfnSuper = old;
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent)
{
    // A null parent gives a null handle to GetDlgItem, so the call fails and FALSE is returned.
    HWND hWndControl = ::GetDlgItem(pParent->GetSafeHwnd(), (int)nID);
    return hWndControl && SubclassWindow(hWndControl);
}

HWND CWnd::UnsubclassWindow()
{
    if (!m_hWnd)
        return nullptr;
    // The saved procedure is put back whatever is currently installed.
    if (m_pfnSuper)
        ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    m_pfnSuper = nullptr;
    return Detach();
}

// ---------------------------------------------------------------------------
// Creation

BOOL CWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!cs.lpszClass)
        cs.lpszClass = AfxGetDefaultWndClass();
    return TRUE;
}

void CWnd::PreSubclassWindow()
{
}

void CWnd::PostNcDestroy()
{
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle,
                    int x, int y, int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu,
                    LPVOID lpParam)
{
    if (m_hWnd)
        return FALSE;   // already a window
    CREATESTRUCTA cs = {};
    cs.dwExStyle = dwExStyle;
    cs.lpszClass = lpszClassName;
    cs.lpszName = lpszWindowName;
    cs.style = (LONG)dwStyle;
    cs.x = x;
    cs.y = y;
    cs.cx = nWidth;
    cs.cy = nHeight;
    cs.hwndParent = hWndParent;
    cs.hMenu = nIDorHMenu;
    cs.hInstance = AfxGetInstanceHandle();
    cs.lpCreateParams = lpParam;
    if (!PreCreateWindow(cs)) {
        PostNcDestroy();
        return FALSE;
    }
    // The hook is armed with the class as PreCreateWindow left it, so windows the system makes
    // first on this thread are skipped.
    AfxHookWindowCreate(this, cs.lpszClass);
    HWND hWnd = ::CreateWindowExA(cs.dwExStyle, cs.lpszClass, cs.lpszName, (DWORD)cs.style, cs.x, cs.y,
                                  cs.cx, cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    if (!AfxUnhookWindowCreate() && !hWnd)
        PostNcDestroy();   // never became a window: nothing else will call it
    return hWnd != nullptr;
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle,
                    const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam)
{
    // The rectangle becomes position and size, and the id travels as the menu argument, which the
    // system reads as a child id for WS_CHILD windows.
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top,
                    rect.right - rect.left, rect.bottom - rect.top, pParentWnd->GetSafeHwnd(),
                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), lpParam);
}

BOOL CWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID, CCreateContext* pContext)
{
    // Always a child, whatever dwStyle holds.
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID,
                    static_cast<LPVOID>(pContext));
}

BOOL CWnd::DestroyWindow()
{
    if (!m_hWnd)
        return FALSE;
    // A permanent object is detached by its own WM_NCDESTROY handling.
    if (FromHandlePermanent(m_hWnd) == this)
        return ::DestroyWindow(m_hWnd);   // WM_NCDESTROY detaches
    HWND hWnd = m_hWnd;
    // A wrapper is not in the map, so nothing detaches it during destruction. It drops its handle
    // itself and takes it back only if DestroyWindow fails.
    m_hWnd = nullptr;                     // a wrapper: just let go
    BOOL ok = ::DestroyWindow(hWnd);
    m_hWnd = ok ? nullptr : hWnd;
    return ok;
}

// ---------------------------------------------------------------------------
// Dispatch

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT lResult = 0;
    if (!OnWndMsg(message, wParam, lParam, &lResult))
        lResult = DefWindowProc(message, wParam, lParam);
    return lResult;
}

// m_pfnSuper is the procedure that subclassing replaced; a window without one gets the system
// default.
LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_pfnSuper)
        return ::CallWindowProcA(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

// Re-sends the innermost message on this thread's stack with its original arguments. Outside any
// dispatch it returns 0.
LRESULT CWnd::Default()
{
    const MSG* pMsg = GetCurrentMessage();
    if (!pMsg)
        return 0;
    return DefWindowProc(pMsg->message, pMsg->wParam, pMsg->lParam);
}

// The pointer stays valid until that message's dispatch ends; the deque keeps it stable while
// deeper messages are pushed.
const MSG* CWnd::GetCurrentMessage()
{
    std::deque<MSG>& stack = MessageStack();
    return stack.empty() ? nullptr : &stack.back();
}

// FALSE means nothing handled the message, and WindowProc then falls back to DefWindowProc. A
// handled WM_COMMAND reports 1.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    LRESULT lResult = 0;
    if (message == WM_COMMAND) {
        if (!OnCommand(wParam, lParam))
            return FALSE;
        if (pResult)
            *pResult = 1;
        return TRUE;
    }
    if (message == WM_NOTIFY) {
        // A WM_NOTIFY without a header pointer is not routed.
        if (!lParam || !OnNotify(wParam, lParam, &lResult))
            return FALSE;
        if (pResult)
            *pResult = lResult;
        return TRUE;
    }

    // A long operation shows the wait cursor wherever the mouse goes.
    if (message == WM_SETCURSOR && AfxHandleSetCursor(this, (UINT)LOWORD(lParam), (UINT)HIWORD(lParam))) {
        if (pResult)
            *pResult = TRUE;
        return TRUE;
    }

    // Messages about a control go to the control's own object first.
    HWND hWndChild = nullptr;
    if (IsCtlColor(message)) {
        hWndChild = reinterpret_cast<HWND>(lParam);
    } else {
        switch (message) {
        case WM_HSCROLL:
        case WM_VSCROLL:
        case WM_CHARTOITEM:
        case WM_VKEYTOITEM:
            hWndChild = reinterpret_cast<HWND>(lParam);
            break;
        case WM_DRAWITEM: {
            auto* p = reinterpret_cast<LPDRAWITEMSTRUCT>(lParam);
            // Owner-drawn menu items have no control window to reflect to.
            if (p && p->CtlType != ODT_MENU)
                hWndChild = p->hwndItem;
            break;
        }
        case WM_MEASUREITEM: {
            auto* p = reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam);
            // WM_MEASUREITEM carries no handle, so the control is found by id; this works only
            // when that control already exists as a child.
            if (p && p->CtlType != ODT_MENU)
                hWndChild = ::GetDlgItem(m_hWnd, (int)p->CtlID);
            break;
        }
        case WM_COMPAREITEM: {
            auto* p = reinterpret_cast<LPCOMPAREITEMSTRUCT>(lParam);
            if (p)
                hWndChild = p->hwndItem;
            break;
        }
        case WM_DELETEITEM: {
            auto* p = reinterpret_cast<LPDELETEITEMSTRUCT>(lParam);
            if (p)
                hWndChild = p->hwndItem;
            break;
        }
        default:
            break;
        }
    }
    // A window never reflects a message to itself.
    if (hWndChild && hWndChild != m_hWnd && ReflectMsg(hWndChild, message, wParam, lParam, &lResult)) {
        if (pResult)
            *pResult = lResult;
        return TRUE;
    }

    // Every WM_CTLCOLOR variant is looked up under the single WM_CTLCOLOR entry, while the real
    // message number still reaches the handler.
    return DispatchToMap(IsCtlColor(message) ? WM_CTLCOLOR : message, message, wParam, lParam, pResult);
}

// pResult may be null; it is written only when a map entry handled the message.
BOOL CWnd::DispatchToMap(UINT nLookup, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    LRESULT lResult = 0;
    AFX_MSG_ARGS a = {};
    a.hWnd = m_hWnd;
    a.message = message;
    a.wParam = wParam;
    a.lParam = lParam;
    a.pResult = &lResult;
    if (!DispatchMapEntry(nLookup, 0, 0, a))
        return FALSE;
    if (pResult)
        *pResult = lResult;
    return TRUE;
}

namespace {
// Collects what an update handler says about one command.
class CTestCmdUI : public CCmdUI
{
public:
    // Records only Enable. The other calls are ignored, so probing a command changes nothing on
    // screen.
    BOOL m_bEnabled = TRUE;
    void Enable(BOOL bOn) override { m_bEnabled = bOn; m_bEnableChanged = TRUE; }
    void SetCheck(int) override {}
    void SetRadio(BOOL) override {}
    void SetText(LPCSTR) override {}
};
} // namespace

// A null lParam means a menu or accelerator. Both sources are forced to CN_COMMAND, and the update
// handler is asked first. If it disabled the command, TRUE is returned without running it. With no
// update handler, m_bEnabled stays TRUE and the command runs.
BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    UINT nID = LOWORD(wParam);
    HWND hWndCtrl = reinterpret_cast<HWND>(lParam);
    int nCode = HIWORD(wParam);
    if (!hWndCtrl) {
        // Menus and accelerators: a disabled command does not run.
        nCode = CN_COMMAND;
        CTestCmdUI state;
        state.m_nID = nID;
        OnCmdMsg(nID, (int)CN_UPDATE_COMMAND_UI, &state, nullptr);
        if (!state.m_bEnabled)
            return TRUE;
    } else {
        // A control's notification is first offered to the control's own object; when that handles
        // it, the parent's map never sees it.
        if (ReflectMsg(hWndCtrl, WM_COMMAND, wParam, lParam, nullptr))
            return TRUE;
    }
    return OnCmdMsg(nID, nCode, nullptr, nullptr);
}

// The notify code is packed with WM_NOTIFY in the high word. Example: NM_CLICK is -2, its low word
// is 0xFFFE, and the lookup code becomes 0x004EFFFE.
BOOL CWnd::OnNotify(WPARAM /*wParam*/, LPARAM lParam, LRESULT* pResult)
{
    auto* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
    if (pNMHDR->hwndFrom && ReflectMsg(pNMHDR->hwndFrom, WM_NOTIFY, (WPARAM)pNMHDR->idFrom, lParam, pResult))
        return TRUE;
    AFX_NOTIFY notify = { pResult, pNMHDR };
    // A tip for a tool that is a window is asked for by its handle: route it by its id.
    UINT nID = AfxGetToolTipCommandId(pNMHDR);
    // (UINT)-1 means the header is not a tip request for a window tool.
    if (nID != (UINT)-1)
        return OnCmdMsg(nID, (int)MAKELONG((WORD)pNMHDR->code, WM_NOTIFY), &notify, nullptr);
    return OnCmdMsg((UINT)pNMHDR->idFrom, (int)MAKELONG((WORD)pNMHDR->code, WM_NOTIFY), &notify, nullptr);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    return ReflectChildNotify(message, wParam, lParam, pResult);
}

// Reflected lookups add WM_REFLECT_BASE and use id 0, so they match the control's own reflection
// entries, with the notification code in the high word. Without a caller pointer, a WM_NOTIFY
// result goes to a local and is dropped.
BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message == WM_COMMAND) {
        if (!OnCmdMsg(0, (int)MAKELONG(HIWORD(wParam), WM_REFLECT_BASE + WM_COMMAND), nullptr, nullptr))
            return FALSE;
        if (pResult)
            *pResult = 1;
        return TRUE;
    }
    LRESULT lResult = 0;
    if (message == WM_NOTIFY) {
        auto* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
        AFX_NOTIFY notify = { pResult ? pResult : &lResult, pNMHDR };
        return OnCmdMsg(0, (int)MAKELONG((WORD)pNMHDR->code, WM_REFLECT_BASE + WM_NOTIFY), &notify, nullptr);
    }
    return DispatchToMap(WM_REFLECT_BASE + (IsCtlColor(message) ? WM_CTLCOLOR : message), message, wParam,
                         lParam, pResult);
}

BOOL CWnd::ReflectLastMsg(HWND hWndChild, LRESULT* pResult)
{
    const MSG* pMsg = GetCurrentMessage();
    if (!pMsg)
        return FALSE;
    return ReflectMsg(hWndChild, pMsg->message, pMsg->wParam, pMsg->lParam, pResult);
}

// Every pretranslated message passes through the tooltip filter; this method never consumes one,
// so the walk continues.
BOOL CWnd::PreTranslateMessage(MSG* pMsg)
{
    FilterToolTipMessage(pMsg);
    return FALSE;
}

// Walks from the message's window up through its parents, including hWndStop, and stops at the
// first TRUE. Windows without permanent objects are skipped but do not end the walk.
BOOL CWnd::WalkPreTranslateTree(HWND hWndStop, MSG* pMsg)
{
    for (HWND hWnd = pMsg->hwnd; hWnd; hWnd = ::GetParent(hWnd)) {
        if (CWnd* pWnd = FromHandlePermanent(hWnd)) {
            if (pWnd->PreTranslateMessage(pMsg))
                return TRUE;
        }
        if (hWnd == hWndStop)
            break;
    }
    return FALSE;
}

// With bOnlyPerm the message skips the window procedure chain and goes straight to AfxCallWndProc,
// so only windows with permanent objects get it. Only direct children are walked unless bDeep is
// set.
void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep, BOOL bOnlyPerm)
{
    for (HWND hChild = ::GetTopWindow(m_hWnd); hChild; hChild = ::GetWindow(hChild, GW_HWNDNEXT)) {
        if (bOnlyPerm) {
            if (CWnd* p = FromHandlePermanent(hChild))
                AfxCallWndProc(p, hChild, message, wParam, lParam);
        } else {
            ::SendMessageA(hChild, message, wParam, lParam);
        }
        if (bDeep && ::GetTopWindow(hChild)) {
            CWnd wnd(hChild);
            wnd.SendMessageToDescendants(message, wParam, lParam, bDeep, bOnlyPerm);
            // The stack wrapper's handle is cleared, so its destructor has nothing to act on.
            wnd.m_hWnd = nullptr;
        }
    }
}

namespace {
struct OwnedFrames {
    HWND hOwner;
    std::vector<HWND> found;
};
// Keeps visible windows owned directly by hOwner, excluding hOwner itself; returning TRUE
// continues the enumeration.
BOOL CALLBACK CollectOwned(HWND hWnd, LPARAM lParam)
{
    auto* p = reinterpret_cast<OwnedFrames*>(lParam);
    if (hWnd != p->hOwner && ::GetWindow(hWnd, GW_OWNER) == p->hOwner && ::IsWindowVisible(hWnd))
        p->found.push_back(hWnd);
    return TRUE;
}
// Puts a floating frame right above its owner when it has got below it: the platform keeps
// owned windows above their owner only while they are there already, and one shown before
// its owner (a layout restored at start) can end up below it, out of sight.
void KeepAboveOwner(HWND hWnd, HWND hOwner)
{
    // Only mini frames that are not topmost are moved.
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    if (!pWnd || !pWnd->IsKindOf(RUNTIME_CLASS(CMiniFrameWnd)) || (::GetWindowLongA(hWnd, GWL_EXSTYLE) & WS_EX_TOPMOST))
        return;
    // Walks the windows above the owner in z-order; finding hWnd there means it is already above.
    for (HWND h = ::GetWindow(hOwner, GW_HWNDPREV); h; h = ::GetWindow(h, GW_HWNDPREV))
        if (h == hWnd)
            return;
    // Inserting after the window directly above the owner puts hWnd immediately above the owner;
    // with nothing above, HWND_TOP is used.
    HWND hAbove = ::GetWindow(hOwner, GW_HWNDPREV);
    ::SetWindowPos(hWnd, hAbove ? hAbove : HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// The window is updated first and then its descendants. IsWindow is checked in between because an
// update handler may destroy the window.
void IdleUpdateTree(HWND hWnd)
{
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    if (!pWnd)
        return;
    AfxCallWndProc(pWnd, hWnd, WM_IDLEUPDATECMDUI, TRUE, 0);
    if (::IsWindow(hWnd))
        pWnd->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
}
} // namespace

namespace {
// A snapshot, since updates may create or destroy windows while the list is walked; callers check
// IsWindow for each entry.
std::vector<HWND> ShownOwned(HWND hOwner)
{
    OwnedFrames owned = { hOwner, {} };
    ::EnumThreadWindows(::GetCurrentThreadId(), &CollectOwned, reinterpret_cast<LPARAM>(&owned));
    return owned.found;
}
} // namespace

void CWnd::RaiseOwnedFrames(HWND hOwner)
{
    for (HWND h : ShownOwned(hOwner))
        if (::IsWindow(h))
            KeepAboveOwner(h, hOwner);
}

// Does nothing while the main window is missing or hidden. Each owned frame is checked again
// before each step, because the previous step may have destroyed it.
void CWnd::SendIdleUpdate(CWnd* pMainWnd)
{
    HWND hMain = pMainWnd->GetSafeHwnd();
    if (!hMain || !::IsWindowVisible(hMain))
        return;
    IdleUpdateTree(hMain);
    // Floating frames owned by the main window.
    for (HWND h : ShownOwned(hMain)) {
        if (::IsWindow(h))
            KeepAboveOwner(h, hMain);
        if (::IsWindow(h))
            IdleUpdateTree(h);
    }
}

// Only direct children are updated, and a single CCmdUI is reused with m_nID and m_pOther reset
// for each child. Ids 0, 0xFFFF and -1 are skipped. A child with its own object gets the first
// chance to update itself.
void CWnd::UpdateDialogControls(CCmdTarget* pTarget, BOOL bDisableIfNoHndler)
{
    if (!pTarget)
        return;
    CCmdUI state;
    for (HWND hChild = ::GetTopWindow(m_hWnd); hChild; hChild = ::GetWindow(hChild, GW_HWNDNEXT)) {
        UINT nID = (UINT)::GetDlgCtrlID(hChild);
        if (nID == 0 || nID == 0xFFFF || nID == (UINT)-1)
            continue;
        state.m_nID = nID;
        state.m_pOther = FromHandle(hChild);
        // A control that updates itself (e.g. a bar) comes first.
        if (CWnd* pPerm = FromHandlePermanent(hChild))
            if (pPerm->OnCmdMsg(nID, (int)CN_UPDATE_COMMAND_UI, &state, nullptr))
                continue;
        state.DoUpdate(pTarget, bDisableIfNoHndler);
    }
}

// ---------------------------------------------------------------------------
// Helpers

void CWnd::ClientToScreen(LPRECT lpRect) const
{
    ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(lpRect));
    ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(lpRect) + 1);
}

void CWnd::ScreenToClient(LPRECT lpRect) const
{
    ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(lpRect));
    ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(lpRect) + 1);
}

// adjustBorder leaves the client edge out of the calculation; a menu bar is never counted.
void CWnd::CalcWindowRect(LPRECT lpClientRect, UINT nAdjustType)
{
    DWORD dwExStyle = GetExStyle();
    if (nAdjustType == adjustBorder)
        dwExStyle &= ~WS_EX_CLIENTEDGE;
    ::AdjustWindowRectEx(lpClientRect, GetStyle(), FALSE, dwExStyle);
}

// Centres on pAlternateOwner, else on the parent for a child or the owner for a top-level window.
// Children use their parent's client coordinates. A top-level window uses the work area of the
// monitor it stands over, and a hidden or minimised owner makes it centre on that work area.
void CWnd::CenterWindow(CWnd* pAlternateOwner)
{
    HWND hCenter = pAlternateOwner ? pAlternateOwner->m_hWnd : nullptr;
    DWORD style = GetStyle();
    if (!hCenter)
        hCenter = (style & WS_CHILD) ? ::GetParent(m_hWnd) : ::GetWindow(m_hWnd, GW_OWNER);
    RECT rcArea, rcCenter, rcWnd;
    ::GetWindowRect(m_hWnd, &rcWnd);
    if (style & WS_CHILD) {
        HWND hParent = ::GetParent(m_hWnd);
        ::GetClientRect(hParent, &rcArea);
        if (hCenter && hCenter != hParent) {
            ::GetWindowRect(hCenter, &rcCenter);
            ::MapWindowPoints(nullptr, hParent, reinterpret_cast<LPPOINT>(&rcCenter), 2);
        } else {
            rcCenter = rcArea;
        }
        ::MapWindowPoints(nullptr, hParent, reinterpret_cast<LPPOINT>(&rcWnd), 2);
    } else {
        // Kept on the screen of what it stands over.
        MONITORINFO mi = {};
        mi.cbSize = sizeof mi;
        if (::GetMonitorInfoA(::MonitorFromWindow(hCenter ? hCenter : m_hWnd, MONITOR_DEFAULTTONEAREST), &mi))
            rcArea = mi.rcWork;
        else
            ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &rcArea, 0);
        if (hCenter && ::IsWindowVisible(hCenter) && !::IsIconic(hCenter))
            ::GetWindowRect(hCenter, &rcCenter);
        else
            rcCenter = rcArea;
    }
    int w = rcWnd.right - rcWnd.left, h = rcWnd.bottom - rcWnd.top;
    int x = (rcCenter.left + rcCenter.right) / 2 - w / 2;
    int y = (rcCenter.top + rcCenter.bottom) / 2 - h / 2;
    // Right and bottom are clamped before left and top, so a window wider than the area ends up
    // with its left edge visible. Example: area 0..1000, width 400, centre 1000 gives x 800, then
    // 1200 > 1000 moves x to 600.
    if (x + w > rcArea.right) x = rcArea.right - w;
    if (x < rcArea.left) x = rcArea.left;
    if (y + h > rcArea.bottom) y = rcArea.bottom - h;
    if (y < rcArea.top) y = rcArea.top;
    ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

CDC* CWnd::GetDC()
{
    return CDC::FromHandle(::GetDC(m_hWnd));
}

CDC* CWnd::GetWindowDC()
{
    return CDC::FromHandle(::GetWindowDC(m_hWnd));
}

int CWnd::ReleaseDC(CDC* pDC)
{
    return pDC ? ::ReleaseDC(m_hWnd, pDC->m_hDC) : 0;
}

// cbSize is filled in for the caller, and TRUE is returned whatever the system call reports.
BOOL CWnd::SetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, BOOL bRedraw)
{
    lpScrollInfo->cbSize = sizeof(SCROLLINFO);
    ::SetScrollInfo(m_hWnd, nBar, lpScrollInfo, bRedraw);
    return TRUE;
}

BOOL CWnd::GetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, UINT nMask)
{
    lpScrollInfo->cbSize = sizeof(SCROLLINFO);
    lpScrollInfo->fMask = nMask;
    return ::GetScrollInfo(m_hWnd, nBar, lpScrollInfo);
}

void CWnd::SetScrollRange(int nBar, int nMinPos, int nMaxPos, BOOL bRedraw)
{
    ::SetScrollRange(m_hWnd, nBar, nMinPos, nMaxPos, bRedraw);
}

void CWnd::GetScrollRange(int nBar, LPINT lpMinPos, LPINT lpMaxPos) const
{
    ::GetScrollRange(m_hWnd, nBar, lpMinPos, lpMaxPos);
}

int CWnd::SetScrollPos(int nBar, int nPos, BOOL bRedraw)
{
    return ::SetScrollPos(m_hWnd, nBar, nPos, bRedraw);
}

int CWnd::GetScrollPos(int nBar) const
{
    return ::GetScrollPos(m_hWnd, nBar);
}

// The highest position the thumb can reach. Example: nMax 99 and nPage 10 give 90; a zero page
// gives nMax.
int CWnd::GetScrollLimit(int nBar)
{
    SCROLLINFO si = {};
    if (!GetScrollInfo(nBar, &si, SIF_RANGE | SIF_PAGE))
        return 0;
    int nPage = si.nPage > 0 ? (int)si.nPage - 1 : 0;
    return si.nMax - nPage;
}

CScrollBar* CWnd::GetScrollBarCtrl(int /*nBar*/) const
{
    return nullptr;
}

CPoint CWnd::GetCaretPos()
{
    POINT pt = {0, 0};
    ::GetCaretPos(&pt);
    return CPoint(pt);
}

// The reported length can exceed the copied text, so ReleaseBuffer() trims the string to the first
// terminator.
void CWnd::GetWindowText(CString& rString) const
{
    int n = ::GetWindowTextLengthA(m_hWnd);
    LPSTR p = rString.GetBuffer(n);
    ::GetWindowTextA(m_hWnd, p, n + 1);
    rString.ReleaseBuffer();
}

int CWnd::GetDlgItemText(int nID, CString& rString) const
{
    HWND hItem = ::GetDlgItem(m_hWnd, nID);
    rString.Empty();
    if (!hItem)
        return 0;
    // A temporary wrapper over the item's handle reads its text.
    CWnd(hItem).GetWindowText(rString);
    return rString.GetLength();
}

// Ids are scanned in ascending order; the first checked one wins, and 0 means none is checked.
int CWnd::GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton) const
{
    for (int id = nIDFirstButton; id <= nIDLastButton; id++)
        if (::IsDlgButtonChecked(m_hWnd, id))
            return id;
    return 0;
}

namespace {
// Nothing is written when the bits already match, and FALSE is returned. Example: style 0x50000000
// with 0x10000000 removed becomes 0x40000000. nFlags (SWP_FRAMECHANGED, for one) is added to a
// SetWindowPos that neither moves, sizes, reorders nor activates.
BOOL ModifyStyleBits(HWND hWnd, int nIndex, DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    DWORD dwStyle = (DWORD)::GetWindowLongA(hWnd, nIndex);
    DWORD dwNew = (dwStyle & ~dwRemove) | dwAdd;
    if (dwStyle == dwNew)
        return FALSE;
    ::SetWindowLongA(hWnd, nIndex, (LONG)dwNew);
    if (nFlags)
        ::SetWindowPos(hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
}
} // namespace

BOOL CWnd::ModifyStyle(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    return ModifyStyleBits(hWnd, GWL_STYLE, dwRemove, dwAdd, nFlags);
}

BOOL CWnd::ModifyStyleEx(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    return ModifyStyleBits(hWnd, GWL_EXSTYLE, dwRemove, dwAdd, nFlags);
}

// An explicit owner takes precedence over the parent.
CWnd* CWnd::GetOwner() const
{
    return m_hWndOwner ? FromHandle(m_hWndOwner) : GetParent();
}

namespace {
HWND ParentOrOwner(HWND hWnd)
{
    if (::GetWindowLongA(hWnd, GWL_STYLE) & WS_CHILD)
        return ::GetParent(hWnd);
    return ::GetWindow(hWnd, GW_OWNER);
}
} // namespace

// Climbs parents only while the window has WS_CHILD, stopping at the first one without it.
CWnd* CWnd::GetTopLevelParent() const
{
    HWND hWnd = m_hWnd;
    while (hWnd && (::GetWindowLongA(hWnd, GWL_STYLE) & WS_CHILD)) {
        HWND hParent = ::GetParent(hWnd);
        if (!hParent)
            break;
        hWnd = hParent;
    }
    return FromHandle(hWnd);
}

// Climbs through parents and owners until a window has neither.
CWnd* CWnd::GetTopLevelOwner() const
{
    HWND hWnd = m_hWnd;
    for (HWND hOwner; hWnd && (hOwner = ParentOrOwner(hWnd)) != nullptr;)
        hWnd = hOwner;
    return FromHandle(hWnd);
}

// With bTopLevel the outermost frame is returned, and hWnd itself counts. Otherwise it is the
// nearest frame above hWnd. Example: a view inside a child frame inside the main frame gives the
// child frame, or the main frame with bTopLevel.
CWnd* CWnd::FindParentFrame(HWND hWnd, bool bTopLevel)
{
    CWnd* pFound = nullptr;
    if (bTopLevel) {
        CWnd* pSelf = FromHandlePermanent(hWnd);
        if (pSelf && pSelf->IsFrameWnd())
            pFound = pSelf;
    }
    for (HWND h = hWnd ? ParentOrOwner(hWnd) : nullptr; h; h = ParentOrOwner(h)) {
        CWnd* p = FromHandlePermanent(h);
        if (p && p->IsFrameWnd()) {
            pFound = p;
            if (!bTopLevel)
                break;
        }
    }
    return pFound;
}

CWnd* CWnd::GetDescendantWindow(int nID, BOOL bOnlyPerm) const
{
    return GetDescendantWindow(m_hWnd, nID, bOnlyPerm);
}

// A direct child with the id is preferred, but a deeper match under it comes first. If that child
// has no object while bOnlyPerm is set, the depth-first search over all children continues.
CWnd* CWnd::GetDescendantWindow(HWND hWnd, int nID, BOOL bOnlyPerm)
{
    if (HWND hChild = ::GetDlgItem(hWnd, nID)) {
        if (::GetTopWindow(hChild)) {
            // A nested window with the same id may be the better match.
            if (CWnd* p = GetDescendantWindow(hChild, nID, bOnlyPerm))
                return p;
        }
        CWnd* p = bOnlyPerm ? FromHandlePermanent(hChild) : FromHandle(hChild);
        if (p)
            return p;
    }
    for (HWND hChild = ::GetTopWindow(hWnd); hChild; hChild = ::GetWindow(hChild, GW_HWNDNEXT)) {
        if (CWnd* p = GetDescendantWindow(hChild, nID, bOnlyPerm))
            return p;
    }
    return nullptr;
}

// point is in client coordinates. The tool is the visible child under it, registered by handle
// with its text fetched through the tip's callback. -1 means no tool.
INT_PTR CWnd::OnToolHitTest(CPoint point, TOOLINFOA* pTI) const
{
    HWND hChild = ::ChildWindowFromPointEx(m_hWnd, point, CWP_SKIPINVISIBLE | CWP_SKIPTRANSPARENT);
    if (!hChild || hChild == m_hWnd || !(::GetWindowLongA(hChild, GWL_STYLE) & WS_VISIBLE))
        return -1;
    int nID = ::GetDlgCtrlID(hChild);
    if (nID == 0 || nID == -1 || nID == 0xFFFF)
        return -1;
    if (pTI) {
        pTI->hwnd = m_hWnd;
        pTI->uId = reinterpret_cast<UINT_PTR>(hChild);
        pTI->uFlags |= TTF_IDISHWND;
        pTI->lpszText = LPSTR_TEXTCALLBACKA;
    }
    return nID;
}

// Only the flag is stored; the previous value is returned.
BOOL CWnd::EnableToolTips(BOOL bEnable)
{
    BOOL bOld = m_bToolTipsEnabled;
    m_bToolTipsEnabled = bEnable;
    return bOld;
}

// A null caption uses the application name, and null text becomes empty.
int CWnd::MessageBox(LPCSTR lpszText, LPCSTR lpszCaption, UINT nType)
{
    if (!lpszCaption)
        lpszCaption = AfxGetAppName();
    return vt::ShowBox(m_hWnd, lpszText ? lpszText : "", lpszCaption, nType);
}

// ---------------------------------------------------------------------------
// Standard handlers

int CWnd::OnCreate(LPCREATESTRUCT) { return (int)Default(); }
// Each default handler ignores its arguments and re-sends the current message through Default, so
// changed arguments never reach default processing. These handlers must run while their own
// message is being dispatched.
BOOL CWnd::OnNcCreate(LPCREATESTRUCT) { return (BOOL)Default(); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnNcDestroy() { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnPaint() { Default(); }
void CWnd::OnNcPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return (BOOL)Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnEnable(BOOL) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnMButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return (BOOL)Default(); }
int CWnd::OnMouseActivate(CWnd*, UINT, UINT) { return (int)Default(); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return (BOOL)Default(); }
LRESULT CWnd::OnNcHitTest(CPoint) { return (LRESULT)Default(); }
void CWnd::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS*) { Default(); }
BOOL CWnd::OnNcActivate(BOOL) { return (BOOL)Default(); }
void CWnd::OnNcMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnNcLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnNcLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnNcLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnNcRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnNcRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysChar(UINT, UINT, UINT) { Default(); }
UINT CWnd::OnGetDlgCode() { return (UINT)Default(); }
void CWnd::OnVScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnHScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
void CWnd::OnActivateApp(BOOL, DWORD) { Default(); }
void CWnd::OnMDIActivate(BOOL, CWnd*, CWnd*) { Default(); }
void CWnd::OnInitMenu(CMenu*) { Default(); }
void CWnd::OnInitMenuPopup(CMenu*, UINT, BOOL) { Default(); }
void CWnd::OnMenuSelect(UINT, UINT, HMENU) { Default(); }
void CWnd::OnEnterMenuLoop(BOOL) { Default(); }
void CWnd::OnExitMenuLoop(BOOL) { Default(); }
void CWnd::OnEnterIdle(UINT, CWnd*) { Default(); }
void CWnd::OnWindowPosChanging(WINDOWPOS*) { Default(); }
void CWnd::OnWindowPosChanged(WINDOWPOS*) { Default(); }
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) { Default(); }
void CWnd::OnSysColorChange() { Default(); }
void CWnd::OnSettingChange(UINT, LPCSTR) { Default(); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
void CWnd::OnCaptureChanged(CWnd*) { Default(); }
void CWnd::OnCancelMode() { Default(); }
void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT) { Default(); }
void CWnd::OnMeasureItem(int, LPMEASUREITEMSTRUCT) { Default(); }
void CWnd::OnParentNotify(UINT, LPARAM) { Default(); }
void CWnd::OnDropFiles(HDROP) { Default(); }
HBRUSH CWnd::OnCtlColor(CDC*, CWnd*, UINT) { return (HBRUSH)Default(); }

// ---------------------------------------------------------------------------
// CCmdUI

namespace {
// A null override means the built-in dot is used. The set call only stores the handle.
HBITMAP& RadioDotOverride()
{
    static HBITMAP h = nullptr;
    return h;
}

// A monochrome bitmap the size of a menu check mark: white, with a black dot. Example: 15x15 gives
// d 6 and x = y = 4. If the DC cannot be made, the undrawn bitmap is returned.
HBITMAP MakeDefaultRadioDot()
{
    int cx = ::GetSystemMetrics(SM_CXMENUCHECK), cy = ::GetSystemMetrics(SM_CYMENUCHECK);
    HBITMAP hbm = ::CreateBitmap(cx, cy, 1, 1, nullptr);
    HDC hdc = ::CreateCompatibleDC(nullptr);
    if (!hbm || !hdc) {
        if (hdc)
            ::DeleteDC(hdc);
        return hbm;
    }
    HGDIOBJ old = ::SelectObject(hdc, hbm);
    ::PatBlt(hdc, 0, 0, cx, cy, WHITENESS);
    HGDIOBJ oldBrush = ::SelectObject(hdc, ::GetStockObject(BLACK_BRUSH));
    HGDIOBJ oldPen = ::SelectObject(hdc, ::GetStockObject(BLACK_PEN));
    int d = (cx < cy ? cx : cy) / 3 + 1;
    int x = (cx - d) / 2, y = (cy - d) / 2;
    ::Ellipse(hdc, x, y, x + d, y + d);
    ::SelectObject(hdc, oldPen);
    ::SelectObject(hdc, oldBrush);
    ::SelectObject(hdc, old);
    ::DeleteDC(hdc);
    return hbm;
}
} // namespace

HBITMAP AfxGetRadioDotBitmap()
{
    if (HBITMAP h = RadioDotOverride())
        return h;
    // Built once, on first need, when no override is set.
    static HBITMAP hDefault = MakeDefaultRadioDot();
    return hDefault;
}

void AfxSetRadioDotBitmap(HBITMAP hbm)
{
    RadioDotOverride() = hbm;
}

CCmdUI::CCmdUI()
{
}

// Menu items are addressed by position. A popup's own item returns early, leaving m_bEnableChanged
// unset.
void CCmdUI::Enable(BOOL bOn)
{
    if (m_pMenu) {
        if (m_pSubMenu)
            return;   // a popup's own item follows its first command only when asked
        m_pMenu->EnableMenuItem(m_nIndex, MF_BYPOSITION | (bOn ? MF_ENABLED : (MF_DISABLED | MF_GRAYED)));
    } else if (HWND hWnd = m_pOther->GetSafeHwnd()) {
        // Disabling the focus window would strand the keyboard: move on first.
        if (!bOn && ::GetFocus() == hWnd) {
            // WM_NEXTDLGCTL with wParam 0 and lParam FALSE moves the focus to the next control in
            // tab order before this one is disabled.
            HWND hParent = ::GetParent(hWnd);
            if (hParent)
                ::SendMessageA(hParent, WM_NEXTDLGCTL, 0, FALSE);
        }
        ::EnableWindow(hWnd, bOn);
    }
    m_bEnableChanged = TRUE;
}

void CCmdUI::SetCheck(int nCheck)
{
    if (m_pMenu) {
        if (m_pSubMenu)
            return;
        m_pMenu->CheckMenuItem(m_nIndex, MF_BYPOSITION | (nCheck ? MF_CHECKED : MF_UNCHECKED));
    } else if (HWND hWnd = m_pOther->GetSafeHwnd()) {
        // Only windows that report DLGC_BUTTON get BM_SETCHECK.
        if (::SendMessageA(hWnd, WM_GETDLGCODE, 0, 0) & DLGC_BUTTON)
            ::SendMessageA(hWnd, BM_SETCHECK, (WPARAM)nCheck, 0);
    }
}

void CCmdUI::SetRadio(BOOL bOn)
{
    SetCheck(bOn ? 1 : 0);
    // The dot replaces the item's checked mark; passing null when off restores the default.
    if (m_pMenu && !m_pSubMenu)
        m_pMenu->SetMenuItemBitmaps(m_nIndex, MF_BYPOSITION, nullptr, bOn ? AfxGetRadioDotBitmap() : nullptr);
}

void CCmdUI::SetText(LPCSTR lpszText)
{
    if (!lpszText)
        lpszText = "";
    if (m_pMenu) {
        if (m_pSubMenu)
            return;
        // The enabled and checked flags are kept, while type bits that would stop the item being a
        // plain string are removed.
        UINT state = m_pMenu->GetMenuState(m_nIndex, MF_BYPOSITION);
        state &= ~(MF_BITMAP | MF_OWNERDRAW | MF_SEPARATOR | MF_POPUP | 0xFF00);
        m_pMenu->ModifyMenu(m_nIndex, MF_BYPOSITION | MF_STRING | state, m_nID, lpszText);
    } else if (HWND hWnd = m_pOther->GetSafeHwnd()) {
        // Unchanged text is not set again (no flicker).
        int n = ::GetWindowTextLengthA(hWnd);
        // One extra byte holds the terminator, which the resize then drops.
        std::string cur(n + 1, '\0');
        ::GetWindowTextA(hWnd, &cur[0], n + 1);
        cur.resize(n);
        if (cur != lpszText)
            ::SetWindowTextA(hWnd, lpszText);
    }
}

// Id 0 updates nothing and returns TRUE. m_bEnableChanged is reset so it shows whether the update
// handler called Enable. If not, and auto-disable is on, the result of a CN_COMMAND lookup
// carrying an AFX_CMDHANDLERINFO decides whether the item is enabled.
BOOL CCmdUI::DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHandler)
{
    if (!pTarget || m_nID == 0)
        return TRUE;
    m_bEnableChanged = FALSE;
    BOOL bResult = pTarget->OnCmdMsg(m_nID, (int)CN_UPDATE_COMMAND_UI, this, nullptr);
    if (bDisableIfNoHandler && !m_bEnableChanged) {
        AFX_CMDHANDLERINFO info = { nullptr, nullptr };
        BOOL bHandler = pTarget->OnCmdMsg(m_nID, CN_COMMAND, this, &info);
        Enable(bHandler);
    }
    return bResult;
}

// Separators (id 0) and cascading items (id -1) are skipped; ids from 0xF000 up never take
// auto-disable.
void AfxUpdateMenuPopup(CCmdTarget* pTarget, CMenu* pPopup, BOOL bDisableIfNoHandler)
{
    if (!pTarget || !pPopup || !pPopup->m_hMenu)
        return;
    CCmdUI state;
    state.m_pMenu = pPopup;
    state.m_nIndexMax = pPopup->GetMenuItemCount();
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; state.m_nIndex++) {
        state.m_nID = pPopup->GetMenuItemID((int)state.m_nIndex);
        if (state.m_nID == 0)
            continue;   // separator
        if (state.m_nID == (UINT)-1) {
            // A cascading item follows nothing itself.
            continue;
        }
        state.m_pSubMenu = nullptr;
        // System commands have no handlers in maps: never disabled for that.
        state.DoUpdate(pTarget, bDisableIfNoHandler && state.m_nID < 0xF000);
        // The handler may have added or removed items.
        UINT nCount = pPopup->GetMenuItemCount();
        // Example: at index 2 of 5 items, the handler removes the item before it. Index drops to
        // 1, the skip moves past the current command to 2, and the loop step reaches 3, the item
        // that followed. A growing count only raises the limit.
        if (nCount < state.m_nIndexMax) {
            state.m_nIndex -= (state.m_nIndexMax - nCount);
            while (state.m_nIndex < nCount && pPopup->GetMenuItemID((int)state.m_nIndex) == state.m_nID)
                state.m_nIndex++;
        }
        state.m_nIndexMax = nCount;
    }
}
