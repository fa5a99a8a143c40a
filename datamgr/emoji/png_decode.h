// Decoding one glyph's PNG bytes into the in-memory image form of
// picture.h, inside an area the caller owns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace datamgr::emoji {

// Largest glyph side decoded; the emoji font's glyphs are 136 x 128.
inline constexpr std::uint32_t kMaxGlyphSide = 1024;

// Decodes `png` into `out` (capacity bytes): palettes and tRNS chunks
// expanded, 16-bit samples scaled to 8 bits, pixels as blue, green, red,
// alpha from byte 54 on, top row first, with the colour key applied and the
// header written. An image without alpha gets alpha 255; grey images give no
// picture. 1 when `out` holds the picture; 0 for a damaged or truncated PNG,
// a grey one, a side above kMaxGlyphSide or a picture larger than
// `capacity` (a libpng error is printed as "png_jmpbuf ERR").
int pngbmp1(std::string_view png, char* out, std::size_t capacity);

}  // namespace datamgr::emoji
