// The housekeeping thread itself: started by the key signal, one at a time,
// known to have ended once it has, and started afresh by the next key.
// Runs without an X server (no pointer checks).
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>

#include "common/settings.h"
#include "ime/engine/window_seam.h"
#include "ime/threads/housekeeping.h"
#include "ime/threads/housekeeping_thread.h"
#include "ime/windows/event_dispatch.h"
#include "support/eventually.h"

namespace {

using namespace std::chrono_literals;

class HousekeepingThread : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    XInitThreads();
    ::unsetenv("DISPLAY");
  }
  void SetUp() override {
    saved_ = szsj1;
    std::memset(&szsj1, 0, sizeof szsj1);
    noshowbz0 = 0;
  }
  void TearDown() override {
    EXPECT_TRUE(stop_housekeeping());
    szsj1 = saved_;
  }
  SZSJ saved_{};
};

TEST_F(HousekeepingThread, KeySignalStartsOneThreadThatTakesTheSignal) {
  ASSERT_EQ(getpthreadzt(), 1) << "no thread before the first signal";
  getpth1zt();
  EXPECT_EQ(getpthreadzt(), 0);
  EXPECT_FALSE(creatqvxc11()) << "a second thread is never started beside a live one";
  EXPECT_TRUE(eventually([] { return pthread11bz == 0; }, 5s)) << "the signal is seen, then cleared";
  getpth1zt();
  EXPECT_EQ(pthread11bz, kKeyArrived);
  EXPECT_TRUE(eventually([] { return pthread11bz == 0; }, 5s));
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

}  // namespace
