// The one check of a path the user chose (in a file dialog, a name box or on the command
// line) before the program keeps it: plain Win32, so that the components use it too.
#pragma once
#include <windows.h>
#include <string>

namespace vt {

// The longest full path the program takes: the system's ANSI file functions hold a path in
// MAX_PATH characters with its closing NUL.
const size_t kMaxChosenPath = MAX_PATH - 1;

// Why the program cannot use the path, as the user is told it; "" when it can. A name with
// characters outside the system's code page reaches an ANSI program with '?' in their
// place: no file has such a name, so the path would name nothing, or the wrong file.
std::string ChosenPathProblem(const char* path);

// ChosenPathProblem, and for a name that exists the reader's question: what it leads to (a
// device, a pipe, a socket, a file the system makes up as it is read) is refused with why,
// before the user's choice is taken, for a read and a write alike. Opens the name, so it is
// the check of a name the user chose now, not of a list of stored ones.
std::string ChosenFileProblem(const char* path);

// A message box's text with every line longer than a box shows broken after a backslash, so
// that a long path shows whole: the system's box breaks lines at blanks only, and a path
// without them made it wider than the screen.
std::string WrapPathsForBox(const std::string& text);

// Tells the user (a box owned by owner) why the path cannot be used (ChosenFileProblem); TRUE
// when it can.
BOOL CheckChosenPath(HWND owner, const char* path);

} // namespace vt
