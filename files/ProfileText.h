// An ini-format file edited in memory as the platform's private-profile functions edit it on
// disk, so that the whole result can be written at once (SafeFile.h): comments and unknown
// sections kept in place, new keys at the end of their section, new sections at the end. The
// file's own layout stays where its values did not change: its lines as they were, blank lines
// and line ends with them (a file under version control shows only the lines changed); lines
// written anew are trimmed and end as the file's first line does.
#pragma once
#include <windows.h>
#include <functional>
#include <string>
#include <utility>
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
    // Those keys with their values, read in one pass (a key written twice comes twice).
    std::vector<std::pair<std::string, std::string>> Values(const std::string& section) const;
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
        bool blank = false;
        std::string raw;   // the line as read, with its end; empty once changed
    };
    struct Section {
        std::string name;
        std::string raw;   // the heading as read
        std::vector<Entry> entries;
        // Where a new key goes: before the blank lines that end the section.
        size_t EndOfKeys() const;
    };
    Section* Find(const std::string& section);
    // SetSection's keys, each set in turn.
    void SetKeys(const std::string& section, const std::vector<std::string>& lines);
    const Section* Find(const std::string& section) const;

    std::vector<Section> m_sections;
    std::string m_bom;
    std::string m_eol = "\r\n";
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
