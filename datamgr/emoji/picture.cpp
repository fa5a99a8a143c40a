/*
 * Scales a decoded glyph image down to the small picture and writes it to its file. wwbmpwj0
 * drives this: it writes the target's header, lets Bilinear fill in the pixels and hands the
 * finished buffer to the file writer. An image's size travels only in its header, so the header
 * has to be written before the pixels are scaled or recoloured. Callers provide buffers large
 * enough for the sizes announced there, which image_bytes computes.
 */
#include "datamgr/emoji/picture.h"

#include <cstdio>
#include <cstring>

#include "common/fileio.h"

namespace datamgr::emoji {

namespace {

void put32(char* at, std::uint32_t value) {
  // Storing byte by byte fixes the order on every machine and allows unaligned places such as
  // header + 2. The value 1654 (0x676) becomes 76 06 00 00.
  for (int i = 0; i < 4; ++i) at[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

void put16(char* at, std::uint16_t value) {
  at[0] = static_cast<char>(value & 0xFF);
  at[1] = static_cast<char>(value >> 8);
}

std::uint32_t get32(const char* at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(at[i]);
  return value;
}

unsigned char* pixel(char* image, std::uint32_t width, std::uint32_t x, std::uint32_t y) {
  // In a picture 20 wide, pixel (3, 2) starts at 54 + 4 * (2 * 20 + 3) = 226. Widening y first
  // keeps the product from wrapping at 32 bits.
  return reinterpret_cast<unsigned char*>(image + kHeaderBytes + 4 * (static_cast<std::size_t>(y) * width + x));
}

const unsigned char* pixel(const char* image, std::uint32_t width, std::uint32_t x, std::uint32_t y) {
  return reinterpret_cast<const unsigned char*>(image + kHeaderBytes +
                                                4 * (static_cast<std::size_t>(y) * width + x));
}

}  // namespace

std::size_t image_bytes(std::uint32_t width, std::uint32_t height) {
  return kHeaderBytes + 4 * static_cast<std::size_t>(width) * height;
}

void wwbmpwj(char* header, std::uint32_t width, std::uint32_t height) {
  // Clears the fields that are not set below, among them the compression, where 0 means none.
  std::memset(header, 0, kHeaderBytes);
  const std::uint32_t pixels = static_cast<std::uint32_t>(image_bytes(width, height) - kHeaderBytes);
  header[0] = 'B';
  header[1] = 'M';
  put32(header + 2, static_cast<std::uint32_t>(kHeaderBytes) + pixels);
  put32(header + 10, static_cast<std::uint32_t>(kHeaderBytes));
  put32(header + 14, 40);
  put32(header + 18, width);
  put32(header + 22, height);
  put16(header + 26, 1);
  put16(header + 28, 32);
  put32(header + 34, pixels);
}

std::uint32_t header_width(const char* image) { return get32(image + 18); }
std::uint32_t header_height(const char* image) { return get32(image + 22); }

void apply_colour_key(char* image) {
  const std::uint32_t width = header_width(image);
  const std::uint32_t height = header_height(image);
  if (width == 0 || height == 0) return;
  unsigned char key[3];
  // The key must be a copy: the loop greys pixel (0, 0) first, and later pixels would otherwise be
  // compared with the grey.
  std::memcpy(key, pixel(image, width, 0, 0), sizeof key);
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      unsigned char* p = pixel(image, width, x, y);
      if (std::memcmp(p, key, sizeof key) == 0) std::memset(p, kKeyGrey, 3);
    }
  }
}

void Bilinear(const char* src, char* dst) {
  const std::uint32_t w = header_width(src);
  const std::uint32_t h = header_height(src);
  const std::uint32_t tw = header_width(dst);
  const std::uint32_t th = header_height(dst);
  // A target side of 0 would divide by zero below, and an empty source has no pixel to take.
  if (w == 0 || h == 0 || tw == 0 || th == 0) return;
  for (std::uint32_t y = 0; y < th; ++y) {
    // Positions stay whole numbers, as a quotient and a remainder. For a source 136 high and a
    // target of 20, row 3 gives 408: source row 20 with remainder 8, so rows 20 and 21 weigh 12
    // and 8.
    const std::uint64_t ry = static_cast<std::uint64_t>(y) * h;
    const std::uint32_t sy = static_cast<std::uint32_t>(ry / th);
    const std::uint32_t fy = static_cast<std::uint32_t>(ry % th);
    // A source smaller than the target would reach one row (column) past
    // its edge: the edge is taken again.
    const std::uint32_t below = fy > 0 && sy + 1 < h ? sy + 1 : sy;
    for (std::uint32_t x = 0; x < tw; ++x) {
      const std::uint64_t rx = static_cast<std::uint64_t>(x) * w;
      const std::uint32_t sx = static_cast<std::uint32_t>(rx / tw);
      const std::uint32_t fx = static_cast<std::uint32_t>(rx % tw);
      const std::uint32_t right = fx > 0 && sx + 1 < w ? sx + 1 : sx;
      const unsigned char* tl = pixel(src, w, sx, sy);
      const unsigned char* tr = pixel(src, w, right, sy);
      const unsigned char* bl = pixel(src, w, sx, below);
      const unsigned char* br = pixel(src, w, right, below);
      unsigned char* out = pixel(dst, tw, x, y);
      for (int c = 0; c < 4; ++c) {
        // The four weights add up to tw * th, so the result stays within a byte, and the added
        // half rounds to the nearest value. With a 20 x 20 target, fx 8, fy 0, TL 100 and TR 200,
        // v is 56200 and the byte becomes 140.
        const std::uint64_t v = static_cast<std::uint64_t>(tw - fx) * (th - fy) * tl[c] +
                                static_cast<std::uint64_t>(fx) * (th - fy) * tr[c] +
                                static_cast<std::uint64_t>(tw - fx) * fy * bl[c] +
                                static_cast<std::uint64_t>(fx) * fy * br[c] + static_cast<std::uint64_t>(tw) * th / 2;
        out[c] = static_cast<unsigned char>(v / (static_cast<std::uint64_t>(tw) * th));
      }
    }
  }
}

std::string picture_name(std::uint32_t code) {
  // Even eight hexadecimal digits need just 17 bytes with the terminator. Code 0x1F600 gives
  // "tp/u1f600.zvd".
  char name[24];
  std::snprintf(name, sizeof name, "tp/u%x.zvd", static_cast<unsigned>(code));
  return name;
}

bool wwbmpwj0(const char* image, char* scaled, const std::string& path) {
  // This has to precede Bilinear, which reads the target size from this header. The two buffers
  // must not overlap, as the source is still being read while the target fills.
  wwbmpwj(scaled, kPictureSide, kPictureSide);
  Bilinear(image, scaled);
  return wfile_unsynced(path, scaled, kPictureFileBytes);
}

}  // namespace datamgr::emoji
