// The soft keyboard on a private Xvfb over the build tree's generated data:
// the process's windows, the loaded data block, and a keyboard state reset
// to the small symbol page before each test.
#pragma once

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <string>

#include "common/common.h"
#include "support/housekeeping_stop.h"
#include "ime/display/screen_geometry.h"
#include "ime/display/x_display.h"
#include "ime/engine/composition.h"
#include "ime/engine/key_entry.h"
#include "ime/engine/shared_state.h"
#include "ime/engine/system_keys.h"
#include "ime/service/key_service_commands.h"
#include "ime/softkey/softkey_layout.h"
#include "ime/softkey/softkey_state.h"
#include "ime/softkey/softkey_window.h"
#include "ime/windows/process_windows_fixture.h"
#include "support/x11_pixels.h"

class SoftKeyX11 : public ProcessWindowsX11 {
 protected:
  static inline const std::string kScreenshotDir = std::string(TEST_BINARY_DIR) + "/screenshots";

  void SetUp() override {
    ProcessWindowsX11::SetUp();
    if (HasFatalFailure()) return;
    loadszsjFile();
    szsj1.english_mode = 0;
    szsj1.pinyin_mode = 0;
    szsj1.double_pinyin = 0;
    szsj1.double_pinyin_keyboard = 0;
    szsj1.radical_keyboard = 0;
    szsj1.big_keyboard = 0;
    szsj1.big_keyboard_size = 0;
    szsj1.big_keyboard_font_px = 18;
    szsj1.softkey_skin = 0;
    szsj1.softkey_position = 1;
    szsj1.softkey_symbol_page = 1;
    kcolor0 = kDefaultKeyColour;
    readlmbmpbz = 0;
    ASSERT_EQ(lmloadwj(), 1) << "generated data in " << kGeneratedData;
    reset_shift_tap_clock();
    setlumo1();
    krset();
    big5bz = 0;
    qvsrfstbz1 = 1;
    lmstrat1 = 0;
    winmode0 = 1;
    winrwlw0 = 40;
    winrwlw1 = 10;
    bigkeybz = kSmallKeyboard;
    bigkeysh = 0;
    bigkeycn = 0;
    skna = 3;
    skbz = 1;
    skbz0 = 0;
    skoutbz = 0;
    skeyout = 0;
    inkeybz = 0;
    skdown = skdown1 = skdown2 = bsoftbz = 0;
    skk2 = 0;
    skwzx = skwzy = 0;
    sbydbz = 0;
    fhlsj = 0;
    disconfigbz = 0;
  }
  void TearDown() override {
    // Typed keys start the housekeeping thread, which reads the settings
    // record that the next test's set-up loads again.
    stop_housekeeping_for_good();
    krset();
    bigkeybz = kSmallKeyboard;
    if (display && window5) XUnmapWindow(display, window5);
    if (display) XSync(display, False);
    TempHome::TearDown();
  }

  // A repaint gives up while another thread holds the data block or waits
  // for it (the housekeeping thread copies its settings after a key), and
  // comes again: so does this one.
  static void paint() {
    for (int attempt = 0; attempt < 2000; ++attempt) {
      DataBlockLock block(kCallerDispatchLast);
      if (block) {
        PaintSKWindow(block.get());
        XSync(display, False);
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    FAIL() << "the data block stayed busy";
  }
  static Image grab() { return grab_window(display, window5); }
  static void save(XImage* image, const std::string& name) {
    std::filesystem::create_directories(kScreenshotDir);
    EXPECT_TRUE(save_png(image, kScreenshotDir + "/softkey_" + name + ".png"));
  }
  // Where the X server has the window: its top-left corner on the root.
  static POINT on_screen(Window window) {
    XSync(display, False);
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    return POINT{x, y};
  }
  // The middle of a key slot.
  static POINT centre(int slot) {
    const RECT& r = rckey[slot];
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  static int ink_in(XImage* image, const RECT& r, const Rgb& ink, int tolerance = 24) {
    return ink_pixels(image, r.left, r.top, r.right, r.bottom, ink, tolerance);
  }
  // Pixels clearly coloured (not grey): emoji and coloured hints.
  static int coloured_pixels(XImage* image, const RECT& r) {
    int count = 0;
    for (int y = r.top; y < r.bottom; ++y) {
      for (int x = r.left; x < r.right; ++x) {
        const Rgb p = pixel_at(image, x, y);
        if (std::abs(p.r - p.g) > 60 || std::abs(p.g - p.b) > 60 || std::abs(p.r - p.b) > 60) ++count;
      }
    }
    return count;
  }
  static Rgb pixel_rgb(std::uint32_t pixel) {
    return Rgb{static_cast<int>((pixel >> 16) & 0xFF), static_cast<int>((pixel >> 8) & 0xFF),
               static_cast<int>(pixel & 0xFF)};
  }
};
