#include "ide/sources/FindInFiles.h"
#include "ide/app/MainFrm.h"
#include "framework/frames/TWKFileSystem.h"
#include "support/config/CUPath.h"
#include "support/ui/CUMsgHandler.h"
#include "files/ChosenPath.h"
#include "files/FileIdentity.h"
#include "files/UserFile.h"
#include "support/ui/DirDialog.h"
#include <cstdio>
#include <cstring>
#include <emmintrin.h>
#include <deque>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <memory>
#include <new>
#include <vector>

namespace {

constexpr int kHistoryMax = 20;

// The case folding of the search: the one the frame upper-cases the text with
// (CString::MakeUpper: the code page's letters, accented ones too), so that
// the text and the lines are folded alike. In a single-byte code page one
// table does it byte by byte; in a double-byte one a trail byte is no letter
// of its own, so there the file is folded character by character.
struct CaseFold {
    bool bDoubleByte = false;
    unsigned char upper[256] = {};
};

CaseFold MakeCaseFold(UINT nCodePage)
{
    CaseFold f;
    CPINFO info = {};
    f.bDoubleByte = ::GetCPInfo(nCodePage, &info) && info.MaxCharSize > 1;
    for (int i = 0; i < 256; ++i) {
        char c = (char)i;
        AfxMakeUpperCP(&c, 1, nCodePage);
        f.upper[i] = (unsigned char)c;
    }
    return f;
}

void SendRecord(HWND hPage, int kind, LPCSTR lpszFile, int nLine, LPCSTR lpszText)
{
    // A text longer than the record's field (a long path named in it) goes whole in the long form.
    tagLongMessageRecord rec;
    const BOOL bLong = FillLongMessageRecord(rec, kind, lpszFile, nLine, lpszText);
    ::SendMessageA(hPage, CU_WM_MESSAGE_RECORD, bLong ? CU_RECORD_LONG : 0, (LPARAM)&rec);
}

// The first byte of [p, end) that is a or b, or end: sixteen bytes a step (the
// C library's memchr goes byte by byte).
const char* FindEither(const char* p, const char* end, char a, char b)
{
    const __m128i va = _mm_set1_epi8(a), vb = _mm_set1_epi8(b);
    for (; end - p >= 16; p += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        if (const int m = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, va), _mm_cmpeq_epi8(v, vb))))
            return p + __builtin_ctz((unsigned)m);
    }
    for (; p < end; ++p)
        if (*p == a || *p == b)
            return p;
    return end;
}

// The bytes that fold to one byte of the text searched for: one or two are looked
// for sixteen bytes a step.
struct FoldSet {
    char a = 0, b = 0;
    int n = 1;   // how many bytes fold to it
};

FoldSet MakeFoldSet(char c, const unsigned char* fold)
{
    FoldSet f;
    f.a = f.b = c;
    if (!fold)
        return f;
    f.n = 0;
    for (int i = 0; i < 256; ++i) {
        if (fold[i] != (unsigned char)c)
            continue;
        if (f.n == 0)
            f.a = f.b = (char)i;
        else
            f.b = (char)i;
        ++f.n;
    }
    return f;
}

// The text searched for: folded already when the case does not count. Its
// first two bytes are looked for together in every pair of bytes that fold to
// them (a common first letter alone stops the scan too often), the rest
// compared folded.
struct Needle {
    const char* text;
    size_t n;
    const unsigned char* fold;   // the folding table; nullptr: bytes compared as they are
    FoldSet first, second;
};

Needle MakeNeedle(const CString& strText, const unsigned char* fold)
{
    Needle nd = { strText, (size_t)strText.GetLength(), fold, {}, {} };
    if (!nd.n)
        return nd;
    nd.first = MakeFoldSet(nd.text[0], fold);
    if (nd.n > 1)
        nd.second = MakeFoldSet(nd.text[1], fold);
    return nd;
}

bool FoldedEqual(const char* p, const char* folded, size_t n, const unsigned char* fold)
{
    for (size_t i = 0; i < n; ++i)
        if (fold[(unsigned char)p[i]] != (unsigned char)folded[i])
            return false;
    return true;
}

// The first p of [p, last) whose byte is a or b and whose next byte is c or d,
// or last; the next byte lies before end.
const char* FindPair(const char* p, const char* last, const char* end, char a, char b, char c, char d)
{
    const __m128i va = _mm_set1_epi8(a), vb = _mm_set1_epi8(b), vc = _mm_set1_epi8(c), vd = _mm_set1_epi8(d);
    for (; last - p >= 16 && end - p >= 17; p += 16) {
        const __m128i v0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i v1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
        const __m128i m0 = _mm_or_si128(_mm_cmpeq_epi8(v0, va), _mm_cmpeq_epi8(v0, vb));
        const __m128i m1 = _mm_or_si128(_mm_cmpeq_epi8(v1, vc), _mm_cmpeq_epi8(v1, vd));
        if (const int m = _mm_movemask_epi8(_mm_and_si128(m0, m1)))
            return p + __builtin_ctz((unsigned)m);
    }
    for (; p < last; ++p)
        if ((*p == a || *p == b) && (p[1] == c || p[1] == d))
            return p;
    return last;
}

// The first byte of [p, last) that can begin the needle, or last (the needle
// fits between it and end).
const char* FindFirst(const char* p, const char* last, const char* end, const Needle& nd)
{
    if (nd.n > 1 && nd.first.n <= 2 && nd.second.n <= 2)
        return FindPair(p, last, end, nd.first.a, nd.first.b, nd.second.a, nd.second.b);
    if (nd.first.n <= 2)
        return FindEither(p, last, nd.first.a, nd.first.b);
    for (; p < last; ++p)
        if (nd.fold[(unsigned char)*p] == (unsigned char)nd.text[0])
            return p;
    return last;
}

// First occurrence of the needle in [p, end), or nullptr.
const char* FindNeedle(const char* p, const char* end, const Needle& nd)
{
    if (nd.n == 0)
        return p;
    if (nd.first.n == 0 || (nd.n > 1 && nd.second.n == 0))
        return nullptr;
    while ((size_t)(end - p) >= nd.n) {
        const char* last = end - nd.n + 1;
        p = FindFirst(p, last, end, nd);
        if (p == last)
            return nullptr;
        if (nd.fold ? FoldedEqual(p + 1, nd.text + 1, nd.n - 1, nd.fold) : memcmp(p + 1, nd.text + 1, nd.n - 1) == 0)
            return p;
        ++p;
    }
    return nullptr;
}

// The bits set in a 16-bit mask, in line: without a processor option the compiler calls a
// library routine for it.
inline int BitCount16(unsigned x)
{
    x = x - ((x >> 1) & 0x5555u);
    x = (x & 0x3333u) + ((x >> 2) & 0x3333u);
    x = (x + (x >> 4)) & 0x0F0Fu;
    return (int)((x + (x >> 8)) & 0x1Fu);
}

// Copies and clears of the few bytes a record's fields take, in line: the C library's
// memcpy and memset are calls through the import table, dear at one or two per matching
// line. Nothing outside [d, d + n) or [s, s + n) is touched.
inline void CopyBytes(char* d, const char* s, size_t n)
{
    if (n >= 16) {
        for (size_t i = 0; i + 16 < n; i += 16)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + n - 16),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + n - 16)));
    } else if (n >= 8) {
        unsigned long long a, b;
        __builtin_memcpy(&a, s, 8);
        __builtin_memcpy(&b, s + n - 8, 8);
        __builtin_memcpy(d, &a, 8);
        __builtin_memcpy(d + n - 8, &b, 8);
    } else if (n >= 4) {
        unsigned a, b;
        __builtin_memcpy(&a, s, 4);
        __builtin_memcpy(&b, s + n - 4, 4);
        __builtin_memcpy(d, &a, 4);
        __builtin_memcpy(d + n - 4, &b, 4);
    } else {
        for (size_t i = 0; i < n; ++i)
            d[i] = s[i];
    }
}

inline void ClearBytes(char* d, size_t n)
{
    const __m128i z = _mm_setzero_si128();
    if (n >= 16) {
        for (size_t i = 0; i + 16 < n; i += 16)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), z);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + n - 16), z);
    } else {
        for (size_t i = 0; i < n; ++i)
            d[i] = 0;
    }
}

// Moves lineStart to the start of the line that holds m (lineStart <= m),
// counting the line ends passed: one pass, sixteen bytes a step.
void SkipLines(const char*& lineStart, const char* m, int& nLine)
{
    const __m128i vn = _mm_set1_epi8('\n');
    const char* p = lineStart;
    const char* lastEnd = nullptr;
    int n = 0;
    for (; m - p >= 16; p += 16) {
        const unsigned mask =
            (unsigned)_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), vn));
        if (mask) {
            n += BitCount16(mask);
            lastEnd = p + 31 - __builtin_clz(mask);
        }
    }
    for (; p < m; ++p)
        if (*p == '\n') {
            ++n;
            lastEnd = p;
        }
    if (lastEnd) {
        lineStart = lastEnd + 1;
        nLine += n;
    }
}

// What reading a listed file came to. A file passed by is said on the page.
enum class ReadResult {
    kRead,       // its bytes are in the buffer
    kNone,       // it could not be opened or read, or is empty, or the search was stopped
    kNotAFile,   // a device, a pipe, a file the system makes up: not a file on a disk, never read
};

// Reads the file whole into buf (kept between files), through the one reader of a user's
// file: only a file on a disk is read, anything else the name leads to is passed by unread,
// and the name is taken as it is (no "com1" or "aux" in it stands for a device). The size the
// folder listing gave is a hint only: a file that grew since is read to its end all the same.
// A large file is read a step at a time, so that a stop is seen between the steps.
ReadResult ReadWholeFile(volatile BOOL* pStop, LPCSTR lpszPath, ULONGLONG nSizeHint, std::vector<char>& buf,
                         size_t& size)
{
    const size_t kMaxFile = 0x7FFF0000, kReadStep = 8 << 20;
    if (nSizeHint >= kMaxFile)
        return ReadResult::kNone;
    HANDLE h = INVALID_HANDLE_VALUE;
    const DWORD dwError = vt::OpenUserFile(lpszPath, FILE_SHARE_READ | FILE_SHARE_WRITE, &h);
    if (!vt::NotAFileReason(dwError).empty())
        return ReadResult::kNotAFile;
    if (dwError)
        return ReadResult::kNone;
    size = 0;
    bool ok = true;
    // Room for one byte more than the hint: a read that stops short of it is the end.
    size_t room = (size_t)nSizeHint + 1;
    for (;;) {
        try {
            if (buf.size() < size + room + 1)
                buf.resize(size + room + 1);
        } catch (const std::bad_alloc&) {
            ok = false;
            break;
        }
        const size_t want = room < kReadStep ? room : kReadStep;
        DWORD got = 0;
        if (!::ReadFile(h, buf.data() + size, (DWORD)want, &got, nullptr)) {
            ok = false;
            break;
        }
        size += got;
        room -= got;
        if (got < want)
            break;
        if (size >= kMaxFile || *pStop) {
            ok = false;
            break;
        }
        if (room == 0) {
            room = size < 0x100000 ? 0x100000 : size;
            if (room > kMaxFile - size)
                room = kMaxFile - size;
        }
    }
    ::CloseHandle(h);
    return ok && size > 0 ? ReadResult::kRead : ReadResult::kNone;
}

// The page's line for a file passed by.
void SayPassedBy(HWND hPage, const std::string& strPath, ReadResult /*result*/)
{
    CString strText;
    strText.Format("Passed by (not a file on a disk): %s", strPath.c_str());
    SendRecord(hPage, 1, "", 0, strText);
}

// "(<line>) " at p, as wsprintf's "(%d) " gives it; its length.
size_t LineHead(char* p, int nLine)
{
    char digits[12];
    size_t n = 0;
    unsigned v = nLine < 0 ? 0u - (unsigned)nLine : (unsigned)nLine;
    do
        digits[n++] = (char)('0' + v % 10);
    while (v /= 10);
    size_t i = 0;
    p[i++] = '(';
    if (nLine < 0)
        p[i++] = '-';
    while (n)
        p[i++] = digits[--n];
    p[i++] = ')';
    p[i++] = ' ';
    return i;
}

// One file's bytes, read as the text-mode line reader sees it: lines end at
// '\n' (a '\r' before it is not part of the line), Ctrl+Z ends the text, and a
// line ends for the search at its first NUL. The needle is looked for in scan,
// the file's bytes or their folded copy (of the same length); the records show
// the lines of shown, the file's bytes. Sends a kind-2 record per matching
// line; true when there was one.
// The matching lines go to the page a batch to a message (CU_WM_MESSAGE_RECORDS), not
// a message each: a message to another thread's window is a round trip through the
// window system, and the page takes a batch in one go. A batch goes when full and, so
// that the page fills as the search goes, at a file's end once kFlushMs have passed
// since the last one went (the first matching file's at once); what is left goes at
// the search's end. A batch goes as its last record is complete, so a stop set while
// the page takes it ends the search with nothing more sent.
class RecordBatch
{
public:
    // cppcheck-suppress uninitMemberVar ; m_long is filled whole before m_bLong says it holds a record
    RecordBatch(HWND hPage, UINT* pnCount) : m_hPage(hPage), m_pnCount(pnCount), m_recs(kMax), m_lens(kMax) {}
    ~RecordBatch() { Flush(); }
    RecordBatch(const RecordBatch&) = delete;
    RecordBatch& operator=(const RecordBatch&) = delete;

    // The next record, kind 2 of the file: its file name and text hold zeros
    // beyond what is written to them, as a record cleared first would. Done
    // gives the text's length. A path longer than the record's field goes whole in
    // a long record, sent alone once the batch before it has gone.
    tagMessageRecord& Add(const char* lpszPath, size_t nPathLen, int nLine)
    {
        if (nPathLen >= sizeof(tagMessageRecord::fileName)) {
            FillLongMessageRecord(m_long, 2, lpszPath, nLine, "");
            m_bLong = true;
            ++*m_pnCount;
            return m_long.record;
        }
        tagMessageRecord& rec = m_recs[m_n];
        Lens& lens = m_lens[m_n];
        CopyBytes(rec.fileName, lpszPath, nPathLen);
        if (lens.nPath > nPathLen)
            ClearBytes(rec.fileName + nPathLen, lens.nPath - nPathLen);
        lens.nPath = nPathLen;
        rec.kind = 2;
        rec.line = nLine;
        rec.receiverWord = 0;
        ++m_n;
        ++*m_pnCount;
        return rec;
    }

    // The last record's text is nText bytes long: what an earlier one left beyond goes.
    void Done(size_t nText)
    {
        if (m_bLong) {
            m_bLong = false;
            m_long.record.text[nText] = 0;
            lstrcpynA(m_long.text, m_long.record.text, sizeof m_long.text);
            Flush();
            ::SendMessageA(m_hPage, CU_WM_MESSAGE_RECORD, CU_RECORD_LONG, (LPARAM)&m_long);
            return;
        }
        tagMessageRecord& rec = m_recs[m_n - 1];
        size_t& nPrev = m_lens[m_n - 1].nText;
        if (nPrev > nText)
            ClearBytes(rec.text + nText, nPrev - nText);
        rec.text[nText] = 0;
        nPrev = nText;
        if (m_n == kMax)
            Flush();
    }

    void FileDone()
    {
        if (m_n && ::GetTickCount() - m_dwLast >= kFlushMs)
            Flush();
    }

    void Flush()
    {
        if (m_n)
            ::SendMessageA(m_hPage, CU_WM_MESSAGE_RECORDS, (WPARAM)m_n, (LPARAM)m_recs.data());
        m_n = 0;
        m_dwLast = ::GetTickCount();
    }

private:
    // A round trip to another thread's window costs about what scanning a thousand
    // matching lines does (a fifth of a millisecond under the emulated platform).
    static constexpr size_t kMax = 1024;
    static constexpr DWORD kFlushMs = 50;
    struct Lens {
        size_t nPath = 0, nText = 0;
    };
    const HWND m_hPage;
    UINT* const m_pnCount;
    std::vector<tagMessageRecord> m_recs;
    std::vector<Lens> m_lens;
    size_t m_n = 0;
    DWORD m_dwLast = ::GetTickCount() - kFlushMs;
    tagLongMessageRecord m_long;
    bool m_bLong = false;
};

bool SearchText(volatile BOOL* pStop, LPCSTR lpszPath, const char* shown, const char* scan, size_t size,
                const Needle& nd, RecordBatch& batch)
{
    const char* const base = scan;
    const ptrdiff_t toShown = shown - scan;
    size = (size_t)(FindEither(base, base + size, 0x1A, 0x1A) - base);
    const size_t nPathLen = strnlen(lpszPath, MAX_PATH - 1);
    const size_t n = nd.n;
    const char* const end = base + size;
    const char* lineStart = base;
    int nLine = 1;
    bool matched = false;
    while (lineStart < end) {
        const char* m = FindNeedle(lineStart, end, nd);
        if (!m)
            break;
        // Lines passed over on the way to the match.
        SkipLines(lineStart, m, nLine);
        // The line's end and its first NUL in one pass: a NUL cuts what is searched.
        const char* lineEnd = FindEither(lineStart, end, '\n', 0);
        size_t len = (size_t)(lineEnd - lineStart);
        if (lineEnd != end && *lineEnd == 0)
            lineEnd = FindEither(lineEnd, end, '\n', '\n');
        else if (lineEnd != end && len && lineStart[len - 1] == '\r')
            --len;
        const char* nl = lineEnd != end ? lineEnd : nullptr;
        if ((size_t)(m - lineStart) + n <= len) {
            // "(line) text", cut to 250 characters and "..." when it would
            // reach 256.
            tagMessageRecord& rec = batch.Add(lpszPath, nPathLen, nLine);
            const size_t nHead = LineHead(rec.text, nLine);
            size_t nText;
            if (nHead + len >= 256) {
                CopyBytes(rec.text + nHead, lineStart + toShown, 250 - nHead);
                CopyBytes(rec.text + 250, "...", 3);
                nText = 253;
            } else {
                CopyBytes(rec.text + nHead, lineStart + toShown, len);
                nText = nHead + len;
            }
            batch.Done(nText);
            matched = true;
        }
        if (*pStop || !nl)
            break;
        lineStart = nl + 1;
        ++nLine;
    }
    return matched;
}

bool MatchesAll(const std::string& strPattern)
{
    return strPattern == "*.*" || strPattern == "*";
}

bool IsSubfolder(const WIN32_FIND_DATAA& fd)
{
    return (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && strcmp(fd.cFileName, ".") && strcmp(fd.cFileName, "..");
}

// A file read ahead of the search.
struct ReadItem {
    std::string strPath;
    std::vector<char> data;
    size_t size = 0;
    ReadResult result = ReadResult::kRead;   // else passed by, with nothing read
};

// The files listed by a thread of their own and opened and read by two more
// while the search scans the files before them: the waits for the platform's
// opens and reads overlap each other and the scan (one thread's open or read
// is taken by the server while the other's call is on its way). Files come
// out in listing order; what is held ahead is bounded, and a file larger than
// the bound is read only once the search has taken everything before it.
// Every wait of any thread also ends on the stop flag, which the
// user-interface thread sets without waking anyone, so the waits look at it
// every few milliseconds; the threads look at a flag of this object's, set as
// the search sees the stop. The threads send no message, so waiting for them
// never blocks a window's thread; and one the platform holds in a call for
// good is left to it, with this object (Stop), touching nothing else.
class ReadAhead
{
public:
    ReadAhead(volatile BOOL* pStop, const std::string& strFolder, std::vector<std::string> patterns,
              BOOL bSubfolders)
        : m_pStop(pStop), m_strFolder(strFolder), m_patterns(std::move(patterns)), m_bSubfolders(bSubfolders)
    {
    }
    ~ReadAhead() = default;
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // False when no thread could be started (then none runs).
    bool Start()
    {
        m_free.reserve(kMaxItems + kReaders);
        m_hThreads[0] = ::CreateThread(nullptr, 0, ListProc, this, 0, nullptr);
        if (!m_hThreads[0])
            return false;
        m_nThreads = 1;
        for (size_t i = 0; i < kReaders; ++i)
            if ((m_hThreads[m_nThreads] = ::CreateThread(nullptr, 0, ReadProc, this, 0, nullptr)) != nullptr)
                ++m_nThreads;
        if (m_nThreads > 1)
            return true;
        m_bStopped = TRUE;
        ::WaitForSingleObject(m_hThreads[0], INFINITE);
        ::CloseHandle(m_hThreads[0]);
        m_nThreads = 0;
        return false;
    }

    // The next file read; item's buffer goes back for a later file. False
    // when the listing has ended or the search is stopped.
    bool Next(ReadItem& item)
    {
        Lock lock(m_lock);
        if (item.data.capacity() && m_free.size() < kMaxItems)
            m_free.push_back(std::move(item.data));
        item.data.clear();
        while (!*m_pStop) {
            while (!m_slots.empty() && m_slots.front().state == Slot::kFailed &&
                   m_slots.front().result == ReadResult::kNone)
                PopFront();
            if (!m_slots.empty() && m_slots.front().state == Slot::kFailed)
                break;
            if (!m_slots.empty() && m_slots.front().state == Slot::kReady)
                break;
            if (m_slots.empty() && m_bListed)
                return false;
            m_bSearchWaits = true;
            ::SleepConditionVariableSRW(&m_ready, &m_lock, kPollMs, 0);
            m_bSearchWaits = false;
        }
        if (*m_pStop) {
            m_bStopped = TRUE;
            return false;
        }
        Slot& s = m_slots.front();
        item.strPath = std::move(s.strPath);
        item.result = s.state == Slot::kFailed ? s.result : ReadResult::kRead;
        if (s.state == Slot::kFailed) {
            // Passed by: said on the page.
            item.size = 0;
            PopFront();
            return true;
        }
        item.data = std::move(s.data);
        item.size = s.size;
        m_nBytes -= s.size;
        --m_nHeld;
        PopFront();
        if (m_nReaderWaits && (m_nHeld <= kMaxItems / 2 || m_slots.empty()) && m_nBytes <= kMaxBytes / 2)
            ::WakeAllConditionVariable(&m_work);
        return true;
    }

    // Ends the threads (at their next file, or their next step of a wait) and waits for them,
    // a moment at most: false when one still runs (then this object is theirs, and stays).
    bool Stop()
    {
        if (!m_nThreads)
            return true;
        {
            Lock lock(m_lock);
            m_bQuit = true;
            m_bStopped = TRUE;
            ::WakeAllConditionVariable(&m_work);
        }
        if (::WaitForMultipleObjects((DWORD)m_nThreads, m_hThreads, TRUE, kEndWaitMs) == WAIT_TIMEOUT)
            return false;
        for (size_t i = 0; i < m_nThreads; ++i)
            ::CloseHandle(m_hThreads[i]);
        m_nThreads = 0;
        return true;
    }

private:
    // Held ahead at most (read or being read; a single larger file is still
    // taken, alone), listed ahead of the reads at most, and the run that
    // wakes a waiting search: one wake per few files, not per file.
    static constexpr size_t kMaxItems = 64, kMaxBytes = 8 << 20, kMaxListed = 1024;
    static constexpr size_t kWakeItems = 8, kWakeBytes = 1 << 20;
    static constexpr size_t kReaders = 2;
    static constexpr DWORD kPollMs = 20;
    static constexpr DWORD kEndWaitMs = 3000;

    // A listed file: its path and size from the listing, then its bytes.
    struct Slot {
        enum State { kListed, kReading, kReady, kFailed };
        std::string strPath;
        ULONGLONG nSize = 0;
        std::vector<char> data;
        size_t size = 0;
        State state = kListed;
        ReadResult result = ReadResult::kNone;   // of a failed one
    };

    struct Lock {
        explicit Lock(SRWLOCK& l) : m_l(l) { ::AcquireSRWLockExclusive(&m_l); }
        ~Lock() { ::ReleaseSRWLockExclusive(&m_l); }
        SRWLOCK& m_l;
    };

    bool Quitting() const { return m_bQuit || m_bStopped; }

    void PopFront()
    {
        m_slots.pop_front();
        --m_nNextRead;
    }

    static DWORD WINAPI ListProc(LPVOID pThis)
    {
        static_cast<ReadAhead*>(pThis)->List();
        return 0;
    }

    static DWORD WINAPI ReadProc(LPVOID pThis)
    {
        static_cast<ReadAhead*>(pThis)->Read();
        return 0;
    }

    void List()
    {
        try {
            ListSearchFiles(&m_bStopped, m_strFolder, m_patterns, m_bSubfolders,
                            [this](const std::string& strPath, ULONGLONG nSize) { return Listed(strPath, nSize); });
        } catch (const std::bad_alloc&) {
            // The files listed so far are searched.
        }
        Lock lock(m_lock);
        m_bListed = true;
        ::WakeAllConditionVariable(&m_work);
        ::WakeConditionVariable(&m_ready);
    }

    // Queues one listed file for the readers once fewer than kMaxListed wait
    // for one; false when the search wants no more files.
    bool Listed(const std::string& strPath, ULONGLONG nSize)
    {
        Slot slot;
        slot.strPath = strPath;
        slot.nSize = nSize;
        Lock lock(m_lock);
        while (!Quitting() && m_slots.size() - m_nNextRead >= kMaxListed) {
            m_bListerWaits = true;
            WaitForWork();
            m_bListerWaits = false;
        }
        if (Quitting())
            return false;
        m_slots.push_back(std::move(slot));
        if (m_nReaderWaits)
            ::WakeAllConditionVariable(&m_work);
        return true;
    }

    // Each reader takes the next listed file once there is room for it (room
    // in the count and the bytes held, or nothing held at all), reads it and
    // marks it read, until the listing has ended and every file is taken.
    void Read()
    {
        std::vector<char> buf;
        Lock lock(m_lock);
        for (;;) {
            while (!Quitting() && !(m_nNextRead < m_slots.size() && HasRoom(m_slots[m_nNextRead].nSize)) &&
                   !(m_bListed && m_nNextRead == m_slots.size())) {
                // Held full: a waiting search is woken, what is held may be all it gets for now.
                if (m_nNextRead < m_slots.size() && m_bSearchWaits && FrontDone())
                    ::WakeConditionVariable(&m_ready);
                ++m_nReaderWaits;
                WaitForWork();
                --m_nReaderWaits;
            }
            if (Quitting() || m_nNextRead == m_slots.size())
                return;
            Slot& s = m_slots[m_nNextRead++];
            s.state = Slot::kReading;
            ++m_nHeld;
            m_nBytes += (size_t)s.nSize;
            if (m_bListerWaits && m_slots.size() - m_nNextRead <= kMaxListed / 2)
                ::WakeAllConditionVariable(&m_work);
            if (!buf.capacity() && !m_free.empty()) {
                buf = std::move(m_free.back());
                m_free.pop_back();
            }
            // The slot stays where it is, unchanged by the others: the search takes only
            // read ones off the front.
            const ULONGLONG nSize = s.nSize;
            size_t size = 0;
            ::ReleaseSRWLockExclusive(&m_lock);
            const ReadResult result = ReadWholeFile(&m_bStopped, s.strPath.c_str(), nSize, buf, size);
            ::AcquireSRWLockExclusive(&m_lock);
            m_nBytes -= (size_t)nSize;
            if (result == ReadResult::kRead) {
                s.data = std::move(buf);
                s.size = size;
                s.state = Slot::kReady;
                m_nBytes += size;
            } else {
                s.state = Slot::kFailed;
                s.result = result;
                --m_nHeld;
            }
            buf.clear();
            if (m_bSearchWaits && SearchHasEnough())
                ::WakeConditionVariable(&m_ready);
        }
    }

    // Whether a file of nSize bytes may be read now.
    bool HasRoom(ULONGLONG nSize) const
    {
        return m_nHeld == 0 || (m_nHeld < kMaxItems && m_nBytes + nSize <= kMaxBytes);
    }

    bool FrontDone() const
    {
        return !m_slots.empty() && m_slots.front().state != Slot::kListed && m_slots.front().state != Slot::kReading;
    }

    // Whether a waiting search is to be woken: the files at the front are read and
    // they are a run worth waking for, or all there will be, or all there is room for.
    bool SearchHasEnough() const
    {
        size_t nRun = 0, nBytes = 0;
        for (const Slot& s : m_slots) {
            if (s.state == Slot::kListed || s.state == Slot::kReading)
                break;
            ++nRun;
            nBytes += s.size;
            if (nRun >= kWakeItems || nBytes >= kWakeBytes)
                return true;
        }
        if (nRun == m_slots.size())
            return m_bListed;
        return nRun && m_nNextRead < m_slots.size() && !HasRoom(m_slots[m_nNextRead].nSize);
    }

    // Waits for a change: a file listed or taken, the end, the quit.
    void WaitForWork() { ::SleepConditionVariableSRW(&m_work, &m_lock, kPollMs, 0); }

    volatile BOOL* const m_pStop;   // the search's: looked at by the search's thread only
    volatile BOOL m_bStopped = FALSE;   // the stop as the threads see it
    const std::string m_strFolder;
    const std::vector<std::string> m_patterns;
    const BOOL m_bSubfolders;
    HANDLE m_hThreads[1 + kReaders] = {};
    size_t m_nThreads = 0;
    SRWLOCK m_lock = SRWLOCK_INIT;
    CONDITION_VARIABLE m_ready = CONDITION_VARIABLE_INIT;   // the front file read, or the end
    CONDITION_VARIABLE m_work = CONDITION_VARIABLE_INIT;    // files listed or taken, the end, or the quit
    std::deque<Slot> m_slots;   // listing order; the search takes from the front
    size_t m_nNextRead = 0;     // the first slot no reader has taken
    std::vector<std::vector<char>> m_free;
    size_t m_nHeld = 0, m_nBytes = 0;   // files being read or read, and their bytes
    size_t m_nReaderWaits = 0;
    bool m_bListed = false, m_bQuit = false, m_bSearchWaits = false, m_bListerWaits = false;
};

} // namespace

namespace {

// The folders a walk has entered, by their index (cheap: the whole identity is dear). A folder
// is entered once whatever the links that lead to it: one above would lead round for ever, and
// links that lead out and in again (a Wine prefix's drives, /proc/self/root) reach the same
// folders by ever more paths.
class EnteredFolders
{
public:
    // Whether the folder is one entered before; else it is entered now. One whose identity
    // cannot be read is not a known repeat.
    bool Seen(const std::string& strFolder, ULONGLONG nIndex)
    {
        std::vector<Entered>& same = m_byIndex[nIndex];
        Entered now = { strFolder, {}, false, false };
        for (Entered& before : same) {
            if (!now.bTried) {
                now.bTried = true;
                if (!(now.bHaveId = vt::GetFileIdentity(strFolder, now.id)))
                    break;
            }
            if (!before.bTried) {
                before.bTried = true;
                before.bHaveId = vt::GetFileIdentity(before.strFolder, before.id);
            }
            if (before.bHaveId && before.id == now.id)
                return true;
        }
        same.push_back(std::move(now));
        return false;
    }

    // The same for a folder without an index (a share's file system may give none): by the
    // path the system resolves it to, every link followed. One whose path cannot be read either
    // is not a known repeat.
    bool Seen(const std::string& strFolder)
    {
        std::string strFinal;
        if (!vt::GetFinalPath(strFolder, strFinal))
            return false;
        ::CharUpperBuffA(&strFinal[0], static_cast<DWORD>(strFinal.size()));
        return !m_byFinalPath.insert(std::move(strFinal)).second;
    }

private:
    struct Entered {
        std::string strFolder;
        vt::FileIdentity id;
        bool bTried, bHaveId;   // the identity asked for, and given
    };
    std::unordered_map<ULONGLONG, std::vector<Entered>> m_byIndex;
    std::unordered_set<std::string> m_byFinalPath;   // in upper case
};

bool ListFolder(volatile BOOL* pStop, const std::string& strFolder, const std::vector<std::string>& patterns,
                BOOL bSubfolders, const std::function<bool(const std::string&, ULONGLONG)>& onFile,
                EnteredFolders& entered)
{
    if (*pStop)
        return false;
    // A folder whose index and final path cannot be read is searched: only a known repeat is
    // left out.
    ULONGLONG nIndex = 0;
    if (bSubfolders &&
        (vt::GetFileIndex(strFolder, nIndex) ? entered.Seen(strFolder, nIndex) : entered.Seen(strFolder)))
        return true;
    std::vector<std::string> subfolders;
    bool bListed = false;
    for (const std::string& strPattern : patterns) {
        const bool bCollect = bSubfolders && !bListed && MatchesAll(strPattern);
        WIN32_FIND_DATAA fd;
        HANDLE hFind = ::FindFirstFileA((strFolder + strPattern).c_str(), &fd);
        if (hFind == INVALID_HANDLE_VALUE)
            continue;
        bool bGoOn = true;
        do {
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                if (bCollect && IsSubfolder(fd))
                    subfolders.push_back(fd.cFileName);
                bGoOn = !*pStop;
                continue;
            }
            bGoOn = onFile(strFolder + fd.cFileName, ((ULONGLONG)fd.nFileSizeHigh << 32) | fd.nFileSizeLow) &&
                    !*pStop;
        } while (bGoOn && ::FindNextFileA(hFind, &fd));
        ::FindClose(hFind);
        if (!bGoOn)
            return false;
        bListed = bListed || bCollect;
    }

    if (!bSubfolders)
        return true;
    if (!bListed) {
        WIN32_FIND_DATAA fd;
        HANDLE hFind = ::FindFirstFileA((strFolder + "*.*").c_str(), &fd);
        if (hFind == INVALID_HANDLE_VALUE)
            return true;
        do {
            if (IsSubfolder(fd))
                subfolders.push_back(fd.cFileName);
        } while (!*pStop && ::FindNextFileA(hFind, &fd));
        ::FindClose(hFind);
    }
    for (const std::string& strName : subfolders)
        if (!ListFolder(pStop, strFolder + strName + "\\", patterns, TRUE, onFile, entered))
            return false;
    return !*pStop;
}

} // namespace

// The subfolders come in the order a listing of "*.*" gives them, from the
// first such pattern's listing, so that a folder is listed once. The stop is
// looked at in every folder and between the entries of a listing: a walk
// through a large tree with few matching files ends at once. A folder entered
// before (reached again through a link) is not entered again.
bool ListSearchFiles(volatile BOOL* pStop, const std::string& strFolder, const std::vector<std::string>& patterns,
                     BOOL bSubfolders, const std::function<bool(const std::string&, ULONGLONG)>& onFile)
{
    EnteredFolders entered;
    return ListFolder(pStop, strFolder, patterns, bSubfolders, onFile, entered);
}

BOOL SearchFolder(volatile BOOL* pStop, LPCSTR lpszFolder, LPCSTR lpszTypes, LPCSTR lpszText, BOOL bMatchCase,
                  BOOL bSubfolders, HWND hPage, UINT* pnCount, UINT nCodePage)
{
    if (*pStop)
        return FALSE;
    std::string strFolder = lpszFolder ? lpszFolder : "";
    if (strFolder.empty())
        return FALSE;
    if (strFolder.back() != '\\' && strFolder.back() != '/')
        strFolder += '\\';
    const DWORD attr = ::GetFileAttributesA(strFolder.c_str());
    if (attr == INVALID_FILE_ATTRIBUTES || !(attr & FILE_ATTRIBUTE_DIRECTORY))
        return FALSE;
    const CaseFold fold = MakeCaseFold(nCodePage);
    CString strText = lpszText;
    if (!bMatchCase && !strText.IsEmpty()) {
        AfxMakeUpperCP(strText.GetBuffer(strText.GetLength()), strText.GetLength(), nCodePage);
        strText.ReleaseBuffer(strText.GetLength());
    }
    // A double-byte code page's lines are folded whole into a copy that is
    // searched byte for byte; otherwise the table folds as the scan goes.
    const bool bFoldCopy = !bMatchCase && fold.bDoubleByte;
    const Needle nd = MakeNeedle(strText, bMatchCase || bFoldCopy ? nullptr : fold.upper);
    std::vector<char> folded;
    RecordBatch batch(hPage, pnCount);
    auto search = [&](const std::string& strPath, const char* data, size_t size) {
        const char* scan = data;
        if (bFoldCopy) {
            folded.assign(data, data + size);
            AfxMakeUpperCP(folded.data(), (int)size, nCodePage);
            scan = folded.data();
        }
        const bool bMatched = SearchText(pStop, strPath.c_str(), data, scan, size, nd, batch);
        batch.FileDone();
        return bMatched;
    };
    // A file passed by unread is said where it comes among the matches.
    auto passBy = [&](const std::string& strPath, ReadResult result) {
        batch.Flush();
        SayPassedBy(hPage, strPath, result);
    };

    // The patterns: separated by ';', blanks after a ';' ignored, empty ones skipped.
    std::vector<std::string> patterns;
    CString strRest = lpszTypes;
    while (!strRest.IsEmpty()) {
        CString strPattern;
        const int nSemi = strRest.Find(';');
        if (nSemi >= 0) {
            strPattern = strRest.Left(nSemi);
            strRest = strRest.Mid(nSemi + 1);
            strRest.TrimLeft();
        } else {
            strPattern = strRest;
            strRest.Empty();
        }
        if (!strPattern.IsEmpty())
            patterns.emplace_back((LPCSTR)strPattern);
    }

    BOOL bFound = FALSE;
    // On the heap: threads held by the platform keep it (Stop).
    auto pReader = std::make_unique<ReadAhead>(pStop, strFolder, patterns, bSubfolders);
    if (pReader->Start()) {
        ReadItem item;
        while (!*pStop && pReader->Next(item)) {
            if (item.result != ReadResult::kRead)
                passBy(item.strPath, item.result);
            else if (search(item.strPath, item.data.data(), item.size))
                bFound = TRUE;
        }
        if (!pReader->Stop())
            (void)pReader.release();
        batch.Flush();
        return bFound;
    }
    // No thread to read ahead: each file read in turn.
    std::vector<char> data;
    ListSearchFiles(pStop, strFolder, patterns, bSubfolders, [&](const std::string& strPath, ULONGLONG nSize) {
        size_t size = 0;
        const ReadResult result = ReadWholeFile(pStop, strPath.c_str(), nSize, data, size);
        if (result == ReadResult::kNotAFile)
            passBy(strPath, result);
        else if (result == ReadResult::kRead && search(strPath, data.data(), size))
            bFound = TRUE;
        return !*pStop;
    });
    batch.Flush();
    return bFound;
}

UINT FindInFilesThread(LPVOID pParam)
{
    std::unique_ptr<tagFindThreadParam> p(static_cast<tagFindThreadParam*>(pParam));
    CString strStart;
    if (p->strText.GetLength() >= 236)
        strStart.Format("Searching for '%s...'...", (LPCSTR)p->strText.Left(233));
    else
        strStart.Format("Searching for '%s'...", (LPCSTR)p->strText);
    SendRecord(p->hPage, 1, "", 0, strStart);

    UINT nCount = 0;
    HWND hFrame = p->hFrame;
    // A stopped search did not look everywhere: nothing to say it was not found.
    const BOOL bNotFound = !SearchFolder(p->pStop, p->strFolder, p->strTypes, p->strText, p->bMatchCase,
                                         p->bSubfolders, p->hPage, &nCount) &&
                           !*p->pStop;

    CString strCount;
    strCount.Format("%u occurance(s) have been found !", nCount);
    SendRecord(p->hPage, 1, "", 0, strCount);
    ::MessageBeep(0xFFFFFFFF);
    if (hFrame)
        ::SendMessageA(hFrame, WM_USER + 100, FIND_REQUEST_DONE, bNotFound ? 1 : 0);
    return 1;
}

// ---- the dialog

BEGIN_MESSAGE_MAP(C_IDEFindInFilesDlg, CDialog)
    ON_CBN_EDITCHANGE(IDC_FIND_TEXT, OnEditChangeFind)
    ON_BN_CLICKED(IDC_FIND_BROWSE, OnBrowse)
END_MESSAGE_MAP()

C_IDEFindInFilesDlg::C_IDEFindInFilesDlg(CWnd* pParent) : CDialog(IDD, pParent) {}

void C_IDEFindInFilesDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_FIND_TEXT, m_cbFind);
    DDX_Control(pDX, IDC_FIND_TYPES, m_cbTypes);
    DDX_Control(pDX, IDC_FIND_FOLDER, m_cbFolder);
    DDX_Control(pDX, IDC_FIND_BROWSE, m_btnBrowse);
    DDX_CBString(pDX, IDC_FIND_TYPES, m_strTypes);
    DDX_CBString(pDX, IDC_FIND_TEXT, m_strFindText);
    DDX_CBString(pDX, IDC_FIND_FOLDER, m_strFolder);
    DDX_Check(pDX, IDC_FIND_MATCH_CASE, m_bMatchCase);
    DDX_Check(pDX, IDC_FIND_SUBFOLDERS, m_bSubfolders);
}

BOOL C_IDEFindInFilesDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CWinApp* pApp = AfxGetApp();
    CString strTypes = pApp->GetProfileString(kFindSettingsSection, "LastFileList", "");
    if (strTypes.IsEmpty())
        pApp->WriteProfileString(kFindSettingsSection, "LastFileList", "*.*");
    else
        m_cbTypes.SetWindowText(strTypes);

    if (m_pFindHistory)
        for (POSITION pos = m_pFindHistory->GetHeadPosition(); pos;)
            m_cbFind.AddString(m_pFindHistory->GetNext(pos));
    if (!m_strInitialText.IsEmpty())
        m_cbFind.SetWindowText(m_strInitialText);
    else if (m_cbFind.GetCount() > 0)
        m_cbFind.SetCurSel(0);
    else
        GetDlgItem(IDOK)->EnableWindow(FALSE);

    if (m_pFolderHistory && !m_pFolderHistory->IsEmpty()) {
        for (POSITION pos = m_pFolderHistory->GetHeadPosition(); pos;)
            m_cbFolder.AddString(m_pFolderHistory->GetNext(pos));
    } else {
        m_cbFolder.AddString(GetAppDirectory(TRUE).c_str());
    }
    m_cbFolder.SetCurSel(0);
    return TRUE;
}

void C_IDEFindInFilesDlg::OnEditChangeFind()
{
    GetDlgItem(IDOK)->EnableWindow(m_cbFind.GetWindowTextLength() > 0);
}

void C_IDEFindInFilesDlg::OnBrowse()
{
    UpdateData(TRUE);
    while (!m_strFolder.IsEmpty() && m_strFolder[m_strFolder.GetLength() - 1] == '\\')
        m_strFolder = m_strFolder.Left(m_strFolder.GetLength() - 1);
    TWKFileSystem fs;
    CString strStart = fs.DirectoryExists(m_strFolder) ? m_strFolder : CString();
    C_DirDialog dlg(strStart);
    if (dlg.DoModal() != IDOK || !vt::CheckChosenPath(m_hWnd, dlg.GetPath().c_str()))
        return;
    m_strFolder = dlg.GetPath().c_str();
    m_cbFolder.SetWindowText(m_strFolder);
}

void C_IDEFindInFilesDlg::ReadHistory(CStringList& list, LPCSTR lpszPrefix)
{
    list.RemoveAll();
    CWinApp* pApp = AfxGetApp();
    for (int i = 1; i <= kHistoryMax; i++) {
        CString strKey;
        strKey.Format("%s%d", lpszPrefix, i);
        CString strValue = pApp->GetProfileString(kFindSettingsSection, strKey, "");
        if (strValue.IsEmpty())
            break;
        if (!list.Find(strValue))
            list.AddTail(strValue);
    }
}

void C_IDEFindInFilesDlg::AddToHistory(CStringList& list, const CString& strValue, LPCSTR lpszPrefix)
{
    // Each change is written at once, so the stored list is the latest of every IDE of these
    // settings: this one's copy may be older (another IDE searched since), and only adds what
    // the stored one lacks.
    CStringList stored;
    ReadHistory(stored, lpszPrefix);
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        const CString strOurs = list.GetNext(pos);
        if (!stored.Find(strOurs))
            stored.AddTail(strOurs);
    }
    list.RemoveAll();
    list.AddTail(&stored);
    if (!strValue.IsEmpty()) {
        if (POSITION pos = list.Find(strValue))
            list.RemoveAt(pos);
        list.AddHead(strValue);
    }
    while (list.GetCount() > kHistoryMax)
        list.RemoveTail();
    CWinApp* pApp = AfxGetApp();
    int i = 1;
    for (POSITION pos = list.GetHeadPosition(); pos; ++i) {
        CString strKey;
        strKey.Format("%s%d", lpszPrefix, i);
        pApp->WriteProfileString(kFindSettingsSection, strKey, list.GetNext(pos));
    }
}

void C_IDEFindInFilesDlg::OnOK()
{
    // A folder typed in the box is checked as one chosen by Browse: it is searched and kept in
    // the history.
    CString strFolder;
    m_cbFolder.GetWindowText(strFolder);
    if (!vt::CheckChosenPath(m_hWnd, strFolder)) {
        GotoDlgCtrl(&m_cbFolder);
        return;
    }
    CDialog::OnOK();
    UpdateData(TRUE);
    AfxGetApp()->WriteProfileString(kFindSettingsSection, "LastFileList", m_strTypes);
    if (m_pFolderHistory)
        AddToHistory(*m_pFolderHistory, m_strFolder, "FindDir");
    if (m_pFindHistory)
        AddToHistory(*m_pFindHistory, m_strFindText, "Find");
}
