// A sanitizer report of the real input-method process fails the test that
// started it: the process gets the test's sanitizer options, the report
// lines are told from ordinary output, and in a sanitized build a fault in
// the process fails the test.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "support/qvsrfz_process.h"
#include "support/sanitizer_reports.h"

namespace {

TEST(SanitizerReportLines, ReportsAreFoundAndOrdinaryLinesAreNot) {
  const struct {
    const char* line;
    bool report;
  } cases[] = {
      {"==4242==ERROR: AddressSanitizer: heap-buffer-overflow on address 0x6020", true},
      {"==4242==ERROR: LeakSanitizer: detected memory leaks", true},
      {"==4242==ERROR: ThreadSanitizer: requested allocation size 0x10000000 exceeds maximum", true},
      {"WARNING: ThreadSanitizer: data race (pid=4242)\r", true},
      {"ThreadSanitizer: reported 2 warnings", true},
      {"common/gb_text.cpp:51:17: runtime error: index 2048 out of bounds", true},
      {"SUMMARY: UndefinedBehaviorSanitizer: undefined-behavior common/gb_text.cpp:51:17", true},
      {"qvsrfz:版本:2.402 for linux fcitx arm,start=OK,runbz=0,wl=0,d=0,w=0,F=5\r", false},
      {"==4242==WARNING: the sanitizer's own note", false},
      {"qvsrfz: the ThreadSanitizer build is slower", false},
      {"", false},
  };
  for (const auto& c : cases) {
    const std::string output = std::string("ST00\r\n") + c.line + "\nmore output\n";
    const auto found = sanitizer_report_lines(output);
    EXPECT_EQ(found.size(), c.report ? 1u : 0u) << c.line;
  }
}

class ProcessSanitizerTest : public QvsrfzProcessTest {
 protected:
  // The process's environment, one "NAME=value" a line.
  std::string environment_of_process() {
    std::string environment = read("/proc/" + std::to_string(pid_) + "/environ");
    std::replace(environment.begin(), environment.end(), '\0', '\n');
    return environment;
  }

#if defined(SANITIZER_FAULT_LIBRARY)
  // The sanitizer's runtime the test itself runs with, as /proc/self/maps
  // names it: preloaded before any library built with it.
  static std::string sanitizer_runtime() {
    const std::string maps = read("/proc/self/maps");
    for (const char* runtime : {"/libasan.so", "/libtsan.so"}) {
      const std::size_t at = maps.find(runtime);
      if (at == std::string::npos) continue;
      const std::size_t from = maps.rfind(' ', at) + 1;
      return maps.substr(from, maps.find('\n', at) - from);
    }
    return {};
  }
#endif
};

// The sanitizer options the test got (from CTest in a sanitized build)
// reach the process.
TEST_F(ProcessSanitizerTest, TheProcessGetsTheTestsSanitizerOptions) {
  const char* before = std::getenv("UBSAN_OPTIONS");
  const std::string saved = before ? before : "";
  ::setenv("UBSAN_OPTIONS", "print_stacktrace=1", 1);
  spawn();
  if (before) {
    ::setenv("UBSAN_OPTIONS", saved.c_str(), 1);
  } else {
    ::unsetenv("UBSAN_OPTIONS");
  }
  ASSERT_TRUE(wait_ready());
  const std::string environment = environment_of_process();
  EXPECT_NE(environment.find("\nUBSAN_OPTIONS=print_stacktrace=1\n"), std::string::npos) << environment;
  for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "TSAN_OPTIONS"}) {
    if (const char* value = std::getenv(name)) {
      EXPECT_NE(environment.find("\n" + std::string(name) + "=" + value + "\n"), std::string::npos) << name;
    }
  }
  stop();
}

#if defined(SANITIZER_FAULT_LIBRARY)

// A fault in the process (made at its start by a preloaded library) is
// reported by its sanitizer, in its output only: the test that started
// the process fails on it. (Under ThreadSanitizer the process even goes on
// after the report.)
TEST_F(ProcessSanitizerTest, AReportOfTheProcessFailsTheTestThatStartedIt) {
  const std::string runtime = sanitizer_runtime();
  ASSERT_FALSE(runtime.empty()) << "no sanitizer runtime in this test's own maps";
  spawn(kQvsrfzGeneratedData, {"LD_PRELOAD=" + runtime + ":" + SANITIZER_FAULT_LIBRARY});
  // Ended by the report, or ready after it.
  for (int i = 0; i < 1000; ++i) {
    if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
      pid_ = -1;
      break;
    }
    const auto pong = exchange(kCmdPing);
    if (pong && srfxx_reply_text(*pong) == kPingReply) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (pid_ > 0) kill_process();
  EXPECT_NONFATAL_FAILURE(check_process_output(), "a sanitizer reported a fault in the input-method process");
}

#endif

}  // namespace
