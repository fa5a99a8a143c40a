/*
 * Checks how the program works out its distribution, processor marker, kernel version and build
 * number. The functions that only parse text are tested first, with tables of sample text. The
 * Detection tests then put recorded command outputs in place of the real commands and count the
 * runs, so cached answers can be told from fresh ones. Results land in files of the temporary home
 * and in globals such as linuxos0, sysnh0 and fcitxbz. The window title is put together from such
 * results, so getrunbz, getmrzh and getOSlx run before it is read.
 */
#include "datamgr/system_detection.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "common/command_runner.h"
#include "common/launch.h"
#include "datamgr/state.h"
#include "support/temp_home.h"

namespace datamgr {
namespace {

constexpr char kKylinLsb[] = "Distributor ID:\tKylin\nDescription:\tKylin V10 SP1\nRelease:\tv10\n";
constexpr char kUosLsb[] = "Distributor ID:\tUos\nDescription:\tUnionTech OS Desktop 20\n";
constexpr char kDebianLsb[] = "Distributor ID:\tDebian\nDescription:\tDebian GNU/Linux 12 (bookworm)\n";

// The text must be longer than 20 bytes: "Kylin V10 SP1 kylin" names the system twice but has only
// 19, so it counts as other.
TEST(Distribution, FromTheCachedOutput) {
  const struct {
    const char* name;
    const char* text;
    int kind;
  } cases[] = {
      {"kylin", kKylinLsb, kOsKylin},
      {"uos", kUosLsb, kOsUos},
      {"capital UOS only", "Distributor ID:\tUOS\nRelease: 20\n", kOsUos},
      {"kylin wins over Uos", "Distributor ID:\tUos\nDescription:\tkylin based\n", kOsKylin},
      {"other", kDebianLsb, kOsOther},
      {"20 bytes or less", "Kylin V10 SP1 kylin", kOsOther},
      {"empty", "", kOsOther},
  };
  for (const auto& c : cases) EXPECT_EQ(distribution_of(c.text), c.kind) << c.name;
}

// A usable QVRK is one more than the build: 3 gives 2, 5 gives 4. Without a usable one the build
// is 0, but FCITX is still read, wherever it stands in the record.
TEST(RunRecordFacts, BuildAndFcitxGeneration) {
  const struct {
    const char* record;
    int build;
    int fcitx;
  } cases[] = {
      {"QVRK=3&FCITX=5&QVVER=2312", 2, 5},  // QVRK 3 stands for build 2, as for the add-on
      {"QVRK=0&FCITX=5&QVVER=2312", 0, 5},  // no choice
      {"QVRK=1&FCITX=1&QVVER=2312", 0, 1},
      {"QVRK=5&FCITX=5", 4, 5},
      {"QVRK=9&FCITX=5", 0, 5},             // names no build
      {"FCITX=5&QVRK=2", 0, 5},             // QVRK only at the start
      {"QVRK=", 0, 0},                      // fewer than 6 bytes: nothing
  };
  for (const auto& c : cases) {
    const RunRecordFacts facts = run_record_facts(c.record);
    EXPECT_EQ(facts.build, c.build) << c.record;
    EXPECT_EQ(facts.fcitx, c.fcitx) << c.record;
  }
}

// A last digit from the executable's name beats the record's number, the second argument. A 0 or
// no digit leaves the decision to the record.
TEST(BuildNumber, ExecutableDigitFirstThenTheRecord) {
  EXPECT_EQ(build_number("/opt/apps/zud.uduv.ozozo-dezov/files/qvsrfsjgl3", 1), 3);
  EXPECT_EQ(build_number("/opt/apps/zud.uduv.ozozo-dezov/files/qvsrfsjgl5", 1), 5);
  EXPECT_EQ(build_number("/opt/apps/zud.uduv.ozozo-dezov/files/qvsrfsjgl0", 2), 2);
  EXPECT_EQ(build_number("/build/datamgr/qvsrfsjgl", 2), 2);
  EXPECT_EQ(build_number("/build/datamgr/qvsrfsjgl", 0), 0);
}

class Detection : public TempHome {
 protected:
  // The recorded runner points into this fixture, so it is removed before the fixture goes away.
  void TearDown() override {
    set_command_runner(nullptr);
    TempHome::TearDown();
  }
  // Recorded outputs by command; a command not listed cannot be run. Every
  // run is counted.
  void outputs(std::map<std::string, std::string> recorded) {
    // Counts start again with each new set of outputs, so runs() covers only the time since the
    // last call.
    runs_.clear();
    set_command_runner([this, recorded](std::string_view command) -> std::optional<std::string> {
      ++runs_[std::string(command)];
      const auto it = recorded.find(std::string(command));
      if (it == recorded.end()) return std::nullopt;
      return it->second;
    });
  }
  int runs(const std::string& command) const {
    const auto it = runs_.find(command);
    return it == runs_.end() ? 0 : it->second;
  }
  std::map<std::string, int> runs_;
};

TEST_F(Detection, DistributionIsCachedOnce) {
  outputs({{"lsb_release -a", kKylinLsb}});
  EXPECT_EQ(getlinuxos(), kOsKylin);
  EXPECT_EQ(linuxos0, 5);
  EXPECT_EQ(read(data_file(kDistributionCache)), kKylinLsb);
  // The cache answers from now on, even when the system would say otherwise.
  outputs({{"lsb_release -a", kUosLsb}});
  EXPECT_EQ(getlinuxos(), kOsKylin);
  // Zero runs proves that the cache answered, not a second call with a lucky result.
  EXPECT_EQ(runs("lsb_release -a"), 0);
}

// The 6 bytes are too few to be judged, so the result is other although the command would say
// Kylin. That the file exists is enough to keep it.
TEST_F(Detection, ShortCacheIsNeverRewritten) {
  write(data_file(kDistributionCache), "Kylin\n");
  outputs({{"lsb_release -a", kKylinLsb}});
  EXPECT_EQ(getlinuxos(), kOsOther);
  EXPECT_EQ(linuxos0, 4);
  EXPECT_EQ(read(data_file(kDistributionCache)), "Kylin\n");
}

TEST_F(Detection, NoDistributionCommand) {
  outputs({});
  EXPECT_EQ(getlinuxos(), kOsOther);
  EXPECT_EQ(linuxos0, 4);
}

TEST_F(Detection, CpuMarkerOnlyOutsideKylin) {
  outputs({{"lsb_release -a", kUosLsb}, {"lscpu |grep 'Model name'", "Model name:          Cortex-A55\n"}});
  getmrzh();
  EXPECT_EQ(linuxos, kOsUos);
  EXPECT_EQ(read(data_file("norvelbjb.txt")), "9");
  EXPECT_EQ(read(data_file("cpuxx0.txt")), "Model name:          Cortex-A55\n");
  getmrzh();  // the marker is there: nothing runs again
  EXPECT_EQ(runs("lscpu |grep 'Model name'"), 1);
}

// The command has a recorded output here, so a count of 0 means it was skipped and not that it
// failed.
TEST_F(Detection, NoCpuMarkerOnKylin) {
  outputs({{"lsb_release -a", kKylinLsb}, {"lscpu |grep 'Model name'", "Model name: Cortex-A55\n"}});
  getmrzh();
  EXPECT_EQ(linuxos, kOsKylin);
  EXPECT_FALSE(exists(data_file("norvelbjb.txt")));
  EXPECT_EQ(runs("lscpu |grep 'Model name'"), 0);
}

// The order matters: the short "5.4" follows a 6, so its 0 shows that an earlier version is not
// kept.
TEST_F(Detection, KernelMajorVersion) {
  const struct {
    std::optional<std::string> uname;
    int major;
  } cases[] = {
      {std::string("5.4.18-110-generic\n"), 5},
      {std::string("6.1.0-18-amd64\n"), 6},
      {std::string("5.4\n"), 0},  // five bytes or fewer
      {std::nullopt, 0},
  };
  for (const auto& c : cases) {
    if (c.uname) outputs({{"uname -r", *c.uname}});
    else outputs({});
    getOSlx();
    EXPECT_EQ(sysnh0, c.major) << c.uname.value_or("(none)");
  }
}

TEST_F(Detection, BuildNumberFromTheRecordAndTheTitle) {
  write(user_file("qvrunbz.txt"), "QVRK=3&FCITX=5&QVVER=2312");
  // The test program's name ends in no digit: the record decides.
  EXPECT_EQ(getrunbz(), 2);
  EXPECT_EQ(fcitxbz, 5);

  outputs({{"lsb_release -a", kKylinLsb}, {"uname -r", "5.4.18-110-generic\n"}});
  getmrzh();
  getOSlx();
  // Two 5s are linuxos0 for Kylin and the kernel's major version, the 2 is the build from the
  // record, and F5 is fcitxbz.
  EXPECT_EQ(main_window_title(), "智能霁峰数据管理2.402_552-F5");

  ::unlink(user_file("qvrunbz.txt").c_str());
  // Without the record both values go back to 0 instead of keeping the last ones.
  EXPECT_EQ(getrunbz(), 0);
  EXPECT_EQ(fcitxbz, 0);
}

}  // namespace
}  // namespace datamgr
