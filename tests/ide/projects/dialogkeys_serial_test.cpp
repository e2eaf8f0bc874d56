// The Project Options dialog by the keyboard, as a user meets it: Tab and Shift+Tab visit
// every enabled field once, into and out of its pages, and Ctrl+Tab switches the pages.
// Real keys through the application's own loop; runs alone (the one keyboard focus).
#include "tests/ide/app/mainframe_fixture.h"
#include "tests/harness/sample_copy.h"
#include "tests/harness/user_input.h"
#include "tests/ide/app_loop.h"
#include "tests/ide/projects/private_projectmgr.h"
#include "ide/projects/IDEOptionDlg.h"
#include "ide/projects/IDEPrjNameDlg.h"
#include "resources/ideres.h"
#include "framework/frameworkres.h"
#include "editor/editorres.h"
#include <gmock/gmock.h>
#include <functional>
#include <memory>

namespace {

class DialogKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(frame.p);
        pm.reset(new vt::PrivateProjectMgr(frame.hWnd, "[Testing]\r\nExtraOptionPages=2\r\n"));
        ASSERT_TRUE(pm->mgr);
        frame.p->m_pProjectMgr = pm->mgr;
        ASSERT_TRUE(pm->mgr->OpenProject(sample.Project().c_str()));
        frame.p->ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        if (frame.p)
            frame.p->m_pProjectMgr = nullptr;
    }
    // A control as the path names it: its text, else its class.
    static std::string Name(HWND hWnd)
    {
        char text[80] = "", cls[40] = "";
        ::GetWindowTextA(hWnd, text, sizeof text);
        ::GetClassNameA(hWnd, cls, sizeof cls);
        return *text ? std::string(text) : std::string(cls) + "#" + std::to_string(::GetDlgCtrlID(hWnd));
    }
    // The focus after each press of the chord, from where it is, until it comes back.
    std::vector<HWND> Path(const char* chord, size_t max = 20)
    {
        std::vector<HWND> path{ ::GetFocus() };
        for (size_t i = 0; i < max; i++) {
            EXPECT_TRUE(vt::PressKeys(chord));
            vt::SettleInApp();
            HWND hFocus = ::GetFocus();
            if (hFocus == path.front())
                break;
            path.push_back(hFocus);
        }
        return path;
    }
    std::string Describe(const std::vector<HWND>& path)
    {
        std::string s;
        for (HWND h : path)
            s += "[" + Name(h) + "] ";
        return s;
    }
    // The dialog's control that holds the focus (a combo box's edit stands for its box).
    static HWND ControlOf(HWND hDlg, HWND hWnd)
    {
        while (hWnd && ::GetParent(hWnd) != hDlg && ::GetParent(hWnd))
            hWnd = ::GetParent(hWnd);
        return hWnd;
    }
    static std::string ClassOf(HWND h)
    {
        char cls[40] = "";
        ::GetClassNameA(h, cls, sizeof cls);
        return cls;
    }
    static bool IsRadio(HWND h)
    {
        LONG kind = ::GetWindowLongA(h, GWL_STYLE) & BS_TYPEMASK;
        return ClassOf(h) == "Button" && (kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON);
    }
    // What Tab should visit, in order: every shown, enabled control that takes the focus
    // (labels and group boxes do not); of a group of choices (radio buttons from a WS_GROUP
    // control to the next) one: the checked choice, else the first.
    static std::vector<HWND> Focusable(HWND hDlg)
    {
        std::vector<HWND> out;
        std::vector<HWND> radios;   // the current group's, shown and enabled
        size_t slot = 0;            // where the group's stop goes in `out`
        auto settle = [&] {
            if (radios.empty())
                return;
            HWND pick = radios.front();
            for (HWND r : radios)
                if (::SendMessageA(r, BM_GETCHECK, 0, 0) == BST_CHECKED) {
                    pick = r;
                    break;
                }
            out.insert(out.begin() + (std::ptrdiff_t)slot, pick);
            radios.clear();
        };
        for (HWND h = ::GetWindow(hDlg, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT)) {
            LONG style = ::GetWindowLongA(h, GWL_STYLE);
            if (style & WS_GROUP)
                settle();
            if (!(style & WS_VISIBLE) || (style & WS_DISABLED))
                continue;
            std::string c = ClassOf(h);
            if (IsRadio(h)) {
                if (radios.empty())
                    slot = out.size();
                radios.push_back(h);
                continue;
            }
            bool takes = (c == "Button" && (style & BS_TYPEMASK) != BS_GROUPBOX) || c == "Edit" || c == "ComboBox"
                         || c == "ListBox" || c == "SysListView32" || c == "SysTreeView32";
            if (takes)
                out.push_back(h);
        }
        settle();
        return out;
    }
    // The focus's path through Tab presses from the first control, as the dialog's controls.
    std::vector<HWND> ControlPath(HWND hDlg, const char* chord)
    {
        std::vector<HWND> path;
        for (HWND h : Path(chord))
            path.push_back(ControlOf(hDlg, h));
        return path;
    }
    // The control a focus window stands for: a combo box's edit for its box.
    static HWND Holder(HWND h)
    {
        HWND hParent = ::GetParent(h);
        return hParent && ClassOf(hParent) == "ComboBox" ? hParent : h;
    }
    static BOOL CALLBACK AddBox(HWND h, LPARAM lp)
    {
        std::string c = ClassOf(h);
        if ((c == "Edit" && ClassOf(::GetParent(h)) != "ComboBox") || c == "ComboBox")
            reinterpret_cast<std::vector<HWND>*>(lp)->push_back(h);
        return TRUE;
    }
    static vt::Capture Shot(HWND h)
    {
        RECT rc;
        ::GetWindowRect(h, &rc);
        return vt::CaptureScreen(rc);
    }
    // Every control that holds the focus shows it, and only that one. Walking round the dialog
    // by Tab from its first control: a check box, radio button or tab strip looks different
    // while it has the focus and the same at every other step (a push button differs too: its
    // default frame moves); an edit box or combo box shows no selection without the focus.
    // Its boxes are given a text first, which Tab selects.
    void ExpectFocusShowsAlone(HWND hDlg, const std::string& name)
    {
        std::vector<HWND> boxes;
        ::EnumChildWindows(hDlg, &AddBox, reinterpret_cast<LPARAM>(&boxes));
        for (HWND h : boxes)
            if (::GetWindowTextLengthA(h) == 0)
                ::SetWindowTextA(h, "text");
        std::vector<HWND> path;
        for (HWND h : Path("Tab"))
            path.push_back(Holder(h));
        ASSERT_GT(path.size(), 1u) << name;
        ASSERT_EQ(path.front(), Holder(::GetFocus())) << name;
        size_t n = path.size();
        std::vector<std::vector<vt::Capture>> shots(n);   // [step][control]
        for (size_t i = 0; i < n; i++) {
            EXPECT_EQ(path[i], Holder(::GetFocus())) << name << " step " << i;
            for (HWND h : path)
                shots[i].push_back(Shot(h));
            EXPECT_TRUE(vt::PressKeys("Tab"));
            vt::SettleInApp();
        }
        const COLORREF highlight = ::GetSysColor(COLOR_HIGHLIGHT);
        for (size_t j = 0; j < n; j++) {
            HWND h = path[j];
            std::string c = ClassOf(h), what = name + ": " + Name(h);
            LONG kind = ::GetWindowLongA(h, GWL_STYLE) & BS_TYPEMASK;
            size_t other = (j + 1) % n;
            if (c == "Edit" || c == "ComboBox") {
                for (size_t i = 0; i < n; i++) {
                    const vt::Capture& shot = shots[i][j];
                    if (i != j) {
                        EXPECT_EQ(0, shot.Count(RECT{ 0, 0, shot.cx, shot.cy }, highlight))
                            << what << " shows a selection while " << Name(path[i]) << " has the focus";
                    }
                }
                continue;
            }
            EXPECT_NE(shots[j][j].bits, shots[other][j].bits) << what << " shows no focus";
            if (c == "Button" && (kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON))
                continue;
            for (size_t i = 0; i < n; i++)
                if (i != j && i != other) {
                    EXPECT_EQ(shots[other][j].bits, shots[i][j].bits)
                        << what << " still shows the focus while " << Name(path[i]) << " has it";
                }
        }
    }
    static int Active(C_IDEOptionDlg& dlg)
    {
        int n = -1;
        dlg.m_wndTab.GetActiveTabIndex(n);
        return n;
    }

    std::unique_ptr<vt::ModalAnswerer> box{ new vt::ModalAnswerer(IDOK) };
    vt::SampleCopy sample;
    vt::MainFrame frame;
    std::unique_ptr<vt::PrivateProjectMgr> pm;
};

TEST_F(DialogKeys, TabVisitsEveryFieldOfTheOptionsAndCtrlTabSwitchesPages)
{
    C_IDEOptionDlg dlg(frame.p, 0);
    ASSERT_TRUE(dlg.Create(IDD_PROJECT_OPTIONS, frame.p));
    SetPropA(dlg.m_hWnd, "vt.answered", (HANDLE)1);
    dlg.ShowWindow(SW_SHOW);
    ASSERT_TRUE(vt::BringToFront(dlg.m_hWnd));
    vt::SettleInApp();
    HWND hName = dlg.m_pGeneralPage->GetDlgItem(IDC_OPTIONS_OUTPUT_NAME)->m_hWnd;
    ::SetFocus(hName);
    vt::SettleInApp();
    HWND hOK = dlg.GetDlgItem(IDOK)->m_hWnd, hCancel = dlg.GetDlgItem(IDCANCEL)->m_hWnd;
    HWND hStrip = dlg.m_wndTab.GetTabControl()->m_hWnd;

    // The General page: the name, OK, Cancel, the page tabs, and back.
    std::vector<HWND> forward = Path("Tab");
    EXPECT_EQ((std::vector<HWND>{ hName, hOK, hCancel, hStrip }), forward) << Describe(forward);
    std::vector<HWND> back = Path("Shift+Tab");
    EXPECT_EQ((std::vector<HWND>{ hName, hStrip, hCancel, hOK }), back) << Describe(back);

    // Ctrl+Tab to the next page, its first field taking the focus; Ctrl+Shift+Tab back.
    ASSERT_TRUE(vt::PressKeys("Ctrl+Tab"));
    vt::SettleInApp();
    EXPECT_EQ(1, Active(dlg));
    CWnd* pPage = nullptr;
    ASSERT_TRUE(dlg.m_wndTab.GetActiveTabWnd(pPage) && pPage);
    EXPECT_TRUE(::IsChild(pPage->m_hWnd, ::GetFocus())) << Name(::GetFocus());
    // That page's fields, each once, then OK, Cancel and the tabs.
    std::vector<HWND> device = Path("Tab");
    std::vector<HWND> fields;
    for (HWND h = ::GetWindow(::GetWindow(pPage->m_hWnd, GW_CHILD), GW_HWNDFIRST); h; h = ::GetWindow(h, GW_HWNDNEXT))
        if ((::GetWindowLongA(h, GWL_STYLE) & (WS_TABSTOP | WS_VISIBLE | WS_DISABLED)) == (WS_TABSTOP | WS_VISIBLE))
            fields.push_back(h);
    std::vector<HWND> want = fields;
    want.insert(want.end(), { hOK, hCancel, hStrip });
    EXPECT_EQ(want, device) << Describe(device);
    ASSERT_TRUE(vt::PressKeys("Ctrl+Shift+Tab"));
    vt::SettleInApp();
    EXPECT_EQ(0, Active(dlg));
    EXPECT_EQ(hName, ::GetFocus()) << Name(::GetFocus());
    ASSERT_TRUE(vt::PressKeys("Ctrl+Shift+Tab"));
    vt::SettleInApp();
    EXPECT_EQ(2, Active(dlg)) << "Ctrl+Shift+Tab goes round to the last page";

    // On the page tabs, the arrows move along them.
    ::SetFocus(hStrip);
    ASSERT_TRUE(vt::PressKeys("Right"));
    vt::SettleInApp();
    EXPECT_EQ(0, Active(dlg));
    EXPECT_EQ(hStrip, ::GetFocus());
    dlg.DestroyWindow();
}

// The program's dialogs as their templates make them, each group of choices set to its last
// choice in OnInitDialog as the dialogs set a stored choice (by checking that one button).
class ChoosingDialog : public CDialog {
public:
    using CDialog::CDialog;
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        HWND hLast = nullptr;
        for (HWND h = ::GetWindow(m_hWnd, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT)) {
            LONG style = ::GetWindowLongA(h, GWL_STYLE);
            if ((style & WS_GROUP) && hLast) {
                ::SendMessageA(hLast, BM_SETCHECK, BST_CHECKED, 0);
                hLast = nullptr;
            }
            LONG kind = style & BS_TYPEMASK;
            char cls[16] = "";
            ::GetClassNameA(h, cls, sizeof cls);
            if (!strcmp(cls, "Button") && (kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON)
                && (style & WS_VISIBLE))
                hLast = h;
        }
        if (hLast)
            ::SendMessageA(hLast, BM_SETCHECK, BST_CHECKED, 0);
        return TRUE;
    }
};

const struct {
    const char* name;
    UINT nID;
} kDialogs[] = {
    { "Find in Files", IDD_FIND_IN_FILES },   { "Replace", IDD_TWK_REPLACE },
    { "Find", IDD_TWK_FIND },                  { "Customize", IDD_TWK_USERTOOLS },
    { "Dump Memory", IDD_MEMORY_DUMP },        { "Write File", IDD_WRITER_MODE },
    { "New Project", IDD_NEW_PROJECT },        { "Save As Template", IDD_SAVE_AS_TEMPLATE },
    { "Page Setup", IDD_TWK_PAGESETUP },       { "Upload Size", IDD_UPLOAD_SIZE },
    { "Name", IDD_INPUT_NAME },                { "Port", IDD_ICE_PORT },
};

// Tab visits every control that can take the focus once, in the order the dialog shows them,
// and Shift+Tab the other way; a group of choices is one stop, on its checked choice.
TEST_F(DialogKeys, TabVisitsEveryControlOfEachDialogOnce)
{
    for (const auto& d : kDialogs) {
        ChoosingDialog dlg(d.nID, frame.p);
        ASSERT_TRUE(dlg.Create(d.nID, frame.p)) << d.name;
        SetPropA(dlg.m_hWnd, "vt.answered", (HANDLE)1);
        dlg.ShowWindow(SW_SHOW);
        ASSERT_TRUE(vt::BringToFront(dlg.m_hWnd)) << d.name;
        std::vector<HWND> want = Focusable(dlg.m_hWnd);
        ASSERT_FALSE(want.empty()) << d.name;
        ::SetFocus(want.front());
        vt::SettleInApp();
        std::vector<HWND> forward = ControlPath(dlg.m_hWnd, "Tab");
        EXPECT_EQ(want, forward) << d.name << ": " << Describe(forward) << " of " << Describe(want);
        std::vector<HWND> back = ControlPath(dlg.m_hWnd, "Shift+Tab");
        std::vector<HWND> reverse{ want.front() };
        reverse.insert(reverse.end(), want.rbegin(), want.rend() - 1);
        EXPECT_EQ(reverse, back) << d.name << ": " << Describe(back);
        dlg.DestroyWindow();
    }
}

BOOL CALLBACK CollectEdit(HWND hWnd, LPARAM lParam)
{
    char cls[16] = "";
    ::GetClassNameA(hWnd, cls, sizeof cls);
    const LONG style = ::GetWindowLongA(hWnd, GWL_STYLE);
    if (!lstrcmpiA(cls, "Edit") && ::IsWindowVisible(hWnd) && ::IsWindowEnabled(hWnd) && !(style & ES_READONLY))
        reinterpret_cast<std::vector<HWND>*>(lParam)->push_back(hWnd);
    return TRUE;
}

// Ctrl+A in a text box of each dialog (a combo box's too) selects its whole text, so that what
// is typed next replaces it.
TEST_F(DialogKeys, CtrlASelectsTheWholeTextOfEachTextBox)
{
    int nBoxes = 0;
    for (const auto& d : kDialogs) {
        ChoosingDialog dlg(d.nID, frame.p);
        ASSERT_TRUE(dlg.Create(d.nID, frame.p)) << d.name;
        SetPropA(dlg.m_hWnd, "vt.answered", (HANDLE)1);
        dlg.ShowWindow(SW_SHOW);
        ASSERT_TRUE(vt::BringToFront(dlg.m_hWnd)) << d.name;
        std::vector<HWND> edits;
        ::EnumChildWindows(dlg.m_hWnd, CollectEdit, reinterpret_cast<LPARAM>(&edits));
        for (HWND hEdit : edits) {
            ::SetWindowTextA(hEdit, "old text");
            ::SetFocus(hEdit);
            ::SendMessageA(hEdit, EM_SETSEL, 3, 3);
            vt::SettleInApp();
            ASSERT_EQ(hEdit, ::GetFocus()) << d.name;
            EXPECT_TRUE(vt::PressKeys("Ctrl+A"));
            vt::SettleInApp();
            DWORD nStart = 1, nEnd = 0;
            ::SendMessageA(hEdit, EM_GETSEL, (WPARAM)&nStart, (LPARAM)&nEnd);
            EXPECT_EQ(0u, nStart) << d.name << " " << Name(::GetParent(hEdit)) << " " << Name(hEdit);
            EXPECT_EQ(8u, nEnd) << d.name << " " << Name(::GetParent(hEdit)) << " " << Name(hEdit);
            nBoxes++;
        }
        dlg.DestroyWindow();
    }
    EXPECT_GT(nBoxes, 10);
}

// The focus mark: the program's dialogs as their templates make them, New Project with its
// template row (shown when templates are at hand), and Project Options with its page tabs.
TEST_F(DialogKeys, OnlyTheControlWithTheFocusShowsIt)
{
    for (const auto& d : kDialogs) {
        ChoosingDialog dlg(d.nID, frame.p);
        ASSERT_TRUE(dlg.Create(d.nID, frame.p)) << d.name;
        SetPropA(dlg.m_hWnd, "vt.answered", (HANDLE)1);
        dlg.ShowWindow(SW_SHOW);
        ASSERT_TRUE(vt::BringToFront(dlg.m_hWnd)) << d.name;
        std::vector<HWND> want = Focusable(dlg.m_hWnd);
        ASSERT_FALSE(want.empty()) << d.name;
        ::SetFocus(want.front());
        vt::SettleInApp();
        ExpectFocusShowsAlone(dlg.m_hWnd, d.name);
        dlg.DestroyWindow();
    }

    // New Project with its template row: the check box has no label.
    frame.p->m_bTemplateProject = TRUE;
    C_IDEPrjNameDlg newProject(pm->mgr, frame.p);
    newProject.m_strLocation = sample.Folder().c_str();
    ASSERT_TRUE(newProject.Create(IDD_NEW_PROJECT, frame.p));
    SetPropA(newProject.m_hWnd, "vt.answered", (HANDLE)1);
    newProject.ShowWindow(SW_SHOW);
    ASSERT_TRUE(vt::BringToFront(newProject.m_hWnd));
    ASSERT_TRUE(newProject.GetDlgItem(IDC_NEWPRJ_TEMPLATE_CHECK)->IsWindowVisible());
    newProject.GetDlgItem(IDC_NEWPRJ_PART)->SetFocus();
    vt::SettleInApp();
    ExpectFocusShowsAlone(newProject.m_hWnd, "New Project with templates");
    newProject.DestroyWindow();
    frame.p->m_bTemplateProject = FALSE;

    C_IDEOptionDlg options(frame.p, 0);
    ASSERT_TRUE(options.Create(IDD_PROJECT_OPTIONS, frame.p));
    SetPropA(options.m_hWnd, "vt.answered", (HANDLE)1);
    options.ShowWindow(SW_SHOW);
    ASSERT_TRUE(vt::BringToFront(options.m_hWnd));
    ::SetFocus(options.m_wndTab.GetTabControl()->m_hWnd);
    vt::SettleInApp();
    ExpectFocusShowsAlone(options.m_hWnd, "Project Options");
    options.DestroyWindow();
}

// Where the keys typed went: the window a press of Right was queued to, null while none came.
HWND g_keyTo = nullptr;
LRESULT CALLBACK NoteKey(int code, WPARAM wParam, LPARAM lParam)
{
    const MSG* msg = reinterpret_cast<const MSG*>(lParam);
    if (code == HC_ACTION && msg->message == WM_KEYDOWN && msg->wParam == VK_RIGHT)
        g_keyTo = msg->hwnd;
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

// A template build that has ended by the time it is asked for.
BOOL BuiltAtOnce(CMainFrame* pFrame)
{
    pFrame->m_bModalBuildDone = TRUE;
    return TRUE;
}

// Once a command's dialog has closed behind a box of its own (a refused size, a folder to be
// made), the main window has the keyboard: keys typed then reach it, or its active document,
// without a click. The window manager's focus moves for the boxes come a while after they have
// closed, so the keys are typed once those have had time to.
TEST_F(DialogKeys, KeysReachTheMainWindowOnceACommandsBoxesHaveClosed)
{
    std::shared_ptr<void> unhook(::SetWindowsHookExA(WH_GETMESSAGE, &NoteKey, nullptr, ::GetCurrentThreadId()),
                                 [](void* h) { ::UnhookWindowsHookEx((HHOOK)h); });
    ASSERT_TRUE(unhook.get());
    // The frame is the program's main window, which owns the dialogs made without a parent.
    CWinApp* app = AfxGetApp();
    std::shared_ptr<void> main(nullptr, [app, was = app->m_pMainWnd](void*) { app->m_pMainWnd = was; });
    app->m_pMainWnd = frame.p;
    const std::string kits = sample.Folder() + "kits\\", made = sample.Folder() + "made\\";
    const struct {
        const char* name;
        std::function<void()> run;
    } commands[] = {
        { "Upload Size with a size it refuses",
          [&] {
              box->Queue(vt::ModalAnswer(IDOK).Type(IDC_UPLOAD_SYS_SIZE, "0"));
              frame.p->UploadWithSizes((sample.Folder() + "Sample.hex").c_str());
          } },
        { "Save As Template into a new folder",
          [&] {
              frame.p->m_bProjectOpen = TRUE;
              box->Queue(vt::ModalAnswer(IDOK).Type(IDC_NEWPRJ_NAME, "Kit.wbt").Type(IDC_NEWPRJ_LOCATION, kits));
              RunSaveAsTemplate(frame.p, BuiltAtOnce);
              frame.p->m_bBuilding = FALSE;
          } },
        { "New Project from a template",
          [&] {
              frame.p->m_bProjectOpen = FALSE;
              frame.p->m_bTemplateProject = TRUE;
              box->Queue(vt::ModalAnswer(IDOK)
                             .CheckOpening(IDC_NEWPRJ_TEMPLATE_CHECK)
                             .Type(IDC_NEWPRJ_NAME, "Kitted.wbi")
                             .Type(IDC_NEWPRJ_LOCATION, made));
              box->Queue(vt::ModalAnswer(IDOK).Type(vt::kFileNameBox, sample.Fixture("Sample.wbt")));
              box->Queue(vt::ModalAnswer(IDYES));   // its part numbers are not the one chosen
              frame.Command(ID_FILE_NEW_PROJECT);
              frame.p->m_bTemplateProject = FALSE;
          } },
    };
    for (const auto& c : commands) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(vt::BringToFront(frame.hWnd));
        box->Clear();
        c.run();
        std::string boxes;
        for (const vt::ModalSeen& seen : box->Seen())
            boxes += "[" + seen.caption + "] " + seen.error + " ";
        EXPECT_LE(2u, box->Count()) << "the dialog and its box: " << boxes;
        vt::WaitInApp([] { return false; }, 1000);
        g_keyTo = nullptr;
        ASSERT_TRUE(vt::PressKeys("Right"));
        EXPECT_TRUE(vt::WaitInApp([] { return g_keyTo != nullptr; }, 3000))
            << "the keys went nowhere; the foreground: " << Name(::GetForegroundWindow()) << "; " << boxes;
        EXPECT_TRUE(g_keyTo == frame.hWnd || ::IsChild(frame.hWnd, g_keyTo)) << Name(g_keyTo);
    }
}

} // namespace
