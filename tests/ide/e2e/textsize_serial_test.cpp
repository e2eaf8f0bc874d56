// The real program at the desktop's larger text size (144 dots per inch, as most laptops set
// it), read from the screen: the debug bars' Name columns show their names and heading whole,
// Print Preview's buttons show their labels whole; a watch typed in or renamed shows its name
// whole, underscore included, at the usual size and the larger one.
#include <gtest/gtest.h>
#include <windows.h>
#include "resources/ideres.h"
#include "afx/afxres.h"
#include "tests/harness/harness.h"
#include "tests/harness/ide/build_page.h"
#include "tests/harness/ide/ide_process.h"
#include "tests/harness/text_grid.h"
#include "tests/harness/user_input.h"
#include <algorithm>
#include <string>
#include <vector>

namespace {

using vt::detail::Descendants;
using vt::detail::WindowText;

const DWORD kLargeText = 144;

HWND FindChild(HWND root, UINT id)
{
    for (HWND hwnd : Descendants(root))
        if (static_cast<UINT>(GetDlgCtrlID(hwnd)) == id)
            return hwnd;
    return nullptr;
}

// The sample built windowless, so that debugging starts without a build.
void BuildSample(const vt::ProgramCopy& copy)
{
    vt::IdeProcess build(copy, std::string(vt::ProgramCopy::SampleProject()) + " /hide /build");
    ASSERT_TRUE(build.Started());
    ASSERT_NE(-1, build.Wait());
}

// The program on the sample, started at a desktop text size.
class AtTextSize {
protected:
    void Start(DWORD dpi)
    {
        ASSERT_NO_FATAL_FAILURE(BuildSample(copy));
        {
            vt::DesktopTextSize size(dpi);
            vt::StartIde(copy, &process, &frame);
        }
        ASSERT_NE(nullptr, frame);
        answerer = std::make_unique<vt::RemoteAnswerer>(process->Id(), IDOK);
        ASSERT_TRUE(vt::BringToFront(frame));
    }
    void Stop()
    {
        if (process)
            process->CloseWithoutSaving();
    }

    vt::ProgramCopy copy;
    std::unique_ptr<vt::IdeProcess> process;
    HWND frame = nullptr;
    std::unique_ptr<vt::RemoteAnswerer> answerer;
};

class LargeText : public ::testing::Test, protected AtTextSize {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(Start(kLargeText)); }
    void TearDown() override { Stop(); }
};

class EachTextSize : public ::testing::TestWithParam<DWORD>, protected AtTextSize {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(Start(GetParam())); }
    void TearDown() override { Stop(); }
};

bool IsDark(DWORD pixel)
{
    int r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
    return r + g + b < 3 * 0x90;
}

// The height of a list's heading strip: at its left, from the top past the heading's face
// down to the first rows of the window's ground colour.
int HeadingHeight(const vt::Capture& shot)
{
    DWORD ground = vt::Capture::Of(GetSysColor(COLOR_WINDOW)), face = vt::Capture::Of(GetSysColor(COLOR_BTNFACE));
    int y = 0;
    while (y < shot.cy && shot.At(2, y) != face)
        y++;
    for (; y + 1 < shot.cy; y++)
        if (shot.At(2, y) == ground && shot.At(2, y + 1) == ground)
            return y;
    return 0;
}

// The columns' right edges in the heading strip: the lines that run dark down most of it.
std::vector<int> Dividers(const vt::Capture& shot, int heading)
{
    std::vector<int> edges;
    for (int x = 8; x < shot.cx - 1; x++) {
        int dark = 0;
        for (int y = 0; y < heading; y++)
            dark += IsDark(shot.At(x, y));
        if (dark >= heading * 3 / 4 && (edges.empty() || x > edges.back() + 2))
            edges.push_back(x);
    }
    return edges;
}

// The grid line below the first row: at the list's left, the first pixel row below the heading
// not of the window's ground colour.
int FirstRowBottom(const vt::Capture& shot, int heading)
{
    DWORD ground = vt::Capture::Of(GetSysColor(COLOR_WINDOW));
    int y = heading + 1;
    while (y < shot.cy && shot.At(2, y) == ground)
        y++;
    return y;
}

bool SameArea(const vt::Capture& a, const vt::Capture& b, int left, int right, int top, int bottom)
{
    for (int y = top; y < bottom; y++)
        for (int x = left; x < right; x++)
            if (a.At(x, y) != b.At(x, y))
                return false;
    return true;
}

// A debug bar's list: its tall window with scroll bars of its own (the tab strip below is the
// low one).
HWND BarList(HWND frame, UINT id)
{
    HWND list = nullptr;
    for (HWND hwnd : Descendants(FindChild(frame, id))) {
        RECT rc;
        GetClientRect(hwnd, &rc);
        if (IsWindowVisible(hwnd) && rc.bottom > 60 && FindWindowExA(hwnd, nullptr, "ScrollBar", nullptr))
            list = hwnd;
    }
    return list;
}

// A list once it has painted (after the maximised frame's layout): its pixels, the height of
// its heading strip and its columns' right edges.
void ReadHeading(HWND list, vt::Capture* shot, int* heading, std::vector<int>* dividers)
{
    vt::WaitUntil([&] {
        *shot = vt::PaintedCapture(list);
        *heading = shot->Empty() ? 0 : HeadingHeight(*shot);
        return *heading > 4;
    }, 20000);
    ASSERT_GT(*heading, 4) << "no heading strip";
    *dividers = Dividers(*shot, *heading);
    ASSERT_FALSE(dividers->empty()) << "no column divider";
}

// The Name column shows its heading and names whole: its divider dragged further right by a
// user, nothing in the column changes (a cut name would end in "..." before it) above
// `bottom` (below it the selected row's focus mark runs the row's width). The divider is
// dragged back after.
void ExpectNamesWhole(HWND list, const std::string& name, int bottom = -1)
{
    SCOPED_TRACE(name);
    vt::Capture before;
    int heading = 0;
    std::vector<int> dividers;
    ASSERT_NO_FATAL_FAILURE(ReadHeading(list, &before, &heading, &dividers));
    ASSERT_FALSE(dividers.empty());
    int right = dividers[0], wider = std::min(right + 120, before.cx - 10);
    ASSERT_GT(wider, right + 20) << "no room to widen the column";
    vt::Drag(list, { right - 1, heading / 2 }, { wider, heading / 2 });
    vt::Settle(list);
    vt::Capture after = vt::CaptureWindow(list);
    ASSERT_EQ(before.cx, after.cx);
    // The wider rows may bring a horizontal scroll bar (of the larger size) over the lowest
    // pixels: the maximised bar's rows end well above it.
    if (bottom < 0)
        bottom = before.cy - 3 * GetSystemMetrics(SM_CYHSCROLL);
    bool same = SameArea(before, after, 0, right - 1, 0, bottom);
    EXPECT_TRUE(same) << "the Name column (0 to " << right << ") showed a text cut";
    if (!same) {
        before.Save("textsize_" + name + "_before.bmp");
        after.Save("textsize_" + name + "_after.bmp");
    }
    vt::Drag(list, { wider, heading / 2 }, { right - 1, heading / 2 });
    vt::Settle(list);
}

TEST_F(LargeText, DebugBarsShowTheirNamesWhole)
{
    // Maximised: the bars are tall enough for every row above a scroll bar a wider column brings.
    PostMessageA(frame, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    ASSERT_TRUE(vt::WaitUntil([&] { return IsZoomed(frame) != FALSE; }, 30000));
    PostMessageA(frame, WM_COMMAND, ID_DEBUG_START, 0);
    // The window answers during the start: its bars show, go and come back while it makes and
    // lays them out. Read once both lists hold their places across two answers of the frame.
    std::string places;
    ASSERT_TRUE(vt::WaitUntil([&] {
        vt::Settle(frame);
        std::string now;
        for (UINT id : { 0xE710u, 0xE711u }) {
            HWND list = BarList(frame, id);
            RECT r = {};
            if (!list || !GetWindowRect(list, &r))
                return false;
            now += std::to_string((uintptr_t)list) + ":" + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
                   std::to_string(r.right) + "," + std::to_string(r.bottom) + " ";
        }
        const bool same = now == places;
        places = now;
        return same;
    }, 60000)) << "the Register and Watch lists laid out";
    vt::Settle(frame);
    RedrawWindow(frame, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    vt::Settle(frame);
    // Register (its "Timer") and Watch.
    for (UINT id : { 0xE710u, 0xE711u }) {
        HWND list = BarList(frame, id);
        ASSERT_NE(nullptr, list) << std::hex << id;
        ExpectNamesWhole(list, id == 0xE710u ? "register" : "watch");
    }
}

// The ink of a name (blue when it can be edited, else red) in the rows from top to bottom and
// the columns left of `right`: its width and height, and the widest run of columns without it
// between its first and last.
struct NameInk {
    int width = 0, height = 0, widestGap = 0;
};
NameInk NameInkOf(const vt::Capture& shot, int top, int bottom, int right)
{
    auto name = [](DWORD c) {
        int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
        return g < 0x60 && ((b >= 0xC0 && r < 0x60) || (r >= 0xC0 && b < 0x60));
    };
    NameInk ink;
    int first = -1, last = -1, high = shot.cy, low = -1;
    for (int x = 0; x < right && x < shot.cx; x++) {
        bool inked = false;
        for (int y = top; y < bottom && y < shot.cy; y++)
            if (name(shot.At(x, y))) {
                inked = true;
                high = std::min(high, y);
                low = std::max(low, y);
            }
        if (!inked)
            continue;
        if (last >= 0)
            ink.widestGap = std::max(ink.widestGap, x - last - 1);
        if (first < 0)
            first = x;
        last = x;
    }
    if (first >= 0) {
        ink.width = last - first + 1;
        ink.height = low - high + 1;
    }
    return ink;
}

// The in-place editor shown over one of the list's rows, if any.
HWND ShownEdit(HWND list)
{
    HWND editor = nullptr;
    for (HWND hwnd : Descendants(list)) {
        char cls[16] = "";
        GetClassNameA(hwnd, cls, sizeof cls);
        if (IsWindowVisible(hwnd) && !lstrcmpiA(cls, "Edit"))
            editor = hwnd;
    }
    return editor;
}

// A name typed on a watch row's name cell (the entry row, the first row below the heading):
// its editor opens at a double click, the name and Enter go in.
void TypeWatchName(HWND list, POINT cell, const char* name)
{
    SCOPED_TRACE(name);
    vt::DoubleClickAt(list, cell);
    HWND editor = nullptr;
    ASSERT_TRUE(vt::WaitUntil([&] { return (editor = ShownEdit(list)) != nullptr; })) << "no editor on the row";
    vt::TypeText(std::string(name) + "\n");
    ASSERT_TRUE(vt::WaitUntil([&] { return !IsWindowVisible(editor); }));
    // The watch's row in its own colours, the selection on the entry row below.
    vt::PressKeys("Down");
    vt::Settle(list);
}

// A watch added or renamed on its row shows its name whole: the Name column widens to it
// (its 80 pixels cut "COUNT" and "LED_PORT" to "LE...") and keeps what the user dragged.
// A name holding an underscore shows it: the rows are as tall as the font needs, so that
// what it draws below the baseline is not cut (at 144 dots per inch "LED_PORT" showed
// "LED PORT").
TEST_P(EachTextSize, AWatchTypedOrRenamedShowsItsNameWhole)
{
    PostMessageA(frame, WM_COMMAND, ID_DEBUG_START, 0);
    ASSERT_TRUE(vt::WaitUntil([&] { return IsWindowVisible(FindChild(frame, 0xE711)) != FALSE; }, 60000));
    // The bar's list is laid out after the bar shows (well after, on a slow machine).
    HWND list = nullptr;
    ASSERT_TRUE(vt::WaitUntil([&] { return (list = BarList(frame, 0xE711)) != nullptr; }, 60000));
    vt::Settle(frame);
    vt::Capture shot;
    int heading = 0;
    std::vector<int> dividers;
    ASSERT_NO_FATAL_FAILURE(ReadHeading(list, &shot, &heading, &dividers));
    ASSERT_FALSE(dividers.empty());
    POINT firstRow = { dividers[0] / 2, heading + 4 };
    std::string size = std::to_string(GetParam());
    // The watch's row, above the entry row the selection is on.
    int watchBottom = FirstRowBottom(shot, heading);
    ASSERT_NO_FATAL_FAILURE(TypeWatchName(list, firstRow, "COUNT"));
    ASSERT_NO_FATAL_FAILURE(ExpectNamesWhole(list, "COUNT_" + size, watchBottom));
    ASSERT_NO_FATAL_FAILURE(TypeWatchName(list, firstRow, "LED_PORT"));
    ASSERT_NO_FATAL_FAILURE(ReadHeading(list, &shot, &heading, &dividers));
    ASSERT_FALSE(dividers.empty());
    NameInk ink = NameInkOf(shot, heading, shot.cy, dividers[0]);
    ASSERT_GT(ink.width, 20) << "no name shown";
    // Between letters a pixel or a few; a missing underscore leaves its whole width.
    EXPECT_LT(ink.widestGap * 2, ink.height) << "\"LED_PORT\" shows a gap of " << ink.widestGap
                                             << " pixels in letters " << ink.height << " high";
    if (ink.widestGap * 2 >= ink.height)
        shot.Save("textsize_watch_" + size + ".bmp");
    ASSERT_NO_FATAL_FAILURE(ExpectNamesWhole(list, "LED_PORT_" + size, watchBottom));
    // A column the user dragged wider stays so when a shorter name comes.
    vt::Drag(list, { dividers[0] - 1, heading / 2 }, { std::min(dividers[0] + 59, shot.cx - 10), heading / 2 });
    vt::Settle(list);
    ASSERT_NO_FATAL_FAILURE(ReadHeading(list, &shot, &heading, &dividers));
    int dragged = dividers[0];
    ASSERT_NO_FATAL_FAILURE(TypeWatchName(list, firstRow, "COUNT"));
    ASSERT_NO_FATAL_FAILURE(ReadHeading(list, &shot, &heading, &dividers));
    EXPECT_EQ(dragged, dividers[0]);
}

// The left edge of a tree row's expand button in the name column left of `right`: the first
// pixel column holding a line of the button's frame (the tree's own lines are dotted); -1 when
// none.
int ButtonLeft(const vt::Capture& shot, int top, int bottom, int right)
{
    DWORD ground = vt::Capture::Of(GetSysColor(COLOR_WINDOW));
    for (int x = 0; x < right && x < shot.cx; x++) {
        int run = 0;
        for (int y = top; y < bottom && y < shot.cy; y++) {
            run = shot.At(x, y) != ground ? run + 1 : 0;
            if (run >= 5)
                return x;
        }
    }
    return -1;
}

// The debug bars of the default layout: the Watch's columns end inside its bar, "Address" the
// last (the bar's edge cut it); the box of the Watch's entry row is as wide as the Name column,
// a name typed there in sight from its first letter (the name's text part alone held a few
// letters); A's halves in the Registers bar show whole once A's button is clicked (they were
// cut to "A...").
TEST_P(EachTextSize, TheDebugBarsShowTheirColumnsTypedNamesAndExpandedRowsWhole)
{
    PostMessageA(frame, WM_COMMAND, ID_DEBUG_START, 0);
    ASSERT_TRUE(vt::WaitUntil([&] { return IsWindowVisible(FindChild(frame, 0xE711)) != FALSE; }, 60000));
    HWND list = nullptr;
    ASSERT_TRUE(vt::WaitUntil([&] { return (list = BarList(frame, 0xE711)) != nullptr; }, 60000));
    vt::Settle(frame);
    std::string size = std::to_string(GetParam());
    vt::Capture shot;
    int heading = 0;
    std::vector<int> dividers;
    ASSERT_NO_FATAL_FAILURE(ReadHeading(list, &shot, &heading, &dividers));
    EXPECT_EQ(3u, dividers.size()) << "Name, Value and Address end inside the bar";
    if (dividers.size() != 3)
        shot.Save("textsize_address_" + size + ".bmp");
    ASSERT_FALSE(dividers.empty());

    vt::DoubleClickAt(list, { dividers[0] / 2, heading + 4 });
    HWND editor = nullptr;
    ASSERT_TRUE(vt::WaitUntil([&] { return (editor = ShownEdit(list)) != nullptr; })) << "no editor on the entry row";
    // Placed over the row once shown.
    vt::Settle(list);
    RECT box;
    GetWindowRect(editor, &box);
    MapWindowPoints(nullptr, list, reinterpret_cast<POINT*>(&box), 2);
    EXPECT_GE(box.right - box.left, dividers[0] - 1) << "the box is as wide as the Name column";
    const std::string name = "LED_PORT";
    vt::TypeText(name);
    ASSERT_TRUE(vt::WaitUntil([&] { return WindowText(editor) == name; }));
    vt::Settle(editor);
    RECT inside;
    GetClientRect(editor, &inside);
    int first = (short)LOWORD(SendMessageA(editor, EM_POSFROMCHAR, 0, 0));
    int last = (short)LOWORD(SendMessageA(editor, EM_POSFROMCHAR, name.size() - 1, 0));
    EXPECT_GE(first, 0) << "the name's first letter in sight";
    EXPECT_LT(last, inside.right) << "its last letter in sight";
    vt::PressKeys("Esc");
    ASSERT_TRUE(vt::WaitUntil([&] { return !IsWindowVisible(editor); }));

    HWND regs = BarList(frame, 0xE710);
    ASSERT_NE(nullptr, regs);
    ASSERT_NO_FATAL_FAILURE(ReadHeading(regs, &shot, &heading, &dividers));
    int rowBottom = FirstRowBottom(shot, heading);
    int button = ButtonLeft(shot, heading + 1, rowBottom, dividers[0]);
    ASSERT_LE(0, button) << "A shows its button";
    vt::ClickAt(regs, { button + 3, (heading + rowBottom) / 2 });
    // A's two halves come below it: the rows there change.
    ASSERT_TRUE(vt::WaitUntil([&] {
        vt::Capture now = vt::CaptureWindow(regs);
        return now.cx == shot.cx && now.cy == shot.cy
               && !SameArea(now, shot, 0, dividers[0], rowBottom + 1, 3 * rowBottom - 2 * heading);
    })) << "A expanded";
    vt::Settle(regs);
    ASSERT_NO_FATAL_FAILURE(ExpectNamesWhole(regs, "registers_" + size));
}

INSTANTIATE_TEST_SUITE_P(Dpi, EachTextSize, ::testing::Values(96u, kLargeText));

// The label of a button stays inside it: the text colour keeps off the button's 3-D edges on
// every side.
void ExpectLabelInside(HWND button)
{
    std::string text = WindowText(button);
    SCOPED_TRACE(text);
    vt::Capture shot = vt::CaptureWindow(button);
    ASSERT_FALSE(shot.Empty());
    DWORD ink = vt::Capture::Of(GetSysColor(COLOR_BTNTEXT));
    // A grey button's label is drawn embossed, in the shadow's colour over the highlight's.
    DWORD greyInk = IsWindowEnabled(button) ? ink : vt::Capture::Of(GetSysColor(COLOR_BTNSHADOW));
    int left = shot.cx, right = -1, top = shot.cy, bottom = -1;
    for (int y = 2; y < shot.cy - 2; y++)
        for (int x = 2; x < shot.cx - 2; x++)
            if (shot.At(x, y) == ink || shot.At(x, y) == greyInk) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    ASSERT_GE(right, 0) << "no label drawn";
    EXPECT_GE(left, 4);
    EXPECT_LE(right, shot.cx - 5);
    EXPECT_GE(top, 3);
    EXPECT_LE(bottom, shot.cy - 4);
    if (left < 4 || right > shot.cx - 5 || top < 3 || bottom > shot.cy - 4)
        shot.Save("textsize_button.bmp");
}

TEST_F(LargeText, PrintPreviewButtonsShowTheirLabelsWhole)
{
    // Debugging opens the source at its first instruction; the preview is of that source.
    PostMessageA(frame, WM_COMMAND, ID_DEBUG_START, 0);
    HWND child = nullptr;
    ASSERT_TRUE(vt::WaitUntil([&] { return (child = vt::FindDocumentFrame(frame, "main.asm")) != nullptr; }, 60000));
    // The source shows while the start still runs, and a close then is refused: asked again
    // until the debug bars go, as a user asks again after the refusal's beep.
    DWORD asked = 0;
    ASSERT_TRUE(vt::WaitUntil([&] {
        if (!IsWindowVisible(FindChild(frame, 0xE710)))
            return true;
        if (GetTickCount() - asked > 1000) {
            PostMessageA(frame, WM_COMMAND, ID_DEBUG_CLOSE, 0);
            asked = GetTickCount();
        }
        return false;
    }, 30000));
    vt::Settle(frame);
    HWND client = GetParent(child);
    SendMessageA(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(child), 0);
    PostMessageA(frame, WM_COMMAND, ID_FILE_PRINT_PREVIEW, 0);
    std::vector<HWND> buttons;
    ASSERT_TRUE(vt::WaitUntil([&] {
        buttons.clear();
        for (HWND hwnd : Descendants(child)) {
            int id = GetDlgCtrlID(hwnd);
            if (IsWindowVisible(hwnd) && id >= AFX_ID_PREVIEW_CLOSE && id <= AFX_ID_PREVIEW_PRINT)
                buttons.push_back(hwnd);
        }
        return buttons.size() == 4;
    }, 30000)) << buttons.size() << " preview buttons";
    vt::Settle(frame);
    for (HWND button : buttons)
        ExpectLabelInside(button);
}

} // namespace
