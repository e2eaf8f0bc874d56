// The real program's close as a user meets it: pressed twice while a search runs, and with an
// emulator that will not let the project go. Started on the sample from a private copy of the
// program folder; its boxes are read and answered from outside.
#include <gtest/gtest.h>
#include <windows.h>
#include <functional>
#include <memory>
#include <string>
#include "afx/afxres.h"
#include "editor/editorres.h"
#include "resources/ideres.h"
#include "files/Box.h"
#include "tests/harness/box_work.h"
#include "tests/harness/harness.h"
#include "tests/harness/ide/build_page.h"
#include "tests/harness/ide/ide_process.h"
#include "tests/harness/user_input.h"

namespace {

using vt::detail::ClassOf;
using vt::detail::Descendants;
using vt::detail::WindowText;

// The "Find in Files" page of the output bar.
const UINT kFindPageId = 59649;

HWND FindPage(HWND frame)
{
    for (HWND bar : Descendants(frame))
        if (static_cast<UINT>(GetDlgCtrlID(bar)) == IDW_OUTPUT_BAR && WindowText(bar) == "Output Window")
            for (HWND hwnd : Descendants(bar))
                if (static_cast<UINT>(GetDlgCtrlID(hwnd)) == kFindPageId && GetParent(hwnd) != bar)
                    return hwnd;
    return nullptr;
}

std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string Captions(const std::vector<vt::ModalSeen>& seen)
{
    std::string all;
    for (const vt::ModalSeen& s : seen)
        all += "[" + s.caption + ": " + s.text + "] ";
    return all;
}

class Closing : public ::testing::Test {
protected:
    void Start()
    {
        ASSERT_NO_FATAL_FAILURE(vt::StartIde(m_copy, &m_process, &m_frame));
        WaitForInputIdle(m_process->Handle(), 30000);
    }
    DWORD Id() const { return m_process->Id(); }

    vt::ProgramCopy m_copy;
    std::unique_ptr<vt::IdeProcess> m_process;
    HWND m_frame = nullptr;
};

} // namespace

// Alt+F4 while a search runs: the close waits for the search to stop, and says so. Enter
// answers that, and Alt+F4 again at once comes while the first close waits: it is not run
// inside the first (which went on with the frame the second had destroyed).
TEST_F(Closing, AnAltF4WhileTheCloseWaitsForTheSearchIsNotRunInsideIt)
{
    // A search that runs far longer than the close takes to come: many matching lines, each
    // a record the program shows.
    vt::TempDir folder;
    std::string lines;
    for (int i = 0; i < 20000; i++)
        lines += "needle\r\n";
    for (int i = 0; i < 40; i++)
        folder.Write("hay" + std::to_string(i) + ".txt", lines);
    const std::string dir = folder.Path() + "\\";

    Start();
    HWND page = FindPage(m_frame);
    ASSERT_NE(nullptr, page);
    {
        vt::RemoteAnswerer answerer(Id());
        answerer.Queue(
            vt::ModalAnswer(IDOK).Type(IDC_FIND_TEXT, "needle").Type(IDC_FIND_TYPES, "*.txt").Type(IDC_FIND_FOLDER, dir));
        PostMessageA(m_frame, WM_COMMAND, ID_EDIT_FIND_IN_FILES, 0);
        ASSERT_TRUE(answerer.WaitForCount(1));
        ASSERT_EQ("Find in Files", answerer.Last().caption);
    }
    // The search runs once its page comes to the front.
    ASSERT_TRUE(vt::WaitUntil([&] { return IsWindowVisible(page) != FALSE; }, 30000));

    // The program's box with that caption, null when none shows.
    auto shownBox = [&](const char* caption) -> HWND {
        for (HWND hwnd : vt::ProcessWindows(Id()))
            if (ClassOf(hwnd) == "#32770" && WindowText(hwnd) == caption)
                return hwnd;
        return nullptr;
    };
    // Named: the Alt is held on the server, which the program reads it from after the focus came.
    ASSERT_TRUE(vt::PressKeys(m_frame, "Alt+F4"));
    HWND box = nullptr;
    ASSERT_TRUE(vt::WaitUntil([&] { return (box = shownBox("Wait")) != nullptr; }, 30000))
        << "the close did not wait for the search";
    // Enter goes to the box once it is in front: shown, it takes the foreground a moment later
    // (from the window manager, on a loaded machine late). Keys pressed in between were lost,
    // and the box stayed up for good (the second Alt+F4 refused, a close running).
    ASSERT_TRUE(vt::BringToFront(box)) << "the box did not come to the front";
    ASSERT_TRUE(vt::PressKeys(box, "Enter"));
    ASSERT_TRUE(vt::PressKeys("Alt+F4"));
    // The program ends, the close's box not shown again.
    HWND again = nullptr;
    vt::WaitUntil([&] {
        again = shownBox("Wait");
        return !m_process->Running() || (again && again != box);
    }, 60000);
    EXPECT_TRUE(again == nullptr || again == box) << "a second close ran inside the first";
    // A program left open a minute after the close says what it shows.
    if (m_process->Running()) {
        std::string shown;
        for (HWND hwnd : vt::ProcessWindows(Id()))
            shown += "[" + ClassOf(hwnd) + " \"" + WindowText(hwnd) + "\"] ";
        FAIL() << "the program did not end; it shows " << shown;
    }
    EXPECT_EQ(0, m_process->Wait(60000));
}

// An emulator that refuses to close the project does not keep the IDE open: the refusal is
// said in a box, and the frame closes.
TEST_F(Closing, AnEmulatorRefusingTheProjectsCloseIsSaidAndTheFrameCloses)
{
    WritePrivateProfileStringA("Switches", "RefuseSlot", "42", (m_copy.Folder() + "ZComSim.ini").c_str());
    Start();
    vt::RemoteAnswerer answerer(Id());
    ASSERT_TRUE(vt::PressKeys(m_frame, "Alt+F4"));
    EXPECT_EQ(0, m_process->Wait(60000)) << "the IDE stayed open; " << Captions(answerer.Seen());
    std::vector<vt::ModalSeen> seen = answerer.Seen();
    ASSERT_EQ(1u, seen.size()) << Captions(seen);
    EXPECT_EQ("Warning: ", seen[0].caption);
    EXPECT_NE(std::string::npos, seen[0].text.find("The emulator did not close the project")) << seen[0].text;
    EXPECT_NE(std::string::npos, seen[0].text.find("Sample.wbi")) << seen[0].text;
}


namespace {

// The program's File popup opened by Alt+F and the item of that letter chosen, as a user does.
void FileMenuLetter(HWND frame, DWORD processId, const char* letter)
{
    ASSERT_TRUE(vt::PressKeys(frame, "Alt+F"));
    ASSERT_TRUE(vt::WaitUntil([&] { return vt::ShownPopupMenu(processId) != nullptr; }));
    ASSERT_TRUE(vt::PressKeys(letter));
}

// A docked bar dragged by its grip to the middle of the frame's upper part, where it floats.
void DragOffTheFrame(HWND frame, HWND bar)
{
    RECT rcBar = {}, rcClient = {};
    GetClientRect(bar, &rcBar);
    GetClientRect(frame, &rcClient);
    POINT to = {rcClient.right / 2, rcClient.bottom / 3};
    MapWindowPoints(frame, bar, &to, 1);
    vt::Drag(bar, {3, rcBar.bottom / 2}, to, 12);
}

// The files of the folder whose names start so.
std::vector<std::string> FilesNamed(const std::string& folder, const std::string& start)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((folder + start + "*").c_str(), &fd);
    for (BOOL more = h != INVALID_HANDLE_VALUE; more; more = FindNextFileA(h, &fd))
        names.push_back(fd.cFileName);
    if (h != INVALID_HANDLE_VALUE)
        FindClose(h);
    return names;
}

// Whether the program's keyboard focus is in the window (keys typed reach it).
bool TypingReachesText(HWND window)
{
    // Keys go to the foreground window's thread: after a dialog the frame has its focus back
    // before the window manager gives it the foreground, longer so on a loaded machine.
    GUITHREADINFO info = {sizeof info};
    return GetForegroundWindow() == GetAncestor(window, GA_ROOT) &&
           GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info) && info.hwndFocus &&
           (info.hwndFocus == window || IsChild(window, info.hwndFocus));
}

} // namespace

// A user's road through the File menu by its letters with a new document: Save Project's own
// letter saves the project (not New Project); Save As of the new document proposes its name
// without the title's modified mark, in the project's folder; the save ends the typing's undo
// step; and Exit asks for the new document by that name.
TEST_F(Closing, FileLettersRunTheirItemsAndANewDocumentsNameCarriesNoModifiedMark)
{
    Start();
    const std::string project = m_copy.Folder() + vt::ProgramCopy::SampleProject();
    const std::string folder = m_copy.Folder() + "sample\\";
    vt::RemoteAnswerer answerer(Id(), IDNO);

    // File > New by its letter, and something typed: the title gets its " *".
    ASSERT_NO_FATAL_FAILURE(FileMenuLetter(m_frame, Id(), "N"));
    HWND text1 = nullptr;
    ASSERT_TRUE(vt::WaitUntil([&] { return (text1 = vt::FindDocumentFrame(m_frame, "text1")) != nullptr; }));
    vt::TypeText("abc");
    ASSERT_TRUE(vt::WaitUntil([&] { return WindowText(text1).find(" *") != std::string::npos; }))
        << WindowText(text1);

    // Save Project by its letter: the project is read-only, so saving it asks first. New
    // Project would ask to save the current project instead.
    ASSERT_TRUE(SetFileAttributesA(project.c_str(), FILE_ATTRIBUTE_READONLY));
    answerer.Queue(vt::ModalAnswer(IDYES));
    ASSERT_NO_FATAL_FAILURE(FileMenuLetter(m_frame, Id(), "T"));
    ASSERT_TRUE(answerer.WaitForCount(1)) << "Save Project did not run";
    EXPECT_EQ("The project is read-only, do you want to save it?", answerer.Last().text) << Captions(answerer.Seen());
    SetFileAttributesA(project.c_str(), FILE_ATTRIBUTE_NORMAL);

    // Ctrl+S on the new document: Save As, its proposal taken as it stands.
    answerer.Queue(vt::ModalAnswer(IDOK));
    ASSERT_TRUE(vt::PressKeys(m_frame, "Ctrl+S"));
    ASSERT_TRUE(answerer.WaitForCount(2));
    EXPECT_TRUE(vt::WaitUntil([&] { return !FilesNamed(folder, "Text1").empty(); }))
        << "nothing saved in the project's folder; " << Captions(answerer.Seen());
    for (const std::string& name : FilesNamed(folder, "Text1"))
        EXPECT_EQ(name.substr(0, name.find('.')), "Text1") << name;

    // A save ends the typing's undo step: typed on, one Ctrl+Z gives back the saved text and
    // the title's mark goes; the next takes back what was typed before the save.
    const std::vector<std::string> saved = FilesNamed(folder, "Text1");
    ASSERT_EQ(1u, saved.size());
    const std::string savedPath = folder + saved[0];
    auto marked = [&] { return WindowText(text1).find(" *") != std::string::npos; };
    ASSERT_TRUE(vt::WaitUntil([&] { return !marked(); })) << WindowText(text1);
    ASSERT_TRUE(vt::WaitUntil([&] { return TypingReachesText(text1); })) << "the text never took the focus";
    vt::TypeText("de");
    ASSERT_TRUE(vt::WaitUntil(marked)) << WindowText(text1);
    ASSERT_TRUE(vt::PressKeys("Ctrl+Z"));
    EXPECT_TRUE(vt::WaitUntil([&] { return !marked(); })) << "the saved text did not come back: " << WindowText(text1);
    ASSERT_TRUE(vt::PressKeys("Ctrl+Z"));
    ASSERT_TRUE(vt::WaitUntil(marked)) << WindowText(text1);
    // Saved so, the file holds no text: the second Undo took what the save had written.
    ASSERT_TRUE(vt::PressKeys("Ctrl+S"));
    ASSERT_TRUE(vt::WaitUntil([&] { return !marked(); })) << WindowText(text1);
    const std::string bytes = vt::ReadFileBytes(savedPath);
    EXPECT_EQ(std::string::npos, bytes.find_first_not_of("\r\n")) << bytes;

    // File > Page Setup by its letter, a header typed and OK: the documents made before the
    // change (Text1, those of the start) and after it close at the exit below, and the change
    // is what the profile holds after it.
    answerer.Queue(vt::ModalAnswer(IDOK).Type(IDC_TWK_HEADER, "Changed &p"));
    ASSERT_NO_FATAL_FAILURE(FileMenuLetter(m_frame, Id(), "U"));
    ASSERT_TRUE(answerer.WaitForCount(3)) << "Page Setup did not run";
    EXPECT_EQ("Page Setup", answerer.Last().caption);

    // Another new document, typed into, and Exit by its letter: the question names it as it is.
    ASSERT_NO_FATAL_FAILURE(FileMenuLetter(m_frame, Id(), "N"));
    HWND text2 = nullptr;
    ASSERT_TRUE(vt::WaitUntil([&] { return (text2 = vt::FindDocumentFrame(m_frame, "text2")) != nullptr; }));
    vt::TypeText("x");
    ASSERT_TRUE(vt::WaitUntil([&] { return WindowText(text2).find(" *") != std::string::npos; }));
    ASSERT_NO_FATAL_FAILURE(FileMenuLetter(m_frame, Id(), "X"));
    EXPECT_EQ(0, m_process->Wait(60000)) << Captions(answerer.Seen());
    bool asked = false;
    for (const vt::ModalSeen& s : answerer.Seen()) {
        asked |= s.text == "Save changes to Text2?";
        EXPECT_EQ(std::string::npos, s.text.find(" *")) << s.text;
    }
    EXPECT_TRUE(asked) << Captions(answerer.Seen());
    std::string header;
    EXPECT_TRUE(m_copy.ReadProfileString("PageSetup", "Header", &header));
    EXPECT_EQ("Changed &p", header);
}

namespace {

// The window of the IDE that comes to the front over its frame (a box or dialog), once it takes
// keys and holds the server's focus, as a user sees it ready; null when none came.
struct ShownWalk {
    DWORD pid;
    std::string text;
};

BOOL CALLBACK AddShown(HWND hwnd, LPARAM lParam)
{
    auto* w = reinterpret_cast<ShownWalk*>(lParam);
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    if (pid == w->pid && IsWindowVisible(hwnd)) {
        char cls[64] = "";
        GetClassNameA(hwnd, cls, sizeof cls);
        w->text += std::string(" [") + cls + " \"" + WindowText(hwnd) + "\"" + (IsWindowEnabled(hwnd) ? "" : " disabled") +
                   (vt::ServerFocusWindow() == vt::ServerWindowOf(hwnd) ? " server focus" : "") + " keys " +
                   std::to_string(reinterpret_cast<uintptr_t>(GetPropA(hwnd, vt::kBoxKeys))) + "]";
    }
    return TRUE;
}

// The program's shown windows, the foreground one and the one with the server's focus marked:
// what stood instead of an awaited box.
std::string ShownWindowsOf(DWORD processId)
{
    ShownWalk walk = {processId, "the foreground: " + WindowText(GetForegroundWindow()) + "; shown:"};
    EnumWindows(AddShown, reinterpret_cast<LPARAM>(&walk));
    return walk.text;
}

HWND WaitForBoxOver(HWND frame, DWORD processId)
{
    HWND box = nullptr;
    vt::WaitUntil([&] {
        HWND front = GetForegroundWindow();
        DWORD pid = 0;
        if (front && front != frame && IsWindowVisible(front) && GetWindowThreadProcessId(front, &pid) &&
            pid == processId)
            box = front;
        return box != nullptr;
    });
    if (box && (!vt::WaitUntil([&] { return vt::TakesKeys(box); }) || !vt::WaitForServerFocus(box, 10000)))
        return nullptr;
    return box;
}

// A menu's item by its letters, the menu's Alt held on the server as a hand holds it (one sent
// only through the queue can be let go before its letter arrives on a loaded machine).
void MenuItemByLetters(HWND frame, DWORD processId, const char* menu, const char* letter)
{
    ASSERT_TRUE(vt::PressKeys(frame, menu));
    ASSERT_TRUE(vt::WaitUntil([&] { return vt::ShownPopupMenu(processId) != nullptr; })) << menu;
    ASSERT_TRUE(vt::PressKeys(letter));
}


} // namespace

// A user who types on at once after the key that closes a box or dialog, both keys in one go:
// the key typed next reaches the text the box came over, whatever closed (the question box, the
// program's modal dialogs, a modeless one that goes as it closes, the system's Open dialog
// cancelled, the system's box that asks for a printer before its dialog shows), or the file the
// system's Open dialog opened; and after Find in Files' answer to a text found nowhere.
// First, a box over a dialog that closes right after it leaves the keyboard with the frame.
TEST_F(Closing, AKeyTypedAtOnceAfterTheKeyThatClosesABoxReachesTheText)
{
    Start();
    // The dialog of the program that comes over the frame, once it takes keys.
    auto dialogOver = [&](const char* caption) {
        HWND box = WaitForBoxOver(m_frame, Id());
        EXPECT_TRUE(box && WindowText(box) == caption) << caption << ": " << (box ? WindowText(box) : "none");
        return box && WindowText(box) == caption ? box : nullptr;
    };

    // New Project named for a folder that does not exist, OK, then Enter on the question
    // whether to make it: the project opens and the frame has the keyboard (Ctrl+O opens Open).
    {
        SCOPED_TRACE("New Project's folder");
        MenuItemByLetters(m_frame, Id(), "Alt+F", "W");
        HWND dialog = dialogOver("New Project");
        ASSERT_TRUE(dialog);
        vt::TypeText("Keys");
        ASSERT_TRUE(vt::PressKeys("Enter"));
        HWND question = nullptr;
        ASSERT_TRUE(vt::WaitUntil([&] {
            question = GetForegroundWindow();
            return question != dialog && WindowText(question).rfind("Warning", 0) == 0;
        })) << "no question came: " << WindowText(GetForegroundWindow());
        ASSERT_TRUE(vt::WaitUntil([&] { return vt::TakesKeys(question); }) && vt::WaitForServerFocus(question, 10000));
        ASSERT_TRUE(vt::KeysOnServer("Return"));
        ASSERT_TRUE(vt::WaitUntil([&] { return IsWindowEnabled(m_frame) && !IsWindow(dialog); }, 30000));
        WaitForInputIdle(m_process->Handle(), 30000);
        // The manager hands the keyboard back in its own time (longer on a loaded machine); left
        // nowhere, the frame never has it.
        ASSERT_TRUE(vt::WaitForServerFocus(m_frame, 10000)) << "the frame never had the keyboard back";
        ASSERT_TRUE(vt::KeysOnServer("ctrl+o"));
        HWND open = WaitForBoxOver(m_frame, Id());
        EXPECT_TRUE(open && WindowText(open) == "Open") << "Ctrl+O after the project opened reached no window";
        if (open) {
            ASSERT_TRUE(vt::PressKeys("Escape"));
        }
        ASSERT_TRUE(vt::WaitForServerFocus(m_frame, 10000));
    }

    // A new text by File > New: the document the MDI client then holds active.
    HWND client = FindWindowExA(m_frame, nullptr, "MDIClient", nullptr);
    ASSERT_TRUE(client);
    auto active = [&] { return reinterpret_cast<HWND>(SendMessageA(client, WM_MDIGETACTIVE, 0, 0)); };
    auto newText = [&]() {
        HWND before = active(), text = nullptr;
        MenuItemByLetters(m_frame, Id(), "Alt+F", "N");
        EXPECT_TRUE(vt::WaitUntil([&] { return (text = active()) != nullptr && text != before; })) << "no new text";
        EXPECT_TRUE(text && vt::WaitUntil([&] { return TypingReachesText(text); }))
            << WindowText(text) << "; the keyboard is on " << WindowText(GetForegroundWindow());
        return text;
    };
    auto marked = [](HWND text) { return WindowText(text).find(" *") != std::string::npos; };

    // The Build bar floated, as a user may keep it: dragged by its gripper into the frame's
    // middle, and a letter typed at once reaches the text. The new floating window takes no
    // keyboard from the frame, then or later; the cases below keep it floating, a window of the
    // program's own the manager could hand the keyboard to as a box goes.
    {
        HWND text = newText();
        ASSERT_TRUE(text);
        HWND bar = nullptr;
        for (HWND hwnd : Descendants(m_frame))
            if (static_cast<UINT>(GetDlgCtrlID(hwnd)) == IDW_BUILD_TOOLBAR && WindowText(hwnd) == "Build")
                bar = hwnd;
        ASSERT_TRUE(bar);
        DragOffTheFrame(m_frame, bar);
        ASSERT_TRUE(vt::KeysOnServer("x"));
        ASSERT_TRUE(vt::WaitUntil([&] { return GetAncestor(bar, GA_ROOT) != m_frame; })) << "the bar did not float";
        EXPECT_TRUE(vt::WaitUntil([&] { return marked(text); }))
            << "the letter typed after the drag was lost; the keyboard is on " << WindowText(GetForegroundWindow());
        ASSERT_TRUE(vt::WaitForServerFocus(m_frame, 10000)) << "the frame lost the keyboard to the floating bar";
    }

    // Each case: what makes the box come over, the key that closes it, and where the next key
    // must go.
    struct Case {
        const char* name;
        const char* closing;
        std::function<void(HWND* behind)> open;   // fills the window the key must reach
        const char* next = "x";                     // else Ctrl+Z, which takes the box's work back
    } cases[] = {
        // The question of a text closed by Ctrl+F4, answered No: the key goes to the text behind.
        {"the question", "n", [&](HWND* behind) {
            *behind = newText();
            HWND closed = newText();
            ASSERT_TRUE(*behind && closed);
            vt::TypeText("y");
            ASSERT_TRUE(vt::WaitUntil([&] { return marked(closed); }));
            ASSERT_TRUE(vt::PressKeys(m_frame, "Ctrl+F4"));
        }},
        // About (a modal dialog) and Find (a modeless one), closed by Escape.
        {"About", "Escape", [&](HWND* behind) {
            ASSERT_TRUE(*behind = newText());
            MenuItemByLetters(m_frame, Id(), "Alt+H", "A");
        }},
        {"Find", "Escape", [&](HWND* behind) {
            ASSERT_TRUE(*behind = newText());
            ASSERT_TRUE(vt::PressKeys(m_frame, "Ctrl+F"));
        }},
        // The program's dialogs over the frame: Page Setup, the project's options.
        {"Page Setup", "Escape", [&](HWND* behind) {
            ASSERT_TRUE(*behind = newText());
            MenuItemByLetters(m_frame, Id(), "Alt+F", "U");
        }},
        {"Project Options", "Escape", [&](HWND* behind) {
            ASSERT_TRUE(*behind = newText());
            MenuItemByLetters(m_frame, Id(), "Alt+P", "O");
        }},
        // The system's dialogs: Open cancelled, and the box that asks for a printer to be
        // installed (no printer here), whose owner is the print dialog never shown.
        {"Open cancelled", "Escape", [&](HWND* behind) {
            ASSERT_TRUE(*behind = newText());
            ASSERT_TRUE(vt::PressKeys(m_frame, "Ctrl+O"));
        }},
        {"the printer box", "Return", [&](HWND* behind) {
            ASSERT_TRUE(*behind = newText());
            ASSERT_TRUE(vt::PressKeys(m_frame, "Ctrl+P"));
        }},
        // The system's Open dialog, ended by Enter on a file's name: the key goes to the file.
        {"Open", "Return", [&](HWND* behind) {
            *behind = nullptr;
            ASSERT_TRUE(vt::PressKeys(m_frame, "Ctrl+O"));
            ASSERT_TRUE(WaitForBoxOver(m_frame, Id())) << "Open did not come";
            vt::TypeText(m_copy.Folder() + "sample\\readme.txt");
        }},
        // Replace All in a file as saved, which closes its dialog once it replaced: Ctrl+Z
        // typed at once takes the replacement back, and the file is as saved again.
        {"Replace All", "alt+a", [&](HWND* behind) {
            ASSERT_TRUE(vt::PressKeys(m_frame, "Ctrl+O"));
            ASSERT_TRUE(WaitForBoxOver(m_frame, Id())) << "Open did not come";
            vt::TypeText(m_copy.Folder() + "sample\\notes.txt");
            ASSERT_TRUE(vt::PressKeys("Enter"));
            ASSERT_TRUE(vt::WaitUntil([&] { return (*behind = vt::FindDocumentFrame(m_frame, "notes.txt")) != nullptr; }));
            ASSERT_TRUE(vt::WaitUntil([&] { return TypingReachesText(*behind); }));
            ASSERT_TRUE(vt::PressKeys(m_frame, "Ctrl+H"));
            ASSERT_TRUE(WaitForBoxOver(m_frame, Id())) << "Replace did not come";
            vt::TypeText("sample");
        }, "ctrl+z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND behind = nullptr;
        ASSERT_NO_FATAL_FAILURE(c.open(&behind));
        HWND box = WaitForBoxOver(m_frame, Id());
        ASSERT_TRUE(box) << "no box came; " << ShownWindowsOf(Id());
        // The closing key and the next one in one run of the server's tool, as a fast hand
        // types them: the second comes while the box leaves the screen.
        ASSERT_TRUE(vt::KeysOnServer(std::string(c.closing) + " " + c.next));
        if (std::string(c.next) == "x") {
            EXPECT_TRUE(vt::WaitUntil([&] {
                if (!behind)
                    behind = vt::FindDocumentFrame(m_frame, "readme.txt");
                return behind && marked(behind);
            })) << "the key was lost";
        } else {
            // Once the box is gone and the program idle, the work was done and its mark shown.
            ASSERT_TRUE(vt::WaitUntil([&] { return !IsWindow(box); }));
            WaitForInputIdle(m_process->Handle(), 30000);
            EXPECT_TRUE(vt::WaitUntil([&] { return !marked(behind); })) << "the key was lost";
        }
        ASSERT_TRUE(vt::WaitForServerFocus(m_frame, 10000)) << "the frame never had the keyboard back";
    }

    // Find in Files of a text no file holds: the answer comes as its search ends. Its Enter and
    // the next key in one run of the server's tool, as a fast hand types them: the key reaches
    // the text (a box of the search's own thread kept it, and the thread read no more).
    HWND behind = newText();
    ASSERT_TRUE(behind);
    MenuItemByLetters(m_frame, Id(), "Alt+E", "I");
    HWND dialog = WaitForBoxOver(m_frame, Id());
    ASSERT_TRUE(dialog && WindowText(dialog) == "Find in Files") << (dialog ? WindowText(dialog) : "none");
    vt::TypeText("qqzzvvnowhere");
    ASSERT_TRUE(vt::PressKeys("Enter"));
    ASSERT_TRUE(vt::WaitUntil([&] { return !IsWindowVisible(dialog); }));
    HWND answer = WaitForBoxOver(m_frame, Id());
    ASSERT_TRUE(answer) << "no answer came";
    // Its Enter is pressed once the answer has the keyboard, as a user sees it come.
    ASSERT_TRUE(vt::WaitUntil([&] { return vt::TakesKeys(answer); }) && vt::WaitForServerFocus(answer, 10000));
    ASSERT_TRUE(vt::KeysOnServer("Return x"));
    EXPECT_TRUE(vt::WaitUntil([&] { return marked(behind); })) << "the key typed after the answer's Enter was lost";
}

// Breakpoints across starts, as a user meets them. The sources were edited outside the IDE since
// the last exit: a breakpoint comes back on the line that holds its text now (two lines were
// added above it), and those whose line is gone are said, by file and line. The project's image
// then made read-only: File > Exit says that it could not be written and what is lost with it.
TEST_F(Closing, BreakpointsFollowTheirLinesAndAnImageThatCannotBeWrittenIsSaidAtTheExit)
{
    const std::string folder = m_copy.Folder() + "sample\\";
    const std::string main = folder + "main.asm", sound = folder + "sound.asm", wim = folder + "Sample.wim";
    // As the last exit kept them: CALL PLAY on line 14, HALT on line 17 (a text no line holds
    // now), both named relative to the project, and line 40 of sound.asm by its number and its
    // full name (an image kept before the texts and the relative names were).
    ASSERT_TRUE(vt::WriteFileBytes(wim, std::string("[Breakpoints]\r\nBreakpoint1=14,1,main.asm\r\nBreakpointText1=\"CALL PLAY\"\r\n"
                                                    "Breakpoint2=17,1,main.asm\r\nBreakpointText2=\"HALT ; gone\"\r\n") +
                                            "Breakpoint3=40,1," + sound + "\r\n"));
    ASSERT_TRUE(vt::WriteFileBytes(main, "; edited elsewhere\r\n\r\n" + vt::ReadFileBytes(main)));
    const std::string sim = m_copy.Folder() + "ZComSim.ini";
    WritePrivateProfileStringA("Trace", "Enable", "1", sim.c_str());
    WritePrivateProfileStringA("Trace", "File", "trace.log", sim.c_str());

    m_process.reset(new vt::IdeProcess(m_copy, vt::ProgramCopy::SampleProject()));
    ASSERT_TRUE(m_process->Started());
    vt::RemoteAnswerer answerer(Id());
    m_frame = m_process->MainWindow();
    ASSERT_NE(nullptr, m_frame) << "the main window did not show; " << Captions(answerer.Seen());
    ASSERT_TRUE(answerer.WaitForCount(1)) << "the dropped breakpoints were not said";
    // The files named as the disk spells them.
    EXPECT_EQ(Lower(wim + "\nThese breakpoints were dropped: their file or their line is no longer there.\n" + main +
                    "(17)\n" + sound + "(40)"),
              Lower(answerer.Last().text));
    const std::string trace = vt::ReadFileBytes(m_copy.Folder() + "trace.log");
    EXPECT_NE(std::string::npos, Lower(trace).find(Lower("bp 3 Add " + main + " 16"))) << trace;
    EXPECT_EQ(std::string::npos, Lower(trace).find(Lower("bp 3 Add " + sound))) << trace;

    ASSERT_TRUE(SetFileAttributesA(wim.c_str(), FILE_ATTRIBUTE_READONLY));
    const std::string kept = vt::ReadFileBytes(wim);
    ASSERT_NO_FATAL_FAILURE(FileMenuLetter(m_frame, Id(), "x"));
    EXPECT_EQ(0, m_process->Wait(60000)) << "the IDE stayed open; " << Captions(answerer.Seen());
    std::vector<vt::ModalSeen> seen = answerer.Seen();
    ASSERT_EQ(2u, seen.size()) << Captions(seen);
    EXPECT_EQ("Error: ", seen[1].caption);
    EXPECT_EQ(0u, Lower(seen[1].text).find(Lower(wim + "\nThe file could not be saved.\n"))) << seen[1].text;
    EXPECT_NE(std::string::npos, seen[1].text.find("breakpoints")) << seen[1].text;
    EXPECT_EQ(kept, vt::ReadFileBytes(wim));
    SetFileAttributesA(wim.c_str(), FILE_ATTRIBUTE_NORMAL);
}


// A floating bar declines the keyboard the window manager offers it, but a click into one of
// its controls takes the keys: the Standard bar floated by a drag, a click into its combo box,
// and the letters typed there reach it.
TEST_F(Closing, AClickIntoAFloatingBarsComboBoxTakesTheKeys)
{
    Start();
    HWND bar = nullptr, combo = nullptr;
    for (HWND hwnd : Descendants(m_frame))
        if (static_cast<UINT>(GetDlgCtrlID(hwnd)) == IDW_FILE_TOOLBAR && ClassOf(hwnd) != "ComboBox")
            bar = hwnd;
    ASSERT_TRUE(bar);
    for (HWND hwnd : Descendants(bar))
        if (ClassOf(hwnd) == "ComboBox")
            combo = hwnd;
    ASSERT_TRUE(combo);
    DragOffTheFrame(m_frame, bar);
    ASSERT_TRUE(vt::WaitUntil([&] { return GetAncestor(bar, GA_ROOT) != m_frame; })) << "the bar did not float";
    // The manager's offer declined: the keyboard is back with the frame.
    ASSERT_TRUE(vt::WaitForServerFocus(m_frame, 10000));
    RECT rcCombo = {};
    GetClientRect(combo, &rcCombo);
    vt::ClickAt(combo, {10, rcCombo.bottom / 2});
    vt::TypeText("zq");
    EXPECT_TRUE(vt::WaitUntil([&] { return WindowText(combo).find("zq") != std::string::npos; }))
        << "the combo box holds \"" << WindowText(combo) << "\"; the keyboard is on " << WindowText(GetForegroundWindow());
}
