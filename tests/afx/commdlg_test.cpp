/*
 * Drives the system's file, find and replace dialogs through the framework's wrappers, without a
 * user. Test subclasses end modal file dialogs from their own hooks; an owner window records what
 * the registered find message brings; selection buffers are filled by hand to check the paths
 * decoded from them. Other tests queue answers with harness helpers, which answer each modal box
 * in order as it appears. Find dialogs are heap-allocated and modeless: the tests pump messages
 * after each click so the owner's handler has run, and count destructor calls to show the object
 * is freed when its window goes.
 */
#include <gtest/gtest.h>
#include "afx/afx.h"
#include "tests/harness/harness.h"
#include "tests/harness/dialog_driver.h"
#include <string>
#include <vector>

namespace {

// The test ends the Explorer dialog from OnInitDone: by typing a name and
// pressing OK, or by cancelling.
class CEndingFileDialog : public CFileDialog
{
public:
    using CFileDialog::CFileDialog;
    std::string typeName;          // empty: cancel
    int initDone = 0;
    std::string frameClass;
    BOOL frameHasOk = FALSE;
    // Runs once the Explorer dialog is ready; the frame is the parent window, and the commands are
    // posted so they are handled after this hook returns.
    void OnInitDone() override
    {
        ++initDone;
        CWnd* pFrame = GetParent();
        char cls[64] = "";
        ::GetClassNameA(pFrame->GetSafeHwnd(), cls, sizeof cls);
        frameClass = cls;
        frameHasOk = pFrame->GetDlgItem(IDOK) != nullptr;
        if (typeName.empty()) {
            pFrame->PostMessage(WM_COMMAND, IDCANCEL);
        } else {
            // The name field: cmb13 in the system's template, edt1 in older ones.
            pFrame->SendMessage(CDM_SETCONTROLTEXT, 0x47C, (LPARAM)typeName.c_str());
            // Both IDs are set so whichever template is in use gets the name.
            pFrame->SendMessage(CDM_SETCONTROLTEXT, 0x480, (LPARAM)typeName.c_str());
            pFrame->PostMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)pFrame->GetDlgItem(IDOK)->GetSafeHwnd());
        }
    }
    // Rejecting the name keeps the dialog open: the test then cancels it.
    BOOL rejectName = FALSE;
    int fileOk = 0;
    // TRUE refuses the name and keeps the dialog open, so the posted Cancel is what ends it; FALSE
    // accepts the name.
    BOOL OnFileNameOK() override
    {
        ++fileOk;
        if (rejectName)
            GetParent()->PostMessage(WM_COMMAND, IDCANCEL);
        return rejectName;
    }
};

TEST(CommonDialog, ExplorerFileDialogReachesInitDoneAndIsEndedByTheTest)
{
    vt::TempDir dir;
    std::string file = dir.Write("notes.kel", "x");

    CEndingFileDialog cancel(TRUE, NULL, NULL, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, "Kel files (*.kel)|*.kel|All (*.*)|*.*||");
    EXPECT_EQ(IDCANCEL, cancel.DoModal());
    EXPECT_EQ(1, cancel.initDone);
    // #32770 is the system dialog class, so the frame is the real dialog holding the OK button.
    EXPECT_EQ("#32770", cancel.frameClass);
    EXPECT_TRUE(cancel.frameHasOk);
    // After DoModal the wrapper no longer holds a window.
    EXPECT_EQ(nullptr, cancel.m_hWnd);

    CEndingFileDialog ok(TRUE, NULL, NULL, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, "Kel files (*.kel)|*.kel|All (*.*)|*.*||");
    // The typed bare name is looked up in the temporary folder, where notes.kel was written.
    ok.m_ofn.lpstrInitialDir = dir.Path().c_str();
    ok.typeName = "notes.kel";
    EXPECT_EQ(IDOK, ok.DoModal());
    EXPECT_EQ(1, ok.fileOk);
    EXPECT_STREQ(file.c_str(), ok.GetPathName());

    CEndingFileDialog rejected(TRUE, NULL, NULL, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, "Kel files (*.kel)|*.kel||");
    rejected.m_ofn.lpstrInitialDir = dir.Path().c_str();
    rejected.typeName = "notes.kel";
    rejected.rejectName = TRUE;
    // The name is offered once and refused, and the Cancel posted from OnFileNameOK ends the
    // dialog.
    EXPECT_EQ(IDCANCEL, rejected.DoModal());
    EXPECT_EQ(1, rejected.fileOk);


    // The name parts of a chosen file.
    CFileDialog chosen(TRUE);
    // The dialog is never shown; the name accessors split whatever path the buffer holds.
    lstrcpyA(chosen.m_ofn.lpstrFile, file.c_str());
    EXPECT_STREQ(file.c_str(), chosen.GetPathName());
    EXPECT_STREQ("notes.kel", chosen.GetFileName());
    // The extension comes without its dot.
    EXPECT_STREQ("kel", chosen.GetFileExt());
    EXPECT_STREQ("notes", chosen.GetFileTitle());
}

TEST(CommonDialog, MultipleSelectionPathsFromTheBuffer)
{
    struct Case { std::string buffer; DWORD flags; std::vector<std::string> paths; bool oldStyle = false; };
    // Explorer style gives the folder, then each name, each ended by NUL with a second NUL at the
    // end; one path with no names after it comes back whole, and an empty buffer gives nothing.
    // The old style uses spaces, so extra spaces are skipped, and without multi-select a path
    // keeps its spaces.
    const std::vector<Case> cases = {
        {std::string("C:\\dir\0a.c\0b.h\0\0", 16), OFN_ALLOWMULTISELECT, {"C:\\dir\\a.c", "C:\\dir\\b.h"}},
        {std::string("C:\\\0a.c\0\0", 9), OFN_ALLOWMULTISELECT, {"C:\\a.c"}},
        {std::string("C:\\dir\\one.c\0\0", 14), OFN_ALLOWMULTISELECT, {"C:\\dir\\one.c"}},
        {std::string("C:\\dir\\one.c\0", 13), 0, {"C:\\dir\\one.c"}},
        {std::string("\0\0", 2), OFN_ALLOWMULTISELECT, {}},
        // The old style separates the folder and the names with spaces.
        {"C:\\DIR A.C B.H", OFN_ALLOWMULTISELECT, {"C:\\DIR\\A.C", "C:\\DIR\\B.H"}, true},
        {"C:\\ A.C  B.H ", OFN_ALLOWMULTISELECT, {"C:\\A.C", "C:\\B.H"}, true},
        {"C:\\DIR\\ONE.C", OFN_ALLOWMULTISELECT, {"C:\\DIR\\ONE.C"}, true},
        {"C:\\My Dir\\one.c", 0, {"C:\\My Dir\\one.c"}, true},
    };
    for (const Case& c : cases) {
        CFileDialog dlg(TRUE);
        // The zero-filled 64K buffer puts plenty of NULs after each case's text.
        std::vector<char> buf(65536, 0);
        std::copy(c.buffer.begin(), c.buffer.end(), buf.begin());
        dlg.m_ofn.lpstrFile = buf.data();
        dlg.m_ofn.nMaxFile = (DWORD)buf.size();
        dlg.m_ofn.Flags |= c.flags;
        if (c.oldStyle)
            dlg.m_ofn.Flags &= ~OFN_EXPLORER;
        std::vector<std::string> got;
        // GetNextPathName moves pos on and leaves it null after the last path.
        for (POSITION pos = dlg.GetStartPosition(); pos;)
            got.push_back((LPCSTR)dlg.GetNextPathName(pos));
        EXPECT_EQ(c.paths, got);
    }
}

// Counts CCountedFind destructions across the find tests; each test resets it before use.
int g_deleted = 0;

class CCountedFind : public CFindReplaceDialog
{
public:
    ~CCountedFind() override { ++g_deleted; }
};

class CFindOwner : public CWnd
{
public:
    std::vector<std::string> events;
    CFindReplaceDialog* notifier = nullptr;
protected:
    afx_msg LRESULT OnFindReplace(WPARAM, LPARAM lParam)
    {
        // Resolves lParam to the dialog that sent the message; a null result is logged rather than
        // used.
        CFindReplaceDialog* p = CFindReplaceDialog::GetNotifier(lParam);
        notifier = p;
        if (!p)
            events.push_back("no notifier");
        else if (p->IsTerminating())
            events.push_back("term");
        else if (p->FindNext())
            events.push_back(std::string("next ") + (LPCSTR)p->GetFindString() + (p->SearchDown() ? " down" : " up") +
                             (p->MatchCase() ? " case" : ""));
        else if (p->ReplaceCurrent())
            events.push_back(std::string("replace ") + (LPCSTR)p->GetReplaceString());
        else if (p->ReplaceAll())
            events.push_back("all");
        // Each notification is logged once, under the first flag that holds, with termination
        // checked before any button flag.
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};
// Registered from the name the system's find dialogs use for their notification message, so the
// map entry below matches what they send.
UINT g_findMsg = ::RegisterWindowMessageA("commdlg_FindReplace");
BEGIN_MESSAGE_MAP(CFindOwner, CWnd)
    ON_REGISTERED_MESSAGE(g_findMsg, OnFindReplace)
END_MESSAGE_MAP()

TEST(CommonDialog, FindDialogNotifiesThroughTheRegisteredMessageAndDeletesItself)
{
    CFindOwner owner;
    ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                               200, 150, 700, 500, nullptr, nullptr));
    // Each opens centred over its owner, as every dialog does.
    auto centredOverOwner = [&](HWND hDlg) {
        RECT rcOwner = {}, rcDlg = {};
        ::GetWindowRect(owner.m_hWnd, &rcOwner);
        ::GetWindowRect(hDlg, &rcDlg);
        return std::abs((rcOwner.left + rcOwner.right) - (rcDlg.left + rcDlg.right)) <= 2 &&
               std::abs((rcOwner.top + rcOwner.bottom) - (rcDlg.top + rcDlg.bottom)) <= 2;
    };
    g_deleted = 0;
    // Never deleted by the test: closing the dialog must free the object, and g_deleted confirms
    // it.
    auto* pFind = new CCountedFind;
    ASSERT_TRUE(pFind->Create(TRUE, "needle", NULL, FR_DOWN | FR_MATCHCASE, &owner));
    // The wrapper is attached permanently to its window, so a handle lookup finds this very
    // object.
    EXPECT_EQ(pFind, CWnd::FromHandlePermanent(pFind->m_hWnd));
    HWND hDlg = pFind->m_hWnd;
    EXPECT_TRUE(centredOverOwner(hDlg));

    ::SendMessageA(::GetDlgItem(hDlg, IDOK), BM_CLICK, 0, 0);   // Find Next
    // Pumping lets the click and any notification it queues reach the owner before the checks.
    vt::PumpMessages();
    ::SendMessageA(::GetDlgItem(hDlg, IDCANCEL), BM_CLICK, 0, 0);
    vt::PumpMessages();

    const std::vector<std::string> expected = {"next needle down case", "term"};
    EXPECT_EQ(expected, owner.events);
    EXPECT_EQ(pFind, owner.notifier);
    // Cancel destroyed the window and the object was deleted once.
    EXPECT_FALSE(::IsWindow(hDlg));
    EXPECT_EQ(1, g_deleted);

    auto* pReplace = new CCountedFind;
    ASSERT_TRUE(pReplace->Create(FALSE, "old", "new", FR_DOWN, &owner));
    EXPECT_TRUE(centredOverOwner(pReplace->m_hWnd));
    owner.events.clear();
    ::SendMessageA(::GetDlgItem(pReplace->m_hWnd, 1024 /* psh1: Replace */), BM_CLICK, 0, 0);
    vt::PumpMessages();
    ::SendMessageA(::GetDlgItem(pReplace->m_hWnd, 1025 /* psh2: Replace All */), BM_CLICK, 0, 0);
    vt::PumpMessages();
    const std::vector<std::string> replaced = {"replace new", "all"};
    EXPECT_EQ(replaced, owner.events);
    // Destroying the window directly also deletes the object, bringing the count to 2.
    pReplace->DestroyWindow();
    EXPECT_EQ(2, g_deleted);
    owner.DestroyWindow();
}

// Templates that hide the standard edits and take the texts in combo boxes
// of their own still deliver their buttons, with those texts.
TEST(CommonDialog, FindDialogsWithHiddenStandardEditsDeliverTheirButtons)
{
    CFindOwner owner;
    ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                               0, 0, 300, 200, nullptr, nullptr));
    struct Case { BOOL findOnly; UINT idTemplate; int idButton; const char* expected; };
    const Case cases[] = {
        {TRUE, 30110, IDOK, "next needle down case"},
        {FALSE, 30111, IDOK, "next needle down case"},
        {FALSE, 30111, 1024, "replace pin"},
        {FALSE, 30111, 1025, "all"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        auto* pDlg = new CFindReplaceDialog;
        // The numbered custom template replaces the system's own.
        pDlg->m_fr.lpTemplateName = MAKEINTRESOURCEA(c.idTemplate);
        ASSERT_TRUE(pDlg->Create(c.findOnly, "", "", FR_DOWN | FR_ENABLETEMPLATE, &owner));
        ASSERT_FALSE(::IsWindowVisible(::GetDlgItem(pDlg->m_hWnd, 1152)));
        // The texts go into the template's own controls, and the owner must still receive them.
        pDlg->SetDlgItemText(103, "needle");
        if (!c.findOnly)
            pDlg->SetDlgItemText(106, "pin");
        pDlg->CheckDlgButton(1041, BST_CHECKED);
        // The system disables its buttons while its own edit is empty.
        for (int id : {IDOK, 1024, 1025})
            if (CWnd* pButton = pDlg->GetDlgItem(id))
                pButton->EnableWindow(TRUE);
        owner.events.clear();
        pDlg->GetDlgItem(c.idButton)->SendMessage(BM_CLICK);
        vt::PumpMessages();
        EXPECT_EQ(std::vector<std::string>{c.expected}, owner.events);
        pDlg->DestroyWindow();
    }
    owner.DestroyWindow();
}

TEST(CommonDialog, FindDialogWithoutAnyOwnerFails)
{
    CFindReplaceDialog dlg;   // never shown: stays on the stack
    // No owner is given and none is there to take, so Create fails without showing anything.
    EXPECT_FALSE(dlg.Create(TRUE, "x"));
}


// A path typed or picked in the system's dialog that the program can take is handed back whole;
// one it cannot take (longer than it holds: the system's dialog had failed it as a Cancel or
// overrun its buffer) is refused by the dialog itself with the reason, and the dialog stays
// open where it was. Only the user's Cancel gives no name.
TEST(CommonDialog, AChosenPathThatCannotBeTakenIsRefusedWithTheDialogLeftOpen)
{
    vt::TempDir dir;
    struct Case { size_t length; bool picked; bool multi; };
    // Lengths straddle MAX_PATH (260): 259 fits with its terminator, 260 and 265 do not; each is
    // typed whole and picked by name from its folder, and 265 also with multi-select.
    const Case cases[] = {
        {259, false, false}, {260, false, false}, {265, false, false},
        {259, true, false}, {260, true, false}, {265, true, false}, {265, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.length << (c.picked ? " picked" : " typed") << (c.multi ? " multi" : ""));
        const std::string path = vt::PathOfLength(dir.Path(), c.length, ".txt");
        const std::string folder = path.substr(0, path.rfind('\\'));
        HANDLE h = CreateFileW((L"\\\\?\\" + std::wstring(path.begin(), path.end())).c_str(), GENERIC_WRITE, 0,
                               nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, h);
        CloseHandle(h);
        CFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | (c.multi ? OFN_ALLOWMULTISELECT : 0),
                        "All (*.*)|*.*||");
        std::vector<char> buffer(65536, 0);
        // Multi-select gets a large buffer of its own, so a refusal there is not for lack of
        // buffer space.
        if (c.multi) {
            dlg.m_ofn.lpstrFile = buffer.data();
            dlg.m_ofn.nMaxFile = (DWORD)buffer.size();
        }
        // Picked: the list shows the file's folder, and the name box gets the file's name.
        if (c.picked)
            dlg.m_ofn.lpstrInitialDir = folder.c_str();
        const std::string name = path.substr(folder.size() + 1);
        // Typed: the full path; picked: the bare name in the folder shown, quoted when
        // multi-select is on.
        const std::string typed = !c.picked ? path : c.multi ? "\"" + name + "\"" : name;
        if (c.length < MAX_PATH) {
            vt::ModalAnswerer answerer(IDCANCEL);
            answerer.Queue(vt::ModalAnswer(IDOK).Type(vt::kFileNameBox, typed));
            ASSERT_EQ(IDOK, dlg.DoModal());
            EXPECT_EQ(1u, answerer.Count());
            // The single name and the first name of the selection walk must both be the whole
            // path, and the walk ends after it.
            EXPECT_EQ(path, std::string(dlg.GetPathName()));
            POSITION pos = dlg.GetStartPosition();
            ASSERT_TRUE(pos);
            EXPECT_EQ(path, std::string(dlg.GetNextPathName(pos)));
            EXPECT_FALSE(pos);
        } else {
            // The reason over the dialog, and the same dialog again in the folder it showed.
            HWND frame = nullptr;
            std::string folderBefore, folderAfter, caption, text;
            auto folderOf = [](HWND h) {
                char buf[MAX_PATH * 2] = "";
                ::SendMessageA(h, CDM_GETFOLDERPATH, sizeof buf, (LPARAM)buf);
                return std::string(buf);
            };
            // Called for each box that appears: the first is the file dialog, which gets the name
            // and a posted OK; another box is the error message, whose text is read before it is
            // dismissed; the file dialog seen again after that has its folder recorded and is
            // cancelled.
            uitest::DialogDriver driver([&](HWND box, int) {
                if (!frame) {
                    frame = box;
                    folderBefore = folderOf(frame);
                    HWND name = ::GetDlgItem(frame, 0x47C);
                    ::SetWindowTextA(name ? name : ::GetDlgItem(frame, 0x480), typed.c_str());
                    ::PostMessageA(frame, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)::GetDlgItem(frame, IDOK));
                    return false;
                }
                if (box != frame) {
                    caption = uitest::WindowText(box);
                    for (HWND h = ::GetWindow(box, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT))
                        text += uitest::WindowText(h) + "\n";
                    ::PostMessageA(box, WM_COMMAND, IDOK, 0);
                    return true;
                }
                // The file dialog seen again before any error box is left alone.
                if (caption.empty())
                    return false;
                folderAfter = folderOf(frame);
                ::PostMessageA(frame, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), (LPARAM)::GetDlgItem(frame, IDCANCEL));
                return true;
            });
            EXPECT_EQ(IDCANCEL, dlg.DoModal());
            // The caption and the length quoted in the message are what the user is shown.
            EXPECT_EQ("Error: ", caption);
            EXPECT_NE(std::string::npos, text.find(std::to_string(c.length) + " characters long")) << text;
            // The dialog stayed in the folder it showed before the refusal.
            EXPECT_EQ(folderBefore, folderAfter);
            // Nothing was accepted, so no name is left in the dialog.
            EXPECT_EQ("", std::string(dlg.GetPathName()));
        }

        // Cancel gives no name.
        vt::ModalAnswerer cancel(IDCANCEL);
        cancel.Queue(vt::ModalAnswer(IDCANCEL).Type(vt::kFileNameBox, path));
        // The same dialog object is shown again; Cancel returns IDCANCEL even with a name typed.
        EXPECT_EQ(IDCANCEL, dlg.DoModal());
    }
}

// The question before a save replaces a file names the file; No leaves the dialog open, Yes
// takes the name.
TEST(CommonDialog, TheQuestionBeforeAFileIsReplacedNamesIt)
{
    vt::TempDir dir;
    const std::string path = dir.Write("exists.txt", "x");
    for (int answer : {IDNO, IDYES}) {
        SCOPED_TRACE(answer);
        CFileDialog dlg(FALSE, "txt", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "All (*.*)|*.*||");
        vt::ModalAnswerer answerer(IDCANCEL);
        answerer.Queue(vt::ModalAnswer(IDOK).Type(vt::kFileNameBox, path));
        // Answers are used in order: OK in the file dialog, then the replace question, and after
        // No a Cancel for the file dialog that stays open.
        answerer.Queue(answer);
        if (answer == IDNO)
            answerer.Queue(IDCANCEL);
        EXPECT_EQ(answer == IDYES ? IDOK : IDCANCEL, dlg.DoModal());
        ASSERT_LE(2u, answerer.Count());
        // The second box seen is the replace question, and it names the full path.
        EXPECT_EQ(path + "\nThis file already exists. Do you want to replace it?",
                  vt::UnwrapPaths(answerer.Seen()[1].text));
        if (answer == IDYES) {
            EXPECT_EQ(path, std::string(dlg.GetPathName()));
        }
    }
}

} // namespace
