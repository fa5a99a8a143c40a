// BMP files into the in-memory form (in place, and from a file), their
// size limits, and the key colour.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ime/drawing/images.h"
#include "images_test_pictures.h"
#include "support/temp_home.h"

using image_test::bmp_file;
using image_test::Bgra;
using image_test::pattern;
using image_test::pixel;
using image_test::set_pixel;
using image_test::solid;

namespace {

// An area of `capacity` bytes holding the file, the rest zero.
std::vector<char> area_with(const std::string& file, std::size_t capacity) {
  // The area is never smaller than the file, so the copy fits even when a case asks for less. The
  // true limit then reaches the code under test only through the capacity argument, as with 77 for
  // a 78-byte file.
  std::vector<char> area(std::max(capacity, file.size()), '\0');
  std::memcpy(area.data(), file.data(), file.size());
  return area;
}

// Neighbouring bytes differ (200, 199, 198 and so on), so a trailer that is shifted or cut short
// does not compare equal.
std::string trailer_bytes() {
  std::string t(kImageTrailerBytes, '\0');
  for (int i = 0; i < kImageTrailerBytes; ++i) t[i] = static_cast<char>(200 - i);
  return t;
}

struct Layout {
  int width, height, bits;
  bool top_down;
};

class BmpConversion : public ::testing::TestWithParam<Layout> {};

// The conversion works inside one buffer, and the pixels may grow: the 4x3 case read at 3 bytes
// per pixel has 36 bytes of rows, which become 48. Whatever follows the pixels must therefore be
// moved before it is overwritten.
TEST_P(BmpConversion, RowsComeOutTopFirstWithoutPadding) {
  const Layout l = GetParam();
  const std::string file = bmp_file(l.width, l.height, l.bits, l.top_down, trailer_bytes());
  auto area = area_with(file, 8192);
  // Neither value can be a real size, so an output that was not set is noticed.
  int w = -1;
  int h = -1;
  const int size = bmp3to4(area.data(), file.size(), area.size(), &w, &h);
  ASSERT_EQ(size, 54 + 4 * l.width * l.height);
  EXPECT_EQ(w, l.width);
  EXPECT_EQ(h, l.height);
  EXPECT_EQ(image_size(area.data()), size);
  EXPECT_EQ(image_width(area.data()), l.width);
  EXPECT_EQ(image_height(area.data()), l.height);
  EXPECT_EQ(image_extent(area.data(), area.size()), static_cast<std::size_t>(size));
  for (int y = 0; y < l.height; ++y)
    for (int x = 0; x < l.width; ++x) ASSERT_EQ(pixel(area.data(), x, y), pattern(x, y)) << x << "," << y;
  // The trailer is looked for directly behind the converted pixels, at the new size and not at its
  // old place in the file.
  EXPECT_EQ(std::string(area.data() + size, kImageTrailerBytes), trailer_bytes());
}

INSTANTIATE_TEST_SUITE_P(Files, BmpConversion,
                         ::testing::Values(Layout{3, 2, 24, false},   // rows of 9 bytes + 3 padding
                                           Layout{3, 2, 24, true}, Layout{5, 4, 32, false},
                                           Layout{5, 4, 32, true}, Layout{1, 1, 24, false},
                                           Layout{4, 3, 8, false}));  // 8-bit is read as 3 bytes per pixel

// A refusal is a result of 0 with every byte of the area as before. The two accepted cases show
// that the limits themselves are not set too low.
TEST(BmpLimits, RefusedFilesLeaveTheBufferUnchanged) {
  struct Case {
    const char* what;
    std::string file;
    // Fewer bytes than the file has can be reported here, which stands for a read that stopped
    // early.
    std::size_t bytes_read;  // 0: the whole file
    std::size_t capacity;
    int result;
  };
  // Three pixels take 9 bytes, padded to 12, so two rows make 24 and the file has 78 bytes. As
  // 4-byte pixels the picture also needs 24.
  const std::string ok = bmp_file(3, 2, 24, false);
  std::string no_magic = ok;
  no_magic[0] = 'P';
  std::string offset_past_end = ok;
  // Bytes 10 to 13 of a BMP file hold the offset of its pixels.
  image_test::put32(offset_past_end, 10, 5000);
  std::string offset_in_header = ok;
  image_test::put32(offset_in_header, 10, 20);
  // The oversized pictures would fit the area: 1201 pixels need 54 + 4804 bytes and 1001 rows need
  // 54 + 4004, both below 8192. Their refusal thus comes from the size limits and not from lack of
  // room.
  const Case cases[] = {
      {"fits", ok, 0, 4096, 54 + 24},
      {"widest", bmp_file(1200, 1, 24, false), 0, 8192, 54 + 4800},
      {"too wide", bmp_file(1201, 1, 24, false), 0, 8192, 0},
      {"too high", bmp_file(1, 1001, 24, false), 0, 8192, 0},
      {"too high, top-down", bmp_file(1, 1001, 24, true), 0, 8192, 0},
      {"no BM", no_magic, 0, 4096, 0},
      {"rows cut off", ok, ok.size() - 1, 4096, 0},
      {"pixels past the file", offset_past_end, 0, 8192, 0},
      {"pixels inside the header", offset_in_header, 0, 4096, 0},
      {"area too small", ok, 0, 54 + 24 - 1, 0},
      {"header only", ok.substr(0, 40), 0, 4096, 0},
  };
  for (const Case& c : cases) {
    auto area = area_with(c.file, c.capacity);
    const auto before = area;
    int w = 0;
    int h = 0;
    // The count is held to the capacity, since a read into the area could not have delivered more.
    const std::size_t read = c.bytes_read ? c.bytes_read : std::min(c.file.size(), c.capacity);
    EXPECT_EQ(bmp3to4(area.data(), read, c.capacity, &w, &h), c.result) << c.what;
    if (c.result == 0) {
      EXPECT_EQ(area, before) << c.what;
    }
  }
}

TEST(BmpLimits, TrailerIsKeptAsFarAsTheAreaAllows) {
  const std::string file = bmp_file(2, 2, 24, false, trailer_bytes());
  // No trailer in the file: zeros behind the pixels.
  auto plain = area_with(bmp_file(2, 2, 24, false), 512);
  // Bytes 100 to 199 are made non-zero first, so the zeros expected from 70 to 169 must have been
  // written by the conversion. Only 70 bytes are reported as read, and what lies behind them must
  // not pass for a trailer.
  std::memset(plain.data() + 100, 0x55, 100);
  ASSERT_EQ(bmp3to4(plain.data(), 54 + 16, plain.size(), nullptr, nullptr), 54 + 16);
  EXPECT_EQ(std::string(plain.data() + 70, 100), std::string(100, '\0'));
  // An area that ends 10 bytes after the pixels: only 10 trailer bytes.
  std::vector<char> tight(54 + 16 + 10 + 8, '\x33');
  // This copies 88 bytes, so the file needs at least 18 bytes of trailer behind its 70 bytes of
  // header and pixels.
  std::memcpy(tight.data(), file.data(), tight.size());
  ASSERT_EQ(bmp3to4(tight.data(), tight.size(), 54 + 16 + 10, nullptr, nullptr), 54 + 16);
  EXPECT_EQ(std::string(tight.data() + 70, 10), trailer_bytes().substr(0, 10));
}

// ---- Key colour ------------------------------------------------------------------

TEST(KeyColour, PixelsNearTheTopLeftColourAreRepainted) {
  auto image = solid(3, 1, {10, 20, 30, 0});
  // Blue and red are 4 above the key and green is 4 below, so the tolerance is tried in both
  // directions and at its limit.
  set_pixel(image.data(), 1, 0, {14, 16, 34, 0});  // within 4 in each colour
  set_pixel(image.data(), 2, 0, {15, 20, 30, 0});  // blue 5 away
  bmptjbj(image.data(), 0x123456);
  // The colour argument is 0xRRGGBB while pixels are stored blue first, so 0x123456 becomes 56,
  // 34, 12. Alpha turns from 0 to 0xFF in painted pixels only.
  const Bgra painted{0x56, 0x34, 0x12, 0xFF};
  EXPECT_EQ(pixel(image.data(), 0, 0), painted);
  EXPECT_EQ(pixel(image.data(), 1, 0), painted);
  EXPECT_EQ(pixel(image.data(), 2, 0), (Bgra{15, 20, 30, 0}));

  auto unmarked = solid(2, 1, {1, 2, 3, 4});
  // This breaks the "BM" mark at the start, and a buffer without it must be left alone.
  unmarked[1] = 'X';
  const auto before = unmarked;
  bmptjbj(unmarked.data(), 0xFFFFFF);
  EXPECT_EQ(unmarked, before);
}

// ---- readbmp ---------------------------------------------------------------------

class ReadBmp : public TempHome {};

TEST_F(ReadBmp, ReadsBothDepthsAndRowOrders) {
  for (const Layout l : {Layout{3, 2, 24, false}, Layout{3, 2, 24, true}, Layout{2, 3, 32, false},
                         Layout{2, 3, 32, true}}) {
    const std::string path = home() + "/p.bmp";
    write(path, bmp_file(l.width, l.height, l.bits, l.top_down));
    PixelBuffer picture;
    ASSERT_TRUE(readbmp(path.c_str(), picture));
    EXPECT_EQ(picture.width, static_cast<std::uint32_t>(l.width));
    EXPECT_EQ(picture.height, static_cast<std::uint32_t>(l.height));
    EXPECT_EQ(picture.stride, 4u * l.width);
    for (int y = 0; y < l.height; ++y)
      for (int x = 0; x < l.width; ++x) {
        Bgra c;
        // Copying four bytes out avoids reading the byte buffer through a Bgra pointer.
        std::memcpy(&c, &picture.pixels[y * picture.stride + 4 * x], 4);
        ASSERT_EQ(c, pattern(x, y)) << l.bits << (l.top_down ? " top-down " : " bottom-up ") << x << "," << y;
      }
  }
}

TEST_F(ReadBmp, RefusesMissingAndDamagedFiles) {
  PixelBuffer picture;
  EXPECT_FALSE(readbmp((home() + "/none.bmp").c_str(), picture));
  const std::string path = home() + "/cut.bmp";
  const std::string whole = bmp_file(40, 40, 24, false);
  // The file is 54 + 40 * 120 = 4854 bytes, so half of it still has the whole header but only part
  // of the rows.
  write(path, whole.substr(0, whole.size() / 2));
  EXPECT_FALSE(readbmp(path.c_str(), picture));
  std::string huge = bmp_file(1, 1, 24, false);
  // Bytes 18 to 21 hold the width, which now claims 100000 pixels where the file has one.
  image_test::put32(huge, 18, 100000);
  write(path, huge);
  EXPECT_FALSE(readbmp(path.c_str(), picture));
}

}  // namespace
