/*
 * Checks how recorded command output becomes screen, dock and desktop facts, and how those facts
 * place the status bar and the caret. The first tests hand plain strings to the parsers. The
 * RecordedCommands tests go one level up: a command runner answers from a table, the detection
 * functions run, and the results are read from globals such as linuxos and screen_w. The last
 * tests put a parsed layout into such globals before calling the placement functions, which read
 * them.
 */
#include "ime/display/screen_parsers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

#include "common/common.h"
#include "ime/display/screen_geometry.h"

namespace {

// ---- xrandr ----------------------------------------------------------------

constexpr char kTwoMonitors[] =
    "Screen 0: minimum 8 x 8, current 3840 x 1080, maximum 32767 x 32767\n"
    "HDMI-1 connected primary 1920x1080+0+0 (normal left inverted right x axis y axis) 527mm x 296mm\n"
    "   1920x1080     60.00*+  50.00    59.94\n"
    "   1280x720      60.00    50.00\n"
    "DP-1 connected 1920x1080+1920+0 (normal left inverted right x axis y axis) 527mm x 296mm\n"
    "   1920x1080     60.00*+\n"
    "DP-2 disconnected (normal left inverted right x axis y axis)\n";

constexpr char kOneMonitor[] =
    "Screen 0: minimum 320 x 200, current 2560 x 1600, maximum 16384 x 16384\n"
    "eDP-1 connected 2560x1600+0+0 (normal left inverted right x axis y axis) 344mm x 215mm\n"
    "   2560x1600     60.00*+\n"
    "HDMI-1 disconnected (normal left inverted right x axis y axis)\n";

// The output at x offset 0 comes second; monitor 2 is the primary one.
constexpr char kLeftPlacedSecondPrimary[] =
    "Screen 0: minimum 8 x 8, current 4480 x 1440, maximum 32767 x 32767\n"
    "DP-1 connected primary 2560x1440+1920+0 (normal left inverted right x axis y axis) 597mm x 336mm\n"
    "   2560x1440     59.95*+\n"
    "HDMI-1 connected 1920x1080+0+0 (normal left inverted right x axis y axis) 527mm x 296mm\n";

// Two outputs mirroring the same picture: one monitor.
constexpr char kMirrored[] =
    "Screen 0: minimum 8 x 8, current 1920 x 1080, maximum 32767 x 32767\n"
    "HDMI-1 connected 1920x1080+0+0 (normal left inverted right x axis y axis) 527mm x 296mm\n"
    "DP-1 connected 1920x1080+0+0 (normal left inverted right x axis y axis) 527mm x 296mm\n";

// Both fields of a layout for readable failures.
std::string describe(const ScreenLayout& l) {
  char text[200];
  std::snprintf(text, sizeof text, "screen %dx%d, %d monitors, 1: %dx%d, 2: %dx%d, primary %d", l.screen_w,
                l.screen_h, l.screenzs, l.screenx1, l.screeny1, l.screenx2, l.screeny2, l.primary0);
  return text;
}

// Monitor 1 is the one at x offset 0, whatever the listing order: in the third case HDMI-1 comes
// second but is monitor 1, and DP-1 at offset 1920 becomes monitor 2 and primary 2. Failed output
// still yields one monitor, with all sizes 0, so the size and not the count tells that nothing was
// measured.
TEST(Xrandr, RecordedOutputs) {
  struct Case {
    const char* name;
    std::string output;
    ScreenLayout expect;
  };
  const Case cases[] = {
      {"two monitors, first primary", kTwoMonitors, {3840, 1080, 2, 1920, 1080, 1920, 1080, 1}},
      {"one monitor", kOneMonitor, {2560, 1600, 1, 2560, 1600, 0, 0, 0}},
      {"offset-0 output listed second, monitor 2 primary", kLeftPlacedSecondPrimary,
       {4480, 1440, 2, 1920, 1080, 2560, 1440, 2}},
      {"mirrored outputs", kMirrored, {1920, 1080, 1, 1920, 1080, 0, 0, 0}},
      {"xrandr missing (no output)", "", {0, 0, 1, 0, 0, 0, 0, 0}},
      {"command failed", "Err", {0, 0, 1, 0, 0, 0, 0, 0}},
      {"cannot open display", "Can't open display \n", {0, 0, 1, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    // Comparing descriptions needs no equality operator on the struct and puts all eight values
    // into the failure message.
    EXPECT_EQ(describe(parse_xrandr(c.output)), describe(c.expect)) << c.name;
  }
}

// A long mode list can hide a monitor listed after it. The width of 3840 comes from the Screen
// line and is not a sum of monitors, so it stays while the count drops to 1.
TEST(Xrandr, LooksAtTheFirst3990BytesOnly) {
  std::string output = "Screen 0: minimum 8 x 8, current 3840 x 1080, maximum 32767 x 32767\n"
                       "HDMI-1 connected 1920x1080+0+0 (normal) 527mm x 296mm\n";
  while (output.size() < kXrandrOutputMax) output += "   1920x1080     60.00*+  50.00    59.94\n";
  // The loop ends once the size has reached the limit, so this line starts at or after the first
  // byte not looked at.
  output += "DP-1 connected 1920x1080+1920+0 (normal) 527mm x 296mm\n";
  const ScreenLayout layout = parse_xrandr(output);
  EXPECT_EQ(layout.screen_w, 3840);
  EXPECT_EQ(layout.screenx2, 0);  // its line lies past the bytes looked at
  EXPECT_EQ(layout.screenzs, 1);
}

// ---- Text search --------------------------------------------------------------

TEST(TextSearch, Getssscs) {
  // Numbers are read from behind the key, and a word in between stops the reading: "connected
  // primary 1920x1080" gives nothing for "connected" but 1920 and 1080 for "primary", and
  // "maximum" keeps 16384 from becoming a third number. A first number of 0, as in "0x34+5",
  // counts as nothing found.
  struct Case {
    const char* str;
    const char* key;
    int a, b, c;
  };
  const Case cases[] = {
      {"Screen 0: minimum 8 x 8, current 1920 x 1080, maximum 16384", "current", 1920, 1080, 0},
      {"DP-1 connected 1920x1080+1920+0 (normal)", "connected", 1920, 1080, 1920},
      {"DP-2 disconnected (normal) HDMI connected 800x600+0+0", "connected", 800, 600, 0},
      {"x connected primary 1920x1080+0+0", "connected", 0, 0, 0},
      {"x connected primary 1920x1080+0+0", "primary", 1920, 1080, 0},
      {"key          12x34+5", "key", 0, 0, 0},  // ten blanks
      {"key 12 , 34 , 56", "key", 12, 34, 56},
      {"key 0x34+5", "key", 0, 0, 0},
      {"", "key", 0, 0, 0},
  };
  for (const Case& c : cases) {
    int a = -1, b = -1, x = -1;
    getssscs(c.str, c.key, &a, &b, &x);
    EXPECT_EQ(a, c.a) << c.str;
    // Without a first number, the second must merely not be positive: it may be 0 or keep its
    // starting -1, so callers can't tell anything from it.
    if (c.a > 0) {
      EXPECT_EQ(b, c.b) << c.str;
      EXPECT_EQ(x, c.c) << c.str;
    } else {
      EXPECT_LE(b, 0) << c.str;
      EXPECT_EQ(x, 0) << c.str;
    }
  }
}

TEST(TextSearch, IsintextAndOppwnxxbj) {
  EXPECT_EQ(isintext("Description: Kylin V10 SP1", "sp1"), 1);
  EXPECT_EQ(isintext("ukui", "UKUI"), 1);
  EXPECT_EQ(isintext("ab", "abc"), 0);
  EXPECT_EQ(isintext("abc", ""), 0);
  EXPECT_EQ(isintext("x11", "wayland"), 0);

  // Mode 0 gives the index just past the name if a closing quote or the end follows: in "'bottom'"
  // the name fills 1 to 6, so the result is 7, while "'bottom-left'" gives -1. Mode 1 gives the
  // number behind the name, or -1 without one.
  struct Case {
    const char* str;
    const char* name;
    int mode;
    int expect;
  };
  const Case cases[] = {
      {"'bottom'\n", "bottom", 0, 7},       {"'bottom-left'\n", "bottom", 0, -1},
      {"bottom", "bottom", 0, 6},           {"'top'\n", "bottom", 0, -1},
      {"uint32 48\n", "uint32", 1, 48},     {"uint32\n", "uint32", 1, -1},
      {"'uint32 40'", "uint32", 1, 40},     {"uint32 48\n", "uint32", 2, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(oppwnxxbj(c.str, c.name, c.mode), c.expect) << c.str << " " << c.mode;
}

// ---- Scale, level, system, dock -----------------------------------------------

TEST(Desktop, ScaleAndLevel) {
  // The scale is dpi * 100 / 96 with the fraction dropped: 110 gives 11000 / 96 = 114.58, so 114.
  // Text without a usable dpi gives 0.
  const std::pair<const char*, int> scales[] = {{"96", 100}, {"120", 125}, {"144", 150}, {"110", 114},
                                                {"", 0},     {"abc", 0},   {nullptr, 0}, {"-96", 0}};
  for (auto [dpi, scale] : scales) EXPECT_EQ(scale_from_dpi(dpi), scale) << (dpi ? dpi : "null");
  // A level includes its upper bound: 2000 is still level 0, 2001 is level 1.
  const std::pair<int, int> levels[] = {{0, 0}, {1920, 0}, {2000, 0}, {2001, 1}, {3840, 1},
                                        {4001, 2}, {6001, 3}, {8000, 3}, {8001, 4}};
  for (auto [width, level] : levels) EXPECT_EQ(window_size_level(width), level) << width;
}

// The SP1 text also contains "Kylin V10", so matching the name alone would give 2 where 3 is due.
TEST(Desktop, OperatingSystemFromLsbRelease) {
  const std::pair<const char*, int> cases[] = {
      {"Distributor ID:\tKylin\nDescription:\tKylin V10 SP1\nRelease:\tv10\n", 3},
      {"Distributor ID:\tKylin\nDescription:\tKylin V10\n", 2},
      {"Distributor ID:\tUos\nDescription:\tUnionTech OS Desktop 20 Pro\n", 1},
      {"Distributor ID:\tDeepin\nDescription:\tDeepin 20.9\n", 4},
      {"Distributor ID:\tDebian\nDescription:\tDebian GNU/Linux 12 (bookworm)\n", 0},
      {"Err", 0},
  };
  for (auto [output, kind] : cases) EXPECT_EQ(os_kind_from_lsb_release(output), kind) << output;
}

// Modes match as a whole word, so 'fashionable' is not 'fashion'. The error text names a size key
// but holds no uint32 value, hence -1. An unknown side falls back to 1, the bottom.
TEST(Desktop, DockAnswers) {
  EXPECT_EQ(dock_mode_from("'efficient'\n"), DockMode::Efficient);
  EXPECT_EQ(dock_mode_from("'fashion'\n"), DockMode::Fashion);
  EXPECT_EQ(dock_mode_from("'fashionable'\n"), DockMode::Plain);
  EXPECT_EQ(dock_mode_from("Err"), DockMode::Plain);
  EXPECT_EQ(dock_size_from("uint32 48\n"), 48);
  EXPECT_EQ(dock_size_from("No such key 'window-size-fashion'\n"), -1);
  const std::pair<const char*, int> sides[] = {{"'bottom'\n", 1}, {"'right'\n", 2}, {"'top'\n", 3},
                                               {"'left'\n", 4},   {"'middle'\n", 1}, {"Err", 1}};
  for (auto [answer, side] : sides) EXPECT_EQ(dock_position_from(answer), side) << answer;
}

// ---- Detection through the command runner ------------------------------------

// Feeds recorded outputs by command; commands not in the table cannot be run.
class RecordedCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    set_command_runner([this](std::string_view command) -> std::optional<std::string> {
      // Counted before the lookup, so a command that cannot be run counts too; the tests on
      // missing xrandr and kept facts need that.
      ++calls[std::string(command)];
      const auto it = outputs.find(std::string(command));
      if (it == outputs.end()) return std::nullopt;
      return it->second;
    });
    // The mark outlives a test: left set by an earlier one, it would keep xrandr from being run
    // here.
    reset_xrandr_missing();
  }
  void TearDown() override {
    // The runner captured this fixture, which is destroyed after the test, so it has to be taken
    // out first.
    set_command_runner(nullptr);
    reset_xrandr_missing();
  }

  std::map<std::string, std::string> outputs;
  std::map<std::string, int> calls;
};

constexpr char kDisplayMode[] = "gsettings get com.deepin.dde.dock display-mode";
constexpr char kFashionSize[] = "gsettings get com.deepin.dde.dock window-size-fashion";
constexpr char kEfficientSize[] = "gsettings get com.deepin.dde.dock window-size-efficient";
constexpr char kPosition[] = "gsettings get com.deepin.dde.dock position";

// A fashion dock counts 10 more than its reported size, so 48 gives 58; an efficient one counts
// its size alone. Without a size the thickness is 40.
TEST_F(RecordedCommands, DockDetection) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> outputs;
    int linuxos, mode, thickness, ukui, wayland, emoji;
  };
  const Case cases[] = {
      {"no command runs: defaults", {}, 0, 1, 40, 0, 0, 1},
      {"deepin, fashion dock of 48 on the right",
       {{"lsb_release -a", "Distributor ID:\tDeepin\n"},
        {kDisplayMode, "'fashion'\n"},
        {kFashionSize, "uint32 48\n"},
        {kPosition, "'right'\n"}},
       4, 2, 58, 0, 0, 1},
      {"UOS, efficient dock of 40 at the top",
       {{"lsb_release -a", "Description:\tUnionTech OS Desktop 20\n"},
        {kDisplayMode, "'efficient'\n"},
        {kEfficientSize, "uint32 40\n"},
        {kPosition, "'top'\n"}},
       1, 3, 40, 0, 0, 1},
      {"deepin, unknown dock mode", {{"lsb_release -a", "Deepin\n"}, {kDisplayMode, "'classic'\n"}}, 4, 1, 40, 0,
       0, 1},
      {"Kylin SP1 on a UKUI Wayland session, emoji font installed",
       {{"lsb_release -a", "Description:\tKylin V10 SP1\n"},
        {"echo $XDG_CURRENT_DESKTOP", "UKUI\n"},
        {"echo $XDG_SESSION_TYPE", "wayland\n"},
        {"fc-list | grep 'Noto Color Emoji'",
         "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf: Noto Color Emoji:style=Regular\n"},
        {kPosition, "'left'\n"}},
       3, 1, 40, 1, 1, 2},
      {"X11 session", {{"echo $XDG_SESSION_TYPE", "x11\n"}}, 0, 1, 40, 0, 0, 1},
  };
  for (const Case& c : cases) {
    outputs = c.outputs;
    // The cases share the globals, so this call must set them anew even when a command fails: the
    // last case follows the Kylin one and would otherwise still see its system 3, UKUI and Wayland
    // flags and emoji 2.
    getdockwz();
    EXPECT_EQ(linuxos, c.linuxos) << c.name;
    EXPECT_EQ(winmode0, c.mode) << c.name;
    EXPECT_EQ(winrwlw0, c.thickness) << c.name;
    EXPECT_EQ(winrwlw1, 10) << c.name;
    EXPECT_EQ(ukuibz, c.ukui) << c.name;
    EXPECT_EQ(waylandbz, c.wayland) << c.name;
    EXPECT_EQ(bqfhztbz, c.emoji) << c.name;
  }
}

// Start-up runs the detection twice: the session's facts are asked once,
// the dock (which may be switching modes) each time, and once start-up is
// over every command runs again.
TEST_F(RecordedCommands, StartUpAsksTheSessionFactsOnce) {
  outputs = {{"lsb_release -a", "Distributor ID:\tDeepin\n"},
             {"echo $XDG_SESSION_TYPE", "x11\n"},
             {kDisplayMode, "'fashion'\n"},
             {kFashionSize, "uint32 48\n"},
             {kPosition, "'right'\n"}};
  {
    SessionFactsKept start_up;
    getdockwz();
    getdockwz();
    EXPECT_EQ(linuxos, 4);
    EXPECT_EQ(winmode0, 2);
    EXPECT_EQ(winrwlw0, 58);
  }
  // The last two commands are not in the table and fail, yet they also run once: a failure is kept
  // like an answer.
  for (const char* fact : {"lsb_release -a", "echo $XDG_SESSION_TYPE", "echo $XDG_CURRENT_DESKTOP",
                           "fc-list | grep 'Noto Color Emoji'"})
    EXPECT_EQ(calls[fact], 1) << fact;
  EXPECT_EQ(calls[kDisplayMode], 4);  // twice a detection before a fashion dock
  EXPECT_EQ(calls[kPosition], 2);
  outputs["lsb_release -a"] = "Description:\tKylin V10 SP1\n";
  getdockwz();
  EXPECT_EQ(calls["lsb_release -a"], 2);
  EXPECT_EQ(linuxos, 3);
}

TEST_F(RecordedCommands, ScreenFromXrandr) {
  outputs["xrandr"] = kTwoMonitors;
  getscreencs();
  EXPECT_EQ(screen_w, 3840);
  EXPECT_EQ(screenzs, 2);
  EXPECT_EQ(primary0, 1);
  EXPECT_FALSE(xrandr_missing());
}

// Without xrandr the display's own size serves and is kept: the caret of
// every key then lies inside the screen and nothing is measured per key.
TEST_F(RecordedCommands, MissingXrandrIsNotRunAgainOnEveryKey) {
  ::unsetenv("DISPLAY");  // no server either: the size stays unknown
  getscreencs();
  EXPECT_TRUE(xrandr_missing());
  EXPECT_EQ(screenzs, 1);
  EXPECT_EQ(calls["xrandr"], 1);
  // 5000 lies beyond both recorded screens, but with xrandr marked missing none of the five keys
  // tries it again, nor does the direct getscreencs call after them.
  for (int key = 0; key < 5; ++key) getckwz(5000, 300, 2);
  getscreencs();
  EXPECT_EQ(calls["xrandr"], 1);
}

TEST_F(RecordedCommands, CaretBeyondTheKnownScreenMeasuresOnce) {
  outputs["xrandr"] = kOneMonitor;
  getscreencs();
  ibuswz = {7, 7};
  outputs["xrandr"] = kTwoMonitors;  // a monitor was plugged in (3840 wide now)
  // 3000 is past the known width of 2560, so the screen is measured again; the new width of 3840
  // takes the caret in and it is accepted.
  getckwz(3000, 500, 2);
  EXPECT_EQ(calls["xrandr"], 2);
  EXPECT_EQ(ibuswz.x, 3000);
  EXPECT_EQ(ibuswz.y, 500);
  getckwz(9000, 500, 2);  // beyond even the new width: one measurement, kept
  EXPECT_EQ(calls["xrandr"], 3);
  EXPECT_EQ(ibuswz.x, 3000);
  getckwz(-4, 500, 2);  // off to the left: ignored, nothing measured
  EXPECT_EQ(calls["xrandr"], 3);
  EXPECT_EQ(ibuswz.x, 3000);
}

// ---- Status bar across monitors, centring ------------------------------------

class TwoMonitors : public ::testing::Test {
 protected:
  // A bar of 155 by 40 and a dock of 40 set the limits used below: x up to 1920 - 155 = 1765 on
  // monitor 1 and 3685 on monitor 2, y up to 1000.
  void SetUp() override {
    apply_screen_layout(parse_xrandr(kTwoMonitors));
    xStatusWi = 155;
    yStatusHi = 40;
    winrwlw0 = 40;
  }
};

// The bar moves to the caret's monitor and keeps its place relative to it: 100 becomes 100 + 1920
// = 2020. If it would reach past the edge it is pulled in: 1800 + 1920 = 3720 would end at 3875,
// so it stops at 3685.
TEST_F(TwoMonitors, StatusBarFollowsTheCaret) {
  struct Case {
    const char* name;
    POINT bar, caret, expect;
  };
  const Case cases[] = {
      {"to monitor 2", {100, 900}, {2500, 300}, {2020, 900}},
      {"same monitor: stays", {100, 900}, {300, 300}, {100, 900}},
      {"to monitor 2, past the right edge", {1800, 900}, {2500, 300}, {3840 - 155, 900}},
      {"back to monitor 1", {2020, 900}, {300, 300}, {100, 900}},
      {"back to monitor 1, reaching past it", {3800, 900}, {300, 300}, {1920 - 155, 900}},
      {"above the dock", {100, 1070}, {2500, 300}, {2020, 1080 - 40 - 40}},
  };
  for (const Case& c : cases) {
    // ckwz is both input and result, as getckman moves the bar in place, so it is set afresh for
    // each case.
    ckwz = c.bar;
    ibuswz = c.caret;
    getckman();
    EXPECT_EQ(ckwz.x, c.expect.x) << c.name;
    EXPECT_EQ(ckwz.y, c.expect.y) << c.name;
  }
}

// The box is centred on the monitor that holds the bar, not on the whole screen: (1920 - 400) / 2
// = 760 and (1080 - 300) / 2 = 390, plus 1920 across when the bar is on monitor 2.
TEST_F(TwoMonitors, Centring) {
  int x = 0, y = 0;
  ckwz = {100, 100};
  getckcenter(400, 300, &x, &y);
  EXPECT_EQ(x, 760);
  EXPECT_EQ(y, 390);
  ckwz = {2000, 100};
  getckcenter(400, 300, &x, &y);
  EXPECT_EQ(x, 1920 + 760);
  // The bar is still at 2000, but a single monitor adds no offset: (2560 - 400) / 2 = 1080.
  apply_screen_layout(parse_xrandr(kOneMonitor));
  getckcenter(400, 300, &x, &y);
  EXPECT_EQ(x, 1080);
  EXPECT_EQ(y, 650);
}

}  // namespace
