// WindowHelper against our own compositor: which window events report the
// active window, what is stored for the key service, and how records of
// closed windows go away.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "ime/wayland/ukui_compositor.h"
#include "ime/wayland/ukui_state.h"
#include "ime/wayland/window_helper.h"

namespace {

using namespace std::chrono_literals;

struct Report {
  int x, y, width, height;
  double scale;
};

// A WindowHelper built, run and destroyed on a thread of its own, as the
// UKUI thread does, recording every report of the active window.
class HelperThread {
 public:
  HelperThread() : thread_([this] { run(); }) {}
  ~HelperThread() { thread_.join(); }  // the compositor has dropped the client by then

  bool running() const { return phase_.load() == kRunning; }
  bool ended() const { return phase_.load() >= kEnded; }
  bool bound() const { return bound_.load(); }
  std::vector<Report> reports() const {
    std::lock_guard<std::mutex> hold(lock_);
    return reports_;
  }
  std::size_t report_count() const { return reports().size(); }

 private:
  enum Phase { kStarting, kRunning, kEnded, kFailed };

  void run() {
    try {
      WindowHelper helper;
      bound_.store(helper.bound());
      helper.on_active_window_position_changed() = [this](int x, int y, int w, int h, double scale) {
        std::lock_guard<std::mutex> hold(lock_);
        reports_.push_back(Report{x, y, w, h, scale});
      };
      phase_.store(kRunning);
      helper.exec();
      phase_.store(kEnded);
    } catch (...) {
      phase_.store(kFailed);
    }
  }

  std::atomic<int> phase_{kStarting};
  std::atomic<bool> bound_{false};
  mutable std::mutex lock_;
  std::vector<Report> reports_;
  std::thread thread_;
};

class WindowHelperTest : public WaylandSession {
 protected:
  void SetUp() override {
    WaylandSession::SetUp();
    ukui_reset_state();
  }
  void TearDown() override {
    if (compositor_) compositor_->disconnect_clients();
    helper_.reset();
    compositor_.reset();
    ukui_reset_state();
    WaylandSession::TearDown();
  }

  void start(bool offer_management = true) {
    compositor_ = std::make_unique<UkuiTestCompositor>(offer_management);
    ASSERT_TRUE(compositor_->listening());
    helper_ = std::make_unique<HelperThread>();
    ASSERT_TRUE(compositor_->run_until([&] { return helper_->running() || helper_->ended(); }));
    ASSERT_TRUE(helper_->running());
  }

  // Announces a window with its application and process.
  void window(const std::string& uuid, const std::string& app, unsigned pid) {
    ASSERT_TRUE(compositor_->announce(uuid));
    compositor_->app_id(uuid, app);
    compositor_->pid(uuid, pid);
  }

  bool wait_reports(std::size_t n) {
    return compositor_->run_until([&] { return helper_->report_count() >= n; });
  }

  static void expect_report(const Report& r, int x, int y, int w, int h) {
    EXPECT_EQ(r.x, x);
    EXPECT_EQ(r.y, y);
    EXPECT_EQ(r.width, w);
    EXPECT_EQ(r.height, h);
    EXPECT_DOUBLE_EQ(r.scale, 1.0);  // no output is followed
  }

  std::unique_ptr<UkuiTestCompositor> compositor_;
  std::unique_ptr<HelperThread> helper_;
};

TEST_F(WindowHelperTest, ActiveWindowIsReportedAndStoredAsItMoves) {
  start();
  EXPECT_TRUE(helper_->bound());
  window("w1", "org.example.editor", 4242);
  compositor_->geometry("w1", 10, 20, 800, 600);
  compositor_->state("w1", 1);
  ASSERT_TRUE(wait_reports(1));
  expect_report(helper_->reports()[0], 10, 20, 800, 600);
  UkuiActiveWindow active = ukui_active_window();
  EXPECT_EQ(active.appid0, "org.example.editor");
  EXPECT_EQ(active.f_pid0, 4242);
  EXPECT_EQ(active.auuid, "w1");
  EXPECT_EQ(active.f_xx0, 10);
  EXPECT_EQ(active.f_yy0, 20);

  compositor_->geometry("w1", 30, 40, 640, 480);
  ASSERT_TRUE(wait_reports(2));
  expect_report(helper_->reports()[1], 30, 40, 640, 480);
  active = ukui_active_window();
  EXPECT_EQ(active.f_xx0, 30);
  EXPECT_EQ(active.f_ww0, 640);
  EXPECT_EQ(active.f_hh0, 480);
}

TEST_F(WindowHelperTest, InactiveWindowsReportNothingUntilActivated) {
  start();
  window("a", "org.example.a", 1);
  window("b", "org.example.b", 2);
  // a moves while inactive: stored, not reported; its activation reports it.
  compositor_->geometry("a", 5, 6, 100, 200);
  compositor_->state("a", 1);
  // b is activated before its geometry is known: nothing yet, but it is the
  // active application; its first geometry reports.
  compositor_->state("a", 0);
  compositor_->state("b", 1);
  ASSERT_TRUE(compositor_->run_until([] { return ukui_active_window().appid0 == "org.example.b"; }));
  compositor_->geometry("a", 50, 60, 100, 200);  // a is no longer active
  compositor_->geometry("b", 70, 80, 300, 400);
  ASSERT_TRUE(wait_reports(2));
  compositor_->run_for(50ms);
  const std::vector<Report> reports = helper_->reports();
  ASSERT_EQ(reports.size(), 2u);
  expect_report(reports[0], 5, 6, 100, 200);
  expect_report(reports[1], 70, 80, 300, 400);
  EXPECT_EQ(ukui_active_window().f_pid0, 2);
}

TEST_F(WindowHelperTest, NegativeOriginsAreReported) {
  start();
  window("left", "org.example.left", 3);
  compositor_->geometry("left", -300, -20, 800, 600);
  compositor_->state("left", 1);
  ASSERT_TRUE(wait_reports(1));
  expect_report(helper_->reports()[0], -300, -20, 800, 600);
  EXPECT_EQ(ukui_active_window().f_xx0, -300);
  EXPECT_EQ(ukui_active_window().f_yy0, -20);
  // Even the origin (-1, -1) is a real position once a geometry arrived.
  compositor_->geometry("left", -1, -1, 800, 600);
  ASSERT_TRUE(wait_reports(2));
  expect_report(helper_->reports()[1], -1, -1, 800, 600);
}

TEST_F(WindowHelperTest, ClosedWindowIsDroppedAfterItsHandlerAndIgnoredAfterwards) {
  start();
  window("gone", "org.example.gone", 5);
  compositor_->geometry("gone", 1, 2, 10, 20);
  compositor_->state("gone", 1);
  ASSERT_TRUE(wait_reports(1));
  // Unmapped, then (in the same burst) an event for the closed window.
  compositor_->unmap("gone");
  compositor_->geometry("gone", 99, 99, 10, 20);
  // The record is dropped after dispatch, which releases the window object.
  ASSERT_TRUE(compositor_->run_until([&] { return !compositor_->window_object_alive("gone"); }));
  window("next", "org.example.next", 6);
  compositor_->geometry("next", 7, 8, 30, 40);
  compositor_->state("next", 1);
  ASSERT_TRUE(wait_reports(2));
  const std::vector<Report> reports = helper_->reports();
  ASSERT_EQ(reports.size(), 2u);
  expect_report(reports[1], 7, 8, 30, 40);
  EXPECT_EQ(ukui_active_window().auuid, "next");
}

TEST_F(WindowHelperTest, CompositorWithoutWindowManagementIsStillDispatched) {
  start(false);
  EXPECT_FALSE(helper_->bound());
  EXPECT_EQ(compositor_->clients(), 1);
  compositor_->run_for(100ms);
  EXPECT_TRUE(helper_->running());
  EXPECT_EQ(helper_->report_count(), 0u);
  // exec returns once the connection is gone.
  compositor_->disconnect_clients();
  ASSERT_TRUE(compositor_->run_until([&] { return helper_->ended(); }));
}

}  // namespace
