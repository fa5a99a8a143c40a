// The data manager's Pinyin lookups on the real generated dictionary.
#include <gtest/gtest.h>

#include <string>

#include "common/encoding.h"
#include "datamgr/state.h"
#include "datamgr/tasks/pinyin_lookup.h"
#include "support/temp_home.h"

namespace datamgr {
namespace {

std::string gb(const char* utf8) { return utf8_to_gb(utf8); }

class PinyinLookup : public TempHome {
 protected:
  void SetUp() override {
    TempHome::SetUp();
    if (!use_generated_data()) FAIL() << "no generated data";
    czsize0 = 4 * 1048576;
    ASSERT_TRUE(LoadPYFile(work_));
  }
  PinyinWork work_;
};

struct ReadingCase {
  const char* character;
  const char* first;   // spelling of the first reading
  const char* second;  // of the second ("" for none)
  char filed;          // czpym
};

const ReadingCase kReadings[] = {
    {"中", "zhong", "", 'z'}, {"是", "shi", "", 's'}, {"吃", "chi", "", 'c'},
    {"爱", "ai", "", 'a'},     {"长", "zhang", "chang", 'z'}, {"好", "hao", "", 'h'},
};

TEST_F(PinyinLookup, Readings) {
  for (const ReadingCase& c : kReadings) {
    SCOPED_TRACE(c.character);
    Readings r;
    const std::string ch = gb(c.character);
    EXPECT_EQ(czpym(work_, ch.data(), r), c.filed);
    EXPECT_EQ(r.first, c.first);
    if (*c.second) {
      EXPECT_EQ(r.second, c.second);
    }
  }
  Readings r;
  EXPECT_EQ(getpy(work_, "ab", r), 0);
  EXPECT_EQ(r.codes[0], 0);
  EXPECT_TRUE(r.first.empty());
}

TEST_F(PinyinLookup, FoldedInitials) {
  EXPECT_TRUE(smbj('v', 'z'));
  EXPECT_TRUE(smbj('u', 's'));
  EXPECT_TRUE(smbj('i', 'c'));
  EXPECT_TRUE(smbj('z', 'v'));
  EXPECT_FALSE(smbj('z', 's'));
}

struct PhraseCase {
  const char* text;
  int in_dictionary;  // sopydyhzcz of the whole text
  int longest;        // socz
};

const PhraseCase kPhrases[] = {
    {"中国", 1, 2},
    {"中", 1, 0},  // one character counts as found, but is no phrase start
    {"长城", 1, 2},  // filed under the second reading of 长
    {"长大", 1, 2},  // under the first
    {"中国人民", 1, 4},
    {"中国人民好", 0, 4},
    {"鲸鲸鲸", 0, 0},
};

TEST_F(PinyinLookup, PhrasesAndLongestStart) {
  for (const PhraseCase& c : kPhrases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(sopydyhzcz(work_, gb(c.text)), c.in_dictionary);
    EXPECT_EQ(socz(work_, gb(c.text)), c.longest);
  }
}

TEST_F(PinyinLookup, NoDictionaryFindsNothing) {
  work_.dictionary = "XX" + work_.dictionary.substr(2);
  EXPECT_EQ(sopydyhzcz(work_, gb("中国")), 0);
  EXPECT_EQ(socz(work_, gb("中国人民")), 0);
  work_.dictionary = "PY";  // a header cut short
  EXPECT_EQ(sopydyhzcz(work_, gb("中国")), 0);
}

}  // namespace
}  // namespace datamgr
