// A small program that shows one box and ends with the id of the button that closed it:
//   box_helper msgbox|late-msgbox|rich|form|form-menu-closes|form-submenu-closes|sheet|file [values-file]
// The form, sheet and file dialog write what was filled in to the values file; in
// form-menu-closes the form's first popup menu closes again as soon as it shows, in
// form-submenu-closes as soon as its submenu shows; in late-msgbox the message box comes
// after six seconds without a message taken, and shows a moment before its loop takes one
// (as a start that waited on a lock, under load).
#include <windows.h>
#include <commctrl.h>
#include <cstring>
#include <fstream>
#include "tests/harness/helper/box_forms.h"

int main(int argc, char** argv)
{
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&icc);
    if (argc < 2)
        return -1;
    std::string mode = argv[1], values;
    std::string out = argc > 2 ? argv[2] : "";
    int button = -1;
    if (mode == "msgbox")
        button = boxhelper::ShowMessageBox();
    else if (mode == "late-msgbox")
        button = boxhelper::ShowLateMessageBox();
    else if (mode == "rich")
        button = boxhelper::ShowRichBox();
    else if (mode == "form")
        button = boxhelper::ShowForm(&values);
    else if (mode == "form-menu-closes")
        button = boxhelper::ShowForm(&values, 1);
    else if (mode == "form-submenu-closes")
        button = boxhelper::ShowForm(&values, 0, 1);
    else if (mode == "sheet")
        button = boxhelper::ShowSheet(&values);
    else if (mode == "file")
        button = boxhelper::ShowFileDialog(out.substr(0, out.rfind('\\')), &values);
    if (!out.empty())
        std::ofstream(out, std::ios::binary) << values;
    return button;
}
