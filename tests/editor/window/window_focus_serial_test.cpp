// The editing window and the keyboard focus. The focus belongs to the active window of the
// display, which another program's window can take at any moment: these run alone.
#include "tests/editor/window/window_fixture.h"
#include "tests/harness/repaint_check.h"

namespace {

// A control showing another window's store.
class SharedCtrl : public TWKEditCtrl
{
public:
    TWKEdit* pShared = nullptr;
    TWKEdit* GetEdit() override { return pShared; }
};

TEST(WindowCore, FocusShowsTheCaretAndTheLastFocusedWindowOwnsTheSelection)
{
    // Both in one top-level window: moving the focus needs no activation.
    TWKEditCtrl first;
    vt::CtrlHost host(&first, 200, 150);
    host.SetText("alpha\r\nbeta");
    SharedCtrl second;
    second.pShared = first.GetEdit();
    ASSERT_TRUE(second.Create(NULL, "TWKEdit", WS_CHILD | WS_VISIBLE, CRect(210, 0, 390, 150), &host.host, 101));
    second.InitView();
    host.host.SetForegroundWindow();
    first.SetFocus();
    vt::PumpMessages();
    EXPECT_EQ(first.GetEdit()->m_pFocusWnd, &first);
    EXPECT_TRUE(first.m_bCaretCreated);
    GUITHREADINFO gui = {sizeof gui};
    ASSERT_TRUE(::GetGUIThreadInfo(::GetCurrentThreadId(), &gui));   // this thread, not the foreground one
    EXPECT_EQ(first.m_hWnd, gui.hwndCaret);
    EXPECT_EQ(2, gui.rcCaret.right - gui.rcCaret.left);
    EXPECT_EQ(first.m_nLineHeight, gui.rcCaret.bottom - gui.rcCaret.top);

    second.SetFocus();
    vt::PumpMessages();
    EXPECT_FALSE(first.m_bCaretCreated);
    EXPECT_EQ(first.GetEdit()->m_pFocusWnd, &second);

    // Only the window that got the focus last paints the selection.
    for (TWKEditCtrl* p : {(TWKEditCtrl*)&first, (TWKEditCtrl*)&second})
    {
        p->m_bSelection = TRUE;
        p->m_pSelStartLine = p->m_pSelEndLine = p->GetEdit()->GetFirstLine();
        p->m_nSelStartCol = 0;
        p->m_nSelEndCol = 3;
        p->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
    }
    auto background = [&](CWnd& w) {
        HDC hdc = ::GetDC(w.m_hWnd);
        // Top right corner of the third cell: no glyph and no caret reach it.
        COLORREF c = ::GetPixel(hdc, first.m_nTextLeft + 3 * first.m_nCharWidth - 1, 0);
        ::ReleaseDC(w.m_hWnd, hdc);
        return c;
    };
    EXPECT_EQ(first.GetEdit()->m_crBackground, background(first));
    EXPECT_NE(first.GetEdit()->m_crBackground, background(second));
    for (TWKEditCtrl* p : {(TWKEditCtrl*)&first, (TWKEditCtrl*)&second})
        p->m_bSelection = FALSE, p->m_pSelStartLine = p->m_pSelEndLine = NULL;
}

TEST(WindowCore, ACaretMovedAfterAPaintElsewhereLeavesNoBarBehind)
{
    TWKEditCtrl ctrl;
    vt::CtrlHost host(&ctrl);
    host.SetText(vt::NumberedLines(12));
    host.TakeFocus();
    ASSERT_TRUE(ctrl.m_bCaretCreated);
    ctrl.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    // After each move a paint that does not reach the caret (as a gutter mark is painted), and
    // time for the caret to blink.
    for (int line = 2; line <= 5; line++) {
        ctrl.GoToLine(line);
        CRect gutter(0, 0, ctrl.m_nTextLeft, ctrl.m_rcClient.bottom);
        ctrl.InvalidateRect(&gutter, FALSE);
        vt::PumpMessages(::GetCaretBlinkTime() + 50);
    }
    EXPECT_EQ(0, vt::PixelsARepaintChanges(ctrl.m_hWnd));
}

// A new text in the focused window (the output pages clear theirs so): the window keeps one
// caret, with or without a selection before, and the caret goes when the focus goes.
TEST(WindowCore, ANewTextKeepsTheCaretWithTheFocusOnly)
{
    TWKEditCtrl ctrl;
    vt::CtrlHost host(&ctrl);
    host.SetText("alpha\r\nbeta");
    auto caretWindow = [] {
        GUITHREADINFO gui = {sizeof gui};
        return ::GetGUIThreadInfo(::GetCurrentThreadId(), &gui) ? gui.hwndCaret : HWND(-1);
    };
    for (bool selected : {false, true}) {
        SCOPED_TRACE(selected ? "with a selection" : "with the caret");
        host.TakeFocus();
        ASSERT_EQ(ctrl.m_hWnd, ::GetFocus());
        if (selected)
            ctrl.SendMessage(WM_COMMAND, ID_TWK_SELECTALL);
        ASSERT_EQ(selected ? nullptr : ctrl.m_hWnd, caretWindow());
        ctrl.SetText("gamma");
        EXPECT_EQ(ctrl.m_hWnd, caretWindow());
        EXPECT_TRUE(ctrl.m_bCaretCreated);

        host.host.SetFocus();
        vt::PumpMessages();
        EXPECT_EQ(nullptr, caretWindow()) << "a caret outlived the focus";
        EXPECT_FALSE(ctrl.m_bCaretCreated);
    }
}

} // namespace
