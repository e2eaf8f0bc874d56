#include "files/PathForms.h"
#include <mbstring.h>

namespace vt {

namespace {

// Length of the character at p: 2 for a lead byte followed by a trail byte.
size_t CharLen(const char* p)
{
    return (IsDBCSLeadByte(static_cast<BYTE>(*p)) && p[1]) ? 2 : 1;
}

size_t FirstBackslash(const std::string& s, size_t from = 0)
{
    for (size_t i = from; i < s.size(); i += CharLen(s.c_str() + i))
        if (s[i] == '\\')
            return i;
    return std::string::npos;
}

// Where the path's root ends: the backslash after "C:", or after "\\server\share" (a share is a
// root as a drive is: nothing climbs out of it); npos where there is none.
size_t RootEnd(const std::string& s)
{
    if (s.compare(0, 2, "\\\\") != 0)
        return FirstBackslash(s);
    size_t server = FirstBackslash(s, 2);
    return server == std::string::npos || server == 2 ? std::string::npos : FirstBackslash(s, server + 1);
}

bool SameComponent(const std::string& a, const std::string& b)
{
    return _mbsicmp(reinterpret_cast<const unsigned char*>(a.c_str()),
                    reinterpret_cast<const unsigned char*>(b.c_str())) == 0;
}

} // namespace

std::string PathOnDisk(const std::string& path)
{
    char full[MAX_PATH] = "";
    DWORD n = path.empty() ? 0 : GetFullPathNameA(path.c_str(), MAX_PATH, full, nullptr);
    std::string text = n == 0 || n >= MAX_PATH ? path : std::string(full);
    // The root stays as it is written but for the drive letter: "C:\" or "\\server\share\".
    size_t start = 0;
    if (text.size() >= 3 && text[1] == ':' && text[2] == '\\') {
        text[0] = static_cast<char>(toupper(static_cast<unsigned char>(text[0])));
        start = 3;
    } else if (text.compare(0, 2, "\\\\") == 0) {
        int separators = 0;
        for (start = 2; start < text.size() && separators < 2; start += CharLen(text.c_str() + start))
            separators += text[start] == '\\';
        if (separators < 2)
            return text;
    } else {
        return text;
    }
    std::string result = text.substr(0, start);
    size_t at = start;
    bool found = true;
    while (at < text.size()) {
        size_t end = at;
        while (end < text.size() && text[end] != '\\')
            end += CharLen(text.c_str() + end);
        std::string part = text.substr(at, end - at);
        // A part with a wildcard names no file: a search for it could find another.
        if (found && !part.empty() && part.find_first_of("*?<>\"") == std::string::npos) {
            WIN32_FIND_DATAA data;
            HANDLE find = FindFirstFileA((result + part).c_str(), &data);
            found = find != INVALID_HANDLE_VALUE;
            if (found) {
                FindClose(find);
                part = data.cFileName;
            }
        }
        result += part;
        if (end < text.size())
            result += '\\';
        at = end + 1;
    }
    return result;
}

std::string PathsOnDisk::Of(const std::string& path)
{
    char full[MAX_PATH] = "";
    DWORD n = path.empty() ? 0 : GetFullPathNameA(path.c_str(), MAX_PATH, full, nullptr);
    std::string text = n == 0 || n >= MAX_PATH ? path : std::string(full);
    size_t slash = std::string::npos;
    for (size_t i = 0; i < text.size(); i += CharLen(text.c_str() + i))
        if (text[i] == '\\')
            slash = i;
    const std::string name = slash == std::string::npos ? std::string() : text.substr(slash + 1);
    if (name.empty() || name.find_first_of("*?<>\"") != std::string::npos)
        return PathOnDisk(text);
    std::string key = text.substr(0, slash + 1);
    CharUpperBuffA(&key[0], static_cast<DWORD>(key.size()));
    auto found = m_folders.find(key);
    if (found == m_folders.end()) {
        const std::string folder = text.substr(0, slash + 1);
        const DWORD attributes = GetFileAttributesA(folder.c_str());
        found = m_folders.emplace(key, Folder{PathOnDisk(folder), attributes != INVALID_FILE_ATTRIBUTES &&
                                                                      (attributes & FILE_ATTRIBUTE_DIRECTORY)}).first;
    }
    Folder& folder = found->second;
    if (!folder.exists)
        return folder.onDisk + name;
    auto upper = [](std::string text) {
        if (!text.empty())
            CharUpperBuffA(&text[0], static_cast<DWORD>(text.size()));
        return text;
    };
    WIN32_FIND_DATAA data;
    // A few names are searched for one by one: a large folder is listed only for many.
    const int kSearchedBeforeListing = 16;
    if (!folder.bListed && ++folder.nSearched > kSearchedBeforeListing) {
        folder.bListed = true;
        HANDLE list = FindFirstFileA((folder.onDisk + "*").c_str(), &data);
        if (list != INVALID_HANDLE_VALUE) {
            do
                folder.names[upper(data.cFileName)].push_back(data.cFileName);
            while (FindNextFileA(list, &data));
            FindClose(list);
        }
    }
    if (folder.bListed) {
        // Names that differ only in case (a disk that tells them apart): the one spelled so first.
        auto listed = folder.names.find(upper(name));
        if (listed != folder.names.end()) {
            for (const std::string& spelled : listed->second)
                if (spelled == name)
                    return folder.onDisk + spelled;
            return folder.onDisk + listed->second.front();
        }
    }
    HANDLE find = FindFirstFileA((folder.onDisk + name).c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return folder.onDisk + name;
    FindClose(find);
    return folder.onDisk + data.cFileName;
}

std::string RelativeToBase(const std::string& base, const std::string& path)
{
    std::string b = base;
    std::string p = path;
    size_t bi = RootEnd(b);
    size_t pi = RootEnd(p);
    if (bi == std::string::npos || bi != pi || !SameComponent(b.substr(0, bi), p.substr(0, pi)))
        return path;
    b.erase(0, bi + 1);
    p.erase(0, pi + 1);
    for (;;) {
        bi = FirstBackslash(b);
        if (bi == std::string::npos)
            return p;
        pi = FirstBackslash(p);
        if (pi != bi || !SameComponent(b.substr(0, bi), p.substr(0, pi)))
            break;
        b.erase(0, bi + 1);
        p.erase(0, pi + 1);
    }
    std::string result;
    for (size_t i = 0; i < b.size(); i += CharLen(b.c_str() + i))
        if (b[i] == '\\')
            result += "..\\";
    return result + p;
}

} // namespace vt
