// What a dialog's controls show of the keyboard focus, by real keys and the window's pixels:
// the system's Find and Replace dialogs show an edit box's selection only while it has the
// focus, and the choice an arrow key moves to shows the focus mark. Alone: the one focus.
#include <gtest/gtest.h>
#include "afx/afx.h"
#include "afx/commdlg.h"
#include "afx/dialog.h"
#include "tests/harness/harness.h"
#include "tests/harness/user_input.h"
#include "tests/ide/app_loop.h"

namespace {

vt::Capture Shot(HWND h)
{
    RECT rc;
    ::GetWindowRect(h, &rc);
    return vt::CaptureScreen(rc);
}

int Highlighted(HWND h)
{
    vt::Capture shot = Shot(h);
    return shot.Count(RECT{ 0, 0, shot.cx, shot.cy }, ::GetSysColor(COLOR_HIGHLIGHT));
}

bool Press(const char* chord)
{
    bool sent = vt::PressKeys(chord);
    vt::SettleInApp();
    return sent;
}

struct Owner {
    CWnd wnd;
    Owner()
    {
        wnd.CreateEx(0, AfxRegisterWndClass(0), "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                     nullptr);
    }
    ~Owner() { wnd.DestroyWindow(); }
};

// Find (Ctrl+F) and Replace (Ctrl+H) with the texts in combo boxes, whose edits the platform
// makes keeping their selection: a box that has lost the focus shows none, so one box at
// most looks focused.
TEST(FocusCue, FindAndReplaceBoxesShowTheirSelectionOnlyWithTheFocus)
{
    Owner owner;
    ASSERT_TRUE(owner.wnd.m_hWnd);
    const struct {
        BOOL findOnly;
        UINT idTemplate;
    } cases[] = { { TRUE, 30110 }, { FALSE, 30111 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.idTemplate);
        auto* pDlg = new CFindReplaceDialog;   // deletes itself
        pDlg->m_fr.lpTemplateName = MAKEINTRESOURCEA(c.idTemplate);
        ASSERT_TRUE(pDlg->Create(c.findOnly, "", "", FR_DOWN | FR_ENABLETEMPLATE, &owner.wnd));
        HWND hDlg = pDlg->m_hWnd;
        ::SetPropA(hDlg, "vt.answered", (HANDLE)1);
        ASSERT_TRUE(vt::BringToFront(hDlg));
        HWND hFind = ::GetDlgItem(hDlg, 103), hReplace = ::GetDlgItem(hDlg, 106);
        ::SetFocus(hFind);
        vt::SettleInApp();
        vt::TypeText("needle");
        ASSERT_TRUE(Press("Shift+Home"));
        EXPECT_GT(Highlighted(hFind), 0) << "the box with the focus shows its selection";
        if (hReplace) {
            // Into "Replace with", its caret at the end of its text: no box shows a selection.
            ASSERT_TRUE(Press("Tab"));
            ASSERT_EQ(hReplace, ::GetParent(::GetFocus()));
            vt::TypeText("pin");
            vt::SettleInApp();
            EXPECT_EQ(0, Highlighted(hFind)) << "\"Find what\" while \"Replace with\" has the focus";
            EXPECT_EQ(0, Highlighted(hReplace));
        }
        // On to Match Case.
        HWND hCase = ::GetDlgItem(hDlg, 1041);
        for (int i = 0; i < 4 && ::GetFocus() != hCase; i++)
            ASSERT_TRUE(Press("Tab"));
        ASSERT_EQ(hCase, ::GetFocus());
        EXPECT_EQ(0, Highlighted(hFind)) << "\"Find what\" while Match Case has the focus";
        // Back into the box by Shift+Tab: its text selected and shown so again.
        for (int i = 0; i < 4 && ::GetParent(::GetFocus()) != hFind; i++)
            ASSERT_TRUE(Press("Shift+Tab"));
        ASSERT_EQ(hFind, ::GetParent(::GetFocus()));
        EXPECT_GT(Highlighted(hFind), 0);
        char text[32] = "";
        ::GetWindowTextA(hFind, text, sizeof text);
        EXPECT_STREQ("needle", text);
        pDlg->DestroyWindow();
    }
}

// A dialog whose first choice of its group is checked when it starts.
class ChoiceDialog : public CDialog {
public:
    using CDialog::CDialog;
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        CheckRadioButton(1004, 1006, 1004);
        return TRUE;
    }
};

// Tab lands on the checked choice; each arrow key checks the next or the one before, and that
// choice shows the focus mark (it looks different from itself checked without the focus),
// the choice it left none.
TEST(FocusCue, TheChoiceAnArrowKeyMovesToShowsTheFocusMark)
{
    Owner owner;
    ChoiceDialog dlg(30100, &owner.wnd);
    ASSERT_TRUE(dlg.Create(30100, &owner.wnd));
    ::SetPropA(dlg.m_hWnd, "vt.answered", (HANDLE)1);
    dlg.ShowWindow(SW_SHOW);
    ASSERT_TRUE(vt::BringToFront(dlg.m_hWnd));
    HWND hCheck = ::GetDlgItem(dlg.m_hWnd, 1003), hAfter = ::GetDlgItem(dlg.m_hWnd, 1007);
    HWND hOne = ::GetDlgItem(dlg.m_hWnd, 1004), hTwo = ::GetDlgItem(dlg.m_hWnd, 1005);
    HWND hThree = ::GetDlgItem(dlg.m_hWnd, 1006);
    ::SetFocus(hCheck);
    vt::SettleInApp();
    ASSERT_TRUE(Press("Tab"));
    ASSERT_EQ(hOne, ::GetFocus());
    const struct {
        const char* key;
        HWND to, from;
    } steps[] = { { "Down", hTwo, hOne }, { "Right", hThree, hTwo }, { "Up", hTwo, hThree }, { "Left", hOne, hTwo } };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.key);
        ASSERT_TRUE(Press(s.key));
        ASSERT_EQ(s.to, ::GetFocus());
        ASSERT_EQ(BST_CHECKED, ::SendMessageA(s.to, BM_GETCHECK, 0, 0));
        vt::Capture focused = Shot(s.to), left = Shot(s.from);
        // The focus away to the next control, the choice still checked.
        ::SetFocus(hAfter);
        vt::SettleInApp();
        EXPECT_NE(focused.bits, Shot(s.to).bits) << "no focus mark on the choice the arrow moved to";
        EXPECT_EQ(left.bits, Shot(s.from).bits) << "the choice left behind still shows the mark";
        ::SetFocus(s.to);
        vt::SettleInApp();
    }
    dlg.DestroyWindow();
}

} // namespace
