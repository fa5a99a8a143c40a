// One of the windows that follow the typing (the composition or the
// candidate window) on a private Xvfb: shipped settings in Wubi mode, Wubi
// keys typed through the real key entry on the build tree's generated data,
// the window painted with the data block as the repaint does and read back.
#pragma once

#include <gtest/gtest.h>

#include "ime/windows/process_windows_fixture.h"
#include "support/housekeeping_stop.h"
#include "support/x11_pixels.h"

#include <X11/Xlib.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

#include "common/common.h"
#include "ime/engine/composition.h"
#include "ime/engine/engine.h"
#include "ime/engine/key_entry.h"
#include "ime/engine/system_keys.h"

class ComposingWindowX11 : public ProcessWindowsX11 {
 protected:
  using Painter = void (*)(char* data);

  // `window` is read when used: the windows are made by the first test's
  // set-up, after this fixture is constructed.
  ComposingWindowX11(const Window& window, Painter painter) : window_(window), painter_(painter) {}

  // Shipped settings in Wubi mode with the window style, the generated data
  // loaded and nothing composed.
  void start_wubi(std::uint8_t window_style) {
    loadszsjFile();
    szsj1.window_style = window_style;
    szsj1.english_mode = 0;
    szsj1.pinyin_mode = 0;
    szsj1.big_keyboard = 0;
    readlmbmpbz = 0;
    ASSERT_EQ(lmloadwj(), 1) << "generated data in " << kGeneratedData;
    reset_shift_tap_clock();
    setlumo1();
    krset();
    skna = 1;
    big5bz = 0;
    qvsrfstbz1 = 1;
    lmstrat1 = 0;
  }
  void TearDown() override {
    // Typed keys start the housekeeping thread, which reads the settings
    // record that the next test's set-up loads again.
    stop_housekeeping_for_good();
    krset();
    if (display && window_) XUnmapWindow(display, window_);
    TempHome::TearDown();
  }

  static void type(const std::string& keys) {
    for (char c : keys) lumokey(static_cast<std::uint16_t>(c));
  }
  // A repaint gives up while another thread holds the data block or waits
  // for it (the housekeeping thread copies its settings after a key), and
  // comes again: so does this one.
  void paint() const {
    for (int attempt = 0; attempt < 2000; ++attempt) {
      DataBlockLock block(kCallerDispatchLast);
      if (block) {
        painter_(block.get());
        XSync(display, False);
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    FAIL() << "the data block stayed busy";
  }
  // The window's pixels; null while it is not shown.
  Image grab() const { return grab_window(display, window_); }

 private:
  const Window& window_;
  Painter painter_;
};
