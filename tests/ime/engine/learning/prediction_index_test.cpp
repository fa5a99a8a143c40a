// The prediction's index of the hot words and article texts behind the
// sentence memory is rebuilt only when those texts are loaded. Ordinary
// commits teach the dictionaries, the character order lists, the sentence
// memory and the user phrases, none of which the index covers: after them
// the texts are unchanged, their version has not moved (so no rebuild runs
// on the next commit), and the index the process keeps equals one built
// afresh from the region.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "common/articles.h"
#include "common/block_writes.h"
#include "ime/engine/learning/prediction_index.h"
#include "ime/engine/pinyin/pinyin_driver_fixture.h"

namespace {

struct CommitCase {
  const char* name;
  bool wubi;
  // Strings typed one after another, each followed by Escape.
  std::vector<const char*> keys;
};

const CommitCase kCases[] = {
    {"Pinyin: phrases and characters chosen further down, sentences, repeated runs", false,
     {"nihao{Space}", "zhongguoren{Space}", "shi3", "xian2", "women{Space}", "xuexi2", "jintian{Space}tianqi{Space}",
      "hen{Space}hao{Space}", "hen{Space}hao{Space}", "hen{Space}hao{Space}", "lishi3", "gongzuo{Space}", "zg2",
      "bj{Space}", "wenti4"}},
    {"Wubi: duplicate codes chosen further down, phrases, single characters in a row", true,
     {"wqiy2", "wqiy2", "vbg ", "wqiyvbg ", "az2", "ggll", "vbg,", "wqiy ", "wqiy ", "wqiy "}},
};

class TextsIndexAcrossCommits : public PinyinTyping {
 protected:
  static char* region(const DataBlockLock& lock) { return lock.get() + lmmem0.sentmem_off; }

  // Some texts behind the memory, so that the index has places to keep.
  static void put_texts() {
    DataBlockLock lock(kCallerKeyEntry);
    ASSERT_TRUE(lock);
    std::string texts;
    for (int i = 0; i < 200; ++i) texts += utf8_to_gb("你好中国人，今天天气很好。我们学习经验 ok ");
    ASSERT_LT(kCorpusOff + texts.size(), lmmem0.sentmem_len);
    std::memcpy(region(lock) + kCorpusOff, texts.data(), texts.size());
    note_article_texts_written();
  }

  static std::string texts_now() {
    DataBlockLock lock(kCallerKeyEntry);
    return std::string(region(lock) + kCorpusOff, lmmem0.sentmem_len - kCorpusOff);
  }
};

TEST_F(TextsIndexAcrossCommits, OrdinaryCommitsLeaveTheTextsAndTheirIndexAlone) {
  for (const CommitCase& c : kCases) {
    SCOPED_TRACE(c.name);
    if (c.wubi) {
      szsj1.pinyin_mode = 0;
      ASSERT_EQ(lmloadwj(), 1);
      start_typing();
    }
    put_texts();
    const std::string texts = texts_now();
    const std::uint64_t version = article_texts_version();
    std::string committed;
    for (const char* keys : c.keys) {
      committed += type(keys);
      lumokey(0xFF1B);
    }
    EXPECT_FALSE(committed.empty());
    EXPECT_EQ(article_texts_version(), version) << "a commit counted as a load of the texts";
    EXPECT_TRUE(texts_now() == texts) << "a commit wrote into the texts";

    DataBlockLock lock(kCallerKeyEntry);
    ArticlePositions& kept = article_positions();
    kept.refresh(region(lock), lmmem0.sentmem_len);
    ArticlePositions fresh;
    fresh.refresh(region(lock), lmmem0.sentmem_len);
    std::size_t places = 0;
    for (std::uint32_t code = 0; code < 0x10000; ++code) {
      const auto k = static_cast<std::uint16_t>(code);
      ASSERT_TRUE(std::equal(kept.begin(k), kept.end(k), fresh.begin(k), fresh.end(k))) << "character " << code;
      places += static_cast<std::size_t>(fresh.end(k) - fresh.begin(k));
    }
    EXPECT_GE(places, 3800u);  // 19 characters in each of 200 copies
  }
}

// A load of the texts still counts, and the index follows the new texts.
TEST_F(TextsIndexAcrossCommits, ATextLoadIsFollowed) {
  DataBlockLock lock(kCallerKeyEntry);
  char* r = region(lock);
  ArticlePositions& kept = article_positions();
  kept.refresh(r, lmmem0.sentmem_len);
  const std::string character = utf8_to_gb("鑫");
  const std::uint16_t code = static_cast<std::uint16_t>(static_cast<unsigned char>(character[0]) |
                                                        static_cast<unsigned char>(character[1]) << 8);
  const std::uint64_t version = article_texts_version();
  constexpr std::uint32_t kAt = kCorpusOff + 1000;
  std::memset(r + kAt - 2, ' ', 6);
  std::memcpy(r + kAt, character.data(), 2);
  note_article_texts_written();
  EXPECT_GT(article_texts_version(), version);
  kept.refresh(r, lmmem0.sentmem_len);
  EXPECT_NE(std::find(kept.begin(code), kept.end(code), kAt), kept.end(code));
  ArticlePositions fresh;
  fresh.refresh(r, lmmem0.sentmem_len);
  EXPECT_TRUE(std::equal(kept.begin(code), kept.end(code), fresh.begin(code), fresh.end(code)));
}

}  // namespace
