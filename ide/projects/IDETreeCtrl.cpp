/*
 * Shows each loaded project as a tree of project, folder, sub-folder and file nodes. Each node's
 * item data is a packed item code, which GetItemFolder and GetItemPath turn back into the
 * project-manager folder and file it stands for. ShowProject builds or rebuilds one project's
 * nodes and keeps the m_pProjects slots and the top-level nodes in the same order. InsertFiles
 * picks each file's icon through GetIconImageIndex, which grows the image list that InitImageList
 * set up. Hovering a label swaps in a long label; OnTimer and RestoreExpandedLabel put the short
 * one back, and GetContentWidth keeps the scroll width to the short one.
 */
#include "ide/projects/IDETreeCtrl.h"
#include "files/Box.h"
#include "ide/app/MainFrm.h"
#include "ide/projects/ProjectMgrPtr.h"
#include "framework/controls/list/TWKListEdit.h"
#include "resources/ideres.h"

using namespace IDETreeCode;

BEGIN_MESSAGE_MAP(C_IDETreeCtrl, TWKTreeCtrl)
    ON_WM_CREATE()
    ON_WM_CONTEXTMENU()
    ON_WM_MOUSEMOVE()
    ON_WM_VSCROLL()
    ON_WM_TIMER()
END_MESSAGE_MAP()

C_IDETreeCtrl::C_IDETreeCtrl(I_IDETreeOwner* pOwner) : m_pOwner(pOwner) {}

C_IDETreeCtrl::~C_IDETreeCtrl()
{
    // Null when font creation failed or OnCreate never ran; deleting null does nothing.
    delete m_pLabelFont;
}

int C_IDETreeCtrl::OnCreate(LPCREATESTRUCT lpcs)
{
    if (TWKListBaseC::OnCreate(lpcs) == -1)
        return -1;
    // A negative height asks GDI for a character height of 15. If creation fails, the tree keeps
    // its default font and the pointer is cleared.
    m_pLabelFont = new CFont;
    if (!m_pLabelFont->CreateFont(-15, 0, 0, 0, 400, 0, 0, 0, 0, 5, 0, 0, 0, "System")) {
        delete m_pLabelFont;
        m_pLabelFont = NULL;
    } else {
        SetItemFont(m_pLabelFont);
    }
    EnableLabelTips(TRUE);
    return 0;
}

void C_IDETreeCtrl::InitImageList(UINT nBitmapID, int nCount, int nGrow)
{
    // File-type images are numbered from nCount, so the bitmap must cut into exactly nCount 23 x
    // 19 images for GetIconImageIndex's indices to line up. White pixels become transparent.
    m_nImageBase = nCount;
    m_imageList.Create(23, 19, ILC_COLOR24 | ILC_MASK, nCount, nGrow);
    m_imageList.SetBkColor(::GetSysColor(COLOR_WINDOW));
    CBitmap bitmap;
    if (bitmap.LoadBitmap(nBitmapID))
        m_imageList.Add(&bitmap, RGB(255, 255, 255));
    SetImageList(&m_imageList, TVSIL_NORMAL);
}

// Adds a file-type bitmap to the tree's images. One smaller than the list's images (the
// file-type bitmaps are 16 x 16, the list's 23 x 19) is put in a cell of the list's size first,
// on white, centred across and standing on the cell's foot as the base images' pictures do:
// the list cuts its images out of a bitmap by the list's width, and out of a narrower one it
// cut none. -1 when nothing was added.
static int AddFileTypeImage(CImageList& list, CBitmap& bitmap)
{
    const COLORREF clrMask = RGB(255, 255, 255);
    BITMAP bm = {};
    int cx = 0, cy = 0;
    if (!bitmap.GetObject(sizeof bm, &bm) || !::ImageList_GetIconSize(list.m_hImageList, &cx, &cy))
        return -1;
    if (bm.bmWidth >= cx && bm.bmHeight >= cy)
        return list.Add(&bitmap, clrMask);
    const int cxCopy = bm.bmWidth < cx ? bm.bmWidth : cx;
    const int cyCopy = bm.bmHeight < cy ? bm.bmHeight : cy;
    HDC hScreen = ::GetDC(nullptr);
    HDC hSrc = ::CreateCompatibleDC(hScreen), hDst = ::CreateCompatibleDC(hScreen);
    CBitmap cell;
    int nIndex = -1;
    if (hSrc && hDst && cell.Attach(::CreateCompatibleBitmap(hScreen, cx, cy))) {
        // Example: a 16 x 16 bitmap in a 23 x 19 cell lands at x = (23 - 16) / 2 = 3 and y = 19 -
        // 16 = 3, and the rest of the cell stays white and so masked.
        HGDIOBJ hOldSrc = ::SelectObject(hSrc, bitmap.m_hObject);
        HGDIOBJ hOldDst = ::SelectObject(hDst, cell.m_hObject);
        ::PatBlt(hDst, 0, 0, cx, cy, WHITENESS);
        ::BitBlt(hDst, (cx - cxCopy) / 2, cy - cyCopy, cxCopy, cyCopy, hSrc, 0, 0, SRCCOPY);
        ::SelectObject(hSrc, hOldSrc);
        ::SelectObject(hDst, hOldDst);
        nIndex = list.Add(&cell, clrMask);
    }
    // Both memory DCs and the screen DC are released on every path, including when the cell bitmap
    // could not be made.
    if (hSrc)
        ::DeleteDC(hSrc);
    if (hDst)
        ::DeleteDC(hDst);
    ::ReleaseDC(nullptr, hScreen);
    return nIndex;
}

int C_IDETreeCtrl::GetIconImageIndex(LPCSTR pszIconName)
{
    // A name's position in m_iconNames plus m_nImageBase is its image index, because a name is
    // stored only after its image was added. With a base of 4 the first new name gets 4, and a
    // failure falls back to 4 - 1 = 3.
    CString strName = pszIconName ? pszIconName : "";
    int k = 0;
    for (POSITION pos = m_iconNames.GetHeadPosition(); pos; ++k)
        if (m_iconNames.GetNext(pos) == strName)
            return m_nImageBase + k;
    CBitmap bitmap;
    // An unknown or unloadable bitmap is not remembered: the next request tries again.
    if (strName.IsEmpty() || !bitmap.LoadBitmap(strName) || AddFileTypeImage(m_imageList, bitmap) < 0)
        return m_nImageBase - 1;
    int nIndex = m_nImageBase + (int)m_iconNames.GetCount();
    m_iconNames.AddTail(strName);
    return nIndex;
}

HTREEITEM C_IDETreeCtrl::InsertChildItem(HTREEITEM hParent, DWORD dwCode, LPCSTR pszText, int nImage, int nSelImage)
{
    // The item code rides in the node's item data, where GetItemCode reads it back; TVI_LAST keeps
    // siblings in their list order.
    return InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM, pszText, nImage, nSelImage, 0, 0,
                      (LPARAM)dwCode, hParent, TVI_LAST);
}

HTREEITEM C_IDETreeCtrl::InsertProjectItem(DWORD dwCode, LPCSTR pszText, int nImage, int nSelImage, HTREEITEM hAfter)
{
    return InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM, pszText, nImage, nSelImage, 0, 0,
                      (LPARAM)dwCode, TVI_ROOT, hAfter);
}

static CString FileNameOf(const CString& strPath)
{
    // ReverseFind gives -1 when there is no backslash, so Mid(0) returns the whole string.
    return strPath.Mid(strPath.ReverseFind('\\') + 1);
}

void C_IDETreeCtrl::NoteNotShown(LPCSTR pszWhere, int nCount, int nShown)
{
    // Only the first overflow of a ShowProject run is kept, because ShowProject empties the text
    // before inserting nodes.
    if (!m_strNotShown.IsEmpty())
        return;
    CString strFormat;
    strFormat.LoadString(IDS_TREE_FILES_NOT_SHOWN);
    m_strNotShown.Format(strFormat, pszWhere, nCount, nShown);
}

void C_IDETreeCtrl::InsertFiles(HTREEITEM hParent, I_CUStringList* pFiles, DWORD dwParentCode, LPCSTR pszWhere)
{
    if (!pFiles)
        return;
    CMainFrame* pFrame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    int nCount = pFiles->GetCount();
    // Files past the file number's field get no node: any action on one would reach another file.
    if (nCount > kMaxFile)
        NoteNotShown(pszWhere, nCount, kMaxFile);
    // File numbers start at 1 so that 0 in the file field marks a non-file node. For example,
    // sub-folder code 0x20301000 with its seventh file gives 0x20301007.
    for (int nFile = 1; nFile <= nCount && nFile <= kMaxFile; ++nFile) {
        CString strPath = pFiles->GetAt(nFile - 1);
        CString strIcon;
        if (pFrame)
            pFrame->GetIconNameForFile(strIcon, strPath);
        int nImage = GetIconImageIndex(strIcon);
        InsertChildItem(hParent, dwParentCode | (DWORD)nFile, FileNameOf(strPath), nImage, nImage);
    }
}

void C_IDETreeCtrl::ShowProject(I_PMProjectTree* pTree)
{
    if (!pTree)
        return;
    // Deleting and reinserting the project's node invalidates handles. The context node is
    // therefore remembered by row and looked up again at the end, and the hover state is dropped.
    int nRow = m_hContext ? GetItemIndex(m_hContext) : -1;
    m_hExpanded = NULL;
    m_hContext = NULL;

    CString strCaption = pTree->GetCaption() ? pTree->GetCaption() : "";
    // Matching skips the first eight characters of both the caption and each top-level node's
    // text. It compares against the node's file name with or without its extension.
    CString strCaptionRest = strCaption.Mid(8);
    HTREEITEM hTop = GetRootItem();
    int nSlot = 0;
    // hTop walks the top-level siblings in step with nSlot. The search ends at the first free slot
    // or at the slot whose node names this project.
    for (; nSlot < IDETREE_MAX_PROJECTS && m_pProjects[nSlot]; ++nSlot, hTop = hTop ? GetNextSiblingItem(hTop) : NULL) {
        if (!hTop)
            continue;
        CString strName = FileNameOf(GetItemText(hTop).Mid(8));
        int nDot = strName.ReverseFind('.');
        CString strTitle = nDot >= 0 ? strName.Left(nDot) : strName;
        if (strCaptionRest.CompareNoCase(strTitle) == 0 || strCaptionRest.CompareNoCase(strName) == 0)
            break;
    }
    if (nSlot == IDETREE_MAX_PROJECTS)
        return;
    HTREEITEM hAfter = TVI_LAST;
    if (hTop) {
        HTREEITEM hPrev = GetPrevSiblingItem(hTop);
        DeleteItem(hTop);
        // The first node replaced stays first, so nodes and slots keep in step.
        hAfter = hPrev ? hPrev : TVI_FIRST;
    }
    // Projects are numbered from 1, so an item code of 0 names no project; slot 14 gives 15, the
    // most the four-bit field holds.
    int nProject = nSlot + 1;
    DWORD dwProject = Make(nProject, 0, 0, 0);
    HTREEITEM hProject = InsertProjectItem(dwProject, strCaption, IDETREE_IMAGE_PROJECT, IDETREE_IMAGE_PROJECT, hAfter);
    if (!hProject)
        return;

    m_strNotShown.Empty();
    pTree->ResetFolders();
    int nFolder = 0;
    while (I_PMFolder* pFolder = pTree->GetNextFolder()) {
        // nFolder counts hidden folders too, so a folder's number is its position in the
        // component's list, which GetItemFolder passes back as FolderOf - 1.
        ++nFolder;
        if (nFolder > kMaxFolder) {
            NoteNotShown(strCaption, nFolder, kMaxFolder);
            continue;
        }
        if (!pFolder->IsVisible())
            continue;
        DWORD dwFolder = Make(nProject, nFolder, 0, 0);
        HTREEITEM hFolder =
            InsertChildItem(hProject, dwFolder, pFolder->GetName(), IDETREE_IMAGE_FOLDER, IDETREE_IMAGE_FOLDER);
        if (!hFolder)
            continue;
        C_CUStringList names;
        GetFolderFileList(pFolder, &names);
        I_CUElementList<I_CUStringList*>* pLists = pFolder->GetSubFolders();
        int nLists = pLists ? pLists->GetCount() : 0;
        int nSub = 1;
        // Sub-folder names and file lists are paired by index, up to the shorter list; nSub
        // advances only when a node was made.
        for (int i = 0; i < names.GetCount() && i < nLists; ++i) {
            if (nSub > kMaxSubFolder) {
                NoteNotShown(pFolder->GetName(), names.GetCount(), kMaxSubFolder);
                break;
            }
            CString strName = names.GetAt(i);
            I_CUStringList* pFiles = NULL;
            if (!pLists->GetAt(i, &pFiles, NULL))
                continue;
            DWORD dwSub = dwFolder | Make(0, 0, nSub, 0);
            HTREEITEM hSub = InsertChildItem(hFolder, dwSub, strName, IDETREE_IMAGE_FOLDER, IDETREE_IMAGE_FOLDER);
            if (!hSub)
                continue;
            ++nSub;
            InsertFiles(hSub, pFiles, dwSub, CString(pFolder->GetName()) + "\\" + strName);
        }
        InsertFiles(hFolder, pFolder->GetFiles(), dwFolder, pFolder->GetName());
    }
    I_CUStringList* pRoot = pTree->GetRootFiles();
    if (pRoot) {
        int nCount = pRoot->GetCount();
        if (nCount > kMaxFile)
            NoteNotShown(strCaption, nCount, kMaxFile);
        for (int nFile = 1; nFile <= nCount && nFile <= kMaxFile; ++nFile) {
            CString strPath = pRoot->GetAt(nFile - 1);
            // Root files carry only the project and file fields, so GetItemFolder finds no folder
            // and GetItemPath asks the project tree instead.
            InsertChildItem(hProject, dwProject | (DWORD)nFile, FileNameOf(strPath), IDETREE_IMAGE_ROOT_FILE,
                            IDETREE_IMAGE_ROOT_FILE);
        }
    }
    ExpandAll(hProject);
    // The slot is taken only after the project node exists; a failed insert leaves the slot as it
    // was.
    m_pProjects[nSlot] = pTree;
    m_hContext = nRow >= 0 ? GetItemAtIndex(nRow) : NULL;
    // Said once for the project, not at every reload after a change.
    if (!m_strNotShown.IsEmpty() && !m_bToldNotShown) {
        m_bToldNotShown = TRUE;
        CWnd* pMain = AfxGetMainWnd();
        CString strBoxCaption;
        strBoxCaption.LoadString(IDS_CAPTION_WARNING);
        vt::ShowBox(pMain ? pMain->GetSafeHwnd() : NULL, m_strNotShown, strBoxCaption, MB_OK | MB_ICONWARNING);
    }
}

void C_IDETreeCtrl::ClearTree()
{
    // Emptying every slot lets the next ShowProject start from slot 0. DeleteAllItems makes the
    // saved handles stale, so they are cleared too.
    for (auto& p : m_pProjects)
        p = NULL;
    DeleteAllItems();
    m_hContext = m_hExpanded = NULL;
    m_strSavedLabel.Empty();
    m_bToldNotShown = FALSE;
}

I_PMFolder* C_IDETreeCtrl::GetItemFolder(HTREEITEM hItem, int* pnSubFolder)
{
    DWORD dwCode = GetItemCode(hItem);
    // A null node has code 0. Project nodes and root files have folder 0 and so return no folder.
    if (!hItem || FolderOf(dwCode) == 0)
        return NULL;
    if (pnSubFolder)
        *pnSubFolder = SubFolderOf(dwCode) - 1;
    // Slots are project numbers less one; GetProjectTree returns NULL for an out-of-range slot
    // such as -1.
    I_PMProjectTree* pTree = GetProjectTree(ProjectOf(dwCode) - 1);
    return pTree ? pTree->GetFolder(FolderOf(dwCode) - 1) : NULL;
}

CString C_IDETreeCtrl::GetItemPath(HTREEITEM hItem)
{
    char szPath[PM_PATH_SIZE] = "";
    DWORD dwCode = GetItemCode(hItem);
    int nSub = -1;
    if (I_PMFolder* pFolder = GetItemFolder(hItem, &nSub)) {
        pFolder->GetFilePath(nSub, FileOf(dwCode) - 1, szPath);
    } else if (hItem) {
        if (I_PMProjectTree* pTree = GetProjectTree(ProjectOf(dwCode) - 1))
            pTree->GetRootFilePath(FileOf(dwCode) - 1, szPath);
    }
    // Forces a terminator so a buffer filled to the end still yields a bounded string; an unfilled
    // buffer gives an empty path.
    szPath[PM_PATH_SIZE - 1] = 0;
    return CString(szPath);
}

namespace {
// Past the framework tree's own timers (1-4).
const UINT_PTR kLabelLeaveTimer = 5;
const UINT kLabelLeaveCheckMs = 100;
}

void C_IDETreeCtrl::RestoreExpandedLabel()
{
    if (m_hExpanded) {
        SetItemText(m_hExpanded, m_strSavedLabel);
        RedrawItem(m_hExpanded, FALSE, TRUE, FALSE, TRUE);
        KillTimer(kLabelLeaveTimer);
    }
    m_hExpanded = NULL;
}

// The long label on hover shows over its row (and in the tip where the tree cuts it): the tree
// scrolls as far as its short label, no horizontal scroll bar comes and goes with the pointer.
int C_IDETreeCtrl::GetContentWidth(TWKListPaintContext* pCtx)
{
    int nRow = m_hExpanded && m_hWnd ? GetItemIndex(m_hExpanded) : -1;
    // The correction is needed only while a node shows text other than its saved short label.
    if (nRow < 0 || nRow >= GetItemCount() || GetItemText(m_hExpanded) == m_strSavedLabel)
        return TWKTreeCtrl::GetContentWidth(pCtx);
    TWKListItem* pItem = GetItemPtr(nRow);
    if (pItem->m_bNeedsMeasure)
        UpdateItemMetrics(nRow, pCtx);
    CString strLong = GetItemText(m_hExpanded);
    int nLong = 0, nShort = 0;
    {
        CClientDC dc(this);
        CFont* pFont = GetItemFont();
        // Measured in the item font, where one is set, since that is the font the labels are drawn
        // in.
        CFont* pOld = pFont ? dc.SelectObject(pFont) : NULL;
        nLong = dc.GetTextExtent(strLong).cx;
        nShort = dc.GetTextExtent(m_strSavedLabel).cx;
        if (pOld)
            dc.SelectObject(pOld);
    }
    CRect rcLong = pItem->m_rcLabel;
    // The base measure sees the label shortened by the long text's extra width, and the rectangle
    // is then put back. For example, a long label of 300 pixels and a short one of 80 pull the
    // edge in by 220.
    pItem->m_rcLabel.right -= std::max(0, nLong - nShort);
    int nWidth = TWKTreeCtrl::GetContentWidth(pCtx);
    pItem->m_rcLabel = rcLong;
    return nWidth;
}

// The long label goes with the pointer: no mouse move reaches the tree once the pointer is over
// another window or the program is left. It goes with its tip held back too (the focus gone, say
// to the file a double-click on the row opened), while the pointer rests.
void C_IDETreeCtrl::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kLabelLeaveTimer) {
        TWKTreeCtrl::OnTimer(nIDEvent);
        return;
    }
    TWKListTip* pTip = GetListTip();
    // Restores the label when nothing is expanded, when the tip is held back, or when the pointer
    // no longer rests on the tree or its tip.
    if (!m_hExpanded || (pTip && pTip->IsHeldBack()) || !TWKPointerRestsOn(m_hWnd, pTip ? pTip->GetSafeHwnd() : NULL))
        RestoreExpandedLabel();
    // Also stops the timer when m_hExpanded was already null, a case RestoreExpandedLabel does not
    // reach.
    if (!m_hExpanded)
        KillTimer(kLabelLeaveTimer);
}

void C_IDETreeCtrl::OnMouseMove(UINT nFlags, CPoint point)
{
    UINT nHit = 0;
    HTREEITEM hHit = HitTest(point.x, point.y, &nHit);
    TWKListTip* pTip = GetListTip();
    if (!hHit || !(nHit & TVHT_ONITEMLABEL) || (pTip && pTip->IsHeldBackAt(point))) {
        RestoreExpandedLabel();
    } else if (hHit != m_hExpanded) {
        RestoreExpandedLabel();
        m_hExpanded = hHit;
        m_strSavedLabel = GetItemText(hHit);
        DWORD dwCode = GetItemCode(hHit);
        CString strLong;
        Kind kind = KindOf(dwCode);
        // A file shows its full path from the project component. The project node shows the
        // owner's folder, which ends with a backslash, then the project name and .wbi.
        if (kind == File)
            strLong = GetItemPath(hHit);
        else if (kind == Project && m_pOwner)
            strLong.Format("Project %s%s.wbi", (LPCSTR)m_pOwner->GetProjectFolder(),
                           (LPCSTR)m_pOwner->GetProjectName());
        // An empty or unchanged long label leaves the node as it is. The timer still starts, so
        // the hover state ends when the pointer leaves.
        if (!strLong.IsEmpty() && strLong != m_strSavedLabel) {
            SetItemText(hHit, strLong);
            RedrawItem(hHit, FALSE, TRUE, FALSE, TRUE);
        }
        SetTimer(kLabelLeaveTimer, kLabelLeaveCheckMs, NULL);
    }
    // The context node always follows the pointer and is NULL off any node.
    m_hContext = hHit;
    TWKListBaseC::OnMouseMove(nFlags, point);
}

void C_IDETreeCtrl::OnContextMenu(CWnd*, CPoint)
{
    // The synthetic move to the client corner runs OnMouseMove, which ends any long label and
    // overwrites m_hContext. The saved node is put back so the menu acts on it.
    HTREEITEM hKeep = m_hContext;
    SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(0, 0));
    m_hContext = hKeep;
}

void C_IDETreeCtrl::OnVScroll(UINT nCode, UINT nPos, CScrollBar* pBar)
{
    // Only scroll messages that carry a scroll-bar control reach the list's handler.
    if (pBar)
        TWKListBaseC::OnVScroll(nCode, nPos, pBar);
}

BOOL C_IDETreeCtrl::DestroyWindow()
{
    // Images and names are dropped together, so a later InitImageList starts with no names
    // pointing at images that are gone.
    if (m_imageList.GetSafeHandle()) {
        m_imageList.Remove(-1);
        m_imageList.DeleteImageList();
    }
    m_iconNames.RemoveAll();
    return TWKTreeCtrl::DestroyWindow();
}
