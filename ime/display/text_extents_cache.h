// The ink boxes of single characters, remembered per font. The candidate
// layout measures the growing candidate line after every candidate of every
// key; lines differ from key to key, but their characters repeat, so a
// line's box is combined from its characters' boxes (see GlyphRun) instead
// of converting the line and asking Xft for it.
//
// Entries are keyed by the font's handle, so every place that closes or
// opens fonts clears them: a handle freed and handed out again for another
// font must not find the old boxes. Thread-safe; its lock is taken last
// (inside the font lock) and never held while waiting on anything but Xft.
#pragma once

#include <X11/Xft/Xft.h>

#include <cstddef>

struct TextExtents {
  int width = 0;
  int height = 0;
};

// A character's box as Xft measures it alone in the font (all zero when Xft
// has no glyph it can load for it).
using SingleGlyphBox = XGlyphInfo (*)(XftFont* font, char16_t character);

// Fonts whose boxes are kept at once; more than that start again empty.
inline constexpr std::size_t kTextExtentsFonts = 16;

// The ink box of the characters set one after another in the font, from
// their remembered boxes; a character met for the first time is measured
// with `single` (with the font lock held) and remembered. False when one of
// the characters has an all-zero box: such a glyph cannot be told from one
// Xft failed to load, which Xft leaves out of a text's box, so the caller
// measures that text as a whole instead.
bool text_extents_of_characters(XftFont* font, const char16_t* characters, std::size_t count,
                                SingleGlyphBox single, TextExtents* extents);
// Forgets every box: called whenever a font is closed or the fonts are
// opened anew.
void clear_text_extents();
// Characters whose boxes are remembered, over all fonts.
std::size_t text_extents_cached();
