// A test suite's own X server with the process's display on it: a HOME of
// the suite (the font set-up writes the CPU marker and, for sizes out of
// range, the settings there), no shell commands, an Xvfb on a free display,
// and the process's display, windows, fonts and graphics contexts opened.
#pragma once

// GoogleTest comes first: the X headers define None, Bool and Status as
// macros, which its headers do not survive.
#include <gtest/gtest.h>

#include "support/xvfb.h"
#include "ime/display/x_display.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/common.h"
#include "ime/display/screen_geometry.h"

// Every font and colour call reads these: a plain X11 session at scale 100.
inline void plain_x11_session() {
  qvckbli = 0;
  screen_bl = 0;
  waylandbz = 0;
  linuxos = 0;
}

class SuiteXServer {
 public:
  // Call from SetUpTestSuite. `in_home` runs in the suite's HOME before the
  // display is opened (to leave files the font set-up reads). Without an
  // Xvfb the display stays closed (display is null) and the tests skip.
  static void start(const std::function<void()>& in_home = {}) {
    char home[] = "/tmp/x_server_suite-XXXXXX";
    if (::mkdtemp(home)) home_ = home;
    if (const char* old = std::getenv("HOME")) saved_home_ = old;
    ::setenv("HOME", home_.c_str(), 1);
    getlmwbdir();
    set_command_runner([](std::string_view) { return std::optional<std::string>(); });
    if (in_home) in_home();
    plain_x11_session();
    szsj1.status_font_px = 14;
    szsj1.panel_font_px = 12;
    szsj1.big_keyboard_font_px = 20;
    server_ = new Xvfb;
    if (!server_->start()) return;
    ::setenv("DISPLAY", server_->name().c_str(), 1);
    HZinitDisplay();
    HZinitServerFont();
    HZinitWindows();
    HZinitServerGC();
  }
  // Call from TearDownTestSuite.
  static void stop() {
    delete server_;
    server_ = nullptr;
    set_command_runner(nullptr);
    if (!home_.empty()) std::filesystem::remove_all(home_);
    if (!saved_home_.empty()) ::setenv("HOME", saved_home_.c_str(), 1);
    home_.clear();
    saved_home_.clear();
  }

 private:
  static inline Xvfb* server_ = nullptr;
  static inline std::string home_;
  static inline std::string saved_home_;
};
