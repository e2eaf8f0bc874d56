/*
 * Keeps a table of running processes in a named, page-file-backed mapping that other programs open
 * under the same name, guarded by a named mutex, plus helpers that read checksummed version values
 * from profile files and the program's file description. Each registry operation takes the mutex
 * with a time limit, opens the mapping (only Register may create and format it), maps a view of
 * exactly the table's size, changes or reads records, then unmaps and releases. The mapping handle
 * stays open for the object's lifetime, so the table persists at least while this object exists.
 */
#include "support/system/InstanceRegistry.h"
#include "support/config/CUPath.h"
#include "support/text/TextHelpers.h"
#include <cstring>
#include <vector>

C_InstanceRegistry::C_InstanceRegistry() : m_hMapping(nullptr), m_hMutex(nullptr), m_bMutexKept(false)
{
    // Opens the mutex if another program already made it; a null handle makes Lock succeed without
    // waiting and OpenTable refuse to create the table.
    m_hMutex = CreateMutexA(nullptr, FALSE, INSTINFO_MUTEX_NAME);
}

C_InstanceRegistry::~C_InstanceRegistry()
{
    if (m_hMapping)
        CloseHandle(m_hMapping);
    if (m_hMutex)
        CloseHandle(m_hMutex);
}

// Another program may keep the table's mutex for ever (hung, or stopped in a debugger): no
// operation waits longer than this for it. Each operation waits afresh: one held only for a
// moment later must not cost this process its exit's removal.
// An abandoned mutex is taken: every record is written whole under it.
bool C_InstanceRegistry::Lock()
{
    // Reset on every call so MutexKept reports only the most recent operation.
    m_bMutexKept = false;
    if (!m_hMutex)
        return true;
    const DWORD r = WaitForSingleObject(m_hMutex, kMutexWaitMs);
    if (r == WAIT_OBJECT_0 || r == WAIT_ABANDONED)
        return true;
    m_bMutexKept = true;
    return false;
}

void C_InstanceRegistry::Unlock()
{
    if (m_hMutex)
        ReleaseMutex(m_hMutex);
}

// Opens the shared table, creating and formatting it when asked and it does not exist.
bool C_InstanceRegistry::OpenTable(bool create)
{
    if (m_hMapping)
        return true;
    m_hMapping = OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, INSTINFO_MAPPING_NAME);
    // Without the mutex the table is never created here, so formatting it cannot race another
    // creator unguarded.
    if (m_hMapping || !create || !m_hMutex)
        return m_hMapping != nullptr;
    HANDLE h = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(tagInstInfoTable),
                                  INSTINFO_MAPPING_NAME);
    if (!h)
        return false;
    // Formatting is skipped when the object already exists, so another program's records are never
    // wiped.
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        // Made by another program meanwhile: use it as it is.
        m_hMapping = h;
        return true;
    }
    void* view = MapViewOfFile(h, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(tagInstInfoTable));
    if (!view) {
        CloseHandle(h);
        return false;
    }
    tagInstInfoTable* table = static_cast<tagInstInfoTable*>(view);
    // Formatting runs with the mutex held, as Register calls this only after Lock, so other
    // holders of the mutex never see a half-written header.
    memset(table, 0, sizeof(*table));
    memcpy(table->header.magic, "ZIDEInst", 8);
    table->header.headerSize = sizeof(tagInstInfoHeader);
    table->header.version = INSTINFO_VERSION;
    table->header.recordCount = INSTINFO_RECORDS;
    table->header.recordSize = sizeof(tagInstInfoEntry);
    table->header.liveRecords = 0;
    UnmapViewOfFile(view);
    m_hMapping = h;
    return true;
}

// Maps exactly the table's size: an object of the same name made smaller by another
// program fails here rather than being read past its end.
tagInstInfoTable* C_InstanceRegistry::MapTable()
{
    return static_cast<tagInstInfoTable*>(MapViewOfFile(m_hMapping, FILE_MAP_ALL_ACCESS, 0, 0,
                                                        sizeof(tagInstInfoTable)));
}

namespace {

// The live count as stored, unless another program left one the table cannot hold:
// then the records in use are counted.
uint32_t SaneLiveCount(const tagInstInfoTable* table)
{
    // Example: a stored value of 300 exceeds the 256 records, so the in-use flags are counted
    // instead.
    if (table->header.liveRecords <= INSTINFO_RECORDS)
        return table->header.liveRecords;
    uint32_t n = 0;
    for (int i = 0; i < INSTINFO_RECORDS; ++i)
        if (table->entries[i].flags & INSTINFO_IN_USE)
            ++n;
    return n;
}

} // namespace

tagInstInfoEntry* C_InstanceRegistry::FindFreeEntry(tagInstInfoTable* table)
{
    // Scans from index 0, so the lowest free slot is taken; a full table returns null.
    for (int i = 0; i < INSTINFO_RECORDS; ++i)
        if (!(table->entries[i].flags & INSTINFO_IN_USE))
            return &table->entries[i];
    return nullptr;
}

tagInstInfoEntry* C_InstanceRegistry::FindEntry(tagInstInfoTable* table, DWORD processId)
{
    // Returns the first in-use record with that process id.
    for (int i = 0; i < INSTINFO_RECORDS; ++i)
        if ((table->entries[i].flags & INSTINFO_IN_USE) && table->entries[i].processId == processId)
            return &table->entries[i];
    return nullptr;
}

BOOL C_InstanceRegistry::Register(DWORD processId, DWORD invokerId, DWORD invokerWindow)
{
    if (!Lock())
        return FALSE;
    BOOL ok = FALSE;
    if (OpenTable(true)) {
        if (tagInstInfoTable* table = MapTable()) {
            // Duplicate ids are not checked here, so registering the same process twice takes two
            // records; when all 256 are in use, nothing is written and FALSE is returned.
            if (tagInstInfoEntry* entry = FindFreeEntry(table)) {
                uint32_t live = SaneLiveCount(table);
                // The whole record is cleared first, so reserved fields and mainWindow start at
                // zero for readers in other programs.
                memset(entry, 0, sizeof(*entry));
                entry->processId = processId;
                entry->flags = INSTINFO_IN_USE;
                entry->invokerId = invokerId;
                entry->invokerWindow = invokerWindow;
                // Capped at the record count so a count already at 256 cannot grow past it.
                table->header.liveRecords = live < (uint32_t)INSTINFO_RECORDS ? live + 1 : (uint32_t)INSTINFO_RECORDS;
                ok = TRUE;
            }
            UnmapViewOfFile(table);
        }
    }
    Unlock();
    return ok;
}

BOOL C_InstanceRegistry::Unregister(DWORD processId)
{
    if (!Lock())
        return FALSE;
    BOOL ok = FALSE;
    // Never creates the table: with no table there is nothing to remove, and FALSE results.
    if (OpenTable(false)) {
        if (tagInstInfoTable* table = MapTable()) {
            if (tagInstInfoEntry* entry = FindEntry(table, processId)) {
                uint32_t live = SaneLiveCount(table);
                memset(entry, 0, sizeof(*entry));
                // Clamped at zero so a count left at 0 by another program does not wrap to its
                // maximum.
                table->header.liveRecords = live > 0 ? live - 1 : 0;
                ok = TRUE;
            }
            UnmapViewOfFile(table);
        }
    }
    Unlock();
    return ok;
}

BOOL C_InstanceRegistry::SetMainWindow(DWORD processId, DWORD window)
{
    if (!Lock())
        return FALSE;
    BOOL ok = FALSE;
    if (OpenTable(false)) {
        if (tagInstInfoTable* table = MapTable()) {
            if (tagInstInfoEntry* entry = FindEntry(table, processId)) {
                entry->mainWindow = window;
                ok = TRUE;
            }
            UnmapViewOfFile(table);
        }
    }
    Unlock();
    return ok;
}

UINT C_InstanceRegistry::GetCount()
{
    // 0 is returned both when the mutex is kept past the limit and when no table exists; MutexKept
    // tells the two apart.
    if (!Lock())
        return 0;
    UINT count = 0;
    if (OpenTable(false)) {
        if (tagInstInfoTable* table = MapTable()) {
            count = SaneLiveCount(table);
            UnmapViewOfFile(table);
        }
    }
    Unlock();
    return count;
}

BOOL ParseVersionHex(const char* text, UINT* value)
{
    // Digits are shifted into an all-ones start, so "1" yields 0xFFFFFFF1 and empty text yields
    // 0xFFFFFFFF. Only digits and uppercase A to F are accepted; anything else returns FALSE and
    // leaves value unchanged.
    UINT v = 0xFFFFFFFFu;
    for (const char* p = text ? text : ""; *p; ++p) {
        UINT digit;
        if (*p >= '0' && *p <= '9')
            digit = static_cast<UINT>(*p - '0');
        else if (*p >= 'A' && *p <= 'F')
            digit = static_cast<UINT>(*p - 'A' + 10);
        else
            return FALSE;
        v = v * 16u + digit;
    }
    *value = v;
    return TRUE;
}

BOOL ReadVersionValue(const char* file, const char* section, const char* key, UINT* major, UINT* minor,
                      UINT* build)
{
    if (!FileExists(file))
        return FALSE;
    char buf[128] = {0};
    if (GetPrivateProfileStringA(section, key, "", buf, sizeof(buf), file) == 0)
        return FALSE;
    // Only the first 40 characters are upper-cased, so lowercase hex digits within them are
    // accepted by ParseVersionHex.
    CharUpperBuffA(buf, 40);
    UINT values[4] = {0, 0, 0, 0};
    // All four comma-separated fields must be present and parse; the fourth serves only in the
    // check below.
    for (int i = 0; i < 4; ++i) {
        C_CUString field = GetField(buf, i + 1);
        if (field.empty() || !ParseVersionHex(field, &values[i]))
            return FALSE;
    }
    // The four values must sum to a multiple of 256; the stored fields are bitwise complements,
    // undone when the results are written.
    if (((values[0] + values[1] + values[2] + values[3]) & 0xFFu) != 0)
        return FALSE;
    *major = ~values[0];
    *minor = ~values[1];
    *build = ~values[2];
    return TRUE;
}

C_CUString GetComponentVersionText(const C_CUString& fileName, const C_CUString& section,
                                   const C_CUString& displayName)
{
    // Concatenated as is, so fileName is taken relative to what GetAppDirectory(TRUE) returns.
    C_CUString path = GetAppDirectory(TRUE) + fileName;
    UINT major = 0, minor = 0, build = 0;
    C_CUString version;
    if (ReadVersionValue(path, section, "Version", &major, &minor, &build))
        version.Format("%X.%02X.%03X", major, minor, build);
    else
        version = "Unknown";
    C_CUString result;
    result.Format("%s Ver. %s", static_cast<const char*>(displayName), static_cast<const char*>(version));
    return result;
}

// The buffer's size is given: a description longer than it is cut and terminated.
void GetProgramDescription(char* buffer, int size)
{
    if (!buffer || size <= 0)
        return;
    buffer[0] = '\0';
    char path[MAX_PATH + 1] = {0};
    // Describes the module of g_hInstance, which may be a DLL rather than the running program.
    GetModuleFileNameA(g_hInstance, path, MAX_PATH);
    DWORD dummy = 0;
    DWORD len = GetFileVersionInfoSizeA(path, &dummy);
    if (!len)
        return;
    std::vector<char> data(len);
    if (!GetFileVersionInfoA(path, 0, len, data.data()))
        return;
    void* value = nullptr;
    UINT valueLen = 0;
    // Reads only one fixed translation block; a resource without it leaves the buffer empty.
    if (!VerQueryValueA(data.data(), "\\StringFileInfo\\040904b0\\FileDescription", &value, &valueLen) ||
        !value)
        return;
    // lstrcpynA copies at most size - 1 characters and always terminates.
    lstrcpynA(buffer, static_cast<const char*>(value), size);
}
