/*
 * Checks the small conversions of display facts: a scale factor to a percentage, a display name to
 * a kind code, and a caret position to the stored globals. Unusable input gives a plain default,
 * not an error.
 */
#include "addons/shared/context_facts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "addons/shared/addon_state.h"

namespace {

TEST(ContextFacts, ScalePercent) {
  struct Case {
    double scale;
    int percent;
  };
  // 1.15 * 100 is slightly below 115 as a double yet must give 115, while 1.999 gives 199: neither
  // plain truncation nor rounding to the nearest would pass both.
  const Case cases[] = {
      {0.8, 100}, {1.0, 100}, {1.15, 115}, {1.25, 125}, {1.999, 199}, {2.0, 200}, {1.5, 150},
      {0.0, 100}, {-2.0, 100}, {std::nan(""), 100}, {std::numeric_limits<double>::infinity(), 100},
      {1e300, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale);
    EXPECT_EQ(addon::scale_percent(c.scale), c.percent);
  }
}

TEST(ContextFacts, DisplayKind) {
  EXPECT_EQ(addon::display_kind("x11:"), 2);
  EXPECT_EQ(addon::display_kind("X11::0"), 2);
  EXPECT_EQ(addon::display_kind("wayland:"), 1);
  EXPECT_EQ(addon::display_kind("Wayland"), 1);
  // When both names occur, x11 wins.
  EXPECT_EQ(addon::display_kind("wayland:x11"), 2);
  EXPECT_EQ(addon::display_kind(""), 0);
  EXPECT_EQ(addon::display_kind("dbus:"), 0);
}

TEST(ContextFacts, CaretTopIsMovedBelowTheLine) {
  // The stored y is 20 + 28 = 48; x is unchanged.
  addon::set_caret(10, 20);
  EXPECT_EQ(addon::ibuswzx, 10);
  EXPECT_EQ(addon::ibuswzy, 48);
}

}  // namespace
