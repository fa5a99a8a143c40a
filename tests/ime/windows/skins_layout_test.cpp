// The scale rule of the windows and the choices of the skin loader that need
// no files: status skin names and icon sizes.
#include <gtest/gtest.h>

#include <string>

#include "common/settings.h"
#include "ime/windows/skins.h"
#include "ime/windows/status_layout.h"

namespace {

// Checks the rules that turn the settings in szsj1 and the zoom level qvckbli into pixel sizes and
// file names. The functions under test read these globals directly, so a test writes them, calls
// the function and compares the result. The fixture saves both before a test and puts them back
// afterwards, which keeps one test's choices out of the next.
class SkinRules : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = szsj1;
    saved_level_ = qvckbli;
  }
  void TearDown() override {
    szsj1 = saved_;
    qvckbli = saved_level_;
  }

 private:
  SZSJ saved_{};
  int saved_level_ = 0;
};

// The factor is (10 + zoom + 10 * level) / 10, rounded down: 18 at zoom 3 and level 1 gives 18 *
// 23 / 10 = 41. Styles 2 and 3 stop at 5.5, and a zoom above 9 leaves the value unscaled.
TEST_F(SkinRules, WindowZoomScalesByZoomAndLevelWithTheCompactStylesCapped) {
  struct Case {
    int zoom, level, style, v, expected, level_after;
  };
  const Case cases[] = {
      {0, 0, 0, 100, 100, 0}, {5, 0, 0, 100, 150, 0},  {9, 4, 0, 100, 590, 4},  {9, 4, 1, 100, 590, 4},
      {9, 4, 2, 100, 550, 4}, {9, 4, 3, 100, 550, 4},  {10, 4, 0, 100, 100, 4}, {255, 2, 0, 77, 77, 2},
      {0, 7, 0, 100, 100, 0}, {0, -1, 2, 100, 100, 0}, {3, 1, 0, 18, 41, 1},    {1, 0, 0, 7, 7, 0},
  };
  for (const Case& c : cases) {
    szsj1.window_zoom = static_cast<std::uint8_t>(c.zoom);
    szsj1.window_style = static_cast<std::uint8_t>(c.style);
    qvckbli = c.level;
    EXPECT_EQ(getckbli(c.v), c.expected) << "zoom " << c.zoom << " level " << c.level << " style " << c.style;
    EXPECT_EQ(qvckbli, c.level_after) << "a level outside 0..4 is reset";
  }
}

TEST_F(SkinRules, StatusBarWidthFollowsTheStyle) {
  szsj1.window_zoom = 0;
  qvckbli = 0;
  szsj1.window_style = 1;
  EXPECT_EQ(getqvckW(), 600);
  szsj1.window_style = 3;
  EXPECT_EQ(getqvckW(), 155);
  szsj1.window_zoom = 5;
  // 155 * 1.5 is 232.5, cut to 232.
  EXPECT_EQ(getqvckW(), 232);
}

TEST_F(SkinRules, ScaledPointsUseTheZoomInTheWideStylesElseTheIconSize) {
  const POINT points[kStatusPointCount] = {{0, 0}, {37, 11}};
  qvckbli = 0;
  szsj1.window_style = 0;
  szsj1.window_zoom = 0;
  yHi = 18;
  EXPECT_EQ(getwckdw(points, 1, 1), 37);
  EXPECT_EQ(getwckdw(points, 1, 0), 11);
  szsj1.window_zoom = 5;  // wide styles with a zoom: the zoom itself
  EXPECT_EQ(getwckdw(points, 1, 1), 55);
  szsj1.window_style = 2;  // compact styles: by the icon size
  // Both axes now scale by yHi / 18: 37 * 27 / 18 gives 55 and 11 * 27 / 18 gives 16.
  yHi = 27;
  EXPECT_EQ(getwckdw(points, 1, 1), 55);
  EXPECT_EQ(getwckdw(points, 1, 0), 16);
  EXPECT_EQ(getwckdw(points, kStatusPointCount, 1), 0) << "an index past the table reads nothing";
}

TEST_F(SkinRules, StatusSkinFileNameFromSkinAndStyle) {
  struct Case {
    int style, skin;
    const char* name;
  };
  // Skin 3 gives the same name as skin 0, and style 255 gives an empty one.
  const Case cases[] = {
      {0, 0, "lmbmp1_1.bmp"}, {1, 0, "lmbmp1_2.bmp"}, {2, 1, "lmbmp2_3.bmp"}, {3, 2, "lmbmp3_3.bmp"},
      {4, 0, "lmbmp1_3.bmp"}, {0, 3, "lmbmp1_1.bmp"}, {255, 0, ""},
  };
  for (const Case& c : cases) {
    szsj1.window_style = static_cast<std::uint8_t>(c.style);
    szsj1.status_skin = static_cast<std::uint8_t>(c.skin);
    EXPECT_EQ(status_skin_file_name(), c.name) << "style " << c.style << " skin " << c.skin;
  }
}

TEST_F(SkinRules, IconFileSizeByIconSize) {
  // The pairs straddle the steps at 35 and 45; 106 is an 18-pixel row at the largest factor, 5.9.
  const int cases[][2] = {{14, 20}, {34, 20}, {35, 30}, {44, 30}, {45, 40}, {106, 40}};
  for (const auto& c : cases) EXPECT_EQ(icon_size_digit(c[0]), c[1]) << "icon size " << c[0];
}

}  // namespace
