// The composition window on a real X server (its own Xvfb) in the default
// window style 2: two Wubi keys typed through the key entry on the build
// tree's generated data, the window placed at the caret and painted, read
// back with XGetImage. PNGs are saved to
// <build>/tests/screenshots/comp_window_*.png for people to look at.
#include <gtest/gtest.h>

#include "ime/windows/composing_window_fixture.h"
#include "support/temp_home.h"
#include "support/x11_pixels.h"
#include "support/xvfb.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "common/common.h"
#include "ime/windows/comp_text.h"
#include "ime/windows/comp_window.h"
#include "ime/windows/status_window.h"
#include "ime/engine/composition.h"
#include "ime/engine/key_entry.h"
#include "ime/engine/shared_state.h"
#include "ime/engine/system_keys.h"
#include "ime/windows/event_dispatch.h"
#include "ime/drawing/images.h"
#include "ime/display/screen_geometry.h"
#include "ime/windows/skins.h"
#include "ime/windows/status_layout.h"
#include "ime/drawing/text_draw.h"
#include "ime/display/x_display.h"

namespace {

const std::string kScreenshotDir = std::string(TEST_BINARY_DIR) + "/screenshots";


class CompWindowX11 : public ComposingWindowX11 {
 protected:
  CompWindowX11() : ComposingWindowX11(window2, PaintCompWindow) {}

  void SetUp() override {
    ProcessWindowsX11::SetUp();
    if (HasFatalFailure()) return;
    start_wubi(2);  // the default style: the box with the candidates
    if (HasFatalFailure()) return;
    szsj1.follow_cursor = 1;
    ggxsbz0 = 0;
    uicomppt = POINT{200, 150};
  }

  static void save(XImage* image, const char* name) {
    std::filesystem::create_directories(kScreenshotDir);
    EXPECT_TRUE(save_png(image, kScreenshotDir + "/comp_window_" + name + ".png"));
  }
};

TEST_F(CompWindowX11, TwoKeysShowTheCodeWithItsCaretAndTheCandidatesInTheBox) {
  type("a");
  paint();
  const RECT first = comprc;
  type("a");
  ASSERT_EQ(lumo.key_count, 2);
  ASSERT_GT(lumo.page_count, 0);
  uicomppt = POINT{260, 150};  // the caret moved: the window stays put
  paint();
  Image image = grab();
  ASSERT_TRUE(image) << "the composition window is not shown";
  save(image.get(), "two_keys");
  EXPECT_EQ(comprc.left, first.left);
  EXPECT_EQ(comprc.left, 190);
  EXPECT_EQ(comprc.top, 150);
  const int w = image->width;
  const int h = image->height;
  EXPECT_GE(w, 200);
  // The code in the first row, the candidates in the second.
  const Rgb code = from_bgr(lmclersj0.code_colour);
  const Rgb cand = from_bgr(lmclersj0.candidate_colour);
  EXPECT_GT(ink_pixels(image.get(), 0, 0, w, h / 2, code), 10) << "typed keys";
  EXPECT_GT(ink_pixels(image.get(), 0, h / 2, w, h, cand), 10) << "candidate line";
  // The caret: a vertical line right after the keys.
  SIZE keys{};
  lmsetfont(1);
  GetTextExtentExPointA("aa", 2, &keys);
  int caret_column = 0;
  for (int x = 0; x < w / 2; ++x) {
    int run = 0;
    for (int y = 2; y < h / 2; ++y) run = near(pixel_at(image.get(), x, y), Rgb{0, 0, 0}, 40) ? run + 1 : run;
    if (run >= hzh0 / 2) caret_column = x;
  }
  EXPECT_GT(caret_column, keys.cx / 2) << "caret line behind the code";
}

// Where the X server has the window: its top-left corner on the root.
POINT on_screen(Window window) {
  XSync(display, False);
  int x = 0, y = 0;
  Window child = 0;
  XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
  return POINT{x, y};
}

// Keys can arrive faster than the repaints: the first paint of a
// composition may come at any key count, and it must still place the
// window at the caret; the next composition is placed afresh.
TEST_F(CompWindowX11, FirstPaintPlacesTheWindowWhateverTheKeyCount) {
  uicomppt = POINT{640, 300};
  type("aa");  // no paint in between
  ASSERT_EQ(lumo.key_count, 2);
  paint();
  POINT at = on_screen(window2);
  EXPECT_EQ(at.x, 630) << "caret x - 10";
  EXPECT_EQ(at.y, 300) << "caret y + 5 - 5";

  uicomppt = POINT{700, 300};  // the caret moves while the same composition goes on
  type("a");
  paint();
  at = on_screen(window2);
  EXPECT_EQ(at.x, 630) << "the window does not wander while typing";

  krset();
  uicomppt = POINT{400, 500};
  type("gg");  // a new composition, first painted at key count 2 again
  ASSERT_EQ(lumo.key_count, 2);
  paint();
  at = on_screen(window2);
  EXPECT_EQ(at.x, 390);
  EXPECT_EQ(at.y, 500);
}

TEST_F(CompWindowX11, LongCandidateLineIsCutWithAnEllipsis) {
  type("a");
  // A line far wider than the window may grow.
  std::string line = "1:";
  while (line.size() < 400) line += "\xD6\xD0";
  std::strcpy(lumo.out_text, line.c_str());
  std::strcpy(lumo.cand_line, line.c_str());
  lumo.page_count = 1;
  paint();
  Image image = grab();
  ASSERT_TRUE(image);
  save(image.get(), "long_text");
  EXPECT_EQ(image->width, 1000) << "capped at the size level's width";
  const std::string shown = fit_text(line, ckx4 - 9);
  EXPECT_EQ(shown.substr(shown.size() - 2), "\xA1\xAD");
  EXPECT_EQ(shown.size() % 2, 0u) << "cut between characters";
}

TEST_F(CompWindowX11, StatusBarHoverHintIsShownInTheBox) {
  // The status paint leaves the hint of the hovered button in txtbuf0; in the
  // compact styles the composition window shows it in the code colour.
  std::strcpy(txtbuf0, "\xC7\xD0\xBB\xBB\xCE\xE5\xB1\xCA");  // a GB hint text
  ggxsbz0 = 5;  // the symbol keyboard's button
  paint();
  Image image = grab();
  ASSERT_TRUE(image) << "the hint opens the composition window";
  save(image.get(), "hover_hint");
  EXPECT_GE(image->width, 220);
  EXPECT_GT(ink_pixels(image.get(), 0, 0, image->width, image->height, from_bgr(lmclersj0.code_colour)), 10);

  // The data manager's button has no hint: it gives the window nothing to
  // show (the repaints then hide it), whatever an earlier paint left in the
  // scratch text.
  ggxsbz0 = 3;
  EXPECT_FALSE(comp_window_has_content()) << "an empty box for the data manager's button";
  ggxsbz0 = 0;
}

TEST_F(CompWindowX11, HiddenInEnglishModeAndByPointerMotion) {
  type("a");
  paint();
  ASSERT_TRUE(grab());
  XEvent motion{};
  motion.type = MotionNotify;
  motion.xany.window = window2;
  {
    DataBlockLock block(kCallerDispatchLast);
    EXPECT_EQ(procwindow2(&motion, block.get()), 1);
  }
  XSync(display, False);
  EXPECT_FALSE(grab());
  // The typed key woke the housekeeping thread, which copies the window
  // style under the data block: the settings change under it, as on the
  // key path.
  const auto change_settings = [](auto change) {
    DataBlockLock block(kCallerKeyEntry);
    change();
  };
  change_settings([] { szsj1.english_mode = 1; });
  paint();
  EXPECT_FALSE(grab());
  change_settings([] {
    szsj1.english_mode = 0;
    szsj1.window_style = 1;
  });
  paint();
  EXPECT_FALSE(grab());
}

}  // namespace
