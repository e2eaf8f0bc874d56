// Every key a menu item or a toolbar button's tip shows runs the item's command: the menus of
// each context (no document, a source view, the listing, debug mode) walked, each key shown
// on an enabled item pressed for real. Runs alone: the keys go to the one keyboard focus.
#include "tests/ide/debugger/debugmode_fixture.h"
#include <gmock/gmock.h>
#include "ide/debugger/IDEDisAsmView.h"
#include "tests/ide/output/output_test_support.h"
#include "ide/sources/AsmIDEDoc.h"
#include "ide/sources/IDEEditorView.h"
#include "ide/projects/IDEProjectWnd.h"
#include "framework/controls/toolbars/TWKCustomToolBar.h"
#include "editor/editorres.h"
#include "tests/harness/menu_step.h"
#include "tests/harness/menu_letters.h"
#include "framework/controls/dialogs/TWKUserTool.h"
#include "framework/controls/menus/TWKBmpMenuPlugIn.h"
#include "ide/tools/IDEToolsMgr.h"
#include "ide/sources/IDEBreakLineMap.h"
#include "tests/harness/user_input.h"
#include "tests/ide/app_loop.h"
#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <sstream>

using ::testing::IsSupersetOf;

namespace {

// The commands that keys bring to the frame and the focused window's chain, caught before
// they run: this test is about the keys, not about what each command does (and a caught
// Ctrl+Q leaves debug mode to the next key). A key's command comes as WM_COMMAND with
// notification code 1.
class CommandCatcher {
public:
    CommandCatcher() { s_pThis = this; }
    ~CommandCatcher()
    {
        for (auto& w : m_procs)
            if (::IsWindow(w.first) && (WNDPROC)::GetWindowLongPtrA(w.first, GWLP_WNDPROC) == &Proc)
                ::SetWindowLongPtrA(w.first, GWLP_WNDPROC, (LONG_PTR)w.second);
        s_pThis = nullptr;
    }
    // That window and every window above it.
    void WatchUp(HWND hWnd)
    {
        for (; hWnd; hWnd = ::GetParent(hWnd))
            if (!m_procs.count(hWnd))
                m_procs[hWnd] = (WNDPROC)::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, (LONG_PTR)&Proc);
    }
    std::vector<std::pair<HWND, UINT>> seen;

private:
    static LRESULT CALLBACK Proc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
    {
        if (msg == WM_COMMAND && HIWORD(wParam) == 1 && lParam == 0) {
            s_pThis->seen.emplace_back(hWnd, LOWORD(wParam));
            return 0;
        }
        return ::CallWindowProcA(s_pThis->m_procs[hWnd], hWnd, msg, wParam, lParam);
    }
    static CommandCatcher* s_pThis;
    std::map<HWND, WNDPROC> m_procs;
};
CommandCatcher* CommandCatcher::s_pThis = nullptr;

// A key shown for a command, and where.
struct ShownKey {
    std::string where;
    UINT nID;
    std::string key;
};

std::string ItemText(HMENU hMenu, int i)
{
    char text[256] = "";
    ::GetMenuStringA(hMenu, (UINT)i, text, sizeof text, MF_BYPOSITION);
    return text;
}

// The enabled items of the menu that show a key, each popup updated as opening it does.
void CollectMenu(CMainFrame* p, HMENU hMenu, const std::string& path, std::vector<ShownKey>& out)
{
    for (int i = 0; i < ::GetMenuItemCount(hMenu); i++) {
        std::string text = ItemText(hMenu, i);
        std::string shown = vt::detail::ShownText(text.c_str());
        if (HMENU hSub = ::GetSubMenu(hMenu, i)) {
            p->SendMessage(WM_INITMENUPOPUP, (WPARAM)hSub, MAKELPARAM(i, FALSE));
            CollectMenu(p, hSub, path + shown + " > ", out);
            continue;
        }
        size_t tab = text.find('\t');
        UINT nState = ::GetMenuState(hMenu, (UINT)i, MF_BYPOSITION);
        if (tab == std::string::npos || tab + 1 == text.size() || (nState & (MF_DISABLED | MF_GRAYED)))
            continue;
        out.push_back({ path + shown, ::GetMenuItemID(hMenu, i), text.substr(tab + 1) });
    }
}

// The keys the tips of the enabled buttons show: "Redo (Ctrl+Y)", "Execute OBJ file (Ctrl + F5)".
void CollectTips(vt::MainFrame& frame, std::vector<ShownKey>& out)
{
    for (UINT nBar : { IDW_FILE_TOOLBAR, IDW_BUILD_TOOLBAR, IDW_DEBUG_TOOLBAR }) {
        TWKCustomToolBar* pBar = frame.ToolBar(nBar);
        for (int i = 0; pBar && i < pBar->GetButtonCount(); i++) {
            UINT nID = pBar->GetItemID(i);
            CString strPrompt;
            if (!nID || !strPrompt.LoadString(nID) || vt::Update(frame.p, nID).nEnabled != 1)
                continue;
            std::string tip = (LPCSTR)strPrompt;
            tip = tip.substr(tip.find('\n') + 1);
            size_t open = tip.rfind('('), close = tip.rfind(')');
            if (tip.find('\n') != std::string::npos || open == std::string::npos || close != tip.size() - 1)
                continue;
            std::string key;
            for (char c : tip.substr(open + 1, close - open - 1))
                if (c != ' ')
                    key += c;
            out.push_back({ "tip \"" + tip + "\"", nID, key });
        }
    }
}

// The engine's windows answer Ctrl+A with their own Select All, which is the menu's for them.
bool SameCommand(UINT nShown, UINT nRan)
{
    return nShown == nRan || (nShown == ID_EDIT_SELECT_ALL && nRan == ID_TWK_SELECTALL);
}

class MenuKeys : public vt::DebugMode {
protected:
    void SetUp() override
    {
        vt::DebugMode::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        frame.p->ShowWindow(SW_SHOW);
        ASSERT_TRUE(vt::BringToFront(frame.hWnd));
    }

    // Presses every key shown in the context with the focus in `hFocus`; a failure names the
    // context, the item and the key. The keys pressed, as shown.
    std::set<std::string> PressAllShown(const char* context, HWND hFocus)
    {
        std::set<std::string> pressed;
        ::SetFocus(hFocus);
        vt::SettleInApp();
        EXPECT_EQ(hFocus, ::GetFocus()) << context;
        std::vector<ShownKey> shown;
        CollectMenu(frame.p, frame.p->GetCurrentMenu(), "", shown);
        CollectTips(frame, shown);
        CommandCatcher catcher;
        catcher.WatchUp(hFocus);
        catcher.WatchUp(frame.hWnd);
        for (const ShownKey& k : shown) {
            catcher.seen.clear();
            pressed.insert(k.key);
            EXPECT_TRUE(vt::PressKeys(k.key)) << context << ": " << k.where << " shows \"" << k.key << "\"";
            bool ran = vt::WaitInApp(
                [&] {
                    for (auto& s : catcher.seen)
                        if (SameCommand(k.nID, s.second))
                            return true;
                    return false;
                },
                2000);
            std::ostringstream what;
            for (auto& s : catcher.seen)
                what << " " << s.second;
            EXPECT_TRUE(ran) << context << ": " << k.where << " (" << k.nID << ") \"" << k.key << "\" ran"
                             << (catcher.seen.empty() ? " nothing" : what.str());
            // The frame routes a key's command as it routes the menu's; a window of its own
            // that the key went to handles the command itself.
            for (auto& s : catcher.seen) {
                CWnd* pWnd = CWnd::FromHandlePermanent(s.first);
                AFX_CMDHANDLERINFO info = {};
                EXPECT_TRUE(s.first == frame.hWnd || (pWnd && pWnd->OnCmdMsg(s.second, CN_COMMAND, nullptr, &info)))
                    << context << ": " << k.where << " \"" << k.key << "\" went to a window without its handler";
            }
            vt::SettleInApp();
            if (::GetFocus() != hFocus) {
                ADD_FAILURE() << context << ": the focus left after " << k.key;
                break;
            }
        }
        return pressed;
    }

    CAsmIDEDoc* OpenSource()
    {
        auto* pDoc = dynamic_cast<CAsmIDEDoc*>(
            static_cast<CAsmIDEApp*>(AfxGetApp())->OpenNewDocument("Text", (sample.Folder() + "main.asm").c_str()));
        vt::SettleInApp();
        return pDoc;
    }
    static CView* ViewOf(CDocument* pDoc)
    {
        POSITION pos = pDoc ? pDoc->GetFirstViewPosition() : nullptr;
        return pos ? pDoc->GetNextView(pos) : nullptr;
    }
    vt::TempDir dir;
};

TEST_F(MenuKeys, EveryKeyShownRunsItsCommandInEachContext)
{
    CMainFrame* p = frame.p;
    // No document: the output window's page with a selection, then the project tree.
    C_MessageCtrl* pBuild = p->GetMessageBar()->GetBuildPage();
    p->ShowControlBar(p->GetMessageBar(), TRUE, FALSE);
    for (const char* text : { "main.asm(3): warning: unused label", "Build finished." }) {
        tagMessageRecord r = outputtest::Record(1, text);
        p->SendMessage(WM_MAIN_REQUEST, 0, (LPARAM)&r);
    }
    pBuild->SelectAllText();
    EXPECT_THAT(PressAllShown("no document, the Build page", pBuild->m_hWnd),
                IsSupersetOf({ "Ctrl+O", "Ctrl+C", "Ctrl+A", "Ctrl+E", "F7" }));
    EXPECT_THAT(PressAllShown("no document, the project tree", p->GetProjectWnd()->GetFileView().m_hWnd),
                IsSupersetOf({ "Ctrl+O", "Ctrl+A", "Ctrl+D" }));

    // A source view, and its document from the tree.
    CAsmIDEDoc* pDoc = OpenSource();
    ASSERT_TRUE(pDoc);
    auto* pView = dynamic_cast<C_IDEEditorView*>(ViewOf(pDoc));
    ASSERT_TRUE(pView);
    // Something to undo and to redo, a selection and a text to paste: the Edit menu enabled.
    pView->SendMessage(WM_CHAR, 'x', 1);
    pView->GoToLine(2);
    pView->SendMessage(WM_CHAR, 'y', 1);
    pView->SendMessage(WM_COMMAND, ID_EDIT_UNDO);
    pView->SelectAll(TRUE);
    ASSERT_TRUE(vt::PutClipboardText(frame.hWnd, "paste"));
    EXPECT_THAT(PressAllShown("a source view", pView->m_hWnd),
                IsSupersetOf({ "Ctrl+S", "Ctrl+P", "Ctrl+Z", "Ctrl+Y", "Ctrl+X", "Ctrl+V", "Del", "Ctrl+F", "F9" }));
    EXPECT_THAT(PressAllShown("a source view, the project tree", p->GetProjectWnd()->GetFileView().m_hWnd),
                IsSupersetOf({ "Ctrl+S", "Ctrl+P", "Ctrl+F", "Ctrl+H" }));

    // The listing.
    std::string listing;
    for (int i = 1; i <= 20; i++)
        listing += "00:00" + std::to_string(10 + i) + "        10 0" + std::to_string(i % 10) + "    LDI A, 1\r\n";
    CDocument* pListingDoc = static_cast<CAsmIDEApp*>(AfxGetApp())->OpenNewDocument("DisAsm", dir.Write("s.dis", listing).c_str());
    ASSERT_TRUE(pListingDoc);
    auto* pListingView = dynamic_cast<C_IDEDisAsmView*>(ViewOf(pListingDoc));
    ASSERT_TRUE(pListingView);
    pListingView->GetListing().SelectAll(TRUE);
    EXPECT_THAT(PressAllShown("the listing", pListingView->GetListing().m_hWnd),
                IsSupersetOf({ "Ctrl+C", "Ctrl+F" }));
    // The frame's Ctrl+A is for the windows that have none: the listing keeps its own.
    C_IDEEditCtrl& listingCtrl = pListingView->GetListing();
    listingCtrl.ClearSelection(TRUE);
    ASSERT_TRUE(vt::PressKeys("Ctrl+A"));
    EXPECT_TRUE(vt::WaitInApp([&] { return listingCtrl.m_bSelection != FALSE; }, 3000));
    pListingDoc->OnCloseDocument();
    vt::SettleInApp();

    // Debug mode, in the source view.
    ASSERT_TRUE(p->StartDebug(nullptr));
    vt::SettleInApp();
    p->MDIActivate(pView->GetParentFrame());
    EXPECT_THAT(PressAllShown("debug mode, a source view", pView->m_hWnd),
                IsSupersetOf({ "Ctrl+Q", "F5", "F10", "F11", "Shift+F11", "Ctrl+F10", "Ctrl+Shift+R" }));
}

// The items of every menu the frame shows in this context, each popup read once opening it
// has updated it (the Tools popup is built then), as "context: path: fault" lines.
std::vector<std::string> FrameLetterFaults(CMainFrame* p, const std::string& context)
{
    std::vector<std::string> faults;
    TWKBmpMenuPlugIn* pPlugIn = p->GetBmpMenuPlugIn();
    vt::LetterFaults(
        p->GetCurrentMenu(), context + ": ", faults,
        [&](HMENU hMenu, int i) { return std::string(TWKMenuItemText(pPlugIn, hMenu, i)); },
        [&](HMENU hSub, int i) { p->SendMessage(WM_INITMENUPOPUP, (WPARAM)hSub, MAKELPARAM(i, FALSE)); },
        [&](HMENU hMenu, int i) {
            // The recent lists' "(none)" stands for no item.
            if (vt::PlainItemText(hMenu, i) == "(none)")
                return true;
            // An emulator action none of whose letters the popup's other items leave free goes
            // without one (Toggle LED beside Stop, Step Over, Reset ICE, Diagnose ICE, Download
            // and Reload): a digit before it read as part of its name.
            UINT nID = ::GetMenuItemID(hMenu, i);
            if (nID < ID_ICE_ACTION_FIRST || nID > ID_ICE_ACTION_LAST)
                return false;
            std::set<char> taken;
            for (int k = 0; k < ::GetMenuItemCount(hMenu); k++)
                if (k != i)
                    taken.insert(vt::MenuLetter(std::string(TWKMenuItemText(pPlugIn, hMenu, k))));
            std::string name(TWKMenuItemName(TWKMenuItemText(pPlugIn, hMenu, i)));
            return std::all_of(name.begin(), name.end(), [&](char ch) {
                return !::IsCharAlphaNumericA(ch) || taken.count((char)std::toupper((unsigned char)ch));
            });
        });
    return faults;
}

BOOL CALLBACK CheckMenuResource(HMODULE hModule, LPCSTR, LPSTR lpName, LONG_PTR lParam)
{
    auto* faults = reinterpret_cast<std::vector<std::string>*>(lParam);
    HMENU hMenu = ::LoadMenuA(hModule, lpName);
    std::string name = IS_INTRESOURCE(lpName) ? std::to_string((UINT_PTR)lpName) : std::string(lpName);
    vt::LetterFaults(hMenu, "menu " + name + ": ", *faults, vt::PlainItemText, nullptr,
                     [](HMENU h, int i) { return vt::PlainItemText(h, i) == "(none)"; });
    ::DestroyMenu(hMenu);
    return TRUE;
}

// Keys pressed from a thread of their own, as a user presses them while the menu loop runs
// on the program's thread: the letter once a popup shows.
class MenuKeysThread {
public:
    MenuKeysThread(std::string open, std::string letter) : m_open(std::move(open)), m_letter(std::move(letter))
    {
        m_hThread = ::CreateThread(nullptr, 0, Run, this, 0, nullptr);
    }
    ~MenuKeysThread()
    {
        while (::MsgWaitForMultipleObjects(1, &m_hThread, FALSE, 20000, QS_ALLINPUT) == WAIT_OBJECT_0 + 1)
            vt::SettleInApp();
        ::CloseHandle(m_hThread);
    }

private:
    static DWORD WINAPI Run(LPVOID pv)
    {
        auto* self = static_cast<MenuKeysThread*>(pv);
        vt::PressKeys(self->m_open);
        for (int i = 0; i < 200 && !vt::ShownMenuWindow(); i++)
            ::Sleep(50);
        vt::PressKeys(self->m_letter);
        return 0;
    }
    std::string m_open, m_letter;
    HANDLE m_hThread;
};

// Each item of every popup has a letter of its own: in the menu resources, and in the menus
// the frame shows and builds (the Tools popup with the user's tools, the emulator's actions
// in the Debug popup, the source view's own), with no document, with a source and while
// debugging (an emulator action none of whose letters is free goes without one). Alt and a
// popup's letter, then an item's letter, runs that item.
TEST_F(MenuKeys, EachItemOfEveryMenuHasALetterOfItsOwnAndItsLetterRunsIt)
{
    CMainFrame* p = frame.p;
    std::vector<std::string> faults;
    ::EnumResourceNamesA(::GetModuleHandleA(nullptr), RT_MENU, CheckMenuResource, (LONG_PTR)&faults);
    EXPECT_THAT(faults, ::testing::IsEmpty());

    // User tools whose names want the letters the Tools popup's items have.
    C_IDEToolsMgr* pTools = p->GetToolsMgr();
    ASSERT_TRUE(pTools);
    CObArray& tools = pTools->GetUserTools();
    for (const char* name : { "&Customizer", "Upload helper", "Options", "C&ustom two", "&&more" }) {
        auto* pTool = new TWKUserTool;
        pTool->strMenuText = name;
        pTool->strCommand = "cmd.exe";
        tools.Add(pTool);
    }
    p->m_bUserDefinedEditor = TRUE;
    EXPECT_THAT(FrameLetterFaults(p, "no document"), ::testing::IsEmpty());

    CAsmIDEDoc* pDoc = OpenSource();
    ASSERT_TRUE(pDoc);
    auto* pView = dynamic_cast<C_IDEEditorView*>(ViewOf(pDoc));
    ASSERT_TRUE(pView);
    EXPECT_THAT(FrameLetterFaults(p, "a source view"), ::testing::IsEmpty());
    CMenu menu;
    CMenu* pPopup = nullptr;
    ASSERT_TRUE(pView->BuildEditorMenu(menu, &pPopup));
    faults.clear();
    vt::LetterFaults(pPopup->m_hMenu, "the source's own menu: ", faults);
    EXPECT_THAT(faults, ::testing::IsEmpty());

    // Edit's Column Mode by its letter, not Undo.
    pView->SendMessage(WM_CHAR, 'x', 1);
    ::SetFocus(pView->m_hWnd);
    vt::SettleInApp();
    int nMode = pView->m_nSelMode;
    {
        MenuKeysThread keys("Alt+E", "O");
    }
    EXPECT_TRUE(vt::WaitInApp([&] { return pView->m_nSelMode != nMode; })) << "Column Mode did not run";
    EXPECT_TRUE(pDoc->IsModified()) << "Undo ran";

    ASSERT_TRUE(p->StartDebug(nullptr));
    vt::SettleInApp();
    p->MDIActivate(pView->GetParentFrame());
    vt::SettleInApp();
    EXPECT_THAT(FrameLetterFaults(p, "debug mode"), ::testing::IsEmpty());
    HMENU hBar = p->GetCurrentMenu();
    bool bActions = false;
    for (int i = 0; i < ::GetMenuItemCount(hBar); i++)
        for (int k = 0; HMENU hSub = ::GetSubMenu(hBar, i); k++) {
            if (k >= ::GetMenuItemCount(hSub))
                break;
            UINT nID = ::GetMenuItemID(hSub, k);
            bActions |= nID >= ID_ICE_ACTION_FIRST && nID <= ID_ICE_ACTION_LAST;
        }
    EXPECT_TRUE(bActions) << "the emulator's actions were not in the menus";

    // Debug's Toggle Breakpoint by its letter, not Stop.
    ::SetFocus(pView->m_hWnd);
    pView->GoToLine(11);
    vt::SettleInApp();
    int nState = GetLineBreakState(pView->m_pCaretLine);
    {
        MenuKeysThread keys("Alt+D", "K");
    }
    EXPECT_TRUE(vt::WaitInApp([&] { return GetLineBreakState(pView->m_pCaretLine) != nState; })) << "Toggle Breakpoint did not run";
    DeleteUserTools(&tools);
}

} // namespace
