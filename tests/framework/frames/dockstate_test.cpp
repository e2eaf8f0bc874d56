#include "tests/framework/frames/layout_fixture.h"
#include "framework/frames/TWKControlBarManager.h"
#include "framework/frames/TWKDockContext.h"
#include "framework/frames/TWKDockState.h"
#include "framework/frames/TWKMDIChildWnd.h"
#include "framework/frames/TWKMiniDockFrameWnd.h"
#include "framework/frames/TWKStatusBar.h"
#include "framework/persist/TWKStateStore.h"
#include "tests/harness/sent_count.h"
#include <algorithm>
#include <cstring>
#include <iomanip>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

using namespace vt::layout;

// One line per section written under a profile name, in section order
// ("-Bar0", "-Bar1", ..., "-Summary"), each value as name:type=value in name
// order (d a DWORD, s a string, b bytes in hex); the profile name is left out.
std::vector<std::string> Dump(const std::string& profile)
{
    std::vector<std::string> lines;
    size_t slash = profile.rfind('\\');
    std::string parent = profile.substr(0, slash), stem = profile.substr(slash + 1) + "-";
    HKEY hApp = AfxGetApp()->GetAppRegistryKey();
    HKEY hParent = nullptr;
    LONG r = RegOpenKeyExA(hApp, parent.c_str(), 0, KEY_READ, &hParent);
    RegCloseKey(hApp);
    if (r != ERROR_SUCCESS)
        return lines;
    std::vector<std::pair<int, std::string>> sections;
    char name[256];
    for (DWORD i = 0;; i++) {
        DWORD cch = sizeof name;
        if (RegEnumKeyExA(hParent, i, name, &cch, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        std::string s(name);
        if (s.compare(0, stem.size(), stem) != 0)
            continue;
        std::string rest = s.substr(stem.size());
        int order = rest.compare(0, 3, "Bar") == 0 ? atoi(rest.c_str() + 3) : 1 << 30;
        sections.push_back({order, s});
    }
    std::sort(sections.begin(), sections.end());
    for (const auto& section : sections) {
        HKEY hKey = nullptr;
        if (RegOpenKeyExA(hParent, section.second.c_str(), 0, KEY_READ, &hKey) != ERROR_SUCCESS)
            continue;
        std::vector<std::string> values;
        for (DWORD i = 0;; i++) {
            DWORD cch = sizeof name, type = 0, cb = 512;
            BYTE data[512];
            if (RegEnumValueA(hKey, i, name, &cch, nullptr, &type, data, &cb) != ERROR_SUCCESS)
                break;
            std::string v = std::string(name) + ":";
            if (type == REG_DWORD && cb == 4)
                v += "d=" + std::to_string((int)*reinterpret_cast<DWORD*>(data));
            else if (type == REG_SZ)
                v += "s=" + std::string(reinterpret_cast<char*>(data), cb ? strnlen((char*)data, cb) : 0);
            else
                v += "b=" + Hex(data, cb);
            values.push_back(v);
        }
        RegCloseKey(hKey);
        std::sort(values.begin(), values.end());
        std::string line = section.second.substr(stem.size() - 1);
        for (const std::string& v : values)
            line += " " + v;
        lines.push_back(line);
    }
    RegCloseKey(hParent);
    return lines;
}

// A dump line against a golden one, token by token; "*" after '=' takes any value.
bool Matches(const std::string& line, const std::string& golden)
{
    std::istringstream a(line), b(golden);
    std::string x, y;
    for (;;) {
        bool bx = (bool)(a >> x), by = (bool)(b >> y);
        if (bx != by)
            return false;
        if (!bx)
            return true;
        if (y.size() >= 2 && y.compare(y.size() - 2, 2, "=*") == 0) {
            if (x.compare(0, y.size() - 1, y, 0, y.size() - 1) != 0)
                return false;
        } else if (x != y) {
            return false;
        }
    }
}

// A profile name of this process's own: one test may run in several
// processes at once, all on one registry.
std::string ProfileOf(const char* name)
{
    return std::string("BarState\\") + name + "." + std::to_string(::GetCurrentProcessId());
}

void DeleteProfile(const std::string& profile)
{
    CWinApp* pApp = AfxGetApp();
    pApp->WriteProfileString((profile + "-Summary").c_str(), nullptr, nullptr);
    for (int i = 0; i < 32; i++)
        pApp->WriteProfileString((profile + "-Bar" + std::to_string(i)).c_str(), nullptr, nullptr);
}

void WriteInts(const std::string& section, std::initializer_list<std::pair<const char*, int>> values)
{
    for (const auto& v : values)
        AfxGetApp()->WriteProfileInt(section.c_str(), v.first, v.second);
}

const std::string kProfile = ProfileOf("LayoutTest");

// What the saved sections hold, the summary apart (it names the screen);
// "=*" values are positions and lengths the platform's metrics decide.
const char* const kGolden[] = {
    "-Bar0 Bar#0:d=59152 Bar#10:d=0 Bar#1:d=0 Bar#2:d=124689 Bar#3:d=0 Bar#4:d=124690 Bar#5:d=0 "
    "Bar#6:d=59155 Bar#7:d=0 Bar#8:d=0 Bar#9:d=59156 BarID:d=59419 Bars:d=11 ClassName:s= "
    "DockingStyle:d=0 ExStyle:d=0 MDIChild:d=0 MRUDockingState:d=0 MRUFloatCX:d=0 MRUFloatCY:d=0 "
    "MRUHorzDockCX:d=0 MRUHorzDockCY:d=0 MRUVertDockCX:d=0 MRUVertDockCY:d=0 PctWidth:s=0 "
    "PrevFloating:d=0 ResourceID:d=0 Style:d=0 TypeID:d=0 WindowName:s=",
    "-Bar1 Bar#0:d=59140 Bar#1:d=0 BarID:d=59422 Bars:d=2 ClassName:s= DockingStyle:d=0 ExStyle:d=0 "
    "MDIChild:d=0 MRUDockingState:d=0 MRUFloatCX:d=0 MRUFloatCY:d=0 MRUHorzDockCX:d=0 MRUHorzDockCY:d=0 "
    "MRUVertDockCX:d=0 MRUVertDockCY:d=0 PctWidth:s=0 PrevFloating:d=0 ResourceID:d=0 Style:d=0 "
    "TypeID:d=0 WindowName:s=",
    "-Bar2 Bar#0:d=59139 Bar#1:d=59141 Bar#2:d=0 BarID:d=59420 Bars:d=3 ClassName:s= DockingStyle:d=0 "
    "ExStyle:d=0 MDIChild:d=0 MRUDockingState:d=0 MRUFloatCX:d=0 MRUFloatCY:d=0 MRUHorzDockCX:d=0 "
    "MRUHorzDockCY:d=0 MRUVertDockCX:d=0 MRUVertDockCY:d=0 PctWidth:s=0 PrevFloating:d=0 ResourceID:d=0 "
    "Style:d=0 TypeID:d=0 WindowName:s=",
    "-Bar3 BarID:d=59393 ClassName:s=TWKCustomStatusBar DockingStyle:d=0 ExStyle:d=0 MDIChild:d=0 "
    "MRUDockingState:d=0 MRUFloatCX:d=0 MRUFloatCY:d=0 MRUHorzDockCX:d=0 MRUHorzDockCY:d=0 "
    "MRUVertDockCX:d=0 MRUVertDockCY:d=0 PctWidth:s=1000000 PrevFloating:d=0 ResourceID:d=0 Style:d=32768 "
    "TypeID:d=0 WindowName:s=Press F1 for Help",
    "-Bar4 BarID:d=59140 ClassName:s=TWKControlBar Docking:d=1 DockingStyle:d=61440 ExStyle:d=3889 "
    "MDIChild:d=0 MRUDockBottomPos:d=* MRUDockID:d=59422 MRUDockLeftPos:d=* MRUDockRightPos:d=* "
    "MRUDockTopPos:d=* MRUDockingState:d=0 MRUFloatCX:d=300 MRUFloatCY:d=180 MRUFloatStyle:d=0 "
    "MRUFloatXPos:d=-1 MRUFloatYPos:d=-1 MRUHorzDockCX:d=* MRUHorzDockCY:d=130 MRUVertDockCX:d=300 "
    "MRUVertDockCY:d=180 PctWidth:s=1000000 PrevFloating:d=0 ResourceID:d=0 Style:d=36624 TypeID:d=0 "
    "WindowName:s=Bar XPos:d=* YPos:d=*",
    "-Bar5 BarID:d=59139 ClassName:s=TWKControlBar Docking:d=1 DockingStyle:d=61440 ExStyle:d=3889 "
    "MDIChild:d=0 MRUDockBottomPos:d=* MRUDockID:d=59420 MRUDockLeftPos:d=* MRUDockRightPos:d=* "
    "MRUDockTopPos:d=* MRUDockingState:d=0 MRUFloatCX:d=300 MRUFloatCY:d=180 MRUFloatStyle:d=0 "
    "MRUFloatXPos:d=-1 MRUFloatYPos:d=-1 MRUHorzDockCX:d=300 MRUHorzDockCY:d=180 MRUVertDockCX:d=240 "
    "MRUVertDockCY:d=* PctWidth:s=750000 PrevFloating:d=0 ResourceID:d=0 Style:d=7952 TypeID:d=0 "
    "WindowName:s=Bar XPos:d=* YPos:d=*",
    "-Bar6 BarID:d=59141 ClassName:s=TWKControlBar Docking:d=1 DockingStyle:d=61440 ExStyle:d=3889 "
    "MDIChild:d=0 MRUDockBottomPos:d=* MRUDockID:d=59420 MRUDockLeftPos:d=* MRUDockRightPos:d=* "
    "MRUDockTopPos:d=* MRUDockingState:d=0 MRUFloatCX:d=300 MRUFloatCY:d=180 MRUFloatStyle:d=0 "
    "MRUFloatXPos:d=-1 MRUFloatYPos:d=-1 MRUHorzDockCX:d=300 MRUHorzDockCY:d=180 MRUVertDockCX:d=240 "
    "MRUVertDockCY:d=* PctWidth:s=250000 PrevFloating:d=0 ResourceID:d=0 Style:d=7952 TypeID:d=0 "
    "WindowName:s=Bar XPos:d=* YPos:d=*",
    "-Bar7 BarID:d=59152 ClassName:s=TWKControlBar Docking:d=1 DockingStyle:d=61440 ExStyle:d=3889 "
    "MDIChild:d=0 MRUDockBottomPos:d=* MRUDockID:d=59419 MRUDockLeftPos:d=* MRUDockRightPos:d=* "
    "MRUDockTopPos:d=* MRUDockingState:d=0 MRUFloatCX:d=300 MRUFloatCY:d=180 MRUFloatStyle:d=0 "
    "MRUFloatXPos:d=-1 MRUFloatYPos:d=-1 MRUHorzDockCX:d=* MRUHorzDockCY:d=40 MRUVertDockCX:d=300 "
    "MRUVertDockCY:d=180 PctWidth:s=1000000 PrevFloating:d=0 ResourceID:d=0 Style:d=12048 TypeID:d=0 "
    "Visible:d=0 WindowName:s=Bar XPos:d=* YPos:d=*",
    "-Bar8 BarID:d=59153 ClassName:s=TWKControlBar Docking:d=1 DockingStyle:d=61440 ExStyle:d=3889 "
    "MDIChild:d=0 MRUDockBottomPos:d=* MRUDockID:d=59419 MRUDockLeftPos:d=* MRUDockRightPos:d=* "
    "MRUDockTopPos:d=* MRUDockingState:d=0 MRUFloatCX:d=300 MRUFloatCY:d=180 MRUFloatStyle:d=0 "
    "MRUFloatXPos:d=-1 MRUFloatYPos:d=-1 MRUHorzDockCX:d=* MRUHorzDockCY:d=40 MRUVertDockCX:d=300 "
    "MRUVertDockCY:d=180 PctWidth:s=1000000 PrevFloating:d=0 ResourceID:d=0 Style:d=12049 TypeID:d=0 "
    "WindowName:s=Bar XPos:d=* YPos:d=*",
    "-Bar9 BarID:d=59154 ClassName:s=TWKControlBar Docking:d=1 DockingStyle:d=61440 ExStyle:d=3889 "
    "MDIChild:d=0 MRUDockBottomPos:d=* MRUDockID:d=59419 MRUDockLeftPos:d=* MRUDockRightPos:d=* "
    "MRUDockTopPos:d=* MRUDockingState:d=0 MRUFloatCX:d=300 MRUFloatCY:d=180 MRUFloatStyle:d=0 "
    "MRUFloatXPos:d=* MRUFloatYPos:d=* MRUHorzDockCX:d=* MRUHorzDockCY:d=40 MRUVertDockCX:d=300 "
    "MRUVertDockCY:d=180 PctWidth:s=1000000 PrevFloating:d=0 ResourceID:d=0 Style:d=7953 TypeID:d=0 "
    "WindowName:s=Bar XPos:d=* YPos:d=*",
    "-Bar10 BarID:d=59155 ClassName:s=TWKControlBar Docking:d=1 DockingStyle:d=61440 ExStyle:d=3889 "
    "MDIChild:d=0 MRUDockBottomPos:d=* MRUDockID:d=59419 MRUDockLeftPos:d=* MRUDockRightPos:d=* "
    "MRUDockTopPos:d=* MRUDockingState:d=0 MRUFloatCX:d=300 MRUFloatCY:d=180 MRUFloatStyle:d=0 "
    "MRUFloatXPos:d=-1 MRUFloatYPos:d=-1 MRUHorzDockCX:d=* MRUHorzDockCY:d=40 MRUVertDockCX:d=300 "
    "MRUVertDockCY:d=180 PctWidth:s=1000000 PrevFloating:d=0 ResourceID:d=0 Style:d=12048 TypeID:d=0 "
    "WindowName:s=Bar XPos:d=* YPos:d=*",
    "-Bar11 BarID:d=59156 ClassName:s=TWKControlBar Docking:d=1 DockingStyle:d=61440 ExStyle:d=3889 "
    "MDIChild:d=0 MRUDockBottomPos:d=* MRUDockID:d=59419 MRUDockLeftPos:d=* MRUDockRightPos:d=* "
    "MRUDockTopPos:d=* MRUDockingState:d=0 MRUFloatCX:d=300 MRUFloatCY:d=180 MRUFloatStyle:d=0 "
    "MRUFloatXPos:d=-1 MRUFloatYPos:d=-1 MRUHorzDockCX:d=* MRUHorzDockCY:d=40 MRUVertDockCX:d=300 "
    "MRUVertDockCY:d=180 PctWidth:s=1000000 PrevFloating:d=0 ResourceID:d=0 Style:d=12048 TypeID:d=0 "
    "WindowName:s=Bar XPos:d=* YPos:d=*",
    "-Bar12 Bar#0:d=59153 Bar#1:d=0 BarID:d=59423 Bars:d=2 ClassName:s= DockingStyle:d=0 ExStyle:d=0 "
    "Floating:d=1 Horz:d=1 MDIChild:d=0 MRUDockingState:d=0 MRUFloatCX:d=0 MRUFloatCY:d=0 "
    "MRUHorzDockCX:d=0 MRUHorzDockCY:d=0 MRUVertDockCX:d=0 MRUVertDockCY:d=0 PctWidth:s=0 "
    "PrevFloating:d=0 ResourceID:d=0 Style:d=0 TypeID:d=0 WindowName:s= XPos:d=* YPos:d=*",
    "-Bar13 Bar#0:d=59154 Bar#1:d=0 BarID:d=59423 Bars:d=2 ClassName:s= DockingStyle:d=0 ExStyle:d=0 "
    "Floating:d=1 Horz:d=0 MDIChild:d=1 MDIChildWindowPlacement:b=* MRUDockingState:d=0 MRUFloatCX:d=0 "
    "MRUFloatCY:d=0 MRUHorzDockCX:d=0 MRUHorzDockCY:d=0 MRUVertDockCX:d=0 MRUVertDockCY:d=0 PctWidth:s=0 "
    "PrevFloating:d=0 ResourceID:d=0 Style:d=0 TypeID:d=0 WindowName:s= XPos:d=* YPos:d=*",

};

TEST(SavedLayout, MainFrameWritesItsBarsAsPinned)
{
    LayoutFrame lf;
    ASSERT_NE(nullptr, lf.f.p);
    lf.Arrange();
    DeleteProfile(kProfile);
    lf.f.p->SaveBarState(kProfile.c_str());
    std::vector<std::string> dump = Dump(kProfile);

    std::vector<std::string> golden(std::begin(kGolden), std::end(kGolden));
    golden.push_back("-Summary Bars:d=14 ScreenCX:d=" + std::to_string(::GetSystemMetrics(SM_CXSCREEN))
                     + " ScreenCY:d=" + std::to_string(::GetSystemMetrics(SM_CYSCREEN)));
    ASSERT_EQ(golden.size(), dump.size());
    for (size_t i = 0; i < dump.size(); i++)
        EXPECT_TRUE(Matches(dump[i], golden[i])) << "\n   got: " << dump[i] << "\nwanted: " << golden[i];

    // The floating dock bar's point is its own corner, the floating frame's client origin.
    CPoint pt(0, 0);
    ::ClientToScreen(lf.FloatFrame(kFloat)->m_hWnd, &pt);
    EXPECT_NE(std::string::npos, dump[12].find(" XPos:d=" + std::to_string(pt.x) + " YPos:d=" + std::to_string(pt.y)));
    // The host's placement as the system gives it, 44 bytes.
    WINDOWPLACEMENT wp = { sizeof wp };
    ASSERT_TRUE(::GetWindowPlacement(lf.FloatFrame(kInMain)->m_hWnd, &wp));
    EXPECT_NE(std::string::npos, dump[13].find("MDIChildWindowPlacement:b=" + Hex((BYTE*)&wp, 44) + " "));
    DeleteProfile(kProfile);
}

// The maximized position of a placement is the system's: one set through
// SetWindowPlacement may come back other than the (-1, -1) of a window never
// placed. Everything else of the placement must survive.
std::vector<std::string> WithoutMaxPosition(std::vector<std::string> dump)
{
    for (std::string& line : dump) {
        size_t at = line.find("MDIChildWindowPlacement:b=");
        if (at != std::string::npos)
            line.replace(at + 26 + 2 * offsetof(WINDOWPLACEMENT, ptMaxPosition), 16, 16, 'x');
    }
    return dump;
}

TEST(SavedLayout, FreshFrameLoadsTheLayoutBackAndSavesItByteForByte)
{
    const std::string kRoundTrip = ProfileOf("LayoutRoundTrip");
    std::vector<std::string> first;
    LayoutFrame::Seen before;
    // A bar floated by the user and one floated by the loader get the same frame.
    const DWORD kFrameStyles = WS_THICKFRAME | MFS_THICKFRAME | MFS_4THICKFRAME;
    DWORD frameStyle = 0;
    {
        LayoutFrame lf;
        ASSERT_NE(nullptr, lf.f.p);
        lf.Arrange();
        DeleteProfile(kRoundTrip);
        lf.f.p->SaveBarState(kRoundTrip.c_str());
        first = Dump(kRoundTrip);
        before = lf.Look();
        frameStyle = lf.FloatFrame(kFloat)->GetStyle() & kFrameStyles;
    }
    LayoutFrame lf;
    ASSERT_NE(nullptr, lf.f.p);
    lf.Defaults();
    lf.f.p->LoadBarState(kRoundTrip.c_str());
    vt::PumpMessages();
    LayoutFrame::Seen after = lf.Look();
    auto masked = [](std::string s) { return s.replace(2 * offsetof(WINDOWPLACEMENT, ptMaxPosition), 16, 16, 'x'); };
    before.hostPlacement = masked(before.hostPlacement);
    after.hostPlacement = masked(after.hostPlacement);
    EXPECT_EQ(before, after);
    EXPECT_TRUE(lf.FloatFrame(kFloat)->IsKindOf(RUNTIME_CLASS(TWKMiniDockFrameWnd)));
    EXPECT_TRUE(lf.FloatFrame(kFloat)->IsWindowVisible());
    EXPECT_EQ(frameStyle, lf.FloatFrame(kFloat)->GetStyle() & kFrameStyles);
    EXPECT_TRUE(lf.FloatFrame(kInMain)->IsKindOf(RUNTIME_CLASS(TWKControlBarMDIChildWnd)));
    EXPECT_TRUE(lf.FloatFrame(kInMain)->IsWindowVisible());
    EXPECT_FALSE(lf.bars[kHidden]->IsWindowVisible());
    EXPECT_EQ(vt::kIdeExStyle, lf.bars[0xE703]->GetExBarStyle());

    const std::string again = ProfileOf("LayoutAgain");
    DeleteProfile(again);
    lf.f.p->SaveBarState(again.c_str());
    EXPECT_EQ(WithoutMaxPosition(first), WithoutMaxPosition(Dump(again)));
    DeleteProfile(kRoundTrip);
    DeleteProfile(again);
}

BOOL CALLBACK CountWindow(HWND, LPARAM l)
{
    ++*reinterpret_cast<int*>(l);
    return TRUE;
}

BOOL CALLBACK CountWindowAndChildren(HWND hWnd, LPARAM l)
{
    CountWindow(hWnd, l);
    ::EnumChildWindows(hWnd, CountWindow, l);
    return TRUE;
}

// Every window of this thread, top-level and child.
int ThreadWindowCount()
{
    int n = 0;
    ::EnumThreadWindows(::GetCurrentThreadId(), CountWindowAndChildren, reinterpret_cast<LPARAM>(&n));
    return n;
}

TEST(SavedLayout, LoadingALayoutAgainReplacesTheOneBefore)
{
    const std::string kReload = ProfileOf("LayoutReload");
    LayoutFrame lf;
    ASSERT_NE(nullptr, lf.f.p);
    lf.Arrange();
    DeleteProfile(kReload);
    lf.f.p->SaveBarState(kReload.c_str());
    lf.f.p->LoadBarState(kReload.c_str());
    vt::PumpMessages();
    const int nOnce = ThreadWindowCount();
    const LayoutFrame::Seen once = lf.Look();
    for (int nLoads = 2; nLoads <= 5; nLoads++) {
        lf.f.p->LoadBarState(kReload.c_str());
        vt::PumpMessages();
        EXPECT_EQ(nOnce, ThreadWindowCount()) << "after " << nLoads << " loads";
    }
    EXPECT_EQ(once, lf.Look());
    EXPECT_TRUE(lf.FloatFrame(kFloat)->IsWindowVisible());
    EXPECT_TRUE(lf.FloatFrame(kInMain)->IsWindowVisible());
    DeleteProfile(kReload);
}

// A layout loaded over the one the frame shows (as a debug start or leave does for every bar
// the two layouts agree on) moves, shows and hides no docked bar before the frame's layout
// places them: each was moved to where it stood and shown or hidden as it was, a round of
// messages a bar. A floating bar stays in its frame (a frame was made for it at every load, and
// the one before destroyed); a hidden one comes back where it was left, not a pixel off (it crept
// across the screen a pixel a load), and what is saved again is what was saved.
TEST(SavedLayout, ALayoutLoadedOverTheSameLeavesEveryBarWhereItIs)
{
    const std::string profile = ProfileOf("LayoutSame");
    LayoutFrame lf;
    ASSERT_NE(nullptr, lf.f.p);
    lf.Arrange();
    lf.f.p->ShowControlBar(lf.bars[kFloat], FALSE, FALSE);
    DeleteProfile(profile);
    lf.f.p->SaveBarState(profile.c_str());
    const std::vector<std::string> saved = WithoutMaxPosition(Dump(profile));
    auto look = [&] {
        LayoutFrame::Seen seen = lf.Look();
        seen.hostPlacement.replace(2 * offsetof(WINDOWPLACEMENT, ptMaxPosition), 16, 16, 'x');
        return seen;
    };
    const LayoutFrame::Seen before = look();
    const HWND hFloat = lf.FloatFrame(kFloat)->GetSafeHwnd();
    for (int nLoad = 1; nLoad <= 3; nLoad++) {
        SCOPED_TRACE(nLoad);
        std::vector<std::string> touched;
        vt::SentCount count([&](const CWPSTRUCT& msg) {
            auto* pBar = dynamic_cast<CControlBar*>(CWnd::FromHandlePermanent(msg.hwnd));
            if (msg.message == WM_WINDOWPOSCHANGING && pBar && !pBar->IsDockBar() && !pBar->IsFloating()
                && !lf.f.p->m_bInRecalcLayout)
                touched.push_back(lf.names.count(pBar) ? lf.names[pBar] : std::to_string(::GetDlgCtrlID(msg.hwnd)));
            return false;
        });
        lf.f.p->LoadBarState(profile.c_str());
        vt::PumpMessages();
        EXPECT_EQ(std::vector<std::string>(), touched);
        EXPECT_EQ(before, look());
        EXPECT_EQ(hFloat, lf.FloatFrame(kFloat)->GetSafeHwnd());
        lf.f.p->SaveBarState(profile.c_str());
        EXPECT_EQ(saved, WithoutMaxPosition(Dump(profile)));
    }
    DeleteProfile(profile);
}

// The section of the profile holding the bar's record; empty when none does.
std::string SectionOf(const std::string& profile, UINT nID)
{
    for (int i = 0; i < 32; i++) {
        std::string section = profile + "-Bar" + std::to_string(i);
        if ((UINT)AfxGetApp()->GetProfileInt(section.c_str(), "BarID", 0) == nID)
            return section;
    }
    return "";
}

// A switch to another layout and back (entering and leaving debug mode) saves what was saved:
// a side the layout left empty (whose record is not written) comes back empty, without the
// places the other layout's floating bars left there; and a floating bar's remembered dock
// place beyond the screen (it was laid out there before it floated) is saved as a load takes
// it, at the screen's edge, where it was saved beyond it and loaded back at the edge.
TEST(SavedLayout, ASwitchToAnotherLayoutAndBackSavesWhatWasSaved)
{
    const std::string other = ProfileOf("SwitchOther"), edit = ProfileOf("SwitchEdit");
    LayoutFrame lf;
    ASSERT_NE(nullptr, lf.f.p);
    lf.Arrange();
    DeleteProfile(other);
    lf.f.p->SaveBarState(other.c_str());
    ASSERT_NE("0 0", vt::ArrayText(lf.f.Dock(AFX_IDW_DOCKBAR_TOP), lf.names).substr(0, 3));
    // The top side emptied: its bars to the left, the floating bars' places there gone.
    for (UINT nID : { kHidden, kRowA, kRowB })
        lf.f.p->DockControlBar(lf.bars[nID], AFX_IDW_DOCKBAR_LEFT);
    CPtrArray& top = lf.f.Dock(AFX_IDW_DOCKBAR_TOP)->m_arrBars;
    top.RemoveAll();
    top.Add(nullptr);
    const SIZE screen = { ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN) };
    lf.bars[kFloat]->m_pDockContext->m_rectMRUDockPos.SetRect(1, screen.cy + 300, 700, screen.cy + 480);
    lf.f.p->RecalcLayout();
    DeleteProfile(edit);
    lf.f.p->SaveBarState(edit.c_str());
    const std::vector<std::string> saved = WithoutMaxPosition(Dump(edit));
    ASSERT_EQ("", SectionOf(edit, AFX_IDW_DOCKBAR_TOP));
    const std::string floatSection = SectionOf(edit, kFloat);
    const int nClipY = screen.cy - ::GetSystemMetrics(SM_CYICON);
    EXPECT_EQ(nClipY, (int)AfxGetApp()->GetProfileInt(floatSection.c_str(), "MRUDockTopPos", 0));
    EXPECT_EQ(nClipY + 180, (int)AfxGetApp()->GetProfileInt(floatSection.c_str(), "MRUDockBottomPos", 0));

    lf.f.p->LoadBarState(other.c_str());
    vt::PumpMessages();
    lf.f.p->LoadBarState(edit.c_str());
    vt::PumpMessages();
    EXPECT_EQ("0", vt::ArrayText(lf.f.Dock(AFX_IDW_DOCKBAR_TOP), lf.names));
    lf.f.p->SaveBarState(edit.c_str());
    EXPECT_EQ(saved, WithoutMaxPosition(Dump(edit)));
    DeleteProfile(other);
    DeleteProfile(edit);
}

// The sections a save or a load left are taken again without reading them only while nothing
// below their key changed: a value another writer set there (a second IDE) is taken by the
// next load, as is one set between two loads.
TEST(SavedLayout, AValueWrittenBesideTheLayoutIsTakenByTheNextLoad)
{
    const std::string profile = ProfileOf("LayoutBeside");
    LayoutFrame lf;
    ASSERT_NE(nullptr, lf.f.p);
    lf.Arrange();
    DeleteProfile(profile);
    lf.f.p->SaveBarState(profile.c_str());
    std::string section;
    for (int i = 0; i < 32 && section.empty(); i++) {
        const std::string name = profile + "-Bar" + std::to_string(i);
        if (AfxGetApp()->GetProfileInt(name.c_str(), "BarID", 0) == (int)kRowA)
            section = name;
    }
    ASSERT_FALSE(section.empty());
    for (BOOL bVisible : { FALSE, TRUE, FALSE }) {
        SCOPED_TRACE(bVisible);
        AfxGetApp()->WriteProfileInt(section.c_str(), "Visible", bVisible);
        lf.f.p->LoadBarState(profile.c_str());
        EXPECT_EQ(bVisible, lf.bars[kRowA]->IsVisible());
    }
    DeleteProfile(profile);
}

// A record saved and loaded alone.
struct Record {
    static const std::string& Profile()
    {
        static const std::string profile = ProfileOf("PctTest");
        return profile;
    }
    static std::string Pct(float f)
    {
        TWKControlBarInfo info;
        info.m_nBarID = 0xE710;
        info.m_fPctWidth = f;
        EXPECT_TRUE(info.SaveState(Profile().c_str(), 0));
        return std::string(AfxGetApp()->GetProfileString((Profile() + "-Bar0").c_str(), "PctWidth"));
    }
    static float Load(const char* pszPct)
    {
        AfxGetApp()->WriteProfileString((Profile() + "-Bar0").c_str(), "PctWidth", pszPct);
        TWKControlBarInfo info;
        TWKDockState state;
        info.LoadState(Profile().c_str(), 0, &state);
        return info.m_fPctWidth;
    }
};

TEST(SavedLayout, PctWidthIsMillionthsReadBackToTheNearestFloatAndWrittenBackUnchanged)
{
    struct { float f; const char* written; } writes[] = {
        { 0.5f, "500000" }, { 0.95f, "950000" }, { 1.0f / 3, "333333" }, { 0.75f, "750000" }, { 0.25f, "250000" },
        { 1.0f, "1000000" }, { 0.0f, "0" },
    };
    for (auto& c : writes)
        EXPECT_EQ(c.written, Record::Pct(c.f)) << c.f;
    struct { const char* stored; float f; } reads[] = {
        { "500000", 0.5f }, { "333333", 0.333333f }, { "-250000", 0.0f }, { "", 0.0f }, { "abc", 0.0f },
        { "12abc", 0.000012f },
    };
    for (auto& c : reads)
        EXPECT_EQ(c.f, Record::Load(c.stored)) << c.stored;
    // Load then save gives the stored text back, however often: no drift.
    for (const char* stored : { "99", "1", "333333", "949999", "999999", "500001", "1000000", "123457" }) {
        std::string s = stored;
        for (int save = 0; save < 3; save++)
            s = Record::Pct(Record::Load(s.c_str()));
        EXPECT_EQ(stored, s);
    }
    // Every millionth of the whole range comes back as it went in.
    int nDrifting = 0;
    for (int n = 0; n <= 1000000; n++)
        if (TWKDockState::PctToMillionths(TWKDockState::MillionthsToPct(n)) != n)
            nDrifting++;
    EXPECT_EQ(0, nDrifting);
    DeleteProfile(Record::Profile());
}

TEST(SavedLayout, CleanBarIDsKeepsPlaceholdersOnlyInTheLastDockBar)
{
    const DWORD top = AFX_IDW_DOCKBAR_TOP, left = AFX_IDW_DOCKBAR_LEFT, P = 0x10000;
    struct Case {
        const char* what;
        UINT nMRUDockID;                       // of bar 0xE710
        std::vector<DWORD> top, left;          // before
        std::vector<DWORD> topAfter, leftAfter;
    } cases[] = {
        { "placeholder outside the last dock bar becomes a break, then trimmed", top,
          { 0xE703, 0, 0xE710 + P, 0 }, { 0xE710 + P, 0, 0xE704, 0 },
          { 0xE703, 0, 0xE710 + P, 0 }, { 0, 0, 0xE704, 0 } },
        { "the last entry is left alone", top,
          { 0xE703, 0 }, { 0xE704, 0xE710 + P },
          { 0xE703, 0 }, { 0xE704, 0xE710 + P, 0 } },
        { "without a last dock bar every placeholder goes", 0,
          { 0xE710 + P, 0xE703, 0 }, { 0xE704, 0, 0xE710 + P, 0 },
          { 0, 0xE703, 0 }, { 0xE704, 0 } },
        { "later duplicates become breaks", top,
          { 0xE703, 0xE704, 0, 0xE703, 0, 0xE704 }, {},
          { 0xE703, 0xE704, 0 }, {} },
        { "trailing breaks trimmed to one, a list of breaks to none", top,
          { 0xE703, 0, 0, 0 }, { 0, 0, 0 },
          { 0xE703, 0 }, {} },
    };
    for (const Case& c : cases) {
        TWKDockState state;
        auto* pBar = new TWKControlBarInfo;
        pBar->m_nBarID = 0xE710;
        pBar->m_uMRUDockID = c.nMRUDockID;
        auto* pTop = new TWKControlBarInfo;
        pTop->m_nBarID = top;
        auto* pLeft = new TWKControlBarInfo;
        pLeft->m_nBarID = left;
        for (DWORD id : c.top)
            pTop->m_arrBarID.Add(id);
        for (DWORD id : c.left)
            pLeft->m_arrBarID.Add(id);
        state.m_arrBarInfo.Add(pTop);
        state.m_arrBarInfo.Add(pBar);
        state.m_arrBarInfo.Add(pLeft);
        state.CleanBarIDs();
        auto ids = [](TWKControlBarInfo* p) {
            return std::vector<DWORD>(p->m_arrBarID.GetData(), p->m_arrBarID.GetData() + p->m_arrBarID.GetSize());
        };
        EXPECT_EQ(c.topAfter, ids(pTop)) << c.what;
        EXPECT_EQ(c.leftAfter, ids(pLeft)) << c.what;
        EXPECT_TRUE(ids(pBar).empty()) << c.what;
    }
}

TEST(SavedLayout, LoadedPointsFollowTheScreenAndStayOnIt)
{
    const int cx = ::GetSystemMetrics(SM_CXSCREEN), cy = ::GetSystemMetrics(SM_CYSCREEN);
    const CPoint clip(cx - ::GetSystemMetrics(SM_CXICON), cy - ::GetSystemMetrics(SM_CYICON));
    const std::string profile = ProfileOf("ScaleTest");
    struct Case {
        const char* what;
        int savedCX, savedCY;          // 0: not written
        CPoint pos, floatPos;
        CRect dock;
        CPoint posAfter, floatPosAfter;
        CRect dockAfter;
    } cases[] = {
        { "saved on 1024 x 768", 1024, 768, {512, 384}, {100, 60}, {256, 0, 356, 40},
          {::MulDiv(512, cx, 1024), ::MulDiv(384, cy, 768)}, {::MulDiv(100, cx, 1024), ::MulDiv(60, cy, 768)},
          {::MulDiv(256, cx, 1024), 0, ::MulDiv(256, cx, 1024) + 100, 40} },
        { "no screen size saved", 0, 0, {512, 384}, {100, 60}, {256, 0, 356, 40},
          {512, 384}, {100, 60}, {256, 0, 356, 40} },
        { "only the width saved", 1024, 0, {512, 384}, {100, 60}, {256, 0, 356, 40},
          {512, 384}, {100, 60}, {256, 0, 356, 40} },
        { "beyond the screen", cx, cy, {cx + 100, cy + 50}, {cx, 10}, {cx + 10, cy + 20, cx + 60, cy + 60},
          {clip.x, clip.y}, {clip.x, 10}, {clip.x, clip.y, clip.x + 50, clip.y + 40} },
        { "unset stays unset", 1024, 768, {-1, -1}, {0, 0}, {0, 0, 0, 0},
          {-1, -1}, {0, 0}, {0, 0, 0, 0} },
    };
    for (const Case& c : cases) {
        DeleteProfile(profile);
        std::string summary = profile + "-Summary", bar = profile + "-Bar0";
        WriteInts(summary, { {"Bars", 1} });
        if (c.savedCX)
            WriteInts(summary, { {"ScreenCX", c.savedCX} });
        if (c.savedCY)
            WriteInts(summary, { {"ScreenCY", c.savedCY} });
        WriteInts(bar, { {"BarID", 0xE710}, {"XPos", c.pos.x}, {"YPos", c.pos.y}, {"Docking", 1},
                         {"MRUDockLeftPos", c.dock.left}, {"MRUDockTopPos", c.dock.top},
                         {"MRUDockRightPos", c.dock.right}, {"MRUDockBottomPos", c.dock.bottom},
                         {"MRUFloatXPos", c.floatPos.x}, {"MRUFloatYPos", c.floatPos.y} });
        TWKDockState state;
        ASSERT_TRUE(state.LoadState(profile.c_str()));
        ASSERT_EQ(1, state.m_arrBarInfo.GetSize()) << c.what;
        TWKControlBarInfo* p = state.GetInfo(0);
        EXPECT_EQ(c.posAfter, p->m_pointPos) << c.what;
        EXPECT_EQ(c.floatPosAfter, p->m_ptMRUFloatPos) << c.what;
        EXPECT_EQ(c.dockAfter, p->m_rectMRUDockPos) << c.what;
    }
    DeleteProfile(profile);
}

TEST(SavedLayout, FloatingFrameSavedOnASmallerScreenLandsScaled)
{
    LayoutFrame lf;
    ASSERT_NE(nullptr, lf.f.p);
    lf.Defaults();
    const std::string profile = ProfileOf("ScaleFrame");
    DeleteProfile(profile);
    WriteInts(profile + "-Summary", { {"Bars", 1}, {"ScreenCX", 1024}, {"ScreenCY", 768} });
    WriteInts(profile + "-Bar0", { {"BarID", AFX_IDW_DOCKBAR_FLOAT}, {"Floating", 1}, {"Horz", 1}, {"XPos", 512},
                                   {"YPos", 384}, {"Bars", 2}, {"Bar#0", (int)kFloat}, {"Bar#1", 0} });
    lf.f.p->LoadBarState(profile.c_str());
    ASSERT_TRUE(lf.bars[kFloat]->IsFloating());
    CPoint pt(0, 0);
    ::ClientToScreen(lf.FloatFrame(kFloat)->m_hWnd, &pt);
    const int cx = ::GetSystemMetrics(SM_CXSCREEN), cy = ::GetSystemMetrics(SM_CYSCREEN);
    EXPECT_EQ(CPoint(::MulDiv(512, cx, 1024), ::MulDiv(384, cy, 768)), pt);   // (640, 512) on 1280 x 1024
    EXPECT_TRUE(lf.FloatFrame(kFloat)->IsWindowVisible());
    EXPECT_EQ(-1, lf.f.Dock(AFX_IDW_DOCKBAR_TOP)->FindBar(lf.bars[kFloat]));
    DeleteProfile(profile);
}

// A frame whose MDI hosts cannot be made.
class CNoHostFrame : public vt::CTestMainFrame
{
public:
    int m_nAsked = 0;
    CFrameWnd* CreateMDIFloatingFrame(DWORD, CControlBar*) override
    {
        m_nAsked++;
        return nullptr;
    }
};

TEST(SavedLayout, RecordsWhoseBarsCannotBeFoundOrMadeAreDropped)
{
    LayoutFrame lf;
    ASSERT_NE(nullptr, lf.f.p);
    lf.Defaults();
    const std::string profile = ProfileOf("ClassTest");
    DeleteProfile(profile);
    struct { UINT nID; const char* cls; } records[] = {
        { 0xE720, "TWKNoSuchBar" },          // the module has no such class
        { 0xE721, "TWKControlBarInfoEx" },   // creatable, but no bar
        { 0xE722, "twkcontrolbar" },         // names are compared exactly
        { 0xE723, "TWKControlBar" },         // made again
    };
    int n = 0;
    for (auto& r : records) {
        std::string section = profile + "-Bar" + std::to_string(n++);
        WriteInts(section, { {"BarID", (int)r.nID}, {"Style", CBRS_ALIGN_TOP | CBRS_TOOLTIPS},
                             {"ExStyle", (int)vt::kIdeExStyle}, {"DockingStyle", CBRS_ORIENT_HORZ} });
        AfxGetApp()->WriteProfileString(section.c_str(), "ClassName", r.cls);
        AfxGetApp()->WriteProfileString(section.c_str(), "WindowName", "Made");
    }
    WriteInts(profile + "-Bar4", { {"BarID", AFX_IDW_DOCKBAR_TOP}, {"Bars", 8}, {"Bar#0", 0xE720}, {"Bar#1", 0},
                                   {"Bar#2", 0xE721}, {"Bar#3", 0}, {"Bar#4", 0xE723}, {"Bar#5", 0},
                                   {"Bar#6", 0xE722}, {"Bar#7", 0} });
    WriteInts(profile + "-Summary", { {"Bars", 5} });
    lf.f.p->LoadBarState(profile.c_str());

    for (UINT nID : { 0xE720u, 0xE721u, 0xE722u })
        EXPECT_EQ(nullptr, lf.f.p->GetControlBar(nID)) << std::hex << nID;
    CControlBar* pMade = lf.f.p->GetControlBar(0xE723);
    ASSERT_NE(nullptr, pMade);
    ASSERT_EQ(1, lf.f.p->m_listBarInfo.GetCount());
    EXPECT_EQ(pMade, lf.f.p->m_listBarInfo.GetHead());
    EXPECT_TRUE(pMade->IsKindOf(RUNTIME_CLASS(TWKControlBar)));
    EXPECT_EQ(WS_CHILD, pMade->GetStyle() & (WS_CHILD | WS_POPUP));
    CString strText;
    pMade->GetWindowText(strText);
    EXPECT_EQ(CString("Made"), strText);
    EXPECT_NE(nullptr, pMade->m_pDockContext);   // docking enabled when made
    EXPECT_EQ((DWORD)CBRS_ORIENT_HORZ, pMade->m_dwDockStyle);   // then the record's sides
    EXPECT_EQ(vt::kIdeExStyle, static_cast<TWKControlBar*>(pMade)->GetExBarStyle());
    lf.names[pMade] = "made";
    // The rows of the bars that are gone went with them; the frame's bars the layout does not
    // list stay in the dock bar they were in, each in a row of its own after the layout's.
    EXPECT_EQ("0 made 0 out 0 proj 0 prev 0 H 0 F 0 M 0 A 0 B 0",
              vt::ArrayText(lf.f.Dock(AFX_IDW_DOCKBAR_TOP), lf.names));
    DeleteProfile(profile);
}

TEST(SavedLayout, FloatingRecordWhoseHostCannotBeMadeIsDropped)
{
    auto* pFrame = new CNoHostFrame;
    ASSERT_TRUE(pFrame->LoadFrame(vt::kTestFrameID));
    pFrame->EnableDocking(CBRS_ALIGN_ANY);
    pFrame->SetWindowPos(nullptr, 0, 0, 800, 600, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    vt::MainFrame f(pFrame);
    TWKControlBar* pInMain = f.Bar(kInMain);
    TWKControlBar* pFloat = f.Bar(kFloat);
    pFrame->DockControlBar(pInMain, AFX_IDW_DOCKBAR_TOP);
    pFrame->DockControlBar(pFloat, AFX_IDW_DOCKBAR_TOP);
    const std::string profile = ProfileOf("HostTest");
    DeleteProfile(profile);
    WriteInts(profile + "-Bar0", { {"BarID", AFX_IDW_DOCKBAR_FLOAT}, {"Floating", 1}, {"MDIChild", 1}, {"XPos", 0},
                                   {"YPos", 0}, {"Bars", 2}, {"Bar#0", (int)kInMain}, {"Bar#1", 0} });
    WriteInts(profile + "-Bar1", { {"BarID", AFX_IDW_DOCKBAR_FLOAT}, {"Floating", 1}, {"XPos", 200},
                                   {"YPos", 200}, {"Bars", 2}, {"Bar#0", (int)kFloat}, {"Bar#1", 0} });
    WriteInts(profile + "-Summary", { {"Bars", 2} });
    pFrame->LoadBarState(profile.c_str());
    EXPECT_EQ(1, pFrame->m_nAsked);
    // The bar stays where it was; the other record still applies.
    EXPECT_EQ(f.Dock(AFX_IDW_DOCKBAR_TOP), pInMain->m_pDockBar);
    EXPECT_FALSE(pInMain->IsFloating());
    EXPECT_TRUE(pFloat->IsFloating());
    EXPECT_EQ(nullptr, ::GetWindow(pFrame->m_hWndMDIClient, GW_CHILD));
    DeleteProfile(profile);
}

TEST(SavedLayout, HostOfAHiddenBarComesBackHidden)
{
    const std::string profile = ProfileOf("HiddenHost");
    DeleteProfile(profile);
    WINDOWPLACEMENT saved = { sizeof saved };
    {
        LayoutFrame lf;
        ASSERT_NE(nullptr, lf.f.p);
        lf.Defaults();
        lf.f.p->FloatControlBarAsMDIChild(lf.bars[kInMain], CPoint(-1, -1));
        lf.f.p->ShowControlBar(lf.bars[kInMain], FALSE, FALSE);
        ASSERT_FALSE(lf.FloatFrame(kInMain)->IsWindowVisible());
        ::GetWindowPlacement(lf.FloatFrame(kInMain)->m_hWnd, &saved);
        lf.f.p->SaveBarState(profile.c_str());
    }
    LayoutFrame lf;
    ASSERT_NE(nullptr, lf.f.p);
    lf.Defaults();
    lf.f.p->LoadBarState(profile.c_str());
    CWnd* pHost = lf.FloatFrame(kInMain);
    ASSERT_TRUE(pHost->IsKindOf(RUNTIME_CLASS(TWKControlBarMDIChildWnd)));
    EXPECT_FALSE(lf.bars[kInMain]->IsVisible());
    EXPECT_FALSE(pHost->IsWindowVisible());
    WINDOWPLACEMENT wp = { sizeof wp };
    ::GetWindowPlacement(pHost->m_hWnd, &wp);
    // In its place; its size follows the bar when the bar is shown again.
    EXPECT_EQ(CRect(saved.rcNormalPosition).TopLeft(), CRect(wp.rcNormalPosition).TopLeft());
    DeleteProfile(profile);
}

TEST(SavedLayout, DamagedCountsEndAtTheFirstMissingEntry)
{
    const std::string profile = ProfileOf("CountTest");
    CWinApp* pApp = AfxGetApp();
    struct Case {
        const char* what;
        int nBars, nIds;                       // counts written
        int nSections, nIdKeys;                // what exists
        int nRecords, nIdsRead;                // what is loaded
    } cases[] = {
        { "as written", 2, 3, 2, 3, 2, 3 },
        { "huge counts", 0x7FFFFFFF, 0x7FFFFFFF, 2, 3, 2, 3 },
        { "counts above what is there", 9, 7, 2, 3, 2, 3 },
        { "negative counts", -5, -3, 2, 3, 0, 0 },
        { "negative id count", 2, -3, 2, 3, 2, 0 },
    };
    for (const Case& c : cases) {
        DeleteProfile(profile);
        WriteInts(profile + "-Summary", { {"Bars", c.nBars} });
        for (int i = 0; i < c.nSections; i++) {
            std::string section = profile + "-Bar" + std::to_string(i);
            WriteInts(section, { {"BarID", AFX_IDW_DOCKBAR_TOP + i}, {"Bars", c.nIds} });
            for (int j = 0; j < c.nIdKeys; j++)
                WriteInts(section, { {("Bar#" + std::to_string(j)).c_str(), 0xE710 + j} });
        }
        TWKDockState state;
        ASSERT_TRUE(state.LoadState(profile.c_str()));
        ASSERT_EQ(c.nRecords, state.m_arrBarInfo.GetSize()) << c.what;
        for (INT_PTR i = 0; i < state.m_arrBarInfo.GetSize(); i++)
            EXPECT_EQ(c.nIdsRead, state.GetInfo(i)->m_arrBarID.GetSize()) << c.what;
        // Looking for the end made no section of its own.
        HKEY hApp = pApp->GetAppRegistryKey(), hKey = nullptr;
        EXPECT_NE(ERROR_SUCCESS, RegOpenKeyExA(hApp, (profile + "-Bar2").c_str(), 0, KEY_READ, &hKey)) << c.what;
        if (hKey)
            RegCloseKey(hKey);
        RegCloseKey(hApp);
    }
    DeleteProfile(profile);
}

// Only a whole placement is taken, and its place as the screen can show it: one nothing of
// which could be seen is not taken, one larger than the screen or beyond it comes onto it.
TEST(SavedLayout, OnlyAFortyFourBytePlacementIsTaken)
{
    const std::string profile = ProfileOf("PlacementTest");
    WINDOWPLACEMENT wp = { sizeof wp, 0, SW_SHOWNORMAL, {-1, -1}, {-1, -1}, {30, 40, 330, 240} };
    const int cx = GetSystemMetrics(SM_CXVIRTUALSCREEN), cy = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    struct { const char* what; UINT nBytes; BOOL bMDIChild; BOOL bTaken; CRect stored, taken; } cases[] = {
        { "44 bytes", 44, TRUE, TRUE, {}, {30, 40, 330, 240} },
        { "40 bytes", 40, TRUE, FALSE },
        { "48 bytes", 48, TRUE, FALSE },
        { "none", 0, TRUE, FALSE },
        { "not an MDI child", 44, FALSE, FALSE },
        { "inverted", 44, TRUE, FALSE, {330, 240, 30, 40} },
        { "empty", 44, TRUE, FALSE, {30, 40, 30, 240} },
        { "beyond the screen", 44, TRUE, TRUE, {100000, 100000, 100300, 100200}, {cx - 300, cy - 200, cx, cy} },
        { "larger than the screen", 44, TRUE, TRUE, {-50, 40, 100000, 100000}, {0, 0, cx, cy} },
    };
    for (auto& c : cases) {
        DeleteProfile(profile);
        wp.rcNormalPosition = c.stored.IsRectNull() ? CRect(30, 40, 330, 240) : c.stored;
        std::string section = profile + "-Bar0";
        WriteInts(section, { {"BarID", AFX_IDW_DOCKBAR_FLOAT}, {"Floating", 1}, {"MDIChild", c.bMDIChild} });
        BYTE bytes[48] = {};
        memcpy(bytes, &wp, sizeof wp);
        if (c.nBytes)
            AfxGetApp()->WriteProfileBinary(section.c_str(), "MDIChildWindowPlacement", bytes, c.nBytes);
        TWKControlBarInfo info;
        TWKDockState state;
        info.LoadState(profile.c_str(), 0, &state);
        EXPECT_EQ(c.bTaken, info.HasMDIPlacement()) << c.what;
        if (c.bTaken) {
            EXPECT_EQ(c.taken, CRect(info.m_wpMDIChild.rcNormalPosition)) << c.what;
        }
    }
    wp.rcNormalPosition = CRect(30, 40, 330, 240);

    // A host whose record has no placement keeps the one it has.
    LayoutFrame lf;
    ASSERT_NE(nullptr, lf.f.p);
    lf.Defaults();
    DeleteProfile(profile);
    WriteInts(profile + "-Bar0", { {"BarID", AFX_IDW_DOCKBAR_FLOAT}, {"Floating", 1}, {"MDIChild", 1}, {"Bars", 2},
                                   {"Bar#0", (int)kInMain}, {"Bar#1", 0} });
    AfxGetApp()->WriteProfileBinary((profile + "-Bar0").c_str(), "MDIChildWindowPlacement", (LPBYTE)&wp, 40);
    WriteInts(profile + "-Summary", { {"Bars", 1} });
    lf.f.p->LoadBarState(profile.c_str());
    CWnd* pHost = lf.FloatFrame(kInMain);
    ASSERT_TRUE(pHost->IsKindOf(RUNTIME_CLASS(TWKControlBarMDIChildWnd)));
    EXPECT_TRUE(pHost->IsWindowVisible());
    CRect rect;
    pHost->GetWindowRect(&rect);
    EXPECT_FALSE(rect.IsRectEmpty());
    DeleteProfile(profile);
}

TEST(SavedLayout, ArchiveFormStoresWhatItLoads)
{
    LayoutFrame lf;
    ASSERT_NE(nullptr, lf.f.p);
    lf.Arrange();
    TWKDockState state;
    ASSERT_TRUE(state.GetDockState(lf.f.p));
    state.CleanBarIDs();
    ASSERT_EQ(15, state.m_arrBarInfo.GetSize());   // the empty right edge has a record too

    auto store = [](TWKDockState& s) {
        CMemFile file;
        {
            CArchive ar(&file, CArchive::store);
            s.Serialize(ar);
        }
        std::string bytes((size_t)file.GetLength(), '\0');
        file.SeekToBegin();
        file.Read(&bytes[0], (UINT)bytes.size());
        return bytes;
    };
    // Fractions as a saved layout gives them: stored back without drifting.
    state.GetInfo(7)->m_fPctWidth = TWKDockState::MillionthsToPct(99);
    state.GetInfo(8)->m_fPctWidth = TWKDockState::MillionthsToPct(1);
    std::string first = store(state);
    ASSERT_GE(first.size(), 38u);   // the header and the first record read below
    DWORD dwVersion;
    LONG cx, cy;
    WORD nRecords;
    memcpy(&dwVersion, &first[0], 4);
    memcpy(&cx, &first[4], 4);
    memcpy(&cy, &first[8], 4);
    memcpy(&nRecords, &first[12], 2);
    EXPECT_EQ(2u, dwVersion);
    EXPECT_EQ(::GetSystemMetrics(SM_CXSCREEN), cx);
    EXPECT_EQ(::GetSystemMetrics(SM_CYSCREEN), cy);
    EXPECT_EQ(15, nRecords);
    // The first record: the top dock bar, id, visible, not floating, horizontal, no position.
    DWORD first4[4];
    LONG pos[2];
    memcpy(first4, &first[14], 16);
    memcpy(pos, &first[30], 8);
    EXPECT_EQ((DWORD)AFX_IDW_DOCKBAR_TOP, first4[0]);
    EXPECT_EQ(1u, first4[1]);
    EXPECT_EQ(0u, first4[2]);
    EXPECT_EQ(1u, first4[3]);
    EXPECT_EQ(-1, pos[0]);
    EXPECT_EQ(-1, pos[1]);

    TWKDockState loaded;
    CMemFile in((BYTE*)&first[0], (UINT)first.size());
    {
        CArchive ar(&in, CArchive::load);
        loaded.Serialize(ar);
    }
    ASSERT_EQ(15, loaded.m_arrBarInfo.GetSize());
    EXPECT_EQ(2u, loaded.m_dwVersion);
    EXPECT_EQ((UINT)0xE703, loaded.GetInfo(6)->m_nBarID);
    EXPECT_EQ(0.75f, loaded.GetInfo(6)->m_fPctWidth);
    EXPECT_EQ(first, store(loaded));
}

// A frame as the program has it at its start: its bars at their default places, not shown yet.
struct HiddenLayoutFrame : LayoutFrame {
    HiddenLayoutFrame()
    {
        if (!f.p)
            return;
        Defaults();
        f.p->SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
    }
    void Show()
    {
        f.p->SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        f.p->RecalcLayout();
        vt::PumpMessages();
    }
};

// Sizes damaged as a disk or another program leaves them, loaded as at a start: a bar keeps a
// size it can be seen and taken hold at (a size below one made the Project Workspace a line
// nobody could reach, written so again at the exit), and one beyond the screen is cut to it.
// The floating width a toolbar wraps at (a negative one was read as a huge one) and the share
// of its row (a negative one was kept) are read the same way.
TEST(SavedLayout, DamagedSizesLeaveTheBarASizeItCanBeSeenAt)
{
    const std::string profile = ProfileOf("DamagedSizes"), again = ProfileOf("DamagedSizesAgain");
    const CSize screen(::GetSystemMetrics(SM_CXVIRTUALSCREEN), ::GetSystemMetrics(SM_CYVIRTUALSCREEN));
    const struct {
        const char* key;
        int value;
    } cases[] = {
        { "MRUVertDockCX", -5 }, { "MRUVertDockCX", 0 }, { "MRUVertDockCX", 100000 }, { "MRUHorzDockCY", -1 },
        { "MRUFloatCX", 100000 }, { "MRUFloatCY", -40 }, { "MRUWidth", -5 }, { "MRUWidth", 100000 },
        { "PctWidth", -500000 }, { "PctWidth", 3000000 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + std::to_string(c.value));
        DeleteProfile(profile);
        {
            LayoutFrame saved;
            ASSERT_NE(nullptr, saved.f.p);
            saved.Arrange();
            // The Project Workspace alone in its row, the preview bar floating, as the program has them.
            saved.f.p->FloatControlBar(saved.bars[0xE705], CPoint(500, 300));
            saved.f.p->RecalcLayout();
            saved.f.p->SaveBarState(profile.c_str());
        }
        const std::string section = SectionOf(profile, 0xE703);   // the Project Workspace, docked left
        ASSERT_FALSE(section.empty());
        const bool pct = strcmp(c.key, "PctWidth") == 0;
        if (pct)   // millionths, kept as text
            AfxGetApp()->WriteProfileString(section.c_str(), c.key, std::to_string(c.value).c_str());
        else
            WriteInts(section, { { c.key, c.value } });

        HiddenLayoutFrame lf;
        ASSERT_NE(nullptr, lf.f.p);
        lf.f.p->LoadBarState(profile.c_str());
        lf.Show();
        TWKControlBar* pBar = lf.bars[0xE703];
        CRect rect;
        pBar->GetWindowRect(&rect);
        EXPECT_GE(rect.Width(), 30) << "the bar's width on the screen";
        for (CSize size : { pBar->m_sizeMRUVertDock, pBar->m_sizeMRUHorzDock, pBar->m_sizeMRUFloat }) {
            EXPECT_TRUE(size.cx >= 1 && size.cx <= screen.cx) << size.cx;
            EXPECT_TRUE(size.cy >= 1 && size.cy <= screen.cy) << size.cy;
        }
        EXPECT_TRUE(pBar->m_nMRUWidth == 32767 || (pBar->m_nMRUWidth >= 1 && (int)pBar->m_nMRUWidth <= screen.cx))
            << pBar->m_nMRUWidth << " (32767: unset)";
        EXPECT_TRUE(pBar->m_fPctWidth >= 0.0f && pBar->m_fPctWidth <= 1.0f) << pBar->m_fPctWidth;
        // The exit writes back a size that can be used (an unset width is not written).
        DeleteProfile(again);
        lf.f.p->SaveBarState(again.c_str());
        const std::string savedSection = SectionOf(again, 0xE703);
        if (pct) {
            const int nSaved = atoi(AfxGetApp()->GetProfileString(savedSection.c_str(), c.key, ""));
            EXPECT_TRUE(nSaved >= 0 && nSaved <= 1000000) << nSaved;
            continue;
        }
        const int nSaved = (int)AfxGetApp()->GetProfileInt(savedSection.c_str(), c.key, 1);
        const int nMax = strstr(c.key, "CY") ? screen.cy : screen.cx;
        EXPECT_TRUE(nSaved >= 1 && nSaved <= nMax) << nSaved;
    }
    DeleteProfile(profile);
    DeleteProfile(again);
}

// A layout written over a larger one (and over a section an older one left past a gap) leaves
// nothing of it: a count gone wrong finds no bar of the layout before, no old floating frame.
TEST(SavedLayout, ALayoutIsWrittenWholeOverTheOneBefore)
{
    const std::string profile = ProfileOf("WrittenWhole");
    DeleteProfile(profile);
    const std::string stray = profile + "-Bar40";
    {
        LayoutFrame large;
        ASSERT_NE(nullptr, large.f.p);
        large.Arrange();
        large.f.p->SaveBarState(profile.c_str());
    }
    ASSERT_EQ(15u, Dump(profile).size());
    WriteInts(stray, { { "BarID", AFX_IDW_DOCKBAR_FLOAT }, { "Floating", 1 }, { "XPos", 10 }, { "YPos", 10 } });

    vt::MainFrame small;
    ASSERT_NE(nullptr, small.p);
    small.p->DockControlBar(small.Bar(0xE703), AFX_IDW_DOCKBAR_LEFT);
    small.p->RecalcLayout();
    small.p->SaveBarState(profile.c_str());
    const std::string summary = profile + "-Summary";
    const int nBars = (int)AfxGetApp()->GetProfileInt(summary.c_str(), "Bars", -1);
    ASSERT_GT(nBars, 0);
    std::vector<std::string> dump = Dump(profile);
    EXPECT_EQ((size_t)nBars + 1, dump.size()) << "sections of the layout before are left";

    WriteInts(summary, { { "Bars", 41 } });
    TWKDockState state;
    ASSERT_TRUE(state.LoadState(profile.c_str()));
    EXPECT_EQ(nBars, state.m_arrBarInfo.GetSize());
    for (INT_PTR i = 0; i < state.m_arrBarInfo.GetSize(); i++)
        EXPECT_FALSE(state.GetInfo(i)->m_bFloating) << "a floating frame of the layout before";
    AfxGetApp()->WriteProfileString(stray.c_str(), nullptr, nullptr);
    DeleteProfile(profile);
}

// When each of a layout's sections was last written (or made).
std::vector<std::pair<std::string, ULONGLONG>> WrittenAt(const std::string& profile)
{
    std::vector<std::pair<std::string, ULONGLONG>> times;
    TWKProfileTree tree;
    const size_t slash = profile.rfind('\\');
    EXPECT_TRUE(tree.Read(AfxGetApp(), profile.substr(0, slash).c_str(), (profile.substr(slash + 1) + "-").c_str()));
    HKEY hParent = AfxGetApp()->GetSectionKey(profile.substr(0, slash).c_str());
    for (const auto& key : tree.Root().keys) {
        HKEY hKey = nullptr;
        FILETIME ft = {};
        if (RegOpenKeyExA(hParent, key.first.c_str(), 0, KEY_READ, &hKey) == ERROR_SUCCESS) {
            RegQueryInfoKeyA(hKey, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                             nullptr, &ft);
            RegCloseKey(hKey);
        }
        times.push_back({ key.first, ((ULONGLONG)ft.dwHighDateTime << 32) | ft.dwLowDateTime });
    }
    RegCloseKey(hParent);
    return times;
}

std::string TreeText(const std::string& profile)
{
    TWKProfileTree tree;
    const size_t slash = profile.rfind('\\');
    tree.Read(AfxGetApp(), profile.substr(0, slash).c_str(), (profile.substr(slash + 1) + "-").c_str());
    return tree.Text();
}

// A save of the layout the profile holds already leaves every section as it was (before, each
// was deleted and written anew, value by value, at every save: the debugger's start and end
// waited on it); one that differs writes the change, and what the sections held beside the
// layout goes as before: a value, a key below a section, a section past the layout's count.
// The scope knows what it left stored without reading it back.
TEST(SavedLayout, ASaveOfTheLayoutStoredWritesNothingAndOneThatDiffersLeavesOnlyIt)
{
    const std::string profile = ProfileOf("SameAgain");
    DeleteProfile(profile);
    LayoutFrame lf;
    ASSERT_NE(nullptr, lf.f.p);
    lf.Arrange();
    lf.f.p->SaveBarState(profile.c_str());
    const std::vector<std::string> first = Dump(profile);
    const auto writtenFirst = WrittenAt(profile);
    ASSERT_EQ(15u, writtenFirst.size());
    lf.f.p->SaveBarState(profile.c_str());
    EXPECT_EQ(first, Dump(profile));
    EXPECT_EQ(writtenFirst, WrittenAt(profile)) << "a section was written again";

    const std::string bar0 = profile + "-Bar0", stray = profile + "-Bar40";
    WriteInts(bar0, { { "Left", 5 } });
    WriteInts(bar0 + "\\Below", { { "Left", 5 } });
    WriteInts(stray, { { "BarID", AFX_IDW_DOCKBAR_FLOAT } });
    lf.f.p->ShowControlBar(lf.bars[kHidden], TRUE, FALSE);
    lf.f.p->RecalcLayout();
    {
        TWKProfileTreeScope scope(AfxGetApp(), profile.c_str());
        lf.f.p->SaveBarState(profile.c_str());
        ASSERT_TRUE(scope.Commit());
        EXPECT_EQ(TreeText(profile), scope.Text());
    }
    const std::vector<std::string> second = Dump(profile);
    ASSERT_EQ(first.size(), second.size()) << "a section of the layout before is left";
    EXPECT_NE(first, second);
    EXPECT_EQ(std::string::npos, second[0].find("Left")) << second[0];
    HKEY hKey = nullptr;
    HKEY hApp = AfxGetApp()->GetAppRegistryKey();
    EXPECT_NE(ERROR_SUCCESS, RegOpenKeyExA(hApp, (bar0 + "\\Below").c_str(), 0, KEY_READ, &hKey));
    RegCloseKey(hApp);
    DeleteProfile(profile);
}

// The frame's work area: a floating frame lies on it whole, its caption and close button
// within reach.
::testing::AssertionResult WholeOnTheWorkArea(CWnd* pFloat)
{
    if (!pFloat || !pFloat->IsWindowVisible())
        return ::testing::AssertionFailure() << "the floating frame is not shown";
    CRect rect, work;
    pFloat->GetWindowRect(&rect);
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    CRect inside;
    inside.IntersectRect(&rect, &work);
    if (inside == rect)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the frame at (" << rect.left << ", " << rect.top << ") - (" << rect.right
                                         << ", " << rect.bottom << "), the work area to (" << work.right << ", "
                                         << work.bottom << ")";
}

// Floating bars saved where this screen does not reach come back whole on it, and so does one
// shown again (View menu) after its frame was left partly off the screen.
TEST(SavedLayout, FloatingFramesComeBackWholeOnTheScreen)
{
    const int cx = ::GetSystemMetrics(SM_CXSCREEN), cy = ::GetSystemMetrics(SM_CYSCREEN);
    const std::string profile = ProfileOf("WholeOnScreen");
    const struct {
        const char* what;
        int savedCX, savedCY, x, y;
    } cases[] = {
        { "at the right edge of a larger screen", cx + 120, cy + 26, cx + 120 - 130, cy / 2 },
        { "at x = 100000", cx, cy, 100000, 300 },
        { "beyond the bottom right corner", cx, cy, cx - 5, cy - 5 },
        { "above and left of the screen", cx, cy, -5000, -5000 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LayoutFrame lf;
        ASSERT_NE(nullptr, lf.f.p);
        lf.Defaults();
        DeleteProfile(profile);
        WriteInts(profile + "-Summary", { { "Bars", 1 }, { "ScreenCX", c.savedCX }, { "ScreenCY", c.savedCY } });
        WriteInts(profile + "-Bar0", { { "BarID", AFX_IDW_DOCKBAR_FLOAT }, { "Floating", 1 }, { "Horz", 1 },
                                       { "XPos", c.x }, { "YPos", c.y }, { "Bars", 2 }, { "Bar#0", (int)kFloat },
                                       { "Bar#1", 0 } });
        lf.f.p->LoadBarState(profile.c_str());
        vt::PumpMessages();
        ASSERT_TRUE(lf.bars[kFloat]->IsFloating());
        CWnd* pFloat = lf.FloatFrame(kFloat);
        EXPECT_TRUE(WholeOnTheWorkArea(pFloat));

        // Left partly off the screen, hidden, and shown again.
        CRect rect;
        pFloat->GetWindowRect(&rect);
        lf.f.p->ShowControlBar(lf.bars[kFloat], FALSE, FALSE);
        pFloat->SetWindowPos(nullptr, cx - 40, cy - 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        lf.f.p->ShowControlBar(lf.bars[kFloat], TRUE, FALSE);
        vt::PumpMessages();
        EXPECT_TRUE(WholeOnTheWorkArea(lf.FloatFrame(kFloat))) << "shown again";
    }
    DeleteProfile(profile);
}

// A layout restored before the frame shows (as at a start) shows its floating frames once the
// frame is on the screen, owned by it and above it: shown first, a window manager took them
// for windows of their own and put them behind the frame whenever it came up.
TEST(SavedLayout, FloatingFramesRestoredUnderAHiddenFrameShowWithIt)
{
    const std::string profile = ProfileOf("ShowWithFrame");
    DeleteProfile(profile);
    {
        LayoutFrame saved;
        ASSERT_NE(nullptr, saved.f.p);
        saved.Arrange();
        saved.f.p->SaveBarState(profile.c_str());
    }
    HiddenLayoutFrame lf;
    ASSERT_NE(nullptr, lf.f.p);
    lf.f.p->LoadBarState(profile.c_str());
    vt::PumpMessages();
    CWnd* pFloat = lf.FloatFrame(kFloat);
    ASSERT_NE(nullptr, pFloat);
    EXPECT_EQ(lf.f.p->m_hWnd, ::GetWindow(pFloat->m_hWnd, GW_OWNER));
    EXPECT_FALSE(pFloat->IsWindowVisible()) << "shown before its frame";
    lf.Show();
    EXPECT_TRUE(pFloat->IsWindowVisible());
    bool bAbove = false;
    for (HWND h = ::GetWindow(lf.f.p->m_hWnd, GW_HWNDPREV); h && !bAbove; h = ::GetWindow(h, GW_HWNDPREV))
        bAbove = h == pFloat->m_hWnd;
    EXPECT_TRUE(bAbove) << "below its frame";
    DeleteProfile(profile);
}

// Records that name what they may not take, appended to a saved layout: each is dropped, and the
// layout's other records load as saved, at a start (a fresh frame) and over the same layout (a
// layout switch). A record not floating that named the floating frame's dock bar (0xE81F) took it:
// it emptied the dock bar's list with the bar still inside, the frame was destroyed with the bar,
// and the load called through the freed dock bar.
TEST(SavedLayout, RecordsNamingWhatTheyMayNotTakeAreDroppedAndTheRestLoads)
{
    const std::string profile = ProfileOf("LayoutTaken");
    using Values = std::vector<std::pair<const char*, int>>;
    const struct {
        const char* what;
        std::vector<Values> records;
    } cases[] = {
        { "not floating, the floating dock bar's id", { { { "BarID", AFX_IDW_DOCKBAR_FLOAT } } } },
        { "not floating, the floating dock bar's id, with bars",
          { { { "BarID", AFX_IDW_DOCKBAR_FLOAT }, { "Bars", 2 }, { "Bar#0", (int)kFloat }, { "Bar#1", 0 } } } },
        { "not floating, the floating dock bar's id, docking",
          { { { "BarID", AFX_IDW_DOCKBAR_FLOAT }, { "Docking", 1 }, { "MRUDockID", AFX_IDW_DOCKBAR_TOP } } } },
        { "a second record of the top dock bar",
          { { { "BarID", AFX_IDW_DOCKBAR_TOP }, { "Bars", 2 }, { "Bar#0", (int)kRowA }, { "Bar#1", 0 } } } },
        { "a second record of a bar", { { { "BarID", (int)kRowA }, { "Visible", 0 } } } },
        { "a second record of the floating bar", { { { "BarID", (int)kFloat }, { "XPos", 5 }, { "YPos", 5 } } } },
        { "two at once",
          { { { "BarID", AFX_IDW_DOCKBAR_FLOAT } }, { { "BarID", AFX_IDW_DOCKBAR_FLOAT }, { "Visible", 0 } } } },
    };
    auto masked = [](LayoutFrame::Seen s) {
        s.hostPlacement.replace(2 * offsetof(WINDOWPLACEMENT, ptMaxPosition), 16, 16, 'x');
        return s;
    };
    const std::string again = ProfileOf("LayoutTakenAgain");
    for (const auto& c : cases) {
        for (bool bFresh : { true, false }) {
            SCOPED_TRACE(std::string(c.what) + (bFresh ? ", at a start" : ", over the same layout"));
            DeleteProfile(profile);
            std::vector<std::string> saved;
            LayoutFrame::Seen before;
            auto arranged = std::make_unique<LayoutFrame>();
            ASSERT_NE(nullptr, arranged->f.p);
            arranged->Arrange();
            arranged->f.p->SaveBarState(profile.c_str());
            saved = WithoutMaxPosition(Dump(profile));
            before = masked(arranged->Look());
            int n = AfxGetApp()->GetProfileInt((profile + "-Summary").c_str(), "Bars", 0);
            ASSERT_GT(n, 0);
            for (const Values& record : c.records) {
                for (const auto& v : record)
                    WriteInts(profile + "-Bar" + std::to_string(n), { v });
                n++;
            }
            WriteInts(profile + "-Summary", { { "Bars", n } });
            std::unique_ptr<LayoutFrame> fresh;
            LayoutFrame* pLoaded = arranged.get();
            if (bFresh) {
                arranged.reset();
                fresh = std::make_unique<LayoutFrame>();
                ASSERT_NE(nullptr, fresh->f.p);
                fresh->Defaults();
                pLoaded = fresh.get();
            }
            pLoaded->f.p->LoadBarState(profile.c_str());
            vt::PumpMessages();
            ASSERT_NE(nullptr, pLoaded->FloatFrame(kFloat));
            EXPECT_EQ(before, masked(pLoaded->Look()));
            EXPECT_TRUE(pLoaded->FloatFrame(kFloat)->IsWindowVisible());
            DeleteProfile(again);
            pLoaded->f.p->SaveBarState(again.c_str());
            EXPECT_EQ(saved, WithoutMaxPosition(Dump(again)));
        }
    }
    DeleteProfile(profile);
    DeleteProfile(again);
}

// A scope opened below a deep frame whose end never comes, as when a dispatcher takes a fault
// and unwinds past it; its frame's place is then written over.
__attribute__((noinline)) void LeaveAScopeBehind(const std::string& profile, int nDepth)
{
    volatile unsigned char pad[8192];
    pad[0] = 1;
    if (nDepth > 0) {
        LeaveAScopeBehind(profile, nDepth - 1);
        return;
    }
    alignas(TWKProfileTreeScope) unsigned char place[sizeof(TWKProfileTreeScope)];
    new (place) TWKProfileTreeScope(AfxGetApp(), profile.c_str());
    EXPECT_EQ(1u, TWKProfileTreeScope::Open());
    (void)pad[0];
}

__attribute__((noinline)) void WriteOverTheStack(int nDepth)
{
    volatile unsigned char junk[8192];
    for (size_t i = 0; i < sizeof junk; i++)
        junk[i] = 0xCD;
    if (nDepth > 0)
        WriteOverTheStack(nDepth - 1);
    (void)junk[0];
}

// The thread's scopes hold nothing of a frame that is gone: a save after a scope left behind
// neither reads it (it read the dead frame's tree and died) nor takes it for an outer scope,
// and stores its layout whole.
TEST(SavedLayout, AScopeLeftBehindByAFaultIsNoScopeOfALaterSave)
{
    const std::string profile = ProfileOf("LeftBehind"), expected = ProfileOf("LeftBehindExpected");
    LayoutFrame lf;
    ASSERT_NE(nullptr, lf.f.p);
    lf.Arrange();
    DeleteProfile(profile);
    DeleteProfile(expected);
    lf.f.p->SaveBarState(expected.c_str());
    WriteInts(profile + "-Bar0", { { "BarID", 0xE7FF } });
    WriteInts(profile + "-Bar30", { { "BarID", 0xE7FE } });
    WriteInts(profile + "-Summary", { { "Bars", 31 } });
    LeaveAScopeBehind(profile, 8);
    WriteOverTheStack(10);
    lf.f.p->SaveBarState(profile.c_str());
    EXPECT_EQ(0u, TWKProfileTreeScope::Open());
    EXPECT_EQ(WithoutMaxPosition(Dump(expected)), WithoutMaxPosition(Dump(profile)));
    DeleteProfile(profile);
    DeleteProfile(expected);
}

} // namespace
