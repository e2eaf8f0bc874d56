// The table of running IDE processes shared with other programs, and version values.
#pragma once
#include <windows.h>
#include <cstddef>
#include <cstdint>
#include "support/text/CUString.h"

// Both names are shared with other programs: they must match exactly for those programs to find
// the same table and mutex.
#define INSTINFO_MAPPING_NAME "ZIDEInstInfo"
#define INSTINFO_MUTEX_NAME "ZIDEInstInfoMutex"

enum {
    INSTINFO_RECORDS = 256,
    INSTINFO_VERSION = 0x10000,
    // Records with this bit clear are free; Register and Unregister clear a whole record, not only
    // this bit.
    INSTINFO_IN_USE = 1,
};

// Other programs read this table: fixed 32-bit fields, window handles as 32-bit values.
#pragma pack(push, 4)
struct tagInstInfoHeader {
    char magic[8];           // "ZIDEInst", no terminator
    uint32_t headerSize;     // 40
    uint32_t version;        // 0x10000
    uint32_t recordCount;    // 256
    uint32_t recordSize;     // 40
    // Kept by Register and Unregister under the mutex; a value above the record count is treated
    // as unreliable and recounted by SaneLiveCount.
    uint32_t liveRecords;
    uint32_t reserved[3];
};

struct tagInstInfoEntry {
    uint32_t flags;          // bit 0: in use
    uint32_t processId;
    uint32_t reserved1;
    // Zero until SetMainWindow stores a value for this record's process.
    uint32_t mainWindow;
    uint32_t reserved2;
    // invokerId and invokerWindow are written once, by Register.
    uint32_t invokerId;
    uint32_t invokerWindow;
    uint32_t reserved3[3];
};

// 40-byte header followed by 256 records of 40 bytes: 40 + 256 * 40 = 10,280 bytes.
struct tagInstInfoTable {
    tagInstInfoHeader header;
    tagInstInfoEntry entries[INSTINFO_RECORDS];
};
#pragma pack(pop)

// The layout is fixed for the programs that read the table; any change to a field breaks these
// checks at compile time.
static_assert(sizeof(tagInstInfoHeader) == 40, "instance table header is 40 bytes");
static_assert(sizeof(tagInstInfoEntry) == 40, "instance record is 40 bytes");
static_assert(sizeof(tagInstInfoTable) == 10280, "instance table is 10,280 bytes");
static_assert(offsetof(tagInstInfoHeader, liveRecords) == 24, "live count at 24");
static_assert(offsetof(tagInstInfoEntry, mainWindow) == 12 && offsetof(tagInstInfoEntry, invokerId) == 20 &&
              offsetof(tagInstInfoEntry, invokerWindow) == 24, "instance record layout");

// Each public operation locks, works and unlocks on its own, and its FALSE or 0 result does not
// distinguish a kept mutex, a missing table or a missing record, except through MutexKept.
class C_InstanceRegistry {
public:
    C_InstanceRegistry();
    // Closes the mapping and mutex handles; the mapping is never unmapped here because each
    // operation unmaps its own view.
    virtual ~C_InstanceRegistry();
    C_InstanceRegistry(const C_InstanceRegistry&) = delete;
    C_InstanceRegistry& operator=(const C_InstanceRegistry&) = delete;

    BOOL Register(DWORD processId, DWORD invokerId, DWORD invokerWindow);
    BOOL Unregister(DWORD processId);
    BOOL SetMainWindow(DWORD processId, DWORD window);
    UINT GetCount();
    // The last operation found the mutex kept by another program past the limit and was left undone.
    bool MutexKept() const { return m_bMutexKept; }

    // Five seconds per operation.
    static const DWORD kMutexWaitMs = 5000;

    // Public and static so code holding a mapped table pointer can search it; the caller must hold
    // the mutex for the result to stay valid.
    static tagInstInfoEntry* FindFreeEntry(tagInstInfoTable* table);
    static tagInstInfoEntry* FindEntry(tagInstInfoTable* table, DWORD processId);

private:
    bool Lock();
    void Unlock();
    bool OpenTable(bool create);
    tagInstInfoTable* MapTable();

    // Null until the first successful OpenTable; kept afterwards so later calls skip opening.
    HANDLE m_hMapping;
    HANDLE m_hMutex;
    // Set only by Lock: true after its wait timed out or failed.
    bool m_bMutexKept;
};

BOOL ReadVersionValue(const char* file, const char* section, const char* key, UINT* major, UINT* minor,
                      UINT* build);
BOOL ParseVersionHex(const char* text, UINT* value);
C_CUString GetComponentVersionText(const C_CUString& fileName, const C_CUString& section,
                                   const C_CUString& displayName);
void GetProgramDescription(char* buffer, int size);
