// The application object of the windowed editor benchmarks: a registry key
// of its own, removed again at the end.
#pragma once
#include "afx/afx.h"
#include "editor/store/TWKEdit.h"
#include <cstring>
#include <string>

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

// A store's text, put in at once and numbered.
inline void SetText(TWKEdit* e, const std::string& text)
{
    TWKEdit::FreeLines(e->m_pFirstLine);
    e->m_pFirstLine = e->BuildLines(text.c_str());
    e->m_nLineCount = TWKEdit::RenumberLines(e->m_pFirstLine);
}

// Colouring as an assembler source has it: the keywords of the file given,
// block comments between "/*" and "*/", line comments from ";".
inline void SetColouring(TWKEdit* e, const std::string& ini)
{
    e->m_strKeywordFile = ini.c_str();
    e->m_strKeywordsKey = "Keywords";
    strcpy(e->m_szCommentStart1, "/*");
    strcpy(e->m_szCommentEnd1, "*/");
    strcpy(e->m_szCommentStart2, ";");
    e->m_szCommentEnd2[0] = 0;
    e->m_bChroma = e->LoadKeywords();
}

} // namespace bench
