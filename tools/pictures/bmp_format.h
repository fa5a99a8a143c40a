// The picture file forms the windows read: 24-bit BMP files (rows bottom
// first, each padded to four bytes) with an optional 100-byte layout trailer
// behind the pixel rows, and the limits of the places they are loaded into.
// Header-only so the validator and the tests share the exact same rules.
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace pictures {

// Opaque picture, top row first, three bytes per pixel in red, green, blue.
struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;
};

inline constexpr int kBmpHeaderSize = 54;
inline constexpr int kTrailerSize = 100;
// The converter refuses pictures beyond these.
inline constexpr int kMaxBmpWidth = 1200;
inline constexpr int kMaxBmpHeight = 1000;

// Bytes of one file row: three per pixel, padded to a multiple of four.
inline int bmp_row_stride(int width) { return (3 * width + 3) / 4 * 4; }

// Size of the 32-bit in-memory form a BMP becomes when it is loaded.
inline long converted_size(int width, int height) { return kBmpHeaderSize + 4L * width * height; }

inline void put_le(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

inline std::uint32_t get_le(std::string_view in, std::size_t at, int bytes) {
  std::uint32_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(in[at + i]);
  return value;
}

// A whole BMP file: header, rows bottom first with blue-green-red pixels,
// then `trailer` as it stands (empty, or the 100-byte layout trailer).
inline std::string encode_bmp24(const RgbImage& image, std::string_view trailer = {}) {
  if (image.width <= 0 || image.height <= 0 ||
      image.rgb.size() != static_cast<std::size_t>(image.width) * image.height * 3)
    throw std::invalid_argument("encode_bmp24: pixel buffer does not match the size");
  const int stride = bmp_row_stride(image.width);
  const std::uint32_t pixel_bytes = static_cast<std::uint32_t>(stride) * image.height;
  std::string out = "BM";
  put_le(out, kBmpHeaderSize + pixel_bytes + static_cast<std::uint32_t>(trailer.size()), 4);
  put_le(out, 0, 4);               // reserved
  put_le(out, kBmpHeaderSize, 4);  // pixel offset
  put_le(out, 40, 4);              // info header size
  put_le(out, static_cast<std::uint32_t>(image.width), 4);
  put_le(out, static_cast<std::uint32_t>(image.height), 4);  // positive: bottom row first
  put_le(out, 1, 2);                                         // planes
  put_le(out, 24, 2);                                        // bits per pixel
  put_le(out, 0, 4);                                         // no compression
  put_le(out, pixel_bytes, 4);
  put_le(out, 2835, 4);  // 72 dpi
  put_le(out, 2835, 4);
  put_le(out, 0, 4);
  put_le(out, 0, 4);
  for (int row = image.height - 1; row >= 0; --row) {
    const std::uint8_t* p = &image.rgb[static_cast<std::size_t>(row) * image.width * 3];
    for (int x = 0; x < image.width; ++x, p += 3) {
      out.push_back(static_cast<char>(p[2]));
      out.push_back(static_cast<char>(p[1]));
      out.push_back(static_cast<char>(p[0]));
    }
    out.append(static_cast<std::size_t>(stride - 3 * image.width), '\0');
  }
  out.append(trailer);
  return out;
}

// The fields of a BMP header the loaders rely on.
struct BmpHeader {
  bool valid = false;
  long size_field = 0;
  long pixel_offset = 0;
  long width = 0;
  long height = 0;
  int bits = 0;
  // Bytes of pixel rows that follow the header.
  long pixel_bytes() const { return height * bmp_row_stride(static_cast<int>(width)); }
};

inline BmpHeader parse_bmp_header(std::string_view file) {
  BmpHeader h;
  if (file.size() < static_cast<std::size_t>(kBmpHeaderSize) || file[0] != 'B' || file[1] != 'M') return h;
  h.size_field = static_cast<long>(get_le(file, 2, 4));
  h.pixel_offset = static_cast<long>(get_le(file, 10, 4));
  h.width = static_cast<std::int32_t>(get_le(file, 18, 4));
  h.height = static_cast<std::int32_t>(get_le(file, 22, 4));
  h.bits = static_cast<int>(get_le(file, 28, 2));
  h.valid = true;
  return h;
}

// Red, green and blue of pixel (x, y), y counted from the top, of a 24-bit
// BMP file whose header was checked.
inline std::array<int, 3> bmp_pixel(std::string_view file, const BmpHeader& h, int x, int y) {
  const std::size_t at = static_cast<std::size_t>(h.pixel_offset) +
                         static_cast<std::size_t>(h.height - 1 - y) * bmp_row_stride(static_cast<int>(h.width)) +
                         3u * static_cast<std::size_t>(x);
  return {static_cast<unsigned char>(file[at + 2]), static_cast<unsigned char>(file[at + 1]),
          static_cast<unsigned char>(file[at])};
}

// The layout trailer: points 0 to 11 as {i32 x, i32 y}, then the x of
// point 12 (its y has no room and is never read).
struct LayoutPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
};
inline constexpr int kTrailerPoints = 13;
using LayoutPoints = std::array<LayoutPoint, kTrailerPoints>;

inline std::string pack_layout_trailer(const LayoutPoints& points) {
  std::string out;
  for (int i = 0; i < 12; ++i) {
    put_le(out, static_cast<std::uint32_t>(points[i].x), 4);
    put_le(out, static_cast<std::uint32_t>(points[i].y), 4);
  }
  put_le(out, static_cast<std::uint32_t>(points[12].x), 4);
  return out;
}

inline LayoutPoints unpack_layout_trailer(std::string_view trailer) {
  if (trailer.size() < static_cast<std::size_t>(kTrailerSize))
    throw std::invalid_argument("unpack_layout_trailer: fewer than 100 bytes");
  LayoutPoints points{};
  for (int i = 0; i < 12; ++i) {
    points[i].x = static_cast<std::int32_t>(get_le(trailer, 8u * i, 4));
    points[i].y = static_cast<std::int32_t>(get_le(trailer, 8u * i + 4, 4));
  }
  points[12].x = static_cast<std::int32_t>(get_le(trailer, 96, 4));
  return points;
}

}  // namespace pictures
