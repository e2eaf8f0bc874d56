// The main frame's bars as the screen shows them: the File toolbar with a project open, and
// the frame after its layout changed. They read the screen, so they run alone.
#include "tests/ide/workbench/mainframe_fixture.h"
#include "afx/afxres.h"
#include "ide/workbench/AsmIDE.h"
#include "tests/harness/sample_copy.h"
#include "tests/harness/user_input.h"

using namespace vt;

namespace {

CAsmIDEApp* App() { return dynamic_cast<CAsmIDEApp*>(AfxGetApp()); }

// The frame in front, painted through.
void Paint(CMainFrame* p)
{
    p->RecalcLayout();
    p->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    PumpMessages();
}

} // namespace

TEST(MainFrameBars, FileToolbarButtonsShowAnImageAndATipWithTheSampleOpen)
{
    ModalAnswerer answerer{IDNO};
    SampleCopy sample;
    MainFrame frame;
    ASSERT_TRUE(frame.p);
    ASSERT_TRUE(frame.p->InitProjectManager());
    App()->m_pMainWnd = frame.p;
    if (!g_pTextTemplate)
        App()->RegisterDocTemplates();
    ASSERT_TRUE(frame.p->OpenProject(sample.Project().c_str()));
    ASSERT_TRUE(BringToFront(frame.hWnd));
    Paint(frame.p);

    TWKCustomToolBar* pFile = frame.ToolBar(IDW_FILE_TOOLBAR);
    ASSERT_TRUE(pFile);
    Capture shot = CaptureWindow(pFile->m_hWnd);
    ASSERT_FALSE(shot.Empty());
    const COLORREF clrFace = ::GetSysColor(COLOR_BTNFACE);
    for (int i = 0; i < pFile->GetButtonCount(); i++) {
        UINT nID = pFile->GetItemID(i);
        if (nID == 0 || nID == ID_EDIT_FIND)
            continue;
        SCOPED_TRACE(testing::Message() << "button " << nID);
        CRect rc;
        pFile->GetItemRect(i, &rc);
        rc.DeflateRect(3, 3);
        ASSERT_FALSE(rc.IsRectEmpty());
        EXPECT_GT(rc.Width() * rc.Height() - shot.Count(rc, clrFace), 10) << "a blank button";
        // The tip as the frame hands it to the tooltip control.
        NMTTDISPINFOA info = {};
        info.hdr.idFrom = nID;
        info.hdr.code = TTN_NEEDTEXTA;
        frame.p->SendMessage(WM_NOTIFY, nID, (LPARAM)&info);
        std::string tip = info.lpszText && !IS_INTRESOURCE(info.lpszText) ? info.lpszText : info.szText;
        EXPECT_FALSE(tip.empty());
    }
    frame.p->CloseProject(FALSE);
    PumpMessages();
    App()->m_pMainWnd = nullptr;
}

TEST(MainFrameBars, StatusBarOffAndOnRepaintsWhatTheLayoutUncovers)
{
    MainFrame frame;
    ASSERT_TRUE(frame.p);
    ASSERT_TRUE(BringToFront(frame.hWnd));
    Paint(frame.p);
    ASSERT_TRUE(frame.Visible(AFX_IDW_STATUS_BAR));
    // Off and on as the View menu does it, each step painted as the loop does.
    for (int i = 0; i < 2; i++) {
        frame.Command(ID_VIEW_STATUS_BAR);
        PumpMessages();
        frame.p->UpdateWindow();
        PumpMessages();
    }
    ASSERT_TRUE(frame.Visible(AFX_IDW_STATUS_BAR));
    Capture after = CaptureWindow(frame.hWnd);
    // What a full repaint shows: anything else on the screen is left over.
    Paint(frame.p);
    Capture repainted = CaptureWindow(frame.hWnd);
    ASSERT_FALSE(after.Empty());
    ASSERT_EQ(repainted.cx, after.cx);
    ASSERT_EQ(repainted.cy, after.cy);
    int nDiffer = 0;
    POINT first = {-1, -1};
    for (int y = 0; y < after.cy; y++)
        for (int x = 0; x < after.cx; x++)
            if (after.At(x, y) != repainted.At(x, y)) {
                if (!nDiffer++)
                    first = {x, y};
            }
    if (nDiffer) {
        after.Save("statusbar_after.bmp");
        repainted.Save("statusbar_repainted.bmp");
    }
    EXPECT_EQ(0, nDiffer) << "first at " << first.x << ", " << first.y;
}
