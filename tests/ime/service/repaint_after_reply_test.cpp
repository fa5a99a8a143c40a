// Repaint requests of a thread serving a key wait for its reply; every other
// thread's requests go out at once.
#include "ime/service/repaint_after_reply.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(RepaintAfterReply, HoldsOnlyTheServingThreadAndOnlyWhileItServes) {
  EXPECT_FALSE(hold_repaint_request());
  {
    RepaintAfterReply outer;
    EXPECT_TRUE(hold_repaint_request());
    {
      RepaintAfterReply inner;
      EXPECT_TRUE(hold_repaint_request());
    }
    // The inner end is not the reply: still held.
    EXPECT_TRUE(hold_repaint_request());
    bool other_thread_held = true;
    std::thread([&] { other_thread_held = hold_repaint_request(); }).join();
    EXPECT_FALSE(other_thread_held);
  }
  EXPECT_FALSE(hold_repaint_request());
}

}  // namespace
