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
