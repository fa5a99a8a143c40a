#include "common/launch.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "common/command_runner.h"
#include "support/eventually.h"
#include "support/temp_home.h"

namespace {

using namespace std::chrono_literals;

// What a child process brings about may take a while: up to 10 s.
constexpr auto kChildLimit = 10s;

std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, separator)) parts.push_back(part);
  return parts;
}

// The fields of /proc/<pid>/stat after the command name; empty when the
// process is gone, also when it goes while being read (the read then fails
// with "No such process", which a stream would throw).
std::string stat_fields(pid_t pid) {
  std::string stat;
  try {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    stat.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } catch (const std::exception&) {
    return {};
  }
  const std::size_t paren = stat.rfind(')');
  return paren == std::string::npos || paren + 2 >= stat.size() ? std::string() : stat.substr(paren + 2);
}

// State letter of /proc/<pid>/stat ('Z' for a zombie); 0 when the process is gone.
char process_state(pid_t pid) {
  const std::string fields = stat_fields(pid);
  return fields.empty() ? 0 : fields[0];
}

// Children of this process that have ended but were never waited for.
std::vector<pid_t> zombie_children() {
  std::vector<pid_t> zombies;
  DIR* proc = ::opendir("/proc");
  if (!proc) return zombies;
  while (const dirent* entry = ::readdir(proc)) {
    const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
    if (pid <= 0) continue;
    std::istringstream fields(stat_fields(pid));
    char state = 0;
    pid_t parent = 0;
    fields >> state >> parent;
    if (state == 'Z' && parent == ::getpid()) zombies.push_back(pid);
  }
  ::closedir(proc);
  return zombies;
}

class LaunchTest : public TempHome {
 protected:
  void SetUp() override {
    TempHome::SetUp();
    if (const char* path = std::getenv("PATH")) saved_path_ = path;
    bin_ = home() + "/bin";
    ::mkdir(bin_.c_str(), 0755);
  }
  void TearDown() override {
    ::setenv("PATH", saved_path_.c_str(), 1);
    fcitxbz = 0;
    set_command_runner(nullptr);
    TempHome::TearDown();
  }

  // An executable shell script.
  static void write_program(const std::string& path, const std::string& body) {
    write(path, "#!/bin/sh\n" + body);
    ::chmod(path.c_str(), 0755);
  }

  // A fake program that records $0 and its arguments, NUL-separated, in
  // `record` (written aside and renamed, so a reader never sees half of it).
  static void write_recorder(const std::string& path, const std::string& record) {
    write_program(path, "printf '%s\\0' \"$0\" \"$@\" > '" + record + ".tmp' && /bin/mv '" + record +
                            ".tmp' '" + record + "'\n");
  }

  // Waits for a recorder's file and returns the argument vector it recorded.
  static std::vector<std::string> recorded(const std::string& record) {
    if (!eventually([&] { return exists(record); }, kChildLimit)) return {"<nothing started>"};
    return split(read(record), '\0');
  }

  std::string datamgr() const { return install_file("qvsrfsjgl0"); }

  // The real launcher of the build tree, in the test's install dir.
  void install_launcher() const {
    const std::string link = install_file("ridover");
    ::unlink(link.c_str());
    ASSERT_EQ(::symlink((std::string(TEST_BINARY_DIR) + "/../install-dir/ridover").c_str(), link.c_str()), 0);
  }

  std::string saved_path_;
  std::string bin_;
};

// A phrase from the user's selection, shell characters and all, must reach
// the data manager as one unchanged argument: directly under fcitx4 and
// through the real launcher under fcitx5 (which starts the main window for
// a command without a sub-command).
TEST_F(LaunchTest, DataManagerCommandArrivesAsArgumentVector) {
  struct Case {
    int fcitx;
    std::string tail;  // what follows the program path; empty: none
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {1, " addcz two words", {"addcz", "two words"}},
      {1, " addcz it's \"quoted\"", {"addcz", "it's \"quoted\""}},
      {1, " delcz a;b && touch pwned", {"delcz", "a;b && touch pwned"}},
      {1, " addcz $(touch pwned) `touch pwned`", {"addcz", "$(touch pwned) `touch pwned`"}},
      {1, " addcz 中文词组 ｜ 一", {"addcz", "中文词组 ｜ 一"}},
      {1, " addcz line\nbreak", {"addcz", "line\nbreak"}},
      {1, " wzyjk", {"wzyjk"}},
      {1, "", {}},
      {5, " addcz two words", {"addcz", "two words"}},
      {5, " addcz $(touch pwned);'\" `x`", {"addcz", "$(touch pwned);'\" `x`"}},
      {5, " addcz 中文词组 ｜ 一", {"addcz", "中文词组 ｜ 一"}},
      {5, " wzyjk", {"wzyjk"}},
      {5, "", {}},
  };
  install_launcher();
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE("fcitx " + std::to_string(c.fcitx) + ":" + c.tail);
    const std::string record = home() + "/argv" + std::to_string(n++);
    write_recorder(datamgr(), record);
    fcitxbz = c.fcitx;
    const std::string command = datamgr() + c.tail;

    ASSERT_EQ(g_spawn_command_line_async_C(command.c_str(), nullptr, kSpawnCommand), 1);

    std::vector<std::string> expected{datamgr()};
    expected.insert(expected.end(), c.args.begin(), c.args.end());
    EXPECT_EQ(recorded(record), expected);
  }
  EXPECT_FALSE(exists(home() + "/pwned"));
  EXPECT_FALSE(exists(install_file("pwned")));
}

TEST_F(LaunchTest, LauncherTextIsCutOnACharacterBoundary) {
  const std::string record = home() + "/argv";
  install_launcher();
  write_recorder(datamgr(), record);
  char scratch[10];  // "addcz " and one three-byte character fit, not two

  ASSERT_EQ(qvrun11((datamgr() + " addcz 中文").c_str(), scratch, sizeof scratch), 1);

  EXPECT_STREQ(scratch, "addcz 中");
  EXPECT_EQ(recorded(record), (std::vector<std::string>{datamgr(), "addcz", "中文"}));
}

// A start that failed used to be reported as success.
TEST_F(LaunchTest, FailedStartIsReported) {
  ::setenv("PATH", bin_.c_str(), 1);  // neither "python" nor "xdg-open" in it
  fcitxbz = 1;
  EXPECT_EQ(g_spawn_command_line_async_C((datamgr() + " addcz x").c_str(), nullptr, kSpawnCommand), 0);
  write(datamgr(), "not executable");
  EXPECT_EQ(g_spawn_command_line_async_C((datamgr() + " addcz x").c_str(), nullptr, kSpawnCommand), 0);
  fcitxbz = 5;  // no launcher installed
  EXPECT_EQ(g_spawn_command_line_async_C((datamgr() + " addcz x").c_str(), nullptr, kSpawnCommand), 0);
  EXPECT_EQ(qvrun11(datamgr().c_str(), nullptr, 0), 0);
  EXPECT_EQ(g_spawn_command_line_async_C("https://example.invalid/", nullptr, kSpawnUrl), 0);
  EXPECT_EQ(g_spawn_command_line_async_C(nullptr, nullptr, kSpawnCommand), 0);
  EXPECT_EQ(lmsystem({}), 0);
  EXPECT_EQ(lmsystem({"/bin/true", std::string("nul\0inside", 10)}), 0);
}

TEST_F(LaunchTest, BrowserAddressIsOneArgumentWithXdgOpenAsFallback) {
  const std::string url = "https://example.invalid/a b?q='x';touch pwned&r=$(id)";
  const std::string record = home() + "/argv";
  ::setenv("PATH", bin_.c_str(), 1);

  write_recorder(bin_ + "/xdg-open", record);
  ASSERT_EQ(g_spawn_command_line_async_C(url.c_str(), nullptr, kSpawnUrl), 1);
  EXPECT_EQ(recorded(record), (std::vector<std::string>{bin_ + "/xdg-open", url}));

  ::unlink(record.c_str());
  write_recorder(bin_ + "/python", record);
  ASSERT_EQ(g_spawn_command_line_async_C(url.c_str(), nullptr, kSpawnUrl), 1);
  EXPECT_EQ(recorded(record), (std::vector<std::string>{bin_ + "/python", "-m", "webbrowser", url}));

  // An address the browser commands would take for an option is refused.
  EXPECT_EQ(g_spawn_command_line_async_C("--version", nullptr, kSpawnUrl), 0);
  EXPECT_FALSE(exists(home() + "/pwned"));
}

TEST_F(LaunchTest, StartedChildrenAreReaped) {
  const pid_t pid = spawn_async({"/bin/true"});
  ASSERT_GT(pid, 0);
  EXPECT_TRUE(eventually([&] { return process_state(pid) == 0; }, kChildLimit)) << "state " << process_state(pid);

  const std::string record = home() + "/argv";
  write_recorder(datamgr(), record);
  fcitxbz = 1;
  ASSERT_EQ(g_spawn_command_line_async_C((datamgr() + " wzyjk").c_str(), nullptr, kSpawnCommand), 1);
  ASSERT_EQ(recorded(record).size(), 2u);
  EXPECT_TRUE(eventually([] { return zombie_children().empty(); }, kChildLimit));
}

// A descriptor opened without O_CLOEXEC (as fcitx or a library might) must
// not leak into a started program.
TEST_F(LaunchTest, ChildrenInheritNoDescriptors) {
  const std::string held = home() + "/held";
  write(held, "x");
  const int low = ::open(held.c_str(), O_RDONLY);
  ASSERT_GE(low, 0);
  ASSERT_EQ(::dup2(low, 57), 57);
  // ls lists its own descriptors: 0, 1, 2 and the one reading the listing.
  const std::vector<std::string> expected{"0", "1", "2", "3"};

  std::string listing;
  EXPECT_TRUE(spawn_capture({"/bin/ls", "/proc/self/fd"}, listing, 4096, 10s).exited_with(0));
  EXPECT_EQ(split(listing, '\n'), expected);

  const std::string record = home() + "/fds";
  write_program(datamgr(), "/bin/ls /proc/self/fd > '" + record + ".tmp' && /bin/mv '" + record +
                               ".tmp' '" + record + "'\n");
  fcitxbz = 1;
  ASSERT_EQ(g_spawn_command_line_async_C(datamgr().c_str(), nullptr, kSpawnCommand), 1);
  ASSERT_TRUE(eventually([&] { return exists(record); }, kChildLimit));
  EXPECT_EQ(split(read(record), '\n'), expected);

  ::close(57);
  ::close(low);
}

TEST_F(LaunchTest, WaitReturnsHowTheProgramEnded) {
  using Outcome = ProcessResult::Outcome;
  struct Case {
    ArgVector argv;
    Outcome outcome;
    int code;
    int start_error;
  };
  const Case cases[] = {
      {{"/bin/sh", "-c", "exit 0"}, Outcome::Exited, 0, 0},
      {{"/bin/sh", "-c", "exit 7"}, Outcome::Exited, 7, 0},
      {{"/bin/sh", "-c", "kill -TERM $$"}, Outcome::Signalled, SIGTERM, 0},
      {{"/nonexistent/program"}, Outcome::NotStarted, -1, ENOENT},
      {{"no-such-program-in-path"}, Outcome::NotStarted, -1, ENOENT},
      {{"/bin/true", std::string("a\0b", 3)}, Outcome::NotStarted, -1, EINVAL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argv.back());
    const ProcessResult result = spawn_wait(c.argv, 10s);
    EXPECT_EQ(result.outcome, c.outcome);
    EXPECT_EQ(result.code, c.code);
    EXPECT_EQ(result.start_error, c.start_error);
  }
  EXPECT_TRUE(zombie_children().empty());
}

// The program reads the given bytes on its standard input, then the end:
// also more than a pipe holds, and nothing at all; no other descriptor of
// ours comes with it.
TEST_F(LaunchTest, InputArrivesOnStandardInput) {
  const std::string record = home() + "/input";
  std::string big;
  for (int i = 0; big.size() < 300000; ++i) big += std::to_string(i) + "\n";
  for (const std::string& input : {std::string("PA=secret&x=1"), big, std::string(), std::string("a\0b", 3)}) {
    SCOPED_TRACE(input.size());
    const ProcessResult result =
        spawn_wait_input({"/bin/sh", "-c", "cat > '" + record + "' && ls /proc/self/fd > '" + record + ".fds'"},
                         input, kChildLimit);
    EXPECT_TRUE(result.exited_with(0));
    EXPECT_TRUE(read(record) == input);
    // ls's own listing descriptor is 3.
    EXPECT_EQ(split(read(record + ".fds"), '\n'), (std::vector<std::string>{"0", "1", "2", "3"}));
  }
  EXPECT_EQ(spawn_wait_input({"/nonexistent/program"}, "x", kChildLimit).start_error, ENOENT);
  EXPECT_EQ(spawn_wait_input({"/bin/sh", "-c", "exec sleep 60"}, "x", 300ms).outcome,
            ProcessResult::Outcome::TimedOut);
  EXPECT_TRUE(zombie_children().empty());
}

// A program that outlives its time limit is killed with what it started.
TEST_F(LaunchTest, TimeLimitKillsTheWholeProgram) {
  const std::string pidfile = home() + "/sleeper";
  const ProcessResult result =
      spawn_wait({"/bin/sh", "-c", "sleep 60 & echo $! > '" + pidfile + "'; wait"}, 1s);
  EXPECT_EQ(result.outcome, ProcessResult::Outcome::TimedOut);
  const pid_t sleeper = static_cast<pid_t>(std::atoi(read(pidfile).c_str()));
  ASSERT_GT(sleeper, 0);
  EXPECT_TRUE(eventually([&] {
    const char state = process_state(sleeper);
    return state == 0 || state == 'Z';  // gone, or left to its new parent
  }, kChildLimit));

  std::string output;
  const ProcessResult captured =
      spawn_capture({"/bin/sh", "-c", "printf partial; exec sleep 60"}, output, 64, 500ms);
  EXPECT_EQ(captured.outcome, ProcessResult::Outcome::TimedOut);
  EXPECT_EQ(output, "partial");
  EXPECT_TRUE(zombie_children().empty());
}

TEST_F(LaunchTest, GetrunxxAppendsTheCommandOutput) {
  std::vector<std::string> commands;
  set_command_runner([&](std::string_view command) -> std::optional<std::string> {
    commands.emplace_back(command);
    return std::string("Model name:   Cortex-A72\nsecond line\n");
  });
  const std::string path = data_file("cpuxx0.txt");
  write(path, "kept\n");

  EXPECT_EQ(getrunxx("lscpu |grep 'Model name'", path.c_str()), 0);

  EXPECT_EQ(read(path), "kept\nModel name:   Cortex-A72\nsecond line\n");
  EXPECT_EQ(commands, std::vector<std::string>{"lscpu |grep 'Model name'"});
}

TEST_F(LaunchTest, GetrunxxFailuresAreLogged) {
  int runs = 0;
  std::optional<std::string> answer = "output";
  set_command_runner([&](std::string_view) {
    ++runs;
    return answer;
  });

  EXPECT_EQ(getrunxx("uname -r", (home() + "/missing/folder/out.txt").c_str()), 1);
  EXPECT_EQ(runs, 0) << "the command must not run when the file cannot be opened";
  EXPECT_NE(read(user_file("lmdebug.txt")).find("getrunxx-ERR=1"), std::string::npos);

  answer.reset();  // the command cannot be run
  const std::string path = data_file("linuxos.txt");
  EXPECT_EQ(getrunxx("lsb_release -a", path.c_str()), 1);
  EXPECT_EQ(runs, 1);
  EXPECT_NE(read(user_file("lmdebug.txt")).find("getrunxx-ERR=2"), std::string::npos);
  EXPECT_EQ(read(path), "");
}

}  // namespace
