// The toolbar's find box and the Find dialog as a user works them: clicks in the box and on
// its arrow, typed text, Enter and the frame's keys, through the input queue; the window
// searched is the one the user came from (a source view, the listing, an output page).
// Runs alone: the input goes to the one keyboard focus.
#include "tests/ide/sources/sourcedoc_fixture.h"
#include "editor/window/OEFindReplaceDlg.h"
#include "ide/debugger/IDEDisAsmView.h"
#include "tests/harness/user_input.h"
#include "tests/ide/app_loop.h"
#include "tests/ide/output/output_test_support.h"
#include <dlgs.h>

using namespace vt;

namespace {

std::string TextOf(HWND hWnd)
{
    char text[256] = "";
    ::GetWindowTextA(hWnd, text, sizeof text);
    return text;
}

// A window's selected text, or "(none)".
template <class Edit>
std::string SelectionOf(Edit& edit)
{
    if (!edit.m_bSelection)
        return "(none)";
    CString str;
    BOOL bColumn = FALSE;
    edit.GetSelectedText(str, &bColumn);
    return (LPCSTR)str;
}

class FindBox : public SourceFixture {
protected:
    void SetUp() override
    {
        SourceFixture::SetUp();
        AfxGetApp()->WriteProfileString("Settings\\Find", nullptr, nullptr);
        frame.p->LoadFindHistory();
        frame.p->ShowWindow(SW_SHOW);
        ASSERT_TRUE(BringToFront(frame.hWnd));
        box = frame.p->GetFindBox();
        ASSERT_TRUE(box);
        ASSERT_TRUE(box->m_edit.m_hWnd);
    }
    // A click in the box's text, then the text typed and Enter, as a user enters a search.
    void EnterInBox(const std::string& text)
    {
        // The bars' idle update has run, as it has before anyone can click.
        SettleInApp();
        RECT rc;
        ::GetClientRect(box->m_edit.m_hWnd, &rc);
        ClickAt(box->m_edit.m_hWnd, { 3, rc.bottom / 2 });
        ASSERT_TRUE(WaitInApp([&] { return ::GetFocus() == box->m_edit.m_hWnd; }, 3000))
            << "a click in the box's text gives it the focus";
        // What the box held is replaced.
        ::SendMessageA(box->m_edit.m_hWnd, EM_SETSEL, 0, -1);
        TypeText(text);
        ASSERT_TRUE(WaitInApp([&] { return TextOf(box->m_hWnd) == text; }, 3000)) << TextOf(box->m_hWnd);
        ASSERT_TRUE(PressKeys("Enter"));
        SettleInApp();
    }

    TWKComboBtn* box = nullptr;
};

TEST_F(FindBox, ClickTypeAndEnterSearchTheSourceViewAndTheArrowShowsTheHistory)
{
    CAsmIDEDoc* pDoc = Open(dir.Write("a.asm", "alpha beta\r\nloop: gamma\r\nbeta loop\r\n"));
    ASSERT_TRUE(pDoc);
    C_IDEEditorView* pView = ViewOf(pDoc);
    SettleInApp();
    EXPECT_TRUE(box->IsWindowEnabled()) << "the box is usable while nothing else is going on";
    // Drawn as a box to type in: the edit's ground is the window colour, not the greyed one.
    box->m_edit.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    Capture ground = CaptureWindow(box->m_edit.m_hWnd);
    ASSERT_FALSE(ground.Empty());
    RECT all = { 0, 0, ground.cx, ground.cy };
    EXPECT_GT(ground.Count(all, ::GetSysColor(COLOR_WINDOW)), ground.cx * ground.cy / 2);

    EnterInBox("loop");
    EXPECT_EQ("loop", SelectionOf(*pView));
    EXPECT_EQ(2, pView->m_nCaretLine);
    // The history holds the text, the box has the focus back.
    ASSERT_EQ(1, box->GetCount());
    EXPECT_EQ("loop", ProfileString("Settings\\Find", "Find1"));
    EXPECT_EQ(box->m_edit.m_hWnd, ::GetFocus());
    // The text found is selected: what is typed next replaces it.
    TypeText("zz");
    EXPECT_TRUE(WaitInApp([&] { return TextOf(box->m_hWnd) == "zz"; }, 3000)) << TextOf(box->m_hWnd);

    EnterInBox("beta");
    EXPECT_EQ("beta", SelectionOf(*pView));
    EXPECT_EQ(3, pView->m_nCaretLine);
    EXPECT_EQ(2, box->GetCount());

    // The arrow drops the history down (and does not open the Find dialog).
    RECT rc;
    box->GetClientRect(&rc);
    ClickAt(box->m_hWnd, { rc.right - 4, rc.bottom / 2 });
    ASSERT_TRUE(WaitInApp([&] { return box->GetDroppedState() != FALSE; }, 3000));
    COMBOBOXINFO info = { sizeof info };
    ASSERT_TRUE(::GetComboBoxInfo(box->m_hWnd, &info));
    EXPECT_TRUE(::IsWindowVisible(info.hwndList));
    EXPECT_EQ(2, (int)::SendMessageA(info.hwndList, LB_GETCOUNT, 0, 0));
    EXPECT_FALSE(pView->m_bFindDlgOpen);
    PressKeys("Esc");
    EXPECT_TRUE(WaitInApp([&] { return !box->GetDroppedState(); }, 3000));
}

TEST_F(FindBox, EnterAndFindNextSearchTheListing)
{
    std::string listing;
    for (int i = 1; i <= 12; i++)
        listing += "00:00" + std::to_string(10 + i) + "        10 0" + std::to_string(i % 10) +
                   (i % 4 == 0 ? "    CALL play\r\n" : "    LDI A, 1\r\n");
    CDocument* pDoc = IdeApp()->OpenNewDocument("DisAsm", dir.Write("s.dis", listing).c_str());
    ASSERT_TRUE(pDoc);
    POSITION pos = pDoc->GetFirstViewPosition();
    auto* pView = dynamic_cast<C_IDEDisAsmView*>(pDoc->GetNextView(pos));
    ASSERT_TRUE(pView);
    C_IDEEditCtrl& list = pView->GetListing();

    EnterInBox("CALL");
    EXPECT_EQ("CALL", SelectionOf(list));
    EXPECT_EQ(4, list.m_nCaretLine);
    // Find Next (the frame's key) from the box searches on with the box's text.
    ASSERT_TRUE(PressKeys("Ctrl+E"));
    EXPECT_TRUE(WaitInApp([&] { return list.m_nCaretLine == 8; }, 3000)) << list.m_nCaretLine;
    EXPECT_EQ("CALL", SelectionOf(list));
}

TEST_F(FindBox, EnterFromAnOutputPageSearchesThatPage)
{
    // A source view is open too: the page the user came from wins.
    ASSERT_TRUE(Open(dir.Write("a.asm", "no match here\r\n")));
    frame.p->ShowControlBar(frame.p->GetMessageBar(), TRUE, FALSE);
    for (const char* text : { "Building...", "main.asm(3): warning: label loop unused", "Done." }) {
        tagMessageRecord r = outputtest::Record(1, text);
        frame.p->SendMessage(WM_MAIN_REQUEST, 0, (LPARAM)&r);
    }
    C_MessageCtrl* pBuild = frame.p->GetMessageBar()->GetBuildPage();
    SettleInApp();
    ClickAt(pBuild->m_hWnd, { 40, 4 });
    ASSERT_TRUE(WaitInApp([&] { return ::GetFocus() == pBuild->m_hWnd; }, 3000));

    EnterInBox("loop");
    EXPECT_EQ("loop", SelectionOf(*pBuild));
    EXPECT_EQ(2, pBuild->m_nCaretLine);
}

// ---- the Find dialog

class FindDialog : public FindBox {
protected:
    OEFindReplaceDlg* OpenWithKeys(C_IDEEditorView* pView)
    {
        ClickAt(pView->m_hWnd, { pView->m_nTextLeft + 2, 2 });
        EXPECT_TRUE(WaitInApp([&] { return ::GetFocus() == pView->m_hWnd; }, 3000));
        PressKeys("Ctrl+F");
        EXPECT_TRUE(WaitInApp([&] { return pView->m_pFindDlg && ::IsWindowVisible(pView->m_pFindDlg->m_hWnd); }, 3000));
        OEFindReplaceDlg* pDlg = pView->m_pFindDlg;
        if (pDlg) {
            EXPECT_TRUE(WaitInApp([&] { return ::GetForegroundWindow() == pDlg->m_hWnd; }, 3000));
        }
        return pDlg;
    }
    static bool FindNextEnabled(OEFindReplaceDlg* pDlg) { return ::IsWindowEnabled(::GetDlgItem(pDlg->m_hWnd, IDOK)) != FALSE; }
    static std::string Field(OEFindReplaceDlg* pDlg) { return TextOf(::GetDlgItem(pDlg->m_hWnd, IDC_TWK_FINDCOMBO)); }
    // Empties the field with the keyboard.
    static void ClearField()
    {
        PressKeys("End");
        PressKeys("Shift+Home");
        PressKeys("Del");
        SettleInApp();
    }

    KeepFindDialogs keep;
};

TEST_F(FindDialog, FindNextIsEnabledExactlyWhenTheFieldHoldsText)
{
    // The caret on an empty line: the dialog opens empty.
    CAsmIDEDoc* pDoc = Open(dir.Write("a.asm", "\r\nalpha loop\r\nbeta\r\n"));
    ASSERT_TRUE(pDoc);
    C_IDEEditorView* pView = ViewOf(pDoc);
    OEFindReplaceDlg* pDlg = OpenWithKeys(pView);
    ASSERT_TRUE(pDlg);
    EXPECT_EQ("", Field(pDlg));
    EXPECT_FALSE(FindNextEnabled(pDlg));

    // Typed.
    TypeText("loop");
    ASSERT_TRUE(WaitInApp([&] { return Field(pDlg) == "loop"; }, 3000));
    EXPECT_TRUE(FindNextEnabled(pDlg));
    PressKeys("Enter");
    ASSERT_TRUE(WaitInApp([&] { return !pView->m_bFindDlgOpen; }, 3000)) << "a find from the Find dialog ends it";
    EXPECT_EQ("loop", SelectionOf(*pView));

    // Opened with a text, then cleared: Enter does nothing.
    pDlg = OpenWithKeys(pView);
    ASSERT_TRUE(pDlg);
    EXPECT_EQ("loop", Field(pDlg));
    EXPECT_TRUE(FindNextEnabled(pDlg));
    ClearField();
    EXPECT_EQ("", Field(pDlg));
    EXPECT_FALSE(FindNextEnabled(pDlg));
    PressKeys("Enter");
    SettleInApp();
    EXPECT_TRUE(pView->m_bFindDlgOpen);

    // Chosen from the history.
    PressKeys("Down");
    ASSERT_TRUE(WaitInApp([&] { return Field(pDlg) == "loop"; }, 3000));
    EXPECT_TRUE(FindNextEnabled(pDlg));

    // Pasted.
    ClearField();
    ASSERT_TRUE(PutClipboardText(frame.hWnd, "beta"));
    PressKeys("Ctrl+V");
    ASSERT_TRUE(WaitInApp([&] { return Field(pDlg) == "beta"; }, 3000));
    EXPECT_TRUE(FindNextEnabled(pDlg));
    PressKeys("Enter");
    ASSERT_TRUE(WaitInApp([&] { return !pView->m_bFindDlgOpen; }, 3000));
    EXPECT_EQ("beta", SelectionOf(*pView));
}

// The Replace dialog opened empty: "Replace" and "Replace All" are grey, and go live with the
// typed text (they stayed grey until Find Next was pressed once); a click on Replace All works.
TEST_F(FindDialog, TheReplaceButtonsGoLiveWithTheTypedText)
{
    CAsmIDEDoc* pDoc = Open(dir.Write("a.asm", "\r\nalpha loop\r\nloop beta\r\n"));
    ASSERT_TRUE(pDoc);
    C_IDEEditorView* pView = ViewOf(pDoc);
    ClickAt(pView->m_hWnd, { pView->m_nTextLeft + 2, 2 });
    ASSERT_TRUE(WaitInApp([&] { return ::GetFocus() == pView->m_hWnd; }, 3000));
    PressKeys("Ctrl+H");
    ASSERT_TRUE(WaitInApp([&] { return pView->m_pReplaceDlg && ::IsWindowVisible(pView->m_pReplaceDlg->m_hWnd); }, 3000));
    OEFindReplaceDlg* pDlg = pView->m_pReplaceDlg;
    ASSERT_TRUE(WaitInApp([&] { return ::IsChild(pDlg->m_hWnd, ::GetFocus()); }, 3000));
    auto live = [&](int id) { return ::IsWindowEnabled(::GetDlgItem(pDlg->m_hWnd, id)) != FALSE; };
    EXPECT_EQ("", Field(pDlg));
    for (int id : { IDOK, psh1, psh2 })
        EXPECT_FALSE(live(id)) << id;
    TypeText("loop");
    ASSERT_TRUE(WaitInApp([&] { return Field(pDlg) == "loop"; }, 3000));
    for (int id : { IDOK, psh1, psh2 })
        EXPECT_TRUE(live(id)) << id;
    ClearField();
    for (int id : { IDOK, psh1, psh2 })
        EXPECT_FALSE(live(id)) << id;
    TypeText("loop");
    ASSERT_TRUE(WaitInApp([&] { return Field(pDlg) == "loop"; }, 3000));
    ASSERT_TRUE(ClickControl(pDlg->m_hWnd, IDC_TWK_REPLACECOMBO));
    TypeText("ring");
    ASSERT_TRUE(WaitInApp([&] { return TextOf(::GetDlgItem(pDlg->m_hWnd, IDC_TWK_REPLACECOMBO)) == "ring"; }, 3000));
    for (int id : { IDOK, psh1, psh2 })
        EXPECT_TRUE(live(id)) << id;
    ClickControl(pDlg->m_hWnd, psh2);
    ASSERT_TRUE(WaitInApp([&] { return pDoc->IsModified(); }, 3000)) << "Replace All replaced";
    EXPECT_EQ("|alpha ring|ring beta|", ShownLines(pDoc->m_Edit));
}

// The status bar's Ln/Col follows the caret while the Replace box keeps the focus: Ctrl+Home,
// Ctrl+H, the text and Enter select the match on line 12, and the pane says so at once.
TEST_F(FindDialog, TheCaretPaneFollowsFindNextWhileTheReplaceBoxHasTheFocus)
{
    std::string text;
    for (int i = 1; i <= 14; i++)
        text += i == 12 ? "    JNZ loop\r\n" : "    NOP\r\n";
    CAsmIDEDoc* pDoc = Open(dir.Write("a.asm", text));
    ASSERT_TRUE(pDoc);
    C_IDEEditorView* pView = ViewOf(pDoc);
    ClickAt(pView->m_hWnd, { pView->m_nTextLeft + 2, pView->m_nLineHeight * 3 + 2 });
    ASSERT_TRUE(WaitInApp([&] { return ::GetFocus() == pView->m_hWnd; }, 3000));
    PressKeys("Ctrl+Home");
    SettleInApp();
    auto pane = [&] { return std::string((LPCSTR)frame.p->GetStatusBar()->GetPaneText(3)); };
    EXPECT_EQ("Ln 1, Col 1", pane());

    PressKeys("Ctrl+H");
    ASSERT_TRUE(WaitInApp([&] { return pView->m_pReplaceDlg && ::IsWindowVisible(pView->m_pReplaceDlg->m_hWnd); }, 3000));
    OEFindReplaceDlg* pDlg = pView->m_pReplaceDlg;
    ASSERT_TRUE(WaitInApp([&] { return ::IsChild(pDlg->m_hWnd, ::GetFocus()); }, 3000));
    ClearField();
    TypeText("JNZ");
    ASSERT_TRUE(WaitInApp([&] { return Field(pDlg) == "JNZ"; }, 3000));
    PressKeys("Enter");
    ASSERT_TRUE(WaitInApp([&] { return pView->m_nCaretLine == 12; }, 3000)) << pView->m_nCaretLine;
    SettleInApp();
    EXPECT_EQ("JNZ", SelectionOf(*pView));
    EXPECT_TRUE(::IsChild(pDlg->m_hWnd, ::GetFocus())) << "the box keeps the focus";
    EXPECT_EQ(std::string((LPCSTR)pView->CaretPositionText()), pane());
    EXPECT_EQ(0u, pane().find("Ln 12, Col ")) << pane();

    // Closed, the view has the focus and the pane stays with it.
    PressKeys("Esc");
    ASSERT_TRUE(WaitInApp([&] { return ::GetFocus() == pView->m_hWnd; }, 3000));
    EXPECT_EQ(std::string((LPCSTR)pView->CaretPositionText()), pane());
}

} // namespace
