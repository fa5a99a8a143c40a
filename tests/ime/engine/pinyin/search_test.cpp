// Grading, ranked insertion, single characters and the phrase search.
#include "ime/engine/pinyin/pinyin_fixture.h"

#include "common/block_writes.h"

#include "ime/engine/pinyin/phrase_grade.h"
#include "ime/engine/pinyin/single_characters.h"

namespace {

using PinyinSearch = PinyinFixture;

TEST_F(PinyinSearch, GradesRankCompletePhrasesAbovePartialOnes) {
  std::strcpy(inbuf1, "v4g2");
  inkey1 = 4;
  lumo.key_count = 8;
  // Complete: w + 6 letters*... + 1000 base, then + 1000 per typed letter.
  EXPECT_EQ(getczdj(2, 2, 2, 100, 0), 100 + 6 * 4 + 1000 + 4000);
  EXPECT_EQ(getczdj(2, 2, 2, 100, 1), 100 + 500 + 6 * 4 + 1000 + 4000) << "recent phrases +500";
  EXPECT_LE(getczdj(1, 1, 1, 100, 0), 1000) << "a partial phrase stays at 1000 or below";
  // Bytes after the code string are not typed letters, however many keys n says.
  std::memcpy(inbuf1 + 5, "xxxx", 4);
  EXPECT_EQ(getczdj(4, 2, 2, 100, 0), getczdj(2, 2, 2, 100, 0) + 8);
  lumo.key_count = 4;
  std::strcpy(inbuf1, "z?g?r?m?");
  inkey1 = 8;
  EXPECT_EQ(cz23px(4, 2), 768);
  EXPECT_EQ(cz23px(3, 3), 0);
  EXPECT_EQ(cz23px(5, 2), 0) << "n is not the key count";
}

TEST_F(PinyinSearch, InsertionKeepsPrioritiesSortedAndAligned) {
  clear_candidates();
  EXPECT_GT(pyczaddout(hzcbuf, gb("中国").c_str(), 500, 1), 0);
  EXPECT_GT(pyczaddout(hzcbuf, gb("中共").c_str(), 300, 1), 0);
  EXPECT_GT(pyczaddout(hzcbuf, gb("种过").c_str(), 400, 1), 0);
  EXPECT_GT(pyczaddout(hzcbuf, gb("重过").c_str(), 400, 1), 0);
  EXPECT_EQ(candidates(), (std::vector<std::string>{"中国", "种过", "重过", "中共"})) << "equal goes behind";
  EXPECT_EQ(priorities(), (std::vector<int>{500, 400, 400, 300}));
  EXPECT_EQ(pyczaddout(hzcbuf, gb("中共").c_str(), 900, 1), 0) << "type 1 leaves a listed phrase";
  EXPECT_EQ(candidates().back(), "中共");
  EXPECT_EQ(pyczaddout(hzcbuf, gb("中共").c_str(), 450, 3), 0) << "type 3 moves it";
  EXPECT_EQ(candidates(), (std::vector<std::string>{"中国", "中共", "种过", "重过"}));
  EXPECT_EQ(priorities(), (std::vector<int>{500, 451, 400, 400}));

  // Putting a phrase first keeps each priority with its item.
  addfistcz(gb("种过").c_str());
  EXPECT_EQ(candidates(), (std::vector<std::string>{"种过", "中共", "重过"}));
  EXPECT_EQ(priorities(), (std::vector<int>{500, 451, 400}));
  addfistcz(gb("中心").c_str());
  EXPECT_EQ(candidates(), (std::vector<std::string>{"中心", "中共", "重过"}));
  EXPECT_EQ(priorities().size(), 3u);

  pyczplclea(1001);
  datbuf1[0] = 1001;
  EXPECT_EQ(pyczaddout(hzcbuf, gb("仲裁").c_str(), 1, 1), kInsertRefused);
}

TEST_F(PinyinSearch, SingleCharactersComeRecentFrequentGb2312ThenGbk) {
  const std::string recent = gb("先县");
  char* mru = base() + lmmem0.hzbs_off + kSyllableMruAt;
  std::memcpy(mru, "xm", 2);
  std::memcpy(mru + 2, recent.data(), 4);
  const std::string frequent = gb("线现先");
  std::memcpy(base() + lmmem0.hzbs_off + kFrequentCharsAt, frequent.data(), frequent.size());
  const std::string gb2312 = gb("鲜县显中");
  lmmem0.gbchars_len = static_cast<std::uint32_t>(gb2312.size());
  std::memcpy(base() + lmmem0.gbchars_off, gb2312.data(), gb2312.size());
  const std::string gbk = gb("國险");
  lmmem0.gbkchars_len = static_cast<std::uint32_t>(gbk.size());
  std::memcpy(base() + lmmem0.gbkchars_off, gbk.data(), gbk.size());

  EXPECT_EQ(search("xian").at(0), "先");
  std::vector<std::string> listed = search("xian");
  listed.resize(std::min<std::size_t>(listed.size(), 7));
  EXPECT_EQ(listed, (std::vector<std::string>{"先", "县", "线", "现", "鲜", "显", "险"}));
  xghbh = 1;  // a filter skips the recent and frequent characters
  clear_candidates();
  std::strcpy(inbuf1, "xm");
  EXPECT_EQ(pydzk(base(), &lmmem0, 0, nullptr), 4);
  EXPECT_EQ(candidates(), (std::vector<std::string>{"鲜", "县", "显", "险"}));
}

// A composed sentence asks only the first character of a lone syllable,
// found without listing the others: it must be the one the listing puts
// first, whichever list holds it, for a whole syllable and an initial.
TEST_F(PinyinSearch, FirstListedCharacterIsTheFirstOfTheListing) {
  struct Case {
    const char* name;
    std::string recent;  // the two slots of the syllable's recent record
    const char* frequent;
    const char* gb2312;
    const char* gbk;
    const char* first;  // for the whole syllable
  };
  const Case cases[] = {
      {"a recent character", gb("县先"), "线现", "鲜显", "险", "县"},
      {"the second recent slot", std::string(2, '\0') + gb("先"), "线现", "鲜显", "险", "先"},
      {"a frequent character", std::string(4, '\0'), "中线现", "鲜显", "险", "线"},
      {"the GB2312 list", std::string(4, '\0'), "中国", "中鲜显", "险", "鲜"},
      {"the GBK list", std::string(4, '\0'), "中国", "中", "國险", "险"},
      {"no character reads so", std::string(4, '\0'), "中国", "中", "國", ""},
  };
  pycode1(code_of(gb("先")), reading_table(base()));
  const std::string syllable(pybm1, 2);
  const std::string initial{syllable[0], kWildcard};
  for (const Case& c : cases) {
    char* recent = base() + lmmem0.hzbs_off + kSyllableMruAt;
    std::memcpy(recent, syllable.data(), 2);
    std::memcpy(recent + 2, c.recent.data(), 4);
    const std::string frequent = gb(c.frequent);
    std::memset(base() + lmmem0.hzbs_off + kFrequentCharsAt, 0, kFrequentCharsScanned);
    std::memcpy(base() + lmmem0.hzbs_off + kFrequentCharsAt, frequent.data(), frequent.size());
    const std::string gb2312 = gb(c.gb2312);
    lmmem0.gbchars_len = static_cast<std::uint32_t>(gb2312.size());
    std::memcpy(base() + lmmem0.gbchars_off, gb2312.data(), gb2312.size());
    const std::string gbk = gb(c.gbk);
    lmmem0.gbkchars_len = static_cast<std::uint32_t>(gbk.size());
    std::memcpy(base() + lmmem0.gbkchars_off, gbk.data(), gbk.size());
    note_block_written();  // the kept answers of the lists are stale now
    for (const std::string& code : {syllable, initial}) {
      clear_candidates();
      std::memcpy(inbuf1, code.data(), 2);
      inbuf1[2] = '\0';
      xghbh = 0;
      const std::string found = first_listed_character(base(), &lmmem0);
      clear_candidates();
      const int listed = pydzk(base(), &lmmem0, 0, nullptr);
      const std::string expected = listed > 0 ? gb(candidates().at(0).c_str()) : std::string();
      EXPECT_EQ(found, expected) << c.name << (code == initial ? ", the initial" : ", the syllable");
      if (code == syllable) {
        EXPECT_EQ(found, gb(c.first)) << c.name;
      }
    }
  }
}

TEST_F(PinyinSearch, AGbkTrailByteNeverStartsAPhantomPhrase) {
  // 丗 is 0x81 0x44: its trail byte is below 0x80. Only the whole
  // three-character entry exists, so "zhongguo" finds nothing in it.
  const std::string phrase = std::string("\x81\x44", 2) + gb("中国");
  set_dictionary({{'v', "", 100, phrase}});
  EXPECT_TRUE(search("zhongguo").empty());
  set_dictionary({{'v', "中国", 100}});
  EXPECT_EQ(search("zhongguo"), (std::vector<std::string>{"中国"}));
}

TEST_F(PinyinSearch, ZeroInitialPhrasesAreFoundUnderEitherFiling) {
  set_dictionary({{'a', "安全", 100}});  // as the learning files it
  EXPECT_EQ(search("anquan").at(0), "安全");
  set_dictionary({{'o', "安全", 100}});  // as the shipped dictionary files it
  EXPECT_EQ(search("anquan").at(0), "安全");
  set_dictionary({{'e', "恩爱", 100}});
  EXPECT_EQ(search("enai").at(0), "恩爱");
}

TEST_F(PinyinSearch, InitialsOnlyAndFuzzyBuckets) {
  set_dictionary({{'v', "中国", 200}, {'z', "资格", 100}, {'i', "吃藕", 100}});
  EXPECT_EQ(search("zg"), (std::vector<std::string>{"中国", "资格"}));
  EXPECT_EQ(search("chiou").at(0), "吃藕");
  EXPECT_TRUE(search("zongguo").empty());
  szsj1.fuzzy_z_zh = 1;
  EXPECT_EQ(search("zongguo"), (std::vector<std::string>{"中国"}));
}

class PinyinMemorySearch : public PinyinFixture {
 protected:
  char* sentences() { return base() + lmmem0.sentmem_off; }
  char* extended() { return base() + lmmem0.kzck_off + kExtendedFileAt; }

  // An extended file of letter `letter` with one plain section for
  // `section` holding `words`.
  void set_extended(char letter, char section, const std::string& words) {
    char* header = extended();
    std::memset(header, 0, 120);
    header[0] = header[116] = letter;
    std::memcpy(header + 1, "CKZ", 3);
    std::memcpy(header + 117, "CKZ", 3);
    std::string body = std::string(1, section) + " " + words;
    const std::uint32_t start = 120;
    const std::uint32_t end = start + static_cast<std::uint32_t>(body.size());
    for (int i = 0; i <= 26; ++i) {
      const std::uint32_t at = i <= section - 'a' ? start : end;
      std::memcpy(header + 4 + 4 * i, &at, 4);
    }
    std::memcpy(header + start, body.data(), body.size());
  }
};

TEST_F(PinyinMemorySearch, SentenceMemoryMatchesGetTheirGrade) {
  const std::string memory = gb("我们去中国旅行 ");
  std::memcpy(sentences(), memory.data(), memory.size());
  search("zhongguo");
  EXPECT_EQ(candidates(), (std::vector<std::string>{"中国"}));
  EXPECT_EQ(priorities(), (std::vector<int>{801})) << "two syllables with typed finals";
  search("zg");
  EXPECT_TRUE(candidates().empty()) << "untyped finals search nothing";
}

TEST_F(PinyinMemorySearch, ExtendedFileSectionsAreReadWithinTheFile) {
  lumo.keys[0] = 'z';
  set_extended('z', 'g', gb("中国梦 中国 "));
  search("zhongguomeng");
  EXPECT_EQ(candidates(), (std::vector<std::string>{"中国梦"}));
  EXPECT_EQ(priorities(), (std::vector<int>{1132})) << "three syllables in the extended file";

  // A section that would end beyond the file's own end is not read.
  set_extended('z', 'g', gb("中国梦 "));
  const std::uint32_t short_end = 125;
  std::memcpy(extended() + 4 + 4 * 26, &short_end, 4);
  search("zhongguomeng");
  EXPECT_TRUE(candidates().empty());
}

}  // namespace
