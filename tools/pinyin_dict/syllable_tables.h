// The syllable table ("pyqspmb.txt") and the reading table ("lumopymb.ov1")
// as the Pinyin dictionary files need them: every file written here must use
// the very syllable codes and character readings that the engine matches
// against, so they are read back from the tables the runtime loads.
#pragma once

#include <array>
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/source/gbk_map.h"

namespace pinyin_dict {

// A syllable code: initial code and final id ("v4" is zhong).
using SyllableCode = std::string;

// Zero-initial syllables may carry 'a' or 'e' as initial code; the engine
// treats both as 'o', so codes are compared in that form.
inline SyllableCode normalized_code(SyllableCode code) {
  if (!code.empty() && (code[0] == 'a' || code[0] == 'e')) code[0] = 'o';
  return code;
}

inline bool is_zero_initial(const SyllableCode& code) {
  return !code.empty() && (code[0] == 'o' || code[0] == 'a' || code[0] == 'e');
}

struct SyllableLine {
  std::string text;   // "zhong"
  SyllableCode code;  // as stored
};

struct SyllableTable {
  std::vector<SyllableLine> lines;                // file order
  std::map<std::string, SyllableCode> code_of;    // text -> normalized code
  std::map<SyllableCode, std::string> text_of;    // normalized code -> text (first line)
};

// Lines separated by control bytes; a line is the spelling (at most 15
// bytes above 0x20), blanks, then the two code bytes. Lines of another shape
// are skipped.
inline SyllableTable parse_syllable_table(std::string_view bytes) {
  SyllableTable table;
  std::size_t i = 0;
  while (i < bytes.size()) {
    std::size_t end = i;
    while (end < bytes.size() && static_cast<unsigned char>(bytes[end]) >= 0x20) ++end;
    const std::string_view line = bytes.substr(i, end - i);
    i = end + 1;
    std::size_t t = 0;
    while (t < line.size() && static_cast<unsigned char>(line[t]) > 0x20) ++t;
    std::size_t c = t;
    while (c < line.size() && line[c] == ' ') ++c;
    if (t == 0 || t > 15 || c == t || line.size() - c < 2) continue;
    SyllableLine entry{std::string(line.substr(0, t)), std::string(line.substr(c, 2))};
    const SyllableCode norm = normalized_code(entry.code);
    table.code_of.emplace(entry.text, norm);
    table.text_of.emplace(norm, entry.text);
    table.lines.push_back(std::move(entry));
  }
  return table;
}

// The code of a spelling; Rime writes lüe as "lue"/"nue", some tables as
// "lve"/"nve", so both spellings are tried. Empty when unknown.
inline SyllableCode code_of_spelling(const SyllableTable& table, const std::string& spelling) {
  if (const auto it = table.code_of.find(spelling); it != table.code_of.end()) return it->second;
  std::string other = spelling;
  if (other == "lue" || other == "nue") other[1] = 'v';
  else if (other == "lve" || other == "nve") other[1] = 'u';
  else return {};
  const auto it = table.code_of.find(other);
  return it == table.code_of.end() ? SyllableCode() : it->second;
}

// Offset of a character's four bytes in the reading table.
inline long reading_offset(GbChar c) {
  const int lead = gb_lead_of(c), trail = gb_trail_of(c);
  if (lead < 0x81 || lead > 0xFE || trail < 0x40 || trail > 0xFE) return -1;
  return ((lead - 0x81) * 191L + (trail - 0x40)) * 4;
}

// The (normalized) codes of a character's two readings in the raw table:
// each byte + 48 is a code letter, bit 7 of the first byte is a flag, a zero
// pair is no reading, and 'v9' marks a character without a usable reading.
inline std::vector<SyllableCode> reading_codes(std::string_view table, GbChar c) {
  std::vector<SyllableCode> codes;
  const long off = reading_offset(c);
  if (off < 0 || static_cast<std::size_t>(off) + 4 > table.size()) return codes;
  const auto byte = [&](int k) { return static_cast<unsigned char>(table[static_cast<std::size_t>(off) + k]); };
  const unsigned first = byte(0) & 0x7F;
  if (first == 0) return codes;
  const SyllableCode one{static_cast<char>(first + 48), static_cast<char>(byte(1) + 48)};
  if (one == "v9") return codes;
  codes.push_back(normalized_code(one));
  if (byte(2) != 0) {
    const SyllableCode two = normalized_code({static_cast<char>(byte(2) + 48), static_cast<char>(byte(3) + 48)});
    if (two != codes[0]) codes.push_back(two);
  }
  return codes;
}

// Letter under which the professional phrase files (and the data manager's
// lookups) file a reading: zh, ch, sh fold to z, c, s; a syllable without
// initial goes under the first letter of its spelling. 0 when unknown.
inline char folded_letter(const SyllableTable& table, const SyllableCode& code) {
  if (code.empty()) return 0;
  if (is_zero_initial(code)) {
    const auto it = table.text_of.find(normalized_code(code));
    return it == table.text_of.end() || it->second.empty() ? 0 : it->second[0];
  }
  switch (code[0]) {
    case 'i': return 'c';
    case 'u': return 's';
    case 'v': return 'z';
    default: return code[0] >= 'a' && code[0] <= 'z' ? code[0] : 0;
  }
}

// Letter blocks of the phrase dictionary that must hold a phrase whose first
// syllable has this code. The search takes the block of the typed initial
// code: 'o' for a full-Pinyin syllable without initial, but 'a' or 'e' for a
// vowel typed alone, an initials-only string or a double-Pinyin zero-initial
// key; user phrases are filed under the first letter too. Such phrases are
// therefore kept in both blocks.
inline std::vector<char> dictionary_blocks(const SyllableTable& table, const SyllableCode& code) {
  std::vector<char> blocks;
  if (code.empty()) return blocks;
  if (!is_zero_initial(code)) {
    if (code[0] >= 'a' && code[0] <= 'z') blocks.push_back(code[0]);
    return blocks;
  }
  blocks.push_back('o');
  const char first = folded_letter(table, code);
  if (first >= 'a' && first <= 'z' && first != 'o') blocks.push_back(first);
  return blocks;
}

}  // namespace pinyin_dict
