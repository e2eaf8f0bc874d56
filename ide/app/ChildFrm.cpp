/*
 * Routes the child frame's close, activation, resize and destroy to its view and to the main
 * frame. A disassembly view can refuse the close and is detached from the debugger first.
 * Switching between windows asks the main frame to check files. A resize refits an editor view's
 * caption. The last child to go clears the caret pane.
 */
#include "ide/app/ChildFrm.h"
#include "ide/app/MainFrm.h"
#include "ide/debugger/IDEDisAsmView.h"
#include "ide/sources/IDEEditorView.h"

IMPLEMENT_DYNCREATE(CChildFrame, TWKMDIChildWnd)

BEGIN_MESSAGE_MAP(CChildFrame, TWKMDIChildWnd)
    ON_WM_CLOSE()
    ON_WM_DESTROY()
    ON_WM_MDIACTIVATE()
    ON_WM_SIZE()
END_MESSAGE_MAP()

CChildFrame::CChildFrame() = default;
CChildFrame::~CChildFrame() = default;

BOOL CChildFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    return TWKMDIChildWnd::PreCreateWindow(cs);
}

void CChildFrame::OnClose()
{
    if (C_IDEDisAsmView* pView = dynamic_cast<C_IDEDisAsmView*>(GetActiveView())) {
        if (!pView->CanCloseWindow())
            return;
        pView->DetachFromDebugger();
    }
    TWKMDIChildWnd::OnClose();
}

void CChildFrame::OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd)
{
    TWKMDIChildWnd::OnMDIActivate(bActivate, pActivateWnd, pDeactivateWnd);
    auto* pMain = dynamic_cast<CMainFrame*>(GetMDIFrame());
    // Only an activation that comes from another child window (pDeactivateWnd set) posts the
    // check.
    if (bActivate && pDeactivateWnd && pMain)
        pMain->RefreshDocumentsSoon();
}

void CChildFrame::OnSize(UINT nType, int cx, int cy)
{
    TWKMDIChildWnd::OnSize(nType, cx, cy);
    if (auto* pView = dynamic_cast<C_IDEEditorView*>(GetActiveView()))
        pView->UpdateDocTitle();
}

void CChildFrame::OnDestroy()
{
    HWND hClient = ::GetParent(m_hWnd);
    auto* pMain = dynamic_cast<CMainFrame*>(GetMDIFrame());
    TWKMDIChildWnd::OnDestroy();
    // Any other child frame still under the MDI client keeps the caret pane's text, so the method
    // returns before clearing it.
    for (HWND h = hClient ? ::GetWindow(hClient, GW_CHILD) : nullptr; h; h = ::GetWindow(h, GW_HWNDNEXT))
        if (h != m_hWnd && dynamic_cast<CMDIChildWnd*>(CWnd::FromHandlePermanent(h)))
            return;
    // Pane 3 is the caret-position pane; the status bar may already be gone while the frame shuts
    // down.
    if (pMain && ::IsWindow(pMain->GetStatusBar()->GetSafeHwnd()))
        pMain->GetStatusBar()->SetPaneText(3, "", TRUE);
}
