// The question before Save Project writes over a project file another program changed, answered
// as a user answers it at once: Enter, into the real box. Real keys: runs alone.
#include "tests/ide/app/mainframe_fixture.h"
#include "tests/harness/sample_copy.h"
#include "tests/harness/user_input.h"
#include "ide/app/AsmIDE.h"
#include <atomic>
#include <thread>

namespace {

BOOL CALLBACK FindBox(HWND hwnd, LPARAM lParam)
{
    char cls[16] = "";
    GetClassNameA(hwnd, cls, sizeof cls);
    if (lstrcmpA(cls, "#32770") != 0 || !IsWindowVisible(hwnd))
        return TRUE;
    *reinterpret_cast<HWND*>(lParam) = hwnd;
    return FALSE;
}

// The message box the thread shows; NULL while there is none.
HWND ShownBox(DWORD dwThread)
{
    HWND found = nullptr;
    EnumThreadWindows(dwThread, FindBox, reinterpret_cast<LPARAM>(&found));
    return found;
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

    // This thread runs the box: another one waits for it and presses Enter into it.
    const DWORD dwThread = GetCurrentThreadId();
    std::string seen;
    std::atomic<bool> done{false};
    std::thread presser([&] {
        HWND box = nullptr;
        if (!vt::WaitUntil([&] { return (box = ShownBox(dwThread)) != nullptr; }, 30000)) {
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
    BOOL bSaved = wnd->SaveProject();
    // The key's way through the window's thread may still be waited for: this one keeps taking its messages.
    vt::WaitUntil([&] { return done.load(); }, 60000);
    presser.join();
    EXPECT_EQ(path + " has been changed outside the IDE. Overwrite it?", seen);
    EXPECT_FALSE(bSaved);
    EXPECT_EQ(outside, vt::ReadFileBytes(path));
    EXPECT_TRUE(wnd->IsProjectModified());
    vt::ModalAnswerer closing(IDNO);
    frame.p->CloseProject(FALSE);
    pApp->m_pMainWnd = nullptr;
}

}  // namespace
