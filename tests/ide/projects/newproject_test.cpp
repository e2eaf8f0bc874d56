// The "New Project" and "Save As Template Project" dialogs on a real frame,
// with a private configuration and a private copy of the project-manager
// stand-in: the name rule, the OK checks, the part-number groups and menu and
// the template's part numbers.
#include "tests/ide/app/mainframe_fixture.h"
#include "tests/ide/projects/private_projectmgr.h"
#include "tests/harness/sample_copy.h"
#include "tests/harness/menu_step.h"
#include "ide/projects/IDEPrjNameDlg.h"
#include "support/system/ChipInfo.h"
#include "files/SafeFile.h"
#include "tests/harness/small_disk.h"

namespace {

const char kParts[] = "[PartNumbers]\r\nKind1=KV61A-S28,KV61A-Q44,KV61B-S28,KQ83-L48,KQ83-L64,KQ83-D\r\n";
const char kTargets[] = "[Project Target]\r\nTarget1=1,0,Application\r\nTarget2=1,1,Library\r\n";

class NewProject : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(frame.p);
        pm.reset(new vt::PrivateProjectMgr(frame.hWnd, kParts));
        Config("[Body Group]\r\nGroup1=KV61 family,KV61\r\nGroup2=KQ8 family,KQ8\r\nDefaultBody=KQ83-L64\r\n");
    }
    void Config(const std::string& groups) { cfg = dir.Write("ZIDE.cfg", std::string(kTargets) + groups); }
    // The dialog made modeless on the frame, looked at here rather than answered.
    std::unique_ptr<C_IDEPrjNameDlg> Show(bool newProject = true, int rules = 0)
    {
        std::unique_ptr<C_IDEPrjNameDlg> dlg(newProject ? new C_IDEPrjNameDlg(pm->mgr, frame.p)
                                                        : new C_IDEPrjNameDlg());
        dlg->m_strConfigPath = cfg.c_str();
        const std::string location = dir.Path() + "\\";
        dlg->m_strLocation = location.c_str();
        dlg->m_nNameRules = rules;
        dlg->m_nImageBitmap = IDB_PROJECT_TARGETS;
        dlg->m_nImageCount = 5;
        EXPECT_TRUE(dlg->Create(newProject ? IDD_NEW_PROJECT : IDD_SAVE_AS_TEMPLATE, frame.p));
        SetPropA(dlg->m_hWnd, "vt.answered", (HANDLE)1);
        dlg->ShowWindow(SW_SHOW);
        vt::PumpMessages();
        return dlg;
    }
    static std::string Text(CWnd* dlg, int id)
    {
        char buf[600] = "";
        GetDlgItemTextA(dlg->m_hWnd, id, buf, sizeof buf);
        return buf;
    }
    static bool Enabled(CWnd* dlg, int id) { return IsWindowEnabled(GetDlgItem(dlg->m_hWnd, id)) != FALSE; }
    // Types the characters at the caret of the name edit.
    static void Type(CWnd* dlg, const std::string& text)
    {
        HWND edit = GetDlgItem(dlg->m_hWnd, IDC_NEWPRJ_NAME);
        for (char c : text)
            SendMessageA(edit, WM_CHAR, (unsigned char)c, 1);
    }

    vt::ModalAnswerer box{IDOK};
    vt::TempDir dir;
    std::string cfg;
    vt::MainFrame frame;
    std::unique_ptr<vt::PrivateProjectMgr> pm;
};

TEST(NewProjectName, Rule)
{
    struct Case {
        const char* text;
        const char* ext;
        bool accepted;
    };
    const Case cases[] = {
        {".wbi", ".wbi", true},  {"demo.wbi", ".wbi", true}, {"my demo.wbi", ".wbi", true},
        {"a\\b.wbi", ".wbi", false}, {" demo.wbi", ".wbi", false}, {"demo", ".wbi", false},
        {"demo.WBI", ".wbi", false}, {"demo.wbi", ".wbt", false}, {"demo.wbt", ".wbt", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.accepted, C_IDEPrjNameDlg::IsNameAccepted(c.text, c.ext) != FALSE) << c.text << " " << c.ext;
}

TEST_F(NewProject, TypingANameProposesTheLocation)
{
    auto dlg = Show();
    EXPECT_EQ(".wbi", Text(dlg.get(), IDC_NEWPRJ_NAME));
    EXPECT_FALSE(Enabled(dlg.get(), IDOK));
    EXPECT_EQ("KQ83-L64", Text(dlg.get(), IDC_NEWPRJ_PART));   // "DefaultBody"
    Type(dlg.get(), "de");
    EXPECT_EQ("de.wbi", Text(dlg.get(), IDC_NEWPRJ_NAME));
    EXPECT_EQ(dir.Path() + "\\de", Text(dlg.get(), IDC_NEWPRJ_LOCATION));
    EXPECT_TRUE(Enabled(dlg.get(), IDOK));
    // Removing the extension's dot brings the previous text back.
    HWND edit = GetDlgItem(dlg->m_hWnd, IDC_NEWPRJ_NAME);
    SendMessageA(edit, EM_SETSEL, 3, 3);
    SendMessageA(edit, WM_CHAR, VK_BACK, 1);
    EXPECT_EQ("de.wbi", Text(dlg.get(), IDC_NEWPRJ_NAME));
    // A leading blank is refused too.
    SendMessageA(edit, EM_SETSEL, 0, 0);
    SendMessageA(edit, WM_CHAR, ' ', 1);
    EXPECT_EQ("de.wbi", Text(dlg.get(), IDC_NEWPRJ_NAME));
}

// The Location's "..." starts the folder chooser at the nearest folder of the typed path that is
// there and can be used: one named as a device ("com1", the port) is left for its parent, where
// the chooser opened elsewhere and its Select put the drive's root in Location.
TEST_F(NewProject, TheLocationsChooserStartsAtTheNearestUsableFolder)
{
    ASSERT_TRUE(CreateDirectoryA(dir.File("np").c_str(), nullptr));
    auto dlg = Show();
    for (const std::string& typed : {dir.File("np") + "\\com1\\", dir.File("np") + "\\not\\made\\"}) {
        SCOPED_TRACE(typed);
        SetDlgItemTextA(dlg->m_hWnd, IDC_NEWPRJ_LOCATION, typed.c_str());
        box.Clear();
        dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_NEWPRJ_BROWSE, BN_CLICKED), 0);
        ASSERT_EQ(1u, box.Count());   // the chooser, its Select pressed at once
        EXPECT_STRCASEEQ((dir.File("np") + "\\").c_str(), Text(dlg.get(), IDC_NEWPRJ_LOCATION).c_str());
    }
}

TEST_F(NewProject, OkChecksAndTheirMessages)
{
    std::string where = dir.Path() + "\\work\\demo\\";
    struct Case {
        int rules;
        std::string name;
        std::string location;
        std::vector<int> answers;
        std::vector<std::string> messages;
        bool closed;
    };
    // One character over the longest path taken; a folder named in another alphabet, as the
    // program is given its name.
    const std::string longPath = vt::PathOfLength(dir.Path(), 260, "\\demo.wbi");
    const std::string longFolder = longPath.substr(0, longPath.size() - 8);
    const std::string foreign = dir.Path() + "\\\xD0\xBF\xD1\x80\xD0\xBE\xD0\xB5\xD0\xBA\xD1\x82";
    ASSERT_TRUE(vt::MakeFolderUtf8(foreign));
    const std::string foreignAnsi = vt::AnsiFormOfUtf8(foreign) + "\\";
    const Case cases[] = {
        {1, "my demo.wbi", where, {}, {"Space in filename unsupported!"}, false},
        {0, "demo.wbi", longFolder, {}, {longPath + "\nThis path is 260 characters long: the program takes paths of at "
                                         "most 259 characters. Move the file to a folder with a shorter path, or give it "
                                         "a shorter name."}, false},
        {0, "demo.wbi", foreignAnsi, {}, {foreignAnsi + "demo.wbi\nThe name of this file or of a folder on its path has "
                                          "characters outside the system's code page (shown as '?'): the program cannot "
                                          "use it. Rename the file or folder."}, false},
        {0, "demo.wbi", where, {IDCANCEL}, {"Directory " + where + " does not exist. Create it ?"}, false},
        {0, "demo.wbi", where, {IDOK}, {"Directory " + where + " does not exist. Create it ?"}, true},
        {0, "my demo.wbi", where, {}, {}, true},
    };
    for (const Case& c : cases) {
        auto dlg = Show(true, c.rules);
        SetDlgItemTextA(dlg->m_hWnd, IDC_NEWPRJ_NAME, c.name.c_str());
        SetDlgItemTextA(dlg->m_hWnd, IDC_NEWPRJ_LOCATION, c.location.c_str());
        box.Clear();
        for (int a : c.answers)
            box.Queue(a);
        dlg->SendMessage(WM_COMMAND, IDOK);
        std::vector<std::string> seen;
        for (const vt::ModalSeen& s : box.Seen())
            seen.push_back(vt::UnwrapPaths(s.text));
        EXPECT_EQ(c.messages, seen) << c.name;
        EXPECT_EQ(!c.closed, dlg->IsWindowVisible() != FALSE) << c.name;
        if (c.closed) {
            EXPECT_EQ(where, (LPCSTR)dlg->m_strLocation);
            EXPECT_EQ(where + (LPCSTR)dlg->m_strProjectName + ".wbi", (LPCSTR)dlg->m_strProjectPath);
            // Found writable, not made: the project manager writes it.
            EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(dlg->m_strProjectPath));
            EXPECT_EQ(1, dlg->m_nKind);
            EXPECT_EQ("KQ83-L64", std::string(dlg->m_strPartNumber));
            EXPECT_EQ(dir.Path() + "\\work\\", vt::ProfileString("Directory", "NewProject"));
        }
    }
    // An existing file: Cancel keeps the dialog; confirming leaves the file as it is until the
    // project manager writes the project whole (a creation that fails loses nothing); a file
    // that cannot be written is refused.
    const std::string exists = "File " + where + "demo.wbi exist. Overwrite it ?";
    struct Existing {
        int answer;
        bool readOnly;
        std::vector<std::string> messages;
        bool closed;
    };
    for (const Existing& c : {Existing{IDCANCEL, false, {exists}, false}, Existing{IDOK, false, {exists}, true},
                              Existing{IDOK, true, {exists, "Unable to create a new project !!"}, false}}) {
        ASSERT_TRUE(vt::WriteFileBytes(where + "demo.wbi", "[Project]\r\n"));
        if (c.readOnly) {
            ASSERT_TRUE(SetFileAttributesA((where + "demo.wbi").c_str(), FILE_ATTRIBUTE_READONLY));
        }
        auto dlg = Show();
        SetDlgItemTextA(dlg->m_hWnd, IDC_NEWPRJ_NAME, "demo.wbi");
        SetDlgItemTextA(dlg->m_hWnd, IDC_NEWPRJ_LOCATION, where.c_str());
        box.Clear();
        box.Queue(c.answer);
        dlg->SendMessage(WM_COMMAND, IDOK);
        std::vector<std::string> seen;
        for (const vt::ModalSeen& s : box.Seen())
            seen.push_back(s.text);
        EXPECT_EQ(c.messages, seen);
        EXPECT_EQ(!c.closed, dlg->IsWindowVisible() != FALSE);
        EXPECT_EQ("[Project]\r\n", vt::ReadFileBytes(where + "demo.wbi"));
        SetFileAttributesA((where + "demo.wbi").c_str(), FILE_ATTRIBUTE_NORMAL);
    }
}

TEST_F(NewProject, TemplateModeNamesTheTemplateAndLeavesTheProjectAlone)
{
    std::string where = dir.Path() + "\\";
    ASSERT_TRUE(vt::WriteFileBytes(where + "demo.wbi", "[Project]\r\nKind=1\r\n"));
    auto dlg = Show(false);
    EXPECT_EQ(".wbt", Text(dlg.get(), IDC_NEWPRJ_NAME));
    Type(dlg.get(), "demo");
    EXPECT_TRUE(Enabled(dlg.get(), IDOK));
    EXPECT_EQ(where + "demo", Text(dlg.get(), IDC_NEWPRJ_LOCATION));
    SetDlgItemTextA(dlg->m_hWnd, IDC_NEWPRJ_LOCATION, where.c_str());   // beside the project
    dlg->SendMessage(WM_COMMAND, IDOK);
    EXPECT_FALSE(dlg->IsWindowVisible());
    EXPECT_EQ(0u, box.Count()) << box.Last().text;
    EXPECT_EQ(where + "demo.wbt", (LPCSTR)dlg->m_strProjectPath);
    EXPECT_EQ("[Project]\r\nKind=1\r\n", vt::ReadFileBytes(where + "demo.wbi"));
}

int EveryItemSelectsWhatItShows(C_IDEPrjNameDlg* dlg, int* pnItems = nullptr);

// The menu's items: a submenu as "title: item item ...", a separator as "-".
std::vector<std::string> MenuItems(CMenu& menu)
{
    std::vector<std::string> out;
    for (int i = 0; i < (int)menu.GetMenuItemCount(); ++i) {
        char text[100] = "";
        GetMenuStringA(menu.m_hMenu, i, text, sizeof text, MF_BYPOSITION);
        HMENU sub = GetSubMenu(menu.m_hMenu, i);
        std::string item = *text ? text : "-";
        for (int k = 0; sub && k < GetMenuItemCount(sub); ++k) {
            GetMenuStringA(sub, k, text, sizeof text, MF_BYPOSITION);
            item += (k ? " " : ": ") + std::string(text);
        }
        out.push_back(item);
    }
    return out;
}

TEST_F(NewProject, PartNumberMenu)
{
    struct Case {
        const char* groups;
        std::vector<std::string> items;
    };
    const Case cases[] = {
        {"Group1=KV61 family,KV61\r\nGroup2=KQ8 family,KQ8\r\n",
         {"KV61 family: KV61A-Q44 KV61A-S28 KV61B-S28", "KQ8 family: KQ83-D KQ83-L48 KQ83-L64"}},
        {"Group1=KV family,KV\r\nGroup2=KV61A only,KV61A\r\n",
         {"KV family: KV61A-Q44 KV61A-S28 KV61B-S28", "-", "KQ83-D", "KQ83-L48", "KQ83-L64"}},
        {"Group1=Odd family,zz;KV61B\r\n",
         {"Odd family: KV61B-S28", "-", "KQ83-D", "KQ83-L48", "KQ83-L64", "KV61A-Q44", "KV61A-S28"}},
        {"", {"KQ83-D", "KQ83-L48", "KQ83-L64", "KV61A-Q44", "KV61A-S28", "KV61B-S28"}},
    };
    for (const Case& c : cases) {
        Config(std::string("[Body Group]\r\n") + c.groups);
        auto dlg = Show();
        CMenu menu;
        ASSERT_TRUE(dlg->BuildPartMenu(menu));
        EXPECT_EQ(c.items, MenuItems(menu)) << c.groups;
    }
    // A command of the menu selects its part number: group 1's second item, the third of no group.
    Config("[Body Group]\r\nGroup1=KV61 family,KV61\r\n");
    auto dlg = Show();
    EXPECT_EQ(0, EveryItemSelectsWhatItShows(dlg.get()));
}

// Each command of the part-number menu, sent as choosing it sends it, selects the part its item
// shows; the number of items that did not. Submenus are walked too.
int EveryItemSelectsWhatItShows(C_IDEPrjNameDlg* dlg, int* pnItems)
{
    CMenu menu;
    if (!dlg->BuildPartMenu(menu))
        return -1;
    int nWrong = 0, nItems = 0;
    std::vector<HMENU> menus = {menu.m_hMenu};
    for (size_t m = 0; m < menus.size(); ++m) {
        for (int i = 0; i < GetMenuItemCount(menus[m]); ++i) {
            if (HMENU sub = GetSubMenu(menus[m], i)) {
                menus.push_back(sub);
                continue;
            }
            UINT id = GetMenuItemID(menus[m], i);
            char text[100] = "";
            GetMenuStringA(menus[m], i, text, sizeof text, MF_BYPOSITION);
            if (id == 0 || id == (UINT)-1 || (GetMenuState(menus[m], i, MF_BYPOSITION) & MF_GRAYED))
                continue;
            ++nItems;
            dlg->m_comboPart.SetCurSel(-1);
            dlg->SendMessage(WM_COMMAND, id);
            char chosen[100] = "";
            GetDlgItemTextA(dlg->m_hWnd, IDC_NEWPRJ_PART, chosen, sizeof chosen);
            nWrong += strcmp(chosen, text) != 0;
        }
    }
    if (pnItems)
        *pnItems = nItems;
    return nWrong;
}

// Groups larger than one id block, parts of no group past it and more groups than blocks: every
// item still selects the part it shows, and what the id range cannot hold is said in the menu.
TEST_F(NewProject, EveryPartNumberMenuItemSelectsThePartItShows)
{
    const struct {
        const char* name;
        int bigGroup, ungrouped, smallGroups;
    } cases[] = { {"a group of 261", 261, 0, 0}, {"290 of no group", 0, 290, 1}, {"40 groups", 0, 3, 40},
                  {"all of them", 300, 300, 33} };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string parts, groups;
        for (int i = 0; i < c.bigGroup; ++i)
            parts += "BIG" + std::to_string(i) + ",";
        for (int i = 0; i < c.ungrouped; ++i)
            parts += "Z" + std::to_string(i) + ",";
        for (int g = 0; g < c.smallGroups; ++g) {
            parts += "G" + std::to_string(g) + "X-A,G" + std::to_string(g) + "X-B,";
            groups += "Group" + std::to_string(g + 2) + "=Family " + std::to_string(g) + ",G" + std::to_string(g) + "X\r\n";
        }
        pm.reset();
        pm.reset(new vt::PrivateProjectMgr(frame.hWnd, "[PartNumbers]\r\nKind1=" + parts + "\r\n"));
        Config("[Body Group]\r\nGroup1=Big family,BIG\r\n" + groups);
        auto dlg = Show();
        int nItems = 0;
        EXPECT_EQ(0, EveryItemSelectsWhatItShows(dlg.get(), &nItems));
        EXPECT_EQ(c.bigGroup + c.ungrouped + 2 * c.smallGroups, nItems);
    }
    // More part numbers than the id range: the menu says how many it leaves to the list.
    std::string parts;
    for (int i = 0; i < 8200; ++i)
        parts += "P" + std::to_string(i) + ",";
    pm.reset();
    pm.reset(new vt::PrivateProjectMgr(frame.hWnd, "[PartNumbers]\r\nKind1=" + parts + "\r\n"));
    Config("");
    auto dlg = Show();
    CMenu menu;
    ASSERT_TRUE(dlg->BuildPartMenu(menu));
    std::vector<std::string> items = MenuItems(menu);
    ASSERT_EQ(8192u + 2u, items.size());
    EXPECT_EQ("(8 more part numbers: choose them in the list)", items.back());
    EXPECT_TRUE(GetMenuState(menu.m_hMenu, (UINT)items.size() - 1, MF_BYPOSITION) & MF_GRAYED);
    EXPECT_EQ(ID_NEWPRJ_PART_LAST, (int)GetMenuItemID(menu.m_hMenu, 8191));
}

// Whether a popup menu opened while the timer ran; the menu is closed at once.
bool g_menuSeen = false;
void CALLBACK EndAnyMenu(HWND, UINT, UINT_PTR, DWORD)
{
    if (vt::ShownMenuWindow()) {
        g_menuSeen = true;
        EndMenu();
    }
}

TEST_F(NewProject, OnlyMousePressesOpenTheMenu)
{
    auto dlg = Show();
    HWND button = GetDlgItem(dlg->m_hWnd, IDC_NEWPRJ_PART_MENU);
    UINT_PTR timer = SetTimer(nullptr, 0, 20, EndAnyMenu);
    g_menuSeen = false;
    dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_NEWPRJ_PART_MENU, BN_CLICKED), (LPARAM)button);
    EXPECT_FALSE(g_menuSeen);
    SendMessageA(button, WM_RBUTTONDOWN, 0, MAKELPARAM(2, 2));
    EXPECT_TRUE(g_menuSeen);
    KillTimer(nullptr, timer);
}

// Both forms of the dialog (with the template row, grown for it, and without) open centred over
// the main window, kept on the screen: a frame 330 pixels wide at the screen's left edge.
TEST_F(NewProject, OpensCentredOverTheMainWindow)
{
    ASSERT_TRUE(frame.p->SetWindowPos(nullptr, 0, 100, 330, 500, SWP_NOZORDER | SWP_NOACTIVATE));
    CRect rcFrame, rcWork;
    frame.p->GetWindowRect(&rcFrame);
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &rcWork, 0);
    for (BOOL bTemplates : {FALSE, TRUE}) {
        SCOPED_TRACE(bTemplates ? "template row" : "no template row");
        frame.p->m_bTemplateProject = bTemplates;
        auto dlg = Show();
        ASSERT_EQ(bTemplates, IsWindowVisible(GetDlgItem(dlg->m_hWnd, IDC_NEWPRJ_TEMPLATE_CHECK)));
        CRect rc;
        dlg->GetWindowRect(&rc);
        const int x = std::max<int>(rcWork.left, std::min<int>(rcFrame.CenterPoint().x - rc.Width() / 2,
                                                                rcWork.right - rc.Width()));
        const int y = std::max<int>(rcWork.top, std::min<int>(rcFrame.CenterPoint().y - rc.Height() / 2,
                                                               rcWork.bottom - rc.Height()));
        EXPECT_NEAR(x, rc.left, 1);
        EXPECT_NEAR(y, rc.top, 1);
        dlg->DestroyWindow();
    }
}

TEST_F(NewProject, TemplatePartNumbersFromTheChipService)
{
    // The dialog loads the chip-information service itself, as the running program has it.
    frame.p->m_bTemplateProject = TRUE;
    vt::SampleCopy sample;
    auto dlg = Show();
    ASSERT_TRUE(IsWindowVisible(GetDlgItem(dlg->m_hWnd, IDC_NEWPRJ_TEMPLATE_CHECK)));
    // The template's chip KV61A does not offer the chosen KQ83-L64: the question, refused.
    vt::ModalAnswer open(IDOK);
    open.Type(vt::kFileNameBox, sample.Fixture("Sample.wbt"));
    box.Queue(open);
    box.Queue(IDNO);
    SendMessageA(GetDlgItem(dlg->m_hWnd, IDC_NEWPRJ_TEMPLATE_CHECK), BM_CLICK, 0, 0);
    ASSERT_EQ(2u, box.Count());
    EXPECT_EQ("The selected chip item KQ83-L64 does not match the template.\nDo you want to use this template?",
              box.Last().text);
    EXPECT_EQ(BST_UNCHECKED, IsDlgButtonChecked(dlg->m_hWnd, IDC_NEWPRJ_TEMPLATE_CHECK));
    EXPECT_EQ("KQ83-L64", Text(dlg.get(), IDC_NEWPRJ_PART));

    // Accepted: the combo holds the template's part numbers, and OK takes the template's kind.
    box.Clear();
    box.Queue(open);
    box.Queue(IDYES);
    SendMessageA(GetDlgItem(dlg->m_hWnd, IDC_NEWPRJ_TEMPLATE_CHECK), BM_CLICK, 0, 0);
    ASSERT_EQ(2u, box.Count());
    EXPECT_EQ(2, dlg->m_comboPart.GetCount());
    EXPECT_EQ(sample.Fixture("Sample.wbt"), Text(dlg.get(), IDC_NEWPRJ_TEMPLATE_PATH));
    CMenu menu;
    ASSERT_TRUE(dlg->BuildPartMenu(menu));
    EXPECT_EQ(std::vector<std::string>({"KV61A-S28", "KV61A-Q44"}), MenuItems(menu));
    Type(dlg.get(), "t");
    SetDlgItemTextA(dlg->m_hWnd, IDC_NEWPRJ_LOCATION, (dir.Path() + "\\t\\").c_str());
    box.Queue(IDOK);
    dlg->SendMessage(WM_COMMAND, IDOK);
    EXPECT_FALSE(dlg->IsWindowVisible());
    EXPECT_TRUE(dlg->m_bTemplate);
    EXPECT_EQ(1, dlg->m_nKind);
    EXPECT_EQ(sample.Fixture("Sample.wbt"), std::string(dlg->m_strTemplatePath));
}

// The menu's command: the dialog, then the project made through the project
// window in the folder chosen, its tree shown and the frame set up for it.
TEST_F(NewProject, TheCommandMakesTheProjectThroughTheProjectWindow)
{
    frame.p->m_pProjectMgr = pm->mgr;
    // The location the name proposes: the stored parent folder and the name.
    AfxGetApp()->WriteProfileString("Directory", "NewProject", (dir.Path() + "\\").c_str());
    std::string where = dir.Path() + "\\demo\\";
    vt::ModalAnswer names(IDOK);
    names.Type(IDC_NEWPRJ_NAME, "demo.wbi");
    box.Queue(names);
    box.Queue(IDOK);   // the missing folder is created
    frame.Command(ID_FILE_NEW_PROJECT);
    ASSERT_EQ(2u, box.Count()) << box.Last().text;
    EXPECT_EQ("New Project", box.Seen()[0].caption);
    for (int kind = 1; kind <= 5; ++kind)
        EXPECT_LE(1, pm->Calls("GetPartNumbersOfKind " + std::to_string(kind))) << kind;
    std::string part = (LPCSTR)pm->mgr->GetProject()->GetPartNumber();
    EXPECT_FALSE(part.empty());
    EXPECT_EQ(1, pm->Calls("CreateProject " + where + " demo " + part + " 1"));
    EXPECT_TRUE(frame.p->m_bProjectOpen);
    EXPECT_EQ(where + "demo.wbi", (LPCSTR)frame.p->m_strProjectPath);
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA((where + "demo.wbi").c_str()));
    EXPECT_FALSE(frame.p->GetProjectWnd()->IsWorkspaceEmpty());
    EXPECT_LE(1, pm->Calls("GetFilesToOpen " + where + "demo.wbi size"));
    ASSERT_FALSE(frame.p->m_listFindDir.IsEmpty());
    EXPECT_EQ(where.substr(0, where.size() - 1), (LPCSTR)frame.p->m_listFindDir.GetHead());

    // Cancelled, with a project open: the project is closed first and nothing is made.
    box.Clear();
    box.Queue(IDNO);   // the open project is not saved
    box.Queue(IDCANCEL);
    frame.Command(ID_FILE_NEW_PROJECT);
    ASSERT_EQ(2u, box.Count());
    EXPECT_EQ("New Project", box.Last().caption);
    EXPECT_FALSE(frame.p->m_bProjectOpen);
    EXPECT_EQ(1, pm->Calls("CreateProject " + where + " demo " + part + " 1"));
    frame.p->m_pProjectMgr = nullptr;
}

// A project the component cannot make (its disk is full) is reported, naming the
// project file and why; nothing is opened, no file is left and the frame's lists stay as they were.
TEST_F(NewProject, AProjectThatCannotBeMadeIsReportedAndNotOpened)
{
    frame.p->m_pProjectMgr = pm->mgr;
    vt::SmallDisk disk(64);
    if (!disk.Mounted())
        GTEST_SKIP() << "a full disk needs mounting a small tmpfs, which only root may do";
    disk.Fill();
    std::string where = disk.Path() + "\\";
    frame.p->m_strProjectPath = "";
    frame.p->m_listFindDir.RemoveAll();
    frame.p->m_listFindDir.AddTail("C:\\earlier");
    vt::ModalAnswer names(IDOK);
    names.Type(IDC_NEWPRJ_NAME, "demo.wbi").Type(IDC_NEWPRJ_LOCATION, where);
    box.Queue(names);
    frame.Command(ID_FILE_NEW_PROJECT);
    ASSERT_EQ(2u, box.Count()) << box.Last().text;
    EXPECT_EQ("Error: ", box.Last().caption);
    EXPECT_EQ("Unable to create project " + where + "demo.wbi !!\n" + vt::SystemErrorText(ERROR_DISK_FULL) +
                  "\nNo project was opened.",
              box.Last().text);
    EXPECT_FALSE(frame.p->m_bProjectOpen);
    EXPECT_TRUE(frame.p->GetProjectWnd()->IsWorkspaceEmpty());
    EXPECT_EQ("", std::string(frame.p->m_strProjectPath));
    EXPECT_EQ("", std::string(frame.p->GetProjectWnd()->m_strProjectFolder));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA((where + "demo.wbi").c_str()));
    EXPECT_EQ(0, pm->Calls("GetFilesToOpen " + where + "demo.wbi size"));
    ASSERT_EQ(1, frame.p->m_listFindDir.GetCount());
    EXPECT_EQ("C:\\earlier", std::string(frame.p->m_listFindDir.GetHead()));
    frame.p->m_listFindDir.RemoveAll();
    frame.p->m_pProjectMgr = nullptr;
}

}  // namespace
