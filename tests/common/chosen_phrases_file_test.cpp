// The saved Pinyin choices: what is saved loads back as it was, and a file
// that is cut, damaged or too long is set aside whole while every sound
// line of it is kept.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/chosen_phrases_file.h"
#include "common/dataload.h"
#include "common/encoding.h"
#include "support/temp_home.h"

namespace {

// The saved file holds GB text, two bytes for each Chinese character, so the expected bytes are
// converted from the UTF-8 literals.
std::string gb(const char* utf8) { return utf8_to_gb(utf8); }

std::string line(const std::string& keys, const char* utf8) { return keys + "\t" + gb(utf8) + "\n"; }

// n lines of distinct keys.
std::string lines(std::size_t n) {
  std::string text;
  // The second letter changes fastest: i = 27 gives "kbb". The third leaves the lower case letters
  // once i reaches 676, and such keys would no longer be sound, so n must not go beyond that.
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
  // A sound file is loaded where it stands and not set aside.
  EXPECT_FALSE(exists(main_file() + ".damaged"));
}

TEST_F(ChosenPhrasesFileTest, NoFileIsNoChoice) {
  EXPECT_TRUE(load_chosen_phrases().empty());
  EXPECT_FALSE(exists(main_file()));
}

struct DamagedCase {
  const char* what;
  std::string bytes;
  std::size_t kept;          // sound lines
  // When left out, only the number of kept lines is checked.
  const char* keys = "";     // their keys in order, blank-separated, when it matters
};

std::string keys_of(const std::vector<ChosenPhrase>& choices) {
  std::string keys;
  for (const ChosenPhrase& c : choices) keys += (keys.empty() ? "" : " ") + c.keys;
  return keys;
}

std::string with_cr(std::string lf_lines) {
  std::string out;
  for (char c : lf_lines) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// Every sound line is kept, wherever the damage stands: a bad line is
// passed over, not the lines behind it.
TEST_F(ChosenPhrasesFileTest, ADamagedFileIsSetAsideAndItsSoundLinesKept) {
  const std::string two = line("shuiguo", "说过") + line("nihao", "你好");
  const std::string after = line("xian", "西安");
  // Three bytes are one whole character and the first half of the next.
  const std::string cut_text = gb("这件事").substr(0, 3);
  // Every case must count as damaged, even where no line is lost, as with CR LF ends. The first
  // case keeps four bytes, two whole characters, so only the missing line end gives the cut away.
  // A repeated key counts once: four lines leave 3. The binary strings give their length of 7
  // because they begin with a NUL, which would otherwise end them at once.
  const std::vector<DamagedCase> cases = {
      {"cut inside a line", two + "zhejianshi\t" + gb("这件事").substr(0, 4), 2, "shuiguo nihao"},
      {"cut inside a character", two + "zhejianshi\t" + cut_text + "\n" + after, 3, "shuiguo nihao xian"},
      {"a line without its end", two.substr(0, two.size() - 1), 1, "shuiguo"},
      {"capital letters", two + line("Shi", "是") + after, 3, "shuiguo nihao xian"},
      {"a digit in the keys", line("shi2", "是") + two, 2, "shuiguo nihao"},
      {"ASCII in the text", two + "shi\tshi\n" + after, 3, "shuiguo nihao xian"},
      {"no tab", two + "shi" + gb("是") + "\n" + after, 3, "shuiguo nihao xian"},
      {"an empty line", "\n" + two, 2, "shuiguo nihao"},
      {"keys repeated: the newest stays", two + line("nihao", "拟好") + after, 3, "shuiguo nihao xian"},
      {"keys too long", line(std::string(kChosenKeysMax + 1, 'a'), "啊") + two, 2, "shuiguo nihao"},
      {"text too long", two + line("a", "啊啊啊啊啊啊啊啊啊啊啊啊啊啊啊啊啊啊啊啊啊啊啊啊啊啊啊") + after, 3,
       "shuiguo nihao xian"},
      {"CR LF line ends", with_cr(two + after), 3, "shuiguo nihao xian"},
      {"one CR LF line", with_cr(line("shi", "是")) + two, 3, "shi shuiguo nihao"},
      {"more lines than are kept", lines(kChosenPhrasesKept + 1), kChosenPhrasesKept},
      {"a larger file than ours", lines(kChosenPhrasesKept) + std::string(kChosenFileMax, 'a'),
       kChosenPhrasesKept},
      {"binary bytes", std::string("\0\x01\xff\t\xb0\xa1\n", 7) + two, 2, "shuiguo nihao"},
      {"nothing sound", std::string("\0\x01\xff\t\xb0\xa1\n", 7), 0},
  };
  for (const DamagedCase& c : cases) {
    SCOPED_TRACE(c.what);
    write(main_file(), c.bytes);
    // Loading does the repair itself: it returns the sound lines, moves the file aside and writes
    // the shorter one.
    const std::vector<ChosenPhrase> loaded = load_chosen_phrases();
    EXPECT_EQ(loaded.size(), c.kept) << keys_of(loaded);
    if (*c.keys) {
      EXPECT_EQ(keys_of(loaded), c.keys);
    }
    EXPECT_EQ(read(main_file() + ".damaged"), c.bytes) << "the damaged file is kept whole aside";
    if (c.kept > 0) {
      EXPECT_EQ(parse_chosen_phrases(read(main_file())).choices, loaded) << "its sound part is saved in its place";
      // The rewritten file has to pass the check itself, or the next load would set it aside
      // again.
      EXPECT_TRUE(chosen_phrases_sound(read(main_file())));
    } else {
      // With no sound line there is nothing to save, so no empty file may take the old one's
      // place.
      EXPECT_FALSE(exists(main_file()));
    }
    // Both files go, so that each case has to produce its own.
    std::remove((main_file() + ".damaged").c_str());
    std::remove(main_file().c_str());
  }
}

TEST_F(ChosenPhrasesFileTest, AsManyChoicesAsAreKeptAreSound) {
  const std::string full = lines(kChosenPhrasesKept);
  // The fullest permitted file must also fit the size limit; otherwise the load below would fail
  // for its size and say nothing about the number of lines.
  ASSERT_LE(full.size(), kChosenFileMax);
  write(main_file(), full);
  EXPECT_EQ(load_chosen_phrases().size(), kChosenPhrasesKept);
  EXPECT_EQ(read(main_file()), full);
}

// A restore from the data manager's folder backup leaves a ".bak" that the
// start-up folds in after its check.
TEST_F(ChosenPhrasesFileTest, APendingBackupIsFoldedOnlyWhenSound) {
  write(main_file(), line("shuiguo", "水果"));
  // The first line is sound and the second has neither text nor line end. One bad line is enough
  // to refuse the whole backup, unlike the main file, whose sound lines are kept.
  write(data_file(kChosenPhrasesBackup), line("shuiguo", "说过") + "nihao\t");
  bakwjcl();
  EXPECT_EQ(read(main_file()), line("shuiguo", "水果"));
  // A refused backup does not stay under its name, so it is not tried again at the next start.
  EXPECT_FALSE(exists(data_file(kChosenPhrasesBackup)));

  write(data_file(kChosenPhrasesBackup), line("shuiguo", "说过"));
  bakwjcl();
  // For the same keys the backup's choice replaces the one in the main file.
  EXPECT_EQ(read(main_file()), line("shuiguo", "说过"));
}

}  // namespace
