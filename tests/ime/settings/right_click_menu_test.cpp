// The right-click menu without an X server: where its two levels open, how
// the pointer's row is taken, and what every submenu entry does (programs
// and web pages recorded through the launcher seam; pages, profiles and the
// settings panel by the state they leave).
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/common.h"
#include "ime/display/screen_geometry.h"
#include "ime/service/startup.h"  // runbz
#include "ime/settings/launches.h"
#include "ime/settings/panel_state.h"
#include "ime/settings/right_click_menu.h"
#include "ime/windows/status_window.h"  // qvcdH
#include "support/temp_home.h"
#include "tests/ime/settings/closed_panels.h"

namespace {

constexpr int kH = 30;

// The command is copied because the launcher receives a string_view, whose text need not outlive
// the call.
struct Launch {
  std::string command;
  int mode;
};

class RightClickMenu : public TempHome {
 protected:
  void SetUp() override {
    TempHome::SetUp();
    ::unsetenv("DISPLAY");
    // One monitor of 1280 x 800 with the bar at (600, 700). screenx1 is where the second monitor
    // begins once a case sets screenzs to 2.
    screen_w = 1280;
    screen_h = 800;
    screenzs = 1;
    screenx1 = 1280;
    ckwz = POINT{600, 700};
    menux0 = 0;
    menux1 = 0;
    close_panels();
    // Stands in for the real launcher, so a test starts no program. The lambda holds this
    // fixture's address, so TearDown must unset it before the fixture goes away.
    set_async_launcher([this](std::string_view command, int mode) {
      launches_.push_back({std::string(command), mode});
      return 1;
    });
  }
  void TearDown() override {
    set_async_launcher(nullptr);
    close_panels();
    TempHome::TearDown();
  }
  std::vector<Launch> launches_;
};

TEST_F(RightClickMenu, LevelZeroOpensAboveTheBarAndStaysOnTheScreen) {
  // Expected x is the bar's x plus press_x minus 55, then kept on the monitor: 10 + 20 - 55 = -25
  // becomes 2, 1205 becomes 1280 - 165 = 1115, and 1255 on the second monitor becomes 1280 + 2.
  // Expected y is 135 above the bar; for a bar at 100 that would be -35, so the menu opens 15
  // below the bar's top instead.
  struct Case {
    const char* name;
    int monitors;
    POINT status;
    int press_x;
    int x, y;
  };
  // h 30: the menu is 165 x 150.
  const Case cases[] = {
      {"above the bar, 55 left of the press", 1, {600, 700}, 60, 605, 700 - 150 + 15},
      {"near the left edge", 1, {10, 700}, 20, 2, 565},
      {"near the right edge", 1, {1200, 700}, 60, 1280 - 165, 565},
      {"a bar near the top opens it below", 1, {600, 100}, 60, 605, 100 + 15},
      {"on the second monitor", 2, {1300, 700}, 10, 1282, 565},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    screenzs = c.monitors;
    screen_w = c.monitors == 2 ? 2560 : 1280;
    ckwz = c.status;
    place_menu0(c.press_x, 10, kH);
    EXPECT_EQ(menu0_x0, c.x);
    EXPECT_EQ(menu0_y0, c.y);
  }
  // The keep-place press leaves x where it was.
  screenzs = 1;
  screen_w = 1280;
  ckwz = POINT{600, 700};
  place_menu0(60, 10, kH);
  // The bar moves 500 to the left, so an x worked out anew from it could not be 605.
  ckwz = POINT{100, 700};
  place_menu0(kKeepMenuPlace, kKeepMenuPlace, kH);
  EXPECT_EQ(menu0_x0, 605);
}

TEST_F(RightClickMenu, TheSubmenuOpensBesideTheHoveredEntry) {
  struct Case {
    const char* name;
    int monitors;
    int status_x, menu_x, menu_y, entry;
    int x, y;
  };
  // Entry n starts at menu_y + (n - 1) * 30, so entry 4 of a menu at 100 gives 190. On the left
  // side x is menu_x + 3 less the submenu's width: 401 + 3 - 195 = 209, or 800 + 3 - 225 = 578 for
  // the wider one. In the low case entry 2 ends at 565 + 60 = 625, and a submenu 180 high must
  // then start at 445.
  const Case cases[] = {
      {"left of 401: on the right", 1, 600, 300, 100, 1, 300 + 5 * kH, 100},
      {"from 401 on: on the left, 3 pixels over", 1, 600, 401, 100, 1, 401 + 3 - (6 * kH + 15), 100},
      {"the data manager entry is wider", 1, 600, 800, 100, 4, 800 + 3 - (7 * kH + 15), 100 + 3 * kH},
      {"low on the screen: bottoms level", 1, 600, 300, 565, 2, 300 + 5 * kH, 565 + 2 * kH - 6 * kH},
      {"second monitor, near its left", 2, 1300, 1300, 100, 5, 1300 + 117, 100 + 4 * kH},
      {"second monitor, right", 2, 1300, 1700, 100, 5, 1700 + 3 - (6 * kH + 15), 100 + 4 * kH},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    screenzs = c.monitors;
    ckwz = POINT{c.status_x, 700};
    menu0_x0 = c.menu_x;
    menu0_y0 = c.menu_y;
    menux0 = c.entry;
    place_menu1(kH);
    EXPECT_EQ(menu1_x0, c.x);
    EXPECT_EQ(menu1_y0, c.y);
  }
  EXPECT_EQ(menu1_height(2, kH), 6 * kH);
  EXPECT_EQ(menu1_height(6, kH), 0);
}

TEST_F(RightClickMenu, ThePointersRowIsKeptToTheEntries) {
  struct Case {
    int y, count, row;
  };
  // The row is y / 30 + 1, held between 1 and the count: 149 gives 5, 150 would give 6 and is cut
  // to 5, and 400 would give 14 and is cut to 2.
  const Case cases[] = {{0, 5, 1}, {29, 5, 1}, {30, 5, 2}, {149, 5, 5}, {150, 5, 5}, {-20, 5, 1}, {400, 2, 2}};
  for (const Case& c : cases) EXPECT_EQ(menu_row(c.y, kH, c.count), c.row) << "y " << c.y;
  // A row height of 0 must give row 0 and not reach the division.
  EXPECT_EQ(menu_row(10, 0, 5), 0);
  EXPECT_EQ(submenu_label(2, 7), nullptr);
  EXPECT_STREQ(submenu_label(5, 2), "Bug问题报告");
  EXPECT_STREQ(menu0_label(3), "参数设置");
}

TEST_F(RightClickMenu, HoveringWithinAnEntryKeepsItsSubmenu) {
  menu_unit = 10;
  menux0 = 2;
  // Starts at 0 although an entry is highlighted, so that a needless reopening would show in the
  // flag.
  flag_menu1 = 0;
  movemenu1(0, 15, nullptr);
  EXPECT_EQ(menux0, 2);
  EXPECT_EQ(flag_menu1.load(), 0) << "the same entry: nothing opens again";
  movemenu1(0, 25, nullptr);
  EXPECT_EQ(menux0, 3);
  EXPECT_EQ(flag_menu1.load(), 1);
  // A new submenu starts with no item highlighted.
  EXPECT_EQ(menux1, 0);
}

TEST_F(RightClickMenu, RowsAreJudgedByTheMenusOwnHeight) {
  // The status bar's paint sets qvcdH to its own font while the menu is
  // open; the menu's rows keep the height it was painted with.
  menu_unit = 30;
  // With 12 as the row height, y 45 would fall in row 4, y 65 in row 6 and the press at y 20 in
  // row 2, so each check below fails if qvcdH is used.
  qvcdH = 12;
  menux0 = 0;
  movemenu1(0, 45, nullptr);
  EXPECT_EQ(menux0, 2) << "y 45 lies in the second row of 30 pixels";
  menu_unit = 30;  // as the submenu's paint measured it with the panel font
  qvcdH = 12;
  movemenu2(0, 65, nullptr);
  EXPECT_EQ(menux1, 3);
  launches_.clear();
  menux0 = 4;  // "数据管理…"
  menux1 = 1;
  menurun(0, 20, nullptr);
  EXPECT_EQ(launches_.size(), 1u) << "a press in the row the menu shows runs it";
}

TEST_F(RightClickMenu, EveryEntryRunsItsAction) {
  // SetUp does not load the data, so a test that locks the data block loads it first.
  ASSERT_TRUE(load_generated_data_in_wubi_mode());
  const std::string datamgr = install_path("qvsrfsjgl" + std::to_string(runbz));
  struct Case {
    int entry, item;
    int page;          // fzglbz afterwards
    bool aux, panel;   // flag_fzgl, flag_szsj
    const char* launched;
    int mode;
  };
  // The cases keep only c_str() pointers, so these strings must be named locals that outlive the
  // table.
  const std::string help = help_page_address(0);
  const std::string bug = help_page_address(1);
  const Case cases[] = {
      {1, 3, 20, true, false, nullptr, 0},  {2, 1, 21, true, false, nullptr, 0},
      {2, 4, 24, true, false, nullptr, 0},  {3, 1, 31, false, true, nullptr, 0},
      {3, 2, 25, true, false, nullptr, 0},  {3, 3, 26, true, false, nullptr, 0},
      {4, 1, 0, false, false, datamgr.c_str(), kSpawnCommand},
      {5, 1, 0, false, false, help.c_str(), kSpawnUrl},
      {5, 2, 0, false, false, bug.c_str(), kSpawnUrl},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.entry) + "." + std::to_string(c.item));
    launches_.clear();
    // The page, both menu flags and szmovebz start at values the action has to change, so a
    // handler that does nothing cannot pass.
    fzglbz = 11;
    flag_menu0 = 1;
    flag_menu1 = 1;
    flag_fzgl = 0;
    flag_szsj = 0;
    szmovebz = 1;
    menux0 = c.entry;
    menux1 = c.item;
    menu_unit = 10;
    XEvent press{};
    press.type = ButtonPress;
    // The middle of the item's row: item 3 gives 25, and 25 / 10 + 1 is 3 again, which matches the
    // highlighted menux1.
    press.xbutton.y = (c.item - 1) * 10 + 5;
    {
      DataBlockLock block(kCallerDispatchLast);
      ASSERT_TRUE(block);
      EXPECT_EQ(menu1window3(&press, block.get()), 1);
    }
    EXPECT_EQ(flag_menu0.load(), 0);
    EXPECT_EQ(flag_menu1.load(), 0);
    EXPECT_EQ(fzglbz.load(), c.page);
    EXPECT_EQ(flag_fzgl != 0, c.aux);
    EXPECT_EQ(flag_szsj.load() != 0, c.panel);
    if (c.panel) {
      EXPECT_EQ(szmovebz, 0) << "the panel is centred again";
    }
    if (c.launched) {
      ASSERT_EQ(launches_.size(), 1u);
      EXPECT_EQ(launches_[0].command, c.launched);
      EXPECT_EQ(launches_[0].mode, c.mode);
    } else {
      EXPECT_TRUE(launches_.empty());
    }
  }
  EXPECT_EQ(help, maker_site() + "/index.php?CKX0=1260&CKY0=0&WZSMS=1");
  EXPECT_EQ(bug, maker_site() + "/rezod/srf.php?&AKQQ=1&XZWB=100&YMQQ=316&YMCK=1");
}

TEST_F(RightClickMenu, APressOffTheHighlightedEntryClosesAndRunsNothing) {
  ASSERT_TRUE(load_generated_data_in_wubi_mode());
  fzglbz = 11;
  flag_menu0 = 1;
  flag_menu1 = 1;
  menux0 = 5;
  menux1 = 1;
  menu_unit = 10;
  // The highlight is on 5.1, which would open the help page, but y 15 lies in row 2. The two
  // disagree, so the menu closes without a launch.
  XEvent press{};
  press.type = ButtonPress;
  press.xbutton.y = 15;  // entry 2
  {
    DataBlockLock block(kCallerDispatchLast);
    ASSERT_TRUE(block);
    EXPECT_EQ(menu1window3(&press, block.get()), 1);
    XEvent focus{};
    focus.type = FocusIn;
    EXPECT_EQ(menu1window3(&focus, block.get()), 0);
  }
  EXPECT_TRUE(launches_.empty());
  EXPECT_EQ(flag_menu0.load(), 0);
  EXPECT_EQ(menu1window3(&press, nullptr), 1);
}

TEST_F(RightClickMenu, TheUsersOwnProfileEntriesLoadOnlyWhatIsThere) {
  ASSERT_TRUE(load_generated_data_in_wubi_mode());
  DataBlockLock block(kCallerDispatchLast);
  ASSERT_TRUE(block);
  const SZSJ before = szsj1;
  // Entry 2.5 loads profile 5 straight away instead of opening a page. The press at y 45 is in row
  // 5, the same as menux1.
  menux0 = 2;
  menux1 = 5;
  menu_unit = 10;
  menurun(0, 45, block.get());
  EXPECT_EQ(std::memcmp(szsj1.bytes(), before.bytes(), kSettingsFileSize), 0) << "no profile file 5: nothing";

  // The change is made on a copy, so it reaches szsj1 only by way of the file.
  SZSJ own = szsj1;
  own.prompt_sound = 2;
  write(data_file("lmszsj05.zvd"), std::string(reinterpret_cast<const char*>(own.bytes()), kSettingsFileSize));
  // menux0 and menux1 are not set again here: the press relies on the first menurun having left
  // them at 2 and 5.
  menurun(0, 45, block.get());
  EXPECT_EQ(szsj1.prompt_sound, 2);
}

}  // namespace
