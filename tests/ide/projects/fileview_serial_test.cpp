// What a user sees of the file view after clicking a node: the caret row's label is drawn with
// its text and background colours exchanged; every file shows its type's image. The click takes
// the keyboard focus, and the screen is read: this runs alone.
#include "tests/ide/projects/filetree_fixture.h"
#include "tests/ide/app/mainframe_fixture.h"
#include "tests/harness/user_input.h"
#include "framework/controls/list/TWKListEdit.h"
#include <string>
#include <vector>

namespace {

// The pixels of a picture that are not the background, each at its place.
struct Picture {
    struct Dot {
        int x, y;
        COLORREF colour;
    };
    std::vector<Dot> dots;
    int cx = 0, cy = 0;
};

// What a DC holds in its top-left cx x cy pixels, but the background colour.
Picture ReadPicture(HDC hDC, int cx, int cy, COLORREF background)
{
    Picture pic;
    pic.cx = cx;
    pic.cy = cy;
    for (int y = 0; y < cy; y++)
        for (int x = 0; x < cx; x++) {
            COLORREF c = ::GetPixel(hDC, x, y);
            if (c != background)
                pic.dots.push_back({x, y, c});
        }
    return pic;
}

// A bitmap resource, or an image of a list drawn on the background colour.
Picture BitmapPicture(LPCSTR name, COLORREF background)
{
    Picture pic;
    HBITMAP hBitmap = ::LoadBitmapA(AfxGetResourceHandle(), name);
    BITMAP bm = {};
    if (!hBitmap || !::GetObjectA(hBitmap, sizeof bm, &bm))
        return pic;
    HDC hDC = ::CreateCompatibleDC(nullptr);
    HGDIOBJ hOld = ::SelectObject(hDC, hBitmap);
    pic = ReadPicture(hDC, bm.bmWidth, bm.bmHeight, background);
    ::SelectObject(hDC, hOld);
    ::DeleteDC(hDC);
    ::DeleteObject(hBitmap);
    return pic;
}

Picture ListImagePicture(HIMAGELIST hList, int nImage, COLORREF background)
{
    int cx = 0, cy = 0;
    ::ImageList_GetIconSize(hList, &cx, &cy);
    HDC hScreen = ::GetDC(nullptr);
    HDC hDC = ::CreateCompatibleDC(hScreen);
    HBITMAP hCell = ::CreateCompatibleBitmap(hScreen, cx, cy);
    HGDIOBJ hOld = ::SelectObject(hDC, hCell);
    HBRUSH hBrush = ::CreateSolidBrush(background);
    RECT r = {0, 0, cx, cy};
    ::FillRect(hDC, &r, hBrush);
    ::DeleteObject(hBrush);
    ::ImageList_Draw(hList, nImage, hDC, 0, 0, ILD_TRANSPARENT);
    Picture pic = ReadPicture(hDC, cx, cy, background);
    ::SelectObject(hDC, hOld);
    ::DeleteObject(hCell);
    ::DeleteDC(hDC);
    ::ReleaseDC(nullptr, hScreen);
    return pic;
}

// Whether every dot of `pic`, moved by some offset, is in `area` of `shot` with its colour.
bool Shows(const vt::Capture& shot, const RECT& area, const Picture& pic)
{
    if (pic.dots.empty())
        return false;
    for (int dy = area.top - pic.cy; dy < area.bottom; dy++)
        for (int dx = area.left - pic.cx; dx < area.right; dx++) {
            bool all = true;
            for (const Picture::Dot& d : pic.dots) {
                int x = d.x + dx, y = d.y + dy;
                if (x < area.left || x >= area.right || y < area.top || y >= area.bottom || x >= shot.cx ||
                    y >= shot.cy || !shot.Is(x, y, d.colour)) {
                    all = false;
                    break;
                }
            }
            if (all)
                return true;
        }
    return false;
}

TEST(FileViewSeen, TheCaretRowsLabelShowsItsColoursExchanged)
{
    vt::Fixture f;
    ASSERT_TRUE(f.ok);
    HTREEITEM hMain = f.Find("main.asm");
    HTREEITEM hSound = f.Find("sound.asm");
    ASSERT_TRUE(hMain && hSound);
    vt::ClickAt(f.view.m_hWnd, f.LabelPoint(hMain));
    ASSERT_TRUE(vt::WaitUntil([&] { return ::GetFocus() == f.view.m_hWnd && f.view.GetSelectedItem() == hMain; }));
    vt::MoveMouse(f.view.m_hWnd, {1, 1});   // the label back to its short text
    vt::Settle(f.view.m_hWnd);
    f.view.RedrawWindow();
    vt::Capture seen = vt::CaptureWindow(f.view.m_hWnd);
    ASSERT_FALSE(seen.Empty());

    // Selected in the focused tree, the label would be highlight text on the selection colour;
    // as the caret row it is the other way round.
    const COLORREF selection = f.view.GetSelBkColor(), highlightText = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
    ASSERT_NE(selection, highlightText);
    CRect rcMain;
    f.view.GetItemRect(hMain, &rcMain, LVIR_LABEL);
    int nBack = seen.Count(rcMain, highlightText), nText = seen.Count(rcMain, selection);
    EXPECT_GT(nBack, nText) << "background " << nBack << ", text " << nText;
    EXPECT_GT(nText, 0);
    // Another row keeps the window's colours.
    CRect rcSound;
    f.view.GetItemRect(hSound, &rcSound, LVIR_LABEL);
    EXPECT_EQ(0, seen.Count(rcSound, selection));
    EXPECT_GT(seen.Count(rcSound, ::GetSysColor(COLOR_WINDOW)), seen.Count(rcSound, ::GetSysColor(COLOR_WINDOWTEXT)));
}

// The view cx pixels wide, the pointer parked at its bottom left, off every label.
void NarrowView(vt::Fixture& f, int cx)
{
    f.view.MoveWindow(0, 0, cx, 540);
    vt::MoveMouse(f.view.m_hWnd, {1, 530});
    vt::Settle(f.view.m_hWnd);
}

bool HorzBarShown(CWnd& view)
{
    HWND bar = ::GetDlgItem(view.m_hWnd, 59904);
    return bar && ::IsWindowVisible(bar);
}

// A click on a file whose long path the label tip shows, then Delete: the tree is shown again
// without it, and every row shows its own label: no tip left with the removed file's path on
// the row that now holds the next file, no scroll bar for a label that is gone.
TEST(FileViewSeen, AfterARemoveEveryRowShowsItsOwnLabel)
{
    vt::Fixture f;
    ASSERT_TRUE(f.ok);
    // Narrow enough for a file's long path to be cut: the tip shows it whole.
    NarrowView(f, 180);
    std::vector<std::string> labels;
    for (int i = 0; i < f.view.GetItemCount(); i++)
        labels.push_back((LPCSTR)f.view.GetItemText(f.view.GetItemAtIndex(i)));
    const bool barBefore = HorzBarShown(f.view);
    HTREEITEM hMain = f.Find("main.asm");
    ASSERT_TRUE(hMain);
    const int nRow = f.view.GetItemIndex(hMain);
    ASSERT_LT(nRow + 1, f.view.GetItemCount()) << "a row after it";
    TWKListTip* pTip = f.view.GetListTip();
    ASSERT_TRUE(pTip);
    const CPoint pt = f.LabelPoint(hMain);
    vt::ClickAt(f.view.m_hWnd, pt);
    ASSERT_TRUE(vt::WaitUntil([&] { return ::GetFocus() == f.view.m_hWnd && f.view.GetSelectedItem() == hMain; }));
    // The hand rests on the row: the selection took the tip away, a move brings it back.
    vt::MoveMouse(f.view.m_hWnd, {pt.x + 1, pt.y});
    ASSERT_TRUE(vt::WaitUntil([&] { return pTip->IsShowing(); })) << "the long path in the tip";
    vt::PressKeys(f.view.m_hWnd, "Delete");
    ASSERT_TRUE(vt::WaitUntil([&] { return !f.removed.empty(); }));
    vt::Settle(f.view.m_hWnd);
    labels.erase(labels.begin() + nRow);
    ASSERT_EQ(labels.size(), (size_t)f.view.GetItemCount());
    for (int i = 0; i < f.view.GetItemCount(); i++) {
        HTREEITEM h = f.view.GetItemAtIndex(i);
        std::string text = (LPCSTR)f.view.GetItemText(h);
        // The row under the pointer may show its own long path.
        EXPECT_TRUE(text == labels[i] || text == (LPCSTR)f.view.GetItemPath(h)) << i << ": " << text;
    }
    if (pTip->IsShowing()) {
        HTREEITEM h = f.view.GetItemAtIndex(pTip->GetRow());
        EXPECT_STREQ(f.view.GetItemText(h), pTip->GetText()) << "the tip on row " << pTip->GetRow();
    }
    EXPECT_EQ(barBefore, HorzBarShown(f.view)) << "a horizontal scroll bar came or went";
}

// The pointer on a file's label in a narrow tree: the label grows to the file's path, cut at the
// tree's edge and shown whole in the tip, and the tree keeps its scroll bars as they were.
TEST(FileViewSeen, ALongLabelOnHoverBringsNoScrollBar)
{
    vt::Fixture f;
    ASSERT_TRUE(f.ok);
    NarrowView(f, 260);
    ASSERT_FALSE(HorzBarShown(f.view)) << "the short labels fit";
    HTREEITEM hMain = f.Find("main.asm");
    ASSERT_TRUE(hMain);
    TWKListTip* pTip = f.view.GetListTip();
    ASSERT_TRUE(pTip);
    vt::MoveMouse(f.view.m_hWnd, f.LabelPoint(hMain));
    ASSERT_TRUE(vt::WaitUntil([&] { return pTip->IsShowing(); })) << "the long path in the tip";
    vt::Settle(f.view.m_hWnd);
    EXPECT_STREQ(f.view.GetItemPath(hMain), f.view.GetItemText(hMain));
    EXPECT_FALSE(HorzBarShown(f.view)) << "a horizontal scroll bar while the long label shows";
    vt::MoveMouse(f.view.m_hWnd, {1, 530});
}

// The long label of a file's row goes when a double-click on it opens the file (the pointer
// resting there kept it, cut at the pane's edge) and when the tree moves from under the pointer
// (the label stayed where it was, under the pointer).
TEST(FileViewSeen, TheLongLabelGoesWhenTheFileOpensAndWhenTheTreeMovesAway)
{
    vt::Fixture f;
    ASSERT_TRUE(f.ok);
    NarrowView(f, 180);
    HTREEITEM hMain = f.Find("main.asm");
    ASSERT_TRUE(hMain);
    TWKListTip* pTip = f.view.GetListTip();
    ASSERT_TRUE(pTip);
    const CPoint pt = f.LabelPoint(hMain);
    auto shown = [&] { return pTip->IsShowing() && ::IsWindowVisible(pTip->m_hWnd); };
    auto expanded = [&] { return f.view.GetExpandedItem() != nullptr; };
    vt::MoveMouse(f.view.m_hWnd, pt);
    ASSERT_TRUE(vt::WaitUntil([&] { return shown() && expanded(); })) << "the long path in the label";
    vt::DoubleClickAt(f.view.m_hWnd, pt);
    ASSERT_TRUE(vt::WaitUntil([&] { return !f.opened.empty(); })) << "the file did not open";
    vt::Settle(f.view.m_hWnd);
    ::Sleep(300);   // the label's leave check runs every 100 ms
    vt::Settle(f.view.m_hWnd);
    EXPECT_FALSE(shown()) << "the label's tip stayed after the file opened";
    EXPECT_FALSE(expanded()) << "the row's long label stayed after the file opened";

    // A move on the row brings it back; the frame moved away from under the pointer takes it.
    vt::MoveMouse(f.view.m_hWnd, {pt.x + 2, pt.y});
    ASSERT_TRUE(vt::WaitUntil([&] { return shown() && expanded(); })) << "the label did not come back";
    CRect rcMain;
    f.main.GetWindowRect(&rcMain);
    f.main.SetWindowPos(nullptr, rcMain.left + 400, rcMain.top + 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_TRUE(vt::WaitUntil([&] { return !shown() && !expanded(); }, 2000)) << "the label stayed under the pointer";
    vt::MoveMouse(f.view.m_hWnd, {1, 530});
}

// A double-click whose first press came to the label's tip and whose second came to the tree
// (the tip gone, or under the tree, in between) opens the file as one on either does.
TEST(FileViewSeen, ADoubleClickBegunOnTheTipAndEndedOnTheTreeOpensTheFile)
{
    // Room for the wait between the clicks on a loaded machine; the system's own time comes back.
    struct DoubleClickTime {
        UINT was = ::GetDoubleClickTime();
        DoubleClickTime() { ::SetDoubleClickTime(5000); }
        ~DoubleClickTime() { ::SetDoubleClickTime(was); }
    } time;
    vt::Fixture f;
    ASSERT_TRUE(f.ok);
    NarrowView(f, 180);
    HTREEITEM hMain = f.Find("main.asm");
    ASSERT_TRUE(hMain);
    ASSERT_NE(hMain, f.view.GetSelectedItem());
    TWKListTip* pTip = f.view.GetListTip();
    ASSERT_TRUE(pTip);
    const CPoint pt = f.LabelPoint(hMain);
    CPoint screen = pt;
    ::ClientToScreen(f.view.m_hWnd, &screen);
    vt::MoveMouse(f.view.m_hWnd, pt);
    ASSERT_TRUE(vt::WaitUntil([&] { return pTip->IsShowing() && ::IsWindowVisible(pTip->m_hWnd); }));
    ASSERT_EQ(pTip->m_hWnd, ::WindowFromPoint(screen)) << "the first press is the tip's";
    vt::ClickAt(f.view.m_hWnd, pt);
    ASSERT_TRUE(vt::WaitUntil([&] { return f.view.GetSelectedItem() == hMain; }));
    pTip->Hide();
    ASSERT_EQ(f.view.m_hWnd, ::WindowFromPoint(screen)) << "the second press is the tree's";
    vt::ClickAt(f.view.m_hWnd, pt);
    EXPECT_TRUE(vt::WaitUntil([&] { return !f.opened.empty(); })) << "the file did not open";
    vt::MoveMouse(f.view.m_hWnd, {1, 530});
}

// The sample on the frame's own file tree: each file's node shows its type's bitmap (the tree's
// image for it holds the bitmap's pixels, and so does the node's row on the screen); a type
// without a bitmap shows the missing-icon image.
TEST(FileViewSeen, EveryFileShowsItsTypesImage)
{
    vt::ModalAnswerer answerer{IDNO};
    vt::SampleCopy sample;
    vt::MainFrame frame;
    ASSERT_TRUE(frame.p);
    ASSERT_TRUE(frame.p->InitProjectManager());
    CWinApp* pApp = AfxGetApp();
    CWnd* pSavedMain = pApp->m_pMainWnd;
    pApp->m_pMainWnd = frame.p;
    ASSERT_TRUE(frame.p->OpenProject(sample.Project().c_str()));
    vt::PumpMessages();
    C_IDEFileView& view = frame.p->GetProjectWnd()->GetFileView();
    ASSERT_TRUE(view.IsWindowVisible());
    HIMAGELIST hList = view.GetTreeImageList()->m_hImageList;
    const COLORREF window = ::GetSysColor(COLOR_WINDOW);
    struct Seen {
        HTREEITEM hNode;
        Picture picture;
    };
    std::vector<Seen> seen;
    for (const char* label : {"main.asm", "defs.inc", "tone.wav", "icon.bmp", "readme.txt"}) {
        SCOPED_TRACE(label);
        HTREEITEM hNode = vt::FindNode(view, label);
        ASSERT_TRUE(hNode);
        int nImage = -1, nSel = -1;
        view.GetItemImage(hNode, nImage, nSel);
        EXPECT_GE(nImage, 10) << "a file-type image";
        EXPECT_LT(nImage, ::ImageList_GetImageCount(hList)) << "an image the list holds";
        CString strIcon;
        frame.p->GetIconNameForFile(strIcon, label);
        Picture bitmap = BitmapPicture(strIcon, RGB(255, 255, 255));
        ASSERT_FALSE(bitmap.dots.empty()) << (LPCSTR)strIcon;
        Picture image = ListImagePicture(hList, nImage, window);
        // The same pixels, at one offset for all.
        ASSERT_EQ(bitmap.dots.size(), image.dots.size());
        const int dx = image.dots.front().x - bitmap.dots.front().x, dy = image.dots.front().y - bitmap.dots.front().y;
        size_t nSame = 0;
        for (size_t i = 0; i < bitmap.dots.size(); i++)
            nSame += bitmap.dots[i].x + dx == image.dots[i].x && bitmap.dots[i].y + dy == image.dots[i].y &&
                     bitmap.dots[i].colour == image.dots[i].colour;
        EXPECT_EQ(bitmap.dots.size(), nSame);
        seen.push_back({hNode, bitmap});
    }
    HTREEITEM hVoice = vt::FindNode(view, "voice.sil");
    ASSERT_TRUE(hVoice);
    int nImage = -1, nSel = -1;
    view.GetItemImage(hVoice, nImage, nSel);
    EXPECT_EQ(9, nImage) << "no bitmap for its type";

    // On the screen, left of each label in its row.
    vt::Settle(view.m_hWnd);
    view.RedrawWindow();
    vt::Capture shot = vt::CaptureWindow(view.m_hWnd);
    ASSERT_FALSE(shot.Empty());
    for (const Seen& s : seen) {
        CRect rcRow, rcLabel;
        view.GetItemRect(s.hNode, &rcRow, LVIR_BOUNDS);
        view.GetItemRect(s.hNode, &rcLabel, LVIR_LABEL);
        rcRow.right = rcLabel.left;
        EXPECT_TRUE(Shows(shot, rcRow, s.picture)) << (LPCSTR)view.GetItemText(s.hNode);
    }
    frame.p->CloseProject(FALSE);
    vt::PumpMessages();
    pApp->m_pMainWnd = pSavedMain;
}

} // namespace
