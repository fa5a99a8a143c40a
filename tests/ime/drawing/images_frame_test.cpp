// The copies of the candidate window's nine-part frame.
#include <gtest/gtest.h>

#include <vector>

#include "ime/drawing/images.h"

namespace {

// Which window pixels the copies cover, and whether any copy reads outside
// the picture.
struct Coverage {
  std::vector<int> hits;
  bool inside_picture = true;
};

Coverage cover(const std::vector<ImageCopy>& copies, int pw, int ph, int w, int h) {
  Coverage c;
  c.hits.assign(static_cast<std::size_t>(w * h), 0);
  for (const ImageCopy& k : copies) {
    if (k.src_x < 0 || k.src_y < 0 || k.src_x + k.width > pw || k.src_y + k.height > ph) c.inside_picture = false;
    for (int y = k.dst_y; y < k.dst_y + k.height; ++y)
      for (int x = k.dst_x; x < k.dst_x + k.width; ++x)
        if (x >= 0 && y >= 0 && x < w && y < h) ++c.hits[static_cast<std::size_t>(y * w + x)];
  }
  return c;
}

TEST(FramePlan, CoversTheWindowFromInsideThePicture) {
  struct Case {
    int pw, ph, w, h, border_x, border_y;
  };
  const Case cases[] = {
      {100, 60, 300, 200, 20, 15},   // the usual skin picture
      {100, 60, 80, 50, 20, 15},     // a window smaller than the picture
      {41, 20, 67, 43, 20, 15},      // one-pixel tiles across, short tiles down
      {100, 16, 150, 120, 20, 15},   // a picture barely higher than its border
  };
  for (const Case& c : cases) {
    const auto copies = plan_frame(c.pw, c.ph, c.w, c.h, c.border_x, c.border_y);
    ASSERT_FALSE(copies.empty()) << c.pw << "x" << c.ph;
    const Coverage got = cover(copies, c.pw, c.ph, c.w, c.h);
    EXPECT_TRUE(got.inside_picture);
    for (std::size_t i = 0; i < got.hits.size(); ++i)
      ASSERT_GT(got.hits[i], 0) << "gap at " << i % c.w << "," << i / c.w << " for " << c.pw << "x" << c.ph;
  }
}

TEST(FramePlan, CornersComeLastFromThePictureCorners) {
  const auto copies = plan_frame(100, 60, 300, 200, 20, 15);
  ASSERT_GE(copies.size(), 4u);
  const ImageCopy& last = copies.back();
  EXPECT_EQ(last.src_x, 85);
  EXPECT_EQ(last.src_y, 45);
  EXPECT_EQ(last.dst_x, 285);
  EXPECT_EQ(last.dst_y, 185);
  EXPECT_EQ(last.width, 15);
  EXPECT_EQ(last.height, 15);
  const ImageCopy& first = copies.front();  // the first middle tile
  EXPECT_EQ(first.src_x, 20);
  EXPECT_EQ(first.src_y, 15);
  EXPECT_EQ(first.width, 60);
}

TEST(FramePlan, PicturesNarrowerThanTheirBordersGiveNothing) {
  // A tile of width 0 or less used to step by nothing, for ever.
  EXPECT_TRUE(plan_frame(40, 60, 300, 200, 20, 15).empty());
  EXPECT_TRUE(plan_frame(30, 60, 300, 200, 20, 15).empty());
  EXPECT_TRUE(plan_frame(100, 15, 300, 200, 20, 15).empty());  // no rows below the border
  EXPECT_TRUE(plan_frame(100, 60, 0, 200, 20, 15).empty());
  EXPECT_TRUE(plan_frame(100, 60, 300, 200, -1, 15).empty());
  // Tiles of one pixel over a big window: refused rather than drawn pixel by pixel.
  EXPECT_TRUE(plan_frame(41, 60, 2000, 1500, 20, 15).empty());
}

}  // namespace
