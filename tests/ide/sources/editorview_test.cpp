// The source views on a real frame: the font's character set, the status
// pane, the title, the save point the title and the modified flag follow on
// every save path, column mode, the context menu, Save All and print preview.
#include "tests/ide/sources/sourcedoc_fixture.h"
#include "afx/print.h"
#include "ide/sources/IDEBreakLineMap.h"
#include "tests/harness/sample_copy.h"
#include <functional>

namespace {

using Views = vt::SourceFixture;

std::string Shortened(const std::string& path)
{
    CString s = path.c_str();
    ShortenPathToWidth(s, 4);
    return (LPCSTR)s;
}

vt::CTestCmdUI UpdateOf(CCmdTarget* p, UINT nID)
{
    vt::CTestCmdUI ui;
    ui.m_nID = nID;
    ui.DoUpdate(p, FALSE);
    return ui;
}

// The texts a metafile's records draw, in their order.
int CALLBACK CollectTexts(HDC, HANDLETABLE*, const ENHMETARECORD* pRec, int, LPARAM lParam)
{
    auto& texts = *reinterpret_cast<std::vector<std::string>*>(lParam);
    if (pRec->iType == EMR_EXTTEXTOUTW) {
        auto* r = reinterpret_cast<const EMREXTTEXTOUTW*>(pRec);
        auto* w = reinterpret_cast<const WCHAR*>(reinterpret_cast<const BYTE*>(r) + r->emrtext.offString);
        std::string s;
        for (DWORD i = 0; i < r->emrtext.nChars; i++)
            s += (char)w[i];
        texts.push_back(s);
    } else if (pRec->iType == EMR_EXTTEXTOUTA) {
        auto* r = reinterpret_cast<const EMREXTTEXTOUTA*>(pRec);
        texts.emplace_back(reinterpret_cast<const char*>(r) + r->emrtext.offString, r->emrtext.nChars);
    }
    return 1;
}

TEST(ViewFont, TheCharacterSetFollowsTheSystemLanguage)
{
    struct Case {
        const char* language;
        int charset;
    };
    for (Case c : {Case{"0411", SHIFTJIS_CHARSET}, Case{"0409", ANSI_CHARSET}, Case{"0412", ANSI_CHARSET},
                   Case{"", ANSI_CHARSET}, Case{"411", ANSI_CHARSET}}) {
        EXPECT_EQ(c.charset, C_IDEEditView::CharSetForLanguage(c.language)) << c.language;
    }
}

// The store's one save point: the Save command, the close question's save
// and a save that normalised line ends all move it, so undoing back to it
// clears " *" and undoing past it sets it again.
// The gutter's arrows at the views' line heights (15 pixels in the sources' face, 13 in the
// listing's and the output's, 20 where the insets were made for): the fill shows as a shaft a
// third of the line high at least and a head over it, never a dash of the outline alone.
TEST(GutterArrows, KeepTheirShapeAtEveryLineHeight)
{
    const COLORREF fill = RGB(128, 128, 255);
    for (int h : { 13, 15, 20 }) {
        for (bool pointer : { true, false }) {
            const int w = 20;
            BITMAPINFO bi = {};
            bi.bmiHeader = { sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB };
            void* bits = nullptr;
            HDC dc = CreateCompatibleDC(nullptr);
            HBITMAP bitmap = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
            HGDIOBJ old = SelectObject(dc, bitmap);
            RECT rc = { 0, 0, w, h };
            FillRect(dc, &rc, (HBRUSH)GetStockObject(WHITE_BRUSH));
            if (pointer)
                DrawGutterPointer(dc, rc, 7, fill);
            else
                DrawGutterArrow(dc, rc, 7, fill);
            GdiFlush();
            auto filled = [&](int x, int y) {
                DWORD p = static_cast<const DWORD*>(bits)[y * w + x] & 0xFFFFFF;
                return p == ((DWORD)GetRValue(fill) << 16 | (DWORD)GetGValue(fill) << 8 | GetBValue(fill));
            };
            int shaftRows = 0, headRows = 0;
            for (int y = 0; y < h; y++) {
                shaftRows += filled(3, y);
                headRows += filled(w - (pointer ? 4 : 8), y);
            }
            EXPECT_GE(shaftRows, h / 3 - 2) << h << (pointer ? " pointer" : " arrow");
            // The pointer's tip narrows from the shaft; the arrow's head stands over the whole line.
            EXPECT_GE(headRows, pointer ? 1 : shaftRows) << h << (pointer ? " pointer" : " arrow");
            SelectObject(dc, old);
            DeleteObject(bitmap);
            DeleteDC(dc);
        }
    }
}

// A caption's path is shortened to a quarter of the frame's width wherever the frame lies: on
// the right half of the screen as on the left.
TEST_F(Views, ACaptionsPathIsShortenedToTheFramesWidthWhereverItLies)
{
    const std::string path = "C:\\" + std::string(60, 'f') + "\\" + std::string(60, 'g') + "\\main.asm";
    CRect rc;
    frame.p->GetWindowRect(&rc);
    std::vector<std::string> seen;
    for (int left : { 0, 900 }) {
        frame.p->SetWindowPos(nullptr, left, 0, 0, 0, SWP_NOZORDER | SWP_NOSIZE | SWP_NOACTIVATE);
        seen.push_back(Shortened(path));
    }
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_NE(path, seen[0]);
    EXPECT_NE(std::string::npos, seen[0].find("main.asm")) << seen[0];
    HDC dc = CreateCompatibleDC(nullptr);
    RECT text = {};
    DrawTextA(dc, seen[1].c_str(), -1, &text, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    DeleteDC(dc);
    EXPECT_LE(text.right, rc.Width() / 4) << seen[1];
}

// Two windows whose paths differ only in a folder far up, which the shortening would take out of
// both ("C:\\...\\main.asm"), keep that folder in their captions: each reads apart, from the
// second's opening on.
TEST_F(Views, CaptionsOfPathsApartFarUpKeepTheFolderThatTellsThemApart)
{
    const std::string deep = std::string(40, 'd') + "\\";
    std::vector<std::string> paths;
    for (const char* folder : { "one", "two" }) {
        ASSERT_TRUE(CreateDirectoryA(dir.File(folder).c_str(), nullptr));
        ASSERT_TRUE(CreateDirectoryA(dir.File(std::string(folder) + "\\" + deep).c_str(), nullptr));
        paths.push_back(dir.Write(std::string(folder) + "\\" + deep + "main.asm", "x\r\n"));
    }
    ASSERT_EQ(Shortened(paths[0]), Shortened(paths[1])) << "the paths shorten alike";
    CAsmIDEDoc* pFirst = Open(paths[0]);
    CAsmIDEDoc* pSecond = Open(paths[1]);
    ASSERT_TRUE(pFirst && pSecond);
    const std::string first = (LPCSTR)pFirst->GetTitle(), second = (LPCSTR)pSecond->GetTitle();
    EXPECT_NE(first, second);
    EXPECT_NE(std::string::npos, first.find("\\one\\")) << first;
    EXPECT_NE(std::string::npos, second.find("\\two\\")) << second;
    for (const std::string& title : { first, second })
        EXPECT_EQ("main.asm", title.substr(title.size() - 8)) << title;
}

TEST_F(Views, UndoToTheSavedStateClearsTheMarkOnEverySavePath)
{
    std::string path = dir.Write("m.txt", "abc\r\ndef\r\n");
    CAsmIDEDoc* pDoc = Open(path);
    ASSERT_TRUE(pDoc);
    C_IDEEditorView* pView = ViewOf(pDoc);
    std::string title = Shortened(path);
    EXPECT_EQ(title, (LPCSTR)pDoc->GetTitle());
    Type(pView, "x");
    EXPECT_EQ(title + " *", (LPCSTR)pDoc->GetTitle());

    // Saved through the close question.
    answerer.Queue(vt::ModalAnswer{IDYES});
    ASSERT_TRUE(pDoc->SaveModified());
    EXPECT_EQ("xabc\r\ndef\r\n", vt::ReadFileBytes(path));
    EXPECT_FALSE(pDoc->IsModified());
    EXPECT_EQ(title, (LPCSTR)pDoc->GetTitle());
    // The question box had the focus; the user clicks back into the view.
    pView->SetFocus();
    ASSERT_TRUE(pView->IsActive());

    // Typing on one line is one undo step: the next edits go to other lines.
    pView->GoToLine(2);
    Type(pView, "y");
    ASSERT_TRUE(pDoc->IsModified());
    pView->SendMessage(WM_COMMAND, ID_EDIT_UNDO);
    EXPECT_FALSE(pDoc->IsModified());
    EXPECT_EQ(title, (LPCSTR)pDoc->GetTitle());
    pView->SendMessage(WM_COMMAND, ID_EDIT_UNDO);
    EXPECT_TRUE(pDoc->IsModified());
    EXPECT_EQ(title + " *", (LPCSTR)pDoc->GetTitle());
    pView->SendMessage(WM_COMMAND, ID_EDIT_REDO);
    EXPECT_FALSE(pDoc->IsModified());
    EXPECT_EQ(title, (LPCSTR)pDoc->GetTitle());

    // The Save command.
    pView->GoToLine(2);
    Type(pView, "z");
    pView->SendMessage(WM_COMMAND, ID_FILE_SAVE);
    std::string saved = vt::ReadFileBytes(path);
    EXPECT_NE(std::string::npos, saved.find('z'));
    EXPECT_FALSE(pDoc->IsModified());
    pView->GoToLine(1);
    Type(pView, "w");
    pView->SendMessage(WM_COMMAND, ID_EDIT_UNDO);
    EXPECT_FALSE(pDoc->IsModified());
    pView->SendMessage(WM_COMMAND, ID_EDIT_UNDO);
    EXPECT_TRUE(pDoc->IsModified());
    EXPECT_EQ(saved, vt::ReadFileBytes(path));
    EXPECT_EQ(1u, answerer.Count());   // the close question
}

// The save before a build (the sample saves project files without asking)
// moves the same mark.
TEST_F(Views, TheSaveBeforeABuildMovesTheMarkToo)
{
    vt::SampleCopy sample;
    ASSERT_TRUE(frame.p->InitProjectManager());
    ASSERT_TRUE(frame.p->OpenProject(sample.Project().c_str()));
    std::string path = sample.Folder() + "main.asm";
    CAsmIDEDoc* pDoc = Open(path);
    ASSERT_TRUE(pDoc);
    C_IDEEditorView* pView = ViewOf(pDoc);
    pView->SetFocus();
    Type(pView, "x");
    ASSERT_TRUE(frame.p->SaveModifiedDocuments());
    EXPECT_EQ('x', vt::ReadFileBytes(path)[0]);
    EXPECT_FALSE(pDoc->IsModified());
    pView->SetFocus();
    pView->GoToLine(2);
    Type(pView, "y");
    pView->SendMessage(WM_COMMAND, ID_EDIT_UNDO);
    EXPECT_FALSE(pDoc->IsModified());
    pView->SendMessage(WM_COMMAND, ID_EDIT_UNDO);
    EXPECT_TRUE(pDoc->IsModified());
    EXPECT_EQ(0u, answerer.Count()) << answerer.Last().text;
    pDoc->m_Edit.SetModified(FALSE);
    pDoc->OnCloseDocument();
    frame.p->CloseProject(FALSE);
}

TEST_F(Views, ASaveThatNormalisedLineEndsLeavesTheDocumentUnmodified)
{
    std::string path = dir.Write("lf.txt", "one\ntwo\n");
    CAsmIDEDoc* pDoc = Open(path);
    ASSERT_TRUE(pDoc);
    C_IDEEditorView* pView = ViewOf(pDoc);
    Type(pView, "x");
    pView->SendMessage(WM_COMMAND, ID_FILE_SAVE);
    EXPECT_EQ("xone\r\ntwo\r\n", vt::ReadFileBytes(path));
    EXPECT_FALSE(pDoc->IsModified());
    EXPECT_EQ(Shortened(path), (LPCSTR)pDoc->GetTitle());
    // The caret stayed where it was, on a line of the reloaded text.
    EXPECT_EQ(1, pView->m_nCaretLine);
    EXPECT_EQ(pDoc->m_Edit.GetFirstLine(), pView->m_pCaretLine);
}

// The file's bytes as the store holds them, line ends included.
std::string Held(TWKEdit& edit)
{
    std::string s;
    for (TWKEditLine* p = edit.GetFirstLine(); p; p = p->pNext)
        s.append(p->pText ? p->pText : "", p->pText ? (size_t)p->nLength : 0);
    return s;
}

// A reload after an outside change starts the log afresh: Undo and Redo do not reach the edits
// made before it. The reload is itself one step, which gives back the text shown before it,
// saved or not, as a text that is not the file's. What is typed afterwards is undone back to
// the file's text.
TEST_F(Views, UndoAndRedoReachAcrossAReloadOnlyToTheTextItReplaced)
{
    vt::SampleCopy sample;
    const std::string path = sample.Folder() + "main.asm";
    struct Case {
        const char* name;
        std::function<void(C_IDEEditorView*)> edit;
        bool save;
        std::function<std::string(const std::string&)> outside;   // from the file's bytes
    };
    const Case cases[] = {
        { "a comment line saved, a line appended outside",
          [](C_IDEEditorView* v) {
              v->SendMessage(WM_COMMAND, ID_TWK_BOTTOMOFFILE);
              Type(v, "\r; a comment");
          },
          true, [](const std::string& s) { return s + "extra:  NOP\r\n"; } },
        { "lines typed on and saved, the file made shorter",
          [](C_IDEEditorView* v) {
              v->GoToLine(20);
              Type(v, "x");
              v->GoToLine(21);
              Type(v, "    ; end");
          },
          true, [](const std::string& s) { return s.substr(0, s.find("loop:")); } },
        { "a column block deleted, the file made shorter",
          [](C_IDEEditorView* v) {
              TWKEdit* e = v->GetEdit();
              TWKEditPos from = { e->GetLine(8), 8 }, to = { e->GetLine(14), 11 };
              v->SetSelection(&from, &to, TRUE);
              v->SendMessage(WM_COMMAND, ID_EDIT_CLEAR);
          },
          false, [](const std::string&) { return std::string("; one line\r\n"); } },
        { "unsaved typing, a top line inserted outside",
          [](C_IDEEditorView* v) {
              v->GoToLine(2);
              Type(v, "xyz");
          },
          false, [](const std::string& s) { return "; top\n" + s; } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(vt::WriteFileBytes(path, vt::ReadFileBytes(vt::ShippedSample() + "\\main.asm")));
        CAsmIDEDoc* pDoc = Open(path);
        ASSERT_TRUE(pDoc);
        C_IDEEditorView* pView = ViewOf(pDoc);
        pView->SetFocus();
        c.edit(pView);
        ASSERT_TRUE(pDoc->IsModified());
        if (c.save) {
            pView->SendMessage(WM_COMMAND, ID_FILE_SAVE);
            ASSERT_FALSE(pDoc->IsModified());
        }
        const std::string before = Held(pDoc->m_Edit);
        vt::WriteOutside(path, c.outside(vt::ReadFileBytes(path)));
        const std::string disk = vt::ReadFileBytes(path);
        const size_t nBoxes = answerer.Count();
        answerer.Queue(vt::ModalAnswer{IDYES});
        frame.p->RefreshDocuments();
        ASSERT_EQ(nBoxes + 1, answerer.Count());
        ASSERT_EQ(disk, Held(pDoc->m_Edit));
        pView->SetFocus();
        ASSERT_TRUE(pView->IsActive());
        const std::string title = (LPCSTR)pDoc->GetTitle();
        EXPECT_NE(0, UpdateOf(pView, ID_EDIT_UNDO).nEnabled);
        pView->SendMessage(WM_COMMAND, ID_EDIT_UNDO);
        EXPECT_EQ(before, Held(pDoc->m_Edit));
        EXPECT_TRUE(pDoc->IsModified());
        EXPECT_NE(title, (LPCSTR)pDoc->GetTitle());
        EXPECT_EQ(0, UpdateOf(pView, ID_EDIT_UNDO).nEnabled);
        pView->SendMessage(WM_COMMAND, ID_EDIT_REDO);
        EXPECT_EQ(disk, Held(pDoc->m_Edit));
        EXPECT_FALSE(pDoc->IsModified());
        EXPECT_EQ(title, (LPCSTR)pDoc->GetTitle());
        EXPECT_EQ(0, UpdateOf(pView, ID_EDIT_REDO).nEnabled);
        // Typing after the reload goes back to the file's text, and no further than the reload.
        pView->GoToLine(1);
        Type(pView, "q");
        EXPECT_TRUE(pDoc->IsModified());
        pView->SendMessage(WM_COMMAND, ID_EDIT_UNDO);
        EXPECT_EQ(disk, Held(pDoc->m_Edit));
        EXPECT_FALSE(pDoc->IsModified());
        pView->SendMessage(WM_COMMAND, ID_EDIT_UNDO);
        EXPECT_EQ(before, Held(pDoc->m_Edit));
        EXPECT_TRUE(pDoc->IsModified());
        for (int redo = 0; redo < 3; redo++)
            pView->SendMessage(WM_COMMAND, ID_EDIT_REDO);
        EXPECT_EQ("q" + disk, Held(pDoc->m_Edit));
        pDoc->m_Edit.SetModified(FALSE);
        pDoc->OnCloseDocument();
        vt::PumpMessages();
    }
    EXPECT_EQ(4u, answerer.Count());

    // A save that wrote the LF file with CR LF reads back the text the user has: its
    // Undo still takes the typing back.
    ASSERT_TRUE(vt::WriteFileBytes(path, "one\ntwo\n"));
    CAsmIDEDoc* pDoc = Open(path);
    ASSERT_TRUE(pDoc);
    C_IDEEditorView* pView = ViewOf(pDoc);
    pView->SetFocus();
    Type(pView, "x");
    pView->SendMessage(WM_COMMAND, ID_FILE_SAVE);
    ASSERT_EQ("xone\r\ntwo\r\n", vt::ReadFileBytes(path));
    pView->SendMessage(WM_COMMAND, ID_EDIT_UNDO);
    EXPECT_EQ("one\r\ntwo\r\n", Held(pDoc->m_Edit));
    EXPECT_TRUE(pDoc->IsModified());
    pView->SendMessage(WM_COMMAND, ID_EDIT_REDO);
    EXPECT_EQ("xone\r\ntwo\r\n", Held(pDoc->m_Edit));
    EXPECT_FALSE(pDoc->IsModified());
}

TEST_F(Views, ColumnModeStaysOnAfterTheSelectionIsCleared)
{
    CAsmIDEDoc* pDoc = Open(dir.Write("c.txt", "abcd\r\nefgh\r\n"));
    ASSERT_TRUE(pDoc);
    C_IDEEditorView* pView = ViewOf(pDoc);
    EXPECT_EQ(0, UpdateOf(pView, ID_EDIT_COLUMN_MODE).nChecked);
    pView->SendMessage(WM_COMMAND, ID_EDIT_COLUMN_MODE);
    EXPECT_EQ(1, UpdateOf(pView, ID_EDIT_COLUMN_MODE).nChecked);
    pView->SendMessage(WM_COMMAND, ID_TWK_SELECTALL);
    pView->ClearSelection(TRUE);
    EXPECT_EQ(2, static_cast<C_IDEEditView*>(pView)->m_nSelMode);
    EXPECT_EQ(1, UpdateOf(pView, ID_EDIT_COLUMN_MODE).nChecked);
    pView->SendMessage(WM_COMMAND, ID_EDIT_COLUMN_MODE);
    EXPECT_EQ(0, UpdateOf(pView, ID_EDIT_COLUMN_MODE).nChecked);
    EXPECT_EQ(1, static_cast<C_IDEEditView*>(pView)->m_nSelMode);
}

TEST_F(Views, TheContextMenuIsTheEditPopupWithTheDebuggerItems)
{
    CAsmIDEDoc* pDoc = Open(dir.Write("m.asm", "nop\r\nnop\r\n"));
    ASSERT_TRUE(pDoc);
    C_IDEEditorView* pView = ViewOf(pDoc);
    CMenu menu;
    CMenu* pPopup = nullptr;
    ASSERT_TRUE(pView->BuildEditorMenu(menu, &pPopup));
    std::vector<int> ids = vt::MenuIDs(pPopup->m_hMenu);
    ASSERT_GE(ids.size(), 8u);
    EXPECT_EQ(std::vector<int>({ID_DEBUG_TOGGLE_BREAKPOINT, ID_DEBUG_ENABLE_BREAKPOINT, 0}),
              std::vector<int>(ids.begin(), ids.begin() + 3));
    EXPECT_EQ(std::vector<int>({0, ID_TWK_TOGGLEBOOKMARK, 0, ID_DEBUG_VIEW_DISASSEMBLY}),
              std::vector<int>(ids.end() - 4, ids.end()));
    EXPECT_NE(ids.end(), std::find(ids.begin(), ids.end(), ID_EDIT_FIND));   // the "&Edit" popup's own items
    char text[64] = "";
    pPopup->GetMenuString(0, text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ("Toggle Brea&kpoint\tF9", text);
    pPopup->GetMenuString(1, text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ("Ena&ble Breakpoint", text);
    pPopup->GetMenuString((UINT)ids.size() - 3, text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ("Toggle Book&Mark", text);
    menu.DestroyMenu();

    // An enabled breakpoint on the caret line offers Disable.
    SetLineBreakState(pView->m_pCaretLine, 2);
    CMenu menu2;
    ASSERT_TRUE(pView->BuildEditorMenu(menu2, &pPopup));
    pPopup->GetMenuString(1, text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ("Disa&ble Breakpoint", text);
    menu2.DestroyMenu();
    SetLineBreakState(pView->m_pCaretLine, 0);

    // Without an emulator that has breakpoints the debugger's items stay disabled.
    for (UINT nID : {ID_DEBUG_TOGGLE_BREAKPOINT, ID_DEBUG_ENABLE_BREAKPOINT, ID_DEBUG_VIEW_DISASSEMBLY})
        EXPECT_EQ(0, UpdateOf(pView, nID).nEnabled) << nID;
}

TEST_F(Views, SaveAllSavesEveryTextDocument)
{
    std::string a = dir.Write("a.txt", "a\r\n"), b = dir.Write("b.txt", "b\r\n");
    CAsmIDEDoc* pA = Open(a);
    CAsmIDEDoc* pB = Open(b);
    ASSERT_TRUE(pA && pB);
    Type(ViewOf(pA), "1");
    Type(ViewOf(pB), "2");
    ViewOf(pB)->SendMessage(WM_COMMAND, ID_FILE_SAVE_ALL);
    EXPECT_EQ("1a\r\n", vt::ReadFileBytes(a));
    EXPECT_EQ("2b\r\n", vt::ReadFileBytes(b));
    EXPECT_FALSE(pA->IsModified());
    EXPECT_FALSE(pB->IsModified());
}

TEST_F(Views, PrintPreviewOpensAndClosesThroughItsCloseCommand)
{
    CAsmIDEDoc* pDoc = Open(dir.Write("p.txt", "print me\r\n"));
    ASSERT_TRUE(pDoc);
    C_IDEEditorView* pView = ViewOf(pDoc);
    CFrameWnd* pChild = pView->GetParentFrame();
    answerer.SetDefault(IDOK);
    pView->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
    vt::PumpMessages();
    CView* pPreview = pChild->GetActiveView();
    ASSERT_NE(nullptr, pPreview) << answerer.Count();
    ASSERT_TRUE(pPreview->IsKindOf(RUNTIME_CLASS(CPreviewView))) << (answerer.Count() ? answerer.Last().text : "");
    // Maximised and restored, the document window keeps its preview over its whole client area.
    for (bool bMaximise : { true, false }) {
        SCOPED_TRACE(bMaximise);
        auto* pMDIChild = dynamic_cast<CMDIChildWnd*>(pChild);
        ASSERT_TRUE(pMDIChild);
        if (bMaximise)
            pMDIChild->MDIMaximize();
        else
            pMDIChild->MDIRestore();
        vt::PumpMessages();
        ASSERT_EQ(pPreview, pChild->GetActiveView());
        ASSERT_TRUE(::IsWindow(pPreview->m_hWnd));
        CRect rcClient, rcPreview;
        pChild->GetClientRect(&rcClient);
        pPreview->GetClientRect(&rcPreview);
        EXPECT_EQ(rcClient.Size(), rcPreview.Size());
    }
    pPreview->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_CLOSE);
    vt::PumpMessages();
    EXPECT_EQ(pView, pChild->GetActiveView());
    int nViews = 0;
    for (POSITION pos = pDoc->GetFirstViewPosition(); pos; pDoc->GetNextView(pos))
        nViews++;
    EXPECT_EQ(1, nViews);
}

// Print Preview asked for again through the frame (its menu item, its toolbar button) while a
// preview is shown: the one shown stays alone, the document keeps its views and the window its
// title. The preview has the keyboard: Page Down and Page Up turn its pages, Escape ends it.
TEST_F(Views, PrintPreviewAskedAgainKeepsTheOneShownWhichTakesThePageKeys)
{
    std::string text;
    for (int i = 1; i <= 400; i++)
        text += "line " + std::to_string(i) + "\r\n";
    CAsmIDEDoc* pDoc = Open(dir.Write("long.txt", text));
    ASSERT_TRUE(pDoc);
    C_IDEEditorView* pView = ViewOf(pDoc);
    CFrameWnd* pChild = pView->GetParentFrame();
    answerer.SetDefault(IDOK);
    const auto titleOf = [](CWnd* p) {
        CString s;
        p->GetWindowText(s);
        return std::string((LPCSTR)s);
    };
    const std::string title = titleOf(pChild);
    const auto previews = [&] {
        std::vector<CPreviewView*> found;
        for (HWND h = ::GetWindow(pChild->m_hWnd, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT))
            if (CWnd* p = CWnd::FromHandlePermanent(h))
                if (p->IsKindOf(RUNTIME_CLASS(CPreviewView)))
                    found.push_back(static_cast<CPreviewView*>(p));
        return found;
    };
    const auto views = [&] {
        int n = 0;
        for (POSITION pos = pDoc->GetFirstViewPosition(); pos; pDoc->GetNextView(pos))
            n++;
        return n;
    };
    frame.p->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
    vt::PumpMessages();
    ASSERT_EQ(1u, previews().size()) << (answerer.Count() ? answerer.Last().text : "");
    CPreviewView* pPreview = previews()[0];
    ASSERT_GE(pPreview->m_pPreviewInfo->GetMaxPage(), 3u);
    // The view hidden under the preview passes the keyboard on to it.
    ::SetFocus(pView->m_hWnd);
    EXPECT_EQ(pPreview->m_hWnd, ::GetFocus());
    ::SetFocus(frame.hWnd);   // elsewhere: asked again, the preview takes it back
    for (int again = 0; again < 2; again++) {
        frame.p->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
        vt::PumpMessages();
        ASSERT_EQ(std::vector<CPreviewView*>{pPreview}, previews());
        EXPECT_EQ(pPreview, pChild->GetActiveView());
        EXPECT_EQ(2, views());
        EXPECT_EQ(title, titleOf(pChild));
        EXPECT_EQ(pPreview->m_hWnd, ::GetFocus());
    }
    // Keys as the program's loop sees them, from the window with the keyboard.
    const auto key = [&](UINT vk) {
        MSG msg = {::GetFocus(), WM_KEYDOWN, vk, 1, 0, {0, 0}};
        BOOL bTaken = AfxGetApp()->PreTranslateMessage(&msg);
        vt::PumpMessages();
        return bTaken;
    };
    const struct { UINT vk; UINT page; } steps[] = {
        {VK_NEXT, 2}, {VK_NEXT, 3}, {VK_PRIOR, 2}, {VK_PRIOR, 1}, {VK_PRIOR, 1}};
    for (const auto& step : steps) {
        EXPECT_TRUE(key(step.vk));
        EXPECT_EQ(step.page, pPreview->GetCurrentPage());
    }
    EXPECT_TRUE(key(VK_ESCAPE));
    EXPECT_TRUE(previews().empty());
    EXPECT_EQ(pView, pChild->GetActiveView());
    EXPECT_EQ(1, views());
}

// A new document typed into prints its header with the name it was made with: the title's
// modified mark is no part of the document's name.
TEST_F(Views, ANewDocumentsPrintedHeaderCarriesNoModifiedMark)
{
    CWinApp* pApp = AfxGetApp();
    pApp->WriteProfileString("PageSetup", "Header", "[&f]");
    pApp->WriteProfileString("PageSetup", "Footer", "");
    CAsmIDEDoc* pDoc = New();
    ASSERT_TRUE(pDoc);
    C_IDEEditorView* pView = ViewOf(pDoc);
    Type(pView, "x");
    ASSERT_STREQ(" *", pDoc->GetTitle().Right(2));
    HDC hEmf = ::CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
    CDC dc;
    dc.Attach(hEmf);
    CPrintInfo info;
    EXPECT_TRUE(pView->PrintTo(&dc, &info));
    dc.Detach();
    HENHMETAFILE hMeta = ::CloseEnhMetaFile(hEmf);
    std::vector<std::string> texts;
    ::EnumEnhMetaFile(nullptr, hMeta, CollectTexts, &texts, nullptr);
    ::DeleteEnhMetaFile(hMeta);
    pApp->WriteProfileString("PageSetup", "Header", nullptr);
    pApp->WriteProfileString("PageSetup", "Footer", nullptr);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ("[" + std::string((LPCSTR)pDoc->m_strFileName) + "]", texts[0]);
    pDoc->m_Edit.SetModified(FALSE);
}

} // namespace
