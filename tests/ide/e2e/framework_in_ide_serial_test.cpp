// The window framework as a user meets it in the program: toolbar buttons and menu titles
// moved by Alt-drags, and the file tree scrolled by its keys, through the input queue and
// read from the screen.
#include <gtest/gtest.h>
#include <windows.h>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>
#include "tests/harness/box_work.h"
#include "tests/harness/harness.h"
#include "tests/harness/ide/ide_process.h"
#include "tests/harness/user_input.h"

namespace {

using vt::detail::Descendants;

const int kBuildToolBar = 0xE805, kMenuBar = 0xE8FF;
// The project bar's file tree on its tab window, and the list's own vertical and horizontal
// scroll bars (children of the list).
const int kFileTree = 0xE802, kProjectTabs = 0xE900, kListVertBar = 59920, kListHorzBar = 59904;

HWND FindById(HWND parent, int id, int parentId = 0)
{
    for (HWND hwnd : Descendants(parent))
        if (GetDlgCtrlID(hwnd) == id && IsWindowVisible(hwnd)
            && (!parentId || GetDlgCtrlID(GetParent(hwnd)) == parentId))
            return hwnd;
    return nullptr;
}

// What a bar shows, left to right: its images (the columns that hold other pixels than the
// bar's face), and its separators (a shadow line beside a highlight line, the bar's height).
struct Item {
    bool separator;
    int left, right;              // client columns, right exclusive
    std::vector<DWORD> pixels;    // an image's columns, for telling images apart
};

std::vector<Item> BarItems(const vt::Capture& shot)
{
    const DWORD face = vt::Capture::Of(GetSysColor(COLOR_BTNFACE));
    const DWORD shadow = vt::Capture::Of(GetSysColor(COLOR_BTNSHADOW));
    const DWORD light = vt::Capture::Of(GetSysColor(COLOR_BTNHIGHLIGHT));
    const int top = 3, bottom = shot.cy - 3;
    std::vector<int> kind(shot.cx, 0);   // 0 face, 1 image, 2 line
    for (int x = 0; x < shot.cx; x++) {
        int other = 0, lines = 0;
        for (int y = top; y < bottom; y++) {
            DWORD c = shot.At(x, y) & 0xFFFFFF;
            other += c != face;
            lines += c == shadow || c == light;
        }
        if (other > 0)
            kind[x] = lines * 20 >= (bottom - top) * 17 ? 2 : 1;
    }
    std::vector<Item> items;
    for (int x = 0; x < shot.cx;) {
        if (!kind[x]) {
            x++;
            continue;
        }
        int k = kind[x], end = x;
        // An image may hold columns of face inside it; a line is one or two columns.
        for (int gap = 0; end < shot.cx && (kind[end] == k || (k == 1 && !kind[end] && ++gap <= 3)); end++)
            if (kind[end] == k)
                gap = 0;
        while (end > x && kind[end - 1] != k)
            end--;
        Item item{k == 2, x, end, {}};
        for (int y = top; y < bottom && !item.separator; y++)
            for (int c = x; c < end; c++)
                item.pixels.push_back(shot.At(c, y) & 0xFFFFFF);
        items.push_back(item);
        x = end;
    }
    // The border's and the gripper's lines come before the first image, a border's after
    // the last (no separator ends a bar).
    while (!items.empty() && items.front().separator)
        items.erase(items.begin());
    while (!items.empty() && items.back().separator)
        items.pop_back();
    return items;
}

// The bar's items as letters: the index of the matching image in `known` ('A' for the
// first), '|' for a separator, '?' for an image not known.
std::string Spell(const std::vector<Item>& items, const std::vector<Item>& known)
{
    std::string s;
    for (const Item& item : items) {
        if (item.separator) {
            s += '|';
            continue;
        }
        char c = '?';
        for (size_t i = 0; i < known.size(); i++)
            if (known[i].pixels == item.pixels)
                c = static_cast<char>('A' + i);
        s += c;
    }
    return s;
}

class FrameworkInIde : public ::testing::Test {
protected:
    void Start(const RECT& place)
    {
        m_copy.WriteFramePlace(place);
        ASSERT_NO_FATAL_FAILURE(vt::StartIde(m_copy, &m_process, &m_frame));
        // The frame shows before the program opens the project, its message loop not yet
        // running: under emulation the menu bar was read before it was painted (no titles).
        // The start is over once the project's rows are in the file tree.
        const COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
        ASSERT_TRUE(vt::WaitUntil([&] {
            HWND tree = FindById(m_frame, kFileTree, kProjectTabs);
            vt::Capture shot = tree ? vt::CaptureWindow(tree) : vt::Capture();
            RECT all = { 0, 0, shot.cx, shot.cy };
            return !shot.Empty() && shot.Count(all, text) > 50;
        }, 60000)) << "the project's rows did not show in the file tree";
        vt::Settle(m_frame);
    }
    void TearDown() override
    {
        if (m_process) {
            vt::CloseMenus(m_frame, m_process->Id());
            m_process->Close();
        }
    }
    // The pointer away from every bar, and the bars' raised buttons dropped.
    void PointerAway()
    {
        RECT rc;
        GetClientRect(m_frame, &rc);
        vt::MoveMouse(m_frame, POINT{ rc.right / 2, rc.bottom / 2 });
        Sleep(400);
        vt::Settle(m_frame);
    }
    // An Alt-drag from a client point of the bar by (dx, dy), and any menu mode it left ended.
    void AltDrag(HWND bar, POINT from, int dx, int dy)
    {
        ASSERT_TRUE(vt::BringToFront(bar));
        {
            vt::HeldKey alt(VK_MENU);
            vt::Drag(bar, from, POINT{ from.x + dx, from.y + dy }, 10);
        }
        vt::Settle(m_frame);
        vt::CloseMenus(m_frame, m_process->Id());
        PointerAway();
    }

    vt::ProgramCopy m_copy;
    std::unique_ptr<vt::IdeProcess> m_process;
    HWND m_frame = nullptr;
};

} // namespace

// An Alt-drag moves a toolbar button as the drop says: the Build toolbar's first button,
// first set apart by a separator of its own, then dropped with its left edge inside the
// next button, lands right after that button (the separator taken with it made it land
// one place further on, after the next separator).
TEST_F(FrameworkInIde, AltDraggedToolbarButtonLandsAfterTheButtonUnderItsLeftEdge)
{
    Start(RECT{ 120, 80, 900, 620 });
    HWND bar = FindById(m_frame, kBuildToolBar);
    ASSERT_NE(nullptr, bar);
    PointerAway();
    std::vector<Item> start = BarItems(vt::CaptureWindow(bar));
    ASSERT_EQ(4u, start.size());
    std::vector<Item> known = { start[0], start[1], start[3] };
    ASSERT_EQ("AB|C", Spell(start, known));
    RECT rc;
    GetClientRect(bar, &rc);
    const int y = (rc.top + rc.bottom) / 2;

    // A small move left over its own left edge: a group of its own.
    AltDrag(bar, POINT{ (start[0].left + start[0].right) / 2, y }, -5, 0);
    std::vector<Item> apart;
    ASSERT_TRUE(vt::WaitUntil([&] { return Spell(apart = BarItems(vt::CaptureWindow(bar)), known) == "A|B|C"; }))
        << Spell(apart, known);
    // Its left edge 4 pixels into B.
    AltDrag(bar, POINT{ (apart[0].left + apart[0].right) / 2, y }, apart[2].left - apart[0].left + 4, 0);
    std::string after;
    EXPECT_TRUE(vt::WaitUntil([&] { return (after = Spell(BarItems(vt::CaptureWindow(bar)), known)) == "BA|C"; }))
        << after;
}

// The menu titles can be taken off the menu bar by Alt-drags, as toolbar buttons can; the
// menu bar stays when the last one goes (it is no user toolbar that ends with its buttons).
TEST_F(FrameworkInIde, MenuTitlesAltDraggedOffLeaveTheMenuBar)
{
    Start(RECT{ 120, 80, 900, 620 });
    HWND menuBar = FindById(m_frame, kMenuBar);
    ASSERT_NE(nullptr, menuBar);
    PointerAway();
    std::vector<Item> titles;
    // Letters of a title lie closer than titles do: a title is a run of text with gaps
    // of a few columns.
    auto titlesNow = [&] {
        std::vector<Item> items = BarItems(vt::CaptureWindow(menuBar)), merged;
        for (const Item& item : items)
            if (!merged.empty() && !item.separator && item.left - merged.back().right <= 5)
                merged.back().right = item.right;
            else
                merged.push_back(item);
        return merged;
    };
    ASSERT_TRUE(vt::WaitUntil([&] { return (titles = titlesNow()).size() >= 5u; })) << titles.size() << " titles";
    RECT rc, client;
    GetClientRect(menuBar, &rc);
    GetClientRect(m_frame, &client);
    POINT barOrigin = { 0, 0 }, frameOrigin = { 0, 0 };
    ClientToScreen(menuBar, &barOrigin);
    ClientToScreen(m_frame, &frameOrigin);
    const int y = (rc.top + rc.bottom) / 2;
    size_t count = titles.size();
    while (count > 0) {
        const Item& last = titles.back();
        POINT from = { (last.left + last.right) / 2, y };
        // Into the middle of the frame: onto no bar.
        int dx = frameOrigin.x + client.right / 2 - (barOrigin.x + from.x);
        int dy = frameOrigin.y + client.bottom / 2 - (barOrigin.y + from.y);
        AltDrag(menuBar, from, dx, dy);
        ASSERT_TRUE(IsWindow(menuBar)) << count << " titles were left";
        ASSERT_TRUE(vt::WaitUntil([&] { return (titles = titlesNow()).size() < count; }))
            << "the title was not taken off: " << titles.size() << " of " << count << " left";
        count = titles.size();
    }
    EXPECT_TRUE(IsWindow(menuBar));
    EXPECT_TRUE(IsWindowVisible(menuBar));
}

// Down past the bottom of the file tree brings the next row just into view: the focused row
// is then the last one shown whole and the view one row on (the height sum from the last
// shown row scrolled two rows on every other Down, the focused row one above the bottom).
// Page Down and End leave the focus on the last row shown whole too, Page Down from there
// the view a page on. The focused row's place is read from its focus rectangle (with rows
// of one height it counts the rows from the top row), the top row from outside, as the
// position of the tree's vertical bar.
TEST_F(FrameworkInIde, FileTreeKeysBringTheFocusedRowJustIntoView)
{
    // A frame small enough for the sample's tree to overflow once the project is in it.
    Start(RECT{ 120, 80, 900, 580 });
    HWND tree = FindById(m_frame, kFileTree, kProjectTabs);
    ASSERT_NE(nullptr, tree) << "the project's file tree";
    HWND bar = nullptr;
    ASSERT_TRUE(vt::WaitUntil([&] { return (bar = FindById(tree, kListVertBar)) != nullptr; }, 30000))
        << "the tree shows no vertical scroll bar at this size";
    // The bar's range is the tree's rows, its position the top row.
    auto scrolled = [&] {
        SCROLLINFO si = { sizeof(si), SIF_ALL };
        if (!GetScrollInfo(bar, SB_CTL, &si))
            si.nPos = -1;
        return si;
    };
    // The rows' area: the client less the scroll bars (each overlaps it by a pixel).
    RECT client;
    GetClientRect(tree, &client);
    const int height = client.bottom - (FindById(tree, kListHorzBar) ? GetSystemMetrics(SM_CYHSCROLL) - 1 : 0);
    const int width = client.right - (GetSystemMetrics(SM_CXVSCROLL) - 1);

    // The focused row's cell, top and bottom (exclusive): the file tree draws the focused
    // label in the highlight colour, inside the focus rectangle that spans the row's height.
    const COLORREF selection = GetSysColor(COLOR_HIGHLIGHT);
    auto focused = [&](int* top, int* bottom) {
        vt::Capture shot = vt::CaptureWindow(tree);
        const int cy = std::min(height, shot.cy), cx = std::min(width, shot.cx);
        int x0 = cx, x1 = -1, y0 = cy, y1 = -1;
        for (int y = 0; y < cy; y++)
            for (int x = 0; x < cx; x++)
                if (shot.Is(x, y, selection)) {
                    x0 = std::min(x0, x), x1 = std::max(x1, x);
                    y0 = std::min(y0, y), y1 = std::max(y1, y);
                }
        if (x1 < x0)
            return false;
        // The rectangle's lines: dots, every other pixel black, along the label.
        auto dotted = [&](int y) {
            int changes = 0;
            for (int x = x0; x < x1; x++)
                changes += (shot.At(x, y) == 0) != (shot.At(x + 1, y) == 0);
            return changes * 10 >= (x1 - x0) * 9;
        };
        *top = y0;
        while (*top >= 0 && !dotted(*top))
            --*top;
        *bottom = y1;
        while (*bottom < cy && !dotted(*bottom))
            ++*bottom;
        ++*bottom;
        return *top >= 0 && *bottom <= cy;
    };
    // The focus on the first row, the pointer off the tree (no label tip over it).
    int top = -1, bottom = -1;
    ASSERT_TRUE(vt::WaitUntil([&] {
        vt::ClickAt(tree, POINT{ width / 2, height - 2 });
        vt::PressKeys("Home");
        PointerAway();
        return vt::WaitUntil([&] { return focused(&top, &bottom) && top == 0 && scrolled().nPos == 0; }, 3000);
    }, 30000)) << "the first row focused";
    const int row = bottom - top, shown = height / row;   // rows shown whole
    const SCROLLINFO all = scrolled();
    const int rows = all.nMax + 1;
    ASSERT_GE(row, 8);
    ASSERT_GE(shown, 3);
    printf("rows %d of %d px, %d shown whole (bar: page %u of %d rows)\n", row, height, shown, all.nPage, rows);
    // A key, the tree painted anew (each key here changes what it shows: a stale picture may
    // show the focused row where the key should leave it), then the focused row's place from
    // the top row and the top row.
    auto press = [&](const char* key, int index, int first) {
        std::vector<DWORD> before = vt::CaptureWindow(tree).bits;
        if (!vt::PressKeys(tree, key))
            return ::testing::AssertionFailure() << key << " was not sent";
        if (!vt::WaitUntil([&] { return vt::CaptureWindow(tree).bits != before; }))
            return ::testing::AssertionFailure() << "the tree did not change on " << key;
        bool seen = false;
        if (vt::WaitUntil([&] {
                return (seen = focused(&top, &bottom)) && top == index * row && bottom == top + row
                    && scrolled().nPos == first;
            }, 5000))
            return ::testing::AssertionSuccess();
        const int at = scrolled().nPos;
        if (!seen)
            return ::testing::AssertionFailure() << key << ": the focused row is not in view";
        return ::testing::AssertionFailure() << key << ": the focused row at " << top << ".." << bottom << ", the top row "
                                             << at << ", not " << index * row << ".." << (index + 1) * row
                                             << " below row " << first << " (rows of " << row << ", " << height
                                             << " high)";
    };

    // The bar's page is the rows shown whole; rows enough to go past the bottom a few times.
    ASSERT_EQ(shown, static_cast<int>(all.nPage));
    const int past = std::min(rows - shown, 4);
    ASSERT_GE(past, 2) << rows << " rows, " << shown << " shown";
    // Down to the last row shown whole: nothing scrolls.
    for (int i = 1; i < shown; i++)
        ASSERT_TRUE(press("Down", i, 0));
    // On past the bottom: the view a row a key, the focused row the last shown whole.
    for (int i = 1; i <= past; i++)
        EXPECT_TRUE(press("Down", shown - 1, i)) << "past the bottom, " << i;
    // Page Down from the top: the focus to the bottom row; again: the view a page on (at most
    // to the last page), the focus on the bottom row. End: the last page.
    ASSERT_TRUE(press("Home", 0, 0));
    EXPECT_TRUE(press("PgDn", shown - 1, 0));
    EXPECT_TRUE(press("PgDn", shown - 1, std::min(shown, rows - shown))) << "a page on";
    ASSERT_TRUE(press("Home", 0, 0));
    EXPECT_TRUE(press("End", shown - 1, rows - shown));
}
