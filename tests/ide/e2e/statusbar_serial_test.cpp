// The status bar switched off and on from the View menu, by key strokes: the bars it moves
// show what a fresh paint of the new layout shows, nothing left from the old one.
#include <gtest/gtest.h>
#include <windows.h>
#include "afx/afxres.h"
#include "tests/harness/harness.h"
#include "tests/harness/ide/ide_process.h"
#include "tests/harness/repaint_check.h"
#include "tests/harness/user_input.h"

TEST(StatusBarSwitch, WhatTheLayoutMovesIsRepainted)
{
    vt::ProgramCopy copy;
    copy.WriteProfileInt("WindowPos", "Left", 100);
    copy.WriteProfileInt("WindowPos", "Top", 60);
    copy.WriteProfileInt("WindowPos", "Right", 940);
    copy.WriteProfileInt("WindowPos", "Bottom", 700);
    copy.WriteProfileInt("WindowPos", "IsMaximized", 0);
    vt::IdeProcess ide(copy, vt::ProgramCopy::SampleProject());
    ASSERT_TRUE(ide.Started());
    HWND frame = ide.MainWindow();
    ASSERT_NE(nullptr, frame) << "the main window did not show";
    HWND status = vt::FindControl(frame, AFX_IDW_STATUS_BAR);
    ASSERT_NE(nullptr, status);
    ASSERT_TRUE(IsWindowVisible(status));
    ASSERT_TRUE(vt::BringToFront(frame));
    vt::Settle(frame);
    // Painted afresh once, so that only what the switch leaves behind counts.
    vt::PixelsARepaintChanges(frame);
    for (bool shown : {false, true}) {
        SCOPED_TRACE(shown ? "shown again" : "hidden");
        ASSERT_TRUE(vt::PressKeys("Alt+V"));
        ASSERT_TRUE(vt::WaitUntil([&] { return vt::ShownPopupMenu(ide.Id()) != nullptr; }));
        ASSERT_TRUE(vt::PressKeys("S"));
        ASSERT_TRUE(vt::WaitUntil([&] { return (IsWindowVisible(status) != FALSE) == shown; }));
        vt::Settle(frame);
        vt::Capture seen = vt::detail::SettledCapture(frame);
        RedrawWindow(frame, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        vt::Capture fresh = vt::detail::SettledCapture(frame);
        int changed = vt::detail::PixelsDiffering(seen, fresh);
        EXPECT_EQ(0, changed) << "pixels a fresh paint changes";
        if (changed != 0) {
            seen.Save(shown ? "statusbar_shown.bmp" : "statusbar_hidden.bmp");
            fresh.Save(shown ? "statusbar_shown_fresh.bmp" : "statusbar_hidden_fresh.bmp");
        }
    }
    ide.Close();
}
