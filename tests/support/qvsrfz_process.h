// The real input-method process "qvsrfz" started on a test's HOME and the
// generated data, with a plain key-service client: start, exchange
// requests, type keys, stop or kill. Shared by the tests that drive the
// process as a user would.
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
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/dirs.h"
#include "ime/service/key_service_record.h"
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
    TempHome::TearDown();
  }

  // Starts the process on this home and `install_dir` (the generated data
  // by default) without waiting for it.
  void spawn(const std::string& install_dir = kQvsrfzGeneratedData) {
    std::vector<std::string> env = {"HOME=" + home(), std::string(kInstallDirEnv) + "=" + install_dir,
                                    "PATH=/usr/bin:/bin"};
    if (!display_.empty()) env.push_back("DISPLAY=" + display_);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string name = "qvsrfz";
    char* argv[] = {name.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    ASSERT_EQ(posix_spawn(&pid_, kQvsrfzProcess.c_str(), &actions, nullptr, argv, envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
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
  void stop() {
    exchange(kCmdStop, kStopText);
    const int status = wait_exit();
    ASSERT_TRUE(WIFEXITED(status)) << status;
  }
  void kill_process() {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

  pid_t pid_ = -1;
  std::string socket_;
  // The X display the process is started on; none when empty.
  std::string display_;
};
