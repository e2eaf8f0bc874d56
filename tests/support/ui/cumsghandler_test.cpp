/*
 * Tests the message handler's output modes: modal boxes, records sent to a window, standard output
 * and silence. It also tests the free functions that build boxes and records from string-resource
 * ids or printf-style formats. A fixture makes a hidden receiver window whose procedure copies
 * every record into g_received, and points the handler at it. Modal boxes are caught by
 * vt::ModalAnswerer or uitest::DialogDriver, which answer them so the calls return. g_hInstance is
 * set per test so resource texts load, and it is cleared afterwards.
 */
#include <gtest/gtest.h>
#include "support/ui/CUMsgHandler.h"
#include "support/text/CUString.h"
#include "support/supportres.h"
#include "tests/harness/harness.h"
#include "tests/harness/dialog_driver.h"
#include "files/Box.h"
#include <algorithm>
#include <functional>
#include <atomic>
#include <thread>
#include <string>
#include <vector>

namespace {

// Filled only by ReceiverProc and cleared in SetUp, so each test sees just its own records.
std::vector<tagMessageRecord> g_received;

// Stands in for the output window: copies each record before the send returns.
LRESULT CALLBACK ReceiverProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Only this message with wParam 0 is taken as a record, answered with 1; every other message
    // goes to the default procedure.
    if (msg == CU_WM_MESSAGE_RECORD && wParam == 0) {
        g_received.push_back(*reinterpret_cast<const tagMessageRecord*>(lParam));
        return 1;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

std::string ProgramPath()
{
    // The buffer is zeroed and one character is held back, so the result stays terminated even if
    // the name is cut; this path is the expected caption whenever no caption text loads.
    char path[MAX_PATH * 2] = {0};
    GetModuleFileNameA(nullptr, path, sizeof(path) - 1);
    return path;
}

// What the answerer saw, for failure messages.
std::string Describe(const vt::ModalAnswerer& answerer)
{
    std::string out;
    for (const vt::ModalSeen& seen : answerer.Seen())
        out += "[" + seen.className + " | " + seen.caption + " | " + seen.text + "] ";
    return out;
}

class MsgHandler : public ::testing::Test {
protected:
    void SetUp() override
    {
        // String resources are loaded through g_hInstance, so it must name this module before any
        // text id is used.
        g_hInstance = GetModuleHandleA(nullptr);
        g_received.clear();
        WNDCLASSA wc = {};
        wc.lpfnWndProc = ReceiverProc;
        wc.hInstance = g_hInstance;
        wc.lpszClassName = "VtRecordReceiver";
        RegisterClassA(&wc);
        // A plain 10x10 window that is never shown; it only needs a procedure to take the sends.
        receiver = CreateWindowA("VtRecordReceiver", "", 0, 0, 0, 10, 10, nullptr, nullptr,
                                 g_hInstance, nullptr);
        ASSERT_NE(nullptr, receiver);
        // Record mode sends to this window; tests that want no target set it back to null.
        handler.SetWindow(receiver);
    }
    void TearDown() override
    {
        DestroyWindow(receiver);
        g_hInstance = nullptr;
    }

    HWND receiver = nullptr;
    C_CUMsgHandler handler;
};

TEST_F(MsgHandler, BoxModeShowsCaptionAndFormattedText)
{
    handler.SetWindow(nullptr);
    vt::ModalAnswerer answerer;
    handler.ShowMessage(CU_MSG_BOX, IDS_CU_ERROR, IDS_CU_FILE_NOT_EXIST, MB_OK, "c:\\a\\main.asm");
    ASSERT_EQ(1u, answerer.Count());
    EXPECT_EQ("Error: ", answerer.Last().caption);
    EXPECT_EQ("File [c:\\a\\main.asm] does not exist.", answerer.Last().text);

    // A caption id without text: the program file's path.
    handler.ShowMessage(CU_MSG_BOX, 0xA0FF, IDS_CU_DIR_NOT_EXIST, MB_OK, "d");
    ASSERT_EQ(2u, answerer.Count()) << Describe(answerer);
    EXPECT_EQ(ProgramPath(), answerer.Last().caption);
    EXPECT_EQ("Directory [d] does not exist.", answerer.Last().text);

    // "%d%%" with 50 formats to "50%": the text goes through printf-style formatting while the
    // caption is used as given.
    handler.ShowMessageText(CU_MSG_BOX, "Cap", "%d%%", MB_OK, 50);
    ASSERT_EQ(3u, answerer.Count());
    EXPECT_EQ("Cap", answerer.Last().caption);
    EXPECT_EQ("50%", answerer.Last().text);
}

TEST_F(MsgHandler, MainBoxesAreCaptionedWithTheProgramPath)
{
    // Every box is answered IDNO, and both functions must return that answer unchanged.
    vt::ModalAnswerer answerer(IDNO);
    EXPECT_EQ(IDNO, MainMessageBoxText("Build %s?", MB_YESNO, "now"));
    EXPECT_EQ(IDNO, MainMessageBoxById(IDS_CU_MAKE_DIR_FAILED, MB_YESNO, "x"));
    ASSERT_EQ(2u, answerer.Count());
    EXPECT_EQ(ProgramPath(), answerer.Seen()[0].caption);
    EXPECT_EQ("Build now?", answerer.Seen()[0].text);
    EXPECT_EQ("Fail to make directory [x].", answerer.Seen()[1].text);
}

TEST_F(MsgHandler, SilentModesShowNothing)
{
    vt::ModalAnswerer answerer;
    testing::internal::CaptureStdout();
    // Each of these modes must return 0 and produce nothing: no stdout, no box and no record.
    for (UINT mode : {0u, 4u, 99u}) {
        EXPECT_EQ(0, handler.ShowMessage(mode, IDS_CU_ERROR, IDS_CU_FILE_NOT_EXIST, 3, "f"));
        EXPECT_EQ(0, handler.ShowMessageText(mode, "c", "t", 3));
    }
    EXPECT_EQ("", testing::internal::GetCapturedStdout());
    EXPECT_EQ(0u, answerer.Count());
    EXPECT_TRUE(g_received.empty());
}

TEST_F(MsgHandler, RecordModeSendsPrefixedRecords)
{
    struct Case { int kind; const char* text; };
    // Kind 3 gets the "Error: " prefix and kind 2 gets "Warning: "; every other kind listed,
    // including 0, 1, 6, 10 and 11, sends the text bare.
    const Case cases[] = {
        {3, "Error: boom"}, {2, "Warning: boom"}, {0, "boom"}, {1, "boom"},
        {6, "boom"}, {10, "boom"}, {11, "boom"},
    };
    for (const Case& c : cases)
        SendMessageRecord(receiver, c.kind, "boom", "main.asm", 12);
    ASSERT_EQ(std::size(cases), g_received.size());
    for (size_t i = 0; i < g_received.size(); ++i) {
        EXPECT_EQ(cases[i].kind, g_received[i].kind);
        EXPECT_STREQ(cases[i].text, g_received[i].text);
        EXPECT_STREQ("main.asm", g_received[i].fileName);
        EXPECT_EQ(12, g_received[i].line);
    }

    g_received.clear();
    handler.ShowMessage(CU_MSG_RECORD, IDS_CU_ERROR, IDS_CU_FILE_NOT_EXIST, 3, "f.inc");
    // The caption is not part of a record: only the formatted text "x-7" is sent, with kind 2's
    // prefix.
    handler.ShowMessageText(CU_MSG_RECORD, "ignored", "%s-%d", 2, "x", 7);
    // Id 0 loads no text, so the record's text is empty.
    SendMessageRecordById(receiver, 1, 0);
    ASSERT_EQ(3u, g_received.size());
    EXPECT_STREQ("Error: File [f.inc] does not exist.", g_received[0].text);
    EXPECT_STREQ("", g_received[0].fileName);
    EXPECT_EQ(0, g_received[0].line);
    EXPECT_STREQ("Warning: x-7", g_received[1].text);
    EXPECT_STREQ("", g_received[2].text);
}

TEST_F(MsgHandler, RecordFieldsAreCutAt255)
{
    std::string longText(300, 't');
    std::string longName(300, 'n');
    SendMessageRecord(receiver, 3, longText.c_str(), longName.c_str(), 1);
    ASSERT_EQ(1u, g_received.size());
    const tagMessageRecord& r = g_received[0];
    ASSERT_EQ('\0', r.text[255]);
    ASSERT_EQ('\0', r.fileName[255]);
    // Both fields hold 255 characters plus the terminator, and the prefix uses up the text's room:
    // 300 characters become "Error: " (7) plus 248.
    EXPECT_EQ("Error: " + std::string(248, 't'), std::string(r.text));
    EXPECT_EQ(std::string(255, 'n'), std::string(r.fileName));
}

TEST_F(MsgHandler, RecordToNoWindowIsDropped)
{
    // With no window set, record mode sends nothing.
    handler.SetWindow(nullptr);
    handler.ShowMessage(CU_MSG_RECORD, IDS_CU_ERROR, IDS_CU_FILE_NOT_EXIST, 6, "f");
    EXPECT_TRUE(g_received.empty());
}

TEST_F(MsgHandler, StandardOutputMode)
{
    testing::internal::CaptureStdout();
    // Standard output adds no line break, so the prefixed texts run together in the captured
    // string.
    handler.ShowMessage(CU_MSG_STDOUT, IDS_CU_ERROR, IDS_CU_FILE_NOT_EXIST, 3, "a.asm");
    handler.ShowMessageText(CU_MSG_STDOUT, "caption", "|%d", 2, 5);
    // PrintMessageText writes its text as given, so "%" stays literal and kind 1 adds no prefix;
    // it returns TRUE only for the stdout mode.
    EXPECT_TRUE(PrintMessageText(CU_MSG_STDOUT, "caption", "|100% %s", 1));
    EXPECT_FALSE(PrintMessageText(2, "caption", "never", 3));
    EXPECT_EQ("Error: File [a.asm] does not exist.Warning: |5|100% %s",
              testing::internal::GetCapturedStdout());
}

TEST_F(MsgHandler, FormattedTextsAreCutAt511)
{
    std::string big(1000, 'x');
    testing::internal::CaptureStdout();
    // The formatted text is held in 511 characters, so 1000 'x's print as 511.
    handler.ShowMessageText(CU_MSG_STDOUT, "c", "%s", 0, big.c_str());
    EXPECT_EQ(std::string(511, 'x'), testing::internal::GetCapturedStdout());
}

std::string WithoutLineBreaks(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());
    return text;
}

// Every box, whatever shows it and from whichever thread: it stays within the screen (a long
// path broken after its backslashes, a long name without one broken anyway), holds its whole
// text and stands centred over its owner.
TEST_F(MsgHandler, EveryBoxKeepsWithinTheScreenHoldsItsTextAndStandsOverItsOwner)
{
    // 3 + 40 + 1 + 60 + 1 + 80 + 1 + 60 gives a 246-character folder; a backslash, 8 'm's and
    // ".asm" then make a 259-character path, one under MAX_PATH.
    const std::string folder = "C:\\" + std::string(40, 'f') + "\\" + std::string(60, 'g') + "\\" +
                               std::string(80, 'h') + "\\" + std::string(60, 'i');
    const std::string path = folder + "\\" + std::string(259 - folder.size() - 5, 'm') + ".asm";
    ASSERT_EQ(259u, path.size());
    const std::string name(255, 'n');
    const std::string big(1000, 'x');
    struct Case {
        const char* what;
        std::string expected;   // the text, its line breaks aside
        bool otherThread;
        std::function<void(HWND)> ask;
    };
    const std::vector<Case> cases = {
        {"save question", "Save changes to " + path + "?", false,
         [&](HWND owner) { vt::ShowBox(owner, "Save changes to " + path + "?", "Question", MB_YESNOCANCEL); }},
        {"long name by id", "File [" + name + "] does not exist.", false,
         [&](HWND owner) { MessageBoxById(owner, IDS_CU_ERROR, IDS_CU_FILE_NOT_EXIST, MB_OK, name.c_str()); }},
        {"whole text", big, false, [&](HWND owner) { MessageBoxText(owner, "c", "%s", MB_OK, big.c_str()); }},
        {"from another thread", "File [" + name + "] does not exist.", true,
         [&](HWND owner) { MessageBoxById(owner, IDS_CU_ERROR, IDS_CU_FILE_NOT_EXIST, MB_OK, name.c_str()); }},
    };
    HWND owner = ::CreateWindowExA(0, "STATIC", "owner", WS_POPUP | WS_VISIBLE, 60, 80, 900, 700, nullptr, nullptr,
                                   nullptr, nullptr);
    ASSERT_TRUE(owner);
    const int cxScreen = GetSystemMetrics(SM_CXSCREEN), cyScreen = GetSystemMetrics(SM_CYSCREEN);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RECT box = {};
        std::string text;
        // The callback records the box's rectangle and the text of its static children, then posts
        // both OK and Cancel, so one of them closes the box whichever buttons it has.
        auto run = [&] {
            uitest::DialogDriver driver([&](HWND hBox, int) {
                ::GetWindowRect(hBox, &box);
                for (HWND h = ::GetWindow(hBox, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT)) {
                    char cls[16] = "";
                    ::GetClassNameA(h, cls, sizeof cls);
                    if (lstrcmpiA(cls, "Static") == 0)
                        text += uitest::WindowText(h);
                }
                ::PostMessageA(hBox, WM_COMMAND, IDOK, 0);
                ::PostMessageA(hBox, WM_COMMAND, IDCANCEL, 0);
                return true;
            });
            c.ask(owner);
        };
        if (c.otherThread) {
            // Set by the asker once the box is closed, which ends the pump loop below.
            std::atomic<bool> asked{false};
            std::thread asker([&] {
                run();
                asked = true;
            });
            // The owner's thread keeps taking its messages while the other thread's box is up.
            while (!asked) {
                MSG msg;
                while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
                    DispatchMessageA(&msg);
                // Waits up to 10 ms for input so the loop does not spin; messages sent from the
                // other thread are delivered only while this thread takes messages.
                MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
            }
            asker.join();
        } else {
            run();
        }
        // The box breaks long lines itself, so the breaks are removed before comparing with the
        // whole text.
        EXPECT_EQ(c.expected, WithoutLineBreaks(text));
        EXPECT_GE(box.left, 0);
        EXPECT_LE(box.right, cxScreen) << "the box is " << box.right - box.left << " pixels wide";
        EXPECT_LE(box.bottom, cyScreen);
        // The owner spans 60..960 by 80..780, so the box's centre must lie within a pixel of (510,
        // 430).
        EXPECT_NEAR((60 + 960) / 2, (box.left + box.right) / 2, 1);
        EXPECT_NEAR((80 + 780) / 2, (box.top + box.bottom) / 2, 1);
    }
    ::DestroyWindow(owner);
}

TEST(MsgHandlerNoModule, TextsAreEmptyAndCaptionIsTheProgramPath)
{
    // Without a module no resource loads: texts come out empty and the caption falls back to the
    // program path.
    g_hInstance = nullptr;
    vt::ModalAnswerer answerer;
    MessageBoxById(nullptr, IDS_CU_ERROR, IDS_CU_FILE_NOT_EXIST, MB_OK, "f");
    ASSERT_EQ(1u, answerer.Count());
    EXPECT_EQ(ProgramPath(), answerer.Last().caption);
    EXPECT_EQ("", answerer.Last().text);
}

} // namespace
