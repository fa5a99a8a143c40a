// The launcher "ridover" itself, run from the build tree's install dir as
// the input-method process runs it under fcitx5. A recording data manager
// in the test's install dir shows the arguments it got, which program was
// chosen, and that the launcher became it (same process, same parent); the
// real data manager of the build tree is started once through it.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/eventually.h"
#include "support/temp_home.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;
using Args = std::vector<std::string>;

const std::string kLauncher = std::string(TEST_BINARY_DIR) + "/../install-dir/ridover";
constexpr int kExitRefused = 2;
constexpr int kExitNotStarted = 127;

// A run of a program with the test's environment (its HOME and install dir).
class Program : public ChildProcess {
 public:
  explicit Program(const Args& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    spawn(args[0].c_str(), argv.data(), environ);
  }
};

std::vector<std::string> split_nul(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t at = 0;
  for (std::size_t end; (end = text.find('\0', at)) != std::string::npos; at = end + 1)
    parts.push_back(text.substr(at, end - at));
  return parts;
}

class Ridover : public TempHome {
 protected:
  void SetUp() override {
    TempHome::SetUp();
    ASSERT_EQ(::access(kLauncher.c_str(), X_OK), 0) << "no launcher in the build tree: " << kLauncher;
  }

  std::string record_file() const { return home() + "/record"; }

  // A data manager of the install dir that records its process id, its
  // parent's, its own path and its arguments, NUL-separated.
  void install_recorder(int build) {
    const std::string path = install_file("qvsrfsjgl" + std::to_string(build));
    write(path, "#!/bin/sh\nprintf '%s\\0' \"$$\" \"$PPID\" \"$0\" \"$@\" > \"$HOME/record.tmp\"\n"
                "mv \"$HOME/record.tmp\" \"$HOME/record\"\n");
    ::chmod(path.c_str(), 0755);
  }

  struct Recorded {
    pid_t pid = 0;
    pid_t parent = 0;
    Args argv;  // the program's path, then its arguments
  };
  Recorded recorded() const {
    Recorded r;
    const std::vector<std::string> parts = split_nul(read(record_file()));
    if (parts.size() < 3) return r;
    r.pid = static_cast<pid_t>(std::stol(parts[0]));
    r.parent = static_cast<pid_t>(std::stol(parts[1]));
    r.argv.assign(parts.begin() + 2, parts.end());
    return r;
  }

  // Runs the launcher with the arguments; its exit status.
  int launch(const Args& args, pid_t* pid = nullptr) {
    Args argv{kLauncher};
    argv.insert(argv.end(), args.begin(), args.end());
    Program run(argv);
    if (!run.started()) return -1;
    if (pid) *pid = run.pid();
    return run.ended(30s);
  }

  std::string debug_log() const { return read(user_file("lmdebug.txt")); }
};

// Each request reaches the data manager unchanged, one argument for one
// argument; the launcher becomes the data manager, so its parent is still
// the process that asked (the phrase dialog ends when that one does).
TEST_F(Ridover, BecomesTheDataManagerWithTheSubCommandAndItsArgument) {
  struct Case {
    Args args;
    Args datamgr;
  };
  const Case cases[] = {
      {{"sjgl"}, {}},
      {{"addcz", "好 \"你\""}, {"addcz", "好 \"你\""}},
      {{"delcz", "$(touch pwned);'\" `touch pwned`"}, {"delcz", "$(touch pwned);'\" `touch pwned`"}},
      {{"addcz", "--display=:99"}, {"addcz", "--display=:99"}},
      {{"addcz", ""}, {"addcz", ""}},
      {{"xxts", "两行\n文字"}, {"xxts", "两行\n文字"}},
      {{"ysxz"}, {"ysxz"}},
      {{"wzyjk"}, {"wzyjk"}},
  };
  install_recorder(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    ::unlink(record_file().c_str());
    pid_t pid = 0;
    ASSERT_EQ(launch(c.args, &pid), 0);
    const Recorded r = recorded();
    Args expected{install_file("qvsrfsjgl0")};
    expected.insert(expected.end(), c.datamgr.begin(), c.datamgr.end());
    EXPECT_EQ(r.argv, expected);
    EXPECT_EQ(r.pid, pid) << "the launcher replaced itself";
    EXPECT_EQ(r.parent, ::getpid()) << "the data manager's parent is the process that asked";
  }
  EXPECT_FALSE(exists(home() + "/pwned"));
  EXPECT_FALSE(exists(install_file("pwned")));
}

TEST_F(Ridover, RefusesWhatItDoesNotKnowAndStartsNothing) {
  struct Case {
    Args args;
    const char* logged;
  };
  const Case cases[] = {
      {{}, "ridover: no sub-command"},
      {{"rm", "-rf"}, "ridover: unknown sub-command \"rm\""},
      {{"ysxz", "x"}, "ridover: \"ysxz\" takes no argument"},
      {{"addcz", "a", "b"}, "ridover: \"addcz\" takes one argument, got 2"},
  };
  install_recorder(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.logged);
    EXPECT_EQ(launch(c.args), kExitRefused);
    EXPECT_NE(debug_log().find(c.logged), std::string::npos) << debug_log();
  }
  EXPECT_FALSE(exists(record_file())) << "nothing was started";
}

// The data manager of the asking process's own build; else of the build the
// user chose in "qvrunbz.txt"; else the first one installed.
TEST_F(Ridover, StartsTheDataManagerOfTheRightBuild) {
  struct Case {
    const char* what;
    std::vector<int> installed;
    const char* record;   // the user's "qvrunbz.txt"; null: none
    int asker_build;      // -1: the test process asks, which is no qvsrfz
    int started;          // -1: none
  };
  const Case cases[] = {
      {"the asker's own build", {0, 1, 2, 3, 4}, "QVRK=2&FCITX=5&QVVER=2312", 3, 3},
      {"the user's choice (QVRK=n is build n - 1)", {0, 1, 2, 3, 4}, "QVRK=3&FCITX=5&QVVER=2312", -1, 2},
      {"a choice not installed", {1, 4}, "QVRK=3&FCITX=5&QVVER=2312", -1, 1},
      {"no choice", {2, 4}, "QVRK=0&FCITX=5&QVVER=2312", -1, 2},
      {"no record", {4}, nullptr, -1, 4},
      {"the asker's build not installed", {1}, nullptr, 3, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(install());
    std::filesystem::create_directories(install());
    ::unlink(record_file().c_str());
    ::unlink(user_file("qvrunbz.txt").c_str());
    for (int build : c.installed) install_recorder(build);
    if (c.record) write(user_file("qvrunbz.txt"), c.record);

    if (c.asker_build < 0) {
      ASSERT_EQ(launch({"ysxz"}), 0);
    } else {
      // An input-method process of that build: a program installed under
      // its name that starts the launcher as a child.
      const std::string asker = install_file("qvsrfz" + std::to_string(c.asker_build));
      std::filesystem::copy_file("/bin/sh", asker);
      ::chmod(asker.c_str(), 0755);
      Program run({asker, "-c", "\"$0\" ysxz; exit $?", kLauncher});
      ASSERT_EQ(run.ended(30s), 0);
    }
    EXPECT_EQ(recorded().argv, (Args{install_file("qvsrfsjgl" + std::to_string(c.started)), "ysxz"}));
  }
}

TEST_F(Ridover, WithoutADataManagerItSaysSo) {
  EXPECT_EQ(launch({"sjgl"}), kExitNotStarted);
  EXPECT_NE(debug_log().find("ridover: no data manager (qvsrfsjgl0 to qvsrfsjgl4) in " + install()),
            std::string::npos)
      << debug_log();
  // One that cannot be run.
  write(install_file("qvsrfsjgl0"), "#!/nonexistent/interpreter\n");
  ::chmod(install_file("qvsrfsjgl0").c_str(), 0755);
  EXPECT_EQ(launch({"sjgl"}), kExitNotStarted);
  EXPECT_NE(debug_log().find("ridover: cannot start " + install_file("qvsrfsjgl0")), std::string::npos)
      << debug_log();
}

// The build tree's own data manager: the article import, which needs no
// display, runs through the launcher and reports in the debug log.
TEST_F(Ridover, StartsTheRealArticleImport) {
  ASSERT_TRUE(use_generated_data()) << "no generated data in the build tree";
  EXPECT_EQ(launch({"wzyjk"}), 0);
  EXPECT_NE(debug_log().find("qvsrfsjgl--wzyjk="), std::string::npos) << debug_log();
}

}  // namespace
