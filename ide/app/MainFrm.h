// The IDE's one main window: an MDI frame owning the docked bars, the
// toolbars, the status bar, the project-manager holder and the managers, and
// the flags with which build, search and debugger keep out of each other's
// way. Commands and routing live in MainFrmCmds.cpp, the fatal-error
// watchdog in MainFrmWatch.cpp.
#pragma once
#include "afx/afx.h"
#include "framework/frames/TWKMDIFrameWnd.h"
#include "framework/frames/TWKControlBar.h"
#include "framework/frames/TWKStatusBar.h"
#include "framework/frames/TWKProgressCtrl.h"
#include "ide/output/MessageBar.h"
#include "ide/reseditors/ResPreview.h"
#include "components/include/ProjectMgrInterface.h"
#include "ide/debugger/ZIceUIMgr.h"
#include "ide/projects/IDEProjectWnd.h"
#include "ide/projects/ProjectMgrPtr.h"
#include "resources/ideres.h"
#include "support/system/ApplicationBroker.h"
#include "support/text/CUString.h"
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

struct WriterArgs;

class TWKToolBarManager;
class TWKMDIMenuBar;
class TWKCustomToolBar;
class TWKComboBtn;
class C_IDEIceMgr;
class C_IDEToolsMgr;
class C_IDEDisAsmView;
class I_CUStringList;

// One fatal-error window the configuration describes.
struct tagFatalError {
    CString WindowText;    // exact caption, compared without case
    CString ModuleName;    // file name of the module that made the window, without case
    CString IncludeText;   // a child window's text must contain it, case-sensitive
};

// Timers of the frame: the progress pane's steps, the watchdog's tick, the taking of the
// records a build's thread sent, and the second look at the window manager's offer.
enum : UINT_PTR { TIMER_MAIN_PROGRESS = 100, TIMER_MAIN_WATCHDOG = 101, TIMER_MAIN_HELD_RECORDS = 102, TIMER_MAIN_OFFER = 103 };

// Messages of the frame.
#define WM_MAIN_FATALERROR (WM_USER + 103)
// Requests and output records (wParam: the request; records with any code of no request).
#define WM_MAIN_REQUEST (WM_USER + 100)
// The end mark of a run of queued requests, posted by the frame to itself.
#define WM_MAIN_REQUEST_RUN_END (WM_USER + 102)
// The progress pane: wParam 0 resume, 1 pause, 2 stop, 3 start with the text lParam, 4 set the text.
#define WM_MAIN_PROGRESS (WM_USER + 101)
// Undo (wParam 0) or redo (1) lParam actions in the active view.
#define WM_MAIN_UNDOREDO (WM_USER + 200)

// The emulator's stop notification (wParam, lParam for the ICE manager).
#define WM_MAIN_ICE_STOPPED (WM_USER + 560)
// The start's remaining steps, posted by the frame to itself when it is made (FinishStart).
#define WM_MAIN_FINISH_START (WM_USER + 561)
// The open documents examined for changes on disk, posted by the activation (RefreshDocuments).
#define WM_MAIN_REFRESH_DOCUMENTS (WM_USER + 562)
// A search's text found in no file, said by the frame once the search has ended.
#define WM_MAIN_FIND_NOT_FOUND (WM_USER + 564)

// The profile section of the dock and toolbar layout.
#define MAINFRAME_BARSTATE "BarState\\BarState"
// Where the document windows were left.
#define MAINFRAME_DOCUMENT_PLACES "Document Windows"

namespace vt { class ProfileText; }

class CMainFrame : public TWKMDIFrameWnd
{
    DECLARE_DYNAMIC(CMainFrame)
public:
    CMainFrame();
    ~CMainFrame() override;

    // Overridden framework operations.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                   CWnd* pParentWnd = NULL, CCreateContext* pContext = NULL) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void GetMessageString(UINT nID, CString& rMessage) const override;
    void SwapMenu(UINT nID) override;

    // Accessors the rest of the IDE uses.
    C_IDEIceMgr* GetIceMgr() const { return m_pIceMgr; }
    I_ZIceUIMgr* GetIceUIMgr() const { return m_pIceUIMgr; }
    C_IDEProjectWnd* GetProjectWnd() { return &m_wndProjectWnd; }
    C_MessageBar* GetMessageBar() { return &m_wndMessageBar; }
    C_IDEResPreviewBar* GetPreviewBar() { return &m_wndPreviewBar; }
    I_ProjectMgr* GetProjectMgr() const { return m_pProjectMgr; }
    C_IDEToolsMgr* GetToolsMgr() const { return m_pToolsMgr; }
    TWKToolBarManager* GetToolBarManager() const { return m_pToolBarMgr; }
    TWKCustomStatusBar* GetStatusBar() { return &m_wndStatusBar; }
    TWKProgressCtrl* GetProgressCtrl() { return &m_wndProgress; }
    CFont* GetFrameFont() { return &m_font; }
    // FALSE while there is no ICE manager.
    BOOL IsDebugging() const;
    BOOL IsModalBuild() const { return m_bModalBuild; }
    // Hands the port remembered for the part's family, or the family's first
    // present port, to the ICE manager.
    void SetIcePortForTarget(const char* pszPart);

    // Layout: the dock layout and the toolbars under one profile name.
    void SaveBarState(LPCSTR lpszProfileName) override;
    // FALSE when the File toolbar, its find box or its buttons are missing.
    BOOL RestoreBarState(LPCSTR lpszProfileName);
    // TRUE: the saved layout is not to be used (a crash, debugging, a new version).
    BOOL MustResetBarState();
    // The layout, place and folder the start leaves (again once its project has opened): the
    // close writes those changed since.
    void NoteStartState();

    // Start-up and projects.
    // What the start leaves until the frame shows: the hidden preview bar floated and the
    // debug layout saved on a start with the default layout, and the focus given to the
    // workspace's page. The application calls it once the frame is shown; a frame made
    // otherwise runs it from its message queue. Runs once.
    void FinishStart();
    BOOL InitProjectManager();
    BOOL OpenProject(LPCSTR lpszPath);
    BOOL StartDebug(LPCSTR lpszPort);
    // While debugging, the Build page names each shown source that is not the file the image
    // was built from (a copied project's own file) and each whose text differs from the one
    // built (all of them, or the one reloaded or saved), each once for the image loaded.
    void SayDebuggedSources(LPCSTR lpszChanged);
    // The command line's debug switch after its build: debug mode starts once a build that
    // runs has ended without errors, at once when none runs.
    void StartDebugAfterBuild(LPCSTR lpszPort);
    // FALSE when the user cancelled a save question (C_IDEProjectWnd::CloseProject).
    BOOL CloseProject(BOOL bAsk, BOOL bNoKeepsProject = FALSE);
    void RefreshDocuments();
    // RefreshDocuments posted, once, to run after the activation under way.
    void RefreshDocumentsSoon();
    BOOL OpenObjFile(LPCSTR lpszPath);
    // Through the one reader: an object file that is missing or no file on a disk is said as
    // such (in a box, with why), not as an invalid object; TRUE when it can be read.
    BOOL CheckObjReadable(LPCSTR lpszPath);
    void DoFileOpen();
    // The File Open dialog's filter text.
    CString BuildOpenFilter();
    // A chosen file opened by its extension: a project, an object file or a text document.
    void OpenChosenFile(LPCSTR lpszPath);
    void OpenProjectFiles(LPCSTR lpszText);
    // Old project files: the files of an old folder section moved to the new one; 1 when the folder is new,
    // -1 (nothing copied) when it is new and no key is free (n 0). *pnLeft: the old files that found no place.
    // The project file's text is edited in memory and written whole once converted.
    int MigrateFolderFiles(LPCSTR lpszFolder, LPCSTR lpszDisk, LPCSTR lpszSection, const CStringArray& values,
                           vt::ProfileText& project, int n, int* pnLeft = nullptr);
    void ConvertProjectFile(LPCSTR lpszPath);
    // The folder leads the find-folder history; equal entries (without case) and repeats go.
    void PutFindFolderFirst(const CString& strFolder);
    CDocument* FindOpenDocument(LPCSTR lpszPath);
    CView* FindOpenView(LPCSTR lpszPath);
    afx_msg void OnFileSaveProject();
    afx_msg void OnFileCloseProject();
    // Close Project's command, and New Project's close before its dialog (bNoKeepsProject).
    void CloseProjectCommand(BOOL bNoKeepsProject);
    afx_msg void OnUpdateProjectOpen(CCmdUI* pCmdUI);

    // Writing, verifying and uploading the project image, and Write File (MainFrmWriter.cpp).
    // nOperation: 0 Write, 2 upload after a Write, 3 Verify, 18 upload with the sizes given.
    void WriteImage(int nOperation);
    // The same with the output file given ("" when the project manager gives none).
    void WriteImageFor(int nOperation, LPCSTR lpszOutputFile);
    // Upload without a previous Write: the sizes from the upload-size dialog.
    void UploadWithSizes(LPCSTR lpszOutputFile);
    // The project manager's output file, "" when none.
    CString GetOutputFile();
    // Frees the writer component and forgets its entry.
    void ReleaseWriter();
    // One call of the writer on a thread of its own; the frame takes no input meanwhile and shows
    // the component's progress. Its result; the component's last failure text is kept.
    int RunWriter(FARPROC pfn, const WriterArgs& args);
    afx_msg LRESULT OnWriterProgress(WPARAM wParam, LPARAM lParam);
    CString m_strWriterFailure;
    afx_msg void OnProjectWrite();
    afx_msg void OnProjectVerify();
    afx_msg void OnProjectUpload();
    afx_msg void OnUpdateProjectWrite(CCmdUI* pCmdUI);
    afx_msg void OnUpdateProjectVerify(CCmdUI* pCmdUI);
    afx_msg void OnFileWriteFile();
    DWORD m_nUserSectors = 0;   // user image size, sectors: of the last Write or the upload-size dialog
    DWORD m_nSysSectors = 0;
    afx_msg void OnFileDuplicateProject();
    // Copies the project into the folder (ending with a backslash); the project's own folder is refused.
    BOOL DuplicateProjectTo(LPCSTR lpszFolder);
    afx_msg void OnUpdateDuplicateProject(CCmdUI* pCmdUI);
    afx_msg void OnProjectOptions();
    afx_msg void OnUpdateProjectOptions(CCmdUI* pCmdUI);
    // The project options dialog on a page: IDOK or IDCANCEL. Cancel until the options pages exist.
    INT_PTR RunProjectOptionsDialog(int nPage);
    afx_msg BOOL OnViewBar(UINT nID);
    afx_msg void OnUpdateViewBar(CCmdUI* pCmdUI);

    // The output window's side of the project steps. Until the output window
    // is wired here they keep what was asked, newest last ("clear N", "log FILE", "write log").
    void ClearOutputPage(int nPage);
    // A record on the Build page, the output window shown first.
    void AddBuildPageRecord(int nKind, LPCSTR lpszFile, LPCSTR lpszText);
    // The output window shown (for what is said on it, or from the View menu) at its width.
    void ShowOutputBar();
    void StartOutputLog(LPCSTR lpszFile);
    // The project's log ("MessageDump") started, or refused with a message when it names the
    // project file or a file the project lists; then no log is kept.
    void StartProjectLog(const CString& strLog, const CString& strProject);
    void WriteOutputLog();
    CStringList m_listOutputRequests;

    // Commands other windows call.
    void OnUpdateEditCopy(CCmdUI* pCmdUI);
    void OnUpdateEditSelectAll(CCmdUI* pCmdUI);
    void EditCopy() { OnEditCopy(); }
    void EditSelectAll() { OnEditSelectAll(); }
    BOOL IsFindBoxFocused();
    void PasteToFindBox();
    // The File toolbar's find box, NULL when the toolbar or the box is missing.
    TWKComboBtn* GetFindBox();
    void GetIconNameForFile(CString& strName, LPCSTR lpszFileName);
    BOOL AppendMenuItems(LPCSTR lpszPopup, int nCount, const UINT* pIDs, LPCSTR const* ppszNames,
                         const ACCEL* pAccels);
    void RemoveIceActionMenuItems();
    // Actions of ModifyMenuItem.
    enum { MENUITEM_REMOVE = 0, MENUITEM_ENSURE = 1, MENUITEM_ENABLE = 2, MENUITEM_DISABLE = 3, MENUITEM_GREY = 4 };
    BOOL ModifyMenuItem(LPCSTR lpszPopup, LPCSTR lpszItem, int nAction, int nInsertPos, UINT nID);
    BOOL AddToolBarButton(HMODULE hModule, UINT nIconID, UINT nToolBarID, UINT nID, int* pnCount);
    BOOL GetAccelText(const ACCEL& accel, CString& strText);
    void UpdateDefaultTool();
    void LoadFindHistory();
    void LoadFindDirHistory();
    // The names of the actions the active view can undo (bUndo) or redo,
    // newest first, one per Undo or Redo command (MainFrmUndo.cpp).
    void BuildUndoRedoList(BOOL bUndo, CStringList& list);

    // Save As Template and the property wizards (MainFrmOptions.cpp).
    // The user-defined-editor and template flags; with the first, every configured
    // editor registered as its type's first choice in "Resource Editor List".
    void LoadResourceEditorSettings(LPCSTR lpszConfigPath);
    // Action 0 previews the resource file in the preview bar, 1 opens it in its editor.
    BOOL PreviewResource(LPCSTR lpszPath, int nAction);
    afx_msg void OnToolsResourceOptions();
    afx_msg void OnFileSaveAsTemplate();
    afx_msg void OnFileNewProject();
    afx_msg void OnProjectWizard(UINT nID);
    afx_msg void OnUpdateProjectWizard(CCmdUI* pCmdUI);
    // Build and compile (MainFrmBuild.cpp).
    // An operation that waits for a build (debug start, write): run with its
    // argument once the build has ended without error.
    typedef void (*PFN_FRAMEACTION)(CMainFrame* pFrame, DWORD dwArg);
    void OnBuildFinished(int nKind, LRESULT lResult);
    // The records a build's thread sent and the frame holds, taken onto the Build page now.
    void TakeHeldRecords();
    // Ties the "Build" page's errors and warnings to the lines of the given
    // document, or of every open source document with NULL.
    void MarkErrorsInDocuments(CDocument* pDoc);
    // A download read, a project's documents opening, or a long read on a thread of its own
    // (RunAnswering): the window answers, and takes no command.
    BOOL IsHoldingCommands() const;
    // Runs work on a thread of its own, this one meanwhile answering what other threads and
    // programs send the window and painting the windows; the user's input and posted messages
    // wait their turn, so that nothing reaches what the work uses while it runs. A fault that
    // escapes work is thrown again here.
    void RunAnswering(const std::function<void()>& work);
    // The same answers and paints once, between two steps of a long command, commands held.
    void AnswerBetweenSteps();
    void MarkErrorsIn(const std::vector<CDocument*>& docs);
    // FALSE when the user refused a save.
    BOOL SaveModifiedDocuments();
    // A modified source saved before a build (pView: the view to save it through, NULL: its
    // first), asking first unless bWithoutAsking. FALSE when refused, or when the save failed:
    // a line in the Build page names the file.
    BOOL SaveSourceBeforeBuild(CDocument* pDoc, CView* pView, BOOL bWithoutAsking);
    // A document's edit written under another name than its file's (Save As): the file still
    // holds the text before it, which the next build would take without a word.
    void NoteEditSavedElsewhere(LPCSTR lpszFrom, LPCSTR lpszTo);
    // Says in the Build page that a project file's edit was saved elsewhere (only lpszFrom's
    // when given) and forgets it; FALSE when there is none, and the build may go on.
    BOOL ReportEditSavedElsewhere(LPCSTR lpszFrom);
    // TRUE: run the action now. FALSE: cancelled, or it waits for the build it started.
    BOOL ConfirmBuildBeforeAction(PFN_FRAMEACTION pfnAction, DWORD dwArg);
    // Whether the project needs a build, the window answering while it is worked out.
    BOOL AskBuildNeeded();
    void StartProgress(LPCSTR lpszText, COLORREF crBar, COLORREF crText);
    void StopProgress();
    // The question after a build while debugging: the built parts go to the ICE board.
    void ReloadIceBoard();
    afx_msg void OnBuild();
    afx_msg void OnRebuildAll();
    afx_msg void OnCompile();
    afx_msg void OnClean();
    afx_msg void OnStopBuild();
    afx_msg void OnUpdateBuild(CCmdUI* pCmdUI);
    afx_msg void OnUpdateCompile(CCmdUI* pCmdUI);
    afx_msg void OnUpdateStopBuild(CCmdUI* pCmdUI);
    afx_msg LRESULT OnProgressRequest(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnOutputNavigate(WPARAM wParam, LPARAM lParam);
    PFN_FRAMEACTION m_pfnPendingAction = nullptr;
    DWORD m_dwPendingArg = 0;
    CString m_strPendingPort;   // the port of a debug start waiting for its build
    // The file tree's selected path, copied (empty: none).
    CString m_strSelectedFile;

    // Fatal-error watchdog (MainFrmWatch.cpp).
    void LoadFatalErrorDefinitions(LPCSTR lpszConfigPath);
    void FreeFatalErrorDefinitions();
    BOOL IsFatalErrorWindow(HWND hWnd);
    // One tick of timer 101.
    void CheckFatalErrorWindows();

    // Members, in this order.
    BOOL m_bProjectOpen = FALSE;
    volatile BOOL m_bStopFind = FALSE;           // polled by the find-in-files thread
    CWnd* m_pEditWnd = nullptr;                  // a debug window's edit that Copy and Select All act on
    TWKToolBarManager* m_pToolBarMgr = nullptr;  // owned; also the base's manager
    CStringList m_listIcon{ 10 };                // "Icon" entries of "ZIDE.cfg"
    CStringList m_listFind{ 10 };                // find box history, newest first
    CStringList m_listFindDir{ 10 };             // Find in Files folder history
    C_MessageRecordList* m_pBuildRecords = nullptr;   // the output bar's "Build" records
    CWnd* m_pUndoRedoDlg = nullptr;              // the undo or redo list opened last; not owned
    HWND m_hUndoRedoView = nullptr;              // the view that list was opened for
    TWKCustomStatusBar m_wndStatusBar;
    TWKProgressCtrl m_wndProgress;
    CStatic m_wndStatusIcon;
    C_IDEProjectWnd m_wndProjectWnd;             // "Project Workspace"
    C_MessageBar m_wndMessageBar{ OUTPUT_PAGES_ALL };   // "Output Window"
    C_IDEResPreviewBar m_wndPreviewBar;          // "Preview Resource"
    C_ProjectMgrPtr m_projectMgrPtr;
    I_ProjectMgr* m_pProjectMgr = nullptr;
    I_ZIceUIMgr* m_pIceUIMgr = nullptr;          // the dummy below until the debug windows come
    C_IDEDummyIceUIMgr m_dummyIceUIMgr;
    C_IDEIceMgr* m_pIceMgr = nullptr;            // owned
    C_IDEToolsMgr* m_pToolsMgr = nullptr;        // owned
    CFont m_font;                                // status bar and find box
    CString m_strProjectPath;
    BOOL m_bBuilding = FALSE;
    BOOL m_bClosing = FALSE;                     // past the close's point of no return
    volatile BOOL m_bFinding = FALSE;
    HANDLE m_hFindThread = nullptr;              // the running search's thread, owned
    BOOL m_bExitAfterFind = FALSE;               // the close waits for the search's completion
    BOOL m_bInClose = FALSE;                     // a close runs (OnClose)
    BOOL m_bCloseAfterLoad = FALSE;              // a close taken during a download, carried out after it
    int m_nOpeningDocuments = 0;                 // a project's documents opening, the window answering between
    int m_nAnsweringWork = 0;                    // RunAnswering's work running
    CString m_strOpenedFolder;                   // where File > Open last took a file from
    CString m_strOpenedProject;                  // the project open then (folder and name)
    BOOL m_bRequestRun = FALSE;                  // a run of queued requests is being taken
    BOOL m_bRunEndPosted = FALSE;                // the run's end mark is in the queue
    // A build thread's records, held until the next tick of TIMER_MAIN_HELD_RECORDS.
    struct HeldRecord {
        int nKind, nLine;
        std::string strFile, strText;
    };
    std::vector<HeldRecord> m_heldRecords;
    BOOL m_bExitAfterBuild = FALSE;
    BOOL m_bCloseProjectAfterBuild = FALSE;
    // Edits saved under another name: the file they were made on, and where they went.
    std::vector<std::pair<CString, CString>> m_editsSavedElsewhere;
    // The debugged sources the Build page has named as differing from the image loaded.
    std::vector<CString> m_saidDiffering;
    // The records' files as they came and under their one path, until the Build page clears:
    // a build names few files, each in many records.
    std::map<std::string, std::string> m_recordPaths;
    // Errors and warnings the Build page took and those past the project's limits, until it clears.
    int m_nRecordsShown[2] = {};
    int m_nRecordsLeftOut[2] = {};
    // While a project's documents open: those opened, marked in one pass at the end.
    std::vector<CDocument*>* m_pMarkLater = nullptr;
    BOOL m_bModalBuild = FALSE;
    BOOL m_bModalBuildDone = FALSE;
    BOOL m_bUserDefinedEditor = FALSE;
    BOOL m_bTemplateProject = FALSE;
    BOOL m_bProgressPaused = FALSE;
    UINT m_nPendingAction = 0;
    BOOL m_bBuildError = FALSE;
    BOOL m_bAskBuild = TRUE;
    DWORD m_dwEnforceDisable = 0;
    DWORD m_dwNameWithoutSpace = 0;
    CMap<DWORD, DWORD, DWORD, DWORD> m_mapProjectButtons;   // toolbar id -> its button count before the project
    HACCEL m_hProjectAccel = nullptr;
    CMap<DWORD, DWORD, CString, const CString&> m_mapKeyNames;
    CTypedPtrList<CPtrList, tagFatalError*> m_listFatalError;
    BOOL m_bEnableAutoClose = FALSE;
    C_ApplicationBroker m_appBroker;
    CString m_strWriteFile;
    C_CUString m_strWriteTarget;
    BOOL m_bImageWritten = FALSE;
    CString m_strTempUserImage;
    CString m_strTempSysImage;
    HMODULE m_hWriterDll = nullptr;
    FARPROC m_pfnWriterWrite = nullptr;

protected:
    TWKMDIMenuBar* m_pMainMenuBar = nullptr;     // owned; also the base's menu bar

    // The find box given the frame font and laid out again; FALSE when the
    // File toolbar or its box is missing.
    BOOL SetupFindBox();
    void MakeDefaultLayout();
    // The preview bar floated at its start place.
    void FloatPreviewBar();
    afx_msg LRESULT OnFinishStart(WPARAM, LPARAM);
    afx_msg LRESULT OnRefreshDocuments(WPARAM, LPARAM);
    // A bar made, docking on any side, docked at column nCol of row 0.
    BOOL CreateDockedBar(TWKControlBar& bar, LPCSTR lpszTitle, DWORD dwStyle, UINT nID, UINT nDockBarID, int nCol,
                         float fPctWidth, int nLength, LPCSTR lpszFailure);
    // Reads the history from "Settings\Find" under prefix1, prefix2 ...
    // (C_IDEFindInFilesDlg::AddToHistory writes it).
    void ReadHistory(CStringList& list, LPCSTR lpszPrefix);
    // Text searched in the active view of the active frame.
    void SearchActiveView(const CString& strText);
    // The output page that is this window, or null.
    C_MessageCtrl* OutputPageOf(HWND hWnd);
    // The page takes the focus and searches from its caret.
    void SearchOutputPage(C_MessageCtrl* pPage, const CString& strText);
    // The action's name and accelerator while an ICE manager has actions.
    BOOL GetIceAction(UINT nID, CString* pstrName, ACCEL* pAccel) const;
    // The current menu's first top-level popup whose text (without its "&"
    // marks unless kept) equals the title; bNoCase compares without case.
    CMenu* FindPopup(LPCSTR lpszTitle, BOOL bNoCase, BOOL bKeepAmpersands = FALSE);
    void RedrawMenuBar();

    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnClose();
    // The close's steps, run by OnClose when no other close runs.
    void RunClose();
    afx_msg LRESULT OnFatalErrorFound(WPARAM wParam, LPARAM lParam);
    // Requests of the components and threads, and output records (MainFrmOutput.cpp).
    afx_msg LRESULT OnFrameRequest(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnRequestRunEnd(WPARAM wParam, LPARAM lParam);
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    // Whether the next queued message is a request to the frame.
    BOOL IsRequestQueued();
    void PostRequestRunEnd();
    void EndRequestRun();
    // One request, by itself or within a run.
    LRESULT HandleRequest(WPARAM wParam, LPARAM lParam);
    // An output record on its way to the output window.
    void ForwardOutputRecord(WPARAM wParam, tagMessageRecord* pRec);
    // A record to the output window with its whole path and text, the file under its one path.
    void SendOutputRecord(int nKind, LPCSTR lpszFile, int nLine, LPCSTR lpszText);
    // Request 3: the find-in-files thread has finished.
    void OnFindInFilesDone(BOOL bNotFound = FALSE);
    afx_msg LRESULT OnSayNotFound(WPARAM, LPARAM);
    // Find in Files (MainFrmFind.cpp): opens the dialog and starts the search,
    // or stops the running one.
    afx_msg void OnEditFindInFiles();
    afx_msg void OnUpdateEditFindInFiles(CCmdUI* pCmdUI);
    // The Find in Files button of the File toolbar shown pressed or not.
    void PressFindInFilesButton(BOOL bPressed);
    // Asks a running search to stop and waits for its thread, answering the
    // messages it sends meanwhile; FALSE when the thread still runs after
    // dwLimit ms.
    BOOL StopFindAndWait(DWORD dwLimit = INFINITE);

    // The undo or redo list opened under its split button of the File toolbar.
    void OpenUndoRedoList(BOOL bUndo);
    afx_msg void OnEditUndoList();
    afx_msg void OnEditRedoList();
    afx_msg LRESULT OnUndoRedo(WPARAM wParam, LPARAM lParam);

    afx_msg BOOL OnToolTipText(UINT nID, NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
    afx_msg LRESULT OnToolBarWndNotify(WPARAM wParam, LPARAM lParam);
    afx_msg void OnEditCopy();
    afx_msg void OnEditSelectAll();
    afx_msg void OnEditClear();
    afx_msg void OnUpdateEditClear(CCmdUI* pCmdUI);
    afx_msg void OnEditFindNext();
    afx_msg BOOL OnViewToolBar(UINT nID);
    afx_msg void OnUpdateViewToolBar(CCmdUI* pCmdUI);
    afx_msg void OnViewLargeButtons();
    afx_msg void OnViewNormalButtons();
    afx_msg void OnUpdateViewLargeButtons(CCmdUI* pCmdUI);
    afx_msg void OnUpdateViewNormalButtons(CCmdUI* pCmdUI);
    afx_msg void OnFilePageSetup();
    afx_msg void OnToolsCommand(UINT nID);
    afx_msg void OnUpdateToolsCommand(CCmdUI* pCmdUI);

    // The mouse-wheel hook of the frame's thread.
    static LRESULT CALLBACK WheelHookProc(int nCode, WPARAM wParam, LPARAM lParam);
    static HHOOK s_hWheelHook;
    void RemoveWheelHook();
    BOOL m_bHookOwner = FALSE;   // this frame installed the hook
    BOOL m_bStartPending = FALSE;        // FinishStart has yet to run
    BOOL m_bRefreshPosted = FALSE;       // WM_MAIN_REFRESH_DOCUMENTS is in the queue
    BOOL m_bLeftSinceCheck = TRUE;       // the frame was deactivated since the posted check ran
    BOOL m_bOfferPending = FALSE;        // a manager's offer to look at again (TIMER_MAIN_OFFER)
    BOOL m_bRefreshing = FALSE;          // RefreshDocuments is asking its questions
    BOOL m_bDefaultLayoutAtStart = FALSE; // the start made the default layout
    BOOL m_bLayoutNotKept = FALSE;       // the start set the layout of a run that crashed aside

    // Values another IDE of these settings writes too: as this frame last read or wrote them,
    // and its own at the end of its start. The close writes those it changed, and those no
    // other IDE wrote meanwhile.
    struct SharedValues {
        std::string strStored;
        std::string strAtStart;
        BOOL NeedWrite(const std::string& strStoredNow, const std::string& strOursNow) const
        {
            return strStoredNow == strStored || strOursNow != strAtStart;
        }
    };
    SharedValues m_layoutValues, m_placeValues, m_folderValues;
    std::string LayoutText();
    std::string PlaceText();

public:
    // ---- debug side (MainFrmDebug.cpp)
    void OnCloseDebugger();
    // From the source and disassembly views; a NULL file is the current listing.
    void RunToCursor(const char* pszFile, int nLine);
    // The build's output files and, with bPrepare, the download flags.
    BOOL GetDownloadFiles(CString& strObj, CString& strSecond, WORD* pFlags, BOOL bPrepare);
    // An object file of the user's choice with its part; FALSE when cancelled or refused.
    BOOL ChooseOtherObj(CString& strPart, CString& strObj, CString& strSecond);
    // A file dialog's filter entry "<label> (<patterns>)|<patterns>|"; empty without patterns.
    static CString FilterEntry(LPCSTR pszLabel, const CString& strPattern);
    static CString FilterEntry(LPCSTR pszLabel, I_CUStringList* pExts);
    // After a build the gate started: 1 runs, 2 edits breakpoints, 0 only reloads.
    void RunDebugAction(int nWhat);
    void DoExecute(int);
    void DoDownload(int);
    // For the emulator's user interface.
    void HideWorkspaceBars();
    void RestoreEditLayout();
    // After the debug layout came or went.
    void RepaintAfterLayoutChange();
    C_IDEDisAsmView* OpenDisAsmView(const char* pszPath);
    // The project commands' steps on the emulator.
    void StopTarget();
    void IceOpenProject(LPCSTR lpszPath);
    // The port and the actions of the project just opened.
    void IceProjectOpened();
    void IceNewObjProject(LPCSTR lpszPath, LPCSTR lpszPart);
    // FALSE when the emulator refuses the close; writes the part family's port.
    BOOL IceCloseProject();
    // Asks before a project close leaves debug mode; FALSE when the user stays.
    BOOL LeaveDebugForClose();
    // The emulator's actions in the Debug menu, on the Debug toolbar and as accelerators.
    void ShowIceActions();
    // The actions in the Debug menu (after a separator).
    void AppendIceActionMenuItems();
    // The Debug toolbar holds each action's button once while the project's buttons are up, and
    // none otherwise.
    void EnsureIceActionButtons();
    // The toolbar buttons the project added go.
    void RemoveProjectButtons();
    // Debug commands and their update (FALSE: not a debug command).
    BOOL OnDebugCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);
    afx_msg LRESULT OnIceTargetStopped(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnBrokerRequest(WPARAM wParam, LPARAM lParam);
    afx_msg void OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hMenu);

private:
    // What other threads and programs sent the window, answered, and the windows' paints
    // taken (until hUntil, when given, is signalled); the user's input and posted messages wait.
    void AnswerSentAndPaint(HANDLE hUntil);
    struct DebugCommand;
    static const DebugCommand s_debugCommands[];
    typedef void (CMainFrame::*DebugAction)(int);
    // The build-before-action gate: TRUE runs the command now.
    BOOL GateDebugAction(DebugAction pfnAction, int nArg);
    DebugAction m_pfnGatedDebugAction = nullptr;   // the debug operation a build gate holds
    typedef BOOL (C_IDEIceMgr::*DownloadOperation)(CString&, CString&, CString&, WORD, DWORD, const char*);
    // The project's build downloaded (and run) by the emulator.
    void DownloadBuild(DownloadOperation pfnDownload);
    UINT m_nDebugUpdateID = 0;   // the debug command being updated or run
    // Steps and runs pressed while a step or a download was under way, carried out in turn
    // as each ends: a key the user pressed is not lost.
    std::deque<UINT> m_queuedDebugCommands;
    // Another program's requests (their broker slots) that came during a debug start: taken
    // after it, so that no project is opened or closed under the start.
    std::vector<WPARAM> m_heldBrokerRequests;
    // Commands another program sent meanwhile: carried out after the work, in their order.
    std::vector<UINT> m_heldSentCommands;
    // A close taken while the board reads a download is held, and carried out when the read and
    // what follows it in the same start are done, after the requests held with it.
    void HoldCloseForLoad();
    void TakeHeldAfterLoad(BOOL bClose = TRUE);
    // The board is busy with what comes before such a command: a step, or reading a download.
    BOOL IsDebugWaitingForBoard();
    BOOL QueuesDebugCommand(UINT nID);
    // The next command pressed meanwhile, once the board is free; one that cannot run now
    // (the program runs freely, debugging ended) is refused with a beep, the rest with it.
    void RunQueuedDebugCommand();
    CString ProjectPart();
    DWORD ProjectIncremental();
    BOOL IsChildFrameActive();
    BOOL HasDebuggableProject();
    void RunStartDebug(int);
    BOOL CanStartDebug();
    BOOL CanExecute();
    BOOL CanDownload();
    BOOL CanCloseDebug();
    BOOL CanRunDebug();
    BOOL CanRestart();
    BOOL CanStepInto();
    BOOL CanStepOver();
    BOOL CanStepOut();
    BOOL CanStop();
    BOOL CanEditBreakpoints();
    void EditBreakpoints();
    BOOL CanChooseOther();
    BOOL CanDownloadOther();
    BOOL CanWriteOther();
    BOOL CanStopWriting();
    BOOL CanDiagnose();
    BOOL CanShowConfiguration();
    BOOL CanShowDebugBar();
    void OnDebugStart();
    void OnDebugStop();
    void OnDebugBreakpoints();
    void OnDebugSetPort();
    void OnDebugExecute();
    void OnDebugDownload();
    void OnDebugResetIce();
    void OnDebugExecuteOther();
    void OnDebugDownloadOther();
    void OnDebugWriteOther();
    void OnDebugStopWriting();
    void OnDebugDiagnose();
    void OnDebugConfiguration();
    void OnViewDebugWindow();

    DECLARE_MESSAGE_MAP()
};
