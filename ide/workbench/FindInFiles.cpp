#include "ide/workbench/FindInFiles.h"
#include "ide/workbench/MainFrm.h"
#include "framework/frames/TWKFileSystem.h"
#include "support/config/CUPath.h"
#include "support/ui/CUMsgHandler.h"
#include "support/ui/DirDialog.h"
#include <cstdio>
#include <cstring>
#include <emmintrin.h>
#include <array>
#include <deque>
#include <string>
#include <memory>
#include <new>
#include <vector>

namespace {

constexpr int kHistoryMax = 20;
constexpr char kFindSection[] = "Settings\\Find";

// The case folding of the search: ASCII letters only, as the C locale does.
inline char Fold(char c) { return (c >= 'a' && c <= 'z') ? (char)(c - 'a' + 'A') : c; }

void FoldInPlace(char* p, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        p[i] = Fold(p[i]);
}

const std::array<unsigned char, 256> kFold = [] {
    std::array<unsigned char, 256> t{};
    for (int i = 0; i < 256; ++i)
        t[i] = (unsigned char)Fold((char)i);
    return t;
}();

void SendRecord(HWND hPage, int kind, LPCSTR lpszFile, int nLine, LPCSTR lpszText)
{
    tagMessageRecord rec = {};
    rec.kind = kind;
    lstrcpynA(rec.fileName, lpszFile ? lpszFile : "", sizeof rec.fileName);
    rec.line = nLine;
    lstrcpynA(rec.text, lpszText, sizeof rec.text);
    ::SendMessageA(hPage, CU_WM_MESSAGE_RECORD, 0, (LPARAM)&rec);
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

// The text searched for: folded already when the case does not count. Its
// first byte is looked for in both cases, the rest compared folded.
struct Needle {
    const char* text;
    size_t n;
    bool fold;
    char first, firstOther;
};

Needle MakeNeedle(const CString& strText, BOOL bMatchCase)
{
    Needle nd = { strText, (size_t)strText.GetLength(), !bMatchCase, 0, 0 };
    if (nd.n) {
        nd.first = nd.firstOther = nd.text[0];
        if (nd.fold && nd.first >= 'A' && nd.first <= 'Z')
            nd.firstOther = (char)(nd.first - 'A' + 'a');
    }
    return nd;
}

bool FoldedEqual(const char* p, const char* folded, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        if (kFold[(unsigned char)p[i]] != (unsigned char)folded[i])
            return false;
    return true;
}

// First occurrence of the needle in [p, end), or nullptr.
const char* FindNeedle(const char* p, const char* end, const Needle& nd)
{
    if (nd.n == 0)
        return p;
    while ((size_t)(end - p) >= nd.n) {
        const char* last = end - nd.n + 1;
        p = FindEither(p, last, nd.first, nd.firstOther);
        if (p == last)
            return nullptr;
        if (nd.fold ? FoldedEqual(p + 1, nd.text + 1, nd.n - 1) : memcmp(p + 1, nd.text + 1, nd.n - 1) == 0)
            return p;
        ++p;
    }
    return nullptr;
}

// Reads the file whole into buf (kept between files); FALSE when it cannot be
// opened or read, or is empty. The size the folder listing gave is a hint
// only: a file that grew since is read to its end all the same.
bool ReadWholeFile(LPCSTR lpszPath, ULONGLONG nSizeHint, std::vector<char>& buf, size_t& size)
{
    const size_t kMaxFile = 0x7FFF0000;
    if (nSizeHint >= kMaxFile)
        return false;
    HANDLE h = ::CreateFileA(lpszPath, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                             FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    size = 0;
    bool ok = true;
    // One byte more than the hint: a read that stops short of it is the end.
    size_t want = (size_t)nSizeHint + 1;
    for (;;) {
        try {
            if (buf.size() < size + want + 1)
                buf.resize(size + want + 1);
        } catch (const std::bad_alloc&) {
            ok = false;
            break;
        }
        DWORD got = 0;
        if (!::ReadFile(h, buf.data() + size, (DWORD)want, &got, nullptr)) {
            ok = false;
            break;
        }
        size += got;
        if (got < want)
            break;
        if (size >= kMaxFile) {
            ok = false;
            break;
        }
        want = size < 0x100000 ? 0x100000 : size;
        if (want > kMaxFile - size)
            want = kMaxFile - size;
    }
    ::CloseHandle(h);
    return ok && size > 0;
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
// line ends for the search at its first NUL. Sends a kind-2 record per matching
// line; true when there was one.
bool SearchText(volatile BOOL* pStop, LPCSTR lpszPath, const char* base, size_t size, const Needle& nd, HWND hPage,
                UINT* pnCount)
{
    size = (size_t)(FindEither(base, base + size, 0x1A, 0x1A) - base);
    const size_t nPathLen = strnlen(lpszPath, sizeof(tagMessageRecord::fileName) - 1);
    const size_t n = nd.n;
    const char* const end = base + size;
    const char* lineStart = base;
    int nLine = 1;
    bool matched = false;
    // One record for the file: each line rewrites its text and clears what
    // the line before left beyond it.
    tagMessageRecord rec = {};
    memcpy(rec.fileName, lpszPath, nPathLen);
    size_t nPrevText = 0;
    while (lineStart < end) {
        const char* m = FindNeedle(lineStart, end, nd);
        if (!m)
            break;
        // Lines passed over on the way to the match.
        for (const char* nl; (nl = FindEither(lineStart, m, '\n', '\n')) != m;) {
            lineStart = nl + 1;
            ++nLine;
        }
        const char* lineEnd = FindEither(m, end, '\n', '\n');
        const char* nl = lineEnd != end ? lineEnd : nullptr;
        size_t len = (size_t)(lineEnd - lineStart);
        if (nl && len && lineStart[len - 1] == '\r')
            --len;
        len = (size_t)(FindEither(lineStart, lineStart + len, 0, 0) - lineStart);
        if ((size_t)(m - lineStart) + n <= len) {
            // "(line) text", cut to 250 characters and "..." when it would
            // reach 256.
            rec.kind = 2;
            rec.line = nLine;
            rec.receiverWord = 0;
            const size_t nHead = LineHead(rec.text, nLine);
            size_t nText;
            if (nHead + len >= 256) {
                memcpy(rec.text + nHead, lineStart, 250 - nHead);
                memcpy(rec.text + 250, "...", 3);
                nText = 253;
            } else {
                memcpy(rec.text + nHead, lineStart, len);
                nText = nHead + len;
            }
            if (nPrevText > nText)
                memset(rec.text + nText, 0, nPrevText - nText);
            rec.text[nText] = 0;
            nPrevText = nText;
            ::SendMessageA(hPage, CU_WM_MESSAGE_RECORD, 0, (LPARAM)&rec);
            ++*pnCount;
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

// Lists the files to search in their order: a folder's files pattern by
// pattern, then (with bSubfolders) its subfolders in turn. onFile (path, size
// from the listing) returns false to end the walk. strFolder ends with a
// backslash; false when the walk was ended.
template <class OnFile>
bool ListFiles(const std::string& strFolder, const std::vector<std::string>& patterns, BOOL bSubfolders,
               OnFile& onFile)
{
    // The subfolders, in the order a listing of "*.*" gives them: the first
    // such pattern's listing serves, so that the folder is listed once.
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
                continue;
            }
            bGoOn = onFile(strFolder + fd.cFileName, ((ULONGLONG)fd.nFileSizeHigh << 32) | fd.nFileSizeLow);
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
        } while (::FindNextFileA(hFind, &fd));
        ::FindClose(hFind);
    }
    for (const std::string& strName : subfolders)
        if (!ListFiles(strFolder + strName + "\\", patterns, TRUE, onFile))
            return false;
    return true;
}

// A file read ahead of the search.
struct ReadItem {
    std::string strPath;
    std::vector<char> data;
    size_t size = 0;
};

// The files listed, opened and read by a thread of its own while the search
// scans the files before them: the wait for the platform's opens and reads
// overlaps the scan. Files come out in listing order; what is held ahead is
// bounded. The thread sends no message, so waiting for it never blocks a
// window's thread.
class ReadAhead
{
public:
    ReadAhead(volatile BOOL* pStop, const std::string& strFolder, std::vector<std::string> patterns,
              BOOL bSubfolders)
        : m_pStop(pStop), m_strFolder(strFolder), m_patterns(std::move(patterns)), m_bSubfolders(bSubfolders)
    {
    }
    ~ReadAhead() { Stop(); }
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    bool Start()
    {
        m_hThread = ::CreateThread(nullptr, 0, ThreadProc, this, 0, nullptr);
        return m_hThread != nullptr;
    }

    // The next file read; item's buffer goes back for a later file. False
    // when the listing has ended.
    bool Next(ReadItem& item)
    {
        Lock lock(m_lock);
        if (item.data.capacity() && m_free.size() < kMaxItems)
            m_free.push_back(std::move(item.data));
        item.data.clear();
        if (m_bReaderWaits && m_items.size() <= kMaxItems / 2 && m_nBytes <= kMaxBytes / 2)
            ::WakeConditionVariable(&m_room);
        while (m_items.empty() && !m_bDone) {
            m_bSearchWaits = true;
            ::SleepConditionVariableSRW(&m_ready, &m_lock, INFINITE, 0);
            m_bSearchWaits = false;
        }
        if (m_items.empty())
            return false;
        item = std::move(m_items.front());
        m_items.pop_front();
        m_nBytes -= item.size;
        return true;
    }

    // Ends the thread (at its next file) and waits for it.
    void Stop()
    {
        if (!m_hThread)
            return;
        {
            Lock lock(m_lock);
            m_bQuit = true;
            ::WakeConditionVariable(&m_room);
        }
        ::WaitForSingleObject(m_hThread, INFINITE);
        ::CloseHandle(m_hThread);
        m_hThread = nullptr;
    }

private:
    // Held ahead at most (a single larger file is still taken), and the
    // batch that wakes a waiting search: one wake per few files, not per file.
    static constexpr size_t kMaxItems = 64, kMaxBytes = 8 << 20;
    static constexpr size_t kWakeItems = 8, kWakeBytes = 1 << 20;

    struct Lock {
        explicit Lock(SRWLOCK& l) : m_l(l) { ::AcquireSRWLockExclusive(&m_l); }
        ~Lock() { ::ReleaseSRWLockExclusive(&m_l); }
        SRWLOCK& m_l;
    };

    static DWORD WINAPI ThreadProc(LPVOID pThis)
    {
        static_cast<ReadAhead*>(pThis)->Run();
        return 0;
    }

    void Run()
    {
        try {
            auto onFile = [this](const std::string& strPath, ULONGLONG nSize) {
                if (*m_pStop)
                    return false;
                ReadItem item;
                item.data = TakeBuffer();
                if (!ReadWholeFile(strPath.c_str(), nSize, item.data, item.size)) {
                    Lock lock(m_lock);
                    m_free.push_back(std::move(item.data));
                    return !m_bQuit;
                }
                item.strPath = strPath;
                return Push(std::move(item));
            };
            ListFiles(m_strFolder, m_patterns, m_bSubfolders, onFile);
        } catch (const std::bad_alloc&) {
            // The files read so far are searched.
        }
        Lock lock(m_lock);
        m_bDone = true;
        ::WakeConditionVariable(&m_ready);
    }

    std::vector<char> TakeBuffer()
    {
        Lock lock(m_lock);
        std::vector<char> buf;
        if (!m_free.empty()) {
            buf = std::move(m_free.back());
            m_free.pop_back();
        }
        return buf;
    }

    // False when the search wants no more files.
    bool Push(ReadItem&& item)
    {
        Lock lock(m_lock);
        while (!m_bQuit && !m_items.empty() && (m_items.size() >= kMaxItems || m_nBytes + item.size > kMaxBytes)) {
            m_bReaderWaits = true;
            ::SleepConditionVariableSRW(&m_room, &m_lock, INFINITE, 0);
            m_bReaderWaits = false;
        }
        if (m_bQuit)
            return false;
        m_nBytes += item.size;
        m_items.push_back(std::move(item));
        if (m_bSearchWaits && (m_items.size() >= kWakeItems || m_nBytes >= kWakeBytes))
            ::WakeConditionVariable(&m_ready);
        return true;
    }

    volatile BOOL* const m_pStop;
    const std::string m_strFolder;
    const std::vector<std::string> m_patterns;
    const BOOL m_bSubfolders;
    HANDLE m_hThread = nullptr;
    SRWLOCK m_lock = SRWLOCK_INIT;
    CONDITION_VARIABLE m_ready = CONDITION_VARIABLE_INIT;   // files to search, or the end
    CONDITION_VARIABLE m_room = CONDITION_VARIABLE_INIT;    // room for more files, or the quit
    std::deque<ReadItem> m_items;
    std::vector<std::vector<char>> m_free;
    size_t m_nBytes = 0;
    bool m_bDone = false, m_bQuit = false, m_bSearchWaits = false, m_bReaderWaits = false;
};

} // namespace

BOOL SearchFolder(volatile BOOL* pStop, LPCSTR lpszFolder, LPCSTR lpszTypes, LPCSTR lpszText, BOOL bMatchCase,
                  BOOL bSubfolders, HWND hPage, UINT* pnCount)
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
    CString strText = lpszText;
    if (!bMatchCase)
        FoldInPlace(strText.GetBuffer(strText.GetLength()), (size_t)strText.GetLength()), strText.ReleaseBuffer();
    const Needle nd = MakeNeedle(strText, bMatchCase);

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
    ReadAhead reader(pStop, strFolder, patterns, bSubfolders);
    if (reader.Start()) {
        ReadItem item;
        while (!*pStop && reader.Next(item))
            if (SearchText(pStop, item.strPath.c_str(), item.data.data(), item.size, nd, hPage, pnCount))
                bFound = TRUE;
        return bFound;
    }
    // No thread to read ahead: each file read in turn.
    std::vector<char> data;
    auto onFile = [&](const std::string& strPath, ULONGLONG nSize) {
        size_t size = 0;
        if (ReadWholeFile(strPath.c_str(), nSize, data, size) &&
            SearchText(pStop, strPath.c_str(), data.data(), size, nd, hPage, pnCount))
            bFound = TRUE;
        return !*pStop;
    };
    ListFiles(strFolder, patterns, bSubfolders, onFile);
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
    if (!SearchFolder(p->pStop, p->strFolder, p->strTypes, p->strText, p->bMatchCase, p->bSubfolders, p->hPage,
                      &nCount))
        MessageBoxById(hFrame, IDS_FIND_CAPTION, IDS_FIND_NOT_FOUND, MB_OK);

    CString strCount;
    strCount.Format("%u occurance(s) have been found !", nCount);
    SendRecord(p->hPage, 1, "", 0, strCount);
    ::MessageBeep(0xFFFFFFFF);
    if (hFrame)
        ::SendMessageA(hFrame, WM_USER + 100, FIND_REQUEST_DONE, 0);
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
    CString strTypes = pApp->GetProfileString(kFindSection, "LastFileList", "");
    if (strTypes.IsEmpty())
        pApp->WriteProfileString(kFindSection, "LastFileList", "*.*");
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
    if (dlg.DoModal() != IDOK)
        return;
    m_strFolder = dlg.GetPath().c_str();
    m_cbFolder.SetWindowText(m_strFolder);
}

void C_IDEFindInFilesDlg::AddToHistory(CStringList& list, const CString& strValue, LPCSTR lpszPrefix)
{
    if (!strValue.IsEmpty()) {
        if (POSITION pos = list.Find(strValue))
            list.RemoveAt(pos);
        else if (list.GetCount() >= kHistoryMax)
            list.RemoveTail();
        list.AddHead(strValue);
    }
    CWinApp* pApp = AfxGetApp();
    int i = 1;
    for (POSITION pos = list.GetHeadPosition(); pos; ++i) {
        CString strKey;
        strKey.Format("%s%d", lpszPrefix, i);
        pApp->WriteProfileString(kFindSection, strKey, list.GetNext(pos));
    }
}

void C_IDEFindInFilesDlg::OnOK()
{
    CDialog::OnOK();
    UpdateData(TRUE);
    AfxGetApp()->WriteProfileString(kFindSection, "LastFileList", m_strTypes);
    if (m_pFolderHistory)
        AddToHistory(*m_pFolderHistory, m_strFolder, "FindDir");
    if (m_pFindHistory)
        AddToHistory(*m_pFindHistory, m_strFindText, "Find");
}
