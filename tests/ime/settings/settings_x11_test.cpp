// The settings panel, the right-click menu and the auxiliary window on a real
// X server (their own Xvfb), with the build tree's generated data: every tab,
// both menu levels and every auxiliary page painted and read back (PNGs in
// <build>/tests/screenshots/ for people to look at); clicks on the real
// windows through XTest, dispatched like the process does, change a setting
// that is saved at the close; and the key service's command 7 opens the
// panel as the only window served until it is closed.
//
// GoogleTest comes first: the X headers define None, Bool and Status as
// macros, which its headers do not survive.
#include <gtest/gtest.h>

#include "ime/windows/process_windows_fixture.h"
#include "support/x11_pixels.h"
#include "tests/ime/settings/closed_panels.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "common/common.h"
#include "ime/engine/composition.h"
#include "ime/engine/system_keys.h"
#include "ime/service/key_service.h"
#include "ime/service/key_service_commands.h"
#include "ime/service/startup.h"
#include "ime/settings/aux_window.h"
#include "ime/settings/panel_state.h"
#include "ime/settings/right_click_menu.h"
#include "ime/settings/settings_panel.h"
#include "ime/settings/settings_tabs.h"
#include "ime/windows/event_dispatch.h"
#include "ime/windows/skins.h"
#include "ime/windows/status_events.h"
#include "ime/windows/status_window.h"

namespace {

const std::string kScreenshotDir = std::string(TEST_BINARY_DIR) + "/screenshots";
const Rgb kTitleBlue{0x84, 0xC1, 0xFF};
const Rgb kPanelGrey{0xEE, 0xEE, 0xEE};
const Rgb kWhite{0xFF, 0xFF, 0xFF};
const Rgb kHighlight{0x04, 0x31, 0xB4};
const Rgb kBlack{0, 0, 0};

bool viewable(Window window) {
  XWindowAttributes a{};
  return XGetWindowAttributes(display, window, &a) && a.map_state == IsViewable;
}

// Pixels of the area that differ between two pictures of the same size.
int differing_pixels(XImage* a, XImage* b, int x0, int y0, int x1, int y1) {
  int count = 0;
  for (int y = y0; y < std::min({y1, a->height, b->height}); ++y)
    for (int x = x0; x < std::min({x1, a->width, b->width}); ++x)
      if (XGetPixel(a, x, y) != XGetPixel(b, x, y)) ++count;
  return count;
}

int not_white(XImage* image, int x0, int y0, int x1, int y1) {
  int count = 0;
  for (int y = std::max(y0, 0); y < std::min(y1, image->height); ++y)
    for (int x = std::max(x0, 0); x < std::min(x1, image->width); ++x)
      if (!near(pixel_at(image, x, y), kWhite, 30)) ++count;
  return count;
}

class SettingsX11 : public ProcessWindowsX11 {
 protected:
  void SetUp() override {
    ProcessWindowsX11::SetUp();
    if (HasFatalFailure()) return;
    // Opening the fonts for the first time may save a repaired font size
    // with a record not loaded yet: start from the shipped settings.
    std::remove(data_path(kSettingsFile).c_str());
    loadszsjFile();
    szsj1.english_mode = 0;
    szsj1.pinyin_mode = 0;
    szsj1.big_keyboard = 0;
    szsj1.traditional_output = 0;
    big5bz = 0;
    readlmbmpbz = 0;
    ASSERT_EQ(lmloadwj(), 1) << "generated data in " << kGeneratedData;
    setlumo1();
    std::filesystem::create_directories(kScreenshotDir);
    close_panels();
  }
  void TearDown() override {
    close_panels();
    // A set-up that failed before the display opened has already failed the
    // test, and left no window to close.
    if (display) {
      for (Window w : {window1, window3, window4}) XUnmapWindow(display, w);
      XSync(display, False);
      drain();
    }
    TempHome::TearDown();
  }

  // Dispatches the events that are queued, as the process's main loop does.
  static void drain() {
    XSync(display, False);
    while (XPending(display) > 0) {
      XEvent e{};
      XNextEvent(display, &e);
      showqvck(&e);
    }
  }
  // Dispatches events until `done` holds (at most two seconds).
  static bool pump_until(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < deadline) {
      drain();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }
  // A left click at a screen position through XTest.
  static void click_screen(int x, int y) {
    XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XSync(display, False);
  }
  // Paints with the data block held, as the dispatcher does.
  template <typename Fn>
  static void with_block(Fn fn) {
    DataBlockLock block(kCallerDispatchLast);
    ASSERT_TRUE(block);
    fn(block.get());
  }
  static Image save(Window window, const std::string& name) {
    XSync(display, False);
    Image image = grab_window(display, window);
    if (image) {
      EXPECT_TRUE(save_png(image.get(), kScreenshotDir + "/" + name + ".png"));
    }
    return image;
  }
};

TEST_F(SettingsX11, EveryTabIsPaintedFromTheRecord) {
  // The hover hint the composition window shows survives the panel's
  // pictures: their paths are built elsewhere.
  bounded_copy(txtbuf0, sizeof txtbuf0, "全角半角转换。");
  open_settings_panel(true);
  Image tabs[7];
  for (int tab = 31; tab <= 37; ++tab) {
    SCOPED_TRACE("tab " + std::to_string(tab));
    fzglbz = tab;
    with_block([](char* data) { EXPECT_EQ(fzgl00(data), 1); });
    Image& image = tabs[tab - 31];
    image = save(window4, "settings_tab_" + std::to_string(tab));
    ASSERT_TRUE(image) << "the panel is not shown";
    const int h = qvcdH;
    EXPECT_EQ(image->width, 24 * h);
    EXPECT_EQ(image->height, 22 * h);
    EXPECT_TRUE(near(pixel_at(image.get(), 3 * h, 3), kTitleBlue));
    EXPECT_TRUE(near(pixel_at(image.get(), 20, 22 * h - 20), kPanelGrey));
    EXPECT_TRUE(near(pixel_at(image.get(), 24 * h - 20, 3 * h), kWhite)) << "the page area";
    EXPECT_GT(ink_pixels(image.get(), page[tab - 31].left, h, page[tab - 31].right, 2 * h, kBlack, 90), 5)
        << "the current tab's label is black";
  }
  EXPECT_STREQ(txtbuf0, "全角半角转换。");
  const int h = qvcdH;
  // A check box's picture on the first tab, the version text on the last.
  EXPECT_GT(not_white(tabs[0].get(), 2 * h, 3 * h + 10, 3 * h, 4 * h + 10), 5);
  EXPECT_GT(ink_pixels(tabs[6].get(), 7 * h, 4 * h, 12 * h, 5 * h + 4, kBlack, 90), 5);
  for (int i = 1; i < 7; ++i) {
    EXPECT_GT(differing_pixels(tabs[0].get(), tabs[i].get(), 12, 2 * h, 24 * h - 12, 20 * h), 100) << i;
  }

  // The page shows the record: a tick comes and goes with its byte, and
  // painting mends a value out of range.
  fzglbz = 31;
  szsj1.code_hints = 0;
  szsj1.sentence_search_span = 0;
  with_block([](char* data) { fzgl00(data); });
  Image off = save(window4, "settings_tab_31_code_hints_off");
  EXPECT_EQ(szsj1.sentence_search_span, 5);
  szsj1.code_hints = 1;
  with_block([](char* data) { fzgl00(data); });
  Image on = grab_window(display, window4);
  ASSERT_TRUE(off && on);
  EXPECT_GT(differing_pixels(off.get(), on.get(), lmrc[2].left, lmrc[2].top, lmrc[2].left + h, lmrc[2].bottom + 12), 5);
  EXPECT_EQ(differing_pixels(off.get(), on.get(), lmrc[4].left, lmrc[4].top, lmrc[4].right, lmrc[4].bottom), 0);

  // Traditional output draws the labels in traditional characters.
  szsj1.traditional_output = 1;
  big5bz = 1;
  with_block([](char* data) { fzgl00(data); });
  Image traditional = save(window4, "settings_tab_31_traditional");
  big5bz = 0;
  szsj1.traditional_output = 0;
  ASSERT_TRUE(traditional);
  EXPECT_GT(differing_pixels(on.get(), traditional.get(), lmrc[1].left, lmrc[1].top, lmrc[1].right, lmrc[1].bottom), 10)
      << "\"语句提示\" drawn as \"語句提示\"";
}

TEST_F(SettingsX11, TheMenuAndItsSubmenuArePainted) {
  ckwz = POINT{600, 600};
  with_block([](char* data) { menuRightButton(60, 10, data); });
  Image level0 = save(window4, "menu_level0");
  ASSERT_TRUE(level0);
  const int h = qvcdH;
  EXPECT_EQ(level0->width, 5 * h + 15);
  EXPECT_EQ(level0->height, 5 * h);
  EXPECT_GT(ink_pixels(level0.get(), 10, 0, 5 * h, h, Rgb{0x11, 0x11, 0x11}, 60), 5);

  with_block([h](char* data) { movemenu1(10, h + 5, data); });
  ASSERT_TRUE(pump_until([] { return viewable(window3); }));
  Image submenu = save(window3, "menu_level1");
  Image level0_hovered = save(window4, "menu_level0_hovered");
  ASSERT_TRUE(submenu && level0_hovered);
  EXPECT_EQ(submenu->width, 6 * h + 15);
  EXPECT_EQ(submenu->height, menu1_height(2, h)) << "six profiles";
  EXPECT_GE(submenu->height, 6 * h);
  // The last entry's text keeps clear of the lower border.
  EXPECT_EQ(ink_pixels(submenu.get(), 4, submenu->height - 3, submenu->width - 8, submenu->height - 1,
                       Rgb{0x11, 0x11, 0x11}, 48),
            0);
  EXPECT_TRUE(near(pixel_at(level0_hovered.get(), 12, h + 6), kHighlight)) << "the hovered entry is marked";

  with_block([h](char* data) { movemenu2(10, 2 * h + 5, data); });
  Image submenu_hovered = save(window3, "menu_level1_hovered");
  ASSERT_TRUE(submenu_hovered);
  EXPECT_TRUE(near(pixel_at(submenu_hovered.get(), 8, 2 * h + 6), kHighlight));

  // A press in the status bar closes both levels.
  XEvent press{};
  press.type = ButtonPress;
  press.xbutton.button = Button1;
  with_block([&press](char* data) { procwindow1(&press, data); });
  XSync(display, False);
  EXPECT_FALSE(viewable(window3));
  EXPECT_FALSE(viewable(window4));
}

TEST_F(SettingsX11, EveryAuxiliaryPageIsPainted) {
  Image first;
  for (int page = 20; page <= 26; ++page) {
    SCOPED_TRACE("page " + std::to_string(page));
    with_block([page](char* data) { open_aux_page(page, data); });
    Image image = save(window4, "aux_page_" + std::to_string(page));
    ASSERT_TRUE(image);
    const int h = qvcdH;
    EXPECT_EQ(image->width, 27 * h);
    EXPECT_EQ(image->height, 14 * h);
    EXPECT_TRUE(near(pixel_at(image.get(), 3 * h, 3), kTitleBlue));
    EXPECT_GT(ink_pixels(image.get(), 7 * h, h + 10, 14 * h, 2 * (h + 5) + 4, kBlack, 90), 5) << "the page title";
    if (page == 20) {
      EXPECT_EQ(fzglcz, 1) << "the deletion page opens on its first choice";
      first = std::move(image);
    }
  }
  // Choosing on the deletion page repaints it with the new choice.
  fzglcz = 0;
  with_block([](char* data) { open_aux_page(20, data); });
  with_block([](char* data) { ButtonPress_fzgl(lmrc[3].left + 3, lmrc[3].top + 3, data); });
  EXPECT_EQ(fzglcz, 3);
  Image chosen = save(window4, "aux_page_20_choice_3");
  ASSERT_TRUE(first && chosen);
  EXPECT_GT(differing_pixels(first.get(), chosen.get(), lmrc[1].left, lmrc[1].top, lmrc[1].left + qvcdH, lmrc[1].bottom + 12), 5);
  EXPECT_GT(differing_pixels(first.get(), chosen.get(), lmrc[3].left, lmrc[3].top, lmrc[3].left + qvcdH, lmrc[3].bottom + 12), 5);
}

TEST_F(SettingsX11, AClickOnThePanelChangesTheSettingAndTheExitButtonSavesIt) {
  const std::string saved = data_file(kSettingsFile);
  std::remove(saved.c_str());
  szsj1.code_hints = 0;
  open_settings_panel(true);
  ASSERT_TRUE(pump_until([] { return viewable(window4) && lmrc[2].right > 0 && fzglbz == 31; }));
  ASSERT_TRUE(pump_until([] { return szck_x > 0; }));

  const LMBOX box = lmrc[2];  // "外码提示"
  click_screen(szck_x + (box.left + box.right) / 2, szck_y + (box.top + box.bottom) / 2);
  ASSERT_TRUE(pump_until([] { return szsj1.code_hints == 1; })) << "the click did not reach the check box";
  EXPECT_EQ(wszsjbz, 1);
  EXPECT_FALSE(std::filesystem::exists(saved)) << "nothing is saved before the close";

  // Another tab, then the exit button.
  click_screen(szck_x + page[4].left + 5, szck_y + page[4].top + 5);
  ASSERT_TRUE(pump_until([] { return fzglbz == 35; }));
  click_screen(szck_x + lmrcok.left + 5, szck_y + lmrcok.top + 5);
  ASSERT_TRUE(pump_until([] { return !viewable(window4); }));
  ASSERT_TRUE(std::filesystem::exists(saved));
  EXPECT_EQ(static_cast<unsigned char>(read(saved)[14]), 1);
}

// ---- Through the key service ----------------------------------------------------------

bool exchange(const std::string& path, SRFXX& record) {
  sockaddr_un address{};
  socklen_t length = 0;
  if (!make_service_address(path, address, length)) return false;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0 &&
            ::send(fd, record.bytes(), kSrfxxSize, MSG_NOSIGNAL) == static_cast<ssize_t>(kSrfxxSize);
  ::shutdown(fd, SHUT_WR);
  std::size_t got = 0;
  while (ok && got < kSrfxxSize) {
    const ssize_t n = ::recv(fd, record.bytes() + got, kSrfxxSize - got, 0);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  return ok && (got == kSrfxxSize || got == 0);
}

SRFXX request(std::uint32_t command, std::uint32_t key = 0) {
  SRFXX r{};
  r.magic = kRequestMagic;
  r.command = command;
  if (command == kCmdKey) set_srfxx_key(r, key);
  r.cursor_x = 100;
  r.cursor_y = 128;
  r.display_kind = 2;
  r.scale = 100;
  return r;
}

TEST_F(SettingsX11, Command7OpensThePanelAsTheOnlyWindowUntilItsExitButton) {
  szsj1.pinyin_mode = 0;
  set_data_ready();
  const std::string path = key_service_socket_path();
  const int lock = lock_key_service(path);
  ASSERT_GE(lock, 0);
  ServerEnd end = ServerEnd::kFailed;
  std::thread server([&] { end = sevkeyxx0(path); });
  SRFXX ping = request(kCmdPing);
  for (int i = 0; i < 200 && !exchange(path, ping); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));

  SRFXX open = request(kCmdSettings);
  ASSERT_TRUE(exchange(path, open));
  EXPECT_EQ(open.magic, kReplyMagic);
  EXPECT_EQ(disconfigbz.load(), 9);
  ASSERT_TRUE(pump_until([] { return viewable(window4) && fzglbz == 31 && szck_x > 0; }))
      << "the panel did not come up";
  save(window4, "settings_command7");

  // Nothing but the panel is served meanwhile: a repaint leaves the status
  // bar alone.
  XUnmapWindow(display, window1);
  windowxs();
  pump_until([] { return false; });
  EXPECT_FALSE(viewable(window1));

  click_screen(szck_x + lmrcok.left + 5, szck_y + lmrcok.top + 5);
  ASSERT_TRUE(pump_until([] { return !viewable(window4); }));
  EXPECT_EQ(disconfigbz.load(), 0);
  EXPECT_TRUE(pump_until([] { return viewable(window1); })) << "the status bar comes back";

  // Keys work again.
  {
    DataBlockLock block(kCallerKeyEntry);
    ASSERT_TRUE(block);
    readbmpczwj(block.get());
  }
  for (char c : std::string("wqi")) {
    SRFXX k = request(kCmdKey, static_cast<unsigned char>(c));
    ASSERT_TRUE(exchange(path, k));
  }
  SRFXX y = request(kCmdKey, 'y');
  ASSERT_TRUE(exchange(path, y));
  EXPECT_EQ(y.state[kStKeyCount], 4);
  SRFXX space = request(kCmdKey, ' ');
  ASSERT_TRUE(exchange(path, space));
  EXPECT_EQ(srfxx_reply_text(space), "你");
  drain();

  SRFXX stop{};
  stop.magic = kStopMagic;
  exchange(path, stop);
  server.join();
  EXPECT_EQ(end, ServerEnd::kStopNow);
  ::close(lock);
}

}  // namespace
