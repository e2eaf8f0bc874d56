#include "tests/ide/app/mainframe_fixture.h"
#include "framework/controls/dialogs/TWKUserTool.h"
#include "ide/tools/IDEToolsMgr.h"
#include "framework/frameworkres.h"
#include "support/config/CUPath.h"
#include "tests/harness/held_file.h"
#include "tests/harness/small_disk.h"
#include "tests/harness/sent_count.h"
#include <algorithm>
#include <functional>
#include <memory>

namespace {

using vt::MainFrame;

std::string CalcPath()
{
    char sz[MAX_PATH] = "";
    return FindSystemProgram("calc.exe", sz) ? sz : "";
}

std::vector<bool> HiddenButtons(TWKCustomToolBar* pBar)
{
    std::vector<bool> hidden;
    for (int i = 0; i < pBar->GetButtonCount(); ++i)
        hidden.push_back((pBar->GetButtonStyle(i) & TBBS_HIDDEN) != 0);
    return hidden;
}

HMENU ToolsPopup(CMainFrame* p)
{
    HMENU hBar = p->GetCurrentMenu();
    for (int i = 0; hBar && i < GetMenuItemCount(hBar); ++i) {
        char sz[64] = "";
        GetMenuStringA(hBar, (UINT)i, sz, sizeof sz, MF_BYPOSITION);
        if (!strcmp(sz, "&Tools"))
            return GetSubMenu(hBar, i);
    }
    return nullptr;
}

std::vector<std::string> ToolNames(const CObArray& tools)
{
    std::vector<std::string> names;
    for (INT_PTR i = 0; i < tools.GetSize(); ++i)
        names.push_back((LPCSTR) static_cast<const TWKUserTool*>(tools[i])->strMenuText);
    return names;
}

void SaveTools(const std::string& path, std::initializer_list<const char*> names)
{
    CObArray tools;
    for (const char* name : names) {
        auto* t = new TWKUserTool;
        t->strMenuText = name;
        t->strCommand = "notepad.exe";
        tools.Add(t);
    }
    ASSERT_TRUE(SaveUserTools(path.c_str(), tools));
    DeleteUserTools(&tools);
}

TEST(ToolsMgr, WithoutProjectOnlyTheCalculatorAndADefaultListOfTwentyGivesFourteenBesideIt)
{
    ASSERT_FALSE(CalcPath().empty()) << "calc.exe is installed in the Windows folder";
    MainFrame f;
    C_IDEToolsMgr* pMgr = f.p->GetToolsMgr();
    ASSERT_NE(pMgr, nullptr);
    ASSERT_EQ(pMgr->GetToolCount(), 1);
    EXPECT_EQ(pMgr->GetTool(0).m_strMenuText, "Calculator");
    EXPECT_EQ(pMgr->GetTool(0).m_nCmdID, (UINT)ID_TOOLS_PREDEFINED_FIRST);
    EXPECT_NE(pMgr->GetTool(0).m_hSmall, nullptr);
    TWKCustomToolBar* pBar = f.ToolBar(IDW_TOOLS_TOOLBAR);
    ASSERT_NE(pBar, nullptr);
    std::vector<bool> hidden = HiddenButtons(pBar);
    ASSERT_EQ(hidden.size(), 16u);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(hidden[i], i >= 1) << i;

    // Tooltips of the predefined commands present, none for the others.
    NMTTDISPINFOA tt = {};
    tt.hdr.code = TTN_NEEDTEXTA;
    LRESULT res = 1;
    EXPECT_TRUE(pMgr->GetToolTipText(ID_TOOLS_PREDEFINED_FIRST, &tt.hdr, &res));
    EXPECT_STREQ(tt.szText, "Calculator");
    EXPECT_EQ(res, 0);
    EXPECT_FALSE(pMgr->GetToolTipText(ID_TOOLS_PREDEFINED_FIRST + 1, &tt.hdr, &res));

    // A default-tool list naming twenty programs (one missing) fills the toolbar but its last button.
    vt::TempDir dir;
    std::string list = "[Tools]\r\n";
    for (int i = 1; i <= 20; ++i)
        list += "DefaultTool" + std::to_string(i) + "=" + (i == 2 ? std::string("missing.exe") : CalcPath()) +
                ",Tool " + std::to_string(i) + "\r\n";
    std::string listFile = dir.Write("tools.lst", list);
    pMgr->RefreshToolBar(listFile.c_str(), "Tools", "DefaultTool");
    ASSERT_EQ(pMgr->GetToolCount(), 15);
    EXPECT_EQ(pMgr->GetTool(1).m_strMenuText, "Tool 1");
    EXPECT_EQ(pMgr->GetTool(2).m_strMenuText, "Tool 3");
    EXPECT_EQ(pMgr->GetTool(14).m_nCmdID, (UINT)ID_TOOLS_PREDEFINED_FIRST + 14);
    hidden = HiddenButtons(pBar);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(hidden[i], i >= 15) << i;
    {
        // The same tools again (as each debug start and leave asks): the frame is not laid out,
        // and no tool's images are drawn again from its icons.
        const HBITMAP hImage = pMgr->GetTool(1).m_hSmall;
        vt::SentCount layouts([](const CWPSTRUCT& msg) { return msg.message == WM_SIZEPARENT; });
        pMgr->RefreshToolBar(listFile.c_str(), "Tools", "DefaultTool");
        EXPECT_EQ(0, layouts.Take());
        EXPECT_EQ(hidden, HiddenButtons(pBar));
        EXPECT_EQ(hImage, pMgr->GetTool(1).m_hSmall);
    }
    {
        // A tool's program written since (built again): its images are drawn anew.
        const std::string program = dir.File("tool.exe");
        ASSERT_TRUE(::CopyFileA(CalcPath().c_str(), program.c_str(), FALSE));
        const std::string oneFile = dir.Write("one.lst", "[Tools]\r\nDefaultTool1=" + program + ",Tool\r\n");
        pMgr->RefreshToolBar(oneFile.c_str(), "Tools", "DefaultTool");
        const HBITMAP hImage = pMgr->GetTool(1).m_hSmall;
        ASSERT_NE(nullptr, hImage);
        HANDLE hFile = ::CreateFileA(program.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, hFile);
        FILETIME ft = { 0x12345678, 0x01D00000 };
        ::SetFileTime(hFile, nullptr, nullptr, &ft);
        ::CloseHandle(hFile);
        pMgr->RefreshToolBar(oneFile.c_str(), "Tools", "DefaultTool");
        EXPECT_NE(hImage, pMgr->GetTool(1).m_hSmall);
        pMgr->RefreshToolBar(listFile.c_str(), "Tools", "DefaultTool");
    }

    // The Tools popup is rebuilt with them when a popup opens; back to the calculator alone after.
    HMENU hTools = ToolsPopup(f.p);
    ASSERT_NE(hTools, nullptr);
    f.p->SendMessage(WM_INITMENUPOPUP, (WPARAM)hTools, 0);
    std::vector<int> ids = vt::MenuIDs(hTools);
    ASSERT_GE(ids.size(), 17u);
    EXPECT_EQ(ids[0], ID_TOOLS_PREDEFINED_FIRST);
    EXPECT_EQ(ids[14], ID_TOOLS_PREDEFINED_FIRST + 14);
    EXPECT_EQ(ids[15], 0);
    EXPECT_NE(std::find(ids.begin(), ids.end(), ID_TOOLS_CUSTOMIZE), ids.end());
    MENUITEMINFOA mii = { sizeof mii, MIIM_CHECKMARKS };
    ASSERT_TRUE(GetMenuItemInfoA(hTools, ID_TOOLS_PREDEFINED_FIRST, FALSE, &mii));
    EXPECT_EQ(mii.hbmpUnchecked, pMgr->GetTool(0).m_hSmall);
    pMgr->RefreshToolBar();
    f.p->SendMessage(WM_INITMENUPOPUP, (WPARAM)hTools, 0);
    ids = vt::MenuIDs(hTools);
    EXPECT_EQ(ids.front(), ID_TOOLS_PREDEFINED_FIRST);
    EXPECT_EQ(ids[1], 0);
    EXPECT_NE(std::find(ids.begin(), ids.end(), ID_TOOLS_CUSTOMIZE), ids.end());
}

// A floating Tools toolbar left at the screen's right edge that a project's tools make longer
// stays whole on the screen: it grew to the right, its close button past the edge.
TEST(ToolsMgr, AFloatingToolbarMadeLongerStaysWholeOnTheScreen)
{
    ASSERT_FALSE(CalcPath().empty()) << "calc.exe is installed in the Windows folder";
    MainFrame f;
    C_IDEToolsMgr* pMgr = f.p->GetToolsMgr();
    TWKCustomToolBar* pBar = f.ToolBar(IDW_TOOLS_TOOLBAR);
    ASSERT_TRUE(pMgr && pBar);
    f.p->FloatControlBar(pBar, CPoint(100, 100));
    vt::PumpMessages();
    ASSERT_TRUE(pBar->IsFloating());
    CFrameWnd* pFloat = pBar->GetParentFrame();
    CRect before, work;
    pFloat->GetWindowRect(&before);
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    pFloat->SetWindowPos(nullptr, work.right - before.Width(), before.top, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    vt::TempDir dir;
    std::string list = "[Tools]\r\n";
    for (int i = 1; i <= 8; ++i)
        list += "DefaultTool" + std::to_string(i) + "=" + CalcPath() + ",Tool " + std::to_string(i) + "\r\n";
    pMgr->RefreshToolBar(dir.Write("tools.lst", list).c_str(), "Tools", "DefaultTool");
    vt::PumpMessages();
    CRect after;
    pFloat->GetWindowRect(&after);
    EXPECT_GT(after.Width(), before.Width()) << "the toolbar did not grow";
    EXPECT_LE(after.right, work.right);
    EXPECT_GE(after.left, work.left);
}

// A tool's image for large buttons (the toolbar's alone) is its icon on the button face, as the
// other buttons' images are: the parts the icon leaves clear show the face, not white squares.
TEST(ToolsMgr, TheLargeImagesAreTheIconsOnTheButtonFace)
{
    ASSERT_FALSE(CalcPath().empty()) << "calc.exe is installed in the Windows folder";
    MainFrame f;
    C_IDEToolsMgr* pMgr = f.p->GetToolsMgr();
    ASSERT_NE(pMgr, nullptr);
    ASSERT_GE(pMgr->GetToolCount(), 1);
    HBITMAP hLarge = pMgr->GetTool(0).m_hLarge;
    BITMAP bm = {};
    ASSERT_TRUE(::GetObjectA(hLarge, sizeof bm, &bm));
    ASSERT_EQ(24, bm.bmWidth);
    HDC hDC = ::CreateCompatibleDC(nullptr);
    HGDIOBJ hOld = ::SelectObject(hDC, hLarge);
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    int nFace = 0, nWhite = 0;
    for (int y = 0; y < bm.bmHeight; y++)
        for (int x = 0; x < bm.bmWidth; x++) {
            COLORREF c = ::GetPixel(hDC, x, y);
            nFace += c == face;
            nWhite += c == RGB(255, 255, 255);
        }
    // Each corner is clear of the icon.
    for (POINT pt : { POINT{ 0, 0 }, POINT{ bm.bmWidth - 1, 0 }, POINT{ 0, bm.bmHeight - 1 },
                      POINT{ bm.bmWidth - 1, bm.bmHeight - 1 } })
        EXPECT_EQ(face, ::GetPixel(hDC, pt.x, pt.y)) << pt.x << "," << pt.y;
    ::SelectObject(hDC, hOld);
    ::DeleteDC(hDC);
    EXPECT_GT(nFace, 24 * 24 / 8) << "white pixels: " << nWhite;
}

// A relative program of a default-tool list is taken in the list's own folder; a menu text past
// the tooltip's 80 characters is cut and terminated in both the ANSI and the wide form.
TEST(ToolsMgr, RelativeProgramsLieBesideTheListAndLongTextsAreCutForTheTooltip)
{
    ASSERT_FALSE(CalcPath().empty()) << "calc.exe is installed in the Windows folder";
    MainFrame f;
    C_IDEToolsMgr* pMgr = f.p->GetToolsMgr();
    ASSERT_NE(pMgr, nullptr);
    vt::TempDir dir;
    const std::string folder = dir.File("p\\tools");
    ASSERT_TRUE(CreateDirectoryA(dir.File("p").c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    ASSERT_TRUE(CopyFileA(CalcPath().c_str(), (folder + "\\x.exe").c_str(), FALSE));
    const std::string longText(100, 'T');
    std::string listFile = dir.Write("p\\tools\\list.ini", "[Tools]\r\nDefaultTool1=x.exe," + longText + "\r\n");
    pMgr->RefreshToolBar(listFile.c_str(), "Tools", "DefaultTool");
    ASSERT_EQ(2, pMgr->GetToolCount());
    EXPECT_STREQ((folder + "\\x.exe").c_str(), pMgr->GetTool(1).m_strProgram);

    const UINT nID = ID_TOOLS_PREDEFINED_FIRST + 1;
    LRESULT res = 1;
    NMTTDISPINFOA a = {};
    a.hdr.code = TTN_NEEDTEXTA;
    memset(a.szText, 'x', sizeof a.szText);
    ASSERT_TRUE(pMgr->GetToolTipText(nID, &a.hdr, &res));
    EXPECT_EQ(longText.substr(0, 79), std::string(a.szText, strnlen(a.szText, sizeof a.szText)));
    NMTTDISPINFOW w = {};
    w.hdr.code = TTN_NEEDTEXTW;
    for (WCHAR& c : w.szText)
        c = L'x';
    ASSERT_TRUE(pMgr->GetToolTipText(nID, &w.hdr, &res));
    EXPECT_EQ(std::wstring(79, L'T'), std::wstring(w.szText, wcsnlen(w.szText, 80)));
    EXPECT_EQ(0, res);
}

TEST(ToolsMgr, UserToolsUpToTheSixteenthAreRoutedAndAFailingOneSaysSo)
{
    MainFrame f;
    C_IDEToolsMgr* pMgr = f.p->GetToolsMgr();
    ASSERT_NE(pMgr, nullptr);
    CObArray& tools = pMgr->GetUserTools();
    DeleteUserTools(&tools);
    for (int i = 0; i < 18; ++i) {
        auto* t = new TWKUserTool;
        t->strMenuText.Format("Bad %d", i + 1);
        t->strCommand = "Z:\\no\\such\\program.exe";
        tools.Add(t);
    }
    HMENU hTools = ToolsPopup(f.p);
    ASSERT_NE(hTools, nullptr);
    f.p->SendMessage(WM_INITMENUPOPUP, (WPARAM)hTools, 0);
    std::vector<int> ids = vt::MenuIDs(hTools);
    // Only the first sixteen get items.
    EXPECT_NE(std::find(ids.begin(), ids.end(), ID_TOOLS_USER_FIRST + 15), ids.end());
    EXPECT_EQ(std::find(ids.begin(), ids.end(), ID_TOOLS_USER_FIRST + 16), ids.end());

    vt::ModalAnswerer answerer;
    for (int n : { 0, 15 }) {
        f.Command(ID_TOOLS_USER_FIRST + n);
        ASSERT_EQ(answerer.Count(), 1u) << n;
        EXPECT_EQ(answerer.Last().caption, "Error: ");
        EXPECT_NE(answerer.Last().text.find("Execute tool Bad " + std::to_string(n + 1) + " failed !!"),
                  std::string::npos)
            << answerer.Last().text;
        answerer.Clear();
    }
    // Past the sixteenth nothing is routed.
    f.Command(ID_TOOLS_USER_FIRST + 16);
    EXPECT_EQ(answerer.Count(), 0u);
}

// The tools file is written whole after Customize's OK. A failed write keeps the old file and is
// told once, naming the file and the reason; a file that was there but could not be read at the
// start is read again before the dialog, and while it cannot be read the tools are not edited
// (the save, or the delete that an empty list makes, would lose them).
TEST(ToolsMgr, CustomizeSaysAFailedSaveAndNeverWritesOverToolsItCouldNotRead)
{
    MainFrame f;
    vt::TempDir dir;
    auto check = [&](const std::string& path, std::function<void()> hold, std::function<void()> release,
                     bool readable) {
        ASSERT_NO_FATAL_FAILURE(SaveTools(path, {"First", "Second"}));
        const std::string old = vt::ReadFileBytes(path);
        C_IDEToolsMgr mgr(f.p, f.ToolBar(IDW_TOOLS_TOOLBAR), path.c_str(), ID_TOOLS_PREDEFINED_FIRST,
                          ID_TOOLS_PREDEFINED_LAST, ID_TOOLS_USER_FIRST, ID_TOOLS_CUSTOMIZE);
        hold();
        mgr.Load();
        vt::ModalAnswerer boxes;   // the dialog is answered OK
        mgr.Customize();
        release();
        EXPECT_EQ(old, vt::ReadFileBytes(path));
        ASSERT_EQ(readable ? 2u : 1u, boxes.Count());
        EXPECT_EQ("Error: ", boxes.Last().caption);
        EXPECT_EQ(0u, boxes.Last().text.find(path + (readable ? "\nThe file could not be saved.\n"
                                                               : "\nThe file could not be read, so nothing was "
                                                                 "written to it.\n")))
            << boxes.Last().text;
        if (readable)
            return;
        // Once it can be read, the tools it holds are read before the dialog and kept.
        boxes.Clear();
        mgr.Customize();
        EXPECT_EQ(1u, boxes.Count());
        EXPECT_EQ(2, mgr.GetUserTools().GetSize());
        EXPECT_EQ(old, vt::ReadFileBytes(path));
    };
    for (auto how : {vt::HeldFile::kNoReadSharing, vt::HeldFile::kReadOnly}) {
        SCOPED_TRACE(vt::HeldFile::Name(how));
        const std::string path = dir.File("Tools.cfg");
        std::unique_ptr<vt::HeldFile> held;
        check(path, [&] { held.reset(new vt::HeldFile(path, how)); }, [&] { held.reset(); },
              !vt::HeldFile::KeepsFromReading(how));
    }
    vt::SmallDisk disk(64);
    if (!disk.Mounted())
        GTEST_SKIP() << "the full disk needs mounting a tmpfs, which only root may do";
    const std::string path = disk.Path() + "\\Tools.cfg";
    check(path, [&] { disk.Fill(); }, [] {}, true);
}

std::vector<std::string> ToolsInFile(const std::string& path)
{
    CObArray tools;
    EXPECT_EQ(0u, ReadUserTools(path.c_str(), tools)) << path;
    std::vector<std::string> names = ToolNames(tools);
    DeleteUserTools(&tools);
    return names;
}

// The user's change in the dialog: a tool added.
vt::ModalAnswer AddMine()
{
    return vt::ModalAnswer(IDOK)
        .Click(IDC_TWK_TOOLS_ADD)
        .Type(IDC_TWK_TOOLS_MENU_TEXT, "Mine")
        .Type(IDC_TWK_TOOLS_COMMAND, "mine.exe");
}

// A second IDE of the program folder adds a tool after this one read the file: this one's
// Customize shows it and its OK keeps it beside the user's own.
TEST(ToolsMgr, CustomizeKeepsAToolAnotherIdeAddedSinceTheStart)
{
    MainFrame f;
    vt::TempDir dir;
    const std::string path = dir.File("Tools.cfg");
    SaveTools(path, {"First"});
    C_IDEToolsMgr mgr(f.p, f.ToolBar(IDW_TOOLS_TOOLBAR), path.c_str(), ID_TOOLS_PREDEFINED_FIRST,
                      ID_TOOLS_PREDEFINED_LAST, ID_TOOLS_USER_FIRST, ID_TOOLS_CUSTOMIZE);
    mgr.Load();
    ASSERT_EQ(std::vector<std::string>({"First"}), ToolNames(mgr.GetUserTools()));
    // The other IDE's Customize, a moment later (a time of its own on the file).
    SaveTools(path, {"First", "Other"});
    FILETIME later = {};
    GetSystemTimeAsFileTime(&later);
    later.dwHighDateTime += 1;
    HANDLE hFile = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, hFile);
    SetFileTime(hFile, nullptr, nullptr, &later);
    CloseHandle(hFile);
    vt::ModalAnswerer boxes;
    boxes.Queue(AddMine());
    mgr.Customize();
    EXPECT_EQ(1u, boxes.Count());
    EXPECT_EQ(std::vector<std::string>({"First", "Other", "Mine"}), ToolNames(mgr.GetUserTools()));
    EXPECT_EQ(std::vector<std::string>({"First", "Other", "Mine"}), ToolsInFile(path));
}

// The other IDE's Customize ends while this one's dialog is open (as the dialog is made): the
// tools it wrote, a time of their own on the file.
struct OtherIdeWhileOpen {
    explicit OtherIdeWhileOpen(std::function<void()> write) : m_write(std::move(write))
    {
        s_pThis = this;
        m_hook = SetWindowsHookExA(WH_CBT, Hook, nullptr, GetCurrentThreadId());
    }
    ~OtherIdeWhileOpen()
    {
        UnhookWindowsHookEx(m_hook);
        s_pThis = nullptr;
    }
    OtherIdeWhileOpen(const OtherIdeWhileOpen&) = delete;
    OtherIdeWhileOpen& operator=(const OtherIdeWhileOpen&) = delete;

    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam)
    {
        if (code == HCBT_CREATEWND && s_pThis && s_pThis->m_write) {
            const CREATESTRUCTA* cs = reinterpret_cast<CBT_CREATEWNDA*>(lParam)->lpcs;
            if (!(cs->style & WS_CHILD)) {
                auto write = std::move(s_pThis->m_write);
                s_pThis->m_write = nullptr;
                write();
            }
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }

    static OtherIdeWhileOpen* s_pThis;
    std::function<void()> m_write;
    HHOOK m_hook = nullptr;
};
OtherIdeWhileOpen* OtherIdeWhileOpen::s_pThis = nullptr;

void MarkLater(const std::string& path)
{
    FILETIME later = {};
    GetSystemTimeAsFileTime(&later);
    later.dwHighDateTime += 1;
    HANDLE hFile = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, hFile);
    SetFileTime(hFile, nullptr, nullptr, &later);
    CloseHandle(hFile);
}

// A tool the other IDE removed or changed while this one's Customize was open, which the user
// left as it was, does not come back after OK, nor is kept beside its new form; the user's own
// change is kept.
TEST(ToolsMgr, CustomizeTakesWhatAnotherIdeRemovedOrChangedWhileItWasOpen)
{
    struct Case {
        const char* what;
        std::vector<const char*> other;   // the other IDE's list, written while the dialog is open
        std::vector<std::string> after;
    };
    const Case cases[] = {
        {"removed", {"First"}, {"First", "Mine"}},
        {"changed", {"First", "Renamed"}, {"First", "Mine", "Renamed"}},
        {"all removed", {}, {"Mine"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MainFrame f;
        vt::TempDir dir;
        const std::string path = dir.File("Tools.cfg");
        SaveTools(path, {"First", "Second"});
        C_IDEToolsMgr mgr(f.p, f.ToolBar(IDW_TOOLS_TOOLBAR), path.c_str(), ID_TOOLS_PREDEFINED_FIRST,
                          ID_TOOLS_PREDEFINED_LAST, ID_TOOLS_USER_FIRST, ID_TOOLS_CUSTOMIZE);
        mgr.Load();
        vt::ModalAnswerer boxes;
        boxes.Queue(AddMine());
        OtherIdeWhileOpen other([&] {
            if (c.other.empty()) {
                DeleteFileA(path.c_str());
                return;
            }
            CObArray tools;
            for (const char* name : c.other) {
                auto* t = new TWKUserTool;
                t->strMenuText = name;
                t->strCommand = "notepad.exe";
                tools.Add(t);
            }
            SaveUserTools(path.c_str(), tools);
            DeleteUserTools(&tools);
            MarkLater(path);
        });
        mgr.Customize();
        EXPECT_EQ(1u, boxes.Count());
        EXPECT_EQ(c.after, ToolNames(mgr.GetUserTools()));
        EXPECT_EQ(c.after, ToolsInFile(path));
    }
}

// A tools file cut short or overwritten with other bytes: the tools read whole before the damage
// are shown, the file is named once, and it stays as it is until the user saves a list of his own
// (an OK without a change, or Cancel, writes nothing).
TEST(ToolsMgr, ADamagedToolsFileIsSaidKeptAndReadAsFarAsItGoes)
{
    MainFrame f;
    vt::TempDir dir;
    const std::string path = dir.File("Tools.cfg");
    SaveTools(path, {"First", "Second"});
    const std::string whole = vt::ReadFileBytes(path);
    std::string noise(whole.size(), '\0');
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = (char)(i * 37 + 11);
    const struct {
        const char* what;
        std::string bytes;
        std::vector<std::string> read;
    } cases[] = {
        {"cut short", whole.substr(0, whole.size() - 10), {"First"}},
        {"other bytes", noise, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(vt::WriteFileBytes(path, c.bytes));
        C_IDEToolsMgr mgr(f.p, f.ToolBar(IDW_TOOLS_TOOLBAR), path.c_str(), ID_TOOLS_PREDEFINED_FIRST,
                          ID_TOOLS_PREDEFINED_LAST, ID_TOOLS_USER_FIRST, ID_TOOLS_CUSTOMIZE);
        mgr.Load();
        EXPECT_EQ(c.read, ToolNames(mgr.GetUserTools()));
        const std::string said = (LPCSTR)mgr.TakeLoadFailure();
        EXPECT_EQ(0u, said.find(path + " could not be read whole")) << said;
        EXPECT_NE(std::string::npos, said.find(std::to_string(c.read.size()) + " user tools")) << said;
        EXPECT_TRUE(mgr.TakeLoadFailure().IsEmpty()) << "said twice";
        {
            vt::ModalAnswerer boxes(IDOK);
            mgr.Customize();
            boxes.SetDefault(IDCANCEL);
            mgr.Customize();
            EXPECT_EQ(2u, boxes.Count());
        }
        EXPECT_EQ(c.bytes, vt::ReadFileBytes(path));
        vt::ModalAnswerer boxes;
        boxes.Queue(AddMine());
        mgr.Customize();
        std::vector<std::string> saved = c.read;
        saved.push_back("Mine");
        EXPECT_EQ(saved, ToolsInFile(path));
    }
    // One that is there but cannot be read at all (a folder of that name) is said at the start
    // with the reason, and is left as it is.
    vt::TempDir other;
    const std::string folder = other.File("Tools.cfg");
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    C_IDEToolsMgr mgr(f.p, f.ToolBar(IDW_TOOLS_TOOLBAR), folder.c_str(), ID_TOOLS_PREDEFINED_FIRST,
                      ID_TOOLS_PREDEFINED_LAST, ID_TOOLS_USER_FIRST, ID_TOOLS_CUSTOMIZE);
    mgr.Load();
    EXPECT_EQ(0, mgr.GetUserTools().GetSize());
    const std::string said = (LPCSTR)mgr.TakeLoadFailure();
    EXPECT_EQ(0u, said.find(folder + " could not be read (")) << said;
    EXPECT_NE(std::string::npos, said.find("kept as it is")) << said;
    EXPECT_TRUE(mgr.TakeLoadFailure().IsEmpty()) << "said twice";
    vt::ModalAnswerer boxes;
    mgr.Customize();
    EXPECT_EQ(1u, boxes.Count());
    const DWORD attributes = GetFileAttributesA(folder.c_str());
    EXPECT_TRUE(attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY));
}

} // namespace
