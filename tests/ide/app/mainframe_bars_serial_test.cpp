// The main frame's bars as the screen shows them: the File toolbar with a project open.
// They read the screen, so they run alone.
#include "tests/ide/app/mainframe_fixture.h"
#include "afx/afxres.h"
#include "ide/app/AsmIDE.h"
#include "tests/harness/sample_copy.h"
#include "tests/harness/user_input.h"
#include "framework/controls/tabs/TWKTabControl.h"
#include "framework/controls/tabs/TWKTabWnd.h"

using namespace vt;

namespace {

CAsmIDEApp* App() { return dynamic_cast<CAsmIDEApp*>(AfxGetApp()); }

// The frame laid out and painted through.
void Paint(CMainFrame* p)
{
    p->RecalcLayout();
    p->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    PumpMessages();
}

// The frame as the application's, with its project manager and a copy of the sample to open.
struct AppFrame : MainFrame {
    ModalAnswerer answerer{IDNO};
    SampleCopy sample;
    AppFrame()
    {
        if (!p || !p->InitProjectManager()) {
            ADD_FAILURE() << "no frame or no project manager";
            return;
        }
        App()->m_pMainWnd = p;
        if (!g_pTextTemplate)
            App()->RegisterDocTemplates();
    }
    ~AppFrame()
    {
        if (p)
            p->CloseProject(FALSE);
        PumpMessages();
        App()->m_pMainWnd = nullptr;
    }
    bool Open() { return p && p->OpenProject(sample.Project().c_str()); }
};

} // namespace

TEST(MainFrameBars, FileToolbarButtonsShowAnImageAndATipWithTheSampleOpen)
{
    AppFrame frame;
    ASSERT_TRUE(frame.Open());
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
}

TEST(MainFrameBars, OpeningAProjectLeavesANarrowOutputStripAtItsFirstTab)
{
    AppFrame frame;
    ASSERT_TRUE(frame.p);
    // Narrow enough that the output strip cannot show all three tabs.
    frame.p->SetWindowPos(nullptr, 0, 0, 330, 700, SWP_NOZORDER | SWP_NOACTIVATE);
    Paint(frame.p);
    C_MessageBar* pBar = frame.p->GetMessageBar();
    ASSERT_TRUE(pBar);
    auto* pTabs = dynamic_cast<TWKTabWndBase*>(pBar->GetResultPage()->GetParent());
    ASSERT_TRUE(pTabs);
    auto* pStrip = dynamic_cast<TWKTabControl*>(pTabs->GetTabControl());
    ASSERT_TRUE(pStrip);
    auto box = [&](int nTab) {
        CRgn rgn;
        CRect rc;
        if (pStrip->GetTabRgn(nTab, rgn))
            rgn.GetRgnBox(&rc);
        return rc;
    };
    CRect client;
    pStrip->GetClientRect(&client);
    ASSERT_GT(box(2).right - box(0).left, client.Width()) << "the strip shows every tab";

    ASSERT_TRUE(frame.Open());
    Paint(frame.p);
    EXPECT_EQ(pBar->GetActivePage(), pBar->GetResultPage());
    EXPECT_GE(box(0).left, 0) << "the first tab is scrolled off";
}
