// Adding and deleting a phrase selected in another application, end to end
// on the test's own Xvfb: the test's window owns the PRIMARY selection (and
// the clipboard, which must stay untouched), the process opens the real
// data manager's dialog with the selected phrase, the test clicks OK, the
// answer travels through a real IME message block under a key of the test,
// and the next key typed finds the phrase (or no longer finds it).
// A screenshot of each dialog goes to <build>/tests/screenshots/.
#include <gtest/gtest.h>

#include "support/eventually.h"
#include "support/housekeeping_stop.h"
#include "support/ime_message_key.h"
#include "support/temp_home.h"
#include "support/x11_pixels.h"
#include "support/x11_windows.h"
#include "support/xvfb.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "common/common.h"
#include "ime/engine/composition.h"
#include "ime/engine/engine.h"
#include "ime/engine/system_keys.h"
#include "ime/service/startup.h"
#include "ime/threads/housekeeping_thread.h"
#include "ime/threads/phrase_mailbox.h"
#include "ime/threads/phrase_requests.h"

namespace {

using namespace std::chrono_literals;

const std::string kScreenshotDir = std::string(TEST_BINARY_DIR) + "/screenshots";

// Another application: a window that owns PRIMARY (the selected text) and
// CLIPBOARD (what the user copied) and answers requests for them as UTF-8,
// on a thread and a connection of its own.
class SelectionOwner {
 public:
  SelectionOwner(const std::string& display_name, std::string selected, std::string copied)
      : selected_(std::move(selected)), copied_(std::move(copied)) {
    display_ = XOpenDisplay(display_name.c_str());
    if (!display_) return;
    window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 10, 10, 0, 0, 0);
    utf8_ = XInternAtom(display_, "UTF8_STRING", False);
    targets_ = XInternAtom(display_, "TARGETS", False);
    clipboard_ = XInternAtom(display_, "CLIPBOARD", False);
    XSetSelectionOwner(display_, XA_PRIMARY, window_, CurrentTime);
    XSetSelectionOwner(display_, clipboard_, window_, CurrentTime);
    XSync(display_, False);
    serving_ = std::thread([this] { serve(); });
  }
  ~SelectionOwner() {
    stop_ = true;
    if (serving_.joinable()) serving_.join();
    if (display_) XCloseDisplay(display_);
  }
  bool owns(Display* other, const char* selection) const {
    return XGetSelectionOwner(other, XInternAtom(other, selection, False)) == window_;
  }

 private:
  void serve() {
    while (!stop_) {
      while (XPending(display_) > 0) {
        XEvent event{};
        XNextEvent(display_, &event);
        if (event.type == SelectionRequest) answer(event.xselectionrequest);
      }
      pollfd fd{ConnectionNumber(display_), POLLIN, 0};
      ::poll(&fd, 1, 20);
    }
  }
  void answer(const XSelectionRequestEvent& request) {
    XSelectionEvent reply{};
    reply.type = SelectionNotify;
    reply.requestor = request.requestor;
    reply.selection = request.selection;
    reply.target = request.target;
    reply.time = request.time;
    reply.property = request.property;
    const std::string& text = request.selection == XA_PRIMARY ? selected_ : copied_;
    if (request.target == targets_) {
      const Atom offered[] = {targets_, utf8_};
      XChangeProperty(display_, request.requestor, request.property, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(offered), 2);
    } else if (request.target == utf8_) {
      XChangeProperty(display_, request.requestor, request.property, utf8_, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    } else {
      reply.property = None;
    }
    XSendEvent(display_, request.requestor, False, 0, reinterpret_cast<XEvent*>(&reply));
    XFlush(display_);
  }

  std::string selected_;
  std::string copied_;
  Display* display_ = nullptr;
  Window window_ = 0;
  Atom utf8_ = None;
  Atom targets_ = None;
  Atom clipboard_ = None;
  std::atomic<bool> stop_{false};
  std::thread serving_;
};

class PhraseFromSelection : public TempHome {
 protected:
  static void SetUpTestSuite() { XInitThreads(); }

  void SetUp() override {
    TempHome::SetUp();
    if (!load_generated_data_in_wubi_mode() || !exists(install_path("qvsrfsjgl3")))
      FAIL() << "no build-tree install dir with the data and the data manager";
    keep_gtk_off_the_session();
    ASSERT_TRUE(server_.start());
    ::setenv("DISPLAY", server_.name().c_str(), 1);
    display_ = XOpenDisplay(nullptr);
    ASSERT_NE(display_, nullptr);
    set_mailbox_timing({50ms, 600});  // 30 s for the dialog
    runbz = 3;
    fcitxbz = 0;
    setlumo1();
    krset();
    qvsrfstbz1 = 1;
    std::filesystem::create_directories(kScreenshotDir);
  }
  void TearDown() override {
    stop_housekeeping_for_good();  // the keys typed started it, on this test's display
    if (display_) XCloseDisplay(display_);
    set_mailbox_timing({});
    TempHome::TearDown();
  }

  // The texts offered after typing the code (UTF-8).
  static std::string offered_for(const char* code) {
    krset();
    for (const char* k = code; *k; ++k) lumokey(static_cast<std::uint16_t>(*k));
    const std::string page = gb_to_utf8(lumo.page_texts);
    krset();
    return page;
  }

  // Clicks the dialog's OK button (75 x 38 at (60, 210)).
  void click_ok(Window window) {
    int x = 0;
    int y = 0;
    Window child = 0;
    XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 60 + 37, 210 + 19, &x, &y, &child);
    XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
    XSync(display_, False);
    std::this_thread::sleep_for(100ms);
    XTestFakeButtonEvent(display_, 1, True, CurrentTime);
    XTestFakeButtonEvent(display_, 1, False, CurrentTime);
    XSync(display_, False);
  }
  void screenshot(Window window, const std::string& name) {
    Image image = grab_window(display_, window);
    ASSERT_TRUE(image);
    EXPECT_TRUE(save_png(image.get(), kScreenshotDir + "/phrase_selection_" + name + ".png"));
  }

  // The whole exchange: the selection, the dialog, OK, the answer applied.
  void confirm_selected(const std::string& selected, int op, const char* title, const char* shot) {
    SelectionOwner owner(server_.name(), selected, "what the user copied");
    adddelcz_selection(nullptr, op);
    const Window dialog = wait_for_window(display_, title);
    ASSERT_NE(dialog, None) << "the data manager's dialog";
    screenshot(dialog, shot);
    click_ok(dialog);
    EXPECT_TRUE(eventually([] { return !phrase_mailbox_running(); }, 15s)) << "the answer came";
    // (The dialog's entry takes PRIMARY when it selects its text: that is
    // the toolkit's, not ours.)
    EXPECT_TRUE(owner.owns(display_, "CLIPBOARD")) << "the clipboard is left alone";
  }

  Xvfb server_;
  Display* display_ = nullptr;
  PrivateImeMessageKey message_key_{0x4C000000};
};

TEST_F(PhraseFromSelection, SelectedPhraseIsAddedAndFoundAtTheNextKey) {
  ASSERT_EQ(offered_for("vbwq").find("好你"), std::string::npos);
  confirm_selected("  好你\n", 1, "增加词组", "add");
  EXPECT_NE(offered_for("vbwq").find("好你"), std::string::npos);
}

TEST_F(PhraseFromSelection, SelectedPhraseIsDeletedAndGoneAtTheNextKey) {
  ASSERT_NE(offered_for("wqvb").find("你好"), std::string::npos);
  confirm_selected("你好", 2, "删除词组", "delete");
  EXPECT_EQ(offered_for("wqvb").find("你好"), std::string::npos);
}

}  // namespace
