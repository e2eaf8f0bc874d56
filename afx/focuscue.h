// What a dialog's controls show of the keyboard focus, where the platform's would not show it.
#pragma once
#include "afx/wnd.h"

// A check box or radio button without a label gets a focus mark, one whose check changes while
// it has the focus keeps its mark, an edit that keeps its selection when the focus leaves (a
// combo box's) hides it then, and each group of choices keeps its one tab stop on its checked
// choice. Every framework dialog has it after its OnInitDialog, and the system's Find and
// Replace dialogs after theirs.
void AfxShowFocusCues(HWND hDlg);
// Each group of radio buttons (from a WS_GROUP control to the next) with a checked choice:
// that choice the group's only tab stop, as the platform's dialogs give it by the arrows.
void AfxFixRadioTabStops(HWND hDlg);
