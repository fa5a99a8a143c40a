// The housekeeping thread itself: started by the key signal, one at a time,
// known to have ended once it has, and started afresh by the next key; it
// sleeps without ticking while it has nothing to watch and does its duties
// on time once woken. Runs without an X server: the pointer, when a test
// needs one, is handed in.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>

#include "common/datablock.h"
#include "common/settings.h"
#include "ime/engine/window_seam.h"
#include "ime/service/key_service_commands.h"
#include "ime/threads/housekeeping.h"
#include "ime/threads/housekeeping_thread.h"
#include "ime/windows/event_dispatch.h"
#include "support/eventually.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// True when the thread made no tick for a while: it is asleep.
bool asleep() {
  const std::uint64_t before = housekeeping_ticks();
  std::this_thread::sleep_for(150ms);
  return housekeeping_ticks() == before;
}

// The thread's outside world in the test's hands: a pointer clicking away
// from a status bar at (100, 700), and counted repaints and imports.
struct FakeWorld {
  std::atomic<int> repaints{0};
  std::atomic<int> imports{0};
  std::atomic<unsigned> pointer_mask{0};

  HousekeepingIo io() {
    HousekeepingIo io;
    io.query_pointer = [this](PointerState& state) {
      state = PointerState{600, 300, pointer_mask};
      return true;
    };
    io.status_bar = [](StatusBarArea& bar) {
      bar = StatusBarArea{100, 700, 200, 40};
      return true;
    };
    io.settings = [](HousekeepingSettings& settings) {
      settings = HousekeepingSettings{szsj1.window_style, szsj1.auto_hide, szsj1.hide_delay};
      return true;
    };
    io.request_repaint = [this] { ++repaints; };
    io.start_article_import = [this] { ++imports; };
    return io;
  }
};

class HousekeepingThread : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    XInitThreads();
    ::unsetenv("DISPLAY");
  }
  void SetUp() override {
    // The thread copies the settings under the data block.
    if (memj.load() == 0) memj = getmemlong() + kSpareEndSize;
    saved_ = szsj1;
    std::memset(&szsj1, 0, sizeof szsj1);
    noshowbz0 = 0;
    qvsrfstbz = 1;
    flag_menu0 = 0;
    flag_menu1 = 0;
    resetbz0 = 0;
  }
  void TearDown() override {
    EXPECT_TRUE(stop_housekeeping());
    set_housekeeping_io_for_tests({});
    flag_menu0 = 0;
    szsj1 = saved_;
  }
  // The thread gets the fake world instead of its own display.
  void use_fake_world() {
    set_housekeeping_io_for_tests([this] { return world_.io(); });
  }
  FakeWorld world_;
  SZSJ saved_{};
};

TEST_F(HousekeepingThread, KeySignalStartsOneThreadThatTakesTheSignal) {
  ASSERT_EQ(getpthreadzt(), 1) << "no thread before the first signal";
  getpth1zt();
  EXPECT_EQ(getpthreadzt(), 0);
  EXPECT_FALSE(creatqvxc11()) << "a second thread is never started beside a live one";
  EXPECT_TRUE(eventually([] { return pthread11bz == 0; }, 5s)) << "the signal is seen, then cleared";
  ASSERT_TRUE(eventually(asleep, 5s));
  // The next key wakes the sleeping thread at once (it may take the signal
  // before this thread looks), for the three ticks that clear the signal.
  const std::uint64_t before = housekeeping_ticks();
  getpth1zt();
  EXPECT_TRUE(eventually([] { return pthread11bz == 0; }, 5s));
  EXPECT_GE(housekeeping_ticks() - before, 3u);
}

TEST_F(HousekeepingThread, EndedThreadIsKnownAsEndedAndTheNextKeyStartsAnother) {
  getpth1zt();
  ASSERT_TRUE(stop_housekeeping());
  EXPECT_EQ(getpthreadzt(), 1) << "an ended thread is not taken for a live one";
  pthread11bz = 0;
  getpth1zt();
  EXPECT_EQ(getpthreadzt(), 0);
  EXPECT_TRUE(eventually([] { return pthread11bz == 0; }, 5s)) << "the fresh thread serves the signal";
}

TEST_F(HousekeepingThread, AutoHideComesFromTheRunningThread) {
  szsj1.window_style = 2;
  szsj1.auto_hide = 1;
  szsj1.hide_delay = 1;  // 3 s after the key
  getpth1zt();
  EXPECT_EQ(noshowbz0, 0);
  EXPECT_TRUE(eventually([] { return noshowbz0 == kHideAtNextEvent; }, 20s));
}

TEST_F(HousekeepingThread, SleepsWithNothingToWatch) {
  use_fake_world();
  getpth1zt();  // the start-up signal: nothing follows it
  ASSERT_TRUE(eventually([] { return pthread11bz == 0; }, 5s));
  EXPECT_TRUE(eventually(asleep, 5s)) << "no tick once the signal was cleared";
  EXPECT_TRUE(asleep()) << "and it stays asleep";
  EXPECT_EQ(getpthreadzt(), 0) << "asleep, not ended";
}

// The process ends with exit() on the key-service thread while the
// housekeeping thread sleeps: the exit must not wait for it.
TEST_F(HousekeepingThread, ProcessExitsWhileTheThreadSleeps) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    set_housekeeping_io_for_tests([] { return HousekeepingIo{}; });
    getpth1zt();
    const bool slept = eventually(asleep, 5s);
    std::exit(slept ? 0 : 3);
  }
  int status = -1;
  const bool ended = eventually([&] { return ::waitpid(child, &status, WNOHANG) == child; }, 10s);
  if (!ended) {
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
  }
  EXPECT_TRUE(ended) << "exit() hung on the sleeping thread";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(HousekeepingThread, MenuShownWakesItAndAClickOutsideClosesTheMenus) {
  use_fake_world();
  getpth1zt();
  ASSERT_TRUE(eventually(asleep, 5s));

  flag_menu0 = 1;  // the status window opened its menu ...
  world_.pointer_mask = 1u << 8;  // ... and the user clicks far from the bar
  EXPECT_TRUE(asleep()) << "not woken yet: nothing is checked";
  EXPECT_EQ(qvsrfstbz, 1);
  const auto woken = Clock::now();
  wake_housekeeping();
  ASSERT_TRUE(eventually([] { return qvsrfstbz == 2; }, 5s));
  // A check every 11 ticks: 55 ms, with room for a busy machine.
  EXPECT_LT(Clock::now() - woken, 1s);
  // The repaint is asked for just after the flag is set.
  EXPECT_TRUE(eventually([this] { return world_.repaints >= 1; }, 5s));

  // The dispatcher closes the menus: nothing is left to watch.
  flag_menu0 = 0;
  qvsrfstbz = 1;
  EXPECT_TRUE(eventually(asleep, 5s));
}

TEST_F(HousekeepingThread, AutoHideAndImportOnTimeAfterAKeyThenSleep) {
  use_fake_world();
  getpth1zt();  // start-up
  ASSERT_TRUE(eventually(asleep, 5s));
  szsj1.window_style = 2;
  szsj1.auto_hide = 1;
  szsj1.hide_delay = 1;  // 3 s after the key
  const auto key = Clock::now();
  getpth1zt();  // a key wakes it
  ASSERT_TRUE(eventually([] { return noshowbz0 == kHideAtNextEvent; }, 20s));
  EXPECT_GE(Clock::now() - key, 2900ms) << "hidden no sooner than 3 s after the key";
  noshowbz0 = 0;
  EXPECT_FALSE(asleep()) << "still waiting for the article import";
  ASSERT_TRUE(eventually([this] { return world_.imports == 1; }, 30s));
  EXPECT_GE(Clock::now() - key, 9900ms) << "imported no sooner than 10 s after the key";
  EXPECT_TRUE(eventually(asleep, 5s)) << "nothing left to watch";
  EXPECT_EQ(world_.imports, 1);
}

}  // namespace
