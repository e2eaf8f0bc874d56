// The main frame's commands and message routing: menus that change with the
// project and debugging, tooltips, the find box and its history, the edit
// commands for the output and debug windows, toolbar switches, page setup and
// the mouse-wheel hook.
#include "ide/app/MainFrm.h"
#include "support/config/CUPath.h"
#include "support/ui/CUMsgHandler.h"
#include "framework/controls/dialogs/TWKUserTool.h"
#include "ide/tools/IDEToolsMgr.h"
#include "ide/sources/FindInFiles.h"
#include "editor/window/OEPageSetupDlg.h"
#include "editor/window/TWKEditView.h"
#include "framework/controls/menus/TWKBmpMenuPlugIn.h"
#include "framework/controls/menus/TWKMenuBar.h"
#include "framework/controls/toolbars/TWKBmpMgr.h"
#include "framework/controls/toolbars/TWKCustomToolBar.h"
#include "framework/controls/toolbars/TWKToolBarManager.h"
#include "framework/controls/toolbars/TWKWndBtn.h"
#include "ide/debugger/IDEDisAsmView.h"
#include "ide/app/AsmIDE.h"
#include "support/text/TextHelpers.h"

namespace {

CString WithoutAmpersands(CString str)
{
    str.Remove('&');
    return str;
}

// By the name as shown: the letters are no part of it.
int FindItemByName(TWKBmpMenuPlugIn* pPlugIn, HMENU hMenu, LPCSTR lpszName)
{
    CString strName = WithoutAmpersands(lpszName);
    int nCount = ::GetMenuItemCount(hMenu);
    for (int i = 0; i < nCount; i++)
        if (TWKMenuItemName(TWKMenuItemText(pPlugIn, hMenu, i)).CompareNoCase(strName) == 0)
            return i;
    return -1;
}

void RemoveTrailingSeparator(HMENU hMenu)
{
    int nCount = ::GetMenuItemCount(hMenu);
    if (nCount > 0 && (::GetMenuState(hMenu, nCount - 1, MF_BYPOSITION) & MF_SEPARATOR))
        ::DeleteMenu(hMenu, nCount - 1, MF_BYPOSITION);
}

BOOL IsLiveWindow(CWnd* pWnd)
{
    return pWnd && ::IsWindow(pWnd->m_hWnd);
}

// The focus lies in the bar or is the bar.
BOOL HasFocusIn(CWnd& wnd)
{
    HWND hFocus = ::GetFocus();
    return hFocus && wnd.m_hWnd && (hFocus == wnd.m_hWnd || ::IsChild(wnd.m_hWnd, hFocus));
}

// The wizard commands of the Project popup by wizard kind.
struct Wizard {
    UINT nID;
    DWORD dwKind;
};
const Wizard kWizards[] = { { ID_PROJECT_WIZARD1, 1 }, { ID_PROJECT_WIZARD2, 2 }, { ID_PROJECT_WIZARD4, 4 } };

} // namespace

// ---- framework overrides

BOOL CMainFrame::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // A close held during a read that a command made (a download, a build question's scan) is
    // carried out once the command is done, unless the command ended the frame.
    struct AfterCommand {
        CMainFrame* pFrame;
        HWND hWnd;
        ~AfterCommand()
        {
            if (hWnd && ::IsWindow(hWnd) && CWnd::FromHandlePermanent(hWnd) == pFrame && pFrame->m_bCloseAfterLoad)
                pFrame->TakeHeldAfterLoad();
        }
    } after{ this, nCode == CN_COMMAND && !pHandlerInfo ? m_hWnd : nullptr };
    // While the board reads a download the window answers, but nothing may change what it
    // reads or who holds it: the commands are off (a step or Run waits for the start instead).
    // The menu bar's own buttons only open menus, whose items are held: held themselves, they
    // stayed disabled after the hold (nothing else enables them), and File > Exit with them.
    const bool bMenuBarButton = nID >= TWK_MENUBTN_FIRSTID || nID == TWK_CAPTIONBTN_ID;
    if (IsHoldingCommands() && (nCode == CN_COMMAND || nCode == (int)CN_UPDATE_COMMAND_UI)
        && !QueuesDebugCommand(nID) && !bMenuBarButton) {
        // File > Exit is held as the frame's close is, and carried out after the read.
        // A command another program sends is tested first: enabled, it is held below.
        if (nCode == (int)CN_UPDATE_COMMAND_UI && !pHandlerInfo)
            static_cast<CCmdUI*>(pExtra)->Enable(nID == ID_APP_EXIT || ::InSendMessage());
        else if (nCode == CN_COMMAND && !pHandlerInfo && nID == ID_APP_EXIT)
            HoldCloseForLoad();
        else if (nCode == CN_COMMAND && !pHandlerInfo && ::InSendMessage()) {
            // Another program's command (the user's keys and clicks wait as input does): it
            // cannot be told to wait, so it is carried out after the work, once.
            if (std::find(m_heldSentCommands.begin(), m_heldSentCommands.end(), nID) == m_heldSentCommands.end())
                m_heldSentCommands.push_back(nID);
        } else if (nCode == CN_COMMAND && !pHandlerInfo) {
            ::MessageBeep(MB_ICONEXCLAMATION);
            CString strText;
            strText.LoadString(m_nOpeningDocuments > 0 ? IDS_DOCUMENTS_OPENING
                               : m_nAnsweringWork > 0  ? IDS_FILES_READING
                                                       : IDS_DEBUG_STARTING);
            SetMessageText(strText);
        }
        return TRUE;
    }
    // The file tree's commands and popup ranges belong to the project window.
    if (C_IDEProjectWnd::IsOwnCommand(nID) && m_wndProjectWnd.m_hWnd
        && m_wndProjectWnd.OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    if (TWKMDIFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return OnDebugCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CMainFrame::PreTranslateMessage(MSG* pMsg)
{
    // A press inside the frame after the manager's offer: the offer was that click's.
    if (pMsg->message == WM_LBUTTONDOWN || pMsg->message == WM_RBUTTONDOWN || pMsg->message == WM_MBUTTONDOWN)
        m_bOfferPending = FALSE;
    if (m_hProjectAccel && pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST
        && ::TranslateAcceleratorA(m_hWnd, m_hProjectAccel, pMsg))
        return TRUE;
    return TWKMDIFrameWnd::PreTranslateMessage(pMsg);
}

void CMainFrame::GetMessageString(UINT nID, CString& rMessage) const
{
    if (nID >= ID_ICE_ACTION_FIRST && nID <= ID_ICE_ACTION_LAST + 1) {
        CString strName;
        rMessage.Empty();
        if (GetIceAction(nID, &strName, nullptr))
            rMessage.Format("Execute %s action", (LPCSTR)strName);
        return;
    }
    TWKMDIFrameWnd::GetMessageString(nID, rMessage);
}

BOOL CMainFrame::OnToolTipText(UINT, NMHDR* pNMHDR, LRESULT* pResult)
{
    UINT nID = AfxGetToolTipCommandId(pNMHDR);
    CString strName;
    ACCEL accel = {};
    if (nID >= ID_ICE_ACTION_FIRST && nID <= ID_ICE_ACTION_LAST && GetIceAction(nID, &strName, &accel)) {
        CString strAccel;
        GetAccelText(accel, strAccel);
        if (!strAccel.IsEmpty())
            strName += " (" + strAccel + ")";
        AfxSetToolTipText(pNMHDR, strName.Left(79));
        *pResult = 0;
        return TRUE;
    }
    if (m_pToolsMgr && m_pToolsMgr->GetToolTipText(nID, pNMHDR, pResult))
        return TRUE;
    return CFrameWnd::OnToolTipText(nID, pNMHDR, pResult);
}

void CMainFrame::SwapMenu(UINT nID)
{
    if (IsDebugging())
        nID = IDR_DISASMTYPE;
    TWKMDIFrameWnd::SwapMenu(nID);

    CMenu* pProject = FindPopup("&Project", TRUE, TRUE);
    BOOL bWanted[_countof(kWizards)] = {};
    for (size_t i = 0; i < _countof(kWizards); i++)
        bWanted[i] = m_pProjectMgr && m_bProjectOpen && m_pProjectMgr->IsWizardAvailable(kWizards[i].dwKind);

    if (pProject) {
        HMENU hPopup = pProject->m_hMenu;
        TWKBmpMenuPlugIn* pPlugIn = GetBmpMenuPlugIn();
        // Texts from the frame's menu resource, else the string table; the resource is loaded
        // only for an item to add.
        HMENU hResource = nullptr;
        HMENU hResProject = nullptr;
        auto loadResourceProject = [&]() {
            if (hResource)
                return;
            hResource = ::LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDR_MAINFRAME));
            for (int i = 0; hResource && i < ::GetMenuItemCount(hResource); i++) {
                char sz[64] = "";
                ::GetMenuStringA(hResource, i, sz, sizeof sz, MF_BYPOSITION);
                if (lstrcmpiA(sz, "&Project") == 0)
                    hResProject = ::GetSubMenu(hResource, i);
            }
        };
        for (size_t i = 0; i < _countof(kWizards); i++) {
            UINT nCmd = kWizards[i].nID;
            BOOL bPresent = ::GetMenuState(hPopup, nCmd, MF_BYCOMMAND) != (UINT)-1;
            if (!bWanted[i] && bPresent) {
                ::DeleteMenu(hPopup, nCmd, MF_BYCOMMAND);
            } else if (bWanted[i] && !bPresent) {
                // After "&Options..." and the wizard items already there.
                int nPos = FindItemByName(pPlugIn, hPopup, "&Options...");
                if (nPos < 0)
                    nPos = ::GetMenuItemCount(hPopup) - 1;
                while (nPos + 1 < ::GetMenuItemCount(hPopup)) {
                    UINT nNext = ::GetMenuItemID(hPopup, nPos + 1);
                    BOOL bWizard = FALSE;
                    for (const Wizard& w : kWizards)
                        bWizard |= w.nID == nNext;
                    if (!bWizard)
                        break;
                    nPos++;
                }
                char sz[128] = "";
                CString strText;
                loadResourceProject();
                if (hResProject && ::GetMenuStringA(hResProject, nCmd, sz, sizeof sz, MF_BYCOMMAND) > 0) {
                    strText = sz;
                } else {
                    strText.LoadString(nCmd);
                    int nNewLine = strText.Find('\n');
                    if (nNewLine >= 0)
                        strText = strText.Mid(nNewLine + 1);
                }
                ::InsertMenuA(hPopup, nPos + 1, MF_BYPOSITION | MF_STRING, nCmd, strText);
            }
        }
        if (hResource)
            ::DestroyMenu(hResource);
    }

    // The File toolbar follows the menu.
    TWKCustomToolBar* pFile = m_pToolBarMgr ? m_pToolBarMgr->GetToolBar(IDW_FILE_TOOLBAR) : nullptr;
    if (pFile && ::IsWindow(pFile->m_hWnd)) {
        BOOL bChanged = FALSE;
        TWKBmpMgr* pBmpMgr = pFile->GetBmpMgr();
        for (size_t i = 0; i < _countof(kWizards); i++) {
            int nIndex = pFile->CommandToIndex(kWizards[i].nID);
            // A button needs an image to show: a wizard without one stays a menu item only.
            HBITMAP hImage = nullptr;
            int nImage = -1;
            BOOL bImage = pBmpMgr && pBmpMgr->GetBitmap(kWizards[i].nID, &hImage, &nImage);
            if (bWanted[i] && bImage && nIndex < 0) {
                pFile->InsertButton(pFile->GetButtonCount(), kWizards[i].nID, FALSE);
                bChanged = TRUE;
            } else if ((!bWanted[i] || !bImage) && nIndex >= 0) {
                pFile->RemoveButton(nIndex);
                bChanged = TRUE;
            }
        }
        if (bChanged)
            RecalcLayout();
    }
    // The emulator's actions stand in the Debug menu whenever the Debug toolbar shows them:
    // a swapped menu comes from its resource without them.
    DWORD dwCount = 0;
    if (m_pIceMgr && m_mapProjectButtons.Lookup(IDW_DEBUG_TOOLBAR, dwCount))
        AppendIceActionMenuItems();
}

// ---- menus

CMenu* CMainFrame::FindPopup(LPCSTR lpszTitle, BOOL bNoCase, BOOL bKeepAmpersands)
{
    HMENU hMenu = GetCurrentMenu();
    if (!hMenu)
        return nullptr;
    TWKBmpMenuPlugIn* pPlugIn = GetBmpMenuPlugIn();
    int nCount = ::GetMenuItemCount(hMenu);
    for (int i = 0; i < nCount; i++) {
        HMENU hPopup = ::GetSubMenu(hMenu, i);
        if (!hPopup)
            continue;
        CString strText = TWKMenuItemText(pPlugIn, hMenu, i);
        if (!bKeepAmpersands)
            strText = WithoutAmpersands(strText);
        if (bNoCase ? strText.CompareNoCase(lpszTitle) == 0 : strText == lpszTitle)
            return CMenu::FromHandle(hPopup);
    }
    return nullptr;
}

void CMainFrame::RedrawMenuBar()
{
    if (m_pMenuBar && ::IsWindow(m_pMenuBar->m_hWnd))
        m_pMenuBar->Invalidate();
    else if (::GetMenu(m_hWnd))
        DrawMenuBar();
}

void CMainFrame::OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu)
{
    TWKMDIFrameWnd::OnInitMenuPopup(pPopupMenu, nIndex, bSysMenu);
    if (bSysMenu)
        return;
    // The Tools popup shows the tool set of this moment.
    if (m_pToolsMgr)
        m_pToolsMgr->BuildToolsMenu(pPopupMenu, nIndex, bSysMenu);
    if (m_bUserDefinedEditor) {
        HMENU hMenu = GetCurrentMenu();
        TWKBmpMenuPlugIn* pPlugIn = GetBmpMenuPlugIn();
        for (int i = 0; hMenu && i < ::GetMenuItemCount(hMenu); i++) {
            HMENU hPopup = ::GetSubMenu(hMenu, i);
            if (!hPopup || TWKMenuItemText(pPlugIn, hMenu, i).Find("Tool") < 0)
                continue;
            // Without a rebuild of the popup the item may be there already.
            if (::GetMenuState(hPopup, ID_TOOLS_RESOURCE_OPTIONS, MF_BYCOMMAND) == (UINT)-1)
                ::AppendMenuA(hPopup, MF_STRING, ID_TOOLS_RESOURCE_OPTIONS, "Resource &Options");
            if (m_pToolsMgr)
                m_pToolsMgr->GiveToolMnemonics(hPopup);
            RedrawMenuBar();
            break;
        }
    }
    if (m_bTemplateProject && !m_strProjectPath.IsEmpty())
        ModifyMenuItem("File", "SaveAs Te&mplate", MENUITEM_ENSURE, 4, ID_FILE_SAVEAS_TEMPLATE);
    // Recent File and Recent Project are grey while their lists are empty: opened, each
    // showed only its grey "(none)".
    auto* pApp = dynamic_cast<CAsmIDEApp*>(AfxGetApp());
    HMENU hPopup = pPopupMenu ? pPopupMenu->m_hMenu : nullptr;
    for (int i = 0; pApp && hPopup && i < ::GetMenuItemCount(hPopup); i++) {
        HMENU hSub = ::GetSubMenu(hPopup, i);
        UINT nFirst = hSub ? ::GetMenuItemID(hSub, 0) : 0;
        CRecentFileList* pList = nFirst == ID_FILE_MRU_FILE1      ? pApp->m_pRecentFileList
                                 : nFirst == ID_FILE_MRU_PROJECT1 ? pApp->m_pRecentProjectList
                                                                  : nullptr;
        if (nFirst == ID_FILE_MRU_FILE1 || nFirst == ID_FILE_MRU_PROJECT1)
            ::EnableMenuItem(hPopup, (UINT)i,
                             MF_BYPOSITION | (pList && pList->GetSize() > 0 && !(*pList)[0].IsEmpty() ? MF_ENABLED : MF_GRAYED));
    }
}

void CMainFrame::OnContextMenu(CWnd* pWnd, CPoint point)
{
    // The toolbars' and docking bars' popup: a dock bar or a bar that lives in one (docked or
    // floating); the status bar is a control bar too, but never docks.
    BOOL bBar = FALSE;
    if (pWnd && pWnd->IsKindOf(RUNTIME_CLASS(CControlBar))) {
        auto* pBar = static_cast<CControlBar*>(pWnd);
        bBar = pBar->IsDockBar() || pBar->m_pDockBar != nullptr;
    }
    if (!bBar) {
        Default();
        return;
    }
    HMENU hMenu = ::LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDR_MAINFRAME));
    HMENU hView = hMenu ? ::GetSubMenu(hMenu, 2) : nullptr;
    if (hView)
        ::TrackPopupMenu(hView, TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, 0, m_hWnd, nullptr);
    if (hMenu)
        ::DestroyMenu(hMenu);
}

BOOL CMainFrame::AppendMenuItems(LPCSTR lpszPopup, int nCount, const UINT* pIDs, LPCSTR const* ppszNames,
                                 const ACCEL* pAccels)
{
    CMenu* pPopup = FindPopup(lpszPopup, FALSE);
    if (!pPopup)
        return FALSE;
    HMENU hPopup = pPopup->m_hMenu;
    if (nCount == 0) {
        ::AppendMenuA(hPopup, MF_SEPARATOR, 0, nullptr);
        RedrawMenuBar();
        return TRUE;
    }
    TWKBmpMenuPlugIn* pPlugIn = GetBmpMenuPlugIn();
    int nFirstNew = ::GetMenuItemCount(hPopup);
    for (int i = 0; i < nCount; i++) {
        // The names start where the popup's other labels do.
        CString strText = ppszNames[i];
        if (pAccels) {
            CString strAccel;
            GetAccelText(pAccels[i], strAccel);
            strText += "\t" + strAccel;
        }
        if (FindItemByName(pPlugIn, hPopup, ppszNames[i]) < 0)
            ::AppendMenuA(hPopup, MF_STRING, pIDs[i], strText);
    }
    // The names are the emulator's: each gets a letter the menu's own items leave free.
    TWKGiveMnemonics(hPopup, nFirstNew, ::GetMenuItemCount(hPopup) - 1, pPlugIn);
    RedrawMenuBar();
    RemoveTrailingSeparator(hPopup);
    RedrawMenuBar();
    return TRUE;
}

void CMainFrame::RemoveIceActionMenuItems()
{
    CMenu* pDebug = FindPopup("Debug", TRUE);
    if (!pDebug)
        return;
    for (UINT nID = ID_ICE_ACTION_FIRST; nID <= ID_ICE_ACTION_LAST; nID++)
        if (!::DeleteMenu(pDebug->m_hMenu, nID, MF_BYCOMMAND))
            break;
    RemoveTrailingSeparator(pDebug->m_hMenu);
}

BOOL CMainFrame::ModifyMenuItem(LPCSTR lpszPopup, LPCSTR lpszItem, int nAction, int nInsertPos, UINT nID)
{
    CMenu* pPopup = FindPopup(lpszPopup, FALSE);
    if (!pPopup)
        return FALSE;
    HMENU hPopup = pPopup->m_hMenu;
    int nPos = FindItemByName(GetBmpMenuPlugIn(), hPopup, lpszItem);
    BOOL bResult = nPos >= 0;
    if (nPos >= 0) {
        switch (nAction) {
        case MENUITEM_REMOVE:
            ::DeleteMenu(hPopup, nPos, MF_BYPOSITION);
            break;
        case MENUITEM_ENABLE:
            ::EnableMenuItem(hPopup, nPos, MF_BYPOSITION | MF_ENABLED);
            break;
        case MENUITEM_DISABLE:
            ::EnableMenuItem(hPopup, nPos, MF_BYPOSITION | MF_DISABLED);
            break;
        case MENUITEM_GREY:
            ::EnableMenuItem(hPopup, nPos, MF_BYPOSITION | MF_GRAYED);
            break;
        default:
            break;
        }
    } else if (nAction == MENUITEM_ENSURE && nInsertPos >= 0) {
        bResult = ::InsertMenuA(hPopup, nInsertPos, MF_BYPOSITION | MF_STRING, nID, lpszItem);
    }
    RedrawMenuBar();
    return bResult;
}

BOOL CMainFrame::GetAccelText(const ACCEL& accel, CString& strText)
{
    strText.Empty();
    if (accel.fVirt & FCONTROL)
        strText += "Ctrl+";
    if (accel.fVirt & FALT)
        strText += "Alt+";
    if (accel.fVirt & FSHIFT)
        strText += "Shift+";
    if (accel.fVirt & FVIRTKEY) {
        CString strKey;
        if (!m_mapKeyNames.Lookup(accel.key, strKey)) {
            strText.Empty();
            return FALSE;
        }
        strText += strKey;
    } else if (accel.key) {
        strText += (char)accel.key;
    } else {
        // No key: no shortcut at all.
        strText.Empty();
    }
    return TRUE;
}

// ---- toolbars

BOOL CMainFrame::AddToolBarButton(HMODULE hModule, UINT nIconID, UINT nToolBarID, UINT nID, int* pnCount)
{
    TWKCustomToolBar* pBar = m_pToolBarMgr ? m_pToolBarMgr->GetToolBar(nToolBarID) : nullptr;
    if (!pBar || !::IsWindow(pBar->m_hWnd))
        return FALSE;
    if (!hModule || !nIconID) {
        pBar->InsertButton(pBar->GetButtonCount(), 0, TRUE);
    } else {
        TWKBmpMgr* pBmpMgr = pBar->GetBmpMgr();
        HICON hIcon = pBmpMgr && !pBmpMgr->GetBitmap(nID, nullptr, nullptr)
                          ? (HICON)::LoadImageA(hModule, MAKEINTRESOURCEA(nIconID), IMAGE_ICON, 16, 16, 0)
                          : nullptr;
        if (!hIcon) {
            if (pnCount)
                *pnCount = pBar->GetButtonCount();
            return FALSE;
        }
        // The icon on the button face in a bitmap of its own: the colour the toolbar and the menu
        // take as the image's background (it shows no square around the icon, and a disabled
        // button embosses the icon's shape). Where the menu colour is the face's, as on the
        // classic look, that is the menu colour.
        // The bitmap is as large as the toolbar's other images (taller than the icon), centred
        // in it: a smaller one left rows of nothing that showed black under large buttons.
        CSize size = pBmpMgr->GetSmallImageSize();
        if (size.cx < 16)
            size.cx = 16;
        if (size.cy < 16)
            size.cy = 16;
        CClientDC dcScreen(nullptr);
        CDC dc;
        dc.CreateCompatibleDC(&dcScreen);
        CBitmap bitmap;
        bitmap.CreateCompatibleBitmap(&dcScreen, size.cx, size.cy);
        CBitmap* pOld = dc.SelectObject(&bitmap);
        dc.FillSolidRect(0, 0, size.cx, size.cy, ::GetSysColor(COLOR_BTNFACE));
        ::DrawIconEx(dc.m_hDC, (size.cx - 16) / 2, (size.cy - 16) / 2, hIcon, 16, 16, 0, nullptr, DI_NORMAL);
        dc.SelectObject(pOld);
        ::DestroyIcon(hIcon);
        // The manager keeps the bitmap until the button goes (a project's actions when it closes).
        if (!pBmpMgr->ReplaceBitmap(nID, (HBITMAP)bitmap.m_hObject, nullptr, TRUE))
            return FALSE;
        bitmap.Detach();
        pBar->InsertButton(pBar->GetButtonCount(), nID, FALSE);
        for (int i = 0; i < pBar->GetButtonCount(); i++)
            if (pBar->GetItemID(i) == nID)
                pBar->InvalidateButton(i);
    }
    if (pnCount)
        *pnCount = pBar->GetButtonCount();
    RecalcLayout();
    pBar->Invalidate();
    return TRUE;
}

void CMainFrame::UpdateDefaultTool()
{
    // The Tools toolbar's default tool belongs to the user-tools manager.
    if (!m_pToolsMgr)
        return;
    char szList[256] = "", szSection[256] = "";
    if (m_pProjectMgr && m_pProjectMgr->GetDefaultTool(szList, szSection))
        m_pToolsMgr->RefreshToolBar(szList, szSection, "DefaultTool");
    else
        m_pToolsMgr->RefreshToolBar();
    if (TWKComboBtn* pBox = GetFindBox()) {
        CString strText;
        pBox->GetWindowText(strText);
        pBox->SetWindowText(strText);
    }
}

BOOL CMainFrame::OnViewToolBar(UINT nID)
{
    CControlBar* pBar = GetControlBar(IDW_BUILD_TOOLBAR + (nID - ID_VIEW_BUILD_TOOLBAR));
    if (!pBar)
        return FALSE;
    ShowControlBar(pBar, !pBar->IsVisible(), FALSE);
    return TRUE;
}

void CMainFrame::OnUpdateViewToolBar(CCmdUI* pCmdUI)
{
    CControlBar* pBar = GetControlBar(IDW_BUILD_TOOLBAR + (pCmdUI->m_nID - ID_VIEW_BUILD_TOOLBAR));
    if (!pBar) {
        pCmdUI->ContinueRouting();
        return;
    }
    pCmdUI->SetCheck(pBar->IsVisible());
}

void CMainFrame::OnViewLargeButtons()
{
    m_pToolBarMgr->EnableLargeBtns(TRUE);
    RecalcLayout();
}

void CMainFrame::OnViewNormalButtons()
{
    m_pToolBarMgr->EnableLargeBtns(FALSE);
    RecalcLayout();
}

void CMainFrame::OnUpdateViewLargeButtons(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(!m_pToolBarMgr->IsLargeBtns());
}

void CMainFrame::OnUpdateViewNormalButtons(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_pToolBarMgr->IsLargeBtns());
}

// ---- find box and histories

void CMainFrame::ReadHistory(CStringList& list, LPCSTR lpszPrefix)
{
    C_IDEFindInFilesDlg::ReadHistory(list, lpszPrefix);
}

void CMainFrame::LoadFindHistory()
{
    ReadHistory(m_listFind, "Find");
    TWKComboBtn* pBox = GetFindBox();
    if (!pBox)
        return;
    pBox->ResetContent();
    for (POSITION pos = m_listFind.GetHeadPosition(); pos;)
        pBox->AddString(m_listFind.GetNext(pos));
    pBox->SetCurSel(0);
}

void CMainFrame::LoadFindDirHistory()
{
    ReadHistory(m_listFindDir, "FindDir");
}

void CMainFrame::SearchActiveView(const CString& strText)
{
    CFrameWnd* pFrame = GetActiveFrame();
    CView* pView = pFrame ? pFrame->GetActiveView() : nullptr;
    if (!pView)
        return;
    BOOL bMatchCase = AfxGetApp()->GetProfileInt(kFindSettingsSection, "Match case", 0) != 0;
    pView->SetFocus();
    if (auto* pEdit = dynamic_cast<TWKEditView*>(pView))
        pEdit->FindText(strText, bMatchCase);
    else if (auto* pListing = dynamic_cast<C_IDEDisAsmView*>(pView))
        pListing->FindText(strText, bMatchCase, FALSE);
}

C_MessageCtrl* CMainFrame::OutputPageOf(HWND hWnd)
{
    for (C_MessageCtrl* p : { m_wndMessageBar.GetBuildPage(), m_wndMessageBar.GetFindInFilesPage(),
                              m_wndMessageBar.GetResultPage() })
        if (hWnd && p->m_hWnd == hWnd)
            return p;
    return nullptr;
}

void CMainFrame::SearchOutputPage(C_MessageCtrl* pPage, const CString& strText)
{
    pPage->SetFocus();
    if (!strText.IsEmpty())
        pPage->FindTextFromCaret(strText, AfxGetApp()->GetProfileInt(kFindSettingsSection, "Match case", 0));
}

LRESULT CMainFrame::OnToolBarWndNotify(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) != IDC_FIND_BOX || HIWORD(wParam) != TWK_WNDNOTIFY_RETURN)
        return 0;
    HWND hBox = reinterpret_cast<HWND>(lParam);
    char szText[1024] = "";
    if (!hBox || !::GetWindowTextA(hBox, szText, sizeof szText))
        return 0;
    CString strText = szText;

    C_IDEFindInFilesDlg::AddToHistory(m_listFind, strText, "Find");

    CComboBox* pBox = static_cast<CComboBox*>(CWnd::FromHandle(hBox));
    pBox->ResetContent();
    for (POSITION p = m_listFind.GetHeadPosition(); p;)
        pBox->AddString(m_listFind.GetNext(p));

    // A user who came to the box from an output page searches that page.
    auto* pFindBox = dynamic_cast<TWKComboBtn*>(pBox);
    if (C_MessageCtrl* pPage = pFindBox ? OutputPageOf(pFindBox->GetFocusFrom()) : nullptr)
        SearchOutputPage(pPage, strText);
    else
        SearchActiveView(strText);
    pBox->SetCurSel(0);
    pBox->SetFocus();
    // Selected, so that the next search typed replaces this one.
    pBox->SetEditSel(0, -1);
    return 0;
}

BOOL CMainFrame::IsFindBoxFocused()
{
    TWKComboBtn* pBox = GetFindBox();
    HWND hFocus = ::GetFocus();
    return pBox && hFocus && ::GetParent(hFocus) == pBox->m_hWnd;
}

void CMainFrame::PasteToFindBox()
{
    if (IsFindBoxFocused())
        ::SendMessageA(::GetFocus(), WM_PASTE, 0, 0);
}

void CMainFrame::OnEditFindNext()
{
    TWKComboBtn* pBox = GetFindBox();
    if (!pBox)
        return;
    CString strText;
    pBox->GetWindowText(strText);
    if (m_wndMessageBar.HasFocus()) {
        // The page with a selection: "Result" first, then "Find in Files", else "Build".
        C_MessageCtrl* pPage = nullptr;
        for (C_MessageCtrl* p : { m_wndMessageBar.GetResultPage(), m_wndMessageBar.GetFindInFilesPage() })
            if (!pPage && p->m_hWnd && p->HasSelection())
                pPage = p;
        if (!pPage)
            pPage = m_wndMessageBar.GetBuildPage();
        if (!pPage->m_hWnd)
            return;
        if (pPage->HasSelection()) {
            BOOL bColumn = FALSE;
            pPage->GetSelectedText(strText, &bColumn);
            pBox->SetWindowText(strText);
        }
        SearchOutputPage(pPage, strText);
        return;
    }
    CFrameWnd* pFrame = GetActiveFrame();
    auto* pEdit = dynamic_cast<TWKEditView*>(pFrame ? pFrame->GetActiveView() : nullptr);
    if (pEdit && pEdit->m_bSelection) {
        BOOL bColumn = FALSE;
        pEdit->GetSelectedText(strText, &bColumn);
        pBox->SetWindowText(strText);
    }
    if (!strText.IsEmpty())
        SearchActiveView(strText);
}

// ---- edit commands for the output and debug windows

void CMainFrame::OnEditCopy()
{
    if (m_wndMessageBar.HasFocus()) {
        m_wndMessageBar.Copy();
        return;
    }
    if (IsLiveWindow(m_pEditWnd))
        m_pEditWnd->SendMessage(WM_COPY);
}

void CMainFrame::OnEditSelectAll()
{
    if (m_wndMessageBar.HasFocus())
        m_wndMessageBar.SelectAll();
    if (m_wndProjectWnd.IsFocusOnTree())
        m_wndProjectWnd.SelectAllInTree();
    if (IsLiveWindow(m_pEditWnd)) {
        m_pEditWnd->SendMessage(EM_SETSEL, 0, -1);
        char szClass[32] = "";
        ::GetClassNameA(m_pEditWnd->m_hWnd, szClass, sizeof szClass);
        if (lstrcmpiA(szClass, "Edit") == 0)
            m_pEditWnd->SendMessage(EM_SCROLLCARET);
    }
}

void CMainFrame::OnUpdateEditCopy(CCmdUI* pCmdUI)
{
    if (m_bClosing)
        return;
    if (HasFocusIn(m_wndProjectWnd))
        pCmdUI->Enable(FALSE);
    else if (m_wndMessageBar.HasFocus())
        pCmdUI->Enable(m_wndMessageBar.HasActiveSelection());
    else if (IsLiveWindow(m_pEditWnd))
        pCmdUI->Enable(::GetFocus() == m_pEditWnd->m_hWnd);
    else
        pCmdUI->Enable(FALSE);
}

void CMainFrame::OnUpdateEditSelectAll(CCmdUI* pCmdUI)
{
    if (m_bClosing)
        return;
    if (m_wndProjectWnd.IsFocusOnTree() && !m_wndProjectWnd.IsWorkspaceEmpty())
        pCmdUI->Enable(TRUE);
    else if (m_wndMessageBar.HasFocus() && !m_wndMessageBar.IsActivePageEmpty())
        pCmdUI->Enable(TRUE);
    else if (IsLiveWindow(m_pEditWnd))
        pCmdUI->Enable(::GetFocus() == m_pEditWnd->m_hWnd);
    else
        pCmdUI->Enable(FALSE);
}

void CMainFrame::OnEditClear()
{
    if (::IsWindow(m_wndMessageBar.m_hWnd))
        m_wndMessageBar.SendMessage(WM_COMMAND, ID_OUTPUT_CLEAR);
}

void CMainFrame::OnUpdateEditClear(CCmdUI* pCmdUI)
{
    if (m_bClosing)
        return;
    pCmdUI->Enable(::IsWindow(m_wndMessageBar.m_hWnd) && !m_wndMessageBar.IsActivePageEmpty());
}

// ---- other commands

void CMainFrame::OnFilePageSetup()
{
    OEPageSetupDlg dlg(this);
    dlg.LoadSettings();
    if (dlg.DoModal() == IDOK)
        dlg.SaveSettings();
}

void CMainFrame::OnToolsCommand(UINT nID)
{
    if (!m_pToolsMgr)
        return;
    if (nID >= ID_TOOLS_PREDEFINED_FIRST && nID <= ID_TOOLS_PREDEFINED_LAST) {
        m_pToolsMgr->RunTool((int)(nID - ID_TOOLS_PREDEFINED_FIRST));
    } else if (nID == ID_TOOLS_CUSTOMIZE) {
        m_pToolsMgr->Customize();
    } else if (!m_pToolsMgr->ExecuteUserTool(nID)) {
        CObArray& tools = m_pToolsMgr->GetUserTools();
        INT_PTR n = (INT_PTR)(nID - ID_TOOLS_USER_FIRST);
        CString strName = n < tools.GetSize() ? static_cast<TWKUserTool*>(tools[n])->strMenuText : CString();
        MessageBoxById(m_hWnd, IDS_CAPTION_ERROR, IDS_TOOL_EXECUTE_FAILED, MB_OK | MB_ICONEXCLAMATION,
                       (LPCSTR)strName);
    }
}

void CMainFrame::OnUpdateToolsCommand(CCmdUI* pCmdUI)
{
    // The tools belong to the user-tools manager; without one they do nothing.
    pCmdUI->Enable(m_pToolsMgr != nullptr);
}

void CMainFrame::GetIconNameForFile(CString& strName, LPCSTR lpszFileName)
{
    strName.Empty();
    CString strFile = lpszFileName ? lpszFileName : "";
    int nDot = strFile.ReverseFind('.');
    CString strExt = nDot >= 0 ? strFile.Mid(nDot + 1) : CString();
    for (POSITION pos = m_listIcon.GetHeadPosition(); pos;) {
        const CString& strEntry = m_listIcon.GetNext(pos);
        if (strExt.CompareNoCase(GetField(strEntry, 1).c_str()) == 0) {
            strName = GetField(strEntry, 2).c_str();
            return;
        }
    }
}

// ---- the mouse wheel

LRESULT CALLBACK CMainFrame::WheelHookProc(int nCode, WPARAM wParam, LPARAM lParam)
{
    auto* pMsg = reinterpret_cast<MSG*>(lParam);
    // Only a message taken off the queue counts: a peek that leaves it is seen again.
    // The focus is asked for the wheel alone: every message passes here.
    HWND hFocus = nullptr;
    if (nCode == HC_ACTION && wParam == PM_REMOVE && pMsg->message == WM_MOUSEWHEEL && (hFocus = ::GetFocus())) {
        short nDelta = (short)HIWORD(pMsg->wParam);
        HWND hTarget = hFocus;
        // The disassembly view moves by the position alone; its listing, which holds the focus
        // while the view shows, scrolls the view around it.
        CWnd* pFocus = CWnd::FromHandlePermanent(hFocus);
        BOOL bListing = pFocus && pFocus->IsKindOf(RUNTIME_CLASS(C_IDEEditCtrl));
        if (bListing)
            hTarget = ::GetParent(hFocus);
        BOOL bPositionOnly = bListing || (pFocus && pFocus->IsKindOf(RUNTIME_CLASS(C_IDEDisAsmView)));
        SCROLLINFO si = { sizeof si, SIF_ALL };
        if (!::GetScrollInfo(hTarget, SB_VERT, &si))
            si = SCROLLINFO{ sizeof si };
        int nPos;
        if (nDelta > 0) {
            nPos = si.nPos - 3 < 0 ? 0 : si.nPos - 3;
            if (nPos > 0 && !bPositionOnly)
                ::PostMessageA(hTarget, WM_VSCROLL, SB_LINEUP, 0);
        } else {
            nPos = si.nPos + 3 > si.nMax ? si.nMax : si.nPos + 3;
            if (nPos < si.nMax - (int)si.nPage && !bPositionOnly)
                ::PostMessageA(hTarget, WM_VSCROLL, SB_LINEDOWN, 0);
        }
        ::PostMessageA(hTarget, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, nPos), 0);
    }
    return ::CallNextHookEx(s_hWheelHook, nCode, wParam, lParam);
}
