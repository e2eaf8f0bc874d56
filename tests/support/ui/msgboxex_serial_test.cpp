// Enter and the keyboard focus in a message box, and its layout as the screen shows it. The focus
// belongs to the active window of the display, which another program's window can take at any
// moment, and the screen is shared: these run alone.
#include <gtest/gtest.h>
#include "support/ui/MsgBoxEx.h"
#include "support/ui/CUMsgHandler.h"
#include "files/Box.h"
#include <algorithm>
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

namespace {

// What a shown box's text inks: the rows from its first inked row to its last, the rows left
// between that and the top of its buttons, and the height of a line of its font.
struct TextInk {
    int span = -1, band = -1, cyLine = 0;
};

TextInk InkOf(HWND box)
{
    TextInk ink;
    std::vector<HWND> buttons = Buttons(box);
    HWND text = nullptr;
    for (HWND h = ::GetWindow(box, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT)) {
        char cls[32] = "";
        ::GetClassNameA(h, cls, sizeof cls);
        if (_stricmp(cls, "Static") == 0 && ::GetWindowTextLengthA(h) > 0 && ::IsWindowVisible(h))
            text = h;
    }
    if (buttons.empty() || !text)
        return ink;
    HDC dc = ::GetDC(text);
    HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageA(text, WM_GETFONT, 0, 0)));
    TEXTMETRICA tm = {};
    ::GetTextMetricsA(dc, &tm);
    ::SelectObject(dc, old);
    ::ReleaseDC(text, dc);
    ink.cyLine = tm.tmHeight;
    RECT button, words;
    ::GetWindowRect(buttons[0], &button);
    ::GetWindowRect(text, &words);
    for (RECT* r : {&button, &words})
        ::MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(r), 2);
    const vt::Capture shot = vt::CaptureWindow(box);
    if (shot.Empty() || button.top > shot.cy)
        return ink;
    const DWORD back = shot.At(shot.cx - 2, button.top - 1);
    int first = -1, last = -1;
    for (int y = 0; y < button.top; ++y)
        for (int x = std::max(0L, words.left); x < std::min((LONG)shot.cx, words.right); ++x)
            if (shot.At(x, y) != back) {
                first = first < 0 ? y : first;
                last = y;
                break;
            }
    if (first >= 0) {
        ink.span = last - first + 1;
        ink.band = button.top - 1 - last;
    }
    return ink;
}

} // namespace

// A long box's text is laid out as it is drawn: the band between its last line and its
// buttons is a short box's, where a long path's unbroken words widened the text after it was
// measured and its lines left up to 60 pixels and more empty above the buttons; and every line
// shows.
TEST(BoxLayout, ALongTextLeavesTheBandAboveTheButtonsOfAShortOne)
{
    std::string folder = "C:\\";
    for (int i = 0; i < 9; ++i)
        folder += "speech_project_folder_" + std::to_string(i) + "\\";
    const std::string line = "The name of this file or folder cannot be used here.\n";
    const std::string sentence = "The name of this file or of a folder on its path has characters outside the system's "
                                 "code page: the program cannot use it. Rename the file or folder. ";
    struct Case {
        std::string text;
        bool linesKnown;   // every line is narrower than the path's: none breaks
    };
    const std::vector<Case> cases = {
        {"Close all documents ?", true},
        {folder + "main.asm\n" + line + line + line + line + line + "Choose another name.", true},
        {folder + "main.asm\n" + sentence + sentence + sentence + "\n" + folder + "other.asm", false},
    };
    // Without an icon, and with one (most boxes have one), which the text is centred beside.
    for (UINT type : {(UINT)MB_OK, (UINT)(MB_OK | MB_ICONERROR)}) {
        SCOPED_TRACE(type);
        std::vector<TextInk> inks;
        for (const Case& c : cases) {
            TextInk ink;
            DialogDriver driver([&](HWND box, int) {
                ink = InkOf(box);
                ::PostMessageA(box, WM_COMMAND, IDOK, 0);
                return true;
            });
            EXPECT_EQ(IDOK, vt::ShowBox(nullptr, c.text, "Band", type));
            inks.push_back(ink);
        }
        ASSERT_LT(0, inks[0].band);
        for (size_t i = 1; i < cases.size(); ++i) {
            SCOPED_TRACE(cases[i].text);
            EXPECT_LE(inks[i].band, inks[0].band + 2);
            const std::string shown = vt::BoxText(cases[i].text);
            const int nLines = 1 + (int)std::count(shown.begin(), shown.end(), '\n');
            if (cases[i].linesKnown) {
                EXPECT_GT(inks[i].span, (nLines - 1) * inks[i].cyLine) << "a line is cut off";
            }
        }
    }
}
