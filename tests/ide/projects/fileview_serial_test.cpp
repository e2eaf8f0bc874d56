// What a user sees of the file view after clicking a node: the caret row's label is drawn with
// its text and background colours exchanged. The click takes the keyboard focus: this runs alone.
#include "tests/ide/projects/filetree_fixture.h"
#include "tests/harness/user_input.h"
#include "framework/controls/list/TWKListEdit.h"
#include <string>
#include <vector>

namespace {

TEST(FileViewSeen, TheCaretRowsLabelShowsItsColoursExchanged)
{
    vt::Fixture f;
    ASSERT_TRUE(f.ok);
    HTREEITEM hMain = f.Find("main.asm");
    HTREEITEM hSound = f.Find("sound.asm");
    ASSERT_TRUE(hMain && hSound);
    vt::ClickAt(f.view.m_hWnd, f.LabelPoint(hMain));
    ASSERT_TRUE(vt::WaitUntil([&] { return ::GetFocus() == f.view.m_hWnd && f.view.GetSelectedItem() == hMain; }));
    vt::MoveMouse(f.view.m_hWnd, {1, 1});   // the label back to its short text
    vt::Settle(f.view.m_hWnd);
    f.view.RedrawWindow();
    vt::Capture seen = vt::CaptureWindow(f.view.m_hWnd);
    ASSERT_FALSE(seen.Empty());

    // Selected in the focused tree, the label would be highlight text on the selection colour;
    // as the caret row it is the other way round.
    const COLORREF selection = f.view.GetSelBkColor(), highlightText = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
    ASSERT_NE(selection, highlightText);
    CRect rcMain;
    f.view.GetItemRect(hMain, &rcMain, LVIR_LABEL);
    int nBack = seen.Count(rcMain, highlightText), nText = seen.Count(rcMain, selection);
    EXPECT_GT(nBack, nText) << "background " << nBack << ", text " << nText;
    EXPECT_GT(nText, 0);
    // Another row keeps the window's colours.
    CRect rcSound;
    f.view.GetItemRect(hSound, &rcSound, LVIR_LABEL);
    EXPECT_EQ(0, seen.Count(rcSound, selection));
    EXPECT_GT(seen.Count(rcSound, ::GetSysColor(COLOR_WINDOW)), seen.Count(rcSound, ::GetSysColor(COLOR_WINDOWTEXT)));
}

// A click on a file whose long path the label tip shows, then Delete: the tree is shown again
// without it, and every row shows its own label: no tip left with the removed file's path on
// the row that now holds the next file, no scroll bar for a label that is gone.
TEST(FileViewSeen, AfterARemoveEveryRowShowsItsOwnLabel)
{
    vt::Fixture f;
    ASSERT_TRUE(f.ok);
    // Narrow enough for a file's long path to be cut: the tip shows it whole.
    f.view.MoveWindow(0, 0, 180, 540);
    vt::MoveMouse(f.view.m_hWnd, {1, 530});
    vt::Settle(f.view.m_hWnd);
    std::vector<std::string> labels;
    for (int i = 0; i < f.view.GetItemCount(); i++)
        labels.push_back((LPCSTR)f.view.GetItemText(f.view.GetItemAtIndex(i)));
    auto horzBar = [&] {
        HWND bar = ::GetDlgItem(f.view.m_hWnd, 59904);
        return bar && ::IsWindowVisible(bar);
    };
    const bool barBefore = horzBar();
    HTREEITEM hMain = f.Find("main.asm");
    ASSERT_TRUE(hMain);
    const int nRow = f.view.GetItemIndex(hMain);
    ASSERT_LT(nRow + 1, f.view.GetItemCount()) << "a row after it";
    TWKListTip* pTip = f.view.GetListTip();
    ASSERT_TRUE(pTip);
    const CPoint pt = f.LabelPoint(hMain);
    vt::ClickAt(f.view.m_hWnd, pt);
    ASSERT_TRUE(vt::WaitUntil([&] { return ::GetFocus() == f.view.m_hWnd && f.view.GetSelectedItem() == hMain; }));
    // The hand rests on the row: the selection took the tip away, a move brings it back.
    vt::MoveMouse(f.view.m_hWnd, {pt.x + 1, pt.y});
    ASSERT_TRUE(vt::WaitUntil([&] { return pTip->IsShowing(); })) << "the long path in the tip";
    vt::PressKeys(f.view.m_hWnd, "Delete");
    ASSERT_TRUE(vt::WaitUntil([&] { return !f.removed.empty(); }));
    vt::Settle(f.view.m_hWnd);
    labels.erase(labels.begin() + nRow);
    ASSERT_EQ(labels.size(), (size_t)f.view.GetItemCount());
    for (int i = 0; i < f.view.GetItemCount(); i++) {
        HTREEITEM h = f.view.GetItemAtIndex(i);
        std::string text = (LPCSTR)f.view.GetItemText(h);
        // The row under the pointer may show its own long path.
        EXPECT_TRUE(text == labels[i] || text == (LPCSTR)f.view.GetItemPath(h)) << i << ": " << text;
    }
    if (pTip->IsShowing()) {
        HTREEITEM h = f.view.GetItemAtIndex(pTip->GetRow());
        EXPECT_STREQ(f.view.GetItemText(h), pTip->GetText()) << "the tip on row " << pTip->GetRow();
    }
    EXPECT_EQ(barBefore, horzBar()) << "a horizontal scroll bar came or went";
}

} // namespace
