// The status bar's pointer handling without an X server, on the generated
// data and the bar layout of its skin: which element a point hits, clicks
// against drags by their timing, the drag's dead zone, step rate, limits and
// the one save at its end, the buttons' actions (programs and pages recorded
// through the launcher seam), hover hints and the Expose repaint.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "common/common.h"
#include "ime/display/screen_geometry.h"
#include "ime/engine/composition.h"
#include "ime/engine/shared_state.h"
#include "ime/engine/system_keys.h"
#include "ime/service/startup.h"  // runbz
#include "ime/settings/launches.h"
#include "ime/settings/panel_state.h"
#include "ime/settings/right_click_menu.h"
#include "ime/windows/comp_text.h"
#include "ime/windows/skins.h"
#include "ime/windows/status_events.h"
#include "ime/windows/status_layout.h"
#include "ime/windows/status_window.h"
#include "support/temp_home.h"

namespace {

struct Launch {
  std::string command;
  int mode;
};

int ten_per_byte(const char*, int length) { return 10 * length; }

POINT centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

class StatusEvents : public TempHome {
 protected:
  void SetUp() override {
    TempHome::SetUp();
    ::unsetenv("DISPLAY");  // nothing may reach a real X server
    if (!load_generated_data_in_wubi_mode()) FAIL() << "no generated data";
    szsj1.window_style = 0;  // the two-row bar has every element
    {
      DataBlockLock block(kCallerDispatchLast);
      ASSERT_TRUE(block);
      readlmbmpbz = 0;
      readlmbmp(block.get());  // the bar's layout from its skin
    }
    ASSERT_GT(rcMode.right, rcMode.left) << "no status-bar layout";
    set_async_launcher([this](std::string_view command, int mode) {
      launches_.push_back({std::string(command), mode});
      return 1;
    });
    screen_w = 1280;
    screen_h = 800;
    screenzs = 1;
    winmode0 = 1;
    winrwlw0 = 40;
    ckwz = POINT{600, 700};
    wmsj = StatusDrag{};
    ggxsbz0 = 0;
    keybz9 = 0;
    xscs0 = 0;
    flag_menu0 = 0;
    flag_menu1 = 0;
    fzglbz = 0;
    flag_szsj = 0;
    fzglcz = 0;
    skbz = 0;
    setlumo1();
  }
  void TearDown() override {
    set_async_launcher(nullptr);
    set_text_width_fn(nullptr);
    flag_menu0 = 0;
    fzglbz = 0;
    TempHome::TearDown();
  }

  static XEvent event(int type, int x, int y, int time, unsigned button = Button1) {
    XEvent e{};
    e.type = type;
    if (type == MotionNotify) {
      e.xmotion.x = x;
      e.xmotion.y = y;
      e.xmotion.time = static_cast<Time>(time);
    } else {
      e.xbutton.x = x;
      e.xbutton.y = y;
      e.xbutton.time = static_cast<Time>(time);
      e.xbutton.button = button;
    }
    return e;
  }
  static int send(XEvent e) {
    DataBlockLock block(kCallerDispatchFirst);
    EXPECT_TRUE(block);
    return procwindow1(&e, block.get());
  }
  // A left click at a point, released `held` ms after the press.
  static void click(POINT p, int at, int held) {
    send(event(ButtonPress, p.x, p.y, at));
    send(event(ButtonRelease, p.x, p.y, at + held));
  }
  // A repaint of the bar puts a bar that lies off the screen back on it.
  static bool repainted_by(XEvent e) {
    ckwz = POINT{0, 0};
    send(e);
    return ckwz.x != 0 || ckwz.y != 0;
  }

  std::vector<Launch> launches_;
};

TEST_F(StatusEvents, EachAreaAnswersWithItsElement) {
  for (int style : {0, 2}) {
    SCOPED_TRACE("style " + std::to_string(style));
    szsj1.window_style = static_cast<std::uint8_t>(style);
    lrc10 = style == 1 ? &rcSel : &rcResult;
    struct Case {
      const RECT& rect;
      int element;
    };
    const Case cases[] = {{rcName, 7}, {rcMode, 6}, {rcSk1, 5}, {rcSk, 1}, {rc2, 2}, {rc3, 3}, {rc4, 4}};
    for (const Case& c : cases) {
      const POINT p = centre(c.rect);
      EXPECT_EQ(CheckButtonPos(&p), c.element);
      EXPECT_EQ(fzbz1, c.element);
    }
    const POINT edge{rcMode.left, centre(rcMode).y};
    EXPECT_NE(CheckButtonPos(&edge), 6) << "edges lie outside";
    EXPECT_EQ(CheckButtonPos(nullptr), 0);
  }
  // The page marks answer only in the long bars; the candidate line only
  // while candidates or a prediction are shown.
  szsj1.window_style = 0;
  lrc10 = &rcResult;
  if (rcfp.right > rcfp.left) {
    const POINT marks = centre(rcfp);
    EXPECT_EQ(CheckButtonPos(&marks), 8);
    szsj1.window_style = 2;
    EXPECT_NE(CheckButtonPos(&marks), 8);
    szsj1.window_style = 0;
  }
  const POINT line{rcResult.left + 30, centre(rcResult).y};
  lumo.page_count = 0;
  EXPECT_NE(CheckButtonPos(&line), 10);
  lumo.page_count = 3;
  EXPECT_EQ(CheckButtonPos(&line), 10);
}

TEST_F(StatusEvents, AQuickReleaseClicksAndASlowOneDoesNothing) {
  szsj1.full_width = 0;
  click(centre(rcMode), 1000, 150);
  EXPECT_EQ(szsj1.full_width, 1) << "released after 150 ms";
  EXPECT_EQ(keybz9, 1);
  EXPECT_EQ(lmstrat2, 1) << "the change is saved with the settings";
  click(centre(rcMode), 3000, 250);
  EXPECT_EQ(szsj1.full_width, 1) << "released after 250 ms without moving";
  EXPECT_EQ(wmsj.state, 0);

  szsj1.learning_off = 0;
  click(centre(rcSk), 5000, 20);
  EXPECT_EQ(szsj1.learning_off, 1);
  click(centre(rcSk), 6000, 20);
  EXPECT_EQ(szsj1.learning_off, 0);

  // The symbol keyboard opens on its symbol page and closes again.
  click(centre(rcSk1), 7000, 20);
  EXPECT_EQ(skbz, 1);
  EXPECT_EQ(skna, 3);
  click(centre(rcSk1), 8000, 20);
  EXPECT_EQ(skbz, 0);
  EXPECT_EQ(skna, 1);

  // The mode name switches Wubi and Pinyin; its hint stays away until the
  // pointer moves.
  const POINT name = centre(rcName);
  send(event(MotionNotify, name.x, name.y, 8900));
  EXPECT_EQ(ggxsbz0, 7);
  click(name, 9000, 20);
  EXPECT_EQ(szsj1.pinyin_mode, 1);
  send(event(MotionNotify, name.x, name.y, 9100));
  EXPECT_EQ(ggxsbz0, 0);
  send(event(MotionNotify, name.x + 1, name.y, 9200));
  EXPECT_EQ(ggxsbz0, 7);
}

TEST_F(StatusEvents, TheButtonsStartTheDataManagerAndTheHelpPages) {
  click(centre(rc3), 1000, 20);
  ASSERT_EQ(launches_.size(), 1u);
  EXPECT_EQ(launches_[0].command, install_path("qvsrfsjgl" + std::to_string(runbz)));
  EXPECT_EQ(launches_[0].mode, kSpawnCommand);

  szsj1.pinyin_mode = 1;
  click(centre(rc2), 2000, 20);
  ASSERT_EQ(launches_.size(), 2u);
  EXPECT_EQ(launches_[1].command, maker_site() + "/pybzsm.html");
  EXPECT_EQ(launches_[1].mode, kSpawnUrl);

  szsj1.pinyin_mode = 0;
  fywbbz = 1;
  click(centre(rc2), 3000, 20);
  fywbbz = 0;
  ASSERT_EQ(launches_.size(), 3u);
  EXPECT_EQ(launches_[2].command, maker_site() + "/fywbsm.html");
}

TEST_F(StatusEvents, ADragMovesPastTheDeadZoneAtMostOncePer11MsAndSavesOnceAtTheRelease) {
  const std::string saved = data_file(kSettingsFile);
  std::remove(saved.c_str());
  ckwz = POINT{100, 300};  // room on every side for the long bar
  const POINT start = ckwz;
  cktime0 = 0;
  send(event(ButtonPress, 10, 10, 1000));
  send(event(MotionNotify, 30, 10, 1100));
  EXPECT_EQ(wmsj.state, 1) << "within 200 ms of the press";
  send(event(MotionNotify, 30, 10, 1250));
  EXPECT_EQ(wmsj.state, 2);
  EXPECT_EQ(ckwz.x, start.x) << "becoming a drag does not move the bar yet";

  send(event(MotionNotify, 13, 7, 1300));
  EXPECT_EQ(ckwz.x, start.x) << "3 pixels from the press";
  // The pages and the panel close when the bar moves.
  flag_szsj = 1;
  fzglbz = 31;
  flag_fzgl = 1;
  fzglcz = 2;
  send(event(MotionNotify, 20, 10, 1310));
  EXPECT_EQ(ckwz.x, start.x + 10);
  EXPECT_EQ(flag_szsj.load(), 0);
  EXPECT_EQ(fzglbz.load(), 0);
  EXPECT_EQ(flag_fzgl, 0);
  EXPECT_EQ(fzglcz, 0);
  // Window positions follow the bar: the pointer 10 further right.
  send(event(MotionNotify, 20, 10, 1315));
  EXPECT_EQ(ckwz.x, start.x + 10) << "5 ms after the last step";
  send(event(MotionNotify, 20, 10, 1330));
  EXPECT_EQ(ckwz.x, start.x + 20);
  EXPECT_FALSE(exists(saved)) << "nothing is saved while dragging";

  send(event(ButtonRelease, 20, 10, 1400));
  EXPECT_EQ(wmsj.state, 0);
  ASSERT_TRUE(exists(saved));
  // The record is packed: its fields are compared as values.
  EXPECT_EQ(int{szsj1.status_x}, ckwz.x);
  EXPECT_EQ(int{szsj1.status_y}, ckwz.y);
  const std::string bytes = read(saved);
  EXPECT_EQ(static_cast<unsigned char>(bytes[3]) | static_cast<unsigned char>(bytes[4]) << 8, ckwz.x);
}

// The server's clock passes 2^31 ms after 24.8 days: a press before it and
// motions after it make the same drag as at any other time.
TEST_F(StatusEvents, ADragGoesOnWhenTheServerClockPassesTwoToThe31) {
  constexpr long kPress = 0x7FFFFF00;
  ckwz = POINT{100, 300};
  const POINT start = ckwz;
  cktime0 = 0;
  const auto at = [](int type, int x, long time) {
    XEvent e = event(type, x, 10, 0);
    if (type == MotionNotify) {
      e.xmotion.time = static_cast<Time>(time);
    } else {
      e.xbutton.time = static_cast<Time>(time);
    }
    return e;
  };
  send(at(ButtonPress, 10, kPress));
  send(at(MotionNotify, 30, kPress + 0xF0));
  EXPECT_EQ(wmsj.state, 2) << "240 ms after the press";
  send(at(MotionNotify, 30, kPress + 0xF8));
  ASSERT_EQ(ckwz.x, start.x + 20);
  // Window coordinates: 10 further right of the moved bar's press point.
  send(at(MotionNotify, 20, kPress + 0x110));  // past 0x80000000
  EXPECT_EQ(ckwz.x, start.x + 30) << "24 ms after the last step";
  send(at(ButtonRelease, 40, kPress + 0x120));
  EXPECT_EQ(wmsj.state, 0);
}

TEST_F(StatusEvents, TheDraggedBarStaysClearOfTheDockAndOnItsMonitor) {
  xStatusWi = 155;
  yStatusHi = 40;
  struct Case {
    int dock, monitors, dx, dy;
    POINT expected;
  };
  const Case cases[] = {
      {1, 1, 5000, 5000, {1280 - 155, 800 - 40 - 40}},  // dock at the bottom
      {2, 1, 5000, 5000, {1280 - 155 - 40, 800 - 40}},  // on the right
      {3, 1, -5000, -5000, {1, 40}},                    // at the top
      {4, 1, -5000, -5000, {40, 1}},                    // on the left
      {0, 1, 0, 0, {500, 300}},
      {0, 2, 1000, 5000, {1500, 1080 - 40}},  // onto the second monitor
      {0, 2, 0, 5000, {500, 800 - 40}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("dock " + std::to_string(c.dock) + " monitors " + std::to_string(c.monitors));
    winmode0 = c.dock;
    screenzs = c.monitors;
    screen_w = c.monitors == 2 ? 2560 : 1280;
    screen_h = c.monitors == 2 ? 1080 : 800;
    screenx1 = 1280;
    screeny1 = 800;
    screeny2 = 1080;
    StatusDrag drag{2, 0, 500, 300, 0, 0, c.dx, c.dy, 0, 0};
    const POINT p = status_drag_position(drag);
    EXPECT_EQ(p.x, c.expected.x);
    EXPECT_EQ(p.y, c.expected.y);
  }
  screenzs = 1;
  screen_w = 1280;
  screen_h = 800;
}

TEST_F(StatusEvents, APressWhileTheMenuIsOpenOnlyClosesItAndARightPressMovesIt) {
  send(event(ButtonPress, 60, 10, 1000, Button3));
  EXPECT_EQ(flag_menu0.load(), 1);
  EXPECT_EQ(fzglbz.load(), 11);
  const int first_x = menu0_x0;
  send(event(ButtonRelease, 60, 10, 1050, Button3));
  send(event(ButtonPress, 90, 10, 2000, Button3));
  EXPECT_EQ(menu0_x0, first_x + 30) << "a second right press moves the menu";
  EXPECT_EQ(flag_menu0.load(), 1);

  szsj1.full_width = 0;
  click(centre(rcMode), 3000, 50);
  EXPECT_EQ(flag_menu0.load(), 0);
  EXPECT_EQ(fzglbz.load(), 0);
  EXPECT_EQ(szsj1.full_width, 0) << "the press only closed the menu";
}

TEST_F(StatusEvents, EveryExposeRepaintsTheBar) {
  // Whatever uncovered the bar, the bar is painted again: also after many
  // events without pointer activity (each paint's copy brings the window an
  // event of its own), and while the settings panel or the deletion page,
  // which the bar does not touch, is up.
  XEvent expose{};
  expose.type = Expose;
  for (int i = 1; i <= 30; ++i) EXPECT_TRUE(repainted_by(expose)) << "Expose " << i;
  flag_szsj = 1;
  EXPECT_TRUE(repainted_by(expose)) << "with the settings panel up";
  flag_szsj = 0;
  flag_fzgl = 1;
  fzglbz = 20;
  fzglcz = 1;
  EXPECT_TRUE(repainted_by(expose)) << "with the deletion page holding a choice";
  flag_fzgl = 0;
  fzglbz = 0;
  fzglcz = 0;

  XEvent other{};
  other.type = FocusIn;
  EXPECT_EQ(send(other), 0);
  EXPECT_EQ(procwindow1(&other, nullptr), 1);
}

TEST_F(StatusEvents, HoverRepaintsAtOnceForButtonsAndLaterForCandidates) {
  // A button's mark comes and goes at once; a candidate's waits.
  szsj1.window_style = 0;
  const POINT mode = centre(rcMode);
  EXPECT_TRUE(repainted_by(event(MotionNotify, mode.x, mode.y, 100)));
  EXPECT_EQ(ggxsbz0, 6);
  EXPECT_FALSE(repainted_by(event(MotionNotify, mode.x + 1, mode.y, 110))) << "the same element";
  EXPECT_TRUE(repainted_by(event(MotionNotify, centre(rcResult).x, centre(rcResult).y, 150)))
      << "leaving the button takes its mark away at once";
  EXPECT_EQ(ggxsbz0, 0);

  set_text_width_fn(&ten_per_byte);
  const std::string line = "1:" + utf8_to_gb("工") + " 2:" + utf8_to_gb("式");
  bounded_copy(lumo.cand_line, sizeof lumo.cand_line, line);
  lumo.page_count = 2;
  const int start = rcResult.left + 20;
  EXPECT_FALSE(repainted_by(event(MotionNotify, start + 55, centre(rcResult).y, 200)))
      << "a candidate is marked at the next repaint";
  EXPECT_EQ(ggxsbz0, 10);
  EXPECT_EQ(rc10.left, start + 50);
  EXPECT_EQ(rc10.right, start + 90);
}

TEST_F(StatusEvents, TheCandidateOrPredictionUnderThePointer) {
  set_text_width_fn(&ten_per_byte);
  szsj1.window_style = 0;
  lrc10 = &rcResult;
  const int start = rcResult.left + 20;
  const int y = centre(rcResult).y;
  // Wubi lines pad the code hint with blanks before the text.
  const std::string line = "1:a  " + utf8_to_gb("工") + " 2:" + utf8_to_gb("式") + " 3:" + utf8_to_gb("后");
  bounded_copy(lumo.cand_line, sizeof lumo.cand_line, line);
  lumo.page_count = 3;
  struct Case {
    int dx, found, left, right;
  };
  const Case cases[] = {
      {-1, 0, 0, 0},    {0, 1, 0, 70},    {65, 1, 0, 70},    {75, 0, 0, 0},
      {85, 2, 80, 120}, {125, 0, 0, 0},   {135, 3, 130, 170}, {170, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dx);
    rc10 = RECT{0, 0, 0, 0};
    EXPECT_EQ(outweizhi(POINT{start + c.dx, y}, 0, 0), c.found);
    if (c.found > 0) {
      EXPECT_EQ(rc10.left, start + c.left);
      EXPECT_EQ(rc10.right, start + c.right);
    }
  }
  lumo.page_count = 0;
  EXPECT_EQ(outweizhi(POINT{start + 5, y}, 0, 0), 0) << "no candidates on the page";

  // A prediction: the prefix whose width reaches past the pointer.
  bounded_copy(lumo.pred_tail, sizeof lumo.pred_tail, utf8_to_gb("工式后"));
  EXPECT_EQ(outweizhi(POINT{start + 5, y}, 0, 2), 2);
  EXPECT_EQ(outweizhi(POINT{start + 25, y}, 0, 2), 4);
  EXPECT_EQ(rc10.right, start + 40);
  EXPECT_EQ(outweizhi(POINT{start + 60, y}, 0, 2), 0) << "right of the prediction";
}

}  // namespace
