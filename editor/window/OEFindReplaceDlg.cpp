// The Find and Replace dialogs, the find settings and the histories.
#include "editor/window/OEFindReplaceDlg.h"
#include "editor/window/TWKEditCore.h"
#include <dlgs.h>

BOOL g_bCanReplace = FALSE;
CString s_strReplaceText;

namespace {

const int kHistorySize = 10;

// The row of the caret of an editing window, in screen coordinates, and
// its line height; FALSE for other windows.
template <class Base>
BOOL CaretRowOf(CWnd* pWnd, int* pnY, int* pnLineHeight)
{
    auto* p = dynamic_cast<TWKEditCore<Base>*>(pWnd);
    if (!p || !p->m_hWnd)
        return FALSE;
    CRect rc;
    p->GetWindowRect(&rc);
    *pnY = (p->m_nCaretLine - p->m_nTopLine) * p->m_nLineHeight + rc.top;
    *pnLineHeight = p->m_nLineHeight;
    return TRUE;
}

// Loads slots 1 to kHistorySize into the combo in slot order and stops at the first empty slot.
// Only when *pstrFirst starts empty does the first non-empty entry fill it and get selected, so
// text already there wins.
void FillHistory(CWnd* pCombo, LPCSTR pszFormat, CString* pstrFirst, BOOL bReplace)
{
    if (!pCombo)
        return;
    for (int i = 1; i <= kHistorySize; i++)
    {
        CString strKey;
        strKey.Format(pszFormat, i);
        CString strEntry = TWKEditFindString(strKey);
        // TWK_EMPTY_REPLACE marks a replacement recorded as empty, which an empty slot could not
        // tell apart from the end of the list.
        if (bReplace && strEntry == TWK_EMPTY_REPLACE)
            strEntry.Empty();   // shown as an empty line, and not the end
        else if (strEntry.IsEmpty())
            break;
        int nIndex = (int)pCombo->SendMessage(CB_INSERTSTRING, (WPARAM)(i - 1), (LPARAM)(LPCSTR)strEntry);
        if (pstrFirst && pstrFirst->IsEmpty() && !strEntry.IsEmpty())
        {
            *pstrFirst = strEntry;
            pCombo->SendMessage(CB_SETCURSEL, (WPARAM)nIndex, 0);
        }
    }
}

} // namespace

int TWKEditFindInt(LPCSTR pszKey, int nDefault)
{
    CWinApp* pApp = AfxGetApp();
    // Without an application object the default comes back, so callers need no null check.
    return pApp ? (int)pApp->GetProfileInt(TWK_FIND_SECTION, pszKey, nDefault) : nDefault;
}

CString TWKEditFindString(LPCSTR pszKey)
{
    CWinApp* pApp = AfxGetApp();
    return pApp ? pApp->GetProfileString(TWK_FIND_SECTION, pszKey, "") : CString();
}

void TWKEditWriteFindInt(LPCSTR pszKey, int nValue)
{
    if (CWinApp* pApp = AfxGetApp())
        pApp->WriteProfileInt(TWK_FIND_SECTION, pszKey, nValue);
}

// Puts strText in slot 1 and shifts older entries down. With A, B, C, adding C writes C, then A
// over B, then B over C, and stops: C, A, B. With A, B, adding D gives D, A, B. Empty text is
// ignored.
void TWKEditAddHistory(LPCSTR pszFormat, const CString& strText)
{
    CWinApp* pApp = AfxGetApp();
    if (!pApp || strText.IsEmpty())
        return;
    CString strKey;
    strKey.Format(pszFormat, 1);
    CString strMoving = TWKEditFindString(strKey);
    // Already first: writing would change nothing.
    if (strMoving == strText)
        return;
    pApp->WriteProfileString(TWK_FIND_SECTION, strKey, strText);
    // Each old entry one place down, until a free slot or the text's old
    // place is filled; the tenth falls off.
    for (int i = 2; i <= kHistorySize && !strMoving.IsEmpty(); i++)
    {
        strKey.Format(pszFormat, i);
        CString strOld = TWKEditFindString(strKey);
        pApp->WriteProfileString(TWK_FIND_SECTION, strKey, strMoving);
        if (strOld == strText)
            break;
        strMoving = strOld;
    }
}

// ---------------------------------------------------------------- dialog

BEGIN_MESSAGE_MAP(OEFindReplaceDlg, CFindReplaceDialog)
    ON_BN_CLICKED(IDC_TWK_MARKALL, OnMarkAll)
    ON_CBN_EDITCHANGE(IDC_TWK_FINDCOMBO, OnFindTextChange)
    ON_CBN_SELCHANGE(IDC_TWK_FINDCOMBO, OnFindTextPicked)
END_MESSAGE_MAP()

OEFindReplaceDlg::OEFindReplaceDlg()
    : m_bReplaceMode(FALSE), m_bRegex(FALSE), m_bMatchCase(FALSE), m_bMarkAll(FALSE), m_nDirection(-1),
      m_bWrap(FALSE)
{
}

OEFindReplaceDlg::~OEFindReplaceDlg()
{
}

// Runs on both load and save. The edit-control values read by the first exchanges are then
// overwritten on save by the combo texts.
void OEFindReplaceDlg::DoDataExchange(CDataExchange* pDX)
{
    CFindReplaceDialog::DoDataExchange(pDX);
    DDX_Text(pDX, edt1, m_strFind);
    if (m_bReplaceMode)
        DDX_Text(pDX, edt2, m_strReplace);
    DDX_Check(pDX, IDC_TWK_REGEX, m_bRegex);
    DDX_Check(pDX, chx2, m_bMatchCase);
    DDX_Radio(pDX, rad1, m_nDirection);
    DDX_Check(pDX, IDC_TWK_WRAP, m_bWrap);
    if (pDX->m_bSaveAndValidate)
    {
        // The texts the user sees are the combo boxes'.
        GetDlgItemText(IDC_TWK_FINDCOMBO, m_strFind);
        if (m_bReplaceMode)
            GetDlgItemText(IDC_TWK_REPLACECOMBO, m_strReplace);
    }
}

// Histories are filled before the base call, which runs the data exchange, so m_strFind already
// holds the newest entry when it is pushed into the controls.
BOOL OEFindReplaceDlg::OnInitDialog()
{
    PlaceClearOfCaret();
    FillFindHistory();
    if (m_bReplaceMode)
    {
        // psh1 and psh2 are the common dialog's Replace and Replace All buttons.
        for (int nID : {psh1, psh2})
            if (CWnd* pButton = GetDlgItem(nID))
                pButton->EnableWindow(TRUE);
        FillReplaceHistory();
    }
    BOOL bResult = CFindReplaceDialog::OnInitDialog();
    // The system dialog judges by its own hidden edit, which stays empty.
    EnableFindNext(::GetWindowTextLengthA(::GetDlgItem(m_hWnd, IDC_TWK_FINDCOMBO)) > 0);
    return bResult;
}

// IDOK is always switched. psh1 and psh2 only exist as replace buttons in replace mode.
void OEFindReplaceDlg::EnableFindNext(BOOL bText)
{
    // Replace and Replace All go with it: the system dialog greyed them for its own empty edit.
    for (int nID : {IDOK, psh1, psh2})
        if (CWnd* pButton = (nID == IDOK || m_bReplaceMode) ? GetDlgItem(nID) : nullptr)
            pButton->EnableWindow(bText);
}

void OEFindReplaceDlg::OnFindTextChange()
{
    // Typed, pasted, cut or deleted.
    EnableFindNext(::GetWindowTextLengthA(::GetDlgItem(m_hWnd, IDC_TWK_FINDCOMBO)) > 0);
}

void OEFindReplaceDlg::OnFindTextPicked()
{
    // The box shows the picked entry only after this notice.
    HWND hCombo = ::GetDlgItem(m_hWnd, IDC_TWK_FINDCOMBO);
    LRESULT nSel = ::SendMessageA(hCombo, CB_GETCURSEL, 0, 0);
    // Reads the picked item's own length, since the combo's text is still the old one here.
    if (nSel != CB_ERR)
        EnableFindNext(::SendMessageA(hCombo, CB_GETLBTEXTLEN, (WPARAM)nSel, 0) > 0);
}

// Moves the dialog only vertically, only when the owner is an editing window, and only if it would
// cover the caret row.
void OEFindReplaceDlg::PlaceClearOfCaret()
{
    CWnd* pOwner = m_pParentWnd ? m_pParentWnd : CWnd::FromHandle(m_fr.hwndOwner);
    int y = 0, nLineHeight = 0;
    // Both base classes are tried because the editing core may be built on either.
    if (!pOwner || !(CaretRowOf<CWnd>(pOwner, &y, &nLineHeight) || CaretRowOf<CView>(pOwner, &y, &nLineHeight)))
        return;
    CWnd* pMain = AfxGetMainWnd();
    if (!pMain || !pMain->m_hWnd)
        pMain = pOwner->GetTopLevelParent();
    if (!pMain || !pMain->m_hWnd)
        return;
    CRect rcMain, rcDlg;
    pMain->GetWindowRect(&rcMain);
    GetWindowRect(&rcDlg);
    int h = rcDlg.Height();
    int top = rcMain.top;
    // Dialog at the main window's top reaching the caret row: with main top 0, height 200 and
    // caret y 150, it goes to 800 − 32 − 200 = 568 for a main bottom of 800 and line height 16. It
    // is then clamped to the maximized screen height.
    if (top + h >= y)
    {
        top = rcMain.bottom - 2 * nLineHeight - h;
        int nMax = ::GetSystemMetrics(SM_CYMAXIMIZED);
        if (top + h > nMax)
            top = nMax - h;
    }
    SetWindowPos(NULL, rcDlg.left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void OEFindReplaceDlg::FillFindHistory()
{
    CWnd* pCombo = GetDlgItem(IDC_TWK_FINDCOMBO);
    FillHistory(pCombo, "Find%d", &m_strFind, FALSE);
    // Shows the remembered text even when it is not among the history entries.
    if (pCombo && !m_strFind.IsEmpty())
        pCombo->SetWindowText(m_strFind);
}

void OEFindReplaceDlg::FillReplaceHistory()
{
    FillHistory(GetDlgItem(IDC_TWK_REPLACECOMBO), "Replace%d", &m_strReplace, TRUE);
}

// Sets the flag, then takes the same path as Find Next by sending IDOK.
void OEFindReplaceDlg::OnMarkAll()
{
    m_bMarkAll = TRUE;
    SendMessage(WM_COMMAND, IDOK, 0);
}
