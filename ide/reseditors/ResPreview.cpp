/*
 * Hosts a preview dialog in a docking bar. The dialog keeps a recent-file list, shows its file
 * names in a combo, and hands edit and preview requests to a C_ResourceAction loaded from the
 * configuration file. Play starts a preview from the slider's position, and progress messages move
 * the slider and the percentage text; a report of 100 ends playing. UpdateControls keeps the
 * buttons, slider and combo in line with the selection and m_bPlaying. The bar creates the dialog
 * the first time it is shown and keeps it filling the bar's inside.
 */
#include "ide/reseditors/ResPreview.h"
#include "components/include/PreviewInterface.h"
#include "ide/app/AsmIDE.h"
#include "resources/ideres.h"
#include "support/config/CUPath.h"

BEGIN_MESSAGE_MAP(C_ResPreviewDlg, CDialog)
    ON_BN_CLICKED(IDC_PREVIEW_PLAY, OnPlay)
    ON_BN_CLICKED(IDC_PREVIEW_STOP, OnStop)
    ON_BN_CLICKED(IDC_PREVIEW_EDIT, OnEdit)
    ON_CBN_SELCHANGE(IDC_PREVIEW_RECENT, OnSelChange)
    ON_WM_HSCROLL()
    ON_MESSAGE(PREVIEW_WM_PROGRESS_1, OnProgress)
    ON_MESSAGE(PREVIEW_WM_PROGRESS_2, OnProgress)
    ON_MESSAGE(PREVIEW_WM_PROGRESS_3, OnProgress)
END_MESSAGE_MAP()

C_ResPreviewDlg::C_ResPreviewDlg(LPCSTR pszConfigPath)
    : m_strConfigPath(pszConfigPath), m_recent(0, "Recent Preview File List", "PreviewFile%d", 20, 30)
{
    // The recent list is read when the dialog object is made and written back when it is
    // destroyed.
    m_recent.ReadList();
}

C_ResPreviewDlg::~C_ResPreviewDlg()
{
    m_recent.WriteList();
    delete m_pActions;
}

void C_ResPreviewDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, IDC_PREVIEW_RECENT, m_comboRecent);
    DDX_Control(pDX, IDC_PREVIEW_EDIT, m_btnEdit);
    DDX_Control(pDX, IDC_PREVIEW_PLAY, m_btnPlay);
    DDX_Control(pDX, IDC_PREVIEW_STOP, m_btnStop);
    DDX_Control(pDX, IDC_PREVIEW_SLIDER, m_slider);
    DDX_Control(pDX, IDC_PREVIEW_POSITION, m_textPos);
}

BOOL C_ResPreviewDlg::OnInitDialog()
{
    // The base call attaches the controls through DoDataExchange before any of them is used.
    CDialog::OnInitDialog();
    // Made again now that m_hWnd exists, replacing any action object that Actions() built earlier
    // with a NULL window.
    ReloadActions();
    m_bmpEdit.LoadBitmap(IDB_PREVIEW_EDIT);
    m_bmpPlay.LoadBitmap(IDB_PREVIEW_PLAY);
    m_bmpStop.LoadBitmap(IDB_PREVIEW_STOP);
    m_btnEdit.SetBitmap((HBITMAP)m_bmpEdit.GetSafeHandle());
    m_btnPlay.SetBitmap((HBITMAP)m_bmpPlay.GetSafeHandle());
    m_btnStop.SetBitmap((HBITMAP)m_bmpStop.GetSafeHandle());
    // 0 to 100 is the same range that OnProgress clamps to and ShowPosition prints as a
    // percentage.
    m_slider.SetRange(0, 100, FALSE);
    FitPositionText();
    FillCombo();
    UpdateControls();
    return TRUE;
}

C_ResourceAction* C_ResPreviewDlg::Actions()
{
    if (!m_pActions)
        ReloadActions();
    return m_pActions;
}

void C_ResPreviewDlg::ReloadActions()
{
    delete m_pActions;   // stops a preview of its own first
    m_pActions = new C_ResourceAction(m_hWnd);
    m_pActions->Load(m_strConfigPath);
}

BOOL C_ResPreviewDlg::CanEdit(LPCSTR pszPath)
{
    return Actions()->CanEdit(pszPath);
}

BOOL C_ResPreviewDlg::CanPreview(LPCSTR pszPath)
{
    return Actions()->CanPreview(pszPath);
}

BOOL C_ResPreviewDlg::EditFile(LPCSTR pszPath)
{
    return Actions()->Edit(pszPath);
}

BOOL C_ResPreviewDlg::IsPreviewWindowHidden(LPCSTR pszPath)
{
    return Actions()->IsPreviewWindowHidden(pszPath);
}

void C_ResPreviewDlg::FillCombo()
{
    m_comboRecent.ResetContent();
    for (int i = 0; i < m_recent.GetSize(); ++i) {
        // Entries stop at the first empty one, so combo index i stays recent-list index i, which
        // SelectedFile relies on.
        if (m_recent[i].IsEmpty())
            break;
        m_comboRecent.AddString((LPCSTR)C_CUPath(m_recent[i]).GetFileName());
    }
    if (m_comboRecent.GetCount() > 0)
        m_comboRecent.SetCurSel(0);
}

CString C_ResPreviewDlg::SelectedFile()
{
    int nSel = m_comboRecent.GetCurSel();
    return nSel >= 0 && nSel < m_recent.GetSize() ? m_recent[nSel] : CString();
}

void C_ResPreviewDlg::UpdateControls()
{
    CString strFile = SelectedFile();
    BOOL bSelected = !strFile.IsEmpty();
    // While playing only Stop is enabled, so neither the selection nor the start position can
    // change under a running preview.
    m_btnEdit.EnableWindow(bSelected && Actions()->CanEdit(strFile));
    m_btnPlay.EnableWindow(bSelected && Actions()->CanPreview(strFile) && !m_bPlaying);
    m_btnStop.EnableWindow(m_bPlaying);
    m_slider.EnableWindow(!m_bPlaying);
    m_comboRecent.EnableWindow(!m_bPlaying);
}

// The template's room beside the slider is too narrow for "100%" in the dialog's face: the
// text takes what its widest value needs from the slider's right end.
void C_ResPreviewDlg::FitPositionText()
{
    CString strWidest;
    strWidest.Format("%d%%", 100);
    CClientDC dc(&m_textPos);
    HGDIOBJ hOld = ::SelectObject(dc.m_hDC, m_textPos.GetFont());
    int cxNeeded = dc.GetTextExtent(strWidest).cx;
    ::SelectObject(dc.m_hDC, hOld);
    CRect rcText, rcSlider;
    m_textPos.GetClientRect(&rcText);
    // Example: text needing 30 pixels in a 24-pixel control gives nMore 6, and both the text's
    // left edge and the slider's right edge move 6 to the left.
    int nMore = cxNeeded - rcText.Width();
    if (nMore <= 0)
        return;
    m_textPos.GetWindowRect(&rcText);
    ScreenToClient(&rcText);
    m_slider.GetWindowRect(&rcSlider);
    ScreenToClient(&rcSlider);
    rcText.left -= nMore;
    rcSlider.right -= nMore;
    m_slider.MoveWindow(&rcSlider);
    m_textPos.MoveWindow(&rcText);
}

void C_ResPreviewDlg::ShowPosition(int nPos)
{
    CString strText;
    strText.Format("%d%%", nPos);
    m_textPos.SetWindowText(strText);
}

BOOL C_ResPreviewDlg::PlayFile(LPCSTR pszPath, int nStart)
{
    BOOL bStarted = Actions()->Preview(pszPath, nStart);
    // m_bPlaying is set only when the preview started; the file is then added to the recent list
    // and the combo is refilled.
    if (bStarted) {
        m_bPlaying = TRUE;
        m_recent.Add(pszPath);
        FillCombo();
        UpdateControls();
    }
    return bStarted;
}

void C_ResPreviewDlg::OnPlay()
{
    CString strFile = SelectedFile();
    if (strFile.IsEmpty())
        return;
    int nStart = m_slider.GetPos();
    // A slider left at 100 by a finished preview starts the next one from 0.
    PlayFile(strFile, nStart == 100 ? 0 : nStart);
}

void C_ResPreviewDlg::OnStop()
{
    Actions()->StopPreview();
    m_bPlaying = FALSE;
    UpdateControls();
}

void C_ResPreviewDlg::OnEdit()
{
    CString strFile = SelectedFile();
    if (strFile.IsEmpty())
        return;
    m_recent.Add(strFile);
    FillCombo();
    Actions()->Edit(strFile);
}

void C_ResPreviewDlg::OnSelChange()
{
    UpdateControls();
}

LRESULT C_ResPreviewDlg::OnProgress(WPARAM wParam, LPARAM lParam)
{
    // The three progress messages share this handler and only PREVIEW_PROGRESS is acted on. Values
    // above 100 are held at 100, which ends playing.
    if (wParam != PREVIEW_PROGRESS)
        return 0;
    int nPos = lParam > 100 ? 100 : (int)lParam;
    m_slider.SetPos(nPos);
    ShowPosition(nPos);
    if (nPos == 100) {
        m_bPlaying = FALSE;
        UpdateControls();
    }
    return 0;
}

void C_ResPreviewDlg::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    // Dragging the slider only updates the text; the position is read when Play is pressed.
    if (pScrollBar && pScrollBar->m_hWnd == m_slider.m_hWnd)
        ShowPosition(m_slider.GetPos());
    CDialog::OnHScroll(nSBCode, nPos, pScrollBar);
}

// ---- the bar

BEGIN_MESSAGE_MAP(C_IDEResPreviewBar, TWKControlBar)
    ON_WM_SIZE()
    ON_WM_WINDOWPOSCHANGED()
    ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

C_IDEResPreviewBar::C_IDEResPreviewBar() : m_dlg(CString(g_szAppDir) + "ZIDE.cfg") {}

BOOL C_IDEResPreviewBar::MakeDialog()
{
    // Calling again does nothing once the dialog exists; the bar's own window must exist to parent
    // it.
    if (::IsWindow(m_dlg.m_hWnd))
        return TRUE;
    if (!::IsWindow(m_hWnd) || !m_dlg.Create(IDD_PREVIEW_RESOURCE, this))
        return FALSE;
    PlaceDialog();
    m_dlg.ShowWindow(SW_SHOW);
    return TRUE;
}

void C_IDEResPreviewBar::OnWindowPosChanged(WINDOWPOS* lpwndpos)
{
    TWKControlBar::OnWindowPosChanged(lpwndpos);
    // The dialog is made the first time the bar is shown.
    if (lpwndpos->flags & SWP_SHOWWINDOW)
        MakeDialog();
}

void C_IDEResPreviewBar::PlaceDialog()
{
    if (!::IsWindow(m_dlg.m_hWnd))
        return;
    CRect rc;
    GetInsideRect(rc);
    m_dlg.SetWindowPos(nullptr, rc.left, rc.top, rc.Width(), rc.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

void C_IDEResPreviewBar::OnSize(UINT nType, int cx, int cy)
{
    // Keeps the dialog covering the bar's inside rectangle as the bar resizes.
    PlaceDialog();
    TWKControlBar::OnSize(nType, cx, cy);
}

void C_IDEResPreviewBar::OnContextMenu(CWnd* pWnd, CPoint point)
{
    // A right-click on the bar itself goes to the main window, with the bar's handle as the
    // clicked window; other right-clicks go to the base handler.
    if (pWnd == this) {
        if (CWnd* pMain = AfxGetMainWnd())
            pMain->SendMessage(WM_CONTEXTMENU, (WPARAM)m_hWnd, MAKELPARAM(point.x, point.y));
        return;
    }
    TWKControlBar::OnContextMenu(pWnd, point);
}
