/*
 * Builds three GB-encoded texts from the gathered Wubi data. A character enters any of them only
 * if full_code_of finds a code for it, apart from the key names, which build_wubi_data has already
 * checked. The two lists are held to fixed byte limits, while the phrase dictionary is ranked by
 * use and then stripped of repeats.
 */
#include "tools/wubi/text_files.h"

#include <algorithm>
#include <set>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "tools/wubi/wubi_text.h"

namespace wubi {
namespace {

// Characters that Wubi typists often cannot split into roots (unusual
// stroke orders, roots hidden in the shape, easily mistaken final-stroke
// keys): the list offered for four universal keys until the user edits it.
constexpr std::string_view kHardToCode =
    "凹凸鼎乃及丐彝尴尬卵噩曳禹爽兜夷戊戌戍戎臾舆甩丑册函肃兔象免亟疆黄巫垂乘重予矛州"
    "万与尺身丈豕片必长年母贯东卑鬼事半失里敖乎乏巨凶甚革再韭既奥粤冀囊嚣齿舞插派捕"
    "饮衍偿曹兼貌巢慕柬曾彤鬲禺廉赖燕翼髦琴瑟";

}  // namespace

std::string build_one_letter_list(const WubiData& data) {
  std::string out;
  for (std::size_t i = 0; i < kCodeLetters.size(); ++i) {
    const char letter = kCodeLetters[i];
    std::vector<std::uint16_t> chars{data.key_names[i]};
    for (GbChar c : data.gb2312_order) {
      // The key's own character is already in `chars`, so the loop stops at 11 entries, 1 + 10.
      if (chars.size() > kOneLetterExtra) break;
      if (c != data.key_names[i] && full_code_of(data, c)[0] == letter) chars.push_back(c);
    }
    out += one_letter_line(letter, chars);
  }
  // A full line takes 1 + 11 * 2 + 2 = 25 bytes, so 25 letters need at most 625 of the 640.
  // Raising kOneLetterExtra to 11 would give 675 and throw.
  if (out.size() > kOneLetterListLimit) throw std::logic_error("one-letter list longer than its readers take");
  return out;
}

std::string build_hard_to_code_list(const WubiData& data, std::size_t& count) {
  std::string out;
  std::set<GbChar> seen;
  count = 0;
  for (std::uint32_t cp : utf8_code_points(kHardToCode)) {
    const auto gb = GbkMap::get().gb_of(cp);
    if (!gb || !is_gb2312(*gb) || full_code_of(data, *gb).empty() || !seen.insert(*gb).second) continue;
    // Keeps room for two character bytes and the NUL. At 252 bytes one more fits (255); at 254 the
    // sum is 257 and the loop ends, so 127 characters are the most.
    if (out.size() + 2 + 1 > kHardListRoom) break;
    out += gb_bytes(*gb);
    ++count;
  }
  out += '\0';
  return out;
}

std::string build_phrase_dictionary(const WubiSource& source, const WubiData& data, const Usage& usage,
                                    PhraseCounts& counts) {
  struct Phrase {
    std::string gb;
    std::size_t chars;
    std::pair<long, long> rank;  // Pinyin dictionary weight, then Wubi weight
  };
  std::vector<Phrase> phrases;
  for (const DictEntry& row : source.phrases) {
    const std::vector<std::uint32_t> cps = utf8_code_points(row.text);
    if (cps.size() < 2 || cps.size() > kMaxPhraseChars) continue;
    std::string gb;
    bool coded = true;
    for (std::uint32_t cp : cps) {
      const auto c = GbkMap::get().gb_of(cp);
      // One character without a code drops the whole phrase, since the loop ends with `coded`
      // false.
      coded = c && !full_code_of(data, *c).empty();
      if (!coded) break;
      gb += gb_bytes(*c);
    }
    if (coded) phrases.push_back({gb, cps.size(), {usage.of(row.text), row.weight}});
  }
  // Sorting comes before the removal of repeats, so the copy kept is the highest ranked one. Equal
  // ranks stay in source order.
  std::stable_sort(phrases.begin(), phrases.end(),
                   [](const Phrase& a, const Phrase& b) { return a.rank > b.rank; });
  std::string out;
  std::set<std::string> seen;
  for (const Phrase& p : phrases) {
    if (!seen.insert(p.gb).second) continue;
    out += dictionary_entry(p.gb);
    ++counts.total;
    // The length filter above keeps this index within 2 to 10, inside the array's 11 slots.
    ++counts.by_length[p.chars];
  }
  return out;
}

}  // namespace wubi
