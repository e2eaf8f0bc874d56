// A scripted ICE for the debugger's windows, and the gestures the tests use on them: the ICE manager's operations and
// the ICE's call-stack, watch and listing interfaces, recording what is asked.
#pragma once
#include "afx/afx.h"
#include "components/include/IceInterface.h"
#include "ide/debugger/IDEEditCtrl.h"
#include "ide/debugger/IDEIceUIMgr.h"
#include "ide/debugger/ZIceMgr.h"
#include "ide/app/AsmIDE.h"
#include "ide/app/MainFrm.h"
#include "tests/harness/harness.h"
#include <string>
#include <vector>

namespace vt {

// Scripted call stack: `lines` are the frame texts, and `asked` logs each frame or context request
// in order as "top ", "frameN " or "ctxN ", so a test can check exactly which frames were asked
// for.
struct FakeCallStack final : I_IceCallStack {
    void Reserved0() override {}
    void Reserved1() override {}
    void Reserved2() override {}
    void Reserved6() override {}
    // The context's third value is 100 + frame, so the watch context set for frame 0 carries 100.
    // The call succeeds only for a frame below the number of lines: with three lines, frame 3
    // returns -1.
    int GetContext(int frame, DWORD* c, DWORD* d) override
    {
        asked += "ctx" + std::to_string(frame) + " ";
        *c = 100 + frame, *d = 0;
        return frame < (int)lines.size() ? 0 : -1;
    }
    // Fails only when no lines are scripted; otherwise it reports the top frame at 0:0x10.
    int GetTopFrame(int, DWORD* a, DWORD* b) override
    {
        asked += "top ";
        *a = 0, *b = 0x10;
        return lines.empty() ? -1 : 0;
    }
    // Succeeds while index + 1 is below the line count. With four lines, indexes 0 to 2 succeed
    // and index 3 fails. This is how a request one frame past the end is refused.
    int GetFrame(int index, DWORD* a, DWORD* b) override
    {
        asked += "frame" + std::to_string(index) + " ";
        *a = 0, *b = 0x20 + index;
        return index + 1 < (int)lines.size() ? 0 : -1;
    }
    // Rewinds the cursor, so each StartLines and GetNextLine pass hands out the lines from the
    // first again.
    int StartLines() override
    {
        next = 0;
        return 0;
    }
    // Each call hands out the next line and returns -1 once they run out. The pointer refers to
    // the string inside `lines`, so it stays valid only while `lines` is left unchanged.
    int GetNextLine(const char** text) override
    {
        if (next >= lines.size())
            return -1;
        *text = lines[next++].c_str();
        return 0;
    }
    std::vector<std::string> lines;
    size_t next = 0;
    std::string asked;
};

// Scripted watch that only records each SetContext call as its four values. Every other query
// refuses or reports a closed, read-only, rootless node, so the watch window has nothing to
// expand.
struct FakeWatch final : I_IceWatch {
    void Reserved0() override {}
    void Reserved1() override {}
    void Reserved2() override {}
    // The third recorded value is what the call stack's GetContext gave as c, for example 100 for
    // frame 0.
    int SetContext(DWORD a, DWORD b, DWORD c, DWORD d) override
    {
        contexts.push_back({ a, b, c, d });
        return 0;
    }
    int Add(const char*, DWORD*) override { return -1; }
    int Check(ICE_WATCH_NODE, DWORD*, DWORD*) override { return -1; }
    int GetKind(DWORD, int*, DWORD*) override { return -1; }
    int GetText(ICE_WATCH_NODE, int, const char**, const char**) override { return -1; }
    void Reserved8() override {}
    int SetText(ICE_WATCH_NODE, const char*) override { return -1; }
    void Reserved10() override {}
    ICE_WATCH_NODE GetRoot(DWORD) override { return nullptr; }
    int GetMemberCount(ICE_WATCH_NODE, int*) override { return -1; }
    int GetMember(ICE_WATCH_NODE, int, const char**, ICE_WATCH_NODE*) override { return -1; }
    int IsClosed(ICE_WATCH_NODE) override { return 1; }
    void Reserved15() override {}
    int IsReadOnly(ICE_WATCH_NODE) override { return 1; }
    void Reserved17() override {}
    int Release(DWORD) override { return 0; }
    std::vector<std::vector<DWORD>> contexts;
};

// Scripted listing ranges: each entry of `ranges` is read as {first, last, kind}, so every inner
// vector needs three values.
struct FakeDisAsm final : I_IceDisAsm {
    void Reserved0() override {}
    void Reserved1() override {}
    void Reserved2() override {}
    void Reserved3() override {}
    void Reserved4() override {}
    void Reserved5() override {}
    int StartRanges() override
    {
        next = 0;
        return 0;
    }
    // Hands out one range per call in scripted order until the list is exhausted, then returns -1.
    // StartRanges rewinds it.
    int GetNextRange(int* first, int* last, int* kind) override
    {
        if (next >= ranges.size())
            return -1;
        *first = ranges[next][0], *last = ranges[next][1], *kind = ranges[next][2];
        next++;
        return 0;
    }
    int ListingToSource(int, char*, int*) override { return -1; }
    // Every listing line reports itself as an instruction.
    int GetLineKind(int, int* kind) override
    {
        *kind = ICE_LINE_INSTRUCTION;
        return 0;
    }
    std::vector<std::vector<int>> ranges;
    size_t next = 0;
};

// Scripted ICE manager. `calls` logs "pc ", the step mode and "clear ". `requests` keeps the
// reload value of each PC-listing request. GetInterface hands out the three member fakes.
struct FakeIce final : I_ZIceMgr {
    BOOL GetPCAddress(DWORD* a, DWORD* b) override
    {
        calls += "pc ";
        *a = 0, *b = 0x10;
        return TRUE;
    }
    // An empty `source` means no address has source; otherwise every address maps to `source` at
    // `sourceLine`. lstrcpynA copies at most size characters, terminator included.
    BOOL AddressToSource(DWORD, DWORD, int size, char* path, int* line) override
    {
        if (source.empty())
            return FALSE;
        lstrcpynA(path, source.c_str(), size);
        *line = sourceLine;
        return TRUE;
    }
    BOOL SourceToAddress(const char*, int, DWORD*, DWORD*) override { return FALSE; }
    // Every address maps to the `listing` path at `listingLine`, unless `listing` is empty. The
    // path may name a file that does not exist.
    BOOL AddressToListing(DWORD, DWORD, char* path, int* line, int* reload) override
    {
        if (listing.empty())
            return FALSE;
        lstrcpynA(path, listing.c_str(), ICE_PATH_SIZE);
        *line = listingLine, *reload = 0;
        return TRUE;
    }
    // Records the caller's reload value before overwriting it with 0. The paging test reads these
    // values (4 at the top, 3 at the bottom). Unlike AddressToListing, it succeeds even with an
    // empty listing.
    BOOL GetPCListingLine(char* path, int* line, int* reload) override
    {
        requests.push_back(*reload);
        lstrcpynA(path, listing.c_str(), ICE_PATH_SIZE);
        *line = listingLine, *reload = 0;
        return TRUE;
    }
    BOOL UpdateDisAsmListing(DWORD, DWORD) override { return FALSE; }
    BOOL SetSourceLevelStep(BOOL bSource) override
    {
        calls += bSource ? "source-step " : "instruction-step ";
        return TRUE;
    }
    BOOL EditBreakpoints() override { return FALSE; }
    // The text points into `history`, so it is valid only until `history` is reassigned.
    BOOL GetHistoryText(char** text) override
    {
        *text = const_cast<char*>(history.c_str());
        return TRUE;
    }
    void ClearHistory() override { calls += "clear "; }
    const char* GetDownloadedFile() override { return ""; }
    BOOL IsBusy() override { return busy; }
    BOOL WriteMemory(int, int, int, int) override { return FALSE; }
    BOOL ReadMemory(DWORD, DWORD, void*) override { return FALSE; }
    // History counts as available when either flag is set, so setting history200 alone also makes
    // it available.
    BOOL IsHistoryAvailable() override { return history200 || historyAvailable; }
    BOOL IsStatus200() override { return history200; }
    BOOL SupportsCallStack() override { return callStack; }
    BOOL IsCallStackAllowed() override { return callStackAllowed; }
    // Any other id yields a null interface and FALSE.
    BOOL GetInterface(DWORD id, void** out) override
    {
        *out = id == ICE_IID_CALL_STACK ? (void*)&stack : id == ICE_IID_WATCH ? (void*)&watch
                                                          : id == ICE_IID_DISASM ? (void*)&disasm : nullptr;
        return *out != nullptr;
    }

    // The defaults describe a stopped target with history and call stack both supported and
    // allowed.
    BOOL busy = FALSE, historyAvailable = TRUE, history200 = FALSE, callStack = TRUE, callStackAllowed = TRUE;
    std::string source, listing, history;
    int sourceLine = 1, listingLine = 1;
    std::vector<int> requests;
    std::string calls;
    FakeCallStack stack;
    FakeWatch watch;
    FakeDisAsm disasm;
};

// The frame becomes the application's main window, with the document templates; its manager.
inline C_IDEIceUIMgr* UseAsMainWindow(CMainFrame* pFrame)
{
    // Templates are registered only when no "DisAsm" template exists yet, so repeated calls across
    // tests in one process do not register them twice.
    auto* pApp = dynamic_cast<CAsmIDEApp*>(AfxGetApp());
    if (!pApp->FindDocTemplate("DisAsm"))
        pApp->RegisterDocTemplates();
    // Callers set m_pMainWnd back to null before the frame is destroyed, so the application is not
    // left pointing at a freed window.
    pApp->m_pMainWnd = pFrame;
    // The result is null when the frame's manager is not a C_IDEIceUIMgr.
    return dynamic_cast<C_IDEIceUIMgr*>(pFrame->GetIceUIMgr());
}

// A bar shown in the frame's layout.
inline void ShowBar(CFrameWnd* pFrame, CControlBar* pBar)
{
    // Shown without delay. The layout is then recalculated and pending messages pumped, so the bar
    // has its final size and content before the caller looks at it.
    pFrame->ShowControlBar(pBar, TRUE, FALSE);
    pFrame->RecalcLayout();
    PumpMessages();
}

// A click and a double click at a client point, as the mouse sends them.
inline void DoubleClick(CWnd* pWnd, int x, int y)
{
    LPARAM at = MAKELPARAM(x, y);
    // Windows turns the second press of a double click into WM_LBUTTONDBLCLK, so the sequence is
    // down, up, double-click, up. SendMessage delivers each one synchronously.
    pWnd->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
    pWnd->SendMessage(WM_LBUTTONUP, 0, at);
    pWnd->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    pWnd->SendMessage(WM_LBUTTONUP, 0, at);
}

// A listing control's lines painted into memory as its paint draws them, to read their pixels.
class PaintedListing {
public:
    // The lines are painted into a 32-bit memory bitmap the size of rc rather than onto the
    // screen, so the pixels do not depend on other windows covering the control.
    PaintedListing(C_IDEEditCtrl& listing, const CRect& rc)
    {
        m_hdc = ::CreateCompatibleDC(nullptr);
        m_hbm = ::CreateBitmap(rc.Width(), rc.Height(), 1, 32, nullptr);
        // The DC's original bitmap is kept so the destructor can select it back; a bitmap still
        // selected into a DC cannot be deleted.
        m_old = ::SelectObject(m_hdc, m_hbm);
        // The CDC is attached only for the paint and then detached, so its destructor does not
        // delete the DC, which this object owns.
        CDC dc;
        dc.Attach(m_hdc);
        listing.PaintLines(&dc, rc);
        dc.Detach();
    }
    ~PaintedListing()
    {
        ::SelectObject(m_hdc, m_old);
        ::DeleteObject(m_hbm);
        ::DeleteDC(m_hdc);
    }
    // Copies are disabled so the DC and bitmap are released exactly once.
    PaintedListing(const PaintedListing&) = delete;
    PaintedListing& operator=(const PaintedListing&) = delete;
    // The coordinates are the bitmap's, starting at its top left. GetPixel returns CLR_INVALID
    // outside it.
    COLORREF At(int x, int y) const { return ::GetPixel(m_hdc, x, y); }

private:
    HDC m_hdc;
    HBITMAP m_hbm;
    HGDIOBJ m_old;
};

} // namespace vt
