// What a user sees of the file view after clicking a node: the caret row's label is drawn with
// its text and background colours exchanged. The click takes the keyboard focus: this runs alone.
#include "tests/ide/projects/filetree_fixture.h"
#include "tests/harness/user_input.h"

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

} // namespace
