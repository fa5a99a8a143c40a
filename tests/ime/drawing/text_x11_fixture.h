// A real X server for the text and emoji drawing tests: the suite starts its
// own Xvfb, opens the process's display, windows and fonts on it (text font
// "Noto Sans CJK SC", symbol font "DejaVu Serif"), and each test gets a
// fresh HOME and white windows whose pixels it reads back with XGetImage.
#pragma once

// GoogleTest comes first: the X headers define None, Bool and Status as
// macros, which its headers do not survive.
#include <gtest/gtest.h>

#include "support/temp_home.h"
#include "ime/display/suite_x_server.h"
#include "ime/display/x_display.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "common/common.h"
#include "ime/display/screen_geometry.h"
#include "ime/drawing/text_draw.h"

namespace text_test {

constexpr std::uint32_t kWhite = 0xFFFFFF;

// Pixels of a window area, 0x00RRGGBB, row by row.
struct Shot {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
  std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
  bool operator==(const Shot& other) const { return pixels == other.pixels; }
  // Bounding box of the pixels that are not white; false when all are.
  bool ink_box(int* left, int* top, int* right, int* bottom) const {
    *left = width, *top = height, *right = -1, *bottom = -1;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (at(x, y) != kWhite) {
          *left = std::min(*left, x), *right = std::max(*right, x);
          *top = std::min(*top, y), *bottom = std::max(*bottom, y);
        }
    return *right >= 0;
  }
  int count(std::uint32_t pixel) const {
    return static_cast<int>(std::count(pixels.begin(), pixels.end(), pixel));
  }
};

class TextX11 : public TempHome {
 protected:
  static constexpr int kSide = 200;

  static void SetUpTestSuite() {
    SuiteXServer::start([] {
      std::ofstream(user_path("qvsrffont.txt"))
          << "CFONT=Noto Sans CJK SC&MFONT=Noto Color Emoji&SFONT=DejaVu Serif&";
    });
    if (display) imageGC = HZServer_normalGC;  // as start-up does
  }
  static void TearDownTestSuite() { SuiteXServer::stop(); }

  void SetUp() override {
    TempHome::SetUp();
    if (!display) GTEST_FAIL() << "Xvfb could not be started";  // it comes with scripts/deps.sh
    lmsetfont(0);
    SetTextColor(0);
  }
  void TearDown() override {
    if (display) empty_xftdraw_cache();
    for (Window w : windows_) XDestroyWindow(display, w);
    if (display) XSync(display, False);
    TempHome::TearDown();
  }

  // A mapped, white, override-redirect window of kSide x kSide.
  Window white_window(int x = 0, int y = 0) {
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = WhitePixel(display, screen_num);
    const Window w = XCreateWindow(display, RootWindow(display, screen_num), x, y, kSide, kSide, 0,
                                   CopyFromParent, InputOutput, CopyFromParent,
                                   CWOverrideRedirect | CWBackPixel, &attributes);
    XMapRaised(display, w);
    XSync(display, False);
    windows_.push_back(w);
    return w;
  }
  static void clear(Window w) {
    XClearWindow(display, w);
    XSync(display, False);
  }
  // An XftDraw of the test's own on a window, for reference drawings.
  struct OwnDraw {
    explicit OwnDraw(Window w)
        : draw(XftDrawCreate(display, w, DefaultVisual(display, screen_num), DefaultColormap(display, screen_num))) {}
    ~OwnDraw() {
      if (draw) XftDrawDestroy(draw);
    }
    OwnDraw(const OwnDraw&) = delete;
    OwnDraw& operator=(const OwnDraw&) = delete;
    XftDraw* draw;
  };
  // UTF-8 drawn straight with Xft in a given font and the current colour.
  static void reference(Window w, XftFont* font, int x, int y, const std::string& utf8) {
    OwnDraw own(w);
    XftDrawStringUtf8(own.draw, &color_fg, font, x, y, reinterpret_cast<const FcChar8*>(utf8.data()),
                      static_cast<int>(utf8.size()));
  }
  static Shot shot(Window w) {
    XSync(display, False);
    Shot s;
    s.width = kSide;
    s.height = kSide;
    XImage* image = XGetImage(display, w, 0, 0, kSide, kSide, AllPlanes, ZPixmap);
    if (!image) return s;
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x)
        s.pixels.push_back(static_cast<std::uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF));
    XDestroyImage(image);
    return s;
  }

  std::vector<Window> windows_;
};

}  // namespace text_test
