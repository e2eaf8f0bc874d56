/*
 * Holds the project model behind the project-manager component: a fixed table of folder rules,
 * folders that keep file lists with optional sub-folders, and a Project that loads and saves the
 * project file. Load parses the file's text once into a ProfileText, reads the [Project] settings,
 * then resolves every numbered File entry to a full path, listing each file once and setting aside
 * entries it cannot hold in the list's kept entries. Save starts from the text read by Load, sets
 * the settings and the file sections again, and writes the file whole only when something differs.
 * Paths are stored relative to the project folder, or as "relative,full" pairs outside it, and
 * Resolve turns either form back into a full path.
 */
#include "components/VeltaneProjectMgr/PmModel.h"
#include "files/ChosenPath.h"
#include "files/FileIdentity.h"
#include "files/PathForms.h"
#include "files/ProfileText.h"
#include "files/SafeFile.h"
#include "files/UserFile.h"
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <set>

namespace pm {

// Names for the two build targets; Load clamps BuildTarget to 0 or 1, the two indexes of this
// array.
const char* const kBuildTargets[2] = {"Debug", "Release"};

// Works on a copy; used to key the sets and maps that must treat spellings differing only in case
// as one.
std::string Upper(std::string s)
{
    CharUpperBuffA(&s[0], static_cast<DWORD>(s.size()));
    return s;
}

bool SameText(const std::string& a, const std::string& b)
{
    return lstrcmpiA(a.c_str(), b.c_str()) == 0;
}

// GetFullPathNameA answers 0 on failure and the needed size when MAX_PATH is too small; in both
// cases the path comes back as given.
std::string FullPathOf(const std::string& path)
{
    char full[MAX_PATH] = "";
    DWORD n = path.empty() ? 0 : GetFullPathNameA(path.c_str(), MAX_PATH, full, nullptr);
    return n == 0 || n >= MAX_PATH ? path : std::string(full);
}

std::string NameOf(const std::string& path)
{
    size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Looks only in the name, so a dot in a folder does not count: "C:\\a.b\\file" gives "",
// "x.tar.gz" gives ".gz". The dot is kept.
std::string ExtOf(const std::string& path)
{
    std::string name = NameOf(path);
    size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

// Keeps the trailing separator, so folder + name makes a path; Absolute and Relative rely on it.
std::string FolderOf(const std::string& path)
{
    size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string TitleOf(const std::string& path)
{
    std::string name = NameOf(path);
    size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// A directory counts as missing.
bool FileExists(const std::string& path)
{
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// size counts the NUL: with size 4, "abc" fits and "abcd" fails, leaving the buffer untouched.
bool CopyText(char* buffer, size_t size, const std::string& text)
{
    if (!buffer || text.size() >= size)
        return false;
    memcpy(buffer, text.c_str(), text.size() + 1);
    return true;
}

// Built once; Project::Reset makes one Folder per rule in this order. A limit of 0 means no limit,
// as CheckCapacity and CheckAdd read it.
const std::vector<FolderRule>& FolderRules()
{
    static const std::vector<FolderRule> rules = {
        // name, visible, exts, default, target, accepts target, max, max per sub,
        // has subs, requires sub, can have subs, fixed subs, compile, file/sub/folder actions
        {"Application", true, {".asm", ".inc"}, ".asm", "", false, 0, 0, false, false, false, {}, true, {}, {}, {}},
        {"GraphicData", true, {".bmp"}, ".bmp", "", false, 0, 4, true, true, true, {"Main"}, false, {},
         {"List Files"}, {"Sort Files"}},
        {"AudioData", true, {".wav", ".sil"}, ".wav", "", false, 4, 0, false, false, false, {}, false, {}, {}, {}},
        {"Resource", true, {".wav", ".bmp"}, "", "", false, 0, 0, false, false, false, {}, false,
         {"Preview", "Edit"}, {}, {}},
        {"Other", true, {".*"}, "", "", false, 0, 0, false, false, false, {}, false, {}, {}, {}},
        {"Target", true, {}, "", ".bin", true, 1, 0, false, false, false, {}, false, {}, {}, {}},
        {"Library", false, {".lib"}, ".lib", "", false, 0, 0, false, false, false, {}, false, {}, {}, {}},
    };
    return rules;
}

// The rule's lists are copied into StringLists that can be handed across the boundary. Each fixed
// sub-folder gets an empty file list, so subNames and subFiles stay parallel, index for index;
// Load keeps them so.
Folder::Folder(const FolderRule& rule) : m_rule(rule)
{
    for (const std::string& e : rule.exts)
        m_exts.Add(e.c_str());
    for (const std::string& a : rule.fileActions)
        m_fileActions.Add(a.c_str());
    for (const std::string& a : rule.subFolderActions)
        m_subActions.Add(a.c_str());
    for (const std::string& a : rule.folderActions)
        m_folderActions.Add(a.c_str());
    for (const std::string& s : rule.fixedSubFolders) {
        subNames.push_back(s);
        subFiles.emplace_back(new StringList);
    }
}

// Rebuilt at every call into a member list: the folder's own files, then each sub-folder's in
// order. The pointer stays the folder's and its content is replaced at the next call.
I_CUStringList* Folder::GetAllFiles()
{
    m_all.items = files.items;
    for (const auto& sub : subFiles)
        m_all.items.insert(m_all.items.end(), sub->items.begin(), sub->items.end());
    return &m_all;
}

// The sub-folder lists stay owned by subFiles; this list only points at them and is refilled at
// each call.
I_CUElementList<I_CUStringList*>* Folder::GetSubFolders()
{
    m_subLists.items.clear();
    for (const auto& sub : subFiles)
        m_subLists.items.push_back(sub.get());
    return &m_subLists;
}

// Out of range gives an empty name rather than null.
const char* Folder::GetSubFolderName(int index)
{
    return index >= 0 && index < static_cast<int>(subNames.size()) ? subNames[static_cast<size_t>(index)].c_str() : "";
}

I_CUStringList* Folder::GetSubFolder(int index)
{
    return index >= 0 && index < static_cast<int>(subFiles.size()) ? subFiles[static_cast<size_t>(index)].get()
                                                                   : nullptr;
}

int Folder::FindSubFolder(const std::string& name) const
{
    for (size_t i = 0; i < subNames.size(); ++i)
        if (SameText(subNames[i], name))
            return static_cast<int>(i);
    return -1;
}

int Folder::TotalFiles() const
{
    int n = static_cast<int>(files.items.size());
    for (const auto& sub : subFiles)
        n += static_cast<int>(sub->items.size());
    return n;
}

// added is checked against the whole folder's maxFiles, then against one sub-folder. Example:
// GraphicData allows 4 per sub-folder; a sub-folder with 3 files and added 2 gives 5 > 4, so
// FALSE.
BOOL Folder::CheckCapacity(int added, int subFolder)
{
    if (added < 0)
        return FALSE;
    if (m_rule.maxFiles > 0 && TotalFiles() + added > m_rule.maxFiles)
        return FALSE;
    if (subFolder >= 0 && m_rule.maxPerSubFolder > 0) {
        if (subFolder >= static_cast<int>(subFiles.size()))
            return FALSE;
        if (static_cast<int>(subFiles[static_cast<size_t>(subFolder)]->items.size()) + added > m_rule.maxPerSubFolder)
            return FALSE;
    }
    return TRUE;
}

// subFolder -1 selects the folder's own files; the path is copied only if it fits PM_PATH_SIZE
// with its NUL.
BOOL Folder::GetFilePath(int subFolder, int file, char* buffer)
{
    const StringList* list = &files;
    if (subFolder >= 0) {
        if (subFolder >= static_cast<int>(subFiles.size()))
            return FALSE;
        list = subFiles[static_cast<size_t>(subFolder)].get();
    }
    if (file < 0 || file >= static_cast<int>(list->items.size()))
        return FALSE;
    return CopyText(buffer, PM_PATH_SIZE, list->items[static_cast<size_t>(file)]) ? TRUE : FALSE;
}

// Looks through the folder's own files and every sub-folder's, comparing through vt::FindSameFile
// rather than by text.
bool Folder::Contains(const std::string& path) const
{
    std::vector<std::string> all = files.items;
    for (const auto& sub : subFiles)
        all.insert(all.end(), sub->items.begin(), sub->items.end());
    return vt::FindSameFile(all, path) != std::string::npos;
}

// Removes only from the one list named (-1 for the folder's own), and only the first match.
bool Folder::Remove(const std::string& path, int subFolder)
{
    std::vector<std::string>* list = &files.items;
    if (subFolder >= 0) {
        if (subFolder >= static_cast<int>(subFiles.size()))
            return false;
        list = &subFiles[static_cast<size_t>(subFolder)]->items;
    }
    const size_t at = vt::FindSameFile(*list, path);
    if (at == std::string::npos)
        return false;
    list->erase(list->begin() + static_cast<std::ptrdiff_t>(at));
    return true;
}

// Returns an empty string when every path may be added, else the first reason found. A path is a
// source when its extension is the default, any listed one, or the list holds ".*"; otherwise it
// must be the rule's target extension. Example: Target accepts ".bin" only, alone, into an empty
// folder: "out.bin" passes, "a.asm" gives "extension .asm not accepted".
std::string Folder::CheckAdd(const std::vector<std::string>& paths, int subFolder) const
{
    int sources = 0, targets = 0;
    for (const std::string& p : paths) {
        std::string ext = ExtOf(p);
        if (ext.empty())
            return "a file without extension";
        bool source = SameText(ext, m_rule.defaultExt);
        for (const std::string& e : m_rule.exts)
            source = source || e == ".*" || SameText(e, ext);
        if (source)
            ++sources;
        else if (*m_rule.targetExt && SameText(ext, m_rule.targetExt))
            ++targets;
        else
            return "extension " + ext + " not accepted";
    }
    int present = TotalFiles();
    if (targets) {
        if (!m_rule.acceptsTarget || sources || targets > 1 || present > 0)
            return "one target file only, alone";
    } else {
        // A folder already holding its target file takes no other file.
        for (const std::string& f : files.items)
            if (*m_rule.targetExt && SameText(ExtOf(f), m_rule.targetExt))
                return "the folder holds its target file";
    }
    if (m_rule.requiresSubFolder && subFolder < 0)
        return "a sub-folder is needed";
    if (subFolder >= static_cast<int>(subFiles.size()))
        return "no such sub-folder";
    // The count is taken over the folder and all its sub-folders, as in CheckCapacity.
    if (m_rule.maxFiles > 0 && present + static_cast<int>(paths.size()) > m_rule.maxFiles)
        return "folder limit";
    if (subFolder >= 0 && m_rule.maxPerSubFolder > 0 &&
        static_cast<int>(subFiles[static_cast<size_t>(subFolder)]->items.size() + paths.size()) > m_rule.maxPerSubFolder)
        return "sub-folder limit";
    return std::string();
}

// ---------------------------------------------------------------------------------------------

namespace {

const char kProjectSection[] = "Project";

// A value as the profile functions read it: a pair of quotes around it taken off, at most
// 1023 characters. Read from the file's text, parsed once: the profile functions look at the
// file again at every key (480 sources took a third of a second to list).
std::string ProfileValue(const std::string& value)
{
    // Quotes come off only when the same quote character ends the value: "\"abc\"" gives abc, a
    // lone quote or mismatched quotes stay.
    std::string v = value;
    if (v.size() > 1 && (v[0] == '"' || v[0] == '\'') && v.back() == v[0])
        v = v.substr(1, v.size() - 2);
    return v.size() > 1023 ? v.substr(0, 1023) : v;
}

// A missing key reads the same as an empty value.
std::string ReadKey(const vt::ProfileText& text, const char* section, const std::string& key)
{
    const std::string* v = text.Get(section, key);
    return v ? ProfileValue(*v) : std::string();
}

// The whole value must be a decimal number: "12x" or an empty value gives def.
int ReadInt(const vt::ProfileText& text, const char* section, const char* key, int def)
{
    std::string v = ReadKey(text, section, key);
    if (v.empty())
        return def;
    char* end = nullptr;
    long n = strtol(v.c_str(), &end, 10);
    return end && *end == '\0' ? static_cast<int>(n) : def;
}

// Every "<prefix><n>" key of the section in the order of n: gaps and empty values are skipped,
// nothing is dropped for its number. A key written twice reads its first value each time.
std::vector<std::string> ReadNumbered(const vt::ProfileText& text, const std::string& section, const char* prefix)
{
    // first keeps, for each key in upper case, the value of its first appearance, since emplace
    // does not overwrite.
    const size_t length = strlen(prefix);
    const std::vector<std::pair<std::string, std::string>> entries = text.Values(section);
    std::map<std::string, std::string> first;   // by the key in upper case
    for (const auto& e : entries)
        first.emplace(Upper(e.first), e.second);
    std::vector<std::pair<unsigned long long, std::string>> numbered;
    for (const auto& e : entries) {
        const std::string& key = e.first;
        // At most 18 digits, so the number stays below 10^18 and stoull cannot overflow; "File"
        // alone or "File1a" is skipped.
        if (key.size() <= length || key.size() > length + 18 || !SameText(key.substr(0, length), prefix) ||
            key.find_first_not_of("0123456789", length) != std::string::npos)
            continue;
        unsigned long long n = std::stoull(key.substr(length));
        std::string v = ProfileValue(first[Upper(key)]);
        if (n > 0 && !v.empty())
            numbered.emplace_back(n, v);
    }
    // Sorted by number, not text: File1=a, File10=c, File2=b gives a, b, c. Stable, so "File3" and
    // "File03" keep their order in the file.
    std::stable_sort(numbered.begin(), numbered.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> values;
    for (auto& entry : numbered)
        values.push_back(std::move(entry.second));
    return values;
}

// The section's keys replaced by "<prefix>1", "<prefix>2", ...; with no values the section goes.
void WriteNumbered(vt::ProfileText& profile, const std::string& section, const char* prefix,
                   const std::vector<std::string>& values)
{
    // Numbering restarts at 1 with no gaps, whatever numbers the file had.
    if (values.empty()) {
        profile.DeleteSection(section);
        return;
    }
    std::vector<std::string> keys;
    for (size_t i = 0; i < values.size(); ++i)
        keys.push_back(prefix + std::to_string(i + 1) + "=" + values[i]);
    profile.SetSection(section, keys);
}

// Example: the first sub-folder "Main" of GraphicData gives "Files.GraphicData.Main". sub must be
// a valid index of subNames.
std::string FilesSection(const Folder& f, int sub)
{
    std::string s = std::string("Files.") + f.Rule().name;
    if (sub >= 0)
        s += "." + f.subNames[static_cast<size_t>(sub)];
    return s;
}

} // namespace

// Folders are made again from the rules, so fixed sub-folders come back and no list of a previous
// project survives. Load calls this first, so a refused file leaves open false.
void Project::Reset()
{
    open = false;
    error.clear();
    path.clear();
    folder.clear();
    name.clear();
    settings = Settings();
    folders.clear();
    for (const FolderRule& rule : FolderRules())
        folders.emplace_back(new Folder(rule));
    rootFiles.items.clear();
    rootFiles.kept.clear();
    openFiles.clear();
    text = vt::ProfileText();
    textBytes.clear();
    unusable.clear();
    notes.clear();
}

// folder ends in a separator, so the test is a case-insensitive prefix test: with "C:\\P\\",
// "c:\\p\\src\\a.asm" gives "src\\a.asm". A path outside, or the folder itself, comes back
// unchanged, which callers use as the test for "outside".
std::string Project::Relative(const std::string& full) const
{
    if (full.size() > folder.size() && SameText(full.substr(0, folder.size()), folder))
        return full.substr(folder.size());
    return full;
}

// A path already under the folder, or any path while no folder is set, comes back as given; others
// go through vt::PathUnder with the folder.
std::string Project::Own(const std::string& full) const
{
    return Relative(full) != full || folder.empty() ? full : vt::PathUnder(folder, full);
}

// A drive path ("C:...") or a rooted one, including "\\\\server", is kept; anything else is joined
// to the folder.
std::string Project::Absolute(const std::string& stored) const
{
    if ((stored.size() > 1 && stored[1] == ':') || (!stored.empty() && (stored[0] == '\\' || stored[0] == '/')))
        return stored;
    return folder + stored;
}

namespace {

// Where a pair's full path starts: after the first comma that a drive or a server name follows.
// No file name holds a colon, so a relative path cannot; 0 when the entry is one path.
size_t PairStart(const std::string& stored)
{
    // Example: "..\\lib\\b.inc,C:\\lib\\b.inc" returns the index just after the comma. Each comma
    // is tried in turn, so a comma inside a relative name is passed over.
    for (size_t comma = stored.find(','); comma != std::string::npos; comma = stored.find(',', comma + 1)) {
        const std::string rest = stored.substr(comma + 1);
        if ((rest.size() > 2 && isalpha(static_cast<unsigned char>(rest[0])) && rest[1] == ':' && rest[2] == '\\') ||
            rest.compare(0, 2, "\\\\") == 0)
            return comma + 1;
    }
    return 0;
}

} // namespace

// A path vt::RelativeToBase leaves unchanged, or one that does not climb out with "..\\", is
// stored alone; a climbing one gets ",full" appended so Resolve can fall back to the full path.
std::string Project::Stored(const std::string& full) const
{
    std::string relative = vt::RelativeToBase(folder, full);
    if (relative == full || relative.compare(0, 3, "..\\") != 0)
        return relative;
    return relative + "," + full;
}

// Rewrites the OpenFiles and Files.* entries of profile for a project file placed in otherFolder:
// files inside this folder keep their relative form, others are stored as a Project in otherFolder
// would store them. An entry is set only when it differs, ignoring case.
void Project::EntriesFor(const std::string& otherFolder, vt::ProfileText& profile) const
{
    Project there;
    there.folder = otherFolder;
    vt::PathsOnDisk disk;
    for (const std::string& section : profile.SectionNames()) {
        if (!SameText(section, "OpenFiles") && !SameText(section.substr(0, 6), "Files."))
            continue;
        for (const std::string& key : profile.KeyNames(section)) {
            const std::string* stored = profile.Get(section, key);
            if (!stored || stored->empty())
                continue;
            const std::string full = Resolve(*stored, disk);
            // An entry the program cannot use is kept as it is, as the open keeps it.
            if (!vt::ChosenPathProblem(full.c_str()).empty())
                continue;
            const std::string inside = Relative(full);
            const std::string moved = inside != full ? inside : there.Stored(full);
            if (!SameText(moved, *stored))
                profile.Set(section, key, moved);
        }
    }
}

// The relative part, or the whole entry, is made absolute and put through disk.Of. Only for a pair
// whose first place is missing and whose full path exists is the full path returned, with the
// first place reported through from; otherwise the first place is returned, present or not.
std::string Project::Resolve(const std::string& stored, vt::PathsOnDisk& disk, std::string* from) const
{
    const size_t start = PairStart(stored);
    std::string own = disk.Of(Absolute(start ? stored.substr(0, start - 1) : stored));
    if (start && !FileExists(own)) {
        std::string before = disk.Of(stored.substr(start));
        if (FileExists(before)) {
            if (from)
                *from = own;
            return before;
        }
    }
    return own;
}

// By rule name, ignoring case; null when no rule has it.
Folder* Project::FindFolder(const std::string& folderName) const
{
    for (const auto& f : folders)
        if (SameText(f->Rule().name, folderName))
            return f.get();
    return nullptr;
}

// Root files, then each folder's own files followed by its sub-folders', in folder order.
std::vector<std::string> Project::AllFiles() const
{
    std::vector<std::string> all = rootFiles.items;
    for (const auto& f : folders) {
        all.insert(all.end(), f->files.items.begin(), f->files.items.end());
        for (const auto& sub : f->subFiles)
            all.insert(all.end(), sub->items.begin(), sub->items.end());
    }
    return all;
}

bool Project::Load(const std::string& file)
{
    Reset();
    if (!FileExists(file) || file.size() >= PM_PATH_SIZE)
        return false;
    // ReadUserFile answers a nonzero error code when the file cannot be read.
    if (vt::ReadUserFile(file.c_str(), textBytes))
        return false;
    text.Parse(textBytes);
    // The folder in its one form, whatever the spelling it was opened by (forward slashes, "..",
    // a short name): the entries are made relative to it, and the files are compared with it.
    path = vt::PathOnDisk(file);
    // A name PathOnDisk cannot give within PM_PATH_SIZE falls back to the full path of the name as
    // given.
    if (path.size() >= PM_PATH_SIZE)
        path = FullPathOf(file);
    folder = FolderOf(path);
    name = TitleOf(path);
    Settings& s = settings;
    s.partNumber = ReadKey(text, kProjectSection, "PartNumber");
    // PartNumber is required, 1 to 63 characters; error stays empty on this and the other early
    // refusals.
    if (s.partNumber.empty() || s.partNumber.size() > 63)
        return false;
    s.kind = static_cast<DWORD>(ReadInt(text, kProjectSection, "Kind", PM_KIND_NORMAL));
    if (s.kind != PM_KIND_NORMAL && s.kind != PM_KIND_OBJ)
        return false;
    s.subType = static_cast<DWORD>(ReadInt(text, kProjectSection, "SubType", 0));
    s.outputName = ReadKey(text, kProjectSection, "OutputName");
    // An empty name, one over 64 characters, or one holding a separator, colon or dot falls back
    // to the project title: "out.bin" becomes the file's title.
    if (s.outputName.empty() || s.outputName.size() > 64 || s.outputName.find_first_of("\\/:.") != std::string::npos)
        s.outputName = name;
    s.buildTarget = std::min(std::max(ReadInt(text, kProjectSection, "BuildTarget", 0), 0), 1);
    // A value of 0 or below reads as 1.
    s.maxErrors = std::max(ReadInt(text, kProjectSection, "MaxErrors", 100), 1);
    s.maxWarnings = std::max(ReadInt(text, kProjectSection, "MaxWarnings", 100), 1);
    s.autoSave = ReadInt(text, kProjectSection, "AutoSave", 1) != 0;
    s.autoOpenReport = ReadInt(text, kProjectSection, "AutoOpenReport", 1) != 0;
    s.manualModuleSelect = ReadInt(text, kProjectSection, "ManualModuleSelect", 0) != 0;
    s.autoCheckModification = ReadInt(text, kProjectSection, "AutoCheckModification", 1) != 0;
    s.incremental = static_cast<DWORD>(ReadInt(text, kProjectSection, "Incremental", 1));
    s.scriptMode = static_cast<DWORD>(ReadInt(text, kProjectSection, "ScriptMode", 0));
    s.clock = ReadKey(text, "Device", "Clock");

    // An entry whose path the program cannot hold (too long, or a name outside the code page,
    // stored as '?') is kept out of the lists and named; the rest of the project opens. The
    // file keeps the entry as it was.
    // A file is listed once whatever the spelling of its entries: a second one is left out,
    // and the next save writes the file's one entry.
    vt::PathsOnDisk disk;
    std::set<std::string> listed;   // in upper case
    // And by what the system says of them (a link, a short name): by their index, cheap to
    // read, and their whole identity where two indexes are one.
    std::map<ULONGLONG, std::vector<std::string>> byIndex;
    auto addAll = [&](StringList& list, const std::vector<std::string>& stored) {
        for (const std::string& v : stored) {
            std::string missing;
            std::string full = Resolve(v, disk, &missing);
            std::string problem = vt::ChosenPathProblem(full.c_str());
            if (!problem.empty()) {
                list.kept.push_back(v);
                unusable.push_back(problem);
                continue;
            }
            // A first test by text; then files with the same file index are compared whole with
            // vt::SameFile, so a short name and a long name of one file list it once.
            bool known = !listed.insert(Upper(full)).second;
            ULONGLONG index = 0;
            if (!known && vt::GetFileIndex(full, index)) {
                std::vector<std::string>& same = byIndex[index];
                for (const std::string& other : same)
                    known = known || vt::SameFile(other, full);
                same.push_back(full);
            }
            if (known) {
                // The entry is left out of the list and not kept, so the next save drops it.
                notes.emplace_back(full, "listed once: the project file lists this file again as " + v);
                continue;
            }
            if (!missing.empty())
                notes.emplace_back(full, "used from its first place: " + missing +
                                             " is not there, and edits and builds go to this file");
            list.items.push_back(full);
        }
    };
    for (const auto& f : folders) {
        std::string subSection = std::string("SubFolders.") + f->Rule().name;
        if (f->Rule().canHaveSubFolders) {
            // Beyond the component's limits the file is refused: dropping a sub-folder would
            // drop its files at the next save.
            for (const std::string& sub : ReadNumbered(text, subSection, "Name")) {
                // A sub-folder named twice, in any case, or named as a fixed one, is listed once.
                if (f->FindSubFolder(sub) >= 0)
                    continue;
                if (sub.size() >= kMaxSubFolderName || f->subNames.size() >= kMaxSubFolders) {
                    std::string reason = "more than " + std::to_string(kMaxSubFolders) + " sub-folders or a name of " +
                                         std::to_string(kMaxSubFolderName) + " characters or more in [" + subSection + "]";
                    Reset();
                    error = reason;
                    return false;
                }
                f->subNames.push_back(sub);
                f->subFiles.emplace_back(new StringList);
            }
            int active = ReadInt(text, subSection.c_str(), "Active", 0);
            // An Active index outside the sub-folders reads as 0.
            f->active = active >= 0 && active < static_cast<int>(f->subNames.size()) ? active : 0;
        }
        addAll(f->files, ReadNumbered(text, FilesSection(*f, -1), "File"));
        for (size_t i = 0; i < f->subNames.size(); ++i)
            addAll(*f->subFiles[i], ReadNumbered(text, FilesSection(*f, static_cast<int>(i)), "File"));
    }
    addAll(rootFiles, ReadNumbered(text, "Files.Root", "File"));
    // Open files are resolved but neither checked for problems nor listed once.
    for (const std::string& v : ReadNumbered(text, "OpenFiles", "File"))
        openFiles.push_back(Resolve(v, disk));
    open = true;
    return true;
}

void Project::Remember(const std::string& section, const std::string& key, const std::string& value)
{
    text.Set(section, key, value);
    // Parsed again after the set, so later reads see the text as it now is.
    text.Parse(text.Text());
}

DWORD Project::Save(const std::string& file)
{
    // The keys are set in the file's text as the profile functions would set them one by one,
    // and the text is written once, whole: a save ended half-way or refused by the disk leaves
    // the old file. The text is the one read here, not the file as it is now: a file deleted
    // or rewritten outside (the IDE asks first) would lose the IDE's sections.
    std::string onDisk;
    // The file on disk is read only to tell a missing file and to compare it with the text Load
    // read.
    DWORD readError = vt::ReadUserFile(file.c_str(), onDisk);
    // A missing file or folder is not an error: the file is written new.
    const bool missing = readError == ERROR_FILE_NOT_FOUND || readError == ERROR_PATH_NOT_FOUND;
    if (readError && !missing)
        return readError;
    // A copy, so that text stays the file as last read or written if the write fails.
    vt::ProfileText profile = text;
    const Settings& s = settings;
    profile.Set(kProjectSection, "PartNumber", s.partNumber);
    profile.Set(kProjectSection, "Kind", std::to_string(s.kind));
    profile.Set(kProjectSection, "SubType", std::to_string(s.subType));
    profile.Set(kProjectSection, "OutputName", s.outputName);
    profile.Set(kProjectSection, "BuildTarget", std::to_string(s.buildTarget));
    profile.Set(kProjectSection, "MaxErrors", std::to_string(s.maxErrors));
    profile.Set(kProjectSection, "MaxWarnings", std::to_string(s.maxWarnings));
    profile.Set(kProjectSection, "AutoSave", s.autoSave ? "1" : "0");
    profile.Set(kProjectSection, "AutoOpenReport", s.autoOpenReport ? "1" : "0");
    profile.Set(kProjectSection, "ManualModuleSelect", s.manualModuleSelect ? "1" : "0");
    profile.Set(kProjectSection, "AutoCheckModification", s.autoCheckModification ? "1" : "0");
    profile.Set(kProjectSection, "Incremental", std::to_string(s.incremental));
    profile.Set(kProjectSection, "ScriptMode", std::to_string(s.scriptMode));
    if (!s.clock.empty())
        profile.Set("Device", "Clock", s.clock);
    // Usable entries in stored form, then kept entries as the file had them: kept entries move to
    // the end of the numbering, so File1=bad, File2=a becomes File1=a, File2=bad.
    auto relative = [this](const StringList& list) {
        std::vector<std::string> out;
        for (const std::string& i : list.items)
            out.push_back(Stored(i));
        out.insert(out.end(), list.kept.begin(), list.kept.end());
        return out;
    };
    // Sections of sub-folders deleted or renamed since the file was written go.
    for (const std::string& n : profile.SectionNames()) {
        for (const auto& f : folders) {
            std::string prefix = FilesSection(*f, -1) + ".";
            if (n.size() > prefix.size() && SameText(n.substr(0, prefix.size()), prefix) &&
                f->FindSubFolder(n.substr(prefix.size())) < 0)
                WriteNumbered(profile, n, "File", {});
        }
    }
    for (const auto& f : folders) {
        if (f->Rule().canHaveSubFolders) {
            std::string subSection = std::string("SubFolders.") + f->Rule().name;
            WriteNumbered(profile, subSection, "Name", f->subNames);
            profile.Set(subSection, "Active", std::to_string(f->active));
        }
        WriteNumbered(profile, FilesSection(*f, -1), "File", relative(f->files));
        for (size_t i = 0; i < f->subNames.size(); ++i)
            WriteNumbered(profile, FilesSection(*f, static_cast<int>(i)), "File", relative(*f->subFiles[i]));
    }
    WriteNumbered(profile, "Files.Root", "File", relative(rootFiles));
    std::vector<std::string> open;
    for (const std::string& o : openFiles)
        open.push_back(Stored(o));
    WriteNumbered(profile, "OpenFiles", "File", open);
    // No write when no key changed, the file exists and its bytes are still those Load read.
    if (!profile.Changed() && !missing && onDisk == textBytes)
        return 0;   // as the profile functions, which leave an unchanged file alone
    std::string bytes = profile.Text();
    if (DWORD error = vt::SafeWriteFile(file.c_str(), bytes))
        return error;
    // The written text becomes the base of the next save and of the comparison above.
    text.Parse(bytes);
    textBytes = bytes;
    return 0;
}

} // namespace pm
