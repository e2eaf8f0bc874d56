// "Select Custom Resource Editor" on a private configuration file: the two
// sections in and out, the list editor's additions, refusals, deletions and
// moves, Cancel, and a list longer than one read buffer.
#include <gtest/gtest.h>
#include "afx/afx.h"
#include "ide/reseditors/ResToolSelection.h"
#include "resources/ideres.h"
#include "files/ChosenPath.h"
#include "tests/harness/harness.h"
#include <algorithm>

namespace {

// The configuration written before each test: three editors in [Resource Editor], and in [Resource
// Editor List] each editor's text with a number as its value. ".xyz" appears only in the first
// section, and Other.exe's ".WAV" differs from ".wav" only in case.
const char kConfig[] =
    "[Resource Editor]\r\n"
    "Editor1=WaveDesk.exe, WaveDesk, 1, 1, .wav\r\n"
    "Editor2=Pixmere.exe, Pixmere, 1, 1, .bmp\r\n"
    "Editor3=Kept.exe, Kept, 0, 0, .xyz\r\n"
    "[Resource Editor List]\r\n"
    "WaveDesk.exe, WaveDesk, 1, 1, .wav=0\r\n"
    "ToneSift.exe, Kelbray Tone Sift, 0, 0, .wav=1\r\n"
    "Pixmere.exe, Pixmere, 1, 1, .bmp=0\r\n"
    "Other.exe, Other, 0, 0, .WAV=0\r\n";

// Reads one key through the platform's profile API; "(none)" comes back when the key is absent,
// which is how tests prove a line was not written. A value longer than 1023 characters would come
// back cut short.
std::string Value(const std::string& file, const char* section, const std::string& key)
{
    char buf[1024] = "";
    GetPrivateProfileStringA(section, key.c_str(), "(none)", buf, sizeof buf, file.c_str());
    return buf;
}

class ResSelection : public ::testing::Test {
protected:
    // Each test gets a fresh copy of kConfig in its own temporary folder, so what OK writes in one
    // test never reaches another.
    void SetUp() override { cfg = dir.Write("ZIDE.cfg", kConfig); }
    void Show()
    {
        dlg.reset(new C_ResToolSelection(cfg.c_str(), "ToneSift.exe, WaveDesk.exe, VoiceForge.exe", nullptr));
        ASSERT_TRUE(dlg->Create(IDD_RESOURCE_EDITORS, nullptr));
        // The mark makes the harness's answerer leave the dialog alone, so box sees only the
        // message boxes the dialog raises.
        SetPropA(dlg->m_hWnd, "vt.answered", (HANDLE)1);
        dlg->ShowWindow(SW_SHOW);
        // Pumping lets the dialog's creation messages run before any control is read.
        vt::PumpMessages();
    }
    std::vector<std::string> Lines()
    {
        std::vector<std::string> out;
        // Every expected vector ends with "", the list editor's empty last line.
        CListBox* list = dlg->m_listEditor.GetListBoxPtr();
        for (int i = 0; i < list->GetCount(); ++i) {
            CString s;
            list->GetText(i, s);
            out.push_back((LPCSTR)s);
        }
        return out;
    }
    void Add(const std::string& path)
    {
        // OnNewItem opens the in-place edit and Return commits its text; pumping lets a refusal
        // box reach box before the caller checks Count.
        ASSERT_TRUE(dlg->m_listEditor.OnNewItem());
        TWKListBoxEdit* edit = dlg->m_listEditor.GetEdit();
        ASSERT_TRUE(edit);
        edit->SetWindowText(path.c_str());
        edit->SendMessage(WM_KEYDOWN, VK_RETURN, 0);
        vt::PumpMessages();
    }
    void Select(int i) { dlg->m_listEditor.GetListBoxPtr()->SetCurSel(i); }

    // box answers each modal box with IDOK and records its text and caption. Members are destroyed
    // in reverse order, so the dialog goes before box.
    vt::ModalAnswerer box{IDOK};
    vt::TempDir dir;
    std::string cfg;
    std::unique_ptr<C_ResToolSelection> dlg;
};

TEST_F(ResSelection, SectionsInAndOut)
{
    Show();
    std::vector<std::string> types;
    for (int i = 0; i < dlg->m_comboType.GetCount(); ++i) {
        CString s;
        dlg->m_comboType.GetLBText(i, s);
        types.push_back((LPCSTR)s);
    }
    // Types appear in the order first met in the list section, and ".xyz", which no list line
    // names, is not offered.
    EXPECT_EQ(std::vector<std::string>({".wav", ".bmp"}), types);   // ".WAV" is the same type
    // Other.exe, listed for ".WAV", is not among the lines.
    EXPECT_EQ(std::vector<std::string>({"WaveDesk.exe", "ToneSift.exe", ""}), Lines());
    char caption[64] = "";
    GetWindowTextA(dlg->m_hWnd, caption, sizeof caption);
    EXPECT_STREQ("Tool Selection", caption);
    dlg->SendMessage(WM_COMMAND, IDOK);
    // OK reports a change even when nothing was edited. Editor3 still survives the rewrite.
    EXPECT_TRUE(dlg->IsModified());
    EXPECT_EQ("WaveDesk.exe, WaveDesk, 1, 1, .wav", Value(cfg, "Resource Editor", "Editor1"));
    EXPECT_EQ("Pixmere.exe, Pixmere, 1, 1, .bmp", Value(cfg, "Resource Editor", "Editor2"));
    EXPECT_EQ("Kept.exe, Kept, 0, 0, .xyz", Value(cfg, "Resource Editor", "Editor3"));
    EXPECT_EQ("1", Value(cfg, "Resource Editor List", "ToneSift.exe, Kelbray Tone Sift, 0, 0, .wav"));
    EXPECT_EQ("0", Value(cfg, "Resource Editor List", "Other.exe, Other, 0, 0, .WAV"));
    // No message box came up anywhere in this test.
    EXPECT_EQ(0u, box.Count());
}

TEST_F(ResSelection, AddRefuseDeleteAndMove)
{
    Show();
    // The same program again, in another case: refused, the list as it was.
    Add("wavedesk.EXE");
    ASSERT_EQ(1u, box.Count());
    EXPECT_EQ("Item has existed!", box.Last().text);
    EXPECT_EQ("Error", box.Last().caption);
    EXPECT_EQ(std::vector<std::string>({"WaveDesk.exe", "ToneSift.exe", ""}), Lines());
    // A system default cannot be deleted.
    box.Clear();
    // Row 1 is ToneSift.exe, which is not the type's first editor, yet it is still refused.
    Select(1);
    EXPECT_FALSE(dlg->m_listEditor.OnDeleteItem());
    ASSERT_EQ(1u, box.Count());
    EXPECT_EQ("You can not delete a system default resource editror!", box.Last().text);
    EXPECT_EQ(3u, Lines().size());

    box.Clear();
    Add("C:\\Tools\\Wave2.exe");
    Add("C:\\Tools\\Wave3.exe");
    // Streaming the last text shows the unexpected message if one came.
    EXPECT_EQ(0u, box.Count()) << box.Last().text;
    EXPECT_EQ(std::vector<std::string>({"WaveDesk.exe", "ToneSift.exe", "C:\\Tools\\Wave2.exe", "C:\\Tools\\Wave3.exe",
                                        ""}),
              Lines());
    // Deleting a user-added line moves the lines below it up one place.
    Select(2);
    // Row 2 is Wave2; once it is gone, Wave3 takes row 2.
    EXPECT_TRUE(dlg->m_listEditor.OnDeleteItem());
    // Moved to the top, the added editor becomes the type's default.
    Select(2);
    // Two moves take Wave3 from row 2 to row 0.
    EXPECT_TRUE(dlg->m_listEditor.OnMoveItemUp());
    EXPECT_TRUE(dlg->m_listEditor.OnMoveItemUp());
    EXPECT_EQ(std::vector<std::string>({"C:\\Tools\\Wave3.exe", "WaveDesk.exe", "ToneSift.exe", ""}), Lines());
    dlg->SendMessage(WM_COMMAND, IDOK);
    // An editor added by path gets its file name as display name and 0, 0 flags. The new row order
    // gives the values 0, 1, 2, and the deleted Wave2 is written nowhere.
    EXPECT_EQ("C:\\Tools\\Wave3.exe, Wave3.exe, 0, 0, .wav", Value(cfg, "Resource Editor", "Editor1"));
    EXPECT_EQ("0", Value(cfg, "Resource Editor List", "C:\\Tools\\Wave3.exe, Wave3.exe, 0, 0, .wav"));
    EXPECT_EQ("1", Value(cfg, "Resource Editor List", "WaveDesk.exe, WaveDesk, 1, 1, .wav"));
    EXPECT_EQ("2", Value(cfg, "Resource Editor List", "ToneSift.exe, Kelbray Tone Sift, 0, 0, .wav"));
    EXPECT_EQ("(none)", Value(cfg, "Resource Editor List", "C:\\Tools\\Wave2.exe, Wave2.exe, 0, 0, .wav"));
}

// What the dialog accepts comes back after OK and reopening, unchanged and with no stray type;
// what could not come back, or names no program a file can be, is refused with a message.
// Named cases, then seeded random names.
TEST_F(ResSelection, WhatIsAcceptedComesBackAndTheRestIsRefused)
{
    // Matched after the quoted name and a blank, as the dialog words it.
    const std::string refusal = "cannot be listed: an editor's text may not hold '=', ',' or ';', begin with '[' or "
                                "';', or begin or end with a blank.";
    // Programs no file can be: a device's name, a name ending in a dot, a path too long.
    std::string deep = "C:";
    // "C:" plus ten parts of 26 characters makes 262 characters before "\Edit.exe", past the
    // platform's 260-character MAX_PATH.
    for (int i = 0; i < 10; ++i)
        deep += "\\" + std::string(25, 'd');
    const std::vector<std::string> noFile = { "C:\\Tools\\con.exe", "C:\\Tools.\\Edit.exe", "C:\\Tools\\Edit.exe.",
                                              deep + "\\Edit.exe" };
    std::vector<std::string> names = noFile;
    names.insert(names.end(), { "C:\\Tools\\a=b.exe", "[Tools]\\Edit.exe", ";Edit.exe", "C:\\x,y.exe", "C:\\x;y.exe",
                                " lead.exe", "trail.exe ", "C:\\Tools\\[a]\\b.exe", "C:\\My Tools\\E d.exe",
                                "\"quoted\".exe" });
    // With a fixed seed, the same names come every run. Each call takes a linear congruential
    // step, keeps bits 16 to 30, and reduces them modulo n.
    unsigned state = 61;
    auto next = [&](unsigned n) {
        state = state * 1103515245u + 12345u;
        return ((state >> 16) & 0x7FFF) % n;
    };
    // Mixes the characters the profile refuses with separators, quotes and blanks, so refusals and
    // acceptances both occur.
    const std::string alphabet = "abcXYZ019 .\\/:=,;[]\"'#$%&()-_+~!@";
    for (int i = 0; i < 40; ++i) {
        std::string name;
        // next(20) gives 0 to 19, so names have 1 to 20 characters.
        for (unsigned n = 1 + next(20); n > 0; --n)
            name += alphabet[next((unsigned)alphabet.size())];
        names.push_back(name + (next(2) ? ".exe" : ""));
    }
    // All added in one sitting, each refused or listed; then OK and the dialog again.
    Show();
    std::vector<std::string> kept = {"WaveDesk.exe", "ToneSift.exe"};
    for (const std::string& name : names) {
        SCOPED_TRACE("[" + name + "]");
        box.Clear();
        Add(name);
        // Counted as refused only when exactly one box came, with either the profile refusal or
        // the path problem vt::ChosenPathProblem gives for that name.
        if (box.Count() == 1 && (box.Last().text == "\"" + name + "\" " + refusal ||
                                 box.Last().text == vt::ChosenPathProblem(name.c_str())))
            continue;
        if (name.find_first_not_of(' ') == std::string::npos)
            continue;   // white space alone: the list editor drops the line itself
        // Any other name must be listed with no message, and kept follows the order the lines
        // should show.
        ASSERT_EQ(0u, box.Count()) << box.Last().text;
        kept.push_back(name);
    }
    for (const std::string& name : noFile)
        EXPECT_EQ(kept.end(), std::find(kept.begin(), kept.end(), name)) << name;
    kept.push_back("");
    EXPECT_EQ(kept, Lines());
    EXPECT_LT(kept.size(), names.size()) << "some names are refused";
    dlg->SendMessage(WM_COMMAND, IDOK);
    // Reopening rereads what OK wrote. Identical lines and only two types show that no accepted
    // name left a stray type.
    Show();
    EXPECT_EQ(kept, Lines());
    EXPECT_EQ(2, dlg->m_comboType.GetCount());
}

TEST_F(ResSelection, CancelWritesNothing)
{
    // Raw bytes are taken, so any write at all, even one that only reorders, would show.
    std::string before = vt::ReadFileBytes(cfg);
    Show();
    Add("C:\\Tools\\Wave2.exe");
    Select(2);
    // The result is ignored; Wave2 moves above ToneSift before Cancel.
    dlg->m_listEditor.OnMoveItemUp();
    dlg->SendMessage(WM_COMMAND, IDCANCEL);
    EXPECT_FALSE(dlg->IsModified());
    EXPECT_EQ(before, vt::ReadFileBytes(cfg));
}

TEST_F(ResSelection, ListLongerThanOneBufferSurvivesOk)
{
    // Only the list section: 300 editors over seven types by i % 7, each valued i / 7. For
    // example, i = 150 gives ".t3" and "21".
    std::string text = "[Resource Editor List]\r\n";
    for (int i = 0; i < 300; ++i)
        text += "C:\\Some\\Long\\Folder\\Editor" + std::to_string(i) + ".exe, Editor" + std::to_string(i) +
                ".exe, 0, 0, .t" + std::to_string(i % 7) + "=" + std::to_string(i / 7) + "\r\n";
    // The text must exceed 16384 bytes, taken here as the size of one read buffer.
    ASSERT_GT(text.size(), 16384u);
    cfg = dir.Write("ZIDE.cfg", text);
    Show();
    // Seven types appear only if lines past the first buffer were read too.
    EXPECT_EQ(7, dlg->m_comboType.GetCount());
    dlg->SendMessage(WM_COMMAND, IDOK);
    // The first, middle and last lines are checked, so a cut-short read would lose entry 299.
    for (int i : {0, 150, 299})
        EXPECT_EQ(std::to_string(i / 7), Value(cfg, "Resource Editor List",
                                               "C:\\Some\\Long\\Folder\\Editor" + std::to_string(i) + ".exe, Editor" +
                                                   std::to_string(i) + ".exe, 0, 0, .t" + std::to_string(i % 7)))
            << i;
    // The file had no [Resource Editor] section; OK writes Editor1 from the first type's first
    // editor.
    EXPECT_EQ("C:\\Some\\Long\\Folder\\Editor0.exe, Editor0.exe, 0, 0, .t0", Value(cfg, "Resource Editor", "Editor1"));
}

}  // namespace
