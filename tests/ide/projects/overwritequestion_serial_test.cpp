// The questions before a file is written over (Save Project over a project file another program
// changed, the name dialog over an existing file), answered as a user answers them at once:
// Enter, into the real box. Real keys: runs alone.
#include "tests/ide/app/mainframe_fixture.h"
#include "tests/harness/sample_copy.h"
#include "tests/harness/user_input.h"
#include "ide/app/AsmIDE.h"
#include "ide/projects/IDEPrjNameDlg.h"
#include <functional>
#include <atomic>
#include <thread>

namespace {

// found holds the window not to take (a dialog the box is asked from) until a box is found.
BOOL CALLBACK FindBox(HWND hwnd, LPARAM lParam)
{
    HWND& found = *reinterpret_cast<HWND*>(lParam);
    char cls[16] = "";
    GetClassNameA(hwnd, cls, sizeof cls);
    if (hwnd == found || lstrcmpA(cls, "#32770") != 0 || !IsWindowVisible(hwnd))
        return TRUE;
    found = hwnd;
    return FALSE;
}

// The message box the thread shows beside the dialog except; NULL while there is none.
HWND ShownBox(DWORD dwThread, HWND except)
{
    HWND found = except;
    EnumThreadWindows(dwThread, FindBox, reinterpret_cast<LPARAM>(&found));
    return found == except ? nullptr : found;
}

// The box's texts, one a line.
std::string BoxText(HWND box)
{
    std::string text;
    for (HWND hwnd = GetWindow(box, GW_CHILD); hwnd; hwnd = GetWindow(hwnd, GW_HWNDNEXT)) {
        char cls[16] = "", sz[512] = "";
        GetClassNameA(hwnd, cls, sizeof cls);
        GetWindowTextA(hwnd, sz, sizeof sz);
        if (lstrcmpiA(cls, "Static") == 0 && *sz)
            text += std::string(text.empty() ? "" : "\n") + sz;
    }
    return text;
}

// Runs ask, which shows a message box on this thread; another thread presses Enter into the box
// (not the dialog except) as a user would. The box's text, empty when none came.
std::string AnswerWithEnter(const std::function<void()>& ask, HWND except = nullptr)
{
    const DWORD dwThread = GetCurrentThreadId();
    std::string seen;
    std::atomic<bool> done{false};
    std::thread presser([&] {
        HWND box = nullptr;
        if (!vt::WaitUntil([&] { return (box = ShownBox(dwThread, except)) != nullptr; }, 30000)) {
            done = true;
            return;
        }
        seen = BoxText(box);
        vt::PressKeys(box, "Enter");
        // A key that went astray leaves the box up: it is closed, so that the test ends.
        if (!vt::WaitUntil([&] { return !IsWindow(box); }, 10000))
            PostMessageA(box, WM_COMMAND, IDCANCEL, 0);
        done = true;
    });
    ask();
    // The key's way through the window's thread may still be waited for: this one keeps taking its messages.
    vt::WaitUntil([&] { return done.load(); }, 60000);
    presser.join();
    return seen;
}

// Enter on the question keeps the other program's change: No is its default answer.
TEST(OverwriteQuestion, EnterKeepsTheOtherProgramsChange)
{
    vt::SampleCopy sample;
    vt::MainFrame frame;
    ASSERT_TRUE(frame.p);
    auto* pApp = dynamic_cast<CAsmIDEApp*>(AfxGetApp());
    pApp->m_pMainWnd = frame.p;
    if (!pApp->FindDocTemplate("Text"))
        pApp->RegisterDocTemplates();
    ASSERT_TRUE(frame.p->InitProjectManager());
    const std::string path = sample.Project();
    {
        vt::ModalAnswerer opening(IDNO);
        ASSERT_TRUE(frame.p->OpenProject(path.c_str()));
        vt::PumpMessages();
        ASSERT_EQ(0u, opening.Count()) << opening.Last().text;
    }
    C_IDEProjectWnd* wnd = frame.p->GetProjectWnd();
    wnd->SetProjectModified(TRUE);
    const std::string outside = vt::ReadFileBytes(path) + "[Files.FromB]\r\nFile1=b.asm\r\n";
    ASSERT_TRUE(vt::WriteFileBytes(path, outside));

    BOOL bSaved = TRUE;
    std::string seen = AnswerWithEnter([&] { bSaved = wnd->SaveProject(); });
    EXPECT_EQ(path + " has been changed outside the IDE. Overwrite it?", vt::UnwrapPaths(seen));
    EXPECT_FALSE(bSaved);
    EXPECT_EQ(outside, vt::ReadFileBytes(path));
    EXPECT_TRUE(wnd->IsProjectModified());
    vt::ModalAnswerer closing(IDNO);
    frame.p->CloseProject(FALSE);
    pApp->m_pMainWnd = nullptr;
}

// Enter on the name dialog's question over an existing file keeps the file: Cancel is its
// default answer, and the dialog stays for another name.
TEST(OverwriteQuestion, EnterKeepsTheFileTheNameDialogFound)
{
    vt::TempDir dir;
    const std::string where = dir.Path() + "\\";
    ASSERT_TRUE(vt::WriteFileBytes(where + "demo.wbt", "[Project]\r\n"));
    vt::MainFrame frame;
    ASSERT_TRUE(frame.p);
    C_IDEPrjNameDlg dlg;
    dlg.m_strConfigPath = dir.Write("ZIDE.cfg", "[Project Target]\r\nTarget1=1,0,Application\r\n").c_str();
    dlg.m_strLocation = where.c_str();
    dlg.m_nImageBitmap = IDB_PROJECT_TARGETS;
    dlg.m_nImageCount = 5;
    ASSERT_TRUE(dlg.Create(IDD_SAVE_AS_TEMPLATE, frame.p));
    dlg.ShowWindow(SW_SHOW);
    SetDlgItemTextA(dlg.m_hWnd, IDC_NEWPRJ_NAME, "demo.wbt");
    SetDlgItemTextA(dlg.m_hWnd, IDC_NEWPRJ_LOCATION, where.c_str());
    vt::PumpMessages();
    std::string seen = AnswerWithEnter([&] { dlg.SendMessage(WM_COMMAND, IDOK); }, dlg.m_hWnd);
    EXPECT_EQ("File " + where + "demo.wbt exist. Overwrite it ?", vt::UnwrapPaths(seen));
    EXPECT_TRUE(dlg.IsWindowVisible());
    EXPECT_EQ("[Project]\r\n", vt::ReadFileBytes(where + "demo.wbt"));
    dlg.DestroyWindow();
}

}  // namespace
