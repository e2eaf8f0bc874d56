// A toolbar's title and buttons and the manager's options in saved layouts:
// the stored bytes, a fresh frame loading them as the IDE does, rebuilding by
// today's button map, damaged values, and the archive form.
#include "tests/framework/controls/toolbars/toolbar_fixture.h"
#include "framework/controls/toolbars/TWKCustomToolBarInfoEx.h"
#include "framework/controls/toolbars/TWKTwoPartBtn.h"
#include "framework/controls/toolbars/TWKWndBtn.h"
#include "framework/frames/TWKControlBarInfo.h"
#include "tests/harness/sent_count.h"
#include <algorithm>
#include <iomanip>
#include <map>

using namespace vt;

namespace {

// Command ids the maps and default bars use; saved records hold them as 4 little-endian bytes, so
// kPrint, 57607 or 0xE107, appears as 07e10000.
const UINT kUndo = 57643, kRedo = 57644, kFind = 57636, kNew = 57601, kSave = 57603, kPrint = 57607;
const UINT kBuild1 = 32821, kBuild2 = 32826, kBuild3 = 32854, kTool1 = 32901, kTool2 = 32902;
const UINT kFileBar = 0xE800, kBuildBar = 0xE805, kToolsBar = 0xE807;

// The IDE's split and combo buttons.
const TWKBtnMapEntry kIdeMap[] = {
    { BUTTON_CLASS(TWKTwoPartBtn), kUndo, 0, { 0x802B, 0x8028 } },
    { BUTTON_CLASS(TWKTwoPartBtn), kRedo, 0, { 0x802B, 0x8029 } },
    { BUTTON_CLASS(TWKComboBtn), kFind, TWK_TBBS_NOAUTODISABLE | TWK_TBBS_VCENTER,
      { 61847, CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL, 150 + 70 * 65536, 150 } },
    { nullptr, 0, 0, {} },
};
// The same commands, Find now a split button and Undo a plain one.
const TWKBtnMapEntry kOtherMap[] = {
    { BUTTON_CLASS(TWKTwoPartBtn), kFind, 0, { 0x802B, 0x8028 } },
    { BUTTON_CLASS(TWKTwoPartBtn), kRedo, 0, { 0x802B, 0x8029 } },
    { nullptr, 0, 0, {} },
};

// A 0 in these lists is a separator, which Buttons prints as "|"; 8, 4 and 2 are the counts passed
// to DefineDefaultToolBar, separators included.
const UINT kFileIDs[] = { kNew, kSave, 0, kUndo, kRedo, 0, kFind, kPrint };
const UINT kBuildIDs[] = { kBuild1, kBuild2, 0, kBuild3 };
const UINT kToolsIDs[] = { kTool1, kTool2 };

// Base name of the layout; each section name is this plus "-Summary", "-ToolBarManager" or
// "-BarN".
const char* const kProfile = "BarState\\ToolBarStateTest";

// Two lowercase hex digits per byte with nothing between, so the golden strings are compared after
// NoSpaces; setw lasts for one output only, hence it is set for every byte, or 0x07 would print as
// "7".
std::string Hex(const BYTE* p, size_t n)
{
    std::ostringstream out;
    for (size_t i = 0; i < n; i++)
        out << std::hex << std::setw(2) << std::setfill('0') << (int)p[i];
    return out.str();
}

// Lets golden byte strings be grouped by record with spaces for reading.
std::string NoSpaces(std::string s)
{
    s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
    return s;
}

// Every value of a profile section as name=value lines (binary in hex), in name order.
std::string SectionValues(const std::string& section)
{
    // MFC hands back an open key the caller must close; it is closed as soon as the subkey is
    // opened from it.
    HKEY hApp = AfxGetApp()->GetAppRegistryKey();
    HKEY hKey = nullptr;
    LONG r = RegOpenKeyExA(hApp, section.c_str(), 0, KEY_READ, &hKey);
    RegCloseKey(hApp);
    // A missing section gives "(none)", while a section that exists with no values gives "".
    if (r != ERROR_SUCCESS)
        return "(none)";
    std::vector<std::string> values;
    // Walks values by index until RegEnumValueA fails, normally when none are left.
    for (DWORD i = 0;; i++) {
        char name[256];
        BYTE data[1024];
        // cch and cb are in/out lengths that the call overwrites, so they are reset for each
        // value.
        DWORD cch = sizeof name, type = 0, cb = sizeof data;
        if (RegEnumValueA(hKey, i, name, &cch, nullptr, &type, data, &cb) != ERROR_SUCCESS)
            break;
        std::string v = std::string(name) + "=";
        // DWORDs print in decimal ("CoolLook=1"); strnlen bounded by cb drops the terminating
        // zero; any other type gets "b:" and hex, so an empty binary value reads "Buttons=b:".
        if (type == REG_DWORD)
            v += std::to_string(*reinterpret_cast<DWORD*>(data));
        else if (type == REG_SZ)
            v += std::string(reinterpret_cast<char*>(data), strnlen(reinterpret_cast<char*>(data), cb));
        else
            v += "b:" + Hex(data, cb);
        values.push_back(v);
    }
    RegCloseKey(hKey);
    // Sorting by name makes the text independent of the registry's enumeration order, e.g.
    // "CoolLook, LargeButtons, ToolTips".
    std::sort(values.begin(), values.end());
    std::string out;
    for (const auto& v : values)
        out += v + "\n";
    return out;
}

void DeleteSection(const std::string& section)
{
    // A null entry makes WriteProfileString delete the whole section.
    AfxGetApp()->WriteProfileString(section.c_str(), nullptr, nullptr);
}

void DeleteProfile(const std::string& profile)
{
    // Clears everything a layout may have written so a test starts from nothing; 32 bar sections
    // is the same bound SavedBars scans.
    DeleteSection(profile + "-Summary");
    DeleteSection(profile + "-ToolBarManager");
    for (int i = 0; i < 32; i++)
        DeleteSection(profile + "-Bar" + std::to_string(i));
}

// bTitle and bButtons tell an absent value from one stored empty, which the strings alone cannot.
struct SavedBar {
    bool bTitle = false;
    std::string strTitle;
    bool bButtons = false;
    std::string strButtons;   // hex
    std::string strAll;       // every value of the section
};

// The saved toolbars of a layout by bar id (the dock bars left out).
std::map<UINT, SavedBar> SavedBars(const std::string& profile)
{
    std::map<UINT, SavedBar> bars;
    CWinApp* pApp = AfxGetApp();
    for (int i = 0; i < 32; i++) {
        std::string section = profile + "-Bar" + std::to_string(i);
        UINT nID = pApp->GetProfileInt(section.c_str(), "BarID", 0);
        // A section without BarID reads 0; dock bars and other bar types have another TypeID and
        // are skipped.
        if (!nID || pApp->GetProfileInt(section.c_str(), "TypeID", 0) != TWK_BARTYPE_TOOLBAR)
            continue;
        SavedBar bar;
        // "\x01" is a default no stored title equals, so an absent Title is told apart from an
        // empty one.
        CString strTitle = pApp->GetProfileString(section.c_str(), "Title", "\x01");
        bar.bTitle = strTitle != "\x01";
        bar.strTitle = bar.bTitle ? (LPCSTR)strTitle : "";
        LPBYTE pData = nullptr;
        UINT nBytes = 0;
        // An empty binary value reads as absent through the profile: look at the registry.
        bar.strAll = SectionValues(section);
        bar.bButtons = bar.strAll.find("Buttons=b:") != std::string::npos;
        // GetProfileBinary allocates the copy with new[]; the caller frees it with delete[].
        if (pApp->GetProfileBinary(section.c_str(), "Buttons", &pData, &nBytes)) {
            bar.strButtons = Hex(pData, nBytes);
            delete[] pData;
        }
        // Keyed by bar id, so two sections naming the same bar leave only the later one.
        bars[nID] = bar;
    }
    return bars;
}

// Button classes of a bar as text, one letter each: s plain, t split, c combo, | separator.
std::string Classes(TWKCustomToolBar* pBar)
{
    // "?" marks a button whose type field says combo or split while the object is another class,
    // so such a mismatch fails the comparison.
    std::string s;
    for (int i = 0; i < pBar->GetButtonCount(); i++) {
        TWKStdBtn* pBtn = pBar->GetButton(i);
        if (pBtn->m_dwStyle & TBBS_SEPARATOR)
            s += '|';
        else if (pBtn->m_nType == TWK_BTN_COMBO)
            s += dynamic_cast<TWKComboBtn*>(pBtn) ? 'c' : '?';
        else if (pBtn->m_nType == TWK_BTN_TWOPART)
            s += dynamic_cast<TWKTwoPartBtn*>(pBtn) ? 't' : '?';
        else
            s += 's';
    }
    return s;
}

TWKComboBtn* FindCombo(TWKCustomToolBar* pBar)
{
    // CommandToIndex is negative when Find is absent, and the cast yields null when Find is not a
    // combo, as under kOtherMap, where it is a split button.
    int i = pBar->CommandToIndex(kFind);
    return i < 0 ? nullptr : dynamic_cast<TWKComboBtn*>(pBar->GetButton(i));
}

// A main frame set up as the IDE's: its map, images and default toolbars,
// none of them made yet.
struct IdeFrame {
    // A frame with a toolbar manager, 1000 by 600.
    ToolBarFrame f{ TRUE, 1000, 600 };
    TWKToolBarManager* pMgr = nullptr;
    explicit IdeFrame(const TWKBtnMapEntry* pMap = kIdeMap)
    {
        // If the frame did not load, pMgr stays null; every test asserts on f.p before using it.
        if (!f.p)
            return;
        pMgr = f.pMgr;
        // Only defines the bars; InitToolBars or LoadState builds them, and tests call one of
        // these before GetToolBar.
        EXPECT_TRUE(pMgr->LoadToolBarResource(IDR_TWK_TEST_TOOLBAR, 0));
        pMgr->SetButtonMap(pMap);
        pMgr->DefineDefaultToolBar(kFileBar, "File", 8, kFileIDs, CBRS_ALIGN_ANY, AFX_IDW_DOCKBAR_TOP, 0, TRUE, TRUE);
        pMgr->DefineDefaultToolBar(kBuildBar, "Build", 4, kBuildIDs, CBRS_ALIGN_ANY, AFX_IDW_DOCKBAR_TOP, 0, TRUE,
                                   TRUE);
        pMgr->DefineDefaultToolBar(kToolsBar, "Tools", 2, kToolsIDs, CBRS_ALIGN_ANY, AFX_IDW_DOCKBAR_TOP, kBuildBar,
                                   TRUE, TRUE);
    }
    // What the IDE does when it starts: the manager's section, then the layout.
    void Load(const char* profile)
    {
        // Manager options first, then the frame's layout; Save writes in the same order.
        pMgr->LoadState(profile);
        f.p->LoadBarState(profile);
        f.p->RecalcLayout();
    }
    void Save(const char* profile)
    {
        pMgr->SaveState(profile);
        f.p->SaveBarState(profile);
    }
};

// Customises the bars, saves, checks the stored bytes, reloads into a fresh frame and checks it
// saves the same bytes again.
TEST(ToolBarState, SavedBytesReloadIntoTheSameBarsAndSaveAgainIdentically)
{
    DeleteProfile(kProfile);
    std::map<UINT, SavedBar> first;
    std::string strManager;
    {
        IdeFrame ide;
        ASSERT_TRUE(ide.f.p);
        ide.pMgr->InitToolBars();
        TWKCustomToolBar* pFile = ide.pMgr->GetToolBar(kFileBar);
        TWKCustomToolBar* pBuild = ide.pMgr->GetToolBar(kBuildBar);
        TWKCustomToolBar* pTools = ide.pMgr->GetToolBar(kToolsBar);
        ASSERT_TRUE(pFile && pBuild && pTools);
        // Customised: Print moved to the front, Save removed, the combo sized to 120.
        pFile->RemoveButton(pFile->CommandToIndex(kPrint));
        pFile->InsertButton(0, kPrint, FALSE);
        pFile->RemoveButton(pFile->CommandToIndex(kSave));
        const BYTE width120[2] = { 120, 0 };
        ASSERT_TRUE(FindCombo(pFile));
        // Two little-endian bytes, 120 and 0, for width 120; saved as size 02 followed by 7800.
        FindCombo(pFile)->SetBtnInfo(2, width120);
        // An emptied bar must still save a Buttons value, empty, as the Tools golden expects.
        pTools->RemoveAllButtons();
        // The user bar takes TWK_IDW_FIRSTUSERBAR and the title "ToolBar1", as the goldens show.
        TWKCustomToolBar* pUser = ide.pMgr->CreateUserToolBar();
        ASSERT_TRUE(pUser);
        const UINT userIDs[] = { kBuild3, 0, kRedo };
        pUser->SetButtons(userIDs, 3);
        ide.f.p->DockControlBar(pUser, AFX_IDW_DOCKBAR_BOTTOM, nullptr);
        ide.pMgr->EnableCoolLook(TRUE);
        ide.f.p->RecalcLayout();
        ASSERT_EQ(std::string("57607 57601 | 57643 57644 | 57636"), Buttons(pFile));

        ide.Save(kProfile);
        first = SavedBars(kProfile);
        strManager = SectionValues(std::string(kProfile) + "-ToolBarManager");
    }
    // CoolLook is 1 from EnableCoolLook above; ToolTips and LargeButtons keep their defaults.
    EXPECT_EQ("CoolLook=1\nLargeButtons=0\nToolTips=1\n", strManager);
    // The three defaults plus the user bar; dock bars are left out by SavedBars.
    ASSERT_EQ(4u, first.size());
    // Each record is a 4-byte little-endian id, a size byte and that many data bytes: "24e1000002
    // 7800" is 0xE124, i.e. 57636 Find, with 2 bytes 0x0078, width 120; a separator is id 0, size
    // 0.
    struct Golden {
        UINT nID;
        const char* title;
        const char* buttons;
    } golden[] = {
        { kFileBar, "File",
          "07e1000000 01e1000000 0000000000 2be1000000 2ce1000000 0000000000 24e1000002 7800" },
        { kBuildBar, "Build", "35800000 00 3a80000000 0000000000 5680000000" },
        { kToolsBar, "Tools", "" },
        { TWK_IDW_FIRSTUSERBAR, "ToolBar1", "5680000000 0000000000 2ce1000000" },
    };
    for (const Golden& g : golden) {
        SCOPED_TRACE(g.title);
        const SavedBar& bar = first[g.nID];
        // Every toolbar needs both a Title and a Buttons value, the Tools bar's being empty.
        EXPECT_TRUE(bar.bTitle);
        EXPECT_EQ(g.title, bar.strTitle);
        EXPECT_TRUE(bar.bButtons);
        EXPECT_EQ(NoSpaces(g.buttons), bar.strButtons);
    }

    IdeFrame ide;
    ASSERT_TRUE(ide.f.p);
    // A fresh frame starts without cool look, so the TRUE after Load comes from the saved section.
    EXPECT_FALSE(ide.pMgr->IsCoolLook());
    ide.Load(kProfile);
    EXPECT_TRUE(ide.pMgr->IsCoolLook());
    EXPECT_TRUE(ide.pMgr->IsToolTips());
    EXPECT_FALSE(ide.pMgr->IsLargeBtns());
    // Classes come from kIdeMap in the new frame: Undo and Redo split, Find combo, all others
    // plain, though the bytes hold no class.
    struct Rebuilt {
        UINT nID;
        const char* buttons;
        const char* classes;
    } rebuilt[] = {
        { kFileBar, "57607 57601 | 57643 57644 | 57636", "ss|tt|c" },
        { kBuildBar, "32821 32826 | 32854", "ss|s" },
        { kToolsBar, "", "" },
        { TWK_IDW_FIRSTUSERBAR, "32854 | 57644", "s|t" },
    };
    for (const Rebuilt& r : rebuilt) {
        TWKCustomToolBar* pBar = ide.pMgr->GetToolBar(r.nID);
        ASSERT_TRUE(pBar) << r.nID;
        EXPECT_EQ(r.buttons, Buttons(pBar)) << r.nID;
        EXPECT_EQ(r.classes, Classes(pBar)) << r.nID;
    }
    TWKCustomToolBar* pUser = ide.pMgr->GetToolBar(TWK_IDW_FIRSTUSERBAR);
    CString strTitle;
    pUser->GetWindowText(strTitle);
    EXPECT_EQ(CString("ToolBar1"), strTitle);
    // The saved 120 must reach the width fields and the combo window itself.
    TWKComboBtn* pCombo = FindCombo(ide.pMgr->GetToolBar(kFileBar));
    ASSERT_TRUE(pCombo);
    EXPECT_EQ(120, pCombo->m_nWidth);
    EXPECT_EQ(120, pCombo->m_cx);
    CRect rect;
    pCombo->GetWindowRect(&rect);
    EXPECT_EQ(120, rect.Width());

    // A second save of the reloaded bars under another name must give the same values in every
    // section.
    const std::string again = std::string(kProfile) + "Again";
    DeleteProfile(again);
    ide.Save(again.c_str());
    std::map<UINT, SavedBar> second = SavedBars(again);
    ASSERT_EQ(first.size(), second.size());
    // second[...] would add an empty SavedBar for a missing id, so a lost bar fails the comparison
    // instead of crashing.
    for (const auto& bar : first) {
        EXPECT_EQ(bar.second.strAll, second[bar.first].strAll) << bar.first;
    }
    EXPECT_EQ(strManager, SectionValues(again + "-ToolBarManager"));
    DeleteProfile(kProfile);
    DeleteProfile(again);
}

// Overwrites each toolbar's Buttons with far more records than a toolbar may hold, then loads the
// layout.
TEST(ToolBarState, AButtonListLongerThanAnyToolBarIsRefusedAndTheBarKeepsItsButtons)
{
    const std::string profile = std::string(kProfile) + "Hostile";
    DeleteProfile(profile);
    {
        IdeFrame ide;
        ASSERT_TRUE(ide.f.p);
        ide.pMgr->InitToolBars();
        ide.Save(profile.c_str());
    }
    // The combo button's command 1,000 times in each toolbar: 5,000 bytes.
    std::vector<BYTE> hostile;
    // Each record is kFind's low and high byte, two zero bytes and size 0: 24 e1 00 00 00; 1000 of
    // them make 5,000 bytes.
    for (int i = 0; i < 1000; i++)
        hostile.insert(hostile.end(), { (BYTE)(kFind & 0xFF), (BYTE)(kFind >> 8), 0, 0, 0 });
    int nToolBars = 0;
    for (int i = 0; i < 32; i++) {
        std::string section = profile + "-Bar" + std::to_string(i);
        // Only toolbar sections are overwritten; there are three because this layout has no user
        // bar.
        if (AfxGetApp()->GetProfileInt(section.c_str(), "TypeID", 0) != TWK_BARTYPE_TOOLBAR)
            continue;
        AfxGetApp()->WriteProfileBinary(section.c_str(), "Buttons", hostile.data(), (UINT)hostile.size());
        nToolBars++;
    }
    ASSERT_EQ(3, nToolBars);

    IdeFrame ide;
    ASSERT_TRUE(ide.f.p);
    ide.Load(profile.c_str());
    // The lists are the defaults' from kFileIDs and the others: a refused list leaves buttons and
    // titles untouched.
    struct Kept {
        UINT nID;
        const char* title;
        const char* buttons;
    } kept[] = {
        { kFileBar, "File", "57601 57603 | 57643 57644 | 57636 57607" },
        { kBuildBar, "Build", "32821 32826 | 32854" },
        { kToolsBar, "Tools", "32901 32902" },
    };
    for (const Kept& k : kept) {
        TWKCustomToolBar* pBar = ide.pMgr->GetToolBar(k.nID);
        ASSERT_TRUE(pBar) << k.nID;
        EXPECT_EQ(k.buttons, Buttons(pBar)) << k.nID;
        CString strTitle;
        pBar->GetWindowText(strTitle);
        EXPECT_EQ(CString(k.title), strTitle);
    }
    DeleteProfile(profile);
}

// A layout loaded over the toolbars it was saved from leaves their buttons as they are: a
// hidden one stays hidden (the IDE hides the Tools toolbar's buttons of no tool: made anew at
// every debug start and leave, they all showed, the bar was laid out at its full width and
// they were hidden again), the box keeps its window and no toolbar changes its size. A list
// that differs from the bar's is still taken whole.
TEST(ToolBarState, ALayoutLoadedOverTheButtonsABarHoldsLeavesThemAsTheyAre)
{
    // Hides a Tools button, saves, then loads the same layout over the same bars while watching
    // for resizes.
    const std::string profile = std::string(kProfile) + "Held";
    DeleteProfile(profile);
    IdeFrame ide;
    ASSERT_TRUE(ide.f.p);
    ide.pMgr->InitToolBars();
    TWKCustomToolBar* pTools = ide.pMgr->GetToolBar(kToolsBar);
    TWKCustomToolBar* pFile = ide.pMgr->GetToolBar(kFileBar);
    ASSERT_TRUE(pTools && pFile && FindCombo(pFile));
    pTools->HideButton(1, TRUE);
    ide.f.p->RecalcLayout();
    ide.Save(profile.c_str());
    // The combo's window handle, to show the load reuses the window rather than making a new one.
    const HWND hBox = FindCombo(pFile)->m_hWnd;
    std::vector<UINT> sized;
    // Records the control id of every toolbar that gets WM_WINDOWPOSCHANGED without SWP_NOSIZE,
    // i.e. is resized, so a failure names the bar.
    vt::SentCount count([&](const CWPSTRUCT& msg) {
        const auto* wp = reinterpret_cast<const WINDOWPOS*>(msg.lParam);
        // FromHandlePermanent finds only windows with a permanent CWnd, and the cast keeps only
        // toolbars.
        auto* pBar = dynamic_cast<TWKCustomToolBar*>(CWnd::FromHandlePermanent(msg.hwnd));
        if (msg.message == WM_WINDOWPOSCHANGED && pBar && !(wp->flags & SWP_NOSIZE))
            sized.push_back((UINT)::GetDlgCtrlID(msg.hwnd));
        return false;
    });
    ide.Load(profile.c_str());
    EXPECT_EQ(std::vector<UINT>(), sized) << "toolbars sized again";
    // Button 1 is still hidden and button 0 still shown.
    EXPECT_NE(0u, pTools->GetButtonStyle(1) & TBBS_HIDDEN);
    EXPECT_EQ(0u, pTools->GetButtonStyle(0) & TBBS_HIDDEN);
    ASSERT_TRUE(FindCombo(pFile));
    EXPECT_EQ(hBox, FindCombo(pFile)->m_hWnd);

    // With a button gone the bar no longer matches the saved list, so the load puts both tools
    // back.
    pTools->RemoveButton(0);
    ide.Load(profile.c_str());
    EXPECT_EQ("32901 32902", Buttons(pTools));
    DeleteProfile(profile);
}

// The record's profile form on its own section.
struct ToolBarStateRecord : ::testing::Test {
    // One section shaped like a layout's bar section; SetUp and TearDown delete it so each test
    // starts with no values.
    const std::string section = "BarState\\ToolBarRecordTest-Bar0";
    void SetUp() override { DeleteSection(section); }
    void TearDown() override { DeleteSection(section); }
    void WriteButtons(const std::vector<BYTE>& bytes)
    {
        // data() of an empty vector may be null; a static byte gives a valid pointer for the
        // zero-length write.
        static BYTE none = 0;
        AfxGetApp()->WriteProfileBinary(section.c_str(), "Buttons", bytes.empty() ? &none : (LPBYTE)bytes.data(),
                                        (UINT)bytes.size());
    }
    // Records as decimal id, then ":" and hex data when the record has any, separated by spaces.
    static std::string Records(const TWKCustomToolBarInfoEx& info)
    {
        std::ostringstream out;
        for (INT_PTR i = 0; i < info.m_arrButtons.GetSize(); i++) {
            const TWKBtnInfo* p = info.m_arrButtons[i];
            out << (i ? " " : "") << p->m_nID;
            if (p->m_nSize)
                out << ":" << Hex(p->m_pData, p->m_nSize);
        }
        return out.str();
    }
};

TEST_F(ToolBarStateRecord, TitleOnlyWhenNotEmptyAndButtonsAlsoWhenEmpty)
{
    TWKCustomToolBarInfoEx info;
    EXPECT_TRUE(info.SaveState(section.c_str()));
    // An empty record still writes Buttons, as an empty binary value, but no Title.
    EXPECT_EQ("Buttons=b:\n", SectionValues(section));

    info.m_strTitle = "Mine";
    info.m_arrButtons.Add(new TWKBtnInfo(0x12345678, 0, nullptr));
    const BYTE data[3] = { 1, 2, 3 };
    info.m_arrButtons.Add(new TWKBtnInfo(0, 3, data));
    EXPECT_TRUE(info.SaveState(section.c_str()));
    // 0x12345678 is stored 78563412 with size 00; then id 0 as 00000000, size 03 and data 010203.
    EXPECT_EQ("Buttons=b:78563412000000000003010203\nTitle=Mine\n", SectionValues(section));

    TWKCustomToolBarInfoEx back;
    // The loaded title must replace this one.
    back.m_strTitle = "stale";
    EXPECT_TRUE(back.LoadState(section.c_str(), nullptr));
    EXPECT_EQ(CString("Mine"), back.m_strTitle);
    // 0x12345678 is 305419896 in decimal.
    EXPECT_EQ("305419896 0:010203", Records(back));
}

// Only whole records are taken from a damaged value; the rest is ignored.
TEST_F(ToolBarStateRecord, TruncatedAndLyingButtonsLoadTheWholeRecordsOnly)
{
    // a is Find with size 2 and data 7800; sep is a bare separator record.
    const std::vector<BYTE> a = { 0x24, 0xE1, 0, 0, 2, 0x78, 0x00 };
    const std::vector<BYTE> sep = { 0, 0, 0, 0, 0 };
    // x is taken by value, so each call returns a new joined vector.
    auto cat = [](std::vector<BYTE> x, const std::vector<BYTE>& y) {
        x.insert(x.end(), y.begin(), y.end());
        return x;
    };
    // Traces: "header cut" ends in 4 bytes, short of a header; "data cut" claims 2 data bytes with
    // 1 left; "size lies" claims 0xFF with 2 left; "first lies" claims 6 with 5 left; "too short"
    // has 3 bytes, no header.
    struct Case {
        const char* what;
        std::vector<BYTE> bytes;
        const char* records;
    } cases[] = {
        { "whole", cat(a, sep), "57636:7800 0" },
        { "empty", {}, "" },
        { "header cut", cat(cat(a, sep), { 1, 0, 0, 0 }), "57636:7800 0" },
        { "data cut", cat(sep, { 0x24, 0xE1, 0, 0, 2, 0x78 }), "0" },
        { "size lies", cat(a, { 9, 0, 0, 0, 0xFF, 1, 2 }), "57636:7800" },
        { "first lies", { 9, 0, 0, 0, 6, 1, 2, 3, 4, 5 }, "" },
        { "too short", { 1, 2, 3 }, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteButtons(c.bytes);
        TWKCustomToolBarInfoEx info;
        EXPECT_TRUE(info.LoadState(section.c_str(), nullptr));
        EXPECT_EQ(c.records, Records(info));
        // No Title value is written, so the title stays empty.
        EXPECT_TRUE(info.m_strTitle.IsEmpty());
    }
}

TEST_F(ToolBarStateRecord, AListUpToTheLimitLoadsAndOneBeyondIsRefused)
{
    // Each record is a bare header of zero bytes, i.e. a separator, so n records take n times
    // TWK_BTNINFO_HEADER bytes.
    for (int n : { TWK_MAX_TOOLBAR_BUTTONS, TWK_MAX_TOOLBAR_BUTTONS + 1 }) {
        std::vector<BYTE> bytes((size_t)n * TWK_BTNINFO_HEADER, 0);   // separators
        WriteButtons(bytes);
        TWKCustomToolBarInfoEx info;
        info.LoadState(section.c_str(), nullptr);
        bool bBeyond = n > TWK_MAX_TOOLBAR_BUTTONS;
        // Beyond the limit the list is refused whole: the flag is set and no records are kept, not
        // a shortened list.
        EXPECT_EQ(bBeyond, (bool)info.m_bRefused) << n;
        EXPECT_EQ(bBeyond ? 0 : n, (int)info.m_arrButtons.GetSize()) << n;

        // The archive form: a count beyond the limit is a damaged archive.
        CMemFile file;
        {
            // Leaving this scope destroys the archive, which flushes it into the file before the
            // seek back.
            CArchive ar(&file, CArchive::store);
            // Written by hand in the form Serialize reads: title, DWORD count, then DWORD id and
            // BYTE size per record.
            ar << CString("T") << (DWORD)n;
            for (int i = 0; i < n; i++)
                ar << (DWORD)0 << (BYTE)0;
        }
        file.SeekToBegin();
        CArchive ar(&file, CArchive::load);
        TWKCustomToolBarInfoEx back;
        bool bThrown = false;
        // MFC throws exceptions as heap pointers, freed with Delete().
        try {
            back.Serialize(ar, nullptr);
        } catch (CArchiveException* e) {
            bThrown = true;
            e->Delete();
        }
        EXPECT_EQ(bBeyond, bThrown) << n;
        // When the archive is refused, nothing is kept.
        EXPECT_EQ(bBeyond ? 0 : n, (int)back.m_arrButtons.GetSize()) << n;
    }
}

TEST_F(ToolBarStateRecord, ArchiveFormRoundTripsAndHoldsTheDocumentedLayout)
{
    TWKCustomToolBarInfoEx info;
    info.m_strTitle = "Find";
    // 0x012C little-endian, i.e. 300.
    const BYTE width[2] = { 0x2C, 0x01 };
    info.m_arrButtons.Add(new TWKBtnInfo(kFind, 2, width));
    info.m_arrButtons.Add(new TWKBtnInfo(0, 0, nullptr));
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        info.Serialize(ar, nullptr);
    }
    UINT nLen = (UINT)file.GetLength();
    // Detach takes the buffer out of the file; the caller frees it with free(), as at the end.
    BYTE* pBytes = file.Detach();
    // The title as the archive writes strings (a length byte here), a 32-bit
    // count, then id, size and data per record.
    EXPECT_EQ("0446696e64" "02000000" "24e10000" "02" "2c01" "00000000" "00", Hex(pBytes, nLen));

    // The file reads the attached buffer without freeing it, so pBytes is still freed below.
    CMemFile in(pBytes, nLen);
    TWKCustomToolBarInfoEx back;
    {
        CArchive ar(&in, CArchive::load);
        back.Serialize(ar, nullptr);
    }
    EXPECT_EQ(CString("Find"), back.m_strTitle);
    EXPECT_EQ("57636:2c01 0", Records(back));
    free(pBytes);
}

// A bare toolbar with the File bar's id, titled "Created" so a restore's effect on the title can
// be seen.
struct ToolBarStateInfo : ::testing::Test {
    IdeFrame ide;
    TWKCustomToolBar* pBar = nullptr;
    void SetUp() override
    {
        ASSERT_TRUE(ide.f.p);
        pBar = ide.f.NewBar(kFileBar);
        ASSERT_TRUE(pBar);
        pBar->SetWindowText("Created");
    }
    // Hands a record of these buttons to the bar as a layout restore does.
    void Restore(const char* title, std::initializer_list<std::pair<UINT, std::vector<BYTE>>> buttons)
    {
        // Builds the record a layout restore would hand over; the size is cast to BYTE.
        TWKControlBarInfo info;
        auto* pEx = new TWKCustomToolBarInfoEx;
        pEx->m_strTitle = title;
        for (const auto& b : buttons)
            pEx->m_arrButtons.Add(new TWKBtnInfo(b.first, (BYTE)b.second.size(), b.second.data()));
        info.m_pInfoEx = pEx;
        pBar->SetBarInfoEx(&info, ide.f.p);
        ide.f.p->RecalcLayout();
    }
};

TEST_F(ToolBarStateInfo, TheCurrentMapDecidesTheClassAndOnlyAPlausibleWidthIsTaken)
{
    // Under kIdeMap the combo entry carries 150 and 70; the cases show 150 as the fallback width
    // and 70 as the smallest taken.
    const int cxScreen = ::GetSystemMetrics(SM_CXSCREEN);
    const int cxTooWide = cxScreen + 1;
    // A width below 70, zero, wider than the screen, missing or not exactly two bytes falls back
    // to 150.
    struct Case {
        const char* what;
        std::vector<BYTE> data;
        int nWidth;
    } cases[] = {
        { "sized", { 100, 0 }, 100 },
        { "smallest", { 70, 0 }, 70 },
        { "below smallest", { 69, 0 }, 150 },
        { "zero", { 0, 0 }, 150 },
        { "wider than the screen", { (BYTE)(cxTooWide & 0xFF), (BYTE)(cxTooWide >> 8) }, 150 },
        { "no data", {}, 150 },
        { "wrong size", { 100, 0, 0 }, 150 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An empty title leaves the window text as it is, as the check after the loop shows.
        Restore("", { { kFind, c.data } });
        TWKComboBtn* pCombo = FindCombo(pBar);
        ASSERT_TRUE(pCombo);
        EXPECT_EQ(c.nWidth, pCombo->m_nWidth);
        EXPECT_EQ(c.nWidth, pCombo->m_cx);
    }
    CString strTitle;
    pBar->GetWindowText(strTitle);
    EXPECT_EQ(CString("Created"), strTitle);

    // Saved under one map, restored under another: the classes of today.
    Restore("Renamed", { { kFind, { 100, 0 } }, { 0, {} }, { kUndo, {} }, { kRedo, {} } });
    EXPECT_EQ("c|tt", Classes(pBar));
    pBar->GetWindowText(strTitle);
    EXPECT_EQ(CString("Renamed"), strTitle);
    // Under kOtherMap, Find is split and Undo plain, so the saved width data no longer make Find a
    // combo.
    ide.pMgr->SetButtonMap(kOtherMap);
    Restore("", { { kFind, { 100, 0 } }, { 0, {} }, { kUndo, {} }, { kRedo, {} } });
    EXPECT_EQ("57636 | 57643 57644", Buttons(pBar));
    EXPECT_EQ("t|st", Classes(pBar));
    EXPECT_EQ(nullptr, FindCombo(pBar));

    // And the record the bar gives back holds what it shows.
    TWKControlBarInfo info;
    // The title is still "Renamed" because the last restore's empty title changed nothing.
    pBar->GetBarInfoEx(&info);
    auto* pEx = dynamic_cast<TWKCustomToolBarInfoEx*>(info.m_pInfoEx);
    ASSERT_TRUE(pEx);
    EXPECT_EQ(CString("Renamed"), pEx->m_strTitle);
    EXPECT_EQ("57636 0 57643 57644", ToolBarStateRecord::Records(*pEx));
}

// Options before any load, after a load of a missing section, after a load of a stored section,
// and which bar types get a toolbar record.
TEST(ToolBarStateManager, OptionsSectionAndBarTypes)
{
    const std::string profile = "BarState\\ManagerOptionsTest";
    DeleteProfile(profile);
    IdeFrame ide;
    ASSERT_TRUE(ide.f.p);
    // Before any load; a missing section keeps them and still builds the defaults.
    EXPECT_TRUE(ide.pMgr->IsToolTips());
    EXPECT_FALSE(ide.pMgr->IsCoolLook());
    EXPECT_FALSE(ide.pMgr->IsLargeBtns());
    ide.pMgr->EnableLargeBtns(TRUE);
    // Loading a missing section keeps LargeButtons as set just before and still builds the default
    // bars.
    ide.pMgr->LoadState(profile.c_str());
    EXPECT_TRUE(ide.pMgr->IsToolTips());
    EXPECT_FALSE(ide.pMgr->IsCoolLook());
    EXPECT_TRUE(ide.pMgr->IsLargeBtns());
    TWKCustomToolBar* pFile = ide.pMgr->GetToolBar(kFileBar);
    ASSERT_TRUE(pFile);
    EXPECT_TRUE(ide.pMgr->GetToolBar(kToolsBar));

    // A stored section is applied to the bars.
    const std::string section = profile + "-ToolBarManager";
    AfxGetApp()->WriteProfileInt(section.c_str(), "ToolTips", 0);
    AfxGetApp()->WriteProfileInt(section.c_str(), "CoolLook", 1);
    AfxGetApp()->WriteProfileInt(section.c_str(), "LargeButtons", 0);
    ide.pMgr->LoadState(profile.c_str());
    EXPECT_FALSE(ide.pMgr->IsToolTips());
    EXPECT_TRUE(ide.pMgr->IsCoolLook());
    EXPECT_FALSE(ide.pMgr->IsLargeBtns());
    // The loaded options reach the bars: tooltips off clears CBRS_TOOLTIPS, cool look sets
    // CBX_COOLLOOK and CBX_GRIPPER.
    EXPECT_EQ(0u, pFile->GetBarStyle() & CBRS_TOOLTIPS);
    EXPECT_EQ((DWORD)(CBX_COOLLOOK | CBX_GRIPPER), pFile->GetExBarStyle() & (CBX_COOLLOOK | CBX_GRIPPER));
    ide.pMgr->SaveState(profile.c_str());
    // All three options are written, sorted by name here.
    EXPECT_EQ("CoolLook=1\nLargeButtons=0\nToolTips=0\n", SectionValues(section));
    DeleteProfile(profile);

    // Only toolbar and menu bar types get a toolbar record; the other types do not.
    struct { UINT nType; bool bEx; } types[] = {
        { TWK_BARTYPE_TOOLBAR, true }, { TWK_BARTYPE_MENUBAR, true }, { 0, false }, { 14945, false } };
    for (const auto& t : types) {
        TWKControlBarInfo info;
        info.m_nTypeID = t.nType;
        TWKControlBarInfoEx* pEx = ide.pMgr->CreateBarInfoEx(&info);
        EXPECT_EQ(t.bEx, dynamic_cast<TWKCustomToolBarInfoEx*>(pEx) != nullptr) << t.nType;
        // The caller owns what CreateBarInfoEx returns; deleting null when none is made does
        // nothing.
        delete pEx;
    }
}

} // namespace
