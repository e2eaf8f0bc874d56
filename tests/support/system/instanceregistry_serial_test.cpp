#include <gtest/gtest.h>
#include "support/system/InstanceRegistry.h"
#include "tests/harness/fuzz.h"
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Process ids no real process has here; every test removes what it registered.
const DWORD kPidA = 0x7FFF0001;
const DWORD kPidB = 0x7FFF0002;
const DWORD kFillBase = 0x7FFE0000;

// A copy of the shared table as another program sees it; false when there is none.
bool ReadTable(tagInstInfoTable& table)
{
    HANDLE h = OpenFileMappingA(FILE_MAP_READ, FALSE, INSTINFO_MAPPING_NAME);
    if (!h)
        return false;
    void* view = MapViewOfFile(h, FILE_MAP_READ, 0, 0, sizeof(table));
    bool ok = view != nullptr;
    if (view) {
        memcpy(&table, view, sizeof(table));
        UnmapViewOfFile(view);
    }
    CloseHandle(h);
    return ok;
}

// Changes the table as another program could, under the shared mutex.
template <class F>
void PokeTable(F change)
{
    HANDLE mutex = CreateMutexA(nullptr, FALSE, INSTINFO_MUTEX_NAME);
    WaitForSingleObject(mutex, INFINITE);
    HANDLE h = OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, INSTINFO_MAPPING_NAME);
    ASSERT_NE(nullptr, h);
    auto* table = static_cast<tagInstInfoTable*>(MapViewOfFile(h, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(tagInstInfoTable)));
    ASSERT_NE(nullptr, table);
    change(*table);
    UnmapViewOfFile(table);
    CloseHandle(h);
    ReleaseMutex(mutex);
    CloseHandle(mutex);
}

int IndexOf(const tagInstInfoTable& table, DWORD pid)
{
    for (int i = 0; i < INSTINFO_RECORDS; ++i)
        if ((table.entries[i].flags & 1) && table.entries[i].processId == pid)
            return i;
    return -1;
}

std::string Bytes(const void* p, size_t n) { return std::string(static_cast<const char*>(p), n); }

// The 40 bytes of a record: flags, pid, 0, window, 0, invoker id, invoker window, 0, 0, 0.
std::string Record(uint32_t pid, uint32_t window, uint32_t invokerId, uint32_t invokerWindow)
{
    uint32_t w[10] = {1, pid, 0, window, 0, invokerId, invokerWindow, 0, 0, 0};
    return Bytes(w, sizeof(w));
}

class InstanceRegistry : public ::testing::Test {
protected:
    void TearDown() override
    {
        C_InstanceRegistry cleanup;
        cleanup.Unregister(kPidA);
        cleanup.Unregister(kPidB);
        for (DWORD i = 0; i < INSTINFO_RECORDS; ++i)
            cleanup.Unregister(kFillBase + i);
    }
};

} // namespace

TEST_F(InstanceRegistry, RegistrationsLaidOutByteForByte)
{
    tagInstInfoTable before;
    bool existed = ReadTable(before);
    UINT live = existed ? before.header.liveRecords : 0;

    C_InstanceRegistry registry;
    ASSERT_TRUE(registry.Register(kPidA, 7, 0x00012345));
    tagInstInfoTable t;
    ASSERT_TRUE(ReadTable(t));
    const uint32_t header[8] = {40, 0x10000, 256, 40, live + 1, 0, 0, 0};
    EXPECT_EQ(Bytes("ZIDEInst", 8), Bytes(t.header.magic, 8));
    EXPECT_EQ(Bytes(header, sizeof(header)), Bytes(&t.header.headerSize, 32));
    int a = IndexOf(t, kPidA);
    ASSERT_GE(a, 0);
    if (!existed) {
        EXPECT_EQ(0, a);
    }
    EXPECT_EQ(Record(kPidA, 0, 7, 0x00012345), Bytes(&t.entries[a], 40));
    EXPECT_EQ(live + 1, registry.GetCount());

    ASSERT_TRUE(registry.Register(kPidB, 9, 0x00054321));
    ASSERT_TRUE(registry.SetMainWindow(kPidB, 0x00ABCDEF));
    tagInstInfoTable t2;
    ASSERT_TRUE(ReadTable(t2));
    int b = IndexOf(t2, kPidB);
    ASSERT_GE(b, 0);
    EXPECT_EQ(Bytes(&t.entries[a], 40), Bytes(&t2.entries[a], 40));
    EXPECT_EQ(Record(kPidB, 0x00ABCDEF, 9, 0x00054321), Bytes(&t2.entries[b], 40));
    EXPECT_EQ(live + 2, t2.header.liveRecords);

    ASSERT_TRUE(registry.Unregister(kPidB));
    tagInstInfoTable t3;
    ASSERT_TRUE(ReadTable(t3));
    EXPECT_EQ(std::string(40, '\0'), Bytes(&t3.entries[b], 40));
    EXPECT_EQ(Bytes(&t.entries[a], 40), Bytes(&t3.entries[a], 40));
    EXPECT_EQ(live + 1, t3.header.liveRecords);

    // No record of that process: FALSE, nothing changes.
    EXPECT_FALSE(registry.Unregister(kPidB));
    EXPECT_FALSE(registry.SetMainWindow(kPidB, 1));
    tagInstInfoTable t4;
    ASSERT_TRUE(ReadTable(t4));
    EXPECT_EQ(0, memcmp(&t3, &t4, sizeof(t3)));

    ASSERT_TRUE(registry.Unregister(kPidA));
}

TEST_F(InstanceRegistry, NoTableIsNeverCreatedByTheOtherOperations)
{
    tagInstInfoTable t;
    if (ReadTable(t))
        GTEST_SKIP() << "another program holds the table";
    C_InstanceRegistry registry;
    EXPECT_FALSE(registry.Unregister(kPidA));
    EXPECT_FALSE(registry.SetMainWindow(kPidA, 1));
    EXPECT_EQ(0u, registry.GetCount());
    EXPECT_FALSE(ReadTable(t));
}

TEST_F(InstanceRegistry, FullTableRefused)
{
    C_InstanceRegistry registry;
    DWORD added = 0;
    while (added < INSTINFO_RECORDS && registry.Register(kFillBase + added, 0, 0))
        ++added;
    ASSERT_LT(0u, added);
    tagInstInfoTable t;
    ASSERT_TRUE(ReadTable(t));
    EXPECT_EQ(nullptr, C_InstanceRegistry::FindFreeEntry(&t));
    EXPECT_FALSE(registry.Register(kPidA, 1, 1));
    EXPECT_EQ(256u, registry.GetCount());
    for (DWORD i = 0; i < added; ++i)
        EXPECT_TRUE(registry.Unregister(kFillBase + i));
}

// The table is other programs' data: a wrong count or a short object must not
// lead the registry outside the table.
TEST_F(InstanceRegistry, HostileTableKeptWithinBounds)
{
    tagInstInfoTable t;
    if (ReadTable(t))
        GTEST_SKIP() << "another program holds the table";
    {
        HANDLE small = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 100,
                                          INSTINFO_MAPPING_NAME);
        ASSERT_NE(nullptr, small);
        C_InstanceRegistry registry;
        EXPECT_FALSE(registry.Register(kPidA, 1, 1));
        EXPECT_FALSE(registry.Unregister(kPidA));
        EXPECT_EQ(0u, registry.GetCount());
        CloseHandle(small);
    }

    C_InstanceRegistry registry;
    ASSERT_TRUE(registry.Register(kPidA, 1, 1));
    // A count the table cannot hold: the records in use are counted instead.
    PokeTable([](tagInstInfoTable& table) { table.header.liveRecords = 0xFFFFFFF0u; });
    EXPECT_EQ(1u, registry.GetCount());
    ASSERT_TRUE(registry.Register(kPidB, 1, 1));
    ASSERT_TRUE(ReadTable(t));
    EXPECT_EQ(2u, t.header.liveRecords);
    ASSERT_TRUE(registry.Unregister(kPidB));

    PokeTable([](tagInstInfoTable& table) { table.header.liveRecords = 0; });
    EXPECT_TRUE(registry.Unregister(kPidA));
    ASSERT_TRUE(ReadTable(t));
    EXPECT_EQ(0u, t.header.liveRecords);
}

namespace {

// The table's mutex taken on a thread of its own, as another program holding it would;
// let go on Release (or at the end), or left abandoned when that thread ends holding it.
class MutexHolder {
public:
    explicit MutexHolder(bool abandon) : m_abandon(abandon)
    {
        m_taken = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        m_release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        m_thread = CreateThread(nullptr, 0, Hold, this, 0, nullptr);
        WaitForSingleObject(m_taken, 60000);
    }
    ~MutexHolder()
    {
        Release();
        CloseHandle(m_thread);
        CloseHandle(m_taken);
        CloseHandle(m_release);
    }
    void Release()
    {
        SetEvent(m_release);
        WaitForSingleObject(m_thread, 60000);
    }

private:
    static DWORD WINAPI Hold(void* p)
    {
        auto* self = static_cast<MutexHolder*>(p);
        HANDLE mutex = CreateMutexA(nullptr, FALSE, INSTINFO_MUTEX_NAME);
        WaitForSingleObject(mutex, INFINITE);
        SetEvent(self->m_taken);
        if (!self->m_abandon) {
            WaitForSingleObject(self->m_release, INFINITE);
            ReleaseMutex(mutex);
        }
        CloseHandle(mutex);
        return 0;
    }

    bool m_abandon;
    HANDLE m_taken, m_release, m_thread;
};

// Register run on a thread of its own: false when it has not returned within the limit
// (which only guards against a wait without end).
struct RegisterCall {
    C_InstanceRegistry* registry;
    DWORD pid;
    BOOL result;
};

DWORD WINAPI RegisterOnItsThread(void* p)
{
    auto* c = static_cast<RegisterCall*>(p);
    c->result = c->registry->Register(c->pid, 3, 4);
    return 0;
}

bool RegisterReturns(C_InstanceRegistry& registry, DWORD pid, BOOL* result)
{
    RegisterCall call = {&registry, pid, FALSE};
    HANDLE thread = CreateThread(nullptr, 0, RegisterOnItsThread, &call, 0, nullptr);
    bool returned = WaitForSingleObject(thread, 60000) == WAIT_OBJECT_0;
    if (returned)
        *result = call.result;
    CloseHandle(thread);
    return returned;
}

// An operation started on a thread of its own, to be waited for later.
class CallOnItsThread {
public:
    explicit CallOnItsThread(std::function<BOOL()> call) : m_call(std::move(call))
    {
        m_thread = CreateThread(nullptr, 0, Run, this, 0, nullptr);
    }
    ~CallOnItsThread()
    {
        WaitForSingleObject(m_thread, 60000);
        CloseHandle(m_thread);
    }
    // False when it has not returned within the limit (which only guards against a wait without end).
    bool Returned(BOOL* result)
    {
        if (WaitForSingleObject(m_thread, 60000) != WAIT_OBJECT_0)
            return false;
        *result = m_result;
        return true;
    }

private:
    static DWORD WINAPI Run(void* p)
    {
        auto* self = static_cast<CallOnItsThread*>(p);
        self->m_result = self->m_call();
        return 0;
    }
    std::function<BOOL()> m_call;
    BOOL m_result = FALSE;
    HANDLE m_thread;
};

// Whether another thread finds the mutex free (each operation lets it go again).
DWORD WINAPI TakeTheMutexAtOnce(void*)
{
    HANDLE mutex = CreateMutexA(nullptr, FALSE, INSTINFO_MUTEX_NAME);
    const DWORD r = WaitForSingleObject(mutex, 0);
    if (r == WAIT_OBJECT_0 || r == WAIT_ABANDONED)
        ReleaseMutex(mutex);
    CloseHandle(mutex);
    return r == WAIT_OBJECT_0 ? 1 : 0;
}

bool FreeForOthers()
{
    HANDLE thread = CreateThread(nullptr, 0, TakeTheMutexAtOnce, nullptr, 0, nullptr);
    DWORD code = 0;
    WaitForSingleObject(thread, 60000);
    GetExitCodeThread(thread, &code);
    CloseHandle(thread);
    return code == 1;
}

} // namespace

// A mutex kept by another holder bounds the wait: the registration is left undone and said
// so; once the mutex is free the operations take it again.
TEST_F(InstanceRegistry, AKeptMutexLeavesTheRegistrationUndone)
{
    C_InstanceRegistry registry;
    MutexHolder holder(false);
    BOOL ok = TRUE;
    bool returned = RegisterReturns(registry, kPidA, &ok);
    holder.Release();
    ASSERT_TRUE(returned) << "Register still waits for the mutex";
    EXPECT_FALSE(ok);
    EXPECT_TRUE(registry.MutexKept());
    tagInstInfoTable t;
    if (ReadTable(t)) {
        EXPECT_EQ(-1, IndexOf(t, kPidA));
    }
    // Free again: taken at once.
    EXPECT_TRUE(registry.Register(kPidA, 3, 4));
    EXPECT_TRUE(FreeForOthers());
    ASSERT_TRUE(ReadTable(t));
    EXPECT_GE(IndexOf(t, kPidA), 0);
    EXPECT_TRUE(registry.Unregister(kPidA));
}

TEST_F(InstanceRegistry, AnAbandonedMutexIsTaken)
{
    // (The registry's handle keeps the mutex in being when the holder's thread ends.)
    C_InstanceRegistry registry;
    { MutexHolder holder(true); }
    BOOL ok = FALSE;
    ASSERT_TRUE(RegisterReturns(registry, kPidA, &ok));
    EXPECT_TRUE(ok);
    EXPECT_FALSE(registry.MutexKept());
    EXPECT_TRUE(FreeForOthers());
    EXPECT_TRUE(registry.Unregister(kPidA));
}

// One wait that ran out does not make the later ones give up at once: the mutex held for a
// moment while the IDE records its window or exits is waited for, and the entry is written
// or removed. Only the operation left undone says the mutex was kept.
TEST_F(InstanceRegistry, EachOperationWaitsAgainAfterAWaitRanOut)
{
    C_InstanceRegistry registry;
    {
        MutexHolder holder(false);
        BOOL ok = TRUE;
        ASSERT_TRUE(RegisterReturns(registry, kPidB, &ok));
        EXPECT_FALSE(ok);
        EXPECT_TRUE(registry.MutexKept());
    }
    ASSERT_TRUE(registry.Register(kPidA, 3, 4));
    EXPECT_FALSE(registry.MutexKept());
    struct Step {
        const char* name;
        std::function<BOOL()> call;
        std::string record;   // the entry's 40 bytes afterwards; empty: no entry
    };
    const Step steps[] = {
        {"SetMainWindow", [&] { return registry.SetMainWindow(kPidA, 0x00BEEF); }, Record(kPidA, 0x00BEEF, 3, 4)},
        {"Unregister", [&] { return registry.Unregister(kPidA); }, ""},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        MutexHolder holder(false);
        CallOnItsThread call(step.call);
        Sleep(300);
        holder.Release();
        BOOL ok = FALSE;
        ASSERT_TRUE(call.Returned(&ok));
        EXPECT_TRUE(ok);
        EXPECT_FALSE(registry.MutexKept());
        tagInstInfoTable t;
        ASSERT_TRUE(ReadTable(t));
        const int i = IndexOf(t, kPidA);
        EXPECT_EQ(step.record, i < 0 ? std::string() : Bytes(&t.entries[i], 40));
    }
}

// Seeded fuzzing of the shared table as a hostile or damaged program leaves it: header fields
// (magic, sizes, counts), records' flags, process ids (repeated, ours), windows, random bytes.
// Every operation keeps to the table's bounds, the count stays within its records, and a
// registration that says it was made is found.
TEST_F(InstanceRegistry, FuzzedTablesAreKeptWithinBounds)
{
    tagInstInfoTable t;
    if (ReadTable(t))
        GTEST_SKIP() << "another program holds the table";
    C_InstanceRegistry registry;
    ASSERT_TRUE(registry.Register(kPidA, 1, 1));
    ASSERT_TRUE(ReadTable(t));
    const tagInstInfoTable real = t;
    vt::fuzz::Run("instance tables", 300, [&](uint32_t, std::mt19937& rng) {
        tagInstInfoTable table = real;
        auto* bytes = reinterpret_cast<unsigned char*>(&table);
        for (int m = 0, n = 1 + (int)(rng() % 6); m < n; m++) {
            const size_t at = rng() % 2 ? rng() % sizeof(tagInstInfoHeader) : rng() % sizeof table;
            const size_t at4 = at & ~(size_t)3;
            switch (rng() % 5) {
            case 0:
                bytes[at] ^= (unsigned char)(1 << (rng() % 8));
                break;
            case 1: {
                int32_t v = vt::fuzz::EdgeInt(rng);
                memcpy(bytes + at4, &v, 4);
                break;
            }
            case 2: {   // a record of ours, or of another, in use
                tagInstInfoEntry& e = table.entries[rng() % INSTINFO_RECORDS];
                e.flags = rng() % 4 ? (uint32_t)INSTINFO_IN_USE : (uint32_t)rng();
                e.processId = rng() % 2 ? kPidA : rng() % 2 ? kPidB : (uint32_t)rng();
                break;
            }
            case 3: {   // every record in use
                for (tagInstInfoEntry& e : table.entries)
                    e.flags |= INSTINFO_IN_USE;
                break;
            }
            default:
                bytes[at] = (unsigned char)rng();
                break;
            }
        }
        vt::fuzz::Input() = vt::fuzz::Hex(std::string(reinterpret_cast<const char*>(&table), sizeof table));
        PokeTable([&](tagInstInfoTable& shared) { shared = table; });
        EXPECT_LE(registry.GetCount(), (UINT)INSTINFO_RECORDS);
        if (registry.Register(kPidB, 2, 2)) {
            tagInstInfoTable after;
            ASSERT_TRUE(ReadTable(after));
            EXPECT_GE(IndexOf(after, kPidB), 0);
        }
        registry.SetMainWindow(kPidB, 3);
        EXPECT_LE(registry.GetCount(), (UINT)INSTINFO_RECORDS);
        registry.Unregister(kPidB);
        registry.Unregister(kPidA);
        EXPECT_LE(registry.GetCount(), (UINT)INSTINFO_RECORDS);
    });
    PokeTable([&](tagInstInfoTable& shared) { shared = real; });
}
