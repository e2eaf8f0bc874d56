// Counts the messages sent to this thread's windows that a test is after, while one lives: a
// window moved, a frame painted. Not nested.
#pragma once
#include <windows.h>
#include <functional>
#include <utility>

namespace vt {

class SentCount {
public:
    explicit SentCount(std::function<bool(const CWPSTRUCT&)> match) : m_match(std::move(match))
    {
        s_current = this;
        m_hook = ::SetWindowsHookExA(WH_CALLWNDPROC, Proc, nullptr, ::GetCurrentThreadId());
    }
    ~SentCount()
    {
        ::UnhookWindowsHookEx(m_hook);
        s_current = nullptr;
    }
    SentCount(const SentCount&) = delete;
    SentCount& operator=(const SentCount&) = delete;
    // The count since the last call.
    int Take()
    {
        int n = m_count;
        m_count = 0;
        return n;
    }

private:
    static LRESULT CALLBACK Proc(int code, WPARAM wParam, LPARAM lParam)
    {
        auto* msg = reinterpret_cast<CWPSTRUCT*>(lParam);
        if (code == HC_ACTION && msg && s_current && s_current->m_match(*msg))
            s_current->m_count++;
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    }

    static inline SentCount* s_current = nullptr;
    std::function<bool(const CWPSTRUCT&)> m_match;
    int m_count = 0;
    HHOOK m_hook = nullptr;
};

} // namespace vt
