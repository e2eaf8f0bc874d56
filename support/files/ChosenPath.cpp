/*
 * Checks a path the user chose against what the program can take: a '?' (left by characters
 * outside the code page) or a length over kMaxChosenPath is a problem. CheckChosenPath shows that
 * problem in an error box. WrapPathsForBox breaks long lines of such text after backslashes.
 */
#include "support/files/ChosenPath.h"
#include "support/files/Box.h"
#include <cstring>

namespace vt {

std::string ChosenPathProblem(const char* path)
{
    // A null path is checked as the empty one.
    std::string text = path ? path : "";
    if (text.find('?') != std::string::npos)
        return text + "\nThe name of this file or of a folder on its path has characters outside the system's "
                      "code page (shown as '?'): the program cannot use it. Rename the file or folder.";
    if (text.size() > kMaxChosenPath)
        return text + "\nThis path is " + std::to_string(text.size()) + " characters long: the program takes "
                      "paths of at most " + std::to_string(kMaxChosenPath) + " characters. Move the file to a "
                      "folder with a shorter path, or give it a shorter name.";
    return std::string();
}

std::string WrapPathsForBox(const std::string& text)
{
    // A line is broken only once it passes 72 characters, and only just after its last backslash.
    // Take a 73-character line whose last backslash is its 41st character: a newline goes after
    // that backslash, and the next line starts with the 32 characters that followed. A line with
    // no backslash stays long.
    const size_t kLongestLine = 72;
    std::string out;
    size_t lineStart = 0;   // in out
    size_t lastBreak = std::string::npos;   // after the last backslash of the line, in out
    for (char c : text) {
        out += c;
        if (c == '\n') {
            lineStart = out.size();
            lastBreak = std::string::npos;
            continue;
        }
        if (c == '\\')
            lastBreak = out.size();
        if (out.size() - lineStart > kLongestLine && lastBreak != std::string::npos && lastBreak > lineStart &&
            lastBreak < out.size()) {
            out.insert(lastBreak, 1, '\n');
            lineStart = lastBreak + 1;
            lastBreak = std::string::npos;
        }
    }
    return out;
}

// TRUE when the path can be used; otherwise the problem is shown over owner and the answer is
// FALSE.
BOOL CheckChosenPath(HWND owner, const char* path)
{
    std::string problem = ChosenPathProblem(path);
    if (problem.empty())
        return TRUE;
    ShowBox(owner, problem, "Error: ", MB_OK | MB_ICONERROR);
    return FALSE;
}

} // namespace vt
