/*
 * Tests the afx dialog layer: modal and modeless dialogs from resource templates, whose IDs the
 * enum must match, and from in-memory templates built by MakeTemplate. It also covers data
 * exchange in both directions, validation failures, placement over the owner, and property sheets.
 * Most dialogs end themselves, through a timer, a posted command, a worker thread or EndDialog in
 * OnInitDialog, so DoModal returns without user input. Message boxes and other modal windows are
 * handled through the harness's vt::ModalAnswerer, whose Count and Last report what it saw. Owners
 * are COwnerWnd windows that record WM_ENTERIDLE.
 */
#include <gtest/gtest.h>
#include "afx/afx.h"
#include "tests/harness/harness.h"
#include <algorithm>
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

// Templates in resources/afx_dialogs_test.rc.
enum {
    // IDC_RADIO1 and IDC_RADIO3 bound the radio group, so radio index 1 is control 1005, the value
    // the first test expects at load.
    IDD_DATA = 30100, IDC_TEXT = 1001, IDC_NUMBER = 1002, IDC_CHECK = 1003, IDC_RADIO1 = 1004,
    IDC_RADIO3 = 1006, IDC_COMBO = 1007, IDC_LIST = 1008, IDC_COMBOEDIT = 1009,
    IDD_CHILD = 30101, IDC_CHILDEDIT = 1101, IDC_CHILDGO = 1102,
    IDD_PAGE1 = 30102, IDD_PAGE2 = 30103, IDC_PAGE1EDIT = 1201,
};

namespace {

// A top-level window that owns the dialogs and counts idle notices.
class COwnerWnd : public CWnd
{
public:
    int enterIdle = 0;
    // Starts at 99 so that an owner that never heard WM_ENTERIDLE cannot pass for MSGF_DIALOGBOX.
    UINT idleReason = 99;
    HWND idleDialog = nullptr;
    BOOL CreateTop()
    {
        return CreateEx(0, AfxRegisterWndClass(0), "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                        50, 50, 400, 300, nullptr, nullptr);
    }
protected:
    // Sent by the modal loop when its queue empties; nWhy says what kind of loop, and pWho is the
    // dialog.
    afx_msg void OnEnterIdle(UINT nWhy, CWnd* pWho)
    {
        ++enterIdle;
        idleReason = nWhy;
        idleDialog = pWho->GetSafeHwnd();
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(COwnerWnd, CWnd)
    ON_WM_ENTERIDLE()
END_MESSAGE_MAP()

class CDataDlg : public CDialog
{
public:
    // The initial members are what DoDataExchange pushes into the controls when the dialog loads;
    // the test reads them back in OnInitDialog.
    explicit CDataDlg(CWnd* pParent) : CDialog(IDD_DATA, pParent) {}
    CString m_text = "start";
    int m_number = 42;
    int m_check = 1;
    int m_radio = 1;
    int m_combo = 0;
    CString m_list = "Green";
    CString m_comboText = "typed";
    UINT m_unsigned = 7;

    // Seen while the dialog ran.
    BOOL ownerEnabled = TRUE;
    int comboCount = -1;
    CString loadedText, loadedNumber, loadedList, loadedComboEdit;
    int loadedRadio = -1;

    // The same calls run in both directions: they load the controls at init and store the controls
    // into members on OK.
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, IDC_TEXT, m_text);
        DDX_Text(pDX, IDC_NUMBER, m_number);
        DDX_Check(pDX, IDC_CHECK, m_check);
        DDX_Radio(pDX, IDC_RADIO1, m_radio);
        DDX_CBIndex(pDX, IDC_COMBO, m_combo);
        DDX_LBString(pDX, IDC_LIST, m_list);
        DDX_CBString(pDX, IDC_COMBOEDIT, m_comboText);
    }
    // The base OnInitDialog runs first so the controls hold the members' values before they are
    // read back. The owner's enabled state is sampled here because it is disabled only while the
    // dialog runs.
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        ownerEnabled = ::IsWindowEnabled(m_pParentWnd->m_hWnd);
        comboCount = (int)SendDlgItemMessage(IDC_COMBO, CB_GETCOUNT);
        GetDlgItemText(IDC_TEXT, loadedText);
        GetDlgItemText(IDC_NUMBER, loadedNumber);
        GetDlgItemText(IDC_COMBOEDIT, loadedComboEdit);
        loadedRadio = GetCheckedRadioButton(IDC_RADIO1, IDC_RADIO3);
        // LB_GETCURSEL gives a negative value when nothing is selected, and buf then stays empty.
        int sel = (int)SendDlgItemMessage(IDC_LIST, LB_GETCURSEL);
        char buf[64] = "";
        if (sel >= 0)
            SendDlgItemMessage(IDC_LIST, LB_GETTEXT, (WPARAM)sel, (LPARAM)buf);
        loadedList = buf;
        SetTimer(1, 30);   // timers come after idle
        return TRUE;
    }
protected:
    // The edits expect these stored results: " -17" parses to -17 despite the space, IDC_RADIO3 is
    // radio index 2, the combo selection is 2 and list item 0 reads "Red".
    afx_msg void OnTimer(UINT_PTR)
    {
        // Edit only once the dialog went idle (a busy queue may come first).
        if (static_cast<COwnerWnd*>(m_pParentWnd)->enterIdle == 0)
            return;
        KillTimer(1);
        SetDlgItemText(IDC_TEXT, "edited");
        SetDlgItemText(IDC_NUMBER, " -17");
        CheckDlgButton(IDC_CHECK, 0);
        CheckRadioButton(IDC_RADIO1, IDC_RADIO3, IDC_RADIO3);
        SendDlgItemMessage(IDC_COMBO, CB_SETCURSEL, 2);
        SendDlgItemMessage(IDC_LIST, LB_SETCURSEL, 0);
        SetDlgItemText(IDC_COMBOEDIT, "other");
        // Posted, so the OK command goes through the dialog's loop after this handler returns and
        // runs the storing exchange.
        PostMessage(WM_COMMAND, IDOK);
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CDataDlg, CDialog)
    ON_WM_TIMER()
END_MESSAGE_MAP()

TEST(Dialog, ModalFromResourceExchangesDataBothWaysWithOwnerDisabled)
{
    COwnerWnd owner;
    ASSERT_TRUE(owner.CreateTop());
    CDataDlg dlg(&owner);
    EXPECT_EQ(IDOK, dlg.DoModal());

    // Members to controls at start, the dialog-init data filled the lists.
    EXPECT_FALSE(dlg.ownerEnabled);
    EXPECT_EQ(3, dlg.comboCount);
    EXPECT_STREQ("start", dlg.loadedText);
    EXPECT_STREQ("42", dlg.loadedNumber);
    EXPECT_STREQ("typed", dlg.loadedComboEdit);
    EXPECT_EQ(1005, dlg.loadedRadio);
    EXPECT_STREQ("Green", dlg.loadedList);
    // Controls to members on OK.
    EXPECT_STREQ("edited", dlg.m_text);
    EXPECT_EQ(-17, dlg.m_number);
    EXPECT_EQ(0, dlg.m_check);
    EXPECT_EQ(2, dlg.m_radio);
    EXPECT_EQ(2, dlg.m_combo);
    EXPECT_STREQ("Red", dlg.m_list);
    EXPECT_STREQ("other", dlg.m_comboText);
    // The owner heard of the idle dialog and is usable again.
    EXPECT_GE(owner.enterIdle, 1);
    EXPECT_EQ((UINT)MSGF_DIALOGBOX, owner.idleReason);
    EXPECT_TRUE(owner.IsWindowEnabled());
    // DoModal leaves the wrapper detached from its destroyed window.
    EXPECT_EQ(nullptr, dlg.m_hWnd);
    owner.DestroyWindow();
}

// A bad number keeps the dialog open: the box names the problem, the focus
// goes to the edit and nothing is stored.
class CNumberDlg : public CDialog
{
public:
    // Reuses the IDD_DATA template but exchanges only two fields, reading the text edit as an
    // unsigned number.
    CNumberDlg() : CDialog(IDD_DATA) {}
    int m_number = 5;
    UINT m_unsigned = 9;
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, IDC_NUMBER, m_number);
        DDX_Text(pDX, IDC_TEXT, m_unsigned);
    }
};

TEST(Dialog, BadNumbersFailTheExchangeAndKeepTheValues)
{
    CNumberDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_DATA));
    // The answerer must press buttons of the error boxes only, not of this dialog.
    ::SetPropA(dlg, "vt.answered", reinterpret_cast<HANDLE>(1));
    vt::ModalAnswerer answers;
    struct Case { const char* number; const char* unsignedText; BOOL ok; const char* box; };
    // The rejected inputs are trailing junk ("12x"), an empty field, an int overflow, a negative
    // unsigned value and 2^32, one past the UINT maximum. The accepted case pairs a padded " 8 "
    // with exactly the UINT maximum.
    const Case cases[] = {
        {"12x", "1", FALSE, "Please enter an integer."},
        {"", "1", FALSE, "Please enter an integer."},
        {"99999999999", "1", FALSE, "Please enter an integer."},
        {"3", "-1", FALSE, "Please enter a positive integer."},
        {"3", "4294967296", FALSE, "Please enter a positive integer."},
        {" 8 ", "4294967295", TRUE, nullptr},
    };
    for (const Case& c : cases) {
        // m_number is reset each round so the last case proves that the 8 came from this exchange.
        dlg.m_number = 5;
        answers.Clear();
        dlg.SetDlgItemText(IDC_NUMBER, c.number);
        dlg.SetDlgItemText(IDC_TEXT, c.unsignedText);
        EXPECT_EQ(c.ok, dlg.UpdateData(TRUE)) << c.number << " " << c.unsignedText;
        if (c.box) {
            // Each failing case must raise exactly one box, which names the first field that
            // fails.
            ASSERT_EQ(1u, answers.Count());
            EXPECT_EQ(c.box, answers.Last().text);
        } else {
            EXPECT_EQ(0u, answers.Count());
            EXPECT_EQ(8, dlg.m_number);
            EXPECT_EQ(4294967295u, dlg.m_unsigned);
        }
    }
    dlg.DestroyWindow();
}

// An in-memory template: header, no menu, default class, title, one button.
std::vector<WORD> MakeTemplate()
{
    // Fills the header with zeroed WORDs, then appends the menu, class, title and one item as WORD
    // arrays. The "Memory" title gives 9 header words, plus 1 menu, 1 class and 7 title words, for
    // 18 in total. That count is even, so the item starts DWORD aligned without padding.
    std::vector<WORD> t(sizeof(DLGTEMPLATE) / 2, 0);
    auto* dt = reinterpret_cast<DLGTEMPLATE*>(t.data());
    dt->style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    dt->cdit = 1;
    dt->cx = 120;
    dt->cy = 60;
    t.push_back(0);   // menu
    t.push_back(0);   // class
    for (const char* p = "Memory"; *p; ++p)
        t.push_back((WORD)*p);
    t.push_back(0);
    if (t.size() % 2)
        t.push_back(0);   // items are DWORD aligned
    size_t at = t.size();
    t.resize(at + sizeof(DLGITEMTEMPLATE) / 2, 0);
    // it is taken after the resize because the resize may move the vector's storage.
    auto* it = reinterpret_cast<DLGITEMTEMPLATE*>(t.data() + at);
    it->style = WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON;
    it->x = 10; it->y = 10; it->cx = 50; it->cy = 14;
    it->id = IDOK;
    // 0xFFFF followed by 0x0080 names the class by ordinal rather than by string.
    t.push_back(0xFFFF);
    t.push_back(0x0080);   // button
    for (const char* p = "OK"; *p; ++p)
        t.push_back((WORD)*p);
    t.push_back(0);
    t.push_back(0);   // no creation data
    return t;
}

class CMemoryDlg : public CDialog
{
public:
    // Records which thread ran the sent message's handler; the test expects the dialog's own
    // thread, not the worker.
    std::atomic<DWORD> sentOnThread{0};
    LRESULT workerGot = 0;
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        // A worker thread's SendMessage must be served while the dialog runs.
        HWND hWnd = m_hWnd;
        // The worker sends 5 and waits for the reply, then posts IDOK so the dialog ends only
        // after the send was served. The thread is detached and captures this, so the dialog
        // object must outlive that post.
        std::thread([hWnd, this] {
            workerGot = ::SendMessageA(hWnd, WM_APP + 1, 5, 0);
            ::PostMessageA(hWnd, WM_COMMAND, IDOK, 0);
        }).detach();
        return TRUE;
    }
protected:
    afx_msg LRESULT OnFromWorker(WPARAM w, LPARAM)
    {
        sentOnThread = ::GetCurrentThreadId();
        // Returns twice the sent value, so 5 comes back as 10.
        return (LRESULT)w * 2;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CMemoryDlg, CDialog)
    ON_MESSAGE(WM_APP + 1, OnFromWorker)
END_MESSAGE_MAP()

TEST(Dialog, ModalFromMemoryTemplateServesSentMessages)
{
    std::vector<WORD> t = MakeTemplate();
    CMemoryDlg dlg;
    ASSERT_TRUE(dlg.InitModalIndirect(reinterpret_cast<LPCDLGTEMPLATE>(t.data())));
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ(10, dlg.workerGot);
    EXPECT_EQ(::GetCurrentThreadId(), dlg.sentOnThread.load());
}

TEST(Dialog, EndingInInitDialogSkipsTheLoopAndMissingTemplateFails)
{
    // Ending inside OnInitDialog must still make DoModal return the given code, 77.
    class CQuickDlg : public CDialog
    {
    public:
        BOOL OnInitDialog() override { EndDialog(77); return TRUE; }
    };
    std::vector<WORD> t = MakeTemplate();
    CQuickDlg dlg;
    dlg.InitModalIndirect(reinterpret_cast<LPCDLGTEMPLATE>(t.data()));
    EXPECT_EQ(77, dlg.DoModal());

    // 31999 names no template, so the modal run returns -1 and the modeless Create fails.
    CDialog missing(31999);
    EXPECT_EQ(-1, missing.DoModal());
    EXPECT_FALSE(missing.Create(31999));
}

// Where a modal dialog stands once it shows; it may move itself while it starts.
class CPlaceDlg : public CDialog
{
public:
    // A negative x in ownPlace means the dialog leaves its position to the framework.
    CPlaceDlg(CWnd* pOwner, POINT ownPlace) : CDialog(IDD_DATA, pOwner), m_ownPlace(ownPlace) {}
    CRect shown;
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        if (m_ownPlace.x >= 0)
            SetWindowPos(nullptr, m_ownPlace.x, m_ownPlace.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        // Posted, so the rectangle is taken from the queue after start-up, where any centring has
        // already happened.
        PostMessage(WM_APP);
        return TRUE;
    }
protected:
    // WM_APP records the shown rectangle and ends the dialog; every other message goes to the
    // base.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_APP) {
            GetWindowRect(&shown);
            EndDialog(IDCANCEL);
            return 0;
        }
        return CDialog::WindowProc(message, wParam, lParam);
    }
    POINT m_ownPlace;
};

TEST(Dialog, ADialogThatDoesNotPlaceItselfOpensCentredOnItsOwner)
{
    COwnerWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300, 200, 500,
                               400, nullptr, nullptr));
    CRect rcOwner;
    owner.GetWindowRect(&rcOwner);

    CPlaceDlg centred(&owner, {-1, -1});
    centred.DoModal();
    // Within 1 pixel, since halving an odd width or height rounds.
    EXPECT_NEAR(rcOwner.CenterPoint().x, centred.shown.CenterPoint().x, 1);
    EXPECT_NEAR(rcOwner.CenterPoint().y, centred.shown.CenterPoint().y, 1);

    // A dialog that places itself stays where it went.
    CPlaceDlg placed(&owner, {20, 30});
    placed.DoModal();
    EXPECT_EQ(CPoint(20, 30), placed.shown.TopLeft());
    owner.DestroyWindow();
}

// A module's own dialog procedure: any command ends it.
INT_PTR CALLBACK EndOnCommand(HWND hWnd, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_COMMAND) {
        ::EndDialog(hWnd, LOWORD(wParam));
        return TRUE;
    }
    // Returning TRUE for WM_INITDIALOG lets the system set the default focus; other messages
    // report not handled.
    return message == WM_INITDIALOG;
}

// Every way a box or dialog comes opens it centred over its owner, kept on the screen (an
// owner 330 pixels wide at the screen's left edge): the system's message box, with its owner
// and with none (a component's: over the main window), another module's dialog asking to be
// centred (DS_CENTER) or at its template's corner, the system's Save As without a hook, and a
// dialog of ours that does not place itself.
TEST(Dialog, EveryBoxOpensCentredOverItsOwnerKeptOnTheScreen)
{
    COwnerWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 120, 330,
                               420, nullptr, nullptr));
    // Making the owner the main window gives the ownerless message box something to centre over.
    // The old main window is put back at the end.
    CWinApp* pApp = AfxGetApp();
    CWnd* pOldMain = pApp->m_pMainWnd;
    pApp->m_pMainWnd = &owner;
    std::vector<WORD> centred = MakeTemplate(), cornered = MakeTemplate();
    // Only the centred copy gets DS_CENTER; the cornered one keeps the template's position.
    reinterpret_cast<DLGTEMPLATE*>(centred.data())->style |= DS_CENTER;
    char file[MAX_PATH] = "";
    struct Case {
        const char* name;
        std::function<void()> open;
    };
    const Case cases[] = {
        {"message box", [&] { ::MessageBoxA(owner.m_hWnd, "A question", "Box", MB_OKCANCEL); }},
        {"message box of no owner", [&] { ::MessageBoxA(nullptr, "A question", "Box", MB_OKCANCEL); }},
        {"DS_CENTER", [&] {
             ::DialogBoxIndirectParamA(nullptr, reinterpret_cast<LPCDLGTEMPLATE>(centred.data()), owner.m_hWnd,
                                       EndOnCommand, 0);
         }},
        {"template's corner", [&] {
             ::DialogBoxIndirectParamA(nullptr, reinterpret_cast<LPCDLGTEMPLATE>(cornered.data()), owner.m_hWnd,
                                       EndOnCommand, 0);
         }},
        {"Save As", [&] {
             OPENFILENAMEA ofn = {};
             ofn.lStructSize = sizeof ofn;
             ofn.hwndOwner = owner.m_hWnd;
             ofn.lpstrFile = file;
             ofn.nMaxFile = sizeof file;
             ofn.Flags = OFN_EXPLORER | OFN_ENABLESIZING;
             ::GetSaveFileNameA(&ofn);
         }},
        {"CDialog", [&] {
             CDialog dlg;
             dlg.InitModalIndirect(reinterpret_cast<LPCDLGTEMPLATE>(cornered.data()), &owner);
             dlg.DoModal();
         }},
    };
    CRect rcOwner, rcWork;
    owner.GetWindowRect(&rcOwner);
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &rcWork, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh answerer, built with IDCANCEL, serves each case; exactly one recorded window
        // with a rectangle is required.
        vt::ModalAnswerer answerer(IDCANCEL);
        c.open();
        ASSERT_EQ(1u, answerer.Count());
        const CRect box(answerer.Last().rect);
        ASSERT_FALSE(box.IsRectEmpty());
        // Centres over the owner, then clamps into the work area. With the owner spanning 0..330
        // its centre is 165, so a box 400 wide gives 165 - 200 = -35, and x becomes rcWork.left
        // when that is greater.
        const int x = std::max<int>(rcWork.left, std::min<int>(rcOwner.CenterPoint().x - box.Width() / 2,
                                                                rcWork.right - box.Width()));
        const int y = std::max<int>(rcWork.top, std::min<int>(rcOwner.CenterPoint().y - box.Height() / 2,
                                                               rcWork.bottom - box.Height()));
        EXPECT_NEAR(x, box.left, 1) << box.Width();
        EXPECT_NEAR(y, box.top, 1) << box.Height();
    }
    pApp->m_pMainWnd = pOldMain;
    owner.DestroyWindow();
}

class CChildDlg : public CDialog
{
public:
    int inits = 0;
    int clicks = 0;
    BOOL OnInitDialog() override { ++inits; return CDialog::OnInitDialog(); }
protected:
    afx_msg void OnGo() { ++clicks; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CChildDlg, CDialog)
    ON_BN_CLICKED(IDC_CHILDGO, OnGo)
END_MESSAGE_MAP()

TEST(Dialog, ModelessChildInsideAnotherWindow)
{
    COwnerWnd host;
    ASSERT_TRUE(host.CreateTop());
    CChildDlg child;
    ASSERT_TRUE(child.Create(IDD_CHILD, &host));
    // Create must run OnInitDialog exactly once.
    EXPECT_EQ(1, child.inits);
    EXPECT_TRUE(host.IsChild(&child));
    EXPECT_TRUE(child.GetExStyle() & WS_EX_CONTROLPARENT);
    // The handle maps back to this same wrapper object, not to a temporary one.
    EXPECT_EQ(&child, CWnd::FromHandlePermanent(child.m_hWnd));

    // The button's click reaches the dialog's map.
    ::SendMessageA(::GetDlgItem(child, IDC_CHILDGO), BM_CLICK, 0, 0);
    EXPECT_EQ(1, child.clicks);

    // Dialog units follow the dialog's font: the edit is 80 x 12 units at (4, 4). The
    // wrapper must agree with the system's own mapping.
    CRect mapped(4, 4, 84, 16);
    child.MapDialogRect(&mapped);
    CRect system(4, 4, 84, 16);
    ASSERT_TRUE(::MapDialogRect(child, &system));
    EXPECT_EQ(system, mapped);
    // The dialog manager converts the position and the size each on its own (rounding
    // each); the edit may be a pixel taller still, since Wine grows a bordered edit to fit
    // its font, so its bottom is compared within one pixel.
    CRect position(4, 4, 0, 0), size(80, 12, 0, 0);
    child.MapDialogRect(&position);
    child.MapDialogRect(&size);
    // Built from the separately mapped position and size, so right is position.left plus the
    // mapped width.
    CRect units(position.left, position.top, position.left + size.left, position.top + size.top);
    CRect edit;
    child.GetDlgItem(IDC_CHILDEDIT)->GetWindowRect(&edit);
    child.ScreenToClient(&edit);
    EXPECT_EQ(units.TopLeft(), edit.TopLeft());
    EXPECT_EQ(units.right, edit.right);
    EXPECT_LE(abs(edit.bottom - units.bottom), 1) << edit;

    // Keyboard navigation: NextDlgCtrl and GotoDlgCtrl move the focus.
    host.SetForegroundWindow();
    child.GotoDlgCtrl(child.GetDlgItem(IDC_CHILDEDIT));
    EXPECT_EQ(::GetDlgItem(child, IDC_CHILDEDIT), ::GetFocus());
    child.NextDlgCtrl();
    EXPECT_EQ(::GetDlgItem(child, IDC_CHILDGO), ::GetFocus());
    child.SetDefID(IDC_CHILDGO);
    // GetDefID holds the ID in the low word and DC_HASDEFID in the high word.
    EXPECT_EQ((DWORD)MAKELONG(IDC_CHILDGO, DC_HASDEFID), child.GetDefID());

    // A Tab key through the thread's pre-translation moves the focus too.
    child.GotoDlgCtrl(child.GetDlgItem(IDC_CHILDEDIT));
    MSG msg = {};
    msg.hwnd = ::GetDlgItem(child, IDC_CHILDEDIT);
    msg.message = WM_KEYDOWN;
    msg.wParam = VK_TAB;
    // TRUE means the Tab was used for dialog navigation and must not be dispatched.
    EXPECT_TRUE(AfxGetThread()->PreTranslateMessage(&msg));
    EXPECT_EQ(::GetDlgItem(child, IDC_CHILDGO), ::GetFocus());

    // Any window's dialog navigation: input only.
    CWnd* pWnd = &child;
    msg.hwnd = ::GetDlgItem(child, IDC_CHILDGO);
    // The same Tab now comes from the button; with two controls, the focus wraps back to the edit.
    EXPECT_TRUE(pWnd->PreTranslateInput(&msg));
    EXPECT_EQ(::GetDlgItem(child, IDC_CHILDEDIT), ::GetFocus());
    // WM_TIMER is not input, so the call declines it and the focus stays.
    msg.message = WM_TIMER;
    EXPECT_FALSE(pWnd->PreTranslateInput(&msg));
    EXPECT_EQ(::GetDlgItem(child, IDC_CHILDEDIT), ::GetFocus());

    host.DestroyWindow();
    // Destroying the host destroys the child dialog, and the wrapper drops its handle.
    EXPECT_EQ(nullptr, child.m_hWnd);
}

std::vector<std::string>& PageLog()
{
    // A function-local static shared by every page; the test clears it before it runs.
    static std::vector<std::string> log;
    return log;
}

class CLogPage : public CPropertyPage
{
public:
    CLogPage(UINT id, const char* name) : CPropertyPage(id), m_name(name) {}
    std::string m_name;
    CString m_text = "hello";
    BOOL OnInitDialog() override { PageLog().push_back(m_name + " init"); return CPropertyPage::OnInitDialog(); }
    // Both pages post rather than send: the first moves the sheet to page 1 after editing its
    // field, and the second presses OK. Each step thus happens after the current activation
    // finishes.
    BOOL OnSetActive() override
    {
        PageLog().push_back(m_name + " set");
        BOOL r = CPropertyPage::OnSetActive();
        HWND hSheet = ::GetParent(m_hWnd);
        if (m_name == "first") {
            SetDlgItemText(IDC_PAGE1EDIT, "changed");
            ::PostMessageA(hSheet, PSM_SETCURSEL, 1, 0);
        } else {
            ::PostMessageA(hSheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
        }
        return r;
    }
    BOOL OnKillActive() override { PageLog().push_back(m_name + " kill"); return CPropertyPage::OnKillActive(); }
    // Only logs, so the log shows the order in which the sheet calls each page's OnOK.
    void OnOK() override { PageLog().push_back(m_name + " ok"); }
    void DoDataExchange(CDataExchange* pDX) override
    {
        // The "changed" text set in OnSetActive reaches m_text only through this exchange, which
        // the test checks after the sheet closes.
        if (m_name == "first")
            DDX_Text(pDX, IDC_PAGE1EDIT, m_text);
    }
};

class CLogSheet : public CPropertySheet
{
public:
    CLogSheet() : CPropertySheet("Sheet") {}
    int activates = 0;
protected:
    // Default() keeps the sheet's normal activation handling after the count.
    afx_msg void OnActivate(UINT, CWnd*, BOOL) { ++activates; Default(); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CLogSheet, CPropertySheet)
    ON_WM_ACTIVATE()
END_MESSAGE_MAP()

TEST(Dialog, PropertySheetSwitchesPages)
{
    PageLog().clear();
    CLogPage first(IDD_PAGE1, "first"), second(IDD_PAGE2, "second");
    CLogSheet sheet;
    sheet.AddPage(&first);
    sheet.AddPage(&second);
    EXPECT_EQ(2, sheet.GetPageCount());
    EXPECT_EQ(IDOK, sheet.DoModal());

    // The second page is created only when it is first shown, after the first page's kill. OK then
    // reaches the pages in order, after the second page's kill.
    const std::vector<std::string> expected = {
        "first init", "first set", "first kill", "second init", "second set",
        "second kill", "first ok", "second ok"};
    EXPECT_EQ(expected, PageLog());
    EXPECT_STREQ("changed", first.m_text);
    EXPECT_EQ(nullptr, first.m_hWnd);
    EXPECT_EQ(nullptr, sheet.m_hWnd);
}

} // namespace
