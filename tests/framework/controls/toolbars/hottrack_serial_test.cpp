// Hot tracking with the real cursor (the shared screen's: these run alone):
// the button under the cursor is raised and drops again once the cursor has
// left the bar, without any further mouse message to the bar; a button's
// look while a question its click asked is up.
#include "tests/framework/controls/toolbars/toolbar_fixture.h"
#include "tests/harness/user_input.h"
#include <atomic>
#include <thread>

using namespace vt;

namespace {

// Pumps until the condition holds, for at most about two seconds.
template <class F> bool PumpUntil(F f)
{
    for (int i = 0; i < 200 && !f(); i++)
        PumpMessages(10);
    return f();
}

TEST(HotTrack, RaisedUnderTheCursorAndDroppedAfterItLeaves)
{
    ToolBarFrame frame;
    ASSERT_TRUE(frame.p);
    TWKCustomToolBar* pBar = frame.NewBar(0xE800, CBX_COOLLOOK | CBX_GRIPPER);
    ASSERT_TRUE(pBar);
    const UINT ids[] = { ID_TWK_TEST_A, 0, ID_TWK_TEST_B, ID_TWK_TEST_C };
    pBar->SetButtons(ids, 4);
    frame.p->RecalcLayout();
    frame.p->SetForegroundWindow();
    frame.p->SetActiveWindow();
    PumpMessages(50);
    ASSERT_TRUE(::GetActiveWindow());

    CPoint pt = Centre(pBar, 2);
    pBar->ClientToScreen(&pt);
    ::SetCursorPos(pt.x, pt.y);
    // The move reaches the bar by the message queue.
    ASSERT_TRUE(PumpUntil([&] { return pBar->m_nHotBtn == 2; }));
    EXPECT_TRUE(pBar->GetButtonStyle(2) & TWK_TBBS_RAISED);

    // To the other button: the old one is lowered, the new one raised.
    pt = Centre(pBar, 0);
    pBar->ClientToScreen(&pt);
    ::SetCursorPos(pt.x, pt.y);
    ASSERT_TRUE(PumpUntil([&] { return pBar->m_nHotBtn == 0; }));
    EXPECT_FALSE(pBar->GetButtonStyle(2) & TWK_TBBS_RAISED);
    EXPECT_TRUE(pBar->GetButtonStyle(0) & TWK_TBBS_RAISED);

    // Off the bar into the frame's client area: only the bar's poll notices.
    CRect rect;
    frame.p->GetWindowRect(&rect);
    ::SetCursorPos(rect.CenterPoint().x, rect.CenterPoint().y);
    EXPECT_TRUE(PumpUntil([&] { return pBar->m_nHotBtn == -1; }));
    EXPECT_FALSE(pBar->GetButtonStyle(0) & TWK_TBBS_RAISED);

    // A disabled button is never raised; nor is anything in the plain look.
    pBar->SetButtonStyle(3, TBBS_DISABLED);
    pt = Centre(pBar, 3);
    pBar->ClientToScreen(&pt);
    ::SetCursorPos(pt.x, pt.y);
    PumpMessages(100);
    pBar->UpdateHotButton(TRUE);
    EXPECT_EQ(-1, pBar->m_nHotBtn);
    pBar->SetExBarStyle(pBar->GetExBarStyle() & ~CBX_COOLLOOK, FALSE);
    pt = Centre(pBar, 2);
    pBar->ClientToScreen(&pt);
    ::SetCursorPos(pt.x, pt.y);
    PumpMessages(100);
    pBar->UpdateHotButton(TRUE);
    EXPECT_EQ(-1, pBar->m_nHotBtn);

    // The look switched off under a raised button ends the hot state and its poll.
    pBar->SetExBarStyle(pBar->GetExBarStyle() | CBX_COOLLOOK, FALSE);
    ::SetCursorPos(rect.CenterPoint().x, rect.CenterPoint().y);
    PumpMessages(50);
    ::SetCursorPos(pt.x, pt.y);
    ASSERT_TRUE(PumpUntil([&] { return pBar->m_nHotBtn == 2; }));
    pBar->SetExBarStyle(pBar->GetExBarStyle() & ~CBX_COOLLOOK, FALSE);
    EXPECT_TRUE(PumpUntil([&] { return pBar->m_nHotBtn == -1; }));
    EXPECT_FALSE(pBar->GetButtonStyle(2) & TWK_TBBS_RAISED);
    EXPECT_FALSE(::KillTimer(pBar->m_hWnd, TWK_TIMER_HOTTRACK));
}

} // namespace

namespace {

// A's command takes B's away, then asks a question (as closing the debugger and then asking
// whether to save the project does), with the frame as the box's owner.
class CAskingFrame : public CToolBarTestFrame
{
public:
    BOOL m_bEnableB = TRUE;
    afx_msg void OnAsk()
    {
        m_bEnableB = FALSE;
        ::MessageBoxA(m_hWnd, "Save Current Project ?", "Question", MB_YESNOCANCEL);
    }
    afx_msg void OnUpdateB(CCmdUI* pCmdUI) { pCmdUI->Enable(m_bEnableB); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CAskingFrame, CToolBarTestFrame)
    ON_COMMAND(ID_TWK_TEST_A, OnAsk)
    ON_UPDATE_COMMAND_UI(ID_TWK_TEST_B, OnUpdateB)
END_MESSAGE_MAP()

} // namespace

// While the question is up the bar holds B as its command now is, disabled: not as it was
// before the click (the system's message box sends its owner no idle message under Wine).
TEST(HotTrack, ButtonsUnderAQuestionShowTheirCommandsStateThen)
{
    auto* pFrame = new CAskingFrame;
    ToolBarFrame frame(FALSE, 800, 600, pFrame);
    ASSERT_TRUE(frame.p);
    TWKCustomToolBar* pBar = frame.NewBar(0xE800, CBX_COOLLOOK | CBX_GRIPPER);
    ASSERT_TRUE(pBar);
    const UINT ids[] = { ID_TWK_TEST_A, 0, ID_TWK_TEST_B };
    pBar->SetButtons(ids, 3);
    frame.p->RecalcLayout();
    ASSERT_TRUE(BringToFront(frame.p->m_hWnd));
    auto idleUpdate = [&] {
        frame.p->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
        frame.p->UpdateWindow();
        pBar->UpdateWindow();
        Settle(frame.p->m_hWnd);
    };
    idleUpdate();
    ASSERT_FALSE(pBar->GetButtonStyle(2) & TBBS_DISABLED);

    // The box is looked at from another thread while this one runs the box's loop.
    std::atomic<bool> held{false}, closed{false};
    std::thread watcher([&] {
        HWND hBox = nullptr;
        WaitUntil([&] { return (hBox = ::FindWindowA("#32770", "Question")) && ::IsWindowVisible(hBox); }, 30000);
        if (!hBox)
            return;
        // The state the bar holds for B, as the box's loop leaves the bar to paint it.
        held = WaitUntil([&] { return (pBar->GetButtonStyle(2) & TBBS_DISABLED) != 0; });
        closed = ::PostMessageA(hBox, WM_COMMAND, IDCANCEL, 0) != FALSE;
    });
    CRect rect;
    pBar->GetItemRect(0, &rect);
    ClickOnServer(pBar->m_hWnd, rect.CenterPoint());
    WaitUntil([&] { return !pFrame->m_bEnableB && ::IsWindowEnabled(frame.p->m_hWnd); }, 30000);
    watcher.join();
    ASSERT_TRUE(closed);
    EXPECT_TRUE(held) << "the bar held B enabled under the question";
    // What it held is B as the next idle time has it.
    idleUpdate();
    EXPECT_TRUE(pBar->GetButtonStyle(2) & TBBS_DISABLED);
}
