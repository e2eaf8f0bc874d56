// The fatal-error watchdog: error windows that components inside the process show when
// they fail, described in "ZIDE.cfg", taken into the frame with the offer to close the IDE.
#include "ide/app/MainFrm.h"
#include <cstring>

// The configuration section that lists the definitions and holds the switch that turns the
// watchdog on.
static const char kSection[] = "Fatal Error Define";
// Milliseconds between watchdog checks, used when the timer is started again after the user
// answers No.
static const UINT kWatchdogPeriod = 500;

void CMainFrame::FreeFatalErrorDefinitions()
{
    // The list owns its definitions, so each one is deleted as it is removed, and loading again
    // leaves none behind.
    while (!m_listFatalError.IsEmpty())
        delete m_listFatalError.RemoveHead();
}

void CMainFrame::LoadFatalErrorDefinitions(LPCSTR lpszConfigPath)
{
    FreeFatalErrorDefinitions();
    // With the switch off or missing, the list stays empty and no definition is read.
    m_bEnableAutoClose = GetPrivateProfileIntA(kSection, "EnableAutoClose", 0, lpszConfigPath) != 0;
    if (!m_bEnableAutoClose)
        return;
    // The keys Error0, Error1 and so on are read in order, and the first missing or empty key
    // stops the loop, so a gap hides every later entry.
    for (int n = 0;; ++n) {
        char key[32];
        wsprintfA(key, "Error%d", n);
        char section[260] = "";
        GetPrivateProfileStringA(kSection, key, "", section, sizeof section, lpszConfigPath);
        if (!section[0])
            break;
        char text[1040] = "";
        GetPrivateProfileStringA(section, "WindowText", "", text, sizeof text, lpszConfigPath);
        // An entry with no WindowText is skipped rather than ending the list, and the loop goes on
        // to the next number.
        if (!text[0])
            continue;
        // A definition without its module or its text ends the list.
        tagFatalError* pDef = new tagFatalError;
        pDef->WindowText = text;
        GetPrivateProfileStringA(section, "ModuleName", "", text, sizeof text, lpszConfigPath);
        pDef->ModuleName = text;
        GetPrivateProfileStringA(section, "IncludeText", "", text, sizeof text, lpszConfigPath);
        pDef->IncludeText = text;
        if (pDef->ModuleName.IsEmpty() || pDef->IncludeText.IsEmpty()) {
            delete pDef;
            break;
        }
        m_listFatalError.AddTail(pDef);
    }
}

BOOL CMainFrame::IsFatalErrorWindow(HWND hWnd)
{
    char caption[200] = "";
    // An empty or one-character caption never matches.
    if (::GetWindowTextA(hWnd, caption, sizeof caption) <= 1)
        return FALSE;
    // Only the first definition of a caption counts.
    tagFatalError* pDef = nullptr;
    for (POSITION pos = m_listFatalError.GetHeadPosition(); pos && !pDef;) {
        tagFatalError* p = m_listFatalError.GetNext(pos);
        if (p->WindowText.CompareNoCase(caption) == 0)
            pDef = p;
    }
    if (!pDef)
        return FALSE;
    char module[MAX_PATH] = "";
    if (!::GetWindowModuleFileNameA(hWnd, module, sizeof module))
        return FALSE;
    // Only the file name part is kept: for "C:\dir\comp.dll", pszName points at "comp.dll", which
    // is then compared with ModuleName without regard to case.
    const char* pszName = module;
    for (const char* p = module; *p; ++p)
        if (*p == '\\' || *p == '/')
            pszName = p + 1;
    if (pDef->ModuleName.CompareNoCase(pszName) != 0)
        return FALSE;
    // Only direct children are searched, and IncludeText must match with case (strstr); child
    // texts longer than 199 characters are cut short.
    for (HWND hChild = ::GetWindow(hWnd, GW_CHILD); hChild; hChild = ::GetWindow(hChild, GW_HWNDNEXT)) {
        char text[200] = "";
        ::GetWindowTextA(hChild, text, sizeof text);
        if (strstr(text, pDef->IncludeText))
            return TRUE;
    }
    return FALSE;
}

namespace {

// Carries the frame, this process's id and the result through the LPARAM of EnumWindows.
struct FatalWindowSearch {
    CMainFrame* pFrame;
    DWORD dwProcessId;
    HWND hFound;
};

BOOL CALLBACK FindFatalErrorWindow(HWND hWnd, LPARAM lParam)
{
    auto* pSearch = reinterpret_cast<FatalWindowSearch*>(lParam);
    DWORD dwProcessId = 0;
    ::GetWindowThreadProcessId(hWnd, &dwProcessId);
    // Windows of other processes are passed over, and returning FALSE stops the enumeration at the
    // first match.
    if (dwProcessId != pSearch->dwProcessId || !pSearch->pFrame->IsFatalErrorWindow(hWnd))
        return TRUE;
    pSearch->hFound = hWnd;
    return FALSE;
}

} // namespace

void CMainFrame::CheckFatalErrorWindows()
{
    FatalWindowSearch search = {this, ::GetCurrentProcessId(), nullptr};
    ::EnumWindows(FindFatalErrorWindow, reinterpret_cast<LPARAM>(&search));
    if (!search.hFound)
        return;
    ::SetParent(search.hFound, m_hWnd);
    // Posting lets the question come after this check has returned, with the error window already
    // a child of the frame.
    PostMessage(WM_MAIN_FATALERROR);
}

LRESULT CMainFrame::OnFatalErrorFound(WPARAM, LPARAM)
{
    // With auto-close off, the window stays in the frame and nothing is asked.
    if (!m_bEnableAutoClose)
        return 0;
    // The timer stops while the box is open, so no further check can post a second question; it
    // starts again only on No.
    KillTimer(TIMER_MAIN_WATCHDOG);
    if (MessageBox("An fatal error occured! Please close the ZIDE.(Y/N)", "Kelbray IDE",
                   MB_YESNO | MB_ICONERROR) == IDYES)
        PostMessage(WM_CLOSE);
    else
        SetTimer(TIMER_MAIN_WATCHDOG, kWatchdogPeriod, nullptr);
    return 0;
}
