#include "afx/faultstop.h"
#include <gtest/gtest.h>
#include <commctrl.h>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include "tests/harness/test_app.h"

std::vector<vt::HelpRequest>& vt::HelpRequests()
{
    static std::vector<HelpRequest> requests;
    return requests;
}

// A test program may hold the tests of several files, compiled as one (cmake/helpers.cmake):
// --vt_tests_of=<file name> runs those of that file only, as its own program would have. Every
// test's file is the one its TEST macro is in, so no list of names has to be kept by hand.
static void SelectTestsOf(int* argc, char** argv)
{
    static const char kArg[] = "--vt_tests_of=";
    std::string file;
    int kept = 1;
    for (int i = 1; i < *argc; ++i) {
        if (strncmp(argv[i], kArg, sizeof kArg - 1) == 0)
            file = argv[i] + sizeof kArg - 1;
        else
            argv[kept++] = argv[i];
    }
    if (file.empty())
        return;
    *argc = kept;
    argv[kept] = nullptr;
    if (GTEST_FLAG_GET(filter) != "*") {
        fprintf(stderr, "--vt_tests_of does not combine with --gtest_filter\n");
        exit(2);
    }
    auto ofFile = [&file](const char* path) {
        size_t n = strlen(path);
        if (n < file.size() || _stricmp(path + n - file.size(), file.c_str()) != 0)
            return false;
        return n == file.size() || path[n - file.size() - 1] == '/' || path[n - file.size() - 1] == '\\';
    };
    std::string filter;
    const ::testing::UnitTest& all = *::testing::UnitTest::GetInstance();
    for (int i = 0; i < all.total_test_suite_count(); ++i) {
        const ::testing::TestSuite& suite = *all.GetTestSuite(i);
        for (int k = 0; k < suite.total_test_count(); ++k) {
            const ::testing::TestInfo& test = *suite.GetTestInfo(k);
            if (!ofFile(test.file()))
                continue;
            if (!filter.empty())
                filter += ':';
            filter += std::string(suite.name()) + '.' + test.name();
        }
    }
    // A file none of whose tests is here would pass having run nothing.
    if (filter.empty()) {
        fprintf(stderr, "this program holds no test of %s\n", file.c_str());
        exit(2);
    }
    GTEST_FLAG_SET(filter, filter);
}

namespace {

// A test that hangs is ended by ctest's limit without a word of where it stood: once a test has
// run 90 s, the windows of this process are named (a box nobody answers, a dialog still up), so
// the log says what it waited on. Read without messages: the thread that owns them may be stuck.
class HangReport : public ::testing::EmptyTestEventListener {
public:
    static constexpr DWORD kAfterMs = 90000;

    HangReport()
    {
        if (HANDLE thread = CreateThread(nullptr, 0, Watch, this, 0, nullptr))
            CloseHandle(thread);
    }
    void OnTestStart(const ::testing::TestInfo& test) override
    {
        snprintf(m_name, sizeof m_name, "%s.%s", test.test_suite_name(), test.name());
        m_start = GetTickCount();
        m_running = true;
    }
    void OnTestEnd(const ::testing::TestInfo&) override { m_running = false; }

private:
    static std::string TextOf(HWND hwnd)
    {
        wchar_t wide[256] = L"";
        InternalGetWindowText(hwnd, wide, 256);
        char text[512] = "";
        WideCharToMultiByte(CP_UTF8, 0, wide, -1, text, sizeof text, nullptr, nullptr);
        for (char* p = text; *p; ++p)
            if (*p == '\n' || *p == '\r')
                *p = ' ';
        return text;
    }
    static void Name(HWND hwnd, int depth)
    {
        char cls[64] = "";
        GetClassNameA(hwnd, cls, sizeof cls);
        fprintf(stderr, "%*s%p %s \"%s\"%s%s\n", 2 + 2 * depth, "", static_cast<void*>(hwnd), cls, TextOf(hwnd).c_str(),
                IsWindowVisible(hwnd) ? "" : " hidden", IsWindowEnabled(hwnd) ? "" : " disabled");
    }
    static BOOL CALLBACK NameTop(HWND hwnd, LPARAM)
    {
        DWORD pid = 0;
        GetWindowThreadProcessId(hwnd, &pid);
        if (pid != GetCurrentProcessId() || !IsWindowVisible(hwnd))
            return TRUE;
        Name(hwnd, 0);
        // A box's or dialog's controls say which it is.
        char cls[64] = "";
        GetClassNameA(hwnd, cls, sizeof cls);
        if (strcmp(cls, "#32770") == 0)
            for (HWND child = GetWindow(hwnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
                Name(child, 1);
        return TRUE;
    }
    static DWORD WINAPI Watch(LPVOID param)
    {
        auto* self = static_cast<HangReport*>(param);
        DWORD reported = 0;
        for (;;) {
            Sleep(1000);
            const DWORD start = self->m_start;
            if (!self->m_running || start == reported || GetTickCount() - start < kAfterMs)
                continue;
            reported = start;
            fprintf(stderr, "== %s has run %lu s; the shown windows of this process:\n", self->m_name,
                    static_cast<unsigned long>((GetTickCount() - start) / 1000));
            EnumWindows(NameTop, 0);
            fflush(stderr);
        }
    }

    std::atomic<bool> m_running{false};
    std::atomic<DWORD> m_start{0};
    char m_name[256] = "";
};

} // namespace

void vt::PrepareTestProcess(int* argc, char** argv)
{
    ::testing::InitGoogleTest(argc, argv);
    SelectTestsOf(argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new HangReport);
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES | ICC_BAR_CLASSES};
    InitCommonControlsEx(&icc);
    // A crash in code under test must fail the test, not open Wine's crash dialog; a fault in a
    // callback the system dispatches stops it as it stops the program.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    AfxStopAtFaults();
}
