/*
 * Runs the application and its threads: a process-wide application pointer and a per-thread
 * current-thread pointer let the global Afx calls find the CWinApp and the caller's CWinThread.
 * Run pumps messages through PumpInto and Handle, which offer each message to PreTranslateMessage
 * before translating and dispatching it, and calls OnIdle with rising counts while the queue is
 * empty. The profile calls keep settings in a private profile file, or under the current user's
 * registry branch once SetRegistryKey names a key; most registry calls share one cached open
 * section key. AfxWinMain fills in the start-up values, then runs InitInstance and either Run or
 * ExitInstance; nested pumps and waits reuse the thread's pump and hand WM_QUIT back to the outer
 * loop.
 */
#include "afx/app.h"
#include "afx/faultstop.h"
#include "files/Box.h"
#include "afx/afxres.h"
#include "afx/module.h"
#include "afx/wnd.h"
#include "afx/imagelist.h"
#include <process.h>
#include <mutex>
#include <string>
#include <vector>

IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)

// The entry point lives in winmain.cpp; this reference links it into every
// program that has an application object.
extern "C" int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int);
// The extern declaration gives the constant external linkage, which a namespace-scope const
// otherwise lacks, so the WinMain reference it holds is not dropped as an unused internal object.
extern int (WINAPI* const g_afxWinMainEntry)(HINSTANCE, HINSTANCE, LPSTR, int);
int (WINAPI* const g_afxWinMainEntry)(HINSTANCE, HINSTANCE, LPSTR, int) = &WinMain;
IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

namespace {

// Kept in a function so the pointer is initialised before first use, even when the application
// object is a global constructed early.
CWinApp*& AppPointer()
{
    static CWinApp* p = nullptr;
    return p;
}

// Each thread sees its own pointer, null until ThreadEntry or CWinApp's constructor sets it.
CWinThread*& CurrentThread()
{
    thread_local CWinThread* p = nullptr;
    return p;
}

// The running program's file name without folder or extension: for C:\Tools\ed.exe it is "ed". An
// empty string comes back if GetModuleFileNameA fails.
std::string ExeTitle()
{
    char path[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string s = path;
    size_t slash = s.find_last_of("\\/:");
    if (slash != std::string::npos)
        s.erase(0, slash + 1);
    size_t dot = s.rfind('.');
    if (dot != std::string::npos)
        s.erase(dot);
    return s;
}

// Deletes a key with everything below it.
LONG DeleteKeyTree(HKEY hParent, LPCSTR lpszSubKey)
{
    HKEY hKey = nullptr;
    LONG r = RegOpenKeyExA(hParent, lpszSubKey, 0, KEY_READ | KEY_WRITE, &hKey);
    if (r != ERROR_SUCCESS)
        return r;
    char name[256];
    // Index 0 is enumerated each time because every deletion shifts the remaining subkeys down.
    // The loop ends when none is left or one can't be deleted, and RegDeleteKeyA then reports that
    // failure.
    for (;;) {
        DWORD cch = sizeof name;
        if (RegEnumKeyExA(hKey, 0, name, &cch, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        if (DeleteKeyTree(hKey, name) != ERROR_SUCCESS)
            break;
    }
    RegCloseKey(hKey);
    return RegDeleteKeyA(hParent, lpszSubKey);
}

} // namespace

// ---------------------------------------------------------------------------
// CWinThread

CWinThread::CWinThread()
{
}

CWinThread::CWinThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam)
    : m_pfnThreadProc(pfnThreadProc), m_pThreadParams(pParam)
{
}

CWinThread::~CWinThread()
{
    // The handle is closed only for threads made with a thread function.
    if (m_hThread && m_pfnThreadProc)
        CloseHandle(m_hThread);
    // Clearing the thread's pointer keeps AfxGetThread from returning a destroyed object.
    if (CurrentThread() == this)
        CurrentThread() = nullptr;
}

unsigned __stdcall CWinThread::ThreadEntry(void* p)
{
    auto* pThread = static_cast<CWinThread*>(p);
    // Set first so that AfxGetThread, called inside the thread's work, finds this object.
    CurrentThread() = pThread;
    // What escapes the thread's work is reported; the thread then ends with
    // a failure code and the process lives on.
    UINT nResult = AfxCallGuarded<UINT>(AFX_THREAD_FAILED, [&]() -> UINT {
        // A thread made from a function runs just that function; otherwise InitInstance chooses
        // between Run's message loop and an immediate ExitInstance.
        if (pThread->m_pfnThreadProc)
            return pThread->m_pfnThreadProc(pThread->m_pThreadParams);
        if (pThread->InitInstance())
            return (UINT)pThread->Run();
        return (UINT)pThread->ExitInstance();
    });
    // Clears the thread's pointer and may delete the object, so pThread is not touched afterwards;
    // nResult is a local copy.
    AfxEndThread(nResult, TRUE);
    return nResult;
}

BOOL CWinThread::CreateThread(DWORD dwCreateFlags, UINT nStackSize, LPSECURITY_ATTRIBUTES lpSecurityAttrs)
{
    unsigned id = 0;
    // Always created suspended so that m_hThread and m_nThreadID are stored before the new thread
    // can run; it is resumed only when the caller did not ask for suspension.
    uintptr_t h = _beginthreadex(lpSecurityAttrs, nStackSize, &CWinThread::ThreadEntry, this,
                                 CREATE_SUSPENDED, &id);
    if (!h)
        return FALSE;
    m_hThread = reinterpret_cast<HANDLE>(h);
    m_nThreadID = id;
    if (!(dwCreateFlags & CREATE_SUSPENDED))
        ::ResumeThread(m_hThread);
    return TRUE;
}

CWnd* CWinThread::GetMainWnd()
{
    // An active window set for the thread takes precedence over its main window.
    if (m_pActiveWnd)
        return m_pActiveWnd;
    return m_pMainWnd;
}

BOOL CWinThread::InitInstance()
{
    return FALSE;
}

int CWinThread::ExitInstance()
{
    // The exit code is the wParam of the last message taken, which is WM_QUIT's code when Run ends
    // on it.
    return (int)m_msgCur.wParam;
}

BOOL CWinThread::IsIdleMessage(MSG* pMsg)
{
    // Mouse moves to the same place and the caret's blink say nothing new.
    if (pMsg->message == WM_MOUSEMOVE || pMsg->message == WM_NCMOUSEMOVE) {
        // A repeat of the same mouse message at the same screen point returns FALSE, so it does
        // not restart idle work. The first move to a new point does restart it, and the point is
        // remembered.
        if (m_nMsgLast == pMsg->message && m_ptCursorLast.x == pMsg->pt.x && m_ptCursorLast.y == pMsg->pt.y)
            return FALSE;
        m_ptCursorLast = pMsg->pt;
        m_nMsgLast = pMsg->message;
        return TRUE;
    }
    // WM_PAINT and the system timer message don't restart idle work either; every other message
    // does.
    return pMsg->message != WM_PAINT && pMsg->message != 0x0118 /* WM_SYSTIMER */;
}

BOOL CWinThread::PreTranslateMessage(MSG* pMsg)
{
    // Thread messages, which have no window, skip pre-translation.
    if (!pMsg->hwnd)
        return FALSE;
    CWnd* pMainWnd = GetMainWnd();
    return CWnd::WalkPreTranslateTree(pMainWnd ? pMainWnd->GetSafeHwnd() : nullptr, pMsg);
}

namespace {
// Waits for one message and handles it: the thread's pre-translation, then
// translation and dispatch, behind the exception barrier. FALSE on WM_QUIT.
void Handle(CWinThread* pThread, MSG& msg);

BOOL PumpInto(CWinThread* pThread, MSG& msg)
{
    BOOL r = ::GetMessageA(&msg, nullptr, 0, 0);
    // GetMessage's -1 (an error) is treated as an ordinary pass, so the loop keeps going. 0 means
    // WM_QUIT, which is left in msg with its exit code in wParam.
    if (r == -1)
        return TRUE;
    if (r == 0)
        return FALSE;
    Handle(pThread, msg);
    return TRUE;
}

void Handle(CWinThread* pThread, MSG& msg)
{
    // Runs behind the same AfxCallGuarded barrier as ThreadEntry, so a failure in one message's
    // handlers does not end the loop; the result is ignored.
    AfxCallGuarded<int>(0, [&] {
        // The message is translated and dispatched only when there is no thread or
        // PreTranslateMessage doesn't claim it.
        if (!pThread || !pThread->PreTranslateMessage(&msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
        return 0;
    });
}
} // namespace

BOOL CWinThread::PumpMessage()
{
    return PumpInto(this, m_msgCur);
}

BOOL CWinThread::OnIdle(LONG lCount)
{
    // Count 0 sends the idle update to a live main window and asks for another call. Any later
    // count frees the temporary wrapper maps and asks for no more, so one idle stretch does each
    // once.
    if (lCount <= 0) {
        CWnd* pMainWnd = m_pMainWnd;
        if (pMainWnd && ::IsWindow(pMainWnd->GetSafeHwnd()))
            CWnd::SendIdleUpdate(pMainWnd);
        return TRUE;
    }
    CWnd::DeleteTempMap();
    CMenu::DeleteTempMap();
    CDC::DeleteTempMap();
    CGdiObject::DeleteTempMap();
    CImageList::DeleteTempMap();
    return FALSE;
}

int CWinThread::Run()
{
    BOOL bIdle = TRUE;
    LONG lIdleCount = 0;
    for (;;) {
        // While idle work is wanted and the queue is empty, OnIdle is called with 0, 1, 2 ...
        // until it returns FALSE; PumpMessage then blocks in GetMessage.
        while (bIdle && !::PeekMessageA(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE)) {
            if (!OnIdle(lIdleCount++))
                bIdle = FALSE;
        }
        if (!PumpMessage())
            return ExitInstance();
        // Only a message that IsIdleMessage counts restarts idle work from count 0 once the queue
        // is empty again.
        if (IsIdleMessage(&m_msgCur)) {
            bIdle = TRUE;
            lIdleCount = 0;
        }
        // What waits behind it is taken by one call each: every call into the
        // window system can be a round trip to its server, and a look before
        // each take would double the cost of a stream of posted messages.
        while (::PeekMessageA(&m_msgCur, nullptr, 0, 0, PM_REMOVE)) {
            // Checked here because PeekMessage, unlike GetMessage, returns WM_QUIT as an ordinary
            // message.
            if (m_msgCur.message == WM_QUIT)
                return ExitInstance();
            Handle(this, m_msgCur);
            if (IsIdleMessage(&m_msgCur)) {
                bIdle = TRUE;
                lIdleCount = 0;
            }
        }
    }
}

void CWinThread::Delete()
{
    // The object is deleted only when m_bAutoDelete is set; CWinApp's constructor clears it.
    if (m_bAutoDelete)
        delete this;
}

// ---------------------------------------------------------------------------
// CWinApp

CWinApp::CWinApp(LPCSTR lpszAppName)
{
    // The first application object is the application (tests may make more).
    if (!AppPointer())
        AppPointer() = this;
    // Becomes the current thread of the constructing thread, unless that thread already has one.
    if (!CurrentThread())
        CurrentThread() = this;
    // GetCurrentThread gives a pseudo-handle meaning "the calling thread"; it needs no closing.
    m_hThread = ::GetCurrentThread();
    m_nThreadID = ::GetCurrentThreadId();
    // Keeps Delete from deleting the application object.
    m_bAutoDelete = FALSE;
    m_hInstance = GetModuleHandleA(nullptr);
    // The system's and the components' boxes open over the program's windows too.
    AfxPlaceThreadDialogs(TRUE);

    m_strExeName = ExeTitle();
    // m_pszExeName points into m_strExeName, so the string must not be reassigned without
    // resetting the pointer. The app, profile and registry names below follow the same pairing.
    m_pszExeName = m_strExeName.c_str();
    // Name order: the constructor's argument, then the AFX_IDS_APP_TITLE string, then the
    // executable's title.
    if (lpszAppName) {
        m_strAppName = lpszAppName;
    } else {
        CString title;
        if (title.LoadString(AfxGetResourceHandle(), AFX_IDS_APP_TITLE))
            m_strAppName = (LPCSTR)title;
        else
            m_strAppName = m_strExeName;
    }
    m_pszAppName = m_strAppName.c_str();
    // Until SetRegistryKey is called, settings go to a private profile file named after the
    // executable, e.g. ed.INI. The private-profile API looks up such a relative name in the
    // Windows folder.
    m_strProfileName = m_strExeName + ".INI";
    m_pszProfileName = m_strProfileName.c_str();
}

CWinApp::~CWinApp()
{
    // Dialog placement was turned on for the constructing thread, so it is turned off only on that
    // thread.
    if (m_nThreadID == ::GetCurrentThreadId())
        AfxPlaceThreadDialogs(FALSE);
    DestroyDocState();
    if (AppPointer() == this)
        AppPointer() = nullptr;
    if (CurrentThread() == this)
        CurrentThread() = nullptr;
    m_hThread = nullptr;
}

void CWinApp::SetRegistryKey(LPCSTR lpszRegistryKey)
{
    m_strRegistryKey = lpszRegistryKey ? lpszRegistryKey : "";
    m_pszRegistryKey = m_strRegistryKey.c_str();
    // Switches storage to the registry, with the application's name as the subkey under
    // Software\<key>. A null key is kept as an empty string, but m_pszRegistryKey still becomes
    // non-null, so the profile calls take the registry path either way.
    m_strProfileName = m_strAppName;
    m_pszProfileName = m_strProfileName.c_str();
}

void CWinApp::SetRegistryKey(UINT nIDRegistryKey)
{
    CString key;
    key.LoadString(nIDRegistryKey);
    SetRegistryKey((LPCSTR)key);
}

void CWinApp::SetProfileName(LPCSTR lpszProfileName)
{
    // Replaces only the file name or subkey name; whether a registry key is set still decides
    // which kind of storage is used.
    m_strProfileName = lpszProfileName ? lpszProfileName : "";
    m_pszProfileName = m_strProfileName.c_str();
}

namespace {

// HKEY_CURRENT_USER\Software\<key>\<application>[\<section>], made when missing.
HKEY CreateProfileKey(LPCSTR lpszRegistryKey, LPCSTR lpszProfileName, LPCSTR lpszSection)
{
    // With key K, profile App and section Recent, the path is Software\K\App\Recent under
    // HKEY_CURRENT_USER. A null or empty section gives the application's key itself.
    std::string path = std::string("Software\\") + lpszRegistryKey + "\\" + lpszProfileName;
    if (lpszSection && *lpszSection)
        path += std::string("\\") + lpszSection;
    HKEY hKey = nullptr;
    DWORD disp = 0;
    // Opens an existing key or makes a new one; the caller closes the returned key, and null means
    // failure.
    if (RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_READ | KEY_WRITE, nullptr, &hKey, &disp) != ERROR_SUCCESS)
        return nullptr;
    return hKey;
}

// The section used last stays open: a run of reads or writes in one section
// (an editor store's settings are some 25 values) opens its key once instead
// of once per value. A key deleted meanwhile, by this process or another,
// answers ERROR_KEY_DELETED: it is opened (made) again and the call repeated.
class SectionKeyCache {
public:
    template <class Fn>
    LONG Use(LPCSTR lpszRegistryKey, LPCSTR lpszProfileName, LPCSTR lpszSection, Fn fn)
    {
        // The three names are joined with NUL separators so that key "ab" with profile "c" can't
        // match key "a" with profile "bc".
        std::string id = std::string(lpszRegistryKey) + '\0' + lpszProfileName + '\0' + lpszSection;
        // The lock covers fn as well, so another thread can't close or switch the key in the
        // middle of a call.
        std::lock_guard<std::mutex> guard(m_lock);
        // At most two tries: after ERROR_KEY_DELETED the key is recreated and fn runs once more,
        // and a second deletion goes back to the caller.
        for (int nTry = 0; nTry < 2; nTry++) {
            // Opening a different section closes the old key first, so at most one key is held.
            if (!m_hKey || id != m_strId) {
                DropLocked();
                m_hKey = CreateProfileKey(lpszRegistryKey, lpszProfileName, lpszSection);
                // Any failure to open or create the key is reported as ERROR_FILE_NOT_FOUND.
                if (!m_hKey)
                    return ERROR_FILE_NOT_FOUND;
                m_strId = id;
            }
            LONG r = fn(m_hKey);
            if (r != ERROR_KEY_DELETED)
                return r;
            DropLocked();
        }
        return ERROR_KEY_DELETED;
    }

    void Drop()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        DropLocked();
    }

private:
    void DropLocked()
    {
        if (m_hKey)
            RegCloseKey(m_hKey);
        m_hKey = nullptr;
        m_strId.clear();
    }

    std::mutex m_lock;
    HKEY m_hKey = nullptr;
    std::string m_strId;
};

SectionKeyCache& SectionKeys()
{
    static auto* p = new SectionKeyCache;   // never destroyed: profile calls may come late in the exit
    return *p;
}

} // namespace

// Returns a fresh key on each call, outside the cache, and the caller must close it. Returns null
// when settings are kept in a private profile file.
HKEY CWinApp::GetAppRegistryKey()
{
    if (!m_pszRegistryKey || !m_pszProfileName)
        return nullptr;
    return CreateProfileKey(m_pszRegistryKey, m_pszProfileName, nullptr);
}

HKEY CWinApp::GetSectionKey(LPCSTR lpszSection)
{
    // One call from the user's root: every profile access goes through here.
    if (!m_pszRegistryKey || !m_pszProfileName)
        return nullptr;
    return CreateProfileKey(m_pszRegistryKey, m_pszProfileName, lpszSection);
}

UINT CWinApp::GetProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nDefault)
{
    if (!lpszSection || !lpszEntry)
        return (UINT)nDefault;
    // Without a registry key, the private-profile API reads the value and parses the number
    // itself.
    if (!m_pszRegistryKey)
        return ::GetPrivateProfileIntA(lpszSection, lpszEntry, nDefault, m_pszProfileName);
    if (!m_pszProfileName)
        return (UINT)nDefault;
    DWORD type = 0, value = 0, cb = sizeof value;
    LONG r = SectionKeys().Use(m_pszRegistryKey, m_pszProfileName, lpszSection, [&](HKEY hKey) {
        // cb is reset inside fn because Use may call it twice, and the first query overwrote cb.
        cb = sizeof value;
        return RegQueryValueExA(hKey, lpszEntry, nullptr, &type, reinterpret_cast<LPBYTE>(&value), &cb);
    });
    // Only a 4-byte REG_DWORD is accepted. A missing value, or one of another type or size, gives
    // nDefault; a REG_SZ "5", for example, returns the default.
    if (r != ERROR_SUCCESS || type != REG_DWORD || cb != sizeof value)
        return (UINT)nDefault;
    return value;
}

CString CWinApp::GetProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszDefault)
{
    CString strDefault(lpszDefault);
    if (!lpszSection || !lpszEntry)
        return strDefault;
    if (!m_pszRegistryKey) {
        std::vector<char> buf(256);
        for (;;) {
            DWORD n = ::GetPrivateProfileStringA(lpszSection, lpszEntry, strDefault, buf.data(),
                                                 (DWORD)buf.size(), m_pszProfileName);
            // The call returns size-1 when it had to cut the value. So a result leaving two free
            // bytes is complete; otherwise the buffer grows 256, 1024, 4096 and the read repeats.
            if (n + 1 < buf.size())
                return CString(buf.data(), (int)n);
            buf.resize(buf.size() * 4);
        }
    }
    if (!m_pszProfileName)
        return strDefault;
    // Most values fit the first buffer: one query; a longer one is read again at its size.
    std::vector<char> buf;
    DWORD type = 0, cb = 0;
    LONG r = SectionKeys().Use(m_pszRegistryKey, m_pszProfileName, lpszSection, [&](HKEY hKey) {
        // Reset inside fn so that a retry after a deleted key starts from the same state.
        buf.assign(256, '\0');
        // One byte is held back so that a value stored without its NUL can still be terminated
        // below.
        cb = (DWORD)buf.size() - 1;
        LONG rq = RegQueryValueExA(hKey, lpszEntry, nullptr, &type, reinterpret_cast<LPBYTE>(buf.data()), &cb);
        if (rq == ERROR_MORE_DATA) {
            // On ERROR_MORE_DATA, cb holds the size needed; one extra byte is added for the same
            // reason.
            buf.assign(cb + 1, '\0');
            rq = RegQueryValueExA(hKey, lpszEntry, nullptr, &type, reinterpret_cast<LPBYTE>(buf.data()), &cb);
        }
        return rq;
    });
    // REG_EXPAND_SZ values come back as stored, with no expansion.
    if (r != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ))
        return strDefault;
    // cb counts the bytes read, the NUL included when stored. For "abc" stored with its NUL, cb is
    // 4 and buf[4] is set.
    buf[cb < buf.size() ? cb : buf.size() - 1] = '\0';
    return CString(buf.data());
}

BOOL CWinApp::GetProfileBinary(LPCSTR lpszSection, LPCSTR lpszEntry, LPBYTE* ppData, UINT* pBytes)
{
    if (!ppData || !pBytes)
        return FALSE;
    *ppData = nullptr;
    *pBytes = 0;
    if (!lpszSection || !lpszEntry)
        return FALSE;
    if (!m_pszRegistryKey) {
        // Stored as two hex digits per byte.
        CString hex = GetProfileString(lpszSection, lpszEntry, nullptr);
        // An odd trailing digit is ignored: "ABC" gives the single byte 0xAB. The caller frees the
        // buffer with delete[].
        int n = hex.GetLength() / 2;
        if (n == 0)
            return FALSE;
        auto* p = new BYTE[n];
        for (int i = 0; i < n; i++) {
            char pair[3] = { hex[2 * i], hex[2 * i + 1], 0 };
            p[i] = (BYTE)strtoul(pair, nullptr, 16);
        }
        *ppData = p;
        *pBytes = (UINT)n;
        return TRUE;
    }
    // Opens its own key outside the section cache and closes it before returning.
    HKEY hKey = GetSectionKey(lpszSection);
    if (!hKey)
        return FALSE;
    DWORD type = 0, cb = 0;
    BOOL ok = FALSE;
    // The first query reads only the type and size. A zero-length value still gets a one-byte
    // buffer and reports 0 bytes.
    if (RegQueryValueExA(hKey, lpszEntry, nullptr, &type, nullptr, &cb) == ERROR_SUCCESS && type == REG_BINARY) {
        auto* p = new BYTE[cb ? cb : 1];
        if (RegQueryValueExA(hKey, lpszEntry, nullptr, &type, p, &cb) == ERROR_SUCCESS) {
            *ppData = p;
            *pBytes = cb;
            ok = TRUE;
        } else {
            delete[] p;
        }
    }
    RegCloseKey(hKey);
    return ok;
}

BOOL CWinApp::WriteProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nValue)
{
    if (!lpszSection || !lpszEntry)
        return FALSE;
    if (!m_pszRegistryKey) {
        // 16 bytes hold any int: "-2147483648" is 11 characters plus the NUL.
        char buf[16];
        wsprintfA(buf, "%d", nValue);
        return ::WritePrivateProfileStringA(lpszSection, lpszEntry, buf, m_pszProfileName);
    }
    if (!m_pszProfileName)
        return FALSE;
    // Negative numbers are stored as their DWORD bit pattern, so -1 is stored as 0xFFFFFFFF and
    // read back as the UINT 0xFFFFFFFF.
    DWORD value = (DWORD)nValue;
    LONG r = SectionKeys().Use(m_pszRegistryKey, m_pszProfileName, lpszSection, [&](HKEY hKey) {
        return RegSetValueExA(hKey, lpszEntry, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    });
    return r == ERROR_SUCCESS;
}

BOOL CWinApp::WriteProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszValue)
{
    if (!lpszSection)
        return FALSE;
    // In the file, a null entry deletes the whole section and a null value deletes the entry.
    if (!m_pszRegistryKey)
        return ::WritePrivateProfileStringA(lpszSection, lpszEntry, lpszValue, m_pszProfileName);
    if (!lpszEntry) {
        // The whole section goes, nested keys included; a missing one is gone already.
        SectionKeys().Drop();
        HKEY hApp = GetAppRegistryKey();
        if (!hApp)
            return FALSE;
        LONG r;
        // An empty section name deletes the application's whole key Software\<key>\<profile>; in
        // that case hApp is closed before the deletion.
        if (*lpszSection) {
            r = DeleteKeyTree(hApp, lpszSection);
            RegCloseKey(hApp);
        } else {
            RegCloseKey(hApp);
            std::string path = std::string("Software\\") + m_pszRegistryKey + "\\" + m_pszProfileName;
            r = DeleteKeyTree(HKEY_CURRENT_USER, path.c_str());
        }
        return r == ERROR_SUCCESS || r == ERROR_FILE_NOT_FOUND;
    }
    if (!m_pszProfileName)
        return FALSE;
    LONG r = SectionKeys().Use(m_pszRegistryKey, m_pszProfileName, lpszSection, [&](HKEY hKey) {
        // Stored with its NUL, hence strlen + 1.
        if (lpszValue)
            return RegSetValueExA(hKey, lpszEntry, 0, REG_SZ, reinterpret_cast<const BYTE*>(lpszValue),
                                  (DWORD)strlen(lpszValue) + 1);
        // A null value deletes the entry, and deleting one that isn't there counts as success.
        LONG rd = RegDeleteValueA(hKey, lpszEntry);
        return rd == ERROR_FILE_NOT_FOUND ? (LONG)ERROR_SUCCESS : rd;
    });
    return r == ERROR_SUCCESS;
}

BOOL CWinApp::WriteProfileBinary(LPCSTR lpszSection, LPCSTR lpszEntry, LPBYTE pData, UINT nBytes)
{
    // A null buffer is accepted only with a count of zero.
    if (!lpszSection || !lpszEntry || (!pData && nBytes))
        return FALSE;
    if (!m_pszRegistryKey) {
        std::string hex;
        // Upper-case hex, two digits per byte with the high nibble first: {0x1F, 0xA0} becomes
        // "1FA0", the form GetProfileBinary reads back.
        static const char digits[] = "0123456789ABCDEF";
        for (UINT i = 0; i < nBytes; i++) {
            hex += digits[pData[i] >> 4];
            hex += digits[pData[i] & 15];
        }
        return WriteProfileString(lpszSection, lpszEntry, hex.c_str());
    }
    HKEY hKey = GetSectionKey(lpszSection);
    if (!hKey)
        return FALSE;
    LONG r = RegSetValueExA(hKey, lpszEntry, 0, REG_BINARY, pData, nBytes);
    RegCloseKey(hKey);
    return r == ERROR_SUCCESS;
}

int CWinApp::DoMessageBox(LPCSTR lpszPrompt, UINT nType, UINT /*nIDPrompt*/)
{
    HWND hOwner = nullptr;
    if (CWnd* pMain = m_pMainWnd) {
        hOwner = pMain->GetSafeHwnd();
        // The owner is the main window's last active popup, so the box opens over an open dialog;
        // a destroyed main window gives the box no owner.
        if (hOwner && ::IsWindow(hOwner))
            hOwner = ::GetLastActivePopup(hOwner);
        else
            hOwner = nullptr;
    }
    // Code 0 leaves the wait count unchanged and sets the cursor again to match it.
    DoWaitCursor(0);
    return vt::ShowBox(hOwner, lpszPrompt ? lpszPrompt : "", m_pszAppName, nType);
}

void CWinApp::WinHelp(DWORD_PTR, UINT)
{
}

void CWinApp::DoWaitCursor(int nCode)
{
    // nCode +1 begins a wait, -1 ends one and 0 refreshes. Waits nest: +1, +1, -1 keeps the wait
    // cursor, and the last -1 restores the cursor.
    m_nWaitCursorCount += nCode;
    if (m_nWaitCursorCount > 0) {
        HCURSOR hPrev = ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
        // Only the outermost begin saves the cursor that was showing, so nested waits restore the
        // right one.
        if (nCode > 0 && m_nWaitCursorCount == 1)
            m_hcurWaitCursorRestore = hPrev;
    } else {
        // Extra ends clamp the count at zero instead of letting it go negative.
        m_nWaitCursorCount = 0;
        ::SetCursor(m_hcurWaitCursorRestore ? m_hcurWaitCursorRestore : AfxArrowCursor());
    }
}

HCURSOR CWinApp::LoadCursor(UINT nIDResource) const
{
    return ::LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(nIDResource));
}

HCURSOR CWinApp::LoadStandardCursor(LPCSTR lpszCursorName) const
{
    return ::LoadCursorA(nullptr, lpszCursorName);
}

BOOL CWinApp::PreTranslateMessage(MSG* pMsg)
{
    return CWinThread::PreTranslateMessage(pMsg);
}

BOOL CWinApp::OnIdle(LONG lCount)
{
    CWinThread::OnIdle(lCount);
    // Runs the thread's idle steps but asks for another call only at count 0.
    return lCount < 1;
}

int CWinApp::ExitInstance()
{
    // Saves the standard profile settings before the exit code is read from the last message.
    SaveStdProfileSettings();
    return CWinThread::ExitInstance();
}

// ---------------------------------------------------------------------------
// Globals

CWinApp* AfxGetApp()
{
    return AppPointer();
}

CWinThread* AfxGetThread()
{
    CWinThread* p = CurrentThread();
    // Threads without a CWinThread of their own fall back to the application object.
    return p ? p : AppPointer();
}

HINSTANCE AfxGetInstanceHandle()
{
    CWinApp* pApp = AppPointer();
    // Uses the executable's module handle when there is no application object or its instance is
    // not set yet.
    return pApp && pApp->m_hInstance ? pApp->m_hInstance : GetModuleHandleA(nullptr);
}

LPCSTR AfxGetAppName()
{
    CWinApp* pApp = AppPointer();
    return pApp ? pApp->m_pszAppName : "";
}

CWnd* AfxGetMainWnd()
{
    CWinThread* p = AfxGetThread();
    return p ? p->GetMainWnd() : nullptr;
}

CWinThread* AfxBeginThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam, int nPriority, UINT nStackSize,
                           DWORD dwCreateFlags, LPSECURITY_ATTRIBUTES lpSecurityAttrs)
{
    if (!pfnThreadProc)
        return nullptr;
    auto* pThread = new CWinThread(pfnThreadProc, pParam);
    // Forced to start suspended so the priority is set before the thread runs; it is resumed
    // afterwards unless the caller asked for suspension.
    if (!pThread->CreateThread(dwCreateFlags | CREATE_SUSPENDED, nStackSize, lpSecurityAttrs)) {
        delete pThread;
        return nullptr;
    }
    pThread->SetThreadPriority(nPriority);
    if (!(dwCreateFlags & CREATE_SUSPENDED))
        pThread->ResumeThread();
    return pThread;
}

void AfxEndThread(UINT /*nExitCode*/, BOOL bDelete)
{
    CWinThread* p = CurrentThread();
    CurrentThread() = nullptr;
    // nExitCode isn't used here. The application object is never deleted here; other objects go
    // through Delete, which checks m_bAutoDelete.
    if (p && bDelete && p != AppPointer())
        p->Delete();
}

BOOL AfxPumpPendingMessages()
{
    MSG msg;
    // Handles each queued message, following each with idle counts 0 and 1. Returns FALSE at a
    // WM_QUIT, which AfxPumpMessage has already posted again.
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
        if (!AfxPumpMessage())
            return FALSE;
        if (CWinThread* pThread = AfxGetThread()) {
            pThread->OnIdle(0);
            pThread->OnIdle(1);
        }
    }
    return TRUE;
}

AfxWaitResult AfxWaitPumping(HANDLE hObject, BOOL (*pfnDone)(void*), void* pParam, DWORD dwTimeout,
                             BOOL bThroughQuit, DWORD dwStep)
{
    // Differences of GetTickCount values stay right across its wrap because DWORD subtraction is
    // modular.
    const DWORD start = ::GetTickCount();
    bool quit = false;
    int quitCode = 0;
    AfxWaitResult result = AFX_WAIT_TIMEOUT;
    for (;;) {
        MSG msg;
        if (quit) {
            // Only the messages other threads send: a peek delivers them.
            ::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        } else if (!AfxPumpPendingMessages()) {
            // The pump posted the quit again; it is kept off until the wait ends.
            if (::PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE))
                quitCode = (int)msg.wParam;
            // Without bThroughQuit the wait ends at once, and the quit is posted again for the
            // outer loop.
            if (!bThroughQuit) {
                ::PostQuitMessage(quitCode);
                return AFX_WAIT_QUIT;
            }
            // From here on only sent messages are served, and the quit is posted again when the
            // wait ends, whatever its result.
            quit = true;
        }
        if (pfnDone && pfnDone(pParam)) {
            result = AFX_WAIT_DONE;
            break;
        }
        const DWORD elapsed = ::GetTickCount() - start;
        // The slice is the time left: a timeout of 1000 with 300 elapsed waits at most 700 ms.
        // With a callback, each slice is capped at dwStep so the callback is polled at least that
        // often.
        DWORD slice = dwTimeout == INFINITE ? INFINITE : (elapsed >= dwTimeout ? 0 : dwTimeout - elapsed);
        if (pfnDone && slice > dwStep)
            slice = dwStep;
        // MWMO_INPUTAVAILABLE also returns for input already queued; with no object this is a
        // plain message wait.
        const DWORD r = ::MsgWaitForMultipleObjectsEx(hObject ? 1 : 0, hObject ? &hObject : nullptr, slice,
                                                      quit ? QS_SENDMESSAGE : QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        // An abandoned mutex counts as done too.
        if (hObject && (r == WAIT_OBJECT_0 || r == WAIT_ABANDONED_0)) {
            result = AFX_WAIT_DONE;
            break;
        }
        if (r == WAIT_FAILED) {
            result = AFX_WAIT_FAILED;
            break;
        }
        // A timeout ends the wait only once the whole dwTimeout has passed; a dwStep slice just
        // loops to poll again. The callback gets a last look at the deadline.
        if (r == WAIT_TIMEOUT && dwTimeout != INFINITE && ::GetTickCount() - start >= dwTimeout) {
            if (pfnDone && pfnDone(pParam))
                result = AFX_WAIT_DONE;
            break;
        }
    }
    if (quit)
        ::PostQuitMessage(quitCode);
    return result;
}

BOOL AfxPumpMessage()
{
    // The thread's own pump (the one Run uses); the outer loop sees WM_QUIT too.
    CWinThread* pThread = AfxGetThread();
    MSG local;
    // With a thread the message goes to m_msgCur, where Run and ExitInstance read it; otherwise a
    // local MSG is used.
    MSG& msg = pThread ? pThread->m_msgCur : local;
    if (pThread ? pThread->PumpMessage() : PumpInto(nullptr, msg))
        return TRUE;
    ::PostQuitMessage((int)msg.wParam);
    return FALSE;
}

void AfxRunIdle()
{
    CWinThread* pThread = AfxGetThread();
    if (!pThread)
        return;
    MSG msg;
    // Runs idle steps with counts 0, 1, 2 ... until OnIdle declines or a message arrives.
    for (LONG n = 0; pThread->OnIdle(n) && !::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE); ++n) {
    }
}

void AfxPostQuitMessage(int nExitCode)
{
    ::PostQuitMessage(nExitCode);
}

int AfxMessageBox(LPCSTR lpszText, UINT nType, UINT nIDHelp)
{
    if (CWinApp* pApp = AfxGetApp())
        return pApp->DoMessageBox(lpszText, nType, nIDHelp);
    // Without an application object the box has no owner and takes the executable's title.
    return vt::ShowBox(nullptr, lpszText ? lpszText : "", ExeTitle().c_str(), nType);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp)
{
    CString text;
    text.LoadString(AfxGetResourceHandle(), nIDPrompt);
    // A help id of -1 means the prompt's own id.
    if (nIDHelp == (UINT)-1)
        nIDHelp = nIDPrompt;
    return AfxMessageBox((LPCSTR)text, nType, nIDHelp);
}

void AfxDoWaitCursor(int nCode)
{
    if (CWinApp* pApp = AfxGetApp()) {
        pApp->DoWaitCursor(nCode);
        return;
    }
    ::SetCursor(::LoadCursor(nullptr, nCode > 0 ? IDC_WAIT : IDC_ARROW));
}

int AfxWinMain(HINSTANCE hInstance, HINSTANCE /*hPrevInstance*/, LPSTR lpCmdLine, int nCmdShow)
{
    AfxStopAtFaults();
    CWinApp* pApp = AfxGetApp();
    // The application object must already exist; otherwise the program exits with -1.
    if (!pApp)
        return -1;
    // Stored before InitInstance so that it can read them; ParseCommandLine, for example, uses
    // m_lpCmdLine.
    pApp->m_hInstance = hInstance;
    pApp->m_lpCmdLine = lpCmdLine;
    pApp->m_nCmdShow = nCmdShow;
    int nResult;
    // A failed InitInstance destroys any main window it left alive. ExitInstance still runs,
    // saving the standard settings, and its result becomes the exit code.
    if (!pApp->InitInstance()) {
        if (pApp->m_pMainWnd && ::IsWindow(pApp->m_pMainWnd->GetSafeHwnd()))
            pApp->m_pMainWnd->DestroyWindow();
        nResult = pApp->ExitInstance();
    } else {
        nResult = pApp->Run();   // ends with ExitInstance
    }
    return nResult;
}
