// A process that ends as soon as it starts is not started again on every
// key: after a couple of such starts in a row the next waits, and the user
// is told once why typing does not work.
#include "addons/shared/start_throttle.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "addon_fixture.h"
#include "addons/shared/user_notice.h"

namespace {

using addon::StartThrottle;
using Clock = StartThrottle::Clock;
using std::chrono::seconds;

// Starts recorded at the given seconds with how each ended, then whether a
// start may be made at `asked`.
struct ThrottleCase {
  const char* what;
  std::vector<std::pair<int, bool>> starts;  // (second, ended at once)
  int asked;
  bool may_start;
};

TEST(StartThrottle, PausesOnlyAfterStartsThatKeepEndingAtOnce) {
  const ThrottleCase cases[] = {
      {"no start yet", {}, 0, true},
      {"one quick end: the restart follows at once", {{0, true}}, 0, true},
      {"two quick ends: the next waits", {{0, true}, {1, true}}, 2, false},
      {"... until the pause is over", {{0, true}, {1, true}}, 21, true},
      {"a pause that is not over yet", {{0, true}, {1, true}}, 20, false},
      {"a start that came up clears the count", {{0, true}, {1, false}}, 1, true},
      {"a quick end after one that came up", {{0, true}, {1, false}, {5, true}}, 5, true},
      {"still ending after the pause: the next waits again", {{0, true}, {1, true}, {21, true}}, 30, false},
  };
  for (const ThrottleCase& c : cases) {
    SCOPED_TRACE(c.what);
    StartThrottle throttle;
    const Clock::time_point t0{};
    for (const auto& [at, ended] : c.starts) throttle.record(t0 + seconds(at), ended);
    EXPECT_EQ(throttle.may_start(t0 + seconds(c.asked)), c.may_start);
  }
}

class StartThrottleThroughKeysTest : public AddonTest {
 protected:
  void SetUp() override {
    AddonTest::SetUp();
    addon::set_notice_sink([this](const std::string& text) { told_.push_back(text); });
  }
  void TearDown() override {
    addon::set_notice_sink(nullptr);
    AddonTest::TearDown();
  }
  // Keys typed while no process serves: each one's exchanges fail.
  void type_keys(int count) {
    for (int i = 0; i < count; ++i) {
      addon::state_request(false);
      addon::lumokey('a');
    }
  }
  std::vector<std::string> told_;
};

// The starter here starts nothing, as a process that ends at once: a
// minute's typing (28 keys) makes two starts, not one per key, and one
// notice that names where the reason is.
TEST_F(StartThrottleThroughKeysTest, KeysWithoutAProcessStartItOnlyTwiceAndTellTheUserOnce) {
  type_keys(28);
  EXPECT_EQ(started_.size(), 2u);
  ASSERT_EQ(told_.size(), 1u);
  EXPECT_EQ(told_[0].rfind("divovazedu 输入法无法启动：", 0), 0u) << told_[0];
  EXPECT_NE(told_[0].find(user_file("lmdebug.txt")), std::string::npos) << told_[0];
}

// With a data folder nobody can write and no runtime folder to stand in,
// the notice says so.
TEST_F(StartThrottleThroughKeysTest, TheNoticeNamesWhyNoSocketCanBeMade) {
  std::filesystem::remove_all(lmpath);
  write(lmpath, "not a folder");
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  const std::string saved = runtime ? runtime : "";
  ::unsetenv("XDG_RUNTIME_DIR");
  type_keys(5);
  if (!saved.empty()) ::setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
  EXPECT_EQ(started_.size(), 2u);
  ASSERT_EQ(told_.size(), 1u);
  EXPECT_NE(told_[0].find("the data folder " + lmpath + " is not writable"), std::string::npos) << told_[0];
  EXPECT_NE(told_[0].find("XDG_RUNTIME_DIR is not set"), std::string::npos) << told_[0];
}

}  // namespace
