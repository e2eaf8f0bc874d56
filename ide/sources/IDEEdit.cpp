#include "ide/sources/IDEEdit.h"
#include <cstdlib>
#include <cstring>

C_IDEEditLineColorList::~C_IDEEditLineColorList()
{
    free(m_pEntries);
}

BOOL C_IDEEditLineColorList::SetSize(int nCount)
{
    free(m_pEntries);
    m_pEntries = nullptr;
    m_nCount = 0;
    if (nCount <= 0)
        return TRUE;
    m_pEntries = static_cast<Entry*>(calloc((size_t)nCount, sizeof(Entry)));
    if (!m_pEntries)
        return FALSE;
    m_nCount = nCount;
    return TRUE;
}

COLORREF C_IDEEditLineColorList::GetColor(int nLine) const
{
    return IsColorSet(nLine) ? m_pEntries[nLine - 1].cr : m_crDefault;
}

BOOL C_IDEEditLineColorList::IsColorSet(int nLine) const
{
    return nLine >= 1 && nLine <= m_nCount && m_pEntries[nLine - 1].bSet;
}

COLORREF C_IDEEditLineColorList::SetColor(int nLine, COLORREF cr)
{
    if (nLine < 1 || nLine > m_nCount)
        return 0;
    Entry& e = m_pEntries[nLine - 1];
    COLORREF crOld = e.cr;
    e.bSet = 1;
    e.cr = cr;
    return crOld;
}

void C_IDEEditLineColorList::ClearColors()
{
    for (int i = 0; i < m_nCount; i++)
        m_pEntries[i] = Entry{0, 0};
}

void C_IDEEdit::ResetLineColors()
{
    m_BackColors.SetSize(GetLineCount());
    m_TextColors.SetSize(GetLineCount());
    m_BackColors.SetDefaultColor(RGB(255, 255, 255));
}

void C_IDEEdit::ClearLineColors()
{
    m_BackColors.ClearColors();
    m_TextColors.ClearColors();
}

int C_IDEEdit::GetSaveBytes(const TWKEditLine* pLine, LPCSTR* ppszEnd)
{
    *ppszEnd = NULL;
    // A piece of a wrapped over-long line has no line end and writes back joined with the
    // next one: giving it one would split the line.
    const int nEnd = GetLineEndLength();
    if (pLine->pNext && !(pLine->nLength >= nEnd &&
                          memcmp(pLine->pText + pLine->nLength - nEnd, m_szLineEnd, (size_t)nEnd) == 0))
        return pLine->nLength;
    int n = pLine->nLength;
    while (n > 0 && (pLine->pText[n - 1] == '\r' || pLine->pText[n - 1] == '\n'))
        n--;
    if (!(pLine->nLength == n + 2 && pLine->pText[n] == '\r' && pLine->pText[n + 1] == '\n'))
        m_bLineEndsChanged = TRUE;
    *ppszEnd = "\r\n";
    return n;
}

int C_IDEEdit::SaveNormalized(LPCSTR pszPath, const C_FileStamp* pExpect)
{
    // The line ends are made CR LF on the way out: the text the user has stays as it is,
    // line ends and undo log too, whether the write succeeds or fails.
    m_bLineEndsChanged = FALSE;
    int nResult = SaveFile(pszPath, pExpect);
    if (nResult != 0)
        m_bLineEndsChanged = FALSE;
    return nResult;
}
