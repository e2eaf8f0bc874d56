// Stand-in emulator broker: every emulator it makes is a simulated board that runs the toy CPU
// on the object and map files of a build. Configuration: "ZComSim.ini" in the program folder
// given to Init ([Parts], [Ports], [Switches], [Members], [Trace]).
#include "components/include/IceInterface.h"
#include "files/Box.h"
#include "components/ToyTarget/ToyTarget.h"
#include "components/ZComBroker/resource.h"
#include "components/StandinTrace.h"
#include "files/FileIdentity.h"
#include "files/PathForms.h"
#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

HINSTANCE g_module = nullptr;
const DWORD kBrokerVersion = 0x00010002;
const int kHistorySize = 64;
const size_t kPartLines = 8;   // listing lines per part of the program

std::string Lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(tolower(c)); });
    return s;
}

// A source path as the file it names: full and normalised ("src\\..\\lib" is "lib"), in the
// path's own case. The map records an include as its folder and the name written.
std::string FullPath(const std::string& path)
{
    if (path.empty())
        return path;
    char full[MAX_PATH * 2];
    DWORD n = GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
    std::string s = n > 0 && n < sizeof full ? std::string(full, n) : path;
    std::replace(s.begin(), s.end(), '/', '\\');
    return s;
}

// Two names of one file compare equal: full, normalised, case-blind.
std::string FileKey(const char* path)
{
    return path ? Lower(FullPath(path)) : std::string();
}

std::string Str(const char* s)
{
    return s ? s : "(null)";
}

std::string Trim(const std::string& s)
{
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos)
        return "";
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

std::string Hex2(const uint8_t* p, size_t n)
{
    std::string out;
    char b[4];
    for (size_t i = 0; i < n; ++i) {
        snprintf(b, sizeof(b), "%02X", p[i]);
        out += b;
    }
    return out;
}

// Whether size bytes from p lie in committed, readable memory.
bool Readable(const void* p, size_t size)
{
    const char* at = static_cast<const char*>(p);
    const char* end = at + size;
    while (at < end) {
        MEMORY_BASIC_INFORMATION info;
        if (!VirtualQuery(at, &info, sizeof(info)) || info.State != MEM_COMMIT ||
            (info.Protect & (PAGE_NOACCESS | PAGE_GUARD)) || !(info.Protect & (PAGE_READONLY | PAGE_READWRITE |
            PAGE_WRITECOPY | PAGE_EXECUTE_READ | PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY)))
            return false;
        at = static_cast<const char*>(info.BaseAddress) + info.RegionSize;
    }
    return true;
}

std::string Address(uint32_t a)
{
    char b[16];
    snprintf(b, sizeof(b), "%02X:%04X", static_cast<unsigned>((a >> 16) & 0xFF), static_cast<unsigned>(a & 0xFFFF));
    return b;
}

void CopyText(char* dst, size_t size, const std::string& src)
{
    if (!dst || size == 0)
        return;
    size_t n = std::min(size - 1, src.size());
    memcpy(dst, src.data(), n);
    dst[n] = 0;
}

struct Config {
    std::string folder;
    std::string file;
    std::map<std::string, DWORD> parts;   // lower-case part number -> capabilities
    std::set<std::string> failingPorts;
    bool writeDsr = false;
    int writeDelay = 50;   // ms before the end of a write is posted
    int refuseSlot = -1;
    int actions = 2;           // actions past the two named ones have plain names
    DWORD clearStatus = 0;     // status bits never reported
    bool copyHandles = false;  // a copied item keeps the source's handle and value
    bool flipShownOnWrite = false;   // a memory write hides the written item, or shows it again
    bool oddMemory = false;    // two more memory pages: 15 4-bit cells, and 32-bit cells
    bool hideRamInCall = false;   // the RAM page says it is not to be shown inside a called routine
    bool askOnDownload = false;   // a download asks the user first, on the thread it runs on
    // Named events a test sets: a run or step does not end, a download does not read, until then.
    std::string holdSteps, holdDownload;
    std::string trace;

    std::string Value(const char* section, const char* key, const char* def = "") const
    {
        char buf[1024] = {0};
        GetPrivateProfileStringA(section, key, def, buf, sizeof(buf), file.c_str());
        return buf;
    }
    std::vector<std::string> Keys(const char* section) const
    {
        std::vector<char> buf(8192, 0);
        GetPrivateProfileStringA(section, nullptr, "", buf.data(), static_cast<DWORD>(buf.size()), file.c_str());
        std::vector<std::string> keys;
        for (const char* p = buf.data(); *p; p += strlen(p) + 1)
            keys.push_back(p);
        return keys;
    }
    void Read(const std::string& programFolder)
    {
        folder = programFolder;
        if (!folder.empty() && folder.back() != '\\')
            folder += '\\';
        file = folder + "ZComSim.ini";
        for (const std::string& k : Keys("Parts"))
            parts[Lower(k)] = strtoul(Value("Parts", k.c_str()).c_str(), nullptr, 0);
        std::string ports = Value("Ports", "Fail");
        size_t start = 0;
        while (start <= ports.size()) {
            size_t comma = ports.find(',', start);
            std::string p = Lower(Trim(ports.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
            if (!p.empty())
                failingPorts.insert(p);
            if (comma == std::string::npos)
                break;
            start = comma + 1;
        }
        writeDsr = GetPrivateProfileIntA("Switches", "WriteDsr", 0, file.c_str()) != 0;
        writeDelay = GetPrivateProfileIntA("Switches", "SlowWrite", 0, file.c_str()) ? 1500 : 50;
        refuseSlot = GetPrivateProfileIntA("Switches", "RefuseSlot", -1, file.c_str());
        actions = (int)GetPrivateProfileIntA("Switches", "Actions", 2, file.c_str());
        if (actions < 0)
            actions = 0;
        clearStatus = strtoul(Value("Switches", "ClearStatus", "0").c_str(), nullptr, 0);
        copyHandles = GetPrivateProfileIntA("Switches", "CopyHandles", 0, file.c_str()) != 0;
        flipShownOnWrite = GetPrivateProfileIntA("Switches", "FlipShownOnWrite", 0, file.c_str()) != 0;
        oddMemory = GetPrivateProfileIntA("Switches", "OddMemory", 0, file.c_str()) != 0;
        hideRamInCall = GetPrivateProfileIntA("Switches", "HideRamInCall", 0, file.c_str()) != 0;
        askOnDownload = GetPrivateProfileIntA("Switches", "AskOnDownload", 0, file.c_str()) != 0;
        holdSteps = Value("Switches", "HoldSteps");
        holdDownload = Value("Switches", "HoldDownload");
        if (GetPrivateProfileIntA("Trace", "Enable", 0, file.c_str())) {
            trace = Value("Trace", "File", "ZComTrace.log");
            if (trace.find(':') == std::string::npos)
                trace = folder + trace;
        }
    }
};

CRITICAL_SECTION g_traceLock;

// Waits for a test's named event (none: at once); never longer than a test's patience.
void WaitForRelease(const std::string& name)
{
    if (name.empty())
        return;
    if (HANDLE h = OpenEventA(SYNCHRONIZE, FALSE, name.c_str())) {
        WaitForSingleObject(h, 20000);
        CloseHandle(h);
    }
}

void TraceLine(const std::string& file, const char* format, ...) __attribute__((format(printf, 2, 3)));
void TraceLine(const std::string& file, const char* format, ...)
{
    if (file.empty())
        return;
    char buf[2048];
    va_list args;
    va_start(args, format);
    vsnprintf(buf, sizeof(buf), format, args);
    va_end(args);
    EnterCriticalSection(&g_traceLock);
    standin::AppendLine(file, buf);
    LeaveCriticalSection(&g_traceLock);
}

// ---------------------------------------------------------------------------------------------
// Debug pages and items.

class Board;

class Item;
class ChildList : public I_IceChildList {
public:
    std::vector<Item*> children;
    size_t next = 0;
    void Reserved0() override {}
    int Start() override { next = 0; return 0; }
    void Reserved2() override {}
    I_IceDebugItem* GetNext() override;
    void Reserved4() override {}
    I_IceDebugItem* GetAt(int index) override;
};

class Block : public I_IceMemoryBlock {
public:
    DWORD space = 0, address = 0, length = 0;
    uint8_t* data = nullptr;
    void Reserved0() override {}
    DWORD GetSpace() override { return space; }
    DWORD GetAddress() override { return address; }
    DWORD GetLength() override { return length; }
    void Reserved4() override {}
    void Reserved5() override {}
    void* GetData() override { return data; }
};

// One row of a page: a register, a memory block, an option, a stack entry or a watch expression.
class Item : public I_IceDebugItem, public I_IceValueSetter {
public:
    Board* board = nullptr;
    std::string name;
    int kind = ICE_KIND_BYTES;
    int width = 1;
    int access = ICE_ACCESS_WRITABLE;
    int format = ICE_FORMAT_HEX;
    DWORD handle = ICE_NO_HANDLE;
    bool hidden = false;
    // Where the value lives: a register (0-3), PC (4), SP (5), or a memory cell.
    int reg = -1;
    int shift = -1;   // a register's 4-bit half: its shift
    int space = -1;
    uint32_t address = 0;
    DWORD optionValue = 0;
    bool option = false;
    Block block;
    ChildList children;
    std::vector<std::unique_ptr<Item>> owned;

    I_IceMemoryBlock* GetMemoryBlock() override { return space >= 0 ? &block : nullptr; }
    void Reserved1() override {}
    DWORD GetHandle() override { return handle; }
    int GetName(char* buffer) override { CopyText(buffer, ICE_ITEM_NAME_SIZE, name); return 0; }
    void Reserved4() override {}
    int GetKind() override { return kind; }
    void Reserved6() override {}
    int GetWidth() override { return width; }
    int GetAccess() override { return access; }
    DWORD GetValue() override;
    void Reserved10() override {}
    void Reserved11() override {}
    void Reserved12() override {}
    void Reserved13() override {}
    int IsShown() override { return hidden ? 0 : 1; }
    void Reserved15() override {}
    void Reserved16() override {}
    int GetObject(int what, void** object) override
    {
        if (!object)
            return 0;
        if (what == ICE_ITEM_CHILDREN && !children.children.empty()) {
            *object = static_cast<I_IceChildList*>(&children);
            return 1;
        }
        if (what == ICE_ITEM_SETTER && (access & ICE_ACCESS_WRITABLE) && access != ICE_ACCESS_NO_VALUE) {
            *object = static_cast<I_IceValueSetter*>(this);
            return 1;
        }
        return 0;
    }
    void Reserved18() override {}
    void Reserved19() override {}
    int SetFormat(int f) override
    {
        if (f < ICE_FORMAT_HEX || f > ICE_FORMAT_BIN)
            return -1;
        format = f;
        return 0;
    }
    int GetFormat() override { return format; }
    void Reserved22() override {}
    int GetDisplayName(char* buffer) override { CopyText(buffer, ICE_ITEM_NAME_SIZE, ""); return 0; }
    int SetValue(DWORD value) override;

    // What the item shows and its handle, with its children.
    void CopyFrom(const Item& source)
    {
        kind = source.kind;
        width = source.width;
        access = source.access;
        format = source.format;
        handle = source.handle;
        reg = source.reg;
        shift = source.shift;
        space = source.space;
        address = source.address;
        optionValue = source.optionValue;
        option = source.option;
        block = source.block;
        for (const Item* c : source.children.children)
            AddChild(c->name)->CopyFrom(*c);
    }
    Item* AddChild(const std::string& childName)
    {
        owned.emplace_back(new Item);
        Item* c = owned.back().get();
        c->board = board;
        c->name = childName;
        children.children.push_back(c);
        return c;
    }
};

I_IceDebugItem* ChildList::GetNext()
{
    return next < children.size() ? children[next++] : nullptr;
}

I_IceDebugItem* ChildList::GetAt(int index)
{
    return index >= 0 && static_cast<size_t>(index) < children.size() ? children[static_cast<size_t>(index)] : nullptr;
}

class Page : public I_IceDebugPage {
public:
    Board* board = nullptr;
    std::string name;
    int type = ICE_PAGE_MEMORY;
    std::vector<std::unique_ptr<Item>> items;
    std::vector<uint8_t> buffer = std::vector<uint8_t>(512, 0);
    bool hideInSubroutine = false;

    // Positions are index + 1, so 0 is the end.
    int GetItemCount() override { return static_cast<int>(items.size()); }
    void* GetFirstPosition() override { return items.empty() ? nullptr : reinterpret_cast<void*>(1); }
    void* GetPositionOf(int index) override
    {
        return index >= 0 && static_cast<size_t>(index) < items.size() ? reinterpret_cast<void*>(static_cast<INT_PTR>(index) + 1)
                                                                       : nullptr;
    }
    I_IceDebugItem* GetNext(void** position) override
    {
        I_IceDebugItem* item = GetAt(position);
        if (item) {
            INT_PTR p = reinterpret_cast<INT_PTR>(*position);
            *position = static_cast<size_t>(p) < items.size() ? reinterpret_cast<void*>(p + 1) : nullptr;
        }
        return item;
    }
    I_IceDebugItem* GetAt(void** position) override
    {
        if (!position || !*position)
            return nullptr;
        INT_PTR p = reinterpret_cast<INT_PTR>(*position);
        return p >= 1 && static_cast<size_t>(p) <= items.size() ? items[static_cast<size_t>(p - 1)].get() : nullptr;
    }
    int GetType() override { return type; }
    int GetName(char* out) override { CopyText(out, ICE_PAGE_NAME_MAX + 1, name); return 0; }
    void* GetBuffer() override { return buffer.data(); }
    void Reserved8() override {}
    int IsShown() override;

    Item* Add(const std::string& itemName)
    {
        items.emplace_back(new Item);
        Item* i = items.back().get();
        i->board = board;
        i->name = itemName;
        return i;
    }
};

// ---------------------------------------------------------------------------------------------
// The board.

struct Breakpoint {
    std::string file;   // the source's FileKey; empty for a listing-only line
    int line = 0;
    std::vector<uint32_t> addresses;   // every place of the line in the program; none before a download
    bool enabled = true;
    bool Has(uint32_t a) const { return std::find(addresses.begin(), addresses.end(), a) != addresses.end(); }
};

// A breakpoint as a project's image keeps it: its line then, and the text that line held.
struct BreakpointRecord {
    std::string file;
    int line = 0;
    bool enabled = true;
    bool hasText = false;
    std::string text;
};

// An image's records as a board last read or wrote them: what another board (a second IDE on
// the project) added, removed or changed since is told from them at the next write.
struct ImageRecords {
    std::string path;   // the image they are of; none before a project's
    bool watchesKnown = false, optionsKnown = false, breakpointsKnown = false;
    std::vector<std::string> watches;
    std::map<std::string, int> options;   // by name in lower case, those the image holds
    std::vector<BreakpointRecord> breakpoints;
};

struct Frame {
    uint32_t callSite = 0;
    uint32_t target = 0;
    uint8_t sp = 0;
};

const std::string kNoFile;

struct Entry {   // one line of the program, in address order
    uint32_t address = 0;
    uint32_t length = 0;
    // The board's names of the file (a line each would make a copy of them): full and
    // normalised, and its FileKey; kNoFile for a line of no file.
    const std::string* file = &kNoFile;
    const std::string* key = &kNoFile;
    int line = 0;
    std::string source;
    bool data = false;
};

struct WatchNode {
    std::string name;
    int space = toy::SPACE_RAM;
    uint32_t address = 0;
    uint32_t value = 0;
    bool memory = false;
    std::vector<std::unique_ptr<WatchNode>> members;
    std::string valueText, addressText;
};

enum RunMode { RUN_FREE, RUN_TO, RUN_STEP_INTO, RUN_STEP_OVER, RUN_STEP_OUT };

class Board final : public I_IceDevice,
              public I_IceDebugTarget,
              public I_IceDebugPageList,
              public I_IceBreakpointList,
              public I_IceActionTable,
              public I_IceWatch,
              public I_IceCallStack,
              public I_IceDisAsm {
public:
    Board(const Config& config, const std::string& part, DWORD caps) : m_config(config), m_part(part), m_caps(caps)
    {
        InitializeCriticalSection(&m_lock);
        BuildPages();
    }
    ~Board()
    {
        Stop();
        if (m_worker) {
            WaitForSingleObject(m_worker, INFINITE);
            CloseHandle(m_worker);
        }
        if (m_writer) {
            WaitForSingleObject(m_writer, INFINITE);
            CloseHandle(m_writer);
        }
        if (m_historyText)
            GlobalFree(m_historyText);
        DeleteCriticalSection(&m_lock);
    }

    // Refused on request of the configuration (a test switch): the slot fails with -1.
    bool Refused(int slot)
    {
        if (m_config.refuseSlot != slot)
            return false;
        Trace("refused slot %d", slot);
        return true;
    }
    void Trace(const char* format, ...) __attribute__((format(printf, 2, 3)))
    {
        if (m_config.trace.empty())
            return;
        char buf[1800];
        va_list args;
        va_start(args, format);
        vsnprintf(buf, sizeof(buf), format, args);
        va_end(args);
        TraceLine(m_config.trace, "%s", buf);
    }

    // ---- I_IceDevice
    void Release() override { Trace("0 Release"); delete this; }
    int GetInterface(DWORD id, void** object) override
    {
        Trace("1 GetInterface 0x%lX", id);
        if (!object)
            return 0;
        switch (id) {
        case ICE_IID_ACTION_TABLE: *object = static_cast<I_IceActionTable*>(this); return ICE_INTERFACE_GIVEN;
        case ICE_IID_DISASM: *object = static_cast<I_IceDisAsm*>(this); return ICE_INTERFACE_GIVEN;
        case ICE_IID_WATCH: *object = static_cast<I_IceWatch*>(this); return ICE_INTERFACE_GIVEN;
        case ICE_IID_CALL_STACK: *object = static_cast<I_IceCallStack*>(this); return ICE_INTERFACE_GIVEN;
        }
        *object = nullptr;
        return 0;
    }
    int SelectPart(const char* part) override
    {
        Trace("2 SelectPart %s", Str(part).c_str());
        if (!part || !m_config.parts.count(Lower(part)))
            return -1;
        m_part = part;
        m_caps = m_config.parts.at(Lower(part));
        return 0;
    }
    int OpenBoard(const char* port, const char* part, char* text, DWORD* word) override
    {
        // Before writing the part comes in an 81-byte buffer: show all of it. Otherwise it may be
        // a short string, so the bytes after it are looked at only where they can be read.
        bool writing = part && strlen(part) + 4 < ICE_OPEN_TEXT_SIZE && Readable(part, ICE_OPEN_TEXT_SIZE) &&
                       !strcmp(part + strlen(part) + 1, "WTR");
        std::string bytes = writing ? Hex2(reinterpret_cast<const uint8_t*>(part), ICE_OPEN_TEXT_SIZE) : "";
        Trace("3 OpenBoard %s %s%s%s", Str(port).c_str(), Str(part).c_str(), writing ? " bytes " : "",
              writing ? bytes.c_str() : "");
        if (Refused(3) || !port || !*port || m_config.failingPorts.count(Lower(port)))
            return -1;
        if (!part || !m_config.parts.count(Lower(part)))
            return -1;
        m_port = port;
        CopyText(text, ICE_OPEN_TEXT_SIZE, "Simulated board on " + m_port);
        if (word)
            *word = 1;
        return 0;
    }
    int GetDebugTarget(I_IceDebugTarget** target) override
    {
        Trace("4 GetDebugTarget");
        if (!target || m_port.empty())
            return -1;
        *target = this;
        return 0;
    }
    int GetBreakpointList(I_IceBreakpointList** list) override
    {
        Trace("5 GetBreakpointList");
        if (!list || !(m_caps & ICE_CAP_BREAKPOINTS))
            return -1;
        *list = this;
        return 0;
    }
    int WriteListing(const char* obj, char* listing) override
    {
        Trace("6 WriteListing %s %s", Str(obj).c_str(), Str(listing).c_str());
        if (!listing || !*listing || m_entries.empty())
            return -1;
        m_listingPath = listing;
        if (!WriteListingPart())
            return -1;
        if (m_config.writeDsr && obj) {
            std::string dsr = obj;
            size_t dot = dsr.find_last_of('.');
            size_t slash = dsr.find_last_of('\\');
            if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
                dsr.resize(dot);
            std::string text;
            toy::ReadWholeFile(m_listingPath, text);
            toy::WriteWholeFile(dsr + ".dsr", text);
        }
        return 0;
    }
    int Download(HWND window, const char* files, const char* map, BYTE flags, BOOL listing, int mode) override
    {
        std::string list;
        for (const char* p = files; p && *p; p += strlen(p) + 1)
            list += std::string(list.empty() ? "" : "|") + p;
        Trace("7 Download %p %s %s 0x%02X %d %d", static_cast<void*>(window), list.c_str(), Str(map).c_str(), flags,
              listing, mode);
        WaitForRelease(m_config.holdDownload);
        if (Refused(7) || !files || !*files || !map || IsRunning())
            return -1;
        // As a board whose driver asks before it writes: a box that is not answered Yes refuses.
        if (m_config.askOnDownload &&
            vt::ShowBox(nullptr, "Write the program to the board now?", "Board Download", MB_YESNO | MB_ICONQUESTION) != IDYES)
            return -1;
        // The object file holds the code, the second file (when there is one) the data.
        std::vector<toy::Segment> segments;
        for (const char* p = files; *p; p += strlen(p) + 1) {
            toy::ObjectFile object;
            if (p != files && GetFileAttributesA(p) == INVALID_FILE_ATTRIBUTES)
                continue;
            if (!toy::ReadObjectFile(p, object))
                return -1;
            segments.insert(segments.end(), object.segments.begin(), object.segments.end());
        }
        toy::MapFile mapFile;
        if (!toy::ReadMapFile(map, mapFile))
            return -1;
        // The build's listing beside the object holds the text of every line the map names.
        std::string listingText;
        std::vector<std::pair<size_t, size_t>> listed;
        if (!ListedSources(files, mapFile, listingText, listed))
            listed.clear();
        Lock l(this);
        m_cpu = toy::Cpu();
        m_cpu.Load(segments);
        m_segments = std::move(segments);
        m_map = std::move(mapFile);
        BuildEntries(listingText, listed);
        PlaceBreakpoints();
        m_executed.clear();
        m_frames.clear();
        m_history.clear();
        m_part_ = 0;
        m_downloaded = true;
        return 0;
    }
    int SetNotifyWindow(HWND window) override
    {
        Trace("8 SetNotifyWindow %p", static_cast<void*>(window));
        m_notify = window;
        return 0;
    }
    int GetStatus(DWORD* status) override
    {
        if (!status)
            return -1;
        if (IsRunning())
            *status = ICE_STATUS_STOP;
        else
            *status = ICE_STATUS_STEP_OVER | ICE_STATUS_STEP | ICE_STATUS_RESTART | ICE_STATUS_HISTORY_CLEAR |
                      ICE_STATUS_HISTORY | ICE_STATUS_WRITE;
        *status &= ~m_config.clearStatus;
        Trace("9 GetStatus 0x%lX", *status);
        return 0;
    }
    int Run(int how, int reserved) override
    {
        Trace("10 Run %d %d", how, reserved);
        return Start(RUN_FREE, 0);
    }
    int Stop() override
    {
        Trace("11 Stop");
        m_stop = true;
        return 0;
    }
    int StepInto() override
    {
        Trace("12 StepInto");
        return Start(RUN_STEP_INTO, 0);
    }
    int GetPC(DWORD* bank, DWORD* offset) override
    {
        Trace("13 GetPC");
        if (!bank || !offset)
            return -1;
        Lock l(this);
        *bank = 0;
        *offset = m_cpu.pc;
        return 0;
    }
    int AddressToSource(DWORD bank, DWORD offset, int size, char* path, int* line) override
    {
        Trace("14 AddressToSource %lu %lu", bank, offset);
        Lock l(this);
        const Entry* e = EntryAt(Combine(bank, offset));
        if (!e || e->file->empty() || !path || !line || size <= 0)
            return -1;
        CopyText(path, static_cast<size_t>(size), *e->file);
        *line = e->line;
        return 0;
    }
    int SourceToAddress(const char* path, int line, DWORD* bank, DWORD* offset) override
    {
        Trace("15 SourceToAddress %s %d", Str(path).c_str(), line);
        Lock l(this);
        std::vector<uint32_t> a;
        if (!bank || !offset || !FindAddresses(path, line, a))
            return -1;
        *bank = (a[0] >> 16) & 0xFF;
        *offset = a[0] & 0xFFFF;
        return 0;
    }
    void Reserved16() override {}
    int Restart() override
    {
        Trace("17 Restart");
        if (IsRunning())
            return -1;
        Lock l(this);
        m_cpu.Reset();
        m_frames.clear();
        return 0;
    }
    int StepOver() override
    {
        Trace("18 StepOver");
        return Start(RUN_STEP_OVER, 0);
    }
    int BeforeDownload(HWND window) override
    {
        Trace("19 BeforeDownload %p", static_cast<void*>(window));
        return 0;
    }
    int RunTo(DWORD bank, DWORD offset) override
    {
        Trace("20 RunTo %lu %lu", bank, offset);
        return Start(RUN_TO, Combine(bank, offset));
    }
    void Reserved21() override {}
    int ResetHistory() override
    {
        Trace("22 ResetHistory");
        Lock l(this);
        m_history.clear();
        return 0;
    }
    int ClearHistory() override
    {
        Trace("23 ClearHistory");
        Lock l(this);
        m_history.clear();
        return 0;
    }
    int GetHistory(DWORD* word, HGLOBAL* text) override
    {
        Trace("24 GetHistory");
        if (!text)
            return -1;
        Lock l(this);
        std::string all;
        for (const std::string& h : m_history)
            all += h + "\r\n";
        if (m_historyText)
            GlobalFree(m_historyText);
        m_historyText = GlobalAlloc(GMEM_MOVEABLE, all.size() + 1);
        if (!m_historyText)
            return -1;
        char* p = static_cast<char*>(GlobalLock(m_historyText));
        memcpy(p, all.c_str(), all.size() + 1);
        GlobalUnlock(m_historyText);
        *text = m_historyText;
        if (word)
            *word = static_cast<DWORD>(m_history.size());
        return 0;
    }
    int EditListingLine(const char* listing, int line, char* text) override;
    int StepOut() override
    {
        Trace("26 StepOut");
        if (!(m_caps & ICE_CAP_STEP_OUT))
            return -1;
        return Start(RUN_STEP_OUT, 0);
    }
    void Reserved27() override {}
    void Reserved28() override {}
    int WriteStorage(const char* part, const char* port, const char* files) override;
    int EndWriting() override
    {
        Trace("30 EndWriting");
        return 0;
    }
    int StopWriting() override
    {
        Trace("31 StopWriting");
        m_abortWrite = true;
        return 0;
    }
    int AddressToListing(DWORD bank, DWORD offset, char* path, int* line, int* reload) override
    {
        Trace("32 AddressToListing %lu %lu", bank, offset);
        Lock l(this);
        return ListingLineOf(Combine(bank, offset), path, line, reload);
    }
    int GetPCListingLine(char* path, int* line, int* reload) override
    {
        int request = reload ? *reload : 0;
        Trace("33 GetPCListingLine %d", request);
        Lock l(this);
        if (request == ICE_LISTING_NEXT_PART || request == ICE_LISTING_PREVIOUS_PART) {
            size_t parts = PartCount();
            if (m_listingPath.empty() || parts == 0)
                return -1;
            size_t want = request == ICE_LISTING_NEXT_PART ? (m_part_ + 1 < parts ? m_part_ + 1 : m_part_)
                                                           : (m_part_ > 0 ? m_part_ - 1 : 0);
            m_part_ = want;
            if (!WriteListingPart())
                return -1;
            CopyText(path, ICE_PATH_SIZE, m_listingPath);
            if (line)
                *line = 1;
            if (reload)
                *reload = 1;
            return 0;
        }
        return ListingLineOf(m_cpu.pc, path, line, reload);
    }
    int GetCapabilities(DWORD* capabilities) override
    {
        Trace("34 GetCapabilities");
        if (!capabilities)
            return -1;
        *capabilities = m_caps;
        return 0;
    }
    int GetItemTexts(DWORD id, const char** first, const char** second, DWORD word) override;
    int SetItemText(DWORD word, const char* text) override;
    int Operation37(DWORD a, DWORD b) override;
    int Operation38(DWORD word) override;
    // A project's breakpoints are kept in its image file beside the watches, and come back at its open.
    int NewProject(const char* path) override
    {
        Trace("39 NewProject %s", Str(path).c_str());
        if (Refused(39))
            return -1;
        ForgetBreakpoints();
        m_imageBase = ImageRecords();
        return 0;
    }
    int OpenProject(const char* path) override
    {
        Trace("40 OpenProject %s", Str(path).c_str());
        if (Refused(40))
            return -1;
        RestoreBreakpoints(path);
        return 0;
    }
    int SaveProject(const char* path) override
    {
        Trace("41 SaveProject %s", Str(path).c_str());
        if (Refused(41))
            return -1;
        return KeepBreakpoints(path) ? 0 : -1;
    }
    int CloseProject(const char* path) override
    {
        Trace("42 CloseProject %s", Str(path).c_str());
        if (Refused(42))
            return -1;
        ForgetBreakpoints();
        m_imageBase = ImageRecords();
        return 0;
    }
    int EnterDebugMode() override { Trace("43 EnterDebugMode"); m_debugMode = true; return 0; }
    int LeaveDebugMode() override { Trace("44 LeaveDebugMode"); m_debugMode = false; return 0; }
    int EditBreakpoints() override;
    int Diagnose(const char* part, const char* port, DWORD* word) override
    {
        Trace("46 Diagnose %s %s", Str(part).c_str(), Str(port).c_str());
        std::string text = "Board on " + Str(port) + " for " + Str(part) + ": no fault found.";
        vt::ShowBox(nullptr, text.c_str(), "Diagnose", MB_OK | MB_ICONINFORMATION);
        if (word)
            *word = 0;
        return 0;
    }
    int WriteMemory(int page, int item, int offset, int value) override;
    int ReadMemory(DWORD space, DWORD address, void* buffer) override;
    int AfterMemoryWrite(DWORD bank, DWORD offset) override
    {
        Trace("49 AfterMemoryWrite %lu %lu", bank, offset);
        return 0;
    }
    int SetSourceLevelStep(BOOL source) override
    {
        Trace("50 SetSourceLevelStep %d", source);
        m_sourceStep = source != FALSE;
        return 0;
    }
    void Reserved51() override {}
    int ConfigDialog() override
    {
        Trace("52 ConfigDialog");
        std::string text = "Simulated board for " + m_part + (m_port.empty() ? "" : " on " + m_port) + ".";
        vt::ShowBox(nullptr, text.c_str(), "Board Configuration", MB_OK | MB_ICONINFORMATION);
        return 0;
    }

    // ---- I_IceDebugTarget
    void Reserved0() override {}
    void Reserved1() override {}
    void Reserved2() override {}
    int LoadImage(const char* path) override;
    void Reserved4() override {}
    void Reserved5() override {}
    int MoveItem(int page, int from, int to) override;
    int CopyItem(int fromPage, int from, int toPage, int to) override;
    int SaveImage(const char* path) override;
    int GetPageList(I_IceDebugPageList** list) override
    {
        Trace("target 9 GetPageList");
        if (!list)
            return -1;
        *list = this;
        return 0;
    }
    void Reserved10() override {}
    int DeleteItem(int page, int index) override;
    int InsertItem(const char* text, int page, int index) override;

    // ---- I_IceDebugPageList
    void* GetFirstPosition() override { return m_pages.empty() ? nullptr : reinterpret_cast<void*>(1); }
    I_IceDebugPage* GetNext(void** position) override
    {
        if (!position || !*position)
            return nullptr;
        size_t p = reinterpret_cast<size_t>(*position);
        if (p < 1 || p > m_pages.size())
            return nullptr;
        *position = p < m_pages.size() ? reinterpret_cast<void*>(p + 1) : nullptr;
        return m_pages[p - 1].get();
    }

    // ---- I_IceBreakpointList (Reserved0-2 shared with the target)
    int Add(const char* file, int line) override;
    int Remove(const char* file, int line) override;
    void Reserved6() override {}
    void Reserved7() override {}
    void Reserved8() override {}
    void Reserved9() override {}
    int StartListing(const char* file) override;
    int GetNext(int* line, DWORD* state) override;
    int Move(const char* file, int oldLine, int newLine) override;
    int Enable(const char* file, int line, BOOL enable) override;
    int EnableAt(DWORD bank, DWORD offset, BOOL enable) override;

    // ---- I_IceActionTable
    int GetCount() override { return m_config.actions; }
    const char* GetName(int i) override
    {
        if (i < 0 || i >= m_config.actions)
            return nullptr;
        if (i < 2)
            return i == 0 ? "Reset Board" : "Toggle LED";
        while ((int)m_extraNames.size() <= i - 2)
            m_extraNames.push_back("Action " + std::to_string(m_extraNames.size() + 3));
        return m_extraNames[i - 2].c_str();
    }
    int GetAccelerator(int i, WORD* flags, WORD* key, WORD* command) override
    {
        if (i < 0 || i >= m_config.actions || !flags || !key || !command)
            return -1;
        // Reset Board: Ctrl+Shift+R; Toggle LED has none.
        *flags = i == 0 ? FVIRTKEY | FCONTROL | FSHIFT : 0;
        *key = i == 0 ? 'R' : 0;
        *command = 0;
        return 0;
    }
    int GetImage(int i, DWORD* image, DWORD* style) override
    {
        if (i < 0 || i >= m_config.actions || !image || !style)
            return -1;
        *image = i == 1 ? IDI_ACTION_LED : IDI_ACTION_RESET;
        *style = 0;
        return 0;
    }
    int GetState(int i, int* idle, int* debug, int* writing, int* running) override
    {
        if (i < 0 || i >= m_config.actions || !idle || !debug || !writing || !running)
            return -1;
        // Reset runs anywhere but while writing; the LED only in debug mode, also while running.
        *idle = i == 0;
        *debug = 1;
        *writing = 0;
        *running = i == 1;
        return 0;
    }
    int EndAction() override { Trace("action 5 EndAction"); return 0; }
    int Execute(int i, HWND window) override
    {
        Trace("action 6 Execute %d %p", i, static_cast<void*>(window));
        if (i == 0)
            return Restart();
        if (i == 1) {
            Lock l(this);
            m_cpu.io[3] ^= 0xF;
            Trace("LED port now %X", m_cpu.io[3]);
            return 0;
        }
        return -1;
    }

    // ---- I_IceWatch
    int SetContext(DWORD bank, DWORD offset, DWORD c, DWORD d) override
    {
        Trace("watch 3 SetContext %lu %lu %lu %lu", bank, offset, c, d);
        m_context = c;
        return 0;
    }
    int Add(const char* text, DWORD* handle) override;
    int Check(ICE_WATCH_NODE node, DWORD* a, DWORD* b) override
    {
        WatchNode* n = static_cast<WatchNode*>(node);
        if (!n || !a || !b)
            return -1;
        *a = static_cast<DWORD>(n->space);
        *b = n->address;
        return 0;
    }
    int GetKind(DWORD handle, int* kind, DWORD* extra) override
    {
        WatchNode* n = Watch(handle);
        if (!n || !kind)
            return -1;
        *kind = n->members.empty() ? ICE_WATCH_SIMPLE : ICE_WATCH_MEMBERS;
        if (extra)
            *extra = static_cast<DWORD>(n->members.size());
        return 0;
    }
    int GetText(ICE_WATCH_NODE node, int format, const char** value, const char** address) override;
    int SetText(ICE_WATCH_NODE node, const char* text) override;
    ICE_WATCH_NODE GetRoot(DWORD handle) override { return Watch(handle); }
    int GetMemberCount(ICE_WATCH_NODE node, int* count) override
    {
        WatchNode* n = static_cast<WatchNode*>(node);
        if (!n || !count)
            return -1;
        *count = static_cast<int>(n->members.size());
        return 0;
    }
    int GetMember(ICE_WATCH_NODE node, int index, const char** name, ICE_WATCH_NODE* member) override
    {
        WatchNode* n = static_cast<WatchNode*>(node);
        if (!n || index < 0 || static_cast<size_t>(index) >= n->members.size())
            return -1;
        WatchNode* m = n->members[static_cast<size_t>(index)].get();
        if (name)
            *name = m->name.c_str();
        if (member)
            *member = m;
        return 0;
    }
    int IsClosed(ICE_WATCH_NODE) override { return 0; }
    void Reserved15() override {}
    int IsReadOnly(ICE_WATCH_NODE node) override
    {
        WatchNode* n = static_cast<WatchNode*>(node);
        return n && n->memory ? 0 : 1;
    }
    void Reserved17() override {}
    int Release(DWORD handle) override
    {
        Trace("watch 18 Release 0x%lX", handle);
        return m_watches.erase(handle) ? 0 : -1;
    }

    // ---- I_IceCallStack (Reserved0-2 shared)
    int GetContext(int frame, DWORD* c, DWORD* d) override
    {
        Lock l(this);
        if (frame < 0 || static_cast<size_t>(frame) > m_frames.size() || !c || !d)
            return -1;
        *c = static_cast<DWORD>(frame);
        *d = frame == 0 ? m_cpu.sp : m_frames[m_frames.size() - static_cast<size_t>(frame)].sp;
        return 0;
    }
    int GetTopFrame(int, DWORD* bank, DWORD* offset) override
    {
        if (!bank || !offset)
            return -1;
        Lock l(this);
        *bank = 0;
        *offset = m_cpu.pc;
        return 0;
    }
    int GetFrame(int index, DWORD* bank, DWORD* offset) override
    {
        Lock l(this);
        if (index < 0 || static_cast<size_t>(index) >= m_frames.size() || !bank || !offset)
            return -1;
        *bank = 0;
        *offset = m_frames[m_frames.size() - 1 - static_cast<size_t>(index)].callSite;
        return 0;
    }
    int StartLines() override;
    int GetNextLine(const char** text) override
    {
        if (!text || m_nextStackLine >= m_stackLines.size())
            return -1;
        *text = m_stackLines[m_nextStackLine++].c_str();
        return 0;
    }

    // ---- I_IceDisAsm (Reserved0-5 shared)
    void Reserved3() override {}
    int StartRanges() override;
    int GetNextRange(int* first, int* last, int* kind) override
    {
        if (!first || !last || !kind || m_nextRange >= m_ranges.size())
            return -1;
        *first = m_ranges[m_nextRange].first;
        *last = m_ranges[m_nextRange].last;
        *kind = m_ranges[m_nextRange].kind;
        ++m_nextRange;
        return 0;
    }
    int ListingToSource(int line, char* path, int* sourceLine) override
    {
        Lock l(this);
        const Entry* e = ListingEntry(line);
        if (!e || e->file->empty() || !path || !sourceLine)
            return -1;
        CopyText(path, ICE_PATH_SIZE, *e->file);
        *sourceLine = e->line;
        return 0;
    }
    int GetLineKind(int line, int* kind) override
    {
        Lock l(this);
        const Entry* e = ListingEntry(line);
        if (!e || !kind)
            return -1;
        *kind = e->data ? 0 : ICE_LINE_INSTRUCTION;
        return 0;
    }

    // Values of items, for the items.
    DWORD ReadCell(int space, uint32_t address)
    {
        switch (space) {
        case toy::SPACE_CODE: return m_cpu.code[address & 0xFFFF];
        case toy::SPACE_RAM: return m_cpu.ram[address & 0xFF];
        case toy::SPACE_IO: return m_cpu.io[address & 0xF] & 0xF;
        case toy::SPACE_TABLE: return m_cpu.table[address & 0xFF];
        }
        return 0;
    }
    void WriteCell(int space, uint32_t address, DWORD value)
    {
        switch (space) {
        case toy::SPACE_CODE: m_cpu.code[address & 0xFFFF] = static_cast<uint8_t>(value); break;
        case toy::SPACE_RAM: m_cpu.ram[address & 0xFF] = static_cast<uint8_t>(value); break;
        case toy::SPACE_IO: m_cpu.io[address & 0xF] = static_cast<uint8_t>(value & 0xF); break;
        case toy::SPACE_TABLE: m_cpu.table[address & 0xFF] = static_cast<uint16_t>(value); break;
        }
    }
    DWORD RegisterValue(int reg)
    {
        Lock l(this);
        return reg < 4 ? m_cpu.reg[reg] : reg == 4 ? m_cpu.pc : m_cpu.sp;
    }
    void SetRegister(int reg, DWORD value)
    {
        Lock l(this);
        if (reg < 4)
            m_cpu.reg[reg] = static_cast<uint8_t>(value);
        else if (reg == 4)
            m_cpu.pc = static_cast<uint16_t>(value);
        else
            m_cpu.sp = static_cast<uint8_t>(value);
        Trace("register %d = 0x%lX", reg, value);
    }
    bool InSubroutine() { Lock l(this); return !m_frames.empty(); }
    bool IsRunning() const { return m_running; }

    struct Lock {
        explicit Lock(Board* b) : board(b) { EnterCriticalSection(&board->m_lock); }
        ~Lock() { LeaveCriticalSection(&board->m_lock); }
        Board* board;
    };

private:
    static uint32_t Combine(DWORD bank, DWORD offset) { return ((bank & 0xFF) << 16) | (offset & 0xFFFF); }
    void BuildPages();
    static bool ListedSources(const char* files, const toy::MapFile& map, std::string& text,
                              std::vector<std::pair<size_t, size_t>>& sources);
    void BuildEntries(const std::string& listingText, const std::vector<std::pair<size_t, size_t>>& listed);
    // The first line in address order whose code holds the address.
    const Entry* EntryAt(uint32_t address) const
    {
        size_t i = EntryIndexAt(address);
        return i < m_entries.size() ? &m_entries[i] : nullptr;
    }
    size_t EntryIndexAt(uint32_t address) const
    {
        if (address < m_entryAt.size())
            return m_entryAt[address] < 0 ? m_entries.size() : static_cast<size_t>(m_entryAt[address]);
        for (size_t i = 0; i < m_entries.size(); ++i)
            if (address >= m_entries[i].address && address < m_entries[i].address + std::max<uint32_t>(m_entries[i].length, 1))
                return i;
        return m_entries.size();
    }
    // The lines looked up by code address, by source line and by file, made again whenever the
    // lines change: a step or a breakpoint costs the same in a program of any size.
    void IndexEntries()
    {
        m_entryAt.assign(toy::kCodeSize, -1);
        m_lineAddresses.clear();
        m_keys.clear();
        m_keyOf.clear();
        m_keyAtIndex.clear();
        m_keysIndexed = false;
        // The lines of a file come in a run: its key is looked up once a run.
        const std::string* pKey = nullptr;
        LineAddresses* pLines = nullptr;
        for (size_t i = 0; i < m_entries.size(); ++i) {
            const Entry& e = m_entries[i];
            uint32_t end = std::min<uint32_t>(e.address + std::max<uint32_t>(e.length, 1), toy::kCodeSize);
            for (uint32_t a = e.address; a < end; ++a)
                if (m_entryAt[a] < 0)
                    m_entryAt[a] = static_cast<int32_t>(i);
            if (!pKey || *pKey != *e.key) {
                pKey = e.key;
                pLines = &m_lineAddresses[*e.key];
                if (!e.key->empty())
                    m_keys.insert(*e.key);
            }
            pLines->emplace_back(e.line, e.address);
        }
        // By line, each line's places in address order.
        for (auto& file : m_lineAddresses)
            std::stable_sort(file.second.begin(), file.second.end(),
                             [](const std::pair<int, uint32_t>& a, const std::pair<int, uint32_t>& b) { return a.first < b.first; });
    }
    bool FindAddresses(const char* path, int line, std::vector<uint32_t>& addresses);
    // The key of a source as the loaded program's map spells it where the map has the file
    // under another name (a link to its folder, its short name): one file, one breakpoint list.
    std::string KeyOf(const char* path) const;
    std::string BreakpointKey(const char* path) const;
    Item* ItemWithHandle(DWORD handle);
    const Entry* ListingEntry(int line) const
    {
        size_t first = m_part_ * kPartLines;
        if (line < 1 || first + static_cast<size_t>(line) > m_entries.size() || static_cast<size_t>(line) > kPartLines)
            return nullptr;
        return &m_entries[first + static_cast<size_t>(line) - 1];
    }
    size_t PartCount() const { return (m_entries.size() + kPartLines - 1) / kPartLines; }
    std::string ListingText(const Entry& e) const
    {
        toy::ListingLine l;
        l.hasCode = true;
        l.address = e.address;
        for (uint32_t i = 0; i < e.length; ++i)
            l.bytes.push_back(m_cpu.code[(e.address + i) & 0xFFFF]);
        l.source = e.source;
        return toy::FormatListingLine(l);
    }
    bool WriteListingPart()
    {
        m_partsMoved = false;
        std::string text;
        size_t first = m_part_ * kPartLines;
        for (size_t i = first; i < m_entries.size() && i < first + kPartLines; ++i)
            text += ListingText(m_entries[i]) + "\r\n";
        return toy::WriteWholeFile(m_listingPath, text);
    }
    int ListingLineOf(uint32_t address, char* path, int* line, int* reload)
    {
        if (m_listingPath.empty() || !path || !line)
            return -1;
        // Code memory no line lists yet (a call to an address without code, a run gone past the
        // program) is listed as the board finds it there: the parts change.
        bool listed = EntryAt(address) || ListFreeCode(address);
        size_t i = listed ? EntryIndexAt(address) : m_entries.size();
        if (i < m_entries.size()) {
            size_t part = i / kPartLines;
            bool changed = part != m_part_ || m_partsMoved;
            m_part_ = part;
            if (changed && !WriteListingPart())
                return -1;
            CopyText(path, ICE_PATH_SIZE, m_listingPath);
            *line = static_cast<int>(i % kPartLines) + 1;
            if (reload)
                *reload = changed ? 1 : 0;
            return 0;
        }
        return -1;
    }
    // A part's worth of instructions from a code address no line lists, up to the next listed
    // code, as listing-only lines. False: nothing to list there.
    bool ListFreeCode(uint32_t address)
    {
        if (address >= toy::kCodeSize || m_entries.empty())
            return false;
        uint32_t end = toy::kCodeSize;
        for (const Entry& e : m_entries)
            if (e.address > address)
                end = std::min(end, e.address);
        std::vector<Entry> added;
        for (uint32_t a = address; a < end && added.size() < kPartLines;) {
            Entry e;
            e.address = a;
            int len = 0;
            e.source = "        " + toy::Disassemble(&m_cpu.code[a], end - a, &len);
            e.length = std::min(static_cast<uint32_t>(std::max(len, 1)), end - a);
            added.push_back(e);
            a += e.length;
        }
        m_entries.insert(m_entries.end(), added.begin(), added.end());
        std::stable_sort(m_entries.begin(), m_entries.end(),
                         [](const Entry& a, const Entry& b) { return a.address < b.address; });
        IndexEntries();
        m_partsMoved = true;
        return true;
    }
    int Start(RunMode mode, uint32_t target);
    static DWORD WINAPI WorkerProc(void* p);
    void Execute(RunMode mode, uint32_t target);
    bool StepOne();
    // Source breakpoints take the addresses of the program now loaded; a line without code goes.
    void PlaceBreakpoints()
    {
        std::vector<Breakpoint> placed;
        for (Breakpoint b : m_breakpoints) {
            // Kept under the name it was set by: now under the new map's name for the file.
            if (!b.file.empty())
                b.file = KeyOf(b.file.c_str());
            if (!b.file.empty() && !FindAddresses(b.file.c_str(), b.line, b.addresses))
                continue;
            DropHeldAddresses(b.addresses, placed);
            if (!b.addresses.empty())
                placed.push_back(b);
        }
        m_breakpoints.swap(placed);
    }
    // An address breaks once: the breakpoint that holds it already keeps it.
    static void DropHeldAddresses(std::vector<uint32_t>& addresses, const std::vector<Breakpoint>& held)
    {
        addresses.erase(std::remove_if(addresses.begin(), addresses.end(),
                                       [&](uint32_t a) {
                                           return std::any_of(held.begin(), held.end(),
                                                              [a](const Breakpoint& h) { return h.Has(a); });
                                       }),
                        addresses.end());
    }
    void ForgetBreakpoints()
    {
        Lock l(this);
        m_breakpoints.clear();
    }
    std::vector<BreakpointRecord> OurBreakpoints();
    static std::string BreakpointsSection(const std::string& image, const std::vector<BreakpointRecord>& breakpoints);
    // The records written to the image at path: ours, with what another board changed in its
    // file since this one read or wrote it.
    std::vector<BreakpointRecord> MergedBreakpoints(const std::string& path, const std::vector<BreakpointRecord>& ours);
    void RestoreBreakpoints(const char* project);
    bool KeepBreakpoints(const char* project);
    Breakpoint* BreakpointOfLine(const std::string& key, int line)
    {
        for (Breakpoint& b : m_breakpoints)
            if (b.file == key && b.line == line)
                return &b;
        return nullptr;
    }
    bool BreakpointAt(uint32_t address) const
    {
        if (!(m_caps & ICE_CAP_BREAKPOINTS))
            return false;
        for (const Breakpoint& b : m_breakpoints)
            if (b.enabled && b.Has(address))
                return true;
        return false;
    }
    WatchNode* Watch(DWORD handle)
    {
        auto it = m_watches.find(handle);
        return it == m_watches.end() ? nullptr : it->second.get();
    }
    std::unique_ptr<WatchNode> Evaluate(const std::string& text);
    Page* PageAt(int index)
    {
        return index >= 0 && static_cast<size_t>(index) < m_pages.size() ? m_pages[static_cast<size_t>(index)].get() : nullptr;
    }
    Page* WatchPage()
    {
        for (auto& p : m_pages)
            if (p->type == ICE_PAGE_WATCH)
                return p.get();
        return nullptr;
    }
    static DWORD WINAPI WriterProc(void* p);

    CRITICAL_SECTION m_lock;
    Config m_config;
    std::vector<std::string> m_extraNames;   // names of the actions past the two
    std::string m_part;
    DWORD m_caps;
    std::string m_port;
    HWND m_notify = nullptr;
    toy::Cpu m_cpu;
    std::vector<toy::Segment> m_segments;
    toy::MapFile m_map;
    std::vector<Entry> m_entries;
    std::vector<int32_t> m_entryAt;   // code address -> index of its line, -1 for none
    // A file's lines and their addresses, by line (a line's in address order).
    using LineAddresses = std::vector<std::pair<int, uint32_t>>;
    std::map<std::string, LineAddresses> m_lineAddresses;   // by key
    std::deque<std::string> m_names;   // the files' names the lines point to
    std::set<std::string> m_keys;   // the files of the lines
    mutable std::map<std::string, std::string> m_keyOf;   // a name given -> the map's name of its file
    // The files of the lines by their index on the disk, read at the first name the map does not
    // spell, and again where a name finds none (a file saved since has a new index).
    mutable std::multimap<ULONGLONG, std::string> m_keyAtIndex;
    mutable bool m_keysIndexed = false;
    mutable ULONGLONG m_keysIndexedAt = 0;   // the system time of the last read, a little early
    void IndexKeys() const
    {
        // The file system stamps a write with a clock that may lag the system's a little.
        FILETIME now;
        GetSystemTimeAsFileTime(&now);
        const ULONGLONG slack = 2ULL * 10000000ULL;
        const ULONGLONG at = (static_cast<ULONGLONG>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
        m_keysIndexedAt = at > slack ? at - slack : 0;
        m_keyAtIndex.clear();
        for (const std::string& k : m_keys) {
            ULONGLONG index = 0;
            if (vt::GetFileIndex(k, index))
                m_keyAtIndex.emplace(index, k);
        }
        m_keysIndexed = true;
    }
    // Whether the file was made or written after the last read of the indexes (or cannot say).
    bool WrittenSinceIndexed(const std::string& path) const
    {
        WIN32_FILE_ATTRIBUTE_DATA data;
        if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data))
            return true;
        auto value = [](const FILETIME& t) { return (static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
        return std::max(value(data.ftCreationTime), value(data.ftLastWriteTime)) >= m_keysIndexedAt;
    }
    std::set<uint32_t> m_executed;
    size_t m_part_ = 0;   // the part of the program the listing shows
    bool m_partsMoved = false;   // lines were listed since the listing file was written
    std::string m_listingPath;
    bool m_downloaded = false;
    bool m_sourceStep = false;
    bool m_debugMode = false;
    std::vector<Breakpoint> m_breakpoints;
    ImageRecords m_imageBase;   // the project's image as last read or written here
    std::string m_itemTexts[2];   // slot 35's answer
    std::vector<int> m_listedLines;
    std::vector<DWORD> m_listedStates;
    size_t m_nextListed = 0;
    std::vector<Frame> m_frames;
    std::deque<std::string> m_history;
    HGLOBAL m_historyText = nullptr;
    std::vector<std::string> m_stackLines;
    size_t m_nextStackLine = 0;
    struct Range { int first, last, kind; };
    std::vector<Range> m_ranges;
    size_t m_nextRange = 0;
    std::vector<std::unique_ptr<Page>> m_pages;
    std::map<DWORD, std::unique_ptr<WatchNode>> m_watches;
    DWORD m_nextWatch = ICE_WATCH_HANDLE_BASE;
    DWORD m_context = 0;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_stop{false};
    HANDLE m_worker = nullptr;
    RunMode m_mode = RUN_FREE;
    uint32_t m_target = 0;
    HANDLE m_writer = nullptr;
    std::atomic<bool> m_abortWrite{false};
    std::vector<std::string> m_writeFiles;
};

DWORD Item::GetValue()
{
    if (access == ICE_ACCESS_NO_VALUE)
        return 0;
    if (option)
        return optionValue;
    if (reg >= 0)
        return shift >= 0 ? (board->RegisterValue(reg) >> shift) & 0xF : board->RegisterValue(reg);
    if (space >= 0) {
        Board::Lock l(board);
        return board->ReadCell(space, address);
    }
    return 0;
}

int Item::SetValue(DWORD value)
{
    if (!(access & ICE_ACCESS_WRITABLE) || access == ICE_ACCESS_NO_VALUE || board->IsRunning())
        return -1;
    if (option)
        optionValue = value;
    else if (reg >= 0)
        board->SetRegister(reg, value);
    else if (space >= 0) {
        Board::Lock l(board);
        board->WriteCell(space, address, value);
    }
    return 0;
}

int Page::IsShown()
{
    return hideInSubroutine && board->InSubroutine() ? 0 : 1;
}

// The bytes a memory item's cells take in its page's buffer.
static DWORD BlockBytes(int kind, DWORD cells)
{
    return kind == ICE_KIND_WORDS ? 2 * cells
           : kind == ICE_KIND_DWORD ? 4 * cells
           : kind == ICE_KIND_NIBBLES ? (cells + 1) / 2
                                      : cells;
}

void Board::BuildPages()
{
    auto page = [this](const char* name, int type) {
        m_pages.emplace_back(new Page);
        Page* p = m_pages.back().get();
        p->board = this;
        p->name = name;
        p->type = type;
        return p;
    };
    Page* regs = page("Registers", ICE_PAGE_REGISTERS);
    const char* names[] = {"A", "B", "C", "D", "PC", "SP"};
    for (int r = 0; r < 6; ++r) {
        Item* i = regs->Add(names[r]);
        i->reg = r;
        i->kind = ICE_KIND_BITS;
        i->width = r == 4 ? 16 : 8;
        i->handle = static_cast<DWORD>(r);
        if (r == 0) {   // A's two halves
            for (int half = 0; half < 2; ++half) {
                Item* h = i->AddChild(half ? "A.low" : "A.high");
                h->kind = ICE_KIND_NIBBLES;
                h->access = 0;
                h->reg = 0;
                h->shift = half ? 0 : 4;
            }
        }
    }
    Item* flags = regs->Add("Timer");   // not modelled: no value
    flags->access = ICE_ACCESS_NO_VALUE;
    flags->handle = 6;
    page("Watch", ICE_PAGE_WATCH);
    struct { const char* name; int space; int kind; DWORD length; bool hide, test; } mem[] = {
        {"I/O Cells", toy::SPACE_IO, ICE_KIND_NIBBLES, toy::kIoSize, false, false},
        {"Table Words", toy::SPACE_TABLE, ICE_KIND_WORDS, 64, false, false},
        // The board's RAM is there inside a called routine as outside it: only the test switch
        // has its page say otherwise (it did so always, and the IDE took the page away).
        {"RAM Bytes", toy::SPACE_RAM, ICE_KIND_BYTES, toy::kRamSize, m_config.hideRamInCall, false},
        // The test switch's: the table's 16-bit cells shown as 32-bit ones.
        {"Odd Cells", toy::SPACE_IO, ICE_KIND_NIBBLES, toy::kIoSize - 1, false, true},
        {"Long Cells", toy::SPACE_TABLE, ICE_KIND_DWORD, 8, false, true},
    };
    for (auto& m : mem) {
        if (m.test && !m_config.oddMemory)
            continue;
        Page* p = page(m.name, ICE_PAGE_MEMORY);
        p->hideInSubroutine = m.hide;
        Item* i = p->Add(m.name);
        i->kind = m.kind;
        i->width = static_cast<int>(m.length);
        i->space = m.space;
        i->handle = 0x100;
        i->block.space = static_cast<DWORD>(m.space);
        i->block.address = 0;
        i->block.length = BlockBytes(m.kind, m.length);
        i->block.data = p->buffer.data();
    }
    Page* options = page("Options", ICE_PAGE_OPTIONS);
    Item* o = options->Add("Stop on bad opcode");
    o->option = true;
    o->optionValue = 1;
    o->handle = 0x200;
    o->kind = ICE_KIND_BITS;
    Page* stack = page("Stack", ICE_PAGE_STACK);
    for (int i = 0; i < 8; ++i) {
        Item* s = stack->Add("SP+" + std::to_string(i + 1));
        s->space = toy::SPACE_RAM;
        s->address = static_cast<uint32_t>(0xF8 + i);
        s->kind = ICE_KIND_BYTES;
        s->access = 0;
        s->handle = static_cast<DWORD>(0x300 + i);
    }
}

// The text of each line of the map, in its order, where the build's listing beside the object
// ("x.lst" for "x.obj") has it: its lines with code are the map's lines in the same order, each
// with its address. One file read, where the sources were each read whole for a line or two of
// text each. False when there is no listing, or it is not of the map's build (a line or an
// address that differs): the sources are read then.
bool Board::ListedSources(const char* files, const toy::MapFile& map, std::string& text,
                          std::vector<std::pair<size_t, size_t>>& sources)
{
    std::string listing = files ? files : "";
    size_t dot = listing.find_last_of('.');
    size_t slash = listing.find_last_of("\\/");
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return false;
    listing.replace(dot, std::string::npos, ".lst");
    if (map.lines.empty() || !toy::ReadWholeFile(listing, text))
        return false;
    auto hex = [](char c) {
        return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    };
    sources.clear();
    sources.reserve(map.lines.size());
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        size_t stop = end == std::string::npos ? text.size() : end;
        if (stop > start && text[stop - 1] == '\r')
            stop--;
        // A line with code: "BB:AAAA", its bytes from column 15, its source from column 24.
        if (stop - start >= 24 && text[start] != ' ') {
            uint32_t address = 0;
            for (size_t i = 0; i < 7; ++i) {
                int d = hex(text[start + i]);
                if (i == 2 ? text[start + i] != ':' : d < 0)
                    return false;
                if (i != 2)
                    address = (address << 4) | static_cast<uint32_t>(d);
            }
            size_t n = sources.size();
            if (n >= map.lines.size() || (map.lines[n].address & 0xFFFFFF) != address)
                return false;
            sources.emplace_back(start + 24, stop - start - 24);
        }
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return sources.size() == map.lines.size();
}

void Board::BuildEntries(const std::string& listingText, const std::vector<std::pair<size_t, size_t>>& listed)
{
    m_entries.clear();
    m_names.clear();
    const bool fromListing = !listed.empty() && listed.size() == m_map.lines.size();
    // Each file of the map once: its full name, its key and, without the listing, its lines (the
    // lines of a file come in a run, so the last file is asked first).
    struct FileOf {
        const std::string* full = nullptr;
        const std::string* key = nullptr;
        std::string text;
        std::vector<std::pair<size_t, size_t>> lines;   // where each line starts, its length
    };
    std::map<std::string, FileOf> files;
    const std::string* pLastName = nullptr;
    const FileOf* pLast = nullptr;
    auto fileOf = [&](const std::string& name) {
        if (pLastName && *pLastName == name)
            return pLast;
        auto it = files.find(name);
        if (it == files.end()) {
            FileOf f;
            std::string full = FullPath(name), key = Lower(full);
            m_names.push_back(std::move(full));
            m_names.push_back(std::move(key));
            f.full = &m_names[m_names.size() - 2];
            f.key = &m_names.back();
            if (!fromListing && toy::ReadWholeFile(*f.full, f.text)) {
                for (size_t start = 0; start < f.text.size();) {
                    size_t end = f.text.find('\n', start);
                    size_t stop = end == std::string::npos ? f.text.size() : end;
                    if (stop > start && f.text[stop - 1] == '\r')
                        stop--;
                    f.lines.emplace_back(start, stop - start);
                    if (end == std::string::npos)
                        break;
                    start = end + 1;
                }
            }
            it = files.emplace(name, std::move(f)).first;
        }
        pLastName = &it->first;
        pLast = &it->second;
        return pLast;
    };
    std::vector<size_t> order(m_map.lines.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [this](size_t a, size_t b) { return m_map.lines[a].address < m_map.lines[b].address; });
    // The end of the code segment each code address lies in (the last such segment), looked up
    // at once: a search of every segment for each line grew with the program twice over.
    std::vector<uint32_t> segmentEnd(toy::kCodeSize, 0);
    for (const toy::Segment& s : m_segments) {
        if (s.space != toy::SPACE_CODE)
            continue;
        uint32_t end = s.address + static_cast<uint32_t>(s.bytes.size());
        for (uint32_t a = s.address; a < end && a < toy::kCodeSize; ++a)
            segmentEnd[a] = end;
    }
    m_entries.reserve(order.size());
    for (size_t i = 0; i < order.size(); ++i) {
        const toy::LineAddress& la = m_map.lines[order[i]];
        const FileOf* f = fileOf(la.file);
        Entry e;
        e.address = la.address;
        e.file = f->full;
        e.key = f->key;
        e.line = la.line;
        if (fromListing) {
            e.source.assign(listingText, listed[order[i]].first, listed[order[i]].second);
        } else if (e.line >= 1 && static_cast<size_t>(e.line) <= f->lines.size()) {
            const auto& at = f->lines[static_cast<size_t>(e.line) - 1];
            e.source.assign(f->text, at.first, at.second);
        }
        // A directive (".db 1"): its text past the indent is longer than two.
        size_t b = e.source.find_first_not_of(" \t\r\n");
        e.data = b != std::string::npos && e.source[b] == '.' && e.source.find_last_not_of(" \t\r\n") >= b + 2;
        uint32_t end = e.address;
        if (e.address < toy::kCodeSize) {
            if (segmentEnd[e.address])
                end = segmentEnd[e.address];
        } else {
            for (const toy::Segment& s : m_segments)
                if (s.space == toy::SPACE_CODE && e.address >= s.address && e.address < s.address + s.bytes.size())
                    end = s.address + static_cast<uint32_t>(s.bytes.size());
        }
        if (i + 1 < order.size() && m_map.lines[order[i + 1]].address < end)
            end = m_map.lines[order[i + 1]].address;
        e.length = end - e.address;
        if (!e.data) {
            int len = toy::InstructionLength(m_cpu.code[e.address & 0xFFFF]);
            if (len > 0 && static_cast<uint32_t>(len) < e.length)
                e.length = static_cast<uint32_t>(len);
        }
        m_entries.push_back(std::move(e));
    }
    // Code that no source line owns (a map without its lines) is listed by instruction, without
    // a source: listing-only lines. Each address's owner is looked up at once: a search of
    // every line for each address grew with the square of the program.
    std::vector<int32_t> owners(toy::kCodeSize, -1);
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const Entry& e = m_entries[i];
        for (uint32_t a = e.address; a < e.address + e.length && a < toy::kCodeSize; ++a)
            if (owners[a] < 0)
                owners[a] = static_cast<int32_t>(i);
    }
    auto ownerOf = [&](uint32_t a) {
        if (a < toy::kCodeSize)
            return owners[a] < 0 ? m_entries.end() : m_entries.begin() + owners[a];
        return std::find_if(m_entries.begin(), m_entries.end(),
                            [a](const Entry& e) { return a >= e.address && a < e.address + e.length; });
    };
    std::vector<Entry> gaps;
    for (const toy::Segment& s : m_segments) {
        if (s.space != toy::SPACE_CODE)
            continue;
        uint32_t end = s.address + static_cast<uint32_t>(s.bytes.size());
        for (uint32_t a = s.address; a < end;) {
            auto owner = ownerOf(a);
            if (owner != m_entries.end()) {
                a = owner->address + owner->length;
                continue;
            }
            Entry e;
            e.address = a;
            int len = 0;
            std::string text = toy::Disassemble(&m_cpu.code[a & 0xFFFF], end - a, &len);
            e.length = static_cast<uint32_t>(std::max(len, 1));
            e.length = std::min(e.length, end - a);
            e.source = "        " + text;
            gaps.push_back(e);
            a += e.length;
        }
    }
    if (!gaps.empty()) {
        m_entries.insert(m_entries.end(), gaps.begin(), gaps.end());
        std::stable_sort(m_entries.begin(), m_entries.end(),
                         [](const Entry& a, const Entry& b) { return a.address < b.address; });
    }
    IndexEntries();
}

std::string Board::KeyOf(const char* path) const
{
    std::string key = FileKey(path);
    if (key.empty() || m_keys.count(key))
        return key;
    // A name the map does not spell: looked up once, by the file's index, never by comparing it
    // with every file of the map (each document opened paid for that).
    auto known = m_keyOf.find(key);
    if (known != m_keyOf.end())
        return known->second;
    std::string found = key;
    ULONGLONG index = 0;
    if (vt::GetFileIndex(key, index)) {
        auto findIn = [&]() {
            auto at = m_keyAtIndex.equal_range(index);
            for (auto it = at.first; it != at.second; ++it)
                if (vt::SameFile(it->second, key))
                    return it->second;
            return key;
        };
        const bool fresh = !m_keysIndexed;
        if (fresh)
            IndexKeys();
        found = findIn();
        // Read before a file of the map was saved (written anew, under a new index): read again
        // before the name is taken for a file of its own, so that no breakpoint goes astray. Only
        // a file made or written since the last read can be such a save: another project's
        // documents, opened while this program is still loaded, read them once each otherwise.
        if (found == key && !fresh && WrittenSinceIndexed(key)) {
            IndexKeys();
            found = findIn();
        }
    } else {
        // No index to read (not made yet): the same name in one folder, as SameFile says.
        for (const std::string& other : m_keys)
            if (vt::SameFile(other, key)) {
                found = other;
                break;
            }
    }
    m_keyOf[key] = found;
    return found;
}

// The name the breakpoints know a file by: the map's (KeyOf), else the name a breakpoint of that
// file was set or kept by under another spelling (a link to a folder above it, another case), so
// that one file has one set of breakpoints before the program is on the board too. Only names
// of the same last part are looked at: no file is opened for a file without breakpoints.
std::string Board::BreakpointKey(const char* path) const
{
    const std::string key = KeyOf(path);
    auto lastPart = [](const std::string& p) {
        const size_t slash = p.find_last_of("\\/");
        return slash == std::string::npos ? p : p.substr(slash + 1);
    };
    const std::string name = lastPart(key);
    std::vector<std::string> others;
    for (const Breakpoint& b : m_breakpoints) {
        if (b.file == key)
            return key;
        if (!b.file.empty() && lastPart(b.file) == name && std::find(others.begin(), others.end(), b.file) == others.end())
            others.push_back(b.file);
    }
    const size_t same = key.empty() || others.empty() ? std::string::npos : vt::FindSameFile(others, key);
    return same == std::string::npos ? key : others[same];
}

bool Board::FindAddresses(const char* path, int line, std::vector<uint32_t>& addresses)
{
    addresses.clear();
    // No file: a line of the listing shown.
    std::string key = KeyOf(path);
    if (!path || (!m_listingPath.empty() && key == FileKey(m_listingPath.c_str()))) {
        if (const Entry* e = ListingEntry(line))
            addresses.push_back(e->address);
        return !addresses.empty();
    }
    // A file included into several modules has the line at each place.
    auto file = m_lineAddresses.find(key);
    if (file != m_lineAddresses.end()) {
        auto at = std::equal_range(file->second.begin(), file->second.end(), std::make_pair(line, 0u),
                                   [](const std::pair<int, uint32_t>& a, const std::pair<int, uint32_t>& b) {
                                       return a.first < b.first;
                                   });
        for (auto it = at.first; it != at.second; ++it)
            addresses.push_back(it->second);
    }
    return !addresses.empty();
}

// ---- execution

int Board::Start(RunMode mode, uint32_t target)
{
    if (!m_downloaded || m_running || Refused(mode == RUN_FREE ? 10 : mode == RUN_TO ? 20 : mode == RUN_STEP_INTO ? 12
                                                                        : mode == RUN_STEP_OVER ? 18 : 26))
        return -1;
    if (m_worker) {
        WaitForSingleObject(m_worker, INFINITE);
        CloseHandle(m_worker);
        m_worker = nullptr;
    }
    m_mode = mode;
    m_target = target;
    m_stop = false;
    m_running = true;
    m_worker = CreateThread(nullptr, 0, WorkerProc, this, 0, nullptr);
    if (!m_worker) {
        m_running = false;
        return -1;
    }
    return 0;
}

DWORD WINAPI Board::WorkerProc(void* p)
{
    Board* b = static_cast<Board*>(p);
    b->Execute(b->m_mode, b->m_target);
    WaitForRelease(b->m_config.holdSteps);
    b->m_running = false;
    if (b->m_notify)
        PostMessageA(b->m_notify, ICE_WM_TARGET_STOPPED, 0, 0);
    return 0;
}

// One instruction, with the call stack and history kept. False: the CPU cannot go on.
bool Board::StepOne()
{
    Lock l(this);
    uint16_t pc = m_cpu.pc;
    uint8_t op = m_cpu.code[pc];
    int len = 0;
    std::string text = toy::Disassemble(&m_cpu.code[pc], toy::kCodeSize - pc, &len);
    m_history.push_back(Address(pc) + " " + text);
    if (m_history.size() > static_cast<size_t>(kHistorySize))
        m_history.pop_front();
    m_executed.insert(pc);
    uint8_t spBefore = m_cpu.sp;
    toy::Cpu::StepResult r = m_cpu.Step();
    if (r != toy::Cpu::STEP_OK)
        return false;
    if (op == 0x03) {
        Frame f;
        f.callSite = pc;
        f.target = m_cpu.pc;
        f.sp = spBefore;
        m_frames.push_back(f);
    } else if (op == 0x02 && !m_frames.empty()) {
        m_frames.pop_back();
    }
    return true;
}

void Board::Execute(RunMode mode, uint32_t target)
{
    size_t depth;
    {
        Lock l(this);
        depth = m_frames.size();
    }
    const Entry* startEntry;
    {
        Lock l(this);
        startEntry = EntryAt(m_cpu.pc);
    }
    bool first = true;
    for (;;) {
        if (m_stop)
            return;
        uint32_t pc;
        bool breaks;
        {
            // The breakpoints are read under the lock: the IDE's thread may change them (a project
            // closed, a download placing them) while the program runs.
            Lock l(this);
            pc = m_cpu.pc;
            breaks = !first && BreakpointAt(pc);
        }
        if (!first) {
            if (breaks)
                return;
            if (mode == RUN_TO && pc == target)
                return;
        }
        if (!StepOne())
            return;
        first = false;
        Lock l(this);
        size_t now = m_frames.size();
        switch (mode) {
        case RUN_STEP_INTO:
            if (!m_sourceStep || EntryAt(m_cpu.pc) != startEntry)
                return;
            break;
        case RUN_STEP_OVER:
            if (now <= depth && (!m_sourceStep || EntryAt(m_cpu.pc) != startEntry))
                return;
            break;
        case RUN_STEP_OUT:
            if (now < depth || depth == 0)
                return;
            break;
        default:
            break;
        }
    }
}

// ---- listing edits

int Board::EditListingLine(const char* listing, int line, char* text)
{
    Trace("25 EditListingLine %s %d %s", Str(listing).c_str(), line, Str(text).c_str());
    if (!text || (m_caps & ICE_CAP_NO_LISTING_EDIT) || m_running)
        return -1;
    Lock l(this);
    const Entry* found = ListingEntry(line + 1);
    if (!found || found->data)
        return -1;
    Entry& e = m_entries[static_cast<size_t>(found - m_entries.data())];
    std::string typed(text, strnlen(text, ICE_LISTING_TEXT_SIZE - 1));
    std::string source = typed.size() > 24 ? typed.substr(24) : Trim(typed);
    char org[32];
    snprintf(org, sizeof(org), ".org 0x%X\n", static_cast<unsigned>(e.address & 0xFFFF));
    toy::Assembler as;
    std::string program = std::string(org) + source + "\n";
    as.readFile = [&](const std::string&, std::string& out) {
        out = program;
        return true;
    };
    toy::AssemblyResult r = as.Assemble("edit.asm");
    if (r.errors || r.segments.empty() || r.segments[0].bytes.size() != e.length)
        return -1;   // only an instruction of the same length fits in place
    for (size_t i = 0; i < e.length; ++i)
        m_cpu.code[(e.address + i) & 0xFFFF] = r.segments[0].bytes[i];
    e.source = source;
    if (!m_listingPath.empty())
        WriteListingPart();
    CopyText(text, ICE_LISTING_TEXT_SIZE, ListingText(e));
    return 0;
}

// ---- memory

int Board::ReadMemory(DWORD space, DWORD address, void* buffer)
{
    Trace("48 ReadMemory %lu %lu", space, address);
    if (!buffer)
        return -1;
    // The page whose buffer is given, else the first of that space.
    Page* page = nullptr;
    for (auto& p : m_pages) {
        if (p->type != ICE_PAGE_MEMORY || p->items.empty() || static_cast<DWORD>(p->items[0]->space) != space)
            continue;
        if (!page)
            page = p.get();
        if (p->buffer.data() == buffer) {
            page = p.get();
            break;
        }
    }
    if (page) {
        Item* i = page->items[0].get();
        Lock l(this);
        // A read anywhere in the item refreshes all of it and the item keeps its place: a block
        // that moved to every address read would move a memory view's lines at every repaint.
        // Laid out as the interface says: 4-bit cells two to a byte, wider ones low byte first.
        uint8_t* out = static_cast<uint8_t*>(buffer);
        memset(out, 0, i->block.length);
        for (DWORD n = 0; n < static_cast<DWORD>(i->width); ++n) {
            DWORD v = ReadCell(i->space, i->block.address + n);
            if (i->kind == ICE_KIND_WORDS || i->kind == ICE_KIND_DWORD) {
                const DWORD size = i->kind == ICE_KIND_WORDS ? 2 : 4;
                for (DWORD b = 0; b < size; ++b)
                    out[size * n + b] = static_cast<uint8_t>(v >> (8 * b));
            } else if (i->kind == ICE_KIND_NIBBLES) {
                out[n / 2] = static_cast<uint8_t>(out[n / 2] | (v & 0xF) << (n % 2 * 4));
            } else {
                out[n] = static_cast<uint8_t>(v);
            }
        }
        i->block.data = out;
        return 0;
    }
    return -1;
}

int Board::WriteMemory(int page, int item, int offset, int value)
{
    Trace("47 WriteMemory %d %d %d %d", page, item, offset, value);
    // The page is its index in the target's page list, as the IDE routes it; only memory pages take writes.
    int n = 0;
    for (auto& p : m_pages) {
        if (n++ != page)
            continue;
        if (p->type != ICE_PAGE_MEMORY || item < 0 || static_cast<size_t>(item) >= p->items.size() || offset < 0)
            return -1;
        Item* i = p->items[static_cast<size_t>(item)].get();
        // A 4-bit item's offset names a cell, any other's a byte of the block's data.
        DWORD bound = i->kind == ICE_KIND_NIBBLES ? static_cast<DWORD>(i->width) : i->block.length;
        if (m_running || static_cast<DWORD>(offset) >= bound)
            return -1;
        Lock l(this);
        DWORD at = i->block.address + static_cast<DWORD>(offset), cell = static_cast<DWORD>(value) & 0xFF;
        if (i->kind == ICE_KIND_NIBBLES) {
            cell = static_cast<DWORD>(value) & 0xF;
        } else if (i->kind == ICE_KIND_WORDS || i->kind == ICE_KIND_DWORD) {
            const int size = i->kind == ICE_KIND_WORDS ? 2 : 4;
            at = i->block.address + static_cast<DWORD>(offset / size);
            int shift = offset % size * 8;
            cell = (ReadCell(i->space, at) & ~(0xFFu << shift)) | cell << shift;
        }
        WriteCell(i->space, at, cell);
        Trace("47 cell %d:%lX now %lX", i->space, at, ReadCell(i->space, at));
        if (m_config.flipShownOnWrite)
            i->hidden = !i->hidden;
        return 0;
    }
    return -1;
}

// ---- items by handle, and the PC moved

Item* Board::ItemWithHandle(DWORD handle)
{
    for (auto& p : m_pages)
        for (auto& i : p->items)
            if (i->handle == handle)
                return i.get();
    return nullptr;
}

int Board::GetItemTexts(DWORD id, const char** first, const char** second, DWORD word)
{
    Trace("35 GetItemTexts %lu %lu", id, word);
    Item* i = ItemWithHandle(id);
    if (!i || !first || !second || word > ICE_FORMAT_BIN)
        return -1;
    DWORD v = i->GetValue();
    char text[40];
    if (word == ICE_FORMAT_DEC) {
        snprintf(text, sizeof(text), "%lu", v);
    } else if (word == ICE_FORMAT_BIN) {
        std::string bits;
        for (int b = i->width > 0 && i->width < 32 ? i->width : 32; b-- > 0;)
            bits += ((v >> b) & 1) ? '1' : '0';
        snprintf(text, sizeof(text), "%sb", bits.c_str());
    } else {
        snprintf(text, sizeof(text), "0x%lX", v);
    }
    m_itemTexts[0] = i->name;
    m_itemTexts[1] = i->access == ICE_ACCESS_NO_VALUE ? "----" : text;
    *first = m_itemTexts[0].c_str();
    *second = m_itemTexts[1].c_str();
    return 0;
}

int Board::SetItemText(DWORD word, const char* text)
{
    Trace("36 SetItemText %lu %s", word, Str(text).c_str());
    Item* i = ItemWithHandle(word);
    char* end = nullptr;
    if (!i || !text || !*text)
        return -1;
    DWORD v = strtoul(text, &end, 0);
    if (*end)
        return -1;
    return i->SetValue(v);
}

int Board::Operation37(DWORD a, DWORD b)
{
    Trace("37 Operation37 %lu %lu", a, b);
    Lock l(this);
    const Entry* e = EntryAt(Combine(a, b));
    if (m_running || !m_downloaded || a != 0 || !e || e->address != Combine(a, b) || e->data)
        return -1;
    m_cpu.pc = static_cast<uint16_t>(b);
    return 0;
}

int Board::Operation38(DWORD word)
{
    Trace("38 Operation38 %lu", word);
    Item* i = ItemWithHandle(word);
    return i ? i->SetValue(0) : -1;
}

// ---- breakpoints

int Board::Add(const char* file, int line)
{
    Trace("bp 3 Add %s %d", Str(file).c_str(), line);
    Lock l(this);
    if (line <= 0 || (!file && !m_downloaded))
        return -1;
    if (!file) {
        // A listing line: its address; the source line it has, if any, shows it too.
        const Entry* e = ListingEntry(line);
        if (!e)
            return -1;
        for (const Breakpoint& b : m_breakpoints)
            if (b.Has(e->address))
                return 0;
        Breakpoint b;
        b.file = *e->key;
        b.line = e->line;
        b.addresses.push_back(e->address);
        m_breakpoints.push_back(b);
        return 0;
    }
    std::string key = BreakpointKey(file);
    std::vector<uint32_t> addresses;
    // Set before the program is on the board: kept by its line, placed at the download.
    if (m_downloaded && !FindAddresses(file, line, addresses))
        return -1;
    DropHeldAddresses(addresses, m_breakpoints);
    if (Breakpoint* same = BreakpointOfLine(key, line)) {
        same->addresses.insert(same->addresses.end(), addresses.begin(), addresses.end());
        return 0;
    }
    if (m_downloaded && addresses.empty())
        return 0;
    Breakpoint b;
    b.file = key;
    b.line = line;
    b.addresses = addresses;
    m_breakpoints.push_back(b);
    return 0;
}

int Board::Remove(const char* file, int line)
{
    Trace("bp 5 Remove %s %d", Str(file).c_str(), line);
    Lock l(this);
    if (!file && !m_downloaded)
        return -1;
    std::string key = BreakpointKey(file);
    std::vector<uint32_t> addresses;
    if (m_downloaded && !FindAddresses(file, line, addresses))
        return -1;
    size_t before = m_breakpoints.size();
    m_breakpoints.erase(std::remove_if(m_breakpoints.begin(), m_breakpoints.end(),
                                       [&](const Breakpoint& b) {
                                           if (file && b.file == key && b.line == line)
                                               return true;
                                           return std::any_of(addresses.begin(), addresses.end(),
                                                              [&b](uint32_t a) { return b.Has(a); });
                                       }),
                        m_breakpoints.end());
    return before == m_breakpoints.size() ? -1 : 0;
}

int Board::StartListing(const char* file)
{
    Trace("bp 11 StartListing %s", Str(file).c_str());
    if (Refused(111))
        return -1;
    Lock l(this);
    m_listedLines.clear();
    m_listedStates.clear();
    m_nextListed = 0;
    std::string key = BreakpointKey(file);
    for (const Breakpoint& b : m_breakpoints) {
        std::vector<int> lines;
        if (file) {
            if (b.file != key)
                continue;
            lines.push_back(b.line);
        } else {
            // The listing shows one part of the program; only its lines count.
            size_t first = m_part_ * kPartLines;
            for (size_t i = first; i < m_entries.size() && i < first + kPartLines; ++i)
                if (b.Has(m_entries[i].address))
                    lines.push_back(static_cast<int>(i - first) + 1);
        }
        for (int line : lines) {
            m_listedLines.push_back(line);
            m_listedStates.push_back(b.enabled ? ICE_BREAKPOINT_ENABLED : ICE_BREAKPOINT_DISABLED);
        }
    }
    return 0;
}

int Board::GetNext(int* line, DWORD* state)
{
    if (!line || !state || m_nextListed >= m_listedLines.size())
        return -1;
    *line = m_listedLines[m_nextListed];
    *state = m_listedStates[m_nextListed];
    ++m_nextListed;
    return 0;
}

int Board::Move(const char* file, int oldLine, int newLine)
{
    Trace("bp 13 Move %s %d %d", Str(file).c_str(), oldLine, newLine);
    Lock l(this);
    if (!file)
        return -1;
    Breakpoint* b = BreakpointOfLine(BreakpointKey(file), oldLine);
    if (!b)
        return -1;
    // A line without code keeps the old addresses until the next download.
    std::vector<uint32_t> addresses;
    if (FindAddresses(file, newLine, addresses))
        b->addresses = addresses;
    b->line = newLine;
    return 0;
}

int Board::Enable(const char* file, int line, BOOL enable)
{
    Trace("bp 14 Enable %s %d %d", Str(file).c_str(), line, enable);
    Lock l(this);
    Breakpoint* b = file ? BreakpointOfLine(BreakpointKey(file), line) : nullptr;
    if (!b)
        return -1;
    b->enabled = enable != FALSE;
    return 0;
}

int Board::EnableAt(DWORD bank, DWORD offset, BOOL enable)
{
    Trace("bp 15 EnableAt %lu %lu %d", bank, offset, enable);
    Lock l(this);
    uint32_t a = Combine(bank, offset);
    for (Breakpoint& b : m_breakpoints)
        if (b.Has(a)) {
            b.enabled = enable != FALSE;
            return 0;
        }
    // A listing line without a breakpoint gets one.
    const Entry* e = EntryAt(a);
    if (!e || e->address != a)
        return -1;
    Breakpoint b;
    b.file = *e->key;
    b.line = e->line;
    b.addresses.push_back(a);
    b.enabled = enable != FALSE;
    m_breakpoints.push_back(b);
    return 0;
}

// ---- the breakpoint dialog: a check box per breakpoint, in a list that scrolls

struct DialogState {
    std::vector<Breakpoint>* breakpoints;
    bool changed = false;
};

const char kBreakpointListClass[] = "ZComBrokerBreakpointList";

// The list's top row; the boxes stand one row apart from it.
void ScrollListTo(HWND list, int top)
{
    SCROLLINFO si = {sizeof si, SIF_ALL};
    GetScrollInfo(list, SB_VERT, &si);
    int last = std::max(0, si.nMax - static_cast<int>(si.nPage) + 1);
    top = std::max(0, std::min(top, last));
    if (top == si.nPos)
        return;
    // Each box to its row from the new top (not every system's scrolling moves the children).
    int row = static_cast<int>(GetWindowLongPtrA(list, GWLP_USERDATA));
    for (HWND box = GetWindow(list, GW_CHILD); box; box = GetWindow(box, GW_HWNDNEXT))
        SetWindowPos(box, nullptr, 0, (GetDlgCtrlID(box) - IDC_FIRST_BREAKPOINT - top) * row, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(list, nullptr, TRUE);
    si.fMask = SIF_POS;
    si.nPos = top;
    SetScrollInfo(list, SB_VERT, &si, TRUE);
}

LRESULT CALLBACK BreakpointListProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_VSCROLL: {
        SCROLLINFO si = {sizeof si, SIF_ALL};
        GetScrollInfo(hwnd, SB_VERT, &si);
        int top = si.nPos, page = static_cast<int>(si.nPage);
        switch (LOWORD(wParam)) {
        case SB_LINEUP: top -= 1; break;
        case SB_LINEDOWN: top += 1; break;
        case SB_PAGEUP: top -= page; break;
        case SB_PAGEDOWN: top += page; break;
        case SB_TOP: top = 0; break;
        case SB_BOTTOM: top = si.nMax; break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: top = si.nTrackPos; break;
        default: break;
        }
        ScrollListTo(hwnd, top);
        return 0;
    }
    case WM_MOUSEWHEEL: {
        int notches = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
        SCROLLINFO si = {sizeof si, SIF_POS};
        GetScrollInfo(hwnd, SB_VERT, &si);
        ScrollListTo(hwnd, si.nPos - 3 * notches);
        return 0;
    }
    case WM_COMMAND:
        // A box that takes the focus (Tab, the arrows) is scrolled into sight.
        if (HIWORD(wParam) == BN_SETFOCUS) {
            int index = LOWORD(wParam) - IDC_FIRST_BREAKPOINT;
            SCROLLINFO si = {sizeof si, SIF_ALL};
            GetScrollInfo(hwnd, SB_VERT, &si);
            if (index < si.nPos)
                ScrollListTo(hwnd, index);
            else if (si.nPage > 0 && index >= si.nPos + static_cast<int>(si.nPage))
                ScrollListTo(hwnd, index - static_cast<int>(si.nPage) + 1);
            return 0;
        }
        break;
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSTATIC:
        return SendMessageA(GetParent(hwnd), msg, wParam, lParam);
    default:
        break;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

bool RegisterBreakpointList()
{
    WNDCLASSA wc = {};
    if (GetClassInfoA(g_module, kBreakpointListClass, &wc))
        return true;
    wc.lpfnWndProc = BreakpointListProc;
    wc.hInstance = g_module;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_3DFACE + 1);
    wc.lpszClassName = kBreakpointListClass;
    return RegisterClassA(&wc) != 0;
}

INT_PTR CALLBACK BreakpointDialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    DialogState* s = reinterpret_cast<DialogState*>(GetWindowLongPtrA(hwnd, DWLP_USER));
    switch (msg) {
    case WM_INITDIALOG: {
        SetWindowLongPtrA(hwnd, DWLP_USER, lParam);
        s = reinterpret_cast<DialogState*>(lParam);
        RECT unit = {0, 0, 4, 8};
        MapDialogRect(hwnd, &unit);
        int row = unit.bottom * 12 / 8;
        int n = static_cast<int>(s->breakpoints->size());
        // The list shows as many rows as leave the dialog inside the work area; it scrolls the rest.
        RECT w;
        GetWindowRect(hwnd, &w);
        MONITORINFO mi = {sizeof mi};
        GetMonitorInfoA(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), &mi);
        int room = (mi.rcWork.bottom - mi.rcWork.top) - (w.bottom - w.top) - unit.bottom * 2;
        int shown = std::max(1, std::min(n, room / row));
        bool scrolls = shown < n;
        int width = unit.right * 52;
        HWND list = n > 0 && RegisterBreakpointList()
                        ? CreateWindowExA(WS_EX_CONTROLPARENT, kBreakpointListClass, "",
                                          WS_CHILD | WS_VISIBLE | (scrolls ? WS_VSCROLL : 0), unit.right * 2,
                                          unit.bottom / 2, width + (scrolls ? GetSystemMetrics(SM_CXVSCROLL) : 0),
                                          row * shown, hwnd, nullptr, g_module, nullptr)
                        : nullptr;
        if (n > 0 && !list)
            return TRUE;   // OK and Cancel still close it; nothing is changed
        HFONT font = reinterpret_cast<HFONT>(SendMessageA(hwnd, WM_GETFONT, 0, 0));
        HWND first = nullptr;
        if (list) {
            SetWindowLongPtrA(list, GWLP_USERDATA, row);
            SCROLLINFO si = {sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, n - 1, static_cast<UINT>(shown), 0};
            SetScrollInfo(list, SB_VERT, &si, FALSE);
            // The list comes first in the tab order, before OK and Cancel.
            SetWindowPos(list, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        }
        for (int i = 0; i < n; ++i) {
            const Breakpoint& b = (*s->breakpoints)[static_cast<size_t>(i)];
            // A breakpoint of a listing-only line has its address alone.
            std::string where;
            for (uint32_t a : b.addresses)
                where += (where.empty() ? "" : ", ") + Address(a);
            std::string name = b.file.empty() ? where
                                              : b.file.substr(b.file.find_last_of('\\') + 1) + " line " +
                                                    std::to_string(b.line) + " (" + where + ")";
            HWND box = CreateWindowA("BUTTON", name.c_str(),
                                     WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX | BS_NOTIFY, 0, row * i,
                                     width, row, list,
                                     reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_FIRST_BREAKPOINT + i)), g_module, nullptr);
            SendMessageA(box, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
            CheckDlgButton(list, IDC_FIRST_BREAKPOINT + i, b.enabled ? BST_CHECKED : BST_UNCHECKED);
            if (!first)
                first = box;
        }
        // Room for the list above the buttons.
        int grow = row * shown * (n > 0);
        for (int id : {IDOK, IDCANCEL}) {
            HWND button = GetDlgItem(hwnd, id);
            RECT r;
            GetWindowRect(button, &r);
            MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(&r), 2);
            SetWindowPos(button, nullptr, r.left, r.top + grow, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        }
        int growWidth = scrolls ? GetSystemMetrics(SM_CXVSCROLL) : 0;
        SetWindowPos(hwnd, nullptr, 0, 0, w.right - w.left + growWidth, w.bottom - w.top + grow,
                     SWP_NOMOVE | SWP_NOZORDER);
        // Centred again on its owner's screen, inside the work area.
        GetWindowRect(hwnd, &w);
        int left = std::max(mi.rcWork.left, std::min(w.left - growWidth / 2, mi.rcWork.right - (w.right - w.left)));
        int top = std::max(mi.rcWork.top, std::min(w.top - grow / 2, mi.rcWork.bottom - (w.bottom - w.top)));
        SetWindowPos(hwnd, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        // The focus starts in the list, as in any list dialog: Space there toggles a breakpoint.
        if (first) {
            SetFocus(first);
            return FALSE;
        }
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK && s) {
            HWND list = FindWindowExA(hwnd, nullptr, kBreakpointListClass, nullptr);
            for (size_t i = 0; list && i < s->breakpoints->size(); ++i) {
                bool on = IsDlgButtonChecked(list, IDC_FIRST_BREAKPOINT + static_cast<int>(i)) == BST_CHECKED;
                if (on != (*s->breakpoints)[i].enabled) {
                    (*s->breakpoints)[i].enabled = on;
                    s->changed = true;
                }
            }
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

int Board::EditBreakpoints()
{
    Trace("45 EditBreakpoints");
    std::vector<Breakpoint> copy;
    {
        Lock l(this);
        copy = m_breakpoints;
    }
    DialogState state;
    state.breakpoints = &copy;
    INT_PTR answer;
    {
        vt::OwnerHandover handover;   // the system's dialog hides itself as it closes
        answer = DialogBoxParamA(g_module, MAKEINTRESOURCEA(IDD_BREAKPOINTS), GetActiveWindow(), BreakpointDialogProc,
                                 reinterpret_cast<LPARAM>(&state));
    }
    if (answer != IDOK || !state.changed)
        return 1;
    Lock l(this);
    for (size_t i = 0; i < copy.size() && i < m_breakpoints.size(); ++i)
        m_breakpoints[i].enabled = copy[i].enabled;
    Trace("breakpoints changed");
    return 0;
}

// ---- watch

std::unique_ptr<WatchNode> Board::Evaluate(const std::string& text)
{
    std::string name = Trim(text);
    for (const toy::Symbol& s : m_map.symbols) {
        if (s.name != name)
            continue;
        std::unique_ptr<WatchNode> n(new WatchNode);
        n->name = name;
        n->space = s.space;
        n->address = s.value;
        n->value = s.value;
        // Symbols with members: "[Members] name=member@offset,...", cells of the symbol's space.
        std::string members = m_config.Value("Members", name.c_str());
        size_t start = 0;
        while (!members.empty() && start <= members.size()) {
            size_t comma = members.find(',', start);
            std::string m = Trim(members.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
            size_t at = m.find('@');
            if (at != std::string::npos) {
                std::unique_ptr<WatchNode> c(new WatchNode);
                c->name = m.substr(0, at);
                c->space = toy::SPACE_RAM;
                c->address = (s.value + static_cast<uint32_t>(strtoul(m.c_str() + at + 1, nullptr, 0))) & 0xFF;
                c->memory = true;
                n->members.push_back(std::move(c));
            }
            if (comma == std::string::npos)
                break;
            start = comma + 1;
        }
        return n;
    }
    return nullptr;
}

int Board::Add(const char* text, DWORD* handle)
{
    Trace("watch 4 Add %s", Str(text).c_str());
    if (!text || !handle)
        return -1;
    Lock l(this);
    std::unique_ptr<WatchNode> n = Evaluate(text);
    if (!n)
        return -1;
    DWORD h = m_nextWatch++;
    m_watches[h] = std::move(n);
    *handle = h;
    return 0;
}

int Board::GetText(ICE_WATCH_NODE node, int format, const char** value, const char** address)
{
    WatchNode* n = static_cast<WatchNode*>(node);
    if (!n)
        return -1;
    Lock l(this);
    DWORD v = n->memory ? ReadCell(n->space, n->address) : n->value;
    char buf[64];
    if (format == ICE_WATCH_FORMAT_DEC)
        snprintf(buf, sizeof(buf), "%lu", v);
    else if (format == ICE_WATCH_FORMAT_BIN) {
        std::string bits;
        for (int b = 7; b >= 0; --b)
            bits += (v >> b) & 1 ? '1' : '0';
        snprintf(buf, sizeof(buf), "%sb", bits.c_str());
    } else
        snprintf(buf, sizeof(buf), "0x%lX", v);
    n->valueText = buf;
    n->addressText = n->memory ? Address(n->address) : "";
    if (value)
        *value = n->valueText.c_str();
    if (address)
        *address = n->addressText.c_str();
    return 0;
}

int Board::SetText(ICE_WATCH_NODE node, const char* text)
{
    WatchNode* n = static_cast<WatchNode*>(node);
    Trace("watch 9 SetText %s", Str(text).c_str());
    if (!n || !text || !n->memory || m_running)
        return -1;
    char* end = nullptr;
    unsigned long v = strtoul(text, &end, 0);
    if (end == text || *end)
        return -1;
    Lock l(this);
    WriteCell(n->space, n->address, static_cast<DWORD>(v));
    return 0;
}

// ---- call stack and listing colours

int Board::StartLines()
{
    Lock l(this);
    m_stackLines.clear();
    m_nextStackLine = 0;
    auto describe = [this](uint32_t a) {
        std::string where = Address(a);
        const Entry* e = EntryAt(a);
        if (e && !e->file->empty())
            where += " " + e->file->substr(e->file->find_last_of('\\') + 1) + " line " + std::to_string(e->line);
        return where;
    };
    m_stackLines.push_back(describe(m_cpu.pc));
    for (size_t i = m_frames.size(); i-- > 0;)
        m_stackLines.push_back(describe(m_frames[i].callSite));
    return 0;
}

int Board::StartRanges()
{
    Lock l(this);
    m_ranges.clear();
    m_nextRange = 0;
    if (m_listingPath.empty())
        return -1;
    size_t first = m_part_ * kPartLines;
    for (size_t i = first; i < m_entries.size() && i < first + kPartLines; ++i) {
        int kind = m_entries[i].data ? ICE_RANGE_DATA : m_executed.count(m_entries[i].address) ? ICE_RANGE_EXECUTED : -1;
        if (kind < 0)
            continue;
        int line = static_cast<int>(i - first) + 1;
        if (!m_ranges.empty() && m_ranges.back().kind == kind && m_ranges.back().last == line - 1)
            m_ranges.back().last = line;
        else
            m_ranges.push_back(Range{line, line, kind});
    }
    return 0;
}

// ---- image: the watch list, the options and the breakpoints

namespace {

// The image file of a project: its path with ".wim" for its extension.
std::string ImageOfProject(const char* project)
{
    std::string path = Str(project);
    size_t slash = path.find_last_of("\\/");
    size_t dot = path.find_last_of('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        path.erase(dot);
    return path + ".wim";
}

// A breakpoint's file as the image names it: relative to the image's folder wherever a relative
// name can be made, so that a copy of the project's folder sets its breakpoints in its own files,
// not the original's. A file outside the folder ("..\other\x.asm") has its full name after a
// comma too, as the project lists it: a copy made without that folder keeps the original's file.
std::string ImageFileName(const std::string& image, const std::string& file)
{
    const size_t slash = image.find_last_of("\\/");
    if (slash == std::string::npos)
        return file;
    const std::string full = vt::PathUnder(image.substr(0, slash), file);
    const std::string relative = vt::RelativeToBase(image, full);
    if (relative.compare(0, 3, "..\\") == 0)
        return Lower(relative + "," + full);
    return Lower(relative);
}

// The file an image's entry names: a relative one under the image's folder, else the full name
// after its comma where that one names a file and the relative one none (an image kept before
// the names were relative names the file in full).
std::string ImageFile(const std::string& image, const std::string& entry)
{
    auto isFull = [](const std::string& p) {
        return (p.size() > 1 && p[1] == ':') || (!p.empty() && (p[0] == '\\' || p[0] == '/'));
    };
    const size_t slash = image.find_last_of("\\/");
    if (isFull(entry) || slash == std::string::npos)
        return entry;
    // No file name holds a colon: the first comma a drive or a share follows starts the full name.
    size_t pair = std::string::npos;
    for (size_t comma = entry.find(','); comma != std::string::npos && pair == std::string::npos;
         comma = entry.find(',', comma + 1)) {
        const std::string rest = entry.substr(comma + 1);
        if ((rest.size() > 2 && isalpha(static_cast<unsigned char>(rest[0])) && rest[1] == ':' && rest[2] == '\\') ||
            rest.compare(0, 2, "\\\\") == 0)
            pair = comma;
    }
    const std::string own = FileKey((image.substr(0, slash + 1) + entry.substr(0, pair)).c_str());
    if (pair == std::string::npos || GetFileAttributesA(own.c_str()) != INVALID_FILE_ATTRIBUTES)
        return own;
    const std::string before = FileKey(entry.substr(pair + 1).c_str());
    return GetFileAttributesA(before.c_str()) != INVALID_FILE_ATTRIBUTES ? before : own;
}

// The keys of a section named stem and a number ("Watch7"), in the numbers' order: a record
// missing, damaged or out of order loses only itself, not those after it. A key named twice
// is read once (a profile reads its first).
std::vector<std::string> NumberedKeys(const std::string& path, const char* section, const char* stem)
{
    std::vector<char> names(4096);
    for (;;) {
        DWORD got = GetPrivateProfileStringA(section, nullptr, "", names.data(), static_cast<DWORD>(names.size()),
                                             path.c_str());
        if (got + 2 < names.size())
            break;
        names.resize(names.size() * 2);
    }
    const size_t stemLength = strlen(stem);
    std::vector<std::pair<std::string, std::string>> keys;   // (number to sort by, key)
    std::set<std::string> seen;
    for (const char* name = names.data(); *name; name += strlen(name) + 1) {
        std::string key = name;
        if (key.size() <= stemLength || _strnicmp(key.c_str(), stem, stemLength) != 0 ||
            key.find_first_not_of("0123456789", stemLength) != std::string::npos)
            continue;
        std::string lower = key;
        for (char& c : lower)
            c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
        if (!seen.insert(lower).second)
            continue;
        std::string number = key.substr(stemLength);
        number.erase(0, std::min(number.find_first_not_of('0'), number.size()));
        // Numbers of any length in order: the longer the larger.
        keys.emplace_back(std::string(10 - std::min<size_t>(number.size(), 10), '0') + number, key);
    }
    std::stable_sort(keys.begin(), keys.end(), [](const std::pair<std::string, std::string>& a,
                                                  const std::pair<std::string, std::string>& b) {
        return a.first.size() != b.first.size() ? a.first.size() < b.first.size() : a.first < b.first;
    });
    std::vector<std::string> ordered;
    for (auto& k : keys)
        ordered.push_back(k.second);
    return ordered;
}

// A profile's value whole, however long.
std::string ProfileString(const std::string& path, const char* section, const std::string& key)
{
    std::vector<char> value(512);
    for (;;) {
        DWORD got = GetPrivateProfileStringA(section, key.c_str(), "", value.data(), static_cast<DWORD>(value.size()),
                                             path.c_str());
        if (got + 1 < value.size())
            return std::string(value.data(), got);
        value.resize(value.size() * 2);
    }
}

// A value as it is written to a profile so that it reads back the same: a profile's read drops
// the blanks around a value and one pair of quotes around it.
std::string ProfileValue(const std::string& value)
{
    if (value.empty())
        return value;
    const char kEdges[] = " \t\"'";
    if (strchr(kEdges, value.front()) || strchr(kEdges, value.back()))
        return "\"" + value + "\"";
    return value;
}

// The text a breakpoint keeps of its line, to find the line again after the file was edited
// elsewhere: without the blanks around it, and no longer than a profile's value reads back.
const size_t kLineTextMax = 200;
std::string LineKey(const std::string& line)
{
    size_t begin = line.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos)
        return std::string();
    size_t end = line.find_last_not_of(" \t\r\n");
    return line.substr(begin, std::min(end + 1 - begin, kLineTextMax));
}

// The lines of a text file as LineKey keeps them, a last line without its end counted; false
// when it cannot be read.
bool ReadLineKeys(const std::string& path, std::vector<std::string>& keys)
{
    keys.clear();
    DWORD attr = GetFileAttributesA(path.c_str());
    std::string bytes;
    if (attr == INVALID_FILE_ATTRIBUTES || (attr & FILE_ATTRIBUTE_DIRECTORY) || !toy::ReadWholeFile(path, bytes))
        return false;
    size_t at = 0;
    while (at < bytes.size()) {
        size_t end = bytes.find('\n', at);
        if (end == std::string::npos)
            end = bytes.size();
        keys.push_back(LineKey(bytes.substr(at, end - at)));
        at = end + 1;
    }
    return true;
}

// The line a breakpoint stored at line with the text key stands on now: that line while it
// holds the text, else the nearest that does (the earlier of two as near); 0 when none does.
int FindLineOf(const std::vector<std::string>& keys, int line, const std::string& key)
{
    const int n = static_cast<int>(keys.size());
    const int from = std::min(line, n + 1);   // a damaged number past the end searches from the end
    for (int d = 0; d <= n; ++d)
        for (int at : {from - d, from + d})
            if (at >= 1 && at <= n && keys[static_cast<size_t>(at - 1)] == key)
                return at;
    return 0;
}

// The breakpoints an image keeps, in their numbers' order; the records that cannot be read are
// left out (named in unreadable).
std::vector<BreakpointRecord> ReadBreakpointRecords(const std::string& image, std::vector<std::string>* unreadable)
{
    std::vector<BreakpointRecord> records;
    char buf[MAX_PATH * 2 + 32];
    char stored[kLineTextMax + 16];
    const char kNoText[] = "\x01";   // no text kept
    for (const std::string& key : NumberedKeys(image, "Breakpoints", "Breakpoint")) {
        GetPrivateProfileStringA("Breakpoints", key.c_str(), "", buf, sizeof(buf), image.c_str());
        std::string entry = buf;
        size_t comma1 = entry.find(','), comma2 = comma1 == std::string::npos ? comma1 : entry.find(',', comma1 + 1);
        BreakpointRecord r;
        r.line = atoi(entry.c_str());
        if (comma2 == std::string::npos || r.line <= 0) {
            if (unreadable)
                unreadable->push_back(entry);
            continue;
        }
        r.enabled = entry.substr(comma1 + 1, comma2 - comma1 - 1) != "0";
        r.file = ImageFile(image, entry.substr(comma2 + 1));
        GetPrivateProfileStringA("Breakpoints", ("BreakpointText" + key.substr(strlen("Breakpoint"))).c_str(), kNoText,
                                 stored, sizeof(stored), image.c_str());
        r.hasText = strcmp(stored, kNoText) != 0;
        if (r.hasText)
            r.text = stored;
        records.push_back(r);
    }
    return records;
}

// The watch list an image keeps, in its order.
std::vector<std::string> ReadWatchRecords(const std::string& image)
{
    std::vector<std::string> watches;
    for (const std::string& key : NumberedKeys(image, "Watch", "Watch")) {
        const std::string name = ProfileString(image, "Watch", key);
        if (!name.empty())
            watches.push_back(name);
    }
    return watches;
}

// An option's value as an image keeps it; false when the image has none for it.
bool ReadOptionRecord(const std::string& image, const std::string& name, int* value)
{
    // One read: its number as the profile's number read takes it (decimal, a sign, what follows
    // a digit dropped).
    char buf[32];
    GetPrivateProfileStringA("Options", name.c_str(), "\x01", buf, sizeof(buf), image.c_str());
    if (strcmp(buf, "\x01") == 0)
        return false;
    *value = static_cast<int>(strtol(buf, nullptr, 10));
    return true;
}

// Ours without what the base held and the disk no longer does (removed elsewhere), then what the
// disk holds and the base did not (added elsewhere), where ours lacks it. Records are alike by key.
template <class T, class Key>
std::vector<T> MergeRecords(const std::vector<T>& ours, const std::vector<T>& base, const std::vector<T>& disk, Key key)
{
    std::set<std::string> inBase, inDisk, inMerged;
    for (const T& r : base)
        inBase.insert(key(r));
    for (const T& r : disk)
        inDisk.insert(key(r));
    std::vector<T> merged;
    for (const T& r : ours)
        if (!inBase.count(key(r)) || inDisk.count(key(r))) {
            merged.push_back(r);
            inMerged.insert(key(r));
        }
    for (const T& r : disk)
        if (!inBase.count(key(r)) && inMerged.insert(key(r)).second)
            merged.push_back(r);
    return merged;
}

std::string RecordKey(const BreakpointRecord& r)
{
    return Lower(r.file) + "\n" + std::to_string(r.line);
}

} // namespace

std::vector<BreakpointRecord> Board::OurBreakpoints()
{
    std::vector<BreakpointRecord> records;
    Lock l(this);
    for (const Breakpoint& b : m_breakpoints)
        if (!b.file.empty()) {
            BreakpointRecord r;
            r.file = b.file;
            r.line = b.line;
            r.enabled = b.enabled;
            records.push_back(r);
        }
    return records;
}

// "[Breakpoints]" with a line per source breakpoint, "line,enabled,file", and the text of its line
// as the file on disk holds it ("BreakpointTextN", quoted: a profile's read drops the blanks and
// quotes around a value), by which it is found again after the file was edited elsewhere.
std::string Board::BreakpointsSection(const std::string& image, const std::vector<BreakpointRecord>& breakpoints)
{
    std::string text = "[Breakpoints]\r\n";
    std::map<std::string, std::vector<std::string>> files;
    int n = 0;
    for (const BreakpointRecord& b : breakpoints) {
        const std::string number = std::to_string(++n);
        text += "Breakpoint" + number + "=" + std::to_string(b.line) + "," + (b.enabled ? "1" : "0") + "," +
                ImageFileName(image, b.file) + "\r\n";
        auto known = files.find(b.file);
        if (known == files.end()) {
            known = files.emplace(b.file, std::vector<std::string>()).first;
            ReadLineKeys(b.file, known->second);
        }
        if (b.line >= 1 && b.line <= static_cast<int>(known->second.size()))
            text += "BreakpointText" + number + "=\"" + known->second[static_cast<size_t>(b.line - 1)] + "\"\r\n";
    }
    return text;
}

std::vector<BreakpointRecord> Board::MergedBreakpoints(const std::string& path, const std::vector<BreakpointRecord>& ours)
{
    // Only the image this board read: another is no other IDE's change of it.
    if (path.empty() || _stricmp(path.c_str(), m_imageBase.path.c_str()) != 0)
        return ours;
    const std::vector<BreakpointRecord> disk = ReadBreakpointRecords(path, nullptr);
    const std::vector<BreakpointRecord> none;
    const std::vector<BreakpointRecord>& base = m_imageBase.breakpointsKnown ? m_imageBase.breakpoints : none;
    std::vector<BreakpointRecord> merged = MergeRecords(ours, base, disk, RecordKey);
    // Enabled or disabled elsewhere, and left as it was here: as it was made there.
    std::map<std::string, bool> enabledInBase, enabledOnDisk;
    for (const BreakpointRecord& r : base)
        enabledInBase.emplace(RecordKey(r), r.enabled);
    for (const BreakpointRecord& r : disk)
        enabledOnDisk.emplace(RecordKey(r), r.enabled);
    for (BreakpointRecord& m : merged) {
        auto b = enabledInBase.find(RecordKey(m));
        auto d = enabledOnDisk.find(RecordKey(m));
        if (b != enabledInBase.end() && d != enabledOnDisk.end() && b->second == m.enabled && d->second != m.enabled)
            m.enabled = d->second;
    }
    return merged;
}

// The project's breakpoints as its image keeps them, each on the line that holds its text now
// (one kept before the text was, by its number). One whose file is gone, or whose line the file
// no longer has, is left out, and the user is told which, by file and line.
void Board::RestoreBreakpoints(const char* project)
{
    ForgetBreakpoints();
    m_imageBase = ImageRecords();
    if (!project || !*project)
        return;
    const std::string image = ImageOfProject(project);
    std::vector<std::string> unreadable;
    const std::vector<BreakpointRecord> records = ReadBreakpointRecords(image, &unreadable);
    m_imageBase.path = image;
    m_imageBase.breakpointsKnown = true;
    m_imageBase.breakpoints = records;
    for (const std::string& entry : unreadable)
        Trace("breakpoint %s left out: unreadable", entry.c_str());
    struct Source {
        bool read = false;
        std::vector<std::string> keys;
    };
    std::map<std::string, Source> files;
    std::string dropped;
    const int kDroppedNamed = 20;
    int nDropped = 0;
    for (const BreakpointRecord& r : records) {
        auto known = files.find(r.file);
        if (known == files.end()) {
            known = files.emplace(r.file, Source()).first;
            known->second.read = ReadLineKeys(r.file, known->second.keys);
        }
        const Source& source = known->second;
        int now = 0;
        if (!source.read)
            now = 0;
        else if (r.hasText)
            now = FindLineOf(source.keys, r.line, LineKey(r.text));
        else if (r.line <= static_cast<int>(source.keys.size()))
            now = r.line;
        if (now == 0) {
            Trace("breakpoint %d,%s left out: %s", r.line, r.file.c_str(), !source.read ? "no such file" : "its line is gone");
            // Named as the disk spells it: the image keeps the file's key, in lower case.
            // A box names the first ones: a list of hundreds (a damaged image) is no text a box
            // can show, and it came up empty.
            if (++nDropped <= kDroppedNamed)
                dropped += "\n" + vt::PathOnDisk(r.file) + "(" + std::to_string(r.line) + ")";
            continue;
        }
        if (Add(r.file.c_str(), now) == 0 && !r.enabled)
            Enable(r.file.c_str(), now, FALSE);
    }
    if (nDropped > kDroppedNamed)
        dropped += "\n... and " + std::to_string(nDropped - kDroppedNamed) + " more";
    if (!dropped.empty())
        vt::ShowBox(m_notify, image + "\nThese breakpoints were dropped: their file or their line is no longer there." +
                                  dropped, "Warning: ", MB_OK | MB_ICONWARNING);
}

// The image's breakpoints written again, the rest of it as it was, with the breakpoints another
// board added or removed in it since.
bool Board::KeepBreakpoints(const char* project)
{
    if (!project || !*project)
        return true;
    const std::string image = ImageOfProject(project);
    const std::vector<BreakpointRecord> ours = OurBreakpoints();
    std::string text, kept;
    bool had = toy::ReadWholeFile(image, text);
    const std::string section = BreakpointsSection(image, had ? MergedBreakpoints(image, ours) : ours);
    if (!had && section == "[Breakpoints]\r\n")
        return true;   // no image and nothing to keep in one
    bool inBreakpoints = false;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        end = end == std::string::npos ? text.size() : end + 1;
        std::string line = text.substr(at, end - at);
        std::string name = Lower(Trim(line));
        if (!name.empty() && name[0] == '[')
            inBreakpoints = name == "[breakpoints]";
        if (!inBreakpoints) {
            kept += line;
            if (line.back() != '\n')
                kept += "\r\n";
        }
        at = end;
    }
    // Nothing is written where nothing changed: an image that cannot be written is said only
    // when something of it is lost.
    if ((!had || kept + section != text) && !toy::WriteWholeFile(image, kept + section))
        return false;
    // Ours, not the merge, is what this board last wrote: what the other added or removed is
    // taken from the disk again at the next write.
    if (_stricmp(image.c_str(), m_imageBase.path.c_str()) != 0) {
        m_imageBase = ImageRecords();
        m_imageBase.path = image;
    }
    m_imageBase.breakpointsKnown = true;
    m_imageBase.breakpoints = ours;
    return true;
}

int Board::LoadImage(const char* path)
{
    Trace("target 3 LoadImage %s", Str(path).c_str());
    if (!path)
        return -1;
    Page* watch = WatchPage();
    watch->items.clear();
    if (_stricmp(path, m_imageBase.path.c_str()) != 0) {
        m_imageBase = ImageRecords();
        m_imageBase.path = path;
    }
    m_imageBase.watches = ReadWatchRecords(path);
    m_imageBase.watchesKnown = true;
    for (const std::string& name : m_imageBase.watches)
        InsertItem(name.c_str(), 1, -1);
    m_imageBase.options.clear();
    m_imageBase.optionsKnown = true;
    for (auto& p : m_pages)
        if (p->type == ICE_PAGE_OPTIONS)
            for (auto& o : p->items) {
                int value = 0;
                if (ReadOptionRecord(path, o->name, &value)) {
                    o->optionValue = static_cast<DWORD>(value);
                    m_imageBase.options[Lower(o->name)] = value;
                }
            }
    return 0;   // a missing image is an empty one
}

// The watch list, the options and the breakpoints, with what another board changed in the image
// since this one read or wrote it: the watches and breakpoints it added or removed, and the
// options it set that are as they were here.
int Board::SaveImage(const char* path)
{
    Trace("target 8 SaveImage %s", Str(path).c_str());
    if (!path)
        return -1;
    std::string before;
    const bool had = toy::ReadWholeFile(path, before);
    const bool merge = had && _stricmp(path, m_imageBase.path.c_str()) == 0;
    std::vector<std::string> watches;
    Page* watch = WatchPage();
    for (const auto& item : watch->items)
        watches.push_back(item->name);
    const std::vector<std::string> noWatches;
    const std::vector<std::string> written =
        merge ? MergeRecords(watches, m_imageBase.watchesKnown ? m_imageBase.watches : noWatches, ReadWatchRecords(path),
                             [](const std::string& name) { return name; })
              : watches;
    std::string text = "[Watch]\r\n";
    for (size_t i = 0; i < written.size(); ++i)
        text += "Watch" + std::to_string(i + 1) + "=" + ProfileValue(written[i]) + "\r\n";
    text += "[Options]\r\n";
    std::map<std::string, int> options;
    for (auto& p : m_pages)
        if (p->type == ICE_PAGE_OPTIONS)
            for (auto& o : p->items) {
                int value = static_cast<int>(o->optionValue), there = 0;
                options[Lower(o->name)] = value;
                if (merge && ReadOptionRecord(path, o->name, &there) && there != value) {
                    auto base = m_imageBase.options.find(Lower(o->name));
                    if (!m_imageBase.optionsKnown || base == m_imageBase.options.end() || base->second == value)
                        value = there;
                }
                text += o->name + "=" + std::to_string(value) + "\r\n";
            }
    const std::vector<BreakpointRecord> ours = OurBreakpoints();
    text += BreakpointsSection(path, merge ? MergedBreakpoints(path, ours) : ours);
    if ((!had || before != text) && !toy::WriteWholeFile(path, text))
        return -1;
    m_imageBase = ImageRecords();
    m_imageBase.path = path;
    m_imageBase.watchesKnown = m_imageBase.optionsKnown = m_imageBase.breakpointsKnown = true;
    m_imageBase.watches = watches;
    m_imageBase.options = options;
    m_imageBase.breakpoints = ours;
    return 0;
}

int Board::InsertItem(const char* text, int page, int index)
{
    Trace("target 12 InsertItem %s %d %d", Str(text).c_str(), page, index);
    Page* p = PageAt(page);
    if (!p || !text || p->type != ICE_PAGE_WATCH || index < -1 || index > static_cast<int>(p->items.size()))
        return -1;
    std::unique_ptr<Item> item(new Item);
    item->board = this;
    item->name = text;
    item->access = 0;
    item->handle = ICE_NO_HANDLE;   // the IDE registers it with the watch interface
    auto at = index < 0 ? p->items.end() : p->items.begin() + index;
    p->items.insert(at, std::move(item));
    return 0;
}

int Board::DeleteItem(int page, int index)
{
    Trace("target 11 DeleteItem %d %d", page, index);
    Page* p = PageAt(page);
    if (!p || p->type != ICE_PAGE_WATCH || index < 0 || static_cast<size_t>(index) >= p->items.size())
        return -1;
    p->items.erase(p->items.begin() + index);
    return 0;
}

int Board::MoveItem(int page, int from, int to)
{
    Trace("target 6 MoveItem %d %d %d", page, from, to);
    Page* p = PageAt(page);
    int n = p ? static_cast<int>(p->items.size()) : 0;
    if (!p || from < 0 || from >= n || to < -1 || to >= n)
        return -1;
    std::unique_ptr<Item> item = std::move(p->items[static_cast<size_t>(from)]);
    p->items.erase(p->items.begin() + from);
    // Placed before the drop item (to counts before the move).
    int at = to < 0 ? static_cast<int>(p->items.size()) : (to > from ? to - 1 : to);
    p->items.insert(p->items.begin() + at, std::move(item));
    return 0;
}

int Board::CopyItem(int fromPage, int from, int toPage, int to)
{
    Trace("target 7 CopyItem %d %d %d %d", fromPage, from, toPage, to);
    Page* src = PageAt(fromPage);
    if (!src || from < 0 || static_cast<size_t>(from) >= src->items.size())
        return -1;
    const Item& source = *src->items[static_cast<size_t>(from)];
    if (InsertItem(source.name.c_str(), toPage, to) != 0)
        return -1;
    if (m_config.copyHandles) {
        Page* dst = PageAt(toPage);
        Item& copy = *dst->items[to < 0 ? dst->items.size() - 1 : static_cast<size_t>(to)];
        copy.CopyFrom(source);
    }
    return 0;
}

// ---- writing into the simulated storage

DWORD WINAPI Board::WriterProc(void* p)
{
    Board* b = static_cast<Board*>(p);
    std::string all;
    for (const std::string& f : b->m_writeFiles) {
        std::string bytes;
        toy::ReadWholeFile(f, bytes);
        all += bytes;
    }
    for (int waited = 0; waited < b->m_config.writeDelay && !b->m_abortWrite; waited += 10)
        Sleep(10);
    if (!b->m_abortWrite)
        toy::WriteWholeFile(b->m_config.folder + "ZComStorage.bin", all);
    b->Trace("write %s", b->m_abortWrite ? "aborted" : "done");
    if (b->m_notify)
        PostMessageA(b->m_notify, ICE_WM_NOTIFY, ICE_NOTIFY_WRITE_ENDED, 0);
    return 0;
}

int Board::WriteStorage(const char* part, const char* port, const char* files)
{
    std::string list;
    for (const char* p = files; p && *p; p += strlen(p) + 1)
        list += std::string(list.empty() ? "" : "|") + p;
    Trace("29 WriteStorage %s %s %s", Str(part).c_str(), Str(port).c_str(), list.c_str());
    if (Refused(29) || !(m_caps & ICE_CAP_WRITE) || !files || !*files || m_running)
        return -1;
    if (m_writer) {
        WaitForSingleObject(m_writer, INFINITE);
        CloseHandle(m_writer);
        m_writer = nullptr;
    }
    m_writeFiles.clear();
    for (const char* p = files; *p; p += strlen(p) + 1)
        m_writeFiles.push_back(p);
    m_abortWrite = false;
    m_writer = CreateThread(nullptr, 0, WriterProc, this, 0, nullptr);
    return m_writer ? 0 : -1;
}

// ---------------------------------------------------------------------------------------------

class Broker final : public I_ComBroker {
public:
    void Release() override
    {
        TraceLine(m_config.trace, "broker 0 Release");
        delete this;
    }
    int Init(const char* programFolder) override
    {
        if (!programFolder)
            return -1;
        m_config = Config();
        m_config.Read(programFolder);
        TraceLine(m_config.trace, "broker 1 Init %s", programFolder);
        return 0;
    }
    int CreateIce(int a, int b, const char* part, I_IceDevice** ice) override
    {
        TraceLine(m_config.trace, "broker 2 CreateIce %d %d %s", a, b, Str(part).c_str());
        if (!ice)
            return -1;
        *ice = nullptr;
        if (!part || !m_config.parts.count(Lower(part)))
            return -1;
        *ice = new Board(m_config, part, m_config.parts.at(Lower(part)));
        return 0;
    }

private:
    Config m_config;
};

} // namespace

extern "C" int __stdcall DllCheckVersion(DWORD* version)
{
    if (!version)
        return -1;
    *version = kBrokerVersion;
    return 0;
}

extern "C" int __stdcall CreateServiceInstance(int kind, I_ComBroker** broker)
{
    if (!broker || kind != 1)
        return 0;
    *broker = new Broker;
    return 1;
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        g_module = instance;
        InitializeCriticalSection(&g_traceLock);
        DisableThreadLibraryCalls(instance);
    } else if (reason == DLL_PROCESS_DETACH) {
        DeleteCriticalSection(&g_traceLock);
    }
    return TRUE;
}
