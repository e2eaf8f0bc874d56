// A source document of the "Text" template: one text file in the engine's
// text store, the debugger's marker lines and the breakpoint marks. The
// store, not the document, keeps the modified state and the save point.
// Beside it in this folder: the source views, find and replace, the breakpoint
// line maps, the undo and redo lists and Find in Files.
#pragma once
#include "afx/afx.h"
#include "ide/sources/IDEBreakLineMap.h"
#include "ide/sources/IDEEdit.h"

class CMainFrame;

class CAsmIDEDoc : public CDocument
{
    DECLARE_DYNCREATE(CAsmIDEDoc)
public:
    CAsmIDEDoc();
    ~CAsmIDEDoc() override;

    BOOL OnNewDocument() override;
    BOOL OnOpenDocument(LPCSTR lpszPathName) override;
    BOOL OnSaveDocument(LPCSTR lpszPathName) override;
    void OnCloseDocument() override;
    BOOL SaveModified() override;
    BOOL IsModified() override;
    // The name the document was made with: the title carries the views' modified mark.
    CString GetUntitledName() const override { return m_strFileName; }
    // The open project's folder.
    CString GetUntitledFolder() const override;
    // The views' titles follow the document's path.
    void SetPathName(LPCSTR lpszPathName, BOOL bAddToMRU = TRUE) override;

    // bLoaded: the store has just read the file, its time comes from that read.
    void SetFilePath(LPCSTR lpszPath, BOOL bLoaded = FALSE);
    void RecordFileTime();
    BOOL HasFileChanged();
    void ReloadFromDisk(LPCSTR lpszPath);

    void RebuildBreakLineMap();
    void RefreshMarkers();
    // Every "Text" document takes its marks from the emulator's store again and repaints them.
    static void RebuildAllBreakLineMaps();
    // The execution-history marker goes to the line of this document (NULL or
    // line 0: nowhere); the other "Text" documents lose theirs.
    static void MoveHistoryMarker(CAsmIDEDoc* pDoc, int nLine);
    void InsertBreakpoint(int nLine);
    void RemoveBreakpoint(int nLine);
    void ToggleBreakpointEnable(int nLine);
    void ResyncBreakpoints(TWKEditLine* pHint);
    void SyncDisAsmBreakpoints();

    C_IDEEdit m_Edit;
    int m_nPCLine = -1;
    int m_nCallerLine = -1;
    int m_nHistoryLine = 0;
    CString m_strPath;
    CString m_strFileName;
    BOOL m_bSyntaxApplied = FALSE;
    BOOL m_bReportDoc = FALSE;
    CTime m_timeFile;
    // The same write time to the platform's precision (100 ns): two saves by another program
    // within one second are told apart, where the seconds of m_timeFile are the same.
    ULONGLONG m_nFileWrite = 0;
    C_IDEBreakLineMapList* m_pBreakLineMapList = nullptr;

protected:
    static CMainFrame* MainFrame();
    // A change through the mark list; the views follow what the store then holds.
    void ChangeBreakpoint(BOOL (C_IDEBreakLineMapList::*pfnChange)(int), int nLine);
    // The project's keywords and colours for the file; TRUE when applied.
    BOOL ApplyEditorSyntax(LPCSTR lpszPath);
    // The file's last-write time, in seconds and to the platform's precision; FALSE when it
    // cannot be opened.
    BOOL ReadFileTime(CTime& time, ULONGLONG& nWrite);
};

// The frame of the document's first view shows the icon the main frame names for the path's
// extension; nothing changes when it names none or it does not load.
void ApplyDocumentIcon(CDocument* pDoc, LPCSTR lpszPath);

// Reads the file into the store; a file that cannot be read is reported and gives FALSE.
BOOL LoadDocumentText(CDocument* pDoc, TWKEdit& edit, LPCSTR lpszPathName);
