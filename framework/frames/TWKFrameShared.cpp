// What the framework's MDI and SDI main frames do alike.
#include "framework/frames/TWKFrameShared.h"
#include "afx/afxres.h"
#include "framework/frames/TWKAuxData.h"
#include "framework/frames/TWKControlBar.h"
#include "framework/frames/TWKCreateObject.h"
#include "framework/frames/TWKDockBar.h"
#include "framework/frames/TWKDockState.h"
#include "framework/frames/TWKMiniDockFrameWnd.h"
#include "framework/frames/TWKWndPlugIn.h"
#include "framework/controls/menus/TWKBmpMenuPlugIn.h"
#include "framework/controls/menus/TWKMenuBarFeature.h"
#include "framework/controls/toolbars/TWKBmpMgr.h"
#include "framework/controls/toolbars/TWKCustomToolBar.h"
#include "framework/controls/toolbars/TWKToolBarManager.h"
#include "framework/persist/TWKStateStore.h"
#include <algorithm>

namespace {
CFrameWnd* EmbeddedFrameOf(TWKEmbeddedFrames* pEmbedded, CControlBar* pBar)
{
    return pEmbedded ? pEmbedded->GetEmbeddedFrame(pBar) : nullptr;
}

void FitEmbedded(TWKEmbeddedFrames* pEmbedded, CFrameWnd* pFrame)
{
    if (pEmbedded && pFrame)
        pEmbedded->FitEmbeddedFrame(pFrame);
}
} // namespace

const TWKEdgeDockBar twkEdgeDockBars[4] = {
    { AFX_IDW_DOCKBAR_TOP, CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM },
    { AFX_IDW_DOCKBAR_BOTTOM, CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP },
    { AFX_IDW_DOCKBAR_LEFT, CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT },
    { AFX_IDW_DOCKBAR_RIGHT, CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT },
};

void TWKCreateEdgeDockBars(CFrameWnd* pFrame, DWORD dwDockStyle, DWORD dwExtra,
                          CDockBar* (*pfnCreate)(CFrameWnd* pFrame))
{
    for (const auto& d : twkEdgeDockBars) {
        if (!(d.dwStyle & dwDockStyle & CBRS_ALIGN_ANY) || pFrame->GetControlBar(d.nID))
            continue;
        CDockBar* pDockBar = pfnCreate(pFrame);
        if (!pDockBar)
            AfxThrowResourceException();
        pDockBar->m_bAutoDelete = TRUE;
        DWORD dwStyle = d.dwStyle | WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
        TWKDockBar* pTWK = pDockBar->IsKindOf(RUNTIME_CLASS(TWKDockBar)) ? static_cast<TWKDockBar*>(pDockBar) : nullptr;
        BOOL bCreated = pTWK ? pTWK->Create(pFrame, dwStyle, dwExtra, d.nID) : pDockBar->Create(pFrame, dwStyle, d.nID);
        // An auto-deleting bar that fails to become a window has freed itself.
        if (!bCreated)
            AfxThrowResourceException();
    }
}

CDockBar* TWKGetDockBar(CFrameWnd* pFrame, UINT nDockBarID)
{
    CControlBar* p = nDockBarID ? pFrame->GetControlBar(nDockBarID) : nullptr;
    return (p && p->IsDockBar()) ? static_cast<CDockBar*>(p) : nullptr;
}

CDockBar* TWKFindDockBarForAlign(CFrameWnd* pFrame, DWORD dwAlign)
{
    for (const auto& d : twkEdgeDockBars)
        if ((d.dwStyle & CBRS_ALIGN_ANY) == (dwAlign & CBRS_ALIGN_ANY))
            if (CDockBar* p = TWKGetDockBar(pFrame, d.nID))
                return p;
    return nullptr;
}

CDockBar* TWKFindPlaceHolder(CFrameWnd* pFrame, CControlBar* pBar)
{
    if (!pBar->m_hWnd)
        return nullptr;
    auto* pHolder = reinterpret_cast<CControlBar*>((UINT_PTR)LOWORD(::GetDlgCtrlID(pBar->m_hWnd)));
    if (!pHolder)
        return nullptr;
    for (const auto& d : twkEdgeDockBars) {
        CDockBar* p = TWKGetDockBar(pFrame, d.nID);
        if (p && p->FindBar(pHolder) > 0)
            return p;
    }
    return nullptr;
}

namespace {
// A shown child window's rectangle in its parent's client coordinates.
CRect ChildRect(HWND hWnd)
{
    CRect rect;
    ::GetWindowRect(hWnd, &rect);
    ::MapWindowPoints(nullptr, ::GetParent(hWnd), reinterpret_cast<LPPOINT>(&rect), 2);
    return rect;
}
} // namespace

TWKChildPlaces::TWKChildPlaces(CWnd* pFrame)
{
    // A hidden frame shows none of its children.
    if (!::IsWindowVisible(pFrame->m_hWnd))
        return;
    for (HWND hChild = ::GetTopWindow(pFrame->m_hWnd); hChild; hChild = ::GetWindow(hChild, GW_HWNDNEXT))
        if (::IsWindowVisible(hChild))
            places.emplace_back(hChild, ChildRect(hChild));
}

namespace {

// The changed region (frame client coordinates) redrawn in one window, or only in its frame.
void RedrawPart(HWND hFrame, HWND hWnd, const CRgn& rgnChanged, UINT nFlags, BOOL bFrameOnly = FALSE)
{
    POINT pt = {0, 0};
    ::MapWindowPoints(hWnd, hFrame, &pt, 1);
    CRgn rgn;
    rgn.CreateRectRgn(0, 0, 0, 0);
    rgn.CopyRgn(&rgnChanged);
    rgn.OffsetRgn(-pt.x, -pt.y);
    if (bFrameOnly) {
        CRect rcClient;
        ::GetClientRect(hWnd, &rcClient);
        CRgn rgnClient;
        rgnClient.CreateRectRgnIndirect(&rcClient);
        rgn.CombineRgn(&rgn, &rgnClient, RGN_DIFF);
    }
    ::RedrawWindow(hWnd, nullptr, (HRGN)rgn.m_hObject, RDW_INVALIDATE | RDW_ERASE | nFlags);
}

// Everything in the changed region paints again but the documents in the MDI area: the area
// moved before the bars, with its bits (CFrameWnd::RepositionBars), and the platform has what
// of them came into view painted (twenty open documents painted again whole, or their themed
// scroll bars drawn again, cost more than all the rest of a layout). Where another window left
// or took a place now in the area, they paint again: the area moved while that window still
// lay there, and the bits there are none of theirs (a dock row made narrower left a
// document's strip blank).
void RedrawChanged(HWND hFrame, const CRgn& rgnChanged, const CRgn& rgnOthers, HWND hMDIClient)
{
    if (!hMDIClient || !::IsChild(hFrame, hMDIClient)) {
        ::RedrawWindow(hFrame, nullptr, (HRGN)rgnChanged.m_hObject,
                       RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
        return;
    }
    TWKRedrawAroundDocuments(hFrame, hMDIClient, rgnChanged, &rgnOthers);
}

} // namespace

void TWKRedrawAroundDocuments(HWND hFrame, HWND hMDIClient, const CRgn& rgnChanged, const CRgn* pDocuments)
{
    // No document open: one pass over everything.
    if (!::GetWindow(hMDIClient, GW_CHILD)) {
        ::RedrawWindow(hFrame, nullptr, (HRGN)rgnChanged.m_hObject, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
        return;
    }
    // The frame does not clip its children: its erase would cover the documents' windows,
    // which are not all painted again.
    CRgn rgnFrame;
    rgnFrame.CreateRectRgn(0, 0, 0, 0);
    rgnFrame.CopyRgn(&rgnChanged);
    CRect rcArea;
    ::GetWindowRect(hMDIClient, &rcArea);
    ::MapWindowPoints(nullptr, hFrame, reinterpret_cast<LPPOINT>(&rcArea), 2);
    CRgn rgnArea;
    rgnArea.CreateRectRgnIndirect(&rcArea);
    rgnFrame.CombineRgn(&rgnFrame, &rgnArea, RGN_DIFF);
    // The frame and the bars around the area in one pass (the bars lie beside the area).
    ::RedrawWindow(hFrame, nullptr, (HRGN)rgnFrame.m_hObject, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    // The area clips its children: its erase leaves the documents' windows alone.
    RedrawPart(hFrame, hMDIClient, rgnChanged, RDW_FRAME | RDW_NOCHILDREN);
    CRect rectDocuments;
    if (!pDocuments || pDocuments->GetRgnBox(&rectDocuments) == NULLREGION)
        return;
    for (HWND hDoc = ::GetWindow(hMDIClient, GW_CHILD); hDoc; hDoc = ::GetWindow(hDoc, GW_HWNDNEXT)) {
        // The document's frame erases its client area over its windows (it does not clip
        // them): only its caption and edges, then what is inside.
        RedrawPart(hFrame, hDoc, *pDocuments, RDW_FRAME | RDW_NOCHILDREN, TRUE);
        for (HWND hIn = ::GetWindow(hDoc, GW_CHILD); hIn; hIn = ::GetWindow(hIn, GW_HWNDNEXT))
            RedrawPart(hFrame, hIn, *pDocuments, RDW_ALLCHILDREN);
    }
}

void TWKRedrawAfterLayout(CFrameWnd* pFrame, CRect& rectLastInside, const TWKChildPlaces& before, HWND hMDIClient)
{
    HWND hWnd = pFrame->m_hWnd;
    // A hidden frame has nothing on the screen to redraw: its showing paints it whole, and
    // its first layout once shown redraws all of it.
    if (!::IsWindowVisible(hWnd)) {
        rectLastInside.SetRectEmpty();
        return;
    }
    if (rectLastInside.Width() > 0 && rectLastInside.Height() > 0) {
        // Later layouts redraw what the dock bars marked ...
        for (HWND hChild = ::GetTopWindow(hWnd); hChild; hChild = ::GetWindow(hChild, GW_HWNDNEXT)) {
            CWnd* p = CWnd::FromHandlePermanent(hChild);
            if (p && p->IsKindOf(RUNTIME_CLASS(TWKDockBar)))
                static_cast<TWKDockBar*>(p)->RedrawPendingBars();
        }
        // ... and every place a bar or the pane left or took, with all in it: a moved
        // window shows bits copied from its old place (where a sibling may have shown
        // meanwhile), a shrunk one keeps its old edges, and the frame, which does not
        // clip its children, erases what it uncovered after they have moved in.
        CRgn rgnChanged, rgnOthers;
        rgnChanged.CreateRectRgn(0, 0, 0, 0);
        rgnOthers.CreateRectRgn(0, 0, 0, 0);
        TWKChildPlaces after(pFrame);
        auto addChanged = [&](const TWKChildPlaces& from, const TWKChildPlaces& to) {
            for (const auto& place : from.places) {
                auto it = std::find_if(to.places.begin(), to.places.end(),
                                       [&place](const std::pair<HWND, CRect>& p) { return p.first == place.first; });
                if (it == to.places.end() || it->second != place.second) {
                    CRgn rgn;
                    rgn.CreateRectRgnIndirect(&place.second);
                    rgnChanged.CombineRgn(&rgnChanged, &rgn, RGN_OR);
                    if (place.first != hMDIClient)
                        rgnOthers.CombineRgn(&rgnOthers, &rgn, RGN_OR);
                }
            }
        };
        addChanged(before, after);
        addChanged(after, before);
        CRect rectBox;
        if (rgnChanged.GetRgnBox(&rectBox) != NULLREGION)
            RedrawChanged(hWnd, rgnChanged, rgnOthers, hMDIClient);
    } else {
        ::RedrawWindow(hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    }
    CRect rect;
    pFrame->RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, CFrameWnd::reposQuery, &rect, nullptr, TRUE);
    rectLastInside = rect;
}

BOOL TWKEraseAroundChildren(CFrameWnd* pFrame, CDC* pDC)
{
    const int nSaved = ::SaveDC(pDC->m_hDC);
    for (HWND hChild = ::GetTopWindow(pFrame->m_hWnd); hChild; hChild = ::GetWindow(hChild, GW_HWNDNEXT))
        if (::IsWindowVisible(hChild)) {
            const CRect rect = ChildRect(hChild);
            ::ExcludeClipRect(pDC->m_hDC, rect.left, rect.top, rect.right, rect.bottom);
        }
    const BOOL bErased = (BOOL)pFrame->DefWindowProc(WM_ERASEBKGND, (WPARAM)pDC->m_hDC, 0);
    // The paint that follows uses the same DC.
    ::RestoreDC(pDC->m_hDC, nSaved);
    return bErased;
}

void TWKRedrawAfterPreview(CFrameWnd* pFrame, BOOL bPreview)
{
    if (!bPreview && pFrame->m_hWnd)
        ::RedrawWindow(pFrame->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

// ---- showing and floating bars

void TWKShowControlBar(CFrameWnd* pFrame, CControlBar* pBar, BOOL bShow, BOOL bDelay)
{
    // A bar coming into a row of shown bars takes its share there before the layout that
    // shows it: anchored at the share it had before, it took that much from the others
    // however many had come meanwhile.
    TWKDockBar* pDockBar = (bShow && pBar) ? TWKAsDockBar(pBar->m_pDockBar) : nullptr;
    const BOOL bShared = pDockBar && pDockBar->ShareRowWith(pBar);
    pFrame->CFrameWnd::ShowControlBar(pBar, bShow, bDelay);
    if (pBar && !bShared)
        if (TWKDockBar* pDock = TWKAsDockBar(pBar->m_pDockBar))
            pDock->SetAnchorBar(pBar);
    // A floating bar shown again shows whole, wherever its frame was left.
    if (bShow && !bDelay && pBar && pBar->m_hWnd && pBar->IsFloating())
        if (auto* pFloat = dynamic_cast<TWKMiniDockFrameWnd*>(pBar->GetParentFrame()))
            pFloat->KeepOnWorkArea();
}

TWKMiniDockFrameWnd* TWKLoneFloatingFrame(CControlBar* pBar, DWORD dwStyle)
{
    CDockBar* pDockBar = pBar->m_pDockBar;
    if (!pBar->m_pDockSite || !pDockBar || !pDockBar->m_bFloating || pDockBar->GetDockedCount() != 1
        || !(pDockBar->m_dwStyle & dwStyle & CBRS_ALIGN_ANY))
        return nullptr;
    CWnd* pFrame = pDockBar->GetParent();
    return (pFrame && pFrame->IsKindOf(RUNTIME_CLASS(TWKMiniDockFrameWnd))) ? static_cast<TWKMiniDockFrameWnd*>(pFrame)
                                                                            : nullptr;
}

DWORD TWKFloatingStyle(CControlBar* pBar, DWORD dwStyle)
{
    if (pBar->GetBarStyle() & CBRS_SIZE_DYNAMIC) {
        dwStyle |= CBRS_SIZE_DYNAMIC;
        if (dwStyle & CBRS_ORIENT_VERT)
            dwStyle = (dwStyle & ~CBRS_ALIGN_ANY) | CBRS_ALIGN_TOP;
    }
    return dwStyle;
}

// The frame paints at once what a bar that left it, or a floating frame that moved off it,
// uncovered: its paint would wait behind the messages the new floating frame brings (on a
// desktop with a window manager, a visible while), the place left blank.
static void PaintWhatTheFloatUncovered(CFrameWnd* pFrame)
{
    if (pFrame && pFrame->m_hWnd && pFrame->IsWindowVisible())
        pFrame->RedrawWindow(nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void TWKFloatControlBar(CFrameWnd* pFrame, CControlBar* pBar, CPoint point, DWORD dwStyle,
                        TWKEmbeddedFrames* pEmbedded)
{
    if (!pBar)
        return;
    // Already alone in a floating frame of that kind: a pure move, no notification.
    if (TWKMiniDockFrameWnd* pFloat = TWKLoneFloatingFrame(pBar, dwStyle)) {
        pFloat->RecalcLayoutAt(point.x, point.y, TRUE);
        FitEmbedded(pEmbedded, EmbeddedFrameOf(pEmbedded, pBar));
        pFloat->UpdateWindow();
        PaintWhatTheFloatUncovered(pFrame);
        return;
    }
    TWKFloatInNewFrame(pFrame, pBar, point, dwStyle, FALSE, pEmbedded);
}

void TWKFloatInNewFrame(CFrameWnd* pFrame, CControlBar* pBar, CPoint point, DWORD dwStyle, BOOL bReFloat,
                        TWKEmbeddedFrames* pEmbedded)
{
    TWKControlBar* pTWK = TWKAsControlBar(pBar);
    if (pTWK)
        pTWK->NotifyBeforeFloat();
    dwStyle = TWKFloatingStyle(pBar, dwStyle);
    CMiniDockFrameWnd* pFloat = pFrame->CreateFloatingFrame(dwStyle);
    if (!pFloat->GetOwner())
        pFloat->SetOwner(pBar);
    CDockBar* pDockBar = pFloat->GetDockBar();
    if (TWKDockBar* pTWKDockBar = TWKAsDockBar(pDockBar)) {
        if (bReFloat)
            pTWKDockBar->ReDockControlBar(pBar, nullptr);
        else
            pTWKDockBar->DockControlBar(pBar, nullptr);
    } else if (bReFloat) {
        pDockBar->CDockBar::ReDockControlBar(pBar, nullptr);
    } else {
        pDockBar->CDockBar::DockControlBar(pBar, nullptr);
    }
    if (pTWK && !(pTWK->GetExBarStyle() & CBX_FIXEDSIZE))
        pFloat->ModifyStyle(MFS_4THICKFRAME, MFS_THICKFRAME | WS_THICKFRAME, SWP_NOSIZE | SWP_NOMOVE);
    CFrameWnd* pEmbeddedFrame = EmbeddedFrameOf(pEmbedded, pBar);
    if (pEmbeddedFrame)
        pEmbedded->SetEmbeddedFrameStyle(pEmbeddedFrame, TRUE);
    if (pFloat->IsKindOf(RUNTIME_CLASS(TWKMiniDockFrameWnd)))
        static_cast<TWKMiniDockFrameWnd*>(pFloat)->RecalcLayoutAt(point.x, point.y, TRUE);
    else
        pFloat->SetWindowPos(nullptr, point.x, point.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (bReFloat || (pBar->GetStyle() & WS_VISIBLE)) {
        pFloat->ShowWindow(SW_SHOWNA);
        pFloat->UpdateWindow();
    }
    FitEmbedded(pEmbedded, pEmbeddedFrame);
    PaintWhatTheFloatUncovered(pFrame);
    if (pTWK)
        pTWK->OnAfterFloat();
}

// ---- saved layouts

void TWKShowFloatsWithFrame(CFrameWnd* pFrame)
{
    // Floating frames restored while the frame was hidden show once it is on the screen: shown
    // before it, a window manager took them for windows of their own, not the frame's, and put
    // them behind it whenever it came up (a menu or a box opened).
    for (POSITION pos = pFrame->m_listControlBars.GetHeadPosition(); pos;) {
        auto* pBar = static_cast<CControlBar*>(pFrame->m_listControlBars.GetNext(pos));
        if (!pBar->m_hWnd || !pBar->IsDockBar() || !static_cast<CDockBar*>(pBar)->m_bFloating)
            continue;
        CFrameWnd* pHost = pBar->GetParentFrame();
        if (pHost && pHost != pFrame && pHost->IsKindOf(RUNTIME_CLASS(CMiniDockFrameWnd)) && !pHost->IsWindowVisible()
            && ::GetWindow(pHost->m_hWnd, GW_OWNER) == pFrame->m_hWnd
            && static_cast<CDockBar*>(pBar)->GetDockedVisibleCount() > 0)
            pHost->ShowWindow(SW_SHOWNA);
    }
}

void TWKLoadBarState(CFrameWnd* pFrame, TWKControlBarManager* pManager, CPtrList* pCreatedBars,
                     LPCSTR lpszProfileName)
{
    TWKDockState state(pManager);
    state.m_pCreatedBars = pCreatedBars;
    // Bars re-created while loading look for their main window.
    if (CWinThread* pThread = AfxGetThread())
        if (!pThread->m_pMainWnd)
            pThread->m_pMainWnd = pFrame;
    {
        // The layout's sections read in one pass.
        TWKProfileTreeScope scope(AfxGetApp(), lpszProfileName);
        state.LoadState(lpszProfileName);
    }
    state.SetDockState(pFrame);
}

void TWKSaveBarState(CFrameWnd* pFrame, TWKControlBarManager* pManager, LPCSTR lpszProfileName)
{
    TWKDockState state(pManager);
    if (state.GetDockState(pFrame)) {
        state.CleanBarIDs();
        // What the layout's sections hold already is not written again.
        TWKProfileTreeScope scope(AfxGetApp(), lpszProfileName);
        state.SaveState(lpszProfileName);
    }
}

void TWKSetDockState(CFrameWnd* pFrame, CDockState& state)
{
    if (auto* pState = dynamic_cast<TWKDockState*>(&state))
        pState->SetDockState(pFrame);
}

void TWKGetDockState(CFrameWnd* pFrame, CDockState& state)
{
    if (auto* pState = dynamic_cast<TWKDockState*>(&state))
        pState->GetDockState(pFrame);
}

void TWKDeleteObjects(CPtrList& list)
{
    for (POSITION pos = list.GetHeadPosition(); pos;)
        delete static_cast<CObject*>(list.GetNext(pos));
    list.RemoveAll();
}

// ---- the toolbar manager's rules

TWKToolBarManager* TWKConfigModeManager(TWKControlBarManager* pManager)
{
    auto* pToolBars = dynamic_cast<TWKToolBarManager*>(pManager);
    return (pToolBars && pToolBars->InConfigMode()) ? pToolBars : nullptr;
}

void TWKIdleLayoutWhileCustomising(CFrameWnd* pFrame, TWKControlBarManager* pManager, UINT nWhy)
{
    if (nWhy == MSGF_DIALOGBOX && (pFrame->m_nIdleFlags & CFrameWnd::idleLayout) && TWKConfigModeManager(pManager)) {
        pFrame->RecalcLayout((pFrame->m_nIdleFlags & CFrameWnd::idleNotify) != 0);
        pFrame->UpdateWindow();
    }
}

void TWKUpdateBarsUnderModal(CFrameWnd* pFrame, UINT nWhy)
{
    if (nWhy == MSGF_DIALOGBOX)
        TWKUpdateBarsNow(pFrame);
}

void TWKUpdateBarsDisabled(CFrameWnd* pFrame, BOOL bEnable)
{
    // A box that sends no idle message (the system's message box under Wine) disables its
    // owner first: the bars are drawn as the commands are then, all the while it is up.
    if (!bEnable)
        TWKUpdateBarsNow(pFrame);
}

void TWKUpdateBarsNow(CFrameWnd* pFrame)
{
    // A system box's loop runs none of our idle work: without this the bars keep the states
    // the commands had before whatever the box follows (a debugger closed, say).
    for (POSITION pos = pFrame->m_listControlBars.GetHeadPosition(); pos;) {
        auto* pBar = static_cast<CControlBar*>(pFrame->m_listControlBars.GetNext(pos));
        if (::IsWindow(pBar->GetSafeHwnd()))
            pBar->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
    }
}

void TWKFrameSysColorChange(CFrameWnd* pFrame)
{
    twkAuxData.UpdateSysColors();
    pFrame->Default();
    // Toolbar images are mapped to the button colours: load them in the new ones.
    for (POSITION pos = pFrame->m_listControlBars.GetHeadPosition(); pos;) {
        auto* pBar = static_cast<CControlBar*>(pFrame->m_listControlBars.GetNext(pos));
        if (pBar->IsKindOf(RUNTIME_CLASS(TWKCustomToolBar)))
            static_cast<TWKCustomToolBar*>(pBar)->GetBmpMgr()->ReloadBitmaps(TRUE);
    }
}

// ---- plug-ins

BOOL TWKIsWindows4()
{
    return LOBYTE(LOWORD(::GetVersion())) >= 4;
}

TWKBmpMenuPlugIn* TWKAsBmpMenuPlugIn(TWKWndPlugIn* pPlugIn)
{
    return (pPlugIn && pPlugIn->IsKindOf(RUNTIME_CLASS(TWKBmpMenuPlugIn))) ? static_cast<TWKBmpMenuPlugIn*>(pPlugIn)
                                                                           : nullptr;
}

void TWKInstallMenuPlugIn(CFrameWnd* pFrame, TWKMenuBar* pMenuBar, BOOL bBmpMenus, TWKControlBarManager* pManager,
                          TWKWndPlugIn*& rpMenuPlugIn)
{
    if (rpMenuPlugIn)
        return;
    if (pMenuBar) {
        rpMenuPlugIn = TWKInstallMenuBarFeature(pFrame, pMenuBar);
        if (!rpMenuPlugIn)
            return;
    } else if (bBmpMenus) {
        auto* pPlugIn = new TWKBmpMenuPlugIn(TRUE);
        if (!pPlugIn->PlugInTo(pFrame)) {
            delete pPlugIn;
            return;
        }
        rpMenuPlugIn = pPlugIn;
    }
    TWKBmpMenuPlugIn* pBmpPlugIn = TWKAsBmpMenuPlugIn(rpMenuPlugIn);
    if (pBmpPlugIn && bBmpMenus && pManager && pManager->IsKindOf(RUNTIME_CLASS(TWKToolBarManager)))
        pBmpPlugIn->SetBmpMgr(static_cast<TWKToolBarManager*>(pManager)->GetBmpMgr());
}

void TWKLoadMenuBarMenu(CFrameWnd* pFrame, UINT nIDResource, HMENU& rhMenuBarMenu)
{
    if (HMENU hMenu = ::GetMenu(pFrame->m_hWnd)) {
        ::SetMenu(pFrame->m_hWnd, nullptr);
        ::DestroyMenu(hMenu);
    }
    pFrame->m_hMenuDefault = nullptr;
    if (rhMenuBarMenu)
        ::DestroyMenu(rhMenuBarMenu);
    rhMenuBarMenu = ::LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(nIDResource));
}

BOOL TWKMenuPlugInTakes(TWKWndPlugIn*& rpMenuPlugIn, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message == WM_DESTROY) {
        // The menu plug-in must not see the frame's last messages.
        delete rpMenuPlugIn;
        rpMenuPlugIn = nullptr;
    }
    if (!rpMenuPlugIn)
        return FALSE;
    *pResult = 0;
    rpMenuPlugIn->OnWndMsg(message, wParam, lParam, pResult);
    if (!rpMenuPlugIn->m_bHandled)
        return FALSE;
    rpMenuPlugIn->m_bHandled = FALSE;
    return TRUE;
}

void TWKMenuPlugInAfter(TWKWndPlugIn* pMenuPlugIn, BOOL bBmpMenus, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The frame has updated the popup's commands: draw them with images.
    if (message == WM_INITMENUPOPUP && bBmpMenus)
        if (TWKBmpMenuPlugIn* pPlugIn = TWKAsBmpMenuPlugIn(pMenuPlugIn))
            pPlugIn->HandleInitMenuPopup((HMENU)wParam, lParam);
}

BOOL TWKMenuPlugInPreTranslate(TWKWndPlugIn* pMenuPlugIn, TWKControlBarManager* pManager, MSG* pMsg)
{
    if (pMenuPlugIn && pMenuPlugIn->PreTranslateMessage(pMsg))
        return TRUE;
    // The frame stays while its toolbars are being customised.
    return pMsg->message == WM_SYSCOMMAND && (pMsg->wParam & 0xFFF0) == SC_CLOSE && TWKConfigModeManager(pManager);
}

TWKWndPlugIn* TWKCreateFramePlugIn(CWnd* pFrame, TWKWndPlugIn*& rpPlugIn, DWORD dwValue1, DWORD dwValue2,
                                   CRuntimeClass* pClass, DWORD dwValue3)
{
    TWKWndPlugIn* pPlugIn = TWKCreateObject<TWKWndPlugIn>(pClass, RUNTIME_CLASS(TWKWndPlugIn));
    if (!pPlugIn)
        return nullptr;
    delete rpPlugIn;
    rpPlugIn = pPlugIn;
    if (pPlugIn->IsKindOf(RUNTIME_CLASS(TWKFramePlugIn)))
        static_cast<TWKFramePlugIn*>(pPlugIn)->OnCreatePlugIn(dwValue1, dwValue2, 0x80000001, dwValue3);
    if (!rpPlugIn->PlugInTo(pFrame)) {
        delete rpPlugIn;
        rpPlugIn = nullptr;
    }
    return rpPlugIn;
}

BOOL TWKFramePlugInCmdMsg(TWKWndPlugIn* pPlugIn, UINT nID, int nCode, void* pExtra,
                          AFX_CMDHANDLERINFO* pHandlerInfo, BOOL* pbResult)
{
    if (!pPlugIn)
        return FALSE;
    BOOL bResult = pPlugIn->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    if (!pPlugIn->m_bHandled)
        return FALSE;
    pPlugIn->m_bHandled = FALSE;
    *pbResult = bResult;
    return TRUE;
}
