// The window framework's shared colours, border sizes and cursors.
#include "framework/frames/TWKAuxData.h"
#include "framework/frameworkres.h"

TWKAuxData twkAuxData;
BOOL twkWorkbookMode = FALSE;

TWKAuxData::TWKAuxData()
{
    // The low byte of the low word of GetVersion is the major version; 4 or above sets bWin4,
    // which the last line turns into 2-pixel borders instead of 1.
    bWin4 = LOBYTE(LOWORD(::GetVersion())) >= 4;
    // The colours are cached here before anything draws with them; calling UpdateSysColors again
    // re-reads all ten.
    UpdateSysColors();
    hcurArrow = AfxArrowCursor();
    cxBorder = cyBorder = bWin4 ? 2 : 1;
}

void TWKAuxData::UpdateSysColors()
{
    clrBtnFace = ::GetSysColor(COLOR_BTNFACE);
    clrBtnShadow = ::GetSysColor(COLOR_BTNSHADOW);
    clrBtnHilite = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    clrWindowFrame = ::GetSysColor(COLOR_WINDOWFRAME);
    clr3DLight = ::GetSysColor(COLOR_3DLIGHT);
    clr3DDkShadow = ::GetSysColor(COLOR_3DDKSHADOW);
    clrWindowText = ::GetSysColor(COLOR_WINDOWTEXT);
    clrWindow = ::GetSysColor(COLOR_WINDOW);
    clrHighlight = ::GetSysColor(COLOR_HIGHLIGHT);
    clrHighlightText = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
}

void TWKAuxData::LoadSplitCursors()
{
    // A non-null hcurHSplit means both split cursors were already loaded from the resource module,
    // so later calls return at once.
    if (hcurHSplit)
        return;
    HINSTANCE hInst = AfxGetResourceHandle();
    hcurHSplit = ::LoadCursorA(hInst, MAKEINTRESOURCEA(IDC_TWK_HSPLITBAR));
    hcurVSplit = ::LoadCursorA(hInst, MAKEINTRESOURCEA(IDC_TWK_VSPLITBAR));
}
