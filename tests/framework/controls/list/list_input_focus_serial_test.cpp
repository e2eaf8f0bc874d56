// The delayed label edit: its edit box ends when the focus leaves it, so these
// run alone, where no other program takes the foreground during the delay.
#include "list_test_support.h"

using namespace listtest;

TEST(ListInput, SlowSecondClickStartsTheEdit)
{
    for (bool doubleClick : { false, true })
    {
        ListFixture f(LVS_REPORT | LVS_EDITLABELS);
        f.list.AddColumn("A", LVCFMT_LEFT, 150);
        f.AddRows(3);
        f.list.SetFocus();
        CPoint pt = LabelPoint(f.list, 0);
        Click(f.list, pt);
        PumpFor(600);
        EXPECT_EQ(nullptr, f.list.GetEditControl()->GetSafeHwnd());
        Click(f.list, pt);
        if (doubleClick)
            Click(f.list, pt, WM_LBUTTONDBLCLK);
        PumpFor(200);
        EXPECT_EQ(nullptr, f.list.GetEditControl()->GetSafeHwnd());
        PumpFor(600);
        EXPECT_EQ(!doubleClick, f.list.GetEditControl()->GetSafeHwnd() != nullptr);
        EXPECT_EQ(doubleClick ? 0 : 1, f.parent.Count(LVN_BEGINLABELEDITA));
        f.list.EndLabelEdit(FALSE);
    }
}

// The label tip holds the mouse capture while it shows and the list has the focus. A double-click
// that opens a document moves the focus away with the pointer still on the label: the tip lets
// the mouse go then, and the click's own moves, which come in after, bring it back without the
// capture, or the next click anywhere would come to the list and take the focus back to it.
TEST(ListInput, TipLetsTheMouseGoWhenTheFocusLeaves)
{
    ListFixture f(LVS_REPORT | LVS_NOLABELWRAP, 300, 150, TWKLVS_EX_LABELTIPS);
    CEdit other;
    ASSERT_TRUE(other.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 152, 100, 168), &f.parent, 101));
    f.list.AddColumn("A", LVCFMT_LEFT, 40);
    f.list.AddColumn("B", LVCFMT_LEFT, 60);
    f.list.InsertItem(0, "A label far wider than its column");
    f.list.RecalcLayout();
    f.list.SetFocus();
    ASSERT_EQ(f.list.m_hWnd, ::GetFocus());
    CRect rcLabel;
    ASSERT_TRUE(f.list.GetItemRect(0, &rcLabel, LVIR_LABEL));
    const CPoint onLabel(rcLabel.left + 10, rcLabel.CenterPoint().y);
    CPoint screen = onLabel;
    ::ClientToScreen(f.list.m_hWnd, &screen);
    ::SetCursorPos(screen.x, screen.y);
    auto move = [&](CPoint at) { f.list.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y)); };
    TWKListTip* pTip = f.list.GetListTip();
    // The pointer on the cut label: its tip shows and holds the mouse.
    move(onLabel);
    ASSERT_TRUE(pTip->IsShowing());
    ASSERT_EQ(f.list.m_hWnd, ::GetCapture());

    other.SetFocus();
    EXPECT_EQ(other.m_hWnd, ::GetFocus());
    EXPECT_FALSE(pTip->IsShowing());
    EXPECT_EQ(nullptr, ::GetCapture());
    // The late moves: the tip, as for any list of the active window, but the mouse stays free.
    move(onLabel);
    EXPECT_TRUE(pTip->IsShowing());
    EXPECT_EQ(nullptr, ::GetCapture());
    // A click on the tip is the list's.
    CRect rcTip;
    pTip->GetWindowRect(&rcTip);
    EXPECT_EQ(f.list.m_hWnd, ::WindowFromPoint(rcTip.CenterPoint()));
    // The focus back: the shown tip takes the mouse again.
    f.list.SetFocus();
    move(onLabel + CPoint(1, 0));
    EXPECT_EQ(f.list.m_hWnd, ::GetCapture());
    pTip->Hide();
    EXPECT_EQ(nullptr, ::GetCapture());
}
