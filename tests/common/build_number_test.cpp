/*
 * Checks the conversions between a build index, the QVRK number one above it, and the run record
 * that carries this number as text, and the reading of numbers from a path and a kernel release.
 * Input that names nothing usable gives a fixed fallback, kNoBuildChoice for a build and 0
 * elsewhere, so callers need no separate error result.
 */
#include "common/build_number.h"

#include <gtest/gtest.h>

namespace {

TEST(BuildNumber, QvrkValueStandsForTheBuildBelowIt) {
  for (int build = 0; build < kBuildCount; ++build) {
    EXPECT_EQ(qvrk_for_build(build), build + 1);
    EXPECT_EQ(build_for_qvrk(qvrk_for_build(build)), build);
  }
  // 0 is "no choice"; numbers that name no installed build are no choice too.
  for (int qvrk : {0, 6, 999, -1}) EXPECT_EQ(build_for_qvrk(qvrk), kNoBuildChoice) << qvrk;
  for (int build : {-1, 5, 9}) EXPECT_EQ(qvrk_for_build(build), 0) << build;
}

TEST(BuildNumber, RecordQvrkOnlyAtTheStart) {
  const struct {
    const char* record;
    int qvrk;
  } cases[] = {
      {"QVRK=3&FCITX=5&QVVER=2312", 3},
      {"QVRK=0&FCITX=5&QVVER=2312", 0},
      {"QVRK=12", 12},
      {"QVRK=", 0},                       // five bytes: too short to hold a value
      {"FCITX=5&QVRK=3&QVVER=2312", 0},   // not at the start
      {"qvrk=3&FCITX=5", 0},              // the name is case-sensitive
      {"QVRK=x&FCITX=5", 0},
      {"", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(record_qvrk(c.record), c.qvrk) << c.record;
}

TEST(BuildNumber, RunRecordReadsBack) {
  EXPECT_EQ(run_record(4, 5), "QVRK=4&FCITX=5&QVVER=2312");
  EXPECT_EQ(run_record(0, 1), "QVRK=0&FCITX=1&QVVER=2312");
  // The whole way round: build 2 gives 3, the record begins "QVRK=3&", and reading it gives 3 and
  // then build 2 again.
  for (int build = 0; build < kBuildCount; ++build) {
    EXPECT_EQ(build_for_qvrk(record_qvrk(run_record(qvrk_for_build(build), 5))), build);
  }
}

TEST(BuildNumber, DigitOfExecutablePath) {
  const struct {
    const char* path;
    int digit;
  } cases[] = {
      {"/opt/apps/zud.uduv.ozozo-dezov/files/qvsrfsjgl3", 3},
      {"/opt/apps/zud.uduv.ozozo-dezov/files/qvsrfz5", 5},
      {"/opt/apps/zud.uduv.ozozo-dezov/files/qvsrfz0", 0},
      {"/usr/bin/qvsrfsjgl", 0},
      {"", 0},
  };
  // A path that ends in the digit 0 and one that ends in a letter give the same result.
  for (const auto& c : cases) EXPECT_EQ(build_digit_of(c.path), c.digit) << c.path;
}

TEST(BuildNumber, KernelMajorFromUname) {
  EXPECT_EQ(kernel_major("5.4.18-110-generic\n"), 5);
  EXPECT_EQ(kernel_major("6.18.44-fc\n"), 6);
  EXPECT_EQ(kernel_major("5.4\n"), 0);  // five bytes or fewer count as nothing
  EXPECT_EQ(kernel_major("unknown kernel"), 0);
  // Both numbers are too large for 32 bits, so equal results mean that further digits no longer
  // change the value.
  EXPECT_EQ(leading_number("99999999999999999999"), leading_number("9999999999"));  // no overflow
}

}  // namespace
