// The Toolbars dialog and page on a frame with the real toolbar manager: the
// list of bars, showing and hiding, renaming, deleting and resetting, bar
// notices, new toolbars, the look check boxes and configuration mode.
#include "tests/framework/controls/toolbars/customize_fixture.h"
#include "framework/frames/TWKFrameWnd.h"

using namespace vt;

namespace {

// Looks up the permanent MFC object behind the dialog handle; yields null when the handle has none
// or when that object is not a TWKToolBarsDlg.
TWKToolBarsDlg* DlgOf(HWND h)
{
    return dynamic_cast<TWKToolBarsDlg*>(CWnd::FromHandlePermanent(h));
}

// Scans the manager's list of notification targets for the dialog's handle, so a check can show
// the dialog was registered while open and removed once it ended.
bool IsNotified(TWKToolBarManager* pMgr, HWND h)
{
    for (INT_PTR i = 0; i < pMgr->m_arrNotifyWnds.GetSize(); i++)
        if (pMgr->m_arrNotifyWnds[i] == h)
            return true;
    return false;
}

// One row of the check list: its text, its item data read as the bar id, and its check state.
// Equality compares all three, so comparing two vectors of entries also checks their order.
struct Entry {
    std::string text;
    UINT nID;
    int nCheck;
    bool operator==(const Entry& o) const { return text == o.text && nID == o.nID && nCheck == o.nCheck; }
};
// Lets gtest print entries in failure messages. The id is written in hex, and the stream is set
// back to decimal so the check state and later output are not printed in hex.
std::ostream& operator<<(std::ostream& os, const Entry& e)
{
    return os << "{" << e.text << ", " << std::hex << e.nID << std::dec << ", " << e.nCheck << "}";
}

// Reads every item in list order; an empty list gives an empty vector.
std::vector<Entry> Entries(CCheckListBox& list)
{
    std::vector<Entry> v;
    for (int i = 0; i < list.GetCount(); i++)
        v.push_back({ ItemText(list, i), (UINT)list.GetItemData(i), list.GetCheck(i) });
    return v;
}

// Selects an entry as a click on its text does.
void Select(TWKToolBarsBase* pBase, HWND hDlg, int nIndex)
{
    ClickItem(pBase->GetList(), nIndex, FALSE);
    // Checking the selection here makes a failed click show up at this step, not later as the
    // wrong entry's name or button caption.
    EXPECT_EQ(nIndex, pBase->GetList().GetCurSel());
    (void)hDlg;
}

// Each of the four ways to end the dialog must give its own result code and leave configuration
// mode fully undone.
TEST(ToolBarsDialog, ListsTheBarsAndRunsInConfigurationModeForEveryEnding)
{
    CustomizeFrame frame;
    ASSERT_TRUE(frame.p);
    // Build is hidden first, so the list must show one unchecked entry among checked ones.
    frame.p->ShowControlBar(frame.Bar(kBuildBar), FALSE, FALSE);
    // A case has a name for the trace, the action that ends the dialog, and the value
    // RunToolBarsDialog must return. The close box and Cancel both give IDCANCEL.
    struct Case {
        const char* name;
        std::function<void(HWND)> end;
        INT_PTR result;
    } cases[] = {
        { "Close", [](HWND h) { Click(h, IDOK); }, IDOK },
        { "Cancel", [](HWND h) { ::SendMessageA(h, WM_COMMAND, IDCANCEL, 0); }, IDCANCEL },
        { "close box", [](HWND h) { ::SendMessageA(h, WM_SYSCOMMAND, SC_CLOSE, 0); }, IDCANCEL },
        { "Customize", [](HWND h) { Click(h, IDC_TWK_TB_CUSTOMIZE); }, IDC_TWK_TB_CUSTOMIZE },
    };
    // Each case gets its own step list. The dialog handle is kept outside the step so the checks
    // after the dialog has closed can look for it in the notification list.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModalSteps steps;
        HWND hDlg = nullptr;
        // The step gets the dialog's handle while RunToolBarsDialog is still inside its modal
        // loop, so these checks see the dialog open.
        steps.Then("Toolbars", [&](HWND h) {
            hDlg = h;
            TWKToolBarsDlg* pDlg = DlgOf(h);
            ASSERT_NE(nullptr, pDlg);
            // The menu bar comes first. Build is unchecked only because it was hidden before the
            // dialog opened.
            const std::vector<Entry> expected = {
                { "Menu bar", kMenuBarID, 1 }, { "Standard", kStandardBar, 1 }, { "Build", kBuildBar, 0 },
                { "User", kUserBar, 1 },
            };
            EXPECT_EQ(expected, Entries(pDlg->GetList()));
            EXPECT_EQ(0, pDlg->GetList().GetCurSel());
            // The check list keeps the height its boxes need.
            EXPECT_GE(pDlg->GetList().GetItemHeight(0), 14);
            // While the dialog is open, the frame stays enabled but its MDI client does not. Bars
            // are in configuration mode, the dialog is the manager's no-drop window, and it
            // receives bar notices.
            EXPECT_TRUE(frame.pMgr->InConfigMode());
            EXPECT_TRUE(::IsWindowEnabled(frame.p->m_hWnd));
            EXPECT_FALSE(::IsWindowEnabled(frame.p->m_hWndMDIClient));
            EXPECT_TRUE(frame.Bar(kStandardBar)->GetConfigMode());
            EXPECT_TRUE(frame.pUser->GetConfigMode());
            EXPECT_EQ(pDlg, frame.pMgr->m_pNoDropWnd);
            EXPECT_TRUE(IsNotified(frame.pMgr, h));
            EXPECT_EQ(TRUE, ::SendMessageA(h, WM_FLOATSTATUS, FS_DEACTIVATE, 0));
            // The ending action runs last, so every check above sees the dialog before it closes.
            c.end(h);
        });
        EXPECT_EQ(c.result, frame.pMgr->RunToolBarsDialog());
        // No step is left waiting, so the step above really ran.
        EXPECT_EQ(0u, steps.Pending());
        // Whatever the ending, every change made on opening is reversed.
        EXPECT_FALSE(frame.pMgr->InConfigMode());
        EXPECT_TRUE(::IsWindowEnabled(frame.p->m_hWnd));
        EXPECT_TRUE(::IsWindowEnabled(frame.p->m_hWndMDIClient));
        EXPECT_FALSE(frame.Bar(kStandardBar)->GetConfigMode());
        EXPECT_EQ(nullptr, frame.pMgr->m_pNoDropWnd);
        EXPECT_FALSE(IsNotified(frame.pMgr, hDlg));
    }
}

// Unchecking an entry hides its bar; the menu bar's entry cannot be unchecked.
TEST(ToolBarsDialog, CheckMarksShowAndHideBarsButNotTheMenuBar)
{
    CustomizeFrame frame;
    ASSERT_TRUE(frame.p);
    ModalSteps steps;
    steps.Then("Toolbars", [&](HWND h) {
        TWKToolBarsDlg* pDlg = DlgOf(h);
        CCheckListBox& list = pDlg->GetList();
        CRect before, after;
        ::GetWindowRect(frame.p->m_hWndMDIClient, &before);
        // Clicking index 3 with TRUE hits the entry's check box, not its text.
        ClickItem(list, 3, TRUE);   // User, docked at the bottom
        EXPECT_EQ(0, list.GetCheck(3));
        EXPECT_FALSE(frame.pUser->IsWindowVisible());
        // The frame laid itself out at once: the client area took the bar's place.
        ::GetWindowRect(frame.p->m_hWndMDIClient, &after);
        EXPECT_GT(after.bottom, before.bottom);
        // A second click on the same box checks it and shows the bar again.
        ClickItem(list, 3, TRUE);
        EXPECT_EQ(1, list.GetCheck(3));
        EXPECT_TRUE(frame.pUser->IsWindowVisible());

        // The menu bar's box keeps its check, and the menu bar stays visible.
        ClickItem(list, 0, TRUE);   // the menu bar
        EXPECT_EQ(1, list.GetCheck(0));
        EXPECT_TRUE(frame.p->m_menuBar.IsWindowVisible());
        Click(h, IDOK);
    });
    EXPECT_EQ(IDOK, frame.pMgr->RunToolBarsDialog());
}

TEST(ToolBarsDialog, SelectionRenamesUserToolBarsOnly)
{
    CustomizeFrame frame;
    ASSERT_TRUE(frame.p);
    // The button captions are checked against the resources once, so the literal captions compared
    // below are known to match.
    CString strDelete, strReset;
    strDelete.LoadString(IDS_TWK_TBDELETE);
    strReset.LoadString(IDS_TWK_TBRESET);
    EXPECT_STREQ("&Delete", strDelete);
    EXPECT_STREQ("&Reset", strReset);
    // 200 characters are typed and only 128 are kept.
    const std::string longName(200, 'n');
    const std::string cut(128, 'n');
    // Runs docked, then floating. In the floating run the bar's mini frame must take the new name
    // as well.
    for (BOOL bFloating : { FALSE, TRUE }) {
        SCOPED_TRACE(bFloating ? "floating" : "docked");
        // The float happens before the second run and lasts for it.
        if (bFloating)
            frame.p->FloatControlBar(frame.pUser, CPoint(300, 300), CBRS_ALIGN_TOP);
        ModalSteps steps;
        steps.Then("Toolbars", [&](HWND h) {
            TWKToolBarsDlg* pDlg = DlgOf(h);
            HWND hEdit = ::GetDlgItem(h, IDC_TWK_TB_NAME);
            // Index 3 is the user toolbar. Only that entry enables the name edit and its label,
            // and for it the shared button reads "&Delete".
            Select(pDlg, h, 3);
            EXPECT_TRUE(::IsWindowEnabled(hEdit));
            EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(h, IDC_TWK_TB_NAMELABEL)));
            EXPECT_EQ("User", DlgText(h, IDC_TWK_TB_NAME));
            EXPECT_EQ("&Delete", DlgText(h, IDC_TWK_TB_RESET));

            ::SetWindowTextA(hEdit, longName.c_str());
            ::SendMessageA(hEdit, EM_SETMODIFY, TRUE, 0);
            ::SendMessageA(h, WM_COMMAND, MAKEWPARAM(IDC_TWK_TB_NAME, EN_KILLFOCUS), (LPARAM)hEdit);
            // Losing focus with the modify flag set applies the name, trimmed to 128 characters,
            // and clears the flag.
            EXPECT_EQ(cut, DlgText(h, IDC_TWK_TB_NAME));
            EXPECT_FALSE(::SendMessageA(hEdit, EM_GETMODIFY, 0, 0));
            CString strTitle;
            frame.pUser->GetWindowText(strTitle);
            EXPECT_EQ(cut, (LPCSTR)strTitle);
            // A floating bar's mini frame caption follows the bar's title.
            if (bFloating) {
                frame.pUser->GetParentFrame()->GetWindowText(strTitle);
                EXPECT_EQ(cut, (LPCSTR)strTitle);
            }
            // The renamed entry keeps its place, its check and the selection.
            const std::vector<Entry> renamed = { { cut, kUserBar, 1 } };
            EXPECT_EQ(renamed[0], Entries(pDlg->GetList())[3]);
            EXPECT_EQ(3, pDlg->GetList().GetCurSel());
            // Without a change the name is left alone.
            frame.pUser->SetWindowText("User");
            ::SendMessageA(h, WM_COMMAND, MAKEWPARAM(IDC_TWK_TB_NAME, EN_KILLFOCUS), (LPARAM)hEdit);
            // The modify flag was cleared when the name was applied, so this second focus loss
            // must leave the title set directly on the bar alone.
            frame.pUser->GetWindowText(strTitle);
            EXPECT_STREQ("User", strTitle);

            // The menu bar and Standard are no user bars: the edit is disabled and shows the name,
            // and the button offers a reset.
            for (int i : { 0, 1 }) {
                Select(pDlg, h, i);
                EXPECT_FALSE(::IsWindowEnabled(hEdit));
                EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(h, IDC_TWK_TB_NAMELABEL)));
                EXPECT_EQ(i ? "Standard" : "Menu bar", DlgText(h, IDC_TWK_TB_NAME));
                EXPECT_EQ("&Reset", DlgText(h, IDC_TWK_TB_RESET));
            }
            Click(h, IDOK);
        });
        EXPECT_EQ(IDOK, frame.pMgr->RunToolBarsDialog());
    }
}

TEST(ToolBarsDialog, DeleteAndReset)
{
    CustomizeFrame frame;
    ASSERT_TRUE(frame.p);
    TWKCustomToolBar* pStd = frame.Bar(kStandardBar);
    // Standard is cut down to one button, and the menu bar loses its first button, so each reset
    // below has something to restore.
    const UINT changed[] = { ID_TWK_TEST_E };
    pStd->SetButtons(changed, 1);
    TWKMenuBar& menuBar = frame.p->m_menuBar;
    int nMenuButtons = menuBar.GetButtonCount();
    menuBar.RemoveButton(0);
    ModalSteps steps;
    steps.Then("Toolbars", [&](HWND h) {
        TWKToolBarsDlg* pDlg = DlgOf(h);
        // Reset of a default toolbar: its default buttons.
        Select(pDlg, h, 1);
        Click(h, IDC_TWK_TB_RESET);
        // A default toolbar goes back to the button ids it was defined with, separator included.
        EXPECT_EQ(Buttons(pStd), "32097 32098 | 32099");
        // Reset of the menu bar: its menus' buttons.
        Select(pDlg, h, 0);
        Click(h, IDC_TWK_TB_RESET);
        // The menu bar gets back the button count it had before its first button was removed.
        EXPECT_EQ(nMenuButtons, menuBar.GetButtonCount());
        // Delete of the selected last entry: the new last one is selected.
        Select(pDlg, h, 3);
        Click(h, IDC_TWK_TB_RESET);
        EXPECT_EQ(nullptr, frame.pMgr->GetToolBar(kUserBar));
        ASSERT_EQ(3, pDlg->GetList().GetCount());
        EXPECT_EQ(2, pDlg->GetList().GetCurSel());
        EXPECT_EQ("Build", DlgText(h, IDC_TWK_TB_NAME));
        EXPECT_EQ("&Reset", DlgText(h, IDC_TWK_TB_RESET));
        Click(h, IDOK);
    });
    EXPECT_EQ(IDOK, frame.pMgr->RunToolBarsDialog());
    // Cleared because the bar it pointed to was deleted inside the dialog.
    frame.pUser = nullptr;
}

TEST(ToolBarsDialog, BarNoticesUpdateTheList)
{
    CustomizeFrame frame;
    ASSERT_TRUE(frame.p);
    ModalSteps steps;
    steps.Then("Toolbars", [&](HWND h) {
        TWKToolBarsDlg* pDlg = DlgOf(h);
        CCheckListBox& list = pDlg->GetList();
        // Sends a notice shaped as the manager sends it: the bar id as wParam and the event as
        // lParam.
        auto notify = [&](UINT nID, int nEvent) { return ::SendMessageA(h, WM_BARNOTIFY, nID, nEvent); };
        // A hidden notice returns 0 and clears Standard's check at index 1; a shown notice sets it
        // again.
        EXPECT_EQ(0, notify(kStandardBar, TWK_BARNOTIFY_HIDDEN));
        EXPECT_EQ(0, list.GetCheck(1));
        notify(kStandardBar, TWK_BARNOTIFY_SHOWN);
        EXPECT_EQ(1, list.GetCheck(1));
        // Ids that are not listed, and a "created" notice without a bar, change nothing.
        std::vector<Entry> before = Entries(list);
        // Id 0x1234 belongs to no listed bar, so none of these events, 77 included, may change a
        // row.
        for (int nEvent : { 0, 1, 2, 3, 4, 77 })
            notify(0x1234, nEvent);
        EXPECT_EQ(before, Entries(list));

        // A new bar is listed before the first entry with a greater id,
        // checked; its destruction removes it and keeps the selection.
        Select(pDlg, h, 2);
        TWKCustomToolBar* pNew = frame.pMgr->CreateUserToolBar("Second");
        ASSERT_NE(nullptr, pNew);
        UINT nNewID = (UINT)pNew->GetDlgCtrlID();
        // Finds the first entry whose id is greater than the new id. For example, with ids 10, 20,
        // 30 and a new id of 25, the loop stops at position 2.
        int nAt = 0;
        while (nAt < (int)before.size() && before[(size_t)nAt].nID <= nNewID)
            nAt++;
        // Creating the bar adds one row to the four.
        ASSERT_EQ(5, list.GetCount());
        EXPECT_EQ((Entry{ "Second", nNewID, 1 }), Entries(list)[(size_t)nAt]);
        // Destroying the bar removes its row, and the list matches the saved rows again.
        pNew->DestroyWindow();
        EXPECT_EQ(before, Entries(list));
        Click(h, IDOK);
    });
    EXPECT_EQ(IDOK, frame.pMgr->RunToolBarsDialog());
}

// New must open its own dialog outside configuration mode, end the Toolbars dialog, and float the
// bar near the top dock bar.
TEST(ToolBarsDialog, NewToolBarFloatsBelowTheTopDockBarAndEndsTheDialog)
{
    CustomizeFrame frame;
    ASSERT_TRUE(frame.p);
    const std::string longName(200, 'x');
    ModalSteps steps;
    // Starts as true, so the later check fails unless the New Toolbar step ran and saw
    // configuration mode off.
    bool bConfigDuringNew = true;
    steps.Then("Toolbars", [&](HWND h) { Click(h, IDC_TWK_TB_NEW); })
        .Then("New Toolbar", [&](HWND h) {
            bConfigDuringNew = frame.pMgr->InConfigMode() != FALSE;
            HWND hOK = ::GetDlgItem(h, IDOK);
            HWND hEdit = ::GetDlgItem(h, IDC_TWK_TB_NEWNAME);
            // OK stays disabled while the name is empty.
            EXPECT_FALSE(::IsWindowEnabled(hOK));
            ::SetWindowTextA(hEdit, longName.c_str());
            // The edit keeps at most 128 of the 200 typed characters.
            EXPECT_EQ(std::string(128, 'x'), DlgText(h, IDC_TWK_TB_NEWNAME));
            EXPECT_TRUE(::IsWindowEnabled(hOK));
            ::SetWindowTextA(hEdit, "");
            EXPECT_FALSE(::IsWindowEnabled(hOK));
            ::SetWindowTextA(hEdit, "Fresh");
            EXPECT_TRUE(::IsWindowEnabled(hOK));
            Click(h, IDOK);
        });
    // The top dock bar's position is read before the dialog runs, so the expected float position
    // can be worked out from it.
    CRect rectTop;
    frame.p->GetControlBar(AFX_IDW_DOCKBAR_TOP)->GetWindowRect(&rectTop);
    // Creating a bar ends the Toolbars dialog with the Customize code.
    EXPECT_EQ(IDC_TWK_TB_CUSTOMIZE, frame.pMgr->RunToolBarsDialog());
    EXPECT_FALSE(bConfigDuringNew);
    EXPECT_FALSE(frame.pMgr->InConfigMode());
    // The new bar takes the id after the existing user bar.
    TWKCustomToolBar* pNew = frame.pMgr->GetToolBar(kUserBar + 1);
    ASSERT_NE(nullptr, pNew);
    CString strTitle;
    pNew->GetWindowText(strTitle);
    EXPECT_STREQ("Fresh", strTitle);
    ASSERT_TRUE(pNew->IsFloating());
    CRect rectFloat;
    pNew->GetParentFrame()->GetWindowRect(&rectFloat);
    // The floating frame sits 5 pixels right of the top dock bar's left edge and 5 pixels below
    // its bottom.
    EXPECT_EQ(CPoint(rectTop.left + 5, rectTop.bottom + 5), rectFloat.TopLeft());

    // Cancelled, nothing is made and the dialog stays.
    ModalSteps again;
    again.Then("Toolbars", [&](HWND h) { Click(h, IDC_TWK_TB_NEW); })
        .Then("New Toolbar", [&](HWND h) { Click(h, IDCANCEL); })
        .Then("Toolbars", [&](HWND h) {
            EXPECT_TRUE(frame.pMgr->InConfigMode());
            EXPECT_EQ(5, DlgOf(h)->GetList().GetCount());
            ::SendMessageA(h, WM_COMMAND, IDCANCEL, 0);
        });
    EXPECT_EQ(IDCANCEL, frame.pMgr->RunToolBarsDialog());
}

TEST(ToolBarsDialog, NewToolBarWithoutATopDockBarFloatsBelowTheClientArea)
{
    // A frame that docks at the bottom only, with its manager and no toolbar yet.
    auto* p = new CToolBarTestFrame;
    // The manager lives on the stack and the frame on the heap; the frame is destroyed explicitly
    // at the end.
    TWKToolBarManager mgr(p, nullptr);
    p->SetControlBarManager(&mgr);
    ASSERT_TRUE(p->LoadFrame(kToolBarFrameID));
    // Docking at the bottom only, so the frame has no top dock bar to place the new bar under.
    p->EnableDocking(CBRS_ALIGN_BOTTOM);
    p->SetWindowPos(nullptr, 0, 0, 600, 400, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    ASSERT_EQ(nullptr, p->GetControlBar(AFX_IDW_DOCKBAR_TOP));
    ModalSteps steps;
    steps.Then("Toolbars", [&](HWND h) {
        // With no toolbars, the list is empty.
        EXPECT_EQ(0, DlgOf(h)->GetList().GetCount());
        Click(h, IDC_TWK_TB_NEW);
    })
        .Then("New Toolbar", [&](HWND h) {
            ::SetDlgItemTextA(h, IDC_TWK_TB_NEWNAME, "Fresh");
            Click(h, IDOK);
        });
    // Client rectangle in screen coordinates, read before the new bar could change the layout.
    CRect rectClient;
    p->GetClientRect(&rectClient);
    p->ClientToScreen(&rectClient);
    EXPECT_EQ(IDC_TWK_TB_CUSTOMIZE, mgr.RunToolBarsDialog());
    // With no earlier user bar, the new bar takes the first user id.
    TWKCustomToolBar* pNew = mgr.GetToolBar(kUserBar);
    ASSERT_NE(nullptr, pNew);
    ASSERT_TRUE(pNew->IsFloating());
    CRect rectFloat;
    pNew->GetParentFrame()->GetWindowRect(&rectFloat);
    // Without a top dock bar, the new bar floats 5 pixels right of and below the client
    // rectangle's bottom-right corner.
    EXPECT_EQ(CPoint(rectClient.right + 5, rectClient.bottom + 5), rectFloat.TopLeft());
    p->DestroyWindow();
}

// A toolbar that counts the floats its frame announces to it.
class CFloatCountingBar : public TWKCustomToolBar
{
    DECLARE_DYNCREATE(CFloatCountingBar)
public:
    // Shared counters, reset before the dialog runs so that only this run's floats are counted.
    static int s_nBeforeFloat, s_nAfterFloat;
    void OnBeforeFloat() override { s_nBeforeFloat++; }
    void OnAfterFloat() override { s_nAfterFloat++; }
};
IMPLEMENT_DYNCREATE(CFloatCountingBar, TWKCustomToolBar)
int CFloatCountingBar::s_nBeforeFloat = 0;
int CFloatCountingBar::s_nAfterFloat = 0;

// A new toolbar of a framework SDI frame floats through that frame's own operation, which
// tells the bar before and after, as the MDI frame's does.
TEST(ToolBarsDialog, NewToolBarOfAnSdiFrameFloatsThroughTheFramesOwnOperation)
{
    auto* p = new TWKFrameWnd;
    TWKToolBarManager mgr(p, nullptr);
    // Makes the manager create new bars of the counting class, as the class check below confirms.
    mgr.m_pToolBarClass = RUNTIME_CLASS(CFloatCountingBar);
    p->SetControlBarManager(&mgr);
    ASSERT_TRUE(p->LoadFrame(kToolBarFrameID));
    p->EnableDocking(CBRS_ALIGN_ANY);
    p->SetWindowPos(nullptr, 0, 0, 600, 400, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    CFloatCountingBar::s_nBeforeFloat = CFloatCountingBar::s_nAfterFloat = 0;
    ModalSteps steps;
    steps.Then("Toolbars", [&](HWND h) { Click(h, IDC_TWK_TB_NEW); })
        .Then("New Toolbar", [&](HWND h) {
            ::SetDlgItemTextA(h, IDC_TWK_TB_NEWNAME, "Fresh");
            Click(h, IDOK);
        });
    EXPECT_EQ(IDC_TWK_TB_CUSTOMIZE, mgr.RunToolBarsDialog());
    TWKCustomToolBar* pNew = mgr.GetToolBar(kUserBar);
    ASSERT_NE(nullptr, pNew);
    EXPECT_TRUE(pNew->IsKindOf(RUNTIME_CLASS(CFloatCountingBar)));
    EXPECT_TRUE(pNew->IsFloating());
    // The SDI frame's float calls each hook exactly once.
    EXPECT_EQ(1, CFloatCountingBar::s_nBeforeFloat);
    EXPECT_EQ(1, CFloatCountingBar::s_nAfterFloat);
    p->DestroyWindow();
}

TEST(ToolBarsDialog, CheckBoxesApplyAtOnceAndCancelLeavesThem)
{
    CustomizeFrame frame;
    ASSERT_TRUE(frame.p);
    TWKToolBarManager* pMgr = frame.pMgr;
    // Starting state: tooltips on, cool look and large buttons off.
    ASSERT_TRUE(pMgr->IsToolTips());
    ASSERT_FALSE(pMgr->IsCoolLook());
    ASSERT_FALSE(pMgr->IsLargeBtns());
    ModalSteps steps;
    steps.Then("Toolbars", [&](HWND h) {
        EXPECT_EQ((UINT)BST_CHECKED, ::IsDlgButtonChecked(h, IDC_TWK_TB_TOOLTIPS));
        EXPECT_EQ((UINT)BST_UNCHECKED, ::IsDlgButtonChecked(h, IDC_TWK_TB_COOLLOOK));
        // Each click takes effect at once, before the dialog ends.
        Click(h, IDC_TWK_TB_LARGEBTNS);
        EXPECT_TRUE(pMgr->IsLargeBtns());
        Click(h, IDC_TWK_TB_COOLLOOK);
        EXPECT_TRUE(pMgr->IsCoolLook());
        // Cool look sets both the cool-look and gripper bits on Standard's extended style.
        EXPECT_EQ((DWORD)(CBX_COOLLOOK | CBX_GRIPPER),
                  frame.Bar(kStandardBar)->GetExBarStyle() & (CBX_COOLLOOK | CBX_GRIPPER));
        Click(h, IDC_TWK_TB_TOOLTIPS);
        EXPECT_FALSE(pMgr->IsToolTips());
        EXPECT_FALSE(frame.Bar(kStandardBar)->GetBarStyle() & CBRS_TOOLTIPS);
        ::SendMessageA(h, WM_COMMAND, IDCANCEL, 0);
    });
    // Cancel leaves every setting the check boxes applied.
    EXPECT_EQ(IDCANCEL, pMgr->RunToolBarsDialog());
    EXPECT_TRUE(pMgr->IsLargeBtns());
    EXPECT_TRUE(pMgr->IsCoolLook());
    EXPECT_FALSE(pMgr->IsToolTips());
}

// A page that records the look notices its sibling sends.
class CRecordingPage : public CPropertyPage
{
public:
    // Built on the commands template only so that it is a real sheet page able to receive the
    // message.
    CRecordingPage() : CPropertyPage(IDD_TWK_TBCOMMANDS) {}
    std::vector<WPARAM> seen;

protected:
    // Records the wParam of each style-change notice. The message is registered at run time, hence
    // the registered-message map entry.
    afx_msg LRESULT OnStyleChanging(WPARAM wParam, LPARAM)
    {
        seen.push_back(wParam);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CRecordingPage, CPropertyPage)
    ON_REGISTERED_MESSAGE(WM_TOOLBARSTYLECHANGING, OnStyleChanging)
END_MESSAGE_MAP()

TEST(ToolBarsPage, ChecksApplyTheirOwnSettingTellTheSiblingAndCancelRestores)
{
    CustomizeFrame frame;
    ASSERT_TRUE(frame.p);
    TWKToolBarManager* pMgr = frame.pMgr;
    TWKToolBarsPage page;
    page.SetManager(pMgr);
    CRecordingPage other;
    TWKToolBarsSheet sheet("Customize", frame.p);
    sheet.AddPage(&page);
    sheet.AddPage(&other);
    ModalSteps steps;
    steps.Then("Customize", [&](HWND h) {
        // The other page's window exists once it was shown.
        ::SendMessageA(h, PSM_SETCURSEL, 1, 0);
        EXPECT_FALSE(pMgr->InConfigMode());
        ::SendMessageA(h, PSM_SETCURSEL, 0, 0);
        EXPECT_TRUE(pMgr->InConfigMode());
        EXPECT_TRUE(frame.Bar(kStandardBar)->GetConfigMode());
        // In a sheet, the sheet itself becomes the manager's no-drop window.
        EXPECT_EQ(&sheet, pMgr->m_pNoDropWnd);
        ASSERT_EQ(4, page.GetList().GetCount());
        EXPECT_EQ("Menu bar", ItemText(page.GetList(), 0));

        Click(page.m_hWnd, IDC_TWK_TB_COOLLOOK);
        EXPECT_TRUE(pMgr->IsCoolLook());
        Click(page.m_hWnd, IDC_TWK_TB_LARGEBTNS);
        EXPECT_TRUE(pMgr->IsLargeBtns());
        Click(page.m_hWnd, IDC_TWK_TB_TOOLTIPS);
        EXPECT_FALSE(pMgr->IsToolTips());
        // Only cool look and large buttons are announced to the sibling, in click order; turning
        // tooltips off sends no notice.
        EXPECT_EQ((std::vector<WPARAM>{ TWK_TBSTYLE_COOLLOOK, TWK_TBSTYLE_LARGEBTNS }), other.seen);
        ::SendMessageA(h, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
    });
    EXPECT_EQ(IDCANCEL, sheet.DoModal());
    EXPECT_FALSE(pMgr->InConfigMode());
    EXPECT_FALSE(frame.Bar(kStandardBar)->GetConfigMode());
    EXPECT_EQ(nullptr, pMgr->m_pNoDropWnd);
    // Closing the sheet removes every notification window it added.
    EXPECT_EQ(0, pMgr->m_arrNotifyWnds.GetSize());
    // The settings of the time the manager was attached.
    EXPECT_TRUE(pMgr->IsToolTips());
    EXPECT_FALSE(pMgr->IsCoolLook());
    EXPECT_FALSE(pMgr->IsLargeBtns());
}

TEST(ToolBarsPage, OkAppliesTheCheckedSettingsAndNewKeepsThePage)
{
    CustomizeFrame frame;
    ASSERT_TRUE(frame.p);
    TWKToolBarManager* pMgr = frame.pMgr;
    TWKToolBarsPage page;
    page.SetManager(pMgr);
    TWKToolBarsSheet sheet("Customize", frame.p);
    sheet.AddPage(&page);
    ModalSteps steps;
    steps.Then("Customize", [&](HWND) {
        ::CheckDlgButton(page.m_hWnd, IDC_TWK_TB_LARGEBTNS, BST_CHECKED);
        // From the page, New returns to the still-open sheet instead of closing it.
        Click(page.m_hWnd, IDC_TWK_TB_NEW);
    })
        .Then("New Toolbar", [&](HWND h) {
            ::SetDlgItemTextA(h, IDC_TWK_TB_NEWNAME, "Fresh");
            Click(h, IDOK);
        })
        .Then("Customize", [&](HWND h) {
            EXPECT_TRUE(pMgr->InConfigMode());
            // The new bar is listed on the page while the sheet stays open.
            ASSERT_EQ(5, page.GetList().GetCount());
            EXPECT_GE(page.GetList().FindStringExact(-1, "Fresh"), 0);
            ::SendMessageA(h, PSM_PRESSBUTTON, PSBTN_OK, 0);
        });
    EXPECT_EQ(IDOK, sheet.DoModal());
    // The new bar outlives the sheet, and OK turns configuration mode off.
    EXPECT_NE(nullptr, pMgr->GetToolBar(kUserBar + 1));
    EXPECT_TRUE(pMgr->IsLargeBtns());
    EXPECT_FALSE(pMgr->InConfigMode());
}

} // namespace
