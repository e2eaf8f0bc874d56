// Enter and the keyboard focus in a message box. The focus belongs to the active window of the
// display, which another program's window can take at any moment: these run alone.
#include <gtest/gtest.h>
#include "support/ui/MsgBoxEx.h"
#include "support/ui/CUMsgHandler.h"
#include "support/files/Box.h"
#include <functional>
#include "support/text/CUString.h"
#include "support/supportres.h"
#include "tests/harness/dialog_driver.h"
#include "tests/harness/user_input.h"
#include <memory>
#include <string>
#include <vector>

namespace {

using uitest::Buttons;
using uitest::DialogDriver;

class MsgBoxExFocus : public ::testing::Test {
protected:
    void SetUp() override { g_hInstance = ::GetModuleHandleA(nullptr); }
    void TearDown() override { g_hInstance = nullptr; }
};

TEST_F(MsgBoxExFocus, EnterEndsTheBoxWithTheFocusedOrTheDefaultButton)
{
    // Enter on a focused button ends with that button.
    {
        HWND focused = nullptr, no = nullptr;
        DialogDriver driver([&](HWND box, int) {
            no = Buttons(box)[1];
            ::SetFocus(no);
            focused = ::GetFocus();
            uitest::PostKey(no, VK_RETURN);
            return true;
        });
        EXPECT_EQ(IDNO, AppMessageBox(nullptr, IDS_APPMSG_MESSAGE, IDS_CU_FILE_NOT_EXIST, 0xE, "a"));
        EXPECT_EQ(no, focused);
    }
    // A default button takes the focus and Enter. The key goes to the box, so that it ends
    // even where the focus is not.
    {
        C_MsgBoxEx box;
        box.AddButton(100, FALSE, FALSE, "First");
        box.AddButton(101, TRUE, FALSE, "Second");
        box.SetMessage("Which?");
        std::string focusedText;
        DialogDriver driver([&](HWND hBox, int) {
            focusedText = uitest::WindowText(::GetFocus());
            uitest::PostKey(hBox, VK_RETURN);
            return true;
        });
        EXPECT_EQ(101, box.DoModal());
        EXPECT_EQ("Second", focusedText);
    }
}

// The answers' letters, as a user presses them on the real keyboard, alone or with Alt (the
// build question's box: Yes, No, Cancel, and No To All while debugging).
TEST_F(MsgBoxExFocus, TheAnswersTakeTheirLettersAloneAndWithAlt)
{
    struct Case { UINT flags; const char* chord; int result; };
    const std::vector<Case> cases = {
        {0xE, "Y", IDYES}, {0xE, "N", IDNO}, {0xE, "Alt+Y", IDYES}, {0xE, "Alt+N", IDNO},
        {0x20E, "O", 512}, {0x20E, "Alt+O", 512}, {0x102, "A", 256},
    };
    for (const Case& c : cases) {
        // A key that answers nothing leaves the box up: a click on its last button ends it then.
        DialogDriver driver([&](HWND box, int call) {
            if (call == 0)
                EXPECT_TRUE(vt::PressKeys(box, c.chord));
            else if (call == 100)
                ::PostMessageA(Buttons(box).back(), BM_CLICK, 0, 0);
            return call == 100;
        });
        EXPECT_EQ(c.result, AppMessageBox(nullptr, IDS_APPMSG_MESSAGE, IDS_CU_FILE_NOT_EXIST, c.flags, "a"))
            << c.chord << " on flags " << std::hex << c.flags;
    }
}

// A key typed before a box shows answers nothing, whatever asked it: the system's box through
// the one way to show a box, and the box made as a dialog of its own. Only a key pressed once
// it shows does (Enter: No, the default).
TEST_F(MsgBoxExFocus, AKeyTypedBeforeABoxShowsAnswersNothing)
{
    HWND owner = ::CreateWindowExA(0, "STATIC", "owner", WS_POPUP | WS_VISIBLE, 0, 0, 100, 50, nullptr, nullptr,
                                   nullptr, nullptr);
    ASSERT_TRUE(owner);
    const std::vector<std::pair<const char*, std::function<int()>>> asks = {
        {"system's box", [&] { return vt::ShowBox(owner, "Reload?", "Question", MB_YESNO | MB_DEFBUTTON2); }},
        {"by id", [&] { return MessageBoxById(owner, IDS_CU_ERROR, IDS_CU_FILE_NOT_EXIST, MB_YESNO | MB_DEFBUTTON2, "a"); }},
        {"own dialog", [&] {
            C_MsgBoxEx box;
            box.AddButton(IDYES, FALSE, FALSE, "&Yes");
            box.AddButton(IDNO, TRUE, TRUE, "&No");
            box.SetMessage("Reload?");
            return (int)box.DoModal();
        }},
    };
    for (const auto& ask : asks) {
        ASSERT_TRUE(vt::BringToFront(owner));
        vt::TypeText("y");   // queued: the box comes before the thread takes it
        DialogDriver driver([&](HWND box, int call) {
            if (call == 5) {
                EXPECT_TRUE(vt::PressKeys(box, "Enter"));
            }
            return call >= 5;
        });
        EXPECT_EQ(IDNO, ask.second()) << ask.first;
    }
    ::DestroyWindow(owner);
}

} // namespace
