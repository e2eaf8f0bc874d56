/*
 * Checks how the dock bar lays out docked bars: row lengths derived from each bar's fraction,
 * where bar splitters, row splitters and client edges go, splitter limits and drags,
 * expand/contract, cursors and drawing. The TopRow fixture builds a main frame with bars a and b,
 * and optionally c, docked in one row of the top dock bar; DockTwo and DockThree each end with
 * RecalcLayout, so rectangle checks see the applied layout. RowArithmetic tests NormalizeRow and
 * ResizeBarInRow on a dock bar with no window at all. The helpers turn window rectangles into
 * parent client coordinates so expectations can be written against the dock bar's client area.
 */
#include "tests/framework/frames/frames_fixture.h"
#include "tests/framework/frames/picture_fixture.h"
#include "framework/frames/TWKAuxData.h"
#include "framework/frames/TWKDockState.h"
#include <vector>

namespace {

// A bar's rectangle in its parent's client coordinates.
CRect InParent(CWnd* p)
{
    CRect r;
    p->GetWindowRect(&r);
    ::MapWindowPoints(nullptr, ::GetParent(p->m_hWnd), reinterpret_cast<LPPOINT>(&r), 2);
    return r;
}

// Copies the dock bar's splitter array into typed pointers so the tests can use range-for; the
// static cast takes every element to be a Splitter.
std::vector<TWKDockBar::Splitter*> Splitters(TWKDockBar* p)
{
    std::vector<TWKDockBar::Splitter*> v;
    for (INT_PTR i = 0; i < p->m_arrSplitters.GetSize(); i++)
        v.push_back(static_cast<TWKDockBar::Splitter*>(p->m_arrSplitters[i]));
    return v;
}

// Returns the first splitter of the kind asked for, or null. In these tests kind 1 lies between
// two bars of a row and kind 0 runs along a row's inner side.
TWKDockBar::Splitter* FindSplitter(TWKDockBar* p, int nKind)
{
    for (TWKDockBar::Splitter* s : Splitters(p))
        if (s->m_nKind == nKind)
            return s;
    return nullptr;
}

CRect Client(CWnd* p)
{
    CRect r;
    p->GetClientRect(&r);
    return r;
}

// The main frame with bars a, b, c (proportional) at the top, each 40 thick.
class TopRow : public testing::Test
{
protected:
    // top is the top dock bar; a, b and c are bars 0xE701 to 0xE703, and c stays null until
    // MakeThird.
    vt::MainFrame frame;
    TWKDockBar* top = nullptr;
    TWKControlBar* a = nullptr;
    TWKControlBar* b = nullptr;
    TWKControlBar* c = nullptr;

    void SetUp() override
    {
        // An ASSERT in SetUp ends the test before any body runs on a frame that was not created.
        ASSERT_NE(nullptr, frame.p);
        top = frame.Dock(AFX_IDW_DOCKBAR_TOP);
        a = frame.Bar(0xE701);
        b = frame.Bar(0xE702);
        ASSERT_TRUE(a && b);
    }
    // Made when needed: an undocked bar takes its room at the frame's top.
    void MakeThird()
    {
        c = frame.Bar(0xE703);
        ASSERT_NE(nullptr, c);
    }
    void DockTwo()
    {
        // Both bars go into the same row of the top dock bar at positions 0 and 1, half the row
        // each, 40 pixels thick.
        frame.p->DockControlBarAt(a, AFX_IDW_DOCKBAR_TOP, 0, 0, 0.5f, 40);
        frame.p->DockControlBarAt(b, AFX_IDW_DOCKBAR_TOP, 1, 0, 0.5f, 40);
        frame.p->RecalcLayout();
    }
    void DockThree()
    {
        MakeThird();
        DockTwo();
        // c joins the row at position 2 with 0.2 as its anchored fraction, so a and b end up at
        // 0.4 each.
        frame.p->DockControlBarAt(c, AFX_IDW_DOCKBAR_TOP, 2, 0, 0.2f, 40);
        frame.p->RecalcLayout();
    }
    // The MDI client's rectangle in the top dock bar's coordinates.
    CRect MDIClientInTop() const
    {
        // The MDI client's window rectangle is mapped into the top dock bar's client space so its
        // edges compare directly with the row's.
        CRect r;
        ::GetWindowRect(frame.p->m_hWndMDIClient, &r);
        top->ScreenToClient(&r);
        return r;
    }
};

TEST_F(TopRow, TwoBarsShareTheRowWithSplittersAndAnEdge)
{
    DockTwo();
    // ra and rb are in the dock bar's client coordinates; rc is its full client rectangle.
    CRect ra = InParent(a), rb = InParent(b), rc = Client(top);
    EXPECT_EQ(40, ra.Height());
    EXPECT_EQ(ra.top, rb.top);
    // A 6-pixel bar splitter separates a from b, and b runs to the dock bar's right edge; the
    // widths may differ by a pixel through integer rounding.
    EXPECT_EQ(ra.right + 6, rb.left);
    EXPECT_EQ(rc.right, rb.right);
    EXPECT_NEAR(ra.Width(), rb.Width(), 1);

    TWKDockBar::Splitter* pBarSplitter = FindSplitter(top, 1);
    TWKDockBar::Splitter* pRowSplitter = FindSplitter(top, 0);
    ASSERT_TRUE(pBarSplitter && pRowSplitter);
    EXPECT_EQ(2u, Splitters(top).size());
    EXPECT_EQ(CRect(ra.right, ra.top, rb.left, ra.bottom), pBarSplitter->m_rect);
    // Orientation follows the splitter's line: 1 for a vertical line between side-by-side bars, 0
    // for a horizontal one.
    EXPECT_EQ(1, pBarSplitter->m_nOrientation);
    EXPECT_EQ(top->FindBar(a), pBarSplitter->m_nIndex);
    // The row splitter spans the dock bar's whole width directly under the row and is 6 pixels
    // high.
    EXPECT_EQ(CRect(0, ra.bottom, rc.right, ra.bottom + 6), pRowSplitter->m_rect);
    EXPECT_EQ(0, pRowSplitter->m_nOrientation);
    EXPECT_EQ(1, pRowSplitter->m_nIndex);
    ASSERT_EQ(1, top->m_arrClientEdges.GetSize());
    auto* pEdge = static_cast<TWKDockBar::ClientEdge*>(top->m_arrClientEdges[0]);
    // The client edge is a 2-pixel strip above the row, across the whole width.
    EXPECT_EQ(CRect(0, ra.top - 2, rc.right, ra.top), pEdge->m_rect);
    // The dock bar is as thick as the row and its splitter, and the MDI client starts below.
    EXPECT_EQ(ra.bottom + 6, MDIClientInTop().top);

    // A third bar docked with its fraction as anchor keeps it; the others share the rest.
    MakeThird();
    frame.p->DockControlBarAt(c, AFX_IDW_DOCKBAR_TOP, 2, 0, 0.2f, 40);
    frame.p->RecalcLayout();
    EXPECT_NEAR(0.4f, a->m_fPctWidth, 1e-5);
    EXPECT_NEAR(0.4f, b->m_fPctWidth, 1e-5);
    EXPECT_NEAR(0.2f, c->m_fPctWidth, 1e-5);
    // The row's length less two 6-pixel splitters is shared by fraction and truncated: with
    // rc.right 1012, a gets (int)(1000 * 0.4) = 400.
    EXPECT_EQ((int)((rc.right - 12) * a->m_fPctWidth), InParent(a).Width());
    EXPECT_EQ(rc.right, InParent(c).right);
    // Two bar splitters plus one row splitter.
    EXPECT_EQ(3u, Splitters(top).size());   // the old ones that no longer fit are gone

    // Empty dock bars take no room.
    EXPECT_EQ(0, InParent(frame.Dock(AFX_IDW_DOCKBAR_RIGHT)).Width());
    EXPECT_EQ(0, InParent(frame.Dock(AFX_IDW_DOCKBAR_BOTTOM)).Height());
    // The left dock bar, holding nothing, reports zero width even when asked to stretch.
    EXPECT_EQ(0, frame.Dock(AFX_IDW_DOCKBAR_LEFT)->CalcFixedLayout(TRUE, FALSE).cx);
}

TEST_F(TopRow, FixedSizeBarsStayWhereTheyWerePut)
{
    MakeThird();
    TWKControlBar* bars[] = { a, b, c };
    for (int i = 0; i < 3; i++) {
        // CBX_FIXEDSIZE takes the bars out of proportional sharing; each keeps its 100 by 30
        // docked size.
        bars[i]->ModifyExBarStyle(0, CBX_FIXEDSIZE, FALSE);
        bars[i]->m_sizeMRUHorzDock = CSize(100, 30);
        // Docked through the dock bar itself at positions 0, 1 and 2.
        top->DockControlBarAt(bars[i], i, 0);
    }
    int W = Client(frame.p).Width();
    const int places[] = { 50, 200, W - 50 };
    for (int i = 0; i < 3; i++)
        bars[i]->SetWindowPos(nullptr, places[i], 0, 100, 30, SWP_NOZORDER | SWP_NOACTIVATE);
    frame.p->RecalcLayout();
    EXPECT_EQ(CRect(50, -2, 150, 28), InParent(a));
    EXPECT_EQ(CRect(200, -2, 300, 28), InParent(b));
    // Placed at W - 50, c would run 50 pixels past the row, so it is moved back to end at W.
    EXPECT_EQ(CRect(W - 100, -2, W, 28), InParent(c));   // pulled back to end in the row
    // The layout changes neither the stored size of a fixed-size bar and gives each 3D borders; a
    // fixed-size row gets no splitters or client edges.
    for (TWKControlBar* p : bars) {
        EXPECT_EQ(CSize(100, 30), p->m_sizeMRUHorzDock);
        EXPECT_TRUE(p->GetExBarStyle() & CBX_3DBORDERS);
    }
    EXPECT_TRUE(Splitters(top).empty());
    EXPECT_EQ(0, top->m_arrClientEdges.GetSize());
}

TEST(DockBarLayout, IdeLeftBarsShareTheirRowThreeToOne)
{
    vt::MainFrame frame;
    ASSERT_NE(nullptr, frame.p);
    TWKControlBar* output = frame.Bar(0xE704);
    TWKControlBar* project = frame.Bar(0xE703);
    TWKControlBar* preview = frame.Bar(0xE705);
    // In the left dock bar, length runs down the frame: project takes 0.75 and preview 0.25 of the
    // height.
    frame.p->DockControlBarAt(output, AFX_IDW_DOCKBAR_BOTTOM, 0, 0, 0.75f, 130);
    frame.p->DockControlBarAt(project, AFX_IDW_DOCKBAR_LEFT, 0, 0, 0.75f, 240);
    frame.p->DockControlBarAt(preview, AFX_IDW_DOCKBAR_LEFT, 1, 0, 0.25f, 150);
    frame.p->RecalcLayout();
    TWKDockBar* left = frame.Dock(AFX_IDW_DOCKBAR_LEFT);
    int H = Client(left).Height();
    CRect rp = InParent(project), rv = InParent(preview);
    EXPECT_FLOAT_EQ(0.75f, project->m_fPctWidth);
    EXPECT_FLOAT_EQ(0.25f, preview->m_fPctWidth);
    // One 6-pixel splitter is taken off first: with H 606, project gets (int)(600 * 0.75) = 450
    // and preview starts at 456.
    EXPECT_EQ((int)((H - 6) * 0.75f), rp.Height());
    EXPECT_EQ(rp.bottom + 6, rv.top);
    EXPECT_EQ(H, rv.bottom);
    EXPECT_EQ(240, rp.Width());
    // Preview asked for 150 but gets 240: every bar in a row takes the row's thickness, here
    // project's.
    EXPECT_EQ(240, rv.Width());   // the row's thickness
    TWKDockBar::Splitter* p = FindSplitter(left, 1);
    ASSERT_NE(nullptr, p);
    // In a left dock bar the bar splitter is horizontal, orientation 0, and spans the row's
    // 240-pixel thickness.
    EXPECT_EQ(CRect(0, rp.bottom, 240, rv.top), p->m_rect);
    EXPECT_EQ(0, p->m_nOrientation);
}

TEST(DockBarLayout, FloatingBarIsMeasuredAndCommittedInItsOwnMode)
{
    // A dynamic bar in a left-aligned floating dock bar keeps its floating size:
    // its length along x is committed as its width, not its height.
    vt::MainFrame frame;
    ASSERT_NE(nullptr, frame.p);
    TWKDockBar dock(TRUE);
    // A floating dock bar aligned left, holding a bar whose own style says CBRS_TOP with dynamic
    // size.
    ASSERT_TRUE(dock.Create(frame.p, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_LEFT, 0, AFX_IDW_DOCKBAR_FLOAT));
    TWKControlBar* bar = frame.Bar(0xE709, vt::kIdeExStyle, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_SIZE_DYNAMIC);
    ASSERT_NE(nullptr, bar);
    bar->m_sizeMRUFloat = CSize(320, 150);
    dock.DockControlBar(bar);
    ASSERT_TRUE(bar->IsFloating());
    // Measuring must not change m_sizeMRUFloat; the 320 along x is committed to m_nMRUWidth and
    // 150 is the height reported.
    CSize size = dock.CalcFixedLayout(FALSE, FALSE);
    EXPECT_EQ(CSize(320, 150), bar->m_sizeMRUFloat);
    EXPECT_EQ(320u, bar->m_nMRUWidth);
    EXPECT_EQ(150, size.cy);
    EXPECT_EQ(CRect(0, 0, 320, 150), InParent(bar));
    EXPECT_TRUE(Splitters(&dock).empty());   // a floating row has no separators
    bar->DestroyWindow();
    dock.DestroyWindow();
}

// Windowless arithmetic: bars that count as visible (a show is pending) in a dock bar without a window.
class RowArithmetic : public testing::Test
{
protected:
    TWKDockBar dock;
    // The bars live in the fixture and have no windows; delayShow alone makes them count as
    // visible.
    TWKControlBar bars[3];
    void SetUp() override
    {
        dock.m_dwStyle = CBRS_ALIGN_TOP;
        for (TWKControlBar& b : bars) {
            b.m_nStateFlags |= CControlBar::delayShow;
            b.m_dwStyle = CBRS_ALIGN_TOP;
            dock.m_arrBars.Add(&b);
        }
        // The null entry after the three bars closes the row.
        dock.m_arrBars.Add(nullptr);
    }
    // Empties the array before the members are destroyed, so the dock bar keeps no pointers to the
    // fixture's bars.
    void TearDown() override { dock.m_arrBars.RemoveAll(); }
};

TEST_F(RowArithmetic, NormalizeRowKeepsAnAnchorUpTo95Percent)
{
    struct Case { float pct[3]; int nAnchor; float expected[3]; };
    // Second case: anchor 0.9 is kept and the other two scale their 0.5 and 0.5 into the 0.1 left,
    // 0.05 each. Third: 0.97 exceeds 0.95, so all three are divided by their sum 1.97.
    const Case cases[] = {
        { { 0.5f, 0.5f, 0.2f }, 2, { 0.4f, 0.4f, 0.2f } },
        { { 0.9f, 0.5f, 0.5f }, 0, { 0.9f, 0.05f, 0.05f } },
        { { 0.97f, 0.5f, 0.5f }, 0, { 0.97f / 1.97f, 0.5f / 1.97f, 0.5f / 1.97f } },   // too large: ignored
        { { 0.0f, 0.5f, 0.5f }, 0, { 0.05f, 0.475f, 0.475f } },                       // raised to the minimum
        { { 0.3f, 0.2f, 0.2f }, -1, { 0.3f / 0.7f, 0.2f / 0.7f, 0.2f / 0.7f } },        // no anchor
    };
    for (const Case& c : cases) {
        for (int i = 0; i < 3; i++)
            bars[i].m_fPctWidth = c.pct[i];
        int nSizable = 0, nFixed = 0;
        // A negative nAnchor stands for no anchor and passes null.
        dock.NormalizeRow(1, c.nAnchor < 0 ? nullptr : &bars[c.nAnchor], &nSizable, &nFixed);
        for (int i = 0; i < 3; i++)
            EXPECT_NEAR(c.expected[i], bars[i].m_fPctWidth, 1e-5) << c.pct[0] << " bar " << i;
        EXPECT_EQ(3, nSizable);
        EXPECT_EQ(0, nFixed);
    }
}

// A layout's normalisation leaves the row whole with every share at least the least (0.05 here),
// and the shares it leaves, saved to the millionth and read back, normalise to themselves.
TEST_F(RowArithmetic, NormalizeRowWithoutAnAnchorLeavesTheRowWhole)
{
    struct Case { float pct[3]; float expected[3]; };
    // Second case: the sum 0.41 divides 0.01 to about 0.024, which is raised to 0.05, leaving
    // 0.475 each to the others. Third: both small shares rise to 0.05 and 0.97 gives up the
    // difference, ending at 0.9.
    const Case cases[] = {
        { { 0.0f, 0.5f, 0.5f }, { 0.05f, 0.475f, 0.475f } },     // whole but for one below the least
        { { 0.01f, 0.2f, 0.2f }, { 0.05f, 0.475f, 0.475f } },    // divided, then raised
        { { 0.01f, 0.02f, 0.97f }, { 0.05f, 0.05f, 0.9f } },     // two raised, from the one above
        { { 0.0499996f, 0.9f, 0.0500004f }, { 0.0499996f, 0.9f, 0.0500004f } },   // a rounding off: at it
    };
    for (const Case& c : cases) {
        for (int i = 0; i < 3; i++)
            bars[i].m_fPctWidth = c.pct[i];
        dock.NormalizeRow(1, nullptr);
        float fSum = 0.0f;
        for (int i = 0; i < 3; i++) {
            EXPECT_NEAR(c.expected[i], bars[i].m_fPctWidth, 1e-6) << c.pct[0] << " bar " << i;
            fSum += bars[i].m_fPctWidth;
        }
        EXPECT_NEAR(1.0f, fSum, 2e-6) << c.pct[0];
        int saved[3];
        for (int i = 0; i < 3; i++) {
            // Each share goes through its saved millionths form and back, and a second
            // normalisation must leave the saved integers unchanged.
            saved[i] = TWKDockState::PctToMillionths(bars[i].m_fPctWidth);
            bars[i].m_fPctWidth = TWKDockState::MillionthsToPct(saved[i]);
        }
        dock.NormalizeRow(1, nullptr);
        for (int i = 0; i < 3; i++)
            EXPECT_EQ(saved[i], TWKDockState::PctToMillionths(bars[i].m_fPctWidth)) << c.pct[0] << " bar " << i;
    }
}

TEST_F(RowArithmetic, ResizeBarInRowCommitsAndReportsTheRest)
{
    struct Case { int nCurrent, nDelta, nRowLength; int nLength; float fPct; int nRest; };
    // Third case: 100 - 95 = 5, but 0.05 of a 400 row is 20, so the bar gets 20 and -15 is
    // reported as not taken. Fifth: 0.05 of 200 is only 10, the 18-pixel floor wins, 18 / 200 =
    // 0.09 and the rest is -8.
    const Case cases[] = {
        { 100, 50, 400, 150, 0.375f, 0 },
        { 100, -40, 400, 60, 0.15f, 0 },
        { 100, -95, 400, 20, 0.05f, -15 },    // 18 is 0.045 of the row: the minimum fraction's 20
        { 30, -20, 1000, 50, 0.05f, -40 },    // the minimum fraction of a long row is 50 pixels
        { 100, -90, 200, 18, 0.09f, -8 },     // never below 18
    };
    for (const Case& c : cases) {
        // For a top-aligned row cx is the length along the row; cy, the thickness, must come back
        // untouched.
        bars[0].m_sizeMRUHorzDock = CSize(c.nCurrent, 40);
        EXPECT_EQ(c.nRest, dock.ResizeBarInRow(&bars[0], c.nDelta, c.nRowLength)) << c.nCurrent << c.nDelta;
        EXPECT_EQ(c.nLength, bars[0].m_sizeMRUHorzDock.cx) << c.nCurrent << c.nDelta;
        EXPECT_NEAR(c.fPct, bars[0].m_fPctWidth, 1e-6) << c.nCurrent << c.nDelta;
        EXPECT_EQ(40, bars[0].m_sizeMRUHorzDock.cy);
    }
}

TEST_F(TopRow, SplitterLimitsLeaveEachBarAndTheClientTheirMinimum)
{
    DockThree();
    CRect rc = Client(top);
    std::vector<TWKDockBar::Splitter*> barSplitters;
    for (TWKDockBar::Splitter* s : Splitters(top))
        if (s->m_nKind == 1)
            barSplitters.push_back(s);
    ASSERT_EQ(2u, barSplitters.size());
    for (int i = 0; i < 2; i++) {
        top->CalcSplitterLimits(barSplitters[i]);
        // With three bars and 24 pixels the least a bar keeps, the first bar splitter can move
        // from 24 to rc.right - 48 and the second from 48 to rc.right - 24.
        EXPECT_EQ(24 * (i + 1), barSplitters[i]->m_nMin);
        EXPECT_EQ(rc.right - 24 * (2 - i), barSplitters[i]->m_nMax);
    }
    TWKDockBar::Splitter* pRow = FindSplitter(top, 0);
    ASSERT_NE(nullptr, pRow);
    top->CalcSplitterLimits(pRow);
    // The row above keeps at least 19 of its 40 pixels, and the MDI client below keeps at least
    // 19.
    EXPECT_EQ(pRow->m_rect.top - 40 + 19, pRow->m_nMin);
    EXPECT_EQ(MDIClientInTop().bottom - 19, pRow->m_nMax);
}

// Takes the mouse capture when it gets WM_APP.
class CCaptureThief : public CWnd
{
public:
    // Posted WM_APP reaches it from inside a splitter's tracking loop, so the capture is taken
    // away in the middle of a drag.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_APP) {
            SetCapture();
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// One posted input message; x and y are packed into its lParam.
struct Step { UINT message; int x, y; WPARAM wParam; };

TEST_F(TopRow, SplitterDragsByPostedMessages)
{
    DockTwo();
    CRect rc = Client(top);
    TWKDockBar::Splitter* pBar = FindSplitter(top, 1);
    ASSERT_NE(nullptr, pBar);
    const CRect rectBar = pBar->m_rect, ra = InParent(a);
    const CPoint ptBar = rectBar.CenterPoint();
    struct Case { const char* name; int nKind; std::vector<Step> steps; int nLead; };
    // nLead is the bar splitter's expected left after the drag: x 5 is held at the 24-pixel
    // minimum, while Escape, a right button and a release without a move leave it where it was.
    const std::vector<Case> cases = {
        { "bar splitter far left", 1, { { WM_MOUSEMOVE, 5, ptBar.y, 0 }, { WM_LBUTTONUP, 5, ptBar.y, 0 } }, 24 },
        { "bar splitter a little right", 1,
          { { WM_MOUSEMOVE, ptBar.x + 30, ptBar.y, 0 }, { WM_LBUTTONUP, ptBar.x + 30, ptBar.y, 0 } }, rectBar.left + 30 },
        { "escape", 1, { { WM_MOUSEMOVE, 100, ptBar.y, 0 }, { WM_KEYDOWN, 0, 0, VK_ESCAPE } }, rectBar.left },
        { "right button", 1, { { WM_MOUSEMOVE, 100, ptBar.y, 0 }, { WM_RBUTTONDOWN, 100, ptBar.y, 0 } }, rectBar.left },
        { "released without a move", 1, { { WM_LBUTTONUP, 100, ptBar.y, 0 } }, rectBar.left },
        { "row splitter far down", 0, { { WM_MOUSEMOVE, 50, 5000, 0 }, { WM_LBUTTONUP, 50, 5000, 0 } }, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each drag starts from the two-bar layout.
        a->m_fPctWidth = b->m_fPctWidth = 0.5f;
        a->m_sizeMRUHorzDock.cy = b->m_sizeMRUHorzDock.cy = 40;
        frame.p->RecalcLayout();
        TWKDockBar::Splitter* p = FindSplitter(top, c.nKind);
        ASSERT_NE(nullptr, p);
        CRect rectBefore = p->m_rect;
        CPoint ptStart = rectBefore.CenterPoint();
        int nMDIBottom = MDIClientInTop().bottom;
        for (const Step& s : c.steps)
            top->PostMessage(s.message, s.wParam, MAKELPARAM(s.x, s.y));
        top->TrackSplitter(p, ptStart.x, ptStart.y);
        EXPECT_EQ(nullptr, ::GetCapture());
        // After any ending the capture is released and the drawn tracker rectangle is emptied.
        EXPECT_TRUE(p->m_rectLast.IsRectEmpty());   // the tracker is gone
        if (c.nKind == 1)
            EXPECT_EQ(c.nLead, p->m_rect.left);
        else
            EXPECT_EQ(nMDIBottom - 19, p->m_rect.bottom);
        frame.p->RecalcLayout();
        if (c.nKind == 1) {
            // The new fractions give the bar that length again (within their rounding).
            EXPECT_NEAR(c.nLead, InParent(a).right, 1);
            EXPECT_EQ(rc.right, InParent(b).right);
            // The fraction stays exactly 0.5 only when the splitter ended where it started.
            EXPECT_EQ(c.nLead == rectBar.left, a->m_fPctWidth == 0.5f);
        } else {
            // Stopped 19 pixels above the MDI client's bottom; the row took the rest.
            EXPECT_EQ(nMDIBottom - 19, InParent(a).bottom + 6);
            EXPECT_EQ(19, MDIClientInTop().Height());
        }
    }
    EXPECT_EQ(ra.left, InParent(a).left);

    // A capture taken away ends the drag; the distance moved so far counts.
    CCaptureThief thief;
    // A hidden popup is enough to hold the capture.
    ASSERT_TRUE(thief.CreateEx(0, AfxRegisterWndClass(0), "Thief", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    a->m_fPctWidth = b->m_fPctWidth = 0.5f;
    frame.p->RecalcLayout();
    TWKDockBar::Splitter* p = FindSplitter(top, 1);
    CPoint pt = p->m_rect.CenterPoint();
    int nLeft = p->m_rect.left;
    top->PostMessage(WM_MOUSEMOVE, 0, MAKELPARAM(pt.x - 30, pt.y));
    thief.PostMessage(WM_APP);
    top->TrackSplitter(p, pt.x, pt.y);
    EXPECT_EQ(thief.m_hWnd, ::GetCapture());
    EXPECT_TRUE(p->m_rectLast.IsRectEmpty());
    ::ReleaseCapture();
    // The 30-pixel move made before the capture went away is committed.
    EXPECT_EQ(nLeft - 30, p->m_rect.left);
    frame.p->RecalcLayout();
    EXPECT_NEAR(nLeft - 30, InParent(a).right, 1);
    thief.DestroyWindow();

    // WM_QUIT cancels and is posted again with its code.
    a->m_fPctWidth = b->m_fPctWidth = 0.5f;
    frame.p->RecalcLayout();
    p = FindSplitter(top, 1);
    pt = p->m_rect.CenterPoint();
    nLeft = p->m_rect.left;
    top->PostMessage(WM_MOUSEMOVE, 0, MAKELPARAM(pt.x - 30, pt.y));
    ::PostQuitMessage(7);
    top->TrackSplitter(p, pt.x, pt.y);
    MSG msg = {};
    ASSERT_TRUE(::PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(7u, msg.wParam);
    EXPECT_EQ(nullptr, ::GetCapture());
    // Cancelled: the splitter and the next layout keep the old position.
    EXPECT_EQ(nLeft, p->m_rect.left);
    frame.p->RecalcLayout();
    EXPECT_EQ(nLeft, InParent(a).right);

    // Another window holding the capture: no drag at all.
    ::SetCapture(frame.p->m_hWnd);
    top->PostMessage(WM_MOUSEMOVE, 0, MAKELPARAM(pt.x - 30, pt.y));
    top->TrackSplitter(p, pt.x, pt.y);
    EXPECT_EQ(frame.p->m_hWnd, ::GetCapture());
    ::ReleaseCapture();
    vt::PumpMessages();
    EXPECT_EQ(nLeft, p->m_rect.left);
}

TEST_F(TopRow, ExpandAndContractShareTheRow)
{
    DockThree();
    TWKControlBar* row[] = { a, b, c };
    struct Case { int nBar; int nFlag; float expected[3]; };
    // The lambda runs once: CalcMinFraction stores the row's least fraction, which the cases below
    // expect.
    const float fMin = [&] { top->CalcMinFraction(); return top->m_fMinPctWidth; }();
    // Flag 2 gives the bar half the row and splits the other half between the rest; flag 1 gives
    // it the whole row and the others fMin each, leaving the sum above 1.
    const Case cases[] = {
        { 0, 2, { 0.5f, 0.25f, 0.25f } },
        { 2, 2, { 0.25f, 0.25f, 0.5f } },
        { 0, 1, { 1.0f, fMin, fMin } },
        { 2, 1, { fMin, fMin, 1.0f } },
    };
    for (const Case& k : cases) {
        top->ExpandBarInRow(row[k.nBar], k.nFlag);
        for (int i = 0; i < 3; i++)
            EXPECT_NEAR(k.expected[i], row[i]->m_fPctWidth, 1e-5) << k.nBar << "," << k.nFlag << " bar " << i;
        // Only flag 1 leaves the bar marked as expanded.
        EXPECT_EQ(k.nFlag == 1, (bool)top->IsBarExpanded(row[k.nBar]));
    }
    // The next layout gives the expanded bar nearly all of the row.
    frame.p->RecalcLayout();
    // c must get more than the width less two 24-pixel minimums and two 6-pixel splitters.
    EXPECT_GT(InParent(c).Width(), Client(top).Width() - 2 * 24 - 12);
}

TEST_F(TopRow, CursorsFollowTheSplitters)
{
    DockTwo();
    TWKDockBar::Splitter* pBar = FindSplitter(top, 1);
    TWKDockBar::Splitter* pRow = FindSplitter(top, 0);
    ASSERT_TRUE(pBar && pRow);
    struct Case { CPoint pt; HCURSOR hCursor; };
    const Case cases[] = {
        { pBar->m_rect.CenterPoint(), twkAuxData.hcurHSplit },
        { pRow->m_rect.CenterPoint(), twkAuxData.hcurVSplit },
        { CPoint(pBar->m_rect.left - 20, pBar->m_rect.top + 5), twkAuxData.hcurArrow },
    };
    // Without a loaded split cursor the expectations would compare null handles.
    ASSERT_NE(nullptr, twkAuxData.hcurHSplit);
    for (const Case& c : cases) {
        top->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(c.pt.x, c.pt.y));
        EXPECT_EQ(c.hCursor, ::GetCursor());
    }
    // A nonzero result shows the dock bar handles WM_SETCURSOR itself.
    EXPECT_TRUE(top->SendMessage(WM_SETCURSOR, (WPARAM)top->m_hWnd, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)));
}

TEST(DockBarLayout, SplittersAndEdgesDrawTheirLines)
{
    // A 10 by 10 picture prefilled with a marker colour, so any pixel left undrawn can be seen.
    vt::Picture picture(10, 10);
    CDC& dc = picture.dc;
    TWKDockBar::Splitter splitter;
    splitter.m_nOrientation = 1;
    splitter.m_rect = CRect(2, 0, 8, 10);
    splitter.Draw(&dc);
    // Across its 6 columns a vertical splitter draws highlight, three of face, shadow and window
    // frame.
    const COLORREF expected[] = { twkAuxData.clrBtnHilite, twkAuxData.clrBtnFace, twkAuxData.clrBtnFace,
                                  twkAuxData.clrBtnFace, twkAuxData.clrBtnShadow, twkAuxData.clrWindowFrame };
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(::GetNearestColor(dc.m_hDC, expected[i]), picture.At(2 + i, 5)) << i;
    // Columns 1 and 8 keep the marker: the splitter draws nothing outside its rectangle.
    EXPECT_EQ(vt::kPictureMarker, picture.At(1, 5));
    EXPECT_EQ(vt::kPictureMarker, picture.At(8, 5));

    TWKDockBar::ClientEdge edge;
    edge.m_nOrientation = 0;
    edge.m_rect = CRect(0, 0, 10, 2);
    edge.Draw(&dc);
    // A horizontal client edge is shadow on its first row and highlight on its second.
    EXPECT_EQ(::GetNearestColor(dc.m_hDC, twkAuxData.clrBtnShadow), picture.At(0, 0));
    EXPECT_EQ(::GetNearestColor(dc.m_hDC, twkAuxData.clrBtnHilite), picture.At(0, 1));
}

} // namespace
