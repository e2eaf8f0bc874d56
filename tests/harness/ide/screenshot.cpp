// Starts VeltaneTool.exe on the sample project from a private program-folder copy, as ./run
// does, and writes its main window as it first comes up to a 24-bit BMP file:
//   vt_screenshot.exe out.bmp
// (scripts/screenshot turns it into the README's PNG.) With "build" (or "debug", which then starts the debugger) after the file name the
// sample is built first and the "Build" page's warning double-clicked, so that the picture
// shows the warning and its source line. "debug" then sets a breakpoint in the listing, leaves
// debug mode and enters it again, and shows the listing beside main.asm. "floated" drags the
// Build toolbar by its gripper into the frame, closes the program and starts it again: the
// picture shows the bar as the restart brings it back. A third argument after "debug" names the
// memory page the Memory Window is to show ("I/O Cells", "Table Words" or "RAM Bytes").
#include "resources/ideres.h"
#include <windows.h>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include "tests/harness/ide/build_page.h"
#include "tests/harness/ide/ide_process.h"
#include "tests/harness/user_input.h"
#include <memory>

namespace {

bool WriteBmp(const char* path, HWND hwnd)
{
    RECT rc;
    GetWindowRect(hwnd, &rc);
    int cx = rc.right - rc.left, cy = rc.bottom - rc.top;
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, cx, cy);
    HGDIOBJ old = SelectObject(mem, bitmap);
    BitBlt(mem, 0, 0, cx, cy, screen, rc.left, rc.top, SRCCOPY);
    SelectObject(mem, old);
    BITMAPINFOHEADER bih = {sizeof bih, cx, cy, 1, 24, BI_RGB};
    int stride = (cx * 3 + 3) & ~3;
    std::vector<BYTE> bits(static_cast<size_t>(stride) * cy);
    bool ok = GetDIBits(mem, bitmap, 0, cy, bits.data(), reinterpret_cast<BITMAPINFO*>(&bih), DIB_RGB_COLORS) == cy;
    DeleteObject(bitmap);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
    if (!ok)
        return false;
    BITMAPFILEHEADER bfh = {};
    bfh.bfType = 0x4D42;
    bfh.bfOffBits = sizeof bfh + sizeof bih;
    bfh.bfSize = static_cast<DWORD>(bfh.bfOffBits + bits.size());
    FILE* f = fopen(path, "wb");
    if (!f)
        return false;
    fwrite(&bfh, sizeof bfh, 1, f);
    fwrite(&bih, sizeof bih, 1, f);
    fwrite(bits.data(), 1, bits.size(), f);
    return fclose(f) == 0;
}

// The Build toolbar (its window carries its title).
BOOL CALLBACK IsBuildToolbar(HWND hwnd, LPARAM lParam)
{
    char text[32] = "";
    GetWindowTextA(hwnd, text, sizeof text);
    if (GetDlgCtrlID(hwnd) != IDW_BUILD_TOOLBAR || strcmp(text, "Build") != 0)
        return TRUE;
    *reinterpret_cast<HWND*>(lParam) = hwnd;
    return FALSE;
}

HWND FindBuildToolbar(HWND main)
{
    HWND found = nullptr;
    EnumChildWindows(main, IsBuildToolbar, reinterpret_cast<LPARAM>(&found));
    return found;
}

// A descendant of `parent` whose text is `text`.
struct TextSearch {
    const char* text;
    HWND found;
};

BOOL CALLBACK HasText(HWND hwnd, LPARAM lParam)
{
    auto* s = reinterpret_cast<TextSearch*>(lParam);
    char sz[64] = "";
    GetWindowTextA(hwnd, sz, sizeof sz);
    if (strcmp(sz, s->text) != 0)
        return TRUE;
    s->found = hwnd;
    return FALSE;
}

HWND FindByText(HWND parent, const char* text)
{
    TextSearch search = {text, nullptr};
    EnumChildWindows(parent, HasText, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Shows the memory page of that name in the Memory Window: clicks along its tab strip, as a
// user does, until the page of the board's order comes up (the board's memory pages:
// "I/O Cells", "Table Words", "RAM Bytes").
bool ShowMemoryPage(HWND main, const std::string& name)
{
    const char* pages[] = {"I/O Cells", "Table Words", "RAM Bytes"};
    int wanted = -1;
    for (int i = 0; i < 3; i++)
        if (name == pages[i])
            wanted = i;
    HWND bar = FindByText(main, "Memory Window");
    HWND tabs = bar ? GetDlgItem(bar, 0xE900) : nullptr;
    if (wanted < 0 || !tabs)
        return false;
    // The strip is the tab window's low, wide child; the pages are the others.
    HWND strip = nullptr;
    std::vector<HWND> children;
    for (HWND c = GetWindow(tabs, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        RECT rc;
        GetClientRect(c, &rc);
        if (rc.bottom < 40 && rc.right > 40 && IsWindowVisible(c))
            strip = c;
        else
            children.push_back(c);
    }
    if (!strip)
        return false;
    auto shown = [&]() -> HWND {
        for (HWND c : children)
            if (IsWindowVisible(c))
                return c;
        return nullptr;
    };
    RECT rc;
    GetClientRect(strip, &rc);
    std::vector<HWND> order;
    for (int x = 4; x < rc.right; x += 6) {
        vt::ClickAt(strip, {x, rc.bottom / 2});
        Sleep(300);
        HWND page = shown();
        if (page && (order.empty() || order.back() != page))
            order.push_back(page);
        if ((int)order.size() == wanted + 1)
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::printf("usage: vt_screenshot out.bmp\n");
        return 2;
    }
    const std::string mode = argc > 2 ? argv[2] : "";
    vt::ProgramCopy copy;
    auto start = std::make_unique<vt::IdeProcess>(copy, vt::ProgramCopy::SampleProject());
    HWND main = start->MainWindow();
    if (main && mode == "floated") {
        WaitForInputIdle(start->Handle(), 30000);
        Sleep(1000);
        HWND bar = FindBuildToolbar(main);
        if (!bar) {
            std::printf("no Build toolbar\n");
            return 1;
        }
        RECT rcBar, client;
        GetClientRect(bar, &rcBar);
        GetClientRect(main, &client);
        POINT to = {client.right / 2, client.bottom / 2};
        MapWindowPoints(main, bar, &to, 1);
        vt::Drag(bar, {3, rcBar.bottom / 2}, to, 12);
        Sleep(1000);
        start->Close();
        start.reset();
        start = std::make_unique<vt::IdeProcess>(copy, vt::ProgramCopy::SampleProject());
        main = start->MainWindow();
    }
    vt::IdeProcess& process = *start;
    if (!main) {
        std::printf("the main window did not show\n");
        return 1;
    }
    // Its start-up done and its windows painted.
    WaitForInputIdle(process.Handle(), 30000);
    SetForegroundWindow(main);
    RedrawWindow(main, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Sleep(1000);
    if (mode == "build" || mode == "debug") {
        HWND page = vt::FindBuildPage(main);
        PostMessageA(main, WM_COMMAND, 32821, 0);   // Project/Build
        POINT at = {};
        for (int i = 0; i < 600 && !(page && vt::FindColoredLine(page, vt::kWarningColor, &at)); i++)
            Sleep(100);
        if (at.y)
            vt::DoubleClick(page, at);
        Sleep(2000);
        RedrawWindow(main, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        Sleep(500);
    }
    if (mode == "debug") {
        PostMessageA(main, WM_COMMAND, ID_DEBUG_START, 0);   // the debug bars fill from the board
        Sleep(8000);
        // A breakpoint set in the listing on the code of main.asm line 11 (three lines below the
        // PC), debug mode left and entered again, and the listing shown beside main.asm.
        HWND source = GetWindow(vt::FindDocumentFrame(main, "main.asm"), GW_CHILD);
        for (int i = 0; i < 3 && source; i++)
            PostMessageA(source, WM_KEYDOWN, VK_DOWN, 0);
        PostMessageA(main, WM_COMMAND, ID_DEBUG_VIEW_DISASSEMBLY, 0);
        Sleep(2000);
        PostMessageA(main, WM_COMMAND, ID_DEBUG_TOGGLE_BREAKPOINT, 0);
        Sleep(1000);
        PostMessageA(main, WM_COMMAND, ID_DEBUG_CLOSE, 0);
        Sleep(3000);
        PostMessageA(main, WM_COMMAND, ID_DEBUG_START, 0);
        Sleep(8000);
        source = GetWindow(vt::FindDocumentFrame(main, "main.asm"), GW_CHILD);
        for (int i = 0; i < 3 && source; i++)
            PostMessageA(source, WM_KEYDOWN, VK_DOWN, 0);
        PostMessageA(main, WM_COMMAND, ID_DEBUG_VIEW_DISASSEMBLY, 0);
        Sleep(2000);
        PostMessageA(FindWindowExA(main, nullptr, "MDIClient", nullptr), WM_MDITILE, MDITILE_VERTICAL, 0);
        Sleep(1000);
        // A memory page named after "debug": the Memory Window shows it.
        if (argc > 3 && !ShowMemoryPage(main, argv[3]))
            std::printf("no memory page %s\n", argv[3]);
        Sleep(500);
        RedrawWindow(main, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        Sleep(500);
    }
    bool ok = WriteBmp(argv[1], main);
    process.CloseWithoutSaving();   // the opened files mark the project changed
    return ok ? 0 : 1;
}
