/*
 * The tree view for project files: rows are the project, its folders, sub-folders and files, and
 * each row carries a packed item code read back through KindOf, ProjectOf, FolderOf, SubFolderOf
 * and FileOf, whose indices are 1-based (callers subtract 1). Mouse, key and context-menu handlers
 * first store the row acted on in m_hContext, and the command handlers (open, remove, add) read
 * it, so it must be set before any command runs. Context menus are built per row kind from the
 * project manager's folder object. Removals and AfterChange set m_bModified and ask the owner to
 * reload the file info, which rebuilds the nodes. Painting marks the active sub-folder in red.
 */
#include "ide/projects/IDEFileView.h"
#include <utility>
#include "ide/projects/IDEInputNameDlg.h"
#include "ide/projects/ProjectMgrPtr.h"
#include "afx/commdlg.h"
#include "framework/controls/menus/TWKBmpMenuPlugIn.h"
#include "framework/controls/list/TWKListEdit.h"
#include "support/config/CStringHelpers.h"
#include "support/ui/DirDialog.h"
#include "resources/ideres.h"

using namespace IDETreeCode;

// Routes window messages and the context-menu command IDs to the handlers in this view.
BEGIN_MESSAGE_MAP(C_IDEFileView, C_IDETreeCtrl)
    ON_WM_CREATE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_KEYDOWN()
    ON_WM_CONTEXTMENU()
    ON_COMMAND(ID_FILEVIEW_OPEN, OnOpenFile)
    ON_COMMAND(ID_FILEVIEW_REMOVE, OnRemoveFiles)
    ON_COMMAND(ID_FILEVIEW_ADD_TO_FOLDER, OnAddFilesToFolder)
    ON_COMMAND(ID_FILEVIEW_ADD_TO_PROJECT, OnAddFilesToProject)
    ON_COMMAND(ID_FILEVIEW_NEW_FILE, OnNewFile)
    ON_COMMAND(ID_FILEVIEW_ADD_SUBFOLDER, OnAddSubFolder)
    ON_COMMAND(ID_FILEVIEW_DELETE_SUBFOLDER, OnDeleteSubFolder)
    ON_COMMAND(ID_FILEVIEW_ACTIVATE_SUBFOLDER, OnActivateSubFolder)
    ON_COMMAND(ID_FILEVIEW_RENAME_SUBFOLDER, OnRenameSubFolder)
    ON_UPDATE_COMMAND_UI(ID_FILEVIEW_ADD_TO_FOLDER, OnUpdateAddFilesToFolder)
    ON_UPDATE_COMMAND_UI(ID_FILEVIEW_ADD_TO_PROJECT, OnUpdateAddFilesToProject)
    ON_UPDATE_COMMAND_UI(ID_FILEVIEW_NEW_FILE, OnUpdateNewFile)
END_MESSAGE_MAP()

CString FileViewText::ExtensionOf(const CString& strName)
{
    // Takes the text from the last dot, but only when that dot lies after the last backslash, so
    // the directory part is never mistaken for an extension: "dir\\x.cpp" gives ".cpp", "a.b\\c"
    // gives empty (dot at 1, slash at 3), and a name with neither dot nor slash gives empty
    // because -1 > -1 is false.
    int nSlash = strName.ReverseFind('\\');
    int nDot = strName.ReverseFind('.');
    return nDot > nSlash ? strName.Mid(nDot) : CString();
}

BOOL FileViewText::ListHasNoCase(I_CUStringList* pList, const CString& strText)
{
    // Case-insensitive membership test; a NULL list counts as empty and gives FALSE.
    for (int i = 0, n = pList ? pList->GetCount() : 0; i < n; ++i)
        if (strText.CompareNoCase(pList->GetAt(i)) == 0)
            return TRUE;
    return FALSE;
}

HWND FileViewText::MainWindow()
{
    // NULL when the application has no main window yet.
    CWnd* pMain = AfxGetMainWnd();
    return pMain ? pMain->GetSafeHwnd() : NULL;
}

using namespace FileViewText;

C_IDEFileView::C_IDEFileView(I_IDETreeOwner* pOwner) : C_IDETreeCtrl(pOwner) {}

C_IDEFileView::~C_IDEFileView() {}

int C_IDEFileView::OnCreate(LPCREATESTRUCT lpcs)
{
    // A failed base creation returns -1 before the image list is loaded, which aborts the window.
    if (C_IDETreeCtrl::OnCreate(lpcs) == -1)
        return -1;
    InitImageList(IDB_PROJECT_TREE, 10, 8);
    return 0;
}

void C_IDEFileView::Reset()
{
    // Clearing the tree also resets the modified flag, so a fresh load starts unmodified.
    ClearTree();
    m_bModified = FALSE;
}

void C_IDEFileView::EnableTips(BOOL bEnable)
{
    EnableLabelTips(bEnable);
}

void C_IDEFileView::SelectAll()
{
    // Walks each top-level row and selects its whole subtree.
    for (HTREEITEM h = GetRootItem(); h; h = GetNextSiblingItem(h))
        SelectSubtree(h);
}

// ---- Locations

void C_IDEFileView::GetItemLocation(HTREEITEM hItem, CString& strFolder, CString& strSubFolder, CString& strPath)
{
    // Two modes picked by strPath. Empty: the location is read from hItem and its folder.
    // Non-empty: hItem is ignored and the tree is searched for the file name.
    if (strPath.IsEmpty()) {
        if (!hItem)
            return;
        int nSub = -1;
        // Only rows whose parent maps to a folder are resolved; otherwise the outputs stay
        // untouched.
        I_PMFolder* pFolder = GetItemFolder(GetParentItem(hItem), NULL) ? GetItemFolder(hItem, &nSub) : NULL;
        if (!pFolder)
            return;
        strFolder = pFolder->GetName();
        strSubFolder = pFolder->GetSubFolderName(nSub);
        char szPath[PM_PATH_SIZE] = "";
        // FileOf is 1-based in the item code, so 1 is subtracted to get the folder's file index.
        pFolder->GetFilePath(nSub, FileOf(GetItemCode(hItem)) - 1, szPath);
        // Forces termination in case GetFilePath filled the whole buffer.
        szPath[PM_PATH_SIZE - 1] = 0;
        strPath = szPath;
        return;
    }
    // strFolder is cleared so a failed search reads as empty; strSubFolder is left as the caller
    // passed it.
    strFolder.Empty();
    // Only the name after the last backslash is compared; with no backslash ReverseFind gives -1
    // and the whole string is used.
    CString strName = strPath.Mid(strPath.ReverseFind('\\') + 1);
    HTREEITEM hProject = GetRootItem();
    // Searches two levels below the first root row. A child matches by its own label or by one of
    // its children's labels, and the first match wins, so a name present in two folders resolves
    // to the earlier one.
    for (HTREEITEM hFolder = hProject ? GetChildItem(hProject) : NULL; hFolder; hFolder = GetNextSiblingItem(hFolder))
        for (HTREEITEM hChild = GetChildItem(hFolder); hChild; hChild = GetNextSiblingItem(hChild)) {
            BOOL bFound = strName.CompareNoCase(GetItemText(hChild)) == 0;
            for (HTREEITEM h = GetChildItem(hChild); h && !bFound; h = GetNextSiblingItem(h))
                bFound = strName.CompareNoCase(GetItemText(h)) == 0;
            if (bFound) {
                strFolder = GetItemText(hFolder);
                // When the matching row is the direct child itself, strSubFolder receives that
                // row's own label.
                strSubFolder = GetItemText(hChild);
                return;
            }
        }
}

void C_IDEFileView::GetContextItemLocation(CString& strFolder, CString& strSubFolder, CString& strPath)
{
    GetItemLocation(m_hContext, strFolder, strSubFolder, strPath);
}

// Leaves both outputs unchanged when the context row has no folder, and leaves strSubFolder
// unchanged when nSub stays negative.
void C_IDEFileView::GetContextFolderNames(CString& strFolder, CString& strSubFolder)
{
    int nSub = -1;
    I_PMFolder* pFolder = GetItemFolder(m_hContext, &nSub);
    if (!pFolder)
        return;
    strFolder = pFolder->GetName();
    if (nSub >= 0)
        strSubFolder = pFolder->GetSubFolderName(nSub);
}

// TRUE only when the caret row's folder can compile and the label's extension, dot included, is
// one of the folder's source extensions, compared case-insensitively.
BOOL C_IDEFileView::IsSelectedFileCompilable()
{
    HTREEITEM hCaret = GetSelectedItem();
    I_PMFolder* pFolder = GetItemFolder(hCaret, NULL);
    if (!pFolder || !pFolder->CanCompile())
        return FALSE;
    CString strLabel = GetItemText(hCaret);
    int nDot = strLabel.ReverseFind('.');
    return nDot >= 0 && ListHasNoCase(pFolder->GetSourceExts(), strLabel.Mid(nDot));
}

void C_IDEFileView::OpenIncludedFile(int nIndex)
{
    // nIndex is the position i used for ID_FILEVIEW_INCLUDED_FIRST + i. m_includedFiles is filled
    // while the context menu is built, and out-of-range indices are ignored.
    if (nIndex >= 0 && nIndex < m_includedFiles.GetCount() && m_pOwner)
        m_pOwner->OpenFileAtRecord(m_includedFiles.GetAt(nIndex), NULL, FALSE);
}

// ---- Mouse and keys

void C_IDEFileView::UpdateFolderImage(HTREEITEM hItem)
{
    // Only folder and sub-folder rows swap icons, following their expanded state. It is called
    // after the base click handlers, which may have toggled expansion.
    Kind kind = KindOf(GetItemCode(hItem));
    if (hItem && (kind == Folder || kind == SubFolder)) {
        int nImage = IsItemExpanded(hItem) ? IDETREE_IMAGE_FOLDER_OPEN : IDETREE_IMAGE_FOLDER;
        SetItemImage(hItem, nImage, nImage);
    }
}

void C_IDEFileView::OnLButtonDown(UINT nFlags, CPoint point)
{
    UINT nHit = 0;
    // The hit row is recorded before the base handler changes the selection; the rest of the
    // handler uses the local copy.
    m_hContext = HitTest(point.x, point.y, &nHit);
    HTREEITEM hContext = m_hContext;
    TWKTreeBaseC::OnLButtonDown(nFlags, point);
    UpdateFolderImage(hContext);
    // Rows under a folder publish the selected item's path; any other click clears it.
    if (hContext && GetItemFolder(GetParentItem(hContext), NULL)) {
        CString strFolder, strSub;
        m_strSelectedPath.Empty();
        GetItemLocation(GetSelectedItem(), strFolder, strSub, m_strSelectedPath);
        CWnd* pMain = AfxGetMainWnd();
        if (!m_strSelectedPath.IsEmpty() && pMain)
            pMain->SendMessage(WM_USER + 100, 5, (LPARAM)(LPCSTR)m_strSelectedPath);
    } else {
        m_strSelectedPath.Empty();
    }
}

void C_IDEFileView::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    UINT nHit = 0;
    m_hContext = HitTest(point.x, point.y, &nHit);
    HTREEITEM hContext = m_hContext;
    // Only file rows whose upper-cased extension is a text-file extension open on double-click;
    // other rows just reach the base handler.
    if (hContext && KindOf(GetItemCode(hContext)) == File) {
        CString strExt = ExtensionOf(GetItemText(hContext));
        strExt.MakeUpper();
        if (!strExt.IsEmpty() && IsTextFileExtension(strExt, NULL)) {
            OnOpenFile();
            // The file is open: its row's long label goes, though the pointer rests on it.
            if (TWKListTip* pTip = GetListTip())
                pTip->HideUntilMoved();
        }
    }
    // The base handler runs after opening, and the folder icon is refreshed after it because it
    // may toggle expansion.
    TWKTreeBaseC::OnLButtonDblClk(nFlags, point);
    UpdateFolderImage(hContext);
}

void C_IDEFileView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    HTREEITEM hFirst = GetFirstSelectedItem();
    // With nothing selected the key is dropped without reaching the base handler.
    if (!hFirst)
        return;
    m_hContext = hFirst;
    // Both the virtual key and the scan code in the low byte of nFlags must match for Delete or
    // Insert to act.
    UINT nScan = nFlags & 0xFF;
    if (nChar == VK_DELETE && nScan == 0x53) {
        OnRemoveFiles();
    } else if (nChar == VK_INSERT && nScan == 0x52) {
        switch (KindOf(GetItemCode(hFirst))) {
        case File:
            // Insert on a file adds to its parent folder, by retargeting m_hContext before the
            // shared handler reads it.
            m_hContext = GetParentItem(hFirst);
            OnAddFilesToFolder();
            break;
        case Folder:
        case SubFolder:
            OnAddFilesToFolder();
            break;
        case Project:
            OnAddFilesToProject();
            break;
        }
    }
    // Every key that gets past the selection check also reaches the list base handler.
    TWKListBaseC::OnKeyDown(nChar, nRepCnt, nFlags);
}

void C_IDEFileView::OnOpenFile()
{
    // Opens the path of the row stored by the last click, key or context menu.
    if (m_hContext && m_pOwner)
        m_pOwner->OpenFileAtRecord(GetItemPath(m_hContext), NULL, FALSE);
}

// ---- Context menus

CMenu* C_IDEFileView::BuildContextMenu(HTREEITEM hItem)
{
    // The caller owns the returned menu. NULL means there is no row or nothing was added.
    if (!hItem)
        return NULL;
    DWORD dwCode = GetItemCode(hItem);
    // ProjectOf is 1-based; pTree may be NULL, and then the object-kind check below is skipped.
    I_PMProjectTree* pTree = GetProjectTree(ProjectOf(dwCode) - 1);
    CMenu* pMenu = new CMenu;
    pMenu->CreatePopupMenu();
    auto count = [&]() { return pMenu->GetMenuItemCount(); };
    // Only file actions are told to the project manager, with their file; sub-folder and folder
    // actions have no file to tell.
    auto addActions = [&](I_CUStringList* pActions, UINT nFirst, const CString& strFolder, const CString* pPath) {
        int n = pActions ? pActions->GetCount() : 0;
        if (n == 0)
            return FALSE;
        if (count() > 0)
            pMenu->AppendMenu(MF_SEPARATOR);
        int nFirstPos = count();
        for (int i = 0; i < n; ++i) {
            pMenu->AppendMenu(MF_STRING, nFirst + i, pActions->GetAt(i));
            if (m_pOwner && pPath)
                m_pOwner->NotifyMenuEntry(pMenu, nFirst + i, strFolder, *pPath, i);
        }
        // The project manager names the actions: each gets a letter the menu leaves free.
        TWKGiveMnemonics(pMenu->m_hMenu, nFirstPos, count() - 1);
        return TRUE;
    };
    int nSub = -1;
    I_PMFolder* pFolder = GetItemFolder(hItem, &nSub);
    switch (KindOf(dwCode)) {
    case File: {
        CString strPath = GetItemPath(hItem);
        CString strExt = ExtensionOf(GetItemText(hItem));
        CString strUpper = strExt;
        strUpper.MakeUpper();
        // Text files get Open. In object-kind projects any other file stops here, before Remove is
        // offered, so an empty menu ends as NULL.
        if (!strExt.IsEmpty() && IsTextFileExtension(strUpper, NULL))
            pMenu->AppendMenu(MF_STRING, ID_FILEVIEW_OPEN, "&Open");
        else if (pTree && pTree->GetProjectKind() == PM_KIND_OBJ)
            break;
        // The extension keeps its case here, since ListHasNoCase compares without case.
        if (pFolder && !strExt.IsEmpty() && ListHasNoCase(pFolder->GetSourceExts(), strExt)) {
            if (pFolder->CanCompile()) {
                pMenu->AppendMenu(MF_STRING, ID_PROJECT_COMPILE, "Com&pile");
                // The list is refreshed on each build and outlives the menu, so OpenIncludedFile
                // can index it after a pick.
                m_includedFiles.RemoveAll();
                if (m_pOwner)
                    m_pOwner->GetIncludedFiles(strPath, &m_includedFiles);
                if (m_includedFiles.GetCount() > 0) {
                    CMenu sub;
                    sub.CreatePopupMenu();
                    // At most 2048 entries, keeping the IDs inside their block.
                    for (int i = 0; i < m_includedFiles.GetCount() && i < 2048; ++i)
                        sub.AppendMenu(MF_STRING, ID_FILEVIEW_INCLUDED_FIRST + i, m_includedFiles.GetAt(i));
                    TWKGiveMnemonics(sub.m_hMenu, 0, (int)sub.GetMenuItemCount() - 1);
                    // Detach hands the HMENU to the parent popup, so the local CMenu's destructor
                    // leaves it alive.
                    pMenu->AppendMenu(MF_POPUP, (UINT_PTR)sub.Detach(), "&Included Files");
                }
                C_CUStringList embedded;
                if (m_pOwner)
                    m_pOwner->GetEmbeddedFiles(strPath, &embedded);
                if (embedded.GetCount() > 0) {
                    CMenu sub;
                    sub.CreatePopupMenu();
                    for (int i = 0; i < embedded.GetCount() && i < 2048; ++i) {
                        CString strFile = embedded.GetAt(i);
                        UINT nID = ID_FILEVIEW_EMBEDDED_FIRST + i;
                        // ".sil" files are skipped, but nID is taken from i first, so IDs keep the
                        // positions of the full embedded list.
                        if (ExtensionOf(strFile).CompareNoCase(".sil") == 0)
                            continue;
                        CMenu file;
                        file.CreatePopupMenu();
                        // Preview, Edit and every reference below share one ID, so all entries of
                        // one embedded file send the same command.
                        file.AppendMenu(MF_STRING, nID, "&Preview");
                        file.AppendMenu(MF_STRING, nID, "&Edit");
                        I_PMSourceFile* pSource = m_pOwner ? m_pOwner->GetSourceFileObject(strFile) : NULL;
                        I_CUElementList<tagPMReference*>* pRefs = pSource ? pSource->GetReferences() : NULL;
                        if (pRefs && pRefs->GetCount() > 0) {
                            file.AppendMenu(MF_SEPARATOR);
                            for (int r = 0; r < pRefs->GetCount(); ++r) {
                                tagPMReference* pRef = NULL;
                                if (pRefs->GetAt(r, &pRef, NULL) && pRef) {
                                    CString strEntry;
                                    strEntry.Format("%s (Line %d)", pRef->text, (int)pRef->line);
                                    file.AppendMenu(MF_STRING, nID, strEntry);
                                }
                            }
                        }
                        // Mnemonics are given from position 2 onward, since Preview and Edit
                        // already carry theirs.
                        TWKGiveMnemonics(file.m_hMenu, 2, (int)file.GetMenuItemCount() - 1);
                        sub.AppendMenu(MF_POPUP, (UINT_PTR)file.Detach(), strFile);
                    }
                    TWKGiveMnemonics(sub.m_hMenu, 0, (int)sub.GetMenuItemCount() - 1);
                    pMenu->AppendMenu(MF_POPUP, (UINT_PTR)sub.Detach(), "&Embeded Files");
                }
                I_PMEquationSet* pSet = m_pOwner ? m_pOwner->GetEquationObject(strPath) : NULL;
                I_CUElementList<I_PMEquation*>* pEquations = pSet ? pSet->GetElements() : NULL;
                if (pEquations && pEquations->GetCount() > 0) {
                    CMenu sub;
                    sub.CreatePopupMenu();
                    // Each equation's reference entries use ID_FILEVIEW_EQUATION_FIRST + i;
                    // skipped equations leave gaps in the IDs.
                    for (int i = 0; i < pEquations->GetCount() && i < 2048; ++i) {
                        I_PMEquation* pEq = NULL;
                        if (!pEquations->GetAt(i, &pEq, NULL) || !pEq)
                            continue;
                        CMenu eq;
                        eq.CreatePopupMenu();
                        I_CUElementList<tagPMReference*>* pRefs = pEq->GetReferences();
                        for (int r = 0; pRefs && r < pRefs->GetCount(); ++r) {
                            tagPMReference* pRef = NULL;
                            if (pRefs->GetAt(r, &pRef, NULL) && pRef) {
                                CString strEntry;
                                strEntry.Format("%s (Line %d)", pRef->text, (int)pRef->line);
                                eq.AppendMenu(MF_STRING, ID_FILEVIEW_EQUATION_FIRST + i, strEntry);
                            }
                        }
                        TWKGiveMnemonics(eq.m_hMenu, 0, (int)eq.GetMenuItemCount() - 1);
                        sub.AppendMenu(MF_POPUP, (UINT_PTR)eq.Detach(), pEq->GetName());
                    }
                    TWKGiveMnemonics(sub.m_hMenu, 0, (int)sub.GetMenuItemCount() - 1);
                    pMenu->AppendMenu(MF_POPUP, (UINT_PTR)sub.Detach(), "&Audio Equations");
                }
            }
            // A separator after the folder's file actions keeps them apart from Remove.
            if (addActions(pFolder->GetFileActions(), ID_FILEVIEW_FILE_ACTION_FIRST, pFolder->GetName(), &strPath))
                pMenu->AppendMenu(MF_SEPARATOR);
        }
        if (pFolder)
            pMenu->AppendMenu(MF_STRING, ID_FILEVIEW_REMOVE, "&Remove From Project");
        break;
    }
    case SubFolder:
        if (!pFolder)
            break;
        pMenu->AppendMenu(MF_STRING, ID_FILEVIEW_ADD_TO_FOLDER,
                          pFolder->CanHaveSubFolders() ? "Add &Files" : "Add &File");
        // Only sub-folders past the fixed ones can be deleted or renamed: with a fixed count of 2,
        // indices 0 and 1 get neither.
        if (pFolder->CanHaveSubFolders() && nSub >= pFolder->GetFixedSubFolderCount()) {
            pMenu->AppendMenu(MF_SEPARATOR);
            pMenu->AppendMenu(MF_STRING, ID_FILEVIEW_DELETE_SUBFOLDER, "&Delete");
            pMenu->AppendMenu(MF_STRING, ID_FILEVIEW_RENAME_SUBFOLDER, "Re&name");
        }
        addActions(pFolder->GetSubFolderActions(), ID_FILEVIEW_SUBFOLDER_ACTION_FIRST, pFolder->GetName(), nullptr);
        break;
    case Folder:
        if (!pFolder)
            break;
        pMenu->AppendMenu(MF_STRING, ID_FILEVIEW_ADD_TO_FOLDER,
                          pFolder->CanHaveSubFolders() ? "Add &Files" : "Add &File");
        if (pFolder->CanHaveSubFolders()) {
            pMenu->AppendMenu(MF_SEPARATOR);
            pMenu->AppendMenu(MF_STRING, ID_FILEVIEW_ADD_SUBFOLDER, "Add &Sub-Folder ...");
        }
        addActions(pFolder->GetFolderActions(), ID_FILEVIEW_FOLDER_ACTION_FIRST, pFolder->GetName(), nullptr);
        break;
    case Project: {
        // The main menu's "&Project" popup itself, with its submenus.
        CMenu main;
        // The popup at position 3 of the main menu is removed from it before being attached, so
        // destroying `main` at scope end leaves it alive. If loading fails, the empty popup stays
        // and gets only the three items below.
        if (main.LoadMenu(IDR_MAINFRAME)) {
            HMENU hProject = ::GetSubMenu(main.GetSafeHmenu(), 3);
            if (hProject && ::RemoveMenu(main.GetSafeHmenu(), 3, MF_BYPOSITION)) {
                pMenu->DestroyMenu();
                pMenu->Attach(hProject);
            }
        }
        pMenu->AppendMenu(MF_SEPARATOR);
        // Letters the Project popup leaves free.
        pMenu->AppendMenu(MF_STRING, ID_FILE_SAVE_PROJECT, "Save Projec&t");
        pMenu->AppendMenu(MF_STRING, ID_FILE_CLOSE_PROJECT, "Close pro&ject");
        pMenu->AppendMenu(MF_STRING, ID_FILE_DUPLICATE_PROJECT, "&Duplicate project");
        break;
    }
    }
    // A menu that got no items is freed here rather than shown.
    if (count() == 0) {
        delete pMenu;
        return NULL;
    }
    return pMenu;
}

void C_IDEFileView::OnContextMenu(CWnd* pWnd, CPoint point)
{
    // The base handler runs first; a row label shown expanded has its tip hidden before the menu
    // opens.
    C_IDETreeCtrl::OnContextMenu(pWnd, point);
    if (m_hExpanded && GetListTip())
        GetListTip()->Hide();
    // The message gives screen coordinates, and HitTest needs client ones.
    CPoint ptClient = point;
    ScreenToClient(&ptClient);
    UINT nHit = 0;
    m_hContext = HitTest(ptClient.x, ptClient.y, &nHit);
    CMenu* pMenu = BuildContextMenu(m_hContext);
    if (!pMenu)
        return;
    pMenu->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, AfxGetMainWnd());
    // DestroyMenu frees the HMENU, including any attached Project popup, before the CMenu object
    // itself is deleted.
    pMenu->DestroyMenu();
    delete pMenu;
}

// ---- Remove

void C_IDEFileView::OnRemoveFiles()
{
    // Only the first project tree is checked: object-kind projects allow no removal.
    I_PMProjectTree* pTree = GetProjectTree(0);
    HTREEITEM hFirst = GetFirstSelectedItem();
    if (!hFirst || (pTree && pTree->GetProjectKind() == PM_KIND_OBJ))
        return;
    // The row index is kept so the context can be placed back on the same row once the tree is
    // rebuilt.
    int nRow = GetItemIndex(hFirst);
    // Paths first: the reload after the removals replaces the nodes.
    struct Entry { CString path; int folder, sub; };
    CArray<Entry, const Entry&> entries;
    for (HTREEITEM h = hFirst; h; h = GetNextSelectedItem(h)) {
        DWORD dwCode = GetItemCode(h);
        // Only file rows are removed; selected folders and the project are skipped.
        if (KindOf(dwCode) != File)
            continue;
        entries.Add(Entry{GetItemPath(h), FolderOf(dwCode) - 1, SubFolderOf(dwCode) - 1});
    }
    int nRemoved = 0;
    // Counts the removals the owner reports as done; a reload happens only if at least one
    // succeeded.
    for (INT_PTR i = 0; i < entries.GetSize(); ++i)
        if (m_pOwner && m_pOwner->RemoveFileFromProject(entries[i].path, entries[i].folder, entries[i].sub))
            ++nRemoved;
    if (nRemoved > 0) {
        // An expanded non-file label gets its saved text back before the reload rebuilds the
        // nodes, and the now-stale handle is cleared.
        if (m_hExpanded && KindOf(GetItemCode(m_hExpanded)) != File)
            SetItemText(m_hExpanded, m_strSavedLabel);
        m_hExpanded = NULL;
        m_bModified = TRUE;
        if (m_pOwner)
            m_pOwner->ReloadFileInfo();
    }
    HTREEITEM hAt = GetItemAtIndex(nRow);
    // The context moves to the row now at the old index, or to the one above when the list got
    // shorter: removing the last row, at index 7 of 8, leaves row 6.
    m_hContext = hAt ? hAt : (nRow > 0 ? GetItemAtIndex(nRow - 1) : NULL);
}

// ---- Colours

BOOL C_IDEFileView::IsActiveSubFolderRow(int nRow)
{
    // Only sub-folder rows whose index equals their folder's active sub-folder count.
    HTREEITEM hItem = GetItemAtIndex(nRow);
    if (!hItem || KindOf(GetItemCode(hItem)) != SubFolder)
        return FALSE;
    int nSub = -1;
    I_PMFolder* pFolder = GetItemFolder(hItem, &nSub);
    return pFolder && nSub == pFolder->GetActiveSubFolder();
}

void C_IDEFileView::PickItemColors(TWKListPaintContext* pCtx)
{
    int nRow = pCtx->m_item.iItem;
    BOOL bFocus = m_hWnd && ::GetFocus() == m_hWnd;
    // The active sub-folder is red. A disabled view keeps that text colour and only greys the
    // background.
    pCtx->m_crText = IsActiveSubFolderRow(nRow) ? RGB(255, 0, 0) : ::GetSysColor(COLOR_WINDOWTEXT);
    if (m_hWnd && !IsWindowEnabled()) {
        pCtx->m_crTextBk = ::GetSysColor(COLOR_MENU);
        return;
    }
    BOOL bSelected = (pCtx->m_item.state & LVIS_SELECTED) != 0;
    // Selection colours apply only to selected rows shown while focused or with LVS_SHOWSELALWAYS,
    // and then only in the first column unless full-row select is on.
    if (bSelected && ((GetListStyle() & LVS_SHOWSELALWAYS) || bFocus) &&
        (pCtx->m_nColumn == 0 || (GetListStyleEx() & TWKLVS_EX_FULLROWSELECT))) {
        // A pending edit keeps the full highlight even without focus; an unfocused selection gets
        // only a grey background.
        if (bFocus || GetPendingEditRow() != -1) {
            pCtx->m_crText = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
            pCtx->m_crTextBk = GetSelBkColor();
        } else {
            pCtx->m_crTextBk = ::GetSysColor(COLOR_MENU);
        }
    } else {
        pCtx->m_crTextBk = GetTextBkColor();
    }
    // The caret row's label shows inverted, so that the caret stands out from the selection.
    if (pCtx->m_nColumn == 0 && nRow == GetFocusItem())
        std::swap(pCtx->m_crText, pCtx->m_crTextBk);
}

void C_IDEFileView::AfterChange(BOOL bReload)
{
    // Marks the project modified; the owner reloads the tree only when bReload is set.
    m_bModified = TRUE;
    if (bReload && m_pOwner)
        m_pOwner->ReloadFileInfo();
}
