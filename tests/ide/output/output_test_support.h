// The output window inside a real main frame: what its tests share.
#pragma once
#include "tests/ide/app/mainframe_fixture.h"
#include "ide/output/MessageBar.h"

namespace outputtest {

inline tagMessageRecord Record(int kind, const char* text, const char* file = "", int line = 0)
{
    tagMessageRecord r = {};
    r.kind = kind;
    lstrcpynA(r.fileName, file, sizeof r.fileName);
    r.line = line;
    lstrcpynA(r.text, text, sizeof r.text);
    return r;
}

// A double-click on line nLine of a page, as the mouse gives it.
inline void DoubleClickLine(C_MessageCtrl* page, int nLine)
{
    int y = (nLine - page->m_nTopLine) * page->m_nLineHeight + page->m_nLineHeight / 2;
    int x = page->m_nTextLeft + 2 * page->m_nCharWidth;
    page->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    page->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    page->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(x, y));
    page->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

struct OutputFixture : ::testing::Test {
    vt::MainFrame f;
    C_MessageBar* bar() { return f.p->GetMessageBar(); }
    LRESULT Send(tagMessageRecord r) { return f.p->SendMessage(WM_MAIN_REQUEST, 0, (LPARAM)&r); }
    void SetUp() override
    {
        ASSERT_TRUE(f.p);
        // The pages report to the application's main window.
        AfxGetApp()->m_pMainWnd = f.p;
        for (C_MessageCtrl* p : { bar()->GetBuildPage(), bar()->GetFindInFilesPage(), bar()->GetResultPage() })
            p->Clear(TRUE);
        g_strMessageLog.Empty();
        g_bMessageLog = FALSE;
    }
    void TearDown() override
    {
        g_bMessageLog = FALSE;
        AfxGetApp()->m_pMainWnd = nullptr;
    }
};

} // namespace outputtest
