// Stand-in project-manager component: keeps a project file of its own format beside the IDE's
// keys, builds the sources with the toy assembler and reports through output records.
// Configuration: "VeltaneProjectMgr.ini" beside the DLL ([Trace], [PartNumbers], [DefaultTool],
// [Language], [Testing]: "ExtraReportFiles", "ExtraOptionPages", "SingleBuildTarget").
#include "components/VeltaneProjectMgr/PmModel.h"
#include "components/VeltaneProjectMgr/PmUnits.h"
#include "files/Box.h"
#include "components/VeltaneProjectMgr/resource.h"
#include "components/ToyTarget/ToyTarget.h"
#include "components/StandinTrace.h"
#include "files/ChosenPath.h"
#include "files/PathForms.h"
#include "files/FileIdentity.h"
#include "files/ProfileText.h"
#include "files/SafeFile.h"
#include "files/UserFile.h"
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <unordered_set>

namespace pm {
namespace {

HINSTANCE g_module = nullptr;
HWND g_owner = nullptr;
std::string g_programFolder;   // the DLL's folder, with its trailing backslash
std::string g_configFile;
CRITICAL_SECTION g_traceLock;
bool g_traceOn = false;
std::string g_traceFile;

const char kConfigName[] = "VeltaneProjectMgr.ini";
const DWORD kAllParts = 0x000F;   // bit 0 object, 1 second output, 2 user image, 3 system image

// A value read whole however long (a part-number list may be): the buffer grows until it fits.
std::string ConfigValue(const char* section, const char* key, const char* def = "")
{
    std::vector<char> buf(1024);
    for (;;) {
        DWORD n = GetPrivateProfileStringA(section, key, def, buf.data(), static_cast<DWORD>(buf.size()),
                                           g_configFile.c_str());
        if (n + 1 < buf.size())
            return std::string(buf.data(), n);
        buf.assign(buf.size() * 4, '\0');
    }
}

// "HoldScans" of [Testing]: a named event a test sets; a scan of a source waits for it.
std::string g_holdScans;

void ReadConfig()
{
    g_holdScans = ConfigValue("Testing", "HoldScans");
    g_traceOn = GetPrivateProfileIntA("Trace", "Enable", 0, g_configFile.c_str()) != 0;
    std::string file = ConfigValue("Trace", "File", "ProjectMgrTrace.log");
    g_traceFile = file.find(':') == std::string::npos ? g_programFolder + file : file;
}

// "ExtraOptionPages" of [Testing]: 0, 1 (the default: "Device") or 2 ("Device" and "Memory").
int ExtraPageCount()
{
    int n = static_cast<int>(GetPrivateProfileIntA("Testing", "ExtraOptionPages", 1, g_configFile.c_str()));
    return n < 0 ? 0 : (n > 2 ? 2 : n);
}

// One line per call into the component, when the configuration switches it on.
void Trace(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Trace(const char* format, ...)
{
    if (!g_traceOn)
        return;
    char buf[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(buf, sizeof(buf), format, args);
    va_end(args);
    EnterCriticalSection(&g_traceLock);
    standin::AppendLine(g_traceFile, buf);
    LeaveCriticalSection(&g_traceLock);
}

const char* Str(const char* s)
{
    return s ? s : "(null)";
}

std::vector<std::string> SplitFields(const std::string& text)
{
    std::vector<std::string> out;
    std::string cur;
    for (char c : text + ",") {
        if (c == ',' || c == ';') {
            size_t b = cur.find_first_not_of(" \t");
            size_t e = cur.find_last_not_of(" \t");
            if (b != std::string::npos)
                out.push_back(cur.substr(b, e - b + 1));
            cur.clear();
        } else {
            cur += c;
        }
    }
    return out;
}

std::vector<std::string> ReadList(I_CUStringList* list)
{
    std::vector<std::string> out;
    if (!list)
        return out;
    for (int i = 0; i < list->GetCount(); ++i) {
        const char* s = list->GetAt(i);
        if (s && *s)
            out.push_back(s);
    }
    return out;
}

bool KnownPart(const std::string& part)
{
    char keys[4096] = {0};
    GetPrivateProfileSectionA("PartNumbers", keys, sizeof(keys), g_configFile.c_str());
    for (const char* p = keys; *p; p += strlen(p) + 1) {
        const char* eq = strchr(p, '=');
        if (!eq)
            continue;
        for (const std::string& n : SplitFields(eq + 1))
            if (SameText(n, part))
                return true;
    }
    return false;
}

// A configuration without a part list names no part as foreign (a stripped test copy).
bool HasPartList()
{
    char keys[8] = {0};
    return GetPrivateProfileSectionA("PartNumbers", keys, sizeof(keys), g_configFile.c_str()) > 0;
}

bool GetFileTime64(const std::string& path, ULONGLONG& time)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data))
        return false;
    time = (static_cast<ULONGLONG>(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
    return true;
}

// What assembling a source found (what it includes and embeds), kept while the source and the
// files it included stay as they were: asking what the project holds costs a look at each file's
// time, not an assembly of every source (a debugger start asks for each source).
class SourceScans {
public:
    struct Scan {
        bool errors = false;
        std::vector<std::string> includes, embedded;
    };
    SourceScans() { InitializeCriticalSection(&m_lock); }
    ~SourceScans() { DeleteCriticalSection(&m_lock); }
    SourceScans(const SourceScans&) = delete;
    SourceScans& operator=(const SourceScans&) = delete;

    // `stop`, polled during the assembly: true leaves the source unscanned. `memo`, when given,
    // looks at each file once over many sources (an include they share).
    Scan Of(const std::string& source, const std::function<bool()>& stop = nullptr, StampMemo* memo = nullptr)
    {
        const std::string key = Upper(source);
        {
            Guard g(m_lock);
            auto it = m_scans.find(key);
            if (it != m_scans.end() && (memo ? memo->Unchanged(it->second.stamps) : Unchanged(it->second.stamps)))
                return it->second.scan;
        }
        if (!g_holdScans.empty()) {
            if (HANDLE hold = OpenEventA(SYNCHRONIZE, FALSE, g_holdScans.c_str())) {
                WaitForSingleObject(hold, 20000);
                CloseHandle(hold);
            }
        }
        Kept kept;
        bool stamped = true;
        toy::Assembler assembler;
        assembler.shouldStop = stop;
        // Each file's time is taken before it is read: a file written while the scan runs (the
        // sources are scanned on a thread of their own) has another time, and is scanned again.
        assembler.readFile = [&](const std::string& path, std::string& text) {
            std::pair<ULONGLONG, ULONGLONG> stamp;
            stamped = StampOf(path, stamp) && stamped;
            kept.stamps.emplace_back(path, stamp);
            return toy::ReadWholeFile(path, text);
        };
        toy::AssemblyResult r = assembler.Assemble(source);
        kept.scan.errors = r.errors != 0;
        kept.scan.includes = r.includes;
        for (const toy::Embedded& e : r.embedded)
            kept.scan.embedded.push_back(e.path);
        // A failed assembly (an include not there yet) is done again next time.
        if (stamped && !kept.scan.errors && !r.stopped) {
            Guard g(m_lock);
            m_scans[key] = kept;
        }
        return kept.scan;
    }

private:
    struct Guard {
        explicit Guard(CRITICAL_SECTION& cs) : lock(cs) { EnterCriticalSection(&lock); }
        ~Guard() { LeaveCriticalSection(&lock); }
        CRITICAL_SECTION& lock;
    };
    struct Kept {
        Scan scan;
        std::vector<std::pair<std::string, std::pair<ULONGLONG, ULONGLONG>>> stamps;
    };
    static bool Unchanged(const std::vector<std::pair<std::string, std::pair<ULONGLONG, ULONGLONG>>>& stamps)
    {
        std::pair<ULONGLONG, ULONGLONG> now;
        for (const auto& s : stamps)
            if (!StampOf(s.first, now) || now != s.second)
                return false;
        return true;
    }

    CRITICAL_SECTION m_lock;
    std::map<std::string, Kept> m_scans;
};

// An output record to the owner, sent: valid until SendMessage returns. A path or text the
// usual record would cut goes whole in the long form.
void SendRecord(HWND owner, int kind, const std::string& file, int line, const std::string& text)
{
    tagLongMessageRecord record;
    BOOL bLong = FillLongMessageRecord(record, kind, file.c_str(), line, text.c_str());
    SendMessageA(owner, PM_WM_NOTIFY, bLong ? CU_RECORD_LONG : 0, reinterpret_cast<LPARAM>(&record));
}

// Every folder of the path exists afterwards (or could not be made).
// made, when given, gets the folders this call created.
void MakeFolders(const std::string& path, std::vector<std::string>* made = nullptr)
{
    for (size_t i = 3; i < path.size(); ++i)
        if ((path[i] == '\\' || path[i] == '/') && CreateDirectoryA(path.substr(0, i).c_str(), nullptr) && made)
            made->push_back(path.substr(0, i));
}

// ---------------------------------------------------------------------------------------------

class Options final : public I_PMProjectOptions {
public:
    explicit Options(const Settings& s) : values(s) {}
    void Reserved0() override {}
    void Reserved1() override {}
    void Reserved2() override {}
    BOOL GetAutoSave() override { return values.autoSave; }
    BOOL GetAutoOpenReport() override { return values.autoOpenReport; }
    BOOL GetManualModuleSelect() override { return values.manualModuleSelect; }
    void SetAutoSave(BOOL v) override { values.autoSave = v ? TRUE : FALSE; }
    void SetAutoOpenReport(BOOL v) override { values.autoOpenReport = v ? TRUE : FALSE; }
    void SetManualModuleSelect(BOOL v) override { values.manualModuleSelect = v ? TRUE : FALSE; }
    void Reserved9() override {}
    const char* GetOutputName() override { return values.outputName.c_str(); }
    void Reserved11() override {}
    void Reserved12() override {}
    int GetBuildTargetIndex() override { return values.buildTarget; }
    int GetMaxErrors() override { return values.maxErrors; }
    int GetMaxWarnings() override { return values.maxWarnings; }
    void Reserved16() override {}
    void SetOutputName(const char* name) override
    {
        std::string n = name ? name : "";
        if (!n.empty() && n.size() < 64 && n.find_first_of("\\/:*?\"<>|.") == std::string::npos)
            values.outputName = n;
    }
    void Reserved18() override {}
    void Reserved19() override {}
    void SetBuildTargetIndex(int index) override
    {
        if (index >= 0 && index < 2)
            values.buildTarget = index;
    }
    void SetMaxErrors(int count) override { values.maxErrors = std::max(count, 1); }
    void SetMaxWarnings(int count) override { values.maxWarnings = std::max(count, 1); }
    void Reserved23() override {}
    void Reserved24() override {}
    void Reserved25() override {}
    void Reserved26() override {}
    void Reserved27() override {}
    void Reserved28() override {}
    BOOL GetAutoCheckModification() override { return values.autoCheckModification; }
    void SetAutoCheckModification(BOOL v) override { values.autoCheckModification = v ? TRUE : FALSE; }
    void Release() override
    {
        Trace("Options.Release");
        delete this;
    }

    Settings values;

private:
    ~Options() {}
};

class Language : public I_PMLanguage {
public:
    const char* GetName() override { return "ToyAsm"; }
    const char* GetKeywordFile() override { return keywordFile.c_str(); }
    const char* GetExtraChars() override { return "._"; }
    const char* GetCommentStart1() override { return ";"; }
    const char* GetCommentEnd1() override { return ""; }
    const char* GetCommentStart2() override { return ""; }
    const char* GetCommentEnd2() override { return ""; }
    DWORD IsCaseSensitive() override { return 0; }
    DWORD GetTabSize() override { return 8; }
    const char* GetQuoteColor() override { return quoteColor.c_str(); }

    std::string keywordFile;
    std::string quoteColor;
};
Language g_language;

// ---------------------------------------------------------------------------------------------
// What the sources' directives name.

struct ReferenceStore {
    std::deque<std::string> texts;
    std::deque<tagPMReference> refs;
    tagPMReference* Add(const std::string& file, int line)
    {
        texts.push_back(file);
        const char* f = texts.back().c_str();
        texts.push_back(NameOf(file));
        // cppcheck-suppress invalidContainer ; a deque's push_back leaves its elements where they are
        refs.push_back(tagPMReference{f, texts.back().c_str(), line});
        return &refs.back();
    }
};

class SourceFile : public I_PMSourceFile {
public:
    const char* GetPath() override { return path.c_str(); }
    I_CUElementList<tagPMReference*>* GetReferences() override { return &references; }
    std::string path;
    ElementList<tagPMReference*> references;
};

class EquationObject : public I_PMEquation {
public:
    const char* GetName() override { return name.c_str(); }
    I_CUElementList<tagPMReference*>* GetReferences() override { return &references; }
    std::string name;
    ElementList<tagPMReference*> references;
};

class EquationSet : public I_PMEquationSet {
public:
    const char* GetPath() override { return path.c_str(); }
    I_CUElementList<I_PMEquation*>* GetElements() override { return &elements; }
    std::string path;
    ElementList<I_PMEquation*> elements;
    std::deque<EquationObject> storage;
};

class FileObjects : public I_PMFileObjects {
public:
    I_PMSourceFile* GetSourceFile(const char* path) override
    {
        Trace("FileObjects.GetSourceFile %s", Str(path));
        for (SourceFile& s : sources)
            if (path && SameText(s.path, path))
                return &s;
        return nullptr;
    }
    I_PMEquationSet* GetEquations(const char* path) override
    {
        Trace("FileObjects.GetEquations %s", Str(path));
        for (EquationSet& e : equations)
            if (path && SameText(e.path, path))
                return &e;
        return nullptr;
    }

    void Clear()
    {
        sources.clear();
        equations.clear();
        refs = ReferenceStore();
    }

    void AddResult(const std::string& source, const toy::AssemblyResult& r)
    {
        for (const toy::Embedded& e : r.embedded) {
            SourceFile* file = nullptr;
            for (SourceFile& s : sources)
                if (SameText(s.path, e.path))
                    file = &s;
            if (!file) {
                sources.emplace_back();
                file = &sources.back();
                file->path = e.path;
            }
            for (const toy::Reference& ref : e.references)
                file->references.items.push_back(refs.Add(ref.file, ref.line));
        }
        if (r.equations.empty())
            return;
        equations.emplace_back();
        EquationSet& set = equations.back();
        set.path = source;
        for (const toy::Equation& eq : r.equations) {
            set.storage.emplace_back();
            EquationObject& obj = set.storage.back();
            obj.name = eq.name;
            for (const toy::Reference& ref : eq.references)
                obj.references.items.push_back(refs.Add(ref.file, ref.line));
            set.elements.items.push_back(&obj);
        }
    }

    std::deque<SourceFile> sources;
    std::deque<EquationSet> equations;
    ReferenceStore refs;
};

// ---------------------------------------------------------------------------------------------

class ProjectMgr;

class ProjectObject : public I_PMProject {
public:
    explicit ProjectObject(ProjectMgr& owner) : m_owner(owner) {}
    I_PMProjectOptions* GetOptions() override;
    void Reserved1() override {}
    void Reserved2() override {}
    void Reserved3() override {}
    void Reserved4() override {}
    DWORD GetIncrementalDownload() override;
    void Reserved6() override {}
    void Reserved7() override {}
    void Reserved8() override {}
    const char* GetPartNumber() override;
    void Reserved10() override {}
    void Reserved11() override {}
    DWORD GetProjectKind() override;
    void Reserved13() override {}
    void Reserved14() override {}
    void Reserved15() override {}
    void Reserved16() override {}
    void Reserved17() override {}
    void Reserved18() override {}
    void Reserved19() override {}
    void PrepareTemplateBuild(DWORD reserved) override { Trace("Project.PrepareTemplateBuild %lu", reserved); }
    BOOL GetSaveWithoutAsking() override;
    BOOL GetOpenReportsAfterBuild() override;
    BOOL GetAskBuildFirst() override;
    void Reserved24() override {}
    void Reserved25() override {}
    void Reserved26() override {}
    void Reserved27() override {}
    void Reserved28() override {}
    void Reserved29() override {}
    void Reserved30() override {}
    void Reserved31() override {}
    DWORD GetScriptMode() override;

private:
    ProjectMgr& m_owner;
};

class ProjectTree : public I_PMProjectTree {
public:
    explicit ProjectTree(Project& project) : m_project(project) {}
    const char* GetCaption() override
    {
        m_caption = "Project " + m_project.name;
        return m_caption.c_str();
    }
    void ResetFolders() override { m_next = 0; }
    I_PMFolder* GetNextFolder() override
    {
        if (m_next >= m_project.folders.size())
            return nullptr;
        return m_project.folders[m_next++].get();
    }
    I_PMFolder* GetFolder(int index) override
    {
        return index >= 0 && index < static_cast<int>(m_project.folders.size())
                   ? m_project.folders[static_cast<size_t>(index)].get()
                   : nullptr;
    }
    I_CUStringList* GetRootFiles() override { return &m_project.rootFiles; }
    BOOL GetRootFilePath(int index, char* buffer) override
    {
        const std::vector<std::string>& items = m_project.rootFiles.items;
        if (index < 0 || index >= static_cast<int>(items.size()))
            return FALSE;
        return CopyText(buffer, PM_PATH_SIZE, items[static_cast<size_t>(index)]) ? TRUE : FALSE;
    }
    DWORD GetProjectKind() override { return m_project.settings.kind; }

private:
    Project& m_project;
    size_t m_next = 0;
    std::string m_caption;
};

struct WizardInfo {
    DWORD kind;
    const char* caption;
    const char* prompt;
    const char* key;
};
const WizardInfo kWizards[] = {
    {1, "Scriptlane Property Setting", "Script &name:", "ScriptName"},
    {2, "Synthesis Library Property Setting", "Sample &rate:", "SampleRate"},
    {4, "Pinweave Property Setting", "&Pin map:", "PinMap"},
};

struct WizardDialogData {
    const WizardInfo* info;
    std::string value;
};

// Over the middle of its owner (the IDE's main window), kept on the owner's screen.
void CentreOnOwner(HWND hwnd)
{
    HWND owner = GetWindow(hwnd, GW_OWNER);
    RECT rc, area;
    GetWindowRect(hwnd, &rc);
    MONITORINFO monitor = {sizeof monitor};
    if (!GetMonitorInfoA(MonitorFromWindow(owner ? owner : hwnd, MONITOR_DEFAULTTONEAREST), &monitor))
        return;
    area = monitor.rcWork;
    RECT centre = area;
    if (owner && IsWindowVisible(owner) && !IsIconic(owner))
        GetWindowRect(owner, &centre);
    int cx = rc.right - rc.left, cy = rc.bottom - rc.top;
    int x = (centre.left + centre.right - cx) / 2, y = (centre.top + centre.bottom - cy) / 2;
    x = std::max<int>(area.left, std::min<int>(x, area.right - cx));
    y = std::max<int>(area.top, std::min<int>(y, area.bottom - cy));
    SetWindowPos(hwnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

INT_PTR CALLBACK WizardProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    WizardDialogData* data = reinterpret_cast<WizardDialogData*>(GetWindowLongPtrA(hwnd, DWLP_USER));
    switch (msg) {
    case WM_INITDIALOG:
        data = reinterpret_cast<WizardDialogData*>(lParam);
        SetWindowLongPtrA(hwnd, DWLP_USER, lParam);
        SetWindowTextA(hwnd, data->info->caption);
        SetDlgItemTextA(hwnd, IDC_PM_PROMPT, data->info->prompt);
        SetDlgItemTextA(hwnd, IDC_PM_VALUE, data->value.c_str());
        CentreOnOwner(hwnd);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            char buf[256] = {0};
            GetDlgItemTextA(hwnd, IDC_PM_VALUE, buf, sizeof(buf));
            data->value = buf;
            EndDialog(hwnd, IDOK);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(hwnd, IDCANCEL);
            return TRUE;
        }
        break;
    }
    return FALSE;
}

// ---------------------------------------------------------------------------------------------

// Which sources a build compiles: each source's last compile is kept while the source, its
// includes and its embedded files are as that compile read them; `relink` where a kept
// compile is not in the outputs (a failed build made it).
struct BuildPlan {
    std::shared_ptr<const Units> units;
    std::vector<std::string> sources;
    std::vector<const Unit*> kept;   // per source, null where it is compiled
    bool relink = false;
    // The files' times the plan looked at, each once.
    StampMemo memo;
};

class ProjectMgr final : public I_ProjectMgr {
public:
    explicit ProjectMgr(HWND owner) : m_owner(owner), m_projectObject(*this), m_tree(m_project)
    {
        InitializeCriticalSection(&m_unitsLock);
        InitializeCriticalSection(&m_unitsLoadLock);
        InitializeCriticalSection(&m_fileInfoLock);
        m_project.Reset();
    }

    const Settings& Current() const { return m_pending ? m_pendingSettings : m_project.settings; }
    Project& GetModel() { return m_project; }

    void Release() override
    {
        Trace("Release");
        delete this;
    }

    BOOL Init(DWORD mode) override
    {
        ReadConfig();
        Trace("Init %lu", mode);
        g_language.keywordFile = g_programFolder + ConfigValue("Language", "KeywordFile", "ToyAsm.ini");
        g_language.quoteColor = ConfigValue("Language", "QuoteColor", "0,128,0");
        return TRUE;
    }

    I_PMProject* GetProject() override { return &m_projectObject; }

    I_PMProjectTree* GetProjectTree() override
    {
        Trace("GetProjectTree");
        return m_project.open ? &m_tree : nullptr;
    }

    // The IDE asks after every build, on its window's thread: a source whose files are as its
    // last assembly (here or in a build) read them is not assembled again, and each file's time
    // is looked at once.
    BOOL ReloadFileInfo() override
    {
        Trace("ReloadFileInfo");
        if (!m_project.open)
            return FALSE;
        m_objects.Clear();
        StampMemo memo;
        for (const std::string& source : Sources(false)) {
            const std::string key = Upper(source);
            toy::AssemblyResult r;
            EnterCriticalSection(&m_fileInfoLock);
            auto it = m_fileInfo.find(key);
            const bool kept = it != m_fileInfo.end() && memo.Unchanged(it->second.read);
            if (kept) {
                r.embedded = it->second.embedded;
                r.equations = it->second.equations;
            }
            LeaveCriticalSection(&m_fileInfoLock);
            if (!kept) {
                std::vector<std::pair<std::string, Stamp>> read;
                toy::Assembler assembler;
                assembler.readFile = [&read](const std::string& path, std::string& text) {
                    Stamp stamp;
                    read.emplace_back(path, StampOf(path, stamp) ? stamp : Stamp(~0ULL, ~0ULL));
                    return toy::ReadWholeFile(path, text);
                };
                r = assembler.Assemble(source);
                KeepFileInfo(key, read, r);
            }
            m_objects.AddResult(source, r);
        }
        return TRUE;
    }

    // What a source's assembly says of its embedded files and equations, with the files it read.
    void KeepFileInfo(const std::string& key, const std::vector<std::pair<std::string, Stamp>>& read,
                      const toy::AssemblyResult& r)
    {
        EnterCriticalSection(&m_fileInfoLock);
        FileInfo& info = m_fileInfo[key];
        info.read = read;
        info.embedded = r.embedded;
        info.equations = r.equations;
        LeaveCriticalSection(&m_fileInfoLock);
    }

    I_PMLanguage* GetLanguage(const char* path) override
    {
        Trace("GetLanguage %s", Str(path));
        std::string ext = path ? ExtOf(path) : "";
        return SameText(ext, ".asm") || SameText(ext, ".inc") ? &g_language : nullptr;
    }

    BOOL CreateObjProject(const char* objFile, const char* partNumber) override
    {
        Trace("CreateObjProject %s %s", Str(objFile), Str(partNumber));
        char part[PM_PATH_SIZE];
        if (!objFile || !CheckObjFile(objFile, part))
            return FALSE;
        m_project.Reset();
        const std::string object = vt::PathOnDisk(objFile);
        m_project.path = FolderOf(object) + TitleOf(object) + ".wbi";
        m_project.folder = FolderOf(object);
        m_project.name = TitleOf(object);
        m_project.settings.partNumber = partNumber && *partNumber ? partNumber : part;
        m_project.settings.kind = PM_KIND_OBJ;
        m_project.settings.outputName = m_project.name;
        m_project.rootFiles.items.push_back(object);
        m_project.open = true;
        m_objFile = object;
        return TRUE;
    }

    BOOL CreateProject(const char* folder, const char* name, const char* partNumber, DWORD kind) override
    {
        Trace("CreateProject %s %s %s %lu", Str(folder), Str(name), Str(partNumber), kind);
        std::string path;
        if (!NewProjectPath(folder, name, partNumber, path))
            return FALSE;
        DeleteFileA(path.c_str());
        Project p;
        p.Reset();
        p.path = path;
        p.folder = FolderOf(path);
        p.name = TitleOf(path);
        p.settings.partNumber = partNumber;
        p.settings.kind = (kind & 0xFFFF) == PM_KIND_OBJ ? PM_KIND_OBJ : PM_KIND_NORMAL;
        p.settings.subType = kind >> 16;
        p.settings.outputName = p.name;
        p.settings.clock = "8";
        if (DWORD error = p.Save(path)) {
            SetLastError(error);
            return FALSE;
        }
        return Open(path, true);
    }

    BOOL OpenProject(const char* path) override
    {
        Trace("OpenProject %s", Str(path));
        return path ? Open(path) : FALSE;
    }

    BOOL SaveProject(const char* openFiles) override
    {
        Trace("SaveProject");
        if (!m_project.open)
            return FALSE;
        m_project.openFiles.clear();
        for (const char* p = openFiles; p && *p; p += strlen(p) + 1)
            m_project.openFiles.push_back(p);
        // The caller tells the user why a save failed: the system's error stays the last one.
        DWORD error = SaveKeepingOpenFiles();
        SetLastError(error);
        return error ? FALSE : TRUE;
    }

    // The open project written with the open files it last had; 0 or the error.
    DWORD SaveKeepingOpenFiles()
    {
        if (m_project.settings.kind == PM_KIND_OBJ && !FileExists(m_project.path))
            return 0;   // a project around an object file lives in memory only
        return m_project.Save(m_project.path);
    }

    BOOL CloseProject(BOOL save, const char* openFiles) override
    {
        Trace("CloseProject %d", save);
        // A project whose save failed stays open, so that its changes are not lost with it.
        if (save && m_project.open && !SaveProject(openFiles))
            return FALSE;
        StopScanning();
        m_project.Reset();
        m_objects.Clear();
        EnterCriticalSection(&m_fileInfoLock);
        m_fileInfo.clear();
        LeaveCriticalSection(&m_fileInfoLock);
        m_pending = false;
        m_reports.clear();
        m_objFile.clear();
        m_builtParts = 0;
        return TRUE;
    }

    BOOL DuplicateProject(const char* folder) override
    {
        Trace("DuplicateProject %s", Str(folder));
        if (!m_project.open || !folder || !*folder)
            return FALSE;
        std::string target = vt::PathOnDisk(folder);
        if (target.empty() || target.back() != '\\')
            target += '\\';
        // Not into the project's own folder, however it is reached (a link to it).
        auto bare = [](std::string f) {
            while (f.size() > 3 && f.back() == '\\')
                f.pop_back();
            return f;
        };
        if (SameText(target, m_project.folder) || vt::SameFile(bare(target), bare(m_project.folder)))
            return FALSE;
        // The copy is made of the file on disk: a project that could not be saved is not copied.
        std::string failed = m_project.path;
        DWORD error = SaveKeepingOpenFiles();
        if (!error && !CopyProject(m_project.path, target + NameOf(m_project.path), nullptr, nullptr, &failed))
            error = GetLastError() ? GetLastError() : ERROR_GEN_FAILURE;
        // The folder as the user chose it, without the backslash the copy's names are made with,
        // and the next sentence on a line of its own: "...\dup\. These files" on one line was
        // broken by the box at that last backslash.
        const std::string shown = target.size() > 3 ? target.substr(0, target.size() - 1) : target;
        if (!error) {
            // The duplicate lists them as the project does; the user is told they did not come.
            if (!m_notCopied.empty()) {
                std::string text = "The project was duplicated to " + shown +
                                   ".\nThese files it lists were not there to copy:";
                for (const std::string& f : m_notCopied)
                    text += "\n" + f;
                vt::ShowBox(m_owner, text, "Warning: ", MB_OK | MB_ICONWARNING);
            }
            return TRUE;
        }
        std::string text = failed + "\nThe project could not be duplicated to " + shown + ".\n" +
                           vt::SystemErrorText(error);
        vt::ShowBox(m_owner, text.c_str(), "Error: ", MB_OK | MB_ICONERROR);
        SetLastError(error);
        return FALSE;
    }

    BOOL CheckObjFile(const char* path, char* partNumber) override
    {
        Trace("CheckObjFile %s", Str(path));
        toy::ObjectFile object;
        if (!path || !partNumber || !toy::ReadObjectFile(path, object) || object.partNumber.empty())
            return FALSE;
        return CopyText(partNumber, PM_PATH_SIZE, object.partNumber) ? TRUE : FALSE;
    }

    BOOL CanCompile(const char* path) override
    {
        Trace("CanCompile %s", Str(path));
        if (!path || !m_project.open || !(SameText(ExtOf(path), ".asm") || SameText(ExtOf(path), ".inc")))
            return FALSE;
        // The menu asks at every idle moment, and a file the folders do not list by its spelling
        // costs a look at each listed file: the last answer holds while the asked path and the
        // compiled folders' lists are as they were.
        size_t lists = 0;
        for (const auto& f : m_project.folders)
            if (f->Rule().compile) {
                for (const std::string& file : f->files.items)
                    lists = lists * 31 + std::hash<std::string>()(file);
                for (const auto& sub : f->subFiles)
                    for (const std::string& file : sub->items)
                        lists = lists * 31 + std::hash<std::string>()(file);
            }
        if (m_compileAsked.valid && m_compileAsked.path == path && m_compileAsked.lists == lists)
            return m_compileAsked.answer;
        BOOL answer = FALSE;
        for (const auto& f : m_project.folders)
            answer = answer || (f->Rule().compile && f->Contains(path));
        m_compileAsked = {true, path, lists, answer};
        return answer;
    }

    BOOL IsProjectFile(const char* path) override
    {
        Trace("IsProjectFile %s", Str(path));
        if (!path || !m_project.open)
            return FALSE;
        // By name first, which opens no file: the project's own files (most often the answer),
        // then what their sources include or embed; then each by identity (a link, a short name).
        auto full = [](const std::string& p) {
            char buf[MAX_PATH * 2];
            DWORD n = GetFullPathNameA(p.c_str(), sizeof buf, buf, nullptr);
            return n > 0 && n < sizeof buf ? std::string(buf, n) : p;
        };
        // A path's last name as its full form ends (trailing dots and spaces are no part of it);
        // empty where only the full form tells ("." or "..").
        auto lastName = [](const std::string& p) {
            const size_t at = p.find_last_of("\\/");
            std::string name = at == std::string::npos ? p : p.substr(at + 1);
            const size_t end = name.find_last_not_of(". ");
            return end == std::string::npos ? std::string() : name.substr(0, end + 1);
        };
        const std::string asked = full(path), askedName = lastName(asked);
        // Only a file of the asked name is made full: a big project's every file made full for
        // each file asked was most of a debug start's look at its sources.
        auto named = [&](const std::vector<std::string>& files) {
            return std::any_of(files.begin(), files.end(), [&](const std::string& f) {
                const std::string name = lastName(f);
                if (!name.empty() && !askedName.empty() && lstrcmpiA(name.c_str(), askedName.c_str()) != 0)
                    return false;
                return lstrcmpiA(full(f).c_str(), asked.c_str()) == 0;
            });
        };
        if (named(m_project.AllFiles()))
            return TRUE;
        const std::vector<std::string> inputs = BuildInputs();
        if (named(inputs))
            return TRUE;
        return vt::FindSameFile(inputs, path) != std::string::npos ? TRUE : FALSE;
    }

    BOOL EndSettingsEdit(BOOL commit) override
    {
        Trace("EndSettingsEdit %d", commit);
        if (m_pending && commit)
            m_project.settings = m_pendingSettings;
        m_pending = false;
        return TRUE;
    }

    int GetFilesToOpen(const char* text, char* buffer) override
    {
        Trace("GetFilesToOpen %s %s", Str(text), buffer ? "fill" : "size");
        std::vector<std::string> files;
        if (m_project.open && text && vt::SameFile(text, m_project.path))
            for (const std::string& f : m_project.openFiles)
                if (FileExists(f))
                    files.push_back(f);
        return CopyMultiString(files, buffer);
    }

    int GetSourceExts(char* buffer) override
    {
        Trace("GetSourceExts %s", buffer ? "fill" : "size");
        return CopyMultiString({".asm", ".inc"}, buffer);
    }

    int GetExecutableExts(char* buffer) override
    {
        Trace("GetExecutableExts %s", buffer ? "fill" : "size");
        return CopyMultiString({".obj"}, buffer);
    }

    int GetReportFiles(char* buffer) override
    {
        Trace("GetReportFiles %s", buffer ? "fill" : "size");
        std::vector<std::string> files;
        for (const std::string& r : m_reports)
            if (FileExists(r))
                files.push_back(r);
        return CopyMultiString(files, buffer);
    }

    int GetBuildTargets(char* buffer) override
    {
        Trace("GetBuildTargets %s", buffer ? "fill" : "size");
        if (GetPrivateProfileIntA("Testing", "SingleBuildTarget", 0, g_configFile.c_str()))
            return CopyMultiString({kBuildTargets[0]}, buffer);
        return CopyMultiString({std::string(kBuildTargets[0]) + "," + kBuildTargets[1]}, buffer);
    }

    BOOL GetPartNumbersOfKind(DWORD kind, I_CUStringList* list) override
    {
        Trace("GetPartNumbersOfKind %lu", kind);
        if (!list)
            return FALSE;
        std::string key = "Kind" + std::to_string(kind);
        std::vector<std::string> parts = SplitFields(ConfigValue("PartNumbers", key.c_str()));
        for (const std::string& p : parts)
            list->Add(p.c_str());
        return parts.empty() ? FALSE : TRUE;
    }

    BOOL GetIncludedFiles(const char* path, I_CUStringList* list) override
    {
        Trace("GetIncludedFiles %s", Str(path));
        if (!path || !list || !FileExists(path))
            return FALSE;
        toy::Assembler assembler;
        for (const std::string& inc : assembler.Assemble(path).includes)
            list->Add(inc.c_str());
        return TRUE;
    }

    BOOL GetEmbeddedFiles(const char* path, I_CUStringList* list) override
    {
        Trace("GetEmbeddedFiles %s", Str(path));
        if (!path || !list || !FileExists(path))
            return FALSE;
        toy::Assembler assembler;
        for (const toy::Embedded& e : assembler.Assemble(path).embedded)
            list->Add(e.path.c_str());
        return TRUE;
    }

    BOOL GetOutputFile(char* buffer) override
    {
        Trace("GetOutputFile");
        return m_project.open && CopyText(buffer, PM_PATH_SIZE, OutputBase() + ".obj") ? TRUE : FALSE;
    }

    BOOL GetSecondOutputFile(char* buffer) override
    {
        Trace("GetSecondOutputFile");
        return m_project.open && CopyText(buffer, PM_PATH_SIZE, OutputBase() + ".os2") ? TRUE : FALSE;
    }

    BOOL GetDefaultTool(char* listFile, char* section) override
    {
        Trace("GetDefaultTool");
        std::string list = ConfigValue("DefaultTool", "ListFile");
        std::string sec = ConfigValue("DefaultTool", "Section");
        if (!m_project.open || list.empty() || sec.empty())
            return FALSE;
        if (list.find(':') == std::string::npos)
            list = g_programFolder + list;
        if (!FileExists(list) || !CopyText(listFile, PM_TOOL_TEXT_SIZE, list) ||
            !CopyText(section, PM_TOOL_TEXT_SIZE, sec))
            return FALSE;
        return TRUE;
    }

    DWORD GetBuiltObjectCount() override
    {
        Trace("GetBuiltObjectCount");
        return m_builtParts;
    }

    BOOL Clean(DWORD what) override
    {
        Trace("Clean %lu", what);
        if (!m_project.open || m_project.settings.kind == PM_KIND_OBJ)
            return FALSE;
        for (const std::string& f : OutputFiles())
            DeleteFileA(f.c_str());
        m_reports.clear();
        return TRUE;
    }

    BOOL AcceptOutputRecord(tagMessageRecord* record) override
    {
        Trace("AcceptOutputRecord %d", record ? record->kind : -1);
        if (!record)
            return FALSE;
        if (record->kind == toy::MSG_ERROR)
            return InterlockedIncrement(&m_acceptedErrors) <= m_project.settings.maxErrors ? TRUE : FALSE;
        if (record->kind == toy::MSG_WARNING)
            return InterlockedIncrement(&m_acceptedWarnings) <= m_project.settings.maxWarnings ? TRUE : FALSE;
        return TRUE;
    }

    // A build is needed where it would compile a source or make the outputs again: the same
    // plan the build follows.
    BOOL IsBuildNeeded() override
    {
        Trace("IsBuildNeeded");
        if (!m_project.open || m_project.settings.kind == PM_KIND_OBJ)
            return FALSE;
        return Needed(Plan()) ? TRUE : FALSE;
    }

    bool Needed(const BuildPlan& plan) const
    {
        ULONGLONG built = 0, t = 0;
        if (!GetFileTime64(OutputBase() + ".obj", built))
            return true;
        if (plan.relink)
            return true;
        for (const Unit* kept : plan.kept)
            if (!kept)
                return true;
        // A listed file no compile read (a picture, a note) newer than the outputs. Every file a
        // kept compile read was looked at by the plan: one spelt as it lists it is passed over
        // at once, and the others are compared without case only when there are any.
        std::unordered_set<std::string> read;
        bool readListed = false;
        for (const std::string& f : m_project.AllFiles()) {
            if (plan.memo.Seen(f))
                continue;
            if (!readListed) {
                readListed = true;
                for (const Unit* kept : plan.kept)
                    for (const auto& r : kept->read)
                        read.insert(Upper(r.first));
            }
            if (!read.count(Upper(f)) && GetFileTime64(f, t) && t > built)
                return true;
        }
        // What the build takes from the project, as it stands now, saved or not; outputs without
        // that note are taken as built from the project file as it was then.
        std::string note;
        if (toy::ReadWholeFile(OutputBase() + ".bld", note)) {
            if (note != BuildSettingsText())
                return true;
        } else if (GetFileTime64(m_project.path, t) && t > built) {
            return true;
        }
        return false;
    }

    BOOL Compile(const char* folder, const char* path) override;
    BOOL Build(BOOL rebuild) override;

    void StopBuild() override
    {
        Trace("StopBuild");
        InterlockedExchange(&m_stop, 1);
    }

    BOOL AddNewFile(I_CUStringList* path, int folder, int subFolder) override
    {
        Trace("AddNewFile %d %d", folder, subFolder);
        std::vector<std::string> paths = ReadList(path);
        Folder* f = m_project.open && folder >= 0 && folder < static_cast<int>(m_project.folders.size())
                        ? m_project.folders[static_cast<size_t>(folder)].get()
                        : nullptr;
        if (paths.size() != 1 || !f)
            return FALSE;
        return AddTo(*f, paths, subFolder);
    }

    BOOL AddFiles(I_CUStringList* paths, const char* folder, const char* subFolder) override
    {
        Trace("AddFiles %s %s", Str(folder), Str(subFolder));
        std::vector<std::string> list = ReadList(paths);
        if (!m_project.open || list.empty() || !folder)
            return FALSE;
        if (!*folder) {
            std::vector<std::string> fresh = NotListed(list);
            m_project.rootFiles.items.insert(m_project.rootFiles.items.end(), fresh.begin(), fresh.end());
            if (!fresh.empty())
                Request(PM_REQUEST_MODIFIED, 0);
            return fresh.empty() ? FALSE : TRUE;
        }
        Folder* f = m_project.FindFolder(folder);
        if (!f)
            return FALSE;
        int sub = -1;
        if (subFolder && *subFolder) {
            sub = f->FindSubFolder(subFolder);
            if (sub < 0)
                return FALSE;
        }
        return AddTo(*f, list, sub);
    }

    BOOL RemoveFiles(I_CUStringList* paths, int folder, int subFolder) override
    {
        Trace("RemoveFiles %d %d", folder, subFolder);
        if (!m_project.open)
            return FALSE;
        BOOL removed = FALSE;
        for (const std::string& p : ReadList(paths)) {
            if (folder < 0) {
                std::vector<std::string>& root = m_project.rootFiles.items;
                const size_t at = vt::FindSameFile(root, p);
                if (at != std::string::npos) {
                    root.erase(root.begin() + static_cast<std::ptrdiff_t>(at));
                    removed = TRUE;
                }
            } else if (folder < static_cast<int>(m_project.folders.size()) &&
                       m_project.folders[static_cast<size_t>(folder)]->Remove(p, subFolder)) {
                removed = TRUE;
            }
        }
        return removed;
    }

    BOOL IsReadyToBuild() override
    {
        Trace("IsReadyToBuild");
        return m_project.open && KnownPart(m_project.settings.partNumber) ? TRUE : FALSE;
    }

    BOOL SetChip(const char* partNumber) override
    {
        Trace("SetChip %s", Str(partNumber));
        if (!m_project.open || !partNumber || !KnownPart(partNumber))
            return FALSE;
        BeginEdit();
        m_pendingSettings.partNumber = partNumber;
        return TRUE;
    }

    BOOL AreSettingsComplete(int* page) override
    {
        Trace("AreSettingsComplete");
        if (!m_project.open || !m_project.settings.clock.empty() || m_project.settings.kind == PM_KIND_OBJ)
            return TRUE;
        if (page)
            *page = 0;
        return FALSE;
    }

    BOOL HasMaskOptions() override
    {
        Trace("HasMaskOptions");
        return FALSE;
    }

    int GetExtraOptionPageCount() override
    {
        Trace("GetExtraOptionPageCount");
        return m_project.open ? ExtraPageCount() : 0;
    }

    BOOL CreateExtraOptionPage(HWND parent, HWND* pages, char* labels) override;

    BOOL ApplyOptions(I_PMProjectOptions* options) override
    {
        Trace("ApplyOptions");
        if (!m_project.open || !options)
            return FALSE;
        BeginEdit();
        Options* o = static_cast<Options*>(options);
        std::string clock = m_clockEdit.empty() ? m_pendingSettings.clock : m_clockEdit;
        std::string part = m_pendingSettings.partNumber;
        m_pendingSettings = o->values;
        m_pendingSettings.clock = clock;
        m_pendingSettings.partNumber = part;
        Request(PM_REQUEST_APPLY_SYNTAX, 0);
        return TRUE;
    }

    BOOL RunFileAction(const char* folder, const char* path, int action) override
    {
        Trace("RunFileAction %s %s %d", Str(folder), Str(path), action);
        Folder* f = m_project.open && folder ? m_project.FindFolder(folder) : nullptr;
        if (!f || !path || action < 0 || action >= static_cast<int>(f->Rule().fileActions.size()))
            return FALSE;
        // Preview changes nothing; Edit hands the file to its editor, which may change it.
        Request(action == 0 ? PM_REQUEST_PREVIEW : PM_REQUEST_EDIT_RESOURCE, reinterpret_cast<LPARAM>(path));
        return action == 1 ? TRUE : FALSE;
    }

    BOOL PrepareDownload(WORD* flags, DWORD downloaded) override
    {
        Trace("PrepareDownload %lu", downloaded);
        if (!flags || !m_project.open)
            return FALSE;
        std::vector<std::string> parts = PartFiles();
        if (!FileExists(parts[0]))
            return FALSE;
        if (downloaded == 0) {
            *flags = 0xFFFF;
            return TRUE;
        }
        DWORD present = 0;
        for (size_t i = 0; i < parts.size(); ++i)
            if (FileExists(parts[i]))
                present |= 1u << i;
        *flags = static_cast<WORD>(present & ~downloaded & kAllParts);
        return TRUE;
    }

    I_PMFileObjects* GetFileObjects() override
    {
        Trace("GetFileObjects");
        return m_project.open ? &m_objects : nullptr;
    }

    BOOL AddSubFolder(const char* folder, const char* name) override
    {
        Trace("AddSubFolder %s %s", Str(folder), Str(name));
        Folder* f = m_project.open && folder ? m_project.FindFolder(folder) : nullptr;
        if (!f || !f->Rule().canHaveSubFolders || !ValidSubFolderName(name) || f->FindSubFolder(name) >= 0 ||
            f->subNames.size() >= kMaxSubFolders)
            return FALSE;
        f->subNames.push_back(name);
        f->subFiles.emplace_back(new StringList);
        return TRUE;
    }

    BOOL DeleteSubFolder(const char* folder, const char* name) override
    {
        Trace("DeleteSubFolder %s %s", Str(folder), Str(name));
        Folder* f = m_project.open && folder ? m_project.FindFolder(folder) : nullptr;
        int index = f && name ? f->FindSubFolder(name) : -1;
        if (!f || index < 0 || index < f->GetFixedSubFolderCount())
            return FALSE;
        f->subNames.erase(f->subNames.begin() + index);
        f->subFiles.erase(f->subFiles.begin() + index);
        if (f->active == index)
            f->active = 0;
        else if (f->active > index)
            --f->active;
        return TRUE;
    }

    BOOL SetActiveSubFolder(const char* folder, const char* name) override
    {
        Trace("SetActiveSubFolder %s %s", Str(folder), Str(name));
        Folder* f = m_project.open && folder ? m_project.FindFolder(folder) : nullptr;
        int index = f && name ? f->FindSubFolder(name) : -1;
        if (index < 0)
            return FALSE;
        f->active = index;
        return TRUE;
    }

    BOOL RunFolderAction(const char* folder, const char* subFolder, int action, I_CUStringList* filesToOpen) override;

    BOOL RenameSubFolder(const char* folder, const char* oldName, const char* newName) override
    {
        Trace("RenameSubFolder %s %s %s", Str(folder), Str(oldName), Str(newName));
        Folder* f = m_project.open && folder ? m_project.FindFolder(folder) : nullptr;
        int index = f && oldName ? f->FindSubFolder(oldName) : -1;
        if (!f || index < 0 || index < f->GetFixedSubFolderCount() || !ValidSubFolderName(newName))
            return FALSE;
        int other = f->FindSubFolder(newName);
        if (other >= 0 && other != index)
            return FALSE;
        f->subNames[static_cast<size_t>(index)] = newName;
        return TRUE;
    }

    BOOL IsWizardAvailable(DWORD kind) override
    {
        Trace("IsWizardAvailable %lu", kind);
        if (!m_project.open)
            return FALSE;
        if (kind == 1)
            return m_project.settings.scriptMode == 2 ? TRUE : FALSE;
        if (kind == 2 || kind == 4)
            return m_project.settings.kind == PM_KIND_NORMAL ? TRUE : FALSE;
        return FALSE;
    }

    BOOL RunWizard(DWORD kind, void* record, DWORD size) override;
    BOOL SaveAsTemplate(const char* path, DWORD a, DWORD b, DWORD c) override;
    BOOL CreateFromTemplate(const char* folder, const char* name, const char* partNumber, DWORD kind,
                            const char* templatePath) override;

    std::string m_clockEdit;   // the extra page's text once it accepted
    HWND m_owner;
    bool m_cutShort = false;   // the open project's file had lost its later sections
    std::string m_cutInList;   // the list section whose last entry the open project's file cut, or ""

private:
    ~ProjectMgr()
    {
        StopScanning();
        DeleteCriticalSection(&m_unitsLock);
        DeleteCriticalSection(&m_unitsLoadLock);
        DeleteCriticalSection(&m_fileInfoLock);
    }

    // The sources scanned on a thread of their own once the IDE opens a project: its questions
    // which files the project holds (a debugger start asks for each source) then look at each
    // file's time, where they assembled every source while the window waited. Each scan is kept
    // with its files' times, so a file changed meanwhile is scanned again when asked.
    struct ScanJob {
        const ProjectMgr* mgr;
        SourceScans* scans;
        std::vector<std::string> sources;
        std::string units;
        volatile LONG* stop;
    };
    static DWORD WINAPI RunScans(void* p)
    {
        std::unique_ptr<ScanJob> job(static_cast<ScanJob*>(p));
        auto stop = [&job] { return InterlockedCompareExchange(job->stop, 0, 0) != 0; };
        // A source whose last compile still stands is not scanned: that compile says what it read.
        const std::shared_ptr<const Units> units = job->mgr->LoadUnits(job->units);
        StampMemo memo;
        for (const std::string& source : job->sources) {
            if (stop())
                break;
            auto it = units->find(Upper(source));
            if (it == units->end() || !memo.Unchanged(it->second.read))
                job->scans->Of(source, stop);
        }
        return 0;
    }
    void StartScanning()
    {
        StopScanning();
        if (!m_owner || !m_project.open || m_project.settings.kind == PM_KIND_OBJ)
            return;
        InterlockedExchange(&m_stopScans, 0);
        auto* job = new ScanJob{ this, &m_scans, Sources(false), UnitsFile(), &m_stopScans };
        m_hScans = CreateThread(nullptr, 0, &RunScans, job, 0, nullptr);
        if (!m_hScans)
            delete job;
    }
    void StopScanning()
    {
        if (!m_hScans)
            return;
        InterlockedExchange(&m_stopScans, 1);
        WaitForSingleObject(m_hScans, INFINITE);
        CloseHandle(m_hScans);
        m_hScans = nullptr;
    }

    // `fresh`: the project was just made here, and lists nothing yet.
    bool Open(const std::string& path, bool fresh = false)
    {
        CloseProject(FALSE, nullptr);
        if (!m_project.Load(path)) {
            if (!m_project.error.empty())
                Trace("OpenProject refused %s: %s", path.c_str(), m_project.error.c_str());
            m_project.Reset();
            return false;
        }
        if (m_project.settings.kind == PM_KIND_OBJ)
            m_objFile = m_project.rootFiles.items.empty() ? std::string() : m_project.rootFiles.items[0];
        // A file written here always has a sub-folder section; one listing nothing without it
        // lost its second half (a new project lists nothing and is whole). Noted as read: a save
        // before the build writes the sections back.
        m_cutShort = false;
        if (m_project.settings.kind != PM_KIND_OBJ && m_project.AllFiles().empty() && m_project.unusable.empty()) {
            bool whole = false;
            for (const std::string& n : m_project.text.SectionNames())
                whole = whole || SameText(n.substr(0, 11), "SubFolders.") || SameText(n.substr(0, 6), "Files.");
            m_cutShort = !whole;
        }
        m_cutInList = CutListSection();
        if (m_owner && !m_project.unusable.empty()) {
            std::string text = "The project lists files the program cannot use. They are left out of the project "
                               "window and of builds, and kept in the project file as they are:";
            for (const std::string& problem : m_project.unusable)
                text += "\n\n" + problem;
            vt::ShowBox(m_owner, text, "Warning: ", MB_OK | MB_ICONWARNING);
        }
        // Said on the Build page, once; a windowless build writes them with its lines.
        if (m_owner) {
            for (const auto& note : m_project.notes)
                SendRecord(m_owner, CU_REC_WARNING, note.first, 0, note.second);
            // A project its build would refuse is said at its open (a new one lists nothing yet).
            const std::string damage = Damage();
            if (!damage.empty() && !fresh)
                SendRecord(m_owner, CU_REC_WARNING, m_project.path, 0, "warning: " + damage);
        }
        StartScanning();
        return true;
    }

public:
    // Why the open project cannot be built as it stands: a part the chip list lacks, or a
    // project file cut short before its file lists; "" when neither.
    std::string Damage() const
    {
        if (HasPartList() && !KnownPart(m_project.settings.partNumber))
            return "the part number " + m_project.settings.partNumber + " is not in the chip list";
        if (!m_cutInList.empty())
            return "the project file ends in the middle of an entry of its list [" + m_cutInList +
                   "]: the entries after it are lost (is it cut short?)";
        if (m_cutShort && m_project.AllFiles().empty())
            return "the project file lists no files and has lost its later sections (is it cut short?)";
        return std::string();
    }

private:

    // A file written here ends each line with a line break. One whose last line, in a list
    // section, has none and is no whole entry (no value, or a file that is not there; a header
    // cut before its bracket) was cut there: the section named, else "".
    std::string CutListSection() const
    {
        const std::string& bytes = m_project.textBytes;
        if (bytes.empty() || bytes.back() == '\n')
            return std::string();
        const size_t lineStart = bytes.find_last_of('\n') == std::string::npos ? 0 : bytes.find_last_of('\n') + 1;
        std::string line = bytes.substr(lineStart);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.pop_back();
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos)
            return std::string();
        line = line.substr(first);
        // The section the line is in: the last header before it.
        std::string section;
        for (size_t at = lineStart; at > 0;) {
            const size_t end = at - 1;
            const size_t begin = end == 0 ? 0 : bytes.find_last_of('\n', end - 1) + 1;
            std::string header = bytes.substr(begin, end - begin);
            const size_t open = header.find_first_not_of(" \t");
            if (open != std::string::npos && header[open] == '[') {
                const size_t close = header.find(']', open);
                section = header.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
                break;
            }
            at = begin;
        }
        if (!line.empty() && line[0] == '[')
            return line.find(']') == std::string::npos ? line.substr(1) : std::string();
        const bool files = SameText(section.substr(0, 6), "Files.") || SameText(section, "OpenFiles");
        if (!files && !SameText(section.substr(0, 11), "SubFolders."))
            return std::string();
        const size_t eq = line.find('=');
        if (eq == std::string::npos || eq + 1 >= line.size())
            return section;
        if (!files || !SameText(line.substr(0, 4), "File"))
            return std::string();
        vt::PathsOnDisk disk;
        return FileExists(m_project.Resolve(line.substr(eq + 1), disk)) ? std::string() : section;
    }

    static bool ValidSubFolderName(const char* name)
    {
        return name && *name && strlen(name) < kMaxSubFolderName && !strpbrk(name, "\\/:*?\"<>|,;=[]");
    }

    bool NewProjectPath(const char* folder, const char* name, const char* partNumber, std::string& path)
    {
        if (!folder || !*folder || !name || !*name || !partNumber || !*partNumber || strlen(partNumber) > 63 ||
            strpbrk(name, "\\/:*?\"<>|"))
            return false;
        path = folder;
        if (path.back() != '\\')
            path += '\\';
        path += name;
        if (!SameText(ExtOf(path), ".wbi"))
            path += ".wbi";
        return path.size() < PM_PATH_SIZE;
    }

    void BeginEdit()
    {
        if (!m_pending) {
            m_pendingSettings = m_project.settings;
            m_pending = true;
        }
    }

    // The paths to add, each as spelled on disk: a file the project lists already, under
    // whatever spelling, is not added again, and the user is told which.
    std::vector<std::string> NotListed(const std::vector<std::string>& paths)
    {
        std::vector<std::string> fresh, listed;
        for (const std::string& p : paths) {
            if (p.size() >= PM_PATH_SIZE)
                continue;
            const std::string full = m_project.Own(vt::PathOnDisk(p));
            const std::vector<std::string> all = m_project.AllFiles();
            size_t at = vt::FindSameFile(all, full);
            std::string known = at != std::string::npos ? all[at] : std::string();
            if (known.empty() && (at = vt::FindSameFile(fresh, full)) != std::string::npos)
                known = fresh[at];
            // Named as the project lists it.
            if (known.empty())
                fresh.push_back(full);
            else
                listed.push_back(known);
        }
        if (m_owner && !listed.empty()) {
            std::string text = "The project lists these files already. They are not added again:\n";
            for (const std::string& l : listed)
                text += "\n" + l;
            vt::ShowBox(m_owner, text, "Warning: ", MB_OK | MB_ICONWARNING);
        }
        return fresh;
    }

    BOOL AddTo(Folder& f, const std::vector<std::string>& paths, int sub)
    {
        if (sub < 0 && f.Rule().requiresSubFolder && !f.subNames.empty())
            sub = f.active;
        std::vector<std::string> fresh = NotListed(paths);
        if (fresh.empty() || !f.CheckAdd(fresh, sub).empty())
            return FALSE;
        StringList& list = sub >= 0 ? *f.subFiles[static_cast<size_t>(sub)] : f.files;
        list.items.insert(list.items.end(), fresh.begin(), fresh.end());
        Request(PM_REQUEST_MODIFIED, 0);
        return TRUE;
    }

    void Request(WPARAM code, LPARAM lParam)
    {
        if (m_owner)
            SendMessageA(m_owner, PM_WM_NOTIFY, code, lParam);
    }

    // What a build takes from the project: its files and what their sources include or embed,
    // as their last compile read them where that still stands, else as a scan finds them.
    std::vector<std::string> BuildInputs() const
    {
        // The scan begun at the open is left to end: the same sources assembled here too, in
        // the same order, doubled the work and ended no sooner.
        if (m_hScans)
            WaitForSingleObject(m_hScans, INFINITE);
        std::vector<std::string> inputs = m_project.AllFiles();
        BuildPlan plan = Plan();
        for (size_t i = 0; i < plan.sources.size(); ++i) {
            if (const Unit* unit = plan.kept[i]) {
                for (const auto& f : unit->read)
                    inputs.push_back(f.first);
                continue;
            }
            SourceScans::Scan scan = m_scans.Of(plan.sources[i], nullptr, &plan.memo);
            inputs.insert(inputs.end(), scan.includes.begin(), scan.includes.end());
            inputs.insert(inputs.end(), scan.embedded.begin(), scan.embedded.end());
        }
        return inputs;
    }

    BuildPlan Plan() const
    {
        BuildPlan plan;
        plan.units = LoadUnits();
        plan.sources = Sources(false);
        for (const std::string& source : plan.sources) {
            auto it = plan.units->find(Upper(source));
            const Unit* unit = it != plan.units->end() && plan.memo.Unchanged(it->second.read) ? &it->second : nullptr;
            plan.kept.push_back(unit);
            plan.relink = plan.relink || (unit && !unit->linked);
        }
        return plan;
    }

    std::string UnitsFile() const { return OutputBase() + ".units"; }

    // The units file of the outputs, read again only when it changed.
    std::shared_ptr<const Units> LoadUnits() const { return LoadUnits(UnitsFile()); }
    std::shared_ptr<const Units> LoadUnits(const std::string& path) const
    {
        // One reader at a time: the scan at the open and the first check read the file once.
        EnterCriticalSection(&m_unitsLoadLock);
        std::shared_ptr<const Units> units = ReadUnits(path);
        LeaveCriticalSection(&m_unitsLoadLock);
        return units;
    }
    std::shared_ptr<const Units> ReadUnits(const std::string& path) const
    {
        Stamp stamp;
        const bool stamped = StampOf(path, stamp);
        EnterCriticalSection(&m_unitsLock);
        std::shared_ptr<const Units> cached = m_units;
        const bool same = cached && stamped && m_unitsStamped && m_unitsStamp == stamp && SameText(m_unitsPath, path);
        LeaveCriticalSection(&m_unitsLock);
        if (same)
            return cached;
        auto units = std::make_shared<Units>();
        std::string bytes;
        if (stamped && toy::ReadWholeFile(path, bytes))
            DecodeUnits(bytes, *units);
        KeepUnits(path, units, stamped, stamp);
        return units;
    }

    void KeepUnits(const std::string& path, const std::shared_ptr<const Units>& units, bool stamped, const Stamp& stamp) const
    {
        EnterCriticalSection(&m_unitsLock);
        m_units = units;
        m_unitsPath = path;
        m_unitsStamped = stamped;
        m_unitsStamp = stamp;
        LeaveCriticalSection(&m_unitsLock);
    }

    // Written whole; false leaves the system's error.
    bool WriteUnits(const Units& units) const
    {
        const std::string path = UnitsFile();
        if (!toy::WriteWholeFile(path, EncodeUnits(units)))
            return false;
        Stamp stamp;
        const bool stamped = StampOf(path, stamp);
        KeepUnits(path, std::make_shared<Units>(units), stamped, stamp);
        return true;
    }

    // The sources that are assembled: ".asm" files of the compilable folders (with ".inc" too).
    std::vector<std::string> Sources(bool withIncludeFiles) const
    {
        std::vector<std::string> out;
        for (const auto& f : m_project.folders) {
            if (!f->Rule().compile)
                continue;
            for (const std::string& p : f->files.items)
                if (SameText(ExtOf(p), ".asm") || (withIncludeFiles && SameText(ExtOf(p), ".inc")))
                    out.push_back(p);
        }
        return out;
    }

    std::string OutputBase() const
    {
        if (m_project.settings.kind == PM_KIND_OBJ && !m_objFile.empty())
            return FolderOf(m_objFile) + TitleOf(m_objFile);
        const Settings& s = m_project.settings;
        return m_project.folder + kBuildTargets[s.buildTarget] + "\\" + s.outputName;
    }

    // What the build takes from the project: its sources, the settings it builds with (the
    // Device page's clock among them) and the project file's system-disk switch. Nothing the IDE
    // keeps there (open documents, its version mark) is part of it.
    std::string BuildSettingsText() const
    {
        const Settings& s = m_project.settings;
        std::string text = "PartNumber=" + s.partNumber + "\r\nOutputName=" + s.outputName +
                           "\r\nBuildTarget=" + std::to_string(s.buildTarget) + "\r\nClock=" + s.clock +
                           "\r\nSysDisk=" + std::to_string(HasSysDisk() ? 1 : 0) + "\r\n";
        for (const std::string& source : Sources(false))
            text += "Source=" + Upper(source) + "\r\n";
        return text;
    }

    bool HasSysDisk() const
    {
        return GetPrivateProfileIntA("VeltaneTool", "HASSYSDISK", 0, m_project.path.c_str()) == 1;
    }

    // The downloadable parts in bit order.
    std::vector<std::string> PartFiles() const
    {
        std::string base = OutputBase();
        return {base + ".obj", base + ".os2", base + "_user.fsf", base + "_sys.fsf"};
    }

    std::vector<std::string> OutputFiles() const
    {
        std::vector<std::string> files = PartFiles();
        files.push_back(OutputBase() + ".map");
        files.push_back(OutputBase() + ".lst");
        files.push_back(OutputBase() + ".bld");
        files.push_back(UnitsFile());
        return files;
    }

    // edit changes the copy's keys before it is written; the copy is written whole. A copy that
    // fails takes back the files and folders it made, keeps the system's error as the last one
    // and gives the file it failed on in failed.
    bool CopyProject(const std::string& source, const std::string& target, const char* templateNote,
                     const std::function<void(vt::ProfileText&)>& edit = nullptr, std::string* failed = nullptr);
    // The files of the folder the last copy listed but found no file to copy for.
    std::vector<std::string> m_notCopied;

    friend class BuildRun;

    Project m_project;
    ProjectObject m_projectObject;
    ProjectTree m_tree;
    FileObjects m_objects;
    bool m_pending = false;
    Settings m_pendingSettings;
    mutable SourceScans m_scans;
    mutable CRITICAL_SECTION m_unitsLock, m_unitsLoadLock;
    mutable std::shared_ptr<const Units> m_units;
    mutable std::string m_unitsPath;
    mutable bool m_unitsStamped = false;
    mutable Stamp m_unitsStamp;
    struct FileInfo {
        std::vector<std::pair<std::string, Stamp>> read;
        std::vector<toy::Embedded> embedded;
        std::vector<toy::Equation> equations;
    };
    // By the source's path in upper case; a build's worker adds to it.
    CRITICAL_SECTION m_fileInfoLock;
    std::unordered_map<std::string, FileInfo> m_fileInfo;
    std::vector<std::string> m_reports;
    std::string m_objFile;
    struct {
        bool valid;
        std::string path;
        size_t lists;   // a print of the compiled folders' lists
        BOOL answer;
    } m_compileAsked = {false, std::string(), 0, FALSE};
    DWORD m_builtParts = 0;
    volatile LONG m_stop = 0;
    HANDLE m_hScans = nullptr;
    volatile LONG m_stopScans = 0;
    volatile LONG m_acceptedErrors = 0;
    volatile LONG m_acceptedWarnings = 0;
};

I_PMProjectOptions* ProjectObject::GetOptions()
{
    Trace("Project.GetOptions");
    return new Options(m_owner.Current());
}
DWORD ProjectObject::GetIncrementalDownload()
{
    Trace("Project.GetIncrementalDownload");
    return m_owner.GetModel().settings.incremental;
}
const char* ProjectObject::GetPartNumber()
{
    Trace("Project.GetPartNumber");
    return m_owner.GetModel().settings.partNumber.c_str();
}
DWORD ProjectObject::GetProjectKind()
{
    Trace("Project.GetProjectKind");
    return m_owner.GetModel().settings.kind;
}
BOOL ProjectObject::GetSaveWithoutAsking()
{
    Trace("Project.GetSaveWithoutAsking");
    return m_owner.GetModel().settings.autoSave;
}
BOOL ProjectObject::GetOpenReportsAfterBuild()
{
    Trace("Project.GetOpenReportsAfterBuild");
    return m_owner.GetModel().settings.autoOpenReport;
}
BOOL ProjectObject::GetAskBuildFirst()
{
    Trace("Project.GetAskBuildFirst");
    return m_owner.GetModel().settings.autoCheckModification;
}
DWORD ProjectObject::GetScriptMode()
{
    Trace("Project.GetScriptMode");
    return m_owner.GetModel().settings.scriptMode;
}

// ---------------------------------------------------------------------------------------------
// Build and compile: run on the caller's thread and report through records.

class BuildRun {
public:
    BuildRun(ProjectMgr& mgr) : m_mgr(mgr)
    {
        InterlockedExchange(&mgr.m_stop, 0);
        InterlockedExchange(&mgr.m_acceptedErrors, 0);
        InterlockedExchange(&mgr.m_acceptedWarnings, 0);
        if (!mgr.m_owner) {
            m_messageFile = "ZideMsg.txt";
            DeleteFileA(m_messageFile.c_str());
            // Without a window to say it at open, the build's lines name what it left out.
            for (const std::string& problem : mgr.GetModel().unusable)
                Emit(CU_REC_MESSAGE, "", 0, "Left out of the project: " + problem);
            for (const auto& note : mgr.GetModel().notes)
                Emit(CU_REC_WARNING, note.first, 0, note.second);
        }
    }

    bool Stopped() const { return m_mgr.m_stop != 0; }

    // A record to the owner (sent: valid until SendMessage returns), or a line of ZideMsg.txt.
    // A path or text the record's fields would cut goes whole in the long form.
    void Emit(int kind, const std::string& file, int line, const std::string& text)
    {
        if (!m_mgr.m_owner) {
            std::string out = file.empty() ? text : file + "(" + std::to_string(line) + "): " + text;
            standin::AppendLine(m_messageFile, out);
            return;
        }
        SendRecord(m_mgr.m_owner, kind, file, line, text);
    }

    // `read`, when given, gets each file the assembly read, stamped before it was read: a file
    // written meanwhile differs from its stamp, and its source is compiled again next time.
    toy::AssemblyResult AssembleOne(const std::string& source, std::vector<std::pair<std::string, Stamp>>* read = nullptr)
    {
        Emit(CU_REC_MESSAGE, "", 0, "Compiling " + NameOf(source) + "...");
        toy::Assembler assembler;
        assembler.shouldStop = [this] { return Stopped(); };
        if (read)
            assembler.readFile = [read](const std::string& path, std::string& text) {
                Stamp stamp;
                read->emplace_back(path, StampOf(path, stamp) ? stamp : Stamp(~0ULL, ~0ULL));
                return toy::ReadWholeFile(path, text);
            };
        toy::AssemblyResult r = assembler.Assemble(source);
        for (const toy::Message& m : r.messages) {
            if (r.stopped)
                break;
            Report(m.kind, m.file, m.line, (m.kind == toy::MSG_ERROR ? "error: " : "warning: ") + m.text);
        }
        m_leftOut += r.messagesLeftOut;
        m_errors += r.errors;
        m_warnings += r.warnings;
        return r;
    }

    // An error or warning of the build; beyond the cap only counted, for one line at the end.
    void Report(int kind, const std::string& file, int line, const std::string& text)
    {
        if (m_reported >= static_cast<int>(toy::kMaxMessages)) {
            ++m_leftOut;
            return;
        }
        ++m_reported;
        Emit(kind, file, line, text);
    }

    void Summary(const std::string& what)
    {
        if (m_leftOut > 0)
            Emit(CU_REC_MESSAGE, "", 0, std::to_string(m_leftOut) + " more message(s) left out");
        char text[256];
        snprintf(text, sizeof(text), "%s - %d error(s), %d warning(s)", what.c_str(), m_errors, m_warnings);
        Emit(CU_REC_MESSAGE, "", 0, text);
    }

    int m_errors = 0;
    int m_warnings = 0;

private:
    int m_reported = 0;
    int m_leftOut = 0;
    ProjectMgr& m_mgr;
    std::string m_messageFile;
};

// The storage image: "VFSF", the entry count, then per entry a 32-byte name, its size and its
// bytes; padded to whole 512-byte sectors.
std::string MakeImage(const std::vector<std::string>& files)
{
    std::string image = "VFSF";
    std::string body;
    uint32_t count = 0;
    for (const std::string& f : files) {
        std::string bytes;
        if (!toy::ReadWholeFile(f, bytes))
            continue;
        std::string name = NameOf(f).substr(0, 31);
        name.resize(32, '\0');
        uint32_t size = static_cast<uint32_t>(bytes.size());
        body += name;
        body.append(reinterpret_cast<const char*>(&size), 4);
        body += bytes;
        ++count;
    }
    image.append(reinterpret_cast<const char*>(&count), 4);
    image += body;
    image.resize((image.size() + 511) / 512 * 512, '\0');
    return image;
}

BOOL ProjectMgr::Compile(const char* folder, const char* path)
{
    Trace("Compile %s %s", Str(folder), Str(path));
    BuildRun run(*this);
    if (!m_project.open || !path || !CanCompile(path)) {
        run.Emit(CU_REC_ERROR, "", 0, std::string("Cannot compile ") + (path ? NameOf(path) : "") + ".");
        return FALSE;
    }
    toy::AssemblyResult r = run.AssembleOne(path);
    if (r.stopped) {
        run.Emit(CU_REC_MESSAGE, "", 0, "Compile stopped.");
        return FALSE;
    }
    run.Summary(NameOf(path));
    return r.errors == 0 ? TRUE : FALSE;
}

BOOL ProjectMgr::Build(BOOL rebuild)
{
    Trace("Build %d", rebuild);
    BuildRun run(*this);
    m_builtParts = 0;
    if (!m_project.open || m_project.settings.kind == PM_KIND_OBJ) {
        run.Emit(CU_REC_ERROR, "", 0, "No project to build.");
        return FALSE;
    }
    const Settings& s = m_project.settings;
    run.Emit(CU_REC_MESSAGE, "", 0,
             std::string("------ ") + (rebuild ? "Rebuild" : "Build") + ": " + m_project.name + " - " +
                 kBuildTargets[s.buildTarget] + " ------");
    // A damaged project is no successful build, however up to date its outputs look.
    const std::string damage = Damage();
    if (!damage.empty()) {
        run.Emit(CU_REC_ERROR, "", 0, "error: " + m_project.path + ": " + damage);
        ++run.m_errors;
        run.Summary(s.outputName + ".obj");
        return FALSE;
    }
    // Incremental: the sources whose files changed since their last compile, and no others; the
    // same plan says whether the build is needed at all.
    const BuildPlan plan = Plan();
    if (!rebuild && !Needed(plan)) {
        run.Emit(CU_REC_MESSAGE, "", 0, m_project.name + " is up to date.");
        return TRUE;
    }
    const bool incremental = !rebuild && s.incremental != 0;
    Units units;   // the compiles the outputs are made of, for the next build
    std::vector<toy::Segment> code, data;
    std::vector<std::string> embedded;
    toy::AssemblyResult combined;
    for (size_t i = 0; i < plan.sources.size(); ++i) {
        if (run.Stopped())
            break;
        const std::string& source = plan.sources[i];
        const std::string key = Upper(source);
        const Unit* unit = incremental ? plan.kept[i] : nullptr;
        Unit fresh;
        if (!unit) {
            fresh.source = source;
            const int errorsBefore = run.m_errors;
            toy::AssemblyResult r = run.AssembleOne(source, &fresh.read);
            if (r.stopped)
                break;
            KeepFileInfo(key, fresh.read, r);
            fresh.segments = std::move(r.segments);
            fresh.lines = std::move(r.lines);
            fresh.symbols = std::move(r.symbols);
            fresh.listing = std::move(r.listing);
            for (const toy::Embedded& e : r.embedded) {
                fresh.embedded.push_back(e.path);
                std::string bytes;
                Stamp stamp;
                if (!StampOf(e.path, stamp) || !toy::ReadWholeFile(e.path, bytes)) {
                    run.Report(CU_REC_ERROR, e.references[0].file, e.references[0].line,
                               toy::ReadFailure("error: cannot read embedded file '" + NameOf(e.path) + "'"));
                    ++run.m_errors;
                }
                fresh.read.emplace_back(e.path, stamp);
            }
            if (run.m_errors == errorsBefore) {
                unit = &fresh;
            } else {
                // A source that failed keeps the compile it had, if any, which stays stale.
                auto old = plan.units->find(key);
                if (old != plan.units->end())
                    units[key] = old->second;
                continue;
            }
        }
        for (const toy::Segment& seg : unit->segments)
            (seg.space == toy::SPACE_CODE ? code : data).push_back(seg);
        embedded.insert(embedded.end(), unit->embedded.begin(), unit->embedded.end());
        combined.lines.insert(combined.lines.end(), unit->lines.begin(), unit->lines.end());
        combined.symbols.insert(combined.symbols.end(), unit->symbols.begin(), unit->symbols.end());
        combined.listing.insert(combined.listing.end(), unit->listing.begin(), unit->listing.end());
        units[key] = unit == &fresh ? std::move(fresh) : *unit;
    }
    if (run.Stopped()) {
        run.Emit(CU_REC_MESSAGE, "", 0, "Build stopped.");
        return FALSE;
    }
    std::string base = OutputBase();
    if (run.m_errors) {
        // The sources that compiled are kept, not yet in the outputs: the next build compiles
        // only what failed or changed. Where there is no output folder there is nothing to keep.
        const DWORD attr = GetFileAttributesA(FolderOf(base).c_str());
        if (attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_DIRECTORY))
            WriteUnits(units);
        run.Summary(s.outputName + ".obj");
        return FALSE;
    }

    MakeFolders(base);
    // An output folder that cannot be made (in a read-only project folder, or where a file has
    // its name) is said as such, not as a missing path at the first output.
    const std::string outFolder = FolderOf(base);
    const DWORD folderAttr = GetFileAttributesA(outFolder.c_str());
    if (folderAttr == INVALID_FILE_ATTRIBUTES || !(folderAttr & FILE_ATTRIBUTE_DIRECTORY)) {
        DWORD why = CreateDirectoryA(outFolder.substr(0, outFolder.size() - 1).c_str(), nullptr) ? 0 : GetLastError();
        if (why) {
            run.Emit(CU_REC_ERROR, "", 0,
                     "error: the output folder " + outFolder + " cannot be made in " + m_project.folder + ": " +
                         vt::SystemErrorText(why));
            ++run.m_errors;
            run.Summary(s.outputName + ".obj");
            return FALSE;
        }
    }
    std::vector<std::string> parts = PartFiles();
    std::vector<std::string> before;
    for (const std::string& p : parts) {
        std::string bytes;
        before.push_back(toy::ReadWholeFile(p, bytes) ? bytes : std::string("\x01missing"));
    }
    toy::ObjectFile object;
    object.partNumber = s.partNumber;
    object.segments = code;
    toy::ObjectFile second;
    second.partNumber = s.partNumber;
    second.segments = data;
    std::vector<std::string> userFiles = {parts[0], parts[1]};
    userFiles.insert(userFiles.end(), embedded.begin(), embedded.end());
    // Each output is written whole; the first that cannot be written ends the build as failed,
    // and the outputs this build wrote before it go, so that no mix of two builds stays.
    std::vector<std::string> written;
    std::string failed;
    DWORD error = 0;
    auto output = [&](const std::string& path, const std::function<bool()>& write) {
        if (!failed.empty())
            return;
        if (write()) {
            written.push_back(path);
        } else {
            failed = path;
            error = GetLastError();
        }
    };
    output(parts[0], [&] { return toy::WriteObjectFile(parts[0], object); });
    output(parts[1], [&] { return toy::WriteObjectFile(parts[1], second); });
    output(base + ".map", [&] { return toy::WriteMapFile(base + ".map", combined); });
    output(base + ".lst", [&] { return toy::WriteListingFile(base + ".lst", combined); });
    // The project file's settings this build took, for the next look at whether one is needed.
    output(base + ".bld", [&] { return toy::WriteWholeFile(base + ".bld", BuildSettingsText()); });
    output(parts[2], [&] { return toy::WriteWholeFile(parts[2], MakeImage(userFiles)); });
    if (HasSysDisk())
        output(parts[3], [&] { return toy::WriteWholeFile(parts[3], MakeImage({parts[0]})); });
    else
        DeleteFileA(parts[3].c_str());
    // Last: the compiles are in the outputs only once every output is written.
    for (auto& u : units)
        u.second.linked = true;
    output(UnitsFile(), [&] { return WriteUnits(units); });
    if (!failed.empty()) {
        for (const std::string& w : written)
            DeleteFileA(w.c_str());
        run.Emit(CU_REC_ERROR, "", 0,
                 "error: cannot write the output file " + failed + ": " + vt::SystemErrorText(error ? error : ERROR_WRITE_FAULT));
        ++run.m_errors;
        run.Summary(s.outputName + ".obj");
        return FALSE;
    }
    run.Summary(s.outputName + ".obj");
    for (size_t i = 0; i < parts.size(); ++i) {
        std::string bytes;
        if (toy::ReadWholeFile(parts[i], bytes) && (rebuild || bytes != before[i]))
            m_builtParts |= 1u << i;
    }
    m_reports = {base + ".lst"};
    // Test switch: a build names this many more report files, written beside the outputs.
    int extra = GetPrivateProfileIntA("Testing", "ExtraReportFiles", 0, g_configFile.c_str());
    for (int i = 1; i <= std::min(extra, 99); ++i) {
        char name[16];
        snprintf(name, sizeof(name), "_report%02d.txt", i);
        if (toy::WriteWholeFile(base + name, "Report " + std::to_string(i) + " of " + m_project.name + "\r\n"))
            m_reports.push_back(base + name);
    }
    return TRUE;
}

// ---------------------------------------------------------------------------------------------

// The device clock in MHz as the page takes it: digits with at most one decimal point, from
// kMinClockMHz to kMaxClockMHz; blanks around it are dropped. Empty when the text is not one.
const double kMinClockMHz = 0.032, kMaxClockMHz = 100;

std::string ClockText(const char* text)
{
    std::string t = text ? text : "";
    const size_t first = t.find_first_not_of(" \t"), last = t.find_last_not_of(" \t");
    t = first == std::string::npos ? std::string() : t.substr(first, last - first + 1);
    int digits = 0, points = 0;
    for (char c : t) {
        if (c >= '0' && c <= '9')
            ++digits;
        else if (c == '.')
            ++points;
        else
            return std::string();
    }
    if (digits == 0 || points > 1)
        return std::string();
    const double mhz = strtod(t.c_str(), nullptr);
    return mhz >= kMinClockMHz && mhz <= kMaxClockMHz ? t : std::string();
}

INT_PTR CALLBACK DevicePageProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    ProjectMgr* mgr = reinterpret_cast<ProjectMgr*>(GetWindowLongPtrA(hwnd, DWLP_USER));
    switch (msg) {
    case WM_INITDIALOG:
        SetWindowLongPtrA(hwnd, DWLP_USER, lParam);
        mgr = reinterpret_cast<ProjectMgr*>(lParam);
        SetDlgItemTextA(hwnd, IDC_PM_CLOCK, mgr->Current().clock.c_str());
        return TRUE;
    case PM_WM_OPTION_PAGE: {
        LRESULT answer = 1;
        if (wParam == 0) {
            char buf[64] = {0};
            GetDlgItemTextA(hwnd, IDC_PM_CLOCK, buf, sizeof(buf));
            const std::string clock = ClockText(buf);
            answer = clock.empty() ? 0 : 1;
            if (answer && mgr) {
                mgr->m_clockEdit = clock;
            } else if (!answer) {
                // Refused with the reason, the text left for the user to mend.
                char text[160];
                snprintf(text, sizeof(text), "The device clock must be a number of MHz from %g to %g.",
                         kMinClockMHz, kMaxClockMHz);
                vt::ShowBox(hwnd, text, "Error: ", MB_OK | MB_ICONSTOP);
                HWND edit = GetDlgItem(hwnd, IDC_PM_CLOCK);
                SetFocus(edit);
                SendMessageA(edit, EM_SETSEL, 0, -1);
            }
        }
        SetWindowLongPtrA(hwnd, DWLP_MSGRESULT, answer);
        return TRUE;
    }
    }
    return FALSE;
}

// A second page for the tests of several pages: it holds nothing and always accepts.
INT_PTR CALLBACK MemoryPageProc(HWND hwnd, UINT msg, WPARAM, LPARAM)
{
    if (msg == WM_INITDIALOG)
        return TRUE;
    if (msg == PM_WM_OPTION_PAGE) {
        SetWindowLongPtrA(hwnd, DWLP_MSGRESULT, 1);
        return TRUE;
    }
    return FALSE;
}

BOOL ProjectMgr::CreateExtraOptionPage(HWND parent, HWND* pages, char* labels)
{
    Trace("CreateExtraOptionPage");
    if (!m_project.open || !parent || !pages || !labels)
        return FALSE;
    BeginEdit();
    m_clockEdit = m_pendingSettings.clock;
    HWND page = CreateDialogParamA(g_module, MAKEINTRESOURCEA(IDD_PM_DEVICE_PAGE), parent, DevicePageProc,
                                   reinterpret_cast<LPARAM>(this));
    if (!page)
        return FALSE;
    pages[0] = page;
    lstrcpynA(labels, "Device", PM_PAGE_LABEL_SIZE);
    if (ExtraPageCount() < 2)
        return TRUE;
    pages[1] = CreateDialogParamA(g_module, MAKEINTRESOURCEA(IDD_PM_MEMORY_PAGE), parent, MemoryPageProc, 0);
    if (!pages[1]) {
        DestroyWindow(page);
        return FALSE;
    }
    lstrcatA(labels, ",Memory");
    return TRUE;
}

BOOL ProjectMgr::RunFolderAction(const char* folder, const char* subFolder, int action, I_CUStringList* filesToOpen)
{
    Trace("RunFolderAction %s %s %d", Str(folder), Str(subFolder), action);
    Folder* f = m_project.open && folder ? m_project.FindFolder(folder) : nullptr;
    if (!f || action != 0)
        return FALSE;
    if (subFolder && *subFolder) {
        // "List Files": a text file naming the sub-folder's files, handed back to be opened.
        int index = f->FindSubFolder(subFolder);
        if (index < 0 || f->Rule().subFolderActions.empty())
            return FALSE;
        std::string text;
        for (const std::string& p : f->subFiles[static_cast<size_t>(index)]->items)
            text += p + "\r\n";
        std::string list = m_project.folder + f->Rule().name + "_" + subFolder + ".txt";
        if (DWORD error = vt::SafeWriteFile(list.c_str(), text)) {
            vt::ReportNotSaved(m_owner, list.c_str(), error);
            SetLastError(error);
            return FALSE;
        }
        if (filesToOpen)
            filesToOpen->Add(list.c_str());
        return TRUE;
    }
    if (f->Rule().folderActions.empty())
        return FALSE;
    // "Sort Files": every file list of the folder in name order.
    auto byName = [](const std::string& a, const std::string& b) { return lstrcmpiA(NameOf(a).c_str(), NameOf(b).c_str()) < 0; };
    std::sort(f->files.items.begin(), f->files.items.end(), byName);
    for (auto& sub : f->subFiles)
        std::sort(sub->items.begin(), sub->items.end(), byName);
    Request(PM_REQUEST_MODIFIED, 0);
    return TRUE;
}

BOOL ProjectMgr::RunWizard(DWORD kind, void* record, DWORD size)
{
    Trace("RunWizard %lu %lu", kind, size);
    if (kind == 3) {
        // A file action entering the file tree's menu: only recorded.
        if (!record || size != sizeof(tagPMFileActionRecord))
            return FALSE;
        const tagPMFileActionRecord* r = static_cast<const tagPMFileActionRecord*>(record);
        Trace("FileActionEntry command=%lu folder=%s file=%s action=%lu", static_cast<unsigned long>(r->commandId),
              Str(reinterpret_cast<const char*>(r->folderName)), Str(reinterpret_cast<const char*>(r->filePath)),
              static_cast<unsigned long>(r->actionIndex));
        return TRUE;
    }
    if (!IsWizardAvailable(kind))
        return FALSE;
    const WizardInfo* info = nullptr;
    for (const WizardInfo& w : kWizards)
        if (w.kind == kind)
            info = &w;
    if (!info)
        return FALSE;
    char current[256] = {0};
    GetPrivateProfileStringA("Wizards", info->key, "", current, sizeof(current), m_project.path.c_str());
    WizardDialogData data{info, current};
    // Cancelled, by the user or by the owner (asked right before the write, after the dialog:
    // another program may have written the file while it was open), it writes nothing.
    INT_PTR answer;
    {
        vt::OwnerHandover handover;   // the system's dialog hides itself as it closes
        answer = DialogBoxParamA(g_module, MAKEINTRESOURCEA(IDD_PM_WIZARD), m_owner, WizardProc,
                                 reinterpret_cast<LPARAM>(&data));
    }
    if (answer != IDOK ||
        (m_owner && SendMessageA(m_owner, PM_WM_NOTIFY, PM_REQUEST_WRITE_PROJECT, 0) == PM_WRITE_REFUSED)) {
        SetLastError(ERROR_CANCELLED);
        return FALSE;
    }
    // The answer goes into the file as it is (a change made outside that the owner let stand
    // stays) and into the project's own text, which a file deleted outside is written again from.
    DWORD error = FileExists(m_project.path)
                      ? vt::WriteProfileKey(m_project.path.c_str(), "Wizards", info->key, data.value.c_str())
                      : 0;
    if (!error)
        m_project.Remember("Wizards", info->key, data.value);
    if (!error && !FileExists(m_project.path))
        error = m_project.Save(m_project.path);
    SetLastError(error);
    return error ? FALSE : TRUE;
}

// Copies a project file with the files it lists that lie in its folder; other files stay where
// they are, the first project's files, and their entries are written for the copy's folder (the
// relative half made for the first folder would name another file, or none, from there). The
// IDE's keys travel with the copy.
bool ProjectMgr::CopyProject(const std::string& source, const std::string& target, const char* templateNote,
                             const std::function<void(vt::ProfileText&)>& edit, std::string* failed)
{
    std::vector<std::string> madeFolders, madeFiles;
    m_notCopied.clear();
    auto fail = [&](const std::string& file, DWORD error) {
        for (auto it = madeFiles.rbegin(); it != madeFiles.rend(); ++it)
            DeleteFileA(it->c_str());
        for (auto it = madeFolders.rbegin(); it != madeFolders.rend(); ++it)
            RemoveDirectoryA(it->c_str());
        if (failed)
            *failed = file;
        SetLastError(error ? error : ERROR_GEN_FAILURE);
        return false;
    };
    Project from;
    if (!from.Load(source))
        return fail(source, FileExists(source) ? ERROR_INVALID_DATA : ERROR_FILE_NOT_FOUND);
    const std::string targetFolder = vt::PathOnDisk(FolderOf(target));
    std::string bytes;
    if (DWORD error = vt::ReadUserFile(source.c_str(), bytes))
        return fail(source, error);
    {
        vt::ProfileText copy;
        copy.Parse(bytes);
        if (edit)
            edit(copy);
        from.EntriesFor(targetFolder, copy);
        if (copy.Changed())
            bytes = copy.Text();
    }
    // What the sources include or embed is gathered apart: added to the list being walked, it
    // could move the list away from under the walk.
    std::vector<std::string> files = from.AllFiles(), named;
    for (const std::string& s : files) {
        toy::Assembler assembler;
        if (!SameText(ExtOf(s), ".asm"))
            continue;
        toy::AssemblyResult r = assembler.Assemble(s);
        named.insert(named.end(), r.includes.begin(), r.includes.end());
        for (const toy::Embedded& e : r.embedded)
            named.push_back(e.path);
    }
    files.insert(files.end(), named.begin(), named.end());
    MakeFolders(target, &madeFolders);
    // The sources first, each written whole, and the project file last: a copy that cannot be
    // finished leaves no project file that names missing sources.
    for (const std::string& f : files) {
        std::string rel = from.Relative(f);
        if (rel == f)
            continue;
        std::string copy = targetFolder + rel, text;
        DWORD error = vt::ReadUserFile(f.c_str(), text);
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
            // A listed file that is not there yet is not copied (the duplicate says so, once).
            if (std::none_of(m_notCopied.begin(), m_notCopied.end(), [&](const std::string& n) { return SameText(n, f); }))
                m_notCopied.push_back(f);
            continue;
        }
        if (error)
            return fail(f, error);
        MakeFolders(copy, &madeFolders);
        // A read-only file of the target folder is left alone, as a file copy leaves it.
        const DWORD attributes = GetFileAttributesA(copy.c_str());
        const bool existed = attributes != INVALID_FILE_ATTRIBUTES;
        if (existed && (attributes & FILE_ATTRIBUTE_READONLY))
            return fail(copy, ERROR_ACCESS_DENIED);
        if (DWORD written = vt::SafeWriteFile(copy.c_str(), text))
            return fail(copy, written);
        if (!existed)
            madeFiles.push_back(copy);
    }
    // A copy over an existing project replaces it whole, read-only or not.
    const DWORD attributes = GetFileAttributesA(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES)
        SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (DWORD error = vt::SafeWriteFile(target.c_str(), bytes)) {
        if (attributes != INVALID_FILE_ATTRIBUTES)
            SetFileAttributesA(target.c_str(), attributes);
        return fail(target, error);
    }
    if (templateNote)
        Trace("%s %s", templateNote, target.c_str());
    return true;
}

BOOL ProjectMgr::SaveAsTemplate(const char* path, DWORD a, DWORD b, DWORD c)
{
    Trace("SaveAsTemplate %s %lu %lu %lu", Str(path), a, b, c);
    if (!m_project.open || !path || !*path || m_project.settings.kind == PM_KIND_OBJ)
        return FALSE;
    // The IDE names the template after its project path: "x.wbi.wbt" becomes "x.wbt".
    std::string target = path;
    if (target.size() > 8 && SameText(target.substr(target.size() - 8), ".wbi.wbt"))
        target.erase(target.size() - 8, 4);
    if (!SameText(ExtOf(target), ".wbt"))
        target += ".wbt";
    // A template is made of the file on disk: a project that could not be saved makes none.
    // The file that failed is named, whichever it was (the project, a source, the template).
    std::string failed = m_project.path;
    DWORD error = SaveKeepingOpenFiles();
    std::string part = m_project.settings.partNumber;
    std::string chip = part.substr(0, part.find('-'));
    const Settings& s = m_project.settings;
    if (!error && !CopyProject(m_project.path, target, "Template", [&](vt::ProfileText& t) {
            t.Set("Project", "BodyName", chip);
            t.Set("Project", "ProjectType", std::to_string(s.kind));
            t.Set("Project", "ProjectSubType", std::to_string(s.subType));
        }, &failed))
        error = GetLastError() ? GetLastError() : ERROR_GEN_FAILURE;
    if (!error)
        return TRUE;
    vt::ReportNotSaved(m_owner, failed.c_str(), error);
    SetLastError(error);
    return FALSE;
}

BOOL ProjectMgr::CreateFromTemplate(const char* folder, const char* name, const char* partNumber, DWORD kind,
                                    const char* templatePath)
{
    Trace("CreateFromTemplate %s %s %s %lu %s", Str(folder), Str(name), Str(partNumber), kind, Str(templatePath));
    std::string path;
    if (!templatePath || !NewProjectPath(folder, name, partNumber, path))
        return FALSE;
    bool copied = CopyProject(templatePath, path, nullptr, [&](vt::ProfileText& t) {
        for (const char* key : {"BodyName", "ProjectType", "ProjectSubType"})
            t.DeleteKey("Project", key);
        t.Set("Project", "PartNumber", partNumber ? partNumber : "");
        t.Set("Project", "OutputName", TitleOf(path));
    });
    return copied && Open(path, true) ? TRUE : FALSE;
}

class Agent : public I_ProjectAgent {
public:
    DWORD GetInterface(DWORD id, I_ProjectMgr** manager) override
    {
        Trace("GetInterface %lu", id);
        if (!manager)
            return 0;
        *manager = nullptr;
        if (id != PROJECTMGR_INTERFACE_ID)
            return 0;
        *manager = new (std::nothrow) ProjectMgr(g_owner);
        return *manager ? 1 : 0;
    }
};
Agent g_agent;

} // namespace
} // namespace pm

extern "C" BOOL WINAPI CreateProjectMgrInstance(HWND owner, I_ProjectAgent** agent)
{
    if (!agent)
        return FALSE;
    pm::g_owner = owner;
    *agent = &pm::g_agent;
    pm::ReadConfig();
    pm::Trace("CreateProjectMgrInstance %p", static_cast<void*>(owner));
    return TRUE;
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        pm::g_module = instance;
        char path[MAX_PATH] = {0};
        GetModuleFileNameA(instance, path, MAX_PATH);
        pm::g_programFolder = pm::FolderOf(path);
        pm::g_configFile = pm::g_programFolder + pm::kConfigName;
        InitializeCriticalSection(&pm::g_traceLock);
        DisableThreadLibraryCalls(instance);
    } else if (reason == DLL_PROCESS_DETACH) {
        DeleteCriticalSection(&pm::g_traceLock);
    }
    return TRUE;
}
