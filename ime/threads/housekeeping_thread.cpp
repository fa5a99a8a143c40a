#include "ime/threads/housekeeping_thread.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include "common/datablock.h"
#include "common/debuglog.h"
#include "common/dirs.h"
#include "common/launch.h"
#include "common/settings.h"
#include "ime/display/screen_geometry.h"  // ckwz
#include "ime/engine/window_seam.h"       // xStatusWi, yStatusHi, windowxs
#include "ime/service/startup.h"  // runbz

namespace {

// Set by whoever starts the thread, cleared by the thread as it ends.
std::atomic<bool> alive{false};
std::atomic<bool> stop_requested{false};
std::atomic<std::uint64_t> ticks_made{0};

std::mutex test_io_mutex;
std::function<HousekeepingIo()> test_io;

constexpr auto kStopWait = std::chrono::seconds(1);

struct DisplayCloser {
  void operator()(Display* d) const { XCloseDisplay(d); }
};

// Clears the liveness flag however the thread ends.
struct AliveMark {
  ~AliveMark() { alive = false; }
};

// The status bar's place, copied under the data block: the picture reload
// (key service) and the bar's placement and dragging (main thread) change it
// while they hold the block.
bool copy_status_bar(StatusBarArea& bar) {
  const DataBlockLock block(kCallerHousekeeping);
  if (!block) return false;
  bar = StatusBarArea{ckwz.x, ckwz.y, xStatusWi, yStatusHi};
  return true;
}

// The settings the tick acts on, copied under the data block: a reload on
// the key path rewrites the settings record while it holds the block.
bool copy_settings(HousekeepingSettings& settings) {
  const DataBlockLock block(kCallerHousekeeping);
  if (!block) return false;
  settings = HousekeepingSettings{szsj1.window_style, szsj1.auto_hide, szsj1.hide_delay};
  return true;
}

void pthread11() {
  const AliveMark mark;
  std::function<HousekeepingIo()> make_test_io;
  {
    const std::lock_guard<std::mutex> lock(test_io_mutex);
    make_test_io = test_io;
  }
  // A connection of its own, used for the pointer only: the main thread's
  // connection sits in XNextEvent.
  const std::unique_ptr<Display, DisplayCloser> pointer_display(make_test_io ? nullptr : XOpenDisplay(nullptr));
  HousekeepingIo io;
  if (make_test_io) {
    io = make_test_io();
  } else if (Display* d = pointer_display.get()) {
    const Window root = DefaultRootWindow(d);
    io.query_pointer = [d, root](PointerState& state) {
      Window root_return = 0;
      Window child = 0;
      int window_x = 0;
      int window_y = 0;
      // The root position is valid even with the pointer on another screen.
      XQueryPointer(d, root, &root_return, &child, &state.x, &state.y, &window_x, &window_y, &state.mask);
      return true;
    };
  }
  if (!make_test_io) {
    io.status_bar = copy_status_bar;
    io.settings = copy_settings;
    io.request_repaint = [] { windowxs(); };
    io.start_article_import = start_article_import;
  }
  Housekeeping housekeeping(std::move(io));
  while (!stop_requested) {
    forget_housekeeping_wake_ups();
    housekeeping.tick();
    ++ticks_made;
    // Ticks keep the specified 5 ms pace while a duty is under way; with
    // nothing to watch a tick would change nothing, so the thread sleeps
    // until something is.
    if (housekeeping.watching()) {
      ::usleep(kHousekeepingTickMicros);
    } else {
      sleep_until_housekeeping_woken(stop_requested);
    }
  }
}

}  // namespace

int getpthreadzt() { return alive ? 0 : 1; }

bool creatqvxc11() {
  bool expected = false;
  if (!alive.compare_exchange_strong(expected, true)) return false;
  stop_requested = false;
  try {
    std::thread(pthread11).detach();
  } catch (const std::system_error& error) {
    alive = false;
    log_error(std::string("housekeeping thread not started: ") + error.what());
    return false;
  }
  return true;
}

void getpth1zt() {
  if (getpthreadzt() != 0) creatqvxc11();
  pthread11bz = kKeyArrived;
  wake_housekeeping();
}

std::uint64_t housekeeping_ticks() { return ticks_made; }

void set_housekeeping_io_for_tests(std::function<HousekeepingIo()> make_io) {
  const std::lock_guard<std::mutex> lock(test_io_mutex);
  test_io = std::move(make_io);
}

bool stop_housekeeping() {
  stop_requested = true;
  wake_housekeeping();  // a sleeping thread sees the request
  const auto deadline = std::chrono::steady_clock::now() + kStopWait;
  while (alive && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return !alive;
}

void start_article_import() {
  const std::string command = install_path("qvsrfsjgl" + std::to_string(runbz)) + " wzyjk";
  if (g_spawn_command_line_async_C(command.c_str(), nullptr, kSpawnCommand) == 0)
    log_error("article import: the data manager did not start");
}
