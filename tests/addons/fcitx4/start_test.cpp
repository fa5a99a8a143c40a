// What the fcitx4 add-on's start-up does differently from the fcitx5 one,
// through the shared code: its record in "qvrunbz.txt", the Kylin release
// check, its log lines and the message of a failed connection.
#include "addons/fcitx4/callbacks.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "addons/shared/addon_fixture.h"
#include "addons/shared/build_choice.h"
#include "common/command_runner.h"
#include "common/launch.h"

namespace {

constexpr char kDebian[] =
    "Distributor ID:\tDebian\nDescription:\tDebian GNU/Linux 12 (bookworm)\nRelease:\t12\n";
constexpr char kKylinSp1[] = "Distributor ID:\tKylin\nDescription:\tKylin V10 SP1\nRelease:\tv10\n";
constexpr char kKylinV11[] = "Distributor ID:\tKylin\nDescription:\tKylin V11\nRelease:\tv11\n";
// The two release texts differ only in 2503 and 2303, so a different system code for them can come
// from nothing else.
constexpr char kKyinfo2503[] = "[dist]\nname=Kylin\nmilestone=Desktop-V10-SP1-2503-Release\n";
constexpr char kKyinfoOlder[] = "[dist]\nname=Kylin\nmilestone=Desktop-V10-SP1-2303-Release\n";

// The second argument is the text of the release file. When it is given, SP1 counts as the newer
// generation only if the text is long enough and holds 2503: the bare "2503" has 4 bytes and is
// not enough. V11 is newer even with an empty text.
TEST(Fcitx4BuildChoice, KylinSp1IsTheNewerGenerationOnlyWithRelease2503) {
  EXPECT_EQ(addon::os_code(kKylinSp1, std::string_view(kKyinfo2503)), addon::kOsKylinNew);
  EXPECT_EQ(addon::os_code(kKylinSp1, std::string_view(kKyinfoOlder)), addon::kOsKylin);
  EXPECT_EQ(addon::os_code(kKylinSp1, std::string_view("2503")), addon::kOsKylin);  // 20 bytes or fewer
  EXPECT_EQ(addon::os_code(kKylinSp1, std::string_view("")), addon::kOsKylin);
  EXPECT_EQ(addon::os_code(kKylinV11, std::string_view("")), addon::kOsKylinNew);
  EXPECT_EQ(addon::os_code(kKylinSp1), addon::kOsKylinNew);  // fcitx5's rule
}

class Fcitx4StartTest : public AddonTest {
 protected:
  void TearDown() override {
    // Removes the canned answers before the base class undoes its own set-up, since the runner is
    // shared by the whole process.
    set_command_runner(nullptr);
    AddonTest::TearDown();
  }
  void system(std::string lsb, std::string uname, std::string kyinfo) {
    // The strings are captured by copy, because the runner is called long after this function has
    // returned.
    set_command_runner([=](std::string_view command) -> std::optional<std::string> {
      if (command == "lsb_release -a") return lsb;
      if (command == "uname -r") return uname;
      if (command == "cat /etc/.kyinfo") return kyinfo;
      return std::nullopt;
    });
  }
  // Cuts the install directory and the slash after it from argv[0]. The at() calls throw if
  // nothing was started, which fails the test instead of reading past the end.
  std::string started_program(std::size_t i) const { return started_.at(i).at(0).substr(install().size() + 1); }
  // A missing log reads as empty, so a test that searches it fails on its own expectation.
  std::string log() const { return exists(user_file("lmdebug.txt")) ? read(user_file("lmdebug.txt")) : ""; }
};

TEST_F(Fcitx4StartTest, StartRecordsFcitx4AndStartsTheChosenBuild) {
  // SP1 with the 2303 release counts as older Kylin, and kernel 4 then leads to build 1, the
  // number at the end of the program's name.
  system(kKylinSp1, "4.19.90-24.4.v2101.ky10.aarch64\n", kKyinfoOlder);
  fcitx4_addon::start();
  EXPECT_EQ(addon::fcitx_generation, addon::kFcitx4);
  EXPECT_EQ(addon::oslx, addon::kOsKylin);
  EXPECT_EQ(read(user_file(addon::kRunFileName)), "QVRK=0&FCITX=1&QVVER=2312");
  ASSERT_EQ(started_.size(), 1u);
  EXPECT_EQ(started_program(0), "qvsrfz1");  // older Kylin on kernel 4
  const std::string lines = log();
  EXPECT_NE(lines.find("killqvsrf!!!"), std::string::npos);
  EXPECT_NE(lines.find("rurur-so-qvrunsrf=1,runbz=1"), std::string::npos);
  EXPECT_EQ(lines.find("rurur-so-ver="), std::string::npos) << "the glue logs it with the icon decision";
}

// QVRK holds the build number plus one, so QVRK=2 forces build 1 although kernel 6 would lead to
// build 2. With QVVER=1 the same QVRK is not honoured: the record is replaced, the icon decision
// is deleted and the kernel decides.
TEST_F(Fcitx4StartTest, AnFcitx5RecordIsKeptAndAnInvalidOneReplacedWithFcitx4s) {
  system(kDebian, "6.1.0-18-amd64\n", "");
  write(user_file(addon::kRunFileName), "QVRK=2&FCITX=5&QVVER=2312");
  fcitx4_addon::start();
  EXPECT_EQ(started_program(0), "qvsrfz1");  // the forced choice holds for either fcitx
  EXPECT_EQ(read(user_file(addon::kRunFileName)), "QVRK=2&FCITX=5&QVVER=2312");

  // Cleared so that index 0 below means the program of the second start.
  started_.clear();
  write(user_file(addon::kRunFileName), "QVRK=2&FCITX=5&QVVER=1");
  write(user_file("kylinsp1.txt"), "icon=1--icon no show");
  fcitx4_addon::start();
  EXPECT_EQ(read(user_file(addon::kRunFileName)), "QVRK=0&FCITX=1&QVVER=2312");
  EXPECT_FALSE(exists(user_file("kylinsp1.txt")));
  EXPECT_EQ(fcitxbz, 1);
  EXPECT_EQ(started_program(0), "qvsrfz2");  // kernel 6
}

TEST_F(Fcitx4StartTest, TheRunningBuildIsRecordedAsFcitx4s) {
  addon::fcitx_generation = addon::kFcitx4;
  // The choice was build 0 but the process reports build 2, so the record gets QVRK=3 (2 + 1) and
  // the choice follows the report. This record goes to the data directory, not the user's.
  addon::runbz = 0;
  addon::runbz0 = 2;
  addon::setqvrunbz();
  EXPECT_EQ(read(data_file(addon::kRunFileName)), "QVRK=3&FCITX=1&QVVER=2312");
  EXPECT_EQ(addon::runbz, 2);
}

TEST_F(Fcitx4StartTest, AFailedConnectionIsReportedInFcitx4sWords) {
  // The fixture sets the socket path but starts no service on it, so the connection has to fail.
  addon::fcitx_generation = addon::kFcitx4;
  addon::lumokey('w');  // nobody listens
  EXPECT_NE(log().find("qv-post--os-cannot connect to qvserver"), std::string::npos);
}

}  // namespace
