// The loaded broker library, and what belongs to the opened emulator board:
// its debug target and breakpoint store, its status word, the port, the
// opened part number and the names of the last download.
#pragma once
#include <vector>
#include "afx/afx.h"
#include "components/include/IceInterface.h"
#include "ide/debugger/IDEImageSources.h"

// An emulator call's result that says it failed (negative, or 1).
inline BOOL IceFailed(int nResult) { return nResult < 0 || nResult == 1; }

class C_ComBrokerPtr {
public:
    C_ComBrokerPtr() = default;
    virtual ~C_ComBrokerPtr();
    C_ComBrokerPtr(const C_ComBrokerPtr&) = delete;
    C_ComBrokerPtr& operator=(const C_ComBrokerPtr&) = delete;

    void Setup(CString& strLibrary, CString& strFolder);
    I_ComBroker* Get();
    HMODULE GetModule() const { return m_hModule; }

private:
    BOOL Load(const CString& strLibrary);
    void EnsureInit();

    HMODULE m_hModule = nullptr;
    I_ComBroker* m_pBroker = nullptr;
    CString m_strLibrary;
    CString m_strFolder;
    BOOL m_bInitialised = FALSE;
};

class C_IDEIcePortDlg;

class C_IDEIceConnector {
public:
    C_IDEIceConnector() = default;
    virtual ~C_IDEIceConnector() = default;
    C_IDEIceConnector(const C_IDEIceConnector&) = delete;
    C_IDEIceConnector& operator=(const C_IDEIceConnector&) = delete;

    void SetIce(I_IceDevice* pIce);
    void RefreshStatus();
    DWORD GetStatus() const { return m_dwStatus; }
    I_IceDebugTarget* GetDebugTarget();
    I_IceBreakpointList* GetBreakpointList();

    BOOL OpenBoard(CString& strPart, BOOL* pbChanged, int nMode);
    BOOL Download(HWND hWnd, CString& strObj, CString& strSecond, WORD wFlags, DWORD dwIncremental,
                  BOOL bListing, int nMode);
    BOOL Stop();
    BOOL Restart();
    BOOL StopWriting();
    BOOL ForgetDownload();
    BOOL RunTo(const char* pszFile, int nLine);
    BOOL Diagnose(CString& strPart);
    BOOL IsDownloadNeeded(CString& strPart, CString& strObj) const;

    // The port choice: a port given, or the remembered one checked against the
    // part's families, or the port dialog.
    BOOL SelectPort(const char* pszPort, const char* pszPart);
    BOOL ValidatePort(CString& strPort, const char* pszPart);

    const CString& GetPort() const { return m_strPort; }
    const CString& GetDownloadedFile() const { return m_strObj; }
    const CString& GetListingFile() const { return m_strListing; }
    const CString& GetDsrFile() const { return m_strDsr; }
    const CString& GetOpenPart() const { return m_strOpenPart; }
    DWORD GetDownloadFlags() const { return m_dwDownloaded; }
    void ClearDownloadFlags(DWORD dwMask) { m_dwDownloaded &= ~dwMask; }
    BOOL IsListingReady() const { return m_bListingReady; }
    // A download's files are being read by the board.
    BOOL IsLoading() const { return m_bLoading; }
    void SetListingFile(const char* pszPath);
    // The project folder whose files the debugger shows (empty: the map is given as it is);
    // a new download's reason for a refusal starts empty.
    void SetSourceFolder(const CString& strFolder)
    {
        m_strSourceFolder = strFolder;
        m_strMissing.Empty();
    }
    // Asks whether the project holds a file.
    void SetProjectFiles(const C_IDEImageSources::Holds& holds) { m_fnHolds = holds; }
    // The project's missing source that refused the last download; empty when none did.
    const CString& GetMissingSource() const { return m_strMissing; }
    // The last download's sources: each the image was built from that the debugger shows as the
    // project's file of the same name, and every file it shows.
    const std::vector<std::pair<CString, CString>>& GetRenamedSources() const { return m_renamed; }
    const std::vector<CString>& GetShownSources() const { return m_shown; }

    // Without a user (the windowless road): no port dialog shows; a step that would ask fails
    // and says why (GetFailure), and a port the check replaced is noted (GetPortNote).
    void SetNoUser(BOOL bNoUser) { m_bNoUser = bNoUser; }
    BOOL IsNoUser() const { return m_bNoUser; }
    const CString& GetFailure() const { return m_strFailure; }
    const CString& GetPortNote() const { return m_strPortNote; }
    void ClearFailure()
    {
        m_strFailure.Empty();
        m_strPortNote.Empty();
    }

    // The longest part number the before-writing buffer holds with its mark.
    enum { MAX_WRITE_PART = ICE_OPEN_TEXT_SIZE - 1 - 6 };

private:
    BOOL EnsurePort(const char* pszPart);

    I_IceDevice* m_pIce = nullptr;
    I_IceDebugTarget* m_pTarget = nullptr;
    I_IceBreakpointList* m_pBreakpoints = nullptr;
    DWORD m_dwStatus = 0;
    DWORD m_dwDownloaded = 0;
    CString m_strOpenPart;
    CString m_strObj;
    CString m_strListing;
    CString m_strDsr;
    CString m_strPort;
    CString m_strSourceFolder;
    CString m_strMissing;
    C_IDEImageSources::Holds m_fnHolds;
    std::vector<std::pair<CString, CString>> m_renamed;
    std::vector<CString> m_shown;
    BOOL m_bListingReady = FALSE;
    BOOL m_bDownloaded = FALSE;
    BOOL m_bNoUser = FALSE;
    BOOL m_bLoading = FALSE;
    CString m_strFailure;
    CString m_strPortNote;
};

// A path's drive, folder and file title joined (the extension and its dot dropped).
CString IcePathWithoutExt(const char* pszPath);
// The object file and the second output as NUL-ended strings with a closing NUL (empty names left out).
std::vector<char> IceFileList(const CString& strObj, const CString& strSecond);
// Between two steps of a debug start: the messages waiting now are handled (keys, menus, what
// other threads send), paints excepted: the screen paints once, whole, after the start.
// FALSE when a quit came (it is posted again for the main loop).
BOOL IceAnswerWaitingMessages();
// Until the thread ends, the window's messages handled meanwhile (paints, menus, keys; the frame
// refuses the commands while it waits), but not its idle work.
void IceWaitAnswering(HANDLE hThread);
