/*
 * Provides the dialog layer: data exchange between controls and member values, dialog-init
 * resources, modal and modeless dialogs built from templates, and property pages and sheets on top
 * of the system's property sheet. A modal dialog locks its template, disables its owner, and hooks
 * window creation so the new window is bound to its CDialog. AfxDlgProc then runs
 * HandleInitDialog, which runs the init resource and then OnInitDialog, which calls UpdateData and
 * so DoDataExchange and its DDX_/DDV_ helpers through one CDataExchange. A failed exchange throws
 * CUserException, which UpdateData catches. Sheets hand themselves to SheetCallback through a
 * thread-local pointer and wire each page's copy of PROPSHEETPAGEA to PageDlgProc.
 */
#include "afx/dialog.h"
#include "afx/focuscue.h"
#include "afx/app.h"
#include "afx/module.h"
#include "files/Box.h"
#include <cerrno>
#include <cstdlib>
#include <limits>
#include <string>

IMPLEMENT_DYNAMIC(CDialog, CWnd)
IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)
IMPLEMENT_DYNAMIC(CPropertySheet, CWnd)

// ---------------------------------------------------------------------------
// Data exchange

CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd)
{
}

// Looks the control up in the dialog and records it as the last control, so that a later Fail can
// focus it. It clears the edit flag, which PrepareEditCtrl then sets again.
HWND CDataExchange::PrepareCtrl(int nIDC)
{
    HWND hWnd = ::GetDlgItem(m_pDlgWnd->GetSafeHwnd(), nIDC);
    if (!hWnd) {
        // A template without the control: nothing sensible can be exchanged.
        m_hWndLastControl = nullptr;
        // The exception is heap-allocated. UpdateData catches it by pointer and deletes it, which
        // ends the rest of DoDataExchange.
        throw new CUserException();
    }
    m_hWndLastControl = hWnd;
    m_bEditLastControl = FALSE;
    return hWnd;
}

// Marks the control as an edit, so that Fail selects its whole text and DDV_MaxChars may set its
// length limit.
HWND CDataExchange::PrepareEditCtrl(int nIDC)
{
    HWND hWnd = PrepareCtrl(nIDC);
    m_bEditLastControl = TRUE;
    return hWnd;
}

void CDataExchange::Fail()
{
    // Only the save direction moves focus back: a load cannot be wrong in a way the user can fix.
    // The throw below happens in both directions.
    if (m_bSaveAndValidate && m_hWndLastControl) {
        ::SetFocus(m_hWndLastControl);
        if (m_bEditLastControl)
            ::SendMessageA(m_hWndLastControl, EM_SETSEL, 0, -1);
    }
    throw new CUserException();
}

namespace {

CString WindowText(HWND hWnd)
{
    // The length is read first and the buffer gets one more byte for the terminator. Text that
    // grows between the two calls comes back cut to n characters.
    int n = ::GetWindowTextLengthA(hWnd);
    std::string buf((size_t)n + 1, '\0');
    ::GetWindowTextA(hWnd, &buf[0], n + 1);
    return CString(buf.c_str());
}

bool IsBlank(const char* p)
{
    // An empty rest counts as blank, so a number with nothing after it passes.
    while (*p == ' ' || *p == '\t')
        ++p;
    return *p == 0;
}

// A whole decimal number of type T in the edit (blanks around it allowed);
// anything else shows the prompt and fails the exchange.
template <class T>
void DDX_Number(CDataExchange* pDX, int nIDC, T& value, LPCSTR lpszPrompt)
{
    HWND hWnd = pDX->PrepareEditCtrl(nIDC);
    if (!pDX->m_bSaveAndValidate) {
        ::SetWindowTextA(hWnd, std::to_string(value).c_str());
        return;
    }
    CString text = WindowText(hWnd);
    const char* p = text;
    while (*p == ' ' || *p == '\t')
        ++p;
    char* end = nullptr;
    // strtoll only sets errno, so it is cleared first to make ERANGE mean this call overflowed.
    errno = 0;
    long long v = std::strtoll(p, &end, 10);
    // Catches a minus sign for unsigned T that the range test misses. For UINT, "-0" parses to 0
    // and lies in range, but it is still refused here.
    bool bNegative = *p == '-';
    // Examples: " 12 " passes, because the leading blanks are skipped and end stops at a blank
    // tail. "12x" fails because end points at "x". For int, "3000000000" fits in long long but is
    // above the int maximum and fails.
    if (end == p || !IsBlank(end) || errno == ERANGE || (bNegative && std::numeric_limits<T>::min() == 0) ||
        v < (long long)std::numeric_limits<T>::min() || v > (long long)std::numeric_limits<T>::max()) {
        AfxMessageBox(lpszPrompt, MB_ICONEXCLAMATION);
        // Fail throws, so the assignment below only runs for a valid number.
        pDX->Fail();
    }
    value = (T)v;
}

} // namespace

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value)
{
    // Plain text needs no check. A length limit comes from a following DDV_MaxChars on the same
    // control.
    HWND hWnd = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = WindowText(hWnd);
    else
        ::SetWindowTextA(hWnd, value);
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value)
{
    DDX_Number(pDX, nIDC, value, "Please enter an integer.");
}

void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value)
{
    DDX_Number(pDX, nIDC, value, "Please enter a positive integer.");
}

void DDX_Check(CDataExchange* pDX, int nIDC, int& value)
{
    HWND hWnd = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        value = (int)::SendMessageA(hWnd, BM_GETCHECK, 0, 0);
    } else {
        // Only 0, 1 and 2 (unchecked, checked, indeterminate) are sent; any other value loads as
        // unchecked.
        int v = value < 0 || value > 2 ? 0 : value;
        ::SendMessageA(hWnd, BM_SETCHECK, (WPARAM)v, 0);
    }
}

// nIDC is the first button of a group. The walk goes through the following siblings up to the next
// window with WS_GROUP.
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value)
{
    HWND hWnd = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = -1;
    int index = 0;
    for (HWND h = hWnd; h; h = ::GetWindow(h, GW_HWNDNEXT)) {
        if (h != hWnd && (::GetWindowLongA(h, GWL_STYLE) & WS_GROUP))
            break;
        // Windows that are not radio buttons are skipped without taking an index. With A, a label,
        // B, C in one group, B gets index 1.
        if (!(::SendMessageA(h, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON))
            continue;
        if (pDX->m_bSaveAndValidate) {
            if (::SendMessageA(h, BM_GETCHECK, 0, 0) == BST_CHECKED)
                value = index;
        } else {
            ::SendMessageA(h, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
        }
        // When loading, a value of -1 or one past the last button unchecks every button.
        ++index;
    }
}

// Saving gives CB_ERR (-1) when nothing is selected; loading -1 clears the selection.
void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    HWND hWnd = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        index = (int)::SendMessageA(hWnd, CB_GETCURSEL, 0, 0);
    else
        ::SendMessageA(hWnd, CB_SETCURSEL, (WPARAM)index, 0);
}

void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value)
{
    HWND hWnd = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        // The window text of the combo is saved, not a list index, so typed text that is not in
        // the list is kept as well.
        value = WindowText(hWnd);
    } else if (::SendMessageA(hWnd, CB_SELECTSTRING, (WPARAM)-1, (LPARAM)(LPCSTR)value) == CB_ERR) {
        // Not in the list: the text goes to the edit part (when there is one).
        ::SetWindowTextA(hWnd, value);
    }
}

void DDX_LBString(CDataExchange* pDX, int nIDC, CString& value)
{
    HWND hWnd = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        // No selection saves an empty string. Otherwise the item's text is read into a buffer of
        // its length plus one, with a negative length taken as zero.
        int i = (int)::SendMessageA(hWnd, LB_GETCURSEL, 0, 0);
        if (i == LB_ERR) {
            value.Empty();
        } else {
            int n = (int)::SendMessageA(hWnd, LB_GETTEXTLEN, (WPARAM)i, 0);
            std::string buf((size_t)(n < 0 ? 0 : n) + 1, '\0');
            ::SendMessageA(hWnd, LB_GETTEXT, (WPARAM)i, (LPARAM)&buf[0]);
            value = buf.c_str();
        }
    } else if (::SendMessageA(hWnd, LB_SELECTSTRING, (WPARAM)-1, (LPARAM)(LPCSTR)value) == LB_ERR) {
        ::SendMessageA(hWnd, LB_SETCURSEL, (WPARAM)-1, 0);
    }
}

void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    HWND hWnd = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        index = (int)::SendMessageA(hWnd, LB_GETCURSEL, 0, 0);
    else
        ::SendMessageA(hWnd, LB_SETCURSEL, (WPARAM)index, 0);
}

// Binds the member control to the dialog's child window, once.
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl)
{
    // A control that is already attached is left alone, so repeated UpdateData calls do not
    // subclass it again.
    if (rControl.m_hWnd)
        return;
    HWND hWnd = pDX->PrepareCtrl(nIDC);
    if (!rControl.SubclassWindow(hWnd))
        pDX->Fail();
}

// Uses the last prepared control, so it must follow the DDX call for the same edit.
void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars)
{
    if (pDX->m_bSaveAndValidate) {
        // With nChars 10, an 11-character value shows the message and fails, which puts focus back
        // on that edit.
        if (value.GetLength() > nChars) {
            CString msg;
            msg.Format("Please enter no more than %d characters.", nChars);
            AfxMessageBox(msg, MB_ICONEXCLAMATION);
            pDX->Fail();
        }
    } else if (pDX->m_hWndLastControl && pDX->m_bEditLastControl) {
        ::SendMessageA(pDX->m_hWndLastControl, EM_LIMITTEXT, (WPARAM)nChars, 0);
    }
}

// ---------------------------------------------------------------------------
// Dialog-init data: records of { WORD control id, WORD message, DWORD length,
// bytes }, ended by a zero id. Messages may carry their 16-bit numbers.

BOOL AfxExecuteDlgInit(HWND hWnd, LPVOID lpResource)
{
    // A missing resource means there is nothing to add, which counts as success.
    if (!lpResource)
        return TRUE;
    const BYTE* p = static_cast<const BYTE*>(lpResource);
    for (;;) {
        // Fields are copied out with memcpy because records need not be aligned.
        WORD nID;
        std::memcpy(&nID, p, 2);
        if (nID == 0)
            break;
        WORD nMsg;
        DWORD len;
        std::memcpy(&nMsg, p + 2, 2);
        std::memcpy(&len, p + 4, 4);
        const BYTE* data = p + 8;
        UINT msg = nMsg;
        // The two 16-bit message numbers are mapped to the add-string messages. Every other
        // message is skipped over by its length.
        if (msg == 0x0401)
            msg = LB_ADDSTRING;
        else if (msg == 0x0403)
            msg = CB_ADDSTRING;
        if (msg == LB_ADDSTRING || msg == CB_ADDSTRING) {
            // The text need not be terminated within the record.
            std::string text(reinterpret_cast<const char*>(data), len);
            // Cuts at the first NUL inside the record: a 6-byte "Red" followed by three NULs adds
            // "Red".
            text.resize(std::strlen(text.c_str()));
            LRESULT r = ::SendDlgItemMessageA(hWnd, nID, msg, 0, (LPARAM)text.c_str());
            // Stops at the first string the list cannot take; the records after it are not run.
            if (r == LB_ERR || r == LB_ERRSPACE)
                return FALSE;
        }
        // The header takes 8 bytes, so a record with len 4 leaves the next one 12 bytes further
        // on.
        p = data + len;
    }
    return TRUE;
}

BOOL AfxExecuteDlgInit(HWND hWnd, LPCSTR lpszResourceName)
{
    // No name and no such resource both count as success; only a resource that is found but will
    // not load returns FALSE.
    if (!lpszResourceName)
        return TRUE;
    HINSTANCE hInst = AfxGetResourceHandle();
    HRSRC hRsrc = ::FindResourceA(hInst, lpszResourceName, RT_DLGINIT);
    if (!hRsrc)
        return TRUE;
    HGLOBAL hRes = ::LoadResource(hInst, hRsrc);
    if (!hRes)
        return FALSE;
    return AfxExecuteDlgInit(hWnd, ::LockResource(hRes));
}

INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT message, WPARAM, LPARAM)
{
    // Only WM_INITDIALOG is answered here; FALSE for every other message leaves it to the system's
    // dialog handling.
    if (message == WM_INITDIALOG) {
        INT_PTR result = TRUE;
        // The dialog is found through the permanent handle map, so the creation hook must already
        // have bound the window. A window not bound that way just returns TRUE, which lets the
        // system set the focus.
        if (auto* pDlg = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(hWnd)))
            result = AfxCallGuarded<INT_PTR>(FALSE, [&] { return (INT_PTR)pDlg->HandleInitDialog(); });
        // After OnInitDialog: it adds controls and checks the choices.
        if (::IsWindow(hWnd))
            AfxShowFocusCues(hWnd);
        return result;
    }
    return FALSE;
}

namespace {
// Steps over a name-or-ordinal field of a dialog template; `out` gets the
// class it names (an atom for an ordinal).
const WORD* SkipSzOrOrd(const WORD* p, std::string* out = nullptr)
{
    // 0xFFFF marks an ordinal: that word and the ordinal after it, two words in all.
    if (*p == 0xFFFF)
        return p + 2;
    const WORD* q = p;
    while (*q)
        ++q;
    if (out) {
        // The first call sizes the ANSI text and the second fills it. The length is passed
        // explicitly, so no terminator is counted and std::string supplies its own.
        int n = ::WideCharToMultiByte(CP_ACP, 0, reinterpret_cast<LPCWSTR>(p), (int)(q - p), nullptr, 0, nullptr, nullptr);
        out->assign((size_t)n, 0);
        ::WideCharToMultiByte(CP_ACP, 0, reinterpret_cast<LPCWSTR>(p), (int)(q - p), &(*out)[0], n, nullptr, nullptr);
    }
    return q + 1;
}

// The window class a dialog template makes: its own class field, else the
// system's dialog class. Keeps name storage in `buf`.
LPCSTR DialogTemplateClass(LPCDLGTEMPLATE lpTemplate, std::string& buf)
{
    const WORD* p = reinterpret_cast<const WORD*>(lpTemplate);
    // An extended template starts with version 1 and signature 0xFFFF; the classic one does not.
    bool bEx = p[0] == 1 && p[1] == 0xFFFF;
    p += bEx ? 13 : 9;           // the fixed header (26 or 18 bytes)
    p = SkipSzOrOrd(p);          // menu
    // An empty class field means the system's dialog class.
    if (*p == 0)
        return "#32770";
    if (*p == 0xFFFF)
        return MAKEINTATOM(p[1]);
    // The name stays in buf, so the caller must keep buf alive until the window has been created.
    SkipSzOrOrd(p, &buf);
    return buf.c_str();
}
} // namespace

// Creates a modeless dialog bound to pWnd. The hook is set just before creation and removed just
// after, whether or not creation succeeded.
BOOL AfxCreateDlgWndIndirect(CWnd* pWnd, LPCDLGTEMPLATE lpTemplate, CWnd* pParentWnd, HINSTANCE hInst)
{
    if (!lpTemplate)
        return FALSE;
    std::string cls;
    AfxHookWindowCreate(pWnd, DialogTemplateClass(lpTemplate, cls));
    HWND hWnd = ::CreateDialogIndirectParamA(hInst, lpTemplate, pParentWnd->GetSafeHwnd(), &AfxDlgProc, 0);
    AfxUnhookWindowCreate();
    if (!hWnd)
        return FALSE;
    // Child dialogs take part in their parent's keyboard navigation.
    if (::GetWindowLongA(hWnd, GWL_STYLE) & WS_CHILD)
        CWnd::ModifyStyleEx(hWnd, 0, WS_EX_CONTROLPARENT, 0);
    return TRUE;
}

// Finds, loads and locks the named template; a failure at any of these steps returns FALSE.
BOOL AfxCreateDlgWnd(CWnd* pWnd, LPCSTR lpszTemplateName, CWnd* pParentWnd)
{
    HINSTANCE hInst = AfxGetResourceHandle();
    HRSRC hRsrc = ::FindResourceA(hInst, lpszTemplateName, RT_DIALOG);
    if (!hRsrc)
        return FALSE;
    HGLOBAL hRes = ::LoadResource(hInst, hRsrc);
    if (!hRes)
        return FALSE;
    return AfxCreateDlgWndIndirect(pWnd, static_cast<LPCDLGTEMPLATE>(::LockResource(hRes)), pParentWnd, hInst);
}

// ---------------------------------------------------------------------------
// CDialog

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, OnOK)
    ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog() = default;

// A numeric template id also becomes the help id.
CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_nIDHelp(nIDTemplate), m_lpszTemplateName(MAKEINTRESOURCEA(nIDTemplate)), m_pParentWnd(pParentWnd)
{
}

CDialog::CDialog(LPCSTR lpszTemplateName, CWnd* pParentWnd)
    : m_lpszTemplateName(lpszTemplateName), m_pParentWnd(pParentWnd)
{
    // Only an integer resource id gives a help id; a string name leaves it unset.
    if (IS_INTRESOURCE(lpszTemplateName))
        m_nIDHelp = (UINT)(UINT_PTR)lpszTemplateName;
}

CDialog::~CDialog() = default;

// Each template source clears the other two, so that LockTemplate, which tries the name first,
// then the handle, then the pointer, picks this one.
BOOL CDialog::InitModalIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd)
{
    m_lpDialogTemplate = lpDialogTemplate;
    m_lpszTemplateName = nullptr;
    m_hDialogTemplate = nullptr;
    m_pParentWnd = pParentWnd;
    return lpDialogTemplate != nullptr;
}

BOOL CDialog::InitModalIndirect(HGLOBAL hDialogTemplate, CWnd* pParentWnd)
{
    m_hDialogTemplate = hDialogTemplate;
    m_lpszTemplateName = nullptr;
    m_lpDialogTemplate = nullptr;
    m_pParentWnd = pParentWnd;
    return hDialogTemplate != nullptr;
}

// Whichever source is used, hInst is the resource handle. A locked HGLOBAL must be unlocked by the
// caller, as DoModal does after creation.
LPCDLGTEMPLATE CDialog::LockTemplate(HINSTANCE& hInst) const
{
    hInst = AfxGetResourceHandle();
    if (m_lpszTemplateName) {
        HRSRC hRsrc = ::FindResourceA(hInst, m_lpszTemplateName, RT_DIALOG);
        HGLOBAL hRes = hRsrc ? ::LoadResource(hInst, hRsrc) : nullptr;
        return hRes ? static_cast<LPCDLGTEMPLATE>(::LockResource(hRes)) : nullptr;
    }
    if (m_hDialogTemplate)
        return static_cast<LPCDLGTEMPLATE>(::GlobalLock(m_hDialogTemplate));
    return m_lpDialogTemplate;
}

// Falls back to the main window when there is no parent. A stale handle gives no owner rather than
// one that no longer exists.
HWND CDialog::GetModalOwner() const
{
    HWND hWnd = m_pParentWnd->GetSafeHwnd();
    if (!hWnd) {
        CWnd* pMain = AfxGetMainWnd();
        hWnd = pMain->GetSafeHwnd();
    }
    // Only a top-level window can own a dialog.
    while (hWnd && (::GetWindowLongA(hWnd, GWL_STYLE) & WS_CHILD))
        hWnd = ::GetParent(hWnd);
    if (hWnd && !::IsWindow(hWnd))
        hWnd = nullptr;
    return hWnd;
}

INT_PTR CDialog::DoModal()
{
    // Returns -1 when no template can be locked; nothing has been disabled yet at that point.
    HINSTANCE hInst = nullptr;
    LPCDLGTEMPLATE lpTemplate = LockTemplate(hInst);
    if (!lpTemplate)
        return -1;

    // Held while the dialog is up, as a box holds it: a window of the dialog's own that closes
    // hands the activation back too. Without it the faster (64-bit) program still lost the key
    // typed at once after About's Escape; the dialog itself hands it back below.
    vt::OwnerHandover handover;
    HWND hWndOwner = GetModalOwner();
    BOOL bEnableOwner = FALSE;
    // Only an owner this call disabled is enabled again, so an owner already disabled by an outer
    // modal stays disabled.
    if (hWndOwner && ::IsWindowEnabled(hWndOwner)) {
        ::EnableWindow(hWndOwner, FALSE);
        bEnableOwner = TRUE;
    }

    // The flags are set before creation because OnInitDialog may already call EndDialog. That
    // clears m_bContinueModal, and the loop below is then skipped.
    m_bModal = TRUE;
    m_bContinueModal = TRUE;
    m_nModalResult = -1;
    std::string cls;
    AfxHookWindowCreate(this, DialogTemplateClass(lpTemplate, cls));
    HWND hWnd = ::CreateDialogIndirectParamA(hInst, lpTemplate, hWndOwner, &AfxDlgProc, 0);
    AfxUnhookWindowCreate();
    // The template is only read during creation, so the handle is unlocked right after it.
    if (m_hDialogTemplate)
        ::GlobalUnlock(m_hDialogTemplate);

    // When creation fails, m_nModalResult stays -1 and is returned as it is.
    if (hWnd && m_bContinueModal) {
        // Templates without WS_VISIBLE still show.
        if (!(::GetWindowLongA(hWnd, GWL_STYLE) & WS_VISIBLE))
            ::ShowWindow(hWnd, SW_SHOWNORMAL);
        RunModalLoop();
    }
    // The owner is enabled and activated while the dialog still shows: hidden first, the dialog
    // stayed the active window until the system had hidden it, and took the keys typed meanwhile.
    if (bEnableOwner)
        ::EnableWindow(hWndOwner, TRUE);
    if (hWndOwner && m_hWnd)
        vt::HandOverToOwner(m_hWnd);
    // Hidden without activation, so that activation stays with the owner enabled above.
    if (m_hWnd)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                       SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
    // While the dialog still exists: the manager's offer of the keyboard to it, made as a box
    // over it closed a moment before (New Project's question whether to make its folder), goes
    // on to the owner.
    if (m_hWnd && hWndOwner && ::GetActiveWindow() == hWndOwner)
        handover.AnswerNow();
    if (m_hWnd)
        DestroyWindow();
    m_bModal = FALSE;
    return m_nModalResult;
}

// Runs until EndDialog clears m_bContinueModal, a WM_QUIT arrives or the window is gone. The
// message is only peeked here; AfxPumpMessage takes it off the queue.
int CDialog::RunModalLoop()
{
    HWND hWndOwner = GetModalOwner();
    BOOL bIdle = TRUE;
    while (m_bContinueModal) {
        MSG msg;
        if (!::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            // Idle work runs once per quiet spell. After that the thread waits for new input
            // instead of spinning.
            if (bIdle) {
                // Idle: the owner may lay itself out; our controls update.
                if (hWndOwner)
                    ::SendMessageA(hWndOwner, WM_ENTERIDLE, MSGF_DIALOGBOX, (LPARAM)m_hWnd);
                if (m_hWnd)
                    SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
                AfxRunIdle();
                bIdle = FALSE;
                continue;
            }
            // Sent messages (from worker threads too) are handled while waiting.
            ::MsgWaitForMultipleObjectsEx(0, nullptr, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
            continue;
        }
        if (!AfxPumpMessage()) {
            // WM_QUIT: it was posted again for the outer loop; end here.
            m_bContinueModal = FALSE;
            break;
        }
        // Timer messages do not re-arm idle work, so a running timer cannot keep idle processing
        // going.
        if (msg.message != WM_TIMER && msg.message != 0x0118 /* WM_SYSTIMER */)
            bIdle = TRUE;
        if (!m_hWnd)
            break;   // destroyed from inside
    }
    return m_nModalResult;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd)
{
    return Create(MAKEINTRESOURCEA(nIDTemplate), pParentWnd);
}

// The help id is set only if none was set before, and the parent only when one is given. m_bModal
// FALSE makes EndDialog hide the window rather than stop a loop.
BOOL CDialog::Create(LPCSTR lpszTemplateName, CWnd* pParentWnd)
{
    m_lpszTemplateName = lpszTemplateName;
    if (IS_INTRESOURCE(lpszTemplateName) && !m_nIDHelp)
        m_nIDHelp = (UINT)(UINT_PTR)lpszTemplateName;
    if (pParentWnd)
        m_pParentWnd = pParentWnd;
    m_bModal = FALSE;
    return AfxCreateDlgWnd(this, lpszTemplateName, pParentWnd);
}

BOOL CDialog::CreateIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd)
{
    if (pParentWnd)
        m_pParentWnd = pParentWnd;
    m_bModal = FALSE;
    return AfxCreateDlgWndIndirect(this, lpDialogTemplate, pParentWnd, AfxGetResourceHandle());
}

// The init resource runs before OnInitDialog, so the lists it fills are there when
// UpdateData(FALSE) selects values in them. If it fails, FALSE is returned and OnInitDialog is not
// called. Only a template found by name has such a resource.
BOOL CDialog::HandleInitDialog()
{
    PreInitDialog();
    if (m_lpszTemplateName && !AfxExecuteDlgInit(m_hWnd, m_lpszTemplateName))
        return FALSE;
    return OnInitDialog();
}

BOOL CDialog::OnInitDialog()
{
    // Loads the member values into the controls. TRUE lets the system put focus on the first
    // control.
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    // A failed validation keeps the dialog open, with focus already on the faulty control.
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

void CDialog::DoDataExchange(CDataExchange*)
{
}

void CDialog::EndDialog(int nResult)
{
    // The result is stored on every call. Only the first call on a running modal dialog clears the
    // flag and posts WM_NULL, which wakes a loop waiting in MsgWaitForMultipleObjectsEx so it sees
    // the flag.
    m_nModalResult = nResult;
    if (m_bModal) {
        if (m_bContinueModal) {
            m_bContinueModal = FALSE;
            ::PostMessageA(m_hWnd, WM_NULL, 0, 0);   // wakes the loop
        }
    } else if (m_hWnd) {
        ::EndDialog(m_hWnd, nResult);   // hides a modeless dialog
    }
}

BOOL CDialog::UpdateData(BOOL bSaveAndValidate)
{
    CDataExchange dx(this, bSaveAndValidate);
    try {
        DoDataExchange(&dx);
    } catch (CUserException* e) {
        // The user has already been told, by the message box of a DDX or DDV helper, so the
        // exception is only deleted. Other exceptions get reported here.
        e->Delete();
        return FALSE;
    } catch (CException* e) {
        e->ReportError();
        e->Delete();
        return FALSE;
    }
    return TRUE;
}

// WM_NEXTDLGCTL with lParam 0 reads wParam as a direction: 0 for next, 1 for previous.
void CDialog::NextDlgCtrl() const
{
    ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, 0, 0);
}

void CDialog::PrevDlgCtrl() const
{
    ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, 1, 0);
}

void CDialog::GotoDlgCtrl(CWnd* pWndCtrl)
{
    // lParam 1 makes wParam a control handle; a control without a window is ignored.
    if (pWndCtrl && pWndCtrl->m_hWnd)
        ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, (WPARAM)pWndCtrl->m_hWnd, 1);
}

void CDialog::MapDialogRect(LPRECT lpRect) const
{
    ::MapDialogRect(m_hWnd, lpRect);
}

void CDialog::SetDefID(UINT nID)
{
    ::SendMessageA(m_hWnd, DM_SETDEFID, nID, 0);
}

// The control id is in the low word; the high word is DC_HASDEFID when there is a default button.
DWORD CDialog::GetDefID() const
{
    return (DWORD)::SendMessageA(m_hWnd, DM_GETDEFID, 0, 0);
}

BOOL CDialog::ExecuteDlgInit(LPCSTR lpszResourceName)
{
    return AfxExecuteDlgInit(m_hWnd, lpszResourceName);
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg)
{
    if (!m_hWnd)
        return FALSE;
    // Ctrl+A in a text box selects its whole text, so that what is typed next replaces it: the
    // system's text box leaves it to its owner.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == 'A' && ::GetKeyState(VK_CONTROL) < 0 &&
        ::GetKeyState(VK_MENU) >= 0 && ::GetKeyState(VK_SHIFT) >= 0 && ::IsChild(m_hWnd, pMsg->hwnd)) {
        // Sixteen bytes are enough for "Edit"; longer class names are cut short and do not match.
        char szClass[16] = "";
        ::GetClassNameA(pMsg->hwnd, szClass, sizeof szClass);
        if (lstrcmpiA(szClass, "Edit") == 0) {
            ::SendMessageA(pMsg->hwnd, EM_SETSEL, 0, -1);
            return TRUE;
        }
    }
    // Dialogs inside other windows leave navigation to the top-level dialog
    // (IsDialogMessage there walks into child dialogs with WS_EX_CONTROLPARENT)
    // unless the parent is not a dialog at all.
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST &&
        (pMsg->hwnd == m_hWnd || ::IsChild(m_hWnd, pMsg->hwnd)))
        return ::IsDialogMessageA(NavigatingDialog(m_hWnd), pMsg);
    return FALSE;
}

// Returns hWnd itself when no dialog-class ancestor is reached.
HWND CDialog::NavigatingDialog(HWND hWnd)
{
    // Up through control parents (a page, the tab window holding it) to the outermost dialog
    // whose navigation walks into them: the page's own would keep Tab inside the page.
    HWND hDialog = hWnd;
    // The walk goes on while the current window is a child with WS_EX_CONTROLPARENT. For a page
    // inside a tab window inside a sheet, it passes the tab window and settles on the sheet, the
    // last "#32770" it sees.
    for (HWND h = hWnd; (::GetWindowLongA(h, GWL_STYLE) & WS_CHILD) && (::GetWindowLongA(h, GWL_EXSTYLE) & WS_EX_CONTROLPARENT);) {
        h = ::GetParent(h);
        if (!h)
            break;
        char cls[16] = "";
        ::GetClassNameA(h, cls, sizeof cls);
        if (lstrcmpA(cls, "#32770") == 0)
            hDialog = h;
    }
    return hDialog;
}

// ---------------------------------------------------------------------------
// CPropertyPage

CPropertyPage::CPropertyPage()
{
    CommonConstruct(nullptr, 0);
}

CPropertyPage::CPropertyPage(UINT nIDTemplate, UINT nIDCaption)
{
    CommonConstruct(MAKEINTRESOURCEA(nIDTemplate), nIDCaption);
    // The numeric template id doubles as the page's help id.
    m_nIDHelp = nIDTemplate;
}

CPropertyPage::CPropertyPage(LPCSTR lpszTemplateName, UINT nIDCaption)
{
    CommonConstruct(lpszTemplateName, nIDCaption);
}

void CPropertyPage::CommonConstruct(LPCSTR lpszTemplateName, UINT nIDCaption)
{
    // Only size, flags, template and title flag are set here. Instance, dialog procedure and
    // lParam are filled in each copy that AddPage or DoModal makes.
    std::memset(&m_psp, 0, sizeof m_psp);
    m_psp.dwSize = sizeof m_psp;
    m_psp.dwFlags = PSP_DEFAULT;
    m_psp.pszTemplate = lpszTemplateName;
    m_lpszTemplateName = lpszTemplateName;
    // The title flag is set only when the caption string actually loads.
    if (nIDCaption && m_strCaption.LoadString(nIDCaption)) {
        m_psp.dwFlags |= PSP_USETITLE;
    }
}

INT_PTR CALLBACK CPropertyPage::PageDlgProc(HWND hWnd, UINT message, WPARAM, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        // For a page, the WM_INITDIALOG lParam is the page structure, whose lParam AddPage or
        // DoModal set to the CPropertyPage.
        auto* psp = reinterpret_cast<PROPSHEETPAGEA*>(lParam);
        auto* pPage = psp ? reinterpret_cast<CPropertyPage*>(psp->lParam) : nullptr;
        if (!pPage)
            return TRUE;
        if (!pPage->m_hWnd)
            pPage->SubclassWindow(hWnd);
        // Set so that the first activation, which follows right after OnInitDialog has loaded the
        // controls, does not load them again.
        pPage->m_bFirstSetActive = TRUE;
        return pPage->HandleInitDialog();
    }
    return FALSE;
}

// Later activations reload the controls from the members, which another page may have changed.
BOOL CPropertyPage::OnSetActive()
{
    if (m_bFirstSetActive)
        m_bFirstSetActive = FALSE;
    else
        UpdateData(FALSE);
    return TRUE;
}

BOOL CPropertyPage::OnKillActive()
{
    // A validation failure keeps the page in front.
    return UpdateData(TRUE);
}

BOOL CPropertyPage::OnApply()
{
    OnOK();
    return TRUE;
}

void CPropertyPage::OnReset()
{
    OnCancel();
}

BOOL CPropertyPage::OnQueryCancel()
{
    return TRUE;
}

void CPropertyPage::OnOK()
{
}

void CPropertyPage::OnCancel()
{
}

void CPropertyPage::SetModified(BOOL bChanged)
{
    HWND hSheet = ::GetParent(m_hWnd);
    if (hSheet)
        ::SendMessageA(hSheet, bChanged ? PSM_CHANGED : PSM_UNCHANGED, (WPARAM)m_hWnd, 0);
}

CPropertySheet* CPropertyPage::GetSheet() const
{
    return dynamic_cast<CPropertySheet*>(CWnd::FromHandlePermanent(::GetParent(m_hWnd)));
}

BOOL CPropertyPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    auto* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
    LRESULT r = 0;
    bool handled = true;
    switch (pNMHDR->code) {
    case PSN_SETACTIVE:
        // The sheet reads 0 as accepting the page and -1 as refusing it.
        r = OnSetActive() ? 0 : -1;
        break;
    case PSN_KILLACTIVE:
        // TRUE tells the sheet to keep this page active.
        r = OnKillActive() ? FALSE : TRUE;
        break;
    case PSN_APPLY:
        r = OnApply() ? PSNRET_NOERROR : PSNRET_INVALID_NOCHANGEPAGE;
        break;
    case PSN_RESET:
        OnReset();
        break;
    case PSN_QUERYCANCEL:
        // TRUE stops the sheet from being cancelled.
        r = OnQueryCancel() ? FALSE : TRUE;
        break;
    default:
        handled = false;
    }
    if (!handled)
        return CDialog::OnNotify(wParam, lParam, pResult);
    // The sheet reads the answer either way.
    ::SetWindowLongPtrA(m_hWnd, DWLP_MSGRESULT, r);
    *pResult = r;
    return TRUE;
}

// ---------------------------------------------------------------------------
// CPropertySheet

namespace {
// The sheet being created on this thread, handed from DoModal to SheetCallback. DoModal saves and
// restores the previous value around its call.
thread_local CPropertySheet* t_pSheetInit = nullptr;
}

CPropertySheet::CPropertySheet()
{
    CommonConstruct(nullptr, 0);
}

CPropertySheet::CPropertySheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage)
{
    m_strCaption.LoadString(nIDCaption);
    CommonConstruct(pParentWnd, iSelectPage);
}

CPropertySheet::CPropertySheet(LPCSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
{
    m_strCaption = pszCaption ? pszCaption : "";
    CommonConstruct(pParentWnd, iSelectPage);
}

void CPropertySheet::CommonConstruct(CWnd* pParentWnd, UINT iSelectPage)
{
    std::memset(&m_psh, 0, sizeof m_psh);
    m_psh.dwSize = sizeof m_psh;
    // The Apply button is left out. nStartPage is checked against the page count only in DoModal.
    m_psh.dwFlags = PSH_NOAPPLYNOW;
    m_psh.nStartPage = iSelectPage;
    m_pParentWnd = pParentWnd;
}

void CPropertySheet::AddPage(CPropertyPage* pPage)
{
    if (!pPage)
        return;
    // The page is always recorded. It is added to the live sheet only when the sheet window
    // exists, built the same way as in DoModal.
    m_pages.push_back(pPage);
    if (m_hWnd) {
        PROPSHEETPAGEA psp = pPage->m_psp;
        psp.hInstance = AfxGetResourceHandle();
        psp.pfnDlgProc = &CPropertyPage::PageDlgProc;
        psp.lParam = (LPARAM)pPage;
        if (psp.dwFlags & PSP_USETITLE)
            psp.pszTitle = pPage->m_strCaption;
        if (HPROPSHEETPAGE h = ::CreatePropertySheetPageA(&psp))
            SendMessage(PSM_ADDPAGE, 0, (LPARAM)h);
    }
}

void CPropertySheet::RemovePage(CPropertyPage* pPage)
{
    int i = GetPageIndex(pPage);
    if (i < 0)
        return;
    // The list index is used as the sheet's page index, so both must stay in the same order.
    if (m_hWnd)
        SendMessage(PSM_REMOVEPAGE, (WPARAM)i, 0);
    m_pages.erase(m_pages.begin() + i);
}

int CPropertySheet::GetPageIndex(CPropertyPage* pPage) const
{
    for (size_t i = 0; i < m_pages.size(); ++i)
        if (m_pages[i] == pPage)
            return (int)i;
    return -1;
}

CPropertyPage* CPropertySheet::GetActivePage() const
{
    int i = GetActiveIndex();
    return i >= 0 && i < (int)m_pages.size() ? m_pages[(size_t)i] : nullptr;
}

int CPropertySheet::GetActiveIndex() const
{
    // Before the sheet is shown this is the stored start page; afterwards it is the tab control's
    // selection, or -1 when there is no tab control.
    if (!m_hWnd)
        return (int)m_psh.nStartPage;
    HWND hTab = (HWND)::SendMessageA(m_hWnd, PSM_GETTABCONTROL, 0, 0);
    return hTab ? (int)::SendMessageA(hTab, TCM_GETCURSEL, 0, 0) : -1;
}

BOOL CPropertySheet::SetActivePage(int nPage)
{
    if (!m_hWnd) {
        // Only stored here; DoModal replaces an out-of-range start page with 0.
        m_psh.nStartPage = (UINT)nPage;
        return TRUE;
    }
    return (BOOL)SendMessage(PSM_SETCURSEL, (WPARAM)nPage, 0);
}

BOOL CPropertySheet::SetActivePage(CPropertyPage* pPage)
{
    int i = GetPageIndex(pPage);
    return i >= 0 && SetActivePage(i);
}

void CPropertySheet::SetTitle(LPCSTR lpszText)
{
    m_strCaption = lpszText ? lpszText : "";
    if (m_hWnd)
        SendMessage(PSM_SETTITLEA, 0, (LPARAM)(LPCSTR)m_strCaption);
}

int CALLBACK CPropertySheet::SheetCallback(HWND hWnd, UINT message, LPARAM)
{
    // PSCB_INITIALIZED comes once the sheet window exists. The pointer is cleared first, so only
    // one sheet binds to it.
    if (message == PSCB_INITIALIZED && t_pSheetInit) {
        CPropertySheet* pSheet = t_pSheetInit;
        t_pSheetInit = nullptr;
        pSheet->SubclassWindow(hWnd);
    }
    return 0;
}

INT_PTR CPropertySheet::DoModal()
{
    // Refuses when there are no pages or when the sheet is already up.
    if (m_pages.empty() || m_hWnd)
        return -1;
    // The page structures stay in this vector until PropertySheetA returns.
    std::vector<PROPSHEETPAGEA> psp;
    for (CPropertyPage* pPage : m_pages) {
        PROPSHEETPAGEA p = pPage->m_psp;
        p.hInstance = AfxGetResourceHandle();
        p.pfnDlgProc = &CPropertyPage::PageDlgProc;
        p.lParam = (LPARAM)pPage;
        if (p.dwFlags & PSP_USETITLE)
            p.pszTitle = pPage->m_strCaption;
        psp.push_back(p);
    }
    PROPSHEETHEADERA psh = m_psh;
    psh.dwFlags |= PSH_PROPSHEETPAGE | PSH_USECALLBACK;
    // PSH_MODELESS is cleared so PropertySheetA runs its own modal loop and returns only when the
    // sheet closes.
    psh.dwFlags &= ~(DWORD)PSH_MODELESS;
    psh.pfnCallback = &CPropertySheet::SheetCallback;
    psh.hInstance = AfxGetResourceHandle();
    psh.pszCaption = m_strCaption;
    psh.nPages = (UINT)psp.size();
    psh.ppsp = psp.data();
    // With 3 pages, a start page of 5 becomes 0.
    if (psh.nStartPage >= psh.nPages)
        psh.nStartPage = 0;
    HWND hWndOwner = m_pParentWnd->GetSafeHwnd();
    if (!hWndOwner)
        hWndOwner = AfxGetMainWnd()->GetSafeHwnd();
    while (hWndOwner && (::GetWindowLongA(hWndOwner, GWL_STYLE) & WS_CHILD))
        hWndOwner = ::GetParent(hWndOwner);
    psh.hwndParent = hWndOwner;

    CPropertySheet* pOld = t_pSheetInit;
    t_pSheetInit = this;
    INT_PTR r;
    {
        vt::OwnerHandover handover;   // the system's sheet hides itself as it closes
        r = ::PropertySheetA(&psh);
    }
    t_pSheetInit = pOld;
    // The sheet window is gone by now, so the handle is detached rather than left dangling.
    if (m_hWnd && !::IsWindow(m_hWnd))
        Detach();
    if (r < 0)
        return -1;
    // A negative result becomes -1, a positive one IDOK, and zero IDCANCEL.
    return r > 0 ? IDOK : IDCANCEL;
}

void CPropertySheet::EndDialog(int nEndID)
{
    // Any id other than IDOK closes the sheet as cancelled. Posting lets the sheet finish the
    // current message first.
    if (m_hWnd)
        ::PostMessageA(m_hWnd, WM_COMMAND, (WPARAM)(nEndID == IDOK ? IDOK : IDCANCEL), 0);
}

BOOL CPropertySheet::PreTranslateMessage(MSG* pMsg)
{
    // Keyboard messages for the sheet or any of its descendants go to the sheet's own dialog
    // navigation, which returns nonzero when it has handled them.
    if (m_hWnd && pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST &&
        (pMsg->hwnd == m_hWnd || ::IsChild(m_hWnd, pMsg->hwnd)))
        return (BOOL)::SendMessageA(m_hWnd, PSM_ISDIALOGMESSAGE, 0, (LPARAM)pMsg);
    return FALSE;
}
