// The application object of the windowed editor benchmarks: a registry key
// of its own, removed again at the end.
#pragma once
#include "afx/afx.h"

namespace bench {

class CBenchApp : public CWinApp
{
public:
    CBenchApp() : CWinApp("Veltane Tool Bench") { SetRegistryKey("VeltaneToolBench"); }
    ~CBenchApp() override
    {
        WriteProfileString("", nullptr, nullptr);
        RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\VeltaneToolBench");
    }
};

} // namespace bench
