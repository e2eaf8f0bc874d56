#include "support/ui/DirDialog.h"
#include "files/Box.h"
#include "files/ChosenPath.h"
#include <shlobj.h>
#include <shlwapi.h>
#include <string>
#include <commctrl.h>
#include <dlgs.h>
#include <vector>

IMPLEMENT_DYNAMIC(C_DirDialog, CFileDialog)
IMPLEMENT_DYNAMIC(C_SelectOnlyFileDialog, CFileDialog)

BEGIN_MESSAGE_MAP(C_DirDialog, CFileDialog)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(C_SelectOnlyFileDialog, CFileDialog)
END_MESSAGE_MAP()

namespace {

// Control ids of the system's Explorer-style open dialog.
// The file name is an edit (0x480) in older templates, a combo box (0x47C) in newer ones; the
// list (0x460) is a placeholder for the shell's view (0x461) where there is one.
const int kFileNameEdit = 0x480;
const int kFileNameCombo = 0x47C;
const int kFileNameLabel = 0x442;
const int kFileTypeCombo = 0x470;
const int kFileTypeLabel = 0x441;
const int kFileList = 0x460;
const int kShellView = 0x461;

// The frame's procedure before ours; one folder chooser is open at a time.
WNDPROC g_pfnDirDialogFrameProc = nullptr;

// "*..*" matches no ordinary name, so the list shows only folders.
C_CUString InitialName(LPCSTR lpszDirectory)
{
    C_CUString dir(lpszDirectory);
    if (!dir.empty() && dir[dir.size() - 1] == '\\')
        return dir + "*..*";
    return dir + "\\*..*";
}

CRect ChildRectInFrame(HWND hFrame, int id)
{
    CRect r;
    HWND h = ::GetDlgItem(hFrame, id);
    if (h) {
        ::GetWindowRect(h, &r);
        ::MapWindowPoints(nullptr, hFrame, reinterpret_cast<POINT*>(&r), 2);
    }
    return r;
}

// The folder an item list names, whole at any length: the dialog's own answer to
// CDM_GETFOLDERPATH is held in MAX_PATH characters, and a longer folder came back cut.
// "" where the list names no folder on a disk.
std::string FolderOfIdList(LPCITEMIDLIST pidl)
{
    IShellFolder* pFolder = nullptr;
    if (!pidl || FAILED(::SHGetDesktopFolder(&pFolder)))
        return std::string();
    std::string path;
    for (LPCITEMIDLIST pItem = pidl; pFolder && pItem->mkid.cb;
         pItem = reinterpret_cast<LPCITEMIDLIST>(reinterpret_cast<const BYTE*>(pItem) + pItem->mkid.cb)) {
        // The item alone, ended as a list is.
        std::vector<BYTE> one(pItem->mkid.cb + sizeof(USHORT), 0);
        memcpy(one.data(), pItem, pItem->mkid.cb);
        auto pOne = reinterpret_cast<LPCITEMIDLIST>(one.data());
        // The first item on a disk by its full name (a drive's root, a server of the network or
        // its share: "\\server", "\\server\share"), each below it by its own.
        STRRET name = {};
        char szName[MAX_PATH] = "";
        const DWORD dwFlags = path.empty() ? SHGDN_FORPARSING : (SHGDN_INFOLDER | SHGDN_FORPARSING);
        if (SUCCEEDED(pFolder->GetDisplayNameOf(pOne, dwFlags, &name)) &&
            SUCCEEDED(::StrRetToBufA(&name, pOne, szName, sizeof szName))) {
            const bool bShare = szName[0] == '\\' && szName[1] == '\\';
            if (path.empty() || (bShare && path.compare(0, 2, "\\\\") == 0)) {
                // A share below its server may give its whole name too.
                if ((::IsCharAlphaA(szName[0]) && szName[1] == ':') || bShare)
                    path = szName;
            } else {
                if (path.back() != '\\')
                    path += '\\';
                path += szName;
            }
        }
        IShellFolder* pSub = nullptr;
        if (FAILED(pFolder->BindToObject(pOne, nullptr, IID_IShellFolder, reinterpret_cast<void**>(&pSub))))
            pSub = nullptr;
        pFolder->Release();
        pFolder = pSub;
    }
    if (pFolder)
        pFolder->Release();
    return path;
}

// The folder the dialog shows, whole.
std::string ShownFolder(HWND hFrame)
{
    std::string path;
    LRESULT nList = ::SendMessageA(hFrame, CDM_GETFOLDERIDLIST, 0, 0);
    if (nList > 0) {
        std::vector<BYTE> list((size_t)nList, 0);
        if (::SendMessageA(hFrame, CDM_GETFOLDERIDLIST, (WPARAM)list.size(), (LPARAM)list.data()) > 0)
            path = FolderOfIdList(reinterpret_cast<LPCITEMIDLIST>(list.data()));
    }
    if (!path.empty())
        return path;
    std::vector<char> folder(32768, 0);
    LRESULT n = ::SendMessageA(hFrame, CDM_GETFOLDERPATH, folder.size(), (LPARAM)folder.data());
    if (n > 0 && n <= (LRESULT)folder.size())
        return folder.data();
    return std::string();
}

} // namespace

C_DirDialog::C_DirDialog(LPCSTR lpszDirectory, CWnd* pParentWnd)
    : CFileDialog(TRUE, NULL, InitialName(lpszDirectory).c_str(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, NULL,
                  pParentWnd),
      m_strPath(lpszDirectory)
{
}

C_DirDialog::~C_DirDialog() {}

void C_DirDialog::OnInitDone()
{
    CWnd* pFrame = GetParent();
    if (!pFrame)
        return;
    HWND hFrame = pFrame->m_hWnd;
    for (int id : {kFileNameEdit, kFileNameCombo, kFileNameLabel, kFileTypeCombo, kFileTypeLabel})
        if (::GetDlgItem(hFrame, id))
            ::SendMessageA(hFrame, CDM_HIDECONTROL, (WPARAM)id, 0);

    CRect cancel = ChildRectInFrame(hFrame, IDCANCEL);
    CRect ok = ChildRectInFrame(hFrame, IDOK);
    if (HWND hOk = ::GetDlgItem(hFrame, IDOK))
        ::SetWindowPos(hOk, nullptr, cancel.left - ok.Width() - 4, cancel.top, 0, 0,
                       SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The list reaches down to 4 pixels above the buttons: the placeholder and the view shown.
    for (int id : {kFileList, kShellView}) {
        CRect list = ChildRectInFrame(hFrame, id);
        if (HWND hList = ::GetDlgItem(hFrame, id))
            ::SetWindowPos(hList, nullptr, 0, 0, list.Width(), std::abs(list.top - cancel.top + 4),
                           SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

    ::SendMessageA(hFrame, CDM_SETCONTROLTEXT, IDOK, (LPARAM) "Select");
    ::SetWindowTextA(hFrame, m_ofn.lpstrTitle && *m_ofn.lpstrTitle ? m_ofn.lpstrTitle : "Select Directory");

    g_pfnDirDialogFrameProc = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrA(hFrame, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&C_DirDialog::DirDialogFrameProc)));
}

LRESULT CALLBACK C_DirDialog::DirDialogFrameProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND && HIWORD(wParam) == 0 && LOWORD(wParam) == IDOK) {
        // The folder shown, asked of the dialog itself: the current directory does not follow it
        // everywhere. (A place that is no folder, such as My Computer, leaves the current one.)
        std::string folder = ShownFolder(hWnd);
        if (folder.empty()) {
            char szCurrent[MAX_PATH] = "";
            ::GetCurrentDirectoryA(MAX_PATH, szCurrent);
            folder = szCurrent;
        }
        C_CUString path(folder.c_str());
        // A drive root keeps its backslash ("C:\"), other folders have none.
        if (path.size() > 3 && path[path.size() - 1] == '\\')
            path.erase(path.size() - 1);
        else if (path.size() == 2 && path[1] == ':')
            path += "\\";
        // The framework's dialog is the frame's child that carries a C_DirDialog.
        C_DirDialog* pDlg = nullptr;
        for (HWND hChild = ::GetWindow(hWnd, GW_CHILD); hChild && !pDlg; hChild = ::GetWindow(hChild, GW_HWNDNEXT)) {
            CWnd* pWnd = CWnd::FromHandlePermanent(hChild);
            if (pWnd && pWnd->IsKindOf(RUNTIME_CLASS(C_DirDialog)))
                pDlg = static_cast<C_DirDialog*>(pWnd);
        }
        // The one check of a chosen path, over the dialog, which stays open where it is.
        std::string checked = path.c_str();
        if (pDlg && !pDlg->m_strNameInFolder.empty()) {
            if (checked.empty() || checked.back() != '\\')
                checked += '\\';
            checked += pDlg->m_strNameInFolder;
        }
        const std::string problem = vt::ChosenFileProblem(checked.c_str());
        if (!problem.empty()) {
            vt::ShowBox(hWnd, problem, "Error: ", MB_OK | MB_ICONERROR);
            return 0;
        }
        ::SetCurrentDirectoryA(path.c_str());
        if (pDlg)
            pDlg->m_strPath = path;
        ::EndDialog(hWnd, IDOK);
        return 0;
    }
    return ::CallWindowProcA(g_pfnDirDialogFrameProc, hWnd, message, wParam, lParam);
}

// ---------------------------------------------------------------------------
// C_SelectOnlyFileDialog

C_SelectOnlyFileDialog::C_SelectOnlyFileDialog(BOOL bOpenFileDialog, LPCSTR lpszDefExt, LPCSTR lpszFileName,
                                               DWORD dwFlags, LPCSTR lpszFilter, CWnd* pParentWnd)
    : CFileDialog(bOpenFileDialog, lpszDefExt, lpszFileName, dwFlags, lpszFilter, pParentWnd)
{
}

C_SelectOnlyFileDialog::~C_SelectOnlyFileDialog() {}

// The edit in which the file name is typed, in either kind of template.
HWND C_SelectOnlyFileDialog::FileNameEdit(HWND hFrame)
{
    if (HWND hEdit = ::GetDlgItem(hFrame, kFileNameEdit))
        return hEdit;
    HWND hCombo = ::GetDlgItem(hFrame, kFileNameCombo);
    if (!hCombo)
        return nullptr;
    if (HWND hEdit = (HWND)::SendMessageA(hCombo, CBEM_GETEDITCONTROL, 0, 0))
        return hEdit;
    return ::FindWindowExA(hCombo, nullptr, "Edit", nullptr);
}

void C_SelectOnlyFileDialog::OnInitDone()
{
    CWnd* pFrame = GetParent();
    HWND hEdit = pFrame ? FileNameEdit(pFrame->m_hWnd) : nullptr;
    if (hEdit)
        ::SendMessageA(hEdit, EM_SETREADONLY, TRUE, 0);
}

void C_SelectOnlyFileDialog::Reserved() {}
