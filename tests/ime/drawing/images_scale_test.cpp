// Bilinear scaling, the in-place skin rescale and the limits of scaled
// drawing (checked on the scaled copy; no display is needed).
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ime/drawing/image_scale.h"
#include "ime/drawing/images.h"
#include "images_test_pictures.h"

using image_test::Bgra;
using image_test::pixel;
using image_test::set_pixel;
using image_test::solid;

namespace {

Bgra grey(std::uint8_t v) { return {v, v, v, v}; }

std::vector<char> target_of(int width, int height) {
  std::vector<char> t(image_bytes(width, height), '\x5A');
  write_image_header(t.data(), width, height);
  return t;
}

// A one-row source of the given grey values.
std::vector<char> row_of(const std::vector<std::uint8_t>& values) {
  auto image = solid(static_cast<int>(values.size()), 1, grey(0));
  for (std::size_t x = 0; x < values.size(); ++x) set_pixel(image.data(), static_cast<int>(x), 0, grey(values[x]));
  return image;
}

TEST(Bilinear, OneRowCases) {
  struct Case {
    std::vector<std::uint8_t> source;
    int width;
    std::vector<std::uint8_t> expected;
  };
  const Case cases[] = {
      {{0, 100}, 4, {0, 50, 100, 100}},        // halfway mix; the right edge repeats
      {{0, 1}, 4, {0, 1, 1, 1}},               // 0.5 rounds half up
      {{10, 20, 30, 40}, 2, {10, 30}},         // halving takes every other pixel
      {{0, 255, 0}, 3, {0, 255, 0}},           // same size: a copy
      {{200}, 3, {200, 200, 200}},             // one pixel spreads
  };
  for (const Case& c : cases) {
    const auto source = row_of(c.source);
    auto target = target_of(c.width, 1);
    ASSERT_TRUE(Bilinear(source.data(), target.data()));
    for (int x = 0; x < c.width; ++x) EXPECT_EQ(pixel(target.data(), x, 0), grey(c.expected[x])) << "column " << x;
  }
}

TEST(Bilinear, LastRowRepeatsTheRowAbove) {
  auto source = solid(2, 2, grey(0));
  set_pixel(source.data(), 0, 1, grey(200));
  set_pixel(source.data(), 1, 1, grey(100));
  auto target = target_of(4, 4);
  ASSERT_TRUE(Bilinear(source.data(), target.data()));
  // Row 2 lies on source row 1; row 1 mixes the two rows half and half.
  EXPECT_EQ(pixel(target.data(), 0, 1), grey(100));
  EXPECT_EQ(pixel(target.data(), 0, 2), grey(200));
  EXPECT_EQ(pixel(target.data(), 1, 2), grey(150));
  for (int x = 0; x < 4; ++x) EXPECT_EQ(pixel(target.data(), x, 3), pixel(target.data(), x, 2));

  // At the same size the picture is copied, but for the last row.
  auto same = target_of(2, 2);
  ASSERT_TRUE(Bilinear(source.data(), same.data()));
  EXPECT_EQ(pixel(same.data(), 0, 0), grey(0));
  EXPECT_EQ(pixel(same.data(), 1, 0), grey(0));
  EXPECT_EQ(pixel(same.data(), 0, 1), grey(0));
  EXPECT_EQ(image_size(same.data()), 54 + 16);
}

TEST(Bilinear, LargeTargetsDoNotOverflow) {
  // 2000 x 1500: the weights exceed 32 bits; every pixel must stay 255.
  const auto source = solid(2, 2, grey(255));
  auto target = target_of(2000, 1500);
  ASSERT_TRUE(Bilinear(source.data(), target.data()));
  for (const auto& [x, y] : {std::pair{0, 0}, {1999, 0}, {1000, 750}, {1999, 1499}})
    EXPECT_EQ(pixel(target.data(), x, y), grey(255)) << x << "," << y;
}

TEST(Bilinear, RefusesPicturesItCannotRead) {
  const auto good = solid(2, 2, grey(9));
  auto no_magic = good;
  no_magic[0] = 'X';
  auto zero_width = good;
  image_test::put32(zero_width, 18, 0);
  auto short_size = good;  // a size field that does not cover the pixels
  image_test::put32(short_size, 2, 54 + 15);
  auto huge = good;
  image_test::put32(huge, 22, kMaxImageSide + 1);
  for (const auto* source : {&no_magic, &zero_width, &short_size, &huge}) {
    auto target = target_of(3, 3);
    const auto before = target;
    EXPECT_FALSE(Bilinear(source->data(), target.data()));
    EXPECT_EQ(target, before);
  }
  auto bad_target = target_of(3, 3);
  image_test::put32(bad_target, 18, -3);
  EXPECT_FALSE(Bilinear(good.data(), bad_target.data()));
}

// ---- The skin rescale ------------------------------------------------------------

class SkinRescale : public ::testing::Test {
 protected:
  static constexpr std::size_t kGuard = 64;
  // A 4 x 2 skin with a numbered trailer in an area of `capacity` bytes,
  // followed by guard bytes that stand for the neighbouring data.
  void make(std::size_t capacity) {
    capacity_ = capacity;
    area_.assign(capacity + kGuard, '\xAB');
    auto skin = solid(4, 2, grey(40));
    std::memcpy(area_.data(), skin.data(), skin.size());
    for (int i = 0; i < kImageTrailerBytes; ++i) area_[skin.size() + i] = static_cast<char>(i + 1);
  }
  bool guard_intact() const {
    for (std::size_t i = capacity_; i < area_.size(); ++i)
      if (area_[i] != '\xAB') return false;
    return true;
  }
  std::vector<char> area_;
  std::size_t capacity_ = 0;
};

TEST_F(SkinRescale, ScalesInPlaceAndMovesTheTrailer) {
  make(image_bytes(8, 6) + kImageTrailerBytes);
  const int size = bmpdxzh(area_.data(), capacity_, 8, 6);
  ASSERT_EQ(size, 54 + 4 * 8 * 6);
  EXPECT_EQ(image_width(area_.data()), 8);
  EXPECT_EQ(image_height(area_.data()), 6);
  EXPECT_EQ(image_size(area_.data()), size);
  EXPECT_EQ(pixel(area_.data(), 7, 5), grey(40));
  for (int i = 0; i < kImageTrailerBytes; ++i) ASSERT_EQ(area_[size + i], static_cast<char>(i + 1)) << i;
  EXPECT_TRUE(guard_intact());
}

TEST_F(SkinRescale, RefusesWhatDoesNotFitAndLeavesTheAreaAlone) {
  make(image_bytes(8, 6) + kImageTrailerBytes - 1);
  const auto before = area_;
  EXPECT_EQ(bmpdxzh(area_.data(), capacity_, 8, 6), 0);
  EXPECT_EQ(bmpdxzh(area_.data(), capacity_, 0, 6), 0);
  EXPECT_EQ(area_, before);
  // Shrinking fits; nothing past the area is touched.
  EXPECT_EQ(bmpdxzh(area_.data(), capacity_, 2, 1), 54 + 8);
  EXPECT_EQ(area_[54 + 8], 1);
  EXPECT_TRUE(guard_intact());
}

// ---- Scaled drawing: the limit of the scaled copy ----------------------------------

TEST(ScaledDrawing, PixelLimitOfTheScaledCopy) {
  const auto source = solid(3, 3, grey(77));
  struct Case {
    int width, height;
    bool scaled;
  };
  const Case cases[] = {{100, 163, true}, {100, 164, false}, {0, 10, false}, {-1, 5, false}, {16370, 1, true}};
  for (const Case& c : cases) {
    std::vector<char> target(54 + kMaxScaledPixelBytes, '\0');
    lmxsbmpdx(0, nullptr, 0, 0, c.width, c.height, source.data(), target.data(), 0);
    EXPECT_EQ(image_has_magic(target.data()), c.scaled) << c.width << "x" << c.height;
    if (c.scaled) {
      EXPECT_EQ(pixel(target.data(), c.width - 1, c.height - 1), grey(77));
    }
  }
}

TEST(ScaledDrawing, FillLastRowTakesTheTopLeftPixel) {
  auto source = solid(2, 2, grey(10));
  set_pixel(source.data(), 0, 0, grey(250));
  std::vector<char> target(54 + kMaxScaledPixelBytes, '\0');
  lmxsbmpdx(0, nullptr, 0, 0, 4, 4, source.data(), target.data(), 1);
  for (int x = 0; x < 4; ++x) EXPECT_EQ(pixel(target.data(), x, 3), grey(250));
  EXPECT_NE(pixel(target.data(), 3, 2), grey(250));
}

}  // namespace
