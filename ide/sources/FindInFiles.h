// Find in Files: the dialog that asks for text, file types and folder, and the
// worker thread that searches the folder and sends each matching line to the
// output window's "Find in Files" page.
#pragma once
#include "afx/afx.h"
#include "resources/ideres.h"
#include <functional>
#include <string>
#include <vector>

// The profile section of the find boxes and Find in Files.
constexpr char kFindSettingsSection[] = "Settings\\Find";

class CMainFrame;

// What the frame hands the search thread; the thread deletes it.
struct tagFindThreadParam {
    CMainFrame* pFrame;
    HWND hFrame;              // the frame's window: the message box's owner, the completion's receiver
    HWND hPage;               // the "Find in Files" page: receives the records
    CString strFolder;        // ends in a backslash
    CString strTypes;         // patterns separated by ';'
    CString strText;          // upper-cased when the case is not to be matched
    BOOL bMatchCase;
    BOOL bSubfolders;
    volatile BOOL* pStop;     // non-zero asks the search to end
};

// Searches the files of lpszFolder matching lpszTypes (and, with bSubfolders,
// those of every folder below it) for lpszText and sends a kind-2 record per
// matching line to hPage, in runs (CU_WM_MESSAGE_RECORDS). Files are opened by their full paths: the process's
// current folder is never changed. Without bMatchCase the text and the lines
// are upper-cased as CString::MakeUpper does it in nCodePage (the process's
// code page for the frame's text). Ends soon after *pStop is set. TRUE when
// at least one line matched.
BOOL SearchFolder(volatile BOOL* pStop, LPCSTR lpszFolder, LPCSTR lpszTypes, LPCSTR lpszText, BOOL bMatchCase,
                  BOOL bSubfolders, HWND hPage, UINT* pnCount, UINT nCodePage = CP_ACP);

// The files a search reads, in its order: a folder's files pattern by pattern,
// then (with bSubfolders) its subfolders in turn. onFile (full path, size from
// the listing) returns false to end the walk; *pStop, looked at in every
// folder, ends it as well. strFolder ends with a backslash; false when the
// walk was ended early.
bool ListSearchFiles(volatile BOOL* pStop, const std::string& strFolder, const std::vector<std::string>& patterns,
                     BOOL bSubfolders, const std::function<bool(const std::string&, ULONGLONG)>& onFile);

// The thread procedure: the start message, the search, the count and the
// completion request to the frame (WM_USER+100, wParam 3). Deletes the block.
UINT FindInFilesThread(LPVOID pParam);

// The frame's completion request of a search; lParam 1 when the text was found in no file (the
// frame says so: a box shown by the search's thread kept the keys typed as it closed, which the
// thread no longer read).
#define FIND_REQUEST_DONE 3

class C_IDEFindInFilesDlg : public CDialog
{
public:
    enum { IDD = IDD_FIND_IN_FILES };
    explicit C_IDEFindInFilesDlg(CWnd* pParent = nullptr);

    // The frame's lists of earlier texts and folders, newest first.
    void SetHistoryLists(CStringList* pFindHistory, CStringList* pFolderHistory)
    {
        m_pFindHistory = pFindHistory;
        m_pFolderHistory = pFolderHistory;
    }

    CComboBox m_cbFind;
    CComboBox m_cbTypes;
    CComboBox m_cbFolder;
    CButton m_btnBrowse;
    CString m_strTypes;
    CString m_strFindText;
    CString m_strFolder;
    BOOL m_bMatchCase = FALSE;
    BOOL m_bSubfolders = TRUE;
    CString m_strInitialText;
    CStringList* m_pFindHistory = nullptr;
    CStringList* m_pFolderHistory = nullptr;

    // Puts strValue at the top of the list (an equal entry moves up; a full
    // list of 20 loses its oldest) and writes it as prefix1, prefix2, ... The list is first
    // merged with the stored one, which another IDE may have changed since this one read it.
    static void AddToHistory(CStringList& list, const CString& strValue, LPCSTR lpszPrefix);
    // The history stored under prefix1, prefix2 ... of "Settings\Find", as AddToHistory writes it.
    static void ReadHistory(CStringList& list, LPCSTR lpszPrefix);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnEditChangeFind();
    afx_msg void OnBrowse();
    DECLARE_MESSAGE_MAP()
};
