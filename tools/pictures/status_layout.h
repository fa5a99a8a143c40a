// Where the status bar's parts sit, in the bar's unscaled pixels (the icon
// cell is 18 pixels): the layout trailer behind each status skin. Point 0 is
// the size of the mode name, point 1 its origin, points 3 to 8 the icon
// cells (width, soft keyboard, screen keyboard, data manager, add phrase,
// privacy), 9 the code/title line, 10 the candidate line, 11 and 12 the page
// marks (an x of 9 or less for point 12 puts them at both ends of the bar).
#pragma once

#include "tools/pictures/bmp_format.h"

namespace pictures {

enum class BarKind { two_rows = 1, one_row = 2, compact = 3 };

inline constexpr int kBarHeights[] = {0, 48, 24, 20};

inline int bar_height(BarKind kind) { return kBarHeights[static_cast<int>(kind)]; }

// Bar width before zoom: 600 for the long bars, 155 for the compact one.
inline int bar_width(BarKind kind) { return kind == BarKind::compact ? 155 : 600; }

inline LayoutPoints bar_layout(BarKind kind) {
  LayoutPoints p{};
  auto buttons = [&p](int x0, int step, int y) {
    for (int i = 3; i <= 8; ++i) p[i] = {x0 + (i - 3) * step, y};
  };
  switch (kind) {
    case BarKind::two_rows:
      p[0] = {64, 18};
      p[1] = {10, 3};
      buttons(78, 18, 3);
      p[9] = {192, 3};
      p[10] = {20, 27};
      p[11] = {2, 27};
      p[12] = {5, 0};
      break;
    case BarKind::one_row:
      p[0] = {40, 18};
      p[1] = {10, 3};
      buttons(54, 18, 3);
      p[9] = {168, 3};
      p[10] = {168, 3};
      p[11] = {528, 3};
      p[12] = {564, 0};
      break;
    case BarKind::compact:
      p[0] = {28, 18};
      p[1] = {21, 1};
      buttons(50, 17, 1);
      p[9] = {10, 1};
      p[10] = {10, 1};
      break;
  }
  return p;
}

// Composition box and candidate frame trailers: point 1's x is the frame's
// horizontal border, point 2's y its vertical border, points 9 and 10 the x
// of the box's first and second text rows.
inline LayoutPoints frame_layout() {
  LayoutPoints p{};
  p[1] = {20, 0};
  p[2] = {0, 15};
  p[9] = {10, 0};
  p[10] = {10, 0};
  return p;
}

}  // namespace pictures
