// Caret correction on UKUI Wayland sessions: the scale bands, the origin and
// the desktop's own applications, the gate of the request kind, the tracker
// and the application's mode, and the caret resolution that uses it.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "ime/display/screen_geometry.h"
#include "ime/wayland/ukui_correction.h"
#include "ime/wayland/ukui_state.h"

namespace {

struct CorrectionCase {
  const char* label;
  int s;
  POINT caret;
  POINT origin;
  const char* app;
  POINT want;
};

class UkuiCorrectionTable : public ::testing::TestWithParam<CorrectionCase> {};

TEST_P(UkuiCorrectionTable, GivesTheScreenPosition) {
  const CorrectionCase& c = GetParam();
  const POINT got = ukui_corrected_position(c.caret, c.origin, c.s, c.app);
  EXPECT_EQ(got.x, c.want.x) << c.label;
  EXPECT_EQ(got.y, c.want.y) << c.label;
}

INSTANTIATE_TEST_SUITE_P(
    ScalesBandsAndOrigins, UkuiCorrectionTable,
    ::testing::Values(
        // No scale (or 100): the origin is added, no offsets.
        CorrectionCase{"no scale", 0, {30, 40}, {100, 200}, "org.example.editor", {130, 240}},
        CorrectionCase{"scale 100", 100, {30, 40}, {100, 200}, "org.example.editor", {130, 240}},
        CorrectionCase{"scale 100, negative origin", 100, {30, 40}, {-50, -20}, "org.example.editor", {-20, 20}},
        // 101 to 119: no band, so no division; the origin is scaled.
        CorrectionCase{"scale 110", 110, {100, 50}, {100, 100}, "org.example.editor", {220, 170}},
        // 120 to 139: divided by (s + 35) / 100.
        CorrectionCase{"scale 125", 125, {320, 160}, {40, 20}, "org.example.editor", {260, 135}},
        // 140 to 169: divided by (s - 17) / 100.
        CorrectionCase{"scale 150", 150, {266, 133}, {200, 100}, "org.example.editor", {510, 260}},
        CorrectionCase{"scale 150, negative origin", 150, {266, 133}, {-200, -100}, "org.example.editor", {-90, -40}},
        CorrectionCase{"scale 150, odd negative origin truncates toward zero", 150, {0, 0}, {-3, -1},
                       "org.example.editor", {6, 9}},
        CorrectionCase{"scale 150, negative caret truncates toward zero", 150, {-10, -1}, {0, 0},
                       "org.example.editor", {3, 10}},
        // 170 to 189: divided by (s - 60) / 100, 20 below.
        CorrectionCase{"scale 175", 175, {230, 115}, {100, 100}, "org.example.editor", {385, 295}},
        // 190 to 219: divided by (s - 100) / 100, 20 below.
        CorrectionCase{"scale 200", 200, {50, 40}, {10, 20}, "org.example.editor", {80, 100}},
        // 220 and above: divided by (s - 92) / 100, 35 below.
        CorrectionCase{"scale 250", 250, {316, 158}, {0, 0}, "org.example.editor", {210, 135}},
        // The desktop's own applications: no division, 10 below.
        CorrectionCase{"peony at 200", 200, {50, 40}, {10, 20}, "peony", {80, 90}},
        CorrectionCase{"control centre at 150", 150, {266, 133}, {200, 100}, "ukui-control-center", {576, 293}},
        CorrectionCase{"menu at 250", 250, {10, 10}, {0, 0}, "org.ukui.ukui-menu", {20, 20}},
        CorrectionCase{"notes at 175", 175, {10, 10}, {-100, 0}, "kylin-note", {-155, 20}},
        // A compositor's extreme values are clamped, never overflowed.
        CorrectionCase{"huge origin", 250, {0, 0}, {INT_MAX, INT_MIN}, "org.example.editor", {INT_MAX, INT_MIN}},
        CorrectionCase{"huge caret unscaled", 100, {INT_MAX, INT_MIN}, {10, -10}, "org.example.editor",
                       {INT_MAX, INT_MIN}}));

TEST(UkuiScaleBand, EdgesOfEveryBand) {
  struct Edge {
    int s;
    bool divide;
    int k;
    int c;
  };
  const Edge edges[] = {
      {101, false, 0, 10}, {119, false, 0, 10}, {120, true, -35, 10}, {139, true, -35, 10},
      {140, true, 17, 10}, {169, true, 17, 10}, {170, true, 60, 20},  {189, true, 60, 20},
      {190, true, 100, 20}, {219, true, 100, 20}, {220, true, 92, 35}, {400, true, 92, 35},
  };
  for (const Edge& e : edges) {
    const UkuiScaleBand band = ukui_scale_band(e.s);
    EXPECT_EQ(band.divide, e.divide) << "s=" << e.s;
    EXPECT_EQ(band.c, e.c) << "s=" << e.s;
    if (e.divide) {
      EXPECT_EQ(band.k, e.k) << "s=" << e.s;
      EXPECT_GT(e.s - band.k, 0) << "s=" << e.s;  // a positive divisor
    }
  }
}

// UKUIwztz and getckwz on the process's own state.
class UkuiCorrectionState : public ::testing::Test {
 protected:
  void SetUp() override {
    ukui_reset_state();
    for (int* g : {&screen_bl, &screen_w, &screen_h, &screenzs, &ukuibz}) saved_.emplace_back(g, *g);
    screen_bl = 150;
    screen_w = 3000;
    screen_h = 2000;
    screenzs = 1;
    ukuibz = 1;
    ibuswz = {1, 1};
  }
  void TearDown() override {
    for (const auto& [g, value] : saved_) *g = value;
    ukui_reset_state();
  }

  // A tracker that has bound the window management and reported `app`'s
  // window at `origin`.
  static void tracking(const char* app, POINT origin) {
    ukui_set_tracking(true);
    ukui_set_active_app(app, 77);
    ukui_set_active_geometry("w1", origin.x, origin.y, 800, 600);
    ukui_record_switch_to(app);
  }

  std::vector<std::pair<int*, int>> saved_;  // process globals and their values
};

TEST_F(UkuiCorrectionState, CorrectsWaylandRequestsAndMarksTheApplication) {
  tracking("org.example.editor", {200, 100});
  int x = 266, y = 133;
  UKUIwztz(&x, &y, 1, 300);  // the request's own scale is not used
  EXPECT_EQ(x, 510);
  EXPECT_EQ(y, 260);
  const UKUISJ record = ukui_record();
  EXPECT_EQ(record.mode, kUkuiModeCorrect);
  EXPECT_EQ(record.loaded, 1);
  EXPECT_EQ(record.dirty, kUkuiChanged);
}

TEST_F(UkuiCorrectionState, LeavesPositionsWhenNothingIsToBeCorrected) {
  struct Case {
    const char* label;
    bool tracking;
    int kind;
    int file_mode;  // the application's stored mode
  };
  const Case cases[] = {
      {"X11 request", true, 0, 0},
      {"no window management bound", false, 1, 0},
      {"application stored as never corrected", true, 1, kUkuiModeKeep},
  };
  for (const Case& c : cases) {
    ukui_reset_state();
    tracking("org.example.editor", {200, 100});
    ukui_set_tracking(c.tracking);
    ukui_record_set_read_mode("org.example.editor", c.file_mode);
    int x = 266, y = 133;
    UKUIwztz(&x, &y, c.kind, 0);
    EXPECT_EQ(x, 266) << c.label;
    EXPECT_EQ(y, 133) << c.label;
    EXPECT_NE(ukui_record().dirty, kUkuiChanged) << c.label;
  }
}

TEST_F(UkuiCorrectionState, CaretResolutionCorrectsOnlyWaylandOnUkui) {
  tracking("org.example.editor", {200, 100});
  getckwz(266, 133, 1);
  EXPECT_EQ(ibuswz.x, 510);
  EXPECT_EQ(ibuswz.y, 260);

  getckwz(266, 133, 0);  // X11: as sent
  EXPECT_EQ(ibuswz.x, 266);
  EXPECT_EQ(ibuswz.y, 133);

  ukuibz = 0;  // another Wayland desktop: as sent
  getckwz(300, 150, 1);
  EXPECT_EQ(ibuswz.x, 300);
  EXPECT_EQ(ibuswz.y, 150);
}

TEST_F(UkuiCorrectionState, CorrectedPositionOffTheScreenKeepsTheLastCaret) {
  tracking("org.example.editor", {-2000, 100});  // window far left of the screen
  getckwz(266, 133, 1);                           // x = 200 - 3000 + 10
  EXPECT_EQ(ibuswz.x, 1);
  EXPECT_EQ(ibuswz.y, 1);
}

}  // namespace
