// Small pictures for the image tests: BMP files written byte by byte and
// in-memory pictures with chosen pixels.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "ime/drawing/images.h"

namespace image_test {

struct Bgra {
  std::uint8_t b, g, r, a;
  bool operator==(const Bgra& o) const { return b == o.b && g == o.g && r == o.r && a == o.a; }
  bool operator!=(const Bgra& o) const { return !(*this == o); }
  friend std::ostream& operator<<(std::ostream& os, const Bgra& c) {
    return os << "bgra(" << int(c.b) << "," << int(c.g) << "," << int(c.r) << "," << int(c.a) << ")";
  }
};

inline void put32(std::string& s, std::size_t at, std::int64_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((static_cast<std::uint64_t>(v) >> (8 * i)) & 0xFF);
}

inline void put32(std::vector<char>& s, std::size_t at, std::int64_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((static_cast<std::uint64_t>(v) >> (8 * i)) & 0xFF);
}

// The colour of file pixel (x, y), y counted from the top: distinct
// everywhere so row order and padding mistakes show.
inline Bgra pattern(int x, int y) {
  return {static_cast<std::uint8_t>(10 * x + 1), static_cast<std::uint8_t>(20 * y + 2),
          static_cast<std::uint8_t>(x * 7 + y * 3 + 5), 0xFF};
}

// A BMP file of width x height with the pattern above; bits 24 or 32 (other
// values are written as 3 bytes per pixel, as readers take them);
// top_down writes a negative height. `trailer` follows the pixel rows.
inline std::string bmp_file(int width, int height, int bits, bool top_down, const std::string& trailer = "") {
  const int pixel = bits == 32 ? 4 : 3;
  const int stride = (pixel * width + 3) / 4 * 4;
  std::string s(54 + static_cast<std::size_t>(stride) * height, '\0');
  s[0] = 'B';
  s[1] = 'M';
  put32(s, 2, static_cast<std::int64_t>(s.size()));
  put32(s, 10, 54);
  put32(s, 14, 40);
  put32(s, 18, width);
  put32(s, 22, top_down ? -height : height);
  s[26] = 1;
  s[28] = static_cast<char>(bits);
  for (int row = 0; row < height; ++row) {
    const int y = top_down ? row : height - 1 - row;  // picture row stored at this file row
    for (int x = 0; x < width; ++x) {
      const Bgra c = pattern(x, y);
      char* p = &s[54 + static_cast<std::size_t>(row) * stride + static_cast<std::size_t>(pixel) * x];
      p[0] = static_cast<char>(c.b);
      p[1] = static_cast<char>(c.g);
      p[2] = static_cast<char>(c.r);
      if (pixel == 4) p[3] = 0x11;  // the file's alpha byte is not used
    }
    for (int pad = pixel * width; pad < stride; ++pad) s[54 + static_cast<std::size_t>(row) * stride + pad] = '\x77';
  }
  return s + trailer;
}

// An in-memory picture whose pixels all have one colour.
inline std::vector<char> solid(int width, int height, Bgra colour) {
  std::vector<char> image(std::max<std::size_t>(54, image_bytes(width, height)));
  write_image_header(image.data(), width, height);
  for (std::size_t i = 54; i < image.size(); i += 4) std::memcpy(&image[i], &colour, 4);
  return image;
}

inline Bgra pixel(const char* image, int x, int y) {
  Bgra c;
  std::memcpy(&c, image + 54 + 4 * (static_cast<std::size_t>(y) * image_width(image) + x), 4);
  return c;
}

inline void set_pixel(char* image, int x, int y, Bgra c) {
  std::memcpy(image + 54 + 4 * (static_cast<std::size_t>(y) * image_width(image) + x), &c, 4);
}

}  // namespace image_test
