/*
 * Checks how the add-on picks the build of the input-method process to start, from the system's
 * name, the kernel version and two small record files. The parsers are tested on plain text first;
 * the fixture then feeds choose_build() canned command output and records, and reads the result
 * from its return value and from addon::runbz. A record stores the build plus one in QVRK and
 * counts only with the expected QVVER. The last test closes the circle: setqvrunbz() writes the
 * reported build to the data directory and getqvrunbz(0) reads it back. The command runner and the
 * addon variables are global, so each test has to set what it relies on.
 */
#include "addons/shared/build_choice.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "addon_fixture.h"
#include "common/command_runner.h"

namespace {

constexpr char kDebian[] =
    "Distributor ID:\tDebian\nDescription:\tDebian GNU/Linux 12 (bookworm)\nRelease:\t12\n";
// The plain and the SP1 text share the distributor and the release "v10". Only the description
// tells them apart, so the generation has to be found there.
constexpr char kKylin[] = "Distributor ID:\tKylin\nDescription:\tKylin V10\nRelease:\tv10\n";
constexpr char kKylinSp1[] = "Distributor ID:\tKylin\nDescription:\tKylin V10 SP1\nRelease:\tv10\n";
constexpr char kKylinV11[] = "Distributor ID:\tKylin\nDescription:\tKylin V11\nRelease:\tv11\n";
constexpr char kUos[] = "Distributor ID:\tUos\nDescription:\tUnionTech OS Desktop 20\n";
constexpr char kDeepin[] = "Distributor ID:\tDeepin\nDescription:\tDeepin 20.9\n";

// Only the number before the first dot counts: "6.18.44" gives 6. The result 0 means the version
// is unknown; "5.4" with its newline has four bytes and falls under the length limit.
TEST(BuildChoiceParsers, KernelMajor) {
  EXPECT_EQ(addon::kernel_major("5.4.18-110-generic\n"), 5);
  EXPECT_EQ(addon::kernel_major("6.18.44-fc-v2771\n"), 6);
  EXPECT_EQ(addon::kernel_major("4.19.90-23.8.v2101.ky10.aarch64\n"), 4);
  EXPECT_EQ(addon::kernel_major("5.4\n"), 0);  // five bytes or fewer count as nothing
  EXPECT_EQ(addon::kernel_major(""), 0);
  EXPECT_EQ(addon::kernel_major("unknown kernel"), 0);
}

// Called without a release text, so SP1 always counts as the newer Kylin. UOS is also recognised
// from "UnionTech" in the description when the distributor line is absent.
TEST(BuildChoiceParsers, OperatingSystem) {
  EXPECT_EQ(addon::os_code(kDebian), addon::kOsOther);
  EXPECT_EQ(addon::os_code(kKylin), addon::kOsKylin);
  EXPECT_EQ(addon::os_code(kKylinSp1), addon::kOsKylinNew);
  EXPECT_EQ(addon::os_code(kKylinV11), addon::kOsKylinNew);
  EXPECT_EQ(addon::os_code(kUos), addon::kOsUos);
  EXPECT_EQ(addon::os_code("Description:\tUnionTech OS 20\n"), addon::kOsUos);
  EXPECT_EQ(addon::os_code(kDeepin), addon::kOsDeepin);
  EXPECT_EQ(addon::os_code("kylin"), addon::kOsOther);  // nine bytes or fewer: undetected
  EXPECT_EQ(addon::os_code(""), addon::kOsOther);
}

class BuildChoiceTest : public AddonTest {
 protected:
  void TearDown() override {
    // Without this the canned system would still answer commands in later tests.
    set_command_runner(nullptr);
    AddonTest::TearDown();
  }
  // A nullopt argument plays a command that yields no output, which is how the undetected system
  // and the unknown kernel are made.
  void system(std::optional<std::string> lsb, std::optional<std::string> uname) {
    set_command_runner([lsb, uname](std::string_view command) -> std::optional<std::string> {
      if (command == "lsb_release -a") return lsb;
      if (command == "uname -r") return uname;
      return std::nullopt;
    });
  }
};

TEST_F(BuildChoiceTest, ChoiceFromSystemKernelAndRecords) {
  struct Case {
    const char* name;
    std::optional<std::string> lsb;
    std::optional<std::string> uname;
    const char* user_record;  // nullptr: no user-dir copy
    const char* data_record;  // nullptr: no data-dir copy
    int build;
  };
  // Without a record, Kylin takes build 1 on kernel 4 or an unknown kernel and build 0 on kernel
  // 5; SP1 and Debian take build 2 on kernel 6. A user record with QVRK=1 forces build 0 (1 - 1)
  // on a kernel 4 that would otherwise give 1, whereas QVRK=4 is ignored there. A data-directory
  // record weighs less: its build 2 gives way to 0 on kernel 5.
  const Case cases[] = {
      {"kylin kernel 5", kKylin, "5.4.18-53-generic\n", nullptr, nullptr, 0},
      {"kylin kernel 4", kKylin, "4.19.90-24.4.v2101\n", nullptr, nullptr, 1},
      {"kylin unknown kernel", kKylin, std::nullopt, nullptr, nullptr, 1},
      {"kylin sp1 kernel 5", kKylinSp1, "5.4.18-53-generic\n", nullptr, nullptr, 0},
      {"kylin sp1 kernel 6", kKylinSp1, "6.6.0-13-generic\n", nullptr, nullptr, 2},
      {"uos kernel 5", kUos, "5.10.0-amd64-desktop\n", nullptr, nullptr, 0},
      {"debian kernel 6", kDebian, "6.1.0-18-amd64\n", nullptr, nullptr, 2},
      {"deepin kernel 5", kDeepin, "5.15.77-amd64-desktop\n", nullptr, nullptr, 0},
      {"undetected, no records", std::nullopt, std::nullopt, nullptr, nullptr, 0},
      {"forced build 2 wins", kKylin, "6.1.0-18-amd64\n", "QVRK=3&FCITX=5&QVVER=2312", nullptr, 2},
      {"forced build 0 wins", kKylin, "4.19.90-24.4.v2101\n", "QVRK=1&FCITX=5&QVVER=2312", nullptr, 0},
      {"user QVRK=4 ignored", kKylin, "4.19.90-24.4.v2101\n", "QVRK=4&FCITX=5&QVVER=2312", nullptr, 1},
      {"data-dir record", kDebian, "4.19.0-amd64\n", nullptr, "QVRK=2&FCITX=5&QVVER=2312", 1},
      {"data-dir build 2 falls to 0 on kernel 5", kDebian, "5.10.0-amd64\n", nullptr,
       "QVRK=3&FCITX=5&QVVER=2312", 0},
      {"data-dir record of another format", kDebian, "5.10.0-amd64\n", nullptr,
       "QVRK=2&FCITX=5&QVVER=9999", 0},
      {"user record of another format", kKylin, "4.19.90-24.4.v2101\n", "QVRK=3&FCITX=5&QVVER=1",
       nullptr, 1},
  };
  for (const Case& c : cases) {
    // Both records are removed before each case, because choose_build() leaves a user copy behind
    // and a forced one would decide the cases after it.
    SCOPED_TRACE(c.name);
    ::unlink(user_file(addon::kRunFileName).c_str());
    ::unlink(data_file(addon::kRunFileName).c_str());
    if (c.user_record) write(user_file(addon::kRunFileName), c.user_record);
    if (c.data_record) write(data_file(addon::kRunFileName), c.data_record);
    system(c.lsb, c.uname);
    EXPECT_EQ(addon::choose_build(), c.build);
    EXPECT_EQ(addon::runbz, c.build);
    // The user-dir copy always exists afterwards, valid.
    const std::string user = read(user_file(addon::kRunFileName));
    // Only the accepted format number is looked for, so the check holds for a record that was kept
    // as well as for a new one.
    EXPECT_NE(user.find("QVVER=2312"), std::string::npos) << user;
  }
}

// QVRK=2 would mean build 1, but the unknown format voids the whole record and the result is 0.
// The icon decision is deleted along with it.
TEST_F(BuildChoiceTest, InvalidUserRecordIsReplacedAndIconDecisionRemoved) {
  write(user_file(addon::kRunFileName), "QVRK=2&FCITX=5&QVVER=1");
  write(user_file(addon::kIconDecisionFile), "1");
  EXPECT_EQ(addon::getqvrunbz(1), 0);
  EXPECT_EQ(read(user_file(addon::kRunFileName)), addon::kDefaultRunRecord);
  EXPECT_FALSE(exists(user_file(addon::kIconDecisionFile)));
}

TEST_F(BuildChoiceTest, MissingUserRecordIsCreated) {
  EXPECT_EQ(addon::getqvrunbz(1), 0);
  EXPECT_EQ(read(user_file(addon::kRunFileName)), addon::kDefaultRunRecord);
}

// The build the process reports is recorded so that the next start picks it.
TEST_F(BuildChoiceTest, RunningBuildIsRecordedAndReadBack) {
  struct Case {
    unsigned char reported;
    int chosen;
    const char* record;  // nullptr: nothing written
    int runbz_after;
  };
  // Traced for the first row: build 3 is reported while 0 was chosen, so QVRK=4 (3 + 1) is written
  // and runbz becomes 3. In the last two rows the choice stays as it was and no file appears.
  const Case cases[] = {
      {3, 0, "QVRK=4&FCITX=5&QVVER=2312", 3},
      {1, 2, "QVRK=2&FCITX=5&QVVER=2312", 1},
      {0, 2, nullptr, 2},  // build 0 or an undigited name: never written
      {2, 2, nullptr, 2},  // already the choice
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.reported));
    ::unlink(data_file(addon::kRunFileName).c_str());
    // runbz0 is the build the process reported, runbz the one the add-on chose; setqvrunbz()
    // compares the two.
    addon::runbz0 = c.reported;
    addon::runbz = c.chosen;
    addon::setqvrunbz();
    EXPECT_EQ(addon::runbz, c.runbz_after);
    if (c.record) {
      EXPECT_EQ(read(data_file(addon::kRunFileName)), c.record);
      // The argument selects the copy: 0 reads the data directory, 1 the user's. Reading takes the
      // one off again, so QVRK=4 comes back as build 3.
      EXPECT_EQ(addon::getqvrunbz(0), c.reported);
    } else {
      EXPECT_FALSE(exists(data_file(addon::kRunFileName)));
    }
  }
}

}  // namespace
