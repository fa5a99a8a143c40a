/*
 * Works out a text's size from the remembered boxes of its single characters, measuring only those
 * not met before. Boxes are found by font, then page, then slot, in one shared cache whose mutex
 * each public function holds for its whole run.
 */
#include "ime/display/text_extents_cache.h"

#include <array>
#include <bitset>
#include <memory>
#include <mutex>
#include <vector>

#include "ime/drawing/glyph_run.h"

namespace {

// Boxes by character, in pages of 256 made when first needed: a font's
// Chinese text touches a few dozen pages, never all of them.
struct Page {
  std::array<XGlyphInfo, 256> boxes{};
  // Kept apart from the boxes because an all-zero box is also a measured result; remembering it
  // avoids measuring that character again.
  std::bitset<256> known;
};

struct FontBoxes {
  explicit FontBoxes(const XftFont* f) : font(f) {}
  const XftFont* font;
  std::array<std::unique_ptr<Page>, 256> pages;
  std::size_t known = 0;
};

struct Cache {
  std::mutex mutex;
  std::vector<std::unique_ptr<FontBoxes>> fonts;
};

Cache& cache() {
  static Cache c;
  return c;
}

// The caller must hold the mutex. The reference lasts until the fonts are cleared, which a
// seventeenth font does to the sixteen before it.
FontBoxes& boxes_of(Cache& c, const XftFont* font) {
  for (const auto& f : c.fonts)
    if (f->font == font) return *f;
  if (c.fonts.size() >= kTextExtentsFonts) c.fonts.clear();
  c.fonts.push_back(std::make_unique<FontBoxes>(font));
  return *c.fonts.back();
}

bool all_zero(const XGlyphInfo& box) {
  return box.width == 0 && box.height == 0 && box.x == 0 && box.y == 0 && box.xOff == 0 && box.yOff == 0;
}

}  // namespace

bool text_extents_of_characters(XftFont* font, const char16_t* characters, std::size_t count,
                                SingleGlyphBox single, TextExtents* extents) {
  if (!font || !single || !extents) return false;
  Cache& c = cache();
  std::lock_guard<std::mutex> lock(c.mutex);
  FontBoxes& boxes = boxes_of(c, font);
  GlyphRun run;
  for (std::size_t i = 0; i < count; ++i) {
    const char16_t character = characters[i];
    // U+4E2D goes to page 0x4E, slot 0x2D.
    std::unique_ptr<Page>& page = boxes.pages[character >> 8];
    if (!page) page = std::make_unique<Page>();
    const unsigned slot = character & 0xFF;
    if (!page->known[slot]) {
      // The mutex is held here, so the callback must not call back into this cache.
      page->boxes[slot] = single(font, character);
      page->known[slot] = true;
      ++boxes.known;
    }
    const XGlyphInfo& box = page->boxes[slot];
    // Leaves extents untouched, while the boxes measured so far stay remembered.
    if (all_zero(box)) return false;
    run.add(box);
  }
  extents->width = run.width();
  extents->height = run.height();
  return true;
}

void clear_text_extents() {
  Cache& c = cache();
  std::lock_guard<std::mutex> lock(c.mutex);
  c.fonts.clear();
}

std::size_t text_extents_cached() {
  Cache& c = cache();
  std::lock_guard<std::mutex> lock(c.mutex);
  std::size_t n = 0;
  for (const auto& f : c.fonts) n += f->known;
  return n;
}
