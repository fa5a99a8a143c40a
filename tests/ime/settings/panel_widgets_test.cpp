// The panel widgets' rules that every handler relies on: the inclusive hit
// boxes, the toggle and cycle rules, the selector's zones and the pictures
// of check boxes and radio buttons.
#include <gtest/gtest.h>

#include <cstdint>

#include "ime/settings/panel_widgets.h"

namespace {

// The size is added to the origin, so box(10, 10, 20, 20) gets right and bottom 30, and those
// edges still count as inside.
LMBOX box(int x, int y, int w, int h) {
  LMBOX b{};
  lmsetrect(&b, x, y, w, h);
  return b;
}

TEST(PanelWidgets, BoxesTakeAllFourEdgesSoNeighboursShareAColumn) {
  const LMBOX never_set{};
  EXPECT_TRUE(box_hit(never_set, 0, 0)) << "a never-set box answers the point (0, 0)";
  EXPECT_FALSE(box_hit(never_set, 1, 0));

  const LMBOX a = box(10, 10, 20, 20);
  const LMBOX b = box(30, 10, 20, 20);
  EXPECT_EQ(a.right, 30);
  EXPECT_EQ(a.bottom, 30);
  EXPECT_TRUE(box_hit(a, 30, 30)) << "width w answers w + 1 columns";
  EXPECT_TRUE(box_hit(a, 30, 20) && box_hit(b, 30, 20)) << "touching boxes share the column";
  EXPECT_FALSE(box_hit(a, 9, 20));
  EXPECT_FALSE(box_hit(a, 20, 31));
}

TEST(PanelWidgets, ToggleAndCycleRules) {
  struct Case {
    std::uint8_t before, toggled, cycled;
  };
  // Toggling turns only 0 into 1 and any other value into 0. Cycling fits one rule: add 1 in eight
  // bits and take 1 when the sum exceeds 2. So 2 becomes 3 and then 1, 254 becomes 255 and then 1,
  // but 255 wraps to 0 and stays 0.
  const Case cases[] = {
      {0, 1, 1}, {1, 0, 2}, {2, 0, 1}, {3, 0, 1}, {54, 0, 1}, {254, 0, 1}, {255, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.before));
    EXPECT_EQ(toggle_byte(c.before), c.toggled);
    EXPECT_EQ(cycle_byte(c.before), c.cycled);
  }
}

TEST(PanelWidgets, SelectorZonesAreSquaresOfTheSelectorsHeightAtEitherEnd) {
  const LMBOX s = box(100, 50, 150, 30);  // right 250, height 30
  struct Case {
    int x;
    SelectorZone zone;
  };
  // With height 30 the minus zone is x below 100 + 30, so 129 is in and 130 is out. The plus zone
  // is x above 250 - 30, so 220 is still the middle.
  const Case cases[] = {
      {100, SelectorZone::kMinus},  {129, SelectorZone::kMinus},  {130, SelectorZone::kMiddle},
      {175, SelectorZone::kMiddle}, {220, SelectorZone::kMiddle}, {221, SelectorZone::kPlus},
      {250, SelectorZone::kPlus},
  };
  for (const Case& c : cases) EXPECT_EQ(selector_zone(s, c.x), c.zone) << "x " << c.x;
}

// The first argument picks the picture pair, 1 for fkxz and 0 for yqxz.
TEST(PanelWidgets, OnlyTheValueOneShowsTheOnPicture) {
  EXPECT_EQ(toggle_picture_name(1, 1), "fkxz2.png");
  EXPECT_EQ(toggle_picture_name(1, 0), "fkxz1.png");
  EXPECT_EQ(toggle_picture_name(1, 2), "fkxz1.png") << "2 shows the off picture";
  EXPECT_EQ(toggle_picture_name(0, 1), "yqxz2.png");
  EXPECT_EQ(toggle_picture_name(0, 255), "yqxz1.png");
}

}  // namespace
