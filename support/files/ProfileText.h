// An ini-format file edited in memory as the platform's private-profile functions edit it on
// disk, so that the whole result can be written at once (SafeFile.h) and still look exactly
// as a file those functions wrote: lines trimmed, blank lines dropped, comments and unknown
// sections kept in place, new keys at the end of their section, new sections at the end.
#pragma once
#include <windows.h>
#include <functional>
#include <string>
#include <vector>

namespace vt {

class ProfileText {
public:
    // The file's bytes; a missing file is an empty profile.
    DWORD Load(const char* path);
    void Parse(const std::string& bytes);
    // The file's bytes in the form the profile functions write.
    std::string Text() const;
    // Whether an edit changed anything: the profile functions leave an unchanged file alone.
    bool Changed() const { return m_changed; }

    // NULL when the key is not there.
    const std::string* Get(const std::string& section, const std::string& key) const;
    std::vector<std::string> SectionNames() const;
    // The keys of the section that have a value, in the file's order.
    std::vector<std::string> KeyNames(const std::string& section) const;
    // As WritePrivateProfileString with a value, with NULL for the value, and with NULL for
    // the key.
    void Set(const std::string& section, const std::string& key, const std::string& value);
    void DeleteKey(const std::string& section, const std::string& key);
    void DeleteSection(const std::string& section);
    // As WritePrivateProfileSection: every key of the section replaced by "key=value" lines.
    void SetSection(const std::string& section, const std::vector<std::string>& lines);

    // Writes the whole file through SafeWriteFile when something changed; 0 or the error.
    DWORD Save(const char* path) const;

private:
    struct Entry {
        std::string name, value;
        bool hasValue = false;
    };
    struct Section {
        std::string name;
        std::vector<Entry> entries;
    };
    Section* Find(const std::string& section);
    const Section* Find(const std::string& section) const;

    std::vector<Section> m_sections;
    std::string m_bom;
    bool m_changed = false;
};

// A profile file read, changed by edit and written whole. A missing file starts empty; a read
// that fails for any other reason (the file held by another program, a read error) writes
// nothing, since the keys the edit leaves alone would be lost with it. 0 or the system's error
// code; readFailed, when given, tells whether the error was the read's.
DWORD EditProfileFile(const char* path, const std::function<void(ProfileText&)>& edit,
                      bool* readFailed = nullptr);
// The same, telling the user of a failure, naming the file and the reason; FALSE after one.
BOOL EditProfileFile(HWND owner, const char* path, const std::function<void(ProfileText&)>& edit);

// Tells the user that the file could not be read and so was left as it was; nothing for error 0.
// FALSE after an error.
BOOL ReportNotRead(HWND owner, const char* path, DWORD error);

// One key written through a whole-file write, as WritePrivateProfileString writes it (a NULL
// value deletes the key, a NULL key the section); 0 or the system's error code.
DWORD WriteProfileKey(const char* path, const char* section, const char* key, const char* value);

} // namespace vt
