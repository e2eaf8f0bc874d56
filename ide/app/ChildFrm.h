// The MDI child frame of the "Text" and "DisAsm" documents.
#pragma once
#include "framework/frames/TWKMDIChildWnd.h"

class CChildFrame : public TWKMDIChildWnd
{
    DECLARE_DYNCREATE(CChildFrame)
public:
    CChildFrame();
    ~CChildFrame() override;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

protected:
    // A disassembly view may keep its window (while debugging it may ask to leave debugging first).
    afx_msg void OnClose();
    // The last document window to go empties the caret pane: no view is left to speak of.
    afx_msg void OnDestroy();
    // A window brought to the front from another one has its files checked, as the frame's
    // activation does.
    afx_msg void OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd);
    // The caption is fitted to the window's width (Cascade, Tile, the user's resize).
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()
};
