// The build number travels through "qvrunbz.txt" between the add-on's
// starter and the data manager in one encoding: whatever one side writes
// for a build, the other reads as that build.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "addons/shared/addon_state.h"
#include "addons/shared/build_choice.h"
#include "common/build_number.h"
#include "common/command_runner.h"
#include "common/launch.h"
#include "datamgr/system_detection.h"
#include "support/temp_home.h"

namespace {

class BuildNumberRoundTrip : public TempHome {
 protected:
  void SetUp() override {
    TempHome::SetUp();
    addon::reset_addon_state();
    // An undetected system with an unknown kernel: only the records decide.
    set_command_runner([](std::string_view) -> std::optional<std::string> { return std::nullopt; });
  }
  void TearDown() override {
    set_command_runner(nullptr);
    TempHome::TearDown();
  }
  int datamgr_build_from_user_record() {
    char bytes[datamgr::kRunRecordRead];
    const std::string record = read(user_file(kRunFileName));
    const std::size_t n = record.copy(bytes, sizeof bytes);
    return datamgr::run_record_facts(std::string_view(bytes, n)).build;
  }
};

TEST_F(BuildNumberRoundTrip, ForcedChoiceMeansTheSameBuildToBoth) {
  for (int build = 0; build <= 2; ++build) {
    SCOPED_TRACE(build);
    write(user_file(kRunFileName), run_record(qvrk_for_build(build), 5));
    EXPECT_EQ(addon::choose_build(), build);
    EXPECT_EQ(datamgr_build_from_user_record(), build);
    EXPECT_EQ(datamgr::getrunbz(), build);  // the test program's name has no digit
  }
  // The default record is "no choice" for both.
  write(user_file(kRunFileName), addon::kDefaultRunRecord);
  EXPECT_EQ(datamgr_build_from_user_record(), 0);
  EXPECT_EQ(addon::choose_build(), 0);
}

TEST_F(BuildNumberRoundTrip, RecordedRunningBuildReadsBackOnBothSides) {
  for (int build = 1; build < kBuildCount; ++build) {
    SCOPED_TRACE(build);
    addon::runbz = 0;
    addon::runbz0 = static_cast<unsigned char>(build);
    addon::setqvrunbz();
    const std::string record = read(data_file(kRunFileName));
    EXPECT_EQ(addon::getqvrunbz(0), build);
    EXPECT_EQ(datamgr::run_record_facts(record.substr(0, datamgr::kRunRecordRead)).build, build);
  }
}

}  // namespace
