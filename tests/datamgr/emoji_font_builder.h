// Small colour-bitmap fonts made by the tests: an offset table, a CBLC
// table with one strike and one index sub-table of format 1, a CBDT table
// of format-17 glyphs (small metrics, length, PNG) and a cmap with one
// platform 3, encoding 10 subtable of format 12. The builder keeps where
// everything lies, so a test can damage exactly one field.
#pragma once

#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

namespace emoji_test {

inline void put16(std::string& s, std::size_t at, std::uint32_t v) {
  s[at] = static_cast<char>((v >> 8) & 0xFF);
  s[at + 1] = static_cast<char>(v & 0xFF);
}
inline void put32(std::string& s, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (24 - 8 * i)) & 0xFF);
}
inline void add16(std::string& s, std::uint32_t v) {
  s.append(2, '\0');
  put16(s, s.size() - 2, v);
}
inline void add32(std::string& s, std::uint32_t v) {
  s.append(4, '\0');
  put32(s, s.size() - 4, v);
}

// A PNG of w x h pixels in a libpng format (PNG_FORMAT_RGBA, _RGB, _GRAY),
// `pixel(x, y)` giving 0xAARRGGBB.
template <typename Pixel>
std::string make_png(std::uint32_t w, std::uint32_t h, std::uint32_t format, Pixel pixel) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = w;
  image.height = h;
  image.format = format;
  const std::size_t channels = PNG_IMAGE_SAMPLE_CHANNELS(format);
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * h * channels);
  for (std::uint32_t y = 0; y < h; ++y)
    for (std::uint32_t x = 0; x < w; ++x) {
      const std::uint32_t p = pixel(x, y);
      std::uint8_t* out = &pixels[(static_cast<std::size_t>(y) * w + x) * channels];
      const std::uint8_t rgba[4] = {static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8),
                                    static_cast<std::uint8_t>(p), static_cast<std::uint8_t>(p >> 24)};
      if (channels == 1) out[0] = rgba[1];
      else for (std::size_t c = 0; c < channels; ++c) out[c] = rgba[c];
    }
  png_alloc_size_t size = 0;
  png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
  std::string bytes(size, '\0');
  png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels.data(), 0, nullptr);
  bytes.resize(size);
  return bytes;
}

struct Glyph {
  std::uint32_t code;  // mapped by a group of its own; 0: none
  std::string png;
};

struct BuiltFont {
  std::string bytes;
  std::size_t records = 12;     // the table records: CBLC, CBDT, cmap
  std::size_t cblc = 0;         // table offsets in the file
  std::size_t cbdt = 0;
  std::size_t cmap = 0;
  std::size_t subtable = 0;     // the CBLC index sub-table (in the file)
  std::size_t groups = 0;       // the first cmap group (in the file)
  std::vector<std::size_t> glyph_data;  // each glyph's data (in the file)
};

// Glyph ids start at 1 (0 is .notdef).
inline BuiltFont build_font(const std::vector<Glyph>& glyphs) {
  BuiltFont f;
  const std::uint32_t n = static_cast<std::uint32_t>(glyphs.size());
  std::string cblc;
  add16(cblc, 3), add16(cblc, 0), add32(cblc, 1);        // version, numSizes
  add32(cblc, 56), add32(cblc, 8 + 8 + 4 * (n + 1)), add32(cblc, 1), add32(cblc, 0);
  cblc.append(24, '\0');                                 // line metrics
  add16(cblc, 1), add16(cblc, n);                        // start and end glyph
  cblc.append(4, '\0');                                  // ppem, depth, flags
  add16(cblc, 1), add16(cblc, n), add32(cblc, 8);        // the array's one element
  add16(cblc, 1), add16(cblc, 17);                       // index format 1, image format 17
  add32(cblc, 0);                                        // image data offset (from CBDT)
  std::string cbdt;
  add16(cbdt, 3), add16(cbdt, 0);
  std::vector<std::uint32_t> offsets;
  for (const Glyph& g : glyphs) {
    offsets.push_back(static_cast<std::uint32_t>(cbdt.size()));
    cbdt.append(5, '\0');
    add32(cbdt, static_cast<std::uint32_t>(g.png.size()));
    cbdt += g.png;
  }
  offsets.push_back(static_cast<std::uint32_t>(cbdt.size()));
  for (std::uint32_t o : offsets) add32(cblc, o);

  std::string cmap;
  add16(cmap, 0), add16(cmap, 1);
  add16(cmap, 3), add16(cmap, 10), add32(cmap, 12);
  std::uint32_t mapped = 0;
  for (const Glyph& g : glyphs) mapped += g.code ? 1 : 0;
  add16(cmap, 12), add16(cmap, 0), add32(cmap, 16 + 12 * mapped), add32(cmap, 0), add32(cmap, mapped);
  for (std::uint32_t i = 0; i < n; ++i) {
    if (!glyphs[i].code) continue;
    add32(cmap, glyphs[i].code), add32(cmap, glyphs[i].code), add32(cmap, i + 1);
  }

  std::string& b = f.bytes;
  add32(b, 0x00010000), add16(b, 3), add16(b, 32), add16(b, 1), add16(b, 16);
  f.cblc = 12 + 3 * 16;
  f.cmap = f.cblc + cblc.size();
  f.cbdt = f.cmap + cmap.size();
  const struct {
    const char* tag;
    std::size_t offset;
    std::size_t length;
  } tables[] = {{"CBLC", f.cblc, cblc.size()}, {"CBDT", f.cbdt, cbdt.size()}, {"cmap", f.cmap, cmap.size()}};
  for (const auto& t : tables) {
    b += t.tag;
    add32(b, 0), add32(b, static_cast<std::uint32_t>(t.offset)), add32(b, static_cast<std::uint32_t>(t.length));
  }
  b += cblc;
  b += cmap;
  b += cbdt;
  f.subtable = f.cblc + 64;
  f.groups = f.cmap + 12 + 16;
  for (std::uint32_t o : offsets) f.glyph_data.push_back(f.cbdt + o);
  f.glyph_data.pop_back();
  return f;
}

}  // namespace emoji_test
