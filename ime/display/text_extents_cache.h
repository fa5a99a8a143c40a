// Text extents remembered per font and text. The candidate layout measures
// the growing candidate line after every key, mostly lines it measured a
// moment ago; a remembered size spares the GB to UTF-8 conversion and the
// Xft extents (which may load glyphs) on the key-service thread.
//
// Entries are keyed by the font's handle, so every place that closes or
// opens fonts clears the cache: a handle freed and handed out again for
// another font must not find the old sizes. Thread-safe; its lock is taken
// last (inside the font lock) and never held while waiting on anything.
#pragma once

#include <cstddef>
#include <string_view>

struct TextExtents {
  int width = 0;
  int height = 0;
};

// Entries kept at most; when full, the cache starts again empty.
inline constexpr std::size_t kTextExtentsCacheEntries = 2048;
// Texts longer than this are measured each time, never kept.
inline constexpr std::size_t kTextExtentsCacheTextMax = 400;

// The size remembered for the text in the font; false when none is.
bool find_text_extents(const void* font, std::string_view text, TextExtents* extents);
void remember_text_extents(const void* font, std::string_view text, const TextExtents& extents);
// Forgets every size: called whenever a font is closed or the fonts are
// opened anew.
void clear_text_extents();
std::size_t text_extents_cached();
