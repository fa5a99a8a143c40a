// Stroke orders and two-letter codes of characters, packed the way the
// stroke input and the semicolon state of Pinyin mode read them: one 16-bit
// entry for every position of the GBK code grid.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "common/gbindex.h"
#include "tools/source/gbk_map.h"
#include "tools/source/rime_dict.h"

namespace strokes {

// A grid table: one little-endian u16 per GBK position, indexed by gbk_index.
inline constexpr std::size_t kGridBytes = 2 * static_cast<std::size_t>(kGbkIndexCount);  // 48132

// The stroke input compares the first five strokes; each is a 3-bit class.
inline constexpr int kStrokesKept = 5;
inline constexpr int kStrokeBits = 3;

// The stroke dictionary gives one and the same long sequence to thousands of
// characters it has no order for. A sequence shared by more characters than
// this is such a stand-in, never a real order.
inline constexpr std::size_t kFillerSharedBy = 1000;

// Stroke class of a letter of the stroke dictionary: h horizontal 1,
// s vertical 2, p left-falling 3, n dot 4, z turning 5; 0 for anything else.
inline int stroke_class(char letter) {
  switch (letter) {
    case 'h': return 1;
    case 's': return 2;
    case 'p': return 3;
    case 'n': return 4;
    case 'z': return 5;
    default: return 0;
  }
}

// The first five strokes of a stroke-letter text in 3-bit fields, stroke 1
// in the lowest bits and 0 after the last stroke; nothing when the text is
// empty or holds a letter that is no stroke.
inline std::optional<std::uint16_t> pack_strokes(std::string_view letters) {
  if (letters.empty()) return std::nullopt;
  unsigned packed = 0;
  for (std::size_t i = 0; i < letters.size(); ++i) {
    const int cls = stroke_class(letters[i]);
    if (cls == 0) return std::nullopt;
    if (i < static_cast<std::size_t>(kStrokesKept)) packed |= static_cast<unsigned>(cls) << (kStrokeBits * i);
  }
  return static_cast<std::uint16_t>(packed);
}

// The stroke digits of an entry as the stroke input compares them ("1234"
// for 木); stops at the first empty field.
inline std::string stroke_digits(std::uint16_t packed) {
  std::string digits;
  for (int i = 0; i < kStrokesKept; ++i) {
    const unsigned cls = (packed >> (kStrokeBits * i)) & 7u;
    if (cls == 0) break;
    digits += static_cast<char>('0' + cls);
  }
  return digits;
}

// Stroke order of each character (UTF-8 text of one character). The
// dictionary lists the orders of the mainland standard after the others,
// so a character's last row wins; rows that are no valid order and the
// stand-in sequence are dropped.
inline std::map<std::string, std::string> choose_stroke_orders(const std::vector<DictEntry>& rows) {
  std::map<std::string, std::set<std::string>> sharers;
  for (const DictEntry& row : rows) sharers[row.code].insert(row.text);
  std::map<std::string, std::string> orders;
  for (const DictEntry& row : rows) {
    if (utf8_code_points(row.text).size() != 1 || !pack_strokes(row.code)) continue;
    if (sharers[row.code].size() > kFillerSharedBy) continue;
    orders[row.text] = row.code;
  }
  return orders;
}

// The two-letter code of a character from its Wubi code: the first two
// letters, each stored as letter - 0x40 (the reader adds 0x40 back), the
// first in the low byte; 0 where the code has no such letter.
inline std::uint16_t pack_two_letter_code(std::string_view wubi_code) {
  unsigned bytes[2] = {0, 0};
  for (std::size_t i = 0; i < 2 && i < wubi_code.size(); ++i) {
    const char c = wubi_code[i];
    if (c < 'a' || c > 'z') break;
    bytes[i] = static_cast<unsigned>(c) - 0x40;
  }
  if (bytes[0] == 0) return 0;
  return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

// The whole grid table: the entry of each character at its gbk_index,
// 0 for every position not in `entries`.
inline std::string grid_table(const std::map<GbChar, std::uint16_t>& entries) {
  std::string table(kGridBytes, '\0');
  for (const auto& [gb, value] : entries) {
    const int index = gbk_index(gb_lead_of(gb), gb_trail_of(gb));
    if (index < 0) continue;
    table[2 * static_cast<std::size_t>(index)] = static_cast<char>(value & 0xFF);
    table[2 * static_cast<std::size_t>(index) + 1] = static_cast<char>(value >> 8);
  }
  return table;
}

// The entry of a character in a grid table; 0 outside the grid.
inline std::uint16_t grid_entry(std::string_view table, GbChar gb) {
  const int index = gbk_index(gb_lead_of(gb), gb_trail_of(gb));
  if (index < 0 || 2 * static_cast<std::size_t>(index) + 1 >= table.size()) return 0;
  const auto at = [&](std::size_t i) { return static_cast<unsigned char>(table[i]); };
  return static_cast<std::uint16_t>(at(2 * index) | (at(2 * index + 1) << 8));
}

}  // namespace strokes
