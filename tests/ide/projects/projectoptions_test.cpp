// The "Project Options" dialog on a real frame with a private copy of the
// project-manager stand-in: its pages, the output-name rule, the OK protocol
// over the page message and its two callers.
#include "tests/ide/app/mainframe_fixture.h"
#include "tests/harness/sample_copy.h"
#include "ide/projects/IDEOptionDlg.h"
#include "tests/ide/projects/private_projectmgr.h"
#include "resources/ideres.h"

namespace {

// Options with values the stand-in would not keep.
struct TestOptions final : public I_PMProjectOptions {
    // The Reserved slots only fill out the interface; the name, target and maximum errors are kept
    // in the fields below so that a test can both set them and read back what the dialog stored.
    void Reserved0() override {}
    void Reserved1() override {}
    void Reserved2() override {}
    BOOL GetAutoSave() override { return TRUE; }
    BOOL GetAutoOpenReport() override { return FALSE; }
    BOOL GetManualModuleSelect() override { return FALSE; }
    void SetAutoSave(BOOL) override {}
    void SetAutoOpenReport(BOOL) override {}
    void SetManualModuleSelect(BOOL) override {}
    void Reserved9() override {}
    const char* GetOutputName() override { return name.c_str(); }
    void Reserved11() override {}
    void Reserved12() override {}
    int GetBuildTargetIndex() override { return target; }
    int GetMaxErrors() override { return maxErrors; }
    int GetMaxWarnings() override { return 10; }
    void Reserved16() override {}
    void SetOutputName(const char* n) override { name = n; }
    void Reserved18() override {}
    void Reserved19() override {}
    void SetBuildTargetIndex(int i) override { target = i; }
    void SetMaxErrors(int n) override { maxErrors = n; }
    void SetMaxWarnings(int) override {}
    void Reserved23() override {}
    void Reserved24() override {}
    void Reserved25() override {}
    void Reserved26() override {}
    void Reserved27() override {}
    void Reserved28() override {}
    BOOL GetAutoCheckModification() override { return FALSE; }
    void SetAutoCheckModification(BOOL) override {}
    // Counts releases: the dialog must release an options object handed to it exactly once when it
    // is destroyed.
    void Release() override { ++released; }
    // Written back unchanged by the page when its field is not edited.
    std::string name = "Out";
    int target = 0;
    int maxErrors = 100;
    int released = 0;
};

class ProjectOptions : public ::testing::Test {
protected:
    void Open(const std::string& ini, const std::string& project = "")
    {
        ASSERT_TRUE(frame.p);
        pm.reset(new vt::PrivateProjectMgr(frame.hWnd, ini));
        ASSERT_TRUE(pm->mgr);
        frame.p->m_pProjectMgr = pm->mgr;
        std::string path = project.empty() ? sample.Project() : project;
        ASSERT_TRUE(pm->mgr->OpenProject(path.c_str()));
        // Keeps the path up to and including its last backslash, e.g. "C:\t\Sample.wbi" gives
        // "C:\t\", the form the project window keeps its folder in.
        frame.p->GetProjectWnd()->m_strProjectFolder = path.substr(0, path.rfind('\\') + 1).c_str();
    }
    void TearDown() override
    {
        if (frame.p)
            frame.p->m_pProjectMgr = nullptr;
    }
    // The dialog made modeless on the frame, as DoModal would show it.
    // With options of the test's own in place of the project manager's.
    std::unique_ptr<C_IDEOptionDlg> Show(int nPage, TestOptions* options = nullptr)
    {
        std::unique_ptr<C_IDEOptionDlg> dlg(new C_IDEOptionDlg(frame.p, nPage));
        if (options) {
            // The dialog's own options are released before they are replaced; the test's options
            // are then released by the dialog itself when it is destroyed.
            dlg->m_pOptions->Release();
            dlg->m_pOptions = options;
        }
        EXPECT_TRUE(dlg->Create(IDD_PROJECT_OPTIONS, frame.p));
        SetPropA(dlg->m_hWnd, "vt.answered", (HANDLE)1);   // looked at here, not answered
        dlg->ShowWindow(SW_SHOW);
        vt::PumpMessages();
        return dlg;
    }
    static std::vector<std::string> Labels(C_IDEOptionDlg& dlg)
    {
        std::vector<std::string> out;
        for (int i = 0; i < dlg.m_wndTab.GetTabCount(); ++i) {
            LPCTSTR label = nullptr;
            BOOL sel = FALSE;
            CWnd* wnd = nullptr;
            void* extra = nullptr;
            dlg.m_wndTab.GetTabInfo(i, label, sel, wnd, extra);
            // A tab without a label is recorded as an empty text, so the vectors can still be
            // compared.
            out.push_back(label ? label : "");
        }
        return out;
    }
    static int Active(C_IDEOptionDlg& dlg)
    {
        // Stays -1 when GetActiveTabIndex sets nothing.
        int n = -1;
        dlg.m_wndTab.GetActiveTabIndex(n);
        return n;
    }
    static std::string Text(CWnd* page, int id)
    {
        char buf[300] = "";
        GetDlgItemTextA(page->m_hWnd, id, buf, sizeof buf);
        return buf;
    }

    // Declared first, so it is built before the frame and destroyed after it; it counts the
    // message boxes every test raises.
    std::unique_ptr<vt::ModalAnswerer> box{new vt::ModalAnswerer(IDOK)};
    vt::SampleCopy sample;
    vt::MainFrame frame;
    std::unique_ptr<vt::PrivateProjectMgr> pm;
};

TEST_F(ProjectOptions, PagesAndThePageIndex)
{
    // With no extra pages only General exists, and an index with no page behind it opens General.
    Open("[Testing]\r\nExtraOptionPages=0\r\n");
    EXPECT_EQ(std::vector<std::string>({"General"}), Labels(*Show(0)));
    EXPECT_EQ(0, Active(*Show(3)));   // no page behind the index

    Open("[Testing]\r\nExtraOptionPages=2\r\n");
    struct Case {
        int page;
        int tab;
    };
    // Pages 2 and 3 open the extra tabs 1 and 2, while 0, 1, -1 and 4 (past the last page) all
    // open General.
    for (Case c : {Case{0, 0}, Case{1, 0}, Case{-1, 0}, Case{2, 1}, Case{3, 2}, Case{4, 0}}) {
        auto dlg = Show(c.page);
        EXPECT_EQ(std::vector<std::string>({"General", "Device", "Memory"}), Labels(*dlg));
        EXPECT_EQ(c.tab, Active(*dlg)) << c.page;
    }
    EXPECT_EQ(0u, box->Count());
}

TEST_F(ProjectOptions, OutputNameRefusesAFullStop)
{
    Open("");
    auto dlg = Show(0);
    CWnd* edit = dlg->m_pGeneralPage->GetDlgItem(IDC_OPTIONS_OUTPUT_NAME);
    ASSERT_TRUE(edit);
    edit->SetWindowText("");
    edit->SetFocus();
    int start = -1, end = -1;
    // Reads the selection after each character, so after the full stop it shows where the caret
    // was left.
    for (char c : std::string("a.")) {
        edit->SendMessage(WM_CHAR, c, 1);
        ((CEdit*)edit)->GetSel(start, end);
    }
    EXPECT_EQ("a", Text(dlg->m_pGeneralPage, IDC_OPTIONS_OUTPUT_NAME));
    EXPECT_EQ(1, start);
    EXPECT_EQ(1, end);
    // Typing after a refused character goes on from the kept caret.
    edit->SendMessage(WM_CHAR, 'b', 1);
    EXPECT_EQ("ab", Text(dlg->m_pGeneralPage, IDC_OPTIONS_OUTPUT_NAME));
}

TEST_F(ProjectOptions, RefusalsKeepTheDialogOpen)
{
    Open("");
    struct Case {
        const char* name;
        const char* errors;
        const char* warnings;
        const char* message;
    };
    const std::string longName(250, 'n');
    // A name whose ".obj" file fits and whose longest writer's image does not.
    std::string imageTooLong;
    {
        auto dlg = Show(0);
        CString strTarget;
        dlg->m_pGeneralPage->m_comboTarget.GetLBText(dlg->m_pGeneralPage->m_comboTarget.GetCurSel(), strTarget);
        // The project folder's length, the target's name and one separator; with name = 259 -
        // folder - 4, the name plus ".obj" reaches exactly 259 characters, while
        // "_user_upload.bin" is 12 characters longer than ".obj", so the image path comes to 271.
        const size_t folder = frame.p->GetProjectWnd()->m_strProjectFolder.GetLength() + strTarget.GetLength() + 1;
        imageTooLong.assign(MAX_PATH - 1 - folder - 4, 'i');
        // This dialog is opened only to read the target name, and Cancel closes it.
        dlg->SendMessage(WM_COMMAND, IDCANCEL);
    }
    const Case cases[] = {
        {"", "5", "5", "Output target file name should not be empty !!"},
        {"x", "0", "5", "MaxError must be greater than zero!!"},
        {"x", "5", "0", "MaxWarning must be greater than zero!!"},
        {longName.c_str(), "5", "5", "n.obj\nThis path is "},
        {imageTooLong.c_str(), "5", "5", "i_user_upload.bin\nThis path is 271 characters long"},
    };
    for (const Case& c : cases) {
        auto dlg = Show(0);
        SetDlgItemTextA(dlg->m_pGeneralPage->m_hWnd, IDC_OPTIONS_OUTPUT_NAME, c.name);
        SetDlgItemTextA(dlg->m_pGeneralPage->m_hWnd, IDC_OPTIONS_MAX_ERRORS, c.errors);
        SetDlgItemTextA(dlg->m_pGeneralPage->m_hWnd, IDC_OPTIONS_MAX_WARNINGS, c.warnings);
        // Cleared before OK, so the single box counted comes from this refusal.
        box->Clear();
        dlg->SendMessage(WM_COMMAND, IDOK);
        ASSERT_EQ(1u, box->Count()) << c.message;
        // A path is named whole, before why it is refused.
        // (The box breaks a long line where it must.)
        auto flat = [](std::string text) {
            text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());
            return text;
        };
        EXPECT_NE(std::string::npos, flat(box->Last().text).find(flat(c.message))) << box->Last().text;
        EXPECT_EQ("Error: ", box->Last().caption);
        EXPECT_TRUE(dlg->IsWindowVisible()) << c.message;
        EXPECT_EQ(0, Active(*dlg));
    }
    EXPECT_EQ(0, pm->Calls("ApplyOptions"));

    // Zero maximum errors from the options object: only Cancel leaves.
    TestOptions options;
    // The dialog fills its error field from the options object, so zero there fails the same check
    // on OK.
    options.maxErrors = 0;
    auto dlg = Show(0, &options);
    box->Clear();
    dlg->SendMessage(WM_COMMAND, IDOK);
    EXPECT_EQ("MaxError must be greater than zero!!", box->Last().text);
    EXPECT_TRUE(dlg->IsWindowVisible());
    dlg->SendMessage(WM_COMMAND, IDCANCEL);
    EXPECT_FALSE(dlg->IsWindowVisible());
    dlg.reset();
    // Destroying the dialog released the test's options exactly once.
    EXPECT_EQ(1, options.released);
}

TEST_F(ProjectOptions, BuildTargets)
{
    Open("[Testing]\r\nSingleBuildTarget=1\r\n");
    {
        auto dlg = Show(0);
        // SingleBuildTarget=1 leaves one entry, selected and disabled, so no other target can be
        // chosen.
        EXPECT_EQ(1, dlg->m_pGeneralPage->m_comboTarget.GetCount());
        EXPECT_EQ(0, dlg->m_pGeneralPage->m_comboTarget.GetCurSel());
        EXPECT_FALSE(dlg->m_pGeneralPage->m_comboTarget.IsWindowEnabled());
    }
    Open("");
    TestOptions options;
    // An index past the list's end: the expectations below show entry 1 selected instead.
    options.target = 5;
    auto dlg = Show(0, &options);
    EXPECT_TRUE(dlg->m_pGeneralPage->m_comboTarget.IsWindowEnabled());
    EXPECT_EQ(1, dlg->m_pGeneralPage->m_comboTarget.GetCurSel());
    // The page stores every field back, the target among them (asked as OK asks it; the
    // project manager itself is not handed options of the test's own).
    EXPECT_EQ(1, dlg->m_pGeneralPage->SendMessage(PM_WM_OPTION_PAGE, 0, 0));
    // The stored target is the combo's selection, 1, not the 5 the options held.
    EXPECT_EQ(1, options.target);
    EXPECT_EQ("Out", options.name);
}

TEST_F(ProjectOptions, RefusingExtraPageKeepsTheDialogOnIt)
{
    Open("", sample.Fixture("NoDevice.wbi"));
    auto dlg = Show(0);
    dlg->SendMessage(WM_COMMAND, IDOK);
    EXPECT_TRUE(dlg->IsWindowVisible());
    // A refusal by the extra page brings its tab, 1, to the front.
    EXPECT_EQ(1, Active(*dlg));
    EXPECT_EQ(0, pm->Calls("ApplyOptions"));
    // No clock: the page says what it takes.
    ASSERT_EQ(1u, box->Count());
    EXPECT_NE(std::string::npos, box->Last().text.find("clock must be a number")) << box->Last().text;
    // The clock entered, Enter inside a page acts as OK.
    SetDlgItemTextA(dlg->m_pExtraPages[0].m_hWnd, 1001, "16");
    dlg->m_pGeneralPage->SendMessage(WM_COMMAND, IDOK);
    EXPECT_FALSE(dlg->IsWindowVisible());
    EXPECT_EQ(1, pm->Calls("ApplyOptions"));
}

TEST_F(ProjectOptions, CommandEndsTheSettingsEdit)
{
    Open("");
    EXPECT_EQ(IDOK, RunProjectOptionsCommand(frame.p));
    // An OK ends the settings edit with 1 and marks the project modified.
    EXPECT_EQ(1, pm->Calls("EndSettingsEdit 1"));
    EXPECT_TRUE(frame.p->GetProjectWnd()->IsProjectModified());
    frame.p->GetProjectWnd()->SetProjectModified(FALSE);
    box->SetDefault(IDCANCEL);
    EXPECT_EQ(IDCANCEL, RunProjectOptionsCommand(frame.p));
    EXPECT_EQ(1, pm->Calls("EndSettingsEdit 0"));
    EXPECT_FALSE(frame.p->GetProjectWnd()->IsProjectModified());
    // The cancelled run added no ApplyOptions: the single one comes from the first run.
    EXPECT_EQ(1, pm->Calls("ApplyOptions"));
}

// The pre-check's dialog looked at from inside its modal loop.
int g_activeTab = -2;
void CALLBACK LookAndCancel(HWND, UINT, UINT_PTR id, DWORD)
{
    // Until the dialog exists the callback returns and the timer keeps firing; the dynamic_cast
    // rejects a window of that title that is not this dialog class.
    HWND hDlg = FindWindowA(nullptr, "Project Options");
    auto* dlg = dynamic_cast<C_IDEOptionDlg*>(CWnd::FromHandlePermanent(hDlg));
    if (!dlg)
        return;
    // Killed at once, so the look and the cancel happen only once.
    KillTimer(nullptr, id);
    dlg->m_wndTab.GetActiveTabIndex(g_activeTab);
    // Posted, so the cancel is handled by the dialog's own modal loop after the callback returns.
    dlg->PostMessage(WM_COMMAND, IDCANCEL);
}

TEST_F(ProjectOptions, PreCheckOpensThePageTheProjectManagerNames)
{
    Open("", sample.Fixture("NoDevice.wbi"));
    box.reset();   // the dialog is looked at and cancelled by the timer
    // A timer without a window is dispatched by whichever message loop runs on this thread, here
    // the dialog's modal loop inside CheckProjectSettings.
    UINT_PTR timer = SetTimer(nullptr, 0, 10, LookAndCancel);
    // A cancelled dialog makes the pre-check fail.
    EXPECT_FALSE(CheckProjectSettings(frame.p));
    KillTimer(nullptr, timer);
    EXPECT_EQ(1, g_activeTab);

    Open("");
    // The sample's settings pass the pre-check without opening the dialog.
    EXPECT_TRUE(CheckProjectSettings(frame.p));
}

}  // namespace
