// Time from process start to the main window shown, for VeltaneTool.exe on the sample project
// and for the empty framework frame beside it, each started from a fresh program-folder copy
// and found through the instance registry. Prints each run, the medians and their ratio.
// The main window is looked for every millisecond: in the registry's table, mapped once (a
// memory read), then by its visibility (one call a millisecond, and only around the show). A
// coarser poll would round each start up to its next look; looking through the platform
// every time, as the tests do, loads the window server that both programs wait on.
#include <windows.h>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>
#include "bench_support.h"
#include "support/system/InstanceRegistry.h"
#include "tests/harness/ide/ide_process.h"

namespace {

const char kIde[] = "VeltaneTool.exe";
const char kEmpty[] = "EmptyFrame.exe";

// The registry's table for the whole run: this process holds it (its own record) so that it
// outlives the programs started, and maps it once.
class InstanceTable
{
public:
    InstanceTable()
    {
        m_registry.Register(GetCurrentProcessId(), 0, 0);
        m_hMapping = OpenFileMappingA(FILE_MAP_READ, FALSE, INSTINFO_MAPPING_NAME);
        if (m_hMapping)
            m_pTable = static_cast<const tagInstInfoTable*>(
                MapViewOfFile(m_hMapping, FILE_MAP_READ, 0, 0, sizeof(tagInstInfoTable)));
    }
    ~InstanceTable()
    {
        if (m_pTable)
            UnmapViewOfFile(m_pTable);
        if (m_hMapping)
            CloseHandle(m_hMapping);
        m_registry.Unregister(GetCurrentProcessId());
    }
    // The main window the process has recorded, NULL while none.
    HWND MainWindowOf(DWORD processId) const
    {
        if (!m_pTable)
            return nullptr;
        for (const tagInstInfoEntry& e : m_pTable->entries)
            if ((e.flags & INSTINFO_IN_USE) && e.processId == processId && e.mainWindow)
                return reinterpret_cast<HWND>(static_cast<uintptr_t>(e.mainWindow));
        return nullptr;
    }

private:
    C_InstanceRegistry m_registry;
    HANDLE m_hMapping = nullptr;
    const tagInstInfoTable* m_pTable = nullptr;
};

const InstanceTable* g_pTable = nullptr;

// Milliseconds until the main window shows; negative when it never did.
double StartOnce(const char* program)
{
    vt::ProgramCopy copy;
    std::string arguments = program == std::string(kIde) ? vt::ProgramCopy::SampleProject() : "";
    double t0 = bench::Now();
    vt::IdeProcess process(copy, arguments, "", program);
    HWND shown = nullptr;
    while (!shown && process.Running() && bench::Now() - t0 < 60.0) {
        HWND hwnd = g_pTable->MainWindowOf(process.Id());
        if (hwnd && IsWindowVisible(hwnd))
            shown = hwnd;
        else
            Sleep(1);
    }
    double ms = (bench::Now() - t0) * 1000.0;
    HWND main = shown ? process.MainWindow() : nullptr;
    if (!main) {
        std::printf("%s: no main window (exit code %d)\n", program, process.Wait(0));
        return -1;
    }
    process.Close();
    return ms;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    InstanceTable table;
    // cppcheck-suppress danglingLifetime ; main's own table, read only while main runs
    g_pTable = &table;
    // One start of each first: the files and DLLs come into the cache, Wine's server is warm.
    StartOnce(kEmpty);
    StartOnce(kIde);
    std::vector<double> ide, empty;
    for (int i = 0; i < runs; ++i) {
        // Alternating, so that neither program always starts right after the other.
        double e = StartOnce(kEmpty);
        double d = StartOnce(kIde);
        if (e < 0 || d < 0) {
            std::printf("run %d: a main window did not appear (empty %.0f, IDE %.0f)\n", i + 1, e, d);
            return 1;
        }
        std::printf("run %d: empty frame %7.1f ms   VeltaneTool %7.1f ms\n", i + 1, e, d);
        empty.push_back(e);
        ide.push_back(d);
    }
    double me = Median(empty), mi = Median(ide);
    std::printf("median of %d: empty frame %.1f ms, VeltaneTool %.1f ms, ratio %.2f (goal: 1.5 or less)\n", runs, me,
                mi, mi / me);
    return 0;
}
