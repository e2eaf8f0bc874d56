#include <gtest/gtest.h>
#include <commctrl.h>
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

void vt::PrepareTestProcess(int* argc, char** argv)
{
    ::testing::InitGoogleTest(argc, argv);
    SelectTestsOf(argc, argv);
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES | ICC_BAR_CLASSES};
    InitCommonControlsEx(&icc);
    // A crash in code under test must fail the test, not open Wine's crash dialog.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
}
