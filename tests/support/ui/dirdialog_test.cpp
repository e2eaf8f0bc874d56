/*
 * Tests the directory chooser built on the file dialog, and a file dialog whose name can only be
 * picked from its list. Each test drives the real modal dialog through uitest::DialogDriver. Its
 * callback gets the current window and a call count, and returns true once it has done its part or
 * false to be called again. The checks cover the initial name and flags, the frame's layout and
 * texts, the chosen path, and a folder too long to take. The fixture restores the current
 * directory because choosing a folder moves it.
 */
#include <gtest/gtest.h>
#include "support/ui/DirDialog.h"
#include "tests/harness/harness.h"
#include "tests/harness/dialog_driver.h"
#include <algorithm>
#include <string>
#include <vector>

namespace {

using uitest::DialogDriver;

// Maps the control's screen rectangle into the frame's client coordinates, so rectangles of
// different controls compare directly.
CRect RectInFrame(HWND frame, int id)
{
    CRect r;
    ::GetWindowRect(::GetDlgItem(frame, id), &r);
    ::MapWindowPoints(nullptr, frame, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

std::string Lower(std::string s)
{
    for (char& c : s)
        c = (char)tolower((unsigned char)c);
    return s;
}

std::string CurrentDirectory()
{
    char buf[MAX_PATH] = "";
    ::GetCurrentDirectoryA(sizeof buf, buf);
    return buf;
}

// The dialogs move the current directory; each test puts it back.
class FileDialogs : public ::testing::Test {
protected:
    void SetUp() override { saved = CurrentDirectory(); }
    void TearDown() override { ::SetCurrentDirectoryA(saved.c_str()); }
    std::string saved;
};

TEST_F(FileDialogs, InitialNameListsTheFoldersOfTheDirectory)
{
    struct Case { const char* dir; const char* name; const char* path; };
    // The initial name is the directory, then a backslash unless it already ends with one, then
    // "*..*"; a null or empty directory gives just "\*..*" and an empty path.
    const Case cases[] = {
        {"C:\\work\\proj", "C:\\work\\proj\\*..*", "C:\\work\\proj"},
        {"C:\\work\\proj\\", "C:\\work\\proj\\*..*", "C:\\work\\proj\\"},
        {nullptr, "\\*..*", ""},
        {"", "\\*..*", ""},
    };
    for (const Case& c : cases) {
        C_DirDialog dlg(c.dir);
        EXPECT_STREQ(c.name, dlg.m_ofn.lpstrFile);
        EXPECT_STREQ(c.path, dlg.GetPath());
        EXPECT_NE(0u, dlg.m_ofn.Flags & OFN_HIDEREADONLY);
        EXPECT_EQ(nullptr, dlg.m_ofn.lpstrFilter);
    }
}

TEST_F(FileDialogs, DirDialogLaysOutItsFrameAndSelectsTheFolderShown)
{
    vt::TempDir dir;
    ::CreateDirectoryA(dir.File("sub").c_str(), nullptr);
    struct Seen {
        std::vector<bool> visible;
        int present = 0;
        CRect ok, cancel, list;
        std::string okText, title;
    } seen;
    DialogDriver driver([&](HWND frame, int) {
        // The file name is an edit or a combo box, as the template has it.
        for (int id : {::GetDlgItem(frame, 0x480) ? 0x480 : 0x47C, 0x442, 0x470, 0x441}) {
            HWND h = ::GetDlgItem(frame, id);
            seen.visible.push_back(h && ::IsWindowVisible(h));
            seen.present += h != nullptr;
        }
        seen.ok = RectInFrame(frame, IDOK);
        seen.cancel = RectInFrame(frame, IDCANCEL);
        // The list the user sees: the shell's view, else the list itself.
        seen.list = RectInFrame(frame, ::GetDlgItem(frame, 0x461) ? 0x461 : 0x460);
        seen.okText = uitest::WindowText(::GetDlgItem(frame, IDOK));
        seen.title = uitest::WindowText(frame);
        ::PostMessageA(frame, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)::GetDlgItem(frame, IDOK));
        return true;
    });
    C_DirDialog dlg(dir.File("sub").c_str());
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ(Lower(dir.File("sub")), Lower((LPCSTR)dlg.GetPath()));
    // Choosing the folder also makes it the process's current directory.
    EXPECT_EQ(Lower(dir.File("sub")), Lower(CurrentDirectory()));

    EXPECT_EQ(4, seen.present);
    EXPECT_EQ(std::vector<bool>(4, false), seen.visible);
    // OK sits 4 pixels left of Cancel at the same top, and the list ends 4 pixels above the
    // buttons.
    EXPECT_EQ(seen.cancel.left - 4, seen.ok.right);
    EXPECT_EQ(seen.cancel.top, seen.ok.top);
    EXPECT_EQ(seen.cancel.top - 4, seen.list.bottom);
    EXPECT_EQ("Select", seen.okText);
    EXPECT_EQ("Select Directory", seen.title);
}

TEST_F(FileDialogs, DirDialogDriveRootKeepsItsBackslashAndCancelKeepsThePath)
{
    DialogDriver driver([](HWND frame, int) {
        ::PostMessageA(frame, WM_COMMAND, IDOK, 0);   // Enter in the frame
        return true;
    });
    // A drive root keeps its trailing backslash.
    C_DirDialog root("C:\\");
    EXPECT_EQ(IDOK, root.DoModal());
    EXPECT_EQ("c:\\", Lower((LPCSTR)root.GetPath()));

    vt::TempDir dir;
    DialogDriver cancelling([](HWND frame, int) {
        ::PostMessageA(frame, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), (LPARAM)::GetDlgItem(frame, IDCANCEL));
        return true;
    });
    C_DirDialog cancelled(dir.Path().c_str());
    EXPECT_EQ(IDCANCEL, cancelled.DoModal());
    // Cancel returns IDCANCEL and leaves GetPath at the initial directory exactly.
    EXPECT_EQ(dir.Path(), (LPCSTR)cancelled.GetPath());
}

// The list control of the shell's view inside the file dialog's frame.
HWND FileListView(HWND frame)
{
    // Null when the frame has no such child, so callers must check it.
    HWND view = ::GetDlgItem(frame, 0x461);
    return view ? ::FindWindowExA(view, nullptr, WC_LISTVIEWA, nullptr) : nullptr;
}

TEST_F(FileDialogs, SelectOnlyFileDialogTakesNamesFromTheListOnly)
{
    vt::TempDir dir;
    const std::string file = dir.Write("chosen.kel", "x");
    bool readOnly = false;
    std::string typed = "?", nameAfterPick;
    // Call 0 checks the edit and selects the first list item, then returns false so the driver
    // calls again once the selection has filled in the name.
    DialogDriver driver([&](HWND frame, int call) {
        HWND edit = C_SelectOnlyFileDialog::FileNameEdit(frame);
        if (call == 0) {
            readOnly = edit && (::GetWindowLongA(edit, GWL_STYLE) & ES_READONLY);
            ::SendMessageA(edit, WM_CHAR, 'q', 1);
            typed = uitest::WindowText(edit);
            HWND list = FileListView(frame);
            if (!list) {
                ::PostMessageA(frame, WM_COMMAND, IDCANCEL, 0);
                return true;
            }
            LVITEMA item = {};
            item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
            item.state = LVIS_SELECTED | LVIS_FOCUSED;
            ::SendMessageA(list, LVM_SETITEMSTATE, 0, (LPARAM)&item);
            // chosen.kel is the only file in the folder, so item 0 is that file.
            return false;
        }
        nameAfterPick = uitest::WindowText(edit);
        ::PostMessageA(frame, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)::GetDlgItem(frame, IDOK));
        return true;
    });
    C_SelectOnlyFileDialog dlg(TRUE, NULL, NULL, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, "Kel files (*.kel)|*.kel||");
    const std::string initial = dir.Path();
    dlg.m_ofn.lpstrInitialDir = initial.c_str();
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_TRUE(readOnly);
    EXPECT_EQ("", typed);
    EXPECT_EQ("chosen.kel", nameAfterPick);
    EXPECT_EQ(Lower(file), Lower((LPCSTR)dlg.GetPathName()));
}

// A folder is taken whole at any length: the system's dialog answers the folder it shows in
// MAX_PATH characters, and a folder of 260 came back one short, a folder that is not there. One
// longer than the program takes is refused by the chooser itself, which stays in it.
TEST_F(FileDialogs, DirDialogTakesTheFolderWholeAndRefusesOneTooLongStayingThere)
{
    vt::TempDir dir;
    // MAX_PATH is 260: a folder of 259 must be taken whole, and one of 260 refused with an error
    // box.
    for (size_t length : {259u, 260u}) {
        SCOPED_TRACE(length);
        const std::string folder = vt::PathOfLength(dir.Path(), length, "");
        ASSERT_TRUE(vt::MakeFolderUtf8(folder));
        const std::string parent = folder.substr(0, folder.rfind('\\'));
        const std::string name = folder.substr(parent.size() + 1);
        HWND frame = nullptr;
        std::string caption, text, shownAfter;
        bool opened = false;
        // The first window the driver sees is the dialog's frame; any other window is the error
        // box.
        uitest::DialogDriver driver([&](HWND box, int call) {
            if (!frame)
                frame = box;
            if (box == frame && !opened) {
                // Into the folder, as a double-click on it in the list does.
                HWND list = FileListView(frame);
                // Widened one character at a time for the list's wide find.
                const std::wstring wide(name.begin(), name.end());
                LVFINDINFOW find = {};
                find.flags = LVFI_STRING;
                find.psz = wide.c_str();
                int index = list ? (int)::SendMessageW(list, LVM_FINDITEMW, (WPARAM)-1, (LPARAM)&find) : -1;
                if (index < 0)
                    return call > 200 && ::PostMessageA(frame, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
                LVITEMA item = {};
                item.stateMask = item.state = LVIS_SELECTED | LVIS_FOCUSED;
                ::SendMessageA(list, LVM_SETITEMSTATE, index, (LPARAM)&item);
                RECT rc = {};
                rc.left = LVIR_LABEL;
                ::SendMessageA(list, LVM_GETITEMRECT, index, (LPARAM)&rc);
                // Double-click at the centre of the item's label, as a user would, to enter the
                // folder.
                LPARAM at = MAKELPARAM((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
                ::PostMessageA(list, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
                ::PostMessageA(list, WM_LBUTTONUP, 0, at);
                opened = true;
                return false;
            }
            if (box == frame && caption.empty()) {
                // OK is pressed on every tenth call, giving the dialog time to open the folder
                // before it is asked to take it.
                if (opened && call > 0 && call % 10 == 0)
                    ::PostMessageA(frame, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)::GetDlgItem(frame, IDOK));
                return false;
            }
            if (box != frame) {
                // The error box: its caption and each child's text, one per line, are kept, then
                // the box is closed.
                caption = uitest::WindowText(box);
                for (HWND h = ::GetWindow(box, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT))
                    text += uitest::WindowText(h) + "\n";
                ::PostMessageA(box, WM_COMMAND, IDOK, 0);
                return true;
            }
            // After the error the dialog is still up; the folder it shows is read, then the dialog
            // is cancelled.
            char shown[MAX_PATH] = "";
            ::SendMessageA(frame, CDM_GETFOLDERPATH, sizeof shown, (LPARAM)shown);
            shownAfter = shown;
            ::PostMessageA(frame, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), (LPARAM)::GetDlgItem(frame, IDCANCEL));
            return true;
        });
        C_DirDialog dlg(parent.c_str());
        // A folder of 259 is taken: DoModal gives IDOK with the whole folder and no error box.
        if (length < MAX_PATH) {
            EXPECT_EQ(IDOK, dlg.DoModal());
            EXPECT_EQ(Lower(folder), Lower((LPCSTR)dlg.GetPath()));
            EXPECT_EQ("", caption);
        } else {
            EXPECT_EQ(IDCANCEL, dlg.DoModal());
            EXPECT_EQ("Error: ", caption);
            std::string flat = text;
            flat.erase(std::remove(flat.begin(), flat.end(), '\n'), flat.end());
            EXPECT_NE(std::string::npos, flat.find(folder)) << text;
            EXPECT_NE(std::string::npos, text.find("260 characters long")) << text;
            // The dialog reports the folder it stays in within MAX_PATH characters, so only the
            // first 259 come back.
            EXPECT_EQ(Lower(folder.substr(0, MAX_PATH - 1)), Lower(shownAfter));
        }
    }
}

} // namespace
