// The main frame as it comes up and closes: bars, panes, menus, the layout
// gate with saved and default layouts, the find box history, the menu and
// toolbar operations other parts of the IDE use, and the toolbar switches.
#include "tests/ide/app/mainframe_fixture.h"
#include <algorithm>
#include <functional>
#include "afx/afxres.h"
#include "editor/window/TWKEditView.h"
#include "framework/controls/toolbars/TWKBmpMgr.h"
#include "framework/frames/TWKDockBar.h"
#include "ide/app/AsmIDE.h"
#include "ide/debugger/IDEEditCtrl.h"
#include "ide/debugger/IDEIceBars.h"
#include "ide/debugger/IDEIceUIMgr.h"
#include "ide/output/IndicatorEditCtrl.h"
#include "ide/projects/IDEProjectWnd.h"
#include "ide/tools/IDEToolsMgr.h"
#include "ide/app/SharedSettings.h"
#include "files/PathForms.h"

using namespace vt;

namespace {

const char* const kBarState = "BarState\\BarState";

void ForgetLayout()
{
    CWinApp* pApp = AfxGetApp();
    pApp->WriteProfileString(std::string(kBarState).append("-Summary").c_str(), nullptr, nullptr);
    pApp->WriteProfileString(std::string(kBarState).append("-ToolBarManager").c_str(), nullptr, nullptr);
    for (int i = 0; i < 40; i++)
        pApp->WriteProfileString((std::string(kBarState) + "-Bar" + std::to_string(i)).c_str(), nullptr, nullptr);
}

// What the gate reads, written as a previous run left it.
void SetGate(int nNormalExit, int nEnteredDebug, const char* pszVersion)
{
    CWinApp* pApp = AfxGetApp();
    if (nNormalExit >= 0)
        pApp->WriteProfileInt("", "NormalExitApp", nNormalExit);
    else
        pApp->WriteProfileString("", "NormalExitApp", nullptr);
    pApp->WriteProfileInt("", "EnteredDebug", nEnteredDebug);
    if (pszVersion)
        pApp->WriteProfileString("Version", "Version", pszVersion);
    else
        pApp->WriteProfileString("Version", nullptr, nullptr);
}

std::string FindHistory()
{
    std::string s;
    for (int i = 1; i <= 25; i++) {
        std::string v = ProfileString("Settings\\Find", ("Find" + std::to_string(i)).c_str(), "");
        if (v.empty())
            break;
        s += (i > 1 ? " " : "") + v;
    }
    return s;
}

void EnterInFindBox(CMainFrame* p, const char* pszText)
{
    TWKComboBtn* pBox = p->GetFindBox();
    ASSERT_TRUE(pBox);
    pBox->SetWindowText(pszText);
    p->SendMessage(WM_TWKTOOLBARWNDNOTIFY, MAKEWPARAM(IDC_FIND_BOX, TWK_WNDNOTIFY_RETURN), (LPARAM)pBox->m_hWnd);
}

} // namespace

TEST(MainFrame, ComesUpWithItsToolbarsPanesBarsAndMenus)
{
    MainFrame f;
    ASSERT_TRUE(f.p);
    for (UINT nID : { IDW_FILE_TOOLBAR, IDW_BUILD_TOOLBAR, IDW_DEBUG_TOOLBAR, IDW_TOOLS_TOOLBAR }) {
        SCOPED_TRACE(nID);
        ASSERT_TRUE(f.ToolBar(nID));
        EXPECT_TRUE(f.Visible(nID));
    }
    TWKCustomToolBar* pFile = f.ToolBar(IDW_FILE_TOOLBAR);
    EXPECT_TRUE(f.p->GetFindBox());
    EXPECT_GE(pFile->CommandToIndex(ID_EDIT_UNDO), 0);
    EXPECT_GE(pFile->CommandToIndex(ID_EDIT_REDO), 0);
    EXPECT_EQ(13, f.ToolBar(IDW_DEBUG_TOOLBAR)->GetButtonCount());

    // Seven panes: progress in pane 1 (hidden), the icon pane, pane 3 150 wide.
    TWKCustomStatusBar* pStatus = f.p->GetStatusBar();
    ASSERT_TRUE(::IsWindow(pStatus->m_hWnd));
    EXPECT_EQ(AFX_IDW_STATUS_BAR, (UINT)pStatus->GetDlgCtrlID());
    const UINT ids[] = { 0, ID_INDICATOR_PROGRESS, ID_INDICATOR_ICON, 0, ID_INDICATOR_CAPS, ID_INDICATOR_OVR,
                         ID_INDICATOR_NUM };
    for (int i = 0; i < 7; i++)
        EXPECT_EQ(ids[i], pStatus->GetItemID(i)) << i;
    UINT nID, nStyle;
    int cx;
    pStatus->GetPaneInfo(3, nID, nStyle, cx);
    EXPECT_EQ(150, cx);
    EXPECT_EQ(f.p->GetProgressCtrl(), pStatus->GetPaneControl(1));
    EXPECT_FALSE(f.p->GetProgressCtrl()->IsWindowVisible());

    // The docked bars at their places; the preview bar floats, hidden.
    int nRow, nCol;
    UINT nDockBar;
    float fPct;
    int nThick;
    ASSERT_TRUE(f.p->GetMessageBar()->GetDockedPosition(nRow, nCol, nDockBar, fPct, nThick));
    EXPECT_EQ(AFX_IDW_DOCKBAR_BOTTOM, nDockBar);
    EXPECT_EQ(0, nCol);
    CString strTitle;
    f.p->GetMessageBar()->GetWindowText(strTitle);
    EXPECT_STREQ("Output Window", (LPCSTR)strTitle);
    ASSERT_TRUE(f.p->GetProjectWnd()->GetDockedPosition(nRow, nCol, nDockBar, fPct, nThick));
    EXPECT_EQ(AFX_IDW_DOCKBAR_LEFT, nDockBar);
    EXPECT_TRUE(f.Visible(IDW_PROJECT_BAR));
    EXPECT_TRUE(f.Visible(IDW_OUTPUT_BAR));
    EXPECT_FALSE(f.Visible(IDW_PREVIEW_BAR));
    EXPECT_TRUE(f.p->GetPreviewBar()->IsFloating());
    EXPECT_EQ(CSize(255, 90), f.p->GetPreviewBar()->m_sizeMRUFloat);
    EXPECT_FLOAT_EQ(0.25f, f.p->GetPreviewBar()->m_fSavedPctWidth);
    EXPECT_FLOAT_EQ(0.75f, f.p->GetMessageBar()->m_fSavedPctWidth);

    // The menu bar holds 23 menu buttons and shows the seven of the frame's menu.
    TWKMenuBar* pMenuBar = f.p->GetMenuBar();
    ASSERT_TRUE(pMenuBar);
    int nMenus = 0, nShown = 0;
    for (int i = 0; i < pMenuBar->GetButtonCount(); i++) {
        if (pMenuBar->GetButton(i)->m_nType != TWK_BTN_TBMENU)
            continue;
        nMenus++;
        nShown += !(pMenuBar->GetButtonStyle(i) & TBBS_HIDDEN);
    }
    EXPECT_EQ(23, nMenus);
    EXPECT_EQ(7, nShown);
    EXPECT_EQ((UINT)IDR_MAINFRAME, pMenuBar->GetCurMenuID());
}

// The gate decides between the saved layout (here: the Build toolbar hidden)
// and the default one.
TEST(MainFrame, LayoutGateChoosesSavedOrDefaultLayout)
{
    ForgetLayout();
    {
        MainFrame f;
        ASSERT_TRUE(f.p);
        f.Command(ID_VIEW_BUILD_TOOLBAR);
        EXPECT_FALSE(f.Visible(IDW_BUILD_TOOLBAR));
        f.Close();
    }
    EXPECT_EQ(1, ProfileInt("", "NormalExitApp"));

    struct Case {
        int nNormalExit;   // -1: missing
        int nEnteredDebug;
        const char* pszVersion;
        bool bSaved;
    } cases[] = {
        { 1, 0, "1.00.004", true },  { 0, 0, "1.00.004", false }, { -1, 0, "1.00.004", false },
        { 1, 1, "1.00.004", false }, { 1, 0, nullptr, false },      { 1, 0, "1.00.003", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nNormalExit << " " << c.nEnteredDebug << " "
                                        << (c.pszVersion ? c.pszVersion : "(none)"));
        SetGate(c.nNormalExit, c.nEnteredDebug, c.pszVersion);
        MainFrame f;
        ASSERT_TRUE(f.p);
        EXPECT_EQ(!c.bSaved, f.Visible(IDW_BUILD_TOOLBAR));
        EXPECT_TRUE(f.p->GetFindBox());
        // A crash from now on leaves 0; a reset writes the rest.
        EXPECT_EQ(0, ProfileInt("", "NormalExitApp"));
        if (!c.bSaved) {
            EXPECT_EQ(0, ProfileInt("", "EnteredDebug"));
            EXPECT_EQ("1.00.004", ProfileString("Version", "Version"));
        }
    }
}

// The Build page's lines, one a line.
std::string BuildLines(CMainFrame* p)
{
    C_MessageCtrl* pBuild = p->GetMessageBar()->GetBuildPage();
    std::string s;
    for (int i = 1; i <= pBuild->GetLineCountShown(); i++)
        s += std::string(pBuild->GetLineText(i)) + "\n";
    return s;
}

// Another IDE of these settings, running: a process started as it is (never run), marked as one.
struct OtherIde {
    vt::ChildProcess process;
    OtherIde()
    {
        char szSelf[MAX_PATH] = "";
        ::GetModuleFileNameA(nullptr, szSelf, MAX_PATH);
        EXPECT_TRUE(process.Start(szSelf, std::string("\"") + szSelf + "\" --gtest_list_tests", CREATE_SUSPENDED));
        vt::MarkIdeRunning(true, process.Process());
        // Its start wrote its 0.
        AfxGetApp()->WriteProfileInt("", "NormalExitApp", 0);
    }
};

// A second IDE starts while the first runs: the first one's 0 is no crash, and the saved layout
// comes back without a word; the one that ends while the other runs leaves the 0, so that a
// crash of the other still shows. A start after a crash says the layout was set aside.
TEST(MainFrame, ASecondIdeIsNoCrashAndTheLastToEndMarksTheNormalExit)
{
    ForgetLayout();
    {
        MainFrame f;
        ASSERT_TRUE(f.p);
        f.Command(ID_VIEW_BUILD_TOOLBAR);
        f.Close();
    }
    ASSERT_EQ(1, ProfileInt("", "NormalExitApp"));
    const char kNotKept[] = "The last run did not end normally";
    {
        OtherIde other;
        MainFrame f;
        ASSERT_TRUE(f.p);
        EXPECT_FALSE(f.Visible(IDW_BUILD_TOOLBAR)) << "the saved layout was set aside";
        EXPECT_EQ(std::string::npos, BuildLines(f.p).find(kNotKept)) << BuildLines(f.p);
        f.Close();
        EXPECT_EQ(0, ProfileInt("", "NormalExitApp"));
    }
    // The other ended without its close: a crash.
    {
        MainFrame f;
        ASSERT_TRUE(f.p);
        EXPECT_TRUE(f.Visible(IDW_BUILD_TOOLBAR));
        EXPECT_NE(std::string::npos, BuildLines(f.p).find(kNotKept)) << BuildLines(f.p);
        f.Close();
    }
    EXPECT_EQ(1, ProfileInt("", "NormalExitApp"));
    // A first start (nothing stored) is no crash either.
    SetGate(-1, 0, "1.00.004");
    MainFrame f;
    ASSERT_TRUE(f.p);
    EXPECT_EQ(std::string::npos, BuildLines(f.p).find(kNotKept)) << BuildLines(f.p);
}

// The stored layout's section of a bar.
std::string StoredBarSection(UINT nBarID)
{
    for (int i = 0; i < 40; i++) {
        std::string section = std::string(kBarState) + "-Bar" + std::to_string(i);
        if (ProfileInt(section.c_str(), "BarID") == (int)nBarID)
            return section;
    }
    return std::string();
}

// What another IDE wrote while this one ran (its layout, its place) stays when this one did not
// change its own; what this one changed is written.
TEST(MainFrame, TheCloseWritesOnlyWhatThisIdeChangedOverWhatAnotherWrote)
{
    ForgetLayout();
    SetGate(1, 0, "1.00.004");
    {
        MainFrame first;
        ASSERT_TRUE(first.p);
        first.Close();
    }
    for (bool bChange : {false, true}) {
        SCOPED_TRACE(bChange ? "changed here" : "unchanged here");
        MainFrame f;
        ASSERT_TRUE(f.p);
        ASSERT_TRUE(f.Visible(IDW_BUILD_TOOLBAR));
        // The other's layout (the Build toolbar hidden) and place, written while this one runs.
        const std::string section = StoredBarSection(IDW_BUILD_TOOLBAR);
        ASSERT_FALSE(section.empty());
        AfxGetApp()->WriteProfileInt(section.c_str(), "Visible", 0);
        AfxGetApp()->WriteProfileInt("WindowPos", "Left", 77);
        if (bChange) {
            f.Command(ID_VIEW_DEBUG_TOOLBAR);
            f.p->SetWindowPos(nullptr, 20, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        f.Close();
        EXPECT_EQ(bChange ? 20 : 77, ProfileInt("WindowPos", "Left"));
        MainFrame again;
        ASSERT_TRUE(again.p);
        EXPECT_EQ(bChange, again.Visible(IDW_BUILD_TOOLBAR));
        if (bChange)
            again.Command(ID_VIEW_DEBUG_TOOLBAR);
        else
            again.Command(ID_VIEW_BUILD_TOOLBAR);
        again.Close();
    }
}

// The frame is made hidden and takes no focus while it is made (the focus would make the hidden
// frame the active window); what waits for the showing comes with FinishStart, once.
TEST(MainFrame, IsMadeWithoutTakingTheFocusAndFinishesItsStartOnceShown)
{
    ForgetLayout();
    SetGate(0, 0, "1.00.004");
    const char* const kDebugSummary = "BarState\\DebugBarState-Summary";
    AfxGetApp()->WriteProfileString(kDebugSummary, nullptr, nullptr);
    HWND hOther = ::CreateWindowExA(0, "STATIC", "other", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr,
                                    nullptr, nullptr);
    ASSERT_TRUE(hOther);
    ::SetActiveWindow(hOther);
    ::SetFocus(hOther);
    ASSERT_EQ(hOther, ::GetFocus());

    auto* p = new CMainFrame;
    ASSERT_TRUE(p->LoadFrame(IDR_MAINFRAME));
    EXPECT_FALSE(p->IsWindowVisible());
    EXPECT_EQ(hOther, ::GetActiveWindow());
    EXPECT_EQ(hOther, ::GetFocus());
    EXPECT_FALSE(p->GetPreviewBar()->IsFloating());
    EXPECT_EQ(-1, ProfileInt(kDebugSummary, "Bars", -1));

    p->ShowWindow(SW_SHOW);
    p->FinishStart();
    // The hidden preview bar floats at its start place, the default layout is the debug
    // layout too, and the workspace's page has the focus.
    EXPECT_TRUE(p->GetPreviewBar()->IsFloating());
    EXPECT_FALSE(p->GetPreviewBar()->IsWindowVisible());
    EXPECT_GT(ProfileInt(kDebugSummary, "Bars", -1), 0);
    EXPECT_EQ(p->GetProjectWnd()->GetFileView().m_hWnd, ::GetFocus());

    // Its queued run finds the work done: the bar stays where the user puts it.
    p->DockControlBar(p->GetPreviewBar(), AFX_IDW_DOCKBAR_LEFT);
    PumpMessages();
    EXPECT_FALSE(p->GetPreviewBar()->IsFloating());
    p->DestroyWindow();
    ::DestroyWindow(hOther);
    PumpMessages();
}

TEST(MainFrame, SavedLayoutWithoutTheFindBoxOrWithSevenButtonsFallsBackToTheDefault)
{
    // A saved File toolbar that lost its find box, or kept it among seven buttons or fewer.
    for (bool bKeepFindBox : {false, true}) {
        SCOPED_TRACE(bKeepFindBox ? "seven buttons" : "no find box");
        ForgetLayout();
        {
            MainFrame f;
            ASSERT_TRUE(f.p);
            TWKCustomToolBar* pFile = f.ToolBar(IDW_FILE_TOOLBAR);
            ASSERT_TRUE(pFile);
            if (bKeepFindBox) {
                for (int i = pFile->GetButtonCount() - 1; i >= 0 && pFile->GetButtonCount() > 7; i--)
                    if (pFile->GetItemID(i) != ID_EDIT_FIND)
                        pFile->RemoveButton(i);
                ASSERT_EQ(7, pFile->GetButtonCount());
            } else {
                pFile->RemoveButton(pFile->CommandToIndex(ID_EDIT_FIND));
            }
            f.p->RecalcLayout();
            f.Command(ID_VIEW_BUILD_TOOLBAR);
            ASSERT_EQ(bKeepFindBox, f.p->GetFindBox() != nullptr);
            f.Close();
        }
        SetGate(1, 0, "1.00.004");
        MainFrame f;
        ASSERT_TRUE(f.p);
        EXPECT_TRUE(f.p->GetFindBox());
        EXPECT_TRUE(f.Visible(IDW_BUILD_TOOLBAR));
        EXPECT_GT(f.ToolBar(IDW_FILE_TOOLBAR)->GetButtonCount(), 7);
    }
}

TEST(MainFrame, CloseWritesPositionFolderAndExitMark)
{
    MainFrame f;
    ASSERT_TRUE(f.p);
    f.p->SetWindowPos(nullptr, 20, 30, 820, 630, SWP_NOZORDER | SWP_NOACTIVATE);
    f.Close();
    EXPECT_EQ(20, ProfileInt("WindowPos", "Left"));
    EXPECT_EQ(30, ProfileInt("WindowPos", "Top"));
    EXPECT_EQ(840, ProfileInt("WindowPos", "Right"));
    EXPECT_EQ(660, ProfileInt("WindowPos", "Bottom"));
    EXPECT_EQ(0, ProfileInt("WindowPos", "IsMaximized"));
    char szDir[MAX_PATH] = "";
    ::GetCurrentDirectoryA(MAX_PATH, szDir);
    EXPECT_EQ(szDir, ProfileString("Directory", "Working"));
    EXPECT_EQ(1, ProfileInt("", "NormalExitApp"));
    EXPECT_GT(ProfileInt("BarState\\BarState-Summary", "Bars", 0), 0);
}

TEST(MainFrame, FindBoxKeepsTwentyNewestEntries)
{
    AfxGetApp()->WriteProfileString("Settings\\Find", nullptr, nullptr);
    MainFrame f;
    ASSERT_TRUE(f.p);
    std::string expected;
    for (int i = 1; i <= 21; i++)
        EnterInFindBox(f.p, ("text" + std::to_string(i)).c_str());
    for (int i = 21; i >= 2; i--)
        expected += (i < 21 ? " text" : "text") + std::to_string(i);
    EXPECT_EQ(expected, FindHistory());
    EXPECT_EQ(20, f.p->m_listFind.GetCount());
    EXPECT_EQ(20, f.p->GetFindBox()->GetCount());

    // An existing text moves to the top, once.
    EnterInFindBox(f.p, "text5");
    std::string moved = "text5";
    for (int i = 21; i >= 2; i--)
        if (i != 5)
            moved += " text" + std::to_string(i);
    EXPECT_EQ(moved, FindHistory());
    EXPECT_EQ(20, f.p->m_listFind.GetCount());
    CString strFirst;
    f.p->GetFindBox()->GetLBText(0, strFirst);
    EXPECT_STREQ("text5", strFirst);

    // An empty text and another control are left alone.
    EnterInFindBox(f.p, "");
    f.p->SendMessage(WM_TWKTOOLBARWNDNOTIFY, MAKEWPARAM(IDC_FIND_BOX + 1, TWK_WNDNOTIFY_RETURN),
                     (LPARAM)f.p->GetFindBox()->m_hWnd);
    EXPECT_EQ(moved, FindHistory());

    // A new frame reads the history into its box.
    f.p->DestroyWindow();
    MainFrame g;
    ASSERT_TRUE(g.p);
    EXPECT_EQ(20, g.p->GetFindBox()->GetCount());
}

TEST(MainFrame, AccelTextNamesKeys)
{
    MainFrame f;
    ASSERT_TRUE(f.p);
    struct Case {
        BYTE fVirt;
        WORD key;
        BOOL bResult;
        const char* text;
    } cases[] = {
        { FVIRTKEY | FCONTROL, VK_F5, TRUE, "Ctrl+F5" },
        { FVIRTKEY | FCONTROL | FSHIFT, 'C', TRUE, "Ctrl+Shift+C" },
        { FVIRTKEY | FALT, '7', TRUE, "Alt+7" },
        { FVIRTKEY | FCONTROL | FALT | FSHIFT, VK_NEXT, FALSE, "" },
        { FVIRTKEY, VK_LWIN, TRUE, "LWindowKey" },
        { FVIRTKEY, VK_SEPARATOR, TRUE, "NumPad." },
        { FVIRTKEY, VK_DECIMAL, FALSE, "" },
        { FVIRTKEY, VK_PRINT, TRUE, "PrtSrc" },
        { FVIRTKEY, VK_F12, TRUE, "F12" },
        { 0, 'q', TRUE, "q" },
    };
    for (const Case& c : cases) {
        ACCEL accel = { c.fVirt, c.key, 1 };
        CString strText = "old";
        EXPECT_EQ(c.bResult, f.p->GetAccelText(accel, strText)) << c.text;
        EXPECT_STREQ(c.text, (LPCSTR)strText);
    }
}

TEST(MainFrame, AppendMenuItemsAddsEachNameOnce)
{
    MainFrame f;
    ASSERT_TRUE(f.p);
    CMenu* pDebug = CMenu::FromHandle(::GetSubMenu(f.p->GetCurrentMenu(), 4));
    ASSERT_TRUE(pDebug);
    const int nBefore = pDebug->GetMenuItemCount();
    const UINT ids[] = { 62000, 62001 };
    LPCSTR names[] = { "Reset Target", "Dump Flash" };
    const ACCEL accels[] = { { FVIRTKEY | FCONTROL, VK_F5, 62000 }, { FVIRTKEY, VK_NEXT, 62001 } };
    EXPECT_FALSE(f.p->AppendMenuItems("&Debug", 2, ids, names, accels));   // titles compare without "&"
    EXPECT_TRUE(f.p->AppendMenuItems("Debug", 0, nullptr, nullptr, nullptr));
    EXPECT_TRUE(f.p->AppendMenuItems("Debug", 2, ids, names, accels));
    ASSERT_EQ(nBefore + 3, pDebug->GetMenuItemCount());
    char sz[64];
    pDebug->GetMenuString(62000, sz, sizeof sz, MF_BYCOMMAND);
    // Each with a letter the Debug popup leaves free.
    EXPECT_STREQ("&Reset Target\tCtrl+F5", sz);
    pDebug->GetMenuString(62001, sz, sizeof sz, MF_BYCOMMAND);
    EXPECT_STREQ("&Dump Flash\t", sz);
    EXPECT_TRUE(f.p->AppendMenuItems("Debug", 2, ids, names, nullptr));
    EXPECT_EQ(nBefore + 3, pDebug->GetMenuItemCount());

    f.p->RemoveIceActionMenuItems();
    EXPECT_EQ(nBefore, pDebug->GetMenuItemCount());
}

TEST(MainFrame, ModifyMenuItemActions)
{
    MainFrame f;
    ASSERT_TRUE(f.p);
    HMENU hFile = ::GetSubMenu(f.p->GetCurrentMenu(), 0);
    const int nBefore = ::GetMenuItemCount(hFile);
    EXPECT_FALSE(f.p->ModifyMenuItem("File", "SaveAs Template", CMainFrame::MENUITEM_ENSURE, -1,
                                     ID_FILE_SAVEAS_TEMPLATE));
    EXPECT_FALSE(f.p->ModifyMenuItem("Nothing", "SaveAs Template", CMainFrame::MENUITEM_ENSURE, 4,
                                     ID_FILE_SAVEAS_TEMPLATE));
    EXPECT_TRUE(f.p->ModifyMenuItem("File", "SaveAs Template", CMainFrame::MENUITEM_ENSURE, 4,
                                    ID_FILE_SAVEAS_TEMPLATE));
    EXPECT_EQ((UINT)ID_FILE_SAVEAS_TEMPLATE, ::GetMenuItemID(hFile, 4));
    EXPECT_TRUE(f.p->ModifyMenuItem("File", "saveas template", CMainFrame::MENUITEM_ENSURE, 4,
                                    ID_FILE_SAVEAS_TEMPLATE));
    EXPECT_EQ(nBefore + 1, ::GetMenuItemCount(hFile));
    struct Case {
        int nAction;
        UINT nState;
    } cases[] = { { CMainFrame::MENUITEM_DISABLE, MF_DISABLED },
                  { CMainFrame::MENUITEM_GREY, MF_GRAYED },
                  { CMainFrame::MENUITEM_ENABLE, 0 } };
    for (const Case& c : cases) {
        EXPECT_TRUE(f.p->ModifyMenuItem("File", "SaveAs Template", c.nAction, 0, 0));
        EXPECT_EQ(c.nState, ::GetMenuState(hFile, ID_FILE_SAVEAS_TEMPLATE, MF_BYCOMMAND) & (MF_DISABLED | MF_GRAYED))
            << c.nAction;
    }
    EXPECT_TRUE(f.p->ModifyMenuItem("File", "SaveAs Template", CMainFrame::MENUITEM_REMOVE, 0, 0));
    EXPECT_EQ(nBefore, ::GetMenuItemCount(hFile));
    EXPECT_FALSE(f.p->ModifyMenuItem("File", "SaveAs Template", CMainFrame::MENUITEM_REMOVE, 0, 0));
}

TEST(MainFrame, SwapMenuDropsWizardsWithoutProject)
{
    MainFrame f;
    ASSERT_TRUE(f.p);
    HMENU hProject = ::GetSubMenu(f.p->GetCurrentMenu(), 3);
    ASSERT_TRUE(hProject);
    for (UINT nID : { ID_PROJECT_WIZARD1, ID_PROJECT_WIZARD2, ID_PROJECT_WIZARD4 })
        EXPECT_EQ((UINT)-1, ::GetMenuState(hProject, nID, MF_BYCOMMAND)) << nID;
    // Put back, they go again at the next swap, from menu and toolbar alike.
    ::AppendMenuA(hProject, MF_STRING, ID_PROJECT_WIZARD2, "Synthesis Library Property Setting");
    TWKCustomToolBar* pFile = f.ToolBar(IDW_FILE_TOOLBAR);
    pFile->InsertButton(pFile->GetButtonCount(), ID_PROJECT_WIZARD1, FALSE);
    f.p->SwapMenu(IDR_TEXTTYPE);
    f.p->SwapMenu((UINT)-1);
    EXPECT_EQ((UINT)-1, ::GetMenuState(hProject, ID_PROJECT_WIZARD2, MF_BYCOMMAND));
    EXPECT_LT(pFile->CommandToIndex(ID_PROJECT_WIZARD1), 0);
    EXPECT_EQ((UINT)IDR_MAINFRAME, f.p->GetMenuBar()->GetCurMenuID());
}

TEST(MainFrame, ViewCommandsToggleBarsAndButtonSizes)
{
    MainFrame f;
    ASSERT_TRUE(f.p);
    struct Case {
        UINT nCmd;
        UINT nBar;
    } cases[] = { { ID_VIEW_TOOLBAR, IDW_FILE_TOOLBAR },
                  { ID_VIEW_STATUS_BAR, AFX_IDW_STATUS_BAR },
                  { ID_VIEW_BUILD_TOOLBAR, IDW_BUILD_TOOLBAR },
                  { ID_VIEW_DEBUG_TOOLBAR, IDW_DEBUG_TOOLBAR },
                  { ID_VIEW_TOOLS_TOOLBAR, IDW_TOOLS_TOOLBAR } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nCmd);
        EXPECT_TRUE(f.Visible(c.nBar));
        EXPECT_EQ(1, Update(f.p, c.nCmd).nChecked);
        f.Command(c.nCmd);
        EXPECT_FALSE(f.Visible(c.nBar));
        EXPECT_EQ(0, Update(f.p, c.nCmd).nChecked);
        f.Command(c.nCmd);
        EXPECT_TRUE(f.Visible(c.nBar));
    }

    TWKCustomToolBar* pBuild = f.ToolBar(IDW_BUILD_TOOLBAR);
    CRect rectNormal;
    pBuild->GetItemRect(0, &rectNormal);
    EXPECT_EQ(1, Update(f.p, ID_VIEW_LARGE_BUTTONS).nEnabled);
    EXPECT_EQ(0, Update(f.p, ID_VIEW_NORMAL_BUTTONS).nEnabled);
    f.Command(ID_VIEW_LARGE_BUTTONS);
    EXPECT_TRUE(f.p->GetToolBarManager()->IsLargeBtns());
    CRect rectLarge;
    pBuild->GetItemRect(0, &rectLarge);
    EXPECT_GT(rectLarge.Height(), rectNormal.Height());
    EXPECT_EQ(0, Update(f.p, ID_VIEW_LARGE_BUTTONS).nEnabled);
    EXPECT_EQ(1, Update(f.p, ID_VIEW_NORMAL_BUTTONS).nEnabled);
    f.Command(ID_VIEW_NORMAL_BUTTONS);
    EXPECT_FALSE(f.p->GetToolBarManager()->IsLargeBtns());
    pBuild->GetItemRect(0, &rectLarge);
    EXPECT_EQ(rectNormal.Height(), rectLarge.Height());
}

TEST(MainFrame, PageSetupIsShownAndSavedOnOkOnly)
{
    MainFrame f;
    ASSERT_TRUE(f.p);
    CWinApp* pApp = AfxGetApp();
    pApp->WriteProfileString("PageSetup", "Header", NULL);
    ModalAnswerer answerer(IDCANCEL);
    f.Command(ID_FILE_PAGE_SETUP);
    ASSERT_EQ(1u, answerer.Count());
    EXPECT_TRUE(::IsWindow(f.hWnd));
    EXPECT_STREQ("<none>", pApp->GetProfileString("PageSetup", "Header", "<none>"));
    answerer.Queue(IDOK);
    f.Command(ID_FILE_PAGE_SETUP);
    ASSERT_EQ(2u, answerer.Count());
    EXPECT_STREQ("&f %c", pApp->GetProfileString("PageSetup", "Header", "<none>"));
}

TEST(MainFrame, EditCommandsFollowTheRememberedEditWindow)
{
    MainFrame f;
    ASSERT_TRUE(f.p);
    // The application passes the updates of Copy and Select All to the frame.
    auto update = [&](UINT nID) {
        CTestCmdUI ui;
        ui.m_nID = nID;
        if (nID == ID_EDIT_COPY)
            f.p->OnUpdateEditCopy(&ui);
        else
            f.p->OnUpdateEditSelectAll(&ui);
        return ui.nEnabled;
    };
    EXPECT_EQ(0, update(ID_EDIT_COPY));
    EXPECT_EQ(0, Update(f.p, ID_OUTPUT_CLEAR).nEnabled);
    // The user-tools manager the frame made: its commands are on.
    ASSERT_NE(f.p->GetToolsMgr(), nullptr);
    // Its file, named when it is damaged, in the program folder as the disk spells it.
    EXPECT_EQ(vt::PathOnDisk(vt::ProgramFolder() + "Tools.cfg"), (LPCSTR)f.p->GetToolsMgr()->GetToolsFile());
    EXPECT_EQ(1, Update(f.p, ID_TOOLS_CUSTOMIZE).nEnabled);
    EXPECT_EQ(1, Update(f.p, ID_TOOLS_PREDEFINED_FIRST).nEnabled);
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE, CRect(0, 0, 200, 50), f.p, 1234));
    edit.SetWindowText("remembered text");
    f.p->m_pEditWnd = &edit;
    f.Command(ID_EDIT_SELECT_ALL);
    int nStart = -1, nEnd = -1;
    edit.GetSel(nStart, nEnd);
    EXPECT_EQ(0, nStart);
    EXPECT_EQ(15, nEnd);
    edit.DestroyWindow();
    // A window that has gone is no longer used.
    EXPECT_EQ(0, update(ID_EDIT_SELECT_ALL));
    f.Command(ID_EDIT_COPY);
    f.p->m_pEditWnd = nullptr;
    // Past the close's point of no return nothing is touched.
    f.p->m_bClosing = TRUE;
    EXPECT_EQ(-1, update(ID_EDIT_COPY));
    EXPECT_EQ(-1, Update(f.p, ID_OUTPUT_CLEAR).nEnabled);
    f.p->m_bClosing = FALSE;
}

TEST(MainFrame, IconNamesByExtension)
{
    MainFrame f;
    ASSERT_TRUE(f.p);
    // Read from the program folder's configuration at creation.
    std::string cfg = ProgramFolder() + "ZIDE.cfg";
    char szFirst[64] = "";
    ::GetPrivateProfileStringA("Icon", "Icon1", "", szFirst, sizeof szFirst, cfg.c_str());
    ASSERT_FALSE(f.p->m_listIcon.IsEmpty());
    EXPECT_STREQ(szFirst, (LPCSTR)f.p->m_listIcon.GetHead());
    f.p->m_listIcon.RemoveAll();
    f.p->m_listIcon.AddTail("asm, ICON_ASM");
    f.p->m_listIcon.AddTail("inc;ICON_INC");
    f.p->m_listIcon.AddTail("ASM, ICON_OTHER");
    struct Case {
        const char* file;
        const char* name;
    } cases[] = { { "c:\\p\\main.ASM", "ICON_ASM" }, { "x.inc", "ICON_INC" }, { "a.b\\noext", "" }, { "x.wav", "" } };
    for (const Case& c : cases) {
        CString strName = "old";
        f.p->GetIconNameForFile(strName, c.file);
        EXPECT_STREQ(c.name, (LPCSTR)strName) << c.file;
    }
}

TEST(MainFrame, CloseWhileBuildingWaitsForTheBuild)
{
    MainFrame f;
    ASSERT_TRUE(f.p);
    ModalAnswerer answerer;
    f.p->m_bBuilding = TRUE;
    for (int i = 0; i < 2; i++) {
        f.p->SendMessage(WM_CLOSE);
        ASSERT_EQ((size_t)i + 1, answerer.Count());
        EXPECT_EQ("Wait", answerer.Last().caption);
        EXPECT_EQ("Wait for building or finding in files processes terminated !!", answerer.Last().text);
        EXPECT_TRUE(::IsWindow(f.hWnd));
        EXPECT_TRUE(f.p->m_bExitAfterBuild);
        EXPECT_FALSE(f.p->m_bClosing);
    }
    // A search is told to stop and the close goes on.
    f.p->m_bBuilding = FALSE;
    f.p->m_bExitAfterBuild = FALSE;
    f.p->m_bFinding = TRUE;
    f.p->SendMessage(WM_CLOSE);
    EXPECT_EQ(3u, answerer.Count());
    EXPECT_FALSE(::IsWindow(f.hWnd));
    f.p = nullptr;
}

TEST(MainFrame, MaximisedCloseKeepsTheNormalRectangle)
{
    MainFrame f;
    ASSERT_TRUE(f.p);
    f.p->SetWindowPos(nullptr, 40, 50, 640, 480, SWP_NOZORDER | SWP_NOACTIVATE);
    WINDOWPLACEMENT wp = { sizeof wp };
    f.p->GetWindowPlacement(&wp);
    wp.showCmd = SW_SHOWMAXIMIZED;
    f.p->SetWindowPlacement(&wp);
    PumpMessages();
    ASSERT_TRUE(f.p->IsZoomed());
    f.Close();
    EXPECT_EQ(1, ProfileInt("WindowPos", "IsMaximized"));
    EXPECT_EQ(wp.rcNormalPosition.left, ProfileInt("WindowPos", "Left"));
    EXPECT_EQ(wp.rcNormalPosition.top, ProfileInt("WindowPos", "Top"));
    EXPECT_EQ(wp.rcNormalPosition.bottom, ProfileInt("WindowPos", "Bottom"));
}

TEST(MainFrame, ProgressTimerRunsTheBarRoundUnlessPaused)
{
    MainFrame f;
    ASSERT_TRUE(f.p);
    TWKProgressCtrl* pProgress = f.p->GetProgressCtrl();
    pProgress->SetRange(0, 100);
    pProgress->SetStep(10);
    pProgress->SetPos(80);
    f.p->SendMessage(WM_TIMER, TIMER_MAIN_PROGRESS);
    EXPECT_EQ(90u, pProgress->m_nPos);
    f.p->SendMessage(WM_TIMER, TIMER_MAIN_PROGRESS);
    EXPECT_EQ(0u, pProgress->m_nPos);
    f.p->m_bProgressPaused = TRUE;
    f.p->SendMessage(WM_TIMER, TIMER_MAIN_PROGRESS);
    EXPECT_EQ(0u, pProgress->m_nPos);
}

TEST(MainFrame, ActivationReloadsTheFindHistory)
{
    MainFrame f;
    ASSERT_TRUE(f.p);
    AfxGetApp()->WriteProfileString("Settings\\Find", nullptr, nullptr);
    AfxGetApp()->WriteProfileString("Settings\\Find", "Find1", "from another window");
    AfxGetApp()->WriteProfileString("Settings\\Find", "Find3", "after a gap");
    f.p->SendMessage(WM_ACTIVATE, WA_ACTIVE);
    ASSERT_EQ(1, f.p->m_listFind.GetCount());
    EXPECT_STREQ("from another window", (LPCSTR)f.p->m_listFind.GetHead());
    EXPECT_EQ(1, f.p->GetFindBox()->GetCount());
}

TEST(MainFrame, StatusTextsOfTheEmulatorActionRange)
{
    MainFrame f;
    ASSERT_TRUE(f.p);
    // Without an emulator no action exists: the whole range has no text.
    for (UINT nID : { 62000u, 62254u, 62255u }) {
        CString str = "old";
        f.p->GetMessageString(nID, str);
        EXPECT_STREQ("", (LPCSTR)str) << nID;
    }
    CString str;
    f.p->GetMessageString(ID_PROJECT_BUILD, str);
    EXPECT_FALSE(str.IsEmpty());
}

// The status bar's text for a menu's command is a sentence, not the item: no mnemonic marks
// ("Scri&ptlane Property Setting" showed its ampersand). Every item of every menu the program has.
TEST(MainFrame, NoMenuCommandsStatusTextShowsAnAmpersand)
{
    MainFrame f;
    ASSERT_TRUE(f.p);
    std::vector<HMENU> menus;
    // A function of the system's calling convention: a lambda has the compiler's, which the
    // 32-bit build does not take.
    struct Menus {
        static BOOL CALLBACK Add(HMODULE hModule, LPCSTR, LPSTR lpszName, LONG_PTR lParam)
        {
            if (HMENU hMenu = ::LoadMenuA(hModule, lpszName))
                reinterpret_cast<std::vector<HMENU>*>(lParam)->push_back(hMenu);
            return TRUE;
        }
    };
    ::EnumResourceNamesA(AfxGetResourceHandle(), RT_MENU, &Menus::Add, reinterpret_cast<LONG_PTR>(&menus));
    ASSERT_FALSE(menus.empty());
    int nSeen = 0;
    std::function<void(HMENU)> walk = [&](HMENU hMenu) {
        for (int i = 0; i < ::GetMenuItemCount(hMenu); i++) {
            if (HMENU hSub = ::GetSubMenu(hMenu, i)) {
                walk(hSub);
                continue;
            }
            UINT nID = ::GetMenuItemID(hMenu, i);
            if (nID == 0 || nID == (UINT)-1)
                continue;
            CString str;
            f.p->GetMessageString(nID, str);
            nSeen++;
            EXPECT_EQ(-1, str.Find('&')) << nID << ": " << (LPCSTR)str;
        }
    };
    for (HMENU hMenu : menus) {
        walk(hMenu);
        ::DestroyMenu(hMenu);
    }
    EXPECT_LT(50, nSeen);
}

// Recent File and Recent Project are grey while their lists are empty (opened, each showed only
// its grey "(none)"), and live once their list holds a name: as the File popup opens.
TEST(MainFrame, TheRecentSubmenusAreGreyWhileTheirListsAreEmpty)
{
    MainFrame f;
    ASSERT_TRUE(f.p);
    auto* pApp = dynamic_cast<CAsmIDEApp*>(AfxGetApp());
    if (!pApp->m_pRecentFileList || !pApp->m_pRecentProjectList)
        pApp->LoadStdProfileSettings(4);
    CRecentFileList* lists[] = { pApp->m_pRecentFileList, pApp->m_pRecentProjectList };
    for (CRecentFileList* pList : lists) {
        ASSERT_TRUE(pList);
        while (!(*pList)[0].IsEmpty())
            pList->Remove(0);
    }
    HMENU hMenu = f.p->GetCurrentMenu();
    HMENU hFile = nullptr;
    int nPlaces[2] = { -1, -1 };
    for (int i = 0; hMenu && i < ::GetMenuItemCount(hMenu) && !hFile; i++) {
        HMENU hPopup = ::GetSubMenu(hMenu, i);
        for (int k = 0; hPopup && k < ::GetMenuItemCount(hPopup); k++) {
            HMENU hSub = ::GetSubMenu(hPopup, k);
            UINT nFirst = hSub ? ::GetMenuItemID(hSub, 0) : 0;
            if (nFirst == ID_FILE_MRU_FILE1 || nFirst == ID_FILE_MRU_PROJECT1) {
                hFile = hPopup;
                nPlaces[nFirst == ID_FILE_MRU_PROJECT1] = k;
            }
        }
    }
    ASSERT_TRUE(hFile);
    ASSERT_GE(nPlaces[0], 0);
    ASSERT_GE(nPlaces[1], 0);
    auto grey = [&](int n) {
        f.p->SendMessage(WM_INITMENUPOPUP, (WPARAM)hFile, 0);
        return (::GetMenuState(hFile, (UINT)nPlaces[n], MF_BYPOSITION) & MF_GRAYED) != 0;
    };
    EXPECT_TRUE(grey(0));
    EXPECT_TRUE(grey(1));
    lists[0]->Add("C:\\work\\a.asm");
    EXPECT_FALSE(grey(0));
    EXPECT_TRUE(grey(1));
    lists[1]->Add("C:\\work\\a.wbi");
    EXPECT_FALSE(grey(1));
    for (CRecentFileList* pList : lists)
        pList->Remove(0);
    EXPECT_TRUE(grey(0));
    EXPECT_TRUE(grey(1));
}

TEST(MainFrame, ProjectAcceleratorsComeFirst)
{
    MainFrame f;
    ASSERT_TRUE(f.p);
    ACCEL accel = { FVIRTKEY, VK_F12, ID_VIEW_BUILD_TOOLBAR };
    f.p->m_hProjectAccel = ::CreateAcceleratorTableA(&accel, 1);
    MSG msg = { f.hWnd, WM_KEYDOWN, VK_F12, 1 };
    EXPECT_TRUE(f.p->PreTranslateMessage(&msg));
    EXPECT_FALSE(f.Visible(IDW_BUILD_TOOLBAR));
    msg.wParam = VK_F8;
    EXPECT_FALSE(f.p->PreTranslateMessage(&msg));
    ::DestroyAcceleratorTable(f.p->m_hProjectAccel);
    f.p->m_hProjectAccel = nullptr;
}

// The find box and Find Next search the active source window.
TEST(MainFrame, FindBoxAndFindNextSearchTheActiveEditor)
{
    MainFrame f;
    ASSERT_TRUE(f.p);
    auto* pApp = static_cast<CAsmIDEApp*>(AfxGetApp());
    if (!g_pTextTemplate)
        pApp->RegisterDocTemplates();
    pApp->m_pMainWnd = f.p;
    CDocument* pDoc = pApp->OpenNewDocument("Text", nullptr);
    ASSERT_TRUE(pDoc);
    CMDIChildWnd* pChild = f.p->MDIGetActive();
    ASSERT_TRUE(pChild);
    auto* pView = dynamic_cast<TWKEditView*>(pChild->GetActiveView());
    ASSERT_TRUE(pView);
    pView->SetText("alpha beta\r\ngamma beta\r\ndelta\r\n");
    AfxGetApp()->WriteProfileInt("Settings\\Find", "Match case", 0);

    EnterInFindBox(f.p, "BETA");
    CString strSel;
    BOOL bColumn = FALSE;
    ASSERT_TRUE(pView->m_bSelection);
    pView->GetSelectedText(strSel, &bColumn);
    EXPECT_STREQ("beta", (LPCSTR)strSel);
    EXPECT_EQ(1, pView->m_nCaretLine);

    // The editor's selection becomes the box's text and is searched again.
    f.Command(ID_EDIT_FIND_NEXT);
    EXPECT_EQ(2, pView->m_nCaretLine);
    CString strBox;
    f.p->GetFindBox()->GetWindowText(strBox);
    EXPECT_STREQ("beta", (LPCSTR)strBox);

    pApp->m_pMainWnd = nullptr;
    pDoc->OnCloseDocument();
}

TEST(MainFrame, AddToolBarButtonTakesAnIconOnce)
{
    MainFrame f;
    ASSERT_TRUE(f.p);
    TWKCustomToolBar* pDebug = f.ToolBar(IDW_DEBUG_TOOLBAR);
    ASSERT_TRUE(pDebug);
    const int nBefore = pDebug->GetButtonCount();
    int nCount = -1;
    // No module: a separator.
    EXPECT_TRUE(f.p->AddToolBarButton(nullptr, 0, IDW_DEBUG_TOOLBAR, 0, &nCount));
    EXPECT_EQ(nBefore + 1, nCount);
    HMODULE hExe = ::GetModuleHandleA(nullptr);
    EXPECT_TRUE(f.p->AddToolBarButton(hExe, IDR_MAINFRAME, IDW_DEBUG_TOOLBAR, ID_ICE_ACTION_FIRST, &nCount));
    EXPECT_EQ(nBefore + 2, nCount);
    EXPECT_EQ(nBefore + 1, pDebug->CommandToIndex(ID_ICE_ACTION_FIRST));
    HBITMAP hBitmap = nullptr;
    int nIndex = -1;
    EXPECT_TRUE(pDebug->GetBmpMgr()->GetBitmap(ID_ICE_ACTION_FIRST, &hBitmap, &nIndex));
    // The command has its image now; an icon that is not there adds nothing either.
    EXPECT_FALSE(f.p->AddToolBarButton(hExe, IDR_MAINFRAME, IDW_DEBUG_TOOLBAR, ID_ICE_ACTION_FIRST, &nCount));
    EXPECT_FALSE(f.p->AddToolBarButton(hExe, 999, IDW_DEBUG_TOOLBAR, ID_ICE_ACTION_FIRST + 1, &nCount));
    EXPECT_EQ(nBefore + 2, nCount);
    EXPECT_FALSE(f.p->AddToolBarButton(hExe, IDR_MAINFRAME, 0xE8FE, ID_ICE_ACTION_FIRST + 2, &nCount));
}

TEST(MainFrame, MenusGetTheConfiguredItemsWhenTheyOpen)
{
    MainFrame f;
    ASSERT_TRUE(f.p);
    HMENU hMenu = f.p->GetCurrentMenu();
    HMENU hFile = ::GetSubMenu(hMenu, 0);
    HMENU hTools = ::GetSubMenu(hMenu, 5);
    // The switches come from the program folder's configuration.
    std::string cfg = ProgramFolder() + "ZIDE.cfg";
    EXPECT_EQ(::GetPrivateProfileIntA("Resource Editor", "UserDefinedEditor", 0, cfg.c_str()) != 0,
              f.p->m_bUserDefinedEditor != FALSE);
    EXPECT_EQ(::GetPrivateProfileIntA("IDESystem", "TemplateProject", 0, cfg.c_str()) != 0,
              f.p->m_bTemplateProject != FALSE);
    f.p->m_bUserDefinedEditor = FALSE;
    f.p->m_bTemplateProject = FALSE;
    ::DeleteMenu(hTools, ID_TOOLS_RESOURCE_OPTIONS, MF_BYCOMMAND);
    const int nFile = ::GetMenuItemCount(hFile);
    f.p->SendMessage(WM_INITMENUPOPUP, (WPARAM)hFile, 0);
    EXPECT_EQ((UINT)-1, ::GetMenuState(hTools, ID_TOOLS_RESOURCE_OPTIONS, MF_BYCOMMAND));
    EXPECT_EQ(nFile, ::GetMenuItemCount(hFile));

    f.p->m_bUserDefinedEditor = TRUE;
    f.p->m_bTemplateProject = TRUE;
    f.p->SendMessage(WM_INITMENUPOPUP, (WPARAM)hTools, 5);
    f.p->SendMessage(WM_INITMENUPOPUP, (WPARAM)hTools, 5);
    // Once, after the tools the user-tools manager put there.
    std::vector<int> toolIds = MenuIDs(hTools);
    EXPECT_EQ(1, std::count(toolIds.begin(), toolIds.end(), ID_TOOLS_RESOURCE_OPTIONS));
    ASSERT_GE(toolIds.size(), 2u);
    EXPECT_EQ(ID_TOOLS_RESOURCE_OPTIONS, toolIds.back());
    EXPECT_EQ(ID_TOOLS_CUSTOMIZE, toolIds[toolIds.size() - 2]);
    // "SaveAs Template" only while a project is open.
    EXPECT_EQ(nFile, ::GetMenuItemCount(hFile));
    f.p->m_strProjectPath = "C:\\p\\Sample.wbi";
    f.p->SendMessage(WM_INITMENUPOPUP, (WPARAM)hFile, 0);
    f.p->SendMessage(WM_INITMENUPOPUP, (WPARAM)hFile, 0);
    EXPECT_EQ(nFile + 1, ::GetMenuItemCount(hFile));
    EXPECT_EQ((UINT)ID_FILE_SAVEAS_TEMPLATE, ::GetMenuItemID(hFile, 4));
    f.p->m_strProjectPath.Empty();
}

TEST(MainFrame, StartsInTheWorkingFolderOfTheLastRun)
{
    char szOld[MAX_PATH] = "";
    ::GetCurrentDirectoryA(MAX_PATH, szOld);
    TempDir dir;
    AfxGetApp()->WriteProfileString("Directory", "Working", dir.Path().c_str());
    {
        MainFrame f;
        ASSERT_TRUE(f.p);
        char szNow[MAX_PATH] = "";
        ::GetCurrentDirectoryA(MAX_PATH, szNow);
        EXPECT_EQ(0, lstrcmpiA(dir.Path().c_str(), szNow));
    }
    ::SetCurrentDirectoryA(szOld);
}

namespace {

// The protected fonts, read through member pointers of the classes' own.
struct ProjectWndFont : C_IDEProjectWnd {
    static CFont C_IDEProjectWnd::*Tabs() { return &ProjectWndFont::m_fontTabs; }
};
struct ListingFont : C_IDEEditCtrl {
    static CFont* C_IDEEditCtrl::*Font() { return &ListingFont::m_pFont; }
};
struct PageFont : C_IndicatorEditCtrl {
    static CFont* C_IndicatorEditCtrl::*Font() { return &PageFont::m_pFont; }
};
struct HistoryFont : C_IDEIceHistoryEdit {
    static CFont* C_IDEIceHistoryEdit::*Font() { return &HistoryFont::m_pFont; }
};

BOOL CALLBACK CollectThreadWindow(HWND hWnd, LPARAM lParam)
{
    reinterpret_cast<std::vector<HWND>*>(lParam)->push_back(hWnd);
    ::EnumChildWindows(hWnd, CollectThreadWindow, lParam);
    return TRUE;
}

// Every object of that class among this thread's windows.
template <class T> std::vector<T*> WindowsOf()
{
    std::vector<HWND> all;
    ::EnumThreadWindows(::GetCurrentThreadId(), CollectThreadWindow, reinterpret_cast<LPARAM>(&all));
    std::vector<T*> found;
    for (HWND h : all)
        if (T* p = dynamic_cast<T*>(CWnd::FromHandlePermanent(h)))
            if (std::find(found.begin(), found.end(), p) == found.end())
                found.push_back(p);
    return found;
}

int OutPrecision(HGDIOBJ hFont)
{
    LOGFONTA lf = {};
    return hFont && ::GetObjectA(hFont, sizeof lf, &lf) ? lf.lfOutPrecision : -1;
}

} // namespace

TEST(MainFrame, FontsAskForOutputPrecisionFive)
{
    MainFrame f;
    ASSERT_TRUE(f.p);
    std::vector<std::pair<std::string, HGDIOBJ>> fonts = {
        {"status bar", (HGDIOBJ)f.p->GetControlBar(AFX_IDW_STATUS_BAR)->SendMessage(WM_GETFONT)},
        {"find box", (HGDIOBJ)f.p->GetFindBox()->SendMessage(WM_GETFONT)},
        {"project tabs", (f.p->GetProjectWnd()->*ProjectWndFont::Tabs()).m_hObject},
    };
    std::vector<C_IndicatorEditCtrl*> pages = WindowsOf<C_IndicatorEditCtrl>();
    ASSERT_FALSE(pages.empty());
    for (C_IndicatorEditCtrl* pPage : pages)
        fonts.push_back({"output page", (pPage->*PageFont::Font())->GetSafeHandle()});
    // The debug bars are made when first wanted; the history's edit when its bar first shows.
    auto* pIceUIMgr = dynamic_cast<C_IDEIceUIMgr*>(f.p->GetIceUIMgr());
    ASSERT_TRUE(pIceUIMgr && pIceUIMgr->EnsureBars());
    std::vector<C_IDEIceHistoryBar*> histories = WindowsOf<C_IDEIceHistoryBar>();
    ASSERT_FALSE(histories.empty());
    for (C_IDEIceHistoryBar* pHistory : histories)
        fonts.push_back({"history", (pHistory->GetEdit()->*HistoryFont::Font())->GetSafeHandle()});
    C_IDEEditCtrl listing;
    fonts.push_back({"listing", (listing.*ListingFont::Font())->GetSafeHandle()});
    ASSERT_GT(fonts.size(), 4u);
    for (const auto& [name, hFont] : fonts)
        EXPECT_EQ(OUT_DEVICE_PRECIS, OutPrecision(hFont)) << name;
}

TEST(MainFrame, TheFindBoxIsMadeInTheFrameFontAndLaidOutInIt)
{
    MainFrame f;
    ASSERT_TRUE(f.p);
    TWKComboBtn* pBox = f.p->GetFindBox();
    ASSERT_TRUE(pBox);
    HGDIOBJ hFrameFont = (HGDIOBJ)f.p->GetControlBar(AFX_IDW_STATUS_BAR)->SendMessage(WM_GETFONT);
    EXPECT_EQ(hFrameFont, (HGDIOBJ)pBox->SendMessage(WM_GETFONT));
    TWKCustomToolBar* pFile = f.ToolBar(IDW_FILE_TOOLBAR);
    auto place = [&] {
        CRect rect;
        pBox->GetWindowRect(&rect);
        pFile->ScreenToClient(&rect);
        return rect;
    };
    const CRect made = place();
    ASSERT_GT(made.Height(), 0);
    // Laying it out again in that font (its button form and back, then the frame) moves nothing.
    pBox->SetMode(TRUE);
    pBox->SetMode(FALSE);
    f.p->RecalcLayout();
    PumpMessages();
    EXPECT_EQ(made, place());
    // A box in another font gets the frame font back from a restore and lays itself out in it.
    f.p->SaveBarState("Test\\FindBoxFont");
    pBox->SendMessage(WM_SETFONT, (WPARAM)::GetStockObject(SYSTEM_FIXED_FONT), TRUE);
    ASSERT_TRUE(f.p->RestoreBarState("Test\\FindBoxFont"));
    pBox = f.p->GetFindBox();
    ASSERT_TRUE(pBox);
    EXPECT_EQ(hFrameFont, (HGDIOBJ)pBox->SendMessage(WM_GETFONT));
    PumpMessages();
    EXPECT_EQ(made, place());
}

// A saved layout with a record not floating that names the floating dock bar (0xE81F) beside the
// floating Preview bar: the start (the layout restored as the frame is made) and a layout switch
// (as leaving debug mode) drop the record and keep the rest, and the close saves a layout that
// the next start loads again. The record took the Preview bar's frame, which went with the bar.
TEST(MainFrame, ARecordNotFloatingNamingTheFloatingDockBarIsDroppedAndTheLayoutKept)
{
    ForgetLayout();
    const std::string strSummary = std::string(kBarState) + "-Summary";
    int nBars = 0;
    {
        MainFrame f;
        ASSERT_TRUE(f.p);
        f.p->FloatControlBar(f.p->GetPreviewBar(), CPoint(300, 200));
        f.p->ShowControlBar(f.p->GetPreviewBar(), TRUE, FALSE);
        f.Command(ID_VIEW_BUILD_TOOLBAR);
        ASSERT_FALSE(f.Visible(IDW_BUILD_TOOLBAR));
        f.Close();
        nBars = ProfileInt(strSummary.c_str(), "Bars");
        ASSERT_GT(nBars, 0);
    }
    AfxGetApp()->WriteProfileInt((std::string(kBarState) + "-Bar" + std::to_string(nBars)).c_str(), "BarID",
                                 AFX_IDW_DOCKBAR_FLOAT);
    AfxGetApp()->WriteProfileInt(strSummary.c_str(), "Bars", nBars + 1);
    auto expectKept = [](MainFrame& f, const char* when) {
        SCOPED_TRACE(when);
        ASSERT_TRUE(f.p->GetPreviewBar()->IsFloating());
        EXPECT_TRUE(f.p->GetPreviewBar()->IsWindowVisible());
        EXPECT_FALSE(f.Visible(IDW_BUILD_TOOLBAR));
        EXPECT_TRUE(f.Visible(IDW_FILE_TOOLBAR));
        EXPECT_TRUE(f.p->GetFindBox());
    };
    SetGate(1, 0, "1.00.004");
    {
        MainFrame f;
        ASSERT_TRUE(f.p);
        expectKept(f, "at the start");
        ASSERT_TRUE(f.p->RestoreBarState(kBarState));
        PumpMessages();
        expectKept(f, "at a layout switch");
        f.Close();
    }
    EXPECT_EQ(nBars, ProfileInt(strSummary.c_str(), "Bars"));
    EXPECT_EQ(1, ProfileInt("", "NormalExitApp"));
    MainFrame f;
    ASSERT_TRUE(f.p);
    expectKept(f, "at the next start");
}
