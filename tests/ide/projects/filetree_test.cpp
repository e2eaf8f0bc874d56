// The project tree and file view on the sample project: item codes, nodes, images, long
// labels, menus, colours, removing and adding files, sub-folders and the folder-name test.
#include "tests/ide/projects/filetree_fixture.h"
#include "ide/projects/IDEInputNameDlg.h"
#include "framework/controls/list/TWKListEdit.h"
#include "tests/harness/menu_letters.h"
#include <gmock/gmock.h>

using namespace IDETreeCode;

namespace {

using vt::Fixture;
using vt::CountNodes;

}  // namespace

TEST(FileTree, ItemCodeEncodesAndDecodes)
{
    // Each row gives the four numbers, the kind KindOf must report and the packed code. The rows
    // show the layout: project in the top 4 bits, folder in the next 8, sub-folder in the next 8,
    // file in the low 12. For example, project 1, folder 2, sub 1, file 3 packs to 0x1 02 01 003 =
    // 0x10201003. The kind follows the deepest non-zero field: a file number makes it File, else a
    // sub-folder number makes it SubFolder, else a folder number makes it Folder.
    struct Case { int project, folder, sub, file; Kind kind; DWORD code; };
    const Case cases[] = {
        {1, 0, 0, 0, Project, 0x10000000},
        {15, 0, 0, 4095, File, 0xF0000FFF},
        {2, 3, 0, 0, Folder, 0x20300000},
        {1, 255, 7, 0, SubFolder, 0x1FF07000},
        {1, 2, 1, 3, File, 0x10201003},
    };
    // Each case checks that Make packs the numbers to the expected code, and that every decoder
    // gets its own field back from that code.
    for (const Case& c : cases) {
        DWORD dw = Make(c.project, c.folder, c.sub, c.file);
        EXPECT_EQ(c.code, dw);
        EXPECT_EQ(c.project, ProjectOf(dw));
        EXPECT_EQ(c.folder, FolderOf(dw));
        EXPECT_EQ(c.sub, SubFolderOf(dw));
        EXPECT_EQ(c.file, FileOf(dw));
        EXPECT_EQ(c.kind, KindOf(dw));
    }
}

TEST(FileTree, ShowsTheSampleAndShowsItAgainInPlace)
{
    Fixture f;
    ASSERT_TRUE(f.ok);
    HTREEITEM hProject = f.view.GetRootItem();
    ASSERT_NE(nullptr, hProject);
    // The root is project 1 with folder, sub-folder and file all zero.
    EXPECT_EQ(0x10000000u, f.view.GetItemCode(hProject));
    EXPECT_FALSE(f.view.IsEmpty());
    HTREEITEM hMain = f.Find("main.asm");
    ASSERT_NE(nullptr, hMain);
    EXPECT_EQ(File, KindOf(f.view.GetItemCode(hMain)));
    EXPECT_STREQ((f.sample.Folder() + "main.asm").c_str(), f.view.GetItemPath(hMain));
    HTREEITEM hIcon = f.Find("icon.bmp");
    ASSERT_NE(nullptr, hIcon);
    // icon.bmp sits in sub-folder 2 of its folder, so its code carries 2 in the sub-folder field.
    EXPECT_EQ(2, SubFolderOf(f.view.GetItemCode(hIcon)));
    HTREEITEM hNotes = f.Find("notes.txt");
    ASSERT_NE(nullptr, hNotes);
    int nImage = -1, nSel = -1;
    f.view.GetItemImage(hNotes, nImage, nSel);
    // notes.txt belongs to the project itself rather than to a folder, so it gets the root-file
    // image; its path is still the project's folder plus its name.
    EXPECT_EQ(IDETREE_IMAGE_ROOT_FILE, nImage);
    EXPECT_STREQ((f.sample.Folder() + "notes.txt").c_str(), f.view.GetItemPath(hNotes));

    // Folder numbers are positions in the project's folder list, shown or not.
    I_PMProjectTree* pTree = f.pMgr->GetProjectTree();
    for (HTREEITEM h = f.view.GetChildItem(hProject); h; h = f.view.GetNextSiblingItem(h)) {
        DWORD dw = f.view.GetItemCode(h);
        if (KindOf(dw) == Folder) {
            // Folder numbers in item codes start at 1, while GetFolder takes a 0-based index,
            // hence the minus one.
            EXPECT_STREQ(pTree->GetFolder(FolderOf(dw) - 1)->GetName(), f.view.GetItemText(h));
        }
    }

    // Showing the project again on the same tree must rebuild in place. The node count is the
    // same, there is still a single root, and the context item keeps its row and its label.
    int nNodes = CountNodes(f.view);
    int nRow = f.view.GetItemIndex(hIcon);
    f.view.SetContextItem(hIcon);
    f.view.ShowProject(pTree);
    EXPECT_EQ(nNodes, CountNodes(f.view));
    // A second root sibling would mean ShowProject appended a copy of the project instead of
    // replacing it.
    EXPECT_EQ(1, (int)(f.view.GetNextSiblingItem(f.view.GetRootItem()) == NULL));
    EXPECT_EQ(nRow, f.view.GetItemIndex(f.view.GetContextItem()));
    EXPECT_EQ("icon.bmp", std::string(f.view.GetItemText(f.view.GetContextItem())));
}

TEST(FileTree, MissingIconBitmapGivesImageNineAndIsTriedAgain)
{
    Fixture f;
    ASSERT_TRUE(f.ok);
    // Both an unknown bitmap name and an empty name fall back to image 9.
    EXPECT_EQ(9, f.view.GetIconImageIndex("NO_SUCH_BITMAP"));
    EXPECT_EQ(9, f.view.GetIconImageIndex(""));
    // The image count is read after the first failures, so the repeated lookup below must not add
    // an image for a name that fails.
    int nCount = f.view.GetTreeImageList()->GetImageCount();
    EXPECT_EQ(9, f.view.GetIconImageIndex("NO_SUCH_BITMAP"));
    EXPECT_EQ(nCount, f.view.GetTreeImageList()->GetImageCount());
    // A bitmap that exists gets an index from 10 up, and a second lookup returns the same index.
    int nAsm = f.view.GetIconImageIndex("ICON_ASM");
    EXPECT_GE(nAsm, 10);
    EXPECT_EQ(nAsm, f.view.GetIconImageIndex("ICON_ASM"));
}

TEST(FileTree, LongLabelSwapsOnHoverAndComesBack)
{
    Fixture f;
    ASSERT_TRUE(f.ok);
    HTREEITEM hMain = f.Find("main.asm");
    HTREEITEM hSound = f.Find("sound.asm");
    CPoint pt = f.LabelPoint(hMain);
    // Hovering a file's label swaps its short name for the full path and makes that item the
    // context item.
    f.view.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y));
    EXPECT_STREQ((f.sample.Folder() + "main.asm").c_str(), f.view.GetItemText(hMain));
    EXPECT_EQ(hMain, f.view.GetContextItem());
    pt = f.LabelPoint(hSound);
    // Moving the pointer to another label puts the first label back to its short name before
    // expanding the new one.
    f.view.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y));
    EXPECT_STREQ("main.asm", f.view.GetItemText(hMain));
    EXPECT_STREQ((f.sample.Folder() + "sound.asm").c_str(), f.view.GetItemText(hSound));
    pt = f.LabelPoint(f.view.GetRootItem());
    f.view.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y));
    // The project root's long label is "Project " followed by the path of the project file.
    EXPECT_STREQ(("Project " + f.sample.Folder() + "Sample.wbi").c_str(), f.view.GetItemText(f.view.GetRootItem()));
    // The point (399, 530) is used here as a place off every label; leaving the labels restores
    // all short texts and leaves no expanded item.
    f.view.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(399, 530));
    EXPECT_STREQ("sound.asm", f.view.GetItemText(hSound));
    // The 8 in strncmp is the length of "Project ", so this checks that the root label has gone
    // back to its short form.
    EXPECT_EQ(0, strncmp(f.view.GetItemText(f.view.GetRootItem()), "Project ", 8));
    EXPECT_EQ(nullptr, f.view.GetExpandedItem());
}

TEST(FileTree, VerticalScrollWithoutScrollBarControlIsIgnored)
{
    Fixture f;
    ASSERT_TRUE(f.ok);
    // At 60 pixels high the rows overflow the window, so a line-down scroll would have somewhere
    // to go.
    f.view.MoveWindow(0, 0, 200, 60);
    EXPECT_EQ(0, f.view.GetTopIndex());
    // The lParam of 0 carries no scroll bar control handle; the top row must stay at 0.
    f.view.SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(0, f.view.GetTopIndex());
}

TEST(FileView, EachNodeKindGetsItsMenu)
{
    Fixture f;
    ASSERT_TRUE(f.ok);
    // first lists the leading menu texts expected, with "-" standing for a separator. Any entries
    // after them are not checked.
    struct Case { const char* label; std::vector<std::string> first; };
    const Case cases[] = {
        {"main.asm", {"&Open", "Com&pile"}},
        {"notes.txt", {"&Open"}},
        {"Icons", {"Add &Files", "-", "&Delete", "Re&name"}},
        {"GraphicData", {"Add &Files", "-", "Add &Sub-Folder ..."}},
    };
    for (const Case& c : cases) {
        HTREEITEM h = f.Find(c.label);
        ASSERT_NE(nullptr, h) << c.label;
        CMenu* pMenu = f.view.BuildContextMenu(h);
        ASSERT_NE(nullptr, pMenu) << c.label;
        std::vector<std::string> texts = f.MenuTexts(pMenu);
        // A menu may hold more entries than the case lists; only its leading ones are compared.
        ASSERT_GE(texts.size(), c.first.size()) << c.label;
        EXPECT_EQ(c.first, std::vector<std::string>(texts.begin(), texts.begin() + c.first.size())) << c.label;
        if (std::string(c.label) == "main.asm") {
            EXPECT_EQ("&Remove From Project", texts.back());
        }
        if (std::string(c.label) == "notes.txt") {
            // notes.txt's menu holds exactly one entry.
            EXPECT_EQ(1u, texts.size());
        }
        // Each item a letter of its own, the project manager's actions too.
        std::vector<std::string> faults;
        vt::LetterFaults(pMenu->m_hMenu, std::string(c.label) + ": ", faults);
        EXPECT_THAT(faults, ::testing::IsEmpty());
        // The caller owns the menu that BuildContextMenu returns, so it is destroyed and then
        // deleted on each pass.
        pMenu->DestroyMenu();
        delete pMenu;
    }
    CMenu* pProject = f.view.BuildContextMenu(f.view.GetRootItem());
    ASSERT_NE(nullptr, pProject);
    std::vector<std::string> texts = f.MenuTexts(pProject);
    // The project node's menu ends with a separator and the three project entries, whatever comes
    // before them.
    ASSERT_GE(texts.size(), 4u);
    EXPECT_EQ((std::vector<std::string>{"-", "Save Projec&t", "Close pro&ject", "&Duplicate project"}),
              std::vector<std::string>(texts.end() - 4, texts.end()));
    std::vector<std::string> faults;
    vt::LetterFaults(pProject->m_hMenu, "project: ", faults);
    EXPECT_THAT(faults, ::testing::IsEmpty());
    pProject->DestroyMenu();
    delete pProject;
    // With no item there is no menu at all.
    EXPECT_EQ(nullptr, f.view.BuildContextMenu(NULL));
}

// File actions are told to the project manager with their file; sub-folder and folder actions,
// which have no file, are not.
TEST(FileView, OnlyFileActionEntriesAreToldToTheProjectManager)
{
    Fixture f;
    ASSERT_TRUE(f.ok);
    // Building the menus is the only action taken; whatever reaches f.notified comes from building
    // them.
    for (const char* label : {"tone.wav", "Icons", "GraphicData"}) {
        HTREEITEM h = f.Find(label);
        ASSERT_NE(nullptr, h) << label;
        CMenu* pMenu = f.view.BuildContextMenu(h);
        ASSERT_NE(nullptr, pMenu) << label;
        pMenu->DestroyMenu();
        delete pMenu;
    }
    const std::string tone = f.sample.Folder() + "tone.wav";
    // Only tone.wav contributes entries: two file actions with consecutive ids from
    // ID_FILEVIEW_FILE_ACTION_FIRST. Each carries the type "Resource", the file's full path and
    // its action index 0 or 1. The two folder nodes add nothing.
    EXPECT_EQ((std::vector<std::string>{std::to_string(ID_FILEVIEW_FILE_ACTION_FIRST) + " Resource " + tone + " 0",
                                        std::to_string(ID_FILEVIEW_FILE_ACTION_FIRST + 1) + " Resource " + tone + " 1"}),
              f.notified);
}

TEST(FileView, ActiveSubFolderIsDrawnRed)
{
    Fixture f;
    ASSERT_TRUE(f.ok);
    // Probe only re-exports the protected PickItemColors, so the test can call it through a member
    // pointer on the real view.
    struct Probe : C_IDEFileView {
        using C_IDEFileView::PickItemColors;
    };
    HTREEITEM hIcons = f.Find("Icons");
    // Find's second argument limits the search to the nodes under GraphicData, so this picks that
    // folder's "Main" sub-folder.
    HTREEITEM hMainSub = f.Find("Main", f.Find("GraphicData"));
    ASSERT_TRUE(hIcons && hMainSub);
    CClientDC dc(&f.view);
    TWKListPaintContext ctx(&dc);
    // Column 0 with a state of 0, so no selection state affects the colours picked.
    ctx.m_nColumn = 0;
    ctx.m_item.iItem = f.view.GetItemIndex(hIcons);
    ctx.m_item.state = 0;
    (f.view.*(&Probe::PickItemColors))(&ctx);
    // Icons is the active sub-folder of its folder and is drawn red; another sub-folder keeps the
    // window text colour.
    EXPECT_EQ(RGB(255, 0, 0), ctx.m_crText);
    ctx.m_item.iItem = f.view.GetItemIndex(hMainSub);
    (f.view.*(&Probe::PickItemColors))(&ctx);
    EXPECT_EQ(::GetSysColor(COLOR_WINDOWTEXT), ctx.m_crText);
}

// The caret row's label (column 0 only) gets its text and background colours exchanged.
TEST(FileView, TheCaretRowsLabelColoursAreExchanged)
{
    Fixture f;
    ASSERT_TRUE(f.ok);
    struct Probe : C_IDEFileView {
        using C_IDEFileView::PickItemColors;
    };
    HTREEITEM hMain = f.Find("main.asm");
    f.view.SelectItem(hMain);
    // GetFocusItem returns the caret row index, which SelectItem has moved to main.asm.
    ASSERT_EQ(f.view.GetItemIndex(hMain), f.view.GetFocusItem());
    CClientDC dc(&f.view);
    TWKListPaintContext ctx(&dc);
    // Every call resets column, row and state before picking, so one call's colours cannot leak
    // into the next.
    auto pick = [&](HTREEITEM h, int column) {
        ctx.m_nColumn = column;
        ctx.m_item.iItem = f.view.GetItemIndex(h);
        ctx.m_item.state = 0;
        (f.view.*(&Probe::PickItemColors))(&ctx);
        return std::make_pair(ctx.m_crText, ctx.m_crTextBk);
    };
    // sound.asm is not the caret row, so its colours are the plain ones to compare against.
    const auto plain = pick(f.Find("sound.asm"), 0);
    EXPECT_EQ(std::make_pair(plain.second, plain.first), pick(hMain, 0));
    // Column 1 of the caret row keeps the plain colours; only the label column is exchanged.
    EXPECT_EQ(plain, pick(hMain, 1));
}

TEST(FileView, ClickSendsRequestFiveAndDoubleClickOpensATextFile)
{
    Fixture f;
    ASSERT_TRUE(f.ok);
    HTREEITEM hMain = f.Find("main.asm");
    CPoint pt = f.LabelPoint(hMain);
    // A full press and release on the label sends one request 5 carrying the file's path, and that
    // path becomes the selected path.
    f.view.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
    f.view.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
    ASSERT_EQ(1u, f.main.requests5.size());
    EXPECT_EQ(f.sample.Folder() + "main.asm", f.main.requests5[0]);
    EXPECT_STREQ(f.main.requests5[0].c_str(), f.view.GetSelectedPath());
    HTREEITEM hReadme = f.Find("notes.txt");
    pt = f.LabelPoint(hReadme);
    // A double-click on a text file's label opens it, and the opened path is recorded once.
    f.view.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
    ASSERT_EQ(1u, f.opened.size());
    EXPECT_EQ(f.sample.Folder() + "notes.txt", f.opened[0]);
}

TEST(FileView, RemovingAFolderAndTwoFilesRemovesExactlyTheTwoFiles)
{
    Fixture f;
    ASSERT_TRUE(f.ok);
    f.view.EnableMultiSelect(TRUE);
    // The parent of main.asm is its folder node, which is selected together with two of its files.
    HTREEITEM hFolder = f.view.GetParentItem(f.Find("main.asm"));
    f.view.SetItemState(hFolder, TVIS_SELECTED, TVIS_SELECTED);
    f.view.SetItemState(f.Find("main.asm"), TVIS_SELECTED, TVIS_SELECTED);
    f.view.SetItemState(f.Find("defs.inc"), TVIS_SELECTED, TVIS_SELECTED);
    int nNodes = CountNodes(f.view);
    // Only the two files are removed, in tree order, and the node count drops by exactly 2, so the
    // folder node stays.
    f.view.OnRemoveFiles();
    EXPECT_EQ((std::vector<std::string>{f.sample.Folder() + "main.asm", f.sample.Folder() + "defs.inc"}), f.removed);
    EXPECT_EQ(nNodes - 2, CountNodes(f.view));
    EXPECT_EQ(nullptr, f.Find("main.asm"));
    EXPECT_NE(nullptr, f.Find("sound.asm"));
    EXPECT_TRUE(f.view.IsModified());
}

// A folder of more files than the item code's file number holds: the files past it get no node
// (said once for the project, not at every reload), so no node stands for another file.
TEST(FileView, FilesPastTheFileNumberGetNoNodeAndNoNodeStandsForAnother)
{
    Fixture f;
    ASSERT_TRUE(f.ok);
    // 4200 is more than the 12-bit file field holds (at most 4095, 0xFFF), so 4200 - 4095 = 105
    // files have no number.
    const int kFiles = 4200;
    std::string other;
    for (int i = 1; i <= kFiles; ++i)
        other += "File" + std::to_string(i) + "=f" + std::to_string(i) + ".txt" + std::string(1, '\0');
    other += '\0';
    ASSERT_TRUE(WritePrivateProfileSectionA("Files.Other", other.c_str(), f.sample.Project().c_str()));
    // Calling with all arguments NULL flushes the cached profile writes, so the reopened project
    // reads the new section.
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, f.sample.Project().c_str());
    ASSERT_TRUE(f.pMgr->OpenProject(f.sample.Project().c_str()));
    // The tree and the answerer are cleared first, so the one message counted comes from this
    // showing.
    f.view.ClearTree();
    f.answerer.Clear();
    f.view.ShowProject(f.pMgr->GetProjectTree());
    ASSERT_EQ(1u, f.answerer.Count());
    EXPECT_EQ("Folder Other holds 4200 files: the project tree shows the first 4095 of them only.",
              f.answerer.Last().text);

    HTREEITEM hOther = NULL;
    // GetItemText returns a CString, so the comparison with "Other" is by content.
    for (HTREEITEM h = f.view.GetChildItem(f.view.GetRootItem()); h && !hOther; h = f.view.GetNextSiblingItem(h))
        if (f.view.GetItemText(h) == "Other")
            hOther = h;
    ASSERT_TRUE(hOther);
    int nShown = 0;
    HTREEITEM hLast = NULL;
    // Every child of Other must be a file node whose path is the project folder plus its own
    // label, so no node stands for a different file.
    for (HTREEITEM h = f.view.GetChildItem(hOther); h; h = f.view.GetNextSiblingItem(h), ++nShown) {
        ASSERT_EQ(File, KindOf(f.view.GetItemCode(h))) << nShown;
        ASSERT_EQ(f.sample.Folder() + (LPCSTR)f.view.GetItemText(h), (LPCSTR)f.view.GetItemPath(h)) << nShown;
        hLast = h;
    }
    EXPECT_EQ(4095, nShown);

    // The last node shown removes its own file; the reload shows the next one and says nothing more.
    f.view.SelectItem(hLast);
    // Delete goes to the selected node, which is the last one numbered.
    f.view.SendMessage(WM_KEYDOWN, VK_DELETE, MAKELPARAM(1, 0x53));
    // Only f4095.txt is removed. The message count stays at 1, so the reload did not repeat its
    // message, and f4096.txt now has a node.
    EXPECT_EQ((std::vector<std::string>{f.sample.Folder() + "f4095.txt"}), f.removed);
    EXPECT_EQ(1u, f.answerer.Count());
    EXPECT_NE(nullptr, f.Find("f4096.txt"));
    EXPECT_NE(nullptr, f.Find("f1.txt"));
}

TEST(FileView, DeleteKeyRemovesAndNothingHappensWithoutASelection)
{
    Fixture f;
    ASSERT_TRUE(f.ok);
    // With nothing selected, Delete removes nothing.
    f.view.SendMessage(WM_KEYDOWN, VK_DELETE, MAKELPARAM(1, 0x53));
    EXPECT_TRUE(f.removed.empty());
    f.view.SelectItem(f.Find("sound.asm"));
    f.view.SendMessage(WM_KEYDOWN, VK_DELETE, MAKELPARAM(1, 0x53));
    EXPECT_EQ((std::vector<std::string>{f.sample.Folder() + "sound.asm"}), f.removed);
}

// Add Files looks in the project's folder, then in the folder the last added file came from,
// wherever a file dialog left the current folder: a bare name typed is the file there.
TEST(FileView, AddFilesOpensInTheProjectsFolderThenWhereTheLastFileCameFrom)
{
    Fixture f;
    ASSERT_TRUE(f.ok);
    vt::TempDir elsewhere, other;
    // The same three files are written into the project folder, into elsewhere and into other, so
    // the folder each added file came from can be told apart.
    for (const char* name : { "first.asm", "second.asm", "third.asm" }) {
        vt::WriteFileBytes(f.sample.Folder() + name, "        NOP\r\n");
        elsewhere.Write(name, "        NOP\r\n");
        other.Write(name, "        NOP\r\n");
    }
    // The current folder is saved and moved to elsewhere, so a bare name resolved against the
    // current folder would pick the wrong copy.
    char szCurrent[MAX_PATH] = "";
    GetCurrentDirectoryA(MAX_PATH, szCurrent);
    ASSERT_TRUE(SetCurrentDirectoryA(elsewhere.Path().c_str()));
    // Each add queues an OK answer that types the given text into the file name box, then sends
    // the Add command.
    auto add = [&](const std::string& typed) {
        f.answerer.Queue(vt::ModalAnswer(IDOK).Type(vt::kFileNameBox, typed));
        f.view.SendMessage(WM_COMMAND, ID_FILEVIEW_ADD_TO_PROJECT);
    };
    // The first add, a bare name, must come from the project's folder.
    add("first.asm");
    // The second add is a full path into other.
    add(other.File("second.asm"));
    // The third add is a bare name again, and it must resolve in other, where the last file came
    // from.
    add("third.asm");
    // The saved current folder is put back before the checks.
    SetCurrentDirectoryA(szCurrent);
    EXPECT_TRUE(f.pMgr->IsProjectFile((f.sample.Folder() + "first.asm").c_str()));
    EXPECT_TRUE(f.pMgr->IsProjectFile(other.File("second.asm").c_str()));
    EXPECT_TRUE(f.pMgr->IsProjectFile(other.File("third.asm").c_str()));
    for (const std::string& wrong : { elsewhere.File("first.asm"), elsewhere.File("third.asm"),
                                      f.sample.Folder() + "third.asm" })
        EXPECT_FALSE(f.pMgr->IsProjectFile(wrong.c_str())) << wrong;
}

TEST(FileView, AddFilesToFolderSortsByExtensionAndKeepsLimits)
{
    Fixture f;
    ASSERT_TRUE(f.ok);
    I_PMProjectTree* pTree = f.pMgr->GetProjectTree();
    // GetItemFolder on main.asm's folder node; the NULL means no sub-folder index is wanted.
    I_PMFolder* pApp = f.view.GetItemFolder(f.view.GetParentItem(f.Find("main.asm")), NULL);
    ASSERT_NE(nullptr, pApp);
    CStringList paths;
    paths.AddTail(CString(f.sample.Folder().c_str()) + "new.asm");
    paths.AddTail(CString(f.sample.Folder().c_str()) + "data.bin");
    paths.AddTail(CString(f.sample.Folder().c_str()) + "noext");
    // Taken paths leave the list and refused ones stay in order: new.asm is taken, data.bin and
    // noext stay, with data.bin at the head.
    EXPECT_TRUE(f.view.AddFilesToFolder(paths, pApp, -1));
    EXPECT_EQ(2, (int)paths.GetCount());
    EXPECT_EQ(CString(f.sample.Folder().c_str()) + "data.bin", paths.GetHead());
    CStringList none;
    none.AddTail("x.zzz");
    // When no file is taken the result is FALSE and the list is left as it was.
    EXPECT_FALSE(f.view.AddFilesToFolder(none, pApp, -1));
    EXPECT_EQ(1, (int)none.GetCount());
    // Without a folder, files cannot be added.
    EXPECT_FALSE(f.view.CanAddFiles(NULL, -1));
    EXPECT_TRUE(f.view.CanAddFiles(pApp, -1));
    (void)pTree;
}

// Files that every folder refused (here more sounds than "AudioData" holds, or files already
// listed) add nothing: the
// project is not marked modified; one file taken is enough.
TEST(FileView, AddingFilesToTheProjectMarksItModifiedOnlyWhenSomethingWentIn)
{
    Fixture f;
    ASSERT_TRUE(f.ok);
    // Five sounds, s1.wav to s5.wav, more than AudioData is shown to take here.
    auto sounds = [&](CStringList& paths) {
        for (int i = 1; i <= 5; i++)
            paths.AddTail(CString(f.sample.Folder().c_str()) + "s" + CString(std::to_string(i).c_str()) + ".wav");
    };
    CStringList refused;
    sounds(refused);
    f.answerer.Clear();
    // Nothing is taken, yet the list comes back empty. The project stays unmodified, and the limit
    // gets one message.
    EXPECT_FALSE(f.view.AddPathsToProject(refused, f.pMgr->GetProjectTree()));
    EXPECT_TRUE(refused.IsEmpty());
    EXPECT_FALSE(f.view.IsModified());
    ASSERT_EQ(1u, f.answerer.Count());
    EXPECT_EQ(0u, f.answerer.Last().text.find("Files in folder AudioData exceed its limit")) << f.answerer.Last().text;

    // Files the project already lists, one a folder's and one of its own (no folder takes it),
    // are refused by the project manager: nothing went in either.
    CStringList listed;
    listed.AddTail(CString(f.sample.Folder().c_str()) + "main.asm");
    listed.AddTail(CString(f.sample.Folder().c_str()) + "notes.txt");
    f.answerer.Clear();
    // Already-listed files are refused without any message.
    EXPECT_FALSE(f.view.AddPathsToProject(listed, f.pMgr->GetProjectTree()));
    EXPECT_FALSE(f.view.IsModified());
    EXPECT_EQ(0u, f.answerer.Count());

    CStringList mixed;
    sounds(mixed);
    mixed.AddTail(CString(f.sample.Folder().c_str()) + "extra.asm");
    // One file taken, extra.asm, is enough for TRUE and the modified mark; the sounds still get no
    // node.
    EXPECT_TRUE(f.view.AddPathsToProject(mixed, f.pMgr->GetProjectTree()));
    EXPECT_TRUE(f.view.IsModified());
    EXPECT_NE(nullptr, f.Find("extra.asm"));
    EXPECT_EQ(nullptr, f.Find("s1.wav"));
}

TEST(FileView, FilterTextsAreBuiltWithoutLimit)
{
    Fixture f;
    ASSERT_TRUE(f.ok);
    I_PMFolder* pApp = f.view.GetItemFolder(f.view.GetParentItem(f.Find("main.asm")), NULL);
    ASSERT_NE(nullptr, pApp);
    CString strPattern = C_IDEFileView::FolderPattern(pApp);
    // The folder's pattern begins with "*.asm".
    EXPECT_EQ(0, strPattern.Find("*.asm"));
    CString strFolder = C_IDEFileView::BuildFolderFilter(pApp);
    // A folder filter begins with "Source Files (pattern)|pattern|".
    EXPECT_EQ(0, strFolder.Find("Source Files (" + strPattern + ")|" + strPattern + "|"));
    CString strProject = f.view.BuildProjectFilter(f.pMgr->GetProjectTree());
    // "All files (*.*)|*.*||" is 21 characters long, so finding it at length minus 21 means the
    // project filter ends with it.
    EXPECT_EQ(strProject.GetLength() - 21, strProject.Find("All files (*.*)|*.*||"));
    EXPECT_EQ(0, strProject.Find("All source files ("));
    // Without a tree the project filter is only the all-files entry.
    EXPECT_EQ("All files (*.*)|*.*||", std::string(f.view.BuildProjectFilter(NULL)));
    CString strNew = C_IDEFileView::BuildNewFileFilter(pApp);
    EXPECT_EQ(0, strNew.Find("Source File (.asm)|*.asm|"));
}

TEST(FileView, NewFileNameGetsTheFilterExtensionOrItsMessage)
{
    Fixture f;
    ASSERT_TRUE(f.ok);
    I_PMFolder* pApp = f.view.GetItemFolder(f.view.GetParentItem(f.Find("main.asm")), NULL);
    ASSERT_NE(nullptr, pApp);
    // With no extension typed, filter 1's extension .asm is appended.
    EXPECT_EQ("c:\\p\\a.asm", std::string(f.view.CheckNewFileName(pApp, "c:\\p\\a", 1)));
    // An upper-case ".ASM" is accepted and kept as typed.
    EXPECT_EQ("c:\\p\\a.ASM", std::string(f.view.CheckNewFileName(pApp, "c:\\p\\a.ASM", 1)));
    f.answerer.Clear();
    // An extension the folder does not take gives an empty name and one message.
    EXPECT_EQ("", std::string(f.view.CheckNewFileName(pApp, "c:\\p\\a.zzz", 1)));
    ASSERT_EQ(1u, f.answerer.Count());
    EXPECT_EQ("Invalid file extension (.zzz).", f.answerer.Last().text);
    // With the no-blank option set, a space in the name is refused; with the options reset to 0 it
    // is accepted.
    f.view.SetOptions(IDEFILEVIEW_OPT_NO_BLANK);
    EXPECT_EQ("", std::string(f.view.CheckNewFileName(pApp, "c:\\p\\a b.asm", 1)));
    EXPECT_EQ("Space in filename unsupported!", f.answerer.Last().text);
    f.view.SetOptions(0);
    EXPECT_EQ("c:\\p\\a b.asm", std::string(f.view.CheckNewFileName(pApp, "c:\\p\\a b.asm", 1)));
    // The chooser took the name without its extension; with it, it is too long.
    const std::string longName = "c:\\p\\" + std::string(251, 'a');
    f.answerer.Clear();
    EXPECT_EQ("", std::string(f.view.CheckNewFileName(pApp, longName.c_str(), 1)));
    ASSERT_EQ(1u, f.answerer.Count());
    EXPECT_NE(std::string::npos, f.answerer.Last().text.find("260 characters long")) << f.answerer.Last().text;
}

TEST(FileView, SubFolderAddRenameActivateDeleteThroughTheNameDialog)
{
    Fixture f;
    ASSERT_TRUE(f.ok);
    HTREEITEM hGraphic = f.Find("GraphicData");
    ASSERT_NE(nullptr, hGraphic);
    f.view.SetContextItem(hGraphic);
    // The typed name has leading spaces and a trailing tab, yet the node is found as "Extra", so
    // the name is trimmed.
    f.answerer.Queue(vt::ModalAnswer(IDOK).Type(IDC_INPUT_NAME_EDIT, "  Extra\t"));
    f.view.OnAddSubFolder();
    HTREEITEM hExtra = f.Find("Extra");
    ASSERT_NE(nullptr, hExtra);
    EXPECT_TRUE(f.view.IsModified());

    // Each action works on the context item, so it is set again before the rename, the activation
    // and the delete.
    f.view.SetContextItem(f.Find("Extra"));
    f.answerer.Queue(vt::ModalAnswer(IDOK).Type(IDC_INPUT_NAME_EDIT, "Renamed"));
    f.view.OnRenameSubFolder();
    EXPECT_EQ(nullptr, f.Find("Extra"));
    HTREEITEM hRenamed = f.Find("Renamed");
    ASSERT_NE(nullptr, hRenamed);

    f.view.SetContextItem(hRenamed);
    f.view.OnActivateSubFolder();
    int nSub = -1;
    // GetItemFolder also reports the node's sub-folder number through nSub, and that number must
    // now be the folder's active one.
    I_PMFolder* pFolder = f.view.GetItemFolder(hRenamed, &nSub);
    ASSERT_NE(nullptr, pFolder);
    EXPECT_EQ(nSub, pFolder->GetActiveSubFolder());

    f.view.SetContextItem(hRenamed);
    // Deleting asks for confirmation, answered here with OK.
    f.answerer.Queue(vt::ModalAnswer(IDOK));
    f.view.OnDeleteSubFolder();
    EXPECT_EQ(nullptr, f.Find("Renamed"));
}

TEST(InputNameDlg, FolderNamesAreProbedInsideTheirOwnFolderOnly)
{
    char szTemp[MAX_PATH];
    GetTempPathA(MAX_PATH, szTemp);
    // A user's empty folder that "..\" names would reach from the old trial folder.
    std::string keep = std::string(szTemp) + "VtKeepProbeTest";
    CreateDirectoryA(keep.c_str(), NULL);
    struct Case { const char* name; BOOL valid; };
    // Names rooted at "\" or nested with "\" are valid. Climbing out with "..", drive names, "/",
    // wildcards, quotes, angle brackets, "|" and tab are not.
    const Case cases[] = {
        {"\\", TRUE}, {"Sounds", TRUE}, {"a\\b", TRUE}, {"\\abc", TRUE}, {"My Folder", TRUE},
        {"..", FALSE}, {"..\\VtKeepProbeTest", FALSE}, {"a\\..\\..\\x", FALSE}, {"a:b", FALSE},
        {"c:\\x", FALSE}, {"a/b", FALSE}, {"a*", FALSE}, {"a?", FALSE}, {"\"q\"", FALSE},
        {"<a>", FALSE}, {"a|b", FALSE}, {"tab\there", FALSE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.valid, C_IDEInputNameDlg::IsValidFolderName(c.name)) << c.name;
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(keep.c_str()));
    RemoveDirectoryA(keep.c_str());
    // Nothing of the probes is left behind.
    WIN32_FIND_DATAA fd;
    // A search in the temp folder for the probe prefix; INVALID_HANDLE_VALUE means no entry of
    // that name is left.
    HANDLE h = FindFirstFileA((std::string(szTemp) + "VtNameProbe_*").c_str(), &fd);
    EXPECT_EQ(INVALID_HANDLE_VALUE, h);
    // The search handle is closed if something was found, so a failing run leaks no handle.
    if (h != INVALID_HANDLE_VALUE)
        FindClose(h);
}
