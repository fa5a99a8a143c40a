// Which characters of a shipped list read as a typed code is kept between
// keys. A choice reorders the list in the block (the chosen character moves
// to the front) and a write may put other characters in it: after either, the
// offsets must be those of a fresh walk of the list as it now stands.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "common/block_writes.h"
#include "common/gbindex.h"
#include "ime/engine/pinyin/character_matches.h"
#include "ime/engine/pinyin/fuzzy_match.h"
#include "ime/engine/pinyin/syllable_codes.h"
#include "ime/engine/pinyin/pinyin_driver_fixture.h"

namespace {

// The offsets of the characters that read as `typed`, one by one.
std::vector<std::uint32_t> walked(const char* list, std::size_t bytes, const char* typed, char* block) {
  std::vector<std::uint32_t> out;
  const auto* p = reinterpret_cast<const unsigned char*>(list);
  for (std::size_t i = 0; i + 1 < bytes; i += 2) {
    if (p[i] <= 0x80 || p[i + 1] <= 0x3F) continue;
    pycode1(gb_code(p[i], p[i + 1]), reading_table(block));
    if (dzcom1(typed, pybm1, block)) out.push_back(static_cast<std::uint32_t>(i));
  }
  return out;
}

class CharacterMatches : public PinyinTyping {
 protected:
  // The two code bytes the search uses for the keys of one syllable.
  static std::string code_of(const char* keys) {
    lumokey(0xFF1B);
    type(keys);
    return std::string(inbuf1, 2);
  }
};

TEST_F(CharacterMatches, FollowTheListThroughReordersAndReplacedCharacters) {
  const std::string wo = code_of("wo");
  const std::string ni = code_of("ni");
  lumokey(0xFF1B);
  DataBlockLock lock(kCallerKeyEntry);
  ASSERT_TRUE(lock);
  char* block = lock.get();
  char* list = block + lmmem0.gbchars_off;
  const std::size_t bytes = lmmem0.gbchars_len;
  ASSERT_GT(bytes, 1000u);
  const std::vector<std::uint32_t> first_wo = walked(list, bytes, wo.c_str(), block);
  const std::vector<std::uint32_t> first_ni = walked(list, bytes, ni.c_str(), block);
  ASSERT_GE(first_wo.size(), 3u);
  ASSERT_GE(first_ni.size(), 3u);
  const std::uint32_t last_wo = first_wo.back();

  const struct {
    const char* name;
    std::function<void()> change;
  } cases[] = {
      {"nothing changed", [] {}},
      {"a character moved to the front",
       [&] { block_move_to_front(block, lmmem0.gbchars_off, lmmem0.gbchars_off + last_wo, 2); }},
      {"another moved to the front", [&] {
         block_move_to_front(block, lmmem0.gbchars_off, lmmem0.gbchars_off + walked(list, bytes, ni.c_str(), block).back(), 2);
       }},
      {"a character that reads 'ni' put in place of one that reads 'wo'", [&] {
         const std::uint32_t at = walked(list, bytes, wo.c_str(), block)[1];
         const std::uint32_t from = walked(list, bytes, ni.c_str(), block)[1];
         block_write(block, lmmem0.gbchars_off + at, list + from, 2);
       }},
      {"a character the list did not hold put in place of one that reads 'wo'", [&] {
         const std::uint32_t at = walked(list, bytes, wo.c_str(), block)[0];
         const char* other = block + lmmem0.gbkchars_off;
         const std::string held(list, bytes);
         for (const std::uint32_t from : walked(other, lmmem0.gbkchars_len, ni.c_str(), block)) {
           if (held.find(std::string(other + from, 2)) != std::string::npos) continue;
           block_write(block, lmmem0.gbchars_off + at, other + from, 2);
           return;
         }
         ADD_FAILURE() << "no character outside the list reads 'ni'";
       }},
  };
  for (const auto& c : cases) {
    // Asked before the change, so that an answer is kept.
    matching_characters(list, bytes, wo.c_str(), block);
    matching_characters(list, bytes, ni.c_str(), block);
    c.change();
    for (const std::string& code : {wo, ni}) {
      EXPECT_EQ(matching_characters(list, bytes, code.c_str(), block), walked(list, bytes, code.c_str(), block))
          << c.name << ", code " << code;
    }
  }
}

}  // namespace
