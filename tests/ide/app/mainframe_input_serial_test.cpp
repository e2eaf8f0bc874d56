// The main frame's answers to input that goes through the whole desktop:
// popup menus (the dock bars' context menu, F1 over a menu item) and the
// keyboard focus (the mouse-wheel hook). They run alone.
#include "tests/ide/app/mainframe_fixture.h"
#include "afx/afxres.h"
#include "ide/debugger/IDEEditCtrl.h"
#include "ide/debugger/IDEIceUIMgr.h"
#include "ide/debugger/IDEListTab.h"
#include "ide/output/MessageBar.h"
#include "ide/projects/IDEProjectWnd.h"
#include "tests/harness/menu_step.h"
#include "tests/harness/user_input.h"
#include <algorithm>

using namespace vt;

namespace {

// Waits on its own thread for the process's popup menu, keeps its command
// ids, posts the keys given and then Escape until the menu has gone.
class MenuWatcher
{
public:
    explicit MenuWatcher(std::vector<UINT> keys = {}) : m_keys(std::move(keys))
    {
        m_hThread = ::CreateThread(nullptr, 0, Run, this, 0, nullptr);
    }
    ~MenuWatcher()
    {
        Join();
    }
    void Join()
    {
        if (!m_hThread)
            return;
        // The menu loop runs on the test's thread: it goes on while we wait.
        while (::MsgWaitForMultipleObjects(1, &m_hThread, FALSE, 10000, QS_ALLINPUT) == WAIT_OBJECT_0 + 1)
            PumpMessages();
        ::CloseHandle(m_hThread);
        m_hThread = nullptr;
    }
    std::vector<int> ids;   // of the first popup seen; empty when none opened

private:
    static DWORD WINAPI Run(LPVOID p)
    {
        static_cast<MenuWatcher*>(p)->Watch();
        return 0;
    }
    static HWND MenuWindow()
    {
        std::vector<HWND> windows;
        ::EnumWindows(detail::CollectMenuWindows, reinterpret_cast<LPARAM>(&windows));
        return windows.empty() ? nullptr : windows.front();
    }
    static void Key(HWND hMenu, UINT vk)
    {
        ::PostMessageA(hMenu, WM_KEYDOWN, vk, 1 | (::MapVirtualKeyA(vk, 0) << 16));
        ::Sleep(200);
    }
    void Watch()
    {
        HWND hMenu = nullptr;
        for (int i = 0; i < 100 && !hMenu; i++) {
            hMenu = MenuWindow();
            if (!hMenu)
                ::Sleep(50);
        }
        if (!hMenu)
            return;
        HMENU hPopup = reinterpret_cast<HMENU>(::SendMessageA(hMenu, 0x01E1 /* MN_GETHMENU */, 0, 0));
        ids = MenuIDs(hPopup);
        for (UINT vk : m_keys)
            Key(hMenu, vk);
        for (int i = 0; i < 20 && (hMenu = MenuWindow()) != nullptr; i++)
            Key(hMenu, VK_ESCAPE);
    }

    std::vector<UINT> m_keys;
    HANDLE m_hThread = nullptr;
};

bool Has(const std::vector<int>& ids, int nID)
{
    return std::find(ids.begin(), ids.end(), nID) != ids.end();
}

// A window with a vertical scroll range that keeps the scroll messages it gets.
class CScrollRecorder : public CWnd
{
public:
    std::vector<std::pair<int, int>> scrolls;   // (code, position)
    BOOL CreateIn(CWnd* pParent)
    {
        return CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE | WS_VSCROLL, 10, 10, 200, 200,
                        pParent->m_hWnd, nullptr);
    }
    void SetScroll(int nPos)
    {
        SCROLLINFO si = { sizeof si, SIF_ALL, 0, 100, 10, nPos };
        ::SetScrollInfo(m_hWnd, SB_VERT, &si, FALSE);
        scrolls.clear();
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_VSCROLL)
            scrolls.emplace_back(LOWORD(wParam), HIWORD(wParam));
        if (message == WM_MOUSEWHEEL)
            return 0;
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

} // namespace

TEST(MainFrameInput, DockBarContextMenuIsTheViewPopup)
{
    MainFrame f;
    ASSERT_TRUE(f.p);
    CControlBar* pDockBar = f.p->GetControlBar(AFX_IDW_DOCKBAR_TOP);
    ASSERT_TRUE(pDockBar);
    {
        MenuWatcher watcher;
        f.p->SendMessage(WM_CONTEXTMENU, (WPARAM)pDockBar->m_hWnd, MAKELPARAM(200, 200));
        watcher.Join();
        EXPECT_TRUE(Has(watcher.ids, ID_VIEW_TOOLBAR));
        EXPECT_TRUE(Has(watcher.ids, ID_VIEW_STATUS_BAR));
        EXPECT_TRUE(Has(watcher.ids, ID_VIEW_BUILD_TOOLBAR));
    }
    {
        // The first item is chosen: its command reaches the frame.
        MenuWatcher watcher({ VK_DOWN, VK_RETURN });
        f.p->SendMessage(WM_CONTEXTMENU, (WPARAM)pDockBar->m_hWnd, MAKELPARAM(200, 200));
        watcher.Join();
        PumpMessages();
        EXPECT_FALSE(f.Visible(IDW_FILE_TOOLBAR));
    }
}

TEST(MainFrameInput, RightClickOnAToolbarOpensTheViewPopupButNotOnTheStatusBar)
{
    MainFrame f;
    ASSERT_TRUE(f.p);
    TWKCustomToolBar* pFile = f.ToolBar(IDW_FILE_TOOLBAR);
    CControlBar* pStatus = f.p->GetControlBar(AFX_IDW_STATUS_BAR);
    ASSERT_TRUE(pFile && pStatus);
    CRect rcFile, rcStatus;
    pFile->GetClientRect(&rcFile);
    pStatus->GetClientRect(&rcStatus);
    struct Case {
        const char* name;
        HWND hwnd;
        POINT at;
        bool bViewPopup;
    } cases[] = {
        // The File toolbar's gripper; the status bar's message pane.
        { "File toolbar", pFile->m_hWnd, { 3, rcFile.Height() / 2 }, true },
        { "status bar", pStatus->m_hWnd, { 20, rcStatus.Height() / 2 }, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MenuWatcher watcher;
        ClickAt(c.hwnd, c.at, Button::Right);
        watcher.Join();
        PumpMessages();
        EXPECT_EQ(c.bViewPopup, Has(watcher.ids, ID_VIEW_STATUS_BAR));
    }
}

// A right-click on a docked bar's edge (its gripper and margins, outside what it holds) opens
// the View popup, on the debugger's list bars as on the project and output bars (theirs
// opened nothing).
TEST(MainFrameInput, RightClickOnADockedBarsEdgeOpensTheViewPopup)
{
    MainFrame f;
    ASSERT_TRUE(f.p);
    auto* ui = dynamic_cast<C_IDEIceUIMgr*>(f.p->GetIceUIMgr());
    ASSERT_TRUE(ui && ui->GetListTab(0));
    f.p->ShowWindow(SW_SHOW);
    ASSERT_TRUE(BringToFront(f.hWnd));
    struct Case {
        const char* name;
        TWKControlBar* bar;
    } cases[] = {
        { "Register bar", ui->GetListBar(0) },
        { "Watch bar", ui->GetListBar(1) },
        { "Memory bar", ui->GetListBar(2) },
        { "output bar", f.p->GetMessageBar() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.bar && c.bar->m_hWnd);
        f.p->ShowControlBar(c.bar, TRUE, FALSE);
        f.p->RecalcLayout();
        PumpMessages();
        ASSERT_TRUE(c.bar->IsWindowVisible());
        CRect rcClient, rcInside;
        c.bar->GetClientRect(&rcClient);
        c.bar->GetInsideRect(rcInside);
        POINT at = rcInside.left > 2 ? POINT{ rcInside.left / 2, rcClient.Height() / 2 }
                                     : POINT{ rcClient.Width() / 2, rcInside.top / 2 };
        ASSERT_FALSE(rcInside.PtInRect(at)) << "a point of the edge";
        MenuWatcher watcher;
        ClickAt(c.bar->m_hWnd, at, Button::Right);
        watcher.Join();
        PumpMessages();
        EXPECT_TRUE(Has(watcher.ids, ID_VIEW_STATUS_BAR));
        f.p->ShowControlBar(c.bar, FALSE, FALSE);
    }
}

TEST(MainFrameInput, WheelHookPostsScrollMessagesToTheFocusWindow)
{
    MainFrame f;
    ASSERT_TRUE(f.p);
    CScrollRecorder rec;
    ASSERT_TRUE(rec.CreateIn(f.p));
    f.p->SetForegroundWindow();
    rec.SetFocus();
    ASSERT_EQ(rec.m_hWnd, ::GetFocus());
    typedef std::vector<std::pair<int, int>> Scrolls;
    struct Case {
        int nPos;
        short nDelta;
        Scrolls expected;
    } cases[] = {
        { 0, 120, { { SB_THUMBPOSITION, 0 } } },
        { 2, 120, { { SB_THUMBPOSITION, 0 } } },
        { 50, 120, { { SB_LINEUP, 0 }, { SB_THUMBPOSITION, 47 } } },
        { 50, -120, { { SB_LINEDOWN, 0 }, { SB_THUMBPOSITION, 53 } } },
        { 91, -120, { { SB_THUMBPOSITION, 94 } } },
    };
    for (const Case& c : cases) {
        rec.SetScroll(c.nPos);
        rec.PostMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)c.nDelta), MAKELPARAM(50, 50));
        PumpMessages();
        EXPECT_EQ(c.expected, rec.scrolls) << c.nPos << " " << c.nDelta;
    }
}

// The focus on a disassembly listing scrolls the view around it, by the position alone.
TEST(MainFrameInput, WheelOverAFocusedListingScrollsItsParentByThePositionOnly)
{
    MainFrame f;
    ASSERT_TRUE(f.p);
    CScrollRecorder rec;
    ASSERT_TRUE(rec.CreateIn(f.p));
    C_IDEEditCtrl listing;
    ASSERT_TRUE(listing.Create(nullptr, "TWKEdit", WS_CHILD | WS_VISIBLE, CRect(5, 5, 100, 100), &rec, 1));
    f.p->SetForegroundWindow();
    listing.SetFocus();
    ASSERT_EQ(listing.m_hWnd, ::GetFocus());
    typedef std::vector<std::pair<int, int>> Scrolls;
    const struct {
        int nPos;
        short nDelta;
        Scrolls expected;
    } cases[] = {
        { 50, 120, { { SB_THUMBPOSITION, 47 } } },
        { 50, -120, { { SB_THUMBPOSITION, 53 } } },
    };
    for (const auto& c : cases) {
        rec.SetScroll(c.nPos);
        listing.PostMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)c.nDelta), MAKELPARAM(50, 50));
        PumpMessages();
        EXPECT_EQ(c.expected, rec.scrolls) << c.nPos << " " << c.nDelta;
    }
    listing.DestroyWindow();
}

// The entries of an embedded file share one command: the one chosen is the one the menu
// highlights, also when the keyboard moved there (the pointer rests away from the menu).
TEST(MainFrameInput, TheEmbeddedFileEntryChosenByKeyIsTheHighlightedOne)
{
    MainFrame f;
    ASSERT_TRUE(f.p);
    f.p->SetForegroundWindow();
    C_IDEProjectWnd* pWnd = f.p->GetProjectWnd();
    ASSERT_TRUE(pWnd && pWnd->m_hWnd);
    const struct {
        std::vector<UINT> keys;
        int nPos;   // m_nEmbeddedPos: 0 preview, 1 edit, 2 and up the references
    } cases[] = {
        { { VK_DOWN }, 0 },
        { { VK_DOWN, VK_DOWN }, 1 },
        { { VK_DOWN, VK_DOWN, VK_DOWN }, 2 },   // over the separator
    };
    for (const auto& c : cases) {
        ::SetCursorPos(::GetSystemMetrics(SM_CXSCREEN) - 1, ::GetSystemMetrics(SM_CYSCREEN) - 1);
        CMenu menu;
        menu.CreatePopupMenu();
        menu.AppendMenu(MF_STRING, ID_FILEVIEW_EMBEDDED_FIRST, "Preview");
        menu.AppendMenu(MF_STRING, ID_FILEVIEW_EMBEDDED_FIRST, "Edit");
        menu.AppendMenu(MF_SEPARATOR);
        menu.AppendMenu(MF_STRING, ID_FILEVIEW_EMBEDDED_FIRST, "main.asm (Line 3)");
        pWnd->m_nEmbeddedPos = -7;
        {
            MenuWatcher watcher(c.keys);
            menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, 100, 100, f.p);
            watcher.Join();
        }
        EXPECT_EQ(c.nPos, pWnd->m_nEmbeddedPos) << c.keys.size() << " keys";
    }
}

TEST(MainFrameInput, F1OverAMenuItemLeavesTheIdeRunning)
{
    MainFrame f;
    ASSERT_TRUE(f.p);
    f.p->SetForegroundWindow();
    TWKMenuBar* pMenuBar = f.p->GetMenuBar();
    ASSERT_TRUE(pMenuBar);
    int nFile = pMenuBar->GetFirstMenuButton();
    ASSERT_GE(nFile, 0);
    HelpRequests().clear();
    ModalAnswerer answerer;
    MenuWatcher watcher({ VK_DOWN, VK_F1 });
    pMenuBar->PressMenuButton(nFile);
    watcher.Join();
    PumpMessages();
    EXPECT_FALSE(watcher.ids.empty());
    EXPECT_TRUE(::IsWindow(f.hWnd));
    EXPECT_EQ(0u, answerer.Count());
    // The help request went to the application, which has no help to show.
    ASSERT_EQ(1u, HelpRequests().size());
    EXPECT_EQ((UINT)HELP_CONTEXT, HelpRequests()[0].command);
}
