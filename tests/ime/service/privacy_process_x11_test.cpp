// Privacy mode through the real process on an X server of its own: the
// user's settings start with privacy on, some words are typed, the status
// bar's privacy button is clicked off, one more key is typed and the process
// is stopped. Nothing typed while privacy was on may reach the user's
// files, also through that later save: they equal those of a run that only
// clicked the button and typed the one key. Only the typing counts, which
// privacy mode keeps, may differ.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <thread>

#include "common/common.h"
#include "ime/windows/status_layout.h"
#include "support/qvsrfz_process.h"
#include "support/xvfb.h"

namespace {

constexpr int kPrivacyByte = 71;
constexpr int kStartInWubiByte = 94;
constexpr char kTypingCounts[] = "srftjsj0.dat";
constexpr std::uint32_t kShiftR = 0xFFE2;  // English mode on and off

// One key in the key language of the cases: '^' is Right Shift, any other
// character its own keysym.
std::uint32_t keysym_of(char c) { return c == '^' ? kShiftR : static_cast<unsigned char>(c); }

struct PrivacyCase {
  const char* name;
  bool wubi;
  const char* typed_in_privacy;
  // Typed after the button, in both runs: it commits, so the stop saves
  // whatever the process holds learned.
  const char* one_key;
  // Written by that save only, not by a start: the save did run.
  const char* saved;
};

// Pinyin: phrases and a character committed (the phrase order and the
// character order, the recent phrases). Wubi: a phrase and characters.
// English: words in English mode (the English word list).
const PrivacyCase kCases[] = {
    {"pinyin", false, "nihao zhongguo nihao women wo ", ",", "lumopyck.zvd"},
    {"wubi", true, "wqvb wqiy vbg wqvb ", ",", "lumocyzk.zvd"},
    {"english", false, "^hello world hello ^", ",", "lumopyck.zvd"},
};

class PrivacyProcessTest : public QvsrfzProcessTest {
 protected:
  static void SetUpTestSuite() {
    server_ = new Xvfb;
    server_->start();
  }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }

  void SetUp() override {
    QvsrfzProcessTest::SetUp();
    ASSERT_FALSE(server_->name().empty()) << "Xvfb did not start";
    display_ = server_->name();
    x_ = XOpenDisplay(display_.c_str());
    ASSERT_NE(x_, nullptr);
    // A request the server refuses is noted, not the end of the test.
    XSetErrorHandler([](Display*, XErrorEvent*) {
      x_error_ = true;
      return 0;
    });
  }
  void TearDown() override {
    if (x_) XCloseDisplay(x_);
    QvsrfzProcessTest::TearDown();
  }

  std::string data_dir() { return std::filesystem::path(data_file("x")).parent_path().string(); }

  // The user's settings: the shipped ones with privacy on, in the case's
  // mode; the data dir holds nothing else.
  void fresh_data_dir(bool wubi) {
    std::filesystem::remove_all(data_dir());
    std::filesystem::remove_all(std::filesystem::path(user_file("x")).parent_path());
    getlmwbdir();
    prepare_settings({{kStartInWubiByte, wubi ? 1 : 0}, {kPrivacyByte, 1}});
  }

  // The privacy button, as the process lays the bar out from its skin and
  // the same settings (its own layout code, run here).
  RECT privacy_button(bool wubi) {
    fresh_data_dir(wubi);
    EXPECT_TRUE(use_generated_data());
    loadszsjFile();
    EXPECT_EQ(lmloadwj(), 1);
    return rcSk;
  }

  // The status window the process reports in its start line.
  Window status_window() {
    const std::string marker = ",w=";
    for (int i = 0; i < 1000; ++i) {
      const std::string log = read(user_file("lmdebug.txt"));
      const std::size_t at = log.rfind(marker);
      if (at != std::string::npos) return static_cast<Window>(std::stoul(log.substr(at + marker.size())));
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return None;
  }

  // The pixels of a rectangle of a window; empty while it cannot be read
  // (the window not shown just then).
  std::string pixels(Window window, const RECT& r) {
    XSync(x_, False);
    x_error_ = false;
    XImage* image = XGetImage(x_, window, r.left, r.top, static_cast<unsigned>(r.right - r.left),
                              static_cast<unsigned>(r.bottom - r.top), AllPlanes, ZPixmap);
    XSync(x_, False);
    if (!image || x_error_) {
      if (image) XDestroyImage(image);
      return {};
    }
    std::string bytes(image->data, static_cast<std::size_t>(image->bytes_per_line) * image->height);
    XDestroyImage(image);
    return bytes;
  }

  // Clicks the privacy button with the X test extension once the bar is
  // shown, and waits until the button is drawn anew: the click is handled
  // on the process's main thread, and the next key must find privacy off.
  void click_privacy_button(const RECT& button) {
    const Window bar = status_window();
    ASSERT_NE(bar, None) << "no start line with the status window";
    bool shown = false;
    for (int i = 0; i < 1000 && !shown; ++i) {
      XWindowAttributes attributes{};
      shown = XGetWindowAttributes(x_, bar, &attributes) != 0 && attributes.map_state == IsViewable;
      if (!shown) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(shown) << "the status bar is not shown";
    int x = 0, y = 0;
    Window child = None;
    XTranslateCoordinates(x_, bar, DefaultRootWindow(x_), (button.left + button.right) / 2,
                          (button.top + button.bottom) / 2, &x, &y, &child);
    // The pointer over the button shows its hint; the button is looked at
    // once that is drawn.
    XTestFakeMotionEvent(x_, -1, x, y, CurrentTime);
    XSync(x_, False);
    // Read through the screen: the button as shown, wherever the bar is.
    const int half_w = (button.right - button.left) / 2, half_h = (button.bottom - button.top) / 2;
    const RECT on_screen{x - half_w, y - half_h, x + half_w, y + half_h};
    const Window root = DefaultRootWindow(x_);
    std::string before = pixels(root, on_screen);
    for (int settled = 0, i = 0; settled < 20 && i < 1000; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      const std::string now = pixels(root, on_screen);
      settled = now == before ? settled + 1 : 0;
      before = now;
    }
    XTestFakeButtonEvent(x_, 1, True, CurrentTime);
    XTestFakeButtonEvent(x_, 1, False, CurrentTime);
    XSync(x_, False);
    bool redrawn = false;
    for (int i = 0; i < 1000 && !redrawn; ++i) {
      const std::string now = pixels(root, on_screen);
      redrawn = !now.empty() && now != before;
      if (!redrawn) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(redrawn) << "the privacy button was not drawn off";
  }

  void press(const std::string& keys) {
    for (char c : keys) EXPECT_TRUE(exchange(kCmdKey, {}, keysym_of(c)).has_value()) << "key " << c;
  }

  // One run: privacy on at the start, `typed` keys, the button, the one
  // key, stop; the data dir's files afterwards.
  std::map<std::string, std::string> run(const PrivacyCase& c, const RECT& button, const std::string& typed) {
    fresh_data_dir(c.wubi);
    start(c.wubi);
    exchange(kCmdWindow, "3");  // focus in: the bar is shown
    press(typed);
    // Two taps of the right Shift in quick succession (the English case)
    // bring up the symbol keyboard, which stands over the bar's buttons: a
    // tap closes it, as a user does before clicking the bar.
    const auto state = exchange(kCmdState, "1");
    if (state && state->state[kStSoftKeyShown] == 1) press("^");
    click_privacy_button(button);
    press(c.one_key);
    stop();
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(data_dir())) {
      if (!e.is_regular_file()) continue;
      std::ifstream in(e.path(), std::ios::binary);
      files[e.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return files;
  }

  static inline Xvfb* server_ = nullptr;
  static inline bool x_error_ = false;
  Display* x_ = nullptr;
};

TEST_F(PrivacyProcessTest, NothingTypedInPrivacyReachesTheFilesOfALaterSave) {
  for (const PrivacyCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const RECT button = privacy_button(c.wubi);
    ASSERT_GT(button.right, button.left) << "no status-bar layout";
    const auto only_the_key = run(c, button, "");
    const auto typed = run(c, button, c.typed_in_privacy);

    ASSERT_TRUE(only_the_key.count("lmszsj43.zvd"));
    EXPECT_EQ(only_the_key.at("lmszsj43.zvd")[kPrivacyByte], 0) << "the click did not turn privacy off";
    EXPECT_TRUE(only_the_key.count(c.saved)) << "the one key did not lead to a save of what was learned";
    for (const auto& [name, bytes] : typed) {
      if (name == kTypingCounts) continue;
      EXPECT_TRUE(only_the_key.count(name)) << name << " written only after typing in privacy mode";
      if (only_the_key.count(name)) {
        EXPECT_TRUE(only_the_key.at(name) == bytes) << name << " learned in privacy mode";
      }
    }
    for (const auto& [name, bytes] : only_the_key)
      EXPECT_TRUE(typed.count(name)) << name << " missing after typing in privacy mode";
  }
}

}  // namespace
