// Questions that come of themselves take no key typed before they showed.
#pragma once
#include <windows.h>

// While one lives on a thread, a box or dialog that thread runs (the platform's message boxes,
// and every dialog whose keys pass the dialog manager) takes no key pressed before it was
// shown: what was typed ahead is dropped as the box comes. For questions the user did not call
// up (a file changed outside, asked as the frame is activated again): the keys typed into the
// text a moment before the question showed are not an answer to it. Nests.
class C_NoTypeAhead
{
public:
    C_NoTypeAhead();
    ~C_NoTypeAhead();
    C_NoTypeAhead(const C_NoTypeAhead&) = delete;
    C_NoTypeAhead& operator=(const C_NoTypeAhead&) = delete;

private:
    static LRESULT CALLBACK OnActivate(int nCode, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK Filter(int nCode, WPARAM wParam, LPARAM lParam);

    C_NoTypeAhead* m_pOuter;
    HHOOK m_hActivateHook;
    HHOOK m_hFilterHook;
    DWORD m_dwShown;   // when a window of the thread was last activated
};
