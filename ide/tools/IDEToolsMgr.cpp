#include "ide/tools/IDEToolsMgr.h"
#include "resources/ideres.h"
#include <vector>
#include "framework/controls/dialogs/TWKUserTool.h"
#include "framework/controls/dialogs/TWKUserToolsDlg.h"
#include "framework/controls/menus/TWKBmpMenuPlugIn.h"
#include "framework/controls/toolbars/TWKBmpMgr.h"
#include "framework/controls/toolbars/TWKCustomToolBar.h"
#include "framework/frames/TWKMDIFrameWnd.h"
#include "support/config/CUPath.h"
#include "support/config/ProfileHelpers.h"
#include "files/ProfileText.h"
#include "files/SafeFile.h"
#include "support/text/TextHelpers.h"
#include <shellapi.h>
#include <utility>

namespace {

// A file's last write and size: empty when it is not there.
std::string FileStamp(LPCSTR lpszPath)
{
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    if (!lpszPath || !::GetFileAttributesExA(lpszPath, GetFileExInfoStandard, &data))
        return std::string();
    char sz[64];
    wsprintfA(sz, "%08lX%08lX %lu %lu", data.ftLastWriteTime.dwHighDateTime, data.ftLastWriteTime.dwLowDateTime,
              data.nFileSizeHigh, data.nFileSizeLow);
    return sz;
}

// An icon drawn on a colour into a bitmap like the main window's.
HBITMAP IconBitmap(HICON hIcon, int cx, int nBackColor)
{
    HWND hMain = AfxGetMainWnd() ? AfxGetMainWnd()->GetSafeHwnd() : nullptr;
    HDC hWndDC = ::GetDC(hMain);
    HDC hDC = ::CreateCompatibleDC(hWndDC);
    HBITMAP hBmp = ::CreateCompatibleBitmap(hWndDC, cx, cx);
    if (hBmp) {
        HGDIOBJ hOld = ::SelectObject(hDC, hBmp);
        RECT rc = { 0, 0, cx, cx };
        ::FillRect(hDC, &rc, ::GetSysColorBrush(nBackColor));
        ::DrawIconEx(hDC, 0, 0, hIcon, cx, cx, 0, nullptr, DI_NORMAL);
        ::SelectObject(hDC, hOld);
    }
    ::DeleteDC(hDC);
    ::ReleaseDC(hMain, hWndDC);
    return hBmp;
}

} // namespace

// ---- C_IDEToolInfo

C_IDEToolInfo::~C_IDEToolInfo() { FreeBitmaps(); }

void C_IDEToolInfo::FreeBitmaps()
{
    if (m_hSmall)
        ::DeleteObject(m_hSmall);
    if (m_hLarge)
        ::DeleteObject(m_hLarge);
    m_hSmall = m_hLarge = nullptr;
}

void C_IDEToolInfo::Swap(C_IDEToolInfo& other)
{
    std::swap(m_nCmdID, other.m_nCmdID);
    std::swap(m_hSmall, other.m_hSmall);
    std::swap(m_hLarge, other.m_hLarge);
    std::swap(m_strProgram, other.m_strProgram);
    std::swap(m_strMenuText, other.m_strMenuText);
    std::swap(m_strStamp, other.m_strStamp);
}

BOOL C_IDEToolInfo::Init(UINT nCmdID, LPCSTR lpszProgram, LPCSTR lpszMenuText)
{
    if (!lpszProgram || !FileExists(lpszProgram))
        return FALSE;
    CString strOld = m_strProgram;
    const std::string strStamp = FileStamp(lpszProgram);
    m_strProgram = lpszProgram;
    if (!MakeBitmaps()) {
        m_strProgram = strOld;
        return FALSE;
    }
    m_strStamp = strStamp;
    m_nCmdID = nCmdID;
    m_strMenuText = lpszMenuText ? lpszMenuText : "";
    return TRUE;
}

BOOL C_IDEToolInfo::MakeBitmaps()
{
    FreeBitmaps();
    HICON hIcon = ::ExtractIconA(AfxGetInstanceHandle(), m_strProgram, 0);
    if (!hIcon || hIcon == (HICON)1)
        return FALSE;
    HICON hLargeIcon = nullptr;
    ::ExtractIconExA(m_strProgram, 0, &hLargeIcon, nullptr, 1);
    // The small image is the Tools menu's too, on its colour; the large one only the toolbar's,
    // whose images show on the button face (on the menu colour, white squares around the icons).
    m_hSmall = IconBitmap(hIcon, 16, COLOR_MENU);
    m_hLarge = IconBitmap(hLargeIcon ? hLargeIcon : hIcon, 24, COLOR_BTNFACE);
    ::DestroyIcon(hIcon);
    if (hLargeIcon)
        ::DestroyIcon(hLargeIcon);
    return m_hSmall && m_hLarge;
}

void C_IDEToolInfo::Run()
{
    if (::WinExec(m_strProgram, SW_SHOWNORMAL) < 32) {
        CString strText;
        strText.Format("Unable to execute application '%s' !!", (LPCSTR)m_strProgram);
        AfxMessageBox(strText);
    }
}

// ---- C_IDEToolsMgr

C_IDEToolsMgr::C_IDEToolsMgr(CFrameWnd* pFrame, TWKCustomToolBar* pToolBar, LPCSTR lpszToolsFile, UINT nFirstID,
                             UINT nLastID, UINT nFirstUserID, UINT nCustomizeID)
    : m_pFrame(pFrame), m_pToolBar(pToolBar), m_strToolsFile(lpszToolsFile ? lpszToolsFile : ""),
      m_nCommands((int)(nLastID - nFirstID + 1)), m_nFirstID(nFirstID), m_nLastID(nLastID),
      m_nFirstUserID(nFirstUserID), m_nCustomizeID(nCustomizeID)
{
    m_tools = new C_IDEToolInfo[m_nCommands];
}

C_IDEToolsMgr::~C_IDEToolsMgr()
{
    DeleteUserTools(&m_userTools);
    FreeMenuBitmaps();
    delete[] m_tools;
}

void C_IDEToolsMgr::FreeMenuBitmaps()
{
    for (HBITMAP& h : m_hMenuBitmaps) {
        if (h)
            ::DeleteObject(h);
        h = nullptr;
    }
}

BOOL C_IDEToolsMgr::InitSlot(int nSlot, LPCSTR lpszProgram, LPCSTR lpszMenuText)
{
    // The slot holds the program already, its file as it was when its images were drawn: they
    // stand (a debug start and leave ask for the project's tools again, and each tool's icons
    // were drawn anew).
    const C_IDEToolInfo& held = m_tools[nSlot];
    TWKBmpMgr* pBmpMgr = m_pToolBar ? m_pToolBar->GetBmpMgr() : nullptr;
    const CString strMenuText = lpszMenuText ? lpszMenuText : "";
    if (held.m_hSmall && held.m_nCmdID == m_nFirstID + (UINT)nSlot && lpszProgram && held.m_strProgram == lpszProgram
        && held.m_strMenuText == strMenuText && !held.m_strStamp.empty() && held.m_strStamp == FileStamp(lpszProgram)
        && (!pBmpMgr || pBmpMgr->GetBitmap(held.m_nCmdID, nullptr, nullptr)))
        return TRUE;
    // The toolbar's manager draws from the slot's bitmaps: new ones are made beside them and
    // the old ones go only once the manager has taken the new.
    C_IDEToolInfo tool;
    if (!tool.Init(m_nFirstID + (UINT)nSlot, lpszProgram, lpszMenuText))
        return FALSE;
    if (m_pToolBar && m_pToolBar->GetBmpMgr())
        m_pToolBar->GetBmpMgr()->ReplaceBitmap(tool.m_nCmdID, tool.m_hSmall, tool.m_hLarge);
    m_tools[nSlot].Swap(tool);
    return TRUE;
}

BOOL C_IDEToolsMgr::AddTool(LPCSTR lpszProgram, LPCSTR lpszMenuText)
{
    char szPath[MAX_PATH] = "";
    if (m_nBuiltIn >= m_nCommands || !FindSystemProgram(lpszProgram, szPath))
        return FALSE;
    if (InitSlot(m_nBuiltIn, szPath, lpszMenuText))
        ++m_nBuiltIn;
    return TRUE;
}

void C_IDEToolsMgr::LoadProjectTools(LPCSTR lpszListFile, LPCSTR lpszSection, LPCSTR lpszKeyPrefix)
{
    m_nProject = 0;
    if (!lpszListFile || !*lpszListFile || !lpszSection || !lpszKeyPrefix)
        return;
    C_CUStringList list;
    GetProfileList(lpszListFile, lpszSection, lpszKeyPrefix, &list, CU_PATH_PLAIN, 0);
    for (int i = 0; i < list.GetCount() && m_nBuiltIn + m_nProject < m_nCommands - 1; ++i) {
        C_CUString strProgram = GetField(list.GetAt(i), 1);
        C_CUString strText = GetField(list.GetAt(i), 2);
        // The list file as the base: ResolvePath takes its folder, the one the list lies in.
        if (!ResolvePath(lpszListFile, strProgram, CU_PATH_PLAIN, 0))
            continue;
        if (InitSlot(m_nBuiltIn + m_nProject, strProgram, strText))
            ++m_nProject;
    }
}

BOOL C_IDEToolsMgr::Load(LPCSTR lpszListFile, LPCSTR lpszSection, LPCSTR lpszKeyPrefix)
{
    if (!m_pToolBar)
        return FALSE;
    LoadProjectTools(lpszListFile, lpszSection, lpszKeyPrefix);
    ReadToolsFile();
    return TRUE;
}

std::string C_IDEToolsMgr::ToolsFileStamp() const
{
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    if (!::GetFileAttributesExA(m_strToolsFile, GetFileExInfoStandard, &data))
        return std::string();
    char sz[64];
    wsprintfA(sz, "%08lX%08lX %lu", data.ftLastWriteTime.dwHighDateTime, data.ftLastWriteTime.dwLowDateTime,
              data.nFileSizeLow);
    return sz;
}

BOOL C_IDEToolsMgr::ToolsFileChanged() const
{
    return ToolsFileStamp() != m_strToolsStamp;
}

DWORD C_IDEToolsMgr::ReadToolsFile()
{
    const std::string strStamp = ToolsFileStamp();
    CObArray read;
    const DWORD dwError = ReadUserTools(m_strToolsFile, read);
    if (IsReadFailure(dwError)) {
        // The tools read before stay; the file is read again before it is written.
        DeleteUserTools(&read);
        m_bToolsUnread = TRUE;
        m_dwUnreadError = dwError;
        return dwError;
    }
    DeleteUserTools(&m_userTools);
    m_userTools.Append(read);
    m_bToolsUnread = FALSE;
    m_bToolsDamaged = dwError == ERROR_INVALID_DATA;
    m_strToolsStamp = strStamp;
    return dwError;
}

CString C_IDEToolsMgr::TakeLoadFailure()
{
    CString strText;
    if ((!m_bToolsDamaged && !m_bToolsUnread) || m_bDamageSaid)
        return strText;
    m_bDamageSaid = TRUE;
    CString strFormat;
    if (m_bToolsUnread) {
        // A file that could not be read at all (a folder, no access) holds tools nobody sees.
        std::string strReason = vt::SystemErrorText(m_dwUnreadError);
        while (!strReason.empty() && (strReason.back() == '.' || isspace((unsigned char)strReason.back())))
            strReason.pop_back();
        strFormat.LoadString(IDS_TOOLS_FILE_UNREAD);
        strText.Format(strFormat, (LPCSTR)m_strToolsFile, strReason.c_str());
        return strText;
    }
    strFormat.LoadString(IDS_TOOLS_FILE_DAMAGED);
    strText.Format(strFormat, (LPCSTR)m_strToolsFile, (int)m_userTools.GetSize());
    return strText;
}

BOOL C_IDEToolsMgr::IsReadFailure(DWORD dwError)
{
    // No file is no tools, and a damaged one holds none either: only a file that is there
    // and could not be read holds tools a save would lose.
    return dwError && dwError != ERROR_FILE_NOT_FOUND && dwError != ERROR_PATH_NOT_FOUND
           && dwError != ERROR_INVALID_DATA;
}

void C_IDEToolsMgr::RefreshToolBar(LPCSTR lpszListFile, LPCSTR lpszSection, LPCSTR lpszKeyPrefix)
{
    if (!m_pToolBar)
        return;
    LoadProjectTools(lpszListFile, lpszSection, lpszKeyPrefix);
    const BOOL bChanged = ShowToolButtons();
    // The same buttons shown: the layout stands (a debug start and leave ask this each time,
    // and a layout of every bar is no small cost); the tools' images may still be others.
    if (!bChanged) {
        m_pToolBar->Invalidate();
        return;
    }
    // A floating bar's frame takes the size of the buttons shown, as a docked bar's row does:
    // a layout restored with every button shown made it tall.
    if (m_pToolBar->IsFloating())
        if (CFrameWnd* pFloat = m_pToolBar->GetParentFrame())
            pFloat->RecalcLayout();
    if (m_pFrame)
        m_pFrame->RecalcLayout();
    m_pToolBar->Invalidate();
}

BOOL C_IDEToolsMgr::ShowToolButtons()
{
    if (!m_pToolBar)
        return FALSE;
    const int nShown = GetToolCount();
    BOOL bChanged = FALSE;
    for (int i = 0; i < m_nCommands && i < m_pToolBar->GetButtonCount(); ++i) {
        const BOOL bHidden = (m_pToolBar->GetButtonStyle(i) & TBBS_HIDDEN) != 0;
        if (bHidden != (i >= nShown)) {
            m_pToolBar->HideButton(i, i >= nShown);
            bChanged = TRUE;
        }
    }
    return bChanged;
}

void C_IDEToolsMgr::RunTool(int nIndex)
{
    if (nIndex >= 0 && nIndex < GetToolCount())
        m_tools[nIndex].Run();
}

void C_IDEToolsMgr::BuildToolsMenu(CMenu* /*pPopup*/, UINT /*nIndex*/, BOOL /*bSysMenu*/)
{
    // The frame's current menu: the menu bar's when it has one.
    auto* pMDI = dynamic_cast<TWKMDIFrameWnd*>(m_pFrame);
    HMENU hBar = pMDI ? pMDI->GetCurrentMenu() : (m_pFrame ? ::GetMenu(m_pFrame->m_hWnd) : nullptr);
    if (!hBar)
        return;
    HMENU hTools = nullptr;
    for (int i = 0; i < ::GetMenuItemCount(hBar); ++i) {
        char sz[64] = "";
        ::GetMenuStringA(hBar, (UINT)i, sz, sizeof sz, MF_BYPOSITION);
        if (strcmp(sz, "&Tools") == 0) {
            hTools = ::GetSubMenu(hBar, i);
            break;
        }
    }
    if (!hTools)
        return;
    while (::GetMenuItemCount(hTools) > 0)
        ::DeleteMenu(hTools, 0, MF_BYPOSITION);
    for (int i = 0; i < GetToolCount(); ++i) {
        ::AppendMenuA(hTools, MF_STRING, m_tools[i].m_nCmdID, m_tools[i].m_strMenuText);
        ::SetMenuItemBitmaps(hTools, m_tools[i].m_nCmdID, MF_BYCOMMAND, m_tools[i].m_hSmall, m_tools[i].m_hSmall);
    }
    if (GetToolCount() > 0)
        ::AppendMenuA(hTools, MF_SEPARATOR, 0, nullptr);
    // The first sixteen user tools have commands; later ones stay in the file only.
    CObArray shown;
    for (INT_PTR i = 0; i < m_userTools.GetSize() && i < MAX_USER_MENU_TOOLS; ++i)
        shown.Add(m_userTools[i]);
    CMenu* pTools = CMenu::FromHandle(hTools);
    AppendUserToolsToMenu(pTools, m_nFirstUserID, &shown);
    ::AppendMenuA(hTools, MF_SEPARATOR, 0, nullptr);
    ::AppendMenuA(hTools, MF_STRING, m_nCustomizeID, "C&ustomize...");
    GiveToolMnemonics(hTools);
    FreeMenuBitmaps();
    for (INT_PTR i = 0; i < shown.GetSize(); ++i) {
        auto* pTool = static_cast<TWKUserTool*>(shown[i]);
        HICON hIcon = ::ExtractIconA(AfxGetInstanceHandle(), pTool->strCommand, 0);
        if (!hIcon || hIcon == (HICON)1)
            continue;
        m_hMenuBitmaps[i] = IconBitmap(hIcon, 16, COLOR_MENU);
        ::DestroyIcon(hIcon);
        UINT nID = m_nFirstUserID + (UINT)i;
        ::SetMenuItemBitmaps(hTools, nID, MF_BYCOMMAND, m_hMenuBitmaps[i], m_hMenuBitmaps[i]);
    }
}

void C_IDEToolsMgr::GiveToolMnemonics(HMENU hTools)
{
    auto* pMDI = dynamic_cast<TWKMDIFrameWnd*>(m_pFrame);
    int nCount = ::GetMenuItemCount(hTools);
    int nLast = nCount - 1;
    for (int i = 0; i < nCount; i++)
        if (::GetMenuItemID(hTools, i) == m_nCustomizeID)
            nLast = i - 1;
    TWKGiveMnemonics(hTools, 0, nLast, pMDI ? pMDI->GetBmpMenuPlugIn() : nullptr);
}

BOOL C_IDEToolsMgr::GetToolTipText(UINT nID, NMHDR* pNMHDR, LRESULT* pResult)
{
    if (nID < m_nFirstID || nID > m_nLastID || (int)(nID - m_nFirstID) >= GetToolCount())
        return FALSE;
    const CString& strText = m_tools[nID - m_nFirstID].m_strMenuText;
    // The text field holds 80 characters: a longer menu text is cut, and always terminated.
    if (pNMHDR->code == TTN_NEEDTEXTA) {
        lstrcpynA(reinterpret_cast<NMTTDISPINFOA*>(pNMHDR)->szText, strText, 80);
    } else {
        WCHAR* pszWide = reinterpret_cast<NMTTDISPINFOW*>(pNMHDR)->szText;
        std::vector<WCHAR> wide((size_t)strText.GetLength() + 1, 0);
        ::MultiByteToWideChar(CP_ACP, 0, strText, -1, wide.data(), (int)wide.size());
        lstrcpynW(pszWide, wide.data(), 80);
    }
    *pResult = 0;
    return TRUE;
}

namespace {

bool SameTool(const TWKUserTool& a, const TWKUserTool& b)
{
    return a.bWait == b.bWait && a.nShowCmd == b.nShowCmd && a.strMenuText == b.strMenuText &&
           a.strCommand == b.strCommand && a.strArguments == b.strArguments && a.strInitialDir == b.strInitialDir;
}

bool HoldsTool(const CObArray& tools, const TWKUserTool& tool)
{
    for (INT_PTR i = 0; i < tools.GetSize(); ++i)
        if (SameTool(*static_cast<const TWKUserTool*>(tools[i]), tool))
            return true;
    return false;
}

bool SameTools(const CObArray& a, const CObArray& b)
{
    if (a.GetSize() != b.GetSize())
        return false;
    for (INT_PTR i = 0; i < a.GetSize(); ++i)
        if (!SameTool(*static_cast<const TWKUserTool*>(a[i]), *static_cast<const TWKUserTool*>(b[i])))
            return false;
    return true;
}

} // namespace

void C_IDEToolsMgr::Customize()
{
    HWND hOwner = m_pFrame ? m_pFrame->GetSafeHwnd() : nullptr;
    // The tools file is written whole after the dialog: tools it holds that could not be read
    // at the start, or that another IDE wrote since, are read first, and while it cannot be
    // read the tools are not edited.
    if (m_bToolsUnread || ToolsFileChanged()) {
        const DWORD dwError = ReadToolsFile();
        if (IsReadFailure(dwError)) {
            vt::ReportNotRead(hOwner, m_strToolsFile, dwError);
            return;
        }
    }
    CObArray before;
    for (INT_PTR i = 0; i < m_userTools.GetSize(); ++i)
        before.Add(new TWKUserTool(*static_cast<TWKUserTool*>(m_userTools[i])));
    TWKUserToolsDlg dlg(m_pFrame);
    dlg.pTools = &m_userTools;
    const BOOL bOK = dlg.DoModal() == IDOK;
    const bool bChanged = !SameTools(before, m_userTools);
    // A damaged file is kept until the user saves a list of his own.
    if (!bOK || (m_bToolsDamaged && !bChanged)) {
        DeleteUserTools(&before);
        return;
    }
    // Another IDE's Customize while the dialog was open: what it removed or changed, and the
    // user left as it was, goes (its changed tool comes in as the other IDE wrote it); tools it
    // added are kept beside the user's.
    if (ToolsFileChanged()) {
        CObArray now;
        const DWORD dwRead = ReadUserTools(m_strToolsFile, now);
        // A file read whole (or gone: its last tool removed) says what the other IDE removed.
        if (dwRead == 0 || dwRead == ERROR_FILE_NOT_FOUND) {
            for (INT_PTR i = m_userTools.GetSize() - 1; i >= 0; --i) {
                auto* pTool = static_cast<TWKUserTool*>(m_userTools[i]);
                if (HoldsTool(before, *pTool) && !HoldsTool(now, *pTool)) {
                    delete pTool;
                    m_userTools.RemoveAt(i);
                }
            }
        }
        if (dwRead == 0 || dwRead == ERROR_INVALID_DATA) {
            for (INT_PTR i = 0; i < now.GetSize(); ++i) {
                auto* pTool = static_cast<TWKUserTool*>(now[i]);
                if (HoldsTool(before, *pTool) || HoldsTool(m_userTools, *pTool)) {
                    delete pTool;
                    continue;
                }
                m_userTools.Add(pTool);
            }
            now.RemoveAll();
        }
        DeleteUserTools(&now);
    }
    DeleteUserTools(&before);
    DWORD dwError = 0;
    if (m_userTools.GetSize() > 0)
        dwError = WriteUserTools(m_strToolsFile, m_userTools);
    else if (!::DeleteFileA(m_strToolsFile) && ::GetLastError() != ERROR_FILE_NOT_FOUND)
        dwError = ::GetLastError();
    if (!dwError) {
        m_bToolsDamaged = FALSE;
        m_strToolsStamp = ToolsFileStamp();
    }
    vt::ReportNotSaved(hOwner, m_strToolsFile, dwError, "The tools as changed here are lost when the IDE exits.");
}

BOOL C_IDEToolsMgr::ExecuteUserTool(UINT nID)
{
    if (nID < m_nFirstUserID || (INT_PTR)(nID - m_nFirstUserID) >= m_userTools.GetSize())
        return TRUE;
    CWaitCursor wait;
    return static_cast<TWKUserTool*>(m_userTools[nID - m_nFirstUserID])->Execute();
}
