// The undo and redo history lists: the names built from the store's log, the
// list under its split button, and a press, drag and release that undo or redo
// that many actions in the active editor. Serial: the list closes when it
// loses the focus.
#include "tests/ide/app/mainframe_fixture.h"
#include "editor/store/TWKEdit.h"
#include "editor/store/TWKEditSearch.h"
#include "editor/window/TWKEditView.h"
#include "ide/app/AsmIDE.h"
#include "ide/sources/IDEUndoRedoDlg.h"
#include "afx/tooltips.h"
#include "tests/harness/user_input.h"
#include "tests/ide/app_loop.h"

using namespace vt;

namespace {

struct Rec {
    int nType;
    int nLine;
    DWORD dwGroup;
    bool savedBefore = false;   // the text was saved just before the record
};

std::vector<std::string> Names(const TWKEdit& e, BOOL bUndo)
{
    CStringList list;
    BuildUndoRedoNames(&e, bUndo, list);
    std::vector<std::string> v;
    for (POSITION pos = list.GetHeadPosition(); pos;)
        v.push_back((LPCSTR)list.GetNext(pos));
    return v;
}

TEST(UndoRedoList, NamesOneEntryPerUndoCommand)
{
    struct Case {
        const char* name;
        std::vector<Rec> recs;               // oldest first
        std::vector<std::string> undo;       // newest first
        std::vector<std::string> redo;       // all undone: oldest first
    };
    const Case cases[] = {
        { "empty log", {}, {}, {} },
        { "a reload over typing", { { UNDO_TEXT_RELOADED, 1, 0 } }, { "Reload" }, { "Reload" } },
        { "typing on one line is one action",
          { { UNDO_CHAR_INSERTED, 1, 0 }, { UNDO_CHAR_INSERTED, 1, 0 }, { UNDO_CHAR_INSERTED, 1, 0 } }, { "Insert" }, { "Insert" } },
        { "typing on the next line is another",
          { { UNDO_CHAR_INSERTED, 1, 0 }, { UNDO_CHAR_INSERTED, 2, 0 } }, { "Insert", "Insert" }, { "Insert", "Insert" } },
        { "deleting and overwriting runs",
          { { UNDO_CHAR_DELETED, 3, 0 }, { UNDO_CHAR_DELETED, 3, 0 }, { UNDO_CHAR_OVERWRITTEN, 3, 0 },
            { UNDO_CHAR_OVERWRITTEN, 3, 0 } },
          { "Overwrite", "Delete" }, { "Delete", "Overwrite" } },
        { "kinds other than the one-character ones never run",
          { { UNDO_LINE_SPLIT, 1, 0 }, { UNDO_LINE_SPLIT, 1, 0 }, { UNDO_TEXT_DELETED, 1, 0 } },
          { "Cut", "New Line", "New Line" }, { "New Line", "New Line", "Cut" } },
        { "a group is named after the first record met",
          { { UNDO_TEXT_INSERTED, 1, 0 }, { UNDO_TEXT_DELETED, 1, 7 }, { UNDO_LINES_JOINED, 1, 7 },
            { UNDO_COLUMN_INSERTED, 1, 7 } },
          { "Column Paste", "Paste" }, { "Paste", "Cut" } },
        { "a save ends a run on one line",
          { { UNDO_CHAR_INSERTED, 1, 0 }, { UNDO_CHAR_INSERTED, 1, 0, true }, { UNDO_CHAR_INSERTED, 1, 0 } },
          { "Insert", "Insert" }, { "Insert", "Insert" } },
        { "group then a run on one line chain on",
          { { UNDO_CHAR_INSERTED, 4, 0 }, { UNDO_CHAR_INSERTED, 4, 9 }, { UNDO_CHAR_INSERTED, 4, 9 } }, { "Insert" }, { "Insert" } },
        { "every named kind",
          { { UNDO_COLUMN_DELETED, 1, 0 }, { UNDO_FILE_INSERTED, 1, 0 }, { UNDO_LINES_JOINED, 1, 0 } },
          { "Join Line", "Paste", "Column Cut" }, { "Column Cut", "Paste", "Join Line" } },
    };
    for (const Case& c : cases) {
        TWKEdit e;
        for (const Rec& r : c.recs) {
            TWKEditUndoRecord rec = {};
            rec.nType = r.nType;
            rec.nStartLine = r.nLine;
            e.m_dwUndoGroup = r.dwGroup;
            if (r.savedBefore)
                e.m_nSavedUndoPos = e.GetUndoPos();
            ASSERT_EQ(1, e.AddUndoRecord(&rec, "x")) << c.name;
        }
        e.m_dwUndoGroup = 0;
        EXPECT_EQ(c.undo, Names(e, TRUE)) << c.name;
        EXPECT_TRUE(Names(e, FALSE).empty()) << c.name;

        // All undone: the same actions, the next one first, each named
        // after its first record met.
        e.m_nUndoPos = 0;
        EXPECT_TRUE(Names(e, TRUE).empty()) << c.name;
        EXPECT_EQ(c.redo, Names(e, FALSE)) << c.name;
    }
}

// The frame with a "Text" document whose view is the active one.
struct EditorFrame {
    MainFrame f;
    CDocument* pDoc = nullptr;
    TWKEditView* pView = nullptr;
    EditorFrame()
    {
        auto* pApp = static_cast<CAsmIDEApp*>(AfxGetApp());
        if (!g_pTextTemplate)
            pApp->RegisterDocTemplates();
        pApp->m_pMainWnd = f.p;
        pDoc = pApp->OpenNewDocument("Text", nullptr);
        CMDIChildWnd* pChild = pDoc ? f.p->MDIGetActive() : nullptr;
        pView = dynamic_cast<TWKEditView*>(pChild ? pChild->GetActiveView() : nullptr);
        PumpMessages();
    }
    ~EditorFrame()
    {
        if (pDoc)
            pDoc->OnCloseDocument();
        AfxGetApp()->m_pMainWnd = nullptr;
    }
    std::string Text() const
    {
        std::string s;
        for (TWKEditLine* p = pView->GetEdit()->m_pFirstLine; p; p = p->pNext)
            s.append(p->pText ? p->pText : "", p->nLength);
        return s;
    }
    void Type(const char* psz)
    {
        for (; *psz; psz++)
            pView->ProcessChar((BYTE)*psz, 1, 0);
    }
    C_IDEUndoRedoDlg* Open(UINT nID)
    {
        pView->SetFocus();
        f.Command(nID);
        return static_cast<C_IDEUndoRedoDlg*>(f.p->m_pUndoRedoDlg);
    }
};

std::vector<std::string> ListItems(C_IDEUndoRedoDlg* pDlg)
{
    std::vector<std::string> v;
    for (int i = 0; i < pDlg->m_wndList.GetCount(); i++) {
        CString s;
        pDlg->m_wndList.GetText(i, s);
        v.push_back((LPCSTR)s);
    }
    return v;
}

std::string StatusText(C_IDEUndoRedoDlg* pDlg)
{
    CString s;
    pDlg->GetDlgItemText(IDC_UNDO_REDO_STATUS, s);
    return (LPCSTR)s;
}

CPoint ItemCentre(CListBox& list, int n)
{
    CRect rc;
    list.GetItemRect(n, &rc);
    return rc.CenterPoint();
}

void Mouse(CWnd& wnd, UINT msg, CPoint pt)
{
    wnd.SendMessage(msg, msg == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
}

// Selected items of the list, as 0/1 per item.
std::vector<int> Selection(C_IDEUndoRedoDlg* pDlg)
{
    std::vector<int> v;
    for (int i = 0; i < pDlg->m_wndList.GetCount(); i++)
        v.push_back(pDlg->m_wndList.GetSel(i) > 0);
    return v;
}

// A selection deleted by the Delete key or Backspace, a stream or a column block, is named
// "Delete" in both lists; one cut to the clipboard stays "Cut".
TEST(UndoRedoList, ASelectionDeletedWithoutTheClipboardIsNamedDelete)
{
    EditorFrame e;
    ASSERT_TRUE(e.pView);
    TWKEdit* pEdit = e.pView->GetEdit();
    const char* text = "abcdef\r\nghijkl\r\nmnopqr\r\nstuvwx";
    ASSERT_EQ(0, pEdit->InsertText({ pEdit->m_pFirstLine, 0 }, text, (int)strlen(text), FALSE));
    auto select = [&](int nFrom, int nFromOffset, int nTo, int nToOffset, BOOL bColumn) {
        TWKEditPos from = { pEdit->GetLine(nFrom), nFromOffset }, to = { pEdit->GetLine(nTo), nToOffset };
        e.pView->SetSelection(&from, &to, bColumn);
    };
    select(1, 1, 2, 2, FALSE);
    e.pView->SendMessage(WM_COMMAND, ID_EDIT_CLEAR);   // the Delete key's command
    select(2, 0, 2, 3, FALSE);
    e.pView->SendMessage(WM_COMMAND, ID_TWK_BACKSPACE);
    select(2, 1, 3, 3, TRUE);
    e.pView->SendMessage(WM_COMMAND, ID_EDIT_CLEAR);
    select(1, 0, 1, 2, FALSE);
    e.pView->SendMessage(WM_COMMAND, ID_EDIT_CUT);
    const std::vector<std::string> undo = { "Cut", "Delete", "Delete", "Delete" };
    EXPECT_EQ(undo, Names(*pEdit, TRUE)) << e.Text();
    while (pEdit->Undo())
        ;
    EXPECT_EQ(std::string(text), e.Text());
    EXPECT_EQ(std::vector<std::string>(undo.rbegin(), undo.rend()), Names(*pEdit, FALSE));
    // Typing over a selection, and a character deleted, keep their names.
    select(1, 0, 1, 2, FALSE);
    e.Type("z");
    e.pView->SendMessage(WM_COMMAND, ID_EDIT_CLEAR);
    EXPECT_EQ(std::vector<std::string>({ "Delete", "Insert" }), Names(*pEdit, TRUE)) << e.Text();
}

TEST(UndoRedoList, OpensUnderItsButtonAndUndoesTheDraggedActions)
{
    EditorFrame e;
    ASSERT_TRUE(e.pView);
    e.Type("ab\r");
    const std::string strBefore = e.Text();
    e.Type("cd\r");
    const std::string strMiddle = e.Text();
    e.Type("ef");
    const std::string strAll = e.Text();

    C_IDEUndoRedoDlg* pDlg = e.Open(ID_EDIT_UNDO_LIST);
    ASSERT_TRUE(pDlg);
    HWND hDlg = pDlg->m_hWnd;
    EXPECT_TRUE(::IsWindowVisible(hDlg));
    EXPECT_EQ((std::vector<std::string>{ "Insert", "New Line", "Insert", "New Line", "Insert" }), ListItems(pDlg));
    EXPECT_EQ("Undo 1 action", StatusText(pDlg));
    EXPECT_EQ((std::vector<int>{ 1, 0, 0, 0, 0 }), Selection(pDlg));

    // Its top-left corner sits at the Undo button's bottom-left corner.
    TWKCustomToolBar* pBar = e.f.ToolBar(IDW_FILE_TOOLBAR);
    CRect rcButton, rcDlg;
    pBar->GetItemRect(pBar->CommandToIndex(ID_EDIT_UNDO), &rcButton);
    pBar->ClientToScreen(&rcButton);
    pDlg->GetWindowRect(&rcDlg);
    EXPECT_EQ(rcButton.left, rcDlg.left);
    EXPECT_EQ(rcButton.bottom, rcDlg.top);
    EXPECT_TRUE(::GetWindowLongA(hDlg, GWL_EXSTYLE) & WS_EX_TOPMOST);

    // Press on the first, drag past the fourth and back to the third, release there.
    CListBox& list = pDlg->m_wndList;
    Mouse(list, WM_LBUTTONDOWN, ItemCentre(list, 0));
    EXPECT_EQ("Undo 1 Action", StatusText(pDlg));
    Mouse(list, WM_MOUSEMOVE, ItemCentre(list, 3));
    EXPECT_EQ("Undo 4 Actions", StatusText(pDlg));
    Mouse(list, WM_MOUSEMOVE, CPoint(-5, -5));
    EXPECT_EQ("Cancel", StatusText(pDlg));
    Mouse(list, WM_MOUSEMOVE, ItemCentre(list, 2));
    EXPECT_EQ("Undo 3 Actions", StatusText(pDlg));
    EXPECT_EQ((std::vector<int>{ 1, 1, 1, 0, 0 }), Selection(pDlg));
    Mouse(list, WM_LBUTTONUP, ItemCentre(list, 2));
    PumpMessages();
    EXPECT_FALSE(::IsWindow(hDlg));
    EXPECT_EQ(nullptr, e.f.p->m_pUndoRedoDlg);
    EXPECT_EQ(strBefore, e.Text());

    // The Redo list offers the three undone actions, the next one first;
    // two of them come back.
    pDlg = e.Open(ID_EDIT_REDO_LIST);
    ASSERT_TRUE(pDlg);
    hDlg = pDlg->m_hWnd;
    EXPECT_EQ((std::vector<std::string>{ "Insert", "New Line", "Insert" }), ListItems(pDlg));
    EXPECT_EQ("Redo 1 action", StatusText(pDlg));
    pBar->GetItemRect(pBar->CommandToIndex(ID_EDIT_REDO), &rcButton);
    pBar->ClientToScreen(&rcButton);
    pDlg->GetWindowRect(&rcDlg);
    EXPECT_EQ(rcButton.left, rcDlg.left);
    EXPECT_EQ(rcButton.bottom, rcDlg.top);
    CListBox& redo = pDlg->m_wndList;
    Mouse(redo, WM_LBUTTONDOWN, ItemCentre(redo, 1));
    EXPECT_EQ("Redo 2 Actions", StatusText(pDlg));
    Mouse(redo, WM_LBUTTONUP, ItemCentre(redo, 1));
    PumpMessages();
    EXPECT_FALSE(::IsWindow(hDlg));
    EXPECT_EQ(strMiddle, e.Text());
    // The last one by the Redo list again brings the whole text back.
    pDlg = e.Open(ID_EDIT_REDO_LIST);
    ASSERT_TRUE(pDlg);
    Mouse(pDlg->m_wndList, WM_LBUTTONDOWN, ItemCentre(pDlg->m_wndList, 0));
    Mouse(pDlg->m_wndList, WM_LBUTTONUP, ItemCentre(pDlg->m_wndList, 0));
    PumpMessages();
    EXPECT_EQ(strAll, e.Text());
}

// A Replace All too large for a record a replacement is one action of its own.
TEST(UndoRedoList, AReplaceAllOfOneRecordIsNamedReplaceAll)
{
    EditorFrame e;
    ASSERT_TRUE(e.pView);
    e.Type("x");
    std::string strMore;
    for (int i = 1; i < 800; i++)
        strMore += "\r\nx";
    TWKEdit* pEdit = e.pView->GetEdit();
    ASSERT_EQ(0, pEdit->InsertText({ pEdit->m_pFirstLine, 1 }, strMore.c_str(), (int)strMore.size(), FALSE));
    const std::string strBefore = e.Text();
    ASSERT_EQ(800, e.pView->ReplaceAll("x", "y", SEARCH_MATCHCASE));
    C_IDEUndoRedoDlg* pDlg = e.Open(ID_EDIT_UNDO_LIST);
    ASSERT_TRUE(pDlg);
    ASSERT_LT(0, pDlg->m_wndList.GetCount());
    EXPECT_EQ("Replace All", ListItems(pDlg)[0]);
    CListBox& list = pDlg->m_wndList;
    Mouse(list, WM_LBUTTONDOWN, ItemCentre(list, 0));
    Mouse(list, WM_LBUTTONUP, ItemCentre(list, 0));
    PumpMessages();
    EXPECT_EQ(strBefore, e.Text());
}

TEST(UndoRedoList, ReleaseOffTheItemsOnlyCloses)
{
    EditorFrame e;
    ASSERT_TRUE(e.pView);
    // An empty log: the list opens empty, and a release changes nothing.
    C_IDEUndoRedoDlg* pDlg = e.Open(ID_EDIT_UNDO_LIST);
    ASSERT_TRUE(pDlg);
    HWND hDlg = pDlg->m_hWnd;
    EXPECT_EQ(0, pDlg->m_wndList.GetCount());
    EXPECT_EQ("Undo 1 action", StatusText(pDlg));
    Mouse(pDlg->m_wndList, WM_LBUTTONDOWN, CPoint(5, 5));
    Mouse(pDlg->m_wndList, WM_LBUTTONUP, CPoint(5, 5));
    PumpMessages();
    EXPECT_FALSE(::IsWindow(hDlg));

    e.Type("one\rtwo");
    const std::string strAll = e.Text();
    pDlg = e.Open(ID_EDIT_UNDO_LIST);
    ASSERT_TRUE(pDlg);
    hDlg = pDlg->m_hWnd;
    CListBox& list = pDlg->m_wndList;
    Mouse(list, WM_LBUTTONDOWN, ItemCentre(list, 0));
    Mouse(list, WM_MOUSEMOVE, ItemCentre(list, 2));
    CRect rc;
    list.GetClientRect(&rc);
    Mouse(list, WM_LBUTTONUP, CPoint(rc.right + 20, rc.bottom + 20));
    PumpMessages();
    EXPECT_FALSE(::IsWindow(hDlg));
    EXPECT_EQ(strAll, e.Text());

    // A click on the frame takes the focus from the list, which closes it.
    pDlg = e.Open(ID_EDIT_UNDO_LIST);
    ASSERT_TRUE(pDlg);
    hDlg = pDlg->m_hWnd;
    e.pView->SetFocus();
    PumpMessages();
    EXPECT_FALSE(::IsWindow(hDlg));
    EXPECT_EQ(strAll, e.Text());
}

// By the mouse as a user has it: the arrow beside Undo opens the list, and the button's tip
// (it showed while the pointer rested on the button) stays off the list while it is open; a
// click on the third entry undoes three actions. The arrow parts are drawn with the normal
// and with the large buttons.
TEST(UndoRedoList, ByTheMouseWithTheTipAwayAndTheArrowsDrawn)
{
    EditorFrame e;
    ASSERT_TRUE(e.pView);
    e.Type("ab\r");
    const std::string strBefore = e.Text();
    e.Type("cd\r");
    e.Type("ef");
    TWKCustomToolBar* pBar = e.f.ToolBar(IDW_FILE_TOOLBAR);
    ASSERT_TRUE(pBar);
    ASSERT_TRUE(vt::BringToFront(e.f.p->m_hWnd));
    e.pView->SetFocus();
    pBar->UpdateWindow();

    // The arrow part of a split button: right of the main part, which is a button wide.
    auto arrowPart = [&](UINT nID) {
        CRect rc;
        pBar->GetItemRect(pBar->CommandToIndex(nID), &rc);
        rc.left += pBar->GetButtonWidth();
        return rc;
    };
    // Pixels of the arrow part that are not the button's face: its arrow, inside the border.
    auto arrowInk = [&](UINT nID) {
        pBar->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
        CRect rc = arrowPart(nID);
        rc.DeflateRect(3, 3);
        HDC hdc = ::GetDC(pBar->m_hWnd);
        const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
        int ink = 0;
        for (int y = rc.top; y < rc.bottom; y++)
            for (int x = rc.left; x < rc.right; x++)
                ink += ::GetPixel(hdc, x, y) != face;
        ::ReleaseDC(pBar->m_hWnd, hdc);
        return ink;
    };
    EXPECT_GT(arrowInk(ID_EDIT_UNDO), 0) << "the Undo arrow";
    EXPECT_GT(arrowInk(ID_EDIT_REDO), 0) << "the Redo arrow";

    // The pointer rests on the arrow until the tip shows.
    CRect rcArrow = arrowPart(ID_EDIT_UNDO);
    CPoint ptArrow = rcArrow.CenterPoint();
    auto tipShown = [] {
        HWND hTip = AfxGetToolTipWindow();
        return hTip && ::IsWindowVisible(hTip);
    };
    ASSERT_TRUE(WaitInApp([&] {
        vt::MoveMouse(pBar->m_hWnd, POINT{ptArrow.x, ptArrow.y + 1});
        vt::MoveMouse(pBar->m_hWnd, ptArrow);
        return WaitInApp(tipShown, 3000);
    }, 20000)) << "the button's tip";
    vt::ClickAt(pBar->m_hWnd, ptArrow);
    ASSERT_TRUE(WaitInApp([&] { return e.f.p->m_pUndoRedoDlg != nullptr; }, 10000)) << "the list";
    auto* pDlg = static_cast<C_IDEUndoRedoDlg*>(e.f.p->m_pUndoRedoDlg);
    HWND hDlg = pDlg->m_hWnd;
    CRect rcList;
    pDlg->GetWindowRect(&rcList);
    // The pointer rests again, thrice the tip's delay as the control reports it.
    vt::MoveMouse(pBar->m_hWnd, POINT{ptArrow.x, ptArrow.y + 1});
    HWND hTip = AfxGetToolTipWindow();
    ASSERT_TRUE(hTip);
    const DWORD delay = (DWORD)::SendMessageA(hTip, TTM_GETDELAYTIME, TTDT_INITIAL, 0);
    const DWORD start = ::GetTickCount();
    WaitInApp([&] { return ::GetTickCount() - start > 3 * delay; }, 3 * delay + 1000);
    CRect rcTip, rcOver;
    ::GetWindowRect(hTip, &rcTip);
    EXPECT_FALSE(::IsWindowVisible(hTip) && rcOver.IntersectRect(&rcTip, &rcList))
        << "the tip covers the list";

    CRect rcItem;
    pDlg->m_wndList.GetItemRect(2, &rcItem);
    vt::ClickAt(pDlg->m_wndList.m_hWnd, rcItem.CenterPoint());
    EXPECT_TRUE(WaitInApp([&] { return !::IsWindow(hDlg); }, 10000)) << "the list closes";
    EXPECT_EQ(strBefore, e.Text()) << "three actions undone";

    // Large buttons: the arrows still show.
    e.f.Command(ID_VIEW_LARGE_BUTTONS);
    PumpMessages();
    EXPECT_GT(arrowInk(ID_EDIT_UNDO), 0) << "the Undo arrow, large";
    EXPECT_GT(arrowInk(ID_EDIT_REDO), 0) << "the Redo arrow, large";
    e.f.Command(ID_VIEW_NORMAL_BUTTONS);
    PumpMessages();
}

} // namespace
