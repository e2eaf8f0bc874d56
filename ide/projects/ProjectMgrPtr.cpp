// Loading the project-manager component and reading its string lists.
#include "ide/projects/ProjectMgrPtr.h"
#include <vector>
#include "ide/app/AsmIDE.h"
#include "files/SafeFile.h"
#include "support/system/DllLoader.h"
#include "support/text/TextHelpers.h"

static const char kCaption[] = "Project Agent";

// Frees the interface and module if Load or Get left any.
C_ProjectMgrPtr::~C_ProjectMgrPtr()
{
    Unload();
}

int C_ProjectMgrPtr::Load(HWND hOwner, BOOL bShow)
{
    // Reload reads both values, so they are stored first.
    m_hOwner = hOwner;
    m_bShow = bShow;
    return Reload();
}

I_ProjectMgr* C_ProjectMgrPtr::Get()
{
    // A failed or unloaded component is tried again on each call, and each attempt reloads from
    // scratch.
    if (!m_pProjectMgr)
        Reload();
    return m_pProjectMgr;
}

int C_ProjectMgrPtr::Reload()
{
    // The old interface is released before its module is freed.
    Unload();
    m_strProblem.Empty();
    char path[MAX_PATH];
    lstrcpynA(path, g_szAppDir, MAX_PATH);
    // The joined path and its terminator must fit. For example, a 250-character folder and a
    // 12-character name make 262, past MAX_PATH's 260.
    if (lstrlenA(path) + lstrlenA(PROJECTMGR_DLL_NAME) >= MAX_PATH) {
        m_strProblem.Format("the program folder's path is too long for %s", PROJECTMGR_DLL_NAME);
        return 0;
    }
    lstrcatA(path, PROJECTMGR_DLL_NAME);
    m_hModule = LoadDllWithMessage(path, kCaption, m_hOwner, m_bShow);
    if (!m_hModule) {
        const DWORD dwError = GetLastError();
        m_strProblem.Format("Load '%s' failed: %s", path, vt::SystemErrorText(dwError).c_str());
        return 0;
    }
    // Kept loaded without the entry: the next Get tries again after an Unload.
    auto pfnCreate = reinterpret_cast<PFN_CreateProjectMgrInstance>(reinterpret_cast<void (*)()>(
        GetProcAddressWithMessage(m_hModule, PROJECTMGR_ENTRY_NAME, kCaption, m_hOwner, m_bShow)));
    if (!pfnCreate) {
        m_strProblem.Format("'%s' has no entry %s()", path, PROJECTMGR_ENTRY_NAME);
        return 0;
    }
    I_ProjectAgent* pAgent = nullptr;
    // The entry hands its object back through the out-pointer; NULL means none was made.
    pfnCreate(m_hOwner, &pAgent);
    if (!pAgent) {
        m_strProblem.Format("'%s' made no project manager", path);
        return 0;
    }
    // The agent is the component's own static object: neither kept nor released.
    if (pAgent->GetInterface(PROJECTMGR_INTERFACE_ID, &m_pProjectMgr) && m_pProjectMgr)
        return 1;
    m_strProblem.Format("'%s' gave no project-manager interface", path);
    return 0;
}

void C_ProjectMgrPtr::Unload()
{
    if (m_pProjectMgr) {
        I_ProjectMgr* pMgr = m_pProjectMgr;
        m_pProjectMgr = nullptr;
        // The member is cleared before Release, and the interface is released before FreeLibrary
        // because its code lives in the module.
        pMgr->Release();
    }
    if (m_hModule) {
        FreeLibrary(m_hModule);
        m_hModule = nullptr;
    }
}

namespace {

// A two-call list: the size first (0 ends it, the list left alone), then the block.
template <class Fill>
void ReadTwoCallList(C_CUStringList* pList, BOOL bSplit, Fill fill)
{
    if (!pList)
        return;
    // The first call, with no buffer, only returns the size, and a negative size also counts as
    // empty. For example, a size of 10 gives a 12-byte zeroed buffer.
    int nSize = fill(nullptr);
    if (nSize <= 0)
        return;
    // Two NULs past the end, in case the component's block lacks its last one.
    std::vector<char> buffer(static_cast<size_t>(nSize) + 2, '\0');
    fill(buffer.data());
    // With bSplit the block is one text split at separators; otherwise it is a run of
    // NUL-terminated strings.
    if (bSplit)
        SplitToStringList(buffer.data(), pList);
    else
        MultiSzToStringList(buffer.data(), pList);
}

} // namespace

void GetSourceFileExts(I_ProjectMgr* pMgr, C_CUStringList* pList)
{
    // Each reader does nothing when the manager is NULL, leaving the list untouched.
    if (pMgr)
        ReadTwoCallList(pList, FALSE, [pMgr](char* p) { return pMgr->GetSourceExts(p); });
}

void GetExecutableFileExts(I_ProjectMgr* pMgr, C_CUStringList* pList)
{
    if (pMgr)
        ReadTwoCallList(pList, FALSE, [pMgr](char* p) { return pMgr->GetExecutableExts(p); });
}

void GetProjectFilesToOpen(I_ProjectMgr* pMgr, const char* pszText, C_CUStringList* pList)
{
    if (pMgr)
        ReadTwoCallList(pList, FALSE, [pMgr, pszText](char* p) { return pMgr->GetFilesToOpen(pszText, p); });
}

void GetProjectBuildTargets(I_ProjectMgr* pMgr, C_CUStringList* pList)
{
    if (pMgr)
        ReadTwoCallList(pList, TRUE, [pMgr](char* p) { return pMgr->GetBuildTargets(p); });
}

void GetProjectReportFiles(I_ProjectMgr* pMgr, C_CUStringList* pList)
{
    if (pMgr)
        ReadTwoCallList(pList, FALSE, [pMgr](char* p) { return pMgr->GetReportFiles(p); });
}

void GetFolderFileList(I_PMFolder* pFolder, C_CUStringList* pList)
{
    // Fills the list with the folder's sub-folder names, which ShowProject pairs by index with
    // GetSubFolders.
    if (pFolder)
        ReadTwoCallList(pList, FALSE, [pFolder](char* p) { return pFolder->GetSubFolderNames(p); });
}
