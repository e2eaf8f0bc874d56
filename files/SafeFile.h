// Writing a file that holds the user's work: the bytes go to a new file in the same folder,
// are flushed and checked, and only then does the new file take the old one's place. A crash,
// a full disk or a second writer leaves the old file or the new one, never a part of either.
// Plain Win32: the components use it too.
#pragma once
#include <windows.h>
#include <string>

namespace vt {

class SafeFileWriter {
public:
    SafeFileWriter() = default;
    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;
    ~SafeFileWriter() { Abandon(); }

    // Starts the new file beside the file path leads to (through a link, the file it names:
    // the link stays); 0 or the system's error code. A name that leads to what is no file on a
    // disk is refused with the reader's error (kErrorNotAFile, kErrorMadeUpFile).
    DWORD Open(const char* path);
    // Commit puts the new file in place only while the old one still has this last write time
    // and size (the file as the caller last read or wrote it); otherwise it fails with
    // kErrorChangedOutside and the old file, another program's change, stays. The last look is
    // taken right before the replace. Open forgets it.
    void ExpectTarget(const FILETIME& writeTime, unsigned long long size);
    // Appends bytes; 0 or the error (a short write counts as a full disk). After an error
    // the writer keeps it and Commit gives it back.
    DWORD Write(const void* data, size_t size);
    // Flushes, checks that every byte is on the disk and puts the new file in place; the old
    // file's attributes stay. A read-only old file is not replaced (ERROR_ACCESS_DENIED). 0 or
    // the error; on an error the old file is as it was.
    DWORD Commit();
    // Tests: called by Commit with the target's path once the new file is complete, just before
    // the last look at the old one (another program's write lands there). NULL: none.
    static void (*s_beforeReplace)(const char* target);
    // Drops the new file.
    void Abandon();
    // After a Commit that succeeded: the file's last write time, from the handle that wrote it,
    // and its size. A later look at the file could already see another program's change.
    const FILETIME& WriteTime() const { return m_writeTime; }
    unsigned long long Written() const { return m_written; }

private:
    HANDLE m_file = INVALID_HANDLE_VALUE;
    std::string m_target, m_temp;
    unsigned long long m_written = 0;
    DWORD m_error = 0;
    FILETIME m_writeTime = {};
    bool m_expect = false;
    FILETIME m_expectTime = {};
    unsigned long long m_expectSize = 0;
};

// Commit's error for a file changed (or removed) since the caller last saw it.
const DWORD kErrorChangedOutside = 0x20000000u | 0x5646u;   // an application's own code

// The whole file in one call: 0 or the system's error code.
DWORD SafeWriteFile(const char* path, const void* data, size_t size);
inline DWORD SafeWriteFile(const char* path, const std::string& text)
{
    return SafeWriteFile(path, text.data(), text.size());
}

// The system's text for an error code, without its closing line break; the number when the
// system has none.
std::string SystemErrorText(DWORD error);

// Tells the user that the file could not be saved and why, and what is lost with it when lost
// (a sentence) is given; nothing for error 0. FALSE after an error.
BOOL ReportNotSaved(HWND owner, const char* path, DWORD error, const char* lost = nullptr);

// A file the program keeps its state in (beside a project, or the program's own) that it writes
// unasked, at a close or an exit: its failure is said as above, once while the file keeps
// failing, where each write that failed had said it again. Error 0 (the file was written) lets
// its next failure be said.
BOOL ReportStateNotKept(HWND owner, const char* path, DWORD error, const char* lost);

} // namespace vt
