#include "ime/threads/housekeeping_thread.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <system_error>
#include <thread>

#include "common/debuglog.h"
#include "common/dirs.h"
#include "common/launch.h"
#include "ime/engine/window_seam.h"
#include "ime/service/startup.h"  // runbz
#include "ime/threads/housekeeping.h"

namespace {

// Set by whoever starts the thread, cleared by the thread as it ends.
std::atomic<bool> alive{false};
std::atomic<bool> stop_requested{false};

constexpr auto kStopWait = std::chrono::seconds(1);

struct DisplayCloser {
  void operator()(Display* d) const { XCloseDisplay(d); }
};

// Clears the liveness flag however the thread ends.
struct AliveMark {
  ~AliveMark() { alive = false; }
};

void pthread11() {
  const AliveMark mark;
  // A connection of its own, used for the pointer only: the main thread's
  // connection sits in XNextEvent.
  const std::unique_ptr<Display, DisplayCloser> pointer_display(XOpenDisplay(nullptr));
  HousekeepingIo io;
  if (Display* d = pointer_display.get()) {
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
  io.request_repaint = [] { windowxs(); };
  io.start_article_import = start_article_import;
  Housekeeping housekeeping(io);
  while (!stop_requested) {
    housekeeping.tick();
    ::usleep(kHousekeepingTickMicros);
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
}

bool stop_housekeeping() {
  stop_requested = true;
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
