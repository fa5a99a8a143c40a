// The ink box of glyphs set one after another, combined exactly as Xft
// combines the glyphs of a text (XftGlyphExtents): the first glyph sets the
// box, each later one widens it where the pen stands, and the pen moves on
// by the glyph's advance. Integer arithmetic as Xft's, so the box is the
// same to the pixel.
#pragma once

#include <X11/extensions/Xrender.h>  // XGlyphInfo

class GlyphRun {
 public:
  void add(const XGlyphInfo& glyph) {
    const int left = x_ - glyph.x;
    const int top = y_ - glyph.y;
    const int right = left + static_cast<int>(glyph.width);
    const int bottom = top + static_cast<int>(glyph.height);
    if (empty_) {
      left_ = left, top_ = top, right_ = right, bottom_ = bottom;
      empty_ = false;
    } else {
      if (left < left_) left_ = left;
      if (top < top_) top_ = top;
      if (right > right_) right_ = right;
      if (bottom > bottom_) bottom_ = bottom;
    }
    x_ += glyph.xOff;
    y_ += glyph.yOff;
  }
  // Xft keeps the box in unsigned shorts.
  unsigned short width() const { return empty_ ? 0 : static_cast<unsigned short>(right_ - left_); }
  unsigned short height() const { return empty_ ? 0 : static_cast<unsigned short>(bottom_ - top_); }

 private:
  bool empty_ = true;
  int x_ = 0, y_ = 0;
  int left_ = 0, top_ = 0, right_ = 0, bottom_ = 0;
};
