// The status bar on a real X server (its own Xvfb), with the build tree's
// generated data and skins: every window style in English, Wubi and Pinyin
// mode, painted through PaintStatus and read back with XGetImage. PNGs are
// saved to <build>/tests/screenshots/status_<style>_<mode>.png for people to
// look at.
//
// GoogleTest comes first: the X headers define None, Bool and Status as
// macros, which its headers do not survive.
#include <gtest/gtest.h>

#include "ime/windows/process_windows_fixture.h"
#include "support/temp_home.h"
#include "support/x11_pixels.h"
#include "support/xvfb.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/common.h"
#include "ime/engine/composition.h"
#include "ime/engine/shared_state.h"
#include "ime/engine/system_keys.h"
#include "ime/display/screen_geometry.h"
#include "ime/windows/skins.h"
#include "ime/windows/status_layout.h"
#include "ime/windows/status_window.h"
#include "ime/display/x_display.h"

namespace {

const std::string kScreenshotDir = std::string(TEST_BINARY_DIR) + "/screenshots";

int ink_pixels(XImage* image, const RECT& r, const Rgb& ink) {
  return ink_pixels(image, r.left, r.top, r.right, r.bottom, ink, 40);
}
// Pixels of the area that differ between two pictures of the same size.
int differing_pixels(XImage* a, XImage* b, const RECT& r) {
  int count = 0;
  for (int y = std::max(r.top, 0); y < std::min({r.bottom, a->height, b->height}); ++y)
    for (int x = std::max(r.left, 0); x < std::min({r.right, a->width, b->width}); ++x)
      if (XGetPixel(a, x, y) != XGetPixel(b, x, y)) ++count;
  return count;
}

enum class Mode { kEnglish, kWubi, kPinyin };

class StatusWindowX11 : public ProcessWindowsX11 {
 protected:
  void SetUp() override {
    ProcessWindowsX11::SetUp();
    if (HasFatalFailure()) return;
    loadszsjFile();
    szsj1.english_mode = 0;
    szsj1.pinyin_mode = 0;
    szsj1.big_keyboard = 0;
    readlmbmpbz = 0;
    ASSERT_EQ(lmloadwj(), 1) << "generated data in " << kGeneratedData;
    setlumo1();
    ggxsbz0 = 0;
  }
  void TearDown() override {
    if (display && window1) XUnmapWindow(display, window1);
    TempHome::TearDown();
  }

  // Loads the skin of the style, paints the bar in the mode and grabs it
  // (null when the bar is not shown).
  static Image paint(int style, Mode mode) {
    DataBlockLock block(kCallerDispatchLast);
    if (!block) return nullptr;
    szsj1.window_style = static_cast<std::uint8_t>(style);
    szsj1.english_mode = mode == Mode::kEnglish ? 1 : 0;
    szsj1.pinyin_mode = mode == Mode::kPinyin ? 1 : 0;
    szsj1.double_pinyin = 0;
    readlmbmpbz = 0;
    readlmbmp(block.get());
    ckwz = POINT{0, 0};  // off the screen: the bar goes to the corner
    PaintStatus(block.get());
    XSync(display, False);
    return grab_window(display, window1);
  }

};

TEST_F(StatusWindowX11, EveryStyleHidesInEnglishAndShowsTheModeNameOtherwise) {
  std::filesystem::create_directories(kScreenshotDir);
  for (int style = 0; style <= 3; ++style) {
    SCOPED_TRACE("style " + std::to_string(style));
    EXPECT_FALSE(paint(style, Mode::kEnglish)) << "English mode never shows the bar";

    Image wubi = paint(style, Mode::kWubi);
    ASSERT_TRUE(wubi) << "the bar is not shown in Wubi mode";
    EXPECT_STREQ(lmname, style == 0 ? "星舟五笔" : "五笔");
    EXPECT_EQ(wubi->width, xStatusWi);
    EXPECT_EQ(wubi->height, yStatusHi);
    EXPECT_EQ(ckwz.x, screen_w - xStatusWi - (winmode0 == 2 ? winrwlw0 : winrwlw1));
    EXPECT_TRUE(save_png(wubi.get(), kScreenshotDir + "/status_" + std::to_string(style) + "_wubi.png"));

    Image pinyin = paint(style, Mode::kPinyin);
    ASSERT_TRUE(pinyin) << "the bar is not shown in Pinyin mode";
    EXPECT_STREQ(lmname, style == 0 ? "霁峰拼音" : "拼音");
    EXPECT_TRUE(save_png(pinyin.get(), kScreenshotDir + "/status_" + std::to_string(style) + "_pinyin.png"));

    // The name is drawn in its colour inside its box, and it differs
    // between the modes; the rest of the bar's left part is the skin.
    const RECT name_box{rcName.left, 0, std::max(rcName.right, rcName.left + 4 * 20), yStatusHi};
    const Rgb ink = from_bgr(lmclersj0.mode_name_colour);
    EXPECT_GT(ink_pixels(wubi.get(), name_box, ink), 5) << "no name ink in the name box";
    EXPECT_GT(ink_pixels(pinyin.get(), name_box, ink), 5) << "no name ink in the name box";
    EXPECT_GT(differing_pixels(wubi.get(), pinyin.get(), name_box), 10) << "the two names look the same";
  }
}

TEST_F(StatusWindowX11, TheBigKeyboardHidesTheBarAndAHealthySkinIsNotReloaded) {
  ASSERT_TRUE(paint(2, Mode::kWubi));
  // The pictures are loaded: the next paint must not load them again.
  ASSERT_EQ(szsj1.skin_valid, 1);
  {
    DataBlockLock block(kCallerDispatchLast);
    ASSERT_TRUE(block);
    EXPECT_EQ(istpbmppng(block.get() + lmmem0.skin_off), 0);
    readlmbmpbz = 1;
    PaintStatus(block.get());
    EXPECT_EQ(readlmbmpbz, 1) << "a healthy skin was reloaded";
    szsj1.big_keyboard = 1;
    PaintStatus(block.get());
    XSync(display, False);
    szsj1.big_keyboard = 0;
  }
  XWindowAttributes attributes{};
  ASSERT_TRUE(XGetWindowAttributes(display, window1, &attributes));
  EXPECT_NE(attributes.map_state, IsViewable);
}

TEST_F(StatusWindowX11, TheCompactBarIsDrawnOnceEvenWhileTheEngineFlagIsSet) {
  // After a key the flag stays set until the next command; a bar that has
  // no picture yet (the first paint, or a new size) must still appear.
  ASSERT_TRUE(paint(0, Mode::kWubi));
  inkeybz = 1;
  Image bar = paint(2, Mode::kWubi);
  inkeybz = 0;
  ASSERT_TRUE(bar) << "the compact bar stayed hidden";
  EXPECT_GT(ink_pixels(bar.get(), RECT{rcName.left, 0, rcName.right + 40, yStatusHi},
                       from_bgr(lmclersj0.mode_name_colour)),
            5);
}

// The windows of `wanted` in the server's stacking order, bottom first.
std::vector<Window> stacking(Display* d, const std::vector<Window>& wanted) {
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  std::vector<Window> order;
  if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) return order;
  for (unsigned i = 0; i < count; ++i)
    if (std::find(wanted.begin(), wanted.end(), children[i]) != wanted.end()) order.push_back(children[i]);
  if (children) XFree(children);
  return order;
}

TEST_F(StatusWindowX11, APaintRaisesTheBarAboveOtherClientsButNotAboveTheProcesssOwnWindows) {
  ASSERT_TRUE(paint(2, Mode::kWubi));
  // Another application's override-redirect window over the bar, between
  // the panel's window (below it) and the soft keyboard's (above it), all
  // over the bar, as after the menu or the keyboard opened over it.
  Display* other = XOpenDisplay(nullptr);
  ASSERT_NE(other, nullptr);
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  const Window foreign = XCreateWindow(other, DefaultRootWindow(other), ckwz.x, ckwz.y, 100, 40, 0, CopyFromParent,
                                       InputOutput, CopyFromParent, CWOverrideRedirect, &attributes);
  XMoveResizeWindow(display, window4, ckwz.x, ckwz.y - 20, 100, 40);
  XMapRaised(display, window4);
  XSync(display, False);
  XMapRaised(other, foreign);
  XSync(other, False);
  XMoveResizeWindow(display, window5, ckwz.x + 20, ckwz.y - 20, 100, 40);
  XMapRaised(display, window5);
  XSync(display, False);
  const std::vector<Window> windows{window1, window4, foreign, window5};
  ASSERT_EQ(stacking(display, windows), windows);

  // Painted twice: the second paint finds the bar where it belongs.
  for (int paint_count = 1; paint_count <= 2; ++paint_count) {
    SCOPED_TRACE("paint " + std::to_string(paint_count));
    ASSERT_TRUE(paint(2, Mode::kWubi));
    EXPECT_EQ(stacking(display, windows), (std::vector<Window>{foreign, window1, window4, window5}))
        << "the bar is above the other client's window and below the panel and the keyboard";
  }
  XUnmapWindow(display, window4);
  XUnmapWindow(display, window5);
  XSync(display, False);
  XDestroyWindow(other, foreign);
  XCloseDisplay(other);
}

TEST_F(StatusWindowX11, TheLongBarShowsTheTypedCodeOnRowOne) {
  Image idle = paint(0, Mode::kWubi);
  ASSERT_TRUE(idle);
  lumo.key_count = 2;
  std::snprintf(lumo.keys, sizeof lumo.keys, "ab");
  Image typed = paint(0, Mode::kWubi);
  ASSERT_TRUE(typed);
  EXPECT_TRUE(save_png(typed.get(), kScreenshotDir + "/status_0_typed.png"));
  const RECT row1{rcSel.left, 0, rcSel.left + 60, yStatusHi / 2};
  EXPECT_GT(ink_pixels(typed.get(), row1, from_bgr(lmclersj0.code_colour)), 5) << "no typed code on row 1";
  setlumo1();
}

}  // namespace
