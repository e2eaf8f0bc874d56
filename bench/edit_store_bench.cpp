// Loads and saves a generated million-line source file through the text store,
// then moves the same bytes with plain ReadFile/WriteFile, and compares.
#include "editor/store/TWKEdit.h"
#include "afx/app.h"
#include <psapi.h>
#include <algorithm>
#include <cstdio>
#include <string>

namespace {

// Seconds from the performance counter divided by its frequency; only differences of two calls are
// used.
double Now()
{
    LARGE_INTEGER f, c;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&c);
    return (double)c.QuadPart / (double)f.QuadPart;
}

// PagefileUsage in these counters is the process's private bytes; main uses them only as
// differences against a reading taken before the load.
PROCESS_MEMORY_COUNTERS Memory()
{
    PROCESS_MEMORY_COUNTERS pmc = {};
    pmc.cb = sizeof(pmc);
    K32GetProcessMemoryInfo(GetCurrentProcess(), &pmc, sizeof(pmc));
    return pmc;
}

// Writes the whole string in one WriteFile call; false if the file cannot be created or fewer
// bytes than asked were written.
bool WriteAll(const char* path, const std::string& bytes)
{
    HANDLE h = CreateFileA(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD n = 0;
    BOOL ok = WriteFile(h, bytes.data(), (DWORD)bytes.size(), &n, NULL) && n == bytes.size();
    CloseHandle(h);
    return ok;
}

// Plain copy in 32767-byte reads, the store's chunk size.
double PlainCopy(const char* from, const char* to)
{
    // The time covers opening, reading, writing and closing, as the store's load and save do.
    double t0 = Now();
    HANDLE in = CreateFileA(from, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    std::string all;
    // Reserving the file's size keeps the appends below from growing the string while they are
    // timed.
    all.reserve(GetFileSize(in, NULL));
    static char buf[32768];
    DWORD n = 0;
    // Stops at end of file, where ReadFile succeeds with 0 bytes, or on a failed read.
    while (ReadFile(in, buf, 32767, &n, NULL) && n)
        all.append(buf, n);
    CloseHandle(in);
    HANDLE out = CreateFileA(to, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    DWORD w = 0;
    // Written in 64 KB pieces: a 100,000-byte text makes two writes, 65,536 and 34,464 bytes.
    for (size_t off = 0; off < all.size(); off += 65536)
    {
        DWORD len = (DWORD)std::min<size_t>(65536, all.size() - off);
        WriteFile(out, all.data() + off, len, &w, NULL);
    }
    CloseHandle(out);
    return Now() - t0;
}

} // namespace

int main(int argc, char** argv)
{
    // The first argument, if given, replaces the million lines.
    const int nLines = argc > 1 ? atoi(argv[1]) : 1000000;
    CWinApp app("bench_edit_store");
    char dir[MAX_PATH];
    GetTempPathA(MAX_PATH, dir);
    std::string src = std::string(dir) + "edit_store_bench_src.asm";
    std::string dstStore = std::string(dir) + "edit_store_bench_store.asm";
    std::string dstPlain = std::string(dir) + "edit_store_bench_plain.asm";

    // 1,000,000 lines of assembler, about 50 bytes each.
    std::string bytes;
    bytes.reserve(52 * 1000000);
    const char* hex = "0123456789ABCDEF";
    for (int i = 0; i < nLines; i++)
    {
        char num[7];
        for (int k = 5, v = i; k >= 0; k--, v /= 10)
            num[k] = (char)('0' + v % 10);
        num[6] = 0;
        unsigned x = (unsigned)(i * 7919) & 0xFFFF;
        char imm[5] = {hex[x >> 12], hex[(x >> 8) & 15], hex[(x >> 4) & 15], hex[x & 15], 0};
        bytes += 'L';
        bytes += num;
        bytes += ":\tmov\tr";
        bytes += hex[i % 16];
        bytes += ", #0x";
        bytes += imm;
        bytes += "\t; step ";
        bytes += num + 3;
        bytes += " of the loop\r\n";
    }
    if (!WriteAll(src.c_str(), bytes))
    {
        printf("cannot write %s\n", src.c_str());
        return 1;
    }

    // The store's load and save and the plain copy taken in turn, three
    // times, so that both see the same machine: the medians of each. The
    // memory figures are those of the first load.
    PROCESS_MEMORY_COUNTERS before = {}, loaded = {}, peak = {};
    int rcLoad = 0, rcSave = 0, nStoreLines = 0;
    double tLoads[3], tSaves[3], tTotals[3], tFrees[3], tPlains[3];
    // Each round builds a new store, so every load starts from nothing.
    for (int round = 0; round < 3; round++)
    {
        PROCESS_MEMORY_COUNTERS m0 = Memory();
        TWKEdit* e = new TWKEdit;
        double t0 = Now();
        int rc = e->LoadFile(src.c_str());
        tLoads[round] = Now() - t0;
        PROCESS_MEMORY_COUNTERS m1 = Memory();
        t0 = Now();
        int rc2 = e->SaveFile(dstStore.c_str());
        tSaves[round] = Now() - t0;
        tTotals[round] = tLoads[round] + tSaves[round];
        PROCESS_MEMORY_COUNTERS m2 = Memory();
        // Only the first round's memory figures and return codes are kept.
        if (round == 0)
        {
            before = m0, loaded = m1, peak = m2;
            rcLoad = rc, rcSave = rc2, nStoreLines = e->m_nLineCount;
        }
        // Freeing the store is timed apart and is not part of the total.
        t0 = Now();
        delete e;
        tFrees[round] = Now() - t0;
        tPlains[round] = PlainCopy(src.c_str(), dstPlain.c_str());
    }
    // Sorts the three times in place and takes the middle one.
    auto median = [](double* t) {
        std::sort(t, t + 3);
        return t[1];
    };
    double tLoad = median(tLoads), tSave = median(tSaves), tTotal = median(tTotals), tFree = median(tFrees);
    double tPlain = median(tPlains);
    std::string a, b;
    {
        // The store's saved copy is read back whole to compare with the generated bytes.
        HANDLE h1 = CreateFileA(dstStore.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
        DWORD n1 = GetFileSize(h1, NULL);
        a.resize(n1);
        ReadFile(h1, &a[0], n1, &n1, NULL);
        CloseHandle(h1);
    }
    // Equal only if the save gives back every byte of the input, line ends included.
    bool same = a == bytes;

    double mb = bytes.size() / 1048576.0;
    printf("file: %zu bytes (%.1f MB), %d lines in the store, load %d save %d, saved copy %s\n", bytes.size(), mb,
           nStoreLines, rcLoad, rcSave, same ? "identical" : "DIFFERENT");
    printf("store: load %.3f s, save %.3f s, total %.3f s (free %.3f s), medians of 3\n", tLoad, tSave, tTotal, tFree);
    printf("plain: read+write %.3f s\n", tPlain);
    printf("ratio store/plain: %.2f\n", tTotal / tPlain);
    printf("memory: loaded text %.1f MB private (%.2f x file), peak %.1f MB private during load+save\n",
           (loaded.PagefileUsage - before.PagefileUsage) / 1048576.0,
           (double)(loaded.PagefileUsage - before.PagefileUsage) / bytes.size(),
           (peak.PeakPagefileUsage - before.PagefileUsage) / 1048576.0);
    // The least a line can take: its node and a buffer by the capacity rule.
    double perLine = (double)bytes.size() / nLines;
    // The capacity rule: the line's size plus 31, rounded down to a multiple of 16; a 49-byte line
    // gets (49 + 31) & ~15 = 80.
    int nCapacity = ((int)perLine + 31) & ~15;
    const double kGoal = 2.50;
    // Private bytes the loaded store added, per byte of the file; above kGoal the run fails.
    double ratio = (double)(loaded.PagefileUsage - before.PagefileUsage) / bytes.size();
    bool over = ratio > kGoal;
    printf("node %d + buffer %d bytes for a %.0f-byte line allow no less than %.2f x file\n", (int)sizeof(TWKEditLine),
           nCapacity, perLine, (sizeof(TWKEditLine) + nCapacity) / perLine);
    // Last, so that a run over the goal is seen at once.
    printf("goal: memory <= %.2f x file; measured %.2f x: %s\n", kGoal, ratio, over ? "OVER THE GOAL" : "within it");
    // The three temporary files are removed whatever the result.
    DeleteFileA(src.c_str());
    DeleteFileA(dstStore.c_str());
    DeleteFileA(dstPlain.c_str());
    // Exit code 0 needs an identical saved copy, zero from both load and save, and memory within
    // the goal.
    return same && !rcLoad && !rcSave && !over ? 0 : 1;
}
