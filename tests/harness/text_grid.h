// Eyes for text on a character grid: where a window's glyphs are, read from a capture of its
// pixels (vt::CaptureWindow), against the same font drawing each character alone at the start
// of its cell. Ink is every pixel that is not the background colour.
#pragma once
#include <windows.h>
#include <string>
#include <vector>
#include "tests/harness/user_input.h"

namespace vt {

// The window painted anew and its pixels as the screen then shows them (the window system
// brings a paint to the screen once the window's thread is idle).
inline Capture PaintedCapture(HWND hwnd)
{
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Settle(hwnd);
    return CaptureWindow(hwnd);
}

// The cell the font's glyphs need, as the platform reports their advances: the widest of the
// printable ASCII characters (all alike in a fixed-pitch face).
inline int FontCell(HFONT font)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    INT widths[127 - 32] = {};
    GetCharWidth32A(dc, 32, 126, widths);
    SelectObject(dc, old);
    DeleteDC(dc);
    int cell = 0;
    for (INT w : widths)
        cell = w > cell ? w : cell;
    return cell;
}

// A row of text drawn the way the grid wants it: character i alone at x0 + i * cell, in
// `color` on `back`, into cx by cy pixels (0x00RRGGBB, as a capture holds them).
inline std::vector<DWORD> GridRow(HFONT font, const std::string& text, int x0, int cell, int cx, int cy,
                                  COLORREF color, COLORREF back)
{
    BITMAPINFO bi = {};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), cx, -cy, 1, 32, BI_RGB};
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    HGDIOBJ oldFont = SelectObject(dc, font);
    SetBkColor(dc, back);
    RECT all = {0, 0, cx, cy};
    ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &all, nullptr, 0, nullptr);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, color);
    for (size_t i = 0; i < text.size(); i++)
        if (text[i] != ' ')
            TextOutA(dc, x0 + static_cast<int>(i) * cell, 0, &text[i], 1);
    GdiFlush();
    std::vector<DWORD> row(static_cast<const DWORD*>(bits), static_cast<const DWORD*>(bits) + cx * cy);
    for (DWORD& p : row)
        p &= 0xFFFFFF;
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return row;
}

// The pixels of a text row of the capture (its top at y, from x = left to right, the row's
// height cy) whose ink differs from the grid's: 0 when every glyph sits in its cell.
inline int OffGridPixels(const Capture& cap, int y, int left, int right, int cy, HFONT font, const std::string& text,
                         int x0, int cell, COLORREF color, COLORREF back)
{
    std::vector<DWORD> want = GridRow(font, text, x0, cell, right, cy, color, back);
    const DWORD bg = Capture::Of(back);
    int off = 0;
    for (int row = 0; row < cy && y + row < cap.cy; row++)
        for (int x = left; x < right && x < cap.cx; x++)
            off += (cap.At(x, y + row) != bg) != (want[static_cast<size_t>(row) * right + x] != bg);
    return off;
}

// The x of the first ink of the n-th (from 0) glyph of character ch in a text row of the
// capture, found by the glyph's shape (the font drawing it alone); -1 when not found.
inline int GlyphInk(const Capture& cap, int y, int left, int right, int cy, HFONT font, char ch, int n,
                    COLORREF back)
{
    const int pad = 64;
    std::vector<DWORD> glyph = GridRow(font, std::string(1, ch), pad, 0, 3 * pad, cy, RGB(0, 0, 0), back);
    const DWORD bg = Capture::Of(back);
    int gl = 3 * pad, gr = -1;
    for (int row = 0; row < cy; row++)
        for (int x = 0; x < 3 * pad; x++)
            if (glyph[static_cast<size_t>(row) * 3 * pad + x] != bg) {
                gl = x < gl ? x : gl;
                gr = x > gr ? x : gr;
            }
    if (gr < 0)
        return -1;
    for (int at = left; at + (gr - gl) < right && at + (gr - gl) < cap.cx; at++) {
        bool same = true;
        for (int row = 0; row < cy && same && y + row < cap.cy; row++)
            for (int x = gl; x <= gr && same; x++)
                same = (cap.At(at + x - gl, y + row) != bg) ==
                       (glyph[static_cast<size_t>(row) * 3 * pad + x] != bg);
        if (same && n-- == 0)
            return at;
    }
    return -1;
}

// The rightmost ink of a text row of the capture; -1 when it has none.
inline int LastInk(const Capture& cap, int y, int left, int right, int cy, COLORREF back)
{
    const DWORD bg = Capture::Of(back);
    int last = -1;
    for (int row = 0; row < cy && y + row < cap.cy; row++)
        for (int x = left; x < right && x < cap.cx; x++)
            if (cap.At(x, y + row) != bg && x > last)
                last = x;
    return last;
}

// The columns [first, last] of a text row whose background the second capture shows inverted
// (a highlight); {-1, -1} when none.
inline std::pair<int, int> InvertedColumns(const Capture& before, const Capture& after, int y, int cy,
                                           COLORREF back)
{
    const DWORD bg = Capture::Of(back), inverse = bg ^ 0xFFFFFF;
    std::pair<int, int> span(-1, -1);
    for (int row = 0; row < cy && y + row < before.cy && y + row < after.cy; row++)
        for (int x = 0; x < before.cx && x < after.cx; x++)
            if (before.At(x, y + row) == bg && after.At(x, y + row) == inverse) {
                if (span.first < 0 || x < span.first)
                    span.first = x;
                if (x > span.second)
                    span.second = x;
            }
    return span;
}

} // namespace vt
