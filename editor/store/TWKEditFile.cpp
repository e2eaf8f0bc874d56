// The text store: file load and save, the line builder and line-end conversion.
#include "editor/store/TWKEdit.h"
#include "afx/app.h"
#include "files/SafeFile.h"
#include "files/UserFile.h"
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

const int kChunkSize = 32767;
const int kWriteBuffer = 64 * 1024;

inline bool IsEol(char c) { return c == '\r' || c == '\n'; }

// Where the first CR or LF lies in the bytes, nCount when none does. A word
// at a time: nearly all of a file's bytes are a line's text.
inline int FindEol(const char* p, int nCount)
{
    const size_t kOnes = (size_t)-1 / 255, kHighs = kOnes * 0x80;
    int i = 0;
    for (; nCount - i >= (int)sizeof(size_t); i += (int)sizeof(size_t))
    {
        size_t w;
        memcpy(&w, p + i, sizeof w);
        size_t cr = w ^ (kOnes * '\r'), lf = w ^ (kOnes * '\n');
        if (((cr - kOnes) & ~cr & kHighs) | ((lf - kOnes) & ~lf & kHighs))
            break;   // a byte of this word is one of them
    }
    while (i < nCount && !IsEol(p[i]))
        i++;
    return i;
}

// CR LF is one line end in every type: a one-byte type's file some of whose
// lines end in CR LF (edited elsewhere) keeps its lines.
inline bool IsCrLf(char a, char b) { return a == '\r' && b == '\n'; }

// CR CR LF (what a CR LF text written once more in text mode holds): with CR LF
// line ends the three bytes are one line end, shown and written as the store's CR LF.
inline bool IsCrCrLf(const char* p, int n) { return n >= 3 && p[0] == '\r' && p[1] == '\r' && p[2] == '\n'; }

// Restores the critical-error mode on every way out.
struct ErrorModeScope
{
    UINT uOld;
    ErrorModeScope() : uOld(SetErrorMode(SEM_FAILCRITICALERRORS)) {}
    ~ErrorModeScope() { SetErrorMode(uOld); }
};

void ShowLongLineNotice()
{
    const int nLimit = TWK_MAX_TEXT_COLUMNS;
    CString strFormat, strText;
    if (!strFormat.LoadString(IDS_TWK_LONGLINES))
        strFormat = "This file contains lines longer than the %d character maximum.\r\n"
                    "The lines will be wrapped.";
    strText.Format(strFormat, nLimit);
    AfxMessageBox(strText, MB_OK);
}

} // namespace

int TWKEdit::DetectLineEndType(LPSTR pszText, int nCount)
{
    if (!pszText)
        return -1;
    for (int i = 0; i < nCount && pszText[i]; i++)
    {
        char c = pszText[i];
        if (!IsEol(c))
            continue;
        char next = i + 1 < nCount ? pszText[i + 1] : 0;
        if (c == '\n')
            return next == '\r' ? 1 : 2;
        return next == '\n' ? 0 : 3;
    }
    return -1;
}

int TWKEdit::CheckNulls(LPCSTR pszText, int nCount, int /*nPrevious*/)
{
    return nCount > 0 && memchr(pszText, 0, nCount) ? 2 : 0;
}

int TWKEdit::ConvertLineEnds(LPSTR* ppBuffer, int nCount, int nType)
{
    LPSTR pSrc = *ppBuffer;
    int n = 0;
    while (n < nCount && pSrc[n])
        n++;
    bool bAny = false;
    for (int i = 0; i < n && !bAny; i++)
        bAny = IsEol(pSrc[i]);
    if (!bAny)
        return nCount;

    const char* pszSeq = nType == 1 ? "\n\r" : nType == 2 ? "\n" : nType == 3 ? "\r" : "\r\n";
    const int nSeq = (int)strlen(pszSeq);
    int nSrcType = DetectLineEndType(pSrc, n);

    // One line end is a CR or LF, with the CR or LF after it when the two
    // make one; no other byte is ever consumed, whatever the mix.
    size_t nOut = 0;
    for (int i = 0; i < n; i++)
    {
        if (IsEol(pSrc[i]))
        {
            if (i + 1 < n && IsLineEndPair(pSrc[i], pSrc[i + 1], nSrcType))
                i++;
            nOut += nSeq;
        }
        else
            nOut++;
    }
    if (nOut > (size_t)INT_MAX - 64)
        return -1;
    LPSTR pDst = (LPSTR)AllocZeroed(((nOut + 15) & ~(size_t)15) + 32);
    if (!pDst)
        return -1;
    size_t k = 0;
    for (int i = 0; i < n; i++)
    {
        if (IsEol(pSrc[i]))
        {
            if (i + 1 < n && IsLineEndPair(pSrc[i], pSrc[i + 1], nSrcType))
                i++;
            memcpy(pDst + k, pszSeq, nSeq);
            k += nSeq;
        }
        else
            pDst[k++] = pSrc[i];
    }
    pDst[k] = 0;
    free(pSrc);
    *ppBuffer = pDst;
    return (int)k;
}

TWKEditLine* TWKEdit::BuildLines(LPCSTR pszText, int* pnError)
{
    BOOL bNotice = FALSE;
    if (pnError)
        *pnError = 0;
    if (!pszText)
        return NULL;
    NoteTextChange();   // the new lines take the place of others
    return BuildLinesEx(pszText, (int)strlen(pszText), &bNotice, pnError, NULL);
}

TWKEditLine* TWKEdit::BuildLinesEx(LPCSTR pszText, int nLength, BOOL* pbNoticeShown, int* pnError,
                                   TWKEditLine** ppLast, BOOL bHoldNotice)
{
    TWKEditLine* pFirst = NULL;
    TWKEditLine* pLast = NULL;
    const int nLimit = TWK_MAX_TEXT_COLUMNS;
    const char* cur = pszText;
    int remaining = nLength;
    while (remaining > 0)
    {
        int n = FindEol(cur, remaining);
        bool bEnd = n < remaining;
        const bool bCrLf = m_nLineEndLen == 2 && m_szLineEnd[0] == '\r';
        bool bCrCrLf = bEnd && bCrLf && IsCrCrLf(cur + n, remaining - n);
        // A two-byte line end may be split by the end of a read chunk: the
        // lone first byte (or a CR CR that an LF may follow) stays in the line
        // and the chunk join mends it.
        if (bEnd && m_nLineEndLen == 2 &&
            (n == remaining - 1 || (bCrLf && n == remaining - 2 && cur[n] == '\r' && cur[n + 1] == '\r')))
        {
            n = remaining;
            bEnd = false;
        }
        if ((long long)m_nTabSize * n > nLimit && CountColumns(cur, n) > nLimit)
        {
            n = GetFitLength(cur);
            if (n < 1)
                n = 1;
            bEnd = bCrCrLf = false;
            if (!*pbNoticeShown)
            {
                *pbNoticeShown = TRUE;
                if (!bHoldNotice)
                    ShowLongLineNotice();
            }
        }
        TWKEditLine* pLine = NewLine(m_nLineEndLen + n);
        if (!pLine)
        {
            FreeLines(pFirst);
            if (pnError)
                *pnError = IDS_TWK_NOMEMORY;
            return NULL;
        }
        memcpy(pLine->pText, cur, n);
        pLine->nLength = n;
        if (bEnd)
        {
            memcpy(pLine->pText + n, m_szLineEnd, m_nLineEndLen);
            pLine->nLength += m_nLineEndLen;
        }
        pLine->pText[pLine->nLength] = 0;
        cur += n;
        remaining -= n;
        if (bEnd)
        {
            char c = *cur++;
            remaining--;
            if (bCrCrLf)
            {
                cur++;
                remaining--;
            }
            if (remaining > 0 && IsLineEndPair(c, *cur, m_nLineEndType))
            {
                cur++;
                remaining--;
            }
        }
        Link(pLast, pLine);
        if (!pFirst)
            pFirst = pLine;
        pLast = pLine;
    }
    if (ppLast)
        *ppLast = pLast;
    return pFirst;
}

int TWKEdit::LoneLineEndTail(LPCSTR pszText, int nLength) const
{
    if (m_nLineEndLen != 2)
        return 0;
    const bool bCrLf = m_szLineEnd[0] == '\r';
    // Only the run of CR and LF bytes that ends the text is walked: the builder is inside a
    // line's text after any other byte, so a paste's length costs nothing here.
    int nFrom = nLength;
    while (nFrom > 0 && (pszText[nFrom - 1] == '\r' || pszText[nFrom - 1] == '\n'))
        nFrom--;
    const char* cur = pszText + nFrom;
    int remaining = nLength - nFrom;
    // Walked as the line builder walks it, without the wrapping (which moves no line end).
    while (remaining > 0)
    {
        int n = FindEol(cur, remaining);
        if (n == remaining)
            return 0;
        if (n == remaining - 1 || (bCrLf && n == remaining - 2 && cur[n] == '\r' && cur[n + 1] == '\r'))
            return remaining - n;
        cur += n;
        remaining -= n;
        char c = *cur++;
        remaining--;
        if (bCrLf && IsCrCrLf(cur - 1, remaining + 1))
        {
            cur++;
            remaining--;
        }
        if (remaining > 0 && IsLineEndPair(c, *cur, m_nLineEndType))
        {
            cur++;
            remaining--;
        }
    }
    return 0;
}

TWKEditLine* TWKEdit::BuildHeldLines(LPCSTR pszText, int nLength, int* pnError, TWKEditLine** ppLast)
{
    TWKEditLine* pFirst = NULL;
    TWKEditLine* pLast = NULL;
    *pnError = 0;
    const char* cur = pszText;
    int remaining = nLength;
    while (remaining > 0)
    {
        // Only the store's own sequence ends a line: any other CR or LF is the line's text.
        int n = 0;
        bool bEnd = false;
        for (const char* p = cur; (p = (const char*)memchr(p, m_szLineEnd[0], remaining - (p - cur))) != NULL; p++)
            if (m_nLineEndLen < 2 || (p + 1 < cur + remaining && p[1] == m_szLineEnd[1]))
            {
                n = (int)(p - cur);
                bEnd = true;
                break;
            }
        if (!bEnd)
            n = remaining;
        // Pieces of a wrapped line copied together stay within the limit as they were.
        if ((long long)m_nTabSize * n > TWK_MAX_TEXT_COLUMNS && CountColumns(cur, n) > TWK_MAX_TEXT_COLUMNS)
        {
            int nFit = GetFitLength(cur);
            n = nFit < 1 ? 1 : nFit < n ? nFit : n;
            bEnd = false;
        }
        TWKEditLine* pLine = NewLine(m_nLineEndLen + n);
        if (!pLine)
        {
            FreeLines(pFirst);
            *pnError = IDS_TWK_NOMEMORY;
            return NULL;
        }
        memcpy(pLine->pText, cur, n + (bEnd ? m_nLineEndLen : 0));
        pLine->nLength = n + (bEnd ? m_nLineEndLen : 0);
        pLine->pText[pLine->nLength] = 0;
        cur += pLine->nLength;
        remaining -= pLine->nLength;
        Link(pLast, pLine);
        if (!pFirst)
            pFirst = pLine;
        pLast = pLine;
    }
    if (ppLast)
        *ppLast = pLast;
    return pFirst;
}

// One chunk into the buffer, NUL-terminated; *pnRead 0 at the end of the file.
int TWKEdit::ReadChunk(HANDLE hFile, LPSTR pBuffer, int nChunkSize, int* pnRead)
{
    DWORD dwRead = 0;
    *pnRead = 0;
    if (!ReadFile(hFile, pBuffer, nChunkSize, &dwRead, NULL))
        return IDS_TWK_CANTREAD;
    *pnRead = (int)dwRead;
    pBuffer[dwRead] = 0;
    return 0;
}

// A byte 26 that ends the file is its end mark, not text; one inside the file
// (a full chunk may end with it) is kept. When a full chunk ends with it, the
// next byte is read ahead and given back.
static void DropCtrlZ(HANDLE hFile, LPSTR pBuffer, int* pnRead, BOOL bFull)
{
    if (*pnRead <= 0 || pBuffer[*pnRead - 1] != 26)
        return;
    if (bFull)
    {
        char next = 0;
        DWORD dwRead = 0;
        if (!ReadFile(hFile, &next, 1, &dwRead, NULL) || dwRead != 0)
        {
            if (dwRead)
                SetFilePointer(hFile, -(LONG)dwRead, NULL, FILE_CURRENT);
            return;
        }
    }
    pBuffer[--*pnRead] = 0;
}

// The file's line-end type from its first chunk. When the chunk ends on the
// first line end's first byte, the byte after it is read ahead and given back.
int TWKEdit::SetTypeFromFirstChunk(HANDLE hFile, LPSTR pBuffer, int nRead, BOOL bFull)
{
    int nType = DetectLineEndType(pBuffer, nRead);
    if (nType < 0)
    {
        // A first line longer than the chunk: its line end, further on, gives the type (the
        // line is wrapped, and written back with the line end it has); none at all, CR LF.
        nType = bFull ? TypeFromLineEndAhead(hFile) : -1;
        if (nType < 0)
            nType = 0;
    }
    else if (nType == TWK_LINEEND_CR || nType == TWK_LINEEND_LF)
    {
        // The first line end's bytes, with those past the chunk read ahead
        // and given back: a lone byte, or CR CR, may be the start of more.
        int nFirst = (int)strcspn(pBuffer, "\r\n");
        char run[3] = {};
        int nRun = nRead - nFirst < 3 ? nRead - nFirst : 3;
        memcpy(run, pBuffer + nFirst, nRun);
        DWORD dwRead = 0;
        if (bFull && nRun < 3 && ReadFile(hFile, run + nRun, 3 - nRun, &dwRead, NULL) && dwRead > 0)
        {
            SetFilePointer(hFile, -(LONG)dwRead, NULL, FILE_CURRENT);
            nRun += (int)dwRead;
        }
        nType = IsCrCrLf(run, nRun) ? TWK_LINEEND_CRLF : DetectLineEndType(run, nRun);
    }
    SetLineEndType(nType);
    return 0;
}

// The type of the first line end after the file's position, -1 when none or the file cannot
// be read; the position is given back. One pass over the first line, however long.
int TWKEdit::TypeFromLineEndAhead(HANDLE hFile)
{
    LARGE_INTEGER zero = {}, start = {};
    if (!SetFilePointerEx(hFile, zero, &start, FILE_CURRENT))
        return -1;
    char block[4096 + 3];
    int nType = -1;
    DWORD dwRead = 0;
    while (nType < 0 && ReadFile(hFile, block, 4096, &dwRead, NULL) && dwRead > 0)
    {
        int nFirst = FindEol(block, (int)dwRead);
        if (nFirst == (int)dwRead)
            continue;
        // The line end's bytes and the two after them, read on past the block when it ends there.
        int nRun = (int)dwRead - nFirst;
        DWORD dwMore = 0;
        if (nRun < 3 && ReadFile(hFile, block + dwRead, (DWORD)(3 - nRun), &dwMore, NULL))
            nRun += (int)dwMore;
        nRun = nRun < 3 ? nRun : 3;
        const char* run = block + nFirst;
        nType = IsCrCrLf(run, nRun) ? TWK_LINEEND_CRLF : DetectLineEndType((LPSTR)run, nRun);
    }
    SetFilePointerEx(hFile, start, NULL, FILE_BEGIN);
    return nType;
}

// Gives the last line, which a chunk ended inside its line end (a lone first
// byte), the whole sequence; *pnUsed: how many bytes of the next chunk that
// used. At the end of the file the next chunk is empty: nothing follows.
int TWKEdit::MendSplitLineEnd(TWKEditLine** ppLast, LPCSTR pszNext, int* pnUsed)
{
    *pnUsed = 0;
    TWKEditLine* pLine = *ppLast;
    int n = pLine->nLength;
    if (m_nLineEndLen != 2 || n == 0 || !IsEol(pLine->pText[n - 1]))
        return 0;
    if (n >= 2 && memcmp(pLine->pText + n - 2, m_szLineEnd, 2) == 0)
        return 0;
    // The bytes the chunk's end kept (a lone first byte, or CR CR with CR LF
    // line ends) and the next chunk's first two: read as in one pass over the
    // whole text, CR CR LF is one line end and a second CR or LF belongs to the
    // same line end.
    const bool bCrLf = m_szLineEnd[0] == '\r';
    int nKept = bCrLf && n >= 2 && pLine->pText[n - 2] == '\r' && pLine->pText[n - 1] == '\r' ? 2 : 1;
    char run[4] = {};
    int nRun = 0;
    for (int i = n - nKept; i < n; i++)
        run[nRun++] = pLine->pText[i];
    for (int i = 0; i < 2 && pszNext[i]; i++)
        run[nRun++] = pszNext[i];
    int nEnd = nRun > 1 && IsLineEndPair(run[0], run[1], m_nLineEndType) ? 2 : 1;
    const bool bCrCrLf = bCrLf && IsCrCrLf(run, nRun);
    if (bCrCrLf)
        nEnd = 3;
    int nText = n - nKept;
    if (!GrowLine(pLine, nText + m_nLineEndLen))
        return IDS_TWK_NOMEMORY;
    memcpy(pLine->pText + nText, m_szLineEnd, m_nLineEndLen);
    pLine->nLength = nText + m_nLineEndLen;
    pLine->pText[pLine->nLength] = 0;
    *pnUsed = nEnd > nKept ? nEnd - nKept : 0;
    // CR CR kept and no LF after them: two line ends, the second a blank line.
    if (nKept == 2 && !bCrCrLf)
    {
        TWKEditLine* pBlank = NewLine(m_nLineEndLen);
        if (!pBlank)
            return IDS_TWK_NOMEMORY;
        memcpy(pBlank->pText, m_szLineEnd, m_nLineEndLen);
        pBlank->nLength = m_nLineEndLen;
        Link(pLine, pBlank);
        *ppLast = pBlank;
    }
    return 0;
}

// The line takes the text of a chain's first line in place of its own, and the rest of the
// chain follows it.
int TWKEdit::ReplaceByChain(TWKEditLine* pLine, TWKEditLine* pChain, TWKEditLine** ppLast)
{
    if (!GrowLine(pLine, pChain->nLength))
    {
        FreeLines(pChain);
        return IDS_TWK_NOMEMORY;
    }
    memcpy(pLine->pText, pChain->pText, pChain->nLength);
    pLine->nLength = pChain->nLength;
    pLine->pText[pLine->nLength] = 0;
    TWKEditLine* pRest = pChain->pNext;
    bool bWasLast = *ppLast == pChain;
    FreeLine(pChain);
    if (pRest)
        LinkChain(pLine, pRest);
    if (bWasLast)
        *ppLast = pLine;
    return 0;
}

// Continues the lines read so far, ending with *ppLast, with the next chunk. pszText has room
// for a line's bytes in front of it (ReadLines reads behind such room).
int TWKEdit::AppendChunk(TWKEditLine** ppLast, LPSTR pszText, int nLength, BOOL* pbNotice, BOOL bHoldNotice)
{
    if (nLength <= 0)
        return IDS_TWK_CANTREAD;
    int nUsed = 0;
    int rc = MendSplitLineEnd(ppLast, pszText, &nUsed);
    TWKEditLine* pLast = *ppLast;
    if (rc || nLength == nUsed)
        return rc;
    pszText += nUsed;
    nLength -= nUsed;
    bool bComplete = pLast->nLength >= m_nLineEndLen &&
                     memcmp(pLast->pText + pLast->nLength - m_nLineEndLen, m_szLineEnd, m_nLineEndLen) == 0;
    // A line that the chunk before ended inside is cut again with this chunk's bytes as one
    // text: its pieces are the limit's length wherever the reads ended. Its bytes go in the
    // room in front, where a buffer of their own for every read left the heap full of holes.
    if (!bComplete)
    {
        if (pLast->nLength > TWK_MAX_LINE_SIZE)
            return IDS_TWK_NOMEMORY;   // no line is that long
        pszText -= pLast->nLength;
        memcpy(pszText, pLast->pText, pLast->nLength);
        nLength += pLast->nLength;
    }
    TWKEditLine* pChainLast = NULL;
    TWKEditLine* pChain = BuildLinesEx(pszText, nLength, pbNotice, &rc, &pChainLast, bHoldNotice);
    if (!pChain)
        return rc ? rc : IDS_TWK_CANTREAD;
    *ppLast = pChainLast;
    if (bComplete)
    {
        LinkChain(pLast, pChain);
        return 0;
    }
    return ReplaceByChain(pLast, pChain, ppLast);
}

int TWKEdit::ReadLines(HANDLE hFile, int nChunkSize, BOOL* pbWrapped)
{
    if (pbWrapped)
        *pbWrapped = FALSE;
    const BOOL bHold = pbWrapped != NULL;
    NoteTextChange();
    // Each read lands behind room for the longest line, where a line the read before ended
    // inside is joined to it (AppendChunk).
    std::unique_ptr<char, void (*)(void*)> buffer((char*)AllocZeroed((size_t)TWK_MAX_LINE_SIZE + nChunkSize + 1), free);
    if (!buffer)
        return IDS_TWK_NOMEMORY;
    LPSTR pBuffer = buffer.get() + TWK_MAX_LINE_SIZE;
    int nRead = 0;
    int rc = ReadChunk(hFile, pBuffer, nChunkSize, &nRead);
    if (rc || nRead == 0)
        return rc;
    BOOL bFull = nRead == nChunkSize;
    if (CheckNulls(pBuffer, nRead, 0))
        return IDS_TWK_NULLS;
    rc = SetTypeFromFirstChunk(hFile, pBuffer, nRead, bFull);
    if (rc)
        return rc;
    DropCtrlZ(hFile, pBuffer, &nRead, bFull);
    BOOL bNotice = FALSE;
    TWKEditLine* pLast = NULL;
    TWKEditLine* pHead = BuildLinesEx(pBuffer, nRead, &bNotice, &rc, &pLast, bHold);
    if (!pHead)
        return rc ? rc : IDS_TWK_CANTREAD;
    char chPrevLast = pBuffer[nRead - 1];
    while (bFull)
    {
        rc = ReadChunk(hFile, pBuffer, nChunkSize, &nRead);
        if (!rc && nRead == 0)
            break;
        bFull = nRead == nChunkSize;
        if (!rc && CheckNulls(pBuffer, nRead, 0))
            rc = IDS_TWK_NULLS;
        if (!rc)
        {
            // The end mark alone in the last chunk leaves nothing to add.
            DropCtrlZ(hFile, pBuffer, &nRead, bFull);
            // A CR LF that the chunk's end split is one line end, which the
            // CR has made already.
            int nSkip = m_nLineEndLen == 1 && IsCrLf(chPrevLast, pBuffer[0]) ? 1 : 0;
            if (nRead > 0)
                chPrevLast = pBuffer[nRead - 1];
            if (nRead == 0)
                break;
            if (nRead > nSkip)
                rc = AppendChunk(&pLast, pBuffer + nSkip, nRead - nSkip, &bNotice, bHold);
        }
        if (rc)
        {
            FreeLines(pHead);
            return rc;
        }
    }
    // A lone CR or LF that ends the file is a line end, as it is anywhere else.
    int nUsed = 0;
    rc = MendSplitLineEnd(&pLast, "", &nUsed);
    if (rc)
    {
        FreeLines(pHead);
        return rc;
    }
    m_pFirstLine = pHead;
    if (pbWrapped)
        *pbWrapped = bNotice;
    return 0;
}

BOOL TWKEdit::SameVisibleText(TWKEditLine* pOther, int nEndLen, LPCSTR pszEnd) const
{
    auto visible = [](const TWKEditLine* p, int nLen, LPCSTR pszSeq) {
        int n = p->pText ? p->nLength : 0;
        if (n >= nLen && memcmp(p->pText + n - nLen, pszSeq, (size_t)nLen) == 0)
            n -= nLen;
        return n;
    };
    TWKEditLine* p = pOther ? GetFirstLine(pOther) : NULL;
    TWKEditLine* q = m_pFirstLine ? GetFirstLine(m_pFirstLine) : NULL;
    for (; p && q; p = p->pNext, q = q->pNext)
    {
        int n = visible(p, nEndLen, pszEnd);
        if (n != visible(q, m_nLineEndLen, m_szLineEnd) || (n && memcmp(p->pText, q->pText, (size_t)n) != 0))
            return FALSE;
    }
    return !p && !q;
}

int TWKEdit::LoadFile(LPCSTR pszPath, BOOL bUndoable)
{
    ErrorModeScope mode;
    CloseLockedFile();
    // Through the one reader of a user's file: a device, a pipe or a file the system makes up
    // is refused with why, where a read of it could wait for good.
    HANDLE h = INVALID_HANDLE_VALUE;
    if (DWORD dw = vt::OpenUserFile(pszPath, FILE_SHARE_READ, &h))
        return (int)dw;
    const FILETIME ftOldWrite = m_ftLoadedWrite;
    const ULONGLONG nOldSize = m_nLoadedSize;
    LARGE_INTEGER size = {};
    if (!GetFileTime(h, NULL, NULL, &m_ftLoadedWrite) || !GetFileSizeEx(h, &size))
        m_ftLoadedWrite = FILETIME();
    m_nLoadedSize = (ULONGLONG)size.QuadPart;
    // The held lines stay until the file's are read: a file that cannot be read leaves the
    // text as it was (a reload must not lose the only copy), and the log is kept only for a
    // file that reads back as the text it ends at (a save that wrote other line ends).
    TWKEditLine* pOld = m_pFirstLine;
    const int nOldType = m_nLineEndType;
    const int nOldEndLen = m_nLineEndLen;
    char szOldEnd[sizeof(m_szLineEnd)];
    memcpy(szOldEnd, m_szLineEnd, sizeof(szOldEnd));
    m_pFirstLine = NULL;
    m_pReplayLine = NULL;
    m_pHintLine = NULL;
    BOOL bWrapped = FALSE;
    int rc = ReadLines(h, kChunkSize, &bWrapped);
    if (rc)
    {
        FreeLines(m_pFirstLine);
        m_pFirstLine = pOld;
        SetLineEndType(nOldType);
        m_ftLoadedWrite = ftOldWrite;
        m_nLoadedSize = nOldSize;
        CloseHandle(h);
        return rc;
    }
    if (!m_pFirstLine)
        m_pFirstLine = NewLine(32);
    // Any other text starts the log afresh: its records replayed on a text they were not
    // made on would make one that never was.
    const BOOL bSame = SameVisibleText(pOld, nOldEndLen, szOldEnd);
    // The text read back as it was held (the reload after a save that made the line ends
    // CR LF) has been told of its long lines already.
    if (bWrapped && !bSame)
        ShowLongLineNotice();
    if (!bSame)
    {
        FreeUndo();
        if (bUndoable && pOld)
            RecordReload(pOld, nOldType);
    }
    FreeLines(pOld);
    m_nSavedUndoPos = m_nUndoPos;
    DWORD dwAttr = GetFileAttributesA(pszPath);
    if (dwAttr != INVALID_FILE_ATTRIBUTES && (dwAttr & FILE_ATTRIBUTE_READONLY))
        m_bReadOnly = TRUE;
    if (m_bLockFiles)
        m_hLockedFile = h;
    else
        CloseHandle(h);
    m_nLineCount = RenumberLines(m_pFirstLine);
    return 0;
}

// Writes every line's bytes as GetSaveBytes gives them, gathered into large writes.
DWORD TWKEdit::WriteLines(vt::SafeFileWriter& out)
{
    LPSTR pOut = (LPSTR)malloc(kWriteBuffer);
    if (!pOut)
        return ERROR_NOT_ENOUGH_MEMORY;
    DWORD dwError = 0;
    size_t nPending = 0;
    auto put = [&](LPCSTR pBytes, size_t n) {
        if (nPending + n > (size_t)kWriteBuffer)
        {
            dwError = out.Write(pOut, nPending);
            nPending = 0;
        }
        if (dwError)
            return;
        if (n > (size_t)kWriteBuffer)
            dwError = out.Write(pBytes, n);
        else
        {
            memcpy(pOut + nPending, pBytes, n);
            nPending += n;
        }
    };
    for (TWKEditLine* p = GetFirstLine(m_pFirstLine); p && !dwError; p = p->pNext)
    {
        if (!p->pText)
            continue;
        LPCSTR pszEnd = NULL;
        int n = GetSaveBytes(p, &pszEnd);
        if (n > 0)
            put(p->pText, (size_t)n);
        if (pszEnd && *pszEnd && !dwError)
            put(pszEnd, strlen(pszEnd));
    }
    if (!dwError)
        dwError = out.Write(pOut, nPending);
    free(pOut);
    return dwError;
}

int TWKEdit::SaveFile(LPCSTR pszPath, const C_FileStamp* pExpect)
{
    DWORD dwAttr = GetFileAttributesA(pszPath);
    if (dwAttr != INVALID_FILE_ATTRIBUTES && (dwAttr & FILE_ATTRIBUTE_READONLY))
        return IDS_TWK_READONLY;
    ErrorModeScope mode;
    CloseLockedFile();

    // Write beside the target and replace it only after a complete write,
    // so a full disk or a failed write leaves the old file as it was.
    char szFull[MAX_PATH];
    LPSTR pszName = NULL;
    if (!GetFullPathNameA(pszPath, MAX_PATH, szFull, &pszName) || !pszName)
        return ERROR_INVALID_NAME;
    vt::SafeFileWriter out;
    DWORD dwError = out.Open(szFull);
    if (!dwError && pExpect)
        out.ExpectTarget(pExpect->data.ftLastWriteTime,
                         ((ULONGLONG)pExpect->data.nFileSizeHigh << 32) | pExpect->data.nFileSizeLow);
    if (!dwError)
        dwError = WriteLines(out);
    if (!dwError)
        dwError = out.Commit();
    if (dwError)
        return (int)dwError;
    m_nSavedUndoPos = m_nUndoPos;
    m_ftLoadedWrite = out.WriteTime();
    m_nLoadedSize = out.Written();

    if (m_bLockFiles)
    {
        HANDLE h = INVALID_HANDLE_VALUE;
        dwError = vt::OpenUserFile(szFull, FILE_SHARE_READ, &h);
        if (!dwError)
            m_hLockedFile = h;
    }
    if (!dwError)
        SetModified(FALSE);
    return (int)dwError;
}

int TWKEdit::RenameFile(LPCSTR pszOldPath, LPCSTR pszNewPath)
{
    if (lstrcmpiA(pszOldPath, pszNewPath) == 0)
        return 0;
    ErrorModeScope mode;
    bool bWasLocked = m_hLockedFile != NULL;
    CloseLockedFile();
    int rc = 0;
    if (!DeleteFileA(pszNewPath) && GetLastError() == ERROR_ACCESS_DENIED)
        rc = IDS_TWK_READONLY;
    if (!MoveFileA(pszOldPath, pszNewPath))
    {
        DWORD dw = GetLastError();
        if (dw == ERROR_FILE_NOT_FOUND && !rc)
            rc = IDS_TWK_CANTREAD;
    }
    if (bWasLocked)
    {
        HANDLE h = INVALID_HANDLE_VALUE;
        if (DWORD dw = vt::OpenUserFile(pszNewPath, FILE_SHARE_READ, &h))
            rc = (int)dw;
        else
            m_hLockedFile = h;
    }
    return rc;
}
