#include "files/ChosenPath.h"
#include "files/Box.h"
#include "files/UserFile.h"
#include <cstring>
#include <vector>

namespace vt {

namespace {

// A name the system keeps for a device in every folder, with any extension ("con.asm" is the
// console, "com1.asm" the first serial port): con, prn, aux, nul, conin$, conout$, clock$, com1
// to com9 and lpt1 to lpt9 (and com and lpt with the code page's superscript one, two and
// three, which the system takes for the digits), blanks and a colon before the extension left
// out as the system leaves them out ("com1:" is the port).
bool IsDeviceName(const std::string& name)
{
    std::string base = name.substr(0, name.find('.'));
    while (!base.empty() && (base.back() == ' ' || base.back() == ':'))
        base.pop_back();
    if (base.size() < 3 || base.size() > 7)
        return false;
    std::string b;
    for (char c : base)
        b += (char)(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    for (const char* kept : {"con", "prn", "aux", "nul", "conin$", "conout$", "clock$"})
        if (b == kept)
            return true;
    if (b.size() != 4 || (b.compare(0, 3, "com") != 0 && b.compare(0, 3, "lpt") != 0))
        return false;
    const unsigned char digit = (unsigned char)b[3];
    return (digit >= '1' && digit <= '9') || digit == 0xB9 || digit == 0xB2 || digit == 0xB3;
}

// The names of the path's folders and file, past its drive or share and any prefix of the
// system's ("\\?\", "\\.\").
std::vector<std::string> NamesOf(const std::string& path)
{
    std::vector<std::string> names;
    size_t start = 0;
    for (const char* prefix : { "\\\\?\\", "\\\\.\\" })
        if (path.compare(0, 4, prefix) == 0)
            start = 4;
    if (path.size() >= start + 2 && path[start + 1] == ':')
        start += 2;
    else if (start == 0 && path.compare(0, 2, "\\\\") == 0) {
        // \\server\share: neither is a file's name.
        size_t server = path.find_first_of("\\/", 2);
        size_t share = server == std::string::npos ? std::string::npos : path.find_first_of("\\/", server + 1);
        start = share == std::string::npos ? path.size() : share;
    }
    for (size_t pos = start; pos <= path.size();) {
        size_t end = path.find_first_of("\\/", pos);
        if (end == std::string::npos)
            end = path.size();
        names.push_back(path.substr(pos, end - pos));
        pos = end + 1;
    }
    return names;
}

} // namespace

std::string ChosenPathProblem(const char* path)
{
    std::string text = path ? path : "";
    if (text.find('?') != std::string::npos)
        return text + "\nThe name of this file or of a folder on its path has characters outside the system's "
                      "code page (shown as '?'): the program cannot use it. Rename the file or folder.";
    if (text.size() > kMaxChosenPath)
        return text + "\nThis path is " + std::to_string(text.size()) + " characters long: the program takes "
                      "paths of at most " + std::to_string(kMaxChosenPath) + " characters. Move the file to a "
                      "folder with a shorter path, or give it a shorter name.";
    for (const std::string& name : NamesOf(text)) {
        if (name.empty() || name == "." || name == "..")
            continue;
        if (IsDeviceName(name))
            return text + "\n\"" + name + "\" is a name the system keeps for a device (con, prn, aux, nul, conin$, "
                          "conout$, clock$, com1 to com9, lpt1 to lpt9, with any extension): no file can have it. "
                          "Choose another name.";
        if (name.back() == ':')
            return text + "\n\"" + name + "\" ends in a colon, which the system takes for a device's name or a "
                          "stream of a file: the file would be another one. Choose a name without it.";
        if (name.back() == '.' || name.back() == ' ')
            return text + "\n\"" + name + "\" ends in a dot or a space, which the system drops from a name: the "
                          "file would be another one. Choose a name without it.";
    }
    return std::string();
}

std::string ChosenFileProblem(const char* path)
{
    std::string problem = ChosenPathProblem(path);
    if (!problem.empty() || !path || !*path)
        return problem;
    HANDLE file = INVALID_HANDLE_VALUE;
    const DWORD error = OpenUserFile(path, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &file);
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
    // Any other error (none there yet, a folder, no right to read) is the caller's to meet.
    const std::string reason = NotAFileReason(error);
    return reason.empty() ? reason : std::string(path) + "\n" + reason;
}

std::string WrapPathsForBox(const std::string& text)
{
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

BOOL CheckChosenPath(HWND owner, const char* path)
{
    std::string problem = ChosenFileProblem(path);
    if (problem.empty())
        return TRUE;
    ShowBox(owner, problem, "Error: ", MB_OK | MB_ICONERROR);
    return FALSE;
}

} // namespace vt
