#include "ide/debugger/IDEDisAsmDoc.h"
#include "components/include/IceInterface.h"
#include "ide/debugger/IDEDisAsmView.h"
#include "ide/debugger/IDEIceConnector.h"
#include "ide/debugger/IDEIceMgr.h"
#include "ide/app/AsmIDE.h"
#include "ide/sources/AsmIDEDoc.h"
#include "ide/projects/IDEProjectWnd.h"
#include "ide/app/MainFrm.h"

// ---- the document

IMPLEMENT_DYNCREATE(C_IDEDisAsmDoc, CDocument)

namespace {

CMainFrame* MainFrame()
{
    return dynamic_cast<CMainFrame*>(AfxGetMainWnd());
}

C_IDEIceMgr* IceMgr()
{
    CMainFrame* pFrame = MainFrame();
    return pFrame ? pFrame->GetIceMgr() : nullptr;
}

} // namespace

C_IDEDisAsmDoc::C_IDEDisAsmDoc() = default;

C_IDEDisAsmDoc::~C_IDEDisAsmDoc()
{
    // The marks sit on the text store's lines: they go first.
    DeleteMarks();
}

void C_IDEDisAsmDoc::DeleteMarks()
{
    delete m_pBreakLineMapList;
    m_pBreakLineMapList = nullptr;
}

BOOL C_IDEDisAsmDoc::OnOpenDocument(LPCSTR lpszPathName)
{
    // The listing's source column is assembler: it is coloured as the sources are.
    if (CMainFrame* pFrame = MainFrame())
        pFrame->GetProjectWnd()->SetEditorSyntax(&m_Edit, IcePathWithoutExt(lpszPathName) + ".asm");
    ApplyDocumentIcon(this, lpszPathName);
    if (m_Edit.LoadFile(lpszPathName) != 0)
        return FALSE;
    m_Edit.SetModified(FALSE);
    RebuildBreakLineMap();
    m_Edit.ResetLineColors();
    return TRUE;
}

void C_IDEDisAsmDoc::ReloadListing(LPCSTR lpszPath, BOOL bClearColors)
{
    // The marks sit on the lines the reload replaces.
    DeleteMarks();
    if (bClearColors)
        m_Edit.ClearLineColors();
    BOOL bReadOnly = m_Edit.IsReadOnly();
    m_Edit.SetReadOnly(FALSE);
    m_Edit.LoadFile(lpszPath);
    m_Edit.SetReadOnly(bReadOnly);
    SetPathName(lpszPath, TRUE);
    RebuildBreakLineMap();
    m_Edit.ResetLineColors();
    POSITION pos = GetFirstViewPosition();
    while (pos)
        if (auto* pView = dynamic_cast<C_IDEDisAsmView*>(GetNextView(pos)))
            pView->ResetAfterReload();
    m_Edit.SetModified(FALSE);
}

void C_IDEDisAsmDoc::ResetMarks()
{
    m_bMarksEnabled = FALSE;
    DeleteMarks();
}

void C_IDEDisAsmDoc::RebuildBreakLineMap()
{
    if (!m_bMarksEnabled)
        return;
    C_IDEIceMgr* pIce = IceMgr();
    // The same list loads again: a store that cannot list keeps the marks shown.
    if (m_pBreakLineMapList && m_pBreakLineMapList->m_pIceMgr != pIce)
        DeleteMarks();
    if (!m_pBreakLineMapList)
        m_pBreakLineMapList = new C_IDEBreakLineMapList(&m_Edit, pIce, nullptr);
    m_pBreakLineMapList->Load();
}

int C_IDEDisAsmDoc::GetLineBreakState(int nLine)
{
    return nLine >= 1 && nLine <= m_Edit.GetLineCount() ? ::GetLineBreakState(m_Edit.GetLine(nLine)) : 0;
}

void C_IDEDisAsmDoc::RefreshMarkers()
{
    POSITION pos = GetFirstViewPosition();
    while (pos)
        if (auto* pView = dynamic_cast<C_IDEDisAsmView*>(GetNextView(pos)))
            pView->InvalidateGutter();
}

void C_IDEDisAsmDoc::AfterBreakpointChange(BOOL bChanged)
{
    if (!bChanged)
        return;
    RefreshMarkers();
    SyncSourceBreakpoints();
}

void C_IDEDisAsmDoc::InsertBreakpoint(int nLine)
{
    if (m_bMarksEnabled && m_pBreakLineMapList)
        AfterBreakpointChange(m_pBreakLineMapList->InsertBreakpoint(nLine));
}

void C_IDEDisAsmDoc::RemoveBreakpoint(int nLine)
{
    if (m_bMarksEnabled && m_pBreakLineMapList)
        AfterBreakpointChange(m_pBreakLineMapList->RemoveBreakpoint(nLine));
}

void C_IDEDisAsmDoc::ToggleBreakpointEnable(int nLine)
{
    if (m_pBreakLineMapList)
        AfterBreakpointChange(m_pBreakLineMapList->ToggleBreakpointEnable(nLine));
}

void C_IDEDisAsmDoc::SyncSourceBreakpoints()
{
    CAsmIDEDoc::RebuildAllBreakLineMaps();
}
