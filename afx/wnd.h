// CWnd: windows wrapped by C++ objects, the handle maps, the creation hook,
// dispatch through message maps, reflection and the standard handlers.
#pragma once
#include <windows.h>
#include <commctrl.h>
#include "afx/cmdtarget.h"
#include "afx/geometry.h"
#include "afx/gdi.h"
#include "afx/menu.h"
#include "afx/string.h"

#define afx_msg

#ifndef WM_CTLCOLOR
// Defined here only when the headers lack it. The crackers below still work out which kind of
// control from a.message - WM_CTLCOLORMSGBOX, so a.message must keep the real WM_CTLCOLOR* id, not
// this shared key. For WM_CTLCOLOREDIT that gives 1, CTLCOLOR_EDIT.
#define WM_CTLCOLOR 0x0019   // all WM_CTLCOLOR* messages share one map entry
#endif

// Bar styles the tool-tip machinery reads (see CWnd::GetToolTipStyle).
#ifndef CBRS_TOOLTIPS
#define CBRS_TOOLTIPS 0x0010L
#endif
#ifndef CBRS_FLYBY
// The two bits combine. GetToolTipStyle may return either bit, both bits or neither, and each bit
// turns one behaviour on by itself.
#define CBRS_FLYBY 0x0020L
#endif

// Forward-declared only. GetParentFrame's default template argument names it, and its static_cast
// needs the full definition only where that template is instantiated.
class CFrameWnd;
// Only Create's optional last parameter uses it, and only through a pointer, so a declaration is
// enough.
struct CCreateContext;

// Each object stands for at most one window through m_hWnd. Inline members forward m_hWnd to the
// matching API call. Members that return windows wrap the result handle with FromHandle.
class CWnd : public CCmdTarget
{
    DECLARE_DYNCREATE(CWnd)
public:
    CWnd();
    explicit CWnd(HWND hWnd);   // a plain wrapper (no map entry)
    ~CWnd() override;
    // Neither copyable nor assignable. Window objects travel by pointer or reference, as
    // FromHandle's results do.
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    // The wrapped handle, nullptr until the object gets a window. operator HWND, the comparisons
    // and every inline wrapper read it directly, so calling them on an object with no window
    // passes NULL to the API.
    HWND m_hWnd = nullptr;

    // Insert-after markers for SetWindowPos.
    static const CWnd wndTop;
    // SetWindowPos hands the marker's m_hWnd straight to ::SetWindowPos as the insert-after
    // handle. A marker works only through the handle value it holds, never as a real window.
    static const CWnd wndBottom;
    static const CWnd wndTopMost;
    static const CWnd wndNoTopMost;

    // Reads the member directly, so unlike GetSafeHwnd it needs a real object.
    operator HWND() const { return m_hWnd; }
    // Safe on a NULL pointer.
    HWND GetSafeHwnd() const;
    // Compares handles, not addresses. A permanent object and a temporary wrapper for the same
    // window compare equal, and two objects with no window (both nullptr) do too.
    BOOL operator==(const CWnd& wnd) const { return wnd.m_hWnd == m_hWnd; }
    BOOL operator!=(const CWnd& wnd) const { return wnd.m_hWnd != m_hWnd; }

    // Handle maps: the permanent object when there is one, else a temporary
    // wrapper freed at idle. NULL for a NULL handle.
    static CWnd* FromHandle(HWND hWnd);
    // Unlike FromHandle, it gives back only an object already registered for the handle. Callers
    // that must keep a pointer past idle can use it, because a temporary wrapper would be freed
    // under them.
    static CWnd* FromHandlePermanent(HWND hWnd);
    // Frees the temporary wrappers from FromHandle. Any such pointer a caller still holds dangles
    // after this, so results of GetParent, GetFocus, GetDlgItem and the like must not be kept
    // across idle.
    static void DeleteTempMap();
    BOOL Attach(HWND hWndNew);
    HWND Detach();

    // Routes the window's messages through this object from now on.
    BOOL SubclassWindow(HWND hWnd);
    // Subclasses the parent's child with id nID. Messages the control received before this call,
    // such as its WM_CREATE, never reached the object.
    BOOL SubclassDlgItem(UINT nID, CWnd* pParent);
    HWND UnsubclassWindow();

    // Creation. Create makes a child window; CreateEx any window.
    virtual BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                        CWnd* pParentWnd, UINT nID, CCreateContext* pContext = NULL);
    // As with CreateWindowEx, nIDorHMenu carries the id for a child window and the menu handle for
    // any other window.
    BOOL CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle,
                  int x, int y, int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu,
                  LPVOID lpParam = NULL);
    BOOL CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle,
                  const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam = NULL);
    virtual BOOL DestroyWindow();
    // A NULL class lets the window choose; FALSE cancels the creation.
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    virtual void PreSubclassWindow();
    // After the last message; self-deleting windows delete themselves here.
    virtual void PostNcDestroy();
    // GetParentFrame and GetTopLevelFrame treat any object whose override returns TRUE as a frame
    // and static_cast it to the requested type. A class returning TRUE must therefore really
    // derive from the frame type callers ask for.
    virtual BOOL IsFrameWnd() const { return FALSE; }

    // Dispatch.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Returns TRUE when a handler took the message, with the reply in *pResult. FALSE leaves the
    // message for the default procedure.
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    // Dialog navigation (IsDialogMessage) of keyboard and mouse input, with
    // this window as the dialog.
    BOOL PreTranslateInput(MSG* pMsg)
    {
        // Only client-area mouse messages fall in WM_MOUSEFIRST..WM_MOUSELAST. Non-client ones
        // such as WM_NCMOUSEMOVE lie below that range and skip dialog navigation, as do timer and
        // paint messages.
        bool input = (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST) ||
                     (pMsg->message >= WM_MOUSEFIRST && pMsg->message <= WM_MOUSELAST);
        // Short-circuit order keeps IsDialogMessageA from ever seeing a NULL m_hWnd or a non-input
        // message. TRUE means the dialog manager has already handled the message, and the caller
        // must neither translate nor dispatch it.
        return input && m_hWnd && ::IsDialogMessageA(m_hWnd, pMsg);
    }
    // wParam's low word is the command id and its high word the notification code. lParam is the
    // control's handle, or 0 for menus and accelerators.
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    // lParam points at the NMHDR that opens every notification structure. wParam is the sending
    // control's id.
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    // A notification the parent received, offered to this control first.
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    // Offers the parent's notification to this control's reflected handlers. DispatchToMap, which
    // handles reflection, is private and takes a lookup id apart from the message.
    BOOL ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    static BOOL ReflectLastMsg(HWND hWndChild, LRESULT* pResult = NULL);
    // The default procedure with the message being handled.
    LRESULT Default();
    // The message being dispatched on this thread (innermost); NULL outside dispatch.
    static const MSG* GetCurrentMessage();
    WNDPROC m_pfnSuper = nullptr;

    // Pre-translation from the message's window up through its parents,
    // stopping after hWndStop.
    static BOOL WalkPreTranslateTree(HWND hWndStop, MSG* pMsg);
    // WM_IDLEUPDATECMDUI to the window, its descendants and the frames it owns.
    static void SendIdleUpdate(CWnd* pMainWnd);
    // Puts the shown floating frames the window owns right above it (none may stay under it).
    static void RaiseOwnedFrames(HWND hOwner);
    // Command update for each child control with an id (see CCmdUI).
    void UpdateDialogControls(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);

    // Messages.
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const
        { return ::SendMessageA(m_hWnd, message, wParam, lParam); }
    // Returns once the message is queued, so the result only says whether queueing succeeded.
    // Anything lParam points to must stay alive until the window processes it.
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const
        { return ::PostMessageA(m_hWnd, message, wParam, lParam); }
    // bDeep and bOnlyPerm have the same meaning as the flags on GetDescendantWindow. Messages are
    // sent, not posted, so each descendant handles the message before this returns.
    void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0,
                                  BOOL bDeep = TRUE, BOOL bOnlyPerm = FALSE);

    // Geometry.
    void GetClientRect(LPRECT lpRect) const { ::GetClientRect(m_hWnd, lpRect); }
    // Screen coordinates, unlike GetClientRect, whose left and top are always 0. Convert with
    // ScreenToClient before mixing the two.
    void GetWindowRect(LPRECT lpRect) const { ::GetWindowRect(m_hWnd, lpRect); }
    void ClientToScreen(LPPOINT lpPoint) const { ::ClientToScreen(m_hWnd, lpPoint); }
    // Converts both corners of the rectangle, so the width and height stay the same.
    void ClientToScreen(LPRECT lpRect) const;
    void ScreenToClient(LPPOINT lpPoint) const { ::ScreenToClient(m_hWnd, lpPoint); }
    void ScreenToClient(LPRECT lpRect) const;
    // GetSafeHwnd tolerates a NULL pwndTo. A NULL target then maps the points into screen
    // coordinates, as ::MapWindowPoints does for a NULL handle.
    void MapWindowPoints(CWnd* pwndTo, LPPOINT lpPoint, UINT nCount) const
        { ::MapWindowPoints(m_hWnd, pwndTo->GetSafeHwnd(), lpPoint, nCount); }
    // A RECT is laid out as two POINTs (left/top, then right/bottom), which is why the count is 2.
    void MapWindowPoints(CWnd* pwndTo, LPRECT lpRect) const
        { ::MapWindowPoints(m_hWnd, pwndTo->GetSafeHwnd(), reinterpret_cast<LPPOINT>(lpRect), 2); }
    void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE)
        { ::MoveWindow(m_hWnd, x, y, nWidth, nHeight, bRepaint); }
    // Turns the rectangle's corners into position and size. {10, 20, 110, 70} becomes x 10, y 20,
    // width 100, height 50.
    void MoveWindow(LPCRECT lpRect, BOOL bRepaint = TRUE)
        { MoveWindow(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, bRepaint); }
    // A NULL pWndInsertAfter passes nullptr, the same value as HWND_TOP. Callers that do not want
    // the Z order to change must include SWP_NOZORDER in nFlags.
    BOOL SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags)
        { return ::SetWindowPos(m_hWnd, pWndInsertAfter ? pWndInsertAfter->m_hWnd : nullptr, x, y, cx, cy, nFlags); }
    // Window rectangle for a wanted client rectangle (adjustBorder: scroll bars too).
    enum AdjustType { adjustBorder = 0, adjustOutside = 1 };
    // Enlarges lpClientRect in place from a client rectangle to the window rectangle that would
    // produce it. adjustOutside leaves the scroll bars out.
    virtual void CalcWindowRect(LPRECT lpClientRect, UINT nAdjustType = adjustBorder);
    void CenterWindow(CWnd* pAlternateOwner = NULL);
    // Sets length before the call because ::GetWindowPlacement requires it, so callers need not.
    BOOL GetWindowPlacement(WINDOWPLACEMENT* lpwndpl) const
        { lpwndpl->length = sizeof(WINDOWPLACEMENT); return ::GetWindowPlacement(m_hWnd, lpwndpl); }
    // Unlike GetWindowPlacement, this wrapper does not set length, so the caller's structure must
    // already have it set.
    BOOL SetWindowPlacement(const WINDOWPLACEMENT* lpwndpl) { return ::SetWindowPlacement(m_hWnd, lpwndpl); }
    BOOL IsIconic() const { return ::IsIconic(m_hWnd); }
    BOOL IsZoomed() const { return ::IsZoomed(m_hWnd); }
    void BringWindowToTop() { ::BringWindowToTop(m_hWnd); }

    // Painting.
    void Invalidate(BOOL bErase = TRUE) { ::InvalidateRect(m_hWnd, nullptr, bErase); }
    // A NULL lpRect invalidates the whole client area. bErase marks the background for erasing
    // before the next WM_PAINT.
    void InvalidateRect(LPCRECT lpRect, BOOL bErase = TRUE) { ::InvalidateRect(m_hWnd, lpRect, bErase); }
    // A NULL lpRect validates the whole client area, which cancels the WM_PAINT pending for it.
    void ValidateRect(LPCRECT lpRect) { ::ValidateRect(m_hWnd, lpRect); }
    void InvalidateRgn(HRGN hRgn, BOOL bErase = TRUE) { ::InvalidateRgn(m_hWnd, hRgn, bErase); }
    // Sends WM_PAINT at once, skipping the queue, when the update region is not empty, and does
    // nothing otherwise.
    void UpdateWindow() { ::UpdateWindow(m_hWnd); }
    // The default flags invalidate, erase and repaint synchronously, so the window is redrawn
    // before this returns.
    BOOL RedrawWindow(LPCRECT lpRectUpdate = NULL, HRGN hrgnUpdate = NULL,
                      UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE)
        { return ::RedrawWindow(m_hWnd, lpRectUpdate, hrgnUpdate, flags); }
    // NULL lpRect scrolls the whole client area. The uncovered strip is invalidated and painted by
    // the next WM_PAINT.
    void ScrollWindow(int xAmount, int yAmount, LPCRECT lpRect = NULL, LPCRECT lpClipRect = NULL)
        { ::ScrollWindow(m_hWnd, xAmount, yAmount, lpRect, lpClipRect); }
    // The returned CDC wraps a common device context that must go back through ReleaseDC once
    // drawing is done.
    CDC* GetDC();
    // Covers the whole window, including the caption and borders, with its origin at the window's
    // top-left corner rather than the client area's.
    CDC* GetWindowDC();
    int ReleaseDC(CDC* pDC);
    // Needed after changing a menu bar's items, because the system does not redraw the bar by
    // itself.
    void DrawMenuBar() { ::DrawMenuBar(m_hWnd); }
    CMenu* GetMenu() const { return CMenu::FromHandle(::GetMenu(m_hWnd)); }
    // Passing NULL removes the menu bar. ::SetMenu does not destroy the menu it replaces, so the
    // caller still owns that menu.
    BOOL SetMenu(CMenu* pMenu) { return ::SetMenu(m_hWnd, pMenu ? pMenu->m_hMenu : nullptr); }
    // With bRevert TRUE, the system menu goes back to its default copy and the result is NULL.
    CMenu* GetSystemMenu(BOOL bRevert) const { return CMenu::FromHandle(::GetSystemMenu(m_hWnd, bRevert)); }

    // Scroll bars.
    BOOL SetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, BOOL bRedraw = TRUE);
    BOOL GetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, UINT nMask = SIF_ALL);
    // Setting nMinPos equal to nMaxPos hides the standard scroll bar.
    void SetScrollRange(int nBar, int nMinPos, int nMaxPos, BOOL bRedraw = TRUE);
    void GetScrollRange(int nBar, LPINT lpMinPos, LPINT lpMaxPos) const;
    int SetScrollPos(int nBar, int nPos, BOOL bRedraw = TRUE);
    int GetScrollPos(int nBar) const;
    int GetScrollLimit(int nBar);
    // nBar may be SB_HORZ, SB_VERT, SB_BOTH or SB_CTL, as ::ShowScrollBar accepts them.
    void ShowScrollBar(UINT nBar, BOOL bShow = TRUE) { ::ShowScrollBar(m_hWnd, nBar, bShow); }
    BOOL EnableScrollBar(int nSBFlags, UINT nArrowFlags = ESB_ENABLE_BOTH)
        { return ::EnableScrollBar(m_hWnd, nSBFlags, nArrowFlags); }
    // A sibling scroll-bar control standing in for the window's own bar (none here).
    virtual CScrollBar* GetScrollBarCtrl(int nBar) const;

    // Timers, capture, focus.
    UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer = NULL)
        { return ::SetTimer(m_hWnd, nIDEvent, nElapse, lpfnTimer); }
    // With a window, SetTimer uses nIDEvent as given, and reusing an id replaces the old timer.
    // KillTimer needs that same id and window.
    BOOL KillTimer(UINT_PTR nIDEvent) { return ::KillTimer(m_hWnd, nIDEvent); }
    // Returns the window that held the capture before, as FromHandle gives it. It may be a
    // temporary wrapper, or NULL if nothing had the capture.
    CWnd* SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }
    // Only capture held by a window of the calling thread is seen.
    static CWnd* GetCapture() { return FromHandle(::GetCapture()); }
    // Returns the window that had the focus before, or NULL when none had it. The same
    // temporary-wrapper rule applies as for every FromHandle result.
    CWnd* SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
    static CWnd* GetFocus() { return FromHandle(::GetFocus()); }
    static CWnd* GetActiveWindow() { return FromHandle(::GetActiveWindow()); }
    CWnd* SetActiveWindow() { return FromHandle(::SetActiveWindow(m_hWnd)); }
    // The system may refuse the request, so callers should check the result rather than assume the
    // window came forward.
    BOOL SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }
    static CWnd* GetForegroundWindow() { return FromHandle(::GetForegroundWindow()); }
    static CWnd* GetDesktopWindow() { return FromHandle(::GetDesktopWindow()); }
    // The point is in screen coordinates.
    static CWnd* WindowFromPoint(POINT point) { return FromHandle(::WindowFromPoint(point)); }
    // The point is in this window's client coordinates. The result is this window itself when the
    // point is inside it but over no child, and NULL when the point is outside.
    CWnd* ChildWindowFromPoint(POINT point, UINT nFlags = CWP_ALL) const
        { return FromHandle(::ChildWindowFromPointEx(m_hWnd, point, nFlags)); }

    // Caret.
    void CreateSolidCaret(int nWidth, int nHeight) { ::CreateCaret(m_hWnd, nullptr, nWidth, nHeight); }
    // A nullptr bitmap makes a solid caret. The new caret starts hidden, so ShowCaret must follow.
    void ShowCaret() { ::ShowCaret(m_hWnd); }
    // Hiding is counted. Each HideCaret needs its own ShowCaret before the caret appears again.
    void HideCaret() { ::HideCaret(m_hWnd); }
    // Static because the caret is not tied to an object. The point is in the client coordinates of
    // the window that owns the caret.
    static void SetCaretPos(POINT point) { ::SetCaretPos(point.x, point.y); }
    static CPoint GetCaretPos();

    // Text and font.
    void SetWindowText(LPCSTR lpszString) { ::SetWindowTextA(m_hWnd, lpszString); }
    // nMaxCount counts the terminator, and the result does not. A 5-char buffer given "Hello
    // World" gets "Hell" and returns 4.
    int GetWindowText(LPSTR lpszStringBuf, int nMaxCount) const
        { return ::GetWindowTextA(m_hWnd, lpszStringBuf, nMaxCount); }
    void GetWindowText(CString& rString) const;
    // The length may be larger than the text later copied, so it is a bound for sizing a buffer,
    // not an exact count.
    int GetWindowTextLength() const { return ::GetWindowTextLengthA(m_hWnd); }
    // The window keeps only the handle, so the font must outlive the window. bRedraw travels in
    // lParam.
    void SetFont(HFONT hFont, BOOL bRedraw = TRUE) { SendMessage(WM_SETFONT, (WPARAM)hFont, bRedraw); }
    // NULL means the control is drawing with the system font.
    HFONT GetFont() const { return (HFONT)SendMessage(WM_GETFONT); }

    // Styles.
    DWORD GetStyle() const { return (DWORD)::GetWindowLongA(m_hWnd, GWL_STYLE); }
    // Reads GWL_EXSTYLE as a 32-bit value, which is the whole width of the extended style.
    DWORD GetExStyle() const { return (DWORD)::GetWindowLongA(m_hWnd, GWL_EXSTYLE); }
    // nFlags non-zero: SetWindowPos with these flags so the frame is redrawn.
    BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0)
        { return ModifyStyle(m_hWnd, dwRemove, dwAdd, nFlags); }
    // nFlags works as for ModifyStyle, with the extended style as the value changed.
    BOOL ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0)
        { return ModifyStyleEx(m_hWnd, dwRemove, dwAdd, nFlags); }
    // The static forms take any handle, so they work on windows that have no object.
    static BOOL ModifyStyle(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags);
    static BOOL ModifyStyleEx(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags);

    // State.
    BOOL ShowWindow(int nCmdShow) { return ::ShowWindow(m_hWnd, nCmdShow); }
    // TRUE only when this window and all of its ancestors have WS_VISIBLE. The window may still be
    // covered or off screen.
    BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
    // Returns the previous state, inverted: TRUE means the window was disabled before the call.
    BOOL EnableWindow(BOOL bEnable = TRUE) { return ::EnableWindow(m_hWnd, bEnable); }
    BOOL IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
    // TRUE for any descendant, not only direct children. A NULL pWnd gives FALSE through
    // GetSafeHwnd.
    BOOL IsChild(const CWnd* pWnd) const { return ::IsChild(m_hWnd, pWnd->GetSafeHwnd()); }
    BOOL IsWindow() const { return ::IsWindow(m_hWnd); }

    // Relatives.
    CWnd* GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
    // A NULL pWndNewParent makes the desktop the parent. The result is the old parent, wrapped by
    // FromHandle.
    CWnd* SetParent(CWnd* pWndNewParent) { return FromHandle(::SetParent(m_hWnd, pWndNewParent->GetSafeHwnd())); }
    // The owner, which for child windows may be set apart from the parent.
    CWnd* GetOwner() const;
    // Changes only this object's m_hWndOwner. The system's owner of the window stays as it was, so
    // ::GetWindow with GW_OWNER does not see the change.
    void SetOwner(CWnd* pOwnerWnd) { m_hWndOwner = pOwnerWnd ? pOwnerWnd->m_hWnd : nullptr; }
    CWnd* GetTopLevelParent() const;
    CWnd* GetTopLevelOwner() const;
    // nCmd is a GW_* code. A NULL result means the window has no such relative.
    CWnd* GetWindow(UINT nCmd) const { return FromHandle(::GetWindow(m_hWnd, nCmd)); }
    CWnd* GetLastActivePopup() const { return FromHandle(::GetLastActivePopup(m_hWnd)); }
    // Looks only at direct children. GetDescendantWindow searches deeper levels.
    CWnd* GetDlgItem(int nID) const { return FromHandle(::GetDlgItem(m_hWnd, nID)); }
    int GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
    // Returns the previous id. GWLP_ID holds a LONG_PTR, and the result is cut to int.
    int SetDlgCtrlID(int nID) { return (int)::SetWindowLongPtrA(m_hWnd, GWLP_ID, nID); }
    // The nearest (or, bOnlyPerm, permanent) descendant with the id.
    CWnd* GetDescendantWindow(int nID, BOOL bOnlyPerm = FALSE) const;
    // Static form of the search, for any handle. bOnlyPerm skips children that have only temporary
    // wrappers.
    static CWnd* GetDescendantWindow(HWND hWnd, int nID, BOOL bOnlyPerm);
    // The frame around this window (a frame is a window whose IsFrameWnd is TRUE).
    template <class TFrame = CFrameWnd> TFrame* GetParentFrame() const
        { return static_cast<TFrame*>(FindParentFrame(m_hWnd, false)); }
    // Like GetParentFrame, this casts FindParentFrame's CWnd* without a check, so TFrame must
    // match the frame actually found. It passes true where GetParentFrame passes false.
    template <class TFrame = CFrameWnd> TFrame* GetTopLevelFrame() const
        { return static_cast<TFrame*>(FindParentFrame(m_hWnd, true)); }

    // Dialog items.
    void CheckDlgButton(int nIDButton, UINT nCheck) { ::CheckDlgButton(m_hWnd, nIDButton, nCheck); }
    // BST_CHECKED, BST_UNCHECKED or BST_INDETERMINATE. Any control that is not a button reads as
    // unchecked.
    UINT IsDlgButtonChecked(int nIDButton) const { return ::IsDlgButtonChecked(m_hWnd, nIDButton); }
    // Checks nIDCheckButton and clears every other button whose id lies between the first and last
    // id, so the group's ids must form one unbroken range.
    void CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton)
        { ::CheckRadioButton(m_hWnd, nIDFirstButton, nIDLastButton, nIDCheckButton); }
    int GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton) const;
    void SetDlgItemText(int nID, LPCSTR lpszString) { ::SetDlgItemTextA(m_hWnd, nID, lpszString); }
    int GetDlgItemText(int nID, LPSTR lpStr, int nMaxCount) const
        { return (int)::GetDlgItemTextA(m_hWnd, nID, lpStr, nMaxCount); }
    int GetDlgItemText(int nID, CString& rString) const;
    void SetDlgItemInt(int nID, UINT nValue, BOOL bSigned = TRUE) { ::SetDlgItemInt(m_hWnd, nID, nValue, bSigned); }
    // On failure, such as text that is not a number or a value out of range, the result is 0 and
    // *lpTrans becomes FALSE. Pass lpTrans to tell a failure from a real 0.
    UINT GetDlgItemInt(int nID, BOOL* lpTrans = NULL, BOOL bSigned = TRUE) const
        { return ::GetDlgItemInt(m_hWnd, nID, lpTrans, bSigned); }
    LRESULT SendDlgItemMessage(int nID, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const
        { return ::SendDlgItemMessageA(m_hWnd, nID, message, wParam, lParam); }

    // Tool tips: -1 when the point has no tool; otherwise fills pTI.
    // Text other than LPSTR_TEXTCALLBACK must be a malloc'd copy (AfxAllocToolTipText):
    // the tool-tip machinery frees it.
    virtual INT_PTR OnToolHitTest(CPoint point, TOOLINFOA* pTI) const;
    BOOL EnableToolTips(BOOL bEnable = TRUE);
    // Shows and hides the thread's tool tip for this window's tools (afx/tooltips.cpp);
    // the default pre-translation feeds it the mouse messages.
    void FilterToolTipMessage(MSG* pMsg);
    // CBRS_TOOLTIPS: hits show a tip; CBRS_FLYBY: hits send WM_SETMESSAGESTRING
    // with the tool id to the owner (bars answer their bar style).
    virtual DWORD GetToolTipStyle() const { return CBRS_TOOLTIPS; }

    // Text and caption are narrow strings, as for the other members that end in A.
    int MessageBox(LPCSTR lpszText, LPCSTR lpszCaption = NULL, UINT nType = MB_OK);

protected:
    // Standard handlers: each passes the message on to the default procedure.
    afx_msg int OnCreate(LPCREATESTRUCT);
    // Handlers placed through ON_WM_NCCREATE return the reply directly. FALSE makes creation fail,
    // and CreateEx then finds no window.
    afx_msg BOOL OnNcCreate(LPCREATESTRUCT);
    // Sent while the child windows still exist, so they can still be reached here.
    afx_msg void OnDestroy();
    // The last message the window gets. PostNcDestroy's comment places self-deleting windows after
    // it.
    afx_msg void OnNcDestroy();
    // Passing it on to the default procedure destroys the window. An override that should keep the
    // window open must not call the base.
    afx_msg void OnClose();
    // The first argument is a SIZE_* code, and the two ints are the new client width and height.
    afx_msg void OnSize(UINT, int, int);
    afx_msg void OnMove(int, int);
    // An override must validate the update region, for example with BeginPaint and EndPaint, or
    // WM_PAINT keeps coming.
    afx_msg void OnPaint();
    afx_msg void OnNcPaint();
    // Returning non-zero tells the system the background is already erased, so the next paint may
    // skip it.
    afx_msg BOOL OnEraseBkgnd(CDC*);
    afx_msg void OnSetFocus(CWnd*);
    afx_msg void OnKillFocus(CWnd*);
    afx_msg void OnEnable(BOOL);
    afx_msg void OnShowWindow(BOOL, UINT);
    afx_msg void OnLButtonDown(UINT, CPoint);
    afx_msg void OnLButtonUp(UINT, CPoint);
    afx_msg void OnLButtonDblClk(UINT, CPoint);
    afx_msg void OnRButtonDown(UINT, CPoint);
    afx_msg void OnRButtonUp(UINT, CPoint);
    afx_msg void OnRButtonDblClk(UINT, CPoint);
    afx_msg void OnMButtonDown(UINT, CPoint);
    afx_msg void OnMButtonUp(UINT, CPoint);
    afx_msg void OnMouseMove(UINT, CPoint);
    // The short is the wheel delta, a multiple of WHEEL_DELTA (120) for notched wheels. The point
    // is in screen coordinates, not client ones.
    afx_msg BOOL OnMouseWheel(UINT, short, CPoint);
    // Returns an MA_* code that decides whether the click activates the window and whether the
    // click is then discarded.
    afx_msg int OnMouseActivate(CWnd*, UINT, UINT);
    afx_msg BOOL OnSetCursor(CWnd*, UINT, UINT);
    // The point is in screen coordinates. The HT* code returned decides how the system treats the
    // mouse over that spot.
    afx_msg LRESULT OnNcHitTest(CPoint);
    afx_msg void OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS*);
    // With the caption going inactive, returning FALSE keeps the caption drawn as active.
    afx_msg BOOL OnNcActivate(BOOL);
    afx_msg void OnNcMouseMove(UINT, CPoint);
    afx_msg void OnNcLButtonDown(UINT, CPoint);
    afx_msg void OnNcLButtonUp(UINT, CPoint);
    afx_msg void OnNcLButtonDblClk(UINT, CPoint);
    afx_msg void OnNcRButtonDown(UINT, CPoint);
    afx_msg void OnNcRButtonUp(UINT, CPoint);
    afx_msg void OnKeyDown(UINT, UINT, UINT);
    afx_msg void OnKeyUp(UINT, UINT, UINT);
    afx_msg void OnSysKeyDown(UINT, UINT, UINT);
    afx_msg void OnSysKeyUp(UINT, UINT, UINT);
    afx_msg void OnChar(UINT, UINT, UINT);
    afx_msg void OnSysChar(UINT, UINT, UINT);
    // The DLGC_* bits returned tell dialog navigation which keys the control wants to handle
    // itself.
    afx_msg UINT OnGetDlgCode();
    // The position is only 16 bits wide. Larger ranges need GetScrollInfo for the tracking
    // position.
    afx_msg void OnVScroll(UINT, UINT, CScrollBar*);
    afx_msg void OnHScroll(UINT, UINT, CScrollBar*);
    // A point of (-1, -1) means the menu was asked for from the keyboard, so the handler must
    // choose a spot itself.
    afx_msg void OnContextMenu(CWnd*, CPoint);
    afx_msg void OnTimer(UINT_PTR);
    afx_msg void OnActivate(UINT, CWnd*, BOOL);
    afx_msg void OnActivateApp(BOOL, DWORD);
    afx_msg void OnMDIActivate(BOOL, CWnd*, CWnd*);
    afx_msg void OnInitMenu(CMenu*);
    // The UINT is the popup's index in its parent menu, and the BOOL says whether it is the system
    // menu.
    afx_msg void OnInitMenuPopup(CMenu*, UINT, BOOL);
    afx_msg void OnMenuSelect(UINT, UINT, HMENU);
    afx_msg void OnEnterMenuLoop(BOOL);
    afx_msg void OnExitMenuLoop(BOOL);
    afx_msg void OnEnterIdle(UINT, CWnd*);
    // The handler may change the WINDOWPOS members to alter the move or size before it happens.
    afx_msg void OnWindowPosChanging(WINDOWPOS*);
    afx_msg void OnWindowPosChanged(WINDOWPOS*);
    afx_msg void OnGetMinMaxInfo(MINMAXINFO*);
    afx_msg void OnSysColorChange();
    afx_msg void OnSettingChange(UINT, LPCSTR);
    // The system uses the low four bits of the command. Compare nID & 0xFFF0 with SC_* values.
    afx_msg void OnSysCommand(UINT, LPARAM);
    afx_msg void OnCaptureChanged(CWnd*);
    afx_msg void OnCancelMode();
    afx_msg void OnDrawItem(int, LPDRAWITEMSTRUCT);
    afx_msg void OnMeasureItem(int, LPMEASUREITEMSTRUCT);
    afx_msg void OnParentNotify(UINT, LPARAM);
    // The system frees the HDROP only after ::DragFinish is called.
    afx_msg void OnDropFiles(HDROP);
    // The UINT is the CTLCOLOR_* kind of control, and the brush returned paints its background.
    afx_msg HBRUSH OnCtlColor(CDC*, CWnd*, UINT);

    DECLARE_MESSAGE_MAP()

private:
    // Reached through the GetParentFrame and GetTopLevelFrame templates. bTopLevel is false for
    // the first and true for the second.
    static CWnd* FindParentFrame(HWND hWnd, bool bTopLevel);
    // The map's handler of nLookup called with the message (OnWndMsg and reflection).
    BOOL DispatchToMap(UINT nLookup, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    // Friends, so the window procedure can reach the private members, including DispatchToMap.
    friend LRESULT CALLBACK AfxWndProc(HWND, UINT, WPARAM, LPARAM);
    friend LRESULT AfxCallWndProc(CWnd*, HWND, UINT, WPARAM, LPARAM);
    // Written in what is shown only by SetOwner. nullptr means no owner was set through the
    // object.
    HWND m_hWndOwner = nullptr;
    // The per-object flag for the tool-tip machinery, FALSE until tool tips are switched on.
    BOOL m_bToolTipsEnabled = FALSE;
};

// The window procedure of every window with a permanent object.
LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
// Takes both the object and the handle, so the handle the message came for is passed on alongside
// the object.
LRESULT AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
// After WM_INITDIALOG: a top-level dialog that is still hidden where the platform put it
// (rcBefore; DS_CENTER's middle of the screen too) is placed by AfxPlaceDialog.
void AfxCenterUnplacedDialog(HWND hWnd, const RECT& rcBefore, DWORD dwStyleBefore);
// Where every box and dialog opens: centred over its owner (the main window when it has none),
// kept on the owner's screen.
void AfxPlaceDialog(HWND hWnd);
// While on, a top-level dialog the system or another module makes on this thread (a message
// box, a common dialog, a component's box) is placed by AfxPlaceDialog once its WM_INITDIALOG
// is done, before it shows; the thread's own dialogs (CDialog) place themselves. Counted: each
// TRUE needs its FALSE.
void AfxPlaceThreadDialogs(BOOL bOn);

// The next window of class lpszClass (a name or an atom; NULL for any) this
// thread creates is attached to pWnd before its first message (system
// classes too). Unhook returns TRUE when the hook attached it (so creation
// reached the window).
void AfxHookWindowCreate(CWnd* pWnd, LPCSTR lpszClass);
// Call it after each creation attempt whatever the outcome. Otherwise a hook that never fired
// would attach the thread's next matching window to the same object.
BOOL AfxUnhookWindowCreate();

// Registers (once) a class with DefWindowProc and returns its generated name.
LPCSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor = 0, HBRUSH hbrBackground = 0, HICON hIcon = 0);
// Registers a class only when it is not registered yet.
BOOL AfxRegisterClass(WNDCLASSA* lpWndClass);
// The system's arrow cursor, asked for once (a shared system cursor is never destroyed;
// asking again costs a round trip to the window server each time).
HCURSOR AfxArrowCursor();
// The name of the framework's plain window class ("AfxWnd"), registered on demand.
LPCSTR AfxGetDefaultWndClass();
// RegisterWindowMessage, for ON_REGISTERED_MESSAGE variables.
inline UINT AfxRegisterWindowMessage(LPCSTR lpString) { return ::RegisterWindowMessageA(lpString); }

// Command update of a popup menu's items through pTarget (what frames do on
// WM_INITMENUPOPUP): disables items without handlers when asked.
void AfxUpdateMenuPopup(CCmdTarget* pTarget, CMenu* pPopup, BOOL bDisableIfNoHandler);

namespace afxcrack {
// One cracker per handler signature: how wParam/lParam become the arguments
// and what the result is. The ON_WM_ entries below pick theirs.
struct Sig_i_cs {   // CREATE
    using Sig = int(LPCREATESTRUCT);
    // The result is passed through to the system. Returning -1 from OnCreate makes creation fail.
    template <class T, class F> static BOOL Call(T* p, F f, const AFX_MSGMAP_ENTRY*, AFX_MSG_ARGS& a)
    { *a.pResult = (LRESULT)(p->*f)((LPCREATESTRUCT)a.lParam); return TRUE; }
};
// A FALSE result stops creation, the same as for OnNcCreate.
struct Sig_b_cs {   // NCCREATE
    using Sig = BOOL(LPCREATESTRUCT);
    template <class T, class F> static BOOL Call(T* p, F f, const AFX_MSGMAP_ENTRY*, AFX_MSG_ARGS& a)
    { *a.pResult = (LRESULT)(p->*f)((LPCREATESTRUCT)a.lParam); return TRUE; }
};
// Each void cracker forces the reply to 0, so these handlers cannot return a value to the sender.
struct Sig_v_v {   // DESTROY, NCDESTROY, CLOSE, PAINT, NCPAINT, SYSCOLORCHANGE, CANCELMODE
    using Sig = void();
    template <class T, class F> static BOOL Call(T* p, F f, const AFX_MSGMAP_ENTRY*, AFX_MSG_ARGS& a)
    { (p->*f)(); *a.pResult = 0; return TRUE; }
};
// The short casts keep the sign of each 16-bit half. An lParam of 0x00C80190 gives cx 400 and cy
// 200.
struct Sig_v_u_i_i {   // SIZE
    using Sig = void(UINT, int, int);
    template <class T, class F> static BOOL Call(T* p, F f, const AFX_MSGMAP_ENTRY*, AFX_MSG_ARGS& a)
    { (p->*f)((UINT)a.wParam, (short)LOWORD(a.lParam), (short)HIWORD(a.lParam)); *a.pResult = 0; return TRUE; }
};
// The sign matters here. A client area left of the primary screen has LOWORD 0xFF9C, which the
// short cast turns into x = -100 instead of 65436.
struct Sig_v_i_i {   // MOVE
    using Sig = void(int, int);
    template <class T, class F> static BOOL Call(T* p, F f, const AFX_MSGMAP_ENTRY*, AFX_MSG_ARGS& a)
    { (p->*f)((short)LOWORD(a.lParam), (short)HIWORD(a.lParam)); *a.pResult = 0; return TRUE; }
};
// The HDC comes in through wParam and is wrapped by CDC::FromHandle. The BOOL result becomes the
// reply.
struct Sig_b_dc {   // ERASEBKGND
    using Sig = BOOL(CDC*);
    template <class T, class F> static BOOL Call(T* p, F f, const AFX_MSGMAP_ENTRY*, AFX_MSG_ARGS& a)
    { *a.pResult = (LRESULT)(p->*f)(CDC::FromHandle((HDC)a.wParam)); return TRUE; }
};
// wParam is the window losing or gaining focus, and may be NULL.
struct Sig_v_wnd {   // SETFOCUS, KILLFOCUS
    using Sig = void(CWnd*);
    template <class T, class F> static BOOL Call(T* p, F f, const AFX_MSGMAP_ENTRY*, AFX_MSG_ARGS& a)
    { (p->*f)(CWnd::FromHandle((HWND)a.wParam)); *a.pResult = 0; return TRUE; }
};
struct Sig_v_b {   // ENABLE, ENTERMENULOOP, EXITMENULOOP
    using Sig = void(BOOL);
    template <class T, class F> static BOOL Call(T* p, F f, const AFX_MSGMAP_ENTRY*, AFX_MSG_ARGS& a)
    { (p->*f)((BOOL)a.wParam); *a.pResult = 0; return TRUE; }
};
// wParam says shown or hidden. lParam is 0 for ShowWindow calls and an SW_ reason code when a
// parent changed state.
struct Sig_v_b_u {   // SHOWWINDOW
    using Sig = void(BOOL, UINT);
    template <class T, class F> static BOOL Call(T* p, F f, const AFX_MSGMAP_ENTRY*, AFX_MSG_ARGS& a)
    { (p->*f)((BOOL)a.wParam, (UINT)a.lParam); *a.pResult = 0; return TRUE; }
};
// The point is in client coordinates for client messages but in screen coordinates for the NC
// ones. For NC messages, wParam holds the hit-test code rather than key flags.
struct Sig_v_u_pt {   // LBUTTONDOWN, LBUTTONUP, LBUTTONDBLCLK, RBUTTONDOWN, RBUTTONUP, RBUTTONDBLCLK, MBUTTONDOWN, MBUTTONUP, MOUSEMOVE, NCMOUSEMOVE, NCLBUTTONDOWN, NCLBUTTONUP, NCLBUTTONDBLCLK, NCRBUTTONDOWN, NCRBUTTONUP
    using Sig = void(UINT, CPoint);
    template <class T, class F> static BOOL Call(T* p, F f, const AFX_MSGMAP_ENTRY*, AFX_MSG_ARGS& a)
    { (p->*f)((UINT)a.wParam, CPoint((short)LOWORD(a.lParam), (short)HIWORD(a.lParam))); *a.pResult = 0; return TRUE; }
};
// Key flags sit in wParam's low word and the signed delta in its high word. A high word of 0xFF88
// gives -120, one notch toward the user.
struct Sig_b_u_s_pt {   // MOUSEWHEEL
    using Sig = BOOL(UINT, short, CPoint);
    template <class T, class F> static BOOL Call(T* p, F f, const AFX_MSGMAP_ENTRY*, AFX_MSG_ARGS& a)
    { *a.pResult = (LRESULT)(p->*f)((UINT)LOWORD(a.wParam), (short)HIWORD(a.wParam), CPoint((short)LOWORD(a.lParam), (short)HIWORD(a.lParam))); return TRUE; }
};
// lParam carries the hit-test code in its low word and the mouse message that caused activation in
// its high word.
struct Sig_i_wnd_u_u {   // MOUSEACTIVATE
    using Sig = int(CWnd*, UINT, UINT);
    template <class T, class F> static BOOL Call(T* p, F f, const AFX_MSGMAP_ENTRY*, AFX_MSG_ARGS& a)
    { *a.pResult = (LRESULT)(p->*f)(CWnd::FromHandle((HWND)a.wParam), (UINT)LOWORD(a.lParam), (UINT)HIWORD(a.lParam)); return TRUE; }
};
// Same layout as MOUSEACTIVATE. A TRUE reply stops the default procedure from setting the cursor
// for this message.
struct Sig_b_wnd_u_u {   // SETCURSOR
    using Sig = BOOL(CWnd*, UINT, UINT);
    template <class T, class F> static BOOL Call(T* p, F f, const AFX_MSGMAP_ENTRY*, AFX_MSG_ARGS& a)
    { *a.pResult = (LRESULT)(p->*f)(CWnd::FromHandle((HWND)a.wParam), (UINT)LOWORD(a.lParam), (UINT)HIWORD(a.lParam)); return TRUE; }
};
// The reply is the hit-test code itself.
struct Sig_l_pt {   // NCHITTEST
    using Sig = LRESULT(CPoint);
    template <class T, class F> static BOOL Call(T* p, F f, const AFX_MSGMAP_ENTRY*, AFX_MSG_ARGS& a)
    { *a.pResult = (LRESULT)(p->*f)(CPoint((short)LOWORD(a.lParam), (short)HIWORD(a.lParam))); return TRUE; }
};
// The reply is forced to 0, so a handler placed this way cannot return WVR_* flags.
struct Sig_v_b_ncp {   // NCCALCSIZE
    using Sig = void(BOOL, NCCALCSIZE_PARAMS*);
    template <class T, class F> static BOOL Call(T* p, F f, const AFX_MSGMAP_ENTRY*, AFX_MSG_ARGS& a)
    { (p->*f)((BOOL)a.wParam, (NCCALCSIZE_PARAMS*)a.lParam); *a.pResult = 0; return TRUE; }
};
// The BOOL result goes back as the reply, which matters when the caption is going inactive.
struct Sig_b_b {   // NCACTIVATE
    using Sig = BOOL(BOOL);
    template <class T, class F> static BOOL Call(T* p, F f, const AFX_MSGMAP_ENTRY*, AFX_MSG_ARGS& a)
    { *a.pResult = (LRESULT)(p->*f)((BOOL)a.wParam); return TRUE; }
};
// The low word of lParam is the repeat count. The high word holds the scan code, extended-key,
// previous-state and transition bits.
struct Sig_v_u_u_u {   // KEYDOWN, KEYUP, SYSKEYDOWN, SYSKEYUP, CHAR, SYSCHAR
    using Sig = void(UINT, UINT, UINT);
    template <class T, class F> static BOOL Call(T* p, F f, const AFX_MSGMAP_ENTRY*, AFX_MSG_ARGS& a)
    { (p->*f)((UINT)a.wParam, (UINT)LOWORD(a.lParam), (UINT)HIWORD(a.lParam)); *a.pResult = 0; return TRUE; }
};
// Returns the handler's DLGC_* bits as the reply.
struct Sig_u_v {   // GETDLGCODE
    using Sig = UINT();
    template <class T, class F> static BOOL Call(T* p, F f, const AFX_MSGMAP_ENTRY*, AFX_MSG_ARGS& a)
    { *a.pResult = (LRESULT)(p->*f)(); return TRUE; }
};
// A zero lParam means the window's own scroll bar, giving NULL. Otherwise the control's FromHandle
// wrapper is passed on, viewed as CScrollBar*.
struct Sig_v_u_u_sb {   // VSCROLL, HSCROLL
    using Sig = void(UINT, UINT, CScrollBar*);
    template <class T, class F> static BOOL Call(T* p, F f, const AFX_MSGMAP_ENTRY*, AFX_MSG_ARGS& a)
    { (p->*f)((UINT)LOWORD(a.wParam), (UINT)HIWORD(a.wParam), reinterpret_cast<CScrollBar*>(a.lParam ? CWnd::FromHandle((HWND)a.lParam) : nullptr)); *a.pResult = 0; return TRUE; }
};
// wParam is the window the click was in, which may be a child of the window receiving the message.
struct Sig_v_wnd_pt {   // CONTEXTMENU
    using Sig = void(CWnd*, CPoint);
    template <class T, class F> static BOOL Call(T* p, F f, const AFX_MSGMAP_ENTRY*, AFX_MSG_ARGS& a)
    { (p->*f)(CWnd::FromHandle((HWND)a.wParam), CPoint((short)LOWORD(a.lParam), (short)HIWORD(a.lParam))); *a.pResult = 0; return TRUE; }
};
struct Sig_v_up {   // TIMER
    using Sig = void(UINT_PTR);
    template <class T, class F> static BOOL Call(T* p, F f, const AFX_MSGMAP_ENTRY*, AFX_MSG_ARGS& a)
    { (p->*f)((UINT_PTR)a.wParam); *a.pResult = 0; return TRUE; }
};
// The low word of wParam is WA_*, and its high word is non-zero when the window is minimized.
// lParam is the other window, often NULL.
struct Sig_v_u_wnd_b {   // ACTIVATE
    using Sig = void(UINT, CWnd*, BOOL);
    template <class T, class F> static BOOL Call(T* p, F f, const AFX_MSGMAP_ENTRY*, AFX_MSG_ARGS& a)
    { (p->*f)((UINT)LOWORD(a.wParam), CWnd::FromHandle((HWND)a.lParam), (BOOL)HIWORD(a.wParam)); *a.pResult = 0; return TRUE; }
};
// lParam is the thread id of the application on the other side of the switch.
struct Sig_v_b_dw {   // ACTIVATEAPP
    using Sig = void(BOOL, DWORD);
    template <class T, class F> static BOOL Call(T* p, F f, const AFX_MSGMAP_ENTRY*, AFX_MSG_ARGS& a)
    { (p->*f)((BOOL)a.wParam, (DWORD)a.lParam); *a.pResult = 0; return TRUE; }
};
// lParam is the MDI child being activated and wParam the one being deactivated. The BOOL is TRUE
// exactly when the activated child is the receiving window.
struct Sig_v_b_wnd_wnd {   // MDIACTIVATE
    using Sig = void(BOOL, CWnd*, CWnd*);
    template <class T, class F> static BOOL Call(T* p, F f, const AFX_MSGMAP_ENTRY*, AFX_MSG_ARGS& a)
    { (p->*f)((HWND)a.lParam == a.hWnd, CWnd::FromHandle((HWND)a.lParam), CWnd::FromHandle((HWND)a.wParam)); *a.pResult = 0; return TRUE; }
};
struct Sig_v_menu {   // INITMENU
    using Sig = void(CMenu*);
    template <class T, class F> static BOOL Call(T* p, F f, const AFX_MSGMAP_ENTRY*, AFX_MSG_ARGS& a)
    { (p->*f)(CMenu::FromHandle((HMENU)a.wParam)); *a.pResult = 0; return TRUE; }
};
// The low word of lParam is the popup's position, and its high word is the system-menu flag.
struct Sig_v_menu_u_b {   // INITMENUPOPUP
    using Sig = void(CMenu*, UINT, BOOL);
    template <class T, class F> static BOOL Call(T* p, F f, const AFX_MSGMAP_ENTRY*, AFX_MSG_ARGS& a)
    { (p->*f)(CMenu::FromHandle((HMENU)a.wParam), (UINT)LOWORD(a.lParam), (BOOL)HIWORD(a.lParam)); *a.pResult = 0; return TRUE; }
};
// wParam holds the item id or index and the MF_* flags. Flags of 0xFFFF with a NULL menu mean the
// menu closed.
struct Sig_v_u_u_hmenu {   // MENUSELECT
    using Sig = void(UINT, UINT, HMENU);
    template <class T, class F> static BOOL Call(T* p, F f, const AFX_MSGMAP_ENTRY*, AFX_MSG_ARGS& a)
    { (p->*f)((UINT)LOWORD(a.wParam), (UINT)HIWORD(a.wParam), (HMENU)a.lParam); *a.pResult = 0; return TRUE; }
};
// wParam is MSGF_DIALOGBOX or MSGF_MENU. lParam is the dialog or the menu's owner window.
struct Sig_v_u_wnd {   // ENTERIDLE
    using Sig = void(UINT, CWnd*);
    template <class T, class F> static BOOL Call(T* p, F f, const AFX_MSGMAP_ENTRY*, AFX_MSG_ARGS& a)
    { (p->*f)((UINT)a.wParam, CWnd::FromHandle((HWND)a.lParam)); *a.pResult = 0; return TRUE; }
};
struct Sig_v_wp {   // WINDOWPOSCHANGING, WINDOWPOSCHANGED
    using Sig = void(WINDOWPOS*);
    template <class T, class F> static BOOL Call(T* p, F f, const AFX_MSGMAP_ENTRY*, AFX_MSG_ARGS& a)
    { (p->*f)((WINDOWPOS*)a.lParam); *a.pResult = 0; return TRUE; }
};
struct Sig_v_mmi {   // GETMINMAXINFO
    using Sig = void(MINMAXINFO*);
    template <class T, class F> static BOOL Call(T* p, F f, const AFX_MSGMAP_ENTRY*, AFX_MSG_ARGS& a)
    { (p->*f)((MINMAXINFO*)a.lParam); *a.pResult = 0; return TRUE; }
};
// The LPCSTR may be NULL, so handlers must check it before reading.
struct Sig_v_u_str {   // SETTINGCHANGE
    using Sig = void(UINT, LPCSTR);
    template <class T, class F> static BOOL Call(T* p, F f, const AFX_MSGMAP_ENTRY*, AFX_MSG_ARGS& a)
    { (p->*f)((UINT)a.wParam, (LPCSTR)a.lParam); *a.pResult = 0; return TRUE; }
};
// The whole lParam is passed through, because the fields it packs differ by message and by
// sub-code.
struct Sig_v_u_lp {   // SYSCOMMAND, PARENTNOTIFY
    using Sig = void(UINT, LPARAM);
    template <class T, class F> static BOOL Call(T* p, F f, const AFX_MSGMAP_ENTRY*, AFX_MSG_ARGS& a)
    { (p->*f)((UINT)a.wParam, a.lParam); *a.pResult = 0; return TRUE; }
};
// lParam is the window gaining capture, which may be NULL or this window.
struct Sig_v_wndFromLParam {   // CAPTURECHANGED
    using Sig = void(CWnd*);
    template <class T, class F> static BOOL Call(T* p, F f, const AFX_MSGMAP_ENTRY*, AFX_MSG_ARGS& a)
    { (p->*f)(CWnd::FromHandle((HWND)a.lParam)); *a.pResult = 0; return TRUE; }
};
// wParam is the control's id, and 0 when the item belongs to a menu.
struct Sig_v_i_dis {   // DRAWITEM
    using Sig = void(int, LPDRAWITEMSTRUCT);
    template <class T, class F> static BOOL Call(T* p, F f, const AFX_MSGMAP_ENTRY*, AFX_MSG_ARGS& a)
    { (p->*f)((int)a.wParam, (LPDRAWITEMSTRUCT)a.lParam); *a.pResult = 0; return TRUE; }
};
struct Sig_v_i_mis {   // MEASUREITEM
    using Sig = void(int, LPMEASUREITEMSTRUCT);
    template <class T, class F> static BOOL Call(T* p, F f, const AFX_MSGMAP_ENTRY*, AFX_MSG_ARGS& a)
    { (p->*f)((int)a.wParam, (LPMEASUREITEMSTRUCT)a.lParam); *a.pResult = 0; return TRUE; }
};
// The HDROP comes in through wParam.
struct Sig_v_hdrop {   // DROPFILES
    using Sig = void(HDROP);
    template <class T, class F> static BOOL Call(T* p, F f, const AFX_MSGMAP_ENTRY*, AFX_MSG_ARGS& a)
    { (p->*f)((HDROP)a.wParam); *a.pResult = 0; return TRUE; }
};
// The brush always becomes the reply, even when NULL. The kind comes from the message id, as
// explained for WM_CTLCOLOR.
struct Sig_hbr_dc_wnd_u {   // CTLCOLOR
    using Sig = HBRUSH(CDC*, CWnd*, UINT);
    template <class T, class F> static BOOL Call(T* p, F f, const AFX_MSGMAP_ENTRY*, AFX_MSG_ARGS& a)
    { *a.pResult = (LRESULT)(p->*f)(CDC::FromHandle((HDC)a.wParam), CWnd::FromHandle((HWND)a.lParam), (UINT)(a.message - WM_CTLCOLORMSGBOX)); return TRUE; }
};
// The reply is TRUE, which tells the system the item was handled.
struct Sig_v_dis {   // DRAWITEM_REFLECT
    using Sig = void(LPDRAWITEMSTRUCT);
    template <class T, class F> static BOOL Call(T* p, F f, const AFX_MSGMAP_ENTRY*, AFX_MSG_ARGS& a)
    { (p->*f)((LPDRAWITEMSTRUCT)a.lParam); *a.pResult = TRUE; return TRUE; }
};
struct Sig_v_mis {   // MEASUREITEM_REFLECT
    using Sig = void(LPMEASUREITEMSTRUCT);
    template <class T, class F> static BOOL Call(T* p, F f, const AFX_MSGMAP_ENTRY*, AFX_MSG_ARGS& a)
    { (p->*f)((LPMEASUREITEMSTRUCT)a.lParam); *a.pResult = TRUE; return TRUE; }
};
// Only this cracker can return FALSE. A NULL brush from the control's CtlColor leaves the message
// unhandled, so it goes on as if no entry matched.
struct Sig_hbr_dc_u {   // CTLCOLOR_REFLECT
    using Sig = HBRUSH(CDC*, UINT);
    template <class T, class F> static BOOL Call(T* p, F f, const AFX_MSGMAP_ENTRY*, AFX_MSG_ARGS& a)
    { HBRUSH r = (p->*f)(CDC::FromHandle((HDC)a.wParam), (UINT)(a.message - WM_CTLCOLORMSGBOX)); if (!r) return FALSE; *a.pResult = (LRESULT)r; return TRUE; }
};
// No scroll-bar argument is passed, because the receiver is the control itself.
struct Sig_v_u_u {   // HSCROLL_REFLECT, VSCROLL_REFLECT
    using Sig = void(UINT, UINT);
    template <class T, class F> static BOOL Call(T* p, F f, const AFX_MSGMAP_ENTRY*, AFX_MSG_ARGS& a)
    { (p->*f)((UINT)LOWORD(a.wParam), (UINT)HIWORD(a.wParam)); *a.pResult = 0; return TRUE; }
};
// lParam points at a HELPINFO describing the item or control help was asked for.
struct Sig_b_help {   // HELPINFO
    using Sig = BOOL(HELPINFO*);
    template <class T, class F> static BOOL Call(T* p, F f, const AFX_MSGMAP_ENTRY*, AFX_MSG_ARGS& a)
    { *a.pResult = (LRESULT)(p->*f)((HELPINFO*)a.lParam); return TRUE; }
};
} // namespace afxcrack

// Each entry fixes the handler's name. A class using the macro must declare a member of that name
// whose type matches its cracker's Sig.
#define ON_WM_CREATE() { WM_CREATE, 0, 0, 0, nullptr, AFX_THUNK(afxcrack::Sig_i_cs, OnCreate) },
#define ON_WM_NCCREATE() { WM_NCCREATE, 0, 0, 0, nullptr, AFX_THUNK(afxcrack::Sig_b_cs, OnNcCreate) },
#define ON_WM_DESTROY() { WM_DESTROY, 0, 0, 0, nullptr, AFX_THUNK(afxcrack::Sig_v_v, OnDestroy) },
#define ON_WM_NCDESTROY() { WM_NCDESTROY, 0, 0, 0, nullptr, AFX_THUNK(afxcrack::Sig_v_v, OnNcDestroy) },
#define ON_WM_CLOSE() { WM_CLOSE, 0, 0, 0, nullptr, AFX_THUNK(afxcrack::Sig_v_v, OnClose) },
#define ON_WM_SIZE() { WM_SIZE, 0, 0, 0, nullptr, AFX_THUNK(afxcrack::Sig_v_u_i_i, OnSize) },
#define ON_WM_MOVE() { WM_MOVE, 0, 0, 0, nullptr, AFX_THUNK(afxcrack::Sig_v_i_i, OnMove) },
#define ON_WM_PAINT() { WM_PAINT, 0, 0, 0, nullptr, AFX_THUNK(afxcrack::Sig_v_v, OnPaint) },
#define ON_WM_NCPAINT() { WM_NCPAINT, 0, 0, 0, nullptr, AFX_THUNK(afxcrack::Sig_v_v, OnNcPaint) },
#define ON_WM_ERASEBKGND() { WM_ERASEBKGND, 0, 0, 0, nullptr, AFX_THUNK(afxcrack::Sig_b_dc, OnEraseBkgnd) },
#define ON_WM_SETFOCUS() { WM_SETFOCUS, 0, 0, 0, nullptr, AFX_THUNK(afxcrack::Sig_v_wnd, OnSetFocus) },
#define ON_WM_KILLFOCUS() { WM_KILLFOCUS, 0, 0, 0, nullptr, AFX_THUNK(afxcrack::Sig_v_wnd, OnKillFocus) },
#define ON_WM_ENABLE() { WM_ENABLE, 0, 0, 0, nullptr, AFX_THUNK(afxcrack::Sig_v_b, OnEnable) },
#define ON_WM_SHOWWINDOW() { WM_SHOWWINDOW, 0, 0, 0, nullptr, AFX_THUNK(afxcrack::Sig_v_b_u, OnShowWindow) },
#define ON_WM_LBUTTONDOWN() { WM_LBUTTONDOWN, 0, 0, 0, nullptr, AFX_THUNK(afxcrack::Sig_v_u_pt, OnLButtonDown) },
#define ON_WM_LBUTTONUP() { WM_LBUTTONUP, 0, 0, 0, nullptr, AFX_THUNK(afxcrack::Sig_v_u_pt, OnLButtonUp) },
#define ON_WM_LBUTTONDBLCLK() { WM_LBUTTONDBLCLK, 0, 0, 0, nullptr, AFX_THUNK(afxcrack::Sig_v_u_pt, OnLButtonDblClk) },
#define ON_WM_RBUTTONDOWN() { WM_RBUTTONDOWN, 0, 0, 0, nullptr, AFX_THUNK(afxcrack::Sig_v_u_pt, OnRButtonDown) },
#define ON_WM_RBUTTONUP() { WM_RBUTTONUP, 0, 0, 0, nullptr, AFX_THUNK(afxcrack::Sig_v_u_pt, OnRButtonUp) },
#define ON_WM_RBUTTONDBLCLK() { WM_RBUTTONDBLCLK, 0, 0, 0, nullptr, AFX_THUNK(afxcrack::Sig_v_u_pt, OnRButtonDblClk) },
#define ON_WM_MBUTTONDOWN() { WM_MBUTTONDOWN, 0, 0, 0, nullptr, AFX_THUNK(afxcrack::Sig_v_u_pt, OnMButtonDown) },
#define ON_WM_MBUTTONUP() { WM_MBUTTONUP, 0, 0, 0, nullptr, AFX_THUNK(afxcrack::Sig_v_u_pt, OnMButtonUp) },
#define ON_WM_MOUSEMOVE() { WM_MOUSEMOVE, 0, 0, 0, nullptr, AFX_THUNK(afxcrack::Sig_v_u_pt, OnMouseMove) },
#define ON_WM_MOUSEWHEEL() { WM_MOUSEWHEEL, 0, 0, 0, nullptr, AFX_THUNK(afxcrack::Sig_b_u_s_pt, OnMouseWheel) },
#define ON_WM_MOUSEACTIVATE() { WM_MOUSEACTIVATE, 0, 0, 0, nullptr, AFX_THUNK(afxcrack::Sig_i_wnd_u_u, OnMouseActivate) },
#define ON_WM_SETCURSOR() { WM_SETCURSOR, 0, 0, 0, nullptr, AFX_THUNK(afxcrack::Sig_b_wnd_u_u, OnSetCursor) },
#define ON_WM_NCHITTEST() { WM_NCHITTEST, 0, 0, 0, nullptr, AFX_THUNK(afxcrack::Sig_l_pt, OnNcHitTest) },
#define ON_WM_NCCALCSIZE() { WM_NCCALCSIZE, 0, 0, 0, nullptr, AFX_THUNK(afxcrack::Sig_v_b_ncp, OnNcCalcSize) },
#define ON_WM_NCACTIVATE() { WM_NCACTIVATE, 0, 0, 0, nullptr, AFX_THUNK(afxcrack::Sig_b_b, OnNcActivate) },
#define ON_WM_NCMOUSEMOVE() { WM_NCMOUSEMOVE, 0, 0, 0, nullptr, AFX_THUNK(afxcrack::Sig_v_u_pt, OnNcMouseMove) },
#define ON_WM_NCLBUTTONDOWN() { WM_NCLBUTTONDOWN, 0, 0, 0, nullptr, AFX_THUNK(afxcrack::Sig_v_u_pt, OnNcLButtonDown) },
#define ON_WM_NCLBUTTONUP() { WM_NCLBUTTONUP, 0, 0, 0, nullptr, AFX_THUNK(afxcrack::Sig_v_u_pt, OnNcLButtonUp) },
#define ON_WM_NCLBUTTONDBLCLK() { WM_NCLBUTTONDBLCLK, 0, 0, 0, nullptr, AFX_THUNK(afxcrack::Sig_v_u_pt, OnNcLButtonDblClk) },
#define ON_WM_NCRBUTTONDOWN() { WM_NCRBUTTONDOWN, 0, 0, 0, nullptr, AFX_THUNK(afxcrack::Sig_v_u_pt, OnNcRButtonDown) },
#define ON_WM_NCRBUTTONUP() { WM_NCRBUTTONUP, 0, 0, 0, nullptr, AFX_THUNK(afxcrack::Sig_v_u_pt, OnNcRButtonUp) },
#define ON_WM_KEYDOWN() { WM_KEYDOWN, 0, 0, 0, nullptr, AFX_THUNK(afxcrack::Sig_v_u_u_u, OnKeyDown) },
#define ON_WM_KEYUP() { WM_KEYUP, 0, 0, 0, nullptr, AFX_THUNK(afxcrack::Sig_v_u_u_u, OnKeyUp) },
#define ON_WM_SYSKEYDOWN() { WM_SYSKEYDOWN, 0, 0, 0, nullptr, AFX_THUNK(afxcrack::Sig_v_u_u_u, OnSysKeyDown) },
#define ON_WM_SYSKEYUP() { WM_SYSKEYUP, 0, 0, 0, nullptr, AFX_THUNK(afxcrack::Sig_v_u_u_u, OnSysKeyUp) },
#define ON_WM_CHAR() { WM_CHAR, 0, 0, 0, nullptr, AFX_THUNK(afxcrack::Sig_v_u_u_u, OnChar) },
#define ON_WM_SYSCHAR() { WM_SYSCHAR, 0, 0, 0, nullptr, AFX_THUNK(afxcrack::Sig_v_u_u_u, OnSysChar) },
#define ON_WM_GETDLGCODE() { WM_GETDLGCODE, 0, 0, 0, nullptr, AFX_THUNK(afxcrack::Sig_u_v, OnGetDlgCode) },
#define ON_WM_VSCROLL() { WM_VSCROLL, 0, 0, 0, nullptr, AFX_THUNK(afxcrack::Sig_v_u_u_sb, OnVScroll) },
#define ON_WM_HSCROLL() { WM_HSCROLL, 0, 0, 0, nullptr, AFX_THUNK(afxcrack::Sig_v_u_u_sb, OnHScroll) },
#define ON_WM_CONTEXTMENU() { WM_CONTEXTMENU, 0, 0, 0, nullptr, AFX_THUNK(afxcrack::Sig_v_wnd_pt, OnContextMenu) },
#define ON_WM_TIMER() { WM_TIMER, 0, 0, 0, nullptr, AFX_THUNK(afxcrack::Sig_v_up, OnTimer) },
#define ON_WM_ACTIVATE() { WM_ACTIVATE, 0, 0, 0, nullptr, AFX_THUNK(afxcrack::Sig_v_u_wnd_b, OnActivate) },
#define ON_WM_ACTIVATEAPP() { WM_ACTIVATEAPP, 0, 0, 0, nullptr, AFX_THUNK(afxcrack::Sig_v_b_dw, OnActivateApp) },
#define ON_WM_MDIACTIVATE() { WM_MDIACTIVATE, 0, 0, 0, nullptr, AFX_THUNK(afxcrack::Sig_v_b_wnd_wnd, OnMDIActivate) },
#define ON_WM_INITMENU() { WM_INITMENU, 0, 0, 0, nullptr, AFX_THUNK(afxcrack::Sig_v_menu, OnInitMenu) },
#define ON_WM_INITMENUPOPUP() { WM_INITMENUPOPUP, 0, 0, 0, nullptr, AFX_THUNK(afxcrack::Sig_v_menu_u_b, OnInitMenuPopup) },
#define ON_WM_MENUSELECT() { WM_MENUSELECT, 0, 0, 0, nullptr, AFX_THUNK(afxcrack::Sig_v_u_u_hmenu, OnMenuSelect) },
#define ON_WM_ENTERMENULOOP() { WM_ENTERMENULOOP, 0, 0, 0, nullptr, AFX_THUNK(afxcrack::Sig_v_b, OnEnterMenuLoop) },
#define ON_WM_EXITMENULOOP() { WM_EXITMENULOOP, 0, 0, 0, nullptr, AFX_THUNK(afxcrack::Sig_v_b, OnExitMenuLoop) },
#define ON_WM_ENTERIDLE() { WM_ENTERIDLE, 0, 0, 0, nullptr, AFX_THUNK(afxcrack::Sig_v_u_wnd, OnEnterIdle) },
#define ON_WM_WINDOWPOSCHANGING() { WM_WINDOWPOSCHANGING, 0, 0, 0, nullptr, AFX_THUNK(afxcrack::Sig_v_wp, OnWindowPosChanging) },
#define ON_WM_WINDOWPOSCHANGED() { WM_WINDOWPOSCHANGED, 0, 0, 0, nullptr, AFX_THUNK(afxcrack::Sig_v_wp, OnWindowPosChanged) },
#define ON_WM_GETMINMAXINFO() { WM_GETMINMAXINFO, 0, 0, 0, nullptr, AFX_THUNK(afxcrack::Sig_v_mmi, OnGetMinMaxInfo) },
#define ON_WM_SYSCOLORCHANGE() { WM_SYSCOLORCHANGE, 0, 0, 0, nullptr, AFX_THUNK(afxcrack::Sig_v_v, OnSysColorChange) },
#define ON_WM_SETTINGCHANGE() { WM_SETTINGCHANGE, 0, 0, 0, nullptr, AFX_THUNK(afxcrack::Sig_v_u_str, OnSettingChange) },
#define ON_WM_SYSCOMMAND() { WM_SYSCOMMAND, 0, 0, 0, nullptr, AFX_THUNK(afxcrack::Sig_v_u_lp, OnSysCommand) },
#define ON_WM_CAPTURECHANGED() { WM_CAPTURECHANGED, 0, 0, 0, nullptr, AFX_THUNK(afxcrack::Sig_v_wndFromLParam, OnCaptureChanged) },
#define ON_WM_CANCELMODE() { WM_CANCELMODE, 0, 0, 0, nullptr, AFX_THUNK(afxcrack::Sig_v_v, OnCancelMode) },
#define ON_WM_DRAWITEM() { WM_DRAWITEM, 0, 0, 0, nullptr, AFX_THUNK(afxcrack::Sig_v_i_dis, OnDrawItem) },
#define ON_WM_MEASUREITEM() { WM_MEASUREITEM, 0, 0, 0, nullptr, AFX_THUNK(afxcrack::Sig_v_i_mis, OnMeasureItem) },
#define ON_WM_PARENTNOTIFY() { WM_PARENTNOTIFY, 0, 0, 0, nullptr, AFX_THUNK(afxcrack::Sig_v_u_lp, OnParentNotify) },
// OnHelpInfo is not among CWnd's standard handlers, so any class using this entry must declare its
// own OnHelpInfo(HELPINFO*) returning BOOL.
#define ON_WM_HELPINFO() { WM_HELP, 0, 0, 0, nullptr, AFX_THUNK(afxcrack::Sig_b_help, OnHelpInfo) },
#define ON_WM_DROPFILES() { WM_DROPFILES, 0, 0, 0, nullptr, AFX_THUNK(afxcrack::Sig_v_hdrop, OnDropFiles) },
// Every WM_CTLCOLOR* message reaches this single entry.
#define ON_WM_CTLCOLOR() { WM_CTLCOLOR, 0, 0, 0, nullptr, AFX_THUNK(afxcrack::Sig_hbr_dc_wnd_u, OnCtlColor) },
// Keyed at WM_REFLECT_BASE plus the shared id, so it catches the color requests the parent
// reflects to the control. The control's CtlColor can decline by returning NULL.
#define ON_WM_CTLCOLOR_REFLECT() { WM_REFLECT_BASE + WM_CTLCOLOR, 0, 0, 0, nullptr, AFX_THUNK(afxcrack::Sig_hbr_dc_u, CtlColor) },
// Owner draw: the control's own DrawItem / MeasureItem (usually virtual) draws it.
#define ON_WM_DRAWITEM_REFLECT() { WM_REFLECT_BASE + WM_DRAWITEM, 0, 0, 0, nullptr, AFX_THUNK(afxcrack::Sig_v_dis, DrawItem) },
// Reflected WM_MEASUREITEM goes to the control's own MeasureItem, which must set the sizes in the
// structure.
#define ON_WM_MEASUREITEM_REFLECT() { WM_REFLECT_BASE + WM_MEASUREITEM, 0, 0, 0, nullptr, AFX_THUNK(afxcrack::Sig_v_mis, MeasureItem) },
// The control's HScroll receives the code and position only. The same holds for VScroll below.
#define ON_WM_HSCROLL_REFLECT() { WM_REFLECT_BASE + WM_HSCROLL, 0, 0, 0, nullptr, AFX_THUNK(afxcrack::Sig_v_u_u, HScroll) },
#define ON_WM_VSCROLL_REFLECT() { WM_REFLECT_BASE + WM_VSCROLL, 0, 0, 0, nullptr, AFX_THUNK(afxcrack::Sig_v_u_u, VScroll) },
