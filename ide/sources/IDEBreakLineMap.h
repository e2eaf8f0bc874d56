// Breakpoint marks: the emulator's breakpoints of one file (or of the
// disassembly listing) mirrored onto two flag bits of the text store's line
// nodes, where the views paint them.
#pragma once
#include "afx/afx.h"
#include "editor/store/TWKEdit.h"

class C_IDEIceMgr;

// Flag bits of a line node: an enabled and a disabled breakpoint.
enum : WORD { LINE_BREAK_ENABLED = LINE_APPMARK2, LINE_BREAK_DISABLED = LINE_APPMARK1 };

// 0 none, 1 disabled, 2 enabled, 3 both.
int GetLineBreakState(const TWKEditLine* pLine);
void SetLineBreakState(TWKEditLine* pLine, int nState);
// The dot of a breakpoint state (not 0) in a line's gutter rectangle: shrunk by 2 pixels, then
// squared about its centre; red, white inside when disabled, grey for both.
void DrawBreakpointDot(HDC hDC, const RECT& rcGutter, int nState);
// The square that dot fills.
RECT BreakpointDotRect(const RECT& rcGutter);
// Where a line's arrows are drawn: the whole gutter rectangle, or with a breakpoint state (not
// 0) inside its dot, which then shows round them.
RECT GutterArrowRect(const RECT& rcGutter, int nBreakState);
// A filled shape of the gutter (an arrow's points) in a colour, outlined with the DC's pen.
void FillGutterShape(HDC hDC, const POINT* pts, int nPoints, COLORREF cr);
// The gutter's arrow pointing at a line: a shaft nInset pixels inside the line's top and
// bottom, a head 10 pixels long over the whole line (at most half the rectangle's width).
void DrawGutterArrow(HDC hDC, const RECT& rcGutter, int nInset, COLORREF cr);
// The program counter's arrow: a shaft nInset pixels inside the line, a head 5 pixels long
// (at most half the rectangle's width).
void DrawGutterPointer(HDC hDC, const RECT& rcGutter, int nInset, COLORREF cr);
// The length an arrow's head takes in that rectangle: at most nLength, at most half its width.
int GutterArrowHead(const RECT& rcGutter, int nLength);
// The inset an arrow's shaft takes at that line height: at most nInset, less on low lines so
// that the shaft keeps a third of the line.
int GutterArrowInset(const RECT& rcGutter, int nInset);
// The arrow of a line the run is to come back to (a caller, the output's current record).
constexpr COLORREF kGutterArrowColor = RGB(200, 200, 255);

class C_IDEBreakLineMap : public CObject
{
public:
    C_IDEBreakLineMap(int nLine, TWKEditLine* pLine) : m_nLine(nLine), m_pLine(pLine) {}
    int m_nLine;              // the line the debugger knows the breakpoint by
    TWKEditLine* m_pLine;     // the node carrying the mark; not owned
};

class C_IDEBreakLineMapList : public CObList
{
public:
    // pszPath is borrowed (the owning document's path); NULL for the listing.
    C_IDEBreakLineMapList(TWKEdit* pEdit, C_IDEIceMgr* pIceMgr, const char* pszPath);
    ~C_IDEBreakLineMapList();
    C_IDEBreakLineMapList(const C_IDEBreakLineMapList&) = delete;
    C_IDEBreakLineMapList& operator=(const C_IDEBreakLineMapList&) = delete;

    void Load();
    BOOL InsertBreakpoint(int nLine);
    BOOL RemoveBreakpoint(int nLine);
    BOOL ToggleBreakpointEnable(int nLine);
    // Makes the debugger follow marked lines that editing moved or deleted.
    void ResyncBreakpoints(TWKEditLine* pHint);

    void RemoveAllMarks();
    POSITION FindMark(int nLine, C_IDEBreakLineMap** ppMark);
    void AddMark(int nLine, TWKEditLine* pLine, int nState);
    BOOL RemoveMark(int nLine);
    BOOL GetMarkAt(POSITION& pos, int* pnLine, TWKEditLine** ppLine);
    BOOL FindMovedLine(TWKEditLine* pHint, TWKEditLine* pLine, int nLine, int* pnNewLine);

    TWKEdit* m_pEdit;
    C_IDEIceMgr* m_pIceMgr;
    const char* m_pszPath;

protected:
    // A mark's node may have been deleted by an edit since the last resync:
    // only a node still in the store may be written.
    BOOL IsLinked(const TWKEditLine* pLine) const;
    // The marks whose nodes are gone leave the list (the debugger is not told).
    void ForgetUnlinkedMarks();
};
