// Companions of the list control: the in-place label edit, the label tip that
// shows a cut-off cell's whole text, and the tree's store of sub-item texts.
#pragma once
#include "afx/afx.h"
#include "framework/controls/list/TWKListCtrl.h"

class TWKListEdit : public CEdit
{
public:
    explicit TWKListEdit(TWKListClient* pClient) : m_pClient(pClient) {}

protected:
    TWKListClient* m_pClient;

    afx_msg UINT OnGetDlgCode();
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    DECLARE_MESSAGE_MAP()
};

// The pointer over the window (or over the window beside it, say its tip) and the window's own
// top-level window active: what a hover effect needs to stay. A capture sees neither the pointer
// going over another program's window nor the deactivation, so hover effects check this.
BOOL TWKPointerRestsOn(HWND hWnd, HWND hBeside = NULL);

class TWKListTip : public CWnd
{
public:
    explicit TWKListTip(TWKListClient* pClient);
    ~TWKListTip() override;

    virtual void Hide();
    virtual BOOL Show(UINT nHitFlags, int nRow, int nColumn, int x, int y);
    // Hidden as the focus leaves the list or a double-click opens the row's document: not shown
    // again before the pointer moves from where it last was (the moves that follow a
    // double-click that opened a document stay put).
    void HideUntilMoved();
    // Held back so, the pointer not moved since (at `pt`, the list's point of a mouse message):
    // a hover effect beside the tip (the row's long label) goes and stays away with it.
    BOOL IsHeldBack() const { return m_bQuiet; }
    BOOL IsHeldBackAt(CPoint pt) const { return m_bQuiet && pt == m_ptLast; }
    void SetText(LPCSTR lpszText) { m_strText = lpszText; }
    const CString& GetText() const { return m_strText; }
    void Refresh();
    static void ClampToScreen(LPRECT lpRect);

    BOOL IsShowing() const { return m_nRow != -1; }
    // A mouse message's point (lParam, the list's coordinates) under the shown tip becomes a
    // point of the row's label the list shows: a click on the tip is the row's, wherever the
    // tip reaches. FALSE, lParam unchanged, for any other point.
    BOOL MapToRow(HWND hList, LPARAM& lParam) const;
    int GetRow() const { return m_nRow; }
    int GetColumn() const { return m_nColumn; }
    // TRUE while a mouse message the tip took is being handed on to the list.
    BOOL IsHandingOn() const { return m_bHandingOn; }

protected:
    int m_nRow;
    int m_nColumn;
    TWKListClient* m_pClient;
    CString m_strText;
    CRect m_rcCell;
    CRect m_rcShown;   // the label's part the list shows, in the list's coordinates
    BOOL m_bCapturing;
    CPoint m_ptLast;    // the list's point of the last Show
    BOOL m_bQuiet;      // hidden until the pointer leaves m_ptLast
    CPoint m_ptListOrigin;   // where the list's client area was on the screen when shown
    BOOL m_bHandingOn = FALSE;

    BOOL IsStillWanted() const;
    void TakeCaptureIfFocused();

    afx_msg void OnPaint();
    afx_msg void OnDestroy();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    DECLARE_MESSAGE_MAP()
};

// Sub-item texts per tree item, kept outside the list rows.
class TWKSubItemTextStorage
{
public:
    TWKSubItemTextStorage();
    virtual ~TWKSubItemTextStorage();

    // Copies at most nCapacity bytes with the terminator, never half a
    // double-byte character; FALSE and an empty text when there is none.
    virtual BOOL Lookup(void* hItem, int nSubItem, LPSTR lpszBuffer, int nCapacity);
    virtual BOOL SetText(void* hItem, int nSubItem, LPCSTR lpszText);
    virtual BOOL MoveText(void* hItem, int nFrom, int nTo);
    virtual void RemoveItem(void* hItem);

protected:
    CMap<void*, void*, CStringArray*, CStringArray*> m_map;
};

// Copies lpszText into a buffer of nCapacity bytes (terminator included),
// cutting at a character boundary of the current code page. The bytes copied.
int TWKCopyTextCut(LPSTR lpszBuffer, int nCapacity, LPCSTR lpszText);
