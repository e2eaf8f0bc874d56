// Adding files and managing sub-folders through the file view.
#include "ide/projects/IDEFileView.h"
#include "files/Box.h"
#include "files/SafeFile.h"
#include "ide/projects/IDEInputNameDlg.h"
#include "ide/projects/ProjectMgrPtr.h"
#include "afx/commdlg.h"
#include "support/config/CStringHelpers.h"
#include "files/ChosenPath.h"
#include "support/ui/DirDialog.h"
#include "resources/ideres.h"
#include <vector>

using namespace IDETreeCode;

using namespace FileViewText;

namespace {

// A missing list counts as empty, so callers can compare counts and loop over a folder's lists
// without testing each pointer first.
int CountOf(I_CUStringList* pList) { return pList ? pList->GetCount() : 0; }

}  // namespace

// Index -1 stands for the folder itself, and a folder that needs a sub-folder refuses files there.
// At folder level the limits are measured against the fullest sub-folder, found below. With
// sub-folders of 2, 5 and 5 files the first 5 wins (index 1), because only a strictly larger count
// replaces it. When all are empty the index stays -1 and no sub-folder is counted.
BOOL C_IDEFileView::CanAddFiles(I_PMFolder* pFolder, int nSubFolder)
{
    if (!pFolder || (nSubFolder == -1 && pFolder->RequiresSubFolder()))
        return FALSE;
    int nCompared = nSubFolder;
    if (nSubFolder == -1) {
        int nMost = 0;
        I_CUStringList* pSub = NULL;
        for (int i = 0; (pSub = pFolder->GetSubFolder(i)) != NULL; ++i)
            if (CountOf(pSub) > nMost) {
                nMost = CountOf(pSub);
                nCompared = i;
            }
    }
    I_CUStringList* pCompared = nCompared >= 0 ? pFolder->GetSubFolder(nCompared) : NULL;
    int nCount;
    CString strOnly;
    // With sub-folders, the count is the folder's own files plus the compared sub-folder's;
    // without them, it is all of the folder's files. strOnly keeps that one file when the count is
    // exactly 1.
    if (pFolder->HasSubFolders()) {
        nCount = CountOf(pFolder->GetFiles()) + CountOf(pCompared);
        if (nCount == 1)
            strOnly = CountOf(pFolder->GetFiles()) ? pFolder->GetFiles()->GetAt(0) : pCompared->GetAt(0);
    } else {
        nCount = CountOf(pFolder->GetAllFiles());
        if (nCount == 1)
            strOnly = pFolder->GetAllFiles()->GetAt(0);
    }
    CString strTarget = pFolder->GetTargetExt() ? pFolder->GetTargetExt() : "";
    // A folder holding just its target file takes nothing more; the extension is compared with
    // case ignored.
    if (nCount == 1 && !strTarget.IsEmpty() && ExtensionOf(strOnly).CompareNoCase(strTarget) == 0)
        return FALSE;
    // A maximum of 0 means no limit. The per-sub-folder limit below applies only when a given
    // sub-folder is asked about, and an index with no sub-folder behind it is refused.
    if (pFolder->GetMaxFiles() != 0 && nCount >= pFolder->GetMaxFiles())
        return FALSE;
    if (nSubFolder >= 0) {
        if (!pCompared)
            return FALSE;
        if (pFolder->GetMaxFilesPerSubFolder() != 0 && CountOf(pCompared) >= pFolder->GetMaxFilesPerSubFolder())
            return FALSE;
    }
    return TRUE;
}

BOOL C_IDEFileView::CanAddNewFile(I_PMFolder* pFolder, int nSubFolder)
{
    if (!CanAddFiles(pFolder, nSubFolder))
        return FALSE;
    // A folder that lists no source extensions allows new files. Otherwise at least one extension
    // must be a text extension (tested in upper case) or one the owner can edit as a resource.
    I_CUStringList* pExts = pFolder->GetSourceExts();
    if (CountOf(pExts) == 0)
        return TRUE;
    for (int i = 0; i < pExts->GetCount(); ++i) {
        CString strExt = pExts->GetAt(i);
        CString strUpper = strExt;
        strUpper.MakeUpper();
        if (IsTextFileExtension(strUpper, NULL) || (m_pOwner && m_pOwner->CanEditResource(strExt)))
            return TRUE;
    }
    return FALSE;
}

// Extensions match with case ignored, and ".*" among the source extensions takes every path that
// has an extension. A path with no extension, or with one the folder neither lists, has as
// default, nor has as target, stays in the list for the next folder.
BOOL C_IDEFileView::AddFilesToFolder(CStringList& paths, I_PMFolder* pFolder, int nSubFolder)
{
    if (!pFolder)
        return FALSE;
    I_CUStringList* pExts = pFolder->GetSourceExts();
    BOOL bAny = FALSE;
    for (int i = 0; i < CountOf(pExts); ++i)
        if (strcmp(pExts->GetAt(i), ".*") == 0)
            bAny = TRUE;
    CString strDefault = pFolder->GetDefaultExt() ? pFolder->GetDefaultExt() : "";
    CString strTarget = pFolder->GetTargetExt() ? pFolder->GetTargetExt() : "";
    C_CUStringList taken;
    int nSources = 0, nTargets = 0;
    for (POSITION pos = paths.GetHeadPosition(); pos;) {
        // GetNext moves pos on, so the current node's position is saved first; removing it then
        // does not disturb the walk.
        POSITION posThis = pos;
        CString strPath = paths.GetNext(pos);
        CString strExt = ExtensionOf(strPath);
        if (strExt.IsEmpty())
            continue;
        if (bAny || ListHasNoCase(pExts, strExt) || (!strDefault.IsEmpty() && strExt.CompareNoCase(strDefault) == 0))
            ++nSources;
        else if (!strTarget.IsEmpty() && strExt.CompareNoCase(strTarget) == 0)
            ++nTargets;
        else
            continue;
        taken.Add(strPath);
        paths.RemoveAt(posThis);
    }
    if (taken.GetCount() == 0)
        return FALSE;
    CString strName = pFolder->GetName();
    // With sources only, the folder checks its capacity for that many. A target must come alone:
    // one target with one source, or two targets, brings the warning. In both refusals the taken
    // paths are already gone from the caller's list.
    if (nTargets == 0) {
        if (!pFolder->CheckCapacity(nSources, nSubFolder)) {
            CString strText;
            strText.Format(AfxLoadText(IDS_FOLDER_LIMIT), (LPCSTR)strName, pFolder->GetMaxFiles());
            vt::ShowBox(MainWindow(), strText, AfxLoadText(IDS_CAPTION_WARNING), MB_OK | MB_ICONEXCLAMATION);
            return FALSE;
        }
    } else if (!pFolder->AcceptsTarget() || nSources > 0 || nTargets > 1) {
        CString strText;
        strText.Format(AfxLoadText(IDS_FOLDER_ONE_TARGET), (LPCSTR)strName);
        vt::ShowBox(MainWindow(), strText, AfxLoadText(IDS_CAPTION_WARNING), MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    CString strSub;
    BOOL bSub = FALSE;
    // The sub-folder index is turned into a name through the folder's list of sub-folder names. An
    // index past that list adds the files to the folder itself (NULL name).
    if (nSubFolder >= 0) {
        C_CUStringList names;
        GetFolderFileList(pFolder, &names);
        if (nSubFolder < names.GetCount()) {
            strSub = names.GetAt(nSubFolder);
            bSub = TRUE;
        }
    }
    // The project manager refuses files the project already lists: then nothing changed.
    return m_pOwner && m_pOwner->AddFilesToProject(&taken, strName, bSub ? (LPCSTR)strSub : NULL);
}

// ---- Filters: built in strings, so nothing is cut however long.

CString C_IDEFileView::FolderPattern(I_PMFolder* pFolder)
{
    // Example: source extensions ".c" and ".h" with default ".inc" give "*.c;*.h;*.inc". With no
    // source extensions the default alone gives "*.inc", or "*" when the default is empty too.
    CString strPattern;
    I_CUStringList* pExts = pFolder->GetSourceExts();
    for (int i = 0; i < CountOf(pExts); ++i) {
        strPattern += strPattern.IsEmpty() ? "*" : ";*";
        strPattern += pExts->GetAt(i);
    }
    CString strDefault = pFolder->GetDefaultExt() ? pFolder->GetDefaultExt() : "";
    if (strPattern.IsEmpty())
        strPattern = "*" + strDefault;
    else if (!strDefault.IsEmpty())
        strPattern += ";*" + strDefault;
    return strPattern;
}

// Entries follow the file dialog's "text|pattern|" form, and the whole filter ends with "||". Only
// folders that accept files at folder level appear. One folder gives its entry and its target
// entry. Several give the combined source and target patterns first, then each folder's entries.
// None leaves only "All files".
CString C_IDEFileView::BuildProjectFilter(I_PMProjectTree* pTree)
{
    CString strFolders, strTargets, strAllSources, strAllTargets;
    std::vector<CString> seenSources, seenTargets;
    // Each extension enters the combined pattern once, with case ignored: ".c" from one folder and
    // ".C" from another give a single "*.c".
    auto addOnce = [](std::vector<CString>& seen, CString& strAll, const CString& strExt) {
        for (const CString& s : seen)
            if (s.CompareNoCase(strExt) == 0)
                return;
        seen.push_back(strExt);
        strAll += strAll.IsEmpty() ? "*" : ";*";
        strAll += strExt;
    };
    int nFolders = 0;
    if (pTree) {
        pTree->ResetFolders();
        while (I_PMFolder* pFolder = pTree->GetNextFolder()) {
            if (!CanAddFiles(pFolder, -1))
                continue;
            ++nFolders;
            CString strPattern = FolderPattern(pFolder);
            CString strPair;
            strPair.Format("%s (%s)|%s|", pFolder->GetName(), (LPCSTR)strPattern, (LPCSTR)strPattern);
            strFolders += strPair;
            I_CUStringList* pExts = pFolder->GetSourceExts();
            for (int i = 0; i < CountOf(pExts); ++i)
                addOnce(seenSources, strAllSources, pExts->GetAt(i));
            if (pFolder->GetDefaultExt() && *pFolder->GetDefaultExt())
                addOnce(seenSources, strAllSources, pFolder->GetDefaultExt());
            CString strTarget = pFolder->GetTargetExt() ? pFolder->GetTargetExt() : "";
            if (!strTarget.IsEmpty()) {
                CString strTargetPair;
                strTargetPair.Format("%s-Target (*%s)|*%s|", pFolder->GetName(), (LPCSTR)strTarget,
                                     (LPCSTR)strTarget);
                strTargets += strTargetPair;
                addOnce(seenTargets, strAllTargets, strTarget);
            }
        }
    }
    CString strFilter;
    if (nFolders == 1) {
        strFilter = strFolders + strTargets;
    } else if (nFolders > 1) {
        if (!strAllTargets.IsEmpty())
            strFilter.Format("All source files (%s)|%s|All target files (%s)|%s|%s%s", (LPCSTR)strAllSources,
                             (LPCSTR)strAllSources, (LPCSTR)strAllTargets, (LPCSTR)strAllTargets,
                             (LPCSTR)strFolders, (LPCSTR)strTargets);
        else
            strFilter.Format("All source files (%s)|%s|%s", (LPCSTR)strAllSources, (LPCSTR)strAllSources,
                             (LPCSTR)strFolders);
    }
    return strFilter + "All files (*.*)|*.*||";
}

CString C_IDEFileView::BuildFolderFilter(I_PMFolder* pFolder)
{
    // Both branches end the filter with "||"; the target entry is offered only where the folder
    // accepts a target.
    CString strPattern = FolderPattern(pFolder);
    CString strFilter;
    strFilter.Format("Source Files (%s)|%s|", (LPCSTR)strPattern, (LPCSTR)strPattern);
    if (pFolder->AcceptsTarget()) {
        CString strTarget = pFolder->GetTargetExt() ? pFolder->GetTargetExt() : "";
        CString strPair;
        strPair.Format("Target File (*%s)|*%s||", (LPCSTR)strTarget, (LPCSTR)strTarget);
        strFilter += strPair;
    } else {
        strFilter += "|";
    }
    return strFilter;
}

CString C_IDEFileView::BuildNewFileFilter(I_PMFolder* pFolder)
{
    // There is one entry per source extension, in list order, so the dialog's 1-based filter index
    // picks the same extension in CheckNewFileName.
    CString strFilter;
    I_CUStringList* pExts = pFolder->GetSourceExts();
    for (int i = 0; i < CountOf(pExts); ++i) {
        CString strPair;
        strPair.Format("Source File (%s)|*%s|", pExts->GetAt(i), pExts->GetAt(i));
        strFilter += strPair;
    }
    return strFilter;
}

BOOL C_IDEFileView::RunFileDialog(CFileDialog& dlg, CStringList& paths)
{
    // Multi-select returns all chosen names in this buffer. nMaxFile is one below the size, which
    // keeps a final zero byte, and the vector lives until the dialog returns.
    std::vector<char> buffer(65536, 0);
    dlg.m_ofn.lpstrFile = buffer.data();
    dlg.m_ofn.nMaxFile = 65535;
    // The project's files are looked for where the project's last added file lay, else in its
    // own folder: not wherever the current folder was left.
    CString strProject = m_pOwner ? m_pOwner->GetProjectFolder() + m_pOwner->GetProjectName() : CString();
    CString strFolder = m_pOwner ? m_pOwner->GetProjectFolder() : CString();
    // The remembered folder is used only for the same project (path compared with case ignored)
    // and only while it is still an existing directory.
    if (!m_strAddedFolder.IsEmpty() && m_strAddedProject.CompareNoCase(strProject) == 0
        && (::GetFileAttributesA(m_strAddedFolder) & FILE_ATTRIBUTE_DIRECTORY)
        && ::GetFileAttributesA(m_strAddedFolder) != INVALID_FILE_ATTRIBUTES)
        strFolder = m_strAddedFolder;
    if (!strFolder.IsEmpty())
        dlg.m_ofn.lpstrInitialDir = strFolder;
    BOOL bOK = dlg.DoModal() == IDOK;
    if (bOK) {
        for (POSITION pos = dlg.GetStartPosition(); pos;) {
            CString strPath = dlg.GetNextPathName(pos);
            if (!vt::CheckChosenPath(MainWindow(), strPath))
                continue;
            // The blank rule looks only at the name after the last backslash, so blanks in folder
            // names pass. Refused paths are skipped one by one, and the others still go in.
            if ((m_dwOptions & IDEFILEVIEW_OPT_NO_BLANK) && strPath.Mid(strPath.ReverseFind('\\') + 1).Find(' ') >= 0) {
                vt::ShowBox(MainWindow(), AfxLoadText(IDS_NO_BLANK_NAME), AfxLoadText(IDS_CAPTION_ERROR), MB_OK | MB_ICONHAND);
                continue;
            }
            paths.AddTail(strPath);
            // The folder part is kept with its trailing backslash; each accepted path overwrites
            // it, so the last one wins.
            m_strAddedFolder = strPath.Left(strPath.ReverseFind('\\') + 1);
            m_strAddedProject = strProject;
        }
    }
    // Runs whether or not the dialog was confirmed.
    RestoreExpandedLabel();
    return bOK;
}

void C_IDEFileView::OnAddFilesToProject()
{
    // Without a context node, the command works on the root item's project.
    if (!m_hContext)
        m_hContext = GetRootItem();
    if (!m_hContext)
        return;
    // The project part of the item code counts from 1, while GetProjectTree counts from 0.
    I_PMProjectTree* pTree = GetProjectTree(ProjectOf(GetItemCode(m_hContext)) - 1);
    if (!pTree)
        return;
    CString strFilter = BuildProjectFilter(pTree);
    C_SelectOnlyFileDialog dlg(TRUE, NULL, NULL, OFN_HIDEREADONLY | OFN_ALLOWMULTISELECT | OFN_EXPLORER, strFilter,
                               AfxGetMainWnd());
    CStringList paths;
    if (RunFileDialog(dlg, paths))
        AddPathsToProject(paths, pTree);
}

BOOL C_IDEFileView::AddPathsToProject(CStringList& paths, I_PMProjectTree* pTree)
{
    // An empty list returns FALSE without reloading.
    if (paths.IsEmpty())
        return FALSE;
    // A folder that refuses the files it took drops them too: only its own answer says
    // whether anything went in.
    BOOL bAdded = FALSE;
    pTree->ResetFolders();
    // Folders are offered the paths in the tree's order, so when two folders take an extension,
    // the earlier one gets those paths.
    while (I_PMFolder* pFolder = pTree->GetNextFolder())
        if (AddFilesToFolder(paths, pFolder, -1))
            bAdded = TRUE;
    if (!paths.IsEmpty()) {
        C_CUStringList rest;
        for (POSITION pos = paths.GetHeadPosition(); pos;)
            rest.Add(paths.GetNext(pos));
        // The empty folder name puts the leftovers at the project's root.
        if (m_pOwner && m_pOwner->AddFilesToProject(&rest, "", NULL))
            bAdded = TRUE;
    }
    if (bAdded)
        AfterChange(TRUE);
    return bAdded;
}

void C_IDEFileView::OnAddFilesToFolder()
{
    int nSub = -1;
    I_PMFolder* pFolder = GetItemFolder(m_hContext, &nSub);
    if (!pFolder)
        return;
    DWORD dwFlags = OFN_HIDEREADONLY | OFN_EXPLORER;
    // A folder limited to one file gets a single-choice dialog.
    if (pFolder->GetMaxFiles() != 1)
        dwFlags |= OFN_ALLOWMULTISELECT;
    C_SelectOnlyFileDialog dlg(TRUE, NULL, NULL, dwFlags, BuildFolderFilter(pFolder), AfxGetMainWnd());
    CStringList paths;
    if (RunFileDialog(dlg, paths) && AddFilesToFolder(paths, pFolder, nSub))
        AfterChange(TRUE);
}

CString C_IDEFileView::CheckNewFileName(I_PMFolder* pFolder, const CString& strPath, int nFilterIndex)
{
    // As in RunFileDialog, the blank rule tests only the name part.
    CString strName = strPath.Mid(strPath.ReverseFind('\\') + 1);
    if ((m_dwOptions & IDEFILEVIEW_OPT_NO_BLANK) && strName.Find(' ') >= 0) {
        vt::ShowBox(MainWindow(), AfxLoadText(IDS_NO_BLANK_NAME), AfxLoadText(IDS_CAPTION_ERROR), MB_OK | MB_ICONHAND);
        return CString();
    }
    I_CUStringList* pExts = pFolder->GetSourceExts();
    CString strExt = ExtensionOf(strPath);
    if (strExt.IsEmpty()) {
        // The extension of the chosen filter entry (1-based), when the folder lists any. The
        // name with it passes the chooser's check again: the chooser saw it without.
        int nIndex = nFilterIndex >= 1 && nFilterIndex <= CountOf(pExts) ? nFilterIndex - 1 : 0;
        CString strWhole = CountOf(pExts) ? strPath + pExts->GetAt(nIndex) : strPath;
        return vt::CheckChosenPath(MainWindow(), strWhole) ? strWhole : CString();
    }
    // A typed extension must be one of the folder's, with case ignored.
    if (!ListHasNoCase(pExts, strExt)) {
        CString strText;
        strText.Format("Invalid file extension (%s).", (LPCSTR)strExt);
        vt::ShowBox(MainWindow(), strText, "", MB_OK);
        return CString();
    }
    return strPath;
}

void C_IDEFileView::OnNewFile()
{
    int nSub = -1;
    I_PMFolder* pFolder = GetItemFolder(m_hContext, &nSub);
    if (!pFolder)
        return;
    // The folder part of the item code counts from 1, and the manager takes it from 0.
    int nFolder = FolderOf(GetItemCode(m_hContext)) - 1;
    C_SelectOnlyFileDialog dlg(FALSE, NULL, NULL, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_EXPLORER,
                               BuildNewFileFilter(pFolder), AfxGetMainWnd());
    if (dlg.DoModal() != IDOK)
        return;
    CString strPath = CheckNewFileName(pFolder, dlg.GetPathName(), (int)dlg.m_ofn.nFilterIndex);
    if (strPath.IsEmpty())
        return;
    // CREATE_ALWAYS makes the file or empties an existing one; the dialog asked before
    // overwriting. The handle is closed at once, leaving an empty file for the manager to list.
    HANDLE hFile = ::CreateFileA(strPath, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (hFile == INVALID_HANDLE_VALUE) {
        const DWORD dwError = ::GetLastError();
        vt::ShowBox(MainWindow(), std::string(strPath) + "\nThe file could not be made.\n" + vt::SystemErrorText(dwError),
                    "Error: ", MB_OK | MB_ICONERROR);
        return;
    }
    ::CloseHandle(hFile);
    I_ProjectMgr* pMgr = GetMgr();
    C_CUStringList one;
    one.Add(strPath);
    // When the manager refuses, the empty file made above stays on disk and the view is left as it
    // was.
    if (!pMgr || !pMgr->AddNewFile(&one, nFolder, nSub))
        return;
    if (m_pOwner)
        m_pOwner->ReloadFileInfo();
    CString strUpper = ExtensionOf(strPath);
    strUpper.MakeUpper();
    // Only files with a text extension open in the editor after being added.
    if (IsTextFileExtension(strUpper, NULL) && m_pOwner)
        m_pOwner->OpenSourceFile(strPath);
    m_bModified = TRUE;
}

void C_IDEFileView::OnUpdateAddFilesToFolder(CCmdUI* pCmdUI)
{
    int nSub = -1;
    I_PMFolder* pFolder = GetItemFolder(m_hContext, &nSub);
    pCmdUI->Enable(CanAddFiles(pFolder, nSub));
}

void C_IDEFileView::OnUpdateAddFilesToProject(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(!IsEmpty());
}

void C_IDEFileView::OnUpdateNewFile(CCmdUI* pCmdUI)
{
    int nSub = -1;
    I_PMFolder* pFolder = GetItemFolder(m_hContext, &nSub);
    pCmdUI->Enable(CanAddNewFile(pFolder, nSub));
}

// ---- Sub-folders

void C_IDEFileView::OnAddSubFolder()
{
    // No sub-folder index is asked for: the new sub-folder goes into the context node's folder.
    I_PMFolder* pFolder = GetItemFolder(m_hContext, NULL);
    I_ProjectMgr* pMgr = GetMgr();
    if (!pFolder || !pMgr)
        return;
    C_IDEInputNameDlg dlg("Add Sub-Folder", "&Name of the new sub-folder", AfxGetMainWnd());
    if (dlg.DoModal() != IDOK)
        return;
    if (!C_IDEInputNameDlg::IsValidFolderName(dlg.m_strName)) {
        vt::ShowBox(MainWindow(), "Invalid SubFolder Name!", "FoldName error", MB_OK | MB_ICONHAND);
        return;
    }
    // The manager answers FALSE for a name the folder already has, which the message reports.
    if (!pMgr->AddSubFolder(pFolder->GetName(), dlg.m_strName)) {
        vt::ShowBox(MainWindow(), "SubFolder Name is exist in current folder", "FoldName",
                      MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    AfterChange(TRUE);
}

void C_IDEFileView::OnDeleteSubFolder()
{
    int nSub = -1;
    I_PMFolder* pFolder = GetItemFolder(m_hContext, &nSub);
    I_ProjectMgr* pMgr = GetMgr();
    // nSub below 0 means the context node is not a sub-folder, so this command and the two below
    // do nothing on folder or file nodes.
    if (!pFolder || !pMgr || nSub < 0)
        return;
    // The sub-folder is identified to the manager by the node's label.
    CString strSub = GetItemText(m_hContext);
    CString strText;
    strText.Format("Confirm: Really delete sub-folder '%s' from folder '%s' ?", (LPCSTR)strSub, pFolder->GetName());
    if (vt::ShowBox(MainWindow(), strText, "Delete Sub-Folder", MB_OKCANCEL) != IDOK)
        return;
    if (pMgr->DeleteSubFolder(pFolder->GetName(), strSub))
        AfterChange(TRUE);
}

void C_IDEFileView::OnActivateSubFolder()
{
    int nSub = -1;
    I_PMFolder* pFolder = GetItemFolder(m_hContext, &nSub);
    I_ProjectMgr* pMgr = GetMgr();
    if (!pFolder || !pMgr || nSub < 0)
        return;
    if (pMgr->SetActiveSubFolder(pFolder->GetName(), GetItemText(m_hContext))) {
        // Only the active sub-folder changed, so there is no reload; the tree is just repainted.
        AfterChange(FALSE);
        Invalidate();
    }
}

void C_IDEFileView::OnRenameSubFolder()
{
    int nSub = -1;
    I_PMFolder* pFolder = GetItemFolder(m_hContext, &nSub);
    I_ProjectMgr* pMgr = GetMgr();
    if (!pFolder || !pMgr || nSub < 0)
        return;
    CString strOld = GetItemText(m_hContext);
    C_IDEInputNameDlg dlg("Rename Sub-Folder", "&Name of the new sub-folder", AfxGetMainWnd());
    // The dialog starts with the current name, and the manager gets the new name even when it
    // equals the old one.
    dlg.m_strName = strOld;
    if (dlg.DoModal() != IDOK)
        return;
    if (!C_IDEInputNameDlg::IsValidFolderName(dlg.m_strName)) {
        vt::ShowBox(MainWindow(), "Invalid SubFolder Name!", "FoldName error", MB_OK | MB_ICONHAND);
        return;
    }
    if (pMgr->RenameSubFolder(pFolder->GetName(), strOld, dlg.m_strName))
        AfterChange(TRUE);
}
