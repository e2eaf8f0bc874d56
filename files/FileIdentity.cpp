#include "files/FileIdentity.h"
#include <vector>

namespace vt {

namespace {

// The full path behind the prefix that takes a name as it is, in UTF-16 for the wide
// interface (it holds a path longer than MAX_PATH); empty where there is none.
std::wstring LiteralName(const std::string& path)
{
    if (path.empty())
        return std::wstring();
    std::vector<char> full(MAX_PATH);
    DWORD n = ::GetFullPathNameA(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (n >= full.size()) {
        full.resize(n + 1);
        n = ::GetFullPathNameA(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    }
    if (!n || n >= full.size())
        return std::wstring();
    std::string name(full.data(), n);
    if (name.compare(0, 4, "\\\\?\\") == 0 || name.compare(0, 4, "\\\\.\\") == 0)
        return std::wstring();   // a device's namespace: no file of a disk
    name = name.compare(0, 2, "\\\\") == 0 ? "\\\\?\\UNC\\" + name.substr(2) : "\\\\?\\" + name;
    std::wstring wide(name.size() + 1, L'\0');
    const int got = ::MultiByteToWideChar(CP_ACP, 0, name.c_str(), -1, &wide[0], static_cast<int>(wide.size()));
    wide.resize(got > 0 ? static_cast<size_t>(got - 1) : 0);
    return wide;
}

size_t LastBackslash(const std::string& path)
{
    size_t last = std::string::npos;
    for (size_t i = 0; i < path.size(); i += IsDBCSLeadByte(static_cast<BYTE>(path[i])) && i + 1 < path.size() ? 2 : 1)
        if (path[i] == '\\')
            last = i;
    return last;
}

std::string FullPath(const std::string& path)
{
    char full[MAX_PATH * 2];
    const DWORD n = path.empty() ? 0 : ::GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
    return n > 0 && n < sizeof full ? std::string(full, n) : path;
}

// The file or folder the path names, opened for its attributes only (nothing is read; the
// flag opens a folder too), when it is one of a disk (not a device, a pipe); else
// INVALID_HANDLE_VALUE.
HANDLE OpenForIdentity(const std::string& path)
{
    const std::wstring name = LiteralName(path);
    if (name.empty())
        return INVALID_HANDLE_VALUE;
    HANDLE h = ::CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_NO_RECALL, nullptr);
    if (h != INVALID_HANDLE_VALUE && ::GetFileType(h) != FILE_TYPE_DISK) {
        ::CloseHandle(h);
        h = INVALID_HANDLE_VALUE;
    }
    return h;
}

// The index alone: the volume's serial number is dear to ask for (Wine asks its mount manager,
// another process, each time), the index cheap; so two files' volumes are compared only when
// their indexes are one.
bool GetIndex(HANDLE h, ULONGLONG& index)
{
    struct IoStatus {
        union {
            LONG Status;
            PVOID Pointer;
        };
        ULONG_PTR Information;
    };
    using QueryFn = LONG(WINAPI*)(HANDLE, IoStatus*, PVOID, ULONG, int);
    static const QueryFn pQuery = reinterpret_cast<QueryFn>(
        reinterpret_cast<void (*)()>(::GetProcAddress(::GetModuleHandleA("ntdll.dll"), "NtQueryInformationFile")));
    const int kFileInternalInformation = 6;
    IoStatus io = {};
    LARGE_INTEGER value = {};
    if (pQuery && pQuery(h, &io, &value, sizeof value, kFileInternalInformation) >= 0) {
        index = static_cast<ULONGLONG>(value.QuadPart);
        return index != 0;
    }
    BY_HANDLE_FILE_INFORMATION info;
    if (!::GetFileInformationByHandle(h, &info))
        return false;
    index = (static_cast<ULONGLONG>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    return index != 0;
}

bool GetIdentity(HANDLE h, FileIdentity& id)
{
    BY_HANDLE_FILE_INFORMATION info;
    if (!::GetFileInformationByHandle(h, &info))
        return false;
    id = FileIdentity{ info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow };
    // Some file systems (network ones) give every file the index 0: that is no identity.
    return info.nFileIndexHigh != 0 || info.nFileIndexLow != 0;
}

} // namespace

bool GetFileIndex(const std::string& path, ULONGLONG& index)
{
    HANDLE h = OpenForIdentity(path);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    const bool got = GetIndex(h, index);
    ::CloseHandle(h);
    return got;
}

bool GetFileIdentity(const std::string& path, FileIdentity& id)
{
    HANDLE h = OpenForIdentity(path);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    const bool got = GetIdentity(h, id);
    ::CloseHandle(h);
    return got;
}

bool GetFinalPath(const std::string& path, std::string& finalPath)
{
    HANDLE h = OpenForIdentity(path);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    std::wstring wide(MAX_PATH, L'\0');
    DWORD n = ::GetFinalPathNameByHandleW(h, &wide[0], static_cast<DWORD>(wide.size()), FILE_NAME_NORMALIZED);
    if (n >= wide.size()) {
        wide.assign(n + 1, L'\0');
        n = ::GetFinalPathNameByHandleW(h, &wide[0], static_cast<DWORD>(wide.size()), FILE_NAME_NORMALIZED);
    }
    ::CloseHandle(h);
    if (!n || n >= wide.size())
        return false;
    wide.resize(n);
    // Without the prefix that takes a name as it is: "\\?\UNC\server" is "\\server".
    if (wide.compare(0, 8, L"\\\\?\\UNC\\") == 0)
        wide.replace(0, 8, L"\\\\");
    else if (wide.compare(0, 4, L"\\\\?\\") == 0)
        wide.erase(0, 4);
    // A name the code page cannot hold is none: as '?' it would be another's.
    BOOL lossy = FALSE;
    const int size = ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.c_str(), static_cast<int>(wide.size()),
                                           nullptr, 0, nullptr, &lossy);
    if (size <= 0 || lossy)
        return false;
    finalPath.assign(static_cast<size_t>(size), '\0');
    ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.c_str(), static_cast<int>(wide.size()), &finalPath[0], size,
                          nullptr, nullptr);
    return true;
}

bool SamePathName(const std::string& a, const std::string& b)
{
    return !a.empty() && !b.empty() && ::lstrcmpiA(FullPath(a).c_str(), FullPath(b).c_str()) == 0;
}

bool SameFile(const std::string& a, const std::string& b)
{
    if (a.empty() || b.empty())
        return false;
    const std::string fullA = FullPath(a), fullB = FullPath(b);
    if (::lstrcmpiA(fullA.c_str(), fullB.c_str()) == 0)
        return true;
    HANDLE hA = OpenForIdentity(fullA);
    HANDLE hB = hA == INVALID_HANDLE_VALUE ? INVALID_HANDLE_VALUE : OpenForIdentity(fullB);
    int same = -1;   // not known: one of them has no identity
    ULONGLONG indexA = 0, indexB = 0;
    if (hB != INVALID_HANDLE_VALUE && GetIndex(hA, indexA) && GetIndex(hB, indexB)) {
        FileIdentity idA, idB;
        if (indexA != indexB)
            same = 0;
        else if (GetIdentity(hA, idA) && GetIdentity(hB, idB))
            same = idA == idB;
    }
    if (hA != INVALID_HANDLE_VALUE)
        ::CloseHandle(hA);
    if (hB != INVALID_HANDLE_VALUE)
        ::CloseHandle(hB);
    if (same >= 0)
        return same == 1;
    // Not both there (a file not made yet): the same name in one folder.
    const size_t slashA = LastBackslash(fullA), slashB = LastBackslash(fullB);
    if (slashA == std::string::npos || slashB == std::string::npos ||
        ::lstrcmpiA(fullA.c_str() + slashA + 1, fullB.c_str() + slashB + 1) != 0)
        return false;
    auto parent = [](const std::string& full, size_t slash) {
        std::string folder = full.substr(0, slash);
        return !folder.empty() && folder.back() == ':' ? folder + "\\" : folder;
    };
    const std::string folderA = parent(fullA, slashA), folderB = parent(fullB, slashB);
    if (folderA == fullA || folderB == fullB)
        return false;
    return SameFile(folderA, folderB);
}

size_t FindSameFile(const std::vector<std::string>& among, const std::string& path)
{
    if (path.empty())
        return std::string::npos;
    const std::string full = FullPath(path);
    std::vector<std::string> fulls;
    fulls.reserve(among.size());
    for (const std::string& p : among) {
        fulls.push_back(FullPath(p));
        if (!p.empty() && ::lstrcmpiA(fulls.back().c_str(), full.c_str()) == 0)
            return fulls.size() - 1;
    }
    // A file without an index (not made yet, or on a file system that gives none) is one only
    // with a file of its name, in one folder: SameFile's rule then.
    auto lastName = [](const std::string& p) {
        const size_t slash = LastBackslash(p);
        return slash == std::string::npos ? p : p.substr(slash + 1);
    };
    const std::string name = lastName(full);
    ULONGLONG index = 0;
    const bool indexed = GetFileIndex(full, index);
    for (size_t i = 0; i < fulls.size(); ++i) {
        ULONGLONG other = 0;
        if (indexed && GetFileIndex(fulls[i], other) ? other != index
                                                      : ::lstrcmpiA(lastName(fulls[i]).c_str(), name.c_str()) != 0)
            continue;
        if (SameFile(fulls[i], full))
            return i;
    }
    return std::string::npos;
}

std::string PathUnder(const std::string& folder, const std::string& path)
{
    const std::string full = FullPath(path);
    std::string base = FullPath(folder);
    while (base.size() > 1 && base.back() == '\\')
        base.pop_back();
    if (path.empty() || base.empty() || base.back() == ':')
        return full;
    if (full.size() > base.size() + 1 && full[base.size()] == '\\' &&
        ::lstrcmpiA(full.substr(0, base.size()).c_str(), base.c_str()) == 0)
        return full;
    ULONGLONG index = 0;
    const bool indexed = GetFileIndex(base, index);
    // Each folder above the file, nearest first, up to the root.
    for (size_t slash = LastBackslash(full); slash != std::string::npos && slash > 0;) {
        const std::string above = full.substr(0, slash);
        if (above.back() == ':' || (above.compare(0, 2, "\\\\") == 0 && above.find('\\', 2) == std::string::npos))
            break;
        ULONGLONG other = 0;
        if ((!indexed || (GetFileIndex(above, other) && other == index)) && SameFile(above, base))
            return base + full.substr(slash);
        slash = LastBackslash(above);
    }
    return full;
}

} // namespace vt
