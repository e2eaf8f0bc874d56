// A parent window for list controls that records the WM_NOTIFY records it
// gets and answers them as a test asks. Included by one test file per executable.
#pragma once
#include "afx/afx.h"
#include "framework/controls/list/TWKListCtrl.h"
#include "framework/controls/list/TWKListEdit.h"
#include <gtest/gtest.h>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace listtest {

// One WM_NOTIFY record as OnNotify decodes it; item and subItem stay -1, and mask and key stay 0,
// for codes that do not carry them, so a test can tell "not sent" from row 0.
struct Notice {
    int code;
    int item;
    int subItem;
    UINT mask;
    std::string text;   // LVN_ENDLABELEDIT's text, when there is one
    // True only for LVN_ENDLABELEDIT with a non-null pszText, which lets a test tell an edit ended
    // with empty text from one that carried no text at all.
    bool hasText;
    WORD key;
};

// A top-level parent that keeps the notices it gets (each with a code) and the answers to give.
template<class TNotice> class CRecorderBase : public CWnd
{
public:
    // Kept in arrival order for every code received, known or not; Codes, Count and Last all read
    // this vector.
    std::vector<TNotice> notices;
    // Codes with no entry are answered with 0 by Answer.
    std::map<int, LRESULT> answers;                      // by code

    BOOL CreateTop(int cx, int cy)
    {
        // WS_CLIPCHILDREN keeps the parent's own painting out of the list's area.
        return CreateEx(0, AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW),
                                               (HBRUSH)(COLOR_BTNFACE + 1)),
                        "List", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 10, 10, cx, cy, nullptr, nullptr);
    }
    std::vector<int> Codes() const
    {
        std::vector<int> v;
        for (const TNotice& n : notices)
            v.push_back(n.code);
        return v;
    }
    int Count(int code) const
    {
        int c = 0;
        for (const TNotice& n : notices)
            c += n.code == code;
        return c;
    }
    // Searches from the newest record back; the pointer goes stale once notices grows or is
    // cleared, so read it before the next notification.
    const TNotice* Last(int code) const
    {
        for (auto it = notices.rbegin(); it != notices.rend(); ++it)
            if (it->code == code)
                return &*it;
        return nullptr;
    }
    LRESULT Answer(int code) const
    {
        auto it = answers.find(code);
        return it != answers.end() ? it->second : 0;
    }
};

class CRecorder : public CRecorderBase<Notice>
{
public:
    std::function<void(NMLVDISPINFOA*)> onDispInfo;      // LVN_GETDISPINFO
    std::function<void(NMLVDISPINFOA*)> onEndEdit;       // LVN_ENDLABELEDIT, before the answer
    int nCommands = 0;
    int nNextDlgCtl = 0;
    std::vector<CPoint> contextMenus;   // the points (screen) of the context menus the list asked for

protected:
    // The three dispinfo-style codes share the NMLVDISPINFOA layout, and the three NMLISTVIEW
    // codes share theirs, so each group is decoded once; every code is then recorded and answered
    // from the answers map.
    BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) override
    {
        NMHDR* pHdr = reinterpret_cast<NMHDR*>(lParam);
        int code = (int)pHdr->code;
        // Defaults for codes with no decoded fields: no item, no sub-item, empty mask, no text, no
        // key.
        Notice n = { code, -1, -1, 0, std::string(), false, 0 };
        switch (code)
        {
        case (int)LVN_BEGINLABELEDITA:
        case (int)LVN_ENDLABELEDITA:
        case (int)LVN_GETDISPINFOA:
        {
            NMLVDISPINFOA* p = reinterpret_cast<NMLVDISPINFOA*>(lParam);
            n.item = p->item.iItem;
            n.subItem = p->item.iSubItem;
            n.mask = p->item.mask;
            if (code == (int)LVN_ENDLABELEDITA && p->item.pszText)
            {
                n.hasText = true;
                n.text = p->item.pszText;
                if (onEndEdit)
                    onEndEdit(p);
            }
            // Called after the request fields are copied, so the record shows what the list asked
            // for, not what the owner filled in.
            if (code == (int)LVN_GETDISPINFOA && onDispInfo)
                onDispInfo(p);
            break;
        }
        case (int)LVN_DELETEITEM:
        case (int)LVN_INSERTITEM:
        case (int)LVN_COLUMNCLICK:
        {
            NMLISTVIEW* p = reinterpret_cast<NMLISTVIEW*>(lParam);
            n.item = p->iItem;
            n.subItem = p->iSubItem;
            break;
        }
        case (int)LVN_KEYDOWN:
            n.key = reinterpret_cast<NMLVKEYDOWN*>(lParam)->wVKey;
            break;
        default:
            break;
        }
        notices.push_back(n);
        *pResult = Answer(code);
        return TRUE;
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        // Only a command with lParam 0 (not from a control) that carries IDCANCEL is counted and
        // swallowed; every other command goes on to CWnd.
        if (LOWORD(wParam) == IDCANCEL && lParam == 0)
        {
            nCommands++;
            return TRUE;
        }
        return CWnd::OnCommand(wParam, lParam);
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Counted and swallowed, so focus never moves when the list asks its parent for the next
        // dialog control.
        if (message == WM_NEXTDLGCTL)
        {
            nNextDlgCtl++;
            return 0;
        }
        if (message == WM_CONTEXTMENU)
        {
            // Screen coordinates are cast through short so points left of or above the primary
            // monitor come out negative.
            contextMenus.push_back(CPoint((short)LOWORD(lParam), (short)HIWORD(lParam)));
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// A report list of three columns in a recording parent.
struct ListFixture
{
    CRecorder parent;
    TWKListCtrl list;

    explicit ListFixture(DWORD dwStyle = LVS_REPORT, int cx = 300, int cy = 200, DWORD dwExStyle = 0)
    {
        // The parent is 20 pixels larger in each direction so the list at (0,0) fits inside it;
        // the list's control id is 100.
        EXPECT_TRUE(parent.CreateTop(cx + 20, cy + 20));
        EXPECT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | dwStyle, dwExStyle, CRect(0, 0, cx, cy), &parent, 100));
    }
    void AddRows(int n, const char* prefix = "Row")
    {
        for (int i = 0; i < n; ++i)
        {
            CString s;
            s.Format("%s %d", prefix, i);
            // Appends after the existing rows; numbering restarts at 0 on each call, so AddRows(3)
            // then AddRows(2, "More") gives "Row 0".."Row 2", "More 0", "More 1".
            list.InsertItem(list.GetItemCount(), s);
        }
    }
    std::vector<int> Selection()
    {
        std::vector<int> v;
        // Starts from -1 to find the first selected row, then continues from each one found until
        // GetNextItem returns a negative value.
        for (int i = list.GetNextItem(-1, LVNI_SELECTED); i >= 0; i = list.GetNextItem(i, LVNI_SELECTED))
            v.push_back(i);
        return v;
    }
};

// Pumps what is waiting.
inline void Pump()
{
    MSG msg;
    // Handles only what is already queued and returns as soon as the queue is empty; it never
    // waits.
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
    {
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
}

// Pumps for at least ms milliseconds (timers run).
inline void PumpFor(DWORD ms)
{
    DWORD start = ::GetTickCount();
    // Unsigned subtraction keeps the elapsed time right even if the tick count wraps; the final
    // Pump handles what arrived during the last sleep.
    while (::GetTickCount() - start < ms)
    {
        Pump();
        ::Sleep(5);
    }
    Pump();
}

// MAKELPARAM keeps only the low 16 bits of each coordinate, so Pt(-5, 10) carries 0xFFFB as x.
inline LPARAM Pt(int x, int y) { return MAKELPARAM(x, y); }

inline CPoint LabelPoint(TWKListCtrl& list, int row)
{
    CRect rc;
    EXPECT_TRUE(list.GetItemRect(row, &rc, LVIR_LABEL));
    return rc.CenterPoint();
}

// Both messages are sent, not posted, so the down and up are handled before Click returns; message
// may be a double-click code instead of WM_LBUTTONDOWN.
inline void Click(TWKListCtrl& list, CPoint pt, UINT message = WM_LBUTTONDOWN)
{
    list.SendMessage(message, MK_LBUTTON, Pt(pt.x, pt.y));
    list.SendMessage(WM_LBUTTONUP, 0, Pt(pt.x, pt.y));
}


// The list's client picture in a memory DC, for sampling pixels.
struct Snapshot
{
    CDC dc;
    CBitmap bitmap;
    // Draws the list with DrawList into a memory bitmap the size of the client area rather than
    // reading the screen, so other windows covering the list do not affect the pixels.
    explicit Snapshot(TWKListBaseC& list)
    {
        CRect rc;
        list.GetClientRect(&rc);
        CClientDC screen(&list);
        dc.CreateCompatibleDC(&screen);
        bitmap.CreateCompatibleBitmap(&screen, rc.Width(), rc.Height());
        dc.SelectObject(&bitmap);
        list.DrawList(&dc);
    }
    COLORREF At(int x, int y) { return dc.GetPixel(x, y); }
    // Rectangles are half-open: right and bottom are not sampled, and an empty rectangle gives 0.
    int CountNot(const CRect& rc, COLORREF cr)
    {
        int n = 0;
        for (int y = rc.top; y < rc.bottom; ++y)
            for (int x = rc.left; x < rc.right; ++x)
                n += dc.GetPixel(x, y) != cr;
        return n;
    }
    // Stops at the first matching pixel; an empty rectangle gives false.
    bool Has(const CRect& rc, COLORREF cr)
    {
        for (int y = rc.top; y < rc.bottom; ++y)
            for (int x = rc.left; x < rc.right; ++x)
                if (dc.GetPixel(x, y) == cr)
                    return true;
        return false;
    }
};

} // namespace listtest
