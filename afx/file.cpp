/*
 * Provides file objects over three kinds of storage: a Win32 handle (CFile), a C runtime stream
 * built on such a handle (CStdioFile), and a memory buffer that can grow (CMemFile). A directory
 * enumerator (CFileFind) sits beside them. CStdioFile opens through CFile::Open to get the handle,
 * then gives it to the C runtime with _open_osfhandle and _fdopen; from then on the stream owns
 * the handle, and closing the stream closes both. Open reports failure by filling a
 * CFileException, while the other members throw. Close and Abort reset the handle, the ownership
 * flag and the stored name together. CFileFind reads one entry ahead, so FindFile must be followed
 * by FindNextFile before any getter returns data.
 */
#include "afx/file.h"
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <io.h>

// Every member here treats this value, INVALID_HANDLE_VALUE, as "no open handle".
const HANDLE CFile::hFileNull = INVALID_HANDLE_VALUE;

namespace {

// Resolves the name against the current directory and returns it unchanged when resolution fails.
CString FullPath(LPCSTR lpszFileName)
{
    char buf[MAX_PATH * 2];
    // When the buffer is too small, the call returns the size it needs, so n >= sizeof(buf) means
    // the result would be cut short.
    DWORD n = ::GetFullPathNameA(lpszFileName, sizeof(buf), buf, NULL);
    if (n == 0 || n >= sizeof(buf))
        return CString(lpszFileName);
    return CString(buf);
}

// Index just past the last path separator (or drive colon).
int NameStart(LPCSTR psz)
{
    // CharNextA steps over double-byte characters whole, so a trail byte that equals '\\' is not
    // taken for a separator. "C:\dir\a.txt" gives 7 and "C:a.txt" gives 2.
    int start = 0;
    for (LPCSTR p = psz; *p; p = ::CharNextA(p))
        if (*p == '\\' || *p == '/' || *p == ':')
            start = (int)(p - psz) + 1;
    return start;
}

CString NameOf(const CString& path)
{
    return path.Mid(NameStart(path));
}

CString TitleOf(const CString& name)
{
    int dot = name.ReverseFind('.');
    // Because the test is dot > 0, a name that starts with its only dot, such as ".profile", is
    // kept whole. "a.b.txt" gives "a.b".
    return dot > 0 ? name.Left(dot) : name;
}

CTime TimeOf(const FILETIME& ft)
{
    // A zero FILETIME maps to a default-constructed CTime instead of being converted.
    return (ft.dwLowDateTime == 0 && ft.dwHighDateTime == 0) ? CTime() : CTime(ft);
}

BYTE AttributeByte(DWORD dwAttributes)
{
    // Clearing FILE_ATTRIBUTE_NORMAL gives a plain file the byte 0. The cast keeps only the low
    // eight attribute bits.
    return (BYTE)(dwAttributes & ~(DWORD)FILE_ATTRIBUTE_NORMAL);
}

} // namespace

// ---------------------------------------------------------------------------
// CFile

CFile::CFile() : m_hFile(INVALID_HANDLE_VALUE), m_bCloseOnDelete(FALSE) {}

// The wrapped handle is not owned: m_bCloseOnDelete stays FALSE, so the destructor leaves it open.
// The stored name stays empty.
CFile::CFile(HANDLE hFile) : m_hFile(hFile), m_bCloseOnDelete(FALSE) {}

CFile::CFile(LPCSTR lpszFileName, UINT nOpenFlags) : CFile()
{
    // On failure, this throws with the cause, OS error and name that Open recorded.
    CFileException e;
    // This class's own: each derived file opens through its own constructor.
    if (!CFile::Open(lpszFileName, nOpenFlags, &e))
        AfxThrowFileException(e.m_cause, e.m_lOsError, e.m_strFileName);
}

CFile::~CFile()
{
    // The destructor closes only a handle that Open created, and it never throws, unlike Close.
    if (m_hFile != INVALID_HANDLE_VALUE && m_bCloseOnDelete)
        ::CloseHandle(m_hFile);
    m_hFile = INVALID_HANDLE_VALUE;
}

BOOL CFile::Open(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError)
{
    // Reopening the object first drops the previous handle through Abort, which does not throw.
    if (m_hFile != INVALID_HANDLE_VALUE)
        Abort();
    // A null or empty name fails with badPath and ERROR_INVALID_NAME before the file system is
    // touched.
    if (!lpszFileName || !*lpszFileName)
    {
        if (pError)
        {
            pError->m_cause = CFileException::badPath;
            pError->m_lOsError = ERROR_INVALID_NAME;
            pError->m_strFileName = lpszFileName;
        }
        return FALSE;
    }
    // The stored path is absolute, while CreateFileA below receives the name as passed. Both
    // resolve against the same current directory.
    m_strFileName = FullPath(lpszFileName);

    DWORD dwAccess = GENERIC_READ;
    // The low two bits choose the access. Any value other than modeWrite or modeReadWrite opens
    // for reading only.
    switch (nOpenFlags & 3)
    {
    case modeWrite: dwAccess = GENERIC_WRITE; break;
    case modeReadWrite: dwAccess = GENERIC_READ | GENERIC_WRITE; break;
    default: break;
    }
    DWORD dwShare = 0;
    // Bits 0x70 choose the sharing. When none of the listed modes matches, dwShare stays 0, so
    // other opens of the file are refused while this handle lives.
    switch (nOpenFlags & 0x70)
    {
    case shareDenyWrite: dwShare = FILE_SHARE_READ; break;
    case shareDenyRead: dwShare = FILE_SHARE_WRITE; break;
    case shareDenyNone: dwShare = FILE_SHARE_READ | FILE_SHARE_WRITE; break;
    default: break;     // compatibility and exclusive
    }
    // Child processes inherit the handle unless modeNoInherit is given.
    SECURITY_ATTRIBUTES sa = { sizeof(sa), NULL, (nOpenFlags & modeNoInherit) ? FALSE : TRUE };
    DWORD dwCreate = OPEN_EXISTING;
    // modeCreate alone creates or truncates the file. With modeNoTruncate, existing contents are
    // kept. Without modeCreate, the file must already exist.
    if (nOpenFlags & modeCreate)
        dwCreate = (nOpenFlags & modeNoTruncate) ? OPEN_ALWAYS : CREATE_ALWAYS;

    HANDLE h = ::CreateFileA(lpszFileName, dwAccess, dwShare, &sa, dwCreate, FILE_ATTRIBUTE_NORMAL, NULL);
    if (h == INVALID_HANDLE_VALUE)
    {
        // The last error is read first, before any later call can change it. m_strFileName is
        // cleared so the object reads as closed.
        LONG err = (LONG)::GetLastError();
        if (pError)
        {
            pError->m_lOsError = err;
            pError->m_cause = CFileException::OsErrorToException(err);
            pError->m_strFileName = lpszFileName;
        }
        m_strFileName.Empty();
        return FALSE;
    }
    m_hFile = h;
    m_bCloseOnDelete = TRUE;
    return TRUE;
}

UINT CFile::Read(void* lpBuf, UINT nCount)
{
    if (nCount == 0)
        return 0;
    DWORD nRead = 0;
    if (!::ReadFile(m_hFile, lpBuf, nCount, &nRead, NULL))
    {
        LONG err = (LONG)::GetLastError();
        // A broken pipe or end of handle counts as end of data: the bytes read so far, often 0,
        // are returned without throwing.
        if (err != ERROR_BROKEN_PIPE && err != ERROR_HANDLE_EOF)
            CFileException::ThrowOsError(err, m_strFileName);
    }
    return (UINT)nRead;
}

void CFile::Write(const void* lpBuf, UINT nCount)
{
    if (nCount == 0)
        return;
    DWORD nWritten = 0;
    if (!::WriteFile(m_hFile, lpBuf, nCount, &nWritten, NULL))
        CFileException::ThrowOsError((LONG)::GetLastError(), m_strFileName);
    // A short write with no error reported is thrown as diskFull with OS error -1.
    if (nWritten != nCount)
        AfxThrowFileException(CFileException::diskFull, -1, m_strFileName);
}

ULONGLONG CFile::Seek(LONGLONG lOff, UINT nFrom)
{
    LARGE_INTEGER dist, pos;
    dist.QuadPart = lOff;
    // Any nFrom other than end or current seeks from the beginning.
    DWORD method = nFrom == end ? FILE_END : nFrom == current ? FILE_CURRENT : FILE_BEGIN;
    if (!::SetFilePointerEx(m_hFile, dist, &pos, method))
    {
        LONG err = (LONG)::GetLastError();
        if (err == ERROR_NEGATIVE_SEEK)
            AfxThrowFileException(CFileException::badSeek, err, m_strFileName);
        CFileException::ThrowOsError(err, m_strFileName);
    }
    return (ULONGLONG)pos.QuadPart;
}

ULONGLONG CFile::GetPosition() const
{
    LARGE_INTEGER dist, pos;
    dist.QuadPart = 0;
    // Moving by zero from the current point reads the position without changing it.
    if (!::SetFilePointerEx(m_hFile, dist, &pos, FILE_CURRENT))
        CFileException::ThrowOsError((LONG)::GetLastError(), m_strFileName);
    return (ULONGLONG)pos.QuadPart;
}

ULONGLONG CFile::GetLength() const
{
    LARGE_INTEGER size;
    if (!::GetFileSizeEx(m_hFile, &size))
        CFileException::ThrowOsError((LONG)::GetLastError(), m_strFileName);
    return (ULONGLONG)size.QuadPart;
}

void CFile::SetLength(ULONGLONG dwNewLen)
{
    // The file pointer moves to the new length, and SetEndOfFile cuts or extends the file there.
    // The pointer is left at the new end.
    Seek((LONGLONG)dwNewLen, begin);
    if (!::SetEndOfFile(m_hFile))
        CFileException::ThrowOsError((LONG)::GetLastError(), m_strFileName);
}

void CFile::Flush()
{
    if (m_hFile == INVALID_HANDLE_VALUE)
        return;
    // A handle opened for reading only cannot be flushed; nothing is pending on it.
    if (!::FlushFileBuffers(m_hFile) && ::GetLastError() != ERROR_ACCESS_DENIED)
        CFileException::ThrowOsError((LONG)::GetLastError(), m_strFileName);
}

void CFile::Close()
{
    // All state is cleared before the throw, so the object is closed even when the exception
    // propagates. The name is copied first for the report.
    BOOL bError = FALSE;
    LONG err = 0;
    if (m_hFile != INVALID_HANDLE_VALUE)
    {
        bError = !::CloseHandle(m_hFile);
        if (bError)
            err = (LONG)::GetLastError();
    }
    m_hFile = INVALID_HANDLE_VALUE;
    m_bCloseOnDelete = FALSE;
    CString name = m_strFileName;
    m_strFileName.Empty();
    if (bError)
        CFileException::ThrowOsError(err, name);
}

// Unlike the destructor, Abort closes the handle whatever m_bCloseOnDelete says, and it ignores
// the result.
void CFile::Abort()
{
    if (m_hFile != INVALID_HANDLE_VALUE)
        ::CloseHandle(m_hFile);
    m_hFile = INVALID_HANDLE_VALUE;
    m_bCloseOnDelete = FALSE;
    m_strFileName.Empty();
}

CString CFile::GetFileName() const
{
    return NameOf(GetFilePath());
}

CString CFile::GetFileTitle() const
{
    return TitleOf(GetFileName());
}

// lstrcpynA keeps at most MAX_PATH-1 characters plus the terminator. The size joins two 32-bit
// halves, so high 1 with low 0 gives 4294967296.
static void FillStatus(CFileStatus& rStatus, LPCSTR lpszFullName, const FILETIME& ftCreation, const FILETIME& ftWrite,
                const FILETIME& ftAccess, DWORD nSizeHigh, DWORD nSizeLow, DWORD dwAttributes)
{
    lstrcpynA(rStatus.m_szFullName, lpszFullName, MAX_PATH);
    rStatus.m_ctime = TimeOf(ftCreation);
    rStatus.m_mtime = TimeOf(ftWrite);
    rStatus.m_atime = TimeOf(ftAccess);
    rStatus.m_size = ((ULONGLONG)nSizeHigh << 32) | nSizeLow;
    rStatus.m_attribute = AttributeByte(dwAttributes);
}

BOOL CFile::GetStatus(CFileStatus& rStatus) const
{
    // The status is reset first, so a failure leaves it zeroed.
    rStatus = CFileStatus();
    BY_HANDLE_FILE_INFORMATION info;
    if (m_hFile == INVALID_HANDLE_VALUE || !::GetFileInformationByHandle(m_hFile, &info))
        return FALSE;
    // The stored full path is used here; it is empty for an object built from a handle.
    FillStatus(rStatus, m_strFileName, info.ftCreationTime, info.ftLastWriteTime, info.ftLastAccessTime,
               info.nFileSizeHigh, info.nFileSizeLow, info.dwFileAttributes);
    return TRUE;
}

BOOL CFile::GetStatus(LPCSTR lpszFileName, CFileStatus& rStatus)
{
    rStatus = CFileStatus();
    // Names containing '*' or '?' are refused without a lookup.
    if (!lpszFileName || !*lpszFileName || strpbrk(lpszFileName, "*?"))
        return FALSE;
    CString full = FullPath(lpszFileName);
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!::GetFileAttributesExA(full, GetFileExInfoStandard, &data))
        return FALSE;
    FillStatus(rStatus, full, data.ftCreationTime, data.ftLastWriteTime, data.ftLastAccessTime,
               data.nFileSizeHigh, data.nFileSizeLow, data.dwFileAttributes);
    return TRUE;
}

void CFile::Remove(LPCSTR lpszFileName)
{
    // The thrown exception names the file that could not be deleted.
    if (!::DeleteFileA(lpszFileName))
        CFileException::ThrowOsError((LONG)::GetLastError(), lpszFileName);
}

void CFile::Rename(LPCSTR lpszOldName, LPCSTR lpszNewName)
{
    // The thrown exception names the old path.
    if (!::MoveFileA(lpszOldName, lpszNewName))
        CFileException::ThrowOsError((LONG)::GetLastError(), lpszOldName);
}

// ---------------------------------------------------------------------------
// CStdioFile

CStdioFile::CStdioFile() : m_pStream(NULL) {}

// The stream stays the caller's: m_bCloseOnDelete keeps the FALSE it got from the default
// constructor, so the destructor does not call fclose.
CStdioFile::CStdioFile(FILE* pOpenStream) : m_pStream(pOpenStream)
{
    if (pOpenStream)
        m_hFile = (HANDLE)_get_osfhandle(_fileno(pOpenStream));
}

CStdioFile::CStdioFile(LPCSTR lpszFileName, UINT nOpenFlags) : CStdioFile()
{
    CFileException e;
    if (!CStdioFile::Open(lpszFileName, nOpenFlags, &e))
        AfxThrowFileException(e.m_cause, e.m_lOsError, e.m_strFileName);
}

CStdioFile::~CStdioFile()
{
    if (m_pStream && m_bCloseOnDelete)
        fclose(m_pStream);      // also closes the handle
    m_pStream = NULL;
    // Clearing the handle stops the base destructor from closing it a second time.
    m_hFile = INVALID_HANDLE_VALUE;
}

BOOL CStdioFile::Open(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError)
{
    if (m_pStream)
        Abort();
    // The text and binary bits are stripped, because CFile::Open knows nothing of them; it fills
    // pError on failure.
    if (!CFile::Open(lpszFileName, nOpenFlags & ~(UINT)(typeText | typeBinary), pError))
        return FALSE;

    // The stream is in text mode unless typeBinary is given.
    int osFlags = (nOpenFlags & typeBinary) ? _O_BINARY : _O_TEXT;
    const char* mode;
    switch (nOpenFlags & 3)
    {
    // "wb" does not truncate here. _fdopen only wraps the descriptor; creation and truncation
    // already happened in CreateFileA.
    case modeWrite: osFlags |= _O_WRONLY; mode = (nOpenFlags & typeBinary) ? "wb" : "wt"; break;
    case modeReadWrite: osFlags |= _O_RDWR; mode = (nOpenFlags & typeBinary) ? "r+b" : "r+t"; break;
    default: osFlags |= _O_RDONLY; mode = (nOpenFlags & typeBinary) ? "rb" : "rt"; break;
    }
    // Once this succeeds the descriptor owns the handle, and once _fdopen succeeds the stream owns
    // the descriptor.
    int fd = _open_osfhandle((intptr_t)m_hFile, osFlags);
    FILE* stream = fd != -1 ? _fdopen(fd, mode) : NULL;
    if (!stream)
    {
        // Exactly one owner is released, either the descriptor or the raw handle, so the handle is
        // closed once.
        if (fd != -1)
            _close(fd);     // closes the handle
        else
            ::CloseHandle(m_hFile);
        m_hFile = INVALID_HANDLE_VALUE;
        m_bCloseOnDelete = FALSE;
        if (pError)
        {
            // Any failure of these wrappers is reported as tooManyOpenFiles with OS error -1.
            pError->m_cause = CFileException::tooManyOpenFiles;
            pError->m_lOsError = -1;
            pError->m_strFileName = lpszFileName;
        }
        m_strFileName.Empty();
        return FALSE;
    }
    m_pStream = stream;
    return TRUE;
}

void CStdioFile::ThrowErrno(int cause) const
{
    // A cause of 0 means the cause comes from errno. For example, ENOSPC becomes diskFull.
    // GetPosition is the caller that relies on this.
    if (cause == 0)
    {
        switch (errno)
        {
        case ENOSPC: cause = CFileException::diskFull; break;
        case EACCES: cause = CFileException::accessDenied; break;
        case EBADF: cause = CFileException::invalidFile; break;
        case EINVAL: cause = CFileException::badSeek; break;
        default: cause = CFileException::genericException; break;
        }
    }
    AfxThrowFileException(cause, -1, m_strFileName);
}

LPSTR CStdioFile::ReadString(LPSTR lpsz, UINT nMax)
{
    if (!lpsz || nMax == 0)
        return NULL;
    // fgets takes an int count, so counts above INT_MAX are clamped.
    int n = nMax > (UINT)INT_MAX ? INT_MAX : (int)nMax;
    LPSTR result = fgets(lpsz, n, m_pStream);
    if (!result)
    {
        *lpsz = '\0';
        // At end of file this returns NULL with an empty buffer and no throw. A stream error
        // clears the error flag first, so later calls are not stuck on it.
        if (ferror(m_pStream))
        {
            clearerr(m_pStream);
            ThrowErrno(CFileException::genericException);
        }
    }
    return result;
}

BOOL CStdioFile::ReadString(CString& rString)
{
    rString.Empty();
    // A line longer than 255 characters arrives in several chunks, which are appended until one
    // ends in a newline. A 600-character line takes chunks of 255, 255 and 91 characters, the last
    // 91 including '\n'.
    char chunk[256];
    BOOL bAny = FALSE;
    for (;;)
    {
        if (!fgets(chunk, sizeof(chunk), m_pStream))
        {
            if (ferror(m_pStream))
            {
                clearerr(m_pStream);
                ThrowErrno(CFileException::genericException);
            }
            break;
        }
        // This returns TRUE for an empty line, and for a last line with no newline. It returns
        // FALSE only when nothing was read.
        bAny = TRUE;
        size_t len = strlen(chunk);
        // A trailing "\n" is removed, then one "\r" before it, so "ab\r\n" read in binary mode
        // becomes "ab".
        if (len > 0 && chunk[len - 1] == '\n')
        {
            chunk[--len] = '\0';
            if (len > 0 && chunk[len - 1] == '\r')      // binary mode
                chunk[--len] = '\0';
            rString += chunk;
            break;
        }
        rString += chunk;
    }
    return bAny;
}

void CStdioFile::WriteString(LPCSTR lpsz)
{
    // A null string is ignored. A failure of fputs is reported as diskFull.
    if (lpsz && fputs(lpsz, m_pStream) == EOF)
        ThrowErrno(CFileException::diskFull);
}

UINT CStdioFile::Read(void* lpBuf, UINT nCount)
{
    if (nCount == 0)
        return 0;
    // Only a zero count together with the error flag throws. A partial read returns its bytes.
    size_t n = fread(lpBuf, 1, nCount, m_pStream);
    if (n == 0 && ferror(m_pStream))
    {
        clearerr(m_pStream);
        ThrowErrno(CFileException::genericException);
    }
    return (UINT)n;
}

void CStdioFile::Write(const void* lpBuf, UINT nCount)
{
    // A partial write is reported as diskFull.
    if (nCount != 0 && fwrite(lpBuf, 1, nCount, m_pStream) != nCount)
        ThrowErrno(CFileException::diskFull);
}

ULONGLONG CStdioFile::Seek(LONGLONG lOff, UINT nFrom)
{
    int origin = nFrom == end ? SEEK_END : nFrom == current ? SEEK_CUR : SEEK_SET;
    if (_fseeki64(m_pStream, lOff, origin) != 0)
        ThrowErrno(CFileException::badSeek);
    // The position returned is read back from the stream.
    return GetPosition();
}

ULONGLONG CStdioFile::GetPosition() const
{
    __int64 pos = _ftelli64(m_pStream);
    if (pos < 0)
        ThrowErrno();
    return (ULONGLONG)pos;
}

ULONGLONG CStdioFile::GetLength() const
{
    // Buffered writes are flushed to the handle first; otherwise the size the OS reports would
    // leave them out.
    fflush(m_pStream);
    return CFile::GetLength();
}

void CStdioFile::Flush()
{
    if (m_pStream && fflush(m_pStream) != 0)
        ThrowErrno(CFileException::diskFull);
}

void CStdioFile::Close()
{
    int result = 0;
    // Close closes the stream even when it came from a caller's FILE*, whereas Abort and the
    // destructor close only streams that this object opened.
    if (m_pStream)
        result = fclose(m_pStream);
    m_pStream = NULL;
    m_hFile = INVALID_HANDLE_VALUE;
    m_bCloseOnDelete = FALSE;
    CString name = m_strFileName;
    m_strFileName.Empty();
    if (result != 0)
        AfxThrowFileException(CFileException::diskFull, -1, name);
}

void CStdioFile::Abort()
{
    if (m_pStream && m_bCloseOnDelete)
        fclose(m_pStream);
    m_pStream = NULL;
    m_hFile = INVALID_HANDLE_VALUE;
    m_bCloseOnDelete = FALSE;
    m_strFileName.Empty();
}

// ---------------------------------------------------------------------------
// CMemFile

CMemFile::CMemFile(UINT nGrowBytes) : m_nGrowBytes(nGrowBytes) {}

CMemFile::CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes) : m_nGrowBytes(nGrowBytes)
{
    Attach(lpBuffer, nBufferSize, nGrowBytes);
}

CMemFile::~CMemFile()
{
    Free();
}

void CMemFile::Free()
{
    // Only a buffer this object allocated is freed. The object then returns to an empty, owned
    // state, so the next growth allocates afresh.
    if (m_bAutoDelete)
        free(m_lpBuffer);
    m_lpBuffer = nullptr;
    m_nBufferSize = m_nFileSize = m_nPosition = 0;
    m_bAutoDelete = TRUE;
}

void CMemFile::Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes)
{
    Free();
    m_lpBuffer = lpBuffer;
    m_nBufferSize = lpBuffer ? nBufferSize : 0;
    m_nGrowBytes = nGrowBytes;
    // With nGrowBytes 0 the whole buffer is fixed content: Attach(buf, 100, 0) gives a file of 100
    // bytes. A nonzero step makes the buffer spare room, so Attach(buf, 100, 64) gives a file of 0
    // bytes.
    m_nFileSize = nGrowBytes == 0 ? m_nBufferSize : 0;
    m_bAutoDelete = FALSE;
}

// The caller takes the buffer. If this object allocated it, it came from malloc or realloc and
// must be released with free. The file size is lost.
BYTE* CMemFile::Detach()
{
    BYTE* p = m_lpBuffer;
    m_lpBuffer = nullptr;
    m_nBufferSize = m_nFileSize = m_nPosition = 0;
    m_bAutoDelete = TRUE;
    return p;
}

void CMemFile::GrowFile(SIZE_T nNewLen)
{
    // Growth goes in whole steps of m_nGrowBytes from the current buffer size. With a buffer of 0,
    // a step of 1024 and a need of 3000, the new size is 3072. Overflow is checked before each
    // step.
    if (nNewLen <= m_nBufferSize)
        return;
    if (m_nGrowBytes == 0)
        AfxThrowMemoryException();      // a fixed buffer cannot grow
    SIZE_T nNew = m_nBufferSize;
    while (nNew < nNewLen)
    {
        if (nNew > SIZE_MAX - m_nGrowBytes)
            AfxThrowMemoryException();
        nNew += m_nGrowBytes;
    }
    BYTE* p;
    if (m_bAutoDelete)
        p = (BYTE*)realloc(m_lpBuffer, nNew);
    else
    {
        // A caller's buffer is never reallocated: move to our own.
        p = (BYTE*)malloc(nNew);
        // Only the m_nFileSize bytes of content are copied. The caller's buffer is neither changed
        // nor freed.
        if (p && m_nFileSize)
            memcpy(p, m_lpBuffer, m_nFileSize);
    }
    if (!p)
        AfxThrowMemoryException();
    m_lpBuffer = p;
    m_nBufferSize = nNew;
    m_bAutoDelete = TRUE;
}

UINT CMemFile::Read(void* lpBuf, UINT nCount)
{
    // Reading at or past the end of the file returns 0.
    if (nCount == 0 || m_nPosition >= m_nFileSize)
        return 0;
    SIZE_T n = std::min<SIZE_T>(nCount, m_nFileSize - m_nPosition);
    memcpy(lpBuf, m_lpBuffer + m_nPosition, n);
    m_nPosition += n;
    return (UINT)n;
}

void CMemFile::Write(const void* lpBuf, UINT nCount)
{
    if (nCount == 0)
        return;
    // Stops position plus count from wrapping around SIZE_T.
    if (nCount > SIZE_MAX - m_nPosition)
        AfxThrowMemoryException();
    SIZE_T nEnd = m_nPosition + nCount;
    GrowFile(nEnd);
    // With a size of 10, a seek to 20 and a write of 5, bytes 10 to 19 are zeroed and the size
    // becomes 25.
    if (m_nPosition > m_nFileSize)      // after a seek past the end
        memset(m_lpBuffer + m_nFileSize, 0, m_nPosition - m_nFileSize);
    memcpy(m_lpBuffer + m_nPosition, lpBuf, nCount);
    m_nPosition = nEnd;
    if (m_nPosition > m_nFileSize)
        m_nFileSize = m_nPosition;
}

ULONGLONG CMemFile::Seek(LONGLONG lOff, UINT nFrom)
{
    // Any nFrom other than end or current counts from 0. Seeking past the end is allowed; the gap
    // is filled on the next write.
    LONGLONG base = nFrom == end ? (LONGLONG)m_nFileSize : nFrom == current ? (LONGLONG)m_nPosition : 0;
    LONGLONG pos = base + lOff;
    // A negative result throws badSeek and leaves the position unchanged.
    if (pos < 0 || (ULONGLONG)pos > (ULONGLONG)SIZE_MAX)
        AfxThrowFileException(CFileException::badSeek, -1, m_strFileName);
    m_nPosition = (SIZE_T)pos;
    return (ULONGLONG)pos;
}

void CMemFile::SetLength(ULONGLONG dwNewLen)
{
    if (dwNewLen > (ULONGLONG)SIZE_MAX)
        AfxThrowMemoryException();
    SIZE_T n = (SIZE_T)dwNewLen;
    GrowFile(n);
    // Extending the file fills the new part with zeros. Shrinking it pulls the position back to
    // the new end.
    if (n > m_nFileSize)
        memset(m_lpBuffer + m_nFileSize, 0, n - m_nFileSize);
    m_nFileSize = n;
    if (m_nPosition > n)
        m_nPosition = n;
}

void CMemFile::Close()
{
    // Like Free, this frees an owned buffer and leaves a caller's buffer alone.
    Free();
}

// ---------------------------------------------------------------------------
// CFileFind

CFileFind::CFileFind()
{
    memset(&m_found, 0, sizeof(m_found));
    memset(&m_next, 0, sizeof(m_next));
}

CFileFind::~CFileFind()
{
    Close();
}

void CFileFind::Close()
{
    // Also clears both entry flags and the root, so every getter returns an empty result after
    // Close.
    if (m_hFind != INVALID_HANDLE_VALUE)
        ::FindClose(m_hFind);
    m_hFind = INVALID_HANDLE_VALUE;
    m_bHaveFound = m_bHaveNext = FALSE;
    m_strRoot.Empty();
}

BOOL CFileFind::FindFile(LPCSTR pstrName, DWORD)
{
    Close();
    if (!pstrName || !*pstrName)
        pstrName = "*.*";
    CString full = FullPath(pstrName);
    // The directory part of the absolute pattern, such as "C:\dir\" for "C:\dir\*.txt", is later
    // put before each name by GetFilePath.
    m_strRoot = full.Left(NameStart(full));
    m_hFind = ::FindFirstFileA(pstrName, &m_next);
    if (m_hFind == INVALID_HANDLE_VALUE)
    {
        DWORD err = ::GetLastError();
        // The error code is saved and restored around Empty, so the caller's GetLastError reports
        // the search failure.
        m_strRoot.Empty();
        ::SetLastError(err);
        return FALSE;
    }
    // The first match waits in m_next and stays hidden from the getters until FindNextFile.
    m_bHaveNext = TRUE;
    return TRUE;
}

BOOL CFileFind::FindNextFile()
{
    if (m_hFind == INVALID_HANDLE_VALUE || !m_bHaveNext)
        return FALSE;
    // The look-ahead entry becomes current, then the next one is fetched. With two matches, the
    // first call returns TRUE and the second returns FALSE, but the second entry is still current
    // and readable.
    m_found = m_next;
    m_bHaveFound = TRUE;
    m_bHaveNext = ::FindNextFileA(m_hFind, &m_next);
    return m_bHaveNext;
}

CString CFileFind::GetFileName() const
{
    return m_bHaveFound ? CString(m_found.cFileName) : CString();
}

CString CFileFind::GetFilePath() const
{
    return m_bHaveFound ? m_strRoot + m_found.cFileName : CString();
}

CString CFileFind::GetFileTitle() const
{
    return TitleOf(GetFileName());
}

ULONGLONG CFileFind::GetLength() const
{
    // Joins the two 32-bit halves of the size; returns 0 when there is no current entry.
    return m_bHaveFound ? (((ULONGLONG)m_found.nFileSizeHigh << 32) | m_found.nFileSizeLow) : 0;
}

BOOL CFileFind::IsDots() const
{
    // This is true only for a directory named "." or "..".
    if (!m_bHaveFound || !IsDirectory())
        return FALSE;
    const char* n = m_found.cFileName;
    return (n[0] == '.' && n[1] == '\0') || (n[0] == '.' && n[1] == '.' && n[2] == '\0');
}

BOOL CFileFind::MatchesMask(DWORD dwMask) const
{
    // This is true when any bit of the mask is set in the attributes.
    return m_bHaveFound && (m_found.dwFileAttributes & dwMask) != 0;
}
