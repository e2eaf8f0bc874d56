/*
 * Puts a "..." button beside a dialog's edit that opens a file or folder chooser and writes the
 * choice back into the edit; it also supplies the folder picker those edits use. Initialize
 * subclasses the edit, narrows it and creates a self-deleting button under an unused control id.
 * The button's click reaches the edit's OnBrowse through OnChildNotify, and the edit forwards its
 * enable, show and destroy messages to the button. Both browse forms test the edit's text with
 * IsFolder and FolderOf to choose where the chooser starts, and take a choice only once
 * vt::CheckChosenPath accepts it. TWKDirSelectDlg either runs an old-style file dialog with its
 * name and file controls hidden, or, when bit 0 of its style is clear, the program's folder
 * chooser.
 */
#include "framework/controls/dialogs/TWKBrowseEdit.h"
#include "framework/frames/TWKFileSystem.h"
#include "framework/frameworkres.h"
#include "files/ChosenPath.h"
#include "support/ui/DirDialog.h"
#include <dlgs.h>

namespace {
const int kButtonWidth = 25;   // the edit gives up one pixel more, as a gap

// The highest control id below 32768 that the dialog does not use yet.
UINT FreeControlId(CWnd* pParent)
{
    // Searches downward from 32767 and takes the first id with no control. When every id from
    // 32767 down to 2 is taken, 1 comes back without being checked.
    for (UINT id = 32767; id > 1; --id)
        if (!::GetDlgItem(pParent->GetSafeHwnd(), (int)id))
            return id;
    return 1;
}

} // namespace

// ---------------------------------------------------------------------------
// TWKBrowseButton

BOOL TWKBrowseButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // Only the click notification for this button's own id is taken. Returning TRUE keeps it from
    // the parent, so the dialog never sees a BN_CLICKED for the generated id.
    if (message == WM_COMMAND && LOWORD(wParam) == m_nID && HIWORD(wParam) == BN_CLICKED)
    {
        if (m_pEdit)
            m_pEdit->OnBrowse();
        if (pResult)
            *pResult = 0;
        return TRUE;
    }
    return FALSE;
}

void TWKBrowseButton::PostNcDestroy()
{
    // CreateButton allocates the button with new and keeps only a pointer to it, so the object
    // frees itself once its window is gone. It must never be created on the stack or as a member.
    delete this;
}

// ---------------------------------------------------------------------------
// TWKBrowseEditBase

BEGIN_MESSAGE_MAP(TWKBrowseEditBase, CEdit)
    ON_WM_ENABLE()
    ON_WM_SHOWWINDOW()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

TWKBrowseEditBase::~TWKBrowseEditBase()
{
    // Destroying the window runs PostNcDestroy, which deletes the button. m_pButton is not used
    // after this.
    if (m_pButton && ::IsWindow(m_pButton->m_hWnd))
        m_pButton->DestroyWindow();
}

BOOL TWKBrowseEditBase::Initialize(UINT nID, CWnd* pParent)
{
    HWND hEdit = ::GetDlgItem(pParent->GetSafeHwnd(), (int)nID);
    // The enabled state is read before subclassing, while the edit is still in its initial state.
    // OnEnable passes on only later changes, so without this the button would start enabled beside
    // a disabled edit.
    BOOL bEnabled = hEdit && ::IsWindowEnabled(hEdit);
    if (!SubclassDlgItem(nID, pParent))
        return FALSE;
    CreateButton();
    if (m_pButton)
        m_pButton->EnableWindow(bEnabled);
    return TRUE;
}

void TWKBrowseEditBase::CreateButton()
{
    CWnd* pParent = GetParent();
    if (!pParent)
        return;
    CRect rc;
    GetWindowRect(&rc);
    pParent->ScreenToClient(&rc);
    // rc still holds the edit's full rectangle. Example: left 10, width 200. The edit becomes
    // 10..184, one pixel is left as a gap, and the button gets 185..210, which is kButtonWidth
    // wide.
    MoveWindow(rc.left, rc.top, rc.Width() - (kButtonWidth + 1), rc.Height());
    CRect rcButton(rc.right - kButtonWidth, rc.top, rc.right, rc.bottom);

    UINT nID = FreeControlId(pParent);
    auto* pButton = new TWKBrowseButton(this, nID);
    // If Create fails there is no window, so PostNcDestroy never runs and the object has to be
    // deleted here.
    if (!pButton->Create("...", WS_CHILD | WS_VISIBLE | WS_TABSTOP, rcButton, pParent, nID))
    {
        delete pButton;
        return;
    }
    pButton->SetFont(GetFont(), FALSE);
    // Right after the edit in the tab order.
    pButton->SetWindowPos(this, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // m_pButton is set only after Create succeeds. On failure it stays null, and every forwarding
    // handler checks for null.
    m_pButton = pButton;
}

void TWKBrowseEditBase::OnEnable(BOOL bEnable)
{
    // The edit handles the change first; the button then follows it.
    Default();
    if (m_pButton && ::IsWindow(m_pButton->m_hWnd))
        m_pButton->EnableWindow(bEnable);
}

void TWKBrowseEditBase::OnShowWindow(BOOL bShow, UINT nStatus)
{
    Default();
    if (m_pButton && ::IsWindow(m_pButton->m_hWnd))
        m_pButton->ShowWindow(bShow ? SW_SHOW : SW_HIDE);
}

void TWKBrowseEditBase::OnDestroy()
{
    // The button goes before the edit does. The pointer is cleared because the button has already
    // deleted itself, so the destructor's check finds nothing to touch.
    if (m_pButton && ::IsWindow(m_pButton->m_hWnd))
        m_pButton->DestroyWindow();
    m_pButton = nullptr;
    Default();
}

BOOL TWKBrowseEditBase::IsFolder(CString& path)
{
    int n = path.GetLength();
    // Example: "c:\" loses its backslash and becomes "c:". The next test turns "c:" into "c:\*.*",
    // and FolderOf looks up "c:\", the drive's root. "c:\work\" becomes "c:\work". Empty text
    // gives FALSE.
    if (n > 0 && path[n - 1] == '\\')
        path = path.Left(n - 1);
    n = path.GetLength();
    if (n > 0 && path[n - 1] == ':')
        path += "\\*.*";
    // A drive's root is looked at as itself: "c:\*.*" names no single entry.
    DWORD attributes = ::GetFileAttributesA(FolderOf(path));
    return !path.IsEmpty() && attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

CString TWKBrowseEditBase::FolderOf(const CString& tested)
{
    int n = tested.GetLength();
    // Undoes only the form IsFolder builds. For "c:\*.*" (length 6), Left(3) gives "c:\". Any
    // other text comes back unchanged.
    if (n >= 4 && tested.Right(4) == "\\*.*")
        return tested.Left(n - 3);
    return tested;
}

// ---------------------------------------------------------------------------
// TWKBrowseDirEdit

TWKBrowseDirEdit::TWKBrowseDirEdit()
{
    m_strTitle = AfxLoadText(IDS_TWK_BROWSE_DIR_TITLE);
}

void TWKBrowseDirEdit::OnBrowse()
{
    CString path;
    GetWindowText(path);
    // Text that does not name an existing folder is dropped, so the picker opens at its own
    // default instead. IsFolder has already removed any trailing backslash from path.
    if (!path.IsEmpty() && !IsFolder(path))
        path.Empty();
    TWKDirSelectDlg dlg(m_wDirStyle, m_strTitle, FolderOf(path), GetParent());
    if (dlg.DoModal() == IDOK)
    {
        CString chosen;
        dlg.GetPath(chosen);
        // A folder the program cannot use is refused with why, and the box keeps its text.
        if (vt::CheckChosenPath(GetParent()->GetSafeHwnd(), chosen))
            SetWindowText(chosen);
    }
}

// ---------------------------------------------------------------------------
// TWKBrowseFileEdit

TWKBrowseFileEdit::TWKBrowseFileEdit() : m_strFilter("All files (*.*)|*.*||")
{
    m_strTitle = AfxLoadText(IDS_TWK_BROWSE_FILE_TITLE);
}

// With OFN_NOCHANGEDIR, the current folder is saved and restored around the dialog, because this
// method itself changes folders to open the dialog in one.
void TWKBrowseFileEdit::OnBrowse()
{
    TWKFileSystem fs;
    const bool keepFolder = (m_dwFlags & OFN_NOCHANGEDIR) != 0;
    CString saved;
    if (keepFolder)
        saved = fs.GetCurrentDirectory("");

    // m_strInitialFile takes precedence over the edit's text. The text is used only when
    // m_strInitialFile is empty.
    CString path = m_strInitialFile;
    if (path.IsEmpty())
        GetWindowText(path);
    if (!path.IsEmpty())
    {
        CString tested = path;
        // IsFolder changes only the copy in tested. A folder becomes the current folder and the
        // name is cleared, so the dialog starts inside that folder.
        if (IsFolder(tested))
        {
            // The dialog opens in the folder, with no name.
            fs.ChangeDirectory(FolderOf(tested));
            path.Empty();
        }
        else if (!fs.FileExists(path))
        {
            // A name that is neither a folder nor an existing file is dropped rather than offered
            // to the dialog.
            path.Empty();
        }
    }
    CFileDialog dlg(TRUE, m_strDefExt.IsEmpty() ? NULL : (LPCSTR)m_strDefExt, path, m_dwFlags, m_strFilter, this);
    dlg.m_ofn.lpstrTitle = m_strTitle.IsEmpty() ? NULL : (LPCSTR)m_strTitle;
    if (dlg.DoModal() == IDOK && vt::CheckChosenPath(GetParent()->GetSafeHwnd(), dlg.GetPathName()))
        SetWindowText(dlg.GetPathName());
    // The folder is restored only when one was saved. If GetCurrentDirectory returned nothing, the
    // folder is left as it is.
    if (keepFolder && !saved.IsEmpty())
        fs.ChangeDirectory(saved);
}

// ---------------------------------------------------------------------------
// TWKDirSelectDlg

const DWORD TWKDirSelectDlg::s_dwDefaultFlags =
    OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_SHOWHELP | OFN_ENABLETEMPLATE;
const char TWKDirSelectDlg::s_szFilter[] = "(nofiles)|NOFILES.$$$||";

TWKDirSelectDlg::TWKDirSelectDlg(LPCSTR lpszTitle, CWnd* pParent, LPCSTR lpszInitialDir)
    : CFileDialog(FALSE, NULL, NULL, s_dwDefaultFlags, s_szFilter, pParent)
{
    // This constructor always asks for the old-style dialog. Only the constructor that takes
    // wDirStyle can select the folder chooser.
    Construct(styleOldDialog, lpszTitle, lpszInitialDir, pParent);
}

TWKDirSelectDlg::TWKDirSelectDlg(WORD wDirStyle, LPCSTR lpszTitle, LPCSTR lpszInitialDir, CWnd* pParent)
    : CFileDialog(FALSE, NULL, NULL, s_dwDefaultFlags, s_szFilter, pParent)
{
    Construct(wDirStyle, lpszTitle, lpszInitialDir, pParent);
}

void TWKDirSelectDlg::Construct(WORD wDirStyle, LPCSTR lpszTitle, LPCSTR lpszInitialDir, CWnd* pParent)
{
    m_wDirStyle = wDirStyle;
    m_pParent = pParent;
    std::memset(m_szResult, 0, sizeof m_szResult);
    // Clearing OFN_EXPLORER keeps the dialog old-style, so the IDD_TWK_DIRSELECT template and the
    // control ids OnInitDialog hides apply.
    m_ofn.Flags &= ~OFN_EXPLORER;
    m_ofn.hInstance = AfxGetResourceHandle();
    m_ofn.lpTemplateName = MAKEINTRESOURCEA(IDD_TWK_DIRSELECT);
    m_ofn.lpstrFile = m_szResult;
    // The result goes into the member buffer m_szResult, and its whole size (260) is the limit.
    m_ofn.nMaxFile = sizeof m_szResult;
    SetTitle(lpszTitle);
    SetInitialDir(lpszInitialDir);
}

void TWKDirSelectDlg::SetTitle(LPCSTR lpszTitle)
{
    m_strTitle = lpszTitle ? lpszTitle : "";
    // m_ofn points into m_strTitle, so the string must outlive the dialog. NULL leaves the
    // dialog's own title.
    m_ofn.lpstrTitle = m_strTitle.IsEmpty() ? NULL : (LPCSTR)m_strTitle;
}

void TWKDirSelectDlg::SetInitialDir(LPCSTR lpszDir)
{
    m_strInitialDir = lpszDir ? lpszDir : "";
    m_ofn.lpstrInitialDir = m_strInitialDir.IsEmpty() ? NULL : (LPCSTR)m_strInitialDir;
}

WORD TWKDirSelectDlg::MergeDirStyle(WORD wCurrent, WORD wStyle)
{
    // Systems before version 4 have no folder browser.
    if (LOBYTE(LOWORD(::GetVersion())) < 4)
        return (WORD)((wCurrent & ~3) | styleOldDialog);
    return (WORD)((wCurrent & ~3) | wStyle);
}

WORD TWKDirSelectDlg::SetDirStyle(const WORD& wStyle)
{
    WORD old = m_wDirStyle;
    m_wDirStyle = MergeDirStyle(m_wDirStyle, wStyle);
    return old;
}

INT_PTR TWKDirSelectDlg::DoModal()
{
    if (m_wDirStyle & styleOldDialog)
        return CFileDialog::DoModal();
    CString path;
    if (!BrowseForFolder(path))
        return IDCANCEL;
    // m_szResult holds at most 259 characters plus the terminator; m_strBrowsed keeps the whole
    // path.
    lstrcpynA(m_szResult, path, (int)sizeof m_szResult);
    m_strBrowsed = path;
    // 0xFFFF marks "no file part", so GetPath does not cut the browsed folder.
    m_ofn.nFileOffset = 0xFFFF;
    m_ofn.nFileExtension = 0xFFFF;
    return IDOK;
}

BOOL TWKDirSelectDlg::OnInitDialog()
{
    CFileDialog::OnInitDialog();
    // Hides the old dialog's file name field, file list and file type controls. Only the folder
    // list and drive list stay visible.
    static const int hidden[] = { stc3, edt1, lst1, stc2, cmb1 };
    for (int id : hidden)
        if (CWnd* pWnd = GetDlgItem(id))
            pWnd->ShowWindow(SW_HIDE);
    // With a name in the hidden field, OK ends the dialog in the chosen folder.
    SetDlgItemText(edt1, AfxLoadText(IDS_TWK_DIRSELECT_NOCLOSE));
    if (CWnd* pList = GetDlgItem(lst2))
        pList->SetFocus();
    // FALSE because focus has already been set on the folder list (lst2).
    return FALSE;
}

void TWKDirSelectDlg::GetPath(CString& strPath) const
{
    strPath = m_strBrowsed.IsEmpty() ? CString(m_szResult) : m_strBrowsed;
    // The old-style dialog returns a folder plus a file name, and nFileOffset cuts it back to the
    // folder. Example: "c:\work\x.txt" with offset 8 gives "c:\work\".
    if (m_ofn.nFileOffset != 0xFFFF && m_ofn.nFileOffset <= strPath.GetLength())
        strPath = strPath.Left(m_ofn.nFileOffset);
}

BOOL TWKDirSelectDlg::BrowseForFolder(CString& strPath)
{
    // The program's one folder chooser: a folder it cannot use is refused with why while the
    // chooser stays open.
    CString strStart = m_strInitialDir.IsEmpty() ? TWKFileSystem().GetCurrentDirectory("") : m_strInitialDir;
    C_DirDialog dlg(strStart, m_pParent);
    if (!m_strTitle.IsEmpty())
        dlg.m_ofn.lpstrTitle = m_strTitle;
    // A cancel and an empty choice both count as no choice.
    if (dlg.DoModal() != IDOK || dlg.GetPath().empty())
        return FALSE;
    strPath = dlg.GetPath().c_str();
    // Example: "c:\work" becomes "c:\work\". A root such as "c:\" already ends in a backslash and
    // is left unchanged.
    if (strPath[strPath.GetLength() - 1] != '\\')
        strPath += '\\';
    return TRUE;
}
