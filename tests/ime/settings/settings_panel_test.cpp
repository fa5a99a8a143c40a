// The settings panel's frame without an X server: the order in which its
// boxes take a click, the drag step's thresholds and limits, closing with
// and without changes (on the generated data), and how window4's handler
// routes events to the panel, the menu and the auxiliary window.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <cstring>
#include <string>

#include "common/common.h"
#include "ime/display/screen_geometry.h"
#include "ime/engine/composition.h"
#include "ime/settings/aux_window.h"
#include "ime/settings/panel_state.h"
#include "ime/settings/settings_panel.h"
#include "ime/settings/settings_tabs.h"
#include "ime/windows/status_window.h"  // qvcdH
#include "support/temp_home.h"
#include "tests/ime/settings/closed_panels.h"

namespace {

constexpr int kH = 25;
constexpr int kTabWidth = 70;
constexpr int kW = 24 * kH;
constexpr int kHeight = 22 * kH;

class SettingsPanel : public TempHome {
 protected:
  void SetUp() override {
    TempHome::SetUp();
    if (!load_generated_data_in_wubi_mode()) FAIL() << "no generated data";
    qvcdH = kH;
    fzglbz = 31;
    flag_szsj = 1;
    flag_fzgl = 0;
    flag_menu0 = 0;
    flag_menu1 = 0;
    disconfigbz = 0;
    wszsjbz = 0;
    szmovebz = 1;
    screen_w = 1280;
    screen_h = 800;
    screenzs = 1;
    szck_w = 300;
    szck_h = 300;
    layout_panel_frame(kW, kHeight, kH, kTabWidth);
  }
  void TearDown() override {
    close_panels();
    TempHome::TearDown();
  }

  static XEvent button(int type, int x, int y, Time time = 0) {
    XEvent e{};
    e.type = type;
    e.xbutton.x = x;
    e.xbutton.y = y;
    e.xbutton.button = Button1;
    e.xbutton.time = time;
    return e;
  }
  // Runs an event through window4's handler with the data block held.
  static int handle(XEvent e) {
    DataBlockLock block(kCallerDispatchLast);
    EXPECT_TRUE(block);
    return procwindow4(&e, block.get());
  }
  static void click(int x, int y) {
    DataBlockLock block(kCallerDispatchLast);
    ASSERT_TRUE(block);
    panel_click(x, y, block.get());
  }
};

TEST_F(SettingsPanel, ClicksAreRoutedCloseBoxFirstThenExitTabsPageAndTitleBar) {
  // The close box lies inside the title bar: it closes, no drag starts.
  click(lmrcstop.left + 3, lmrcstop.top + 3);
  EXPECT_EQ(flag_szsj.load(), 0);
  EXPECT_EQ(fzglbz.load(), 0);
  EXPECT_EQ(szmovebz, 0) << "the next opening is centred again";

  fzglbz = 31;
  flag_szsj = 1;
  szmovebz = 1;
  // The title bar outside the close box grabs the panel.
  click(3 * kH, kH / 2);
  EXPECT_EQ(szmovebz, 2);
  EXPECT_EQ(szck_x0, 3 * kH);
  EXPECT_EQ(szck_y0, kH / 2);
  EXPECT_EQ(fzglbz.load(), 31);

  // The row 2h belongs to the tabs and to the page area: the tab answers.
  click(page[2].left + 5, 2 * kH);
  EXPECT_EQ(fzglbz.load(), 33);

  // The page area hands the click to the current tab's controls.
  layout_tab(33, kH);
  const std::uint8_t before = szsj1.uppercase_letters;
  click((lmrc[3].left + lmrc[3].right) / 2, (lmrc[3].top + lmrc[3].bottom) / 2);
  EXPECT_NE(szsj1.uppercase_letters, before);
  EXPECT_EQ(wszsjbz, 1);

  // The page area of the version tab changes nothing.
  fzglbz = 37;
  const SZSJ unchanged = szsj1;
  click(5 * kH, 5 * kH);
  EXPECT_EQ(std::memcmp(szsj1.bytes(), unchanged.bytes(), sizeof(SZSJ)), 0);

  // The exit button closes.
  click(lmrcok.left + 2, lmrcok.top + 2);
  EXPECT_EQ(flag_szsj.load(), 0);
}

TEST_F(SettingsPanel, ADragStepNeedsMoreThanThreePixelsAndElevenMilliseconds) {
  szck_x = 200;
  szck_y = 200;
  szck_x0 = 100;
  szck_y0 = 100;
  cktime0 = 0;
  EXPECT_FALSE(moveszck(103, 103, 1000)) << "(3, 3) from the grab point";
  EXPECT_TRUE(moveszck(104, 100, 1000)) << "(4, 0) from the grab point";
  EXPECT_EQ(szck_x, 204);
  EXPECT_EQ(szck_y, 200);
  EXPECT_FALSE(moveszck(120, 100, 1010)) << "10 ms after the last step";
  EXPECT_TRUE(moveszck(120, 100, 1011));
  EXPECT_EQ(szck_x, 224);
  // A clock that went back starts the count again from there.
  EXPECT_FALSE(moveszck(130, 100, 500));
  EXPECT_EQ(cktime0, 500);

  // Kept on the screen.
  szck_x = 900;
  EXPECT_TRUE(moveszck(5000, 5000, 2000));
  EXPECT_EQ(szck_x, 1280 - 300);
  EXPECT_EQ(szck_y, 800 - 300);
  szck_x = 10;
  szck_y = 10;
  EXPECT_TRUE(moveszck(-500, -500, 3000));
  EXPECT_EQ(szck_x, 0);
  EXPECT_EQ(szck_y, 0);

  // Two monitors: the bottom limit is that of the monitor under the
  // panel's left edge.
  screen_w = 2560;
  screenzs = 2;
  screenx1 = 1280;
  screeny1 = 800;
  screeny2 = 1080;
  szck_x = 100;
  szck_y = 100;
  EXPECT_TRUE(moveszck(100, 5000, 4000));
  EXPECT_EQ(szck_y, 800 - 300);
  szck_x = 1500;
  EXPECT_TRUE(moveszck(100, 5000, 5000));
  EXPECT_EQ(szck_y, 1080 - 300);
  screenzs = 1;
}

// The server's clock passes 2^31 ms after 24.8 days: a drag goes on across
// it at the same pace.
TEST_F(SettingsPanel, ADragGoesOnWhenTheServerClockPassesTwoToThe31) {
  constexpr Time kBefore = 0x7FFFFFF0;
  szmovebz = 2;
  szck_x0 = 10;
  szck_y0 = 10;
  szck_x = 100;
  szck_y = 100;
  cktime0 = 0;
  XEvent motion{};
  motion.type = MotionNotify;
  motion.xmotion.x = 30;
  motion.xmotion.y = 10;
  motion.xmotion.time = kBefore;
  handle(motion);
  ASSERT_EQ(szck_x, 120);
  // Window coordinates: the pointer 50 further right of the moved panel's
  // grab point.
  motion.xmotion.x = 60;
  motion.xmotion.time = kBefore + 32;  // past 0x80000000
  handle(motion);
  EXPECT_EQ(szck_x, 170) << "32 ms after the last step";
  EXPECT_EQ(handle(button(ButtonRelease, 20, 10, kBefore + 64)), 1);
  EXPECT_EQ(szck_x, 180);
}

TEST_F(SettingsPanel, ClosingWithoutAChangeWritesNothingButResetsTheComposition) {
  const std::string saved = data_file(kSettingsFile);
  std::remove(saved.c_str());
  lumo.key_count = 3;
  disconfigbz = 9;
  {
    DataBlockLock block(kCallerDispatchLast);
    ASSERT_TRUE(block);
    close_settings_panel(block.get());
  }
  EXPECT_FALSE(exists(saved));
  EXPECT_EQ(lumo.key_count, 0);
  EXPECT_EQ(disconfigbz.load(), 0) << "the other windows are served again";
  EXPECT_EQ(flag_szsj.load(), 0);
}

TEST_F(SettingsPanel, AChangeIsSavedAtTheCloseAndEveryCloseAfterItSavesAgain) {
  const std::string saved = data_file(kSettingsFile);
  std::remove(saved.c_str());
  layout_tab(31, kH);
  szsj1.code_hints = 0;
  click((lmrc[2].left + lmrc[2].right) / 2, (lmrc[2].top + lmrc[2].bottom) / 2);
  ASSERT_EQ(szsj1.code_hints, 1);
  click(lmrcok.left + 2, lmrcok.top + 2);
  ASSERT_TRUE(exists(saved));
  EXPECT_EQ(static_cast<unsigned char>(read(saved)[14]), 1);

  // The flag stays set: opening and closing again saves again.
  std::remove(saved.c_str());
  open_settings_panel(false);
  click(lmrcok.left + 2, lmrcok.top + 2);
  EXPECT_TRUE(exists(saved));
}

TEST_F(SettingsPanel, TakingWindow4OverFromAnotherPageStartsOnTabOneUnchanged) {
  wszsjbz = 1;
  fzglbz = 21;  // an auxiliary page was chosen while the panel was open
  fzgl00_b(nullptr, 0, nullptr, kW, kHeight, kTabWidth);
  EXPECT_EQ(fzglbz.load(), 31);
  EXPECT_EQ(wszsjbz, 0);
  // An opener sets 31 directly: the flag stays.
  wszsjbz = 1;
  fzgl00_b(nullptr, 0, nullptr, kW, kHeight, kTabWidth);
  EXPECT_EQ(wszsjbz, 1);
}

// The deletion page was open (or was left by a key) when the panel took
// window4: the panel answers its clicks, and its exit button applies.
TEST_F(SettingsPanel, ThePanelTakesWindow4FromAnAuxiliaryPage) {
  const std::string saved = data_file(kSettingsFile);
  struct Case {
    const char* opener;
    bool by_command;
  };
  for (const Case& c : {Case{"the menu", false}, Case{"command 7", true}}) {
    SCOPED_TRACE(c.opener);
    std::remove(saved.c_str());
    close_panels();
    flag_fzgl = 1;
    fzglbz = 20;
    fzglcz = 2;
    if (c.by_command) {
      disconfig();
    } else {
      open_settings_panel(true);
    }
    layout_panel_frame(kW, kHeight, kH, kTabWidth);
    wszsjbz = 1;
    EXPECT_EQ(handle(button(ButtonPress, lmrcok.left + 2, lmrcok.top + 2)), 1);
    EXPECT_EQ(flag_fzgl, 0);
    EXPECT_EQ(flag_szsj.load(), 0);
    EXPECT_EQ(fzglbz.load(), 0);
    EXPECT_TRUE(exists(saved)) << "closed by its exit button: applied and saved";
    EXPECT_EQ(disconfigbz.load(), 0) << "the other windows answer again";
  }
}

TEST_F(SettingsPanel, TheMenuTakingWindow4ClosesThePanelAsItsExitButton) {
  const std::string saved = data_file(kSettingsFile);
  std::remove(saved.c_str());
  wszsjbz = 1;
  {
    DataBlockLock block(kCallerDispatchLast);
    ASSERT_TRUE(block);
    take_window4(Window4Owner::kMenu, block.get());
  }
  EXPECT_EQ(flag_szsj.load(), 0);
  EXPECT_TRUE(exists(saved)) << "the changes in force are saved";

  // An auxiliary page taken over is left as by its cancel button.
  flag_fzgl = 1;
  fzglbz = 20;
  fzglcz = 3;
  take_window4(Window4Owner::kMenu, nullptr);
  EXPECT_EQ(flag_fzgl, 0);
  EXPECT_EQ(fzglcz, 3) << "the choice stays for the next opening";

  // A page the menu opens closes both menu levels' marks.
  flag_menu0 = 1;
  flag_menu1 = 1;
  take_window4(Window4Owner::kAuxWindow, nullptr);
  EXPECT_EQ(flag_menu0.load(), 0);
  EXPECT_EQ(flag_menu1.load(), 0);
}

TEST_F(SettingsPanel, Window4RoutesToTheMenuTheAuxiliaryWindowOrThePanel) {
  XEvent key{};
  key.type = KeyPress;
  EXPECT_EQ(handle(key), 1);
  XEvent focus{};
  focus.type = FocusIn;
  EXPECT_EQ(handle(focus), 0) << "not an event of the panel";
  EXPECT_EQ(procwindow4(&focus, nullptr), 1) << "without the data block every event counts as taken";

  // With the menu on window4 any press closes both levels, even on a tab.
  flag_menu0 = 1;
  flag_menu1 = 1;
  fzglbz = 11;
  EXPECT_EQ(handle(button(ButtonPress, page[1].left + 2, page[1].top + 2)), 1);
  EXPECT_EQ(flag_menu0.load(), 0);
  EXPECT_EQ(flag_menu1.load(), 0);
  EXPECT_EQ(fzglbz.load(), 0);

  // The auxiliary window's own buttons.
  flag_szsj = 0;
  flag_fzgl = 1;
  fzglbz = 22;
  layout_aux_window(kH, 0);
  EXPECT_EQ(handle(button(ButtonPress, lmrcnok.left + 2, lmrcnok.top + 2)), 1);
  EXPECT_EQ(flag_fzgl, 0);
  EXPECT_EQ(fzglbz.load(), 0);

  // A release ends a drag with one last step.
  fzglbz = 31;
  flag_szsj = 1;
  szmovebz = 2;
  szck_x0 = 10;
  szck_y0 = 10;
  szck_x = 100;
  szck_y = 100;
  cktime0 = 0;
  EXPECT_EQ(handle(button(ButtonRelease, 60, 10, 5000)), 1);
  EXPECT_EQ(szmovebz, 1);
  EXPECT_EQ(szck_x, 150);
}

}  // namespace
