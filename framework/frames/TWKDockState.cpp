// Saved bar layouts: the record's profile, tree and archive forms, the state's
// sequences for collecting a frame's layout and for applying one to it.
#include "framework/frames/TWKDockState.h"
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include "afx/afxres.h"
#include "framework/frames/TWKControlBar.h"
#include "framework/frames/TWKControlBarManager.h"
#include "framework/frames/TWKDockBar.h"
#include "framework/frames/TWKDialogBar.h"
#include "framework/frames/TWKDockableFrame.h"
#include "framework/frames/TWKFrameWnd.h"
#include "framework/frames/TWKMDIChildWnd.h"
#include "framework/frames/TWKMDIFrameWnd.h"
#include "framework/frames/TWKMiniDockFrameWnd.h"
#include "framework/persist/TWKPersistentTreeNode.h"
#include "framework/persist/TWKStateStore.h"
#include "files/StoredSize.h"
#include <algorithm>
#include <utility>
#include <vector>

namespace {

const UINT kUnsetMRUWidth = 32767;
const DWORD kPlaceHolderBit = 0x10000;

CString SectionName(LPCSTR lpszProfileName, int nIndex)
{
    CString s;
    s.Format("%s-Bar%d", lpszProfileName, nIndex);
    return s;
}

CString NodeName(int nIndex)
{
    CString s;
    s.Format("Bar-%d", nIndex);
    return s;
}

// Looks without creating: reading a missing registry section would make it.
BOOL ProfileSectionExists(CWinApp* pApp, LPCSTR lpszSection)
{
    if (TWKProfileTreeScope::State* pScope = TWKProfileTreeScope::For(lpszSection))
        return pScope->Tree().Find(lpszSection, FALSE) != nullptr;
    if (!pApp->m_pszRegistryKey) {
        char buf[4];
        return ::GetPrivateProfileSectionA(lpszSection, buf, sizeof buf, pApp->m_pszProfileName) > 0;
    }
    HKEY hApp = pApp->GetAppRegistryKey();
    if (!hApp)
        return FALSE;
    HKEY hKey = nullptr;
    LONG r = ::RegOpenKeyExA(hApp, lpszSection, 0, KEY_READ, &hKey);
    if (r == ERROR_SUCCESS)
        ::RegCloseKey(hKey);
    ::RegCloseKey(hApp);
    return r == ERROR_SUCCESS;
}

// The bar sections of a profile name numbered from n on: those of the registry key's whole
// list, where a damaged layout may have left gaps.
std::vector<CString> BarSectionsFrom(CWinApp* pApp, LPCSTR lpszProfileName, int n)
{
    std::vector<CString> sections;
    if (!pApp->m_pszRegistryKey) {
        for (int i = n; ProfileSectionExists(pApp, SectionName(lpszProfileName, i)); i++)
            sections.push_back(SectionName(lpszProfileName, i));
        return sections;
    }
    HKEY hApp = pApp->GetAppRegistryKey();
    if (!hApp)
        return sections;
    // The sections are keys beside each other under the profile name's parent key.
    const CString strStem = CString(lpszProfileName) + "-Bar";
    const int nSlash = strStem.ReverseFind('\\');
    const CString strParent = nSlash < 0 ? CString() : strStem.Left(nSlash + 1);
    const CString strName = strStem.Mid(nSlash + 1);
    HKEY hParent = hApp;
    if (nSlash >= 0 && ::RegOpenKeyExA(hApp, strStem.Left(nSlash), 0, KEY_READ, &hParent) != ERROR_SUCCESS)
        hParent = nullptr;
    for (DWORD i = 0; hParent; i++) {
        char szKey[256];
        DWORD cch = sizeof szKey;
        if (::RegEnumKeyExA(hParent, i, szKey, &cch, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        if ((int)cch <= strName.GetLength() || _strnicmp(szKey, strName, strName.GetLength()) != 0)
            continue;
        const char* pszRest = szKey + strName.GetLength();
        bool bNumber = strlen(pszRest) <= 9;
        for (const char* p = pszRest; bNumber && *p; p++)
            bNumber = *p >= '0' && *p <= '9';
        if (bNumber && atoi(pszRest) >= n)
            sections.push_back(strParent + szKey);
    }
    if (hParent && hParent != hApp)
        ::RegCloseKey(hParent);
    ::RegCloseKey(hApp);
    return sections;
}

int PositiveOrZero(UINT n)
{
    return (int)n < 1 ? 0 : (int)n;
}

BOOL IsDockBarID(UINT nID)
{
    return nID >= AFX_IDW_DOCKBAR_TOP && nID <= AFX_IDW_DOCKBAR_FLOAT;
}

// A loaded record's points follow the screen; the unset marker stays unset.
void ScaleLoadedPlace(TWKDockState* pDockState, TWKControlBarInfo* pInfo)
{
    if (!pDockState)
        return;
    if (pInfo->m_pointPos != CPoint(-1, -1))
        pDockState->ScalePoint(pInfo->m_pointPos);
    if (pInfo->m_bDocking) {
        pDockState->ScaleRectPos(pInfo->m_rectMRUDockPos);
        pDockState->ScalePoint(pInfo->m_ptMRUFloatPos);
    }
}


// A frame bar floating in its own frame (or that frame's dock bar): its
// document is not the layout's to bring back.
bool IsFloatingFrameBar(CControlBar* pBar)
{
    CWnd* pCandidate = pBar;
    if (pBar->IsDockBar()) {
        HWND hChild = pBar->m_hWnd ? ::GetWindow(pBar->m_hWnd, GW_CHILD) : nullptr;
        pCandidate = hChild ? CWnd::FromHandlePermanent(hChild) : nullptr;
    }
    if (!pCandidate || !pCandidate->IsKindOf(RUNTIME_CLASS(TWKFrameBar)))
        return false;
    CFrameWnd* pFrame = pCandidate->GetParentFrame();
    return pFrame && pFrame->IsKindOf(RUNTIME_CLASS(TWKMiniDockFrameWnd));
}
// The frames of the floating dock bars a frame has now: floating frames and
// the MDI children that host floating bars.
std::vector<HWND> FloatingHosts(CFrameWnd* pFrame)
{
    std::vector<HWND> hosts;
    for (POSITION pos = pFrame->m_listControlBars.GetHeadPosition(); pos;) {
        auto* pBar = static_cast<CControlBar*>(pFrame->m_listControlBars.GetNext(pos));
        if (!pBar->IsDockBar() || !static_cast<CDockBar*>(pBar)->m_bFloating)
            continue;
        if (CFrameWnd* pHost = pBar->GetParentFrame())
            if (pHost != pFrame && pHost->m_hWnd)
                hosts.push_back(pHost->m_hWnd);
    }
    return hosts;
}

// The bars a dock bar holds, by id, in its order.
std::vector<UINT> HeldBarIDs(const CDockBar* pDockBar)
{
    std::vector<UINT> ids;
    for (INT_PTR i = 1; i < pDockBar->m_arrBars.GetSize(); i++) {
        auto* pBar = static_cast<CControlBar*>(pDockBar->m_arrBars[i]);
        if (pBar && reinterpret_cast<UINT_PTR>(pBar) >= 0x10000 && pBar->m_hWnd)
            ids.push_back((UINT)::GetDlgCtrlID(pBar->m_hWnd));
    }
    return ids;
}

// The floating frame (no MDI child) that holds the floating record's bars already, and only
// them, in its orientation: it stays (made anew at every load, its bars were moved into the
// new frame and the old one taken down: a layout switch made and destroyed a frame for each
// floating bar). NULL when there is none but those taken by records before.
CDockBar* HeldFloatingDockBar(CFrameWnd* pFrame, const TWKControlBarInfo* pInfo, const std::vector<CDockBar*>& taken)
{
    std::vector<UINT> wanted;
    for (INT_PTR i = 0; i < pInfo->m_arrBarID.GetSize(); i++)
        if (pInfo->m_arrBarID[i] && pInfo->m_arrBarID[i] < kPlaceHolderBit)
            wanted.push_back((UINT)pInfo->m_arrBarID[i]);
    if (wanted.empty())
        return nullptr;
    for (POSITION pos = pFrame->m_listControlBars.GetHeadPosition(); pos;) {
        auto* pBar = static_cast<CControlBar*>(pFrame->m_listControlBars.GetNext(pos));
        TWKDockBar* pDockBar = pBar->IsDockBar() ? TWKAsDockBar(static_cast<CDockBar*>(pBar)) : nullptr;
        if (!pDockBar || !pDockBar->m_bFloating || pDockBar->m_bMDIChild || !pDockBar->m_hWnd
            || std::find(taken.begin(), taken.end(), pDockBar) != taken.end()
            || !(pDockBar->m_dwStyle & CBRS_ORIENT_HORZ) != !pInfo->m_bHorz)
            continue;
        CFrameWnd* pHost = pDockBar->GetParentFrame();
        if (pHost && pHost->IsKindOf(RUNTIME_CLASS(TWKMiniDockFrameWnd)) && HeldBarIDs(pDockBar) == wanted)
            return pDockBar;
    }
    return nullptr;
}

// A layout applied over another moves the bars into frames of its own: the
// frames from before that it left without a bar go, or every load would add
// empty frames to the screen. A frame whose dock bar a record of the load holds,
// or with a bar window still inside, stays: the load goes on using them.
void DestroyEmptyHosts(const std::vector<HWND>& hosts, const std::vector<CControlBar*>& held)
{
    for (HWND hHost : hosts) {
        if (!::IsWindow(hHost))
            continue;
        CWnd* pDock = CWnd::FromHandlePermanent(::GetDlgItem(hHost, AFX_IDW_DOCKBAR_FLOAT));
        auto* pHost = dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(hHost));
        if (!pHost || !pDock || !pDock->IsKindOf(RUNTIME_CLASS(CDockBar))
            || static_cast<CDockBar*>(pDock)->GetDockedCount() != 0 || ::GetWindow(pDock->m_hWnd, GW_CHILD)
            || std::find(held.begin(), held.end(), static_cast<CControlBar*>(pDock)) != held.end())
            continue;
        TWKDestroyFloatingFrame(pHost);   // off the screen at once, without the platform's wait
    }
}

// The frame's own dock bar of a side (never a floating frame's, which shares the floating id).
CDockBar* FixedDockBar(CFrameWnd* pFrame, UINT nID)
{
    if (nID == AFX_IDW_DOCKBAR_FLOAT)
        return nullptr;
    for (POSITION pos = pFrame->m_listControlBars.GetHeadPosition(); pos;) {
        auto* pBar = static_cast<CControlBar*>(pFrame->m_listControlBars.GetNext(pos));
        if (pBar->IsDockBar() && !static_cast<CDockBar*>(pBar)->m_bFloating && pBar->m_hWnd
            && (UINT)::GetDlgCtrlID(pBar->m_hWnd) == nID && ::GetParent(pBar->m_hWnd) == pFrame->m_hWnd)
            return static_cast<CDockBar*>(pBar);
    }
    return nullptr;
}

// The record's keys, one writer and one reader for the profile section and the
// tree node: the platform record's keys first, then the framework's.
void WriteBaseKeys(const TWKControlBarInfo& info, TWKStateStore& st)
{
    st.WriteInt("BarID", (int)info.m_nBarID);
    if (!info.m_bVisible)
        st.WriteFlag("Visible", FALSE);
    if (info.m_bFloating) {
        st.WriteFlag("Horz", info.m_bHorz);
        st.WriteFlag("Floating", TRUE);
    }
    if (info.m_pointPos.x != -1)
        st.WriteInt("XPos", info.m_pointPos.x);
    if (info.m_pointPos.y != -1)
        st.WriteInt("YPos", info.m_pointPos.y);
    if (info.m_nMRUWidth != kUnsetMRUWidth)
        st.WriteInt("MRUWidth", (int)info.m_nMRUWidth);
    if (info.m_bDocking) {
        st.WriteFlag("Docking", TRUE);
        st.WriteInt("MRUDockID", (int)info.m_uMRUDockID);
        st.WriteInt("MRUDockLeftPos", info.m_rectMRUDockPos.left);
        st.WriteInt("MRUDockTopPos", info.m_rectMRUDockPos.top);
        st.WriteInt("MRUDockRightPos", info.m_rectMRUDockPos.right);
        st.WriteInt("MRUDockBottomPos", info.m_rectMRUDockPos.bottom);
        st.WriteInt("MRUFloatStyle", (int)info.m_dwMRUFloatStyle);
        st.WriteInt("MRUFloatXPos", info.m_ptMRUFloatPos.x);
        st.WriteInt("MRUFloatYPos", info.m_ptMRUFloatPos.y);
    }
    if (info.m_arrBarID.GetSize() > 1) {
        st.WriteInt("Bars", (int)info.m_arrBarID.GetSize());
        for (INT_PTR j = 0; j < info.m_arrBarID.GetSize(); j++) {
            CString strKey;
            strKey.Format("Bar#%d", (int)j);
            st.WriteInt(strKey, (int)info.m_arrBarID[j]);
        }
    }
}

void WriteExKeys(const TWKControlBarInfo& info, TWKStateStore& st)
{
    st.WriteInt("Style", (int)info.m_dwStyle);
    st.WriteInt("ExStyle", (int)info.m_dwExStyle);
    st.WriteFlag("PrevFloating", info.m_bPrevFloating);
    st.WriteFlag("MDIChild", info.m_bMDIChild);
    if (info.m_bMDIChild) {
        WINDOWPLACEMENT wp = info.m_wpMDIChild;
        wp.length = sizeof wp;
        st.WriteBinary("MDIChildWindowPlacement", reinterpret_cast<const BYTE*>(&wp), sizeof wp);
    }
    CString strPct;
    strPct.Format("%d", TWKDockState::PctToMillionths(info.m_fPctWidth));
    st.WriteString("PctWidth", strPct);
    st.WriteInt("MRUFloatCX", info.m_sizeMRUFloat.cx);
    st.WriteInt("MRUFloatCY", info.m_sizeMRUFloat.cy);
    st.WriteInt("MRUHorzDockCX", info.m_sizeMRUHorzDock.cx);
    st.WriteInt("MRUHorzDockCY", info.m_sizeMRUHorzDock.cy);
    st.WriteInt("MRUVertDockCX", info.m_sizeMRUVertDock.cx);
    st.WriteInt("MRUVertDockCY", info.m_sizeMRUVertDock.cy);
    st.WriteInt("MRUDockingState", (int)info.m_dwMRUDockingState);
    st.WriteInt("DockingStyle", (int)info.m_dwDockStyle);
    st.WriteInt("TypeID", (int)info.m_nTypeID);
    st.WriteString("ClassName", info.m_strClassName);
    st.WriteString("WindowName", info.m_strWindowName);
    st.WriteInt("ResourceID", (int)info.m_nResourceID);
}

// A record whose id is 0 answers FALSE.
BOOL ReadBaseKeys(TWKControlBarInfo& info, TWKStateStore& st, TWKDockState* pDockState)
{
    info.m_nBarID = (UINT)st.GetInt("BarID", 0);
    info.m_bVisible = st.GetFlag("Visible", TRUE);
    info.m_bHorz = st.GetFlag("Horz", TRUE);
    info.m_bFloating = st.GetFlag("Floating", FALSE);
    info.m_bDockBar = IsDockBarID(info.m_nBarID);
    info.m_pointPos.x = st.GetInt("XPos", -1);
    info.m_pointPos.y = st.GetInt("YPos", -1);
    info.m_nMRUWidth = (UINT)st.GetInt("MRUWidth", (int)kUnsetMRUWidth);
    info.m_bDocking = st.GetFlag("Docking", FALSE);
    if (info.m_bDocking) {
        info.m_uMRUDockID = (UINT)st.GetInt("MRUDockID", 0);
        info.m_rectMRUDockPos.left = st.GetInt("MRUDockLeftPos", 0);
        info.m_rectMRUDockPos.top = st.GetInt("MRUDockTopPos", 0);
        info.m_rectMRUDockPos.right = st.GetInt("MRUDockRightPos", 0);
        info.m_rectMRUDockPos.bottom = st.GetInt("MRUDockBottomPos", 0);
        info.m_dwMRUFloatStyle = (DWORD)st.GetInt("MRUFloatStyle", 0);
        info.m_ptMRUFloatPos.x = st.GetInt("MRUFloatXPos", 0);
        info.m_ptMRUFloatPos.y = st.GetInt("MRUFloatYPos", 0);
    }
    ScaleLoadedPlace(pDockState, &info);
    // A damaged count ends at the first id that is not there.
    info.m_arrBarID.RemoveAll();
    int nBars = st.GetInt("Bars", 0);
    for (int j = 0; j < nBars; j++) {
        CString strKey;
        strKey.Format("Bar#%d", j);
        int nID;
        if (!st.ReadInt(strKey, nID))
            break;
        info.m_arrBarID.Add((DWORD)nID);
    }
    return info.m_nBarID != 0;
}

void ReadExKeys(TWKControlBarInfo& info, TWKStateStore& st)
{
    info.m_dwStyle = (DWORD)st.GetInt("Style", 0);
    info.m_dwExStyle = (DWORD)st.GetInt("ExStyle", 0);
    info.m_bPrevFloating = st.GetFlag("PrevFloating", FALSE);
    info.m_bMDIChild = st.GetFlag("MDIChild", FALSE);
    info.m_wpMDIChild.length = 0;
    if (info.m_bMDIChild) {
        BYTE* pData = nullptr;
        UINT nBytes = 0;
        if (st.ReadBinary("MDIChildWindowPlacement", pData, nBytes) && nBytes == sizeof info.m_wpMDIChild) {
            memcpy(&info.m_wpMDIChild, pData, sizeof info.m_wpMDIChild);
            // A place nothing of which could be seen leaves the host its own.
            const bool bUsable = vt::UsableStoredPlace(info.m_wpMDIChild.rcNormalPosition, vt::ScreenExtent());
            info.m_wpMDIChild.length = bUsable ? sizeof info.m_wpMDIChild : 0;
        }
        delete[] pData;
    }
    info.m_fPctWidth = TWKDockState::MillionthsToPct(atoi(st.GetString("PctWidth", "")));
    info.m_sizeMRUFloat.cx = PositiveOrZero((UINT)st.GetInt("MRUFloatCX", 0));
    info.m_sizeMRUFloat.cy = PositiveOrZero((UINT)st.GetInt("MRUFloatCY", 0));
    info.m_sizeMRUHorzDock.cx = PositiveOrZero((UINT)st.GetInt("MRUHorzDockCX", 0));
    info.m_sizeMRUHorzDock.cy = PositiveOrZero((UINT)st.GetInt("MRUHorzDockCY", 0));
    info.m_sizeMRUVertDock.cx = PositiveOrZero((UINT)st.GetInt("MRUVertDockCX", 0));
    info.m_sizeMRUVertDock.cy = PositiveOrZero((UINT)st.GetInt("MRUVertDockCY", 0));
    info.m_dwMRUDockingState = (DWORD)st.GetInt("MRUDockingState", (int)info.m_dwMRUDockingState);
    info.m_dwDockStyle = (DWORD)st.GetInt("DockingStyle", (int)info.m_dwDockStyle);
    info.m_nTypeID = (UINT)st.GetInt("TypeID", 0);
    info.m_strClassName = st.GetString("ClassName", "");
    info.m_strWindowName = st.GetString("WindowName", "");
    info.m_nResourceID = (UINT)st.GetInt("ResourceID", (int)info.m_nResourceID);
}

// The summary: how many records were written and the screen they were written on.
void WriteSummary(TWKDockState& state, TWKStateStore& st, int nBars)
{
    CSize size = state.GetScreenSize();
    st.WriteInt("Bars", nBars);
    st.WriteInt("ScreenCX", size.cx);
    st.WriteInt("ScreenCY", size.cy);
}

// Sets the saved screen size and answers the record count (a negative one is 0).
int ReadSummary(TWKDockState& state, TWKStateStore& st)
{
    int nBars = st.GetInt("Bars", 0);
    CSize size(st.GetInt("ScreenCX", 0), st.GetInt("ScreenCY", 0));
    state.SetScreenSize(size);
    return nBars < 0 ? 0 : nBars;
}

// A restored layout whose shown bars are slivers is put right: a user cannot take hold of them.
void PutSliversRight(CFrameWnd* pFrame)
{
    // A frame not shown yet has laid nothing out at its own size: its layout is taken as stored.
    if (!pFrame->IsWindowVisible() || pFrame->IsIconic())
        return;
    BOOL bChanged = FALSE;
    for (HWND hChild = ::GetTopWindow(pFrame->m_hWnd); hChild; hChild = ::GetWindow(hChild, GW_HWNDNEXT)) {
        CWnd* pWnd = CWnd::FromHandlePermanent(hChild);
        if (pWnd && pWnd->IsKindOf(RUNTIME_CLASS(TWKDockBar)) && static_cast<TWKDockBar*>(pWnd)->PutSliversRight())
            bChanged = TRUE;
    }
    if (bChanged)
        pFrame->RecalcLayout(TRUE);
}

// A bar that no dock bar's record lists (its place in the list damaged or gone) stays in the
// dock bar it is in, in a row of its own at the end: out of the list it was neither laid out
// nor saved there, and the next load put it at another side.
void KeepUnlistedBars(CFrameWnd* pFrame)
{
    for (POSITION pos = pFrame->m_listControlBars.GetHeadPosition(); pos;) {
        auto* pBar = static_cast<CControlBar*>(pFrame->m_listControlBars.GetNext(pos));
        if (!pBar->IsDockBar() && pBar->m_hWnd && pBar->m_pDockBar && pBar->m_pDockBar->m_hWnd
            && pBar->m_pDockBar->FindBar(pBar) <= 0)
            pBar->m_pDockBar->DockControlBar(pBar, nullptr);
    }
}

// A side of the frame the layout has no record of was empty when it was saved (an empty side's
// record is not written): the places that bars of the layout before left there go, and the rows
// they leave empty. Kept, a switch to another layout and back saved them.
void DropOtherLayoutsPlaces(CFrameWnd* pFrame, const std::vector<CControlBar*>& held)
{
    for (UINT nID : { AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_LEFT, AFX_IDW_DOCKBAR_RIGHT, AFX_IDW_DOCKBAR_BOTTOM }) {
        CDockBar* pDockBar = FixedDockBar(pFrame, nID);
        if (!pDockBar || std::find(held.begin(), held.end(), pDockBar) != held.end())
            continue;
        CPtrArray& arr = pDockBar->m_arrBars;
        for (INT_PTR i = arr.GetSize() - 1; i >= 0; i--)
            if (arr[i] && reinterpret_cast<UINT_PTR>(arr[i]) < 0x10000)
                arr.RemoveAt(i);
        for (INT_PTR i = arr.GetSize() - 1; i > 0; i--)
            if (!arr[i] && !arr[i - 1])
                arr.RemoveAt(i);
        if (arr.GetSize() == 0 || arr[0] != nullptr)
            arr.InsertAt(0, (void*)nullptr);
        if (arr.GetSize() > 1 && arr[arr.GetSize() - 1] != nullptr)
            arr.Add(nullptr);
    }
}

// A shown bar docked at a side docks back where the load's layout put it: the layout sets that
// place only for a bar it moves, and a damaged one loaded stayed for a bar already there.
void TakeDockedPlaces(CFrameWnd* pFrame)
{
    for (POSITION pos = pFrame->m_listControlBars.GetHeadPosition(); pos;) {
        auto* pBar = static_cast<CControlBar*>(pFrame->m_listControlBars.GetNext(pos));
        CDockBar* pDockBar = pBar->m_pDockBar;
        if (pBar->IsDockBar() || !pBar->m_hWnd || !pBar->m_pDockContext || !pBar->IsVisible() || !pDockBar
            || pDockBar->m_bFloating || !pDockBar->m_hWnd || pDockBar->FindBar(pBar) <= 0)
            continue;
        const UINT nID = (UINT)::GetDlgCtrlID(pDockBar->m_hWnd);
        if (nID < AFX_IDW_DOCKBAR_TOP || nID > AFX_IDW_DOCKBAR_BOTTOM)
            continue;
        CRect rect;
        pBar->GetWindowRect(&rect);
        pDockBar->ScreenToClient(&rect);
        pBar->m_pDockContext->m_rectMRUDockPos = rect;
        pBar->m_pDockContext->m_uMRUDockID = nID;
    }
}

// While the load moves and lays out the MDI children that host bars, and gives them their saved
// placements, a host's size is none of the user's: its bar's size stays as loaded.
void HoldHostSizes(const std::vector<HWND>& hosts, BOOL bHold)
{
    for (HWND hHost : hosts)
        if (auto* pHost = dynamic_cast<TWKControlBarMDIChildWnd*>(CWnd::FromHandlePermanent(hHost)))
            pHost->HoldBarSize(bHold);
}

// An MDI child hosting a bar ends the load on the screen, by the rule its saved placement is
// taken by, moved only: grown around a bar as large as the screen (a damaged floating size, cut
// to it), it was saved larger than the screen by its borders, and the next load cut and moved it.
// Only the hosts the layout has records of: one it left alone stays where the user put it.
void KeepHostsOnScreen(const TWKDockState& state)
{
    const SIZE screen = vt::ScreenExtent();
    for (INT_PTR i = 0; i < state.m_arrBarInfo.GetSize(); i++) {
        TWKControlBarInfo* pInfo = state.GetInfo(i);
        CFrameWnd* pFrame = pInfo->m_bMDIChild && pInfo->m_pBar ? pInfo->m_pBar->GetParentFrame() : nullptr;
        if (!dynamic_cast<TWKControlBarMDIChildWnd*>(pFrame))
            continue;
        HWND hHost = pFrame->m_hWnd, hClient = ::GetParent(hHost);
        if (!hClient || ::IsZoomed(hHost) || ::IsIconic(hHost))
            continue;
        CRect rect;
        ::GetWindowRect(hHost, &rect);
        ::MapWindowPoints(nullptr, hClient, reinterpret_cast<POINT*>(&rect), 2);
        CRect rectPlace = rect;
        if (vt::UsableStoredPlace(rectPlace, screen) && rectPlace.TopLeft() != rect.TopLeft())
            ::SetWindowPos(hHost, nullptr, rectPlace.left, rectPlace.top, 0, 0,
                           SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// A bar the load placed in a floating frame it has no record of (that record damaged or gone)
// is laid out there: the layout of the frames it has records of left it at its record's point,
// and it was saved there, then where the next layout of its frame put it.
void LayOutUnlistedHosts(const TWKDockState& state)
{
    std::vector<CFrameWnd*> done;
    for (INT_PTR i = 0; i < state.m_arrBarInfo.GetSize(); i++) {
        CControlBar* pBar = state.GetInfo(i)->m_pBar;
        CDockBar* pDockBar = pBar && !pBar->IsDockBar() ? pBar->m_pDockBar : nullptr;
        if (!pDockBar || !pDockBar->m_bFloating || !pDockBar->m_hWnd)
            continue;
        bool bListed = false;
        for (INT_PTR j = 0; j < state.m_arrBarInfo.GetSize() && !bListed; j++)
            bListed = state.GetInfo(j)->m_pBar == pDockBar;
        CFrameWnd* pHost = pDockBar->GetParentFrame();
        if (bListed || !pHost || std::find(done.begin(), done.end(), pHost) != done.end())
            continue;
        done.push_back(pHost);
        pHost->RecalcLayout(TRUE);
    }
}

// A bar alone in an MDI child floats back at that host's place, whether the load moved the host
// or not (a damaged point loaded stayed while the host did not move, or had no record).
void TakeHostPlaces(CFrameWnd* pFrame)
{
    for (HWND hHost : FloatingHosts(pFrame))
        if (auto* pHost = dynamic_cast<TWKControlBarMDIChildWnd*>(CWnd::FromHandlePermanent(hHost)))
            pHost->RememberFloatPlace();
}

} // namespace

// ---------------------------------------------------------------------------
// The record's forms

BOOL TWKControlBarInfo::IsSkippedOnSave() const
{
    return m_bDockBar && m_bVisible && !m_bFloating && m_pointPos == CPoint(-1, -1) && m_arrBarID.GetSize() <= 1;
}

BOOL TWKControlBarInfo::SaveState(LPCSTR lpszProfileName, int nIndex)
{
    CWinApp* pApp = AfxGetApp();
    if (!pApp || IsSkippedOnSave())
        return FALSE;
    CString strSection = SectionName(lpszProfileName, nIndex);
    TWKProfileStore store(pApp, strSection);
    store.Clear();
    WriteBaseKeys(*this, store);
    WriteExKeys(*this, store);
    if (m_pInfoEx)
        m_pInfoEx->SaveState(strSection);
    return TRUE;
}

BOOL TWKControlBarInfo::LoadState(LPCSTR lpszProfileName, int nIndex, TWKDockState* pDockState)
{
    CWinApp* pApp = AfxGetApp();
    if (!pApp)
        return FALSE;
    CString strSection = SectionName(lpszProfileName, nIndex);
    TWKProfileStore store(pApp, strSection);
    BOOL bOk = ReadBaseKeys(*this, store, pDockState);
    ReadExKeys(*this, store);
    delete m_pInfoEx;
    m_pInfoEx = m_pManager ? m_pManager->CreateBarInfoEx(this) : nullptr;
    if (m_pInfoEx)
        m_pInfoEx->LoadState(strSection, pDockState);
    return bOk;
}

BOOL TWKControlBarInfo::SaveStateTree(TWKPTNFactory* pFactory, TWKPersistentTreeNode* pParent, int nIndex)
{
    if (!pParent || IsSkippedOnSave())
        return FALSE;
    TWKPersistentTreeNode* pNode = pParent->AddChild(NodeName(nIndex), pFactory);
    if (!pNode)
        return FALSE;
    SaveBaseTree(pFactory, pNode);
    SaveExTree(pFactory, pNode);
    if (m_pInfoEx)
        m_pInfoEx->SaveStateTree(pFactory, pNode);
    return TRUE;
}

BOOL TWKControlBarInfo::LoadStateTree(TWKPersistentTreeNode* pNode, TWKDockState* pDockState)
{
    if (!pNode)
        return FALSE;
    BOOL bOk = LoadBaseTree(pNode, pDockState);
    LoadExTree(pNode);
    delete m_pInfoEx;
    m_pInfoEx = m_pManager ? m_pManager->CreateBarInfoEx(this) : nullptr;
    if (m_pInfoEx)
        m_pInfoEx->LoadStateTree(pNode);
    return bOk;
}

BOOL TWKControlBarInfo::SaveBaseTree(TWKPTNFactory*, TWKPersistentTreeNode* pNode)
{
    if (!pNode)
        return FALSE;
    TWKTreeStore store(pNode);
    WriteBaseKeys(*this, store);
    return TRUE;
}

BOOL TWKControlBarInfo::SaveExTree(TWKPTNFactory*, TWKPersistentTreeNode* pNode)
{
    if (!pNode)
        return FALSE;
    TWKTreeStore store(pNode);
    WriteExKeys(*this, store);
    return TRUE;
}

BOOL TWKControlBarInfo::LoadBaseTree(TWKPersistentTreeNode* pNode, TWKDockState* pDockState)
{
    if (!pNode)
        return FALSE;
    TWKTreeStore store(pNode);
    return ReadBaseKeys(*this, store, pDockState);
}

BOOL TWKControlBarInfo::LoadExTree(TWKPersistentTreeNode* pNode)
{
    if (!pNode)
        return FALSE;
    TWKTreeStore store(pNode);
    ReadExKeys(*this, store);
    return TRUE;
}

void TWKControlBarInfo::Serialize(CArchive& ar, TWKDockState* pDockState)
{
    SerializePlace(ar, pDockState);
    if (ar.IsStoring()) {
        ar << (DWORD)m_dwStyle << (DWORD)m_dwExStyle << (DWORD)m_bPrevFloating << (DWORD)m_bMDIChild;
        CString strPct;
        strPct.Format("%d", TWKDockState::PctToMillionths(m_fPctWidth));
        ar << strPct;
        ar << (LONG)m_sizeMRUFloat.cx << (LONG)m_sizeMRUFloat.cy << (LONG)m_sizeMRUHorzDock.cx
           << (LONG)m_sizeMRUHorzDock.cy << (LONG)m_sizeMRUVertDock.cx << (LONG)m_sizeMRUVertDock.cy;
        ar << (DWORD)m_dwMRUDockingState << (DWORD)m_dwDockStyle << (DWORD)m_nTypeID;
        if (m_pInfoEx)
            m_pInfoEx->Serialize(ar, pDockState);
        SerializeBarIDs(ar);
        return;
    }

    ScaleLoadedPlace(pDockState, this);
    DWORD dw;
    LONG x, y;
    ar >> dw; m_dwStyle = dw;
    ar >> dw; m_dwExStyle = dw;
    ar >> dw; m_bPrevFloating = dw != 0;
    ar >> dw; m_bMDIChild = dw != 0;
    m_wpMDIChild.length = 0;   // the archive keeps no placement
    CString strPct;
    ar >> strPct;
    m_fPctWidth = TWKDockState::MillionthsToPct(atoi(strPct));
    ar >> x >> y; m_sizeMRUFloat = CSize(x, y);
    ar >> x >> y; m_sizeMRUHorzDock = CSize(x, y);
    ar >> x >> y; m_sizeMRUVertDock = CSize(x, y);
    ar >> dw; m_dwMRUDockingState = dw;
    ar >> dw; m_dwDockStyle = dw;
    ar >> dw; m_nTypeID = dw;
    delete m_pInfoEx;
    m_pInfoEx = m_pManager ? m_pManager->CreateBarInfoEx(this) : nullptr;
    if (m_pInfoEx)
        m_pInfoEx->Serialize(ar, pDockState);
    SerializeBarIDs(ar);
}

// ---------------------------------------------------------------------------
// The state

IMPLEMENT_DYNCREATE(TWKDockState, CDockState)

TWKDockState::TWKDockState() : m_pManager(nullptr) {}

TWKDockState::TWKDockState(TWKControlBarManager* pManager) : m_pManager(pManager) {}

TWKDockState::~TWKDockState() = default;   // the base deletes the records

int TWKDockState::PctToMillionths(float fPct)
{
    // Rounded to nearest: a value read back from millionths is written back unchanged
    // (truncation lost one millionth per save).
    double d = std::floor((double)fPct * (double)1000000.0f + 0.5);
    if (!(d > (double)INT_MIN))
        return d != d ? 0 : INT_MIN;
    if (d >= (double)INT_MAX)
        return INT_MAX;
    return (int)d;
}

float TWKDockState::MillionthsToPct(int nMillionths)
{
    float f = (float)((double)nMillionths * (double)0.000001f);
    return f < 0.0f ? 0.0f : f;
}

TWKControlBarManager* TWKDockState::FrameManager(CFrameWnd* pFrame)
{
    if (pFrame && pFrame->IsKindOf(RUNTIME_CLASS(TWKMDIFrameWnd)))
        return static_cast<TWKMDIFrameWnd*>(pFrame)->GetControlBarManager();
    if (pFrame && pFrame->IsKindOf(RUNTIME_CLASS(TWKFrameWnd)))
        return static_cast<TWKFrameWnd*>(pFrame)->GetControlBarManager();
    return nullptr;
}

TWKControlBarInfo* TWKDockState::CreateBarInfo(TWKControlBarManager* pManager)
{
    return new TWKControlBarInfo(pManager);
}

CRuntimeClass* TWKDockState::FindRuntimeClass(LPCSTR lpszClassName)
{
    return CRuntimeClass::FromName(lpszClassName);
}

void TWKDockState::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << (DWORD)m_dwVersion;
        if (m_dwVersion > 1) {
            CSize size = GetScreenSize();
            ar << (LONG)size.cx << (LONG)size.cy;
        }
        ar << (WORD)m_arrBarInfo.GetSize();
        for (INT_PTR i = 0; i < m_arrBarInfo.GetSize(); i++)
            GetInfo(i)->Serialize(ar, this);
        return;
    }
    Clear();
    DWORD dw;
    ar >> dw;
    m_dwVersion = dw;
    if (m_dwVersion > 1) {
        LONG cx, cy;
        ar >> cx >> cy;
        CSize size(cx, cy);
        SetScreenSize(size);
    }
    WORD n;
    ar >> n;
    for (WORD i = 0; i < n; i++) {
        TWKControlBarInfo* pInfo = CreateBarInfo(m_pManager);
        m_arrBarInfo.Add(pInfo);
        pInfo->Serialize(ar, this);
    }
    m_dwVersion = 2;
}

BOOL TWKDockState::SaveState(LPCSTR lpszProfileName)
{
    CWinApp* pApp = AfxGetApp();
    if (!pApp || !lpszProfileName)
        return FALSE;
    int n = 0;
    for (INT_PTR i = 0; i < m_arrBarInfo.GetSize(); i++)
        if (GetInfo(i)->SaveState(lpszProfileName, n))
            n++;
    CString strSummary;
    strSummary.Format("%s-Summary", lpszProfileName);
    TWKProfileStore summary(pApp, strSummary);
    WriteSummary(*this, summary, n);
    // Nothing of a layout saved before stays: its sections beyond this one's would come back
    // with a count gone wrong.
    for (const CString& strOld : BarSectionsFrom(pApp, lpszProfileName, n))
        TWKProfileStore(pApp, strOld).Clear();
    return TRUE;
}

BOOL TWKDockState::LoadState(LPCSTR lpszProfileName)
{
    CWinApp* pApp = AfxGetApp();
    if (!pApp || !lpszProfileName)
        return FALSE;
    Clear();
    CString strSummary;
    strSummary.Format("%s-Summary", lpszProfileName);
    TWKProfileStore summary(pApp, strSummary);
    int nBars = ReadSummary(*this, summary);
    // The sections are numbered without gaps: a damaged count ends at the first one missing.
    for (int i = 0; i < nBars && ProfileSectionExists(pApp, SectionName(lpszProfileName, i)); i++) {
        TWKControlBarInfo* pInfo = CreateBarInfo(m_pManager);
        m_arrBarInfo.Add(pInfo);
        pInfo->LoadState(lpszProfileName, i, this);
    }
    return TRUE;
}

BOOL TWKDockState::SaveStateTree(TWKPTNFactory* pFactory, TWKPersistentTreeNode* pParent)
{
    TWKPersistentTreeNode* pNode = pParent ? pParent->AddChild("DockState", pFactory) : nullptr;
    if (!pNode)
        return FALSE;
    int n = 0;
    for (INT_PTR i = 0; i < m_arrBarInfo.GetSize(); i++)
        if (GetInfo(i)->SaveStateTree(pFactory, pNode, n))
            n++;
    TWKTreeStore summary(pNode);
    WriteSummary(*this, summary, n);
    return TRUE;
}

BOOL TWKDockState::LoadStateTree(TWKPersistentTreeNode* pParent)
{
    TWKPersistentTreeNode* pNode = pParent ? pParent->FindChild("DockState") : nullptr;
    if (!pNode)
        return FALSE;
    Clear();
    TWKTreeStore summary(pNode);
    int nBars = ReadSummary(*this, summary);
    // The record nodes the tree holds with a number below the count, in number
    // order: a damaged count cannot make this look up names that are not there.
    std::vector<std::pair<long, TWKPersistentTreeNode*>> records;
    for (POSITION pos = pNode->GetFirstChildPosition(); pos;) {
        TWKPersistentTreeNode* pChild = pNode->GetNextChild(pos);
        long n = TWKPersistentTreeNode::NumberAfter(pChild->GetName(), "Bar-");
        if (n >= 0 && n < nBars)
            records.emplace_back(n, pChild);
    }
    std::sort(records.begin(), records.end());
    for (const auto& record : records) {
        TWKControlBarInfo* pInfo = CreateBarInfo(m_pManager);
        m_arrBarInfo.Add(pInfo);
        pInfo->LoadStateTree(record.second, this);
    }
    return TRUE;
}

BOOL TWKDockState::GetDockState(CFrameWnd* pFrame)
{
    if (!pFrame)
        return FALSE;
    Clear();
    if (!m_pManager)
        m_pManager = FrameManager(pFrame);
    // A bar alone in an MDI child floats back where that child is now, as a load takes it: the
    // child follows its MDI client when the sides' bars move it, without a move of its own.
    TakeHostPlaces(pFrame);
    for (POSITION pos = pFrame->m_listControlBars.GetHeadPosition(); pos;) {
        auto* pBar = static_cast<CControlBar*>(pFrame->m_listControlBars.GetNext(pos));
        if (!pBar->IsKindOf(RUNTIME_CLASS(TWKControlBar)) && !pBar->IsKindOf(RUNTIME_CLASS(TWKDockBar)))
            continue;
        if (IsFloatingFrameBar(pBar))
            continue;
        TWKControlBarInfo* pInfo = CreateBarInfo(m_pManager);
        pBar->GetBarInfo(pInfo);
        m_arrBarInfo.Add(pInfo);
    }
    // The points are kept as a load takes them on this screen: one past its edge (a bar laid out
    // beyond it, where it docked back from) loaded back at the edge, and was saved so the next time.
    CSize size = GetScreenSize();
    SetScreenSize(size);
    for (INT_PTR i = 0; i < m_arrBarInfo.GetSize(); i++)
        ScaleLoadedPlace(this, GetInfo(i));
    return TRUE;
}

void TWKDockState::CleanBarIDs()
{
    INT_PTR nInfo = m_arrBarInfo.GetSize();
    // A bar's placeholder stays only in the dock bar it last docked in.
    for (INT_PTR i = 0; i < nInfo; i++) {
        TWKControlBarInfo* pBar = GetInfo(i);
        DWORD dwHolder = pBar->m_nBarID + kPlaceHolderBit;
        for (INT_PTR k = 0; k < nInfo; k++) {
            TWKControlBarInfo* pDock = GetInfo(k);
            if (pDock->m_nBarID == pBar->m_uMRUDockID)
                continue;
            for (INT_PTR j = 0; j + 1 < pDock->m_arrBarID.GetSize(); j++)
                if (pDock->m_arrBarID[j] == dwHolder)
                    pDock->m_arrBarID[j] = 0;
        }
    }
    for (INT_PTR k = 0; k < nInfo; k++) {
        CDWordArray& ids = GetInfo(k)->m_arrBarID;
        for (INT_PTR j = 0; j < ids.GetSize(); j++) {
            if (!ids[j])
                continue;
            for (INT_PTR l = j + 1; l < ids.GetSize(); l++)
                if (ids[l] == ids[j])
                    ids[l] = 0;
        }
        INT_PTR n = ids.GetSize();
        while (n > 0 && ids[n - 1] == 0)
            n--;
        ids.SetSize(n);
        if (n)
            ids.Add(0);
    }
}

void TWKDockState::SetDockState(CFrameWnd* pFrame)
{
    if (!pFrame)
        return;
    if (!m_pManager)
        m_pManager = FrameManager(pFrame);
    BOOL bMDIFrame = pFrame->IsKindOf(RUNTIME_CLASS(TWKMDIFrameWnd));
    const std::vector<HWND> hostsBefore = FloatingHosts(pFrame);
    ResolveBars(pFrame, bMDIFrame);
    for (INT_PTR i = 0; i < m_arrBarInfo.GetSize(); i++) {
        TWKControlBarInfo* pInfo = GetInfo(i);
        pInfo->m_pBar->SetBarInfo(pInfo, pFrame);
    }
    KeepUnlistedBars(pFrame);
    std::vector<CControlBar*> held;
    for (INT_PTR i = 0; i < m_arrBarInfo.GetSize(); i++)
        held.push_back(GetInfo(i)->m_pBar);
    DropOtherLayoutsPlaces(pFrame, held);
    DestroyEmptyHosts(hostsBefore, held);
    const std::vector<HWND> hosts = FloatingHosts(pFrame);
    HoldHostSizes(hosts, TRUE);
    FinishBars();
    LayOutUnlistedHosts(*this);
    pFrame->RecalcLayout(TRUE);
    PutSliversRight(pFrame);
    TakeDockedPlaces(pFrame);
    if (bMDIFrame)
        RestoreMDIPlacements(pFrame);
    HoldHostSizes(hosts, FALSE);
    if (bMDIFrame) {
        KeepHostsOnScreen(*this);
        TakeHostPlaces(pFrame);
    }
}

// Every record is checked against what it may take before anything is taken: a record not
// floating takes a bar, or the frame's own dock bar of its side, never a floating frame's; and
// no bar or dock bar is taken by two records. A record that cannot be used goes, the rest stay.
void TWKDockState::ResolveBars(CFrameWnd* pFrame, BOOL bMDIFrame)
{
    std::vector<CDockBar*> held;
    std::vector<CControlBar*> taken;
    for (INT_PTR i = 0; i < m_arrBarInfo.GetSize();) {
        TWKControlBarInfo* pInfo = GetInfo(i);
        CControlBar* pBar = nullptr;
        if (pInfo->m_bFloating) {
            DWORD dwStyle = pInfo->m_bHorz ? CBRS_ALIGN_TOP : CBRS_ALIGN_LEFT;
            CDockBar* pDockBar = nullptr;
            if (pInfo->m_bMDIChild && bMDIFrame) {
                // A host that cannot be made takes its record with it.
                CFrameWnd* pHost = static_cast<TWKMDIFrameWnd*>(pFrame)->CreateMDIFloatingFrame(dwStyle, nullptr);
                CWnd* pWnd = pHost ? CWnd::FromHandlePermanent(::GetDlgItem(pHost->m_hWnd, AFX_IDW_DOCKBAR_FLOAT))
                                   : nullptr;
                if (pWnd && pWnd->IsKindOf(RUNTIME_CLASS(CDockBar)))
                    pDockBar = static_cast<CDockBar*>(pWnd);
                else if (pHost)
                    pHost->DestroyWindow();
            } else if ((pDockBar = HeldFloatingDockBar(pFrame, pInfo, held)) != nullptr) {
                held.push_back(pDockBar);
            } else {
                CMiniDockFrameWnd* pMini = pFrame->CreateFloatingFrame(dwStyle);
                pDockBar = pMini ? pMini->GetDockBar() : nullptr;
            }
            if (pDockBar)
                pDockBar->m_pDockBar = nullptr;
            pBar = pDockBar;
        } else if (IsDockBarID(pInfo->m_nBarID)) {
            pBar = FixedDockBar(pFrame, pInfo->m_nBarID);
        } else if (pInfo->m_nBarID && pInfo->m_nBarID <= 0xFFFF) {
            // A bar's id is a command id of sixteen bits (so it is saved): one beyond made a bar
            // saved with id 0, which no load takes.
            pBar = pFrame->GetControlBar(pInfo->m_nBarID);
            if (!pBar && m_pManager)
                pBar = m_pManager->CreateBar(pInfo);
            if (!pBar)
                pBar = CreateBarFromInfo(pInfo->m_strClassName, pFrame, pInfo);
            if (pBar && pBar->IsDockBar())
                pBar = nullptr;
        }
        if (!pBar || std::find(taken.begin(), taken.end(), pBar) != taken.end()) {
            m_arrBarInfo.RemoveAt(i);
            delete pInfo;
            continue;
        }
        taken.push_back(pBar);
        pInfo->m_pBar = pBar;
        i++;
    }
}

CControlBar* TWKDockState::CreateBarFromInfo(LPCSTR lpszClassName, CFrameWnd* pFrame, TWKControlBarInfo* pInfo)
{
    CRuntimeClass* pClass = FindRuntimeClass(lpszClassName);
    // Only bars are made from a saved name, whatever the file says.
    if (!pClass || !pClass->m_pfnCreateObject || !pClass->IsDerivedFrom(RUNTIME_CLASS(TWKControlBar)))
        return nullptr;
    // A frame bar comes only with its document's frame: made here it would stay empty.
    if (pClass->IsDerivedFrom(RUNTIME_CLASS(TWKFrameBar)))
        return nullptr;
    auto* pBar = static_cast<TWKControlBar*>(pClass->CreateObject());
    if (!pBar)
        return nullptr;
    const DWORD dwStyle = WS_CHILD | (pInfo->m_dwStyle & CBRS_ALL);
    BOOL bCreated = pBar->IsKindOf(RUNTIME_CLASS(TWKDialogBar))
                        ? static_cast<TWKDialogBar*>(pBar)->Create(pFrame, MAKEINTRESOURCEA(pInfo->m_nResourceID), dwStyle,
                                                                   pInfo->m_dwExStyle, pInfo->m_nBarID)
                        : pBar->Create(pFrame, pInfo->m_strWindowName, dwStyle, pInfo->m_dwExStyle, pInfo->m_nBarID,
                                       nullptr);
    if (!bCreated) {
        delete pBar;
        return nullptr;
    }
    // The frame's list owns the bar; without one it goes with its window.
    if (m_pCreatedBars)
        m_pCreatedBars->AddTail(pBar);
    else
        pBar->m_bAutoDelete = TRUE;
    pBar->SetWindowText(pInfo->m_strWindowName);
    pBar->EnableDocking(CBRS_ALIGN_ANY);
    return pBar;
}

void TWKDockState::FinishBars()
{
    for (INT_PTR i = 0; i < m_arrBarInfo.GetSize(); i++) {
        TWKControlBarInfo* pInfo = GetInfo(i);
        if (TWKControlBar* pBar = TWKAsControlBar(pInfo->m_pBar))
            pBar->SetExBarStyle(pInfo->m_dwExStyle, FALSE);
        if (!pInfo->m_bFloating || !pInfo->m_pBar->IsDockBar())
            continue;
        auto* pDockBar = static_cast<CDockBar*>(pInfo->m_pBar);
        CFrameWnd* pFloatFrame = pDockBar->GetParentFrame();
        if (!pFloatFrame)
            continue;
        // The saved point is the client origin. A frame with bars in view takes the edges of its
        // style's measures at its layout; one of hidden bars keeps those it was made with, and
        // goes by them (placed by the measures it came back a pixel off, and such a floating
        // bar crept across the screen a pixel at every layout switch).
        CRect rect(pInfo->m_pointPos, CSize(10, 10));
        if (pDockBar->GetDockedVisibleCount() > 0) {
            pFloatFrame->CalcWindowRect(&rect);
        } else {
            CRect rectFrame;
            pFloatFrame->GetWindowRect(&rectFrame);
            CPoint ptClient(0, 0);
            pFloatFrame->ClientToScreen(&ptClient);
            rect.OffsetRect(rectFrame.left - ptClient.x, rectFrame.top - ptClient.y);
        }
        CRect rectNow;
        pFloatFrame->GetWindowRect(&rectNow);
        if (pInfo->m_bMDIChild) {
            // A host's place is one in its MDI client, taken as its saved placement is: one that
            // nothing of could be seen is moved onto the screen (an archive keeps no placement).
            CRect rectPlace(rect.TopLeft(), rectNow.Size());
            if (vt::UsableStoredPlace(rectPlace, vt::ScreenExtent()))
                rect.MoveToXY(rectPlace.TopLeft());
            pFloatFrame->GetParent()->ScreenToClient(&rectNow);
        }
        if (rectNow.TopLeft() != rect.TopLeft()) {
            const UINT nFlags = SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE;
            if (auto* pMini = dynamic_cast<TWKMiniDockFrameWnd*>(pFloatFrame))
                pMini->Place(rect.left, rect.top, 0, 0, nFlags);
            else
                pFloatFrame->SetWindowPos(nullptr, rect.left, rect.top, 0, 0, nFlags);
        }
        if (pDockBar->GetDockedVisibleCount() > 0) {
            pFloatFrame->RecalcLayout(TRUE);
            // A place saved on a larger screen, or damaged, leaves it whole on this one.
            if (auto* pMini = dynamic_cast<TWKMiniDockFrameWnd*>(pFloatFrame))
                pMini->KeepOnWorkArea();
            // Under a hidden frame (a layout restored at start) it shows with the frame.
            HWND hOwner = ::GetWindow(pFloatFrame->m_hWnd, GW_OWNER);
            if (!hOwner || ::IsWindowVisible(hOwner))
                pFloatFrame->ShowWindow(SW_SHOWNA);
        }
    }
}

void TWKDockState::RestoreMDIPlacements(CFrameWnd* pFrame)
{
    for (INT_PTR i = 0; i < m_arrBarInfo.GetSize(); i++) {
        TWKControlBarInfo* pInfo = GetInfo(i);
        if (!pInfo->m_bMDIChild || !pInfo->HasMDIPlacement())
            continue;
        CFrameWnd* pHost = pInfo->m_pBar->GetParentFrame();
        if (!pHost)
            continue;
        // A host around hidden bars stays hidden: the placement gives only its place.
        WINDOWPLACEMENT wp = pInfo->m_wpMDIChild;
        if (!pHost->IsWindowVisible())
            wp.showCmd = SW_HIDE;
        ::SetWindowPlacement(pHost->m_hWnd, &wp);
    }
    pFrame->DelayRecalcLayout(TRUE);
}
