/*
 * Keeps a profile file (sections of name=value lines) as a list of sections and entries that
 * remembers each line's original text, so that a file read, edited and written keeps its comments,
 * spacing, line ends and byte order mark wherever nothing changed. Parse builds the list; Get,
 * Set, SetSection and the Delete methods read and change it, and each change sets a flag that Save
 * checks before it rewrites the file through SafeWriteFile. An entry whose raw text is cleared is
 * rebuilt from its name and value by Text. EditProfileFile ties Load, an edit and Save into one
 * call, and the HWND overload and WriteProfileKey build on it.
 */
#include "files/ProfileText.h"
#include "files/Box.h"
#include "files/SafeFile.h"
#include "files/UserFile.h"
#include <algorithm>
#include <unordered_map>

namespace vt {

namespace {

// The C whitespace characters and Ctrl-Z (0x1A), so a Ctrl-Z at a line's end is trimmed away like
// a blank.
bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == '\x1a';
}

std::string Trim(const std::string& s)
{
    size_t begin = 0, end = s.size();
    while (begin < end && IsSpace(s[begin]))
        ++begin;
    while (end > begin && IsSpace(s[end - 1]))
        --end;
    return s.substr(begin, end - begin);
}

std::string TrimLeft(const std::string& s)
{
    size_t begin = 0;
    while (begin < s.size() && IsSpace(s[begin]))
        ++begin;
    return s.substr(begin);
}

// Case-blind comparison of section and key names, as lstrcmpiA compares under the user's locale.
bool Same(const std::string& a, const std::string& b)
{
    return lstrcmpiA(a.c_str(), b.c_str()) == 0;
}

} // namespace

// A missing file or folder loads as an empty profile with no error, so that a first Set and Save
// make the file; Parse runs in every case, so the profile is always reset.
DWORD ProfileText::Load(const char* path)
{
    std::string bytes;
    DWORD error = ReadUserFile(path, bytes);
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
        error = 0;
    Parse(bytes);
    return error;
}

void ProfileText::Parse(const std::string& bytes)
{
    // Section 0 is nameless: it holds the lines before the first header and is written without
    // one.
    m_sections.assign(1, Section());
    m_bom.clear();
    m_changed = false;
    size_t pos = 0;
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        m_bom = bytes.substr(0, 3);
        pos = 3;
    }
    // The first line end found sets the style of every line Text adds; a file without any gets CR
    // LF.
    m_eol = "\r\n";
    bool bFirstEnd = true;
    bool previousNameless = false;
    while (pos < bytes.size()) {
        size_t end = bytes.find_first_of("\r\n", pos);
        if (end == std::string::npos)
            end = bytes.size();
        std::string line = Trim(bytes.substr(pos, end - pos));
        // One line end: CR LF, LF or CR.
        size_t next = end;
        if (next < bytes.size() && bytes[next] == '\r')
            ++next;
        // CR LF is one end, a lone LF or CR is one: "a\r\n" moves past both bytes, while in
        // "a\n\r" only the LF is taken and the CR becomes a blank line of its own.
        if (next < bytes.size() && bytes[next] == '\n' && (next == end || bytes[end] == '\r'))
            ++next;
        if (bFirstEnd && next > end) {
            m_eol = bytes.substr(end, next - end);
            bFirstEnd = false;
        }
        // The untrimmed line with its own line end, so Text can write it back byte for byte.
        const std::string raw = bytes.substr(pos, next - pos);
        pos = next;
        if (line.empty()) {
            Entry blank;
            blank.blank = true;
            blank.raw = raw;
            m_sections.back().entries.push_back(blank);
            continue;
        }
        // A '[' with no ']' after it is no header and falls through to become an entry.
        if (line[0] == '[') {
            size_t close = line.find(']');
            if (close != std::string::npos) {
                Section s;
                // Untrimmed text between '[' and the first ']'; anything after ']' survives only
                // in raw.
                s.name = line.substr(1, close - 1);
                s.raw = raw;
                m_sections.push_back(s);
                previousNameless = false;
                continue;
            }
        }
        Entry e;
        e.raw = raw;
        size_t equals = line.find('=');
        if (equals == std::string::npos)
            e.name = line;
        else {
            e.name = Trim(line.substr(0, equals));
            e.value = TrimLeft(line.substr(equals + 1));
            e.hasValue = true;
        }
        // A run of lines without a key name keeps only its first.
        if (e.name.empty() && previousNameless)
            continue;
        // Blank lines leave this flag as it was, so "=x", a blank, "=y" keeps only "=x" (and the
        // blank); a header resets it.
        previousNameless = e.name.empty();
        m_sections.back().entries.push_back(e);
    }
}

// Named sections are written from raw, or as "[name]" when Set added them; entries with raw are
// written as read, others rebuilt as name=value or a bare name.
std::string ProfileText::Text() const
{
    std::string out = m_bom;
    // A line after the file's last one, which had no end, starts a line of its own.
    auto append = [&](const std::string& line) {
        // For a file ending in "k=v" without a line end, m_eol is put before the next line
        // appended after it.
        if (out.size() > m_bom.size() && out.back() != '\n' && out.back() != '\r')
            out += m_eol;
        out += line;
    };
    for (const Section& s : m_sections) {
        if (!s.name.empty())
            append(s.raw.empty() ? "[" + s.name + "]" + m_eol : s.raw);
        for (const Entry& e : s.entries) {
            if (!e.raw.empty())
                append(e.raw);
            else if (!e.blank)
                append(e.name + (e.hasValue ? "=" + e.value : std::string()) + m_eol);
        }
    }
    return out;
}

// Trailing blank lines belong to the gap before the next section, so new keys go before them: for
// k, blank, blank it returns 1.
size_t ProfileText::Section::EndOfKeys() const
{
    size_t n = entries.size();
    while (n > 0 && entries[n - 1].blank)
        --n;
    return n;
}

// The first section of the name, case-blind; the nameless section 0 never matches, and later
// sections of the same name are not seen by Get, Set or KeyNames.
ProfileText::Section* ProfileText::Find(const std::string& section)
{
    std::string name = Trim(section);
    for (Section& s : m_sections)
        if (!s.name.empty() && Same(s.name, name))
            return &s;
    return nullptr;
}


const ProfileText::Section* ProfileText::Find(const std::string& section) const
{
    return const_cast<ProfileText*>(this)->Find(section);
}

// Only lines with '=' count; a bare line with the key's name is passed over.
const std::string* ProfileText::Get(const std::string& section, const std::string& key) const
{
    const Section* s = Find(section);
    std::string name = Trim(key);
    if (s)
        for (const Entry& e : s->entries)
            if (e.hasValue && Same(e.name, name))
                return &e.value;
    return nullptr;
}

std::vector<std::string> ProfileText::SectionNames() const
{
    std::vector<std::string> names;
    for (const Section& s : m_sections)
        if (!s.name.empty())
            names.push_back(s.name);
    return names;
}

std::vector<std::string> ProfileText::KeyNames(const std::string& section) const
{
    std::vector<std::string> names;
    if (const Section* s = Find(section))
        for (const Entry& e : s->entries)
            if (e.hasValue)
                names.push_back(e.name);
    return names;
}

std::vector<std::pair<std::string, std::string>> ProfileText::Values(const std::string& section) const
{
    std::vector<std::pair<std::string, std::string>> values;
    if (const Section* s = Find(section))
        for (const Entry& e : s->entries)
            if (e.hasValue)
                values.emplace_back(e.name, e.value);
    return values;
}

void ProfileText::Set(const std::string& section, const std::string& key, const std::string& value)
{
    // Left-trimmed as Parse trims a value it reads, so setting a value read back compares equal
    // and changes nothing.
    std::string stored = TrimLeft(value);
    Section* s = Find(section);
    if (!s) {
        // Set apart from the one before by a blank line where the file sets its sections apart so.
        auto endsBlank = [](const Section& x) { return !x.entries.empty() && x.entries.back().blank; };
        bool bApart = false;
        // Only named sections before the last are looked at: with A ending in a blank line and
        // then B, a blank line is appended to B before the new section.
        for (size_t i = 0; i + 1 < m_sections.size() && !bApart; ++i)
            bApart = !m_sections[i].name.empty() && endsBlank(m_sections[i]);
        if (bApart && !endsBlank(m_sections.back())) {
            Entry blank;
            blank.blank = true;
            blank.raw = m_eol;
            m_sections.back().entries.push_back(blank);
        }
        Section added;
        added.name = Trim(section);
        m_sections.push_back(added);
        s = &m_sections.back();
    }
    std::string name = Trim(key);
    // The first non-blank entry of the name is taken, a bare name line too, which then gets the
    // value.
    for (Entry& e : s->entries)
        if (!e.blank && Same(e.name, name)) {
            // An equal value leaves raw and m_changed alone, so Save writes nothing; otherwise raw
            // is cleared so Text rebuilds the line.
            if (!e.hasValue || e.value != stored) {
                e.value = stored;
                e.hasValue = true;
                e.raw.clear();
                m_changed = true;
            }
            return;
        }
    Entry e;
    e.name = name;
    e.value = stored;
    e.hasValue = true;
    // After the section's last key, before its trailing blank lines.
    s->entries.insert(s->entries.begin() + (ptrdiff_t)s->EndOfKeys(), e);
    m_changed = true;
}

// Only the first entry of the name, with or without a value, is removed, searched through the
// sections of that name in file order.
void ProfileText::DeleteKey(const std::string& section, const std::string& key)
{
    std::string name = Trim(key);
    std::string sectionName = Trim(section);
    for (Section& s : m_sections) {
        if (s.name.empty() || !Same(s.name, sectionName))
            continue;
        for (auto it = s.entries.begin(); it != s.entries.end(); ++it)
            if (!it->blank && Same(it->name, name)) {
                s.entries.erase(it);
                m_changed = true;
                return;
            }
    }
}

// Only the first section of the name goes, with its header, keys and trailing blank lines.
void ProfileText::DeleteSection(const std::string& section)
{
    std::string name = Trim(section);
    for (auto it = m_sections.begin(); it != m_sections.end(); ++it)
        if (!it->name.empty() && Same(it->name, name)) {
            m_sections.erase(it);
            m_changed = true;
            return;
        }
}

void ProfileText::SetSection(const std::string& section, const std::vector<std::string>& lines)
{
    std::string name = Trim(section);
    // The keys as the section holds them now: those written again alike keep their lines.
    const bool wasChanged = m_changed;
    std::vector<Entry> old;
    int sections = 0;
    for (const Section& s : m_sections)
        if (!s.name.empty() && Same(s.name, name))
            ++sections;
    if (const Section* first = Find(section))
        old.assign(first->entries.begin(), first->entries.begin() + (ptrdiff_t)first->EndOfKeys());
    SetKeys(section, lines);
    Section* now = Find(section);
    if (!now)
        return;
    const size_t count = now->EndOfKeys();
    // No change is kept only with one section of the name, as many keys as before and each
    // matching by position: old "a=1","b=2" written again as "a=1","b=2" gets both raw lines back
    // and m_changed as it was.
    bool same = sections == 1 && count == old.size();
    for (size_t i = 0; i < count; ++i) {
        Entry& e = now->entries[i];
        // Names compare case-sensitively here, so "A=1" over "a=1" is rewritten.
        if (i < old.size() && old[i].hasValue && old[i].name == e.name && old[i].value == e.value)
            e.raw = old[i].raw;
        else
            same = false;
    }
    if (same)
        m_changed = wasChanged;
}

void ProfileText::SetKeys(const std::string& section, const std::vector<std::string>& lines)
{
    std::string name = Trim(section);
    // Each section of the name loses its keys, so a repeated section is left with its blank lines
    // only, and the new keys all go to the first.
    for (Section& s : m_sections)
        if (!s.name.empty() && Same(s.name, name) && s.EndOfKeys() > 0) {
            // The blank lines after it stay.
            s.entries.erase(s.entries.begin(), s.entries.begin() + (ptrdiff_t)s.EndOfKeys());
            m_changed = true;
        }
    // Each key once, where it first comes, with the last value given it, as setting them one by
    // one leaves them; found through a table, where each Set's walk of the section made a long
    // list's write (a project's 480 files) grow with the square of its length.
    std::vector<Entry> entries;
    std::unordered_multimap<std::string, size_t> at;
    for (const std::string& line : lines) {
        size_t equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        Entry e;
        e.name = Trim(line.substr(0, equals));
        e.value = TrimLeft(line.substr(equals + 1));
        e.hasValue = true;
        std::string folded = e.name;
        if (!folded.empty())
            CharUpperBuffA(&folded[0], (DWORD)folded.size());
        // The upper-case name only narrows the search; Same confirms each candidate with the
        // comparison Set uses. Lines "a=1","B=2","A=3" give a=3 then B=2.
        auto range = at.equal_range(folded);
        auto it = std::find_if(range.first, range.second, [&](const std::pair<const std::string, size_t>& p) {
            return Same(entries[p.second].name, e.name);
        });
        if (it != range.second) {
            entries[it->second].value = e.value;
            continue;
        }
        at.emplace(folded, entries.size());
        entries.push_back(e);
    }
    if (entries.empty())
        return;
    // The first makes the section where there is none; the rest follow it.
    Set(section, entries[0].name, entries[0].value);
    // Set put entries[0] first in the first section of the name (only blank lines were left
    // there), so EndOfKeys is now 1 and the rest go right after it.
    Section* s = Find(section);
    if (!s)
        return;
    s->entries.insert(s->entries.begin() + (ptrdiff_t)s->EndOfKeys(), entries.begin() + 1, entries.end());
    m_changed = true;
}

// Returns 0 without touching the disk when nothing changed since Parse.
DWORD ProfileText::Save(const char* path) const
{
    return m_changed ? SafeWriteFile(path, Text()) : 0;
}

// A failed read (a missing file is none) stops before edit and is told through readFailed; a
// changed profile for a read-only file gets ERROR_ACCESS_DENIED, while an unchanged one reaches
// Save, which writes nothing.
DWORD EditProfileFile(const char* path, const std::function<void(ProfileText&)>& edit, bool* readFailed)
{
    ProfileText profile;
    DWORD error = profile.Load(path);
    if (readFailed)
        *readFailed = error != 0;
    if (error)
        return error;
    if (edit)
        edit(profile);
    // As the profile functions, which leave a read-only file alone.
    DWORD attributes = GetFileAttributesA(path);
    if (profile.Changed() && attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        return ERROR_ACCESS_DENIED;
    return profile.Save(path);
}

BOOL EditProfileFile(HWND owner, const char* path, const std::function<void(ProfileText&)>& edit)
{
    bool readFailed = false;
    DWORD error = EditProfileFile(path, edit, &readFailed);
    return readFailed ? ReportNotRead(owner, path, error) : ReportNotSaved(owner, path, error);
}

// TRUE with no box when error is 0.
BOOL ReportNotRead(HWND owner, const char* path, DWORD error)
{
    if (!error)
        return TRUE;
    std::string text = std::string(path ? path : "") + "\nThe file could not be read, so nothing was written to it.\n" +
                       SystemErrorText(error);
    ShowBox(owner, text, "Error: ", MB_OK | MB_ICONERROR);
    return FALSE;
}

// A null key deletes the section and a null value the key; otherwise the key is set. A null
// section is refused before the file is read.
DWORD WriteProfileKey(const char* path, const char* section, const char* key, const char* value)
{
    if (!section)
        return ERROR_INVALID_PARAMETER;
    return EditProfileFile(path, [&](ProfileText& profile) {
        if (!key)
            profile.DeleteSection(section);
        else if (!value)
            profile.DeleteKey(section, key);
        else
            profile.Set(section, key, value);
    });
}

} // namespace vt
