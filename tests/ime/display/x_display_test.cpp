// The X display, windows and fonts on a real X server: each test process
// starts its own Xvfb on a free display (-displayfd).
//
// GoogleTest comes first: the X headers define None, Bool and Status as
// macros, which its headers do not survive.
#include <gtest/gtest.h>

#include "support/temp_home.h"
#include "ime/display/suite_x_server.h"
#include "ime/display/x_display.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/common.h"
#include "ime/windows/event_loop.h"
#include "ime/display/screen_geometry.h"

namespace {

// ---- No display: the process keeps serving keys --------------------------------

TEST(NoDisplay, EverythingIsSkippedSafely) {
  const char* saved = std::getenv("DISPLAY");
  // Copied before the variable is removed, as the pointer from getenv may not stay valid after
  // that.
  const std::string saved_display = saved ? saved : "";
  ::unsetenv("DISPLAY");
  // The same four calls in the same order as a start with a server; here they have to return with
  // display null and the windows at 0.
  HZinitDisplay();
  HZinitServerFont();
  HZinitWindows();
  HZinitServerGC();
  EXPECT_EQ(display, nullptr);
  EXPECT_FALSE(windows_ready());
  EXPECT_EQ(window1, 0u);
  windowxs();  // ignored: there is no status window
  lmsetfont(2);
  lmsetfont(16);
  // Starts at -1 so that the zeros below show that both fields were written.
  SIZE size{-1, -1};
  GetTextWH("abc", 3, &size);
  EXPECT_EQ(size.cx, 0);
  EXPECT_EQ(size.cy, 0);
  simulate_key0(8);  // nothing to type into
  if (saved) ::setenv("DISPLAY", saved_display.c_str(), 1);
}

// ---- Font sizes and families --------------------------------------------------

class FontSettings : public TempHome {
 protected:
  // The runner refuses all commands, so no real desktop setting reaches these tests. szsj1 is
  // copied because getfontsize can write corrected sizes back into it.
  void SetUp() override {
    TempHome::SetUp();
    getlmwbdir();
    set_command_runner([](std::string_view) { return std::optional<std::string>(); });
    plain_x11_session();
    saved_ = szsj1;
  }
  void TearDown() override {
    szsj1 = saved_;
    plain_x11_session();
    set_command_runner(nullptr);
    TempHome::TearDown();
  }
  SZSJ saved_{};
};

// Sizes out of range are replaced: text 10 and 39 by 12, menu 7 and 15 by 12, keyboard 10 and 31
// by 18, while 11, 8 and 30 pass. At level 2 and scale 150 the text grows by 26 for the level and
// 5 for the scale, the menu by 10 and 5, the keyboard not at all.
TEST_F(FontSettings, SizesFromTheSettings) {
  struct Case {
    int status, panel, big;                   // settings
    int level, scale;                         // window-size level, desktop scale
    int text, menu, keyboard;                 // getfontsize 0, 1, 2
    int panel_after, big_after;               // settings afterwards
  };
  const Case cases[] = {
      {14, 12, 20, 0, 100, 14, 12, 20, 12, 20},
      {10, 7, 10, 0, 100, 12, 12, 18, 12, 18},   // text repaired for use only
      {11, 15, 31, 0, 100, 11, 12, 18, 12, 18},
      {39, 8, 30, 0, 100, 12, 8, 30, 8, 30},
      {14, 12, 20, 2, 150, 14 + 26 + 5, 12 + 10 + 5, 20, 12, 20},
      {14, 12, 20, 0, 0, 14, 12, 20, 12, 20},    // no dpi: unscaled, not 10 smaller
  };
  for (const Case& c : cases) {
    szsj1.status_font_px = static_cast<std::uint8_t>(c.status);
    szsj1.panel_font_px = static_cast<std::uint8_t>(c.panel);
    szsj1.big_keyboard_font_px = static_cast<std::uint8_t>(c.big);
    qvckbli = c.level;
    screen_bl = c.scale;
    EXPECT_EQ(getfontsize(0), c.text) << c.status;
    EXPECT_EQ(getfontsize(1), c.menu) << c.panel;
    EXPECT_EQ(getfontsize(2), c.keyboard) << c.big;
    EXPECT_EQ(getfontsize(3), 0);
    // The text size keeps its out-of-range value in the settings, unlike the other two, so reading
    // szsj1 directly can differ from what getfontsize returns.
    EXPECT_EQ(szsj1.status_font_px, c.status);
    EXPECT_EQ(szsj1.panel_font_px, c.panel_after);
    EXPECT_EQ(szsj1.big_keyboard_font_px, c.big_after);
  }
}

// Selectors 0, 2 and 3 share the menu size, and 5 takes the size in fontseze0. The session adds 1
// on plain X11, 3 with system 3, and 2 or 6 under Wayland, where the menu group gets one more:
// menu 12 becomes 19 under Wayland with system 3.
TEST_F(FontSettings, PixelSizesBySession) {
  szsj1.status_font_px = 14;
  szsj1.panel_font_px = 12;
  szsj1.big_keyboard_font_px = 20;
  fontseze0 = 16;
  struct Case {
    int wayland, os;
    int menu, text, keyboard, explicit_size;
  };
  const Case cases[] = {
      {0, 0, 12 + 1, 14 + 1, 20 + 1, 16 + 1},
      {0, 3, 12 + 3, 14 + 3, 20 + 3, 16 + 3},
      {1, 0, 12 + 3, 14 + 2, 20 + 2, 16 + 2},
      {1, 3, 12 + 7, 14 + 6, 20 + 6, 16 + 6},
  };
  for (const Case& c : cases) {
    waylandbz = c.wayland;
    linuxos = c.os;
    EXPECT_EQ(font_pixel_size(0), c.menu) << c.wayland << c.os;
    EXPECT_EQ(font_pixel_size(2), c.menu);
    EXPECT_EQ(font_pixel_size(3), c.menu);
    EXPECT_EQ(font_pixel_size(1), c.text);
    EXPECT_EQ(font_pixel_size(4), c.keyboard);
    EXPECT_EQ(font_pixel_size(5), c.explicit_size);
  }
}

TEST_F(FontSettings, FamiliesFromQvsrffont) {
  laodfontname();  // no file anywhere: the defaults
  EXPECT_EQ(ztfontname, "Helvetiva");
  EXPECT_EQ(emojiname, "EmojiOne Color");
  EXPECT_EQ(smbolname, "FreeSerif");

  write(user_file("qvsrffont.txt"), "CFONT=x&");  // 8 bytes: skipped
  write(data_file("qvsrffont.txt"), "CFONT=Noto Sans CJK SC&MFONT=Noto Color Emoji&SFONT=DejaVu Sans&");
  laodfontname();
  EXPECT_EQ(ztfontname, "Noto Sans CJK SC");
  EXPECT_EQ(emojiname, "Noto Color Emoji");
  EXPECT_EQ(smbolname, "DejaVu Sans");

  // Now long enough to count, the user's file replaces the data file as a whole: the missing SFONT
  // leaves an empty name and not the data file's DejaVu Sans.
  write(user_file("qvsrffont.txt"), "CFONT=Sans5&MFONT=&");  // a key missing: that family is empty
  laodfontname();
  EXPECT_EQ(ztfontname, "Sans5");
  EXPECT_EQ(emojiname, "");
  EXPECT_EQ(smbolname, "");
  EXPECT_EQ(font_pixel_size(2), -1);  // no emoji family: no emoji font
  EXPECT_EQ(font_pixel_size(3), -1);
}

// ---- On a real server ----------------------------------------------------------

class XServer : public ::testing::Test {
 protected:
  // One server serves the whole suite, so the current font, the windows and the repaint count
  // carry over from test to test.
  static void SetUpTestSuite() { SuiteXServer::start(); }
  static void TearDownTestSuite() { SuiteXServer::stop(); }
  void SetUp() override {
    // Xvfb comes with scripts/deps.sh: a server that does not start fails.
    if (!display) GTEST_FAIL() << "Xvfb could not be started";
  }

  // The next event of the main connection, waiting at most 2 s.
  static bool next_event(XEvent* event) {
    // 200 rounds of 10 ms make the 2 s. XPending does not wait, so XNextEvent, which would block
    // on an empty queue, is called once an event is there.
    for (int i = 0; i < 200; ++i) {
      if (XPending(display) > 0) {
        XNextEvent(display, event);
        return true;
      }
      ::usleep(10000);
    }
    return false;
  }
};

TEST_F(XServer, FiveUnmappedOverrideRedirectWindows) {
  const Window windows[] = {window1, window2, window3, window4, window5};
  for (int i = 0; i < 5; ++i) {
    ASSERT_NE(windows[i], 0u) << i;
    for (int k = 0; k < i; ++k) EXPECT_NE(windows[i], windows[k]);
    XWindowAttributes a{};
    ASSERT_TRUE(XGetWindowAttributes(display, windows[i], &a));
    EXPECT_EQ(a.x, 0);
    EXPECT_EQ(a.y, 0);
    EXPECT_EQ(a.width, 1);
    EXPECT_EQ(a.height, 1);
    EXPECT_EQ(a.border_width, 0);
    // Override-redirect keeps a window manager from placing or decorating the windows. The input
    // hint of False below says that they do not want the keyboard focus, which has to stay with
    // the application being typed into.
    EXPECT_TRUE(a.override_redirect);
    EXPECT_EQ(a.map_state, IsUnmapped);
    EXPECT_EQ(a.your_event_mask, 0x3807D);
    XWMHints* hints = XGetWMHints(display, windows[i]);
    ASSERT_NE(hints, nullptr);
    EXPECT_EQ(hints->flags & InputHint, InputHint);
    EXPECT_FALSE(hints->input);
    XFree(hints);
  }
  EXPECT_TRUE(windows_ready());
  EXPECT_NE(HZServer_normalGC, nullptr);
  EXPECT_NE(HZServer_dimGC, nullptr);
  EXPECT_NE(HZServer_lightGC, nullptr);
  EXPECT_NE(HZServer_panelGC, nullptr);
  EXPECT_EQ(color_fg.color.alpha, 0xFF00);
}

// GB text takes two bytes for each of these characters, so a length of 4 measures two of the five.
// Five are compared with three times one, a loose bound, as a box of ink is not exactly a multiple
// of one character's.
TEST_F(XServer, MeasuresGbTextInTheCurrentFont) {
  ASSERT_NE(xftfont0, nullptr);
  ASSERT_NE(xftfont1, nullptr);
  lmsetfont(1);
  EXPECT_EQ(xftfont, xftfont1);
  const std::string one = utf8_to_gb("中");
  const std::string five = utf8_to_gb("中文输入法");
  SIZE s1{}, s5{}, ref{};
  GetTextWH(one.c_str(), static_cast<int>(one.size()), &s1);
  GetTextWH(five.c_str(), static_cast<int>(five.size()), &s5);
  GetTextWH("&#20013;", 8, &ref);  // the same character as a reference
  EXPECT_GT(s1.cx, 0);
  EXPECT_GT(s1.cy, 0);
  EXPECT_GT(s5.cx, s1.cx * 3);
  EXPECT_EQ(ref.cx, s1.cx);
  SIZE cut{};
  GetTextWH(five.c_str(), 4, &cut);  // the first two characters only
  EXPECT_GT(cut.cx, s1.cx);
  EXPECT_LT(cut.cx, s5.cx);
}

// Selectors 0, 1 and 8 pick a font that is already open, 2 and 9 reopen one and make it current,
// and 16 is taken as a size and fills xftfont3.
TEST_F(XServer, FontSelectors) {
  lmsetfont(0);
  EXPECT_EQ(xftfont, xftfont0);
  lmsetfont(16);  // an explicit size: 16 + 3 - 2 pixels on X11
  ASSERT_NE(xftfont3, nullptr);
  EXPECT_EQ(xftfont, xftfont3);
  double pixels = 0;
  ASSERT_EQ(FcPatternGetDouble(xftfont3->pattern, FC_PIXEL_SIZE, 0, &pixels), FcResultMatch);
  EXPECT_DOUBLE_EQ(pixels, 17.0);
  lmsetfont(2);  // reopen the text font: it becomes current
  ASSERT_NE(xftfont1, nullptr);
  EXPECT_EQ(xftfont, xftfont1);
  lmsetfont(9);  // reopen the menu font; emoji and symbol slots stay usable
  EXPECT_EQ(xftfont, xftfont0);
  EXPECT_NE(emojifont, nullptr);
  EXPECT_NE(smbolfont, nullptr);
  lmsetfont(8);
  EXPECT_EQ(xftfont, xftfont2);
}

TEST_F(XServer, RepaintRequestReachesTheDispatcher) {
  const int before = repaint_passes();
  windowxs();
  XEvent event{};
  ASSERT_TRUE(next_event(&event));
  EXPECT_EQ(event.type, Expose);
  EXPECT_TRUE(event.xexpose.send_event);
  EXPECT_EQ(event.xexpose.window, 0u);  // names no window: repaint everything
  showqvck(&event);
  EXPECT_EQ(repaint_passes(), before + 1);

  // Built by hand and given straight to the dispatcher: a wheel click is no Expose, so the count
  // must stand still.
  XEvent wheel{};
  wheel.type = ButtonPress;
  wheel.xbutton.window = window1;
  wheel.xbutton.button = Button4;
  showqvck(&wheel);
  EXPECT_EQ(repaint_passes(), before + 1);
}

TEST_F(XServer, SimulatedKeysReachTheFocusedWindow) {
  const Window target = XCreateSimpleWindow(display, DefaultRootWindow(display), 10, 10, 50, 50, 0, 0, 0);
  XSelectInput(display, target, KeyPressMask | KeyReleaseMask | StructureNotifyMask);
  XMapWindow(display, target);
  XEvent event{};
  // XSetInputFocus fails with BadMatch on a window that is not viewable yet, so MapNotify is
  // awaited first; StructureNotifyMask above is what delivers it.
  do {
    ASSERT_TRUE(next_event(&event));
  } while (event.type != MapNotify);
  XSetInputFocus(display, target, RevertToParent, CurrentTime);
  // Lets the server act on the focus change before the keys are sent, or they could miss the
  // window.
  XSync(display, False);

  auto typed = [&](int key) {
    simulate_key0(key);
    std::vector<std::pair<int, KeySym>> seen;
    // A plain key gives two events and Ctrl+C four, so reading goes on until at least two are seen
    // and the queue is empty. After 2 s without an event the loop ends, and the short list fails
    // the comparison.
    while (XPending(display) > 0 || seen.size() < 2) {
      if (!next_event(&event)) break;
      if (event.type == KeyPress || event.type == KeyRelease)
        seen.emplace_back(event.type, XLookupKeysym(&event.xkey, 0));
    }
    return seen;
  };
  const std::vector<std::pair<int, KeySym>> backspace{{KeyPress, XK_BackSpace}, {KeyRelease, XK_BackSpace}};
  EXPECT_EQ(typed(8), backspace);
  EXPECT_EQ(typed(XK_BackSpace), backspace);
  const std::vector<std::pair<int, KeySym>> ctrl_c{
      {KeyPress, XK_Control_L}, {KeyPress, XK_c}, {KeyRelease, XK_c}, {KeyRelease, XK_Control_L}};
  // 10000 stands for Ctrl+C: Control goes down before c and up after it, so that c arrives with
  // Control held.
  EXPECT_EQ(typed(10000), ctrl_c);
  XDestroyWindow(display, target);
}

TEST_F(XServer, ProtocolErrorIsLoggedNotFatal) {
  // Xlib buffers the request and the error comes back later; XSync waits until it has been
  // handled. Xlib's default handler ends the process, so going on from here shows that another one
  // is installed.
  XMapWindow(display, static_cast<Window>(0x7ffffff));  // no such window: BadWindow
  XSync(display, False);
  SIZE size{};
  GetTextWH("abc", 3, &size);  // the connection still serves
  EXPECT_GT(size.cx, 0);
}

}  // namespace
