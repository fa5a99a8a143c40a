#include "common/command_runner.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

class CommandRunnerTest : public ::testing::Test {
 protected:
  void TearDown() override { set_command_runner(nullptr); }
};

TEST_F(CommandRunnerTest, RealRunnerReturnsStandardOutput) {
  struct Case {
    const char* command;
    const char* output;
  };
  const Case cases[] = {
      {"echo hi", "hi\n"},
      {"echo to-stderr >&2; echo out", "out\n"},              // standard error is not output
      {"printf x; exit 3", "x"},                              // exit status does not matter
      {"printf 'Vendor: A\\nModel name: X\\n' | grep 'Model name'", "Model name: X\n"},
      {"grep nothing /dev/null", ""},                         // no match: empty, not a failure
      {"cat", ""},                                            // reads /dev/null, not our input
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    const std::optional<std::string> output = run_command(c.command);
    ASSERT_TRUE(output.has_value());
    EXPECT_EQ(*output, c.output);
  }
}

// An endless or huge output is cut at the cap and the command ends.
TEST_F(CommandRunnerTest, OutputIsCapped) {
  for (const char* command : {"head -c 200000 /dev/zero", "yes"}) {
    SCOPED_TRACE(command);
    const std::optional<std::string> output = run_command(command);
    ASSERT_TRUE(output.has_value());
    EXPECT_EQ(output->size(), kMaxCommandOutput);
  }
}

TEST_F(CommandRunnerTest, TestRunnerReplacesTheShellUntilRestored) {
  std::vector<std::string> seen;
  set_command_runner([&](std::string_view command) -> std::optional<std::string> {
    seen.emplace_back(command);
    return command == "xrandr" ? std::optional<std::string>("recorded\n") : std::nullopt;
  });
  EXPECT_EQ(run_command("xrandr"), "recorded\n");
  EXPECT_EQ(run_command("echo hi"), std::nullopt);
  EXPECT_EQ(seen, (std::vector<std::string>{"xrandr", "echo hi"}));

  set_command_runner(nullptr);
  EXPECT_EQ(run_command("echo hi"), "hi\n");
  EXPECT_EQ(seen.size(), 2u);
}

// Start-up, the key service and the housekeeping thread run commands at the
// same time while a test may swap the runner.
TEST_F(CommandRunnerTest, CallsFromManyThreads) {
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 10; ++i) {
        const std::optional<std::string> output = run_command("echo hi");
        if (output != "hi\n" && output != "fake") ++wrong;
      }
    });
  }
  for (int i = 0; i < 20; ++i) {
    if (i % 2) set_command_runner(nullptr);
    else set_command_runner([](std::string_view) { return std::optional<std::string>("fake"); });
    std::this_thread::yield();
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
