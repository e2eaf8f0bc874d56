// The framework's dockable bar.
#include "framework/frames/TWKControlBar.h"
#include "framework/frames/TWKAuxData.h"
#include "framework/frames/TWKControlBarInfo.h"
#include "framework/frames/TWKControlBarManager.h"
#include "framework/frames/TWKDockBar.h"
#include "framework/frames/TWKDockContext.h"
#include "framework/frames/TWKDockState.h"
#include "framework/frameworkres.h"
#include <algorithm>
#include <cstdlib>
#include "files/StoredSize.h"
#include <set>

// ---------------------------------------------------------------------------
// TWKGripperInfo

TWKGripperInfo::TWKGripperInfo() : m_horz{ 4, 3, 1, 3, 6 }, m_vert{ 4, 3, 1, 3, 6 }, m_nMargin(3)
{
    // The hide, expand and contract texts are the tooltips OnToolHitTest shows for the gripper
    // buttons.
    HINSTANCE hInst = AfxGetResourceHandle();
    m_strHide.LoadString(hInst, IDS_TWK_HIDEDOCKED);
    m_strExpand.LoadString(hInst, IDS_TWK_EXPANDDOCKED);
    m_strContract.LoadString(hInst, IDS_TWK_CONTRACTDOCKED);
}

int TWKGripperInfo::GetGripperWidth() const
{
    // The five widths are the gripper strip: with the defaults 4+3+1+3+6 the strip is 17 pixels,
    // and DrawGripper draws its two lines at offsets 4 and 8, each 3 wide.
    return m_horz[0] + m_horz[1] + m_horz[2] + m_horz[3] + m_horz[4];
}

int TWKGripperInfo::GetGripperHeight() const
{
    return m_vert[0] + m_vert[1] + m_vert[2] + m_vert[3] + m_vert[4];
}

// ---------------------------------------------------------------------------
// TWKControlBar

IMPLEMENT_DYNCREATE(TWKControlBar, CControlBar)

CSize TWKControlBar::s_sizeDefault(300, 180);
// When positive, OnSize moves the children with SWP_NOREDRAW.
BOOL TWKControlBar::s_bRedrawOptimized = TRUE;

BEGIN_MESSAGE_MAP(TWKControlBar, CControlBar)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_CONTEXTMENU()
    ON_WM_DESTROY()
    ON_WM_ERASEBKGND()
    ON_COMMAND(ID_TWK_ALLOWDOCKING, OnAllowDocking)
    ON_COMMAND(ID_TWK_HIDEBAR, OnHide)
    ON_COMMAND(ID_TWK_FLOATINMDI, OnFloatInMDI)
END_MESSAGE_MAP()

TWKControlBar::TWKControlBar()
    : m_sizeMRUHorzDock(0, 0), m_sizeMRUVertDock(0, 0), m_sizeMRUFloat(0, 0), m_rectMargins(10, 10, 10, 10)
{
    // Empty button rectangles never hit until the gripper is first drawn and places them.
    m_rectClose.SetRectEmpty();
    m_rectExpand.SetRectEmpty();
}

TWKControlBar::~TWKControlBar()
{
    // Drops the child layout records even if OnDestroy never ran.
    DropChildLayout();
}

BOOL TWKControlBar::Create(CWnd* pParentWnd, LPCSTR lpszWindowName, DWORD dwStyle, DWORD dwExStyle, UINT nID,
                           CCreateContext* pContext)
{
    // The window starts with an empty rectangle; the layout sizes it later.
    return CreateEx(nullptr, lpszWindowName, nID, dwStyle, dwExStyle, CRect(0, 0, 0, 0), pParentWnd, pContext);
}

BOOL TWKControlBar::CreateEx(LPCSTR lpszClassName, LPCSTR lpszWindowName, UINT nID, DWORD dwStyle, DWORD dwExStyle,
                             const RECT& rect, CWnd* pParentWnd, CCreateContext* pContext)
{
    m_dwStyle = dwStyle & CBRS_ALL;
    m_dwExStyle = dwExStyle;
    // The CBRS_* bits are the bar's own; CBRS_GRIPPER would read as WS_DLGFRAME.
    if (!CWnd::CreateEx(0, lpszClassName, lpszWindowName, dwStyle & ~CBRS_ALL, rect, pParentWnd, nID, pContext))
        return FALSE;
    // Recording needs the window's children, so it is done after creation; children made later are
    // only recorded when SetExBarStyle records again.
    if (m_dwExStyle & CBX_SCALECHILDREN)
        RecordChildLayout();
    // Horizontal dock, vertical dock and floating sizes all start at s_sizeDefault, 300 by 180.
    m_sizeMRUHorzDock = m_sizeMRUVertDock = m_sizeMRUFloat = s_sizeDefault;
    EnableToolTips(TRUE);
    return TRUE;
}

int TWKControlBar::OnCreate(LPCREATESTRUCT lpcs)
{
    return CControlBar::OnCreate(lpcs);
}

void TWKControlBar::EnableDocking(DWORD dwDockStyle)
{
    // The dock context is made on the first call only; EnableDocking(0) keeps it and only clears
    // the allowed sides.
    m_dwDockStyle = dwDockStyle;
    if (!m_pDockContext)
        m_pDockContext = CreateDockContext();
    // Pinned, so that the owner stays when the bar moves into a dock bar.
    if (m_hWnd && GetOwner() == GetParent())
        SetOwner(GetParent());
}

CDockContext* TWKControlBar::CreateDockContext()
{
    return new TWKDockContext(this);
}

TWKDockBar* TWKControlBar::GetTWKDockBar() const
{
    // Null for a floating bar or one held by a plain CDockBar, so every caller checks it.
    return (m_pDockBar && m_pDockBar->IsKindOf(RUNTIME_CLASS(TWKDockBar))) ? static_cast<TWKDockBar*>(m_pDockBar)
                                                                          : nullptr;
}

// ---- extended style and child layout

void TWKControlBar::SetExBarStyle(DWORD dwExStyle, BOOL bRedraw)
{
    DWORD dwOld = m_dwExStyle;
    // A floating bar's frame follows CBX_FIXEDSIZE: fixed gets MFS_4THICKFRAME, otherwise that bit
    // is swapped for a sizing frame.
    if (IsFloating() && m_hWnd) {
        if (CFrameWnd* pFrame = GetParentFrame()) {
            if (dwExStyle & CBX_FIXEDSIZE)
                pFrame->ModifyStyle(0, MFS_4THICKFRAME, SWP_NOSIZE | SWP_NOMOVE);
            else
                pFrame->ModifyStyle(MFS_4THICKFRAME, MFS_THICKFRAME | WS_THICKFRAME, SWP_NOSIZE | SWP_NOMOVE);
        }
    }
    // Records the children when scaling is switched on and drops them when it is off; a bar that
    // keeps scaling keeps its first record.
    if (!((dwOld & CBX_SCALECHILDREN) && (dwExStyle & CBX_SCALECHILDREN))) {
        if (dwExStyle & CBX_SCALECHILDREN)
            RecordChildLayout();
        else
            DropChildLayout();
    }
    if (dwOld != dwExStyle && bRedraw && m_hWnd)
        SetWindowPos(&wndTop, 0, 0, 0, 0, SWP_NOMOVE);
    m_dwExStyle = dwExStyle;
}

void TWKControlBar::ModifyExBarStyle(DWORD dwRemove, DWORD dwAdd, BOOL bRedraw)
{
    // Example: dwRemove CBX_GRIPPER and dwAdd CBX_MARGINS turn a gripper bar into a margin bar
    // with one SetExBarStyle call.
    SetExBarStyle((m_dwExStyle & ~dwRemove) | dwAdd, bRedraw);
}

void TWKControlBar::RecordChildLayout()
{
    DropChildLayout();
    if (!m_hWnd)
        return;
    // Entry 0 holds the bar's client rectangle with a null window; each later entry holds one
    // direct child and its rectangle at record time, and OnSize scales from both.
    m_pChildLayout = new CPtrArray;
    auto* pFirst = new ChildLayout{ nullptr, {} };
    ::GetClientRect(m_hWnd, &pFirst->rect);
    m_pChildLayout->Add(pFirst);
    for (HWND hChild = ::GetTopWindow(m_hWnd); hChild; hChild = ::GetWindow(hChild, GW_HWNDNEXT)) {
        auto* p = new ChildLayout{ hChild, {} };
        ::GetWindowRect(hChild, &p->rect);
        ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<LPPOINT>(&p->rect), 2);
        m_pChildLayout->Add(p);
    }
}

void TWKControlBar::DropChildLayout()
{
    // Once dropped, the pointer is null, so a second call returns here.
    if (!m_pChildLayout)
        return;
    for (INT_PTR i = 0; i < m_pChildLayout->GetSize(); i++)
        delete static_cast<ChildLayout*>(m_pChildLayout->GetAt(i));
    delete m_pChildLayout;
    m_pChildLayout = nullptr;
}

// ---- layout

CSize TWKControlBar::CalcFixedLayout(BOOL, BOOL bHorz)
{
    // The stretch flag is ignored; the answer is the last committed docked size for the
    // orientation.
    return bHorz ? m_sizeMRUHorzDock : m_sizeMRUVertDock;
}

CSize TWKControlBar::CalcDynamicLayout(int nLength, DWORD dwMode)
{
    // On commit the length is stored in the size for the mode: horizontal dock, vertical dock,
    // otherwise floating.
    if (dwMode & LM_COMMIT) {
        int nValue = nLength;
        if (dwMode & LM_STRETCH) {
            // The share as a layout saves it, to the millionth: the share before a save and
            // the one its load reads give the same length (a share a millionth over a whole
            // pixel came back one short). A millionth more, so that a length the share was
            // taken from (a drag's) is not cut a pixel short by the rounding.
            const float fShare = TWKDockState::MillionthsToPct(TWKDockState::PctToMillionths(m_fPctWidth));
            // Example: a 1000-pixel row and a share of 0.25 give 1000 times 0.250001, which is
            // 250.001 and truncates to 250.
            nValue = (int)((double)nLength * ((double)fShare + 1e-6));
        }
        CSize& size = (dwMode & LM_HORZDOCK) ? m_sizeMRUHorzDock
                      : (dwMode & LM_VERTDOCK) ? m_sizeMRUVertDock : m_sizeMRUFloat;
        if (dwMode & LM_LENGTHY) {
            size.cy = nValue;
        } else {
            size.cx = nValue;
            // Only a floating width also becomes m_nMRUWidth, which GetBarInfo saves.
            if (!(dwMode & (LM_HORZDOCK | LM_VERTDOCK)))
                m_nMRUWidth = (UINT)nValue;
        }
    }
    // Docked modes read back through CalcFixedLayout with LM_HORZ as the orientation; floating
    // returns the floating size.
    if (dwMode & (LM_HORZDOCK | LM_VERTDOCK))
        return CalcFixedLayout((dwMode & LM_STRETCH) != 0, (dwMode & LM_HORZ) != 0);
    return m_sizeMRUFloat;
}

void TWKControlBar::GetInsideRect(CRect& rect) const
{
    GetClientRect(&rect);
    // A floating gripper bar skips the gripper branch and takes its margins instead when
    // CBX_MARGINS is set.
    if ((m_dwExStyle & CBX_GRIPPER) && !IsFloating()) {
        int nMargin = m_gripperInfo.m_nMargin;
        if (IsHorzBar()) {
            // Example: a 200 by 100 horizontal bar with a 17-pixel gripper and margin 3 gets the
            // inside (17,3,197,97).
            rect.left += m_gripperInfo.GetGripperWidth();
            rect.top += nMargin;
        } else {
            rect.top += m_gripperInfo.GetGripperHeight();
            rect.left += nMargin;
        }
        rect.right -= nMargin;
        rect.bottom -= nMargin;
    } else if (m_dwExStyle & CBX_MARGINS) {
        rect.left += m_rectMargins.left;
        rect.top += m_rectMargins.top;
        rect.right -= m_rectMargins.right;
        rect.bottom -= m_rectMargins.bottom;
    }
}

int TWKControlBar::AdjustRectForGripper(CRect& rect, BOOL bHorz)
{
    if (bHorz) {
        // Returns how many pixels the gripper took from the left or top.
        int n = m_gripperInfo.GetGripperWidth();
        rect.left += n;
        return n;
    }
    int n = m_gripperInfo.GetGripperHeight();
    rect.top += n;
    return n;
}

void TWKControlBar::InsetCoolBorders(CRect& rect) const
{
    // In the flat look each border side takes one pixel and is not drawn.
    if (m_dwStyle & CBRS_BORDER_LEFT)
        rect.left++;
    if (m_dwStyle & CBRS_BORDER_TOP)
        rect.top++;
    if (m_dwStyle & CBRS_BORDER_RIGHT)
        rect.right--;
    if (m_dwStyle & CBRS_BORDER_BOTTOM)
        rect.bottom--;
}

void TWKControlBar::CalcInsideRect(CRect& rect, BOOL bHorz, BOOL bAllowVertGripper) const
{
    // Without the cool look the base class's border arithmetic is used unchanged.
    if (!(m_dwExStyle & CBX_COOLLOOK)) {
        CControlBar::CalcInsideRect(rect, bHorz);
        return;
    }
    InsetCoolBorders(rect);
    // A gripper takes room only while docked; a vertical bar takes it only when bAllowVertGripper
    // is set, and otherwise insets its top by the left border.
    BOOL bGripper = !IsFloating() && (m_dwExStyle & CBX_GRIPPER);
    // AdjustRectForGripper changes nothing of the bar; the const is kept for callers.
    auto* pThis = const_cast<TWKControlBar*>(this);
    if (bHorz) {
        if (bGripper)
            pThis->AdjustRectForGripper(rect, TRUE);
        else
            rect.left += m_cxLeftBorder;
        rect.top += m_cyTopBorder;
        rect.right -= m_cxRightBorder;
        rect.bottom -= m_cyBottomBorder;
    } else {
        // The borders are swapped for a vertical bar.
        rect.left += m_cyTopBorder;
        if (bAllowVertGripper && bGripper)
            pThis->AdjustRectForGripper(rect, FALSE);
        else
            rect.top += m_cxLeftBorder;
        rect.right -= m_cyBottomBorder;
        rect.bottom -= m_cxRightBorder;
    }
}

void TWKControlBar::CalcInsideOrigin(int cx, int cy, CPoint& ptOrigin, CSize& size) const
{
    if (m_dwExStyle & CBX_GRIPPER) {
        // Unlike GetInsideRect, this counts the gripper even while floating; OnSize undoes that
        // for a filled child.
        int nGrip = IsHorzBar() ? m_gripperInfo.GetGripperWidth() : m_gripperInfo.GetGripperHeight();
        int nMargin = m_gripperInfo.m_nMargin;
        if (IsHorzBar()) {
            ptOrigin = CPoint(nGrip, nMargin);
            // Example: cx 200, cy 100, gripper 17, margin 3 give origin (17,3) and size 180 by 94;
            // sizes never go below 0.
            size = CSize(std::max(cx - nGrip - nMargin, 0), std::max(cy - 2 * nMargin, 0));
        } else {
            ptOrigin = CPoint(nMargin, nGrip);
            size = CSize(std::max(cx - 2 * nMargin, 0), std::max(cy - nMargin - nGrip, 0));
        }
    } else if (m_dwExStyle & CBX_MARGINS) {
        ptOrigin = CPoint(m_rectMargins.left, m_rectMargins.top);
        size = CSize(std::max(cx - (int)(m_rectMargins.left + m_rectMargins.right), 0),
                     std::max(cy - (int)(m_rectMargins.top + m_rectMargins.bottom), 0));
    } else {
        ptOrigin = CPoint(0, 0);
        size = CSize(cx, cy);
    }
}

void TWKControlBar::OnSize(UINT nType, int cx, int cy)
{
    // A minimized or empty bar lays out nothing and only gets default handling.
    if (nType == SIZE_MINIMIZED || cx < 1 || cy < 1) {
        Default();
        return;
    }
    CPoint ptOrigin;
    CSize size;
    CalcInsideOrigin(cx, cy, ptOrigin, size);
    UINT nFlags = SWP_NOZORDER | SWP_NOACTIVATE | (s_bRedrawOptimized > 0 ? SWP_NOREDRAW : 0);
    if ((m_dwExStyle & CBX_SCALECHILDREN) && m_pChildLayout && m_pChildLayout->GetSize() > 0) {
        const RECT& rect0 = static_cast<ChildLayout*>(m_pChildLayout->GetAt(0))->rect;
        int w0 = rect0.right - rect0.left, h0 = rect0.bottom - rect0.top;
        // A recorded client of no width or height would divide by zero, so nothing is scaled then.
        if (w0 != 0 && h0 != 0) {
            CPoint ptOffset(0, 0);
            // With both flags the gripper origin and the margins are added together.
            if (m_dwExStyle & CBX_GRIPPER)
                ptOffset = ptOrigin;
            if (m_dwExStyle & CBX_MARGINS)
                ptOffset.Offset(m_rectMargins.left, m_rectMargins.top);
            // All children are moved in one batch; a failed DeferWindowPos returns null, which
            // ends the loop and skips EndDeferWindowPos.
            HDWP hDWP = ::BeginDeferWindowPos((int)m_pChildLayout->GetSize());
            for (INT_PTR i = 1; i < m_pChildLayout->GetSize() && hDWP; i++) {
                auto* p = static_cast<ChildLayout*>(m_pChildLayout->GetAt(i));
                // Each edge scales by the new inside size over the recorded client size, with
                // integer truncation. Example: recorded width 200, new width 400, child left 20
                // becomes 40.
                int l = p->rect.left * size.cx / w0, t = p->rect.top * size.cy / h0;
                int r = p->rect.right * size.cx / w0, b = p->rect.bottom * size.cy / h0;
                hDWP = ::DeferWindowPos(hDWP, p->hWnd, nullptr, l + ptOffset.x, t + ptOffset.y, r - l, b - t, nFlags);
            }
            if (hDWP)
                ::EndDeferWindowPos(hDWP);
            // A floating bar is repainted in full after its children move.
            if (IsFloating())
                Invalidate();
        }
    } else if (m_dwExStyle & CBX_FILLCHILD) {
        // A floating gripper bar shows no gripper, so its only child fills the whole client.
        if ((m_dwExStyle & CBX_GRIPPER) && IsFloating()) {
            ptOrigin = CPoint(0, 0);
            size = CSize(cx, cy);
        }
        // Only the topmost child is sized to the inside area.
        if (HWND hChild = ::GetTopWindow(m_hWnd))
            ::SetWindowPos(hChild, nullptr, ptOrigin.x, ptOrigin.y, size.cx, size.cy, nFlags);
    }
    Default();
}

BOOL TWKControlBar::OnEraseBkgnd(CDC* pDC)
{
    if (m_dwExStyle & CBX_MARGINS) {
        CRect rectClip, rectInside;
        // Only the four strips between the clip box and the inside rectangle are painted with the
        // button face, so the child's area is not filled by this code; strips of no width or
        // height are skipped.
        pDC->GetClipBox(&rectClip);
        GetInsideRect(rectInside);
        HBRUSH hBrush = ::CreateSolidBrush(::GetSysColor(COLOR_BTNFACE));
        HGDIOBJ hOld = ::SelectObject(pDC->m_hDC, hBrush);
        auto strip = [pDC](int l, int t, int r, int b) {
            if (r > l && b > t)
                pDC->PatBlt(l, t, r - l, b - t, PATCOPY);
        };
        strip(rectClip.left, rectClip.top, rectClip.right, rectInside.top);
        strip(rectClip.left, rectInside.bottom, rectClip.right, rectClip.bottom);
        strip(rectClip.left, rectInside.top, rectInside.left, rectInside.bottom);
        strip(rectInside.right, rectInside.top, rectClip.right, rectInside.bottom);
        ::SelectObject(pDC->m_hDC, hOld);
        ::DeleteObject(hBrush);
    }
    return (BOOL)Default();
}

// ---- drawing

void TWKControlBar::DrawBorders(CDC* pDC, CRect& rect)
{
    DWORD dwStyle = m_dwStyle;
    // With no border bits the rectangle is returned unchanged.
    if (!(dwStyle & CBRS_BORDER_ANY))
        return;
    if (m_dwExStyle & CBX_COOLLOOK) {
        // No line, but the face: nothing else paints these pixels, which kept what the
        // screen showed there before (a bar moved in, another's text).
        CRect rectOuter = rect;
        InsetCoolBorders(rect);
        const COLORREF clrFace = twkAuxData.clrBtnFace;
        pDC->FillSolidRect(rectOuter.left, rectOuter.top, rectOuter.Width(), rect.top - rectOuter.top, clrFace);
        pDC->FillSolidRect(rectOuter.left, rect.bottom, rectOuter.Width(), rectOuter.bottom - rect.bottom, clrFace);
        pDC->FillSolidRect(rectOuter.left, rect.top, rect.left - rectOuter.left, rect.Height(), clrFace);
        pDC->FillSolidRect(rect.right, rect.top, rectOuter.right - rect.right, rect.Height(), clrFace);
        if (m_dwExStyle & CBX_GRIPPER)
            DrawGripper(pDC, rect);
        return;
    }
    BOOL b3D = (m_dwExStyle & CBX_3DBORDERS) != 0;
    // With 3D borders the dark line is the shadow colour (the frame colour before version 4) and
    // the light line is the highlight; otherwise both lines are drawn in the face colour but still
    // take their space.
    COLORREF clrDark = b3D ? (twkAuxData.bWin4 ? twkAuxData.clrBtnShadow : twkAuxData.clrWindowFrame)
                           : twkAuxData.clrBtnFace;
    COLORREF clrLight = b3D ? twkAuxData.clrBtnHilite : twkAuxData.clrBtnFace;
    int cxBorder = twkAuxData.cxBorder, cyBorder = twkAuxData.cyBorder;
    int R = rect.right, B = rect.bottom;
    // The 3D style moves the dark right and bottom lines one pixel in, leaving the outer pixel for
    // the light line.
    int R1 = (dwStyle & CBRS_BORDER_3D) ? R - 1 : R;
    int B1 = (dwStyle & CBRS_BORDER_3D) ? B - 1 : B;
    int T2 = (dwStyle & CBRS_BORDER_TOP) ? rect.top + cyBorder : rect.top;
    int B2 = (dwStyle & CBRS_BORDER_BOTTOM) ? B - cyBorder : B;
    int H2 = B2 - T2;
    struct Line { DWORD dwSide; int x, y, cx, cy; };
    auto draw = [&](const Line (&lines)[4], COLORREF clr) {
        for (const Line& l : lines)
            if (dwStyle & l.dwSide)
                pDC->FillSolidRect(l.x, l.y, l.cx, l.cy, clr);
    };
    if (dwStyle & CBRS_ORIENT_HORZ) {
        const Line dark[4] = { { CBRS_BORDER_LEFT, 0, T2, 1, H2 }, { CBRS_BORDER_TOP, 0, 0, R, 1 },
                               { CBRS_BORDER_RIGHT, R1, T2, -1, H2 }, { CBRS_BORDER_BOTTOM, 0, B1, R, -1 } };
        draw(dark, clrDark);
        if (dwStyle & CBRS_BORDER_3D) {
            const Line light[4] = { { CBRS_BORDER_LEFT, 1, T2, 1, H2 }, { CBRS_BORDER_TOP, 0, 1, R, 1 },
                                    { CBRS_BORDER_RIGHT, R, T2, -1, H2 }, { CBRS_BORDER_BOTTOM, 0, B, R, -1 } };
            draw(light, clrLight);
        }
    } else {
        const Line dark[4] = { { CBRS_BORDER_LEFT, 0, T2 - 2, 1, H2 + 6 }, { CBRS_BORDER_TOP, 2, 0, R - 3, 1 },
                               { CBRS_BORDER_RIGHT, R1, T2, -1, H2 }, { CBRS_BORDER_BOTTOM, 2, B1, R - 3, -1 } };
        draw(dark, clrDark);
        if (dwStyle & CBRS_BORDER_3D) {
            const Line light[4] = { { CBRS_BORDER_LEFT, 1, T2 - 2, 1, H2 + 3 }, { CBRS_BORDER_TOP, 1, 1, R, 1 },
                                    { CBRS_BORDER_RIGHT, R, T2, -1, H2 + 1 }, { CBRS_BORDER_BOTTOM, 1, B, R, -1 } };
            draw(light, clrLight);
        }
    }
    // The rectangle shrinks by the border thickness on each side that has one, so callers get the
    // area inside the lines.
    if (dwStyle & CBRS_BORDER_LEFT)
        rect.left += cxBorder;
    if (dwStyle & CBRS_BORDER_TOP)
        rect.top += cyBorder;
    if (dwStyle & CBRS_BORDER_RIGHT)
        rect.right -= cxBorder;
    if (dwStyle & CBRS_BORDER_BOTTOM)
        rect.bottom -= cyBorder;
}

void TWKControlBar::DrawGripper(CDC* pDC, const CRect& rect)
{
    // A floating bar draws no gripper and places no button rectangles.
    if (IsFloating())
        return;
    CRect g = rect;
    g.DeflateRect(1, 1);
    int nMargin = m_gripperInfo.m_nMargin;
    COLORREF clrHi = twkAuxData.clrBtnHilite, clrShadow = twkAuxData.clrBtnShadow;
    BOOL bHorz = IsHorzBar();
    // A horizontal bar's gripper is a strip at its left, a vertical bar's at its top.
    if (bHorz) {
        g.right = g.left + m_gripperInfo.GetGripperWidth();
        g.top += nMargin;
        g.bottom -= nMargin;
    } else {
        g.bottom = g.top + m_gripperInfo.GetGripperHeight();
        g.left += nMargin;
        g.right -= nMargin;
    }
    // Buttons are placed first; each one shrinks g so the grip lines are drawn past it.
    if (m_dwExStyle & CBX_CLOSEBUTTON)
        DrawCloseButton(pDC, g, bHorz);
    if (m_dwExStyle & CBX_EXPANDBUTTON)
        DrawExpandButton(pDC, g, bHorz);
    const int* w = bHorz ? m_gripperInfo.m_horz : m_gripperInfo.m_vert;
    // Each line is an offset and a width taken from the strip widths: the first at w[0], the
    // second after w[1] and w[2].
    const int lines[2][2] = { { w[0], w[1] }, { w[0] + w[1] + w[2], w[3] } };
    for (const auto& line : lines) {
        if (bHorz)
            pDC->Draw3dRect(g.left + line[0], g.top, line[1], g.Height(), clrHi, clrShadow);
        else
            pDC->Draw3dRect(g.left, g.top + line[0], g.Width(), line[1], clrHi, clrShadow);
    }
}

CRect TWKControlBar::PlaceGripperButton(CRect& g, BOOL bHorz) const
{
    CRect r;
    if (bHorz) {
        const int* w = m_gripperInfo.m_horz;
        // Example, horizontal: g.left 1, g.right 18, w[0] 4, w[4] 6 give a button from x 3 to 14,
        // 11 square at the top, and g.top moves 2 below it, so a second button stacks under the
        // first.
        r.left = std::max(g.left + w[0] - 2, 0L);
        r.right = std::min(g.right - w[4] + 2, g.right);
        r.top = g.top;
        r.bottom = r.top + r.Width();
        g.top = r.bottom + 2;
    } else {
        const int* w = m_gripperInfo.m_vert;
        r.top = std::max(g.top + w[0] - 2, 0L);
        r.bottom = std::min(g.bottom - w[4] + 2, g.bottom);
        r.right = g.right;
        // A vertical bar's buttons are squares at the right end of its strip, and g.right moves 2
        // pixels left of each.
        r.left = r.right - r.Height();
        g.right = r.left - 2;
    }
    return r;
}

void TWKControlBar::DrawCloseButton(CDC* pDC, CRect& rect, BOOL bHorz)
{
    // The rectangle is taken again on every paint, so hit tests use where the button was last
    // drawn.
    m_rectClose = PlaceGripperButton(rect, bHorz);
    DrawCloseButtonNormal(pDC);
}

void TWKControlBar::DrawCloseButtonNormal(CDC* pDC)
{
    CRect r = m_rectClose;
    pDC->DrawFrameControl(&r, DFC_CAPTION, DFCS_CAPTIONCLOSE);
}

void TWKControlBar::DrawCloseButtonPressed(CDC* pDC)
{
    CRect r = m_rectClose;
    pDC->DrawFrameControl(&r, DFC_CAPTION, DFCS_CAPTIONCLOSE | DFCS_PUSHED);
}

void TWKControlBar::DrawExpandButton(CDC* pDC, CRect& rect, BOOL bHorz)
{
    // The arrow's direction and enabled state are refreshed from the dock bar before the button is
    // placed.
    UpdateExpandButtonState(bHorz);
    m_rectExpand = PlaceGripperButton(rect, bHorz);
    DrawExpandButtonNormal(pDC);
}

void TWKControlBar::DrawExpandFrame(CDC* pDC, UINT nExtraState)
{
    CRect r = m_rectExpand;
    // The scroll frame is drawn one pixel larger up and to the left than the hit rectangle.
    r.left--;
    r.top--;
    // A horizontal bar shows left while it can expand and right once expanded; a vertical bar
    // shows up or down the same way.
    UINT nState = m_bLastHorz ? (m_bExpandable ? DFCS_SCROLLLEFT : DFCS_SCROLLRIGHT)
                              : (m_bExpandable ? DFCS_SCROLLUP : DFCS_SCROLLDOWN);
    // An inactive button ignores the extra state, so it never looks pressed.
    if (!m_bExpandActive)
        nState |= DFCS_INACTIVE;
    else
        nState |= nExtraState;
    pDC->DrawFrameControl(&r, DFC_SCROLL, nState);
}

void TWKControlBar::DrawExpandButtonNormal(CDC* pDC)
{
    DrawExpandFrame(pDC, 0);
}

void TWKControlBar::DrawExpandButtonPressed(CDC* pDC)
{
    DrawExpandFrame(pDC, DFCS_PUSHED);
}

void TWKControlBar::UpdateExpandButtonState(BOOL bHorz)
{
    m_bLastHorz = bHorz;
    // Outside a TWKDockBar the previous expand values are kept.
    if (TWKDockBar* pDockBar = GetTWKDockBar()) {
        m_bExpandable = !pDockBar->IsBarExpanded(this);
        m_bExpandActive = !pDockBar->IsOnlyVisibleBarInRow(this);
    }
}

void TWKControlBar::DoPaint(CDC* pDC)
{
    CRect rect;
    GetClientRect(&rect);
    DrawBorders(pDC, rect);
    // The companion window and its children are repainted at once after the borders.
    if (m_hWndCompanion)
        ::RedrawWindow(m_hWndCompanion, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

// ---- mouse

BOOL TWKControlBar::IsButtonHit(const CRect& rect, DWORD dwBit, CPoint point) const
{
    // The ex-style bit must be set as well, so a rectangle left from an earlier style never hits.
    return (m_dwExStyle & dwBit) && rect.PtInRect(point);
}

void TWKControlBar::ReleaseButtons()
{
    // Each pressed button is redrawn unpushed in a window DC and its flag cleared.
    if (!m_bClosePressed && !m_bExpandPressed)
        return;
    CWindowDC dc(this);
    if (m_bClosePressed) {
        m_bClosePressed = FALSE;
        DrawCloseButtonNormal(&dc);
    }
    if (m_bExpandPressed) {
        m_bExpandPressed = FALSE;
        DrawExpandButtonNormal(&dc);
    }
}

void TWKControlBar::PressButton(BOOL& bPressed, BOOL bEnabled, void (TWKControlBar::*pfnDrawPressed)(CDC*))
{
    // A floating bar shows no gripper: where its button was drawn is nothing now.
    if (IsFloating()) {
        bPressed = FALSE;
        return;
    }
    // The callers already fold !bPressed into bEnabled; a second press while pressed does nothing.
    if (bPressed || !bEnabled)
        return;
    bPressed = TRUE;
    CWindowDC dc(this);
    (this->*pfnDrawPressed)(&dc);
    // Capture makes the button-up come here even when released off the bar.
    SetCapture();
}

void TWKControlBar::OnLButtonDown(UINT nFlags, CPoint point)
{
    // The close button is tested before expand; an expand press only counts while the expand
    // button is active.
    if (IsButtonHit(m_rectClose, CBX_CLOSEBUTTON, point)) {
        PressButton(m_bClosePressed, !m_bClosePressed && IsCloseButtonEnabled(), &TWKControlBar::DrawCloseButtonPressed);
        return;
    }
    if (m_bExpandActive && IsButtonHit(m_rectExpand, CBX_EXPANDBUTTON, point)) {
        PressButton(m_bExpandPressed, !m_bExpandPressed && IsExpandButtonEnabled(),
                    &TWKControlBar::DrawExpandButtonPressed);
        return;
    }
    ReleaseButtons();
    CFrameWnd* pFrame = GetParentFrame();
    // A floating bar whose frame is not a CMiniDockFrameWnd gets default handling instead of
    // CControlBar's drag start.
    if (IsFloating() && pFrame && !pFrame->IsKindOf(RUNTIME_CLASS(CMiniDockFrameWnd))) {
        Default();
        return;
    }
    CControlBar::OnLButtonDown(nFlags, point);
}

void TWKControlBar::OnLButtonUp(UINT, CPoint point)
{
    // Capture is released first so every return path below ends it.
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    if (m_bClosePressed && IsButtonHit(m_rectClose, CBX_CLOSEBUTTON, point)) {
        CWindowDC dc(this);
        DrawCloseButtonNormal(&dc);
        m_bClosePressed = FALSE;
        // Sent, not posted: OnHide runs and hides the bar before this returns.
        SendMessage(WM_COMMAND, ID_TWK_HIDEBAR);
        return;
    }
    if (m_bExpandPressed && m_bExpandActive && IsButtonHit(m_rectExpand, CBX_EXPANDBUTTON, point)) {
        CWindowDC dc(this);
        DrawExpandButtonNormal(&dc);
        m_bExpandPressed = FALSE;
        if (TWKDockBar* pDockBar = GetTWKDockBar())
            pDockBar->ExpandBarInRow(this, m_bExpandable ? 1 : 2);
        return;
    }
    ReleaseButtons();
    Default();
}

void TWKControlBar::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    // A double-click on either button is dropped so it never reaches CControlBar's double-click
    // handling, which toggles docking.
    if (IsButtonHit(m_rectClose, CBX_CLOSEBUTTON, point) || IsButtonHit(m_rectExpand, CBX_EXPANDBUTTON, point))
        return;
    CFrameWnd* pFrame = GetParentFrame();
    if (IsFloating() && pFrame && !pFrame->IsKindOf(RUNTIME_CLASS(CMiniDockFrameWnd))) {
        Default();
        return;
    }
    CControlBar::OnLButtonDblClk(nFlags, point);
}

// ---- context menu and commands

void TWKControlBar::OnContextMenu(CWnd* pWnd, CPoint point)
{
    // Without CBX_CONTEXTMENU the bar gives no menu of its own.
    if (!(m_dwExStyle & CBX_CONTEXTMENU)) {
        Default();
        return;
    }
    CMenu menu;
    if (!menu.CreatePopupMenu())
        return;
    CString str;
    str.LoadString(AfxGetResourceHandle(), ID_TWK_ALLOWDOCKING);
    // Allow docking is checked while any side is allowed.
    menu.AppendMenu(MF_STRING | ((m_dwDockStyle & CBRS_ALIGN_ANY) ? MF_CHECKED : 0), ID_TWK_ALLOWDOCKING, str);
    str.LoadString(AfxGetResourceHandle(), ID_TWK_HIDEBAR);
    menu.AppendMenu(MF_STRING, ID_TWK_HIDEBAR, str);
    AddContextMenuItems(&menu);
    // The dock site gets this bar and the menu by a sent message, so its items are in place before
    // the menu opens.
    if (m_pDockContext && m_pDockContext->m_pDockSite)
        m_pDockContext->m_pDockSite->SendMessage(WM_TWK_BARCONTEXTMENU, (WPARAM)this, (LPARAM)&menu);
    // (-1,-1) comes from the keyboard; the menu then opens a quarter of the way across the client
    // and 10 pixels down.
    if (point.x == -1 && point.y == -1) {
        HWND hWnd = pWnd ? pWnd->m_hWnd : m_hWnd;
        CRect rect;
        ::GetClientRect(hWnd, &rect);
        point = CPoint(rect.Width() / 4, 10);
        ::ClientToScreen(hWnd, &point);
    }
    // The chosen command goes to this bar's message map.
    menu.TrackPopupMenu(TPM_RIGHTBUTTON, point.x, point.y, this);
    menu.DestroyMenu();
}

void TWKControlBar::OnAllowDocking()
{
    if (m_dwDockStyle & CBRS_ALIGN_ANY) {
        // Turning docking off keeps the allowed sides so turning it on again restores them; a
        // docked bar is floated first.
        m_dwMRUDockingState = m_dwDockStyle & CBRS_ALIGN_ANY;
        if (!IsFloating() && m_pDockContext)
            m_pDockContext->ToggleDocking();
        EnableDocking(0);
    } else {
        EnableDocking(m_dwMRUDockingState);
    }
}

void TWKControlBar::OnHide()
{
    // Hidden at once rather than by a delayed show.
    if (CFrameWnd* pFrame = GetParentFrame())
        pFrame->ShowControlBar(this, FALSE, FALSE);
}

void TWKControlBar::OnFloatInMDI()
{
    // Only a TWKDockContext can float in MDI; any other context makes this do nothing.
    if (auto* pContext = dynamic_cast<TWKDockContext*>(m_pDockContext))
        pContext->ToggleMDIFloating();
}

// ---- tips

INT_PTR TWKControlBar::OnToolHitTest(CPoint point, TOOLINFOA* pTI) const
{
    // Child tools are tested first; gripper button tips only apply while docked.
    if (!(m_dwStyle & CBRS_TOOLTIPS))
        return -1;
    INT_PTR nHit = CControlBar::OnToolHitTest(point, pTI);
    if (nHit != -1 || IsFloating())
        return nHit;
    UINT nID = 0;
    LPCSTR lpszText = nullptr;
    CRect rect;
    if (IsButtonHit(m_rectClose, CBX_CLOSEBUTTON, point)) {
        nID = TWK_TOOL_CLOSE;
        lpszText = m_gripperInfo.m_strHide;
        rect = m_rectClose;
    } else if (IsButtonHit(m_rectExpand, CBX_EXPANDBUTTON, point)) {
        nID = TWK_TOOL_EXPAND;
        // The expand tip follows the arrow: expand while expandable, contract once expanded.
        lpszText = m_bExpandable ? m_gripperInfo.m_strExpand : m_gripperInfo.m_strContract;
        rect = m_rectExpand;
    } else {
        return -1;
    }
    if (pTI) {
        pTI->hwnd = m_hWnd;
        pTI->uId = nID;
        pTI->rect = rect;
        pTI->lpszText = AfxAllocToolTipText(lpszText);
    }
    return nID;
}

// ---- notifications

void TWKControlBar::NotifyBeforeDock() { OnBeforeDock(); }
void TWKControlBar::NotifyBeforeFloat() { OnBeforeFloat(); }
void TWKControlBar::NotifyBeforeMDIFloat() { OnBeforeMDIFloat(); }

// ---- place and layout record

BOOL TWKControlBar::IsInMDIChildFrame() const
{
    // (A dock bar is no TWKControlBar: its own flag is read directly.)
    TWKDockBar* pDockBar = GetTWKDockBar();
    return pDockBar ? pDockBar->m_bMDIChild : FALSE;
}

BOOL TWKControlBar::GetDockedPosition(int& nRow, int& nCol) const
{
    TWKDockBar* pDockBar = GetTWKDockBar();
    int nThickness = 0;
    // The row thickness is read and dropped.
    return pDockBar && pDockBar->GetBarRowCol(const_cast<TWKControlBar*>(this), &nRow, &nCol, &nThickness);
}

BOOL TWKControlBar::GetDockedPosition(int& nRow, int& nCol, UINT& nDockBarID) const
{
    float fPct;
    int nThickness;
    return GetDockedPosition(nRow, nCol, nDockBarID, fPct, nThickness);
}

BOOL TWKControlBar::GetDockedPosition(int& nRow, int& nCol, UINT& nDockBarID, float& fPctWidth,
                                      int& nRowThickness) const
{
    TWKDockBar* pDockBar = GetTWKDockBar();
    if (!pDockBar || !pDockBar->GetBarRowCol(const_cast<TWKControlBar*>(this), &nRow, &nCol, &nRowThickness))
        return FALSE;
    // The dock bar's control ID tells which side or dock bar holds the bar.
    nDockBarID = (UINT)pDockBar->GetDlgCtrlID();
    fPctWidth = m_fPctWidth;
    return TRUE;
}

UINT TWKControlBar::GetFreeBarID(CFrameWnd* pFrame, UINT nStart)
{
    if (!pFrame)
        return 0;
    std::set<UINT> taken;
    for (POSITION pos = pFrame->m_listControlBars.GetHeadPosition(); pos;) {
        auto* pBar = static_cast<CControlBar*>(pFrame->m_listControlBars.GetNext(pos));
        if (pBar->m_hWnd)
            taken.insert((UINT)::GetDlgCtrlID(pBar->m_hWnd));
    }
    // Example: nStart 100 with bars 100 and 101 gives 102; 0 if no frame or if all thousand IDs
    // from nStart are taken.
    for (UINT nID = nStart; nID <= nStart + 999; nID++)
        if (!taken.count(nID))
            return nID;
    return 0;
}

void TWKControlBar::GetBarInfo(CControlBarInfo* pBaseInfo)
{
    auto* pInfo = dynamic_cast<TWKControlBarInfo*>(pBaseInfo);
    if (!pInfo) {
        // A plain CControlBarInfo gets only the base class's fields.
        CControlBar::GetBarInfo(pBaseInfo);
        return;
    }
    // Only the low word of the control ID is stored.
    pInfo->m_nBarID = m_hWnd ? (UINT)LOWORD(::GetDlgCtrlID(m_hWnd)) : 0;
    pInfo->m_pBar = this;
    pInfo->m_bVisible = IsVisible();
    pInfo->m_nMRUWidth = m_nMRUWidth;
    // The position is saved relative to the dock bar, and the MRU dock and float places only while
    // docked with a dock context.
    if (m_pDockBar && m_hWnd) {
        CRect rect;
        GetWindowRect(&rect);
        m_pDockBar->ScreenToClient(&rect);
        pInfo->m_pointPos = rect.TopLeft();
        pInfo->m_bDocking = TRUE;
        if (m_pDockContext) {
            pInfo->m_uMRUDockID = m_pDockContext->m_uMRUDockID;
            pInfo->m_rectMRUDockPos = m_pDockContext->m_rectMRUDockPos;
            pInfo->m_dwMRUFloatStyle = m_pDockContext->m_dwMRUFloatStyle;
            pInfo->m_ptMRUFloatPos = m_pDockContext->m_ptMRUFloatPos;
        }
    }
    pInfo->m_sizeMRUFloat = m_sizeMRUFloat;
    pInfo->m_sizeMRUHorzDock = m_sizeMRUHorzDock;
    pInfo->m_sizeMRUVertDock = m_sizeMRUVertDock;
    pInfo->m_dwMRUDockingState = m_dwMRUDockingState;
    pInfo->m_dwDockStyle = m_dwDockStyle;
    pInfo->m_fPctWidth = m_fPctWidth;
    pInfo->m_dwStyle = m_dwStyle;
    pInfo->m_dwExStyle = m_dwExStyle;
    if (m_pControlBarManager)
        pInfo->m_nTypeID = m_pControlBarManager->GetBarTypeID(this);
    if (auto* pContext = dynamic_cast<TWKDockContext*>(m_pDockContext))
        pInfo->m_bPrevFloating = pContext->m_bWasFloating;
    // The runtime class name and window text are saved with the rest of the record.
    pInfo->m_strClassName = GetRuntimeClass()->m_lpszClassName;
    if (m_hWnd)
        GetWindowText(pInfo->m_strWindowName);
    GetBarInfoEx(pInfo);
}

namespace {
// A stored size the bar cannot be seen at leaves the bar's own: taken, it came back as a line
// nobody can take hold of, and was saved so again.
CSize UsableStoredSize(CSize stored, CSize own, const SIZE& screen)
{
    return CSize(vt::UsableStoredLength(stored.cx, own.cx, screen.cx), vt::UsableStoredLength(stored.cy, own.cy, screen.cy));
}
} // namespace

void TWKControlBar::SetBarInfo(CControlBarInfo* pBaseInfo, CFrameWnd* pFrame)
{
    auto* pInfo = dynamic_cast<TWKControlBarInfo*>(pBaseInfo);
    if (!pInfo) {
        CControlBar::SetBarInfo(pBaseInfo, pFrame);
        return;
    }
    const SIZE screen = vt::ScreenExtent();
    // The floating width a toolbar last wrapped at: unset (32767, or a little past it where a
    // button was added to a bar of no width) stays as it is.
    if (!vt::IsUnsetWrapWidth(pInfo->m_nMRUWidth))
        m_nMRUWidth = (UINT)vt::UsableStoredLength((int)pInfo->m_nMRUWidth, (int)m_nMRUWidth, screen.cx);
    else
        m_nMRUWidth = pInfo->m_nMRUWidth;
    m_sizeMRUFloat = UsableStoredSize(pInfo->m_sizeMRUFloat, m_sizeMRUFloat, screen);
    m_sizeMRUHorzDock = UsableStoredSize(pInfo->m_sizeMRUHorzDock, m_sizeMRUHorzDock, screen);
    m_sizeMRUVertDock = UsableStoredSize(pInfo->m_sizeMRUVertDock, m_sizeMRUVertDock, screen);
    m_dwMRUDockingState = pInfo->m_dwMRUDockingState;
    m_dwDockStyle = pInfo->m_dwDockStyle;
    // The bar's share of its row: a damaged negative one leaves the bar's own, and no bar takes
    // more than the whole row.
    if (pInfo->m_fPctWidth >= 0.0f)
        m_fPctWidth = std::min(pInfo->m_fPctWidth, 1.0f);
    // The side and the floating mark follow the dock bar the bar is in (its dock bar's record
    // sets them as it takes the bar), whatever the record says: a damaged style left a bar
    // docked at one side laid out for another until the next load.
    DWORD dwStyle = pInfo->m_dwStyle;
    if (m_pDockBar)
        dwStyle = (dwStyle & ~(CBRS_ALIGN_ANY | CBRS_FLOATING)) | (GetBarStyle() & (CBRS_ALIGN_ANY | CBRS_FLOATING));
    SetBarStyle(dwStyle);
    if (pInfo->m_bDocking && m_pDockContext) {
        // Only a side of the frame is a place to dock back at: a damaged id (none, a floating
        // frame's dock bar, a bar's) keeps the bar's own.
        if (pInfo->m_uMRUDockID >= AFX_IDW_DOCKBAR_TOP && pInfo->m_uMRUDockID <= AFX_IDW_DOCKBAR_BOTTOM)
            m_pDockContext->m_uMRUDockID = pInfo->m_uMRUDockID;
        // A place within a screen's reach; a damaged one keeps the bar's own (its next layout
        // sets it again).
        const CRect& rect = pInfo->m_rectMRUDockPos;
        // Computed in long long so wild stored corners cannot overflow the subtraction. Example:
        // on a 1920 by 1080 screen (10,10,310,190) is taken and a left of -5000 is not.
        const long long cx = (long long)rect.right - rect.left, cy = (long long)rect.bottom - rect.top;
        if (cx >= 0 && cy >= 0 && cx <= screen.cx && cy <= screen.cy && llabs(rect.left) <= screen.cx
            && llabs(rect.top) <= screen.cy)
            m_pDockContext->m_rectMRUDockPos = rect;
        m_pDockContext->m_dwMRUFloatStyle = pInfo->m_dwMRUFloatStyle;
        m_pDockContext->m_ptMRUFloatPos = pInfo->m_ptMRUFloatPos;
        if (auto* pContext = dynamic_cast<TWKDockContext*>(m_pDockContext))
            pContext->m_bWasFloating = pInfo->m_bPrevFloating;
    }
    if (pInfo->m_pInfoEx)
        SetBarInfoEx(pInfo, pFrame);
    // Without a window only the fields are set.
    if (!m_hWnd)
        return;
    // A bar already where the layout puts it, shown or hidden as it says, is left alone: a
    // layout switch moved, showed and hid every bar again, each a round of messages.
    const BOOL bShown = (GetStyle() & WS_VISIBLE) != 0;
    BOOL bMove = FALSE;
    if (m_pDockBar) {
        CRect rect;
        GetWindowRect(&rect);
        ::MapWindowPoints(nullptr, ::GetParent(m_hWnd), reinterpret_cast<LPPOINT>(&rect), 2);
        // Only a docked bar is moved, and only when its top-left differs from the saved point.
        bMove = rect.TopLeft() != pInfo->m_pointPos;
    }
    UINT nFlags = SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | (bMove ? 0 : SWP_NOMOVE);
    // The negations compare truth values, so any nonzero m_bVisible counts as shown.
    if (!pInfo->m_bVisible != !bShown)
        nFlags |= pInfo->m_bVisible ? SWP_SHOWWINDOW : SWP_HIDEWINDOW;
    // A hidden bar docked at a frame's edge is shown by the layout that follows, at its place
    // there: shown here it would paint where it was saved and move again (each bar of a
    // layout switch painted twice). The saved point still orders it in its row.
    if (pInfo->m_bVisible && !bShown && m_pDockBar && !m_pDockBar->m_bFloating) {
        nFlags &= ~SWP_SHOWWINDOW;
        DelayShow(TRUE);
    } else {
        // Shown or hidden here: a show or hide still pending from before is not this layout's.
        m_nStateFlags &= ~(delayShow | delayHide);
    }
    // The size never changes here; SetWindowPos is skipped when nothing moves and nothing is shown
    // or hidden.
    if (bMove || (nFlags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW)))
        SetWindowPos(nullptr, pInfo->m_pointPos.x, pInfo->m_pointPos.y, 0, 0, nFlags);
}

// ---- destruction

void TWKControlBar::OnDestroy()
{
    // The frame is taken before the base OnDestroy runs, so it can be asked for a layout
    // afterwards.
    CFrameWnd* pFrame = GetDockingFrame();
    if (!IsDockBar()) {
        if (TWKDockBar* pDockBar = GetTWKDockBar()) {
            CPtrArray& arr = pDockBar->m_arrBars;
            // Walks backward so a removal does not shift entries not yet visited; index 0 is not
            // examined.
            for (INT_PTR i = arr.GetSize() - 1; i > 0; i--)
                if (arr[i] == this)
                    arr.RemoveAt(i);
            // The dock bar may die first at shutdown; nothing may point at it then.
            m_pDockBar = nullptr;
        }
    }
    DropChildLayout();
    CControlBar::OnDestroy();
    // The frame lays the remaining bars out later rather than during this destruction.
    if (pFrame)
        pFrame->DelayRecalcLayout(TRUE);
}
