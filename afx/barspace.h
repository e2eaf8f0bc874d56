// The space a control bar takes in its frame's layout (WM_SIZEPARENT), for bars that
// place themselves their own way once it is known.
#pragma once
#include "afx/controlbar.h"
#include "afx/frame.h"

// The bar's place in its parent's client area, taken off the layout's rectangle (and
// counted in its total size); the bar's style after delayed showing in *pdwStyle. FALSE
// when the bar takes no space (hidden, or aligned nowhere).
BOOL AfxTakeBarSpace(CControlBar* pBar, AFX_SIZEPARENTPARAMS* lpLayout, CRect* pRect, DWORD* pdwStyle);
