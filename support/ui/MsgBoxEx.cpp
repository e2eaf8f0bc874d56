/*
 * Builds a message box as a dialog made in memory, with any set of labelled buttons and a
 * rich-edit text sized to fit. The App and Lib entry points load and format a string-table text,
 * add a category prefix or suffix, and add one button per flag. They then run C_MsgBoxEx, which
 * builds its controls in OnInitDialog: the message control first, because its measured size drives
 * the layout, then the icon, then the buttons, then the layout. While the box runs,
 * PreTranslateMessage and OnWndMsg turn Enter, Escape, close and button commands into the id the
 * box ends with.
 */
#include "support/ui/MsgBoxEx.h"
#include "support/ui/CUMsgHandler.h"
#include "files/Box.h"
#include "support/text/CUString.h"
#include "support/supportres.h"
#include "afx/app.h"
#include "afx/module.h"
#include <cstring>

namespace {

const UINT kMessageCtrlId = 0xFFFF;

// The box's template: an extended dialog without controls; title and size are set when it opens.
constexpr DWORD kStyle = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
constexpr DWORD kExStyle = WS_EX_APPWINDOW;
alignas(4) const WORD kTemplate[] = {
    1, 0xFFFF,                                  // version, extended signature
    0, 0,                                       // help id
    LOWORD(kExStyle), HIWORD(kExStyle),
    LOWORD(kStyle), HIWORD(kStyle),
    0,                                          // no controls
    0, 0, 185, 92,                              // x, y, cx, cy
    0,                                          // no menu
    0,                                          // default class
    '.', 0,                                     // title
    8, 0,                                       // point size, weight
    0x0100,                                     // not italic, character set 1
    'M', 'S', ' ', 'S', 'a', 'n', 's', ' ', 'S', 'e', 'r', 'i', 'f', 0,
};

// The loaded text is copied into the caller's CString only on success; on failure the caller's
// string is left as it was.
BOOL LoadText(UINT id, CString& text)
{
    C_CUString s;
    if (!s.LoadString(id))
        return FALSE;
    text = s.c_str();
    return TRUE;
}

struct StreamSource {
    const CString* text;
    BOOL done;
};

// Hands the whole text over in one block, cut to what the control asks for.
DWORD CALLBACK MsgBoxStreamCallback(DWORD_PTR cookie, LPBYTE buffer, LONG cb, LONG* pcb)
{
    // The cookie is the StreamSource that CreateMessageControl builds on its own stack, so it
    // lives only for that StreamIn call.
    auto* src = reinterpret_cast<StreamSource*>(cookie);
    LONG n = 0;
    if (!src->done) {
        n = src->text->GetLength();
        if (n > cb)
            n = cb;
        memcpy(buffer, (LPCSTR)*src->text, (size_t)n);
        // After the first call, every later call reports 0 bytes, and a zero count is what ends
        // the control's stream.
        src->done = TRUE;
    }
    *pcb = n;
    return 0;
}

struct FlagButton {
    UINT flag;
    const char* label;
    UINT id;
};
// The answers have their letters, as the platform's own boxes do (Y, N, and Alt with them);
// Ok and Cancel are Enter and Escape.
const FlagButton kFlagButtons[] = {
    {CU_MBX_OK, "Ok", IDOK},
    {CU_MBX_YES, "&Yes", IDYES},
    {CU_MBX_YESTOALL, "Yes To &All", CU_IDYESTOALL},
    {CU_MBX_NO, "&No", IDNO},
    {CU_MBX_NOTOALL, "N&o To All", CU_IDNOTOALL},
    {CU_MBX_CANCEL, "Cancel", IDCANCEL},
};

// prefixA/prefixB put their own text in front ("Error: " when it is missing); suffixCategory
// appends the text of suffixId.
int RunMessageBox(UINT category, UINT textId, UINT flags, va_list args, UINT prefixA, UINT prefixB,
                  UINT suffixCategory, UINT suffixId, UINT captionId = 0)
{
    // LoadBoxTextV takes the va_list, so args is used up here and must not be read again by this
    // function.
    CString message = LoadBoxTextV(textId, args).c_str();
    // The prefix is the string whose id is the category itself; for example, a category equal to
    // prefixB gets that string in front, or "Error: " if that string cannot be loaded.
    if (category == prefixA || category == prefixB) {
        CString prefix;
        if (!LoadText(category, prefix))
            prefix = "Error: ";
        message = prefix + message;
    }
    // A zero suffixCategory turns the suffix off, so a zero category never picks up a suffix.
    if (suffixCategory && category == suffixCategory) {
        CString suffix;
        LoadText(suffixId, suffix);
        message += suffix;
    }
    C_MsgBoxEx box(NULL);
    // Buttons are added in table order, not flag order, so Yes To All always sits between Yes and
    // No. No button is made the default, and only Cancel answers Escape; without Cancel the box
    // has no escape id.
    for (const FlagButton& b : kFlagButtons)
        if (flags & b.flag)
            box.AddButton(b.id, FALSE, b.id == IDCANCEL, b.label);
    box.SetMessage((LPCSTR)message);
    CString caption;
    if (captionId && LoadText(captionId, caption))
        box.SetCaption(caption);
    // The result is the command id of the chosen button, IDOK, IDYES, IDNO, IDCANCEL or one of the
    // CU_ ids, taken from the table above.
    return (int)box.DoModal();
}

} // namespace

int AppMessageBoxV(HWND, UINT category, UINT textId, UINT flags, va_list args)
{
    // The application's warning and error categories get a prefix, and the fatal-error category
    // also gets the quit text appended.
    return RunMessageBox(category, textId, flags, args, IDS_APPMSG_WARNING, IDS_APPMSG_ERROR,
                         IDS_APPMSG_FATAL_ERROR, IDS_APPMSG_QUIT_MODIFY_CONFIG);
}

int AppMessageBox(HWND owner, UINT category, UINT textId, UINT flags, ...)
{
    va_list args;
    va_start(args, flags);
    int r = AppMessageBoxV(owner, category, textId, flags, args);
    va_end(args);
    return r;
}

int AppMessageBoxCaptioned(HWND, UINT captionId, UINT category, UINT textId, UINT flags, ...)
{
    va_list args;
    va_start(args, flags);
    // Same as AppMessageBoxV, plus the caption id; a caption that cannot be loaded leaves the
    // application's name as the title.
    int r = RunMessageBox(category, textId, flags, args, IDS_APPMSG_WARNING, IDS_APPMSG_ERROR, IDS_APPMSG_FATAL_ERROR,
                          IDS_APPMSG_QUIT_MODIFY_CONFIG, captionId);
    va_end(args);
    return r;
}

int LibMessageBoxV(HWND, UINT category, UINT textId, UINT flags, va_list args)
{
    // Library boxes get the error and warning prefixes, and a zero suffix category means they
    // never get a suffix.
    return RunMessageBox(category, textId, flags, args, IDS_CU_ERROR, IDS_CU_WARNING, 0, 0);
}

int LibMessageBox(HWND owner, UINT category, UINT textId, UINT flags, ...)
{
    va_list args;
    va_start(args, flags);
    int r = LibMessageBoxV(owner, category, textId, flags, args);
    va_end(args);
    return r;
}

BOOL LoadResourceText(LPCSTR lpszName, LPCSTR lpszType, CString& text)
{
    HINSTANCE hInst = AfxGetResourceHandle();
    if (!hInst)
        return FALSE;
    HRSRC hRes = ::FindResourceA(hInst, lpszName, lpszType);
    if (!hRes)
        return FALSE;
    HGLOBAL hData = ::LoadResource(hInst, hRes);
    const void* p = hData ? ::LockResource(hData) : nullptr;
    if (!p)
        return FALSE;
    // The resource bytes need not end in a zero, so the length comes from SizeofResource rather
    // than from a terminator.
    text = CString(static_cast<LPCSTR>(p), (int)::SizeofResource(hInst, hRes));
    return TRUE;
}

// ---------------------------------------------------------------------------
// C_MsgBoxEx

C_MsgBoxEx::C_MsgBoxEx(CWnd* pParentWnd)
    : m_nLeftMargin(10), m_nRightMargin(10), m_nTopMargin(10), m_nBottomMargin(7),
      m_nIconGap(10), m_nTextGap(7),
      m_nButtonMarginX(7), m_nButtonMarginY(4), m_nButtonGap(7), m_nMinButtonWidth(40)
{
    m_pParentWnd = pParentWnd;
    // The caption starts as the application's name, so SetCaption is needed only for another
    // title.
    m_strCaption = AfxGetAppName();
}

C_MsgBoxEx::~C_MsgBoxEx() {}

void C_MsgBoxEx::AddButton(UINT nID, BOOL bDefault, BOOL bEscape, LPCSTR lpszText)
{
    // Buttons keep the order they were added in, which is their left-to-right order in
    // LayoutControls. A later default or escape flag replaces an earlier one.
    m_buttons.push_back(BTNDATA{nID, CString(lpszText)});
    if (bDefault)
        m_nDefaultId = (int)nID;
    if (bEscape)
        m_nEscapeId = (int)nID;
}

void C_MsgBoxEx::AddButton(UINT nID, BOOL bDefault, BOOL bEscape, UINT nIDText)
{
    CString text;
    LoadText(nIDText == (UINT)-1 ? nID : nIDText, text);
    AddButton(nID, bDefault, bEscape, (LPCSTR)text);
}

BOOL C_MsgBoxEx::SetMessage(UINT nIDText)
{
    // Emptied first, so a failed load leaves no message rather than the previous one.
    m_strMessage.Empty();
    return LoadText(nIDText, m_strMessage);
}

BOOL C_MsgBoxEx::SetMessage(LPCSTR lpszText)
{
    m_strMessage = lpszText;
    return TRUE;
}

BOOL C_MsgBoxEx::SetMessageFromResource(LPCSTR lpszName, LPCSTR lpszType)
{
    m_strMessage.Empty();
    return LoadResourceText(lpszName, lpszType, m_strMessage);
}

BOOL C_MsgBoxEx::FormatMessageV(LPCSTR lpszFormat, va_list args)
{
    // A null format gives an empty message rather than a crash in FormatV.
    m_strMessage.FormatV(lpszFormat ? lpszFormat : "", args);
    return TRUE;
}

BOOL C_MsgBoxEx::FormatMessage(LPCSTR lpszFormat, ...)
{
    va_list args;
    va_start(args, lpszFormat);
    BOOL r = FormatMessageV(lpszFormat, args);
    va_end(args);
    return r;
}

BOOL C_MsgBoxEx::FormatMessage(UINT nIDFormat, ...)
{
    CString format;
    if (!LoadText(nIDFormat, format))
        return FALSE;
    va_list args;
    va_start(args, nIDFormat);
    BOOL r = FormatMessageV(format, args);
    va_end(args);
    return r;
}

BOOL C_MsgBoxEx::FormatMessageFromResource(LPCSTR lpszName, LPCSTR lpszType, ...)
{
    CString format;
    if (!LoadResourceText(lpszName, lpszType, format))
        return FALSE;
    va_list args;
    va_start(args, lpszType);
    BOOL r = FormatMessageV(format, args);
    va_end(args);
    return r;
}

void C_MsgBoxEx::SetIcon(HICON hIcon)
{
    m_hIcon = hIcon;
    // The size is reset before any check, so a null handle or a failing GetIconInfo leaves no icon
    // size for the layout.
    m_sizeIcon = CSize(0, 0);
    ICONINFO info = {};
    if (!hIcon || !::GetIconInfo(hIcon, &info))
        return;
    BITMAP bm = {};
    if (info.hbmColor && ::GetObjectA(info.hbmColor, sizeof bm, &bm))
        m_sizeIcon = CSize(bm.bmWidth, bm.bmHeight);
    else if (info.hbmMask && ::GetObjectA(info.hbmMask, sizeof bm, &bm))
        m_sizeIcon = CSize(bm.bmWidth, bm.bmHeight / 2);   // monochrome: mask over image
    // GetIconInfo hands back bitmap copies that the caller owns, so both are deleted whichever of
    // them was used for the size.
    if (info.hbmColor)
        ::DeleteObject(info.hbmColor);
    if (info.hbmMask)
        ::DeleteObject(info.hbmMask);
}

void C_MsgBoxEx::SetIcon(UINT nIDResource)
{
    SetIcon(::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(nIDResource)));
}

void C_MsgBoxEx::SetStandardIcon(LPCSTR lpszIconName)
{
    SetIcon(::LoadIconA(nullptr, lpszIconName));
}

INT_PTR C_MsgBoxEx::DoModal()
{
    // The dialog is built from the in-memory template, so no dialog resource is needed;
    // OnInitDialog sets the real title and size.
    InitModalIndirect(reinterpret_cast<LPCDLGTEMPLATE>(kTemplate), m_pParentWnd);
    ::MessageBeep(MB_ICONHAND);
    // Laid out and placed by its own code; deaf to the keys typed before it, as every box.
    vt::BoxGuard guard(nullptr);
    return CDialog::DoModal();
}

BOOL C_MsgBoxEx::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowText(m_strCaption);

    // Mapping 1000 by 1000 dialog units keeps three more digits than mapping one unit; DluX and
    // DluY divide by 1000 again. For example, a scale of 1500 pixels gives DluX(10) = 15.
    CRect units(0, 0, 1000, 1000);
    MapDialogRect(&units);
    m_nScaleX = units.Width();
    m_nScaleY = units.Height();

    // The message control must come first, because its measuring fills m_sizeText, and
    // LayoutControls sizes the whole box from that.
    CreateMessageControl();
    if (m_hIcon)
        CreateIconControl();
    CreateButtons();
    LayoutControls();

    // With no escape id, the system menu and its close button are taken off, because a close would
    // do nothing (see WM_CLOSE).
    if (m_nEscapeId == -1)
        ModifyStyle(WS_SYSMENU, 0, SWP_FRAMECHANGED);
    if (m_nDefaultId != -1) {
        if (HWND hDefault = ::GetDlgItem(m_hWnd, m_nDefaultId))
            ::SetFocus(hDefault);
        SetDefID((UINT)m_nDefaultId);
        // FALSE tells the dialog manager that focus has been set here; TRUE lets it focus the
        // first tab stop, which is the first button.
        return FALSE;
    }
    return TRUE;
}

void C_MsgBoxEx::CreateMessageControl()
{
    m_wndMessage.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_READONLY, CRect(0, 0, 0, 0), this, kMessageCtrlId);
    if (!m_wndMessage.m_hWnd)
        return;
    // The face colour makes the text look like part of the box rather than an edit field.
    m_wndMessage.SetBackgroundColor(FALSE, ::GetSysColor(COLOR_BTNFACE));
    m_wndMessage.SetFont(GetFont());
    if (m_bRtf) {
        StreamSource src = {&m_strMessage, FALSE};
        EDITSTREAM es = {};
        es.dwCookie = reinterpret_cast<DWORD_PTR>(&src);
        es.pfnCallback = MsgBoxStreamCallback;
        m_wndMessage.StreamIn(SF_RTF, es);
    } else {
        m_wndMessage.SetWindowText(vt::BoxText((LPCSTR)m_strMessage).c_str());
    }
    // With ENM_REQUESTRESIZE set, each RequestResize below sends EN_REQUESTRESIZE, and OnWndMsg
    // stores the wanted size in m_sizeText while the call runs.
    m_wndMessage.SetEventMask(ENM_REQUESTRESIZE);

    // The narrowest width at which the text is no taller than at half the screen width.
    int low = 0;
    // The search runs over widths from 0 to the screen width. Its first middle is half the screen
    // width, and the height measured there becomes the reference.
    int high = ::GetSystemMetrics(SM_CXSCREEN);
    int reference = -1;
    while (low < high) {
        int middle = (low + high) / 2;
        m_wndMessage.MoveWindow(0, 0, middle, 1, FALSE);
        CRect format(0, 0, middle, 1);
        m_wndMessage.SetRect(&format);
        m_wndMessage.RequestResize();
        // Each step shrinks the width while the text stays no taller than the reference, and grows
        // it once the text gets taller.
        if (reference < 0)
            reference = m_sizeText.cy;
        if (m_sizeText.cy <= reference)
            high = middle - 1;
        else
            low = middle + 1;
    }
}

void C_MsgBoxEx::CreateIconControl()
{
    m_wndIcon.Create(NULL, WS_CHILD | WS_VISIBLE | WS_DISABLED | SS_ICON, CRect(0, 0, 0, 0), this, kMessageCtrlId);
    m_wndIcon.SetIcon(m_hIcon);
}

void C_MsgBoxEx::CreateButtons()
{
    // The dialog's own font is selected into the DC, so the measured sizes match the font that
    // WM_SETFONT gives the buttons.
    HFONT hFont = GetFont();
    HDC hDC = ::GetDC(m_hWnd);
    HGDIOBJ hOld = ::SelectObject(hDC, hFont);
    // The minimum width is converted to pixels here; every button gets one common size, the widest
    // and tallest label plus the margins on both sides.
    int width = DluX(m_nMinButtonWidth);
    int height = 0;
    for (const BTNDATA& b : m_buttons) {
        // Measured as shown: a letter's "&" takes no room.
        RECT rc = {0, 0, 0, 0};
        ::DrawTextA(hDC, b.strText, b.strText.GetLength(), &rc, DT_CALCRECT | DT_SINGLELINE);
        width = std::max(width, (int)(rc.right - rc.left));
        height = std::max(height, (int)(rc.bottom - rc.top));
        // The control id is the command id, so GetDlgItem finds each button in LayoutControls and
        // a click arrives as WM_COMMAND with that id. Size 0 is a placeholder until the layout.
        HWND hButton = ::CreateWindowExA(0, "BUTTON", b.strText, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0, 0, 0,
                                         m_hWnd, (HMENU)(UINT_PTR)b.nID, AfxGetInstanceHandle(), nullptr);
        if (hButton)
            ::SendMessageA(hButton, WM_SETFONT, (WPARAM)hFont, FALSE);
    }
    ::SelectObject(hDC, hOld);
    ::ReleaseDC(m_hWnd, hDC);
    m_sizeButton = CSize(width + 2 * DluX(m_nButtonMarginX), height + 2 * DluY(m_nButtonMarginY));
}

void C_MsgBoxEx::LayoutControls()
{
    const int left = DluX(m_nLeftMargin), right = DluX(m_nRightMargin);
    const int top = DluY(m_nTopMargin), bottom = DluY(m_nBottomMargin);
    const int buttonGap = DluX(m_nButtonGap);

    // The content area is the text, plus the icon and its gap when there is an icon; the area is
    // as tall as the taller of the two.
    int areaWidth = m_sizeText.cx;
    int areaHeight = m_sizeText.cy;
    int iconPart = 0;
    if (m_hIcon) {
        iconPart = DluX(m_nIconGap) + m_sizeIcon.cx;
        areaWidth += iconPart;
        areaHeight = std::max(areaHeight, (int)m_sizeIcon.cy);
    }
    const int count = (int)m_buttons.size();
    // For example, 3 buttons 60 wide with a gap of 10 give 3*60 + 2*10 = 200 pixels.
    const int rowWidth = count * m_sizeButton.cx + (count > 0 ? (count - 1) * buttonGap : 0);
    const int clientWidth = std::max(areaWidth, rowWidth) + left + right;
    const int clientHeight = areaHeight + top + DluY(m_nTextGap) + m_sizeButton.cy + bottom;

    CRect window(0, 0, clientWidth, clientHeight);
    // CalcWindowRect adds the caption and frame, so the client area gets exactly the computed
    // size.
    CalcWindowRect(&window);
    SetWindowPos(NULL, 0, 0, window.Width(), window.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CenterWindow();

    if (m_wndIcon.m_hWnd)
        m_wndIcon.MoveWindow(left, top, m_sizeIcon.cx, m_sizeIcon.cy);
    if (m_wndMessage.m_hWnd) {
        // The text is centred in the space right of the icon. For example, clientWidth 300, text
        // 200 (202 with the 2 extra), margins 15 and no icon give (300-202-15+15)/2 = 49.
        int x = (clientWidth - (m_sizeText.cx + 2) - right + left + iconPart) / 2;
        m_wndMessage.MoveWindow(x, top, m_sizeText.cx + 2, m_sizeText.cy);
    }
    // The button row is centred, and each button's left edge moves one button width plus one gap
    // along.
    int x = (clientWidth - rowWidth) / 2;
    const int y = clientHeight - m_sizeButton.cy - bottom;
    for (const BTNDATA& b : m_buttons) {
        if (HWND hButton = ::GetDlgItem(m_hWnd, (int)b.nID))
            ::MoveWindow(hButton, x, y, m_sizeButton.cx, m_sizeButton.cy, TRUE);
        x += m_sizeButton.cx + buttonGap;
    }
}

bool C_MsgBoxEx::IsOwnButton(HWND hWnd) const
{
    // Only direct children count, and only if their id is one of the added buttons, so the message
    // control and the icon never qualify.
    if (!hWnd || ::GetParent(hWnd) != m_hWnd)
        return false;
    UINT id = (UINT)::GetDlgCtrlID(hWnd);
    for (const BTNDATA& b : m_buttons)
        if (b.nID == id)
            return true;
    return false;
}

BOOL C_MsgBoxEx::PreTranslateMessage(MSG* pMsg)
{
    // A message that BoxGuard reports as typed before the box is eaten before any key handling
    // below.
    if (vt::BoxGuard::TypedBefore(*pMsg))
        return TRUE;
    // Only key presses aimed at the box or at one of its children are handled here; all else goes
    // on to CDialog.
    if (pMsg->message == WM_KEYDOWN && m_hWnd && (pMsg->hwnd == m_hWnd || ::IsChild(m_hWnd, pMsg->hwnd))) {
        switch (pMsg->wParam) {
        case VK_RETURN: {
            HWND hFocus = ::GetFocus();
            // Enter answers with the focused button when that is one of the box's buttons, and
            // otherwise with the default id.
            if (IsOwnButton(hFocus))
                m_nDefaultId = ::GetDlgCtrlID(hFocus);
            EndDialog(m_nDefaultId);
            return TRUE;
        }
        case VK_ESCAPE:
        // VK_CANCEL is Ctrl+Break. Without an escape id both keys are still eaten, so they cannot
        // end the box.
        case VK_CANCEL:
            if (m_nEscapeId != -1)
                EndDialog(m_nEscapeId);
            return TRUE;
        default:
            break;
        }
    }
    return CDialog::PreTranslateMessage(pMsg);
}

BOOL C_MsgBoxEx::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    switch (message) {
    case WM_COMMAND: {
        // A control's command ends the box with its id; commands that come from no control
        // (the dialog manager's own IDCANCEL) count only for the box's buttons.
        UINT id = LOWORD(wParam);
        bool own = false;
        for (const BTNDATA& b : m_buttons)
            own = own || b.nID == id;
        // kMessageCtrlId is left out because the rich edit, and the icon that shares its id, must
        // never end the box.
        if (id != kMessageCtrlId && (lParam != 0 || own)) {
            EndDialog((int)id);
            *pResult = 0;
            return TRUE;
        }
        break;
    }
    case WM_CLOSE:
        // Without an escape id the close is eaten and the box stays open.
        if (m_nEscapeId != -1)
            EndDialog(m_nEscapeId);
        *pResult = 0;
        return TRUE;
    case WM_NOTIFY: {
        auto* hdr = reinterpret_cast<NMHDR*>(lParam);
        // Only the message control's resize request is taken, and the size is stored for the
        // measuring loop and the layout.
        if (hdr && hdr->idFrom == kMessageCtrlId && hdr->code == EN_REQUESTRESIZE) {
            const RECT& rc = reinterpret_cast<REQRESIZE*>(lParam)->rc;
            m_sizeText = CSize(rc.right - rc.left, rc.bottom - rc.top);
            *pResult = 0;
            return TRUE;
        }
        break;
    }
    default:
        break;
    }
    return CDialog::OnWndMsg(message, wParam, lParam, pResult);
}
