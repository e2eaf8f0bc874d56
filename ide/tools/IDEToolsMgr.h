// The Tools menu and the Tools toolbar: predefined tools (the calculator and
// the project's default tools, each with a fixed command and its icon) and the
// user tools of "Tools.cfg".
#pragma once
#include "afx/afx.h"
#include <string>

class TWKCustomToolBar;

class C_IDEToolInfo
{
public:
    virtual ~C_IDEToolInfo();
    // FALSE when the program does not exist or has no icon.
    BOOL Init(UINT nCmdID, LPCSTR lpszProgram, LPCSTR lpszMenuText);
    // The program's first icon drawn at 16 by 16 and its large one at 24 by 24.
    BOOL MakeBitmaps();
    void Run();
    void FreeBitmaps();
    void Swap(C_IDEToolInfo& other);

    UINT m_nCmdID = (UINT)-1;
    HBITMAP m_hSmall = nullptr;
    HBITMAP m_hLarge = nullptr;
    CString m_strProgram;
    CString m_strMenuText;
    std::string m_strStamp;   // the program's file as the images were drawn from it
};

class C_IDEToolsMgr
{
public:
    enum { MAX_USER_MENU_TOOLS = 16 };

    C_IDEToolsMgr(CFrameWnd* pFrame, TWKCustomToolBar* pToolBar, LPCSTR lpszToolsFile, UINT nFirstID, UINT nLastID,
                  UINT nFirstUserID, UINT nCustomizeID);
    virtual ~C_IDEToolsMgr();
    // It owns its tools: a copy would delete them twice.
    C_IDEToolsMgr(const C_IDEToolsMgr&) = delete;
    C_IDEToolsMgr& operator=(const C_IDEToolsMgr&) = delete;

    BOOL AddTool(LPCSTR lpszProgram, LPCSTR lpszMenuText);
    BOOL Load(LPCSTR lpszListFile = nullptr, LPCSTR lpszSection = nullptr, LPCSTR lpszKeyPrefix = nullptr);
    void RefreshToolBar(LPCSTR lpszListFile = nullptr, LPCSTR lpszSection = nullptr, LPCSTR lpszKeyPrefix = nullptr);
    void RunTool(int nIndex);
    void BuildToolsMenu(CMenu* pPopup, UINT nIndex, BOOL bSysMenu);
    // The tools' items, named by their files and the user, get letters that the Tools
    // popup's own items leave free; again after the frame has added one of its own.
    void GiveToolMnemonics(HMENU hTools);
    BOOL GetToolTipText(UINT nID, NMHDR* pNMHDR, LRESULT* pResult);
    void Customize();
    // Why the tools file read at Load gave only part of its tools (it is damaged), once;
    // empty when nothing is to be said.
    CString TakeLoadFailure();
    BOOL ExecuteUserTool(UINT nID);

    int GetToolCount() const { return m_nBuiltIn + m_nProject; }
    const C_IDEToolInfo& GetTool(int n) const { return m_tools[n]; }
    CObArray& GetUserTools() { return m_userTools; }
    const CString& GetToolsFile() const { return m_strToolsFile; }

protected:
    void LoadProjectTools(LPCSTR lpszListFile, LPCSTR lpszSection, LPCSTR lpszKeyPrefix);
    // The toolbar's buttons shown for the tools there are, not laid out: TRUE when one changed.
    BOOL ShowToolButtons();
    BOOL InitSlot(int nSlot, LPCSTR lpszProgram, LPCSTR lpszMenuText);
    void FreeMenuBitmaps();
    // Whether a read's error means a file that is there and holds tools not read.
    static BOOL IsReadFailure(DWORD dwError);

    CFrameWnd* m_pFrame;
    TWKCustomToolBar* m_pToolBar;
    CString m_strToolsFile;
    CObArray m_userTools;
    HBITMAP m_hMenuBitmaps[MAX_USER_MENU_TOOLS] = {};
    C_IDEToolInfo* m_tools;
    int m_nCommands;
    int m_nBuiltIn = 0;
    int m_nProject = 0;
    UINT m_nFirstID, m_nLastID, m_nFirstUserID, m_nCustomizeID;
    // The tools file read again into the user tools; its error, as ReadUserTools gives it.
    DWORD ReadToolsFile();
    // The file as last read or written: another IDE may have written it since.
    BOOL ToolsFileChanged() const;
    std::string ToolsFileStamp() const;

    // The tools file was there at Load but could not be read, and why.
    BOOL m_bToolsUnread = FALSE;
    DWORD m_dwUnreadError = 0;
    // It was read only in part: it stays as it is until the user saves a new list.
    BOOL m_bToolsDamaged = FALSE;
    BOOL m_bDamageSaid = FALSE;
    std::string m_strToolsStamp;
};
