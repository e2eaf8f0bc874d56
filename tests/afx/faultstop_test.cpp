// A fault in the program's code stops it at once with its report, even inside a callback whose
// dispatcher would take the fault and go on; exceptions that are handled by design go on.
#include <gtest/gtest.h>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include "afx/faultstop.h"
#include "tests/harness/harness.h"

namespace {

const char* const kChildVar = "VT_FAULTSTOP_CHILD";

// Read through a volatile, so that the compiler leaves the store as it is.
int* volatile g_pNowhere = nullptr;

LRESULT CALLBACK FaultAtCreate(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == WM_CREATE)
        *g_pNowhere = 1;
    return ::DefWindowProcA(hWnd, uMsg, wParam, lParam);
}

void CALLBACK FaultAtTimer(HWND, UINT, UINT_PTR, DWORD)
{
    *g_pNowhere = 1;
}

// What the child does: first what must not stop it, then the fault in a callback; a line
// after it says it ran on.
void RunChild(const std::string& where)
{
    AfxStopAtFaults();
    // The system's probes of memory, debug output and C++ exceptions are handled by design.
    EXPECT_TRUE(::IsBadReadPtr(nullptr, 4));
    EXPECT_EQ(0, ::lstrlenA(reinterpret_cast<LPCSTR>(16)));
    ::OutputDebugStringA("debug output\n");
    try {
        throw std::runtime_error("caught");
    } catch (const std::exception&) {
    }
    fprintf(stderr, "before the fault\n");
    fflush(stderr);
    if (where == "create") {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = FaultAtCreate;
        wc.hInstance = ::GetModuleHandleA(nullptr);
        wc.lpszClassName = "VtFaultAtCreate";
        ::RegisterClassA(&wc);
        HWND hWnd = ::CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                      wc.hInstance, nullptr);
        fprintf(stderr, "ran on after the fault (window %p)\n", static_cast<void*>(hWnd));
    } else {
        ::SetTimer(nullptr, 0, 1, FaultAtTimer);
        MSG msg;
        for (int i = 0; i < 200 && ::GetMessageA(&msg, nullptr, 0, 0); i++)
            ::DispatchMessageA(&msg);
        fprintf(stderr, "ran on after the fault\n");
    }
    fflush(stderr);
}

TEST(FaultStop, AFaultInACallbackStopsTheProgramWithItsReport)
{
    const char* pszChild = getenv(kChildVar);
    if (pszChild) {
        RunChild(pszChild);
        return;
    }
    char szSelf[MAX_PATH] = "";
    ::GetModuleFileNameA(nullptr, szSelf, MAX_PATH);
    vt::TempDir dir;
    for (const char* where : { "create", "timer" }) {
        SCOPED_TRACE(where);
        const std::string out = dir.File(std::string(where) + ".txt");
        ::SetEnvironmentVariableA(kChildVar, where);
        vt::ChildProcess child;
        const bool bStarted = child.Start(szSelf, std::string("\"") + szSelf
                                                      + "\" --gtest_filter=FaultStop.AFaultInACallbackStopsTheProgramWithItsReport",
                                          0, nullptr, out.c_str());
        ::SetEnvironmentVariableA(kChildVar, nullptr);
        ASSERT_TRUE(bStarted);
        const long nExit = child.Wait(60000);
        const std::string report = vt::ReadFileBytes(out);
        EXPECT_EQ((long)EXCEPTION_ACCESS_VIOLATION, nExit) << report;
        EXPECT_NE(std::string::npos, report.find("before the fault")) << report;
        EXPECT_NE(std::string::npos, report.find("stopped at a fault: an access violation (exception 0xC0000005) "
                                                 "writing address 0x0, at 0x"))
            << report;
        EXPECT_EQ(std::string::npos, report.find("ran on")) << report;
    }
}

} // namespace
