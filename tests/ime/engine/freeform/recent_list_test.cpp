// The Wubi recent-phrase list: entries of a phrase, its u16 weight and a
// blank, in descending weight order.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "common/data_freeform.h"
#include "common/encoding.h"
#include "ime/engine/freeform/freeform.h"
#include "ime/engine/freeform/internal.h"

namespace {

// Drives addwbcz23 on a list held in a plain string buffer, with no data block or files behind it.
// record() turns UTF-8 into GB and passes mode 0 for a use or 1 for a deletion; entries() walks
// the same bytes through recent_phrases and reads the weight behind each phrase. Because the
// fixture is rebuilt for each test, a list starts as NULs and its order depends only on that
// test's calls.
std::string gb(const char* utf8) { return utf8_to_gb(utf8); }

class RecentList : public ::testing::Test {
 protected:
  RecentList() : list_(kWubiRecentListSize + 16, '\0') {}
  char* list() { return list_.data(); }
  void record(const char* utf8, int mode = 0) { addwbcz23(gb(utf8).c_str(), list(), mode); }

  // (phrase, weight) in list order.
  std::vector<std::pair<std::string, int>> entries() {
    std::vector<std::pair<std::string, int>> out;
    for (std::string_view p : freeform::recent_phrases(list())) {
      // The view points into the list itself, so the byte after the phrase is the weight's first;
      // memcpy reads it whatever its alignment.
      const char* w = p.data() + p.size();
      std::uint16_t weight;
      std::memcpy(&weight, w, 2);
      out.emplace_back(utf8_of(p), weight);
    }
    return out;
  }
  static std::string utf8_of(std::string_view g) { return gb_to_utf8(std::string(g)); }
  // Sets the stored weight of the entry of the phrase.
  void set_weight(const char* utf8, std::uint16_t weight) {
    // The view is read-only, so its position becomes an offset into list(). Only the weight
    // changes and the entry stays where it is, so the values set must keep the order descending.
    for (std::string_view p : freeform::recent_phrases(list()))
      if (utf8_of(p) == utf8) std::memcpy(list() + (p.data() + p.size() - list()), &weight, 2);
  }

 private:
  std::string list_;
};

using Entries = std::vector<std::pair<std::string, int>>;

TEST_F(RecentList, UsesMoveToTheFrontAndGainWeight) {
  record("中国");
  EXPECT_EQ(list()[0], ' ');
  record("人民");
  EXPECT_EQ(entries(), (Entries{{"人民", 8117}, {"中国", 8117}}));
  record("中国");
  EXPECT_EQ(entries(), (Entries{{"中国", 8118}, {"人民", 8117}}));
  record("社会主义");
  // A new phrase at 8117 goes behind the heavier 8118 but ahead of an older entry of equal weight.
  EXPECT_EQ(entries(), (Entries{{"中国", 8118}, {"社会主义", 8117}, {"人民", 8117}}));
}

TEST_F(RecentList, OnlyPlainPhrasesOfTwoToFourCharacters) {
  for (const char* refused : {"中", "中华人民共和", "中，", "ab", "中国a"}) record(refused);
  EXPECT_EQ(list()[0], '\0') << "nothing was recorded";
  record("中国");
  record("中国", 1);
  // Deleting the last entry leaves the leading blank, so an emptied list differs from one never
  // used.
  EXPECT_EQ(list()[0], ' ');
  EXPECT_TRUE(entries().empty());
  const std::string before(list(), kWubiRecentListSize);
  record("人民", 1);
  EXPECT_EQ(std::string(list(), kWubiRecentListSize), before) << "deleting an absent phrase changes nothing";
}

TEST_F(RecentList, SaturationAgesEveryOtherEntry) {
  record("人民");
  record("中国");
  int n = 1;
  // Use n gives 8116 + n, so use 76 reaches 8192 and is stored as 65519; the bound of 200 ends the
  // loop if that never happens.
  while (entries().front().second != 65519 && n < 200) {
    record("中国");
    ++n;
  }
  EXPECT_EQ(n, 76) << "8117 on the first use, then one more each time up to 8192";
  EXPECT_EQ(entries(), (Entries{{"中国", 65519}, {"人民", 8117 - 16}}));
}

TEST_F(RecentList, AgedWeightsStopAt33AndNeverEndInABlank) {
  record("人民");
  record("学习");
  record("中国");
  // 40 - 16 would be 24, below the floor of 33.
  set_weight("人民", 40);
  set_weight("学习", 0x0130);  // ages to 0x0120, whose low byte reads as a blank
  set_weight("中国", 8191);
  record("中国");  // 8192: ages the others
  const Entries got = entries();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0], (std::pair<std::string, int>{"中国", 65519}));
  EXPECT_EQ(got[1], (std::pair<std::string, int>{"学习", 0x0121}));
  EXPECT_EQ(got[2], (std::pair<std::string, int>{"人民", 33}));
}

TEST_F(RecentList, AFullListDropsWhatIsPushedOutWhole) {
  // Distinct 2-character phrases until the list is nearly full.
  std::vector<std::string> phrases;
  // b stops at 0xFD so that the second character's trail byte, b + 1, is at most 0xFE.
  for (unsigned char a = 0xB0; a < 0xD7 && phrases.size() < 2600; ++a)
    for (unsigned char b = 0xA1; b < 0xFE && phrases.size() < 2600; ++b)
      phrases.push_back(std::string{static_cast<char>(a), static_cast<char>(b), static_cast<char>(a),
                                    static_cast<char>(b + 1)});
  for (const std::string& p : phrases) addwbcz23(p.c_str(), list(), 0);
  const auto all = freeform::recent_phrases(list());
  ASSERT_GT(all.size(), 2300u);
  EXPECT_LT(all.size(), phrases.size()) << "the oldest were pushed out";
  EXPECT_EQ(std::string(all.front()), phrases.back());
  // The area's end holds no cut entry: after the last whole entry only NULs.
  const std::string_view last = all.back();
  // Skips the two weight bytes, giving the offset of the blank that closes the last entry.
  const std::size_t end = static_cast<std::size_t>(last.data() + last.size() - list()) + 2;
  EXPECT_EQ(list()[end], ' ');
  for (std::size_t i = end + 1; i < kWubiRecentListSize; ++i) ASSERT_EQ(list()[i], '\0') << i;
  EXPECT_LE(end, kWubiRecentListSize - 1);
}

}  // namespace
