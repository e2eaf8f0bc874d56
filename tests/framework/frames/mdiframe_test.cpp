#include "tests/framework/frames/frames_fixture.h"
#include <functional>
#include <map>
#include <ostream>
#include <vector>

namespace {

using vt::ArrayText;

class CIdeFrame : public vt::CTestMainFrame
{
public:
    int m_nDefaultNcDown = 0;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_NCLBUTTONDOWN)
            m_nDefaultNcDown++;
        return vt::CTestMainFrame::DefWindowProc(message, wParam, lParam);
    }
};

// Counts its paints.
class CCountingBar : public TWKControlBar
{
public:
    int m_nPaints = 0;
    void DoPaint(CDC* pDC) override
    {
        m_nPaints++;
        TWKControlBar::DoPaint(pDC);
    }
};

// The main frame with the IDE's three bars placed as the IDE places them.
class MainFrameBars : public testing::Test
{
protected:
    CIdeFrame* frame = nullptr;
    CCountingBar* output = nullptr;
    CCountingBar* project = nullptr;
    CCountingBar* preview = nullptr;
    std::map<const CControlBar*, std::string> names;

    CCountingBar* Bar(UINT nID, const char* name)
    {
        auto* p = new CCountingBar;
        p->m_bAutoDelete = TRUE;
        EXPECT_TRUE(p->Create(frame, name, WS_CHILD | WS_VISIBLE | CBRS_TOP, vt::kIdeExStyle, nID));
        p->EnableDocking(CBRS_ALIGN_ANY);
        names[p] = name;
        return p;
    }
    void SetUp() override
    {
        frame = new CIdeFrame;
        ASSERT_TRUE(frame->LoadFrame(vt::kTestFrameID));
        frame->EnableDocking(CBRS_ALIGN_ANY);
        frame->SetWindowPos(nullptr, 0, 0, 800, 600, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        output = Bar(0xE704, "output");
        project = Bar(0xE703, "project");
        preview = Bar(0xE705, "preview");
        frame->DockControlBarAt(output, AFX_IDW_DOCKBAR_BOTTOM, 0, 0, 0.75f, 130);
        frame->DockControlBarAt(project, AFX_IDW_DOCKBAR_LEFT, 0, 0, 0.75f, 240);
        frame->DockControlBarAt(preview, AFX_IDW_DOCKBAR_LEFT, 1, 0, 0.25f, 150);
        frame->RecalcLayout();
    }
    void TearDown() override
    {
        if (frame && ::IsWindow(frame->m_hWnd))
            frame->DestroyWindow();
    }
    TWKDockBar* Dock(UINT nID) { return static_cast<TWKDockBar*>(frame->GetControlBar(nID)); }
    CRect InParent(CWnd* p) const
    {
        CRect r;
        p->GetWindowRect(&r);
        ::MapWindowPoints(nullptr, ::GetParent(p->m_hWnd), reinterpret_cast<LPPOINT>(&r), 2);
        return r;
    }
    static bool HasUpdate(HWND h) { return ::GetUpdateRect(h, nullptr, FALSE) != 0; }
    void PaintAll() { ::RedrawWindow(frame->m_hWnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN); }
};

TEST_F(MainFrameBars, BarsSitWhereTheIdePutsThemAndTheClientTakesTheRest)
{
    // Loaded from one resource id: title, menu, accelerators and icon.
    CString strTitle;
    frame->GetWindowText(strTitle);
    EXPECT_EQ(0, strTitle.Find("Docking Test"));
    EXPECT_NE(nullptr, ::GetMenu(frame->m_hWnd));
    EXPECT_NE(nullptr, frame->m_hAccelTable);
    EXPECT_NE(0, ::GetClassLongPtrA(frame->m_hWnd, GCLP_HICON));
    EXPECT_EQ(vt::kTestFrameID, frame->m_nIDHelp);
    EXPECT_EQ(vt::kTestFrameID, frame->m_nDefaultMenuID);
    EXPECT_EQ(frame->m_hMenuDefault, frame->GetDefaultMenu());

    EXPECT_EQ("0", ArrayText(Dock(AFX_IDW_DOCKBAR_TOP), names));
    EXPECT_EQ("0 output 0", ArrayText(Dock(AFX_IDW_DOCKBAR_BOTTOM), names));
    EXPECT_EQ("0 project preview 0", ArrayText(Dock(AFX_IDW_DOCKBAR_LEFT), names));
    EXPECT_EQ("0", ArrayText(Dock(AFX_IDW_DOCKBAR_RIGHT), names));

    // Fractions, committed thickness and places.
    EXPECT_FLOAT_EQ(1.0f, output->m_fPctWidth);
    EXPECT_FLOAT_EQ(0.75f, project->m_fPctWidth);
    EXPECT_FLOAT_EQ(0.25f, preview->m_fPctWidth);
    EXPECT_EQ(130, output->m_sizeMRUHorzDock.cy);
    EXPECT_EQ(240, project->m_sizeMRUVertDock.cx);
    EXPECT_EQ(240, preview->m_sizeMRUVertDock.cx);   // the row's thickness, committed by the layout
    struct Case { TWKControlBar* p; int nRow, nCol; UINT nDockBarID; float fPct; int nThickness; };
    const Case cases[] = {
        { output, 0, 0, AFX_IDW_DOCKBAR_BOTTOM, 1.0f, 130 },
        { project, 0, 0, AFX_IDW_DOCKBAR_LEFT, 0.75f, 240 },
        { preview, 0, 1, AFX_IDW_DOCKBAR_LEFT, 0.25f, 240 },
    };
    for (const Case& c : cases) {
        int nRow = -1, nCol = -1, nThickness = -1;
        UINT nID = 0;
        float fPct = 0;
        ASSERT_TRUE(c.p->GetDockedPosition(nRow, nCol, nID, fPct, nThickness)) << names[c.p];
        EXPECT_EQ(c.nRow, nRow) << names[c.p];
        EXPECT_EQ(c.nCol, nCol) << names[c.p];
        EXPECT_EQ(c.nDockBarID, nID) << names[c.p];
        EXPECT_FLOAT_EQ(c.fPct, fPct) << names[c.p];
        EXPECT_EQ(c.nThickness, nThickness) << names[c.p];
    }
    TWKControlBar loose;
    int nRow, nCol;
    EXPECT_FALSE(loose.GetDockedPosition(nRow, nCol));

    // The bars inside their dock bars, laid out in rows that share their length.
    CRect rectLeftClient, rectBottomClient;
    Dock(AFX_IDW_DOCKBAR_LEFT)->GetClientRect(&rectLeftClient);
    Dock(AFX_IDW_DOCKBAR_BOTTOM)->GetClientRect(&rectBottomClient);
    EXPECT_EQ(CRect(1, 5, rectBottomClient.right, 135), InParent(output));
    EXPECT_EQ(InParent(project).bottom + 6, InParent(preview).top);
    EXPECT_EQ(rectLeftClient.bottom, InParent(preview).bottom);
    // The MDI client takes exactly the rest, and that is the last inside rectangle.
    CRect rectClient, rectMDI(InParent(CWnd::FromHandle(frame->m_hWndMDIClient)));
    frame->GetClientRect(&rectClient);
    CRect rectLeft = InParent(Dock(AFX_IDW_DOCKBAR_LEFT)), rectBottom = InParent(Dock(AFX_IDW_DOCKBAR_BOTTOM));
    EXPECT_EQ(rectLeft.right, rectMDI.left);
    EXPECT_EQ(rectBottom.top, rectMDI.bottom);
    EXPECT_EQ(rectClient.top, rectMDI.top);
    EXPECT_EQ(rectClient.right, rectMDI.right);
    EXPECT_EQ(246, rectLeft.Width());     // the row, its splitter and the dock bar's border
    EXPECT_EQ(137, rectBottom.Height());  // and the bottom dock bar's first row starts a pixel lower
    EXPECT_EQ(rectMDI, frame->m_rectLastInside);
}

TEST_F(MainFrameBars, FirstLayoutRedrawsTheFrameLaterOnesOnlyMarkedBars)
{
    auto paints = [&] { return std::vector<int>{ output->m_nPaints, project->m_nPaints, preview->m_nPaints }; };
    auto reset = [&] {
        PaintAll();
        output->m_nPaints = project->m_nPaints = preview->m_nPaints = 0;
    };
    reset();
    frame->m_rectLastInside.SetRectEmpty();
    frame->RecalcLayout();
    EXPECT_TRUE(HasUpdate(frame->m_hWndMDIClient));
    PaintAll();
    EXPECT_EQ((std::vector<int>{ 1, 1, 1 }), paints());

    reset();
    TWKDockBar* left = Dock(AFX_IDW_DOCKBAR_LEFT);
    left->AddBarToRedraw(project);
    frame->RecalcLayout();
    EXPECT_FALSE(HasUpdate(frame->m_hWndMDIClient));
    PaintAll();
    EXPECT_EQ((std::vector<int>{ 0, 1, 0 }), paints());
    EXPECT_EQ(0, left->m_arrRedraw.GetSize());
    // Nothing marked, nothing moved: nothing is redrawn.
    reset();
    frame->RecalcLayout();
    PaintAll();
    EXPECT_EQ((std::vector<int>{ 0, 0, 0 }), paints());
}

// A document's window in the MDI area, a view with both scroll bars in it, counting the
// view's paints of its client area (and those asked for the whole of it) and of its frame (the
// bars).
struct DocumentView {
    struct Paints {
        int nPaints = 0, nWhole = 0, nFrame = 0;
        bool operator==(const Paints& o) const { return nPaints == o.nPaints && nWhole == o.nWhole && nFrame == o.nFrame; }
    };
    static inline std::map<HWND, Paints> s_paints;
    static LRESULT CALLBACK ViewProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_PAINT) {
            Paints& p = s_paints[hWnd];
            p.nPaints++;
            RECT rcUpdate = {}, rcClient = {};
            ::GetUpdateRect(hWnd, &rcUpdate, FALSE);
            ::GetClientRect(hWnd, &rcClient);
            p.nWhole += ::EqualRect(&rcUpdate, &rcClient);
        } else if (message == WM_NCPAINT) {
            s_paints[hWnd].nFrame++;
        }
        return ::DefWindowProcA(hWnd, message, wParam, lParam);
    }
    static LRESULT CALLBACK DocProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        return ::DefMDIChildProcA(hWnd, message, wParam, lParam);
    }
    HWND hDoc = nullptr;
    HWND hView = nullptr;
    DocumentView(HWND hClient, int x, int y, int cx, int cy)
    {
        static bool registered = false;
        if (!registered) {
            WNDCLASSA wc = {};
            wc.lpfnWndProc = DocProc;
            wc.hInstance = ::GetModuleHandleA(nullptr);
            wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
            wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
            wc.lpszClassName = "vt_mdi_document";
            ::RegisterClassA(&wc);
            wc.lpfnWndProc = ViewProc;
            wc.lpszClassName = "vt_mdi_document_view";
            ::RegisterClassA(&wc);
            registered = true;
        }
        MDICREATESTRUCTA mcs = {};
        mcs.szClass = "vt_mdi_document";
        mcs.szTitle = "document";
        mcs.hOwner = ::GetModuleHandleA(nullptr);
        mcs.x = x;
        mcs.y = y;
        mcs.cx = cx;
        mcs.cy = cy;
        mcs.style = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW;
        hDoc = reinterpret_cast<HWND>(::SendMessageA(hClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
        RECT rc = {};
        ::GetClientRect(hDoc, &rc);
        hView = ::CreateWindowExA(WS_EX_CLIENTEDGE, "vt_mdi_document_view", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL,
                                  0, 0, rc.right, rc.bottom, hDoc, nullptr, ::GetModuleHandleA(nullptr), nullptr);
    }
    DocumentView::Paints Taken()
    {
        Paints p = s_paints[hView];
        s_paints[hView] = Paints();
        return p;
    }
};

std::ostream& operator<<(std::ostream& os, const DocumentView::Paints& p)
{
    return os << p.nPaints << " paints (" << p.nWhole << " whole), " << p.nFrame << " of the frame";
}

// The bars made room or took it: the MDI area moved and changed size with its documents'
// windows, which paint only what came into view or lies where a bar's row was (twenty open
// documents painted again whole, or their themed scroll bars drawn again, cost more than all
// the rest of a big project's debug start). The first document stays in view; the second's own
// place reaches past the area's right edge until the bars on the left go: the area holds it moved in till then.
TEST_F(MainFrameBars, AMovedMDIAreasDocumentsPaintOnlyWhatCameIntoView)
{
    CRect rectArea;
    ::GetClientRect(frame->m_hWndMDIClient, &rectArea);
    const int nOwnLeft = rectArea.Width() - 150;
    DocumentView inView(frame->m_hWndMDIClient, 10, 10, 200, 150), reaching(frame->m_hWndMDIClient, nOwnLeft, 170, 300, 200);
    ASSERT_TRUE(inView.hView && reaching.hView);
    frame->RecalcLayout();
    PaintAll();
    auto reachingLeft = [&] { return (int)InParent(CWnd::FromHandle(reaching.hDoc)).left; };
    const int nHeldLeft = reachingLeft();
    ASSERT_LT(nHeldLeft, nOwnLeft) << "held inside the area";
    struct Step {
        const char* pszWhat;
        std::function<void()> change;
        DocumentView::Paints inView, reaching;
    };
    // A document the area moved paints its scroll bars again and no more of its text than came
    // into view.
    const DocumentView::Paints none, moved{ 1, 0, 1 };
    // A document the area moved into the place a bar's row left paints there again (the area
    // moved while the row still lay there): its text, not its scroll bars.
    const DocumentView::Paints underTheRowsPlace{ 1, 1, 0 };
    const Step steps[] = {
        { "the left bars hidden: the area moved left and grew, the second document went to its own place",
          [&] {
              frame->ShowControlBar(project, FALSE, FALSE);
              frame->ShowControlBar(preview, FALSE, FALSE);
              EXPECT_EQ(nOwnLeft, reachingLeft());
          },
          underTheRowsPlace, moved },
        { "the output hidden: the area grew down", [&] { frame->ShowControlBar(output, FALSE, FALSE); }, none, none },
        { "all shown again: the area moved right and shrank, the second document moved in, its part "
          "past the edge came into view",
          [&] {
              frame->ShowControlBar(project, TRUE, FALSE);
              frame->ShowControlBar(preview, TRUE, FALSE);
              frame->ShowControlBar(output, TRUE, FALSE);
              EXPECT_EQ(nHeldLeft, reachingLeft());
          },
          none, moved },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.pszWhat);
        inView.Taken();
        reaching.Taken();
        const CRect rectBefore = InParent(CWnd::FromHandle(frame->m_hWndMDIClient));
        step.change();
        ASSERT_NE(rectBefore, InParent(CWnd::FromHandle(frame->m_hWndMDIClient)));
        PaintAll();
        EXPECT_EQ(step.inView, inView.Taken());
        EXPECT_EQ(step.reaching, reaching.Taken());
        EXPECT_FALSE(HasUpdate(inView.hDoc) || HasUpdate(reaching.hDoc) || HasUpdate(frame->m_hWndMDIClient));
    }
    ::SendMessageA(frame->m_hWndMDIClient, WM_MDIDESTROY, (WPARAM)inView.hDoc, 0);
    ::SendMessageA(frame->m_hWndMDIClient, WM_MDIDESTROY, (WPARAM)reaching.hDoc, 0);
}

TEST_F(MainFrameBars, ShowControlBarAtOnceOrAtIdleTime)
{
    TWKDockBar* left = Dock(AFX_IDW_DOCKBAR_LEFT);
    CRect rectBefore = frame->m_rectLastInside;
    // Through a CFrameWnd pointer: the frame's own version runs.
    static_cast<CFrameWnd*>(frame)->ShowControlBar(project, FALSE, FALSE);
    EXPECT_FALSE(project->IsWindowVisible());
    EXPECT_EQ(names[project], names[static_cast<CControlBar*>(left->m_pAnchorBar)]);
    // Laid out at once: the other bar has the row to itself now.
    EXPECT_EQ(-2, InParent(preview).top);
    EXPECT_EQ(rectBefore, frame->m_rectLastInside);
    frame->ShowControlBar(preview, FALSE, FALSE);
    EXPECT_EQ(rectBefore.left - 246, frame->m_rectLastInside.left);

    frame->m_nIdleFlags = 0;
    frame->ShowControlBar(output, FALSE, TRUE);
    EXPECT_TRUE(output->IsWindowVisible());
    EXPECT_FALSE(output->IsVisible());
    EXPECT_TRUE(output->m_nStateFlags & CControlBar::delayHide);
    EXPECT_TRUE(frame->m_nIdleFlags & CFrameWnd::idleLayout);
    EXPECT_EQ(output, Dock(AFX_IDW_DOCKBAR_BOTTOM)->m_pAnchorBar);
    frame->RecalcLayout();
    EXPECT_FALSE(output->IsWindowVisible());
    CRect rectClient;
    frame->GetClientRect(&rectClient);
    EXPECT_EQ(rectClient.bottom, frame->m_rectLastInside.bottom);
}

// Docking an embedded frame restores the styles its float stored, and only those: a
// frame never floated that way keeps its own (it lost WS_CHILD and WS_VISIBLE).
TEST_F(MainFrameBars, EmbeddedFrameStylesComeBackOnlyWhenStored)
{
    auto* pOuter = new CFrameWnd;   // stands for the floating frame
    ASSERT_TRUE(pOuter->Create(nullptr, "outer", WS_POPUP | WS_CAPTION, CRect(0, 0, 90, 80), frame));
    auto* pInner = new CFrameWnd;
    ASSERT_TRUE(pInner->Create(nullptr, "inner", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 50, 40), pOuter));
    const DWORD dwStyle = pInner->GetStyle(), dwExStyle = pInner->GetExStyle();
    frame->SetEmbeddedFrameStyle(pInner, FALSE);
    EXPECT_EQ(dwStyle, pInner->GetStyle());
    EXPECT_EQ(dwExStyle, pInner->GetExStyle());

    frame->SetEmbeddedFrameStyle(pInner, TRUE);
    EXPECT_TRUE(pInner->GetStyle() & WS_CAPTION);
    frame->SetEmbeddedFrameStyle(pInner, FALSE);
    EXPECT_EQ(dwStyle, pInner->GetStyle());
    EXPECT_EQ(dwExStyle, pInner->GetExStyle());

    // Then floated another way (nothing stored) with other styles: the next dock leaves them,
    // not giving back what the earlier float stored.
    pInner->ModifyStyle(WS_CLIPCHILDREN, WS_CLIPSIBLINGS);
    pInner->ModifyStyleEx(0, WS_EX_TOOLWINDOW);
    const DWORD dwOtherStyle = pInner->GetStyle(), dwOtherExStyle = pInner->GetExStyle();
    frame->SetEmbeddedFrameStyle(pInner, FALSE);
    EXPECT_EQ(dwOtherStyle, pInner->GetStyle());
    EXPECT_EQ(dwOtherExStyle, pInner->GetExStyle());
    // Floated from those: its dock gives those back.
    frame->SetEmbeddedFrameStyle(pInner, TRUE);
    frame->SetEmbeddedFrameStyle(pInner, FALSE);
    EXPECT_EQ(dwOtherStyle, pInner->GetStyle());
    EXPECT_EQ(dwOtherExStyle, pInner->GetExStyle());
    pOuter->DestroyWindow();
}

TEST(MDIFrame, DefaultDockPlacesCycleThroughEighteenAnswers)
{
    const UINT B = AFX_IDW_DOCKBAR_BOTTOM, L = AFX_IDW_DOCKBAR_LEFT, R = AFX_IDW_DOCKBAR_RIGHT;
    struct Answer { UINT nID; int nRow, nCol; DWORD dwFlags; };
    const Answer cycle[18] = {
        { B, 0, 1, 6 }, { L, 1, 1, 7 }, { R, 0, 1, 6 }, { B, 0, 1, 2 }, { L, 0, 1, 3 }, { R, 0, 1, 2 },
        { B, 0, 1, 2 }, { L, 1, 1, 7 }, { R, 0, 1, 6 }, { B, 0, 1, 6 }, { L, 0, 1, 3 }, { R, 0, 1, 2 },
        { B, 0, 1, 2 }, { L, 1, 1, 7 }, { R, 0, 1, 6 }, { B, 0, 1, 2 }, { L, 0, 1, 3 }, { R, 0, 1, 2 },
    };
    TWKMDIFrameWnd frame;
    for (int i = 0; i < 19; i++) {
        UINT nID = 0;
        TWKDockPos pos = { -9, -9, 99 };
        TWKDockSize size = { 0, 0, 0 };
        EXPECT_EQ(0, frame.GetNextDefaultDockPos(&nID, &pos, &size));
        const Answer& a = cycle[i % 18];
        EXPECT_EQ(a.nID, nID) << i;
        EXPECT_EQ(a.nRow, pos.nRow) << i;
        EXPECT_EQ(a.nCol, pos.nCol) << i;
        EXPECT_EQ(a.dwFlags, pos.dwFlags) << i;
        EXPECT_FLOAT_EQ(1.0f, size.fPctWidth);
        EXPECT_EQ(150, size.nLength);
    }
}

TEST(MDIFrame, ConstructorMakesTheMaximisedChildFiltersOnly)
{
    TWKMDIFrameWnd frame;
    ASSERT_EQ(4, frame.m_filterTable.GetSize());
    EXPECT_EQ(frame.m_pCaptionListDescriptor, frame.m_filterTable[1]);
    TWKMsgFilter* pList = frame.m_pFilterRoot->FindFilter(256, nullptr, -1);
    ASSERT_NE(nullptr, pList);
    EXPECT_TRUE(pList->IsKindOf(RUNTIME_CLASS(TWKCapConLstMDIMaxChildMsgFilter)));
    TWKMsgFilter* pButton = frame.m_pFilterRoot->FindFilter(260, nullptr, -1);
    ASSERT_NE(nullptr, pButton);
    EXPECT_EQ(pButton, pList->FindFilter(260, nullptr, 0));
    ASSERT_NE(nullptr, frame.m_pFilterRoot->FindFilter(261, nullptr, -1));
    EXPECT_EQ(nullptr, frame.m_pFilterRoot->FindFilter(257, nullptr, -1));
    EXPECT_EQ(&frame, pButton->GetWnd());
}

// Answers the system-command extension and consumes non-client clicks when told.
class CTestFrameFilter : public TWKMsgFilter
{
    DECLARE_DYNCREATE(CTestFrameFilter)
public:
    TWKMsgFilter* Clone() const override { return new CTestFrameFilter(*this); }
    DWORD OnMessage(UINT message, WPARAM wParam, LPARAM, LRESULT* pResult) override
    {
        seen.push_back(message);
        if (message == ::RegisterWindowMessageA("Tarnwick::WM_SYSCOMMANDEX") && pResult) {
            *pResult = (LRESULT)wParam + 1;
            return 15;
        }
        return message == WM_NCLBUTTONDOWN ? answer : 0;
    }
    std::vector<UINT> seen;
    DWORD answer = 0;
};
IMPLEMENT_DYNCREATE(CTestFrameFilter, TWKMsgFilter)

TEST_F(MainFrameBars, FiltersSeeTheFramesMessages)
{
    TWKMsgFilter::Descriptor d(300, -1, RUNTIME_CLASS(CTestFrameFilter));
    auto* pFilter = static_cast<CTestFrameFilter*>(frame->m_pFilterRoot->ApplyDescriptor(&d, TRUE));
    ASSERT_NE(nullptr, pFilter);
    EXPECT_EQ(frame, pFilter->GetWnd());

    UINT nSysCommandEx = ::RegisterWindowMessageA("Tarnwick::WM_SYSCOMMANDEX");
    EXPECT_EQ(42, frame->SendMessage(nSysCommandEx, 41, 0));

    // Not consumed: the default processing runs.
    EXPECT_EQ(0, frame->SendMessage(WM_NCLBUTTONDOWN, HTNOWHERE, 0));
    EXPECT_EQ(1, frame->m_nDefaultNcDown);
    // Bit 0: consumed, the result is the filter's.
    pFilter->answer = 1;
    EXPECT_EQ(1, frame->SendMessage(WM_NCLBUTTONDOWN, HTNOWHERE, 0));
    EXPECT_EQ(1, frame->m_nDefaultNcDown);
    EXPECT_EQ(2, std::count(pFilter->seen.begin(), pFilter->seen.end(), (UINT)WM_NCLBUTTONDOWN));

    // After the default processing, the caption messages reach the filters too.
    frame->SetWindowText("Renamed");
    EXPECT_EQ(1, std::count(pFilter->seen.begin(), pFilter->seen.end(), (UINT)WM_SETTEXT));
}

TEST_F(MainFrameBars, WorkspaceCommandsAreAnsweredAndDoNothing)
{
    for (UINT nID : {43007u, 43008u, 43009u, 43012u, 43013u, 43014u, 43031u, 43035u, 43039u}) {
        AFX_CMDHANDLERINFO info = {};
        EXPECT_TRUE(frame->OnCmdMsg(nID, CN_COMMAND, nullptr, &info)) << nID;
        EXPECT_TRUE(frame->OnCmdMsg(nID, CN_UPDATE_COMMAND_UI, nullptr, &info)) << nID;
        EXPECT_TRUE(frame->OnCmdMsg(nID, CN_COMMAND, nullptr, nullptr)) << nID;
    }
    AFX_CMDHANDLERINFO info = {};
    EXPECT_FALSE(frame->OnCmdMsg(43010, CN_COMMAND, nullptr, &info));
    EXPECT_FALSE(frame->OnCmdMsg(43040, CN_COMMAND, nullptr, &info));
}

TEST_F(MainFrameBars, HelpNamesTheTrackedMenuItemElseTheGivenContext)
{
    vt::HelpRequests().clear();
    frame->m_nIDTracking = ID_FILE_NEW;
    EXPECT_TRUE(frame->SendMessage(WM_COMMANDHELP, 0, 0));
    frame->m_nIDTracking = 0;
    EXPECT_TRUE(frame->SendMessage(WM_COMMANDHELP, 0, 0x20005));
    ASSERT_EQ(2u, vt::HelpRequests().size());
    EXPECT_EQ((DWORD_PTR)(0x10000 + ID_FILE_NEW), vt::HelpRequests()[0].data);
    EXPECT_EQ((UINT)HELP_CONTEXT, vt::HelpRequests()[0].command);
    EXPECT_EQ((DWORD_PTR)0x20005, vt::HelpRequests()[1].data);
}

} // namespace
