/*
 * Tests the afx control wrappers against live windows. Each test builds a Host, whose CHost window
 * parents the controls. Its message map routes notifications from control IDs 201 (check-list
 * toggles), 202 (list-view item changes) and 203 (rich-edit resize requests) into counters that
 * the expectations read back. Controls are driven through wrapper calls or raw messages, and
 * results are read from the control or from CHost. COwnerButton counts owner-draw calls so a test
 * can see drawing reach the wrapper.
 */
#include <gtest/gtest.h>
#include "afx/afx.h"
#include "tests/harness/harness.h"
#include <string>
#include <vector>

namespace {

// DrawItem fills the item rectangle black and counts each call; the test only needs drawn to reach
// at least 1 after RedrawWindow.
class COwnerButton : public CButton
{
public:
    int drawn = 0;
    void DrawItem(LPDRAWITEMSTRUCT lpDIS) override
    {
        ++drawn;
        ::FillRect(lpDIS->hDC, &lpDIS->rcItem, (HBRUSH)::GetStockObject(BLACK_BRUSH));
    }
};

// The IDs in the message map must match those passed to Create below: 201 for the CCheckListBox,
// 202 for the report CListCtrl and 203 for the rich edit. A control created with another ID sends
// nothing that CHost counts.
class CHost : public CWnd
{
public:
    std::vector<int> checkChanges;
    int itemChanged = 0;
    int resizeRequests = 0;
    CRect requested;
protected:
    // One entry is appended per CLBN_CHKCHANGE, so the vector's size is the number of toggles the
    // parent heard.
    afx_msg void OnCheckChange() { checkChanges.push_back(1); }
    afx_msg void OnItemChanged(NMHDR*, LRESULT* pResult) { ++itemChanged; *pResult = 0; }
    afx_msg void OnRequestResize(NMHDR* pNMHDR, LRESULT* pResult)
    {
        ++resizeRequests;
        // The NMHDR of EN_REQUESTRESIZE heads a REQRESIZE, so the cast reaches rc, the rectangle
        // the control asks for.
        requested = reinterpret_cast<REQRESIZE*>(pNMHDR)->rc;
        *pResult = 0;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CHost, CWnd)
    ON_CLBN_CHKCHANGE(201, OnCheckChange)
    ON_NOTIFY(LVN_ITEMCHANGED, 202, OnItemChanged)
    ON_NOTIFY(EN_REQUESTRESIZE, 203, OnRequestResize)
END_MESSAGE_MAP()

struct Host {
    CHost wnd;
    // EXPECT rather than ASSERT, since a constructor cannot return from the test; on failure the
    // test goes on without a window.
    Host()
    {
        EXPECT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), "Host", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                 10, 10, 500, 400, nullptr, nullptr));
    }
    ~Host() { wnd.DestroyWindow(); }
};

TEST(Controls, EditListAndComboOperations)
{
    Host h;
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_AUTOVSCROLL, CRect(0, 0, 200, 60), &h.wnd, 101));
    edit.SetWindowText("first\r\nsecond");
    EXPECT_EQ(2, edit.GetLineCount());
    char line[32] = {};
    // The returned count bounds the string, so the result does not depend on GetLine writing a
    // terminator.
    int n = edit.GetLine(1, line, sizeof line);
    EXPECT_EQ("second", std::string(line, (size_t)n));
    EXPECT_EQ(1, edit.LineFromChar(9));
    // The selection 0..5 covers "first", so ReplaceSel turns the text into "1st\r\nsecond".
    edit.SetSel(0, 5);
    int s = -1, e = -1;
    edit.GetSel(s, e);
    EXPECT_EQ(0, s);
    EXPECT_EQ(5, e);
    edit.ReplaceSel("1st");
    CString text;
    edit.GetWindowText(text);
    EXPECT_STREQ("1st\r\nsecond", text);
    // The limit of 4 is below the current length; only the stored limit is checked, not any
    // truncation.
    edit.LimitText(4);
    EXPECT_EQ(4u, edit.GetLimitText());
    edit.SetReadOnly(TRUE);
    EXPECT_TRUE(edit.GetStyle() & ES_READONLY);

    CListBox list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_EXTENDEDSEL | LBS_NOTIFY, CRect(0, 70, 200, 170), &h.wnd, 102));
    for (const char* s2 : {"a", "b", "c", "d"})
        list.AddString(s2);
    // Inserting at 0 shifts the rest to zero, a, b, c, d, so the data 77 goes on "b" at index 2
    // and index 3 holds "c".
    list.InsertString(0, "zero");
    list.SetItemData(2, 77);
    EXPECT_EQ(5, list.GetCount());
    EXPECT_EQ(77u, list.GetItemData(2));
    // LBS_EXTENDEDSEL allows several selected items, so the two SetSel calls add up to a count of
    // 2.
    list.SetSel(1);
    list.SetSel(3);
    EXPECT_EQ(2, list.GetSelCount());
    CString item;
    list.GetText(3, item);
    EXPECT_STREQ("c", item);
    CRect rc;
    ASSERT_NE(LB_ERR, list.GetItemRect(2, &rc));
    BOOL outside = TRUE;
    // The centre of item 2's rectangle maps back to index 2 with outside cleared.
    EXPECT_EQ(2u, list.ItemFromPoint(rc.CenterPoint(), outside));
    EXPECT_FALSE(outside);
    list.SetCaretIndex(4);
    EXPECT_EQ(4, list.GetCaretIndex());
    EXPECT_EQ(0, list.GetTopIndex());

    CComboBox combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, CRect(210, 0, 400, 200), &h.wnd, 103));
    combo.AddString("one");
    combo.AddString("two");
    // The list becomes none, one, two, so "two" is found at 2 and "one" is selected at 1.
    combo.InsertString(0, "none");
    EXPECT_EQ(3, combo.GetCount());
    EXPECT_EQ(2, combo.FindStringExact(-1, "two"));
    EXPECT_EQ(1, combo.SelectString(-1, "one"));
    EXPECT_EQ(1, combo.GetCurSel());
    CString lb;
    combo.GetLBText(2, lb);
    EXPECT_STREQ("two", lb);
    EXPECT_EQ(3, combo.GetLBTextLen(2));
    // Deleting "none" leaves "one" and "two".
    combo.DeleteString(0);
    EXPECT_EQ(2, combo.GetCount());
    combo.SetWindowText("abcdef");
    combo.SetEditSel(1, 3);
    // The edit selection comes packed: start in the low word and end in the high word, so 1..3 is
    // MAKELONG(1, 3).
    EXPECT_EQ((DWORD)MAKELONG(1, 3), combo.GetEditSel());
    combo.ResetContent();
    EXPECT_EQ(0, combo.GetCount());
}

TEST(Controls, CheckListBoxTogglesAndTellsTheParent)
{
    Host h;
    CCheckListBox checks;
    ASSERT_TRUE(checks.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 200, 120), &h.wnd, 201));
    checks.AddString("Standard");
    checks.AddString("Build");
    checks.SetItemData(1, 1234);
    checks.SetCheck(0, 1);
    EXPECT_EQ(1, checks.GetCheck(0));
    EXPECT_EQ(0, checks.GetCheck(1));
    EXPECT_EQ(1234u, checks.GetItemData(1));

    CRect rc;
    checks.GetItemRect(1, &rc);
    // A press and release 3 pixels inside the left edge of item 1 lands on its check box. It
    // toggles the item and sends one CLBN_CHKCHANGE to the parent under ID 201.
    checks.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(rc.left + 3, rc.top + 3));
    checks.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(rc.left + 3, rc.top + 3));
    EXPECT_EQ(1, checks.GetCheck(1));
    EXPECT_EQ(1u, h.wnd.checkChanges.size());
    EXPECT_EQ(1234u, checks.GetItemData(1));   // the state kept the caller's data
    // A click on the text only selects.
    checks.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(rc.right - 5, rc.top + 3));
    checks.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(rc.right - 5, rc.top + 3));
    EXPECT_EQ(1, checks.GetCheck(1));
    EXPECT_EQ(1u, h.wnd.checkChanges.size());
    // A height below what the boxes need is raised to it; larger ones stay.
    TEXTMETRICA tm;
    HDC hDC = ::GetDC(checks.m_hWnd);
    // Measures with the control's font if it has one, else with the default GUI font.
    HFONT hFont = checks.GetFont() ? checks.GetFont() : (HFONT)::GetStockObject(DEFAULT_GUI_FONT);
    HGDIOBJ hOld = ::SelectObject(hDC, hFont);
    ::GetTextMetricsA(hDC, &tm);
    ::SelectObject(hDC, hOld);
    ::ReleaseDC(checks.m_hWnd, hDC);
    // The expected minimum is the text height with a floor of 14: a tmHeight of 13 gives 14, and
    // one of 16 gives 16.
    int nMin = tm.tmHeight < 14 ? 14 : (int)tm.tmHeight;
    checks.SendMessage(LB_SETITEMHEIGHT, 0, 0);
    EXPECT_EQ(nMin, checks.GetItemHeight(0));
    checks.SendMessage(LB_SETITEMHEIGHT, 0, nMin + 7);
    EXPECT_EQ(nMin + 7, checks.GetItemHeight(0));
    // Drawing runs through the reflected owner-draw messages.
    checks.UpdateWindow();
    // Clearing the list must leave no items behind, including ones whose check state was set.
    checks.ResetContent();
    EXPECT_EQ(0, checks.GetCount());
}

TEST(Controls, AScrollBarControlTakesClicksExactlyWhenItHasSomethingToScroll)
{
    Host h;
    CScrollBar bar;
    ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE | SBS_VERT, CRect(0, 0, 16, 200), &h.wnd, 301));
    // Range, page and whether the set redraws the bar; the bar stays where a range fits.
    struct Step { int nMax; UINT nPage; BOOL bRedraw; BOOL bEnabled; } steps[] = {
        { 1, 5, TRUE, FALSE }, { 79, 5, FALSE, TRUE }, { 3, 5, FALSE, FALSE }, { 79, 5, TRUE, TRUE },
        { 0, 1, TRUE, FALSE }, { 79, 80, FALSE, FALSE }, { 79, 79, FALSE, TRUE },
    };
    // Every step sets the range 0..nMax with SIF_DISABLENOSCROLL. The bar is enabled only when the
    // range, nMax + 1, exceeds the page: 80 > 5 and 80 > 79 enable it, while 2, 4, 1 and 80
    // against pages of 5, 5, 1 and 80 disable it. The redraw flag varies to show it does not
    // change the outcome.
    for (const Step& s : steps) {
        SCROLLINFO si = {};
        si.fMask = SIF_ALL | SIF_DISABLENOSCROLL;
        si.nMax = s.nMax;
        si.nPage = s.nPage;
        bar.SetScrollInfo(&si, s.bRedraw);
        EXPECT_EQ(s.bEnabled, !!bar.IsWindowEnabled()) << "0.." << s.nMax << ", page " << s.nPage
                                                       << (s.bRedraw ? "" : ", not redrawn");
    }
}

TEST(Controls, RangesButtonsListViewToolTipsAndRichEdit)
{
    Host h;
    CScrollBar bar;
    ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE | SBS_HORZ, CRect(0, 0, 200, 16), &h.wnd, 301));
    SCROLLINFO si = {};
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    // A range of 0..99 with a page of 10 leaves positions up to 90, so 40 is kept as set.
    si.nMin = 0; si.nMax = 99; si.nPage = 10; si.nPos = 40;
    bar.SetScrollInfo(&si);
    SCROLLINFO got = {};
    ASSERT_TRUE(bar.GetScrollInfo(&got));
    EXPECT_EQ(99, got.nMax);
    EXPECT_EQ(40, got.nPos);

    CSliderCtrl slider;
    ASSERT_TRUE(slider.Create(WS_CHILD | WS_VISIBLE, CRect(0, 20, 200, 50), &h.wnd, 302));
    slider.SetRange(5, 50);
    slider.SetPos(70);
    EXPECT_EQ(50, slider.GetPos());   // clamped to the range
    slider.SetPos(12);
    EXPECT_EQ(12, slider.GetPos());

    CSpinButtonCtrl spin;
    ASSERT_TRUE(spin.Create(WS_CHILD | WS_VISIBLE, CRect(210, 0, 230, 30), &h.wnd, 303));
    spin.SetRange(1, 9);
    int lo = 0, hi = 0;
    spin.GetRange(lo, hi);
    EXPECT_EQ(1, lo);
    EXPECT_EQ(9, hi);

    CProgressCtrl progress;
    ASSERT_TRUE(progress.Create(WS_CHILD | WS_VISIBLE, CRect(0, 60, 200, 80), &h.wnd, 304));
    progress.SetRange(0, 200);
    progress.SetPos(150);
    EXPECT_EQ(150, progress.GetPos());

    COwnerButton button;
    ASSERT_TRUE(button.Create("x", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(0, 90, 60, 120), &h.wnd, 305));
    button.RedrawWindow();
    EXPECT_GE(button.drawn, 1);
    CButton check;
    ASSERT_TRUE(check.Create("c", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, CRect(70, 90, 130, 120), &h.wnd, 306));
    check.SetCheck(BST_CHECKED);
    EXPECT_EQ(BST_CHECKED, check.GetCheck());

    CListCtrl lv;
    // ID 202 makes CHost count this control's LVN_ITEMCHANGED notices.
    ASSERT_TRUE(lv.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 130, 300, 250), &h.wnd, 202));
    lv.InsertColumn(0, "Name", LVCFMT_LEFT, 100);
    EXPECT_EQ(0, lv.InsertItem(0, "alpha"));
    EXPECT_EQ(1, lv.InsertItem(1, "beta"));
    lv.SetItemData(1, 42);
    EXPECT_EQ(42u, lv.GetItemData(1));
    EXPECT_STREQ("beta", lv.GetItemText(1, 0));
    // The count is taken first because inserting items may already have sent change notices.
    int before = h.wnd.itemChanged;
    lv.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_GT(h.wnd.itemChanged, before);
    EXPECT_EQ(1, lv.GetNextItem(-1, LVNI_SELECTED));
    EXPECT_EQ((UINT)LVIS_SELECTED, lv.GetItemState(1, LVIS_SELECTED));
    lv.DeleteAllItems();
    EXPECT_EQ(0, lv.GetItemCount());

    // Image lists go in and come back as wrapper objects: the held one
    // itself, the previous one on replacing it.
    CListCtrl shared;
    // LVS_SHAREIMAGELISTS keeps the control from destroying its image lists, so small1, small2 and
    // hLoose stay owned by the test.
    ASSERT_TRUE(shared.Create(WS_CHILD | LVS_LIST | LVS_SHAREIMAGELISTS, CRect(0, 0, 50, 50), &h.wnd, 204));
    CImageList small1, small2;
    ASSERT_TRUE(small1.Create(16, 16, ILC_COLOR24 | ILC_MASK, 1, 1));
    ASSERT_TRUE(small2.Create(16, 16, ILC_COLOR24 | ILC_MASK, 1, 1));
    // No small list is held yet, so nullptr comes back. Setting small2 next returns the very
    // wrapper &small1, not a copy.
    EXPECT_EQ(nullptr, shared.SetImageList(&small1, LVSIL_SMALL));
    EXPECT_EQ(&small1, shared.GetImageList(LVSIL_SMALL));
    EXPECT_EQ(&small1, shared.SetImageList(&small2, LVSIL_SMALL));
    EXPECT_EQ(nullptr, shared.GetImageList(LVSIL_NORMAL));
    // hLoose is set with a raw message, so no wrapper was handed in. Clearing the slot must still
    // return a wrapper whose m_hImageList is hLoose.
    HIMAGELIST hLoose = ImageList_Create(8, 8, ILC_COLOR24, 1, 1);
    ::SendMessageA(shared.m_hWnd, LVM_SETIMAGELIST, LVSIL_NORMAL, (LPARAM)hLoose);
    CImageList* pTemp = shared.SetImageList(nullptr, LVSIL_NORMAL);
    ASSERT_NE(nullptr, pTemp);
    EXPECT_EQ(hLoose, pTemp->m_hImageList);
    // The window goes first and hLoose is destroyed by the test itself, because the shared style
    // leaves it alive.
    shared.DestroyWindow();
    ImageList_Destroy(hLoose);

    CToolTipCtrl tips;
    ASSERT_TRUE(tips.Create(&h.wnd, TTS_ALWAYSTIP));
    CRect toolRect(0, 0, 50, 50);
    // Tool 7 covers (0,0)-(50,50) of the host, so (10,10) hits it and (100,100) misses.
    ASSERT_TRUE(tips.AddTool(&h.wnd, "Tip", &toolRect, 7));
    EXPECT_EQ(1, tips.GetToolCount());
    TOOLINFOA ti;
    EXPECT_TRUE(tips.HitTest(&h.wnd, CPoint(10, 10), &ti));
    EXPECT_EQ(7u, ti.uId);
    EXPECT_FALSE(tips.HitTest(&h.wnd, CPoint(100, 100), &ti));
    tips.UpdateTipText("Other", &h.wnd, 7);
    char buf[32] = "";
    TOOLINFOA info;
    // FillInToolInfo sets the window and ID that identify tool 7; buf then gives TTM_GETTEXTA
    // somewhere to write.
    tips.FillInToolInfo(info, &h.wnd, 7);
    info.lpszText = buf;
    tips.SendMessage(TTM_GETTEXTA, 0, (LPARAM)&info);
    EXPECT_STREQ("Other", buf);
    tips.SetTipBkColor(RGB(1, 2, 3));
    EXPECT_EQ(RGB(1, 2, 3), tips.GetTipBkColor());
    tips.SetDelayTime(TTDT_INITIAL, 123);
    EXPECT_EQ(123, tips.GetDelayTime(TTDT_INITIAL));
    tips.DelTool(&h.wnd, 7);
    EXPECT_EQ(0, tips.GetToolCount());

    CRichEditCtrl rich;
    ASSERT_TRUE(rich.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE, CRect(310, 130, 480, 160), &h.wnd, 203));
    // Without ENM_REQUESTRESIZE in the mask, RequestResize would send no EN_REQUESTRESIZE to the
    // parent under ID 203.
    rich.SetEventMask(ENM_REQUESTRESIZE);
    EXPECT_EQ((DWORD)ENM_REQUESTRESIZE, rich.GetEventMask());
    rich.SetBackgroundColor(FALSE, RGB(255, 255, 224));
    rich.SetWindowText("line one\r\nline two\r\nline three");
    rich.RequestResize();
    EXPECT_GE(h.wnd.resizeRequests, 1);
    EXPECT_GT(h.wnd.requested.Height(), 0);
}

} // namespace
