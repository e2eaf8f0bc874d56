// What a line's gutter shows of a breakpoint's dot and of an arrow, read from
// its pixels.
#pragma once
#include "ide/sources/IDEBreakLineMap.h"
#include <algorithm>
#include <string>
#include <windows.h>

namespace vt {

struct GutterMarks {
  int red = 0, arrow = 0;          // the dot's red, the arrow's fill
  RECT box = {1000, 1000, -1, -1}; // the box of the arrow's fill
  int above = 0, below = 0, left = 0,
      right = 0; // the red beyond each side of that box
  bool DotRoundArrow() const { return above && below && left && right; }
  std::string Sides() const {
    return "above " + std::to_string(above) + ", below " +
           std::to_string(below) + ", left " + std::to_string(left) +
           ", right " + std::to_string(right);
  }
};

// The gutter of a line: the pixels x < right, top <= y < bottom, each colour
// given by at(x, y).
template <class At>
GutterMarks ReadGutterMarks(At at, int top, int bottom, int right) {
  GutterMarks m;
  for (int y = std::max(top, 0); y < bottom; y++)
    for (int x = 0; x < right; x++)
      if (at(x, y) == kGutterArrowColor) {
        m.arrow++;
        m.box = {std::min<LONG>(m.box.left, x), std::min<LONG>(m.box.top, y),
                 std::max<LONG>(m.box.right, x),
                 std::max<LONG>(m.box.bottom, y)};
      }
  for (int y = std::max(top, 0); y < bottom; y++)
    for (int x = 0; x < right; x++)
      if (at(x, y) == RGB(255, 0, 0)) {
        m.red++;
        m.above += y<m.box.top, m.below += y> m.box.bottom;
        m.left += x<m.box.left, m.right += x> m.box.right;
      }
  return m;
}

} // namespace vt
