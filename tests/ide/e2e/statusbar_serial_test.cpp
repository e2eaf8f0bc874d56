// The status bar switched off and on from the View menu, by key strokes: the bars it moves
// show what a fresh paint of the new layout shows, nothing left from the old one. Its
// line/column pane follows the active source window.
#include <gtest/gtest.h>
#include <windows.h>
#include <memory>
#include <string>
#include "afx/afxres.h"
#include "resources/ideres.h"
#include "tests/harness/harness.h"
#include "tests/harness/ide/build_page.h"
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

namespace {

// The sample project's IDE and its line/column pane, read from the status bar.
class StatusBarCaretPane : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_copy.WriteFramePlace(RECT{40, 40, 1000, 760});
        ASSERT_NO_FATAL_FAILURE(vt::StartIde(m_copy, &m_ide, &m_frame));
        m_status = vt::FindControl(m_frame, AFX_IDW_STATUS_BAR);
        ASSERT_NE(nullptr, m_status);
    }
    void TearDown() override
    {
        if (m_ide)
            m_ide->CloseWithoutSaving();
    }
    // The middle of a window's caption, in its client coordinates.
    static POINT CaptionPoint(HWND child)
    {
        RECT rc;
        GetWindowRect(child, &rc);
        POINT at = {(rc.left + rc.right) / 2, rc.top + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) / 2};
        ScreenToClient(child, &at);
        return at;
    }
    std::string Pane() const { return vt::StatusPaneText(m_ide->Handle(), m_status, 3); }
    bool PaneBecomes(const std::string& text) const
    {
        return vt::WaitUntil([&] { return Pane() == text; }, 20000);
    }
    // File > Close project, Yes to closing every document (sources only opened leave the
    // project unchanged: nothing asks to save it).
    void CloseProject()
    {
        // (Once more when the keys came before the frame had the focus back.)
        ASSERT_TRUE(vt::WaitUntil([&] {
            vt::CloseMenus(m_frame, m_ide->Id());
            return vt::BringToFront(m_frame) && vt::WaitForServerFocus(m_frame, 5000) && vt::PressKeys("Alt+F") &&
                   vt::WaitUntil([&] { return vt::ShownPopupMenu(m_ide->Id()) != nullptr; }, 5000);
        }, 60000));
        vt::RemoteAnswerer answerer(m_ide->Id(), IDYES);
        ASSERT_TRUE(vt::PressKeys("C"));
        ASSERT_TRUE(answerer.WaitForCount(1, 30000));
        // (Every document's title has the dot of its file name.)
        ASSERT_TRUE(vt::WaitUntil([&] { return !vt::FindDocumentFrame(m_frame, "."); }, 30000));
        vt::Settle(m_frame);
    }

    vt::ProgramCopy m_copy;
    std::unique_ptr<vt::IdeProcess> m_ide;
    HWND m_frame = nullptr, m_status = nullptr;
};

} // namespace

// The line/column pane speaks of the active source window, whichever way it became active (a
// click on its caption, the close of the window before it by Ctrl+F4 or the close box), and is
// empty once no source window is left.
TEST_F(StatusBarCaretPane, ShowsTheActiveViewsPlaceAndNothingWithoutOne)
{
    HWND frame = m_frame;
    auto pane = [&] { return Pane(); };
    auto paneBecomes = [&](const std::string& text) { return PaneBecomes(text); };
    const std::string folder = m_copy.Folder() + "sample\\";

    HWND mainChild = vt::OpenSourceByKeys(*m_ide, frame, folder + "main.asm", "main.asm");
    ASSERT_NE(nullptr, mainChild);
    ASSERT_TRUE(vt::PressKeys(frame, "Down"));
    ASSERT_TRUE(vt::PressKeys(frame, "Down"));
    EXPECT_TRUE(paneBecomes("Ln 3, Col 1")) << pane();
    HWND soundChild = vt::OpenSourceByKeys(*m_ide, frame, folder + "sound.asm", "sound.asm");
    ASSERT_NE(nullptr, soundChild);
    EXPECT_TRUE(paneBecomes("Ln 1, Col 1")) << pane();
    ASSERT_TRUE(vt::PressKeys(frame, "End"));
    ASSERT_TRUE(vt::WaitUntil([&] { return pane() != "Ln 1, Col 1"; }, 20000));
    const std::string soundPlace = pane();
    ASSERT_EQ(0u, soundPlace.find("Ln 1, Col ")) << soundPlace;

    // Side by side, each clicked into in turn.
    ASSERT_TRUE(vt::BringToFront(frame));
    ASSERT_TRUE(vt::PressKeys("Alt+W"));
    ASSERT_TRUE(vt::WaitUntil([&] { return vt::ShownPopupMenu(m_ide->Id()) != nullptr; }));
    ASSERT_TRUE(vt::PressKeys("T"));
    vt::Settle(frame);
    // A click on a window's caption activates it without moving its caret (once more when the
    // first came before the tiled windows had their places).
    HWND client = GetParent(mainChild);
    auto active = [&] { return reinterpret_cast<HWND>(SendMessageA(client, WM_MDIGETACTIVE, 0, 0)); };
    auto clickCaption = [&](HWND child) {
        ASSERT_TRUE(vt::WaitUntil([&] {
            vt::ClickAt(child, CaptionPoint(child));
            return vt::WaitUntil([&] { return active() == child; }, 5000);
        }, 60000));
        vt::Settle(frame);
    };
    clickCaption(mainChild);
    EXPECT_TRUE(paneBecomes("Ln 3, Col 1")) << pane();
    ASSERT_TRUE(vt::PressKeys(frame, "Down"));
    EXPECT_TRUE(paneBecomes("Ln 4, Col 1")) << pane();
    clickCaption(soundChild);
    EXPECT_TRUE(paneBecomes(soundPlace)) << pane();

    // The active window closed by Ctrl+F4: the other one's place.
    ASSERT_TRUE(vt::PressKeys(frame, "Ctrl+F4"));
    ASSERT_TRUE(vt::WaitUntil([&] { return !IsWindow(soundChild); }, 20000));
    vt::Settle(frame);
    EXPECT_TRUE(paneBecomes("Ln 4, Col 1")) << "after Ctrl+F4: '" << pane() << "'";

    // Opened again and closed by its window's close box: the same.
    soundChild = vt::OpenSourceByKeys(*m_ide, frame, folder + "sound.asm", "sound.asm");
    ASSERT_NE(nullptr, soundChild);
    EXPECT_TRUE(paneBecomes("Ln 1, Col 1")) << pane();
    RECT rcSound, rcClose = {};
    GetWindowRect(soundChild, &rcSound);
    for (int y = rcSound.top; y < rcSound.top + 40; y += 2)
        for (int x = rcSound.right - 1; x > rcSound.right - 80; x -= 2)
            if (SendMessageA(soundChild, WM_NCHITTEST, 0, MAKELPARAM(x, y)) == HTCLOSE) {
                RECT one = {x, y, x + 1, y + 1};
                UnionRect(&rcClose, &rcClose, &one);
            }
    ASSERT_FALSE(IsRectEmpty(&rcClose)) << "the window's close box";
    POINT closeBox = {(rcClose.left + rcClose.right) / 2, (rcClose.top + rcClose.bottom) / 2};
    ScreenToClient(soundChild, &closeBox);
    vt::ClickAt(soundChild, closeBox);
    ASSERT_TRUE(vt::WaitUntil([&] { return !IsWindow(soundChild); }, 20000));
    vt::Settle(frame);
    EXPECT_TRUE(paneBecomes("Ln 4, Col 1")) << "after the close box: '" << pane() << "'";

    // Maximised by a double-click on its caption, as the last window often is.
    vt::DoubleClickAt(mainChild, CaptionPoint(mainChild));
    ASSERT_TRUE(vt::WaitUntil([&] { return IsZoomed(mainChild) != FALSE; }, 30000));
    vt::Settle(frame);
    EXPECT_TRUE(paneBecomes("Ln 4, Col 1")) << pane();

    // File > Close project closes the last one: nothing.
    ASSERT_NO_FATAL_FAILURE(CloseProject());
    EXPECT_TRUE(paneBecomes("")) << "after Close project: '" << pane() << "'";
}

// The pane keeps the active text's place while the Build page is clicked and its caret moved by
// keys, and follows the keys in the text again; after the build File > Close project leaves it
// empty: the documents are gone and the pages emptied, no place is left to show.
TEST_F(StatusBarCaretPane, KeepsTheTextsPlaceThroughTheBuildPageAndIsEmptyOnceTheProjectIsClosed)
{
    HWND frame = m_frame;
    auto pane = [&] { return Pane(); };
    ASSERT_TRUE(vt::PressKeys(frame, "F7"));
    ASSERT_TRUE(vt::WaitUntil([&] { return vt::FindDocumentFrame(frame, "sample.lst") != nullptr; }, 120000));
    HWND progress = GetDlgItem(m_status, ID_INDICATOR_PROGRESS);
    ASSERT_TRUE(vt::WaitUntil([&] { return !IsWindowVisible(progress); }, 60000));
    vt::Settle(frame);
    HWND mainChild = vt::OpenSourceByKeys(*m_ide, frame, m_copy.Folder() + "sample\\main.asm", "main.asm");
    ASSERT_NE(nullptr, mainChild);
    ASSERT_TRUE(vt::PressKeys(frame, "Down"));
    ASSERT_TRUE(vt::PressKeys(frame, "End"));
    ASSERT_TRUE(vt::WaitUntil([&] { return pane().rfind("Ln 2, Col ", 0) == 0 && pane() != "Ln 2, Col 1"; }, 20000))
        << pane();
    const std::string place = pane();

    HWND page = vt::FindBuildPage(frame);
    ASSERT_NE(nullptr, page);
    GUITHREADINFO info = {sizeof info};
    auto focus = [&] {
        info.cbSize = sizeof info;
        return GetGUIThreadInfo(GetWindowThreadProcessId(frame, nullptr), &info) ? info.hwndFocus : nullptr;
    };
    RECT rc;
    GetClientRect(page, &rc);
    vt::ClickAt(page, POINT{rc.right / 3, rc.bottom / 2});
    ASSERT_TRUE(vt::WaitUntil([&] { return focus() == page; }, 20000));
    vt::Settle(frame);
    EXPECT_EQ(place, pane()) << "after a click on the Build page";
    ASSERT_TRUE(vt::PressKeys("Down"));
    ASSERT_TRUE(vt::PressKeys("End"));
    vt::Settle(frame);
    EXPECT_EQ(place, pane()) << "after keys on the Build page";

    // Back in the text by a click on its caption, which moves no caret; its keys move the place.
    vt::ClickAt(mainChild, CaptionPoint(mainChild));
    ASSERT_TRUE(vt::WaitUntil([&] { return focus() != page; }, 20000));
    vt::Settle(frame);
    EXPECT_EQ(place, pane()) << "back in the text";
    ASSERT_TRUE(vt::PressKeys("Up"));
    EXPECT_TRUE(vt::WaitUntil([&] { return pane().rfind("Ln 1, Col ", 0) == 0; }, 20000)) << pane();

    ASSERT_NO_FATAL_FAILURE(CloseProject());
    EXPECT_TRUE(PaneBecomes("")) << "after Close project: '" << pane() << "'";
}
