// The text store: editing primitives, copies and the undo log.
#include "editor/store/TWKEdit.h"
#include "editor/store/TWKEditColour.h"
#include "editor/store/TWKEditPool.h"
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Open undo groups, one counter for every store of the process.
int s_nOpenUndoGroups = 0;

LPSTR CopyText(LPCSTR pszText, int nLength)
{
    LPSTR p = (LPSTR)malloc((size_t)nLength + 1);
    if (p)
    {
        memcpy(p, pszText, nLength);
        p[nLength] = 0;
    }
    return p;
}

// Texts of undo records: short ones from a pool, since a Replace All writes
// two records a match; long ones, and texts handed over, from the heap.
typedef TWKEditBlockPool<16 * 1024, 8> RecordTextPool;
const size_t kMaxPooledRecordText = 256;

RecordTextPool& TextPool()
{
    static RecordTextPool* s_pPool = new RecordTextPool;   // never destroyed: stores may outlive static objects
    return *s_pPool;
}

LPSTR RecordText(LPCSTR pszText, int nLength)
{
    if ((size_t)nLength < kMaxPooledRecordText)
        if (LPSTR p = (LPSTR)TextPool().Alloc((size_t)nLength + 1))
        {
            memcpy(p, pszText, nLength);
            p[nLength] = 0;
            return p;
        }
    return CopyText(pszText, nLength);
}

// Frees a record's text, whichever way it was made.
void FreeRecordText(LPSTR p)
{
    if (p && !TextPool().FreeIfOwned(p))
        free(p);
}

// The texts of n records, freed with one turn of the pool's lock for each
// batch (the log drops its oldest quarter at once).
void FreeRecordTexts(TWKEditUndoRecord* pRecs, int n)
{
    const int kBatch = 64;
    char* texts[kBatch];
    for (int i = 0; i < n; i += kBatch)
    {
        int k = n - i < kBatch ? n - i : kBatch;
        for (int j = 0; j < k; j++)
            texts[j] = pRecs[i + j].pszText;
        TextPool().FreeOwned(texts, (size_t)k);
        for (int j = 0; j < k; j++)
            free(texts[j]);   // the heap's texts; NULL for the pool's
    }
}

inline bool IsGroupedType(int nType)
{
    return nType == UNDO_CHAR_INSERTED || nType == UNDO_CHAR_DELETED || nType == UNDO_CHAR_OVERWRITTEN;
}

// Whether replaying the record, either way, leaves every line node in place
// with its number: the one-character records, and a text on one line with
// no line-end byte in it.
inline bool KeepsLines(const TWKEditUndoRecord& r)
{
    if (IsGroupedType(r.nType))
        return true;
    if (r.nType != UNDO_TEXT_INSERTED && r.nType != UNDO_TEXT_DELETED)
        return false;
    return r.nStartLine == r.nEndLine && (!r.pszText || !strpbrk(r.pszText, "\r\n"));
}

// The codes of a replayed primitive that stop an Undo or Redo: the text could
// not be given back whole. The others ask nothing of the replay (a join at
// the end of the text, a delete at a line's end) and were always let pass.
inline bool ReplayFailed(int rc)
{
    return rc == IDS_TWK_NOMEMORY || rc == IDS_TWK_LINETOOLONG;
}

inline bool Chained(const TWKEditUndoRecord& a, const TWKEditUndoRecord& b)
{
    return TWKEdit::IsUndoChained(a, b) != FALSE;
}

TWKEditUndoRecord MakeRecord(int nType, int nLine, int nOffset, int nEndLine = 0, int nEndOffset = 0)
{
    TWKEditUndoRecord r;
    memset(&r, 0, sizeof(r));
    r.nType = nType;
    r.nStartLine = nLine;
    r.nStartOffset = nOffset;
    r.nEndLine = nEndLine;
    r.nEndOffset = nEndOffset;
    return r;
}

// Line pieces of a text as the line builder cuts them: the bytes before a
// line end, and whether a line end follows.
template <class F>
void ForEachPiece(LPCSTR pszText, int nLength, int nLineEndLen, int nType, F f)
{
    const char* cur = pszText;
    int remaining = nLength;
    while (remaining > 0)
    {
        int n = 0;
        while (n < remaining && cur[n] != '\r' && cur[n] != '\n')
            n++;
        bool bEnd = n < remaining;
        if (bEnd && nLineEndLen == 2 && n == remaining - 1)
        {
            n = remaining;
            bEnd = false;
        }
        if (!f(cur, n, bEnd, n + (bEnd ? 1 : 0) >= remaining))
            return;
        cur += n;
        remaining -= n;
        if (bEnd)
        {
            cur++;
            remaining--;
            if (remaining > 0 && TWKEdit::IsLineEndPair(cur[-1], *cur, nType))
                cur++, remaining--;
        }
    }
}

// The bytes of a line image (see WriteLineImage).
size_t LineImageLength(LPCSTR pImage)
{
    int nLines;
    memcpy(&nLines, pImage, sizeof(int));
    size_t n = sizeof(int);
    for (int i = 0; i < nLines; i++)
    {
        int nLength;
        memcpy(&nLength, pImage + n, sizeof(int));
        n += sizeof(int) + nLength;
    }
    return n;
}


// ------------------------------------------------------ lists of ranges
// Numbers are written in 7-bit groups, low first, the high bit set on all
// but the last: most of them are small.

void PutNumber(BYTE* p, size_t* pn, unsigned v)
{
    while (v >= 0x80)
    {
        p[(*pn)++] = (BYTE)(v | 0x80);
        v >>= 7;
    }
    p[(*pn)++] = (BYTE)v;
}

int GetNumber(const BYTE** pp)
{
    unsigned v = 0;
    for (int nShift = 0;; nShift += 7)
    {
        BYTE b = *(*pp)++;
        v |= (unsigned)(b & 0x7F) << nShift;
        if (!(b & 0x80) || nShift >= 28)
            return (int)v;
    }
}

// Room for nMore bytes more in a malloc'd buffer; FALSE when memory runs out.
BOOL Reserve(BYTE** ppData, size_t nSize, size_t* pnCapacity, size_t nMore)
{
    if (nSize + nMore <= *pnCapacity)
        return TRUE;
    size_t nNew = *pnCapacity ? *pnCapacity : 4096;
    while (nNew < nSize + nMore)
        nNew *= 2;
    BYTE* p = (BYTE*)realloc(*ppData, nNew);
    if (!p)
        return FALSE;
    *ppData = p;
    *pnCapacity = nNew;
    return TRUE;
}

const size_t kMaxNumber = 5;   // bytes of one number at most

// Whether the ranges of a change are taken back by one record rather than a
// group each: two records a replacement at most; the log keeps that many
// without dropping any of them only below its size less the quarter it drops.
bool OneRecordFor(const TWKEdit* pEdit, BOOL bUndo, int nCount)
{
    return bUndo && pEdit->m_pUndo && (long long)nCount * 2 > TWK_UNDO_SIZE - TWK_UNDO_DROP;
}

// A range of a list: its first line and offset, the lines it goes down and
// where it ends (its length when on one line), its own text or NULL.
struct MatchEntry
{
    int nLine, nOffset, nLines, nEnd;
    LPCSTR pszText;
};

class MatchReader
{
public:
    MatchReader(const BYTE* pData, size_t nSize, int nFirstLine) : m_p(pData), m_pEnd(pData + nSize), m_nLine(nFirstLine)
    {
    }
    bool Next(MatchEntry* pm)
    {
        if (!m_p || m_p >= m_pEnd)
            return false;
        pm->nLine = m_nLine + GetNumber(&m_p);
        pm->nOffset = GetNumber(&m_p);
        int nLinesAndText = GetNumber(&m_p);
        pm->nLines = nLinesAndText >> 1;
        pm->nEnd = GetNumber(&m_p);
        pm->pszText = NULL;
        if (nLinesAndText & 1)
        {
            pm->pszText = (LPCSTR)m_p;
            m_p += strlen(pm->pszText) + 1;
        }
        m_nLine = pm->nLine + pm->nLines;
        return true;
    }

private:
    const BYTE* m_p;
    const BYTE* m_pEnd;
    int m_nLine;
};

// Where the text being changed holds the lines of the ranges: pLine is what
// was line nLine before the change, and offsets on it have moved by nShift
// (the replacements that ended on it).
struct MatchCursor
{
    TWKEditLine* pLine;
    int nLine;
    int nShift;

    bool Range(int nFrom, int nOffset, int nLines, int nEnd, TWKEditPos* pFrom, TWKEditPos* pTo)
    {
        for (; nLine < nFrom; nLine++, nShift = 0)
            if (!pLine || !(pLine = pLine->pNext))
                return false;
        if (!pLine || nLine != nFrom)
            return false;
        pFrom->pLine = pLine;
        pFrom->nOffset = nOffset + nShift;
        TWKEditLine* p = pLine;
        for (int i = 0; i < nLines; i++)
            if (!(p = p->pNext))
                return false;
        pTo->pLine = p;
        pTo->nOffset = nLines ? nEnd : pFrom->nOffset + nEnd;
        return true;
    }
    void Past(TWKEditLine* p, int n, int nNewShift)
    {
        pLine = p;
        nLine = n;
        nShift = nNewShift;
    }
};

// A growable malloc'd array of plain values; Push is FALSE when memory runs out.
template <class T>
struct PlainArray
{
    T* p = NULL;
    size_t n = 0, nCapacity = 0;
    PlainArray() = default;
    PlainArray(const PlainArray&) = delete;
    PlainArray& operator=(const PlainArray&) = delete;
    ~PlainArray() { free(p); }
    bool Push(const T& v)
    {
        if (n == nCapacity && !Reserve(nCapacity ? nCapacity * 2 : 64))
            return false;
        p[n++] = v;
        return true;
    }
    bool Reserve(size_t nNew)
    {
        if (nNew <= nCapacity)
            return true;
        T* q = (T*)realloc(p, nNew * sizeof(T));
        if (!q)
            return false;
        p = q;
        nCapacity = nNew;
        return true;
    }
};

struct ByteBuffer
{
    BYTE* p = NULL;
    size_t n = 0, nCapacity = 0;
    ByteBuffer() = default;
    ByteBuffer(const ByteBuffer&) = delete;
    ByteBuffer& operator=(const ByteBuffer&) = delete;
    ~ByteBuffer() { free(p); }
    bool Put(LPCSTR psz, size_t nBytes)
    {
        if (!Reserve(&p, n, &nCapacity, nBytes))
            return false;
        memcpy(p + n, psz, nBytes);
        n += nBytes;
        return true;
    }
};

// Source lines that a replayed record changes together (the replacements
// on them touch or span lines): nLines lines from pFirst give way to nOut
// made lines from the nFirstOut-th.
struct ReplayRun
{
    TWKEditLine* pFirst;
    int nLines;
    int nFirstOut;
    int nOut;
};

// The text of a type-12 record: its byte length, then for each replacement
// its line (from where the one before ended, on the lines before the change)
// and offset, flags, and the texts before and after with what they span
// (lines down and where they end, the length when on one line) unless that
// is the text's own length on one line; a text like the one before is not
// written again.
enum
{
    REPLACED_OLD_AGAIN = 1,
    REPLACED_NEW_AGAIN = 2,
    REPLACED_OLD_SPAN = 4,
    REPLACED_NEW_SPAN = 8
};

struct ReplacementEntry
{
    int nLine, nOffset;
    int nOldLines, nOldEnd, nNewLines, nNewEnd;
    LPCSTR pszOld;
    LPCSTR pszNew;
};

class ReplacementWriter
{
public:
    ~ReplacementWriter() { free(m_pData); }
    bool Start(size_t nCapacity, int nFirstLine)
    {
        m_nLine = nFirstLine;
        m_nSize = sizeof(int);
        return Reserve(&m_pData, 0, &m_nCapacity, nCapacity);
    }
    bool Add(int nLine, int nOffset, int nOldLines, int nOldEnd, LPCSTR pszOld, int nNewLines, int nNewEnd,
             LPCSTR pszNew)
    {
        return Add(nLine, nOffset, nOldLines, nOldEnd, pszOld, strlen(pszOld), nNewLines, nNewEnd, pszNew,
                   strlen(pszNew));
    }
    // The same with the texts' lengths known (they need no NUL).
    bool Add(int nLine, int nOffset, int nOldLines, int nOldEnd, LPCSTR pszOld, size_t nOld, int nNewLines,
             int nNewEnd, LPCSTR pszNew, size_t nNew)
    {
        if (!Reserve(&m_pData, m_nSize, &m_nCapacity, 7 * kMaxNumber + nOld + nNew + 2))
            return false;
        int nFlags = 0;
        bool bOldAgain = m_nOld != 0 && m_nOldLen == nOld && memcmp(m_pData + m_nOld, pszOld, nOld) == 0;
        bool bNewAgain = m_nNew != 0 && m_nNewLen == nNew && memcmp(m_pData + m_nNew, pszNew, nNew) == 0;
        bool bOldSpan = nOldLines != 0 || (size_t)nOldEnd != nOld;
        bool bNewSpan = nNewLines != 0 || (size_t)nNewEnd != nNew;
        nFlags = (bOldAgain ? REPLACED_OLD_AGAIN : 0) | (bNewAgain ? REPLACED_NEW_AGAIN : 0) |
                 (bOldSpan ? REPLACED_OLD_SPAN : 0) | (bNewSpan ? REPLACED_NEW_SPAN : 0);
        PutNumber(m_pData, &m_nSize, (unsigned)(nLine - m_nLine));
        PutNumber(m_pData, &m_nSize, (unsigned)nOffset);
        PutNumber(m_pData, &m_nSize, (unsigned)nFlags);
        if (bOldSpan)
        {
            PutNumber(m_pData, &m_nSize, (unsigned)nOldLines);
            PutNumber(m_pData, &m_nSize, (unsigned)nOldEnd);
        }
        if (!bOldAgain)
            m_nOld = PutText(pszOld, nOld), m_nOldLen = nOld;
        if (bNewSpan)
        {
            PutNumber(m_pData, &m_nSize, (unsigned)nNewLines);
            PutNumber(m_pData, &m_nSize, (unsigned)nNewEnd);
        }
        if (!bNewAgain)
            m_nNew = PutText(pszNew, nNew), m_nNewLen = nNew;
        m_nLine = nLine + nOldLines;
        return true;
    }
    // The record's text (the writer lets it go), NULL when memory ran out.
    LPSTR Finish()
    {
        int nSize = (int)m_nSize;
        memcpy(m_pData, &nSize, sizeof(int));
        BYTE* p = (BYTE*)realloc(m_pData, m_nSize);
        LPSTR pszOut = (LPSTR)(p ? p : m_pData);
        m_pData = NULL;
        // cppcheck-suppress memleak ; p is pszOut, handed over
        return pszOut;
    }

private:
    size_t PutText(LPCSTR psz, size_t n)
    {
        size_t nAt = m_nSize;
        memcpy(m_pData + m_nSize, psz, n);
        m_pData[m_nSize + n] = 0;
        m_nSize += n + 1;
        return nAt;
    }

    BYTE* m_pData = NULL;
    size_t m_nSize = 0, m_nCapacity = 0;
    size_t m_nOld = 0, m_nNew = 0;   // where the last texts are
    size_t m_nOldLen = 0, m_nNewLen = 0;
    int m_nLine = 0;
};

class ReplacementReader
{
public:
    ReplacementReader(LPCSTR pszRecord, int nFirstLine) : m_nLine(nFirstLine)
    {
        int nSize;
        memcpy(&nSize, pszRecord, sizeof(int));
        m_p = (const BYTE*)pszRecord + sizeof(int);
        m_pEnd = (const BYTE*)pszRecord + nSize;
    }
    bool Next(ReplacementEntry* pe)
    {
        if (m_p >= m_pEnd)
            return false;
        pe->nLine = m_nLine + GetNumber(&m_p);
        pe->nOffset = GetNumber(&m_p);
        int nFlags = GetNumber(&m_p);
        pe->nOldLines = pe->nOldEnd = pe->nNewLines = pe->nNewEnd = 0;
        if (nFlags & REPLACED_OLD_SPAN)
        {
            pe->nOldLines = GetNumber(&m_p);
            pe->nOldEnd = GetNumber(&m_p);
        }
        if (!(nFlags & REPLACED_OLD_AGAIN))
            m_pszOld = TakeText();
        if (nFlags & REPLACED_NEW_SPAN)
        {
            pe->nNewLines = GetNumber(&m_p);
            pe->nNewEnd = GetNumber(&m_p);
        }
        if (!(nFlags & REPLACED_NEW_AGAIN))
            m_pszNew = TakeText();
        pe->pszOld = m_pszOld ? m_pszOld : "";
        pe->pszNew = m_pszNew ? m_pszNew : "";
        if (!(nFlags & REPLACED_OLD_SPAN))
            pe->nOldEnd = (int)strlen(pe->pszOld);
        if (!(nFlags & REPLACED_NEW_SPAN))
            pe->nNewEnd = (int)strlen(pe->pszNew);
        m_nLine = pe->nLine + pe->nOldLines;
        return true;
    }

private:
    LPCSTR TakeText()
    {
        LPCSTR psz = (LPCSTR)m_p;
        m_p += strlen(psz) + 1;
        return psz;
    }

    const BYTE* m_p;
    const BYTE* m_pEnd;
    int m_nLine;
    LPCSTR m_pszOld = NULL;
    LPCSTR m_pszNew = NULL;
};

} // namespace

// Wraps the outermost primitive of a change: when it changed the text and
// wrote no record, outside Undo and Redo, no undo position gives the saved
// text any more.
class TWKEditChangeScope
{
public:
    explicit TWKEditChangeScope(TWKEdit* pEdit) : m_pEdit(pEdit)
    {
        if (m_pEdit->m_nChangeDepth++ == 0)
        {
            if (!m_pEdit->m_bReplaying)
                m_pEdit->m_pReplayLine = NULL;   // a change of its own: the replayed line may go
            m_pEdit->m_bTextChanged = FALSE;
            m_pEdit->m_nScopeRecords = m_pEdit->m_nRecordsAdded;
        }
    }
    ~TWKEditChangeScope()
    {
        if (--m_pEdit->m_nChangeDepth == 0 && m_pEdit->m_bTextChanged && !m_pEdit->m_bReplaying &&
            m_pEdit->m_nRecordsAdded == m_pEdit->m_nScopeRecords)
            m_pEdit->m_nSavedUndoPos = -1;
    }

private:
    TWKEdit* m_pEdit;
};

void TWKEdit::NoteChange()
{
    NoteTextChange();
    m_bTextChanged = TRUE;
    SetModified(TRUE);
}

// ------------------------------------------------------------ column limit

int TWKEdit::AdvanceColumns(int nColumn, LPCSTR pszText, int nCount)
{
    for (int i = 0; i < nCount; i++)
        nColumn += pszText[i] == '\t' ? m_nTabSize - nColumn % m_nTabSize : 1;
    return nColumn;
}

int TWKEdit::WidthWithInsert(TWKEditLine* pLine, int nOffset, LPCSTR pszText, int nCount, BOOL bWithRest)
{
    if (nOffset < 0)
        nOffset = 0;
    bool bText = pLine && pLine->pText;
    int nVisible = bText ? VisibleEnd(pLine) : 0;
    int nCol = !bText ? nOffset
                      : nOffset <= nVisible ? CountColumns(pLine->pText, nOffset)
                                            : CountColumns(pLine->pText, nVisible) + nOffset - nVisible;
    nCol = AdvanceColumns(nCol, pszText, nCount);
    if (bWithRest && bText)
    {
        int r = nOffset <= nVisible ? nOffset : nVisible;
        nCol = AdvanceColumns(nCol, pLine->pText + r, pLine->nLength - r);
    }
    return nCol;
}

int TWKEdit::CheckInsertWidth(TWKEditPos pos, LPCSTR pszText, int nLength)
{
    return CheckReplaceWidth(pos, pos, pszText, nLength);
}

int TWKEdit::CheckReplaceWidth(TWKEditPos from, TWKEditPos to, LPCSTR pszText, int nLength)
{
    // Text columns alone: a line's text is held within one limit whatever its line end (the last
    // line has none, and a save may give it one).
    const int nLimit = TWK_MAX_TEXT_COLUMNS;
    // The part of from's line before the text, and to's line's text from its end on.
    const int nPrefix = WidthWithInsert(from.pLine, from.nOffset, "", 0, FALSE);
    LPCSTR pszRest = "";
    int nRest = 0;
    if (to.pLine && to.pLine->pText)
    {
        int nVisible = VisibleEnd(to.pLine);
        int r = to.nOffset < 0 ? 0 : to.nOffset <= nVisible ? to.nOffset : nVisible;
        pszRest = to.pLine->pText + r;
        nRest = nVisible - r;
    }
    if (nLength <= 0)
        return AdvanceColumns(nPrefix, pszRest, nRest) > nLimit ? IDS_TWK_LINETOOLONG : 0;
    bool bTooWide = false;
    bool bFirst = true;
    ForEachPiece(pszText, nLength, m_nLineEndLen, m_nLineEndType, [&](LPCSTR p, int n, bool bEnd, bool bLast) {
        // A piece alone wider than the limit would be cut by the line builder.
        int w = AdvanceColumns(0, p, n);
        if (w > nLimit)
            bTooWide = true;
        else
        {
            if (bFirst)
                w = AdvanceColumns(nPrefix, p, n);
            if (bEnd)
                bTooWide = w > nLimit;
            else if (bLast)
                bTooWide = AdvanceColumns(w, pszRest, nRest) > nLimit;
        }
        bFirst = false;
        return !bTooWide;
    });
    return bTooWide ? IDS_TWK_LINETOOLONG : 0;
}

int TWKEdit::CheckColumnWidth(TWKEditPos pos, TWKEditLine* pBlock, int nWidth)
{
    int nColumn = OffsetToColumn(pos.pLine, pos.nOffset);
    TWKEditLine* pCur = pos.pLine;
    for (TWKEditLine* b = pBlock; b; b = b->pNext, pCur = pCur ? pCur->pNext : NULL)
    {
        int nHave = VisibleEnd(b);
        nHave = nHave > nWidth ? nWidth : nHave;
        int nOffset = pCur ? ColumnToOffset(pCur, nColumn) : nColumn;
        int w = WidthWithInsert(pCur, nOffset, b->pText, nHave, TRUE) + (nWidth - nHave);
        if (!pCur || VisibleEnd(pCur) == pCur->nLength)
            w += m_nLineEndLen;
        if (w > GetMaxLineWidth())
            return IDS_TWK_LINETOOLONG;
    }
    return 0;
}

// ------------------------------------------------------------------ helpers

int TWKEdit::PadToPosition(TWKEditPos* pPos, BOOL bUndo)
{
    TWKEditChangeScope scope(this);
    TWKEditLine* pLine = pPos ? pPos->pLine : NULL;
    if (!pLine)
        return 0;
    int nVisible = VisibleEnd(pLine);
    int nGap = pPos->nOffset - nVisible;
    if (nGap <= 0)
        return 0;
    if (m_bReadOnly)
        return IDS_TWK_READONLY;
    if (!GrowLine(pLine, pPos->nOffset + m_nLineEndLen))
        return IDS_TWK_NOMEMORY;

    int nTabs = 0, nSpaces = nGap;
    if (m_bKeepTabs)
    {
        int nStartCol = OffsetToColumn(pLine, nVisible);
        int nEndCol = nStartCol + nGap;
        nTabs = nGap / m_nTabSize;
        if (nTabs > 0)
            nSpaces = nEndCol - (nStartCol / m_nTabSize + nTabs) * m_nTabSize;
    }
    int nFill = nTabs + nSpaces;
    LPSTR p = pLine->pText;
    memmove(p + nVisible + nFill, p + nVisible, pLine->nLength - nVisible + 1);
    memset(p + nVisible, '\t', nTabs);
    memset(p + nVisible + nTabs, ' ', nSpaces);
    pLine->nLength += nFill;
    // A line without a line end (the last one, or a piece of a wrapped line)
    // gets none: its Undo could not take it back, and a wrapped line would
    // be split.
    NoteChange();
    if (bUndo)
    {
        TWKEditUndoRecord r = MakeRecord(UNDO_TEXT_INSERTED, pLine->nLineNo, nVisible, pLine->nLineNo,
                                         nVisible + nFill);
        LPSTR pszFill = CopyText(p + nVisible, nFill);
        if (pszFill)
        {
            AddUndoRecord(&r, pszFill);
            free(pszFill);
        }
    }
    pPos->nOffset = nVisible + nFill;
    return 0;
}

int TWKEdit::CopyWithStoreLineEnds(LPCSTR pszText, int* pnLength, LPSTR* ppszCopy)
{
    int nLength = pszText && *pnLength > 0 ? *pnLength : 0;
    LPSTR pszCopy = CopyText(pszText ? pszText : "", nLength);
    if (!pszCopy)
        return IDS_TWK_NOMEMORY;
    nLength = (int)strlen(pszCopy);
    if (DetectLineEndType(pszCopy, nLength) != m_nLineEndType)
    {
        int n = ConvertLineEnds(&pszCopy, nLength, m_nLineEndType);
        if (n < 0)
        {
            free(pszCopy);
            return IDS_TWK_NOMEMORY;
        }
        nLength = n;
    }
    // A text put in is whole: a CR or LF that ends it ends its last line, as
    // one in its middle does. Kept as text, a save and load would split it.
    if (int nTail = LoneLineEndTail(pszCopy, nLength))
    {
        LPSTR pszWhole = (LPSTR)malloc((size_t)nLength - nTail + (size_t)nTail * m_nLineEndLen + 1);
        if (!pszWhole)
        {
            free(pszCopy);
            return IDS_TWK_NOMEMORY;
        }
        int k = nLength - nTail;
        memcpy(pszWhole, pszCopy, k);
        for (int i = 0; i < nTail; i++, k += m_nLineEndLen)
            memcpy(pszWhole + k, m_szLineEnd, m_nLineEndLen);
        pszWhole[k] = 0;
        free(pszCopy);
        pszCopy = pszWhole;
        nLength = k;
    }
    *ppszCopy = pszCopy;
    *pnLength = nLength;
    return 0;
}

LPSTR TWKEdit::FinishCopy(LPSTR pszOut, size_t nLength)
{
    pszOut[nLength] = 0;
    if (m_nLineEndType != 0 && ConvertLineEnds(&pszOut, (int)nLength, 0) < 0)
    {
        free(pszOut);
        return NULL;
    }
    return pszOut;
}

// ---------------------------------------------------------- one character

int TWKEdit::InsertChar(TWKEditPos pos, char ch, BOOL bInsert, BOOL bUndo)
{
    TWKEditChangeScope scope(this);
    if (m_bReadOnly)
        return IDS_TWK_READONLY;
    if (!pos.pLine)
        return IDS_TWK_NOTEXT;
    TWKEditPos p = pos;
    if (p.nOffset < 0)
        p.nOffset = 0;
    int rc = PadToPosition(&p, bUndo);
    if (rc)
        return rc;
    TWKEditLine* pLine = p.pLine;
    if (!GrowLine(pLine, m_nLineEndLen + pLine->nLength + 1))
        return IDS_TWK_NOMEMORY;
    int nVisible = VisibleEnd(pLine);
    bool bHasEnd = nVisible != pLine->nLength;
    int off = p.nOffset;
    LPSTR t = pLine->pText;
    if (bUndo)
    {
        TWKEditUndoRecord r = MakeRecord(bInsert ? UNDO_CHAR_INSERTED : UNDO_CHAR_OVERWRITTEN, pLine->nLineNo, off);
        r.chNew = (BYTE)ch;
        if (!bInsert)
            r.chOld = off < nVisible ? (BYTE)t[off] : off == nVisible ? (bHasEnd ? (BYTE)t[off] : 0) : ' ';
        // A byte of the text replaced, whatever it is (a CR of the text too): its Undo puts it back.
        if (!bInsert && off < nVisible)
            r.nEndLine = pLine->nLineNo, r.nEndOffset = off + 1;
        AddUndoRecord(&r, NULL);
    }
    if (bInsert || off >= nVisible)
    {
        memmove(t + off + 1, t + off, pLine->nLength - off + 1);
        pLine->nLength++;
    }
    t[off] = ch;
    NoteChange();
    return 0;
}

int TWKEdit::DeleteChar(TWKEditPos pos, BOOL bUndo)
{
    TWKEditChangeScope scope(this);
    if (m_bReadOnly)
        return IDS_TWK_READONLY;
    TWKEditLine* pLine = pos.pLine;
    if (!pLine || !pLine->pText)
        return 0;
    int off = pos.nOffset;
    if (off < 0 || off >= VisibleEnd(pLine))
        return IDS_TWK_JOINLINE;
    if (bUndo)
    {
        TWKEditUndoRecord r = MakeRecord(UNDO_CHAR_DELETED, pLine->nLineNo, off);
        r.chNew = (BYTE)pLine->pText[off];
        AddUndoRecord(&r, NULL);
    }
    NoteChange();
    memmove(pLine->pText + off, pLine->pText + off + 1, pLine->nLength - off);
    pLine->nLength--;
    return 0;
}

int TWKEdit::DeleteChars(TWKEditPos pos, int nCount, BOOL bUndo)
{
    TWKEditChangeScope scope(this);
    if (nCount == 1)
        return DeleteChar(pos, bUndo);
    if (m_bReadOnly)
        return IDS_TWK_READONLY;
    if (nCount < 1 || !pos.pLine)
        return 0;
    LPSTR pszCopy = NULL;
    if (bUndo)
    {
        // The record holds what is really there: never past the visible end.
        int nAvail = VisibleEnd(pos.pLine) - pos.nOffset;
        nAvail = nAvail < 0 ? 0 : nAvail > nCount ? nCount : nAvail;
        pszCopy = CopyText(pos.pLine->pText ? pos.pLine->pText + pos.nOffset : "", nAvail);
        if (!pszCopy)
            return IDS_TWK_NOMEMORY;
    }
    // What DeleteChar count times would take: the bytes up to the visible
    // end, in one move.
    int nTake = pos.pLine->pText && pos.nOffset >= 0 ? VisibleEnd(pos.pLine) - pos.nOffset : 0;
    nTake = nTake > nCount ? nCount : nTake;
    if (nTake > 0)
    {
        LPSTR t = pos.pLine->pText + pos.nOffset;
        memmove(t, t + nTake, pos.pLine->nLength - pos.nOffset - nTake + 1);
        pos.pLine->nLength -= nTake;
        NoteChange();
    }
    if (bUndo)
    {
        TWKEditUndoRecord r = MakeRecord(UNDO_TEXT_DELETED, pos.pLine->nLineNo, pos.nOffset, pos.pLine->nLineNo,
                                         pos.nOffset + nCount);
        AddUndoRecord(&r, pszCopy);
        free(pszCopy);
    }
    return 0;
}

// ------------------------------------------------------------------ strings

int TWKEdit::InsertString(TWKEditPos pos, LPCSTR pszText, BOOL bInsert, BOOL bUndo)
{
    TWKEditChangeScope scope(this);
    if (m_bReadOnly)
        return IDS_TWK_READONLY;
    if (!pos.pLine)
        return IDS_TWK_NOTEXT;
    if (!pszText)
        pszText = "";
    int nLen = (int)strlen(pszText);

    // Overwriting records the bytes it replaces, in one group with the
    // insertion, so that Undo brings them back.
    bool bGroup = bUndo && !bInsert;
    DWORD dwSavedGroup = m_dwUndoGroup;
    if (bGroup)
    {
        SetUndoGroup(TRUE);
        if (!m_dwUndoGroup)
            m_dwUndoGroup = NewUndoGroupId();
    }
    TWKEditPos p = pos;
    int rc = PadToPosition(&p, bUndo);
    if (bGroup && !rc)
    {
        int nVisible = VisibleEnd(p.pLine);
        int nOld = nVisible - p.nOffset;
        nOld = nOld < 0 ? 0 : nOld > nLen ? nLen : nOld;
        if (nOld > 0)
        {
            TWKEditUndoRecord r = MakeRecord(UNDO_TEXT_DELETED, p.pLine->nLineNo, p.nOffset, p.pLine->nLineNo,
                                             p.nOffset + nOld);
            LPSTR pszOld = CopyText(p.pLine->pText + p.nOffset, nOld);
            if (!pszOld)
                rc = IDS_TWK_NOMEMORY;
            else
            {
                AddUndoRecord(&r, pszOld);
                free(pszOld);
            }
        }
    }
    if (!rc && bInsert && nLen > 0 && !memchr(pszText, '\r', nLen) && !memchr(pszText, '\n', nLen))
    {
        // Inserted at once: what the bytes one by one would give.
        TWKEditLine* pLine = p.pLine;
        if (!GrowLine(pLine, pLine->nLength + nLen + m_nLineEndLen + 1))
            rc = IDS_TWK_NOMEMORY;
        else
        {
            LPSTR t = pLine->pText;
            memmove(t + p.nOffset + nLen, t + p.nOffset, pLine->nLength - p.nOffset + 1);
            memcpy(t + p.nOffset, pszText, nLen);
            pLine->nLength += nLen;
            NoteChange();
        }
    }
    else
        for (int i = 0; i < nLen && !rc; i++)
        {
            TWKEditPos q = { p.pLine, p.nOffset + i };
            rc = InsertChar(q, pszText[i], bInsert, FALSE);
        }
    if (!rc && bUndo)
    {
        TWKEditUndoRecord r = MakeRecord(UNDO_TEXT_INSERTED, p.pLine->nLineNo, p.nOffset, p.pLine->nLineNo,
                                         p.nOffset + nLen);
        AddUndoRecord(&r, pszText);
    }
    if (bGroup)
    {
        SetUndoGroup(FALSE);
        m_dwUndoGroup = s_nOpenUndoGroups ? dwSavedGroup : 0;
    }
    return rc;
}

// Fills the line up to the position without a record of its own; the fill,
// copied for the caller's record, is NULL when there was none.
int TWKEdit::FillForInsert(TWKEditPos* pPos, int* pnFillFrom, LPSTR* ppszFill)
{
    *ppszFill = NULL;
    int nVisible = VisibleEnd(pPos->pLine);
    *pnFillFrom = pPos->nOffset > nVisible ? nVisible : pPos->nOffset;
    int rc = PadToPosition(pPos, FALSE);
    if (rc || pPos->nOffset == *pnFillFrom)
        return rc;
    *ppszFill = CopyText(pPos->pLine->pText + *pnFillFrom, pPos->nOffset - *pnFillFrom);
    return *ppszFill ? 0 : IDS_TWK_NOMEMORY;
}

// Puts a chain of new lines into the text at the position: the line is
// split there, the chain's first line joins the first half and, when the
// chain's last line has no line end, the second half joins it.
int TWKEdit::SpliceChain(TWKEditPos pos, TWKEditLine* pChain, TWKEditLine* pLast, BOOL bLastHasEnd)
{
    // The joins find their room made: running out of memory changes nothing.
    int nOffset = pos.nOffset < 0 ? 0 : pos.nOffset;
    int nRest = pos.pLine->nLength > nOffset ? pos.pLine->nLength - nOffset : 0;
    int nJoinedRest = bLastHasEnd ? 0 : nRest;
    if (!GrowLine(pos.pLine, nOffset + pChain->nLength + (pChain == pLast ? nJoinedRest : 0) + m_nLineEndLen + 1) ||
        (pChain != pLast && !GrowLine(pLast, pLast->nLength + nJoinedRest + 1)))
    {
        FreeLines(pChain);
        return IDS_TWK_NOMEMORY;
    }
    int rc = SplitLine(pos, FALSE);
    if (rc)
    {
        FreeLines(pChain);
        return rc;
    }
    TWKEditLine* pLine = pos.pLine;
    TWKEditLine* pRest = pLine->pNext;
    LinkChain(pLine, pChain);
    if (pRest)
        LinkChain(pLast, pRest);
    // After the first join a one-line chain is part of the position's line.
    TWKEditLine* pLastInserted = pChain == pLast ? pLine : pLast;
    // The caller measured the lines the joins make (CheckInsertWidth).
    rc = JoinLineEx(pos, FALSE, FALSE);
    if (!rc && !bLastHasEnd)
    {
        // The rest holds the split line's text, and a bookmark split off with it (a text
        // put in at the line's start, as undoing a replacement there does) stays on it.
        BOOL bMark = pRest && pLastInserted->pNext == pRest && (pRest->dwFlags & LINE_BOOKMARK);
        TWKEditPos q = { pLastInserted, pLastInserted->nLength };
        rc = JoinLineEx(q, FALSE, FALSE);
        if (rc == IDS_TWK_ENDOFFILE)
            rc = 0;
        if (!rc && bMark)
            pLastInserted->dwFlags |= LINE_BOOKMARK;
    }
    return rc;
}

// The type-4 record of an inserted text (with the fill before it, if any).
void TWKEdit::RecordInsertedText(int nLine, int nFillFrom, LPCSTR pszFill, int nTextOffset, LPCSTR pszText,
                                 int nLastLength, int nChainLines, BOOL bLastHasEnd)
{
    int nEndLine = nLine + nChainLines - 1;
    int nEndOffset = nChainLines > 1 ? nLastLength : nTextOffset + nLastLength;
    if (bLastHasEnd)
    {
        nEndLine++;
        nEndOffset = 0;
    }
    TWKEditUndoRecord r = MakeRecord(UNDO_TEXT_INSERTED, nLine, nFillFrom, nEndLine, nEndOffset);
    if (!pszFill)
    {
        AddUndoRecord(&r, pszText);
        return;
    }
    size_t nFill = strlen(pszFill), nText = strlen(pszText);
    LPSTR pszBoth = (LPSTR)malloc(nFill + nText + 1);
    if (!pszBoth)
        return;
    memcpy(pszBoth, pszFill, nFill);
    memcpy(pszBoth + nFill, pszText, nText + 1);
    AddUndoRecord(&r, pszBoth);
    free(pszBoth);
}

int TWKEdit::InsertText(TWKEditPos pos, LPCSTR pszText, int nLength, BOOL bUndo, int* pnOutLength)
{
    return InsertTextEx(pos, pszText, nLength, bUndo, pnOutLength, FALSE);
}

int TWKEdit::InsertTextEx(TWKEditPos pos, LPCSTR pszText, int nLength, BOOL bUndo, int* pnOutLength, BOOL bHeld)
{
    TWKEditChangeScope scope(this);
    if (m_bReadOnly)
        return IDS_TWK_READONLY;
    if (!pos.pLine)
        return IDS_TWK_NOTEXT;
    LPSTR pszCopy = NULL;
    int rc = 0;
    if (!bHeld)
        rc = CopyWithStoreLineEnds(pszText, &nLength, &pszCopy);
    else if (!(pszCopy = CopyText(pszText ? pszText : "", pszText && nLength > 0 ? nLength : 0)))
        rc = IDS_TWK_NOMEMORY;
    else
        nLength = (int)strlen(pszCopy);
    if (rc)
        return rc;
    // Refused before anything changes: stopping half-way would leave a
    // change that no record describes.
    rc = CheckInsertWidth(pos, pszCopy, nLength);
    if (rc)
    {
        free(pszCopy);
        return rc;
    }
    // The fill right of the text goes into the text's own record, so that
    // one Undo takes both back.
    int nFillFrom = 0;
    LPSTR pszFill = NULL;
    rc = FillForInsert(&pos, &nFillFrom, &pszFill);
    if (!rc && pnOutLength)
        *pnOutLength = nLength;
    BOOL bNotice = FALSE;
    TWKEditLine* pLast = NULL;
    TWKEditLine* pChain = rc      ? NULL
                          : bHeld ? BuildHeldLines(pszCopy, nLength, &rc, &pLast)
                                  : BuildLinesEx(pszCopy, nLength, &bNotice, &rc, &pLast);
    if (pChain)
    {
        int nChainLines = RenumberLines(pChain);
        BOOL bLastHasEnd = pLast->nLength >= m_nLineEndLen &&
                           memcmp(pLast->pText + pLast->nLength - m_nLineEndLen, m_szLineEnd, m_nLineEndLen) == 0;
        // The chain's last line may be joined away: the record needs its length only.
        int nLastLength = pLast->nLength;
        int nLine = pos.pLine->nLineNo;
        rc = SpliceChain(pos, pChain, pLast, bLastHasEnd);
        m_nLineCount = RenumberFrom(pos.pLine);
        if (!rc && bUndo)
            RecordInsertedText(nLine, nFillFrom, pszFill, pos.nOffset, pszCopy, nLastLength, nChainLines,
                               bLastHasEnd);
    }
    else if (!rc && pszFill && bUndo)
    {
        // Nothing to insert, but the line was filled: that alone is recorded.
        TWKEditUndoRecord r = MakeRecord(UNDO_TEXT_INSERTED, pos.pLine->nLineNo, nFillFrom, pos.pLine->nLineNo,
                                         pos.nOffset);
        AddUndoRecord(&r, pszFill);
    }
    free(pszFill);
    free(pszCopy);
    return rc;
}

int TWKEdit::InsertColumnText(TWKEditPos pos, LPCSTR pszText, int nLength, BOOL bUndo)
{
    TWKEditChangeScope scope(this);
    if (m_bReadOnly)
        return IDS_TWK_READONLY;
    if (!pos.pLine)
        return IDS_TWK_NOTEXT;
    LPSTR pszCopy = NULL;
    int rcCopy = CopyWithStoreLineEnds(pszText, &nLength, &pszCopy);
    if (rcCopy)
        return rcCopy;
    // Every row is tested before the first one goes in.
    int rc = 0;
    ForEachPiece(pszCopy, nLength, m_nLineEndLen, m_nLineEndType, [&](LPCSTR p, int n, bool, bool) {
        if (AdvanceColumns(0, p, n) > TWK_MAX_TEXT_COLUMNS)
            rc = IDS_TWK_LINETOOLONG;
        return rc == 0;
    });
    BOOL bNotice = FALSE;
    TWKEditLine* pChain = rc ? NULL : BuildLinesEx(pszCopy, nLength, &bNotice, &rc, NULL);
    const int nWidth = pChain ? VisibleEnd(pChain) : 0;
    if (pChain)
        rc = CheckColumnWidth(pos, pChain, nWidth);
    if (!pChain || rc)
    {
        FreeLines(pChain);
        free(pszCopy);
        return rc;
    }
    NoteChange();
    LPSTR pszPiece = (LPSTR)malloc((size_t)nWidth + 1);
    if (!pszPiece)
    {
        FreeLines(pChain);
        free(pszCopy);
        return IDS_TWK_NOMEMORY;
    }

    // The lines the block needs below the end of the text, and one empty
    // line after it, are added first. Replaying a column delete's undo finds
    // them there already.
    int nRows = 0, nLines = 0;
    for (TWKEditLine* b = pChain; b; b = b->pNext)
        nRows++;
    for (TWKEditLine* p = pos.pLine; p; p = p->pNext)
        nLines++;
    const int nTarget = nRows + (m_bReplaying ? 0 : 1);
    const int nColumn = OffsetToColumn(pos.pLine, pos.nOffset);

    // One record takes the whole insert back and forth: the texts of the
    // lines it changes, before and after. However many rows the block has,
    // Undo restores the text byte for byte, and Redo writes exactly what the
    // paste wrote. The room for both images is taken before anything changes.
    const int nBefore = nLines < nTarget ? nLines : nRows;
    const int nAfter = nLines < nTarget ? nTarget : nRows;
    LPSTR pImage = NULL;
    size_t nBeforeSize = 0;
    if (bUndo)
    {
        nBeforeSize = LineImageSize(pos.pLine, nBefore);
        size_t nRowGrowth = (size_t)nColumn + nWidth + m_nLineEndLen;
        size_t nBound = nBeforeSize * 2 + nRowGrowth * nAfter + sizeof(int) * (nAfter - nBefore);
        pImage = (LPSTR)malloc(nBound);
        if (!pImage)
        {
            free(pszPiece);
            FreeLines(pChain);
            free(pszCopy);
            return IDS_TWK_NOMEMORY;
        }
        WriteLineImage(pImage, pos.pLine, nBefore);
    }
    for (; nLines < nTarget && !rc; nLines++)
    {
        TWKEditLine* pLast = GetLastLine(pos.pLine);
        TWKEditPos e = { pLast, VisibleEnd(pLast) };
        rc = SplitLine(e, FALSE);
    }

    int nStartOffset = pos.nOffset;
    int nBlockLines = 0;
    TWKEditLine* pCur = pos.pLine;
    for (TWKEditLine* b = pChain; b && pCur && !rc; b = b->pNext)
    {
        TWKEditPos p = { pCur, ColumnToOffset(pCur, nColumn) };
        rc = PadToPosition(&p, FALSE);
        if (rc)
            break;
        if (b == pChain)
            nStartOffset = p.nOffset;
        // Every block line is exactly the first line's width; a short one
        // is filled with blanks rather than taking its line end.
        int nHave = VisibleEnd(b);
        nHave = nHave > nWidth ? nWidth : nHave;
        memcpy(pszPiece, b->pText, nHave);
        memset(pszPiece + nHave, ' ', nWidth - nHave);
        pszPiece[nWidth] = 0;
        rc = InsertString(p, pszPiece, TRUE, FALSE);
        if (rc)
            break;
        nBlockLines++;
        pCur = pCur->pNext;
    }
    m_nLineCount = RenumberFrom(pos.pLine);
    if (!rc && bUndo)
    {
        WriteLineImage(pImage + nBeforeSize, pos.pLine, nAfter);
        TWKEditUndoRecord r = MakeRecord(UNDO_COLUMN_INSERTED, pos.pLine->nLineNo, nStartOffset,
                                         pos.pLine->nLineNo + nBlockLines, nStartOffset + nWidth);
        r.dwGroup = m_dwUndoGroup;
        r.pszText = pImage;
        pImage = NULL;
        StoreUndoRecord(r);
    }
    free(pImage);
    free(pszPiece);
    FreeLines(pChain);
    free(pszCopy);
    return rc;
}

// ------------------------------------------------------------- line images

// An image is the count of lines, then each line's length and bytes (line
// end included; a NUL among them is kept).
size_t TWKEdit::LineImageSize(TWKEditLine* pLine, int nLines)
{
    size_t n = sizeof(int);
    for (int i = 0; i < nLines && pLine; i++, pLine = pLine->pNext)
        n += sizeof(int) + pLine->nLength;
    return n;
}

size_t TWKEdit::WriteLineImage(LPSTR pOut, TWKEditLine* pLine, int nLines)
{
    LPSTR p = pOut + sizeof(int);
    int nWritten = 0;
    for (; nWritten < nLines && pLine; nWritten++, pLine = pLine->pNext)
    {
        memcpy(p, &pLine->nLength, sizeof(int));
        memcpy(p + sizeof(int), pLine->pText, pLine->nLength);
        p += sizeof(int) + pLine->nLength;
    }
    memcpy(pOut, &nWritten, sizeof(int));
    return (size_t)(p - pOut);
}

// The lines of an image take the place of nLines lines from nStartLine: the
// nodes there keep their marks and take the texts, nodes are added or
// removed after them as the counts differ.
void TWKEdit::ReplaceWithLineImage(int nStartLine, int nLines, LPCSTR pImage)
{
    int nNew;
    memcpy(&nNew, pImage, sizeof(int));
    LPCSTR p = pImage + sizeof(int);
    TWKEditLine* pLine = GetLine(nStartLine);
    TWKEditLine* pPrev = pLine ? pLine->pPrev : NULL;
    TWKEditLine* pFirst = pLine;
    for (int i = 0; i < nNew; i++)
    {
        int nLength;
        memcpy(&nLength, p, sizeof(int));
        p += sizeof(int);
        if (i >= nLines || !pLine)
        {
            TWKEditLine* pNew = pPrev ? NewLine(nLength + 1) : NULL;
            if (!pNew)
                break;
            pNew->pPrev = pPrev;
            pNew->pNext = pPrev->pNext;
            if (pNew->pNext)
                pNew->pNext->pPrev = pNew;
            pPrev->pNext = pNew;
            pLine = pNew;
        }
        else if (!GrowLine(pLine, nLength + 1))
            break;
        memcpy(pLine->pText, p, nLength);
        pLine->pText[nLength] = 0;
        pLine->nLength = nLength;
        p += nLength;
        pPrev = pLine;
        pLine = i + 1 < nLines ? pLine->pNext : NULL;
    }
    // Lines the image has no text for go.
    for (int i = nNew; i < nLines && pPrev && pPrev->pNext; i++)
    {
        TWKEditLine* pGone = pPrev->pNext;
        UnlinkLine(pGone);
        FreeLine(pGone);
    }
    NoteChange();
    m_nLineCount = RenumberFrom(pFirst);
}

void TWKEdit::RecordReload(TWKEditLine* pOld, int nOldType)
{
    int nOld = 0, nNew = 0;
    for (TWKEditLine* p = pOld; p; p = p->pNext)
        nOld++;
    for (TWKEditLine* p = m_pFirstLine; p; p = p->pNext)
        nNew++;
    size_t nBefore = LineImageSize(pOld, nOld);
    LPSTR pImages = (LPSTR)malloc(nBefore + LineImageSize(m_pFirstLine, nNew));
    if (!pImages)
        return;   // nothing to undo: the log stays empty
    WriteLineImage(pImages, pOld, nOld);
    WriteLineImage(pImages + nBefore, m_pFirstLine, nNew);
    TWKEditUndoRecord r = MakeRecord(UNDO_TEXT_RELOADED, 1, 0, nNew, 0);
    r.chOld = (BYTE)nOldType;
    r.chNew = (BYTE)m_nLineEndType;
    r.pszText = pImages;
    StoreUndoRecord(r);
}

// ----------------------------------------------------------- ranges, blocks

int TWKEdit::DeleteRange(TWKEditPos from, TWKEditPos to, BOOL bUndo)
{
    TWKEditChangeScope scope(this);
    if (m_bReadOnly)
        return IDS_TWK_READONLY;
    if (!from.pLine || !to.pLine || (from.pLine == to.pLine && from.nOffset == to.nOffset))
        return IDS_TWK_NOSELECTION;
    // Right of a line's text there is nothing to take: a record of those places would fill
    // the line up to them when undone.
    if (from.pLine == to.pLine)
    {
        const int nVisible = VisibleEnd(from.pLine);
        from.nOffset = from.nOffset > nVisible ? nVisible : from.nOffset;
        to.nOffset = to.nOffset > nVisible ? nVisible : to.nOffset;
        if (from.nOffset == to.nOffset)
            return 0;
    }
    // The joined line is measured before anything goes: a refused join
    // half-way would leave a change that no record describes.
    if (from.pLine != to.pLine)
        if (int rcWidth = CheckReplaceWidth(from, to, "", 0))
            return rcWidth;
    // From right of a line's text the lines join there: the blanks up to it are put in first,
    // with a record of their own in the delete's group, so that Undo takes them back too.
    BOOL bGroup = FALSE;
    if (bUndo && from.pLine != to.pLine && from.nOffset > VisibleEnd(from.pLine))
    {
        SetUndoGroup(TRUE);
        bGroup = TRUE;
        if (int rcPad = PadToPosition(&from, TRUE))
        {
            SetUndoGroup(FALSE);
            return rcPad;
        }
    }
    struct GroupEnd
    {
        TWKEdit* pEdit;
        BOOL bOpen;
        ~GroupEnd()
        {
            if (bOpen)
                pEdit->SetUndoGroup(FALSE);
        }
    } groupEnd = {this, bGroup};
    TWKEditUndoRecord r = MakeRecord(UNDO_TEXT_DELETED, from.pLine->nLineNo, from.nOffset, to.pLine->nLineNo,
                                     to.nOffset);
    LPSTR pszCopy = NULL;
    if (bUndo)
    {
        // The bytes as the lines hold them: a CR or LF inside a line's text
        // (a text put in that ended in one) is given back as text, not as a line end.
        if (from.pLine == to.pLine)
        {
            int nVisible = VisibleEnd(from.pLine);
            int a = from.nOffset < 0 ? 0 : from.nOffset > nVisible ? nVisible : from.nOffset;
            int b = to.nOffset < 0 ? 0 : to.nOffset > nVisible ? nVisible : to.nOffset;
            pszCopy = RecordText(from.pLine->pText ? from.pLine->pText + a : "", b > a ? b - a : 0);
        }
        else
            pszCopy = CopyHeldRange(from, to);
        if (!pszCopy)
            return IDS_TWK_NOMEMORY;
    }
    int rc = 0;
    if (from.pLine == to.pLine)
    {
        rc = DeleteChars(from, to.nOffset - from.nOffset, FALSE);
        if (rc == IDS_TWK_JOINLINE)
            rc = 0;
    }
    else
    {
        TWKEditLine* pFrom = from.pLine;
        TWKEditLine* pTo = to.pLine;
        // The joined line's room first: running out of memory changes nothing.
        int nKeep = from.nOffset > VisibleEnd(pFrom) ? from.nOffset : VisibleEnd(pFrom);
        if (!GrowLine(pFrom, nKeep + pTo->nLength + m_nLineEndLen + 1))
        {
            FreeRecordText(pszCopy);
            return IDS_TWK_NOMEMORY;
        }
        if (pFrom->pText && from.nOffset >= 0 && from.nOffset < VisibleEnd(pFrom))
        {
            pFrom->nLength = from.nOffset;
            pFrom->pText[from.nOffset] = 0;
        }
        // Never cut into the line end of the last line of the range.
        int nToVisible = VisibleEnd(pTo);
        if (to.nOffset > nToVisible)
        {
            to.nOffset = nToVisible;
            r.nEndOffset = nToVisible;
        }
        if (to.nOffset > 0)
        {
            TWKEditPos s = { pTo, 0 };
            rc = DeleteChars(s, to.nOffset, FALSE);
            if (rc == IDS_TWK_JOINLINE)
                rc = 0;
        }
        if (!rc)
        {
            TWKEditLine* p = pFrom->pNext;
            while (p && p != pTo)
            {
                TWKEditLine* pNext = p->pNext;
                UnlinkLine(p);
                if (m_pFirstLine == p)
                    m_pFirstLine = pFrom;
                FreeLine(p);
                m_nLineCount--;
                p = pNext;
            }
            // Nothing is left of the first line: the joined line is the last one's text, and
            // a bookmark on that stays (taking back a text put in at a line's start).
            BOOL bMark = (pTo->dwFlags & LINE_BOOKMARK) && VisibleEnd(pFrom) == 0;
            rc = JoinLineEx(from, FALSE, FALSE);
            if (rc == IDS_TWK_ENDOFFILE)
                rc = 0;
            if (!rc && bMark)
                pFrom->dwFlags |= LINE_BOOKMARK;
        }
    }
    if (!rc)
    {
        if (bUndo)
            AddUndoRecordEx(&r, NULL, pszCopy), pszCopy = NULL;
        NoteChange();
    }
    FreeRecordText(pszCopy);
    return rc;
}

int TWKEdit::DeleteColumn(TWKEditPos a, TWKEditPos b, BOOL bUndo)
{
    return DeleteBlock(a, b, bUndo, FALSE);
}

int TWKEdit::DeleteBlock(TWKEditPos a, TWKEditPos b, BOOL bUndo, BOOL bByteWidth)
{
    TWKEditChangeScope scope(this);
    if (m_bReadOnly)
        return IDS_TWK_READONLY;
    if (!a.pLine || !b.pLine)
        return IDS_TWK_NOSELECTION;
    TWKEditPos top = a, bottom = b;
    if (!IsPosAtOrBefore(a, b))
    {
        top = b;
        bottom = a;
    }
    // The block is the same whichever corner the positions name.
    if (top.nOffset > bottom.nOffset)
    {
        int n = top.nOffset;
        top.nOffset = bottom.nOffset;
        bottom.nOffset = n;
    }
    // The record holds the lines' texts before and after, as a column insert's does: the
    // block's copy, put back as a block, would fill a short line to the block's right edge and
    // give spaces for a tab the block cut through.
    int nLines = 0;
    for (TWKEditLine* p = top.pLine; p; p = p->pNext)
    {
        nLines++;
        if (p == bottom.pLine)
            break;
    }
    LPSTR pImage = NULL;
    size_t nBeforeSize = 0;
    if (bUndo)
    {
        nBeforeSize = LineImageSize(top.pLine, nLines);
        // The lines only lose bytes: the image after fits in the room of the one before.
        pImage = (LPSTR)malloc(nBeforeSize * 2);
        if (!pImage)
            return IDS_TWK_NOMEMORY;
        WriteLineImage(pImage, top.pLine, nLines);
    }
    // A selected block is a range of columns, read on each corner's own line
    // as the copy reads it: each line loses the bytes in those columns, so a
    // tab on one line does not make another lose the wrong bytes. A column
    // insert put the same number of bytes on every line, whatever their width.
    int nColA = OffsetToColumn(a.pLine, a.nOffset), nColB = OffsetToColumn(b.pLine, b.nOffset);
    int nStartCol = nColA < nColB ? nColA : nColB;
    int nEndCol = nColA < nColB ? nColB : nColA;
    if (bByteWidth)
    {
        nStartCol = OffsetToColumn(top.pLine, top.nOffset);
        nEndCol = -1;
    }
    int rc = 0;
    for (TWKEditLine* p = top.pLine; p; p = p->pNext)
    {
        TWKEditPos q = { p, ColumnToOffset(p, nStartCol) };
        int nWidth = bByteWidth ? bottom.nOffset - top.nOffset : ColumnToOffset(p, nEndCol) - q.nOffset;
        rc = nWidth > 0 ? DeleteChars(q, nWidth, FALSE) : 0;
        if (rc == IDS_TWK_JOINLINE)
            rc = 0;
        if (p == bottom.pLine)
            break;
    }
    if (!rc)
    {
        NoteChange();
        if (bUndo)
        {
            WriteLineImage(pImage + nBeforeSize, top.pLine, nLines);
            TWKEditUndoRecord r = MakeRecord(UNDO_COLUMN_DELETED, top.pLine->nLineNo, top.nOffset, bottom.pLine->nLineNo,
                                             bottom.nOffset);
            r.dwGroup = m_dwUndoGroup;
            r.nAction = m_nUndoAction;
            r.pszText = pImage;
            pImage = NULL;
            StoreUndoRecord(r);
        }
    }
    free(pImage);
    return rc;
}

// -------------------------------------------------------------------- lines

int TWKEdit::SplitLine(TWKEditPos pos, BOOL bUndo)
{
    TWKEditChangeScope scope(this);
    if (m_bReadOnly)
        return IDS_TWK_READONLY;
    TWKEditLine* pLine = pos.pLine;
    if (!pLine)
        return IDS_TWK_NOTEXT;
    int off = pos.nOffset < 0 ? 0 : pos.nOffset;
    int nVisible = VisibleEnd(pLine);
    bool bHasEnd = nVisible != pLine->nLength;
    TWKEditLine* pNew;
    if (off <= nVisible)
    {
        int nRest = pLine->nLength - off;
        pNew = NewLine(nRest + m_nLineEndLen);
        if (!pNew || !GrowLine(pLine, off + m_nLineEndLen))
        {
            FreeLine(pNew);
            return IDS_TWK_NOMEMORY;
        }
        if (nRest > 0)
            memcpy(pNew->pText, pLine->pText + off, nRest);
        pNew->nLength = nRest;
        memcpy(pLine->pText + off, m_szLineEnd, m_nLineEndLen);
        pLine->nLength = off + m_nLineEndLen;
        pLine->pText[pLine->nLength] = 0;
    }
    else
    {
        pNew = NewLine(m_nLineEndLen);
        if (!pNew)
            return IDS_TWK_NOMEMORY;
        if (bHasEnd)
        {
            memcpy(pNew->pText, m_szLineEnd, m_nLineEndLen);
            pNew->nLength = m_nLineEndLen;
        }
        else
        {
            // The last line without a line end: it takes one and the new
            // last line stays without, so the text keeps its shape.
            if (!GrowLine(pLine, pLine->nLength + m_nLineEndLen))
            {
                FreeLine(pNew);
                return IDS_TWK_NOMEMORY;
            }
            memcpy(pLine->pText + pLine->nLength, m_szLineEnd, m_nLineEndLen);
            pLine->nLength += m_nLineEndLen;
            pLine->pText[pLine->nLength] = 0;
        }
    }
    InsertLineAfter(pNew, pLine);
    m_nLineCount = RenumberFrom(pNew);
    if (bUndo)
    {
        TWKEditUndoRecord r = MakeRecord(UNDO_LINE_SPLIT, pLine->nLineNo, off);
        AddUndoRecord(&r, NULL);
    }
    NoteChange();
    return 0;
}

int TWKEdit::JoinLine(TWKEditPos pos, BOOL bUndo)
{
    return JoinLineEx(pos, bUndo, TRUE);
}

int TWKEdit::JoinLineEx(TWKEditPos pos, BOOL bUndo, BOOL bCheckWidth)
{
    TWKEditChangeScope scope(this);
    if (m_bReadOnly)
        return IDS_TWK_READONLY;
    TWKEditLine* pLine = pos.pLine;
    if (!pLine)
        return IDS_TWK_NOTEXT;
    TWKEditLine* pNext = pLine->pNext;
    if (!pNext)
        return IDS_TWK_ENDOFFILE;
    int nFirst = bCheckWidth ? OffsetToColumn(pLine, pLine->nLength > pos.nOffset ? pLine->nLength : pos.nOffset) : 0;
    if (bCheckWidth && nFirst + OffsetToColumn(pNext, pNext->nLength) > GetMaxLineWidth())
        return IDS_TWK_LINETOOLONG;

    SetUndoGroup(TRUE);
    TWKEditPos p = pos;
    int rc = PadToPosition(&p, bUndo);
    if (!rc && (pNext->dwFlags & LINE_BOOKMARK) && pLine->nLength == 2 && pLine->pText[0] == '\r' &&
        pLine->pText[1] == '\n')
        pLine->dwFlags |= LINE_BOOKMARK;
    int nVisible = VisibleEnd(pLine);
    if (!rc && !GrowLine(pLine, nVisible + pNext->nLength))
        rc = IDS_TWK_NOMEMORY;
    if (rc)
    {
        SetUndoGroup(FALSE);
        return rc;
    }
    if (pNext->nLength > 0 && pNext->pText)
        memcpy(pLine->pText + nVisible, pNext->pText, pNext->nLength);
    pLine->nLength = nVisible + (pNext->pText ? pNext->nLength : 0);
    pLine->pText[pLine->nLength] = 0;
    pLine->pNext = pNext->pNext;
    if (pNext->pNext)
        pNext->pNext->pPrev = pLine;
    if (m_pFirstLine == pNext)
        m_pFirstLine = pLine;
    FreeLine(pNext);
    m_nLineCount--;
    if (pLine->pNext)
        RenumberFrom(pLine->pNext);
    NoteChange();
    if (bUndo)
    {
        TWKEditUndoRecord r = MakeRecord(UNDO_LINES_JOINED, pLine->nLineNo, p.nOffset);
        AddUndoRecord(&r, NULL);
    }
    SetUndoGroup(FALSE);
    return 0;
}

int TWKEdit::InsertFile(TWKEditPos* pPos, LPCSTR pszPath, BOOL bUndo)
{
    TWKEditChangeScope scope(this);
    if (m_bReadOnly)
        return IDS_TWK_READONLY;
    if (!pPos || !pPos->pLine)
        return IDS_TWK_NOTEXT;
    if (pPos->nOffset > 0)
        pPos->nOffset = 0;
    TWKEdit* pTemp = new (std::nothrow) TWKEdit;
    if (!pTemp)
        return IDS_TWK_NOMEMORY;
    pTemp->SetTabSize(m_nTabSize);
    int rc = pTemp->LoadFile(pszPath);
    if (rc)
    {
        delete pTemp;
        return rc;
    }
    TWKEditLine* pHead = GetFirstLine(pTemp->m_pFirstLine);
    int nLines = pTemp->m_nLineCount;
    if (nLines == 1 && pHead->nLength == 0)
    {
        delete pTemp;   // an empty file inserts nothing
        return 0;
    }
    // The file's lines take this store's line end; its last line gets one.
    for (TWKEditLine* p = pHead; p; p = p->pNext)
    {
        int nVisible = pTemp->VisibleEnd(p);
        bool bHasEnd = nVisible != p->nLength;
        if (!bHasEnd && p->pNext)
            continue;   // a piece of a wrapped line
        if (bHasEnd && pTemp->m_nLineEndType == m_nLineEndType)
            continue;
        if (!GrowLine(p, nVisible + m_nLineEndLen))
        {
            delete pTemp;
            return IDS_TWK_NOMEMORY;
        }
        memcpy(p->pText + nVisible, m_szLineEnd, m_nLineEndLen);
        p->nLength = nVisible + m_nLineEndLen;
        p->pText[p->nLength] = 0;
    }
    pTemp->m_pFirstLine = NULL;
    delete pTemp;

    TWKEditLine* pTail = GetLastLine(pHead);
    TWKEditLine* pLine = pPos->pLine;
    if (pLine->pPrev)
        pLine->pPrev->pNext = pHead;
    pHead->pPrev = pLine->pPrev;
    pTail->pNext = pLine;
    pLine->pPrev = pTail;
    pPos->pLine = pHead;
    m_nLineCount = RenumberLines(m_pFirstLine);
    if (bUndo)
    {
        TWKEditUndoRecord r = MakeRecord(UNDO_FILE_INSERTED, pHead->nLineNo, 0, pHead->nLineNo + nLines, 0);
        AddUndoRecord(&r, pszPath);
    }
    NoteChange();
    return 0;
}

// ---------------------------------------------------------------- replacing

void TWKEdit::MatchRange(TWKEditPos pos, int nMatch, TWKEditPos* pFrom, TWKEditPos* pTo)
{
    TWKEditLine* pLine = pos.pLine;
    int nVisible = VisibleEnd(pLine);
    int a = pos.nOffset < 0 ? 0 : pos.nOffset > nVisible ? nVisible : pos.nOffset;
    int e = pos.nOffset + (nMatch > 0 ? nMatch : 0);
    pFrom->pLine = pTo->pLine = pLine;
    pFrom->nOffset = a;
    if (e <= nVisible)
        pTo->nOffset = e < a ? a : e;
    else if (pLine && pLine->pNext && nVisible != pLine->nLength)
    {
        pTo->pLine = pLine->pNext;
        pTo->nOffset = 0;
    }
    else
        pTo->nOffset = nVisible;
}

int TWKEdit::ReplaceRange(TWKEditPos from, TWKEditPos to, LPCSTR pszText, BOOL bUndo, TWKEditPos* pEnd)
{
    TWKEditChangeScope scope(this);
    if (m_bReadOnly)
        return IDS_TWK_READONLY;
    if (!from.pLine || !to.pLine)
        return IDS_TWK_NOTEXT;
    if (!pszText)
        pszText = "";
    int nLength = (int)strlen(pszText);
    const bool bLines = strpbrk(pszText, "\r\n") != NULL;
    LPSTR pszCopy = NULL;
    if (bLines)
        if (int rc = CopyWithStoreLineEnds(pszText, &nLength, &pszCopy))
            return rc;
    LPCSTR pszPut = pszCopy ? pszCopy : pszText;
    int rc = CheckReplaceWidth(from, to, pszPut, nLength);
    // What follows the range on to's line ends the text put in, before the
    // line that follows now.
    TWKEditLine* pAfter = to.pLine->pNext;
    int nKeep = to.pLine->nLength - (to.nOffset < 0 ? 0 : to.nOffset > to.pLine->nLength ? to.pLine->nLength : to.nOffset);
    const bool bEmpty = from.pLine == to.pLine && from.nOffset == to.nOffset;
    if (!rc && bLines)
    {
        // Put in at the range's end first, then the range goes: no line is
        // ever wider than one of the result's.
        rc = InsertText(to, pszPut, nLength, bUndo);
        if (!rc && !bEmpty)
            rc = DeleteRange(from, to, bUndo);
    }
    else if (!rc)
    {
        if (!bEmpty)
            rc = DeleteRange(from, to, bUndo);
        if (!rc && nLength > 0)
            rc = InsertString(from, pszPut, TRUE, bUndo);
    }
    free(pszCopy);
    if (!rc && pEnd)
    {
        pEnd->pLine = pAfter ? pAfter->pPrev : GetLastLine(from.pLine);
        pEnd->nOffset = pEnd->pLine->nLength - nKeep;
    }
    return rc;
}

int TWKEdit::ReplaceRanges(const TWKEditReplacement* pRanges, int nCount, BOOL bUndo, int* pnDone, TWKEditPos* pEnd)
{
    if (!OneRecordFor(this, bUndo, nCount))
        return ReplaceRangesGrouped(pRanges, nCount, bUndo, pnDone, pEnd);
    TWKEditMatchList list;
    for (int i = 0; i < nCount; i++)
        if (!list.Add(pRanges[i].from, pRanges[i].to, pRanges[i].pszText ? pRanges[i].pszText : ""))
        {
            *pnDone = 0;
            pEnd->pLine = NULL;
            return IDS_TWK_NOMEMORY;
        }
    return ReplaceMatchesInOneRecord(list, "", bUndo, pnDone, pEnd);
}

int TWKEdit::ReplaceMatches(const TWKEditMatchList& list, LPCSTR pszText, BOOL bUndo, int* pnDone, TWKEditPos* pEnd)
{
    if (OneRecordFor(this, bUndo, list.GetCount()))
        return ReplaceMatchesInOneRecord(list, pszText, bUndo, pnDone, pEnd);
    // Few enough for a group each: the ranges as positions.
    std::vector<TWKEditReplacement> ranges;
    ranges.reserve(list.GetCount());
    MatchReader in(list.m_pData, list.m_nSize, list.m_nFirstLine);
    MatchCursor cur = { list.m_pFirstLine, list.m_nFirstLine, 0 };
    MatchEntry m;
    while (in.Next(&m))
    {
        TWKEditReplacement r;
        if (!cur.Range(m.nLine, m.nOffset, m.nLines, m.nEnd, &r.from, &r.to))
            break;
        r.pszText = m.pszText ? m.pszText : pszText;
        ranges.push_back(r);
        cur.Past(r.to.pLine, m.nLine + m.nLines, 0);
    }
    return ReplaceRangesGrouped(ranges.data(), (int)ranges.size(), bUndo, pnDone, pEnd);
}

int TWKEdit::ReplaceRangesGrouped(const TWKEditReplacement* pRanges, int nCount, BOOL bUndo, int* pnDone,
                                  TWKEditPos* pEnd)
{
    TWKEditChangeScope scope(this);
    *pnDone = 0;
    pEnd->pLine = NULL;
    pEnd->nOffset = 0;
    if (nCount <= 0)
        return 0;
    if (m_bReadOnly)
        return IDS_TWK_READONLY;
    // From the first on, so that Undo takes back the last replacement
    // first. The ranges name the lines as they were: the rest of the line a
    // replaced range ended on now follows its text, offsets moved by nShift.
    TWKEditLine* pShiftFrom = NULL;
    TWKEditLine* pShiftTo = NULL;
    int nShift = 0;
    auto moved = [&](TWKEditPos p) {
        if (pShiftFrom && p.pLine == pShiftFrom)
            p.pLine = pShiftTo, p.nOffset += nShift;
        return p;
    };
    int rc = 0;
    for (int i = 0; i < nCount; i++)
    {
        if (bUndo)
            SetUndoGroup(TRUE);
        TWKEditPos end = { NULL, 0 };
        int r = ReplaceRange(moved(pRanges[i].from), moved(pRanges[i].to), pRanges[i].pszText, bUndo, &end);
        if (bUndo)
            SetUndoGroup(FALSE);
        if (r == IDS_TWK_LINETOOLONG)
            continue;
        if (r)
        {
            rc = r;
            break;
        }
        nShift = end.nOffset - pRanges[i].to.nOffset;
        pShiftFrom = pRanges[i].to.pLine;
        pShiftTo = end.pLine;
        *pEnd = end;
        (*pnDone)++;
    }
    return rc;
}

int TWKEdit::ReplaceMatchesInOneRecord(const TWKEditMatchList& list, LPCSTR pszText, BOOL bUndo, int* pnDone,
                                       TWKEditPos* pEnd)
{
    TWKEditChangeScope scope(this);
    *pnDone = 0;
    pEnd->pLine = NULL;
    pEnd->nOffset = 0;
    if (list.GetCount() <= 0)
        return 0;
    if (m_bReadOnly)
        return IDS_TWK_READONLY;
    if (!pszText)
        pszText = "";
    ReplacementWriter out;
    if (bUndo && !out.Start(list.m_nSize + 64, list.m_nFirstLine))
        return IDS_TWK_NOMEMORY;
    // Replaced from the first on: the text before a range has its new form
    // already, so offsets on the line a replacement ended on move by what it changed.
    MatchReader in(list.m_pData, list.m_nSize, list.m_nFirstLine);
    MatchCursor cur = { list.m_pFirstLine, list.m_nFirstLine, 0 };
    MatchEntry m;
    int rc = 0;
    // The text a range holds, as DeleteRange records it, NUL-terminated.
    std::vector<char> old;
    auto copyReplaced = [&](TWKEditPos from, TWKEditPos to) {
        old.clear();
        if (from.pLine == to.pLine)
        {
            int nVisible = VisibleEnd(from.pLine);
            int a = from.nOffset < 0 ? 0 : from.nOffset > nVisible ? nVisible : from.nOffset;
            int b = to.nOffset < 0 ? 0 : to.nOffset > nVisible ? nVisible : to.nOffset;
            LPCSTR p = from.pLine->pText ? from.pLine->pText + a : "";
            int n = b > a ? b - a : 0;
            old.assign(p, p + n);
            old.push_back(0);
            return true;
        }
        LPSTR pszCopy = CopyHeldRange(from, to);
        if (!pszCopy)
            return false;
        old.assign(pszCopy, pszCopy + strlen(pszCopy) + 1);
        free(pszCopy);
        return true;
    };
    // The common text put in: whether it holds line ends, its length.
    const bool bTextLines = strpbrk(pszText, "\r\n") != NULL;
    const int nTextLength = (int)strlen(pszText);
    bool bChanged = false;
    while (in.Next(&m))
    {
        TWKEditPos from, to;
        if (!cur.Range(m.nLine, m.nOffset, m.nLines, m.nEnd, &from, &to))
            break;
        LPCSTR pszPut = m.pszText ? m.pszText : pszText;
        const int nToLine = m.nLine + m.nLines;
        const int nToOffset = m.nLines ? m.nEnd : m.nOffset + m.nEnd;
        // A part of one line replaced by a text without line ends, in a
        // line too short to reach the column limit with any tab size: the
        // bytes change in place, what deleting and inserting would do.
        TWKEditLine* pLine = from.pLine;
        const int nPut = m.pszText ? (int)strlen(pszPut) : nTextLength;
        if (!m.nLines && pLine->pText && from.nOffset >= 0 && from.nOffset <= to.nOffset &&
            to.nOffset <= VisibleEnd(pLine) &&
            (long long)(pLine->nLength + nPut) * m_nTabSize <= TWK_MAX_TEXT_COLUMNS - m_nLineEndLen &&
            !(m.pszText ? strpbrk(pszPut, "\r\n") != NULL : bTextLines))
        {
            const int nOld = to.nOffset - from.nOffset;
            if (nPut > 0 && !GrowLine(pLine, pLine->nLength - nOld + nPut + m_nLineEndLen + 1))
            {
                rc = IDS_TWK_NOMEMORY;
                break;
            }
            LPSTR t = pLine->pText;
            if (bUndo && !out.Add(m.nLine, m.nOffset, 0, m.nEnd, t + from.nOffset, (size_t)nOld, 0, nPut, pszPut,
                                  (size_t)nPut))
            {
                rc = IDS_TWK_NOMEMORY;
                break;
            }
            if (nOld != nPut)
                memmove(t + from.nOffset + nPut, t + to.nOffset, pLine->nLength - to.nOffset + 1);
            memcpy(t + from.nOffset, pszPut, nPut);
            pLine->nLength += nPut - nOld;
            bChanged = bChanged || nOld || nPut;
            pEnd->pLine = pLine;
            pEnd->nOffset = from.nOffset + nPut;
            cur.Past(pLine, nToLine, pEnd->nOffset - nToOffset);
            (*pnDone)++;
            continue;
        }
        if (bUndo && !copyReplaced(from, to))
        {
            rc = IDS_TWK_NOMEMORY;
            break;
        }
        TWKEditPos end = { NULL, 0 };
        int r = ReplaceRange(from, to, pszPut, FALSE, &end);
        if (r == IDS_TWK_LINETOOLONG)
        {
            cur.Past(to.pLine, nToLine, m.nLines ? 0 : cur.nShift);
            continue;
        }
        if (r)
        {
            rc = r;
            break;
        }
        if (bUndo)
        {
            // What the text put in spans now: lines from the range's first, and where it ends.
            int nLines = 0;
            for (TWKEditLine* p = from.pLine; p != end.pLine; p = p->pNext)
                nLines++;
            int nEnd = nLines ? end.nOffset : end.nOffset - from.nOffset;
            if (!out.Add(m.nLine, m.nOffset, m.nLines, m.nEnd, old.data(), nLines, nEnd, pszPut))
            {
                rc = IDS_TWK_NOMEMORY;
                break;
            }
        }
        *pEnd = end;
        cur.Past(end.pLine, nToLine, end.nOffset - nToOffset);
        (*pnDone)++;
    }
    if (bChanged)
        NoteChange();
    if (bUndo && *pnDone)
    {
        TWKEditUndoRecord r = MakeRecord(UNDO_TEXT_REPLACED, list.m_nFirstLine, 0, pEnd->pLine->nLineNo, pEnd->nOffset);
        r.dwGroup = m_dwUndoGroup;
        r.nAction = m_nUndoAction;
        r.pszText = out.Finish();
        if (rc == IDS_TWK_NOMEMORY || !r.pszText)
        {
            // A change the log cannot take back: no older record fits the text any more.
            free(r.pszText);
            FreeUndo();
        }
        else
            StoreUndoRecord(r);
    }
    return rc;
}

int TWKEdit::ReplayReplacements(const TWKEditUndoRecord& rec, BOOL bRedo)
{
    if (!rec.pszText)
        return 0;
    ReplacementReader in(rec.pszText, rec.nStartLine);
    ReplacementEntry e;
    if (!in.Next(&e))
        return 0;
    // The lines the record changes are made from the text as it stands
    // (the source) and the entries' texts, one pass from the first to the
    // last: their bytes one after the other, where each line starts, and
    // the runs of source lines each set of them takes the place of. No
    // line is changed until all are made, so a state that never existed is
    // never measured, and running out of memory changes nothing.
    ByteBuffer bytes;
    PlainArray<size_t> starts;
    PlainArray<ReplayRun> runs;
    // Room for as many runs and lines as the record can name at 3 bytes an
    // entry, grown from there only for texts with line ends in them.
    int nRecordSize;
    memcpy(&nRecordSize, rec.pszText, sizeof(int));
    bool bOk = runs.Reserve((size_t)nRecordSize / 3 + 1) && starts.Reserve((size_t)nRecordSize / 3 + 2);
    auto put = [&](LPCSTR p, size_t n) {
        if (bOk && !bytes.Put(p, n))
            bOk = false;
    };
    auto beginLine = [&]() {
        if (bOk && !starts.Push(bytes.n))
            bOk = false;
    };
    // Where the source is: a line, its number and an offset on it.
    TWKEditLine* pCur = GetLine(e.nLine);
    int nCurLine = e.nLine, nCurOff = 0;
    auto sourceBytes = [&](int nFrom, int nTo) {
        int nVisible = VisibleEnd(pCur);
        nFrom = nFrom < 0 ? 0 : nFrom > nVisible ? nVisible : nFrom;
        nTo = nTo > nVisible ? nVisible : nTo;
        if (nTo > nFrom)
            put(pCur->pText + nFrom, (size_t)(nTo - nFrom));
    };
    bool bRun = false;
    ReplayRun run = { NULL, 0, 0, 0 };
    auto endRun = [&]() {
        // The rest of the run's last line, its line end included.
        int nFrom = nCurOff < 0 ? 0 : nCurOff > VisibleEnd(pCur) ? VisibleEnd(pCur) : nCurOff;
        if (pCur->pText && pCur->nLength > nFrom)
            put(pCur->pText + nFrom, (size_t)(pCur->nLength - nFrom));
        run.nLines = nCurLine - run.nLines + 1;
        run.nOut = (int)starts.n - run.nFirstOut;
        if (bOk && !runs.Push(run))
            bOk = false;
        bRun = false;
    };
    // Undo reads the text after the change: the entries' lines move by the
    // lines the entries before put in or took out, and offsets on the line
    // an entry ended on by what it changed there.
    int nDelta = 0, nShiftLine = 0, nShift = 0;
    do
    {
        const int nFromLine = e.nLine + nDelta;
        const int nFromOff = e.nOffset + (!bRedo && e.nLine == nShiftLine ? nShift : 0);
        const int nSpan = bRedo ? e.nOldLines : e.nNewLines;
        const int nSpanEnd = bRedo ? e.nOldEnd : e.nNewEnd;
        LPCSTR pszPut = bRedo ? e.pszNew : e.pszOld;
        if (!pCur || nFromLine < nCurLine || (bRun && nFromLine == nCurLine && nFromOff < nCurOff))
        {
            bOk = false;   // not the text the record was made for
            break;
        }
        if (bRun && nFromLine != nCurLine)
            endRun();
        if (!bRun)
        {
            for (; nCurLine < nFromLine && pCur; nCurLine++)
                pCur = pCur->pNext;
            if (!pCur)
            {
                bOk = false;
                break;
            }
            bRun = true;
            run.pFirst = pCur;
            run.nLines = nCurLine;   // the first line's number until the run ends
            run.nFirstOut = (int)starts.n;
            nCurOff = 0;
            beginLine();
        }
        sourceBytes(nCurOff, nFromOff);
        // The text put in, cut into lines by the line builder, as putting it in did; the
        // text replaced, as its lines held it.
        int nLength = (int)strlen(pszPut);
        LPSTR pszCopy = NULL;
        if (!strpbrk(pszPut, "\r\n"))
            put(pszPut, (size_t)nLength);
        else if (bRedo ? CopyWithStoreLineEnds(pszPut, &nLength, &pszCopy) != 0
                       : (pszCopy = CopyText(pszPut, nLength)) == NULL)
            bOk = false;
        else
        {
            BOOL bNotice = TRUE;   // a text that was in the store shows no notice
            int rcBuild = 0;
            TWKEditLine* pLast = NULL;
            TWKEditLine* pChain = bRedo ? BuildLinesEx(pszCopy, nLength, &bNotice, &rcBuild, &pLast)
                                        : BuildHeldLines(pszCopy, nLength, &rcBuild, &pLast);
            if (rcBuild)
                bOk = false;
            for (TWKEditLine* p = pChain; p && bOk; p = p->pNext)
            {
                put(p->pText, (size_t)p->nLength);
                if (p != pLast || (p->nLength >= m_nLineEndLen &&
                                   memcmp(p->pText + p->nLength - m_nLineEndLen, m_szLineEnd, m_nLineEndLen) == 0))
                    beginLine();
            }
            FreeLines(pChain);
        }
        free(pszCopy);
        for (int i = 0; i < nSpan && pCur; i++, nCurLine++)
            pCur = pCur->pNext;
        if (!pCur)
        {
            bOk = false;
            break;
        }
        nCurOff = nSpan ? nSpanEnd : nFromOff + nSpanEnd;
        if (!bRedo)
        {
            nDelta += e.nNewLines - e.nOldLines;
            nShiftLine = e.nLine + e.nOldLines;
            nShift = nCurOff - (e.nOldLines ? e.nOldEnd : e.nOffset + e.nOldEnd);
        }
    } while (bOk && in.Next(&e));
    if (bOk && bRun)
        endRun();
    if (bOk && !starts.Push(bytes.n))
        bOk = false;
    // Room for every line: the run's own lines grown where they must be,
    // new lines where a run has more.
    PlainArray<TWKEditLine*> added;
    for (size_t r = 0; bOk && r < runs.n; r++)
    {
        const ReplayRun& u = runs.p[r];
        TWKEditLine* p = u.pFirst;
        for (int i = 0; bOk && i < u.nOut; i++)
        {
            size_t nAt = starts.p[u.nFirstOut + i];
            int nLen = (int)(starts.p[u.nFirstOut + i + 1] - nAt);
            if (i < u.nLines)
            {
                bOk = GrowLine(p, nLen) != 0;
                p = p->pNext;
                continue;
            }
            TWKEditLine* q = NewLine(nLen + 1);
            if (!q || !added.Push(q))
            {
                FreeLine(q);
                bOk = false;
                break;
            }
            memcpy(q->pText, bytes.p + nAt, (size_t)nLen);
            q->pText[nLen] = 0;
            q->nLength = nLen;
        }
    }
    if (!bOk)
    {
        for (size_t i = 0; i < added.n; i++)
            FreeLine(added.p[i]);
        return IDS_TWK_NOMEMORY;
    }
    // All in place; nothing here can fail. A run's own lines keep their
    // marks and take the first texts.
    size_t nAdded = 0;
    for (size_t r = 0; r < runs.n; r++)
    {
        const ReplayRun& u = runs.p[r];
        TWKEditLine* p = u.pFirst;
        TWKEditLine* pLast = NULL;
        const int nKeep = u.nLines < u.nOut ? u.nLines : u.nOut;
        for (int i = 0; i < nKeep; i++, pLast = p, p = p->pNext)
        {
            size_t nAt = starts.p[u.nFirstOut + i];
            int nLen = (int)(starts.p[u.nFirstOut + i + 1] - nAt);
            memcpy(p->pText, bytes.p + nAt, (size_t)nLen);
            p->pText[nLen] = 0;
            p->nLength = nLen;
        }
        for (int i = nKeep; i < u.nOut; i++)
        {
            Link(pLast, added.p[nAdded]);
            pLast = added.p[nAdded++];
        }
        for (int i = nKeep; i < u.nLines; i++)
        {
            TWKEditLine* pGone = pLast->pNext;
            UnlinkLine(pGone);
            FreeLine(pGone);
        }
    }
    NoteChange();
    // Replacements within lines keep every node and number: no walk to the end.
    m_bReplacementsMovedLines = FALSE;
    for (size_t r = 0; r < runs.n && !m_bReplacementsMovedLines; r++)
        m_bReplacementsMovedLines = runs.p[r].nLines != runs.p[r].nOut;
    if (m_bReplacementsMovedLines)
        m_nLineCount = RenumberFrom(runs.p[0].pFirst);
    return 0;
}

BOOL TWKEditMatchList::Add(TWKEditPos from, TWKEditPos to, LPCSTR pszText)
{
    size_t nText = pszText ? strlen(pszText) + 1 : 0;
    if (!from.pLine || !to.pLine || !Reserve(&m_pData, m_nSize, &m_nCapacity, 4 * kMaxNumber + nText))
        return FALSE;
    if (m_nCount == 0)
    {
        m_pFirstLine = from.pLine;
        m_nFirstLine = m_nLastLine = from.pLine->nLineNo;
    }
    int nLines = to.pLine->nLineNo - from.pLine->nLineNo;
    int nFrom = from.nOffset < 0 ? 0 : from.nOffset;
    int nEnd = nLines ? to.nOffset : to.nOffset - nFrom;
    PutNumber(m_pData, &m_nSize, (unsigned)(from.pLine->nLineNo - m_nLastLine));
    PutNumber(m_pData, &m_nSize, (unsigned)nFrom);
    PutNumber(m_pData, &m_nSize, (unsigned)(nLines * 2 + (pszText ? 1 : 0)));
    PutNumber(m_pData, &m_nSize, (unsigned)(nEnd < 0 ? 0 : nEnd));
    if (pszText)
    {
        memcpy(m_pData + m_nSize, pszText, nText);
        m_nSize += nText;
    }
    m_nLastLine = to.pLine->nLineNo;
    m_nCount++;
    return TRUE;
}

// ------------------------------------------------------------------- copies

LPSTR TWKEdit::CopyRange(TWKEditPos from, TWKEditPos to)
{
    size_t k = 0;
    LPSTR pszOut = CopyHeldRange(from, to, &k);
    return pszOut ? FinishCopy(pszOut, k) : NULL;
}

LPSTR TWKEdit::CopyHeldRange(TWKEditPos from, TWKEditPos to, size_t* pnLength)
{
    if (!from.pLine || !to.pLine)
        return NULL;
    auto clamp = [](int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; };
    size_t nTotal = 0;
    if (from.pLine == to.pLine)
    {
        int ve = VisibleEnd(from.pLine);
        int a = clamp(from.nOffset, 0, ve), b = clamp(to.nOffset, 0, ve);
        nTotal = b > a ? b - a : 0;
    }
    else
    {
        int a = clamp(from.nOffset, 0, VisibleEnd(from.pLine));
        nTotal = from.pLine->nLength - a;
        TWKEditLine* p = from.pLine->pNext;
        for (; p && p != to.pLine; p = p->pNext)
            nTotal += p->nLength;
        if (p)
            nTotal += clamp(to.nOffset, 0, VisibleEnd(p));
    }
    if (nTotal > (size_t)INT_MAX - 64)
        return NULL;
    LPSTR pszOut = (LPSTR)AllocZeroed(nTotal + 16);
    if (!pszOut)
        return NULL;
    size_t k = 0;
    if (from.pLine == to.pLine)
    {
        if (nTotal)
            memcpy(pszOut, from.pLine->pText + clamp(from.nOffset, 0, VisibleEnd(from.pLine)), nTotal);
        k = nTotal;
    }
    else
    {
        int a = clamp(from.nOffset, 0, VisibleEnd(from.pLine));
        memcpy(pszOut, from.pLine->pText + a, from.pLine->nLength - a);
        k = from.pLine->nLength - a;
        TWKEditLine* p = from.pLine->pNext;
        for (; p && p != to.pLine; p = p->pNext)
        {
            if (p->pText)
                memcpy(pszOut + k, p->pText, p->nLength);
            k += p->nLength;
        }
        if (p)
        {
            int b = clamp(to.nOffset, 0, VisibleEnd(p));
            memcpy(pszOut + k, p->pText, b);
            k += b;
        }
    }
    pszOut[k] = 0;
    if (pnLength)
        *pnLength = k;
    return pszOut;
}

LPSTR TWKEdit::ExpandTabsCopy(LPCSTR pszText, int nCount, int nTabSize, int nLineEndLen, int* pnOutLength)
{
    if (nTabSize < 1)
        nTabSize = 4;
    if (nCount < 0)
        nCount = 0;
    if (!memchr(pszText, '\t', nCount))
    {
        if (pnOutLength)
            *pnOutLength = nCount;
        return CopyText(pszText, nCount);
    }
    int nOut = TWKEditExpandTabs(pszText, nCount, nTabSize, nLineEndLen, FALSE, NULL, INT_MAX);
    LPSTR pszOut = (LPSTR)malloc((size_t)nOut + 1);
    if (!pszOut)
        return NULL;
    TWKEditExpandTabs(pszText, nCount, nTabSize, nLineEndLen, FALSE, pszOut, nOut);
    pszOut[nOut] = 0;
    if (pnOutLength)
        *pnOutLength = (int)nOut;
    return pszOut;
}

LPSTR TWKEdit::CopyColumn(TWKEditPos a, TWKEditPos b)
{
    if (!a.pLine || !b.pLine)
        return NULL;
    TWKEditPos top = a, bottom = b;
    if (!IsPosAtOrBefore(a, b))
    {
        top = b;
        bottom = a;
    }
    // Each position's column on its own line: with a tab before one of them
    // its byte offset means another column on the other line.
    int nColA = OffsetToColumn(a.pLine, a.nOffset), nColB = OffsetToColumn(b.pLine, b.nOffset);
    int nStartCol = nColA < nColB ? nColA : nColB;
    int nEndCol = nColA < nColB ? nColB : nColA;
    int nWidth = nEndCol - nStartCol;

    int nLines = 0;
    for (TWKEditLine* p = top.pLine; p; p = p->pNext)
    {
        nLines++;
        if (p == bottom.pLine)
            break;
    }
    size_t nTotal = (size_t)nLines * (nWidth + m_nLineEndLen);
    LPSTR pszOut = (LPSTR)AllocZeroed(nTotal + 16);
    if (!pszOut)
        return NULL;
    size_t k = 0;
    for (TWKEditLine* p = top.pLine; p; p = p->pNext)
    {
        int nExp = 0;
        LPSTR pszExp = p->pText ? ExpandTabsCopy(p->pText, VisibleEnd(p), m_nTabSize, m_nLineEndLen, &nExp)
                                : CopyText("", 0);
        if (!pszExp)
        {
            free(pszOut);
            return NULL;
        }
        if (nExp >= nEndCol)
            memcpy(pszOut + k, pszExp + nStartCol, nWidth);
        else if (nExp <= nStartCol)
            memset(pszOut + k, ' ', nWidth);
        else
        {
            memcpy(pszOut + k, pszExp + nStartCol, nExp - nStartCol);
            memset(pszOut + k + (nExp - nStartCol), ' ', nEndCol - nExp);
        }
        free(pszExp);
        k += nWidth;
        if (p == bottom.pLine)
            break;
        memcpy(pszOut + k, m_szLineEnd, m_nLineEndLen);
        k += m_nLineEndLen;
    }
    return FinishCopy(pszOut, k);
}

// ----------------------------------------------------------------- undo log

void TWKEdit::ResetUndo()
{
    m_nSavedUndoPos = 0;
    m_nReplayedUndoPos = -1;
    m_nUndoPos = 0;
    m_dwUndoGroup = 0;
    m_nUndoCount = 0;
    m_pReplayLine = NULL;
}

void TWKEdit::FreeUndo()
{
    if (m_pUndo)
    {
        FreeRecordTexts(m_pUndo, TWK_UNDO_SIZE);
        memset(m_pUndo, 0, sizeof(TWKEditUndoRecord) * TWK_UNDO_SIZE);
    }
    ResetUndo();
}

int TWKEdit::AddUndoRecord(const TWKEditUndoRecord* pRec, LPCSTR pszText)
{
    return AddUndoRecordEx(pRec, pszText, NULL);
}

int TWKEdit::AddUndoRecordEx(const TWKEditUndoRecord* pRec, LPCSTR pszText, LPSTR pszOwned)
{
    if (!m_pUndo || !pRec)
    {
        FreeRecordText(pszOwned);
        return 0;
    }
    TWKEditUndoRecord r;
    memset(&r, 0, sizeof(r));
    r.nType = pRec->nType;
    r.nStartLine = pRec->nStartLine;
    r.nStartOffset = pRec->nStartOffset;
    r.dwGroup = m_dwUndoGroup;
    r.nAction = m_nUndoAction;
    switch (pRec->nType)
    {
    case UNDO_CHAR_INSERTED:
    case UNDO_CHAR_DELETED:
        r.chNew = pRec->chNew;
        break;
    case UNDO_CHAR_OVERWRITTEN:
        r.chNew = pRec->chNew;
        r.chOld = pRec->chOld;
        r.nEndLine = pRec->nEndLine;
        r.nEndOffset = pRec->nEndOffset;
        break;
    case UNDO_TEXT_DELETED:
    case UNDO_TEXT_INSERTED:
    case UNDO_COLUMN_DELETED:
    case UNDO_COLUMN_INSERTED:
    case UNDO_FILE_INSERTED:
        r.nEndLine = pRec->nEndLine;
        r.nEndOffset = pRec->nEndOffset;
        if (pszOwned && !(r.nEndLine == r.nStartLine && r.nEndOffset == r.nStartOffset))
            r.pszText = pszOwned, pszOwned = NULL;
        else if (pszText && !(r.nEndLine == r.nStartLine && r.nEndOffset == r.nStartOffset))
        {
            r.pszText = RecordText(pszText, (int)strlen(pszText));
            if (!r.pszText)
            {
                m_nSavedUndoPos = -1;   // a change without its record
                return 0;
            }
        }
        if (r.nStartLine > r.nEndLine)
        {
            int n = r.nStartLine; r.nStartLine = r.nEndLine; r.nEndLine = n;
            n = r.nStartOffset; r.nStartOffset = r.nEndOffset; r.nEndOffset = n;
        }
        break;
    default:
        break;
    }
    FreeRecordText(pszOwned);
    StoreUndoRecord(r);
    return 1;
}

void TWKEdit::StoreUndoRecord(const TWKEditUndoRecord& r)
{
    if (!m_pUndo)
    {
        FreeRecordText(r.pszText);
        return;
    }
    // A new record discards what could be redone; only a log full up to
    // the position itself drops its oldest quarter.
    if (m_nUndoCount > m_nUndoPos)
    {
        FreeRecordTexts(m_pUndo + m_nUndoPos, m_nUndoCount - m_nUndoPos);
        memset(m_pUndo + m_nUndoPos, 0, sizeof(TWKEditUndoRecord) * (m_nUndoCount - m_nUndoPos));
    }
    m_nUndoCount = m_nUndoPos;
    if (m_nSavedUndoPos > m_nUndoPos)
        m_nSavedUndoPos = -1;   // the saved text lay among the discarded records
    if (m_nUndoPos >= TWK_UNDO_SIZE)
    {
        m_nSavedUndoPos = m_nSavedUndoPos >= TWK_UNDO_DROP ? m_nSavedUndoPos - TWK_UNDO_DROP : -1;
        m_nReplayedUndoPos = m_nReplayedUndoPos >= TWK_UNDO_DROP ? m_nReplayedUndoPos - TWK_UNDO_DROP : -1;
        FreeRecordTexts(m_pUndo, TWK_UNDO_DROP);
        memmove(m_pUndo, m_pUndo + TWK_UNDO_DROP, sizeof(TWKEditUndoRecord) * (TWK_UNDO_SIZE - TWK_UNDO_DROP));
        memset(m_pUndo + TWK_UNDO_SIZE - TWK_UNDO_DROP, 0, sizeof(TWKEditUndoRecord) * TWK_UNDO_DROP);
        m_nUndoPos -= TWK_UNDO_DROP;
        m_nUndoCount -= TWK_UNDO_DROP;
    }
    FreeRecordText(m_pUndo[m_nUndoPos].pszText);
    m_pUndo[m_nUndoPos] = r;
    // A save ends the step being typed: Undo gives back the saved text on its way. So
    // does an Undo or Redo: typing on after it never takes the step given back along.
    m_pUndo[m_nUndoPos].bAfterSave =
        (m_nUndoPos == m_nSavedUndoPos || m_nUndoPos == m_nReplayedUndoPos) && m_nUndoPos > 0;
    m_nUndoPos++;
    m_nUndoCount = m_nUndoPos;
    m_nRecordsAdded++;
}

void TWKEdit::SetUndoGroup(BOOL bOpen)
{
    if (bOpen)
    {
        if (s_nOpenUndoGroups == 0)
            m_dwUndoGroup = NewUndoGroupId();
        s_nOpenUndoGroups++;
    }
    else if (s_nOpenUndoGroups > 0)
    {
        if (--s_nOpenUndoGroups == 0)
            m_dwUndoGroup = 0;
    }
}

DWORD TWKEdit::NewUndoGroupId()
{
    // Undo and Redo chain neighbours only; new records follow m_nUndoPos - 1.
    DWORD dwPrevious = m_pUndo && m_nUndoPos > 0 ? m_pUndo[m_nUndoPos - 1].dwGroup : 0;
    DWORD dwId = GetTickCount();
    while (dwId == 0 || dwId == dwPrevious)
        dwId++;
    return dwId;
}

int TWKEdit::ReplayUndo(const TWKEditUndoRecord& rec)
{
    TWKEditPos start = PosOf(rec.nStartLine, rec.nStartOffset);
    int rc = 0;
    switch (rec.nType)
    {
    case UNDO_CHAR_INSERTED:
        rc = DeleteChar(start, FALSE);
        break;
    case UNDO_CHAR_DELETED:
        rc = InsertChar(start, (char)rec.chNew, TRUE, FALSE);
        break;
    case UNDO_TEXT_DELETED:
        if (rec.pszText)
            rc = InsertTextEx(start, rec.pszText, (int)strlen(rec.pszText), FALSE, NULL, TRUE);
        break;
    case UNDO_TEXT_INSERTED:
    case UNDO_FILE_INSERTED:
        rc = DeleteRange(start, PosOf(rec.nEndLine, rec.nEndOffset), FALSE);
        break;
    case UNDO_LINE_SPLIT:
        // A break made right of the text put no blanks in: the lines join at the text's end.
        if (start.pLine && start.nOffset > VisibleEnd(start.pLine))
            start.nOffset = VisibleEnd(start.pLine);
        rc = JoinLine(start, FALSE);
        break;
    case UNDO_LINES_JOINED:
        rc = SplitLine(start, FALSE);
        break;
    case UNDO_CHAR_OVERWRITTEN:
        // The line grew (typed over its end) unless a byte of its text was replaced.
        if (rec.nEndOffset <= rec.nStartOffset && (rec.chOld == (BYTE)m_szLineEnd[0] || rec.chOld == 0))
            rc = DeleteChar(start, FALSE);
        else
            rc = InsertChar(start, (char)rec.chOld, FALSE, FALSE);
        break;
    case UNDO_COLUMN_DELETED:
    case UNDO_COLUMN_INSERTED:
        if (rec.pszText)
        {
            LPCSTR pAfter = rec.pszText + LineImageLength(rec.pszText);
            int nAfter;
            memcpy(&nAfter, pAfter, sizeof(int));
            ReplaceWithLineImage(rec.nStartLine, nAfter, rec.pszText);
        }
        break;
    case UNDO_TEXT_RELOADED:
        if (rec.pszText)
        {
            int nAfter;
            memcpy(&nAfter, rec.pszText + LineImageLength(rec.pszText), sizeof(int));
            ReplaceWithLineImage(1, nAfter, rec.pszText);
            SetLineEndType(rec.chOld);
        }
        break;
    case UNDO_TEXT_REPLACED:
        rc = ReplayReplacements(rec, FALSE);
        break;
    default:
        break;
    }
    return ReplayFailed(rc) ? rc : 0;
}

int TWKEdit::ReplayRedo(const TWKEditUndoRecord& rec)
{
    TWKEditPos start = PosOf(rec.nStartLine, rec.nStartOffset);
    int rc = 0;
    switch (rec.nType)
    {
    case UNDO_CHAR_INSERTED:
        rc = InsertChar(start, (char)rec.chNew, TRUE, FALSE);
        break;
    case UNDO_CHAR_DELETED:
        rc = DeleteChar(start, FALSE);
        break;
    case UNDO_TEXT_DELETED:
        rc = DeleteRange(start, PosOf(rec.nEndLine, rec.nEndOffset), FALSE);
        break;
    case UNDO_TEXT_INSERTED:
        if (rec.pszText)
            rc = InsertText(start, rec.pszText, (int)strlen(rec.pszText), FALSE);
        break;
    case UNDO_LINE_SPLIT:
        rc = SplitLine(start, FALSE);
        break;
    case UNDO_LINES_JOINED:
        rc = JoinLine(start, FALSE);
        break;
    case UNDO_CHAR_OVERWRITTEN:
        rc = InsertChar(start, (char)rec.chNew, FALSE, FALSE);
        break;
    case UNDO_COLUMN_DELETED:
    case UNDO_COLUMN_INSERTED:
        if (rec.pszText)
        {
            int nBefore;
            memcpy(&nBefore, rec.pszText, sizeof(int));
            ReplaceWithLineImage(rec.nStartLine, nBefore, rec.pszText + LineImageLength(rec.pszText));
        }
        break;
    case UNDO_TEXT_RELOADED:
        if (rec.pszText)
        {
            int nBefore;
            memcpy(&nBefore, rec.pszText, sizeof(int));
            ReplaceWithLineImage(1, nBefore, rec.pszText + LineImageLength(rec.pszText));
            SetLineEndType(rec.chNew);
        }
        break;
    case UNDO_FILE_INSERTED:
        if (rec.pszText)
            rc = InsertFile(&start, rec.pszText, FALSE);
        break;
    case UNDO_TEXT_REPLACED:
        rc = ReplayReplacements(rec, TRUE);
        break;
    default:
        break;
    }
    return ReplayFailed(rc) ? rc : 0;
}

TWKEditLine* TWKEdit::GetReplayedLine(int nLine) const
{
    return m_pReplayLine && nLine == m_nReplayLineNo ? m_pReplayLine : NULL;
}

TWKEditPos TWKEdit::PosOf(int nLine, int nOffset)
{
    TWKEditPos p = { NULL, nOffset };
    if (m_bReplaying && m_pReplayLine && nLine == m_nReplayLineNo)
        p.pLine = m_pReplayLine;
    else
        p.pLine = GetLine(nLine);
    m_pReplayLine = m_bReplaying ? p.pLine : NULL;
    m_nReplayLineNo = nLine;
    return p;
}

BOOL TWKEdit::IsUndoChained(const TWKEditUndoRecord& a, const TWKEditUndoRecord& b)
{
    if (b.bAfterSave)
        return FALSE;
    if (a.dwGroup != 0 && a.dwGroup == b.dwGroup)
        return TRUE;
    return a.nType == b.nType && IsGroupedType(a.nType) && a.nStartLine == b.nStartLine;
}

int TWKEdit::Undo()
{
    return Replay(FALSE);
}

int TWKEdit::Redo()
{
    return Replay(TRUE);
}

int TWKEdit::Replay(BOOL bRedo)
{
    m_nReplayError = 0;
    if (!m_pUndo || (bRedo ? m_nUndoPos >= m_nUndoCount : m_nUndoPos <= 0))
    {
        m_pHintLine = NULL;
        return 0;
    }
    m_bReplaying = TRUE;
    m_pReplayLine = NULL;
    bool bLines = false;
    const int nFrom = m_nUndoPos;
    const int nStep = bRedo ? 1 : -1;
    int rc = 0;
    for (;;)
    {
        // Undo takes the record below the position, Redo the one at it.
        TWKEditUndoRecord rec = m_pUndo[bRedo ? m_nUndoPos : m_nUndoPos - 1];
        m_bReplacementsMovedLines = TRUE;
        rc = bRedo ? ReplayRedo(rec) : ReplayUndo(rec);
        bool bKept = KeepsLines(rec) || (rec.nType == UNDO_TEXT_REPLACED && !m_bReplacementsMovedLines);
        if (!bKept || rc)
            bLines = true, m_pReplayLine = NULL, m_pHintLine = NULL;
        if (rc)
            break;
        m_nUndoPos += nStep;
        if (bRedo ? m_nUndoPos >= m_nUndoCount : m_nUndoPos == 0)
            break;
        if (bRedo ? !Chained(rec, m_pUndo[m_nUndoPos]) : !Chained(m_pUndo[m_nUndoPos - 1], rec))
            break;
    }
    if (rc)
    {
        // The records of this call that were replayed go back the other way:
        // the text is as it was before the call, and so is the position.
        while (m_nUndoPos != nFrom)
        {
            m_nUndoPos -= nStep;
            const TWKEditUndoRecord& rec = m_pUndo[bRedo ? m_nUndoPos : m_nUndoPos - 1];
            if (bRedo)
                ReplayUndo(rec);
            else
                ReplayRedo(rec);
            m_pReplayLine = NULL;
        }
    }
    // The line of the last record stays known when that record kept the lines.
    m_bReplaying = FALSE;
    m_pHintLine = NULL;
    m_bReplayKeptLines = !bLines;
    m_nReplayedUndoPos = m_nUndoPos;
    if (bLines)
        m_nLineCount = RenumberLines(m_pFirstLine);
    m_nReplayError = rc;
    return rc ? 0 : 1;
}
