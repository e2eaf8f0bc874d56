// The real program's windowed start and close, from a private program-folder copy with the
// sample project on its command line as ./run gives it. The program is looked at from outside,
// as a user sees it: its windows, their titles, ids and places, the status bar's parts, its
// boxes (answered by the cross-process answerer) and what it leaves in the registry.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <psapi.h>
#include <algorithm>
#include <climits>
#include <functional>
#include "afx/afxres.h"
#include "resources/ideres.h"
#include "support/system/InstanceRegistry.h"
#include "tests/harness/box_work.h"
#include "tests/harness/foreign_buffer.h"
#include "tests/harness/harness.h"
#include "tests/harness/ide/ide_process.h"
#include "tests/harness/user_input.h"

namespace {

using vt::detail::ClassOf;
using vt::detail::Descendants;
using vt::detail::WindowText;
using vt::PollUntil;

// Every window of the process, top-level (shown or not) and child.
std::vector<HWND> AllWindows(DWORD processId)
{
    std::vector<HWND> all;
    for (HWND top : vt::ProcessWindows(processId, false)) {
        all.push_back(top);
        for (HWND child : Descendants(top))
            all.push_back(child);
    }
    return all;
}

// The bar with that id and title (a floating bar's frame carries its title too).
HWND FindBar(DWORD processId, UINT id, const std::string& title)
{
    for (HWND hwnd : AllWindows(processId))
        if (static_cast<UINT>(GetDlgCtrlID(hwnd)) == id && WindowText(hwnd) == title)
            return hwnd;
    return nullptr;
}

HWND FindClassIn(HWND root, const char* cls)
{
    for (HWND hwnd : Descendants(root))
        if (lstrcmpiA(ClassOf(hwnd).c_str(), cls) == 0)
            return hwnd;
    return nullptr;
}

// The program started on the sample project, up to its main window.
class Startup : public ::testing::Test {
protected:
    // `showCommand`: the show command the process is started with (-1: none).
    void Start(int showCommand = -1)
    {
        // The pointer rests in the screen's far corner: a popup menu that opens under it would
        // follow it instead of the keys the tests send.
        SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
        ASSERT_NO_FATAL_FAILURE(vt::StartIde(m_copy, &m_process, &m_frame, vt::ProgramCopy::SampleProject(), showCommand));
    }
    DWORD Id() const { return m_process->Id(); }
    void RemoveProfileValue(const std::string& section, const char* name) const
    {
        HKEY key = nullptr;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, (m_copy.ProfileKey() + "\\" + section).c_str(), 0, KEY_SET_VALUE,
                          &key) != ERROR_SUCCESS)
            return;
        RegDeleteValueA(key, name);
        RegCloseKey(key);
    }

    vt::ProgramCopy m_copy;
    std::unique_ptr<vt::IdeProcess> m_process;
    HWND m_frame = nullptr;
};

TEST_F(Startup, TheFrameComesUpWithItsToolbarsBarsAndStatusBar)
{
    Start();
    // The four default toolbars, shown, with the find box on the File toolbar.
    const std::pair<UINT, const char*> toolbars[] = {{IDW_FILE_TOOLBAR, "File"}, {IDW_BUILD_TOOLBAR, "Build"},
                                                     {IDW_DEBUG_TOOLBAR, "Debug"}, {IDW_TOOLS_TOOLBAR, "Tools"}};
    for (const auto& [id, title] : toolbars) {
        HWND bar = FindBar(Id(), id, title);
        ASSERT_NE(nullptr, bar) << title;
        EXPECT_TRUE(IsWindowVisible(bar)) << title;
        if (std::string(title) == "File") {
            HWND find = nullptr;
            for (HWND child : Descendants(bar))
                if (GetDlgCtrlID(child) == IDC_FIND_BOX)
                    find = child;
            ASSERT_NE(nullptr, find);
            EXPECT_EQ("ComboBox", ClassOf(find));
        }
    }

    // The docked bars in their dock bars; the preview bar floats, hidden.
    struct Place {
        UINT id;
        const char* title;
        UINT dockBar;   // 0: floating
        bool shown;
    };
    for (const Place& p : {Place{IDW_OUTPUT_BAR, "Output Window", 0xE81E, true},
                           Place{IDW_PROJECT_BAR, "Project Workspace", 0xE81C, true},
                           Place{IDW_PREVIEW_BAR, "Preview Resource", 0, false}}) {
        HWND bar = FindBar(Id(), p.id, p.title);
        ASSERT_NE(nullptr, bar) << p.title;
        EXPECT_EQ(p.shown, IsWindowVisible(bar) != FALSE) << p.title;
        if (p.dockBar)
            EXPECT_EQ(p.dockBar, static_cast<UINT>(GetDlgCtrlID(GetParent(bar)))) << p.title;
        else
            EXPECT_NE(m_frame, GetAncestor(bar, GA_ROOT)) << p.title;
    }

    // The status bar's seven panes; the progress control in pane 1, hidden until a build runs.
    HWND status = GetDlgItem(m_frame, 0xE801);
    ASSERT_NE(nullptr, status);
    EXPECT_EQ("msctls_statusbar32", ClassOf(status));
    EXPECT_EQ(7, SendMessageA(status, SB_GETPARTS, 0, 0));
    vt::ForeignBuffer buffer(m_process->Handle(), sizeof(RECT));
    RECT pane1 = {}, pane3 = {};
    ASSERT_TRUE(SendMessageA(status, SB_GETRECT, 1, reinterpret_cast<LPARAM>(buffer.At())));
    ASSERT_TRUE(buffer.Read(0, &pane1, sizeof pane1));
    ASSERT_TRUE(SendMessageA(status, SB_GETRECT, 3, reinterpret_cast<LPARAM>(buffer.At())));
    ASSERT_TRUE(buffer.Read(0, &pane3, sizeof pane3));
    EXPECT_GE(pane3.right - pane3.left, 150);
    HWND progress = FindClassIn(status, "msctls_progress32");
    ASSERT_NE(nullptr, progress);
    EXPECT_FALSE(IsWindowVisible(progress));
    RECT rc;
    GetWindowRect(progress, &rc);
    MapWindowPoints(nullptr, status, reinterpret_cast<POINT*>(&rc), 2);
    EXPECT_TRUE(rc.left >= pane1.left && rc.right <= pane1.right) << rc.left << ".." << rc.right;
}

// The file names of the modules a process has loaded.
std::vector<std::string> ModuleFiles(HANDLE process)
{
    std::vector<std::string> files;
    HMODULE modules[1024];
    DWORD bytes = 0;
    if (!K32EnumProcessModules(process, modules, sizeof modules, &bytes))
        return files;
    for (DWORD i = 0; i < bytes / sizeof(HMODULE) && i < 1024; ++i) {
        char name[MAX_PATH] = "";
        if (K32GetModuleFileNameExA(process, modules[i], name, MAX_PATH))
            files.push_back(name);
    }
    return files;
}

TEST_F(Startup, TheFileAttributeComponentIsLoadedFromTheProgramFolderWhileItRuns)
{
    Start();
    const std::string component = m_copy.Folder() + "FileAttributes.dll";
    ASSERT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(component.c_str()));
    std::vector<std::string> files = ModuleFiles(m_process->Handle());
    ASSERT_FALSE(files.empty());
    bool loaded = false;
    for (const std::string& file : files)
        loaded = loaded || lstrcmpiA(file.c_str(), component.c_str()) == 0;
    EXPECT_TRUE(loaded) << component << " is not among the " << files.size() << " modules";
    m_process->Close();
}

TEST_F(Startup, TheWindowPositionIsRestoredFromTheProfile)
{
    // A maximised start keeps the stored rectangle as the one Restore gives back, whether
    // the profile or the process's own show command maximised it.
    const RECT saved = {40, 30, 840, 630};
    struct Case {
        int maximized;    // "IsMaximized"; -1: missing
        int showCommand;  // the process's start; -1: none
        bool zoomed;
    };
    for (const Case& c : {Case{0, -1, false}, Case{1, -1, true}, Case{-1, SW_SHOWMAXIMIZED, true},
                          Case{0, SW_SHOWMAXIMIZED, false}}) {
        SCOPED_TRACE(testing::Message() << "IsMaximized " << c.maximized << ", started with " << c.showCommand);
        m_copy.WriteProfileInt("WindowPos", "Left", saved.left);
        m_copy.WriteProfileInt("WindowPos", "Top", saved.top);
        m_copy.WriteProfileInt("WindowPos", "Right", saved.right);
        m_copy.WriteProfileInt("WindowPos", "Bottom", saved.bottom);
        if (c.maximized >= 0)
            m_copy.WriteProfileInt("WindowPos", "IsMaximized", static_cast<DWORD>(c.maximized));
        else
            RemoveProfileValue("WindowPos", "IsMaximized");
        Start(c.showCommand);
        EXPECT_EQ(c.zoomed, IsZoomed(m_frame) != FALSE);
        m_process->Close();
        m_process.reset();
        {
            DWORD l = 0, t = 0, r = 0, b = 0;
            m_copy.ReadProfileInt("WindowPos", "Left", &l);
            m_copy.ReadProfileInt("WindowPos", "Top", &t);
            m_copy.ReadProfileInt("WindowPos", "Right", &r);
            m_copy.ReadProfileInt("WindowPos", "Bottom", &b);
            EXPECT_EQ(saved.left, (int)l);
            EXPECT_EQ(saved.top, (int)t);
            EXPECT_EQ(saved.right, (int)r);
            EXPECT_EQ(saved.bottom, (int)b);
        }
        Start(c.showCommand);
        // (The platform reports another process's normal position only as its window's.)
        if (IsZoomed(m_frame)) {
            // Sent: the restore is complete when the call returns.
            DWORD_PTR result = 0;
            ASSERT_TRUE(SendMessageTimeoutA(m_frame, WM_SYSCOMMAND, SC_RESTORE, 0, SMTO_NORMAL, 30000, &result));
            EXPECT_FALSE(IsZoomed(m_frame));
        }
        RECT rc = {};
        GetWindowRect(m_frame, &rc);
        EXPECT_EQ(saved.left, rc.left);
        EXPECT_EQ(saved.top, rc.top);
        EXPECT_EQ(saved.right, rc.right);
        EXPECT_EQ(saved.bottom, rc.bottom);
        m_process->Close();
        m_process.reset();
    }
}

TEST_F(Startup, AStoredPositionThatCannotShowTheFrameGivesWayToTheDefaultPlace)
{
    // The default place: the frame's own when nothing is stored.
    Start();
    RECT standard = {};
    GetWindowRect(m_frame, &standard);
    m_process->Close();
    m_process.reset();
    RECT work = {};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    const LONG workWidth = work.right - work.left, workHeight = work.bottom - work.top;
    struct Case {
        const char* name;
        RECT stored;
        RECT expected;   // all zero: the default place
    };
    const Case cases[] = {
        {"empty", {0, 0, 0, 0}, {}},
        {"inverted", {800, 600, 100, 100}, {}},
        {"smaller than the frame's minimum", {100, 100, 150, 120}, {}},
        {"the extremes", {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {}},
        {"on a monitor unplugged since", {work.right + 400, 100, work.right + 1200, 700}, {}},
        {"partly off to the left", {work.left - 200, 100, work.left + 600, 700}, {work.left, 100, work.left + 800, 700}},
        {"larger than the work area", {work.left - 50, work.top - 50, work.right + 50, work.bottom + 50}, work},
    };
    // A window manager draws the frame's caption and border itself, a pixel or so off the sizes
    // the program reckons with, and keeps its own frame on the screen: a frame as large as the
    // work area may be moved by that much.
    const LONG slack = GetSystemMetrics(SM_CYSIZEFRAME);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_copy.WriteFramePlace(c.stored);
        Start();
        const RECT expected = c.expected.right > c.expected.left ? c.expected : standard;
        RECT rc = {};
        GetWindowRect(m_frame, &rc);
        EXPECT_NEAR(expected.left, rc.left, slack);
        EXPECT_NEAR(expected.top, rc.top, slack);
        EXPECT_EQ(expected.right - expected.left, rc.right - rc.left);
        EXPECT_EQ(expected.bottom - expected.top, rc.bottom - rc.top);
        // On the work area, and of a size to work in.
        EXPECT_TRUE(rc.left >= work.left - slack && rc.top >= work.top - slack && rc.right <= work.right + slack &&
                    rc.bottom <= work.bottom + slack);
        EXPECT_GE(rc.right - rc.left, workWidth / 2);
        EXPECT_GE(rc.bottom - rc.top, workHeight / 2);
        m_process->Close();
        m_process.reset();
    }
}

// Another program keeps the instance registry's mutex: the start waits a few seconds for it,
// then goes on without its entry, says so once, and closes as ever.
TEST_F(Startup, AKeptRegistryMutexHoldsTheStartUpOnlyAWhileAndIsSaidOnce)
{
    struct Kept {
        HANDLE mutex = CreateMutexA(nullptr, FALSE, INSTINFO_MUTEX_NAME);
        bool held = WaitForSingleObject(mutex, 30000) == WAIT_OBJECT_0;
        void Release()
        {
            if (held)
                ReleaseMutex(mutex);
            held = false;
        }
        ~Kept()
        {
            Release();
            CloseHandle(mutex);
        }
    } kept;
    ASSERT_TRUE(kept.held);
    m_process.reset(new vt::IdeProcess(m_copy, vt::ProgramCopy::SampleProject()));
    ASSERT_TRUE(m_process->Started());
    vt::RemoteAnswerer answerer(Id());
    // Not in the registry: the frame is the process's window with the status bar.
    HWND frame = nullptr;
    ASSERT_TRUE(PollUntil([&] {
        for (HWND hwnd : vt::ProcessWindows(Id()))
            if (GetDlgItem(hwnd, 0xE801))
                frame = hwnd;
        return frame != nullptr || !m_process->Running();
    }, 50000)) << "no frame";
    ASSERT_NE(nullptr, frame) << "the program ended";
    // The waits end within the test's time limit, a box not taken saying what shows.
    if (!answerer.WaitForCount(1, 30000)) {
        std::string shown;
        for (HWND hwnd : vt::ProcessWindows(Id()))
            shown += "[" + ClassOf(hwnd) + " \"" + WindowText(hwnd) + "\"" + (IsHungAppWindow(hwnd) ? " hung" : "") +
                     (IsWindowEnabled(hwnd) ? "" : " disabled") + "] ";
        FAIL() << "no box taken; the program shows " << shown;
    }
    EXPECT_EQ("Warning: ", answerer.Last().caption);
    EXPECT_NE(std::string::npos, answerer.Last().text.find("keeps the list of running IDEs locked")) << answerer.Last().text;
    EXPECT_FALSE(vt::FindInstance(Id()));
    kept.Release();
    ASSERT_TRUE(vt::PressKeys(frame, "Alt+F4"));
    EXPECT_EQ(0, m_process->Wait(30000)) << "the program did not end";
    EXPECT_EQ(1u, answerer.Count());
    EXPECT_FALSE(vt::FindInstance(Id()));
}

TEST_F(Startup, TheAboutBoxShowsTheVersionOrUnknown)
{
    // The sample's "SDSVersion" encodes 1.00.001; the name is this copy's "SDSName".
    for (bool withVersion : {true, false}) {
        SCOPED_TRACE(withVersion);
        if (!withVersion)
            m_copy.SetConfig("IDESystem", "SDSVersion", nullptr);
        Start();
        vt::RemoteAnswerer answerer(Id());
        PostMessageA(m_frame, WM_COMMAND, ID_APP_ABOUT, 0);
        ASSERT_TRUE(answerer.WaitForCount(1));
        vt::ModalSeen about = answerer.Last();
        EXPECT_EQ("About Veltane Tool", about.caption);
        std::string line = m_copy.SdsName() + (withVersion ? " Ver. 1.00.001" : " Ver. (unknown)");
        EXPECT_NE(std::string::npos, about.text.find(line)) << about.text;
        EXPECT_EQ(IDOK, about.answer);
        m_process->Close();
        m_process.reset();
    }
}

TEST_F(Startup, CloseWritesThePositionLayoutAndLists)
{
    std::string project = m_copy.Folder() + vt::ProgramCopy::SampleProject();
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyA(HKEY_CURRENT_USER, (m_copy.ProfileKey() + "\\Recent Project List").c_str(), &key));
    RegSetValueExA(key, "Project1", 0, REG_SZ, reinterpret_cast<const BYTE*>(project.c_str()), project.size() + 1);
    RegCloseKey(key);
    Start();
    WINDOWPLACEMENT wp = {sizeof wp};
    ASSERT_TRUE(GetWindowPlacement(m_frame, &wp));
    bool zoomed = IsZoomed(m_frame) != FALSE;
    m_process->Close();
    EXPECT_NE(-1, m_process->Wait());

    DWORD value = 0;
    const std::pair<const char*, LONG> position[] = {{"Left", wp.rcNormalPosition.left},
                                                     {"Top", wp.rcNormalPosition.top},
                                                     {"Right", wp.rcNormalPosition.right},
                                                     {"Bottom", wp.rcNormalPosition.bottom}};
    for (const auto& p : position) {
        ASSERT_TRUE(m_copy.ReadProfileInt("WindowPos", p.first, &value)) << p.first;
        EXPECT_EQ(p.second, static_cast<LONG>(value)) << p.first;
    }
    ASSERT_TRUE(m_copy.ReadProfileInt("WindowPos", "IsMaximized", &value));
    EXPECT_EQ(zoomed ? 1u : 0u, value);
    ASSERT_TRUE(m_copy.ReadProfileInt("", "NormalExitApp", &value));
    EXPECT_EQ(1u, value);
    std::string text;
    EXPECT_TRUE(m_copy.ReadProfileString("Directory", "Working", &text));
    EXPECT_TRUE(m_copy.HasProfileKey("BarState\\BarState-Summary"));
    // The list as read, the opened project on top (a list this IDE did not change is not
    // written over what another IDE wrote since: its own test is the two IDEs').
    ASSERT_TRUE(m_copy.ReadProfileString("Recent Project List", "Project1", &text));
    EXPECT_EQ(project, text);
}

} // namespace

namespace {

std::string Describe(const std::vector<vt::MenuItemSeen>& items)
{
    std::string text;
    for (const vt::MenuItemSeen& item : items)
        text += "[" + item.text + (item.grayed ? ", greyed" : "") + (item.submenu ? ", submenu" : "") + "] ";
    return text;
}

TEST_F(Startup, TheMenuBarShowsMenu128AndSwitchesTo129ForADocument)
{
    Start();
    // The seven popups of menu 128, each known by its first item (Tools: the built-in
    // Calculator comes before Customize).
    const std::pair<char, const char*> popups[] = {{'f', "New"},     {'e', "Copy"},           {'v', "Toolbar"},
                                                   {'p', "Build"},   {'d', "Start Debugger"}, {'t', "Calculator"},
                                                   {'h', "About Veltane Tool..."}};
    for (const auto& [key, first] : popups) {
        std::vector<vt::MenuItemSeen> items = vt::ReadMenuBarPopup(m_frame, Id(), key);
        ASSERT_FALSE(items.empty()) << key;
        EXPECT_EQ(first, items.front().text) << key;
    }
    // No Window popup: Alt+W opens nothing, so the next key's popup is Help's.
    PostMessageA(m_frame, WM_SYSCOMMAND, SC_KEYMENU, 'w');
    std::vector<vt::MenuItemSeen> next = vt::ReadMenuBarPopup(m_frame, Id(), 'h');
    ASSERT_FALSE(next.empty());
    EXPECT_EQ("About Veltane Tool...", next.front().text);

    // File/New opens the untitled source document "Text1", which brings menu 129 with its
    // Window popup.
    PostMessageA(m_frame, WM_COMMAND, ID_FILE_NEW, 0);
    HWND client = FindClassIn(m_frame, "MDIClient");
    ASSERT_NE(nullptr, client);
    EXPECT_TRUE(PollUntil([&] {
        for (HWND child = GetWindow(client, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
            if (WindowText(child) == "Text1")
                return true;
        return false;
    }));
    EXPECT_FALSE(vt::ReadMenuBarPopup(m_frame, Id(), 'w').empty());
}

TEST_F(Startup, TheRecentSubmenusAreGreyedOrFilled)
{
    std::string project = m_copy.Folder() + vt::ProgramCopy::SampleProject();
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyA(HKEY_CURRENT_USER, (m_copy.ProfileKey() + "\\Recent Project List").c_str(), &key));
    RegSetValueExA(key, "Project1", 0, REG_SZ, reinterpret_cast<const BYTE*>(project.c_str()), project.size() + 1);
    RegCloseKey(key);
    Start();
    // No recent file: Recent File is grey (it opened to a grey "(none)"); the recent project is
    // listed.
    PostMessageA(m_frame, WM_SYSCOMMAND, SC_KEYMENU, 'f');
    std::vector<vt::MenuItemSeen> items;
    ASSERT_TRUE(PollUntil([&] {
        items = vt::OpenPopupMenu(Id());
        return !items.empty() && items.front().text == "New";
    })) << Describe(items);
    auto item = [&](const std::string& text) {
        auto it = std::find_if(items.begin(), items.end(), [&](const vt::MenuItemSeen& i) { return i.text == text; });
        return it == items.end() ? nullptr : &*it;
    };
    ASSERT_TRUE(item("Recent File")) << Describe(items);
    ASSERT_TRUE(item("Recent Project")) << Describe(items);
    EXPECT_TRUE(item("Recent File")->grayed);
    EXPECT_FALSE(item("Recent Project")->grayed);
    ASSERT_TRUE(vt::ChoosePopupMenuItem(Id(), "Recent Project"));
    ASSERT_TRUE(PollUntil([&] {
        items = vt::OpenPopupMenu(Id());
        return !items.empty() && items.front().text != "New";
    })) << Describe(items);
    vt::CloseMenus(m_frame, Id());
    ASSERT_FALSE(items.empty());
    EXPECT_FALSE(items.front().grayed);
    EXPECT_NE(std::string::npos, items.front().text.find("Sample.wbi")) << items.front().text;
}

} // namespace
