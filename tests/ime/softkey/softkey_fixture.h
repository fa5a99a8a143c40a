// Saves and restores the soft keyboard's state, the settings record and the
// screen values around a test, so layout and placement tests can set them
// freely.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "common/common.h"
#include "ime/display/screen_geometry.h"
#include "ime/engine/composition.h"
#include "ime/softkey/softkey_layout.h"
#include "ime/softkey/softkey_state.h"

// Lets tests change the keyboard's globals at will. SetUp first copies them into the members, then
// writes a known start: one 1920x1080 monitor, a 40-pixel dock on side 1 and the small keyboard on
// page 3. TearDown writes the copies back, so these values do not leak into the next test. The
// static helpers just assign globals; a layout or placement call must follow before rectangles and
// positions reflect them. The RECT operators let EXPECT_EQ compare and print rectangles.
inline bool operator==(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
inline std::ostream& operator<<(std::ostream& os, const RECT& r) {
  return os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

class SoftKeyState : public ::testing::Test {
 protected:
  void SetUp() override {
    settings_ = szsj1;
    // Of lumo just this field is saved and zeroed, since hit tests on the big keyboard depend on
    // it.
    key_count_ = lumo.key_count;
    lumo.key_count = 0;
    screen_ = Screen{screen_w, screen_h, screenzs, screenx1, screeny1, screenx2, screeny2,
                     winmode0, winrwlw0, winrwlw1, ckwz, ibuswz, xStatusWi, yStatusHi};
    form_ = bigkeybz;
    page_ = skna;
    shown_ = skbz;
    place_ = {skwzx, skwzy, skk2, lumoskx, lumosky};
    one_monitor(1920, 1080);
    dock(1, 40);
    ckwz = POINT{1700, 1000};
    ibuswz = POINT{0, 0};
    xStatusWi = 155;
    yStatusHi = 40;
    szsj1.softkey_position = 1;
    szsj1.big_keyboard_size = 0;
    bigkeybz = kSmallKeyboard;
    skna = 3;
    skbz = 1;
    skk2 = 0;
    skwzx = skwzy = 0;
    lumoskx = 420;
    lumosky = 0;
  }
  void TearDown() override {
    szsj1 = settings_;
    lumo.key_count = key_count_;
    screen_w = screen_.w, screen_h = screen_.h, screenzs = screen_.n;
    screenx1 = screen_.x1, screeny1 = screen_.y1, screenx2 = screen_.x2, screeny2 = screen_.y2;
    winmode0 = screen_.side, winrwlw0 = screen_.dock, winrwlw1 = screen_.gap;
    ckwz = screen_.status, ibuswz = screen_.caret;
    xStatusWi = screen_.sw, yStatusHi = screen_.sh;
    bigkeybz = form_;
    skna = page_;
    skbz = shown_;
    skwzx = place_.x, skwzy = place_.y, skk2 = place_.keep, lumoskx = place_.w, lumosky = place_.h;
  }

  static void one_monitor(int w, int h) {
    screen_w = w;
    screen_h = h;
    screenzs = 1;
    screenx1 = w;
    screeny1 = h;
    screenx2 = 0;
    screeny2 = 0;
  }
  // The monitors stand side by side: 1920x1080 and 1280x1024 give a desktop 3200 wide and 1080
  // high, the taller of the two.
  static void two_monitors(int w1, int h1, int w2, int h2) {
    screen_w = w1 + w2;
    screen_h = std::max(h1, h2);
    screenzs = 2;
    screenx1 = w1;
    screeny1 = h1;
    screenx2 = w2;
    screeny2 = h2;
  }
  // Sides are 1 bottom, 2 right, 3 top and 4 left. The gap to the screen's edge, winrwlw1, is 10
  // for each of them.
  static void dock(int side, int thickness) {
    winmode0 = side;
    winrwlw0 = thickness;
    winrwlw1 = 10;
  }
  static void small(int page) {
    bigkeybz = kSmallKeyboard;
    skna = page;
    skbz = page > 1 ? 1 : 0;
  }
  static void big(int page, int size = 0) {
    bigkeybz = kBigKeyboard;
    skna = page;
    szsj1.big_keyboard_size = static_cast<std::uint8_t>(size);
  }

 private:
  struct Screen {
    int w, h, n, x1, y1, x2, y2, side, dock, gap;
    POINT status, caret;
    int sw, sh;
  };
  struct Place {
    int x, y, keep, w, h;
  };
  SZSJ settings_{};
  std::int64_t key_count_ = 0;
  Screen screen_{};
  int form_ = 0;
  int page_ = 0;
  std::uint8_t shown_ = 0;
  Place place_{};
};
