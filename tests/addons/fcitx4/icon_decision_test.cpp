// The Kylin icon decision: the release date, the decision file and the
// whole choice on recorded systems.
#include "addons/fcitx4/icon_decision.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "addons/shared/addon_fixture.h"
#include "addons/shared/build_choice.h"
#include "common/command_runner.h"

namespace {

using fcitx4_addon::decision_in;
using fcitx4_addon::kIconDecisionFile;
using fcitx4_addon::kylin_release_after_2021;

// The first accepted year is 2022: the last day of 2021 still gives false, and a bare year without
// month and day is enough. Text with no usable number gives false as well, not an error.
TEST(IconDecisionParsers, ReleaseYear) {
  EXPECT_TRUE(kylin_release_after_2021("time=2022-05-01 10:00:00\n"));
  EXPECT_TRUE(kylin_release_after_2021("time=2025\n"));
  EXPECT_FALSE(kylin_release_after_2021("time=2021-12-31\n"));
  EXPECT_FALSE(kylin_release_after_2021("time=2020-01-01\n"));
  EXPECT_FALSE(kylin_release_after_2021("time="));  // five bytes or fewer count as nothing
  EXPECT_FALSE(kylin_release_after_2021(""));
  EXPECT_FALSE(kylin_release_after_2021("time=unknown\n"));
  EXPECT_TRUE(kylin_release_after_2021("time=99999999999999999999\n"));  // no overflow into a small year
}

// The whole number in the text counts, wherever it stands, not its first digit: "icon=10" is read
// as 10 and so gives 0, while "1" and "show the icon: 1" both give 1.
TEST(IconDecisionParsers, DecisionFileText) {
  EXPECT_EQ(decision_in("icon=1--icon no show"), 1);
  EXPECT_EQ(decision_in("icon=0--icon no show"), 0);
  EXPECT_EQ(decision_in("1"), 1);
  EXPECT_EQ(decision_in("show the icon: 1\n"), 1);
  EXPECT_EQ(decision_in("icon=5"), 0);   // 2 and above count as 0
  EXPECT_EQ(decision_in("icon=10"), 0);
  EXPECT_EQ(decision_in("no digit"), 0);
  EXPECT_EQ(decision_in(""), 0);
}

class IconDecisionTest : public AddonTest {
 protected:
  void TearDown() override {
    // The runner is set through a free function and would outlive this fixture, answering commands
    // in later tests, so it is cleared here.
    set_command_runner(nullptr);
    AddonTest::TearDown();
  }
  // Answers one exact command line. Every other command gets nullopt, so the release file of the
  // machine running the test has no influence. A nullopt line plays a system where the command
  // yields nothing.
  void kyinfo_time(std::optional<std::string> line) {
    set_command_runner([line](std::string_view command) -> std::optional<std::string> {
      if (command == "cat /etc/.kyinfo | grep 'time='") return line;
      return std::nullopt;
    });
  }
};

TEST_F(IconDecisionTest, FirstStartOnKylinWritesTheDecisionFile) {
  struct Case {
    const char* name;
    int os;
    std::optional<std::string> time_line;
    int decision;
    // The file is compared as a whole, so it must hold this text with no newline after it.
    const char* file;  // nullptr: no file written
  };
  const Case cases[] = {
      {"Kylin released 2022", addon::kOsKylin, "time=2022-03-01\n", 1, "icon=1--icon no show"},
      {"older Kylin released 2020", addon::kOsKylin, "time=2020-03-01\n", 0, "icon=0--icon no show"},
      {"older Kylin without a release file", addon::kOsKylin, std::nullopt, 0, "icon=0--icon no show"},
      {"newer Kylin, whatever its date", addon::kOsKylinNew, "time=2020-03-01\n", 1, "icon=1--icon no show"},
      {"not Kylin", addon::kOsUos, "time=2022-03-01\n", 0, nullptr},
      {"undetected", addon::kOsOther, "time=2022-03-01\n", 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A file left by the preceding case would decide this one, so each case starts as a first
    // start.
    std::remove(user_file(kIconDecisionFile).c_str());
    kyinfo_time(c.time_line);
    EXPECT_EQ(fcitx4_addon::icon_decision(c.os), c.decision);
    if (c.file) {
      EXPECT_EQ(read(user_file(kIconDecisionFile)), c.file);
    } else {
      EXPECT_FALSE(exists(user_file(kIconDecisionFile)));
    }
  }
}

TEST_F(IconDecisionTest, AnExistingFileDecidesWhateverTheSystem) {
  // Without a file, this release date and both system codes used below would give 1, so the two
  // zeros can only come from the file.
  kyinfo_time("time=2022-03-01\n");
  write(user_file(kIconDecisionFile), "icon=0--icon no show");
  EXPECT_EQ(fcitx4_addon::icon_decision(addon::kOsKylinNew), 0);
  write(user_file(kIconDecisionFile), "icon=5--icon no show");
  EXPECT_EQ(fcitx4_addon::icon_decision(addon::kOsKylinNew), 0);
  write(user_file(kIconDecisionFile), "1");
  EXPECT_EQ(fcitx4_addon::icon_decision(addon::kOsKylin), 1);
  EXPECT_EQ(read(user_file(kIconDecisionFile)), "1");  // a user's file is never rewritten
}

TEST(IconDecision, IconNames) {
  // The result is a C string, so the characters are compared and not the pointers.
  EXPECT_STREQ(fcitx4_addon::icon_for(1), "/usr/share/fcitx/imicon/rurur");
  EXPECT_STREQ(fcitx4_addon::icon_for(0), "rurur");
}

}  // namespace
