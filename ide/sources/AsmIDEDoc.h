// A source document of the "Text" template: one text file in the engine's
// text store, the debugger's marker lines and the breakpoint marks. The
// store, not the document, keeps the modified state and the save point.
// Beside it in this folder: the source views, find and replace, the breakpoint
// line maps, the undo and redo lists and Find in Files.
#pragma once
#include "afx/afx.h"
#include "ide/sources/IDEBreakLineMap.h"
#include "ide/sources/IDEEdit.h"
#include "support/system/FileStamp.h"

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
    // A file made read-only outside goes through Save As, and the user is told why first.
    BOOL DoFileSave() override;
    void OnCloseDocument() override;
    // A kept text whose file is gone is asked about even when read-only (Save As offered); a
    // save declined at the overwrite question says what stays open when a close asked for it.
    BOOL SaveModified() override;
    BOOL CanCloseFrame(CFrameWnd* pFrame) override;
    BOOL IsModified() override;
    // The name the document was made with: the title carries the views' modified mark.
    CString GetUntitledName() const override { return m_strFileName; }
    // The open project's folder.
    CString GetUntitledFolder() const override;
    // The views' titles follow the document's path.
    void SetPathName(LPCSTR lpszPathName, BOOL bAddToMRU = TRUE) override;

    // bFromStore: the store has just read or written the file; its time and size come from
    // that read or write, and the file then counts as this IDE's own.
    void SetFilePath(LPCSTR lpszPath, BOOL bFromStore = FALSE);
    // The file as it is now counts as seen: no question about it until it changes again.
    void RecordFileTime();
    // The file exists and changed since it was last seen.
    BOOL HasFileChanged();
    // The file this document was read from or written to is no longer there.
    BOOL IsFileGone() const;
    // A text with unsaved typing is replaced as one step that Undo takes back; so is any text the
    // user chose to reload (bUserReload), whose Undo gives back the text shown before it.
    void ReloadFromDisk(LPCSTR lpszPath, BOOL bUserReload = FALSE);
    // Asks about a change of the file made outside since it was last seen (the reload
    // question), or about the file deleted or moved (keep the text or close the window).
    // FALSE when the document was closed.
    BOOL CheckFileOnDisk();
    // The views' titles again (the modified and read-only marks).
    void UpdateTitles();

    void RebuildBreakLineMap();
    void RefreshMarkers();
    // Every "Text" document takes its marks from the emulator's store again and repaints them.
    // What the text store answered to the last file a document failed to open: 0 when the last
    // open read its file, or failed before reading it.
    static int s_nLastOpenResult;
    // Why the last open failed, as the user is told it.
    static CString LastOpenReason();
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
    // The seconds of m_stampSeen's write time.
    CTime m_timeFile;
    // The file as this IDE last read or wrote it (from that read's or write's own handle):
    // a write over anything else asks first.
    C_FileStamp m_stampOwn;
    // The file as it was when last looked at for the reload question: two saves by another
    // program within one second are told apart by the time to 100 ns and the size.
    C_FileStamp m_stampSeen;
    // The user was told that the file was deleted or moved (or its name is now a folder's),
    // and kept the text.
    BOOL m_bGoneTold = FALSE;
    // The last save stopped at the question about the file on disk (No to the overwrite or to
    // saving a gone file again).
    BOOL m_bWriteDeclined = FALSE;
    C_IDEBreakLineMapList* m_pBreakLineMapList = nullptr;

    // A close under way (of a window, the project or the IDE) names what stays open when a save
    // it asks for is declined: an IDS_SOURCE_KEPT_OPEN_* text. The outermost close names it.
    class CloseScope
    {
    public:
        explicit CloseScope(UINT nKeptOpen);
        ~CloseScope();
        CloseScope(const CloseScope&) = delete;
        CloseScope& operator=(const CloseScope&) = delete;

    private:
        UINT m_nOuter;
    };

protected:
    static CMainFrame* MainFrame();
    // A change through the mark list; the views follow what the store then holds.
    void ChangeBreakpoint(BOOL (C_IDEBreakLineMapList::*pfnChange)(int), int nLine);
    // The project's keywords and colours for the file; TRUE when applied.
    BOOL ApplyEditorSyntax(LPCSTR lpszPath);
    // Before a write to the path (in its form on disk): TRUE when the file there is what this
    // IDE last read or wrote, or the user says to write over what is there now (No is the
    // default). expect: the file as it was when so decided, which the write may replace.
    BOOL ConfirmWrite(LPCSTR lpszPathName, C_FileStamp& expect);
    // The store's text now differs from the file: modified, whatever the undo log says.
    void MarkDifferentFromFile();
};

// The frame of the document's first view shows the icon the main frame names for the path's
// extension; nothing changes when it names none or it does not load.
void ApplyDocumentIcon(CDocument* pDoc, LPCSTR lpszPath);

// Reads the file into the store; a file that cannot be read is reported and gives FALSE.
BOOL LoadDocumentText(CDocument* pDoc, TWKEdit& edit, LPCSTR lpszPathName);
