// Keyword colouring: settings, the keyword file and its hashed table, word
// boundaries, comment delimiters and quoted strings.
#include "editor/store/TWKEdit.h"
#include "editor/store/TWKEditColour.h"
#include "afx/app.h"
#include "afx/file.h"
#include "files/UserFile.h"
#include "support/system/FileStamp.h"
#include <climits>
#include <mutex>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// The keyword file's names too long for the table, and the answers found
// for words of that length, kept until the keywords are loaded again: a
// paint asks for every long word of every row.
struct TWKEditLongWords
{
    std::unordered_set<std::string> names;   // in capitals
    std::unordered_map<std::string, COLORREF> answers;   // CLR_INVALID: not a keyword
    std::vector<bool> lengths;   // lengths[n]: a name of n characters is listed
};

namespace {

const int kKeyListSize = 39321;
const int kFoldBufferSize = 16416;
const int kMaxKeywordLen = 23;          // longer names are not kept in the table
const int kMaxSlotsUsed = TWK_KEYWORD_SLOTS - 1;   // one slot always stays free

// Copies at most nSize - 1 characters: a longer setting is cut.
void CopyCut(char* pDest, LPCSTR pszSrc, size_t nSize)
{
    size_t n = strlen(pszSrc);
    if (n >= nSize)
        n = nSize - 1;
    memcpy(pDest, pszSrc, n);
    pDest[n] = '\0';
}

void UpperAscii(char* p, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        if (p[i] >= 'a' && p[i] <= 'z')
            p[i] = (char)(p[i] - 'a' + 'A');
}

BOOL IsQuoteMark(char c) { return c == '"' || c == '\''; }

std::string PrivateString(LPCSTR pszSection, LPCSTR pszKey, LPCSTR pszDefault, LPCSTR pszFile)
{
    char buf[512];
    GetPrivateProfileStringA(pszSection, pszKey, pszDefault, buf, sizeof buf, pszFile);
    return buf;
}

} // namespace

int TWKEdit::LoadChromaSettings()
{
    ReadChromaSettings();
    LoadKeywords();
    return 0;
}

void TWKEdit::ReadChromaSettings()
{
    FreeKeywords();
    LPCSTR s = m_strSection;
    m_strKeywordsKey = "Keywords";
    m_strKeywordFile = ProfileString(s, m_strKeywordsKey, "Default.ini");

    CFileStatus st;
    if (!m_strKeywordFile.IsEmpty() && CFile::GetStatus(m_strKeywordFile, st))
        m_strKeywordFile = st.m_szFullName;
    else
    {
        char szModule[MAX_PATH];
        DWORD n = GetModuleFileNameA(NULL, szModule, MAX_PATH);
        if (n >= MAX_PATH)
            n = 0;
        szModule[n] = '\0';
        char* slash = strrchr(szModule, '\\');
        CString folder(szModule, slash ? (int)(slash - szModule) + 1 : 0);
        m_strKeywordFile = folder + m_strKeywordFile;
    }

    m_bChroma = ProfileInt(s, "Chroma", 0);
    m_crComment = ParseColor(ProfileString(s, "Comment", "0,128,0"));
    m_crKeyword = ParseColor(ProfileString(s, "Keyword", "0,0,255"));
    m_crQuote = ParseColor(ProfileString(s, "Quote", "255,0,0"));
    m_crDefaultText = ParseColor(ProfileString(s, "Default Text", "0,0,0"));
    m_crBackground = ParseColor(ProfileString(s, "Background", "255,255,255"));

    CopyCut(m_szCommentStart1, ProfileString(s, "Comment Start 1", ""), sizeof m_szCommentStart1);
    CopyCut(m_szCommentStart2, ProfileString(s, "Comment Start 2", ""), sizeof m_szCommentStart2);
    CopyCut(m_szCommentEnd1, ProfileString(s, "Comment End 1", ""), sizeof m_szCommentEnd1);
    CopyCut(m_szCommentEnd2, ProfileString(s, "Comment End 2", ""), sizeof m_szCommentEnd2);

    m_bAutoIndent = ProfileInt(s, "Autoindent", 1);
    m_bCaseSensitive = ProfileInt(s, "Case", 0);

    LoadCharTables();
}

void TWKEdit::LoadCharTables()
{
    FreeKeywordRuns();
    memset(m_ExtraWordChars, 0, sizeof m_ExtraWordChars);
    memset(m_TerminatorChars, 0, sizeof m_TerminatorChars);
    memset(m_StartChars, 0, sizeof m_StartChars);
    if (m_strSection.IsEmpty())
        return;
    struct { LPCSTR key; DWORD* table; } lists[] = {
        { "Extra word chars", m_ExtraWordChars },
        { "Terminator chars", m_TerminatorChars },
        { "Start chars", m_StartChars },
    };
    for (auto& l : lists)
    {
        char buf[256];
        CopyCut(buf, ProfileString(m_strSection, l.key, ""), sizeof buf);
        for (const unsigned char* p = (const unsigned char*)buf; *p; ++p)
            l.table[*p] = *p;
    }
}

COLORREF TWKEdit::ParseColor(LPCSTR pszColor)
{
    unsigned int part[3] = { 0, 0, 0 };
    const char* p = pszColor ? pszColor : "";
    for (int i = 0; i < 3; ++i)
    {
        // Leading blanks and a sign as in atoi; the digits wrap in 32 bits.
        const char* q = p;
        while (*q == ' ' || *q == '\t')
            ++q;
        BOOL bNeg = FALSE;
        if (*q == '-' || *q == '+')
            bNeg = (*q++ == '-');
        unsigned int v = 0;
        while (*q >= '0' && *q <= '9')
            v = v * 10u + (unsigned)(*q++ - '0');
        part[i] = (bNeg ? 0u - v : v) & 0xFF;
        const char* comma = strchr(p, ',');
        if (comma == NULL)
            break;
        p = comma + 1;
    }
    return RGB(part[0], part[1], part[2]);
}

void TWKEdit::FormatColor(COLORREF cr, LPSTR pszBuffer)
{
    sprintf(pszBuffer, "%d,%d,%d", GetRValue(cr), GetGValue(cr), GetBValue(cr));
}

void TWKEdit::FreeLongWords()
{
    delete m_pLongWords;
    m_pLongWords = NULL;
}

BOOL TWKEdit::LookUpLongWord(LPCSTR pszWord, COLORREF* pcr)
{
    if (!m_pLongWords)
    {
        // The names of the keyword section, the whole list however long.
        m_pLongWords = new TWKEditLongWords;
        std::vector<char> list(kKeyListSize);
        for (;;)
        {
            DWORD n = GetPrivateProfileStringA(m_strKeywordsKey, NULL, "", list.data(), (DWORD)list.size(),
                                               m_strKeywordFile);
            if (n + 2 < list.size() || list.size() >= (64u << 20))
                break;
            list.assign(list.size() * 2, '\0');
        }
        for (LPCSTR p = list.data(); *p; p += strlen(p) + 1)
            if (strlen(p) >= (size_t)kMaxKeywordLen)
            {
                std::string name(p);
                UpperAscii(&name[0], name.size());
                if (name.size() >= m_pLongWords->lengths.size())
                    m_pLongWords->lengths.resize(name.size() + 1);
                m_pLongWords->lengths[name.size()] = true;
                m_pLongWords->names.insert(name);
            }
    }
    size_t nWord = strlen(pszWord);
    if (nWord >= m_pLongWords->lengths.size() || !m_pLongWords->lengths[nWord])
        return FALSE;   // no name of the list has its length
    std::string upper(pszWord, nWord);
    UpperAscii(&upper[0], upper.size());
    if (!m_pLongWords->names.count(upper))
        return FALSE;   // the file has no such key: no need to ask it
    auto it = m_pLongWords->answers.find(pszWord);
    if (it == m_pLongWords->answers.end())
    {
        COLORREF cr = PrivateString(m_strKeywordsKey, pszWord, "", m_strKeywordFile).empty()
                          ? CLR_INVALID
                          : GetKeywordColor(pszWord);
        it = m_pLongWords->answers.emplace(pszWord, cr).first;
    }
    if (it->second == CLR_INVALID)
        return FALSE;
    *pcr = it->second;
    return TRUE;
}

void TWKEdit::FreeKeywords()
{
    FreeLongWords();
    FreeKeywordRuns();
    free(m_pKeywordTable);
    m_pKeywordTable = NULL;
    free(m_pFoldBuffer);
    m_pFoldBuffer = NULL;
}

int TWKEdit::HashKeyword(LPCSTR pszWord, int nLength)
{
    unsigned int h = 0;
    int n = nLength < 259 ? nLength : 259;
    for (int i = 0; i < n; ++i)
        h = h * 33u + (unsigned int)(int)(signed char)pszWord[i];
    return (int)(h & 0xFFF);
}

namespace {

// The word list of a keyword file as last read, kept while the file keeps
// its time and size: every store of a file type (each open source) reads
// the same file.
struct KeywordListCache
{
    std::mutex lock;
    std::string strFile, strSection;
    C_FileStamp stamp;
    std::vector<char> keys;
};

KeywordListCache& KeywordLists()
{
    static auto* p = new KeywordListCache;   // never destroyed: stores may outlive static objects
    return *p;
}

// The keys of the section, or of the section named like the file when that
// one is empty, as a double-zero-ended list; FALSE when both are empty.
BOOL ReadKeysOfFile(LPCSTR pszFile, LPCSTR pszSection, std::vector<char>& keys)
{
    keys.assign(kKeyListSize, '\0');
    DWORD n = GetPrivateProfileStringA(pszSection, NULL, "", keys.data(), kKeyListSize, pszFile);
    if (n == 0 || keys[0] == '\0')
    {
        // A file without the keyword section may list its words in a
        // section named like the file.
        char szBase[_MAX_FNAME];
        _splitpath(pszFile, NULL, NULL, szBase, NULL);
        n = GetPrivateProfileStringA(szBase, NULL, "", keys.data(), kKeyListSize, pszFile);
        if (n == 0 || keys[0] == '\0')
            return FALSE;
    }
    keys.resize(n + 2);   // the list and its closing zeros
    keys[n] = keys[n + 1] = '\0';
    return TRUE;
}

BOOL ReadKeywordList(LPCSTR pszFile, LPCSTR pszSection, std::vector<char>& keys)
{
    KeywordListCache& cache = KeywordLists();
    C_FileStamp stamp = C_FileStamp::Of(pszFile);
    {
        std::lock_guard<std::mutex> guard(cache.lock);
        if (stamp.Same(cache.stamp) && cache.strFile == pszFile && cache.strSection == pszSection)
        {
            keys = cache.keys;
            return !keys.empty();
        }
    }
    BOOL bOK = ReadKeysOfFile(pszFile, pszSection, keys);
    if (!bOK)
        keys.clear();
    std::lock_guard<std::mutex> guard(cache.lock);
    cache.strFile = pszFile;
    cache.strSection = pszSection;
    cache.stamp = stamp;
    cache.keys = keys;
    return bOK;
}

} // namespace

int TWKEdit::LoadKeywords()
{
    return BuildKeywordTable();
}

int TWKEdit::BuildKeywordTable()
{
    free(m_pKeywordTable);
    m_pKeywordTable = NULL;
    FreeLongWords();
    FreeKeywordRuns();

    // Read only when it is a file on a disk (the one reader of a user's file says).
    HANDLE h = INVALID_HANDLE_VALUE;
    if (vt::OpenUserFile(m_strKeywordFile, FILE_SHARE_READ, &h))
    {
        m_bChroma = FALSE;
        return 0;
    }
    CloseHandle(h);

    std::vector<char> keys;
    if (!ReadKeywordList(m_strKeywordFile, m_strKeywordsKey, keys))
    {
        m_bChroma = FALSE;
        return 0;
    }

    m_pKeywordTable = (TWKEditKeywordSlot*)calloc(TWK_KEYWORD_SLOTS, sizeof(TWKEditKeywordSlot));
    if (m_pKeywordTable == NULL)
    {
        m_bChroma = FALSE;
        return 0;
    }
    return BuildKeywordTable(m_pKeywordTable, keys.data());
}

int TWKEdit::BuildKeywordTable(TWKEditKeywordSlot* pTable, LPCSTR pszKeyList)
{
    if (pTable == NULL || pszKeyList == NULL)
        return 0;
    FreeKeywordRuns();
    int nUsed = 0;
    for (LPCSTR p = pszKeyList; *p; p += strlen(p) + 1)
    {
        int len = (int)strlen(p);
        if (len > kMaxKeywordLen)
            continue;
        // Probing assumes a free slot: the table never fills up.
        if (nUsed >= kMaxSlotsUsed)
            break;
        char word[kMaxKeywordLen + 1];
        memcpy(word, p, len + 1);
        if (!m_bCaseSensitive)
            UpperAscii(word, len);
        int slot = HashKeyword(word, len);
        while (pTable[slot].szWord[0] != '\0')
            slot = (slot + 1) & (TWK_KEYWORD_SLOTS - 1);
        memcpy(pTable[slot].szWord, word, len + 1);
        pTable[slot].nWordLen = len;
        pTable[slot].crColor = 0xFFFFFFFF;
        ++nUsed;
    }
    return 1;
}

LPSTR TWKEdit::GetNextWord(LPSTR pszText, int* pnLength)
{
    if (pnLength)
        *pnLength = 0;
    if (pszText == NULL)
        return NULL;
    LPCSTR pszNul = pszText + strlen(pszText);
    return NextWordIn(pszText, pszNul, WordsEnd(pszText, pszNul), pnLength);
}

LPCSTR TWKEdit::WordsEnd(LPCSTR pszText, LPCSTR pszNul)
{
    size_t total = (size_t)(pszNul - pszText);
    size_t le = strlen(m_szLineEnd);
    if (le > 0 && total >= le && memcmp(pszNul - le, m_szLineEnd, le) == 0)
        return pszNul - le;
    return pszNul;
}

LPSTR TWKEdit::NextWordIn(LPSTR pszText, LPCSTR pszNul, LPCSTR pszEnd, int* pnLength)
{
    // The line end is left out the same measured from any place of the
    // text, so the caller works the ends out once for a whole line.
    if (pnLength)
        *pnLength = 0;
    if (pszNul - pszText < 2)
        return NULL;
    const char* end = pszEnd;
    auto isWord = [this](char c) { return c == '_' || IsWordChar((unsigned char)c); };
    char* p = pszText;
    while (p < end && !isWord(*p))
        ++p;
    if (p >= end)
        return NULL;
    char* w = p;
    while (p < end && isWord(*p))
    {
        if (p > w && m_StartChars[(unsigned char)*p])
            break;
        BOOL bTerm = m_TerminatorChars[(unsigned char)*p] != 0;
        ++p;
        if (bTerm)
            break;
    }
    if (pnLength)
        *pnLength = (int)(p - w);
    return w;
}

COLORREF TWKEdit::GetKeywordColor(LPCSTR pszWord)
{
    std::string group = PrivateString(m_strKeywordsKey, pszWord, "1", m_strKeywordFile);
    if (group.empty())
        group = "1";
    std::string colour = PrivateString("Colors", group.c_str(), "godzilla", m_strKeywordFile);
    if (colour == "godzilla")
        return m_crKeyword;
    return ParseColor(colour.c_str());
}

int TWKEdit::GetNextColorRun(LPSTR* ppScan, int* pnStart, int* pnEnd)
{
    if (ppScan == NULL || *ppScan == NULL)
        return 0;
    if (m_pKeywordTable == NULL && !LoadKeywords())
        return 0;
    LPCSTR pszNul = *ppScan + strlen(*ppScan);
    return NextColorRunIn(ppScan, pszNul, WordsEnd(*ppScan, pszNul), pnStart, pnEnd);
}

int TWKEdit::NextColorRunIn(LPSTR* ppScan, LPCSTR pszNul, LPCSTR pszEnd, int* pnStart, int* pnEnd)
{
    char* scan = *ppScan;
    char* p = scan;
    for (;;)
    {
        int len = 0;
        char* w = NextWordIn(p, pszNul, pszEnd, &len);
        if (w == NULL)
            return 0;
        char copy[260];
        int nCopy = len < 259 ? len : 259;
        memcpy(copy, w, nCopy);
        copy[nCopy] = '\0';
        if (!m_bCaseSensitive)
            UpperAscii(copy, nCopy);

        COLORREF cr = 0;
        BOOL bKeyword = FALSE;
        if (len < kMaxKeywordLen)
        {
            int slot = HashKeyword(copy, len);
            for (int probes = 0; probes < TWK_KEYWORD_SLOTS; ++probes)
            {
                TWKEditKeywordSlot& s = m_pKeywordTable[slot];
                if (s.szWord[0] == '\0')
                    break;
                if (s.nWordLen == len && (m_bCaseSensitive ? strcmp(s.szWord, copy) == 0
                                                           : _stricmp(s.szWord, copy) == 0))
                {
                    if (s.crColor == 0xFFFFFFFF)
                        s.crColor = GetKeywordColor(copy);
                    cr = s.crColor;
                    bKeyword = TRUE;
                    break;
                }
                slot = (slot + 1) & (TWK_KEYWORD_SLOTS - 1);
            }
        }
        else
            bKeyword = LookUpLongWord(copy, &cr);

        if (bKeyword)
        {
            if (pnStart)
                *pnStart = (int)(w - scan);
            if (pnEnd)
                *pnEnd = (int)(w - scan) + len;
            *ppScan = w;
            m_crKeyword = cr;
            return 1;
        }
        p = w + len;
        if (*p == '\0')
            return 0;
    }
}

// The keyword runs found for the lines last coloured, and the settings they
// rest on besides the text (public, so set by hand as well as loaded).
struct TWKEditKeywordRuns
{
    struct Kept
    {
        std::string text;   // the text the runs were found in, to its NUL
        std::vector<TWKEditKeywordRun> runs;
    };
    std::unordered_map<TWKEditLine*, Kept> lines;
    size_t nBytes = 0;
    const TWKEditKeywordSlot* pTable = NULL;
    BOOL bCaseSensitive = FALSE;
    char szLineEnd[3] = {};
    DWORD extra[256], terminators[256], starts[256];
    CString strFile, strKey;
};

namespace {

// Lines and text kept at most: a paint needs a screenful, a few windows on
// one text a few; a text of a million lines keeps no more.
const size_t kMaxKeywordLines = 1024;
const size_t kMaxKeywordBytes = 4u << 20;

} // namespace

void TWKEdit::FreeKeywordRuns()
{
    delete m_pKeywordRuns;
    m_pKeywordRuns = NULL;
}

int TWKEdit::KeywordRunsOf(TWKEditLine* pLine, LPSTR pszText, const TWKEditKeywordRun** ppRuns)
{
    thread_local std::vector<TWKEditKeywordRun> loose;   // a line without a node: nothing kept
    *ppRuns = NULL;
    if (pszText == NULL || (m_pKeywordTable == NULL && !LoadKeywords()))
        return 0;
    if (!m_pKeywordRuns)
        m_pKeywordRuns = new TWKEditKeywordRuns;
    TWKEditKeywordRuns& all = *m_pKeywordRuns;
    if (all.pTable != m_pKeywordTable || all.bCaseSensitive != m_bCaseSensitive ||
        strcmp(all.szLineEnd, m_szLineEnd) != 0 || memcmp(all.extra, m_ExtraWordChars, sizeof all.extra) != 0 ||
        memcmp(all.terminators, m_TerminatorChars, sizeof all.terminators) != 0 ||
        memcmp(all.starts, m_StartChars, sizeof all.starts) != 0 || all.strFile != m_strKeywordFile ||
        all.strKey != m_strKeywordsKey)
    {
        all.lines.clear();
        all.nBytes = 0;
        all.pTable = m_pKeywordTable;
        all.bCaseSensitive = m_bCaseSensitive;
        CopyCut(all.szLineEnd, m_szLineEnd, sizeof all.szLineEnd);
        memcpy(all.extra, m_ExtraWordChars, sizeof all.extra);
        memcpy(all.terminators, m_TerminatorChars, sizeof all.terminators);
        memcpy(all.starts, m_StartChars, sizeof all.starts);
        all.strFile = m_strKeywordFile;
        all.strKey = m_strKeywordsKey;
    }
    size_t nText = strlen(pszText);
    std::vector<TWKEditKeywordRun>* pRuns = &loose;
    if (pLine)
    {
        auto it = all.lines.find(pLine);
        if (it != all.lines.end())
        {
            if (it->second.text.size() == nText && memcmp(it->second.text.data(), pszText, nText) == 0)
            {
                *ppRuns = it->second.runs.data();
                return (int)it->second.runs.size();
            }
            all.nBytes -= it->second.text.size();
            all.lines.erase(it);
        }
        if (all.lines.size() >= kMaxKeywordLines || all.nBytes + nText > kMaxKeywordBytes)
        {
            all.lines.clear();
            all.nBytes = 0;
        }
        TWKEditKeywordRuns::Kept& kept = all.lines[pLine];
        kept.text.assign(pszText, nText);
        all.nBytes += nText;
        pRuns = &kept.runs;
    }
    pRuns->clear();
    ++m_nKeywordLinesWorked;
    // GetNextColorRun leaves each keyword's colour in m_crKeyword; the
    // caller sets them again as it goes through the runs.
    const COLORREF crBefore = m_crKeyword;
    LPSTR scan = pszText;
    LPCSTR pszNul = pszText + nText, pszEnd = WordsEnd(pszText, pszNul);
    int a = 0, b = 0;
    while (NextColorRunIn(&scan, pszNul, pszEnd, &a, &b))
    {
        int from = (int)(scan - pszText);
        pRuns->push_back({from, from + (b - a), m_crKeyword});
        scan += b - a;
        if (*scan == '\0')
            break;
    }
    m_crKeyword = crBefore;
    *ppRuns = pRuns->data();
    return (int)pRuns->size();
}

LPSTR TWKEdit::FindString(LPSTR pszPattern, LPSTR pszText, int nCount)
{
    if (pszPattern == NULL || pszText == NULL || *pszPattern == '\0' || nCount <= 0)
        return NULL;
    // A pattern without letters is found the same in the text as folded.
    BOOL bLetters = FALSE;
    for (LPCSTR p = pszPattern; *p && !bLetters; ++p)
        bLetters = (*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z');
    if (m_bCaseSensitive || !bLetters)
        return FindFirstExact(pszPattern, pszText, nCount);

    // Fold scratch copies; the caller's pattern and text stay as they are.
    size_t plen = strlen(pszPattern);
    size_t tlen = strnlen(pszText, (size_t)nCount + plen);
    if (tlen >= (size_t)INT_MAX)
        return NULL;
    std::string pat(pszPattern, plen);
    UpperAscii(&pat[0], plen);
    std::vector<char> big;
    char* fold;
    if (tlen < (size_t)kFoldBufferSize)
    {
        if (m_pFoldBuffer == NULL)
            m_pFoldBuffer = (LPSTR)calloc(kFoldBufferSize, 1);
        fold = m_pFoldBuffer;
    }
    else
        fold = NULL;
    if (fold == NULL)
    {
        big.resize(tlen + 1);
        fold = big.data();
    }
    memcpy(fold, pszText, tlen);
    fold[tlen] = '\0';
    UpperAscii(fold, tlen);
    LPSTR hit = FindFirstExact(pat.c_str(), fold, nCount);
    return hit ? pszText + (hit - fold) : NULL;
}

LPSTR TWKEdit::FindLastString(LPCSTR pszPattern, LPCSTR pszText, int nCount)
{
    return FindLastExact(pszPattern, pszText, nCount);
}

int TWKEdit::IsInQuotes(LPCSTR pszText, LPCSTR pszPos)
{
    if (pszText == NULL || pszPos == NULL || pszPos < pszText)
        return 0;
    int count = 0;
    for (LPCSTR p = pszText; p < pszPos && *p; ++p)
    {
        if (!IsQuoteMark(*p))
            continue;
        if (count > 0 && p > pszText && p[-1] == '\\')
            continue;
        ++count;
    }
    if ((count & 1) == 0)
        return 0;
    for (LPCSTR p = pszPos; *p; ++p)
        if (IsQuoteMark(*p) && !(p > pszText && p[-1] == '\\'))
            return 1;
    return 0;
}

int TWKEdit::AddCommentPair(CString strOpen, CString strClose)
{
    if (strOpen.IsEmpty() || strOpen == m_szCommentStart1 || strOpen == m_szCommentStart2)
        return -1;
    for (INT_PTR i = 0; i < m_arrCommentPairs.GetSize(); ++i)
        if (((TWKEditCommentPair*)m_arrCommentPairs.GetAt(i))->strOpen == strOpen)
            return -1;
    TWKEditCommentPair* pPair = new TWKEditCommentPair;
    pPair->strOpen = strOpen;
    pPair->strClose = strClose;
    return 3 + (int)m_arrCommentPairs.Add(pPair);
}

int TWKEdit::FindCommentStart(LPSTR pszText, int nCount, int* pnPair)
{
    if (pszText == NULL)
        return -1;
    LPSTR best = NULL;
    int nPair = 0;
    LPSTR p1 = m_szCommentStart1[0] ? FindString(m_szCommentStart1, pszText, nCount) : NULL;
    LPSTR p2 = m_szCommentStart2[0] ? FindString(m_szCommentStart2, pszText, nCount) : NULL;
    if (p2 && (!p1 || p2 <= p1))
    {
        best = p2;
        nPair = 2;
    }
    else if (p1)
    {
        best = p1;
        nPair = 1;
    }
    if (best == NULL && m_arrCommentPairs.GetSize() == 0)
        return -1;

    LPSTR extra = NULL;
    int nExtra = 0;
    for (INT_PTR i = 0; i < m_arrCommentPairs.GetSize(); ++i)
    {
        TWKEditCommentPair* pPair = (TWKEditCommentPair*)m_arrCommentPairs.GetAt(i);
        if (pPair->strOpen.IsEmpty())
            continue;
        LPSTR pe = FindString((LPSTR)(LPCSTR)pPair->strOpen, pszText, nCount);
        if (pe && (!extra || pe < extra))
        {
            extra = pe;
            nExtra = 3 + (int)i;
        }
    }
    if (extra && (!best || extra < best))
    {
        best = extra;
        nPair = nExtra;
    }
    if (best == NULL || IsInQuotes(pszText, best))
        return -1;
    if (pnPair)
        *pnPair = nPair;
    return (int)(best - pszText);
}

int TWKEdit::FindCommentEnd(LPSTR pszText, int nCount, int nPair)
{
    LPCSTR closer;
    if (nPair == 1)
        closer = m_szCommentEnd1;
    else if (nPair == 2)
        closer = m_szCommentEnd2;
    else if (nPair >= 3 && nPair - 3 < m_arrCommentPairs.GetSize())
        closer = ((TWKEditCommentPair*)m_arrCommentPairs.GetAt(nPair - 3))->strClose;
    else
        return 0;

    int len = (int)strlen(closer);
    if (len == 0)
    {
        m_bInComment = FALSE;
        return nCount;
    }
    if (len > nCount || pszText == NULL)
    {
        m_bInComment = TRUE;
        return nCount;
    }
    LPSTR hit = FindString((LPSTR)closer, pszText, nCount);
    if (hit == NULL || (nPair == 2 && IsInQuotes(pszText, hit)))
    {
        m_bInComment = TRUE;
        return nCount;
    }
    m_bInComment = FALSE;
    return (int)(hit - pszText) + len;
}

int TWKEdit::IsInComment(TWKEditLine* pLine, int* pnPair)
{
    if (pLine == NULL)
        return 0;
    LPSTR x1 = m_szCommentEnd2[0] == '\0' ? m_szCommentStart2 : NULL;
    if (IsInCommentPair(pLine, m_szCommentStart1, m_szCommentEnd1, x1))
    {
        if (pnPair)
            *pnPair = 1;
        return 1;
    }
    LPSTR x2 = m_szCommentEnd1[0] == '\0' ? m_szCommentStart1 : NULL;
    if (IsInCommentPair(pLine, m_szCommentStart2, m_szCommentEnd2, x2))
    {
        if (pnPair)
            *pnPair = 2;
        return 1;
    }
    for (INT_PTR i = 0; i < m_arrCommentPairs.GetSize(); ++i)
    {
        TWKEditCommentPair* pPair = (TWKEditCommentPair*)m_arrCommentPairs.GetAt(i);
        if (IsInCommentPair(pLine, (LPSTR)(LPCSTR)pPair->strOpen, (LPSTR)(LPCSTR)pPair->strClose, NULL))
        {
            if (pnPair)
                *pnPair = 3 + (int)i;
            return 1;
        }
    }
    return 0;
}

namespace {

// How much text above a line the comment walk reads at most (an opener
// further up is not looked for): a paint then costs about what its rows cost.
const int kCommentLookBackBytes = 256 * 1024;

// IsInQuotes for every position of one line, worked out in one pass.
struct LineQuotes
{
    LPCSTR text = NULL;
    std::vector<unsigned char> odd;   // odd[i]: an odd count of quote marks before i
    int nLastFree = -1;               // the last quote mark without a backslash before it

    void Build(LPCSTR pszText, int nLength)
    {
        text = pszText;
        odd.assign((size_t)nLength + 1, 0);
        nLastFree = -1;
        int count = 0;
        int i = 0;
        for (; i < nLength && pszText[i]; ++i)
        {
            odd[i] = (unsigned char)(count & 1);
            if (!IsQuoteMark(pszText[i]))
                continue;
            BOOL bEscaped = i > 0 && pszText[i - 1] == '\\';
            if (!bEscaped)
                nLastFree = i;
            if (!(count > 0 && bEscaped))
                ++count;
        }
        for (; i <= nLength; ++i)
            odd[i] = (unsigned char)(count & 1);
    }
    BOOL In(LPCSTR p) const
    {
        int i = (int)(p - text);
        return i <= nLastFree && odd[i];
    }
};

// FindLastString within a line's own bytes (no NUL among the first n): the
// walk over a line's openers goes on from the last one found, so the line is
// read once, not once for each opener.
LPCSTR LastInLine(LPCSTR pszPattern, LPCSTR pszText, int n)
{
    size_t plen = strlen(pszPattern);
    for (int i = n - 1; i >= 0; --i)
        if (pszText[i] == pszPattern[0] && strncmp(pszText + i, pszPattern, plen) == 0)
            return pszText + i;
    return NULL;
}

} // namespace

// What the comment walks read of a line: a hash of its bytes and the line
// above it, and since when (in the count of TWKEditCommentStates::dwEpoch)
// the line has been so. Looked at again once in each epoch a line is met.
struct TWKEditLinePrint
{
    unsigned long long hash = 0;
    TWKEditLine* pPrev = NULL;
    DWORD dwSince = 0;     // 0: none taken yet
    DWORD dwChecked = 0;
};

// A kept comment state: -1 for a line outside a comment; otherwise the
// bytes from the line holding the opener down to the line above (the
// look-back a state may still reach). It rests on the line's link to the
// line above and on the lines its walk reads (up to an empty line or the
// look-back): it holds while each of them has been as it is since before
// the state was found.
struct TWKEditKeptState
{
    int nState;
    DWORD dwFound;   // the epoch it was found in
    DWORD dwValid;   // the last epoch it was seen to hold in
    DWORD dwRests;   // the latest dwSince among the lines it rests on, as then
};

// The prints by line, in one table of open addressing: a walk takes one for
// each line it reads, and a node of its own each cost more than reading the
// line. Prints are dropped all at once, never one by one.
class TWKEditPrintTable
{
public:
    // The line's print, a fresh one (dwSince 0) when it has none; good until
    // the next call.
    TWKEditLinePrint& At(TWKEditLine* pLine)
    {
        if ((m_nUsed + 1) * 2 > m_slots.size())
            Grow();
        size_t mask = m_slots.size() - 1;
        size_t i = (size_t)(((unsigned long long)(UINT_PTR)pLine * 0x9E3779B97F4A7C15ull) >> 32) & mask;
        while (m_slots[i].pLine != NULL && m_slots[i].pLine != pLine)
            i = (i + 1) & mask;
        if (m_slots[i].pLine == NULL)
        {
            m_slots[i].pLine = pLine;
            m_slots[i].print = TWKEditLinePrint();
            ++m_nUsed;
        }
        return m_slots[i].print;
    }
    size_t size() const { return m_nUsed; }
    void clear()
    {
        std::vector<Slot>().swap(m_slots);
        m_nUsed = 0;
    }

private:
    struct Slot
    {
        TWKEditLine* pLine;
        TWKEditLinePrint print;
    };
    void Grow()
    {
        std::vector<Slot> old;
        old.swap(m_slots);
        m_slots.assign(old.empty() ? 1024 : old.size() * 2, Slot{NULL, TWKEditLinePrint()});
        m_nUsed = 0;
        for (const Slot& slot : old)
            if (slot.pLine != NULL)
                At(slot.pLine) = slot.print;
    }
    std::vector<Slot> m_slots;
    size_t m_nUsed = 0;
};

// The comment states found for the lines of one delimiter pair.
struct TWKEditCommentPairStates
{
    std::string strKey;   // opener, closer and other opener
    std::unordered_map<TWKEditLine*, TWKEditKeptState> lines;
};

// Every pair's states, the prints of the lines they rest on, and what they
// were found for. An epoch ends with each change of the text: a state is
// not dropped then, but looked at again when it is next asked for, and
// holds when the lines it rests on are as they were; so an edit costs the
// next paint the lines from the edited one down, not all.
struct TWKEditCommentStates
{
    DWORD dwEpoch = 1;
    DWORD dwChanges = 0;
    TWKEditLine* pFirst = NULL;
    int nLineCount = 0;
    std::string strSettings;
    TWKEditPrintTable prints;
    std::vector<TWKEditCommentPairStates> pairs;
};

namespace {

const int kOutside = -1;
// Lines kept at most: a paint needs a screenful, the walk above it a part.
const size_t kMaxKeptLines = 1 << 16;
// Prints kept at most: the lines of a few walks (a paint's reads some
// thousands at most; the table is then 4 MB). Dropping them is safe: a line
// without a print counts as changed now.
const size_t kMaxPrints = 1 << 15;
// Lines a kept state is looked at over at most: where a walk holds more
// (short lines without an empty one among them), working the states out
// again costs less than looking at each line's print. The walks take prints
// only of the lines near a line asked about.
const int kMaxCheckedLines = 4096;

void AppendField(std::string& s, LPCSTR psz)
{
    s += psz ? psz : "";
    s += '\0';
}

unsigned long long HashLineBytes(const TWKEditLine* p)
{
    int n = p->pText ? p->nLength : 0;
    const unsigned char* s = (const unsigned char*)p->pText;
    unsigned long long h = 0x9E3779B97F4A7C15ull ^ (unsigned long long)(unsigned)n;
    int i = 0;
    for (; i + 8 <= n; i += 8)
    {
        unsigned long long w;
        memcpy(&w, s + i, 8);
        h = (h ^ w) * 0xFF51AFD7ED558CCDull;
        h ^= h >> 32;
    }
    unsigned long long w = 0;
    if (n > i)
        memcpy(&w, s + i, (size_t)(n - i));
    h = (h ^ w) * 0xC4CEB9FE1A85EC53ull;
    return h ^ (h >> 29);
}

} // namespace

void TWKEdit::FreeCommentStates()
{
    delete m_pCommentStates;
    m_pCommentStates = NULL;
}

TWKEditCommentPairStates& TWKEdit::CommentStatesOf(LPCSTR pszOpen, LPCSTR pszClose, LPCSTR pszOther)
{
    // The settings the states rest on: the delimiters (public, and set by
    // hand as well as read) and the case rule.
    std::string settings;
    for (LPCSTR psz : {m_szCommentStart1, m_szCommentEnd1, m_szCommentStart2, m_szCommentEnd2})
        AppendField(settings, psz);
    for (INT_PTR i = 0; i < m_arrCommentPairs.GetSize(); ++i)
    {
        TWKEditCommentPair* pPair = (TWKEditCommentPair*)m_arrCommentPairs.GetAt(i);
        AppendField(settings, pPair->strOpen);
        AppendField(settings, pPair->strClose);
    }
    settings += m_bCaseSensitive ? 'C' : 'c';

    if (!m_pCommentStates)
        m_pCommentStates = new TWKEditCommentStates;
    TWKEditCommentStates& all = *m_pCommentStates;
    if (all.strSettings != settings)
    {
        all.pairs.clear();
        all.prints.clear();
        all.strSettings = settings;
    }
    // Changes the primitives do not see (a new head put in by hand, lines
    // counted again) end an epoch too.
    if (all.dwChanges != m_dwTextChanges || all.pFirst != m_pFirstLine || all.nLineCount != m_nLineCount)
    {
        ++all.dwEpoch;
        all.dwChanges = m_dwTextChanges;
        all.pFirst = m_pFirstLine;
        all.nLineCount = m_nLineCount;
    }
    if (all.prints.size() > kMaxPrints)
        all.prints.clear();
    std::string key;
    AppendField(key, pszOpen);
    AppendField(key, pszClose);
    key += pszOther ? pszOther : "\n";   // no delimiter holds a line end
    for (TWKEditCommentPairStates& states : all.pairs)
        if (states.strKey == key)
            return states;
    all.pairs.emplace_back();
    all.pairs.back().strKey = key;
    return all.pairs.back();
}

int TWKEdit::IsInCommentPair(TWKEditLine* pLine, LPSTR pszOpen, LPSTR pszClose, LPSTR pszOther)
{
    if (pLine == NULL || pszOpen == NULL || pszClose == NULL || !*pszOpen || !*pszClose)
        return 0;

    // The openers of line comments, which void an opener after them (one
    // list per thread, reused: a paint asks once per row).
    thread_local std::vector<LPCSTR> lineOpeners;
    lineOpeners.clear();
    if (m_arrCommentPairs.GetSize() == 0)
    {
        if (pszOther && *pszOther)
            lineOpeners.push_back(pszOther);
    }
    else
    {
        if (m_szCommentStart1[0] && !m_szCommentEnd1[0])
            lineOpeners.push_back(m_szCommentStart1);
        if (m_szCommentStart2[0] && !m_szCommentEnd2[0])
            lineOpeners.push_back(m_szCommentStart2);
        for (INT_PTR i = 0; i < m_arrCommentPairs.GetSize(); ++i)
        {
            TWKEditCommentPair* pPair = (TWKEditCommentPair*)m_arrCommentPairs.GetAt(i);
            if (!pPair->strOpen.IsEmpty() && pPair->strClose.IsEmpty())
                lineOpeners.push_back(pPair->strOpen);
        }
    }

    // The last unquoted opener of line p that no line-comment opener voids.
    // The line's quotes are counted once, not again for every opener.
    thread_local LineQuotes quotes;
    auto lastOpener = [&](TWKEditLine* p) -> LPCSTR {
        LPCSTR text = p->pText;
        LPCSTR q = LastInLine(pszOpen, text, p->nLength);
        if (q != NULL)
            quotes.Build(text, p->nLength);
        while (q != NULL)
        {
            if (quotes.In(q))
            {
                q = LastInLine(pszOpen, text, (int)(q - text));
                continue;
            }
            // The earliest unquoted line-comment opener at or before q.
            LPCSTR lc = NULL;
            for (LPCSTR o : lineOpeners)
            {
                LPCSTR r = LastInLine(o, text, (int)(q - text) + 1);
                while (r && quotes.In(r))
                    r = LastInLine(o, text, (int)(r - text));
                if (r && (!lc || r < lc))
                    lc = r;
            }
            if (lc == NULL)
                break;
            q = LastInLine(pszOpen, text, (int)(lc - text));
        }
        return q;
    };
    // The opener's own line may close it again; the closer is looked for
    // from the opener's place, so "(*)" opens and closes at once.
    auto closedAfter = [&](TWKEditLine* p, LPCSTR q) {
        int rest = p->nLength - (int)(q - p->pText);
        LPSTR c = rest > 0 ? FindString(pszClose, (LPSTR)q, rest) : NULL;
        return c && !IsInQuotes(p->pText, c);
    };
    auto closes = [&](TWKEditLine* m) {
        LPSTR c2 = FindString(pszClose, m->pText, m->nLength);
        return c2 && !IsInQuotes(m->pText, c2);
    };
    auto isEmpty = [](TWKEditLine* p) { return p->pText == NULL || p->nLength == 0; };

    // A line's state follows from the line above and that line's state:
    // the walk goes up only to a line whose state is kept and still holds,
    // then works the states out downwards and keeps them. The walk of a line
    // reads at most kCommentLookBackBytes above it, and a state carries how
    // far back its opener lies, so that what is kept answers as that walk
    // would.
    TWKEditCommentPairStates& pair = CommentStatesOf(pszOpen, pszClose, pszOther);
    std::unordered_map<TWKEditLine*, TWKEditKeptState>& kept = pair.lines;
    TWKEditCommentStates& all = *m_pCommentStates;
    const DWORD dwEpoch = all.dwEpoch;
    // The print of a line as it stands, taken again when its bytes or the
    // line above differ from what a walk read.
    auto since = [&](TWKEditLine* p) {
        TWKEditLinePrint& pr = all.prints.At(p);
        if (pr.dwChecked != dwEpoch)
        {
            unsigned long long h = HashLineBytes(p);
            if (pr.dwSince == 0 || pr.hash != h || pr.pPrev != p->pPrev)
            {
                pr.hash = h;
                pr.pPrev = p->pPrev;
                pr.dwSince = dwEpoch;
            }
            pr.dwChecked = dwEpoch;
        }
        return pr.dwSince;
    };
    // Whether the state kept for line q holds: the lines its walk reads, and
    // q's link to the line above, are as they were when it was found. The
    // look stops at a line whose state was seen to hold in this epoch (the
    // rest of q's walk is part of that line's). *ppFailed gets the line
    // that changed, NULL when the look gave up.
    auto holds = [&](TWKEditLine* q, TWKEditKeptState& ks, TWKEditLine** ppFailed) {
        if (ks.dwValid == dwEpoch)
            return true;
        DWORD dwLatest = since(q);
        *ppFailed = q;
        if (dwLatest > ks.dwFound)
            return false;
        int nRead = 0, nLines = 0;
        for (TWKEditLine* x = q->pPrev; x != NULL; x = x->pPrev)
        {
            if (++nLines > kMaxCheckedLines)
            {
                *ppFailed = NULL;
                return false;
            }
            DWORD d = since(x);
            dwLatest = d > dwLatest ? d : dwLatest;
            *ppFailed = x;
            if (dwLatest > ks.dwFound)
                return false;
            if (isEmpty(x) || (nRead += x->nLength) > kCommentLookBackBytes)
                break;
            auto it = kept.find(x);
            if (it != kept.end() && it->second.dwValid == dwEpoch)
            {
                dwLatest = it->second.dwRests > dwLatest ? it->second.dwRests : dwLatest;
                if (dwLatest > ks.dwFound)
                    return false;
                break;
            }
        }
        ks.dwValid = dwEpoch;
        ks.dwRests = dwLatest;
        return true;
    };

    TWKEditLine* pFrom = pLine;
    int nState = kOutside;
    BOOL bSure = TRUE;   // nState is the line's own, not a guess from where the walk stopped
    int nAbove = 0;      // lines between pFrom and pLine
    DWORD dwLatest = 0;  // the latest dwSince among the lines the states below rest on
    TWKEditLine* pChanged = NULL;   // a changed line above: the kept states below it are passed
    BOOL bGaveUp = FALSE;           // a look gave up: so would the others, the states are worked out
    for (int nRead = 0;; ++nAbove)
    {
        if (pFrom == pChanged)
            pChanged = NULL;
        auto it = pChanged || bGaveUp ? kept.end() : kept.find(pFrom);
        if (it != kept.end())
        {
            TWKEditLine* pFailed = NULL;
            if (holds(pFrom, it->second, &pFailed))
            {
                nState = it->second.nState;
                dwLatest = it->second.dwRests;
                break;
            }
            kept.erase(it);
            pChanged = pFailed != pFrom ? pFailed : NULL;
            bGaveUp = pFailed == NULL;
        }
        TWKEditLine* p = pFrom->pPrev;
        if (p == NULL || isEmpty(p))
        {
            if (p)
                dwLatest = since(p);
            break;
        }
        if ((nRead += p->nLength) > kCommentLookBackBytes)
        {
            // pLine's walk ends here; the lines above it may see further.
            bSure = FALSE;
            dwLatest = since(p);
            break;
        }
        pFrom = p;
    }
    if (nAbove == 0)
        return nState != kOutside;

    if (kept.size() + (size_t)nAbove > kMaxKeptLines)
        kept.clear();
    int nLeft = nAbove;
    // Far above pLine the lines are read without their prints (a state
    // there would give its look up): the states below such a line hold in
    // this epoch only, as if found before any (0).
    BOOL bUnprinted = FALSE;
    for (TWKEditLine* p = pFrom; p != pLine; p = p->pNext, --nLeft)
    {
        ++m_nCommentLinesWorked;
        DWORD d = dwEpoch;
        if (nLeft <= kMaxCheckedLines + 256)
            d = since(p);
        else
            bUnprinted = TRUE;
        dwLatest = d > dwLatest ? d : dwLatest;
        BOOL bDecided = TRUE;   // the state below does not rest on this line's own
        if (isEmpty(p))
            nState = kOutside;
        else if (LPCSTR q = lastOpener(p))
            nState = closedAfter(p, q) || p->nLength > kCommentLookBackBytes ? kOutside : p->nLength;
        else if (nState == kOutside && bSure)
            ;
        else if (closes(p))
            nState = kOutside;
        else
        {
            bDecided = FALSE;
            if (nState != kOutside)
                nState = nState + p->nLength > kCommentLookBackBytes ? kOutside : nState + p->nLength;
        }
        bSure = bSure || bDecided;
        // pLine's own state always answers as its walk would; of the lines
        // on the way, those near it and every 64th.
        if (p->pNext == pLine || (bSure && (nLeft <= 256 || nLeft % 64 == 0)))
        {
            DWORD dNext = since(p->pNext);
            kept[p->pNext] = {nState, bUnprinted ? 0 : dwEpoch, dwEpoch, dNext > dwLatest ? dNext : dwLatest};
        }
    }
    return nState != kOutside;
}

int TWKEditClassifyLine(TWKEdit* pEdit, TWKEditLine* pLine, BYTE* pClasses, int nSize)
{
    if (pEdit == NULL || pLine == NULL || pClasses == NULL || nSize <= 0)
        return 0;
    LPSTR text = pLine->pText ? pLine->pText : (LPSTR)"";
    int len = pLine->pText ? pLine->nLength : 0;
    if (len > nSize)
        len = nSize;
    return TWKEditClassifyText(pEdit, pLine, text, len, pClasses);
}

int TWKEditClassifyText(TWKEdit* pEdit, TWKEditLine* pLine, LPSTR text, int len, BYTE* pClasses,
                        TWKEditKeywordRunFn pfnKeyword, void* pContext)
{
    if (pEdit == NULL || pClasses == NULL || len <= 0)
        return 0;
    memset(pClasses, CLASS_TEXT, len);

    // Keywords, as kept for the line when its text is as it was.
    const TWKEditKeywordRun* pRuns = NULL;
    int nRuns = pEdit->KeywordRunsOf(pLine, text, &pRuns);
    for (int r = 0; r < nRuns; ++r)
    {
        pEdit->m_crKeyword = pRuns[r].cr;
        int from = pRuns[r].nStart;
        if (from >= len)
            break;
        int to = pRuns[r].nEnd < len ? pRuns[r].nEnd : len;
        for (int i = from; i < to; ++i)
            pClasses[i] |= CLASS_KEYWORD;
        if (pfnKeyword)
            pfnKeyword(pContext, from, to);
    }

    // Comments: the first may be one running on from the lines above.
    int nPair = 0;
    BOOL bContinued = pLine ? pEdit->IsInComment(pLine, &nPair) : FALSE;
    int start = bContinued ? 0 : pEdit->FindCommentStart(text, len, &nPair);
    while (start >= 0 && start < len)
    {
        // The closer is looked for from the opener's place, as the line
        // state does: "(*)" opens and closes at once.
        int end = start + pEdit->FindCommentEnd(text + start, len - start, nPair);
        if (end <= start)
            end = len;
        for (int i = start; i < end && i < len; ++i)
            pClasses[i] |= CLASS_COMMENT;
        if (end >= len)
            break;
        int r = pEdit->FindCommentStart(text + end, len - end, &nPair);
        start = r < 0 ? -1 : end + r;
    }

    // Quoted strings, outside comments; the closing mark must match the opening one.
    for (int i = 0; i < len; ++i)
    {
        if ((pClasses[i] & CLASS_COMMENT) || !IsQuoteMark(text[i]))
            continue;
        char q = text[i];
        int j = i + 1;
        for (; j < len; ++j)
        {
            if (pClasses[j] & CLASS_COMMENT)
                continue;
            if (text[j] == '\\')
                ++j;
            else if (text[j] == q)
                break;
        }
        if (j >= len)
            break;   // an unterminated quote colours nothing and ends the pass
        for (int k = i + 1; k < j; ++k)
            pClasses[k] |= CLASS_QUOTE;
        i = j;
    }
    return len;
}

int TWKEditExpandTabs(LPCSTR pszSource, int nCount, int nTabSize, int nLineEndLen, BOOL bShowTabs,
                      LPSTR pszDest, int nCapacity)
{
    nTabSize = TWKEdit::ValidTabSize(nTabSize);
    int k = 0;
    int col = 0;
    for (int i = 0; i < nCount && k < nCapacity;)
    {
        char c = pszSource[i];
        if (c == '\t')
        {
            int w = nTabSize - col % nTabSize;
            for (int j = 0; j < w && k < nCapacity; ++j, ++k)
                if (pszDest)
                    pszDest[k] = (j == 0 && bShowTabs) ? '\'' : ' ';
            col += w;
            i++;
        }
        else if (c == '\r' || c == '\n')
        {
            for (int j = 0; j < nLineEndLen && i < nCount && k < nCapacity; j++, i++, k++)
                if (pszDest)
                    pszDest[k] = pszSource[i];
            col = 0;
        }
        else
        {
            if (pszDest)
                pszDest[k] = c;
            k++;
            col++;
            i++;
        }
    }
    return k;
}
