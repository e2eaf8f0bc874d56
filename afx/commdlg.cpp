#include "afx/commdlg.h"
#include "afx/app.h"
#include "afx/focuscue.h"
#include "afx/module.h"
#include "files/Box.h"
#include "files/ChosenPath.h"
#include <commctrl.h>
#include <cstring>
#include <dlgs.h>
#include <vector>

IMPLEMENT_DYNAMIC(CFileDialog, CDialog)
IMPLEMENT_DYNAMIC(CFindReplaceDialog, CDialog)

namespace {
// The dialog being started on this thread, for hooks whose lParam does not
// lead back to it.
thread_local CDialog* t_pDlgInit = nullptr;

CDialog* AttachHooked(HWND hWnd, CDialog* pDlg)
{
    if (!pDlg)
        pDlg = t_pDlgInit;
    if (!pDlg)
        return nullptr;
    t_pDlgInit = nullptr;
    if (!pDlg->m_hWnd)
        pDlg->SubclassWindow(hWnd);
    return pDlg;
}

void CopyText(char* dst, size_t size, LPCSTR src)
{
    if (!src)
        src = "";
    std::strncpy(dst, src, size - 1);
    dst[size - 1] = 0;
}
} // namespace

// ---------------------------------------------------------------------------
// CFileDialog

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCSTR lpszDefExt, LPCSTR lpszFileName, DWORD dwFlags,
                         LPCSTR lpszFilter, CWnd* pParentWnd)
    : m_bOpenFileDialog(bOpenFileDialog)
{
    m_pParentWnd = pParentWnd;
    std::memset(&m_ofn, 0, sizeof m_ofn);
    m_ofn.lStructSize = sizeof m_ofn;
    m_ofn.Flags = dwFlags | OFN_ENABLEHOOK | OFN_EXPLORER;
    m_ofn.lpstrFile = m_szFileName;
    m_ofn.nMaxFile = sizeof m_szFileName;
    m_ofn.lpstrFileTitle = m_szFileTitle;
    m_ofn.nMaxFileTitle = sizeof m_szFileTitle;
    m_ofn.hInstance = AfxGetResourceHandle();
    m_ofn.lpfnHook = &CFileDialog::HookProc;
    m_ofn.lCustData = (LPARAM)this;
    if (lpszDefExt) {
        m_strDefExt = lpszDefExt;
        m_ofn.lpstrDefExt = m_strDefExt;
    }
    CopyText(m_szFileName, sizeof m_szFileName, lpszFileName);
    if (lpszFilter) {
        // "a|b|c|d||" becomes "a\0b\0c\0d\0\0".
        m_strFilter = lpszFilter;
        for (char& c : m_strFilter)
            if (c == '|')
                c = '\0';
        m_strFilter.push_back('\0');
        m_strFilter.push_back('\0');
        m_ofn.lpstrFilter = m_strFilter.c_str();
    }
}

UINT_PTR CALLBACK CFileDialog::HookProc(HWND hWnd, UINT message, WPARAM, LPARAM lParam)
{
    if (message != WM_INITDIALOG)
        return 0;
    auto* pofn = reinterpret_cast<OPENFILENAMEA*>(lParam);
    CDialog* pDlg = nullptr;
    if (pofn && pofn->lpfnHook == &CFileDialog::HookProc)
        pDlg = reinterpret_cast<CFileDialog*>(pofn->lCustData);
    pDlg = AttachHooked(hWnd, pDlg);
    if (auto* pFileDlg = dynamic_cast<CFileDialog*>(pDlg)) {
        ::GetWindowRect(::GetParent(hWnd), &pFileDlg->m_rcExplorerStart);
        ::SetWindowSubclass(::GetParent(hWnd), &CFileDialog::FrameProc, 0x46444C47, (DWORD_PTR)pFileDlg);
    }
    return pDlg ? (UINT_PTR)pDlg->HandleInitDialog() : TRUE;
}

namespace {
// The full path of a name typed or picked in a folder, as the system's dialog makes it.
std::string FullChosenPath(const std::string& folder, const std::string& name)
{
    if ((name.size() >= 2 && name[1] == ':') || name.compare(0, 2, "\\\\") == 0)
        return name;
    if (!name.empty() && (name[0] == '\\' || name[0] == '/'))
        return folder.substr(0, 2) + name;
    if (folder.empty() || folder.back() == '\\')
        return folder + name;
    return folder + "\\" + name;
}
} // namespace

BOOL CFileDialog::TakeChosen(HWND hFrame)
{
    HWND hName = ::GetDlgItem(hFrame, cmb13);
    if (!hName || !::IsWindowVisible(hName))
        hName = ::GetDlgItem(hFrame, edt1);
    int nText = hName ? ::GetWindowTextLengthA(hName) : 0;
    std::string text(nText + 1, '\0');
    if (nText)
        ::GetWindowTextA(hName, &text[0], nText + 1);
    text.resize(std::strlen(text.c_str()));
    // Several names come in quotes ("a.asm" "b.asm"); one name may come without.
    std::vector<std::string> names;
    if (text.find('"') != std::string::npos) {
        for (size_t open = text.find('"'); open != std::string::npos; open = text.find('"', open)) {
            size_t close = text.find('"', open + 1);
            if (close == std::string::npos)
                close = text.size();
            names.push_back(text.substr(open + 1, close - open - 1));
            open = close + 1;
            if (open >= text.size())
                break;
        }
    } else {
        size_t first = text.find_first_not_of(' '), last = text.find_last_not_of(' ');
        if (first != std::string::npos)
            names.push_back(text.substr(first, last - first + 1));
    }
    m_strChosen.clear();
    if (names.empty())
        return FALSE;
    std::string folder(32768, '\0');
    LRESULT n = ::SendMessageA(hFrame, CDM_GETFOLDERPATH, folder.size(), (LPARAM)&folder[0]);
    folder.resize(n > 0 ? std::strlen(folder.c_str()) : 0);
    BOOL bLong = FALSE;
    size_t nNeeded = 0;   // of the system's buffer
    if (names.size() == 1 || !(m_ofn.Flags & OFN_ALLOWMULTISELECT)) {
        std::string path = FullChosenPath(folder, names[0]);
        // A save adds the default extension to a name without one.
        size_t nSlash = path.find_last_of("\\/");
        if (!m_bOpenFileDialog && m_ofn.lpstrDefExt && *m_ofn.lpstrDefExt &&
            path.find('.', nSlash == std::string::npos ? 0 : nSlash) == std::string::npos)
            path += std::string(".") + m_ofn.lpstrDefExt;
        bLong = path.size() >= MAX_PATH;
        nNeeded = path.size() + ((m_ofn.Flags & OFN_ALLOWMULTISELECT) ? 2 : 1);
        m_strChosen = path;
        m_strChosen.push_back('\0');
    } else {
        m_strChosen = folder;
        m_strChosen.push_back('\0');
        for (const std::string& name : names) {
            bLong = bLong || FullChosenPath(folder, name).size() >= MAX_PATH;
            m_strChosen += name;
            m_strChosen.push_back('\0');
        }
    }
    m_strChosen.push_back('\0');
    if (!nNeeded)
        nNeeded = m_strChosen.size();
    return bLong || nNeeded > m_ofn.nMaxFile;
}

BOOL CFileDialog::TakeTypedWithoutDrive(HWND hFrame)
{
    if (m_bChosenKept)
        return FALSE;
    std::string taken = m_strChosen;   // at the OK button, for a buffer found too small after
    TakeChosen(hFrame);
    // One path, and its two closing NULs.
    if (m_strChosen.compare(0, 2, "\\\\") == 0 && std::strlen(m_strChosen.c_str()) + 2 == m_strChosen.size()) {
        m_bChosenKept = TRUE;
        return TRUE;
    }
    m_strChosen.swap(taken);
    return FALSE;
}

std::string CFileDialog::ChosenProblem() const
{
    POSITION pos = GetStartPosition();
    while (pos) {
        std::string problem = vt::ChosenFileProblem(GetNextPathName(pos));
        if (!problem.empty())
            return problem;
    }
    return std::string();
}

BOOL CFileDialog::RefuseChosen(HWND hFrame) const
{
    std::string problem = ChosenProblem();
    if (problem.empty())
        return FALSE;
    vt::ShowBox(hFrame, problem, "Error: ", MB_OK | MB_ICONERROR);
    return TRUE;
}

BOOL CFileDialog::ConfirmOverwrite(HWND hFrame) const
{
    if (!m_bAskOverwrite)
        return TRUE;
    const std::string path = (LPCSTR)GetPathName();
    const DWORD dwAttr = ::GetFileAttributesA(path.c_str());
    if (dwAttr == INVALID_FILE_ATTRIBUTES || (dwAttr & FILE_ATTRIBUTE_DIRECTORY))
        return TRUE;
    const std::string text = path + "\nThis file already exists. Do you want to replace it?";
    return vt::ShowBox(hFrame, text, "Confirm Save As", MB_YESNO | MB_ICONWARNING) == IDYES;
}

// The system's dialog holds a chosen path in MAX_PATH characters: a longer one failed it without
// a word (a full buffer reads as a Cancel), or overran it (Wine's ended the program). Such a
// choice is refused here with the reason, the dialog staying open in its folder; one the
// program can take (many names, more than the buffer holds) ends it, and DoModal hands it on.
LRESULT CALLBACK CFileDialog::FrameProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR uId,
                                        DWORD_PTR dwThis)
{
    auto* pThis = reinterpret_cast<CFileDialog*>(dwThis);
    if (message == WM_COMMAND && LOWORD(wParam) == IDOK && HIWORD(wParam) == BN_CLICKED) {
        if (pThis->TakeChosen(hWnd)) {
            pThis->m_bChosenKept = TRUE;
            if (pThis->RefuseChosen(hWnd)) {
                pThis->m_bChosenKept = FALSE;
                pThis->m_strChosen.clear();
                return 0;
            }
            return ::DefSubclassProc(hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        }
    } else if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
        pThis->m_strChosen.clear();
    } else if (message == WM_WINDOWPOSCHANGING && lParam &&
               (reinterpret_cast<const WINDOWPOS*>(lParam)->flags & SWP_HIDEWINDOW)) {
        // The system's dialog hides itself as it closes: the owner takes the keys first.
        vt::HandOverToOwner(hWnd);
    } else if (message == WM_NCDESTROY) {
        ::RemoveWindowSubclass(hWnd, &CFileDialog::FrameProc, uId);
    }
    return ::DefSubclassProc(hWnd, message, wParam, lParam);
}

INT_PTR CFileDialog::DoModal()
{
    if (m_hWnd)
        return -1;
    m_ofn.hwndOwner = GetModalOwner();
    m_ofn.Flags |= OFN_ENABLEHOOK;
    m_ofn.lpfnHook = &CFileDialog::HookProc;
    m_ofn.lCustData = (LPARAM)this;
    if (m_ofn.lpstrFileTitle)
        m_ofn.lpstrFileTitle[0] = 0;
    m_strChosen.clear();
    m_bChosenKept = FALSE;
    // The question before a file is replaced names the file: the system's does not.
    m_bAskOverwrite = !m_bOpenFileDialog && (m_ofn.Flags & OFN_OVERWRITEPROMPT);
    m_ofn.Flags &= ~(DWORD)(m_bAskOverwrite ? OFN_OVERWRITEPROMPT : 0);

    CDialog* pOld = t_pDlgInit;
    t_pDlgInit = this;
    BOOL ok;
    {
        vt::OwnerHandover handover;   // the system's dialog hides itself as it closes
        ok = m_bOpenFileDialog ? ::GetOpenFileNameA(&m_ofn) : ::GetSaveFileNameA(&m_ofn);
    }
    t_pDlgInit = pOld;
    if (m_bAskOverwrite)
        m_ofn.Flags |= OFN_OVERWRITEPROMPT;
    if (m_hWnd && !::IsWindow(m_hWnd))
        Detach();
    if (ok)
        return IDOK;
    // A buffer too small for what the user chose is no Cancel: the names taken at OK go on.
    if (!m_bChosenKept && ::CommDlgExtendedError() == FNERR_BUFFERTOOSMALL && !m_strChosen.empty())
        m_bChosenKept = TRUE;
    return m_bChosenKept ? IDOK : IDCANCEL;
}

const char* CFileDialog::Chosen(size_t* pSize) const
{
    if (m_bChosenKept) {
        *pSize = m_strChosen.size();
        return m_strChosen.c_str();
    }
    *pSize = m_ofn.lpstrFile ? m_ofn.nMaxFile : 0;
    return m_ofn.lpstrFile;
}

BOOL CFileDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)
        return FALSE;
    return CDialog::OnCommand(wParam, lParam);
}

BOOL CFileDialog::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    auto* pNotify = reinterpret_cast<OFNOTIFYA*>(lParam);
    LONG_PTR r = 0;
    switch (pNotify->hdr.code) {
    case CDN_INITDONE:
        // The platform's explorer dialog (this one's parent) is placed like any other
        // dialog: centred on its owner unless it has moved since it started.
        if (HWND hDlg = ::GetParent(m_hWnd))
            AfxCenterUnplacedDialog(hDlg, m_rcExplorerStart, 0);
        OnInitDone();
        break;
    case CDN_SELCHANGE:
        OnFileNameChange();
        break;
    case CDN_FOLDERCHANGE:
        OnFolderChange();
        break;
    case CDN_TYPECHANGE:
        OnTypeChange();
        break;
    case CDN_FILEOK:
        // Every name chosen in any file dialog passes the one check; a refused one keeps the
        // dialog open where it is, as the system's own checks do.
        if (HWND hFrame = ::GetParent(m_hWnd)) {
            const BOOL bTyped = TakeTypedWithoutDrive(hFrame);
            r = RefuseChosen(hFrame) || !ConfirmOverwrite(hFrame) || OnFileNameOK();
            // The dialog stays open: its next OK takes the name again.
            if (r && bTyped) {
                m_bChosenKept = FALSE;
                m_strChosen.clear();
            }
        }
        break;
    default:
        return CDialog::OnNotify(wParam, lParam, pResult);
    }
    // The window is subclassed, so what this message returns is the answer
    // (a nonzero CDN_FILEOK answer keeps the dialog open); the result slot
    // gets it too, for readers that look there.
    ::SetWindowLongPtrA(m_hWnd, DWLP_MSGRESULT, r);
    *pResult = r;
    return TRUE;
}

void CFileDialog::OnInitDone() {}
void CFileDialog::OnFileNameChange() {}
void CFileDialog::OnFolderChange() {}
void CFileDialog::OnTypeChange() {}
BOOL CFileDialog::OnFileNameOK() { return FALSE; }

CString CFileDialog::GetPathName() const
{
    size_t size = 0;
    const char* buf = Chosen(&size);
    return CString(buf ? buf : "");
}

CString CFileDialog::GetFileName() const
{
    CString path = GetPathName();
    int i = path.ReverseFind('\\');
    int j = path.ReverseFind('/');
    if (j > i)
        i = j;
    return i >= 0 ? path.Mid(i + 1) : path;
}

CString CFileDialog::GetFileExt() const
{
    CString name = GetFileName();
    int i = name.ReverseFind('.');
    return i >= 0 ? name.Mid(i + 1) : CString();
}

CString CFileDialog::GetFileTitle() const
{
    CString name = GetFileName();
    int i = name.ReverseFind('.');
    return i >= 0 ? name.Left(i) : name;
}

POSITION CFileDialog::GetStartPosition() const
{
    size_t size = 0;
    const char* buf = Chosen(&size);
    if (!buf || !buf[0])
        return nullptr;
    return reinterpret_cast<POSITION>(const_cast<char*>(buf));
}

CString CFileDialog::GetNextPathName(POSITION& pos) const
{
    size_t size = 0;
    const char* buf = Chosen(&size);
    const char* p = reinterpret_cast<const char*>(pos);
    if (!buf || !p) {
        pos = nullptr;
        return CString();
    }
    // Explorer style: the folder, then each name, NUL-separated, ending in
    // two NULs. The old style separates them with spaces (its names are
    // short names, without spaces).
    const bool explorer = (m_ofn.Flags & OFN_EXPLORER) != 0;
    const size_t len = std::strlen(buf);
    const size_t dirLen = explorer ? len : std::strcspn(buf, " ");
    bool multi = false;
    if (m_ofn.Flags & OFN_ALLOWMULTISELECT) {
        if (explorer)
            multi = dirLen + 1 < size && buf[dirLen + 1] != 0;
        else
            multi = buf[dirLen + std::strspn(buf + dirLen, " ")] != 0;
    }
    if (!multi) {
        // One file: the buffer holds its full path.
        pos = nullptr;
        return CString(buf);
    }
    if (p == buf)
        p = buf + dirLen + 1;   // the folder comes first; names follow
    const char* next;
    CString name;
    if (explorer) {
        name = p;
        next = p + std::strlen(p) + 1;
    } else {
        p += std::strspn(p, " ");
        size_t n = std::strcspn(p, " ");
        name = CString(p, (int)n);
        next = p + n;
        next += std::strspn(next, " ");
    }
    pos = *next ? reinterpret_cast<POSITION>(const_cast<char*>(next)) : nullptr;
    CString path(buf, (int)dirLen);
    if (path.GetLength() && path[path.GetLength() - 1] != '\\')
        path += '\\';
    return path + name;
}

// ---------------------------------------------------------------------------
// CFindReplaceDialog

UINT AfxGetFindReplaceMessage()
{
    static UINT msg = ::RegisterWindowMessageA(FINDMSGSTRINGA);
    return msg;
}

CFindReplaceDialog::CFindReplaceDialog()
{
    std::memset(&m_fr, 0, sizeof m_fr);
    m_fr.lStructSize = sizeof m_fr;
    m_fr.hInstance = AfxGetResourceHandle();
}

namespace {
// A template may hide the standard find and replace edits and take the texts
// in controls of its own; the system reads only its edits (and sends nothing
// while the find edit is empty), so they get the texts of the first and
// second visible edit or combo box before a button is handled.
void FillHiddenFindEdits(HWND hDlg)
{
    HWND hEdits[2] = {::GetDlgItem(hDlg, edt1), ::GetDlgItem(hDlg, edt2)};
    int nSource = 0;
    for (HWND h = ::GetWindow(hDlg, GW_CHILD); h && nSource < 2; h = ::GetWindow(h, GW_HWNDNEXT)) {
        if (h == hEdits[0] || h == hEdits[1] || !(::GetWindowLongA(h, GWL_STYLE) & WS_VISIBLE))
            continue;
        char cls[16] = "";
        ::GetClassNameA(h, cls, sizeof cls);
        if (lstrcmpiA(cls, "Edit") != 0 && lstrcmpiA(cls, "ComboBox") != 0)
            continue;
        HWND hTarget = hEdits[nSource++];
        if (!hTarget || (::GetWindowLongA(hTarget, GWL_STYLE) & WS_VISIBLE))
            continue;
        int n = ::GetWindowTextLengthA(h);
        std::string text(n + 1, '\0');
        ::GetWindowTextA(h, &text[0], n + 1);
        ::SetWindowTextA(hTarget, text.c_str());
    }
}
} // namespace

UINT_PTR CALLBACK CFindReplaceDialog::HookProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED &&
        (LOWORD(wParam) == IDOK || LOWORD(wParam) == psh1 || LOWORD(wParam) == psh2)) {
        FillHiddenFindEdits(hWnd);
        return 0;   // the system's procedure handles the button
    }
    if (message != WM_INITDIALOG)
        return 0;
    auto* pfr = reinterpret_cast<FINDREPLACEA*>(lParam);
    CDialog* pDlg = nullptr;
    if (pfr && pfr->lpfnHook == &CFindReplaceDialog::HookProc)
        pDlg = reinterpret_cast<CFindReplaceDialog*>(pfr->lCustData);
    pDlg = AttachHooked(hWnd, pDlg);
    // Centred over its owner as every dialog is; its own start may move it further.
    AfxPlaceDialog(hWnd);
    UINT_PTR result = pDlg ? (UINT_PTR)pDlg->HandleInitDialog() : TRUE;
    // The system's dialog is no framework dialog: its controls show the focus as theirs do.
    AfxShowFocusCues(hWnd);
    return result;
}

BOOL CFindReplaceDialog::Create(BOOL bFindDialogOnly, LPCSTR lpszFindWhat, LPCSTR lpszReplaceWith,
                                DWORD dwFlags, CWnd* pParentWnd)
{
    if (m_hWnd)
        return FALSE;
    AfxGetFindReplaceMessage();
    m_pParentWnd = pParentWnd;
    m_fr.lStructSize = sizeof m_fr;
    m_fr.Flags |= dwFlags | FR_ENABLEHOOK;
    m_fr.lpfnHook = &CFindReplaceDialog::HookProc;
    m_fr.lCustData = (LPARAM)this;
    CopyText(m_szFindWhat, sizeof m_szFindWhat, lpszFindWhat);
    CopyText(m_szReplaceWith, sizeof m_szReplaceWith, lpszReplaceWith);
    m_fr.lpstrFindWhat = m_szFindWhat;
    m_fr.wFindWhatLen = sizeof m_szFindWhat;
    m_fr.lpstrReplaceWith = m_szReplaceWith;
    m_fr.wReplaceWithLen = sizeof m_szReplaceWith;
    if (!m_fr.hInstance)
        m_fr.hInstance = AfxGetResourceHandle();
    m_fr.hwndOwner = pParentWnd->GetSafeHwnd();
    if (!m_fr.hwndOwner)
        m_fr.hwndOwner = AfxGetMainWnd()->GetSafeHwnd();
    if (!m_fr.hwndOwner)
        return FALSE;   // the notifications would have nowhere to go

    CDialog* pOld = t_pDlgInit;
    t_pDlgInit = this;
    HWND hWnd = bFindDialogOnly ? ::FindTextA(&m_fr) : ::ReplaceTextA(&m_fr);
    t_pDlgInit = pOld;
    if (hWnd && !m_hWnd)
        SubclassWindow(hWnd);
    return hWnd != nullptr;
}

CFindReplaceDialog* CFindReplaceDialog::GetNotifier(LPARAM lParam)
{
    auto* pfr = reinterpret_cast<FINDREPLACEA*>(lParam);
    if (!pfr || pfr->lpfnHook != &CFindReplaceDialog::HookProc)
        return nullptr;
    return reinterpret_cast<CFindReplaceDialog*>(pfr->lCustData);
}

LRESULT CFindReplaceDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_WINDOWPOSCHANGING && lParam &&
        (reinterpret_cast<const WINDOWPOS*>(lParam)->flags & SWP_HIDEWINDOW))
        vt::HandOverToOwner(m_hWnd);
    return CDialog::WindowProc(message, wParam, lParam);
}

BOOL CFindReplaceDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Cancel destroys the dialog: the window it came over takes the keys before it goes.
    if (LOWORD(wParam) == IDCANCEL)
        vt::HandOverToOwner(m_hWnd);
    if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)
        return FALSE;
    return CDialog::OnCommand(wParam, lParam);
}

void CFindReplaceDialog::PostNcDestroy()
{
    delete this;
}
