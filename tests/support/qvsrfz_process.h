// The real input-method process "qvsrfz" started on a test's HOME and the
// generated data, with a plain key-service client: start, exchange
// requests, type keys, stop or kill. Shared by the tests that drive the
// process as a user would.
//
// In a sanitized build the process gets the sanitizer options this test got
// from CTest, and its output (stdout and stderr of every start) is kept in a
// file of the test: a sanitizer report there fails the test, and the whole
// output is shown with any failure. The process's exit alone would hide a
// report: ThreadSanitizer goes on after one, and a fault while the stop
// command saves ends it with an ordinary exit.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "common/dirs.h"
#include "ime/service/key_service_record.h"
#include "support/sanitizer_reports.h"
#include "support/temp_home.h"

extern char** environ;

inline const std::string kQvsrfzProcess = std::string(TEST_BINARY_DIR) + "/../ime/qvsrfz";
inline const std::string kQvsrfzGeneratedData = std::string(TEST_BINARY_DIR) + "/../install-dir";

class QvsrfzProcessTest : public TempHome {
 protected:
  void SetUp() override {
    TempHome::SetUp();
    ASSERT_EQ(::access(kQvsrfzProcess.c_str(), X_OK), 0) << "no built process at " << kQvsrfzProcess;
    socket_ = data_file(kServiceSocketName);
  }
  void TearDown() override {
    if (pid_ > 0) kill_process();
    check_process_output();
    if (HasFailure()) show_process_output();
    TempHome::TearDown();
  }

  // Starts the process on this home and `install_dir` (the generated data
  // by default) without waiting for it. `more_env` ("NAME=value") replaces
  // what the process would get under those names.
  void spawn(const std::string& install_dir = kQvsrfzGeneratedData, const std::vector<std::string>& more_env = {}) {
    std::vector<std::string> env = {"HOME=" + home(), std::string(kInstallDirEnv) + "=" + install_dir,
                                    "PATH=/usr/bin:/bin"};
    if (!display_.empty()) env.push_back("DISPLAY=" + display_);
    for (char** e = environ; *e; ++e) {
      const std::string_view entry(*e);
      const std::string_view name = entry.substr(0, entry.find('='));
      constexpr std::string_view kOptions = "SAN_OPTIONS";  // ASAN_, LSAN_, UBSAN_, TSAN_OPTIONS
      if (name.size() > kOptions.size() && name.substr(name.size() - kOptions.size()) == kOptions)
        env.emplace_back(entry);
    }
    for (const std::string& more : more_env) {
      const std::string prefix = more.substr(0, more.find('=') + 1);
      env.erase(std::remove_if(env.begin(), env.end(), [&](const std::string& e) { return e.rfind(prefix, 0) == 0; }),
                env.end());
      env.push_back(more);
    }
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string name = "qvsrfz";
    char* argv[] = {name.data(), nullptr};
    const std::string output = process_output_path();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    ASSERT_EQ(posix_spawn(&pid_, kQvsrfzProcess.c_str(), &actions, nullptr, argv, envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
  }

  // Where every start of the process in this test writes its output: beside
  // the test's home, so the process never sees it as a file of the user's.
  std::string process_output_path() const {
    return (std::filesystem::path(home()).parent_path() / "qvsrfz-output.txt").string();
  }
  std::string process_output() const { return read(process_output_path()); }

  // Fails the test on each sanitizer report the process wrote since the
  // last check.
  void check_process_output() {
    const std::string output = process_output();
    if (output.size() <= output_checked_) return;
    const std::vector<std::string> reports = sanitizer_report_lines(std::string_view(output).substr(output_checked_));
    output_checked_ = output.size();
    std::string lines;
    for (const std::string& line : reports) lines += "\n  " + line;
    if (!reports.empty()) ADD_FAILURE() << "a sanitizer reported a fault in the input-method process:" << lines;
  }

  // The process's output (its end, when long), for a test that failed.
  void show_process_output() const {
    constexpr std::size_t kShown = 16000;
    const std::string output = process_output();
    if (output.empty()) return;
    const std::size_t from = output.size() > kShown ? output.size() - kShown : 0;
    std::fprintf(stderr, "--- the input-method process's output (%s)%s ---\n%s\n--- end ---\n",
                 process_output_path().c_str(), from ? ", its end" : "", output.c_str() + from);
  }

  // True once the process answers a ping as ready, within about ten seconds.
  bool wait_ready() {
    for (int i = 0; i < 1000; ++i) {
      const auto pong = exchange(kCmdPing);
      if (pong && srfxx_reply_text(*pong) == kPingReply) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  // Starts the process and waits until it answers a ping as ready. In
  // Wubi mode unless asked otherwise.
  void start(bool wubi = true) {
    spawn();
    wait_ready();
    const auto state = exchange(kCmdState, "1");
    ASSERT_TRUE(state.has_value()) << "the process does not answer";
    if (wubi) ASSERT_EQ(state->state[kStPinyinMode], 0) << "the process starts in Wubi mode";
  }

  // The shipped settings with `byte` set to `value`, as the user's own
  // settings file.
  void prepare_settings(std::initializer_list<std::pair<int, char>> bytes) {
    std::string settings = read(kQvsrfzGeneratedData + "/lmszsj43.zvd");
    ASSERT_EQ(settings.size(), 200u);
    for (auto [at, value] : bytes) settings[at] = value;
    write(data_file("lmszsj43.zvd"), settings);
  }
  // The shipped settings switched to Wubi.
  void prepare_wubi_settings() { prepare_settings({{94, 1}}); }  // start_in_wubi

  std::optional<SRFXX> exchange(std::uint32_t command, std::string_view text = {}, std::uint32_t key = 0) {
    SRFXX r{};
    r.magic = kRequestMagic;
    r.command = command;
    if (!text.empty()) std::memcpy(r.text, text.data(), std::min(text.size(), kRequestTextSize - 1));
    if (command == kCmdKey) set_srfxx_key(r, key);
    r.display_kind = 2;
    r.scale = 100;
    sockaddr_un address{};
    socklen_t length = 0;
    if (!make_service_address(socket_, address, length)) return std::nullopt;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return std::nullopt;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
      ::close(fd);
      return std::nullopt;
    }
    timeval timeout{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    if (::send(fd, r.bytes(), kSrfxxSize, MSG_NOSIGNAL) != static_cast<ssize_t>(kSrfxxSize)) {
      ::close(fd);
      return std::nullopt;
    }
    SRFXX reply{};
    std::size_t got = 0;
    while (got < kSrfxxSize) {
      const ssize_t n = ::recv(fd, reply.bytes() + got, kSrfxxSize - got, 0);
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (got != kSrfxxSize) return std::nullopt;
    return reply;
  }

  // Types keys (each character its keysym) and returns what was committed.
  std::string type(const std::string& keys) {
    std::string committed;
    for (char c : keys) {
      const auto reply = exchange(kCmdKey, {}, static_cast<unsigned char>(c));
      EXPECT_TRUE(reply.has_value()) << "key " << c;
      if (reply) committed += srfxx_reply_text(*reply);
    }
    return committed;
  }

  // The exit status once the process ended (within about ten seconds; it
  // is killed otherwise and -1 returned).
  int wait_exit() {
    for (int i = 0; i < 1000; ++i) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return status;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill_process();
    return -1;
  }
  // The stop command: the process saves and ends with status 0.
  void stop() {
    exchange(kCmdStop, kStopText);
    const int status = wait_exit();
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the process did not end well after the stop command: "
        << (WIFEXITED(status) ? "exit status " + std::to_string(WEXITSTATUS(status))
                              : status == -1 ? std::string("still running, killed")
                                             : "signal " + std::to_string(WTERMSIG(status)));
    check_process_output();
  }
  void kill_process() {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

  pid_t pid_ = -1;
  std::string socket_;
  // How much of the process's output was checked for sanitizer reports.
  std::size_t output_checked_ = 0;
  // The X display the process is started on; none when empty.
  std::string display_;
};
