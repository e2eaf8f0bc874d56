// Find in Files over a generated folder tree: the IDE's search with a page that
// only counts records, in both case modes. Usage:
//   bench_find_in_files make <folder>     writes the tree
//   bench_find_in_files run <folder> [rounds] [best]  each search beside a run of the floor,
//                                         61 rounds, each the best of 3 (each round on standard
//                                         error); prints "case <s> nocase <s>
//                                         records <n> <n> floor <s> ratios <case> <nocase>
//                                         quartiles <case q1> <q3> <nocase q1> <q3>
//                                         way one-thread|two-threads" (medians; the way is the
//                                         floor's, the cheaper one chosen at the start)
//   bench_find_in_files profile <folder>  prints the time of each step of a search
//   bench_find_in_files floors <folder>   the floor's two ways, nine times each
//   bench_find_in_files thread <folder>   both searches from a thread of their own, as the IDE runs them
//   bench_find_in_files digest <folder>   a digest of every record's bytes, for a few searches
//   bench_find_in_files cpu <folder>      each way's time beside the processor time it took: this
//                                         thread's (the search's own), the process's, and the Wine
//                                         server's (its id in VT_WINESERVER_PID): on a busy machine
//                                         the processor times still compare
// (the script find_in_files_bench times grep -r beside it and prints the ratios).
// The floor is what the platform alone costs: the tree listed, each file opened,
// read whole and closed, the cheapest way found (ReadFile into one buffer with
// the listing's size; opening relative to the folder's handle was no cheaper).
#include "afx/afx.h"
#include "bench/bench_support.h"
#include "ide/sources/FindInFiles.h"
#include "support/ui/CUMsgHandler.h"
#include <winternl.h>
#include <algorithm>
#include <functional>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

UINT g_records = 0;
bool g_bDigest = false;   // the digest mode only: the timed runs just count
unsigned long long g_digest = 1469598103934665603ull;   // FNV-1a over every record's bytes

void CountRecord(const tagMessageRecord* pRec)
{
    ++g_records;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(pRec);
    for (size_t i = 0; g_bDigest && i < sizeof(tagMessageRecord); ++i)
        g_digest = (g_digest ^ p[i]) * 1099511628211ull;
}

LRESULT CALLBACK CountProc(HWND h, UINT msg, WPARAM w, LPARAM l)
{
    if (msg == CU_WM_MESSAGE_RECORD && w == 0) {
        CountRecord(reinterpret_cast<const tagMessageRecord*>(l));
        return 1;
    }
    if (msg == CU_WM_MESSAGE_RECORDS) {
        for (WPARAM i = 0; i < w; ++i)
            CountRecord(reinterpret_cast<const tagMessageRecord*>(l) + i);
        return 1;
    }
    return DefWindowProcA(h, msg, w, l);
}

// Some 3000 files of text in three levels of folders, about 30 MB; "Zorblat"
// is on one line in 400, "the" on most lines.
void MakeTree(const std::string& root)
{
    const char* words[] = { "the", "speech", "sample", "buffer", "Volume", "register", "LOOP", "timer", "port",
                            "mov", "a,", "#0x3F", "call", "ret", "; comment", "THE", "data" };
    unsigned seed = 12345;
    auto rnd = [&seed]() { seed = seed * 1103515245u + 12345u; return (seed >> 16) & 0x7FFF; };
    CreateDirectoryA(root.c_str(), nullptr);
    int file = 0;
    for (int a = 0; a < 10; ++a) {
        std::string da = root + "\\mod" + std::to_string(a);
        CreateDirectoryA(da.c_str(), nullptr);
        for (int b = 0; b < 10; ++b) {
            std::string db = da + "\\part" + std::to_string(b);
            CreateDirectoryA(db.c_str(), nullptr);
            for (int c = 0; c < 30; ++c, ++file) {
                std::string text;
                int lines = 150 + (int)(rnd() % 200);
                for (int l = 0; l < lines; ++l) {
                    int nw = 4 + (int)(rnd() % 10);
                    for (int w = 0; w < nw; ++w) {
                        text += words[rnd() % (sizeof words / sizeof *words)];
                        text += (rnd() % 5) ? ' ' : '\t';
                    }
                    if (rnd() % 400 == 0)
                        text += "Zorblat";
                    text += "\r\n";
                }
                std::string path = db + "\\f" + std::to_string(file) + (c % 3 ? ".asm" : ".inc");
                FILE* f = fopen(path.c_str(), "wb");
                if (f) {
                    fwrite(text.data(), 1, text.size(), f);
                    fclose(f);
                }
            }
        }
    }
}

double Search(HWND hPage, const std::string& root, const char* text, BOOL bMatchCase)
{
    volatile BOOL stop = FALSE;
    UINT count = 0;
    g_records = 0;
    double t0 = bench::Now();
    SearchFolder(&stop, (root + "\\").c_str(), "*.*", text, bMatchCase, TRUE, hPage, &count);
    return bench::Now() - t0;
}

// The search on a thread of its own, the page on this one, as in the IDE.
struct SearchJob {
    HWND hPage;
    const std::string* root;
    const char* text;
    BOOL bMatchCase;
};

DWORD WINAPI SearchJobProc(LPVOID p)
{
    const SearchJob& j = *static_cast<SearchJob*>(p);
    volatile BOOL stop = FALSE;
    UINT count = 0;
    SearchFolder(&stop, (*j.root + "\\").c_str(), "*.*", j.text, j.bMatchCase, TRUE, j.hPage, &count);
    return 0;
}

double SearchFromThread(HWND hPage, const std::string& root, const char* text, BOOL bMatchCase)
{
    SearchJob job = { hPage, &root, text, bMatchCase };
    double t0 = bench::Now();
    HANDLE h = CreateThread(nullptr, 0, SearchJobProc, &job, 0, nullptr);
    while (MsgWaitForMultipleObjects(1, &h, FALSE, INFINITE, QS_ALLINPUT | QS_SENDMESSAGE) != WAIT_OBJECT_0)
        bench::Pump();
    CloseHandle(h);
    return bench::Now() - t0;
}

double Median3(HWND hPage, const std::string& root, const char* text, BOOL bMatchCase)
{
    Search(hPage, root, text, bMatchCase);   // warm
    std::vector<double> t;
    for (int i = 0; i < 3; ++i)
        t.push_back(Search(hPage, root, text, bMatchCase));
    std::sort(t.begin(), t.end());
    return t[1];
}

// ---- the floor and the profile

struct Entry {
    std::string path;   // full path
    std::string name;   // within its folder
    DWORD size;
    int dir;            // index into the folder list
};

// The tree listed as the search lists it: a folder's files, then its subfolders.
void Walk(const std::string& dir, std::vector<std::string>& dirs, std::vector<Entry>& out)
{
    const int nDir = (int)dirs.size();
    dirs.push_back(dir);
    std::vector<std::string> subs;
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((dir + "*.*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE)
        return;
    do {
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            if (strcmp(fd.cFileName, ".") && strcmp(fd.cFileName, ".."))
                subs.push_back(fd.cFileName);
        } else {
            out.push_back({ dir + fd.cFileName, fd.cFileName, fd.nFileSizeLow, nDir });
        }
    } while (FindNextFileA(h, &fd));
    FindClose(h);
    for (const std::string& s : subs)
        Walk(dir + s + "\\", dirs, out);
}

std::vector<char> g_buf(1 << 24);
size_t g_bytes = 0;

void ReadHandle(HANDLE h, DWORD size)
{
    DWORD got = 0;
    if (g_buf.size() < (size_t)size + 1)
        g_buf.resize((size_t)size + 1);
    ReadFile(h, g_buf.data(), size + 1, &got, nullptr);
    g_bytes += got;
}

// The ways to open, read and close each file; the cheapest is the floor.
double FloorA(const std::string& root, bool bRead)
{
    double t0 = bench::Now();
    std::vector<std::string> dirs;
    std::vector<Entry> files;
    Walk(root + "\\", dirs, files);
    for (const Entry& e : files) {
        HANDLE h = CreateFileA(e.path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            continue;
        if (bRead)
            ReadHandle(h, e.size);
        CloseHandle(h);
    }
    return bench::Now() - t0;
}

// Each file opened relative to its folder's handle: no full path to look up.
double FloorNt(const std::string& root)
{
    double t0 = bench::Now();
    std::vector<std::string> dirs;
    std::vector<Entry> files;
    Walk(root + "\\", dirs, files);
    int nDir = -1;
    HANDLE hDir = INVALID_HANDLE_VALUE;
    for (const Entry& e : files) {
        if (e.dir != nDir) {
            if (hDir != INVALID_HANDLE_VALUE)
                CloseHandle(hDir);
            nDir = e.dir;
            hDir = CreateFileA(dirs[nDir].c_str(), FILE_LIST_DIRECTORY | SYNCHRONIZE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        }
        wchar_t name[MAX_PATH];
        int n = MultiByteToWideChar(CP_ACP, 0, e.name.c_str(), -1, name, MAX_PATH) - 1;
        UNICODE_STRING us = { (USHORT)(n * 2), (USHORT)(n * 2 + 2), name };
        OBJECT_ATTRIBUTES oa = {};
        oa.Length = sizeof oa;
        oa.RootDirectory = hDir;
        oa.ObjectName = &us;
        oa.Attributes = OBJ_CASE_INSENSITIVE;
        IO_STATUS_BLOCK io;
        HANDLE h;
        if (NtOpenFile(&h, GENERIC_READ | SYNCHRONIZE, &oa, &io, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       FILE_SYNCHRONOUS_IO_NONALERT | FILE_NON_DIRECTORY_FILE | FILE_SEQUENTIAL_ONLY) < 0)
            continue;
        ReadHandle(h, e.size);
        CloseHandle(h);
    }
    if (hDir != INVALID_HANDLE_VALUE)
        CloseHandle(hDir);
    return bench::Now() - t0;
}

struct FloorJob {
    const std::vector<Entry>* files;
    int first, step;
};

DWORD WINAPI FloorJobProc(LPVOID p)
{
    const FloorJob& j = *static_cast<FloorJob*>(p);
    std::vector<char> buf;
    for (size_t i = (size_t)j.first; i < j.files->size(); i += (size_t)j.step) {
        const Entry& e = (*j.files)[i];
        HANDLE h = CreateFileA(e.path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            continue;
        if (buf.size() < (size_t)e.size + 1)
            buf.resize((size_t)e.size + 1);
        DWORD got = 0;
        ReadFile(h, buf.data(), e.size + 1, &got, nullptr);
        CloseHandle(h);
    }
    return 0;
}

// FloorA's work shared by nThreads threads, file i to thread i % nThreads.
double FloorThreads(const std::string& root, int nThreads)
{
    double t0 = bench::Now();
    std::vector<std::string> dirs;
    std::vector<Entry> files;
    Walk(root + "\\", dirs, files);
    std::vector<FloorJob> jobs(nThreads);
    std::vector<HANDLE> threads;
    for (int i = 0; i < nThreads; ++i) {
        jobs[i] = { &files, i, nThreads };
        threads.push_back(CreateThread(nullptr, 0, FloorJobProc, &jobs[i], 0, nullptr));
    }
    WaitForMultipleObjects((DWORD)threads.size(), threads.data(), TRUE, INFINITE);
    for (HANDLE h : threads)
        CloseHandle(h);
    return bench::Now() - t0;
}

double Median3Of(const std::function<double()>& f)
{
    f();
    std::vector<double> t;
    for (int i = 0; i < 3; ++i)
        t.push_back(f());
    std::sort(t.begin(), t.end());
    return t[1];
}

// Processor seconds so far: this thread's, this process's, and the Wine server's (read from
// its /proc entry when VT_WINESERVER_PID names it; 0 otherwise).
struct CpuTimes {
    double thread, process, server;
};

double Seconds(const FILETIME& a, const FILETIME& b)
{
    return (double)((((ULONGLONG)a.dwHighDateTime << 32) | a.dwLowDateTime) +
                    (((ULONGLONG)b.dwHighDateTime << 32) | b.dwLowDateTime)) / 1e7;
}

double ServerSeconds()
{
    static const std::string path = [] {
        char pid[32] = {};
        return GetEnvironmentVariableA("VT_WINESERVER_PID", pid, sizeof pid) ? std::string("Z:\\proc\\") + pid + "\\stat"
                                                                                : std::string();
    }();
    if (path.empty())
        return 0;
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                           nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    char buf[1024] = {};
    DWORD got = 0;
    ReadFile(h, buf, sizeof buf - 1, &got, nullptr);
    CloseHandle(h);
    // utime and stime are the 14th and 15th fields, after the ")" that ends the name.
    const char* p = strrchr(buf, ')');
    unsigned long long v[13] = {};
    if (!p || sscanf(p + 2, "%*c %llu %llu %llu %llu %llu %llu %llu %llu %llu %llu %llu %llu", &v[0], &v[1], &v[2],
                     &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &v[9], &v[10], &v[11]) < 12)
        return 0;
    return (double)(v[10] + v[11]) / 100.0;   // clock ticks
}

CpuTimes CpuNow()
{
    FILETIME c, e, k, u;
    CpuTimes t = {};
    if (GetThreadTimes(GetCurrentThread(), &c, &e, &k, &u))
        t.thread = Seconds(k, u);
    if (GetProcessTimes(GetCurrentProcess(), &c, &e, &k, &u))
        t.process = Seconds(k, u);
    t.server = ServerSeconds();
    return t;
}

// Nine runs of f: the median of the wall time and of each processor time but this thread's.
void PrintCpu(const char* what, const std::function<double()>& f)
{
    f();
    std::vector<double> wall, thread, process, server;
    for (int i = 0; i < 9; ++i) {
        const CpuTimes a = CpuNow();
        wall.push_back(f());
        const CpuTimes b = CpuNow();
        thread.push_back(b.thread - a.thread);
        process.push_back(b.process - a.process);
        server.push_back(b.server - a.server);
    }
    // This thread's time as the mean: the platform counts it in steps of 10 ms.
    double threadMean = 0;
    for (double t : thread)
        threadMean += t / (double)thread.size();
    for (std::vector<double>* v : { &wall, &process, &server })
        std::sort(v->begin(), v->end());
    printf("%-28s wall %.3f  cpu: thread %.4f process %.3f server %.3f total %.3f\n", what, wall[4], threadMean,
           process[4], server[4], process[4] + server[4]);
}

void Profile(HWND hPage, const std::string& root)
{
    std::vector<std::string> dirs;
    std::vector<Entry> files;
    double tWalk = Median3Of([&] { dirs.clear(); files.clear(); Walk(root + "\\", dirs, files); return 0.0; });
    tWalk = Median3Of([&] {
        double t0 = bench::Now();
        dirs.clear();
        files.clear();
        Walk(root + "\\", dirs, files);
        return bench::Now() - t0;
    });
    printf("files %u folders %u\n", (unsigned)files.size(), (unsigned)dirs.size());
    printf("walk (FindFirstFile/FindNextFile)        %.4f s\n", tWalk);
    printf("walk + CreateFileA + CloseHandle         %.4f s\n", Median3Of([&] { return FloorA(root, false); }));
    printf("walk + CreateFileA + ReadFile + Close    %.4f s\n", Median3Of([&] { return FloorA(root, true); }));
    printf("walk + NtOpenFile by folder + Read+Close %.4f s\n", Median3Of([&] { return FloorNt(root); }));
    for (int n = 1; n <= 4; n *= 2)
        printf("the same, %d thread(s)                   %.4f s\n", n, Median3Of([&] { return FloorThreads(root, n); }));
    // The search's own listing (its folders' identities read, each file handed on), alone and
    // with each file opened, read and closed as the floor does it, on one thread.
    const std::vector<std::string> all = { "*.*" };
    printf("search's listing alone                   %.4f s\n", Median3Of([&] {
        volatile BOOL stop = FALSE;
        double t0 = bench::Now();
        ListSearchFiles(&stop, root + "\\", all, TRUE, [](const std::string&, ULONGLONG) { return true; });
        return bench::Now() - t0;
    }));
    printf("search's listing + Create+Read+Close     %.4f s\n", Median3Of([&] {
        volatile BOOL stop = FALSE;
        double t0 = bench::Now();
        ListSearchFiles(&stop, root + "\\", all, TRUE, [](const std::string& path, ULONGLONG size) {
            HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
            if (h != INVALID_HANDLE_VALUE) {
                ReadHandle(h, (DWORD)size);
                CloseHandle(h);
            }
            return true;
        });
        return bench::Now() - t0;
    }));
    // The scan alone: every file in memory, searched by a one-file folder.
    double tSend = Median3Of([&] {
        tagMessageRecord rec = {};
        rec.kind = 2;
        double t0 = bench::Now();
        for (int i = 0; i < 473604; ++i)
            SendMessageA(hPage, CU_WM_MESSAGE_RECORD, 0, (LPARAM)&rec);
        return bench::Now() - t0;
    });
    printf("473604 records sent to a same-thread page %.4f s\n", tSend);
    printf("search, case (Zorblat)                   %.4f s\n", Median3(hPage, root, "Zorblat", TRUE));
    printf("search, no case (THE)                    %.4f s\n", Median3(hPage, root, "THE", FALSE));
    printf("search, case, from a thread (as the IDE) %.4f s\n", Median3Of([&] { return SearchFromThread(hPage, root, "Zorblat", TRUE); }));
    printf("floor again                              %.4f s\n", Median3Of([&] { return FloorA(root, true); }));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: bench_find_in_files make|run <folder>\n");
        return 2;
    }
    std::string mode = argv[1], root = argv[2];
    if (mode == "make") {
        MakeTree(root);
        return 0;
    }
    WNDCLASSA wc = {};
    wc.lpfnWndProc = CountProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "BenchFindPage";
    RegisterClassA(&wc);
    HWND hPage = CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, wc.hInstance, nullptr);
    if (mode == "digest") {
        g_bDigest = true;
        for (BOOL bCase : { TRUE, FALSE })
            for (const char* text : { "Zorblat", "THE", "the", "a,", " ", "LOOP\tt", "zz" }) {
                g_digest = 1469598103934665603ull;
                Search(hPage, root, text, bCase);
                printf("%d %s %u %016llx\n", bCase, text, g_records, g_digest);
            }
        DestroyWindow(hPage);
        return 0;
    }
    if (mode == "floors") {
        std::vector<double> a, b;
        for (int i = 0; i < 9; ++i) {
            a.push_back(FloorA(root, true));
            b.push_back(FloorThreads(root, 2));
        }
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        printf("one %.4f (%.4f-%.4f) two %.4f (%.4f-%.4f)\n", a[4], a[0], a[8], b[4], b[0], b[8]);
        return 0;
    }
    if (mode == "thread") {
        const double tCase = Median3Of([&] { return SearchFromThread(hPage, root, "Zorblat", TRUE); });
        printf("case %.4f nocase %.4f\n", tCase, Median3Of([&] { return SearchFromThread(hPage, root, "THE", FALSE); }));
        DestroyWindow(hPage);
        return 0;
    }
    if (mode == "cpu") {
        PrintCpu("floor, one thread", [&] { return FloorA(root, true); });
        PrintCpu("floor, two threads", [&] { return FloorThreads(root, 2); });
        PrintCpu("search, case (Zorblat)", [&] { return Search(hPage, root, "Zorblat", TRUE); });
        PrintCpu("search, no case (THE)", [&] { return Search(hPage, root, "THE", FALSE); });
        DestroyWindow(hPage);
        return 0;
    }
    if (mode == "profile") {
        Profile(hPage, root);
        DestroyWindow(hPage);
        return 0;
    }
    // The rare word with the case matched, the common word without, each run beside a run of
    // the floor (the cheaper of its two ways, one thread or two sharing the files, chosen first): the machine's pace drifts over a
    // run, and a ratio of neighbouring runs drifts with it less than medians taken apart did. A
    // round takes the best of a few such runs of each: what disturbs a run only lengthens it.
    const int rounds = argc > 3 ? std::max(1, atoi(argv[3])) : 61;
    const int best = argc > 4 ? std::max(1, atoi(argv[4])) : 3;
    const bool bThreads = Median3Of([&] { return FloorThreads(root, 2); }) < Median3Of([&] { return FloorA(root, true); });
    auto floorRun = [&] { return bThreads ? FloorThreads(root, 2) : FloorA(root, true); };
    Search(hPage, root, "Zorblat", TRUE);   // warm
    Search(hPage, root, "THE", FALSE);
    std::vector<double> tCase, tNoCase, tFloor, rCase, rNoCase;
    UINT nCase = 0, nNoCase = 0;
    for (int i = 0; i < rounds; ++i) {
        double c = 1e30, n = 1e30, f = 1e30;
        for (int j = 0; j < best; ++j) {
            c = std::min(c, Search(hPage, root, "Zorblat", TRUE));
            nCase = g_records;
            f = std::min(f, floorRun());
            n = std::min(n, Search(hPage, root, "THE", FALSE));
            nNoCase = g_records;
            f = std::min(f, floorRun());
        }
        tCase.push_back(c);
        tNoCase.push_back(n);
        tFloor.push_back(f);
        rCase.push_back(c / f);
        rNoCase.push_back(n / f);
        fprintf(stderr, "round %d (best of %d): case %.4f nocase %.4f floor %.4f\n", i + 1, best, c, n, f);
    }
    // The median and the quartiles.
    auto at = [](std::vector<double> v, double q) {
        std::sort(v.begin(), v.end());
        return v[(size_t)(q * (double)(v.size() - 1) + 0.5)];
    };
    // Which way the floor was read: two runs' ratios compare only over one way.
    printf("case %.4f nocase %.4f records %u %u floor %.4f ratios %.3f %.3f quartiles %.3f %.3f %.3f %.3f way %s\n",
           at(tCase, 0.5), at(tNoCase, 0.5), nCase, nNoCase, at(tFloor, 0.5), at(rCase, 0.5), at(rNoCase, 0.5),
           at(rCase, 0.25), at(rCase, 0.75), at(rNoCase, 0.25), at(rNoCase, 0.75), bThreads ? "two-threads" : "one-thread");
    DestroyWindow(hPage);
    return 0;
}
