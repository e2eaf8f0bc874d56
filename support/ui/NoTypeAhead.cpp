#include "support/ui/NoTypeAhead.h"

namespace {

thread_local C_NoTypeAhead* t_pCurrent = nullptr;

} // namespace

C_NoTypeAhead::C_NoTypeAhead() : m_pOuter(t_pCurrent), m_dwShown(::GetTickCount())
{
    const DWORD dwThread = ::GetCurrentThreadId();
    m_hActivateHook = ::SetWindowsHookExA(WH_CBT, &C_NoTypeAhead::OnActivate, nullptr, dwThread);
    m_hFilterHook = ::SetWindowsHookExA(WH_MSGFILTER, &C_NoTypeAhead::Filter, nullptr, dwThread);
    t_pCurrent = this;
}

C_NoTypeAhead::~C_NoTypeAhead()
{
    if (m_hFilterHook)
        ::UnhookWindowsHookEx(m_hFilterHook);
    if (m_hActivateHook)
        ::UnhookWindowsHookEx(m_hActivateHook);
    t_pCurrent = m_pOuter;
}

// A box is activated as it is shown (and again when a box over it closes).
LRESULT CALLBACK C_NoTypeAhead::OnActivate(int nCode, WPARAM wParam, LPARAM lParam)
{
    C_NoTypeAhead* p = t_pCurrent;
    if (p && nCode == HCBT_ACTIVATE)
        p->m_dwShown = ::GetTickCount();
    return ::CallNextHookEx(p ? p->m_hActivateHook : nullptr, nCode, wParam, lParam);
}

// Every message of a box's loop passes here before the box sees it. A key's time is when it
// was pressed: one pressed before the box showed is dropped, whenever it comes.
LRESULT CALLBACK C_NoTypeAhead::Filter(int nCode, WPARAM wParam, LPARAM lParam)
{
    C_NoTypeAhead* p = t_pCurrent;
    if (p && nCode == MSGF_DIALOGBOX && lParam) {
        const MSG* pMsg = reinterpret_cast<const MSG*>(lParam);
        if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST && (LONG)(pMsg->time - p->m_dwShown) < 0)
            return 1;
    }
    return ::CallNextHookEx(p ? p->m_hFilterHook : nullptr, nCode, wParam, lParam);
}
