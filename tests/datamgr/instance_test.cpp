// One data manager per mode, across real processes: stand-ins started under
// the installed program's name take the mode's lock and end each other.
#include "datamgr/instances.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "common/dirs.h"
#include "datamgr/instance_lock.h"
#include "datamgr/state.h"
#include "support/child_process.h"
#include "support/temp_home.h"

extern char** environ;

namespace datamgr {
namespace {

using namespace std::chrono_literals;

TEST(FindInstance, ByProgramPathAndMode) {
  const std::string program = "/opt/x/qvsrfsjgl";
  const std::vector<RunningProgram> programs = {
      {100, {"/opt/x/qvsrfsjgl0", "addcz", "词组"}},
      {101, {"/opt/x/qvsrfsjgl4", "delcz"}},
      {102, {"/opt/x/qvsrfsjgl5", "xxts"}},
      {103, {"/opt/x/qvsrfsjgl", "wzyjk"}},
      {104, {"qvsrfsjgl3", "ysxz"}},            // not started by its full path
      {105, {"/opt/y/qvsrfsjgl3", "ysxz"}},     // another program
      {106, {"/opt/x/qvsrfsjgl6", "ysxz"}},     // 6 is no build digit
      {107, {"/opt/x/qvsrfsjgl2", "qvjc", "a"}},
  };
  EXPECT_EQ(find_instance(programs, program, kModeAddPhrase, 1), 100);
  EXPECT_EQ(find_instance(programs, program, kModeAddPhrase, 100), 0);  // itself
  EXPECT_EQ(find_instance(programs, program, kModeDeletePhrase, 1), 101);
  EXPECT_EQ(find_instance(programs, program, kModeMessage, 1), 102);
  EXPECT_EQ(find_instance(programs, program, kModeMain, 1), 103);  // an update counts as 0
  EXPECT_EQ(find_instance(programs, program, kModeColour, 1), 0);
  EXPECT_EQ(find_instance(programs, program, kModeCheck, 1), 107);
}

// A stand-in started as "<install dir>/qvsrfsjgl<digit> <word>".
class Probe : public ChildProcess {
 public:
  // `home`, when given, replaces HOME in the stand-in's environment.
  Probe(const std::string& argv0, const std::string& word, const std::string& home = {}) {
    std::vector<std::string> env_text;
    for (char** e = environ; *e; ++e) {
      if (!home.empty() && std::string_view(*e).substr(0, 5) == "HOME=") continue;
      env_text.emplace_back(*e);
    }
    if (!home.empty()) env_text.push_back("HOME=" + home);
    std::vector<char*> env;
    for (std::string& e : env_text) env.push_back(e.data());
    env.push_back(nullptr);
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    std::vector<char*> argv{const_cast<char*>(argv0.c_str()), const_cast<char*>(word.c_str()), nullptr};
    spawn(INSTANCE_PROBE, argv.data(), env.data(), &actions);
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    out_ = fds[0];
  }
  ~Probe() {
    if (out_ >= 0) ::close(out_);
  }
  // What became of the stand-in ("held", "replaced", "refused"), skipping the
  // program's own trace lines; empty after 10 s.
  std::string outcome() {
    std::size_t start = 0;
    pollfd p{out_, POLLIN, 0};
    for (;;) {
      const std::size_t end = text_.find('\n', start);
      if (end != std::string::npos) {
        const std::string line = text_.substr(start, end - start);
        start = end + 1;
        if (line == "held" || line == "replaced" || line == "refused") {
          text_.erase(0, start);
          return line;
        }
        continue;
      }
      if (::poll(&p, 1, 10000) <= 0) return {};
      char c[64];
      const ssize_t n = ::read(out_, c, sizeof c);
      if (n <= 0) return {};
      text_.append(c, static_cast<std::size_t>(n));
    }
  }

 private:
  int out_ = -1;
  std::string text_;
};

class InstanceTest : public TempHome {
 protected:
  std::string as_installed(int digit) const { return install_path("qvsrfsjgl" + std::to_string(digit)); }
};

TEST_F(InstanceTest, LockFileIsPrivateAndNoLinkIsFollowed) {
  ASSERT_EQ(lock0(kModeMessage), 0);
  struct stat facts {};
  ASSERT_EQ(::lstat(user_file("qvsrfproc3.lock").c_str(), &facts), 0);
  EXPECT_EQ(facts.st_mode & 0777, 0600u);
  EXPECT_TRUE(holds_lock());
  quitlock();
  EXPECT_FALSE(holds_lock());

  // A link put in the lock's place is not followed: the start counts as locked.
  const std::string target = home() + "/elsewhere";
  write(target, "");
  ASSERT_EQ(::symlink(target.c_str(), user_file("qvsrfproc4.lock").c_str()), 0);
  EXPECT_EQ(lock0(kModeColour), 1);
  EXPECT_FALSE(holds_lock());
}

TEST_F(InstanceTest, SecondStartOfAModeReplacesTheFirst) {
  Probe first(as_installed(3), "addcz");
  ASSERT_EQ(first.outcome(), "held");
  Probe second(as_installed(0), "addcz");
  EXPECT_EQ(second.outcome(), "replaced");  // runs on without the lock
  EXPECT_EQ(first.ended(5s), 128 + SIGTERM);
  // A third start takes the free lock and still ends the second.
  Probe third(as_installed(4), "addcz");
  EXPECT_EQ(third.outcome(), "held");
  EXPECT_EQ(second.ended(5s), 128 + SIGTERM);
}

TEST_F(InstanceTest, AnotherHomesInstanceIsLeftAlone) {
  // Same user, same program and mode, another HOME: another session (or a
  // test run beside this one) with its own data and its own lock.
  const std::string other_home = home() + "/other-session";
  std::filesystem::create_directories(other_home);
  Probe theirs(as_installed(2), "addcz", other_home);
  ASSERT_EQ(theirs.outcome(), "held");
  Probe ours(as_installed(2), "addcz");
  EXPECT_EQ(ours.outcome(), "held");
  EXPECT_EQ(theirs.ended(300ms), -1) << "the other session's dialog was ended";
}

TEST_F(InstanceTest, OtherModesAndOtherProgramsAreLeftAlone) {
  // The same word, but not the installed program: it holds the lock and is
  // never ended, so the installed one cannot start.
  Probe stranger(home() + "/qvsrfsjgl1", "addcz");
  ASSERT_EQ(stranger.outcome(), "held");
  Probe add(as_installed(1), "addcz");
  EXPECT_EQ(add.outcome(), "refused");
  EXPECT_EQ(add.ended(5s), 1);
  // Another mode has a lock of its own.
  Probe remove(as_installed(1), "delcz");
  EXPECT_EQ(remove.outcome(), "held");
  EXPECT_EQ(stranger.ended(300ms), -1);
  EXPECT_EQ(remove.ended(300ms), -1);
}

TEST_F(InstanceTest, SecondArticleUpdateExitsAndTheMainWindowEndsAnUpdate) {
  Probe update(as_installed(2), "wzyjk");
  ASSERT_EQ(update.outcome(), "held");
  Probe again(as_installed(2), "wzyjk");
  EXPECT_EQ(again.outcome(), "refused");
  EXPECT_EQ(again.ended(5s), 1);
  EXPECT_EQ(update.ended(300ms), -1);  // the first one goes on

  Probe main_window(as_installed(2), "");
  EXPECT_EQ(main_window.outcome(), "held");
  EXPECT_EQ(update.ended(5s), 128 + SIGTERM);
}

}  // namespace
}  // namespace datamgr
