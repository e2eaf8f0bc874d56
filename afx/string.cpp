/*
 * Implements a byte string class over one heap buffer, plus code-page-aware case folding,
 * searching, trimming and splitting. Each string points either at a shared one-byte empty buffer,
 * which is never written or freed, or at a malloc'd buffer of m_nAlloc + 1 bytes kept
 * zero-terminated at m_nLength. Operations that work on characters walk the text through a
 * per-code-page lead-byte table, so a double-byte character is never split and its trail byte is
 * never matched as a character of its own. Those tables, with single-byte upper and lower maps,
 * are built once per code page and cached for the life of the process.
 */
#include "afx/string.h"
#include "afx/module.h"
#include "afx/object.h"
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace {

// The buffer of every string that has not allocated; code checks for it before writing or freeing,
// so it always reads as "".
char s_empty[1] = { 0 };

// Per code page: which bytes lead a double-byte character, and how single
// bytes fold. Double-byte characters are left as they are by case folding.
struct CodePageInfo
{
    // lead[b] is true when b starts a double-byte character; upper and lower map every byte, with
    // identity kept for lead bytes and for zero.
    bool lead[256] = {};
    unsigned char upper[256];
    unsigned char lower[256];

    explicit CodePageInfo(UINT cp)
    {
        CPINFO info = {};
        // LeadByte holds inclusive ranges as byte pairs ended by a zero pair; a single-byte code
        // page or a failing GetCPInfo leaves no lead bytes.
        if (GetCPInfo(cp, &info) && info.MaxCharSize > 1)
        {
            for (int i = 0; i + 1 < MAX_LEADBYTES && (info.LeadByte[i] || info.LeadByte[i + 1]); i += 2)
                for (int b = info.LeadByte[i]; b <= info.LeadByte[i + 1] && b < 256; ++b)
                    lead[b] = true;
        }
        for (int c = 0; c < 256; ++c)
        {
            upper[c] = lower[c] = (unsigned char)c;
            if (lead[c] || c == 0)
                continue;
            // ASCII letters fold directly; bytes from 0x80 go through UTF-16 so the code page's
            // own letters fold too.
            if (c < 0x80)
            {
                upper[c] = (unsigned char)((c >= 'a' && c <= 'z') ? c - 32 : c);
                lower[c] = (unsigned char)((c >= 'A' && c <= 'Z') ? c + 32 : c);
                continue;
            }
            char in = (char)c;
            WCHAR wc = 0;
            // A byte that is not a whole character by itself in this code page keeps its identity
            // mappings.
            if (MultiByteToWideChar(cp, MB_ERR_INVALID_CHARS, &in, 1, &wc, 1) != 1)
                continue;
            upper[c] = Fold(cp, wc, true, (unsigned char)c);
            lower[c] = Fold(cp, wc, false, (unsigned char)c);
        }
    }

    // The single byte for the folded character, or the byte itself when the
    // folded character has no single-byte form in this code page.
    static unsigned char Fold(UINT cp, WCHAR wc, bool toUpper, unsigned char self)
    {
        WCHAR f = wc;
        if (toUpper)
            CharUpperBuffW(&f, 1);
        else
            CharLowerBuffW(&f, 1);
        // A character that folding leaves unchanged needs no round trip back to the code page.
        if (f == wc)
            return self;
        char out[4];
        BOOL usedDefault = FALSE;
        // WideCharToMultiByte requires a null used-default pointer for UTF-8; a folded character
        // that needs the default character or more than one byte leaves the byte unfolded.
        int n = WideCharToMultiByte(cp, 0, &f, 1, out, sizeof out, nullptr,
                                    cp == CP_UTF8 ? nullptr : &usedDefault);
        if (n != 1 || usedDefault)
            return self;
        return (unsigned char)out[0];
    }

    // Bytes of the character at p (stops at the end of the text).
    int CharLen(const char* p, const char* end) const
    {
        // A lead byte that is the last byte of the text counts as one byte, so no walk steps past
        // end.
        return (lead[(unsigned char)*p] && p + 1 < end) ? 2 : 1;
    }
};

// Built on first use per code page under the lock; entries are never removed and sit behind
// unique_ptr, so returned references stay valid while the map grows.
const CodePageInfo& Info(UINT cp)
{
    static std::mutex lock;
    static std::unordered_map<UINT, std::unique_ptr<CodePageInfo>> cache;
    std::lock_guard<std::mutex> guard(lock);
    auto& slot = cache[cp];
    if (!slot)
        slot = std::make_unique<CodePageInfo>(cp);
    return *slot;
}

const CodePageInfo& Acp()
{
    // The ANSI code page is read once, on first use; a later change is not seen.
    static const CodePageInfo& info = Info(GetACP());
    return info;
}

// Length of a C string, zero for null, capped at INT_MAX/2 so that the sum of two lengths still
// fits an int.
int SafeLen(LPCSTR p)
{
    if (!p)
        return 0;
    size_t n = strlen(p);
    return n > INT_MAX / 2 ? INT_MAX / 2 : (int)n;
}

// Takes long long so callers can add two ints before clamping without overflow.
int Clamp(long long v, int lo, int hi)
{
    return v < lo ? lo : (v > hi ? hi : (int)v);
}

// The zero byte never matches, since strchr would find the set's own terminator; a null set
// matches nothing.
bool InSet(unsigned char c, LPCSTR set)
{
    return c != 0 && set && strchr(set, c) != nullptr;
}

bool IsWhite(unsigned char c)
{
    // Space and the control bytes 0x09 to 0x0D: tab, newline, vertical tab, form feed and carriage
    // return.
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Does the text at [p, end) hold a match of the needle starting on a
// character boundary?  Returns the index or -1.
int FindAt(const CodePageInfo& cp, const char* data, int len, const char* sub, int subLen, int nStart)
{
    // Walks from the start even for a large nStart, since boundaries are only known by walking;
    // the first boundary at or after nStart that matches wins. Example: "abc" searched for "" from
    // 1 gives 1; from 3 the loop finds nothing and the last line gives 3.
    if (nStart < 0)
        nStart = 0;
    if (nStart > len)
        return -1;
    const char* end = data + len;
    for (const char* p = data; p < end; p += cp.CharLen(p, end))
    {
        int i = (int)(p - data);
        if (i >= nStart && len - i >= subLen && memcmp(p, sub, subLen) == 0)
            return i;
    }
    return (subLen == 0 && nStart <= len) ? len : -1;
}

} // namespace

// ---------------------------------------------------------------------------

CString::CString() noexcept : m_pchData(s_empty), m_nLength(0), m_nAlloc(0) {}

// Copies by length, so embedded zero bytes are kept.
CString::CString(const CString& src) : CString()
{
    Assign(src.m_pchData, src.m_nLength);
}

// Takes the buffer over and leaves src on the shared empty buffer, so its destructor frees
// nothing.
CString::CString(CString&& src) noexcept
    : m_pchData(src.m_pchData), m_nLength(src.m_nLength), m_nAlloc(src.m_nAlloc)
{
    src.m_pchData = s_empty;
    src.m_nLength = 0;
    src.m_nAlloc = 0;
}

CString::CString(LPCSTR lpsz) : CString()
{
    // A pointer value that is an integer resource id loads that string table entry instead of
    // being read as text.
    if (lpsz && IS_INTRESOURCE(lpsz))
        LoadString(LOWORD((ULONG_PTR)lpsz));
    else
        Assign(lpsz, SafeLen(lpsz));
}

CString::CString(LPCSTR lpch, int nLength) : CString()
{
    // A null pointer or a length of zero or less gives the empty string.
    Assign(lpch, lpch && nLength > 0 ? nLength : 0);
}

CString::CString(const unsigned char* lpsz) : CString(reinterpret_cast<LPCSTR>(lpsz)) {}

CString::CString(char ch, int nRepeat) : CString()
{
    // A count of zero or less leaves the string empty and unallocated.
    if (nRepeat > 0)
    {
        Reserve(nRepeat);
        memset(m_pchData, ch, nRepeat);
        m_nLength = nRepeat;
        m_pchData[m_nLength] = 0;
    }
}

CString::~CString()
{
    if (m_pchData != s_empty)
        free(m_pchData);
}

// cppcheck-suppress operatorEqVarError ; Assign sets the length and the allocation
CString& CString::operator=(const CString& src)
{
    if (this != &src)
        Assign(src.m_pchData, src.m_nLength);
    return *this;
}

CString& CString::operator=(CString&& src) noexcept
{
    if (this != &src)
    {
        // The self check keeps this from freeing the buffer it is about to take.
        if (m_pchData != s_empty)
            free(m_pchData);
        m_pchData = src.m_pchData;
        m_nLength = src.m_nLength;
        m_nAlloc = src.m_nAlloc;
        src.m_pchData = s_empty;
        src.m_nLength = 0;
        src.m_nAlloc = 0;
    }
    return *this;
}

CString& CString::operator=(LPCSTR lpsz)
{
    Assign(lpsz, SafeLen(lpsz));
    return *this;
}

CString& CString::operator=(char ch)
{
    // A zero char gives a string of length 1 holding one zero byte.
    Assign(&ch, 1);
    return *this;
}

void CString::Empty()
{
    // Assigning an empty string keeps an owned buffer; Empty releases it.
    if (m_pchData != s_empty)
        free(m_pchData);
    m_pchData = s_empty;
    m_nLength = 0;
    m_nAlloc = 0;
}

void CString::Reserve(int nChars)
{
    // An owned buffer that is big enough is kept; the shared empty buffer is always replaced, even
    // for zero.
    if (nChars < 0)
        nChars = 0;
    if (m_pchData != s_empty && nChars <= m_nAlloc)
        return;
    int nNew = nChars;
    // Example: a 10-byte buffer asked for 11 gets 15. m_nAlloc is below nNew here, so under
    // INT_MAX/4 the sum cannot overflow.
    if (m_pchData != s_empty && nNew < INT_MAX / 4)
        nNew = std::max(nNew, m_nAlloc + m_nAlloc / 2);   // amortised growth for +=
    char* p = static_cast<char*>(malloc((size_t)nNew + 1));
    if (!p)
        AfxThrowMemoryException();
    // Copies the terminator too, so the string stays valid at its old length.
    memcpy(p, m_pchData, (size_t)m_nLength + 1);
    if (m_pchData != s_empty)
        free(m_pchData);
    m_pchData = p;
    m_nAlloc = nNew;
}

void CString::Assign(LPCSTR lpch, int nLength)
{
    // Empty input keeps an owned buffer for reuse and only resets its length.
    if (!lpch || nLength <= 0)
    {
        if (m_pchData != s_empty)
        {
            m_nLength = 0;
            m_pchData[0] = 0;
        }
        return;
    }
    if (m_pchData != s_empty && nLength <= m_nAlloc)
    {
        memmove(m_pchData, lpch, nLength);   // the source may lie in our own buffer
    }
    else
    {
        // The copy is made before the free, so a source inside the old buffer is still readable.
        char* p = static_cast<char*>(malloc((size_t)nLength + 1));
        if (!p)
            AfxThrowMemoryException();
        memcpy(p, lpch, nLength);
        if (m_pchData != s_empty)
            free(m_pchData);
        m_pchData = p;
        m_nAlloc = nLength;
    }
    m_nLength = nLength;
    m_pchData[m_nLength] = 0;
}

void CString::Append(LPCSTR lpch, int nLength)
{
    if (!lpch || nLength <= 0)
        return;
    // s += s: keep the source valid across a reallocation.
    bool inside = lpch >= m_pchData && lpch <= m_pchData + m_nLength;
    // The offset re-bases lpch into the new buffer after Reserve moves the data.
    ptrdiff_t offset = lpch - m_pchData;
    // Lengths stay at most INT_MAX/2, matching SafeLen, so the sum passed to Reserve never
    // overflows.
    if ((long long)m_nLength + nLength > INT_MAX / 2)
        AfxThrowMemoryException();
    Reserve(m_nLength + nLength);
    if (inside)
        lpch = m_pchData + offset;
    memmove(m_pchData + m_nLength, lpch, nLength);
    m_nLength += nLength;
    m_pchData[m_nLength] = 0;
}

char CString::GetAt(int nIndex) const
{
    // An out-of-range read gives 0; SetAt ignores an out-of-range write.
    return (nIndex >= 0 && nIndex < m_nLength) ? m_pchData[nIndex] : 0;
}

void CString::SetAt(int nIndex, char ch)
{
    if (nIndex >= 0 && nIndex < m_nLength)
        m_pchData[nIndex] = ch;
}

CString& CString::operator+=(const CString& s)
{
    Append(s.m_pchData, s.m_nLength);
    return *this;
}

CString& CString::operator+=(LPCSTR lpsz)
{
    Append(lpsz, SafeLen(lpsz));
    return *this;
}

CString& CString::operator+=(char ch)
{
    Append(&ch, 1);
    return *this;
}

// Each operator copies the left operand into the result and appends the right one.
CString operator+(const CString& a, const CString& b) { CString r(a); r += b; return r; }
CString operator+(const CString& a, LPCSTR b) { CString r(a); r += b; return r; }
CString operator+(LPCSTR a, const CString& b) { CString r(a); r += b; return r; }
CString operator+(const CString& a, char b) { CString r(a); r += b; return r; }
CString operator+(char a, const CString& b) { CString r(a); r += b; return r; }

int CString::Compare(LPCSTR lpsz) const
{
    // strcmp stops at the first zero byte, so bytes after an embedded zero are not compared; null
    // compares as "".
    return strcmp(m_pchData, lpsz ? lpsz : "");
}

int CString::CompareNoCase(LPCSTR lpsz) const
{
    return AfxCompareNoCaseCP(m_pchData, lpsz, CP_ACP);
}

CString CString::Mid(int nFirst) const
{
    // A count of the whole length always reaches the end after clamping.
    return Mid(nFirst, m_nLength);
}

CString CString::Mid(int nFirst, int nCount) const
{
    // Example: "hello".Mid(2, 100) gives first 2 and last min(102, 5) = 5, so "llo"; a negative
    // nFirst starts at 0.
    int first = Clamp(nFirst, 0, m_nLength);
    int last = Clamp((long long)first + std::max(nCount, 0), first, m_nLength);
    return CString(m_pchData + first, last - first);
}

CString CString::Left(int nCount) const
{
    return CString(m_pchData, Clamp(nCount, 0, m_nLength));
}

CString CString::Right(int nCount) const
{
    // Example: "hello".Right(3) starts at 5 - 3 = 2, giving "llo".
    int n = Clamp(nCount, 0, m_nLength);
    return CString(m_pchData + m_nLength - n, n);
}

CString CString::SpanIncluding(LPCSTR lpszCharSet) const
{
    // Tests single bytes with no lead-byte check, stopping at the first byte not in the set.
    int n = 0;
    while (n < m_nLength && InSet((unsigned char)m_pchData[n], lpszCharSet))
        ++n;
    return Left(n);
}

CString CString::SpanExcluding(LPCSTR lpszCharSet) const
{
    // With no separator the whole string is returned.
    int i = FindOneOf(lpszCharSet);
    return i < 0 ? *this : Left(i);
}

void CString::MakeUpper()
{
    // A non-empty string always owns its buffer, so GetBuffer(0) returns it without reallocating.
    if (m_nLength)
        AfxMakeUpperCP(GetBuffer(0), m_nLength, CP_ACP);
}

void CString::MakeLower()
{
    if (m_nLength)
        AfxMakeLowerCP(GetBuffer(0), m_nLength, CP_ACP);
}

void CString::MakeReverse()
{
    // Reverse characters, keeping each double-byte pair in order.
    if (m_nLength < 2)
        return;
    // Example: "ab" followed by a double-byte pair XY becomes XY, b, a, with X still before Y.
    const CodePageInfo& cp = Acp();
    CString r;
    r.Reserve(m_nLength);
    const char* end = m_pchData + m_nLength;
    // Fills r from its end backward, one character at a time.
    char* out = r.m_pchData + m_nLength;
    for (const char* p = m_pchData; p < end;)
    {
        int n = cp.CharLen(p, end);
        out -= n;
        memcpy(out, p, n);
        p += n;
    }
    r.m_nLength = m_nLength;
    r.m_pchData[m_nLength] = 0;
    *this = std::move(r);
}

namespace {
// Counts leading single-byte characters that trim accepts; the first double-byte character stops
// the count.
template <class Pred>
int TrimLeftLen(const char* data, int len, Pred trim)
{
    const CodePageInfo& cp = Acp();
    const char* end = data + len;
    const char* p = data;
    while (p < end)
    {
        int n = cp.CharLen(p, end);
        if (n != 1 || !trim((unsigned char)*p))
            break;
        ++p;
    }
    return (int)(p - data);
}

// Walks forward so that a trail byte that looks like a target is never cut.
template <class Pred>
int TrimRightLen(const char* data, int len, Pred trim)
{
    const CodePageInfo& cp = Acp();
    const char* end = data + len;
    // keep ends just past the last character that stays; every byte after it is one to trim.
    int keep = 0;
    for (const char* p = data; p < end;)
    {
        int n = cp.CharLen(p, end);
        if (n != 1 || !trim((unsigned char)*p))
            keep = (int)(p - data) + n;
        p += n;
    }
    return keep;
}
} // namespace

void CString::TrimLeft()
{
    // Delete shifts the rest of the text down in place.
    int n = TrimLeftLen(m_pchData, m_nLength, IsWhite);
    if (n)
        Delete(0, n);
}

void CString::TrimLeft(char chTarget)
{
    int n = TrimLeftLen(m_pchData, m_nLength, [=](unsigned char c) { return c == (unsigned char)chTarget; });
    if (n)
        Delete(0, n);
}

void CString::TrimLeft(LPCSTR lpszTargets)
{
    int n = TrimLeftLen(m_pchData, m_nLength, [=](unsigned char c) { return InSet(c, lpszTargets); });
    if (n)
        Delete(0, n);
}

void CString::TrimRight()
{
    int keep = TrimRightLen(m_pchData, m_nLength, IsWhite);
    // Shortens in place and keeps the buffer.
    if (keep != m_nLength)
        GetBufferSetLength(keep);
}

void CString::TrimRight(char chTarget)
{
    int keep = TrimRightLen(m_pchData, m_nLength, [=](unsigned char c) { return c == (unsigned char)chTarget; });
    if (keep != m_nLength)
        GetBufferSetLength(keep);
}

void CString::TrimRight(LPCSTR lpszTargets)
{
    int keep = TrimRightLen(m_pchData, m_nLength, [=](unsigned char c) { return InSet(c, lpszTargets); });
    if (keep != m_nLength)
        GetBufferSetLength(keep);
}

int CString::Replace(char chOld, char chNew)
{
    // With nothing to change the buffer is left untouched and 0 returned.
    if (chOld == chNew || m_nLength == 0)
        return 0;
    const CodePageInfo& cp = Acp();
    int count = 0;
    const char* end = m_pchData + m_nLength;
    // The first pass only counts, so a string with no match is never written.
    for (char* p = m_pchData; p < end;)
    {
        int n = cp.CharLen(p, end);
        if (n == 1 && *p == chOld)
            ++count;
        p += n;
    }
    if (!count)
        return 0;
    char* data = GetBuffer(0);
    end = data + m_nLength;
    for (char* p = data; p < end;)
    {
        int n = cp.CharLen(p, end);
        if (n == 1 && *p == chOld)
            *p = chNew;
        p += n;
    }
    return count;
}

int CString::Replace(LPCSTR lpszOld, LPCSTR lpszNew)
{
    int oldLen = SafeLen(lpszOld);
    if (oldLen == 0 || m_nLength == 0)
        return 0;
    int newLen = SafeLen(lpszNew);
    const CodePageInfo& cp = Acp();
    CString out;
    int count = 0;
    int pos = 0;
    // Matches are non-overlapping, left to right: replacing "aa" with "b" in "aaa" gives "ba". A
    // null or empty lpszNew deletes each match.
    for (;;)
    {
        int hit = FindAt(cp, m_pchData, m_nLength, lpszOld, oldLen, pos);
        if (hit < 0)
            break;
        out.Append(m_pchData + pos, hit - pos);
        out.Append(lpszNew, newLen);
        pos = hit + oldLen;
        ++count;
    }
    // With no match the string and its buffer stay as they were.
    if (count)
    {
        out.Append(m_pchData + pos, m_nLength - pos);
        *this = std::move(out);
    }
    return count;
}

int CString::Remove(char ch)
{
    if (m_nLength == 0)
        return 0;
    const CodePageInfo& cp = Acp();
    char* data = GetBuffer(0);
    const char* end = data + m_nLength;
    char* out = data;
    // Compacts in place, with out trailing p; double-byte characters are always kept even when a
    // byte equals ch.
    for (const char* p = data; p < end;)
    {
        int n = cp.CharLen(p, end);
        if (!(n == 1 && *p == ch))
        {
            memmove(out, p, n);
            out += n;
        }
        p += n;
    }
    int removed = m_nLength - (int)(out - data);
    m_nLength = (int)(out - data);
    m_pchData[m_nLength] = 0;
    return removed;
}

int CString::Insert(int nIndex, char ch)
{
    CString s(ch);
    return Insert(nIndex, (LPCSTR)s);
}

int CString::Insert(int nIndex, LPCSTR lpsz)
{
    // A null or empty insertion changes nothing and returns the length.
    int n = SafeLen(lpsz);
    if (n == 0)
        return m_nLength;
    // An index past the end appends; a negative one prepends.
    nIndex = Clamp(nIndex, 0, m_nLength);
    CString out(m_pchData, nIndex);
    out.Append(lpsz, n);
    out.Append(m_pchData + nIndex, m_nLength - nIndex);
    *this = std::move(out);
    return m_nLength;
}

int CString::Delete(int nIndex, int nCount)
{
    if (nIndex < 0)
        nIndex = 0;
    // Example: "hello".Delete(1, 10) clamps the count to 4, leaving "h"; the move carries the
    // terminator.
    if (nIndex >= m_nLength || nCount <= 0)
        return m_nLength;
    nCount = Clamp(nCount, 0, m_nLength - nIndex);
    memmove(m_pchData + nIndex, m_pchData + nIndex + nCount, (size_t)(m_nLength - nIndex - nCount) + 1);
    m_nLength -= nCount;
    return m_nLength;
}

int CString::Find(char ch, int nStart) const
{
    // Matches only at character starts, so a trail byte equal to ch is never found.
    return FindAt(Acp(), m_pchData, m_nLength, &ch, 1, nStart);
}

int CString::Find(LPCSTR lpszSub, int nStart) const
{
    // A null or empty substring is found at the first character boundary at or after nStart.
    return FindAt(Acp(), m_pchData, m_nLength, lpszSub ? lpszSub : "", SafeLen(lpszSub), nStart);
}

int CString::ReverseFind(char ch) const
{
    const CodePageInfo& cp = Acp();
    const char* end = m_pchData + m_nLength;
    // Walks forward remembering the last hit, so trail bytes are skipped as in Find.
    int last = -1;
    for (const char* p = m_pchData; p < end;)
    {
        int n = cp.CharLen(p, end);
        if (n == 1 && *p == ch)
            last = (int)(p - m_pchData);
        p += n;
    }
    return last;
}

int CString::FindOneOf(LPCSTR lpszCharSet) const
{
    const CodePageInfo& cp = Acp();
    const char* end = m_pchData + m_nLength;
    for (const char* p = m_pchData; p < end;)
    {
        int n = cp.CharLen(p, end);
        if (n == 1 && InSet((unsigned char)*p, lpszCharSet))
            return (int)(p - m_pchData);
        p += n;
    }
    return -1;
}

void CString::Format(LPCSTR lpszFormat, ...)
{
    va_list args;
    va_start(args, lpszFormat);
    FormatV(lpszFormat, args);
    va_end(args);
}

void CString::Format(UINT nFormatID, ...)
{
    CString fmt;
    // A missing string resource leaves this string unchanged.
    if (!fmt.LoadString(nFormatID))
        return;
    va_list args;
    va_start(args, nFormatID);
    FormatV(fmt, args);
    va_end(args);
}

void CString::FormatV(LPCSTR lpszFormat, va_list argList)
{
    if (!lpszFormat)
    {
        Empty();
        return;
    }
    va_list measure;
    va_copy(measure, argList);
    // A va_list can be consumed only once, so the length is measured on a copy and the original
    // formats the text.
    int n = vsnprintf(nullptr, 0, lpszFormat, measure);
    va_end(measure);
    // Empty output and an encoding error both give the empty string.
    if (n <= 0)
    {
        Empty();
        return;
    }
    // Into a fresh string: the arguments may point into this one.
    CString out;
    out.Reserve(n);
    vsnprintf(out.m_pchData, (size_t)n + 1, lpszFormat, argList);
    out.m_nLength = n;
    out.m_pchData[n] = 0;
    *this = std::move(out);
}

BOOL CString::LoadString(UINT nID)
{
    return LoadString(AfxGetResourceHandle(), nID);
}

CString AfxLoadText(UINT nID)
{
    CString str;
    str.LoadString(nID);
    return str;
}

// The text before the first newline, or all of it when there is none.
CString AfxLoadFirstLine(UINT nID)
{
    CString str = AfxLoadText(nID);
    int n = str.Find('\n');
    if (n >= 0)
        str = str.Left(n);
    return str;
}

BOOL CString::LoadString(HINSTANCE hInstance, UINT nID)
{
    // Read the string table block directly: LoadStringA cannot tell an
    // empty entry from a missing one and truncates to the caller's buffer.
    Empty();
    // String ids are 16 bits. Each block holds 16 entries: id 0x105 is entry 5 of block 0x11.
    if (nID > 0xFFFF)
        return FALSE;
    HRSRC hRes = FindResourceA(hInstance, MAKEINTRESOURCEA((nID >> 4) + 1), (LPCSTR)RT_STRING);
    if (!hRes)
        return FALSE;
    HGLOBAL hData = LoadResource(hInstance, hRes);
    DWORD size = SizeofResource(hInstance, hRes);
    const WORD* p = hData ? static_cast<const WORD*>(LockResource(hData)) : nullptr;
    if (!p)
        return FALSE;
    const WORD* end = p + size / sizeof(WORD);
    // Each entry is a UTF-16 length word followed by that many characters, so skipping one means
    // jumping 1 + length words.
    for (UINT i = 0; i < (nID & 15); ++i)
    {
        if (p >= end)
            return FALSE;
        p += 1 + *p;
    }
    // A zero length gives FALSE; the range check keeps a bad length from reading past the
    // resource.
    if (p >= end || *p == 0 || p + 1 + *p > end)
        return FALSE;
    const WCHAR* text = reinterpret_cast<const WCHAR*>(p + 1);
    int wlen = *p;
    // The first call measures the ANSI byte count; the second writes into a buffer set to exactly
    // that length.
    int n = WideCharToMultiByte(CP_ACP, 0, text, wlen, nullptr, 0, nullptr, nullptr);
    if (n <= 0)
        return FALSE;
    WideCharToMultiByte(CP_ACP, 0, text, wlen, GetBufferSetLength(n), n, nullptr, nullptr);
    return TRUE;
}

LPSTR CString::GetBuffer(int nMinBufLength)
{
    // Never shrinks below the current length; an unallocated empty string gets a real buffer here.
    Reserve(std::max(nMinBufLength, m_nLength));
    return m_pchData;
}

void CString::ReleaseBuffer(int nNewLength)
{
    if (m_pchData == s_empty)
        return;
    // A negative length means the caller wrote zero-terminated text; the scan stops at m_nAlloc
    // bytes.
    if (nNewLength < 0)
        nNewLength = (int)strnlen(m_pchData, (size_t)m_nAlloc);
    if (nNewLength > m_nAlloc)
        nNewLength = m_nAlloc;
    m_nLength = nNewLength;
    m_pchData[m_nLength] = 0;
}

LPSTR CString::GetBufferSetLength(int nNewLength)
{
    if (nNewLength < 0)
        nNewLength = 0;
    // When growing, bytes past the old length hold whatever the buffer held; the caller fills
    // them.
    GetBuffer(nNewLength);
    m_nLength = nNewLength;
    m_pchData[m_nLength] = 0;
    return m_pchData;
}

void CString::FreeExtra()
{
    // Copies into an exact-size allocation and takes it over.
    if (m_pchData != s_empty && m_nAlloc > m_nLength)
    {
        CString tight(m_pchData, m_nLength);
        *this = std::move(tight);
    }
}

// ---------------------------------------------------------------------------

bool operator==(const CString& a, const CString& b) { return a.Compare(b) == 0; }
bool operator==(const CString& a, LPCSTR b) { return a.Compare(b) == 0; }
bool operator==(LPCSTR a, const CString& b) { return b.Compare(a) == 0; }
bool operator!=(const CString& a, const CString& b) { return a.Compare(b) != 0; }
bool operator!=(const CString& a, LPCSTR b) { return a.Compare(b) != 0; }
bool operator!=(LPCSTR a, const CString& b) { return b.Compare(a) != 0; }
bool operator<(const CString& a, const CString& b) { return a.Compare(b) < 0; }
bool operator<(const CString& a, LPCSTR b) { return a.Compare(b) < 0; }
// With the C string on the left the test is flipped: a < b is b.Compare(a) > 0.
bool operator<(LPCSTR a, const CString& b) { return b.Compare(a) > 0; }
bool operator>(const CString& a, const CString& b) { return a.Compare(b) > 0; }
bool operator>(const CString& a, LPCSTR b) { return a.Compare(b) > 0; }
bool operator>(LPCSTR a, const CString& b) { return b.Compare(a) < 0; }
bool operator<=(const CString& a, const CString& b) { return a.Compare(b) <= 0; }
bool operator<=(const CString& a, LPCSTR b) { return a.Compare(b) <= 0; }
bool operator<=(LPCSTR a, const CString& b) { return b.Compare(a) >= 0; }
bool operator>=(const CString& a, const CString& b) { return a.Compare(b) >= 0; }
bool operator>=(const CString& a, LPCSTR b) { return a.Compare(b) >= 0; }
bool operator>=(LPCSTR a, const CString& b) { return b.Compare(a) <= 0; }

// Example: "a,b," with ',' gives "a" for 0, "b" for 1, "" with TRUE for 2, and FALSE for 3.
// Separator bytes inside double-byte characters are not counted.
BOOL AfxExtractSubString(CString& rString, LPCSTR lpszFullString, int iSubString, char chSep)
{
    rString.Empty();
    if (!lpszFullString || iSubString < 0)
        return FALSE;
    const CodePageInfo& cp = Acp();
    const char* p = lpszFullString;
    const char* end = p + strlen(p);
    // Skip iSubString separators.
    while (iSubString > 0)
    {
        if (p >= end)
            return FALSE;
        int n = cp.CharLen(p, end);
        if (n == 1 && *p == chSep)
            --iSubString;
        p += n;
    }
    const char* start = p;
    while (p < end)
    {
        int n = cp.CharLen(p, end);
        if (n == 1 && *p == chSep)
            break;
        p += n;
    }
    rString = CString(start, (int)(p - start));
    return TRUE;
}

namespace {
void FoldCP(LPSTR psz, int nLength, UINT nCodePage, bool upper)
{
    if (!psz || nLength <= 0)
        return;
    // CP_ACP uses the cached ANSI table; any other code page gets its own cached table.
    const CodePageInfo& cp = nCodePage == CP_ACP ? Acp() : Info(nCodePage);
    const unsigned char* table = upper ? cp.upper : cp.lower;
    char* end = psz + nLength;
    for (char* p = psz; p < end;)
    {
        int n = cp.CharLen(p, end);
        // Only single-byte characters are mapped; both bytes of a pair stay as they are.
        if (n == 1)
            *p = (char)table[(unsigned char)*p];
        p += n;
    }
}
} // namespace

void AfxMakeUpperCP(LPSTR psz, int nLength, UINT nCodePage)
{
    FoldCP(psz, nLength, nCodePage, true);
}

void AfxMakeLowerCP(LPSTR psz, int nLength, UINT nCodePage)
{
    FoldCP(psz, nLength, nCodePage, false);
}

int AfxCompareNoCaseCP(LPCSTR a, LPCSTR b, UINT nCodePage)
{
    // Compares lower-cased bytes, so an underscore (0x5F) sorts before any letter: "_x" < "Ax".
    const CodePageInfo& cp = nCodePage == CP_ACP ? Acp() : Info(nCodePage);
    if (!a)
        a = "";
    if (!b)
        b = "";
    const char* ea = a + strlen(a);
    const char* eb = b + strlen(b);
    while (a < ea && b < eb)
    {
        int na = cp.CharLen(a, ea), nb = cp.CharLen(b, eb);
        unsigned char ca = (unsigned char)*a, cb = (unsigned char)*b;
        if (na == 1)
            ca = cp.lower[ca];
        if (nb == 1)
            cb = cp.lower[cb];
        if (ca != cb)
            return ca < cb ? -1 : 1;
        if (na != nb)   // cannot happen once first bytes match, but be safe
            return na < nb ? -1 : 1;
        // Double-byte characters compare their trail bytes exactly, with no folding.
        if (na == 2 && a[1] != b[1])
            return (unsigned char)a[1] < (unsigned char)b[1] ? -1 : 1;
        a += na;
        b += nb;
    }
    // When one string is a prefix of the other, the shorter sorts first.
    if (a < ea)
        return 1;
    if (b < eb)
        return -1;
    return 0;
}
