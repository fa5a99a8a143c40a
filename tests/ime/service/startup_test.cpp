/*
 * Checks the start-up helpers that turn a program path, an argument, a small file and the screen
 * layout into numbers. The pure functions are checked against tables. getqvrunbz0 and
 * double_pinyin_keyboard_margin work through globals instead: the first leaves its result in
 * fcitxbz, the second reads szsj1, so those tests set the globals before each call.
 */
#include "ime/service/startup.h"

#include <gtest/gtest.h>

#include "common/launch.h"
#include "common/settings.h"
#include "ime/windows/status_layout.h"
#include "support/temp_home.h"

namespace {

TEST(Startup, BuildDigitAndDebugLevel) {
  // A 9, a missing digit and an empty path all give 0, so 0 does not tell them apart from a real
  // trailing 0.
  const std::pair<const char*, int> digits[] = {
      {"/opt/x/qvsrfz3", 3}, {"/opt/x/qvsrfz0", 0}, {"/opt/x/qvsrfz", 0},
      {"/opt/x/qvsrfz5", 5}, {"/opt/x/qvsrfz9", 0}, {"", 0}};
  for (auto [path, digit] : digits) EXPECT_EQ(build_digit_of(path), digit) << path;
  EXPECT_EQ(parse_debug_level("dbg1"), 1);
  EXPECT_EQ(parse_debug_level("dbg2"), 2);
  EXPECT_EQ(parse_debug_level("dbg3"), 0);
  EXPECT_EQ(parse_debug_level(nullptr), 0);
}

class FcitxGeneration : public TempHome {};

TEST_F(FcitxGeneration, ReadsOnlyTheFirst20Bytes) {
  // In the third text the name FCITX ends exactly on byte 20, so its "=5" is cut off and the
  // result is 0.
  const std::pair<const char*, int> cases[] = {
      {"QVRK=0&FCITX=5&QVVER=2312", 5},
      {"QVRK=1&FCITX=1", 1},
      {"QVVER=23120000&FCITX=5", 0},  // the field begins after byte 20
      {"QVRK=0", 0},
  };
  for (auto [text, expect] : cases) {
    write(user_file("qvrunbz.txt"), text);
    // No case expects -1, so a call that leaves the global untouched fails even where 0 is
    // expected.
    fcitxbz = -1;
    getqvrunbz0();
    EXPECT_EQ(fcitxbz, expect) << text;
  }
  ::unlink(user_file("qvrunbz.txt").c_str());
  // With the file gone the call must still write 0.
  fcitxbz = -1;
  getqvrunbz0();
  EXPECT_EQ(fcitxbz, 0);
}

// The status bar at start-up: one 1920 x 1080 monitor (or monitor 1 of two),
// a 155 x 40 bar, a dock of 40 pixels at the bottom and 10 pixels kept from
// the right edge.
StatusPlacement one_monitor(POINT saved) {
  StatusPlacement p;
  // The dock and keyboard fields keep the struct's defaults, on which cases that do not set them
  // depend.
  p.saved = saved;
  p.screen_w = 1920;
  p.screen_h = 1080;
  p.screenzs = 1;
  p.screenx1 = 1920;
  p.screeny1 = 1080;
  p.bar_w = 155;
  p.bar_h = 40;
  return p;
}

StatusPlacement two_monitors(POINT saved, int primary) {
  StatusPlacement p = one_monitor(saved);
  // The monitors stand side by side: widths add up to 4480, while the height is the taller one's.
  p.screen_w = 1920 + 2560;
  p.screen_h = 1440;
  p.screenzs = 2;
  p.screenx2 = 2560;
  p.screeny2 = 1440;
  p.primary0 = primary;
  return p;
}

TEST(StatusBarPosition, SavedPositionOrCornerClearOfTheDock) {
  constexpr POINT kCorner{1920 - 155 - 10, 1080 - 40 - 40};  // (1755, 1000)
  struct Case {
    const char* name;
    StatusPlacement placement;
    POINT expect;
  };
  StatusPlacement keyboard = one_monitor({0, 0});
  keyboard.keyboard_margin = 386;
  StatusPlacement right_dock = one_monitor({0, 0});
  right_dock.dock_side = 2;
  right_dock.dock_thickness = 50;
  StatusPlacement top_dock = one_monitor({0, 0});
  top_dock.dock_side = 3;
  // The last x that fits is 1920 - 155 = 1765, so 1766 falls back to the corner, as does y 1041
  // past 1040. A dock on the right replaces the 10-pixel gap with its own 50 and frees the bottom:
  // (1715, 1040).
  const Case cases[] = {
      {"saved inside", one_monitor({100, 200}), {100, 200}},
      {"saved at the last x that fits", one_monitor({1920 - 155, 200}), {1920 - 155, 200}},
      {"status_x 0", one_monitor({0, 200}), kCorner},
      {"status_y 0", one_monitor({100, 0}), kCorner},
      {"beyond the right edge", one_monitor({1766, 200}), kCorner},
      {"beyond the bottom edge", one_monitor({100, 1041}), kCorner},
      {"double-Pinyin keyboard left of the bar", keyboard, {kCorner.x - 386, kCorner.y}},
      {"dock on the right", right_dock, {1920 - 155 - 50, 1080 - 40}},
      {"dock at the top", top_dock, {1920 - 155 - 10, 1080 - 40}},
      {"two monitors, monitor 1 primary", two_monitors({0, 0}, 1), kCorner},
      {"two monitors, none marked", two_monitors({0, 0}, 0), kCorner},
      {"two monitors, monitor 2 primary", two_monitors({0, 0}, 2), {1920 + 2560 - 155 - 10, 1440 - 40 - 40}},
      {"saved inside monitor 2", two_monitors({3000, 1300}, 1), {3000, 1300}},
  };
  for (const Case& c : cases) {
    const POINT at = status_bar_position(c.placement);
    EXPECT_EQ(at.x, c.expect.x) << c.name;
    EXPECT_EQ(at.y, c.expect.y) << c.name;
  }
}

TEST(StatusBarPosition, DoublePinyinKeyboardMargin) {
  // Restored at the end; the checks are EXPECT, so a failed one still gets there.
  const SZSJ saved = szsj1;
  szsj1.pinyin_mode = 1;
  szsj1.double_pinyin = 1;
  szsj1.double_pinyin_keyboard = 1;
  EXPECT_EQ(double_pinyin_keyboard_margin(), 386);
  // The keyboard's own scale, not the window zoom: the bar at start-up and
  // the bar's repaint leave the same room.
  for (const int zoom : {0, 5, 9}) {
    szsj1.window_zoom = static_cast<std::uint8_t>(zoom);
    EXPECT_EQ(double_pinyin_keyboard_margin(), 386) << "zoom " << zoom;
  }
  // Six fifths of the size, with window_zoom still 9 from the loop.
  EXPECT_EQ(getckbli0(320), 384);
  EXPECT_EQ(getckbli0(180), 216);
  EXPECT_EQ(getckbli0(420), 504);
  szsj1.double_pinyin = 0;
  EXPECT_EQ(double_pinyin_keyboard_margin(), 0);
  // Switched back on so that pinyin_mode alone accounts for the next 0.
  szsj1.double_pinyin = 1;
  szsj1.pinyin_mode = 0;  // Wubi: no double-Pinyin keyboard
  EXPECT_EQ(double_pinyin_keyboard_margin(), 0);
  szsj1 = saved;
}

}  // namespace
