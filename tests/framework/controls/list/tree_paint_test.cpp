// Column 0 of the tree: measuring with and without images, row heights and
// button boxes, marked labels, the dotted lines while scrolling, disabled
// buttons, bold items and hit testing.
#include "tree_test_support.h"

using namespace treetest;

namespace {

// An image list of n images cx by cy.
struct Images
{
    CImageList list;
    // Creates a 24-bit list of n images, growing by one, and adds n bitmaps made compatible with
    // the window's client DC. The tests here read only the images' sizes, not their pixels.
    Images(CWnd* pWnd, int cx, int cy, int n = 2)
    {
        EXPECT_TRUE(list.Create(cx, cy, ILC_COLOR24, n, 1));
        CClientDC dc(pWnd);
        for (int i = 0; i < n; ++i)
        {
            CBitmap bm;
            bm.CreateCompatibleBitmap(&dc, cx, cy);
            // With no mask bitmap the images have no transparent colour. Add returns the new
            // index, or -1 on failure.
            EXPECT_GE(list.Add(&bm, (CBitmap*)NULL), 0);
        }
    }
};

// The label rectangle of a tree item, through the tree's handle-based GetItemRect. A failure is
// reported, but the empty rectangle is still returned.
CRect Label(TWKTreeCtrl& tree, HTREEITEM h)
{
    CRect rc;
    EXPECT_TRUE(tree.GetItemRect(h, &rc, LVIR_LABEL));
    return rc;
}

// Maps the item to its row index and takes that row's bounds. Then it asks for the expand button
// box placed relative to the row's top-left corner, so the result is in client coordinates.
CRect Button(TWKTreeCtrl& tree, HTREEITEM h)
{
    int row = tree.GetItemIndex(h);
    CRect rcRow, rc;
    // The explicit base-class qualifier reaches the row-index overload, which the tree's HTREEITEM
    // overload would otherwise hide.
    EXPECT_TRUE(tree.TWKListCtrl::GetItemRect(row, &rcRow, LVIR_BOUNDS));
    tree.GetButtonRect(&rc, row, rcRow.TopLeft());
    return rc;
}

// Height of one text line in the item font. The wrap test uses it to cut a multi-line label into
// lines.
int LineHeight(TWKTreeCtrl& tree)
{
    CClientDC dc(&tree);
    // Without this the DC would measure with its default font rather than the one the tree draws
    // items with.
    dc.SelectObject(tree.GetItemFont());
    TEXTMETRICA tm;
    dc.GetTextMetrics(&tm);
    return tm.tmHeight;
}

} // namespace

// An item without an image gets no icon space: its label starts 6 pixels past its indentation. One
// with an image also adds the 12-pixel image width. Its button centre moves from 8 pixels to half
// the image width past the parent's indentation. The indentation step is 20, so level 1 with lines
// at root sits at 2 × 20 = 40.
TEST(TreePaint, ItemsWithoutImageKeepNoIconSpace)
{
    TreeFixture f;
    Images images(&f.tree, 12, 12);
    f.tree.SetImageList(&images.list, LVSIL_NORMAL);
    EXPECT_EQ(20, f.tree.GetIndent());
    HTREEITEM p = f.tree.InsertItem("p", 0, 0);
    HTREEITEM bare = f.Add("bare", p);                       // image -12
    HTREEITEM pictured = f.tree.InsertItem("pictured", 0, 0, p);
    // Each of the two middle items gets a child, so each has a button to measure.
    f.Add("x", bare);
    f.Add("y", pictured);
    // Expands p so its children become rows with rectangles.
    f.tree.Expand(p, TVE_EXPAND);
    // Level 1 with lines at root: indentation 40.
    EXPECT_EQ(40 + 6, Label(f.tree, bare).left);
    // 40 indentation + 12 image + 6 gap = 58.
    EXPECT_EQ(40 + 12 + 6, Label(f.tree, pictured).left);
    // The button sits on the parent's line: 8 pixels right of its indentation without image,
    // half an image width with one.
    EXPECT_EQ(20 + 8, Button(f.tree, bare).CenterPoint().x);
    // With a 12-pixel image the centre is 20 + 12 / 2 = 26, against 28 without one.
    EXPECT_EQ(20 + 6, Button(f.tree, pictured).CenterPoint().x);
    // Detaches the list before images is destroyed at the end of the test, ahead of the fixture,
    // so the tree never refers to a destroyed list.
    f.tree.SetImageList(NULL, LVSIL_NORMAL);
}

// A state image index within the two-image list takes its width before the label. An index past
// the list's end takes nothing.
TEST(TreePaint, StateImageOutsideTheListTakesNoSpace)
{
    TreeFixture f(TVS_HASBUTTONS);
    Images states(&f.tree, 10, 10, 2);
    f.tree.SetImageList(&states.list, LVSIL_STATE);
    HTREEITEM in = f.Add("in");
    HTREEITEM out = f.Add("out");
    f.tree.SetItemState(in, INDEXTOSTATEIMAGEMASK(1), TVIS_STATEIMAGEMASK);
    // Index 5 is beyond the two images of the state list.
    f.tree.SetItemState(out, INDEXTOSTATEIMAGEMASK(5), TVIS_STATEIMAGEMASK);
    // 10 state image width + 6 gap = 16, against 6 for the out-of-range item.
    EXPECT_EQ(10 + 6, Label(f.tree, in).left);
    EXPECT_EQ(6, Label(f.tree, out).left);
    f.tree.SetImageList(NULL, LVSIL_STATE);
}

// The row height is the larger of image height and label height, rounded up to even. The button
// box is square with an odd side, growing with the row up to 15.
TEST(TreePaint, EvenRowsAndOddButtonBoxes)
{
    struct Case { int imageHeight; int box; };
    const Case cases[] = { { 16, 9 }, { 20, 13 }, { 24, 15 }, { 31, 15 }, { 40, 15 } };
    for (const Case& k : cases)
    {
        TreeFixture f;
        Images images(&f.tree, 12, k.imageHeight);
        f.tree.SetImageList(&images.list, LVSIL_NORMAL);
        HTREEITEM p = f.tree.InsertItem("p", 0, 0);
        f.Add("c", p);
        CRect rcRow;
        // Row 0 is p, the only root item.
        ASSERT_TRUE(f.tree.TWKListCtrl::GetItemRect(0, &rcRow, LVIR_BOUNDS));
        int want = std::max(k.imageHeight, Label(f.tree, p).Height());
        // Adds one only when odd: a 31-pixel image gives a 32-pixel row, while 24 stays 24.
        want += want & 1;
        EXPECT_EQ(want, rcRow.Height()) << k.imageHeight;
        CRect rcBox = Button(f.tree, p);
        EXPECT_EQ(k.box, rcBox.Width()) << k.imageHeight;
        EXPECT_EQ(k.box, rcBox.Height()) << k.imageHeight;
        // Detaches the list before images goes out of scope at the end of the iteration.
        f.tree.SetImageList(NULL, LVSIL_NORMAL);
    }
}

// With wrapping on in a 200-pixel tree, a label marked with the escape keeps its first part alone
// on the first line. Continuation lines start right of that part. Without the marker, wrapped text
// restarts at the label's left edge.
TEST(TreePaint, MarkerKeepsTheFirstPartOnTheFirstLine)
{
    TreeFixture f(0, 200, 200);
    f.tree.EnableLabelWrap(TRUE);
    // Fixed background and text colours, so any pixel not equal to crBk is text.
    COLORREF crBk = RGB(255, 255, 255);
    f.tree.SetBkColor(crBk);
    f.tree.SetTextBkColor(crBk);
    f.tree.SetTextColor(RGB(0, 0, 0));
    const char* words = "wrapping words wrapping words wrapping words wrapping words";
    HTREEITEM marked = f.Add((std::string("Name = \\{HI}") + words).c_str());
    HTREEITEM plain = f.Add((std::string("Name = ") + words).c_str());
    int line = LineHeight(f.tree);
    CRect rcMarked = Label(f.tree, marked), rcPlain = Label(f.tree, plain);
    // Both labels must take more than one line, or the second-line checks below would pass
    // vacuously.
    EXPECT_GT(rcMarked.Height(), line + 2);
    EXPECT_GT(rcPlain.Height(), line + 2);
    CClientDC dc(&f.tree);
    dc.SelectObject(f.tree.GetItemFont());
    // The x, relative to the label, where the marked label's continuation lines are expected to
    // begin.
    int first = dc.GetTextExtent("Name = ").cx;
    Snapshot s(f.tree);
    // The second line: empty below the first part when marked, text from the left when not.
    auto secondLineLeft = [&](const CRect& rc) {
        // Counts text pixels in the second line, from the label's left edge to two pixels short of
        // the first part's width. Lines start one pixel below the label top and are one line
        // height tall.
        return s.CountNot(CRect(rc.left, rc.top + 1 + line, rc.left + first - 2, rc.top + 1 + 2 * line), crBk);
    };
    EXPECT_EQ(0, secondLineLeft(rcMarked));
    EXPECT_GT(secondLineLeft(rcPlain), 0);
    // The marked second line does carry text, right of the first part.
    EXPECT_GT(s.CountNot(CRect(rcMarked.left + first, rcMarked.top + 1 + line, rcMarked.right,
                               rcMarked.top + 1 + 2 * line), crBk), 0);
    // The first part itself is drawn on the first line.
    EXPECT_GT(s.CountNot(CRect(rcMarked.left, rcMarked.top + 1, rcMarked.left + first, rcMarked.top + 1 + line), crBk),
              0);
}

// The dotted connector keeps its pattern relative to the content. After a one-pixel horizontal
// scroll each pixel is found one column to the left, instead of the dots staying fixed to the
// window.
TEST(TreePaint, DotsStayWithTheContentWhileScrolling)
{
    TreeFixture f(TVS_HASLINES | TVS_LINESATROOT, 200, 120);
    HTREEITEM p = f.Add("p");
    // A 120-character label makes the row far wider than the 200-pixel client, so there is room to
    // scroll.
    HTREEITEM c = f.Add(std::string(120, 'w').c_str(), p);
    f.tree.Expand(p, TVE_EXPAND);
    CRect rcLabel = Label(f.tree, c);
    COLORREF crDot = ::GetSysColor(COLOR_BTNSHADOW);
    Snapshot s1(f.tree);
    // The horizontal line left of the child's label.
    int yLine = -1;
    // Stops at the first row with at least 3 shadow-coloured pixels in the 10 columns ending 6
    // pixels left of the label.
    for (int y = rcLabel.top; y < rcLabel.bottom && yLine < 0; ++y)
    {
        int n = 0;
        for (int x = rcLabel.left - 16; x < rcLabel.left - 6; ++x)
            n += s1.At(x, y) == crDot;
        if (n >= 3)
            yLine = y;
    }
    ASSERT_GE(yLine, 0);
    f.tree.ScrollHorizontal(-1);
    Snapshot s2(f.tree);
    for (int x = rcLabel.left - 16; x < rcLabel.left - 6; ++x)
        EXPECT_EQ(s1.At(x, yLine), s2.At(x - 1, yLine)) << x;
}

// An enabled tree draws the button interior white. A disabled one fills it with the tree's
// background colour, while the box frame keeps the shadow colour.
TEST(TreePaint, DisabledTreeFillsButtonsWithTheBackground)
{
    TreeFixture f(TVS_HASBUTTONS | TVS_LINESATROOT);
    HTREEITEM p = f.Add("p");
    f.Add("c", p);
    CRect rcBox = Button(f.tree, p);
    // One pixel inside the top-left corner, past the frame.
    CPoint inside(rcBox.left + 1, rcBox.top + 1);
    EXPECT_EQ(RGB(255, 255, 255), Snapshot(f.tree).At(inside.x, inside.y));
    f.tree.EnableWindow(FALSE);
    // A fresh snapshot is taken after disabling, so the repaint is captured.
    EXPECT_EQ(f.tree.GetBkColor(), Snapshot(f.tree).At(inside.x, inside.y));
    EXPECT_EQ(::GetSysColor(COLOR_BTNSHADOW), Snapshot(f.tree).At(rcBox.left, rcBox.top));
}

// A bold item's label width is the text extent in a bold copy of the item font. Its drawing also
// covers more pixels than the same text in normal weight.
TEST(TreePaint, BoldItemsMeasuredAndDrawnHeavier)
{
    TreeFixture f(0);
    COLORREF crBk = RGB(255, 255, 255);
    f.tree.SetBkColor(crBk);
    f.tree.SetTextBkColor(crBk);
    f.tree.SetTextColor(RGB(0, 0, 0));
    HTREEITEM normal = f.Add("Measured Text");
    HTREEITEM bold = f.Add("Measured Text");
    f.tree.SetItemState(bold, TVIS_BOLD, TVIS_BOLD);
    CRect rcNormal = Label(f.tree, normal), rcBold = Label(f.tree, bold);
    CClientDC dc(&f.tree);
    LOGFONTA lf;
    f.tree.GetItemFont()->GetLogFont(&lf);
    // Same face and size, only the weight changed, so any difference comes from boldness.
    lf.lfWeight = FW_BOLD;
    CFont font;
    font.CreateFontIndirect(&lf);
    dc.SelectObject(&font);
    EXPECT_EQ(dc.GetTextExtent("Measured Text").cx, rcBold.Width());
    EXPECT_GT(rcBold.Width(), rcNormal.Width());
    Snapshot s(f.tree);
    // Heavier strokes leave more non-background pixels in the label rectangle.
    EXPECT_GT(s.CountNot(rcBold, crBk), s.CountNot(rcNormal, crBk));
}

// Each point maps to the expected hit-test flags. Points on the parent's row also return its
// handle; points outside any row return NULL. With a header, the top strip answers header button
// and divider flags instead of row flags.
TEST(TreePaint, HitTestFlags)
{
    TreeFixture f(TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT, 300, 200, TWKTVS_EX_HEADER);
    Images images(&f.tree, 12, 12);
    // A second two-image list, for the state images; index 1 set below is within it.
    Images states(&f.tree, 12, 12);
    f.tree.SetImageList(&images.list, LVSIL_NORMAL);
    f.tree.SetImageList(&states.list, LVSIL_STATE);
    HTREEITEM p = f.tree.InsertItem("parent", 0, 0);
    f.Add("child", p);
    f.tree.SetItemState(p, INDEXTOSTATEIMAGEMASK(1), TVIS_STATEIMAGEMASK);
    CRect rcLabel = Label(f.tree, p);
    CRect rcIcon;
    ASSERT_TRUE(f.tree.GetItemRect(p, &rcIcon, LVIR_ICON));
    CRect rcBox = Button(f.tree, p);
    CRect rcClient;
    f.tree.GetClientRect(&rcClient);
    int y = rcLabel.CenterPoint().y;
    // Column 0 starts at x 0, so its width is the x of its right divider.
    int columnRight = f.tree.GetColumnWidth(0);
    struct Case { int x, y; UINT flags; bool item; };
    // The state-icon case, 6 pixels left of the icon, lies inside the 12-pixel state image. The
    // indent case, 3 pixels right of the button box, lies before it. y 5 is inside the header
    // strip, and rcClient.bottom - 20 is below the only visible row.
    const Case cases[] = {
        { rcLabel.CenterPoint().x, y, TWKTVHT_ONROW | TVHT_ONITEMLABEL, true },
        { rcIcon.CenterPoint().x, y, TWKTVHT_ONROW | TVHT_ONITEMICON, true },
        { rcLabel.right + 10, y, TWKTVHT_ONROW | TVHT_ONITEMRIGHT, true },
        { rcIcon.left - 6, y, TWKTVHT_ONROW | TVHT_ONITEMSTATEICON, true },
        { rcBox.CenterPoint().x, rcBox.CenterPoint().y, TWKTVHT_ONROW | TVHT_ONITEMBUTTON, true },
        { rcBox.right + 3, y, TWKTVHT_ONROW | TVHT_ONITEMINDENT, true },
        { 50, -5, TVHT_ABOVE, false },
        { 50, rcClient.bottom + 5, TVHT_BELOW, false },
        { -5, 50, TVHT_TOLEFT, false },
        { rcClient.right + 5, 50, TVHT_TORIGHT, false },
        { 50, rcClient.bottom - 20, TVHT_NOWHERE, false },
        { 40, 5, TWKTVHT_ONHEADERBUTTON, false },
        { columnRight - 1, 5, TWKTVHT_ONHEADERDIVIDER, false },
    };
    for (const Case& k : cases)
    {
        UINT flags = 0;
        HTREEITEM h = f.tree.HitTest(k.x, k.y, &flags);
        EXPECT_EQ(k.flags, flags) << k.x << "," << k.y;
        EXPECT_EQ(k.item ? p : NULL, h) << k.x << "," << k.y;
    }
    f.tree.SetImageList(NULL, LVSIL_NORMAL);
    f.tree.SetImageList(NULL, LVSIL_STATE);
}

// Without a normal image list no drag image is made. With one, the single drag image spans icon,
// gap and label text.
TEST(TreePaint, DragImageHoldsIconAndLabel)
{
    TreeFixture f;
    // Image index 1, valid once the two-image list is attached.
    HTREEITEM h = f.tree.InsertItem("dragged", 1, 1);
    EXPECT_EQ(nullptr, f.tree.CreateDragImage(h));
    Images images(&f.tree, 12, 12);
    f.tree.SetImageList(&images.list, LVSIL_NORMAL);
    CImageList* pDrag = f.tree.CreateDragImage(h);
    ASSERT_NE(nullptr, pDrag);
    IMAGEINFO info;
    ASSERT_TRUE(pDrag->GetImageInfo(0, &info));
    CClientDC dc(&f.tree);
    dc.SelectObject(f.tree.GetItemFont());
    // 12 image + 6 gap + text extent in the item font.
    EXPECT_EQ(12 + 6 + dc.GetTextExtent("dragged").cx, info.rcImage.right - info.rcImage.left);
    // The caller owns the returned list.
    delete pDrag;
    f.tree.SetImageList(NULL, LVSIL_NORMAL);
}

// A double click on a header divider fits the column to its widest text: every name and value
// is drawn whole (as in a column far wider), and one pixel less cuts the widest. The column
// beside the last one stays as it is; the heading is never cut.
TEST(TreePaint, DividerDoubleClickFitsTheColumnToItsWidestText)
{
    TreeFixture f(TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT, 700, 200, TWKTVS_EX_HEADER);
    Images images(&f.tree, 14, 14);
    f.tree.SetImageList(&images.list, LVSIL_NORMAL);
    ASSERT_EQ(1, f.tree.GetColumnCount());   // the tree column
    f.tree.SetColumnText(0, "Name");
    // Column widths below the fit: tree 80, Value 80, the long-headed column 40, and an empty last
    // column at 0.
    f.tree.SetColumnWidth(0, 80);
    f.tree.AddColumn("Value", LVCFMT_LEFT, 80);
    f.tree.AddColumn("Heading wider than any value", LVCFMT_LEFT, 40);
    f.tree.AddColumn("", LVCFMT_LEFT, 0);
    f.tree.EnableSubItemTexts(TRUE);
    HTREEITEM a = f.tree.InsertItem("A", 0, 0);
    HTREEITEM counter = f.tree.InsertItem("COUNTER_OF_LOOPS", 0, 0);
    HTREEITEM member = f.tree.InsertItem("member_one", 0, 0, counter);
    // Makes the widest name bold, so the fit must measure it with the bold font.
    f.tree.SetItemState(counter, TVIS_BOLD, TVIS_BOLD);
    f.tree.Expand(counter, TVE_EXPAND);
    f.tree.SetItemText(a, 1, "0x00");
    f.tree.SetItemText(counter, 1, "0x12345678 (305419896)");
    f.tree.SetItemText(member, 1, "1");
    CRect rcFirst, rcLast;
    ASSERT_TRUE(f.tree.GetItemRect(a, &rcFirst, LVIR_BOUNDS));
    ASSERT_TRUE(f.tree.GetItemRect(member, &rcLast, LVIR_BOUNDS));
    // Half the first label's top, a y inside the header strip above the rows.
    int header = Label(f.tree, a).top / 2;
    // Left edge of a column as the sum of the widths before it; there is no horizontal scroll
    // here.
    auto left = [&](int column) {
        int x = 0;
        for (int c = 0; c < column; ++c)
            x += f.tree.GetColumnWidth(c);
        return x;
    };
    // The pixels of the column's text area, its left part nWidth - 5 wide, row by row.
    auto picture = [&](int column, int nWidth) {
        Snapshot s(f.tree);
        std::vector<COLORREF> v;
        for (int y = rcFirst.top; y < rcLast.bottom; ++y)
            for (int x = left(column); x < left(column) + nWidth - 5; ++x)
                v.push_back(s.At(x, y));
        return v;
    };
    struct Case { int column; bool cellsDecide; };
    const Case cases[] = { { 0, true }, { 1, true }, { 2, false } };
    for (const Case& k : cases)
    {
        int before = f.tree.GetColumnWidth(k.column);
        // The divider is the last pixel of the column, one left of the next column's left edge.
        int divider = left(k.column + 1) - 1;
        f.tree.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, Pt(divider, header));
        int fit = f.tree.GetColumnWidth(k.column);
        EXPECT_GT(fit, before) << k.column;
        // A 600-pixel column draws every text whole, giving the reference picture over the fitted
        // width.
        f.tree.SetColumnWidth(k.column, 600);
        std::vector<COLORREF> whole = picture(k.column, fit);
        f.tree.SetColumnWidth(k.column, fit);
        // Equal pictures mean narrowing back to the fit cut nothing.
        EXPECT_TRUE(whole == picture(k.column, fit)) << "text cut in column " << k.column;
        if (k.cellsDecide)
        {
            f.tree.SetColumnWidth(k.column, fit - 1);
            // One pixel less must change the picture, proving the fit is tight. Column 2 skips
            // this because its heading, not its cells, sets the width.
            EXPECT_FALSE(whole == picture(k.column, fit)) << "column " << k.column << " not tight";
            f.tree.SetColumnWidth(k.column, fit);
        }
    }
    // The heading of the third column decides its width.
    CClientDC dc(&f.tree);
    dc.SelectObject(f.tree.GetHeaderFont());
    // The heading's extent in the header font plus 12 pixels.
    EXPECT_EQ(dc.GetTextExtent("Heading wider than any value").cx + 12, f.tree.GetColumnWidth(2));
    // The empty last column's divider is the one before it: nothing else changes.
    EXPECT_EQ(0, f.tree.GetColumnWidth(3));
    f.tree.SetImageList(NULL, LVSIL_NORMAL);
}

namespace {

// A tree that counts the colours asked for each cell.
class ColourCountingTree : public TWKTreeCtrl
{
public:
    // Maps (row, column) to the number of PickItemColors calls for that cell.
    std::map<std::pair<int, int>, int> picks;   // (row, column): times
    // Counts, then defers to the base class, so painting itself is unchanged.
    void PickItemColors(TWKListPaintContext* pCtx) override
    {
        picks[{ pCtx->m_item.iItem, pCtx->m_nColumn }]++;
        TWKTreeCtrl::PickItemColors(pCtx);
    }
};

} // namespace

// Rows whose texts the owner gives are measured again at each paint: the measuring takes the
// texts and not the colours, which each cell asks for once, as it is drawn.
TEST(TreePaint, AMeasuredCellAsksForNoColours)
{
    CTreeRecorder parent;
    ASSERT_TRUE(parent.CreateTop(320, 220));
    ColourCountingTree tree;
    ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT, TWKTVS_EX_HEADER,
                            CRect(0, 0, 300, 200), &parent, 100));
    tree.SetColumnText(0, "Name");
    tree.SetColumnWidth(0, 100);
    tree.AddColumn("Value", LVCFMT_LEFT, 80);
    tree.AddColumn("Address", LVCFMT_LEFT, 80);
    tree.EnableSubItemTexts(TRUE);
    // Answers the tree's text requests for callback items. lstrcpynA truncates to cchTextMax,
    // terminator included.
    parent.onDispInfo = [](NMTVDISPINFOA* p) {
        if (p->item.mask & TVIF_TEXT)
            lstrcpynA(p->item.pszText, "WATCHED", p->item.cchTextMax);
    };
    for (int i = 0; i < 4; ++i)
    {
        // LPSTR_TEXTCALLBACKA makes the tree ask the parent for column 0's text whenever it needs
        // it.
        HTREEITEM h = tree.InsertItem(TVIF_TEXT, LPSTR_TEXTCALLBACKA, 0, 0, 0, 0, 0, TVI_ROOT, TVI_LAST);
        ASSERT_TRUE(h);
        tree.SetItemText(h, 1, "0x3C");
        tree.SetItemText(h, 2, "0001:0010");
    }
    tree.UpdateWindow();
    // Lets the first paint and its pending messages finish before counting starts.
    listtest::Pump();
    tree.picks.clear();
    // Repaints without erasing; UpdateWindow then paints at once, inside this call.
    tree.Invalidate(FALSE);
    tree.UpdateWindow();
    // 4 rows × 3 columns = 12 cells, each asked once.
    ASSERT_EQ(12u, tree.picks.size());
    for (const auto& cell : tree.picks)
        EXPECT_EQ(1, cell.second) << cell.first.first << " " << cell.first.second;
}
