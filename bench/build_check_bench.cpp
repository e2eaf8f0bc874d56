// The project manager's build at two sizes: a project of 120 sources (a main module including
// "mods.inc", 59 modules including it, 60 players that do not) against one of 480 of the same
// shape. At each: a full build, the check whether a build is needed on the built project (the
// first after the open, and again), a build after touching the include, and one after
// touching one player. The 480-source figure against the 120-source one, beside the sizes'
// ratio (4); goal: no more than it. A build after touching the include compiles the main module
// and the modules (the count is printed). Medians of 5 (of 100 for the check again).
// Then the same through the IDE's main window, as a user's F7 runs them (the command to the
// window settled): Build on the built project, Rebuild All, and Build after touching the
// include, each with the longest the window did not answer an empty message sent to it every
// 50 ms from another thread (goal: 250 ms or less, throughout). Medians of 3. Run by hand
// under Xvfb (64-bit build).
#include "afx/afx.h"
#include "bench/ide_bench.h"
#include "components/include/ProjectMgrInterface.h"
#include "ide/app/AsmIDE.h"
#include "ide/app/MainFrm.h"
#include "resources/ideres.h"
#include "tests/harness/harness.h"
#include "tests/harness/test_app.h"
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

const int kRuns = 5, kIdeRuns = 3;
const double kAnswerGoalMs = 250.0;

std::string Folder()
{
    char path[MAX_PATH] = {0};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string s(path);
    return s.substr(0, s.rfind('\\') + 1);
}

bool Write(const std::string& path, const std::string& text)
{
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const bool ok = WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) && written == text.size();
    CloseHandle(h);
    return ok;
}

// A file's last write a minute later than the last one set.
void Touch(const std::string& path)
{
    static int minutes = 0;
    HANDLE h = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER t;
    t.LowPart = now.dwLowDateTime;
    t.HighPart = now.dwHighDateTime;
    t.QuadPart += 10000000ULL * 60 * ++minutes;
    now.dwLowDateTime = t.LowPart;
    now.dwHighDateTime = t.HighPart;
    SetFileTime(h, nullptr, nullptr, &now);
    CloseHandle(h);
}

// Source n of a project of `sources`: 0 the main module, then the modules, then the players.
std::string SourceName(int n, int sources)
{
    char name[32];
    if (n == 0)
        snprintf(name, sizeof name, "main.asm");
    else if (n < sources / 2)
        snprintf(name, sizeof name, "mod%03d.asm", n);
    else
        snprintf(name, sizeof name, "play%03d.asm", n - sources / 2 + 1);
    return name;
}

// The project written into the folder (with its trailing backslash); its file's path.
std::string WriteProject(const std::string& folder, int sources)
{
    CreateDirectoryA(folder.c_str(), nullptr);
    Write(folder + "mods.inc", "; What every module shares.\r\n.equ LED_PORT, 3\r\n.equ STEPS, 40\r\n");
    std::string project = "[VeltaneTool]\r\nVersion=2.00\r\n\r\n[Project]\r\nPartNumber=KV61A-S28\r\nKind=1\r\n"
                          "SubType=0\r\nOutputName=P\r\nBuildTarget=0\r\nMaxErrors=100\r\nMaxWarnings=100\r\n"
                          "Incremental=1\r\nScriptMode=2\r\n\r\n[Device]\r\nClock=8\r\n\r\n[Files.Application]\r\n";
    for (int n = 0; n < sources; n++) {
        const std::string name = SourceName(n, sources);
        std::string text = "; " + name + "\r\n";
        if (n < sources / 2)
            text += ".include \"mods.inc\"\r\n";
        char line[64];
        // Each source in a block of its own: 480 of them fill the code space.
        snprintf(line, sizeof line, ".org 0x%04X\r\n", n * 0x80);
        text += line;
        for (int i = 0; i < 40; i++) {
            snprintf(line, sizeof line, "        LDI A, %d\r\n", (n + i) & 0xFF);
            text += line;
        }
        text += "        RET\r\n";
        Write(folder + name, text);
        project += "File" + std::to_string(n + 1) + "=" + name + "\r\n";
    }
    project += "File" + std::to_string(sources + 1) + "=mods.inc\r\n";
    Write(folder + "P.wbi", project);
    return folder + "P.wbi";
}

// The owner of the component: counts the sources it says it compiles.
int g_compiled = 0;
LRESULT CALLBACK OwnerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == PM_WM_NOTIFY && (wParam == 0 || wParam == CU_RECORD_LONG) && lParam) {
        const auto* record = reinterpret_cast<const tagMessageRecord*>(lParam);
        if (strncmp(record->text, "Compiling ", 10) == 0)
            ++g_compiled;
        return 1;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

struct Component {
    HMODULE module = nullptr;
    I_ProjectMgr* mgr = nullptr;
    explicit Component(HWND owner)
    {
        module = LoadLibraryExA((Folder() + PROJECTMGR_DLL_NAME).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
        auto create = module ? reinterpret_cast<PFN_CreateProjectMgrInstance>(
                                   reinterpret_cast<void (*)()>(GetProcAddress(module, PROJECTMGR_ENTRY_NAME)))
                             : nullptr;
        I_ProjectAgent* agent = nullptr;
        if (create && create(owner, &agent) && agent && agent->GetInterface(PROJECTMGR_INTERFACE_ID, &mgr) == 1 && mgr)
            mgr->Init(1);
    }
    ~Component()
    {
        if (mgr)
            mgr->Release();
        if (module)
            FreeLibrary(module);
    }
};

// The folder (with its trailing backslash) and all in it.
void RemoveTree(const std::string& folder)
{
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((folder + "*").c_str(), &fd);
    for (BOOL more = h != INVALID_HANDLE_VALUE; more; more = FindNextFileA(h, &fd)) {
        const std::string name = fd.cFileName;
        if (name == "." || name == "..")
            continue;
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            RemoveTree(folder + name + "\\");
        else
            DeleteFileA((folder + name).c_str());
    }
    if (h != INVALID_HANDLE_VALUE)
        FindClose(h);
    RemoveDirectoryA(folder.c_str());
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

struct Figures {
    double full = 0, firstCheck = 0, check = 0, include = 0, one = 0;
    int includeCompiled = 0;
    bool ok = true;
};

Figures Measure(HWND owner, const std::string& folder, int sources)
{
    Figures f;
    const std::string project = WriteProject(folder, sources);
    std::vector<double> full, firstCheck, check, include, one;
    auto time = [&](std::vector<double>& into, const std::function<BOOL()>& step) {
        const double t0 = bench::Now();
        const BOOL result = step();
        into.push_back((bench::Now() - t0) * 1000);
        return result;
    };
    bool opened = true;
    for (int run = 0; run < kRuns && opened; run++) {
        {
            Component pm(owner);
            if (!pm.mgr || !pm.mgr->OpenProject(project.c_str())) {
                printf("the project of %d sources could not be opened\n", sources);
                opened = f.ok = false;
                break;
            }
            f.ok = time(full, [&] { return pm.mgr->Build(TRUE); }) && f.ok;
            pm.mgr->CloseProject(FALSE, nullptr);
        }
        // A component of its own, as the next start of the program has.
        Component pm(owner);
        if (!pm.mgr || !pm.mgr->OpenProject(project.c_str())) {
            opened = f.ok = false;
            break;
        }
        f.ok = !time(firstCheck, [&] { return pm.mgr->IsBuildNeeded(); }) && f.ok;
        for (int i = 0; i < 20; i++)
            f.ok = !time(check, [&] { return pm.mgr->IsBuildNeeded(); }) && f.ok;
        Touch(folder + "mods.inc");
        g_compiled = 0;
        f.ok = time(include, [&] { return pm.mgr->Build(FALSE); }) && f.ok;
        f.includeCompiled = g_compiled;
        Touch(folder + SourceName(sources - 1, sources));
        f.ok = time(one, [&] { return pm.mgr->Build(FALSE); }) && f.ok;
        pm.mgr->CloseProject(FALSE, nullptr);
    }
    // Still timed: a build needed where none should be (a listed file's time past the outputs').
    if (!f.ok)
        printf("a build or a check of the project of %d sources did not answer as it should\n", sources);
    f.full = Median(full);
    f.firstCheck = Median(firstCheck);
    f.check = Median(check);
    f.include = Median(include);
    f.one = Median(one);
    return f;
}

// The program's message loop (CWinThread::Run) until the frame's build ended and nothing is
// left to do: the idle work once the queue is empty, again after a message that counts.
void SettleBuild(CMainFrame* pFrame)
{
    CWinThread* pThread = AfxGetThread();
    BOOL bIdle = TRUE;
    LONG lIdle = 0;
    for (;;) {
        MSG msg;
        while (bIdle && !PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE))
            if (!pThread->OnIdle(lIdle++))
                bIdle = FALSE;
        if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (!pFrame->m_bBuilding)
                return;
            MsgWaitForMultipleObjects(0, nullptr, FALSE, INFINITE, QS_ALLINPUT);
            continue;
        }
        if (!pThread->PreTranslateMessage(&msg)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        if (pThread->IsIdleMessage(&msg)) {
            bIdle = TRUE;
            lIdle = 0;
        }
    }
}

struct IdeFigures {
    double check = 0, full = 0, include = 0, unanswered = 0;
    bool ok = true;
};

// The project (built by Measure) opened in the IDE's main window, and each command timed.
IdeFigures MeasureIde(CMainFrame* pFrame, const std::string& folder, int sources)
{
    IdeFigures f;
    if (!pFrame->OpenProject((folder + "P.wbi").c_str())) {
        printf("the project of %d sources could not be opened in the IDE\n", sources);
        f.ok = false;
        return f;
    }
    bench::Pump();
    std::vector<double> check, full, include;
    auto command = [&](std::vector<double>& into, UINT nID) {
        const double t0 = bench::Now();
        bench::AnswerProbe probe(pFrame->m_hWnd, 50);
        pFrame->SendMessage(WM_COMMAND, nID);
        SettleBuild(pFrame);
        into.push_back((bench::Now() - t0) * 1000);
        f.unanswered = std::max(f.unanswered, probe.Stop());
        f.ok = f.ok && !pFrame->m_bBuildError;
    };
    // Not counted: the window's first build after the open (its first paint of the Build page).
    std::vector<double> first;
    command(first, ID_PROJECT_BUILD);
    for (int run = 0; run < kIdeRuns; run++) {
        command(check, ID_PROJECT_BUILD);
        command(full, ID_PROJECT_REBUILD_ALL);
        Touch(folder + "mods.inc");
        command(include, ID_PROJECT_BUILD);
    }
    pFrame->CloseProject(FALSE);
    bench::Pump();
    if (!f.ok)
        printf("a build of the project of %d sources in the IDE failed\n", sources);
    f.check = Median(check);
    f.full = Median(full);
    f.include = Median(include);
    return f;
}

} // namespace

int main(int argc, char** argv)
{
    setvbuf(stdout, nullptr, _IONBF, 0);
    vt::PrepareTestProcess(&argc, argv);
    vt::TestApp<CAsmIDEApp> app;
    WNDCLASSA wc = {};
    wc.lpfnWndProc = OwnerProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "BuildCheckBenchOwner";
    RegisterClassA(&wc);
    HWND owner = CreateWindowA(wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    const std::string root = std::string(temp) + "vt_build_check_bench_" + std::to_string(GetCurrentProcessId()) + "\\";
    CreateDirectoryA(root.c_str(), nullptr);
    const Figures small = Measure(owner, root + "p120\\", 120);
    const Figures big = Measure(owner, root + "p480\\", 480);
    struct Row {
        const char* name;
        double a, b;
    } rows[] = {
        {"full build", small.full, big.full},
        {"check after the open", small.firstCheck, big.firstCheck},
        {"check again", small.check, big.check},
        {"build, include touched", small.include, big.include},
        {"build, one player touched", small.one, big.one},
    };
    bool over = false;
    for (const Row& r : rows) {
        const double ratio = r.a > 0 ? r.b / r.a : 0;
        over = over || ratio > 4.0;
        printf("  %-26s 120 sources %8.2f ms   480 sources %8.2f ms   480/120 %5.2f (sizes 4; goal <= 4)\n", r.name, r.a,
               r.b, ratio);
    }
    printf("  the include touched: %d of 120 sources compiled, %d of 480\n", small.includeCompiled, big.includeCompiled);

    // The same projects, built, through the IDE's main window.
    IdeFigures ideSmall, ideBig;
    CMainFrame* pFrame = bench::MakeIdeFrame(1280, 1000);
    if (!pFrame || !pFrame->InitProjectManager()) {
        printf("the IDE's main window could not be made with its project manager\n");
        ideSmall.ok = false;
    } else {
        app.RegisterDocTemplates();
        // No question is expected; one that comes is answered, not waited for.
        vt::ModalAnswerer answerer{IDNO};
        ideSmall = MeasureIde(pFrame, root + "p120\\", 120);
        ideBig = MeasureIde(pFrame, root + "p480\\", 480);
    }
    const Row ideRows[] = {
        {"IDE: F7, up to date", ideSmall.check, ideBig.check},
        {"IDE: Rebuild All", ideSmall.full, ideBig.full},
        {"IDE: F7, include touched", ideSmall.include, ideBig.include},
    };
    for (const Row& r : ideRows) {
        const double ratio = r.a > 0 ? r.b / r.a : 0;
        over = over || ratio > 4.0;
        printf("  %-26s 120 sources %8.2f ms   480 sources %8.2f ms   480/120 %5.2f (sizes 4; goal <= 4)\n", r.name, r.a,
               r.b, ratio);
    }
    const double longest = std::max(ideSmall.unanswered, ideBig.unanswered);
    over = over || longest > kAnswerGoalMs;
    printf("  longest the main window did not answer: 120 sources %.0f ms, 480 sources %.0f ms (goal: %.0f ms or less)\n",
           ideSmall.unanswered, ideBig.unanswered, kAnswerGoalMs);
    printf(over ? "a figure is over its goal\n" : "every figure within its goal\n");
    if (pFrame)
        pFrame->DestroyWindow();
    RemoveTree(root);
    DestroyWindow(owner);
    return small.ok && big.ok && ideSmall.ok && ideBig.ok ? 0 : 1;
}
