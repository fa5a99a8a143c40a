// The saved Pinyin choices: what is saved loads back as it was, and a file
// that is cut, damaged or too long is set aside whole while the choices
// before the damage are kept.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/chosen_phrases_file.h"
#include "common/dataload.h"
#include "common/encoding.h"
#include "support/temp_home.h"

namespace {

std::string gb(const char* utf8) { return utf8_to_gb(utf8); }

std::string line(const std::string& keys, const char* utf8) { return keys + "\t" + gb(utf8) + "\n"; }

// n lines of distinct keys.
std::string lines(std::size_t n) {
  std::string text;
  for (std::size_t i = 0; i < n; ++i)
    text += line({'k', static_cast<char>('a' + i % 26), static_cast<char>('a' + i / 26)}, "说过");
  return text;
}

class ChosenPhrasesFileTest : public TempHome {
 protected:
  std::string main_file() const { return data_file(kChosenPhrasesFile); }
};

TEST_F(ChosenPhrasesFileTest, WhatIsSavedLoadsBackInItsOrder) {
  const std::vector<ChosenPhrase> choices = {
      {"shuiguo", gb("说过")}, {"xi'an", gb("西安")}, {"u;", gb("双")}, {"zhejianshi", gb("这件事")}};
  ASSERT_TRUE(save_chosen_phrases(choices));
  EXPECT_EQ(read(main_file()), line("shuiguo", "说过") + line("xi'an", "西安") + line("u;", "双") +
                                   line("zhejianshi", "这件事"));
  EXPECT_EQ(load_chosen_phrases(), choices);
  EXPECT_FALSE(exists(main_file() + ".damaged"));
}

TEST_F(ChosenPhrasesFileTest, NoFileIsNoChoice) {
  EXPECT_TRUE(load_chosen_phrases().empty());
  EXPECT_FALSE(exists(main_file()));
}

struct DamagedCase {
  const char* what;
  std::string bytes;
  std::size_t kept;  // whole lines before the damage
};

TEST_F(ChosenPhrasesFileTest, ADamagedFileIsSetAsideAndItsSoundLinesKept) {
  const std::string two = line("shuiguo", "说过") + line("nihao", "你好");
  const std::string cut_text = gb("这件事").substr(0, 3);
  const std::vector<DamagedCase> cases = {
      {"cut inside a line", two + "zhejianshi\t" + gb("这件事").substr(0, 4), 2},
      {"cut inside a character", two + "zhejianshi\t" + cut_text + "\n", 2},
      {"a line without its end", two.substr(0, two.size() - 1), 1},
      {"capital letters", two + line("Shi", "是"), 2},
      {"a digit in the keys", line("shi2", "是") + two, 0},
      {"ASCII in the text", two + "shi\tshi\n", 2},
      {"no tab", two + "shi" + gb("是") + "\n", 2},
      {"keys repeated", two + line("nihao", "拟好"), 2},
      {"keys too long", line(std::string(kChosenKeysMax + 1, 'a'), "啊"), 0},
      {"text too long", two + line("a", "啊啊啊啊啊啊啊啊啊啊啊啊啊啊啊啊啊啊啊啊啊啊啊啊啊啊啊"), 2},
      {"more lines than are kept", lines(kChosenPhrasesKept + 1), kChosenPhrasesKept},
      {"a larger file than ours", lines(kChosenPhrasesKept) + std::string(kChosenFileMax, 'a'),
       kChosenPhrasesKept},
      {"binary bytes", std::string("\0\x01\xff\t\xb0\xa1\n", 7), 0},
  };
  for (const DamagedCase& c : cases) {
    SCOPED_TRACE(c.what);
    write(main_file(), c.bytes);
    const std::vector<ChosenPhrase> loaded = load_chosen_phrases();
    ASSERT_EQ(loaded.size(), c.kept);
    EXPECT_EQ(read(main_file() + ".damaged"), c.bytes) << "the damaged file is kept whole aside";
    if (c.kept > 0) {
      EXPECT_EQ(parse_chosen_phrases(read(main_file())).choices, loaded) << "its sound part is saved in its place";
      EXPECT_TRUE(chosen_phrases_sound(read(main_file())));
    } else {
      EXPECT_FALSE(exists(main_file()));
    }
    std::remove((main_file() + ".damaged").c_str());
    std::remove(main_file().c_str());
  }
}

TEST_F(ChosenPhrasesFileTest, AsManyChoicesAsAreKeptAreSound) {
  const std::string full = lines(kChosenPhrasesKept);
  ASSERT_LE(full.size(), kChosenFileMax);
  write(main_file(), full);
  EXPECT_EQ(load_chosen_phrases().size(), kChosenPhrasesKept);
  EXPECT_EQ(read(main_file()), full);
}

// A restore from the data manager's folder backup leaves a ".bak" that the
// start-up folds in after its check.
TEST_F(ChosenPhrasesFileTest, APendingBackupIsFoldedOnlyWhenSound) {
  write(main_file(), line("shuiguo", "水果"));
  write(data_file(kChosenPhrasesBackup), line("shuiguo", "说过") + "nihao\t");
  bakwjcl();
  EXPECT_EQ(read(main_file()), line("shuiguo", "水果"));
  EXPECT_FALSE(exists(data_file(kChosenPhrasesBackup)));

  write(data_file(kChosenPhrasesBackup), line("shuiguo", "说过"));
  bakwjcl();
  EXPECT_EQ(read(main_file()), line("shuiguo", "说过"));
}

}  // namespace
