// Fitting the status font: the size walks one step at a time into the band
// limit - 6 .. limit, stays inside 11..38, and settles when no size lands
// in the band instead of swinging between two sizes for good.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ime/settings/status_font_fit.h"

namespace {

TEST(StatusFontFit, WalksIntoTheBandAndStopsAtItsEdges) {
  struct Case {
    const char* name;
    int start;
    std::function<int(int)> height;
    int fitted;
    int most_measures;
  };
  const auto linear = [](int size) { return size; };
  // Sizes up to 15 are 10 pixels high, larger ones 30: none lands in 14..20.
  const auto jump = [](int size) { return size <= 15 ? 10 : 30; };
  const Case cases[] = {
      {"already in the band", 16, linear, 16, 1},
      {"too high, steps down to the limit", 30, linear, 20, 11},
      {"too low, steps up to the band", 11, linear, 14, 4},
      {"always too high stops at 11", 20, [](int) { return 100; }, 11, 10},
      {"always too low stops at 38", 30, [](int) { return 1; }, 38, 9},
      {"no font to measure with keeps the size", 25, [](int) { return 0; }, 25, 1},
      {"a jump over the band from below keeps the smaller size", 14, jump, 15, 3},
      {"a jump over the band from above keeps the smaller size", 17, jump, 15, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int measures = 0;
    const int fitted = fit_status_font_size(c.start, 20, [&](int size) {
      ++measures;
      return c.height(size);
    });
    EXPECT_EQ(fitted, c.fitted);
    EXPECT_LE(measures, c.most_measures);
  }
}

}  // namespace
