// Learning through the key service of the real input-method process: what
// one process learned is there after the stop command and a new start, and
// a process killed between saves leaves every data file whole.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/dirs.h"
#include "ime/service/key_service_record.h"
#include "support/temp_home.h"

extern char** environ;

namespace {

const std::string kProcess = std::string(TEST_BINARY_DIR) + "/../ime/qvsrfz";
const std::string kGeneratedData = std::string(TEST_BINARY_DIR) + "/../install-dir";

// The user files a save writes, with the size each must have when whole
// (0: any size, but the same as in the last complete save).
const std::map<std::string, std::size_t> kSavedFiles = {
    {"cwbzlcz1.zvd", 0x10000}, {"lmwbcmxz.zvd", 0x10000}, {"lmdhzcm.zvd", 0x3F00},
    {"srftjsj0.dat", 48},      {"lmszsj43.zvd", 200},     {"lumocyzk.zvd", 0},
    {"lumodhz.zvd", 0},        {"aotowbcz.zvd", 0},
};

class LearningProcessTest : public TempHome {
 protected:
  void SetUp() override {
    TempHome::SetUp();
    if (::access(kProcess.c_str(), X_OK) != 0) FAIL() << "no built process at " << kProcess;
    socket_ = data_file(kServiceSocketName);
  }
  void TearDown() override {
    if (pid_ > 0) kill_process();
    TempHome::TearDown();
  }

  // Starts the process on this home and the generated data; waits until it
  // answers a ping. In Wubi mode unless asked otherwise.
  void start(bool wubi = true) {
    std::vector<std::string> env = {"HOME=" + home(), std::string(kInstallDirEnv) + "=" + kGeneratedData,
                                    "PATH=/usr/bin:/bin"};
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string name = "qvsrfz";
    char* argv[] = {name.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    ASSERT_EQ(posix_spawn(&pid_, kProcess.c_str(), &actions, nullptr, argv, envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    for (int i = 0; i < 1000; ++i) {
      const auto pong = exchange(kCmdPing);
      if (pong && srfxx_reply_text(*pong) == kPingReply) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const auto state = exchange(kCmdState, "1");
    ASSERT_TRUE(state.has_value()) << "the process does not answer";
    if (wubi) ASSERT_EQ(state->state[kStPinyinMode], 0) << "the process starts in Wubi mode";
  }

  // The shipped settings switched to Wubi, as the user's own settings file.
  void prepare_wubi_settings() {
    std::string settings = read(kGeneratedData + "/lmszsj43.zvd");
    ASSERT_EQ(settings.size(), 200u);
    settings[94] = 1;  // start_in_wubi
    write(data_file("lmszsj43.zvd"), settings);
  }

  std::optional<SRFXX> exchange(std::uint32_t command, std::string_view text = {}, std::uint32_t key = 0) {
    SRFXX r{};
    r.magic = kRequestMagic;
    r.command = command;
    std::memcpy(r.text, text.data(), std::min(text.size(), kRequestTextSize - 1));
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

  std::map<std::string, std::string> saved_files() {
    std::map<std::string, std::string> files;
    for (const auto& [name, size] : kSavedFiles)
      if (exists(data_file(name))) files[name] = read(data_file(name));
    return files;
  }

  std::uint32_t characters_counted() {
    const std::string record = read(data_file("srftjsj0.dat"));
    if (record.size() < 12) return 0;
    std::uint32_t count = 0;
    std::memcpy(&count, record.data() + 8, 4);
    return count;
  }

  pid_t pid_ = -1;
  std::string socket_;
};

// 你 is "wqiy", 好 "vbg"; the comma ends the sentence 你好你好.
constexpr char kSentence[] = "wqiy vbg wqiy vbg ,";

TEST_F(LearningProcessTest, LearningSurvivesTheStopCommandAndANewStart) {
  prepare_wubi_settings();
  start();
  EXPECT_EQ(type(kSentence).substr(0, 12), "你好你好");
  stop();
  EXPECT_FALSE(exists(socket_));
  const std::uint32_t counted = characters_counted();
  EXPECT_GE(counted, 4u);

  start();
  EXPECT_EQ(type("wqiy "), "你");
  // The semicolon prompt, then '.', commits the predicted rest of the
  // remembered sentence.
  EXPECT_EQ(type(";."), "好你好");
  stop();
  EXPECT_GT(characters_counted(), counted) << "the counter went on from the saved value";
}

TEST_F(LearningProcessTest, KillBetweenSavesLeavesEveryFileWhole) {
  prepare_wubi_settings();
  start();
  type(kSentence);
  stop();
  const std::map<std::string, std::string> first = saved_files();
  ASSERT_EQ(first.count("cwbzlcz1.zvd"), 1u);

  // Learning that was never saved is simply lost; the files stay as saved.
  start();
  type("vbg wqiy vbg wqiy ,");
  kill_process();
  EXPECT_EQ(saved_files(), first);

  // Kills that may come in the middle of a save: every file is the old or
  // the new version, whole.
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE(round);
    start();
    type("vbg vbg wqiy ,");
    std::thread killer([this, round] {
      std::this_thread::sleep_for(std::chrono::microseconds(300 * round));
      ::kill(pid_, SIGKILL);
    });
    exchange(kCmdWindow, "2");  // focus out: the user data is saved
    killer.join();
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
    const auto files = saved_files();
    for (const auto& [name, size] : kSavedFiles) {
      if (!first.count(name)) continue;
      ASSERT_TRUE(files.count(name)) << name << " vanished";
      const std::size_t expected = size != 0 ? size : first.at(name).size();
      EXPECT_EQ(files.at(name).size(), expected) << name << " is not whole";
    }
  }
  // The data still loads and the first sentence is still remembered.
  start();
  EXPECT_EQ(type("wqiy ;."), "你好你好");
  stop();
}

}  // namespace
