// The real program's tab labels and File menu read from the screen: the output bar's and
// Project Options' tab labels keep clear of their tabs' edges at the desktop's usual and larger
// text sizes, and New Project has a letter a user sees and can press.
#include <gtest/gtest.h>
#include <windows.h>
#include "resources/ideres.h"
#include "tests/harness/box_work.h"
#include "tests/harness/harness.h"
#include "tests/harness/ide/ide_process.h"
#include "tests/harness/text_grid.h"
#include "tests/harness/user_input.h"
#include <algorithm>
#include <climits>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

const UINT kTabStripId = 59952;

HWND FindChild(HWND root, UINT id)
{
    for (HWND hwnd : vt::detail::Descendants(root))
        if (static_cast<UINT>(GetDlgCtrlID(hwnd)) == id && IsWindowVisible(hwnd))
            return hwnd;
    return nullptr;
}

HWND ProcessWindow(DWORD processId, const char* caption)
{
    for (HWND hwnd : vt::ProcessWindows(processId))
        if (vt::detail::WindowText(hwnd) == caption)
            return hwnd;
    return nullptr;
}

// How close the labels of a tab strip come to the tabs' edges, in clear pixels along a row.
// Every pixel of another colour than the tabs' grounds is ink; ink that runs down at least
// `edgeHeight` rows is the tabs' outline (edges joined by the strip's lines), the rest the
// labels' glyphs. A glyph that touched an edge joins it: its neighbour letter, a pixel or two
// away, then makes the gap small.
struct LabelGap {
    int clear = INT_MAX;   // the fewest clear pixels between a glyph and an edge
    int glyphs = 0;        // glyph pixels seen
};

LabelGap MeasureLabelGap(const vt::Capture& shot, int edgeHeight)
{
    const int cx = shot.cx, cy = shot.cy;
    // The grounds: the colours that cover a tenth of the strip or more (its face, a tab's fill).
    std::map<DWORD, int> counts;
    for (DWORD pixel : shot.bits)
        counts[pixel]++;
    std::vector<DWORD> grounds;
    for (const auto& c : counts)
        if (c.second * 10 >= cx * cy)
            grounds.push_back(c.first);
    auto ink = [&](int x, int y) {
        return std::find(grounds.begin(), grounds.end(), shot.At(x, y)) == grounds.end();
    };
    std::vector<int> part(static_cast<size_t>(cx) * cy, -1);
    std::vector<bool> edge;
    std::vector<POINT> stack;
    for (int y = 0; y < cy; y++)
        for (int x = 0; x < cx; x++) {
            if (!ink(x, y) || part[y * cx + x] >= 0)
                continue;
            int id = static_cast<int>(edge.size()), top = y, bottom = y;
            part[y * cx + x] = id;
            stack.push_back({ x, y });
            while (!stack.empty()) {
                POINT p = stack.back();
                stack.pop_back();
                top = std::min(top, static_cast<int>(p.y));
                bottom = std::max(bottom, static_cast<int>(p.y));
                for (int dy = -1; dy <= 1; dy++)
                    for (int dx = -1; dx <= 1; dx++) {
                        int nx = p.x + dx, ny = p.y + dy;
                        if (nx < 0 || ny < 0 || nx >= cx || ny >= cy || part[ny * cx + nx] >= 0 || !ink(nx, ny))
                            continue;
                        part[ny * cx + nx] = id;
                        stack.push_back({ nx, ny });
                    }
            }
            edge.push_back(bottom - top + 1 >= edgeHeight);
        }
    LabelGap gap;
    for (int y = 0; y < cy; y++)
        for (int x = 0; x < cx; x++) {
            int id = part[y * cx + x];
            if (id < 0 || edge[id])
                continue;
            gap.glyphs++;
            for (int dir : { -1, 1 })
                for (int d = 1; x + dir * d >= 0 && x + dir * d < cx; d++) {
                    int other = part[y * cx + x + dir * d];
                    if (other >= 0 && edge[other]) {
                        gap.clear = std::min(gap.clear, d - 1);
                        break;
                    }
                }
        }
    return gap;
}

// The program on the sample project, started at the desktop text size of the parameter.
class AtTextSize : public ::testing::TestWithParam<DWORD> {
protected:
    void SetUp() override
    {
        vt::DesktopTextSize size(GetParam());
        vt::StartIde(copy, &process, &frame);
    }
    void TearDown() override
    {
        if (process)
            process->CloseWithoutSaving();
    }

    vt::ProgramCopy copy;
    std::unique_ptr<vt::IdeProcess> process;
    HWND frame = nullptr;
};

class Labels : public AtTextSize {};

// A strip's labels keep at least kClear pixels clear of its tabs' edges.
const int kClear = 4;

void ExpectClear(HWND strip, const std::string& name)
{
    SCOPED_TRACE(name);
    // Read once two paints in a row show the same: the frame lays its bars out again after
    // the maximise, and at first draws the strip before its final size.
    vt::Capture shot, last;
    vt::WaitUntil([&] {
        last = shot;
        shot = vt::PaintedCapture(strip);
        return !shot.Empty() && shot.cx == last.cx && shot.cy == last.cy && shot.bits == last.bits;
    }, 30000);
    ASSERT_FALSE(shot.Empty());
    LabelGap gap = MeasureLabelGap(shot, 14);
    ASSERT_GT(gap.glyphs, 20) << "no labels seen";
    EXPECT_GE(gap.clear, kClear) << "a label comes within " << gap.clear << " pixels of its tab's edge";
    if (gap.clear < kClear)
        shot.Save("labels_" + name + ".bmp");
}

TEST_P(Labels, TabLabelsKeepClearOfTheirEdges)
{
    ASSERT_NE(nullptr, frame);
    // Wide enough for every tab of the output bar.
    PostMessageA(frame, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    ASSERT_TRUE(vt::WaitUntil([&] { return IsZoomed(frame) != FALSE; }, 30000));
    vt::Settle(frame);
    HWND strip = nullptr;
    ASSERT_TRUE(vt::WaitUntil([&] { return (strip = FindChild(FindChild(frame, IDW_OUTPUT_BAR), kTabStripId)) != nullptr; }, 30000));
    ExpectClear(strip, "output_" + std::to_string(GetParam()));

    // Project Options: "General" in front, the project manager's "Device" beside it.
    PostMessageA(frame, WM_COMMAND, ID_PROJECT_OPTIONS, 0);
    HWND dialog = nullptr;
    ASSERT_TRUE(vt::WaitUntil([&] { return (dialog = ProcessWindow(process->Id(), "Project Options")) != nullptr; }, 30000));
    HWND tabs = nullptr;
    ASSERT_TRUE(vt::WaitUntil([&] { return (tabs = FindChild(dialog, kTabStripId)) != nullptr; }, 30000));
    vt::Settle(dialog);
    ExpectClear(tabs, "options_" + std::to_string(GetParam()));
    PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(vt::WaitUntil([&] { return !IsWindow(dialog); }, 30000));
}

INSTANTIATE_TEST_SUITE_P(TextSizes, Labels, ::testing::Values(96u, 144u));

// The text lines of a menu popup: runs of rows with ink right of the image column, a letter's
// underline a row or two below its line taken in.
struct MenuLine {
    int top = 0, bottom = 0;   // rows, bottom inclusive
};

std::vector<MenuLine> MenuLines(const vt::Capture& shot, const std::function<bool(int, int)>& ink)
{
    std::vector<MenuLine> lines;
    for (int y = 2; y < shot.cy - 2; y++) {
        bool any = false;
        for (int x = 24; x < shot.cx - 4 && !any; x++)
            any = ink(x, y);
        if (!any)
            continue;
        if (lines.empty() || y > lines.back().bottom + 3)
            lines.push_back({ y, y });
        lines.back().bottom = y;
    }
    return lines;
}

class FileMenu : public AtTextSize {};

TEST_P(FileMenu, NewProjectHasALetterSeenAndPressed)
{
    ASSERT_NE(nullptr, frame);
    ASSERT_TRUE(vt::BringToFront(frame));
    ASSERT_TRUE(vt::PressKeys(frame, "Alt+F"));
    HWND popup = nullptr;
    ASSERT_TRUE(vt::WaitUntil([&] { return (popup = vt::ShownPopupMenu(process->Id())) != nullptr; }, 30000));
    vt::Settle(frame);
    vt::Capture shot = vt::CaptureWindow(popup);
    ASSERT_FALSE(shot.Empty());
    // Grounds: the menu's face, and the highlight of an item the keys lit.
    const DWORD face = vt::Capture::Of(GetSysColor(COLOR_MENU)), lit = vt::Capture::Of(GetSysColor(COLOR_HIGHLIGHT));
    auto ink = [&](int x, int y) { return shot.At(x, y) != face && shot.At(x, y) != lit; };
    std::vector<MenuLine> lines = MenuLines(shot, ink);
    // New, Open..., New Project...: its letter's underline is a row of ink below the letters'
    // baseline (the last row of the line's first letter, "N"), as wide as a letter. An underline
    // under a letter with a tail below the baseline ("j") lies in the tail and is not seen.
    ASSERT_GE(lines.size(), 3u);
    const MenuLine& line = lines[2];
    int first = -1;
    for (int x = 24; x < shot.cx && first < 0; x++)
        for (int y = line.top; y <= line.bottom && first < 0; y++)
            if (ink(x, y))
                first = x;
    ASSERT_GE(first, 0);
    int baseline = line.top;
    for (int y = line.top; y <= line.bottom; y++)
        if (ink(first, y))
            baseline = y;
    int longest = 0;
    for (int y = baseline + 1; y <= line.bottom; y++)
        for (int x = first, run = 0; x < shot.cx; x++) {
            run = ink(x, y) ? run + 1 : 0;
            longest = std::max(longest, run);
        }
    EXPECT_GE(longest, 5) << "no underline seen under New Project's letter";
    if (longest < 5)
        shot.Save("labels_file_menu.bmp");

    // Its letter runs it: the New Project dialog opens.
    ASSERT_TRUE(vt::PressKeys("W"));
    HWND dialog = nullptr;
    EXPECT_TRUE(vt::WaitUntil([&] { return (dialog = ProcessWindow(process->Id(), "New Project")) != nullptr; }, 30000))
        << "Alt+F, W did not open New Project";
    if (dialog) {
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        EXPECT_TRUE(vt::WaitUntil([&] { return !IsWindow(dialog); }, 30000));
    } else {
        vt::CloseMenus(frame, process->Id());
    }
}

INSTANTIATE_TEST_SUITE_P(UsualTextSize, FileMenu, ::testing::Values(96u));

}  // namespace
