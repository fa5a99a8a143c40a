// The index walk and the pass over all documents: document frequencies and
// the count file, the filter of the ranked index (9 vs 10 documents), the
// ranking by the previous ranked index, and the merge into the Pinyin
// engine's recent-phrase list.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "common/articles.h"
#include "common/data_places.h"
#include "common/encoding.h"
#include "datamgr/articles/article_index.h"
#include "datamgr/articles/cross_document.h"
#include "support/temp_home.h"

namespace datamgr {
namespace {

std::string gb(const char* utf8) { return utf8_to_gb(utf8); }

std::vector<std::string> names(std::string_view index) {
  std::vector<std::string> out;
  for (const IndexRecord& r : index_records(index)) out.push_back(r.name);
  return out;
}

std::vector<int> ranks(std::string_view index) {
  std::vector<int> out;
  for (const IndexRecord& r : index_records(index)) out.push_back(record_rank(index.substr(r.offset, r.length)));
  return out;
}

TEST(IndexWalk, KeepsSoundRecordsAndDropsOnlyADamagedTail) {
  const std::string a = make_record("a", gb("中国3人民2"));
  const std::string b = make_record("b", gb("银行1"));
  struct Case {
    const char* name;
    std::string index;
    std::vector<std::string> names;
    std::size_t sound;
  } cases[] = {
      {"two records", a + b, {"a", "b"}, a.size() + b.size()},
      {"a sound record before garbage is kept", a + "garbage that is no record", {"a"}, a.size()},
      {"a record that runs past the end is cut", a + b.substr(0, b.size() - 1), {"a"}, a.size()},
      {"a record of 19 bytes or less is cut", a + "ST=000 CD=19       FN=" + b, {"a"}, a.size()},
      {"zero bytes end the index", a + std::string(8, '\0'), {"a"}, a.size()},
      {"a record with an empty name is still a record", make_record("", gb("中国1")) + b, {"", "b"}, 0},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::size_t sound = 0;
    EXPECT_EQ(names(c.index), c.names);
    index_records(c.index, &sound);
    if (c.sound) {
      EXPECT_EQ(sound, c.sound);
    }
  }
}

TEST(IndexWalk, LengthFieldHoldsEightNinesWhenTooLong) {
  std::string record = "ST=000 CD=00000000 FN=x ";
  record.resize(100000000, 'a');
  set_record_length(record);
  EXPECT_EQ(record.substr(10, 8), "99999999");
}

TEST(Frequencies, AscendingWithTheLaterFoundFirstAmongEquals) {
  // Runs of one or of seven characters are not counted, nor are names: a
  // UTF-8 file name would pass for GB characters.
  const std::string index = make_record("x", gb("中国3人民2银行1")) + make_record("y", gb("人民1中国5发展1")) +
                            make_record("红叶", gb("人民1中1七个字的长词组1"));
  const FrequencyList list = document_frequencies(index);
  std::vector<std::pair<std::string, int>> got;
  for (const auto& [phrase, count] : list.entries) got.emplace_back(gb_to_utf8(phrase), count);
  const std::vector<std::pair<std::string, int>> expected = {
      {"发展", 1}, {"银行", 1}, {"中国", 2}, {"人民", 3}};
  EXPECT_EQ(got, expected);
  EXPECT_EQ(gb_to_utf8(count_file_text(3, list)), "FZS=3发展1银行1中国2人民3");
}

// A frequency list of the given documents per phrase.
FrequencyList frequencies(std::vector<std::pair<const char*, int>> entries) {
  FrequencyList list;
  for (auto& [phrase, count] : entries) {
    list.entries.emplace_back(gb(phrase), count);
    list.documents.emplace(gb(phrase), count);
  }
  return list;
}

TEST(Filter, KeepsPhrasesThatTellDocumentsApart) {
  const FrequencyList list = frequencies({{"银行", 1}, {"发展", 2}, {"人民", 4}, {"经济", 4}, {"中国", 6},
                                           {"社会主义", 3}, {"长城", 5}});
  struct Case {
    const char* name;
    const char* body;
    const char* kept;  // the filtered body, "" when the record is dropped
  } cases[] = {
      {"rare phrases stay, with a blank instead of the count", "银行2发展1社会主义1长城2经济2",
       "银行 发展 社会主义 长城 经济 "},
      {"more documents than half: dropped", "银行2发展1社会主义1长城2中国9", "银行 发展 社会主义 长城 "},
      {"once here and in more than three documents: dropped", "银行2发展1社会主义1长城2人民1", "银行 发展 社会主义 长城 "},
      {"once here and in three documents: kept", "银行2发展1长城2经济2社会主义1", "银行 发展 长城 经济 社会主义 "},
      {"a phrase in no document's list is dropped", "银行2发展1社会主义1长城2火车1", "银行 发展 社会主义 长城 "},
      {"an entry without a count ends the body", "银行2发展1社会主义1长城2人民经济3", "银行 发展 社会主义 长城 "},
      {"40 bytes or less: the record is dropped", "银行2发展1中国3", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string filtered = filter_record(make_record("doc", gb(c.body)), list, 10);
    if (*c.kept == 0) {
      EXPECT_EQ(filtered, "");
      continue;
    }
    EXPECT_EQ(gb_to_utf8(filtered.substr(26)), c.kept);
    EXPECT_EQ(filtered, make_record("doc", gb(c.kept)));
  }
}

TEST(Ranking, PreviousOrderComesBack) {
  const std::string a = make_record("A", gb("中国1"));
  const std::string b = make_record("B", gb("人民1"));
  const std::string c = make_record("C", gb("银行1"));
  const std::string d = make_record("D", gb("发展1"));
  struct Case {
    const char* name;
    std::string index;
    std::string previous;
    std::vector<std::string> names;
    std::vector<int> ranks;
  } cases[] = {
      {"A,B,C before and C,B,A now: ranks 97,98,99, order A,B,C", c + b + a, a + b + c, {"A", "B", "C"},
       {99, 98, 97}},
      {"the highest rank already first: the order stays", a + c + b, a + b + c, {"A", "C", "B"}, {99, 97, 98}},
      {"no previous index: nothing ranked, order kept", c + a, "", {"C", "A"}, {0, 0}},
      {"no name in common: order kept", c + a, d, {"C", "A"}, {0, 0}},
      {"new records stay behind the ranked ones", d + c + a, a + c, {"A", "C", "D"}, {99, 98, 0}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const std::string ranked = rank_records(k.index, k.previous);
    EXPECT_EQ(names(ranked), k.names);
    EXPECT_EQ(ranks(ranked), k.ranks);
    EXPECT_EQ(ranked.size(), k.index.size());
  }
}

TEST(Ranking, OnlyTheFirst99PreviousRecordsPassOnARank) {
  std::string previous;
  for (int i = 0; i < 100; ++i) previous += make_record("n" + std::to_string(i), gb("中国1"));
  const std::string index = make_record("n99", gb("中国1")) + make_record("n98", gb("中国1"));
  const std::string ranked = rank_records(index, previous);
  EXPECT_EQ(names(ranked), (std::vector<std::string>{"n98", "n99"}));
  EXPECT_EQ(ranks(ranked), (std::vector<int>{1, 0}));
}

TEST(RecentPhrases, MergeAddsTheWidespreadShortPhrasesMissing) {
  const FrequencyList list = frequencies({{"银行", 1}, {"社会主义", 5}, {"共产党", 2}, {"人民", 3}, {"中国", 4}});
  std::string recent = gb("中国; 国人; ");
  EXPECT_EQ(merge_recent_phrases(list, recent), 3);
  // Highest document count first; "人民" is not taken as present in "国人".
  EXPECT_EQ(gb_to_utf8(recent), "中国; 国人; 人民; 共产党; 银行; ");
  EXPECT_EQ(merge_recent_phrases(list, recent), 0);
}

TEST(RecentPhrases, AFullListTakesNoMore) {
  const FrequencyList list = frequencies({{"银行", 1}});
  std::string recent(kRecentPhrasesFull + 1, 'x');
  EXPECT_EQ(merge_recent_phrases(list, recent), 0);
}

class Pass : public TempHome {
 protected:
  // An index of n documents: each has four phrases of its own (twice) and
  // "中国" once; the first three share "人民" (twice).
  static std::string documents(int n) {
    std::string index;
    for (int i = 0; i < n; ++i) {
      std::string body;
      for (int k = 0; k < 4; ++k) {
        body += static_cast<char>(0xB0 + i);
        body += static_cast<char>(0xA1 + k);
        body += "\xD7\xD6" "2";
      }
      body += gb("中国1");
      if (i < 3) body += gb("人民2");
      index += make_record("doc" + std::to_string(i), body);
    }
    return index;
  }
  std::string file(const char* name) { return read(data_file(name)); }
};

TEST_F(Pass, NineDocumentsAreRankedUnfiltered) {
  const std::string index = documents(9);
  ASSERT_TRUE(writesywj(index, 0));
  tzczswjsc();
  EXPECT_EQ(readsywj(kIndexMax, 1), index);
  const std::string counts = file(kCountFile);
  EXPECT_EQ(counts.substr(0, 5), "FZS=9");
  EXPECT_NE(counts.find(gb("中国9")), std::string::npos);
  EXPECT_NE(counts.find(gb("人民3")), std::string::npos);
}

TEST_F(Pass, TenDocumentsAreFilteredAtFiveDocumentsAPhrase) {
  ASSERT_TRUE(writesywj(documents(10), 0));
  tzczswjsc();
  const std::string ranked = readsywj(kIndexMax, 1);
  ASSERT_EQ(index_records(ranked).size(), 10u);
  const std::string first = ranked.substr(0, index_records(ranked)[0].length);
  // "中国" is in all ten: dropped; "人民" in three, twice here: kept.
  EXPECT_EQ(first, make_record("doc0", "\xB0\xA1\xD7\xD6 \xB0\xA2\xD7\xD6 \xB0\xA3\xD7\xD6 \xB0\xA4\xD7\xD6 " + gb("人民 ")));
  EXPECT_EQ(file(kCountFile).substr(0, 6), "FZS=10");
}

TEST_F(Pass, NothingWithoutAnIndex) {
  write(data_file("cfilesy1.zvd"), "kept");
  tzczswjsc();
  EXPECT_EQ(file("cfilesy1.zvd"), "kept");
  EXPECT_FALSE(exists(data_file(kCountFile)));
}

TEST_F(Pass, MergeWritesTheUpdateOnlyWhenItAddsSomething) {
  ASSERT_TRUE(writesywj(make_record("a", gb("中国2人民3社会主义1")) + make_record("b", gb("中国1长城1")), 0));
  write(data_file(kRecentPhrases), gb("中国; 人民; 长城; "));
  tzczswjsc();
  EXPECT_FALSE(exists(data_file(kRecentPhrasesUpdate))) << "every short phrase was there";

  write(data_file(kRecentPhrases), gb("中国; "));
  tzczswjsc();
  // Both in one document: the one found first in the index comes first.
  const std::string update = file(kRecentPhrasesUpdate);
  EXPECT_EQ(gb_to_utf8(update.substr(0, update.find('\0'))), "中国; 人民; 长城; ");
  EXPECT_EQ(update.size(), kRecentPinyinSaved) << "the whole area, as the input-method process saves it";
}

// A list that waits for the input method's next load is the newer one, and
// the merge adds to it when the input method would take it over; one that
// it would refuse is left as it is, for the input method to set aside.
TEST_F(Pass, AWaitingListIsMergedIntoOnlyWhenItIsSound) {
  ASSERT_TRUE(writesywj(make_record("a", gb("中国2人民3")), 0));
  write(data_file(kRecentPhrases), std::string(kRecentPinyinSaved, '\0'));
  std::string waiting = gb("长城; ");
  waiting.resize(kRecentPinyinSaved, '\0');
  write(data_file(kRecentPhrasesUpdate), waiting);
  tzczswjsc();
  const std::string update = file(kRecentPhrasesUpdate);
  EXPECT_EQ(gb_to_utf8(update.substr(0, update.find('\0'))), "长城; 中国; 人民; ");

  const std::string cut = gb("长城; ");
  write(data_file(kRecentPhrasesUpdate), cut);
  tzczswjsc();
  EXPECT_TRUE(file(kRecentPhrasesUpdate) == cut) << "left for the input method to set aside";
}

}  // namespace
}  // namespace datamgr
