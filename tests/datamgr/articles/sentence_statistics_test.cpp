// The statistics of one document: the two count lists, the sentence split
// into dictionary phrases and pairs (on the real generated Pinyin
// dictionary), and the document's index record.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "common/encoding.h"
#include "datamgr/articles/article_index.h"
#include "datamgr/articles/document_record.h"
#include "datamgr/articles/phrase_index.h"
#include "datamgr/articles/sentence_statistics.h"
#include "datamgr/state.h"
#include "support/temp_home.h"

namespace datamgr {
namespace {

std::string gb(const char* utf8) { return utf8_to_gb(utf8); }

using Listed = std::vector<std::pair<std::string, int>>;  // UTF-8 phrase, count

// Keeps the list's order, so comparing the result checks positions as well as counts. The
// conversion to UTF-8 lets the tables below be written as plain literals.
Listed listed(const CountList& list) {
  Listed out;
  for (const CountEntry& e : list.entries()) out.emplace_back(gb_to_utf8(e.phrase), e.count);
  return out;
}

struct ListCase {
  const char* name;
  std::vector<const char*> added;  // in this order
  Listed expected;
};

// Traced for the row with seven adds: 发展 reaches 2 and moves to the front, 银行 reaches 2 and stops
// behind it, then reaches 3 and passes it. 中国 and 人民 slide back without changing places.
const ListCase kListCases[] = {
    {"new phrases are appended with the count 1", {"中国", "人民", "银行"}, {{"中国", 1}, {"人民", 1}, {"银行", 1}}},
    {"a phrase counted up overtakes the smaller counts in front of it",
     {"中国", "人民", "银行", "银行"},
     {{"银行", 2}, {"中国", 1}, {"人民", 1}}},
    {"equal counts keep their order: the one counted up stops behind its equal",
     {"中国", "人民", "人民", "中国"},
     {{"人民", 2}, {"中国", 2}}},
    {"the passed entries keep their order",
     {"中国", "人民", "银行", "发展", "发展", "银行", "银行"},
     {{"银行", 3}, {"发展", 2}, {"中国", 1}, {"人民", 1}}},
    {"one character is never counted", {"中", "中国", "中"}, {{"中国", 1}}},
    {"a phrase is matched whole, not as the end of a longer one",
     {"中国人民", "人民", "人民"},
     {{"人民", 2}, {"中国人民", 1}}},
};

TEST(CountList, Updates) {
  for (const ListCase& c : kListCases) {
    SCOPED_TRACE(c.name);
    CountList list(kPhraseListFrozen);
    for (const char* p : c.added) list.add(gb(p));
    EXPECT_EQ(listed(list), c.expected);
  }
}

TEST(CountList, CountStopsAt99999) {
  CountList list(kPhraseListFrozen);
  const std::string phrase = gb("中国");
  // One add more than the cap in the test's name, so the count has to stop instead of growing to
  // six digits.
  for (int i = 0; i < 100000; ++i) list.add(phrase);
  ASSERT_EQ(list.entries().size(), 1u);
  EXPECT_EQ(list.entries()[0].count, kCountMax);
  list.add(phrase);
  EXPECT_EQ(list.entries()[0].count, kCountMax);
}

// Distinct two-character GB phrases.
std::string phrase_number(int i) {
  // 94 second bytes times 40 first bytes give 3760 different first characters before the second
  // character changes. Number 93 is B0 FE B0 A1 and number 94 is B1 A1 B0 A1.
  std::string p;
  p += static_cast<char>(0xB0 + i / 94 % 40);
  p += static_cast<char>(0xA1 + i % 94);
  p += static_cast<char>(0xB0 + i / 3760);
  p += '\xA1';
  return p;
}

TEST(CountList, FullListDropsNewPhrasesButCountsItsOwn) {
  CountList list(kPhraseListFrozen);
  int i = 0;
  while (list.bytes() + 9 <= kCountListMax) list.add(phrase_number(i++));
  // The loop ends when another 9-byte entry would pass kCountListMax, so i is now the first number
  // that was never added.
  const std::size_t full = list.bytes();
  list.add(phrase_number(i));  // would pass the limit
  EXPECT_EQ(list.bytes(), full);
  EXPECT_FALSE(list.contains(phrase_number(i)));
  // A phrase already listed needs no new entry, so it still counts up. Every other count is 1,
  // hence its 2 takes it to the front.
  list.add(phrase_number(5));
  EXPECT_EQ(list.entries()[0].phrase, phrase_number(5));
  EXPECT_EQ(list.entries()[0].count, 2);
}

TEST(CountList, FrozenListNoLongerChanges) {
  // A list frozen at a small size: once it holds that much, nothing moves.
  CountList list(27);
  // An entry takes the phrase's four bytes and five more, so the third add brings the list to
  // exactly its freeze size of 27. The two adds that follow, one of a listed phrase and one of a
  // new one, meet a frozen list.
  for (int i = 0; i < 3; ++i) list.add(phrase_number(i));  // 3 x 9 bytes
  list.add(phrase_number(2));
  list.add(phrase_number(3));
  EXPECT_EQ(list.entries().size(), 3u);
  EXPECT_EQ(list.entries()[2].count, 1);
}

// Loads the generated dictionary into a temporary home for each test. index_ is a pointer because
// it can be built only after LoadPYFile has filled work_; as the later member it is also destroyed
// first.
class Statistics : public TempHome {
 protected:
  void SetUp() override {
    TempHome::SetUp();
    // FAIL returns from SetUp, and gtest then skips the test body, so no test runs with a null
    // index_.
    if (!use_generated_data()) FAIL() << "no generated data";
    czsize0 = 4 * 1048576;
    ASSERT_TRUE(LoadPYFile(work_));
    index_ = std::make_unique<PhraseIndex>(work_);
  }
  PinyinWork work_;
  std::unique_ptr<PhraseIndex> index_;
};

// Uses the dictionary scan socz as the reference: at each character the index has to find the same
// longest phrase. The step is 2 because every character here takes two GB bytes, and 丂丂 covers
// places where no phrase starts.
TEST_F(Statistics, PhraseIndexAnswersLikeTheDictionaryScan) {
  const std::string text = gb("我们今天在中国人民银行学习社会主义经济发展的经验共产党员你好世界丂丂长城");
  for (std::size_t p = 0; p + 1 < text.size(); p += 2) {
    const std::string rest = text.substr(p);
    EXPECT_EQ(index_->longest(rest), socz(work_, rest)) << "at " << p / 2;
  }
  EXPECT_TRUE(index_->contains(gb("社会主义")));
  // The beginning of a longer phrase does not count as a phrase itself.
  EXPECT_FALSE(index_->contains(gb("社会主")));
  EXPECT_FALSE(index_->contains(gb("中")));
}

struct SentenceCase {
  const char* name;
  std::vector<const char*> sentences;
  Listed phrases;
  Listed pairs;
};

// Neighbours of 2 and 3 characters join into a pair of 5, while 2 and 4 would make 6 and give
// none. In the last row 共产党 leads after the second sentence, but 我们 reaches 3 first in the third,
// so it is listed first.
const SentenceCase kSentences[] = {
    {"characters that start no phrase add nothing", {"丂丂丂丂"}, {}, {}},
    {"phrases of 2 and 4 characters make no pair", {"我们社会主义"}, {{"我们", 1}, {"社会主义", 1}}, {}},
    {"phrases of 2 and 3 characters make a 5-character pair",
     {"我们共产党"},
     {{"我们", 1}, {"共产党", 1}},
     {{"我们共产党", 1}}},
    {"a character without a phrase separates phrases",
     {"我们丂共产党"},
     {{"我们", 1}, {"共产党", 1}},
     {}},
    {"counts add up over the sentences",
     {"我们共产党", "共产党我们", "我们共产党"},
     {{"我们", 3}, {"共产党", 3}},
     {{"我们共产党", 2}, {"共产党我们", 1}}},
};

TEST_F(Statistics, Sentences) {
  for (const SentenceCase& c : kSentences) {
    SCOPED_TRACE(c.name);
    // Fresh lists for each case, since yjtj1 adds to what the lists already hold.
    DocumentLists lists;
    for (const char* s : c.sentences) yjtj1(*index_, gb(s), lists);
    EXPECT_EQ(listed(lists.phrases), c.phrases);
    EXPECT_EQ(listed(lists.pairs), c.pairs);
  }
}

// 共产党我们 occurs once as a pair and is therefore missing from the record, while 我们共产党 with its count
// of 2 opens it. Single phrases are written even with the count 1.
TEST_F(Statistics, RecordHoldsRepeatedPairsThenEveryPhrase) {
  DocumentLists lists;
  for (const char* s : {"我们共产党", "我们共产党", "共产党我们", "中国人民", "发展经济"}) yjtj1(*index_, gb(s), lists);
  // A pair that is itself a phrase of the document is left out.
  lists.pairs.add(gb("中国人民"));
  lists.pairs.add(gb("中国人民"));
  lists.pairs.add(gb("中国人民"));
  const std::string record = document_record("doc", lists);
  // 共产党 reached 3 first in the third sentence, 我们 followed it.
  const std::string body = gb("我们共产党2共产党3我们3中国人民1发展经济1");
  // The length covers the whole record, header included, and is padded to eight places so that its
  // digits do not alter the size. The header is then 7 + 12 + 7 = 26 bytes for the name "doc".
  std::string length = std::to_string(record.size());
  length.resize(8, ' ');
  EXPECT_EQ(record.substr(0, 26), "ST=000 CD=" + length + " FN=doc ");
  EXPECT_EQ(gb_to_utf8(record.substr(26)), gb_to_utf8(body));
  EXPECT_EQ(record_name(record), "doc");
}

TEST_F(Statistics, TooFewPhrasesGiveNoRecord) {
  DocumentLists lists;
  yjtj1(*index_, gb("我们中国人民"), lists);  // 我们 and 中国人民: 9 + 13 bytes
  EXPECT_LT(lists.phrases.bytes(), kFewestPhraseBytes);
  EXPECT_EQ(document_record("doc", lists), "");
  // The phrase list grows from 22 to 35 bytes, which is enough for a record. An empty string is
  // how document_record says there is none.
  yjtj1(*index_, gb("发展经济"), lists);  // 13 more
  EXPECT_NE(document_record("doc", lists), "");
}

}  // namespace
}  // namespace datamgr
