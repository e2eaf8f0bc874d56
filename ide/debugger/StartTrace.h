/*
 * Does nothing unless the VT_START_TRACE environment variable names a file; otherwise each call
 * appends its label to that file, after the milliseconds elapsed since the previous call.
 */
#pragma once
#include <windows.h>
#include <cstdio>
#include <cstdlib>
inline void StartTrace(const char* what)
{
    static FILE* f = getenv("VT_START_TRACE") ? fopen(getenv("VT_START_TRACE"), "a") : nullptr;
    static LARGE_INTEGER freq, last;
    if (!f) return;
    LARGE_INTEGER now; QueryPerformanceCounter(&now);
    if (!freq.QuadPart) { QueryPerformanceFrequency(&freq); last = now; }
    fprintf(f, "%8.1f %s\n", (now.QuadPart - last.QuadPart) * 1000.0 / freq.QuadPart, what); fflush(f);
    last = now;
}
