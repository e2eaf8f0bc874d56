// The source view's status pane follows the keyboard focus: the focus is the
// display's one, so this runs alone.
#include "tests/ide/sources/sourcedoc_fixture.h"
#include "tests/harness/menu_step.h"
#include "tests/harness/user_input.h"
#include "tests/ide/app_loop.h"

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

