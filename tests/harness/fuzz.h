// Seeded fuzzing of stored and shared formats: a fixed set of seeds in CI, as many as
// VT_FUZZ_SECONDS allow in a run by hand (from seed VT_FUZZ_FIRST), one seed again with VT_FUZZ_SEED. A failure prints the
// seed and the input; so does a fault that stops the process (before the program's report).
#pragma once
#include <gtest/gtest.h>
#include <windows.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <random>
#include <string>

namespace vt::fuzz {

// The seed being run and its input, as a report gives them.
inline std::string& Input()
{
    static std::string s;
    return s;
}
inline uint32_t& Seed()
{
    static uint32_t n = 0;
    return n;
}

inline LONG CALLBACK PrintInputAtFault(EXCEPTION_POINTERS* pInfo)
{
    const DWORD dwCode = pInfo->ExceptionRecord->ExceptionCode;
    if (dwCode == EXCEPTION_ACCESS_VIOLATION || dwCode == EXCEPTION_STACK_OVERFLOW
        || dwCode == EXCEPTION_INT_DIVIDE_BY_ZERO || dwCode == EXCEPTION_ILLEGAL_INSTRUCTION || dwCode == 0xC0000409) {
        fprintf(stderr, "== fuzz seed %u, exception 0x%08lX; the input:\n%s\n", (unsigned)Seed(),
                (unsigned long)dwCode, Input().c_str());
        fflush(stderr);
    }
    return EXCEPTION_CONTINUE_SEARCH;
}

// Runs one(seed, rng) for each seed: 1..nSeeds in CI, then the seeds of found (inputs a longer
// run found failing once). Prints how many inputs ran.
template <class F>
void Run(const char* pszName, uint32_t nSeeds, F&& one, std::initializer_list<uint32_t> found = {})
{
    const char* pszSeconds = getenv("VT_FUZZ_SECONDS");
    const char* pszSeed = getenv("VT_FUZZ_SEED");
    const DWORD msBudget = pszSeconds ? (DWORD)(atof(pszSeconds) * 1000) : 0;
    uint32_t nFirst = 1, nLast = nSeeds;
    // VT_FUZZ_FIRST: a timed run's first seed, for seeds no run tried before.
    const char* pszFirst = getenv("VT_FUZZ_FIRST");
    if (pszSeed)
        nFirst = nLast = (uint32_t)strtoul(pszSeed, nullptr, 10);
    else if (msBudget) {
        nLast = UINT32_MAX;
        if (pszFirst)
            nFirst = (uint32_t)strtoul(pszFirst, nullptr, 10);
    }
    PVOID hHandler = ::AddVectoredExceptionHandler(1, PrintInputAtFault);
    const DWORD dwStart = ::GetTickCount();
    uint32_t nRun = 0, nFailed = 0;
    // CI's seeds, then those found; one seed again or a timed run, none of them.
    const uint32_t* pFound = pszSeed || msBudget ? found.end() : found.begin();
    uint32_t nSeed = nFirst;
    for (bool bMore = nFirst <= nLast; bMore;) {
        if (msBudget && !pszSeed && ::GetTickCount() - dwStart >= msBudget)
            break;
        Seed() = nSeed;
        Input().clear();
        std::mt19937 rng(nSeed * 2654435761u + 17u);
        const int nPartsBefore = testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
        {
            SCOPED_TRACE(testing::Message() << pszName << " seed " << nSeed << " (VT_FUZZ_SEED=" << nSeed << ")");
            one(nSeed, rng);
        }
        nRun++;
        if (testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count() != nPartsBefore
            && testing::Test::HasFailure()) {
            fprintf(stderr, "== %s failed at seed %u; the input:\n%s\n", pszName, (unsigned)nSeed, Input().c_str());
            nFailed++;
            // A run by hand goes on to find what else fails; CI stops at the first.
            if (!msBudget || nFailed >= 20)
                break;
        }
        if (nSeed < nLast)
            nSeed++;
        else if (pFound != found.end())
            nLast = nSeed = *pFound++;
        else
            bMore = false;
    }
    ::RemoveVectoredExceptionHandler(hHandler);
    printf("== %s: %u inputs in %lu ms, %u failed\n", pszName, (unsigned)nRun,
           (unsigned long)(::GetTickCount() - dwStart), (unsigned)nFailed);
    fflush(stdout);
}

// Numbers a reader meets at its edges.
inline int32_t EdgeInt(std::mt19937& rng)
{
    static const int32_t kEdges[] = { 0, 1, -1, 2, 0x7F, 0x80, 0xFF, 0x7FFF, 0x8000, 0xFFFF, 0x10000, 0x7FFFFFFF,
                                      (int32_t)0x80000000, (int32_t)0xFFFFFFFE, 1000000, -1000000 };
    return rng() % 3 ? kEdges[rng() % (sizeof kEdges / sizeof kEdges[0])] : (int32_t)rng();
}

inline std::string Hex(const std::string& bytes)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string s;
    for (unsigned char c : bytes) {
        s += kDigits[c >> 4];
        s += kDigits[c & 15];
    }
    return s;
}

} // namespace vt::fuzz
