#include "files/SafeFile.h"
#include "files/Box.h"
#include "files/UserFile.h"
#include <cstdio>
#include <mutex>
#include <set>

namespace vt {

namespace {

// New files are named after the target so that one left by a process ended while writing is
// found and removed by the next save of that file.
const char kTempSuffix[] = ".vtsave";

std::string FolderOf(const std::string& path)
{
    size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A new file younger than this may be another writer's between its close and its move into
// place (it is not open then): left alone.
const ULONGLONG kLeftoverAge = 60ull * 10000000ull;   // in 100 ns

// The system's own form of a full path, which no MAX_PATH limit applies to: a new file's name
// is longer than its target's, and the target may have the longest path the program takes.
std::wstring LongForm(const std::string& full)
{
    int length = MultiByteToWideChar(CP_ACP, 0, full.c_str(), -1, nullptr, 0);
    std::wstring wide(length > 1 ? static_cast<size_t>(length - 1) : 0, L'\0');
    if (length > 1)
        MultiByteToWideChar(CP_ACP, 0, full.c_str(), -1, &wide[0], length);
    if (wide.compare(0, 2, L"\\\\") == 0)
        return L"\\\\?\\UNC\\" + wide.substr(2);
    return L"\\\\?\\" + wide;
}

// The start of the target's new files' names: the target itself, its name cut where the new
// file's name would pass the longest name a folder holds.
std::string TempStem(const std::string& target)
{
    const size_t kLongestStem = 200;
    size_t slash = target.find_last_of("\\/");
    size_t name = slash == std::string::npos ? 0 : slash + 1;
    return target.size() - name > kLongestStem ? target.substr(0, name + kLongestStem) : target;
}

// Removes new files of this target left by writers that are gone; one still being written
// is open without delete sharing, so its delete fails and it stays.
void RemoveLeftovers(const std::string& target)
{
    std::wstring folder = LongForm(FolderOf(target));
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW(LongForm(TempStem(target) + ".*" + kTempSuffix).c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return;
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    auto ticks = [](const FILETIME& t) { return (static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
            ticks(now) - ticks(found.ftLastWriteTime) >= kLeftoverAge)
            DeleteFileW((folder + found.cFileName).c_str());
    } while (FindNextFileW(find, &found));
    FindClose(find);
}

// The file a path leads to through links (of the file or of a folder on its path): the new
// file takes the place of that one, so the link stays a link and its file gets the text.
// Under Wine a link of the machine's own file system is no reparse point; the name of the
// opened file is what it leads to. The path itself when it names no file yet.
std::string FinalPathOf(const std::string& path)
{
    HANDLE file = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return path;
    char final[MAX_PATH + 8];
    DWORD length = GetFinalPathNameByHandleA(file, final, sizeof(final), FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    CloseHandle(file);
    if (!length || length >= sizeof(final))
        return path;
    std::string result(final, length);
    if (result.compare(0, 8, "\\\\?\\UNC\\") == 0)
        result = "\\\\" + result.substr(8);
    else if (result.compare(0, 4, "\\\\?\\") == 0)
        result = result.substr(4);
    return result.size() < MAX_PATH ? result : path;
}

// The target is still the file the caller expects: the same write time and size.
bool IsAsExpected(const std::string& target, const FILETIME& time, unsigned long long size)
{
    WIN32_FILE_ATTRIBUTE_DATA now;
    if (!GetFileAttributesExA(target.c_str(), GetFileExInfoStandard, &now))
        return false;
    return CompareFileTime(&now.ftLastWriteTime, &time) == 0 &&
           ((static_cast<unsigned long long>(now.nFileSizeHigh) << 32) | now.nFileSizeLow) == size;
}

} // namespace

void (*SafeFileWriter::s_beforeReplace)(const char* target) = nullptr;

void SafeFileWriter::ExpectTarget(const FILETIME& writeTime, unsigned long long size)
{
    m_expect = true;
    m_expectTime = writeTime;
    m_expectSize = size;
}

DWORD SafeFileWriter::Open(const char* path)
{
    Abandon();
    m_error = 0;
    m_written = 0;
    m_writeTime = FILETIME();
    m_expect = false;
    char full[MAX_PATH];
    LPSTR name = nullptr;
    DWORD length = path ? GetFullPathNameA(path, MAX_PATH, full, &name) : 0;
    if (!length || length >= MAX_PATH || !name || !*name)
        return ERROR_INVALID_NAME;
    // What is no file on a disk (a pipe, a link to a device, a file the system makes up) is
    // never written, nor replaced by a file: the reader's question, with its reason.
    HANDLE existing = INVALID_HANDLE_VALUE;
    const DWORD kind = OpenUserFile(full, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &existing);
    if (existing != INVALID_HANDLE_VALUE)
        CloseHandle(existing);
    if (!NotAFileReason(kind).empty())
        return kind;
    m_target = FinalPathOf(full);
    RemoveLeftovers(m_target);
    static LONG counter = 0;
    DWORD seed = GetCurrentProcessId() * 0x10000u + static_cast<DWORD>(InterlockedIncrement(&counter));
    for (DWORD i = 0; i < 100; ++i) {
        char unique[24];
        snprintf(unique, sizeof(unique), ".%08lX", static_cast<unsigned long>(seed + i * 0x1000u));
        m_temp = TempStem(m_target) + unique + kTempSuffix;
        m_file = CreateFileW(LongForm(m_temp).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                             nullptr);
        if (m_file != INVALID_HANDLE_VALUE)
            return 0;
        DWORD error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
            m_temp.clear();
            return error ? error : ERROR_CANNOT_MAKE;
        }
    }
    m_temp.clear();
    return ERROR_FILE_EXISTS;
}

DWORD SafeFileWriter::Write(const void* data, size_t size)
{
    if (m_file == INVALID_HANDLE_VALUE)
        return m_error ? m_error : ERROR_INVALID_HANDLE;
    const char* p = static_cast<const char*>(data);
    while (size && !m_error) {
        DWORD chunk = size > 0x1000000 ? 0x1000000 : static_cast<DWORD>(size);
        DWORD written = 0;
        if (!WriteFile(m_file, p, chunk, &written, nullptr))
            m_error = GetLastError() ? GetLastError() : ERROR_WRITE_FAULT;
        else if (written != chunk)
            m_error = ERROR_DISK_FULL;
        m_written += written;
        p += written;
        size -= written;
    }
    return m_error;
}

DWORD SafeFileWriter::Commit()
{
    if (m_file == INVALID_HANDLE_VALUE)
        return m_error ? m_error : ERROR_INVALID_HANDLE;
    DWORD error = m_error;
    if (!error && !FlushFileBuffers(m_file))
        error = GetLastError();
    LARGE_INTEGER size = {};
    if (!error && (!GetFileSizeEx(m_file, &size) || static_cast<unsigned long long>(size.QuadPart) != m_written))
        error = ERROR_DISK_FULL;
    if (!error && !GetFileTime(m_file, nullptr, nullptr, &m_writeTime))
        m_writeTime = FILETIME();
    if (!CloseHandle(m_file) && !error)
        error = GetLastError();
    m_file = INVALID_HANDLE_VALUE;
    if (!error && s_beforeReplace)
        s_beforeReplace(m_target.c_str());
    DWORD attributes = GetFileAttributesA(m_target.c_str());
    // A read-only file is not written over, as the system's replace refuses it (Wine's replaces
    // it): the user made it so to keep it.
    if (!error && attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        error = ERROR_ACCESS_DENIED;
    // Another program reading the old file for a moment (without delete sharing) keeps it from
    // being replaced: tried again for a while before the save counts as failed.
    for (int attempt = 0; !error; ++attempt) {
        // As late as can be: a change made while the new file was written is not replaced.
        if (m_expect && !IsAsExpected(m_target, m_expectTime, m_expectSize)) {
            error = kErrorChangedOutside;
            break;
        }
        if (MoveFileExW(LongForm(m_temp).c_str(), LongForm(m_target).c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            break;
        DWORD moveError = GetLastError() ? GetLastError() : ERROR_WRITE_FAULT;
        if (attempt >= 20 || (moveError != ERROR_SHARING_VIOLATION && moveError != ERROR_ACCESS_DENIED))
            error = moveError;
        else
            Sleep(25);
    }
    if (error) {
        m_error = error;
        DeleteFileW(LongForm(m_temp).c_str());
    } else if (attributes != INVALID_FILE_ATTRIBUTES && attributes != FILE_ATTRIBUTE_NORMAL &&
               attributes != FILE_ATTRIBUTE_ARCHIVE) {
        SetFileAttributesA(m_target.c_str(), attributes);
    }
    m_temp.clear();
    return error;
}

void SafeFileWriter::Abandon()
{
    if (m_file != INVALID_HANDLE_VALUE) {
        CloseHandle(m_file);
        m_file = INVALID_HANDLE_VALUE;
    }
    if (!m_temp.empty()) {
        DeleteFileW(LongForm(m_temp).c_str());
        m_temp.clear();
    }
}

DWORD SafeWriteFile(const char* path, const void* data, size_t size)
{
    SafeFileWriter writer;
    DWORD error = writer.Open(path);
    if (!error)
        error = writer.Write(data, size);
    if (!error)
        error = writer.Commit();
    return error;
}

std::string SystemErrorText(DWORD error)
{
    if (error == kErrorChangedOutside)
        return "The file was changed by another program while it was being saved.";
    if (error == kErrorNotAFile || error == kErrorMadeUpFile)
        return NotAFileReason(error);
    char* buffer = nullptr;
    DWORD length = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                      FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, error, 0, reinterpret_cast<LPSTR>(&buffer), 0, nullptr);
    std::string text = length && buffer ? std::string(buffer, length) : std::string();
    if (buffer)
        LocalFree(buffer);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    if (text.empty())
        text = "error " + std::to_string(error);
    return text;
}

BOOL ReportNotSaved(HWND owner, const char* path, DWORD error, const char* lost)
{
    if (!error)
        return TRUE;
    std::string text = std::string(path ? path : "") + "\nThe file could not be saved.\n" + SystemErrorText(error);
    if (lost && *lost)
        text += std::string("\n") + lost;
    ShowBox(owner, text, "Error: ", MB_OK | MB_ICONERROR);
    return FALSE;
}

BOOL ReportStateNotKept(HWND owner, const char* path, DWORD error, const char* lost)
{
    // The files said and still failing, by their full path in one case; the components and the
    // IDE share the process's one list.
    static std::mutex s_lock;
    static std::set<std::string> s_said;
    std::string key = path ? path : "";
    char full[MAX_PATH * 2];
    DWORD length = GetFullPathNameA(key.c_str(), sizeof full, full, nullptr);
    if (length && length < sizeof full)
        key = full;
    CharUpperBuffA(&key[0], static_cast<DWORD>(key.size()));
    {
        std::lock_guard<std::mutex> hold(s_lock);
        if (!error) {
            s_said.erase(key);
            return TRUE;
        }
        if (!s_said.insert(key).second)
            return FALSE;
    }
    return ReportNotSaved(owner, path, error, lost);
}

} // namespace vt
