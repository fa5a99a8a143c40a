#include "addons/shared/process_starter.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "addon_fixture.h"
#include "fake_key_service.h"

namespace {

TEST_F(AddonTest, RestartsTryTheChosenBuildThriceThenEveryBuild) {
  addon::runbz = 3;
  std::vector<std::string> order;
  for (int i = 0; i < 9; ++i) addon::qvrunsrf();
  for (const ArgVector& argv : started_) order.push_back(argv.at(0).substr(install().size() + 1));
  EXPECT_EQ(order, (std::vector<std::string>{"qvsrfz3", "qvsrfz3", "qvsrfz3", "qvsrfz0", "qvsrfz1",
                                             "qvsrfz2", "qvsrfz3", "qvsrfz4", "qvsrfz0"}));
}

// Starting and ending by pid: a process the add-on started is ended by its
// pid at shutdown (it ignores the stop command here, so SIGTERM ends it), and
// no restart follows.
class StartedProcessTest : public AddonTest {
 protected:
  void SetUp() override {
    AddonTest::SetUp();
    addon::set_process_starter([this](const ArgVector& argv) {
      started_.push_back(argv);
      return spawn_async({"sleep", "30"});
    });
  }
};

TEST_F(StartedProcessTest, ShutdownEndsTheStartedProcessByPid) {
  const pid_t pid = addon::qvrun(install_file("qvsrfz0"));
  ASSERT_GT(pid, 0);
  ASSERT_EQ(addon::started_process(), pid);
  addon::stop_started_process();
  EXPECT_EQ(addon::started_process(), -1);
  EXPECT_EQ(started_.size(), 1u);
}

// A failure while the just-started process is still loading waits for it
// instead of killing it and starting another.
TEST_F(StartedProcessTest, FailureWhileLoadingWaitsInsteadOfRestarting) {
  const pid_t pid = addon::qvrun(install_file("qvsrfz0"));
  ASSERT_GT(pid, 0);
  std::unique_ptr<FakeKeyService> service;
  std::thread late([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    service = std::make_unique<FakeKeyService>(addon::SERVICE_XZWB);
  });
  addon::lumokey('a');
  late.join();
  EXPECT_EQ(started_.size(), 1u);  // only the first start
  EXPECT_EQ(addon::started_process(), pid);
  ::kill(pid, SIGKILL);
}

// A start lets fcitx go on only when the process can serve keys: a process
// that answers pings while it still loads its data and opens its windows is
// waited for, and a failure meanwhile does not restart it.
TEST_F(StartedProcessTest, StartWaitsUntilTheProcessIsReadyNotJustAnswering) {
  FakeKeyService service(addon::SERVICE_XZWB);
  ASSERT_TRUE(service.listening());
  service.ready(false);
  std::thread ready_later([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    service.ready(true);
  });
  addon::qvrunsrf();
  const int ready_seen = service.ready_pings();
  ready_later.join();
  EXPECT_GE(ready_seen, 1) << "the start returned before the process was ready";
  EXPECT_GE(service.requests_of(kCmdPing).size(), 2u);

  service.ready(false);
  addon::restart_after_failure();
  EXPECT_EQ(started_.size(), 1u) << "an answering process is not restarted";
  ::kill(addon::started_process(), SIGKILL);
}

// A process that keeps answering "starting" (its data never became usable)
// is waited for up to the starting limit, then ended and replaced.
TEST_F(StartedProcessTest, ProcessStartingPastTheLimitIsReplaced) {
  FakeKeyService service(addon::SERVICE_XZWB);
  ASSERT_TRUE(service.listening());
  service.ready(false);
  addon::set_starting_limit_for_tests(std::chrono::milliseconds(400));
  const pid_t stuck = addon::qvrun(install_file("qvsrfz0"));
  ASSERT_GT(stuck, 0);

  addon::restart_after_failure();
  EXPECT_EQ(started_.size(), 1u) << "within the limit the start is waited for";
  EXPECT_EQ(addon::started_process(), stuck);

  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  std::thread ready_later([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    service.ready(true);
  });
  addon::restart_after_failure();
  ready_later.join();
  EXPECT_EQ(started_.size(), 2u) << "past the limit it is replaced";
  EXPECT_FALSE(std::filesystem::exists("/proc/" + std::to_string(stuck) + "/exe"))
      << "the stuck process was ended";
  addon::set_starting_limit_for_tests(std::chrono::milliseconds(0));
  ::kill(addon::started_process(), SIGKILL);
}

// Before a start, processes that still serve this user's socket (same
// user, same HOME, a program of the install dir) are ended; another
// session's process of the same program is left alone.
TEST_F(AddonTest, StraysOfThisHomeAreEndedOthersKept) {
  const std::string program = install_file("qvsrfz1");
  std::filesystem::copy_file("/bin/sleep", program);
  ::chmod(program.c_str(), 0755);
  const pid_t ours = spawn_async({program, "30"});
  const pid_t theirs = spawn_async({"env", "HOME=/nonexistent-other-session", program, "30"});
  ASSERT_GT(ours, 0);
  ASSERT_GT(theirs, 0);
  // Only a process that already runs the program is recognised: wait for
  // both execs (env's included), however busy the machine is.
  const std::string wanted = std::filesystem::canonical(program).string();
  const auto runs_program = [&](pid_t pid) {
    std::error_code error;
    return std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", error).string() == wanted;
  };
  const auto within = [](auto condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition() && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
  };
  ASSERT_TRUE(within([&] { return runs_program(ours) && runs_program(theirs); }));

  addon::killqvsrf();

  EXPECT_TRUE(within([&] { return ::kill(ours, 0) != 0; })) << "this session's stray was left running";
  EXPECT_EQ(::kill(theirs, 0), 0);
  ::kill(theirs, SIGKILL);
}

}  // namespace
