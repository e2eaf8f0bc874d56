// The boxes the answerers' tests answer, shown by the helper program (across processes) and by
// the in-process tests alike. Each returns the id of the button that ended it; the filled-in
// values come back as "name=value" lines.
#pragma once
#include <windows.h>
#include <string>

namespace boxhelper {

int ShowMessageBox();
// The same box, shown after six seconds in which its thread took no message (the window
// system counts such a thread hung), and left a moment before its loop takes one.
int ShowLateMessageBox();
int ShowRichBox();
// The first menusToClose popup menus of the form close again as soon as they show, and the
// first submenusToClose menus as soon as their submenu shows.
int ShowForm(std::string* values, int menusToClose = 0, int submenusToClose = 0);
int ShowSheet(std::string* values);
int ShowFileDialog(const std::string& folder, std::string* values);

} // namespace boxhelper
