// The source view's status pane follows the keyboard focus: the focus is the
// display's one, so this runs alone.
#include "tests/ide/sources/sourcedoc_fixture.h"

namespace {

using Views = vt::SourceFixture;

std::string Pane3(CMainFrame* p)
{
    return (LPCSTR)p->GetStatusBar()->GetPaneText(3);
}

} // namespace

TEST_F(Views, TheCaretPositionShowsInPaneThreeOnlyWhileTheViewIsActive)
{
    CAsmIDEDoc* pDoc = Open(dir.Write("a.txt", "first\r\nsecond\r\n"));
    ASSERT_TRUE(pDoc);
    C_IDEEditorView* pView = ViewOf(pDoc);
    ASSERT_TRUE(pView->IsActive());
    Type(pView, "ab");
    EXPECT_EQ("Ln 1, Col 3", Pane3(frame.p));

    CAsmIDEDoc* pOther = Open(dir.Write("b.txt", "x\r\n"));
    ASSERT_TRUE(pOther);
    EXPECT_FALSE(pView->IsActive());
    EXPECT_TRUE(ViewOf(pOther)->IsActive());
    frame.p->GetStatusBar()->SetPaneText(3, "", TRUE);
    pView->GoToLine(2);
    EXPECT_EQ("", Pane3(frame.p));
    ViewOf(pOther)->GoToLine(1);
    EXPECT_EQ("Ln 1, Col 1", Pane3(frame.p));
}

// The pane speaks of the active view: while one is left it keeps the position, and with the last
// view gone (as Close Project closes every document) it is empty.
TEST_F(Views, TheCaretPaneEmptiesWhenTheLastViewCloses)
{
    CAsmIDEDoc* pFirst = Open(dir.Write("a.txt", "first\r\nsecond\r\n"));
    CAsmIDEDoc* pSecond = Open(dir.Write("b.txt", "x\r\ny\r\n"));
    ASSERT_TRUE(pFirst && pSecond);
    ViewOf(pSecond)->GoToLine(2);
    EXPECT_EQ("Ln 2, Col 1", Pane3(frame.p));
    pFirst->OnCloseDocument();
    vt::PumpMessages();
    EXPECT_EQ("Ln 2, Col 1", Pane3(frame.p));
    pSecond->OnCloseDocument();
    vt::PumpMessages();
    EXPECT_EQ("", Pane3(frame.p));
}
