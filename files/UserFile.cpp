#include "files/UserFile.h"
#include <vector>

namespace vt {

namespace {

// What a handle reads from, by the kind of device under it.
enum class Source {
    kFile,      // a file system's file: a local, network or optical disk's
    kMemory,    // a memory disk's file, or one the system makes up as it is read (both look alike)
    kOther,     // a device (a serial port, a terminal, the null device), a pipe, a socket, a whole disk
};

Source SourceOf(HANDLE h)
{
    const DWORD type = GetFileType(h);
    if (type != FILE_TYPE_DISK)
        return Source::kOther;
    struct IoStatus {
        union {
            LONG Status;
            PVOID Pointer;
        };
        ULONG_PTR Information;
    };
    struct DeviceInfo {
        ULONG DeviceType;
        ULONG Characteristics;
    };
    using QueryFn = LONG(WINAPI*)(HANDLE, IoStatus*, PVOID, ULONG, int);
    static const QueryFn query = reinterpret_cast<QueryFn>(
        reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQueryVolumeInformationFile")));
    const int kFileFsDeviceInformation = 4;
    IoStatus io = {};
    DeviceInfo info = {};
    if (!query || query(h, &io, &info, sizeof info, kFileFsDeviceInformation) < 0)
        return Source::kFile;
    switch (info.DeviceType) {
    case FILE_DEVICE_DISK_FILE_SYSTEM:
    case FILE_DEVICE_CD_ROM_FILE_SYSTEM:
    case FILE_DEVICE_NETWORK_FILE_SYSTEM:
    case FILE_DEVICE_FILE_SYSTEM:
    case FILE_DEVICE_DFS_FILE_SYSTEM:
        return Source::kFile;
    case FILE_DEVICE_VIRTUAL_DISK:
        return Source::kMemory;
    default:
        return Source::kOther;
    }
}

// A read of the first byte, on a thread of its own so that the caller waits for it a moment
// only: a file the system makes up may wait for what it shows. Left to its read, the thread
// closes the handle and frees this itself.
struct Probe {
    HANDLE file;
    char byte = 0;
    DWORD got = 0;
    BOOL ok = FALSE;
    volatile LONG state = 0;   // 1: read ended; 2: the caller gave up waiting

    static DWORD WINAPI Run(void* p)
    {
        auto* probe = static_cast<Probe*>(p);
        probe->ok = ReadFile(probe->file, &probe->byte, 1, &probe->got, nullptr);
        if (InterlockedExchange(&probe->state, 1) == 2) {
            CloseHandle(probe->file);
            delete probe;
        }
        return 0;
    }
};

const DWORD kProbeWaitMs = 2000;

// A file of a memory disk holds what was written to it; a file the system makes up shows no
// size and has bytes all the same, or waits. Only an empty file of a memory disk is read to
// tell: 0 when it is one (its handle back at its start), else kErrorMadeUpFile. The handle
// is the thread's when its read does not end in time (*file then INVALID_HANDLE_VALUE).
DWORD TellMemoryFile(HANDLE* file)
{
    LARGE_INTEGER size = {};
    if (!GetFileSizeEx(*file, &size))
        return GetLastError() ? GetLastError() : ERROR_READ_FAULT;
    if (size.QuadPart > 0)
        return 0;
    auto* probe = new Probe;
    probe->file = *file;
    HANDLE thread = CreateThread(nullptr, 0, Probe::Run, probe, 0, nullptr);
    if (!thread) {
        delete probe;
        return kErrorMadeUpFile;
    }
    const bool ended = WaitForSingleObject(thread, kProbeWaitMs) == WAIT_OBJECT_0 ||
                       InterlockedExchange(&probe->state, 2) == 1;
    CloseHandle(thread);
    if (!ended) {
        *file = INVALID_HANDLE_VALUE;
        return kErrorMadeUpFile;
    }
    const bool empty = probe->ok && probe->got == 0;
    delete probe;
    if (!empty)
        return kErrorMadeUpFile;
    LARGE_INTEGER zero = {};
    SetFilePointerEx(*file, zero, nullptr, FILE_BEGIN);
    return 0;
}

std::wstring Wide(const std::string& text)
{
    const int length = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
    std::wstring wide(length > 1 ? static_cast<size_t>(length - 1) : 0, L'\0');
    if (length > 1)
        MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, &wide[0], length);
    return wide;
}

// The name the file is opened by: its folder's full form behind the prefix that takes a name
// as it is, so that no name is taken for a device of the system's ("com1.asm" and "aux" stand
// for devices in any folder otherwise) and no dot or space at its end is dropped. Through the
// wide interface, which holds a path longer than MAX_PATH: the prefix makes one. The path as
// it was where no full form can be made.
std::wstring OpenName(const std::string& path)
{
    const std::wstring wide = Wide(path);
    if (wide.compare(0, 4, L"\\\\?\\") == 0 || wide.compare(0, 4, L"\\\\.\\") == 0)
        return wide;
    size_t name = wide.find_last_of(L"\\/");
    std::wstring folder;
    if (name != std::wstring::npos)
        folder = wide.substr(0, ++name);
    else if (wide.size() >= 2 && wide[1] == L':')
        folder = wide.substr(0, name = 2);
    else
        folder = L".", name = 0;
    std::vector<wchar_t> full(MAX_PATH);
    DWORD n = GetFullPathNameW(folder.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (n >= full.size()) {
        full.resize(n + 1);
        n = GetFullPathNameW(folder.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    }
    if (!n || n >= full.size())
        return wide;
    std::wstring result(full.data(), n);
    if (result.back() != L'\\')
        result += L'\\';
    result += wide.substr(name);
    if (result.compare(0, 2, L"\\\\") != 0)
        return L"\\\\?\\" + result;
    if (result.compare(0, 4, L"\\\\?\\") == 0 || result.compare(0, 4, L"\\\\.\\") == 0)
        return result;
    return L"\\\\?\\UNC\\" + result.substr(2);
}

} // namespace

DWORD OpenUserFile(const char* path, DWORD share, HANDLE* file)
{
    *file = INVALID_HANDLE_VALUE;
    if (!path || !*path)
        return ERROR_INVALID_NAME;
    // No box of the system's about a drive without its disk: the caller says why.
    const UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS);
    // Waits for nothing at its open: no recall of a file kept offline.
    HANDLE h = CreateFileW(OpenName(path).c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                           FILE_FLAG_OPEN_NO_RECALL, nullptr);
    const DWORD openError = h == INVALID_HANDLE_VALUE ? GetLastError() : 0;
    SetErrorMode(oldMode);
    if (h == INVALID_HANDLE_VALUE)
        return openError ? openError : ERROR_FILE_NOT_FOUND;
    DWORD error = 0;
    switch (SourceOf(h)) {
    case Source::kFile:
        break;
    case Source::kMemory:
        error = TellMemoryFile(&h);
        break;
    case Source::kOther:
        error = kErrorNotAFile;
        break;
    }
    if (error) {
        if (h != INVALID_HANDLE_VALUE)
            CloseHandle(h);
        return error;
    }
    *file = h;
    return 0;
}

DWORD ReadUserFile(const char* path, std::string& bytes)
{
    bytes.clear();
    HANDLE file;
    DWORD error = OpenUserFile(path, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &file);
    if (error)
        return error;
    LARGE_INTEGER size = {};
    if (!GetFileSizeEx(file, &size))
        error = GetLastError();
    else if (size.QuadPart > 0x40000000)
        error = ERROR_FILE_TOO_LARGE;
    else {
        try {
            bytes.resize(static_cast<size_t>(size.QuadPart));
        } catch (const std::bad_alloc&) {
            error = ERROR_NOT_ENOUGH_MEMORY;
        }
        DWORD got = 0;
        if (!error && !bytes.empty() && !ReadFile(file, &bytes[0], static_cast<DWORD>(bytes.size()), &got, nullptr))
            error = GetLastError();
        bytes.resize(got);
    }
    CloseHandle(file);
    return error;
}

std::string NotAFileReason(DWORD error)
{
    if (error == kErrorNotAFile)
        return "This name leads to a device, a pipe or a socket, not to a file on a disk: the program neither "
               "reads nor writes it.";
    if (error == kErrorMadeUpFile)
        return "This name leads to a file the system makes up as it is read, not to a file on a disk: the program "
               "neither reads nor writes it.";
    return std::string();
}

} // namespace vt
