// Byte layouts of the Pinyin tables: the reading table ("lumopymb.ov1"),
// the syllable text table ("pyqspmb.txt"), the key table of the finals
// ("lmpykey0.txt") and the one-letter list ("lmpyjm1.txt").
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/gbindex.h"
#include "tools/pinyin_tables/syllables.h"

namespace pinyin_tables {

// Reading table: four bytes per GBK position (two readings of two bytes),
// each byte the code letter less 48, zero for no reading. The area is
// larger than the GBK grid; its last byte is the loader's conversion marker
// and must start at 0.
inline constexpr std::size_t kReadingTableSize = 96512;
inline constexpr std::size_t kReadingEntrySize = 4;
inline constexpr int kReadingCodeBias = 48;
static_assert(kGbkIndexCount * kReadingEntrySize < kReadingTableSize);

// The four bytes of a character with these syllable codes (at most two are
// used; none gives a zero entry).
inline std::string reading_entry(const std::vector<std::string>& codes) {
  std::string entry(kReadingEntrySize, '\0');
  for (std::size_t r = 0; r < codes.size() && r < 2; ++r) {
    entry[2 * r] = static_cast<char>(codes[r][0] - kReadingCodeBias);
    entry[2 * r + 1] = static_cast<char>(codes[r][1] - kReadingCodeBias);
  }
  return entry;
}

// The whole table from the codes of each character (lead byte in the low
// half of the key).
inline std::string reading_table(const std::map<std::uint16_t, std::vector<std::string>>& codes) {
  std::string table(kReadingTableSize, '\0');
  for (const auto& [gb, list] : codes) {
    const int index = gbk_index(gb_lead(gb), gb_trail(gb));
    if (index < 0 || list.empty()) continue;
    table.replace(static_cast<std::size_t>(index) * kReadingEntrySize, kReadingEntrySize, reading_entry(list));
  }
  return table;
}

// Syllable text table: "zhong v4" per line, exactly one blank before the
// code, since the full-Pinyin parser looks a text up as it plus one blank.
// The data manager reads only this many bytes of it.
inline constexpr std::size_t kSyllableTableMax = 3584;

inline std::string syllable_table_text() {
  std::string text;
  for (const char* s : kSyllables) text += std::string(s) + ' ' + syllable_code(s) + "\r\n";
  return text;
}

// Key table: a header line of 48 bytes, then the finals ("iang d"; the
// engine reads a final's spelling from the line that ends in its id, within
// bytes 48..335), then from byte 336 the key file of the default layout,
// which the loader reads over that part again when it converts the reading
// table.
inline constexpr std::size_t kKeyTableFinalsFrom = 48;
inline constexpr std::size_t kKeyTableKeysFrom = 336;
inline constexpr std::size_t kKeyTableSize = 672;

// Pads text with blanks to size - 2 bytes and ends it with CR LF; throws
// when the text leaves no room for that.
inline std::string padded_lines(std::string text, std::size_t size) {
  if (text.size() + 2 > size) throw std::length_error("key table section too long");
  text.resize(size - 2, ' ');
  return text + "\r\n";
}

inline std::string key_table_text(const std::string& default_key_file) {
  std::string finals;
  for (const Final& f : kFinals) finals += std::string(f.spelling) + ' ' + f.id + "\r\n";
  return padded_lines("divovazedu Pinyin finals: spelling, id", kKeyTableFinalsFrom) +
         padded_lines(finals, kKeyTableKeysFrom - kKeyTableFinalsFrom) +
         padded_lines(default_key_file, kKeyTableSize - kKeyTableKeysFrom);
}

// One-letter list: a line per letter, the letter and then its characters
// (GB2312, so that no byte of a character reads as a letter), all within
// the first 640 bytes that the engine takes characters from.
inline constexpr std::size_t kLetterListTextSize = 640;
inline constexpr std::size_t kLetterListPerLetter = 10;
static_assert(26 * (1 + 2 * kLetterListPerLetter + 2) <= kLetterListTextSize);

// letters maps 'a'..'z' to its characters, most used first; each line takes
// the first kLetterListPerLetter of them.
inline std::string letter_list_text(const std::map<char, std::vector<std::uint16_t>>& letters) {
  std::string text;
  for (char letter = 'a'; letter <= 'z'; ++letter) {
    text += letter;
    const auto it = letters.find(letter);
    if (it != letters.end())
      for (std::size_t i = 0; i < it->second.size() && i < kLetterListPerLetter; ++i) {
        text += static_cast<char>(gb_lead(it->second[i]));
        text += static_cast<char>(gb_trail(it->second[i]));
      }
    text += "\r\n";
  }
  return text;
}

}  // namespace pinyin_tables
