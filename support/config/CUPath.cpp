/*
 * Splits paths into drive, directory, title and extension without cutting double-byte characters,
 * then uses that split to resolve relative paths against a base file, test and create folders and
 * find files. C_CUPath keeps the given text and four fixed 256-byte parts, which SetPath fills
 * through Split. ResolvePath, IsAbsolutePath, GetAppDirectory and FindSystemProgram read those
 * parts. Folder and file tests go through DirectoryExists and FileExists, and failures are shown
 * through g_MsgHandler in the caller's message mode.
 */
#include "support/config/CUPath.h"
#include "files/PathForms.h"
#include "support/supportres.h"
#include "support/ui/CUMsgHandler.h"
#include <direct.h>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Length of the character at p: 2 for a lead byte followed by a trail byte.
size_t CharLen(const char* p)
{
    // A lead byte just before the terminator counts as one byte, so a walk never steps past the
    // end of the text.
    return (IsDBCSLeadByte(static_cast<BYTE>(*p)) && p[1]) ? 2 : 1;
}

// Copies at most 255 bytes, never splitting a double-byte character; always terminated.
void CopyPart(char* part, const char* from, size_t len)
{
    // Stops before any character that would pass len or leave no room for the terminator: with len
    // 300 at most 255 bytes are kept, or 254 if a double-byte character straddles the limit.
    size_t n = 0;
    while (n < len) {
        size_t c = CharLen(from + n);
        if (n + c > len || n + c > C_CUPath::PART - 1)
            break;
        n += c;
    }
    memcpy(part, from, n);
    part[n] = 0;
}

// Walks by character so that a trail byte equal to '\\' is not taken for a separator; the result
// is npos when there is none.
size_t LastBackslash(const std::string& s)
{
    size_t last = std::string::npos;
    for (size_t i = 0; i < s.size(); i += CharLen(s.c_str() + i))
        if (s[i] == '\\')
            last = i;
    return last;
}

void Report(UINT msgMode, UINT textId, const char* text)
{
    g_MsgHandler.ShowMessage(msgMode, IDS_CU_ERROR, textId, 0, text);
}

// The current folder with a trailing backslash, or a lone backslash when it cannot be read.
std::string CurrentDirectory()
{
    char buf[MAX_PATH + 1] = {0};
    if (!_getcwd(buf, sizeof(buf) - 1))
        buf[0] = 0;
    std::string dir(buf);
    if (dir.empty() || dir.back() != '\\')
        dir += '\\';
    return dir;
}

} // namespace

C_CUPath::C_CUPath(const char* path)
{
    SetPath(path);
}

void C_CUPath::Split(const char* text)
{
    // A drive is taken only for a single-byte first character before ':'. Example: "C:\a\b.tar.gz"
    // gives "C:", "\a\", "b.tar" and ".gz". Both '\\' and '/' end the directory, a name such as
    // ".profile" gives an empty title and the extension ".profile", and each part is cut to fit
    // PART.
    m_drive[0] = m_dir[0] = m_title[0] = m_ext[0] = 0;
    const char* p = text;
    if (p[0] && p[1] == ':' && !IsDBCSLeadByte(static_cast<BYTE>(p[0]))) {
        CopyPart(m_drive, p, 2);
        p += 2;
    }
    // Directory: up to and including the last separator; extension: from the last dot after it.
    const char* name = p;
    for (const char* q = p; *q; q += CharLen(q))
        if (*q == '\\' || *q == '/')
            name = q + 1;
    CopyPart(m_dir, p, static_cast<size_t>(name - p));
    const char* dot = nullptr;
    for (const char* q = name; *q; q += CharLen(q))
        if (*q == '.')
            dot = q;
    const char* end = name + strlen(name);
    if (!dot)
        dot = end;
    CopyPart(m_title, name, static_cast<size_t>(dot - name));
    CopyPart(m_ext, dot, static_cast<size_t>(end - dot));
}

void C_CUPath::SetPath(const char* path)
{
    m_path = path;
    if (m_path.empty()) {
        m_drive[0] = m_dir[0] = m_title[0] = m_ext[0] = 0;
        return;
    }
    Split(m_path.c_str());
    if (m_drive[0])
        return;
    // A device or volume name before a colon ('LPT1:', 'NET:\pub') is the drive.
    const char* colon = strchr(m_path.c_str(), ':');
    if (!colon)
        return;
    // Split clears the drive, so the device name is copied only after the second split; "NET:\pub"
    // gives drive "NET:", directory "\" and title "pub".
    Split(colon + 1);
    CopyPart(m_drive, m_path.c_str(), static_cast<size_t>(colon - m_path.c_str()) + 1);
}

C_CUString C_CUPath::GetFileName() const
{
    return C_CUString(m_title) + m_ext;
}

C_CUString C_CUPath::GetFolder() const
{
    return C_CUString(m_drive) + m_dir;
}

signed char C_CUPath::GetDriveNumber() const
{
    // Without a drive '#' is used, which gives a negative number ('#' minus 'A' is -30); 'c' gives
    // 2 after upper-casing.
    char c = m_drive[0] ? m_drive[0] : '#';
    char up[2] = {c, 0};
    CharUpperA(up);
    return static_cast<signed char>(up[0] - 'A');
}

BOOL ResolvePath(const char* base, C_CUString& path, int pathMode, UINT msgMode)
{
    // An unknown mode is treated as CU_PATH_PLAIN.
    if (pathMode < 0 || pathMode > 6)
        pathMode = CU_PATH_PLAIN;
    C_CUPath split(path);
    // The base is read as a file path and only its drive and directory count, so a folder given
    // without a trailing backslash loses its last part.
    C_CUPath baseSplit(base);
    C_CUString folder = baseSplit.GetFolder();
    // A path with a drive, a device name included, is kept as given and only checked.
    if (split.GetDrive().empty()) {
        if (path.empty()) {
            // An empty path under CU_PATH_EMPTY_IS_BASE returns the base folder unchecked. The
            // folder modes take the base folder and then check it, and every other mode fails
            // without a message.
            if (pathMode == CU_PATH_EMPTY_IS_BASE) {
                path = folder;
                return TRUE;
            }
            if (pathMode != CU_PATH_FOLDER && pathMode != CU_PATH_FOLDER_DROP)
                return FALSE;
            path = folder;
        } else {
            const C_CUString entry(path);
            std::string w = folder;
            std::string rest = path;
            // Each leading ".." drops the last folder of w and the first three characters of rest.
            // Example: with base "C:\app\cfg\x.ini" and path "..\data\f.txt", w goes from
            // "C:\app\cfg\" to "C:\app\" and the result is "C:\app\data\f.txt". Climbing above the
            // root finds no backslash, so the entry is restored and reported.
            while (rest.size() >= 2 && rest[0] == '.' && rest[1] == '.') {
                // The trailing backslash is left out of the search so that the one before the last
                // folder is found.
                size_t cut = w.empty() ? std::string::npos : LastBackslash(w.substr(0, w.size() - 1));
                if (cut == std::string::npos) {
                    path = entry;
                    Report(msgMode, IDS_CU_FULLPATH_FAILED, entry);
                    return FALSE;
                }
                w.erase(cut + 1);
                rest.erase(0, 3);
            }
            path = w + rest;
        }
    }
    // The DROP modes are checked exactly like their plain forms; dropping an entry is left to the
    // list readers.
    if ((pathMode == CU_PATH_FOLDER || pathMode == CU_PATH_FOLDER_DROP)) {
        if (!DirectoryExists(path)) {
            Report(msgMode, IDS_CU_DIR_NOT_EXIST, path);
            return FALSE;
        }
    } else if (pathMode == CU_PATH_FILE || pathMode == CU_PATH_FILE_DROP) {
        if (!FileExists(path)) {
            Report(msgMode, IDS_CU_FILE_NOT_EXIST, path);
            return FALSE;
        }
    }
    return TRUE;
}

BOOL ResolvePathList(const char* base, I_CUStringList* source, C_CUStringList* dest, int pathMode)
{
    if (!dest)
        return FALSE;
    // dest is emptied even when source is null.
    dest->RemoveAll();
    if (!source)
        return FALSE;
    source->Reset();
    // Each entry is added whether or not it resolved, and failures are shown in a message box; the
    // result says only whether dest holds anything.
    while (const char* text = source->GetNext()) {
        C_CUString path(text);
        ResolvePath(base, path, pathMode, CU_MSG_BOX);
        dest->Add(path);
    }
    return dest->GetCount() > 0;
}

void MakeRelativePath(const char* base, C_CUString& path)
{
    path = vt::RelativeToBase(base ? base : "", std::string(path));
}

void MakeRelativePathList(const char* base, I_CUStringList* source, C_CUStringList* dest)
{
    if (!dest)
        return;
    dest->RemoveAll();
    if (!source)
        return;
    int count = source->GetCount();
    for (int i = 0; i < count; ++i) {
        C_CUString path(source->GetAt(i));
        MakeRelativePath(base, path);
        dest->Add(path);
    }
}

C_CUString GetFullPath(const char* path)
{
    char full[MAX_PATH] = "";
    // GetFullPathNameA returns the size it needs when the buffer is too small, hence the n >=
    // MAX_PATH test. Either failure hands back the path as given, or empty text for a null path.
    DWORD n = path && *path ? GetFullPathNameA(path, MAX_PATH, full, nullptr) : 0;
    if (n == 0 || n >= MAX_PATH)
        return C_CUString(path ? path : "");
    return C_CUString(full);
}

C_CUString GetPathOnDisk(const char* path)
{
    return C_CUString(vt::PathOnDisk(path ? path : "").c_str());
}

C_CUString GetAppDirectory(BOOL keepBackslash)
{
    char module[MAX_PATH + 1] = {0};
    // The text is upper-cased before splitting, so the result is upper case.
    GetModuleFileNameA(g_hInstance, module, MAX_PATH);
    C_CUString text(module);
    text.MakeUpper();
    C_CUPath split(text);
    C_CUString result = split.GetDrive();
    C_CUString dir = split.GetDir();
    // A module path with no directory gives the drive followed by a backslash.
    if (dir.empty())
        return result + "\\";
    if (dir[0] != '\\')
        result += "\\";
    result += dir;
    // Example: "C:\PROG\APP.DLL" gives "C:\PROG\" with TRUE and "C:\PROG" with FALSE; any other
    // keepBackslash value leaves the trailing backslash as it is.
    bool trailing = !result.empty() && result.back() == '\\';
    if (keepBackslash == TRUE && !trailing)
        result += "\\";
    else if (keepBackslash == FALSE && trailing)
        result.pop_back();
    return result;
}

BOOL FileExists(const char* fileName)
{
    if (!fileName || !*fileName)
        return FALSE;
    // Access 0 asks for no read or write rights. Without FILE_FLAG_BACKUP_SEMANTICS a folder
    // cannot be opened this way, so a folder gives FALSE.
    HANDLE h = CreateFileA(fileName, 0, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return FALSE;
    CloseHandle(h);
    return TRUE;
}

int DeleteFileIfExists(const char* fileName)
{
    // Returns 0 for a null or empty name, 2 when no file is there, 1 once DeleteFileA has been
    // called, and -1 if anything throws.
    try {
        if (!fileName || !*fileName)
            return 0;
        if (!FileExists(fileName))
            return 2;
        DeleteFileA(fileName);
        return 1;
    } catch (...) {
        return -1;
    }
}

BOOL IsAbsolutePath(const char* path)
{
    C_CUPath split(path);
    C_CUString dir = split.GetDir();
    // A drive or device name, or a leading separator, makes a path absolute: "\x" and "LPT1:" are
    // absolute, "x\y" is not.
    return !split.GetDrive().empty() || (!dir.empty() && (dir[0] == '\\' || dir[0] == '/'));
}

BOOL DirectoryExists(const char* path)
{
    if (!path)
        return FALSE;
    std::string cwd = CurrentDirectory();
    C_CUPath split(path);
    std::string full;
    // A rooted path takes the drive of the current folder, and any other path without a drive is
    // joined to the current folder, so an empty path tests the current folder itself.
    if (!split.GetDrive().empty())
        full = path;
    else if (path[0] == '\\')
        full = cwd.substr(0, 2) + path;
    else
        full = cwd + path;
    // "C:" alone becomes "C:\" so that the drive's root is tested.
    if (full.size() == 2)
        full += '\\';
    DWORD attr = GetFileAttributesA(full.c_str());
    return (attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_DIRECTORY)) ? TRUE : FALSE;
}

C_CUString GetLeadingPath(const char* path, int count)
{
    if (!path || count < 1)
        return C_CUString();
    std::vector<std::string> parts;
    std::string current;
    // Splits at each '\\' by character and keeps empty parts, except a trailing one. Example:
    // "C:\a\b" gives "C:\a" with count 2, "C:\" with count 1 and empty text with count 4.
    for (const char* p = path; *p;) {
        size_t len = CharLen(p);
        if (*p == '\\') {
            parts.push_back(current);
            current.clear();
        } else {
            current.append(p, len);
        }
        p += len;
    }
    if (!current.empty())
        parts.push_back(current);
    if (static_cast<size_t>(count) > parts.size())
        return C_CUString();
    std::string result = parts[0];
    for (int i = 1; i < count; ++i)
        result += "\\" + parts[static_cast<size_t>(i)];
    if (result.size() == 2)
        result += "\\";
    return C_CUString(result);
}

BOOL CreateDirectoryPath(const char* path)
{
    if (!path || !*path)
        return FALSE;
    // A missing drive root fails at once. A folder that already exists also gives FALSE, which is
    // why EnsureDirectory tests for it first.
    if (path[0] && path[1] == ':') {
        std::string root(path, 2);
        if (!DirectoryExists((root + "\\").c_str()))
            return FALSE;
    }
    if (DirectoryExists(path))
        return FALSE;
    // Stops the system from showing its own error boxes, for a drive without media for instance,
    // while folders are made; the old mode is restored afterwards.
    UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    BOOL made = FALSE;
    // Count 1 is the drive, so creation starts at the first folder and goes down one level at a
    // time until GetLeadingPath runs out. A level that cannot be made but already exists is
    // accepted.
    for (int count = 2;; ++count) {
        C_CUString level = GetLeadingPath(path, count);
        if (level.empty())
            break;
        if (_mkdir(level) != 0 && !DirectoryExists(level)) {
            made = FALSE;
            break;
        }
        made = TRUE;
    }
    SetErrorMode(oldMode);
    return made;
}

BOOL EnsureDirectory(const char* path)
{
    if (DirectoryExists(path) || CreateDirectoryPath(path))
        return TRUE;
    g_MsgHandler.MessageBoxId(IDS_CU_ERROR, IDS_CU_MAKE_DIR_FAILED, 0, path ? path : "");
    return FALSE;
}

BOOL FindSystemProgram(const char* program, char* output)
{
    char folder[MAX_PATH + 1];
    // A folder length of 0 (failure) or of MAX_PATH or more (buffer too small) leaves only a
    // backslash before the program name. output must hold MAX_PATH bytes and ends up holding the
    // last candidate tried.
    auto candidate = [&](UINT len) {
        std::string s(folder, len < MAX_PATH ? len : 0);
        if (s.empty() || s.back() != '\\')
            s += '\\';
        s += program;
        lstrcpynA(output, s.c_str(), MAX_PATH);
        return FileExists(output);
    };
    if (candidate(GetWindowsDirectoryA(folder, MAX_PATH)))
        return TRUE;
    if (candidate(GetSystemDirectoryA(folder, MAX_PATH)))
        return TRUE;
    // output still holds the system-folder candidate at this point, so its drive is the system
    // drive.
    C_CUPath split(output);
    std::string s = std::string(split.GetDrive()) + "\\Program Files\\Accessories\\" + program;
    lstrcpynA(output, s.c_str(), MAX_PATH);
    return FileExists(output);
}
