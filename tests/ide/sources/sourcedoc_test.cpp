// Source documents on a real frame: open, new, save with CR LF line ends and
// the reload that follows, a failed save, the file time, the report table,
// the project's modified mark and the line-colour lists.
#include "tests/ide/sources/sourcedoc_fixture.h"
#include "files/ChosenPath.h"
#include "files/SafeFile.h"
#include "files/UserFile.h"
#include "tests/harness/small_disk.h"
#include "tests/harness/user_input.h"
#include <algorithm>
#include "support/config/CStringHelpers.h"

namespace {

class Source : public vt::SourceFixture {
protected:
    void KeepReadOnlyTextOfAGoneFile(const std::string& path, CAsmIDEDoc*& pDoc);
};

TEST_F(Source, OpenTakesTheTabSizeOfItsExtensionAndTheFrameIcon)
{
    int nTab = 0;
    ASSERT_TRUE(IsTextFileExtension(CString("a.asm"), &nTab));   // the program folder's "Text File Ext"
    frame.p->m_listIcon.RemoveAll();
    frame.p->m_listIcon.AddTail("asm,ICON_ASM");

    CAsmIDEDoc* pAsm = Open(dir.Write("main.asm", "\tnop\r\n"));
    ASSERT_TRUE(pAsm);
    EXPECT_EQ(nTab, pAsm->m_Edit.GetTabSize());
    EXPECT_EQ(dir.File("main.asm"), (LPCSTR)pAsm->m_strPath);
    EXPECT_STREQ("main.asm", pAsm->m_strFileName);
    EXPECT_FALSE(pAsm->IsModified());
    EXPECT_NE(0, ViewOf(pAsm)->GetParentFrame()->SendMessage(WM_GETICON, ICON_SMALL));

    CAsmIDEDoc* pOther = Open(dir.Write("data.xyz", "x\r\n"));
    ASSERT_TRUE(pOther);
    EXPECT_EQ(0, ViewOf(pOther)->GetParentFrame()->SendMessage(WM_GETICON, ICON_SMALL));

    // A file that cannot be read opens nothing and says nothing itself.
    EXPECT_EQ(nullptr, Open(dir.File("missing.asm")));
}

// Opening and closing files of one type makes one icon for the run, not one more per file.
TEST_F(Source, FilesOfOneTypeShareOneIcon)
{
    frame.p->m_listIcon.RemoveAll();
    frame.p->m_listIcon.AddTail("asm,ICON_ASM");
    std::vector<HICON> icons;
    for (int i = 0; i < 12; ++i) {
        CAsmIDEDoc* pDoc = Open(dir.Write("f" + std::to_string(i % 3) + ".asm", "\tnop\r\n"));
        ASSERT_TRUE(pDoc);
        HICON hIcon = (HICON)ViewOf(pDoc)->GetParentFrame()->SendMessage(WM_GETICON, ICON_SMALL);
        ASSERT_NE(nullptr, hIcon);
        if (std::find(icons.begin(), icons.end(), hIcon) == icons.end())
            icons.push_back(hIcon);
        pDoc->OnCloseDocument();
        vt::PumpMessages();
    }
    EXPECT_EQ(1u, icons.size());
    ICONINFO info = {};
    ASSERT_TRUE(GetIconInfo(icons[0], &info)) << "the icon outlives the frames that showed it";
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
}

// A source without a project language takes the program folder's definition
// file; it is kept between opens and read again once the file is edited.
TEST_F(Source, AnEditedLanguageDefinitionIsReadAgain)
{
    C_IDEProjectWnd* pWnd = frame.p->GetProjectWnd();
    const std::string name = vt::UniqueName("Lang");
    auto savedFiles = pWnd->m_arrKeywordFiles;
    char savedDir[MAX_PATH];
    lstrcpynA(savedDir, g_szAppDir, MAX_PATH);
    lstrcpynA(g_szAppDir, (dir.Path() + "\\").c_str(), MAX_PATH);
    pWnd->m_arrKeywordFiles.emplace_back("lng", CString((name + ".ini").c_str()));
    auto define = [&](const char* start, int nSecondsLater) {
        std::string path = dir.Write(name + ".ini", std::string("[Comment]\r\nStart1=") + start +
                                                         "\r\n[OtherControls]\r\nTabSize=4\r\n");
        ASSERT_TRUE(vt::SetWriteTimeFromNow(path, nSecondsLater));
    };

    define("#", 0);
    CAsmIDEDoc* pFirst = Open(dir.Write("a.lng", "x\r\n"));
    ASSERT_TRUE(pFirst);
    EXPECT_STREQ("#", pFirst->m_Edit.m_szCommentStart1);
    define("!", 5);   // the same size: told apart by the time
    CAsmIDEDoc* pSecond = Open(dir.Write("b.lng", "x\r\n"));
    ASSERT_TRUE(pSecond);
    EXPECT_STREQ("!", pSecond->m_Edit.m_szCommentStart1);

    lstrcpynA(g_szAppDir, savedDir, MAX_PATH);
    pWnd->m_arrKeywordFiles = savedFiles;
    vt::IdeApp()->WriteProfileString(("Editor\\" + name + " Files").c_str(), nullptr, nullptr);
}

// A source opened, made new or closed is no change of the project: its close asks nothing.
TEST_F(Source, OpenNewAndCloseLeaveTheProjectUnmodified)
{
    C_IDEProjectWnd* pProject = frame.p->GetProjectWnd();
    pProject->SetProjectModified(FALSE);
    CAsmIDEDoc* pNew = New();
    ASSERT_TRUE(pNew);
    EXPECT_FALSE(pProject->IsProjectModified());
    EXPECT_STREQ("Text1", pNew->GetTitle());
    EXPECT_STREQ("Text1", pNew->m_strFileName);
    EXPECT_TRUE(pNew->m_strPath.IsEmpty());
    EXPECT_EQ(nullptr, pNew->m_pBreakLineMapList);

    CAsmIDEDoc* pDoc = Open(dir.Write("a.txt", "a\r\n"));
    ASSERT_TRUE(pDoc);
    EXPECT_FALSE(pProject->IsProjectModified());
    EXPECT_NE(nullptr, pDoc->m_pBreakLineMapList);

    pDoc->OnCloseDocument();
    EXPECT_FALSE(pProject->IsProjectModified());
    EXPECT_EQ(nullptr, Open(dir.File("missing.asm")));
    vt::PumpMessages();
    EXPECT_FALSE(pProject->IsProjectModified());
}

TEST_F(Source, ClosingAReportDocumentTakesItOutOfTheReportTable)
{
    CAsmIDEDoc* pDoc = Open(dir.Write("Sample.map", "map\r\n"));
    ASSERT_TRUE(pDoc);
    pDoc->m_bReportDoc = TRUE;
    C_IDEProjectWnd* pProject = frame.p->GetProjectWnd();
    pProject->m_pReportDocs[3] = pDoc;
    pDoc->OnCloseDocument();
    EXPECT_EQ(nullptr, pProject->m_pReportDocs[3]);
}

// Every line is saved with one CR LF, whatever it ended in; the document
// reloads once, and a second save writes the same bytes without reloading.
TEST_F(Source, SavingWritesCrLfAfterEveryLineAndReloadsOnce)
{
    struct Case {
        const char* name;
        std::string in;
        const char* out;
        bool changed;
    };
    const Case cases[] = {
        {"lf", "one\ntwo\n", "one\r\ntwo\r\n", true},
        // CR CR LF is one line end, held as the CR LF it is written as: no line is added.
        {"crcrlf", "one\r\r\ntwo\r\r\n", "one\r\ntwo\r\n", false},
        {"nofinal", "one\r\ntwo", "one\r\ntwo\r\n", true},
        {"crlf", "one\r\n\r\nthree\r\n", "one\r\n\r\nthree\r\n", false},
        {"cr", "one\r\rthree\r", "one\r\n\r\nthree\r\n", true},
        {"lfcr", "one\n\r\n\rthree", "one\r\n\r\nthree\r\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = dir.Write(std::string(c.name) + ".txt", c.in);
        CAsmIDEDoc* pDoc = Open(path);
        ASSERT_TRUE(pDoc);
        C_IDEEditorView* pView = ViewOf(pDoc);
        ASSERT_TRUE(pView);
        TWKEditLine* pFirstBefore = pDoc->m_Edit.GetFirstLine();
        std::string shown = vt::ShownLines(pDoc->m_Edit);
        ASSERT_TRUE(pDoc->DoFileSave());
        std::string out = vt::ReadFileBytes(path);
        EXPECT_EQ(c.out, out);
        EXPECT_EQ(shown, vt::ShownLines(pDoc->m_Edit));
        EXPECT_EQ(c.changed, !!pDoc->m_Edit.m_bLineEndsChanged);
        // A reload builds new lines: the view's caret now lies on one of them.
        EXPECT_EQ(c.changed, pDoc->m_Edit.GetFirstLine() != pFirstBefore);
        EXPECT_EQ(pDoc->m_Edit.GetFirstLine(), pView->m_pTopLine);
        EXPECT_FALSE(pDoc->IsModified());
        EXPECT_EQ(TWK_LINEEND_CRLF, pDoc->m_Edit.GetLineEndType());

        TWKEditLine* pFirstAfter = pDoc->m_Edit.GetFirstLine();
        ASSERT_TRUE(pDoc->DoFileSave());
        EXPECT_EQ(out, vt::ReadFileBytes(path));
        EXPECT_FALSE(pDoc->m_Edit.m_bLineEndsChanged);
        EXPECT_EQ(pFirstAfter, pDoc->m_Edit.GetFirstLine());
        pDoc->OnCloseDocument();
    }
    EXPECT_EQ(0u, answerer.Count());
}

// Lines ending in CR CR LF show no stray CR: End stops before the line end, a letter typed
// there stays on its line, and the save writes what the window shows.
TEST_F(Source, ALineEndOfCrCrLfIsShownAsTheLineEndItIsSavedAs)
{
    std::string path = dir.Write("t.asm", "; a\r\r\n; b\r\r\n");
    CAsmIDEDoc* pDoc = Open(path);
    ASSERT_TRUE(pDoc);
    C_IDEEditorView* pView = ViewOf(pDoc);
    ASSERT_TRUE(pView);
    const auto shown = [&] {
        std::string s;
        for (TWKEditLine* p = pDoc->m_Edit.GetFirstLine(); p; p = p->pNext)
            s += std::string(p->pText, (size_t)pDoc->m_Edit.VisibleEnd(p)) + "|";
        return s;
    };
    EXPECT_EQ("; a|; b|", shown());
    pView->SendMessage(WM_KEYDOWN, VK_END, 1);
    pView->SendMessage(WM_KEYUP, VK_END, 0xC0000001);
    Type(pView, "Q");
    EXPECT_EQ("; aQ|; b|", shown());
    ASSERT_TRUE(pDoc->DoFileSave());
    EXPECT_EQ("; aQ\r\n; b\r\n", vt::ReadFileBytes(path));
    EXPECT_EQ("; aQ|; b|", shown());
    EXPECT_FALSE(pDoc->IsModified());
}

// A line wrapped at load for the column limit is written back as the one
// line it was: a file opened and saved unchanged keeps its bytes, and only
// real line ends are made CR LF.
TEST_F(Source, SavingKeepsWrappedLongLinesWhole)
{
    const std::string letters(100000, 'a'), tabs(20000, '\t');
    struct Case {
        const char* name;
        std::string in, out;
        bool changed;
    };
    const Case cases[] = {
        {"letters", "short\r\n" + letters + "\r\n", "short\r\n" + letters + "\r\n", false},
        {"tabs", "short\r\n" + tabs + "\r\nend\r\n", "short\r\n" + tabs + "\r\nend\r\n", false},
        {"lf", "short\n" + letters + "\nend\n", "short\r\n" + letters + "\r\nend\r\n", true},
        {"nofinal", "short\r\n" + letters, "short\r\n" + letters + "\r\n", true},
    };
    answerer.SetDefault(IDOK);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = dir.Write(std::string(c.name) + ".txt", c.in);
        size_t nNotices = answerer.Count();
        CAsmIDEDoc* pDoc = Open(path);
        ASSERT_TRUE(pDoc);
        EXPECT_EQ(nNotices + 1, answerer.Count());   // the wrap notice
        ASSERT_GT(pDoc->m_Edit.GetLineCount(), 3);    // the long line is in pieces
        const int nPiece = pDoc->m_Edit.GetLine(2)->nLength;
        ASSERT_TRUE(pDoc->DoFileSave());
        EXPECT_TRUE(c.out == vt::ReadFileBytes(path)) << vt::ReadFileBytes(path).size() << " bytes";
        EXPECT_EQ(c.changed, !!pDoc->m_Edit.m_bLineEndsChanged);
        // The text read back as written (CR LF) is cut where it was and says nothing more.
        EXPECT_EQ(nNotices + 1, answerer.Count());
        EXPECT_EQ(nPiece, pDoc->m_Edit.GetLine(2)->nLength);
        pDoc->OnCloseDocument();
    }
}

// A line of an LF file typed up to the limit is held to the one limit of every line: the key
// past it is refused with its reason, and the save (which writes CR LF) reads the text back as
// it was, with no wrap notice and no line cut again.
TEST_F(Source, TypingInAnLfFileStopsAtTheOneLimit)
{
    const std::string path = dir.Write("lf.asm", std::string(16381, 'x') + "\nend\n");
    answerer.SetDefault(IDOK);
    CAsmIDEDoc* pDoc = Open(path);
    ASSERT_TRUE(pDoc);
    C_IDEEditorView* pView = ViewOf(pDoc);
    const size_t nBoxes = answerer.Count();
    const int nLines = pDoc->m_Edit.GetLineCount();
    pView->SendMessage(WM_KEYDOWN, VK_END, 1);
    pView->SendMessage(WM_KEYUP, VK_END, 0xC0000001);
    Type(pView, "yz");
    ASSERT_EQ(nBoxes + 1, answerer.Count());
    EXPECT_EQ("Cannot complete operation.  Maximum line length would be exceeded.", answerer.Last().text);
    ASSERT_TRUE(pDoc->DoFileSave());
    EXPECT_EQ(nBoxes + 1, answerer.Count()) << answerer.Last().text;
    EXPECT_TRUE(std::string(16381, 'x') + "y\r\nend\r\n" == vt::ReadFileBytes(path))
        << vt::ReadFileBytes(path).size() << " bytes";
    EXPECT_EQ(nLines, pDoc->m_Edit.GetLineCount());
    pDoc->OnCloseDocument();
}

// Files opened as File > Open opens them: a line of any length opens, wrapped, with the notice
// naming the limit it is wrapped at, and is saved back whole; a file with a NUL byte, in its
// first part or far on, is refused with that reason.
TEST_F(Source, LinesOfAnyLengthOpenAndANulByteIsSaid)
{
    const std::string wrapped = "This file contains lines longer than the 16382 character maximum.\r\n"
                                "The lines will be wrapped.";
    std::string late(40000, 'x');
    for (size_t i = 60; i < late.size(); i += 61)
        late[i] = '\n';
    late[35000] = 0;
    struct Case { const char* name; std::string bytes; bool opens; };
    const Case cases[] = {
        {"16383", std::string(16383, 'x') + "\r\nend\r\n", true},
        {"16384", std::string(16384, 'x') + "\r\n", true},
        {"2MB", std::string(2 * 1024 * 1024, 'x') + "\r\n", true},
        {"zero", std::string("ab\0cd\r\n", 6), false},
        {"latezero", late, false},
    };
    answerer.SetDefault(IDOK);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.Write(std::string(c.name) + ".asm", c.bytes);
        answerer.Clear();
        CDocument* pOpened =
            frame.p->GetProjectWnd()->OpenSourceFile(path.c_str(), -1, FALSE, &CWnd::wndTop, TRUE);
        vt::PumpMessages();
        ASSERT_EQ(1u, answerer.Count());
        if (!c.opens) {
            EXPECT_FALSE(pOpened);
            EXPECT_EQ("File " + path + " holds a NUL byte: it is not a text file, and the editor does not open it.",
                      vt::UnwrapPaths(answerer.Last().text));
            continue;
        }
        auto* pDoc = dynamic_cast<CAsmIDEDoc*>(pOpened);
        ASSERT_TRUE(pDoc);
        EXPECT_EQ(wrapped, answerer.Last().text);
        ASSERT_TRUE(pDoc->DoFileSave());
        EXPECT_TRUE(c.bytes == vt::ReadFileBytes(path)) << vt::ReadFileBytes(path).size() << " bytes";
        pDoc->OnCloseDocument();
    }
}

TEST_F(Source, AFailedSaveKeepsPathAndFileTime)
{
    std::string path = dir.Write("locked.txt", "a\r\n");
    CAsmIDEDoc* pDoc = Open(path);
    ASSERT_TRUE(pDoc);
    C_IDEEditorView* pView = ViewOf(pDoc);
    vt::SourceFixture::Type(pView, "x");
    ASSERT_TRUE(pDoc->IsModified());
    CTime before = pDoc->m_timeFile;
    ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
    answerer.SetDefault(IDOK);
    size_t nBoxes = answerer.Count();
    EXPECT_FALSE(pDoc->OnSaveDocument(path.c_str()));
    ASSERT_EQ(nBoxes + 1, answerer.Count());   // the failure is reported, with its reason
    EXPECT_EQ(path + "\nFailed to save document.\nThe file is read only.", vt::UnwrapPaths(answerer.Last().text));
    EXPECT_EQ(path, (LPCSTR)pDoc->m_strPath);
    EXPECT_TRUE(pDoc->m_timeFile == before);
    EXPECT_TRUE(pDoc->IsModified());
    EXPECT_EQ("a\r\n", vt::ReadFileBytes(path));
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);

    // Held by another program: the system's reason.
    HANDLE held = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    EXPECT_FALSE(pDoc->OnSaveDocument(path.c_str()));
    CloseHandle(held);
    ASSERT_EQ(nBoxes + 2, answerer.Count());
    std::string text = vt::UnwrapPaths(answerer.Last().text);
    EXPECT_TRUE(text == path + "\nFailed to save document.\n" + vt::SystemErrorText(ERROR_SHARING_VIOLATION) ||
                text == path + "\nFailed to save document.\n" + vt::SystemErrorText(ERROR_ACCESS_DENIED))
        << text;
    EXPECT_TRUE(pDoc->IsModified());
    EXPECT_EQ("a\r\n", vt::ReadFileBytes(path));
}

// The bytes the store holds, line by line, line ends and all.
std::string Held(TWKEdit& edit)
{
    std::string s;
    for (TWKEditLine* p = edit.GetFirstLine(); p; p = p->pNext)
        if (p->pText)
            s.append(p->pText, (size_t)p->nLength);
    return s;
}

// The caret's column after End on the line.
int ColumnAtEnd(C_IDEEditorView* pView, int nLine)
{
    pView->GoToLine(nLine);
    pView->SendMessage(WM_COMMAND, ID_TWK_END);
    return pView->m_nCaretCol;
}

// A save that fails, whatever the file's line ends, changes nothing the user has: the text
// byte for byte, its line-end type, the caret at a line's end, the undo log and the modified
// mark. The save after it writes what the user sees, each line ending in CR LF.
TEST_F(Source, AFailedSaveLeavesTheTextAsItWasInEveryLineEndType)
{
    struct Ends {
        const char* name;
        const char* seq;
    };
    const Ends ends[] = {{"lf", "\n"}, {"cr", "\r"}, {"lfcr", "\n\r"}, {"crlf", "\r\n"}};
    enum Failure { kReadOnly, kHeld, kFullDisk, kFolderGone };
    const char* const failureNames[] = {"read-only", "held", "full disk", "folder gone"};
    vt::SmallDisk disk(256);
    const std::string line2 = ".include \"defs.inc\"";
    answerer.SetDefault(IDOK);
    for (Failure failure : {kReadOnly, kHeld, kFullDisk, kFolderGone}) {
        if (failure == kFullDisk && !disk.Mounted())
            continue;   // said below
        for (const Ends& e : ends) {
            SCOPED_TRACE(std::string(failureNames[failure]) + ", " + e.name);
            const std::string in = "; sample" + std::string(e.seq) + line2 + e.seq + "start:" + e.seq;
            const std::string name = std::string(e.name) + std::to_string(failure) + ".asm";
            // A folder of its own, removed with the file before the save.
            const std::string folder = dir.File(std::string("gone_") + e.name);
            if (failure == kFolderGone) {
                ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
            }
            std::string path = failure == kFullDisk      ? disk.Path() + "\\" + name
                               : failure == kFolderGone ? folder + "\\" + name
                                                        : dir.File(name);
            ASSERT_TRUE(vt::WriteFileBytes(path, in));
            CAsmIDEDoc* pDoc = Open(path);
            ASSERT_TRUE(pDoc);
            C_IDEEditorView* pView = ViewOf(pDoc);
            ASSERT_TRUE(pView);
            const std::string loaded = Held(pDoc->m_Edit);
            const int nType = pDoc->m_Edit.GetLineEndType();
            pView->GoToLine(1);
            Type(pView, "z");
            const std::string edited = Held(pDoc->m_Edit);
            ASSERT_EQ((int)line2.size(), ColumnAtEnd(pView, 2));

            HANDLE held = INVALID_HANDLE_VALUE;
            if (failure == kReadOnly)
                ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
            else if (failure == kHeld)
                held = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
            else if (failure == kFolderGone)
                vt::RemoveTree(folder);
            else
                disk.Fill();
            size_t nBoxes = answerer.Count();
            if (failure == kFolderGone)
                answerer.Queue(IDYES);   // asked first whether to save it again under its name: yes
            EXPECT_FALSE(pDoc->OnSaveDocument(path.c_str()));
            EXPECT_EQ(nBoxes + (failure == kFolderGone ? 2 : 1), answerer.Count());
            if (held != INVALID_HANDLE_VALUE)
                CloseHandle(held);
            SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (failure == kFullDisk) {
                ASSERT_TRUE(DeleteFileA((disk.Path() + "\\filler").c_str()));
            }
            if (failure == kFolderGone) {
                EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(folder.c_str())) << "the save made the folder";
                EXPECT_NE(std::string::npos, answerer.Last().text.find(vt::SystemErrorText(ERROR_PATH_NOT_FOUND)))
                    << answerer.Last().text;
                ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));   // back for the save below
            } else
                EXPECT_EQ(in, vt::ReadFileBytes(path));

            EXPECT_EQ(edited, Held(pDoc->m_Edit));
            EXPECT_EQ(nType, pDoc->m_Edit.GetLineEndType());
            EXPECT_TRUE(pDoc->IsModified());
            EXPECT_EQ((int)line2.size(), ColumnAtEnd(pView, 2));
            // The box had the focus; the user clicks back into the view.
            pView->SetFocus();
            ASSERT_TRUE(pView->IsActive());
            // The undo log fits the text: Undo gives back the loaded bytes, Redo the edited ones.
            pView->SendMessage(WM_COMMAND, ID_EDIT_UNDO);
            EXPECT_EQ(loaded, Held(pDoc->m_Edit));
            pView->SendMessage(WM_COMMAND, ID_EDIT_REDO);
            EXPECT_EQ(edited, Held(pDoc->m_Edit));

            // Typed at the end of a line and saved: the line the user sees.
            ColumnAtEnd(pView, 2);
            Type(pView, "XY");
            nBoxes = answerer.Count();
            EXPECT_TRUE(pDoc->OnSaveDocument(path.c_str()));
            EXPECT_EQ(nBoxes, answerer.Count());
            EXPECT_EQ("z; sample\r\n" + line2 + "XY\r\nstart:\r\n", vt::ReadFileBytes(path));
            EXPECT_FALSE(pDoc->IsModified());
            pDoc->OnCloseDocument();
            DeleteFileA(path.c_str());
        }
    }
    if (!disk.Mounted())
        GTEST_SKIP() << "the full disk needs mounting a small tmpfs, which only root may do";
}

// A source that is a link of the machine's own file system (a drive of the platform's),
// edited and saved: the file it leads to gets the text; the link stays, and the document
// keeps its path.
TEST_F(Source, SavingThroughALinkWritesTheFileItLeadsTo)
{
    const std::string target = dir.Write("real.asm", "one\ntwo\n");
    const std::string link = dir.File("link.asm");
    struct Link {
        const vt::TempDir& dir;
        ~Link() { vt::RunUnixProgram(dir.Path(), "rm -f link.asm", dir.File("link.asm"), false); }
    } unlink{dir};
    ASSERT_TRUE(vt::RunUnixProgram(dir.Path(), "ln -s real.asm link.asm", link, true));
    CAsmIDEDoc* pDoc = Open(link);
    ASSERT_TRUE(pDoc);
    Type(ViewOf(pDoc), "x");
    ASSERT_TRUE(pDoc->DoFileSave());
    EXPECT_EQ("xone\r\ntwo\r\n", vt::ReadFileBytes(target));
    EXPECT_EQ(link, (LPCSTR)pDoc->m_strPath);
    EXPECT_FALSE(pDoc->IsModified());
    EXPECT_FALSE(pDoc->HasFileChanged());
    // Still a link: what the file it leads to holds, it shows.
    ASSERT_TRUE(vt::WriteFileBytes(target, "changed beside\r\n"));
    EXPECT_EQ("changed beside\r\n", vt::ReadFileBytes(link));
    EXPECT_EQ(0u, answerer.Count());
}

TEST_F(Source, AnOutsideChangeIsSeenOnceAndAReloadShowsIt)
{
    std::string path = dir.Write("out.txt", "old\r\n");
    CAsmIDEDoc* pDoc = Open(path);
    ASSERT_TRUE(pDoc);
    EXPECT_FALSE(pDoc->HasFileChanged());
    vt::WriteOutside(path, "new text\r\nline two\r\n");

    EXPECT_TRUE(pDoc->HasFileChanged());
    pDoc->RecordFileTime();
    EXPECT_FALSE(pDoc->HasFileChanged());
    pDoc->ReloadFromDisk(path.c_str());
    EXPECT_EQ(2, pDoc->m_Edit.GetLineCount());
    EXPECT_STREQ("new text\r\n", pDoc->m_Edit.GetFirstLine()->pText);
    EXPECT_FALSE(pDoc->IsModified());
    EXPECT_EQ(pDoc->m_Edit.GetFirstLine(), ViewOf(pDoc)->m_pCaretLine);

    // A file that cannot be opened counts as unchanged.
    DeleteFileA(path.c_str());
    EXPECT_FALSE(pDoc->HasFileChanged());
}

// Another program that saves twice within one second (the user answered No to the first
// change) changes the file again: the second save is seen too.
TEST_F(Source, ASecondOutsideChangeWithinTheSameSecondIsSeen)
{
    std::string path = dir.Write("twice.txt", "old\r\n");
    CAsmIDEDoc* pDoc = Open(path);
    ASSERT_TRUE(pDoc);
    // Write times a few tenths of a second apart within one second.
    auto writeAt = [&](const char* text, ULONGLONG nTenths) {
        ASSERT_TRUE(vt::WriteFileBytes(path, text));
        HANDLE h = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, h);
        const ULONGLONG nSecond = 13400000000ull * 10000000ull;   // a whole second in 2025
        ULARGE_INTEGER t;
        t.QuadPart = nSecond + nTenths * 1000000ull;
        FILETIME ft = {t.LowPart, t.HighPart};
        EXPECT_TRUE(SetFileTime(h, nullptr, nullptr, &ft));
        CloseHandle(h);
    };
    writeAt("first\r\n", 1);
    EXPECT_TRUE(pDoc->HasFileChanged());
    pDoc->RecordFileTime();   // as the question does before it asks
    EXPECT_FALSE(pDoc->HasFileChanged());
    writeAt("second!\r\n", 6);
    EXPECT_TRUE(pDoc->HasFileChanged());
    pDoc->RecordFileTime();
    EXPECT_FALSE(pDoc->HasFileChanged());
}

// ---- changes made outside the IDE

// A line of another program's shell, run in the folder and waited for (it leaves a flag file
// once done).
void Shell(const vt::TempDir& dir, const std::string& line)
{
    const std::string flag = dir.File("shell.done");
    DeleteFileA(flag.c_str());
    ASSERT_TRUE(vt::RunUnixProgram(dir.Path(), "sh -c \"" + line + "; touch shell.done\"", flag, true)) << line;
    DeleteFileA(flag.c_str());
}

const char kOverwrite[] = " has been changed outside the IDE. Overwrite it?";
const char kNotAFile[] = " now leads to a device, a pipe or a socket, or to a file the system makes up, not to a file on "
                         "a disk: the file was replaced outside the IDE.";

// Every write of a source first checks that the file is still what this IDE last read or wrote:
// another program's append is asked about (No, the default, writes nothing), and Yes writes the
// text on screen, after which the file is this IDE's own again.
TEST_F(Source, AWriteOverAChangeMadeOutsideAsksFirst)
{
    enum Way { kSave, kSaveAll, kClose };
    struct Case {
        const char* name;
        Way way;
        bool typed;
    };
    const Case cases[] = {
        {"Ctrl+S", kSave, true},
        {"Ctrl+S, unmodified", kSave, false},
        {"Save All", kSaveAll, true},
        {"close, Yes to saving", kClose, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.Write("out.asm", "one\r\n");
        CAsmIDEDoc* pDoc = Open(path);
        ASSERT_TRUE(pDoc);
        if (c.typed)
            Type(ViewOf(pDoc), "x");
        Shell(dir, "echo outside >> out.asm");
        const std::string changed = vt::ReadFileBytes(path);
        ASSERT_EQ("one\r\noutside\n", changed);
        auto write = [&](int nAnswer) {
            answerer.Clear();
            if (c.way == kClose)
                answerer.Queue(IDYES);   // "Save changes to ...?"
            answerer.Queue(nAnswer);
            if (c.way == kClose)
                ViewOf(pDoc)->GetParentFrame()->SendMessage(WM_CLOSE);
            else
                ViewOf(pDoc)->SendMessage(WM_COMMAND, c.way == kSave ? ID_FILE_SAVE : ID_FILE_SAVE_ALL);
            vt::PumpMessages();
        };
        write(IDNO);
        // Asked once (not asked again to reload on the activation after the box); the close
        // says why the window stays open.
        ASSERT_EQ(c.way == kClose ? 3u : 1u, answerer.Count());
        EXPECT_EQ(path + kOverwrite, vt::UnwrapPaths(answerer.Seen()[c.way == kClose ? 1 : 0].text));
        if (c.way == kClose) {
            EXPECT_EQ(path + " was not saved: its window stays open.", vt::UnwrapPaths(answerer.Last().text));
        }
        EXPECT_EQ(changed, vt::ReadFileBytes(path));
        ASSERT_EQ(pDoc, frame.p->FindOpenDocument(path.c_str())) << "closed after No";
        // The text on screen is not the file's.
        EXPECT_TRUE(pDoc->IsModified());

        write(IDYES);
        EXPECT_EQ(c.typed ? "xone\r\n" : "one\r\n", vt::ReadFileBytes(path));
        if (c.way == kClose) {
            EXPECT_EQ(nullptr, frame.p->FindOpenDocument(path.c_str()));
            continue;
        }
        EXPECT_FALSE(pDoc->IsModified());
        // Written by this IDE: the next save asks nothing.
        answerer.Clear();
        ViewOf(pDoc)->SendMessage(WM_COMMAND, ID_FILE_SAVE);
        EXPECT_EQ(0u, answerer.Count()) << answerer.Last().text;
        pDoc->OnCloseDocument();
    }
}

// A change made outside right after this IDE's save, which leaves the write time as the save
// left it (a file system that keeps seconds only), is still a change: the file's size and time
// are those of the IDE's own write, not of a later look at the file.
TEST_F(Source, AChangeRightAfterTheIDEsSaveIsNotTakenForItsOwn)
{
    const std::string path = dir.Write("same.asm", "one\r\n");
    CAsmIDEDoc* pDoc = Open(path);
    ASSERT_TRUE(pDoc);
    Type(ViewOf(pDoc), "x");
    ViewOf(pDoc)->SendMessage(WM_COMMAND, ID_FILE_SAVE);
    ASSERT_EQ("xone\r\n", vt::ReadFileBytes(path));
    WIN32_FILE_ATTRIBUTE_DATA saved = {};
    ASSERT_TRUE(GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &saved));
    Shell(dir, "echo appended >> same.asm");
    HANDLE h = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    ASSERT_TRUE(SetFileTime(h, nullptr, nullptr, &saved.ftLastWriteTime));
    CloseHandle(h);

    answerer.Clear();
    answerer.Queue(IDNO);
    frame.p->RefreshDocuments();
    ASSERT_EQ(1u, answerer.Count());
    EXPECT_EQ("File " + path + " has been modified outside IDE, reload it ?", vt::UnwrapPaths(answerer.Last().text));
    answerer.Queue(IDNO);
    ViewOf(pDoc)->SendMessage(WM_COMMAND, ID_FILE_SAVE);
    ASSERT_EQ(2u, answerer.Count());
    EXPECT_EQ(path + kOverwrite, vt::UnwrapPaths(answerer.Last().text));
    EXPECT_EQ("xone\r\nappended\n", vt::ReadFileBytes(path));
}

// Another program's line written at the save's last moment, after the check before the write
// and before the new file takes the old one's place (its shell, waited for).
const vt::TempDir* g_pRaceDir = nullptr;
const char* g_pRaceLine = nullptr;
void WriteDuringTheSave(const char*)
{
    vt::SafeFileWriter::s_beforeReplace = nullptr;   // once
    Shell(*g_pRaceDir, g_pRaceLine);
}

// A change made while the save runs is asked about as any other: No keeps it (the text on
// screen counts as modified), Yes writes over it.
TEST_F(Source, AChangeMadeWhileTheSaveRunsIsAskedAbout)
{
    const std::string path = dir.Write("race.asm", "one\r\n");
    CAsmIDEDoc* pDoc = Open(path);
    ASSERT_TRUE(pDoc);
    Type(ViewOf(pDoc), "x");
    g_pRaceDir = &dir;
    g_pRaceLine = "echo '; x' >> race.asm";
    vt::SafeFileWriter::s_beforeReplace = WriteDuringTheSave;
    answerer.Clear();
    answerer.Queue(IDNO);
    ViewOf(pDoc)->SendMessage(WM_COMMAND, ID_FILE_SAVE);
    vt::SafeFileWriter::s_beforeReplace = nullptr;
    ASSERT_EQ(1u, answerer.Count());
    EXPECT_EQ(path + kOverwrite, vt::UnwrapPaths(answerer.Last().text));
    EXPECT_EQ("one\r\n; x\n", vt::ReadFileBytes(path));
    EXPECT_TRUE(pDoc->IsModified());

    answerer.Queue(IDYES);
    ViewOf(pDoc)->SendMessage(WM_COMMAND, ID_FILE_SAVE);
    ASSERT_EQ(2u, answerer.Count());
    EXPECT_EQ(path + kOverwrite, vt::UnwrapPaths(answerer.Last().text));
    EXPECT_EQ("xone\r\n", vt::ReadFileBytes(path));
    EXPECT_FALSE(pDoc->IsModified());
    pDoc->OnCloseDocument();
}

// A lone LF or CR that ends a CR LF file (a line appended by a shell) is the last line's end:
// End stops at the line's text, and a save writes what the window shows.
TEST_F(Source, ALoneLineEndAtTheEndOfTheFileIsALineEnd)
{
    for (const char* last : {"\n", "\r"}) {
        SCOPED_TRACE(last[0] == '\n' ? "LF" : "CR");
        const std::string path = dir.Write("tail.asm", std::string("one\r\n; tail") + last);
        CAsmIDEDoc* pDoc = Open(path);
        ASSERT_TRUE(pDoc);
        C_IDEEditorView* pView = ViewOf(pDoc);
        pView->SendMessage(WM_COMMAND, ID_TWK_DOWN);
        pView->SendMessage(WM_COMMAND, ID_TWK_END);
        EXPECT_EQ(6, pView->m_nCaretCol);
        Type(pView, "Q");
        EXPECT_EQ("one|; tailQ|", vt::ShownLines(pDoc->m_Edit));
        ASSERT_TRUE(pDoc->DoFileSave());
        EXPECT_EQ("one\r\n; tailQ\r\n", vt::ReadFileBytes(path));
        EXPECT_EQ("one|; tailQ|", vt::ShownLines(pDoc->m_Edit));
        pDoc->OnCloseDocument();
    }
    EXPECT_EQ(0u, answerer.Count()) << answerer.Last().text;
}

// The reload question says when Yes throws typing away; after a reload the title shows the
// document unmodified. After No the text on screen is not the file's: it counts as modified.
TEST_F(Source, TheReloadQuestionSaysWhatItThrowsAway)
{
    struct Case {
        const char* name;
        bool typed;
        int answer;
    };
    const Case cases[] = {{"unmodified, Yes", false, IDYES}, {"typed, Yes", true, IDYES}, {"typed, No", true, IDNO},
                          {"unmodified, No", false, IDNO}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.Write("reload.asm", "one\r\n");
        CAsmIDEDoc* pDoc = Open(path);
        ASSERT_TRUE(pDoc);
        if (c.typed)
            Type(ViewOf(pDoc), "x");
        ASSERT_EQ(c.typed, pDoc->GetTitle().Right(2) == " *");
        Shell(dir, "echo two >> reload.asm");
        answerer.Clear();
        answerer.Queue(c.answer);
        frame.p->RefreshDocuments();
        ASSERT_EQ(1u, answerer.Count());
        std::string text = "File " + path + " has been modified outside IDE, reload it ?";
        if (c.typed)
            text += "\nYes replaces the changes made to it in the IDE and not saved; Ctrl+Z then gives them back.";
        EXPECT_EQ(text, vt::UnwrapPaths(answerer.Last().text));
        const bool reloaded = c.answer == IDYES;
        EXPECT_EQ(reloaded ? "one\r\n" : c.typed ? "xone\r\n" : "one\r\n", std::string(pDoc->m_Edit.GetFirstLine()->pText));
        EXPECT_EQ(!reloaded, !!pDoc->IsModified());
        EXPECT_EQ(!reloaded, pDoc->GetTitle().Right(2) == " *") << (LPCSTR)pDoc->GetTitle();
        frame.p->RefreshDocuments();
        EXPECT_EQ(1u, answerer.Count()) << "asked again";
        if (reloaded) {
            // The reload is one step back to the text shown before it, typed or not, which is
            // not the file's; nothing before it.
            C_IDEEditorView* pView = ViewOf(pDoc);
            EXPECT_EQ(1, pDoc->m_Edit.GetUndoCount());
            pView->SetFocus();   // Undo is on for the active view only
            ASSERT_TRUE(pView->IsActive());
            pView->SendMessage(WM_COMMAND, ID_EDIT_UNDO);
            const char* shown = c.typed ? "xone|" : "one|";
            EXPECT_EQ(shown, vt::ShownLines(pDoc->m_Edit));
            EXPECT_TRUE(pDoc->IsModified());
            EXPECT_TRUE(pDoc->GetTitle().Right(2) == " *") << (LPCSTR)pDoc->GetTitle();
            pView->SendMessage(WM_COMMAND, ID_EDIT_UNDO);
            EXPECT_EQ(shown, vt::ShownLines(pDoc->m_Edit)) << "undid what came before the reload";
            pView->SendMessage(WM_COMMAND, ID_EDIT_REDO);
            EXPECT_EQ("one|two|", vt::ShownLines(pDoc->m_Edit));
            EXPECT_FALSE(pDoc->IsModified());
        }
        pDoc->OnCloseDocument();
    }
}

// The question before a write over a change made outside, the reload question and the reload's
// failure name a path of the longest length whole, broken after its backslashes: the box stays
// on the screen.
TEST_F(Source, TheWriteAndReloadQuestionsBreakALongPath)
{
    const std::string path = vt::PathOfLength(dir.Path(), 259, ".asm");
    ASSERT_TRUE(vt::WriteFileBytes(path, "one\r\n"));
    CAsmIDEDoc* pDoc = Open(path);
    ASSERT_TRUE(pDoc);
    auto expectWhole = [&](const vt::ModalSeen& seen, const std::string& head) {
        EXPECT_EQ(0u, vt::UnwrapPaths(seen.text).find(head)) << seen.text;
        EXPECT_FALSE(seen.textCut);
        EXPECT_GE(seen.rect.left, 0);
        EXPECT_LE(seen.rect.right, GetSystemMetrics(SM_CXSCREEN));
    };
    ASSERT_TRUE(vt::WriteFileBytes(path, "one\r\noutside\r\n"));
    ASSERT_TRUE(vt::SetWriteTimeFromNow(path, 5));
    answerer.Clear();
    answerer.Queue(IDNO);
    ViewOf(pDoc)->SendMessage(WM_COMMAND, ID_FILE_SAVE);
    ASSERT_EQ(1u, answerer.Count());
    expectWhole(answerer.Last(), path + kOverwrite);
    ASSERT_TRUE(vt::WriteFileBytes(path, std::string("a\0b\r\n", 5)));
    ASSERT_TRUE(vt::SetWriteTimeFromNow(path, 10));
    answerer.Clear();
    answerer.Queue(IDYES);
    answerer.Queue(IDOK);
    frame.p->RefreshDocuments();
    ASSERT_EQ(2u, answerer.Count());
    expectWhole(answerer.Seen()[0], "File " + path + " has been modified outside IDE, reload it ?");
    expectWhole(answerer.Seen()[1], "File " + path + " could not be read again: ");
    pDoc->OnCloseDocument();
}

// Yes to the reload question over a file that cannot be read (a NUL byte) keeps the text on
// screen, its typing included, as a text that is not the file's: the user is told why, and a
// save asks before it writes over the file.
TEST_F(Source, AReloadThatCannotReadTheFileKeepsTheText)
{
    const std::string path = dir.Write("broken.asm", "one\r\ntwo\r\n");
    CAsmIDEDoc* pDoc = Open(path);
    ASSERT_TRUE(pDoc);
    Type(ViewOf(pDoc), "x");
    Shell(dir, "printf 'a\\000b\\r\\n' > broken.asm");
    answerer.Clear();
    answerer.Queue(IDYES);
    answerer.Queue(IDOK);
    frame.p->RefreshDocuments();
    ASSERT_EQ(2u, answerer.Count());
    EXPECT_EQ(0u, vt::UnwrapPaths(answerer.Last().text).find("File " + path + " could not be read again: "))
        << answerer.Last().text;
    EXPECT_EQ("xone\r\n", std::string(pDoc->m_Edit.GetFirstLine()->pText));
    EXPECT_EQ(2, pDoc->m_Edit.GetLineCount());
    EXPECT_TRUE(pDoc->IsModified());
    EXPECT_EQ(" *", std::string(pDoc->GetTitle().Right(2)));
    answerer.Queue(IDNO);
    ViewOf(pDoc)->SendMessage(WM_COMMAND, ID_FILE_SAVE);
    ASSERT_EQ(3u, answerer.Count());
    EXPECT_NE(std::string::npos, vt::UnwrapPaths(answerer.Last().text).find(kOverwrite));
    EXPECT_EQ(std::string("a\0b\r\n", 5), vt::ReadFileBytes(path));
    pDoc->OnCloseDocument();
}

// A source deleted or moved outside is said on the next look: Yes keeps its text, which then
// counts as modified (closing asks), No closes its window. A save before any look asks before
// it writes the file again under the old name.
TEST_F(Source, ASourceDeletedOrMovedOutsideIsSaid)
{
    struct Case {
        const char* name;
        const char* shell;
        int answer;   // 0: Ctrl+S before any look
    };
    const Case cases[] = {{"rm, kept", "rm gone.asm", IDYES}, {"mv, closed", "mv gone.asm moved.asm", IDNO},
                          {"rm, Ctrl+S", "rm gone.asm", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.Write("gone.asm", "one\r\n");
        DeleteFileA(dir.File("moved.asm").c_str());
        CAsmIDEDoc* pDoc = Open(path);
        ASSERT_TRUE(pDoc);
        Shell(dir, c.shell);
        answerer.Clear();
        if (!c.answer) {
            answerer.Queue(IDNO);
            ViewOf(pDoc)->SendMessage(WM_COMMAND, ID_FILE_SAVE);
            ASSERT_EQ(1u, answerer.Count());
            EXPECT_EQ(path + " has been deleted or moved outside the IDE. Save it again under this name?",
                      vt::UnwrapPaths(answerer.Last().text));
            EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(path.c_str()));
            pDoc->OnCloseDocument();
            continue;
        }
        answerer.Queue(c.answer);
        frame.p->RefreshDocuments();
        ASSERT_EQ(1u, answerer.Count());
        EXPECT_EQ("File " + path + " has been deleted or moved outside the IDE.\nKeep its text in the editor? "
                  "Its window holds the only copy; No closes it.", vt::UnwrapPaths(answerer.Last().text));
        if (c.answer == IDNO) {
            EXPECT_EQ(nullptr, frame.p->FindOpenDocument(path.c_str()));
            continue;
        }
        EXPECT_TRUE(pDoc->IsModified());
        EXPECT_EQ(" *", std::string(pDoc->GetTitle().Right(2)));
        frame.p->RefreshDocuments();
        EXPECT_EQ(1u, answerer.Count()) << "asked again";
        // Closing asks; Cancel keeps the only copy.
        answerer.Queue(IDCANCEL);
        ViewOf(pDoc)->GetParentFrame()->SendMessage(WM_CLOSE);
        ASSERT_EQ(2u, answerer.Count());
        EXPECT_EQ("Save changes to " + path + "?", answerer.Last().text);
        ASSERT_EQ(pDoc, frame.p->FindOpenDocument(path.c_str()));
        // Kept and saved: written again under its name, without another question.
        ViewOf(pDoc)->SendMessage(WM_COMMAND, ID_FILE_SAVE);
        EXPECT_EQ(2u, answerer.Count()) << answerer.Last().text;
        EXPECT_EQ("one\r\n", vt::ReadFileBytes(path));
        EXPECT_FALSE(pDoc->IsModified());
        pDoc->OnCloseDocument();
    }
}

// A source whose file is replaced outside by a folder, a named pipe or a link to a device is
// said to be one at the next check (a pipe or a device was not said at all), the text kept at
// Yes and marked changed; the next check does not ask again.
TEST_F(Source, ASourceReplacedByAFolderOrAPipeOrADeviceIsSaidToBeOne)
{
    const std::string keep = "\nKeep its text in the editor? Its window holds the only copy; No closes it.";
    struct Case {
        const char* shell;
        std::string said;
        const char* undo;
    } cases[] = {
        {"rm swap.asm; mkdir swap.asm", " is now a folder: the file was replaced outside the IDE.", "rmdir swap.asm"},
        {"rm swap.asm; mkfifo swap.asm", kNotAFile, "rm swap.asm"},
        {"rm swap.asm; ln -s /dev/zero swap.asm", kNotAFile, "rm swap.asm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shell);
        const std::string path = dir.Write("swap.asm", "one\r\n");
        CAsmIDEDoc* pDoc = Open(path);
        ASSERT_TRUE(pDoc);
        Shell(dir, c.shell);
        answerer.Clear();
        answerer.Queue(IDYES);
        frame.p->RefreshDocuments();
        ASSERT_EQ(1u, answerer.Count());
        EXPECT_EQ(path + c.said + keep, vt::UnwrapPaths(answerer.Last().text));
        EXPECT_EQ("one|", vt::ShownLines(pDoc->m_Edit));
        EXPECT_TRUE(pDoc->IsModified());
        frame.p->RefreshDocuments();
        EXPECT_EQ(1u, answerer.Count()) << "asked again";
        pDoc->m_Edit.SetModified(FALSE);
        pDoc->OnCloseDocument();
        Shell(dir, c.undo);
    }
}

// A read-only source "one" opened from PATH (in the fixture's folder), its file then deleted from
// a shell and its text kept at the question that follows.
void Source::KeepReadOnlyTextOfAGoneFile(const std::string& path, CAsmIDEDoc*& pDoc)
{
    dir.Write("ro.asm", "one\r\n");
    ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
    pDoc = Open(path);
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    ASSERT_TRUE(pDoc);
    ASSERT_TRUE(pDoc->m_Edit.IsReadOnly());
    Shell(dir, "rm ro.asm");
    answerer.Clear();
    answerer.Queue(IDYES);   // keep its text
    frame.p->RefreshDocuments();
    ASSERT_EQ(1u, answerer.Count());
}

// A read-only source whose file is gone, its text kept: closing its window, or the IDE without
// a project, asks (Cancel keeps it, No closes it), and Yes saves it under another name.
TEST_F(Source, AKeptReadOnlyTextWhoseFileIsGoneIsAskedAboutOnClose)
{
    struct Case {
        const char* name;
        bool exit;   // the IDE's close of its documents, else the window's
        int answer;
    };
    const Case cases[] = {{"window, Cancel", false, IDCANCEL}, {"window, Save As", false, IDYES},
                          {"IDE, No", true, IDNO}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File("ro.asm");
        const std::string other = dir.File("copy.asm");
        DeleteFileA(other.c_str());
        CAsmIDEDoc* pDoc = nullptr;
        ASSERT_NO_FATAL_FAILURE(KeepReadOnlyTextOfAGoneFile(path, pDoc));
        answerer.Queue(c.answer);
        if (c.answer == IDYES)
            answerer.Queue(vt::ModalAnswer(IDOK).Type(vt::kFileNameBox, other));
        BOOL bClosed = c.exit ? vt::IdeApp()->SaveAllModified() : FALSE;
        if (!c.exit)
            ViewOf(pDoc)->GetParentFrame()->SendMessage(WM_CLOSE);
        ASSERT_LE(2u, answerer.Count());
        EXPECT_EQ(path + " has been deleted or moved outside the IDE, and its window holds the only copy of its "
                         "text.\nSave it under another name before the window closes?",
                  vt::UnwrapPaths(answerer.Seen()[1].text));
        if (c.exit) {
            EXPECT_TRUE(bClosed);
            pDoc->OnCloseDocument();
            continue;
        }
        EXPECT_EQ(c.answer == IDCANCEL, frame.p->FindOpenDocument(path.c_str()) == pDoc);
        if (c.answer == IDYES) {
            EXPECT_EQ(3u, answerer.Count());
            EXPECT_EQ("one\r\n", vt::ReadFileBytes(other));
        } else
            pDoc->OnCloseDocument();
    }
}

// A read-only source whose file is gone, its text kept and saved again under its name: the file
// written can be written, and so can the text: the title drops " (read-only)" and keys edit it.
TEST_F(Source, AReadOnlyTextSavedAgainAfterItsFileWasDeletedCanBeEdited)
{
    const std::string path = dir.File("ro.asm");
    CAsmIDEDoc* pDoc = nullptr;
    ASSERT_NO_FATAL_FAILURE(KeepReadOnlyTextOfAGoneFile(path, pDoc));
    C_IDEEditorView* pView = ViewOf(pDoc);
    pView->SendMessage(WM_COMMAND, ID_FILE_SAVE);
    EXPECT_EQ("one\r\n", vt::ReadFileBytes(path));
    const DWORD dwAttr = GetFileAttributesA(path.c_str());
    ASSERT_NE(INVALID_FILE_ATTRIBUTES, dwAttr);
    EXPECT_FALSE(dwAttr & FILE_ATTRIBUTE_READONLY);
    EXPECT_FALSE(pDoc->m_Edit.IsReadOnly());
    EXPECT_EQ(-1, pDoc->GetTitle().Find("read-only")) << (LPCSTR)pDoc->GetTitle();
    EXPECT_EQ(-1, CString(pView->BuildTitle()).Find("read-only")) << (LPCSTR)pView->BuildTitle();
    Type(pView, "x");
    EXPECT_EQ("xone|", vt::ShownLines(pDoc->m_Edit));
    EXPECT_TRUE(pDoc->IsModified());
    pDoc->m_Edit.SetModified(FALSE);
    pDoc->OnCloseDocument();
}

// Yes to saving, then No to writing over a file changed outside: the close stops, and says that
// the window (the IDE) stays open because the file was not saved.
TEST_F(Source, ADeclinedOverwriteSaysWhatStaysOpen)
{
    struct Case {
        const char* name;
        bool exit;
        const char* said;
    };
    const Case cases[] = {{"window", false, " was not saved: its window stays open."},
                          {"IDE", true, " was not saved: the IDE stays open."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.Write("both.asm", "one\r\n");
        CAsmIDEDoc* pDoc = Open(path);
        ASSERT_TRUE(pDoc);
        Type(ViewOf(pDoc), "x");
        vt::WriteOutside(path, "outside\r\n");
        answerer.Clear();
        answerer.Queue(IDYES);   // save changes
        answerer.Queue(IDNO);    // overwrite
        answerer.Queue(IDOK);
        if (c.exit)
            frame.p->SendMessage(WM_CLOSE);
        else
            ViewOf(pDoc)->GetParentFrame()->SendMessage(WM_CLOSE);
        ASSERT_TRUE(::IsWindow(frame.hWnd));
        ASSERT_EQ(3u, answerer.Count()) << answerer.Last().text;
        EXPECT_EQ("Save changes to " + path + "?", answerer.Seen()[0].text);
        EXPECT_EQ(path + kOverwrite, vt::UnwrapPaths(answerer.Seen()[1].text));
        EXPECT_EQ(path + c.said, vt::UnwrapPaths(answerer.Last().text));
        EXPECT_EQ(pDoc, frame.p->FindOpenDocument(path.c_str()));
        EXPECT_EQ("outside\r\n", vt::ReadFileBytes(path));
        // A save that did not reach the file says why itself: no word about what stays open.
        pDoc->m_Edit.SetModified(FALSE);
        pDoc->OnCloseDocument();
    }
}

// A file read-only when opened says so in its title, and Edit > Delete and Replace are off;
// Save All passes it by while it is unmodified; saved under a writable new name, it is that
// file's text and can be edited. A file made read-only outside goes through Save As, and the
// user is told why before the box opens.
TEST_F(Source, AReadOnlySourceSaysSo)
{
    const std::string locked = dir.Write("locked.asm", "one\r\n");
    ASSERT_TRUE(SetFileAttributesA(locked.c_str(), FILE_ATTRIBUTE_READONLY));
    CAsmIDEDoc* pLocked = Open(locked);
    ASSERT_TRUE(pLocked);
    EXPECT_NE(-1, pLocked->GetTitle().Find(" (read-only)")) << (LPCSTR)pLocked->GetTitle();
    C_IDEEditorView* pView = ViewOf(pLocked);
    pView->SetFocus();
    ASSERT_TRUE(pView->IsActive());
    auto enabled = [&](UINT nID) {
        vt::CTestCmdUI ui;
        ui.m_nID = nID;
        ui.DoUpdate(pView, FALSE);
        return ui.nEnabled;
    };
    EXPECT_EQ(0, enabled(ID_EDIT_CLEAR));
    EXPECT_EQ(0, enabled(ID_EDIT_REPLACE));
    answerer.Clear();
    pView->SendMessage(WM_COMMAND, ID_FILE_SAVE_ALL);
    EXPECT_EQ(0u, answerer.Count()) << answerer.Last().text;
    SetFileAttributesA(locked.c_str(), FILE_ATTRIBUTE_NORMAL);
    const std::string copy = dir.File("copy.asm");
    answerer.Queue(vt::ModalAnswer(IDOK).Type(vt::kFileNameBox, copy));
    pView->SendMessage(WM_COMMAND, ID_FILE_SAVE_AS);
    ASSERT_EQ(1u, answerer.Count());
    EXPECT_STRCASEEQ(copy.c_str(), pLocked->GetPathName());
    EXPECT_EQ(-1, pLocked->GetTitle().Find("read-only")) << (LPCSTR)pLocked->GetTitle();
    EXPECT_EQ(1, enabled(ID_EDIT_REPLACE));
    Type(pView, "x");
    EXPECT_TRUE(pLocked->IsModified());

    const std::string path = dir.Write("later.asm", "one\r\n");
    CAsmIDEDoc* pDoc = Open(path);
    ASSERT_TRUE(pDoc);
    EXPECT_EQ(-1, pDoc->GetTitle().Find("read-only"));
    Type(ViewOf(pDoc), "x");
    ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
    answerer.Clear();
    answerer.Queue(IDCANCEL);
    ViewOf(pDoc)->SendMessage(WM_COMMAND, ID_FILE_SAVE);
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    ASSERT_EQ(1u, answerer.Count()) << "the Save As box opened";
    EXPECT_EQ(path + " is read-only: the changes can only be saved under another name.",
              vt::UnwrapPaths(answerer.Last().text));
    EXPECT_TRUE(pDoc->IsModified());
    EXPECT_EQ("one\r\n", vt::ReadFileBytes(path));
}

// A Save As of a new text that fails leaves it shown as it was: no colouring, tab size or title
// of the name it was to take.
TEST_F(Source, AFailedSaveAsLeavesANewTextAsItWasShown)
{
    CAsmIDEDoc* pDoc = New();
    ASSERT_TRUE(pDoc);
    Type(ViewOf(pDoc), "\tnop\r");
    const int nTab = pDoc->m_Edit.GetTabSize();
    int nAsmTab = 0;
    ASSERT_TRUE(IsTextFileExtension(CString("x.asm"), &nAsmTab));
    ASSERT_NE(nTab, nAsmTab) << "the failed save would not show";
    const CString strTitle = pDoc->GetTitle();
    const void* pKeywords = pDoc->m_Edit.m_pKeywordTable;
    const std::string target = dir.Write("x.asm", "kept\r\n");
    ASSERT_TRUE(SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_READONLY));
    answerer.SetDefault(IDOK);
    EXPECT_FALSE(pDoc->DoSave(target.c_str()));
    SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(nTab, pDoc->m_Edit.GetTabSize());
    EXPECT_FALSE(pDoc->m_bSyntaxApplied);
    EXPECT_EQ(strTitle, pDoc->GetTitle());
    EXPECT_TRUE(pDoc->m_strPath.IsEmpty());
    EXPECT_EQ("kept\r\n", vt::ReadFileBytes(target));
    EXPECT_EQ(pKeywords, pDoc->m_Edit.m_pKeywordTable);
    // Saved: the name's colouring or tab size.
    const std::string free = dir.File("y.asm");
    EXPECT_TRUE(pDoc->DoSave(free.c_str()));
    EXPECT_TRUE(pDoc->m_bSyntaxApplied || pDoc->m_Edit.GetTabSize() == nAsmTab);
}

// A save onto a name that cannot be a file here is refused where the name is taken, with why:
// the file became a folder (a save asked "changed outside, overwrite it?", and Yes failed with
// "Access denied"); Save As of a name in a folder named in another alphabet, of a name the system
// keeps for a device (a save to "nul.asm" wrote nothing and said it was saved) or of one ending
// in a dot or a space (saved as "new.asm" without a word) is refused by the Save As dialog
// itself, which stays open with its folder: the user cancels it there. Nothing is written, and
// the text stays as it was, marked modified. The refusal is an error's box, its caption too.
TEST_F(Source, ASaveOntoAFolderOrANameOutsideTheCodePageOrKeptForADeviceIsRefusedAsChosen)
{
    const std::string path = dir.Write("a.asm", "one\r\n");
    CAsmIDEDoc* pDoc = Open(path);
    ASSERT_TRUE(pDoc);
    C_IDEEditorView* pView = ViewOf(pDoc);
    Type(pView, "x");
    ASSERT_TRUE(pDoc->IsModified());
    ASSERT_TRUE(DeleteFileA(path.c_str()));
    ASSERT_TRUE(CreateDirectoryA(path.c_str(), nullptr));
    const std::string foreign = dir.File("\xD0\xBF\xD1\x80\xD0\xBE\xD0\xB5\xD0\xBA\xD1\x82");   // "proekt"
    ASSERT_TRUE(vt::MakeFolderUtf8(foreign));
    auto Wide = [](const std::string& utf8) {
        std::wstring w(utf8.size() + 1, L'\0');
        w.resize(MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, &w[0], (int)w.size()) - 1);
        return w;
    };
    struct Case {
        std::string name;
        UINT nCommand;
        std::vector<vt::ModalAnswer> answers;
        std::string said;
    };
    std::vector<Case> cases = {
        {"Save, the file now a folder", ID_FILE_SAVE, {vt::ModalAnswer(IDOK)},
         path + "\nThis name is a folder, not a file: the text cannot be saved under it. Choose another name."},
        {"Save As in a folder named in another alphabet", ID_FILE_SAVE_AS,
         {vt::ModalAnswer(IDOK).TypeUtf8(vt::kFileNameBox, foreign + "\\c.asm")},
         vt::AnsiFormOfUtf8(foreign) + "\\c.asm\nThe name of this file or of a folder on its path has characters "
                                       "outside the system's code page (shown as '?'): the program cannot use it. "
                                       "Rename the file or folder."},
    };
    for (const char* name : {"new.asm.", "con.asm", "nul.asm", "b.asm "})
        cases.push_back({name, ID_FILE_SAVE_AS, {vt::ModalAnswer(IDOK).Type(vt::kFileNameBox, dir.File(name))},
                         vt::ChosenPathProblem(dir.File(name).c_str())});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answerer.Clear();
        for (const vt::ModalAnswer& a : c.answers)
            answerer.Queue(a);
        // The Save As dialog's refusal, then the dialog again, still open: cancelled there.
        if (c.nCommand == ID_FILE_SAVE_AS) {
            answerer.Queue(IDOK);
            answerer.Queue(IDCANCEL);
        }
        wchar_t before[MAX_PATH] = {}, after[MAX_PATH] = {};
        GetCurrentDirectoryW(MAX_PATH, before);
        pView->SendMessage(WM_COMMAND, c.nCommand);
        // The check of the files on the activation after the boxes asks nothing more (its No
        // to "now a folder" would close the window).
        vt::PumpMessages();
        GetCurrentDirectoryW(MAX_PATH, after);
        // A current folder left in the chosen one would hold it: the user could not remove it.
        EXPECT_STREQ(before, after);
        std::vector<std::string> seen;
        for (const vt::ModalSeen& box : answerer.Seen())
            seen.push_back(vt::UnwrapPaths(box.text));
        ASSERT_FALSE(seen.empty());
        // The refusal: the one box of an error, as its caption says.
        size_t nError = seen.size();
        for (size_t i = 0; i < seen.size(); i++)
            if (answerer.Seen()[i].caption == "Error: ")
                nError = i;
        ASSERT_LT(nError, seen.size()) << seen[0];
        EXPECT_EQ(c.said, seen[nError]);
        if (c.nCommand == ID_FILE_SAVE_AS) {
            // Over the Save As dialog, which came back with the name's folder and was cancelled.
            ASSERT_EQ(3u, seen.size()) << seen.back();
            EXPECT_EQ(1u, nError);
            EXPECT_EQ(answerer.Seen()[0].caption, answerer.Seen()[2].caption);
            EXPECT_EQ(IDCANCEL, answerer.Seen()[2].answer);
        }
        EXPECT_STRCASEEQ(path.c_str(), pDoc->GetPathName());
        EXPECT_TRUE(pDoc->IsModified());
        CString strTitle;
        pView->GetParentFrame()->GetWindowText(strTitle);
        EXPECT_NE(-1, strTitle.Find(" *")) << (LPCSTR)strTitle;
        // Nothing written: the two folders empty, nothing beside them.
        WIN32_FIND_DATAA fd;
        HANDLE h = FindFirstFileA((dir.Path() + "\\*").c_str(), &fd);
        ASSERT_NE(INVALID_HANDLE_VALUE, h);
        int nEntries = 0;
        do
            nEntries += strcmp(fd.cFileName, ".") != 0 && strcmp(fd.cFileName, "..") != 0;
        while (FindNextFileA(h, &fd));
        FindClose(h);
        EXPECT_EQ(2, nEntries);
        for (const std::string& f : {path, foreign}) {
            WIN32_FIND_DATAW fw;
            HANDLE hf = FindFirstFileW(Wide(f + "\\*").c_str(), &fw);
            ASSERT_NE(INVALID_HANDLE_VALUE, hf) << f;
            int nIn = 0;
            do
                nIn += wcscmp(fw.cFileName, L".") != 0 && wcscmp(fw.cFileName, L"..") != 0;
            while (FindNextFileW(hf, &fw));
            FindClose(hf);
            EXPECT_EQ(0, nIn) << f << ": something was written in it";
            EXPECT_TRUE(RemoveDirectoryW(Wide(f).c_str())) << f << ": " << GetLastError();
            ASSERT_TRUE(vt::MakeFolderUtf8(f));
        }
    }
}

// File > Open and File > Save As of a name that leads to what is no file on a disk (a named
// pipe, a link to a terminal's master or to the zero device, a link to a file the system makes
// up under /proc), of a name the system keeps for a device ("com1.asm" in a folder, a Wine
// prefix's dosdevices\com1, "con.asm", "\\.\com1" named as typed) or of one ending in a dot or a
// space: the dialog itself refuses it with why and stays open, where it closed first and the open
// or the save failed after (a save onto a pipe skipped the overwrite question and said "Access
// denied"). Nothing is opened, nothing replaces the pipe or the links, and the text stays as it
// was, modified.
TEST_F(Source, FileOpenAndSaveAsOfWhatIsNoFileOnADiskOrOfANameKeptForADeviceAreRefusedInTheDialog)
{
    dir.Write("a.asm", "one\r\n");
    ASSERT_TRUE(vt::RunUnixProgram(dir.Path(), "cp a.asm com1.asm", dir.File("com1.asm"), true));
    ASSERT_TRUE(vt::RunUnixProgram(dir.Path(), "cp a.asm con.asm", dir.File("con.asm"), true));
    ASSERT_TRUE(vt::RunUnixProgram(dir.Path(), "mkfifo pipe.asm", dir.File("pipe.asm"), true));
    ASSERT_TRUE(vt::RunUnixProgram(dir.Path(), "ln -s /dev/ptmx pty.asm", dir.File("pty.asm"), true));
    ASSERT_TRUE(vt::RunUnixProgram(dir.Path(), "ln -s /dev/zero zero.asm", dir.File("zero.asm"), true));
    ASSERT_TRUE(vt::RunUnixProgram(dir.Path(), "ln -s /proc/self/status status.asm", dir.File("status.asm"), true));
    const std::string notAFile = vt::SystemErrorText(vt::kErrorNotAFile);
    const std::string madeUp = vt::SystemErrorText(vt::kErrorMadeUpFile);
    const std::string device = "is a name the system keeps for a device";
    const std::string dot = "ends in a dot or a space";
    struct Case {
        std::string typed;
        std::string said;   // in the refusal
        bool saveAs;        // tried with Save As too
    };
    std::vector<Case> cases = {
        {dir.File("pipe.asm"), dir.File("pipe.asm") + "\n" + notAFile, true},
        {dir.File("pty.asm"), dir.File("pty.asm") + "\n" + notAFile, true},
        {dir.File("zero.asm"), dir.File("zero.asm") + "\n" + notAFile, true},
        {dir.File("status.asm"), dir.File("status.asm") + "\n" + madeUp, true},
        {dir.File("com1.asm"), "\"com1.asm\" " + device, false},
        {dir.File("con.asm"), "\"con.asm\" " + device, false},
        {dir.File("a.asm."), "\"a.asm.\" " + dot, false},
        {dir.File("a.asm "), "\"a.asm \" " + dot, false},
        // Typed with the system's prefix for devices: named as typed, not under the folder's drive.
        {"\\\\.\\com1", "\\\\.\\com1\n\"com1\" " + device, false},
    };
    char prefix[MAX_PATH] = "";
    if (GetEnvironmentVariableA("WINEPREFIX", prefix, MAX_PATH)) {
        std::string com1 = std::string("Z:") + prefix + "/dosdevices/com1";
        std::replace(com1.begin(), com1.end(), '/', '\\');
        if (GetFileAttributesA(com1.c_str()) != INVALID_FILE_ATTRIBUTES)
            cases.push_back({com1, "\"com1\" " + device, false});
    }
    // The dialog, its refusal, the dialog again where it was: cancelled there.
    auto refused = [&](UINT nCommand, CWnd* pTo, const Case& c) {
        answerer.Clear();
        answerer.Queue(vt::ModalAnswer(IDOK).Type(vt::kFileNameBox, c.typed));
        answerer.Queue(IDOK);
        answerer.Queue(IDCANCEL);
        pTo->SendMessage(WM_COMMAND, nCommand);
        vt::PumpMessages();
        ASSERT_EQ(3u, answerer.Count()) << answerer.Last().text;
        EXPECT_EQ("Error: ", answerer.Seen()[1].caption);
        const std::string said = vt::UnwrapPaths(answerer.Seen()[1].text);
        EXPECT_NE(std::string::npos, said.find(c.said)) << said;
        EXPECT_EQ(answerer.Seen()[0].caption, answerer.Seen()[2].caption);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("Open " + c.typed);
        refused(ID_FILE_OPEN, frame.p, c);
        EXPECT_EQ(nullptr, g_pTextTemplate->GetFirstDocPosition()) << "a document was opened";
    }
    CAsmIDEDoc* pDoc = Open(dir.File("a.asm"));
    ASSERT_TRUE(pDoc);
    C_IDEEditorView* pView = ViewOf(pDoc);
    Type(pView, "x");
    for (const Case& c : cases) {
        if (!c.saveAs)
            continue;
        SCOPED_TRACE("Save As " + c.typed);
        refused(ID_FILE_SAVE_AS, pView, c);
        EXPECT_STRCASEEQ(dir.File("a.asm").c_str(), pDoc->GetPathName());
        EXPECT_TRUE(pDoc->IsModified());
    }
    // The pipe and the links are as they were: nothing took their place.
    for (const Case& c : cases) {
        HANDLE h = INVALID_HANDLE_VALUE;
        if (c.saveAs) {
            EXPECT_NE(0u, vt::NotAFileReason(vt::OpenUserFile(c.typed.c_str(), 0, &h)).size()) << c.typed;
        }
    }
    vt::RunUnixProgram(dir.Path(), "rm -f pipe.asm pty.asm zero.asm status.asm", dir.File("pipe.asm"), false);
}

// The windows' captions (the Window menu's names) shorten their paths to the frame's width: a
// frame narrowed or widened gives every window its caption again, as activating it does (each
// kept the one it had until it was activated).
TEST_F(Source, EveryCaptionFollowsTheFramesWidth)
{
    std::string folder = dir.Path();
    for (const char* part : {"\\deep", "\\speech", "\\alpha", "\\project"}) {
        folder += part;
        ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    }
    std::vector<std::string> paths = { folder + "\\first.asm", folder + "\\second.asm" };
    std::vector<CAsmIDEDoc*> docs;
    for (const std::string& path : paths) {
        ASSERT_TRUE(vt::WriteFileBytes(path, "NOP\r\n"));
        docs.push_back(Open(path));
        ASSERT_TRUE(docs.back());
    }
    auto caption = [&](CAsmIDEDoc* pDoc) {
        CString str;
        ViewOf(pDoc)->GetParentFrame()->GetWindowText(str);
        return std::string(str);
    };
    auto size = [&](int cx) {
        frame.p->SetWindowPos(nullptr, 0, 0, cx, 500, SWP_NOZORDER | SWP_NOACTIVATE);
        vt::PumpMessages();
        std::vector<std::string> v;
        for (CAsmIDEDoc* pDoc : docs)
            v.push_back(caption(pDoc));
        return v;
    };
    // What each window shows once it is activated at the frame's width now.
    auto activated = [&] {
        std::vector<std::string> v;
        for (CAsmIDEDoc* pDoc : docs) {
            frame.p->MDIActivate(ViewOf(pDoc)->GetParentFrame());
            vt::PumpMessages();
            v.push_back(caption(pDoc));
        }
        return v;
    };
    const std::vector<std::string> wide = size(::GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(activated(), wide);
    const std::vector<std::string> narrow = size(200);
    for (size_t i = 0; i < docs.size(); i++)
        EXPECT_LT(narrow[i].size(), wide[i].size()) << narrow[i] << " shortened for the narrow frame";
    EXPECT_EQ(activated(), narrow);
    EXPECT_EQ(wide, size(::GetSystemMetrics(SM_CXSCREEN))) << "longer again";
    // Window > Cascade at one width, then a wider frame: the cascaded windows keep their size,
    // and each caption's text still fits its title bar beside the icon and the three buttons
    // (the title bar draws no more: a longer text lost its file's name at the right), ending
    // with the file's name, as it reads when activated at that width.
    size(560);
    frame.Command(ID_WINDOW_CASCADE);
    vt::PumpMessages();
    const std::vector<std::string> widened = size(1300);
    NONCLIENTMETRICSA ncm = {};
    ncm.cbSize = sizeof ncm;
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof ncm, &ncm, 0));
    HFONT hCaption = CreateFontIndirectA(&ncm.lfCaptionFont);
    HDC hDC = CreateCompatibleDC(nullptr);
    HGDIOBJ hOld = SelectObject(hDC, hCaption);
    for (size_t i = 0; i < docs.size(); i++) {
        CRect rc;
        ViewOf(docs[i])->GetParentFrame()->GetWindowRect(&rc);
        const int room = rc.Width() - 2 * GetSystemMetrics(SM_CXFRAME) - GetSystemMetrics(SM_CXSMICON) -
                         3 * GetSystemMetrics(SM_CXSIZE);
        SIZE text = {};
        GetTextExtentPoint32A(hDC, widened[i].c_str(), (int)widened[i].size(), &text);
        EXPECT_LE(text.cx, room) << widened[i];
        const std::string name = paths[i].substr(paths[i].rfind('\\'));
        EXPECT_EQ(name, widened[i].substr(widened[i].size() - std::min(widened[i].size(), name.size())))
            << widened[i];
    }
    SelectObject(hDC, hOld);
    DeleteDC(hDC);
    DeleteObject(hCaption);
    EXPECT_EQ(activated(), widened);
}

TEST(LineColors, LinesOutsideTheListGiveTheDefault)
{
    C_IDEEdit edit;
    edit.Initialize();
    edit.ResetLineColors();
    EXPECT_EQ(edit.GetLineCount(), edit.m_BackColors.GetCount());
    edit.m_BackColors.SetSize(3);
    edit.m_TextColors.SetSize(3);
    struct Case {
        int line;
        bool inside;
    };
    for (Case c : {Case{0, false}, Case{1, true}, Case{3, true}, Case{4, false}, Case{-1, false}}) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(0u, edit.SetLineBackColor(c.line, RGB(1, 2, 3)));
        EXPECT_EQ(c.inside, !!edit.HasLineBackColor(c.line));
        EXPECT_EQ(c.inside ? RGB(1, 2, 3) : RGB(255, 255, 255), edit.GetLineBackColor(c.line));
        EXPECT_FALSE(edit.HasLineTextColor(c.line));
        EXPECT_EQ(0u, edit.GetLineTextColor(c.line));
    }
    EXPECT_EQ(RGB(1, 2, 3), edit.SetLineBackColor(1, RGB(9, 9, 9)));
    edit.ClearLineColors();
    EXPECT_FALSE(edit.HasLineBackColor(1));
    EXPECT_EQ(3, edit.m_BackColors.GetCount());
}

} // namespace

namespace {

// A save that rewrote line ends reloads the text: build records tied to the
// old lines are cut, not left pointing at freed lines.
TEST_F(Source, AReloadCutsTheBuildRecordsTiedToTheOldLines)
{
    std::string path = dir.Write("tied.asm", "one\ntwo\n");
    CAsmIDEDoc* pDoc = Open(path);
    ASSERT_TRUE(pDoc);
    tagMessageRecord rec = {};
    C_IDELineTies& ties = frame.p->GetProjectWnd()->GetLineTies();
    ties.Tie(&rec, &pDoc->m_Edit, pDoc->m_Edit.GetLine(2));
    C_IDELineTies::Entry tie;
    ASSERT_TRUE(ties.Find(&rec, &tie));
    ASSERT_TRUE(pDoc->DoFileSave());
    EXPECT_FALSE(ties.Find(&rec, &tie));
}

// A marked line that editing took out of the store is forgotten: its node
// is not written (here it is kept alive to see that), the others are cleared.
TEST(BreakMarks, AMarkWhoseLineLeftTheStoreIsForgottenUntouched)
{
    vt::TempDir dir;
    C_IDEEdit edit;
    edit.Initialize();
    ASSERT_EQ(0, edit.LoadFile(dir.Write("m.asm", "a\r\nb\r\nc\r\n").c_str()));
    C_IDEBreakLineMapList list(&edit, nullptr, "m.asm");
    TWKEditLine* p1 = edit.GetLine(1);
    TWKEditLine* p2 = edit.GetLine(2);
    list.AddMark(1, p1, 2);
    list.AddMark(2, p2, 1);
    EXPECT_EQ(2, GetLineBreakState(p1));
    EXPECT_EQ(1, GetLineBreakState(p2));
    EXPECT_TRUE(list.FindMark(2, nullptr));

    TWKEdit::UnlinkLine(p2);
    TWKEdit::RenumberLines(edit.GetFirstLine());
    p2->dwFlags |= LINE_BOOKMARK;
    WORD wFlags = p2->dwFlags;
    EXPECT_FALSE(list.ToggleBreakpointEnable(2));   // no emulator: nothing changes
    list.RemoveAllMarks();
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(0, GetLineBreakState(p1));
    EXPECT_EQ(wFlags, p2->dwFlags);
    TWKEdit::FreeLine(p2);

    // Setting a state keeps the other flag bits.
    p1->dwFlags = LINE_BOOKMARK;
    SetLineBreakState(p1, 3);
    EXPECT_EQ(3, GetLineBreakState(p1));
    SetLineBreakState(p1, 0);
    EXPECT_EQ((WORD)LINE_BOOKMARK, p1->dwFlags);
}

} // namespace
