// What the user sees of debug mode on the real frame with the simulated board: the breakpoint
// dots of a source after a change in the listing, in the breakpoints dialog and after a reload;
// the Tools toolbar's images in and out of debug mode; the MDI area and the source view as
// they are painted after the layout changes and the steps. Read from the screen, with the
// caret of the focused view: these run alone.
#include "tests/ide/debugger/debugmode_fixture.h"
#include "tests/ide/debugger/gutter_marks.h"
#include "tests/harness/menu_step.h"
#include "tests/harness/repaint_check.h"
#include "tests/harness/sent_count.h"
#include "tests/harness/text_grid.h"
#include "tests/harness/user_input.h"
#include "tests/ide/app_loop.h"
#include "framework/controls/toolbars/TWKBmpMgr.h"
#include "ide/debugger/IDEDisAsmDoc.h"
#include "ide/debugger/IDEDisAsmView.h"
#include "ide/debugger/IDEIceUIMgr.h"
#include "ide/tools/IDEToolsMgr.h"
#include "ide/sources/AsmIDEDoc.h"
#include "ide/sources/IDEEditorView.h"
#include <algorithm>
#include <set>
#include <vector>

namespace {

class DebugScreen : public vt::DebugMode {
protected:
    void SetUp() override
    {
        DebugMode::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(vt::BringToFront(frame.hWnd));
        ui = dynamic_cast<C_IDEIceUIMgr*>(frame.p->GetIceUIMgr());
        ASSERT_TRUE(ui);
        main = sample.Folder() + "main.asm";
    }
    // main.asm's view, once debugging has opened it at the PC.
    C_IDEEditorView* MainView()
    {
        auto* doc = dynamic_cast<CAsmIDEDoc*>(frame.p->FindOpenDocument(main.c_str()));
        POSITION pos = doc ? doc->GetFirstViewPosition() : nullptr;
        return pos ? dynamic_cast<C_IDEEditorView*>(doc->GetNextView(pos)) : nullptr;
    }
    // The dot main.asm's gutter shows on a line, its window brought to the top:
    // 'o' enabled (red), 'd' disabled (white inside a red ring), '-' none.
    char Dot(int nLine)
    {
        C_IDEEditorView* view = MainView();
        if (!view)
            return '?';
        frame.p->MDIActivate(view->GetParentFrame());
        view->GoToLine(nLine);
        vt::PumpMessages();
        view->UpdateWindow();
        vt::Capture shot = vt::CaptureWindow(view->m_hWnd);
        if (shot.Empty())
            return '?';
        // The red pixels of the line's gutter, and the middle of the box around them.
        int top = (nLine - view->m_nTopLine) * view->m_nLineHeight;
        RECT box = { view->m_nTextLeft, shot.cy, -1, -1 };
        for (int y = top; y < top + view->m_nLineHeight && y < shot.cy; y++)
            for (int x = 0; x < view->m_nTextLeft; x++)
                if (shot.Is(x, y, RGB(255, 0, 0)))
                    box = { std::min<LONG>(box.left, x), std::min<LONG>(box.top, y), std::max<LONG>(box.right, x),
                            std::max<LONG>(box.bottom, y) };
        if (box.right < 0)
            return '-';
        return shot.Is((box.left + box.right) / 2, (box.top + box.bottom) / 2, RGB(255, 0, 0)) ? 'o' : 'd';
    }

    // Debug mode left and entered again gives the layout back as it was left.
    void LeaveAndEnterKeepTheLayout()
    {
        CMainFrame* p = frame.p;
        p->RecalcLayout();
        const std::vector<CRect> left = vt::BarPlaces(p);
        const std::string strLeft = vt::DebugBarPlaces(p);
        frame.Command(ID_DEBUG_CLOSE);
        ASSERT_FALSE(p->IsDebugging());
        frame.Command(ID_DEBUG_START);
        ASSERT_TRUE(p->IsDebugging());
        vt::PumpMessages();
        p->RecalcLayout();
        const std::vector<CRect> now = vt::BarPlaces(p);
        for (size_t i = 0; i < now.size(); i++)
            EXPECT_TRUE(std::abs(now[i].left - left[i].left) <= 2 && std::abs(now[i].top - left[i].top) <= 2
                        && std::abs(now[i].right - left[i].right) <= 2 && std::abs(now[i].bottom - left[i].bottom) <= 2)
                << std::hex << vt::kPlacedBars[i] << " left:\n" << strLeft << "now:\n" << vt::DebugBarPlaces(p);
    }

    C_IDEIceUIMgr* ui = nullptr;
    std::string main;
};

TEST_F(DebugScreen, SourceDotsFollowTheListingTheBreakpointsDialogAndAReload)
{
    frame.Command(ID_DEBUG_START);
    ASSERT_TRUE(frame.p->IsDebugging());
    ASSERT_TRUE(MainView());
    EXPECT_EQ('-', Dot(11));

    // F9 in the listing on the code of main.asm line 11: the dot shows in main.asm.
    DWORD a = 0, b = 0;
    ASSERT_TRUE(ice->SourceToAddress(main.c_str(), 11, &a, &b));
    char listing[ICE_PATH_SIZE] = "";
    int nListingLine = 0, nReload = 0;
    ASSERT_TRUE(ice->AddressToListing(a, b, listing, &nListingLine, &nReload));
    ui->ShowListingAt(a, b);
    vt::PumpMessages();
    C_IDEDisAsmView* view = ui->GetDisAsmView();
    ASSERT_TRUE(view);
    frame.p->MDIActivate(view->GetParentFrame());
    view->GetListing().GoToLine(nListingLine);
    frame.Command(ID_DEBUG_TOGGLE_BREAKPOINT);
    EXPECT_EQ(2, view->GetListingDoc()->GetLineBreakState(nListingLine)) << "the listing's own dot";
    EXPECT_EQ('o', Dot(11));

    // Unticked in Debug > Breakpoints...: hollow.
    answerer.Queue(vt::ModalAnswer(IDOK).Check(1000, false));
    frame.Command(ID_DEBUG_BREAKPOINTS);
    ASSERT_EQ(1u, answerer.Count());
    EXPECT_EQ("Breakpoints", answerer.Last().caption);
    EXPECT_EQ('d', Dot(11));

    // Ticked again; a reload of the build keeps what the board holds.
    answerer.Queue(vt::ModalAnswer(IDOK).Check(1000, true));
    frame.Command(ID_DEBUG_BREAKPOINTS);
    EXPECT_EQ('o', Dot(11));
    frame.Command(ID_DEBUG_RELOAD);
    vt::PumpMessages();
    EXPECT_EQ('o', Dot(11));

    // F9 in main.asm takes it away; leaving debug mode shows what the board holds.
    MainView()->GoToLine(11);
    MainView()->SendMessage(WM_COMMAND, ID_DEBUG_TOGGLE_BREAKPOINT);
    EXPECT_EQ('-', Dot(11));
    MainView()->SendMessage(WM_COMMAND, ID_DEBUG_TOGGLE_BREAKPOINT);
    frame.Command(ID_DEBUG_CLOSE);
    EXPECT_EQ('o', Dot(11));
}

// Stopped by the board on a line holding a breakpoint, the source's gutter shows the dot and
// the program counter's arrow both: the arrow over the dot, the dot's red all round it.
TEST_F(DebugScreen, ThePCArrowLeavesTheBreakpointDotShowing)
{
    frame.Command(ID_DEBUG_START);
    ASSERT_TRUE(frame.p->IsDebugging());
    C_IDEEditorView* view = MainView();
    ASSERT_TRUE(view);
    // A line's gutter, the window brought to the top.
    auto marks = [&](int nLine) {
        frame.p->MDIActivate(view->GetParentFrame());
        vt::PumpMessages();
        view->UpdateWindow();
        vt::Capture shot = vt::CaptureWindow(view->m_hWnd);
        const int top = (nLine - view->m_nTopLine) * view->m_nLineHeight;
        auto at = [&](int x, int y) {
            DWORD p = shot.At(x, y);
            return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
        };
        return vt::ReadGutterMarks(at, top, std::min(top + view->m_nLineHeight, shot.cy),
                                   std::min(view->m_nTextLeft, shot.cx));
    };
    const vt::GutterMarks pcAlone = marks(8);
    ASSERT_EQ(8, view->m_nCaretLine) << "debugging stops on the first instruction";
    ASSERT_GT(pcAlone.arrow, 0) << "the arrow on line 8";
    EXPECT_EQ(0, pcAlone.red);

    view->GoToLine(11);
    view->SendMessage(WM_COMMAND, ID_DEBUG_TOGGLE_BREAKPOINT);
    const vt::GutterMarks dotAlone = marks(11);
    ASSERT_GT(dotAlone.red, 0) << "the dot on line 11";
    EXPECT_EQ(0, dotAlone.arrow);

    // F5: the board stops on line 11.
    frame.Command(ID_DEBUG_RUN);
    WaitStopped();
    ASSERT_EQ(11, view->m_nCaretLine) << "stopped on the breakpoint";
    const vt::GutterMarks both = marks(11);
    EXPECT_GT(both.arrow, 0) << "the arrow shows";
    EXPECT_GE(both.red, dotAlone.red / 3) << "the dot shows";
    EXPECT_TRUE(both.DotRoundArrow()) << "the dot's red round the arrow: " << both.Sides();
    EXPECT_EQ(0, marks(8).arrow) << "the arrow left line 8";
}

// The pixels of the Tools toolbar's shown buttons, one capture per button.
std::vector<std::vector<DWORD>> ToolButtonImages(TWKCustomToolBar* bar, int nCount)
{
    std::vector<std::vector<DWORD>> images;
    bar->UpdateWindow();
    vt::Capture shot = vt::CaptureWindow(bar->m_hWnd);
    for (int i = 0; i < nCount && !shot.Empty(); i++) {
        CRect rc;
        bar->GetItemRect(i, &rc);
        std::vector<DWORD> pixels;
        for (int y = rc.top; y < rc.bottom && y < shot.cy; y++)
            for (int x = rc.left; x < rc.right && x < shot.cx; x++)
                pixels.push_back(shot.At(x, y));
        images.push_back(pixels);
    }
    return images;
}

// How many colours an image has: a blank button has its face and its edges only.
size_t Colours(const std::vector<DWORD>& pixels)
{
    return std::set<DWORD>(pixels.begin(), pixels.end()).size();
}
const size_t kBlank = 4;

TEST_F(DebugScreen, ToolButtonsKeepTheirImagesInAndOutOfDebugMode)
{
    C_IDEToolsMgr* tools = frame.p->GetToolsMgr();
    TWKCustomToolBar* bar = frame.ToolBar(IDW_TOOLS_TOOLBAR);
    ASSERT_TRUE(tools && bar);
    const int nTools = tools->GetToolCount();
    ASSERT_GE(nTools, 2) << "the calculator and the sample's default tools";
    ASSERT_STREQ("Calculator", (LPCSTR)tools->GetTool(0).m_strMenuText) << "calc.exe is not in the Windows folder";
    const std::vector<std::vector<DWORD>> images = ToolButtonImages(bar, nTools);
    ASSERT_EQ((size_t)nTools, images.size());
    TWKBmpMgr* bitmaps = bar->GetBmpMgr();
    const int nRecords = bitmaps->GetStripCount();
    for (int i = 0; i < nTools; i++)
        ASSERT_LT(kBlank, Colours(images[i])) << "button " << i << " starts blank";

    for (int round = 1; round <= 2; round++) {
        for (UINT nID : { (UINT)ID_DEBUG_START, (UINT)ID_DEBUG_CLOSE }) {
            SCOPED_TRACE(std::to_string(round) + (nID == ID_DEBUG_START ? ": entered" : ": left"));
            frame.Command(nID);
            vt::PumpMessages();
            ASSERT_EQ(nID == ID_DEBUG_START, !!frame.p->IsDebugging());
            std::vector<std::vector<DWORD>> now = ToolButtonImages(bar, nTools);
            for (int i = 0; i < nTools; i++) {
                EXPECT_LT(kBlank, Colours(now[i])) << "button " << i << " is blank";
                EXPECT_TRUE(now[i] == images[i]) << "button " << i;
                // The Tools menu draws from the same bitmaps.
                HBITMAP hBitmap = nullptr;
                ASSERT_TRUE(bitmaps->GetBitmap(tools->GetTool(i).m_nCmdID, &hBitmap, nullptr)) << i;
                EXPECT_EQ(OBJ_BITMAP, (int)::GetObjectType(hBitmap)) << "button " << i;
            }
            EXPECT_EQ(nRecords, bitmaps->GetStripCount());
        }
    }

    // Leaving debug mode shows the project's default tools again, whatever happened meanwhile.
    frame.Command(ID_DEBUG_START);
    tools->RefreshToolBar();
    ASSERT_EQ(1, tools->GetToolCount());
    frame.Command(ID_DEBUG_CLOSE);
    vt::PumpMessages();
    EXPECT_EQ(nTools, tools->GetToolCount());
    EXPECT_TRUE(ToolButtonImages(bar, nTools) == images);
}

// The text of this thread's tooltip that shows, if one does.
BOOL CALLBACK ReadShownTip(HWND hWnd, LPARAM lParam)
{
    char cls[32] = "", sz[256] = "";
    if (::IsWindowVisible(hWnd) && ::GetClassNameA(hWnd, cls, sizeof cls) && !lstrcmpiA(cls, TOOLTIPS_CLASSA)
        && ::SendMessageA(hWnd, WM_GETTEXT, sizeof sz, (LPARAM)sz) > 0)
        *reinterpret_cast<std::string*>(lParam) = sz;
    return TRUE;
}

// The Debug toolbar's buttons of the board's actions, as the screen shows them: each shows its
// image on the button's face, embossed from the image while disabled (never a square of one
// colour); the tips name the action and its shortcut when it has one; the Debug menu lists the
// same actions as the toolbar, in and out of debug mode.
TEST_F(DebugScreen, TheDebugToolbarsActionsShowTheirImagesAndTips)
{
    TWKCustomToolBar* bar = frame.ToolBar(IDW_DEBUG_TOOLBAR);
    ASSERT_TRUE(bar);
    const UINT reset = ID_ICE_ACTION_FIRST, led = ID_ICE_ACTION_FIRST + 1;
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE), shadow = ::GetSysColor(COLOR_BTNSHADOW);
    auto look = [&](UINT nID, bool enabled, const char* when) {
        SCOPED_TRACE(std::string(when) + ": action " + std::to_string(nID - reset));
        // As the frame's idle time updates it: a command no window takes is disabled.
        bar->OnUpdateCmdUI(frame.p, TRUE);
        int i = bar->CommandToIndex(nID);
        ASSERT_GE(i, 0);
        EXPECT_EQ(enabled, !(bar->GetButtonStyle(i) & TBBS_DISABLED));
        vt::Capture shot = vt::PaintedCapture(bar->m_hWnd);
        ASSERT_FALSE(shot.Empty());
        CRect rc;
        bar->GetItemRect(i, &rc);
        CRect image(rc.CenterPoint().x - 8, rc.CenterPoint().y - 8, rc.CenterPoint().x + 8, rc.CenterPoint().y + 8);
        std::vector<DWORD> pixels;
        for (int y = image.top; y < image.bottom; y++)
            for (int x = image.left; x < image.right; x++)
                pixels.push_back(shot.At(x, y));
        const int area = image.Width() * image.Height();
        EXPECT_GT(shot.Count(image, face), area / 4) << "the face shows around the image";
        if (enabled) {
            EXPECT_LT(kBlank, Colours(pixels)) << "a blank button";
        } else {
            // Embossed: the image's shape in the shadow colour, its highlight beside it.
            EXPECT_GT(shot.Count(image, shadow), area / 16) << "a blank button";
            EXPECT_LT(shot.Count(image, shadow), area / 2) << "a square of the shadow colour";
        }
    };
    auto tip = [&](UINT nID) {
        NMTTDISPINFOA info = {};
        info.hdr.idFrom = nID;
        info.hdr.code = TTN_NEEDTEXTA;
        frame.p->SendMessage(WM_NOTIFY, nID, (LPARAM)&info);
        return std::string(info.lpszText && !IS_INTRESOURCE(info.lpszText) ? info.lpszText : info.szText);
    };
    auto sameActions = [&](const char* when) {
        for (UINT nID : { reset, led })
            EXPECT_EQ(bar->CommandToIndex(nID) >= 0, vt::HasItem(frame.p->GetCurrentMenu(), nID)) << when << " " << nID;
    };
    EXPECT_EQ("Reset Board (Ctrl+Shift+R)", tip(reset));
    EXPECT_EQ("Toggle LED", tip(led));

    // Outside debug mode without a source view nothing takes them.
    look(reset, false, "editing");
    look(led, false, "editing");
    sameActions("editing");
    frame.Command(ID_DEBUG_START);
    vt::PumpMessages();
    ASSERT_TRUE(frame.p->IsDebugging());
    ASSERT_TRUE(MainView());
    frame.p->MDIActivate(MainView()->GetParentFrame());
    look(reset, true, "debugging");
    look(led, true, "debugging");
    sameActions("debugging");
    // The tip the pointer brings up on the button, as the tooltip control shows it: the request
    // passes the active window's view, which must leave it to the frame.
    auto shownTip = [&](UINT nID) {
        ::SetForegroundWindow(frame.p->m_hWnd);
        CRect rc;
        bar->GetItemRect(bar->CommandToIndex(nID), &rc);
        vt::MoveMouse(bar->m_hWnd, { rc.left + 3, rc.top + 3 });
        vt::SettleInApp();
        vt::MoveMouse(bar->m_hWnd, rc.CenterPoint());
        std::string text;
        vt::WaitInApp([&] {
            text.clear();
            ::EnumThreadWindows(::GetCurrentThreadId(), ReadShownTip, (LPARAM)&text);
            return !text.empty();
        }, 5000);
        vt::MoveMouse(frame.p->m_hWnd, { 1, 1 });
        vt::SettleInApp();
        return text;
    };
    EXPECT_EQ("Reset Board (Ctrl+Shift+R)", shownTip(reset));
    EXPECT_EQ("Toggle LED", shownTip(led));
    EXPECT_EQ("Close Debugger (Ctrl+Q)", shownTip(ID_DEBUG_CLOSE)) << "a button of the bar's own";
    // With large buttons each image fills its place: no bar of black (grey when embossed)
    // beneath it, where a bitmap shorter than the toolbar's images left rows of nothing.
    frame.p->GetToolBarManager()->EnableLargeBtns(TRUE);
    frame.p->RecalcLayout();
    vt::PumpMessages();
    for (UINT nID : { reset, led }) {
        SCOPED_TRACE("large buttons, action " + std::to_string(nID - reset));
        bar->OnUpdateCmdUI(frame.p, TRUE);
        vt::Capture shot = vt::PaintedCapture(bar->m_hWnd);
        ASSERT_FALSE(shot.Empty());
        CRect rc;
        bar->GetItemRect(bar->CommandToIndex(nID), &rc);
        rc.DeflateRect(2, 2);
        int fullRows = 0;   // rows of one colour not the face's, across most of the image
        for (int y = rc.top; y < rc.bottom; y++) {
            int n = 0;
            for (int x = rc.left; x < rc.right; x++)
                n += shot.At(x, y) == shot.At(rc.CenterPoint().x, y) && shot.At(x, y) != vt::Capture::Of(face);
            fullRows += n > rc.Width() * 2 / 3;
        }
        EXPECT_EQ(0, fullRows);
    }
    frame.p->GetToolBarManager()->EnableLargeBtns(FALSE);
    // While the target runs, Reset Board waits.
    frame.Command(ID_DEBUG_RUN);
    look(reset, false, "running");
    frame.Command(ID_DEBUG_STOP);
    WaitStopped();
    // Left with the source open.
    frame.Command(ID_DEBUG_CLOSE);
    vt::PumpMessages();
    ASSERT_FALSE(frame.p->IsDebugging());
    ASSERT_TRUE(frame.p->MDIGetActive());
    sameActions("left");
    EXPECT_GE(bar->CommandToIndex(led), 0);
}

// The frame's own erases and paints watched through its window procedure: after each, whether
// the File toolbar reads as one colour, as the frame's background left over it (the bar paints
// later, so the screen showed a frame of the main window blank but for the documents).
class FrameEraseWatch {
public:
    FrameEraseWatch(HWND hFrame, HWND hBar) : frame(hFrame), bar(hBar)
    {
        self = this;
        old = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtrA(frame, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&FrameEraseWatch::Proc)));
    }
    ~FrameEraseWatch()
    {
        ::SetWindowLongPtrA(frame, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(old));
        self = nullptr;
    }
    FrameEraseWatch(const FrameEraseWatch&) = delete;
    FrameEraseWatch& operator=(const FrameEraseWatch&) = delete;
    // The times the bar was seen blank since the last call, and the colour it showed.
    int Take(COLORREF* pColour)
    {
        int n = blank;
        blank = 0;
        *pColour = colour;
        return n;
    }

private:
    static LRESULT CALLBACK Proc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
    {
        FrameEraseWatch* p = self;
        LRESULT result = ::CallWindowProcA(p->old, hWnd, msg, wParam, lParam);
        if (msg == WM_ERASEBKGND || msg == WM_PAINT)
            p->Look();
        return result;
    }
    // The bar's pixels as its window holds them now, not as the screen last showed them.
    void Look()
    {
        RECT rc;
        if (!::IsWindowVisible(bar) || !::GetClientRect(bar, &rc) || rc.right <= 0 || rc.bottom <= 0)
            return;
        HDC dc = ::GetDC(bar);
        HDC mem = ::CreateCompatibleDC(dc);
        BITMAPINFOHEADER bih = { sizeof bih, rc.right, -rc.bottom, 1, 32, BI_RGB };
        void* pBits = nullptr;
        HBITMAP bitmap = ::CreateDIBSection(dc, reinterpret_cast<BITMAPINFO*>(&bih), DIB_RGB_COLORS, &pBits, nullptr, 0);
        HGDIOBJ was = ::SelectObject(mem, bitmap);
        ::BitBlt(mem, 0, 0, rc.right, rc.bottom, dc, 0, 0, SRCCOPY);
        ::GdiFlush();
        const DWORD* px = static_cast<const DWORD*>(pBits);
        const size_t n = static_cast<size_t>(rc.right) * rc.bottom;
        const DWORD first = px[0] & 0xFFFFFF;
        if (std::all_of(px, px + n, [first](DWORD c) { return (c & 0xFFFFFF) == first; })) {
            blank++;
            colour = RGB(GetBValue(first), GetGValue(first), GetRValue(first));
        }
        ::SelectObject(mem, was);
        ::DeleteObject(bitmap);
        ::DeleteDC(mem);
        ::ReleaseDC(bar, dc);
    }

    static FrameEraseWatch* self;
    HWND frame, bar;
    WNDPROC old = nullptr;
    int blank = 0;
    COLORREF colour = 0;
};
FrameEraseWatch* FrameEraseWatch::self = nullptr;

// Entering debug mode (the stored debug layout) the open documents keep their windows in
// the MDI area: documents that only moved with the area are not asked to paint whole (twenty
// open sources painted again were the largest part of a big project's start), their scroll
// bars are not drawn again (a themed bar takes milliseconds), and the screen shows what a full
// repaint would; no paint of the frame meanwhile shows its background over the bars.
TEST_F(DebugScreen, EnteringAndLeavingDebugModeLeaveNothingUnpainted)
{
    // main.asm in a window of its own size, two small documents in the corner the bars leave.
    auto* pApp = static_cast<CAsmIDEApp*>(AfxGetApp());
    std::vector<HWND> views;
    int nAt = 0;
    for (const char* name : { "sound.asm", "notes.txt" }) {
        CDocument* pOther = pApp->OpenNewDocument("Text", (sample.Folder() + name).c_str());
        ASSERT_TRUE(pOther) << name;
        POSITION pos = pOther->GetFirstViewPosition();
        CView* pView = pOther->GetNextView(pos);
        ASSERT_TRUE(pView);
        views.push_back(pView->m_hWnd);
        pView->GetParentFrame()->SetWindowPos(nullptr, 10 + 20 * nAt, 10 + 20 * nAt, 260, 160,
                                              SWP_NOZORDER | SWP_NOACTIVATE);
        nAt++;
    }
    CDocument* doc = pApp->OpenNewDocument("Text", main.c_str());
    ASSERT_TRUE(doc);
    HWND client = frame.p->m_hWndMDIClient;
    vt::PumpMessages();
    ASSERT_EQ(0, vt::PixelsARepaintChanges(client));
    int nStarts = 0;
    TWKCustomToolBar* fileBar = frame.ToolBar(IDW_FILE_TOOLBAR);
    ASSERT_TRUE(fileBar && fileBar->IsWindowVisible());
    FrameEraseWatch watch(frame.hWnd, fileBar->m_hWnd);
    for (UINT nID : { (UINT)ID_DEBUG_START, (UINT)ID_DEBUG_CLOSE, (UINT)ID_DEBUG_START, (UINT)ID_DEBUG_CLOSE }) {
        SCOPED_TRACE(nID == ID_DEBUG_START ? "entered" : "left");
        const BOOL bAgain = nID == ID_DEBUG_START && nStarts++ > 0;
        // The scroll-bar paints of the documents' views.
        vt::SentCount paints([&](const CWPSTRUCT& msg) {
            return msg.message == WM_NCPAINT && std::find(views.begin(), views.end(), msg.hwnd) != views.end();
        });
        frame.Command(nID);
        ASSERT_EQ(nID == ID_DEBUG_START, !!frame.p->IsDebugging());
        // Leaving, the bars' rows shrink while the area moves into their places: what of the
        // documents lies there paints again.
        for (HWND hView : views) {
            CRect rcUpdate, rcClient;
            ::GetUpdateRect(hView, &rcUpdate, FALSE);
            ::GetClientRect(hView, &rcClient);
            if (nID == ID_DEBUG_START) {
                EXPECT_NE(rcClient, rcUpdate) << "a small document in the area's corner is to paint whole";
            }
        }
        vt::PumpMessages();
        ::RedrawWindow(frame.hWnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        if (bAgain) {
            EXPECT_EQ(0, paints.Take()) << "the documents' scroll bars were drawn again";
        }
        EXPECT_EQ(0, vt::PixelsARepaintChanges(client));
        // No paint of the frame showed its background over the bars.
        COLORREF blankAs = 0;
        EXPECT_EQ(0, watch.Take(&blankAs)) << "the File toolbar was blank, all 0x" << std::hex << blankAs;
    }
}

TEST_F(DebugScreen, SteppingLeavesNoOldCaretsBehind)
{
    frame.Command(ID_DEBUG_START);
    C_IDEEditorView* view = MainView();
    ASSERT_TRUE(view);
    vt::PumpMessages();
    for (int step = 1; step <= 3; step++) {
        frame.Command(ID_DEBUG_STEP_OVER);
        WaitStopped();
        // Time for the caret to blink between the steps, as a user's steps give it.
        vt::PumpMessages(::GetCaretBlinkTime() + 50);
    }
    EXPECT_EQ(11, view->m_nCaretLine) << "three steps from line 8";
    GUITHREADINFO info = { sizeof info };
    ASSERT_TRUE(::GetGUIThreadInfo(::GetCurrentThreadId(), &info));
    EXPECT_EQ(view->m_hWnd, info.hwndCaret) << "the stepped view shows the caret";
    EXPECT_EQ(0, vt::PixelsARepaintChanges(view->m_hWnd));
}

// The popup menus this process shows.
int ShownMenus()
{
    std::vector<HWND> windows;
    ::EnumWindows(vt::detail::CollectMenuWindows, reinterpret_cast<LPARAM>(&windows));
    return (int)windows.size();
}

DWORD WINAPI PressLetters(LPVOID pv)
{
    const auto& keys = *static_cast<std::vector<std::string>*>(pv);
    for (size_t i = 0; i < keys.size(); i++) {
        for (int n = 0; n < 400 && ShownMenus() < (int)i; n++)
            ::Sleep(25);
        vt::PressKeys(keys[i]);
    }
    return 0;
}

// A menu item chosen by its letters as a user types them ("Alt+V", "W", "O"): from a thread of
// their own, while the menu's loop runs on this one, each letter once the popup it is for shows.
void ChooseByLetters(std::vector<std::string> keys)
{
    HANDLE hThread = ::CreateThread(nullptr, 0, PressLetters, &keys, 0, nullptr);
    ASSERT_TRUE(hThread);
    while (::MsgWaitForMultipleObjects(1, &hThread, FALSE, 30000, QS_ALLINPUT) == WAIT_OBJECT_0 + 1)
        vt::RunAppLoop();
    ::CloseHandle(hThread);
}

// Each shown docked bar's length along its row (a left or right bar's height, a top or bottom
// bar's width), by the bar's own window, and its fair share: an equal share of the row's
// length where the row has less than 100 px for each of its shown bars, else 100 px.
struct AlongTheRow {
    UINT nID;
    int nLength;
    int nFair;
    bool operator==(const AlongTheRow& o) const { return nID == o.nID && nLength == o.nLength; }
};
std::vector<AlongTheRow> LengthsAlongTheRows(CMainFrame* p)
{
    std::vector<AlongTheRow> lengths;
    for (UINT nID : vt::kPlacedBars) {
        CControlBar* pBar = p->GetControlBar(nID);
        if (!pBar || !pBar->IsVisible() || pBar->IsFloating() || !pBar->m_pDockBar)
            continue;
        const bool bHorz = (pBar->m_dwStyle & CBRS_ORIENT_HORZ) != 0;
        CRect r, rDock;
        pBar->GetWindowRect(&r);
        pBar->m_pDockBar->GetClientRect(&rDock);
        int nInRow = 0;
        for (UINT nOther : vt::kPlacedBars) {
            CControlBar* pOther = p->GetControlBar(nOther);
            CRect o;
            if (pOther && pOther->IsVisible() && pOther->m_pDockBar == pBar->m_pDockBar) {
                pOther->GetWindowRect(&o);
                nInRow += bHorz ? o.top == r.top : o.left == r.left;
            }
        }
        const int nRow = bHorz ? rDock.Width() : rDock.Height();
        lengths.push_back({ nID, bHorz ? r.Width() : r.Height(), std::min(100, nRow / std::max(1, nInRow) - 8) });
    }
    return lengths;
}

// Debug mode with the Register and Watch column narrow and the Memory bar tall, as a user left
// it; then the other debug bars, the Message Window and the Project Manager shown from the View
// menu by their letters. Each bar shown takes a fair share of its row and leaves every shown bar
// room along it, where the row has room for them all (the Message Window took 481 px and left
// the debug bars 96 px; the Project Manager then left the Message Window 33 px), and leaving and
// entering debug mode gives the layout back.
TEST_F(DebugScreen, BarsShownFromTheViewMenuLeaveEveryShownBarRoom)
{
    CMainFrame* p = frame.p;
    p->m_bAskBuild = FALSE;
    frame.Command(ID_DEBUG_START);
    ASSERT_TRUE(p->IsDebugging());
    vt::PumpMessages();
    ASSERT_NO_FATAL_FAILURE(vt::DragRowSplitter(p, AFX_IDW_DOCKBAR_BOTTOM, -150));
    ASSERT_NO_FATAL_FAILURE(vt::DragRowSplitter(p, AFX_IDW_DOCKBAR_LEFT, 85 - vt::BarRect(p, 0xE710).Width()));
    ASSERT_EQ(85, vt::BarRect(p, 0xE710).Width()) << vt::DebugBarPlaces(p);
    ASSERT_TRUE(vt::BringToFront(frame.hWnd));
    struct Shown {
        std::vector<std::string> keys;
        UINT nBarID;
    };
    const Shown kShown[] = {
        { { "Alt+V", "W", "O" }, 0xE713 },   { { "Alt+V", "W", "S" }, 0xE714 }, { { "Alt+V", "W", "C" }, 0xE716 },
        { { "Alt+V", "W", "H" }, 0xE715 },   { { "Alt+V", "M" }, IDW_OUTPUT_BAR }, { { "Alt+V", "P" }, IDW_PROJECT_BAR },
    };
    for (const Shown& shown : kShown) {
        SCOPED_TRACE(std::to_string(shown.nBarID));
        ASSERT_FALSE(frame.Visible(shown.nBarID));
        const std::string before = vt::DebugBarPlaces(p);
        const auto lengthsBefore = LengthsAlongTheRows(p);
        ASSERT_NO_FATAL_FAILURE(ChooseByLetters(shown.keys));
        ASSERT_TRUE(vt::WaitInApp([&] { return frame.Visible(shown.nBarID); })) << "not shown";
        vt::RunAppLoop();
        const std::string after = vt::DebugBarPlaces(p);
        // Every place the layout moved is painted: a bar's border lines kept the old screen there.
        EXPECT_EQ(0, vt::PixelsARepaintChanges(frame.hWnd)) << "changed in " << vt::RepaintChangedBox() << "\n" << after;
        // A bar the user left short in a row the new one did not come into stays so.
        for (const auto& length : LengthsAlongTheRows(p)) {
            if (std::find(lengthsBefore.begin(), lengthsBefore.end(), length) == lengthsBefore.end()) {
                EXPECT_GE(length.nLength, length.nFair) << std::hex << length.nID << "\nbefore:\n" << before << "after:\n"
                                                        << after;
            }
        }
        if (shown.nBarID != IDW_OUTPUT_BAR && shown.nBarID != IDW_PROJECT_BAR)
            continue;
        // Left and entered again: the layout as it was left.
        ASSERT_NO_FATAL_FAILURE(LeaveAndEnterKeepTheLayout());
    }
}

// The board holds each step and each download until the test lets it go: keys are pressed, for
// real, while one is under way.
class HeldBoard : public DebugScreen {
protected:
    HeldBoard()
    {
        const std::string pid = std::to_string(::GetCurrentProcessId());
        board.SetSwitch("HoldSteps", "VtHeldSteps" + pid);
        board.SetSwitch("HoldDownload", "VtHeldDownload" + pid);
        steps = ::CreateEventA(nullptr, FALSE, FALSE, ("VtHeldSteps" + pid).c_str());
        download = ::CreateEventA(nullptr, TRUE, FALSE, ("VtHeldDownload" + pid).c_str());
    }
    ~HeldBoard() override
    {
        ::CloseHandle(steps);
        ::CloseHandle(download);
    }
    // Lets the board's steps end until the trace holds that many and the board is free.
    bool StepsEnded(size_t count)
    {
        return vt::WaitInApp(
            [&] {
                ::SetEvent(steps);
                return board.Count("18 StepOver") == count && !ice->IsBusy();
            },
            20000);
    }

    HANDLE steps = nullptr, download = nullptr;
};

TEST_F(HeldBoard, StepKeysPressedWhileAStepRunsAreCarriedOutInTurn)
{
    ::SetEvent(download);
    ASSERT_TRUE(frame.p->StartDebug(nullptr));
    ASSERT_TRUE(vt::BringToFront(frame.hWnd));
    vt::SettleInApp();
    ASSERT_TRUE(vt::PressKeys("F10"));
    ASSERT_TRUE(vt::WaitInApp([&] { return ice->IsRunning(); }));
    // Two more while the board holds the first: neither is lost.
    ASSERT_TRUE(vt::PressKeys("F10"));
    ASSERT_TRUE(vt::PressKeys("F10"));
    vt::SettleInApp();
    ASSERT_TRUE(ice->IsRunning());
    EXPECT_TRUE(StepsEnded(3)) << board.Count("18 StepOver") << " steps";
    vt::SettleInApp();
    EXPECT_EQ(3u, board.Count("18 StepOver"));
}

// The timer of the next test: it runs only where the window answers while the board reads.
struct StartWatch {
    HANDLE download = nullptr;
    C_IDEIceMgr* ice = nullptr;
    int stage = 0;   // 1: F10 pressed during the read, 2: taken and the board let go
};
StartWatch s_watch;

void CALLBACK WatchTheStart(HWND, UINT, UINT_PTR, DWORD)
{
    if (s_watch.stage == 0 && s_watch.ice->IsLoading()) {
        s_watch.stage = 1;
        vt::PressKeys("F10");
    } else if (s_watch.stage == 1 && !HIWORD(::GetQueueStatus(QS_INPUT))) {
        s_watch.stage = 2;
        ::SetEvent(s_watch.download);
    }
}

TEST_F(HeldBoard, TheWindowAnswersWhileTheDebuggerStartsAndAStepPressedThenFollowsTheStart)
{
    ASSERT_TRUE(vt::BringToFront(frame.hWnd));
    vt::SettleInApp();
    s_watch = StartWatch{ download, ice, 0 };
    UINT_PTR timer = ::SetTimer(nullptr, 0, 20, &WatchTheStart);
    BOOL bStarted = frame.p->StartDebug(nullptr);
    ::KillTimer(nullptr, timer);
    ASSERT_TRUE(bStarted);
    EXPECT_EQ(2, s_watch.stage) << "the window did not answer while the board read";
    EXPECT_TRUE(StepsEnded(1)) << board.Count("18 StepOver") << " steps";
    EXPECT_TRUE(frame.p->IsDebugging());
}

} // namespace

