/*
 * Builds the boxes a helper process shows so the harness's answerers have something to drive: a
 * plain message box, one shown late, a rich-text dialog, a form of common controls, a two-page
 * property sheet and the system's save dialog. Each Show function runs its box modally and returns
 * the button that closed it. The form and sheet also append "name=value" lines to the caller's
 * string, recording what the answer left in each control, so a test can compare them. The form's
 * procedures share one Form record through the dialog's DWLP_USER slot; the sheet's pages share
 * one Sheet record through their page lParam.
 */
#include "tests/harness/helper/box_forms.h"
#include <commctrl.h>
#include <commdlg.h>
#include <prsht.h>
#include "tests/harness/helper/box_helper_ids.h"

namespace boxhelper {
namespace {

HINSTANCE Module() { return GetModuleHandleA(nullptr); }

// Reads at most 511 characters; a longer text comes back cut.
std::string Text(HWND hwnd)
{
    char buf[512] = "";
    GetWindowTextA(hwnd, buf, sizeof buf);
    return buf;
}

std::string ItemText(HWND dialog, int id)
{
    return Text(GetDlgItem(dialog, id));
}

void Line(std::string* values, const char* name, const std::string& value)
{
    *values += std::string(name) + "=" + value + "\n";
}

// Any button click ends the box with that button's id, so a test sees which button the answer
// pressed.
INT_PTR CALLBACK RichProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM)
{
    if (msg == WM_INITDIALOG) {
        SetDlgItemTextA(hwnd, IDC_HELPER_RICH, "The rich text of the box.");
        return TRUE;
    }
    if (msg == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
        EndDialog(hwnd, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

// Fields left untouched keep the text shown here: pressed stays "0" and menu, shade and asked stay
// empty.
struct Form {
    std::string* values;
    HWND page = nullptr;
    std::string menu;
    std::string pressed = "0";
    std::string asked;
    std::string shade;
    // Each WM_ENTERIDLE of a menu uses up one, so the next that many menus close without a choice.
    int menusToClose = 0;   // popup menus that close again as soon as they show
    int submenusToClose = 0;   // the same, once a submenu has shown
    // Set only while the shade menu is tracked, so WM_INITMENUPOPUP can tell the dark submenu
    // apart from the top menu.
    HMENU submenu = nullptr;
};

// Shows the menu below the dialog's control and answers the chosen item's text ("" for none);
// the menu is destroyed.
std::string ChooseFromMenuBelow(HWND dialog, int id, HMENU menu)
{
    RECT rc;
    GetWindowRect(GetDlgItem(dialog, id), &rc);
    // With TPM_RETURNCMD the chosen item's id comes back instead of a WM_COMMAND; 0 means the menu
    // closed unchosen.
    int chosen = TrackPopupMenu(menu, TPM_RETURNCMD | TPM_LEFTALIGN, rc.left, rc.bottom, 0, dialog, nullptr);
    char text[64] = "";
    if (chosen)
        GetMenuStringA(menu, chosen, text, sizeof text, MF_BYCOMMAND);
    DestroyMenu(menu);
    return text;
}

// The shade button opens its menu, with a submenu, on a press of the right button (as a
// button that reports presses does).
void ShowShadeMenu(HWND dialog, Form* form)
{
    HMENU menu = CreatePopupMenu(), dark = CreatePopupMenu();
    AppendMenuA(dark, MF_STRING, 1, "Deep &Green");
    AppendMenuA(dark, MF_STRING, 2, "Deep &Blue");
    AppendMenuA(menu, MF_STRING, 3, "&Light");
    AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(dark), "&Dark");
    // Ids 1 and 2 are in the submenu, 3 is "Light"; "Deep Blue" yields "Deep &Blue".
    form->submenu = dark;
    form->shade = ChooseFromMenuBelow(dialog, IDC_HELPER_SHADE, menu);
    form->submenu = nullptr;
}

// The press button notes a right-button press itself, as a button that reports presses does.
WNDPROC g_buttonProc = nullptr;
// Only WM_RBUTTONDOWN is caught, so a keyboard-style BN_CLICKED (ModalAnswer::Click) leaves
// pressed at "0" while MousePress sets it to "1".
LRESULT CALLBACK PressProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_RBUTTONDOWN)
        if (auto* form = reinterpret_cast<Form*>(GetWindowLongPtrA(GetParent(hwnd), DWLP_USER))) {
            // The shade button swallows the press and returns 0; the button never sees it.
            if (GetDlgCtrlID(hwnd) == IDC_HELPER_SHADE) {
                ShowShadeMenu(GetParent(hwnd), form);
                return 0;
            }
            form->pressed = "1";
        }
    return CallWindowProcA(g_buttonProc, hwnd, msg, wParam, lParam);
}

INT_PTR CALLBACK PageProc(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG; }

INT_PTR CALLBACK FormProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Null until WM_INITDIALOG stores the record; messages handled below rely on that store having
    // happened.
    Form* form = reinterpret_cast<Form*>(GetWindowLongPtrA(hwnd, DWLP_USER));
    switch (msg) {
    case WM_INITDIALOG: {
        SetWindowLongPtrA(hwnd, DWLP_USER, lParam);
        form = reinterpret_cast<Form*>(lParam);
        // Both subclassed controls are buttons, so the procedure saved from the press button also
        // serves the shade button.
        g_buttonProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
            GetDlgItem(hwnd, IDC_HELPER_PRESS), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(PressProc)));
        SetWindowLongPtrA(GetDlgItem(hwnd, IDC_HELPER_SHADE), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(PressProc));
        for (const char* item : {"Alpha", "Beta", "Gamma"})
            SendDlgItemMessageA(hwnd, IDC_HELPER_LIST_COMBO, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
        for (const char* item : {"North", "South"})
            SendDlgItemMessageA(hwnd, IDC_HELPER_EDIT_COMBO, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
        for (const char* item : {"One", "Two", "Three"})
            SendDlgItemMessageA(hwnd, IDC_HELPER_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
        HWND tabs = GetDlgItem(hwnd, IDC_HELPER_TABS);
        // The '&' in the second title tests that a tab is found by its title without its mark.
        const char* titles[] = {"General", "&Details"};
        for (int i = 0; i < 2; ++i) {
            TCITEMA item = {};
            item.mask = TCIF_TEXT;
            item.pszText = const_cast<char*>(titles[i]);
            SendMessageA(tabs, TCM_INSERTITEMA, i, reinterpret_cast<LPARAM>(&item));
        }
        // The page of the second tab: a child dialog over the tab control's display area.
        form->page = CreateDialogParamA(Module(), MAKEINTRESOURCEA(IDD_HELPER_PAGE), hwnd, PageProc, 0);
        RECT rc;
        GetWindowRect(tabs, &rc);
        // The rectangle is turned into the dialog's client coordinates, then shrunk by
        // TCM_ADJUSTRECT from the control's window area to its display area.
        MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(&rc), 2);
        SendMessageA(tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&rc));
        // The page starts hidden; it shows only while tab 1 is selected, as TCN_SELCHANGE decides
        // below.
        SetWindowPos(form->page, HWND_TOP, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, SWP_HIDEWINDOW);
        return TRUE;
    }
    case WM_NOTIFY: {
        auto* hdr = reinterpret_cast<NMHDR*>(lParam);
        if (hdr->idFrom == IDC_HELPER_TABS && hdr->code == TCN_SELCHANGE) {
            int tab = static_cast<int>(SendMessageA(hdr->hwndFrom, TCM_GETCURSEL, 0, 0));
            ShowWindow(form->page, tab == 1 ? SW_SHOW : SW_HIDE);
        }
        return FALSE;
    }
    case WM_INITMENUPOPUP:
        // A submenu to be closed with its menu as soon as it shows.
        if (form->submenusToClose > 0 && reinterpret_cast<HMENU>(wParam) == form->submenu) {
            --form->submenusToClose;
            ++form->menusToClose;
        }
        return FALSE;
    case WM_ENTERIDLE:
        // As when another program takes the foreground the moment the menu shows.
        if (wParam == MSGF_MENU && form->menusToClose > 0) {
            --form->menusToClose;
            EndMenu();
        }
        return FALSE;
    case WM_COMMAND:
        // The separator and the accelerator column give the harness an item without text and an
        // item whose shown text differs from its stored string.
        if (LOWORD(wParam) == IDC_HELPER_MENU && HIWORD(wParam) == BN_CLICKED) {
            HMENU menu = CreatePopupMenu();
            AppendMenuA(menu, MF_STRING, 1, "&Red");
            AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
            AppendMenuA(menu, MF_STRING, 2, "&Green\tCtrl+G");
            AppendMenuA(menu, MF_STRING, 3, "&Blue");
            form->menu = ChooseFromMenuBelow(hwnd, IDC_HELPER_MENU, menu);
            return TRUE;
        }
        if (LOWORD(wParam) == IDC_HELPER_ASK && HIWORD(wParam) == BN_CLICKED) {
            // Only a click that leaves the box checked asks; the answer is stored as its button
            // id, for example "1" for OK or "2" for Cancel.
            if (IsDlgButtonChecked(hwnd, IDC_HELPER_ASK))
                form->asked = std::to_string(
                    MessageBoxA(hwnd, "Asked by the check box.", "Helper Question", MB_OKCANCEL));
            return TRUE;
        }
        // All three closing buttons record the same lines in the same order, and the dialog
        // returns the button's id.
        if (HIWORD(wParam) == BN_CLICKED &&
            (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL || LOWORD(wParam) == IDC_HELPER_LATER)) {
            std::string* v = form->values;
            Line(v, "edit", ItemText(hwnd, IDC_HELPER_EDIT));
            Line(v, "check", IsDlgButtonChecked(hwnd, IDC_HELPER_CHECK) ? "1" : "0");
            Line(v, "combo", ItemText(hwnd, IDC_HELPER_LIST_COMBO));
            Line(v, "combo-edit", ItemText(hwnd, IDC_HELPER_EDIT_COMBO));
            HWND list = GetDlgItem(hwnd, IDC_HELPER_LIST);
            char item[64] = "";
            int sel = static_cast<int>(SendMessageA(list, LB_GETCURSEL, 0, 0));
            // With nothing selected LB_GETCURSEL gives a negative index and the line reads
            // "list=".
            if (sel >= 0)
                SendMessageA(list, LB_GETTEXT, sel, reinterpret_cast<LPARAM>(item));
            Line(v, "list", item);
            Line(v, "tab", std::to_string(SendDlgItemMessageA(hwnd, IDC_HELPER_TABS, TCM_GETCURSEL, 0, 0)));
            Line(v, "page-shown", IsWindowVisible(form->page) ? "1" : "0");
            Line(v, "page-edit", ItemText(form->page, IDC_HELPER_PAGE_EDIT));
            Line(v, "menu", form->menu);
            Line(v, "pressed", form->pressed);
            Line(v, "shade", form->shade);
            Line(v, "asked", form->asked);
            EndDialog(hwnd, LOWORD(wParam));
            return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}

struct Sheet {
    std::string first, second, verify = "0";
};

INT_PTR CALLBACK SheetPageProc(HWND hwnd, UINT msg, WPARAM, LPARAM lParam)
{
    if (msg == WM_INITDIALOG) {
        SetWindowLongPtrA(hwnd, DWLP_USER, reinterpret_cast<PROPSHEETPAGEA*>(lParam)->lParam);
        return TRUE;
    }
    // A page the sheet never created gets no PSN_APPLY, so its fields keep "" and verify "0"; each
    // page fills only the fields whose edit it holds.
    if (msg == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == static_cast<UINT>(PSN_APPLY)) {
        auto* sheet = reinterpret_cast<Sheet*>(GetWindowLongPtrA(hwnd, DWLP_USER));
        if (HWND edit = GetDlgItem(hwnd, IDC_HELPER_SHEET1_EDIT))
            sheet->first = Text(edit);
        if (HWND edit = GetDlgItem(hwnd, IDC_HELPER_SHEET2_EDIT)) {
            sheet->second = Text(edit);
            sheet->verify = IsDlgButtonChecked(hwnd, IDC_HELPER_SHEET_CHECK) ? "1" : "0";
        }
        // PSNRET_NOERROR accepts the apply, letting the sheet close.
        SetWindowLongPtrA(hwnd, DWLP_MSGRESULT, PSNRET_NOERROR);
        return TRUE;
    }
    return FALSE;
}

} // namespace

int ShowMessageBox()
{
    return MessageBoxA(nullptr, "The first line of the box.\nThe second line.", "Helper Box",
                       MB_YESNOCANCEL | MB_ICONQUESTION);
}

namespace {

// Holds the box's thread a moment once the box shows, before its loop takes a message.
LRESULT CALLBACK HoldWhenShown(int code, WPARAM wParam, LPARAM lParam)
{
    const CWPRETSTRUCT* msg = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    // WH_CALLWNDPROCRET sees the message after the window handled it, so the box is already
    // visible while its thread sleeps.
    if (code == HC_ACTION && msg->message == WM_WINDOWPOSCHANGED &&
        (reinterpret_cast<const WINDOWPOS*>(msg->lParam)->flags & SWP_SHOWWINDOW)) {
        char cls[16] = "";
        GetClassNameA(msg->hwnd, cls, sizeof cls);
        if (lstrcmpA(cls, "#32770") == 0)
            Sleep(1000);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

} // namespace

int ShowLateMessageBox()
{
    MSG msg;
    // PM_NOREMOVE takes nothing off the queue; the call gives the thread its message queue before
    // the six-second wait.
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
    Sleep(6000);
    // The hook covers only this thread and is removed once the box returns.
    HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROCRET, HoldWhenShown, nullptr, GetCurrentThreadId());
    int button = ShowMessageBox();
    UnhookWindowsHookEx(hook);
    return button;
}

int ShowRichBox()
{
    // The rich-edit class must be registered before the template's control is made; otherwise the
    // dialog cannot be created and -1 comes back.
    LoadLibraryA("riched20.dll");
    return static_cast<int>(DialogBoxParamA(Module(), MAKEINTRESOURCEA(IDD_HELPER_RICH), nullptr, RichProc, 0));
}

int ShowForm(std::string* values, int menusToClose, int submenusToClose)
{
    // The record lives on this frame for the whole modal loop, which is as long as FormProc uses
    // it.
    Form form{values};
    form.menusToClose = menusToClose;
    form.submenusToClose = submenusToClose;
    return static_cast<int>(DialogBoxParamA(Module(), MAKEINTRESOURCEA(IDD_HELPER_FORM), nullptr, FormProc,
                                            reinterpret_cast<LPARAM>(&form)));
}

int ShowSheet(std::string* values)
{
    Sheet sheet;
    PROPSHEETPAGEA pages[2] = {};
    int ids[2] = {IDD_HELPER_SHEET1, IDD_HELPER_SHEET2};
    for (int i = 0; i < 2; ++i) {
        pages[i].dwSize = sizeof pages[i];
        pages[i].hInstance = Module();
        pages[i].pszTemplate = MAKEINTRESOURCEA(ids[i]);
        pages[i].pfnDlgProc = SheetPageProc;
        pages[i].lParam = reinterpret_cast<LPARAM>(&sheet);
    }
    PROPSHEETHEADERA header = {};
    header.dwSize = sizeof header;
    header.dwFlags = PSH_PROPSHEETPAGE | PSH_NOAPPLYNOW;
    header.hInstance = Module();
    header.pszCaption = "Helper Sheet";
    header.nPages = 2;
    header.ppsp = pages;
    INT_PTR r = PropertySheetA(&header);
    Line(values, "first", sheet.first);
    Line(values, "second", sheet.second);
    Line(values, "verify", sheet.verify);
    // PropertySheet gives a positive value when closed by OK, 0 on Cancel and -1 on failure; only
    // a positive value maps to IDOK.
    return r > 0 ? IDOK : IDCANCEL;
}

int ShowFileDialog(const std::string& folder, std::string* values)
{
    char file[MAX_PATH] = "";
    OPENFILENAMEA ofn = {};
    ofn.lStructSize = sizeof ofn;
    // The string literal's own terminator supplies the second null that ends the filter list.
    ofn.lpstrFilter = "Text files (*.txt)\0*.txt\0All files\0*.*\0";
    ofn.lpstrFile = file;
    ofn.nMaxFile = MAX_PATH;
    ofn.lpstrInitialDir = folder.c_str();
    // OFN_PATHMUSTEXIST keeps the dialog up on a name in a missing folder, so one dialog can take
    // several answers.
    ofn.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST;
    BOOL ok = GetSaveFileNameA(&ofn);
    // Written whatever the outcome; after Cancel the buffer stays empty and the line is "file=".
    Line(values, "file", file);
    return ok ? IDOK : IDCANCEL;
}

} // namespace boxhelper
