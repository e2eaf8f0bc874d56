// The delayed label edit: its edit box ends when the focus leaves it, so these
// run alone, where no other program takes the foreground during the delay. And the label
// tip under a hand's clicks, which move the one pointer.
#include "list_test_support.h"
#include "tests/harness/user_input.h"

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

namespace {

// A list whose first column cuts its labels, with the label tips, beside an edit box that can
// take the focus.
struct TipFixture : ListFixture
{
    CEdit other;

    explicit TipFixture(int nRows, int cx = 300) : ListFixture(LVS_REPORT | LVS_NOLABELWRAP, cx, 150, TWKLVS_EX_LABELTIPS)
    {
        EXPECT_TRUE(other.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 152, 100, 168), &parent, 101));
        list.AddColumn("A", LVCFMT_LEFT, 40);
        list.AddColumn("B", LVCFMT_LEFT, 60);
        AddRows(nRows, "A label far wider than its column, row");
        list.RecalcLayout();
    }
    // The pointer put a little into the row's label: that point of the list.
    CPoint PointerOnLabel(int nRow)
    {
        CRect rcLabel;
        EXPECT_TRUE(list.GetItemRect(nRow, &rcLabel, LVIR_LABEL));
        CPoint at(rcLabel.left + 10, rcLabel.CenterPoint().y), screen = at;
        ::ClientToScreen(list.m_hWnd, &screen);
        ::SetCursorPos(screen.x, screen.y);
        return at;
    }
};

} // namespace

// The label tip holds the mouse capture while it shows and the list has the focus. A double-click
// that opens a document moves the focus away with the pointer still on the label: the tip lets
// the mouse go then (or the next click anywhere would come to the list and take the focus back
// to it) and goes: the click's own moves, which come in after with the pointer where it was, do
// not bring it back over the window that took the focus; a real move does, without the capture.
TEST(ListInput, TipLetsTheMouseGoWhenTheFocusLeaves)
{
    TipFixture f(1);
    f.list.SetFocus();
    ASSERT_EQ(f.list.m_hWnd, ::GetFocus());
    const CPoint onLabel = f.PointerOnLabel(0);
    auto move = [&](CPoint at) { f.list.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y)); };
    TWKListTip* pTip = f.list.GetListTip();
    // The pointer on the cut label: its tip shows and holds the mouse.
    move(onLabel);
    ASSERT_TRUE(pTip->IsShowing());
    ASSERT_EQ(f.list.m_hWnd, ::GetCapture());

    f.other.SetFocus();
    EXPECT_EQ(f.other.m_hWnd, ::GetFocus());
    EXPECT_FALSE(pTip->IsShowing());
    EXPECT_EQ(nullptr, ::GetCapture());
    // The late moves, the pointer where it was: no tip over the window that took the focus.
    move(onLabel);
    EXPECT_FALSE(pTip->IsShowing());
    // Moved on the label: the tip, as for any list of the active window, but the mouse stays free.
    move(onLabel + CPoint(1, 0));
    EXPECT_TRUE(pTip->IsShowing());
    EXPECT_EQ(nullptr, ::GetCapture());
    // The focus back: the shown tip takes the mouse again.
    f.list.SetFocus();
    move(onLabel + CPoint(2, 0));
    EXPECT_EQ(f.list.m_hWnd, ::GetCapture());
    pTip->Hide();
    EXPECT_EQ(nullptr, ::GetCapture());
}

// A hand's click on the label tip is the row's. The X server gives it to the tip's own window,
// and the platform looked for the window under the point inside the tip only, where the tip's
// HTTRANSPARENT left none, and then in the window next below the tip only when that was the
// tip's owner (which depends on what else showed, and when): the click was lost, but for the
// capture the tip holds while the list has the focus. A click selects the row, a double-click is one, a right click too; with the
// list's focus and without it; where the tip reaches past the list too (a click let through
// there was the window's below). The tip never takes the activation.
TEST(ListInput, AHandsClickOnTheTipIsTheRows)
{
    enum Act { Single, Double, Right };
    const struct {
        const char* name;
        Act act;
        bool focused;
        bool pastList;   // the point on the tip where it reaches past the list
    } cases[] = {
        {"click", Single, false, false}, {"double-click", Double, false, false},
        {"right click", Right, false, false}, {"click, the list focused", Single, true, false},
        {"double-click, the list focused", Double, true, false},
        {"right click, the list focused", Right, true, false},
        {"click past the list", Single, false, true}, {"double-click past the list", Double, false, true},
        {"double-click past the list, the list focused", Double, true, true},
        {"right click past the list", Right, false, true},
        {"right click past the list, the list focused", Right, true, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        TipFixture f(2, c.pastList ? 120 : 300);
        f.list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        if (c.focused)
            f.list.SetFocus();
        else
            f.other.SetFocus();
        const CPoint onLabel = f.PointerOnLabel(1);
        f.list.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(onLabel.x, onLabel.y));
        TWKListTip* pTip = f.list.GetListTip();
        ASSERT_TRUE(pTip->IsShowing());
        CRect rcTip;
        pTip->GetWindowRect(&rcTip);
        CPoint at = onLabel;
        if (c.pastList)
        {
            CRect rcList;
            f.list.GetWindowRect(&rcList);
            ASSERT_GT(rcTip.right, rcList.right + 8) << "the tip reaches past the list";
            CPoint past((rcList.right + rcTip.right) / 2, rcTip.CenterPoint().y);
            ::ScreenToClient(f.list.m_hWnd, &past);
            at = past;
        }
        CPoint screen = at;
        ::ClientToScreen(f.list.m_hWnd, &screen);
        ASSERT_TRUE(rcTip.PtInRect(screen)) << "the tip over the point clicked";
        f.parent.notices.clear();

        if (c.act == Double)
            vt::DoubleClickOnServer(f.list.m_hWnd, at);
        else
            vt::ClickOnServer(f.list.m_hWnd, at, c.act == Right ? vt::Button::Right : vt::Button::Left);
        const int code = c.act == Single ? NM_CLICK : c.act == Double ? NM_DBLCLK : NM_RCLICK;
        EXPECT_TRUE(vt::WaitUntil([&] {
            return f.parent.Count(code) == 1 && f.Selection() == std::vector<int>{1};
        })) << "the row's notice and selection: " << f.parent.Count(code) << " notices, "
            << f.Selection().size() << " rows selected";
        EXPECT_EQ(f.list.m_hWnd, ::GetFocus());
        EXPECT_EQ(f.parent.m_hWnd, ::GetActiveWindow());
        if (c.act == Right)
        {
            // The context menu is the row's: asked for at a point on it.
            ASSERT_EQ(f.parent.contextMenus.size(), 1u);
            CPoint asked = f.parent.contextMenus[0];
            ::ScreenToClient(f.list.m_hWnd, &asked);
            UINT nHit = 0;
            EXPECT_EQ(f.list.HitTest(asked.x, asked.y, &nHit, nullptr), 1);
        }
        // The tip painted (as the selected row), where the row's cell ends.
        f.list.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(onLabel.x + 1, onLabel.y));
        CRect rcCell;
        ASSERT_TRUE(f.list.GetSubItemRect(1, 0, &rcCell, LVIR_BOUNDS));
        f.list.ClientToScreen(&rcCell);
        const RECT past = {rcCell.right + 2 - rcTip.left, 2, rcTip.Width() - 2, rcTip.Height() - 2};
        EXPECT_TRUE(vt::WaitUntil([&] {
            return pTip->IsShowing() && vt::CaptureScreen(rcTip).Count(past, f.list.GetSelBkColor()) > 0;
        })) << "the tip on the screen";
        pTip->Hide();
    }
}
