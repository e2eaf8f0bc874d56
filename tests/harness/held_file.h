// A file kept by another program from being read or replaced, for the time of a test step.
#pragma once
#include <windows.h>
#include <string>

namespace vt {

class HeldFile {
public:
    enum How {
        kNoReadSharing,   // open elsewhere sharing only its deletion: it cannot be read, yet can be replaced
        kReadOnly,        // the read-only attribute: it can be read, not written
    };
    HeldFile(const std::string& path, How how) : m_path(path), m_how(how)
    {
        if (how == kReadOnly) {
            SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY);
            return;
        }
        m_file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
    }
    ~HeldFile() { Release(); }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

    void Release()
    {
        if (m_how == kReadOnly)
            SetFileAttributesA(m_path.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (m_file != INVALID_HANDLE_VALUE)
            CloseHandle(m_file);
        m_file = INVALID_HANDLE_VALUE;
    }
    static const char* Name(How how)
    {
        return how == kNoReadSharing ? "held without read sharing" : "read-only";
    }
    // Whether reading the file fails while it is held so.
    static bool KeepsFromReading(How how) { return how != kReadOnly; }

private:
    std::string m_path;
    How m_how;
    HANDLE m_file = INVALID_HANDLE_VALUE;
};

} // namespace vt
