/*
 * Keeps one indicator line and paints an arrow in that line's gutter, on top of whatever marks the
 * base control draws there. The control owns a fixed-pitch font made in OnCreate. It applies that
 * font and a window-coloured background brush after creation and again each time the engine
 * rebuilds its view in InitView. SetIndicatorLine repaints the whole window when a mark was
 * already set, and otherwise only the gutter.
 */
#include "ide/output/IndicatorEditCtrl.h"
#include "ide/sources/IDEBreakLineMap.h"

IMPLEMENT_DYNAMIC(C_IndicatorEditCtrl, TWKEditCtrl)

BEGIN_MESSAGE_MAP(C_IndicatorEditCtrl, TWKEditCtrl)
    ON_WM_CREATE()
END_MESSAGE_MAP()

C_IndicatorEditCtrl::C_IndicatorEditCtrl() = default;

C_IndicatorEditCtrl::~C_IndicatorEditCtrl()
{
    delete m_pFont;
    m_pFont = nullptr;
}

int C_IndicatorEditCtrl::OnCreate(LPCREATESTRUCT lpcs)
{
    if (TWKEditCtrl::OnCreate(lpcs) == -1)
        return -1;
    CFont* pFont = new CFont;
    // The height of -15 asks for a character height of 15 logical units; if creation fails,
    // m_pFont stays null and the engine's own font stays in use.
    if (pFont->CreateFont(-15, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, 0, OUT_DEVICE_PRECIS, 0, 0, FIXED_PITCH,
                          "System"))
        m_pFont = pFont;
    else
        delete pFont;
    // The engine made its view before the font existed.
    if (m_pFont) {
        SetFont(m_pFont, FALSE);
        m_brBackground.DeleteObject();
        m_brBackground.CreateSolidBrush(::GetSysColor(COLOR_WINDOW));
    }
    return 0;
}

int C_IndicatorEditCtrl::InitView()
{
    int nResult = TWKEditCtrl::InitView();
    // The view can be rebuilt later, so the font and brush are applied again here, but only once
    // the font really exists.
    if (m_pFont && m_pFont->m_hObject) {
        SetFont(m_pFont, FALSE);
        m_brBackground.DeleteObject();
        m_brBackground.CreateSolidBrush(::GetSysColor(COLOR_WINDOW));
    }
    return nResult;
}

void C_IndicatorEditCtrl::SetIndicatorLine(int nLine)
{
    int nOld = m_nIndicatorLine;
    m_nIndicatorLine = nLine;
    if (!m_hWnd)
        return;
    if (nOld != -1)
        Invalidate(FALSE);
    else {
        // Only the gutter changes.
        CRect rc;
        GetClientRect(&rc);
        rc.right = m_nTextLeft;
        InvalidateRect(&rc, FALSE);
    }
}

void C_IndicatorEditCtrl::DrawGutterMarks(CDC* pDC, LPRECT pRect, TWKEditLine* pLine)
{
    TWKEditCtrl::DrawGutterMarks(pDC, pRect, pLine);
    // Any value below 1, -1 included, draws no arrow; the match is on the line's stored nLineNo,
    // so line numbers must be current.
    if (!pLine || m_nIndicatorLine < 1 || pLine->nLineNo != m_nIndicatorLine)
        return;
    DrawGutterArrow(pDC->m_hDC, *pRect, 5, kGutterArrowColor);
}
