// The disassembly listing of the "DisAsm" template: the listing file the
// emulator writes, its line colours and its breakpoint marks.
#pragma once
#include "afx/afx.h"
#include "ide/sources/IDEBreakLineMap.h"
#include "ide/sources/IDEEdit.h"

class C_IDEDisAsmDoc : public CDocument
{
    DECLARE_DYNCREATE(C_IDEDisAsmDoc)
public:
    C_IDEDisAsmDoc();
    ~C_IDEDisAsmDoc() override;

    BOOL OnOpenDocument(LPCSTR lpszPathName) override;
    void ReloadListing(LPCSTR lpszPath, BOOL bClearColors);

    // Breakpoint marks by listing line (the mark list has no file path).
    void ResetMarks();
    void RebuildBreakLineMap();
    void RefreshMarkers();
    void InsertBreakpoint(int nLine);
    void RemoveBreakpoint(int nLine);
    void ToggleBreakpointEnable(int nLine);
    // Every source document shows the emulator's breakpoints again.
    static void SyncSourceBreakpoints();
    // 0 none, 1 disabled, 2 enabled, 3 both.
    int GetLineBreakState(int nLine);

    C_IDEEdit m_Edit;
    int m_nPCLine = -1;
    C_IDEBreakLineMapList* m_pBreakLineMapList = nullptr;
    BOOL m_bMarksEnabled = TRUE;

private:
    void DeleteMarks();
    // A change the mark list accepted shows in the listing and in the sources.
    void AfterBreakpointChange(BOOL bChanged);
};
