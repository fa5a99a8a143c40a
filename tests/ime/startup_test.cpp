/*
 * Checks how a program path and a debug argument become small numbers, and how the FCITX field of
 * the user's qvrunbz.txt ends up in fcitxbz, with 0 as the result when nothing usable is found.
 */
#include "ime/startup.h"

#include <gtest/gtest.h>

#include "common/launch.h"
#include "support/temp_home.h"

namespace {

TEST(Startup, BuildDigitAndDebugLevel) {
  const std::pair<const char*, int> digits[] = {
      {"/opt/x/qvsrfz3", 3}, {"/opt/x/qvsrfz0", 0}, {"/opt/x/qvsrfz", 0},
      {"/opt/x/qvsrfz5", 5}, {"/opt/x/qvsrfz9", 0}, {"", 0}};
  for (auto [path, digit] : digits) EXPECT_EQ(build_digit_of(path), digit) << path;
  EXPECT_EQ(parse_debug_level("dbg1"), 1);
  EXPECT_EQ(parse_debug_level("dbg2"), 2);
  EXPECT_EQ(parse_debug_level("dbg3"), 0);
  EXPECT_EQ(parse_debug_level(nullptr), 0);
}

class FcitxGeneration : public TempHome {};

TEST_F(FcitxGeneration, ReadsOnlyTheFirst20Bytes) {
  const std::pair<const char*, int> cases[] = {
      {"QVRK=0&FCITX=5&QVVER=2312", 5},
      {"QVRK=1&FCITX=1", 1},
      {"QVVER=23120000&FCITX=5", 0},  // the field begins after byte 20
      {"QVRK=0", 0},
  };
  for (auto [text, expect] : cases) {
    write(user_file("qvrunbz.txt"), text);
    // No case expects -1, so a call that left fcitxbz untouched would fail instead of passing on
    // the last case's value.
    fcitxbz = -1;
    getqvrunbz0();
    EXPECT_EQ(fcitxbz, expect) << text;
  }
  ::unlink(user_file("qvrunbz.txt").c_str());
  fcitxbz = -1;
  getqvrunbz0();
  EXPECT_EQ(fcitxbz, 0);
}

}  // namespace
