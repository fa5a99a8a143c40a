// The candidate buffer's item index answers as the walks over the buffer
// text do (the reference walks below), for buffers of every kind of item
// and after the insertions and removals it follows.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "ime/engine/pinyin/candidate_index.h"
#include "ime/engine/pinyin/pyjm.h"

namespace {

// The text position of item i as the ranked insertion counts items: bytes
// up to '0' (but NUL, '&' and '#') are skipped, then the item's bytes above
// 0x20; the length when there are fewer items.
std::size_t reference_text_at(const std::string& buffer, int i) {
  const auto* b = reinterpret_cast<const unsigned char*>(buffer.data());
  const auto before_text = [](unsigned char c) { return c != 0 && c <= '0' && c != '&' && c != '#'; };
  std::size_t pos = 0;
  for (int k = 1; k <= i; ++k) {
    while (pos < buffer.size() && before_text(b[pos])) ++pos;
    if (pos >= buffer.size() || k == i) return pos;
    while (pos < buffer.size() && b[pos] > 0x20) ++pos;
  }
  return buffer.size();
}

void expect_same(const CandidateIndex& index, const std::string& buffer, const std::vector<std::string>& texts,
                 const std::string& what) {
  for (const std::string& t : texts) {
    CandidateTextMatch want;
    CandidateTextMatch got;
    const bool wanted = find_candidate_text(buffer.c_str(), buffer.size(), t.c_str(), false, want);
    const bool found = index.find(t.c_str(), got);
    ASSERT_EQ(found, wanted) << what << ": finding " << t << " in [" << buffer << "]";
    if (!found) continue;
    EXPECT_EQ(got.number, want.number) << what << ": " << t;
    EXPECT_EQ(got.scan_begin, want.scan_begin) << what << ": " << t;
    EXPECT_EQ(got.end, want.end) << what << ": " << t;
  }
  for (int i = 1; i <= 12; ++i)
    EXPECT_EQ(index.text_at(i), reference_text_at(buffer, i)) << what << ": item " << i << " of [" << buffer << "]";
}

// GB characters by name, so that the buffers read.
const std::string kA = "\xC4\xE3";  // 你
const std::string kB = "\xBA\xC3";  // 好
const std::string kC = "\xD6\xD0";  // 中
const std::string kD = "\xB9\xFA";  // 国

const std::vector<std::string> kTexts = {kA, kB, kA + kB, kC + kD, kC, kD, kB + kA, kA + kB + kC, "\xC4"};

TEST(CandidateIndex, AnswersAsTheWalksDoForEveryKindOfItem) {
  const struct {
    const char* name;
    std::string buffer;
  } cases[] = {
      {"plain items", "0" + kA + kB + " 0" + kC + kD + " 0" + kA + " "},
      {"no trailing blank", "0" + kA + " 0" + kB},
      {"leading blanks and runs of blanks", "  0" + kA + "   0" + kB + " "},
      {"a phrase and its prefix", "0" + kA + " 0" + kA + kB + " 0" + kA + kB + kC + " "},
      {"items with hints", "2ab" + kA + kB + " 1x" + kC + " "},
      {"items without digit (other engines)", kA + kB + " " + kC + kD + " "},
      {"ASCII punctuation items the insertion does not count", "0, 0. 0" + kA + " 0/ 0" + kB + " "},
      {"numeric references of characters outside GBK", "0&#8364; 0" + kA + "&#9; 0" + kB + " "},
      {"an odd GB byte at an item's end", "0" + kA + "\xC4 0" + kA + " "},
      {"a GB run followed by letters", "0" + kA + "ab 0" + kA + " "},
      {"the same text twice", "0" + kB + " 0" + kB + " "},
      {"empty", ""},
  };
  for (const auto& c : cases) {
    CandidateIndex index;
    index.sync(c.buffer.data(), c.buffer.size());
    expect_same(index, c.buffer, kTexts, c.name);
  }
}

// Applies a change to the buffer and tells the index, as the insertion does.
void change(CandidateIndex& index, std::string& buffer, std::size_t from, std::size_t removed, const std::string& added) {
  buffer.replace(from, removed, added);
  index.replaced(buffer.data(), from, removed, added.size());
}

TEST(CandidateIndex, FollowsInsertionsAndRemovalsInPlace) {
  std::string buffer = "0" + kA + kB + " 0" + kC + kD + " ";
  buffer.reserve(256);  // the index knows the buffer by its address
  CandidateIndex index;
  index.sync(buffer.data(), buffer.size());
  constexpr std::size_t kEnd = std::string::npos;  // the buffer's end
  const struct {
    const char* name;
    std::size_t from;
    std::size_t removed;
    std::string added;
  } steps[] = {
      {"appended at the end", kEnd, 0, "0" + kC + " "},
      {"inserted at an item's text", 1, 0, kB + kA + " 0"},
      {"inserted at the very start", 0, 0, "0" + kD + " "},
      {"an item and its blank removed", 0, 4, ""},
      {"inserted right behind an item, without blank", 3, 0, kC},
      {"a punctuation item put between", 0, 0, "0, "},
      {"bytes removed across two items", 2, 6, ""},
  };
  for (const auto& s : steps) {
    const std::size_t from = s.from == kEnd ? buffer.size() : s.from;
    ASSERT_LE(from + s.removed, buffer.size()) << s.name;
    change(index, buffer, from, s.removed, s.added);
    expect_same(index, buffer, kTexts, s.name);
  }
}

TEST(CandidateIndex, SyncNoticesABufferChangedBehindItsBack) {
  std::string buffer = "0" + kA + " 0" + kB + " ";
  CandidateIndex index;
  index.sync(buffer.data(), buffer.size());
  buffer[1] = kC[0];  // same length, other text
  buffer[2] = kC[1];
  index.sync(buffer.data(), buffer.size());
  expect_same(index, buffer, kTexts, "changed in place");
  CandidateTextMatch found;
  EXPECT_FALSE(index.find(kA.c_str(), found));
}

}  // namespace
