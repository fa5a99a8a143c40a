// The two character tables of the Pinyin single-character lists:
// - "lmcydhz.zvd", the frequent characters: GB characters in order of use,
//   listed for a syllable before the general character lists;
// - "cyoutdhz.zvd", the syllable table of recent characters: one 6-byte
//   record per syllable code (code, first and second recent character; a
//   slot whose first byte is below 0x80 is empty), learned in double Pinyin.
// Both are returned plain; the generator scrambles them.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/pinyin_dict/syllable_tables.h"
#include "tools/source/gbk_map.h"

namespace pinyin_dict {

inline constexpr std::size_t kFrequentCharsSize = 2100;  // bytes the engine reads
inline constexpr std::size_t kSyllableRecordSize = 6;
inline constexpr std::size_t kSyllableRecords = 412;
// The engine saves the table back with this length; a file shorter than 2400
// bytes would make the loader rebuild the table from a double-Pinyin scheme.
inline constexpr std::size_t kSyllableTableSize = 2478;

inline void put_gb(std::string& out, GbChar c) {
  out += static_cast<char>(gb_lead_of(c));
  out += static_cast<char>(gb_trail_of(c));
}

// The first kFrequentCharsSize / 2 characters of the list.
inline std::string build_frequent_chars(const std::vector<GbChar>& by_use) {
  std::string out;
  for (GbChar c : by_use) {
    if (out.size() + 2 > kFrequentCharsSize) break;
    put_gb(out, c);
  }
  return out;
}

struct SyllableRecent {
  SyllableCode code;
  std::vector<GbChar> chars;  // at most two are kept
};

inline std::string build_syllable_recent(const std::vector<SyllableRecent>& records) {
  if (records.size() != kSyllableRecords) throw std::invalid_argument("the syllable table needs 412 records");
  std::string out;
  for (const SyllableRecent& r : records) {
    if (r.code.size() != 2) throw std::invalid_argument("syllable code of two bytes expected");
    out += r.code;
    for (std::size_t slot = 0; slot < 2; ++slot) {
      if (slot < r.chars.size()) put_gb(out, r.chars[slot]);
      else out += "  ";
    }
  }
  out.resize(kSyllableTableSize, '\0');
  return out;
}

}  // namespace pinyin_dict
