// The source view's status pane follows the keyboard focus: the focus is the
// display's one, so this runs alone.
#include "tests/ide/sources/sourcedoc_fixture.h"
#include "afx/print.h"
#include "framework/controls/menus/TWKMenuBar.h"
#include "tests/harness/box_work.h"
#include "tests/harness/menu_step.h"
#include "tests/harness/user_input.h"
#include "tests/ide/app_loop.h"
#include <atomic>
#include <functional>
#include <thread>

namespace {

using Views = vt::SourceFixture;

std::string Pane3(CMainFrame* p)
{
    return (LPCSTR)p->GetStatusBar()->GetPaneText(3);
}

// Where the view's pop-up menu showed, read by a timer that then closes it.
RECT g_rcMenu;
void CALLBACK CloseMenu(HWND, UINT, UINT_PTR id, DWORD)
{
    HWND hMenu = vt::ShownMenuWindow();
    if (!hMenu)
        return;
    ::KillTimer(NULL, id);
    ::GetWindowRect(hMenu, &g_rcMenu);
    ::EndMenu();
}

} // namespace

TEST_F(Views, TheCaretPositionShowsInPaneThreeOnlyWhileTheViewIsActive)
{
    CAsmIDEDoc* pDoc = Open(dir.Write("a.txt", "first\r\nsecond\r\n"));
    ASSERT_TRUE(pDoc);
    C_IDEEditorView* pView = ViewOf(pDoc);
    ASSERT_TRUE(pView->IsActive());
    Type(pView, "ab");
    EXPECT_EQ("Ln 1, Col 3", Pane3(frame.p));

    CAsmIDEDoc* pOther = Open(dir.Write("b.txt", "x\r\n"));
    ASSERT_TRUE(pOther);
    EXPECT_FALSE(pView->IsActive());
    EXPECT_TRUE(ViewOf(pOther)->IsActive());
    frame.p->GetStatusBar()->SetPaneText(3, "", TRUE);
    pView->GoToLine(2);
    EXPECT_EQ("", Pane3(frame.p));
    ViewOf(pOther)->GoToLine(1);
    EXPECT_EQ("Ln 1, Col 1", Pane3(frame.p));
}

// The pane speaks of the active view: while one is left it keeps the position, and with the last
// view gone (as Close Project closes every document) it is empty.
TEST_F(Views, TheCaretPaneEmptiesWhenTheLastViewCloses)
{
    CAsmIDEDoc* pFirst = Open(dir.Write("a.txt", "first\r\nsecond\r\n"));
    CAsmIDEDoc* pSecond = Open(dir.Write("b.txt", "x\r\ny\r\n"));
    ASSERT_TRUE(pFirst && pSecond);
    ViewOf(pSecond)->GoToLine(2);
    EXPECT_EQ("Ln 2, Col 1", Pane3(frame.p));
    pFirst->OnCloseDocument();
    vt::PumpMessages();
    EXPECT_EQ("Ln 2, Col 1", Pane3(frame.p));
    pSecond->OnCloseDocument();
    vt::PumpMessages();
    EXPECT_EQ("", Pane3(frame.p));
}

// Shift+F10 and the menu key open the view's menu where the caret is: its top-left corner
// just below the caret's line, at the caret's column, as the platform's editors put it.
TEST_F(Views, TheMenuKeysOpenTheMenuBelowTheCaret)
{
    std::string text;
    for (int i = 1; i <= 30; i++)
        text += "    LDI A, " + std::to_string(i) + "\r\n";
    CAsmIDEDoc* pDoc = Open(dir.Write("a.asm", text));
    ASSERT_TRUE(pDoc);
    C_IDEEditorView* pView = ViewOf(pDoc);
    frame.p->ShowWindow(SW_SHOW);
    ASSERT_TRUE(vt::BringToFront(frame.hWnd));
    vt::ClickAt(pView->m_hWnd, { pView->m_nTextLeft + 2, 2 });
    ASSERT_TRUE(vt::WaitInApp([&] { return ::GetFocus() == pView->m_hWnd; }, 3000));
    for (const char* chord : { "Shift+F10", "Apps" }) {
        vt::PressKeys("Ctrl+Home");
        for (int i = 0; i < 5; i++)
            vt::PressKeys("Down");
        for (int i = 0; i < 7; i++)
            vt::PressKeys("Right");
        vt::SettleInApp();
        ASSERT_EQ(6, pView->m_nCaretLine) << chord;
        POINT caret;
        ASSERT_TRUE(::GetCaretPos(&caret));
        ::ClientToScreen(pView->m_hWnd, &caret);
        ::SetRectEmpty(&g_rcMenu);
        UINT_PTR id = ::SetTimer(NULL, 0, 20, CloseMenu);
        vt::PressKeys(chord);
        vt::SettleInApp();
        ::KillTimer(NULL, id);
        EXPECT_EQ(caret.x, g_rcMenu.left) << chord;
        EXPECT_EQ(caret.y + pView->m_nLineHeight, g_rcMenu.top) << chord;
        EXPECT_EQ(6, pView->m_nCaretLine) << chord << ": the caret stays";
    }
}


namespace {

// The message boxes made while it lives are left to the test's real keys and clicks, not to
// the harness's answerer.
class KeepBoxes {
public:
    KeepBoxes() : m_hook(::SetWindowsHookExA(WH_CBT, Proc, nullptr, ::GetCurrentThreadId())) {}
    ~KeepBoxes() { ::UnhookWindowsHookEx(m_hook); }

private:
    static LRESULT CALLBACK Proc(int code, WPARAM wParam, LPARAM lParam)
    {
        if (code == HCBT_CREATEWND) {
            LPCSTR cls = reinterpret_cast<CBT_CREATEWNDA*>(lParam)->lpcs->lpszClass;
            if (IS_INTRESOURCE(cls) ? cls == WC_DIALOG : lstrcmpA(cls, "#32770") == 0)
                ::SetPropA((HWND)wParam, "vt.answered", (HANDLE)1);
        }
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    }
    HHOOK m_hook;
};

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

} // namespace

// The reload question over typing not saved, as a user meets it: it comes when the frame is
// activated again, not on a click into the frame the user stayed in (the keys typed after that
// click go to the text); Enter, at once, into the real box keeps the typing (No is its default);
// after Yes, Ctrl+Z gives the typing back, marked modified, and nothing before it.
TEST_F(Views, TheReloadQuestionComesOnActivationAndEnterKeepsTheTyping)
{
    KeepBoxes keep;
    const std::string path = dir.Write("typed.asm", "one\r\n");
    CAsmIDEDoc* pDoc = Open(path);
    ASSERT_TRUE(pDoc);
    const HWND hView = ViewOf(pDoc)->GetSafeHwnd();
    const DWORD dwThread = GetCurrentThreadId();
    vt::ClickAt(hView, {40, 8});
    vt::PressKeys("Ctrl+Home");
    vt::TypeText("x");
    ASSERT_TRUE(vt::WaitUntil([&] { return vt::ShownLines(pDoc->m_Edit) == "xone|"; })) << vt::ShownLines(pDoc->m_Edit);
    vt::PumpMessages();

    // Changed outside while the user stays: a click into the frame asks nothing.
    vt::WriteOutside(path, "one\r\ntwo\r\n");
    vt::ClickAt(hView, {40, 8});
    vt::PressKeys("Ctrl+Home");
    vt::TypeText("y");
    EXPECT_TRUE(vt::WaitUntil([&] { return vt::ShownLines(pDoc->m_Edit) == "yxone|"; })) << vt::ShownLines(pDoc->m_Edit);
    vt::Settle(hView);
    EXPECT_EQ(nullptr, ShownBox(dwThread)) << vt::detail::ReadBox(ShownBox(dwThread)).text;

    // Another window in front, then a click back into the frame: the question, answered as
    // `answer` does.
    // In a corner of its own, clear of the view: the click that comes back lands on the view.
    HWND other = CreateWindowExA(0, "STATIC", "other", WS_POPUP | WS_VISIBLE | WS_BORDER,
                                 GetSystemMetrics(SM_CXSCREEN) - 120, GetSystemMetrics(SM_CYSCREEN) - 60, 120, 60,
                                 nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(other);
    auto comeBack = [&](const std::function<void(HWND)>& answer) {
        std::string seen;
        std::atomic<bool> done{false};
        vt::BringToFront(other);
        vt::PumpMessages();
        std::thread user([&] {
            HWND box = nullptr;
            if (vt::WaitUntil([&] { return (box = ShownBox(dwThread)) != nullptr; }, 30000)) {
                seen = vt::detail::ReadBox(box).text;
                answer(box);
                if (!vt::WaitUntil([&] { return !IsWindow(box); }, 10000))
                    PostMessageA(box, WM_COMMAND, IDCANCEL, 0);
            }
            done = true;
        });
        vt::ClickAt(hView, {40, 8});
        vt::WaitUntil([&] { return done.load(); }, 60000);
        user.join();
        vt::PumpMessages();
        return seen;
    };
    std::string seen = comeBack([](HWND box) { vt::PressKeys(box, "Enter"); });
    EXPECT_EQ("File " + path + " has been modified outside IDE, reload it ?\nYes replaces the changes made to it in "
              "the IDE and not saved; Ctrl+Z then gives them back.", vt::UnwrapPaths(seen));
    EXPECT_EQ("yxone|", vt::ShownLines(pDoc->m_Edit));
    EXPECT_TRUE(pDoc->IsModified());
    EXPECT_EQ("one\r\ntwo\r\n", vt::ReadFileBytes(path));

    // The click back and the typing at once, before the question shows: the keys wait in the
    // queue while it comes, and answer nothing (the "y" was its Yes, and " z" went into the
    // reloaded text). A key pressed once it shows answers it: Enter, No.
    vt::WriteOutside(path, "one\r\ntwo\r\n2\r\n");
    {
        vt::BringToFront(other);
        vt::PumpMessages();
        bool upAfterTheKeys = false;
        std::atomic<bool> done{false};
        std::thread user([&] {
            HWND box = nullptr;
            if (vt::WaitUntil([&] { return (box = ShownBox(dwThread)) != nullptr; }, 30000)) {
                vt::Settle(box);
                upAfterTheKeys = IsWindow(box) && IsWindowVisible(box);
                if (upAfterTheKeys)
                    vt::PressKeys(box, "Enter");
                if (!vt::WaitUntil([&] { return !IsWindow(box); }, 10000))
                    PostMessageA(box, WM_COMMAND, IDNO, 0);
            }
            done = true;
        });
        // No pause between: the click and the keys are all queued before the frame takes any.
        vt::MoveMouse(hView, {40, 8});
        INPUT click[2] = {};
        click[0].type = click[1].type = INPUT_MOUSE;
        click[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
        click[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
        SendInput(2, click, sizeof click[0]);
        vt::TypeText("xy z");
        vt::WaitUntil([&] { return done.load(); }, 60000);
        user.join();
        vt::Settle(hView);
        EXPECT_TRUE(upAfterTheKeys) << "the keys typed before the question answered it";
        EXPECT_EQ("yxone|", vt::ShownLines(pDoc->m_Edit));
        EXPECT_TRUE(pDoc->IsModified());
    }

    vt::WriteOutside(path, "one\r\ntwo\r\nthree\r\n");
    seen = comeBack([](HWND box) { vt::ClickControl(box, "Yes"); });
    ASSERT_FALSE(seen.empty()) << "no question";
    EXPECT_EQ("one|two|three|", vt::ShownLines(pDoc->m_Edit));
    EXPECT_FALSE(pDoc->IsModified());
    vt::PressKeys(hView, "Ctrl+Z");
    EXPECT_TRUE(vt::WaitUntil([&] { return vt::ShownLines(pDoc->m_Edit) == "yxone|"; })) << vt::ShownLines(pDoc->m_Edit);
    EXPECT_TRUE(pDoc->IsModified());
    EXPECT_EQ(" *", std::string(pDoc->GetTitle().Right(2)));
    vt::PressKeys(hView, "Ctrl+Z");
    vt::Settle(hView);
    EXPECT_EQ("yxone|", vt::ShownLines(pDoc->m_Edit)) << "undid what came before the reload";
    DestroyWindow(other);
    pDoc->m_Edit.SetModified(FALSE);
}

// Print Preview through its window maximised by a click on the window's Maximize button, and
// restored by a click on the Restore button the maximised window leaves in the menu bar: the
// preview stays over the window's new client area; ended (Escape, its Close button), the window
// is whole: its view takes typed keys and shows the caret, Edit > Find is on, the status pane
// speaks of it, and the next preview shows its text.
TEST_F(Views, APreviewMaximisedOrRestoredByAClickStaysAndEndsWithTheWindowWhole)
{
    CAsmIDEDoc* pDoc = Open(dir.Write("main.asm", "nop\r\n"));
    ASSERT_TRUE(pDoc);
    C_IDEEditorView* pView = ViewOf(pDoc);
    auto* pChild = dynamic_cast<CMDIChildWnd*>(pView->GetParentFrame());
    ASSERT_TRUE(pChild);
    auto* pBar = dynamic_cast<TWKMDIMenuBar*>(frame.p->GetMenuBar());
    ASSERT_TRUE(pBar);
    answerer.SetDefault(IDOK);
    const auto preview = [&]() -> CView* {
        CView* p = pChild->GetActiveView();
        return p && p->IsKindOf(RUNTIME_CLASS(CPreviewView)) ? p : nullptr;
    };
    const auto enabled = [&](UINT nID) {
        vt::CTestCmdUI ui;
        ui.m_nID = nID;
        ui.DoUpdate(pChild->GetActiveView(), FALSE);
        return ui.nEnabled;
    };
    struct Case {
        const char* name;
        bool bMaximise;   // else restored
        bool bEscape;     // else its Close button
    };
    const Case cases[] = {{"maximised, Escape", true, true}, {"restored, Close", false, false},
                          {"maximised, Close", true, false}, {"restored, Escape", false, true}};
    char chTyped = 'a';
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(vt::BringToFront(frame.hWnd));
        if (c.bMaximise)
            pChild->MDIRestore();
        else
            pChild->MDIMaximize();
        vt::PumpMessages();
        pView->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
        vt::PumpMessages();
        CView* pPreview = preview();
        ASSERT_TRUE(pPreview);
        vt::Settle(frame.hWnd);
        POINT at = {};
        HWND target = nullptr;
        if (c.bMaximise) {
            // The Maximize button of the window's caption, found by what it answers.
            RECT rc, found = {};
            pChild->GetWindowRect(&rc);
            for (int y = rc.top; y < rc.top + 40; y += 2)
                for (int x = rc.right - 1; x > rc.right - 120; x -= 2)
                    if (pChild->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(x, y)) == HTMAXBUTTON) {
                        RECT one = {x, y, x + 1, y + 1};
                        UnionRect(&found, &found, &one);
                    }
            ASSERT_FALSE(IsRectEmpty(&found)) << "no Maximize button";
            at = {(found.left + found.right) / 2, (found.top + found.bottom) / 2};
            pChild->ScreenToClient(&at);
            target = pChild->m_hWnd;
        } else {
            RECT part;
            pBar->m_btnCaption.GetPartRect(1, pBar->m_btnCaption.m_x, pBar->m_btnCaption.m_y, &part);
            at = {(part.left + part.right) / 2, (part.top + part.bottom) / 2};
            target = pBar->m_hWnd;
        }
        vt::ClickOnServer(target, at);
        ASSERT_TRUE(vt::WaitInApp([&] { return (pChild->IsZoomed() != FALSE) == c.bMaximise; }));
        vt::Settle(frame.hWnd);
        vt::PumpMessages();
        ASSERT_EQ(pPreview, preview()) << "the preview ended";
        EXPECT_TRUE(pPreview->IsWindowVisible());
        CRect rcClient, rcPreview;
        pChild->GetClientRect(&rcClient);
        pPreview->GetWindowRect(&rcPreview);
        pChild->ScreenToClient(&rcPreview);
        EXPECT_EQ(rcClient, rcPreview);
        // On the screen: the preview's grey below its sheet, not the view.
        const POINT below = {rcClient.Width() / 2, rcClient.bottom - 4};
        EXPECT_EQ(pPreview->m_hWnd, ::ChildWindowFromPointEx(pChild->m_hWnd, below, CWP_SKIPINVISIBLE));
        pChild->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        vt::Capture shot = vt::CaptureWindow(pChild->m_hWnd);
        ASSERT_FALSE(shot.Empty());
        EXPECT_EQ(vt::Capture::Of(GetSysColor(COLOR_APPWORKSPACE)), shot.At(below.x, below.y))
            << "the preview is not what the window shows";

        if (c.bEscape)
            vt::PressKeys("Escape");
        else
            vt::ClickOnServer(pPreview->GetDlgItem(AFX_ID_PREVIEW_CLOSE)->m_hWnd, POINT{10, 8});
        ASSERT_TRUE(vt::WaitInApp([&] { return !preview() && pChild->GetActiveView() == pView; }));
        EXPECT_EQ(pView->m_hWnd, ::GetFocus());
        chTyped++;
        vt::PressKeys("Ctrl+Home");
        vt::TypeText(std::string(1, chTyped));
        EXPECT_TRUE(vt::WaitInApp([&] { return vt::ShownLines(pDoc->m_Edit)[0] == chTyped; }))
            << vt::ShownLines(pDoc->m_Edit);
        EXPECT_EQ(1, enabled(ID_EDIT_FIND));
        EXPECT_EQ(1, enabled(ID_EDIT_SELECT_ALL));
        EXPECT_EQ("Ln 1, Col 2", Pane3(frame.p));
    }
    // The next preview is the text's, over a view that is the frame's active one.
    pView->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
    vt::PumpMessages();
    CView* pPreview = preview();
    ASSERT_TRUE(pPreview);
    EXPECT_EQ(pView, static_cast<CPreviewView*>(pPreview)->m_pPrintView);
    pPreview->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_CLOSE);
    vt::PumpMessages();
    pDoc->m_Edit.SetModified(FALSE);
}

// A maximised document left for another through the Window menu, and that one closed
// (Ctrl+F4): the document shown again has no piece of the closed one's text left on it, on the
// screen the same as after a full repaint.
TEST_F(Views, TheDocumentShownAgainAfterAMaximisedOnesCloseIsWhollyRepainted)
{
    std::string longText, shortText = "short\r\n";
    for (int i = 1; i <= 80; i++)
        longText += std::string(60, 'W') + "\r\n";
    CAsmIDEDoc* pShort = Open(dir.Write("short.txt", shortText));
    CAsmIDEDoc* pLong = Open(dir.Write("long.txt", longText));
    ASSERT_TRUE(pShort && pLong);
    C_IDEEditorView* pView = ViewOf(pShort);
    auto* pChild = dynamic_cast<CMDIChildWnd*>(pView->GetParentFrame());
    auto* pLongChild = dynamic_cast<CMDIChildWnd*>(ViewOf(pLong)->GetParentFrame());
    ASSERT_TRUE(pChild && pLongChild);
    ASSERT_TRUE(vt::BringToFront(frame.hWnd));
    pChild->MDIActivate();
    pChild->MDIMaximize();
    vt::Settle(frame.hWnd);
    // Window > long.txt: the long text maximised in its turn, then Ctrl+F4.
    pLongChild->MDIActivate();
    vt::Settle(frame.hWnd);
    vt::PumpMessages();
    ASSERT_TRUE(pLongChild->IsZoomed());
    pLongChild->SendMessage(WM_SYSCOMMAND, SC_CLOSE);
    ASSERT_TRUE(vt::WaitInApp([&] { return frame.p->MDIGetActive() == pChild; }));
    vt::Settle(frame.hWnd);
    vt::PumpMessages();
    ::HideCaret(pView->m_hWnd);   // a blink is no difference
    vt::Settle(frame.hWnd);
    vt::Capture shown = vt::CaptureWindow(pChild->m_hWnd, true);
    ASSERT_FALSE(shown.Empty());
    pChild->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    vt::Settle(frame.hWnd);
    vt::Capture whole = vt::CaptureWindow(pChild->m_hWnd, true);
    ::ShowCaret(pView->m_hWnd);
    ASSERT_EQ(whole.bits.size(), shown.bits.size());
    int nStale = 0;
    RECT stale = {whole.cx, whole.cy, -1, -1};
    DWORD was = 0, is = 0;
    for (int y = 0; y < whole.cy; y++)
        for (int x = 0; x < whole.cx; x++)
            if (whole.At(x, y) != shown.At(x, y)) {
                if (nStale++ == 0)
                    was = shown.At(x, y), is = whole.At(x, y);
                stale = {std::min<LONG>(stale.left, x), std::min<LONG>(stale.top, y), std::max<LONG>(stale.right, x),
                         std::max<LONG>(stale.bottom, y)};
            }
    EXPECT_EQ(0, nStale) << "pixels unlike a full repaint, within (" << stale.left << ", " << stale.top << ")-("
                         << stale.right << ", " << stale.bottom << "), the first " << std::hex << was << " for " << is;
}
