// The process's UKUI thread against our own compositor: when it starts, how
// the application record and its file follow the active window, and how
// caret positions of key requests are corrected meanwhile.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "common/launch.h"  // fcitxbz
#include "ime/display/screen_geometry.h"
#include "ime/wayland/ukui_app.h"
#include "ime/wayland/ukui_compositor.h"
#include "ime/wayland/ukui_state.h"
#include "ime/wayland/ukui_thread.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

bool wait_for(const std::function<bool()>& done) {
  for (int i = 0; i < 500; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(10ms);
  }
  return done();
}

std::string record_name() { return ukui_record().name; }

class UkuiTrackerTest : public WaylandSession {
 protected:
  void SetUp() override {
    WaylandSession::SetUp();
    for (int* g : {&fcitxbz, &waylandbz, &ukuibz, &screen_bl, &screen_w, &screen_h, &screenzs}) {
      saved_.emplace_back(g, *g);
    }
    fcitxbz = 5;
    waylandbz = 1;
    ukuibz = 1;
    screen_bl = 150;
    screen_w = 3000;
    screen_h = 2000;
    screenzs = 1;
  }
  void TearDown() override {
    if (compositor_) compositor_->disconnect_clients();
    EXPECT_TRUE(wait_for([] { return !ukui_thread_running(); }));
    compositor_.reset();
    for (const auto& [g, value] : saved_) *g = value;
    ukui_reset_state();
    WaylandSession::TearDown();
  }

  // Starts the compositor and the process's UKUI thread, and waits until the
  // thread follows the window management.
  void start() {
    compositor_ = std::make_unique<UkuiTestCompositor>();
    ASSERT_TRUE(compositor_->listening());
    ASSERT_EQ(creatqvxcUKUI(), 1);
    ASSERT_TRUE(compositor_->run_until([] { return ukui_tracking(); }));
  }

  // A new window of `app` that becomes the active one at (x, y); the window
  // that was active loses the focus. Waits until the record follows.
  void activate(const std::string& uuid, const std::string& app, unsigned pid, int x, int y,
                const std::string& expected_name) {
    ASSERT_TRUE(compositor_->announce(uuid));
    compositor_->app_id(uuid, app);
    compositor_->pid(uuid, pid);
    compositor_->geometry(uuid, x, y, 800, 600);
    if (!active_.empty()) compositor_->state(active_, 0);
    compositor_->state(uuid, 1);
    active_ = uuid;
    ASSERT_TRUE(compositor_->run_until([&] {
      return record_name() == expected_name && ukui_active_window().auuid == uuid;
    })) << "record: " << record_name();
    settle();
  }

  // Lets the thread finish the file work of the last switch.
  void settle() { compositor_->run_for(30ms); }

  std::unique_ptr<UkuiTestCompositor> compositor_;
  std::string active_;
  std::vector<std::pair<int*, int>> saved_;  // process globals and their values
};

TEST_F(UkuiTrackerTest, StartsOnlyUnderFcitx5OnUkuiWayland) {
  struct Case {
    int fcitx, wayland, ukui;
  };
  const Case refused[] = {{1, 1, 1}, {0, 1, 1}, {5, 0, 1}, {5, 1, 0}, {5, 0, 0}};
  for (const Case& c : refused) {
    fcitxbz = c.fcitx;
    waylandbz = c.wayland;
    ukuibz = c.ukui;
    EXPECT_EQ(creatqvxcUKUI(), 0) << c.fcitx << c.wayland << c.ukui;
    EXPECT_FALSE(ukui_thread_running());
  }
}

TEST_F(UkuiTrackerTest, WithoutACompositorTheThreadEndsAndNothingIsCorrected) {
  ASSERT_EQ(creatqvxcUKUI(), 1);  // nothing listens on the socket
  ASSERT_TRUE(wait_for([] { return !ukui_thread_running(); }));
  EXPECT_FALSE(ukui_tracking());
  getckwz(266, 133, 1);
  EXPECT_EQ(ibuswz.x, 266);
  EXPECT_EQ(ibuswz.y, 133);
}

TEST_F(UkuiTrackerTest, CompositorWithoutWindowManagementCorrectsNothing) {
  compositor_ = std::make_unique<UkuiTestCompositor>(false);
  ASSERT_EQ(creatqvxcUKUI(), 1);
  ASSERT_TRUE(compositor_->run_until([&] { return compositor_->clients() == 1; }));
  compositor_->run_for(50ms);
  EXPECT_TRUE(ukui_thread_running());
  EXPECT_FALSE(ukui_tracking());
  getckwz(266, 133, 1);
  EXPECT_EQ(ibuswz.x, 266);
  EXPECT_EQ(ibuswz.y, 133);
}

TEST_F(UkuiTrackerTest, RecordAndFileFollowTheActiveWindow) {
  start();
  activate("w1", "org.example.editor", 4242, 200, 100, "org.example.editor");
  UKUISJ record = ukui_record();
  EXPECT_EQ(record.mode, kUkuiModeUndecided);  // no file yet

  // A key in the editor: corrected by its origin, the editor is marked.
  getckwz(266, 133, 1);
  EXPECT_EQ(ibuswz.x, 510);
  EXPECT_EQ(ibuswz.y, 260);
  EXPECT_EQ(ukui_record().dirty, kUkuiChanged);

  // The window moves: the next key follows the new origin.
  compositor_->geometry("w1", 400, 300, 800, 600);
  ASSERT_TRUE(compositor_->run_until([] { return ukui_active_window().f_xx0 == 400; }));
  getckwz(266, 133, 1);
  EXPECT_EQ(ibuswz.x, 810);
  EXPECT_EQ(ibuswz.y, 560);

  // An X11 request in between is taken as sent.
  getckwz(266, 133, 0);
  EXPECT_EQ(ibuswz.x, 266);

  // Another application becomes active: the editor's mode is written.
  const std::string editor_file = user_file("srf_org.example.editor.txt");
  EXPECT_FALSE(exists(editor_file));
  activate("w2", "org.example.viewer", 4343, 0, 0, "org.example.viewer");
  // Written by the thread after the switch; a busy machine may take longer
  // than the settling pause.
  EXPECT_TRUE(compositor_->run_until([&] { return read(editor_file) == "1=org.example.editor"; }))
      << read(editor_file);

  // The viewer closes and the editor is active again: its mode is read back.
  compositor_->unmap("w2");
  ASSERT_TRUE(compositor_->run_until([&] { return !compositor_->window_object_alive("w2"); }));
  compositor_->state("w1", 1);
  active_ = "w1";
  ASSERT_TRUE(compositor_->run_until([] { return ukui_record().loaded == 1; }));
  record = ukui_record();
  EXPECT_STREQ(record.name, "org.example.editor");
  EXPECT_EQ(record.mode, kUkuiModeCorrect);
  EXPECT_EQ(record.dirty, kUkuiAsRead);
  // The viewer was never corrected: no file for it.
  EXPECT_FALSE(exists(user_file("srf_org.example.viewer.txt")));
}

TEST_F(UkuiTrackerTest, ApplicationStoredAsNeverCorrectedKeepsItsPositions) {
  write(user_file("srf_org.example.keep.txt"), "2=org.example.keep");
  start();
  activate("k", "org.example.keep", 10, 200, 100, "org.example.keep");
  ASSERT_TRUE(compositor_->run_until([] { return ukui_record().loaded == 1; }));
  getckwz(266, 133, 1);
  EXPECT_EQ(ibuswz.x, 266);
  EXPECT_EQ(ibuswz.y, 133);
  EXPECT_EQ(ukui_record().mode, kUkuiModeKeep);
}

TEST_F(UkuiTrackerTest, ShortApplicationIdIsReplacedByTheExecutableName) {
  const std::string own = fs::read_symlink("/proc/self/exe").filename().string();
  start();
  activate("s", "ab", static_cast<unsigned>(::getpid()), 10, 10, ukui_safe_name(own));
}

TEST_F(UkuiTrackerTest, HostileApplicationIdCannotLeaveTheUserDir) {
  // Every file under this test's temporary root, before and after.
  const fs::path root = fs::path(home()).parent_path();
  const auto files = [&] {
    std::set<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
      if (entry.is_regular_file()) found.insert(entry.path().string());
    }
    return found;
  };
  start();
  const std::set<std::string> before = files();

  const std::string hostile = "../../../../../../tmp/x/../evil\n2=org.example.keep";
  const std::string safe = ukui_safe_name(hostile);
  activate("h", hostile, 11, 50, 50, safe);
  getckwz(100, 100, 1);  // marks the application for writing
  activate("o", "org.example.other", 12, 0, 0, "org.example.other");

  // The one file written lives in the user dir under the defused name and
  // holds one line.
  const std::string written = user_file(ukui_file_name(safe));
  ASSERT_TRUE(compositor_->run_until([&] { return read(written) == "1=" + safe; })) << read(written);
  EXPECT_EQ(fs::canonical(written).parent_path(), fs::canonical(home() + "/vero8"));
  std::set<std::string> added;
  for (const std::string& f : files()) {
    if (!before.count(f)) added.insert(f);
  }
  EXPECT_EQ(added, std::set<std::string>{written});
}
}  // namespace
