// Printing from the view flavour: pagination, header and footer texts,
// printing a selection and the Page Setup command. The print loop runs on a
// memory DC; each page is recorded in a metafile and its texts read back.
#include "tests/editor/window/window_fixture.h"
#include "afx/afxres.h"
#include "tests/harness/user_input.h"
#include <algorithm>
#include <vector>

// A document that holds only the store the test view prints. The DYNCREATE macros let MFC create
// the class from its runtime class.
class CPrintTestDoc : public CDocument
{
    DECLARE_DYNCREATE(CPrintTestDoc)
public:
    // The store that CPrintTestView::GetEdit hands to the printing code; the fixture sets its font
    // and text.
    TWKEdit m_edit;
};
IMPLEMENT_DYNCREATE(CPrintTestDoc, CDocument)

namespace {

// One text drawn on a page, read back from the metafile: the y of its reference point and its
// characters.
struct Text
{
    int y;
    std::string s;
};
using Page = std::vector<Text>;

// EnumEnhMetaFile callback: lParam is the Page being filled. Each text record becomes one Text,
// and every other record type is skipped. Returning 1 keeps the enumeration going to the last
// record.
int CALLBACK CollectTexts(HDC, HANDLETABLE*, const ENHMETARECORD* pRec, int, LPARAM lParam)
{
    Page& page = *reinterpret_cast<Page*>(lParam);
    if (pRec->iType == EMR_EXTTEXTOUTW)
    {
        auto* r = reinterpret_cast<const EMREXTTEXTOUTW*>(pRec);
        // offString counts from the start of the record, not from emrtext, so the string is found
        // from the record's first byte.
        auto* w = reinterpret_cast<const WCHAR*>(reinterpret_cast<const BYTE*>(r) + r->emrtext.offString);
        std::string s;
        for (DWORD i = 0; i < r->emrtext.nChars; i++)
            s += (char)w[i];
        // The reference point's y is the page coordinate that OnPrint later sorts the texts by.
        page.push_back({r->emrtext.ptlReference.y, s});
    }
    else if (pRec->iType == EMR_EXTTEXTOUTA)
    {
        auto* r = reinterpret_cast<const EMREXTTEXTOUTA*>(pRec);
        auto* a = reinterpret_cast<const char*>(r) + r->emrtext.offString;
        page.push_back({r->emrtext.ptlReference.y, std::string(a, r->emrtext.nChars)});
    }
    return 1;
}

// A view of its document's store that records what each page printed.
class CPrintTestView : public TWKEditView
{
public:
    // One Page per OnPrint call, in the order the print loop asked for them; the fixture's Print
    // empties it first.
    std::vector<Page> pages;
    bool record = true;   // false: prints onto the DC itself
    // Hands out the attached document's store, or NULL while the view has no document.
    TWKEdit* GetEdit() override
    {
        CPrintTestDoc* pDoc = static_cast<CPrintTestDoc*>(GetDocument());
        return pDoc ? &pDoc->m_edit : NULL;
    }
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override
    {
        // With recording off, the base class draws straight onto pDC, as the preview tests need,
        // and nothing is added to pages.
        if (!record)
        {
            TWKEditView::OnPrint(pDC, pInfo);
            return;
        }
        // A memory metafile referenced to the printing DC, so the page is measured in that DC's
        // units; a NULL rectangle lets GDI work out the bounds.
        HDC hEmf = ::CreateEnhMetaFileA(pDC->m_hDC, NULL, NULL, NULL);
        CDC dc;
        // The CDC only wraps the metafile DC so the base OnPrint can draw on it. Detaching before
        // CloseEnhMetaFile stops the CDC from deleting a handle that the close call owns.
        dc.Attach(hEmf);
        TWKEditView::OnPrint(&dc, pInfo);
        dc.Detach();
        // Closing turns the recording DC into a metafile handle that can be enumerated; the DC
        // itself is gone afterwards.
        HENHMETAFILE h = ::CloseEnhMetaFile(hEmf);
        Page page;
        ::EnumEnhMetaFile(NULL, h, CollectTexts, &page, NULL);
        ::DeleteEnhMetaFile(h);
        // Sorting by y puts the header first, the body rows in order and the footer last, which
        // Body relies on. stable_sort keeps texts on one row in drawing order.
        std::stable_sort(page.begin(), page.end(), [](const Text& a, const Text& b) { return a.y < b.y; });
        pages.push_back(page);
    }
};

// Writes the four PageSetup profile values the print code reads. In HeaderAndFooterTexts a time
// setting of 0 gives the file's time and 1 the current time.
void SetPageSetup(const char* header, const char* footer, int headerTime = 0, int footerTime = 0)
{
    CWinApp* pApp = AfxGetApp();
    pApp->WriteProfileString("PageSetup", "Header", header);
    pApp->WriteProfileString("PageSetup", "Footer", footer);
    pApp->WriteProfileInt("PageSetup", "HeaderTime", headerTime);
    pApp->WriteProfileInt("PageSetup", "FooterTime", footerTime);
}

// The fixture: a host window, a document the test deletes itself, the recording view as its pane,
// and a memory DC that the print loop draws on. HORZRES and VERTRES of that DC give the page size.
class EditPrint : public ::testing::Test
{
protected:
    CWnd host;
    CPrintTestDoc* pDoc = nullptr;
    CPrintTestView* pView = nullptr;
    CDC dc;

    void SetUp() override
    {
        // Profile values outlive a test, so each test starts from an empty header and footer.
        SetPageSetup("", "");
        host.CreateEx(0, AfxRegisterWndClass(0), "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 500, 400, NULL, NULL);
        pDoc = new CPrintTestDoc;
        // Otherwise MFC would delete the document when its view goes; TearDown deletes it, and the
        // two would delete it twice.
        pDoc->m_bAutoDelete = FALSE;
        // A fixed-pitch face at a fixed size makes every row the same height, and CharsPerRow's
        // average width the width of every character.
        pDoc->m_edit.m_strFontName = "Courier New";
        pDoc->m_edit.m_nFontSize = 10;
        CCreateContext ctx;
        ctx.m_pCurrentDoc = pDoc;
        pView = new CPrintTestView;
        // The create context attaches the view to pDoc.
        ASSERT_TRUE(pView->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), &host, AFX_IDW_PANE_FIRST, &ctx));
        // Called by hand because no frame sends the initial update.
        pView->OnInitialUpdate();
        // A NULL argument makes the memory DC compatible with the screen.
        ASSERT_TRUE(dc.CreateCompatibleDC(NULL));
    }
    void TearDown() override
    {
        host.DestroyWindow();   // the view goes with it
        // Deleted after the window, so the view never points at a freed document.
        delete pDoc;
    }
    // Replaces the store's text. InitView then rebuilds the view's line state, which pagination
    // reads.
    void SetText(const std::string& text)
    {
        vt::SetStoreText(&pDoc->m_edit, text);
        pView->InitView();
    }
    // Runs the print loop; returns the page count it announced.
    UINT Print()
    {
        pView->pages.clear();
        CPrintInfo info;
        pView->PrintTo(&dc, &info);
        return info.GetMaxPage();
    }
    // Page width in average characters of the view's font, less one. For example, HORZRES 1024 and
    // tmAveCharWidth 8 give 127.
    int CharsPerRow()
    {
        // The font is selected only for the measurement, and the old one is put back so the DC is
        // left as it was.
        HGDIOBJ old = ::SelectObject(dc.m_hDC, pView->GetFont()->GetSafeHandle());
        TEXTMETRICA tm = {};
        ::GetTextMetricsA(dc.m_hDC, &tm);
        ::SelectObject(dc.m_hDC, old);
        return ::GetDeviceCaps(dc.m_hDC, HORZRES) / tm.tmAveCharWidth - 1;
    }
    // Lines per page for the current settings (from a one-line run).
    int LinesPerPage()
    {
        SetText("x");
        Print();
        return pView->m_nPrintLinesPerPage;
    }
    // Drops the first text when there is a header and the last when there is a footer. For 5 texts
    // with both, indices 1 to 3 are kept. Adding to i, instead of subtracting from size, keeps an
    // empty page from wrapping the unsigned bound.
    static std::vector<std::string> Body(const Page& page, bool header, bool footer)
    {
        std::vector<std::string> out;
        for (size_t i = header ? 1 : 0; i + (footer ? 1 : 0) < page.size(); i++)
            out.push_back(page[i].s);
        return out;
    }
};

// What the window's own device context holds (its surface: other windows of tests running
// beside may cover it on the screen).
vt::Capture WindowPixels(HWND hwnd)
{
    // The client area is copied into a 32-bit top-down DIB. An empty bits vector comes back when
    // GetDIBits copies fewer rows than asked for.
    vt::Capture cap;
    RECT rc;
    ::GetClientRect(hwnd, &rc);
    HDC hdc = ::GetDC(hwnd);
    HDC mem = ::CreateCompatibleDC(hdc);
    HBITMAP bitmap = ::CreateCompatibleBitmap(hdc, rc.right, rc.bottom);
    HGDIOBJ old = ::SelectObject(mem, bitmap);
    ::BitBlt(mem, 0, 0, rc.right, rc.bottom, hdc, 0, 0, SRCCOPY);
    ::SelectObject(mem, old);
    // The negative height asks for top-down rows, so row 0 is the top of the window.
    BITMAPINFOHEADER bih = {sizeof bih, rc.right, -rc.bottom, 1, 32, BI_RGB};
    cap.bits.resize((size_t)rc.right * rc.bottom);
    // GetDIBits returns the number of scan lines copied; anything short of the full height leaves
    // the capture without bits.
    if (::GetDIBits(mem, bitmap, 0, rc.bottom, cap.bits.data(), (BITMAPINFO*)&bih, DIB_RGB_COLORS) == rc.bottom)
    {
        cap.cx = rc.right;
        cap.cy = rc.bottom;
        // The high byte of a BI_RGB pixel is not colour. Clearing it lets a pixel compare equal to
        // 0xFFFFFF for white.
        for (DWORD& p : cap.bits)
            p &= 0xFFFFFF;
    }
    else
        cap.bits.clear();
    ::DeleteObject(bitmap);
    ::DeleteDC(mem);
    ::ReleaseDC(hwnd, hdc);
    return cap;
}

std::string Lines(int from, int to)
{
    std::string s;
    for (int i = from; i <= to; i++)
        s += "line " + std::to_string(i) + (i < to ? "\r\n" : "");
    return s;
}

TEST_F(EditPrint, PaginationPlacesLinesRowsAndLongLines)
{
    const int lpp = LinesPerPage();
    const int cpr = CharsPerRow();
    // The cases below need a few rows on a page.
    ASSERT_GT(lpp, 4);

    // Short lines: full pages.
    SetText(Lines(1, 2 * lpp + 3));
    EXPECT_EQ(3u, Print());
    ASSERT_EQ(3u, pView->pages.size());
    // m_arrPageStarts holds the 1-based first line of each page.
    EXPECT_EQ((std::vector<UINT>{1, (UINT)lpp + 1, 2 * (UINT)lpp + 1}),
              std::vector<UINT>(pView->m_arrPageStarts.GetData(), pView->m_arrPageStarts.GetData() + 3));
    EXPECT_EQ("line 1", pView->pages[0][0].s);
    EXPECT_EQ((size_t)lpp, pView->pages[0].size());
    EXPECT_EQ("line " + std::to_string(2 * lpp + 3), pView->pages[2].back().s);

    // A line of two rows on the last row of page 1 moves to page 2.
    std::string text = Lines(1, lpp - 1) + "\r\n" + std::string(cpr + 5, 'w') + "\r\nafter";
    SetText(text);
    EXPECT_EQ(2u, Print());
    EXPECT_EQ((UINT)lpp, pView->m_arrPageStarts[1]);
    ASSERT_EQ(2u, pView->pages.size());
    EXPECT_EQ((size_t)lpp - 1, pView->pages[0].size());
    // Each wrapped row is printed as a text of its own.
    EXPECT_EQ((std::vector<std::string>{std::string(cpr, 'w'), "wwwww", "after"}), Body(pView->pages[1], false, false));

    // A line longer than a page goes on over the next pages.
    std::string longLine;
    // Row r of the long line is all letter 'A'+r%26, so a page's first text tells which row of the
    // line it starts at.
    for (int r = 0; r < lpp + 3; r++)
        longLine += std::string(cpr, (char)('A' + r % 26));
    SetText("first\r\n" + longLine + "\r\nlast");
    // "first" is left alone on page 1, and the long line fills page 2. Its last three rows and
    // "last" make the four texts of page 3.
    EXPECT_EQ(3u, Print());
    ASSERT_EQ(3u, pView->pages.size());
    EXPECT_EQ((std::vector<std::string>{"first"}), Body(pView->pages[0], false, false));
    EXPECT_EQ((size_t)lpp, pView->pages[1].size());
    EXPECT_EQ(std::string(cpr, 'A'), pView->pages[1][0].s);
    EXPECT_EQ(std::string(cpr, (char)('A' + lpp % 26)), pView->pages[2][0].s) << "page 3 starts inside the line";
    EXPECT_EQ(4u, pView->pages[2].size());
    EXPECT_EQ("last", pView->pages[2].back().s);
    // m_arrPageRows[2] is the row within its line where page 3 starts.
    EXPECT_EQ((UINT)lpp, pView->m_arrPageRows[2]);
}

TEST_F(EditPrint, HeaderAndFooterTakeTheirRowsAndTinyPagesPrintNothing)
{
    const int bare = LinesPerPage();
    // &p in the footer becomes the page number, as page 2's "Page: 2" shows.
    SetPageSetup("head", "Page: &p");
    const int framed = LinesPerPage();
    int h = pView->m_nPrintLineHeight;
    const int height = ::GetDeviceCaps(dc.m_hDC, VERTRES);
    EXPECT_EQ(height / h, bare);
    // The header and the footer each take a row plus two margins of h/4. With height 1000 and h
    // 20, each takes 30, leaving 940/20 = 47 lines against a bare 50.
    EXPECT_EQ((height - 2 * (h + 2 * (h / 4))) / h, framed) << "a margin each";
    // One line more than a framed page holds, so the last line goes alone onto page 2 between
    // header and footer.
    SetText(Lines(1, framed + 1));
    EXPECT_EQ(2u, Print());
    ASSERT_EQ(2u, pView->pages.size());
    EXPECT_EQ("head", pView->pages[1].front().s);
    EXPECT_EQ("Page: 2", pView->pages[1].back().s);
    EXPECT_EQ((std::vector<std::string>{"line " + std::to_string(framed + 1)}), Body(pView->pages[1], true, true));

    // Fewer than one line per page: no page at all.
    pDoc->m_edit.m_nFontSize = 600;
    SetText(Lines(1, 3));
    ASSERT_GT(pView->m_nLineHeight, ::GetDeviceCaps(dc.m_hDC, VERTRES) / 2);
    // No page is announced, so OnPrint is never called and nothing is recorded.
    EXPECT_EQ(0u, Print());
    EXPECT_EQ(0, pView->m_nPrintLinesPerPage);
    EXPECT_TRUE(pView->pages.empty());
}

TEST_F(EditPrint, TheSystemFontPaginatesWithThePrintersFont)
{
    LOGFONTA lf = {};
    ::GetObjectA(::GetStockObject(SYSTEM_FONT), sizeof lf, &lf);
    // The stock system font's face; with it the view is expected to make no printer font of its
    // own.
    pDoc->m_edit.m_strFontName = lf.lfFaceName;
    SetText(Lines(1, 5));
    EXPECT_EQ(1u, Print());
    EXPECT_EQ(nullptr, pView->m_hPrinterFont);
    TEXTMETRICA tm = {};
    ::GetTextMetricsA(dc.m_hDC, &tm);
    // Without a printer font the DC's current font, the system font of a new DC, sets the line
    // height.
    EXPECT_EQ(tm.tmHeight + tm.tmExternalLeading, pView->m_nPrintLineHeight);
    ASSERT_EQ(1u, pView->pages.size());
    EXPECT_EQ(5u, pView->pages[0].size());
}

TEST_F(EditPrint, HeaderAndFooterTexts)
{
    vt::TempDir dir;
    // The file's write time is set to yesterday noon, so its time cannot be confused with the
    // current one.
    std::string path = dir.Write("a.asm", "x");
    // Saved yesterday at noon.
    SYSTEMTIME st = {};
    ::GetLocalTime(&st);
    CTime noon(st.wYear, st.wMonth, st.wDay, 12, 0, 0);
    // 24*3600 seconds before today's noon.
    CTime yesterday(noon.GetTime() - 24 * 3600);
    FILETIME ftLocal = {}, ft = {};
    SYSTEMTIME sy = {};
    yesterday.GetAsSystemTime(sy);
    ::SystemTimeToFileTime(&sy, &ftLocal);
    ::LocalFileTimeToFileTime(&ftLocal, &ft);
    HANDLE hf = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, OPEN_EXISTING, 0, NULL);
    ::SetFileTime(hf, NULL, NULL, &ft);
    ::CloseHandle(hf);

    // FALSE keeps the path out of the recently used list.
    pDoc->SetPathName(path.c_str(), FALSE);
    SetText(Lines(1, 3));
    // &f is the document path and %c the locale's date and time; the header takes the file time
    // and the footer the current time.
    SetPageSetup("&f %c", "Page: &p", 0, 1);
    Print();
    ASSERT_EQ(1u, pView->pages.size());
    EXPECT_EQ(yesterday.GetTime(), pView->m_timeHeader.GetTime()) << "file time";
    EXPECT_EQ(path + " " + (LPCSTR)yesterday.Format("%c"), pView->pages[0].front().s);
    // Times from the clock are compared within 5 seconds.
    EXPECT_LE(std::abs((long long)(pView->m_timeFooter.GetTime() - CTime::GetCurrentTime().GetTime())), 5) << "system time";

    SetPageSetup("&f %c", "", 1, 0);
    Print();
    EXPECT_LE(std::abs((long long)(pView->m_timeHeader.GetTime() - CTime::GetCurrentTime().GetTime())), 5);
    EXPECT_EQ(path + " " + (LPCSTR)pView->m_timeHeader.Format("%c"), pView->pages[0].front().s);

    // The templates on their own.
    OEPageSetupDlg& d = pView->m_dlgPageSetup;
    // Only the first &p and the first &f are replaced, a NULL path gives nothing for &f, and a %
    // inside the path stays literal while the template's own %Y is formatted.
    struct Case { const char* what; const char* tmpl; const char* path; int page; std::string want; } cases[] = {
        {"page number", "Page: &p", "C:\\a.asm", 3, "Page: 3"},
        {"only the first &p", "&p of &p", "C:\\a.asm", 3, "3 of &p"},
        {"only the first &f", "&f|&f", "C:\\a.asm", 1, "C:\\a.asm|&f"},
        {"untitled: nothing for &f", "[&f]", NULL, 1, "[]"},
        {"a path holding %", "&f %Y", "C:\\100%done\\a%d.asm", 1,
         std::string("C:\\100%done\\a%d.asm ") + (LPCSTR)noon.Format("%Y")},
    };
    for (const Case& c : cases)
    {
        // The same template and arguments must give the same text as a header and as a footer.
        d.m_strHeader = c.tmpl;
        CString got;
        d.GetHeaderText(got, noon, c.path, c.page);
        EXPECT_EQ(c.want, (LPCSTR)got) << c.what;
        d.m_strFooter = c.tmpl;
        d.GetFooterText(got, noon, c.path, c.page);
        EXPECT_EQ(c.want, (LPCSTR)got) << c.what;
    }

    // An untitled document prints its title and the current time.
    CPrintTestDoc untitled;
    untitled.m_bAutoDelete = FALSE;
    untitled.SetTitle("Text7");
    pView->m_pDocument = &untitled;
    vt::SetStoreText(&untitled.m_edit, "x");
    pView->InitView();
    SetPageSetup("&f", "");
    Print();
    // The view is pointed back at the fixture's document before any ASSERT can return early.
    // Otherwise the view would be left pointing at a document destroyed at the end of the test.
    pView->m_pDocument = pDoc;
    pView->InitView();
    ASSERT_EQ(1u, pView->pages.size());
    EXPECT_EQ("Text7", pView->pages[0].front().s);
    EXPECT_LE(std::abs((long long)(pView->m_timeHeader.GetTime() - CTime::GetCurrentTime().GetTime())), 5);
}

TEST_F(EditPrint, ASelectionIsOfferedAndPrintsUpToItsEnd)
{
    SetText(Lines(1, 10));
    TWKEdit& e = pDoc->m_edit;
    pView->m_bSelection = TRUE;
    pView->m_pSelStartLine = e.GetLine(3);
    pView->m_nSelStartCol = 2;
    pView->m_pSelEndLine = e.GetLine(5);
    pView->m_nSelEndCol = 2;
    {
        // Answers the print dialog with Cancel; the flags set before the dialog showed are what is
        // checked.
        vt::ModalAnswerer answerer(IDCANCEL);
        CPrintInfo info;
        pView->OnPreparePrinting(&info);
        // With a selection the dialog offers it, and PD_SELECTION makes Selection the chosen
        // range.
        EXPECT_FALSE(info.m_pPD->m_pd.Flags & PD_NOSELECTION);
        EXPECT_TRUE(info.m_pPD->m_pd.Flags & PD_SELECTION);
    }
    // Set by hand, as if Selection had been chosen in the dialog.
    pView->m_bPrintSelection = TRUE;
    EXPECT_EQ(1u, Print());
    ASSERT_EQ(1u, pView->pages.size());
    // Partly selected first and last lines print whole.
    EXPECT_EQ((std::vector<std::string>{"line 3", "line 4", "line 5"}), Body(pView->pages[0], false, false));

    // A gutter click selects to column 0 of the next line: one line prints.
    pView->m_pSelStartLine = e.GetLine(3);
    pView->m_nSelStartCol = 0;
    pView->m_pSelEndLine = e.GetLine(4);
    pView->m_nSelEndCol = 0;
    pView->m_bPrintSelection = TRUE;
    Print();
    ASSERT_EQ(1u, pView->pages.size());
    EXPECT_EQ((std::vector<std::string>{"line 3"}), Body(pView->pages[0], false, false));

    // Choosing All prints every line.
    pView->m_bPrintSelection = FALSE;
    Print();
    EXPECT_EQ(10u, pView->pages[0].size());
    pView->m_bSelection = FALSE;
    // The pointers point into the store and are cleared with the flag.
    pView->m_pSelStartLine = pView->m_pSelEndLine = NULL;
}

// A CCmdUI that only records what the update handler asked for; -1 means Enable was never called.
struct EnableProbe : CCmdUI
{
    int enabled = -1;
    void Enable(BOOL bOn) override { enabled = bOn; }
};

TEST_F(EditPrint, PageSetupCommandWritesTheSettingsOnOkOnly)
{
    TWKEditCtrl ctrl;
    vt::CtrlHost ctrlHost(&ctrl);
    for (CWnd* pWnd : {(CWnd*)pView, (CWnd*)&ctrl})
    {
        SCOPED_TRACE(pWnd == pView ? "view" : "control");
        EnableProbe probe;
        probe.m_nID = ID_TWK_PAGESETUP;
        // FALSE keeps DoUpdate from disabling the command when no handler answers, so 1 can only
        // come from a handler.
        probe.DoUpdate(pWnd, FALSE);
        EXPECT_EQ(1, probe.enabled);

        CWinApp* pApp = AfxGetApp();
        pApp->WriteProfileString("PageSetup", "Header", NULL);
        vt::ModalAnswerer answerer(IDCANCEL);
        pWnd->SendMessage(WM_COMMAND, ID_TWK_PAGESETUP);
        ASSERT_EQ(1u, answerer.Count());
        EXPECT_EQ("Page Setup", answerer.Last().caption);
        EXPECT_STREQ("<none>", pApp->GetProfileString("PageSetup", "Header", "<none>"));

        // The next box is answered with OK. With the entry removed, the dialog then writes "&f
        // %c".
        answerer.Queue(IDOK);
        pWnd->SendMessage(WM_COMMAND, ID_TWK_PAGESETUP);
        ASSERT_EQ(2u, answerer.Count());
        EXPECT_EQ(IDOK, answerer.Last().answer);
        EXPECT_STREQ("&f %c", pApp->GetProfileString("PageSetup", "Header", "<none>"));
    }
}

} // namespace

// The preview as the screen shows it: the page shrunk into the window, with the source
// views' own font (a raster face, which has no smaller size to shrink to). Each text line
// is a band of ink of its own, and the header's rule is a line of its own below the
// header's ink.
TEST_F(EditPrint, PreviewRowsKeepApartAndTheRuleIsBelowTheHeader)
{
    SetPageSetup("Header text", "");
    pDoc->m_edit.m_strFontName = "FixedSys";
    const int lines = 12;
    SetText(Lines(1, lines));
    // The base OnPrint must draw onto the preview's DC for ink to reach the screen.
    pView->record = false;
    // About half the page's size: rows half their height apart.
    const int pageH = ::GetDeviceCaps(dc.m_hDC, VERTRES);
    host.SetWindowPos(NULL, 0, 0, 700, pageH / 2 + 80, SWP_NOZORDER);
    CRect rcHost;
    host.GetClientRect(&rcHost);
    pView->MoveWindow(&rcHost);
    pView->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
    HWND hPreview = ::GetDlgItem(host.m_hWnd, AFX_IDW_PANE_FIRST + 0xFF);
    ASSERT_NE(nullptr, hPreview) << "no preview";
    ::RedrawWindow(hPreview, NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    vt::Capture cap = WindowPixels(hPreview);
    ASSERT_FALSE(cap.Empty());

    // The page: the white rectangle inside the grey workspace around it.
    const DWORD white = 0xFFFFFF, workspace = vt::Capture::Of(::GetSysColor(COLOR_APPWORKSPACE));
    // Scans n pixels and returns the first and last white ones, counting white only once workspace
    // grey has been seen; both stay -1 if there is none. For grey at 0 to 9, white at 10 to 90 and
    // grey after, it gives 10 and 90.
    auto edges = [&](int n, auto at, int* first, int* last) {
        *first = *last = -1;
        bool inWorkspace = false;
        for (int i = 0; i < n; i++)
        {
            DWORD c = at(i);
            if (c == workspace)
                inWorkspace = true;
            else if (c == white && inWorkspace)
            {
                if (*first < 0)
                    *first = i;
                *last = i;
            }
        }
    };
    int left, right, top, bottom;
    // Top and bottom come from the middle column, then left and right from the page's middle row.
    edges(cap.cy, [&](int y) { return cap.At(cap.cx / 2, y); }, &top, &bottom);
    ASSERT_LT(top, bottom);
    edges(cap.cx, [&](int x) { return cap.At(x, (top + bottom) / 2); }, &left, &right);
    ASSERT_LT(left, right);
    ASSERT_LT(top, bottom);
    // Bands of scan lines holding ink, and how wide their widest line is.
    struct Band { int top, bottom, widest; };
    std::vector<Band> bands;
    // A band is a run of consecutive scan lines with any non-white pixel, and a white scan line
    // ends it. widest is the most non-white pixels in any one of its lines.
    for (int y = top; y <= bottom; y++)
    {
        int ink = 0;
        for (int x = left; x <= right; x++)
            ink += cap.At(x, y) != white;
        if (!ink)
            continue;
        if (!bands.empty() && bands.back().bottom == y - 1)
        {
            bands.back().bottom = y;
            bands.back().widest = std::max(bands.back().widest, ink);
        }
        else
            bands.push_back({y, y, ink});
    }
    const int pageWidth = right - left + 1;
    std::string seen;
    // A listing of the bands for the failure messages.
    for (const Band& b : bands)
        seen += " [" + std::to_string(b.top - top) + "-" + std::to_string(b.bottom - top) + " w" + std::to_string(b.widest) + "]";
    // The header, the rule across the page, then one band per line.
    ASSERT_EQ((size_t)lines + 2, bands.size()) << "ink bands:" << seen;
    EXPECT_LT(bands[0].widest, pageWidth / 2) << "the header's text alone" << seen;
    EXPECT_GT(bands[1].widest, pageWidth * 9 / 10) << "the rule, below the header" << seen;
    // A rule at most two scan lines tall cannot share a band with text.
    EXPECT_LE(bands[1].bottom - bands[1].top, 1) << "the rule crosses no text" << seen;
    // A margin of white around the ink, as on the sheet the printer gives back.
    int inkLeft = right, inkRight = left;
    for (int y = top; y <= bottom; y++)
        for (int x = left; x <= right; x++)
            if (cap.At(x, y) != white)
            {
                inkLeft = std::min(inkLeft, x);
                inkRight = std::max(inkRight, x);
            }
    // A page 300 pixels wide needs at least 10 white pixels on each side.
    EXPECT_GE(inkLeft - left, pageWidth / 30) << "left margin";
    EXPECT_GE(right - inkRight, pageWidth / 30) << "right margin";
    EXPECT_GE(bands[0].top - top, pageWidth / 30) << "top margin";
}

// Next Page and Prev Page are live only where there is a page to go to: neither on a preview of
// one page; on a longer one Prev from the second page on and Next up to the last.
TEST_F(EditPrint, PreviewPageButtonsAreLiveOnlyWithAPageToGoTo)
{
    SetPageSetup("", "");
    // perPage lines fill one page, so perPage+1 makes two pages and 2*perPage+1 makes three.
    const int perPage = LinesPerPage();
    ASSERT_GT(perPage, 0);
    struct Case {
        int lines;
        std::vector<std::pair<bool, bool>> steps;   // Prev and Next live, page by page
    };
    const Case cases[] = {
        { 3, { { false, false } } },
        { perPage + 1, { { false, true }, { true, false } } },
        { 2 * perPage + 1, { { false, true }, { true, true }, { true, false } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        SetText(Lines(1, c.lines));
        pView->record = false;
        pView->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
        HWND hPreview = ::GetDlgItem(host.m_hWnd, AFX_IDW_PANE_FIRST + 0xFF);
        ASSERT_NE(nullptr, hPreview) << "no preview";
        HWND hPrev = ::GetDlgItem(hPreview, AFX_ID_PREVIEW_PREV), hNext = ::GetDlgItem(hPreview, AFX_ID_PREVIEW_NEXT);
        for (size_t page = 0; page < c.steps.size(); page++) {
            EXPECT_EQ(c.steps[page].first, !!::IsWindowEnabled(hPrev)) << "Prev on page " << page + 1;
            EXPECT_EQ(c.steps[page].second, !!::IsWindowEnabled(hNext)) << "Next on page " << page + 1;
            ::SendMessageA(hPreview, WM_COMMAND, MAKEWPARAM(AFX_ID_PREVIEW_NEXT, BN_CLICKED), (LPARAM)hNext);
        }
        ::SendMessageA(hPreview, WM_COMMAND, MAKEWPARAM(AFX_ID_PREVIEW_CLOSE, BN_CLICKED), 0);
        // The close is handled before the check, so the next case opens a new preview and does not
        // find the old one.
        vt::PumpMessages();
        ASSERT_EQ(nullptr, ::GetDlgItem(host.m_hWnd, AFX_IDW_PANE_FIRST + 0xFF)) << "the preview did not close";
    }
}
