// The Project Options dialog by the keyboard, as a user meets it: Tab and Shift+Tab visit
// every enabled field once, into and out of its pages, and Ctrl+Tab switches the pages.
// Real keys through the application's own loop; runs alone (the one keyboard focus).
#include "tests/ide/app/mainframe_fixture.h"
#include "tests/harness/sample_copy.h"
#include "tests/harness/user_input.h"
#include "tests/ide/app_loop.h"
#include "tests/ide/projects/private_projectmgr.h"
#include "ide/projects/IDEOptionDlg.h"
#include "resources/ideres.h"
#include "framework/frameworkres.h"
#include "editor/editorres.h"
#include <gmock/gmock.h>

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
    // What Tab should visit, in order: every shown, enabled control that takes the focus
    // (labels and group boxes do not); of a run of radio buttons those that are tab stops,
    // and at least its first (the arrows reach the others).
    static std::vector<HWND> Focusable(HWND hDlg)
    {
        std::vector<HWND> out;
        bool inRadios = false;
        for (HWND h = ::GetWindow(hDlg, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT)) {
            LONG style = ::GetWindowLongA(h, GWL_STYLE);
            char cls[40] = "";
            ::GetClassNameA(h, cls, sizeof cls);
            std::string c = cls;
            LONG kind = style & BS_TYPEMASK;
            bool radio = c == "Button" && (kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON);
            if (!radio || (style & WS_GROUP))
                inRadios = false;
            if (!(style & WS_VISIBLE) || (style & WS_DISABLED))
                continue;
            bool takes = (c == "Button" && kind != BS_GROUPBOX) || c == "Edit" || c == "ComboBox" || c == "ListBox"
                         || c == "SysListView32" || c == "SysTreeView32";
            if (!takes || (radio && inRadios && !(style & WS_TABSTOP)))
                continue;
            inRadios = radio;
            out.push_back(h);
        }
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

// The dialogs of the program as their templates make them: Tab visits every control that can
// take the focus once, in the order the dialog shows them, and Shift+Tab the other way.
TEST_F(DialogKeys, TabVisitsEveryControlOfEachDialogOnce)
{
    const struct {
        const char* name;
        UINT nID;
    } dialogs[] = {
        { "Find in Files", IDD_FIND_IN_FILES },   { "Replace", IDD_TWK_REPLACE },
        { "Find", IDD_TWK_FIND },                  { "Customize", IDD_TWK_USERTOOLS },
        { "Dump Memory", IDD_MEMORY_DUMP },        { "Write File", IDD_WRITER_MODE },
        { "New Project", IDD_NEW_PROJECT },        { "Save As Template", IDD_SAVE_AS_TEMPLATE },
        { "Page Setup", IDD_TWK_PAGESETUP },       { "Upload Size", IDD_UPLOAD_SIZE },
        { "Name", IDD_INPUT_NAME },                { "Port", IDD_ICE_PORT },
    };
    for (const auto& d : dialogs) {
        CDialog dlg(d.nID, frame.p);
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

} // namespace
