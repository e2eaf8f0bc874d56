// What the list's source files share among themselves.
#pragma once
#include "afx/afx.h"

// Colours shared by all lists, read once per program (again on a system
// colour change while a list reloads its colours).
COLORREF TWKListMenuColor();
COLORREF TWKListMenuTextColor();
COLORREF TWKListBtnFaceColor();
void TWKListReloadSharedColors();

// Lines scrolled horizontally per step, in pixels.
const int TWKLIST_HSCROLL_STEP = 15;

// Width of the text up to its first line break on one line in the font (tabs expanded, no
// prefix); the DC is left as it was.
int TWKListSingleLineExtent(CDC* pDC, CFont* pFont, LPCSTR psz);

// Gives a scroll bar control the range, page or position of the info's mask. The platform
// draws a bar again on every set, changed or not, and a themed bar takes milliseconds: a set
// that changes nothing draws nothing, and a bar that paints anyway (bDefer, or an update of
// its own pending) takes the change with that paint; else it is drawn at once.
void TWKListSetBarInfo(CScrollBar* pBar, const SCROLLINFO& info, BOOL bDefer);
