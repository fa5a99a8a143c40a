// The index of a dictionary stretch lists every entry the plain walk finds,
// grouped by first character (with each entry's second character), and
// follows a change of the stretch once the change is counted as a block
// write.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/block_writes.h"
#include "common/gbindex.h"
#include "ime/engine/pinyin/dictionary_index.h"

namespace {

// Entries (start offsets) as the plain walk finds them, with their second
// characters (0 for an entry of one character).
std::vector<std::uint32_t> walked(const std::string& text, std::vector<std::uint16_t>* seconds = nullptr) {
  std::vector<std::uint32_t> starts;
  const auto* b = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t j = 0;
  std::size_t end = 0;
  while (next_dictionary_entry(b, text.size(), j, end)) {
    starts.push_back(static_cast<std::uint32_t>(j));
    if (seconds) seconds->push_back(end - j >= 4 ? gb_code(b[j + 2], b[j + 3]) : 0);
    j = end;
  }
  return starts;
}

void expect_index_of(const std::string& text, const char* what) {
  const DictionaryStretchIndex& index = dictionary_stretch_index(text.data(), text.size());
  std::vector<std::uint16_t> seconds;
  const std::vector<std::uint32_t> starts = walked(text, &seconds);
  EXPECT_EQ(index.walk_starts, starts) << what;
  EXPECT_EQ(index.walk_seconds, seconds) << what;
  ASSERT_EQ(index.walk_groups.size(), starts.size()) << what;
  ASSERT_EQ(index.group_begin.size(), index.first_chars.size() + 1) << what;
  const auto* b = reinterpret_cast<const unsigned char*>(text.data());
  for (std::size_t g = 0; g < index.first_chars.size(); ++g) {
    std::vector<std::uint32_t> want;
    std::vector<std::uint16_t> want_seconds;
    for (std::size_t i = 0; i < starts.size(); ++i) {
      if (gb_code(b[starts[i]], b[starts[i] + 1]) != index.first_chars[g]) continue;
      want.push_back(starts[i]);
      want_seconds.push_back(seconds[i]);
    }
    const std::vector<std::uint32_t> got(index.starts.begin() + index.group_begin[g],
                                         index.starts.begin() + index.group_begin[g + 1]);
    EXPECT_EQ(got, want) << what << ": group " << g;
    ASSERT_EQ(index.seconds.size(), index.starts.size()) << what;
    const std::vector<std::uint16_t> got_seconds(index.seconds.begin() + index.group_begin[g],
                                                 index.seconds.begin() + index.group_begin[g + 1]);
    EXPECT_EQ(got_seconds, want_seconds) << what << ": group " << g;
  }
  EXPECT_EQ(index.starts.size(), starts.size()) << what;
}

// Phrases with their two weight bytes (both below 0x40).
const std::string kNiHao = "\xC4\xE3\xBA\xC3\x05\x01";      // 你好
const std::string kNiMen = "\xC4\xE3\xC3\xC7\x3F\x00";      // 你们
const std::string kZhongGuo = "\xD6\xD0\xB9\xFA\x01\x02";   // 中国
const std::string kHaoRen = "\xBA\xC3\xC8\xCB\x00\x00";     // 好人

TEST(DictionaryIndex, ListsTheEntriesOfThePlainWalkByFirstCharacter) {
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"phrases with weights", kNiHao + kZhongGuo + kNiMen + kHaoRen},
      {"a lone byte above 0x80 starts nothing", kNiHao + "\xC4" + kZhongGuo},
      {"a stretch cut inside an entry", kNiHao + kZhongGuo.substr(0, 3)},
      {"leading bytes below 0x80", std::string("\x01\x02 ") + kHaoRen + kNiHao},
      {"nothing", ""},
  };
  for (const auto& c : cases) expect_index_of(c.text, c.name);
}

TEST(DictionaryIndex, FollowsAChangedStretchOnceTheWriteIsCounted) {
  std::string text = kNiHao + kZhongGuo + kNiMen;
  expect_index_of(text, "before");
  // The learning moves an entry to the front of its section, in place:
  // the same bytes of the block, other entries.
  const std::string moved = kNiMen + kNiHao + kZhongGuo;
  std::copy(moved.begin(), moved.end(), text.begin());
  note_block_written();
  expect_index_of(text, "after the move");
  std::copy(kHaoRen.begin(), kHaoRen.end(), text.begin());
  note_block_written();
  expect_index_of(text, "after another phrase took its place");
}

}  // namespace
