/*
 * Checks that the work buffer's size follows from the dictionary file sizes, first passed in
 * directly and then taken from files in a temporary home, and that the base font size read from
 * the settings falls back to 12.
 */
#include "datamgr/work_buffer.h"

#include <gtest/gtest.h>

#include <string>

#include "datamgr/entry.h"
#include "datamgr/state.h"
#include "support/temp_home.h"

namespace datamgr {
namespace {

TEST(WorkBuffer, SizeFromTheLargerDictionary) {
  const struct {
    const char* name;
    DictionarySizes sizes;
    // The dictionary part is twice the larger size but at least 1048576: 2 * 200000 = 400000 is
    // raised to that, and adding 480512 gives 1529088.
    long total;
  } cases[] = {
      {"no dictionaries", {}, 1529088},
      {"3 MB Wubi", {3000000, -1, -1, -1}, 2 * 3000000 + 480512},
      {"Pinyin larger", {600000, -1, 800000, -1}, 2 * 800000 + 480512},
      {"tiny data-dir copy: install dir counts", {4999, 2000000, -1, -1}, 2 * 2000000 + 480512},
      {"real data-dir copy: install dir ignored", {5000, 2000000, -1, -1}, 1529088},
      {"small dictionaries: at least 1 MiB", {100000, -1, 200000, -1}, 1529088},
  };
  for (const auto& c : cases) {
    const WorkBufferSize size = work_buffer_size(c.sizes);
    EXPECT_EQ(size.total, c.total) << c.name;
    EXPECT_EQ(size.czsize, c.total - 480512) << c.name;
  }
}

class StartFiles : public TempHome {};

TEST_F(StartFiles, MeasuredFromTheFiles) {
  write(data_file("lumocyzk.zvd"), std::string(600000, 'x'));
  write(install_file("lumopyck.zvd"), std::string(700000, 'x'));  // the data dir has none
  // This call also sets czsize0 and dhzsize, so it has to come before the checks on them.
  EXPECT_EQ(getmemwjcd(), 2 * 700000 + 480512);
  EXPECT_EQ(czsize0, 2 * 700000);
  EXPECT_EQ(dhzsize, 65536);
}

TEST_F(StartFiles, BaseFontFromTheSettings) {
  EXPECT_EQ(settings_font_size(), 12);  // no settings file
  std::string settings(200, '\0');
  settings[51] = 14;
  write(data_file("lmszsj43.zvd"), settings);
  EXPECT_EQ(settings_font_size(), 14);
  // A value of 15 gives the default 12 and is not clamped to 14.
  settings[51] = 15;
  write(data_file("lmszsj43.zvd"), settings);
  EXPECT_EQ(settings_font_size(), 12);
  // Offset 51 still lies within the 100 bytes kept, so this case is about the file's length, not a
  // missing byte.
  settings[51] = 9;
  write(data_file("lmszsj43.zvd"), settings.substr(0, 100));  // 100 bytes are too few
  EXPECT_EQ(settings_font_size(), 12);
  // The short copy is still in the data dir here.
  write(install_file("lmszsj43.zvd"), settings);  // only the data dir counts
  EXPECT_EQ(settings_font_size(), 12);
}

}  // namespace
}  // namespace datamgr
