// The small tool-window frame that floating bars live in: its dock bar is a
// framework dock bar, it comes to the front when clicked, lays itself out at a
// point in one move, and its caption and frame start the bar's drag context.
#pragma once
#include "afx/afx.h"
#include "framework/frames/TWKDockBar.h"

class TWKMiniDockFrameWnd : public CMiniDockFrameWnd
{
    DECLARE_DYNCREATE(TWKMiniDockFrameWnd)
public:
    TWKMiniDockFrameWnd();

    // Floating, not in an MDI child; a member of the frame, so never deleted by itself.
    TWKDockBar m_wndFloatingDockBar;

    CDockBar* GetDockBar() override { return &m_wndFloatingDockBar; }

    // Lays the frame out at its bars' size and moves it to (x, y) in the same
    // step, so a bar floated at a point shows there at its final size.
    virtual void RecalcLayoutAt(int x, int y, BOOL bNotify);

    // Lays the frame out at its bars' size where it is; a frame whole on the screen stays so.
    void RecalcLayout(BOOL bNotify = TRUE) override;

    // The first docked bar, the one the caption drags and toggles.
    CControlBar* GetFirstDockedBar();

    // Moves (x, y) so that a frame of the size lies on the work area of its screen.
    static void PlaceOnWorkArea(int& x, int& y, CSize size);

    // Moves the frame, at its size, whole onto the work area of its screen (its caption and
    // close button first where it is larger).
    void KeepOnWorkArea();

    // SetWindowPos for the program's own placing of the frame: taken also while the window
    // manager is still taking the frame on (see OnWindowPosChanging).
    void Place(int x, int y, int cx, int cy, UINT nFlags);

protected:
    void BringToTop();
    void ActivateTopParent();

    // Shown, and not yet offered the keyboard by the window manager nor touched by the user:
    // the manager may still be taking the frame on.
    bool m_bTakingOn = false;
    // Inside the program's own placing of the frame.
    int m_nPlacing = 0;

    afx_msg void OnWindowPosChanging(WINDOWPOS* lpwndpos);
    afx_msg void OnWindowPosChanged(WINDOWPOS* lpwndpos);
    afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
    afx_msg LRESULT OnEnterSizeMove(WPARAM, LPARAM);
    afx_msg LRESULT OnKeepAboveOwner(WPARAM, LPARAM);
    afx_msg void OnNcLButtonDown(UINT nHitTest, CPoint point);
    afx_msg void OnNcLButtonDblClk(UINT nHitTest, CPoint point);
    afx_msg void OnParentNotify(UINT message, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};

// Destroys a floating frame whose last bar left it without hiding it first.
// Without a window manager the platform may wait about two seconds for a
// visible top-level window to be withdrawn when it is hidden or destroyed; an
// empty window region takes the frame off the screen at once (what lay behind
// is repainted), and a frame the system already counts as hidden is destroyed
// without that wait.
BOOL TWKDestroyFloatingFrame(CFrameWnd* pFrame);
