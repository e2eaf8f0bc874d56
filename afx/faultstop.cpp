// A callback the system dispatches (window creation, a hook, a timer, a window procedure) runs
// inside the system's handler of exceptions, and under Wine that handler takes a fault and goes
// on: the program ran on over half-made state (a frame freed mid-load), and died later far from
// the cause, or saved what it should not. A vectored handler sees every exception before any
// frame's handler; it stops the program at the fault instead.
#include "afx/faultstop.h"
#include <windows.h>
#include <cstdio>
#include <cstring>

namespace {

const DWORD kStackBufferOverrun = 0xC0000409, kHeapCorruption = 0xC0000374;

const char* FaultName(DWORD dwCode)
{
    switch (dwCode) {
    case EXCEPTION_ACCESS_VIOLATION: return "an access violation";
    case EXCEPTION_IN_PAGE_ERROR: return "a page that could not be read in";
    case EXCEPTION_ILLEGAL_INSTRUCTION: return "an illegal instruction";
    case EXCEPTION_PRIV_INSTRUCTION: return "a privileged instruction";
    case EXCEPTION_INT_DIVIDE_BY_ZERO: return "an integer division by zero";
    case EXCEPTION_INT_OVERFLOW: return "an integer overflow";
    case EXCEPTION_ARRAY_BOUNDS_EXCEEDED: return "an array bound exceeded";
    case EXCEPTION_DATATYPE_MISALIGNMENT: return "misaligned data";
    case EXCEPTION_STACK_OVERFLOW: return "a stack overflow";
    case EXCEPTION_FLT_DIVIDE_BY_ZERO: return "a floating-point division by zero";
    case EXCEPTION_FLT_INVALID_OPERATION: return "an invalid floating-point operation";
    case EXCEPTION_FLT_OVERFLOW: return "a floating-point overflow";
    case EXCEPTION_FLT_STACK_CHECK: return "a floating-point stack fault";
    case kStackBufferOverrun: return "a stack buffer overrun";
    case kHeapCorruption: return "a corrupted heap";
    default: return nullptr;
    }
}

char g_szSystem[MAX_PATH], g_szWindows[MAX_PATH];
HMODULE g_hCrt[2];

bool StartsNoCase(const char* psz, const char* pszPrefix)
{
    const size_t n = strlen(pszPrefix);
    return n && _strnicmp(psz, pszPrefix, n) == 0;
}

// The module holding an address, or NULL when no image holds it (the heap, a freed object's
// table, a wild pointer).
HMODULE ModuleAt(const void* p)
{
    MEMORY_BASIC_INFORMATION mbi = {};
    if (!::VirtualQuery(p, &mbi, sizeof mbi) || mbi.Type != MEM_IMAGE)
        return nullptr;
    return static_cast<HMODULE>(mbi.AllocationBase);
}

// Code of the program: its own modules (those outside the system's folders), the C runtime
// working for it, and whatever runs outside every module. The system's own code probes memory
// and takes the fault by design; the program's never does.
bool IsProgramCode(const void* p)
{
    HMODULE hModule = ModuleAt(p);
    if (!hModule || hModule == ::GetModuleHandleA(nullptr) || hModule == g_hCrt[0] || hModule == g_hCrt[1])
        return true;
    char szPath[MAX_PATH] = "";
    if (!::GetModuleFileNameA(hModule, szPath, sizeof szPath))
        return false;
    return !StartsNoCase(szPath, g_szSystem) && !StartsNoCase(szPath, g_szWindows);
}

void Write(const char* psz)
{
    DWORD dw = 0;
    HANDLE hErr = ::GetStdHandle(STD_ERROR_HANDLE);
    if (hErr && hErr != INVALID_HANDLE_VALUE)
        ::WriteFile(hErr, psz, (DWORD)strlen(psz), &dw, nullptr);
    ::OutputDebugStringA(psz);
}

// The calls the fault happened in, innermost first, as module+offset (on x64, where every
// function's unwind data is at hand).
void AppendCalls(const CONTEXT* pContext, char* psz, size_t cch)
{
#ifdef _WIN64
    CONTEXT context = *pContext;
    size_t n = strlen(psz);
    for (int i = 0; i < 24 && context.Rip && n + 80 < cch; i++) {
        HMODULE hModule = ModuleAt(reinterpret_cast<const void*>(context.Rip));
        char szModule[MAX_PATH] = "no module";
        if (hModule)
            ::GetModuleFileNameA(hModule, szModule, sizeof szModule);
        const char* pszModule = strrchr(szModule, '\\') ? strrchr(szModule, '\\') + 1 : szModule;
        n += (size_t)snprintf(psz + n, cch - n, "  in %s+0x%llx\n", pszModule,
                              (unsigned long long)(context.Rip - reinterpret_cast<DWORD64>(hModule)));
        DWORD64 nBase = 0;
        if (PRUNTIME_FUNCTION pFunction = ::RtlLookupFunctionEntry(context.Rip, &nBase, nullptr)) {
            PVOID pHandlerData = nullptr;
            DWORD64 nFrame = 0;
            ::RtlVirtualUnwind(UNW_FLAG_NHANDLER, nBase, context.Rip, pFunction, &context, &pHandlerData, &nFrame,
                               nullptr);
        } else {
            // A leaf function, or no code at all (a call through a freed object): the return
            // address is at the top of the stack.
            MEMORY_BASIC_INFORMATION mbi = {};
            if (!::VirtualQuery(reinterpret_cast<void*>(context.Rsp), &mbi, sizeof mbi) || mbi.State != MEM_COMMIT)
                break;
            context.Rip = *reinterpret_cast<const DWORD64*>(context.Rsp);
            context.Rsp += 8;
        }
    }
#else
    (void)pContext;
    (void)psz;
    (void)cch;
#endif
}

LONG CALLBACK StopAtFault(EXCEPTION_POINTERS* pInfo)
{
    const EXCEPTION_RECORD* pRecord = pInfo->ExceptionRecord;
    const char* pszFault = FaultName(pRecord->ExceptionCode);
    if (!pszFault || !IsProgramCode(pRecord->ExceptionAddress))
        return EXCEPTION_CONTINUE_SEARCH;
    char szProgram[MAX_PATH] = "", szModule[MAX_PATH] = "no module";
    ::GetModuleFileNameA(nullptr, szProgram, sizeof szProgram);
    const char* pszProgram = strrchr(szProgram, '\\') ? strrchr(szProgram, '\\') + 1 : szProgram;
    const auto pAt = reinterpret_cast<ULONG_PTR>(pRecord->ExceptionAddress);
    ULONG_PTR nOffset = pAt;
    if (HMODULE hModule = ModuleAt(pRecord->ExceptionAddress)) {
        ::GetModuleFileNameA(hModule, szModule, sizeof szModule);
        nOffset = pAt - reinterpret_cast<ULONG_PTR>(hModule);
    }
    const char* pszModule = strrchr(szModule, '\\') ? strrchr(szModule, '\\') + 1 : szModule;
    char szAccess[96] = "";
    if ((pRecord->ExceptionCode == EXCEPTION_ACCESS_VIOLATION || pRecord->ExceptionCode == EXCEPTION_IN_PAGE_ERROR)
        && pRecord->NumberParameters >= 2) {
        const ULONG_PTR nKind = pRecord->ExceptionInformation[0];
        snprintf(szAccess, sizeof szAccess, " %s address 0x%llx",
                 nKind == 0 ? "reading" : nKind == 8 ? "executing" : "writing",
                 (unsigned long long)pRecord->ExceptionInformation[1]);
    }
    char szReport[4096];
    snprintf(szReport, sizeof szReport,
             "%s stopped at a fault: %s (exception 0x%08lX)%s, at 0x%llx (%s+0x%llx), thread %lu.\n", pszProgram,
             pszFault, (unsigned long)pRecord->ExceptionCode, szAccess, (unsigned long long)pAt, pszModule,
             (unsigned long long)nOffset, (unsigned long)::GetCurrentThreadId());
    AppendCalls(pInfo->ContextRecord, szReport, sizeof szReport);
    Write(szReport);
    ::TerminateProcess(::GetCurrentProcess(), pRecord->ExceptionCode);
    return EXCEPTION_CONTINUE_SEARCH;
}

} // namespace

void AfxStopAtFaults()
{
    static PVOID s_pHandler = nullptr;
    if (s_pHandler)
        return;
    ::GetSystemDirectoryA(g_szSystem, sizeof g_szSystem);
    ::GetWindowsDirectoryA(g_szWindows, sizeof g_szWindows);
    g_hCrt[0] = ::GetModuleHandleA("msvcrt.dll");
    g_hCrt[1] = ::GetModuleHandleA("ucrtbase.dll");
    s_pHandler = ::AddVectoredExceptionHandler(1, StopAtFault);
}
