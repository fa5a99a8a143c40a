// The process's windows on a private Xvfb, over the build tree's generated
// data: the common set-up of the x11 window tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "common/common.h"
#include "ime/engine/shared_state.h"
#include "ime/display/screen_geometry.h"
#include "ime/display/x_display.h"
#include "ime/threads/housekeeping_thread.h"
#include "support/housekeeping_stop.h"
#include "ime/engine/window_seam.h"
#include "support/temp_home.h"
#include "support/xvfb.h"

class ProcessWindowsX11 : public TempHome {
 protected:
  static constexpr char kGeneratedData[] = TEST_BINARY_DIR "/../install-dir";

  static void SetUpTestSuite() {
    server_ = new Xvfb;
    if (server_->start()) ::setenv("DISPLAY", server_->name().c_str(), 1);
  }
  static void TearDownTestSuite() {
    // Typed keys start the housekeeping thread, whose own connection to this
    // server would find it gone (and end the test program) once it stops.
    stop_housekeeping_for_good();
    delete server_;
    server_ = nullptr;
  }

  // A fresh home on the generated data, the display with its windows, fonts
  // and graphics contexts (opened once per test binary), and the screen.
  void SetUp() override {
    TempHome::SetUp();
    ASSERT_FALSE(server_->name().empty()) << "Xvfb did not start";
    ::setenv(kInstallDirEnv, kGeneratedData, 1);
    getlmwbdir();
    qvckbli = 0;
    screen_bl = 0;
    waylandbz = 0;
    linuxos = 0;
    if (!display) {
      // A text family with Chinese glyphs, whatever the machine's default.
      write(user_file("qvsrffont.txt"), "CFONT=Noto Sans CJK SC&MFONT=Noto Color Emoji&SFONT=DejaVu Sans&");
      HZinitDisplay();
      HZinitServerFont();
      HZinitWindows();
      HZinitServerGC();
      imageGC = HZServer_normalGC;
    }
    ASSERT_NE(display, nullptr);
    getscreencs();
  }

  static inline Xvfb* server_ = nullptr;
};
