// The candidate window on a real X server (its own Xvfb): a Wubi code typed
// through the key entry on the build tree's generated data, with window
// style 3, then the window painted and read back with XGetImage. A PNG of
// the window is saved to <build>/tests/screenshots/candidate_window.png for
// people to look at.
//
// GoogleTest comes first: the X headers define None, Bool and Status as
// macros, which its headers do not survive.
#include <gtest/gtest.h>

#include "ime/windows/composing_window_fixture.h"
#include "support/eventually.h"
#include "support/temp_home.h"
#include "support/x11_pixels.h"
#include "support/xvfb.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "common/common.h"
#include "ime/windows/candidate_window.h"
#include "ime/engine/composition.h"
#include "ime/engine/key_entry.h"
#include "ime/engine/shared_state.h"
#include "ime/engine/system_keys.h"
#include "ime/windows/event_dispatch.h"
#include "ime/drawing/images.h"
#include "ime/service/key_service.h"
#include "ime/display/screen_geometry.h"
#include "ime/windows/skins.h"
#include "ime/windows/status_layout.h"
#include "ime/windows/window_handlers.h"
#include "ime/display/x_display.h"

namespace {

const std::string kScreenshotDir = std::string(TEST_BINARY_DIR) + "/screenshots";

// The picture's pixel (blue, green, red, alpha; top row first).
Rgb picture_pixel(const char* picture, int x, int y) {
  const auto* p = reinterpret_cast<const unsigned char*>(picture) + kImageHeaderBytes +
                  4 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(image_width(picture)) +
                       static_cast<std::size_t>(x));
  return Rgb{p[2], p[1], p[0]};
}

class CandidateWindowX11 : public ComposingWindowX11 {
 protected:
  CandidateWindowX11() : ComposingWindowX11(window3, PaintCandWindow) {}

  void SetUp() override {
    ProcessWindowsX11::SetUp();
    if (HasFatalFailure()) return;
    start_wubi(3);  // the style with a separate candidate window
    if (HasFatalFailure()) return;
    comprc = RECT{200, 150, 200, 150};  // the composition window at the caret
    compcandbz = 0;
  }

  static const char* candidate_picture() {
    const char* picture = lmmemqvsrf0.load() + lmmem0.skin_off + bmp0[6];
    return image_has_magic(picture) ? picture : nullptr;
  }
};

// Waits up to a second for the next repaint request (an Expose naming no
// window).
bool next_repaint_request(XEvent* event) {
  for (int i = 0; i < 100; ++i) {
    while (XPending(display) > 0) {
      XNextEvent(display, event);
      if (event->type == Expose && event->xany.window == 0) return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TEST_F(CandidateWindowX11, WubiCodeShowsFramedLabelledCandidatesWithPageMarks) {
  // "a" lists more than one page of candidates.
  type("a");
  ASSERT_GT(lumo.key_count, 0);
  ASSERT_GE(lumo.page_count, 2) << gb_to_utf8(lumo.cand_line);
  paint();
  Image image = grab();
  ASSERT_TRUE(image) << "the candidate window is not shown";
  const int w = image->width;
  const int h = image->height;
  EXPECT_EQ(uiCandpt[0], 200);
  EXPECT_EQ(uiCandpt[1], 155) << "5 pixels below the composition window";

  std::filesystem::create_directories(kScreenshotDir);
  EXPECT_TRUE(save_png(image.get(), kScreenshotDir + "/candidate_window.png"));

  // The frame: the picture's corners in the window's corners.
  const char* picture = candidate_picture();
  ASSERT_NE(picture, nullptr) << "the skin has no candidate-window picture";
  const int pw = image_width(picture);
  const int ph = image_height(picture);
  EXPECT_GE(w, pw);
  EXPECT_GE(h, ph);
  const struct {
    int wx, wy, px, py;
  } corners[] = {{1, 1, 1, 1}, {w - 2, 1, pw - 2, 1}, {1, h - 2, 1, ph - 2}, {w - 2, h - 2, pw - 2, ph - 2}};
  for (const auto& c : corners) {
    const Rgb got = pixel_at(image.get(), c.wx, c.wy);
    const Rgb want = picture_pixel(picture, c.px, c.py);
    EXPECT_TRUE(near(got, want)) << "corner (" << c.wx << "," << c.wy << "): " << got.r << "," << got.g << ","
                                 << got.b << " want " << want.r << "," << want.g << "," << want.b;
  }

  // One labelled line per candidate in the list colour (0xA00000 is dark blue).
  const Rgb list_ink = from_bgr(0xA00000);
  int lines_with_ink = 0;
  for (int y = 0; y + 4 < h; y += 4) {
    if (ink_pixels(image.get(), 15, y, 40, y + 4, list_ink) > 0) ++lines_with_ink;
  }
  EXPECT_GE(lines_with_ink, static_cast<int>(lumo.page_count)) << "labels drawn down the list";
  EXPECT_GT(ink_pixels(image.get(), 15, 0, w - 5, h, list_ink), 15 * static_cast<int>(lumo.page_count));

  // Page marks: "→" in the arrow colour (there is a next page), "←" grey
  // (this is the first page).
  ASSERT_EQ(lumo.next_page, 1);
  ASSERT_EQ(lumo.prev_page, 0);
  const Rgb arrow = from_bgr(lmclersj0.arrow_colour);
  const Rgb grey{0x80, 0x80, 0x80};
  EXPECT_GT(ink_pixels(image.get(), rchp.left, rchp.top - 4, rchp.right + 4, rchp.bottom + 8, arrow), 0)
      << "next-page mark";
  EXPECT_GT(ink_pixels(image.get(), rcfp.left, rcfp.top - 4, rcfp.right + 4, rcfp.bottom + 8, grey), 0)
      << "previous-page mark";
}

TEST_F(CandidateWindowX11, LastPageShowsNoNextPageMarkAndNothingComposedHides) {
  type("a");
  ASSERT_EQ(lumo.next_page, 1);
  while (lumo.next_page == 1) lumokey(0xFF56);  // Page Down to the last page
  ASSERT_EQ(lumo.prev_page, 1);
  paint();
  Image image = grab();
  ASSERT_TRUE(image);
  const Rgb arrow = from_bgr(lmclersj0.arrow_colour);
  EXPECT_EQ(ink_pixels(image.get(), rchp.left, rchp.top - 4, rchp.right + 4, rchp.bottom + 8, arrow), 0);
  EXPECT_GT(ink_pixels(image.get(), rcfp.left, rcfp.top - 4, rcfp.right + 4, rcfp.bottom + 8, arrow), 0);

  lumokey(0xFF1B);  // Esc: nothing composed
  ASSERT_EQ(lumo.key_count, 0);
  paint();
  EXPECT_FALSE(grab()) << "the window is hidden";
}

TEST_F(CandidateWindowX11, KeysRepaintRequestShowsTheWindowThroughTheDispatcher) {
  XSync(display, False);
  while (XPending(display) > 0) {  // events of earlier windows
    XEvent old{};
    XNextEvent(display, &old);
  }
  type("a");  // the key entry asks for a repaint at its end
  XSync(display, False);
  XEvent event{};
  ASSERT_TRUE(next_repaint_request(&event)) << "no repaint request queued";
  EXPECT_FALSE(grab());
  showqvck(&event);
  XSync(display, False);
  EXPECT_TRUE(grab()) << "the repaint shows the candidate window";
}

TEST_F(CandidateWindowX11, RepaintDroppedForABusyKeyEntryIsRetried) {
  type("a");
  XSync(display, False);
  XEvent event{};
  ASSERT_TRUE(next_repaint_request(&event));
  const int retries = repaint_retries();
  lumokeyflush = 1;  // the key entry still runs
  showqvck(&event);
  lumokeyflush = 0;
  XSync(display, False);
  EXPECT_FALSE(grab()) << "nothing painted while the key entry ran";
  EXPECT_EQ(repaint_retries(), retries + 1);
  ASSERT_TRUE(next_repaint_request(&event)) << "the dropped repaint is asked for again";
  showqvck(&event);
  XSync(display, False);
  EXPECT_TRUE(grab());
}

TEST_F(CandidateWindowX11, PointerMotionHidesTheWindow) {
  type("a");
  paint();
  ASSERT_TRUE(grab());
  XEvent motion{};
  motion.type = MotionNotify;
  motion.xany.window = window3;
  // The dispatcher's take does not wait, and the housekeeping thread takes
  // the block a moment after a key: try again as the next event would.
  std::optional<DataBlockLock> block;
  ASSERT_TRUE(eventually([&] {
    block.reset();
    block.emplace(kCallerDispatchLast);
    return static_cast<bool>(*block);
  })) << "the data block stayed busy";
  EXPECT_EQ(procwindow3(&motion, block->get()), 1);
  XSync(display, False);
  EXPECT_FALSE(grab());
}

}  // namespace
