// The picture file forms: the 24-bit BMP writer (row order, padding, colour
// order, header fields) and the layout trailer behind the skins.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "tools/pictures/bmp_format.h"

namespace {

using namespace pictures;

// Pixel (x, y) of a w x h test picture gets a colour unique to it.
RgbImage numbered_image(int w, int h) {
  RgbImage image{w, h, {}};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      image.rgb.push_back(static_cast<std::uint8_t>(0x10 * y + x));  // red
      image.rgb.push_back(static_cast<std::uint8_t>(0x80 + x));      // green
      image.rgb.push_back(static_cast<std::uint8_t>(0xF0 - y));      // blue
    }
  return image;
}

unsigned byte_at(const std::string& s, std::size_t at) { return static_cast<unsigned char>(s[at]); }

TEST(PicturesBmp, RowStridePadsToFourBytes) {
  const struct {
    int width;
    int stride;
  } cases[] = {{1, 4}, {2, 8}, {3, 12}, {4, 12}, {5, 16}, {100, 300}, {15, 48}};
  for (const auto& c : cases) EXPECT_EQ(bmp_row_stride(c.width), c.stride) << c.width;
}

TEST(PicturesBmp, WritesBottomRowFirstInBlueGreenRedWithPadding) {
  const std::string file = encode_bmp24(numbered_image(3, 2));
  // 3 pixels = 9 bytes of colour + 3 of padding per row.
  ASSERT_EQ(file.size(), 54u + 2 * 12);
  const BmpHeader h = parse_bmp_header(file);
  ASSERT_TRUE(h.valid);
  EXPECT_EQ(h.width, 3);
  EXPECT_EQ(h.height, 2) << "positive height: rows stored bottom first";
  EXPECT_EQ(h.bits, 24);
  EXPECT_EQ(h.pixel_offset, 54);
  EXPECT_EQ(h.size_field, static_cast<long>(file.size()));
  EXPECT_EQ(get_le(file, 34, 4), 24u) << "image size field holds the padded rows";

  // First stored row is the bottom row (y = 1), pixel 0: blue, green, red.
  EXPECT_EQ(byte_at(file, 54), 0xF0u - 1);
  EXPECT_EQ(byte_at(file, 55), 0x80u);
  EXPECT_EQ(byte_at(file, 56), 0x10u);
  for (std::size_t pad = 54 + 9; pad < 54 + 12; ++pad) EXPECT_EQ(byte_at(file, pad), 0u) << pad;
  // Second stored row is the top row (y = 0), last pixel x = 2.
  EXPECT_EQ(byte_at(file, 54 + 12 + 6), 0xF0u);
  EXPECT_EQ(byte_at(file, 54 + 12 + 8), 0x02u);

  // Reading back by (x, y from the top) gives the picture as drawn.
  const RgbImage image = numbered_image(3, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) {
      const auto p = bmp_pixel(file, h, x, y);
      const std::size_t at = (static_cast<std::size_t>(y) * 3 + x) * 3;
      EXPECT_EQ(p[0], image.rgb[at]);
      EXPECT_EQ(p[1], image.rgb[at + 1]);
      EXPECT_EQ(p[2], image.rgb[at + 2]);
    }
}

TEST(PicturesBmp, TrailerFollowsThePixelRows) {
  const std::string trailer(kTrailerSize, '\x5A');
  const std::string file = encode_bmp24(numbered_image(5, 3), trailer);
  const BmpHeader h = parse_bmp_header(file);
  ASSERT_EQ(file.size(), 54u + static_cast<std::size_t>(h.pixel_bytes()) + kTrailerSize);
  EXPECT_EQ(file.substr(54 + h.pixel_bytes()), trailer);
  EXPECT_EQ(h.size_field, static_cast<long>(file.size()));
}

TEST(PicturesBmp, RefusesBadInput) {
  RgbImage wrong{4, 4, std::vector<std::uint8_t>(10)};
  EXPECT_THROW(encode_bmp24(wrong), std::invalid_argument);
  EXPECT_THROW(encode_bmp24(RgbImage{}), std::invalid_argument);
  EXPECT_FALSE(parse_bmp_header("BM").valid) << "shorter than a header";
  std::string not_bmp = encode_bmp24(numbered_image(2, 2));
  not_bmp[0] = 'X';
  EXPECT_FALSE(parse_bmp_header(not_bmp).valid);
}

TEST(PicturesTrailer, PacksTwelvePointsAndTheXOfTheThirteenth) {
  LayoutPoints points{};
  for (int i = 0; i < kTrailerPoints; ++i) points[i] = {100 + i, 200 + i};
  points[2] = {-1, 0x01020304};
  const std::string trailer = pack_layout_trailer(points);
  ASSERT_EQ(trailer.size(), static_cast<std::size_t>(kTrailerSize));
  // Point 1 at byte 8 (x) and 12 (y); point 2's y at byte 20, little-endian.
  EXPECT_EQ(get_le(trailer, 8, 4), 101u);
  EXPECT_EQ(get_le(trailer, 12, 4), 201u);
  EXPECT_EQ(get_le(trailer, 16, 4), 0xFFFFFFFFu);
  EXPECT_EQ(byte_at(trailer, 20), 0x04u);
  EXPECT_EQ(byte_at(trailer, 23), 0x01u);
  // Only the x of point 12 has room, in the last four bytes.
  EXPECT_EQ(get_le(trailer, 96, 4), 112u);

  const LayoutPoints back = unpack_layout_trailer(trailer);
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(back[i].x, points[i].x) << i;
    EXPECT_EQ(back[i].y, points[i].y) << i;
  }
  EXPECT_EQ(back[12].x, 112);
  EXPECT_EQ(back[12].y, 0) << "point 12's y is not stored";
  EXPECT_THROW(unpack_layout_trailer(trailer.substr(0, 99)), std::invalid_argument);
}

}  // namespace
