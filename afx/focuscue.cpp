// What a dialog's controls show of the keyboard focus. The platform's check box draws its focus
// rectangle around its text, so one without a label shows none, and it draws a change of its
// check over that rectangle; a combo box makes its edit with ES_NOHIDESEL, so the edit keeps its
// selection highlighted when the focus has left and two boxes look focused; and checking a radio
// button by a message gives it a tab stop without taking the stop from the others of its group.
// The dialogs mend these on their controls.
#include "afx/focuscue.h"
#include <vector>

namespace {

const char kOldProc[] = "afx.cue.proc";
// The selection an edit holds while the focus is away (kept hidden), start and end plus one.
const char kHiddenStart[] = "afx.cue.start";
const char kHiddenEnd[] = "afx.cue.end";

LRESULT CallOld(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto proc = reinterpret_cast<WNDPROC>(reinterpret_cast<UINT_PTR>(::GetPropA(hWnd, kOldProc)));
    return proc ? ::CallWindowProcA(proc, hWnd, message, wParam, lParam) : ::DefWindowProcA(hWnd, message, wParam, lParam);
}

// The window's end: the control's own procedure back in place (unless another took ours over).
LRESULT Unhook(WNDPROC ours, HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto proc = reinterpret_cast<WNDPROC>(reinterpret_cast<UINT_PTR>(::RemovePropA(hWnd, kOldProc)));
    ::RemovePropA(hWnd, kHiddenStart);
    ::RemovePropA(hWnd, kHiddenEnd);
    if (proc && ::GetWindowLongPtrA(hWnd, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(ours))
        ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc));
    return proc ? ::CallWindowProcA(proc, hWnd, message, wParam, lParam) : ::DefWindowProcA(hWnd, message, wParam, lParam);
}

bool IsChoiceButton(HWND hWnd)
{
    char cls[16] = "";
    ::GetClassNameA(hWnd, cls, sizeof cls);
    if (lstrcmpiA(cls, "Button") != 0)
        return false;
    LONG style = ::GetWindowLongA(hWnd, GWL_STYLE);
    if (style & (BS_PUSHLIKE | BS_BITMAP | BS_ICON))
        return false;
    switch (style & BS_TYPEMASK) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE:
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
        return true;
    default:
        return false;
    }
}

bool IsRadio(HWND hWnd)
{
    LONG kind = ::GetWindowLongA(hWnd, GWL_STYLE) & BS_TYPEMASK;
    return IsChoiceButton(hWnd) && (kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON);
}

bool IsNoHideSelEdit(HWND hWnd)
{
    char cls[16] = "";
    ::GetClassNameA(hWnd, cls, sizeof cls);
    return lstrcmpiA(cls, "Edit") == 0 && (::GetWindowLongA(hWnd, GWL_STYLE) & ES_NOHIDESEL);
}

// A check box or radio button: the control draws a change of its check or state straight away,
// over its focus mark (an arrow key's choice was left without one); without a label the mark
// goes round the whole control.
LRESULT CALLBACK ChoiceProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCDESTROY)
        return Unhook(&ChoiceProc, hWnd, message, wParam, lParam);
    LRESULT result = CallOld(hWnd, message, wParam, lParam);
    switch (message) {
    case WM_PAINT:
        if (::GetWindowTextLengthA(hWnd) == 0 && ::GetFocus() == hWnd
            && !(::SendMessageA(hWnd, WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS)) {
            RECT rc;
            ::GetClientRect(hWnd, &rc);
            if (HDC hDC = ::GetDC(hWnd)) {
                ::DrawFocusRect(hDC, &rc);
                ::ReleaseDC(hWnd, hDC);
            }
        }
        break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_UPDATEUISTATE:
    case WM_ENABLE:
        // The control draws these straight away, over the mark: all of it again.
        if (::GetWindowTextLengthA(hWnd) == 0)
            ::InvalidateRect(hWnd, nullptr, TRUE);
        break;
    case BM_SETCHECK:
    case BM_SETSTATE:
        if (::GetFocus() == hWnd || ::GetWindowTextLengthA(hWnd) == 0)
            ::InvalidateRect(hWnd, nullptr, TRUE);
        break;
    default:
        break;
    }
    return result;
}

bool HiddenSelection(HWND hWnd, DWORD& start, DWORD& end)
{
    auto s = reinterpret_cast<UINT_PTR>(::GetPropA(hWnd, kHiddenStart));
    auto e = reinterpret_cast<UINT_PTR>(::GetPropA(hWnd, kHiddenEnd));
    if (!s || !e)
        return false;
    start = (DWORD)(s - 1);
    end = (DWORD)(e - 1);
    return true;
}

void ForgetSelection(HWND hWnd)
{
    ::RemovePropA(hWnd, kHiddenStart);
    ::RemovePropA(hWnd, kHiddenEnd);
}

// Away from the focus a selection is kept aside and the edit shows only its caret's place.
void HideSelection(HWND hWnd)
{
    DWORD start = 0, end = 0;
    CallOld(hWnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    if (start == end)
        return;
    ::SetPropA(hWnd, kHiddenStart, reinterpret_cast<HANDLE>((UINT_PTR)start + 1));
    ::SetPropA(hWnd, kHiddenEnd, reinterpret_cast<HANDLE>((UINT_PTR)end + 1));
    CallOld(hWnd, EM_SETSEL, end, end);
}

// Gives the edit its kept selection again (when nothing has moved its caret since).
void RestoreSelection(HWND hWnd)
{
    DWORD start = 0, end = 0, now0 = 0, now1 = 0;
    if (!HiddenSelection(hWnd, start, end))
        return;
    ForgetSelection(hWnd);
    CallOld(hWnd, EM_GETSEL, reinterpret_cast<WPARAM>(&now0), reinterpret_cast<LPARAM>(&now1));
    if (now0 == end && now1 == end && end <= (DWORD)::GetWindowTextLengthA(hWnd))
        CallOld(hWnd, EM_SETSEL, start, end);
}

// An edit made with ES_NOHIDESEL (a combo box's): its selection shows only while it has the focus.
LRESULT CALLBACK NoHideSelEditProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCDESTROY)
        return Unhook(&NoHideSelEditProc, hWnd, message, wParam, lParam);
    bool bFocused = ::GetFocus() == hWnd;
    DWORD start = 0, end = 0;
    if (!bFocused && HiddenSelection(hWnd, start, end)) {
        switch (message) {
        case EM_GETSEL:
            if (wParam)
                *reinterpret_cast<DWORD*>(wParam) = start;
            if (lParam)
                *reinterpret_cast<DWORD*>(lParam) = end;
            return MAKELRESULT(start > 0xFFFF ? 0xFFFF : start, end > 0xFFFF ? 0xFFFF : end);
        case EM_REPLACESEL:
        case WM_CUT:
        case WM_COPY:
        case WM_CLEAR:
        case WM_PASTE:
            // Acts on the selection the program sees.
            ForgetSelection(hWnd);
            CallOld(hWnd, EM_SETSEL, start, end);
            break;
        case WM_SETTEXT:
        case EM_SETSEL:
            ForgetSelection(hWnd);
            break;
        default:
            break;
        }
    }
    LRESULT result = CallOld(hWnd, message, wParam, lParam);
    switch (message) {
    case WM_SETFOCUS:
        RestoreSelection(hWnd);
        break;
    case WM_KILLFOCUS:
    case EM_SETSEL:
    case EM_REPLACESEL:
    case WM_SETTEXT:
    case WM_CUT:
    case WM_COPY:
    case WM_CLEAR:
    case WM_PASTE:
        if (::GetFocus() != hWnd)
            HideSelection(hWnd);
        break;
    default:
        break;
    }
    return result;
}

void Hook(HWND hWnd, WNDPROC proc)
{
    if (::GetPropA(hWnd, kOldProc))
        return;
    LONG_PTR old = ::GetWindowLongPtrA(hWnd, GWLP_WNDPROC);
    if (!old)
        return;
    ::SetPropA(hWnd, kOldProc, reinterpret_cast<HANDLE>(old));
    ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc));
}

BOOL CALLBACK HookControl(HWND hWnd, LPARAM)
{
    if (IsChoiceButton(hWnd))
        Hook(hWnd, &ChoiceProc);
    else if (IsNoHideSelEdit(hWnd)) {
        Hook(hWnd, &NoHideSelEditProc);
        if (::GetFocus() != hWnd)
            HideSelection(hWnd);
    }
    return TRUE;
}

} // namespace

void AfxFixRadioTabStops(HWND hDlg)
{
    // Each group: from a control with WS_GROUP to the next one.
    std::vector<HWND> group;
    auto settle = [&group] {
        HWND hChecked = nullptr;
        for (HWND h : group)
            if (!hChecked && ::SendMessageA(h, BM_GETCHECK, 0, 0) == BST_CHECKED)
                hChecked = h;
        if (hChecked)
            for (HWND h : group) {
                LONG style = ::GetWindowLongA(h, GWL_STYLE);
                LONG want = h == hChecked ? (style | WS_TABSTOP) : (style & ~WS_TABSTOP);
                if (want != style)
                    ::SetWindowLongA(h, GWL_STYLE, want);
            }
        group.clear();
    };
    for (HWND h = ::GetWindow(hDlg, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT)) {
        if (::GetWindowLongA(h, GWL_STYLE) & WS_GROUP)
            settle();
        if (IsRadio(h))
            group.push_back(h);
    }
    settle();
}

void AfxShowFocusCues(HWND hDlg)
{
    if (!hDlg || !::IsWindow(hDlg))
        return;
    AfxFixRadioTabStops(hDlg);
    ::EnumChildWindows(hDlg, &HookControl, 0);
}
